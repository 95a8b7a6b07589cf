#pragma once
// The date dialog of bulk posting and bulk unposting (TfrmOperacjeZbiorcze).
#include <QDate>
#include <QDialog>

class PoleDaty;
class QLabel;
class QPushButton;

// Shows the dialog for posting (`ksiegowanie` true) or unposting up to a date. The date starts
// at `limit`; it may reach at most a year after `biezaca` (posting) or a year before it
// (unposting). OK stores the chosen date into `limit` and gives true; "Anuluj" gives false.
bool PodajDateOperacjiZbiorczych(bool ksiegowanie, QDate &limit, const QDate &biezaca);

class TfrmOperacjeZbiorcze : public QDialog
{
    Q_OBJECT
public:
    TfrmOperacjeZbiorcze(bool ksiegowanie, const QDate &limit, const QDate &biezaca, QWidget *rodzic = nullptr);

    QLabel *lblKomunikat = nullptr;
    PoleDaty *dtpData = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};
