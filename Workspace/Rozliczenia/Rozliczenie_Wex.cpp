// The settlement window of a document or of prepayments.
#include "Rozliczenia/Rozliczenie_Wex.h"

#include "Baza/DM.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Dialogi/SzerokoscListy.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Dialogi/WspolneDialogi.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Zapisy.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "Rozliczenia/WydrukRozliczen.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "Siatki/NaglowekSiatki.h"
#include "Siatki/SzerokosciKolumn.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The INI section under which column widths are read on the first show and written on close; both
// sides use this one name.
const QString SekcjaSzerokosci = QStringLiteral("RozliczenieColumnWidth");

// The view settings file sits in the working folder, FolderRoboczy.
QString PlikWidoku() { return QDir(FolderRoboczy).filePath(QStringLiteral("widok.ini")); }

// The two-decimal format used for every amount in the list and in the totals line.
QString Kw(Money x) { return KwotaNaTekst(x, 2, true); }

// Checked: the lowest value has no positive counterpart (PrzepelnienieKwoty).
Money Abs(Money x) { return x < 0 ? PrzeciwnaKwota(x) : x; }
// Exact for comparisons.
__int128 Modul(Money x) { return x < 0 ? -__int128(x) : __int128(x); }

} // namespace

OknaRozliczen &OknaRozliczen_()
{
    // A single table of the dialogs the commands open, built on the first call: editing a
    // settlement, picking a currency account, editing an account operation, picking an operation
    // to settle, entering the PLN correction and asking about a print. Every command reaches its
    // dialogs through this table, so replacing one of its members changes the dialog each command
    // opens.
    static OknaRozliczen okna{
        EdytujRozliczenie,
        [](int idWaluta) { return PokazRachunkiWalutowe(true, idWaluta); },
        [](DaneOperacji &d) { return EdytujOperacje(d, false); },
        [](int konto, int status, int kontrahent, WybranaOperacja &op) {
            return WybierzOperacjeDoRozliczenia(konto, status, kontrahent, op);
        },
        PodajKorektePLN,
        ::PytanieOWydruk,
    };
    return okna;
}

// ---- the model ---------------------------------------------------------------------------------

ModelRozliczen::ModelRozliczen(QObject *rodzic)
    : ModelWierszySiatki(
          {
              {QStringLiteral("NUMER"), QStringLiteral("Numer"), {}, 110},
              {QStringLiteral("DATAROZLICZENIA"), QStringLiteral("Data"), {}, 80},
              {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), {}, 95, false, Qt::AlignRight},
              {QStringLiteral("KOD"), QString(), {}, 40},
              {QStringLiteral("KURS"), QStringLiteral("Kurs"), {}, 65, false, Qt::AlignRight},
              {QStringLiteral("WartoscPLN"), QStringLiteral("Kwota PLN"), {}, 95, false, Qt::AlignRight},
              {QStringLiteral("sRoznicaDodatnia"), QStringLiteral("Różnica (+)"), {}, 100, false, Qt::AlignRight},
              {QStringLiteral("sRoznicaUjemna"), QStringLiteral("Różnica (-)"), {}, 100, false, Qt::AlignRight},
              {QStringLiteral("Kontrahent"), QStringLiteral("Kontrahent"), {}, 200},
              {QStringLiteral("NUMERTABELI"), QStringLiteral("Numer tabeli"), {}, 110},
              {QStringLiteral("KOREKTAPLN"), QStringLiteral("Korekta PLN"), {}, 95, false, Qt::AlignRight},
          },
          rodzic)
{
}

// Maps a column to its text; an unknown column gives an empty string. The two difference columns
// show strings already stored in the row, not values computed here.
QString ModelRozliczen::Tekst(const WierszListyRozliczen &w, int k)
{
    switch (k) {
    case kNumer: return w.NUMER.trimmed();
    case kData: return TekstDatySiatki(w.DATAROZLICZENIA);
    case kKwota: return Kw(w.KWOTA);
    case kKod: return w.KOD;
    case kKurs: return KwotaNaTekst(w.KURS, 4, false);
    // An out-of-range PLN value shows the marker text, never a figure.
    case kWartoscPLN: return w.PozaZakresem ? TekstPozaZakresem() : Kw(w.WartoscPLN);
    case kRoznicaDodatnia: return w.sRoznicaDodatnia;
    case kRoznicaUjemna: return w.sRoznicaUjemna;
    case kKontrahent: return w.Kontrahent;
    case kNumerTabeli: return w.NUMERTABELI.trimmed();
    case kKorektaPLN: return Kw(w.KOREKTAPLN);
    default: return QString();
    }
}

QVariant ModelRozliczen::data(const QModelIndex &indeks, int rola) const
{
    const WierszListyRozliczen *w = indeks.isValid() ? Wiersz(indeks.row()) : nullptr;
    if (!w)
        return QVariant();
    switch (rola) {
    // Display text goes through the static Tekst, so the same text can be produced from a row
    // without a model index.
    case Qt::DisplayRole: return Tekst(*w, indeks.column());
    case Qt::TextAlignmentRole: return int(m_projekt.at(indeks.column()).wyrownanie | Qt::AlignVCenter);
    case RolaId: return w->IDROZLICZENIE;
    default: return QVariant();
    }
}

// ---- the window --------------------------------------------------------------------------------

