#include "Kursy/Pobieranie.h"

#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

long LimitCzasuPolaczeniaMs = 15000;
long LimitCzasuPobieraniaMs = 300000;

namespace {

// A transfer that delivers no byte for this long is given up even inside the total limit.
constexpr long BezczynnoscSekund = 30;

void InicjujCurl()
{
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The Polish name of a few HTTP statuses the servers answer with.
QString OpisStatusu(long status)
{
    switch (status) {
    case 400:
        return QStringLiteral("błędne zapytanie");
    case 401:
    case 403:
        return QStringLiteral("odmowa dostępu");
    case 404:
        return QStringLiteral("nie znaleziono");
    case 408:
    case 504:
        return QStringLiteral("przekroczony czas oczekiwania");
    case 429:
        return QStringLiteral("zbyt wiele zapytań");
    case 500:
        return QStringLiteral("błąd serwera");
    case 502:
    case 503:
        return QStringLiteral("serwer chwilowo niedostępny");
    default:
        return {};
    }
}

QByteArray NazwaAgenta()
{
    const QString nazwa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return nazwa.isEmpty() ? QByteArrayLiteral("quorvexia") : nazwa.toUtf8();
}

class Zadanie
{
public:
    Zadanie(const QString &url, const QList<QByteArray> &naglowki, qint64 najwiecejBajtow, WynikPobrania *wynik)
        : m_url(url.toUtf8()), m_najwiecej(najwiecejBajtow), m_wynik(wynik)
    {
        m_serwer = QUrl(url).host();
        if (m_serwer.isEmpty())
            m_serwer = url;
        if (m_wynik)
            *m_wynik = {};
        InicjujCurl();
        m_curl = curl_easy_init();
        for (const QByteArray &n : naglowki)
            m_naglowki = curl_slist_append(m_naglowki, n.constData());
        if (!m_curl)
            return;
        curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, LimitCzasuPolaczeniaMs);
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, LimitCzasuPobieraniaMs);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, BezczynnoscSekund);
        if (m_naglowki)
            curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_naglowki);
        if (m_najwiecej > 0) // a longer announced body is refused before it is sent
            curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_najwiecej));
    }
    ~Zadanie()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
        curl_slist_free_all(m_naglowki);
    }
    Zadanie(const Zadanie &) = delete;
    Zadanie &operator=(const Zadanie &) = delete;

    void ustawAgenta(const QByteArray &agent)
    {
        m_agent = agent;
        if (m_curl)
            curl_easy_setopt(m_curl, CURLOPT_USERAGENT, m_agent.constData());
    }

    // HEAD: the final status, or 0 when the server was not reached.
    long head()
    {
        if (!m_curl) {
            Powod(QStringLiteral("Nie udało się przygotować połączenia z serwerem %1").arg(m_serwer));
            return 0;
        }
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode kod = wykonaj();
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        if (m_przerwane) {
            Powod(PowodPrzerwania());
            return 0;
        }
        if (kod != CURLE_OK) {
            Powod(PowodBleduPolaczenia(kod));
            return 0;
        }
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        if (m_wynik)
            m_wynik->status = status;
        if (status != 200)
            Powod(PowodStatusu(status));
        return status;
    }

    // GET into the target through a temporary file; true only for a 2xx reply (with
    // `tylko200` only for 200) whose body arrived whole and was written whole.
    bool get(const QString &plikDocelowy, bool tylko200 = false)
    {
        if (!m_curl) {
            Powod(QStringLiteral("Nie udało się przygotować połączenia z serwerem %1").arg(m_serwer));
            return false;
        }
        ZapisPliku plik(plikDocelowy);
        if (!plik.otworz()) {
            Powod(BezKropki(plik.blad()));
            return false;
        }
        m_plik = &plik;
        m_odebrane = 0;
        m_poczatek.clear();
        m_zaDlugi = false;
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Zadanie::zapis);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
        const CURLcode kod = wykonaj();
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, nullptr);
        m_plik = nullptr;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t zapowiedziane = -1, odebrane = 0;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &zapowiedziane);
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &odebrane);
        const bool caly = kod == CURLE_OK && (tylko200 ? status == 200 : status >= 200 && status < 300)
            && (zapowiedziane < 0 || zapowiedziane == odebrane);
        if (m_wynik)
            m_wynik->status = status;
        if (m_przerwane || !caly) {
            if (m_przerwane)
                Powod(PowodPrzerwania());
            else if (kod == CURLE_WRITE_ERROR && !m_zaDlugi && !plik.blad().isEmpty())
                Powod(BezKropki(plik.blad()));
            else if (m_zaDlugi)
                Powod(PowodBleduPolaczenia(CURLE_FILESIZE_EXCEEDED));
            else if (kod != CURLE_OK)
                Powod(PowodBleduPolaczenia(kod));
            else if (status < 200 || status >= 300 || (tylko200 && status != 200))
                Powod(PowodStatusu(status, TekstOdpowiedzi()));
            else
                Powod(QStringLiteral("Połączenie z serwerem %1 zostało przerwane przed końcem odpowiedzi").arg(m_serwer));
            plik.porzuc();
            return false;
        }
        if (!plik.zatwierdz()) {
            Powod(BezKropki(plik.blad()));
            return false;
        }
        return true;
    }

    // The user ended the transfer with "Przerwij".
    bool przerwane() const { return m_przerwane; }

