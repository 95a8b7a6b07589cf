// The main window: its controls, grids, panels and statements, and its creation.
#include "Main/Main.h"
#include "Slowniki/Firma_Wex.h"
#include "Dialogi/TekstyDanych.h"
#include "Baza/DM.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Raporty/KonwersjaPdf.h"
#include "Siatki/NaglowekSiatki.h"
#include "Uslugi/Narzedzia.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Points at the live main window: the constructor sets it, and the destructor clears it only while
// it still points at that window.
TfrmMain *frmMain = nullptr;

// Callbacks for other windows, built once during static initialization.
UslugiGlownegoOkna UslugiOkna = [] {
    UslugiGlownegoOkna u;
    u.PokazRachunkiWalutowe = [] { return PokazRachunkiWalutowe(true, 0); };
    u.PokazFirmy = [] { return PokazFirmy(true); };
    u.UstawDomyslnaSciezkeSOffice = [] { UstawDomyslnaSciezkeSOffice(); };
    // The quit is queued, so it runs after the current event handler returns, not inside it.
    u.ZakonczProgram = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    return u;
}();

namespace {

// Reads the low byte as red, the next as green and the third as blue: 0x0000FF gives pure red and
// 0xFF0000 pure blue.
QColor Bgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// A right-aligned caption placed before its field.
QLabel *Etykieta(const QString &tekst, QWidget *rodzic)
{
    auto *l = new QLabel(tekst, rodzic);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Decides from the days since the last backup whether to say nothing, ask, or force a backup.
DecyzjaArchiwizacji DecyzjaPrzypomnienia(const QDate &ostatnia, const QDate &dzis, int poIluDniach,
                                         int czasWymuszania, bool bazaSieciowa, bool zamknietoBezPytania)
{
    // A network database, a close without the question, or an interval of 0 or less never gives a
    // reminder.
    if (bazaSieciowa || zamknietoBezPytania || poIluDniach <= 0)
        return DecyzjaArchiwizacji::Nic;
    // an unknown date counts from day 0 of the stored data
    const QDate od = ostatnia.isValid() ? ostatnia : DataZerowa();
    // Negative when the last backup is after today, which then gives Nic.
    const qint64 dni = od.daysTo(dzis);
    // The forcing limit is checked first and both limits are strict: with 7 and 30 days, 7 gives
    // Nic, 10 gives Pytanie and 31 gives Wymuszona.
    if (dni > czasWymuszania)
        return DecyzjaArchiwizacji::Wymuszona;
    if (dni > poIluDniach)
        return DecyzjaArchiwizacji::Pytanie;
    return DecyzjaArchiwizacji::Nic;
}

TfrmMain::TfrmMain(QWidget *rodzic) : QMainWindow(rodzic)
{
    setObjectName(QStringLiteral("frmMain"));
    frmMain = this;
    resize(1180, 720);
    // Single-shot: each start gives one OdswiezOczekujace call 30 ms later.
    m_zegarZdarzen.setSingleShot(true);
    m_zegarZdarzen.setInterval(30);
    connect(&m_zegarZdarzen, &QTimer::timeout, this, &TfrmMain::OdswiezOczekujace);

    // The order matters: UtworzSiatki adds to the layout made by UtworzKontrolki, and FormCreate
    // fills the controls and grids and hides actions made before it.
    UtworzZapytania();
    UtworzKontrolki();
    UtworzSiatki();
    UtworzAkcje();
    UtworzMenu();
    UtworzPanele();
    PolaczPolecenia();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The event objects are released first, before the other members are destroyed.
    IBEvents1.reset();
    IBEvents2.reset();
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::UtworzZapytania()
{
    // Without a connected database both transactions stay null.
    if (!DataModule1 || !DataModule1->IBDatabase1.Polaczona())
        return;
    Baza &b = DataModule1->IBDatabase1;
    ibtRejestr = std::make_unique<Transakcja>(b, OpcjeTransakcji{}, false);
    ibtRachunek = std::make_unique<Transakcja>(b, OpcjeTransakcji{}, false);
}

void TfrmMain::UtworzKontrolki()
{
    auto *srodek = new QWidget(this);
    setCentralWidget(srodek);
    auto *uklad = new QVBoxLayout(srodek);
    uklad->setContentsMargins(4, 4, 4, 0);
    uklad->setSpacing(4);

    // The top bar holds the view, date, yearly view and document group, then the account controls.
    auto *pasek = new QWidget(srodek);
    auto *u = new QHBoxLayout(pasek);
    u->setContentsMargins(0, 0, 0, 0);
    u->setSpacing(6);
    cbRodzajDokumentu = new QComboBox(pasek);
    cbRodzajDokumentu->setObjectName(QStringLiteral("cbRodzajDokumentu"));
    cbRodzajDokumentu->setMinimumWidth(170);
    pnlData = Etykieta(QStringLiteral("Data systemu: "), pasek);
    dtpData = new PoleDaty(pasek);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    cbWidokRoczny = new QCheckBox(QStringLiteral("widok roczny"), pasek);
    cbWidokRoczny->setObjectName(QStringLiteral("cbWidokRoczny"));
    pnlGrupa = Etykieta(QStringLiteral("Grupa dokumentów: "), pasek);
    cbGrupa = new QComboBox(pasek);
    cbGrupa->setObjectName(QStringLiteral("cbGrupa"));
    cbGrupa->setMinimumWidth(200);
    pnlRachunkiWal = new QPushButton(QStringLiteral("Rachunek: --- brak ---"), pasek);
    pnlRachunkiWal->setObjectName(QStringLiteral("pnlRachunkiWal"));
    pnlRachunkiWal->setFlat(true);
    pnlRachunkiWal->setFocusPolicy(Qt::NoFocus);
    // A flat button that fills its own background serves as the bold account caption; a click
    // opens the account choice, as the button beside it does.
    pnlRachunkiWal->setAutoFillBackground(true);
    {
        QFont f = pnlRachunkiWal->font();
        f.setBold(true);
        pnlRachunkiWal->setFont(f);
    }
    pnlRachunkiWal->setMinimumWidth(420);
    bbtnRachunkiWal = new QPushButton(QStringLiteral("Wybór rachunku"), pasek);
    bbtnRachunkiWal->setObjectName(QStringLiteral("bbtnRachunkiWal"));
    u->addWidget(cbRodzajDokumentu);
    u->addSpacing(8);
    u->addWidget(pnlData);
    u->addWidget(dtpData);
    u->addWidget(cbWidokRoczny);
    u->addSpacing(8);
    u->addWidget(pnlGrupa);
    u->addWidget(cbGrupa);
    u->addWidget(pnlRachunkiWal, 1);
    u->addWidget(bbtnRachunkiWal);
    u->addStretch();
    // the account controls appear with the account view only: side by side with the register
    // controls they would widen the window for good
    pnlRachunkiWal->hide();
    bbtnRachunkiWal->hide();
    uklad->addWidget(pasek);

    // Page 0 holds the grids and page 1 the "choose a company" button, whose click runs the
    // company change.
    m_stos = new QStackedWidget(srodek);
    m_siatki = new QWidget(m_stos);
    auto *us = new QVBoxLayout(m_siatki);
    us->setContentsMargins(0, 0, 0, 0);
    us->setSpacing(0);
    m_stos->addWidget(m_siatki);
    Panel3 = new QPushButton(QStringLiteral("Proszę wybrać firmę"), m_stos);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFlat(true);
    Panel3->setFocusPolicy(Qt::NoFocus);
    {
        QFont f = Panel3->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        Panel3->setFont(f);
    }
    m_stos->addWidget(Panel3);
    uklad->addWidget(m_stos, 1);

    // A read-only text pane, hidden until needed; while it is visible, resizeEvent stretches it
    // over the central area.
    Memo1 = new QPlainTextEdit(srodek);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    {
        QPalette p = Memo1->palette();
        p.setColor(QPalette::Base, Bgr(12582911));
        Memo1->setPalette(p);
    }
    Memo1->hide();

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setFixedWidth(130);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setMinimumWidth(50);
    EtykietaDanych(StatusPanel1); // the company's name
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);

    connect(Panel3, &QPushButton::clicked, this, &TfrmMain::actZmianaFirmyExecute);
    connect(bbtnRachunkiWal, &QPushButton::clicked, this, &TfrmMain::bbtnRachunkiWalClick);
    connect(pnlRachunkiWal, &QPushButton::clicked, this, &TfrmMain::bbtnRachunkiWalClick);
    m_kontrolkiDostepnosci.insert(QStringLiteral("bbtnRachunkiWal"), bbtnRachunkiWal);
    m_kontrolkiDostepnosci.insert(QStringLiteral("pnlRachunkiWal"), pnlRachunkiWal);
    m_kontrolkiDostepnosci.insert(QStringLiteral("cbRodzajDokumentu"), cbRodzajDokumentu);
}

void TfrmMain::UtworzSiatki()
{
    dsRejestr = new ModelRejestru(this);
    dsRachunek = new ModelRachunku(this);
    // The layout is the QVBoxLayout that UtworzKontrolki set on m_siatki, so the cast is valid
    // only after that call.
    auto *uklad = static_cast<QVBoxLayout *>(m_siatki->layout());
    const auto siatka = [this](const char *nazwa, NaglowekSiatki *&naglowek, QAbstractItemModel *model) {
        auto *s = new QTableView(m_siatki);
        s->setObjectName(QLatin1String(nazwa));
        // The header is handed back through the reference, so naglowekRejestru and
        // naglowekRachunku point at each grid's own header.
        naglowek = new NaglowekSiatki(s);
        s->setHorizontalHeader(naglowek);
        s->setModel(model);
        s->setItemDelegate(new DelegatSiatki(s));
        s->setSelectionBehavior(QAbstractItemView::SelectRows);
        s->setSelectionMode(QAbstractItemView::SingleSelection);
        s->setEditTriggers(QAbstractItemView::NoEditTriggers);
        s->setTabKeyNavigation(false);
        s->setWordWrap(false);
        s->setCornerButtonEnabled(false);
        s->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        s->verticalHeader()->hide();
        // Rows keep a fixed height of one text line plus 6 pixels.
        s->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        s->verticalHeader()->setDefaultSectionSize(s->fontMetrics().height() + 6);
        // Context menus are requested through a signal instead of the default menu.
        s->setContextMenuPolicy(Qt::CustomContextMenu);
        // the selection stays visible while the grid has no focus
        QPalette p = s->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        s->setPalette(p);
        // The window filters the grid's keys for search and Enter, as handled in eventFilter.
        s->installEventFilter(this);
        return s;
    };
    dbgRejestr = siatka("dbgRejestr", naglowekRejestru, dsRejestr);
    dbgRachunek = siatka("dbgRachunek", naglowekRachunku, dsRachunek);
    // Each grid gets a search panel above it, hidden until the Find shortcut opens it.
    szukanieRejestru = new PanelSzukania(dbgRejestr, true, m_siatki);
    szukanieRachunku = new PanelSzukania(dbgRachunek, false, m_siatki);
    uklad->addWidget(szukanieRejestru);
    uklad->addWidget(dbgRejestr, 1);
    uklad->addWidget(szukanieRachunku);
    uklad->addWidget(dbgRachunek, 1);
    szukanieRejestru->hide();
    szukanieRachunku->hide();
    UstawProjektSiatki(dbgRejestr, dsRejestr);
    UstawProjektSiatki(dbgRachunek, dsRachunek);

    connect(dbgRejestr, &QTableView::doubleClicked, this, &TfrmMain::dbgRejestrDblClick);
    connect(dbgRachunek, &QTableView::doubleClicked, this, &TfrmMain::dbgRachunekDblClick);
}

void TfrmMain::FormCreate()
{
    // 1. column layouts of both grids in widok.ini of the working folder
    m_plikUkladu = FolderRoboczy + QStringLiteral("/widok.ini");
    // WczytajUklady reads m_plikUkladu, so the path is set first.
    WczytajUklady();

    // 2. caption
    setWindowTitle(QStringLiteral("Quorvexia ") + WersjaProgramu + QStringLiteral(" rev.") + Rewizja);

    // 3. groups (marked changed at start)
    WypelnijGrupyDokumentow();

    // 4. views, date and the remembered view
    {
        // Neither control emits signals while it is filled and set.
        const QSignalBlocker b1(cbRodzajDokumentu), b2(dtpData);
        cbRodzajDokumentu->clear();
        cbRodzajDokumentu->addItems(NazwyRejestrow);
        dtpData->setDate(Dzisiaj());
        // A stored view outside the list falls back to item 1: with three views, 5 or -1 gives 1.
        const int widok = (TrybPracy >= 0 && TrybPracy < cbRodzajDokumentu->count()) ? TrybPracy : 1;
        cbRodzajDokumentu->setCurrentIndex(widok);
    }

    // 5. the company: the saved one, else the first one
    if (DataModule1 && DataModule1->IBDatabase1.Polaczona()) {
        TDataModule1 &dm = *DataModule1;
        // The company query runs between its own start and commit on IBTransaction1.
        dm.IBTransaction1.Start();
        int pierwsza = 0;
        bool pierwszyWiersz = true;
        bool znaleziona = false;
        dm.ibqFirma.Zamknij();
        dm.ibqFirma.Otworz();
        // The first row's id is kept as the fallback, and the walk stops at the saved IDFirma; an
        // empty table leaves the fallback at 0.
        for (bool jest = !dm.ibqFirma.Eof(); jest; jest = dm.ibqFirma.Nastepny()) {
            const int id = dm.ibqFirma.Int("IDFIRMA");
            if (pierwszyWiersz) {
                pierwsza = id;
                pierwszyWiersz = false;
            }
            if (id == IDFirma) {
                znaleziona = true;
                break;
            }
        }
        dm.ibqFirma.Zamknij();
        dm.IBTransaction1.Commit();
        if (!znaleziona)
            IDFirma = pierwsza;
    } else {
        // Without a database no company is chosen, so IDFirma becomes 0.
        IDFirma = 0;
    }

    // 6. the view; with a start-up password nothing of the company is read or shown until the
    // right password has been typed (FormShow opens it then)
    m_czekaNaHaslo = Uhl;
    centralWidget()->setVisible(!m_czekaNaHaslo);
    statusBar()->setVisible(!m_czekaNaHaslo);
    if (!m_czekaNaHaslo) {
        OtworzBiezacyWidok();
        UstawUkladWidoku();
    }

    // 7. network mode: no backup, restore, copy or load of the database
    if (!LokalizacjaSieciowa.trimmed().isEmpty()) {
        for (QAction *a : {actArchiwizacja, actDearchiwizacja, actKopiujBaze, actWczytajBaze, miSeparatorKopiiBazy})
            a->setVisible(false);
    }

    // 8. gradient end colour of the account grid
    naglowekRachunku->UstawKolorGradientu(Bgr(10538494));

    // 9. state fields
    const QDate dzis = Dzisiaj();
    // The default days are counted back from today: 10 days for the first one, 31 for
    // defDataNaDrugiWlasny.
    DataOdksiegowaniaDo = dzis.addDays(-10);
    DataZaksiegowaniaDo = dzis;
    defDataNaDrugiWlasny = dzis.addDays(-31);
    lokOpis.clear();
    lokNumer.clear();
    defIDKontrahent = 0;
    defIDRodzajTabel = 0;
    SumaDodatnia = 0;
    SumaUjemna = 0;

    // 10. default path of the office suite
    if (UslugiOkna.UstawDomyslnaSciezkeSOffice)
        UslugiOkna.UstawDomyslnaSciezkeSOffice();

    // The handlers are connected only now, after the start-up filling, so that filling does not
    // run cbRodzajDokumentuChange; all four controls share this one handler.
    connect(cbRodzajDokumentu, &QComboBox::currentIndexChanged, this, &TfrmMain::cbRodzajDokumentuChange);
    // a typed date is taken once complete (Enter, leaving the field), a chosen one at once
    connect(dtpData, &PoleDaty::zatwierdzono, this, &TfrmMain::cbRodzajDokumentuChange);
    connect(cbGrupa, &QComboBox::currentIndexChanged, this, &TfrmMain::cbRodzajDokumentuChange);
    connect(cbWidokRoczny, &QCheckBox::clicked, this, &TfrmMain::cbRodzajDokumentuChange);
}

void TfrmMain::resizeEvent(QResizeEvent *zdarzenie)
{
    QMainWindow::resizeEvent(zdarzenie);
    if (Memo1 && Memo1->isVisible())
        Memo1->setGeometry(centralWidget()->rect());
}

bool TfrmMain::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // Only key presses on the two grids are handled here.
    if (zdarzenie->type() == QEvent::KeyPress && (obiekt == dbgRejestr || obiekt == dbgRachunek)) {
        auto *k = static_cast<QKeyEvent *>(zdarzenie);
        // The Find shortcut, usually Ctrl+F, opens the search panel of the grid that received the
        // key.
        if (k->matches(QKeySequence::Find)) {
            (obiekt == dbgRejestr ? szukanieRejestru : szukanieRachunku)->Otworz();
            return true;
        }
        // Enter in the register opens the settlements of the document
        if (obiekt == dbgRejestr && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && k->modifiers() == Qt::NoModifier) {
            // Runs the same handler as a double click; Enter with any modifier goes on to the
            // grid.
            dbgRejestrDblClick();
            return true;
        }
        const PanelSzukania *panel = obiekt == dbgRejestr ? szukanieRejestru : szukanieRachunku;
        // F3 works only while the grid's panel is open: Ctrl+F3 calls SzukajOdKrawedzi(true),
        // Alt+F3 calls SzukajOdKrawedzi(false), F3 calls SzukajDalej(true) and Shift+F3 calls
        // SzukajDalej(false); Ctrl wins over Alt.
        if (panel->isVisible() && (k->key() == Qt::Key_F3)) {
            const bool shift = k->modifiers() & Qt::ShiftModifier;
            auto *p = const_cast<PanelSzukania *>(panel);
            if (k->modifiers() & Qt::ControlModifier)
                p->SzukajOdKrawedzi(true);
            else if (k->modifiers() & Qt::AltModifier)
                p->SzukajOdKrawedzi(false);
            else
                p->SzukajDalej(!shift);
            return true;
        }
    }
    // Other keys and objects go to the base filter.
    return QMainWindow::eventFilter(obiekt, zdarzenie);
}
