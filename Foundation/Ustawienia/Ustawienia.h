#pragma once
// Settings files: the shared Config.ini beside the data folder, the workstation Config.ini
// in the working folder, Styl.txt, the column-width sections of widok.ini, the start-up
// password's stored form and a few small accessors of the global state.
#include "Ustawienia/PlikIni.h" // BledyZapisuUstawien
#include "Uslugi/Typy.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// FolderDanych + "/../Config.ini", normalised: Config.ini in the parent of the data folder.
QString SciezkaConfigWspolny();
// FolderRoboczy + "/Config.ini".
QString SciezkaConfigLokalny();

// Shared settings: read into the globals (every default when the file does not exist);
// write the 21 keys (the file is created when missing, other sections and keys are kept).
// The writes replace the file atomically; false when the file could not be written, the old
// file then stays as it was and the failure is recorded for BledyZapisuUstawien. A reading
// gives why a file that is there could not be read (PlikIni::powodNieczytelnosci; empty when
// it was read or is missing).
QString CzytajConfigWspolny();
bool ZapiszConfigWspolny();
// Workstation settings: read (TrybHTTP is never read, it is set false); write the 11 keys.
// Drwsp is read as stored: a salted hash stays a hash. The old reversible form is replaced
// in the file by the salted hash at once, every other line kept (Drwsp then holds the hash);
// when that write fails the user is told and Drwsp holds the decoded password, written as a
// hash at the next write. Drwsp is written as a salted hash unless it holds one already or is
// blank (written as is).
QString CzytajConfigLokalny();
bool ZapiszConfigLokalny();

// First line of folder/Styl.txt when that file exists, else "Iceberg Classico".
QString CzytajStyl(const QString &folder);
// (Re)creates folder/Styl.txt holding one line, the name. A failure is recorded for
// BledyZapisuUstawien as well.
bool ZapiszStyl(const QString &styl, const QString &folder, QString *blad = nullptr);

// The settings files not written in this run: BledyZapisuUstawien (PlikIni.h).

// The old reversible stored form of the start-up password (cp1250 bytes, reversed, every
// byte raised by one; 255 wraps to 0 and back). Kept for reading files of older versions.
QByteArray ZakodujHaslo(const QByteArray &jawne);
QByteArray OdkodujHaslo(const QByteArray &zapisane);

// Marker that starts the salted hash form of the stored start-up password.
inline constexpr const char *ZnacznikSkrotuHasla = "$qx1$";
// True when the text is a stored hash of the password (starts with the marker).
bool CzySkrotHasla(const QString &tekst);
// The salted hash form of a plain password ("$qx1$" + salt + "$" + hash, both base64;
// PBKDF2-HMAC-SHA256 of the upper-cased password in UTF-8). A new salt at every call.
QString SkrotHasla(const QString &jawne);
// True when the typed text is the start-up password, letter case ignored; Drwsp may hold
// the plain password or its hash. The master code is not checked here.
bool HasloPoprawne(const QString &wpisane);
// PBKDF2 with HMAC-SHA256 (RFC 8018).
QByteArray Pbkdf2Sha256(const QByteArray &haslo, const QByteArray &sol, int iteracje, int dlugosc);
// The day's master code accepted by the start-up password prompt: 8 decimal digits, the
// HMAC-SHA256 of the date "yyyy-MM-dd" under the installation's key (its first 8 bytes as a
// big-endian number, modulo 10^8); nothing of it is stored. Empty when the installation has
// no usable key: then there is no master code.
QString KodAwaryjnyHasla(const QDate &dzien = QDate::currentDate());
// True when the typed text is the day's master code (never without a key, never for an
// empty text). A key file that is there but refused is noted in the event log.
bool KodAwaryjnyPrzyjety(const QString &wpisane, const QDate &dzien = QDate::currentDate());

// The installation's key of the master code: the file PlikKluczaKoduAwaryjnego, one line of
// at least 32 characters. Taken only from a plain file (no link) owned by root, neither
// writable by its group or others nor readable by others, in a folder owned by root that
// neither its group nor others may write. Empty when there is none or it is refused; `powod`
// then gets why a file that is there was refused (empty when there is no file).
inline constexpr const char *PlikKluczaKoduAwaryjnego = "/etc/quorvexia/kod-awaryjny.klucz";
QByteArray KluczKoduAwaryjnego(QString *powod = nullptr);
// For the tests: the key is read from `plik`, which must belong to the user `wlasciciel`
// (and so its folder); an empty path gives back the installation's file and root.
void UstawZrodloKluczaKoduAwaryjnego(const QString &plik, uint wlasciciel);

// Column widths of a grid in an INI file: for each index 0..liczbaKolumn-1 the integer key
// "i" of the section, 0 when missing, not a number or not above 0 (= keep the designed
// width). Without the file every entry is 0.
QVector<int> CzytajSzerokosciKolumn(const QString &sekcja, const QString &plikIni, int liczbaKolumn);
// Writes key "i" = width for every width above 0 (the file is created when missing).
bool ZapiszSzerokosciKolumn(const QString &sekcja, const QString &plikIni, const QVector<int> &szerokosci);

// The DuzaData setting: calendar of the date edits in a dialog window.
bool CzyDuzaData();
// True when the value is not 0.
bool NiezerowaKwota(Money x);
// A Windows special folder mapped to this system: 5 Documents, 35 common application data
// (the XDG data home), 36 the Windows folder (the home folder). Not created. Other numbers
// give an empty text.
QString FolderSpecjalny(int numer);
