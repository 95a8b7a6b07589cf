#pragma once
// Rate tables in the database: the central bank's three kinds, the import of a downloaded
// table (the transfer file PlikWalut.txt of the working folder) into TABELA and KURS, and the
// download of one day or of the working days of a range (the deletion of a table with its rates:
// Kursy/SlownikKursow.h). A table row and all its rates are written in one transaction and committed together:
// a table is stored whole or not at all.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Transakcja;

// The central bank's kinds: their names as the database template holds them, their ids and
// their download codes.
inline constexpr int IdTabeliNBPA = 30;        // "NBP - tabela A kursy średnie", "a0"
inline constexpr int IdTabeliNBPKupno = 28;    // "NBP - tabela C kursy kupna", "c1"
inline constexpr int IdTabeliNBPSprzedaz = 29; // "NBP - tabela C kursy sprzedaży", "c2"
QStringList RodzajeTabelNBP();
// The download code of a kind recognised by its name (trimmed, exact); empty for another kind.
QString KodPobieraniaWgNazwy(const QString &nazwaRodzaju);
// The download code of a kind recognised by its id (30, 28, 29); empty for another kind.
QString KodPobieraniaWgId(int idRodzajeTabel);
bool JestRodzajemNBP(const QString &nazwaRodzaju);

// The transfer file of the working folder.
QString SciezkaPlikuWalut();

struct WynikWczytaniaTabeli
{
    enum Stan {
        Zapisana,        // the table and its rates are stored and committed
        BrakPliku,       // there is no transfer file: nothing done
        JuzJest,         // the kind already has a table on that day: nothing written
        Blad             // the file could not be read, or the table row or a rate could not be
                         // written: nothing written, `blad` says why (Polish)
    };
    Stan stan = BrakPliku;
    int idTabela = 0;          // the stored table; with JuzJest the table already there
    QString numer;             // the table number of the file
    int zapisaneKursy = 0;     // rates stored
    int pominieteKursy = 0;    // groups skipped because their code is not in WALUTA
    QString blad;
};

// Imports the transfer file as the table of the kind for the day, in the caller's transaction
// (started when not active): the table row (DATA, NUMER = the file's first line, kind), then per
// group of four lines (name, unit, code, rate with ",") a KURS row; a code missing in WALUTA is
// skipped. Before anything is written every line is checked: a unit that is not a positive
// integer, a rate that is not an exact decimal of at most four places, negative or outside the
// KURS domain, or an incomplete group gives Blad. Zapisana commits the transaction; every other
// outcome rolls it back. The transfer file is deleted in every case. Service mode shows the
// information boxes of the window that imports: the rate-table window's or the tables window's.
enum class OknoWczytania { TabelaKursow, Tabele };
WynikWczytaniaTabeli WczytajPlikWalut(int idRodzajeTabel, const QDate &data, Transakcja &tr,
                                      OknoWczytania okno = OknoWczytania::TabelaKursow);

// Downloads the central-bank table of the code for the day into the transfer file, by the
// workstation's method (MetodaPobierania2024 4: the web API, otherwise the static files). The
// download routines report their own failures.
bool PobierzTabeleNBP(const QString &kod, const QDate &data);

// The days a range download visits: every day from `od` to `doDnia` inclusive; Saturdays and
// Sundays are skipped, public holidays are tried. The progress step is Trunc(100 / days between)
// or 0 for one day.
int KrokPostepuZakresu(const QDate &od, const QDate &doDnia);

struct WynikZakresu
{
    QList<QDate> pobrane;       // days whose table was downloaded and stored (or was there)
    QList<QDate> nieudane;      // days whose download failed
    bool przerwane = false;     // the user answered Yes to the stop question
};
// Downloads and imports the tables of the working days of the range for the kind (code from its
// id), in the caller's transaction. Before each day `postep`(position) is called (0, step, 2 x
// step, ...). After a failed day " PYTANIE" "Czy przerwać pobieranie kursów ?" (No default); Yes
// ends the range after that day. A table that cannot be read is reported with an error box and
// the range goes on.
WynikZakresu PobierzZakresTabel(int idRodzajeTabel, const QDate &od, const QDate &doDnia, Transakcja &tr,
                                const std::function<void(int)> &postep);
