// Rate tables in the database: a downloaded table stored whole with its units, a file that
// cannot be read leaving nothing behind, a day already stored, the deletion of a table with its
// rates, and the range download over a weekend and a holiday stopped by the question.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Kursy/KursyNBP.h"
#include "Kursy/Pobieranie.h"
#include "Kursy/SlownikKursow.h"
#include "Kursy/TabeleKursow.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Oczekiwanie.h"
#include "Baza/Wyszukiwanie.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// WALUTA ids of the codes in OdpowiedzApi's reply; XTS has no id here and is the one rate skipped.
constexpr int USD = 2, HUF = 8, IDR = 28, KRW = 30;

// An API reply of table A for the day.
QByteArray OdpowiedzApi(const QDate &dzien, const QString &numer)
{
    // Mid values with 4, 6, 8 and 9 decimals make the stored unit grow. For example, 0.010921 is
    // stored as 1.0921 at unit 100, and 0.000298765 as 298.7650 at unit 1000000.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfExchangeRatesTable><ExchangeRatesTable>"
                          "<Table>A</Table><No>%1</No><EffectiveDate>%2</EffectiveDate><Rates>"
                          "<Rate><Currency>dolar amerykański</Currency><Code>USD</Code><Mid>3.9512</Mid></Rate>"
                          "<Rate><Currency>forint (Węgry)</Currency><Code>HUF</Code><Mid>0.010921</Mid></Rate>"
                          "<Rate><Currency>rupia indonezyjska</Currency><Code>IDR</Code><Mid>0.00025387</Mid></Rate>"
                          "<Rate><Currency>won</Currency><Code>KRW</Code><Mid>0.000298765</Mid></Rate>"
                          "<Rate><Currency>dukat</Currency><Code>XTS</Code><Mid>12.5</Mid></Rate>"
                          "</Rates></ExchangeRatesTable></ArrayOfExchangeRatesTable>")
        .arg(numer, dzien.toString(Qt::ISODate))
        .toUtf8();
}

// Serves both to register a day's reply on the server and to compare the paths requested.
QByteArray CelApi(const QDate &dzien)
{
    return "/api/exchangerates/tables/a/" + dzien.toString(Qt::ISODate).toLatin1();
}

// Zero rate and zero unit mean no row was found.
struct Kurs
{
    Money kurs = 0;
    int jednostka = 0;
};

// Reads the first matching row in its own transaction; zeros when there is none.
Kurs KursZBazy(int idTabela, int idWaluta)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, QStringLiteral("SELECT KURS, JEDNOSTKA FROM KURS WHERE IDTABELA=:T AND IDWALUTA=:W"));
    q.UstawInt(QStringLiteral("T"), idTabela);
    q.UstawInt(QStringLiteral("W"), idWaluta);
    q.Otworz();
    Kurs k;
    if (!q.Eof())
        k = {q.Kwota(0), q.Int(1)};
    return k;
}

} // namespace

class TestTabelKursow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<SerwerHttp> serwer;
    // Saved in initTestCase and restored in cleanup, because init points both globals at the local
    // server's setup.
    QString domyslneApi;
    int domyslnaMetoda = 0;

    // Writes the lines in CP1250 to the path WczytajPlikWalut reads from.
    void ZapiszPlikWalut(const QStringList &wiersze)
    {
        QVERIFY(ZapiszPlik(SciezkaPlikuWalut(), WierszeCp1250(wiersze)));
    }

