#pragma once
// The program's contact with its maker: the notices fetched at start, the version check, the
// updater script, and the addresses of the maker's web server.
//
// Downloads (HTTPS, through PobierzPlik with the workstation's method) go to the maker's base
// address; the pages the browser opens are plain http addresses on DomenaWitryny.
#include <QDate>
#include <QStringList>

#include <functional>
#include <QString>

// The base address of the downloads, without a trailing slash. Empty: the environment variable
// QX_PRODUCENT_ADRES when set, else "https://" + DomenaWitryny. Like every download, these are
// https only: an http:// address is refused (the version check says so).
extern QString AdresSerweraProducenta;
QString AdresProducenta(const QString &sciezka = QString());
// A page of the maker's site for the browser: "http://" + DomenaWitryny + sciezka.
QString StronaProducenta(const QString &sciezka = QString());

// Paths on the maker's web server.
inline const QString SciezkaIndeksuKomunikatow = QStringLiteral("/quorvexmsg/nrkomunikatu.txt");
inline const QString SciezkaKomunikatow = QStringLiteral("/quorvexmsg/");
inline const QString SciezkaListyWersji = QStringLiteral("/wersje.dat");
inline const QString SciezkaInstalatora = QStringLiteral("/quorvex.upg");
// The pages opened in the browser.
inline const QString StronaZamawiania = QStringLiteral("/zamawianie.htm");
inline const QString StronaKontaktu = QStringLiteral("/kontakt.htm");
inline const QString StronaProblemowZDrukowaniem = QStringLiteral("/drukowanie.htm");
inline const QString StronaZdalnegoWsparcia = QStringLiteral("/wsparcie.htm");

// True when a notice key from the maker's index may name a file: letters, digits, blank, '-',
// '_' and '.', without "..". Other keys are skipped.
bool KluczKomunikatuBezpieczny(const QString &klucz);

// Downloads the notice index to FolderRoboczy/NrKomunikatu.txt and returns the key of the
// notice current on `dzis` (the last matching line wins), or empty.
QString AktualnyNumerKomunikatu(const QDate &dzis = QDate::currentDate());
// Fetches the notice `klucz` into FolderRoboczy/komunikaty/<klucz>.txt when it is not there
// yet; a notice whose first line begins with "***" becomes komunikaty/komunikat.txt, the one
// the notice window shows.
void PobierzKomunikat(const QString &klucz);

// Compares the program's version with the maker's list; true when the user agreed to download
// the version offered. A failed download gives false without a message, except a maker's
// address that is not https (an error box says it was refused). Throws std::runtime_error for a
// version line without digits.
bool SprawdzNowaWersje();

// The downloaded installer and the script that runs it after the program has ended.
QString PlikInstalatora();       // FolderRoboczy + "/quorvexupd.exe"
QString PlikSkryptuAktualizacji(); // FolderRoboczy + "/instupd.bat"
// Writes the script: one line, the installer's path in double quotes, with the characters that
// stay special inside double quotes for /bin/sh escaped; the installer is made executable.
// False (with the Polish message in `blad`) when the script could not be written.
bool UtworzSkryptAktualizacji(QString *blad = nullptr);
// The script is started once the program has ended (settings written, database closed).
void ZaplanujAktualizacje();
bool AktualizacjaZaplanowana();
// Called at the very end of the main block: starts the planned script with /bin/sh, detached.
// The starter can be replaced (tests record the call instead of running it).
void UruchomZaplanowanaAktualizacje();
void UstawUruchamianieSkryptu(std::function<bool(const QString &program, const QStringList &argumenty)> uruchom);
