#pragma once
// One-row questions that every window asks of the database: names by id, ids by tax number,
// name, code or description, the rate table of a kind on a day and a currency's rate in it,
// the label and currency of an own account, whether a document has settlements, the current
// value of a generator, the historical rates of an operation, and a small token splitter.
//
// Each lookup reads the one row it needs in the data module's lookup transaction
// IBTransaction1 and commits that transaction afterwards, which closes every query open in it:
// a window that walks a query of that transaction calls no lookup inside the walk, or reopens
// the query afterwards. The rate, group, account, settlement and history lookups also commit
// an active IBTransaction1 first, so that they see the latest committed data.
// "Current company" is the global IDFirma. A missing row gives the lookup's "not found" value;
// database errors (BladBazy) pass to the caller.
#include "Uslugi/Typy.h"

#include <QChar>
#include <QDate>
#include <QString>

// The label of a missing own account.
inline constexpr char16_t OpisBrakuRachunkuWal[] = u"***** PROSZĘ WYBRAĆ RACHUNEK *****";

// ---- contractors and companies ----------------------------------------------------------
// NAZWA1 + " " + NAZWA2 (each trimmed) of a contractor of the current company; empty when
// there is none (contractor 1 belongs to no company).
QString NazwaKontrahenta(int idKontrahent);
// The same across all companies (contractor 1 included).
QString NazwaKontrahentaWszystkieFirmy(int idKontrahent);
// The contractor of the current company with the same tax number, -1 when none (also for a
// blank text). Two Polish numbers (10 digits, optionally "PL" before them, hyphens and blanks
// between them) match when their digits do; other numbers match when the trimmed texts are
// equal. Of several, the lowest id.
int KontrahentWgNIP(const QString &nip);
// The form in which KontrahentWgNIP compares tax numbers: the 10 digits of a Polish number,
// any other trimmed. Equal keys, the same contractor (a caller that looks up many numbers at
// once keys its own table with it).
QString KluczNIP(const QString &nip);
// The contractor of the current company whose NAZWA1 equals the first 40 characters of the
// name (letter case counts); 0 for a blank name, -1 when none.
int KontrahentWgNazwy(const QString &nazwa);

struct DaneFirmyWynik
{
    bool Znaleziono = false;
    QString Nazwa1, Nazwa2, Ulica, NumerDomu, Miejscowosc, KodPocztowy, NIP;
};
// The company's name, address and tax number (trimmed); Znaleziono false and every text empty
// when there is no such company.
DaneFirmyWynik DaneFirmy(int idFirma);

// ---- currencies, rate-table kinds and groups --------------------------------------------
QString KodWalutyWgID(int idWaluta);      // KOD; empty when none
QString NazwaWaluty(int idWaluta);        // NAZWA; empty when none
int WalutaWgKodu(const QString &kod);     // KOD equal (letter case counts); 0 when none
QString NazwaRodzajuTabeli(int idRodzajeTabel); // NAZWA; empty when none
QString OpisGrupy(int idGrupa);           // OPIS; empty when none
// The group whose OPIS equals the first 30 characters of the description; 0 when none.
int GrupaWgOpisu(const QString &opis);

// ---- rate tables and rates --------------------------------------------------------------
struct TabelaKursow
{
    int IDTabela = 0;   // 0 when there is no table
    QString Numer;      // NUMER trimmed; empty when there is no table
};
// The table of the kind published on the day.
TabelaKursow TabelaKursowWgDaty(int idRodzajeTabel, const QDate &data);

struct KursTabeli
{
    int IDKurs = 0;     // 0 when there is no usable rate
    Money Kurs = 0;     // PLN for Jednostka units
    int Jednostka = 1;
};
// The currency's rate in the table; (0, rate 0, unit 1) when the table holds none or holds 0.
KursTabeli KursWTabeli(int idTabela, int idWaluta);
// The unit of the currency's most recently stored rate; 10 when it has none or that rate is 0.
int JednostkaWaluty(int idWaluta);

// ---- own currency accounts --------------------------------------------------------------
// currency code + " -> " + BANK + " " + NUMER; OpisBrakuRachunkuWal when there is no account.
QString OpisRachunkuWal(int idRachunkiWal);
QString NumerRachunkuWal(int idRachunkiWal);  // NUMER; empty when none
int WalutaRachunkuWal(int idRachunkiWal);     // IDWALUTA; 0 when none

struct RachunkiWaluty
{
    int Liczba = 0;          // accounts of the currency in the current company
    int IDRachunkiWal = 0;   // the last of them (highest id); 0 when there is none
};
RachunkiWaluty RachunekWalDlaWaluty(int idWaluta);

// ---- documents, generators and operations -----------------------------------------------
// NUMER trimmed + " (" + DATA as dd.MM.yyyy + ")"; " ()" when there is no document. Reads in
// the data module's ibtRejestrQuery and commits it.
QString OpisRejestru(int idRejestr);
// True when the document has a settlement.
bool JestRozliczenieRejestru(int idRejestr);
// The current value of one of the program's generators (G$_IDROZLICZENIE, G$_IDRACHUNEK,
// G$_IDRACHUNKIWAL, G$_IDHISTORYCZNE; letter case does not matter), without advancing it.
// Any other name is refused with BladBazy. Reads in the data module's ibtOdczytGen.
qint64 WartoscGeneratora(const QString &nazwa);

struct KursyHistoryczne
{
    Money KursAVG = 0;   // HISTORAVG
    Money KursFIFO = 0;  // HISTORFIFO
};
// The historical rates stored at the operation's posting; both 0 when there is no operation.
KursyHistoryczne KursyHistoryczneOperacji(int idRachunek);

// ---- text -------------------------------------------------------------------------------
// Removes the leading blanks of `tekst` and cuts off its first token: the characters before the
// first separator. `tekst` keeps what follows that separator; without a separator the token
// is the whole text and `tekst` becomes empty.
QString WytnijToken(QString &tekst, QChar separator);
