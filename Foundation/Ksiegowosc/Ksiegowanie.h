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
// transaction that takes the account's lock (BlokadaRachunku.h), re-reads the operation, its
// neighbours and the previous balance, and is committed once: the operation is either posted
// whole or left untouched. When the state read under the lock fails one of the checks, that
// check's own text is shown (a fresh view would give the same); when it passes them but the
// view no longer agrees with it (another workstation posted, unposted, edited or inserted in
// the meantime), nothing is written and the one conflict message is shown.
//
// A withdrawal marked as a transfer to another own account (DOIDRACHUNEK -1) is posted together
// with the completion of the transfer (Przelewy.h): the posting and the deposits on the target
// account are one transaction that holds both accounts' locks.
//
// Questions to the user (the rate change after a settlement, the rate of a transfer deposit,
// the target and the rate of a transfer) are asked before the transaction, through the message
// boxes and the hooks of UslugiKsiegowania; nothing waits for the user while an account is
// locked.
//
// Money: every sum, difference and product goes through the checked arithmetic of Pieniadze.h,
// named after the operation; a value outside the fixed point rolls the posting back with the
// Polish message naming the operation and the value.
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class Transakcja;

// One row of the account view, as the window showed it.
struct PozycjaWidoku
{
    int IDRACHUNEK = 0;
    int IDRACHUNKIWAL = 0;
    int IDKONTRAHENT = 0;
    QDate DATA;
    bool zaksiegowana = false;  // ZAKSIEGOWANY = 'Y'
    bool zalokowana = false;    // ZALOKOWANY = 'Z'
    Money DEBET = 0;
    Money CREDIT = 0;
    Money SALDO = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    Money KWOTADOROZLICZ = 0;
    int DOIDRACHUNEK = 0;
};

// The operations of the account, fresh from the database, in the view's order.
QVector<PozycjaWidoku> WczytajPozycjeWidoku(int idRachunkiWal);

// Windows and later pieces the engine calls. An empty hook does nothing (a question hook
// answers "no choice", a check hook lets the posting go on).
struct UslugiKsiegowania
{
    // The settlements made from the operation (number, id, the account's currency, withdrawal).
    std::function<void(const QString &numer, int idRachunek, int idWaluta, bool wyplata)> PokazRozliczeniaOperacji;
    // The choice dialog: question, caption, "#"-separated answers, font size -> 1.. or 0.
    std::function<int(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiar)>
        WyborOpcji;
    // Before a withdrawal marked as a transfer (DOIDRACHUNEK -1) is posted, nothing locked: the
    // window's checks of its context. False refuses the posting (the hook showed why).
    std::function<bool(int idRachunek)> PrzedPrzelewem;
};
extern UslugiKsiegowania KsiegowanieUslugi;

// Bulk runs commit their postings (unpostings) a group at a time: each one inside its own
// savepoint of the group's transaction, which holds the account's lock and is committed after
// `operacji` of them or after about `milisekund`, whichever comes first. An operation that
// brings a question (a transfer, a settled operation outside the log, a transfer deposit
// without a rate) ends the group first and is posted as a unit of its own. 1 operation: one
// commit per operation.
struct GrupaZbiorcza
{
    int operacji = 250;
    int milisekund = 500;
};
extern GrupaZbiorcza KsiegowanieGrupa;

// ---- the two commands ---------------------------------------------------------------------

// Posts the operation of row `wiersz` of the view. A refusal shows its error box and returns
// false with nothing written; so does a conflict with another workstation or a database
// error (the transaction rolled back). On success the row is updated in `widok` (posted, its
// balance, rate and unit), so that a run over the following rows needs no reload. A transfer
// withdrawal is posted with its deposits on the target account, or not at all.
bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz);
// Unposts the operation of row `wiersz`; the same contract. A transfer withdrawal's unposted
// deposits are deleted with it; when one of them is posted (or settles documents) they all stay,
// the warning is shown and the result is false, the withdrawal unposted all the same.
bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz);

// Bulk posting from row `od` forwards, a group at a time (KsiegowanieGrupa): stops before the
// first operation dated after `limit` and at the first posting that is refused or fails (its
// message shown once the group before it was committed). `postep` (may be empty) is told the
// number of operations handled so far and the number the run may reach. Returns the number
// posted.
int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep = {});
// Bulk unposting from row `od` backwards down to the first row: stops before the first
// operation dated before `limit` and after the first unposting that returns false.
int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep = {});

// ---- the one-time consistency pass ----------------------------------------------------------

// Recomputes CREDITROZLICZ of every operation of the account (written by an older version as
// -1) and the coverage of each posted deposit with its historical rows, in the view's order,
// in one transaction under the account's lock. True when anything was written.
bool PrzeliczPokrycieRachunku(int idRachunkiWal);

