#pragma once
// Which commands of the main window are enabled, as a pure function of the state of its views:
// the register commands follow the register's row count; the account commands follow the
// account view's row count, the search mode, the PLN-balance view and whether an account is
// chosen.
#include <QMap>
#include <QString>
#include <QStringList>

struct StanWidoku
{
    bool wierszeRejestru = false;  // the register view holds at least one document
    bool wierszeRachunku = false;  // the account view holds at least one operation
    bool trybSzukania = false;     // the operation search is on (its button does not read "Szukaj")
    bool trybSaldaPLN = false;     // the PLN-balance view is on (overrides the other states)
    bool wybranyRachunek = false;  // an account is chosen (IDRachunkiWal218 != 0)
    bool pokazKopiujBaze = false;  // PokazKopiujBazeDoPliku
    bool bazaLokalna = true;       // no network location
};

struct Dostepnosc
{
    // Every command and control the routine decides, by its name in the window: true = enabled.
    QMap<QString, bool> wlaczone;
    // actKopiujBaze and actWczytajBaze are shown.
    bool kopiowanieBazyWidoczne = false;
    // The PLN-balance button reads "Powrót" (bold, the return image) instead of "Saldo PLN".
    bool powrotZSaldaPLN = false;
    // The result of the routine: the account view has rows.
    bool wynik = false;
};

Dostepnosc ObliczDostepnosc(const StanWidoku &stan);

// The register commands that need a document under the cursor.
QStringList KomendyRejestruZWierszem();
// The account commands and controls of the enabling table.
QStringList KomendyRachunku();
