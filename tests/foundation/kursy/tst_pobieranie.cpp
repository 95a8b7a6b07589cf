// File download by every method against a real HTTP server on 127.0.0.1: whole replies,
// error pages, cut and stalled transfers, a refused connection, HEAD before GET.
#include "Kursy/Pobieranie.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Oczekiwanie.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <thread>

namespace {

// Each value picks how pobranieNieudane sets up the server's reply (status, body, transfer mode)
// or, for BrakSerwera, removes the server altogether.
enum class Przypadek { Blad404, Blad500, Status203, Urwana, Zawieszona, BrakSerwera, ZaDlugi };

// Builds the same 300000 bytes on every call, so a downloaded file can be compared with a second
// call's result. For i below 256, i*7 modulo 256 reaches every byte value, zero included, because
// 7 and 256 share no factor. Examples: i=1 gives 7, and i=256 gives (1792+1)&0xFF = 1.
QByteArray TrescBinarna()
{
    QByteArray b;
    for (int i = 0; i < 300000; ++i)
        b.append(char((i * 7 + i / 256) & 0xFF));
    return b;
}

} // namespace

// Lets QTest::addColumn<Przypadek> and QFETCH carry the enum in the data table.
Q_DECLARE_METATYPE(Przypadek)

class TestPobieranie : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    // Recreated in init for every row, so its request log holds only that row's requests.
    std::unique_ptr<SerwerHttp> serwer;

    // Lists hidden files too, so a leftover temporary or partial file beside the target, even a
    // dot-file, makes the folder comparison fail.
    QStringList PlikiFolderu() const
    {
        return QDir(dom->sciezka()).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    // Runs once before all rows. The stalled cases must fail within the 5000 ms checks, which
    // depends on the limits set here.
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
    }
    // A fresh folder and server per row, so no file or request from an earlier row is seen.
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        serwer = std::make_unique<SerwerHttp>();
    }
    // Destroys the server before the folder it served into.
    void cleanup()
    {
        serwer.reset();
        dom.reset();
        // Every test assigns the global method, so it is put back to 4 rather than carried into
        // the next test.
        MetodaPobierania2024 = 4;
    }

    // A whole 2xx reply replaces the target; methods 3 and 4 ask HEAD first, method 1 sends
    // the program file's name as its agent.
    void pobraniePoprawne_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<bool>("head");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("4") << 4 << true;
    }
    // The target starts as "STARA ZAWARTOSC", so byte-for-byte equality with 300000 bytes shows it
    // was replaced, not appended to.
    void pobraniePoprawne()
    {
        QFETCH(int, metoda);
        QFETCH(bool, head);
        const QByteArray tresc = TrescBinarna();
        serwer->ustaw("/pliki/dane.bin", 200, tresc);
        const QString cel = dom->sciezka("cel.bin");
        QVERIFY(ZapiszPlik(cel, "STARA ZAWARTOSC"));
        MetodaPobierania2024 = metoda;

        // Records every message box shown while it exists; a count of 0 means none was shown.
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzPlik(serwer->adres() + "/pliki/dane.bin", cel));
        QCOMPARE(k.ile(), 0);
        QCOMPARE(CzytajPlik(cel), tresc);
        QCOMPARE(PlikiFolderu(), QStringList{"cel.bin"});
        // Exactly one GET, so a whole reply is never fetched twice.
        QCOMPARE(serwer->cele("GET"), QList<QByteArray>{"/pliki/dane.bin"});
        QCOMPARE(serwer->cele("HEAD"), head ? QList<QByteArray>{"/pliki/dane.bin"} : QList<QByteArray>{});
        // When HEAD is expected it must be the first recorded request, ahead of the GET.
        if (head)
            QCOMPARE(serwer->zapytania().first().metoda, QByteArray("HEAD"));
        if (metoda == 1) {
            // The expected agent is only the file name of the running test program, without its
            // folder.
            const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
            QCOMPARE(serwer->zapytania().last().naglowki.value("user-agent"), agent);
        }
    }

    // An error page, a cut or stalled transfer and a refused connection give false, never
    // create the target and never replace a target already there; only method 0 shows "Błąd".
    void pobranieNieudane_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<Przypadek>("przypadek");
        // The 404 and cut-transfer rows cover all five methods; the other cases only the methods
        // listed below.
        for (int m = 0; m <= 4; ++m) {
            QTest::addRow("404 metoda %d", m) << m << Przypadek::Blad404;
            QTest::addRow("urwana metoda %d", m) << m << Przypadek::Urwana;
        }
        QTest::newRow("500 metoda 2") << 2 << Przypadek::Blad500;
        QTest::newRow("203 metoda 2") << 2 << Przypadek::Status203;   // method 2 keeps only a 200
        QTest::newRow("zawieszona metoda 0") << 0 << Przypadek::Zawieszona;
        QTest::newRow("zawieszona metoda 2") << 2 << Przypadek::Zawieszona;
        QTest::newRow("zawieszona metoda 4") << 4 << Przypadek::Zawieszona;
        QTest::newRow("brak serwera metoda 0") << 0 << Przypadek::BrakSerwera;
        QTest::newRow("brak serwera metoda 1") << 1 << Przypadek::BrakSerwera;
        QTest::newRow("brak serwera metoda 3") << 3 << Przypadek::BrakSerwera;
        // a body above the limit of a download
        QTest::newRow("za długi metoda 0") << 0 << Przypadek::ZaDlugi;
        QTest::newRow("za długi metoda 2") << 2 << Przypadek::ZaDlugi;
        QTest::newRow("za długi metoda 4") << 4 << Przypadek::ZaDlugi;
    }
    // Checks that a failure leaves files alone and fills the result's reason and status.
    void pobranieNieudane()
    {
        QFETCH(int, metoda);
        QFETCH(Przypadek, przypadek);
        // Not const, because BrakSerwera replaces it with the address of a closed port.
        QString adres = serwer->adres() + "/pliki/dane.bin";
        OdpowiedzHttp o;
        // The default is a 404 with an HTML body; each later branch overrides status and body for
        // its case.
        o.tresc = "<html><body><h1>404 Not Found</h1></body></html>";
        o.status = 404;
        if (przypadek == Przypadek::Blad500)
            o.status = 500;
        if (przypadek == Przypadek::Status203) {
            o.status = 203;
            o.tresc = TrescBinarna();
        }
        // Status 200 and a full body here, so the failure can come only from the transfer itself.
        if (przypadek == Przypadek::Urwana || przypadek == Przypadek::Zawieszona) {
            o.status = 200;
            o.tresc = TrescBinarna();
            o.tryb = przypadek == Przypadek::Urwana ? OdpowiedzHttp::Urwana : OdpowiedzHttp::Zawieszona;
        }
        if (przypadek == Przypadek::ZaDlugi) {
            o.status = 200;
            // One byte over the limit passed to PobierzPlik below.
            o.tresc = QByteArray(NajwiekszePobranie + 1, 'x');
        }
        serwer->ustaw("/pliki/dane.bin", o);
        if (przypadek == Przypadek::BrakSerwera) {
            // The port is read before the server is destroyed; afterwards nothing answers there,
            // so the connection is refused.
            const quint16 port = serwer->port();
            serwer.reset();   // nothing listens on that port any more
            adres = "https://127.0.0.1:" + QString::number(port) + "/pliki/dane.bin";
        }
        MetodaPobierania2024 = metoda;
        // Two targets: nowy does not exist, so the first call shows no file is created; cel
        // exists, so the second call shows an existing file is not replaced.
        const QString nowy = dom->sciezka("nowy.bin");
        const QString cel = dom->sciezka("cel.bin");
        QVERIFY(ZapiszPlik(cel, "STARA ZAWARTOSC"));

        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        WynikPobrania wynik;
        // A stale reason is preset, so the comparison below proves PobierzPlik overwrites it on
        // failure.
        wynik.powod = "z poprzedniego pobrania";
        QVERIFY(!PobierzPlik(adres, nowy, NajwiekszePobranie, &wynik));
        QVERIFY(czas.elapsed() < 5000);
        QVERIFY(!QFile::exists(nowy));
        // the reason, for the caller's message
        const QMap<Przypadek, QString> powody{
            {Przypadek::Blad404, "Serwer 127.0.0.1 odpowiedział błędem 404 (nie znaleziono)"},
            {Przypadek::Blad500, "Serwer 127.0.0.1 odpowiedział błędem 500 (błąd serwera)"},
            {Przypadek::Status203, "Serwer 127.0.0.1 odpowiedział błędem 203"},
            {Przypadek::Urwana, "Połączenie z serwerem 127.0.0.1 zostało przerwane przed końcem odpowiedzi"},
            {Przypadek::Zawieszona, "Serwer 127.0.0.1 nie odpowiedział w wyznaczonym czasie"},
            {Przypadek::BrakSerwera, "Brak połączenia z serwerem 127.0.0.1: serwer nie przyjmuje połączeń albo "
                                     "połączenie blokuje zapora sieciowa lub program antywirusowy"},
            {Przypadek::ZaDlugi, "Odpowiedź serwera 127.0.0.1 jest dłuższa niż dopuszczalne 16 MB"}};
        QCOMPARE(wynik.powod, powody.value(przypadek));
        // Only the HTTP error cases carry a status to compare.
        if (przypadek == Przypadek::Blad404 || przypadek == Przypadek::Blad500 || przypadek == Przypadek::Status203)
            QCOMPARE(wynik.status, long(o.status));
        // Counts the calls made in this row. Method 0 shows one box per failed call: 2 here, or 1
        // in the stalled row.
        int prob = 1;
        if (przypadek != Przypadek::Zawieszona) {   // a second stall would only cost time
            QVERIFY(!PobierzPlik(adres, cel));
            prob = 2;
        }
        QCOMPARE(CzytajPlik(cel), QByteArray("STARA ZAWARTOSC"));
        QCOMPARE(PlikiFolderu(), QStringList{"cel.bin"});
        if (metoda == 0) {
            QCOMPARE(k.ile(), prob);
            for (const ZapisanyKomunikat &z : k.komunikaty()) {
                QCOMPARE(z.tekst, QString("Błąd"));
                QCOMPARE(z.tytul, QString(" BŁĄD !"));
                QCOMPARE(z.flagi, 16);
            }
        } else {
            QCOMPARE(k.ile(), 0);
        }
    }

    // The limit of a download is the body's length at most: a body of exactly the limit is
    // taken, one byte more is not (the target keeps its bytes); 0 takes any length.
    void granicaDlugosci()
    {
        // The body is 300000 bytes, so a limit of 299999 refuses it and a limit of 300000 takes
        // it.
        const QByteArray tresc = TrescBinarna();
        serwer->ustaw("/pliki/dane.bin", 200, tresc);
        const QString adres = serwer->adres() + "/pliki/dane.bin";
        const QString cel = dom->sciezka("cel.bin");
        QVERIFY(ZapiszPlik(cel, "STARA ZAWARTOSC"));
        MetodaPobierania2024 = 2;
        SkryptowaneKomunikaty k;
        QVERIFY(!PobierzPlik(adres, cel, tresc.size() - 1));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARA ZAWARTOSC"));
        // The variant with an empty header list keeps the same limit rule.
        QVERIFY(!PobierzZNaglowkami(adres, cel, {}, tresc.size() - 1));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARA ZAWARTOSC"));
        QCOMPARE(PlikiFolderu(), QStringList{"cel.bin"});
        QVERIFY(PobierzPlik(adres, cel, tresc.size()));
        QCOMPARE(CzytajPlik(cel), tresc);
        // The file is removed first, so the limit-0 success shows the file was written again, not
        // left in place.
        QVERIFY(QFile::remove(cel));
        QVERIFY(PobierzPlik(adres, cel, 0));
        QCOMPARE(CzytajPlik(cel), tresc);
        QCOMPARE(k.ile(), 0);
    }

    // HEAD answering 404: no GET is sent, even though the GET would have succeeded.
    void headNieZnaleziony_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
    }
    // Only the HEAD reply is set to 404. Any GET would show in the request log, which must stay
    // empty.
    void headNieZnaleziony()
    {
        QFETCH(int, metoda);
        OdpowiedzHttp o;
        o.tresc = "TREŚĆ";
        o.statusHead = 404;
        serwer->ustaw("/plik.txt", o);
        MetodaPobierania2024 = metoda;
        SkryptowaneKomunikaty k;
        QVERIFY(!PobierzPlik(serwer->adres() + "/plik.txt", dom->sciezka("plik.txt")));
        QVERIFY(!QFile::exists(dom->sciezka("plik.txt")));
        QCOMPARE(serwer->cele("HEAD"), QList<QByteArray>{"/plik.txt"});
        QVERIFY(serwer->cele("GET").isEmpty());
        QCOMPARE(k.ile(), 0);
    }

    // A stalled transfer runs beside the GUI thread: the wait window paints and its "Przerwij"
    // ends the download at once (not at the time limit) as a failure with its reason, the
    // target untouched and no error box.
    void przerwanePobieranie_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("4 (HEAD)") << 4;
    }
    // Checks that Przerwij ends a stalled download at once.
    void przerwanePobieranie()
    {
        QFETCH(int, metoda);
        OdpowiedzHttp o;
        o.status = 200;
        o.tresc = TrescBinarna();
        o.tryb = OdpowiedzHttp::Zawieszona;
        serwer->ustaw("/pliki/dane.bin", o);
        MetodaPobierania2024 = metoda;
        const QString cel = dom->sciezka("cel.bin");
        QVERIFY(ZapiszPlik(cel, "STARA ZAWARTOSC"));
        // The limit is raised to 20000 ms, so finishing within 5000 ms can only come from the
        // button.
        const long staryLimit = LimitCzasuPobieraniaMs;
        LimitCzasuPobieraniaMs = 20000;
        SkryptowaneKomunikaty k;
        QString napis;
        QTimer zegar;
        // Fires every 100 ms. It acts only once a visible, not yet interrupted wait window exists.
        // It records the label text, then clicks the button once, because Przerwane() is true
        // afterwards.
        connect(&zegar, &QTimer::timeout, this, [&] {
            OknoOczekiwania *okno = BiezaceOknoOczekiwania();
            if (okno && okno->isVisible() && !okno->Przerwane()) {
                napis = okno->Label1->text();
                okno->btnPrzerwij->click();
            }
        });
        // This timer can fire only if PobierzPlik keeps the GUI thread's events running while the
        // transfer waits.
        zegar.start(100);
        QElapsedTimer czas;
        czas.start();
        WynikPobrania wynik;
        const bool pobrane = PobierzPlik(serwer->adres() + "/pliki/dane.bin", cel, NajwiekszePobranie, &wynik);
        const qint64 ms = czas.elapsed();
        // Restored before the checks, because a failing QVERIFY returns from the function and
        // would skip this line.
        LimitCzasuPobieraniaMs = staryLimit;
        QVERIFY(!pobrane);
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
        QCOMPARE(napis, QStringLiteral("Proszę czekać"));
        QCOMPARE(wynik.powod, QStringLiteral("Pobieranie z serwera 127.0.0.1 zostało przerwane"));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARA ZAWARTOSC"));
        QCOMPARE(PlikiFolderu(), QStringList{"cel.bin"});
        QCOMPARE(k.ile(), 0);
    }

    // Away from the GUI thread a download simply runs to its end.
    void pobranieZWatku()
    {
        const QByteArray tresc = TrescBinarna();
        serwer->ustaw("/pliki/dane.bin", 200, tresc);
        MetodaPobierania2024 = 4;
        const QString cel = dom->sciezka("cel.bin");
        WynikPobrania wynik;
        bool pobrane = false;
        // Captures by reference; join below ends the thread before any captured variable goes out
        // of scope.
        std::thread w([&] { pobrane = PobierzPlik(serwer->adres() + "/pliki/dane.bin", cel, NajwiekszePobranie, &wynik); });
        w.join();
        // On failure the message shows the reason PobierzPlik gave.
        QVERIFY2(pobrane, qPrintable(wynik.powod));
        QCOMPARE(CzytajPlik(cel), tresc);
    }

    // -1 and 5 lie just outside the methods 0 to 4 used elsewhere. No request may reach the server
    // and no box may be shown.
    void nieznanaMetoda_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::newRow("-1") << -1;
        QTest::newRow("5") << 5;
    }
    void nieznanaMetoda()
    {
        QFETCH(int, metoda);
        serwer->ustaw("/plik.txt", 200, "abc");
        MetodaPobierania2024 = metoda;
        SkryptowaneKomunikaty k;
        QVERIFY(!PobierzPlik(serwer->adres() + "/plik.txt", dom->sciezka("plik.txt")));
        QVERIFY(!QFile::exists(dom->sciezka("plik.txt")));
        QVERIFY(serwer->zapytania().isEmpty());
        QCOMPARE(k.ile(), 0);
    }
};

// The full application macro, because przerwanePobieranie clicks a real push button in the wait
// window.
QTEST_MAIN(TestPobieranie)
#include "tst_pobieranie.moc"
