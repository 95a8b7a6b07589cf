#pragma once
// Writers of account operations (RACHUNEK), register documents (REJESTR) and historical-rate
// rows (HISTORYCZNE); look-ups and deletions of operations; the company's own contractor; the
// list of document groups; the rate-change log of a bulk posting.
//
// Transactions: every routine takes an optional transaction of the caller, as JednostkaPracy.h
// says; without one it commits its own before returning, so that the other workstations see
// the change at once (the commit posts the database event of the table); an error rolls that
// transaction back and nothing of the call stays written.
// A writer of operations (RACHUNEK, HISTORYCZNE) that runs in a transaction of its own takes
// the lock of the operation's account first (WykonajNaRachunku, BlokadaRachunku.h), as every
// unit of work that changes an account does.
//
// Column names: the single-field writers take the column as text; it is checked against the
// fixed list of the table's columns of that kind (letter case does not matter) and any other
// name throws BladBazy before a statement is built. Every value and id is a bound parameter.
#include "Baza/Baza.h"
#include "Ksiegowosc/JednostkaPracy.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>

#include <memory>
#include <stdexcept>

// ---- exact sums --------------------------------------------------------------------------

// True for the engine's arithmetic overflow (a SUM or an expression past the 64-bit fixed point
// of a money column).
bool JestPrzepelnieniemBazy(const BladBazy &b);

// SUM(<wyrazenie>) over `zrodlo` (the statement's "FROM ... WHERE ..." part, with the integer
// parameter :ID bound to `id`), exact: when the engine's own 64-bit sum overflows, the rows are
// summed here instead, and a sum that does not fit Money raises PrzepelnienieKwoty (naming
// what the current KontekstKwot says). 0 when no row qualifies.
Money SumaKwotSQL(Transakcja &tr, const QString &wyrazenie, const QString &zrodlo, int id);

// The column name upper-cased when `tabela` ("RACHUNEK" or "REJESTR") has such a column of one
// of the kinds listed in `rodzaje` ('K' money, 'R' rate, 'I' integer, 'T' text, 'D' date;
// nullptr: any kind). Throws BladBazy for anything else.
QString SprawdzKolumne(const char *tabela, const QString &nazwa, const char *rodzaje = nullptr);
// The width of a text column of RACHUNEK (0 for a column that is not text).
int SzerokoscKolumnyRachunku(const QString &nazwa);

// ---- single-field writers of operations ---------------------------------------------------
// Each is one UPDATE of the operation with that IDRACHUNEK; a missing operation changes nothing.

void UstawIDRachunek(int idRachunek, int noweId, Transakcja *tr = nullptr);
void UstawDoIDRachunek(int idRachunek, int doIdRachunek, Transakcja *tr = nullptr);
// A money or rate column (a rate outside the KURS domain is refused before anything is written).
void UstawKwoteOperacji(int idRachunek, const QString &kolumna, Money wartosc, Transakcja *tr = nullptr);
// A text column; the text is cut to the column's width.
void UstawTekstOperacji(int idRachunek, const QString &kolumna, const QString &wartosc, Transakcja *tr = nullptr);
// Any column of the operation as text, trimmed; empty when the operation is missing.
QString PoleOperacji(int idRachunek, const QString &kolumna, Transakcja *tr = nullptr);

// ---- single-field writers of documents ----------------------------------------------------
void UstawLiczbeRejestru(int idRejestr, const QString &kolumna, int wartosc, Transakcja *tr = nullptr);
void UstawKwoteRejestru(int idRejestr, const QString &kolumna, Money wartosc, Transakcja *tr = nullptr);

// ---- historical-rate rows -----------------------------------------------------------------

// One consumed layer of an operation's FIFO cost.
struct WierszHistoryczny
{
    int IDRACHUNEK = 0;   // the consuming operation
    int IDWALUTA = 0;
    QString NUMER;
    QDate DATA;
    Money DEBET = 0;      // the consumed part of the layer
    Money KURS = 0;
    int JEDNOSTKA = 0;
    QString NUMERTABELI;
    QDate DATAPRZELI;
    QString OPIS;
};

// A prepared insert of historical rows in one transaction, for writers of many rows.
class ZapisHistorycznych
{
public:
    explicit ZapisHistorycznych(Transakcja &tr);
    ~ZapisHistorycznych();
    void Dodaj(const WierszHistoryczny &w);

private:
    std::unique_ptr<Zapytanie> m_q;
};

// Inserts one row (its id from the table's generator); the values are stored as given.
void DodajHistoryczne(int idRachunek, int idWaluta, const QString &numer, const QDate &data, Money debet,
                      Money kurs, int jednostka, const QString &numerTabeli, const QDate &dataPrzeli,
                      const QString &opis, Transakcja *tr = nullptr);
