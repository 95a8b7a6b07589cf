#pragma once
// The central bank's (NBP) rate tables: the fetch of one table for a date and a table kind,
// from the static XML files found through the index "dir.txt" or from the web API, handed to
// the rate windows through the transfer file PlikWalut.txt of the working folder:
//   line 1           the table number as published;
//   then per currency four lines: name, unit, ISO code, rate for that unit ("," decimal);
//   cp1250, every line ended by CR LF, no byte-order mark, nothing else.
// Table kinds: "a0" table A mid rates, "c1" table C buying, "c2" table C selling
// (an empty code means "a0").
#include <QDate>
#include <QString>

// Base address of the static files, set from TrybHTTP before each use (UstawAdresKursowNBP).
extern QString AdresKursowNBP;
// The two addresses it is set from: the static-file server, and the bank's web server used when
// TrybHTTP is on (once plain HTTP; like every download of the program it is https now).
extern QString AdresKursowNBPHttps;   // "https://static.nbp.pl/dane/kursy"
extern QString AdresKursowNBPHttp;    // "https://www.nbp.pl/Kursy"
// The web API's table address; the table letter, "/" and the date YYYY-MM-DD follow.
extern QString AdresApiNBP;           // "https://api.nbp.pl/api/exchangerates/tables/"

void UstawAdresKursowNBP();

// Year (no padding), month and day (two digits each): 3 January 2025 gives "20250103".
void DataRRRRMMDD(const QDate &data, QString &tekst);
QString DataRRRRMMDD(const QDate &data);

// Connection test: true when AdresKursowNBP + "/xml/dir.txt" could be downloaded (into
// FolderDanych, deleted again). Shows nothing of its own (method 0's "Błąd" box is
// PobierzPlik's) and never throws. On failure `powod` (when given) receives why, as
// WynikPobrania::powod words it; it is emptied on success.
bool SprawdzDostepnoscKursow(QString *powod = nullptr);

// True when FolderRoboczy/dir.txt exists and characters 6 to 11 of its second line are six
// digits.
bool PoprawnyPlikDir();

// Fetch from the static files; true when PlikWalut.txt was written. Shows its own errors
// (and, in service mode, information boxes).
bool PobierzKursyKatalog(const QString &rodzaj, const QDate &data);

// Fetch from the web API; true when PlikWalut.txt was written. A reply of another table kind
// or another date is reported and gives false without a file.
bool PobierzKursyApi(const QString &rodzaj, const QDate &data);

// The API's rate text (a dot as the decimal point) as unit and rate of the transfer file:
// up to 4 decimals unit 1, 5-6 unit 100, 7-8 unit 10000, 9-10 unit 1000000, the digits
// shifted and leading zeros kept ("0.012345" gives "100" and "001,2345"). False for 11 or
// more decimals or a text that is not a decimal number.
bool KursApiNaPlikWalut(const QString &kurs, QString *jednostka, QString *kursWPliku);
