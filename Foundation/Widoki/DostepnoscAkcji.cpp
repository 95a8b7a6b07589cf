// The enabling table of the main window's commands.
#include "Widoki/DostepnoscAkcji.h"

namespace {

// Columns of the account table: no rows, no rows in search mode, rows, rows in search mode,
// PLN-balance view.
enum Kolumna { BrakWierszy, BrakWierszySzukanie, Wiersze, WierszeSzukanie, SaldoPLN };

struct WierszTabeli
{
    const char *nazwa;
    // Indexed by Kolumna, so each string needs five characters; "00110", for example, enables a
    // command only in Wiersze and WierszeSzukanie.
    const char *wartosci;      // one '0' or '1' per column
    bool bezRachunkuWylaczona; // in the no-rows column only with a chosen account
};

// The order of entries sets the order of names returned by KomendyRachunku.
const WierszTabeli TabelaRachunku[] = {
    {"actDodajOperacje", "10100", true},
    {"actKasujOperacje", "00110", false},
    {"actPoprawOperacje", "00110", false},
    {"actZaksieguj", "00100", false},
    {"actOdksieguj", "00100", false},
    {"actZaksiegujZbiorczo", "00100", false},
    {"actOdksiegujZbiorczo", "00100", false},
    {"actPrzeksiegowanie2", "00100", false},
    {"actSumaOperacjiNiezaks", "00100", false},
    {"actPrzesunUP", "00100", false},
    {"actKorektaPLNRach", "00100", false},
    {"actRozliczenia", "00110", false},
    {"actHistoryczne", "00110", false},
    {"actEksportOperacji", "00110", false},
    {"actSzukaj", "01110", false},
    {"actDrukujWyciag", "00101", false},
    {"actSaldoPLN", "00101", false},
    {"bbtnRachunkiWal", "10100", false},
    {"pnlRachunkiWal", "10100", false},
    {"cbRodzajDokumentu", "10100", false},
    {"actZmianaFirmy", "10100", false},
    {"actImportMT940", "10100", true},
    {"actRachunkiWalutowe", "11110", false},
};

// All of these share one condition: they are enabled exactly when the register view has rows.
const char *const KomendyRejestru[] = {
    "actKasuj",       "actPopraw",          "actRozliczenie",        "actRozliczPrzedplata",
    "actDrukuj",      "actKorektaPLN",      "actEksportRachunkow",   "actZbiorczeUsuwanieFaktur",
    "actGrupChangeAll", "actSumaDokumentow", "actMoveSprzedazZakupy", "actPrzewalutFakt",
};

// The PLN-balance view outranks everything, then rows, then search; account rows with search on
// give WierszeSzukanie, and no rows in search mode give BrakWierszySzukanie.
Kolumna KolumnaStanu(const StanWidoku &s)
{
    if (s.trybSaldaPLN)
        return SaldoPLN;
    if (s.wierszeRachunku)
        return s.trybSzukania ? WierszeSzukanie : Wiersze;
    return s.trybSzukania ? BrakWierszySzukanie : BrakWierszy;
}

} // namespace

Dostepnosc ObliczDostepnosc(const StanWidoku &stan)
{
    Dostepnosc d;
    // QMap::insert replaces an existing key, so a name listed both here and in TabelaRachunku
    // would end up with the table's value, which is inserted later.
    for (const char *nazwa : KomendyRejestru)
        d.wlaczone.insert(QLatin1String(nazwa), stan.wierszeRejestru);

    const Kolumna k = KolumnaStanu(stan);
    for (const WierszTabeli &w : TabelaRachunku) {
        bool wlaczona = w.wartosci[k] == '1';
        // In the BrakWierszy column only, a flagged entry such as actImportMT940 ("10100") turns
        // from true to false when no account is chosen; other columns ignore the flag.
        if (k == BrakWierszy && w.bezRachunkuWylaczona && !stan.wybranyRachunek)
            wlaczona = false;
        d.wlaczone.insert(QLatin1String(w.nazwa), wlaczona);
    }
    d.powrotZSaldaPLN = stan.trybSaldaPLN;
    // The copy commands are shown only when the option is on and the database is local.
    d.kopiowanieBazyWidoczne = stan.pokazKopiujBaze && stan.bazaLokalna;
    d.wynik = stan.wierszeRachunku;
    return d;
}

QStringList KomendyRejestruZWierszem()
{
    QStringList lista;
    for (const char *nazwa : KomendyRejestru)
        lista << QLatin1String(nazwa);
    return lista;
}

QStringList KomendyRachunku()
{
    QStringList lista;
    for (const WierszTabeli &w : TabelaRachunku)
        lista << QLatin1String(w.nazwa);
    return lista;
}
