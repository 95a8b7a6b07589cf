#pragma once
// Text fields as long as their column: nothing typed or pasted is ever cut without a word.
//
// A key typed, a text pasted or dropped, that would make the text longer than the field holds
// is refused whole: the text stays as it was and a message names the field and its limit
// ("Pole „Nazwa” mieści najwyżej 40 znaków..."). A text the program puts into the field is
// never cut either: one longer than the limit stays, and the dialog's OK refuses it with the
// same kind of message (PolaPrzyjete, OdmowaDlugosci). The field's name is the text of its
// label (the QLabel whose buddy is the field or the combo box it belongs to), or its accessible
// name when it has one.
#include <QString>

class QLineEdit;
class QWidget;

// Gives `pole` the limit of `najwiecej` characters (in place of a maxLength, which would cut).
void OgraniczDlugosc(QLineEdit *pole, int najwiecej);
// Every line edit in `okno` (not the inner one of a date or number field) with a maxLength below
// QLineEdit's default gets that maxLength as its limit (OgraniczDlugosc): for forms whose
// fields have their lengths set in a .ui file or in code.
void OgraniczDlugosci(QWidget *okno);
// The limit of the field; 0 when it has none.
int DlugoscPola(const QLineEdit *pole);
// The field's name as the messages give it ("Nazwa"); empty when it has no label and no
// accessible name.
QString NazwaPola(const QLineEdit *pole);
// Why the field does not take its text (longer than its limit), in Polish; empty when it does.
QString OdmowaDlugosci(const QLineEdit *pole);
// "1 znak", "3 znaki", "40 znaków".
QString LiczbaZnakow(int n);
