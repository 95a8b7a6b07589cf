#pragma once
// The descriptions editor (TfrmDopisz): the dictionary opisy.txt as plain text.
#include <QDialog>

class QPlainTextEdit;

class TfrmDopisz : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDopisz(QWidget *rodzic = nullptr);
    QPlainTextEdit *Memo = nullptr;
};

// Shows the descriptions editor; OK writes the lines as they stand, cancel writes nothing.
void EdytujOpisyOperacji();
