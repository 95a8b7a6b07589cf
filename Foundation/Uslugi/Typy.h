#pragma once
// Basic types shared by the whole program.
#include <QtGlobal>

// Money: a signed 64-bit fixed-point value with four decimals (amount x 10000).
// Rates use the same scale. Never hold a stored value in a double.
using Money = qint64;
inline constexpr Money SkalaKwoty = 10000;

// Register view: 0 sales, 1 purchases (REJESTR.STATUS), 2 currency accounts.
enum RodzajRejestru : int { rrSprzedaz = 0, rrZakupy = 1, rrRachunki = 2 };

// Every date the program shows or turns into text reads like 05.03.2025.
inline constexpr const char *FormatDaty = "dd.MM.yyyy";
