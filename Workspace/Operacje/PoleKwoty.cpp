#include "Operacje/PoleKwoty.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/WpisLiczby.h"
#include "Uslugi/Pieniadze.h"

#include <limits>

PoleKwoty::PoleKwoty(int miejsc, QWidget *rodzic)
    : PoleWpisuSprawdzane(rodzic), m_miejsc(miejsc), m_do(std::numeric_limits<Money>::max())
{
    OgraniczDlugosc(this, DlugoscWpisuLiczby); // a longer paste is refused, never cut
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &PoleKwoty::zmienionoWartosc);
    UstawWartosc(0);
}

QString PoleKwoty::Odmowa() const
{
    return OdmowaLiczby(text(), 4, m_od, m_do, m_miejsc, m_zakres);
}

Money PoleKwoty::Wartosc() const
{
    Money m = 0;
    if (!CzytajWpisanaLiczbe(text(), 4, &m).isEmpty())
        return 0;
    return m;
}

void PoleKwoty::UstawWartosc(Money wartosc)
{
    // as every amount of the program: thousands apart, the system's decimal separator
    setText(KwotaNaTekst(wartosc, m_miejsc));
    Odznacz();
}

void PoleKwoty::UstawZakres(Money od, Money do_)
{
    m_zakres = true;
    m_od = qMin(od, do_);
    m_do = qMax(od, do_);
}

void PoleKwoty::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // typing replaces the amount shown, however the field was entered
    QMetaObject::invokeMethod(this, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void PoleKwoty::focusOutEvent(QFocusEvent *e)
{
    if (Odmowa().isEmpty()) {
        const Money m = Wartosc();
        // the shown decimals never round away a typed digit
        if (Zaokraglij(m_miejsc, m) == m)
            UstawWartosc(m);
    }
    PoleWpisuSprawdzane::focusOutEvent(e);
}
