// The real program binary refusing to start: exit code 0, its message, nothing written.
#include "Wsparcie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

class TestStartProces : public QObject
{
    Q_OBJECT

    struct Wynik {
        int kod = -1;
        QString bledy;
    };

    Wynik Uruchom(const QString &program, const QStringList &argumenty, const QString &dom)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dom);
        env.insert("XDG_DATA_HOME", dom + "/.local/share");
        env.insert("XDG_CONFIG_HOME", dom + "/.config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QX_KOMUNIKATY_NA_STDERR", "1");
        p.setProcessEnvironment(env);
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
        QDir().mkpath(folder);
        const QString program = folder + "/quorvexia";
        QVERIFY(QFile::copy(qEnvironmentVariable("QX_PROGRAM_BINARY"), program));
        QVERIFY(QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", folder + "/qx"));
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        const QString wspolny = dom.sciezka(".local/share/Brevant/Quorvex/Config.ini");
        ZapiszPlik(wspolny, "[Ustawienia]\r\nIDFirma=7\r\n");

        const Wynik w = Uruchom(program, {}, dom.sciezka());
        QCOMPARE(w.kod, 0);
        QVERIFY2(w.bledy.contains("UWAGA: Nie można uruchamiac programu z katalogu DYSTRYBUCJA ! Usuń CONFIG.INI"),
                 qPrintable(w.bledy));
        QCOMPARE(CzytajPlik(wspolny), QByteArray("[Ustawienia]\r\nIDFirma=7\r\n"));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
        QVERIFY(!QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Styl.txt")));
        QVERIFY(!QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Dane/qx.fdb")));
        QVERIFY(QFileInfo::exists(folder + "/qx"));
    }

    // The end of the session (TERM) closes the program the normal way: the settings read at
    // start are written back.
    void terminZamykaNormalnie()
    {
        TymczasowyDom dom;
        const QString folder = dom.sciezka("prog");
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(qEnvironmentVariable("QX_PROGRAM_BINARY"), folder + "/quorvexia"));
        QVERIFY(QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", folder + "/qx"));
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dom.sciezka());
        env.insert("XDG_DATA_HOME", dom.sciezka(".local/share"));
        env.insert("XDG_CONFIG_HOME", dom.sciezka(".config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(folder + "/quorvexia", {});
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