// Deletes every historical row of the operation.
void UsunHistoryczne(int idRachunek, Transakcja *tr = nullptr);
// Opens the data module's ibqHistoryczne on every column of the operation's historical rows,
// ordered by DATA (then by their id), and leaves it open for the caller to walk. Without a
// transaction the query runs in ibtHistoryczne, restarted so that it sees the latest data
// (the caller commits it when done); with one, the query is moved to that transaction.
Zapytanie &OtworzHistoryczne(int idRachunek, Transakcja *tr = nullptr);

// ---- operations: insert, look-up, deletion ------------------------------------------------

// Inserts one unposted operation and returns its IDRACHUNEK. Mind the order of the amounts:
// CREDIT (withdrawal) comes before DEBET (deposit). NUMER and NUMERTABELI are trimmed and cut
// to 30 characters, OPIS to 50; IDRODZAJETABEL 0 is stored as NULL; ROZNICADODATNIA and RAVG
// are 0; ZAKSIEGOWANY takes the column's default 'N'.
int DodajOperacje(int idFirma, int idRachunkiWal, int idRozliczenie, const QString &numer, const QDate &data,
                  const QDate &dataPrzeli, Money credit, Money debet, Money saldo, Money debetRozlicz,
                  Money creditRozlicz, int idKontrahent, int idWaluta, int idRodzajeTabel, Money kurs,
                  int jednostka, const QString &numerTabeli, const QString &opis, const QString &nieObliczaj,
                  int doIdRachunek, Transakcja *tr = nullptr);

// The IDRACHUNEK of the first operation (lowest IDRACHUNEK) whose integer column equals the
// value, 0 when there is none. `zaksiegowana` is true when any of the matching operations is
// posted; `idRachunkiWal` is the first one's account (0 when none).
int ZnajdzOperacje(const QString &kolumna, int wartosc, bool &zaksiegowana, int &idRachunkiWal,
                   Transakcja *tr = nullptr);

// Delete the operation, or every operation linked to it (DOIDRACHUNEK), never a posted one nor
// one being edited: under the lock of every account concerned (also in the caller's
// transaction) the operations are read again, and a posted or locked one, or one that appeared
// or changed meanwhile, is the conflict with another workstation: its message
// (TekstKonfliktuStanowisk) is shown and nothing is deleted. A deletion the database refuses
// (historical rows or settlements still point at it) shows "Nie można usunąć operacji na
// rachunku !". Either way an own transaction is rolled back and false returned; in the caller's
// transaction nothing of the call stays and the caller decides. UsunOperacje returns true when
// the operation was deleted (false also when there was no such operation);
// UsunOperacjePowiazane returns true when the deletion went through (also with nothing linked).
bool UsunOperacje(int idRachunek, Transakcja *tr = nullptr);
bool UsunOperacjePowiazane(int idRachunek, Transakcja *tr = nullptr);

// ---- other writers and look-ups -----------------------------------------------------------

// Inserts the company's own contractor: IDKONTRAHENT = idFirma + 900000000, IDFIRMA = idFirma.
void DodajWlasciciela(const QString &nazwa1, const QString &nazwa2, const QString &ulica, const QString &numerDomu,
                      const QString &miejscowosc, const QString &kodPocztowy, const QString &nip,
                      const QString &kraj, const QString &telefon, int idFirma, Transakcja *tr = nullptr);

// Fills ListaGrup: "WSZYSTKIE", "---- BRAK ----", then every group's OPIS trimmed, by OPIS.
void WypelnijListeGrup(Transakcja *tr = nullptr);

// True when a settlement was made from the operation at a rate other than `kurs`.
bool JestRozliczeniePoInnymKursie(int idRachunek, Money kurs, Transakcja *tr = nullptr);

// ---- the rate-change log of a bulk posting --------------------------------------------------
// ZmianaKursuLog.txt in the working folder, cp1250 with CR LF: a header, one line per reported
// operation, a footer. One log is open at a time. File errors throw BladPliku.

class BladPliku : public std::runtime_error
{
public:
    explicit BladPliku(const QString &komunikat);
    QString komunikat() const { return m_komunikat; }

private:
    QString m_komunikat;
};

// The path of the log file.
QString PlikLoguZmianyKursu();
// Creates or empties the file and writes the header; the file stays open.
void OtworzLogZmianyKursu();
// Writes the text as one line (the caller builds the 82-character line; its control characters
// are written out visibly, ZnakiSterujaceWidoczne). A failed write (a full disk) throws once
// with a Polish message and leaves the file with whole lines only; the rest of the run then
// writes nothing more into the log.
void WpiszLogZmianyKursu(const QString &wiersz);
// Writes the footer and closes the file (closed even when the footer cannot be written).
void ZamknijLogZmianyKursu();
