#include "Kursy/Pobieranie.h"

#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <curl/curl.h>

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

QByteArray NazwaAgenta()
{
    const QString nazwa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return nazwa.isEmpty() ? QByteArrayLiteral("quorvexia") : nazwa.toUtf8();
}

class Zadanie
{
public:
    Zadanie(const QString &url, const QList<QByteArray> &naglowki, qint64 najwiecejBajtow)
        : m_url(url.toUtf8()), m_najwiecej(najwiecejBajtow)
    {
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
        if (!m_curl)
            return 0;
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        const CURLcode kod = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        if (kod != CURLE_OK)
            return 0;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    // GET into the target through a temporary file; true only for a 2xx reply (with
    // `tylko200` only for 200) whose body arrived whole and was written whole.
    bool get(const QString &plikDocelowy, bool tylko200 = false)
    {
        if (!m_curl)
            return false;
        ZapisPliku plik(plikDocelowy);
        if (!plik.otworz())
            return false;
        m_plik = &plik;
        m_odebrane = 0;
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Zadanie::zapis);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
        const CURLcode kod = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, nullptr);
        m_plik = nullptr;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t zapowiedziane = -1, odebrane = 0;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &zapowiedziane);
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &odebrane);
        const bool caly = kod == CURLE_OK && (tylko200 ? status == 200 : status >= 200 && status < 300)
            && (zapowiedziane < 0 || zapowiedziane == odebrane);
        if (!caly) {
            plik.porzuc();
            return false;
        }
        return plik.zatwierdz();
    }

private:
    static size_t zapis(char *dane, size_t rozmiar, size_t ile, void *uzytkownik)
    {
        auto *z = static_cast<Zadanie *>(uzytkownik);
        const qint64 n = qint64(rozmiar * ile);
        // a body that runs on past the limit (announced or not) ends the transfer
        z->m_odebrane += n;
        if (z->m_najwiecej > 0 && z->m_odebrane > z->m_najwiecej)
            return 0;
        return z->m_plik->write(dane, n) == n ? size_t(n) : 0;
    }

    QByteArray m_url;
    qint64 m_najwiecej = 0;
    qint64 m_odebrane = 0;
    ZapisPliku *m_plik = nullptr;
    QByteArray m_agent;
    CURL *m_curl = nullptr;
    curl_slist *m_naglowki = nullptr;
};

} // namespace

bool PobierzZNaglowkami(const QString &url, const QString &plikDocelowy, const QList<QByteArray> &naglowki,
                        qint64 najwiecejBajtow)
{
    Zadanie z(url, naglowki, najwiecejBajtow);
    z.ustawAgenta(NazwaAgenta());
    return z.get(plikDocelowy);
}

bool PobierzPlik(const QString &url, const QString &plikDocelowy, qint64 najwiecejBajtow)
{
    switch (MetodaPobierania2024) {
    case 0: {
        Zadanie z(url, {}, najwiecejBajtow);
        z.ustawAgenta(NazwaAgenta());
        if (z.get(plikDocelowy))
            return true;
        KomunikatBlad(QStringLiteral("Błąd"), QStringLiteral(" BŁĄD !"), 16);
        return false;
    }
    case 1:
    case 2: {
        KursorOczekiwania kursor;
        Zadanie z(url, {}, najwiecejBajtow);
        z.ustawAgenta(NazwaAgenta());
        // method 2 saves the reply only when the server answered 200
        return z.get(plikDocelowy, MetodaPobierania2024 == 2);
    }
    case 3:
    case 4: {
        KursorOczekiwania kursor;
        Zadanie z(url, {}, najwiecejBajtow);
        z.ustawAgenta(NazwaAgenta());
        if (z.head() != 200)
            return false;
        return z.get(plikDocelowy);
    }
    default:
        return false;
    }
}
