#pragma once
// A small HTTP/1.1 server of the tests' own on 127.0.0.1. It runs in its own thread (plain
// sockets and poll, so the tests need no network module), so a blocking download made by the
// test thread can reach it. It serves a map of request targets
// (path with query) to replies, answers HEAD with the headers alone, and can cut a reply short
// or stall without answering. Every request it saw is recorded.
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
    SerwerHttp();   // listens on 127.0.0.1 on a free port
    ~SerwerHttp();
    SerwerHttp(const SerwerHttp &) = delete;
    SerwerHttp &operator=(const SerwerHttp &) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" without a trailing slash
    QString adres() const;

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
    int m_nasluch = -1;
    int m_budzik[2] = {-1, -1};
    std::thread m_watek;
    quint16 m_port = 0;
};

// Requests to the test server bypass any proxy of the environment (no_proxy).
void BezProxy();
// Short time limits of downloads and of the company-registry service, so a stalled reply
// fails a test within seconds.
void KrotkieLimityCzasu();
