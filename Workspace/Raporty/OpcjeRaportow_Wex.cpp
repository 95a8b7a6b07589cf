// The option dialogs of the register reports and of the account statement.
#include "Raporty/OpcjeRaportow_Wex.h"

#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleNazwy.h"
#include "Ksiegowosc/Zapisy.h"
#include "Operacje/PoleKwoty.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Creates a named date field whose lower bound is 1 January 1900. Every date field of the three
// dialogs is made here, so all of them share that bound.
PoleDaty *NowePoleDaty(QWidget *rodzic, const char *nazwa)
{
    auto *e = new PoleDaty(rodzic);
    e->setObjectName(QLatin1String(nazwa));
    e->setMinimumDate(QDate(1900, 1, 1));
    return e;
}

// Sets the object name and hands back the same pointer with its own type. This lets a widget be
// created, named and stored in one expression, as in `cbGrupa = Nazwany(new QComboBox(this),
// "cbGrupa")`.
template <typename T>
T *Nazwany(T *w, const char *nazwa)
{
    w->setObjectName(QLatin1String(nazwa));
    return w;
}

// The two output check boxes: ticking one clears the other.
void WykluczajaSie(QCheckBox *a, QCheckBox *b)
{
    // Only a tick reacts; unticking is ignored, so both boxes can be clear but never both ticked.
    // Ticking a clears b, and b's toggled(false) then does nothing, so the two handlers cannot
    // trigger each other in a loop.
    QObject::connect(a, &QCheckBox::toggled, b, [b](bool on) {
        if (on)
            b->setChecked(false);
    });
    QObject::connect(b, &QCheckBox::toggled, a, [a](bool on) {
        if (on)
            a->setChecked(false);
    });
}

// The two output boxes as PolaWyjscia creates them. Each dialog copies them into its own
// cbDirectPrinting and cbPDFPrinting members.
struct Wyjscie
{
    QCheckBox *bezposredni, *pdf;
};

// Puts both output boxes on one row appended at the end of `uklad`, with a stretch that keeps them
// on the left. It links them through WykluczajaSie before handing them back, so every dialog built
// with it gets the exclusion.
Wyjscie PolaWyjscia(QDialog *okno, QBoxLayout *uklad)
{
    auto *bezposredni = Nazwany(new QCheckBox(QStringLiteral("wydruk bezpośredni"), okno), "cbDirectPrinting");
    auto *pdf = Nazwany(new QCheckBox(QStringLiteral("utwórz plik PDF"), okno), "cbPDFPrinting");
    auto *wiersz = new QHBoxLayout;
    wiersz->addWidget(bezposredni);
    wiersz->addWidget(pdf);
    wiersz->addStretch();
    uklad->addLayout(wiersz);
    WykluczajaSie(bezposredni, pdf);
    return {bezposredni, pdf};
}

// Creates OK and Anuluj as children of `okno` and writes them into the caller's members through
// the reference parameters. They are right-aligned on a last row. OK is the default button, so
// Enter in a field presses it.
void Przyciski(QDialog *okno, QBoxLayout *uklad, QPushButton *&ok, QPushButton *&anuluj)
{
    ok = Nazwany(new QPushButton(QStringLiteral("OK"), okno), "bbtnOK");
    ok->setDefault(true);
    anuluj = Nazwany(new QPushButton(QStringLiteral("Anuluj"), okno), "bbtnAnuluj");
    auto *wiersz = new QHBoxLayout;
    wiersz->addStretch();
    wiersz->addWidget(ok);
    wiersz->addWidget(anuluj);
    uklad->addLayout(wiersz);
    // OK accepts only when PolaPrzyjete approves the dialog's fields. Otherwise the dialog stays
    // open and the caller's exec() keeps waiting.
    QObject::connect(ok, &QPushButton::clicked, okno, [okno] {
        if (PolaPrzyjete(okno))
            okno->accept();
    });
    // Anuluj rejects at once, so each show routine returns false and copies nothing back.
    QObject::connect(anuluj, &QPushButton::clicked, okno, &QDialog::reject);
}

// The parent for the modal dialogs is the application's active window at that moment. It is null
// when no window of the application is active.
QWidget *Rodzic() { return QApplication::activeWindow(); }

} // namespace

