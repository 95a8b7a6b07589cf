#pragma once
// Windows-1250 (cp1250) text, as the files shared with Windows workstations are written.
#include <QByteArray>
#include <QString>

// Text to cp1250 bytes; a character cp1250 cannot hold becomes its closest plain form
// (transliteration), or '?' when it has none.
QByteArray DoCp1250(const QString &tekst);
// cp1250 bytes to text (every byte has a meaning; the five undefined ones map to U+FFFD).
QString ZCp1250(const QByteArray &bajty);
// ISO-8859-2 bytes to text.
QString ZIso88592(const QByteArray &bajty);
// The text of a settings or marker file: cp1250, or UTF-8 when it starts with a UTF-8
// byte-order mark (the mark itself is skipped).
QString ZPlikuAnsi(const QByteArray &bajty);
// True when every character of the text has a cp1250 code.
bool MiesciSieWCp1250(const QString &tekst);
// Lines joined with CR LF (each line ended by CR LF) and encoded in cp1250.
QByteArray WierszeCp1250(const QStringList &wiersze);
