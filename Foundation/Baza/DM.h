#pragma once
// The data module: the one database connection of the process and what several windows and
// services share on it: the lookup transaction, the dictionary and account queries, the
// writers' queries (each with a transaction of its own), the FIFO views of account operations
// and the settlement rows of the analytic report with their exchange differences.
#include "Baza/Baza.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

// The database file of a location (LokalizacjaBazy, blanks around it left out): a name ending
// in "fdb" (any letter case) is used as written; a location ending in "/" or "\" gets "qx.fdb";
// otherwise "/qx.fdb" when the location holds a "/" anywhere, else "\qx.fdb".
QString NazwaBazyDanych(const QString &lokalizacja);

// The text of the connection-failure box for a database name (NazwaBazyDanych: the file that
// was opened, as written): "Połączenie z bazą (" + name + ") zakończone niepowodzeniem.", then
// on its own line the cause when one is given (the Polish-first text of the database error).
QString KomunikatPolaczeniaBazy(const QString &nazwaBazy, const QString &przyczyna = QString());

// The user name and password of a server connection: the second and third lines of fnet.cfg in
// the program folder when there are such lines, otherwise empty (the connection then takes
// Firebird's ISC_USER / ISC_PASSWORD).
struct DaneLogowania
{
    QString uzytkownik;
    QString haslo;
};
DaneLogowania CzytajDaneLogowania(const QString &folderProgramu);

// The exchange difference of one settlement row (RoznicaRozliczeniaDokumentu of Pieniadze.h: the
// payment side with the row's PLN correction, the document side with the row's share of the
// document's PLN correction): sales (status 0) payment side - document side, purchases
// (status 1) document side - payment side; any other status leaves both amounts 0. The texts
// read "+ " and "- " followed by the amount with two decimals and thousands separators.
struct RoznicaRozliczenia
{
    Money RoznicaDodatnia = 0;
    Money RoznicaUjemna = 0;
    QString sRoznicaDodatnia;
    QString sRoznicaUjemna;
};
RoznicaRozliczenia ObliczRozniceRozliczenia(Money kwota, Money kurs, int jednostka, Money kursD, int jednostkaD,
                                            int status, Money korekta = 0, Money nettoD = 0, Money korektaD = 0);

// One row of the settlement query ibqRozliczenie with the columns of its document (looked up
// through ibqRejestr by IDREJESTR; empty when the document is not found there) and the
// calculated differences.
struct WierszRozliczenia
{
    int IDROZLICZENIE = 0;
    int IDREJESTR = 0;
    QString NUMER;
    Money KWOTA = 0;
    int IDWALUTA = 0;
    int IDRODZAJETABEL = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    QString NUMERTABELI;
    Money KOREKTAPLN = 0;
    // the document's columns
    QString NumerD;
    QString Nazwa1;           // the contractor's whole name (NAZWA1 and NAZWA2)
    Money Netto = 0;
    QString Kod;
    Money KursD = 0;
    // calculated
    Money RoznicaDodatnia = 0;
    Money RoznicaUjemna = 0;
    QString sRoznicaDodatnia;
    QString sRoznicaUjemna;
    // from REJESTR
    int STATUS = 0;
    int IDFIRMA = 0;
    int IDGRUPA = 0;
    QDate DATAROZLICZENIA;
    QDate DATA;
    QString Nip;
    int JednostkaD = 0;
    Money KorektaD = 0;
};

