// The maker's services against servers of the test's own on 127.0.0.1: the notice index and
// notices, the version check, the updater script run by /bin/sh, e-mail over SMTP.
#include "Kursy/Pobieranie.h"
#include "SerwerHttp.h"
#include "SerwerSmtp.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Oczekiwanie.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"
#include "Zewnetrzne/Poczta.h"
#include "Zewnetrzne/Producent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Quoted-printable back to bytes.
QByteArray ZQuotedPrintable(const QByteArray &qp)
{
    // Walks the encoded bytes once. An "=" followed by CRLF is a soft line break, and all three
    // bytes are dropped. Any other "=" reads the next two characters as a hex byte, so "=3D" gives
    // "=". Every other byte is copied as it is.
    QByteArray w;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp.at(i) == '=') {
            if (qp.mid(i + 1, 2) == "\r\n") {
                i += 2;
                continue;
            }
            w += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            // Skips the two hex characters; the loop's own ++i then moves past the last of them.
            i += 2;
        } else {
            w += qp.at(i);
        }
    }
    return w;
}

// The body of a message: everything after the first empty line that ends the headers.
QByteArray Tresc(const QByteArray &wiadomosc)
{
    // The +4 steps over the CRLF CRLF itself, so the result starts at the body's first byte.
    return wiadomosc.mid(wiadomosc.indexOf("\r\n\r\n") + 4);
}

} // namespace

// Each test function runs against its own temporary home and its own local HTTP server. Both are
// made in init and dropped in cleanup, so routes, recorded requests and written files never carry
// over between rows.
class TestProducent : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Its address becomes the maker's server address in init, so every download in these tests
    // reaches this server.
    std::unique_ptr<SerwerHttp> m_serwer;