// ---- full analytic report ---------------------------------------------------------------

TfrmEditPelneZestawienie::TfrmEditPelneZestawienie(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditPelneZestawienie"));
    setWindowTitle(QStringLiteral(" Pełne zestawienie analityczne"));
    // The default chooser opens the contractor list. The member is public so it can be replaced,
    // and bbtnListaKontrahentClick treats an empty function as "all contractors" (id 0).
    WybierzKontrahenta = [] { return PokazKontrahentow(true); };
    auto *uklad = new QVBoxLayout(this);
    auto *pola = new QFormLayout;
    uklad->addLayout(pola);

    cbRodzajDokumentu = Nazwany(new QComboBox(this), "cbRodzajDokumentu");
    // Only the first two register names are offered here. The combo's index is used directly as
    // `rejestr`, both when Ustaw sets it and when Opcje reads it.
    cbRodzajDokumentu->addItems(NazwyRejestrow.mid(0, 2));
    pola->addRow(QStringLiteral("Rodzaj"), cbRodzajDokumentu);
    dtpDataPoczatkowa = NowePoleDaty(this, "dtpDataPoczatkowa");
    dtpDataKoncowa = NowePoleDaty(this, "dtpDataKoncowa");
    pola->addRow(QStringLiteral("Data początkowa"), dtpDataPoczatkowa);
    pola->addRow(QStringLiteral("Data końcowa"), dtpDataKoncowa);
    cbGrupa = Nazwany(new QComboBox(this), "cbGrupa");
    // the group list read afresh for every dialog
    WypelnijListeGrup();
    // The group names become the combo's items. Ustaw and Opcje match the group by its text, not
    // by its position in the list.
    cbGrupa->addItems(ListaGrup);
    pola->addRow(QStringLiteral("Grupa"), cbGrupa);

    auto *zakres = new QGroupBox(QStringLiteral("Określony zakres dat odnosi się do"), this);
    auto *zakresUklad = new QHBoxLayout(zakres);
    // Both radio buttons have the group box as their parent, so Qt's auto-exclusivity ties them
    // only to each other. They are independent of rb0..rb2, which sit in another box.
    rbRozliczanych = Nazwany(new QRadioButton(QStringLiteral("dokumentów rozliczanych"), zakres), "rbRozliczanych");
    rbRozliczen = Nazwany(new QRadioButton(QStringLiteral("rozliczeń"), zakres), "rbRozliczen");
    zakresUklad->addWidget(rbRozliczanych);
    zakresUklad->addWidget(rbRozliczen);
    uklad->addWidget(zakres);

    auto *kontrahent = new QHBoxLayout;
    // The field starts with the all-contractors caption. Its real value is the IDKontrahent
    // member, never its text, and only bbtnListaKontrahentClick rewrites the text.
    edtKontrahent = Nazwany(new QLineEdit(QStringLiteral(" --- WSZYSCY ---"), this), "edtKontrahent");
    edtKontrahent->setReadOnly(true);
    PokazujPoczatek(edtKontrahent);
    // Key presses in the field go through eventFilter, which turns F2 into the list and refuses
    // typed characters.
    edtKontrahent->installEventFilter(this);
    bbtnListaKontrahent = Nazwany(new QPushButton(QStringLiteral("Lista"), this), "bbtnListaKontrahent");
    kontrahent->addWidget(new QLabel(QStringLiteral("Kontrahent"), this));
    kontrahent->addWidget(edtKontrahent, 1);
    kontrahent->addWidget(bbtnListaKontrahent);
    uklad->addLayout(kontrahent);
    connect(bbtnListaKontrahent, &QPushButton::clicked, this, &TfrmEditPelneZestawienie::bbtnListaKontrahentClick);

    auto *filtr = new QGroupBox(QStringLiteral("Pokaż zapisy różnic kursowych tylko dla dokumentów "), this);
    auto *filtrUklad = new QHBoxLayout(filtr);
    rb0 = Nazwany(new QRadioButton(QStringLiteral("wszystkich"), filtr), "rb0");
    rb1 = Nazwany(new QRadioButton(QStringLiteral("całkowicie rozliczonych"), filtr), "rb1");
    rb2 = Nazwany(new QRadioButton(QStringLiteral("częściowo rozliczonych"), filtr), "rb2");
    filtrUklad->addWidget(rb0);
    filtrUklad->addWidget(rb1);
    filtrUklad->addWidget(rb2);
    uklad->addWidget(filtr);

    // The output boxes and then the buttons are added last, so they form the dialog's bottom rows.
    const Wyjscie w = PolaWyjscia(this, uklad);
    cbDirectPrinting = w.bezposredni;
    cbPDFPrinting = w.pdf;
    Przyciski(this, uklad, bbtnOK, bbtnAnuluj);
}

