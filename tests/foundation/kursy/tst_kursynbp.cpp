// The central bank's rate tables against a real HTTP server on 127.0.0.1 serving index files,
// static tables and API replies of our own in the bank's formats; PlikWalut.txt is compared
// byte for byte (cp1250, CR LF on every line, no byte-order mark).
#include "Kursy/KursyNBP.h"
#include "Kursy/Pobieranie.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

// Reads a file from the nbp folder of the fixtures; an empty result stops the whole run with
// qFatal, so a missing or empty fixture can never pass as an empty server reply.
QByteArray Fixture(const QString &nazwa)
{
    QByteArray b = CzytajPlik(QStringLiteral(QX_FIXTURES_DIR "/nbp/") + nazwa);
    if (b.isEmpty())
        qFatal("brak pliku testowego %s", qPrintable(nazwa));
    // the current year's index names its files with the year's last two digits
    if (nazwa == QLatin1String("dir_biezacy.txt"))
        b.replace("RR", QDate::currentDate().toString("yy").toLatin1());
    return b;
}

// Replaces every "RR" in a copy of the text with the current year's last two digits. For example,
// in a year ending in 25, "/dane/kursy/xml/a001zRR0102.xml" becomes
// "/dane/kursy/xml/a001z250102.xml", which matches the names in the served dir.txt.
QByteArray RR(const char *tekst)
{
    return QByteArray(tekst).replace("RR", QDate::currentDate().toString("yy").toLatin1());
}

// Dates of the current year are looked up in dir.txt, the index whose names carry the year's
// digits. The 2023 dates go to dir2023.txt instead, as the expected request lists of katalog_data
// show.
QDate BiezacyRok(int miesiac, int dzien)
{
    return QDate(QDate::currentDate().year(), miesiac, dzien);
}

// The exact PlikWalut.txt expected from a_tabela.xml. It holds the table number, then five lines
// per currency (name, unit, code, rate with a decimal comma), with names in cp1250 and CR LF after
// every line, the last included.
const QByteArray TabelaA =
    "004/A/NBP/2025\r\n"
    "bat (Tajlandia)\r\n1\r\nTHB\r\n0,1198\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n4,1012\r\n"
    "forint (W\xea" "gry)\r\n100\r\nHUF\r\n1,0321\r\n"
    "rupia indonezyjska\r\n10000\r\nIDR\r\n2,5407\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n12,0000\r\n";

// Expected file for kind c1. It has the same table number and currencies as TabelaC2, with the
// other set of rates from the same c_tabela.xml.
const QByteArray TabelaC1 =
    "114/C/NBP/2023\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n4,0612\r\n"
    "korona du\xf1ska\r\n1\r\nDKK\r\n0,5897\r\n"
    "jen (Japonia)\r\n100\r\nJPY\r\n2,8951\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n11,5000\r\n";

const QByteArray TabelaC2 =
    "114/C/NBP/2023\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n4,1432\r\n"
    "korona du\xf1ska\r\n1\r\nDKK\r\n0,6017\r\n"
    "jen (Japonia)\r\n100\r\nJPY\r\n2,9535\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n12,5000\r\n";

// Expected file from api_a.xml. Rates of five or more decimals appear shifted into a larger unit
// with their leading zeros kept, as in kursApi_data, while short rates such as 12,5 stay as given.
const QByteArray ApiA =
    "053/A/NBP/2024\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n3,9512\r\n"
    "forint (W\xea" "gry)\r\n100\r\nHUF\r\n001,0921\r\n"
    "rupia indonezyjska\r\n10000\r\nIDR\r\n00002,5387\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n12,5\r\n";

const QByteArray ApiC1 =
    "053/C/NBP/2024\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n3,9123\r\n"
    "jen (Japonia)\r\n100\r\nJPY\r\n002,6512\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n11,5\r\n";

const QByteArray ApiC2 =
    "053/C/NBP/2024\r\n"
    "dolar ameryka\xf1ski\r\n1\r\nUSD\r\n3,9913\r\n"
    "jen (Japonia)\r\n100\r\nJPY\r\n002,7048\r\n"
    "dukat \x9cwi\xb9teczny\r\n1\r\nXTS\r\n12,5\r\n";

// The one error message api_a.xml causes, quoting the rejected rate as the reply wrote it. The
// rows of kind A expect it once and the C rows expect none.
const QString BladVes = QStringLiteral("Błąd zapisu kursu waluty o wartości 0.00000012345");

// An HTML error page. It serves as the body of 404 replies and, as NieTabela, as a body that is no
// table, so a fetch must judge the content and not only the status.
const QByteArray Strona404 = "<html><head><title>404 Not Found</title></head><body>Nie znaleziono</body></html>";

// Ways of spoiling a reply, each turned into an OdpowiedzHttp by Zepsuta.
enum class Zepsucie { Brak404, Zly, Urwany, Zawieszony, NieTabela, UszkodzonyXml, Pusty, Json, Olbrzymi, BrakSerwera };

// Why a download failed, as the messages of the fetches give it on their second line.
const QString Nie404 = QStringLiteral("Serwer 127.0.0.1 odpowiedział błędem 404 (nie znaleziono).");
const QString Przerwane = QStringLiteral("Połączenie z serwerem 127.0.0.1 zostało przerwane przed końcem odpowiedzi.");
const QString BezOdpowiedzi = QStringLiteral("Serwer 127.0.0.1 nie odpowiedział w wyznaczonym czasie.");
// Expected when a reply outgrows the download limit. Olbrzymi pads a good body with
// NajwiekszePobranie spaces, so the reply is past that limit however short the body is.
const QString ZaDluga = QStringLiteral("Odpowiedź serwera 127.0.0.1 jest dłuższa niż dopuszczalne 16 MB.");
const QString BezPolaczenia = QStringLiteral("Brak połączenia z serwerem 127.0.0.1: serwer nie przyjmuje połączeń albo "
                                             "połączenie blokuje zapora sieciowa lub program antywirusowy.");

} // namespace

