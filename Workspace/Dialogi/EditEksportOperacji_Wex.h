#pragma once
// The date range of the operations export (TfrmEditEksportOperacji, "Eksport do arkusza").
#include <QDate>
#include <QDialog>

class PoleDaty;
class QPushButton;

// Shows the dialog with the two dates; on OK both are copied back and the result is true.
// The order of the dates is not checked (a reversed range exports nothing).
bool PodajZakresEksportu(QDate &od, QDate &do_);

class TfrmEditEksportOperacji : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditEksportOperacji(QWidget *rodzic = nullptr);

    PoleDaty *dtpDataPoczatkowa = nullptr;
    PoleDaty *dtpDataKoncowa = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};
