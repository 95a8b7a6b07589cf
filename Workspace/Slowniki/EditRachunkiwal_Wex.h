#pragma once
// The editor of an own currency account: opening date, currency (from the currency chooser
// only), bank, number and description. The opening balance, rate, unit and method are not
// shown: the editor keeps them as they came (a new account: 0, 0, 1, FIFO).
#include "Baza/Slowniki.h" // DaneRachunkuWal
#include "Uslugi/Typy.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class PoleDaty;
class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmEditRachunkiwal;
}

class TfrmEditRachunkiwal : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditRachunkiwal(QWidget *rodzic = nullptr);
    ~TfrmEditRachunkiwal() override;

    // Fills the fields; an existing account's currency and opening date cannot be changed.
    void Wypelnij(const DaneRachunkuWal &dane, bool istniejacy);
    // The values as they stand (the hidden ones as they came).
    DaneRachunkuWal Wartosci() const;
    // OK when a currency, the bank and the number are given and an opening balance has a rate.
    void UstawDostepnoscOK();

    PoleDaty *dtpData;
    QLineEdit *edtWaluta;
    QPushButton *bbtnListaWaluta;
    QLineEdit *edtBank;
    QLineEdit *edtNumer;
    QLineEdit *edtOpis;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;
    int IDWaluta = 0; // 0: no currency chosen yet

private slots:
    void bbtnListaWalutaClick();
    void edtBankChange();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    std::unique_ptr<Ui::TfrmEditRachunkiwal> ui;
    // the hidden opening values, written back unchanged
    Money m_saldoPocz = 0;
    Money m_kursPocz = 0;
    int m_jednostkaPocz = 1;
    int m_metoda = 0;
};

// Shows the editor with the account's values; on OK copies every value back and returns true.
bool EdytujRachunekWalutowy(DaneRachunkuWal &dane, bool istniejacy);
