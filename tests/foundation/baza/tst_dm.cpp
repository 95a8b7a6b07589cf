// The data module: the database name, the connection and its failures, the event-log lines,
// the settlement rows of the analytic report, two processes on one local database.
#include "Uslugi/Cp1250.h"
#include "Baza/DM.h"
#include "Uslugi/Komunikaty.h"
#include "Baza/Schemat.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QtTest>

#include <cstdio>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

// Marker in argv[1] that makes main run ProcesPomocniczy instead of the tests. The helper then
// reads the database location from argv[2] and its own data folder from argv[3].
const char *const PROCES_POMOCNICZY = "--proces-pomocniczy";
// No-break space. The Polish locale puts it between thousands in the formatted differences, as in
// "+ 120 296,30".
const QChar NBSP(0x00A0);

// Turns decimal text into Money by integer arithmetic, so no double rounding touches the test
// values. The fraction is padded on the right to four digits: "4.3" gives whole 4 and fraction
// "3000", so 4 * SkalaKwoty + 3000. The sign is read from the text, not from the whole part. For
// "-0.01", the whole part "-0" parses as 0 and the fraction as 100, so the result is 0 *
// SkalaKwoty - 100, which is negative as it should be.
Money K(const char *tekst) // "12.3456" -> Money
{
    const QString t = QString::fromLatin1(tekst);
    const int kropka = t.indexOf(QLatin1Char('.'));
    const QString ulamek = (kropka < 0 ? QString() : t.mid(kropka + 1)).leftJustified(4, QLatin1Char('0'));
    const qint64 calosc = (kropka < 0 ? t : t.left(kropka)).toLongLong();
    const qint64 u = ulamek.toLongLong();
    return t.startsWith(QLatin1Char('-')) ? calosc * SkalaKwoty - u : calosc * SkalaKwoty + u;
}

// A second program on the same local database: opens it through the data module, adds a group,
// reports "OTWARTA" and keeps the database open until it reads a line.
int ProcesPomocniczy(int argc, char **argv)
{
    // The helper builds its own application object, because main hands control here before it
    // creates one.
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // argv[2] is the database location shared with the parent. argv[3] is a folder of the helper's
    // own, so its event log and program folder never mix with the parent's.
    LokalizacjaBazy = a.value(2);
    FolderDanych = a.value(3);
    // FolderProgramu keeps a trailing slash, the same form init gives it.
    FolderProgramu = a.value(3) + QLatin1Char('/');
    // Every message goes to stderr and is answered with OK, so no dialog can block the helper. The
    // parent reads this text when "OTWARTA" never comes, and the engine-folder tests search it.
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::fprintf(stderr, "%s\n", tekst.toUtf8().constData());
        return KomunikatIdOK;
    });
    // Exit code 1 means the data module could not be created.
    if (!UtworzDataModule())
        return 1;
    // The row is committed before "OTWARTA" is printed, so the parent's count sees it while both
    // connections are open.
    try {
        Transakcja tr(DataModule1->IBDatabase1);
        Zapytanie q(tr, QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES (:opis)"));
        q.UstawTekst(QStringLiteral("opis"), QStringLiteral("z drugiego procesu"));
        q.Wykonaj();
        tr.Commit();
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "%s\n", b.what());
        ZwolnijDataModule();
        return 2;
    }
    std::printf("OTWARTA\n");
    // stdout is a pipe here and so is buffered. Without this flush the parent would wait for
    // "OTWARTA" until its timeout.
    std::fflush(stdout);
    char linia[64];
    // Blocks until the parent writes a line or closes the write channel. End of input counts the
    // same, so the helper never hangs once the parent is done. The database stays open for the
    // whole wait.
    if (!std::fgets(linia, sizeof linia, stdin))
        linia[0] = 0;
    // Releasing the data module writes the closing line into the helper's own Proglog.txt, which
    // dwaProcesyNaJednejBazie then checks.
    ZwolnijDataModule();
    return 0;
}

} // namespace

// Each test gets a fresh temporary folder with empty data and program folders. cleanup releases
// the data module before that folder is removed.
class TestDM : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> folder;

    // Reads the event log from the current data folder and decodes it from CP1250. It is read anew
    // at each call, so every check sees the lines written so far.
    QString Log() const { return ZCp1250(CzytajPlik(FolderDanych + QStringLiteral("/Proglog.txt"))); }

