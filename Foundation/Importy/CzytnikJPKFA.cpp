#include "Importy/CzytnikJPKFA.h"

#include <QFile>
#include <QXmlStreamReader>

#include <limits>

namespace {

// The JPK_FA schemas nest at most four levels from the root (JPK/Podmiot1/AdresPodmiotu/
// KodKraju, JPK/Zamowienie/ZamowienieWiersz/P_2AZ); a file nesting deeper than twice that is
// not a JPK_FA file.
constexpr int NajwiekszaGlebokosc = 8;
// The children handed from the reading thread at a time.
constexpr size_t RozmiarPorcji = 64;
// The file goes to the XML reader in pieces of this size; a single piece of the document
// (a text, a tag, a comment) longer than NajdluzszyFragment is refused: the reader would
// otherwise hold all of it in memory, however many gigabytes it runs on.
constexpr qint64 KawalekPliku = 64 * 1024;
constexpr qint64 NajdluzszyFragment = 16 * 1024 * 1024;

// A text holding something besides blanks.
bool MaTresc(const QString &t)
{
    for (QChar z : t)
        if (!z.isSpace())
            return true;
    return false;
}

} // namespace

int PoleJPKWgNazwy(QStringView n)
{
    if (n.size() >= 6 && n.size() <= 7 && (n.startsWith(u"P_13_") || n.startsWith(u"P_14_"))) {
        // "P_13_" or "P_14_" + 1..7, and "P_14_" + 1..7 + "W"
        const int k = n[5].unicode() - u'1';
        if (k < 0 || k > 6)
            return -1;
        if (n.size() == 6)
            return (n[3] == u'3' ? PoleP_13_1 : PoleP_14_1) + k;
        return n[3] == u'4' && n[6] == u'W' ? PoleP_14_1W + k : -1;
    }
    static const std::pair<QStringView, int> Inne[] = {
        {u"KodWaluty", PoleKodWaluty}, {u"P_1", PoleP_1},       {u"P_2A", PoleP_2A},     {u"P_3A", PoleP_3A},
        {u"P_5B", PoleP_5B},           {u"P_6", PoleP_6},       {u"DataOd", PoleDataOd}, {u"DataDo", PoleDataDo}};
    for (const auto &p : Inne)
        if (n == p.first)
            return p.second;
    return -1;
}

bool ElementJPK::Jest(QStringView nazwaPola) const
{
    const int p = PoleJPKWgNazwy(nazwaPola);
    return p >= 0 && Jest(p);
}

QString ElementJPK::Pole(QStringView nazwaPola) const
{
    const int p = PoleJPKWgNazwy(nazwaPola);
    return p >= 0 ? pola[p] : QString();
}

// ---- CzytnikJPKFA ----------------------------------------------------------------------------

CzytnikJPKFA::CzytnikJPKFA(QIODevice *urzadzenie)
    : m_r(std::make_unique<QXmlStreamReader>()), m_urzadzenie(urzadzenie)
{
}

CzytnikJPKFA::~CzytnikJPKFA() = default;

bool CzytnikJPKFA::Nastepny(ElementJPK &e)
{
    if (m_jestBlad || m_koniec)
        return false;
    QXmlStreamReader &r = *m_r;
    bool wElemencie = false, czytany = false;
    int pole = -1;               // inside this one of the child's fields
    QString tekst;
    bool zaGleboko = false, zaDlugi = false;
    while (!zaGleboko) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::Invalid && r.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && m_urzadzenie && !m_urzadzenie->atEnd()) {
            // the reader needs more of the file
            if (m_bezZnacznika > NajdluzszyFragment) {
                zaDlugi = true;
                break;
            }
            const QByteArray kawalek = m_urzadzenie->read(KawalekPliku);
            if (kawalek.isEmpty()) {
                m_jestBlad = true;
                m_blad.opis = QStringLiteral("nie można odczytać pliku.");
                m_blad.szczegoly = m_urzadzenie->errorString();
                return false;
            }
            m_bezZnacznika += kawalek.size();
            r.addData(kawalek);
            continue;
        }
        if (t == QXmlStreamReader::EndDocument)
            m_koniec = true;
        if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
            break;
        m_bezZnacznika = 0;
        switch (t) {
        case QXmlStreamReader::StartElement:
            if (++m_glebokosc > NajwiekszaGlebokosc) {
                zaGleboko = true;
                break;
            }
            if (m_glebokosc == 2) {
                // only the header and the invoices are read; other parts are passed over and
                // keep only their place
                static const QString Faktura = QStringLiteral("Faktura"), Naglowek = QStringLiteral("Naglowek");
                e = ElementJPK();
                wElemencie = true;
                czytany = true;
                if (r.name() == Faktura)
                    e.nazwa = Faktura;
                else if (r.name() == Naglowek)
                    e.nazwa = Naglowek;
                else
                    czytany = false;
            } else if (m_glebokosc == 3 && czytany) {
                pole = PoleJPKWgNazwy(r.name());
                tekst = QString();
            }
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (pole >= 0) {
                if (tekst.isNull())
                    tekst = r.text().toString();
                else
                    tekst += r.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_glebokosc == 3 && pole >= 0) {
                if (!e.Jest(pole) && MaTresc(tekst)) {
                    e.pola[pole] = std::move(tekst);
                    e.obecne |= quint64(1) << pole;
                }
                tekst = QString();
                pole = -1;
            }
            if (--m_glebokosc == 1 && wElemencie)
                return true;
            break;
        default:
            break;
        }
    }
    const QString miejsce = QStringLiteral(" (wiersz %1, kolumna %2).").arg(r.lineNumber()).arg(r.columnNumber());
    if (zaGleboko) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("elementy zagnieżdżone głębiej, niż pozwala struktura JPK FA") + miejsce;
    } else if (zaDlugi) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("pole, znacznik lub tekst dłuższy niż %1 MB, czego struktura JPK FA nie "
                                     "przewiduje")
                          .arg(NajdluzszyFragment / (1024 * 1024))
                      + miejsce;
    } else if (r.hasError()) {
        m_jestBlad = true;
        m_blad.opis = (r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                           ? QStringLiteral("plik jest pusty lub urywa się przed końcem dokumentu XML")
                           : QStringLiteral("plik nie jest poprawnym dokumentem XML"))
                      + miejsce;
        m_blad.szczegoly = r.errorString();
    }
    return false;
}

