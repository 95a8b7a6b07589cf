#pragma once
// The dictionary window: one list over one query of its own transaction, used both as a list
// (add, edit, delete) and as a chooser ("Wybierz" returns the row's id). A dictionary is a small
// subclass that gives its statements, its columns and its editor; everything else (refresh,
// enabling of the row actions, writes committed at once with rollback and "Niepoprawny zapis !"
// on a database error, return to the row, type-ahead) lives here once.
//
// Reads and writes are the dictionary's functions of Foundation (Baza/Slowniki.h,
// Kursy/SlownikKursow.h): every insert, update and delete runs in the window's transaction and
// is committed at once; a database error rolls the transaction back, the list is reopened and
// returns to the row, and the write's message is shown. Errors of opening the list pass to the
// caller.
#include "Baza/Baza.h"
#include "Baza/Slowniki.h"
#include "Slowniki/SzukaniePrzedrostka.h"
#include "Uslugi/Typy.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;

// ---- columns and rows --------------------------------------------------------------------

// How a column's value is read from the query and kept in the row:
// Tekst -> QString (trimmed on the right by the wrapper), Liczba -> int, Kwota -> qlonglong
// (Money, amount x 10000), Data -> QDate (invalid for NULL).
enum class TypPola { Tekst, Liczba, Kwota, Data };

struct KolumnaSlownika
{
    QString pole;                 // column name of the query (upper case), or the name of a calculated one
    QString tytul;                // header text (may be empty or " ")
    TypPola typ = TypPola::Tekst;
    bool ukryta = false;
    int znaki = 0;                // display width in characters (0: not set)
    int piksele = 0;              // width in pixels (0: not set; wins over znaki)
    Qt::Alignment wyrownanie = Qt::AlignLeft | Qt::AlignVCenter;
    int miejsc = 2;               // decimals of a Kwota column
    // A calculated column: its value computed from the query's current row while the rows are
    // read (the column then need not exist in the query).
    std::function<QVariant(const Zapytanie &)> wyliczenie;
};

// A column shown in the grid, and one kept in the rows but hidden.
KolumnaSlownika KolumnaWidoczna(const QString &pole, const QString &tytul, TypPola typ = TypPola::Tekst,
                                int znaki = 0);
KolumnaSlownika KolumnaUkryta(const QString &pole, TypPola typ = TypPola::Tekst);

// Values of one row, or of an editor, keyed by the upper-case column name: QString, int,
// qlonglong (Money) and QDate values.
using WartosciSlownika = QMap<QString, QVariant>;

// The rows of the list, read once per refresh.
class ModelSlownika : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModelSlownika(QObject *rodzic = nullptr);

    void UstawKolumny(const QList<KolumnaSlownika> &kolumny);
    const QList<KolumnaSlownika> &Kolumny() const { return m_kolumny; }
    // Reads every row of the open query (the query ends after its last row).
    void Wczytaj(Zapytanie &q);
    void Wyczysc();

    int LiczbaWierszy() const { return int(m_wiersze.size()); }
    int IndeksPola(const QString &pole) const; // -1 when absent
    QVariant Wartosc(int wiersz, const QString &pole) const;
    WartosciSlownika Wiersz(int wiersz) const;

    // The first row whose column equals the value (exact); -1 when none.
    int Znajdz(const QString &pole, const QVariant &wartosc) const;
    // The first row whose text begins with `poczatek`, looking from the row `od` on and past the
    // last row from the first; -1 when none (also for an empty text or an unknown field).
    int ZnajdzPoczatek(const QString &pole, const QString &poczatek, Qt::CaseSensitivity wielkosc, int od = 0) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &rodzic = {}) const override;
    int columnCount(const QModelIndex &rodzic = {}) const override;
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
    QVariant headerData(int sekcja, Qt::Orientation orientacja, int rola = Qt::DisplayRole) const override;

    static QString TekstWartosci(const QVariant &v, const KolumnaSlownika &k);

private:
    QList<KolumnaSlownika> m_kolumny;
    std::vector<QVariantList> m_wiersze;
};

// ---- the window --------------------------------------------------------------------------

class OknoSlownika : public QDialog
{
    Q_OBJECT
public:
    // Type-ahead of the grid.
    enum class Wyszukiwanie {
        Brak,            // none (Enter only)
        Przedrostek      // the timed prefix of the name, then of the code (SzukaniePrzedrostka)
    };

    explicit OknoSlownika(QWidget *rodzic = nullptr);
    ~OknoSlownika() override;

    // Builds the window from the subclass's description: call once from the subclass's
    // constructor (virtual calls are not yet possible in this one).
    void Zbuduj();
    // List mode hides "Wybierz" (and with it Enter and the double click choose nothing).
    void UstawTrybWyboru(bool wybor);
    bool TrybWyboru() const;
    // Opens the list: Odswiez, UstawDostepnoscAkcji, then PoOtwarciu. Errors pass to the caller.
    void Otworz();

    int Wynik() const { return m_wynik; }

    // Closes the query, sets its statement and parameters, opens it and reads every row; the
    // grid stands on the first row.
    void Odswiez();
    // Enables the row actions when the list has rows, disables them when it is empty.
    virtual void UstawDostepnoscAkcji();

    // Actions (also bound to the buttons, the pop-up menu and the keys).
    QAction *actDodaj = nullptr;    // "Dodaj", Insert
    QAction *actPopraw = nullptr;   // "Popraw", F5
    QAction *actPokaz = nullptr;    // "Pokaż" (used where the window offers it)
    QAction *actKasuj = nullptr;    // "Kasuj", Delete
    QAction *actWybierz = nullptr;  // "Wybierz", Enter, double click
    QAction *actWyjscie = nullptr;  // "Wyjście", Escape

