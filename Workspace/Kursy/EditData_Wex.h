#pragma once
// The date dialog of a download (TfrmEditData): "Pobierz z sieci kursy walut z dnia".
#include <QDate>
#include <QDialog>
#include <QString>

class PoleDaty;
class QPushButton;

class TfrmEditData : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditData(QWidget *rodzic = nullptr);
    PoleDaty *dtpData;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;
};

// Shows the dialog with the caption and the date; on OK writes the date back, true.
bool PodajDatePobrania(QDate &data, const QString &tytul);
