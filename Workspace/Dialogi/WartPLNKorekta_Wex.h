#pragma once
// The entry of a PLN correction amount (TfrmWartPLNKorekta).
#include "Uslugi/Typy.h"

#include <QDialog>

class QLineEdit;
class QPushButton;


// "Korekta PLN": the amount between -5.00 and 5.00 with two decimals. The field starts with
// `kwota` brought into the range; on OK `kwota` becomes the field's value (brought into the
// range) and the result is true; "Anuluj" leaves `kwota` alone and gives false.
bool PodajKorektePLN(Money &kwota);

inline constexpr Money KorektaPLNMaks = 5 * SkalaKwoty;

class TfrmWartPLNKorekta : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWartPLNKorekta(QWidget *rodzic = nullptr);
    void UstawWartosc(Money kwota);
    // The field's value to two decimals within the range (an empty or unreadable text is 0).
    Money Wartosc() const;

    QLineEdit *rxceKorekta = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};
