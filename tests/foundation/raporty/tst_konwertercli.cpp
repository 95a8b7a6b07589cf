// The embedded converter: its JSON replies and their messages through the PDF service, the
// console runner, and the package fetched from a local FTP server over TLS and extracted from a
// password-protected archive (an entry reaching outside the program folder is not written);
// the converter and the fetch ended by the wait window's "Przerwij".
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Raporty/KonwersjaPdf.h"
#include "Raporty/KonwerterCli.h"
#include "Raporty/ProszeCzekac.h"
#include "Kursy/Pobieranie.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shell script written as CLI.exe: it finds its own folder; if a "wolno" file is there it writes
// its PID to cli.pid and execs sleep 60, which keeps that PID so cli.pid names the hanging
// process; otherwise it prints odpowiedz.json as its reply and, when a "zapisz" file exists,
// writes to its second argument. The doubled %% is printf's escape, so the bytes written are
// "%PDF-1.4 cli", the content the tests compare.
const QByteArray SkryptKonwertera = "#!/bin/sh\n"
                                    "d=$(dirname \"$0\")\n"
                                    "if [ -f \"$d/wolno\" ]; then echo $$ > \"$d/cli.pid\"; exec sleep 60; fi\n"
                                    "cat \"$d/odpowiedz.json\"\n"
                                    "if [ -f \"$d/zapisz\" ]; then printf '%%PDF-1.4 cli' > \"$2\"; fi\n";

// Adds the execute bits for owner, group and others to the current permissions, so the script can
// be started as a program.
void Wykonywalny(const QString &plik)
{
    QFile::setPermissions(plik, QFile::permissions(plik) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// A port on 127.0.0.1 that takes connections (the system completes them) and never says a word.
class MilczacySerwer
{
public:
    // sin_port stays zero from the value-initialisation, so bind takes any free loopback port and
    // getsockname reads it back; if any step fails, port stays 0, which the tests check with port
    // > 0. Nothing ever calls accept, so clients connect and then hear nothing.
    MilczacySerwer()
    {
        m_gniazdo = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t d = sizeof a;
        if (m_gniazdo >= 0 && ::bind(m_gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_gniazdo, 8) == 0 &&
            ::getsockname(m_gniazdo, reinterpret_cast<sockaddr *>(&a), &d) == 0)
            port = ntohs(a.sin_port);
    }
    // Closing the listening socket ends the port and every connection waiting on it.
    ~MilczacySerwer()
    {
        if (m_gniazdo >= 0)
            ::close(m_gniazdo);
    }
    // Copying is deleted so the socket is closed exactly once.
    MilczacySerwer(const MilczacySerwer &) = delete;
    MilczacySerwer &operator=(const MilczacySerwer &) = delete;
    int port = 0;

private:
    // -1 until socket() succeeds; the destructor closes only a valid descriptor.
    int m_gniazdo = -1;
};

// A local FTP server (a script of the tests, standard library only) serving one folder to one
// account, with or without TLS.
class SerwerFtp
{
public:
    SerwerFtp(const QString &folderRoboczy, const QString &katalog, bool tls)
    {
        cert = folderRoboczy + QStringLiteral("/cert.pem");
        const QString klucz = folderRoboczy + QStringLiteral("/klucz.pem");
        if (!QFile::exists(cert)) {
            QProcess openssl;
            openssl.setStandardOutputFile(QProcess::nullDevice());
            openssl.setStandardErrorFile(QProcess::nullDevice());
            openssl.start(QStringLiteral("openssl"),
                              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                               QStringLiteral("-nodes"), QStringLiteral("-keyout"), klucz, QStringLiteral("-out"), cert,
                               QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                               QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
            openssl.waitForFinished(30000);
        }
        const QString plikPortu = folderRoboczy + QStringLiteral("/port.txt");
        // The port file is removed first so an earlier server's port, written in the same folder,
        // is never read as this one's.
        QFile::remove(plikPortu);
        // The server's output goes straight to the test's console.
        m_proces.setProcessChannelMode(QProcess::ForwardedChannels);
        m_proces.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(QX_FIXTURES_DIR "/raporty/serwer_ftps.py"), katalog, QStringLiteral("biblioteka"),
                        QStringLiteral("tajne haslo"), cert, klucz, plikPortu, tls ? QStringLiteral("1") : QStringLiteral("0")});
        // Waits at most 15 s for the server to write its port, stopping early if the process
        // exits.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(plikPortu) && t.elapsed() < 15000 && m_proces.state() != QProcess::NotRunning)
            QThread::msleep(50);
        // toInt gives 0 for an empty or non-numeric file, so a server that failed to start shows
        // as port 0.
        port = CzytajPlik(plikPortu).trimmed().toInt();
    }
    // kill, then wait up to 5 s, so the port is released before the next server starts.
    ~SerwerFtp()
    {
        m_proces.kill();
        m_proces.waitForFinished(5000);
    }
    int port = 0;
    // Path of the certificate, later given to the client through QX_PDF_FTP_CA.
    QString cert;

private:
    QProcess m_proces;
};

} // namespace

