// A bulk posting killed at random moments: after every kill the posted operations are an
// unbroken run from the first, and the account equals a twin account of the same operations
// posted as far without a kill; a last run completes it to the twin's final state. The run
// commits a group of postings at a time, so the kills fall inside groups, between them and in
// their commits.
// Transfers between own accounts killed alike: after every kill each transfer withdrawal is
// either unposted with no deposit on the target, or posted with all its deposits.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Przelewy.h"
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

// The child: posts the account from its first unposted operation to the end, in groups of
// the given size and time; every message box is printed (a transfer's completion brings one).
// Arguments: database, account, group size, group milliseconds, the target of transfers.
int Dziecko(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::printf("KOMUNIKAT %s\n", QString(tekst).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
        std::fflush(stdout);
        return 1;
    });
    SilnikKsiegowania silnik;
    silnik.grupa.operacji = a.at(3).toInt();
    silnik.grupa.milisekund = a.at(4).toInt();
    const int cel = a.at(5).toInt();
    silnik.uslugi.WybierzRachunekDocelowy = [cel](int) { return cel; };
    int pytanie = 0;
    silnik.uslugi.WyborOpcji = [&pytanie](const QString &, const QString &, const QString &, int) {
        return 1 + (pytanie++ % 3);
    };
    DataModule1 = new TDataModule1;
    DataModule1->IBDatabase1.Polacz(a.at(1));
    const int konto = a.at(2).toInt();
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
    int od = 0;
    while (od < widok.size() && widok.at(od).zaksiegowana)
        ++od;
    std::printf("START %d\n", od);
    std::fflush(stdout);
    ZaksiegujZbiorczo(widok, od, QDate(2100, 1, 1), silnik);
    std::printf("KONIEC\n");
    std::fflush(stdout);
    return 0;
}

// Starts the child on the account; the process to kill or wait for.
std::unique_ptr<QProcess> UruchomDziecko(const QString &plik, int konto, int grupa, int ms, int cel = 0)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_KSIEGOWANIE_DZIECKO"), QStringLiteral("1"));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(),
             {plik, QString::number(konto), QString::number(grupa), QString::number(ms), QString::number(cel)});
    return p;
}

// The wait before a kill: random within a bound that shrinks while the rounds make much progress
// (a fast machine) and grows while they make none, so that many kills fall before the end.
class Opoznienie
{
public:
    Opoznienie(unsigned ziarno, int granica, int duzyPostep) : m_los(ziarno), m_granica(granica), m_duzy(duzyPostep) {}
    int Nastepne() { return 2 + int(m_los.bounded(m_granica)); }
    void Postep(int ile)
    {
        if (ile > m_duzy)
            m_granica = std::max(4, m_granica / 2);
        else if (ile == 0)
            m_granica = std::min(400, m_granica + m_granica / 4 + 1);
    }

private:
    QRandomGenerator m_los;
    int m_granica, m_duzy;
};

