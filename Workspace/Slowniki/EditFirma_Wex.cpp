/*
 * The company dialog. Pola pairs its nine line edits with the PolaFirmy members; Wypelnij and
 * Wartosci fill and read through WpiszAdres and CzytajAdres. OK is enabled only while
 * NazwaPozwalaNaOK accepts the first name field, and preview mode disables Panel1.
 */
#include "Slowniki/EditFirma_Wex.h"
#include "Dialogi/DlugoscPola.h"
#include "ui_EditFirma_Wex.h"

#include "Uslugi/Narzedzia.h"
#include "Slowniki/PolaAdresu.h"

namespace {

// Built anew on every call from the widget pointers, so filling and reading always use the same
// nine pairs.
PolaAdresu<PolaFirmy> Pola(const TfrmEditFirma &o)
{
    return {{{o.edtNazwa1, &PolaFirmy::NAZWA1},
             {o.edtNazwa2, &PolaFirmy::NAZWA2},
             {o.edtUlica, &PolaFirmy::ULICA},
             {o.edtNumerDomu, &PolaFirmy::NUMERDOMU},
             {o.edtMiejscowosc, &PolaFirmy::MIEJSCOWOSC},
             {o.edtKodPocztowy, &PolaFirmy::KODPOCZTOWY},
             {o.edtNIP, &PolaFirmy::NIP},
             {o.edtKraj, &PolaFirmy::KRAJ},
             {o.edtTelefon, &PolaFirmy::TELEFON}}};
}

} // namespace

TfrmEditFirma::TfrmEditFirma(QWidget *rodzic) : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditFirma>())
{
    ui->setupUi(this);
    // edtNazwa1 and the other edit pointers used below are not assigned elsewhere in this
    // constructor, so this call has to come before the connects.
    PrzejmijPolaAdresu(*this, *ui);
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    connect(edtNazwa1, &QLineEdit::textChanged, this, &TfrmEditFirma::edtNazwa1Change);
    // Accepts only while the button is enabled.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOK->isEnabled())
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

TfrmEditFirma::~TfrmEditFirma() = default;

void TfrmEditFirma::Wypelnij(const PolaFirmy &p)
{
    WpiszAdres(Pola(*this), p);
    // Recomputed for the name just loaded.
    UstawDostepnoscOK();
}

PolaFirmy TfrmEditFirma::Wartosci() const { return CzytajAdres(Pola(*this)); }

void TfrmEditFirma::UstawPodglad(bool podglad)
{
    UstawDostepnoscPanelu(Panel1, !podglad);
    setWindowTitle(podglad ? QStringLiteral(" Podgląd danych firmy") : QStringLiteral(" Edycja firmy - szczegóły"));
}

void TfrmEditFirma::UstawDostepnoscOK()
{
    bbtnOK->setEnabled(NazwaPozwalaNaOK(edtNazwa1));
}

void TfrmEditFirma::edtNazwa1Change()
{
    UstawDostepnoscOK();
}

bool EdytujFirme(PolaFirmy &pola, bool podglad)
{
    TfrmEditFirma okno;
    okno.Wypelnij(pola);
    okno.UstawPodglad(podglad);
    // On cancel, pola is left untouched; on OK, all nine texts replace it.
    if (okno.exec() != QDialog::Accepted)
        return false;
    pola = okno.Wartosci();
    return true;
}
