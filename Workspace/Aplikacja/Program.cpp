// The program's entry.
#include "Aplikacja/Aplikacja.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TAplikacja aplikacja(argc, argv);
    QStringList argumenty = QApplication::arguments();
    if (!argumenty.isEmpty())
        argumenty.removeFirst();
    return BlokGlowny(aplikacja, argumenty);
}
