/*
 * Downloads one URL into one file. Pobierz picks the request pattern from MetodaPobierania2024,
 * and each pattern builds a Zadanie around one TransferSieciowy, whose curl handle Zadanie
 * configures with the extra headers, a limit of 5 redirects, the byte limit and the user agent.
 * Zadanie then runs HEAD, GET or both on that one handle. get streams the body into a ZapisPliku
 * and either commits it or abandons it after the status and length checks. Every failure writes
 * its reason into the caller's WynikPobrania, and only the first reason set is kept.
 */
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

namespace {

// The Polish name of a few HTTP statuses the servers answer with.
QString OpisStatusu(long status)
{
    // Statuses not listed give an empty text, so PowodStatusu then adds no parenthesis; 404 gives
    // "… błędem 404 (nie znaleziono)".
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
    // The agent is the running executable's file name, and the fixed name is used only when that
    // comes out empty.
    const QString nazwa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return nazwa.isEmpty() ? QByteArrayLiteral("quorvexia") : nazwa.toUtf8();
}

class Zadanie
{
public:
    Zadanie(const QString &url, const QList<QByteArray> &naglowki, qint64 najwiecejBajtow, WynikPobrania *wynik)
        : m_transfer(TransferSieciowy::Rodzaj::Https, url), m_wynik(wynik)
    {
        // Cleared first because Powod fills `powod` only while it is empty, so a reused result
        // would otherwise keep an old reason.
        if (m_wynik)
            *m_wynik = {};
        m_curl = m_transfer.uchwyt();
        // The list is grown one header at a time and freed in the destructor, which is why the
        // class cannot be copied: two copies would free it twice.
        for (const QByteArray &n : naglowki)
            m_naglowki = curl_slist_append(m_naglowki, n.constData());
        m_transfer.SledzPrzekierowania(5);
        m_transfer.UstawLimitBajtow(najwiecejBajtow);
        // The header option is set only when there is a handle and at least one header, so a call
        // with no headers sends curl's defaults.
        if (m_curl && m_naglowki)
            curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_naglowki);
    }
    ~Zadanie() { curl_slist_free_all(m_naglowki); }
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
            Powod(QStringLiteral("Nie udało się przygotować połączenia z serwerem %1").arg(serwer()));
            return 0;
        }
        // HEAD is NOBODY on; the two settings after the transfer switch the same handle back to a
        // GET with a body, so the get() that methods 3 and 4 run next fetches the file rather than
        // repeating HEAD.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode kod = m_transfer.Wykonaj();
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        // An ended transfer is checked before the curl code, so it is reported as ended whatever
        // code it left.
        if (m_transfer.Przerwany()) {
            Powod(PowodPrzerwania());
            return 0;
        }
        if (kod != CURLE_OK) {
            Powod(PowodBleduPolaczenia(kod));
            return 0;
        }
        const long status = m_transfer.Status();
        if (m_wynik)
            m_wynik->status = status;
        // Any status other than 200 records a reason but is still returned, so the caller decides;
        // a 404 leaves "… błędem 404 (nie znaleziono)" and Pobierz gives false.
        if (status != 200)
            Powod(PowodStatusu(status));
        return status;
    }

    // GET into the target through a temporary file; true only for a 2xx reply (with
    // `tylko200` only for 200) whose body arrived whole and was written whole.
    bool get(const QString &plikDocelowy, bool tylko200 = false)
    {
        if (!m_curl) {
            Powod(QStringLiteral("Nie udało się przygotować połączenia z serwerem %1").arg(serwer()));
            return false;
        }
        ZapisPliku plik(plikDocelowy);
        if (!plik.otworz()) {
            Powod(BezKropki(plik.blad()));
            return false;
        }
        // The file is attached only for this one transfer and detached right after it, so the
        // transfer holds no pointer to the local ZapisPliku once get returns.
        m_transfer.OdbierajDo(&plik);
        const CURLcode kod = m_transfer.Wykonaj();
        m_transfer.OdbierajDo(static_cast<ZapisPliku *>(nullptr));
        const long status = m_transfer.Status();
        // A length of -1 means the server announced none, and then only the status and curl code
        // decide. An announced 5000 bytes with 3000 received fails. A 204 passes unless `tylko200`
        // is set.
        curl_off_t zapowiedziane = -1, odebrane = 0;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &zapowiedziane);
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &odebrane);
        const bool caly = kod == CURLE_OK && (tylko200 ? status == 200 : status >= 200 && status < 300)
            && (zapowiedziane < 0 || zapowiedziane == odebrane);
        if (m_wynik)
            m_wynik->status = status;
        // The reasons go from the most specific to the least: user abort, file write error, size
        // limit, curl error, error status, and last a body shorter than announced.
        if (m_transfer.Przerwany() || !caly) {
            if (m_transfer.Przerwany())
                Powod(PowodPrzerwania());
            else if (m_transfer.BladZapisu() && !plik.blad().isEmpty())
                Powod(BezKropki(plik.blad()));
            else if (m_transfer.ZaDlugi())
                Powod(PowodBleduPolaczenia(CURLE_FILESIZE_EXCEEDED));
            else if (kod != CURLE_OK)
                Powod(PowodBleduPolaczenia(kod));
            else if (status < 200 || status >= 300 || (tylko200 && status != 200))
                Powod(PowodStatusu(status, TekstOdpowiedzi()));
            else
                Powod(QStringLiteral("Połączenie z serwerem %1 zostało przerwane przed końcem odpowiedzi").arg(serwer()));
            // Abandoning the temporary file leaves any earlier target untouched.
            plik.porzuc();
            return false;
        }
        // Even a whole body fails if the final commit of the file to the target does not succeed.
        if (!plik.zatwierdz()) {
            Powod(BezKropki(plik.blad()));
            return false;
        }
        return true;
    }

    // The user ended the transfer with "Przerwij" (or the program is ending).
    bool przerwane() const { return m_transfer.Przerwany(); }

