#pragma once
// The transfer editor (TfrmEditPrzeksiegowanie): the withdrawal of a transfer to another own
// account, whose target is chosen only when it is posted. It writes nothing to the database.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QDialog>

class PoleDaty;
class QLabel;
class QLineEdit;
class QPushButton;
class PoleKwoty;

class TfrmEditPrzeksiegowanie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditPrzeksiegowanie(QWidget *rodzic = nullptr);

    // The date must lie after the current account's last posted day (whole days).
    void SprawdzDate();
    void UstawOK();
    void btnOKClick();

    QLineEdit *edtNumer = nullptr;
    PoleDaty *dtpData = nullptr;
    PoleKwoty *rxceWartosc = nullptr;
    QLabel *lblWaluta = nullptr;
    QLineEdit *edtOpis = nullptr;
    QLabel *lblUwaga = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;

    int IDKontrahent = 0;
    int IDWaluta = 0;
    bool NieprawidlowaData = false;

protected:
    void showEvent(QShowEvent *e) override;
};

// The editor: true on OK with the values copied back. `blokada` disables the date and the
// amount. The contractor is the company's own (IDFirma + 900000000).
bool EdytujPrzelewWlasny(QString &numer, QDate &data, Money &kwota, bool blokada, QString &opis, int &idWaluta,
                         int &idKontrahent);
