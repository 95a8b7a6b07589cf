#include "Operacje/PoleKwoty.h"

#include "Uslugi/Pieniadze.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

PoleKwoty::PoleKwoty(int miejsc, QWidget *rodzic) : QLineEdit(rodzic), m_miejsc(miejsc)
{
    // digits, at most one separator and at most four decimals; no sign
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\\x{00A0} ]{0,15}([.,][0-9]{0,4})?")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &PoleKwoty::zmienionoWartosc);
    UstawWartosc(0);
}

Money PoleKwoty::Wartosc() const
{
    QString t = text();
    t.remove(QChar(0x00A0));
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.isEmpty())
        return 0;
    if (t.startsWith(QLatin1Char(',')))
        t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    Money m = 0;
    if (!TekstNaKwoteDokladnie(t, QLatin1Char(','), &m) || m < 0)
        return 0;
    return m;
}

void PoleKwoty::UstawWartosc(Money wartosc)
{
    QString t = KwotaNaTekstStaly(wartosc < 0 ? 0 : wartosc, m_miejsc, SeparatorDziesietny());
    setText(t);
}

void PoleKwoty::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // typing replaces the amount shown, however the field was entered
    QMetaObject::invokeMethod(this, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void PoleKwoty::focusOutEvent(QFocusEvent *e)
{
    const Money m = Wartosc();
    // the shown decimals never round away a typed digit
    if (Zaokraglij(m_miejsc, m) == m)
        UstawWartosc(m);
    QLineEdit::focusOutEvent(e);
}
