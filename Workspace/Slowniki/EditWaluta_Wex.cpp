/*
 * Edits a currency's code and name. edtKodChange turns the code into capitals and then lets
 * UstawDostepnoscOK enable OK for a trimmed code longer than two characters. bbtnOKClick refuses a
 * code found under another currency's ID, comparing with IDWaluta so the edited currency keeps its
 * own code. EdytujWalute sets IDWaluta and both texts before exec and returns them as they stand
 * in the fields.
 */
#include "Slowniki/EditWaluta_Wex.h"
#include "Dialogi/DlugoscPola.h"
#include "ui_EditWaluta_Wex.h"

#include "Baza/Baza.h"
#include "Uslugi/Komunikaty.h"
#include "Baza/Wyszukiwanie.h"

TfrmEditWaluta::TfrmEditWaluta(QWidget *rodzic) : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditWaluta>())
{
    ui->setupUi(this);
    edtKod = ui->edtKod;
    edtNazwa = ui->edtNazwa;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    connect(edtKod, &QLineEdit::textChanged, this, &TfrmEditWaluta::edtKodChange);
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmEditWaluta::bbtnOKClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

TfrmEditWaluta::~TfrmEditWaluta() = default;

void TfrmEditWaluta::UstawDostepnoscOK()
{
    // " US " trims to two characters and keeps OK disabled; "USD" enables it.
    bbtnOK->setEnabled(edtKod->text().trimmed().size() > 2);
}

void TfrmEditWaluta::edtKodChange()
{
    // what is typed becomes capitals
    const QString tekst = edtKod->text();
    const QString wielkie = tekst.toUpper();
    if (wielkie != tekst) {
        const int pozycja = edtKod->cursorPosition();
        // setText re-enters this slot; the text is then already capitals, so that pass reaches
        // UstawDostepnoscOK.
        edtKod->setText(wielkie); // comes back here once more, unchanged
        // the cursor keeps its place, clamped to the new length.
        edtKod->setCursorPosition(qMin(pozycja, int(edtKod->text().size())));
        return;
    }
    UstawDostepnoscOK();
}

void TfrmEditWaluta::bbtnOKClick()
{
    if (!bbtnOK->isEnabled())
        return;
    const QString kod = edtKod->text().trimmed();
    try {
        // a result of 0 is taken as no currency with this code.
        const int inna = WalutaWgKodu(kod);
        // For a new currency (IDWaluta 0) any currency found is a repetition; when editing,
        // finding itself passes.
        if (inna != 0 && inna != IDWaluta) {
            KomunikatBlad(QStringLiteral("Waluta o kodzie %1 jest już na liście walut (%2).\r\n"
                                         "Kod waluty nie może się powtarzać.")
                              .arg(kod, NazwaWaluty(inna).trimmed()));
            edtKod->setFocus();
            edtKod->selectAll();
            return;
        }
    } catch (const BladBazy &) {
        // the check could not be made: the database's own unique key still refuses a repetition
    }
    accept();
}

bool EdytujWalute(QString &kod, QString &nazwa, int idWaluta)
{
    TfrmEditWaluta okno;
    okno.IDWaluta = idWaluta;
    okno.edtKod->setText(kod);
    okno.edtNazwa->setText(nazwa);
    // run directly so the OK state does not depend on textChanged having fired for the texts set
    // above.
    okno.UstawDostepnoscOK();
    if (okno.exec() != QDialog::Accepted)
        return false;
    // the code comes back untrimmed, exactly as in the field.
    kod = okno.edtKod->text();
    nazwa = okno.edtNazwa->text();
    return true;
}
