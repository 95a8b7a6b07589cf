// The main window's views: opening the current view, its layout, the company's data, the group
// combo, the sort orders and the current rows.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Dialogi/TekstyDanych.h"

#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Siatki/NaglowekSiatki.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ustawienia/Ustawienia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Builds a colour from a packed value with red in the lowest byte, green in the next byte and blue
// in the third; the top byte is ignored. For example 0x00AABBCC gives red 0xCC, green 0xBB and
// blue 0xAA.
QColor Bgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Section names under which WczytajUklady reads each grid's column layout from m_plikUkladu and
// ZapiszUklady writes it back.
const QString SekcjaRejestru = QStringLiteral("dbgRejestr");
const QString SekcjaRachunku = QStringLiteral("dbgRachunek");

// Walks the header in visual order and maps each position to its logical column, so a column the
// user has moved counts where it is seen. Returns the logical index of the first shown section, or
// 0 when there are no sections or all are hidden.
int PierwszaWidocznaKolumna(const QTableView *s)
{
    const QHeaderView *h = s->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return 0;
}

} // namespace

// A combo with nothing selected reports -1; clamping it to 0 means callers always get an index
// they can compare with rrRachunki or rrSprzedaz.
int TfrmMain::RodzajWidoku() const { return qMax(0, cbRodzajDokumentu->currentIndex()); }

// ---- opening ----------------------------------------------------------------------------

void TfrmMain::OtworzBiezacyWidok()
{
    ZBledem([this] {
        // only the visible view holds its rows: the other is opened afresh when it is shown
        if (RodzajWidoku() == rrRachunki) {
            // The hidden view is released before the visible one opens, so at most one view holds
            // rows at a time.
            ZwolnijRejestr();
            OtworzRachunek();
        } else {
            ZwolnijRachunek();
            OtworzRejestr();
        }
    });
}

// Stops any load still running, then remembers the current document's id and the row count before
// emptying the model. OtworzRejestr uses the remembered id to come back to the same document. An
// already empty model returns early, so an id remembered by an earlier release is kept rather than
// overwritten with nothing.
void TfrmMain::ZwolnijRejestr()
{
    if (m_wczytywanieRejestru)
        m_wczytywanieRejestru->Przerwij();
    if (dsRejestr->rowCount() == 0)
        return;
    // Read before Wyczysc: once the rows are cleared there is no current row to take the id from.
    m_ukrytyDokument = IdBiezacegoDokumentu();
    m_wierszeUkrytegoRejestru = dsRejestr->rowCount();
    dsRejestr->Wyczysc();
}

void TfrmMain::ZwolnijRachunek()
{
    if (m_wczytywanieRachunku)
        m_wczytywanieRachunku->Przerwij();
    if (dsRachunek->rowCount() == 0)
        return;
    m_ukrytaOperacja = IdBiezacejOperacji();
    m_wierszeUkrytegoRachunku = dsRachunek->rowCount();
    dsRachunek->Wyczysc();
}

// Each loader exists only after its view has been opened once, hence the null checks here and in
// the other loader helpers.
void TfrmMain::DokonczWczytywanie()
{
    if (m_wczytywanieRejestru)
        m_wczytywanieRejestru->Dokoncz();
    if (m_wczytywanieRachunku)
        m_wczytywanieRachunku->Dokoncz();
}

void TfrmMain::WznowWczytywanie()
{
    if (m_wczytywanieRejestru)
        m_wczytywanieRejestru->Wznow();
    if (m_wczytywanieRachunku)
        m_wczytywanieRachunku->Wznow();
}

// True while either loader is still reading, whether or not its view is the one shown.
bool TfrmMain::WczytujeWidok() const
{
    return (m_wczytywanieRejestru && m_wczytywanieRejestru->Trwa()) ||
           (m_wczytywanieRachunku && m_wczytywanieRachunku->Trwa());
}

