#pragma once
// The update-order form (TfrmZamowieniaEmail): an e-mail to the maker asking for an offer.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmZamowieniaEmail : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Tak = 6;

    explicit TfrmZamowieniaEmail(QWidget *rodzic = nullptr);

    QLineEdit *edtEmail_2 = nullptr;
    QLineEdit *edtNIP_2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void BitBtn1Click();
};

// Shows the form with the two texts; when it closes with "Tak" they are copied back.
void PokazZamowienieAktualizacji(QString &email, QString &nip);
