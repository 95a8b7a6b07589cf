#pragma once
// An exact money edit for the document dialogs: the value is Money (never a double), typed with
// the system's decimal separator (a dot is taken too), at most `miejsca` decimals; shown with
// thousands separators once the field is left. An optional range limits what Wartosc() gives.
#include "Uslugi/Typy.h"

#include <QLineEdit>

class PoleKwotyDokumentu : public QLineEdit
{
    Q_OBJECT
public:
    explicit PoleKwotyDokumentu(int miejsca, QWidget *rodzic = nullptr);
    void UstawWartosc(Money kwota);
    // The typed value to `miejsca` decimals (an empty or unreadable text is 0), brought into the
    // range when one is set.
    Money Wartosc() const;
    // True when the text is a number (an empty field counts as 0).
    bool Poprawna() const;
    void UstawZakres(Money od, Money do_);

signals:
    void ZmienionoWartosc();

private:
    int m_miejsca;
    bool m_zakres = false;
    Money m_od = 0, m_do = 0;
};