void TfrmMain::OtworzRejestr()
{
    // The document to come back to is the current one when rows are shown, otherwise the one
    // remembered by ZwolnijRejestr. The remembered values are reset at once so they are used only
    // once.
    const int poprzedni = dsRejestr->rowCount() > 0 ? IdBiezacegoDokumentu() : m_ukrytyDokument;
    m_ukrytyDokument = 0;
    m_wierszeUkrytegoRejestru = 0;
    ParametryRejestru p;
    p.status = RodzajWidoku();
    p.data = dtpData->date();
    p.widokRoczny = cbWidokRoczny->isChecked();
    // A combo with no selection gives -1, which is clamped to the first entry.
    p.indeksGrupy = qMax(0, cbGrupa->currentIndex());
    p.idFirma = IDFirma;
    p.porzadek = PorzadekRejestru;
    // Only an index past GrupaBrak names a real group, so only then is its id looked up from the
    // shown text.
    if (p.indeksGrupy > GrupaBrak)
        p.idGrupy = GrupaWgOpisu(cbGrupa->currentText());

    // this load sees every change committed so far
    m_oczekujeRejestr = false;
    KursorOczekiwania klepsydra;
    // The loader is built on the first open and reused for every later one; its callbacks capture
    // this and refer to the window's members.
    if (!m_wczytywanieRejestru) {
        m_wczytywanieRejestru = std::make_unique<WczytywanieSiatki<WierszRejestru, &WierszRejestru::IDREJESTR>>(
            dsRejestr, dbgRejestr);
        // Background reading pauses while m_polecenia is above zero.
        m_wczytywanieRejestru->wstrzymane = [this] { return m_polecenia > 0; };
        m_wczytywanieRejestru->poWczytaniu = [this] {
            // a document left out after all (its contractor or currency row is missing) may
            // have changed the count
            UstawDostepnoscAkcji();
            emit WczytanoWidok(m_parametryRejestru.status);
            ZaplanujOdswiezenie();
        };
        m_wczytywanieRejestru->opisBledu = [](const BladBazy &b) {
            return QStringLiteral("Nie udało się wczytać całego rejestru; widok pozostaje pusty. Proszę otworzyć go "
                                  "ponownie.\r\n\r\n") +
                   b.komunikat();
        };
        // A failed load marks the view as closed, so PrzeladujRejestr ignores database events for
        // it until it is opened again.
        m_wczytywanieRejestru->poBledzie = [this] {
            m_rejestrOtwarty = false;
            UstawDostepnoscAkcji();
        };
    }
    // Any previous load is stopped before its rows are cleared and a new one begins.
    m_wczytywanieRejestru->Przerwij();
    // the old rows go first: a view is held in memory once
    dsRejestr->Wyczysc();
    if (!ibtRejestr)
        return;
    // The view counts as closed while Rozpocznij runs, so an exception thrown from it leaves the
    // flag false.
    m_rejestrOtwarty = false;
    m_parametryRejestru = p;
    // Rozpocznij returns the row at which to place the cursor for poprzedni. UstawBiezacyWiersz
    // clears the selection when that row is negative or past the end.
    const int wiersz =
        m_wczytywanieRejestru->Rozpocznij(std::make_unique<WczytywanieRejestru>(*ibtRejestr, p), poprzedni);
    m_rejestrOtwarty = true;
    UstawBiezacyWiersz(dbgRejestr, wiersz);
}

