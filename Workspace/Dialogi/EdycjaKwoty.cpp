#include "Dialogi/EdycjaKwoty.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/WpisLiczby.h"
#include "Uslugi/Pieniadze.h"

namespace {
// The largest value the field holds: the amounts' domain limit is far above anything typed.
constexpr Money NajwiekszaKwota = Money(999999999999) * 10000;
} // namespace

EdycjaKwoty::EdycjaKwoty(int miejsc, QWidget *rodzic)
    : PoleWpisuSprawdzane(rodzic), m_miejsc(qBound(0, miejsc, 4))
{
    UsunZakres(false);
    OgraniczDlugosc(this, DlugoscWpisuLiczby); // a longer paste is refused, never cut
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &EdycjaKwoty::zmiana);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // a value given and not typed over stays as given; one typed is shown with its decimals
        if (Ustawiona() || !Odmowa().isEmpty())
            return;
        UstawWartosc(Wartosc());
    });
}

void EdycjaKwoty::UsunZakres(bool ujemneDozwolone)
{
    m_min = ujemneDozwolone ? -NajwiekszaKwota : 0;
    m_max = NajwiekszaKwota;
}

void EdycjaKwoty::UstawZakres(Money min, Money max)
{
    m_min = qMin(min, max);
    m_max = qMax(min, max);
}

bool EdycjaKwoty::Ustawiona() const
{
    return m_ustawiona && text() == m_tekstUstawiony;
}

Money EdycjaKwoty::OdczytTekstu() const
{
    Money x = 0;
    if (!CzytajWpisanaLiczbe(text(), m_miejsc, &x).isEmpty())
        return 0;
    return x;
}

QString EdycjaKwoty::Odmowa() const
{
    if (Ustawiona()) {
        // a value given beyond the bounds is not taken either: the user sees it and types another
        if (m_wartoscUstawiona >= m_min && m_wartoscUstawiona <= m_max)
            return QString();
        return SpozaZakresu(WCudzyslowie(text()), ZakresKwot(m_min, m_max, m_miejsc));
    }
    // a field with no bounds of its own still names them: what it can hold
    return OdmowaLiczby(text(), m_miejsc, m_min, m_max, m_miejsc, true);
}

Money EdycjaKwoty::Wartosc() const
{
    // a value given to the field and not typed over is kept exactly, also past the decimals shown
    if (Ustawiona())
        return m_wartoscUstawiona;
    return OdczytTekstu();
}

void EdycjaKwoty::UstawWartosc(Money x)
{
    // as every amount of the program: thousands apart, the system's decimal separator
    m_tekstUstawiony = KwotaNaTekst(Zaokraglij(m_miejsc, x), m_miejsc);
    m_wartoscUstawiona = x;
    m_ustawiona = true;
    setText(m_tekstUstawiony);
    Odznacz();
}
