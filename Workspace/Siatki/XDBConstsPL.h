#pragma once
// The Polish texts of the program's grids and their search panel, in one place. A grid or a
// panel shows only these; a text of a feature our grids do not have is not listed.
#include <QString>

namespace XDBConstsPL {

// the search panel
inline const QString SZamknijSzukanie = QStringLiteral("Zamknij szukanie");
inline const QString SZnajdzPierwszy = QStringLiteral("Znajdź pierwszy (Ctrl+F3)");
inline const QString SZnajdzOstatni = QStringLiteral("Znajdź ostatni (Alt+F3)");
inline const QString SSzukajWDol = QStringLiteral("Szukaj w dół (F3)");
inline const QString SSzukajWGore = QStringLiteral("Szukaj w górę (Shift+F3)");
inline const QString STylkoCaleSlowa = QStringLiteral("&Tylko całe słowa");
inline const QString SSzukajCyklicznie = QStringLiteral("&Szukaj cyklicznie");
// "\r" as the grid shows it: the question's two lines
inline const QString SNieZnalezionoPowtorzyc =
    QStringLiteral("Szukany tekst nie został znaleziony!\rCzy powtórzyć szukanie od początku?");
// %1: the text searched for
inline const QString SNieZnaleziono = QStringLiteral("Szukany tekst '%1' nie został znaleziony!");

} // namespace XDBConstsPL