void TfrmMain::OtworzRachunek()
{
    const int poprzedni = dsRachunek->rowCount() > 0 ? IdBiezacejOperacji() : m_ukrytaOperacja;
    m_ukrytaOperacja = 0;
    m_wierszeUkrytegoRachunku = 0;
    // The parameters are rebuilt from the window's current state; only the search phrase is
    // carried over from the last load.
    ParametryRachunku p{IDFirma, IDRachunkiWal218, TrybSaldaPLN, QString()};
    // the search mode keeps its phrase over every reload
    if (TrybSzukania())
        p.szukanaFraza = m_parametryRachunku.szukanaFraza;
    m_oczekujeRachunek = false;
    KursorOczekiwania klepsydra;
    if (!m_wczytywanieRachunku) {
        m_wczytywanieRachunku = std::make_unique<WczytywanieSiatki<WierszRachunku, &WierszRachunku::IDRACHUNEK>>(
            dsRachunek, dbgRachunek);
        m_wczytywanieRachunku->wstrzymane = [this] { return m_polecenia > 0; };
        m_wczytywanieRachunku->poWczytaniu = [this] {
            emit WczytanoWidok(rrRachunki);
            ZaplanujOdswiezenie();
        };
        m_wczytywanieRachunku->opisBledu = [](const BladBazy &b) {
            return QStringLiteral("Nie udało się wczytać wszystkich operacji rachunku; widok pozostaje pusty. Proszę "
                                  "otworzyć go ponownie.\r\n\r\n") +
                   b.komunikat();
        };
        m_wczytywanieRachunku->poBledzie = [this] {
            m_rachunekOtwarty = false;
            UstawDostepnoscAkcji();
        };
    }
    m_wczytywanieRachunku->Przerwij();
    dsRachunek->Wyczysc();
    // Without ibtRachunek the view stays empty and no currency is set.
    if (!ibtRachunek) {
        IDWaluta = 0;
        return;
    }
    int wiersz = -1;
    try {
        m_rachunekOtwarty = false;
        m_parametryRachunku = p;
        auto wczytywanie = std::make_unique<WczytywanieRachunku>(*ibtRachunek, p);
        // what the one-time consistency pass asks of the whole account comes with the ids of
        // the plain view (every operation of the account)
        const bool calyRachunek = !TrybSaldaPLN && p.szukanaFraza.isEmpty();
        // These values are read before the loader is moved into Rozpocznij, because after
        // std::move the local pointer is empty. kolejnosc is a separate copy, kept for the
        // consistency pass.
        const int niewyliczone = wczytywanie->Niewyliczone();
        const int wszystkie = int(wczytywanie->Kolejnosc().size());
        QVector<int> kolejnosc = wczytywanie->Kolejnosc();
        wiersz = m_wczytywanieRachunku->Rozpocznij(std::move(wczytywanie), poprzedni);
        m_rachunekOtwarty = true;

        // the one-time consistency pass over an account written by an older version
        if (!TrybSaldaPLN && IDRachunkiWal218 != 0) {
            klepsydra.Przywroc();
            // The plain whole-account view decides from counts the load has already produced
            // (niewyliczone out of wszystkie). A filtered or balance view asks by account id
            // instead. The pass runs only when the result is above 0.
            const int doSprawdzenia = calyRachunek ? OcenWersjeStanowisk(niewyliczone, wszystkie)
                                                   : SprawdzWersjeStanowisk(IDRachunkiWal218);
            if (doSprawdzenia > 0) {
                KomunikatInformacja(QStringLiteral("Konieczne jest jednorazowe sprawdzenie spójności bazy dla zapisów na "
                                                   "TYM rachunku. Może to potrwać chwilę.\r\n\r\nProszę wcisnąć OK i "
                                                   "czekać na komunikat o zakończeniu."),
                                    QStringLiteral(" INFORMACJA"));
                bool zapisano = false;
                {
                    Polecenie polecenie(*this);
                    KursorOczekiwania k;
                    // The check runs inside a Polecenie scope. The view is reloaded only when the
                    // pass reports that it wrote something.
                    zapisano = SprawdzSpojnoscRachunku(IDRachunkiWal218, kolejnosc);
                    if (zapisano) {
                        // the view as the pass left it, from the same operation
                        const int id = dsRachunek->IdWiersza(wiersz);
                        m_rachunekOtwarty = false;
                        wiersz = m_wczytywanieRachunku->Rozpocznij(std::make_unique<WczytywanieRachunku>(*ibtRachunek, p),
                                                                   id);
                        m_rachunekOtwarty = true;
                    }
                }
                KomunikatInformacja(QStringLiteral("Sprawdzanie spójności bazy zakończone."), QStringLiteral(" INFORMACJA"));
            }
        }
    } catch (...) {
        // On any exception the currency is still set from the chosen account before the exception
        // is rethrown. IDWaluta therefore follows IDRachunkiWal218 whichever way the method ends.
        IDWaluta = IDRachunkiWal218 != 0 ? WalutaRachunkuWal(IDRachunkiWal218) : 0;
        throw;
    }
    UstawBiezacyWiersz(dbgRachunek, wiersz);
    IDWaluta = IDRachunkiWal218 != 0 ? WalutaRachunkuWal(IDRachunkiWal218) : 0;
}