TfrmRozliczenie::TfrmRozliczenie(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmRozliczenie"));
    setWindowTitle(QStringLiteral("Rozliczenia"));
    resize(960, 480);

    // Builds each toolbar command: a window-wide shortcut when a key is given, and a handler
    // wrapper. A BladBazy thrown by the handler is reported, and the list is reloaded on the
    // current row's id. After any command that returns normally, focus goes back to the grid while
    // the window is visible. Other exception types pass through the wrapper.
    const auto akcja = [this](const QString &tekst, const QKeySequence &klawisz, void (TfrmRozliczenie::*obsluga)()) {
        QAction *a = new QAction(tekst, this);
        if (!klawisz.isEmpty()) {
            a->setShortcut(klawisz);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        connect(a, &QAction::triggered, this, [this, obsluga] {
            try {
                (this->*obsluga)();
            } catch (const BladBazy &b) {
                KomunikatBlad(b.komunikat());
                Odswiez(BiezacyWiersz() ? BiezacyWiersz()->IDROZLICZENIE : 0);
            }
            // whatever window the command opened, the keys are on the list again (a toolbar
            // button that started it would keep them)
            if (isVisible())
                dbgRozliczenie->setFocus(Qt::OtherFocusReason);
        });
        return a;
    };
    actDodaj = akcja(QStringLiteral("Dodaj"), QKeySequence(Qt::Key_Insert), &TfrmRozliczenie::actDodajExecute);
    actZOperacjiBankowej = akcja(QStringLiteral("Dodaj z operacji bankowej"), {},
                                 &TfrmRozliczenie::actZOperacjiBankowejExecute);
    actPopraw = akcja(QStringLiteral("Popraw"), QKeySequence(Qt::Key_F5), &TfrmRozliczenie::actPoprawExecute);
    actPokaz = akcja(QStringLiteral("Pokaż"), {}, &TfrmRozliczenie::actPokazExecute);
    actKasuj = akcja(QStringLiteral("Kasuj"), QKeySequence(Qt::Key_Delete), &TfrmRozliczenie::actKasujExecute);
    actDrukuj = akcja(QStringLiteral("Drukuj"), {}, &TfrmRozliczenie::actDrukujExecute);
    actWybierzPrzedplate = akcja(QStringLiteral("Wybierz przedplatę"), {}, &TfrmRozliczenie::actWybierzPrzedplateExecute);
    actKorektaPLN = akcja(QStringLiteral("Korekta PLN"), QKeySequence(Qt::CTRL | Qt::Key_K),
                          &TfrmRozliczenie::actKorektaPLNExecute);
    // Exit is not built by the wrapper: it has no shortcut and no error handling, and it only
    // rejects the dialog.
    actWyjscie = new QAction(QStringLiteral("Wyjście"), this);
    connect(actWyjscie, &QAction::triggered, this, &QDialog::reject);

    tbAkcje = new QToolBar(this);
    tbAkcje->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {actDodaj, actZOperacjiBankowej, actPopraw, actPokaz, actKasuj, actDrukuj, actWybierzPrzedplate,
                       actKorektaPLN, actWyjscie}) {
        tbAkcje->addAction(a);
        // a toolbar's buttons take no keys of their own: "Drukuj" or "Pokaż", which no key runs,
        // would be out of the keyboard's reach
        if (QWidget *b = tbAkcje->widgetForAction(a))
            b->setFocusPolicy(Qt::TabFocus);
    }

    model = new ModelRozliczen(this);
    dbgRozliczenie = new QTableView(this);
    naglowek = new NaglowekSiatki(dbgRozliczenie);
    dbgRozliczenie->setHorizontalHeader(naglowek);
    dbgRozliczenie->setModel(model);
    dbgRozliczenie->setItemDelegate(new DelegatSiatki(dbgRozliczenie));
    dbgRozliczenie->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRozliczenie->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRozliczenie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRozliczenie->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    dbgRozliczenie->verticalHeader()->hide();
    dbgRozliczenie->verticalHeader()->setDefaultSectionSize(20);
    // the designed widths, each at least as wide as its title
    naglowek->ensurePolished();
    for (int k = 0; k < model->columnCount(); ++k)
        dbgRozliczenie->setColumnWidth(k, qMax(model->Projekt().at(k).szerokosc, naglowek->sectionSizeHint(k)));
    dbgRozliczenie->setContextMenuPolicy(Qt::CustomContextMenu);
    // The bank-operation entry is a separate menu action. It copies the enabled state of
    // actZOperacjiBankowej at the moment the menu opens and forwards to that action's trigger. The
    // menu lives on the stack for the length of exec.
    connect(dbgRozliczenie, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(actDodaj);
        QAction *z = menu.addAction(QStringLiteral("z operacji bankowej"));
        z->setEnabled(actZOperacjiBankowej->isEnabled());
        connect(z, &QAction::triggered, actZOperacjiBankowej, &QAction::trigger);
        menu.addAction(actPopraw);
        menu.addAction(actPokaz);
        menu.addAction(actKasuj);
        menu.addSeparator();
        menu.addAction(actKorektaPLN);
        menu.exec(dbgRozliczenie->viewport()->mapToGlobal(p));
    });
    // A double click selects a prepayment only in the mode where that action is visible, and only
    // while it is enabled (the list has rows).
    connect(dbgRozliczenie, &QAbstractItemView::doubleClicked, this, [this] {
        if (actWybierzPrzedplate->isVisible() && actWybierzPrzedplate->isEnabled())
            actWybierzPrzedplate->trigger();
    });

    // The totals line; Ustaw shows it only for a document.
    pnlSuma = new QLabel(this);
    EtykietaDanych(pnlSuma); // with the currency's code
    pnlSuma->setFrameShape(QFrame::Panel);
    pnlSuma->setFrameShadow(QFrame::Sunken);
    QFont f = pnlSuma->font();
    f.setBold(true);
    pnlSuma->setFont(f);

    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(4, 4, 4, 4);
    uklad->addWidget(tbAkcje);
    uklad->addWidget(dbgRozliczenie, 1);
    uklad->addWidget(pnlSuma);

    // Publishes this window through the global pointer. The destructor clears the pointer only
    // while it still points here, so a window opened later keeps its own entry.
    frmRozliczenie = this;
}

