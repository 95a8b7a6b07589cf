#pragma once
// The dictionaries' reads and writes: currencies, the company's own currency accounts,
// contractors, companies and document groups.
//
// Lists: each Otworz... function gives the query of the caller's transaction the list's
// statement and parameters and opens it (standing on the first row); errors pass to the caller.
//
// Writes: each runs in the caller's transaction (started when not active) and commits at once.
// A database error (a value the table refuses, a row that other rows still use) rolls the
// transaction back and gives the write's fixed message in WynikZapisu::komunikat; nothing of
// the write stays. Texts are mapped to what the WIN1250 columns hold and cut to the column.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Transakcja;
class Zapytanie;

// The outcome of one write.
struct WynikZapisu
{
    bool ok = true;
    int id = 0;          // an insert: the id the row was given; 0 otherwise and on a failure
    QString komunikat;   // a failure: what the user reads; empty on success
    explicit operator bool() const { return ok; }
};

// The message of an add or an edit that the database refused.
inline constexpr char16_t NiepoprawnyZapis[] = u"Niepoprawny zapis !";

// Runs `praca` in the transaction (started when not active) and commits; its result is the id
// given to WynikZapisu. A database error rolls back and gives a failure with `komunikat`.
WynikZapisu ZapiszWTransakcji(Transakcja &tr, const QString &komunikat, const std::function<int(Transakcja &)> &praca);

// ---- currencies ----------------------------------------------------------------------------
// Every currency, by name (IDWALUTA, KOD, NAZWA).
void OtworzListeWalut(Zapytanie &q);

struct Waluta
{
    int IDWaluta = 0;
    QString Kod, Nazwa;
};
// Every currency by name, read in a transaction of its own on the data module's connection.
QList<Waluta> ListaWalut();

// Failures: NiepoprawnyZapis (e.g. a code another currency has).
WynikZapisu DodajWalute(Transakcja &tr, const QString &kod, const QString &nazwa);
WynikZapisu PoprawWalute(Transakcja &tr, int idWaluta, const QString &kod, const QString &nazwa);
// Failure: "Nie można usunąć tej waluty !" (a currency that an account, operation, document,
// settlement or rate uses).
WynikZapisu UsunWalute(Transakcja &tr, int idWaluta);

// ---- own currency accounts ---------------------------------------------------------------
// The values of one account (RACHUNKIWAL without its id and company).
struct DaneRachunkuWal
{
    QString NUMER;
    QString BANK;
    int IDWALUTA = 0;
    QDate DATA;
    QString OPIS;
    Money SALDOPOCZ = 0;
    Money KURSPOCZ = 0;
    int JEDNOSTKAPOCZ = 1;
    int METODA = 0; // 0 FIFO, 1 LIFO
};

// The accounts of the company with their currency's KOD, by bank; with `idWaluta` above 0 only
// the accounts in that currency. Company 0 gives an empty list.
void OtworzListeRachunkowWal(Zapytanie &q, int idFirma, int idWaluta);
// Failures: NiepoprawnyZapis.
WynikZapisu DodajRachunekWal(Transakcja &tr, int idFirma, const DaneRachunkuWal &d);
WynikZapisu PoprawRachunekWal(Transakcja &tr, int idRachunkiWal, int idFirma, const DaneRachunkuWal &d);
// Failure: "Nie można usunąć tego rachunku !" (an account that has operations).
WynikZapisu UsunRachunekWal(Transakcja &tr, int idRachunkiWal);

// ---- contractors and companies -------------------------------------------------------------
// The nine texts of a contractor or a company that their editors show.
struct DaneAdresowe
{
    QString Nazwa1, Nazwa2, Ulica, NumerDomu, Miejscowosc, KodPocztowy, NIP, Kraj, Telefon;
};

// The contractors of the company by name.
void OtworzListeKontrahentow(Zapytanie &q, int idFirma);
// The contractors of the company whose name lines, town, NIP, street or other data contain the
// phrase in any letter case, its "%", "_" and "\" as typed (an empty phrase: all of them), by
// name.
void OtworzKontrahentowWgFrazy(Zapytanie &q, int idFirma, const QString &fraza);
// Failures: NiepoprawnyZapis.
WynikZapisu DodajKontrahenta(Transakcja &tr, int idFirma, const DaneAdresowe &d);
WynikZapisu PoprawKontrahenta(Transakcja &tr, int idKontrahent, const DaneAdresowe &d);
// Failure: "Nie można usunąć tego kontrahenta !" (a contractor that documents, settlements or
// operations refer to).
WynikZapisu UsunKontrahenta(Transakcja &tr, int idKontrahent);
// NAZWA1 as a new contractor's or company's name is stored (mapped, cut to 40, without the
// blanks at its end): the key by which a list finds the row again.
QString NazwaJakZapisana(const QString &nazwa1);

// The active companies (INNE not 'N') by name.
void OtworzListeFirm(Zapytanie &q);
// Failures: NiepoprawnyZapis.
WynikZapisu DodajFirme(Transakcja &tr, const DaneAdresowe &d);
WynikZapisu PoprawFirme(Transakcja &tr, int idFirma, const DaneAdresowe &d);

// Why the company list refuses to delete a company (empty: it may): the only company left
// (checked first), or the company the program works in (`idBiezacej`), named by `nazwa`.
QString OdmowaUsunieciaFirmy(int idFirma, const QString &nazwa, int liczbaFirm, int idBiezacej);

struct WynikUsunieciaFirmy
{
    enum Stan {
        NieUkryta,   // the company could not be hidden: nothing changed (komunikat NiepoprawnyZapis)
        Ukryta,      // hidden, but data still refer to it: it stays in FIRMA, deactivated
        Usunieta     // hidden, then removed from FIRMA
    };
    Stan stan = NieUkryta;
    QString komunikat; // what the user reads in each case
};
// Deletes a company in two steps, each committed: first hides it (INNE = 'N'), then, after
// `poUkryciu` (the list refreshes and waits there), removes its row, which the database refuses
// while contractors, accounts, operations or documents refer to it: the company then stays
// hidden. `nazwa` names it in the message of the second case.
WynikUsunieciaFirmy UsunFirme(Transakcja &tr, int idFirma, const QString &nazwa,
                              const std::function<void()> &poUkryciu = {});

// ---- document groups -----------------------------------------------------------------------
// Every group by description.
void OtworzListeGrup(Zapytanie &q);
// Failures: NiepoprawnyZapis.
WynikZapisu DodajGrupe(Transakcja &tr, const QString &opis);
WynikZapisu PoprawGrupe(Transakcja &tr, int idGrupa, const QString &opis);
// Failure: "Nie można usunąć tej grupy !" (a group that documents use).
WynikZapisu UsunGrupe(Transakcja &tr, int idGrupa);
