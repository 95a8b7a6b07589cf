/*
 * Edits or only shows a company's name, address, tax number and phone through a designer form.
 * Wypelnij copies a PolaFirmy into the fields, UstawPodglad switches between editing and preview,
 * and Wartosci reads the fields back; EdytujFirme calls them in that order around exec. OK is
 * enabled only while the first name line is longer than two characters after trimming.
 */
#include "EditFirma_Wex.h"
#include "ui_EditFirma_Wex.h"

#include "Narzedzia.h"

TfrmEditFirma::TfrmEditFirma(QWidget *rodzic) : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditFirma>())
{
    ui->setupUi(this);
    // The form's widgets are copied into members, so the rest of the code reaches them without
    // going through ui.
    Panel1 = ui->Panel1;
    edtNazwa1 = ui->edtNazwa1;
    edtNazwa2 = ui->edtNazwa2;
    edtUlica = ui->edtUlica;
    edtNumerDomu = ui->edtNumerDomu;
    edtKodPocztowy = ui->edtKodPocztowy;
    edtMiejscowosc = ui->edtMiejscowosc;
    edtKraj = ui->edtKraj;
    edtNIP = ui->edtNIP;
    edtTelefon = ui->edtTelefon;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    connect(edtNazwa1, &QLineEdit::textChanged, this, &TfrmEditFirma::edtNazwa1Change);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOK->isEnabled())
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Run once here, so an empty form starts with OK disabled.
    UstawDostepnoscOK();
}

TfrmEditFirma::~TfrmEditFirma() = default;

void TfrmEditFirma::Wypelnij(const PolaFirmy &p)
{
    edtNazwa1->setText(p.NAZWA1);
    edtNazwa2->setText(p.NAZWA2);
    edtUlica->setText(p.ULICA);
    edtNumerDomu->setText(p.NUMERDOMU);
    edtMiejscowosc->setText(p.MIEJSCOWOSC);
    edtKodPocztowy->setText(p.KODPOCZTOWY);
    edtNIP->setText(p.NIP);
    edtKraj->setText(p.KRAJ);
    edtTelefon->setText(p.TELEFON);
    UstawDostepnoscOK();
}

PolaFirmy TfrmEditFirma::Wartosci() const
{
    PolaFirmy p;
    p.NAZWA1 = edtNazwa1->text();
    p.NAZWA2 = edtNazwa2->text();
    p.ULICA = edtUlica->text();
    p.NUMERDOMU = edtNumerDomu->text();
    p.MIEJSCOWOSC = edtMiejscowosc->text();
    p.KODPOCZTOWY = edtKodPocztowy->text();
    p.NIP = edtNIP->text();
    p.KRAJ = edtKraj->text();
    p.TELEFON = edtTelefon->text();
    return p;
}

void TfrmEditFirma::UstawPodglad(bool podglad)
{
    // In preview Panel1 is disabled through UstawDostepnoscPanelu; the title names the mode.
    UstawDostepnoscPanelu(Panel1, !podglad);
    setWindowTitle(podglad ? QStringLiteral(" Podgląd danych firmy") : QStringLiteral(" Edycja firmy - szczegóły"));
}

void TfrmEditFirma::UstawDostepnoscOK()
{
    // Example: "  Ab " trims to 2 characters and keeps OK off; "Abc" enables it.
    bbtnOK->setEnabled(edtNazwa1->text().trimmed().size() > 2);
}

void TfrmEditFirma::edtNazwa1Change()
{
    UstawDostepnoscOK();
}

bool EdytujFirme(PolaFirmy &pola, bool podglad)
{
    // Created on the stack with no parent; pola changes only on OK.
    TfrmEditFirma okno;
    okno.Wypelnij(pola);
    okno.UstawPodglad(podglad);
    if (okno.exec() != QDialog::Accepted)
        return false;
    pola = okno.Wartosci();
    return true;
}
