/*
 * Edits the name of a rate-table kind in a single field capped at 30 characters. OK is enabled
 * only while the trimmed name is longer than 2 characters. EdytujRodzajTabeli loads the name and
 * writes it back on OK.
 */
#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Dialogi/DlugoscPola.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditRodzajeTabel::TfrmEditRodzajeTabel(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditRodzajeTabel"));
    setWindowTitle(QStringLiteral(" Edycja rodzaju tabeli kursów"));
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setMaxLength(30);
    edtNazwa->setMinimumWidth(260);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    bbtnAnuluj->setAutoDefault(false);
    auto *pola = new QFormLayout;
    pola->addRow(QStringLiteral("Nazwa rodzaju tabeli"), edtNazwa);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addLayout(pola);
    uklad->addLayout(przyciski);
    connect(edtNazwa, &QLineEdit::textChanged, this, &TfrmEditRodzajeTabel::edtNazwaChange);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // OK accepts only while enabled, so a name that is too short never closes the dialog.
        if (bbtnOK->isEnabled())
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so OK starts disabled for the empty field; setting the text later emits
    // textChanged.
    edtNazwaChange();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditRodzajeTabel::edtNazwaChange()
{
    bbtnOK->setEnabled(edtNazwa->text().trimmed().size() > 2);
}

bool EdytujRodzajTabeli(QString &nazwa)
{
    TfrmEditRodzajeTabel okno;
    okno.edtNazwa->setText(nazwa);
    if (okno.exec() != QDialog::Accepted)
        return false;
    // Written back untrimmed: "  ABC " is returned as typed, because trimming is used only for the
    // length check.
    nazwa = okno.edtNazwa->text();
    return true;
}
