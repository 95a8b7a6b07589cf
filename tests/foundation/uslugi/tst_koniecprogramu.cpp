// The end of the program (TERM from the session, as the program handles it: the windows closed
// and QCoreApplication::exit) while it waits for a transfer, a child process or a short bound:
// every wait ends at once, as "Przerwij" ends it, and the process exits within a moment without
// turning its event loop at full speed meanwhile.
//
// Each case runs in a process of its own: this test executable started again with "--dziecko",
// a widget program on the offscreen platform that handles TERM the way the program does.
#include "Kursy/Pobieranie.h"
#include "Raporty/KonwerterCli.h"
#include "Raporty/ProcesKonwertera.h"
#include "SerwerHttp.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Oczekiwanie.h"
#include "Zewnetrzne/Poczta.h"
#include "Zewnetrzne/RejestrGUS.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// ---- the child ------------------------------------------------------------------------------

int g_potok[2] = {-1, -1};

void Sygnal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_potok[1], &c, 1);
}

void Napisz(const char *tekst)
{
    std::fputs(tekst, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What the program does: TERM closes the windows and ends the main event loop.
int Dziecko(int argc, char **argv)
{
    QApplication aplikacja(argc, argv);
    const QString tryb = QString::fromLocal8Bit(argv[2]);
    const QString adres = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (::pipe(g_potok) != 0)
        return 2;
    QSocketNotifier powiadamiacz(g_potok[0], QSocketNotifier::Read);
    QObject::connect(&powiadamiacz, &QSocketNotifier::activated, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_potok[0], &c, 1);
        if (QWidget *okno = QApplication::activeModalWidget())
            okno->close();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    struct sigaction akcja = {};
    akcja.sa_handler = Sygnal;
    sigemptyset(&akcja.sa_mask);
    akcja.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &akcja, nullptr);

    QTemporaryDir folder;
    FolderRoboczy = folder.path();
    // time limits far beyond the test's: only the end of the program may end the wait
    LimitCzasuPolaczeniaMs = 60000;
    LimitCzasuPobieraniaMs = 120000;
    LimitCzasuGUSMs = 120000;
    LimitCzasuKonwersjiMs = 120000;
    QProcess proces;
    QTimer::singleShot(0, [&] {
        try {
            if (tryb == "pobieranie") {
                MetodaPobierania2024 = 4;
                Napisz("CZEKAM");
                PobierzPlik(adres, folder.filePath("cel.bin"));
            } else if (tryb == "gus") {
                AdresUslugiGUS = adres;
                Napisz("CZEKAM");
                WypiszPodmioty(QStringLiteral("klucz"), QStringLiteral("5260250274"));
            } else if (tryb == "poczta") {
                Napisz("CZEKAM");
                WyslijEmail("a@b.test", "temat", "treść", "127.0.0.1", {}, "c@d.test", "uzytkownik", "haslo",
                            quint16(adres.toUInt()), 0);
            } else if (tryb == "ftp") {
                qputenv("QX_PDF_FTP_ADRES", "127.0.0.1:" + adres.toLatin1());
                qputenv("QX_PDF_FTP_UZYTKOWNIK", "biblioteka");
                qputenv("QX_PDF_FTP_HASLO", "haslo");
                Napisz("CZEKAM");
                PobierzBibliotekePDF();
            } else if (tryb == "konwerter") {
                QString wyjscie;
                Napisz("CZEKAM");
                WykonajProgramKonsolowy("/bin/sleep", {"60"}, wyjscie);
            } else if (tryb == "proces") {
                proces.start("/bin/sleep", {"60"});
                proces.waitForStarted();
                Napisz("CZEKAM");
                CzekajNaProces(proces, -1);
            } else if (tryb == "krotko") {
                Napisz("CZEKAM");
                CzekajKrotko([] { return false; }, 1500);
            }
        } catch (...) {
        }
        Napisz("KONIEC");
    });
    const int wynik = aplikacja.exec();
    if (proces.state() != QProcess::NotRunning) {
        proces.kill();
        proces.waitForFinished();
    }
    return wynik;
}

// ---- the test -------------------------------------------------------------------------------

// A server that takes connections and never says a word (an FTP or SMTP server that hangs).
class MilczacySerwer
{
public:
    MilczacySerwer()
    {
        m_nasluch = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_nasluch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_nasluch, 8) != 0)
            throw std::runtime_error("bind");
        socklen_t dl = sizeof a;
        getsockname(m_nasluch, reinterpret_cast<sockaddr *>(&a), &dl);
        port = ntohs(a.sin_port);
        if (::pipe(m_budzik) != 0)
            throw std::runtime_error("pipe");
        m_watek = std::thread([this] {
            std::vector<int> polaczenia;
            for (;;) {
                pollfd p[2] = {{m_nasluch, POLLIN, 0}, {m_budzik[0], POLLIN, 0}};
                if (poll(p, 2, -1) < 0 || p[1].revents)
                    break;
                const int k = accept(m_nasluch, nullptr, nullptr);
                if (k >= 0) {
                    polaczenia.push_back(k);
                    ++przyjete;
                }
            }
            for (int k : polaczenia)
                close(k);
        });
    }
    ~MilczacySerwer()
    {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(m_budzik[1], &c, 1);
        m_watek.join();
        close(m_nasluch);
        close(m_budzik[0]);
        close(m_budzik[1]);
    }
    quint16 port = 0;
    std::atomic_int przyjete{0};

