#pragma once
// The options of the JPK_FA import (TfrmImportJPKFA): which amounts of a foreign-currency
// invoice become the document's value.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// Shows the options with the button of `tryb` checked (0 net, 1 gross, 2 net and VAT apart;
// another value checks none). OK sets `tryb` from the checked button (unchanged when none is
// checked) and gives true; Anuluj, Esc and closing give false.
bool WybierzOpcjeImportuJPKFA(int &tryb);

class TfrmImportJPKFA : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportJPKFA(QWidget *rodzic = nullptr);
    // The explanation: the rate-table text when JPKFAPobierzKursWaluty is on, else the note on
    // what the file lacks.
    static QString TekstObjasnienia();

    QLabel *Label1 = nullptr;   // the title on the coloured panel
    QLabel *Label2 = nullptr;   // the explanation
    QRadioButton *rbNetto = nullptr;
    QRadioButton *rbBrutto = nullptr;
    QRadioButton *rbOddzielnie = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};
