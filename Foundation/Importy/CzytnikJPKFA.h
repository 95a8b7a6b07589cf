#pragma once
// Reading of a JPK_FA file (XML): the children of its root element one at a time, each with the
// fields the import reads. The tokens are walked flat, the depth counted and never recursed
// into, so no file can exhaust the stack; a file nesting elements deeper than a JPK_FA file can
// is refused like a file that is not well-formed.
#include <QString>
#include <QStringView>

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;
class QXmlStreamReader;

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
    bool Nastepny(ElementJPK &element);
    bool JestBlad() const { return m_jestBlad; }
    const BladOdczytuJPK &Blad() const { return m_blad; }

private:
    std::unique_ptr<QXmlStreamReader> m_r;
    QIODevice *m_urzadzenie = nullptr;
    qint64 m_bezZnacznika = 0;   // bytes given to the reader since it last completed a piece
    bool m_koniec = false;       // the end of the document was read
    int m_glebokosc = 0;
    bool m_jestBlad = false;
    BladOdczytuJPK m_blad;
};

// The same reading on a thread of its own, so that the file is read while its first invoices
// are already being written: the children come in the order of the file, in portions. The
// destructor stops the reading and waits for the thread.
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
    // Waits until the whole file has been read (the children not yet taken stay for Nastepny).
    // False when it cannot be read: JestBlad() and Blad() tell why already.
    bool CalyPlikPoprawny();
    // How far the reading of the children taken so far got in the file, and the file's size
    // (both in the same units, fitting an int).
    int Postep() const { return m_postep; }
    int Calosc() const { return m_calosc; }

private:
    struct Porcja
    {
        std::vector<ElementJPK> elementy;
        int postep = 0;
    };
    void Czytaj(QString plik);

    std::mutex m_mutex;
    std::condition_variable m_zmiana;
    std::deque<Porcja> m_porcje;      // under m_mutex
    bool m_koniec = false;            // under m_mutex: the thread has finished
    bool m_przerwij = false;          // under m_mutex: the reading is no longer wanted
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