// Lines of the child's messages that are not the transfer's "done".
QStringList ObceKomunikaty(const QByteArray &wyjscie)
{
    QStringList obce;
    for (const QString &l : QString::fromUtf8(wyjscie).split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("KOMUNIKAT ")) && l.mid(10) != TekstPrzelewWykonany())
            obce << l;
    return obce;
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
        constexpr int Ile = 1000;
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
        Opoznienie opoznienie(977, 120, 60);
        int zabicia = 0, wGrupie = 0;
        int poprzednio = 0;
        // While a child runs this process keeps no attachment: a process killed while it holds the
        // embedded engine's shared lock table can leave it locked for the others, as a machine's
        // crash never does; after the kill this process attaches alone and the engine starts anew.
        for (int runda = 0; runda < 150 && zabicia < 25; ++runda) {
            dane.baza().Rozlacz();
            // small groups, so that kills fall in every part of a group's life
            const auto p = UruchomDziecko(dane.sciezka(), konto, 7 + los.bounded(20), 40 + los.bounded(100));
            QVERIFY(p->waitForStarted());
            QByteArray wyjscie;
            while (!wyjscie.contains("START") && p->state() == QProcess::Running && p->waitForReadyRead(20000))
                wyjscie += p->readAllStandardOutput();
            QVERIFY2(wyjscie.contains("START"), wyjscie.constData());
            QThread::msleep(opoznienie.Nastepne());
            const bool zyl = p->state() == QProcess::Running;
            ::kill(pid_t(p->processId()), SIGKILL);
            // the database is read again only once the killed process is gone
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
            wyjscie += p->readAllStandardOutput();
            QVERIFY2(!wyjscie.contains("KOMUNIKAT"), wyjscie.constData());
            if (zyl && !wyjscie.contains("KONIEC"))
                ++zabicia;
            dane.baza().Polacz(dane.sciezka());

            const int n = ZaksiegowanyPoczatek(konto);
            QVERIFY2(n >= poprzednio, "the posted operations are not an unbroken run from the first");
            if (n > poprzednio && n < Ile)
                ++wGrupie; // killed after some groups were committed
            opoznienie.Postep(n - poprzednio);
            poprzednio = n;
            dogonWzor(n);
            QCOMPARE(ObrazWzgledny(konto), ObrazWzgledny(wzor));
            if (n == Ile)
                break;
        }
        qInfo("kills %d, of them after a committed group %d, posted %d of %d", zabicia, wGrupie, poprzednio, Ile);
        QVERIFY2(zabicia >= 20, qPrintable(QStringLiteral("only %1 kills").arg(zabicia)));
        QVERIFY2(wGrupie >= 5, qPrintable(QStringLiteral("only %1 kills after a committed group").arg(wGrupie)));

        // a run without a kill (the program's own groups) completes the account
        dane.baza().Rozlacz();
        const auto p = UruchomDziecko(dane.sciezka(), konto, GrupaZbiorcza().operacji, GrupaZbiorcza().milisekund);
        QVERIFY(p->waitForFinished(300000));
        dane.baza().Polacz(dane.sciezka());
        const QByteArray wyjscie = p->readAllStandardOutput();
        QVERIFY2(wyjscie.contains("KONIEC") && !wyjscie.contains("KOMUNIKAT"), wyjscie.constData());
        QCOMPARE(ZaksiegowanyPoczatek(konto), Ile);
        dogonWzor(Ile);
        QCOMPARE(ObrazWzgledny(konto), ObrazWzgledny(wzor));
        QCOMPARE(komunikaty.ile(), 0);
    }

    // 40 transfers between deposits on the source account, bulk-posted and killed at random
    // moments: after every kill each transfer withdrawal is either unposted with no deposit, or
    // posted with all its deposits (one of its whole amount at the FIFO or average rate, or one
    // per consumed layer when split), and the posted operations are an unbroken run.
    void zabijanePrzelewy()
    {
        DaneTestowe dane;
        SkryptowaneKomunikaty komunikaty;
        DodajFirmeTestowa();
        const int zrodlo = DodajKontoTestowe();
        const int cel = DodajKontoTestowe();
        constexpr int Przelewy = 40;
        QList<int> wyplaty;
        for (int i = 0; i < Przelewy; ++i) {
            NowaOperacja w;
            w.data = D0.addDays(2 * i);
            w.debet = Kw("100");
            w.kurs = 40000 + 137 * i;
            w.jednostka = i % 2 ? 100 : 1;
            if (w.jednostka == 100)
                w.kurs *= 100;
            DodajOperacjeTestowa(zrodlo, w);
            NowaOperacja p;
            p.data = D0.addDays(2 * i + 1);
            p.credit = Kw("70") + Kw("1") * (i % 7);
            p.nieObliczaj = QStringLiteral("Y");
            p.doIdRachunek = -1;
            p.numer = QStringLiteral("PRZ/%1").arg(i);
            wyplaty << DodajOperacjeTestowa(zrodlo, p);
        }

        // each transfer whole or not at all
        const auto sprawdz = [&]() -> int {
            int zaksiegowane = 0;
            for (int id : wyplaty) {
                const bool zaks = Policz(dane.baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK=%1 "
                                                                     "AND ZAKSIEGOWANY='Y'").arg(id)) == 1;
                const int wplat = Policz(dane.baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE "
                                                                     "DOIDRACHUNEK=%1").arg(id));
                if (!zaks) {
                    if (wplat != 0)
                        return -1;
                    continue;
                }
                ++zaksiegowane;
                const int historyczne = Policz(dane.baza(), QStringLiteral("SELECT COUNT(*) FROM HISTORYCZNE WHERE "
                                                                           "IDRACHUNEK=%1 AND DEBET>0").arg(id));
                const auto kwota = [&](const QString &sql) {
                    Transakcja tr(dane.baza(), OpcjeTransakcji::TylkoOdczyt());
                    Zapytanie q(tr, sql.arg(id));
                    q.Otworz();
                    const Money m = q.Kwota(0);
                    q.Zamknij();
                    return m;
                };
                const Money wplacono = kwota(QStringLiteral("SELECT SUM(DEBET) FROM RACHUNEK WHERE DOIDRACHUNEK=%1"));
                const Money wyplacono = kwota(QStringLiteral("SELECT CREDIT FROM RACHUNEK WHERE IDRACHUNEK=%1"));
                const Money warstwy = kwota(QStringLiteral("SELECT SUM(DEBET) FROM HISTORYCZNE WHERE IDRACHUNEK=%1"));
                const int wCalosci = Policz(dane.baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE "
                                                                        "DOIDRACHUNEK=%1 AND NUMERTABELI='kurs "
                                                                        "historyczny'").arg(id));
                const bool calosc = wplat == 1 && wCalosci == 1 && wplacono == wyplacono;
                const bool rozbicie = wCalosci == 0 && wplat == historyczne && wplat > 0 && wplacono == warstwy;
                if (!calosc && !rozbicie)
                    return -1;
            }
            return zaksiegowane;
        };

        Opoznienie opoznienie(7310, 60, 1);
        int zabicia = 0, poprzednio = 0, zmiany = 0;
        for (int runda = 0; runda < 150 && zabicia < 25; ++runda) {
            dane.baza().Rozlacz();
            const auto p = UruchomDziecko(dane.sciezka(), zrodlo, 250, 500, cel);
            QVERIFY(p->waitForStarted());
            QByteArray wyjscie;
            while (!wyjscie.contains("START") && p->state() == QProcess::Running && p->waitForReadyRead(20000))
                wyjscie += p->readAllStandardOutput();
            QVERIFY2(wyjscie.contains("START"), wyjscie.constData());
            QThread::msleep(opoznienie.Nastepne());
            const bool zyl = p->state() == QProcess::Running;
            ::kill(pid_t(p->processId()), SIGKILL);
            // the database is read again only once the killed process is gone
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
            wyjscie += p->readAllStandardOutput();
            QVERIFY2(ObceKomunikaty(wyjscie).isEmpty(), wyjscie.constData());
            if (zyl && !wyjscie.contains("KONIEC"))
                ++zabicia;
            dane.baza().Polacz(dane.sciezka());
            QVERIFY(ZaksiegowanyPoczatek(zrodlo) >= 0);
            const int n = sprawdz();
            QVERIFY2(n >= 0, "a transfer is posted without all its deposits, or its deposits stay without it");
            QVERIFY(n >= poprzednio);
            if (n > poprzednio)
                ++zmiany;
            opoznienie.Postep(n - poprzednio);
            poprzednio = n;
            if (n == Przelewy)
                break;
        }
        qInfo("kills %d, progress in %d of them, %d of %d transfers posted", zabicia, zmiany, poprzednio, Przelewy);
        QVERIFY2(zabicia >= 20, qPrintable(QStringLiteral("only %1 kills").arg(zabicia)));

        dane.baza().Rozlacz();
        const auto p = UruchomDziecko(dane.sciezka(), zrodlo, 250, 500, cel);
        QVERIFY(p->waitForFinished(300000));
        dane.baza().Polacz(dane.sciezka());
        const QByteArray wyjscie = p->readAllStandardOutput();
        QVERIFY2(wyjscie.contains("KONIEC") && ObceKomunikaty(wyjscie).isEmpty(), wyjscie.constData());
        QCOMPARE(sprawdz(), Przelewy);
        QCOMPARE(ZaksiegowanyPoczatek(zrodlo), 2 * Przelewy);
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
