#pragma once
// The two views of the main window as data, without a window: the register (documents of one
// register for a month or a year, optionally of one document group) and the account view
// (operations of one own currency account). Their SQL with every filter and both sort orders,
// the rows each view loads, and the derived values of every row, computed exactly on Money
// when the rows are loaded. Texts derived from amounts are produced on demand by the functions
// below (the same for the grid and for the reports). Loading a view in parts and bringing it up
// to date after a database event: Widoki/WczytywanieWidoku.h.
#include "Baza/Baza.h"
#include "Uslugi/Typy.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QVector>

// ---- register view ----------------------------------------------------------------------

// The two sort orders of the registers (PorzadekRejestru holds one of them).
inline constexpr char PorzadekWgDaty[] = "rejestr.data,rejestr.numer";
inline constexpr char PorzadekWgNumeru[] = "rejestr.numer,rejestr.data";
// The order clause for a PorzadekRejestru value: the number order when it is exactly that
// text, the date order for anything else (the clause never comes from anywhere but here).
QString PorzadekRejestruSQL(const QString &porzadek);

// Items 0 and 1 of the group filter: every document, documents without a group.
inline constexpr int GrupaWszystkie = 0;
inline constexpr int GrupaBrak = 1;

// First and last day shown for the date of the view: its month, or its year.
struct OkresRejestru
{
    QDate pierwszy, ostatni;
};
OkresRejestru OkresWidoku(const QDate &data, bool widokRoczny);

// The register statement: the documents of the register, period, company and group, in the
// sort order (documents of equal keys by id), each with its record version. Parameters :status,
// :startdate, :enddate, :idfirma, and :idgrupa when indeksGrupy is 2 or above. The contractor's
// and the currency's columns are read by the loader once per contractor and currency; a
// document whose contractor or currency is missing is not shown.
QString SqlRejestru(int indeksGrupy, const QString &porzadek);

struct ParametryRejestru;
// The ids of the register statement's documents in its order (what a load in parts reads first).
QString SqlKolejnosciRejestru(const ParametryRejestru &p);

struct ParametryRejestru
{
    int status = 0;           // 0 sales, 1 purchases
    QDate data;               // the date whose month or year is shown
    bool widokRoczny = false;
    int indeksGrupy = GrupaWszystkie;
    int idGrupy = 0;          // the group's id when indeksGrupy >= 2
    int idFirma = 0;
    QString porzadek = QString::fromLatin1(PorzadekWgDaty);
};
// Sets the statement's text and parameters. The two ends of the period are bound as the day
// before the first and the day after the last day and compared strictly, so both ends count.
void PrzygotujRejestr(Zapytanie &q, const ParametryRejestru &p);
// The numbers (NUMER) of the same documents, in no particular order: what an import asks about
// before it writes a document again.
void PrzygotujNumeryRejestru(Zapytanie &q, const ParametryRejestru &p);
// Whether the view lists a document of the register, company, date and group (0: no group).
bool RejestrObejmuje(const ParametryRejestru &p, int status, int idFirma, const QDate &data, int idGrupy);

struct WierszRejestru
{
    int IDREJESTR = 0;
    int STATUS = 0;
    int IDFIRMA = 0;
    QString NUMER;
    QDate DATA;
    QDate DATAPRZELI;
    Money NETTO = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    QString NUMERTABELI;
    int IDWALUTA = 0;
    int IDKONTRAHENT = 0;
    int IDRODZAJETABEL = 0;
    Money ROZLICZONE = 0;
    int IDGRUPA = 0;          // 0 = no group
    Money ROZNICADODATNIA = 0;
    Money ROZNICAUJEMNA = 0;
    QString ZALOKOWANY;
    QDate TERMINPLATNOSCI;
    QString DATYROZLICZ;
    Money KOREKTAPLN = 0;
    QString KOD;
    QString NAZWA1, NAZWA2, MIEJSCOWOSC, KODPOCZTOWY, ULICA, NUMERDOMU, NIP, TELEFON;
    qint64 Wersja = 0;            // record version (changes with every committed change)

