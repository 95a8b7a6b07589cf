#pragma once
// Amounts and rates as a user types them into a money or rate field, read exactly or refused
// with the reason: never cut to a bound, never read as 0 when they do not fit, never losing a
// digit or a sign to the field's key filter.
#include "Uslugi/Typy.h"

#include <QString>

// The text of a money or rate field: digits, blanks or no-break spaces between them (thousands),
// one decimal separator ("," or "."), an optional sign; an empty text is 0. Empty when it reads
// (*wynik is set), else why not, in Polish: not a number, more than `najwiecejMiejsc` decimals,
// or a number above what Money holds.
QString CzytajWpisanaLiczbe(const QString &tekst, int najwiecejMiejsc, Money *wynik);

// Why a field with the range [od, do_] refuses `tekst` (empty when it takes it); `miejsc`
// decimals in the bounds named. `zakresWlasny` false: the field has no bounds of its own but
// its sign (od 0: no negative) and what Money holds.
QString OdmowaLiczby(const QString &tekst, int najwiecejMiejsc, Money od, Money do_, int miejsc, bool zakresWlasny,
                     Money *wynik = nullptr);

// `tekst` between Polish quotation marks: „tekst”.
QString WCudzyslowie(const QString &tekst);
// A field's refusal of a value outside its range: "<co> jest spoza zakresu tego pola: <zakres>."
QString SpozaZakresu(const QString &co, const QString &zakres);
// The range of a money or rate field as the refusals name it: "od <od> do <do_>", `miejsc`
// decimals.
QString ZakresKwot(Money od, Money do_, int miejsc);

// The longest text a number field takes: far beyond any number it can hold, so that a key
// typed is never dropped unseen (what the field cannot read it refuses with OdmowaLiczby).
inline constexpr int DlugoscWpisuLiczby = 64;
