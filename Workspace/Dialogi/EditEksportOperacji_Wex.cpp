// The date range of the operations export.
#include "Dialogi/EditEksportOperacji_Wex.h"

#include "Dialogi/PoleDaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Ustawienia.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Each date field gets its object name and 1 January 1900 as its earliest date.
PoleDaty *NowePoleDaty(QWidget *rodzic, const char *nazwa)
{
    auto *e = new PoleDaty(rodzic);
    e->setObjectName(QLatin1String(nazwa));
    e->setMinimumDate(QDate(1900, 1, 1));
    return e;
}

} // namespace

// A form with the two labelled dates and a row holding OK and Anuluj; the stretch pushes the
// buttons to the right.
TfrmEditEksportOperacji::TfrmEditEksportOperacji(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditEksportOperacji"));
    setWindowTitle(QStringLiteral("Eksport do arkusza"));
    auto *uklad = new QFormLayout(this);
    dtpDataPoczatkowa = NowePoleDaty(this, "dtpDataPoczatkowa");
    dtpDataKoncowa = NowePoleDaty(this, "dtpDataKoncowa");
    uklad->addRow(QStringLiteral("Data początkowa"), dtpDataPoczatkowa);
    uklad->addRow(QStringLiteral("Data końcowa"), dtpDataKoncowa);
    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addRow(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // OK closes the dialog only when PolaPrzyjete accepts every field; otherwise the dialog
        // stays open.
        if (PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool PodajZakresEksportu(QDate &od, QDate &do_)
{
    // The dialog is parented to the active window and opened with the caller's dates; on Anuluj,
    // od and do_ stay untouched.
    TfrmEditEksportOperacji okno(QApplication::activeWindow());
    okno.dtpDataPoczatkowa->setDate(od);
    okno.dtpDataKoncowa->setDate(do_);
    if (okno.exec() != QDialog::Accepted)
        return false;
    od = okno.dtpDataPoczatkowa->date();
    do_ = okno.dtpDataKoncowa->date();
    return true;
}
