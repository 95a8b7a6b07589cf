#pragma once
// Readers of the lines of an MT940 bank statement. Each routine recognises one kind of line
// and takes its values out: the account (":25:"), the currency test of the opening balance
// (":60F:"), the entry (":61:") and four subfields of the entry's details (":86:" and the
// lines that continue it). Each returns true only for the kind of line it knows and otherwise
// leaves its outputs alone, so a line can be offered to all of them in turn. The lines come
// already decoded (KodowaniaMT940.h); every routine first trims the line of blanks and
// control characters.
#include "Uslugi/Typy.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The line without its leading and trailing blanks and control characters.
QString PrzytnijMT940(const QString &linia);
// True for a tag line (":20:", ":61:", ":60F:", ...).
bool JestZnacznikiemMT940(const QString &przycietaLinia);

// ":25:" line: the digits of characters 5 to 34, in order.
bool MT940Rachunek(const QString &linia, QString &rachunek);
// `zgodna` is set false for every line; true for a ":60F:" line, and then `zgodna` tells
// whether the trimmed code occurs in the line (an empty code never does).
bool MT940SprawdzWalute(const QString &linia, const QString &kodWaluty, bool &zgodna);

// ":61:" entry line. The value date (YYMMDD) is followed by an optional entry date (MMDD), in
// one of three layouts, then the mark (C, D, or a reversal RC / RD; an R followed by anything
// else makes the line unreadable) and the amount (its whole units are every digit between the
// mark and the first comma, its hundredths the two characters after the comma). The entry
// date's year is the one (value year -1, 0 or +1) that puts it nearest the value date.
// `dataKursu` is the working day before the entry date when UstawDateWalutyMT940 is on, else
// the value date. Amounts of up to 14 whole digits are read exactly. Clears
// MT940OperacjaDodana for every ":61:" line, readable or not.
bool MT940Operacja(const QString &linia, QDate &dataKursu, QDate &dataOperacji, QString &znak, Money &kwota);

// Subfields of the details. The text of a subfield ends before the next subfield code on the
// same line (a separator ~ < > ^ followed by two digits).
// "~00" "<00" ">00" "^00" (the line first cut at its first "~00"): the operation type.
bool MT940TypOperacji(const QString &linia, QString &tekst);
// "~20" "<20" ">20" "^20": the title.
bool MT940Tytul(const QString &linia, QString &tekst);
// "~32" "<27" ">27" "^32" (the line first cut at its first "~32"): the counterparty, with the
// codes "~33" and "^33" removed so that a name continued on the same line is joined.
bool MT940Kontrahent(const QString &linia, QString &nazwa);
// "~33" "^33": the counterparty's name continued.
bool MT940KontrahentCd(const QString &linia, QString &tekst);

// Subfield bytes as text: UTF-8 when UTF8MT940 is on and the bytes are valid UTF-8, otherwise
// Windows-1250; the filler bytes 0xFF are dropped.
QString MT940Tekst(const QByteArray &bajty);
// An integer of the text's characters, each non-digit counting as 0; 0 for an empty text, -1
// when the number does not fit 64 bits.
qint64 LiczbaZCyfr(const QString &tekst);
