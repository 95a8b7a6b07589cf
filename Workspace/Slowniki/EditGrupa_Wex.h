#pragma once
// The editor of a document group's name.
#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmEditGrupa;
}

class TfrmEditGrupa : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditGrupa(QWidget *rodzic = nullptr);
    ~TfrmEditGrupa() override;

    // OK when the trimmed name is not empty.
    void UstawDostepnoscOK();

    QLineEdit *edtOpis;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

private slots:
    void edtOpisChange();

private:
    std::unique_ptr<Ui::TfrmEditGrupa> ui;
};

// Shows the editor with the name; on OK copies the text back as typed and returns true.
bool EdytujGrupe(QString &opis);
