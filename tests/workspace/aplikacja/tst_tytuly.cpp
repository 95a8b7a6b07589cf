// Captions as the X server has them: a window of the program under a virtual X display (Xvfb)
// carries exactly the caption it was given, the message boxes' " BŁĄD !" included; the
// platform appends no application name. Skipped where Xvfb or xprop is missing.
#include "Aplikacja/Aplikacja.h"
#include "Uslugi/Komunikaty.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace {

const QStringList Tytuly{QStringLiteral(" BŁĄD !"), QStringLiteral("Quorvexia ver.1.00 rev.01")};

// The child process: the program's naming, then a message box and a window with the
// captions above; their X window ids on stdout.
int Okna(int argc, char **argv)
{
    QApplication app(argc, argv);
    UstawNazweProgramu();
    auto *pudelko = new QMessageBox(QMessageBox::Critical, Tytuly.at(0), QStringLiteral("Błędne hasło."));
    auto *okno = new QWidget;
    okno->setWindowTitle(Tytuly.at(1));
    pudelko->show();
    okno->show();
    QTextStream wyjscie(stdout);
    wyjscie << "OKNA " << pudelko->winId() << ' ' << okno->winId() << Qt::endl;
    return app.exec();
}

} // namespace

class TestTytuly : public QObject
{
    Q_OBJECT
private slots:
    void tytulyJakPodane()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        if (xvfb.isEmpty() || xprop.isEmpty())
            QSKIP("no Xvfb or xprop");
        int numer = 0;
        for (int n = 170 + int(QCoreApplication::applicationPid() % 400); n < 1000; ++n)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                numer = n;
                break;
            }
        const QString ekran = QStringLiteral(":%1").arg(numer);
        QProcess serwer;
        QProcess program;
        // both end gracefully whatever the outcome (Xvfb then removes its socket and lock)
        const auto koniec = qScopeGuard([&] {
            for (QProcess *p : {&program, &serwer}) {
                if (p->state() == QProcess::NotRunning)
                    continue;
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
            }
        });
        serwer.start(xvfb, {ekran, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(serwer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numer)), 10000);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--okna")});
        QVERIFY(program.waitForStarted());
        QByteArray linia;
        QTRY_VERIFY_WITH_TIMEOUT((linia += program.readAllStandardOutput()).contains('\n'), 20000);
        const QList<QByteArray> czesci = linia.trimmed().split(' ');
        QCOMPARE(czesci.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QProcess p;
            p.setProcessEnvironment(env);
            QString wynik;
            // the caption once the window is mapped
            for (int proba = 0; proba < 50; ++proba) {
                p.start(xprop, {QStringLiteral("-id"), QString::fromLatin1(czesci.at(i + 1)), QStringLiteral("_NET_WM_NAME")});
                p.waitForFinished(5000);
                wynik = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
                if (wynik.contains(QLatin1Char('"')))
                    break;
                QThread::msleep(100);
            }
            QCOMPARE(wynik, QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"") + Tytuly.at(i) + QLatin1Char('"'));
        }
    }
};

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--okna") == 0)
            return Okna(argc, argv);
    QCoreApplication app(argc, argv);
    TestTytuly t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tytuly.moc"
