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
// The completion is one unit of work: the earlier deposits of the transfer are deleted and the
// new ones inserted in one transaction that holds the locks of every account concerned (in
// the order of their ids) and re-reads inside it the withdrawal, the earlier deposits and the
// target's last posted day. A failure rolls everything back: no deposit of a half-made transfer
// ever stays.
#include "Baza/Baza.h"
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

// Completes the posted transfer withdrawal `idRachunek`: asks for the target account and the
// rate (through PrzelewyUslugi and KsiegowanieUslugi.WyborOpcji), then replaces the transfer's
// earlier deposits with the new one(s) in one transaction. Every refusal is shown in its box;
// false when no deposit was made (an earlier deposit already posted or already settling
// documents, no target, the target's date, no historical rate, no choice, a conflict or a
// database error: nothing written).
bool WprowadzWplatePrzelewu(int idRachunek);

// Inside the unposting's transaction of a withdrawal: for a transfer withdrawal (NIEOBLICZAJ
// "Y", DOIDRACHUNEK -1) deletes its unposted deposits, under their accounts' locks. When one
// of them is posted, or already settles documents, every deposit stays and the result is
// false; the warning is left for PokazOstrzezeniePrzelewu (no box is shown while the accounts
// are locked). A deposit that cannot be deleted throws: the whole unposting rolls back.
bool SprawdzWplatePrzelewu(int idRachunek, Transakcja &tr);
// Shows (once) the warning the last SprawdzWplatePrzelewu left, if any.
void PokazOstrzezeniePrzelewu();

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
