/*
 * Asks the user to pick one of up to twelve answers. OdpowiedziWyboru splits the '#'-separated
 * answer text. TfrmIfy builds its twelve button strips once, and Ustaw fills and shows only as
 * many strips as there are answers. WyborOpcji runs the dialog and turns the button pressed into
 * its number. Each button ends the dialog with done(i), so exec's result is the answer's number,
 * while Esc or the close box give 0.
 */
#include "Dialogi/Ify_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Baza/Wyszukiwanie.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

QStringList OdpowiedziWyboru(const QString &lista)
{
    QString reszta = lista.left(255);
    // The count is the number of '#' plus one, capped at the maximum: "a#b#c" gives 3, an empty
    // text gives 1 (one empty answer), and fifteen '#' give 12.
    const int ile = qMin(int(reszta.count(QLatin1Char('#'))) + 1, TfrmIfy::MaksOdpowiedzi);
    QStringList wynik;
    for (int i = 1; i <= ile; ++i) {
        // Answers before the last are cut from `reszta` with WytnijToken. The twelfth takes the
        // remaining text whole, including any further '#'.
        if (i < TfrmIfy::MaksOdpowiedzi)
            wynik << WytnijToken(reszta, QLatin1Char('#'));
        else
            wynik << reszta;
    }
    return wynik;
}

TfrmIfy::TfrmIfy(QWidget *rodzic)
    : QDialog(rodzic)
{
    UstawTlo(this, Qt::white);
    auto *uklad = new QVBoxLayout(this);
    // SetFixedSize makes the window follow its content, so it shrinks and grows as Ustaw hides or
    // shows strips.
    uklad->setSizeConstraint(QLayout::SetFixedSize);
    uklad->setContentsMargins(0, 0, 0, 8);
    uklad->setSpacing(0);

    auto *panel = new QFrame(this);
    UstawTlo(panel, KolorBGR(0xCCFFFF));
    auto *ukladPanelu = new QVBoxLayout(panel);
    ukladPanelu->setContentsMargins(12, 12, 12, 12);
    lblPytanie = new QLabel(panel);
    lblPytanie->setWordWrap(true);
    lblPytanie->setAlignment(Qt::AlignCenter);
    lblPytanie->setFixedWidth(400);
    QPalette p = lblPytanie->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblPytanie->setPalette(p);
    ukladPanelu->addWidget(lblPytanie);
    uklad->addWidget(panel);

    for (int i = 1; i <= MaksOdpowiedzi; ++i) {
        auto *pasek = new QWidget(this);
        auto *ukladPaska = new QHBoxLayout(pasek);
        ukladPaska->setContentsMargins(0, 6, 0, 0);
        auto *b = new QPushButton(pasek);
        b->setFixedWidth(257);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setObjectName(QStringLiteral("btnOdpowiedz%1").arg(i));
        ukladPaska->addStretch();
        ukladPaska->addWidget(b);
        ukladPaska->addStretch();
        // The button's number, 1 to 12, becomes the dialog's result through done.
        connect(b, &QPushButton::clicked, this, [this, i] { done(i); });
        uklad->addWidget(pasek);
        Paski << pasek;
        Przyciski << b;
    }
}

void TfrmIfy::Ustaw(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki)
{
    setWindowTitle(tytul);
    lblPytanie->setText(pytanie);
    // A size of zero or less keeps Tahoma's default point size.
    QFont f(QStringLiteral("Tahoma"));
    if (rozmiarCzcionki > 0)
        f.setPointSize(rozmiarCzcionki);
    lblPytanie->setFont(f);
    const QStringList lista = OdpowiedziWyboru(odpowiedzi);
    for (int i = 0; i < MaksOdpowiedzi; ++i) {
        if (i < lista.size())
            Przyciski[i]->setText(lista[i]);
        // Strips past the last answer are hidden. OdpowiedziWyboru always gives at least one
        // answer, so the first button always gets the focus.
        Paski[i]->setVisible(i < lista.size());
    }
    if (!lista.isEmpty())
        Przyciski.first()->setFocus();
}

int WyborOpcji(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki)
{
    auto okno = std::make_unique<TfrmIfy>(OknoWlasciciela());
    okno->Ustaw(pytanie, tytul, odpowiedzi, rozmiarCzcionki);
    const int wynik = okno->exec();
    // Any result outside 1..12, such as Rejected (0), is reported as 0. The unique_ptr frees the
    // window on return.
    return wynik >= 1 && wynik <= TfrmIfy::MaksOdpowiedzi ? wynik : 0;
}
