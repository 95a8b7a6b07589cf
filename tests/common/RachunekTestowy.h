#pragma once
// Currency accounts for the posting tests: an account with operations written with plain SQL
// (every computed column 0), a generated account of many deposits and withdrawals, and a
// textual picture of an account (every column of every operation, every historical row) to
// compare two states exactly. All on the data module's connection.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QStringList>

inline constexpr int FirmaTestowa = 7;
inline constexpr int KontrahentTestowy = 2;
inline constexpr int EuroTestowe = 698582;

// "12.3456" -> Money, exactly.
Money Kw(const char *tekst);

// The company FirmaTestowa and the contractor KontrahentTestowy (once per database).
void DodajFirmeTestowa();
// A new account of the company; its id.
int DodajKontoTestowe(Money saldoPoczatkowe = 0);

struct NowaOperacja
{
    QDate data;
    Money debet = 0, credit = 0, kurs = 0;
    int jednostka = 1;
    int kontrahent = KontrahentTestowy;
    QString nieObliczaj = QStringLiteral("N");
    int doIdRachunek = 0;
    Money korekta = 0;
    Money kwotaDoRozlicz = 0;
    QString numer;
};
// Inserts an unposted operation with every computed column 0; its id.
int DodajOperacjeTestowa(int konto, const NowaOperacja &o);
// `ile` operations from `od` (a few a day), deposits and withdrawals mixed by a seeded generator
// so that every withdrawal stays within the balance and takes 1-3 deposit layers, rates with
// four decimals, units from `jednostki` in turn. Inserted in one transaction.
void DodajOperacjeLosowe(int konto, int ile, unsigned ziarno, const QDate &od, const QList<int> &jednostki = {1});

// Every column of every operation of the account (by id) and every historical row of its
// operations (without the row's own id), as text.
QStringList ObrazRachunku(int konto);
// The same, only for the operations whose id is in `ids`, and their historical rows.
QStringList ObrazOperacji(int konto, const QList<int> &ids);
// The ids of the account's operations in the view's order, and how many of them are posted
// from the first (-1 when the posted ones are not an unbroken run from the first).
QList<int> OperacjeWKolejnosci(int konto);
int ZaksiegowanyPoczatek(int konto);
// Every operation of the account in the view's order, without its own id and account, each
// followed by its historical rows (without their ids): two accounts of the same operations
// posted alike give the same picture.
QStringList ObrazWzgledny(int konto);
