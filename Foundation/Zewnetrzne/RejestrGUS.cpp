/*
 * Looks up an entity by NIP in the GUS registry's SOAP service over HTTPS, through libcurl.
 * WypiszPodmioty runs one Sesja under one wait window: it logs in to get a session id, searches
 * with that id in an extra header, then logs out. Each call builds an envelope with Koperta and
 * posts it in Wywolaj. CzescSoap cuts the envelope out of a multipart reply, and Wynik takes the
 * operation's result text. Podmiot turns the search's first entity into flat tagged text, from
 * which WartoscPolaPodmiotu reads fields. Each failure the shown code reports, an abort included,
 * is thrown as a BladRejestruGUS with a Polish message.
 */
#include "Zewnetrzne/RejestrGUS.h"

#include "Baza/Baza.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/TransferSieciowy.h"

#include <QByteArray>
#include <QList>
#include <QXmlStreamReader>

#include <curl/curl.h>

namespace {

QString ZmiennaSrodowiska(const char *nazwa, const QString &domyslna)
{
    // An unset or empty variable gives the default.
    const QByteArray w = qgetenv(nazwa);
    return w.isEmpty() ? domyslna : QString::fromUtf8(w);
}

const QString AdresProdukcyjny = QStringLiteral("https://wyszukiwarkaregon.stat.gov.pl/wsBIR/UslugaBIRzewnPubl.svc");
const QString PrzestrzenBIR = QStringLiteral("http://CIS/BIR/PUBL/2014/07");
const QString PrzestrzenUmowy = QStringLiteral("http://CIS/BIR/PUBL/2014/07/DataContract");
const QString AkcjaBIR = QStringLiteral("http://CIS/BIR/PUBL/2014/07/IUslugaBIRzewnPubl/");

QString Escape(const QString &t)
{
    // toHtmlEscaped replaces &, <, > and " with entities, which is enough for XML text and
    // attribute values.
    return t.toHtmlEscaped();
}

// One SOAP 1.2 envelope with the WS-Addressing headers the service requires.
QByteArray Koperta(const QString &adres, const QString &operacja, const QString &tresc)
{
    // The operation fills %5 three times: the Action header and the body element's start and end
    // tags. tresc goes in unchanged, so callers escape the values inside it.
    const QString xml =
        QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:ns=\"%1\" "
                       "xmlns:dat=\"%2\">"
                       "<soap:Header xmlns:wsa=\"http://www.w3.org/2005/08/addressing\">"
                       "<wsa:To>%3</wsa:To><wsa:Action>%4%5</wsa:Action></soap:Header>"
                       "<soap:Body><ns:%5>%6</ns:%5></soap:Body></soap:Envelope>")
            .arg(PrzestrzenBIR, PrzestrzenUmowy, Escape(adres), AkcjaBIR, operacja, tresc);
    return xml.toUtf8();
}

// The session with the service: one transfer (and its connection) for the requests of one
// lookup.
class Sesja
{
public:
    explicit Sesja(const QString &adres)
        : m_adres(adres), m_transfer(TransferSieciowy::Rodzaj::Https, adres)
    {
        if (!m_transfer.uchwyt())
            throw BladRejestruGUS(QStringLiteral("Nie można przygotować połączenia z usługą GUS."));
        // Time limits for connecting and for the whole request, in milliseconds, and a cap on the
        // reply's size, checked after each request through ZaDlugi.
        m_transfer.UstawLimityCzasu(LimitCzasuPolaczeniaGUSMs, LimitCzasuGUSMs);
        m_transfer.UstawLimitBajtow(NajwiekszaOdpowiedzGUS);
    }
    Sesja(const Sesja &) = delete;
    Sesja &operator=(const Sesja &) = delete;

