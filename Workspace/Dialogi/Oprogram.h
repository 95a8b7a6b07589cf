#pragma once
// The about box, shown once at start before the main window exists.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Firma = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *bbtnZamowienie = nullptr;
    QPushButton *bbtnCoNowego = nullptr;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    void FormCreate();
    void FirmaDblClick();
    void Label3Click();
    void bbtnZamowienieClick();
    void bbtnCoNowegoClick();
};

// Shows the about box modally and frees it.
void PokazOProgramie();
