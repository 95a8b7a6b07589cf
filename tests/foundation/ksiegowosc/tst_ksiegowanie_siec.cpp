// Two workstations post and unpost the operations of one account at the same time on a real
// Firebird server: every refusal is the conflict message or the refusal a fresh view would give,
// the posted operations stay an unbroken run, and the account equals a twin of the same
// operations posted as far in one go (no layer consumed twice, no historical row doubled).
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Uslugi/Komunikaty.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

namespace {

// Both the shared account and its twin take their random operations from this date, so the two can
// be compared at the end.
const QDate D0(2022, 5, 2);

// The child: `kroki` times, on a fresh view, posts the first unposted operation or unposts the
// last posted one (chosen by the seed); prints every message box and the count of its writes.
int Dziecko(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The four arguments are the database location, the account, the seed and the step count. With
    // fewer, the child exits without printing KONIEC, and the parent fails on that.
    if (a.size() < 5)
        return 2;
    // Each message box becomes one line, with its newlines turned into spaces, so the parent can
    // match the whole text line by line.
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::printf("KOMUNIKAT %s\n", QString(tekst).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
        std::fflush(stdout);
        return 1;
    });
    // Each child opens its own connection, so the two children act as two workstations on one
    // server.
    DataModule1 = new TDataModule1;
    DataModule1->IBDatabase1.Polacz(a.at(1));
    const int konto = a.at(2).toInt();
    QRandomGenerator los(a.at(3).toUInt());
    const int kroki = a.at(4).toInt();
    int zapisy = 0;
    for (int i = 0; i < kroki; ++i) {
        // The view is reread on every step, but the other child may still change the account
        // before this step writes.
        QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
        int n = 0;
        // `n` is the length of the leading posted run. For example, flags Y,Y,N,... give n = 2, so
        // index 2 is the first unposted operation and index 1 the last posted one.
        while (n < widok.size() && widok.at(n).zaksiegowana)
            ++n;
        // With n = 0 the child must post index 0. With every operation posted (n = 80) it must
        // unpost index 79. Otherwise it unposts when the draw is below 35, about 35% of the time.
        const bool odksieguj = n > 0 && (n == widok.size() || los.bounded(100) < 35);
        // Only calls that return true count as writes. A refused call shows up as a KOMUNIKAT line
        // instead.
        if (odksieguj ? OdksiegujOperacje(widok, n - 1) : ZaksiegujOperacje(widok, n))
            ++zapisy;
    }
    std::printf("ZAPISY %d\nKONIEC\n", zapisy);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestDwochStanowisk : public QObject
{
    Q_OBJECT

private slots:
    void rownoczesneKsiegowanie()
    {
        const QString serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
        const QString katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
        if (serwer.isEmpty() || katalog.isEmpty())
            QSKIP("Brak serwera Firebird testów: QX_TEST_FB_SERVER i QX_TEST_FB_DIR nie są ustawione "
                  "(scripts/test.sh uruchamia serwer i je ustawia).");
        TymczasowyDom dom;
        // The process id in the directory name keeps parallel runs of the test apart on the shared
        // server directory.
        const QString podkatalog =
            katalog + QStringLiteral("/ksiegowanie-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(podkatalog);
        QFile::setPermissions(podkatalog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther);
        const QString plik = podkatalog + QStringLiteral("/qx.fdb");
        const QString lokalizacja = serwer + QLatin1Char(':') + plik;
        QString skrypt;
        // All template scripts are joined and run once, on a connection that closes before the
        // data module connects.
        for (const QString &p : PrzepisySzablonu())
            skrypt += QString::fromUtf8(CzytajPlik(p)) + QLatin1Char('\n');
        Baza::Utworz(lokalizacja);
        {
            Baza b;
            b.Polacz(lokalizacja);
            b.WykonajSkrypt(skrypt);
        }
        DataModule1 = new TDataModule1;
        DataModule1->IBDatabase1.Polacz(lokalizacja);
        AktualizujBaze(DataModule1->IBDatabase1);
        // The parent itself must show no message: this is checked through `komunikaty.ile()` at
        // the end.
        SkryptowaneKomunikaty komunikaty;
        DodajFirmeTestowa();
        constexpr int Ile = 80;
        const int konto = DodajKontoTestowe();
        DodajOperacjeLosowe(konto, Ile, 5, D0, {1, 100});
        // The twin gets the same generator arguments and stays unposted until the final check.
        const int wzor = DodajKontoTestowe();
        DodajOperacjeLosowe(wzor, Ile, 5, D0, {1, 100});

        QList<QProcess *> stanowiska;
        for (int i = 0; i < 2; ++i) {
            // Each workstation is this same executable, started with QX_KSIEGOWANIE_DZIECKO set so
            // that main runs Dziecko. It gets seed 11 or 12 and takes 120 steps.
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QX_KSIEGOWANIE_DZIECKO"), QStringLiteral("1"));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(),
                     {lokalizacja, QString::number(konto), QString::number(11 + i), QStringLiteral("120")});
            stanowiska << p;
        }
        int zapisy = 0, konflikty = 0;
        for (QProcess *p : stanowiska) {
            // Both children are started before either is awaited, so they run at the same time.
            // Each may take up to ten minutes.
            QVERIFY(p->waitForFinished(600000));
            const QStringList linie = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'));
            QVERIFY2(linie.contains(QStringLiteral("KONIEC")), qPrintable(linie.join(QLatin1Char('\n'))));
            for (const QString &l : linie) {
                if (l.startsWith(QStringLiteral("ZAPISY ")))
                    zapisy += l.mid(7).toInt();
                if (!l.startsWith(QStringLiteral("KOMUNIKAT ")))
                    continue;
                // the conflict, or the refusal a fresh view gives once the other workstation's change
                // is in (posted or unposted meanwhile, out of order then)
                const QString t = l.mid(10);
                // A conflict is recognised by its closing request to refresh and repeat, together
                // with the mention of another workstation.
                const bool konflikt = t.endsWith(QStringLiteral("Zmiany nie zostały zapisane - proszę odświeżyć widok i "
                                                                "powtórzyć operację.")) &&
                                      t.contains(QStringLiteral("na innym stanowisku"));
                const QStringList odmowy{
                    QStringLiteral("Ta operacja została już wcześniej zaksięgowana."),
                    QStringLiteral("Ta operacja nie jest zaksięgowana."),
                    QStringLiteral("Operacje muszą być księgowane w kolejności, od pierwszej niezaksięgowanej do "
                                   "ostatniej."),
                    QStringLiteral("Operacje muszą być odksięgowywane w odwrotnej kolejności, od ostatniej "
                                   "zaksięgowanej do pierwszej.")};
                QVERIFY2(konflikt || odmowy.contains(t), qPrintable(t));
                // Every accepted message is counted here, plain refusals as well as conflicts.
                ++konflikty;
            }
            delete p;
        }
        qInfo("zapisy %d, konflikty %d", zapisy, konflikty);
        QVERIFY(zapisy > 0);

        // A negative result fails the test. Otherwise `n` is how far the twin must be posted.
        const int n = ZaksiegowanyPoczatek(konto);
        QVERIFY(n >= 0);
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(wzor);
        // The twin's view is cut to its first `n` operations. These are posted in one bulk run
        // with a date far past every operation, and the run must post exactly `n`.
        w.resize(n);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, QDate(2100, 1, 1)), n);
        // Equal images mean that no layer was consumed twice and no historical row was doubled by
        // the interleaved postings.
        QCOMPARE(ObrazWzgledny(konto), ObrazWzgledny(wzor));
        QCOMPARE(komunikaty.ile(), 0);

        ZwolnijDataModule();
        QFile::remove(plik);
        QDir().rmdir(podkatalog);
    }
};

int main(int argc, char **argv)
{
    // Checked before QTest starts, so a child process never runs the test slots itself.
    if (qEnvironmentVariableIsSet("QX_KSIEGOWANIE_DZIECKO"))
        return Dziecko(argc, argv);
    QApplication app(argc, argv);
    TestDwochStanowisk t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ksiegowanie_siec.moc"