private slots:
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
        domyslneApi = AdresApiNBP;
        domyslnaMetoda = MetodaPobierania2024;
    }
    // Every API request goes to the local server. Service mode is off, so only the boxes a test
    // expects are shown.
    void init()
    {
        dane = std::make_unique<DaneTestowe>();
        serwer = std::make_unique<SerwerHttp>();
        AdresApiNBP = serwer->adres() + "/api/exchangerates/tables/";
        MetodaPobierania2024 = 4;
        TrybSerwisowy = false;
    }
    void cleanup()
    {
        serwer.reset();
        dane.reset();
        AdresApiNBP = domyslneApi;
        MetodaPobierania2024 = domyslnaMetoda;
    }

    // Trailing spaces in the name still match, but lower-case "nbp" does not. The expected 33 for
    // four days and 25 per day in zakresPrzerwany's five days both equal 100 divided by the days
    // after the first (100/3, 100/4). A single day gives 0.
    void kodyRodzajow()
    {
        QCOMPARE(KodPobieraniaWgNazwy(QStringLiteral("NBP - tabela A kursy średnie   ")), QStringLiteral("a0"));
        QCOMPARE(KodPobieraniaWgNazwy(QStringLiteral("NBP - tabela C kursy kupna")), QStringLiteral("c1"));
        QCOMPARE(KodPobieraniaWgNazwy(QStringLiteral("NBP - tabela C kursy sprzedaży")), QStringLiteral("c2"));
        QCOMPARE(KodPobieraniaWgNazwy(QStringLiteral("nbp - tabela A kursy średnie")), QString());
        QCOMPARE(KodPobieraniaWgId(30), QStringLiteral("a0"));
        QCOMPARE(KodPobieraniaWgId(28), QStringLiteral("c1"));
        QCOMPARE(KodPobieraniaWgId(29), QStringLiteral("c2"));
        QCOMPARE(KodPobieraniaWgId(31), QString());
        QCOMPARE(KrokPostepuZakresu(QDate(2024, 3, 1), QDate(2024, 3, 4)), 33);
        QCOMPARE(KrokPostepuZakresu(QDate(2024, 3, 1), QDate(2024, 3, 1)), 0);
    }

    // The API table with units 1, 100, 10000 and 1000000 is stored whole in one commit and the
    // editors' lookup gives those units back; a code missing in WALUTA is skipped.
    void pobranaTabelaApi()
    {
        const QDate dzien(2024, 3, 15);
        serwer->ustaw(CelApi(dzien), 200, OdpowiedzApi(dzien, QStringLiteral("053/A/NBP/2024")), "application/xml");
        SkryptowaneKomunikaty k;
        QVERIFY(PobierzTabeleNBP(QStringLiteral("a0"), dzien));
        // Aktywna() is false after the load, so the load commits within this transaction itself.
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikWczytaniaTabeli w = WczytajPlikWalut(30, dzien, tr);
        QCOMPARE(w.stan, WynikWczytaniaTabeli::Zapisana);
        QCOMPARE(w.numer, QStringLiteral("053/A/NBP/2024"));
        QCOMPARE(w.zapisaneKursy, 4);
        QCOMPARE(w.pominieteKursy, 1);
        QVERIFY(!tr.Aktywna());
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));
        QCOMPARE(k.ile(), 0);

        // Rates are kept with four decimals: 39512 is 3.9512 at unit 1.
        QCOMPARE(KursZBazy(w.idTabela, USD).kurs, Money(39512));
        QCOMPARE(KursZBazy(w.idTabela, USD).jednostka, 1);
        QCOMPARE(KursZBazy(w.idTabela, HUF).kurs, Money(10921));
        QCOMPARE(KursZBazy(w.idTabela, HUF).jednostka, 100);
        QCOMPARE(KursZBazy(w.idTabela, IDR).kurs, Money(25387));
        QCOMPARE(KursZBazy(w.idTabela, IDR).jednostka, 10000);
        // 0.000298765 times 1000000 is 298.765, stored as 2987650.
        QCOMPARE(KursZBazy(w.idTabela, KRW).kurs, Money(2987650));
        QCOMPARE(KursZBazy(w.idTabela, KRW).jednostka, 1000000);

        // The lookup returns the stored unit and the table number, not only the rate.
        const auto idr = WyszukajKurs(30, QStringLiteral("NBP - tabela A kursy średnie"), dzien, IDR, "IDR");
        QCOMPARE(idr.stan, WynikWyszukiwaniaKursu::Znaleziony);
        QCOMPARE(idr.kurs, Money(25387));
        QCOMPARE(idr.jednostka, 10000);
        const auto krw = WyszukajKurs(30, QStringLiteral("NBP - tabela A kursy średnie"), dzien, KRW, "KRW");
        QCOMPARE(krw.jednostka, 1000000);
        QCOMPARE(krw.numerTabeli, QStringLiteral("053/A/NBP/2024"));
    }

    // A file with one line that cannot be taken leaves no table row and no rate; the file is
    // gone and the reason is given. The rate "4,2345" is read with the comma of the file.
    void plikNieczytelny_data()
    {
        // The file is a table number followed by groups of four lines: name, unit, code, rate. The
        // first two groups are valid, so a failure in the third shows that nothing earlier was
        // kept.
        QTest::addColumn<QStringList>("plik");
        QTest::addColumn<QString>("powod");
        const QStringList poczatek{"001/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345", "euro", "1", "EUR",
                                   "4,1000"};
        QTest::newRow("trzeci kurs abc") << (poczatek + QStringList{"forint", "100", "HUF", "abc"})
                                         << "Kurs waluty HUF (\"abc\") nie jest poprawną liczbą.";
        QTest::newRow("jednostka 0") << (poczatek + QStringList{"forint", "0", "HUF", "1,0921"})
                                     << "Jednostka waluty HUF (\"0\") nie jest dodatnią liczbą całkowitą.";
        QTest::newRow("jednostka x") << (poczatek + QStringList{"forint", "x", "HUF", "1,0921"})
                                     << "Jednostka waluty HUF (\"x\") nie jest dodatnią liczbą całkowitą.";
        QTest::newRow("kurs ujemny") << (poczatek + QStringList{"forint", "100", "HUF", "-1,0921"})
                                     << "Kurs waluty HUF (\"-1,0921\") nie jest poprawną liczbą.";
        QTest::newRow("pięć miejsc") << (poczatek + QStringList{"forint", "100", "HUF", "1,09215"})
                                     << "Kurs waluty HUF (\"1,09215\") nie jest poprawną liczbą.";
        // One past 214748,3647, the largest 32-bit signed value at four decimals.
        QTest::newRow("ponad dziedzinę")
            << (poczatek + QStringList{"forint", "100", "HUF", "214748,3648"})
            << "Kurs waluty HUF (\"214748,3648\") przekracza największą dopuszczalną wartość kursu (214748,3647).";
        // The last group has only two of its four lines.
        QTest::newRow("niepełna grupa") << (poczatek + QStringList{"forint", "100"})
                                        << "Plik PlikWalut.txt jest niekompletny: ostatnia waluta nie ma wszystkich "
                                           "danych.";
    }
    void plikNieczytelny()
    {
        QFETCH(QStringList, plik);
        QFETCH(QString, powod);
        ZapiszPlikWalut(plik);
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikWczytaniaTabeli w = WczytajPlikWalut(30, QDate(2025, 1, 2), tr);
        QCOMPARE(w.stan, WynikWczytaniaTabeli::Blad);
        // The reason follows a first line naming the day as dd.MM.yyyy, ended by CRLF.
        QCOMPARE(w.blad, QStringLiteral("Nie zapisano tabeli kursów z dnia 02.01.2025.\r\n") + powod);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 0);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS"), 0);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));

        // the same day downloaded again is stored whole
        ZapiszPlikWalut({"001/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345"});
        const WynikWczytaniaTabeli drugi = WczytajPlikWalut(30, QDate(2025, 1, 2), tr);
        QCOMPARE(drugi.stan, WynikWczytaniaTabeli::Zapisana);
        QCOMPARE(KursZBazy(drugi.idTabela, USD).kurs, Money(42345));
    }

    // A day the kind already has: nothing written, the old rates unchanged, the file gone.
    void tabelaJuzJest()
    {
        Wykonaj(dane->baza(), "INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (70, '2025-01-02', "
                              "'stara', 30)");
        // 4.0000 reads back as Money(40000); the unchanged value below shows the file's 4,2345 was
        // not written.
        Wykonaj(dane->baza(), "INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (4.0000, 1, 2, 70)");
        ZapiszPlikWalut({"001/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345"});
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikWczytaniaTabeli w = WczytajPlikWalut(30, QDate(2025, 1, 2), tr);
        QCOMPARE(w.stan, WynikWczytaniaTabeli::JuzJest);
        QCOMPARE(w.idTabela, 70);
        QCOMPARE(KursZBazy(70, USD).kurs, Money(40000));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 1);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));
        // another kind on the same day is a table of its own
        ZapiszPlikWalut({"001/C/NBP/2025", "dolar amerykański", "1", "USD", "4,3000"});
        // Kind 29 on the same day is stored, so a table is unique per kind and day.
        QCOMPARE(WczytajPlikWalut(29, QDate(2025, 1, 2), tr).stan, WynikWczytaniaTabeli::Zapisana);
        // no file: nothing
        QCOMPARE(WczytajPlikWalut(28, QDate(2025, 1, 2), tr).stan, WynikWczytaniaTabeli::BrakPliku);
    }

    // A runaway file in place of the table is refused unread: nothing written, the file gone.
    void plikOlbrzymi()
    {
        ZapiszPlikWalut({"002/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345"});
        {
            QFile f(SciezkaPlikuWalut());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Resizing makes the file one byte over NajwiekszePobranie without writing those
            // bytes.
            QVERIFY(f.resize(NajwiekszePobranie + 1)); // sparse
        }
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikWczytaniaTabeli w = WczytajPlikWalut(30, QDate(2025, 1, 2), tr);
        QCOMPARE(w.stan, WynikWczytaniaTabeli::Blad);
        QCOMPARE(w.blad, QStringLiteral("Nie zapisano tabeli kursów z dnia 02.01.2025.\r\n"
                                        "Plik PlikWalut.txt jest za duży na tabelę kursów (16 MB)."));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 0);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));
    }

    // A table row the database refuses for another reason than a table of that day (here a
    // trigger of the test) is a failure with the database's reason, never "already stored":
    // nothing written, no table id, the file gone.
    void tabelaOdrzucona()
    {
        // The trigger refuses only 2025-01-03, so only that day's table row fails.
        dane->baza().WykonajDDL(QStringLiteral("CREATE EXCEPTION QX_ODMOWA 'odmowa zapisu tabeli'"));
        dane->baza().WykonajDDL(QStringLiteral("CREATE TRIGGER QX_ODMOWA_T FOR TABELA BEFORE INSERT AS BEGIN "
                                               "IF (NEW.DATA = '2025-01-03') THEN EXCEPTION QX_ODMOWA; END"));
        ZapiszPlikWalut({"002/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345"});
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikWczytaniaTabeli w = WczytajPlikWalut(30, QDate(2025, 1, 3), tr);
        QCOMPARE(w.stan, WynikWczytaniaTabeli::Blad);
        // No table id is reported when the row was refused.
        QCOMPARE(w.idTabela, 0);
        QVERIFY2(w.blad.startsWith(QStringLiteral("Nie zapisano tabeli kursów z dnia 03.01.2025.\r\n")), qPrintable(w.blad));
        QVERIFY2(w.blad.contains(QStringLiteral("odmowa zapisu tabeli")), qPrintable(w.blad));
        QVERIFY(!tr.Aktywna());
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 0);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS"), 0);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));

        // in a range the refused day is a failed day: its error, then the stop question
        const QDate dzien(2025, 1, 3);
        // A valid reply for the day, so only the trigger can make the day fail.
        serwer->ustaw(CelApi(dzien), 200, OdpowiedzApi(dzien, QStringLiteral("002/A/NBP/2025")), "application/xml");
        SkryptowaneKomunikaty k;
        // Scripted answers in order: OK for the day's error, then No to the stop question; a
        // one-day range ends anyway.
        k.odpowiedz(KomunikatIdOK);
        k.odpowiedz(KomunikatIdNie);
        const WynikZakresu z = PobierzZakresTabel(30, dzien, dzien, tr, {});
        QCOMPARE(z.pobrane, QList<QDate>{});
        QCOMPARE(z.nieudane, QList<QDate>{dzien});
        QCOMPARE(k.ile(), 2);
        QVERIFY(k.komunikaty().at(0).tekst.contains(QStringLiteral("odmowa zapisu tabeli")));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy przerwać pobieranie kursów ?"));
    }

    // Service mode: each window's import shows its own information boxes, in order.
    void komunikatySerwisowe()
    {
        // XTS has no WALUTA row, so the default window reports IDWaluta 0 for it.
        const QStringList plik{"001/A/NBP/2025", "dolar amerykański", "1", "USD", "4,2345", "dukat", "1", "XTS", "1,0000"};
        TrybSerwisowy = true;
        SkryptowaneKomunikaty k;
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        ZapiszPlikWalut(plik);
        QCOMPARE(WczytajPlikWalut(30, QDate(2025, 1, 2), tr).stan, WynikWczytaniaTabeli::Zapisana);
        QStringList teksty;
        for (const ZapisanyKomunikat &z : k.komunikaty())
            teksty << z.tekst;
        QCOMPARE(teksty, (QStringList{"lokNumer 001/A/NBP/2025", "Nazwa waluty dolar amerykański\r\nKurs 4,2345",
                                      "IDWaluta 2", "Nazwa waluty dukat\r\nKurs 1,0000", "IDWaluta 0"}));

        k.wyczysc();
        // Written again, because the previous load deleted the file.
        ZapiszPlikWalut(plik);
        // OknoWczytania::Tabele shows one line per currency and a final "Commit", instead of the
        // name, rate and id boxes.
        QCOMPARE(WczytajPlikWalut(29, QDate(2025, 1, 2), tr, OknoWczytania::Tabele).stan,
                 WynikWczytaniaTabeli::Zapisana);
        teksty.clear();
        for (const ZapisanyKomunikat &z : k.komunikaty())
            teksty << z.tekst;
        QCOMPARE(teksty, (QStringList{"lokNumer 001/A/NBP/2025", "dolar amerykański  1   USD   4,2345",
                                      "dukat  1   XTS   1,0000", "Commit"}));
        TrybSerwisowy = false;
    }

    // Checks that deleting a table removes its rates and leaves another table's rates.
    void usuniecieTabeliZKursami()
    {
        Wykonaj(dane->baza(), "INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (70, '2025-01-02', "
                              "'A', 30)");
        Wykonaj(dane->baza(), "INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (71, '2025-01-03', "
                              "'B', 30)");
        // Table 70 gets 34 rates, one per currency id 1 to 34, each bound as :p0.
        for (int w = 1; w <= 34; ++w)
            Wykonaj(dane->baza(), "INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1.5, 1, :p0, 70)",
                    {w});
        // Table 71's single rate must survive the deletion of table 70.
        Wykonaj(dane->baza(), "INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1.5, 1, 2, 71)");
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        QVERIFY(UsunTabeleKursow(70, tr));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA WHERE IDTABELA=70"), 0);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS WHERE IDTABELA=70"), 0);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS WHERE IDTABELA=71"), 1);
    }

    // Friday 29 March to Tuesday 2 April 2024: the weekend is skipped, Easter Monday is tried
    // and fails, Yes to the stop question ends the range; Friday's table stays.
    void zakresPrzerwany()
    {
        const QDate piatek(2024, 3, 29), wtorek(2024, 4, 2);
        // Only Friday and Tuesday have replies registered; Monday 1 April has none, and its
        // download is expected to fail.
        serwer->ustaw(CelApi(piatek), 200, OdpowiedzApi(piatek, QStringLiteral("063/A/NBP/2024")), "application/xml");
        serwer->ustaw(CelApi(wtorek), 200, OdpowiedzApi(wtorek, QStringLiteral("064/A/NBP/2024")), "application/xml");
        SkryptowaneKomunikaty k;
        k.odpowiedz(KomunikatIdOK);  // the download's own error of Monday
        k.odpowiedz(KomunikatIdTak); // stop
        QList<int> pozycje;
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        const WynikZakresu w = PobierzZakresTabel(30, piatek, wtorek, tr, [&](int p) { pozycje << p; });
        QCOMPARE(w.pobrane, QList<QDate>{piatek});
        QCOMPARE(w.nieudane, QList<QDate>{QDate(2024, 4, 1)});
        QVERIFY(w.przerwane);
        // One position per day reached, Saturday and Sunday included, though neither is requested.
        // 100 would be Tuesday's, which the stop prevents.
        QCOMPARE(pozycje, (QList<int>{0, 25, 50, 75}));
        // The weekend days send no request.
        QCOMPARE(serwer->cele(), (QList<QByteArray>{CelApi(piatek), CelApi(QDate(2024, 4, 1))}));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy przerwać pobieranie kursów ?"));
        QCOMPARE(k.ostatni().flagi, 292);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 1);
        QCOMPARE(TabelaKursowWgDaty(30, piatek).Numer, QStringLiteral("063/A/NBP/2024"));

        // answered No, the range goes on to Tuesday
        serwer->wyczyscZapytania();
        k.odpowiedz(KomunikatIdOK);
        k.odpowiedz(KomunikatIdNie);
        pozycje.clear();
        // Friday is stored already, yet it still counts as fetched. The table count of 2 shows it
        // is not stored twice.
        const WynikZakresu dalej = PobierzZakresTabel(30, piatek, wtorek, tr, [&](int p) { pozycje << p; });
        QCOMPARE(dalej.pobrane, (QList<QDate>{piatek, wtorek}));
        QVERIFY(!dalej.przerwane);
        QCOMPARE(pozycje, (QList<int>{0, 25, 50, 75, 100}));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 2);
    }

    // The end of the program in the middle of a range (QCoreApplication::exit, as TERM or the
    // closed main window give it): the day under way ends at once and the range stops there,
    // neither asking whether to stop nor fetching the following days.
    void zakresKonczySieZProgramem()
    {
        // Every day of April stalls, and the limit is raised to 60000 ms, so only the program's
        // end can cut the first day short.
        const QDate od(2024, 4, 1), doDnia(2024, 4, 30);
        OdpowiedzHttp zawieszona;
        zawieszona.tryb = OdpowiedzHttp::Zawieszona;
        for (QDate d = od; d <= doDnia; d = d.addDays(1))
            serwer->ustaw(CelApi(d), zawieszona);
        const long limit = LimitCzasuPobieraniaMs;
        LimitCzasuPobieraniaMs = 60000;
        SkryptowaneKomunikaty k;
        Transakcja tr(DataModule1->IBDatabase1, {}, false);
        WynikZakresu w;
        bool skonczony = false;
        // Queued so the range runs inside the event loop started by exec below.
        QTimer::singleShot(0, [&] {
            w = PobierzZakresTabel(30, od, doDnia, tr, {});
            skonczony = true;
        });
        QTimer koniec;
        // Polls every 10 ms. The first request logged by the server means the first day is under
        // way; the poll then asks the main loop to exit with 0.
        connect(&koniec, &QTimer::timeout, this, [&] {
            if (!serwer->zapytania().isEmpty()) {
                koniec.stop();
                QCoreApplication::exit(0);
            }
        });
        koniec.start(10);
        // A fallback exit with 1 after 30 s, so code 0 shows the exit came from the poll.
        QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
        QElapsedTimer czas;
        czas.start();
        const int kod = QCoreApplication::exec();
        LimitCzasuPobieraniaMs = limit;
        QCOMPARE(kod, 0);
        // The range returned before exec did, so the exit ended the download rather than
        // abandoning it.
        QVERIFY(skonczony);
        QVERIFY2(czas.elapsed() < 10000, qPrintable(QString::number(czas.elapsed())));
        QVERIFY(w.przerwane);
        // Only the day under way is reported failed; the rest of April is neither fetched nor
        // listed.
        QCOMPARE(w.nieudane, QList<QDate>{od});
        QCOMPARE(serwer->cele(), QList<QByteArray>{CelApi(od)});
        for (const ZapisanyKomunikat &z : k.komunikaty())
            QVERIFY2(z.tekst != QStringLiteral("Czy przerwać pobieranie kursów ?"), qPrintable(z.tekst));
        // the loop runs again once the main one has returned
        QVERIFY(!KoniecProgramu());
    }
};

// No widgets are clicked here, so the GUI-less application is enough.
QTEST_GUILESS_MAIN(TestTabelKursow)
#include "tst_tabelekursow.moc"
