/*
 * Provides the generic dictionary window: a read-only table of rows loaded from one query, with
 * add, change, delete and choose actions that subclasses specialise. Subclasses supply the
 * columns, the statement, the editor and the save routines, and the window calls them in a fixed
 * order. Otworz builds the columns once, loads the rows, sets the action states and calls
 * PoOtwarciu. Each save runs in the window's own transaction, then the list is reloaded and the
 * current row repositioned. ModelSlownika keeps every fetched row in memory in column order, so
 * lookups and type-ahead never touch the query, and PokazSlownik owns the window for one modal
 * run.
 */
#include "Slowniki/Slownik.h"

#include "Baza/DM.h"
#include "Dialogi/SzerokoscListy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"

#include <QAction>
#include <QHBoxLayout>
#include "Siatki/UkladSiatki.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// ---- columns -------------------------------------------------------------------------------

KolumnaSlownika KolumnaWidoczna(const QString &pole, const QString &tytul, TypPola typ, int znaki)
{
    // Zbuduj uses a positive znaki as the width in average characters, unless piksele is set on
    // the column afterwards.
    KolumnaSlownika k;
    k.pole = pole;
    k.tytul = tytul;
    k.typ = typ;
    k.znaki = znaki;
    return k;
}

// A hidden column still loads its field, so its value stays available to Wiersz, Znajdz and the
// save routines.
KolumnaSlownika KolumnaUkryta(const QString &pole, TypPola typ)
{
    KolumnaSlownika k;
    k.pole = pole;
    k.typ = typ;
    k.ukryta = true;
    return k;
}

// ---- model ---------------------------------------------------------------------------------

ModelSlownika::ModelSlownika(QObject *rodzic) : QAbstractTableModel(rodzic) {}

// Changing the columns drops all rows, because each stored row is indexed by column position.
void ModelSlownika::UstawKolumny(const QList<KolumnaSlownika> &kolumny)
{
    beginResetModel();
    m_kolumny = kolumny;
    m_wiersze.clear();
    endResetModel();
}

// Reads every remaining row of an open query into memory, inside a single model reset. Field
// positions are looked up once before the loop: computed columns get -1 and are never read by
// position, and any other negative position stores an invalid QVariant that shows as empty text.
void ModelSlownika::Wczytaj(Zapytanie &q)
{
    beginResetModel();
    m_wiersze.clear();
    std::vector<int> indeksy;
    indeksy.reserve(size_t(m_kolumny.size()));
    for (const KolumnaSlownika &k : std::as_const(m_kolumny))
        indeksy.push_back(k.wyliczenie ? -1 : q.IndeksKolumny(k.pole));
    // Advances with Nastepny until Eof, so the query is left at its end; Odswiez closes it
    // afterwards.
    while (!q.Eof()) {
        QVariantList wiersz;
        wiersz.reserve(m_kolumny.size());
        for (qsizetype i = 0; i < m_kolumny.size(); ++i) {
            const KolumnaSlownika &k = m_kolumny.at(i);
            if (k.wyliczenie) {
                wiersz.append(k.wyliczenie(q));
                continue;
            }
            const int c = indeksy[size_t(i)];
            if (c < 0) {
                wiersz.append(QVariant());
                continue;
            }
            // The stored type follows the column's declared type, not the database's: Kwota values
            // are kept as qlonglong, which TekstWartosci formats and Znajdz compares as numbers.
            switch (k.typ) {
            case TypPola::Tekst:
                wiersz.append(q.Tekst(c));
                break;
            case TypPola::Liczba:
                wiersz.append(q.Int(c));
                break;
            case TypPola::Kwota:
                wiersz.append(QVariant::fromValue<qlonglong>(q.Kwota(c)));
                break;
            case TypPola::Data:
                wiersz.append(q.Data(c));
                break;
            }
        }
        m_wiersze.push_back(std::move(wiersz));
        q.Nastepny();
    }
    endResetModel();
}

void ModelSlownika::Wyczysc()
{
    beginResetModel();
    m_wiersze.clear();
    endResetModel();
}

