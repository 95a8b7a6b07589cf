#pragma once
// The rate lookup of the editors ("Wprowadź kurs"): the rate of a currency in the table of a
// kind published on a day. When the table or the rate is missing the user is asked whether to
// enter or download it, and the windows for that open through the hooks below (the rate-table
// windows fill them); the user then presses the button again. The questions go through the
// message-box family.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>

#include <functional>

struct WynikWyszukiwaniaKursu
{
    enum Stan {
        Znaleziony,   // the table and a rate above 0: kurs and jednostka hold it
        BrakTabeli,   // no table of the kind on the day: the caller clears the table number
                      // and keeps its rate
        BrakKursu     // the table exists but holds no rate (or 0) for the currency: the
                      // caller sets the rate 0 and the unit 1, and shows the table number
    };
    Stan stan = BrakTabeli;
    int idTabeli = 0;       // the table found, 0 without one
    QString numerTabeli;    // its number (trimmed), empty without one
    Money kurs = 0;         // PLN for `jednostka` units; 0 unless Znaleziony
    int jednostka = 1;      // the unit the table gives (any positive value: 1, 100, 10000, ...)
};

// The windows the lookup opens; empty hooks open nothing.
struct OknaWyszukiwaniaKursu
{
    // The tables of a kind (there a table is typed in or downloaded), proposing the day.
    std::function<void(int idRodzajeTabel, const QString &nazwaRodzaju, const QDate &data)> PokazTabele;
    // The rates of a table, starting at once to add the currency's rate.
    std::function<void(int idTabela, const QString &numerTabeli, int idWaluta)> DodajKurs;
};
extern OknaWyszukiwaniaKursu OknaKursow;

// Looks the rate up and asks about a missing table or rate:
// - no table: " PYTANIE" "Brak tabeli kursów na dzień <data>\r\n\r\nCzy wprowadzić lub pobrać
//   nową tabelę ?"; Yes opens the tables of the kind, then " INFORMACJA" "Jeżeli wprowadzono
//   nową tabelę, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<";
// - no rate: " PYTANIE" "Brak kursu <kod> w tabeli <numer>\r\n\r\nCzy wprowadzić nowy kurs do
//   tabeli ?"; Yes opens the table's rates adding this currency, then " INFORMACJA" "Jeżeli
//   wprowadzono nową kurs, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<".
// `kodWaluty` is the code the question names (as the editor shows it). There is no fallback to
// an earlier table. Database errors pass to the caller.
WynikWyszukiwaniaKursu WyszukajKurs(int idRodzajeTabel, const QString &nazwaRodzaju, const QDate &data, int idWaluta,
                                    const QString &kodWaluty);
