#include "Importy/CzytnikJPKFA.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <cstring>
#include <limits>
#include <new>

namespace {

// The JPK_FA schemas nest at most four levels from the root (JPK/Podmiot1/AdresPodmiotu/
// KodKraju, JPK/Zamowienie/ZamowienieWiersz/P_2AZ); a file nesting deeper than twice that is
// not a JPK_FA file.
constexpr int NajwiekszaGlebokosc = 8;
// A single token of the document (a text, a tag, a comment) longer than this is refused: the
// XML reader would otherwise hold all of it in memory, however many gigabytes it runs on, and
// it checks the attributes of one tag against each other pairwise, so a tag of many attributes
// takes time growing with the square of its length. The longest token of a JPK_FA file is a
// field of NajdluzszePoleJPK characters (at most 256 KB in UTF-8).
constexpr qint64 NajdluzszyFragment = 512 * 1024;
// The children handed from the reading thread at a time, and the memory they may hold: a
// portion is handed over at whichever comes first.
constexpr size_t RozmiarPorcji = 64;
constexpr qint64 PamiecPorcji = 256 * 1024;
// The memory the children waiting in the queue may hold.
constexpr qint64 PamiecKolejki = 4 * 1024 * 1024;

// A text holding something besides blanks.
bool MaTresc(const QString &t)
{
    for (QChar z : t)
        if (!z.isSpace())
            return true;
    return false;
}

// The memory a child holds, roughly.
qint64 RozmiarElementu(const ElementJPK &e)
{
    qint64 n = qint64(sizeof(ElementJPK));
    for (const QString &t : e.pola)
        n += t.capacity() * qint64(sizeof(QChar));
    return n;
}

} // namespace

// The device the XML reader reads the file through. It fills every request from the
// underlying device as far as the file goes (the XML reader takes a short read for the end of
// the document), and it ends the stream, marking why, when the underlying device fails or
// when more than NajdluzszyFragment bytes are asked for since the reader last completed a token.
class ZrodloJPKFA : public QIODevice
{
public:
    explicit ZrodloJPKFA(QIODevice *zrodlo) : m_zrodlo(zrodlo) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_koniec; }
    qint64 bytesAvailable() const override
    {
        return m_koniec || !m_zrodlo ? 0 : qMax<qint64>(m_zrodlo->bytesAvailable(), 1);
    }

    // The reader has completed a token: the count of its bytes starts again.
    void ZnacznikZakonczony() { m_odZnacznika = 0; }
    bool ZaDlugi() const { return m_zaDlugi; }
    bool BladOdczytu() const { return m_bladOdczytu; }
    const QString &OpisBledu() const { return m_opisBledu; }
    qint64 Przeczytane() const { return m_przeczytane; }

protected:
    qint64 readData(char *dane, qint64 ile) override
    {
        if (m_koniec || !m_zrodlo)
            return 0;
        if (m_odZnacznika > NajdluzszyFragment) {
            m_zaDlugi = true;
            m_koniec = true;
            return 0;
        }
        qint64 n = 0;
        while (n < ile) {
            const qint64 k = m_zrodlo->read(dane + n, ile - n);
            if (k < 0) {
                m_bladOdczytu = true;
                m_opisBledu = m_zrodlo->errorString();
                m_koniec = true;
                break;
            }
            if (k == 0) {
                // a device that delivers its data as it comes: wait for more unless it ended
                if (m_zrodlo->atEnd() || !m_zrodlo->isSequential() || !m_zrodlo->waitForReadyRead(-1)) {
                    m_koniec = true;
                    break;
                }
                continue;
            }
            n += k;
        }
        m_odZnacznika += n;
        m_przeczytane += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_zrodlo;
    qint64 m_odZnacznika = 0;
    qint64 m_przeczytane = 0;
    bool m_koniec = false;
    bool m_zaDlugi = false;
    bool m_bladOdczytu = false;
    QString m_opisBledu;
};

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