// Lets the data tables carry Zepsucie and OdpowiedzHttp through addColumn and QFETCH.
Q_DECLARE_METATYPE(Zepsucie)
Q_DECLARE_METATYPE(OdpowiedzHttp)

class TestKursyNBP : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    // Created afresh in init and destroyed in cleanup, so the requests it records (cele,
    // zapytania) belong to the current test alone.
    std::unique_ptr<SerwerHttp> serwer;
    // The program's own addresses, copied once in initTestCase before init points them at the
    // local server, so adresyDomyslne can still check them.
    QString domyslneApi, domyslneHttps, domyslneHttp;

    // A path inside FolderRoboczy, the work folder the fetches write their files to.
    QString Roboczy(const QString &nazwa) const { return FolderRoboczy + "/" + nazwa; }
    // Lists hidden files too, so a leftover file whose name starts with a dot still fails the
    // checks that expect only PlikWalut.txt or nothing. The names come back sorted.
    QStringList PlikiRoboczego() const { return QDir(FolderRoboczy).entryList(QDir::Files | QDir::Hidden); }

    // The static server as published: both indexes, the tables the indexes name.
    void SerwujKatalog()
    {
        // Both a-tables get the same fixture, so the rows that pick a001 or a004 are told apart
        // only by the requested path.
        serwer->ustaw("/dane/kursy/xml/dir.txt", 200, Fixture("dir_biezacy.txt"), "text/plain");
        serwer->ustaw("/dane/kursy/xml/dir2023.txt", 200, Fixture("dir2023.txt"), "text/plain");
        serwer->ustaw(RR("/dane/kursy/xml/a001zRR0102.xml"), 200, Fixture("a_tabela.xml"), "text/xml");
        serwer->ustaw(RR("/dane/kursy/xml/a004zRR0107.xml"), 200, Fixture("a_tabela.xml"), "text/xml");
        serwer->ustaw("/dane/kursy/xml/c114z230615.xml", 200, Fixture("c_tabela.xml"), "text/xml");
    }

    // tresc is the good body. Urwany, Zawieszony and Olbrzymi keep it and spoil only the delivery,
    // while the content cases replace it.
    static OdpowiedzHttp Zepsuta(Zepsucie z, const QByteArray &tresc)
    {
        OdpowiedzHttp o;
        o.tresc = tresc;
        switch (z) {
        case Zepsucie::Brak404: o.status = 404; o.tresc = Strona404; break;
        case Zepsucie::Zly: o.tresc = Fixture("dir_zly.txt"); break;
        case Zepsucie::Urwany: o.tryb = OdpowiedzHttp::Urwana; break;
        // The failure tests still require the whole fetch to end within 5000 ms with this reply.
        case Zepsucie::Zawieszony: o.tryb = OdpowiedzHttp::Zawieszona; break;
        case Zepsucie::NieTabela: o.tresc = Strona404; break;
        // Cuts the body 40 bytes after the first "<pozycja>", so the document ends inside an
        // element. If that tag were absent, indexOf would give -1 and the first 39 bytes would be
        // kept.
        case Zepsucie::UszkodzonyXml: o.tresc = tresc.left(tresc.indexOf("<pozycja>") + 40); break;
        // Well-formed XML with an empty list of tables: valid as a document but holding no table.
        case Zepsucie::Pusty: o.tresc = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfExchangeRatesTable/>"; break;
        // A body in JSON form, to prove the API route accepts only XML.
        case Zepsucie::Json: o.tresc = "[{\"table\":\"A\",\"no\":\"053/A/NBP/2024\"}]"; break;
        // a good reply that runs on past any sane length
        case Zepsucie::Olbrzymi: o.tresc = tresc + "\r\n" + QByteArray(NajwiekszePobranie, ' '); break;
        case Zepsucie::BrakSerwera: o.status = 0; break; // the test points the address at a closed port
        }
        return o;
    }

    // Work files left from an earlier run that a fetch must not read.
    void StarePlikiRobocze()
    {
        // The stale index and table are valid, so a fetch that reused them instead of downloading
        // could succeed. The failure tests then demand that the folder be empty.
        QVERIFY(ZapiszPlik(Roboczy("PlikWalut.txt"), "STARY\r\n"));
        QVERIFY(ZapiszPlik(Roboczy("dir.txt"), Fixture("dir_biezacy.txt") + Fixture("dir2023.txt")));
        QVERIFY(ZapiszPlik(Roboczy("plikkursow.xml"), Fixture("a_tabela.xml")));
    }

    // Each message must carry the error title and flags 16. Comparing the whole list in order also
    // catches an extra, missing or reordered message.
    static void SprawdzBledy(const SkryptowaneKomunikaty &k, const QStringList &teksty)
    {
        QStringList jest;
        for (const ZapisanyKomunikat &z : k.komunikaty()) {
            jest << z.tekst;
            QCOMPARE(z.tytul, QString(" BŁĄD !"));
            QCOMPARE(z.flagi, 16);
        }
        QCOMPARE(jest, teksty);
    }

