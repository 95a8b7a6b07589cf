/*
 * Edits one document's register data in a modal dialog. Ustaw loads a DaneDokumentu, bounds the
 * document date to its month or year and records whether the currency is locked; Dane reads the
 * fields back in the same shape. Contractor, currency, rate-table kind and group are ids held in
 * the dialog and set only through the choosers in WyboryDokumentu, opened by a Lista button, a
 * press on the field or F2; those fields are read-only and refuse typing. The rate can be typed or
 * fetched with Wprowadź kurs. OK needs a number, a contractor, a non-zero value, a currency and a
 * rate in range.
 */
#include "Dokumenty/EditRejestr_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleNazwy.h"
#include "Dialogi/WspolneDialogi.h"
#include "Dokumenty/PoleKwotyDokumentu.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "Uslugi/Kalendarz.h"
#include "Kursy/PolaKursu.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Ustawienia.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Default choosers: each calls the program's own chooser and gives the chosen id or 0; replacing
// them drives the editor without those windows.
WyboryEdytoraDokumentu WyboryDokumentu{
    [] { return PokazKontrahentow(true); },
    [] { return PokazWaluty(true); },
    [] { return WybierzRodzajTabeli(true); },
    [] { return PokazGrupy(true); },
};

namespace {

// Shown whenever a printable key is typed into a chooser-only field.
const QString TekstTylkoLista = QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2).");

PoleDaty *NowaData(QWidget *rodzic) { return new PoleDaty(rodzic); }

// A positive znaki caps the length (3 for a currency code); 0 marks a name field, which is sized
// by width instead.
QLineEdit *PoleTylkoDoOdczytu(QWidget *rodzic, int znaki = 0)
{
    auto *e = new QLineEdit(rodzic);
    e->setReadOnly(true);
    if (znaki > 0)
        e->setMaxLength(znaki);
    else // a name (contractor, rate-table kind, group): room for a usual one to be read whole
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 34);
    PokazujPoczatek(e);
    return e;
}

} // namespace

