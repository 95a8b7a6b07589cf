#pragma once
// Transfers between own currency accounts of one company and currency.
//
// A transfer is entered as a withdrawal on the source account marked DOIDRACHUNEK -1 (no
// exchange difference of its own). When that withdrawal is posted, the matching deposit or
// deposits are made, unposted, on the target account the user picks, at a historical rate of
// the withdrawal: split by the FIFO layers it consumed, its FIFO rate or its average rate. So
// the currency enters the target at the PLN cost at which it left the source. Unposting the
// withdrawal deletes those deposits again while none of them is posted.
//
// The posting of the withdrawal and the completion are one unit of work (Ksiegowanie.cpp runs
// it): every question (the target, the rate) is asked first, with nothing locked; then one
// transaction takes the locks of every account concerned in the order of their ids, posts the
// withdrawal, deletes the transfer's earlier deposits and inserts the new ones, re-reading
// inside it the earlier deposits and the target's last posted day. Any refusal, conflict or
// error rolls all of it back: a transfer is posted with all its deposits or not at all.
#include "Baza/Baza.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

// The withdrawal of a transfer as the transfer editor gives it.
struct DaneWyplatyPrzelewu
{
    QString NUMER;
    QDate DATA;
    Money KWOTA = 0;
    QString OPIS;
    int IDWALUTA = 0;
    int IDKONTRAHENT = 0;   // the company's own contractor (IDFIRMA + 900000000)
};

// Inserts the transfer withdrawal (DOIDRACHUNEK -1, NIEOBLICZAJ "Y", KURS 0, unit 1, the table
// number "kurs historyczny") under the account's lock; a date on or before the account's last
// posted day, read again inside the transaction, throws OdmowaZapisu with
// TekstDatyZaksiegowanej; an amount of 0 or less throws OdmowaZapisu. Returns its IDRACHUNEK.
int DodajWyplatePrzelewu(int idFirma, int idRachunkiWal, const DaneWyplatyPrzelewu &d, Baza *baza = nullptr);

// The rate a transfer is completed with (the answers of the choice dialog).
enum class KursPrzelewu { Brak = 0, RozbicieFIFO = 1, FIFO = 2, AVG = 3 };

// The windows the completion opens (the program's own; a test sets its own).
struct UslugiPrzelewow
{
    // The chooser of own accounts of the currency: the chosen account, 0 when cancelled.
    std::function<int(int idWaluta)> WybierzRachunekDocelowy;
};
extern UslugiPrzelewow PrzelewyUslugi;

// The completion of a transfer as the questions settled it before the posting.
struct PlanPrzelewu
{
    int IDWYPLATY = 0;          // the transfer withdrawal
    int IDFIRMA = 0;
    int zrodlo = 0;             // its account
    int cel = 0;                // the target account
    QString NUMER;
    QDate DATA;
    Money CREDIT = 0;
    int IDKONTRAHENT = 0, IDWALUTA = 0;
    QVector<int> dawne;         // the transfer's earlier (unposted) deposits, as read before
    QVector<int> konta;         // every account the unit locks
    KursPrzelewu rodzaj = KursPrzelewu::Brak;
    Money przelano = 0;         // what the deposits made carry (set inside the unit)
};

// The questions before the posting, nothing locked: the earlier deposits (a posted one, or one
// already settling documents, refuses), the target account (the chooser again while the source
// is chosen; none refuses) and the target's last posted day. Each refusal is shown; false.
bool PrzygotujPrzelew(int idWyplaty, PlanPrzelewu &plan);
// The rate question from the historical rates the posting will store for the withdrawal
// (`wyplata` as a trial posting computed them; its unit is theirs). No rate, or no choice, is
// shown and refuses: false.
bool WybierzKursWplat(PlanPrzelewu &plan, const OperacjaKsiegowana &wyplata);
// Inside the posting's transaction, after the withdrawal `wyplata` was posted in it: the earlier
// deposits read again and deleted, the target's last posted day and currency checked again, the
// new deposit(s) inserted. A refusal throws OdmowaZapisu, a change made meanwhile
// KonfliktStanowisk: the whole unit rolls back.
void WykonajPrzelew(PlanPrzelewu &plan, const OperacjaKsiegowana &wyplata, Transakcja &tr);
// After the commit: "Przelew na rachunek własny został wykonany." or, when the split left a part
// without a FIFO layer, the warning naming it.
void ZakonczPrzelew(const PlanPrzelewu &plan);
// The refusal texts of the completion (the withdrawal is not posted either).
QString TekstBrakRachunkuDocelowego();
QString TekstBrakKursuHistorycznego();
QString TekstBrakWyboruKursu();

// Unposting a transfer withdrawal: the accounts of its deposits as they stand now (their locks
// are taken with the source's before the unposting).
QVector<int> KontaWplatPrzelewu(int idWyplaty);
// Inside the unposting's transaction of a withdrawal: for a transfer withdrawal (NIEOBLICZAJ
// "Y", DOIDRACHUNEK -1) deletes its unposted deposits, whose accounts must be among
// `zablokowane` (else KonfliktStanowisk). When one of them is posted, or already settles
// documents, every deposit stays and the result is false; the warning is left for
// PokazOstrzezeniePrzelewu (no box is shown while the accounts are locked). A deposit that
// cannot be deleted throws: the whole unposting rolls back.
bool UsunWplatyPrzelewu(int idWyplaty, const QVector<int> &zablokowane, Transakcja &tr);
// Shows (once) the warning the last UsunWplatyPrzelewu left, if any.
void PokazOstrzezeniePrzelewu();

// A rate with its unit as the windows and reports show it: "4,2000", "1,2738 / 100" (a unit
// of 1, or of a rate 0, is not shown).
QString TekstKursuZJednostka(Money kurs, int jednostka, bool separatorTysiecy = true);
// The unit of the operation's rate and historical rates (1 when there is no such operation).
int JednostkaOperacji(int idRachunek);

// ---- texts (for the windows and the tests) ----------------------------------------------------
QString TekstPrzelewWykonany();
// The split choice left `reszta` of the withdrawal without a FIFO layer: not transferred.
QString TekstPrzelewCzesciowy(Money reszta, const QString &kodWaluty);
// The delete action's warning about a deposit that already settles documents.
QString TekstWplataRozliczona();

// ---- historical rates of a posted operation ---------------------------------------------------

// The HISTORYCZNE rows of the operation by DATA (then by their id), read in a read-only
// transaction of their own.
struct WierszHistoryczny;
QVector<WierszHistoryczny> WierszeHistoryczne(int idRachunek);
