#include "Dialogi/PoleNazwy.h"

#include <QLineEdit>

void PokazujPoczatek(QLineEdit *pole)
{
    // setText leaves the cursor, and with it the visible part, at the end of the text
    QObject::connect(pole, &QLineEdit::textChanged, pole, [pole] { pole->setCursorPosition(0); });
    pole->setCursorPosition(0);
}