// Fills the fields from `o` and the output flags. filtrRozliczenia 1 selects rb1, 2 selects rb2,
// and any other value, for example 5, selects rb0, which Opcje then reads back as 0. The
// contractor's id is only stored; the field's text is left as it is.
void TfrmEditPelneZestawienie::Ustaw(const OpcjeZestawieniaAnalitycznego &o, bool pdf, bool bezposredni)
{
    cbRodzajDokumentu->setCurrentIndex(o.rejestr);
    dtpDataPoczatkowa->setDate(o.od);
    dtpDataKoncowa->setDate(o.do_);
    (o.wgDokumentow ? rbRozliczanych : rbRozliczen)->setChecked(true);
    (o.filtrRozliczenia == 1 ? rb1 : o.filtrRozliczenia == 2 ? rb2 : rb0)->setChecked(true);
    cbDirectPrinting->setChecked(bezposredni);
    cbPDFPrinting->setChecked(pdf);
    cbGrupa->setCurrentIndex(cbGrupa->findText(o.grupa)); // none when the text is not in the list
    IDKontrahent = o.idKontrahent;
}

// Reads the fields into a fresh options record. When neither rb1 nor rb2 is checked the filter is
// 0, and when rbRozliczanych is not checked wgDokumentow is false. The group is the combo's
// current text, which is empty after Ustaw found no matching item. The contractor comes from the
// IDKontrahent member.
OpcjeZestawieniaAnalitycznego TfrmEditPelneZestawienie::Opcje() const
{
    OpcjeZestawieniaAnalitycznego o;
    o.rejestr = cbRodzajDokumentu->currentIndex();
    o.od = dtpDataPoczatkowa->date();
    o.do_ = dtpDataKoncowa->date();
    o.wgDokumentow = rbRozliczanych->isChecked();
    o.filtrRozliczenia = rb1->isChecked() ? 1 : rb2->isChecked() ? 2 : 0;
    o.grupa = cbGrupa->currentText();
    o.idKontrahent = IDKontrahent;
    return o;
}

// The chooser's result replaces the id whatever it is, and a result of 0 or less shows empty text.
// With no chooser set, the id becomes 0, meaning all contractors.
void TfrmEditPelneZestawienie::bbtnListaKontrahentClick()
{
    IDKontrahent = WybierzKontrahenta ? WybierzKontrahenta() : 0;
    edtKontrahent->setText(IDKontrahent > 0 ? NazwaKontrahenta(IDKontrahent).trimmed() : QString());
}

