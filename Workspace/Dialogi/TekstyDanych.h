#pragma once
// User data (a company's, contractor's, bank's or currency's name, a code, a document number, a
// file name) shown in a widget exactly as typed. A button, radio button, check box, tab or menu
// entry takes "&" as the mark of its shortcut letter ("K&H Bank" would read "KH Bank" with the H
// underlined), a window caption takes "[*]" as the place of its unsaved-changes mark, and a
// label guesses HTML in a text such as "<b>" or "&lt;" unless told it is plain.
#include <QString>

class QLabel;

// The text for a button, radio button, check box, tab or menu entry: every "&" doubled.
QString TekstBezSkrotu(const QString &tekst);
// The text for a window caption (setWindowTitle): "[*]" doubled, which the caption shows once.
QString TekstTytulu(const QString &tekst);
// A label that shows user data: plain text, never rich text.
void EtykietaDanych(QLabel *etykieta);
