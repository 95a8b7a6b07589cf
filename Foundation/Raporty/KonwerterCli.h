#pragma once
// The embedded PDF converter: the console program CLI.exe with its library files in the
// program folder, fetched once as the package ilc.dat from the maker's FTP account.
//
// The converter is run with the source and the target as two arguments and answers on its
// standard output with one JSON object: {"status": "success"} or
// {"status": "error", "type": "InvalidArgLength" | "FileNotFound" | "ConversionError" | ...,
//  "message": "..."}. Each reply of error maps to its exception class (Raporty/KonwersjaPdf.h).
//
// The package's location is configuration, never part of the program (environment):
//   QX_PDF_FTP_ADRES        host or host:port of the FTP server
//   QX_PDF_FTP_UZYTKOWNIK   the account
//   QX_PDF_FTP_HASLO        its password (sent only over TLS: the server must offer it)
//   QX_PDF_ARCHIWUM_HASLO   the package archive's password
//   QX_PDF_FTP_CA           optional: a certificate file to trust besides the system's
//                           (without it, the program's QX_CA when set)
// Without them the fetch fails with the package routine's own message.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The seven files of the package, all in FolderProgramu.
const QStringList &PlikiBibliotekiPDF();
// True when every file of the package is in FolderProgramu.
bool JestBibliotekaPDF();
// Fetches ilc.dat into FolderRoboczy (passive FTP over TLS, binary, 30 s transfer limit). The
// transfer runs beside the GUI thread, the wait window painting; its "Przerwij" ends it: false,
// with `przerwane` set.
bool PobierzBibliotekePDF(bool *przerwane = nullptr);
// The package present, or fetched and extracted now under the wait window "Aktualizacja
// sterownika"; shows its own error box when false, except when the user ended the fetch with
// "Przerwij" (`przerwane` set: the caller tells it).
bool ZainstalujBibliotekePDF(bool *przerwane = nullptr);
// Extracts every entry of a plain name from the (password-protected) archive into `folder`;
// an entry with a folder part, "..", or an absolute name is skipped. False on any error of
// opening, decrypting or writing.
bool RozpakujArchiwum(const QString &archiwum, const QString &folder, const QString &haslo);

// Runs `program` with `argumenty` (no shell), its standard input an empty pipe, reading the
// whole standard output (in reads of at most `rozmiarBufora` bytes, never blocking on a full
// pipe) into `wyjscie` decoded as UTF-8; returns the number of bytes read. The wait window
// paints meanwhile. Throws WyjatekPdf when the process cannot be started ("Failed creating the
// console process. System error msg: ..."), EConversionErr when it runs past
// LimitCzasuKonwersjiMs and EPrzerwanaKonwersja when the user pressed "Przerwij" (the process
// and its children are killed in both cases).
qint64 WykonajProgramKonsolowy(const QString &program, const QStringList &argumenty, QString &wyjscie,
                               int rozmiarBufora = 4096);
// Converts with CLI.exe; returns on "success", throws the converter's exceptions otherwise. The
// converter writes into a temporary file; the target is replaced only when the reply is
// "success" and the file is not empty (else EConversionErr).
void KonwertujRtfNaPdfCli(const QString &zrodlo, const QString &cel);
// The member's value as text; `domyslna` when it is missing or null. Throws WyjatekPdf for a
// member holding an object or an array.
QString WartoscJson(const QJsonObject &obiekt, const QString &nazwa, const QString &domyslna);
// The value as text (strings as they are, numbers and flags in their JSON form); WyjatekPdf
// for an object or an array.
QString JsonNaTekst(const QJsonValue &wartosc);
