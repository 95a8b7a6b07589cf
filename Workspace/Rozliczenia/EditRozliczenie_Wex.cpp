/*
 * Edits one settlement (payment) or one prepayment in a modal dialog. EdytujRozliczenie creates
 * the form, Wypelnij loads the values and chooses the mode, and on OK the fields are copied back
 * into the caller's reference parameters. UstawKontrahenta, UstawRodzaj and UstawWalute each keep
 * an id member and its displayed text together. UstawDostepnoscOK re-decides whether OK is enabled
 * after every change of amount, rate, currency or table. The rate is either typed or found by
 * bbtnWprowadzKursClick from the table kind, the conversion date and the currency. The contractor
 * and table-kind fields are read-only and change only through their list choosers, which are
 * reached by the Lista buttons, by F2 or, for the table kind, by a mouse click, all routed through
 * eventFilter.
 */
#include "Rozliczenia/EditRozliczenie_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleNazwy.h"
#include "Dialogi/TekstyDanych.h"
#include "Kursy/PolaKursu.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Baza/Wyszukiwanie.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The upper bound of the rate field's range set in the constructor; the lower bound is 0.
constexpr Money NajwiekszyKurs = 2147483647; // the KURS domain, 214748.3647

// The contractor list is open (the editor is reached from its prepayment window).
bool OtwartaListaKontrahentow()
{
    // Looks only at visible top-level windows, so a hidden contractor list window with the same
    // object name does not count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmKontrahent") && w->isVisible())
            return true;
    return false;
}
} // namespace

