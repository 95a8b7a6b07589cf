#pragma once
// The re-currency dialog (TfrmEditPrzewalutFakt): the amount of a document to move and the
// target currency, with the value the move will write.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class PoleKwotyDokumentu;

// What the dialog starts from: the document's remaining amount, currency, rate-table kind and
// conversion date, and its own stored rate and unit (the value previewed is the value written).
struct DokumentPrzewalutowania
{
    Money Kwota = 0;
    int IDWalutaIn = 0;
    int IDRodzajeTabel = 0;
    QDate DataPrzeli;
    Money Kurs = 0;
    int Jednostka = 1;
};

// Shows the dialog; on OK `kwota` gets the amount (between the remaining amount and 0) and
// `idWaluta` the target currency, and the result is true.
bool PodajKwotePrzewalutowania(const DokumentPrzewalutowania &dok, Money &kwota, int &idWaluta);

class TfrmEditPrzewalutFakt : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditPrzewalutFakt(QWidget *rodzic = nullptr);
    void Ustaw(const DokumentPrzewalutowania &dok);
    int Waluta() const { return IDWaluta; }

    PoleKwotyDokumentu *rxceWartoscIn = nullptr;
    QLabel *lblWalutaIn = nullptr;
    QLineEdit *edtWaluta = nullptr;
    QPushButton *bbtnListaWaluta = nullptr;
    QLabel *lblWartoscOut = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;

    void UstawDostepnoscOK();
    void PrzeliczWartoscPrzewalutowania();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    DokumentPrzewalutowania m_dok;
    int IDWaluta = 0;
    QString NumerTabeli;
};
