// The set-up scripts run against stand-ins of the tools they call (cmake, apt-get, dpkg,
// debconf, locale): the start command builds the program's own target only, the test command
// builds everything, and the installation sets no known server password anywhere.
#include "Wsparcie.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

const QString Zrodla = QStringLiteral(QX_SOURCE_DIR);

// A stand-in that writes its name and arguments, one call a line, to $QX_LOG.
void Atrapa(const QString &folder, const QString &nazwa, const QByteArray &dalej = {})
{
    const QString sciezka = folder + QLatin1Char('/') + nazwa;
    ZapiszPlik(sciezka, "#!/usr/bin/env bash\necho \"" + nazwa.toUtf8() + " $*\" >> \"$QX_LOG\"\n" + dalej);
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFileDevice::ExeOwner);
}

struct Przebieg {
    int kod = -1;
    QStringList wywolania;
    QString wyjscie;
};

Przebieg Uruchom(const TymczasowyDom &dom, const QString &skrypt, const QStringList &jezyk = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the user's locale: the variables given ("NAME=value"), no other
    for (const char *n : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE"})
        env.remove(QString::fromLatin1(n));
    for (const QString &z : jezyk)
        env.insert(z.section('=', 0, 0), z.section('=', 1));
    env.insert("PATH", dom.sciezka("narzedzia") + ":/usr/bin:/bin");
    env.insert("QX_LOG", dom.sciezka("wywolania.log"));
    env.insert("HOME", dom.sciezka("dom"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {dom.sciezka("kopia/scripts/" + skrypt)});
    if (!p.waitForFinished(60000))
        p.kill();
    Przebieg w;
    w.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    w.wyjscie = QString::fromUtf8(p.readAll());
    w.wywolania = QString::fromUtf8(CzytajPlik(dom.sciezka("wywolania.log"))).split('\n', Qt::SkipEmptyParts);
    return w;
}

// A copy of the scripts in a tree of its own, with the tools replaced by stand-ins.
void Przygotuj(const TymczasowyDom &dom)
{
    QDir().mkpath(dom.sciezka("kopia/scripts"));
    QDir().mkpath(dom.sciezka("narzedzia"));
    QDir().mkpath(dom.sciezka("dom"));
    for (const char *s : {"start.sh", "build.sh", "test.sh", "install-deps.sh"})
        QVERIFY(QFile::copy(Zrodla + "/scripts/" + s, dom.sciezka("kopia/scripts/") + s));
    // the program that start.sh finally runs
    QDir().mkpath(dom.sciezka("kopia/build/bin"));
    // ... with the locale it was started in
    const QString program = dom.sciezka("kopia/build/bin/quorvexia");
    ZapiszPlik(program, "#!/usr/bin/env bash\necho \"quorvexia $* (LC_ALL=${LC_ALL:-} LANG=${LANG:-})\" >> \"$QX_LOG\"\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    for (const char *n : {"cmake", "ctest", "apt-get", "debconf-set-selections", "locale-gen", "sudo"})
        Atrapa(dom.sciezka("narzedzia"), n);
    // every package missing, the Polish locale present
    Atrapa(dom.sciezka("narzedzia"), "dpkg-query", "exit 1\n");
    Atrapa(dom.sciezka("narzedzia"), "locale", "echo C.utf8; echo pl_PL.utf8\n");
}

QStringList Budowanie(const QStringList &wywolania)
{
    QStringList w;
    for (const QString &s : wywolania)
        if (s.startsWith("cmake --build"))
            w << s;
    return w;
}

} // namespace

class TestInstalacja : public QObject
{
    Q_OBJECT
private slots:
    void startBudujeTylkoProgram()
    {
        TymczasowyDom dom;
        Przygotuj(dom);
        const Przebieg w = Uruchom(dom, "start.sh");
        QVERIFY2(w.kod == 0, qPrintable(w.wyjscie));
        const QStringList b = Budowanie(w.wywolania);
        QCOMPARE(b.size(), 1);
        QVERIFY2(b.at(0).endsWith(" --target quorvexia"), qPrintable(b.at(0)));
        QVERIFY(w.wywolania.last().startsWith("quorvexia"));
    }

    // The program starts in the Polish locale on a machine left in C; a user's own locale stands.
    void jezykStartu_data()
    {
        QTest::addColumn<QStringList>("jezyk");
        QTest::addColumn<QString>("program");
        const QString polski = QStringLiteral("(LC_ALL=pl_PL.UTF-8 LANG=pl_PL.UTF-8)");
        QTest::newRow("none") << QStringList() << polski;
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << polski;
        QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"} << polski;
        QTest::newRow("LC_ALL=POSIX") << QStringList{"LC_ALL=POSIX", "LANG=de_DE.UTF-8"} << polski;
        QTest::newRow("LANG=en_GB.UTF-8") << QStringList{"LANG=en_GB.UTF-8"}
                                          << QStringLiteral("(LC_ALL= LANG=en_GB.UTF-8)");
        QTest::newRow("LC_ALL=de_DE.UTF-8") << QStringList{"LC_ALL=de_DE.UTF-8", "LANG=C"}
                                            << QStringLiteral("(LC_ALL=de_DE.UTF-8 LANG=C)");
        QTest::newRow("LC_NUMERIC of the user") << QStringList{"LC_NUMERIC=pl_PL.UTF-8"}
                                                << QStringLiteral("(LC_ALL= LANG=)");
    }
    void jezykStartu()
    {
        QFETCH(QStringList, jezyk);
        QFETCH(QString, program);
        TymczasowyDom dom;
        Przygotuj(dom);
        const Przebieg w = Uruchom(dom, "start.sh", jezyk);
        QVERIFY2(w.kod == 0, qPrintable(w.wyjscie));
        QVERIFY2(w.wywolania.last().startsWith("quorvexia") && w.wywolania.last().endsWith(program),
                 qPrintable(w.wywolania.last()));
    }

    void testyBudujaWszystko()
    {
        TymczasowyDom dom;
        Przygotuj(dom);
        const Przebieg w = Uruchom(dom, "test.sh");
        QVERIFY2(w.kod == 0, qPrintable(w.wyjscie));
        const QStringList b = Budowanie(w.wywolania);
        QCOMPARE(b.size(), 1);
        QVERIFY2(!b.at(0).contains("--target"), qPrintable(b.at(0)));
        QVERIFY(w.wywolania.last().startsWith("ctest"));
    }

    // The server package is installed without preseeded answers (it draws a random
    // administrator password itself); the well-known default password appears nowhere.
    void instalacjaBezZnanegoHasla()
    {
        TymczasowyDom dom;
        Przygotuj(dom);
        const Przebieg w = Uruchom(dom, "install-deps.sh");
        QVERIFY2(w.kod == 0, qPrintable(w.wyjscie));
        bool serwer = false;
        for (const QString &s : w.wywolania) {
            QVERIFY2(!s.startsWith("debconf-set-selections"), qPrintable(s));
            serwer = serwer || (s.startsWith("apt-get install") && s.contains("firebird3.0-server"));
        }
        QVERIFY(serwer);
        for (const char *plik : {"scripts/install-deps.sh", "scripts/test-services.sh", "scripts/start.sh",
                                 "scripts/test.sh", "README.md"})
            QVERIFY2(!CzytajPlik(Zrodla + '/' + plik).toLower().contains("masterkey"), plik);
        // where the package keeps the password and how to change it
        const QByteArray readme = CzytajPlik(Zrodla + "/README.md");
        QVERIFY(readme.contains("/etc/firebird/3.0/SYSDBA.password"));
        QVERIFY(readme.contains("dpkg-reconfigure firebird3.0-server"));
    }
};

QTEST_GUILESS_MAIN(TestInstalacja)
#include "tst_instalacja.moc"
