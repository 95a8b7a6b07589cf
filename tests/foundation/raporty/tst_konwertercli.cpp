// The embedded converter: its JSON replies and their messages through the PDF service, the
// console runner, and the package fetched from a local FTP server over TLS and extracted from a
// password-protected archive (an entry reaching outside the program folder is not written).
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Raporty/KonwersjaPdf.h"
#include "Raporty/KonwerterCli.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

const QByteArray SkryptKonwertera = "#!/bin/sh\n"
                                    "d=$(dirname \"$0\")\n"
                                    "cat \"$d/odpowiedz.json\"\n"
                                    "if [ -f \"$d/zapisz\" ]; then printf '%%PDF-1.4 cli' > \"$2\"; fi\n";

void Wykonywalny(const QString &plik)
{
    QFile::setPermissions(plik, QFile::permissions(plik) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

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
        QFile::remove(plikPortu);
        m_proces.setProcessChannelMode(QProcess::ForwardedChannels);
        m_proces.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(QX_FIXTURES_DIR "/raporty/serwer_ftps.py"), katalog, QStringLiteral("biblioteka"),
                        QStringLiteral("tajne haslo"), cert, klucz, plikPortu, tls ? QStringLiteral("1") : QStringLiteral("0")});
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(plikPortu) && t.elapsed() < 15000 && m_proces.state() != QProcess::NotRunning)
            QThread::msleep(50);
        port = CzytajPlik(plikPortu).trimmed().toInt();
    }
    ~SerwerFtp()
    {
        m_proces.kill();
        m_proces.waitForFinished(5000);
    }
    int port = 0;
    QString cert;

private:
    QProcess m_proces;
};

} // namespace

class TestKonwerterCli : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    QString rtf, cel;

    void UstawPakiet()
    {
        for (const QString &p : PlikiBibliotekiPDF())
            ZapiszPlik(FolderProgramu + p, "x");
        ZapiszPlik(FolderProgramu + QStringLiteral("CLI.exe"), SkryptKonwertera);
        Wykonywalny(FolderProgramu + QStringLiteral("CLI.exe"));
    }