private slots:
    // Runs once before all tests. The defaults are saved here because each init overwrites the
    // address globals.
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
        domyslneApi = AdresApiNBP;
        domyslneHttps = AdresKursowNBPHttps;
        domyslneHttp = AdresKursowNBPHttp;
    }
    // Each test gets a new temporary home and server. TrybHTTP is false, so the static route uses
    // AdresKursowNBPHttps.
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        serwer = std::make_unique<SerwerHttp>();
        UstawFolderyProgramu(*dom);
        // The three addresses are redirected to the local server. The API base keeps its trailing
        // slash because the route appends the kind's letter and the date, as the targets in
        // api_data show.
        AdresKursowNBPHttps = serwer->adres() + "/dane/kursy";
        AdresKursowNBPHttp = serwer->adres() + "/Kursy";
        AdresApiNBP = serwer->adres() + "/api/exchangerates/tables/";
        MetodaPobierania2024 = 4;
        TrybHTTP = false;
        TrybSerwisowy = false;
    }
    // Resets the flags so that a test which turned TrybSerwisowy or TrybHTTP on cannot change the
    // next one. init clears them again too.
    void cleanup()
    {
        serwer.reset();
        dom.reset();
        TrybSerwisowy = false;
        TrybHTTP = false;
    }

    // Checks the saved copies, not the globals, which init has already redirected.
    void adresyDomyslne()
    {
        // the program downloads over https only: the API, the static files, and the bank's web
        // server of TrybHTTP
        QCOMPARE(domyslneApi, QString("https://api.nbp.pl/api/exchangerates/tables/"));
        QVERIFY(domyslneHttps.startsWith("https://"));
        QVERIFY(domyslneHttps.endsWith("/dane/kursy"));
        QVERIFY(domyslneHttp.startsWith("https://"));
        QVERIFY(domyslneHttp.endsWith("/Kursy"));
    }

    // The year is written without padding: 987 gives "987" + "07" + "09" = "9870709", while the
    // month and day always take two digits.
    void dataRRRRMMDD_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("3 stycznia 2025") << QDate(2025, 1, 3) << "20250103";
        QTest::newRow("31 grudnia 1999") << QDate(1999, 12, 31) << "19991231";
        QTest::newRow("rok 987") << QDate(987, 7, 9) << "9870709";
    }
    // The output-parameter form must overwrite the preset "x", not append to it, and must agree
    // with the returning form.
    void dataRRRRMMDD()
    {
        QFETCH(QDate, data);
        QFETCH(QString, tekst);
        QString wynik = "x";
        DataRRRRMMDD(data, wynik);
        QCOMPARE(wynik, tekst);
        QCOMPARE(DataRRRRMMDD(data), tekst);
    }

    // The accepted rows follow one rule. Up to 4 decimals keep unit 1, 5–6 give 100, 7–8 give
    // 10000, 9–10 give 1000000, and 11 are refused. The comma moves right by the unit's zeros with
    // leading zeros kept: "0.01234" with unit 100 becomes "001,234", and "12.345678" becomes
    // "1234,5678".
    void kursApi_data()
    {
        QTest::addColumn<QString>("kurs");
        QTest::addColumn<bool>("dobry");
        QTest::addColumn<QString>("jednostka");
        QTest::addColumn<QString>("wPliku");
        QTest::newRow("bez kropki") << "5" << true << "1" << "5";
        QTest::newRow("1 miejsce") << "4.1" << true << "1" << "4,1";
        QTest::newRow("4 miejsca") << "4.1234" << true << "1" << "4,1234";
        QTest::newRow("5 miejsc") << "0.01234" << true << "100" << "001,234";
        QTest::newRow("6 miejsc") << "0.012345" << true << "100" << "001,2345";
        QTest::newRow("6 miejsc, duży") << "12.345678" << true << "100" << "1234,5678";
        QTest::newRow("7 miejsc") << "0.0001234" << true << "10000" << "00001,234";
        QTest::newRow("8 miejsc") << "0.00026232" << true << "10000" << "00002,6232";
        QTest::newRow("9 miejsc") << "0.000001234" << true << "1000000" << "0000001,234";
        QTest::newRow("10 miejsc") << "0.0000012345" << true << "1000000" << "0000001,2345";
        QTest::newRow("11 miejsc") << "0.00000012345" << false << "" << "";
        QTest::newRow("pusty") << "" << false << "" << "";
        // Only a dot is accepted as the separator in the API's rates. A comma, a sign, a second
        // dot or a dot with no digits after it are all refused.
        QTest::newRow("przecinek") << "4,1234" << false << "" << "";
        QTest::newRow("ujemny") << "-4.1234" << false << "" << "";
        QTest::newRow("dwie kropki") << "4.12.34" << false << "" << "";
        QTest::newRow("kropka na końcu") << "4." << false << "" << "";
    }
    // On refusal only the false result is checked. What the outputs hold then is left open.
    void kursApi()
    {
        QFETCH(QString, kurs);
        QFETCH(bool, dobry);
        QFETCH(QString, jednostka);
        QFETCH(QString, wPliku);
        QString j, w;
        QCOMPARE(KursApiNaPlikWalut(kurs, &j, &w), dobry);
        if (dobry) {
            QCOMPARE(j, jednostka);
            QCOMPARE(w, wPliku);
        }
    }

    // PoprawnyPlikDir reads dir.txt from the work folder. It accepts LF or CR LF and a leading
    // UTF-8 BOM, needs at least two lines, and fails rows whose second line has a letter among the
    // date digits or is too short.
    void poprawnyPlikDir_data()
    {
        QTest::addColumn<bool>("jest");
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<bool>("wynik");
        QTest::newRow("brak pliku") << false << QByteArray() << false;
        QTest::newRow("CR LF") << true << QByteArray("c001z250102\r\nh001z250102\r\n") << true;
        QTest::newRow("LF") << true << QByteArray("c001z250102\nh001z250102") << true;
        QTest::newRow("BOM") << true << QByteArray("\xEF\xBB\xBF" "c001z250102\r\na001z250102\r\n") << true;
        QTest::newRow("jeden wiersz") << true << QByteArray("c001z250102\r\n") << false;
        QTest::newRow("litera w dacie") << true << QByteArray("c001z250102\r\nh001z25O102\r\n") << false;
        QTest::newRow("krótki drugi wiersz") << true << QByteArray("c001z250102\r\nh001z2501\r\n") << false;
        QTest::newRow("strona błędu") << true << Strona404 + "\r\n" + Strona404 << false;
        QTest::newRow("pusty") << true << QByteArray() << false;
    }
    // In the "brak pliku" row nothing is written, so the check meets a missing file and must
    // return false.
    void poprawnyPlikDir()
    {
        QFETCH(bool, jest);
        QFETCH(QByteArray, tresc);
        QFETCH(bool, wynik);
        if (jest)
            QVERIFY(ZapiszPlik(Roboczy("dir.txt"), tresc));
        QCOMPARE(PoprawnyPlikDir(), wynik);
    }

    // Status 0 means no server at all: the test points the address at a closed port instead of
    // serving a reply.
    void sprawdzDostepnosc_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<QString>("powod");
        QTest::newRow("jest") << 200 << true << QString();
        QTest::newRow("404") << 404 << false << QStringLiteral("Serwer 127.0.0.1 odpowiedział błędem 404 (nie znaleziono)");
        QTest::newRow("brak serwera") << 0 << false << QStringLiteral("Brak połączenia z serwerem 127.0.0.1");
    }
    // The check's reason reaches the caller's message: a missing page and a missing server
    // read differently.
    void sprawdzDostepnosc()
    {
        QFETCH(int, status);
        QFETCH(bool, wynik);
        QFETCH(QString, powod);
        if (status)
            serwer->ustaw("/dane/kursy/xml/dir.txt", status, status == 200 ? Fixture("dir2023.txt") : Strona404);
        else
            AdresKursowNBPHttps = "https://127.0.0.1:1/dane/kursy";
        // A dir.txt planted in FolderDanych must be gone afterwards, whatever the outcome.
        QVERIFY(ZapiszPlik(FolderDanych + "/dir.txt", Fixture("dir2023.txt")));
        SkryptowaneKomunikaty k;
        // Preset to stale text, so the successful row proves the check clears the reason rather
        // than leaving it.
        QString jakiPowod = QStringLiteral("z poprzedniego sprawdzenia");
        QCOMPARE(SprawdzDostepnoscKursow(&jakiPowod), wynik);
        if (powod.isEmpty())
            QCOMPARE(jakiPowod, QString());
        else
            QVERIFY2(jakiPowod.startsWith(powod), qPrintable(jakiPowod));
        // After the check, AdresKursowNBP always holds the https address, because TrybHTTP is off.
        QCOMPARE(AdresKursowNBP, AdresKursowNBPHttps);
        QVERIFY(!QFile::exists(FolderDanych + "/dir.txt"));
        QCOMPARE(k.ile(), 0);
        if (status)
            QCOMPARE(serwer->cele("GET"), status == 200 ? QList<QByteArray>{"/dane/kursy/xml/dir.txt"} : QList<QByteArray>{});
    }

    // The static route: the index of the date's year, the table it names (the last matching
    // line), the rate element of the kind; work files removed afterwards.
    void katalog_data()
    {
        // A name in the index is the kind letter, three digits, "z" and yymmdd. For example, 7
        // January of the current year searches dir.txt for "RR0107" and reaches a004zRR0107.xml,
        // and 15.06.2023 searches dir2023.txt for "230615". A blank kind of two spaces is handled
        // as A.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QList<QByteArray>>("zadania");
        QTest::addColumn<QByteArray>("plikWalut");
        QTest::newRow("A bieżący rok, pierwszy wiersz po BOM, pusty rodzaj")
            << "  " << BiezacyRok(1, 2)
            << QList<QByteArray>{"/dane/kursy/xml/dir.txt", RR("/dane/kursy/xml/a001zRR0102.xml")} << TabelaA;
        QTest::newRow("A bieżący rok, późniejszy wiersz wygrywa")
            << "a0" << BiezacyRok(1, 7)
            << QList<QByteArray>{"/dane/kursy/xml/dir.txt", RR("/dane/kursy/xml/a004zRR0107.xml")} << TabelaA;
        QTest::newRow("C kupno, wcześniejszy rok")
            << "c1" << QDate(2023, 6, 15)
            << QList<QByteArray>{"/dane/kursy/xml/dir2023.txt", "/dane/kursy/xml/c114z230615.xml"} << TabelaC1;
        QTest::newRow("C sprzedaż, wcześniejszy rok")
            << "c2" << QDate(2023, 6, 15)
            << QList<QByteArray>{"/dane/kursy/xml/dir2023.txt", "/dane/kursy/xml/c114z230615.xml"} << TabelaC2;
    }
    // The stale "STARY" file must be replaced. Only PlikWalut.txt may remain, so the downloaded
    // index and table are removed, and the exact GET list rules out any extra request.
    void katalog()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QDate, data);
        QFETCH(QList<QByteArray>, zadania);
        QFETCH(QByteArray, plikWalut);
        SerwujKatalog();
        QVERIFY(ZapiszPlik(Roboczy("PlikWalut.txt"), "STARY\r\n"));
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzKursyKatalog(rodzaj, data));
        QCOMPARE(k.ile(), 0);
        QCOMPARE(CzytajPlik(Roboczy("PlikWalut.txt")), plikWalut);
        QCOMPARE(PlikiRoboczego(), QStringList{"PlikWalut.txt"});
        QCOMPARE(serwer->cele("GET"), zadania);
    }

    // In TrybSerwisowy each step of a successful fetch reports an information message (flags 64).
    // The list fixes their texts and order.
    void katalogSerwisowy()
    {
        SerwujKatalog();
        TrybSerwisowy = true;
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzKursyKatalog("a0", BiezacyRok(1, 7)));
        const QString adres = serwer->adres() + "/dane/kursy";
        const QStringList oczekiwane{
            "Pobrano plik DIR.TXT z serwera " + adres,
            RR("Nazwa pliku walut a004zRR0107"),
            "Pobrano plik XML z " + adres,
            "Plik XML jest prawidłowy",
            "PlikWalut został zapisany",
        };
        QStringList jest;
        for (const ZapisanyKomunikat &z : k.komunikaty()) {
            jest << z.tekst;
            QCOMPARE(z.tytul, QString(" INFORMACJA"));
            QCOMPARE(z.flagi, 64);
        }
        QCOMPARE(jest, oczekiwane);
        QCOMPARE(CzytajPlik(Roboczy("PlikWalut.txt")), TabelaA);
    }

    // The legacy plain-HTTP address is used only with TrybHTTP.
    void katalogTrybHttp()
    {
        // The files are served only under /Kursy, so the fetch can succeed only by switching to
        // AdresKursowNBPHttp. AdresKursowNBP is checked to hold that address afterwards.
        TrybHTTP = true;
        serwer->ustaw("/Kursy/xml/dir2023.txt", 200, Fixture("dir2023.txt"), "text/plain");
        serwer->ustaw("/Kursy/xml/c114z230615.xml", 200, Fixture("c_tabela.xml"), "text/xml");
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzKursyKatalog("c2", QDate(2023, 6, 15)));
        QCOMPARE(AdresKursowNBP, serwer->adres() + "/Kursy");
        QCOMPARE(CzytajPlik(Roboczy("PlikWalut.txt")), TabelaC2);
        QCOMPARE(k.ile(), 0);
    }

    // An unusable first index (bad second line, error page) sends the fetch to the second index.
    void katalogZapasowyIndeks_data()
    {
        QTest::addColumn<Zepsucie>("zepsucie");
        QTest::newRow("zły drugi wiersz") << Zepsucie::Zly;
        QTest::newRow("404") << Zepsucie::Brak404;
        QTest::newRow("urwany") << Zepsucie::Urwany;
    }
    // The 2023 date makes dir2023.txt the first index, and it is spoiled. The second index at
    // /dane/kursy/kursy/xml/dir.txt serves the good 2023 list.
    void katalogZapasowyIndeks()
    {
        QFETCH(Zepsucie, zepsucie);
        SerwujKatalog();
        serwer->ustaw("/dane/kursy/xml/dir2023.txt", Zepsuta(zepsucie, Fixture("dir2023.txt")));
        serwer->ustaw("/dane/kursy/kursy/xml/dir.txt", 200, Fixture("dir2023.txt"), "text/plain");
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzKursyKatalog("c1", QDate(2023, 6, 15)));
        QCOMPARE(k.ile(), 0);
        QCOMPARE(CzytajPlik(Roboczy("PlikWalut.txt")), TabelaC1);
        QCOMPARE(PlikiRoboczego(), QStringList{"PlikWalut.txt"});
        const QList<QByteArray> oczekiwane{"/dane/kursy/kursy/xml/dir.txt", "/dane/kursy/xml/c114z230615.xml"};
        // Only the last two GETs are compared, since how many requests the broken first index
        // draws is not pinned here.
        QCOMPARE(serwer->cele("GET").mid(serwer->cele("GET").size() - 2), oczekiwane);
    }

    // Every failure of the static route: its one message saying why, false, and no work file
    // or transfer file left (neither the stale ones nor an error page).
    void katalogBledy_data()
    {
        // An empty cel spoils nothing. Those rows fail through a closed port, a date absent from
        // the index (4 January of this year, 14.06.2023) or the unknown kind x9. An index failure
        // yields the index heading plus the reason, a table download failure the table heading
        // plus the reason, and unusable content the nieudana heading plus the reason.
        QTest::addColumn<QByteArray>("cel");
        QTest::addColumn<Zepsucie>("zepsucie");
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("blad");
        const QString indeks = "Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\r\n";
        const QByteArray tabela = RR("/dane/kursy/xml/a001zRR0102.xml");
        const QString tabelaBlad = RR("Pobieranie pliku kursów a001zRR0102.xml zakończone niepowodzeniem.\r\n");
        const QString nieudana = "Nieudane pobranie tabeli kursów.\r\n";
        QTest::newRow("oba indeksy 404") << QByteArray("/dane/kursy/xml/dir.txt") << Zepsucie::Brak404
                                         << "a0" << BiezacyRok(1, 2) << indeks + Nie404;
        QTest::newRow("oba indeksy złe") << QByteArray("/dane/kursy/xml/dir.txt") << Zepsucie::Zly
                                         << "a0" << BiezacyRok(1, 2)
                                         << indeks + "Pobrany plik nie jest zestawieniem plików kursów NBP.";
        QTest::newRow("indeks urwany") << QByteArray("/dane/kursy/xml/dir.txt") << Zepsucie::Urwany
                                       << "a0" << BiezacyRok(1, 2) << indeks + Przerwane;
        QTest::newRow("brak połączenia") << QByteArray() << Zepsucie::BrakSerwera << "a0" << BiezacyRok(1, 2)
                                         << indeks + BezPolaczenia;
        QTest::newRow("brak tabeli na dzień") << QByteArray() << Zepsucie::Brak404 << "a0" << BiezacyRok(1, 4)
                                              << "Brak tabeli kursów dla daty " + BiezacyRok(1, 4).toString("dd.MM.yyyy");
        QTest::newRow("brak tabeli C na dzień") << QByteArray() << Zepsucie::Brak404 << "c1" << QDate(2023, 6, 14)
                                                << "Brak tabeli kursów dla daty 14.06.2023";
        QTest::newRow("indeks olbrzymi") << QByteArray("/dane/kursy/xml/dir.txt") << Zepsucie::Olbrzymi
                                         << "a0" << BiezacyRok(1, 2) << indeks + ZaDluga;
        QTest::newRow("tabela olbrzymia") << tabela << Zepsucie::Olbrzymi << "a0" << BiezacyRok(1, 2) << tabelaBlad + ZaDluga;
        QTest::newRow("tabela 404") << tabela << Zepsucie::Brak404 << "a0" << BiezacyRok(1, 2) << tabelaBlad + Nie404;
        QTest::newRow("tabela urwana") << tabela << Zepsucie::Urwany << "a0" << BiezacyRok(1, 2) << tabelaBlad + Przerwane;
        QTest::newRow("tabela zawieszona") << tabela << Zepsucie::Zawieszony << "a0" << BiezacyRok(1, 2)
                                           << tabelaBlad + BezOdpowiedzi;
        QTest::newRow("to nie tabela") << tabela << Zepsucie::NieTabela << "a0" << BiezacyRok(1, 2)
                                       << nieudana + RR("Pobrany plik a001zRR0102.xml nie jest tabelą kursów NBP.");
        QTest::newRow("uszkodzony XML") << tabela << Zepsucie::UszkodzonyXml << "a0" << BiezacyRok(1, 2)
                                        << nieudana + RR("Plik a001zRR0102.xml jest uszkodzony (niepełny lub błędny dokument XML).");
        QTest::newRow("nieznany rodzaj") << QByteArray() << Zepsucie::Brak404 << "x9" << BiezacyRok(1, 2)
                                         << "Nieznany rodzaj tabeli kursów: x9";
    }
    void katalogBledy()
    {
        QFETCH(QByteArray, cel);
        QFETCH(Zepsucie, zepsucie);
        QFETCH(QString, rodzaj);
        QFETCH(QDate, data);
        QFETCH(QString, blad);
        SerwujKatalog();
        if (!cel.isEmpty()) {
            // Reads back the good body SerwujKatalog set for this path, so Zepsuta can keep it or
            // cut it.
            const OdpowiedzHttp o = Zepsuta(zepsucie, serwer->odpowiedz(cel).tresc);
            serwer->ustaw(cel, o);
            // A spoiled current-year index is served at the second index's path too, so both
            // indexes fail and no fallback can rescue the fetch.
            if (cel.endsWith("dir.txt"))
                serwer->ustaw("/dane/kursy/kursy/xml/dir.txt", o);
        }
        if (zepsucie == Zepsucie::BrakSerwera)
            AdresKursowNBPHttps = "https://127.0.0.1:1/dane/kursy";
        StarePlikiRobocze();
        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        // The 5000 ms bound proves that a stalled reply or a closed port is given up on quickly.
        QVERIFY(!PobierzKursyKatalog(rodzaj, data));
        QVERIFY(czas.elapsed() < 5000);
        SprawdzBledy(k, {blad});
        // Empty means no stale file survived and no error page was saved in their place.
        QCOMPARE(PlikiRoboczego(), QStringList{});
    }

    // The API route: the kind's letter and the date in the address, the rate converted by
    // its number of decimals, a rate of 11 decimals reported and left out.
    void api_data()
    {
        // The date enters the path in ISO form. A blank kind reads table a like "a0", and both C
        // kinds read the same api_c.xml, picking one of its two sets of rates.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QByteArray>("cel");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("plikWalut");
        QTest::addColumn<QStringList>("bledy");
        QTest::newRow("A") << "a0" << QByteArray("/api/exchangerates/tables/a/2024-03-15") << "api_a.xml" << ApiA
                           << QStringList{BladVes};
        QTest::newRow("pusty rodzaj") << "" << QByteArray("/api/exchangerates/tables/a/2024-03-15") << "api_a.xml"
                                      << ApiA << QStringList{BladVes};
        QTest::newRow("C kupno") << "c1" << QByteArray("/api/exchangerates/tables/c/2024-03-15") << "api_c.xml"
                                 << ApiC1 << QStringList{};
        QTest::newRow("C sprzedaż") << "c2" << QByteArray("/api/exchangerates/tables/c/2024-03-15") << "api_c.xml"
                                    << ApiC2 << QStringList{};
    }
    void api()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QByteArray, cel);
        QFETCH(QString, fixture);
        QFETCH(QByteArray, plikWalut);
        QFETCH(QStringList, bledy);
        serwer->ustaw(cel, 200, Fixture(fixture), "application/xml; charset=utf-8");
        QVERIFY(ZapiszPlik(Roboczy("PlikWalut.txt"), "STARY\r\n"));
        SkryptowaneKomunikaty k;
        // Any 11-decimal rate is reported but does not stop the fetch, which still returns true
        // and writes the file.
        QVERIFY(PobierzKursyApi(rodzaj, QDate(2024, 3, 15)));
        SprawdzBledy(k, bledy);
        QCOMPARE(CzytajPlik(Roboczy("PlikWalut.txt")), plikWalut);
        QCOMPARE(PlikiRoboczego(), QStringList{"PlikWalut.txt"});
        // Exactly one request, looked up by lowercase header names. It must be a GET of the
        // expected target with the given accept and accept-encoding values.
        const QList<ZapytanieHttp> z = serwer->zapytania();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z[0].metoda, QByteArray("GET"));
        QCOMPARE(z[0].cel, cel);
        QCOMPARE(z[0].naglowki.value("accept"), QByteArray("application/xml"));
        QCOMPARE(z[0].naglowki.value("accept-encoding"), QByteArray("ISO-8859-2"));
    }

    // A name with an encoded line break (CR LF, a bare LF, other control characters) stays
    // one line of the transfer file: no reply can add a rate of its own.
    void nazwaZPodzialemWiersza_data()
    {
        QTest::addColumn<bool>("api");
        QTest::newRow("tabela statyczna") << false;
        QTest::newRow("API") << true;
    }
    void nazwaZPodzialemWiersza()
    {
        QFETCH(bool, api);
        // XML character references for CR, LF, tab and U+0085 inside the name, shaped as if they
        // were further currency lines.
        const QByteArray wstawka = "&#13;&#10;XXX&#10;1&#10;XXX&#13;9,9999&#9;&#133;";
        QByteArray oczekiwany = api ? ApiA : TabelaA;
        if (api) {
            QByteArray t = Fixture("api_a.xml");
            t.replace("<Currency>dolar", "<Currency>" + wstawka + "dolar");
            serwer->ustaw("/api/exchangerates/tables/a/2024-03-15", 200, t, "application/xml");
        } else {
            SerwujKatalog();
            QByteArray t = Fixture("a_tabela.xml");
            t.replace("<nazwa_waluty>bat", "<nazwa_waluty>" + wstawka + "bat");
            serwer->ustaw(RR("/dane/kursy/xml/a001zRR0102.xml"), 200, t, "text/xml");
        }
        const QByteArray nazwa = api ? "dolar" : "bat";
        // Each reference must become one space: CR LF gives two, then the LF, LF and CR between
        // XXX, 1, XXX and 9,9999 give one each, and tab plus U+0085 give the two before the name.
        oczekiwany.replace("\r\n" + nazwa, "\r\n  XXX 1 XXX 9,9999  " + nazwa);
        SkryptowaneKomunikaty k;
        if (api)
            QVERIFY(PobierzKursyApi("a0", QDate(2024, 3, 15)));
        else
            QVERIFY(PobierzKursyKatalog("a0", BiezacyRok(1, 2)));
        const QByteArray plik = CzytajPlik(Roboczy("PlikWalut.txt"));
        QCOMPARE(plik, oczekiwany);
        // The count of line ends confirms that the name added no line, and with it no rate of its
        // own.
        QCOMPARE(plik.count("\r\n"), oczekiwany.count("\r\n"));
    }

    // Flags, title and text are joined, so the order of information and error messages is checked
    // together.
    void apiSerwisowy()
    {
        serwer->ustaw("/api/exchangerates/tables/a/2024-03-15", 200, Fixture("api_a.xml"), "application/xml");
        TrybSerwisowy = true;
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzKursyApi("a0", QDate(2024, 3, 15)));
        QStringList jest;
        for (const ZapisanyKomunikat &z : k.komunikaty())
            jest << QString::number(z.flagi) + z.tytul + ": " + z.tekst;
        QCOMPARE(jest, QStringList({"64 INFORMACJA: Pobrano plik XML z API", "64 INFORMACJA: Plik XML jest prawidłowy",
                                    "16 BŁĄD !: " + BladVes, "64 INFORMACJA: PlikWalut został zapisany"}));

        k.wyczysc();
        // No reply is set for the 16th, so the server answers 404 with a "Not Found" body, which
        // the message quotes.
        QVERIFY(!PobierzKursyApi("a0", QDate(2024, 3, 16)));
        jest.clear();
        for (const ZapisanyKomunikat &z : k.komunikaty())
            jest << QString::number(z.flagi) + z.tytul + ": " + z.tekst;
        QCOMPARE(jest, QStringList({"64 INFORMACJA: Brak pliku XML z API",
                                    "16 BŁĄD !: Nie można pobrać kursów walut na dzień 16.03.2024 \r\nBrak tabeli kursów "
                                    "na ten dzień. Serwer 127.0.0.1 odpowiedział błędem 404 (nie znaleziono): „Not Found”."}));
        // The PlikWalut.txt written by the first, successful call must be gone after this failed
        // one.
        QVERIFY(!QFile::exists(Roboczy("PlikWalut.txt")));
    }

    // Failures of the API route: the messages (why the rates could not be fetched: no
    // connection, the server's answer, no table for the day, a reply that is not a table),
    // false, and neither PlikWalut.txt nor plikkursow.xml left, whatever stood there before.
    void apiBledy_data()
    {
        // a is a good table A dated the 15th. Asking with c1, or asking for the 18th, yields it
        // anyway, and each mismatch is reported. Both mismatches give two messages, the kind
        // first, and the fetch returns false.
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QByteArray>("cel");
        QTest::addColumn<OdpowiedzHttp>("odpowiedz");
        QTest::addColumn<QStringList>("bledy");
        OdpowiedzHttp a;
        a.tresc = Fixture("api_a.xml");
        a.naglowki.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/xml; charset=utf-8")));
        QTest::newRow("tabela A zamiast C") << "c1" << QDate(2024, 3, 15) << QByteArray("/api/exchangerates/tables/c/2024-03-15")
                                            << a << QStringList{"Prawdopodobna niezgodność rodzaju tabeli kursów !!"};
        QTest::newRow("inna data") << "a0" << QDate(2024, 3, 18) << QByteArray("/api/exchangerates/tables/a/2024-03-18")
                                   << a << QStringList{"Prawdopodobna niezgodność daty tabeli kursów !!"};
        QTest::newRow("inna tabela i data") << "c2" << QDate(2024, 3, 18) << QByteArray("/api/exchangerates/tables/c/2024-03-18")
                                            << a
                                            << QStringList{"Prawdopodobna niezgodność rodzaju tabeli kursów !!",
                                                           "Prawdopodobna niezgodność daty tabeli kursów !!"};
        const QString brak = "Nie można pobrać kursów walut na dzień 16.03.2024 \r\n";
        const QByteArray cel = "/api/exchangerates/tables/a/2024-03-16";
        // the bank's API answers a day without a table (a weekend, a holiday) so
        OdpowiedzHttp o404;
        o404.status = 404;
        o404.tresc = "404 NotFound - Not Found - Brak danych";
        o404.naglowki.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
        QTest::newRow("404 brak danych")
            << "a0" << QDate(2024, 3, 16) << cel << o404
            << QStringList{brak + "Brak tabeli kursów na ten dzień. Serwer 127.0.0.1 odpowiedział błędem 404 (nie "
                                  "znaleziono): „404 NotFound - Not Found - Brak danych”."};
        // Copies the 404 reply, its text/plain header included, and changes only the status and
        // body.
        OdpowiedzHttp o400 = o404;
        o400.status = 400;
        o400.tresc = "400 BadRequest - Błędny zakres dat / Invalid date range";
        QTest::newRow("400 zły zakres dat")
            << "a0" << QDate(2024, 3, 16) << cel << o400
            << QStringList{brak + "Serwer 127.0.0.1 odpowiedział błędem 400 (błędne zapytanie): „400 BadRequest - "
                                  "Błędny zakres dat / Invalid date range”."};
        OdpowiedzHttp o503;
        o503.status = 503;
        // With an HTML body the message names only the status, and no body is quoted, unlike the
        // text/plain replies.
        o503.tresc = "<html><body><h1>503 Service Unavailable</h1></body></html>";
        o503.naglowki.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
        QTest::newRow("503 strona HTML")
            << "a0" << QDate(2024, 3, 16) << cel << o503
            << QStringList{brak + "Serwer 127.0.0.1 odpowiedział błędem 503 (serwer chwilowo niedostępny)."};
        QTest::newRow("brak połączenia") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::BrakSerwera, {})
                                         << QStringList{brak + BezPolaczenia};
        QTest::newRow("urwana") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::Urwany, a.tresc)
                                << QStringList{brak + Przerwane};
        QTest::newRow("zawieszona") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::Zawieszony, a.tresc)
                                    << QStringList{brak + BezOdpowiedzi};
        QTest::newRow("JSON") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::Json, {})
                              << QStringList{brak + "Odpowiedź serwera nie jest tabelą kursów NBP w formacie XML."};
        QTest::newRow("olbrzymia") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::Olbrzymi, a.tresc)
                                   << QStringList{brak + ZaDluga};
        QTest::newRow("pusta lista tabel") << "a0" << QDate(2024, 3, 16) << cel << Zepsuta(Zepsucie::Pusty, {})
                                           << QStringList{brak + "Odpowiedź serwera nie zawiera tabeli kursów."};
        OdpowiedzHttp uszkodzona = a;
        // Ends the document 30 bytes after "<Rates>", inside the list of rates.
        uszkodzona.tresc = a.tresc.left(a.tresc.indexOf("<Rates>") + 30);
        QTest::newRow("uszkodzony XML")
            << "a0" << QDate(2024, 3, 16) << cel << uszkodzona
            << QStringList{brak + "Odpowiedź serwera jest uszkodzona (niepełny lub błędny dokument XML)."};
        // The kind is refused outright. The message has no date heading and no server reason.
        QTest::newRow("nieznany rodzaj") << "b0" << QDate(2024, 3, 16) << cel << o404
                                         << QStringList{"Nieznany rodzaj tabeli kursów: b0"};
    }
    void apiBledy()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QDate, data);
        QFETCH(QByteArray, cel);
        QFETCH(OdpowiedzHttp, odpowiedz);
        QFETCH(QStringList, bledy);
        serwer->ustaw(cel, odpowiedz);
        // The reply is registered first. Only then is the API moved to port 1, so no request
        // reaches this server.
        if (odpowiedz.status == 0) // no server: a closed port
            AdresApiNBP = "https://127.0.0.1:1/api/exchangerates/tables/";
        QVERIFY(ZapiszPlik(Roboczy("PlikWalut.txt"), "STARY\r\n"));
        // A stale valid API reply is planted too, so a fetch that read it instead of the download
        // could not pass.
        QVERIFY(ZapiszPlik(Roboczy("plikkursow.xml"), Fixture("api_a.xml")));
        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        QVERIFY(!PobierzKursyApi(rodzaj, data));
        QVERIFY(czas.elapsed() < 5000);
        SprawdzBledy(k, bledy);
        QCOMPARE(PlikiRoboczego(), QStringList{});
    }
};

// Generates main for the test class. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestKursyNBP)
#include "tst_kursynbp.moc"