private:
    QString serwer() const { return m_transfer.serwer(); }

    QString PowodPrzerwania() const
    {
        return QStringLiteral("Pobieranie z serwera %1 zostało przerwane").arg(serwer());
    }

    void Powod(const QString &powod)
    {
        // Only the first reason is stored. `bezSzyfrowania` is taken at that moment from whether
        // the transfer has recorded a refused non-https address.
        if (m_wynik && m_wynik->powod.isEmpty()) {
            m_wynik->powod = powod;
            m_wynik->bezSzyfrowania = !m_transfer.OdrzuconyAdres().isEmpty();
        }
    }

    static QString BezKropki(QString t)
    {
        // "Brak miejsca." becomes "Brak miejsca", matching the rule that `powod` carries no final
        // full stop.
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
        // A missing Content-Type or any type other than text/plain (compared case-insensitively
        // after trimming) gives no text.
        if (!typ || !QByteArray(typ).trimmed().toLower().startsWith("text/plain"))
            return {};
        QString t = QString::fromUtf8(m_transfer.Poczatek()).section(QLatin1Char('\n'), 0, 0).trimmed();
        // Control characters such as tabs become spaces so the quoted text stays on one line
        // before it is cut to 200 characters.
        for (QChar &c : t)
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        return SkrocTekst(t, 200);
    }

    QString PowodStatusu(long status, const QString &tekst = {}) const
    {
        // A 503 with the plain-text body "Service unavailable" reads "Serwer X odpowiedział błędem
        // 503 (serwer chwilowo niedostępny): „Service unavailable”".
        QString p = QStringLiteral("Serwer %1 odpowiedział błędem %2").arg(serwer()).arg(status);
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
                .arg(serwer());
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Brak połączenia z serwerem %1: serwer nie przyjmuje połączeń albo połączenie "
                                  "blokuje zapora sieciowa lub program antywirusowy")
                .arg(serwer());
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("Serwer %1 nie odpowiedział w wyznaczonym czasie").arg(serwer());
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem %1 (certyfikat lub "
                                  "szyfrowanie nie zostały przyjęte)")
                .arg(serwer());
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return QStringLiteral("Połączenie z serwerem %1 zostało przerwane przed końcem odpowiedzi").arg(serwer());
        case CURLE_FILESIZE_EXCEEDED:
            // The limit is shown in whole MB and never below 1: 16 MiB shows 16, and 500 KiB would
            // round to 0 and shows 1.
            return QStringLiteral("Odpowiedź serwera %1 jest dłuższa niż dopuszczalne %2 MB")
                .arg(serwer())
                .arg(qMax<qint64>(1, m_transfer.LimitBajtow() / (1024 * 1024)));
        case CURLE_TOO_MANY_REDIRECTS:
            return QStringLiteral("Serwer %1 przekierowuje zapytanie bez końca").arg(serwer());
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Unsupported protocol with a refused address means the URL or a redirect was not
            // https; otherwise the address itself is reported as invalid.
            if (!m_transfer.OdrzuconyAdres().isEmpty())
                return TekstTylkoHttps(m_transfer.OdrzuconyAdres(), serwer(), m_transfer.OdrzuconePrzekierowanie());
            return QStringLiteral("Nieprawidłowy adres %1").arg(m_transfer.adres());
        case CURLE_URL_MALFORMAT:
            return QStringLiteral("Nieprawidłowy adres %1").arg(m_transfer.adres());
        default:
            return QStringLiteral("Błąd połączenia z serwerem %1 (%2)")
                .arg(serwer(), QString::fromUtf8(curl_easy_strerror(kod)));
        }
    }

    TransferSieciowy m_transfer;
    WynikPobrania *m_wynik = nullptr;
    QByteArray m_agent;
    // Taken from m_transfer and possibly null when no handle could be prepared, so head and get
    // test it before any use.
    CURL *m_curl = nullptr;
    curl_slist *m_naglowki = nullptr;
};

} // namespace

