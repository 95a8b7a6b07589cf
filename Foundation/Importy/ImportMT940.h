#pragma once
// The import of an MT940 bank statement file into a currency account: every entry newer than
// the account's last posted day becomes an unposted operation of the account, with the
// counterparty, the operation type and the title of its details.
//
// The file is read whole first (its character set decided per file, KodowaniaMT940.h), its
// statements checked one by one, each check in the order of its line in the file (":25:"
// before ":60F:"): a statement of another account asks whether to import it (for that
// statement alone; declined, it shows nothing more); a statement in another currency is
// reported and skipped. A file without any statement is reported as not an MT940 file. Then
// every accepted entry is written in ONE transaction under the account's lock, committed at
// the end: an error leaves nothing written. The closing message counts the statements and
// entries imported and skipped, the skipped ones by reason, and names the lines of unreadable
// entries.
#include "Importy/KodowaniaMT940.h"
#include "Importy/PostepImportu.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

class Baza;

// One entry of a statement with its details (texts already cut to their columns).
struct WpisMT940
{
    int wiersz = 0;        // line number of its ":61:" (from 1)
    QDate data;            // entry date
    QDate dataKursu;       // rate date
    QString znak;          // "C", "D", "RC", "RD"
    Money kwota = 0;       // always positive
    QString kontrahent;    // KONTRAH_MT, at most 35 characters
    QString numer;         // NUMER (the operation type), at most 30
    QString opis;          // OPIS (the title), at most 50
};

struct WyciagMT940
{
    int wiersz = 0;                // line of its ":20:" (or 1)
    QString rachunek;              // digits of ":25:"; empty without one
    bool maRachunek = false;
    int wierszRachunku = 0;        // the line of that ":25:"
    bool maSaldoPoczatkowe = false; // a ":60F:" line was read
    bool walutaZgodna = true;      // its ":60F:" names the account's currency (true without one)
    int wierszWaluty = 0;          // the line of the first ":60F:" that does not
    QList<WpisMT940> wpisy;
    QList<int> nieczytelne;        // lines of unreadable ":61:" entries
};

struct PlikMT940
{
    KodowanieMT940 kodowanie = KodowanieMT940::Utf8;
    QList<WyciagMT940> wyciagi;
};

// Reads the statements of the file's bytes; the currency test compares with `kodWaluty`.
PlikMT940 CzytajMT940(const QByteArray &bajty, const QString &kodWaluty);

struct WynikImportuMT940
{
    bool zapisano = false;      // the transaction was committed
    int wyciagi = 0;            // statements imported
    int wyciagiPominiete = 0;   // statements skipped (currency, account answered No)
    int operacje = 0;           // rows written
    int storna = 0;             // of them reversals (RC, RD)
    int pominiete = 0;          // entries not written: on or before the last posted day, zero
                                // amounts, entries of skipped statements; by reason:
    int pominieteDaty = 0;      //   dated on or before the last posted day
    int pominieteZerowe = 0;    //   a zero amount
    int pominieteWyciagi = 0;   //   in a statement skipped
    QDate ostatniZaksiegowany;  // the account's last posted day as the import found it (invalid:
                                // nothing posted)
    QList<int> nieczytelne;     // lines of unreadable ":61:" entries
    int ostatniaOperacja = 0;   // IDRACHUNEK of the last row written
    QString komunikat;          // the closing (or error) message shown
};

// The refusals before the file is chosen: no company, no account or no currency (with their
// messages). True when the import may go on.
bool MoznaImportowacMT940(int idFirma, int idRachunkiWal, int idWaluta);

// A statement file is a few megabytes at most: a file above this is refused unread.
inline constexpr qint64 NajwiekszyPlikMT940 = 64 * 1024 * 1024;

// Imports the file into the account (questions and messages through the message boxes).
// `baza`: the connection (the data module's when nullptr).
WynikImportuMT940 ImportujMT940(const QString &plik, int idFirma, int idRachunkiWal, int idWaluta,
                                const PostepImportu &postep = {}, Baza *baza = nullptr);