private:
    // The transfer beside the calling thread (Uslugi/Oczekiwanie.h): the windows paint, the
    // wait window's "Przerwij" ends it at the next progress call. The thread handles nothing
    // but the transfer and its file.
    CURLcode wykonaj()
    {
        CURLcode kod = CURLE_OK;
        if (WykonajTransferWTle(m_curl, kod) == WynikOczekiwania::Przerwane)
            m_przerwane = true;
        return kod;
    }

    QString PowodPrzerwania() const
    {
        return QStringLiteral("Pobieranie z serwera %1 zostało przerwane").arg(m_serwer);
    }

    static size_t zapis(char *dane, size_t rozmiar, size_t ile, void *uzytkownik)
    {
        auto *z = static_cast<Zadanie *>(uzytkownik);
        const qint64 n = qint64(rozmiar * ile);
        // the beginning of the body, for the message of an error answer
        if (z->m_poczatek.size() < DlugoscPoczatku)
            z->m_poczatek += QByteArray(dane, qMin<qint64>(n, DlugoscPoczatku - z->m_poczatek.size()));
        // a body that runs on past the limit (announced or not) ends the transfer
        z->m_odebrane += n;
        if (z->m_najwiecej > 0 && z->m_odebrane > z->m_najwiecej) {
            z->m_zaDlugi = true;
            return 0;
        }
        return z->m_plik->write(dane, n) == n ? size_t(n) : 0;
    }

    void Powod(const QString &powod)
    {
        if (m_wynik && m_wynik->powod.isEmpty())
            m_wynik->powod = powod;
    }

    static QString BezKropki(QString t)
    {
        t = t.trimmed();
        while (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }

    // The first line of a short plain-text answer (an error page in HTML says nothing a
    // user can read), cut to a readable length; empty otherwise.
    QString TekstOdpowiedzi() const
    {
        const char *typ = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &typ);
        if (!typ || !QByteArray(typ).trimmed().toLower().startsWith("text/plain"))
            return {};
        QString t = QString::fromUtf8(m_poczatek).section(QLatin1Char('\n'), 0, 0).trimmed();
        for (QChar &c : t)
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        return SkrocTekst(t, 200);
    }

    QString PowodStatusu(long status, const QString &tekst = {}) const
    {
        QString p = QStringLiteral("Serwer %1 odpowiedział błędem %2").arg(m_serwer).arg(status);
        const QString opis = OpisStatusu(status);
        if (!opis.isEmpty())
            p += QStringLiteral(" (") + opis + QLatin1Char(')');
        if (!tekst.isEmpty())
            p += QStringLiteral(": „") + tekst + QStringLiteral("”");
        return p;
    }

    QString PowodBleduPolaczenia(CURLcode kod) const
    {
        switch (kod) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return QStringLiteral("Nie znaleziono serwera %1: brak połączenia z internetem albo błędna nazwa serwera")
                .arg(m_serwer);
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Brak połączenia z serwerem %1: serwer nie przyjmuje połączeń albo połączenie "
                                  "blokuje zapora sieciowa lub program antywirusowy")
                .arg(m_serwer);
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("Serwer %1 nie odpowiedział w wyznaczonym czasie").arg(m_serwer);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem %1 (certyfikat lub "
                                  "szyfrowanie nie zostały przyjęte)")
                .arg(m_serwer);
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return QStringLiteral("Połączenie z serwerem %1 zostało przerwane przed końcem odpowiedzi").arg(m_serwer);
        case CURLE_FILESIZE_EXCEEDED:
            return QStringLiteral("Odpowiedź serwera %1 jest dłuższa niż dopuszczalne %2 MB")
                .arg(m_serwer)
                .arg(qMax<qint64>(1, m_najwiecej / (1024 * 1024)));
        case CURLE_TOO_MANY_REDIRECTS:
            return QStringLiteral("Serwer %1 przekierowuje zapytanie bez końca").arg(m_serwer);
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return QStringLiteral("Nieprawidłowy adres %1").arg(QString::fromUtf8(m_url));
        default:
            return QStringLiteral("Błąd połączenia z serwerem %1 (%2)")
                .arg(m_serwer, QString::fromUtf8(curl_easy_strerror(kod)));
        }
    }

    static constexpr qsizetype DlugoscPoczatku = 1024;

    QByteArray m_url;
    QString m_serwer;
    qint64 m_najwiecej = 0;
    qint64 m_odebrane = 0;
    QByteArray m_poczatek;
    bool m_zaDlugi = false;
    bool m_przerwane = false;
    WynikPobrania *m_wynik = nullptr;
    ZapisPliku *m_plik = nullptr;
    QByteArray m_agent;
    CURL *m_curl = nullptr;
    curl_slist *m_naglowki = nullptr;
};

} // namespace

