#pragma once
// Exact money arithmetic: amounts and rates are Money (value x 10000) and every product or
// quotient is computed on integers, never through a double.
#include "Uslugi/Bledy.h"
#include "Uslugi/Typy.h"

#include <QChar>
#include <QString>

// ---- checked arithmetic ---------------------------------------------------------------------
//
// Nothing that holds money may wrap or saturate: every sum, difference and product of amounts,
// and every 128-bit result brought back to Money, goes through the checked forms below. A value
// outside the 64-bit fixed point raises PrzepelnienieKwoty; it derives from BladBazy (Bledy.h),
// so every unit of work rolls back on it as on a database error and shows its Polish message.

// A money value outside the range of Money. The message names the value and what was being
// computed (the innermost KontekstKwot when it was raised).
class PrzepelnienieKwoty : public BladBazy
{
public:
    PrzepelnienieKwoty(__int128 wartosc, const QString &kontekst);
    __int128 wartosc() const { return m_wartosc; }
    // What was being computed ("operacja nr 12 z dnia 05.01.2026"), empty when nothing said.
    QString kontekst() const { return m_kontekst; }

private:
    __int128 m_wartosc;
    QString m_kontekst;
};

// Names what the checked arithmetic of this thread is computing while it lives (an operation,
// a document, an invoice); nested ones stack, the innermost names the overflow.
class KontekstKwot
{
public:
    explicit KontekstKwot(const QString &opis);
    ~KontekstKwot();
    KontekstKwot(const KontekstKwot &) = delete;
    KontekstKwot &operator=(const KontekstKwot &) = delete;
};

// The 128-bit value as Money; PrzepelnienieKwoty when it does not fit.
Money DoKwoty(__int128 x);
// a + b, a - b, a * n exactly; PrzepelnienieKwoty when the result does not fit.
Money SumaKwot(Money a, Money b);
Money RoznicaKwot(Money a, Money b);
Money IloczynKwoty(Money a, qint64 n);
// -a (the one value without a negative, the lowest, overflows).
Money PrzeciwnaKwota(Money a);
// a + b and a x b of 128-bit intermediates (sums of products of amounts, rates and units),
// exactly; a result beyond even 128 bits raises PrzepelnienieKwoty, whose value is then the
// 128-bit limit of its sign (named as beyond the range of Money).
__int128 SumaI128(__int128 a, __int128 b);
__int128 IloczynI128(__int128 a, __int128 b);
// The exact text of a four-decimal 128-bit value, digits grouped ("1 000 000 000 000 000,0000").
QString TekstWartosci(__int128 x);
// The message of an overflow: what failed, where, the value, and that nothing of the unit
// was written. A value at the 128-bit limit stands for one beyond it and is named as above the
// highest (below the lowest) Money: "ponad 922 337 203 685 477,5807".
QString TekstPrzepelnienia(__int128 wartosc, const QString &kontekst);

// Whole currency units, halves away from zero (2.5000 -> 3, -2.5000 -> -3, 2.4999 -> 2).
qint64 ZaokraglijKwote(Money x);
// x rounded to n decimals (n limited to 0..4), halves away from zero.
Money Zaokraglij(int n, Money x);
// Zaokraglij(n, x) of the exact rational x = licznik / mianownik given in Money units (the real
// value is licznik / mianownik / 10000): x * 10^n is first taken to four decimals with ties to
// the even last digit, then rounded to a whole number with halves away from zero. Any 128-bit
// numerator and denominator (negative ones and the lowest value included) are taken exactly;
// a zero denominator gives 0; a result outside Money raises PrzepelnienieKwoty.
Money ZaokraglijIloraz(int n, __int128 licznik, __int128 mianownik);
// The exact quotient licznik / mianownik (Money units) to four decimals, ties to even, for any
// 128-bit values; a zero denominator gives 0; a result outside Money raises PrzepelnienieKwoty.
Money IlorazCztery(__int128 licznik, __int128 mianownik);
// PLN value of an amount at a rate per unit: Zaokraglij(2, kwota * kurs / jednostka), exact;
// a unit of 0 gives 0. Every rounding above raises PrzepelnienieKwoty for a result outside
// Money, never clamps.
Money WartoscPLN(Money kwota, Money kurs, int jednostka);

// ---- exchange difference of a settlement ------------------------------------------------------

// The exchange difference of one settlement row against its document. The payment side is
// Zaokraglij(2, kwota x kurs / jednostka) + the row's PLN correction (0 for a unit of 0); the
// document side Zaokraglij(2, kwota x document rate / document unit) (0 for a unit of 0) plus,
// when the document's value is not 0, the row's share kwota x document correction / value, the
// sum to four decimals with ties to even. Sales (status 0): payment - document; purchases
// (status 1): document - payment; any other status gives 0.
Money RoznicaRozliczeniaDokumentu(Money kwota, Money kurs, int jednostka, Money korekta, Money kursD,
                                  int jednostkaD, Money nettoD, Money korektaD, int status);

// ---- rate units ----------------------------------------------------------------------------
//
// A rate is given for a number of currency units (JEDNOSTKA): the editors offer 1 and 100, a
// download stores 1, 100, 10000 or 1000000 (from the decimals of the published rate). Every
// writer of a new unit (typed, imported, downloaded) refuses one outside 1 .. NajwiekszaJednostka
// with TekstJednostkiPozaZakresem before anything is written. Posting and unposting bring no new
// unit: they write back one already stored (the operation's own, a posted deposit's, a transfer
// source's, or 1) as it stands, so that an older database's operations post as they were entered.
inline constexpr int NajwiekszaJednostka = 1000000;
inline constexpr bool JednostkaWZakresie(int jednostka) { return jednostka >= 1 && jednostka <= NajwiekszaJednostka; }
// "Jednostka kursu 5 000 000 jest niedopuszczalna: kurs podaje się za 1 do 1 000 000 jednostek waluty."
QString TekstJednostkiPozaZakresem(int jednostka);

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
