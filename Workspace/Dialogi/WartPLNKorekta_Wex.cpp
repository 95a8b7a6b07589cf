#include "Dialogi/WartPLNKorekta_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Pieniadze.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

TfrmWartPLNKorekta::TfrmWartPLNKorekta(QWidget *rodzic)
    : QDialog(rodzic)
{
    setWindowTitle(QStringLiteral("Korekta PLN"));
    auto *uklad = new QVBoxLayout(this);
    auto *etykieta = new QLabel(QStringLiteral("Korekta PLN (+/-)"), this);
    uklad->addWidget(etykieta);
    rxceKorekta = new QLineEdit(this);
    rxceKorekta->setAlignment(Qt::AlignRight);
    etykieta->setBuddy(rxceKorekta);
    const QString sep = QRegularExpression::escape(QString(SeparatorDziesietny()));
    rxceKorekta->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-+]?\\d{0,3}((?:\\.|%1)\\d{0,2})?$").arg(sep)), rxceKorekta));
    uklad->addWidget(rxceKorekta);
    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnOK->setDefault(true);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // the field shows its value formatted once the user leaves it
    connect(rxceKorekta, &QLineEdit::editingFinished, this, [this] {
        rxceKorekta->setText(KwotaNaTekst(Wartosc(), 2));
    });
    UstawWartosc(0);
}

void TfrmWartPLNKorekta::UstawWartosc(Money kwota)
{
    kwota = qBound(-KorektaPLNMaks, kwota, KorektaPLNMaks);
    rxceKorekta->setText(KwotaNaTekst(kwota, 2));
}

Money TfrmWartPLNKorekta::Wartosc() const
{
    QString t = rxceKorekta->text();
    t.remove(QChar(0xA0));
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char('.'), SeparatorDziesietny());
    Money x = 0;
    if (!TekstNaKwoteCztery(t, SeparatorDziesietny(), &x))
        x = 0;
    return qBound(-KorektaPLNMaks, Zaokraglij(2, x), KorektaPLNMaks);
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
