#pragma once
// A money or rate field: exact (Money, never a double), digits with the system's decimal
// separator (a dot is taken as well), typed with or without blanks between the thousands, shown
// as every amount of the program (no-break spaces between the thousands, a fixed number of
// decimals) when the field is left. What cannot be taken - a negative value, a fifth decimal, a second separator, a letter,
// a value beyond the field's range or beyond what Money holds - is refused with its reason
// (PoleSprawdzane), never dropped, cut or read as 0 behind the user's back.
#include "Dialogi/PoleWpisuSprawdzane.h"
#include "Uslugi/Typy.h"

class PoleKwoty : public PoleWpisuSprawdzane
{
    Q_OBJECT
public:
    explicit PoleKwoty(int miejsc, QWidget *rodzic = nullptr);
    // The value typed: 0 for an empty text or one that is no number (Odmowa says why).
    Money Wartosc() const;
    void UstawWartosc(Money wartosc);
    // Bounds (inclusive) of the values taken; without them 0 up to what Money holds.
    void UstawZakres(Money od, Money do_);

    QString Odmowa() const override;

signals:
    void zmienionoWartosc();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int m_miejsc;
    bool m_zakres = false;
    Money m_od = 0, m_do = 0;
};
