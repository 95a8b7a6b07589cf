// The reports of the main window over a realistic month: long Polish names, large and negative
// amounts, many rows, settlements. Each report is written through the window's own command and
// its figures are checked against sums worked out here from the rows inserted. With
// QX_RAPORTY_DO the written RTF files are also copied into that folder for a look.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Main/Main.h"
#include "NagranaPowloka.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The names of contractors 10 to 14, full of Polish letters; the last also holds the RTF special
// characters {, }, a backslash and quotes.
const char *const Nazwy[] = {"Przedsiębiorstwo Handlowo-Usługowe Żuraw",
                             "Zakłady Mięsne „Łódź-Bałuty” Spółka Akc.",
                             "Gęślarz i Wspólnicy sp. z o.o. sp. k.",
                             "Śnieżka Źródła Chełmżyńskie S.A.",
                             "Ósemka {B}\\C \"Ż\" Transport"};

QString Wynik(const QString &plik)
{
    // Read as Latin-1, one character per byte, so RTF escapes stay as written and the checks
    // compare them literally.
    return QString::fromLatin1(CzytajPlik(QDir(FolderWydrukow).filePath(plik)));
}

void Zachowaj(const QString &plik, const QString &jako)
{
    // Copies are made only when QX_RAPORTY_DO is set. An older copy is removed because QFile::copy
    // does not overwrite, and a failed copy is ignored.
    const QString do_ = qEnvironmentVariable("QX_RAPORTY_DO");
    if (do_.isEmpty())
        return;
    QDir().mkpath(do_);
    QFile::remove(QDir(do_).filePath(jako));
    QFile::copy(QDir(FolderWydrukow).filePath(plik), QDir(do_).filePath(jako));
}

// The amount as the report writes it, with two decimals and grouping.
QString RtfKwoty(Money m)
{
    // the filler writes the no-break space of the grouping as \~
    return KwotaNaTekst(m, 2, true).replace(QChar(0xA0), QStringLiteral("\\~"));
}

} // namespace

