#pragma once
// A report started from a window: the print question first, then the report output.
#include "Raporty/WydrukRaportu.h"

#include <QString>

#include <functional>

// Asks `pytanie` in the print question ("Wydruk z podglądu", "Wydruk bezpośredni",
// "Utwórz plik PDF", "Anuluj - nie drukuj"); cancelled: false and nothing written. Otherwise the
// answer sets WydrukBezposredni and WydrukDoPDF, `przygotuj` (when given) fills the report's
// variables and dataset, and WykonajRaport writes and outputs it.
bool RaportZPytaniem(const QString &pytanie, RaportRtf raport,
                     const std::function<void(RaportRtf &)> &przygotuj = {});
