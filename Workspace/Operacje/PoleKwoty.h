#pragma once
// A money or rate field: exact (Money, never a double), digits with the system's decimal
// separator (a dot is taken as well), never below zero; shown with a fixed number of decimals
// when the field is left.
#include "Uslugi/Typy.h"

#include <QLineEdit>

class PoleKwoty : public QLineEdit
{
    Q_OBJECT
public:
    explicit PoleKwoty(int miejsc, QWidget *rodzic = nullptr);
    // The value typed (0 for an empty or unreadable text).
    Money Wartosc() const;
    void UstawWartosc(Money wartosc);

signals:
    void zmienionoWartosc();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int m_miejsc;
};
