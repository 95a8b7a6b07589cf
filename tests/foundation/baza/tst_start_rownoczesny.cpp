// Two workstations starting at the same moment on a new database of a Firebird server (started
// by the test script on 127.0.0.1): both start, and the schema holds each object once, as after
// a single start. Each workstation is a process of its own running the program's start (the
// data module: connection and schema upgrade); both wait on their input until the test lets
// them go together.
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "OpisSchematu.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

// A workstation: reads one database location per line, starts the program's data module on it
// and answers "OK" or "BLAD " with the message the user would read, then lets it go again.
int Stanowisko()
{
    TymczasowyDom dom;
    UstawGlobalneProgramu(dom);
    FolderProgramu = dom.sciezka(QStringLiteral("program/"));
    QDir().mkpath(FolderProgramu);
    SkryptowaneKomunikaty k;
    char linia[4096];
    while (std::fgets(linia, sizeof linia, stdin)) {
        LokalizacjaBazy = QString::fromUtf8(linia).trimmed();
        k.wyczysc();
        const bool ok = UtworzDataModule();
        ZwolnijDataModule();
        QString wynik = ok ? QStringLiteral("OK") : QStringLiteral("BLAD ");
        for (const ZapisanyKomunikat &z : k.komunikaty())
            wynik += z.tekst.simplified() + QLatin1Char(' ');
        std::fputs(wynik.trimmed().toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TestStartRownoczesny : public QObject
{
    Q_OBJECT

    std::unique_ptr<BazyNaSerwerze> bazy;

    QStringList Opis(const QString &lokalizacja)
    {
        Baza b;
        b.Polacz(lokalizacja);
        return OpisSchematu(b);
    }

private slots:
    void initTestCase()
    {
        if (!BazyNaSerwerze::JestSerwer())
            QSKIP("Brak serwera Firebird testów: QX_TEST_FB_SERVER i QX_TEST_FB_DIR nie są ustawione "
                  "(scripts/test.sh uruchamia serwer i je ustawia).");
        bazy = std::make_unique<BazyNaSerwerze>();
    }
    void cleanupTestCase() { bazy.reset(); }

    // Rounds of two workstations released at once on a new database each: both start every
    // time, and the schema then is that of one start, each object once. Four pairs run their
    // rounds side by side, each pair on its own databases.
    void dwaStanowiskaNaraz()
    {
        constexpr int Pary = 4, RundyPary = 5;
        std::vector<std::unique_ptr<QProcess>> stanowiska;
        for (int i = 0; i < 2 * Pary; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stanowisko")});
            QVERIFY(p->waitForStarted());
            stanowiska.push_back(std::move(p));
        }
        const auto odpowiedz = [](QProcess &p) -> QString {
            QElapsedTimer czas;
            czas.start();
            while (!p.canReadLine() && czas.elapsed() < 120000)
                p.waitForReadyRead(1000);
            return QString::fromUtf8(p.readLine()).trimmed();
        };

        // one start alone: the schema to compare with
        const QString wzor = bazy->Nowa(QStringLiteral("wzor.fdb"));
        stanowiska[0]->write(wzor.toUtf8() + '\n');
        QCOMPARE(odpowiedz(*stanowiska[0]), QStringLiteral("OK"));
        const QStringList oczekiwany = Opis(wzor);
        QVERIFY(oczekiwany.size() > 100);

        QStringList bledy;
        for (int runda = 1; runda <= RundyPary; ++runda) {
            QStringList lokalizacje;
            for (int para = 0; para < Pary; ++para)
                lokalizacje << bazy->Nowa(QStringLiteral("runda-%1-%2.fdb").arg(runda).arg(para));
            // every workstation waits on its input: one write each lets a pair go together
            for (int i = 0; i < 2 * Pary; ++i)
                stanowiska[i]->write(lokalizacje.at(i / 2).toUtf8() + '\n');
            // QProcess writes from its buffer only when waited on
            for (auto &p : stanowiska)
                QVERIFY(p->waitForBytesWritten(10000));
            for (int para = 0; para < Pary; ++para) {
                const QString a = odpowiedz(*stanowiska[2 * para]), b = odpowiedz(*stanowiska[2 * para + 1]);
                const QString nazwa = QStringLiteral("runda %1, para %2").arg(runda).arg(para);
                if (a != QLatin1String("OK") || b != QLatin1String("OK"))
                    bledy << nazwa + QStringLiteral(": ") + a + QStringLiteral(" | ") + b;
                const QStringList roznica = RoznicaOpisow(Opis(lokalizacje.at(para)), oczekiwany);
                if (!roznica.isEmpty())
                    bledy << nazwa + QStringLiteral(", schemat (nadmiar -- brak):\n  ") + roznica.join(QStringLiteral("\n  "));
            }
        }
        for (auto &p : stanowiska) {
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
        }
        for (const QString &b : std::as_const(bledy))
            qWarning("%s", qPrintable(b));
        QVERIFY2(bledy.isEmpty(), qPrintable(QStringLiteral("%1 błędów w %2 startach par").arg(bledy.size()).arg(Pary * RundyPary)));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--stanowisko") == 0) {
        QCoreApplication app(argc, argv);
        return Stanowisko();
    }
    QCoreApplication app(argc, argv);
    TestStartRownoczesny test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start_rownoczesny.moc"
