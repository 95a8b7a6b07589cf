#pragma once
// The core of the posting engine: the account view as the engine checks it, the engine object
// a window (or a test) keeps, one operation posted or unposted inside a unit of work, and the
// unit of work itself. Ksiegowanie.h builds the commands and the bulk runs on it, Przelewy.h the
// transfers between own accounts.
//
// A unit of work is one transaction that takes the locks of the accounts it touches (in the
// order of their ids) and then re-reads inside it the operation, its neighbours and the previous
// balance: the state it checks is never the view's. A state that fails one of the checks
// refuses with that check's own text (a fresh view would give the same); a state that passes
// them but differs from what the view showed (another workstation posted, unposted, edited or
// inserted meanwhile) is the conflict with another workstation: nothing is written.
//
// Nothing of the engine lives in globals: the hooks it asks the user through, the size of a
// bulk run's groups and the sums of the average rate it keeps between postings belong to the
// SilnikKsiegowania the caller gives; what a unit of work has to tell the user afterwards (a
// warning, a line of the rate-change log) comes back in its result.
//
// Money: every sum, difference and product goes through the checked arithmetic of Pieniadze.h,
// named after the operation; a value outside the fixed point rolls the unit back with the
// Polish message naming the operation and the value.
#include "Baza/Baza.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// ---- the account view as the engine sees it ------------------------------------------------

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

// The engine's row of any row that carries the account view's columns under their names (the
// window's WierszRachunku, the reading of WczytajPozycjeWidoku).
template <class Wiersz>
PozycjaWidoku PozycjaWidokuZ(const Wiersz &w)
{
    PozycjaWidoku p;
    p.IDRACHUNEK = w.IDRACHUNEK;
    p.IDRACHUNKIWAL = w.IDRACHUNKIWAL;
    p.IDKONTRAHENT = w.IDKONTRAHENT;
    p.DATA = w.DATA;
    p.zaksiegowana = w.ZAKSIEGOWANY.trimmed() == QLatin1String("Y");
    p.zalokowana = w.ZALOKOWANY.trimmed() == QLatin1String("Z");
    p.DEBET = w.DEBET;
    p.CREDIT = w.CREDIT;
    p.SALDO = w.SALDO;
    p.KURS = w.KURS;
    p.JEDNOSTKA = w.JEDNOSTKA;
    p.KWOTADOROZLICZ = w.KWOTADOROZLICZ;
    p.DOIDRACHUNEK = w.DOIDRACHUNEK;
    return p;
}

// The operations of the account, fresh from the database, in the view's order.
QVector<PozycjaWidoku> WczytajPozycjeWidoku(int idRachunkiWal);

// ---- the engine ------------------------------------------------------------------------------

// The windows the engine opens. An empty hook does nothing (a question hook answers "no
// choice", a check hook lets the posting go on).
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
    // The chooser of the own accounts of a currency (a transfer's target): the chosen account,
    // 0 when cancelled.
    std::function<int(int idWaluta)> WybierzRachunekDocelowy;
};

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

// The sums of the average rate the engine keeps between its units of work (Silnik...cpp).
class PamiecSumAVG;

// The posting engine of one window or one test: the hooks it asks the user through, the size of
// a bulk run's groups, and the sums of the average rate of the account it worked on last, kept
// while nobody else writes to that account.
class SilnikKsiegowania
{
public:
    SilnikKsiegowania();
    ~SilnikKsiegowania();
    SilnikKsiegowania(const SilnikKsiegowania &) = delete;
    SilnikKsiegowania &operator=(const SilnikKsiegowania &) = delete;

    UslugiKsiegowania uslugi;
    GrupaZbiorcza grupa;

    PamiecSumAVG &pamiec() { return *m_pamiec; }

private:
    std::unique_ptr<PamiecSumAVG> m_pamiec;
};

// ---- one operation ---------------------------------------------------------------------------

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

// OpisOperacji (OpisOperacji.h) of the operation read.
QString OpisOperacji(const OperacjaKsiegowana &op);

// Reads the operation in the transaction; false when there is none.
bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Transakcja &tr);

// The average rate of the account's posted deposits, for a withdrawal of unit `jednostka`:
// each deposit valued at its own rate per its own unit (deposits with a unit of 0 or less are
// left out), the PLN total divided by their amount, times `jednostka`, rounded to 4 decimals;
// 0 when no deposit counts. Exact (128-bit products), read afresh in the transaction.
Money KursSredniRachunku(int idRachunkiWal, int jednostka, Transakcja &tr);

// A rate with its unit as the windows, reports and messages show it: "4,2000", "1,2738 / 100"
// (a unit of 1, or of a rate 0, is not shown).
QString TekstKursuZJednostka(Money kurs, int jednostka, bool separatorTysiecy = true);

// The line of the rate-change log for the operation (82 characters).
QString WierszLoguZmianyKursu(const OperacjaKsiegowana &op);

// ---- the unit of work --------------------------------------------------------------------------

// The bookkeeping of the kept average-rate sums through one unit of work (Silnik...cpp).
class StrazSumAVG;

// What the steps of a posting or unposting work in: the unit's transaction (holding the locks),
// the statements prepared once in it (a group of a bulk run posts hundreds of operations in
// one, and preparing is most of a statement's cost), the engine's kept sums.
class JednostkaSilnika
{
public:
    JednostkaSilnika(Transakcja &tr, StrazSumAVG &sumy);
    ~JednostkaSilnika();
    JednostkaSilnika(const JednostkaSilnika &) = delete;
    JednostkaSilnika &operator=(const JednostkaSilnika &) = delete;

