#include "Uslugi/TransferSieciowy.h"

#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/ZapisPliku.h"

#include <QFile>
#include <QUrl>

#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

long LimitCzasuPolaczeniaMs = 15000;
long LimitCzasuPobieraniaMs = 300000;

namespace {

constexpr qsizetype DlugoscPoczatku = 1024;
// How often the transfer's thread looks at "Przerwij" while libcurl waits for the network.
constexpr int CoIleSprawdzacMs = 25;

void InicjujCurl()
{
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool AdresHttps(const QString &adres)
{
    return QUrl(adres).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && adres.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The progress callback: a non-zero answer ends the transfer inside libcurl's own work.
int Postep(void *przerwij, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return przerwij && static_cast<const std::atomic_bool *>(przerwij)->load() ? 1 : 0;
}

} // namespace

QString TekstTylkoHttps(const QString &odrzucony, const QString &serwer, bool przekierowanie)
{
    const QString regula =
        QStringLiteral("program łączy się z serwerami w internecie tylko połączeniem szyfrowanym (https)");
    if (przekierowanie)
        return QStringLiteral("Serwer %1 przekierował połączenie na adres bez szyfrowania %2, więc nie zostało ono "
                              "nawiązane: %3")
            .arg(serwer, odrzucony, regula);
    return QStringLiteral("Adres %1 nie jest adresem https, więc połączenie nie zostało nawiązane: %2")
        .arg(odrzucony, regula);
}

TransferSieciowy::TransferSieciowy(Rodzaj rodzaj, const QString &url, const char *zmiennaCa)
    : m_rodzaj(rodzaj), m_adres(url), m_url(url.toUtf8())
{
    m_serwer = QUrl(url).host();
    if (m_serwer.isEmpty())
        m_serwer = url;
    QString ca = zmiennaCa ? qEnvironmentVariable(zmiennaCa).trimmed() : QString();
    if (ca.isEmpty())
        ca = qEnvironmentVariable(ZmiennaPlikuCa).trimmed();
    m_plikCa = QFile::encodeName(ca);

    InicjujCurl();
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_curl || !m_multi)
        return;
    CURL *c = m_curl;
    curl_easy_setopt(c, CURLOPT_URL, m_url.constData());
    // the transfer runs on a thread of its own: no signals, name lookups time out by themselves;
    // an ended transfer does not wait for a name lookup still hanging in the system's resolver
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    // TLS: the server proves who it is, always
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // a file of certificates besides the system's folder of them
    if (!m_plikCa.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, m_plikCa.constData());
    switch (m_rodzaj) {
    case Rodzaj::Https:
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        break;
    case Rodzaj::Ftp:
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case Rodzaj::Smtp:
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    }
    // an FTP or SMTP connection says goodbye (QUIT) and waits for the answer: it does so at the
    // end of the transfer on its thread, where "Przerwij" reaches it, not when the object goes
    if (m_rodzaj != Rodzaj::Https)
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    UstawLimityCzasu(LimitCzasuPolaczeniaMs, LimitCzasuPobieraniaMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, BezczynnoscTransferuSekund);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TransferSieciowy::Zapis);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Postep);
    // the connections are known, so that an ended transfer closes them at once
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &TransferSieciowy::OtworzGniazdo);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &TransferSieciowy::ZamknijGniazdo);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
}

TransferSieciowy::~TransferSieciowy()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void TransferSieciowy::UstawLimityCzasu(long polaczenieMs, long caloscMs)
{
    if (!m_curl)
        return;
    caloscMs = qMax(1L, caloscMs);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, qMax(1L, qMin(polaczenieMs, caloscMs)));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, caloscMs);
}

void TransferSieciowy::UstawLimitBajtow(qint64 bajtow)
{
    m_limitBajtow = qMax<qint64>(0, bajtow);
    // a longer body announced is refused before it is sent
    if (m_curl)
        curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limitBajtow));
}

void TransferSieciowy::SledzPrzekierowania(long ile)
{
    if (!m_curl || m_rodzaj != Rodzaj::Https)
        return;
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, ile > 0 ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, ile);
}

void TransferSieciowy::UstawWymaganeTls(bool wymagane)
{
    if (m_curl && m_rodzaj == Rodzaj::Smtp)
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(wymagane ? CURLUSESSL_ALL : CURLUSESSL_TRY));
}

void TransferSieciowy::OdbierajDo(ZapisPliku *plik)
{
    m_plik = plik;
    m_bufor = nullptr;
}

void TransferSieciowy::OdbierajDo(QByteArray *bufor)
{
    m_bufor = bufor;
    m_plik = nullptr;
}