    // Sends one operation and returns the text of its <operacja>Result element.
    QString Wywolaj(const QString &operacja, const QString &tresc, const QByteArray &sid = {})
    {
        const QByteArray koperta = Koperta(m_adres, operacja, tresc);
        curl_slist *naglowki = nullptr;
        // SOAP 1.2 carries the action as a parameter of the content type, matching the wsa:Action
        // header.
        const QByteArray typ = "Content-Type: application/soap+xml; charset=utf-8; action=\""
            + (AkcjaBIR + operacja).toUtf8() + '"';
        naglowki = curl_slist_append(naglowki, typ.constData());
        // An empty Expect header stops libcurl from waiting for a "100 Continue" before it sends
        // the body.
        naglowki = curl_slist_append(naglowki, "Expect:");
        const QByteArray naglowekSid = "sid: " + sid;
        // The session id header is added only for the calls after logging in.
        if (!sid.isEmpty())
            naglowki = curl_slist_append(naglowki, naglowekSid.constData());

        QByteArray odpowiedz;
        CURL *c = m_transfer.uchwyt();
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, naglowki);
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, koperta.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(koperta.size()));
        // The reply goes to the local buffer for this request only; the target is reset to null
        // right after, so the handle keeps no pointer to it.
        m_transfer.OdbierajDo(&odpowiedz);
        // the request beside the GUI thread: the wait window paints, its "Przerwij" ends it
        const CURLcode kod = m_transfer.Wykonaj();
        m_transfer.OdbierajDo(static_cast<QByteArray *>(nullptr));
        // The header list is detached from the handle before it is freed.
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(naglowki);
        // The checks run in this order: an abort, an oversized reply, an address the transfer
        // refused, then a transport error. The HTTP status is weighed in Wynik together with the
        // reply's body.
        if (m_transfer.Przerwany())
            throw PrzerwanePobieranieGUS();

        if (m_transfer.ZaDlugi())
            throw BladRejestruGUS(QStringLiteral("Usługa GUS przysłała odpowiedź dłuższą niż %1 MB; nie została "
                                                 "odczytana i nic nie zostało zmienione.")
                                      .arg(NajwiekszaOdpowiedzGUS / (1024 * 1024)));
        if (!m_transfer.OdrzuconyAdres().isEmpty())
            throw BladRejestruGUS(QStringLiteral("Brak połączenia z usługą GUS: %1.")
                                      .arg(TekstTylkoHttps(m_transfer.OdrzuconyAdres(), m_transfer.serwer(),
                                                           m_transfer.OdrzuconePrzekierowanie())));
        if (kod != CURLE_OK)
            throw BladRejestruGUS(QStringLiteral("Brak połączenia z usługą GUS: %1")
                                      .arg(QString::fromUtf8(curl_easy_strerror(kod))));
        const long status = m_transfer.Status();
        const char *typOdpowiedzi = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &typOdpowiedzi);
        // A missing content type counts as a plain reply.
        const QByteArray xml = CzescSoap(odpowiedz, typOdpowiedzi ? QByteArray(typOdpowiedzi) : QByteArray());
        return Wynik(xml, operacja, status);
    }

