#pragma once
// Exact money arithmetic: amounts and rates are Money (value x 10000) and every product or
// quotient is computed on integers, never through a double.
#include "Uslugi/Typy.h"

#include <QChar>
#include <QString>

// Whole currency units, halves away from zero (2.5000 -> 3, -2.5000 -> -3, 2.4999 -> 2).
qint64 ZaokraglijKwote(Money x);
// x rounded to n decimals (n limited to 0..4), halves away from zero.
Money Zaokraglij(int n, Money x);
// Zaokraglij(n, x) of the exact rational x = licznik / mianownik given in Money units (the real
// value is licznik / mianownik / 10000): x * 10^n is first taken to four decimals with ties to
// the even last digit, then rounded to a whole number with halves away from zero. The
// denominator may be negative; a zero denominator gives 0.
Money ZaokraglijIloraz(int n, __int128 licznik, __int128 mianownik);
// The exact quotient licznik / mianownik (Money units) to four decimals, ties to even;
// a zero denominator gives 0.
Money IlorazCztery(__int128 licznik, __int128 mianownik);
// PLN value of an amount at a rate per unit: Zaokraglij(2, kwota * kurs / jednostka), exact;
// a unit of 0 gives 0.
Money WartoscPLN(Money kwota, Money kurs, int jednostka);

// Display text: no-break spaces (U+00A0) between thousands (when asked), the system's decimal
// separator (SeparatorDziesietny, the one every amount typed is read with), "-" before a
// negative value; the value is rounded to `miejsc` decimals
// (0..4) with halves away from zero.
QString KwotaNaTekst(Money x, int miejsc = 2, bool separatorTysiecy = true);
// Fixed-format text for files: the given decimal separator, no thousands separators.
QString KwotaNaTekstStaly(Money x, int miejsc, QChar separator);
// Exact parse: blanks around, an optional sign, digits with at most one separator. Digits past
// the fourth decimal are accepted only when they are zeros; anything else (more decimals, other
// characters, no digit at all, out of range) gives false and leaves *wynik untouched.
bool TekstNaKwoteDokladnie(const QString &tekst, QChar separator, Money *wynik);
// The same text form, but digits past the fourth decimal are rounded away exactly (ties to the
// even last digit) instead of refused.
bool TekstNaKwoteCztery(const QString &tekst, QChar separator, Money *wynik);
// The system's decimal separator, taken from the system locale at its first use: amounts are
// shown and read with it (the program's own Polish default locale does not change it).
QChar SeparatorDziesietny();
