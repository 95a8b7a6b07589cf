#pragma once
// Reading of a JPK_FA file (XML): the children of its root element one at a time, each with the
// fields the import reads. The tokens are walked flat, the depth counted and never recursed
// into, so no file can exhaust the stack; a file nesting elements deeper than a JPK_FA file can
// is refused like a file that is not well-formed.
//
// The XML reader pulls the file through a device of its own that hands it the bytes as one
// unbroken stream (however the underlying device delivers them), so the verdict on a file and
// the texts read from it never depend on where the pieces of the file end: content after the
// root element, "]]>" in a text, a CR LF line end are seen wherever they fall. Memory stays
// bounded for any file: a single token of the document (a text, a tag, a comment, a CDATA
// section, a processing instruction) longer than 512 KB, and a field the import reads longer
// than NajdluzszePoleJPK characters (also when comments split it into pieces), are refused;
// each token is scanned once, so a refusal takes time proportional to what was read, and no
// token is long enough for the reader's pairwise check of one tag's attributes to take long.
// A document type declaration is refused as soon as it is read: the entities it declares
// would expand into texts the size of the file does not bound. A lack of memory ends the
// reading as a refusal too.
#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;
class QXmlStreamReader;
class ZrodloJPKFA;

// The fields of the header and of an invoice that the import reads, by their local names:
// "KodWaluty", "P_1", "P_2A", "P_3A", "P_5B", "P_6", "P_13_n" and "P_14_n" (n = 1..7),
// "P_14_nW" (n = 1..7), "DataOd", "DataDo".
enum PoleJPK {
    PoleKodWaluty, PoleP_1, PoleP_2A, PoleP_3A, PoleP_5B, PoleP_6,
    PoleP_13_1, PoleP_14_1 = PoleP_13_1 + 7, PoleP_14_1W = PoleP_14_1 + 7,
    PoleDataOd = PoleP_14_1W + 7, PoleDataDo,
    LiczbaPolJPK
};
// The field of the local name; -1 for a name the import does not read.
int PoleJPKWgNazwy(QStringView nazwa);
// The local name of a field.
QString NazwaPolaJPK(int pole);

// The longest text of a field the import reads, in characters. The schemas allow 256
// characters in the longest of them (the buyer's name); what goes far beyond is not a JPK_FA
// file.
constexpr int NajdluzszePoleJPK = 65536;

// One child of the file's root element: its local name ("Naglowek", "Faktura"; empty for the
// parts the import does not read) and the texts of the fields it reads (the first element of a
// name, with the text of any elements inside it; an element without text is absent).
struct ElementJPK
{
    QString nazwa;
    std::array<QString, LiczbaPolJPK> pola;
    quint64 obecne = 0;        // bit n: field n is present
    bool Jest(int pole) const { return obecne >> pole & 1; }
    const QString &Pole(int pole) const { return pola[pole]; } // empty when absent
    bool Jest(QStringView nazwaPola) const;
    QString Pole(QStringView nazwaPola) const;
};

// What went wrong with a file: in Polish with the line and column ("plik nie jest poprawnym
// dokumentem XML (wiersz 3, kolumna 7)."), and the reader's own text as a detail.
struct BladOdczytuJPK
{
    QString opis;
    QString szczegoly;
};

// The root's children of an open device, one at a time.
class CzytnikJPKFA
{
public:
    explicit CzytnikJPKFA(QIODevice *urzadzenie);
    ~CzytnikJPKFA();
    CzytnikJPKFA(const CzytnikJPKFA &) = delete;
    CzytnikJPKFA &operator=(const CzytnikJPKFA &) = delete;

    // The next child of the root; false at the end of the file and at an error (then Blad()).
    // A file that holds anything but blanks, comments and processing instructions after its
    // root element is refused.
    bool Nastepny(ElementJPK &element);
    bool JestBlad() const { return m_jestBlad; }
    const BladOdczytuJPK &Blad() const { return m_blad; }
    // The bytes of the device read so far.
    qint64 Przeczytane() const;

private:
    bool Czytaj(ElementJPK &element);

    std::unique_ptr<ZrodloJPKFA> m_zrodlo;
    std::unique_ptr<QXmlStreamReader> m_r;
    bool m_koniec = false;       // the end of the document was read
    int m_glebokosc = 0;
    bool m_jestBlad = false;
    BladOdczytuJPK m_blad;
};

// The same reading on a thread of its own, so that the file is read while its first invoices
// are already being written: the children come in the order of the file, in portions. The
// thread reads the whole file once at full speed, to know as soon as possible whether it can
// be read (CalyPlikPoprawny), keeping at most a few megabytes of children for Nastepny; when
// the children not yet taken would need more, it reads the rest of them again after that
// first reading, as they are taken. The destructor stops the reading and waits for the thread.
class CzytnikJPKFAWTle
{
public:
    explicit CzytnikJPKFAWTle(const QString &plik);
    ~CzytnikJPKFAWTle();
    CzytnikJPKFAWTle(const CzytnikJPKFAWTle &) = delete;
    CzytnikJPKFAWTle &operator=(const CzytnikJPKFAWTle &) = delete;

    // The next child (waits for the reading); false at the end of the file and at an error.
    bool Nastepny(ElementJPK &element);
    bool JestBlad() const { return m_jestBlad; }
    const BladOdczytuJPK &Blad() const { return m_blad; }
    // Waits until the whole file has been read once (the children not yet taken still come
    // from Nastepny). False when it cannot be read: JestBlad() and Blad() tell why already.
    bool CalyPlikPoprawny();
    // How far the reading of the children taken so far got in the file, and the file's size
    // (both in the same units, fitting an int).
    int Postep() const { return m_postep; }
    int Calosc() const { return m_calosc; }

private:
    struct Porcja
    {
        std::vector<ElementJPK> elementy;
        qint64 rozmiar = 0;   // the memory its children hold, roughly
        int postep = 0;
    };
    void Czytaj(QString plik);
    void CzytajPlik(const QString &plik);
    // Puts the portion into the queue: at once when there is room for it, else false (with
    // `czekaj`: waits for room, false only when the reading is no longer wanted).
    bool Oddaj(Porcja &p, bool czekaj);
    void Zakoncz(bool jestBlad, const BladOdczytuJPK &blad);

    std::mutex m_mutex;
    std::condition_variable m_zmiana;
    std::deque<Porcja> m_porcje;      // under m_mutex
    qint64 m_rozmiarKolejki = 0;      // under m_mutex: the memory the portions in m_porcje hold
    bool m_koniec = false;            // under m_mutex: the thread has handed over every child
    bool m_sprawdzony = false;        // under m_mutex: the whole file has been read once
    std::atomic<bool> m_przerwij{false}; // the reading is no longer wanted
    bool m_jestBladWatku = false;     // under m_mutex
    BladOdczytuJPK m_bladWatku;       // under m_mutex
    int m_caloscWatku = 0;            // under m_mutex
    // the consumer's side
    Porcja m_biezaca;
    size_t m_pozycja = 0;
    bool m_jestBlad = false;
    BladOdczytuJPK m_blad;
    int m_postep = 0, m_calosc = 0;
    std::thread m_watek;
};
