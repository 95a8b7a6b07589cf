/*
 * Edits a rate table's number (at most 30 characters) and date. Both fields sit in Panel1, so view
 * mode disables them together. OK needs a trimmed number longer than 2 characters and acceptance
 * by PolaPrzyjete. EdytujTabeleKursow starts an invalid date at today and writes both values back
 * on OK.
 */
#include "Kursy/EditTabela_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleDaty.h"
#include "Kursy/PolaKursu.h"
#include "Uslugi/Narzedzia.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditTabela::TfrmEditTabela(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditTabela"));
    setWindowTitle(QStringLiteral(" Edycja tabeli kursów"));
    Panel1 = new QWidget(this);
    edtNumer = new QLineEdit(Panel1);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    edtNumer->setMaxLength(30);
    edtNumer->setMinimumWidth(240);
    dtpData = new PoleDaty(Panel1);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    auto *pola = new QFormLayout(Panel1);
    pola->addRow(QStringLiteral("Numer tabeli"), edtNumer);
    pola->addRow(QStringLiteral("Data"), dtpData);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    bbtnAnuluj->setAutoDefault(false);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(Panel1);
    uklad->addLayout(przyciski);
    connect(edtNumer, &QLineEdit::textChanged, this, &TfrmEditTabela::edtNumerChange);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // Both checks must pass; otherwise the dialog stays open.
        if (bbtnOK->isEnabled() && PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Sets OK's initial state for the empty number.
    edtNumerChange();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditTabela::edtNumerChange()
{
    bbtnOK->setEnabled(edtNumer->text().trimmed().size() > 2);
}

bool EdytujTabeleKursow(QDate &data, QString &numer, bool podglad)
{
    TfrmEditTabela okno;
    // An invalid date starts the field at today.
    okno.dtpData->setDate(data.isValid() ? data : QDate::currentDate());
    okno.edtNumer->setText(numer);
    if (podglad) {
        // OK and Anuluj lie outside Panel1 and stay enabled in view mode.
        UstawDostepnoscPanelu(okno.Panel1, false);
        okno.setWindowTitle(QStringLiteral(" Podgląd danych"));
    }
    if (okno.exec() != QDialog::Accepted)
        return false;
    data = okno.dtpData->date();
    // The number is returned untrimmed.
    numer = okno.edtNumer->text();
    return true;
}