    QTableView *Siatka() const { return m_siatka; }
    ModelSlownika *Model() const { return m_model; }
    Transakcja &TransakcjaOkna() { return *m_transakcja; }

    // The current row (-1 when the list is empty) and moving to a row (clamped to the list).
    int BiezacyWiersz() const;
    void UstawBiezacyWiersz(int wiersz);
    int IdBiezacego() const; // the id column of the current row, 0 when none
    QVariant WartoscBiezacego(const QString &pole) const;
    // Locates a row; false (and the position unchanged) when there is none.
    bool ZnajdzId(int id);
    bool Znajdz(const QString &pole, const QVariant &wartosc);
    bool ZnajdzPoczatek(const QString &pole, const QString &poczatek,
                        Qt::CaseSensitivity wielkosc = Qt::CaseSensitive);

    // The text of the type-ahead's run (empty after a pause).
    QString WyszukiwanyTekst() const { return m_szukanie.Tekst(); }
    // The caption of the window.
    void UstawTytul(const QString &tytul);

public slots:
    virtual void actDodajExecute();
    virtual void actPoprawExecute();
    virtual void actKasujExecute();
    virtual void actPokazExecute() {}
    virtual void actWybierzExecute();
    virtual void actWyjscieExecute();

protected:
    // ---- what a dictionary gives -------------------------------------------------------
    // Opens the list in the query (of the window's transaction).
    virtual void OtworzListe(Zapytanie &q) const = 0;
    virtual QList<KolumnaSlownika> Kolumny() const = 0;
    virtual QString PoleId() const = 0;
    // The writes, in the window's transaction: a new row, the changes of the row `id`, the
    // deletion of the row `id`.
    virtual WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) = 0;
    virtual WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) = 0;
    virtual WynikZapisu Usun(Transakcja &tr, int id) = 0;
    virtual QString PytanieKasowania() const = 0;
    // The editor: true when the user confirmed; `w` then holds the edited values.
    virtual bool Edytuj(WartosciSlownika &w, bool nowy) = 0;
    // Values of a new row (empty by default) and of the current row (every column, texts
    // trimmed).
    virtual WartosciSlownika WartosciNowe() const { return {}; }
    virtual WartosciSlownika WartosciBiezace() const;
    // The column by which a new row is located when its id is not known (partial key, the value
    // as typed); empty: the list is not moved after an add.
    virtual QString PoleNowegoWiersza() const { return {}; }
    // Called after each add, edit or delete that reached the database (also when it failed).
    virtual void PoZapisie() {}
    // Called by Otworz after the first refresh (locates, colours, widths).
    virtual void PoOtwarciu() {}
    // Called when the window closes, before the list query is closed.
    virtual void PrzyZamknieciu() {}
    // Type-ahead of the window, the name column it searches and the code column it searches
    // for a text no name begins with (none when empty).
    virtual Wyszukiwanie RodzajWyszukiwania() const { return Wyszukiwanie::Brak; }
    virtual QString PoleWyszukiwania() const { return {}; }
    virtual QString DrugiePoleWyszukiwania() const { return {}; }

    // ---- helpers for the dictionaries --------------------------------------------------
    // Runs one write of the dictionary in the window's transaction, the list closed first.
    WynikZapisu WykonajZapis(const std::function<WynikZapisu(Transakcja &)> &zapis);
    // Runs the handler when the action is triggered (its key, button or menu entry); when it
    // has ended the keys are on the list again (WrocDoListy), whatever window it opened and
    // however that window closed.
    void PolaczAkcje(QAction *akcja, const std::function<void()> &obsluga);
    // The keyboard focus back on the list: type-ahead, arrows and Enter work on it at once.
    void WrocDoListy();
    // Adds a button bound to the action (text, enabling and visibility follow the action).
    QPushButton *DodajPrzycisk(QAction *akcja);
    // Puts the actions into the grid's pop-up menu (nullptr: a separator).
    void UstawMenuSiatki(const QList<QAction *> &akcje);
    // The actions that need a row; UstawDostepnoscAkcji switches them (by default Popraw,
    // Pokaż, Kasuj, Wybierz).
    void DodajAkcjeWiersza(QAction *akcja);
    // The layout of the buttons under the grid and the window's main layout, for extras.
    QHBoxLayout *UkladPrzyciskow() const { return m_przyciski; }
    QVBoxLayout *UkladOkna() const { return m_uklad; }
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

public:
    void done(int wynik) override;

private:
    bool KlawiszSiatki(class QKeyEvent *klawisz);

    std::unique_ptr<Transakcja> m_transakcja;
    std::unique_ptr<Zapytanie> m_lista;
    ModelSlownika *m_model = nullptr;
    QTableView *m_siatka = nullptr;
    QMenu *m_menu = nullptr;
    QVBoxLayout *m_uklad = nullptr;
    QHBoxLayout *m_przyciski = nullptr;
    QList<QAction *> m_akcjeWiersza;
    QString m_tytul;
    SzukaniePrzedrostka m_szukanie;
    int m_wynik = 0;
    bool m_zamkniete = false;
};

// The show routine of the pattern: chooser mode on or off, then Otworz, modal run; the chosen
// id when the window closed with OK, else 0. The window is deleted on return.
int PokazSlownik(OknoSlownika *okno, bool trybWyboru);
