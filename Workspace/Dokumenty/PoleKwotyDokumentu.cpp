#include "Dokumenty/PoleKwotyDokumentu.h"

#include "Uslugi/Pieniadze.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

PoleKwotyDokumentu::PoleKwotyDokumentu(int miejsca, QWidget *rodzic)
    : QLineEdit(rodzic), m_miejsca(miejsca)
{
    setAlignment(Qt::AlignRight);
    // digits with blanks or no-break spaces between thousands, one decimal comma (or dot), the
    // decimals
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-+]?[0-9 \\x{00A0}]{0,24}([.,][0-9]{0,%1})?$").arg(miejsca)), this));
    connect(this, &QLineEdit::textChanged, this, &PoleKwotyDokumentu::ZmienionoWartosc);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (Poprawna())
            UstawWartosc(Wartosc());
    });
    UstawWartosc(0);
}

void PoleKwotyDokumentu::UstawWartosc(Money kwota)
{
    setText(KwotaNaTekst(kwota, m_miejsca));
}

namespace {
bool Czytaj(QString t, Money *x)
{
    t.remove(QChar(0xA0));
    t.remove(QLatin1Char(' '));
    // the text shown uses the locale's decimal point; a comma or a dot typed is taken the same
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) {
        *x = 0;
        return true;
    }
    return TekstNaKwoteCztery(t, QLatin1Char('.'), x);
}
} // namespace

bool PoleKwotyDokumentu::Poprawna() const
{
    Money x = 0;
    return Czytaj(text(), &x);
}

Money PoleKwotyDokumentu::Wartosc() const
{
    Money x = 0;
    if (!Czytaj(text(), &x))
        return 0;
    x = Zaokraglij(m_miejsca, x);
    if (m_zakres)
        x = qBound(m_od, x, m_do);
    return x;
}

void PoleKwotyDokumentu::UstawZakres(Money od, Money do_)
{
    m_zakres = true;
    m_od = qMin(od, do_);
    m_do = qMax(od, do_);
}
