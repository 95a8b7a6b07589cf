#pragma once
// The character sets of bank statement files. Polish banks write MT940 files in UTF-8,
// Windows-1250, ISO-8859-2 or the DOS code page 852; the file does not say which. The program
// decides per file: valid UTF-8 reads as UTF-8; otherwise the code page under which the
// file's bytes above 127 give the most Polish letters wins (Windows-1250 first on a tie). The
// byte 0xFF, which some banks write as the filler of an empty subfield, is dropped.
#include <QByteArray>
#include <QString>

enum class KodowanieMT940 { Utf8, Cp1250, Iso88592, Cp852 };

// DOS code page 852 bytes to text.
QString ZCp852(const QByteArray &bajty);
// The character set of the file's bytes (the filler bytes 0xFF do not count).
KodowanieMT940 RozpoznajKodowanieMT940(const QByteArray &bajty);
// The bytes as text in the given character set, the filler bytes 0xFF dropped.
QString DekodujMT940(const QByteArray &bajty, KodowanieMT940 kodowanie);
// The name of the character set, for messages ("UTF-8", "Windows-1250", ...).
QString NazwaKodowaniaMT940(KodowanieMT940 kodowanie);
