#pragma once
// Texts that the imports put into their messages: what comes from a file or from the engine is
// cut to a readable length, and follows the Polish sentence as a detail.
#include <QString>

// The text with its blanks and line ends run together, at most `najwiecej` characters ("…"
// where it was cut).
QString SkrocDoKomunikatu(const QString &tekst, int najwiecej);
// "\r\n\r\nSzczegóły: " and the text cut to 300 characters; empty for an empty text.
QString SzczegolyBledu(const QString &tekst);