// ---- current rows -----------------------------------------------------------------------

int TfrmMain::BiezacyWierszRejestru() const
{
    // Gives -1 when the grid has no current index.
    const QModelIndex i = dbgRejestr->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TfrmMain::BiezacyWierszRachunku() const
{
    const QModelIndex i = dbgRachunek->currentIndex();
    return i.isValid() ? i.row() : -1;
}

namespace {

// The row the user sees: read now when the view has not read it yet (it stays where it is).
template <typename Model, typename Wczytywanie>
auto WierszWidziany(int wiersz, Model *model, Wczytywanie *wczytywanie) -> decltype(model->Wiersz(wiersz))
{
    // A row is read on demand only when its index is valid, it has not been loaded yet and a
    // loader exists. A BladBazy is shown to the user and turns into nullptr, so callers must check
    // the result; other exceptions pass through.
    if (wiersz >= 0 && !model->Wczytany(wiersz) && wczytywanie) {
        try {
            wczytywanie->CzytajWiersze({wiersz});
        } catch (const BladBazy &b) {
            KomunikatBlad(b.komunikat());
            return nullptr;
        }
    }
    return model->Wiersz(wiersz);
}

} // namespace

const WierszRejestru *TfrmMain::BiezacyDokument() const
{
    return WierszWidziany(BiezacyWierszRejestru(), dsRejestr, m_wczytywanieRejestru.get());
}

const WierszRachunku *TfrmMain::BiezacaOperacja() const
{
    return WierszWidziany(BiezacyWierszRachunku(), dsRachunek, m_wczytywanieRachunku.get());
}

// Reads the rows from od through do_ inclusive, clamped to the model. For example, od = -5 and do_
// = 3 on a two-row model reads rows 0 and 1. Returns false only after a BladBazy has been shown,
// and true when no loader exists.
bool TfrmMain::CzytajWierszeRachunku(int od, int do_)
{
    if (!m_wczytywanieRachunku)
        return true;
    QList<int> wiersze;
    for (int w = std::max(0, od); w <= std::min(do_, dsRachunek->rowCount() - 1); ++w)
        wiersze << w;
    try {
        m_wczytywanieRachunku->CzytajWiersze(wiersze);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return false;
    }
    return true;
}

// The id of the current row is known before its values are read.
int TfrmMain::IdBiezacegoDokumentu() const { return dsRejestr->IdWiersza(BiezacyWierszRejestru()); }

// As with the register, only the id is needed, so this works before the row's values have been
// read.
int TfrmMain::IdBiezacejOperacji() const { return dsRachunek->IdWiersza(BiezacyWierszRachunku()); }

bool TfrmMain::PrzejdzDoDokumentu(int idRejestr)
{
    // WierszId is negative when the id is not among the model's rows. In that case nothing moves
    // and false tells the caller so.
    const int wiersz = dsRejestr->WierszId(idRejestr);
    if (wiersz < 0)
        return false;
    UstawBiezacyWiersz(dbgRejestr, wiersz);
    return true;
}

bool TfrmMain::PrzejdzDoOperacji(int idRachunek)
{
    const int wiersz = dsRachunek->WierszId(idRachunek);
    if (wiersz < 0)
        return false;
    UstawBiezacyWiersz(dbgRachunek, wiersz);
    return true;
}

// An out-of-range row, including -1 from a failed lookup, clears the selection. Otherwise the
// current column is kept if it is still visible, or the first visible one is used. ClearAndSelect
// with Rows selects the whole row and makes it current, and the grid scrolls so the row is on
// screen.
void TfrmMain::UstawBiezacyWiersz(QTableView *siatka, int wiersz)
{
    QAbstractItemModel *model = siatka->model();
    if (wiersz < 0 || wiersz >= model->rowCount()) {
        siatka->selectionModel()->clear();
        return;
    }
    int kolumna = siatka->currentIndex().isValid() ? siatka->currentIndex().column() : -1;
    if (kolumna < 0 || siatka->isColumnHidden(kolumna))
        kolumna = PierwszaWidocznaKolumna(siatka);
    const QModelIndex indeks = model->index(wiersz, kolumna);
    siatka->selectionModel()->setCurrentIndex(indeks, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    siatka->scrollTo(indeks);
}

// ---- layout -----------------------------------------------------------------------------

void TfrmMain::UstawUkladWidoku()
{
    // a view's controls never change the window's size
    const QSize rozmiar = size();
    ZBledem([this] {
        WybranyRodzajDokumentu = RodzajWidoku();
        UstawStylKalendarza();
        // Prints go to the working folder or to FolderSpecjalny(5), depending on the
        // WydrukDoRoboczego setting.
        FolderWydrukow = WydrukDoRoboczego ? FolderRoboczy : FolderSpecjalny(5);

        if (RodzajWidoku() == rrRachunki)
            UstawUkladRachunku();
        else
            UstawUkladRejestru();

        miCiagleWprowadzanie->setChecked(CiagleWprowadzanieDokumentow);
        const QDate d = dtpData->date();
        // The status panel shows the chosen date's month name and year between asterisks.
        StatusPanel0->setText(QStringLiteral("*** ") + NazwaMiesiaca(d) + QLatin1Char(' ') +
                              QString::number(RokDaty(d)) + QStringLiteral(" ***"));
        UstawDaneFirmy();
    });
    UstawSkroty();
    UstawDostepnoscAkcji();
    // The window is restored only when it is shown, not maximized or full screen, and its size has
    // changed. expandedTo keeps it at least as large as the new minimum size hint.
    if (isVisible() && size() != rozmiar && !isMaximized() && !isFullScreen())
        resize(rozmiar.expandedTo(minimumSizeHint()));
}

void TfrmMain::UstawUkladRachunku()
{
    TrybPracy = rrRachunki;
    dbgRejestr->hide();
    szukanieRejestru->hide();
    dbgRachunek->show();

    const QString kod = KodWalutyWgID(IDWaluta);
    // The rate and balance column titles carry the account's currency code on a second line.
    dsRachunek->UstawTytul(ModelRachunku::kKurs, QStringLiteral("Kurs\r\n") + kod);
    dsRachunek->UstawTytul(ModelRachunku::ksSaldo, QStringLiteral("Saldo\r\n") + kod);
    // In balance mode the value band and the first value column are titled as plain PLN amounts
    // rather than as deposits.
    const QString pasmo = TrybSaldaPLN ? QStringLiteral("Wartość") : QStringLiteral("Wartość PLN");
    dsRachunek->UstawPasmo(ModelRachunku::kWartoscPLN, pasmo);
    dsRachunek->UstawPasmo(ModelRachunku::kWartoscPLNWyplata, pasmo);
    dsRachunek->UstawTytul(ModelRachunku::kWartoscPLN, TrybSaldaPLN ? QStringLiteral("w PLN") : QStringLiteral("Wpłata"));

    for (QWidget *w : std::initializer_list<QWidget *>{cbWidokRoczny, pnlData, dtpData, pnlGrupa, cbGrupa, pnlRejestr})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{pnlRachunkiWal, bbtnRachunkiWal, pnlRachunek})
        w->show();

    const QString opis = OpisRachunkuWal(IDRachunkiWal218);
    pnlRachunkiWal->setText(TekstBezSkrotu(opis)); // "K&H Bank" as typed
    // When the description contains the marker, the panel gets the other pair of background and
    // text colours.
    const bool brak = opis.contains(QLatin1String("*****"));
    QPalette p = pnlRachunkiWal->palette();
    p.setColor(QPalette::Button, brak ? Bgr(65535) : Bgr(14024703));
    // Window is copied from Button so that both roles agree. The style sheet below is built from
    // the same palette, with the border 130% darker than the background.
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    p.setColor(QPalette::ButtonText, brak ? Bgr(255) : QColor(Qt::black));
    pnlRachunkiWal->setPalette(p);
    // a panel, not a flat button: a flat button paints no background of its own; the border
    // rule makes the style sheet draw the whole panel in its colour
    pnlRachunkiWal->setFlat(false);
    pnlRachunkiWal->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; padding: 3px 8px; "
                                                 "border: 1px solid %3; }")
                                      .arg(p.color(QPalette::Button).name(), p.color(QPalette::ButtonText).name(),
                                           p.color(QPalette::Button).darker(130).name()));

    // The register menus and sort items are hidden and the account menu is shown;
    // UstawUkladRejestru does the reverse.
    miDokumenty->menuAction()->setVisible(false);
    miZestawienia->menuAction()->setVisible(false);
    miSeparatorSortowania->setVisible(false);
    miSortujWgDaty->setVisible(false);
    miSortujWgNumeru->setVisible(false);
    miDokumentyRachunek->menuAction()->setVisible(true);

    // Service mode only ever shows these columns here. ZapiszUklady keeps that showing out of the
    // saved layout.
    if (TrybSerwisowy) {
        dbgRachunek->setColumnHidden(ModelRachunku::ksDebetRozlicz, false);
        dbgRachunek->setColumnHidden(ModelRachunku::kCreditRozlicz, false);
    }
}