class TestKonwerterCli : public QObject
{
    Q_OBJECT

    int *m_malowania = nullptr;

public:
    // Counts paint events while m_malowania points at a counter; it returns the base result, so
    // every event still reaches the watched widget.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_malowania && e->type() == QEvent::Paint)
            ++*m_malowania;
        return QObject::eventFilter(o, e);
    }

private:

    // A fresh temporary home for each test, made in init and removed in cleanup.
    std::unique_ptr<TymczasowyDom> dom;
    // rtf is the source document and cel the PDF path the tests check.
    QString rtf, cel;

    // Puts the package in the program folder: a file for each library name, then CLI.exe holding
    // the converter script, made executable.
    void UstawPakiet()
    {
        for (const QString &p : PlikiBibliotekiPDF())
            ZapiszPlik(FolderProgramu + p, "x");
        ZapiszPlik(FolderProgramu + QStringLiteral("CLI.exe"), SkryptKonwertera);
        Wykonywalny(FolderProgramu + QStringLiteral("CLI.exe"));
    }

private slots:
    // FolderProgramu ends in a slash because the tests append file names to it directly, as in
    // FolderProgramu + "CLI.exe".
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*dom);
        FolderProgramu = dom->sciezka(QStringLiteral("program/"));
        FolderWydrukow = dom->sciezka(QStringLiteral("wydruki"));
        QDir().mkpath(FolderProgramu);
        QDir().mkpath(FolderWydrukow);
        QDir().mkpath(dom->sciezka(QStringLiteral("pdf")));
        rtf = FolderWydrukow + QStringLiteral("/Zestawienie.rtf");
        ZapiszPlik(rtf, "{\\rtf1 x}");
        cel = dom->sciezka(QStringLiteral("pdf/Zestawienie.pdf"));
        // Embedded converter on, the PDF opened after it is made, and a 20 s conversion limit.
        EmbeddedPDF = true;
        OpenPDF = true;
        LimitCzasuKonwersjiMs = 20000;
        // Environment variables are process-wide, so the FTP and archive settings of an earlier
        // test are cleared here.
        for (const char *z : {"QX_PDF_FTP_ADRES", "QX_PDF_FTP_UZYTKOWNIK", "QX_PDF_FTP_HASLO", "QX_PDF_ARCHIWUM_HASLO", "QX_PDF_FTP_CA"})
            qunsetenv(z);
    }
    void cleanup() { dom.reset(); }

    // Every reply of the converter through the PDF service: the message of its class, or the
    // PDF made and opened. A failure leaves the earlier PDF.
    void odpowiedziKonwertera_data()
    {
        // Each row gives the converter's reply, whether the script also writes the PDF, and the
        // one message expected.
        QTest::addColumn<QByteArray>("odpowiedz");
        QTest::addColumn<bool>("zapisuje");
        QTest::addColumn<QString>("komunikat"); // empty: success
        // A reply of about 100 kB, far longer than one read.
        const QByteArray dluga = "{\"status\":\"error\",\"type\":\"ConversionError\",\"message\":\"" + QByteArray(100000, 'x') + "\"}";
        QTest::newRow("sukces") << QByteArray("{\"status\":\"success\"}") << true << QString();
        // A success reply with no file written still fails with the conversion message.
        QTest::newRow("sukces bez pliku") << QByteArray("{\"status\":\"success\"}") << false << QStringLiteral("Błąd konwersji!");
        QTest::newRow("FileNotFound") << QByteArray("{\"status\":\"error\",\"type\":\"FileNotFound\",\"message\":\"brak\"}") << false
                                      << QStringLiteral("Nie znaleziono pliku źródłowego!");
        QTest::newRow("ConversionError") << QByteArray("{\"status\":\"error\",\"type\":\"ConversionError\"}") << true
                                         << QStringLiteral("Błąd konwersji!");
        QTest::newRow("InvalidArgLength") << QByteArray("{\"status\":\"error\",\"type\":\"InvalidArgLength\",\"message\":null}") << false
                                          << QStringLiteral("Nieprawidłowa długość argumentu!");
        // Type names are matched by case: "filenotfound" counts as an unknown type.
        QTest::newRow("inny typ") << QByteArray("{\"status\":\"error\",\"type\":\"filenotfound\",\"message\":\"m\"}") << false
                                  << QStringLiteral("Błąd nieznanego typu!");
        // Status is matched by case too: "ok", "Success" and a missing status all count as
        // unrecognised.
        QTest::newRow("status ok") << QByteArray("{\"status\":\"ok\"}") << true << QStringLiteral("Nierozpoznany status błędu!");
        QTest::newRow("status Success") << QByteArray("{\"status\":\"Success\"}") << true << QStringLiteral("Nierozpoznany status błędu!");
        QTest::newRow("bez statusu") << QByteArray("{}") << true << QStringLiteral("Nierozpoznany status błędu!");
        // Text that is not JSON and JSON that is not an object get different messages.
        QTest::newRow("nie JSON") << QByteArray("Done.") << true << QStringLiteral("Nieprawidłowa odpowiedź JSON z modułu konwersji!");
        QTest::newRow("JSON nie obiekt") << QByteArray("[\"success\"]") << true << QStringLiteral("Błąd podczas tworzenia pliku PDF!");
        // A message that is an object fails as a general PDF error, matching WartoscJson's throw
        // on objects in programKonsolowy.
        QTest::newRow("wiadomość obiektem") << QByteArray("{\"status\":\"error\",\"type\":\"FileNotFound\",\"message\":{}}") << false
                                            << QStringLiteral("Błąd podczas tworzenia pliku PDF!");
        QTest::newRow("długa odpowiedź") << dluga << false << QStringLiteral("Błąd konwersji!");
    }
    // On success the new PDF is opened and no message is shown; on failure exactly one message
    // appears, the earlier PDF remains and nothing is opened.
    void odpowiedziKonwertera()
    {
        QFETCH(QByteArray, odpowiedz);
        QFETCH(bool, zapisuje);
        QFETCH(QString, komunikat);
        UstawPakiet();
        // The reply the script prints.
        ZapiszPlik(FolderProgramu + QStringLiteral("odpowiedz.json"), odpowiedz);
        if (zapisuje)
            ZapiszPlik(FolderProgramu + QStringLiteral("zapisz"), "1");
        // The earlier PDF, which every failing row must leave untouched.
        ZapiszPlik(cel, "STARY PDF");
        NagranaPowloka powloka;
        powloka.odpowiedzZapisu = cel;
        SkryptowaneKomunikaty komunikaty;

        const bool wynik = UtworzPDF(QStringLiteral("Zestawienie"), rtf);
        if (komunikat.isEmpty()) {
            QVERIFY(wynik);
            QCOMPARE(komunikaty.ile(), 0);
            QCOMPARE(CzytajPlik(cel), QByteArray("%PDF-1.4 cli"));
            QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(cel)});
        } else {
            QVERIFY(!wynik);
            QCOMPARE(komunikaty.ile(), 1);
            QCOMPARE(komunikaty.ostatni().tekst, komunikat);
            QCOMPARE(CzytajPlik(cel), QByteArray("STARY PDF"));
            QVERIFY(powloka.otwarte.isEmpty());
        }
    }

    void programKonsolowy()
    {
        // all output is read, whatever its size, in reads of the buffer's size
        const QString plik = dom->sciezka(QStringLiteral("duzy.txt"));
        // 300000 ASCII bytes and a two-byte UTF-8 letter: 300002 bytes, 73 full 4096-byte reads
        // and a partial one. The return value is this byte count, not the 300001 characters.
        const QByteArray tresc = QByteArray(300000, 'a') + "ż";
        ZapiszPlik(plik, tresc);
        QString wyjscie;
        QCOMPARE(WykonajProgramKonsolowy(QStringLiteral("/bin/cat"), {plik}, wyjscie, 4096), qint64(tresc.size()));
        QCOMPARE(wyjscie, QString::fromUtf8(tresc));

        try {
            // A program that does not exist throws WyjatekPdf whose text starts with the system
            // error prefix.
            WykonajProgramKonsolowy(dom->sciezka(QStringLiteral("nie-ma.exe")), {}, wyjscie);
            QFAIL("a missing program must throw");
        } catch (const WyjatekPdf &e) {
            QVERIFY(e.Tekst().startsWith(QStringLiteral("Failed creating the console process. System error msg: ")));
        }

        // WartoscJson returns a string as it is, the default for null or a missing key, "true" for
        // a bool, and throws for an object; JsonNaTekst throws for an array.
        QJsonObject o{{QStringLiteral("s"), QStringLiteral("tekst")}, {QStringLiteral("n"), QJsonValue::Null},
                      {QStringLiteral("b"), true}, {QStringLiteral("o"), QJsonObject()}, {QStringLiteral("a"), QJsonArray()}};
        QCOMPARE(WartoscJson(o, QStringLiteral("s"), QStringLiteral("d")), QStringLiteral("tekst"));
        QCOMPARE(WartoscJson(o, QStringLiteral("n"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(WartoscJson(o, QStringLiteral("brak"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(WartoscJson(o, QStringLiteral("b"), QString()), QStringLiteral("true"));
        QVERIFY_THROWS_EXCEPTION(WyjatekPdf, WartoscJson(o, QStringLiteral("o"), QString()));
        QVERIFY_THROWS_EXCEPTION(WyjatekPdf, JsonNaTekst(o.value(QStringLiteral("a"))));
    }

    // The converter that hangs, and the package's fetch from a server that never answers: the
    // wait window goes on painting ("Aktualizacja sterownika" over "Tworzenie pliku PDF" while
    // the package comes) and its "Przerwij" ends the work at once with one Polish message;
    // the converter is killed, nothing of the fetch is left, the earlier PDF is kept.
    void przerwanie_data()
    {
        // pobieranie picks the fetch row; okno is the window title text that must be on screen
        // when Przerwij is pressed.
        QTest::addColumn<bool>("pobieranie");
        QTest::addColumn<QString>("okno"); // the window whose Przerwij is pressed
        QTest::newRow("konwerter") << false << QStringLiteral("Tworzenie pliku PDF");
        QTest::newRow("pobieranie pakietu") << true << QStringLiteral("Aktualizacja sterownika");
    }
    void przerwanie()
    {
        QFETCH(bool, pobieranie);
        QFETCH(QString, okno);
        // Made in both rows and checked, though only the fetch row points the client at it.
        MilczacySerwer milczacy;
        QVERIFY(milczacy.port > 0);
        // Connection and download limits are raised to 15 s, so no timeout ends the wait; the
        // elapsed check below requires under 10 s, so only Przerwij can have ended it.
        const long staryLimitPolaczenia = LimitCzasuPolaczeniaMs, staryLimitPobierania = LimitCzasuPobieraniaMs;
        LimitCzasuPolaczeniaMs = LimitCzasuPobieraniaMs = 15000;
        if (pobieranie) {
            // Only the address and user are set; with the silent server, the fetch waits for an
            // answer that never comes.
            qputenv("QX_PDF_FTP_ADRES", "127.0.0.1:" + QByteArray::number(milczacy.port));
            qputenv("QX_PDF_FTP_UZYTKOWNIK", "biblioteka");
        } else {
            UstawPakiet();
            // "wolno" makes the converter script hang in sleep 60 after writing cli.pid.
            ZapiszPlik(FolderProgramu + QStringLiteral("wolno"), "1");
        }
        ZapiszPlik(cel, "STARY PDF");
        NagranaPowloka powloka;
        powloka.odpowiedzZapisu = cel;
        SkryptowaneKomunikaty komunikaty;

        bool namalowane = false;
        int malowan = 0;
        // QPointer becomes null if the window is deleted, so an old window is never compared as a
        // dangling pointer.
        QPointer<OknoOczekiwania> widziane;
        QTimer zegar;
        // Every 50 ms, from whatever event loop runs during UtworzPDF, the current wait window is
        // checked. A window that is hidden, has another title or is already aborted is ignored. On
        // the first sighting the paint counter is hooked on and a repaint is asked for; Przerwij
        // is clicked only once a paint was counted, which shows the window still paints while the
        // work blocks.
        connect(&zegar, &QTimer::timeout, this, [&] {
            OknoOczekiwania *o = BiezaceOknoOczekiwania();
            if (!o || !o->isVisible() || !o->Label1->text().contains(okno) || o->Przerwane())
                return;
            if (widziane != o) {
                // the job has begun (the converter runs, or the fetch waits for the server)
                if (!pobieranie && !QFile::exists(FolderProgramu + QStringLiteral("cli.pid")))
                    return;
                widziane = o;
                malowan = 0;
                o->installEventFilter(this);
                o->update();
                return;
            }
            if (malowan == 0)
                return;
            namalowane = true;
            QTest::mouseClick(o->btnPrzerwij, Qt::LeftButton);
        });
        // Set before the timer starts and cleared after the call, so the filter counts nothing
        // outside this wait.
        m_malowania = &malowan;
        zegar.start(50);
        QElapsedTimer czas;
        czas.start();
        // The aborted run must return false.
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        zegar.stop();
        m_malowania = nullptr;
        LimitCzasuPolaczeniaMs = staryLimitPolaczenia;
        LimitCzasuPobieraniaMs = staryLimitPobierania;
        QVERIFY(namalowane);
        QVERIFY2(czas.elapsed() < 10000, qPrintable(QString::number(czas.elapsed())));
        // Exactly one message: the abort notice, not a second error from the interrupted work.
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Tworzenie pliku PDF zostało przerwane.\r\nPlik PDF nie został utworzony."));
        QCOMPARE(komunikaty.ostatni().flagi, 64);
        QCOMPARE(CzytajPlik(cel), QByteArray("STARY PDF"));
        QVERIFY(powloka.otwarte.isEmpty());
        // No wait window is left open after the abort.
        QVERIFY(!BiezaceOknoOczekiwania());
        if (pobieranie) {
            QVERIFY(!JestBibliotekaPDF());
            // No ilc* files, hidden ones included, are left in the working folder from the broken
            // fetch.
            QCOMPARE(QDir(FolderRoboczy).entryList({QStringLiteral("ilc*")}, QDir::Files | QDir::Hidden), QStringList());
        } else {
            // The sleeping process must disappear or become a zombie: in /proc/<pid>/stat the
            // state letter follows the ") " that closes the command name. This is polled for up to
            // 5 s.
            const QString stat = QStringLiteral("/proc/") + QString::fromLatin1(CzytajPlik(FolderProgramu + QStringLiteral("cli.pid")).trimmed()) +
                                 QStringLiteral("/stat");
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(stat) || CzytajPlik(stat).contains(") Z "), 5000);
        }
    }

    // The package missing: fetched once from the FTP server over TLS, extracted (only plain
    // names, inside the program folder), used; the next PDF needs no server. A wrong archive
    // password and an unconfigured or plain-text server end in the package's own messages.
    void pakietZSerweraFtp()
    {
        // the package: the converter, its six libraries, and entries aiming elsewhere
        const QString zrodla = dom->sciezka(QStringLiteral("zrodla/pakiet"));
        QDir().mkpath(zrodla);
        for (const QString &p : PlikiBibliotekiPDF())
            ZapiszPlik(zrodla + QLatin1Char('/') + p, "biblioteka");
        ZapiszPlik(zrodla + QStringLiteral("/CLI.exe"), SkryptKonwertera);
        Wykonywalny(zrodla + QStringLiteral("/CLI.exe"));
        // The reply and "zapisz" travel in the package, so the extracted converter succeeds and
        // writes the PDF.
        ZapiszPlik(zrodla + QStringLiteral("/odpowiedz.json"), "{\"status\":\"success\"}");
        ZapiszPlik(zrodla + QStringLiteral("/zapisz"), "1");
        // A file outside the package folder, named in the archive by a relative and by an absolute
        // path.
        ZapiszPlik(dom->sciezka(QStringLiteral("zrodla/poza.txt")), "poza");
        const QString ftp = dom->sciezka(QStringLiteral("ftp"));
        QDir().mkpath(ftp);
        // -q is quiet, -P sets the archive password, and the archive is written into the folder
        // the FTP server offers.
        QStringList argumenty{QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("12345678901"), ftp + QStringLiteral("/ilc.dat")};
        argumenty << PlikiBibliotekiPDF() << QStringLiteral("odpowiedz.json") << QStringLiteral("zapisz")
                  << QStringLiteral("../poza.txt") << dom->sciezka(QStringLiteral("zrodla/poza.txt"));
        QProcess zip;
        zip.setWorkingDirectory(zrodla);
        zip.start(QStringLiteral("zip"), argumenty);
        QVERIFY(zip.waitForFinished(30000) && zip.exitCode() == 0);
        // The rename covers zip adding ".zip" to the name; if it did not, the rename fails and the
        // check below still holds.
        QFile::rename(ftp + QStringLiteral("/ilc.dat.zip"), ftp + QStringLiteral("/ilc.dat"));
        QVERIFY(QFile::exists(ftp + QStringLiteral("/ilc.dat")));

        NagranaPowloka powloka;
        powloka.odpowiedzZapisu = cel;
        SkryptowaneKomunikaty komunikaty;
        const QStringList bladPakietu{QStringLiteral("Błąd pobierania biblioteki. Proszę sprawdzić połączenie internetowe!"),
                                      QStringLiteral("PDF nie został wykonany - brak niezbędnych bibliotek.")};
        // Collects the texts of all messages shown so far and clears them, so each step checks
        // only its own messages.
        auto teksty = [&] {
            QStringList t;
            for (const auto &k : komunikaty.komunikaty())
                t << k.tekst;
            komunikaty.wyczysc();
            return t;
        };

        // not configured
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), bladPakietu);

        qputenv("QX_PDF_FTP_UZYTKOWNIK", "biblioteka");
        qputenv("QX_PDF_FTP_HASLO", "tajne haslo");
        {
            // a server without TLS never gets the password
            SerwerFtp bezTls(FolderRoboczy, ftp, false);
            QVERIFY(bezTls.port > 0);
            qputenv("QX_PDF_FTP_ADRES", QByteArray("127.0.0.1:") + QByteArray::number(bezTls.port));
            QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
            QCOMPARE(teksty(), bladPakietu);
        }

        // The TLS server; QX_PDF_FTP_CA points at its self-signed certificate.
        SerwerFtp serwer(FolderRoboczy, ftp, true);
        QVERIFY(serwer.port > 0);
        qputenv("QX_PDF_FTP_ADRES", QByteArray("127.0.0.1:") + QByteArray::number(serwer.port));
        qputenv("QX_PDF_FTP_CA", serwer.cert.toUtf8());

        // A password different from the one given to zip: the unpack message, then the
        // missing-library message, and no package left behind.
        qputenv("QX_PDF_ARCHIWUM_HASLO", "00000000000");
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), (QStringList{QStringLiteral("Błąd rozpakowania biblioteki!"), bladPakietu.last()}));
        QVERIFY(!JestBibliotekaPDF());

        // The archive's own password: the package is fetched, unpacked and used, with no messages.
        qputenv("QX_PDF_ARCHIWUM_HASLO", "12345678901");
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), QStringList());
        QVERIFY(JestBibliotekaPDF());
        QCOMPARE(CzytajPlik(cel), QByteArray("%PDF-1.4 cli"));
        // Library content comes from the archive, nothing lands one level above the program
        // folder, no tmp folder remains, and the downloaded files are gone from the working
        // folder.
        QCOMPARE(CzytajPlik(FolderProgramu + QStringLiteral("clrjit.dll")), QByteArray("biblioteka"));
        QVERIFY(!QFile::exists(dom->sciezka(QStringLiteral("poza.txt"))));
        QVERIFY(!QDir(FolderProgramu + QStringLiteral("tmp")).exists());
        QVERIFY(!QFile::exists(FolderRoboczy + QStringLiteral("/ilc.dat")));
        QVERIFY(!QFile::exists(FolderRoboczy + QStringLiteral("/ilc.zip")));

        // the package is there: no server needed any more
        qputenv("QX_PDF_FTP_ADRES", "127.0.0.1:1");
        // Removing the PDF first makes the check below prove that a new one was written.
        QFile::remove(cel);
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), QStringList());
        QVERIFY(QFile::exists(cel));
    }
};

// Creates the application and runs the private slots in order, each between init and cleanup; the
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestKonwerterCli)
#include "tst_konwertercli.moc"