class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(QObject *rodzic = nullptr);
    // Closes the connection; the event log gets "zamknięcie bazy danych" when it was open.
    ~TDataModule1() override;

    // Opens the database of LokalizacjaBazy (credentials of a server location from fnet.cfg),
    // writes "otwarcie bazy danych" to the event log and brings the schema up to date. The open
    // runs beside the calling thread; when it lasts longer than a moment the wait window
    // "Łączenie z bazą danych" with the database name shows, and its "Przerwij" gives up at
    // once (a server has Baza::LimitPolaczeniaS to answer). On any failure, and after
    // "Przerwij", shows the connection message (none when the session is ending:
    // ZamknijBezPytania) and returns false: the program then ends. A local database whose
    // engine folders could not be prepared gets a warning first.
    bool DataModuleCreate();
    // Closes the connection and logs it (only when it was open).
    void DataModuleDestroy();

    // The calculated fields of one settlement row from its own and its document's columns.
    static void ibqRozliczenieCalcFields(WierszRozliczenia &wiersz);
    // Runs ibqRozliczenie with its current text and parameters and returns every row with its
    // document's columns (read through ibqRejestr in the same transaction, only the documents
    // of those rows) and the calculated fields. Both queries are closed again; IBTransaction1 is started when needed and left
    // active, like after any query of it. Throws BladBazy.
    QList<WierszRozliczenia> WierszeRozliczenia();

    // The connection and its transactions. The writer transactions belong to one writer query
    // each; all have the default parameters (snapshot, waiting on lock conflicts) and are not
    // started: their users start and commit them.
    Baza IBDatabase1;
    Transakcja IBTransaction1;
    Transakcja ibtKurs;
    Transakcja ibtRachunekUpdate;
    Transakcja ibtHistoryczne;
    Transakcja ibtRachunekInsert;
    Transakcja ibtRachunekDelete;
    Transakcja ibtRachunekDelete2;
    Transakcja ibtOdczytGen;
    Transakcja ibtWlascicielInsert;
    Transakcja ibtRejestrUpdate;
    Transakcja ibtRejestrQuery;

    // The schema statement (no text of its own).
    Zapytanie IBSQL1;

    // Lookup and shared queries on IBTransaction1.
    Zapytanie ibqKontrahent;
    Zapytanie ibqKontrahentAll;
    Zapytanie ibqWaluta;
    Zapytanie ibqRodzajeTabel;
    Zapytanie ibqTabela;
    Zapytanie ibqKurs;
    Zapytanie ibqGrupa;
    Zapytanie ibqFirma;
    Zapytanie ibqRachunkiWal;
    Zapytanie ibqRozliczenie;
    Zapytanie ibqRejestr;
    Zapytanie ibqRejestrNierozliczonych;   // text set by its users
    Zapytanie ibqRachunek;                 // text set by its users
    Zapytanie ibqRachunekObliczAVG;        // text set by its users
    Zapytanie ibqRachunekSprawdzFIFOSaldo; // text set by its users
    Zapytanie ibqCzyJestRozliczenie;       // text set by its users
    Zapytanie ibqRachunekWplatyNierozliczoneView;
    Zapytanie ibqRachunekWplatyRozliczaneView;
    Zapytanie ibqRachunekWyplatyNierozliczoneView;
    Zapytanie ibqRachunekWyplatyRozliczaneView;

    // Writers' queries, each on its own transaction.
    Zapytanie ibqRachunekUpdate;   // text set by its users
    Zapytanie ibqRachunekInsert;
    Zapytanie ibqRachunekDelete;
    Zapytanie ibqRachunekDelete2;
    Zapytanie ibqHistoryczne;      // text set by its users
    Zapytanie ibqKursInsert;
    Zapytanie ibqOdczytGen;        // text set by its users
    Zapytanie ibqWlascicielInsert;
    Zapytanie ibqRejestrUpdate;    // text set by its users
    Zapytanie ibqRejestrQuery;     // text set by its users

private:
    QString m_nazwaBazy; // the database name of the open connection
};

// The data module of the process; null before UtworzDataModule and after ZwolnijDataModule.
extern TDataModule1 *DataModule1;

// Creates DataModule1 (connection, event-log line, schema upgrade). On failure the connection
// message has been shown, the module is released again and the result is false: the caller
// ends the program without creating the main window.
bool UtworzDataModule();
// Destroys DataModule1 (closes the database and logs it); nothing when there is none.
void ZwolnijDataModule();
