/*
 * Shows the rates of one table kind on one day in a read-only grid and downloads central-bank
 * tables into the database. The day field drives the grid through dtpDataChange, which also bounds
 * the range's last day, and the kind field changes only through the chooser. A single download
 * fetches one day's table and loads it with the window's own transaction. A range download runs
 * PobierzZakresTabel with a progress bar while m_trwaZakres disables the commands and refuses
 * closing; m_kursy holds the grid's rows below the header, so a grid row is its index plus one.
 */
#include "Kursy/TabelaKursow_Wex.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleNazwy.h"
#include "Dialogi/SzerokoscListy.h"
#include "Kursy/KursyNBP.h"
#include "Kursy/PolaKursu.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/SlownikKursow.h"
#include "Kursy/TabeleKursow.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Day format of the header's rate column and of the download messages.
const QString FormatDnia = QStringLiteral("dd.MM.yyyy");

} // namespace

TfrmTabelaKursow::TfrmTabelaKursow(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmTabelaKursow"));
    setWindowTitle(QStringLiteral("Tabela kursów walut"));
    // The window's own transaction, handed to every table load of this window.
    ibtTabela = std::make_unique<Transakcja>(DataModule1->IBDatabase1, OpcjeTransakcji{}, false);

    dtpData = new PoleDaty(this);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    cbPobieranieZbiorcze = new QCheckBox(QStringLiteral("zbiorcze pobieranie kursów"), this);
    cbPobieranieZbiorcze->setObjectName(QStringLiteral("cbPobieranieZbiorcze"));
    lblDataOd = new QLabel(QStringLiteral("od dnia"), this);
    lblDataDo = new QLabel(QStringLiteral("do dnia (maks.miesiąc)"), this);
    dtpDataDo = new PoleDaty(this);
    dtpDataDo->setObjectName(QStringLiteral("dtpDataDo"));
    edtRodzajeTabel = new QLineEdit(this);
    edtRodzajeTabel->setObjectName(QStringLiteral("edtRodzajeTabel"));
    edtRodzajeTabel->setReadOnly(true);
    PokazujPoczatek(edtRodzajeTabel);
    edtRodzajeTabel->installEventFilter(this);
    bbtnListaRodzajTabeli = new QPushButton(QStringLiteral("Lista"), this);
    bbtnListaRodzajTabeli->setObjectName(QStringLiteral("bbtnListaRodzajTabeli"));
    bbtnListaRodzajTabeli->setAutoDefault(false);
    bbtnKursyZInternetu = new QPushButton(QStringLiteral("Pobierz kursy z serwera NBP"), this);
    bbtnKursyZInternetu->setObjectName(QStringLiteral("bbtnKursyZInternetu"));
    bbtnKursyZInternetu->setAutoDefault(false);

    // One header row and four columns: name, code, unit and rate.
    StringGrid1 = new QTableWidget(1, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setTabKeyNavigation(false); // Tab leaves the rates for "Zamknij"
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // A fixed-width font, so the right-aligned texts from Wyrownaj line up in their columns.
    StringGrid1->setFont(QFont(QStringLiteral("Monospace")));
    StringGrid1->installEventFilter(this);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    const int szerokosci[] = {177, 54, 58, 149};
    for (int k = 0; k < 4; ++k)
        StringGrid1->setColumnWidth(k, szerokosci[k]);

    // The progress panel takes the grid's place during a range download; both get the same stretch
    // in the layout.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    auto *uPanel = new QVBoxLayout(Panel3);
    uPanel->addStretch(1);
    uPanel->addWidget(new QLabel(QStringLiteral("Pobieranie tabel kursów..."), Panel3));
    uPanel->addWidget(ProgressBar1);
    uPanel->addStretch(1);
    Panel3->hide();

    BitBtn1 = new QPushButton(QStringLiteral("&Zamknij"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    auto *gora = new QGridLayout;
    gora->addWidget(lblDataOd, 0, 0);
    gora->addWidget(dtpData, 0, 1);
    gora->addWidget(cbPobieranieZbiorcze, 0, 2, 1, 2);
    gora->addWidget(lblDataDo, 1, 0);
    gora->addWidget(dtpDataDo, 1, 1);
    gora->addWidget(new QLabel(QStringLiteral("Rodzaj tabeli kursów"), this), 2, 0);
    gora->addWidget(edtRodzajeTabel, 2, 1, 1, 2);
    gora->addWidget(bbtnListaRodzajTabeli, 2, 3);
    gora->addWidget(bbtnKursyZInternetu, 3, 0, 1, 4);
    auto *dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(BitBtn1);
    auto *uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addWidget(StringGrid1, 1);
    uklad->addWidget(Panel3, 1);
    uklad->addLayout(dol);
    resize(480, 600);

    // The range controls stay hidden until the bulk checkbox is ticked.
    lblDataOd->setVisible(false);
    lblDataDo->setVisible(false);
    dtpDataDo->setVisible(false);

    connect(dtpData, &PoleDaty::dateChanged, this, &TfrmTabelaKursow::dtpDataChange);
    connect(cbPobieranieZbiorcze, &QCheckBox::clicked, this, &TfrmTabelaKursow::cbPobieranieZbiorczeClick);
    connect(bbtnListaRodzajTabeli, &QPushButton::clicked, this, &TfrmTabelaKursow::bbtnListaRodzajTabeliClick);
    connect(bbtnKursyZInternetu, &QPushButton::clicked, this, &TfrmTabelaKursow::bbtnKursyZInternetuClick);
    // Zamknij goes through reject, which refuses while a range runs.
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmTabelaKursow::reject);
}

TfrmTabelaKursow::~TfrmTabelaKursow() = default;

void TfrmTabelaKursow::UstawDzien(const QDate &data)
{
    const QDate dzis = QDate::currentDate();
    // A future day is clamped to today, which is also the field's maximum.
    const QDate dzien = data > dzis ? dzis : data;
    dtpData->setMaximumDate(dzis);
    // Blocking the field's signals keeps dtpDataChange from running here; the range is pinned to
    // the single day, and the grid is filled once explicitly below.
    const QSignalBlocker b(dtpData);
    dtpData->setDate(dzien);
    dtpDataDo->setDateRange(dzien, dzien);
    dtpDataDo->setDate(dzien);
    WypelnijListeKursow();
}

void TfrmTabelaKursow::UstawRodzaj(int idRodzajeTabel, const QString &nazwa)
{
    IdRodzajeTabel = idRodzajeTabel;
    edtRodzajeTabel->setText(nazwa.trimmed());
}

void TfrmTabelaKursow::WypelnijListeKursow()
{
    const QDate dzien = dtpData->date();
    // Shades the header row and the name and code columns with the button colour.
    auto komorka = [this](int w, int k, const QString &t) {
        auto *item = new QTableWidgetItem(t);
        if (w == 0 || k < 2)
            item->setBackground(palette().button());
        StringGrid1->setItem(w, k, item);
    };
    StringGrid1->setRowCount(1);
    komorka(0, 0, QStringLiteral("=== Nazwa waluty ==="));
    komorka(0, 1, Wyrownaj(QStringLiteral("Skrót"), QLatin1Char('R'), 6));
    komorka(0, 2, Wyrownaj(QStringLiteral("Jedn."), QLatin1Char('R'), 6));
    komorka(0, 3, Wyrownaj(QStringLiteral("Kurs ") + dzien.toString(FormatDnia), QLatin1Char('R'), 17));

    {
        // The wait cursor lasts only for the database read.
        KursorOczekiwania k;
        m_kursy = KursyWalutDnia(IdRodzajeTabel, dzien);
    }
    StringGrid1->setRowCount(int(m_kursy.size()) + 1);
    for (int i = 0; i < m_kursy.size(); ++i) {
        komorka(i + 1, 0, m_kursy.at(i).Nazwa);
        komorka(i + 1, 1, Wyrownaj(m_kursy.at(i).Kod, QLatin1Char('R'), 5));
        const KursTabeli &kurs = m_kursy.at(i).Kurs;
        // A currency with no rate in the kind's table that day (IDKurs 0 or less) shows X
        // placeholders instead of unit and rate.
        if (kurs.IDKurs > 0) {
            komorka(i + 1, 2, Wyrownaj(QString::number(kurs.Jednostka), QLatin1Char('R'), 6));
            komorka(i + 1, 3, Wyrownaj(KwotaNaTekst(kurs.Kurs, 4), QLatin1Char('R'), 17));
        } else {
            komorka(i + 1, 2, Wyrownaj(QStringLiteral("X"), QLatin1Char('R'), 6));
            komorka(i + 1, 3, Wyrownaj(QStringLiteral("X,XXXX"), QLatin1Char('R'), 17));
        }
    }
    DopasujOknoListy(this, StringGrid1);
}

void TfrmTabelaKursow::dtpDataChange()
{
    WypelnijListeKursow();
    const QDate dzien = dtpData->date();
    // The range may end on the month's last day but never after today: day 15 with today the 20th
    // of the same month gives 15..20, and in an earlier month it gives 15 to the month's end.
    QDate koniec = OstatniDzienMiesiaca(dzien);
    if (koniec > QDate::currentDate())
        koniec = QDate::currentDate();
    dtpDataDo->setDateRange(dzien, koniec);
}

void TfrmTabelaKursow::cbPobieranieZbiorczeClick()
{
    const bool zakres = cbPobieranieZbiorcze->isChecked();
    lblDataOd->setVisible(zakres);
    lblDataDo->setVisible(zakres);
    dtpDataDo->setVisible(zakres);
}

void TfrmTabelaKursow::bbtnListaRodzajTabeliClick()
{
    // 0 means the chooser closed without a choice; the kind and the grid stay as they were.
    const int id = WybierzRodzajTabeli(true);
    if (id == 0)
        return;
    UstawRodzaj(id, NazwaRodzajuTabeli(id));
    WypelnijListeKursow();
}

void TfrmTabelaKursow::edtRodzajeTabelKeyDown(QKeyEvent *klawisz)
{
    if (klawisz->key() == Qt::Key_F2) {
        // the chooser's result as it comes: closed without a choice leaves no kind
        const int id = WybierzRodzajTabeli(true);
        UstawRodzaj(id, id > 0 ? NazwaRodzajuTabeli(id) : QString());
        WypelnijListeKursow();
        return;
    }
    // Any other key is refused with a hint, since only the chooser fills the field.
    KomunikatBlad(QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
}

bool TfrmTabelaKursow::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // the lists' type-ahead: the name of a currency, then its code (the header row is no currency)
    if (obiekt == StringGrid1 && zdarzenie->type() == QEvent::KeyPress) {
        // Grid row 1 is m_kursy index 0, so the header row gives -1.
        const int biezacy = StringGrid1->currentRow() - 1;
        int wiersz = -1;
        const bool szukanie = m_szukanie.Klawisz(static_cast<QKeyEvent *>(zdarzenie), biezacy, int(m_kursy.size()),
                                                 [this](int r, int pole) {
                                                     // Field 0 searches by name, the other field by code.
                                                     return pole == 0 ? m_kursy.at(r).Nazwa : m_kursy.at(r).Kod;
                                                 },
                                                 &wiersz);
        if (wiersz >= 0) {
            // The found index is shifted back past the header row; qMax keeps a valid column when
            // no cell is current (-1).
            StringGrid1->setCurrentCell(wiersz + 1, qMax(0, StringGrid1->currentColumn()));
            StringGrid1->scrollToItem(StringGrid1->currentItem());
        }
        // Only keys taken by the search are eaten; other keys go on to the grid.
        if (szukanie)
            return true;
    }
    if (obiekt == edtRodzajeTabel) {
        // A click on the read-only field opens the chooser, unless the field is disabled during a
        // range download.
        if (zdarzenie->type() == QEvent::MouseButtonPress && edtRodzajeTabel->isEnabled()) {
            bbtnListaRodzajTabeliClick();
            return true;
        }
        if (zdarzenie->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(zdarzenie);
            switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta:
                // Focus moves, Escape, Enter and bare modifiers pass through so the dialog still
                // handles them.
                return false;
            default:
                edtRodzajeTabelKeyDown(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TfrmTabelaKursow::UstawDostepnoscPolecen(bool wlaczone)
{
    // Zamknij is included, so during a range nothing but the progress remains.
    for (QWidget *w : {static_cast<QWidget *>(dtpData), static_cast<QWidget *>(dtpDataDo),
                       static_cast<QWidget *>(cbPobieranieZbiorcze), static_cast<QWidget *>(edtRodzajeTabel),
                       static_cast<QWidget *>(bbtnListaRodzajTabeli), static_cast<QWidget *>(bbtnKursyZInternetu),
                       static_cast<QWidget *>(BitBtn1)})
        w->setEnabled(wlaczone);
}

void TfrmTabelaKursow::bbtnKursyZInternetuClick()
{
    // m_trwaZakres blocks a second start while processEvents in the range's progress callback lets
    // clicks through.
    if (m_trwaZakres || !PolaPrzyjete(this))
        return;
    // An empty code means the kind has no central-bank download.
    const QString kod = KodPobieraniaWgId(IdRodzajeTabel);
    if (kod.isEmpty()) {
        KomunikatBlad(QStringLiteral("Pobieranie możliwe jest wyłącznie dla kursów Narodowego Banku Polskiego."));
        return;
    }
    QString powod;
    // Unless the download-method setting is 4, availability is checked first, and the reason, when
    // one is given, is appended to the error.
    if (MetodaPobierania2024 != 4 && !SprawdzDostepnoscKursow(&powod)) {
        KomunikatBlad(QStringLiteral("Brak dostępu do serwera Narodowego Banku Polskiego lub problem z połączeniem z "
                                     "powodu blokady przez program antywirusowy lub firewall.")
                      + (powod.isEmpty() ? QString() : QStringLiteral("\r\n") + powod + QLatin1Char('.')));
        return;
    }
    if (!cbPobieranieZbiorcze->isChecked()) {
        const QDate d = dtpData->date();
        // A failed fetch returns here without a message of its own.
        if (!PobierzTabeleNBP(kod, d))
            return;
        const WynikWczytaniaTabeli w = WczytajPlikWalut(IdRodzajeTabel, d, *ibtTabela);
        // The grid is refilled before the result is checked, so it shows what the database holds
        // even after a load error.
        WypelnijListeKursow();
        if (w.stan == WynikWczytaniaTabeli::Blad) {
            KomunikatBlad(w.blad);
            return;
        }
        KomunikatInformacja(QStringLiteral("Pobranie tabeli kursów z dnia ") + d.toString(FormatDnia) +
                            QStringLiteral(" zostało zakończone."));
        return;
    }

    const QDate od = dtpData->date(), doDnia = dtpDataDo->date();
    if (doDnia < od) {
        KomunikatBlad(QStringLiteral("Data DO jest wcześniejsza od daty OD"));
        return;
    }
    // From here on the window cannot be closed and its commands are disabled; every way out of
    // this method must undo that.
    m_trwaZakres = true;
    UstawDostepnoscPolecen(false);
    StringGrid1->hide();
    Panel3->show();
    ProgressBar1->setValue(0);
    try {
        PobierzZakresTabel(IdRodzajeTabel, od, doDnia, *ibtTabela, [this](int pozycja) {
            // Progress above 100 is capped; processEvents repaints the bar and delivers events
            // during the download, which is why the commands are disabled.
            ProgressBar1->setValue(qMin(pozycja, 100));
            QCoreApplication::processEvents();
        });
    } catch (...) {
        m_trwaZakres = false;
        UstawDostepnoscPolecen(true);
        Panel3->hide();
        StringGrid1->show();
        throw;
    }
    // The shown day becomes the range's last day, and the grid then shows that day's rates.
    dtpData->setDate(doDnia);
    m_trwaZakres = false;
    UstawDostepnoscPolecen(true);
    StringGrid1->show();
    Panel3->hide();
    WypelnijListeKursow();
    KomunikatInformacja(QStringLiteral("Zakończone zbiorcze pobieranie tabeli kursów."));
}

void TfrmTabelaKursow::reject()
{
    // while a range runs the stop question is the way out
    if (m_trwaZakres)
        return;
    QDialog::reject();
}

void TfrmTabelaKursow::closeEvent(QCloseEvent *zdarzenie)
{
    if (m_trwaZakres) {
        // Closing through the frame is refused in the same way as Zamknij while a range runs.
        zdarzenie->ignore();
        return;
    }
    QDialog::closeEvent(zdarzenie);
}

void PokazTabeleKursow(const QDate &data)
{
    TfrmTabelaKursow okno;
    // The kind is set before the day, because UstawDzien fills the grid for whatever kind is set
    // at that moment.
    okno.UstawRodzaj(IdTabeliNBPA, NazwaRodzajuTabeli(IdTabeliNBPA));
    okno.UstawDzien(data);
    // The dialog is modal and lives on this function's stack.
    okno.exec();
}