// ---- the steps (for the engine and its tests) -----------------------------------------------

// The operation being posted or unposted, as read inside the transaction.
struct OperacjaKsiegowana
{
    int IDRACHUNEK = 0, IDRACHUNKIWAL = 0, IDKONTRAHENT = 0, IDWALUTA = 0, JEDNOSTKA = 0, DOIDRACHUNEK = 0;
    QString NUMER, ZAKSIEGOWANY, ZALOKOWANY, NIEOBLICZAJ;
    QDate DATA;
    Money DEBET = 0, CREDIT = 0, KURS = 0, KOREKTAPLN = 0, KWOTADOROZLICZ = 0, SALDO = 0, DEBETROZLICZ = 0,
          CREDITROZLICZ = 0, ROZNICADODATNIA = 0, HISTORFIFO = 0, RAVG = 0, HISTORAVG = 0;
    bool Zaksiegowana() const { return ZAKSIEGOWANY == QLatin1String("Y"); }
    bool Zalokowana() const { return ZALOKOWANY == QLatin1String("Z"); }
    bool BezRoznic() const { return NIEOBLICZAJ.trimmed() == QLatin1String("Y"); }
    // A withdrawal to be transferred to another own account when it is posted.
    bool Przelew() const { return DOIDRACHUNEK == -1; }
};

// "operacja nr FV/1 z dnia 05.01.2026": how messages and overflows name the operation.
QString OpisOperacji(const OperacjaKsiegowana &op);

// Reads the operation; false when there is none.
bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Transakcja &tr);
// SALDO of the operation before it (the account's last posted one); 0 and `pierwsza` true when
// there is none. `idPoprzedniej` receives its id (0 when none).
Money SaldoPoprzedniejOperacji(const OperacjaKsiegowana &op, Transakcja &tr, bool &pierwsza, int &idPoprzedniej);
// SALDO := the previous balance (the opening balance before the first operation) + DEBET - CREDIT,
// checked (PrzepelnienieKwoty when it does not fit).
void PrzeliczSaldoOperacji(OperacjaKsiegowana &op, Transakcja &tr);
void ZerujSaldoOperacji(OperacjaKsiegowana &op);
// KWOTADOROZLICZ > 0 and a settlement was made from the operation at another rate.
bool KursZmienionyPoRozliczeniu(const OperacjaKsiegowana &op, Transakcja &tr);
// The FIFO steps. HISTORFIFO is stored per the operation's own unit (JEDNOSTKA): the PLN cost
// (value) of the covered part x JEDNOSTKA / the covered part, to four decimals.
void ZaksiegujWyplateFIFO(OperacjaKsiegowana &op, Transakcja &tr);
void ZaksiegujWplateFIFO(OperacjaKsiegowana &op, Transakcja &tr);
void ZaksiegujWyplateAVG(OperacjaKsiegowana &op, Transakcja &tr);
void CofnijFIFOWyplaty(OperacjaKsiegowana &op, Transakcja &tr);
void CofnijFIFOWplaty(OperacjaKsiegowana &op, Transakcja &tr);
void CofnijAVGWyplaty(OperacjaKsiegowana &op);

// The average rate of the account's posted deposits, for a withdrawal of unit `jednostka`:
// each deposit valued at its own rate per its own unit (deposits with a unit of 0 or less are
// left out), the PLN total divided by their amount, times `jednostka`, rounded to 4 decimals;
// 0 when no deposit counts. Exact (128-bit products).
Money KursSredniRachunku(int idRachunkiWal, int jednostka, Transakcja &tr);

// The rate of a transfer deposit: what the user chose before the posting.
struct WyborKursuPrzelewu
{
    bool dotyczy = false;      // a transfer deposit without a rate
    bool wybrano = false;      // a rate was chosen (KURS, JEDNOSTKA below)
    Money KURS = 0;
    int JEDNOSTKA = 1;
    Money zrodloAVG = 0, zrodloFIFO = 0;  // the source withdrawal's rates as shown
    QString komunikatPo;       // the error box to show after the posting committed
};
// The unit a transfer withdrawal (which has no rate of its own) takes when it is posted, so that
// its historical rates keep four decimals where the account's deposits are quoted per 100 or
// more units: the largest unit of the account's posted deposits (1 when none).
int JednostkaWyplatyPrzelewu(int idRachunkiWal, Transakcja &tr);

// Asks for the rate of a transfer deposit (DOIDRACHUNEK > 0, KURS 0) from its source
// withdrawal's stored historical rates; either is taken with the withdrawal's unit (its own
// one, which its historical rates are stored in).
WyborKursuPrzelewu WybierzKursPrzelewu(const OperacjaKsiegowana &op);

// The line of the rate-change log for the operation (82 characters).
QString WierszLoguZmianyKursu(const OperacjaKsiegowana &op);
