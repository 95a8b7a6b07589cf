// The main window's commands: actions, main menu, pop-up menus, button panels, shortcuts and
// the enabling of the commands by the state of the views.
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Main/Main.h"
#include "Aplikacja/Aplikacja.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Slowniki/Waluta_Wex.h"

#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Any negative number gives an empty icon, for commands that have no image. Any other number is
// cast to a QStyle standard pixmap and taken from the given widget's style, so it must be one of
// that enum's values.
QIcon Ikona(QWidget *w, int standardowa)
{
    return standardowa < 0 ? QIcon() : w->style()->standardIcon(QStyle::StandardPixmap(standardowa));
}

// Images of the PLN-balance command: the view's own and the return.
constexpr int IkonaSaldaPLN = QStyle::SP_FileDialogInfoView;
// Both are kept as plain ints so they pass through NowaAkcja's int parameter. UstawDostepnoscAkcji
// swaps the action's and the button's icon between them when the PLN-balance mode starts or ends.
constexpr int IkonaPowrotu = QStyle::SP_ArrowBack;

// The commands that work on the current company's data (its documents and prepayments, its
// contractors and accounts, its reports, imports and operations): never disabled for want of a
// company, they say that one must be chosen first and do nothing.
bool PolecenieFirmy(const QString &nazwa)
{
    // Built once, on the first call. Names are matched exactly against the object names that
    // NowaAkcja sets, so renaming one of those strings in UtworzAkcje drops that command's company
    // check without any warning.
    static const QStringList polecenia{
        QStringLiteral("actDodaj"),          QStringLiteral("actPrzedplaty"),
        QStringLiteral("actJPKFA"),          QStringLiteral("actKontrahenci"),
        QStringLiteral("actRachunkiWalutowe"), QStringLiteral("actZestawienieAnalityczne"),
        QStringLiteral("actZestawieniePrzeliczen"), QStringLiteral("actZestawienieNierozliczonych"),
        QStringLiteral("actZestawienieWszystkich"), QStringLiteral("actDodajOperacje"),
        QStringLiteral("actImportMT940"),    QStringLiteral("actPrzeksiegowanie2")};
    return polecenia.contains(nazwa);
}

} // namespace