int PostepPrzerywanegoTransferu(void *przerwij, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(przerwij)->load() ? 1 : 0;
}

WynikOczekiwania WykonajTransferWTle(CURL *curl, CURLcode &kod)
{
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &PostepPrzerywanegoTransferu);
    kod = CURLE_OK;
    return WykonajWTle([&](const std::atomic_bool &przerwij) {
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &przerwij);
        kod = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    });
}

bool PobierzZNaglowkami(const QString &url, const QString &plikDocelowy, const QList<QByteArray> &naglowki,
                        qint64 najwiecejBajtow, WynikPobrania *wynik)
{
    Zadanie z(url, naglowki, najwiecejBajtow, wynik);
    z.ustawAgenta(NazwaAgenta());
    return z.get(plikDocelowy);
}

bool PobierzPlik(const QString &url, const QString &plikDocelowy, qint64 najwiecejBajtow, WynikPobrania *wynik)
{
    if (wynik)
        *wynik = {};
    switch (MetodaPobierania2024) {
    case 0: {
        Zadanie z(url, {}, najwiecejBajtow, wynik);
        z.ustawAgenta(NazwaAgenta());
        if (z.get(plikDocelowy))
            return true;
        // the user who ended it knows why it failed
        if (!z.przerwane())
            KomunikatBlad(QStringLiteral("Błąd"), QStringLiteral(" BŁĄD !"), 16);
        return false;
    }
    case 1:
    case 2: {
        KursorOczekiwania kursor;
        Zadanie z(url, {}, najwiecejBajtow, wynik);
        z.ustawAgenta(NazwaAgenta());
        // method 2 saves the reply only when the server answered 200
        return z.get(plikDocelowy, MetodaPobierania2024 == 2);
    }
    case 3:
    case 4: {
        KursorOczekiwania kursor;
        Zadanie z(url, {}, najwiecejBajtow, wynik);
        z.ustawAgenta(NazwaAgenta());
        if (z.head() != 200)
            return false;
        return z.get(plikDocelowy);
    }
    default:
        if (wynik)
            wynik->powod = QStringLiteral("Nieznany sposób pobierania plików (%1) w ustawieniach programu")
                               .arg(MetodaPobierania2024);
        return false;
    }
}
