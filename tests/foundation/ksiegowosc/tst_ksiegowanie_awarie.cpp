// A bulk posting killed at random moments: after every kill the posted operations are an
// unbroken run from the first, and the account equals a twin account of the same operations
// posted as far without a kill; a last run completes it to the twin's final state.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Komunikaty.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const QDate D0(2023, 1, 2);

// The child: posts the account from its first unposted operation to the end; every message box
// is printed (none is expected).
int Dziecko(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return 2;
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::printf("KOMUNIKAT %s\n", tekst.toUtf8().constData());
        std::fflush(stdout);
        return 1;
    });
    DataModule1 = new TDataModule1;
    DataModule1->IBDatabase1.Polacz(a.at(1));
    const int konto = a.at(2).toInt();
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
    int od = 0;
    while (od < widok.size() && widok.at(od).zaksiegowana)
        ++od;
    std::printf("START %d\n", od);
    std::fflush(stdout);
    ZaksiegujZbiorczo(widok, od, QDate(2100, 1, 1));
    std::printf("KONIEC\n");
    std::fflush(stdout);
    return 0;
}

// The embedded engine of this test and its children: SuperClassic as the program runs it, with
// the locks of a killed process given up after one second instead of ten (the lock manager's
// scan for dead owners), so that the checks after each kill do not wait.
void SilnikTestu(const QString &root)
{
    QString system;
    for (const char *r : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0", "/opt/firebird"})
        if (QFile::exists(QLatin1String(r) + QStringLiteral("/intl/libfbintl.so")))
            system = QLatin1String(r);
    if (system.isEmpty() || !QDir().mkpath(root + QStringLiteral("/intl")))
        return;
    QFile conf(root + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return;
    conf.write("ServerMode = SuperClassic\nDeadlockTimeout = 1\n");
    conf.close();
    for (const char *nazwa : {"plugins", "firebird.msg", "plugins.conf", "databases.conf"})
        if (QFileInfo::exists(system + QLatin1Char('/') + QLatin1String(nazwa)))
            QFile::link(system + QLatin1Char('/') + QLatin1String(nazwa), root + QLatin1Char('/') + QLatin1String(nazwa));
    QFile::copy(system + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"));
    QFile::copy(QFileInfo(system + QStringLiteral("/intl/fbintl.conf")).canonicalFilePath(),
                root + QStringLiteral("/intl/fbintl.conf"));
    qputenv("FIREBIRD", QFile::encodeName(root));
    // a lock table of the test's own processes only
    if (QDir().mkpath(root + QStringLiteral("/lock")))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(root + QStringLiteral("/lock")));
}

} // namespace

class TestAwarii : public QObject
{
    Q_OBJECT

private slots:
    void zabijanyPrzebiegZbiorczy()
    {
        DaneTestowe dane;
        SkryptowaneKomunikaty komunikaty;
        DodajFirmeTestowa();
        constexpr int Ile = 400;
        const int wzor = DodajKontoTestowe();
        DodajOperacjeLosowe(wzor, Ile, 77, D0, {1, 100});
        const int konto = DodajKontoTestowe();
        DodajOperacjeLosowe(konto, Ile, 77, D0, {1, 100});
        QCOMPARE(ObrazWzgledny(wzor), ObrazWzgledny(konto));

        QVector<PozycjaWidoku> widokWzoru = WczytajPozycjeWidoku(wzor);
        int wzorZaksiegowany = 0;
        // posts the twin exactly as far as the killed account got
        auto dogonWzor = [&](int n) {
            QVector<PozycjaWidoku> czesc = widokWzoru.mid(0, n);
            ZaksiegujZbiorczo(czesc, wzorZaksiegowany, QDate(2100, 1, 1));
            for (int i = 0; i < czesc.size(); ++i)
                widokWzoru[i] = czesc[i];
            wzorZaksiegowany = n;
        };

        QRandomGenerator los(20261212);
        int zabicia = 0;
        int poprzednio = 0;
        // While a child runs this process keeps no attachment: a process killed while it holds the
        // embedded engine's shared lock table can leave it locked for the others, as a machine's
        // crash never does; after the kill this process attaches alone and the engine starts anew.
        for (int runda = 0; runda < 80 && zabicia < 25; ++runda) {
            dane.baza().Rozlacz();
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QX_KSIEGOWANIE_DZIECKO"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {dane.sciezka(), QString::number(konto)});
            QVERIFY(p.waitForStarted());
            QByteArray wyjscie;
            while (!wyjscie.contains("START") && p.state() == QProcess::Running && p.waitForReadyRead(20000))
                wyjscie += p.readAllStandardOutput();
            QVERIFY2(wyjscie.contains("START"), wyjscie.constData());
            QThread::msleep(5 + los.bounded(120));
            const bool zyl = p.state() == QProcess::Running;
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(20000);
            wyjscie += p.readAllStandardOutput();
            QVERIFY2(!wyjscie.contains("KOMUNIKAT"), wyjscie.constData());
            if (zyl && !wyjscie.contains("KONIEC"))
                ++zabicia;
            dane.baza().Polacz(dane.sciezka());

            const int n = ZaksiegowanyPoczatek(konto);
            QVERIFY2(n >= poprzednio, "the posted operations are not an unbroken run from the first");
            poprzednio = n;
            dogonWzor(n);
            QCOMPARE(ObrazWzgledny(konto), ObrazWzgledny(wzor));
            if (n == Ile)
                break;
        }
        QVERIFY2(zabicia >= 20, qPrintable(QStringLiteral("only %1 kills").arg(zabicia)));

        // a run without a kill completes the account
        dane.baza().Rozlacz();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX_KSIEGOWANIE_DZIECKO"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {dane.sciezka(), QString::number(konto)});
        QVERIFY(p.waitForFinished(300000));
        dane.baza().Polacz(dane.sciezka());
        const QByteArray wyjscie = p.readAllStandardOutput();
        QVERIFY2(wyjscie.contains("KONIEC") && !wyjscie.contains("KOMUNIKAT"), wyjscie.constData());
        QCOMPARE(ZaksiegowanyPoczatek(konto), Ile);
        dogonWzor(Ile);
        QCOMPARE(ObrazWzgledny(konto), ObrazWzgledny(wzor));
        QCOMPARE(komunikaty.ile(), 0);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("QX_KSIEGOWANIE_DZIECKO"))
        return Dziecko(argc, argv);
    QTemporaryDir root;
    if (qEnvironmentVariableIsEmpty("FIREBIRD"))
        SilnikTestu(root.path());
    QApplication app(argc, argv);
    TestAwarii t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ksiegowanie_awarie.moc"