TfrmRozliczenie::~TfrmRozliczenie()
{
    if (frmRozliczenie == this)
        frmRozliczenie = nullptr;
}

void TfrmRozliczenie::Ustaw(int idKontrahent, int idRejestr, int idWaluta, int idRodzajeTabel, const QString &numer,
                            Money wartosc, Money kurs, int jednostka, int status, Money korekta, int idDokumentu)
{
    // Must run before exec. The mode is derived from the three ids; Dokument packs the rate, unit,
    // value, PLN correction and status, which the reload and the totals read.
    Tryb = TrybOknaRozliczen(idKontrahent, idRejestr, idWaluta);
    IDKontrahent = idKontrahent;
    IDRejestr = idRejestr;
    IDWaluta = idWaluta;
    KodWaluty = idWaluta > 0 ? KodWalutyWgID(idWaluta) : QString();
    IDRodzajeTabel = idRodzajeTabel;
    NumerDokumentu = numer;
    Dokument = {kurs, jednostka, wartosc, korekta, status};
    IDDokumentuDocelowego = idDokumentu;

    switch (Tryb) {
    case TrybRozliczen::Dokument:
        Tytul = QStringLiteral("Rozliczenia dokumentu ") + numer;
        break;
    case TrybRozliczen::PrzedplatyWszystkie:
        Tytul = QStringLiteral("Przedpłaty wszystkie");
        break;
    case TrybRozliczen::PrzedplatyKontrahenta:
        Tytul = QStringLiteral("Przedpłaty -> ") + NazwaKontrahenta(idKontrahent);
        break;
    case TrybRozliczen::PrzedplatyDoWyboru:
        Tytul = QStringLiteral("Wybierz przedpłaty do rozliczenia dokumentu: ") + numer;
        break;
    }
    setWindowTitle(TekstTytulu(Tytul));
    const bool dok = Dokumentowy();
    // The choose-prepayment command appears only in the choosing mode. The difference columns and
    // the totals line appear only for a document, and the contractor column only in the mode
    // listing all prepayments.
    actWybierzPrzedplate->setVisible(Tryb == TrybRozliczen::PrzedplatyDoWyboru);
    pnlSuma->setVisible(dok);
    dbgRozliczenie->setColumnHidden(ModelRozliczen::kRoznicaDodatnia, !dok);
    dbgRozliczenie->setColumnHidden(ModelRozliczen::kRoznicaUjemna, !dok);
    dbgRozliczenie->setColumnHidden(ModelRozliczen::kKontrahent, Tryb != TrybRozliczen::PrzedplatyWszystkie);
    naglowek->UstawKolorGradientu(dok ? KolorWidoku : KolorBGR(0x9FFFFF));

    // The order matters: the list needs Tryb and Dokument; the totals set Pozostalo, which the add
    // commands check; availability depends on the row count just loaded.
    Odswiez();
    PokazSumyRozliczen();
    UstawDostepnoscRozliczen();
}

void TfrmRozliczenie::Odswiez(int idNaWiersz)
{
    // Same cursor rule as the operation's list: the row with idNaWiersz, else the first row, else
    // none.
    model->UstawWiersze(CzytajRozliczenia(Tryb, IDRejestr, IDFirma, IDKontrahent, IDWaluta, Dokument));
    int wiersz = idNaWiersz > 0 ? model->WierszId(idNaWiersz) : -1;
    if (wiersz < 0 && model->rowCount() > 0)
        wiersz = 0;
    UstawBiezacy(wiersz);
    // a row written since may be wider than the columns (at the opening the showing measures)
    if (isVisible())
        DopasujOknoListy(this, dbgRozliczenie);
}

void TfrmRozliczenie::UstawBiezacy(int wiersz)
{
    // Out-of-range rows, -1 among them, are ignored. Callers can therefore pass WierszId or
    // WierszDaty results, or qMin(row, rowCount - 1) on an empty list, without checking them
    // first.
    if (wiersz < 0 || wiersz >= model->rowCount())
        return;
    dbgRozliczenie->setCurrentIndex(model->index(wiersz, 0));
    dbgRozliczenie->selectRow(wiersz);
}

const WierszListyRozliczen *TfrmRozliczenie::BiezacyWiersz() const
{
    const QModelIndex i = dbgRozliczenie->currentIndex();
    // Null when the grid has no current index; every command starts from this and does nothing on
    // null.
    return i.isValid() ? model->Wiersz(i.row()) : nullptr;
}

// The first listed row with that date, or -1 if there is none. With several settlements on one
// day, the cursor lands on the earliest of them in list order.
int TfrmRozliczenie::WierszDaty(const QDate &data) const
{
    const auto &w = model->Wiersze();
    for (int i = 0; i < w.size(); ++i)
        if (w.at(i).DATAROZLICZENIA == data)
            return i;
    return -1;
}

void TfrmRozliczenie::PokazSumyRozliczen()
{
    QString rozliczone, pozostalo;
    try {
        // Pozostalo is Netto minus the settled sum, computed with a checked subtraction. For
        // example, Netto 1000.00 with 400.00 settled gives 600.00. If the sum itself overflows,
        // both texts show the marker; if only the difference overflows, the sum shows as a figure.
        // Pozostalo is then set to 0, so in document mode both add commands refuse.
        Rozliczone = SumaRozliczen(IDRejestr);
        rozliczone = Kw(Rozliczone);
        Pozostalo = RoznicaKwot(Dokument.Netto, Rozliczone);
        pozostalo = Kw(Pozostalo);
    } catch (const PrzepelnienieKwoty &) {
        // never a wrapped figure: the line says so, and nothing more can be added
        if (rozliczone.isEmpty())
            rozliczone = TekstPozaZakresem();
        pozostalo = TekstPozaZakresem();
        Pozostalo = 0;
    }
    pnlSuma->setText(QStringLiteral("  Do rozliczenia: ") + Kw(Dokument.Netto) + QLatin1Char(' ') + KodWaluty +
                     QStringLiteral("            Rozliczone: ") + rozliczone + QLatin1Char(' ') + KodWaluty +
                     QStringLiteral("            Pozostało: ") + pozostalo + QLatin1Char(' ') + KodWaluty);
}

