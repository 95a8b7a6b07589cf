/*
 * The group name dialog. OK is enabled only while the trimmed text is not empty, and EdytujGrupe
 * writes back the untrimmed text on OK.
 */
#include "Slowniki/EditGrupa_Wex.h"
#include "Dialogi/DlugoscPola.h"
#include "ui_EditGrupa_Wex.h"

TfrmEditGrupa::TfrmEditGrupa(QWidget *rodzic) : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditGrupa>())
{
    ui->setupUi(this);
    edtOpis = ui->edtOpis;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    connect(edtOpis, &QLineEdit::textChanged, this, &TfrmEditGrupa::edtOpisChange);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOK->isEnabled())
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

TfrmEditGrupa::~TfrmEditGrupa() = default;

void TfrmEditGrupa::UstawDostepnoscOK()
{
    bbtnOK->setEnabled(!edtOpis->text().trimmed().isEmpty());
}

void TfrmEditGrupa::edtOpisChange()
{
    UstawDostepnoscOK();
}

bool EdytujGrupe(QString &opis)
{
    TfrmEditGrupa okno;
    okno.edtOpis->setText(opis);
    // setText emits no textChanged when the text does not change, e.g. an empty name, so OK is
    // recomputed here directly.
    okno.UstawDostepnoscOK();
    if (okno.exec() != QDialog::Accepted)
        return false;
    opis = okno.edtOpis->text();
    return true;
}
