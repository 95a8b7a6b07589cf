#pragma once
// The name and address fields that the company and the contractor editors share: nine line
// edits (two name lines, street, house number, town, postcode, NIP, country, telephone), each
// showing one text of the edited record, and the name rule that allows OK.
#include <QLineEdit>
#include <QString>

#include <array>
#include <utility>

// Takes the panel and the nine fields from a designed form whose objects bear the editors' names.
template <typename Okno, typename Formularz>
void PrzejmijPolaAdresu(Okno &okno, const Formularz &f)
{
    okno.Panel1 = f.Panel1;
    okno.edtNazwa1 = f.edtNazwa1;
    okno.edtNazwa2 = f.edtNazwa2;
    okno.edtUlica = f.edtUlica;
    okno.edtNumerDomu = f.edtNumerDomu;
    okno.edtKodPocztowy = f.edtKodPocztowy;
    okno.edtMiejscowosc = f.edtMiejscowosc;
    okno.edtKraj = f.edtKraj;
    okno.edtNIP = f.edtNIP;
    okno.edtTelefon = f.edtTelefon;
}

// Each field with the text of the record D that it shows.
template <typename D>
using PolaAdresu = std::array<std::pair<QLineEdit *, QString D::*>, 9>;

// Puts the record's texts in the fields.
template <typename D>
void WpiszAdres(const PolaAdresu<D> &pola, const D &d)
{
    for (const auto &[pole, tekst] : pola)
        pole->setText(d.*tekst);
}

// The texts exactly as they stand in the fields.
template <typename D>
D CzytajAdres(const PolaAdresu<D> &pola)
{
    D d;
    for (const auto &[pole, tekst] : pola)
        d.*tekst = pole->text();
    return d;
}

// OK only with a name (first line, trimmed) of more than two characters.
bool NazwaPozwalaNaOK(const QLineEdit *nazwa1);