void TfrmRozliczenie::UstawDostepnoscRozliczen()
{
    // Commands that act on a row need at least one row. The bank-operation add needs a document. A
    // plain add is always enabled, and the document-mode check against Pozostalo happens inside
    // it.
    const bool wiersze = model->rowCount() > 0;
    for (QAction *a : {actPopraw, actPokaz, actKasuj, actDrukuj, actWybierzPrzedplate, actKorektaPLN})
        a->setEnabled(wiersze);
    actZOperacjiBankowej->setEnabled(Dokumentowy());
    actDodaj->setEnabled(true);
}

void TfrmRozliczenie::SumujRozniceRozliczen()
{
    // Both sums are cleared first, so they stay 0 if the free function, called through :: to avoid
    // this member, throws.
    SumaDodatnia = 0;
    SumaUjemna = 0;
    const SumyRoznicRozliczen s = ::SumujRozniceRozliczen(model->Wiersze(), Dokumentowy(), Dokument, NumerDokumentu);
    SumaDodatnia = s.Dodatnia;
    SumaUjemna = s.Ujemna;
}

QString TfrmRozliczenie::DatyRozliczen() const
{
    QList<QDate> daty;
    // Dates in list order, with no duplicates removed here; TekstDatRozliczen formats them.
    for (const WierszListyRozliczen &w : model->Wiersze())
        daty << w.DATAROZLICZENIA;
    return TekstDatRozliczen(daty);
}

void TfrmRozliczenie::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The listener is made on the first show and keeps the current row by id across reloads. If
    // making it fails, IBEvents1 stays empty, so a later show tries again and rereads the widths.
    // Availability is recomputed even when the reload fails.
    if (!IBEvents1 && DataModule1) {
        try {
            IBEvents1 = std::make_unique<ZdarzeniaBazy>(DataModule1->IBDatabase1,
                                                        QStringList{QStringLiteral("OdswiezRozliczenie")});
            connect(IBEvents1.get(), &ZdarzeniaBazy::Zdarzenie, this, [this] {
                const WierszListyRozliczen *w = BiezacyWiersz();
                try {
                    Odswiez(w ? w->IDROZLICZENIE : 0);
                    PokazSumyRozliczen();
                } catch (const BladBazy &) {
                    // the list stays as it was; the next own command reloads it and reports
                }
                UstawDostepnoscRozliczen();
            });
        } catch (const BladBazy &) {
            // without the listener the list shows this workstation's changes only
        }
        // The stored widths are read first and the window is fitted to the list afterwards, so the
        // fit can widen columns beyond the stored widths.
        CzytajSzerokosciKolumn(dbgRozliczenie, SekcjaSzerokosci, PlikWidoku());
        // over the widths kept from the last time as well: the list opens showing what it holds
        DopasujOknoListy(this, dbgRozliczenie);
    }
}

void TfrmRozliczenie::ZapiszSzerokosci()
{
    // closeEvent and done both save the widths; the flag lets only the first call write the file.
    if (m_szerokosciZapisane)
        return;
    m_szerokosciZapisane = true;
    ZapiszSzerokosciKolumn(dbgRozliczenie, SekcjaSzerokosci, PlikWidoku());
}

void TfrmRozliczenie::closeEvent(QCloseEvent *e)
{
    ZapiszSzerokosci();
    QDialog::closeEvent(e);
}

void TfrmRozliczenie::done(int wynik)
{
    ZapiszSzerokosci();
    // The listener is destroyed before the dialog finishes, so no database event reloads the list
    // of a window that is closing.
    IBEvents1.reset();
    QDialog::done(wynik);
}

// ---- commands ----------------------------------------------------------------------------------

namespace {

// Runs the insert of a settlement and gives its id. A refusal, a conflict with another
// workstation, an amount out of range or a database error is said here (nothing was written)
// and the window's list is reloaded, with the totals after a conflict; 0 then.
int DodajZKomunikatem(TfrmRozliczenie &okno, const std::function<int()> &dodaj)
{
    // A refusal is shown as information and then reaches the plain reload below. A conflict from
    // another document or workstation reloads the list and the totals, because the settled sum may
    // have moved. Every failure returns 0, which callers take as "nothing inserted".
    try {
        return dodaj();
    } catch (const OdmowaRozliczenia &o) {
        KomunikatInformacja(o.komunikat());
    } catch (const KonfliktDokumentu &b) {
        KomunikatBlad(b.komunikat());
        okno.Odswiez();
        okno.PokazSumyRozliczen();
        return 0;
    } catch (const KonfliktStanowisk &b) {
        KomunikatBlad(b.komunikat());
        okno.Odswiez();
        okno.PokazSumyRozliczen();
        return 0;
    } catch (const PrzepelnienieKwoty &b) {
        KomunikatBlad(b.komunikat());
    } catch (const BladBazy &) {
        KomunikatBlad(QStringLiteral("Nie można dodać takiego rozliczenia."));
    }
    okno.Odswiez();
    return 0;
}

} // namespace