private slots:
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
    }

    void init()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        // Every test starts from download method 2; bezKomunikatuPrzyBledzie sets its own method
        // per row.
        MetodaPobierania2024 = 2;
        m_serwer = std::make_unique<SerwerHttp>();
        AdresSerweraProducenta = m_serwer->adres();
    }

    void cleanup()
    {
        // Teardown runs in the reverse order of init: the address is cleared before the server it
        // names goes away, and the server before the home.
        AdresSerweraProducenta.clear();
        m_serwer.reset();
        m_dom.reset();
    }

    void indeksKomunikatow_data()
    {
        // Each row gives the index file as served and the key AktualnyNumerKomunikatu must pick,
        // always judged on 15 March 2026.
        QTest::addColumn<QByteArray>("indeks");
        QTest::addColumn<QString>("klucz");
        // today is 2026-03-15 in every case
        QTest::newRow("ostatni z biezacych") << QByteArray("NumerKomunikatu=2026033120260301 pierwszy\r\n"
                                                           "Inna linia\r\n"
                                                           "NumerKomunikatu=2026031520260315 drugi\r\n")
                                             << "2026031520260315 drugi";
        // As the rows show, the first eight digits end a notice and the next eight start it. Here
        // 20260314 ended the day before, and in the next row 20260316 starts the day after, so
        // neither line counts.
        QTest::newRow("wygasly wczoraj") << QByteArray("NumerKomunikatu:2026031420260301 stary\r\n") << "";
        QTest::newRow("jeszcze nie") << QByteArray("NumerKomunikatu:2026040120260316 nowy\r\n") << "";
        // 20260230 is no calendar date and "2026ab31" holds letters, so neither line yields a key.
        QTest::newRow("zla data") << QByteArray("NumerKomunikatu=2026023020260201 x\r\nNumerKomunikatu=2026ab3120260301 y\r\n")
                                  << "";
        // Fifteen digits with no text after them are too short to be a key.
        QTest::newRow("sama data") << QByteArray("NumerKomunikatu=202603312026030\r\n") << "";
        // Both lines are refused: one holds a path that climbs out of the folder, the other holds
        // a "$".
        QTest::newRow("klucz ze sciezka") << QByteArray("NumerKomunikatu=2026033120260301/../../.bashrc\r\n"
                                                        "NumerKomunikatu=2026033120260301 a$b\r\n")
                                          << "";
        // A line ended by a bare LF still counts, and the space before the LF stays part of the
        // key.
        QTest::newRow("bez spacji na koncu obcietych") << QByteArray("NumerKomunikatu=2026033120260301 z_kropka.v2 \n")
                                                       << "2026033120260301 z_kropka.v2 ";
    }

    void indeksKomunikatow()
    {
        QFETCH(QByteArray, indeks);
        QFETCH(QString, klucz);
        // The index is served at its fixed path under /quorvexmsg; AktualnyNumerKomunikatu fetches
        // it itself.
        m_serwer->ustaw("/quorvexmsg/nrkomunikatu.txt", 200, indeks, "text/plain");
        QCOMPARE(AktualnyNumerKomunikatu(QDate(2026, 3, 15)), klucz);
        // The fetched index is kept as NrKomunikatu.txt in the working folder whatever key it
        // yields, even for rows that give none.
        QVERIFY(QFileInfo::exists(FolderRoboczy + "/NrKomunikatu.txt"));
    }

    void brakIndeksu()
    {
        // No route is set, so the index request fails and the key comes back empty.
        QCOMPARE(AktualnyNumerKomunikatu(QDate(2026, 3, 15)), QString());
        // An empty key still leaves the komunikaty folder in place.
        PobierzKomunikat(QString());
        QVERIFY(QFileInfo(FolderRoboczy + "/komunikaty").isDir());
    }

    // The notices are fetched at every start, and a failure is not the user's business: with
    // every download method (the first one shows "Błąd" for a failed download of its own) an
    // unreachable index or notice shows no box.
    void bezKomunikatuPrzyBledzie_data()
    {
        // Rows 0 to 4 cover each download method in turn.
        QTest::addColumn<int>("metoda");
        for (int m = 0; m <= 4; ++m)
            QTest::addRow("metoda %d", m) << m;
    }

    void bezKomunikatuPrzyBledzie()
    {
        QFETCH(int, metoda);
        MetodaPobierania2024 = metoda;
        // Records every message box shown while it lives, here for the whole test function.
        SkryptowaneKomunikaty k;
        // First failure: the server answers 500.
        m_serwer->ustaw("/quorvexmsg/nrkomunikatu.txt", 500, "blad", "text/plain");
        QCOMPARE(AktualnyNumerKomunikatu(QDate(2026, 3, 15)), QString());
        PobierzKomunikat(QStringLiteral("2026033120260301 brak"));
        // Second failure: port 9 on the loopback, where no server of this test listens, so the
        // connection itself fails.
        AdresSerweraProducenta = QStringLiteral("https://127.0.0.1:9");
        QCOMPARE(AktualnyNumerKomunikatu(QDate(2026, 3, 15)), QString());
        PobierzKomunikat(QStringLiteral("2026033120260301 brak"));
        // Neither failure, under any method, raised a box or left a notice to show.
        QCOMPARE(k.ile(), 0);
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/komunikaty/komunikat.txt"));
    }

    // A notice marked "***" becomes the one to show; an unmarked one is kept and never shown;
    // each is fetched once; the key is percent-encoded in the address.
    void pobieranieKomunikatu()
    {
        const QString doPokazania = QStringLiteral("2026033120260301 wazny");
        const QString cichy = QStringLiteral("2026033120260301 cichy");
        // The space in each key reaches the server as %20, so both routes are written encoded. The
        // first body opens with the "***" mark.
        m_serwer->ustaw("/quorvexmsg/2026033120260301%20wazny.txt", 200, "***\r\n{\\rtf1 Tekst}", "text/plain");
        m_serwer->ustaw("/quorvexmsg/2026033120260301%20cichy.txt", 200, "Tekst bez znaku", "text/plain");
        // The notice is stored under its key, but with no "***" it never becomes komunikat.txt.
        PobierzKomunikat(cichy);
        QVERIFY(QFileInfo::exists(FolderRoboczy + "/komunikaty/" + cichy + ".txt"));
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/komunikaty/komunikat.txt"));
        PobierzKomunikat(doPokazania);
        // The marked notice is copied byte for byte to komunikat.txt.
        QCOMPARE(CzytajPlik(FolderRoboczy + "/komunikaty/komunikat.txt"), QByteArray("***\r\n{\\rtf1 Tekst}"));
        // Removing the file shows whether a second fetch of the same key would recreate it.
        QFile::remove(FolderRoboczy + "/komunikaty/komunikat.txt");
        PobierzKomunikat(doPokazania);
        PobierzKomunikat(cichy);
        // Two requests in all: the repeated calls for both keys sent nothing, and komunikat.txt
        // was not written again.
        QCOMPARE(m_serwer->cele().size(), 2);
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/komunikaty/komunikat.txt"));
        // a key that would leave the folder is never fetched
        PobierzKomunikat(QStringLiteral("../../x"));
        // Still two, so the climbing key sent no request.
        QCOMPARE(m_serwer->cele().size(), 2);
    }

    void nowaWersja_data()
    {
        // Per row: the HTTP status, the list served as /wersje.dat, the expected box text (empty
        // means no box) and the result of SprawdzNowaWersje.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<QString>("komunikat");
        QTest::addColumn<bool>("wynik");
        // The question shows the installed 5.13, which comes from WersjaProgramu "ver.5.13" set in
        // nowaWersja, next to the version found in the list.
        const QString pytanie = QStringLiteral("Państwa aktualna wersja to: 5.13\r\nWersja dostępna na serwerze to: %1\r\n\r\n"
                                               "Czy pobrać i zainstalować aktualizację ?");
        // Only the "qx" line counts, so "zz 9.99" is ignored, and an equal version still asks.
        QTest::newRow("ta sama") << 200 << QByteArray("plikwersji\r\nzz 9.99\r\nqx 5.13\r\n") << pytanie.arg("5.13") << true;
        QTest::newRow("nowsza") << 200 << QByteArray("plikwersji\r\nqx 6.01\r\n") << pytanie.arg("6.01") << true;
        // 5.12 is older than 5.13, which gives an information box and false.
        QTest::newRow("starsza") << 200 << QByteArray("plikwersji\r\nqx 5.12\r\n") << "Brak nowej wersji programu." << false;
        // A list without a "qx" line, a list not opened by "plikwersji", or a 404 all give no box
        // at all and false.
        QTest::newRow("bez qx") << 200 << QByteArray("plikwersji\r\nzz 9.99\r\n") << "" << false;
        QTest::newRow("inny plik") << 200 << QByteArray("<html>\r\nqx 9.99\r\n") << "" << false;
        QTest::newRow("brak") << 404 << QByteArray() << "" << false;
        // a list that runs on for megabytes is no list: refused while it comes
        QTest::newRow("olbrzymia") << 200 << QByteArray("plikwersji\r\nqx 6.01\r\n") + QByteArray(NajwiekszePobranie, ' ')
                                   << "" << false;
    }

    void nowaWersja()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, lista);
        QFETCH(QString, komunikat);
        QFETCH(bool, wynik);
        WersjaProgramu = QStringLiteral("ver.5.13");
        m_serwer->ustaw("/wersje.dat", status, lista, "text/plain");
        SkryptowaneKomunikaty k;
        // Scripts the answer to the question box, so the check does not wait for a user.
        k.odpowiedz(6);
        QCOMPARE(SprawdzNowaWersje(), wynik);
        if (komunikat.isEmpty())
            QCOMPARE(k.ile(), 0);
        else
            QCOMPARE(k.ostatni().tekst, komunikat);
        // The list is not left behind in the working folder, whichever row ran.
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/wersje.dat"));
    }

    // The script runs the installer from a working folder whose name holds the characters
    // that stay special for /bin/sh inside double quotes; it starts only when planned, at the end.
    void skryptAktualizacji()
    {
        // The working folder is replaced, for this test alone, by a path holding $, backticks,
        // double quotes and a backslash.
        FolderRoboczy = m_dom->sciezka("roboczy $HOME `x` \"q\" \\b");
        QVERIFY(QDir().mkpath(FolderRoboczy));
        const QString znacznik = m_dom->sciezka("uruchomiono");
        // The installer written here only writes "ok" to the marker file, so the marker's content
        // proves that it ran.
        QVERIFY(ZapiszPlik(PlikInstalatora(), "#!/bin/sh\necho ok > '" + znacznik.toUtf8() + "'\n"));
        QVERIFY(UtworzSkryptAktualizacji());
        const QByteArray skrypt = CzytajPlik(PlikSkryptuAktualizacji());
        // The script must be one LF-terminated line; /bin/sh would read a CR as part of a word.
        QVERIFY(!skrypt.contains('\r'));
        QCOMPARE(skrypt.count('\n'), 1);

        QStringList wywolanie;
        // Replaces the real launch with a hook that records the program and its arguments and
        // reports success.
        UstawUruchamianieSkryptu([&](const QString &program, const QStringList &argumenty) {
            wywolanie = QStringList{program} + argumenty;
            return true;
        });
        UruchomZaplanowanaAktualizacje();
        // Nothing is planned yet, so nothing is launched.
        QVERIFY(wywolanie.isEmpty());
        ZaplanujAktualizacje();
        UruchomZaplanowanaAktualizacje();
        // The hook is removed before any check can return from the function, because it holds
        // wywolanie, a local, by reference.
        UstawUruchamianieSkryptu(nullptr);
        QCOMPARE(wywolanie, QStringList({"/bin/sh", PlikSkryptuAktualizacji()}));

        // The recorded command then runs for real from the awkward folder. Exit code 0 and the
        // marker's content show that the folder name passed through /bin/sh unchanged.
        QProcess sh;
        sh.setWorkingDirectory(FolderRoboczy);
        sh.start(wywolanie.at(0), {wywolanie.at(1)});
        QVERIFY(sh.waitForFinished(10000));
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(CzytajPlik(znacznik), QByteArray("ok\n"));
    }

    // The message: windows-1250 quoted-printable, every line back as written.
    void wiadomosc()
    {
        // The text holds what quoted-printable must guard: "=" and "%", non-ASCII letters, a line
        // starting with ".", a trailing space, and 90 x's that exceed one encoded line.
        const QString tresc = QStringLiteral("Zażółć gęślą jaźń = 100%\r\n.kropka na początku\r\nspacja na końcu \r\n")
                              + QString(90, QLatin1Char('x'));
        // A fixed UTC time gives a fixed Date header. The display name "C" is dropped, and each
        // address goes in angle brackets.
        const QByteArray w = ZbudujWiadomosc("a@b.pl, C <c@d.pl>", QStringLiteral("Zamówienie"), tresc, QString(), "n@m.pl",
                                             QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10), Qt::UTC));
        QVERIFY(w.contains("Date: Thu, 05 Mar 2026 08:09:10 +0000\r\n"));
        QVERIFY(w.contains("From: <n@m.pl>\r\n"));
        QVERIFY(w.contains("To: <a@b.pl>, <c@d.pl>\r\n"));
        // The subject is an encoded word in windows-1250, where "ó" appears as =F3.
        QVERIFY(w.contains("Subject: =?windows-1250?Q?Zam=F3wienie?=\r\n"));
        QVERIFY(w.contains("charset=windows-1250"));
        const QByteArray cialo = Tresc(w);
        // Splitting on LF leaves each piece with its CR, so a limit of 77 allows 76 characters of
        // text per line.
        for (const QByteArray &linia : cialo.split('\n'))
            QVERIFY(linia.size() <= 77);
        // Undoing both layers returns the text exactly, plus one closing CRLF.
        QCOMPARE(ZCp1250(ZQuotedPrintable(cialo)), tresc + QStringLiteral("\r\n"));
    }

    // The password travels only inside STARTTLS; blank settings send nothing.
    void email()
    {
        QString cert, klucz;
        // Makes a self-signed certificate and key in the temporary home, for the TLS server below.
        QVERIFY(UtworzCertyfikatTestowy(m_dom->sciezka(), cert, klucz));
        const QString tresc = QStringLiteral("Ręczne zamówienie\r\nEmail: \r\nNIP: 1234563218");
        {
            SerwerSmtp bezHasla;
            SkryptowaneKomunikaty k;
            // A password of two spaces counts as blank: WyslijEmail returns true without
            // connecting and without a box.
            QVERIFY(WyslijEmail("x@y.pl", "t", tresc, "127.0.0.1", QString(), "a@b.pl", "u", "  ", bezHasla.port(), 0));
            QCOMPARE(bezHasla.polaczenia(), 0);
            QCOMPARE(k.ile(), 0);
        }
        {
            SerwerSmtp bezTls;
            SkryptowaneKomunikaty k;
            // The server offers no STARTTLS, so sending fails before the password leaves, with one
            // error box giving the reason.
            QVERIFY(!WyslijEmail("x@y.pl", "t", tresc, "127.0.0.1", QString(), "a@b.pl", "u", "tajne", bezTls.port(), 0));
            QVERIFY2(k.ostatni().tekst.startsWith("Wysyłka powiadomienia e-mail zakończona niepowodzeniem\r\n"
                                                  "Wiadomość nie została wysłana: serwer poczty nie zapewnia połączenia "
                                                  "szyfrowanego, więc hasło nie zostało wysłane.\r\nSzczegóły: "),
                     qPrintable(k.ostatni().tekst));
            QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
            // No mail arrived, and the password never crossed the connection in clear.
            QVERIFY(bezTls.poczty().isEmpty());
            QVERIFY(!bezTls.hasloJawne());
        }
        SerwerSmtp serwer(cert, klucz);
        // QX_SMTP_CA holds the test certificate's path only around this one call and is unset
        // right after.
        qputenv("QX_SMTP_CA", cert.toLocal8Bit());
        SkryptowaneKomunikaty k;
        const bool wyslane = WyslijEmail("zamowienia@m.pl", "zamowienie aktualizacji programu Quorvexia", tresc, "127.0.0.1",
                                         QString(), "klient@m.pl", "klient", "tajne", serwer.port(), 0);
        qunsetenv("QX_SMTP_CA");
        QVERIFY(wyslane);
        QCOMPARE(k.ile(), 0);
        // One mail arrived, with its envelope addresses in angle brackets and the login. The
        // password was seen only after TLS had begun.
        QCOMPARE(serwer.poczty().size(), 1);
        const PocztaSmtp p = serwer.poczty().first();
        QCOMPARE(p.od, QByteArray("<klient@m.pl>"));
        QCOMPARE(p.do_, QList<QByteArray>{"<zamowienia@m.pl>"});
        QCOMPARE(p.uzytkownik, QByteArray("klient"));
        QCOMPARE(p.haslo, QByteArray("tajne"));
        QVERIFY(p.tlsPrzyUwierzytelnieniu);
        QCOMPARE(ZCp1250(ZQuotedPrintable(Tresc(p.dane))), tresc + QStringLiteral("\r\n"));
    }

    // A mail server that takes the connection and never says a word: the wait window stands,
    // and its "Przerwij" ends the sending at once (not at the time limit) with one information box.
    void emailPrzerwany()
    {
        // A bare listening socket: the kernel completes connections into its backlog, but nothing
        // ever reads or writes, so the client waits for a greeting that never comes.
        const int gniazdo = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t dl = sizeof a;
        // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then
        // reads back.
        QVERIFY(::bind(gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(gniazdo, 4) == 0);
        ::getsockname(gniazdo, reinterpret_cast<sockaddr *>(&a), &dl);
        const long staryLimit = LimitCzasuPobieraniaMs, staryLimitPolaczenia = LimitCzasuPolaczeniaMs;
        // Both limits are raised to 15 s, so within the 5 s checked below only the button can end
        // the wait.
        LimitCzasuPobieraniaMs = LimitCzasuPolaczeniaMs = 15000;
        SkryptowaneKomunikaty k;
        QString napis;
        QTimer zegar;
        // Every 100 ms, once a visible window exists that is not yet stopped, its text is recorded
        // and "Przerwij" is clicked; the Przerwane check keeps this to one click.
        connect(&zegar, &QTimer::timeout, this, [&] {
            OknoOczekiwania *okno = BiezaceOknoOczekiwania();
            if (okno && okno->isVisible() && !okno->Przerwane()) {
                napis = okno->Label1->text();
                okno->btnPrzerwij->click();
            }
        });
        zegar.start(100);
        QElapsedTimer czas;
        czas.start();
        const bool wyslane = WyslijEmail("x@y.pl", "t", "tresc", "127.0.0.1", QString(), "a@b.pl", "u", "tajne",
                                         quint16(ntohs(a.sin_port)), 0);
        // The limits are restored before any check that could return from the function.
        LimitCzasuPobieraniaMs = staryLimit;
        LimitCzasuPolaczeniaMs = staryLimitPolaczenia;
        ::close(gniazdo);
        QVERIFY(!wyslane);
        QVERIFY2(czas.elapsed() < 5000, qPrintable(QString::number(czas.elapsed())));
        QCOMPARE(napis, QStringLiteral("Proszę czekać\nWysyłanie wiadomości e-mail"));
        // Exactly one box, the stop notice, with nothing added for the failed send.
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Wysyłka powiadomienia e-mail została przerwana: wiadomość nie została "
                                                   "wysłana."));
        QCOMPARE(k.ostatni().flagi, 64);
    }
};

QTEST_MAIN(TestProducent)
#include "tst_producent.moc"
