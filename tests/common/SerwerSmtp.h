#pragma once
// A small SMTP server of the tests' own on 127.0.0.1, in its own thread (plain sockets, OpenSSL
// for STARTTLS). It offers STARTTLS when given a certificate, AUTH PLAIN and LOGIN (also
// without TLS, so that a client that would send its password in clear is caught), and records
// every envelope, the credentials and the message.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <thread>

struct PocztaSmtp
{
    QByteArray od;                 // MAIL FROM as given
    QList<QByteArray> do_;         // RCPT TO as given
    QByteArray dane;               // the message, dot-stuffing undone
    QByteArray uzytkownik, haslo;  // AUTH (empty when none)
    bool tlsPrzyUwierzytelnieniu = false;
};

class SerwerSmtp
{
public:
    // With a certificate and key (PEM files) STARTTLS is offered.
    explicit SerwerSmtp(const QString &certyfikat = QString(), const QString &klucz = QString());
    ~SerwerSmtp();
    SerwerSmtp(const SerwerSmtp &) = delete;
    SerwerSmtp &operator=(const SerwerSmtp &) = delete;

    quint16 port() const { return m_port; }
    QList<PocztaSmtp> poczty() const;
    int polaczenia() const;
    // the credentials seen in clear (before any TLS)
    bool hasloJawne() const;

private:
    void petla();
    void obsluz(int fd);

    mutable QMutex m_mutex;
    QList<PocztaSmtp> m_poczty;
    int m_polaczenia = 0;
    bool m_hasloJawne = false;
    void *m_ctx = nullptr; // SSL_CTX
    int m_nasluch = -1;
    int m_budzik[2] = {-1, -1};
    std::thread m_watek;
    quint16 m_port = 0;
};

// A self-signed certificate for 127.0.0.1 and its key, made with openssl in `folder`;
// false when openssl is not there.
bool UtworzCertyfikatTestowy(const QString &folder, QString &certyfikat, QString &klucz);