// Any IDFirma below 1 (zero or negative) counts as no company chosen: the user gets the error
// message and Obsluz's handler then skips the command.
bool TfrmMain::FirmaWybrana()
{
    if (IDFirma >= 1)
        return true;
    KomunikatBlad(QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY"));
    return false;
}

// Creates an action owned by the window and records it twice: in the caller's member through the
// reference, and in m_akcje under its object name, which is how Akcja and UstawDostepnoscAkcji
// find it later. Adding it to the window itself with a window-wide context ties its shortcut to
// the window even when the action sits in no visible menu or panel.
QAction *TfrmMain::NowaAkcja(QAction *&pole, const char *nazwa, const QString &tekst, int ikona)
{
    pole = new QAction(tekst, this);
    pole->setObjectName(QLatin1String(nazwa));
    pole->setIcon(Ikona(this, ikona));
    pole->setShortcutContext(Qt::WindowShortcut);
    addAction(pole);
    m_akcje.insert(QLatin1String(nazwa), pole);
    return pole;
}

// Gives nullptr for a name never passed to NowaAkcja, so callers must check the result.
QAction *TfrmMain::Akcja(const QString &nazwa) const { return m_akcje.value(nazwa, nullptr); }

// Must run before UtworzMenu, UtworzPanele, UstawSkroty and PolaczPolecenia, which all read the
// action members it fills. In UtworzMenu's lists a member that is still null would quietly become
// a separator.
void TfrmMain::UtworzAkcje()
{
    using S = QStyle;
    NowaAkcja(actRozliczenie, "actRozliczenie", QStringLiteral("Rozliczenia"), S::SP_DialogApplyButton);
    NowaAkcja(actRodzajeTabel, "actRodzajeTabel", QStringLiteral("Rodzaje i tabele kursów walut"), S::SP_FileDialogListView);
    NowaAkcja(actKontrahenci, "actKontrahenci", QStringLiteral("Kontrahenci"), S::SP_DirHomeIcon);
    NowaAkcja(actWaluty, "actWaluty", QStringLiteral("Waluty"), S::SP_FileDialogDetailedView);
    NowaAkcja(actDodaj, "actDodaj", QStringLiteral("Nowy dokument"), S::SP_FileIcon);
    NowaAkcja(actKasuj, "actKasuj", QStringLiteral("Kasuj"), S::SP_TrashIcon);
    NowaAkcja(actPopraw, "actPopraw", QStringLiteral("Popraw"), S::SP_FileDialogDetailedView);
    NowaAkcja(actGrupa, "actGrupa", QStringLiteral("Grupy dokumentów"), S::SP_DirIcon);
    NowaAkcja(actZmianaFirmy, "actZmianaFirmy", QStringLiteral("Zmiana firmy"), S::SP_ComputerIcon);
    NowaAkcja(actDrukuj, "actDrukuj", QStringLiteral("Drukuj"), S::SP_FileDialogContentsView);
    NowaAkcja(actZestawienieAnalityczne, "actZestawienieAnalityczne", QStringLiteral("Pełne zestawienie analityczne"),
              S::SP_FileDialogContentsView);
    NowaAkcja(actArchiwizacja, "actArchiwizacja", QStringLiteral("Archiwizacja"), S::SP_DriveHDIcon);
    NowaAkcja(actDearchiwizacja, "actDearchiwizacja", QStringLiteral("Dearchiwizacja"), S::SP_BrowserReload);
    NowaAkcja(actZestawieniePrzeliczen, "actZestawieniePrzeliczen", QStringLiteral("Zestawienie przeliczeń"),
              S::SP_FileDialogContentsView);
    NowaAkcja(actZestawienieNierozliczonych, "actZestawienieNierozliczonych", QStringLiteral("Dokumenty nierozliczone"),
              S::SP_FileDialogContentsView);
    NowaAkcja(actZestawienieWszystkich, "actZestawienieWszystkich", QStringLiteral("Dokumenty wszystkie"),
              S::SP_FileDialogContentsView);
    NowaAkcja(actKorektaPLN, "actKorektaPLN", QStringLiteral("Korekta PLN"), S::SP_DialogResetButton);
    NowaAkcja(actRachunkiWalutowe, "actRachunkiWalutowe", QStringLiteral("Rachunki walutowe"), S::SP_DirOpenIcon);
    NowaAkcja(actDodajOperacje, "actDodajOperacje", QStringLiteral("Nowa operacja"), S::SP_FileIcon);
    // actPoprawOperacje, actKasujOperacje and actDrukujWyciag share their captions with the
    // register's commands. Only the object name tells them apart, and m_akcje is keyed by that
    // name.
    NowaAkcja(actPoprawOperacje, "actPoprawOperacje", QStringLiteral("Popraw"), S::SP_FileDialogDetailedView);
    NowaAkcja(actKasujOperacje, "actKasujOperacje", QStringLiteral("Kasuj"), S::SP_TrashIcon);
    NowaAkcja(actZaksieguj, "actZaksieguj", QStringLiteral("Zaksięguj"), S::SP_DialogApplyButton);
    NowaAkcja(actOdksieguj, "actOdksieguj", QStringLiteral("Odksięguj"), S::SP_DialogCancelButton);
    NowaAkcja(actSzukaj, "actSzukaj", QStringLiteral("Szukaj"), S::SP_FileDialogContentsView);
    NowaAkcja(actPrzesunUP, "actPrzesunUP", QStringLiteral("Przesuń wcześniej w ramach dnia"), S::SP_ArrowUp);
    NowaAkcja(actDrukujWyciag, "actDrukujWyciag", QStringLiteral("Drukuj"), S::SP_FileDialogContentsView);
    NowaAkcja(actZaksiegujZbiorczo, "actZaksiegujZbiorczo", QStringLiteral("Księgowanie wielu operacji"),
              S::SP_MediaSeekForward);
    NowaAkcja(actOdksiegujZbiorczo, "actOdksiegujZbiorczo", QStringLiteral("Odksięgowanie wielu operacji"),
              S::SP_MediaSeekBackward);
    NowaAkcja(actSaldoPLN, "actSaldoPLN", QStringLiteral("Saldo PLN"), IkonaSaldaPLN);
    NowaAkcja(actHistoryczne, "actHistoryczne", QStringLiteral("Kursy historyczne"), S::SP_FileDialogListView);
    // These three, with actKorektaFifoCredit below, use their object name as the caption and have
    // no image. They are put in no menu or panel here and are reached only through the shortcuts
    // UstawSkroty gives them in the account view.
    NowaAkcja(actDelokowanie, "actDelokowanie", QStringLiteral("actDelokowanie"));
    NowaAkcja(actKorektaFifoDebet, "actKorektaFifoDebet", QStringLiteral("actKorektaFifoDebet"));
    NowaAkcja(actSaldoFIFOKontrola, "actSaldoFIFOKontrola", QStringLiteral("actSaldoFIFOKontrola"));
    NowaAkcja(actKorektaPLNRach, "actKorektaPLNRach", QStringLiteral("Korekta PLN"), S::SP_DialogResetButton);
    NowaAkcja(actEksportOperacji, "actEksportOperacji", QStringLiteral("Eksport"), S::SP_DialogSaveButton);
    NowaAkcja(actEksportRachunkow, "actEksportRachunkow", QStringLiteral("Eksport"), S::SP_DialogSaveButton);
    NowaAkcja(actPrzeksiegowanie2, "actPrzeksiegowanie2", QStringLiteral("Przelew na drugi rachunek własny"),
              S::SP_ArrowRight);
    NowaAkcja(actRozliczPrzedplata, "actRozliczPrzedplata", QStringLiteral("Rozlicz przedpłatą"), S::SP_DialogYesButton);
    NowaAkcja(actPrzedplaty, "actPrzedplaty", QStringLiteral("Przedpłaty wszystkie"), S::SP_FileDialogToParent);
    NowaAkcja(actJPKFA, "actJPKFA", QStringLiteral("Import z JPK FA"), S::SP_ArrowDown);
    NowaAkcja(actOpisy, "actOpisy", QStringLiteral("Opisy operacji na rachunku"), S::SP_FileDialogDetailedView);
    NowaAkcja(actKopiujBaze, "actKopiujBaze", QStringLiteral("Kopiuj bazę danych DO pliku"), S::SP_DialogSaveButton);
    NowaAkcja(actWczytajBaze, "actWczytajBaze", QStringLiteral("Wczytaj bazę danych Z pliku"), S::SP_DialogOpenButton);
    NowaAkcja(actImportMT940, "actImportMT940", QStringLiteral("Import z MT-940"), S::SP_ArrowDown);
    NowaAkcja(actZbiorczeUsuwanieFaktur, "actZbiorczeUsuwanieFaktur",
              QStringLiteral("Kasuj wszystkie widoczne i nierozliczane"), S::SP_TrashIcon);
    NowaAkcja(actGrupChangeAll, "actGrupChangeAll", QStringLiteral("Wprowadź grupę dla wszystkich widocznych"),
              S::SP_DirIcon);
    NowaAkcja(actSumaOperacjiNiezaks, "actSumaOperacjiNiezaks", QStringLiteral("Suma operacji niezaksięgowanych"),
              S::SP_MessageBoxInformation);
    NowaAkcja(actKorektaFifoCredit, "actKorektaFifoCredit", QStringLiteral("actKorektaFifoCredit"));
    NowaAkcja(actSumaDokumentow, "actSumaDokumentow", QStringLiteral("Sumy"), S::SP_MessageBoxInformation);
    NowaAkcja(actMoveSprzedazZakupy, "actMoveSprzedazZakupy", QStringLiteral("Przenieś dokument"), S::SP_ArrowForward);
    NowaAkcja(actRozliczenia, "actRozliczenia", QStringLiteral("Rozliczenia wykonane z tej operacji"),
              S::SP_FileDialogListView);
    NowaAkcja(actPrzewalutFakt, "actPrzewalutFakt", QStringLiteral("Przewalutowanie dokumentu"), S::SP_BrowserReload);

    // shortcuts that belong to no view; those of the views follow the visible view (UstawSkroty)
    connect(actZmianaFirmy, &QAction::triggered, this, [this] {
        // Connected directly rather than through Obsluz, so it runs with no company check and no
        // Polecenie: it is the way a company gets chosen in the first place.
        actZmianaFirmyExecute();
        WrocDoSiatki();
    });

    // the dictionaries of the "Listy" menu
    Obsluz(actWaluty, [] { PokazWaluty(false); });
    // Obsluz puts actRachunkiWalutowe and actKontrahenci behind the company check because
    // PolecenieFirmy lists them. actWaluty and actGrupa are not listed and open with no company.
    Obsluz(actRachunkiWalutowe, [] { PokazRachunkiWalutowe(false, 0); });
    Obsluz(actKontrahenci, [] { PokazKontrahentow(false); });
    Obsluz(actGrupa, [this] {
        // The document groups are read again after PokazGrupy, so groups changed in the dictionary
        // reach the main window.
        PokazGrupy(false);
        WypelnijGrupyDokumentow();
    });
}

// Two top-level menus carry the same title: miDokumentyRachunek holds the account operations and
// miDokumenty the register documents. miDokumenty starts hidden, so the bar first shows the
// account one.
void TfrmMain::UtworzMenu()
{
    QMenuBar *pasek = menuBar();
    // A nullptr in the list stands for a separator, which lets each list be written in display
    // order.
    const auto dodaj = [](QMenu *m, std::initializer_list<QAction *> akcje) {
        for (QAction *a : akcje) {
            if (a)
                m->addAction(a);
            else
                m->addSeparator();
        }
    };
    // QMenu::addAction makes the menu the parent. Reparenting to the window ties the item's
    // lifetime to the window while it stays listed in the menu.
    const auto pozycja = [this](QMenu *m, const QString &tekst) {
        QAction *a = m->addAction(tekst);
        a->setParent(this);
        return a;
    };

    miDokumentyRachunek = pasek->addMenu(QStringLiteral("&Dokumenty"));
    miDokumentyRachunek->setObjectName(QStringLiteral("miDokumentyRachunek"));
    dodaj(miDokumentyRachunek, {actDodajOperacje, actPoprawOperacje, actKasujOperacje});

    miDokumenty = pasek->addMenu(QStringLiteral("&Dokumenty"));
    miDokumenty->setObjectName(QStringLiteral("miDokumenty"));
    dodaj(miDokumenty, {actDodaj, actPopraw, actKasuj, nullptr, actRozliczenie, nullptr, actDrukuj});
    miDokumenty->menuAction()->setVisible(false);

    miListy = pasek->addMenu(QStringLiteral("&Listy"));
    miListy->setObjectName(QStringLiteral("miListy"));
    dodaj(miListy, {actKontrahenci, actWaluty, actRodzajeTabel, actGrupa, actOpisy, nullptr, actRachunkiWalutowe});

    miZestawienia = pasek->addMenu(QStringLiteral("&Zestawienia"));
    miZestawienia->setObjectName(QStringLiteral("miZestawienia"));
    dodaj(miZestawienia, {actZestawienieAnalityczne, actZestawieniePrzeliczen, actZestawienieNierozliczonych,
                          actZestawienieWszystkich});

    miUstawienia = pasek->addMenu(QStringLiteral("&Ustawienia"));
    miUstawienia->setObjectName(QStringLiteral("miUstawienia"));
    miUstawienia->addAction(actZmianaFirmy);
    miHasloDostepu = pozycja(miUstawienia, QStringLiteral("Hasło dostępu i inne ustawienia"));
    connect(miHasloDostepu, &QAction::triggered, this, &TfrmMain::Hasodostpu1Click);
    miUstawienia->addSeparator();
    // The item keeps its own checked state; no slot is connected to it here.
    miCiagleWprowadzanie = pozycja(miUstawienia, QStringLiteral("Ciągłe wprowadzanie dokumentów"));
    miCiagleWprowadzanie->setObjectName(QStringLiteral("miCiagleWprowadzanie"));
    miCiagleWprowadzanie->setCheckable(true);
    miSeparatorSortowania = miUstawienia->addSeparator();
    miSortujWgDaty = pozycja(miUstawienia, QStringLiteral("Sortuj wg daty"));
    miSortujWgDaty->setCheckable(true);
    // The two sort items are checkable but belong to no QActionGroup, so keeping only one checked
    // is left to their click handlers. Sorting by date is the starting state.
    miSortujWgDaty->setChecked(true);
    miSortujWgNumeru = pozycja(miUstawienia, QStringLiteral("Sortuj wg numeru"));
    miSortujWgNumeru->setCheckable(true);
    connect(miSortujWgDaty, &QAction::triggered, this, &TfrmMain::miSortujWgDatyClick);
    connect(miSortujWgNumeru, &QAction::triggered, this, &TfrmMain::miSortujWgNumeruClick);

    miPomoc = pasek->addMenu(QStringLiteral("&Pomoc"));
    miPomoc->setObjectName(QStringLiteral("miPomoc"));
    mmPodrecznik = pozycja(miPomoc, QStringLiteral("Podręcznik"));
    mmPodrecznik->setShortcut(QKeySequence(Qt::Key_F1));
    // Also added to the window, like the actions from NowaAkcja, so its F1 shortcut belongs to the
    // window directly.
    addAction(mmPodrecznik);
    mmStronaInternetowaBREVANT = pozycja(miPomoc, QStringLiteral("Strona internetowa BREVANT"));
    mmZamowienieProgramu = pozycja(miPomoc, QStringLiteral("Zamówienie programu"));
    miPomoc->addSeparator();
    mmProblemyzDrukowaniem = pozycja(miPomoc, QStringLiteral("Problemy z drukowaniem"));
    mmPorzadkowanieKolumn = pozycja(miPomoc, QStringLiteral("Porządkowanie widoku kolumn"));
    miPomoc->addSeparator();
    miPokazTabeleKursow = pozycja(miPomoc, QStringLiteral("Pokaż tabelę kursów"));
    miPomoc->addSeparator();
    dodaj(miPomoc, {actArchiwizacja, actDearchiwizacja});
    // Kept in a member next to the copy and load items. UstawDostepnoscAkcji shows or hides only
    // those two actions, not this separator.
    miSeparatorKopiiBazy = miPomoc->addSeparator();
    dodaj(miPomoc, {actKopiujBaze, actWczytajBaze});
    miSeparatorUkryty = miPomoc->addSeparator();
    // Hidden from the start, so no line is drawn between the copy items and the update and support
    // items below.
    miSeparatorUkryty->setVisible(false);
    mmPobranieNowej = pozycja(miPomoc, QStringLiteral("Pobranie nowej wersji programu"));
    miZdalneWsparcie = pozycja(miPomoc, QStringLiteral("Zdalne wsparcie techniczne"));
    ZamawianieAktualizacji1 = pozycja(miPomoc, QStringLiteral("Zamawianie aktualizacji"));

    // Exit is an action placed straight on the bar rather than a menu, so one click runs
    // Wyjscie1Click.
    miWyjscie = pasek->addAction(QStringLiteral("&Wyjście"));
    miWyjscie->setObjectName(QStringLiteral("Wyjscie1"));
    connect(miWyjscie, &QAction::triggered, this, &TfrmMain::Wyjscie1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // PopupMenu1 serves the register grid and PopupMenu2 the account grid. Both reuse the actions
    // of the bar and panels, so their enabling and shortcuts follow UstawDostepnoscAkcji and
    // UstawSkroty.
    dodaj(PopupMenu1, {actDodaj, actPopraw, actKasuj, actPrzewalutFakt, nullptr, actKorektaPLN, nullptr, actRozliczenie,
                       actRozliczPrzedplata, nullptr, actZbiorczeUsuwanieFaktur, actGrupChangeAll, nullptr,
                       actMoveSprzedazZakupy});
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    dodaj(PopupMenu2, {actDodajOperacje, actPrzeksiegowanie2, actPoprawOperacje, actKasujOperacje,
                       actSumaOperacjiNiezaks, actRozliczenia, nullptr, actZaksieguj, actOdksieguj, nullptr, actPrzesunUP,
                       nullptr, actZaksiegujZbiorczo, actOdksiegujZbiorczo, nullptr, actKorektaPLNRach});
    // The grids report the point in viewport coordinates, so it is mapped from the viewport rather
    // than the table to place the menu at the cursor. The signal comes only when the grid's
    // context-menu policy is the custom one.
    connect(dbgRejestr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(dbgRejestr->viewport()->mapToGlobal(p)); });
    connect(dbgRachunek, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(dbgRachunek->viewport()->mapToGlobal(p)); });
}

