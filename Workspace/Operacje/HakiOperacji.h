#pragma once
// Windows of other subjects that the account-operation commands open; the unit that provides
// one sets it (a test sets its own). An empty one opens nothing.
#include <QString>

#include <functional>

// The settlements made from an operation (label, id, the account's currency, withdrawal).
extern std::function<void(const QString &numer, int idRachunek, int idWaluta, bool wyplata)> PokazRozliczeniaOperacji;
