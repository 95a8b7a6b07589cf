/*
 * Implements the editor dialog for one account operation. EdytujOperacje creates TfrmEditRachunek,
 * fills it from a DaneOperacji with Wypelnij, runs it modally and, on acceptance, reads the fields
 * back through Dane. While it is open, field signals feed ZmianaKwot, ZmianaDaty and UstawOK.
 * These keep OK enabled only with a date after the last posted one, a contractor, one amount, a
 * rate in range and a currency, and show hints for whatever is missing. The contractor and
 * table-kind fields are filled only through choosers opened by a click or F2, and OK rechecks the
 * date against postings before accepting.
 */
#include "Operacje/EditRachunek_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleNazwy.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Kursy/PolaKursu.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "Ksiegowosc/Rachunki.h"
#include "Operacje/OpisyOperacji.h"
#include "Operacje/PoleKwoty.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The two choosers the dialog opens, held as callables; an empty callable makes the choice count
// as cancelled, with id 0.
OknaEdytoraOperacji OknaEdytoraOperacji_{[] { return PokazKontrahentow(true); },
                                         [] { return WybierzRodzajTabeli(true); }};

namespace {

// The largest rate the rate column holds (214 748,3647).
constexpr Money NajwiekszyKursOperacji = 2147483647;

const QString TekstTylkoLista = QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2).");

PoleDaty *NowaData(QWidget *rodzic, const char *nazwa)
{
    auto *d = new PoleDaty(rodzic);
    d->setObjectName(QLatin1String(nazwa));
    return d;
}

// The hints beside the fields that keep OK off: dark red, with room for the longest, so that
// the window does not change its width as they come and go.
const QString HintDaty = QStringLiteral("ten dzień jest już zaksięgowany");
const QString HintKontrahenta = QStringLiteral("wybierz kontrahenta: Lista (F2)");
const QString HintKwoty = QStringLiteral("wpisz wpłatę albo wypłatę");
const QString HintKursu = QStringLiteral("wpisz kurs lub użyj „Wprowadź kurs”");

// Width example: if the widest of the four hints measures 200 pixels in the label's font, every
// hint label gets a minimum of 204, so the hint column keeps one width whichever hints are shown.
QLabel *NowyBrak(QWidget *rodzic, const char *nazwa)
{
    auto *l = new QLabel(rodzic);
    l->setObjectName(QLatin1String(nazwa));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(170, 0, 0));
    l->setPalette(p);
    int szerokosc = 0;
    for (const QString &t : {HintDaty, HintKontrahenta, HintKwoty, HintKursu})
        szerokosc = std::max(szerokosc, l->fontMetrics().horizontalAdvance(t));
    l->setMinimumWidth(szerokosc + 4);
    return l;
}

} // namespace

