/*
 * Shows four read-only totals of a set of documents in a modal form whose only button is OK.
 * PokazSumyDokumentow creates the form, fills it through Ustaw and waits for it to close.
 */
#include "Dokumenty/SumaDokumentow_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Pieniadze.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

TfrmSumaDokumentow::TfrmSumaDokumentow(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmSumaDokumentow"));
    setWindowTitle(QStringLiteral("Suma dokumentów"));
    auto *uklad = new QFormLayout(this);
    // Each field is read-only and right-aligned, added as a labelled row in the order of the
    // calls.
    const auto pole = [&](const QString &etykieta) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        uklad->addRow(etykieta, e);
        return e;
    };
    rxceLiczba = pole(QStringLiteral("Liczba dokumentów:"));
    rxceWartoscPLN = pole(QStringLiteral("Wartość w PLN:"));
    rxceRoznicaDodatnia = pole(QStringLiteral("Różnice (+):"));
    rxceRoznicaUjemna = pole(QStringLiteral("Różnice (-):"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    uklad->addRow(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSumaDokumentow::Ustaw(int liczba, Money wartoscPLN, Money roznicaDodatnia, Money roznicaUjemna)
{
    // The count is scaled by SkalaKwoty into a Money, so KwotaNaTekst prints it as a whole number
    // with the same thousands spacing as the amounts.
    rxceLiczba->setText(KwotaNaTekst(Money(liczba) * SkalaKwoty, 0));
    rxceWartoscPLN->setText(KwotaNaTekst(wartoscPLN, 2));
    rxceRoznicaDodatnia->setText(KwotaNaTekst(roznicaDodatnia, 2));
    rxceRoznicaUjemna->setText(KwotaNaTekst(roznicaUjemna, 2));
}

void PokazSumyDokumentow(int liczba, Money wartoscPLN, Money roznicaDodatnia, Money roznicaUjemna)
{
    // Owned here and destroyed on return; the result of exec is not used.
    auto okno = std::make_unique<TfrmSumaDokumentow>(OknoWlasciciela());
    okno->Ustaw(liczba, wartoscPLN, roznicaDodatnia, roznicaUjemna);
    okno->exec();
}
