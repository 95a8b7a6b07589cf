// The program's entry.
#include "Aplikacja/Aplikacja.h"
#include "Baza/Baza.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write past the file-size limit of the session (ulimit -f) is an ordinary write error
    // that the writer reports in Polish and cleans up after, not a signal that ends the program
    // without a word and leaves its temporary files.
    std::signal(SIGXFSZ, SIG_IGN);
    TAplikacja aplikacja(argc, argv);
    QStringList argumenty = QApplication::arguments();
    if (!argumenty.isEmpty())
        argumenty.removeFirst();
    const int kod = BlokGlowny(aplikacja, argumenty);
    // a database open given up at start may still wait for its server: the process does not
    ZakonczProcesPoPorzuconymOtwarciu(kod);
    return kod;
}