QString NazwaPolaJPK(int pole)
{
    if (pole >= PoleP_14_1W && pole < PoleP_14_1W + 7)
        return QStringLiteral("P_14_%1W").arg(pole - PoleP_14_1W + 1);
    if (pole >= PoleP_14_1 && pole < PoleP_14_1 + 7)
        return QStringLiteral("P_14_%1").arg(pole - PoleP_14_1 + 1);
    if (pole >= PoleP_13_1 && pole < PoleP_13_1 + 7)
        return QStringLiteral("P_13_%1").arg(pole - PoleP_13_1 + 1);
    switch (pole) {
    case PoleKodWaluty: return QStringLiteral("KodWaluty");
    case PoleP_1: return QStringLiteral("P_1");
    case PoleP_2A: return QStringLiteral("P_2A");
    case PoleP_3A: return QStringLiteral("P_3A");
    case PoleP_5B: return QStringLiteral("P_5B");
    case PoleP_6: return QStringLiteral("P_6");
    case PoleDataOd: return QStringLiteral("DataOd");
    case PoleDataDo: return QStringLiteral("DataDo");
    default: return QString();
    }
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
    : m_zrodlo(std::make_unique<ZrodloJPKFA>(urzadzenie)), m_r(std::make_unique<QXmlStreamReader>(m_zrodlo.get()))
{
}

CzytnikJPKFA::~CzytnikJPKFA() = default;

qint64 CzytnikJPKFA::Przeczytane() const { return m_zrodlo->Przeczytane(); }

bool CzytnikJPKFA::Nastepny(ElementJPK &e)
{
    if (m_jestBlad || m_koniec)
        return false;
    try {
        return Czytaj(e);
    } catch (const std::bad_alloc &) {
        // the reader's state is not to be trusted any more: the file is refused
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("za mało pamięci, by odczytać plik.");
        m_blad.szczegoly.clear();
        return false;
    }
}

bool CzytnikJPKFA::Czytaj(ElementJPK &e)
{
    QXmlStreamReader &r = *m_r;
    ZrodloJPKFA &z = *m_zrodlo;
    bool wElemencie = false, czytany = false;
    int pole = -1;               // inside this one of the child's fields
    QString tekst;
    bool zaGleboko = false, zaDlugiePole = false, jestDTD = false;
    for (;;) {
        const QXmlStreamReader::TokenType t = r.readNext();
        // a stream the device cut short ends the reading whatever the reader made of it
        if (z.ZaDlugi() || z.BladOdczytu() || t == QXmlStreamReader::Invalid)
            break;
        z.ZnacznikZakonczony();
        if (t == QXmlStreamReader::EndDocument) {
            m_koniec = true;
            break;
        }
        switch (t) {
        case QXmlStreamReader::DTD:
            // a JPK_FA file declares no entities of its own, and the texts the XML reader would
            // make of them are not bounded by the size of the file
            jestDTD = true;
            break;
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
                // the pieces of a text that comments or other elements split are joined, up to
                // the limit of a field
                if (tekst.size() + r.text().size() > NajdluzszePoleJPK) {
                    zaDlugiePole = true;
                    break;
                }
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
        if (zaGleboko || zaDlugiePole || jestDTD)
            break;
    }
    const QString miejsce = QStringLiteral(" (wiersz %1, kolumna %2).").arg(r.lineNumber()).arg(r.columnNumber());
    if (z.BladOdczytu()) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("nie można odczytać pliku.");
        m_blad.szczegoly = z.OpisBledu();
    } else if (z.ZaDlugi()) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("pole, znacznik lub tekst dłuższy niż %1 KB, czego struktura JPK FA nie "
                                     "przewiduje")
                          .arg(NajdluzszyFragment / 1024)
                      + miejsce;
    } else if (jestDTD) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("plik zawiera deklarację DTD, czego struktura JPK FA nie przewiduje") + miejsce;
    } else if (zaGleboko) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("elementy zagnieżdżone głębiej, niż pozwala struktura JPK FA") + miejsce;
    } else if (zaDlugiePole) {
        m_jestBlad = true;
        m_blad.opis = QStringLiteral("pole %1 dłuższe niż %2 znaków, czego struktura JPK FA nie przewiduje")
                          .arg(NazwaPolaJPK(pole), QLocale().toString(NajdluzszePoleJPK))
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

bool CzytnikJPKFAWTle::Oddaj(Porcja &p, bool czekaj)
{
    std::unique_lock<std::mutex> l(m_mutex);
    // a portion always fits into an empty queue, so that every child gets through
    const auto miesci = [this, &p] { return m_porcje.empty() || m_rozmiarKolejki + p.rozmiar <= PamiecKolejki; };
    if (czekaj)
        m_zmiana.wait(l, [&] { return m_przerwij || miesci(); });
    if (m_przerwij || !miesci())
        return false;
    m_rozmiarKolejki += p.rozmiar;
    m_porcje.push_back(std::move(p));
    p = Porcja();
    m_zmiana.notify_all();
    return true;
}

void CzytnikJPKFAWTle::Zakoncz(bool jestBlad, const BladOdczytuJPK &blad)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (jestBlad && !m_jestBladWatku) {
        m_jestBladWatku = true;
        m_bladWatku = blad;
    }
    m_sprawdzony = true;
    m_koniec = true;
    m_zmiana.notify_all();
}

