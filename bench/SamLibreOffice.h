#pragma once
// LibreOffice converting an RTF by itself, none of the program's code between: the reference
// the PDF benches print beside their budgets.
//   - in a fresh process: soffice --headless --convert-to pdf, as from a shell, on a profile of
//     its own made warm by one uncounted run first;
//   - in a running LibreOffice: a headless soffice started by hand with a document kept open,
//     and the same command handed to it (what a later report of the program's session does).
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace SamLibreOffice {

inline QStringList Profil(const QString &folder)
{
    return {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder).toString(), QStringLiteral("--headless"),
            QStringLiteral("--norestore"), QStringLiteral("--nologo")};
}

// One soffice --convert-to pdf, waited for; its time in seconds (-1 when it failed).
inline double Konwertuj(const QString &soffice, const QString &profil, const QString &rtf, const QString &folderWyniku)
{
    QDir(folderWyniku).removeRecursively();
    QDir().mkpath(folderWyniku);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(soffice, Profil(profil) + QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                                  QStringLiteral("--outdir"), folderWyniku, rtf});
    if (!p.waitForFinished(3600 * 1000) || p.exitCode() != 0 || QDir(folderWyniku).entryList(QDir::Files).isEmpty())
        return -1;
    return t.elapsed() / 1000.0;
}

// The best of `razy` conversions in a fresh soffice each (after one uncounted run that makes
// the profile).
inline double NajlepszaWNowymProcesie(const QString &soffice, const QString &rtf, int razy)
{
    QTemporaryDir d;
    const QString profil = d.filePath(QStringLiteral("profil")), wynik = d.filePath(QStringLiteral("wynik"));
    Konwertuj(soffice, profil, rtf, wynik);
    double najlepszy = 1e300;
    for (int i = 0; i < razy; ++i) {
        const double s = Konwertuj(soffice, profil, rtf, wynik);
        if (s < 0)
            return -1;
        najlepszy = std::min(najlepszy, s);
    }
    return najlepszy;
}

// The best of `razy` conversions handed to a LibreOffice already running (started by hand,
// headless, a document open in it so that it stays; ended afterwards).
inline double NajlepszaWUruchomionym(const QString &soffice, const QString &rtf, int razy)
{
    QTemporaryDir d;
    const QString profil = d.filePath(QStringLiteral("profil")), wynik = d.filePath(QStringLiteral("wynik"));
    // the profile made first, as a warm one
    Konwertuj(soffice, profil, rtf, wynik);
    const QString dokument = d.filePath(QStringLiteral("otwarty.rtf"));
    {
        QFile f(dokument);
        f.open(QIODevice::WriteOnly);
        f.write("{\\rtf1\\ansi\\par}");
    }
    QProcess biuro;
    biuro.setChildProcessModifier([] { ::setpgid(0, 0); });
    biuro.setStandardOutputFile(QProcess::nullDevice());
    biuro.setStandardErrorFile(QProcess::nullDevice());
    biuro.start(soffice, Profil(profil) + QStringList{dokument});
    const QString blokada = d.filePath(QStringLiteral(".~lock.otwarty.rtf#"));
    QDeadlineTimer termin(120000);
    while (!QFile::exists(blokada) && !termin.hasExpired() && biuro.state() != QProcess::NotRunning)
        QThread::msleep(50);
    double najlepszy = QFile::exists(blokada) ? 1e300 : -1;
    for (int i = 0; najlepszy > 0 && i < razy + 1; ++i) {
        const double s = Konwertuj(soffice, profil, rtf, wynik);
        if (s < 0)
            najlepszy = -1;
        else if (i > 0) // the first one loads the filters
            najlepszy = std::min(najlepszy, s);
    }
    if (biuro.processId() > 0)
        ::kill(-pid_t(biuro.processId()), SIGKILL);
    biuro.waitForFinished(10000);
    return najlepszy;
}

} // namespace SamLibreOffice