private:
    // The envelope of a reply: the service answers with a multipart (MTOM) message whose first
    // part is the envelope; a plain reply is the envelope itself.
    static QByteArray CzescSoap(const QByteArray &tresc, const QByteArray &typ)
    {
        // Example: for the type 'multipart/related; boundary="uuid:1"' the boundary is uuid:1 with
        // its quotes removed, and the envelope is the first part's body.
        if (!typ.trimmed().toLower().startsWith("multipart/"))
            return tresc;
        QByteArray granica;
        for (const QByteArray &parametr : typ.split(';')) {
            const QByteArray p = parametr.trimmed();
            if (p.toLower().startsWith("boundary=")) {
                granica = p.mid(9).trimmed();
                if (granica.size() >= 2 && granica.startsWith('"') && granica.endsWith('"'))
                    granica = granica.mid(1, granica.size() - 2);
            }
        }
        if (granica.isEmpty())
            return tresc;
        const QByteArray znacznik = "--" + granica;
        const qsizetype poczatek = tresc.indexOf(znacznik);
        if (poczatek < 0)
            return tresc;
        // The part's body begins after the blank line that ends its headers. It ends before CR LF
        // and the next marker, or at the end of the reply. A part without a blank line gives an
        // empty result, which Wynik reports as an error.
        const qsizetype naglowki = tresc.indexOf("\r\n\r\n", poczatek);
        if (naglowki < 0)
            return {};
        const qsizetype dane = naglowki + 4;
        qsizetype koniec = tresc.indexOf("\r\n" + znacznik, dane);
        if (koniec < 0)
            koniec = tresc.size();
        return tresc.mid(dane, koniec - dane);
    }

    // The text of <operacja>Result, or the error the reply carries.
    static QString Wynik(const QByteArray &xml, const QString &operacja, long status)
    {
        // Elements are matched by local name, so the reply's namespace prefixes do not matter.
        const QString szukany = operacja + QStringLiteral("Result");
        QXmlStreamReader r(xml);
        QString blad;
        bool bylaKoperta = false;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView nazwa = r.name();
            if (nazwa == QLatin1String("Envelope")) {
                bylaKoperta = true;
            } else if (nazwa == szukany) {
                QString wynik = r.readElementText(QXmlStreamReader::IncludeChildElements);
                if (r.hasError())
                    break;
                // A result inside a non-2xx reply is not returned; the loop stops, and the status
                // error below is raised.
                if (status < 200 || status >= 300)
                    break;
                return wynik;
            } else if (nazwa == QLatin1String("Fault")) {
                blad = QStringLiteral("błąd usługi");
            } else if (nazwa == QLatin1String("Text") && !blad.isEmpty()) {
                blad = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
        // Errors are reported in this order: the fault's text, a non-2xx status, no envelope or
        // broken XML, and last an envelope without the result element.
        if (!blad.isEmpty())
            throw BladRejestruGUS(QStringLiteral("Usługa GUS zgłosiła błąd: %1").arg(blad));
        if (status < 200 || status >= 300)
            throw BladRejestruGUS(QStringLiteral("Usługa GUS odpowiedziała kodem %1.").arg(status));
        if (!bylaKoperta || r.hasError())
            throw BladRejestruGUS(QStringLiteral("Niepoprawna odpowiedź usługi GUS."));
        throw BladRejestruGUS(QStringLiteral("Odpowiedź usługi GUS nie zawiera wyniku operacji %1.").arg(operacja));
    }

    QString m_adres;
    TransferSieciowy m_transfer;
};

// The first entity of the search result (<root><dane>...</dane>...</root>) as tagged text.
QString Podmiot(const QString &dane)
{
    QXmlStreamReader r(dane);
    QString wynik;
    bool wDanych = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // Everything before the first <dane> is skipped, including the <root> wrapper.
            if (!wDanych) {
                if (r.name() == QLatin1String("dane"))
                    wDanych = true;
                continue;
            }
            const QString pole = r.name().toString();
            // readElementText leaves the reader on the child's end tag, so the next end tag the
            // loop meets is that of <dane> itself.
            const QString wartosc = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (r.hasError())
                break;
            // Each field's text goes through DoWin1250 and is escaped again, so "A & B" appears as
            // "A &amp; B"; WartoscPolaPodmiotu undoes the escaping.
            wynik += QLatin1Char('<') + pole + QLatin1Char('>') + Escape(DoWin1250(wartosc)) + QStringLiteral("</")
                + pole + QLatin1Char('>');
        } else if (t == QXmlStreamReader::EndElement && wDanych) {
            // the end of the first entity
            return QStringLiteral("<dane>") + wynik + QStringLiteral("</dane>");
        }
    }
    if (r.hasError())
        throw BladRejestruGUS(QStringLiteral("Niepoprawne dane w odpowiedzi usługi GUS."));
    throw BladRejestruGUS(QStringLiteral("Odpowiedź usługi GUS nie zawiera danych podmiotu."));
}

} // namespace

// Read from the environment once, at static initialisation. QX_GUS_ADRES overrides the service
// address, and an unset QX_GUS_KLUCZ leaves the key empty.
QString AdresUslugiGUS = ZmiennaSrodowiska("QX_GUS_ADRES", AdresProdukcyjny);
QString KluczUslugiGUS = ZmiennaSrodowiska("QX_GUS_KLUCZ", QString());
// Both in milliseconds: the limit for connecting and the limit for a whole request.
long LimitCzasuPolaczeniaGUSMs = 10000;
long LimitCzasuGUSMs = 30000;

