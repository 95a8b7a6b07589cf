#pragma once
// A small HTTPS (or plain HTTP) server of the tests' own on 127.0.0.1. It runs in its own
// thread (plain sockets, poll and OpenSSL, so the tests need no network module), so a blocking
// download made by the test thread can reach it. It serves a map of request targets
// (path with query) to replies, answers HEAD with the headers alone, and can cut a reply short
// or stall without answering. Every request it saw is recorded.
//
// Over TLS it shows a certificate for 127.0.0.1 made once per test process (PlikCaSerweraTestowego);
// the program trusts it through QX_CA, which the server sets when it starts.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <thread>

struct OdpowiedzHttp
{
    enum Tryb {
        Cala,        // the whole reply, Content-Length as the body
        Urwana,      // Content-Length of the whole body, half of it sent, then the connection closed
        Zawieszona   // the request is read and nothing is ever sent back
    };
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> naglowki;
    QByteArray tresc;
    Tryb tryb = Cala;
    int statusHead = 0;   // status of a HEAD request when not the same as the GET's (0 = the same)
};

struct ZapytanieHttp
{
    QByteArray metoda;   // "GET", "HEAD", ...
    QByteArray cel;      // path with query as sent
    QMap<QByteArray, QByteArray> naglowki;   // names in lower case
};

class SerwerHttp
{
public:
    // Listens on 127.0.0.1 on a free port, over TLS unless `tls` is false (a server the
    // program must refuse).
    explicit SerwerHttp(bool tls = true);
    ~SerwerHttp();
    SerwerHttp(const SerwerHttp &) = delete;
    SerwerHttp &operator=(const SerwerHttp &) = delete;

    quint16 port() const { return m_port; }
    // "https://127.0.0.1:PORT" ("http://" without TLS) without a trailing slash
    QString adres() const;
    bool tls() const { return m_ctx != nullptr; }

    void ustaw(const QByteArray &cel, const OdpowiedzHttp &odpowiedz);
    void ustaw(const QByteArray &cel, int status, const QByteArray &tresc,
               const QByteArray &typ = "application/octet-stream");
    void usun(const QByteArray &cel);
    void wyczysc();

    QList<ZapytanieHttp> zapytania() const;
    QList<QByteArray> cele(const QByteArray &metoda = "GET") const;   // targets in the order seen
    void wyczyscZapytania();
    // the reply the server gives for a target now (404 for an unknown one)
    OdpowiedzHttp odpowiedz(const QByteArray &cel) const;

private:
    void zapisz(const ZapytanieHttp &z);
    void petla();

    mutable QMutex m_mutex;
    QMap<QByteArray, OdpowiedzHttp> m_mapa;
    QList<ZapytanieHttp> m_zapytania;
    void *m_ctx = nullptr; // SSL_CTX
    int m_nasluch = -1;
    int m_budzik[2] = {-1, -1};
    std::thread m_watek;
    quint16 m_port = 0;
};

// The certificate (PEM) of the tests' TLS servers, for 127.0.0.1, made once per process in a
// temporary folder, and its key.
QString PlikCaSerweraTestowego();
QString PlikKluczaSerweraTestowego();

// Requests to the test server bypass any proxy of the environment (no_proxy).
void BezProxy();
// Short time limits of downloads and of the company-registry service, so a stalled reply
// fails a test within seconds.
void KrotkieLimityCzasu();
