#pragma once
// A read-only field showing a name taken from a chooser (a contractor, a currency, a rate-table
// kind, a group): a name longer than the field shows its beginning, whatever set it and when.
class QLineEdit;

void PokazujPoczatek(QLineEdit *pole);