void TfrmMain::UtworzPanele()
{
    // The central widget's layout is assumed to be a vertical box; the cast is unchecked. Each
    // panel built below is appended to its end, in order.
    auto *uklad = static_cast<QVBoxLayout *>(centralWidget()->layout());
    // A button with an action takes the action's caption, icon, enabling and triggering. A null
    // action leaves a bare button for the caller to set up.
    const auto przycisk = [](QWidget *panel, QAction *akcja, bool pogrubiony) {
        auto *b = new QToolButton(panel);
        if (akcja) {
            b->setDefaultAction(akcja);
            // a tool button takes its action's text and enabling, not its visibility
            b->setVisible(akcja->isVisible());
            // The connection's context is the button, so the connection is dropped if the button
            // is destroyed before the action.
            QObject::connect(akcja, &QAction::visibleChanged, b, [b, akcja] { b->setVisible(akcja->isVisible()); });
        }
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(24, 24));
        b->setMinimumWidth(78);
        if (pogrubiony) {
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
        }
        panel->layout()->addWidget(b);
        return b;
    };
    const auto panel = [this, uklad](const char *nazwa) {
        auto *p = new QWidget(centralWidget());
        p->setObjectName(QLatin1String(nazwa));
        auto *u = new QHBoxLayout(p);
        u->setContentsMargins(0, 2, 0, 2);
        u->setSpacing(2);
        uklad->addWidget(p);
        return p;
    };
    // The stretch pushes the exit button to the right end of the panel. The button has no action
    // and calls BitBtn5Click directly.
    const auto wyjscie = [this, przycisk](QWidget *p) {
        static_cast<QHBoxLayout *>(p->layout())->addStretch();
        QToolButton *b = przycisk(p, nullptr, false);
        b->setText(QStringLiteral("Wyjście"));
        b->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        b->setObjectName(QStringLiteral("BitBtn5"));
        connect(b, &QToolButton::clicked, this, &TfrmMain::BitBtn5Click);
    };

    // Both panels are built and kept; which one is shown is decided outside this method.
    pnlRejestr = panel("pnlRejestr");
    przycisk(pnlRejestr, actDodaj, false);
    przycisk(pnlRejestr, actPopraw, false);
    przycisk(pnlRejestr, actKasuj, false);
    przycisk(pnlRejestr, actRozliczenie, true);
    przycisk(pnlRejestr, actRozliczPrzedplata, false);
    przycisk(pnlRejestr, actDrukuj, false);
    przycisk(pnlRejestr, actEksportRachunkow, false);
    przycisk(pnlRejestr, actPrzedplaty, false);
    przycisk(pnlRejestr, actJPKFA, false);
    przycisk(pnlRejestr, actSumaDokumentow, false);
    wyjscie(pnlRejestr);

    pnlRachunek = panel("pnlRachunek");
    przycisk(pnlRachunek, actDodajOperacje, false);
    przycisk(pnlRachunek, actPoprawOperacje, false);
    przycisk(pnlRachunek, actKasujOperacje, false);
    przycisk(pnlRachunek, actZaksieguj, true);
    przycisk(pnlRachunek, actOdksieguj, false);
    // the search and PLN-balance buttons carry captions of their own (the search mode is read
    // from the search button's caption), so they only run their actions
    bbtnSzukaj = przycisk(pnlRachunek, nullptr, false);
    bbtnSzukaj->setObjectName(QStringLiteral("bbtnSzukaj"));
    bbtnSzukaj->setText(QStringLiteral("Szukaj"));
    bbtnSzukaj->setIcon(actSzukaj->icon());
    // QAction::trigger does nothing while the action is disabled. UstawDostepnoscAkcji also copies
    // the action's enabling onto the button.
    connect(bbtnSzukaj, &QToolButton::clicked, actSzukaj, &QAction::trigger);
    przycisk(pnlRachunek, actDrukujWyciag, false);
    bbtnSaldoPLN = przycisk(pnlRachunek, nullptr, false);
    bbtnSaldoPLN->setObjectName(QStringLiteral("bbtnSaldoPLN"));
    bbtnSaldoPLN->setText(QStringLiteral("Saldo PLN"));
    bbtnSaldoPLN->setIcon(actSaldoPLN->icon());
    connect(bbtnSaldoPLN, &QToolButton::clicked, actSaldoPLN, &QAction::trigger);
    przycisk(pnlRachunek, actHistoryczne, false);
    przycisk(pnlRachunek, actEksportOperacji, false);
    przycisk(pnlRachunek, actImportMT940, false);
    wyjscie(pnlRachunek);
}