// ---- CzytnikJPKFAWTle ------------------------------------------------------------------------

CzytnikJPKFAWTle::CzytnikJPKFAWTle(const QString &plik)
{
    m_watek = std::thread(&CzytnikJPKFAWTle::Czytaj, this, plik);
}

CzytnikJPKFAWTle::~CzytnikJPKFAWTle()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_przerwij = true;
    }
    m_zmiana.notify_all();
    m_watek.join();
}

void CzytnikJPKFAWTle::Czytaj(QString plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) {
        std::lock_guard<std::mutex> l(m_mutex);
        m_jestBladWatku = true;
        m_bladWatku.opis = QStringLiteral("nie można otworzyć pliku.");
        m_bladWatku.szczegoly = f.errorString();
        m_koniec = true;
        m_zmiana.notify_all();
        return;
    }
    // the progress in bytes, or in larger units for a file beyond an int
    qint64 jednostka = 1;
    while (f.size() / jednostka > std::numeric_limits<int>::max())
        jednostka *= 1024;
    const int calosc = int(f.size() / jednostka);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_caloscWatku = calosc;
    }
    CzytnikJPKFA czytnik(&f);
    Porcja p;
    ElementJPK e;
    bool dalej = true;
    while (dalej) {
        dalej = czytnik.Nastepny(e);
        if (dalej)
            p.elementy.push_back(std::move(e));
        if (p.elementy.size() < RozmiarPorcji && dalej)
            continue;
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_przerwij)
            break;
        p.postep = dalej ? int(f.pos() / jednostka) : calosc;
        if (!p.elementy.empty())
            m_porcje.push_back(std::move(p));
        p = Porcja();
        if (!dalej) {
            m_jestBladWatku = czytnik.JestBlad();
            m_bladWatku = czytnik.Blad();
        }
        m_zmiana.notify_all();
    }
    std::lock_guard<std::mutex> l(m_mutex);
    m_koniec = true;
    m_zmiana.notify_all();
}

bool CzytnikJPKFAWTle::Nastepny(ElementJPK &e)
{
    while (m_pozycja >= m_biezaca.elementy.size()) {
        std::unique_lock<std::mutex> l(m_mutex);
        m_zmiana.wait(l, [this] { return !m_porcje.empty() || m_koniec; });
        m_calosc = m_caloscWatku;
        if (m_porcje.empty()) {
            m_jestBlad = m_jestBladWatku;
            m_blad = m_bladWatku;
            return false;
        }
        m_biezaca = std::move(m_porcje.front());
        m_porcje.pop_front();
        m_pozycja = 0;
    }
    e = std::move(m_biezaca.elementy[m_pozycja++]);
    if (m_pozycja == m_biezaca.elementy.size())
        m_postep = m_biezaca.postep;
    return true;
}

bool CzytnikJPKFAWTle::CalyPlikPoprawny()
{
    std::unique_lock<std::mutex> l(m_mutex);
    m_zmiana.wait(l, [this] { return m_koniec; });
    if (m_jestBladWatku) {
        m_jestBlad = true;
        m_blad = m_bladWatku;
    }
    return !m_jestBladWatku;
}
