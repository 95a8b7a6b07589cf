#pragma once
// An exact money edit for the document dialogs: the value is Money (never a double), typed with
// the system's decimal separator (a dot is taken too), with or without blanks between the
// thousands, at most `miejsca` decimals; shown as every amount of the program (no-break spaces
// between the thousands) once the field is left. An optional range bounds the values taken: a
// value beyond it, like a text that is no number, is refused with its reason
// (PoleSprawdzane), never brought to the bound.
#include "Dialogi/PoleWpisuSprawdzane.h"
#include "Uslugi/Typy.h"

class PoleKwotyDokumentu : public PoleWpisuSprawdzane
{
    Q_OBJECT
public:
    explicit PoleKwotyDokumentu(int miejsca, QWidget *rodzic = nullptr);
    void UstawWartosc(Money kwota);
    // The typed value (an empty text is 0, and so is one that is no number: Poprawna says so).
    Money Wartosc() const;
    // True when the text is a number (an empty field counts as 0).
    bool Poprawna() const;
    // Bounds (inclusive) of the values taken.
    void UstawZakres(Money od, Money do_);

    QString Odmowa() const override;

signals:
    void ZmienionoWartosc();

private:
    int m_miejsca;
    bool m_zakres = false;
    Money m_od = 0, m_do = 0;
};