void TfrmMain::UstawUkladRejestru()
{
    dbgRachunek->hide();
    szukanieRachunku->hide();
    dbgRejestr->show();
    // Any view kind other than rrSprzedaz is laid out as purchases.
    if (RodzajWidoku() == rrSprzedaz) {
        TrybPracy = rrSprzedaz;
        KolorWidoku = Bgr(12189625);
        KolorWidokuJasny = Bgr(15532012);
        actJPKFA->setVisible(true);
        actMoveSprzedazZakupy->setText(QStringLiteral("Przenieś dokument do zakupów"));
    } else {
        TrybPracy = rrZakupy;
        KolorWidoku = Bgr(16764874);
        KolorWidokuJasny = Bgr(16769503);
        actJPKFA->setVisible(false);
        actMoveSprzedazZakupy->setText(QStringLiteral("Przenieś dokument do sprzedaży"));
    }
    // The view colour is used for the header gradient and the lighter colour for the grid's
    // background.
    naglowekRejestru->UstawKolorGradientu(KolorWidoku);
    QPalette p = dbgRejestr->palette();
    p.setColor(QPalette::Base, KolorWidokuJasny);
    dbgRejestr->setPalette(p);

    // A checked yearly view is marked by bold, upper-case text on the check box.
    QFont f = cbWidokRoczny->font();
    f.setBold(cbWidokRoczny->isChecked());
    cbWidokRoczny->setFont(f);
    cbWidokRoczny->setText(cbWidokRoczny->isChecked() ? QStringLiteral("WIDOK ROCZNY") : QStringLiteral("widok roczny"));

    // the account controls go first: shown together for a moment they would widen the window
    for (QWidget *w : std::initializer_list<QWidget *>{pnlRachunkiWal, bbtnRachunkiWal, pnlRachunek})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{cbWidokRoczny, pnlData, dtpData, pnlGrupa, cbGrupa, pnlRejestr})
        w->show();
    miDokumenty->menuAction()->setVisible(true);
    miZestawienia->menuAction()->setVisible(true);
    miSeparatorSortowania->setVisible(true);
    miSortujWgDaty->setVisible(true);
    miSortujWgNumeru->setVisible(true);
    miDokumentyRachunek->menuAction()->setVisible(false);
}

