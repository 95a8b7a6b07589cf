#pragma once
// The start-up password prompt (TfrmPass).
#include <QDate>
#include <QDialog>

class QLineEdit;

class TfrmPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPass(QWidget *rodzic = nullptr);
    QLineEdit *Edit1 = nullptr;
};

// True when the typed text opens the program: the start-up password with the letter case
// ignored, or the master code of the day.
bool HasloStartowePrzyjete(const QString &wpisane, const QDate &dzis = QDate::currentDate());

// Shows the prompt; true when the typed text is accepted. Any close other than OK is false.
bool SprawdzHasloStartowe();