long TransferSieciowy::Status() const
{
    long status = 0;
    if (m_curl)
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

size_t TransferSieciowy::Zapis(char *dane, size_t rozmiar, size_t ile, void *uzytkownik)
{
    auto *t = static_cast<TransferSieciowy *>(uzytkownik);
    const qint64 n = qint64(rozmiar * ile);
    // the beginning of the body, for the message of an error answer
    if (t->m_poczatek.size() < DlugoscPoczatku)
        t->m_poczatek += QByteArray(dane, qMin<qint64>(n, DlugoscPoczatku - t->m_poczatek.size()));
    // a body that runs on past the limit (announced or not) ends the transfer
    t->m_odebrane += n;
    if (t->m_limitBajtow > 0 && t->m_odebrane > t->m_limitBajtow) {
        t->m_zaDlugi = true;
        return 0;
    }
    if (t->m_plik) {
        if (t->m_plik->write(dane, n) != n) {
            t->m_bladZapisu = true;
            return 0;
        }
    } else if (t->m_bufor) {
        t->m_bufor->append(dane, qsizetype(n));
    }
    return size_t(n);
}

curl_socket_t TransferSieciowy::OtworzGniazdo(void *uzytkownik, curlsocktype, curl_sockaddr *adres)
{
    // not inherited by the programs the program starts
    const curl_socket_t g = ::socket(adres->family, adres->socktype | SOCK_CLOEXEC, adres->protocol);
    if (g != CURL_SOCKET_BAD)
        static_cast<TransferSieciowy *>(uzytkownik)->m_gniazda.append(g);
    return g;
}

int TransferSieciowy::ZamknijGniazdo(void *uzytkownik, curl_socket_t gniazdo)
{
    static_cast<TransferSieciowy *>(uzytkownik)->m_gniazda.removeAll(gniazdo);
    return ::close(gniazdo);
}

CURLcode TransferSieciowy::Wykonaj()
{
    m_przerwany = m_zaDlugi = m_bladZapisu = m_odrzuconePrzekierowanie = false;
    m_odrzucony.clear();
    m_odebrane = 0;
    m_poczatek.clear();
    if (!m_curl || !m_multi)
        return CURLE_FAILED_INIT;
    if (m_rodzaj == Rodzaj::Https && !AdresHttps(m_adres)) {
        m_odrzucony = m_adres;
        return CURLE_UNSUPPORTED_PROTOCOL;
    }
    CURLcode kod = CURLE_OK;
    const WynikOczekiwania w = WykonajWTle([&](const std::atomic_bool &przerwij) { kod = WykonajTutaj(przerwij); });
    if (kod == CURLE_FILESIZE_EXCEEDED)
        m_zaDlugi = true;
    if (w == WynikOczekiwania::Przerwane) {
        m_przerwany = true;
        if (kod == CURLE_OK)
            kod = CURLE_ABORTED_BY_CALLBACK;
    }
    if (m_rodzaj == Rodzaj::Https && kod == CURLE_UNSUPPORTED_PROTOCOL) {
        // the address given was https: a server led the transfer elsewhere
        const char *dokad = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &dokad);
        const QString adres = dokad ? QString::fromUtf8(dokad) : QString();
        m_odrzucony = adres.isEmpty() || AdresHttps(adres) ? QStringLiteral("(nieznany)") : adres;
        m_odrzuconePrzekierowanie = true;
    }
    return kod;
}

// On the transfer's own thread: libcurl's loop, looking at `przerwij` between its waits, so the
// transfer ends within a moment of "Przerwij" whatever the server does.
CURLcode TransferSieciowy::WykonajTutaj(const std::atomic_bool &przerwij)
{
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &przerwij);
    CURLcode kod = CURLE_OK;
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    for (;;) {
        if (przerwij.load()) {
            // ended: the connections are cut first, so that no goodbye of a protocol (an FTP or
            // SMTP QUIT) waits for a server that does not answer
            for (const curl_socket_t g : std::as_const(m_gniazda))
                ::shutdown(g, SHUT_RDWR);
            kod = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int dziala = 0;
        if (curl_multi_perform(m_multi, &dziala) != CURLM_OK) {
            kod = CURLE_FAILED_INIT;
            break;
        }
        bool koniec = false;
        int zostalo = 0;
        while (CURLMsg *m = curl_multi_info_read(m_multi, &zostalo))
            if (m->msg == CURLMSG_DONE && m->easy_handle == m_curl) {
                kod = m->data.result;
                koniec = true;
            }
        if (koniec)
            break;
        if (dziala == 0) {
            // ended without a word (cannot happen with one handle): a failure, not a success
            kod = CURLE_GOT_NOTHING;
            break;
        }
        if (curl_multi_poll(m_multi, nullptr, 0, CoIleSprawdzacMs, nullptr) != CURLM_OK) {
            kod = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(m_multi, m_curl);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, nullptr);
    return kod;
}
