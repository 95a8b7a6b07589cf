#pragma once
// Shared helpers of the test executables.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// A temporary home: HOME and the XDG folders point into a fresh temporary folder for the
// lifetime of the object, so nothing a test does reaches the real user's files.
class TymczasowyDom
{
public:
    TymczasowyDom();
    ~TymczasowyDom();
    QString sciezka() const { return m_dir.path(); }
    QString sciezka(const QString &wzgledna) const { return m_dir.path() + QLatin1Char('/') + wzgledna; }

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_dataHome, m_configHome;
};

// Points FolderRoboczy and FolderDanych at "roboczy" and "dane" in the home and creates them.
void UstawFolderyProgramu(const TymczasowyDom &dom);
// The program's start values (UstawWartosciPoczatkowe), the register names and the folders of
// UstawFolderyProgramu: the globals a window of the program expects.
void UstawGlobalneProgramu(const TymczasowyDom &dom);

QByteArray CzytajPlik(const QString &sciezka);
bool ZapiszPlik(const QString &sciezka, const QByteArray &tresc);

// Answers every modal dialog that appears while `dzialanie` runs with `odpowiedz` (called
// with the active modal widget). Gives up after `limitMs`, so a hung dialog fails the test.
void OdpowiadajNaOknaModalne(const std::function<void(QWidget *)> &odpowiedz, int limitMs = 20000);
void ZatrzymajOdpowiadanie();

class QWidget;
// Waits until `okno` is the active window and, when `pole` is given, `pole` has the keyboard
// (it is given the focus when the window's focus is elsewhere): keys then sent to
// QApplication::focusWidget() reach the window meant, however slowly it came up. False when
// that has not happened within `limitMs`.
bool CzekajNaKlawiature(QWidget *okno, QWidget *pole = nullptr, int limitMs = 20000);