TfrmEditRozliczenie::TfrmEditRozliczenie(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditRozliczenie"));
    setWindowTitle(QStringLiteral(" Edycja rozliczenia (płatności)"));
    auto nazwij = [](QWidget *w, const char *nazwa) {
        w->setObjectName(QLatin1String(nazwa));
        return w;
    };
    lblNumer = new QLabel(QStringLiteral("Numer dokumentu rozliczającego (płatności)"), this);
    edtNumer = new QLineEdit(this);
    nazwij(edtNumer, "edtNumer");
    edtNumer->setMaxLength(30);
    lblKontrahent = new QLabel(QStringLiteral("Kontrahent"), this);
    edtKontrahent = new QLineEdit(this);
    nazwij(edtKontrahent, "edtKontrahent");
    edtKontrahent->setReadOnly(true);
    PokazujPoczatek(edtKontrahent);
    bbtnListaKontrahent = new QPushButton(QStringLiteral("Lista"), this);
    nazwij(bbtnListaKontrahent, "bbtnListaKontrahent");
    rxceKwota = new EdycjaKwoty(2, this);
    nazwij(rxceKwota, "rxceKwota");
    rxceKwota->setToolTip(QStringLiteral("F2 - kwota pozostała do rozliczenia"));
    lblWaluta = new QLabel(this);
    EtykietaDanych(lblWaluta);
    nazwij(lblWaluta, "lblWaluta");
    QFont gruba = lblWaluta->font();
    gruba.setBold(true);
    lblWaluta->setFont(gruba);
    SpeedButton1 = new QPushButton(QStringLiteral("WALUTA"), this);
    nazwij(SpeedButton1, "SpeedButton1");
    dtpData = new PoleDaty(this);
    nazwij(dtpData, "dtpData");
    dtpDataPrzeli = new PoleDaty(this);
    nazwij(dtpDataPrzeli, "dtpDataPrzeli");
    edtRodzajeTabel = new QLineEdit(this);
    nazwij(edtRodzajeTabel, "edtRodzajeTabel");
    edtRodzajeTabel->setReadOnly(true);
    PokazujPoczatek(edtRodzajeTabel);
    bbtnListaRodzajTabeli = new QPushButton(QStringLiteral("Lista"), this);
    nazwij(bbtnListaRodzajTabeli, "bbtnListaRodzajTabeli");
    bbtnWprowadzKurs = new QPushButton(QStringLiteral("Wprowadź kurs"), this);
    nazwij(bbtnWprowadzKurs, "bbtnWprowadzKurs");
    rxceKurs = new EdycjaKwoty(4, this);
    nazwij(rxceKurs, "rxceKurs");
    // The rate may be 0..NajwiekszyKurs in the field, but UstawDostepnoscOK still needs a rate
    // above 0 to enable OK.
    rxceKurs->UstawZakres(0, NajwiekszyKurs);
    cbJednostka = new QComboBox(this);
    nazwij(cbJednostka, "cbJednostka");
    edtNumerTabeli = new QLineEdit(this);
    nazwij(edtNumerTabeli, "edtNumerTabeli");
    edtNumerTabeli->setMaxLength(30);
    cbOperacja = new QCheckBox(QStringLiteral("utworzyć odnośną operację na rachunku walutowym "), this);
    nazwij(cbOperacja, "cbOperacja");
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    nazwij(bbtnOK, "bbtnOK");
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    nazwij(bbtnAnuluj, "bbtnAnuluj");
    // With autoDefault off on every other button, Enter in any field triggers only bbtnOK, the
    // default button. A focused Lista, WALUTA or Anuluj button does not take Enter over.
    for (QPushButton *b : {bbtnListaKontrahent, SpeedButton1, bbtnListaRodzajTabeli, bbtnWprowadzKurs, bbtnAnuluj})
        b->setAutoDefault(false);

    auto *g = new QGridLayout;
    // `w` is the grid row. The last addWidget of each row post-increments it, so rows follow in
    // the order written and a row can be inserted by adding its lines in place.
    int w = 0;
    g->addWidget(lblNumer, w, 0);
    g->addWidget(edtNumer, w++, 1, 1, 3);
    g->addWidget(lblKontrahent, w, 0);
    g->addWidget(edtKontrahent, w, 1, 1, 2);
    g->addWidget(bbtnListaKontrahent, w++, 3);
    g->addWidget(new QLabel(QStringLiteral("Kwota"), this), w, 0);
    g->addWidget(rxceKwota, w, 1);
    g->addWidget(lblWaluta, w, 2);
    g->addWidget(SpeedButton1, w++, 3);
    g->addWidget(new QLabel(QStringLiteral("Data dokumentu rozliczającego"), this), w, 0);
    g->addWidget(dtpData, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Data przeliczania kursu"), this), w, 0);
    g->addWidget(dtpDataPrzeli, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Rodzaj tabeli kursów"), this), w, 0);
    g->addWidget(edtRodzajeTabel, w, 1, 1, 2);
    g->addWidget(bbtnListaRodzajTabeli, w++, 3);
    g->addWidget(bbtnWprowadzKurs, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Kurs waluty"), this), w, 0);
    g->addWidget(rxceKurs, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Jednostka"), this), w, 0);
    g->addWidget(cbJednostka, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Numer tabeli kursów"), this), w, 0);
    g->addWidget(edtNumerTabeli, w++, 1, 1, 3);
    g->addWidget(cbOperacja, w++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addLayout(g);
    uklad->addLayout(przyciski);

    // These three filters give F2 on the amount, the key handling of the contractor field, and the
    // mouse and key handling of the table-kind field; see eventFilter.
    rxceKwota->installEventFilter(this);
    edtKontrahent->installEventFilter(this);
    edtRodzajeTabel->installEventFilter(this);
    connect(rxceKwota, &EdycjaKwoty::zmiana, this, &TfrmEditRozliczenie::UstawDostepnoscOK);
    connect(rxceKurs, &EdycjaKwoty::zmiana, this, &TfrmEditRozliczenie::UstawDostepnoscOK);
    // Any change of the document date, including one made in Wypelnij, overwrites the conversion
    // date with the previous working day.
    connect(dtpData, &PoleDaty::dateChanged, this, &TfrmEditRozliczenie::dtpDataChange);
    // The rate lookup button is usable only while a table kind is named.
    connect(edtRodzajeTabel, &QLineEdit::textChanged, this,
            [this](const QString &t) { bbtnWprowadzKurs->setEnabled(!t.trimmed().isEmpty()); });
    // Outside a prepayment, the box's enabled state is left as set elsewhere. For a prepayment it
    // follows whether a contractor is shown.
    connect(edtKontrahent, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (Przedplata)
            cbOperacja->setEnabled(!t.trimmed().isEmpty());
    });
    connect(bbtnWprowadzKurs, &QPushButton::clicked, this, &TfrmEditRozliczenie::bbtnWprowadzKursClick);
    connect(bbtnListaKontrahent, &QPushButton::clicked, this, &TfrmEditRozliczenie::bbtnListaKontrahentClick);
    connect(bbtnListaRodzajTabeli, &QPushButton::clicked, this, &TfrmEditRozliczenie::bbtnListaRodzajTabeliClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmEditRozliczenie::SpeedButton1Click);
    // Accepts only when PolaPrzyjete approves the fields and JednostkaPolaDozwolona approves the
    // unit. A failed check leaves the dialog open.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOK->isEnabled() && PolaPrzyjete(this) && JednostkaPolaDozwolona(cbJednostka))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Starts disabled. UstawRodzaj and the textChanged handler enable it once a table kind is
    // named.
    bbtnWprowadzKurs->setEnabled(false);
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditRozliczenie::Wypelnij(const QString &numer, int idKontrahent, const QDate &data, const QDate &dataPrzeli,
                                   Money kwota, int idWaluta, int idRodzajeTabel, Money kurs, int jednostka,
                                   const QString &numerTabeli, bool operacja, bool przedplata, Money pozostalo,
                                   bool podglad, bool ukryjOperacje)
{
    // Stored first, because the textChanged handler of edtKontrahent, fired by UstawKontrahenta
    // below, reads Przedplata. F2 on the amount reads both values later.
    Przedplata = przedplata;
    Pozostalo = pozostalo;
    if (przedplata) {
        setWindowTitle(podglad ? QStringLiteral(" Podgląd przedpłat") : QStringLiteral(" Edycja przedpłaty"));
        lblNumer->setText(QStringLiteral("Numer dokumentu przedpłaty"));
    } else if (podglad) {
        setWindowTitle(QStringLiteral(" Podgląd rozliczenia"));
    }
    // The contractor row and the currency button appear only for a prepayment. A settlement keeps
    // its contractor and currency as given.
    lblKontrahent->setVisible(przedplata);
    edtKontrahent->setVisible(przedplata);
    bbtnListaKontrahent->setVisible(przedplata);
    SpeedButton1->setVisible(przedplata);
    // While the contractor list is open, the contractor cannot be changed here. The Lista button
    // is hidden, Tab skips the field, and eventFilter swallows its keys.
    m_staleKontrahent = przedplata && OtwartaListaKontrahentow();
    if (m_staleKontrahent) {
        edtKontrahent->setFixedWidth(217);
        bbtnListaKontrahent->hide();
        edtKontrahent->setFocusPolicy(Qt::ClickFocus);
    }

    edtNumer->setText(numer);
    // A settlement shows no contractor. The next line still keeps the given id, so
    // EdytujRozliczenie returns it unchanged.
    UstawKontrahenta(przedplata ? idKontrahent : 0);
    IDKontrahent = idKontrahent;
    dtpData->setDate(data.isValid() ? data : QDate::currentDate());
    // Set after dtpData, because a change of dtpData resets the conversion date; this way a valid
    // given conversion date survives. An invalid one becomes the working day before the document
    // date.
    dtpDataPrzeli->setDate(dataPrzeli.isValid() ? dataPrzeli : PoprzedniDzienRoboczy(dtpData->date()));
    cbOperacja->setChecked(operacja);
    if (przedplata) {
        // The "create operation" box is enabled only while a contractor is shown.
        cbOperacja->setEnabled(!edtKontrahent->text().trimmed().isEmpty());
        rxceKwota->UsunZakres(true);
    } else if (pozostalo > 0) {
        rxceKwota->UstawZakres(0, pozostalo);
    } else if (pozostalo < 0) {
        rxceKwota->UstawZakres(pozostalo, 0);
    } else {
        rxceKwota->UsunZakres(true);
    }
    rxceKwota->UstawWartosc(kwota);
    UstawWalute(idWaluta);
    UstawRodzaj(idRodzajeTabel);
    // UstawWalute does not touch the rate; only SpeedButton1Click clears it. So the given rate
    // stays after the currency is set.
    rxceKurs->UstawWartosc(kurs);
    UstawJednostke(cbJednostka, jednostka);
    edtNumerTabeli->setText(numerTabeli);
    // Unticked as well as hidden, so EdytujRozliczenie returns operacja as false.
    if (ukryjOperacje) {
        cbOperacja->setChecked(false);
        cbOperacja->hide();
    }
    // Preview disables every input but leaves OK to UstawDostepnoscOK. A preview with valid values
    // can therefore still be closed with OK, which returns the shown values.
    if (podglad) {
        for (QWidget *w : {static_cast<QWidget *>(edtNumer), static_cast<QWidget *>(edtKontrahent),
                           static_cast<QWidget *>(bbtnListaKontrahent), static_cast<QWidget *>(rxceKwota),
                           static_cast<QWidget *>(SpeedButton1), static_cast<QWidget *>(dtpData),
                           static_cast<QWidget *>(dtpDataPrzeli), static_cast<QWidget *>(edtRodzajeTabel),
                           static_cast<QWidget *>(bbtnListaRodzajTabeli), static_cast<QWidget *>(bbtnWprowadzKurs),
                           static_cast<QWidget *>(rxceKurs), static_cast<QWidget *>(cbJednostka),
                           static_cast<QWidget *>(edtNumerTabeli), static_cast<QWidget *>(cbOperacja)})
            w->setEnabled(false);
    }
    // Evaluated once after every field is set, since the change handlers above may have run before
    // IDWaluta was known.
    UstawDostepnoscOK();
}

void TfrmEditRozliczenie::UstawDostepnoscOK()
{
    // OK needs a nonzero amount of either sign, a rate above 0 and a chosen currency. For example,
    // amount -50 with rate 0 keeps OK disabled until a rate is entered.
    bbtnOK->setEnabled(rxceKwota->Wartosc() != 0 && rxceKurs->Wartosc() > 0 && IDWaluta > 0);
}

void TfrmEditRozliczenie::UstawKontrahenta(int id)
{
    // The id is stored even when it is 0 or less, in which case the field is cleared.
    IDKontrahent = id;
    edtKontrahent->setText(id > 0 ? NazwaKontrahenta(id) : QString());
}

void TfrmEditRozliczenie::UstawRodzaj(int id)
{
    IDRodzajeTabel = id;
    // Any nonzero id counts as chosen; 0 clears the name. The lookup button then follows the name
    // and the field's enabled state, so it stays off while the field is disabled.
    edtRodzajeTabel->setText(id != 0 ? NazwaRodzajuTabeli(id).trimmed() : QString());
    bbtnWprowadzKurs->setEnabled(!edtRodzajeTabel->text().trimmed().isEmpty() && edtRodzajeTabel->isEnabled());
}

void TfrmEditRozliczenie::UstawWalute(int id)
{
    // lblWaluta holds the trimmed code that the rate lookup receives. An id of 0 or less clears it
    // and puts "WALUTA" back on the button.
    IDWaluta = id;
    const QString kod = id > 0 ? KodWalutyWgID(id).trimmed() : QString();
    lblWaluta->setText(kod);
    SpeedButton1->setText(kod.isEmpty() ? QStringLiteral("WALUTA") : TekstBezSkrotu(kod));
}

void TfrmEditRozliczenie::dtpDataChange()
{
    dtpDataPrzeli->setDate(PoprzedniDzienRoboczy(dtpData->date()));
}

void TfrmEditRozliczenie::bbtnListaKontrahentClick()
{
    // Only a positive id replaces the contractor, so leaving the list without a choice keeps the
    // previous one. F2 in eventFilter instead applies the result as it comes.
    const int id = PokazKontrahentow(true);
    if (id > 0)
        UstawKontrahenta(id);
}

void TfrmEditRozliczenie::bbtnListaRodzajTabeliClick()
{
    // Only a nonzero id replaces the table kind; 0 keeps the previous one.
    const int id = WybierzRodzajTabeli(true);
    if (id != 0)
        UstawRodzaj(id);
    UstawDostepnoscOK();
}

void TfrmEditRozliczenie::SpeedButton1Click()
{
    // A new currency clears the rate and the table number that belonged to the old one, so OK
    // stays disabled until a rate is entered or looked up again. An id of 0 or less changes
    // nothing.
    const int id = PokazWaluty(true);
    if (id <= 0)
        return;
    UstawWalute(id);
    rxceKurs->UstawWartosc(0);
    edtNumerTabeli->clear();
    UstawDostepnoscOK();
}

void TfrmEditRozliczenie::bbtnWprowadzKursClick()
{
    // Reset first, so that a lookup which finds no table leaves no table id from an earlier
    // lookup.
    IDTabela = 0;
    const WynikWyszukiwaniaKursu w = WyszukajKurs(IDRodzajeTabel, edtRodzajeTabel->text(), dtpDataPrzeli->date(),
                                                  IDWaluta, lblWaluta->text());
    switch (w.stan) {
    // No table: the number is cleared, but the typed rate and the unit stay.
    case WynikWyszukiwaniaKursu::BrakTabeli:
        edtNumerTabeli->clear();
        break;
    // A table was found without this currency's rate: the rate becomes 0 and the unit 1, which
    // disables OK.
    case WynikWyszukiwaniaKursu::BrakKursu:
        IDTabela = w.idTabeli;
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(0);
        UstawJednostke(cbJednostka, 1);
        break;
    case WynikWyszukiwaniaKursu::Znaleziony:
        IDTabela = w.idTabeli;
        edtNumerTabeli->setText(w.numerTabeli);
        rxceKurs->UstawWartosc(w.kurs);
        UstawJednostke(cbJednostka, w.jednostka);
        break;
    }
    UstawDostepnoscOK();
}

bool TfrmEditRozliczenie::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // A click on the enabled table-kind field opens the list, as its Lista button does. The click
    // itself never reaches the field.
    if (obiekt == edtRodzajeTabel && zdarzenie->type() == QEvent::MouseButtonPress && edtRodzajeTabel->isEnabled()) {
        bbtnListaRodzajTabeliClick();
        return true;
    }
    // Every non-key event of the filtered widgets takes the normal path.
    if (zdarzenie->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obiekt, zdarzenie);
    auto *k = static_cast<QKeyEvent *>(zdarzenie);
    // Navigation includes the bare modifier keys, so pressing Shift alone in a read-only field
    // raises no message.
    const bool nawigacja = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape ||
                           k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Shift ||
                           k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt;
    if (obiekt == rxceKwota && k->key() == Qt::Key_F2) {
        // The remaining amount is used only for a settlement with a positive remainder. A
        // remainder of 150 fills in 150; a remainder of -20, or any prepayment, fills in 0. Other
        // keys on the amount pass through.
        rxceKwota->UstawWartosc(!Przedplata && Pozostalo > 0 ? Pozostalo : 0);
        return true;
    }
    if (obiekt == edtKontrahent && !nawigacja) {
        // While the contractor is fixed, every non-navigation key is swallowed without a message.
        if (m_staleKontrahent)
            return true;
        if (k->key() == Qt::Key_F2) {
            // the list's result as it comes: closed without a choice clears the contractor
            UstawKontrahenta(PokazKontrahentow(true));
            UstawDostepnoscOK();
        } else {
            KomunikatBlad(QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
        }
        return true;
    }
    // F2 applies the list's result as it comes, so 0 clears the table kind. Every other
    // non-navigation key is swallowed without a message, unlike in the contractor field.
    if (obiekt == edtRodzajeTabel && !nawigacja) {
        if (k->key() == Qt::Key_F2) {
            UstawRodzaj(WybierzRodzajTabeli(true));
            UstawDostepnoscOK();
        }
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool EdytujRozliczenie(QString &numer, int &idKontrahent, QDate &data, QDate &dataPrzeli, Money &kwota, int &idWaluta,
                       int &idRodzajeTabel, Money &kurs, int &jednostka, QString &numerTabeli, bool &operacja,
                       bool przedplata, Money pozostalo, bool podglad, bool ukryjOperacje)
{
    // Created without a parent and kept on the stack. On cancel every reference parameter keeps
    // its value.
    TfrmEditRozliczenie okno;
    okno.Wypelnij(numer, idKontrahent, data, dataPrzeli, kwota, idWaluta, idRodzajeTabel, kurs, jednostka, numerTabeli,
                  operacja, przedplata, pozostalo, podglad, ukryjOperacje);
    if (okno.exec() != QDialog::Accepted)
        return false;
    numer = okno.edtNumer->text();
    idKontrahent = okno.IDKontrahent;
    data = okno.dtpData->date();
    dataPrzeli = okno.dtpDataPrzeli->date();
    kwota = okno.rxceKwota->Wartosc();
    idWaluta = okno.IDWaluta;
    idRodzajeTabel = okno.IDRodzajeTabel;
    kurs = okno.rxceKurs->Wartosc();
    // The unit is read from the combo through JednostkaZPola, which Wypelnij filled by
    // UstawJednostke.
    jednostka = JednostkaZPola(okno.cbJednostka);
    numerTabeli = okno.edtNumerTabeli->text();
    // True only if the box is both ticked and enabled. A prepayment without a contractor disables
    // the box, so a tick left there comes back as false.
    operacja = okno.cbOperacja->isChecked() && okno.cbOperacja->isEnabled();
    return true;
}
