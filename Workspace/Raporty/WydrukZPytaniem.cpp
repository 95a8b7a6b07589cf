/*
 * Runs a report after the print question: cancelling writes nothing, otherwise the answer is
 * stored in the two output globals before `przygotuj` and WykonajRaport run.
 */
#include "Raporty/WydrukZPytaniem.h"

#include "Dialogi/PytanieWydruk_Wex.h"
#include "Ustawienia/Zmienne.h"

bool RaportZPytaniem(const QString &pytanie, RaportRtf raport, const std::function<void(RaportRtf &)> &przygotuj)
{
    bool bezposredni = false, pdf = false;
    if (!PytanieOWydruk(pytanie, bezposredni, pdf))
        return false;
    WydrukBezposredni = bezposredni;
    WydrukDoPDF = pdf;
    if (przygotuj)
        przygotuj(raport);
    return WykonajRaport(raport);
}