private:
    int m_nasluch = -1;
    int m_budzik[2] = {-1, -1};
    std::thread m_watek;
};

// CPU time of a running process so far (user and system), in milliseconds.
qint64 CzasProcesora(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    // the fields after the command's closing parenthesis: state is field 3, utime 14, stime 15
    const QList<QByteArray> pola = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const long takty = sysconf(_SC_CLK_TCK);
    return (pola.value(11).toLongLong() + pola.value(12).toLongLong()) * 1000 / takty;
}

qint64 CzasProcesoraDzieci()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (qint64(r.ru_utime.tv_sec) + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}

} // namespace

class TestKoniecProgramu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        BezProxy();
    }

    void koniecWCzasieOczekiwania_data()
    {
        QTest::addColumn<QString>("tryb");
        QTest::addColumn<int>("najdluzejMs");
        // a second, with room for a loaded machine
        QTest::newRow("pobieranie pliku") << "pobieranie" << 2000;
        QTest::newRow("rejestr GUS") << "gus" << 2000;
        QTest::newRow("wysyłka e-mail") << "poczta" << 2000;
        QTest::newRow("pakiet konwertera (FTP)") << "ftp" << 2000;
        QTest::newRow("konwerter PDF") << "konwerter" << 2000;
        QTest::newRow("proces potomny") << "proces" << 2000;
        // a short wait of 1.5 s runs to its bound, sleeping
        QTest::newRow("krótkie czekanie") << "krotko" << 3500;
    }
    void koniecWCzasieOczekiwania()
    {
        QFETCH(QString, tryb);
        QFETCH(int, najdluzejMs);
        SerwerHttp serwer;
        OdpowiedzHttp zawieszona;
        zawieszona.tryb = OdpowiedzHttp::Zawieszona;
        serwer.ustaw("/plik.bin", zawieszona);
        serwer.ustaw("/wsBIR/UslugaBIRzewnPubl.svc", zawieszona);
        MilczacySerwer milczacy;
        QString adres;
        std::function<bool()> transferTrwa = [] { return true; };
        if (tryb == "pobieranie" || tryb == "gus") {
            adres = serwer.adres() + (tryb == "gus" ? "/wsBIR/UslugaBIRzewnPubl.svc" : "/plik.bin");
            transferTrwa = [&] { return !serwer.zapytania().isEmpty(); };
        } else if (tryb == "poczta" || tryb == "ftp") {
            adres = QString::number(milczacy.port);
            transferTrwa = [&] { return milczacy.przyjete > 0; };
        }

        const qint64 procesorPrzed = CzasProcesoraDzieci();
        QProcess dziecko;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QX_KOMUNIKATY_NA_STDERR", "1");
        dziecko.setProcessEnvironment(env);
        dziecko.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dziecko.start(QCoreApplication::applicationFilePath(), {"--dziecko", tryb, adres});
        QVERIFY(dziecko.waitForStarted());
        QByteArray wyjscie;
        QElapsedTimer czas;
        czas.start();
        while (!wyjscie.contains("CZEKAM") && dziecko.state() == QProcess::Running && czas.elapsed() < 30000) {
            dziecko.waitForReadyRead(100);
            wyjscie += dziecko.readAllStandardOutput();
        }
        QVERIFY2(wyjscie.contains("CZEKAM"), wyjscie.constData());
        QTRY_VERIFY_WITH_TIMEOUT(transferTrwa(), 20000);
        // the wait is under way (the server holds the request, the child process runs)
        QTest::qWait(500);
        QVERIFY(dziecko.state() == QProcess::Running);
        QVERIFY2(!wyjscie.contains("KONIEC"), "the wait ended by itself");

        const qint64 procesorPrzedKoncem = CzasProcesora(dziecko.processId());
        QVERIFY(procesorPrzedKoncem >= 0);
        czas.restart();
        dziecko.terminate();
        const bool skonczone = dziecko.waitForFinished(10000);
        const qint64 ms = czas.elapsed();
        if (!skonczone) {
            dziecko.kill();
            dziecko.waitForFinished();
        }
        wyjscie += dziecko.readAllStandardOutput();
        const qint64 procesorPoKoncu = CzasProcesoraDzieci() - procesorPrzed - procesorPrzedKoncem;
        qInfo("%s: the process ended %lld ms after TERM, using %lld ms of CPU meanwhile", qPrintable(tryb), ms,
              procesorPoKoncu);
        QVERIFY2(skonczone, qPrintable(QStringLiteral("still running 10 s after TERM")));
        QCOMPARE(dziecko.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dziecko.exitCode(), 0);
        QVERIFY(wyjscie.contains("KONIEC"));
        // at once, and no event loop spinning meanwhile
        QVERIFY2(ms < najdluzejMs, qPrintable(QString::number(ms)));
        QVERIFY2(procesorPoKoncu < 500, qPrintable(QString::number(procesorPoKoncu)));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--dziecko") == 0)
        return Dziecko(argc, argv);
    QApplication aplikacja(argc, argv);
    TestKoniecProgramu test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_koniecprogramu.moc"
