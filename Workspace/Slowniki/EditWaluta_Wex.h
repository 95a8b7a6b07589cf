#pragma once
// The currency editor: the ISO code (three characters, typed in capitals, not used by another
// currency) and the name.
#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmEditWaluta;
}

class TfrmEditWaluta : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditWaluta(QWidget *rodzic = nullptr);
    ~TfrmEditWaluta() override;

    // OK only with a three-character code.
    void UstawDostepnoscOK();

    QLineEdit *edtKod;
    QLineEdit *edtNazwa;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;
    // The currency being edited (0 for a new one): its own code is not a repetition.
    int IDWaluta = 0;

private slots:
    void edtKodChange();
    void bbtnOKClick();

private:
    std::unique_ptr<Ui::TfrmEditWaluta> ui;
};

// Shows the editor with the code and the name; on OK copies the edited texts back and returns
// true. A code that another currency already has is refused in the editor with a message (the
// currency `idWaluta` may keep its own code).
bool EdytujWalute(QString &kod, QString &nazwa, int idWaluta = 0);
