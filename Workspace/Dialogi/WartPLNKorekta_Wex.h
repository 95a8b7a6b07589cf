#pragma once
// The entry of a PLN correction amount (TfrmWartPLNKorekta).
#include "Uslugi/Typy.h"

#include <QDialog>

class EdycjaKwoty;
class QPushButton;

// "Korekta PLN": the amount between -5.00 and 5.00 with two decimals. The field starts with
// `kwota` as it is; on OK `kwota` becomes the field's value and the result is true. A value
// outside the range, typed or given, is refused at OK with the range named (never brought to
// the bound); "Anuluj" leaves `kwota` alone and gives false.
bool PodajKorektePLN(Money &kwota);

inline constexpr Money KorektaPLNMaks = 5 * SkalaKwoty;

class TfrmWartPLNKorekta : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWartPLNKorekta(QWidget *rodzic = nullptr);
    void UstawWartosc(Money kwota);
    // The field's value (an empty text is 0).
    Money Wartosc() const;

    EdycjaKwoty *rxceKorekta = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};
