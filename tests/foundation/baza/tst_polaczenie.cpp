// The database open at start beside the GUI thread: the wait window that says what the program
// waits for, its "Przerwij", the connect time-out of a server that takes the connection but never
// answers, the Polish reasons of the common failures with the database name as written, and the
// end of a process whose open was given up.
#include "Baza/DM.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Uslugi/Oczekiwanie.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const PROCES_PRZERWANY = "--proces-przerwany";

// A server of the test's own on 127.0.0.1 that takes every connection (the system completes
// it in the listening queue) and never says a word.
class MilczacySerwer
{
public:
    MilczacySerwer()
    {
        m_gniazdo = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t dl = sizeof a;
        if (::bind(m_gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_gniazdo, 8) == 0
            && ::getsockname(m_gniazdo, reinterpret_cast<sockaddr *>(&a), &dl) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~MilczacySerwer() { Zamknij(); }
    int port() const { return m_port; }
    // Closing it resets the connections it never took: an open waiting for it ends at once.
    void Zamknij()
    {
        if (m_gniazdo >= 0)
            ::close(m_gniazdo);
        m_gniazdo = -1;
    }

private:
    int m_gniazdo = -1;
    int m_port = 0;
};

// A port of 127.0.0.1 where nothing listens.
int WolnyPort()
{
    MilczacySerwer s;
    return s.port(); // closed again at once
}

// Watches for the wait window while the open runs: when it first shows, how long after the
// start, with which text; `przerwij` presses its "Przerwij" the moment it shows.
struct Obserwator
{
    explicit Obserwator(bool przerwij)
    {
        czas.start();
        QObject::connect(&zegar, &QTimer::timeout, [this, przerwij] {
            OknoOczekiwania *o = BiezaceOknoOczekiwania();
            if (!o || !o->isVisible() || widzianeMs >= 0)
                return;
            widzianeMs = czas.elapsed();
            tekst = o->Label1->text();
            if (przerwij) {
                przerwanoMs = czas.elapsed();
                o->btnPrzerwij->click();
            }
        });
        zegar.start(10);
    }
    QElapsedTimer czas;
    QTimer zegar;
    qint64 widzianeMs = -1;
    qint64 przerwanoMs = -1;
    QString tekst;
};

// A program whose open waits for a server that never answers and whose user presses
// "Przerwij": it ends as the program's main() does. Exit code 0 once it has.
int ProcesPrzerwany(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    LokalizacjaBazy = QStringLiteral("127.0.0.1/%1:/bazy/x.fdb").arg(a.value(2));
    FolderDanych = a.value(3);
    FolderProgramu = a.value(3) + QLatin1Char('/');
    Baza::LimitPolaczeniaS = 120;
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::fprintf(stderr, "%s\n", tekst.toUtf8().constData());
        return KomunikatIdOK;
    });
    Obserwator obserwator(true);
    if (UtworzDataModule())
        return 1;
    const int kod = 0;
    ZakonczProcesPoPorzuconymOtwarciu(kod);
    return kod;
}

} // namespace

class TestPolaczenie : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> folder;
    int limit = 0;

    // The data module on LokalizacjaBazy; its result, the box it showed (the one only), and
    // what the watcher saw.
    struct Proba
    {
        bool wynik = true;
        ZapisanyKomunikat komunikat;
        int komunikatow = 0;
        qint64 trwaloMs = 0;
        qint64 oknoMs = -1, przerwanoMs = -1;
        QString tekstOkna;
    };
    static Proba Otworz(bool przerwij = false)
    {
        SkryptowaneKomunikaty k;
        Obserwator o(przerwij);
        Proba p;
        p.wynik = UtworzDataModule();
        p.trwaloMs = o.czas.elapsed();
        p.komunikatow = k.ile();
        if (k.ile() > 0)
            p.komunikat = k.ostatni();
        p.oknoMs = o.widzianeMs;
        p.przerwanoMs = o.przerwanoMs;
        p.tekstOkna = o.tekst;
        return p;
    }