void TfrmRozliczenie::actDodajExecute()
{
    // For a document, nothing is left to settle once Pozostalo is 0, including after an overflow
    // in the totals.
    if (Dokumentowy() && Pozostalo == 0) {
        KomunikatBlad(QStringLiteral("Rozliczono, nie można dodać kolejnego wpisu."));
        return;
    }
    DaneRozliczenia d;
    d.IDKontrahent = IDKontrahent;
    // The date defaults to the last one used in this window, or to today; the conversion date
    // defaults to the previous working day.
    d.Data = DomyslnaDataRozliczenia.isValid() ? DomyslnaDataRozliczenia : QDate::currentDate();
    d.DataPrzeli = PoprzedniDzienRoboczy(d.Data);
    d.IDWaluta = IDWaluta;
    d.IDRodzajeTabel = IDRodzajeTabel;
    d.Jednostka = 1;
    bool operacja = RejestrujOperacje;
    // The prepayment flag passed to the editor is true for register ids below 3, and the editor
    // gets Pozostalo as the amount still open.
    if (!OknaRozliczen_().Edytuj(d.Numer, d.IDKontrahent, d.Data, d.DataPrzeli, d.Kwota, d.IDWaluta, d.IDRodzajeTabel,
                                 d.Kurs, d.Jednostka, d.NumerTabeli, operacja, IDRejestr < 3, Pozostalo, false, false))
        return;
    // The check box choice, the contractor and the date are remembered before the insert, so they
    // carry into the next add even when the insert fails.
    RejestrujOperacje = operacja;
    IDKontrahent = d.IDKontrahent;
    DomyslnaDataRozliczenia = d.Data;
    const int id = DodajZKomunikatem(*this, [&] { return DodajRozliczenie(IDRejestr, IDFirma, d); });
    if (id == 0)
        return;
    Odswiez(id);
    UstawDostepnoscRozliczen();
    PokazSumyRozliczen();
    // Odswiez(id) has already selected the new row; this moves the cursor to the first row with
    // the new date.
    UstawBiezacy(WierszDaty(d.Data));
    // The linked account operation is offered only after the settlement exists, because the
    // operation is linked to its id.
    if (operacja)
        WprowadzOperacje(id, d, false);
}

void TfrmRozliczenie::WprowadzOperacje(int idRozliczenie, const DaneRozliczenia &d, bool poEdycji)
{
    // the side follows the register and the amount's sign
    const bool wplata = (Dokument.Status == 0) == (d.Kwota > 0);
    const QString slowo = wplata ? QStringLiteral("wpłaty") : QStringLiteral("wypłaty");
    const QString pytanie = QStringLiteral("Czy wprowadzić operację ") + slowo + QStringLiteral(" na rachunku walutowym ?");
    int idRachunkiWal = 0;
    // the linked operation that the new one replaces: deleted with the insert, in one unit of
    // work under the account's lock, so that a cancelled editor leaves it in place and a
    // posting on another workstation meanwhile keeps it
    int idZastepowanej = 0;
    if (poEdycji) {
        bool zaksiegowana = false;
        int konto = 0;
        // After an edit, an existing operation linked to the settlement decides the path. With
        // none, the usual question is asked. A posted one stops here. An unposted one may be
        // replaced, and its account is reused without asking.
        const int idOp = ZnajdzOperacje(QStringLiteral("IDROZLICZENIE"), idRozliczenie, zaksiegowana, konto);
        if (idOp == 0) {
            if (KomunikatPytanie(pytanie) != KomunikatIdTak)
                return;
        } else if (zaksiegowana) {
            KomunikatInformacja(QStringLiteral("Z tym rozliczeniem związana jest operacja na rachunku walutowym. Została "
                                               "ona jednak już zaksięgowana."));
            return;
        } else {
            if (KomunikatPytanie(QStringLiteral("Z tym rozliczeniem związana jest już operacja na rachunku walutowym, "
                                                "która nie jest jeszcze zaksięgowana. Czy usunąć i wprowadzić ją na "
                                                "nowo ?")) != KomunikatIdTak)
                return;
            idZastepowanej = idOp;
            idRachunkiWal = konto;
        }
    } else if (KomunikatPytanie(pytanie) != KomunikatIdTak) {
        return;
    }
    // Without an account taken from a replaced operation, the account dialog picks one for the
    // settlement's currency; a result below 1 means none was chosen.
    if (idRachunkiWal < 1)
        idRachunkiWal = OknaRozliczen_().WybierzRachunek(d.IDWaluta);
    if (idRachunkiWal < 1) {
        KomunikatBlad(QStringLiteral("Nie wybrano żadnego rachunku. Operacja NIE została wprowadzona."));
        return;
    }
    // The chosen account is stored in the global IDRachunkiWal218 before the operation is written.
    IDRachunkiWal218 = idRachunkiWal;
    DaneOperacji op;
    op.NUMER = d.Numer.trimmed();
    op.DATA = d.Data;
    // Without a valid conversion date, the operation uses the settlement's date.
    op.DATAPRZELI = d.DataPrzeli.isValid() ? d.DataPrzeli : d.Data;
    op.NIEOBLICZAJ = QStringLiteral("N");
    op.NUMERTABELI = d.NumerTabeli.trimmed();
    op.JEDNOSTKA = d.Jednostka;
    op.KURS = d.Kurs;
    op.IDRODZAJETABEL = d.IDRodzajeTabel;
    op.IDWALUTA = d.IDWaluta;
    op.IDKONTRAHENT = d.IDKontrahent;
    // The sign goes into the side: the amount is stored as its absolute value, under DEBET for a
    // deposit and under CREDIT for a withdrawal. Abs throws on the lowest Money value.
    if (wplata)
        op.DEBET = Abs(d.Kwota);
    else
        op.CREDIT = Abs(d.Kwota);
    // The operation editor reopens with the values typed after a refusal or an overflow;
    // cancelling the editor leaves without writing. These two exceptions are caught ahead of
    // BladBazy, so they keep the loop going.
    for (;;) {
        if (!OknaRozliczen_().EdytujOperacje(op))
            return;
        try {
            // Links the new operation to the settlement. idZastepowanej 0 means there is nothing
            // to delete in the same write.
            WstawOperacje(IDFirma, idRachunkiWal, op, nullptr, idRozliczenie, idZastepowanej);
            break;
        } catch (const OdmowaZapisu &b) {
            // a date on a posted day or unsound amounts: the editor again with the values typed
            KomunikatBlad(b.komunikat());
        } catch (const PrzepelnienieKwoty &b) {
            KomunikatBlad(b.komunikat());
        } catch (const BladBazy &b) {
            // the replaced operation was posted or changed on another workstation: nothing written
            KomunikatBlad(b.komunikat());
            return;
        }
    }
    KomunikatInformacja(QStringLiteral("Powiązana operacja na rachunku walutowym została wprowadzona."));
}

