/*
 * Allows OK only when the first name line, trimmed, exceeds two characters.
 */
#include "Slowniki/PolaAdresu.h"

bool NazwaPozwalaNaOK(const QLineEdit *nazwa1) { return nazwa1->text().trimmed().size() > 2; }
