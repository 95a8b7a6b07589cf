// The printed lists of settlements, on the report engine.
#include "Rozliczenia/WydrukRozliczen.h"

#include "Uslugi/Pieniadze.h"

#include "Raporty/WydrukRaportu.h"

namespace {

// The list's rows with every field, calculated ones included.
TabelaRaportu Zbior(const QVector<WierszListyRozliczen> &wiersze)
{
    // The columns are named by position, and each DodajWiersz below gives its values in exactly
    // this order. A field added or moved here must be added or moved there at the same place, or
    // every later column takes a neighbour's value.
    TabelaRaportu t({QStringLiteral("IDROZLICZENIE"), QStringLiteral("IDREJESTR"), QStringLiteral("NUMER"),
                     QStringLiteral("DATAROZLICZENIA"), QStringLiteral("DATAPRZELI"), QStringLiteral("KWOTA"),
                     QStringLiteral("KOD"), QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"),
                     QStringLiteral("NUMERTABELI"), QStringLiteral("KOREKTAPLN"), QStringLiteral("ODIDRACHUNEK"),
                     QStringLiteral("WartoscPLN"), QStringLiteral("RoznicaDodatnia"), QStringLiteral("RoznicaUjemna"),
                     QStringLiteral("sRoznicaDodatnia"), QStringLiteral("sRoznicaUjemna"), QStringLiteral("Kontrahent"),
                     QStringLiteral("NrFaktury")});
    // Zarezerwuj gets the row count before the loop adds the rows one by one. An empty list leaves
    // a table with its column names and no rows.
    t.Zarezerwuj(int(wiersze.size()));
    for (const WierszListyRozliczen &w : wiersze)
        t.DodajWiersz({WartoscRaportu::Liczba(w.IDROZLICZENIE), WartoscRaportu::Liczba(w.IDREJESTR),
                       WartoscRaportu::Tekst(w.NUMER.trimmed()), WartoscRaportu::Data(w.DATAROZLICZENIA),
                       WartoscRaportu::Data(w.DATAPRZELI), WartoscRaportu::Kwota(w.KWOTA), WartoscRaportu::Tekst(w.KOD),
                       WartoscRaportu::Kurs(w.KURS), WartoscRaportu::Liczba(w.JEDNOSTKA),
                       WartoscRaportu::Tekst(w.NUMERTABELI.trimmed()), WartoscRaportu::Kwota(w.KOREKTAPLN),
                       WartoscRaportu::Liczba(w.ODIDRACHUNEK), WartoscRaportu::Kwota(w.WartoscPLN),
                       WartoscRaportu::Kwota(w.RoznicaDodatnia), WartoscRaportu::Kwota(w.RoznicaUjemna),
                       WartoscRaportu::Tekst(w.sRoznicaDodatnia), WartoscRaportu::Tekst(w.sRoznicaUjemna),
                       // whole: a name goes on in its second line, a long number keeps its date
                       WartoscRaportu::Tekst(w.Kontrahent), WartoscRaportu::Tekst(w.NrFaktury)});
    return t;
}

} // namespace

// Both kinds of list share the table from Zbior. przedplaty picks the template, the output file
// and the PDF name together and adds the document kind, while both kinds print the two sums.
void DrukujRozliczenia(bool przedplaty, const QString &tytul, int idRejestr, Money sumaDodatnia, Money sumaUjemna,
                       const QVector<WierszListyRozliczen> &wiersze)
{
    const TabelaRaportu t = Zbior(wiersze);
    RaportRtf r;
    r.szablon = przedplaty ? QStringLiteral("przedpl.rtf") : QStringLiteral("rozlicz.rtf");
    r.plikWynikowy = przedplaty ? QStringLiteral("Przedplaty.rtf") : QStringLiteral("Rozliczenie.rtf");
    r.nazwaPdf = przedplaty ? QStringLiteral("Przedpłaty") : QStringLiteral("Rozliczenia");
    r.zmienne = ZmienneFirmy();
    r.zmienne.insert(QStringLiteral("TYTUL"), WartoscRaportu::Tekst(tytul));
    // Only prepayment lists get RODZAJDOKUMENTU: the sales prepayment register gives "Sprzedaż",
    // and any other idRejestr, whatever its value, gives "Zakupy".
    if (przedplaty)
        r.zmienne.insert(QStringLiteral("RODZAJDOKUMENTU"),
                         WartoscRaportu::Tekst(idRejestr == RejestrPrzedplatSprzedazy ? QStringLiteral("Sprzedaż")
                                                                                      : QStringLiteral("Zakupy")));
    r.zmienne.insert(QStringLiteral("SUMADODATNIA"),
                     WartoscRaportu::Tekst(QStringLiteral("+ ") + KwotaNaTekst(sumaDodatnia, 2, true) +
                                           QStringLiteral(" PLN")));
    // The negative sum goes through PrzeciwnaKwota before formatting, and the printed sign comes
    // only from the fixed "- " in front, just as the positive sum has "+ ".
    r.zmienne.insert(QStringLiteral("SUMAUJEMNA"),
                     WartoscRaportu::Tekst(QStringLiteral("- ") + KwotaNaTekst(PrzeciwnaKwota(sumaUjemna), 2, true) +
                                           QStringLiteral(" PLN")));
    // r.zbior holds only the address of t, which lives until this function returns, so
    // WykonajRaport must be done with the table by then.
    r.zbior = &t;
    WykonajRaport(r);
}

// The same table and company variables as DrukujRozliczenia, but with one fixed template, a title
// and no sums or document kind.
void DrukujRozliczeniaOperacji(const QString &tytul, const QVector<WierszListyRozliczen> &wiersze)
{
    const TabelaRaportu t = Zbior(wiersze);
    RaportRtf r;
    r.szablon = QStringLiteral("rozliczodoper.rtf");
    r.plikWynikowy = QStringLiteral("RozliczenieOdOperacji.rtf");
    r.nazwaPdf = QStringLiteral("RozliczenieOdOperacji");
    r.zmienne = ZmienneFirmy();
    r.zmienne.insert(QStringLiteral("TYTUL"), WartoscRaportu::Tekst(tytul));
    r.zbior = &t;
    WykonajRaport(r);
}

