/*
 * Helpers the test executables share. A temporary home points HOME and the XDG folders into a
 * fresh folder and puts the earlier values back when it is destroyed. Further helpers set the
 * program's globals and folders inside that home, read and write whole files, and wait for modal
 * dialogs and keyboard focus. One timer at a time answers modal dialogs, and starting a new one
 * first stops the previous one.
 */
#include "Wsparcie.h"

#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QFileInfo>
#include <QWidget>

namespace {
QByteArray Zachowaj(const char *nazwa)
{
    return qgetenv(nazwa);
}
// A null value means the variable was unset when saved, so it is removed again rather than set to
// an empty string.
void Przywroc(const char *nazwa, const QByteArray &wartosc)
{
    if (wartosc.isNull())
        qunsetenv(nazwa);
    else
        qputenv(nazwa, wartosc);
}
} // namespace

TymczasowyDom::TymczasowyDom()
    : m_home(Zachowaj("HOME")), m_dataHome(Zachowaj("XDG_DATA_HOME")), m_configHome(Zachowaj("XDG_CONFIG_HOME"))
{
    // The folders exist before the variables point at them.
    QDir(m_dir.path()).mkpath(QStringLiteral(".local/share"));
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/.config")).toUtf8());
}

TymczasowyDom::~TymczasowyDom()
{
    Przywroc("HOME", m_home);
    Przywroc("XDG_DATA_HOME", m_dataHome);
    Przywroc("XDG_CONFIG_HOME", m_configHome);
}

void UstawFolderyProgramu(const TymczasowyDom &dom)
{
    FolderRoboczy = dom.sciezka(QStringLiteral("roboczy"));
    FolderDanych = dom.sciezka(QStringLiteral("dane"));
    QDir().mkpath(FolderRoboczy);
    QDir().mkpath(FolderDanych);
}

void UstawGlobalneProgramu(const TymczasowyDom &dom)
{
    UstawWartosciPoczatkowe();
    NazwyRejestrow = QStringList{QStringLiteral("sprzedaż"), QStringLiteral("zakupy"),
                                 QStringLiteral("rachunki walutowe")};
    UstawFolderyProgramu(dom);
}

QByteArray CzytajPlik(const QString &sciezka)
{
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool ZapiszPlik(const QString &sciezka, const QByteArray &tresc)
{
    // Creates the file's parent folder first, so a path into a new folder can be written.
    QFileInfo(sciezka).dir().mkpath(QStringLiteral("."));
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure.
    return f.write(tresc) == tresc.size();
}

namespace {
QPointer<QTimer> g_zegar;
}

void OdpowiadajNaOknaModalne(const std::function<void(QWidget *)> &odpowiedz, int limitMs)
{
    // Only one answering timer runs; g_zegar tracks it so the next call or ZatrzymajOdpowiadanie
    // can delete it.
    ZatrzymajOdpowiadanie();
    auto *zegar = new QTimer(qApp);
    g_zegar = zegar;
    // Kept on the heap because the lambda holds a copy of the pointer; it is deleted when the
    // timer is destroyed.
    auto *start = new QElapsedTimer;
    start->start();
    QObject::connect(zegar, &QTimer::timeout, zegar, [zegar, odpowiedz, start, limitMs] {
        if (QWidget *okno = QApplication::activeModalWidget())
            odpowiedz(okno);
        // Past the limit, the open windows are closed and the running event loop ends with code
        // 99.
        if (start->elapsed() > limitMs) {
            qWarning("modal dialog still open after the time limit");
            if (QWidget *okno = QApplication::activeModalWidget())
                okno->close();
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
            QCoreApplication::exit(99);
        }
    });
    QObject::connect(zegar, &QObject::destroyed, [start] { delete start; });
    zegar->start(20);
}

void ZatrzymajOdpowiadanie()
{
    // QPointer becomes null once the timer is destroyed, so a second call does nothing.
    if (g_zegar)
        delete g_zegar.data();
}

bool CzekajNaKlawiature(QWidget *okno, QWidget *pole, int limitMs)
{
    QElapsedTimer czas;
    czas.start();
    if (!okno || !QTest::qWaitFor([okno] { return QApplication::activeWindow() == okno->window(); }, limitMs))
        return false;
    if (!pole)
        return true;
    if (QApplication::focusWidget() != pole)
        pole->setFocus(Qt::OtherFocusReason);
    // The focus wait gets what is left of one shared budget, never below 0. For example, with a
    // 20000 ms limit and a window that took 1500 ms to activate, it gets 18500 ms.
    const int zostalo = int(qMax<qint64>(0, limitMs - czas.elapsed()));
    return QTest::qWaitFor([pole] { return QApplication::focusWidget() == pole; }, zostalo);
}