private slots:
    void initTestCase() { limit = Baza::LimitPolaczeniaS; }
    void init()
    {
        folder = std::make_unique<TymczasowyKatalog>();
        FolderDanych = folder->sciezka(QStringLiteral("dane"));
        FolderProgramu = folder->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderDanych);
        QDir().mkpath(FolderProgramu);
        ZamknijBezPytania = false;
    }
    void cleanup()
    {
        ZwolnijDataModule();
        Baza::LimitPolaczeniaS = limit;
        // an open given up must have ended before the process may
        QTRY_COMPARE_WITH_TIMEOUT(OtwieranieBazy::Porzucone(), 0, 20000);
        folder.reset();
    }

    // A server that takes the connection and never answers: the wait window names the database
    // at once, the open ends with the time-out, and the message says that the server did not
    // answer and names the file as written (no "/qx.fdb" added to a name that has its ".fdb").
    void serwerBezOdpowiedzi()
    {
        MilczacySerwer serwer;
        QVERIFY(serwer.port() > 0);
        Baza::LimitPolaczeniaS = 2;
        const QString nazwa = QStringLiteral("127.0.0.1/%1:/bazy/x.fdb").arg(serwer.port());
        LokalizacjaBazy = nazwa + QStringLiteral("  "); // fnet.cfg's first line with a trailing blank
        const Proba p = Otworz();
        QVERIFY(!p.wynik);
        QVERIFY(!DataModule1);
        QVERIFY2(p.oknoMs >= 0 && p.oknoMs < 1500, qPrintable(QString::number(p.oknoMs)));
        QCOMPARE(p.tekstOkna, QStringLiteral("Łączenie z bazą danych\n") + nazwa);
        QVERIFY2(p.trwaloMs >= 1500 && p.trwaloMs < 10000, qPrintable(QString::number(p.trwaloMs)));
        QCOMPARE(p.komunikatow, 1);
        const QStringList linie = p.komunikat.tekst.split(QStringLiteral("\r\n"));
        QCOMPARE(linie.value(0), QStringLiteral("Połączenie z bazą (") + nazwa + QStringLiteral(") zakończone niepowodzeniem."));
        QCOMPARE(linie.value(1), TekstBrakuOdpowiedzi(2));
        QVERIFY(linie.value(1).startsWith(QStringLiteral("Serwer bazy danych nie odpowiedział w ciągu 2 s")));
        QVERIFY2(linie.value(2).startsWith(QStringLiteral("Szczegóły: ")), qPrintable(p.komunikat.tekst));
        QCOMPARE(p.komunikat.tytul, QStringLiteral(" BŁĄD !"));
    }

    // "Przerwij" ends the wait at once, long before the time-out: the message says so, the
    // open goes on by itself and ends when its server goes away.
    void przerwij()
    {
        MilczacySerwer serwer;
        Baza::LimitPolaczeniaS = 120;
        LokalizacjaBazy = QStringLiteral("127.0.0.1/%1:/bazy").arg(serwer.port());
        const Proba p = Otworz(true);
        QVERIFY(!p.wynik);
        QVERIFY(p.przerwanoMs >= 0);
        QVERIFY2(p.trwaloMs - p.przerwanoMs < 2000, qPrintable(QString::number(p.trwaloMs - p.przerwanoMs)));
        QCOMPARE(p.komunikatow, 1);
        QCOMPARE(p.komunikat.tekst, QStringLiteral("Połączenie z bazą (127.0.0.1/%1:/bazy/qx.fdb) zakończone "
                                                   "niepowodzeniem.\r\nŁączenie z bazą danych zostało przerwane "
                                                   "przyciskiem „Przerwij”. Program zostanie zamknięty.")
                                        .arg(serwer.port()));
        QCOMPARE(OtwieranieBazy::Porzucone(), 1);
        serwer.Zamknij();
        QTRY_COMPARE_WITH_TIMEOUT(OtwieranieBazy::Porzucone(), 0, 10000);
    }

    // The program given up on its open ends at once, as its main() ends it: the client
    // library would otherwise hold the exit until the server's time-out.
    void koniecProcesuPoPrzerwaniu()
    {
        MilczacySerwer serwer;
        QProcess p;
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({QString::fromLatin1(PROCES_PRZERWANY), QString::number(serwer.port()), folder->sciezka("dane")});
        QElapsedTimer czas;
        czas.start();
        p.start();
        QVERIFY(p.waitForStarted(10000));
        const bool skonczyl = p.waitForFinished(20000);
        if (!skonczyl) {
            p.kill();
            p.waitForFinished();
        }
        const QString bledy = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(skonczyl, qPrintable(QStringLiteral("still running after %1 ms: %2").arg(czas.elapsed()).arg(bledy)));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(bledy.contains(QStringLiteral("zostało przerwane przyciskiem „Przerwij”")), qPrintable(bledy));
    }

    // The common failures in Polish with the database name as written: nothing listens on the
    // port, the server has no such file, the password is wrong.
    void przyczyny_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QByteArray>("haslo"); // the third line of fnet.cfg, empty: none
        QTest::addColumn<QString>("przyczyna");
        QTest::newRow("odmowa połączenia")
            << QStringLiteral("127.0.0.1/%1:/bazy/x.fdb").arg(WolnyPort()) << QByteArray()
            << QStringLiteral("Serwer bazy danych odmówił połączenia: na wskazanym komputerze i porcie nie działa "
                              "serwer Firebird albo połączenie blokuje zapora sieciowa.");
        const QString serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
        const QString katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
        if (serwer.isEmpty() || katalog.isEmpty())
            return;
        const QString brak = serwer + QStringLiteral(":%1/brak-%2/x.fdb").arg(katalog).arg(QCoreApplication::applicationPid());
        QTest::newRow("brak pliku na serwerze") << brak << QByteArray()
                                                 << QStringLiteral("Plik bazy danych nie istnieje.");
        QTest::newRow("złe hasło") << brak << QByteArray("zle-haslo")
                                   << QStringLiteral("Serwer bazy danych nie przyjął nazwy użytkownika lub hasła.");
    }
    void przyczyny()
    {
        QFETCH(QString, nazwa);
        QFETCH(QByteArray, haslo);
        QFETCH(QString, przyczyna);
        if (!haslo.isEmpty())
            QVERIFY(ZapiszPlik(FolderProgramu + QStringLiteral("fnet.cfg"), nazwa.toUtf8() + "\r\nSYSDBA\r\n" + haslo + "\r\n"));
        LokalizacjaBazy = nazwa;
        const Proba p = Otworz();
        QVERIFY(!p.wynik);
        QCOMPARE(p.komunikatow, 1);
        const QStringList linie = p.komunikat.tekst.split(QStringLiteral("\r\n"));
        QCOMPARE(linie.value(0), QStringLiteral("Połączenie z bazą (") + nazwa + QStringLiteral(") zakończone niepowodzeniem."));
        QCOMPARE(linie.value(1), przyczyna);
        QVERIFY2(linie.value(2).startsWith(QStringLiteral("Szczegóły: ")), qPrintable(p.komunikat.tekst));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], PROCES_PRZERWANY) == 0)
        return ProcesPrzerwany(argc, argv);
    QApplication app(argc, argv);
    TestPolaczenie test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_polaczenie.moc"
