#pragma once
// The program's main block: style, about box, data module, main window, message loop.
#include <QApplication>
#include <QStringList>

// The application object of the program: an error that no window or service caught while an
// event was handled is shown in the error box, and the program goes on with what was already
// committed.
class TAplikacja : public QApplication
{
public:
    TAplikacja(int &argc, char **argv);
    bool notify(QObject *odbiorca, QEvent *zdarzenie) override;
};

// Shows an error that reached the message loop uncaught.
void PokazNieobsluzonyBlad(const std::exception_ptr &blad);

// Runs a piece of a handler; an error in it is shown in the error box and ends that piece.
template <typename F>
void ZBledem(F &&f)
{
    try {
        f();
    } catch (...) {
        PokazNieobsluzonyBlad(std::current_exception());
    }
}

// The application's name, set by the main block once the about box has gone: the name only,
// so that the platform appends nothing to the windows' captions.
void UstawNazweProgramu();

// Runs the program on an existing QApplication; returns the process exit code.
// `argumenty` are the command-line parameters without the program name.
int BlokGlowny(QApplication &aplikacja, const QStringList &argumenty);