// Handles only key presses on edtKontrahent. F2 opens the chooser just as the Lista button does.
// Any other key that would type a character shows the error message and is swallowed. Every other
// event and object goes on to QDialog's filter.
bool TfrmEditPelneZestawienie::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (obiekt == edtKontrahent && zdarzenie->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(zdarzenie);
        if (k->key() == Qt::Key_F2) {
            bbtnListaKontrahentClick();
            return true;
        }
        // moving between fields and closing the dialog stay with the keyboard
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape ||
            k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->modifiers() & Qt::AltModifier ||
            k->text().isEmpty())
            return false;
        // This is reached only by a key that produces text, is not held with Alt and is not one of
        // the passed keys. Keys with no text, such as the arrows or Home, still reach the
        // read-only field, so its cursor can move.
        KomunikatBlad(QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

// Works on a copy with the contractor cleared, so `o` itself is untouched until OK. On OK the
// whole of `o`, the contractor included, is replaced by Opcje(). On cancel, `o`, `pdf` and
// `bezposredni` keep their values.
bool PodajOpcjeZestawieniaAnalitycznego(OpcjeZestawieniaAnalitycznego &o, bool &pdf, bool &bezposredni)
{
    // The dialog lives on the stack and is freed when the function returns, on either path.
    TfrmEditPelneZestawienie okno(Rodzic());
    OpcjeZestawieniaAnalitycznego start = o;
    start.idKontrahent = 0;
    okno.Ustaw(start, pdf, bezposredni);
    if (okno.exec() != QDialog::Accepted)
        return false;
    o = okno.Opcje();
    pdf = okno.cbPDFPrinting->isChecked();
    bezposredni = okno.cbDirectPrinting->isChecked();
    return true;
}

// ---- unsettled and all documents --------------------------------------------------------

TfrmEditNierozliczonych::TfrmEditNierozliczonych(QWidget *rodzic)
    : QDialog(rodzic)
{
    // Unlike the analytic dialog, this one offers every register name. Its fields are filled and
    // read directly by PodajOpcjeZestawieniaDokumentow rather than through Ustaw and Opcje
    // methods.
    setObjectName(QStringLiteral("frmEditNierozliczonych"));
    setWindowTitle(QStringLiteral(" Zestawienie dokumentów"));
    auto *uklad = new QVBoxLayout(this);
    auto *pola = new QFormLayout;
    uklad->addLayout(pola);
    cbRodzajDokumentu = Nazwany(new QComboBox(this), "cbRodzajDokumentu");
    cbRodzajDokumentu->addItems(NazwyRejestrow);
    pola->addRow(QStringLiteral("Rodzaj"), cbRodzajDokumentu);
    dtpDataPoczatkowa = NowePoleDaty(this, "dtpDataPoczatkowa");
    dtpDataKoncowa = NowePoleDaty(this, "dtpDataKoncowa");
    pola->addRow(QStringLiteral("Data początkowa"), dtpDataPoczatkowa);
    pola->addRow(QStringLiteral("Data końcowa"), dtpDataKoncowa);
    const Wyjscie w = PolaWyjscia(this, uklad);
    cbDirectPrinting = w.bezposredni;
    cbPDFPrinting = w.pdf;
    Przyciski(this, uklad, bbtnOK, bbtnAnuluj);
}

// On OK only rejestr, od and do_ of `o` are written, together with the two flags. Members of `o`
// other than these three are never written.
bool PodajOpcjeZestawieniaDokumentow(const QString &sufiks, OpcjeZestawieniaDokumentow &o, bool &pdf,
                                     bool &bezposredni)
{
    TfrmEditNierozliczonych okno(Rodzic());
    // The suffix is appended with nothing in between. For example, sufiks "X" gives the caption "
    // Zestawienie dokumentówX".
    okno.setWindowTitle(okno.windowTitle() + sufiks);
    okno.cbRodzajDokumentu->setCurrentIndex(o.rejestr);
    okno.dtpDataPoczatkowa->setDate(o.od);
    okno.dtpDataKoncowa->setDate(o.do_);
    okno.cbDirectPrinting->setChecked(bezposredni);
    okno.cbPDFPrinting->setChecked(pdf);
    if (okno.exec() != QDialog::Accepted)
        return false;
    o.rejestr = okno.cbRodzajDokumentu->currentIndex();
    o.od = okno.dtpDataPoczatkowa->date();
    o.do_ = okno.dtpDataKoncowa->date();
    pdf = okno.cbPDFPrinting->isChecked();
    bezposredni = okno.cbDirectPrinting->isChecked();
    return true;
}

// ---- account statement ------------------------------------------------------------------

TfrmWyciagZestawienie::TfrmWyciagZestawienie(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmWyciagZestawienie"));
    setWindowTitle(QStringLiteral(" Wyciąg - zestawienie"));
    WybierzKontrahenta = [] { return PokazKontrahentow(true); };
    auto *uklad = new QVBoxLayout(this);
    auto *pola = new QFormLayout;
    uklad->addLayout(pola);
    dtpDataPoczatkowa = NowePoleDaty(this, "dtpDataPoczatkowa");
    dtpDataKoncowa = NowePoleDaty(this, "dtpDataKoncowa");
    pola->addRow(QStringLiteral("Data początkowa"), dtpDataPoczatkowa);
    pola->addRow(QStringLiteral("Data końcowa"), dtpDataKoncowa);

    auto *metoda = new QHBoxLayout;
    rbFIFO = Nazwany(new QRadioButton(QStringLiteral("dla metody FIFO"), this), "rbFIFO");
    rbAVG = Nazwany(new QRadioButton(QStringLiteral("dla metody średnioważonej"), this), "rbAVG");
    // The button group makes FIFO and AVG exclusive to each other. The deposit/withdrawal radio
    // buttons have pnlFiltrowanie as parent and form a set of their own.
    auto *grupaMetody = new QButtonGroup(this);
    grupaMetody->addButton(rbFIFO);
    grupaMetody->addButton(rbAVG);
    metoda->addWidget(rbFIFO);
    metoda->addWidget(rbAVG);
    metoda->addStretch();
    uklad->addLayout(metoda);

    cbFiltrowanie = Nazwany(new QCheckBox(QStringLiteral("Dodatkowe filtrowania"), this), "cbFiltrowanie");
    uklad->addWidget(cbFiltrowanie);
    pnlFiltrowanie = Nazwany(new QGroupBox(this), "pnlFiltrowanie");
    auto *panel = new QGridLayout(pnlFiltrowanie);
    edtKontrahent = Nazwany(new QLineEdit(pnlFiltrowanie), "edtKontrahent");
    edtKontrahent->setReadOnly(true);
    PokazujPoczatek(edtKontrahent);
    // Click-only focus keeps Tab from stopping on the read-only contractor field. This dialog
    // installs no key filter, so the name changes only through the Lista button.
    edtKontrahent->setFocusPolicy(Qt::ClickFocus);
    bbtnListaKontrahent = Nazwany(new QPushButton(QStringLiteral("Lista"), pnlFiltrowanie), "bbtnListaKontrahent");
    panel->addWidget(new QLabel(QStringLiteral("Kontrahent"), pnlFiltrowanie), 0, 0);
    panel->addWidget(edtKontrahent, 0, 1, 1, 3);
    panel->addWidget(bbtnListaKontrahent, 0, 4);
    rxceWartoscOd = Nazwany(new PoleKwoty(2, pnlFiltrowanie), "rxceWartoscOd");
    rxceWartoscDo = Nazwany(new PoleKwoty(2, pnlFiltrowanie), "rxceWartoscDo");
    panel->addWidget(new QLabel(QStringLiteral("Wartość operacji:"), pnlFiltrowanie), 1, 0);
    panel->addWidget(new QLabel(QStringLiteral("od:"), pnlFiltrowanie), 1, 1);
    panel->addWidget(rxceWartoscOd, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("do:"), pnlFiltrowanie), 1, 3);
    panel->addWidget(rxceWartoscDo, 1, 4);
    rbWplaty = Nazwany(new QRadioButton(QStringLiteral("wpłaty"), pnlFiltrowanie), "rbWplaty");
    rbWyplaty = Nazwany(new QRadioButton(QStringLiteral("wypłaty"), pnlFiltrowanie), "rbWyplaty");
    rbWplatyWyplaty = Nazwany(new QRadioButton(QStringLiteral("wpłaty i wypłaty"), pnlFiltrowanie), "rbWplatyWyplaty");
    panel->addWidget(rbWplaty, 2, 1);
    panel->addWidget(rbWyplaty, 2, 2);
    panel->addWidget(rbWplatyWyplaty, 2, 3, 1, 2);
    edtOpis = Nazwany(new QLineEdit(pnlFiltrowanie), "edtOpis");
    panel->addWidget(new QLabel(QStringLiteral("Dowolne słowo z pola \"Opis operacji\""), pnlFiltrowanie), 3, 0, 1, 2);
    panel->addWidget(edtOpis, 3, 2, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("(Uwaga: uwzględnia wielkość liter !)"), pnlFiltrowanie), 4, 2, 1, 3);
    uklad->addWidget(pnlFiltrowanie);
    connect(cbFiltrowanie, &QCheckBox::toggled, this,
            [this](bool on) { UstawDostepnoscPanelu(pnlFiltrowanie, on); });
    connect(bbtnListaKontrahent, &QPushButton::clicked, this, &TfrmWyciagZestawienie::bbtnListaKontrahentClick);

    const Wyjscie w = PolaWyjscia(this, uklad);
    cbDirectPrinting = w.bezposredni;
    cbPDFPrinting = w.pdf;
    Przyciski(this, uklad, bbtnOK, bbtnAnuluj);
}