// Keeps the message as a QString beside the UTF-8 text that what() returns.
BladRejestruGUS::BladRejestruGUS(const QString &komunikat)
    : std::runtime_error(komunikat.toStdString()), m_komunikat(komunikat)
{
}

// A subclass of BladRejestruGUS, so handlers of that type also catch an abort.
PrzerwanePobieranieGUS::PrzerwanePobieranieGUS()
    : BladRejestruGUS(QStringLiteral("Pobieranie danych z rejestru GUS zostało przerwane. Dane kontrahenta nie zostały "
                                     "zmienione."))
{
}

QString TekstBrakuKonfiguracjiGUS()
{
    return QStringLiteral("Pobieranie danych z rejestru GUS nie jest skonfigurowane: brak klucza usługi rejestru. "
                          "Klucz należy podać w zmiennej środowiskowej QX_GUS_KLUCZ. Dane kontrahenta nie zostały "
                          "zmienione.");
}

QString WypiszPodmioty(const QString &klucz, const QString &nip)
{
    // A blank key fails before any connection or wait window.
    if (klucz.trimmed().isEmpty())
        throw BladRejestruGUS(TekstBrakuKonfiguracjiGUS());
    const CzekanieZOknem czekanie(QStringLiteral("Proszę czekać\nPobieranie danych z rejestru GUS"));
    Sesja sesja(AdresUslugiGUS);
    const QString sid = sesja.Wywolaj(QStringLiteral("Zaloguj"),
                                      QStringLiteral("<ns:pKluczUzytkownika>%1</ns:pKluczUzytkownika>")
                                          .arg(Escape(klucz)))
                            .trimmed();
    // An empty session id means the key was refused; no logout is tried because there is no
    // session to close.
    if (sid.isEmpty())
        throw BladRejestruGUS(QStringLiteral("Usługa GUS nie przyjęła klucza."));

    // the session is closed whatever the search gave; a session left open expires on its own
    const auto wyloguj = [&] {
        // Failures of the logout are swallowed, so they never replace the search's own result or
        // error.
        try {
            sesja.Wywolaj(QStringLiteral("Wyloguj"),
                          QStringLiteral("<ns:pIdentyfikatorSesji>%1</ns:pIdentyfikatorSesji>").arg(Escape(sid)),
                          sid.toUtf8());
        } catch (const BladRejestruGUS &) {
        }
    };
    QString dane;
    try {
        dane = sesja.Wywolaj(QStringLiteral("DaneSzukajPodmioty"),
                             QStringLiteral("<ns:pParametryWyszukiwania><dat:Nip>%1</dat:Nip></ns:pParametryWyszukiwania>")
                                 .arg(Escape(nip)),
                             sid.toUtf8());
    } catch (const BladRejestruGUS &) {
        // On any error of the search, an abort included, the session is closed and the same
        // exception is rethrown.
        wyloguj();
        throw;
    }
    wyloguj();
    // An empty search result is reported here rather than parsed.
    if (dane.trimmed().isEmpty())
        throw BladRejestruGUS(QStringLiteral("Usługa GUS nie zwróciła danych (sesja wygasła lub usługa jest niedostępna)."));
    return Podmiot(dane);
}

QString WartoscPolaPodmiotu(const QString &tekst, const QString &znacznik)
{
    const QString surowa = WartoscZnacznika(tekst, znacznik);
    // Without '&' the raw text holds no entity and is returned as it is.
    if (!surowa.contains(QLatin1Char('&')))
        return surowa;
    // Wrapping the raw text in an element lets the XML reader resolve its entities, so "A &amp; B"
    // gives "A & B". Text that does not parse is returned raw.
    QXmlStreamReader r(QStringLiteral("<w>") + surowa + QStringLiteral("</w>"));
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            const QString wartosc = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!r.hasError())
                return wartosc;
            break;
        }
    }
    return surowa;
}