// When the company is not found, false is returned and the Firma fields keep their earlier values.
bool TfrmMain::PrzejmijDaneFirmy(int idFirma)
{
    const DaneFirmyWynik f = DaneFirmy(idFirma);
    if (!f.Znaleziono)
        return false;
    FirmaNazwa1 = f.Nazwa1;
    FirmaNazwa2 = f.Nazwa2;
    FirmaUlica = f.Ulica;
    FirmaNumerDomu = f.NumerDomu;
    FirmaMiejscowosc = f.Miejscowosc;
    FirmaKodPocztowy = f.KodPocztowy;
    FirmaNIP = f.NIP;
    // When no contractor name exists under the id derived from the company, the owner entry is
    // added from the company's data.
    if (NazwaKontrahenta(idFirma + 900000000).trimmed().isEmpty())
        DodajWlasciciela(FirmaNazwa1, FirmaNazwa2, FirmaUlica, FirmaNumerDomu, FirmaMiejscowosc, FirmaKodPocztowy,
                         FirmaNIP, QString(), QString(), idFirma);
    return true;
}

// A company that is not found resets IDFirma to 0. The second branch then shows Panel3 in the same
// call.
void TfrmMain::UstawDaneFirmy()
{
    if (IDFirma > 0) {
        if (PrzejmijDaneFirmy(IDFirma)) {
            StatusPanel1->setText(QStringLiteral(" ") + FirmaNazwa1);
            m_stos->setCurrentWidget(m_siatki);
        } else {
            IDFirma = 0;
        }
    }
    if (IDFirma <= 0) {
        StatusPanel1->setText(QStringLiteral(" BRAK WYBRANEJ FIRMY"));
        m_stos->setCurrentWidget(Panel3);
    }
}

