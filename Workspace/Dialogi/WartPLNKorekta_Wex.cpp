/*
 * Asks for a PLN correction in a modal dialog whose amount field is limited to plus or minus
 * KorektaPLNMaks. PodajKorektePLN seeds the field from the caller's amount and writes the field's
 * value back only on acceptance.
 */
#include "Dialogi/WartPLNKorekta_Wex.h"

#include "Dialogi/EdycjaKwoty.h"
#include "Dialogi/PoleSprawdzane.h"
#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Pieniadze.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TfrmWartPLNKorekta::TfrmWartPLNKorekta(QWidget *rodzic)
    : QDialog(rodzic)
{
    setWindowTitle(QStringLiteral("Korekta PLN"));
    auto *uklad = new QVBoxLayout(this);
    auto *etykieta = new QLabel(QStringLiteral("Korekta PLN (+/-)"), this);
    uklad->addWidget(etykieta);
    rxceKorekta = new EdycjaKwoty(2, this);
    rxceKorekta->setObjectName(QStringLiteral("rxceKorekta"));
    rxceKorekta->UstawZakres(-KorektaPLNMaks, KorektaPLNMaks);
    etykieta->setBuddy(rxceKorekta);
    uklad->addWidget(rxceKorekta);
    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnOK->setDefault(true);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    // OK closes the dialog only when PolaPrzyjete(this) reports the fields accepted; otherwise the
    // dialog stays open with the value as typed.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // The field starts at zero when the dialog is built directly; PodajKorektePLN then overwrites
    // it with the caller's amount.
    UstawWartosc(0);
}

void TfrmWartPLNKorekta::UstawWartosc(Money kwota)
{
    rxceKorekta->UstawWartosc(kwota);
}

Money TfrmWartPLNKorekta::Wartosc() const
{
    return rxceKorekta->Wartosc();
}

bool PodajKorektePLN(Money &kwota)
{
    auto okno = std::make_unique<TfrmWartPLNKorekta>(OknoWlasciciela());
    okno->UstawWartosc(kwota);
    if (okno->exec() != QDialog::Accepted)
        return false;
    kwota = okno->Wartosc();
    return true;
}
