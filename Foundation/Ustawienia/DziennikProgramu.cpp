#include "Ustawienia/DziennikProgramu.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Typy.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTime>

namespace {

// Copies the file over the target, silently. The target is replaced whole or left as it was.
bool ZastapPlik(const QString &zrodlo, const QString &cel)
{
    return KopiujPlikBezpiecznie(zrodlo, cel);
}

bool TenSamPlik(const QString &a, const QString &b)
{
    const QString ka = QFileInfo(a).canonicalFilePath(), kb = QFileInfo(b).canonicalFilePath();
    return !ka.isEmpty() && ka == kb;
}

// Appends the bytes as one write; a short write (a full disk) is cut back off, so the log
// never keeps half a line.
bool DopiszDoPliku(const QString &sciezka, const QByteArray &bajty)
{
    // Only a plain file is appended to (a folder, a device or a pipe in its place is not).
    const QFileInfo info(sciezka);
    if (info.exists() && !info.isFile())
        return false;
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 rozmiar = plik.size();
    const bool ok = plik.write(bajty) == bajty.size();
    if (!ok && plik.size() != rozmiar)
        plik.resize(rozmiar);
    plik.close();
    return ok;
}

QString SciezkaArchiwizacji()
{
    return FolderDanych + QStringLiteral("/DataArchiwizacji.txt");
}

} // namespace

QString NazwaKomputera()
{
    return QSysInfo::machineHostName().left(256);
}

void ZapiszLogProgramu(const QString &zdarzenie, const QString &drugi, const QString &trzeci)
{
    // A log entry must never disturb the work it records: every failure below is skipped.
    try {
        if (FolderDanych.isEmpty())
            return;
        KursorOczekiwania kursor;

        const QString log = FolderDanych + QStringLiteral("/Proglog.txt");
        const QString log2 = FolderDanych + QStringLiteral("/Proglog2.txt");

        const QFileInfo info(log);
        if (info.isFile() && info.size() > LimitLogu) {
            // The old log is removed only once the previous generation holds it.
            if (ZastapPlik(log, log2))
                QFile::remove(log);
        }
        if (!QFileInfo::exists(log))
            QDir().mkpath(FolderDanych);

        // every value is one line's part: a line break typed into a document number (or any
        // other control character) is written out visibly, never as a line of its own
        const QDateTime teraz = QDateTime::currentDateTime();
        const QString wiersz = teraz.date().toString(QLatin1String(FormatDaty)) + QLatin1Char(' ')
            + teraz.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + ZnakiSterujaceWidoczne(zdarzenie)
            + QLatin1Char(' ') + ZnakiSterujaceWidoczne(drugi) + QLatin1Char(' ') + ZnakiSterujaceWidoczne(trzeci)
            + QLatin1String(" (") + ZnakiSterujaceWidoczne(NazwaKomputera()) + QLatin1String(") {")
            + ZnakiSterujaceWidoczne(WersjaProgramu) + QLatin1Char('}');
        if (!DopiszDoPliku(log, WierszeCp1250({wiersz})))
            return;

        if (!FolderRoboczy.isEmpty()) {
            const QString kopia = FolderRoboczy + QStringLiteral("/Proglog.txt");
            if (!TenSamPlik(log, kopia))
                ZastapPlik(log, kopia);
        }
    } catch (...) {
    }
}

bool ZapiszDateArchiwizacji(const QDate &dzien, QString *blad)
{
    const QString sciezka = SciezkaArchiwizacji();
    const QByteArray tresc = QByteArray::number(DataZerowa().daysTo(dzien)) + "\r\n";
    QString powod;
    if (!FolderDanych.isEmpty() && dzien.isValid() && ZapiszPlikBezpiecznie(sciezka, tresc, &powod))
        return true;
    if (blad) {
        *blad = QStringLiteral("Nie można zapisać daty archiwizacji w pliku %1.").arg(QDir::toNativeSeparators(sciezka));
        if (!powod.isEmpty())
            *blad += QStringLiteral("\r\n") + powod;
    }
    return false;
}

QDate CzytajDateArchiwizacji()
{
    if (FolderDanych.isEmpty())
        return QDate::currentDate();
    const QString sciezka = SciezkaArchiwizacji();
    if (!QFileInfo::exists(sciezka)) {
        const QDate dzis = QDate::currentDate();
        ZapiszDateArchiwizacji(dzis);
        return dzis;
    }
    // one that is there but cannot be read (a pipe is not waited for) tells no day
    QFile plik(sciezka);
    if (!PowodNieczytelnegoPliku(sciezka).isEmpty() || !plik.open(QIODevice::ReadOnly))
        return DataZerowa();
    // a day number is a few digits: a runaway line is not read whole
    const QString wiersz = QString::fromLatin1(PierwszaLiniaPliku(plik, 64)).trimmed();
    bool ok = false;
    const int numer = wiersz.toInt(&ok);
    if (!ok)
        return DataZerowa();
    const QDate dzien = DataZerowa().addDays(numer);
    return dzien.isValid() ? dzien : DataZerowa();
}