    // derived
    bool JestWartoscPLN = false;  // false: "Wartość PLN" is empty (a unit of 0 or less)
    Money WartoscPLN = 0;
    bool PozaZakresem = false;    // the PLN value left the money range: shown as such, counts 0
    bool bRozliczone = false;
    QString Grupa;                // OPIS of the group, trimmed; empty without a group
};

// WartoscPLN and bRozliczone of one row (Grupa is filled by the loader). A PLN value out of the
// money range marks the row (PozaZakresem) instead of failing the view.
void ObliczPolaRejestru(WierszRejestru &w);
// For a total or a report over the row: raises the overflow of a row marked PozaZakresem
// (PrzepelnienieKwoty naming the document); nothing for any other row.
void WymagajPolRejestru(const WierszRejestru &w);
// "+ " + ROZNICADODATNIA; "- " + |ROZNICAUJEMNA|; ROZLICZONE + " " + KOD (2 decimals, grouped).
QString sRoznicaDodatnia(const WierszRejestru &w);
QString sRoznicaUjemna(const WierszRejestru &w);
QString sRozliczone(const WierszRejestru &w);

// Runs the register statement in the transaction (started when it is not active; one the load
// started is committed again) and returns every row, derived values computed. `znacznik`, when
// given, receives the mark a refresh of these rows starts from.
QVector<WierszRejestru> WczytajRejestr(Transakcja &tr, const ParametryRejestru &p, qint64 *znacznik = nullptr);
// Brings rows loaded with the same parameters up to date from the mark of their load or last
// refresh (updated here): only the documents written since are read again, removed ones go,
// moved ones take their place in the order, and contractors, currencies and groups changed since
// show their new texts. The result equals a new load. Returns true when the rows changed.
bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, QVector<WierszRejestru> &wiersze, qint64 &znacznik);
// Rows whose mark is not known: loaded anew; true when the ids, their order or a record version
// differ.
bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, QVector<WierszRejestru> &wiersze);

// ---- account view -----------------------------------------------------------------------

// The account statement: every operation of the account in the company with its record version;
// in the PLN-balance view only posted operations not fully settled by FIFO. Parameters
// :idrachunkiwal, :idfirma. The loader puts the rows in the posting order (DATA, IDRACHUNEK) and
// reads the contractors' names once per contractor: an operation whose contractor row is missing
// is shown with an empty name, never left out.
QString SqlRachunku(bool trybSaldaPLN);

struct ParametryRachunku
{
    int idFirma = 0;
    int idRachunkiWal = 0;
    bool trybSaldaPLN = false;
    // The search mode's phrase (empty: no search): only the operations whose label, description
    // or contractor's name contains it, letter case ignored.
    QString szukanaFraza;
};
// The statement of the view with every filter of the parameters (the search phrase included).
QString SqlRachunku(const ParametryRachunku &p);
// The ids of its operations in the posting order, each with 1 when its CREDITROZLICZ is still -1
// (else 0): read through the index RACHUNEK_WIDOK (account, day, id), without a sort of the account.
QString SqlKolejnosciRachunku(const ParametryRachunku &p);
void PrzygotujRachunek(Zapytanie &q, const ParametryRachunku &p);

