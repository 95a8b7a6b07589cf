#pragma once
// The contractor editor: name in two lines, address, country, NIP and telephone; also shows a
// contractor read-only (preview) and fills the name and address from the company registry
// (GUS) by the NIP.
#include <QDialog>
#include <QString>

#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace Ui {
class TfrmEditKontrahent;
}

// The nine texts of a contractor that the editor shows.
struct DaneKontrahenta
{
    QString Nazwa1, Nazwa2, Ulica, NumerDomu, Miejscowosc, KodPocztowy, NIP, Kraj, Telefon;
};

class TfrmEditKontrahent : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditKontrahent(QWidget *rodzic = nullptr);
    ~TfrmEditKontrahent() override;

    void UstawDane(const DaneKontrahenta &d);
    // The texts exactly as they stand in the fields.
    DaneKontrahenta Dane() const;
    // Preview: every control of the panel disabled and the preview caption.
    void UstawPodglad(bool podglad);
    // OK only with a name (first line, trimmed) of more than two characters.
    void UstawDostepnoscOK();

    QFrame *Panel1;
    QLineEdit *edtNazwa1;
    QLineEdit *edtNazwa2;
    QLineEdit *edtUlica;
    QLineEdit *edtNumerDomu;
    QLineEdit *edtKodPocztowy;
    QLineEdit *edtMiejscowosc;
    QLineEdit *edtKraj;
    QLineEdit *edtNIP;
    QLineEdit *edtTelefon;
    QToolButton *sbGUS;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

public slots:
    void edtNazwa1Change();
    // The registry lookup: checks the NIP, asks, fetches and fills name and address.
    void sbGUSClick();

private:
    // Fills the name and address fields from the registry's tagged text.
    void WypelnijZRejestru(const QString &odpowiedz);
    std::unique_ptr<Ui::TfrmEditKontrahent> ui;
};

// Shows the editor with the nine texts (read-only in preview mode); on OK copies the texts
// back exactly as they stand in the fields and returns true.
bool EdytujKontrahenta(DaneKontrahenta &d, bool podglad);
