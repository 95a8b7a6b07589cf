/*
 * Compares one account's balance with the unsettled sum of its FIFO layers on the side its sign
 * picks, and corrects the layers when they differ, all in one locked transaction. Whether a
 * correction happened is learned by re-reading that sum afterwards.
 */
#include "Ksiegowosc/SaldoRachunku.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Rachunki.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

bool SprawdzSaldoRachunku(int idRachunkiWal, Baza *baza)
{
    // An id of 0 or below is reported as agreeing, without reading anything.
    if (idRachunkiWal <= 0)
        return true;
    bool zapisano = false;
    WykonajNaRachunku(
        idRachunkiWal,
        [&](Transakcja &tr) {
            // Reset on each run of the body, so an earlier run's result cannot leak out.
            zapisano = false;
            const KontekstKwot kontekst(QStringLiteral("kontrola salda rachunku walutowego ") +
                                        OpisRachunkuWal(idRachunkiWal));
            const Money d = SaldoRachunku(idRachunkiWal, &tr);
            const bool wplaty = d >= 0;
            const Money e = SumaNierozliczona(idRachunkiWal, wplaty, &tr);
            if (e == d)
                return;
            // The difference is passed in the order of each side, e.g. deposits with e 120 and d
            // 100 give 20.
            if (wplaty)
                RozliczKwoteWplat(idRachunkiWal, RoznicaKwot(e, d), &tr);
            else
                RozliczKwoteWyplat(idRachunkiWal, RoznicaKwot(d, e), &tr);
            // a walk that found no layer to take the difference wrote nothing
            zapisano = SumaNierozliczona(idRachunkiWal, wplaty, &tr) != e;
        },
        baza);
    if (zapisano && TrybSerwisowy)
        KomunikatInformacja(QStringLiteral("Korekta"));
    return !zapisano;
}
