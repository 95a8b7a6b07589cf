#pragma once
// One network transfer through libcurl: the one place of the rules every connection of the
// program keeps (the rate and the maker's downloads, the PDF converter's package, the
// company-registry lookup, the e-mail):
//
//  - libcurl's global set-up, once per process;
//  - TLS: the server's certificate and its host name are always verified, against the system's
//    certificates and, besides them, those of one file the environment may name: the feature's
//    own variable (QX_SMTP_CA, QX_PDF_FTP_CA) when set, else QX_CA; at least TLS 1.2;
//  - protocols: a web address is https only, at the start and across every redirect (an
//    http:// address is refused before anything is sent, a redirect to one ends the transfer);
//    FTP and SMTP are encrypted with AUTH TLS / STARTTLS (required, or used when the server
//    offers it for an e-mail sent without a password);
//  - time limits: the connection (name lookup and connect), the whole transfer, and a transfer
//    that delivers nothing for BezczynnoscTransferuSekund;
//  - a limit of the bytes received (announced or not);
//  - the transfer runs beside the calling thread (Uslugi/Oczekiwanie.h, WykonajWTle): on the
//    GUI thread the windows paint, and the wait window's "Przerwij" or the end of the program
//    (the session's end, TERM, the main window closed) ends it at once; elsewhere (a thread, a
//    program without windows) the caller simply waits for it.
//
// The feature sets what is its own (the request's headers and body, the mail's envelope) on
// uchwyt() and reads its reply's information there; it words its own messages from the result.
#include <QByteArray>
#include <QList>
#include <QString>

#include <curl/curl.h>

#include <atomic>

class ZapisPliku;

// Time limits in milliseconds of every transfer unless the feature sets its own: the connection
// and the whole transfer. A time-out ends the transfer as failed.
extern long LimitCzasuPolaczeniaMs;   // 15 000
extern long LimitCzasuPobieraniaMs;   // 300 000
// A transfer that moves no byte for this long is given up even inside the whole limit.
inline constexpr long BezczynnoscTransferuSekund = 30;

// The environment variable naming a file of certificates the program trusts besides the
// system's (a company's own certification authority, a test server's).
inline constexpr char ZmiennaPlikuCa[] = "QX_CA";

class TransferSieciowy
{
public:
    enum class Rodzaj {
        Https, // a web address: https only, across redirects too
        Ftp,   // FTP, control and data inside TLS (AUTH TLS)
        Smtp,  // SMTP, STARTTLS (required or when offered: UstawWymaganeTls)
    };

    // `zmiennaCa`: the feature's own variable naming a certificate file (tried before QX_CA).
    TransferSieciowy(Rodzaj rodzaj, const QString &url, const char *zmiennaCa = nullptr);
    ~TransferSieciowy();
    TransferSieciowy(const TransferSieciowy &) = delete;
    TransferSieciowy &operator=(const TransferSieciowy &) = delete;

    // The handle for the feature's own options and for reading the reply's information; null
    // when libcurl could not give one (Wykonaj then fails with CURLE_FAILED_INIT).
    CURL *uchwyt() const { return m_curl; }
    // The address as given, and its host (the address itself when it has none) for messages.
    QString adres() const { return m_adres; }
    QString serwer() const { return m_serwer; }

    void UstawLimityCzasu(long polaczenieMs, long caloscMs);
    // At most `bajtow` received (0: any length); more ends the transfer (ZaDlugi).
    void UstawLimitBajtow(qint64 bajtow);
    qint64 LimitBajtow() const { return m_limitBajtow; }
    // Redirects followed (https ones only), at most `ile`.
    void SledzPrzekierowania(long ile = 5);
    // SMTP: TLS required (a password is sent) or used when the server offers it.
    void UstawWymaganeTls(bool wymagane);

    // Where the body goes: into a file being written (the feature commits or drops it), or
    // appended to a buffer. Without either it is thrown away.
    void OdbierajDo(ZapisPliku *plik);
    void OdbierajDo(QByteArray *bufor);

    // Runs the transfer as said above and returns libcurl's result (CURLE_UNSUPPORTED_PROTOCOL
    // without any connection for a web address that is not https). May be called again on the
    // same object for the next request (the connection is kept for it).
    CURLcode Wykonaj();

    // How the last Wykonaj ended, besides its result:
    bool Przerwany() const { return m_przerwany; }   // "Przerwij" or the end of the program
    bool ZaDlugi() const { return m_zaDlugi; }       // more bytes than the limit
    bool BladZapisu() const { return m_bladZapisu; } // the file or the buffer did not take the bytes
    // A web address (the one given, or one a server redirected to) that is not https; empty
    // when nothing was refused.
    QString OdrzuconyAdres() const { return m_odrzucony; }
    bool OdrzuconePrzekierowanie() const { return m_odrzuconePrzekierowanie; }
    long Status() const;          // the last reply's status (HTTP, FTP or SMTP code), 0 when none
    qint64 Odebrane() const { return m_odebrane; }
    QByteArray Poczatek() const { return m_poczatek; }   // the first kilobyte of the body

private:
    static size_t Zapis(char *dane, size_t rozmiar, size_t ile, void *uzytkownik);
    static curl_socket_t OtworzGniazdo(void *uzytkownik, curlsocktype rodzaj, curl_sockaddr *adres);
    static int ZamknijGniazdo(void *uzytkownik, curl_socket_t gniazdo);
    CURLcode WykonajTutaj(const std::atomic_bool &przerwij);

    Rodzaj m_rodzaj;
    QString m_adres;
    QString m_serwer;
    QByteArray m_url;
    QByteArray m_plikCa;
    CURL *m_curl = nullptr;
    CURLM *m_multi = nullptr;
    qint64 m_limitBajtow = 0;
    qint64 m_odebrane = 0;
    QByteArray m_poczatek;
    ZapisPliku *m_plik = nullptr;
    QByteArray *m_bufor = nullptr;
    bool m_przerwany = false;
    bool m_zaDlugi = false;
    bool m_bladZapisu = false;
    bool m_odrzuconePrzekierowanie = false;
    QString m_odrzucony;
    // The connections libcurl opened and has not closed yet (only the transfer's thread uses it).
    QList<curl_socket_t> m_gniazda;
};

// The reason of a web address refused for not being https (no final full stop): the address
// given, or a redirect of the server `serwer` to it.
QString TekstTylkoHttps(const QString &odrzucony, const QString &serwer, bool przekierowanie);