void TfrmRozliczenie::actPoprawExecute()
{
    const WierszListyRozliczen *w = BiezacyWiersz();
    if (!w)
        return;
    // A settlement created from an account operation (ODIDRACHUNEK 1 or more) cannot be edited; it
    // is shown read-only instead.
    if (w->ODIDRACHUNEK >= 1) {
        KomunikatBlad(QStringLiteral("To rozliczenie zostało wprowadzone automatycznie z operacji na rachunku "
                                     "walutowym, nie można go więc edytować. Można natomiast to rozliczenie USUNĄĆ i "
                                     "wprowadzić ponownie.\r\n\r\nZa chwilę wyświetlony zostanie podgląd tego "
                                     "rozliczenia."));
        actPokazExecute();
        return;
    }
    const int id = w->IDROZLICZENIE;
    DaneRozliczenia d;
    d.Numer = w->NUMER.trimmed();
    d.IDKontrahent = w->IDKONTRAHENT;
    d.Data = w->DATAROZLICZENIA;
    d.DataPrzeli = w->DataPrzeliczenia();
    d.Kwota = w->KWOTA;
    d.IDWaluta = w->IDWALUTA;
    d.IDRodzajeTabel = w->IDRODZAJETABEL;
    d.Kurs = w->KURS;
    d.Jednostka = w->JEDNOSTKA;
    d.NumerTabeli = w->NUMERTABELI.trimmed();
    bool operacja = RejestrujOperacje;
    // The editor's limit is Pozostalo plus the row's own amount, since that amount is freed by the
    // edit. Netto 1000 with rows of 300 and 500 leaves 200, so editing the 300 row allows up to
    // 500.
    if (!OknaRozliczen_().Edytuj(d.Numer, d.IDKontrahent, d.Data, d.DataPrzeli, d.Kwota, d.IDWaluta, d.IDRodzajeTabel,
                                 d.Kurs, d.Jednostka, d.NumerTabeli, operacja, IDRejestr < 3,
                                 SumaKwot(Pozostalo, w->KWOTA), false, false))
        return;
    RejestrujOperacje = operacja;
    // A BladBazy from the update reaches the action wrapper, which reports it and reloads; the
    // operation question is then not asked.
    PoprawRozliczenie(id, IDRejestr, d);
    Odswiez(id);
    PokazSumyRozliczen();
    IDKontrahent = d.IDKontrahent;
    if (operacja)
        WprowadzOperacje(id, d, true);
}

void TfrmRozliczenie::actPokazExecute()
{
    const WierszListyRozliczen *w = BiezacyWiersz();
    if (!w)
        return;
    QString numer = w->NUMER.trimmed(), numerTabeli = w->NUMERTABELI.trimmed();
    int kontrahent = w->IDKONTRAHENT, waluta = w->IDWALUTA, rodzaj = w->IDRODZAJETABEL, jednostka = w->JEDNOSTKA;
    QDate data = w->DATAROZLICZENIA, dataPrzeli = w->DataPrzeliczenia();
    Money kwota = w->KWOTA, kurs = w->KURS;
    bool operacja = RejestrujOperacje;
    // Read-only view: the remaining amount is 0, and everything the editor returns lands in locals
    // that are discarded.
    OknaRozliczen_().Edytuj(numer, kontrahent, data, dataPrzeli, kwota, waluta, rodzaj, kurs, jednostka, numerTabeli,
                            operacja, IDRejestr < 3, 0, true, false);
}

