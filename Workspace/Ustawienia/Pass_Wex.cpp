/*
 * The start-up password prompt. TfrmPass collects the text, and SprawdzHasloStartowe runs it
 * modally. The text is accepted when HasloStartowePrzyjete passes either the password check or the
 * day's code check for the given date.
 */
#include "Ustawienia/Pass_Wex.h"

#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/UstawHaslo_Wex.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPass::TfrmPass(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("Wejście"));
    auto *uklad = new QVBoxLayout(this);
    auto *grupa = new QGroupBox(QStringLiteral("Hasło"), this);
    auto *ug = new QVBoxLayout(grupa);
    auto *etykieta = new QLabel(QStringLiteral("wprowadź hasło"), grupa);
    Edit1 = new QLineEdit(grupa);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Letters are turned to upper case as they are typed, the same filter the settings dialog puts
    // on its password fields.
    WielkieLitery(Edit1);
    etykieta->setBuddy(Edit1);
    ug->addWidget(etykieta);
    ug->addWidget(Edit1);
    uklad->addWidget(grupa);
    auto *przyciski = new QDialogButtonBox(this);
    QPushButton *ok = przyciski->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    uklad->addWidget(przyciski);
    connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Edit1->setFocus();
}

bool HasloStartowePrzyjete(const QString &wpisane, const QDate &dzis)
{
    return HasloPoprawne(wpisane) || KodAwaryjnyPrzyjety(wpisane, dzis);
}

bool SprawdzHasloStartowe()
{
    TfrmPass okno(QApplication::activeWindow());
    if (okno.exec() != QDialog::Accepted)
        return false;
    // Cancel or closing the window returns false before any check; the date argument falls back to
    // the current date.
    return HasloStartowePrzyjete(okno.Edit1->text());
}
