/*
 * Asks for the date whose exchange rates are to be downloaded, using a date field in a group box
 * and OK/Anuluj. OK closes the dialog only when PolaPrzyjete accepts its fields. PodajDatePobrania
 * captions and widens the dialog, starts at the given date or today, and writes the chosen date
 * back on OK.
 */
#include "Kursy/EditData_Wex.h"

#include "Dialogi/PoleDaty.h"
#include "Kursy/PolaKursu.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmEditData::TfrmEditData(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditData"));
    auto *grupa = new QGroupBox(QStringLiteral("Pobierz z sieci kursy walut z dnia"), this);
    dtpData = new PoleDaty(grupa);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    auto *wGrupie = new QHBoxLayout(grupa);
    wGrupie->addWidget(dtpData);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    // Only OK reacts to Enter.
    bbtnAnuluj->setAutoDefault(false);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(grupa);
    uklad->addLayout(przyciski);
    // When PolaPrzyjete refuses, the dialog stays open.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool PodajDatePobrania(QDate &data, const QString &tytul)
{
    TfrmEditData okno;
    okno.setWindowTitle(tytul);
    // the caption is the rate-table kind: the window is wide enough for it to be read whole
    // beside the title bar's icon and buttons, not cut to "NBP - tabe... y średnie"
    QFont pogrubiona = okno.font();
    pogrubiona.setBold(true);
    const QFontMetrics miara(pogrubiona);
    // A bold caption 300 px wide, with a line height of 16, gives 300 + 8·16 = 428 px; the size
    // hint wins when it is wider.
    okno.resize(std::max(okno.sizeHint().width(), miara.horizontalAdvance(tytul) + 8 * miara.height()),
                okno.sizeHint().height());
    // An invalid date, such as a default-constructed QDate, starts the field at today.
    okno.dtpData->setDate(data.isValid() ? data : QDate::currentDate());
    if (okno.exec() != QDialog::Accepted)
        return false;
    data = okno.dtpData->date();
    return true;
}
