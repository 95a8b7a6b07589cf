#pragma once
// The event log Proglog.txt of the data folder (one line per event, previous generation
// Proglog2.txt, a copy in the working folder) and the day of the last backup
// (DataArchiwizacji.txt).
#include "Uslugi/Narzedzia.h" // DataZerowa(): day 0 of the file

#include <QDate>
#include <QString>

// Appends one line to the event log:
//   date time event second third (computer) {version}
// each item followed by one blank except the last, cp1250, ended by CR LF. Control characters
// of the values are written out visibly (ZnakiSterujaceWidoczne: "\n" for a line break), so
// one event is always one line. Above 200000 bytes the log first becomes Proglog2.txt. The
// log is best effort: a log that cannot be written is skipped silently, nothing is thrown and
// nothing is shown.
void ZapiszLogProgramu(const QString &zdarzenie, const QString &drugi = QString(),
                       const QString &trzeci = QString());

// The name of this computer (at most 256 characters); empty when it cannot be read.
QString NazwaKomputera();

// The limit above which the log rolls over to Proglog2.txt (a log of exactly this size
// still gets the next line).
inline constexpr qint64 LimitLogu = 200000;

// Writes the day as the day of the last backup (the file is created or replaced). Returns
// false when the file cannot be written; `blad` then gets a Polish message for the user.
bool ZapiszDateArchiwizacji(const QDate &dzien = QDate::currentDate(), QString *blad = nullptr);

// The day of the last backup. A missing file counts as a backup today (and is written); a
// blank line or one that is not a whole number gives the zero date DataZerowa().
QDate CzytajDateArchiwizacji();

