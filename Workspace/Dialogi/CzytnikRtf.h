#pragma once
// A reader of RTF into a text document, for the text viewer.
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
