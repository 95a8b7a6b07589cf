#pragma once
// Working-day calendar: the rate of a foreign-currency document or operation is the rate of
// the working day before its date.
#include <QDate>
#include <QDateTime>

// True for a non-working day: Saturday, Sunday, a fixed public holiday (1 and 6 January,
// 1 and 3 May, 15 August, 1 and 11 November, 25 and 26 December; 24 December from 2025 on),
// Easter Monday or Corpus Christi. An invalid date is not a non-working day.
bool DzienWolny(const QDate &dzien);
bool DzienWolny(const QDateTime &chwila);   // only the calendar day counts

// The nearest working day strictly before the argument (also when the argument itself is a
// working day). An invalid date gives an invalid date.
QDate PoprzedniDzienRoboczy(const QDate &dzien);
// The same, with the time of day carried over unchanged.
QDateTime PoprzedniDzienRoboczy(const QDateTime &chwila);

// Easter Sunday of a Gregorian year (the computus); the movable feasts follow from it.
QDate Wielkanoc(int rok);
