#pragma once
// The dictionary of operation descriptions, opisy.txt in the working folder: one description a
// line, newest first, cp1250 with CR LF as the Windows workstations write it. A missing file is
// an empty dictionary. The file is always written through a temporary file renamed over it, so
// a failed write leaves the former dictionary whole.
#include <QString>
#include <QStringList>

// The most descriptions the operation editor keeps.
inline constexpr int NajwiecejOpisowOperacji = 40;

// The dictionary is a few dozen short lines: a runaway file is read only up to these bounds
// (its first megabyte, that many lines, each cut to that many characters), so that no list
// or box is ever given megabytes of text.
inline constexpr qint64 NajwiekszyPlikOpisow = 1024 * 1024;
inline constexpr int NajwiecejWierszyOpisow = 10000;
inline constexpr int DlugoscWierszaOpisow = 256;

QString PlikOpisowOperacji();
QStringList WczytajOpisyOperacji();
// Writes the lines as they stand; on failure the error box and false (the old file stays).
// A file that is there but cannot be read (read as empty) is refused the same way.
bool ZapiszOpisyOperacji(const QStringList &opisy);
// The editor's rule: a description not yet present (exact, letter case counts) goes first, one
// already present stays where it is; the list is cut to NajwiecejOpisowOperacji and written
// back (also for an empty description).
bool ZapiszOpisOperacji(const QString &opis);
