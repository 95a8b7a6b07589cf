#pragma once
// Balances of the own currency accounts and the FIFO settlement of their operations.
//
// A deposit is an operation with DEBET > 0, a withdrawal one with CREDIT > 0; only posted
// operations (ZAKSIEGOWANY = 'Y') take part. On a deposit DEBETROZLICZ is the part already
// consumed by withdrawals; on a withdrawal CREDITROZLICZ is the part already covered (-1: not
// computed yet). The layers of an account are taken in the order DATA, IDRACHUNEK.
//
// Transactions: as with the writers (Zapisy.h), every routine takes an optional transaction of
// the caller. Given one, it reads that transaction's view of the data (the caller's own writes
// included) and writes in it, and the caller commits or rolls back the whole unit. Without
// one, the routine runs in a transaction of its own, committed when it returns; an error rolls
// back everything the call wrote. A walk that writes takes the account's lock first then
// (WykonajNaRachunku), as every writer of an account.
//
// Money: every amount is added, subtracted and valued with the checked arithmetic of
// Pieniadze.h, the engine's sums included (SumaKwotSQL): a value out of range raises
// PrzepelnienieKwoty naming what the caller's KontekstKwot says, and the unit rolls back.
//
// Concurrency: a consumption or release mark is written only over the value the walk read
// (UPDATE ... WHERE IDRACHUNEK = :id AND <mark> = :read value). When another workstation has
// changed the mark in the meantime, the walk throws BladBazy with a Polish message instead of
// overwriting it, so two postings can never both consume the same free part of a layer.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>

class Transakcja;

// RACHUNKIWAL.SALDOPOCZ of the account; 0 when there is no such account.
Money SaldoPoczatkowe(int idRachunkiWal, Transakcja *tr = nullptr);
// SALDO of the account's last posted operation (DATA, IDRACHUNEK order); 0 when none is posted.
Money SaldoRachunku(int idRachunkiWal, Transakcja *tr = nullptr);
// DATA of that operation; DataZerowa() (30.12.1899) when none is posted.
QDate DataOstatniejOperacji(int idRachunkiWal, Transakcja *tr = nullptr);
// The date to propose for a new operation of the account: `data`, or the first day after the
// account's last posted day when `data` is not after it.
QDate DataPoZaksiegowanych(int idRachunkiWal, const QDate &data, Transakcja *tr = nullptr);
// wplaty true: SUM(DEBET - DEBETROZLICZ) over the posted deposits; false: SUM(CREDITROZLICZ -
// CREDIT) over the posted withdrawals (0 or negative). 0 when no row qualifies.
Money SumaNierozliczona(int idRachunkiWal, bool wplaty, Transakcja *tr = nullptr);
// kolumna exactly "DEBET": SUM(DEBET) over the account's unposted operations; any other text:
// SUM(CREDIT) over them. 0 when there are none.
Money SumaNiezaksiegowanych(int idRachunkiWal, const QString &kolumna, Transakcja *tr = nullptr);
// The number of the account's operations with CREDITROZLICZ = -1. When some, but fewer than
// half of all its operations, carry -1, warns that a workstation may still run an old version.
int SprawdzWersjeStanowisk(int idRachunkiWal, Transakcja *tr = nullptr);
// The same from counts read already: `niewyliczone` of the account's `wszystkie` operations
// carry -1 (the warning as above); returns `niewyliczone`.
int OcenWersjeStanowisk(int niewyliczone, int wszystkie);
// A money, rate or integer column of the operation as money; 0 when the operation is missing.
// An unknown column name throws BladBazy.
Money KwotaOperacji(int idRachunek, const QString &kolumna, Transakcja *tr = nullptr);

// Posting a withdrawal `idRachunek` of `kwota`: consumes the account's free deposit layers,
// oldest first, and returns their PLN cost: per layer the consumed part x KURS / JEDNOSTKA
// rounded to 2 decimals (halves away from zero; nothing for a unit of 0 or less) plus the
// layer's correction share, consumed part x KOREKTAPLN / DEBET to 4 decimals (ties to even).
// Each consumed layer gets its DEBETROZLICZ raised and one HISTORYCZNE row under the
// withdrawal with the consumed part. `reszta` receives the part of the amount that found no
// layer. An amount of 0 or less consumes nothing.
Money RozliczWplatyFIFO(int idRachunkiWal, int idRachunek, Money &reszta, Money kwota, Transakcja *tr = nullptr);
// The mirror for a deposit `idRachunek`: covers the account's uncovered withdrawals (never those
// with CREDITROZLICZ -1), raising their CREDITROZLICZ, and returns their PLN value; the
// correction share divides by CREDIT; the HISTORYCZNE rows belong to the deposit.
Money RozliczWyplatyFIFO(int idRachunkiWal, int idRachunek, Money &reszta, Money kwota, Transakcja *tr = nullptr);

// kwota > 0: marks it consumed on the free deposits, oldest first (no valuation, no history);
// kwota < 0: releases |kwota| from the consumed deposits, newest first. What no layer can take
// is dropped.
void RozliczKwoteWplat(int idRachunkiWal, Money kwota, Transakcja *tr = nullptr);
// The same on the withdrawals' CREDITROZLICZ.
void RozliczKwoteWyplat(int idRachunkiWal, Money kwota, Transakcja *tr = nullptr);
// Unposting: when the kept part is below the total, releases (total - kept) from the consumed
// deposits (withdrawals), newest first; otherwise nothing.
void CofnijRozliczenieWplat(int idRachunkiWal, Money calosc, Money pozostawiona, Transakcja *tr = nullptr);
void CofnijRozliczenieWyplat(int idRachunkiWal, Money calosc, Money pozostawiona, Transakcja *tr = nullptr);