void TfrmMain::UstawStylKalendarza()
{
    // A large date scales the font by 1.4, so 10 pt becomes 14 pt, and gives the calendar a
    // minimum size. Otherwise the size is set back to zero so the calendar can shrink again.
    const bool duza = CzyDuzaData();
    QFont f = font();
    if (duza)
        f.setPointSizeF(f.pointSizeF() * 1.4);
    dtpData->setFont(f);
    QCalendarWidget *k = dtpData->calendarWidget();
    k->setFont(f);
    k->setMinimumSize(duza ? QSize(460, 320) : QSize(0, 0));
}

// ---- groups and sort orders -------------------------------------------------------------

void TfrmMain::WypelnijGrupyDokumentow()
{
    // The combo is refilled only when ZmienionoGrupy says the groups changed, and the flag is
    // cleared inside.
    if (!ZmienionoGrupy)
        return;
    // Measured before refilling, so the first fill of an empty combo does not reopen a view.
    const bool bylaLista = cbGrupa->count() > 0;
    ZBledem([this] {
        WypelnijListeGrup();
        // the chosen group stays chosen while it still exists, else all groups
        const QString wybrana = cbGrupa->currentIndex() > 0 ? cbGrupa->currentText() : QString();
        // The blocker keeps clear, addItems and setCurrentIndex from firing the combo's change
        // handlers halfway through the refill.
        const QSignalBlocker blokada(cbGrupa);
        cbGrupa->clear();
        cbGrupa->addItems(ListaGrup);
        // findText gives -1 when the group is gone, and qMax turns that into entry 0.
        const int indeks = wybrana.isEmpty() ? 0 : cbGrupa->findText(wybrana, Qt::MatchExactly);
        cbGrupa->setCurrentIndex(qMax(0, indeks));
        ZmienionoGrupy = false;
    });
    // the grid shows what the combo says: a register view is read again with the filter as it
    // stands now (a group may have been renamed, deleted or given other documents)
    if (bylaLista && RodzajWidoku() != rrRachunki && !m_czekaNaHaslo) {
        // Skipped while the start-up password is still awaited, since nothing may be opened before
        // it.
        OtworzBiezacyWidok();
        UstawUkladWidoku();
    }
}

