#pragma once
// Posting and unposting of the operations of a currency account.
//
// Posting fixes one operation into the account's running balance and computes its FIFO and
// average-rate differences; unposting takes it back. The operations of an account are posted
// strictly in the order DATA, IDRACHUNEK from the first unposted one, and unposted strictly
// backwards from the last posted one.
//
// The refusals are checked against the account view as the window showed it (a PozycjaWidoku
// per row, in the view's order). The writes of one posting or one unposting then run in one
// unit of work (SilnikKsiegowania.h) that takes the account's lock, re-reads the operation, its
// neighbours and the previous balance, and is committed once: the operation is either posted
// whole or left untouched. When the state read under the lock fails one of the checks, that
// check's own text is shown (a fresh view would give the same); when it passes them but the
// view no longer agrees with it (another workstation posted, unposted, edited or inserted in
// the meantime), nothing is written and the one conflict message is shown.
//
// A withdrawal marked as a transfer to another own account (DOIDRACHUNEK -1) is posted and
// unposted together with its deposits on the target account (Przelewy.h): one unit of work that
// holds every account's lock.
//
// Questions to the user (the rate change after a settlement, the rate of a transfer deposit,
// the target and the rate of a transfer) are asked before the unit of work, through the message
// boxes and the hooks of the engine given (SilnikKsiegowania); nothing waits for the user while
// an account is locked. Each command has a form without an engine: it works with an engine of
// its own, without hooks.
#include "Ksiegowosc/SilnikKsiegowania.h"

#include <QDate>
#include <QVector>

#include <functional>

// ---- the two commands ---------------------------------------------------------------------

// Posts the operation of row `wiersz` of the view. A refusal shows its error box and returns
// false with nothing written; so does a conflict with another workstation or a database
// error (the transaction rolled back). On success the row is updated in `widok` (posted, its
// balance, rate and unit), so that a run over the following rows needs no reload. A transfer
// withdrawal is posted with its deposits on the target account, or not at all.
bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik);
bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz);
// Unposts the operation of row `wiersz`; the same contract. A transfer withdrawal's unposted
// deposits are deleted with it; while one of them is posted (or settles documents) the
// unposting is refused before anything changes.
bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik);
bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz);

// ---- bulk runs --------------------------------------------------------------------------------

// The progress of a bulk run: the operations handled so far, the number the run may reach, and
// whether a group's transaction is open (`blokada`: the account is locked and the group's
// postings are not committed yet). While it is, the caller lets nothing else run, no event
// processed: a timer or another window could otherwise write inside the open unit of work or
// wait for its lock; it may only paint. After each group's commit it is told again, without
// `blokada`, with the last operation of the group.
using PostepZbiorczy = std::function<void(int zrobione, int wszystkie, bool blokada)>;

// Bulk posting from row `od` forwards, a group at a time (silnik.grupa): stops before the first
// operation dated after `limit` and at the first posting that is refused or fails (its message
// shown once the group before it was committed). Returns the number posted.
int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, SilnikKsiegowania &silnik,
                      const PostepZbiorczy &postep = {});
int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, const PostepZbiorczy &postep = {});
// Bulk unposting from row `od` backwards down to the first row: stops before the first
// operation dated before `limit` and after the first unposting that is refused or fails.
int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, SilnikKsiegowania &silnik,
                      const PostepZbiorczy &postep = {});
int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, const PostepZbiorczy &postep = {});

// ---- the one-time consistency pass ----------------------------------------------------------

// Recomputes CREDITROZLICZ of every operation of the account (written by an older version as
// -1) and the coverage of each posted deposit with its historical rows, in the view's order,
// in one transaction under the account's lock. True when anything was written.
bool PrzeliczPokrycieRachunku(int idRachunkiWal);