// Shows the chosen contractor's trimmed name. It shows "=== WSZYSCY ===" when the id is 0 or less
// or the name is blank; for example, id 0 always gives the all-contractors caption.
void TfrmWyciagZestawienie::PokazKontrahenta()
{
    const QString nazwa = IDKontrahent > 0 ? NazwaKontrahenta(IDKontrahent).trimmed() : QString();
    edtKontrahent->setText(nazwa.trimmed().isEmpty() ? QStringLiteral("=== WSZYSCY ===") : nazwa);
}

// Takes the chooser's result as it comes, so a result of 0 puts the filter back to all
// contractors. With no chooser set, the id becomes 0.
void TfrmWyciagZestawienie::bbtnListaKontrahentClick()
{
    IDKontrahent = WybierzKontrahenta ? WybierzKontrahenta() : 0;
    PokazKontrahenta();
}

// Every field is loaded from the globals before exec(), and the globals are written only after OK.
// Cancelling therefore leaves all of them, the output flags included, as they were.
bool PodajOpcjeWyciagu()
{
    TfrmWyciagZestawienie okno(Rodzic());
    okno.dtpDataPoczatkowa->setDate(WyciagDataOd);
    okno.dtpDataKoncowa->setDate(WyciagDataDo);
    okno.cbDirectPrinting->setChecked(WydrukBezposredni);
    okno.cbPDFPrinting->setChecked(WydrukDoPDF);
    okno.cbFiltrowanie->setChecked(WyciagFiltrowanie);
    // "WPL" selects deposits, "WYP" withdrawals, and any other string selects both. On OK "both"
    // is saved as "ALL", so an unknown stored value such as "XYZ" comes back as "ALL".
    if (WyciagRodzajOperacji == QLatin1String("WPL"))
        okno.rbWplaty->setChecked(true);
    else if (WyciagRodzajOperacji == QLatin1String("WYP"))
        okno.rbWyplaty->setChecked(true);
    else
        okno.rbWplatyWyplaty->setChecked(true);
    okno.rxceWartoscOd->UstawWartosc(WyciagWartoscOd);
    okno.rxceWartoscDo->UstawWartosc(WyciagWartoscDo);
    // The id must be set before PokazKontrahenta below reads it to show the name.
    okno.IDKontrahent = WyciagIDKontrahent;
    okno.edtOpis->setText(WyciagFrazaOpisu);
    okno.rbFIFO->setChecked(true);
    // Needed at opening because toggled fires only on a change. If cbFiltrowanie stays unticked,
    // setChecked(false) emits nothing and the panel would keep its default enabled state.
    UstawDostepnoscPanelu(okno.pnlFiltrowanie, okno.cbFiltrowanie->isChecked());
    okno.PokazKontrahenta();
    if (okno.exec() != QDialog::Accepted)
        return false;
    // rbFIFO is checked at opening and the button group keeps one of the pair checked. So after OK
    // exactly one of WyciagRoznicaFIFO and WyciagRoznicaAVG is true.
    WyciagRoznicaFIFO = okno.rbFIFO->isChecked();
    WyciagRoznicaAVG = okno.rbAVG->isChecked();
    WyciagDataOd = okno.dtpDataPoczatkowa->date();
    WyciagDataDo = okno.dtpDataKoncowa->date();
    WydrukBezposredni = okno.cbDirectPrinting->isChecked();
    WydrukDoPDF = okno.cbPDFPrinting->isChecked();
    WyciagFiltrowanie = okno.cbFiltrowanie->isChecked();
    // The operation kind is saved as one of three codes; the loading branch above maps each of
    // them back to the same radio button at the next opening.
    WyciagRodzajOperacji = okno.rbWplaty->isChecked()    ? QStringLiteral("WPL")
                           : okno.rbWyplaty->isChecked() ? QStringLiteral("WYP")
                                                         : QStringLiteral("ALL");
    WyciagWartoscOd = okno.rxceWartoscOd->Wartosc();
    WyciagWartoscDo = okno.rxceWartoscDo->Wartosc();
    WyciagIDKontrahent = okno.IDKontrahent;
    WyciagFrazaOpisu = okno.edtOpis->text();
    return true;
}