void TfrmRozliczenie::actKasujExecute()
{
    const WierszListyRozliczen *w = BiezacyWiersz();
    if (!w)
        return;
    // taken before the question: the listener may reload the list while it is open
    const int id = w->IDROZLICZENIE;
    // The grid position is taken only after the question, once any reload by the listener has
    // happened.
    if (KomunikatPytanieNie(QStringLiteral("Czy usunąć zaznaczoną pozycję ?")) != KomunikatIdTak)
        return;
    const int wiersz = dbgRozliczenie->currentIndex().row();
    // Every failure reloads on the same id and leaves the linked operation untouched.
    try {
        // the row and the used part of its operation go in one transaction
        UsunRozliczenie(id, IDRejestr);
    } catch (const KonfliktDokumentu &b) {
        KomunikatBlad(b.komunikat());
        Odswiez(id);
        return;
    } catch (const KonfliktStanowisk &b) {
        KomunikatBlad(b.komunikat());
        Odswiez(id);
        return;
    } catch (const PrzepelnienieKwoty &b) {
        KomunikatBlad(b.komunikat());
        Odswiez(id);
        return;
    } catch (const BladBazy &) {
        KomunikatBlad(QStringLiteral("Nie można usunąć tej pozycji !"));
        Odswiez(id);
        return;
    }
    Odswiez();
    // The cursor keeps its position, or moves to the new last row. Deleting index 4 of 5 rows
    // leaves 4 rows, so the cursor goes to qMin(4, 3) = 3; an empty list gives -1, which is
    // ignored.
    UstawBiezacy(qMin(wiersz, model->rowCount() - 1));
    UstawDostepnoscRozliczen();
    PokazSumyRozliczen();

    bool zaksiegowana = false;
    int konto = 0;
    // The linked operation is looked up by the deleted settlement's id. A posted one is only
    // reported; an unposted one is deleted only on a yes.
    const int idOp = ZnajdzOperacje(QStringLiteral("IDROZLICZENIE"), id, zaksiegowana, konto);
    if (idOp == 0)
        return;
    if (zaksiegowana) {
        KomunikatInformacja(QStringLiteral("Z tym rozliczeniem związana jest operacja na rachunku walutowym. Została "
                                           "ona jednak już zaksięgowana, więc usunięcie operacji na rachunku jest "
                                           "niemożliwe."));
    } else if (KomunikatPytanie(QStringLiteral("Z tym rozliczeniem związana jest operacja na rachunku walutowym, "
                                               "która nie jest jeszcze zaksięgowana. Czy również i ją usunąć ?")) ==
               KomunikatIdTak) {
        if (UsunOperacje(idOp))
            KomunikatInformacja(QStringLiteral("Powiązana operacja na rachunku walutowym została usunięta."));
    }
}

void TfrmRozliczenie::actKorektaPLNExecute()
{
    const WierszListyRozliczen *w = BiezacyWiersz();
    if (!w)
        return;
    // A correction needs a rate; a rate of 0 sends the user to edit the row first.
    if (w->KURS == 0) {
        KomunikatBlad(QStringLiteral("Nie można skorygować tego wpisu, ponieważ\r\nnie wprowadzono dla niego kursu "
                                     "waluty.\r\n\r\nWciśnij POPRAW i wprowadź kurs waluty."));
        return;
    }
    Money korekta = w->KOREKTAPLN;
    const int id = w->IDROZLICZENIE;
    // The dialog starts from the row's current correction. The write and the reload follow only on
    // OK, and the totals line is not recomputed.
    if (!OknaRozliczen_().PodajKorekte(korekta))
        return;
    UstawKorektePLNRozliczenia(id, IDRejestr, korekta);
    Odswiez(id);
}

void TfrmRozliczenie::actZOperacjiBankowejExecute()
{
    if (!Dokumentowy())
        return;
    if (Pozostalo == 0) {
        KomunikatBlad(QStringLiteral("Rozliczono, nie można dodać kolejnego wpisu."));
        return;
    }
    // With no account in the document's currency, the command stops; with exactly one, that
    // account is used without a dialog; with several, the picked account must also be in the
    // document's currency.
    const RachunkiWaluty r = RachunekWalDlaWaluty(IDWaluta);
    int konto = 0;
    if (r.Liczba == 0) {
        KomunikatBlad(QStringLiteral("Brak rachunków w tej walucie"));
        return;
    }
    if (r.Liczba == 1) {
        konto = r.IDRachunkiWal;
    } else {
        konto = OknaRozliczen_().WybierzRachunek(IDWaluta);
        if (konto < 1) {
            KomunikatBlad(QStringLiteral("Nie wybrano żadnego rachunku walutowego!"));
            return;
        }
        if (WalutaRachunkuWal(konto) != IDWaluta) {
            KomunikatBlad(QStringLiteral("Wybrano rachunek z nieprawidłową walutą!"));
            return;
        }
    }
    // DodajRozliczenieZOperacji
    WybranaOperacja op;
    // The operations offered are filtered by the account, the document's status and the
    // contractor.
    if (!OknaRozliczen_().WybierzOperacje(konto, Dokument.Status, IDKontrahent, op))
        return;
    DaneRozliczenia d;
    d.Numer = op.Numer;
    d.IDKontrahent = IDKontrahent;
    d.Data = op.Data;
    d.DataPrzeli = op.DataPrzeli;
    d.Kwota = op.Kwota;
    d.IDWaluta = IDWaluta;
    d.IDRodzajeTabel = op.IDRodzajeTabel;
    d.Kurs = op.Kurs;
    d.Jednostka = op.Jednostka;
    d.NumerTabeli = op.NumerTabeli;
    bool operacja = false;
    // The editor opens with the check box hidden and unchecked and the prepayment flag off, so no
    // second account operation is created from a settlement that already comes from one.
    if (!OknaRozliczen_().Edytuj(d.Numer, d.IDKontrahent, d.Data, d.DataPrzeli, d.Kwota, d.IDWaluta, d.IDRodzajeTabel,
                                 d.Kurs, d.Jednostka, d.NumerTabeli, operacja, false, Pozostalo, false, true))
        return;
    // The settlement cannot exceed the operation: an operation of 500.00 with 700.00 typed is cut
    // to 500.00, and a message says so.
    if (d.Kwota > op.Kwota) {
        d.Kwota = op.Kwota;
        KomunikatInformacja(TekstWartosciOperacji(op.Kwota, KodWaluty));
    }
    // the insert and the raise of the operation's used part, checked under the account's lock
    const int id =
        DodajZKomunikatem(*this, [&] { return DodajRozliczenieZOperacji(IDRejestr, IDFirma, d, op.IDRachunek); });
    if (id == 0)
        return;
    // The contractor is kept only after a successful insert, unlike in the plain add.
    IDKontrahent = d.IDKontrahent;
    Odswiez(id);
    UstawDostepnoscRozliczen();
    PokazSumyRozliczen();
    UstawBiezacy(WierszDaty(d.Data));
}