// Field names match regardless of letter case, so "nazwa1" finds a column declared as "NAZWA1";
// with duplicate fields the first one wins, and an unknown field gives -1.
int ModelSlownika::IndeksPola(const QString &pole) const
{
    for (qsizetype i = 0; i < m_kolumny.size(); ++i)
        if (m_kolumny.at(i).pole.compare(pole, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Returns an invalid QVariant for an unknown field or a row outside 0..count-1, for example
// BiezacyWiersz's -1 when no row is current.
QVariant ModelSlownika::Wartosc(int wiersz, const QString &pole) const
{
    const int k = IndeksPola(pole);
    if (k < 0 || wiersz < 0 || wiersz >= LiczbaWierszy())
        return {};
    return m_wiersze[size_t(wiersz)].at(k);
}

// Keys are upper-cased field names, which is why callers look up "NUMER" or pole.toUpper(); a row
// out of range gives an empty map.
WartosciSlownika ModelSlownika::Wiersz(int wiersz) const
{
    WartosciSlownika w;
    if (wiersz < 0 || wiersz >= LiczbaWierszy())
        return w;
    for (qsizetype i = 0; i < m_kolumny.size(); ++i)
        w.insert(m_kolumny.at(i).pole.toUpper(), m_wiersze[size_t(wiersz)].at(i));
    return w;
}

// Returns the first matching row. If either side is text, the two are compared as strings, so 5
// matches "5". Otherwise equal variants match, and so do equal 64-bit integer conversions, so an
// int id finds a qlonglong cell. Returns -1 for an unknown field or no match.
int ModelSlownika::Znajdz(const QString &pole, const QVariant &wartosc) const
{
    const int k = IndeksPola(pole);
    if (k < 0)
        return -1;
    for (int r = 0; r < LiczbaWierszy(); ++r) {
        const QVariant &v = m_wiersze[size_t(r)].at(k);
        if (v.typeId() == QMetaType::QString || wartosc.typeId() == QMetaType::QString) {
            if (v.toString() == wartosc.toString())
                return r;
        } else if (v == wartosc || (v.canConvert<qlonglong>() && wartosc.canConvert<qlonglong>()
                                    && v.toLongLong() == wartosc.toLongLong())) {
            return r;
        }
    }
    return -1;
}

// Searches circularly, starting at row od, which is first wrapped into 0..n-1: with 5 rows, od = 7
// starts at row 2 (trying rows 2,3,4,0,1) and od = -1 starts at row 4. An empty prefix or an empty
// model finds nothing.
int ModelSlownika::ZnajdzPoczatek(const QString &pole, const QString &poczatek, Qt::CaseSensitivity wielkosc,
                                  int od) const
{
    const int k = IndeksPola(pole);
    const int n = LiczbaWierszy();
    if (k < 0 || poczatek.isEmpty() || n == 0)
        return -1;
    od = ((od % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        const int r = (od + i) % n;
        if (m_wiersze[size_t(r)].at(k).toString().startsWith(poczatek, wielkosc))
            return r;
    }
    return -1;
}

int ModelSlownika::rowCount(const QModelIndex &rodzic) const
{
    return rodzic.isValid() ? 0 : LiczbaWierszy();
}

int ModelSlownika::columnCount(const QModelIndex &rodzic) const
{
    return rodzic.isValid() ? 0 : int(m_kolumny.size());
}

// Invalid values (missing fields or out-of-range cells) show as empty text. Dates show as
// dd.MM.yyyy, and an invalid date as empty text. Amounts go through KwotaNaTekst with the column's
// decimal places.
QString ModelSlownika::TekstWartosci(const QVariant &v, const KolumnaSlownika &k)
{
    if (!v.isValid())
        return {};
    switch (k.typ) {
    case TypPola::Kwota:
        return KwotaNaTekst(v.toLongLong(), k.miejsc);
    case TypPola::Data:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case TypPola::Liczba:
    case TypPola::Tekst:
        break;
    }
    return v.toString();
}

// Only display text and alignment are served; every other role gets an invalid QVariant, so no
// edit, tooltip or colour data come from the model.
QVariant ModelSlownika::data(const QModelIndex &indeks, int rola) const
{
    if (!indeks.isValid() || indeks.row() >= LiczbaWierszy() || indeks.column() >= m_kolumny.size())
        return {};
    const KolumnaSlownika &k = m_kolumny.at(indeks.column());
    if (rola == Qt::DisplayRole)
        return TekstWartosci(m_wiersze[size_t(indeks.row())].at(indeks.column()), k);
    if (rola == Qt::TextAlignmentRole)
        return QVariant::fromValue(k.wyrownanie);
    return {};
}

// Titles are given only for horizontal sections; hidden columns keep their titles as well.
QVariant ModelSlownika::headerData(int sekcja, Qt::Orientation orientacja, int rola) const
{
    if (orientacja != Qt::Horizontal || sekcja < 0 || sekcja >= m_kolumny.size())
        return {};
    if (rola == Qt::DisplayRole)
        return m_kolumny.at(sekcja).tytul;
    if (rola == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_kolumny.at(sekcja).wyrownanie);
    return {};
}

// ---- window --------------------------------------------------------------------------------

OknoSlownika::OknoSlownika(QWidget *rodzic) : QDialog(rodzic)
{
    // The window owns one transaction for its whole life; the list query and every save made
    // through WykonajZapis run in it.
    m_transakcja = std::make_unique<Transakcja>(DataModule1->IBDatabase1, OpcjeTransakcji{}, false);
    m_lista = std::make_unique<Zapytanie>(*m_transakcja);

    m_model = new ModelSlownika(this);
    m_siatka = new QTableView(this);
    m_siatka->setModel(m_model);
    // The grid stays read-only with single-row selection; records change only through Edytuj's
    // dialogs.
    m_siatka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_siatka->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_siatka->setSelectionMode(QAbstractItemView::SingleSelection);
    m_siatka->setTabKeyNavigation(false);
    m_siatka->setWordWrap(false);
    m_siatka->verticalHeader()->setDefaultSectionSize(m_siatka->fontMetrics().height() + 6);
    m_siatka->verticalHeader()->hide();
    m_siatka->horizontalHeader()->setHighlightSections(false);
    m_siatka->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter routes the grid's key presses to KlawiszSiatki before the view handles them.
    m_siatka->installEventFilter(this);

    // Each action is added to the window, so its shortcut works anywhere in it; Pokaż, Wybierz and
    // Wyjście have an empty sequence and get no shortcut.
    auto nowa = [this](const QString &tekst, const QKeySequence &skrot) {
        auto *a = new QAction(tekst, this);
        if (!skrot.isEmpty()) {
            a->setShortcut(skrot);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    actDodaj = nowa(QStringLiteral("Dodaj"), QKeySequence(Qt::Key_Insert));
    actPopraw = nowa(QStringLiteral("Popraw"), QKeySequence(Qt::Key_F5));
    actPokaz = nowa(QStringLiteral("Pokaż"), {});
    actKasuj = nowa(QStringLiteral("Kasuj"), QKeySequence(Qt::Key_Delete));
    actWybierz = nowa(QStringLiteral("Wybierz"), {});
    actWyjscie = nowa(QStringLiteral("Wyjście"), {});
    // Dodaj, Popraw, Pokaż and Kasuj go through PolaczAkcje, which puts focus back on the grid
    // afterwards; Wybierz and Wyjście close the window, so they are connected directly.
    PolaczAkcje(actDodaj, [this] { actDodajExecute(); });
    PolaczAkcje(actPopraw, [this] { actPoprawExecute(); });
    PolaczAkcje(actPokaz, [this] { actPokazExecute(); });
    PolaczAkcje(actKasuj, [this] { actKasujExecute(); });
    connect(actWybierz, &QAction::triggered, this, [this] { actWybierzExecute(); });
    connect(actWyjscie, &QAction::triggered, this, [this] { actWyjscieExecute(); });
    // These actions need a current row; UstawDostepnoscAkcji enables or disables all of them by
    // the row count.
    m_akcjeWiersza = {actPopraw, actPokaz, actKasuj, actWybierz};

    // A double click chooses only in chooser mode, where actWybierz is visible, and only while the
    // action is enabled.
    connect(m_siatka, &QTableView::doubleClicked, this, [this] {
        if (actWybierz->isVisible() && actWybierz->isEnabled())
            actWybierzExecute();
    });
    // No menu pops up until a subclass calls UstawMenuSiatki with at least one entry.
    connect(m_siatka, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (m_menu && !m_menu->isEmpty())
            m_menu->popup(m_siatka->viewport()->mapToGlobal(p));
    });

    // The grid takes all spare height, and the button row starts with a stretch, so the buttons
    // from DodajPrzycisk sit at the right.
    m_uklad = new QVBoxLayout(this);
    m_uklad->addWidget(m_siatka, 1);
    m_przyciski = new QHBoxLayout;
    m_przyciski->addStretch(1);
    m_uklad->addLayout(m_przyciski);
}

OknoSlownika::~OknoSlownika()
{
    // the query before its transaction
    m_lista.reset();
    m_transakcja.reset();
}

void OknoSlownika::Zbuduj()
{
    if (m_model->columnCount() > 0)
        return;
    const QList<KolumnaSlownika> kolumny = Kolumny();
    m_model->UstawKolumny(kolumny);
    const int znak = m_siatka->fontMetrics().averageCharWidth();
    // designed pixel widths grow with the font as in the main window's grids
    const double skala = SkalaSzerokosci(m_siatka);
    for (int i = 0; i < kolumny.size(); ++i) {
        const KolumnaSlownika &k = kolumny.at(i);
        m_siatka->setColumnHidden(i, k.ukryta);
        if (k.piksele > 0)
            m_siatka->setColumnWidth(i, int(k.piksele * skala + 0.5));
        else if (k.znaki > 0)
            m_siatka->setColumnWidth(i, k.znaki * znak + 8);
    }
}

// Chooser mode is stored only as the visibility of actWybierz; TrybWyboru, the double click and
// Enter all read it back from there.
void OknoSlownika::UstawTrybWyboru(bool wybor)
{
    actWybierz->setVisible(wybor);
}

bool OknoSlownika::TrybWyboru() const
{
    return actWybierz->isVisible();
}

// The opening order is: columns, a cleared type-ahead, the rows, the action states, then the
// subclass's PoOtwarciu, which may move the current row, and last the window fitted to its
// contents.
void OknoSlownika::Otworz()
{
    Zbuduj();
    m_szukanie.Wyczysc();
    Odswiez();
    UstawDostepnoscAkcji();
    PoOtwarciu();
    // over the widths kept from the last time as well: the list opens showing what it holds
    DopasujOknoListy(this, m_siatka);
}

// Closes the query before reopening it with the subclass's statement, loads all rows and closes it
// again, so no cursor stays open between refreshes; the first row becomes current.
void OknoSlownika::Odswiez()
{
    Zbuduj();
    m_lista->Zamknij();
    OtworzListe(*m_lista);
    m_model->Wczytaj(*m_lista);
    m_lista->Zamknij();
    UstawBiezacyWiersz(0);
    // a row written since may be wider than the columns (at the opening Otworz measures)
    if (isVisible())
        DopasujOknoListy(this, m_siatka);
}

// Enables or disables every row action at once, depending on whether any row is loaded; subclasses
// override it to add conditions of their own.
void OknoSlownika::UstawDostepnoscAkcji()
{
    const bool saWiersze = m_model->LiczbaWierszy() > 0;
    for (QAction *a : std::as_const(m_akcjeWiersza))
        a->setEnabled(saWiersze);
}

// Returns -1 when no cell is current, for example on an empty list.
int OknoSlownika::BiezacyWiersz() const
{
    const QModelIndex i = m_siatka->currentIndex();
    if (!i.isValid() || i.row() >= m_model->LiczbaWierszy())
        return -1;
    return i.row();
}

// Does nothing on an empty list. Otherwise the row is clamped, so 10 in a 4-row list gives row 3,
// which keeps the cursor valid after deleting the last row. The current cell goes to the first
// visible column, or to the last column when all before it are hidden.
void OknoSlownika::UstawBiezacyWiersz(int wiersz)
{
    const int n = m_model->LiczbaWierszy();
    if (n == 0)
        return;
    wiersz = qBound(0, wiersz, n - 1);
    int kolumna = 0;
    while (kolumna < m_model->columnCount() - 1 && m_siatka->isColumnHidden(kolumna))
        ++kolumna;
    const QModelIndex i = m_model->index(wiersz, kolumna);
    m_siatka->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_siatka->scrollTo(i);
}

// Returns 0 when no row is current, since an invalid QVariant converts to 0.
int OknoSlownika::IdBiezacego() const
{
    return WartoscBiezacego(PoleId()).toInt();
}

QVariant OknoSlownika::WartoscBiezacego(const QString &pole) const
{
    return m_model->Wartosc(BiezacyWiersz(), pole);
}

bool OknoSlownika::ZnajdzId(int id)
{
    return Znajdz(PoleId(), id);
}

// Leaves the current row as it is when nothing matches.
bool OknoSlownika::Znajdz(const QString &pole, const QVariant &wartosc)
{
    const int r = m_model->Znajdz(pole, wartosc);
    if (r < 0)
        return false;
    UstawBiezacyWiersz(r);
    return true;
}

bool OknoSlownika::ZnajdzPoczatek(const QString &pole, const QString &poczatek, Qt::CaseSensitivity wielkosc)
{
    const int r = m_model->ZnajdzPoczatek(pole, poczatek, wielkosc);
    if (r < 0)
        return false;
    UstawBiezacyWiersz(r);
    return true;
}

// String values come back trimmed, so the editor sees texts without surrounding spaces; values of
// other types are unchanged.
WartosciSlownika OknoSlownika::WartosciBiezace() const
{
    WartosciSlownika w = m_model->Wiersz(BiezacyWiersz());
    for (auto it = w.begin(); it != w.end(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().trimmed();
    return w;
}

// The list query is closed before the save runs in the window's transaction; every caller reloads
// the list with Odswiez afterwards.
WynikZapisu OknoSlownika::WykonajZapis(const std::function<WynikZapisu(Transakcja &)> &zapis)
{
    m_lista->Zamknij();
    return zapis(*m_transakcja);
}

// A cancelled edit stops before anything is saved. After a save the list is reloaded even on
// failure. The current row then goes to the new id, when the save returned a positive id that is
// listed. Otherwise, if the subclass names a field, it goes to the first row starting with the
// typed value. Any error message is shown only after this repositioning.
void OknoSlownika::actDodajExecute()
{
    WartosciSlownika w = WartosciNowe();
    if (!Edytuj(w, true))
        return;
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszNowy(tr, w); });
    Odswiez();
    // the new row itself; after a refusal the row the typed value leads to
    const QString pole = PoleNowegoWiersza();
    if (!pole.isEmpty() && !(z.id > 0 && ZnajdzId(z.id)))
        ZnajdzPoczatek(pole, w.value(pole.toUpper()).toString());
    PoZapisie();
    if (!z)
        KomunikatBlad(z.komunikat);
    UstawDostepnoscAkcji();
    WrocDoListy();
}

// The id is taken before the edit, so the row can be found again after the reload; if it is gone,
// the first row stays current.
void OknoSlownika::actPoprawExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    const int id = IdBiezacego();
    WartosciSlownika w = WartosciBiezace();
    if (!Edytuj(w, false))
        return;
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszZmiany(tr, id, w); });
    Odswiez();
    ZnajdzId(id);
    PoZapisie();
    if (!z)
        KomunikatBlad(z.komunikat);
    WrocDoListy();
}

// The row position, not the id, is kept across the reload: UstawBiezacyWiersz clamps it, so
// deleting the last row moves to the new last row, and a failed delete stays on the same row.
void OknoSlownika::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    if (KomunikatPytanieNie(PytanieKasowania()) != KomunikatIdTak)
        return;
    const int zakladka = BiezacyWiersz();
    const int id = IdBiezacego();
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return Usun(tr, id); });
    Odswiez();
    UstawBiezacyWiersz(zakladka);
    PoZapisie();
    if (!z)
        KomunikatBlad(z.komunikat);
    UstawDostepnoscAkcji();
    WrocDoListy();
}

