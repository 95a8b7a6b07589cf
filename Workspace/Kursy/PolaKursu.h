#pragma once
// Edit fields shared by the rate editors: the exact money edit (EdycjaKwoty) and the unit list
// that keeps any positive unit.
#include "Dialogi/EdycjaKwoty.h"

class QComboBox;

// The unit list: the items "1" and "100", and the given unit as a further item when it is
// another positive value (a table downloaded through the bank's API gives 10000 or 1000000).
// A unit of 0 or less selects nothing.
void UstawJednostke(QComboBox *pole, int jednostka);
// The unit shown; an empty list counts as 1.
int JednostkaZPola(const QComboBox *pole);
// True when the unit shown is one a rate may be given for (1 .. NajwiekszaJednostka); else the
// error box with TekstJednostkiPozaZakresem and false: the editor stays open (a unit stored by
// an older version or found in a rate table may be anything; an empty list, shown for a stored
// unit of 0 or less, is refused as the unit 0).
bool JednostkaPolaDozwolona(const QComboBox *pole);
