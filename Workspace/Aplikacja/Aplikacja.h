#pragma once
// The program's main block: style, about box, data module, main window, message loop.
#include <QApplication>
#include <QStringList>

#include <exception>

// The application object of the program: an error that no window or service caught while an
// event was handled is shown in the error box, and the program goes on with what was already
// committed.
class TAplikacja : public QApplication
{
public:
    TAplikacja(int &argc, char **argv);
    bool notify(QObject *odbiorca, QEvent *zdarzenie) override;
};

// The text of the box of an error that no window or service caught: a Polish sentence saying
// that the action stopped and that what was committed before stays (unless the error carries a
// Polish message of our own that says so), then the error's Polish-first text or, for a
// library's exception, its text as a detail cut to a readable length.
QString TekstNieobsluzonegoBledu(const std::exception_ptr &blad);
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

// The program's Polish default locale and Qt's own Polish texts (buttons, the calendar).
void PolskieTeksty(QApplication &aplikacja);

// The application's name, set by the main block once the about box has gone: the name only,
// so that the platform appends nothing to the windows' captions.
void UstawNazweProgramu();

// Runs the program on an existing QApplication; returns the process exit code.
// `argumenty` are the command-line parameters without the program name.
int BlokGlowny(QApplication &aplikacja, const QStringList &argumenty);
