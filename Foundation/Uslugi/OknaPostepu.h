#pragma once
// The windows that show how a long job goes (the imports, bulk posting, downloads, backup and
// restore, the PDF wait windows) step aside whenever the job asks or tells the user something:
// the message box, or the dialog the job opens (a chooser, a file dialog), is then the window on
// top and has the keyboard (and the arrow cursor, not the hourglass); the progress windows come
// back when it closes, and one that was still waiting to show itself waits until then.
//
// A progress window registers itself for its lifetime. The real message box holds a
// PrzerwaOkienPostepu while it is open; any other modal window that shows itself while a
// progress window is registered interrupts them the same way until it is hidden.
class QWidget;

void ZarejestrujOknoPostepu(QWidget *okno);
void WyrejestrujOknoPostepu(QWidget *okno);

// True while a question or a message interrupts the progress windows: a progress window that
// has not shown itself yet must not do it now.
bool OknaPostepuWstrzymane();

// Hides the visible progress windows for its lifetime (nested interruptions count).
class PrzerwaOkienPostepu
{
public:
    PrzerwaOkienPostepu();
    ~PrzerwaOkienPostepu();
    PrzerwaOkienPostepu(const PrzerwaOkienPostepu &) = delete;
    PrzerwaOkienPostepu &operator=(const PrzerwaOkienPostepu &) = delete;
};

// True for a registered progress or wait window.
bool JestOknemPostepu(const QWidget *okno);

// The window a message box belongs to: the active window, or - when that is a progress window,
// or none is active while one is registered - the window the progress window belongs to.
QWidget *OknoNadrzedneKomunikatu();