TfrmEditRejestr::TfrmEditRejestr(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditRejestr"));
    setWindowTitle(QStringLiteral(" Edycja dokumentu"));
    auto *uklad = new QVBoxLayout(this);
    auto *siatka = new QGridLayout;
    uklad->addLayout(siatka);
    // w counts grid rows; each wiersz call fills row w and moves on, so the rows follow the order
    // of the calls.
    int w = 0;
    const auto wiersz = [&](const QString &etykieta, QWidget *pole, QWidget *przycisk = nullptr) {
        auto *l = new QLabel(etykieta, this);
        l->setBuddy(pole);
        siatka->addWidget(l, w, 0);
        siatka->addWidget(pole, w, 1);
        if (przycisk)
            siatka->addWidget(przycisk, w, 2);
        ++w;
    };

    edtNumer = new QLineEdit(this);
    edtNumer->setMaxLength(30);
    wiersz(QStringLiteral("Numer dokumentu"), edtNumer);
    dtpData = NowaData(this);
    wiersz(QStringLiteral("Data dokumentu"), dtpData);
    dtpTerminPlatnosci = NowaData(this);
    wiersz(QStringLiteral("Termin płatności"), dtpTerminPlatnosci);
    edtKontrahent = PoleTylkoDoOdczytu(this);
    bbtnListaKontrahent = new QPushButton(QStringLiteral("Lista"), this);
    wiersz(QStringLiteral("Kontrahent"), edtKontrahent, bbtnListaKontrahent);
    rxceNetto = new PoleKwotyDokumentu(2, this);
    wiersz(QStringLiteral("Wartość dokumentu"), rxceNetto);
    edtWaluta = PoleTylkoDoOdczytu(this, 3);
    bbtnListaWaluta = new QPushButton(QStringLiteral("Lista"), this);
    wiersz(QStringLiteral("Waluta"), edtWaluta, bbtnListaWaluta);
    dtpDataPrzeli = NowaData(this);
    wiersz(QStringLiteral("Data przeliczania kursu"), dtpDataPrzeli);
    edtRodzajeTabel = PoleTylkoDoOdczytu(this);
    bbtnListaRodzajTabeli = new QPushButton(QStringLiteral("Lista"), this);
    wiersz(QStringLiteral("Rodzaj tabeli kursów"), edtRodzajeTabel, bbtnListaRodzajTabeli);
    bbtnWprowadzKurs = new QPushButton(QStringLiteral("Wprowadź kurs"), this);
    // The button takes the field column of its own row, with no label.
    siatka->addWidget(bbtnWprowadzKurs, w++, 1);

    // The rate, its unit and the table number share one panel that spans all three grid columns.
    pnlKurs = new QWidget(this);
    auto *panel = new QGridLayout(pnlKurs);
    panel->setContentsMargins(0, 0, 0, 0);
    rxceKurs = new PoleKwotyDokumentu(4, pnlKurs);
    cbJednostka = new QComboBox(pnlKurs);
    // The usual units; UstawJednostke appends any other positive unit when it is needed.
    cbJednostka->addItems({QStringLiteral("1"), QStringLiteral("100")});
    edtNumerTabeli = new QLineEdit(pnlKurs);
    edtNumerTabeli->setMaxLength(30);
    const auto wierszPanelu = [&](int r, const QString &etykieta, QWidget *pole) {
        auto *l = new QLabel(etykieta, pnlKurs);
        l->setBuddy(pole);
        panel->addWidget(l, r, 0);
        panel->addWidget(pole, r, 1);
    };
    wierszPanelu(0, QStringLiteral("Kurs waluty"), rxceKurs);
    wierszPanelu(1, QStringLiteral("Jednostka"), cbJednostka);
    wierszPanelu(2, QStringLiteral("Numer tabeli kursów"), edtNumerTabeli);
    siatka->addWidget(pnlKurs, w++, 0, 1, 3);

    edtGrupa = PoleTylkoDoOdczytu(this);
    BitBtn1 = new QPushButton(QStringLiteral("Lista"), this);
    wiersz(QStringLiteral("Dokument z grupy"), edtGrupa, BitBtn1);

    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnOK->setDefault(true);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);

    // Presses and keys on the four chooser-only fields go through eventFilter first.
    for (QWidget *p : {static_cast<QWidget *>(edtKontrahent), static_cast<QWidget *>(edtWaluta),
                       static_cast<QWidget *>(edtRodzajeTabel), static_cast<QWidget *>(edtGrupa)})
        p->installEventFilter(this);
    // eventFilter passes every key of the currency field on untouched, leaving its keys to this
    // helper.
    ListaPodKlawiszemF2(edtWaluta, bbtnListaWaluta);

    connect(edtNumer, &QLineEdit::textChanged, this, &TfrmEditRejestr::UstawDostepnoscOK);
    connect(rxceNetto, &PoleKwotyDokumentu::ZmienionoWartosc, this, &TfrmEditRejestr::UstawDostepnoscOK);
    connect(rxceKurs, &PoleKwotyDokumentu::ZmienionoWartosc, this, &TfrmEditRejestr::UstawDostepnoscOK);
    // A new document date moves the conversion date to the working day before it; Ustaw relies on
    // setting the conversion date after the document date.
    connect(dtpData, &PoleDaty::dateChanged, this,
            [this](const QDate &d) { dtpDataPrzeli->setDate(PoprzedniDzienRoboczy(d)); });
    // Wprowadź kurs follows the texts of the currency and table-kind fields, not their ids.
    connect(edtWaluta, &QLineEdit::textChanged, this, &TfrmEditRejestr::UstawDostepnoscKursu);
    connect(edtRodzajeTabel, &QLineEdit::textChanged, this, &TfrmEditRejestr::UstawDostepnoscKursu);
    connect(bbtnListaKontrahent, &QPushButton::clicked, this, [this] { WybierzKontrahenta(false); });
    connect(bbtnListaWaluta, &QPushButton::clicked, this, &TfrmEditRejestr::WybierzWalute);
    connect(bbtnListaRodzajTabeli, &QPushButton::clicked, this, [this] { WybierzRodzaj(false); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEditRejestr::WybierzGrupe);
    connect(bbtnWprowadzKurs, &QPushButton::clicked, this, &TfrmEditRejestr::bbtnWprowadzKursClick);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        UstawDostepnoscOK();
        // The unit check runs last, only once OK is enabled and PolaPrzyjete agrees.
        if (bbtnOK->isEnabled() && PolaPrzyjete(this) && JednostkaPolaDozwolona(cbJednostka))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Disabled until a table kind and a currency are both shown; Ustaw recomputes it.
    bbtnWprowadzKurs->setEnabled(false);
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditRejestr::Ustaw(const DaneDokumentu &d, bool calyRok, bool nieZmieniacWaluty)
{
    pnlKurs->setEnabled(true);
    bbtnWprowadzKurs->setEnabled(false);
    edtNumer->setText(d.Numer);
    // Example: for 15 March with calyRok false the allowed dates are 1..31 March; with calyRok
    // true, 1 January..31 December of that year.
    const QDate od = calyRok ? PierwszyDzienRoku(d.Data) : PierwszyDzienMiesiaca(d.Data);
    const QDate do_ = calyRok ? OstatniDzienRoku(d.Data) : OstatniDzienMiesiaca(d.Data);
    // The range is set before the date, so the given date is placed inside it.
    dtpData->setDateRange(od, do_);
    dtpData->setDate(d.Data);
    // after the document date, so that the given conversion date stays
    dtpTerminPlatnosci->setDate(d.TerminPlatnosci);
    dtpDataPrzeli->setDate(d.DataPrzeli);
    rxceNetto->UstawWartosc(d.Netto);
    rxceKurs->UstawWartosc(d.Kurs);
    IDKontrahent = d.IDKontrahent;
    IDWaluta = d.IDWaluta;
    IDRodzajeTabel = d.IDRodzajeTabel;
    IDGrupa = d.IDGrupa;
    edtKontrahent->setText(NazwaKontrahenta(IDKontrahent));
    edtWaluta->setText(KodWalutyWgID(IDWaluta));
    edtRodzajeTabel->setText(NazwaRodzajuTabeli(IDRodzajeTabel));
    edtGrupa->setText(OpisGrupy(IDGrupa));
    // Set after the rate; a unit of 0 or less leaves the box with no selection.
    UstawJednostke(d.Jednostka);
    edtNumerTabeli->setText(d.NumerTabeli);
    NieZmieniacWalute = nieZmieniacWaluty;
    // Both availability checks run last, once every id and field holds the document's values.
    UstawDostepnoscKursu();
    UstawDostepnoscOK();
}

DaneDokumentu TfrmEditRejestr::Dane() const
{
    // The ids come from the dialog's members, not from the read-only texts.
    DaneDokumentu d;
    d.Numer = edtNumer->text();
    d.Data = dtpData->date();
    d.TerminPlatnosci = dtpTerminPlatnosci->date();
    d.DataPrzeli = dtpDataPrzeli->date();
    d.Netto = rxceNetto->Wartosc();
    d.IDKontrahent = IDKontrahent;
    d.IDWaluta = IDWaluta;
    d.IDRodzajeTabel = IDRodzajeTabel;
    d.Kurs = rxceKurs->Wartosc();
    // Read through Jednostka, so an empty box gives 1.
    d.Jednostka = Jednostka();
    d.NumerTabeli = edtNumerTabeli->text();
    d.IDGrupa = IDGrupa;
    return d;
}

void TfrmEditRejestr::UstawJednostke(int jednostka)
{
    // Zero or a negative unit clears the selection; Jednostka then reads 1.
    if (jednostka <= 0) {
        cbJednostka->setCurrentIndex(-1);
        return;
    }
    const QString t = QString::number(jednostka);
    int i = cbJednostka->findText(t);
    // Example: 1000 is not listed, so it is appended as the third item and selected.
    if (i < 0) {
        cbJednostka->addItem(t);
        i = cbJednostka->count() - 1;
    }
    cbJednostka->setCurrentIndex(i);
}

int TfrmEditRejestr::Jednostka() const
{
    bool ok = false;
    const int j = cbJednostka->currentText().toInt(&ok);
    // An unreadable or non-positive text gives 1.
    return ok && j > 0 ? j : 1;
}

void TfrmEditRejestr::UstawDostepnoscOK()
{
    const Money kurs = rxceKurs->Wartosc();
    // The rate must be above 0 and at most NajwiekszyKursDokumentu; the zero rate set on a
    // currency change or a missing rate keeps OK off.
    bbtnOK->setEnabled(IDKontrahent != 0 && rxceNetto->Poprawna() && rxceNetto->Wartosc() != 0 &&
                       rxceKurs->Poprawna() && kurs > 0 && kurs <= NajwiekszyKursDokumentu && IDWaluta != 0 &&
                       !edtNumer->text().isEmpty());
}

void TfrmEditRejestr::UstawDostepnoscKursu()
{
    // A field holding only blanks counts as empty.
    bbtnWprowadzKurs->setEnabled(!edtRodzajeTabel->text().trimmed().isEmpty() &&
                                 !edtWaluta->text().trimmed().isEmpty());
}

void TfrmEditRejestr::WybierzKontrahenta(bool f2)
{
    const int id = WyboryDokumentu.Kontrahent ? WyboryDokumentu.Kontrahent() : 0;
    // A chooser giving 0 clears the contractor only when f2 is true; from a press or the button
    // the current one is kept.
    if (id != 0 || f2) {
        IDKontrahent = id;
        edtKontrahent->setText(NazwaKontrahenta(id));
    }
    UstawDostepnoscOK();
}

void TfrmEditRejestr::WybierzWalute()
{
    // With settlements the currency is locked: no chooser opens and a message says why.
    if (NieZmieniacWalute) {
        KomunikatInformacja(QString::fromUtf16(TekstSplatyBlokujaWalute));
        return;
    }
    const int id = WyboryDokumentu.Waluta ? WyboryDokumentu.Waluta() : 0;
    // A new currency zeroes the rate, so OK stays off until a rate is typed or fetched.
    if (id > 0) {
        rxceKurs->UstawWartosc(0);
        IDWaluta = id;
        edtWaluta->setText(KodWalutyWgID(id));
    }
    UstawDostepnoscOK();
}

void TfrmEditRejestr::WybierzRodzaj(bool f2)
{
    const int id = WyboryDokumentu.RodzajTabeli ? WyboryDokumentu.RodzajTabeli() : 0;
    // Same rule as the contractor: 0 clears the table kind only when f2 is true.
    if (id != 0 || f2) {
        IDRodzajeTabel = id;
        edtRodzajeTabel->setText(NazwaRodzajuTabeli(id));
    }
    UstawDostepnoscOK();
}

void TfrmEditRejestr::WybierzGrupe()
{
    // Unlike the other choosers, a result of 0 always clears the group.
    IDGrupa = WyboryDokumentu.Grupa ? WyboryDokumentu.Grupa() : 0;
    edtGrupa->setText(OpisGrupy(IDGrupa));
}

void TfrmEditRejestr::bbtnWprowadzKursClick()
{
    // The search gets both the ids and the shown texts of the table kind and currency, plus the
    // conversion date.
    const WynikWyszukiwaniaKursu w = WyszukajKurs(IDRodzajeTabel, edtRodzajeTabel->text(), dtpDataPrzeli->date(),
                                                  IDWaluta, edtWaluta->text());
    switch (w.stan) {
    case WynikWyszukiwaniaKursu::Znaleziony:
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(w.kurs);
        UstawJednostke(w.jednostka);
        break;
    // The table number is kept, but the rate goes to 0 with unit 1, which disables OK.
    case WynikWyszukiwaniaKursu::BrakKursu:
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(0);
        UstawJednostke(1);
        break;
    // Without a table only its number is cleared; the rate and unit stay as they were.
    case WynikWyszukiwaniaKursu::BrakTabeli:
        edtNumerTabeli->clear();
        break;
    }
    UstawDostepnoscOK();
}

bool TfrmEditRejestr::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // A press on a chooser field opens its chooser and is swallowed; a press on the group field is
    // passed on, so the group is chosen by F2 or its button only.
    if (zdarzenie->type() == QEvent::MouseButtonPress) {
        if (obiekt == edtKontrahent)
            WybierzKontrahenta(false);
        else if (obiekt == edtWaluta)
            WybierzWalute();
        else if (obiekt == edtRodzajeTabel)
            WybierzRodzaj(false);
        else
            return QDialog::eventFilter(obiekt, zdarzenie);
        return true;
    }
    // Keys of the currency field are not filtered here at all.
    if (zdarzenie->type() != QEvent::KeyPress || obiekt == edtWaluta)
        return QDialog::eventFilter(obiekt, zdarzenie);
    auto *k = static_cast<QKeyEvent *>(zdarzenie);
    // F2 without modifiers passes f2 as true, so a chooser giving 0 clears the contractor or table
    // kind.
    if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
        if (obiekt == edtKontrahent)
            WybierzKontrahenta(true);
        else if (obiekt == edtRodzajeTabel)
            WybierzRodzaj(true);
        else if (obiekt == edtGrupa)
            WybierzGrupe();
        return true;
    }
    // keys that would type something are refused; moving on, Esc and Enter keep working
    const QString t = k->text();
    // Only printable keys without Ctrl or Alt are refused, so shortcuts such as Ctrl+C still work.
    if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        KomunikatBlad(TekstTylkoLista);
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool EdytujDokument(DaneDokumentu &d, bool calyRok, bool nieZmieniacWaluty)
{
    // On cancel d stays as given; on OK it gets every field back from Dane.
    auto okno = std::make_unique<TfrmEditRejestr>(OknoWlasciciela());
    okno->Ustaw(d, calyRok, nieZmieniacWaluty);
    if (okno->exec() != QDialog::Accepted)
        return false;
    d = okno->Dane();
    return true;
}