    Transakcja &tr() { return m_tr; }
    StrazSumAVG &sumy() { return m_sumy; }
    // The statement of this text, prepared the first time it is asked for in the unit.
    Zapytanie &operator()(const QString &sql);

private:
    Transakcja &m_tr;
    StrazSumAVG &m_sumy;
    std::vector<std::pair<QString, std::unique_ptr<Zapytanie>>> m_zapytania;
};

// Runs `praca` as one unit of work of the engine over `konta` (`konto`: the account posted or
// unposted): every account's lock taken in the order of their ids, `praca` run, the
// transaction committed, or rolled back with KoniecJednostki::Wycofaj (a trial that only
// computes). The engine's kept sums follow what became of the unit. Whatever `praca` throws
// rolls everything back and passes on (a database conflict as KonfliktStanowisk).
void WykonajJednostke(SilnikKsiegowania &silnik, const QVector<int> &konta, int konto,
                      const std::function<void(JednostkaSilnika &)> &praca,
                      KoniecJednostki koniec = KoniecJednostki::Zatwierdz);

// What the questions before a posting settled.
struct PrzygotowanieKsiegowania
{
    bool pytania = false;        // the operation was read (into `przed`) before the questions
    OperacjaKsiegowana przed;
    bool przelew = false;        // the posting of a transfer withdrawal with its completion (or its trial)
    // Run inside the unit once the checks passed, before the steps: what the questions settled
    // (a transfer deposit's chosen rate, its source's rates checked again). May throw.
    std::function<void(OperacjaKsiegowana &op, Transakcja &tr)> poSprawdzeniu;
    QStringList bledyPo;         // error boxes to show once the posting committed
};

// What a posting or unposting wrote, for the view and for the messages after the commit.
struct WynikKsiegowania
{
    OperacjaKsiegowana op;
    bool wpiszLog = false;       // a line for the rate-change log
    QStringList ostrzezenia;     // warnings to show after the commit
};

// Posts row `wiersz` in the unit, which holds the account's lock: the operation and what the
// checks look at read again, the steps computed, the row written by one guarded statement. A
// check failed on the database's state throws OdmowaZapisu (Operacje.h) with its text; a view
// that differs from a state passing the checks throws KonfliktStanowisk. A transfer withdrawal is
// posted here only for the transfer's unit (`p.przelew`).
void Ksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, const PrzygotowanieKsiegowania &p, JednostkaSilnika &j,
             WynikKsiegowania &wynik);
// Unposts row `wiersz` in the unit; the same contract. `przedZmianami`, when given, runs once the
// checks passed and before anything is written (a transfer's check of its deposits; it refuses
// by throwing).
void Odksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, JednostkaSilnika &j, WynikKsiegowania &wynik,
               const std::function<void(const OperacjaKsiegowana &op)> &przedZmianami = {});

// ---- refusals, questions and messages ------------------------------------------------------------

// The first refusal of posting (unposting) row `wiersz` on the view as the user sees it; empty
// when none.
QString OdmowaKsiegowaniaWidoku(const QVector<PozycjaWidoku> &widok, int wiersz);
QString OdmowaOdksiegowaniaWidoku(const QVector<PozycjaWidoku> &widok, int wiersz);
// An operation whose posting asks the user something: posted as a unit of its own, never inside
// a group (during a bulk posting, LogZmianyKursuOtwarty, a settled operation writes its line of
// the rate-change log instead of asking).
bool WymagaPytan(const PozycjaWidoku &w);
// Shows the refusal; false.
bool Odmow(const QString &tekst);

// The questions every posting may bring, asked with nothing locked: the operation read (into
// `p.przed`) and, for one settled at another rate outside a bulk run's log, whether to show
// those settlements. False: the posting ends there (the reason was shown, in a bulk run's
// words when `zbiorczo`).
bool PytaniaKsiegowania(const QVector<PozycjaWidoku> &widok, int wiersz, PrzygotowanieKsiegowania &p,
                        SilnikKsiegowania &silnik, bool zbiorczo);

// The message of a failed unit of work. The program's own refusals are shown as they are; an
// error of the engine follows a Polish sentence saying what failed (`coNieUdalo` + " nie
// powiodło się.") and what stays (`coZostaje`). A conflict with another workstation or an
// amount out of range is its own message for one operation; in a bulk run (`zbiorczo`) it says
// what happened and then `coZostaje`.
QString TekstBledu(const BladBazy &b, const QString &coNieUdalo, const QString &coZostaje, bool zbiorczo);
// The same for the posting (unposting) of row `w`, read as `op` when the unit got that far.
QString TekstBleduKsiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op,
                              bool zbiorczo);
QString TekstBleduOdksiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op,
                                bool zbiorczo);
// What a bulk run's message says of the operations it handled before: "Operacje zaksięgowane
// przed nią pozostają zaksięgowane." (odksięgowane for an unposting).
QString TekstPozostajaPrzedNia(bool ksiegowanie);
// The operation for a message: as read in the unit of work when it got that far, else the view's.
QString NazwaDoBledu(const PozycjaWidoku &w, const OperacjaKsiegowana &op);

// The view's row after the unit committed.
void Zastosuj(PozycjaWidoku &pw, const OperacjaKsiegowana &op);
// After a posting committed: its line of the rate-change log, the warnings of its result and the
// error boxes its questions left.
void PoZaksiegowaniu(const WynikKsiegowania &w, const PrzygotowanieKsiegowania &p);