private slots:
    // The Polish locale makes the formatted differences use a decimal comma and the no-break
    // thousands separator.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // The database location defaults to the data folder, and the network location is cleared. The
    // statement limit goes back to -1, the value nieudanaAktualizacja restores so the schema
    // upgrade can finish.
    void init()
    {
        folder = std::make_unique<TymczasowyKatalog>();
        FolderDanych = folder->sciezka(QStringLiteral("dane"));
        QDir().mkpath(FolderDanych);
        FolderProgramu = folder->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderProgramu);
        LokalizacjaBazy = FolderDanych;
        LokalizacjaSieciowa.clear();
        UstawLimitInstrukcji(-1);
    }
    void cleanup()
    {
        // The data module is released before the folder is removed, so the database file is closed
        // before its folder goes. The limit is also reset here, so a test that fails midway does
        // not pass its limit on.
        ZwolnijDataModule();
        UstawLimitInstrukcji(-1);
        folder.reset();
    }

    void nazwaBazy_data()
    {
        // Cases map a location to the database file name. A folder gets qx.fdb added with a
        // separator in the folder's own style: a backslash after a Windows path, a slash
        // otherwise, and none when one already ends it. A name ending in .fdb, in any letter case,
        // is taken as the file itself.
        QTest::addColumn<QString>("lokalizacja");
        QTest::addColumn<QString>("nazwa");
        QTest::newRow("folder") << "C:\\Dane" << "C:\\Dane\\qx.fdb";
        QTest::newRow("folder z ukośnikiem") << "C:\\Dane\\" << "C:\\Dane\\qx.fdb";
        QTest::newRow("serwer, ścieżka z /") << "srv:/bazy" << "srv:/bazy/qx.fdb";
        QTest::newRow("serwer, / na końcu") << "srv:/data/" << "srv:/data/qx.fdb";
        QTest::newRow("serwer, folder Windows") << "srv:D:\\Bazy" << "srv:D:\\Bazy\\qx.fdb";
        QTest::newRow("plik FDB") << "srv:D:\\x\\moja.FDB" << "srv:D:\\x\\moja.FDB";
        QTest::newRow("plik Fdb") << "/dane/kopia.Fdb" << "/dane/kopia.Fdb";
        QTest::newRow("folder Linux") << "/home/jan/.local/share/Brevant/Quorvex/Dane"
                                      << "/home/jan/.local/share/Brevant/Quorvex/Dane/qx.fdb";
        QTest::newRow("folder Linux z /") << "/srv/quorvex/" << "/srv/quorvex/qx.fdb";
        // The host/port prefix before the colon is kept as written, and only the path after it
        // gets qx.fdb.
        QTest::newRow("serwer z portem") << "127.0.0.1/3050:/var/lib/qx" << "127.0.0.1/3050:/var/lib/qx/qx.fdb";
        // the first line of fnet.cfg as an editor left it: the blanks are no part of the name
        QTest::newRow("plik, odstęp na końcu") << "srv:/bazy/x.fdb \t" << "srv:/bazy/x.fdb";
        // Trailing blanks are dropped before the folder rule runs, so no blank ends up before
        // "/qx.fdb".
        QTest::newRow("folder, odstęp na końcu") << "srv:/bazy " << "srv:/bazy/qx.fdb";
    }
    void nazwaBazy()
    {
        QFETCH(QString, lokalizacja);
        QFETCH(QString, nazwa);
        QCOMPARE(NazwaBazyDanych(lokalizacja), nazwa);
    }

    // The message names the file that was opened, as written.
    void komunikatPolaczenia()
    {
        // Without a cause the message is a single sentence. With one, the cause follows after
        // CRLF.
        QCOMPARE(KomunikatPolaczeniaBazy(NazwaBazyDanych(QStringLiteral("srv:/bazy/qx.fdb"))),
                 QStringLiteral("Połączenie z bazą (srv:/bazy/qx.fdb) zakończone niepowodzeniem."));
        QCOMPARE(KomunikatPolaczeniaBazy(NazwaBazyDanych(QStringLiteral("/home/u/Dane")), QStringLiteral("Przyczyna.")),
                 QStringLiteral("Połączenie z bazą (/home/u/Dane/qx.fdb) zakończone niepowodzeniem.\r\nPrzyczyna."));
    }

    // A location that cannot be opened: the message (the database's name as written), then
    // the cause in Polish and the engine's text as a detail; no data module, and no event-log
    // line at all.
    void nieudanePolaczenie_data()
    {
        QTest::addColumn<QString>("lokalizacja");
        QTest::addColumn<QString>("przyczyna");
        // Locations without a colon are names made absolute inside the temporary folder. The
        // server form is kept as written.
        QTest::newRow("brak pliku") << QStringLiteral("brak") << QStringLiteral("Plik bazy danych nie istnieje.");
        QTest::newRow("nie baza") << QStringLiteral("smieci")
                                  << QStringLiteral("Wskazany plik nie jest bazą danych programu albo pochodzi z "
                                                    "niezgodnej wersji serwera bazy danych.");
        QTest::newRow("serwer odmawia połączenia")
            << QStringLiteral("127.0.0.1/1:/bazy/qx.fdb")
            << QStringLiteral("Serwer bazy danych odmówił połączenia: na wskazanym komputerze i porcie nie działa "
                              "serwer Firebird albo połączenie blokuje zapora sieciowa.");
    }
    void nieudanePolaczenie()
    {
        QFETCH(QString, lokalizacja);
        QFETCH(QString, przyczyna);
        // Only the server form contains a colon, so every other location is placed inside this
        // test's own folder.
        if (!lokalizacja.contains(QLatin1Char(':')))
            lokalizacja = folder->sciezka(lokalizacja);
        // The "smieci" case needs a qx.fdb that exists but is no database: 64 KiB of 'x' bytes.
        if (lokalizacja.endsWith(QLatin1String("smieci"))) {
            QDir().mkpath(lokalizacja);
            QVERIFY(ZapiszPlik(lokalizacja + QStringLiteral("/qx.fdb"), QByteArray(64 * 1024, 'x')));
        }
        LokalizacjaBazy = lokalizacja;
        // Collects the messages shown while it lives. ile() gives their count and ostatni() the
        // last one.
        SkryptowaneKomunikaty k;
        QVERIFY(!UtworzDataModule());
        QVERIFY(!DataModule1);
        QCOMPARE(k.ile(), 1);
        const QStringList linie = k.ostatni().tekst.split(QStringLiteral("\r\n"));
        // Exactly three lines: the header with the name, the Polish cause, and the engine's
        // detail.
        QCOMPARE(linie.size(), 3);
        QCOMPARE(linie.at(0), QStringLiteral("Połączenie z bazą (") + NazwaBazyDanych(lokalizacja)
                                  + QStringLiteral(") zakończone niepowodzeniem."));
        QCOMPARE(linie.at(1), przyczyna);
        QVERIFY2(linie.at(2).startsWith(QStringLiteral("Szczegóły: ")), qPrintable(linie.at(2)));
        // 11 is the length of "Szczegóły: ", so the engine's text after it may hold at most
        // DlugoscSzczegolow characters.
        QVERIFY(linie.at(2).size() <= 11 + DlugoscSzczegolow);
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(k.ostatni().flagi, 16);
        // The database was never opened, so not even an opening line may be logged.
        QVERIFY(Log().isEmpty());
    }

    // Open: the log line with the database name, the schema brought up to date. Close: its log
    // line. A data module that never opened the database logs nothing.
    void otwarcieIZamkniecie()
    {
        TestowaBaza tb;
        LokalizacjaBazy = tb.katalog();
        // TestowaBaza supplies a folder holding a database. Its full name is that folder plus
        // "/qx.fdb".
        const QString nazwa = tb.katalog() + QStringLiteral("/qx.fdb");
        SkryptowaneKomunikaty k;
        QVERIFY(UtworzDataModule());
        QCOMPARE(k.ile(), 0);
        QVERIFY(DataModule1 && DataModule1->IBDatabase1.Polaczona());
        QCOMPARE(DataModule1->IBDatabase1.Lokalizacja(), nazwa);
        // The space after the name checks that the whole name ends there and is not the start of a
        // longer path.
        QVERIFY(Log().contains(QStringLiteral("otwarcie bazy danych ") + nazwa + QLatin1Char(' ')));
        QVERIFY(!Log().contains(QStringLiteral("zamknięcie")));
        // A table and a field present after the start show that the schema upgrade ran on opening.
        QVERIFY(JestTabela(DataModule1->IBDatabase1, QStringLiteral("RACHUNEK")));
        QVERIFY(JestPole(DataModule1->IBDatabase1, QStringLiteral("REJESTR"), QStringLiteral("DATYROZLICZ")));

        // the shared queries run on the connection
        DataModule1->IBTransaction1.Start();
        DataModule1->ibqWaluta.Otworz();
        QVERIFY(!DataModule1->ibqWaluta.Eof());
        DataModule1->ibqKontrahent.UstawInt(QStringLiteral("idfirma"), 1);
        DataModule1->ibqKontrahent.Otworz();
        DataModule1->IBTransaction1.Commit();

        ZwolnijDataModule();
        QVERIFY(!DataModule1);
        // Exactly two lines: one for opening and one for closing.
        const QStringList linie = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linie.size(), 2);
        QVERIFY(linie.at(1).contains(QStringLiteral("zamknięcie bazy danych ") + nazwa + QLatin1Char(' ')));

        { TDataModule1 nieotwarty; }
        QCOMPARE(Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
    }

    // An upgrade that fails ends the start with the connection message; the database was open,
    // so both its lines are in the log.
    void nieudanaAktualizacja()
    {
        TestowaBaza tb;
        LokalizacjaBazy = tb.katalog();
        // Limits the upgrade to two statements, so it stops before the schema is complete and the
        // start fails.
        UstawLimitInstrukcji(2);
        SkryptowaneKomunikaty k;
        QVERIFY(!UtworzDataModule());
        QVERIFY(!DataModule1);
        QCOMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Połączenie z bazą (") + tb.katalog()
                                             + QStringLiteral("/qx.fdb) zakończone niepowodzeniem.\r\n")));
        // The database was opened before the upgrade failed and closed after it, so both lines are
        // in the log.
        QVERIFY(Log().contains(QStringLiteral("otwarcie bazy danych")));
        QVERIFY(Log().contains(QStringLiteral("zamknięcie bazy danych")));

        // the next start completes what is missing
        UstawLimitInstrukcji(-1);
        // With the limit lifted, the next start runs the rest of the upgrade. HISTORYCZNE being
        // present shows the missing part was added.
        QVERIFY(UtworzDataModule());
        QVERIFY(JestTabela(DataModule1->IBDatabase1, QStringLiteral("HISTORYCZNE")));
    }

    // A data folder on a read-only disk: the start ends with the Polish cause, the database
    // file keeps every byte.
    void folderDanychTylkoDoOdczytu()
    {
        // Mounting and remounting need root, so other users skip the test.
        if (::geteuid() != 0)
            QSKIP("a file system can be mounted read-only by root alone");
        const QByteArray punkt = QFile::encodeName(FolderDanych);
        // A tmpfs mounted over the data folder can be remounted read-only without touching the
        // real disk. Odmontuj's destructor detaches it on every exit, including the early returns
        // of a failed QVERIFY.
        QVERIFY(::mount("tmpfs", punkt.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0755") == 0);
        struct Odmontuj
        {
            QByteArray punkt;
            ~Odmontuj() { ::umount2(punkt.constData(), MNT_DETACH); }
        } odmontuj{punkt};
        const QString plik = FolderDanych + QStringLiteral("/qx.fdb");
        UtworzBazeZSzablonu(plik);
        {
            SkryptowaneKomunikaty k;
            QVERIFY(UtworzDataModule()); // the schema brought up to date while it can be written
            ZwolnijDataModule();
        }
        // Kept so the failed start can be shown to leave every byte of the file as it was.
        const QByteArray przed = CzytajPlik(plik);
        QVERIFY(::mount(nullptr, punkt.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        SkryptowaneKomunikaty k;
        QVERIFY(!UtworzDataModule());
        QVERIFY(!DataModule1);
        QCOMPARE(k.ile(), 1);
        QVERIFY2(k.ostatni().tekst.startsWith(QStringLiteral("Połączenie z bazą (") + FolderDanych
                                              + QStringLiteral("/qx.fdb) zakończone niepowodzeniem.\r\nBaza danych jest "
                                                               "dostępna tylko do odczytu.")),
                 qPrintable(k.ostatni().tekst));
        QVERIFY(CzytajPlik(plik) == przed);
    }

    // An event log that cannot be written does not stop the start and shows nothing.
    void logNieDoZapisu()
    {
        TestowaBaza tb;
        LokalizacjaBazy = tb.katalog();
        // A folder named Proglog.txt makes the log impossible to open for writing. Both the start
        // and the release must still succeed and show nothing.
        QVERIFY(QDir().mkpath(FolderDanych + QStringLiteral("/Proglog.txt"))); // a folder in its place
        SkryptowaneKomunikaty k;
        QVERIFY(UtworzDataModule());
        QCOMPARE(k.ile(), 0);
        QVERIFY(DataModule1->IBDatabase1.Polaczona());
        ZwolnijDataModule();
        QCOMPARE(k.ile(), 0);
    }

    void roznica_data()
    {
        // Each row holds a payment amount with its own rate and unit (kurs, jednostka), the
        // document's rate and unit (KursD, JednostkaD) applied to the same amount, and a status.
        // Each value is amount times rate divided by unit, rounded half away from zero to two
        // decimals. For status 1 the difference is document minus payment; for status 0 it is
        // payment minus document. A positive result goes to "dodatnia" and a negative one to
        // "ujemna", and the other side is 0.
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<QString>("kursD");
        QTest::addColumn<int>("jednostkaD");
        QTest::addColumn<int>("status");
        // Each text shows the sign and the absolute value in Polish format, so a zero side still
        // reads "+ 0,00" or "- 0,00".
        QTest::addColumn<QString>("dodatnia");
        QTest::addColumn<QString>("ujemna");
        QTest::addColumn<QString>("sDodatnia");
        QTest::addColumn<QString>("sUjemna");
        // doc 420.00, pay 430.00
        QTest::newRow("zakup") << "100" << "4.3" << 1 << "4.2" << 1 << 1 << "0" << "-10" << "+ 0,00" << "- 10,00";
        // For a sale the difference is payment minus document: 430.00 - 420.00 = +10.
        QTest::newRow("sprzedaż") << "100" << "4.3" << 1 << "4.2" << 1 << 0 << "10" << "0" << "+ 10,00" << "- 0,00";
        // document unit 0: the whole payment value is the difference
        QTest::newRow("jednostka dokumentu 0, zakup")
            << "100" << "4.3" << 1 << "4.2" << 0 << 1 << "0" << "-430" << "+ 0,00" << "- 430,00";
        // A document unit of 0 makes the document value 0. The whole payment value, 100 × 4.3 =
        // 430, becomes the difference.
        QTest::newRow("jednostka dokumentu 0, sprzedaż")
            << "100" << "4.3" << 1 << "4.2" << 0 << 0 << "430" << "0" << "+ 430,00" << "- 0,00";
        // A payment unit of 0 makes the payment value 0. For a sale that gives 0 - 420.00 = -420.
        QTest::newRow("jednostka zapłaty 0, sprzedaż")
            << "100" << "4.3" << 0 << "4.2" << 1 << 0 << "0" << "-420" << "+ 0,00" << "- 420,00";
        // 12345.6789 x 1.234567 = 15241.5677.. -> 15241.57; x 1.240001 = 15308.6541.. -> 15308.65
        QTest::newRow("kursy 4 miejsca, jednostka 100, zakup")
            << "12345.6789" << "123.4567" << 100 << "124.0001" << 100 << 1 << "67.08" << "0" << "+ 67,08" << "- 0,00";
        // For a sale, the same values as the purchase row above give payment minus document:
        // 15241.57 - 15308.65 = -67.08.
        QTest::newRow("kursy 4 miejsca, jednostka 100, sprzedaż")
            << "12345.6789" << "123.4567" << 100 << "124.0001" << 100 << 0 << "0" << "-67.08" << "+ 0,00" << "- 67,08";
        // 4.205 exactly: half away from zero (4.21), which a double would miss
        QTest::newRow("połówka") << "1" << "4.205" << 1 << "4.2" << 1 << 1 << "0" << "-0.01" << "+ 0,00" << "- 0,01";
        // 987654.3210 x 4.3217 = 4268345.68, x 4.1999 = 4148049.38
        QTest::newRow("separator tysięcy")
            << "987654.321" << "4.3217" << 1 << "4.1999" << 1 << 0 << "120296.3" << "0"
            << QStringLiteral("+ 120") + NBSP + QStringLiteral("296,30") << "- 0,00";
        // Equal rates give zero on both sides whatever the status.
        QTest::newRow("równe") << "50" << "4.2" << 1 << "4.2" << 1 << 1 << "0" << "0" << "+ 0,00" << "- 0,00";
        // A status other than 0 or 1 leaves both differences at zero.
        QTest::newRow("inny status") << "100" << "4.3" << 1 << "4.2" << 1 << 2 << "0" << "0" << "+ 0,00" << "- 0,00";
    }
    void roznica()
    {
        QFETCH(QString, kwota);
        QFETCH(QString, kurs);
        QFETCH(int, jednostka);
        QFETCH(QString, kursD);
        QFETCH(int, jednostkaD);
        QFETCH(int, status);
        QFETCH(QString, dodatnia);
        QFETCH(QString, ujemna);
        QFETCH(QString, sDodatnia);
        QFETCH(QString, sUjemna);
        // Only the fields the calculation reads are filled in. The rest keep the row's defaults.
        WierszRozliczenia w;
        w.KWOTA = K(qPrintable(kwota));
        w.KURS = K(qPrintable(kurs));
        w.JEDNOSTKA = jednostka;
        w.KursD = K(qPrintable(kursD));
        w.JednostkaD = jednostkaD;
        w.STATUS = status;
        // A static call on a bare row, so these cases need no database.
        TDataModule1::ibqRozliczenieCalcFields(w);
        QCOMPARE(w.RoznicaDodatnia, K(qPrintable(dodatnia)));
        QCOMPARE(w.RoznicaUjemna, K(qPrintable(ujemna)));
        QCOMPARE(w.sRoznicaDodatnia, sDodatnia);
        QCOMPARE(w.sRoznicaUjemna, sUjemna);
    }

    // The settlement rows of a register and company, with their document's columns.
    void wierszeRozliczenia()
    {
        TestowaBaza tb;
        LokalizacjaBazy = tb.katalog();
        SkryptowaneKomunikaty k;
        QVERIFY(UtworzDataModule());
        Baza &b = DataModule1->IBDatabase1;
        // The script creates two companies and four documents: 100 and 101 are purchases of
        // company 1, 102 is a sale of company 1, and 103 is a purchase of company 2. Settlement 1
        // carries company 2 in its own column while its document belongs to company 1, which tests
        // that the filter goes by the document's company.
        b.WykonajSkrypt(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (2, 'Inna');\n"
            "INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'usługi');\n"
            "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NIP, IDFIRMA) VALUES (10, 'Łódzka Hurtownia', '7251234567', 1);\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA)"
            " VALUES (100, 1, 1, 'FZ 1/2025', '2025-03-05', 100, 4.2, 1, 698582, 10, 5);\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
            " VALUES (101, 1, 1, 'FZ 2/2025', '2025-03-06', 20000, 124.0001, 100, 12, 10);\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
            " VALUES (102, 0, 1, 'FS 1/2025', '2025-03-07', 100, 4.2, 1, 698582, 10);\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
            " VALUES (103, 1, 2, 'FZ obca', '2025-03-07', 100, 4.2, 1, 698582, 10);\n"
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA)"
            " VALUES (1, 100, 'przelew 1', 60, 698582, 4.3, 1, '2025-03-20', 2);\n"
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
            " VALUES (2, 100, 'przelew 2', 40, 698582, 4.1, 1, '2025-03-10');\n"
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
            " VALUES (3, 101, 'przelew 3', 12345.6789, 12, 123.4567, 100, '2025-03-21');\n"
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
            " VALUES (4, 102, 'sprzedaż', 100, 698582, 4.3, 1, '2025-03-21');\n"
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
            " VALUES (5, 103, 'obca firma', 100, 698582, 4.3, 1, '2025-03-21');\n"));

        // Status 1 with company 1 selects settlements 1, 2 and 3. Settlement 4 belongs to a sale,
        // and settlement 5 to a document of company 2.
        DataModule1->ibqRozliczenie.UstawInt(QStringLiteral("status"), 1);
        DataModule1->ibqRozliczenie.UstawInt(QStringLiteral("idfirma"), 1);
        const QList<WierszRozliczenia> w = DataModule1->WierszeRozliczenia();
        // WierszeRozliczenia reads all rows and leaves the query closed.
        QVERIFY(!DataModule1->ibqRozliczenie.Otwarte());
        QCOMPARE(w.size(), 3);
        // ordered by document, then payment date
        QCOMPARE(w[0].IDROZLICZENIE, 2);
        QCOMPARE(w[1].IDROZLICZENIE, 1);
        QCOMPARE(w[2].IDROZLICZENIE, 3);

        const WierszRozliczenia &a = w[1];
        QCOMPARE(a.IDREJESTR, 100);
        QCOMPARE(a.NUMER, QStringLiteral("przelew 1"));
        QCOMPARE(a.KWOTA, K("60"));
        QCOMPARE(a.KURS, K("4.3"));
        QCOMPARE(a.JEDNOSTKA, 1);
        QCOMPARE(a.DATAROZLICZENIA, QDate(2025, 3, 20));
        QCOMPARE(a.NumerD, QStringLiteral("FZ 1/2025"));
        QCOMPARE(a.Nazwa1, QStringLiteral("Łódzka Hurtownia"));
        QCOMPARE(a.Nip, QStringLiteral("7251234567"));
        QCOMPARE(a.Kod, QStringLiteral("EUR"));
        QCOMPARE(a.Netto, K("100"));
        QCOMPARE(a.KursD, K("4.2"));
        QCOMPARE(a.JednostkaD, 1);
        QCOMPARE(a.STATUS, 1);
        QCOMPARE(a.IDFIRMA, 1); // the document's company, not the settlement's own column
        QCOMPARE(a.IDGRUPA, 5);
        QCOMPARE(a.DATA, QDate(2025, 3, 5));
        // purchase: 252.00 - 258.00
        QCOMPARE(a.RoznicaUjemna, K("-6"));
        QCOMPARE(a.RoznicaDodatnia, 0);
        QCOMPARE(a.sRoznicaUjemna, QStringLiteral("- 6,00"));
        QCOMPARE(a.sRoznicaDodatnia, QStringLiteral("+ 0,00"));
        // 168.00 - 164.00
        QCOMPARE(w[0].RoznicaDodatnia, K("4"));
        QCOMPARE(w[0].sRoznicaDodatnia, QStringLiteral("+ 4,00"));

        const WierszRozliczenia &c = w[2];
        QCOMPARE(c.Kod, QStringLiteral("JPY"));
        QCOMPARE(c.KursD, K("124.0001"));
        QCOMPARE(c.JednostkaD, 100);
        // Document 101 was inserted without a group, and its row gives 0 for it.
        QCOMPARE(c.IDGRUPA, 0);
        // The same amounts and rates as the "kursy 4 miejsca, jednostka 100, zakup" case: 15308.65
        // - 15241.57 = 67.08.
        QCOMPARE(c.RoznicaDodatnia, K("67.08"));
        QCOMPARE(c.sRoznicaDodatnia, QStringLiteral("+ 67,08"));

        // sales of the company
        DataModule1->ibqRozliczenie.UstawInt(QStringLiteral("status"), 0);
        // Status 0 leaves only settlement 4. As a sale that gives 100 × 4.3 - 100 × 4.2 = +10.
        const QList<WierszRozliczenia> s = DataModule1->WierszeRozliczenia();
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].RoznicaDodatnia, K("10"));
        // No message was shown during the whole test.
        QCOMPARE(k.ile(), 0);
    }

    // Two processes of the program on one local database file, both open at the same time.
    void dwaProcesyNaJednejBazie()
    {
        TestowaBaza tb;
        LokalizacjaBazy = tb.katalog();
        SkryptowaneKomunikaty k;
        QVERIFY(UtworzDataModule());

        QProcess p;
        // The helper is this same test program, started with the marker so main sends it to
        // ProcesPomocniczy.
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({QString::fromLatin1(PROCES_POMOCNICZY), tb.katalog(), folder->sciezka(QStringLiteral("drugi"))});
        // The helper's own data folder, so its event log stays apart from this process's.
        QDir().mkpath(folder->sciezka(QStringLiteral("drugi")));
        p.start();
        QVERIFY(p.waitForStarted(10000));
        QByteArray wyjscie;
        // Collects the helper's output until "OTWARTA" appears, the helper exits, or 20 seconds
        // pass without output. On failure the helper's stderr becomes the failure message.
        while (!wyjscie.contains("OTWARTA") && p.state() == QProcess::Running && p.waitForReadyRead(20000))
            wyjscie += p.readAllStandardOutput();
        QVERIFY2(wyjscie.contains("OTWARTA"), p.readAllStandardError().constData());

        // the other process's committed row is seen here while both are connected
        {
            // The count runs while the helper still holds its connection, so both processes have
            // the file open at once.
            Transakcja tr(DataModule1->IBDatabase1);
            Zapytanie q(tr, QStringLiteral("SELECT COUNT(*) FROM GRUPA WHERE OPIS = :opis"));
            q.UstawTekst(QStringLiteral("opis"), QStringLiteral("z drugiego procesu"));
            q.Otworz();
            QCOMPARE(q.Int(0), 1);
        }
        // Any line ends the helper's wait. Closing the channel also gives it end of input.
        p.write("KONIEC\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // the helper's own event log
        QVERIFY(ZCp1250(CzytajPlik(folder->sciezka(QStringLiteral("drugi/Proglog.txt"))))
                    .contains(QStringLiteral("zamknięcie bazy danych")));
        QCOMPARE(k.ile(), 0);
    }

    // The engine's folders of the program lie in the user's own runtime folder, not at a name of
    // the shared temporary folder: folders that another user made there first (open to all)
    // change nothing, two processes still share the local database, and a folder of the
    // user's own that others could enter is closed to them.
    void folderSilnikaWlasny()
    {
        TestowaBaza tb;
        const QString tmp = folder->sciezka(QStringLiteral("tmp"));
        const QString runtime = folder->sciezka(QStringLiteral("runtime"));
        // The engine folder is made in advance with mode 0755, so the test can see it narrowed to
        // 0700. Its parent runtime folder is made the owner's alone.
        QDir().mkpath(runtime + QStringLiteral("/quorvexia/firebird"));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(::chmod(QFile::encodeName(runtime + QStringLiteral("/quorvexia/firebird")).constData(), 0755) == 0);
        const QString uid = QString::number(::geteuid());
        // Folders named with these prefixes and the user's id are placed in the temporary folder,
        // open to everyone. As root they are also handed to another owner. The helpers must not
        // use them.
        for (const QString &obcy : {QStringLiteral("/qx-firebird-"), QStringLiteral("/qx-firebird-lock-")}) {
            const QByteArray f = QFile::encodeName(tmp + obcy + uid);
            QVERIFY(QDir().mkpath(tmp + obcy + uid));
            QVERIFY(::chmod(f.constData(), 0777) == 0);
            if (::geteuid() == 0)
                QVERIFY(::chown(f.constData(), 65534, 65534) == 0);
        }
        // The helpers get the test's temporary and runtime folders. Removing FIREBIRD and
        // FIREBIRD_LOCK makes the program choose the engine's folders itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));

        QList<QProcess *> procesy;
        QStringList bledy;
        // The helpers start one after another. The second must report "OTWARTA" while the first
        // still holds the database, so the local file is shared.
        for (int i = 0; i < 2; ++i) {
            // Parented to the test object, so each process object is deleted with it.
            auto *p = new QProcess(this);
            procesy << p;
            const QString dane = folder->sciezka(QStringLiteral("proces%1").arg(i));
            QDir().mkpath(dane);
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PROCES_POMOCNICZY), tb.katalog(), dane});
            QVERIFY(p->waitForStarted(10000));
            QByteArray wyjscie;
            while (!wyjscie.contains("OTWARTA") && p->state() == QProcess::Running && p->waitForReadyRead(20000))
                wyjscie += p->readAllStandardOutput();
            bledy << QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(wyjscie.contains("OTWARTA"), qPrintable(bledy.join(QStringLiteral("\n"))));
        }
        // Both helpers are stopped only after both have opened the database.
        for (QProcess *p : procesy) {
            p->write("KONIEC\n");
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(20000));
            QCOMPARE(p->exitCode(), 0);
            bledy << QString::fromUtf8(p->readAllStandardError());
        }
        // "silnika" appears in the engine-folder failure message, as folderSilnikaObcy shows, so
        // no helper may have reported it.
        QVERIFY2(!bledy.join(QString()).contains(QStringLiteral("silnika")), qPrintable(bledy.join(QString())));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(runtime + QStringLiteral("/quorvexia/firebird")).constData(), &st) == 0);
        // Only the permission bits are compared. The folder made earlier with 0755 must now be
        // closed to everyone but its owner.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // firebird.conf present in the runtime folder shows the helpers set up the engine there.
        QVERIFY(QFileInfo::exists(runtime + QStringLiteral("/quorvexia/firebird/firebird.conf")));
    }

    // A folder of the engine that is not the user's own (here a link put in its place) is not
    // used, and the user is told which folder and why.
    void folderSilnikaObcy()
    {
        TestowaBaza tb;
        const QString runtime = folder->sciezka(QStringLiteral("runtime"));
        const QString cudzy = folder->sciezka(QStringLiteral("cudzy"));
        QDir().mkpath(runtime + QStringLiteral("/quorvexia"));
        QDir().mkpath(cudzy);
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // A link stands where the engine's folder belongs and points at another folder.
        QVERIFY(QFile::link(cudzy, runtime + QStringLiteral("/quorvexia/firebird")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("FIREBIRD"));
        QProcess p;
        const QString dane = folder->sciezka(QStringLiteral("proces"));
        QDir().mkpath(dane);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PROCES_POMOCNICZY), tb.katalog(), dane});
        QVERIFY(p.waitForStarted(10000));
        // The line is written at once and waits in the pipe. The test needs only the helper's
        // messages and its end, not a confirmed opening.
        p.write("KONIEC\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        const QString bledy = QString::fromUtf8(p.readAllStandardError());
        // The message names the folder and the reason, then the consequence: only one window of
        // the program at a time.
        QVERIFY2(bledy.contains(QStringLiteral("Nie udało się przygotować folderu silnika bazy danych ") + runtime
                                + QStringLiteral("/quorvexia/firebird: w jego miejscu jest plik lub dowiązanie, nie "
                                                 "folder.\r\nBaza danych na tym komputerze może być wtedy otwarta "
                                                 "tylko w jednym oknie programu naraz.")),
                 qPrintable(bledy));
        // The link target stays empty, which shows nothing was written through the link.
        QVERIFY(QDir(cudzy).isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The helper is recognised before any application object exists, and only with all four
    // arguments: program, marker, location and folder.
    if (argc >= 4 && qstrcmp(argv[1], PROCES_POMOCNICZY) == 0)
        return ProcesPomocniczy(argc, argv);
    // Without the marker, the program runs the tests.
    QCoreApplication app(argc, argv);
    TestDM test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dm.moc"