void TfrmMain::miSortujWgDatyClick()
{
    miSortujWgDaty->setChecked(true);
    miSortujWgNumeru->setChecked(false);
    // The chosen column's title is highlighted and the other is reset to the window text colour.
    // On the account view the new order is only stored, and OtworzRejestr uses it the next time
    // the register opens.
    dsRejestr->UstawStylTytulu(ModelRejestru::kData, Bgr(16711680), true, true);
    dsRejestr->UstawStylTytulu(ModelRejestru::kNumer, palette().color(QPalette::WindowText), true, false);
    PorzadekRejestru = QString::fromLatin1(PorzadekWgDaty);
    OtworzBiezacyWidok();
}

void TfrmMain::miSortujWgNumeruClick()
{
    miSortujWgNumeru->setChecked(true);
    miSortujWgDaty->setChecked(false);
    dsRejestr->UstawStylTytulu(ModelRejestru::kNumer, Bgr(16711680), true, true);
    dsRejestr->UstawStylTytulu(ModelRejestru::kData, palette().color(QPalette::WindowText), true, false);
    PorzadekRejestru = QString::fromLatin1(PorzadekWgNumeru);
    OtworzBiezacyWidok();
}

// ---- column layouts ---------------------------------------------------------------------

void TfrmMain::WczytajUklady()
{
    // The layouts as read are kept in members, because ZapiszUklady needs the account one to
    // restore the service columns' saved visibility.
    m_ukladRejestruWczytany = CzytajUkladSiatki(m_plikUkladu, SekcjaRejestru);
    m_ukladRachunkuWczytany = CzytajUkladSiatki(m_plikUkladu, SekcjaRachunku);
    ZastosujUkladSiatki(dbgRejestr, dsRejestr, m_ukladRejestruWczytany);
    ZastosujUkladSiatki(dbgRachunek, dsRachunek, m_ukladRachunkuWczytany);
}

void TfrmMain::ZapiszUklady()
{
    // Without a working folder nothing is saved.
    if (FolderRoboczy.isEmpty())
        return;
    UkladSiatki rachunek = UkladWidoku(dbgRachunek, dsRachunek);
    if (TrybSerwisowy) {
        // the service columns are shown by the mode, not by the user
        for (int k : {int(ModelRachunku::ksDebetRozlicz), int(ModelRachunku::kCreditRozlicz)}) {
            // Each service column is saved with the visibility read at start-up, or with the
            // design's default when the file had no entry for it. The showing forced by service
            // mode therefore never becomes the user's saved layout.
            const QString pole = dsRachunek->Projekt().at(k).pole;
            const auto it = m_ukladRachunkuWczytany.constFind(pole);
            rachunek[pole].widoczna = it != m_ukladRachunkuWczytany.constEnd() ? it->widoczna
                                                                                : !dsRachunek->Projekt().at(k).ukryta;
        }
    }
    ZapiszUkladSiatki(m_plikUkladu, SekcjaRejestru, UkladWidoku(dbgRejestr, dsRejestr));
    ZapiszUkladSiatki(m_plikUkladu, SekcjaRachunku, rachunek);
}
