#pragma once
// The rate dictionaries that their windows keep: rate-table kinds, the tables of a kind and the
// rates of a table; their lists and writes, and the rates of every currency on one day.
//
// Lists: each Otworz... function gives the query of the caller's transaction the list's
// statement and parameters and opens it; errors pass to the caller.
// Writes: as the dictionaries' (Baza/Slowniki.h): in the caller's transaction (started when not
// active), committed at once; a database error rolls back and gives the write's fixed message.
// The central bank's three kinds (by their reserved ids 28, 29, 30 or by their names) can be
// neither renamed nor deleted: the writes refuse them with their messages and change nothing.
#include "Baza/Slowniki.h"
#include "Baza/Wyszukiwanie.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

class Transakcja;
class Zapytanie;

// ---- rate-table kinds ----------------------------------------------------------------------
inline constexpr char16_t TekstNiePoprawiajRodzaju[] = u"Nie można poprawiać tego rodzaju tabeli.";
inline constexpr char16_t TekstNieUsuwajRodzaju[] = u"Nie można usunąć tego rodzaju tabeli.";

// True for a central-bank kind: one of the reserved ids, or a name (trimmed) of the three.
bool RodzajChroniony(int idRodzajeTabel, const QString &nazwa);

// Every kind by name.
void OtworzListeRodzajowTabel(Zapytanie &q);
// Failure: "Nie można wprowadzić takiej nazwy.".
WynikZapisu DodajRodzajTabeli(Transakcja &tr, const QString &nazwa);
// Refused for a central-bank kind (as stored) with TekstNiePoprawiajRodzaju; failure: "Nie można
// zmienić nazwy na zadaną.".
WynikZapisu PoprawRodzajTabeli(Transakcja &tr, int idRodzajeTabel, const QString &nazwa);
// Refused for a central-bank kind with TekstNieUsuwajRodzaju; failure (a kind that tables,
// documents, operations or settlements use): "Nie można usunąć zaznaczonego rodzaju tabeli !".
WynikZapisu UsunRodzajTabeli(Transakcja &tr, int idRodzajeTabel);

// ---- tables of a kind ----------------------------------------------------------------------
// The kind's tables by date.
void OtworzListeTabel(Zapytanie &q, int idRodzajeTabel);
// Failure (e.g. the kind already has a table on that day): "Nie można dodać takiej tabeli kursów.".
WynikZapisu DodajTabeleKursow(Transakcja &tr, int idRodzajeTabel, const QDate &data, const QString &numer);
// Failure: "Nie można dokonać takiej modyfikacji.".
WynikZapisu PoprawTabeleKursow(Transakcja &tr, int idTabela, const QDate &data, const QString &numer);
// Deletes the table with all its rates in one unit; failure: "Nie można usunąć tej tabeli !".
WynikZapisu UsunTabeleKursow(int idTabela, Transakcja &tr);

// ---- rates of a table ----------------------------------------------------------------------
// The table's rates with their currency's NAZWA and KOD.
void OtworzListeKursow(Zapytanie &q, int idTabela);
// Failure (also a rate or unit the columns cannot hold, a currency the table has already):
// "Nie można dodać takiego kursu".
WynikZapisu DodajKurs(Transakcja &tr, int idTabela, int idWaluta, Money kurs, int jednostka);
// Failure: "Nie można dokonać takiej modyfikacji.".
WynikZapisu PoprawKurs(Transakcja &tr, int idKurs, int idWaluta, Money kurs, int jednostka);
// Failure: "Nie można usunąć tego kursu !".
WynikZapisu UsunKurs(Transakcja &tr, int idKurs);

// ---- the rates of one day ------------------------------------------------------------------
struct KursWalutyDnia
{
    int IDWaluta = 0;
    QString Nazwa, Kod;
    KursTabeli Kurs; // IDKurs 0: the table of the day has no rate of the currency (or no table)
};
// Every currency by name with its rate in the kind's table of the day.
QList<KursWalutyDnia> KursyWalutDnia(int idRodzajeTabel, const QDate &dzien);
