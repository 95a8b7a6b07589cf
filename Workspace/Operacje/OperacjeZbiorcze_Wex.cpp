/*
 * Builds the date dialog of bulk posting and unposting and the function that shows it modally. The
 * constructor picks title and message by direction, bounds the date on one side only, and routes
 * OK through the field check before accepting. PodajDateOperacjiZbiorczych runs the dialog on the
 * stack and copies the date back only when it was accepted.
 */
#include "Operacje/OperacjeZbiorcze_Wex.h"

#include "Dialogi/PoleDaty.h"
#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Typy.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOperacjeZbiorcze::TfrmOperacjeZbiorcze(bool ksiegowanie, const QDate &limit, const QDate &biezaca,
                                           QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmOperacjeZbiorcze"));
    setWindowTitle(ksiegowanie ? QStringLiteral("Księgowanie zbiorcze (maks. 1 rok)")
                               : QStringLiteral("Odksięgowanie zbiorcze (maks. 1 rok)"));
    lblKomunikat = new QLabel(
        ksiegowanie
            ? QStringLiteral("Zbiorcze zaksięgowanie wszystkich operacji zaczynając od bieżącej pozycji aż do dnia:")
            : QStringLiteral("Zbiorcze odksięgowanie wszystkich operacji od bieżącej pozycji, wstecz aż do dnia:"),
        this);
    lblKomunikat->setObjectName(QStringLiteral("lblKomunikat"));
    lblKomunikat->setWordWrap(true);
    dtpData = new PoleDaty(this);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    // Posting reaches forward, so only a maximum is set, a year after biezaca; unposting goes
    // back, so only a minimum a year before it, and the other end stays open.
    if (ksiegowanie)
        dtpData->setMaximumDate(biezaca.addDays(365));
    else
        dtpData->setMinimumDate(biezaca.addDays(-365));
    dtpData->setDate(limit);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(lblKomunikat);
    uklad->addWidget(dtpData);
    uklad->addLayout(przyciski);
    setMinimumWidth(420);

    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // OK closes the dialog only when PolaPrzyjete accepts its fields; otherwise the dialog
        // stays open for correction.
        if (PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool PodajDateOperacjiZbiorczych(bool ksiegowanie, QDate &limit, const QDate &biezaca)
{
    TfrmOperacjeZbiorcze okno(ksiegowanie, limit, biezaca, QApplication::activeWindow());
    // On cancel `limit` keeps the value the caller passed.
    if (okno.exec() != QDialog::Accepted)
        return false;
    // The date is read while the dialog still exists, before it leaves scope.
    limit = okno.dtpData->date();
    return true;
}
