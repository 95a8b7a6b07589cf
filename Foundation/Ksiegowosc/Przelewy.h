#pragma once
// Transfers between own currency accounts of one company and currency.
//
// A transfer is entered as a withdrawal on the source account marked DOIDRACHUNEK -1 (no
// exchange difference of its own). When that withdrawal is posted, the matching deposit or
// deposits are made, unposted, on the target account the user picks, at a historical rate of
// the withdrawal: split by the FIFO layers it consumed, its FIFO rate or its average rate. So
// the currency enters the target at the PLN cost at which it left the source.
//
// The posting of the withdrawal and the completion are one unit of work: every question (the
// target, the rate) is asked first, with nothing locked, the rates from a trial posting that is
// rolled back; then one transaction takes the locks of every account concerned in the order of
// their ids, posts the withdrawal, deletes the transfer's earlier unposted deposits and inserts
// the new ones, re-reading inside it the earlier deposits and the target's last posted day. Any
// refusal, conflict or error rolls all of it back: a transfer is posted with all its deposits or
// not at all.
//
// A transfer never leaves an account that cannot be posted. Unposting the withdrawal deletes its
// deposits in the same unit of work; while one of them is posted, or already settles documents,
// the unposting is refused before anything changes, naming that deposit's account. A
// withdrawal left unposted beside such a deposit (by an older version of the program) is posted
// again without a completion: its deposits are kept and the warning says so.
#include "Baza/Baza.h"
#include "Ksiegowosc/SilnikKsiegowania.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QVector>

// ---- entering a transfer ---------------------------------------------------------------------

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

// ---- posting and unposting (for the engine's commands, Ksiegowanie.h) ----------------------------

// Posts the transfer withdrawal of row `wiersz` with its completion: the window's checks
// (uslugi.PrzedPrzelewem), the earlier deposits, the target (uslugi.WybierzRachunekDocelowy),
// the rate from a trial posting (uslugi.WyborOpcji), then the one unit of work. Each refusal
// is shown and nothing is written; false. A withdrawal whose earlier deposits are posted (or
// settle documents) is posted alone, the deposits kept, with the warning: false as well, so
// that a bulk run stops after it. `zbiorczo`: posted in a bulk run, whose earlier postings stay
// (the messages say so).
bool ZaksiegujWyplatePrzelewu(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo);
// Unposts the transfer withdrawal of row `wiersz` and deletes its unposted deposits in one unit
// of work over every account concerned. Refused before anything changes, with a message naming
// the deposit's account, while one of its deposits is posted or settles documents.
bool OdksiegujWyplatePrzelewu(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo);

// The rate question of a transfer deposit without a rate (DOIDRACHUNEK > 0, KURS 0), read as
// `op` before its posting: the source withdrawal's stored historical rates offered (either with
// the withdrawal's own unit, which they are stored in); the choice goes into `p` (taken inside
// the posting's unit, where the source's rates are read again: a change is a conflict). Without
// rates or without a choice the deposit is posted at rate 0 and the error box follows the
// posting. Does nothing for other operations.
void PytaniaWplatyPrzelewu(const OperacjaKsiegowana &op, PrzygotowanieKsiegowania &p, SilnikKsiegowania &silnik);

// ---- texts (for the windows and the tests) ----------------------------------------------------

QString TekstPrzelewWykonany();
// The split choice left `reszta` of the withdrawal without a FIFO layer: not transferred.
QString TekstPrzelewCzesciowy(Money reszta, const QString &kodWaluty);
// The refusal texts of the completion (the withdrawal is not posted either).
QString TekstBrakRachunkuDocelowego();
QString TekstBrakKursuHistorycznego();
QString TekstBrakWyboruKursu();

// ---- historical rates of a posted operation ---------------------------------------------------

// The unit of the operation's rate and historical rates (1 when there is no such operation).
int JednostkaOperacji(int idRachunek);
// The HISTORYCZNE rows of the operation by DATA (then by their id), read in a read-only
// transaction of their own.
struct WierszHistoryczny;
QVector<WierszHistoryczny> WierszeHistoryczne(int idRachunek);
