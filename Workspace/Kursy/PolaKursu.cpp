#include "Kursy/PolaKursu.h"

#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// The largest value the field holds: the amounts' domain limit is far above anything typed.
constexpr Money NajwiekszaKwota = Money(999999999999) * 10000;
} // namespace

EdycjaKwoty::EdycjaKwoty(int miejsc, QWidget *rodzic) : QLineEdit(rodzic), m_miejsc(qBound(0, miejsc, 4))
{
    UsunZakres(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &EdycjaKwoty::zmiana);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // a value typed beyond a bound becomes the bound; a value given and not typed over stays
        if (m_ustawiona && text() == m_tekstUstawiony && Przytnij(m_wartoscUstawiona) == m_wartoscUstawiona)
            return;
        UstawWartosc(Wartosc());
    });
}

void EdycjaKwoty::UsunZakres(bool ujemneDozwolone)
{
    m_zakres = false;
    m_ujemne = ujemneDozwolone;
    m_min = ujemneDozwolone ? -NajwiekszaKwota : 0;
    m_max = NajwiekszaKwota;
    const QString wzor = (m_ujemne ? QStringLiteral("-?") : QString()) + QStringLiteral("[0-9]{0,15}") +
                         (m_miejsc > 0 ? QStringLiteral("([.,][0-9]{0,%1})?").arg(m_miejsc) : QString());
    setValidator(new QRegularExpressionValidator(QRegularExpression(wzor), this));
}

void EdycjaKwoty::UstawZakres(Money min, Money max)
{
    UsunZakres(min < 0);
    m_zakres = true;
    m_min = min;
    m_max = max;
}

Money EdycjaKwoty::OdczytTekstu() const
{
    QString t = text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return 0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    Money x = 0;
    if (!TekstNaKwoteDokladnie(t, QLatin1Char('.'), &x))
        return 0;
    return x;
}

Money EdycjaKwoty::Przytnij(Money x) const
{
    return qBound(m_min, x, m_max);
}

Money EdycjaKwoty::Wartosc() const
{
    // a value given to the field and not typed over is kept exactly, also past the decimals shown
    if (m_ustawiona && text() == m_tekstUstawiony)
        return Przytnij(m_wartoscUstawiona);
    return Przytnij(OdczytTekstu());
}

void EdycjaKwoty::UstawWartosc(Money x)
{
    m_tekstUstawiony = KwotaNaTekstStaly(Zaokraglij(m_miejsc, x), m_miejsc, SeparatorDziesietny());
    m_wartoscUstawiona = x;
    m_ustawiona = true;
    setText(m_tekstUstawiony);
}

void UstawJednostke(QComboBox *pole, int jednostka)
{
    pole->clear();
    pole->addItems({QStringLiteral("1"), QStringLiteral("100")});
    if (jednostka > 0 && jednostka != 1 && jednostka != 100)
        pole->addItem(QString::number(jednostka));
    pole->setCurrentIndex(jednostka > 0 ? pole->findText(QString::number(jednostka)) : -1);
}

int JednostkaZPola(const QComboBox *pole)
{
    bool ok = false;
    const int j = pole->currentText().trimmed().toInt(&ok);
    return ok && j > 0 ? j : 1;
}

bool JednostkaPolaDozwolona(const QComboBox *pole)
{
    const int j = JednostkaZPola(pole);
    if (JednostkaWZakresie(j))
        return true;
    KomunikatBlad(TekstJednostkiPozaZakresem(j));
    return false;
}
