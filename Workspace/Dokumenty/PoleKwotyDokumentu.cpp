/*
 * A money edit that reads its own text on demand: Wartosc and Poprawna parse the current text,
 * Odmowa checks it against the decimals and the optional range, and a field left with no refusal
 * is rewritten in the program's format.
 */
#include "Dokumenty/PoleKwotyDokumentu.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/WpisLiczby.h"
#include "Uslugi/Pieniadze.h"

#include <limits>

// Without UstawZakres the bounds span the whole Money range and m_zakres stays false.
PoleKwotyDokumentu::PoleKwotyDokumentu(int miejsca, QWidget *rodzic)
    : PoleWpisuSprawdzane(rodzic), m_miejsca(miejsca), m_od(std::numeric_limits<Money>::min()),
      m_do(std::numeric_limits<Money>::max())
{
    setAlignment(Qt::AlignRight);
    OgraniczDlugosc(this, DlugoscWpisuLiczby); // a longer paste is refused, never cut
    connect(this, &QLineEdit::textChanged, this, &PoleKwotyDokumentu::ZmienionoWartosc);
    // A refused text is left as typed, so its reason stays visible.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (Odmowa().isEmpty())
            UstawWartosc(Wartosc());
    });
    UstawWartosc(0);
}

void PoleKwotyDokumentu::UstawWartosc(Money kwota)
{
    setText(KwotaNaTekst(kwota, m_miejsca));
    Odznacz();
}

QString PoleKwotyDokumentu::Odmowa() const
{
    return OdmowaLiczby(text(), m_miejsca, m_od, m_do, m_miejsca, m_zakres);
}

bool PoleKwotyDokumentu::Poprawna() const
{
    Money x = 0;
    return CzytajWpisanaLiczbe(text(), m_miejsca, &x).isEmpty();
}

Money PoleKwotyDokumentu::Wartosc() const
{
    Money x = 0;
    if (!CzytajWpisanaLiczbe(text(), m_miejsca, &x).isEmpty())
        return 0;
    return x;
}

void PoleKwotyDokumentu::UstawZakres(Money od, Money do_)
{
    m_zakres = true;
    // The bounds are ordered: UstawZakres(0, -5) stores -5..0.
    m_od = qMin(od, do_);
    m_do = qMax(od, do_);
}
