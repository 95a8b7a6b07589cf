#pragma once
// Edit fields shared by the rate editors: an exact money edit (no double on the way) and the unit
// list that keeps any positive unit.
#include "Dialogi/PoleSprawdzane.h"
#include "Uslugi/Typy.h"

#include <QLineEdit>

class QComboBox;

// An amount or a rate typed exactly: digits, one decimal separator ("," or "." are both taken
// as the system's), at most `miejsc` decimals, a minus sign only when the lower bound is below
// 0. The value is read by the exact parser; an empty field is 0. A value given by UstawWartosc
// is kept exactly (also past the decimals shown) until the user types over it. A value outside
// the bounds, or a text that is no number, is refused with its reason (PoleSprawdzane), never
// taken as the bound or as 0.
class EdycjaKwoty : public QLineEdit, public PoleSprawdzane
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

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool Ustawiona() const;
    Money OdczytTekstu() const;
    int m_miejsc;
    bool m_zakres = false;
    bool m_ustawiona = false;
    QString m_tekstUstawiony;
    Money m_wartoscUstawiona = 0;
    Money m_min = 0, m_max = 0;
};

// The unit list: the items "1" and "100", and the given unit as a further item when it is
// another positive value (a table downloaded through the bank's API gives 10000 or 1000000).
// A unit of 0 or less selects nothing.
void UstawJednostke(QComboBox *pole, int jednostka);
// The unit shown; an empty list counts as 1.
int JednostkaZPola(const QComboBox *pole);
// True when the unit shown is one a rate may be given for (1 .. NajwiekszaJednostka); else the
// error box with TekstJednostkiPozaZakresem and false: the editor stays open (a unit stored by
// an older version or found in a rate table may be anything; an empty list, shown for a stored
// unit of 0 or less, is refused as the unit 0).
bool JednostkaPolaDozwolona(const QComboBox *pole);