void CzytnikJPKFAWTle::Czytaj(QString plik)
{
    // nothing thrown may leave the thread: the file is refused instead
    try {
        CzytajPlik(plik);
    } catch (const std::bad_alloc &) {
        Zakoncz(true, {QStringLiteral("za mało pamięci, by odczytać plik."), QString()});
    } catch (...) {
        Zakoncz(true, {QStringLiteral("nie można odczytać pliku."), QString()});
    }
}

void CzytnikJPKFAWTle::CzytajPlik(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) {
        Zakoncz(true, {QStringLiteral("nie można otworzyć pliku."), f.errorString()});
        return;
    }
    // the progress in bytes, or in larger units for a file beyond an int
    const qint64 rozmiarPliku = f.size();
    qint64 jednostka = 1;
    while (rozmiarPliku / jednostka > std::numeric_limits<int>::max())
        jednostka *= 1024;
    const int calosc = int(rozmiarPliku / jednostka);
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_caloscWatku = calosc;
    }
    const auto dodaj = [](Porcja &p, ElementJPK &e) {
        p.rozmiar += RozmiarElementu(e);
        p.elementy.push_back(std::move(e));
        return p.elementy.size() >= RozmiarPorcji || p.rozmiar >= PamiecPorcji;
    };

    // The first reading: the whole file at full speed. Its children go to the queue while
    // there is room; from the first portion that finds none, they are only counted.
    qint64 oddane = 0;          // the children in the queue or taken
    qint64 wszystkie = 0;       // the children of the file
    bool pelna = false;
    qint64 przeczytane = 0;
    {
        CzytnikJPKFA czytnik(&f);
        Porcja p;
        ElementJPK e;
        while (czytnik.Nastepny(e)) {
            if (m_przerwij)
                return;
            ++wszystkie;
            if (pelna)
                continue;
            if (dodaj(p, e)) {
                p.postep = int(f.pos() / jednostka);
                const qint64 n = qint64(p.elementy.size());
                if (Oddaj(p, false)) {
                    oddane += n;
                } else {
                    pelna = true;
                    p = Porcja();
                }
            }
        }
        if (czytnik.JestBlad()) {
            // nothing of a file that cannot be read is written: the children not yet handed
            // over are not wanted
            Zakoncz(true, czytnik.Blad());
            return;
        }
        przeczytane = czytnik.Przeczytane();
        {
            // the verdict first: the consumer may be waiting for it rather than for children
            std::lock_guard<std::mutex> l(m_mutex);
            m_sprawdzony = true;
            m_zmiana.notify_all();
        }
        if (!pelna) {
            if (!p.elementy.empty()) {
                p.postep = calosc;
                if (!Oddaj(p, true))
                    return;
            }
            Zakoncz(false, {});
            return;
        }
    }

    // The second reading gives the children the queue had no room for, as they are taken.
    const BladOdczytuJPK zmieniony{QStringLiteral("plik zmienił się w czasie importu."), QString()};
    if (!f.seek(0)) {
        Zakoncz(true, {QStringLiteral("nie można odczytać pliku."), f.errorString()});
        return;
    }
    CzytnikJPKFA czytnik(&f);
    Porcja p;
    ElementJPK e;
    qint64 i = 0;
    while (czytnik.Nastepny(e)) {
        if (m_przerwij)
            return;
        if (i++ < oddane)
            continue;
        if (dodaj(p, e)) {
            p.postep = int(f.pos() / jednostka);
            if (!Oddaj(p, true))
                return;
        }
    }
    if (!p.elementy.empty()) {
        p.postep = calosc;
        if (!Oddaj(p, true))
            return;
    }
    if (czytnik.JestBlad())
        Zakoncz(true, czytnik.Blad());
    else if (i != wszystkie || czytnik.Przeczytane() != przeczytane)
        Zakoncz(true, zmieniony);
    else
        Zakoncz(false, {});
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
        m_rozmiarKolejki -= m_biezaca.rozmiar;
        m_pozycja = 0;
        m_zmiana.notify_all();
    }
    e = std::move(m_biezaca.elementy[m_pozycja++]);
    if (m_pozycja == m_biezaca.elementy.size())
        m_postep = m_biezaca.postep;
    return true;
}

bool CzytnikJPKFAWTle::CalyPlikPoprawny()
{
    std::unique_lock<std::mutex> l(m_mutex);
    m_zmiana.wait(l, [this] { return m_sprawdzony; });
    if (m_jestBladWatku) {
        m_jestBlad = true;
        m_blad = m_bladWatku;
    }
    return !m_jestBladWatku;
}
