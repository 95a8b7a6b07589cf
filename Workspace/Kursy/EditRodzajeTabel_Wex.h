#pragma once
// The editor of a rate-table kind's name (TfrmEditRodzajeTabel).
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TfrmEditRodzajeTabel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditRodzajeTabel(QWidget *rodzic = nullptr);
    QLineEdit *edtNazwa;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

public slots:
    // OK only for a trimmed name longer than 2 characters.
    void edtNazwaChange();
};

// Shows the editor with the name (at most 30 characters); on OK writes it back, true.
bool EdytujRodzajTabeli(QString &nazwa);
