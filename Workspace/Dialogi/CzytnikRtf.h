#pragma once
// A reader of RTF into a text document, and the preparing of long texts, for the text viewers.
#include <QByteArray>
#include <QString>

// Reads RTF into the document (text, paragraphs, line breaks, tabs, table cells, bold, italic,
// underline, font sizes, colours, alignment, \'xx in the code page of the document or of the
// font, \u escapes, hyperlinks). The bytes of a file: characters above 127 are read in the
// document's code page. False when the text is not RTF (the document is then left alone).
class QTextDocument;
bool WczytajRtf(const QByteArray &rtf, QTextDocument *dokument);
// The same for RTF held as text (characters above 127 are taken as they are).
bool WczytajRtf(const QString &rtf, QTextDocument *dokument);

// A viewer wraps its text at blanks, never with a line end the text does not have. A run of
// more than NajdluzszyCiagBezOdstepu characters without a blank (no word: a runaway line of one
// character, a blob) is broken into lines of that length: without a place to wrap, laying out
// each line of it would search ahead through all the rest, and a megabyte would take minutes.
// Text with blanks, however long its lines, is left as it is.
inline constexpr qsizetype NajdluzszyCiagBezOdstepu = 1000;
QString PodzielCiagiBezOdstepow(const QString &tekst);
void PodzielCiagiBezOdstepow(QTextDocument *dokument);
