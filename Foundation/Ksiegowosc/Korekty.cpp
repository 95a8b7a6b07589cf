/*
 * Applies two hand corrections to a single account operation. Each first reads the operation
 * outside any transaction only to learn its account, then runs under that account's lock through
 * WykonajNaRachunku, updates one RACHUNEK row and requires exactly one changed row.
 */
#include "Ksiegowosc/Korekty.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Pieniadze.h"

QString TekstKorektaZalokowana()
{
    return QStringLiteral("Poprawianie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na "
                          "innym stanowisku.");
}

QString TekstKorektaZaksiegowana()
{
    return QStringLiteral("Poprawianie tej operacji jest teraz niemożliwe, ponieważ jest już zaksięgowana.");
}

void UstawKorektePLNOperacji(int idRachunek, Money kwota, Baza *baza)
{
    StanOperacji przed;
    // This read only supplies IDRACHUNKIWAL, the account whose lock must be taken. Everything that
    // is checked is re-read inside the transaction below.
    if (!CzytajOperacje(idRachunek, przed, nullptr, baza))
        throw KonfliktStanowisk(idRachunek);
    WykonajNaRachunku(
        przed.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            StanOperacji op;
            // Re-read under the lock, since the operation may have been deleted, locked for
            // editing or posted since the first read.
            if (!CzytajOperacje(idRachunek, op, &tr))
                throw KonfliktStanowisk(idRachunek);
            if (op.zalokowana)
                throw OdmowaZapisu(TekstKorektaZalokowana());
            if (op.zaksiegowana)
                throw OdmowaZapisu(TekstKorektaZaksiegowana());
            // the PLN value posting will compute with the new correction must fit
            SprawdzWartoscPLNOperacji(op.dane.NUMER, op.dane.DATA, SumaKwot(op.dane.DEBET, op.dane.CREDIT),
                                      op.dane.KURS, op.dane.JEDNOSTKA, kwota);
            // The WHERE repeats the posted and locked conditions, so a state that appears despite
            // the checks leaves zero rows changed and WymagajJednegoWiersza throws.
            Zapytanie q(tr, QStringLiteral("UPDATE RACHUNEK SET KOREKTAPLN = :K WHERE IDRACHUNEK = :ID AND "
                                           "ZAKSIEGOWANY IS DISTINCT FROM 'Y' AND ZALOKOWANY IS DISTINCT FROM 'Z'"));
            q.UstawKwote(QStringLiteral("K"), kwota);
            q.UstawInt(QStringLiteral("ID"), idRachunek);
            WykonajStrzezone(q, idRachunek);
            WymagajJednegoWiersza(q, idRachunek);
        },
        baza);
}

void UstawRozliczenieFIFORecznie(int idRachunek, bool debet, Money wartosc, Baza *baza)
{
    StanOperacji przed;
    if (!CzytajOperacje(idRachunek, przed, nullptr, baza))
        throw KonfliktStanowisk(idRachunek);
    WykonajNaRachunku(
        przed.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            // The only condition is the id, so the value is written whether or not the operation
            // is posted or locked.
            Zapytanie q(tr, debet ? QStringLiteral("UPDATE RACHUNEK SET DEBETROZLICZ = :K WHERE IDRACHUNEK = :ID")
                                  : QStringLiteral("UPDATE RACHUNEK SET CREDITROZLICZ = :K WHERE IDRACHUNEK = :ID"));
            q.UstawKwote(QStringLiteral("K"), wartosc);
            q.UstawInt(QStringLiteral("ID"), idRachunek);
            WykonajStrzezone(q, idRachunek);
            WymagajJednegoWiersza(q, idRachunek);
        },
        baza);
}
