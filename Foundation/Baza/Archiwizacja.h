#pragma once
// Backup, restore, copy and load of the local database file, without windows: every step that
// replaces a file first makes the new one complete beside it and renames it over the old one,
// so a failure at any point leaves the previous good file (database or backup) whole.
#include "Baza/Baza.h"
#include "Uslugi/ZapisPliku.h"

#include <QDate>
#include <QString>

#include <functional>

using WierszDziennika = std::function<void(const QString &wiersz)>;

// "Archiwum_Quorvex_DD_MM_YYYY.gbk_qx" and "Baza_Quorvex_DD_MM_YYYY.kopia" for the day.
QString NazwaArchiwum(const QDate &dzien);
QString NazwaKopiiBazy(const QDate &dzien);
// Where the forced backup at exit goes: the parent of the working folder.
QString PlikArchiwumWymuszonego(const QDate &dzien);

// The restored database before it replaces the database: its name + "_" (qx.fdb_).
QString PlikOdtwarzanejBazy(const QString &plikBazy);
// The safety copy of the restore: the database's folder + "/" + ZnacznikCzasu + ".bak".
QString PlikKopiiPrzedOdtworzeniem(const QString &plikBazy, const QDateTime &chwila = QDateTime::currentDateTime());
// The safety copy of a load: the first free of plikBazy + "bak1" .. "bak20", else the one
// written longest ago.
QString PlikKopiiPrzedWczytaniem(const QString &plikBazy);

// User attachments to the database of `baza` other than its own (monitoring tables: other
// processes, other connections of this one). Throws BladBazy.
int InnePolaczenia(Baza &baza);
// The message shown when other attachments forbid a copy, load or restore.
QString KomunikatInnychPolaczen();

// Backs the database up into `plikArchiwum` through the services API (transactions in limbo
// left out), the verbose lines to `wiersz`. The backup is written under a temporary name in
// the target's folder and renamed over the target only when the service reported success; a
// failure removes the partial file and leaves an earlier backup untouched. Throws BladBazy (a
// file-size limit below the engine's needs is refused before the engine starts).
void ArchiwizujBaze(const QString &plikBazy, const QString &plikArchiwum, const WierszDziennika &wiersz = {});

// Restores a backup into `plikDocelowy`, which must not exist (an old one is removed first),
// with the WIN1250 repair of metadata texts from older servers; the result is attached once
// and the call returns once the engine has let go of it. On any failure the partial file is
// removed. Throws BladBazy (a file-size limit below the engine's needs is refused before the
// engine starts: PowodLimituRozmiaruPlikow). With `blokada` the restored file is held under it
// from the end of the restore until the caller releases it, so that a program started
// meanwhile does not take it for a leftover (UsunPorzuconyPlik).
void OdtworzBaze(const QString &plikArchiwum, const QString &plikDocelowy, const WierszDziennika &wiersz = {},
                 BlokadaPliku *blokada = nullptr);

// True when the file is a database of the program (attached once, its tables present);
// otherwise false with a Polish message.
bool SprawdzPlikBazy(const QString &plik, QString *blad = nullptr);

// How long the steps below wait for the engine to let go of a database file.
inline constexpr int CzasZwalnianiaBazyMs = 30000;
// Waits until no database engine, of this process or another, has the file open (the engine
// holds a lock of its own on every database file it has open). True when the file is free
// (or missing) within `ms` milliseconds; false while it is still open then. A file that is
// copied or replaced must be free: a copy of an open database may be torn, and one renamed
// over the database while the engine still has it would be written to under its new name.
bool CzekajNaZwolnienieBazy(const QString &plik, int ms = CzasZwalnianiaBazyMs);

// Why the engine cannot work in this process, whose file-size limit (`ulimit -f`) is below
// what its own working files need (its lock table and monitoring data, 1 MB each, used
// through a memory map: an engine started under a lower limit is killed by its first access
// beyond it); empty when the limit allows them.
QString PowodLimituRozmiaruPlikow();

// Copies the (disconnected) database to `plik` once no engine has it open, no more open than
// the database; leftovers of copies killed on earlier days in that folder go first. False
// with a Polish message when nothing was copied.
bool KopiujBaze(const QString &plikBazy, const QString &plik, QString *blad = nullptr);

// Replaces the (disconnected) database by `nowy` from the same folder once no engine has
// either open: first the safety copy `kopia` (which must succeed), then `nowy` is renamed
// over the database. False with a Polish message when nothing was replaced.
bool ZamienBaze(const QString &plikBazy, const QString &nowy, const QString &kopia, QString *blad = nullptr);

// Loads a copy over the (disconnected) database: the copy goes to a temporary file beside the
// database, is checked to be a database of the program, and once no engine has either file
// open the database gets its safety copy (PlikKopiiPrzedWczytaniem, its name to `kopia`) and
// the checked file is renamed over it. False with a Polish message when nothing was replaced.
bool WczytajBaze(const QString &zrodlo, const QString &plikBazy, QString *blad = nullptr, QString *kopia = nullptr);