struct WierszRachunku
{
    int IDRACHUNEK = 0;
    int IDRACHUNKIWAL = 0;
    int IDFIRMA = 0;
    int IDKONTRAHENT = 0;
    int IDWALUTA = 0;
    QString NUMER;
    QDate DATA;
    Money DEBET = 0;
    Money CREDIT = 0;
    Money SALDO = 0;
    Money DEBETROZLICZ = 0;
    Money CREDITROZLICZ = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    int IDRODZAJETABEL = 0;
    QString NUMERTABELI;
    QDate DATAPRZELI;
    Money ROZNICADODATNIA = 0;
    Money RAVG = 0;
    Money HISTORAVG = 0;
    QString ZAKSIEGOWANY;
    QString ZALOKOWANY;
    QString OPIS;
    QString NIEOBLICZAJ;
    int DOIDRACHUNEK = 0;
    Money KOREKTAPLN = 0;
    QString KONTRAH_MT;
    Money KWOTADOROZLICZ = 0;
    QString NAZWA1;            // empty when the contractor row is missing
    qint64 Wersja = 0;         // record version

    // derived
    bool bZaksiegowany = false;
    bool JestWartoscPLN = false;  // false: no PLN values (a unit of 0)
    Money WartoscPLN = 0;
    Money WartoscPLNWyplata = 0;
    Money Pozostalo = 0;
    bool PozaZakresem = false;    // a derived value left the money range: the PLN values count 0
};

// The derived values of one operation. In the PLN-balance view WartoscPLN is the PLN value of
// what is left of the operation. A value out of the money range marks the row (PozaZakresem).
void ObliczPolaRachunku(WierszRachunku &w, bool trybSaldaPLN);
// For a total or a report over the row: raises the overflow of a row marked PozaZakresem
// (PrzepelnienieKwoty naming the operation); nothing for any other row.
void WymagajPolRachunku(const WierszRachunku &w, bool trybSaldaPLN);
// Texts of a posted operation (empty for an unposted one): the balance; the FIFO difference
// with its sign ("+ ", "- ", empty at 0); the average-rate difference of a withdrawal
// ("+ ", "- " or no sign, also at 0; empty for a deposit); the consumed part of a deposit and
// the covered part of a withdrawal.
QString sSaldo(const WierszRachunku &w);
QString sRoznica(const WierszRachunku &w);
QString sRoznicaRAVG(const WierszRachunku &w);
QString sDebetRozlicz(const WierszRachunku &w);
QString sCreditRozlicz(const WierszRachunku &w);

// The difference columns of the account statement: with the FIFO difference and/or the
// average-rate difference asked for, a positive value goes to the plus pair and a negative one
// (the value itself) to the minus pair; the average-rate pair is applied after the FIFO pair.
struct PolaDrukuRachunku
{
    Money RoznicaDrukPlus = 0;
    Money RoznicaDrukMinus = 0;
    QString sRoznicaDrukPlus;
    QString sRoznicaDrukMinus;
};
PolaDrukuRachunku PolaDruku(const WierszRachunku &w, bool roznicaFIFO, bool roznicaAVG);
// Description with the rate table for the statement: trimmed OPIS + " (" + trimmed
// NUMERTABELI + ")", trimmed, with the first "()" removed.
QString OpisNumer(const WierszRachunku &w);

// Runs the account statement in the transaction (started when it is not active; one the load
// started is committed again) and returns every row in the posting order, derived values computed.
QVector<WierszRachunku> WczytajRachunek(Transakcja &tr, const ParametryRachunku &p, qint64 *znacznik = nullptr);
// As OdswiezRejestr, for the account view.
bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, QVector<WierszRachunku> &wiersze, qint64 &znacznik);
bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, QVector<WierszRachunku> &wiersze);

// The rows move in memory as plain bytes (Qt's containers relocate them without copying).
Q_DECLARE_TYPEINFO(WierszRejestru, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(WierszRachunku, Q_RELOCATABLE_TYPE);

// ---- the one-time consistency pass of an account ----------------------------------------

// Runs the consistency step over the given operations of the account, in the order given
// (the account view's order). Returns true when it wrote anything (the view is then reloaded).
// The pass itself is the posting engine's (PrzeliczPokrycieRachunku): one transaction under the
// account's lock.
bool SprawdzSpojnoscRachunku(int idRachunkiWal, const QVector<int> &operacjeWKolejnosci);
