#pragma once
// The rate editors' exact money edit (no double on the way).
#include "Dialogi/PoleWpisuSprawdzane.h"
#include "Uslugi/Typy.h"

// An amount or a rate typed exactly: digits, one decimal separator ("," or "." are both taken
// as the system's), at most `miejsc` decimals, a minus sign only when the lower bound is below
// 0. The value is read by the exact parser; an empty field is 0. A value given by UstawWartosc
// is kept exactly (also past the decimals shown) until the user types over it. A value outside
// the bounds, or a text that is no number, is refused with its reason (PoleSprawdzane), never
// taken as the bound or as 0.
class EdycjaKwoty : public PoleWpisuSprawdzane
{
    Q_OBJECT
public:
    explicit EdycjaKwoty(int miejsc, QWidget *rodzic = nullptr);

    // The value shown (0 for an empty text or one that is no number: Odmowa says why).
    Money Wartosc() const;
    void UstawWartosc(Money x);
    // Bounds (inclusive); without them any value the field can hold (the default: 0 and above).
    void UstawZakres(Money min, Money max);
    void UsunZakres(bool ujemneDozwolone);
    Money Minimum() const { return m_min; }
    Money Maksimum() const { return m_max; }
    int Miejsc() const { return m_miejsc; }

    QString Odmowa() const override;

signals:
    void zmiana();

private:
    bool Ustawiona() const;
    Money OdczytTekstu() const;
    int m_miejsc;
    bool m_ustawiona = false;
    QString m_tekstUstawiony;
    Money m_wartoscUstawiona = 0;
    Money m_min = 0, m_max = 0;
};