// Once done has run the window is closing, so focus is no longer moved to the grid.
void OknoSlownika::WrocDoListy()
{
    if (!m_zamkniete)
        m_siatka->setFocus(Qt::OtherFocusReason);
}

void OknoSlownika::PolaczAkcje(QAction *akcja, const std::function<void()> &obsluga)
{
    connect(akcja, &QAction::triggered, this, [this, obsluga] {
        obsluga();
        // a button that started it would otherwise keep the keys (and pass an arrow key on)
        WrocDoListy();
    });
}

// Does nothing outside chooser mode, while the action is disabled, or with no current row.
// Otherwise the id is kept in m_wynik, which PokazSlownik reads after exec.
void OknoSlownika::actWybierzExecute()
{
    if (!actWybierz->isVisible() || !actWybierz->isEnabled() || BiezacyWiersz() < 0)
        return;
    m_wynik = IdBiezacego();
    accept();
}

void OknoSlownika::actWyjscieExecute()
{
    reject();
}

// The button mirrors the action's text, enabled state and visibility on every change, so hiding
// actWybierz also hides its button. The button is never the dialog's default, so Enter in the grid
// is left to KlawiszSiatki.
QPushButton *OknoSlownika::DodajPrzycisk(QAction *akcja)
{
    auto *b = new QPushButton(akcja->text(), this);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setObjectName(QStringLiteral("bbtn") + akcja->text());
    connect(b, &QPushButton::clicked, akcja, &QAction::trigger);
    auto zgodnie = [b, akcja] {
        b->setText(akcja->text());
        b->setEnabled(akcja->isEnabled());
        b->setVisible(akcja->isVisible());
    };
    connect(akcja, &QAction::changed, b, zgodnie);
    zgodnie();
    m_przyciski->addWidget(b);
    return b;
}