void TfrmRozliczenie::actWybierzPrzedplateExecute()
{
    const WierszListyRozliczen *w = BiezacyWiersz();
    if (!w || Tryb != TrybRozliczen::PrzedplatyDoWyboru)
        return;
    // R is the document value that Ustaw received as wartosc, and P is the prepayment. Either one
    // at 0, or the two with opposite signs, is refused: R 300 with P −200 cannot be settled.
    const Money R = Dokument.Netto;
    const Money P = w->KWOTA;
    // taken before the questions: the listener may reload the list while they are open
    const int id = w->IDROZLICZENIE;
    if (P == 0 || R == 0 || (P > 0) != (R > 0)) {
        KomunikatBlad(QStringLiteral("Dokumentu ") + NumerDokumentu.trimmed() +
                      QStringLiteral(" nie można rozliczyć tą przedpłatą."));
        return;
    }
    // Modul compares in 128 bits, so even the lowest Money value compares without overflow. R 300
    // with P 500 splits the prepayment and asks about using part of it; R 500 with P 300 uses it
    // whole after a plain question.
    const bool podziel = Modul(R) < Modul(P);
    if (!podziel) {
        if (KomunikatPytanie(QStringLiteral("Czy na pewno użyć tej przedpłaty do rozliczenia dokumentu ?")) !=
            KomunikatIdTak)
            return;
    } else if (KomunikatPytanie(QStringLiteral("Ta przedpłata równa ") + Kw(P) + QLatin1Char(' ') + w->KOD +
                                QStringLiteral(" przekracza kwotę") + QStringLiteral("\r\n") +
                                QStringLiteral("pozostałą do rozliczenia wynoszącą ") + Kw(R) + QLatin1Char(' ') +
                                KodWaluty + QStringLiteral("\r\n\r\n") +
                                QStringLiteral("Czy wykorzystać tylko jej część, pozostawiając resztę ?")) !=
               KomunikatIdTak) {
        return;
    }
    try {
        // the split, the lowered row and its move: one unit, on the row as it was read
        UzyjPrzedplaty(id, IDRejestr, P, IDDokumentuDocelowego, R, podziel);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        Odswiez(id);
        UstawDostepnoscRozliczen();
        return;
    }
    Odswiez();
    // Both sums are set to the marker value, and the flag tells PokazRozliczenia to hand them back
    // as they are instead of recomputing them.
    SumaDodatnia = ZnacznikPrzeslanejPrzedplaty;
    SumaUjemna = ZnacznikPrzeslanejPrzedplaty;
    PrzeslanoPrzedplate = true;
    KomunikatInformacja(QStringLiteral("Wybrana przedpłata została właśnie przesłana do rozliczenia.\r\nTeraz "
                                       "wyświetlone zostanie okno rozliczeń dla: ") +
                        NumerDokumentu.trimmed());
    // The window closes with accept right after the message, so the caller can open the target
    // document's settlements.
    accept();
}

void TfrmRozliczenie::actDrukujExecute()
{
    bool bezposredni = false, pdf = false;
    if (!OknaRozliczen_().PytanieOWydruk(QStringLiteral("Czy drukować zestawienie ?"), bezposredni, pdf))
        return;
    WydrukBezposredni = bezposredni;
    WydrukDoPDF = pdf;
    const WierszListyRozliczen *w = BiezacyWiersz();
    const int id = w ? w->IDROZLICZENIE : 0;
    // The difference sums are recomputed just before the print, because the print includes them;
    // the cursor returns to the same row by id afterwards.
    SumujRozniceRozliczen();
    const bool przedplaty = !Dokumentowy();
    DrukujRozliczenia(przedplaty, Tytul, IDRejestr, SumaDodatnia, SumaUjemna, model->Wiersze());
    UstawBiezacy(model->WierszId(id));
}

// ---- the show routine --------------------------------------------------------------------------

Money PokazRozliczenia(int idKontrahent, int idRejestr, int idWaluta, int idRodzajeTabel, const QString &numer,
                       Money wartosc, Money kurs, int jednostka, int status, Money korekta, Money &sumaDodatnia,
                       Money &sumaUjemna, QString &daty, int idDokumentu, bool *przeslano)
{
    // Opens modally over the active window, after Ustaw has set it up. Afterwards, a sent
    // prepayment returns the marker sums. In document mode the differences and the dates are
    // recomputed from the final list. In the prepayment modes, the sums and the dates keep the
    // caller's values. przeslano may be null. The result is the settled sum from the last totals
    // computation.
    TfrmRozliczenie okno(QApplication::activeWindow());
    okno.Ustaw(idKontrahent, idRejestr, idWaluta, idRodzajeTabel, numer, wartosc, kurs, jednostka, status, korekta,
               idDokumentu);
    okno.exec();
    if (okno.PrzeslanoPrzedplate) {
        sumaDodatnia = okno.SumaDodatnia;
        sumaUjemna = okno.SumaUjemna;
    } else if (okno.Tryb == TrybRozliczen::Dokument) {
        okno.SumujRozniceRozliczen();
        sumaDodatnia = okno.SumaDodatnia;
        sumaUjemna = okno.SumaUjemna;
        daty = okno.DatyRozliczen();
    }
    if (przeslano)
        *przeslano = okno.PrzeslanoPrzedplate;
    return okno.Rozliczone;
}

void ZapiszSumyRozliczenDokumentu(int idRejestr)
{
    // The document's settlement summary is computed inside a transaction that WykonajNaDokumencie
    // opens for the register id.
    WykonajNaDokumencie(idRejestr, [idRejestr](Transakcja &tr) { PodsumujRozliczeniaDokumentu(idRejestr, tr); });
}
