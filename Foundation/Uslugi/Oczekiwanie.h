#pragma once
// Waiting for a child process or a transfer without freezing the program.
//
// A long wait (LibreOffice starting or converting, the PDF converter, a download) runs a local
// event loop on the GUI thread: the windows keep painting, and the wait window (OknoOczekiwania)
// offers "Przerwij" (also Space on the button, or Esc), which ends that wait at once with
// WynikOczekiwania::Przerwane; the caller then ends the job (kills its process, aborts its
// transfer). While a wait window is shown it is application modal: nothing else of the program
// takes the keyboard or the mouse, so no command can start in the middle of the job.
//
// A wait window shown by the caller (the PDF's "Tworzenie pliku PDF", the printing's) serves
// every wait inside it; a wait without one in a widget program shows a plain "Proszę czekać"
// once it has lasted longer than a moment. Without a widget program (a console tool, a bench)
// the loop runs without any window.
//
// The end of the program (the session's end, TERM, the main window closed: QCoreApplication::exit)
// ends every wait at once as "Przerwij" does, transfers and child processes included; a short
// wait (below) keeps its bound, sleeping instead of turning the event loop, which no longer runs.
//
// A short wait with a bound of a few seconds (a program's first moments watched, a process
// group ending) needs no way out: CzekajKrotko lets the windows paint and handles no input.
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>

class QLabel;
class QProcess;
class QPushButton;

enum class WynikOczekiwania {
    Gotowe,           // what was waited for happened
    Przerwane,        // the user pressed "Przerwij"
    PrzekroczonyCzas, // the time limit passed first
};

// The wait window: borderless, centred on the screen, its text above "Przerwij". The user cannot
// close it otherwise: it goes when its owner ends it. Przerwij stays pressed for the window's
// lifetime (every later wait inside it returns Przerwane at once) and the button then says
// "Przerywanie..." until the job has ended.
class OknoOczekiwania : public QWidget
{
    Q_OBJECT
public:
    explicit OknoOczekiwania(const QString &tekst, QWidget *rodzic = nullptr);
    ~OknoOczekiwania() override;

    // Centres the window, shows it as the top wait window (unless a question of the job is open:
    // then it comes when that closes, Uslugi/OknaPostepu.h) and lets it paint once.
    void Pokaz();
    // The text ("\r\n" or "\n" between lines).
    void UstawTekst(const QString &tekst);
    bool Przerwane() const { return m_przerwane; }
    // As if the user pressed the button.
    void Przerwij();

    QLabel *Label1 = nullptr;
    QPushButton *btnPrzerwij = nullptr;

signals:
    void przerwano();

protected:
    void keyPressEvent(QKeyEvent *zdarzenie) override;
    void closeEvent(QCloseEvent *zdarzenie) override;

private:
    bool m_przerwane = false;
};

// A wait window with `tekst` for the lifetime of the guard: shown at once in a widget program
// on its GUI thread, nothing elsewhere. Every wait inside it keeps it painting and ends at its
// "Przerwij".
class CzekanieZOknem
{
public:
    explicit CzekanieZOknem(const QString &tekst);
    ~CzekanieZOknem();
    CzekanieZOknem(const CzekanieZOknem &) = delete;
    CzekanieZOknem &operator=(const CzekanieZOknem &) = delete;
    OknoOczekiwania *okno() const { return m_okno; }

protected:
    // A window of its own kind, made by `noweOkno` only where it is shown.
    explicit CzekanieZOknem(const std::function<OknoOczekiwania *()> &noweOkno);

private:
    OknoOczekiwania *m_okno = nullptr;
};

// The wait window on top (the last one alive of those created), or nullptr.
OknoOczekiwania *BiezaceOknoOczekiwania();

// How long a wait runs before it shows its own "Proszę czekać" when no wait window is there.
inline constexpr int ZwlokaOknaOczekiwaniaMs = 400;

// Waits until `gotowe()` is true, at most `limitMs` (negative: no limit), checking it every
// `coIleMs`; the GUI thread goes on painting and the wait window's "Przerwij" ends the wait.
// `gotowe` is checked first, so a wait on something already done costs nothing.
WynikOczekiwania Czekaj(const std::function<bool()> &gotowe, int limitMs, int coIleMs = 20);
// The same for the end of a process (checked the moment it ends).
WynikOczekiwania CzekajNaProces(QProcess &proces, int limitMs);

// Runs `praca` on a thread of its own while the calling thread waits as Czekaj does. When the
// user presses "Przerwij", `przerwij` becomes true and the work must end soon (a transfer's
// progress callback returns non-zero, a loop stops); the wait goes on until it has ended, and
// the result is Przerwane. An exception of the work is thrown again here. The work must not
// touch windows, message boxes or the program's globals.
WynikOczekiwania WykonajWTle(const std::function<void(const std::atomic_bool &przerwij)> &praca);

// True from the moment a wait found the program ending (its event loop no longer runs) until
// the main event loop has returned: a run of jobs stops instead of starting the next one.
bool KoniecProgramu();

// Waits at most `limitMs` until `gotowe()`; the windows paint meanwhile (on the GUI thread of a
// running program) but no input is handled, so nothing else of the program starts. True when
// `gotowe()` came true. Fit for short bounded waits only.
bool CzekajKrotko(const std::function<bool()> &gotowe, int limitMs, int coIleMs = 20);