// Reads the view once, so it must be called again whenever the view changes. Example: in the
// account view rachunek is true, so Insert goes to actDodajOperacje and actDodaj loses its key; in
// the register view the two holders swap.
void TfrmMain::UstawSkroty()
{
    const bool rachunek = RodzajWidoku() == rrRachunki;
    const auto skrot = [](QAction *a, bool wlaczony, const QKeySequence &klawisz) {
        // An empty key sequence removes the shortcut.
        a->setShortcut(wlaczony ? klawisz : QKeySequence());
    };
    // Ins, Del and F5 belong to one command of each view: only the visible view's command holds
    // the key (two holders of one key would run neither). The other keys of a view's commands
    // act on its rows only while it is shown.
    skrot(actDodaj, !rachunek, QKeySequence(Qt::Key_Insert));
    skrot(actKasuj, !rachunek, QKeySequence(Qt::Key_Delete));
    skrot(actPopraw, !rachunek, QKeySequence(Qt::Key_F5));
    skrot(actKorektaPLN, !rachunek, QKeySequence(Qt::CTRL | Qt::Key_K));
    skrot(actMoveSprzedazZakupy, !rachunek, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    skrot(actDodajOperacje, rachunek, QKeySequence(Qt::Key_Insert));
    skrot(actKasujOperacje, rachunek, QKeySequence(Qt::Key_Delete));
    skrot(actPoprawOperacje, rachunek, QKeySequence(Qt::Key_F5));
    skrot(actZaksieguj, rachunek, QKeySequence(Qt::CTRL | Qt::Key_Z));
    skrot(actOdksieguj, rachunek, QKeySequence(Qt::CTRL | Qt::Key_X));
    skrot(actDelokowanie, rachunek, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    skrot(actKorektaFifoDebet, rachunek, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9));
    skrot(actSaldoFIFOKontrola, rachunek, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    skrot(actKorektaFifoCredit, rachunek, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F10));
}

// Gathers the window's state for ObliczDostepnosc. A view counts as having rows when its model has
// rows or rows are held hidden: dsRejestr with 0 rows and m_wierszeUkrytegoRejestru equal to 5
// gives wierszeRejestru true.
StanWidoku TfrmMain::Stan() const
{
    StanWidoku s;
    s.wierszeRejestru = dsRejestr->rowCount() > 0 || m_wierszeUkrytegoRejestru > 0;
    s.wierszeRachunku = dsRachunek->rowCount() > 0 || m_wierszeUkrytegoRachunku > 0;
    s.trybSzukania = TrybSzukania();
    s.trybSaldaPLN = TrybSaldaPLN;
    // Any nonzero IDRachunkiWal218 counts as an account chosen.
    s.wybranyRachunek = IDRachunkiWal218 != 0;
    s.pokazKopiujBaze = PokazKopiujBazeDoPliku;
    // A network location that is empty or only whitespace counts as a local database.
    s.bazaLokalna = LokalizacjaSieciowa.trimmed().isEmpty();
    return s;
}

// The search mode has no flag of its own: any caption on the search button other than the starting
// one means searching. Before UtworzPanele has built the button, the answer is false.
bool TfrmMain::TrybSzukania() const { return bbtnSzukaj && bbtnSzukaj->text() != QLatin1String("Szukaj"); }

// Applies the computed enabling by name. Each name is looked up first among the actions, then
// among m_kontrolkiDostepnosci, and a name found in neither is skipped. Returns ObliczDostepnosc's
// own result unchanged.
bool TfrmMain::UstawDostepnoscAkcji()
{
    const Dostepnosc d = ObliczDostepnosc(Stan());
    for (auto it = d.wlaczone.constBegin(); it != d.wlaczone.constEnd(); ++it) {
        if (QAction *a = m_akcje.value(it.key()))
            a->setEnabled(it.value());
        else if (QWidget *w = m_kontrolkiDostepnosci.value(it.key()))
            w->setEnabled(it.value());
    }
    // The two buttons without a default action do not follow their actions, so their enabling is
    // copied here, after the loop has set the actions.
    bbtnSzukaj->setEnabled(actSzukaj->isEnabled());
    bbtnSaldoPLN->setEnabled(actSaldoPLN->isEnabled());

    // The PLN-balance button becomes a bold return button while the balance mode is on. Its
    // caption change does not affect TrybSzukania, which reads the search button.
    QFont f = bbtnSaldoPLN->font();
    f.setBold(d.powrotZSaldaPLN);
    bbtnSaldoPLN->setFont(f);
    bbtnSaldoPLN->setText(d.powrotZSaldaPLN ? QStringLiteral("Powrót") : QStringLiteral("Saldo PLN"));
    const QIcon ikona = style()->standardIcon(QStyle::StandardPixmap(d.powrotZSaldaPLN ? IkonaPowrotu : IkonaSaldaPLN));
    // The icon goes to both the action and the button, because the button's icon was copied only
    // once in UtworzPanele.
    actSaldoPLN->setIcon(ikona);
    bbtnSaldoPLN->setIcon(ikona);

    // Shows or hides the copy and load menu items together; their separator stays as it is.
    actKopiujBaze->setVisible(d.kopiowanieBazyWidoczne);
    actWczytajBaze->setVisible(d.kopiowanieBazyWidoczne);
    return d.wynik;
}

// ---- commands in progress ---------------------------------------------------------------

TfrmMain::Polecenie::Polecenie(TfrmMain &okno) : m_okno(&okno)
{
    // a view still coming in parts waits meanwhile (nothing changes under the command); a command
    // over every row reads the rest itself, one on the current row does not wait for it
    ++okno.m_polecenia;
}

// Commands can nest, with one run from another's handler, so only the outermost one's end calls
// KoniecPolecenia, when the counter returns to zero. A null m_okno skips the count.
TfrmMain::Polecenie::~Polecenie()
{
    if (m_okno && --m_okno->m_polecenia == 0)
        m_okno->KoniecPolecenia();
}

// Must run after UtworzAkcje, since each call connects handlers to action members. Calling it
// twice would connect every handler twice and run each command twice per trigger.
void TfrmMain::PolaczPolecenia()
{
    // the commands of each subject, connected in their own units
    PolaczKursy();
    PolaczOperacje();
    PolaczKsiegowanie();
    PolaczDokumenty();
    PolaczRozliczenia();
    PolaczRaporty();
    PolaczPrzelewy();
    PolaczImporty();
    PolaczEksporty();
    PolaczArchiwizacja();
    PolaczUstawienia();
    PolaczPomoc();
}

// The company check is decided once, at connection time, from the action's object name. Example:
// actKontrahenci triggered with IDFirma 0 shows the error, returns focus to the grid and never
// calls obsluga.
void TfrmMain::Obsluz(QAction *akcja, const std::function<void()> &obsluga)
{
    const bool firmy = PolecenieFirmy(akcja->objectName());
    connect(akcja, &QAction::triggered, this, [this, obsluga, firmy] {
        if (firmy && !FirmaWybrana()) {
            WrocDoSiatki();
            return;
        }
        {
            // The inner block ends the Polecenie, and so runs KoniecPolecenia, before focus goes
            // back to the grid.
            Polecenie p(*this);
            obsluga();
        }
        WrocDoSiatki();
    });
}

// Focus goes to the grid of the current view; a grid that is not shown within the window is left
// alone.
void TfrmMain::WrocDoSiatki()
{
    QTableView *siatka = RodzajWidoku() == rrRachunki ? dbgRachunek : dbgRejestr;
    // a window closed by its command (a database copy ends the program) keeps what it had
    if (!m_zamkniete && siatka->isVisibleTo(this))
        siatka->setFocus(Qt::OtherFocusReason);
}
