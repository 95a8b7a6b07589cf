#pragma once
// The printed lists of settlements: a document's settlements or prepayments ("rozlicz.rtf",
// "przedpl.rtf") and the settlements made from one operation ("rozliczodoper.rtf"), output by
// the global print choices (WydrukDoPDF, WydrukBezposredni).
#include "Ksiegowosc/Rozliczenia.h"

#include <QVector>

void DrukujRozliczenia(bool przedplaty, const QString &tytul, int idRejestr, Money sumaDodatnia, Money sumaUjemna,
                       const QVector<WierszListyRozliczen> &wiersze);
void DrukujRozliczeniaOperacji(const QString &tytul, const QVector<WierszListyRozliczen> &wiersze);