// Rebuilds the menu from scratch each time; a null entry becomes a separator.
void OknoSlownika::UstawMenuSiatki(const QList<QAction *> &akcje)
{
    if (!m_menu)
        m_menu = new QMenu(this);
    m_menu->clear();
    for (QAction *a : akcje) {
        if (a)
            m_menu->addAction(a);
        else
            m_menu->addSeparator();
    }
}

// Adds a subclass action, at most once, to the actions enabled by the row count.
void OknoSlownika::DodajAkcjeWiersza(QAction *akcja)
{
    if (!m_akcjeWiersza.contains(akcja))
        m_akcjeWiersza.append(akcja);
}

void OknoSlownika::UstawTytul(const QString &tytul)
{
    m_tytul = tytul;
    setWindowTitle(tytul);
}

bool OknoSlownika::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // Only the grid's key presses are intercepted, and returning true consumes the key.
    if (obiekt == m_siatka && zdarzenie->type() == QEvent::KeyPress)
        return KlawiszSiatki(static_cast<QKeyEvent *>(zdarzenie));
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool OknoSlownika::KlawiszSiatki(QKeyEvent *klawisz)
{
    // Enter chooses the row before any search is considered.
    if (klawisz->key() == Qt::Key_Return || klawisz->key() == Qt::Key_Enter) {
        if (actWybierz->isVisible() && actWybierz->isEnabled())
            actWybierzExecute();
        return true;
    }
    // With prefix search the key goes to the type-ahead helper, which reads a row's first or
    // second search field (an empty field name gives empty text). When the helper picks a row the
    // cursor moves there, and a key it used is consumed.
    if (RodzajWyszukiwania() == Wyszukiwanie::Przedrostek) {
        const QString pola[] = {PoleWyszukiwania(), DrugiePoleWyszukiwania()};
        int wiersz = -1;
        const bool szukanie = m_szukanie.Klawisz(klawisz, BiezacyWiersz(), m_model->LiczbaWierszy(),
                                                 [&](int r, int pole) {
                                                     return pola[pole].isEmpty()
                                                                ? QString()
                                                                : m_model->Wartosc(r, pola[pole]).toString();
                                                 },
                                                 &wiersz);
        if (wiersz >= 0)
            UstawBiezacyWiersz(wiersz);
        if (szukanie)
            return true;
    }
    // Keys with Ctrl, Alt or Meta pass on to the grid, so shortcuts and modified navigation keep
    // working.
    if (klawisz->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Printable characters never reach the grid's own keyboard search.
    const QString tekst = klawisz->text();
    // Arrow and other non-printing keys return false and reach the grid.
    return !tekst.isEmpty() && tekst.at(0).isPrint();
}

// The first close, whatever its result, runs PrzyZamknieciu and closes the list query exactly
// once; m_zamkniete also stops WrocDoListy from moving focus afterwards.
void OknoSlownika::done(int wynik)
{
    if (!m_zamkniete) {
        m_zamkniete = true;
        PrzyZamknieciu();
        m_lista->Zamknij();
    }
    QDialog::done(wynik);
}

// Takes ownership of the window and deletes it on return; any result other than Accepted, e.g.
// after Wyjście, gives 0.
int PokazSlownik(OknoSlownika *okno, bool trybWyboru)
{
    std::unique_ptr<OknoSlownika> o(okno);
    o->UstawTrybWyboru(trybWyboru);
    o->Otworz();
    const int wynik = o->exec();
    return wynik == QDialog::Accepted ? o->Wynik() : 0;
}
