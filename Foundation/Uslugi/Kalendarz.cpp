/*
 * Works out Polish non-working days: weekends, a fixed list of holidays, and two feasts that move
 * with Easter. Easter is computed arithmetically, and PoprzedniDzienRoboczy steps back from a date
 * over such days.
 */
#include "Uslugi/Kalendarz.h"

QDate Wielkanoc(int rok)
{
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = rok % 19;
    const int b = rok / 100;
    const int c = rok % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Worked for 2024: a=10, b=20, c=24, h=4, l=5, m=0, so h+l-7m+114 = 123. That gives month
    // 123/31 = 3 and day 123%31+1 = 31, i.e. 31 March.
    const int miesiac = (h + l - 7 * m + 114) / 31;
    const int dzien = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(rok, miesiac, dzien);
}

bool DzienWolny(const QDate &dzien)
{
    if (!dzien.isValid())
        return false;
    const int dt = dzien.dayOfWeek();
    if (dt == Qt::Saturday || dt == Qt::Sunday)
        return true;

    const int d = dzien.day(), m = dzien.month(), r = dzien.year();
    struct Swieto { int d, m; };
    static constexpr Swieto stale[] = {{1, 1},  {6, 1},   {1, 5},   {3, 5},   {15, 8},
                                       {1, 11}, {11, 11}, {25, 12}, {26, 12}};
    for (const Swieto &s : stale)
        if (s.d == d && s.m == m)
            return true;
    // Christmas Eve counts only for years after 2024.
    if (d == 24 && m == 12 && r > 2024)
        return true;

    // Movable feasts on a weekday: Easter Monday and Corpus Christi (Pentecost and Easter
    // itself fall on a Sunday).
    if (m >= 3 && m <= 6 && r > 1582) {
        const QDate wielkanoc = Wielkanoc(r);
        if (dzien == wielkanoc.addDays(1) || dzien == wielkanoc.addDays(60))
            return true;
    }
    return false;
}

bool DzienWolny(const QDateTime &chwila)
{
    return DzienWolny(chwila.date());
}

QDate PoprzedniDzienRoboczy(const QDate &dzien)
{
    if (!dzien.isValid())
        return QDate();
    QDate wynik = dzien.addDays(-1);
    // The loop always ends, because no run of non-working days is endless. From a Monday it
    // reaches the Friday before, or earlier if that Friday is a holiday.
    while (DzienWolny(wynik))
        wynik = wynik.addDays(-1);
    return wynik;
}

QDateTime PoprzedniDzienRoboczy(const QDateTime &chwila)
{
    if (!chwila.isValid())
        return QDateTime();
    QDateTime wynik = chwila;
    wynik.setDate(PoprzedniDzienRoboczy(chwila.date()));
    return wynik;
}
