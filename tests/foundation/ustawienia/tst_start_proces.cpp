// The real program binary refusing to start: exit code 0, its message, nothing written; and
// the real binary under what the session may impose (a TERM, a file-size limit).
#include "Wsparcie.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestStartProces : public QObject
{
    Q_OBJECT

    struct Wynik {
        int kod = -1;
        QString bledy;
    };

    // The session of a user whose home is dom: the program's folders below it, messages on stderr.
    static QProcessEnvironment Srodowisko(const QString &dom)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dom);
        env.insert("XDG_DATA_HOME", dom + "/.local/share");
        env.insert("XDG_CONFIG_HOME", dom + "/.config");
        env.insert("XDG_CACHE_HOME", dom + "/.cache");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QX_KOMUNIKATY_NA_STDERR", "1");
        return env;
    }

    // The program and its database template in a folder of their own; the program's path.
    static QString KopiaProgramu(const QString &folder)
    {
        QDir().mkpath(folder);
        const QString program = folder + "/quorvexia";
        if (!QFile::copy(qEnvironmentVariable("QX_PROGRAM_BINARY"), program)
            || !QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", folder + "/qx"))
            return QString();
        return program;
    }

    Wynik Uruchom(const QString &program, const QStringList &argumenty, const QString &dom,
                  const std::function<void()> &wDziecku = {})
    {
        QProcess p;
        if (wDziecku)
            p.setChildProcessModifier(wDziecku);
        p.setProcessEnvironment(Srodowisko(dom));
        p.setWorkingDirectory(dom);
        p.start(program, argumenty);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void odmowaZFolderuDystrybucji()
    {
        TymczasowyDom dom;
        const QString folder = dom.sciezka("Instalacja/dystrybucja/Quorvex");
        const QString program = KopiaProgramu(folder);
        QVERIFY(!program.isEmpty());
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        const QString wspolny = dom.sciezka(".local/share/Brevant/Quorvex/Config.ini");
        ZapiszPlik(wspolny, "[Ustawienia]\r\nIDFirma=7\r\n");

        const Wynik w = Uruchom(program, {}, dom.sciezka());
        QCOMPARE(w.kod, 0);
        QVERIFY2(w.bledy.contains("UWAGA: Nie można uruchamiać programu z katalogu DYSTRYBUCJA ! Usuń CONFIG.INI"),
                 qPrintable(w.bledy));
        QCOMPARE(CzytajPlik(wspolny), QByteArray("[Ustawienia]\r\nIDFirma=7\r\n"));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Styl.txt")));
        QVERIFY(!QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Dane/qx.fdb")));
        QVERIFY(QFileInfo::exists(folder + "/qx"));
    }

    // A fnet.cfg the user may not read (mode 000, an ordinary user: the test as root runs
    // the program as "nobody") refuses the start with the file and the reason: the day's work
    // never lands in a local database made from the template.
    void fnetBezPrawaOdczytu()
    {
        TymczasowyDom dom;
        const QString folder = dom.sciezka("prog");
        const QString program = KopiaProgramu(folder);
        QVERIFY(!program.isEmpty());
        const QString fnet = folder + "/fnet.cfg";
        ZapiszPlik(fnet, "serwer:/srv/qx.fdb\r\n");
        QVERIFY(QFile::setPermissions(fnet, QFileDevice::Permissions()));
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        std::function<void()> jakoNikt;
        if (::geteuid() == 0) {
            // the user "nobody" must reach the program and its folder, and own the data folders
            for (QDirIterator it(dom.sciezka(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString p = it.next();
                if (p != fnet)
                    QVERIFY(::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0);
            }
            QVERIFY(::chown(QFile::encodeName(dom.sciezka()).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(dom.sciezka()).constData(), 0755) == 0);
            jakoNikt = [] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(126);
            };
        }
        const Wynik w = Uruchom(program, {}, dom.sciezka(), jakoNikt);
        QCOMPARE(w.kod, 0);
        QVERIFY2(w.bledy.contains("BŁĄD !: Nie można odczytać pliku " + fnet + ": brak uprawnień do odczytu.\r\n"),
                 qPrintable(w.bledy));
        QVERIFY(w.bledy.contains("Program nie zostanie uruchomiony."));
        QVERIFY(!QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Dane/qx.fdb")));
        QVERIFY(!QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Config.ini")));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
    }

    // Under a file-size limit of the session (ulimit -f) that the embedded engine cannot work
    // under, the program does not vanish (a bus error when the engine's lock file cannot grow):
    // it refuses to start with a Polish message naming the limit, ends normally, writes nothing
    // and leaves no temporary file. The database, when there is one, stays as it was.
    void limitRozmiaruPliku_data()
    {
        QTest::addColumn<int>("kb");        // ulimit -f
        QTest::addColumn<bool>("jestBaza"); // a database from an earlier start
        QTest::addColumn<QString>("limit"); // as the message names it
        QTest::newRow("0, pierwszy start") << 0 << false << QStringLiteral("0 KB (ulimit -f 0)");
        QTest::newRow("500 KB, baza jest") << 500 << true << QStringLiteral("500 KB (ulimit -f 500)");
        QTest::newRow("8 MB, baza jest") << 8192 << true << QStringLiteral("8 MB (ulimit -f 8192)");
    }
    void limitRozmiaruPliku()
    {
        QFETCH(int, kb);
        QFETCH(bool, jestBaza);
        QFETCH(QString, limit);
        TymczasowyDom dom;
        const QString program = KopiaProgramu(dom.sciezka("prog"));
        QVERIFY(!program.isEmpty());
        const QString dane = dom.sciezka(".local/share/Brevant/Quorvex/Dane");
        QDir().mkpath(dane);
        if (jestBaza)
            QVERIFY(QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", dane + "/qx.fdb"));
        const QByteArray przed = jestBaza ? CzytajPlik(dane + "/qx.fdb") : QByteArray();
        const Wynik w = Uruchom(program, {}, dom.sciezka(), [kb] {
            // as a shell's "ulimit -f" leaves it: the signal at its default
            ::signal(SIGXFSZ, SIG_DFL);
            struct rlimit l {};
            ::getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = rlim_t(kb) * 1024;
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        QCOMPARE(w.kod, 0);
        QVERIFY2(w.bledy.contains("BŁĄD !: Ta sesja pozwala zapisywać pliki najwyżej do " + limit + "."),
                 qPrintable(w.bledy));
        QVERIFY2(w.bledy.contains("co najmniej 16 MB"), qPrintable(w.bledy));
        QStringList tymczasowe;
        for (QDirIterator it(dom.sciezka(), {"*.tmp"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            tymczasowe << it.next();
        QCOMPARE(tymczasowe, QStringList());
        QCOMPARE(QFileInfo::exists(dane + "/qx.fdb"), jestBaza);
        if (jestBaza)
            QVERIFY(CzytajPlik(dane + "/qx.fdb") == przed);
        QVERIFY(!QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Config.ini")));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
    }

    // The end of the session (TERM) closes the program the normal way: the settings read at
    // start are written back.
    void terminZamykaNormalnie()
    {
        TymczasowyDom dom;
        const QString program = KopiaProgramu(dom.sciezka("prog"));
        QVERIFY(!program.isEmpty());
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        QProcess p;
        // the about box is shown (not answered on stderr) and waits when the session ends
        QProcessEnvironment env = Srodowisko(dom.sciezka());
        env.remove("QX_KOMUNIKATY_NA_STDERR");
        p.setProcessEnvironment(env);
        p.start(program, {});
        QVERIFY(p.waitForStarted());
        // the about box waits for the user once the working folder exists
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex")), 20000);
        QTest::qWait(500);
        p.terminate();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
        QVERIFY(QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Styl.txt")));
        QVERIFY(QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Config.ini")));
    }
};

QTEST_GUILESS_MAIN(TestStartProces)
#include "tst_start_proces.moc"