// Lays the fields out in a grid: w is the current row, labels go in column 0, fields in columns 1
// and 2, and hint labels in column 3. The etykieta lambda captures w by reference, so it must be
// called before w is advanced for that row.
TfrmEditRachunek::TfrmEditRachunek(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditRachunek"));
    setWindowTitle(QStringLiteral("Edycja operacji na rachunku"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *uklad = new QVBoxLayout(this);
    auto *siatka = new QGridLayout;
    uklad->addLayout(siatka);
    int w = 0;
    const auto etykieta = [&](const QString &tekst, QWidget *pole) {
        auto *l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, w, 0);
        return l;
    };

    edtNumer = new QLineEdit(this);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    edtNumer->setMaxLength(30);
    etykieta(QStringLiteral("Oznaczenie operacji"), edtNumer);
    siatka->addWidget(edtNumer, w++, 1, 1, 2);

    dtpData = NowaData(this, "dtpData");
    etykieta(QStringLiteral("Data"), dtpData);
    siatka->addWidget(dtpData, w, 1);
    lblBrakDaty = NowyBrak(this, "lblBrakDaty");
    siatka->addWidget(lblBrakDaty, w++, 3);

    edtKontrahent = new QLineEdit(this);
    edtKontrahent->setObjectName(QStringLiteral("edtKontrahent"));
    edtKontrahent->setReadOnly(true);
    PokazujPoczatek(edtKontrahent);
    bbtnListaKontrahent = new QPushButton(QStringLiteral("Lista"), this);
    bbtnListaKontrahent->setObjectName(QStringLiteral("bbtnListaKontrahent"));
    // Not auto-default, so Enter reaches the default OK button rather than a Lista button.
    bbtnListaKontrahent->setAutoDefault(false);
    etykieta(QStringLiteral("Kontrahent"), edtKontrahent);
    siatka->addWidget(edtKontrahent, w, 1);
    siatka->addWidget(bbtnListaKontrahent, w, 2);
    lblBrakKontrahenta = NowyBrak(this, "lblBrakKontrahenta");
    siatka->addWidget(lblBrakKontrahenta, w++, 3);

    rxceDebet = new PoleKwoty(2, this);
    rxceDebet->setObjectName(QStringLiteral("rxceDebet"));
    etykieta(QStringLiteral("Wpłata"), rxceDebet);
    siatka->addWidget(rxceDebet, w, 1);
    lblBrakKwoty = NowyBrak(this, "lblBrakKwoty");
    siatka->addWidget(lblBrakKwoty, w++, 3);
    rxceCredit = new PoleKwoty(2, this);
    rxceCredit->setObjectName(QStringLiteral("rxceCredit"));
    etykieta(QStringLiteral("Wypłata"), rxceCredit);
    siatka->addWidget(rxceCredit, w++, 1);

    cbNieobliczaj = new QCheckBox(QStringLiteral("nie obliczaj różnicy kursowej"), this);
    cbNieobliczaj->setObjectName(QStringLiteral("cbNieobliczaj"));
    siatka->addWidget(cbNieobliczaj, w++, 1, 1, 2);

    dtpDataPrzeli = NowaData(this, "dtpDataPrzeli");
    lblDataPrzeli = etykieta(QStringLiteral("Data przeliczania kursu "), dtpDataPrzeli);
    EtykietaDanych(lblDataPrzeli); // the currency's code follows
    siatka->addWidget(dtpDataPrzeli, w++, 1);

    edtRodzajeTabel = new QLineEdit(this);
    edtRodzajeTabel->setObjectName(QStringLiteral("edtRodzajeTabel"));
    edtRodzajeTabel->setReadOnly(true);
    PokazujPoczatek(edtRodzajeTabel);
    bbtnListaRodzajTabeli = new QPushButton(QStringLiteral("Lista"), this);
    bbtnListaRodzajTabeli->setObjectName(QStringLiteral("bbtnListaRodzajTabeli"));
    bbtnListaRodzajTabeli->setAutoDefault(false);
    etykieta(QStringLiteral("Rodzaj tabeli kursów"), edtRodzajeTabel);
    siatka->addWidget(edtRodzajeTabel, w, 1);
    siatka->addWidget(bbtnListaRodzajTabeli, w++, 2);

    bbtnWprowadzKurs = new QPushButton(QStringLiteral("Wprowadź kurs"), this);
    bbtnWprowadzKurs->setObjectName(QStringLiteral("bbtnWprowadzKurs"));
    bbtnWprowadzKurs->setAutoDefault(false);
    siatka->addWidget(bbtnWprowadzKurs, w++, 1);

    rxceKurs = new PoleKwoty(4, this);
    rxceKurs->setObjectName(QStringLiteral("rxceKurs"));
    // the rate column holds no more: a larger rate typed is refused, never cut
    rxceKurs->UstawZakres(0, NajwiekszyKursOperacji);
    etykieta(QStringLiteral("Kurs waluty"), rxceKurs);
    siatka->addWidget(rxceKurs, w, 1);
    lblBrakKursu = NowyBrak(this, "lblBrakKursu");
    siatka->addWidget(lblBrakKursu, w++, 3);
    cbJednostka = new QComboBox(this);
    cbJednostka->setObjectName(QStringLiteral("cbJednostka"));
    // Only 1 and 100 are offered; UstawJednostke appends any other stored or found unit.
    cbJednostka->addItems({QStringLiteral("1"), QStringLiteral("100")});
    etykieta(QStringLiteral("Jednostka"), cbJednostka);
    siatka->addWidget(cbJednostka, w++, 1);
    edtNumerTabeli = new QLineEdit(this);
    edtNumerTabeli->setObjectName(QStringLiteral("edtNumerTabeli"));
    edtNumerTabeli->setMaxLength(30);
    etykieta(QStringLiteral("Numer tabeli kursów"), edtNumerTabeli);
    siatka->addWidget(edtNumerTabeli, w++, 1, 1, 2);

    cbOpis = new QComboBox(this);
    cbOpis->setObjectName(QStringLiteral("cbOpis"));
    cbOpis->setEditable(true);
    // With NoInsert, typed text never enters the list; the dictionary is written only by
    // btnOKClick.
    cbOpis->setInsertPolicy(QComboBox::NoInsert);
    cbOpis->lineEdit()->setMaxLength(50); // the width of OPIS
    cbOpis->setMinimumWidth(320);
    etykieta(QStringLiteral("Opis operacji"), cbOpis);
    siatka->addWidget(cbOpis, w++, 1, 1, 2);

    lblZapamietanyNumerFaktury = new QLabel(QStringLiteral("F2 - dopisz zapamiętany numer faktury "), this);
    lblZapamietanyNumerFaktury->setObjectName(QStringLiteral("lblZapamietanyNumerFaktury"));
    siatka->addWidget(lblZapamietanyNumerFaktury, w++, 1, 1, 2);

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setAutoDefault(false);
    przyciski->addWidget(btnOK);
    przyciski->addWidget(btnAnuluj);
    uklad->addLayout(przyciski);

    // the choosers
    connect(bbtnListaKontrahent, &QPushButton::clicked, this, [this] { WybierzKontrahenta(); });
    connect(bbtnListaRodzajTabeli, &QPushButton::clicked, this, [this] { WybierzRodzaj(false); });
    // The read-only fields get their clicks and keys through eventFilter, which opens the
    // choosers; the description's line edit is filtered only for F2.
    edtKontrahent->installEventFilter(this);
    edtRodzajeTabel->installEventFilter(this);
    cbOpis->lineEdit()->installEventFilter(this);
    connect(bbtnWprowadzKurs, &QPushButton::clicked, this, [this] { bbtnWprowadzKursClick(); });

    // the fields
    connect(edtNumer, &QLineEdit::textChanged, this, [this] { UstawOK(); });
    // Every field that OK depends on ends in UstawOK, either directly or through ZmianaKwot.
    connect(rxceKurs, &PoleKwoty::zmienionoWartosc, this, [this] { UstawOK(); });
    connect(rxceDebet, &PoleKwoty::zmienionoWartosc, this, [this] { ZmianaKwot(); });
    connect(rxceCredit, &PoleKwoty::zmienionoWartosc, this, [this] { ZmianaKwot(); });
    connect(dtpData, &PoleDaty::dateChanged, this, [this] { ZmianaDaty(); });
    connect(dtpData, &PoleDaty::editingFinished, this, [this] {
        // The check runs only while the dialog is visible: Wypelnij sets the date before the
        // dialog is shown, and the first check then runs from Aktywacja.
        if (isVisible())
            SprawdzDateOperacji();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

// Must run before the dialog is shown. For a posted operation, every field that fixes the amounts,
// dates or rate is disabled and both rate buttons are hidden, which leaves the number, contractor
// and description editable.
void TfrmEditRachunek::Wypelnij(const DaneOperacji &d, bool zaksiegowana, bool proponowana)
{
    m_zaksiegowana = zaksiegowana;
    if (zaksiegowana) {
        for (QWidget *p : {static_cast<QWidget *>(dtpData), static_cast<QWidget *>(rxceDebet),
                           static_cast<QWidget *>(rxceCredit), static_cast<QWidget *>(dtpDataPrzeli),
                           static_cast<QWidget *>(edtRodzajeTabel), static_cast<QWidget *>(cbNieobliczaj),
                           static_cast<QWidget *>(rxceKurs), static_cast<QWidget *>(cbJednostka),
                           static_cast<QWidget *>(edtNumerTabeli)})
            p->setEnabled(false);
        bbtnListaRodzajTabeli->hide();
        bbtnWprowadzKurs->hide();
    }
    // Disabled until a table kind and a currency are known; re-enabled below only for an unposted
    // operation.
    bbtnWprowadzKurs->setEnabled(false);
    edtNumer->setText(d.NUMER);
    QDate data = d.DATA.isValid() ? d.DATA : QDate::currentDate();
    QDate dataPrzeli = d.DATAPRZELI;
    // A proposed new operation moves its date to the first day DataPoZaksiegowanych allows and
    // sets the rate date to the working day before that. A date that is already free keeps the
    // given rate date.
    if (proponowana && !zaksiegowana) {
        const QDate wolna = DataPoZaksiegowanych(IDRachunkiWal218, data);
        if (wolna != data) {
            data = wolna;
            dataPrzeli = PoprzedniDzienRoboczy(wolna);
        }
    }
    dtpData->setDate(data);
    // after the date, whose change proposes a rate date of its own
    dtpDataPrzeli->setDate(dataPrzeli.isValid() ? dataPrzeli : PoprzedniDzienRoboczy(dtpData->date()));
    rxceDebet->UstawWartosc(d.DEBET);
    rxceCredit->UstawWartosc(d.CREDIT);
    IDKontrahent = d.IDKONTRAHENT;
    // An id of 0 means no contractor and leaves the field empty, which UstawOK then reports.
    edtKontrahent->setText(IDKontrahent != 0 ? NazwaKontrahenta(IDKontrahent).trimmed() : QString());
    IDWaluta = d.IDWALUTA;
    lblDataPrzeli->setText(QStringLiteral("Data przeliczania kursu ") + KodWalutyWgID(IDWaluta).trimmed());
    IDRodzajeTabel = d.IDRODZAJETABEL;
    edtRodzajeTabel->setText(IDRodzajeTabel != 0 ? NazwaRodzajuTabeli(IDRodzajeTabel).trimmed() : QString());
    rxceKurs->UstawWartosc(d.KURS);
    // Keeps the stored unit so that Dane can return it when the list shows nothing.
    m_jednostka = d.JEDNOSTKA;
    UstawJednostke(d.JEDNOSTKA);
    edtNumerTabeli->setText(d.NUMERTABELI);
    cbOpis->setEditText(d.OPIS);
    cbNieobliczaj->setChecked(d.NIEOBLICZAJ == QLatin1String("Y"));
    lblZapamietanyNumerFaktury->setVisible(!NumerRozliczanegoDokumentu.trimmed().isEmpty());
    // Reset on each fill; only an F2 insertion of the invoice number sets it.
    NieDodawajOpisuDoSlownika = false;
    // Sets which amount field and the checkbox are editable for the loaded amounts, then runs
    // UstawOK.
    ZmianaKwot();
    if (!m_zaksiegowana)
        bbtnWprowadzKurs->setEnabled(!edtRodzajeTabel->text().trimmed().isEmpty() && IDWaluta != 0);
    UstawOK();
}

// Example: 10000 is not in the list, so it is appended as a third item and selected; 100 selects
// the existing item; 0 or a negative unit clears the selection.
void TfrmEditRachunek::UstawJednostke(int jednostka)
{
    // a unit other than 1 and 100 (a downloaded 10000, say) is shown and kept as it is
    if (jednostka > 0) {
        const QString t = QString::number(jednostka);
        int i = cbJednostka->findText(t);
        if (i < 0) {
            cbJednostka->addItem(t);
            i = cbJednostka->count() - 1;
        }
        cbJednostka->setCurrentIndex(i);
    } else {
        cbJednostka->setCurrentIndex(-1);
    }
}

// Builds a fresh DaneOperacji from the fields; EdytujOperacje assigns it over the caller's record.
DaneOperacji TfrmEditRachunek::Dane() const
{
    DaneOperacji d;
    d.NUMER = edtNumer->text();
    d.DATA = dtpData->date();
    d.DATAPRZELI = dtpDataPrzeli->date();
    // Both amounts pass through Zaokraglij with 4 before they are returned; the rate is taken as
    // the field holds it.
    d.DEBET = Zaokraglij(4, rxceDebet->Wartosc());
    d.CREDIT = Zaokraglij(4, rxceCredit->Wartosc());
    d.IDKONTRAHENT = IDKontrahent;
    d.IDWALUTA = IDWaluta;
    d.IDRODZAJETABEL = IDRodzajeTabel;
    d.KURS = rxceKurs->Wartosc();
    // as shown; an empty list (a stored unit of 0 or less) is no unit of 1: OK refuses it where
    // it can be chosen, and a posted operation keeps the unit it has
    d.JEDNOSTKA = cbJednostka->currentIndex() < 0 ? m_jednostka : cbJednostka->currentText().toInt();
    d.NUMERTABELI = edtNumerTabeli->text();
    d.OPIS = cbOpis->currentText();
    // Stored as the text Y or N, the same test Wypelnij reads back.
    d.NIEOBLICZAJ = cbNieobliczaj->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    return d;
}

namespace {
// A text refused is something typed: it holds the other amount off and OK on, whose check then
// says what is wrong with it (it is never read as no amount).
bool MaKwote(const PoleKwoty *pole)
{
    return pole->Wartosc() != 0 || !pole->Odmowa().isEmpty();
}
} // namespace

void TfrmEditRachunek::UstawOK()
{
    const bool kwota = MaKwote(rxceDebet) || MaKwote(rxceCredit);
    // Example: with a contractor, a deposit, a rate of 0 and a currency, kurs is false, so OK
    // stays grey and the rate hint appears, unless the rate field holds refused text, whose own
    // message then stands. A missing currency disables OK without any hint.
    const bool kurs = rxceKurs->Wartosc() > 0 && rxceKurs->Wartosc() <= NajwiekszyKursOperacji;
    btnOK->setEnabled(!NieprawidlowaData && IDKontrahent != 0 && kwota && kurs && IDWaluta != 0);
    // a grey OK says why, beside the field that holds it back
    lblBrakDaty->setText(NieprawidlowaData ? HintDaty : QString());
    lblBrakKontrahenta->setText(IDKontrahent == 0 ? HintKontrahenta : QString());
    lblBrakKwoty->setText(kwota ? QString() : HintKwoty);
    lblBrakKursu->setText(kurs || !rxceKurs->Odmowa().isEmpty() ? QString() : HintKursu);
}

void TfrmEditRachunek::ZmianaKwot()
{
    // For an unposted operation the amounts exclude each other: a deposit disables the withdrawal
    // field and the other way round. The checkbox for skipping the rate difference is offered only
    // for an enabled, non-zero withdrawal. A posted operation keeps the fields Wypelnij disabled.
    if (!m_zaksiegowana) {
        rxceCredit->setEnabled(!MaKwote(rxceDebet));
        rxceDebet->setEnabled(!MaKwote(rxceCredit));
        cbNieobliczaj->setEnabled(rxceCredit->Wartosc() != 0 && rxceCredit->isEnabled());
    }
    UstawOK();
}

void TfrmEditRachunek::ZmianaDaty()
{
    // Every change of the operation date overwrites the rate date with the previous working day,
    // including a rate date chosen by hand.
    dtpDataPrzeli->setDate(PoprzedniDzienRoboczy(dtpData->date()));
}

void TfrmEditRachunek::SprawdzDateOperacji()
{
    // a refused text is no date to guard: the field itself says what is wrong with it
    if (!dtpData->isEnabled() || !dtpData->date().isValid() || dtpData->Odrzucona())
        return;
    const QDate ostatnia = DataOstatniejOperacji(IDRachunkiWal218);
    const QDate data = dtpData->date();
    // The date must be strictly later than the last posted operation of account IDRachunkiWal218,
    // so a date on that same day is refused too.
    if (data > ostatnia) {
        NieprawidlowaData = false;
    } else {
        const QString d = data.toString(QStringLiteral("dd.MM.yyyy"));
        NieprawidlowaData = true;
        // OK and the date hint are updated before the modal message, so they already show the
        // refusal while the message is open.
        UstawOK();
        KomunikatBlad(QStringLiteral("Dnia ") + d +
                      QStringLiteral(" (lub później) są już zaksięgowane operacje. Aby wprowadzić/poprawić operację "
                                     "na dzień ") +
                      d + QStringLiteral(", najpierw odksięguj (CTRL-X) wszystkie z dnia ") + d +
                      QStringLiteral(" i późniejsze lub zmień tę datę."));
        // the next keys change the date, not the field the user was moving to
        QTimer::singleShot(0, dtpData, [this] { OddajKlawiature(dtpData); });
    }
    UstawOK();
}

void TfrmEditRachunek::WczytajOpisy()
{
    // Clearing the editable list also clears its text, so the typed text is saved first and put
    // back; index -1 keeps the first item from replacing it.
    const QString tekst = cbOpis->currentText();
    cbOpis->clear();
    cbOpis->addItems(WczytajOpisyOperacji());
    cbOpis->setCurrentIndex(-1);
    cbOpis->setEditText(tekst);
}

// Runs after the first show and after each chooser closes, so the date is rechecked and
// descriptions saved meanwhile appear in the list.
void TfrmEditRachunek::Aktywacja()
{
    SprawdzDateOperacji();
    WczytajOpisy();
}

void TfrmEditRachunek::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_pokazano) {
        m_pokazano = true;
        // Queued so the check, which may show a message, runs once the dialog is on screen;
        // m_pokazano limits it to the first show.
        QMetaObject::invokeMethod(this, [this] { Aktywacja(); }, Qt::QueuedConnection);
    }
}

void TfrmEditRachunek::WybierzKontrahenta()
{
    // 0 means the chooser was cancelled or is not set; the previous contractor then stays.
    const int id = OknaEdytoraOperacji_.WybierzKontrahenta ? OknaEdytoraOperacji_.WybierzKontrahenta() : 0;
    if (id != 0) {
        IDKontrahent = id;
        edtKontrahent->setText(NazwaKontrahenta(id).trimmed());
    }
    UstawOK();
    Aktywacja();
}

void TfrmEditRachunek::WybierzRodzaj(bool takzeAnulowany)
{
    const int id = OknaEdytoraOperacji_.WybierzRodzajTabeli ? OknaEdytoraOperacji_.WybierzRodzajTabeli() : 0;
    // takzeAnulowany is true only for F2: a cancelled F2 clears the table kind, while a cancelled
    // click keeps it.
    if (id != 0 || takzeAnulowany) {
        IDRodzajeTabel = id;
        edtRodzajeTabel->setText(id != 0 ? NazwaRodzajuTabeli(id).trimmed() : QString());
    }
    if (!m_zaksiegowana)
        bbtnWprowadzKurs->setEnabled(!edtRodzajeTabel->text().trimmed().isEmpty() && IDWaluta != 0);
    UstawOK();
    Aktywacja();
}

void TfrmEditRachunek::bbtnWprowadzKursClick()
{
    // The lookup uses the chosen table kind, the rate date and the account's currency.
    const WynikWyszukiwaniaKursu w = WyszukajKurs(IDRodzajeTabel, edtRodzajeTabel->text().trimmed(),
                                                  dtpDataPrzeli->date(), IDWaluta, KodWalutyWgID(IDWaluta).trimmed());
    switch (w.stan) {
    case WynikWyszukiwaniaKursu::Znaleziony:
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(w.kurs);
        UstawJednostke(w.jednostka);
        break;
    // No table: only the table number is cleared, and the rate and unit stay as they were.
    case WynikWyszukiwaniaKursu::BrakTabeli:
        edtNumerTabeli->clear();
        break;
    // No rate in the table: the rate becomes 0, which keeps OK off, and the unit becomes 1.
    case WynikWyszukiwaniaKursu::BrakKursu:
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(0);
        UstawJednostke(1);
        break;
    }
    UstawOK();
}

bool TfrmEditRachunek::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // Only mouse presses and key presses are handled; every other event goes on to QDialog.
    const bool klik = zdarzenie->type() == QEvent::MouseButtonPress;
    const bool klawisz = zdarzenie->type() == QEvent::KeyPress;
    if (!klik && !klawisz)
        return QDialog::eventFilter(obiekt, zdarzenie);
    const auto *k = klawisz ? static_cast<QKeyEvent *>(zdarzenie) : nullptr;
    // keys that only move the focus or close the dialog keep their meaning
    const bool nawigacja = k && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                                 k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                                 k->key() == Qt::Key_Escape || k->key() == Qt::Key_Shift ||
                                 k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt);
    if (obiekt == edtKontrahent) {
        if (klik || (k && k->key() == Qt::Key_F2)) {
            WybierzKontrahenta();
            return true;
        }
        // Arrow and editing keys are swallowed too, without any message.
        return !nawigacja; // other keys do nothing
    }
    // Only while enabled: for a posted operation the field is disabled and its events fall through
    // to QDialog.
    if (obiekt == edtRodzajeTabel && edtRodzajeTabel->isEnabled()) {
        if (klik) {
            WybierzRodzaj(false);
            return true;
        }
        if (k && k->key() == Qt::Key_F2) {
            WybierzRodzaj(true);
            return true;
        }
        if (!nawigacja) {
            // Unlike the contractor field, a typed key here brings the message that the field can
            // be filled only from the list.
            KomunikatBlad(TekstTylkoLista);
            return true;
        }
        return false;
    }
    if (obiekt == cbOpis->lineEdit() && k && k->key() == Qt::Key_F2) {
        // F2 appends the remembered document number to the typed text with no separator.
        const QString opis = cbOpis->currentText() + NumerRozliczanegoDokumentu.trimmed();
        // the description holds 50 characters: a number that would not fit whole is not cut
        if (opis.size() > DlugoscPola(cbOpis->lineEdit())) {
            KomunikatBlad(QStringLiteral("Numer dokumentu ") + NumerRozliczanegoDokumentu.trimmed()
                          + QStringLiteral(" nie zmieści się w opisie operacji (najwyżej %1 znaków). Proszę skrócić opis "
                                           "i ponownie wcisnąć F2.")
                                .arg(DlugoscPola(cbOpis->lineEdit())));
            return true;
        }
        cbOpis->setEditText(opis);
        // A description composed with the number is not saved to the dictionary by btnOKClick.
        NieDodawajOpisuDoSlownika = true;
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TfrmEditRachunek::btnOKClick()
{
    // The enabled state of OK is checked again, along with PolaPrzyjete and, where the unit can be
    // chosen, JednostkaPolaDozwolona.
    if (!btnOK->isEnabled() || !PolaPrzyjete(this)
        || (cbJednostka->isEnabled() && !JednostkaPolaDozwolona(cbJednostka)))
        return;
    // An enabled date field means an unposted operation; a posted one skips both the date recheck
    // and the dictionary.
    if (dtpData->isEnabled()) {
        // postings made meanwhile at another workstation
        const QDate ostatnia = DataOstatniejOperacji(IDRachunkiWal218);
        if (dtpData->date() <= ostatnia) {
            KomunikatBlad(TekstDatyZaksiegowanej(dtpData->date()));
            // The dialog is rejected, so the caller gets false and its record stays unchanged.
            reject();
            return;
        }
        if (!NieDodawajOpisuDoSlownika)
            ZapiszOpisOperacji(cbOpis->currentText());
    }
    // The position goes into the shared variables, which EdytujOperacje reads to place the next
    // editor.
    PolozenieEdytoraOperacjiLeft = x();
    PolozenieEdytoraOperacjiTop = y();
    accept();
}

// Returns true and overwrites d only when the dialog is accepted.
bool EdytujOperacje(DaneOperacji &d, bool zaksiegowana, bool proponowana)
{
    TfrmEditRachunek okno(OknoWlasciciela());
    okno.Wypelnij(d, zaksiegowana, proponowana);
    okno.adjustSize();
    // A sum of zero is taken as no saved position, and the window keeps the placement Qt gives it.
    if (PolozenieEdytoraOperacjiLeft + PolozenieEdytoraOperacjiTop != 0)
        okno.move(PolozenieEdytoraOperacjiLeft, PolozenieEdytoraOperacjiTop);
    if (okno.exec() != QDialog::Accepted)
        return false;
    d = okno.Dane();
    return true;
}
