#pragma once
// The editor of a rate table (TfrmEditTabela): its number and publication date; also a view.
#include <QDate>
#include <QDialog>
#include <QString>

class PoleDaty;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmEditTabela : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditTabela(QWidget *rodzic = nullptr);
    QWidget *Panel1;
    QLineEdit *edtNumer;
    PoleDaty *dtpData;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

public slots:
    // OK only for a trimmed number longer than 2 characters.
    void edtNumerChange();
};

// Shows the editor with the date and number (at most 30 characters); in view mode every field is
// disabled and the caption is " Podgląd danych". On OK writes both back, true.
bool EdytujTabeleKursow(QDate &data, QString &numer, bool podglad);