class TestRaportyRealne : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;
    // Sums of deposits and payouts, in the same units as the inserted amounts; only posted
    // operations count.
    Money m_wplaty = 0, m_wyplaty = 0;    // posted operations of January on the account
    // Number of posted operations, 73 of the 80 inserted.
    int m_operacji = 0;
    Money m_dodatnia = 0, m_ujemna = 0; // sums of the sales differences of January
    int m_styczen = 0;                  // January's sales documents
    // Credit notes are never counted here, so this comes to 51.
    int m_nierozliczone = 0;            // January's sales with netto > rozliczone

    Baza &b() { return m_baza->baza(); }

    // init calls this again before each test, so the values below are restored after any test that
    // changes them.
    void UstawGlobalne()
    {
        UstawGlobalneProgramu(*m_dom);
        // Templates are taken from the built program's folder.
        FolderProgramu = QStringLiteral(QX_PROGRAM_DIR "/");
        FolderWydrukow = m_dom->sciezka(QStringLiteral("wydruki"));
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        FirmaNazwa1 = QStringLiteral("Biuro Rachunkowe „Księga” Małgorzata");
        FirmaNazwa2 = QStringLiteral("Wójcik-Źrebiec");
        FirmaUlica = QStringLiteral("ul. Świętokrzyska");
        FirmaNumerDomu = QStringLiteral("12/34");
        FirmaMiejscowosc = QStringLiteral("Łódź");
        FirmaKodPocztowy = QStringLiteral("90-001");
        FirmaNIP = QStringLiteral("725-123-45-67");
    }

    // Replaces m_okno, destroying any window built before.
    TfrmMain &Okno(int widok)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        o.Dzisiaj = [] { return QDate(2025, 2, 10); };
        // Other views show January 2025; the accounts view gets its dates from the print calls.
        if (widok != rrRachunki)
            o.dtpData->setDate(QDate(2025, 1, 31));
        o.show();
        QApplication::setActiveWindow(&o);
        // QVERIFY returns from its enclosing function, so it sits in a lambda; a failure is
        // recorded while Okno still returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        return o;
    }

    // Answers only the print question, with preview; any other modal window is left to its own
    // responder.
    void Podglad()
    {
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *p = qobject_cast<TfrmPytanieWydruk *>(w))
                p->bbtnPodglad->click();
        });
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // The order matters here: the home and globals come first, then the database path is set
        // before UtworzDataModule opens it.
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalne();
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Biuro')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'usługi transportowe')"));
        // Contractors 10 to 14. For example, k = 1 gives NIP 5212346789.
        for (int k = 0; k < 5; ++k)
            Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NIP, IDFIRMA) VALUES (:p0, :p1, :p2, 1)"),
                    {10 + k, QString::fromUtf8(Nazwy[k]), QStringLiteral("52%1").arg(12345678 + k * 1111)});
        // 60 sales documents of January, some credit notes, large amounts; settlements on half of them
        int idRozl = 1;
        // Documents 1000 to 1059. Their days 1 + i % 31 keep every one of them in January.
        for (int i = 0; i < 60; ++i) {
            const int id = 1000 + i;
            const QDate data(2025, 1, 1 + i % 31);
            // i = 3, 10, 17, … 59: nine credit notes.
            const bool korekta = i % 7 == 3;
            // The amount has four decimals. For i = 1 it is 98888888800, that is 9888888.88. In
            // C++ the remainder keeps the sign, so credit notes stay negative.
            const qint64 netto = (korekta ? -1 : 1) * (qint64(i) * 987654321 + 1234567) * 100 % 99999999900000; // 4 decimals
            // Even documents are settled for a third of netto, cut to whole grosze. For i = 0,
            // netto 123456700 gives 41152233, then 41152200, that is 4115.22.
            const qint64 rozliczone = i % 2 == 0 ? netto / 3 / 100 * 100 : 0;
            // Positive differences on every third document and negative ones on i % 4 == 1; the
            // test sums both for the totals of the register summary.
            const qint64 dodatnia = i % 3 == 0 ? (qint64(i) * 1234567 + 1) * 100 : 0;
            const qint64 ujemna = i % 4 == 1 ? -(qint64(i) * 7654321 + 99) * 100 : 0;
            Wykonaj(b(),
                    QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                                   " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, NUMERTABELI, IDGRUPA)"
                                   " VALUES (:p0, 0, 1, :p1, :p2, :p3, :p4, 4.2345, 1, 698582, :p5, :p6, :p7, :p8, :p9)"),
                    {id, QStringLiteral("FV/%1/01/2025/ODDZIAŁ-ŁÓDŹ").arg(i + 1), data, K(netto), K(rozliczone),
                     10 + i % 5, K(dodatnia), K(ujemna), QStringLiteral("%1/A/NBP/2025").arg(i % 20 + 1, 3, 10, QLatin1Char('0')),
                     i % 5 == 0 ? QVariant(1) : QVariant()});
            ++m_styczen;
            m_dodatnia += dodatnia;
            m_ujemna += ujemna;
            // For a credit note rozliczone is zero or a third of its negative netto, both above
            // netto, so credit notes never pass this test.
            if (netto > rozliczone)
                ++m_nierozliczone;
            // Even documents get one settlement each, numbered WB/i/2025 and dated three days
            // later, so the last can fall in February. The analytic report expects 30 of them.
            if (rozliczone != 0)
                Wykonaj(b(),
                        QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS,"
                                       " JEDNOSTKA, NUMERTABELI, DATAROZLICZENIA) VALUES (:p0, :p1, :p2, :p3, 698582,"
                                       " 4.3012, 1, '012/A/NBP/2025', :p4)"),
                        {idRozl++, id, QStringLiteral("WB/%1/2025").arg(i), K(rozliczone), data.addDays(3)});
        }
        // a document of February that must stay out of January
        Wykonaj(b(), QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                                    " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA)"
                                    " VALUES (2000, 0, 1, 'LUTY/1', '2025-02-01', 100, 0, 4.5, 1, 698582, 10, 7, 0)"));

        // Account 1 opens on 2025-01-01 with a zero balance.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank Polski S.A.',"
                                    " '11112222333344445555666677', '2025-01-01', 0, 0, 1, 0)"));
        // A running balance of posted operations only, written into each row's SALDO.
        qint64 saldo = 0;
        for (int i = 0; i < 80; ++i) {
            // Two deposits are followed by one payout: i % 3 == 2 is a payout.
            const bool wplata = i % 3 != 2;
            // Every fourth amount adds 123456780.00. For i = 0 the amount is 1234567999900, that
            // is 123456799.99.
            const qint64 kwota = (qint64(i) * 73217 + 1999) * 100 + (i % 4 == 0 ? 1234567800000 : 0);
            // i = 5, 16, 27, 38, 49, 60, 71 stay unposted; they change neither the sums nor the
            // balance.
            const bool zaksiegowany = i % 11 != 5;
            if (zaksiegowany) {
                saldo += wplata ? kwota : -kwota;
                (wplata ? m_wplaty : m_wyplaty) += kwota;
                ++m_operacji;
            }
            Wykonaj(b(),
                    QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                                   " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                                   " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS, NUMERTABELI) VALUES (:p0, 1, 1, :p1, 698582, :p2,"
                                   " :p3, :p4, :p5, :p6, 0, :p7, 4.2817, 1, :p3, :p8, 0, :p9, :p10, '005/A/NBP/2025')"),
                    {100 + i, 10 + i % 5, QStringLiteral("WB %1/2025").arg(i + 1), QDate(2025, 1, 2 + i % 28),
                     K(wplata ? kwota : 0), K(wplata ? 0 : kwota), K(saldo), K(wplata ? 0 : kwota),
                     K(wplata ? 0 : (i % 2 ? -1 : 1) * (qint64(i) * 4321 + 7) * 100), zaksiegowany ? "Y" : "N",
                     QStringLiteral("Zapłata za fakturę FV/%1/01/2025 – przelew zagraniczny SEPA").arg(i + 1).left(50)});
        }
    }

    // Each test starts with the default globals and with no responder left from an earlier test.
    void init()
    {
        UstawGlobalne();
        ZatrzymajOdpowiadanie();
    }

    // The window is destroyed after each test, so no test sees another's window.
    void cleanup() { m_okno.reset(); }

    void cleanupTestCase()
    {
        // Teardown runs in reverse order of setup: window, data module, database, home.
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // The register summary of a month of 60 documents: every row once, the sums to the grosz.
    void zestawienieMiesiaca()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        Podglad();
        o.Akcja(QStringLiteral("actDrukuj"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        const QString rtf = Wynik(QStringLiteral("Zestawienie.rtf"));
        Zachowaj(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestaw.rtf"));
        // Totals of the differences: the positive one after "+ ", the negative one negated after
        // "- ".
        QVERIFY(rtf.contains(QStringLiteral("+ ") + RtfKwoty(m_dodatnia) + QStringLiteral(" PLN")));
        QVERIFY(rtf.contains(QStringLiteral("- ") + RtfKwoty(-m_ujemna) + QStringLiteral(" PLN")));
        // The match stops before Ł, which RTF writes as an escape. Sixty hits means each January
        // document appears once.
        QCOMPARE(rtf.count(QStringLiteral("/01/2025/ODDZIA")), m_styczen);
        // The February document must stay out of January's summary.
        QVERIFY(!rtf.contains(QStringLiteral("LUTY/1")));
        // No << left means every template field was filled.
        QVERIFY(!rtf.contains(QStringLiteral("<<")));

        Podglad();
        o.Akcja(QStringLiteral("actZestawieniePrzeliczen"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        Zachowaj(QStringLiteral("ZestawieniePrzeliczen.rtf"), QStringLiteral("zestawprzel.rtf"));
        QCOMPARE(Wynik(QStringLiteral("ZestawieniePrzeliczen.rtf")).count(QStringLiteral("/01/2025/ODDZIA")), m_styczen);
    }

    void analityczne()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        ZestawienieWgDokumentow = true;
        WydrukDoPDF = WydrukBezposredni = false;
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *d = qobject_cast<TfrmEditPelneZestawienie *>(w))
                d->bbtnOK->click();
        });
        o.Akcja(QStringLiteral("actZestawienieAnalityczne"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        Zachowaj(QStringLiteral("ZestawienieAnalityczne.rtf"), QStringLiteral("zestanalit.rtf"));
        const QString rtf = Wynik(QStringLiteral("ZestawienieAnalityczne.rtf"));
        // Thirty settlement numbers, one per even document.
        QCOMPARE(rtf.count(QStringLiteral("WB/")), 30);
    }

    void dokumenty()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        WydrukDoPDF = WydrukBezposredni = false;
        // The same options dialog serves both lists, so the responder is set again on each pass.
        for (bool nierozl : {true, false}) {
            OdpowiadajNaOknaModalne([](QWidget *w) {
                if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w))
                    d->bbtnOK->click();
            });
            o.Akcja(nierozl ? QStringLiteral("actZestawienieNierozliczonych") : QStringLiteral("actZestawienieWszystkich"))
                ->trigger();
            ZatrzymajOdpowiadanie();
            QCOMPARE(k.ile(), 0);
            const QString plik = nierozl ? QStringLiteral("ZestawienieNierozliczonych.rtf") : QStringLiteral("ZestawienieWszystkich.rtf");
            Zachowaj(plik, nierozl ? QStringLiteral("zestnierozl.rtf") : QStringLiteral("zestwszystkich.rtf"));
            // The unsettled list holds 51 documents and the full list all 60.
            QCOMPARE(Wynik(plik).count(QStringLiteral("/01/2025/ODDZIA")), nierozl ? m_nierozliczone : m_styczen);
        }
    }

    void wyciag()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrRachunki);
        WydrukDoPDF = WydrukBezposredni = false;
        WyciagFiltrowanie = false;
        // The first statement has no filters and uses FIFO differences.
        WyciagRoznicaFIFO = true;
        WyciagRoznicaAVG = false;
        o.DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Zestawienie.rtf"), QDate(2025, 1, 1),
                               QDate(2025, 1, 31));
        QCOMPARE(k.ile(), 0);
        Zachowaj(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestawyciag.rtf"));
        const QString rtf = Wynik(QStringLiteral("Zestawienie.rtf"));
        // 73 posted operations; the 7 unposted ones must not be listed.
        QCOMPARE(rtf.count(QStringLiteral("/2025 ")), m_operacji);
        QVERIFY(rtf.contains(RtfKwoty(m_wplaty)));
        QVERIFY(rtf.contains(RtfKwoty(m_wyplaty)));

        // with the filters: one contractor's deposits whose description holds the phrase
        WyciagFiltrowanie = true;
        WyciagIDKontrahent = 10;
        WyciagRodzajOperacji = QStringLiteral("WPL");
        WyciagWartoscOd = 0;
        // The value range is wide enough for the largest deposit, about 1.24e12 in these units.
        WyciagWartoscDo = 9999999990000;
        WyciagFrazaOpisu = QStringLiteral(" Zapłata ");
        WyciagRoznicaFIFO = false;
        WyciagRoznicaAVG = true;
        o.DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Zestawienie.rtf"), QDate(2025, 1, 1),
                               QDate(2025, 1, 31));
        QCOMPARE(k.ile(), 0);
        Zachowaj(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestawyciag-filtry.rtf"));
        const QString filtry = Wynik(QStringLiteral("Zestawienie.rtf"));
        // Contractor 10 is i % 5 == 0. Of its 16 operations, five are payouts and i = 60 is
        // unposted, which leaves 10. The count assumes every description matches the phrase.
        int oczekiwane = 0;
        for (int i = 0; i < 80; ++i)
            oczekiwane += i % 5 == 0 && i % 3 != 2 && i % 11 != 5;
        QCOMPARE(filtry.count(QStringLiteral("/2025 ")), oczekiwane);
        QVERIFY(filtry.contains(QStringLiteral("Tylko WP\\'a3ATY")));
        // The header shows the phrase without its surrounding spaces.
        QVERIFY(filtry.contains(QStringLiteral("zawieraj\\'b9: Zap\\'b3ata")));
        QVERIFY(filtry.contains(QStringLiteral("AVG")));
        // Filters are turned off before the balances report.
        WyciagFiltrowanie = false;

        o.DrukujZestawienieSald(QStringLiteral("zestawsaldopln.rtf"), QStringLiteral("Zestawienie.rtf"));
        QCOMPARE(k.ile(), 0);
        Zachowaj(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestawsaldopln.rtf"));
    }

    // With PDF chosen every report proposes its own name with today's date; cancelling the
    // save dialog makes nothing and opens nothing.
    void nazwyPdf()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        // Taken from the real clock, not from Dzisiaj, in the form _dd_MM_yyyy.
        const QString dzis = QDate::currentDate().toString(QStringLiteral("_dd_MM_yyyy"));
        // Checks the last save dialog's proposed name and title. After a cancelled save nothing
        // may have been opened or printed.
        const auto sprawdz = [&](const QString &baza) {
            QVERIFY2(!powloka.dialogi.isEmpty(), qPrintable(baza));
            QCOMPARE(powloka.dialogi.last().nazwa, baza + dzis);
            QCOMPARE(powloka.dialogi.last().tytul, QStringLiteral("Tworzenie pliku PDF"));
            QVERIFY(powloka.otwarte.isEmpty() && powloka.drukowane.isEmpty());
        };
        TfrmMain &o = Okno(rrSprzedaz);
        // Both register reports propose the same base name, Zestawienie.
        for (const char *akcja : {"actDrukuj", "actZestawieniePrzeliczen"}) {
            OdpowiadajNaOknaModalne([](QWidget *w) {
                if (auto *p = qobject_cast<TfrmPytanieWydruk *>(w))
                    p->bbtnPDF->click();
            });
            o.Akcja(QLatin1String(akcja))->trigger();
            ZatrzymajOdpowiadanie();
            sprawdz(QStringLiteral("Zestawienie"));
        }
        // For these reports PDF is chosen through the global flag, since their responder only
        // confirms the options dialog.
        WydrukDoPDF = true;
        WydrukBezposredni = false;
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *d = qobject_cast<TfrmEditPelneZestawienie *>(w))
                d->bbtnOK->click();
        });
        o.Akcja(QStringLiteral("actZestawienieAnalityczne"))->trigger();
        ZatrzymajOdpowiadanie();
        sprawdz(QStringLiteral("ZestawienieAnalityczne"));
        for (bool nierozl : {true, false}) {
            OdpowiadajNaOknaModalne([](QWidget *w) {
                if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w))
                    d->bbtnOK->click();
            });
            o.Akcja(nierozl ? QStringLiteral("actZestawienieNierozliczonych") : QStringLiteral("actZestawienieWszystkich"))
                ->trigger();
            ZatrzymajOdpowiadanie();
            sprawdz(nierozl ? QStringLiteral("ZestawienieNierozliczonych") : QStringLiteral("ZestawienieWszystkich"));
        }
        // Building this window destroys the sales window.
        TfrmMain &r = Okno(rrRachunki);
        r.DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Zestawienie.rtf"), QDate(2025, 1, 1),
                               QDate(2025, 1, 31));
        sprawdz(QStringLiteral("ZestawienieWyciąg"));
        r.DrukujZestawienieSald(QStringLiteral("zestawsaldopln.rtf"), QStringLiteral("Zestawienie.rtf"));
        sprawdz(QStringLiteral("ZestawienieSalda"));
        QCOMPARE(k.ile(), 0);
    }
};

QTEST_MAIN(TestRaportyRealne)
#include "tst_raportyrealne.moc"