private slots:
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
        EmbeddedPDF = true;
        OpenPDF = true;
        LimitCzasuKonwersjiMs = 20000;
        for (const char *z : {"QX_PDF_FTP_ADRES", "QX_PDF_FTP_UZYTKOWNIK", "QX_PDF_FTP_HASLO", "QX_PDF_ARCHIWUM_HASLO", "QX_PDF_FTP_CA"})
            qunsetenv(z);
    }
    void cleanup() { dom.reset(); }

    // Every reply of the converter through the PDF service: the message of its class, or the
    // PDF made and opened. A failure leaves the earlier PDF.
    void odpowiedziKonwertera_data()
    {
        QTest::addColumn<QByteArray>("odpowiedz");
        QTest::addColumn<bool>("zapisuje");
        QTest::addColumn<QString>("komunikat"); // empty: success
        const QByteArray dluga = "{\"status\":\"error\",\"type\":\"ConversionError\",\"message\":\"" + QByteArray(100000, 'x') + "\"}";
        QTest::newRow("sukces") << QByteArray("{\"status\":\"success\"}") << true << QString();
        QTest::newRow("sukces bez pliku") << QByteArray("{\"status\":\"success\"}") << false << QStringLiteral("Błąd konwersji!");
        QTest::newRow("FileNotFound") << QByteArray("{\"status\":\"error\",\"type\":\"FileNotFound\",\"message\":\"brak\"}") << false
                                      << QStringLiteral("Nie znaleziono pliku źródłowego!");
        QTest::newRow("ConversionError") << QByteArray("{\"status\":\"error\",\"type\":\"ConversionError\"}") << true
                                         << QStringLiteral("Błąd konwersji!");
        QTest::newRow("InvalidArgLength") << QByteArray("{\"status\":\"error\",\"type\":\"InvalidArgLength\",\"message\":null}") << false
                                          << QStringLiteral("Nieprawidłowa długość argumentu!");
        QTest::newRow("inny typ") << QByteArray("{\"status\":\"error\",\"type\":\"filenotfound\",\"message\":\"m\"}") << false
                                  << QStringLiteral("Błąd nieznanego typu!");
        QTest::newRow("status ok") << QByteArray("{\"status\":\"ok\"}") << true << QStringLiteral("Nierozpoznany status błędu!");
        QTest::newRow("status Success") << QByteArray("{\"status\":\"Success\"}") << true << QStringLiteral("Nierozpoznany status błędu!");
        QTest::newRow("bez statusu") << QByteArray("{}") << true << QStringLiteral("Nierozpoznany status błędu!");
        QTest::newRow("nie JSON") << QByteArray("Done.") << true << QStringLiteral("Nieprawidłowa odpowiedź JSON z modułu konwersji!");
        QTest::newRow("JSON nie obiekt") << QByteArray("[\"success\"]") << true << QStringLiteral("Błąd podczas tworzenia pliku PDF!");
        QTest::newRow("wiadomość obiektem") << QByteArray("{\"status\":\"error\",\"type\":\"FileNotFound\",\"message\":{}}") << false
                                            << QStringLiteral("Błąd podczas tworzenia pliku PDF!");
        QTest::newRow("długa odpowiedź") << dluga << false << QStringLiteral("Błąd konwersji!");
    }
    void odpowiedziKonwertera()
    {
        QFETCH(QByteArray, odpowiedz);
        QFETCH(bool, zapisuje);
        QFETCH(QString, komunikat);
        UstawPakiet();
        ZapiszPlik(FolderProgramu + QStringLiteral("odpowiedz.json"), odpowiedz);
        if (zapisuje)
            ZapiszPlik(FolderProgramu + QStringLiteral("zapisz"), "1");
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
        const QByteArray tresc = QByteArray(300000, 'a') + "ż";
        ZapiszPlik(plik, tresc);
        QString wyjscie;
        QCOMPARE(WykonajProgramKonsolowy(QStringLiteral("/bin/cat"), {plik}, wyjscie, 4096), qint64(tresc.size()));
        QCOMPARE(wyjscie, QString::fromUtf8(tresc));

        try {
            WykonajProgramKonsolowy(dom->sciezka(QStringLiteral("nie-ma.exe")), {}, wyjscie);
            QFAIL("a missing program must throw");
        } catch (const WyjatekPdf &e) {
            QVERIFY(e.Tekst().startsWith(QStringLiteral("Failed creating the console process. System error msg: ")));
        }

        QJsonObject o{{QStringLiteral("s"), QStringLiteral("tekst")}, {QStringLiteral("n"), QJsonValue::Null},
                      {QStringLiteral("b"), true}, {QStringLiteral("o"), QJsonObject()}, {QStringLiteral("a"), QJsonArray()}};
        QCOMPARE(WartoscJson(o, QStringLiteral("s"), QStringLiteral("d")), QStringLiteral("tekst"));
        QCOMPARE(WartoscJson(o, QStringLiteral("n"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(WartoscJson(o, QStringLiteral("brak"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(WartoscJson(o, QStringLiteral("b"), QString()), QStringLiteral("true"));
        QVERIFY_THROWS_EXCEPTION(WyjatekPdf, WartoscJson(o, QStringLiteral("o"), QString()));
        QVERIFY_THROWS_EXCEPTION(WyjatekPdf, JsonNaTekst(o.value(QStringLiteral("a"))));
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
        ZapiszPlik(zrodla + QStringLiteral("/odpowiedz.json"), "{\"status\":\"success\"}");
        ZapiszPlik(zrodla + QStringLiteral("/zapisz"), "1");
        ZapiszPlik(dom->sciezka(QStringLiteral("zrodla/poza.txt")), "poza");
        const QString ftp = dom->sciezka(QStringLiteral("ftp"));
        QDir().mkpath(ftp);
        QStringList argumenty{QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("12345678901"), ftp + QStringLiteral("/ilc.dat")};
        argumenty << PlikiBibliotekiPDF() << QStringLiteral("odpowiedz.json") << QStringLiteral("zapisz")
                  << QStringLiteral("../poza.txt") << dom->sciezka(QStringLiteral("zrodla/poza.txt"));
        QProcess zip;
        zip.setWorkingDirectory(zrodla);
        zip.start(QStringLiteral("zip"), argumenty);
        QVERIFY(zip.waitForFinished(30000) && zip.exitCode() == 0);
        QFile::rename(ftp + QStringLiteral("/ilc.dat.zip"), ftp + QStringLiteral("/ilc.dat"));
        QVERIFY(QFile::exists(ftp + QStringLiteral("/ilc.dat")));

        NagranaPowloka powloka;
        powloka.odpowiedzZapisu = cel;
        SkryptowaneKomunikaty komunikaty;
        const QStringList bladPakietu{QStringLiteral("Błąd pobierania biblioteki. Proszę sprawdzić połączenie internetowe!"),
                                      QStringLiteral("PDF nie został wykonany - brak niezbędnych bibliotek.")};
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

        SerwerFtp serwer(FolderRoboczy, ftp, true);
        QVERIFY(serwer.port > 0);
        qputenv("QX_PDF_FTP_ADRES", QByteArray("127.0.0.1:") + QByteArray::number(serwer.port));
        qputenv("QX_PDF_FTP_CA", serwer.cert.toUtf8());

        qputenv("QX_PDF_ARCHIWUM_HASLO", "00000000000");
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), (QStringList{QStringLiteral("Błąd rozpakowania biblioteki!"), bladPakietu.last()}));
        QVERIFY(!JestBibliotekaPDF());

        qputenv("QX_PDF_ARCHIWUM_HASLO", "12345678901");
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), QStringList());
        QVERIFY(JestBibliotekaPDF());
        QCOMPARE(CzytajPlik(cel), QByteArray("%PDF-1.4 cli"));
        QCOMPARE(CzytajPlik(FolderProgramu + QStringLiteral("clrjit.dll")), QByteArray("biblioteka"));
        QVERIFY(!QFile::exists(dom->sciezka(QStringLiteral("poza.txt"))));
        QVERIFY(!QDir(FolderProgramu + QStringLiteral("tmp")).exists());
        QVERIFY(!QFile::exists(FolderRoboczy + QStringLiteral("/ilc.dat")));
        QVERIFY(!QFile::exists(FolderRoboczy + QStringLiteral("/ilc.zip")));

        // the package is there: no server needed any more
        qputenv("QX_PDF_FTP_ADRES", "127.0.0.1:1");
        QFile::remove(cel);
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(teksty(), QStringList());
        QVERIFY(QFile::exists(cel));
    }
};

QTEST_MAIN(TestKonwerterCli)
#include "tst_konwertercli.moc"
