#pragma once
// Writing to a currency account from several workstations.
//
// Every unit of work that changes an account's operations (a new operation, an edit, a move
// within a day, a posting, an unposting, a transfer's deposits, a correction, an import) runs
// in one transaction that first takes the account's lock:
//
//     SELECT IDRACHUNKIWAL FROM RACHUNKIWAL WHERE IDRACHUNKIWAL = :ID WITH LOCK
//
// and then re-reads inside that transaction whatever it checks (posted flags, the soft lock,
// the neighbouring operations, the last posted date), never trusting a view loaded earlier.
// A second workstation that wants the same account waits for the first one's commit. Writes
// over a value read earlier are guarded (UPDATE ... WHERE <column> = :value read) and must
// change exactly one row; when another workstation got there first, the unit throws
// KonfliktStanowisk and the caller's transaction rolls back: nothing is written.
#include "Baza/Baza.h"

#include <QVector>

#include <functional>

// A change refused because another workstation changed the same data in the meantime. One
// Polish message for every such case, naming the operation as the user sees it (its number,
// date and account, read when the conflict is raised) or the account as a whole.
class KonfliktStanowisk : public BladBazy
{
public:
    // idRachunek: the operation concerned (0: the account as a whole).
    explicit KonfliktStanowisk(int idRachunek = 0, const BladBazy *przyczyna = nullptr);
    int idRachunek() const { return m_idRachunek; }
    // What happened, without what became of the change: "Operacja nr FV/1 z dnia 05.01.2026 na
    // rachunku EUR -> Bank 1 123 została w międzyczasie zmieniona na innym stanowisku." A caller
    // that knows better what was kept (a bulk run) says that after it.
    QString zdanie() const { return m_zdanie; }

private:
    KonfliktStanowisk(int idRachunek, const QString &zdanie, const BladBazy *przyczyna);
    int m_idRachunek;
    QString m_zdanie;
};

// The message of KonfliktStanowisk: its sentence and that nothing was written.
QString TekstKonfliktuStanowisk(int idRachunek);

// How long a unit of work waits for another workstation's lock on the account (seconds; tests
// shorten it).
extern int CzasOczekiwaniaNaRachunek;

// Takes the account's lock in the transaction. Throws KonfliktStanowisk when another
// workstation changed the account's row after this transaction began, or held the lock
// longer than CzasOczekiwaniaNaRachunek; BladBazy when there is no such account.
void ZablokujRachunek(Transakcja &tr, int idRachunkiWal);

// The options of a transaction that writes to accounts: snapshot, waiting on locks for at
// most CzasOczekiwaniaNaRachunek seconds.
OpcjeTransakcji OpcjeZapisuRachunku();

// How a unit of work ends once `praca` has returned: committed, or rolled back (a trial that
// only computes what the unit would write).
enum class KoniecJednostki { Zatwierdz, Wycofaj };

// Runs `praca` in a new transaction of `baza` (the data module's connection when nullptr) that
// first takes the account's lock, and commits it once `praca` returns. Any exception rolls everything back and passes on (a database
// conflict as KonfliktStanowisk). When the lock itself cannot be taken because another
// workstation committed a change of the account after this transaction began, the attempt
// starts again in a fresh transaction (nothing has been written yet), a few times, before
// KonfliktStanowisk is thrown; a lock the other workstation still held after the whole wait is
// not waited for again.
// `przedBlokada`, when given, runs in each attempt's transaction just before the lock is taken
// (a reading that must come from before it, such as the account row's record version).
void WykonajNaRachunku(int idRachunkiWal, const std::function<void(Transakcja &)> &praca, Baza *baza = nullptr,
                       const std::function<void(Transakcja &)> &przedBlokada = {});
// The same for a unit of work over several accounts (a transfer): every account's lock is taken
// before `praca` runs, in the order of their ids (so two such units never wait for each other
// crosswise), the attempt retried as above; with KoniecJednostki::Wycofaj rolled back once
// `praca` returns instead of committed.
void WykonajNaRachunkach(QVector<int> konta, const std::function<void(Transakcja &)> &praca, Baza *baza = nullptr,
                         const std::function<void(Transakcja &)> &przedBlokada = {},
                         KoniecJednostki koniec = KoniecJednostki::Zatwierdz);

// After a guarded UPDATE or DELETE of one operation: throws KonfliktStanowisk unless exactly
// one row changed.
void WymagajJednegoWiersza(Zapytanie &q, int idRachunek);

// Runs a statement; a lock or update conflict becomes KonfliktStanowisk for the operation.
void WykonajStrzezone(Zapytanie &q, int idRachunek);
