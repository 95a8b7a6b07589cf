#pragma once
// File download over https: one URL into one file, by the download method of the
// workstation's settings (MetodaPobierania2024), through the program's one network transfer
// (Uslugi/TransferSieciowy.h): https only, across redirects too, the server's certificate
// verified, its time limits, "Przerwij" and the end of the program.
//
// The transfer runs beside the calling thread: on the GUI thread the windows go on painting and
// a wait window offers "Przerwij" ("Proszę czekać" when the caller shows none), which ends the
// transfer at once as a failed download; elsewhere (a thread, a program without windows) the
// caller simply waits for it.
//
// A download counts as done only when the server answered 2xx and the whole body arrived.
// The body is written to a temporary file beside the target and renamed to the target at the
// end, so an error page or a broken transfer never stands as the downloaded file (a target
// left from before stays as it was).
#include <QByteArray>
#include <QList>
#include <QString>

#include "Uslugi/TransferSieciowy.h"

// Downloads `url` into `plikDocelowy` by the method MetodaPobierania2024:
//   0    one GET; on failure the error box "Błąd" (none when the user ended it) and false;
//   1    one GET under the program file's name as the agent, hourglass cursor;
//   2    one GET, hourglass cursor, saved only when the reply is 200;
//   3, 4 HEAD first, the GET only when HEAD answers 200; hourglass cursor.
// Any other method downloads nothing and gives false. Methods 1 to 4 report a failure
// (refused connection, unknown host, time-out, error status, cut transfer, file error, an
// address or a redirect that is not https) by the result alone.
//
// A body longer than `najwiecejBajtow` is a failed download too (the target stays as it
// was); 0 takes a body of any length. Every file the program downloads but the installer is
// a list, a notice or a table of a few kilobytes.
inline constexpr qint64 NajwiekszePobranie = 16 * 1024 * 1024;

// How a download ended, for the caller's message.
struct WynikPobrania
{
    long status = 0;   // the server's last HTTP status, 0 when no answer came
    // Why the download failed, one Polish sentence without its final full stop (no
    // connection, no answer in time, the server's answer, a cut transfer, the file); empty
    // after a success.
    QString powod;
    // The address, or one a server redirected to, was not https: refused before anything was
    // sent to it (`powod` says so).
    bool bezSzyfrowania = false;
};

bool PobierzPlik(const QString &url, const QString &plikDocelowy, qint64 najwiecejBajtow = NajwiekszePobranie,
                 WynikPobrania *wynik = nullptr);

// The same download for work whose failure the user must not hear of (the maker's notices
// fetched at start): method 0 shows no "Błąd" box, the result alone tells.
bool PobierzPlikBezKomunikatu(const QString &url, const QString &plikDocelowy);

// One GET of `url` with extra request headers ("Nazwa: wartość"), saved to `plikDocelowy`
// under the same rules as above; no message, no cursor. The rate API uses it.
bool PobierzZNaglowkami(const QString &url, const QString &plikDocelowy, const QList<QByteArray> &naglowki,
                        qint64 najwiecejBajtow = NajwiekszePobranie, WynikPobrania *wynik = nullptr);