// Always exactly one GET whatever MetodaPobierania2024 says, with no cursor and no error box.
bool PobierzZNaglowkami(const QString &url, const QString &plikDocelowy, const QList<QByteArray> &naglowki,
                        qint64 najwiecejBajtow, WynikPobrania *wynik)
{
    Zadanie z(url, naglowki, najwiecejBajtow, wynik);
    z.ustawAgenta(NazwaAgenta());
    return z.get(plikDocelowy);
}

namespace {

bool Pobierz(const QString &url, const QString &plikDocelowy, qint64 najwiecejBajtow, WynikPobrania *wynik,
             bool komunikatBledu)
{
    // Cleared here as well because the default branch sets a reason without building a Zadanie.
    if (wynik)
        *wynik = {};
    switch (MetodaPobierania2024) {
    case 0: {
        Zadanie z(url, {}, najwiecejBajtow, wynik);
        z.ustawAgenta(NazwaAgenta());
        if (z.get(plikDocelowy))
            return true;
        // the user who ended it knows why it failed
        if (komunikatBledu && !z.przerwane())
            KomunikatBlad(QStringLiteral("Błąd"), QStringLiteral(" BŁĄD !"), 16);
        return false;
    }
    case 1:
    case 2: {
        // The hourglass cursor lasts for the scope of the case and goes away on either return.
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
        // HEAD has already stored the reason for a failure or a status other than 200, so the GET
        // is simply skipped.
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

} // namespace

bool PobierzPlik(const QString &url, const QString &plikDocelowy, qint64 najwiecejBajtow, WynikPobrania *wynik)
{
    return Pobierz(url, plikDocelowy, najwiecejBajtow, wynik, true);
}

bool PobierzPlikBezKomunikatu(const QString &url, const QString &plikDocelowy)
{
    // Always uses the fixed limit and reports no result, so only the returned bool tells the
    // outcome.
    return Pobierz(url, plikDocelowy, NajwiekszePobranie, nullptr, false);
}
