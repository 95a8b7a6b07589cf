#pragma once
// The editor of one rate of a table (TfrmEditKurs): the currency (from the currency chooser
// only), the rate with four decimals and the unit; also a view.
#include "Uslugi/Typy.h"

#include <QDialog>

class EdycjaKwoty;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmEditKurs : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditKurs(QWidget *rodzic = nullptr);
    QWidget *Panel1;
    QLineEdit *edtWaluta;
    QPushButton *bbtnListaWaluta;
    QLabel *lblNazwaWaluty;
    EdycjaKwoty *rxceKurs;
    QComboBox *cbJednostka;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;
    int IDWaluta = 0;

    void UstawWalute(int idWaluta);
    // OK only with a currency and a rate above 0.
    void UstawDostepnoscOK();

public slots:
    void bbtnListaWalutaClick();
    void rxceKursChange();
};

// Shows the editor with the currency, the rate and the unit (any positive unit is shown and kept
// unless the user picks another); in view mode every field is disabled and the caption is
// " Podgląd kursu waluty". On OK writes the three back (the rate to four decimals), true.
bool EdytujKursWaluty(int &idWaluta, Money &kurs, int &jednostka, bool podglad);
