#pragma once
// The company editor, also used to preview a company's data.
#include <QDialog>
#include <QString>

#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmEditFirma;
}

// The nine edited texts of a company (FIRMA without its id and INNE).
struct PolaFirmy
{
    QString NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ, TELEFON;
};

class TfrmEditFirma : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditFirma(QWidget *rodzic = nullptr);
    ~TfrmEditFirma() override;

    void Wypelnij(const PolaFirmy &pola);
    PolaFirmy Wartosci() const;
    // Preview: the fields are inert and the caption says so.
    void UstawPodglad(bool podglad);
    // OK when the trimmed name has more than 2 characters.
    void UstawDostepnoscOK();

    QFrame *Panel1;
    QLineEdit *edtNazwa1, *edtNazwa2, *edtUlica, *edtNumerDomu, *edtKodPocztowy, *edtMiejscowosc, *edtKraj, *edtNIP,
        *edtTelefon;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

private slots:
    void edtNazwa1Change();

private:
    std::unique_ptr<Ui::TfrmEditFirma> ui;
};

// Shows the editor with the nine texts (in preview mode inert, caption " Podgląd danych
// firmy"); on OK copies the texts back exactly as they stand and returns true.
bool EdytujFirme(PolaFirmy &pola, bool podglad);
