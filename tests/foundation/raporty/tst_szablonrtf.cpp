// The RTF template filler: escaping, value formats, the row block, and loud template faults.
#include "Raporty/SzablonRtf.h"
#include "Ustawienia/Zmienne.h"

#include <QLocale>
#include <QtTest>

class TestSzablonRtf : public QObject
{
    Q_OBJECT

private slots:
    // Every expected string below assumes Polish formatting, with a comma as the decimal mark and
    // a no-break space between thousands, so the default locale is set once before any slot runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    void escapowanie_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QByteArray>("rtf");
        // Braces and the backslash each get a backslash in front. Ż becomes its cp1250 byte as a
        // \' hex escape, and the double quote passes through unchanged.
        QTest::newRow("nawiasy i ukośnik") << QStringLiteral("A{B}\\C \"Ż\"") << QByteArray("A\\{B\\}\\\\C \"\\'af\"");
        QTest::newRow("polskie litery cp1250") << QStringLiteral("Zażółć gęślą jaźń") << QByteArray("Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9 ja\\'9f\\'f1");
        QTest::newRow("spacja niełamiąca") << QStringLiteral("1\u00a0234,56") << QByteArray("1\\~234,56");
        QTest::newRow("znaki spoza cp1250") << QStringLiteral("\u20ac \u0436 \u4e2d") << QByteArray("\\'80 \\u1078? \\u20013?");
        // U+1F600 splits into the surrogates 0xD83D and 0xDE00. RTF writes them as signed 16-bit
        // numbers: 55357 − 65536 = −10179 and 56832 − 65536 = −8704.
        QTest::newRow("znak spoza BMP jako para połówek") << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
        // CRLF counts as one line break, and a bare CR or LF counts as one too.
        QTest::newRow("końce wierszy i tabulator") << QStringLiteral("a\r\nb\nc\rd\te") << QByteArray("a\\line b\\line c\\line d\\tab e");
        QTest::newRow("inne znaki sterujące znikają") << QStringLiteral("a\u0001b\u007f") << QByteArray("ab");
        // Text that looks like RTF control words must stay inert: its backslashes are doubled and
        // its braces escaped, so it cannot close the group or start a new document.
        QTest::newRow("słowo sterujące RTF jako tekst") << QStringLiteral("\\par}{\\rtf1") << QByteArray("\\\\par\\}\\{\\\\rtf1");
    }
    void escapowanie()
    {
        QFETCH(QString, tekst);
        QFETCH(QByteArray, rtf);
        QCOMPARE(TekstDoRtf(tekst), rtf);
    }

    void formatyWartosci_data()
    {
        // The integer picks which constructor the switch in formatyWartosci calls, since a QTest
        // data column cannot hold the values directly.
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<QString>("oczekiwany");
        QTest::newRow("kwota z tysiącami") << 0 << QStringLiteral("1\u00a0234\u00a0567,89");
        QTest::newRow("kwota ujemna zaokrąglona") << 1 << QStringLiteral("-3,21");
        QTest::newRow("kurs cztery miejsca") << 2 << QStringLiteral("4,2300");
        QTest::newRow("data") << 3 << QStringLiteral("03.01.2025");
        QTest::newRow("data pusta") << 4 << QString();
        QTest::newRow("prawda i fałsz") << 5 << QStringLiteral("True/False");
        QTest::newRow("liczba") << 6 << QStringLiteral("-42");
    }
    void formatyWartosci()
    {
        QFETCH(int, przypadek);
        QFETCH(QString, oczekiwany);
        QString wynik;
        switch (przypadek) {
        // Amounts are stored in ten-thousandths: 12345678900 / 10000 = 1234567.89, shown with two
        // decimals and grouped thousands.
        case 0: wynik = WartoscRaportu::Kwota(12345678900).NaTekst(); break;
        // −32050 / 10000 = −3.205, and here the half rounds away from zero to −3,21.
        case 1: wynik = WartoscRaportu::Kwota(-32050).NaTekst(); break;
        // An exchange rate keeps all four decimals: 42300 → 4,2300.
        case 2: wynik = WartoscRaportu::Kurs(42300).NaTekst(); break;
        case 3: wynik = WartoscRaportu::Data(QDate(2025, 1, 3)).NaTekst(); break;
        // An invalid, default-constructed QDate gives empty text rather than an error.
        case 4: wynik = WartoscRaportu::Data(QDate()).NaTekst(); break;
        // Logical values print as the English True and False, not as Polish words.
        case 5: wynik = WartoscRaportu::Logiczna(true).NaTekst() + QLatin1Char('/') + WartoscRaportu::Logiczna(false).NaTekst(); break;
        case 6: wynik = WartoscRaportu::Liczba(-42).NaTekst(); break;
        }
        QCOMPARE(wynik, oczekiwany);
    }

    // Variables, a row block repeated per row with fields hiding variables of the same name,
    // a variable used inside the block, text around markers left as it is.
    void wypelnienieZBlokiem()
    {
        // Only <<NAME>> with no spaces counts as a marker. "<< nie znacznik >>", the empty "<<>>"
        // and the unclosed "a<<b" must come out as plain text.
        const QByteArray szablon = "{\\rtf1 <<TYTUL>> << nie znacznik >> <<>> a<<b\\par\n"
                                   "<<WIERSZE>>[<<NUMER>>|<<KWOTA>>|<<TYTUL>>|<<DATA>>]\\row\n<</WIERSZE>>"
                                   "koniec <<DATA>>}";
        ZmienneRaportu z;
        z.insert(QStringLiteral("TYTUL"), WartoscRaportu::Tekst(QStringLiteral("Łódź {1}")));
        z.insert(QStringLiteral("DATA"), WartoscRaportu::Data(QDate(2025, 3, 5)));
        // TYTUL is not a column, so inside the block it falls back to the variable. DATA is a
        // column, so inside the block the row's value hides the variable of the same name.
        TabelaRaportu t({QStringLiteral("NUMER"), QStringLiteral("KWOTA"), QStringLiteral("DATA")});
        t.DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("FV/1")), WartoscRaportu::Kwota(125000),
                       WartoscRaportu::Data(QDate(2025, 1, 2))});
        // This row gives only two of the three values, so its missing DATA renders as empty ("|]"
        // in the expected output).
        t.DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("FV/2")), WartoscRaportu::Kwota(-32000)});
        const QByteArray wynik = WypelnijSzablonRtf(szablon, QStringLiteral("t.rtf"), z, &t);
        // Inside the block, row 1 shows its own date, 02.01.2025. Row 2 shows nothing for DATA and
        // does not fall back to the variable, while the text after the block shows the variable's
        // 05.03.2025. 125000 and −32000 become 12,50 and −3,20.
        QCOMPARE(wynik, QByteArray("{\\rtf1 \\'a3\\'f3d\\'9f \\{1\\} << nie znacznik >> <<>> a<<b\\par\n"
                                   "[FV/1|12,50|\\'a3\\'f3d\\'9f \\{1\\}|02.01.2025]\\row\n"
                                   "[FV/2|-3,20|\\'a3\\'f3d\\'9f \\{1\\}|]\\row\n"
                                   "koniec 05.03.2025}"));

        // no rows: the block vanishes
        TabelaRaportu pusta({QStringLiteral("NUMER"), QStringLiteral("KWOTA"), QStringLiteral("DATA")});
        // With an empty table, the whole block, markers and body alike, is dropped. The text after
        // <</WIERSZE>> follows the text before the block directly.
        QCOMPARE(WypelnijSzablonRtf(szablon, QStringLiteral("t.rtf"), z, &pusta),
                 QByteArray("{\\rtf1 \\'a3\\'f3d\\'9f \\{1\\} << nie znacznik >> <<>> a<<b\\par\nkoniec 05.03.2025}"));
    }

    // A long report is a run of tables of WierszyWTabeli rows: the table end follows every
    // 40th row and the last one, never twice and never for an empty dataset.
    void koniecTabeliCoStrone()
    {
        // The part of the block after <<KONIECTABELI>> is emitted only for rows that end a table.
        // This makes "|n|" a record of each table end, while "[n]" is printed for every row.
        const QByteArray szablon = "<<WIERSZE>>[<<NUMER>>]<<KONIECTABELI>>|<<NUMER>>|<</WIERSZE>>.";
        const auto wypelnij = [&](int wierszy, int naTabele) {
            TabelaRaportu t({QStringLiteral("NUMER")});
            for (int i = 1; i <= wierszy; ++i)
                t.DodajWiersz({WartoscRaportu::Liczba(i)});
            return WypelnijSzablonRtf(szablon, QStringLiteral("t.rtf"), ZmienneRaportu(), &t, naTabele);
        };
        // Splitting on '|' leaves runs of "[n]" pieces, the trailing "." and the bare numbers.
        // Only the bare numbers are kept, each being a row after which a table ended.
        const auto konce = [](const QByteArray &rtf) {
            QList<int> k;
            for (const QByteArray &c : rtf.split('|'))
                if (!c.isEmpty() && !c.contains('[') && c != ".")
                    k << c.toInt();
            return k;
        };
        // The expected lists below assume 40 rows per table.
        QCOMPARE(WierszyWTabeli, 40);
        // With 85 rows, tables end after rows 40 and 80, and the last partial table ends after row
        // 85.
        QCOMPARE(konce(wypelnij(85, WierszyWTabeli)), (QList<int>{40, 80, 85}));
        QCOMPARE(wypelnij(85, WierszyWTabeli).count('['), 85);
        // 80 is a multiple of 40, so the last row's table end is written once, not twice.
        QCOMPARE(konce(wypelnij(80, WierszyWTabeli)), (QList<int>{40, 80}));
        QCOMPARE(konce(wypelnij(3, WierszyWTabeli)), QList<int>{3});
        // Zero rows produce neither rows nor a table end, only the text after the block.
        QCOMPARE(wypelnij(0, WierszyWTabeli), QByteArray("."));
        // one row a table, as the layout before
        QCOMPARE(wypelnij(3, 1), QByteArray("[1]|1|[2]|2|[3]|3|."));
    }

    void bledySzablonu_data()
    {
        QTest::addColumn<QByteArray>("szablon");
        // Each data row names the exact marker the exception has to report.
        QTest::addColumn<QString>("znacznik");
        QTest::newRow("nieznana zmienna") << QByteArray("x <<BRAK>> y") << QStringLiteral("<<BRAK>>");
        // NUMER is a column name, valid only inside the row block.
        QTest::newRow("pole poza blokiem") << QByteArray("<<NUMER>><<WIERSZE>><</WIERSZE>>") << QStringLiteral("<<NUMER>>");
        QTest::newRow("nieznane pole w bloku") << QByteArray("<<WIERSZE>><<NUMERR>><</WIERSZE>>") << QStringLiteral("<<NUMERR>>");
        QTest::newRow("blok bez końca") << QByteArray("<<WIERSZE>><<NUMER>>") << QStringLiteral("<<WIERSZE>>");
        QTest::newRow("koniec bez początku") << QByteArray("a <</WIERSZE>>") << QStringLiteral("<</WIERSZE>>");
        QTest::newRow("blok w bloku") << QByteArray("<<WIERSZE>><<WIERSZE>><</WIERSZE>>") << QStringLiteral("<<WIERSZE>>");
        QTest::newRow("drugi blok") << QByteArray("<<WIERSZE>><</WIERSZE>><<WIERSZE>><</WIERSZE>>") << QStringLiteral("<<WIERSZE>>");
        // Marker names are case-sensitive: <<tytul>> fails even though TYTUL is defined.
        QTest::newRow("wielkość liter się liczy") << QByteArray("<<tytul>>") << QStringLiteral("<<tytul>>");
        QTest::newRow("koniec tabeli poza blokiem") << QByteArray("<<KONIECTABELI>><<WIERSZE>><</WIERSZE>>")
                                                    << QStringLiteral("<<KONIECTABELI>>");
        // KONIECTABELI may appear at most once per block.
        QTest::newRow("drugi koniec tabeli") << QByteArray("<<WIERSZE>><<KONIECTABELI>>a<<KONIECTABELI>><</WIERSZE>>")
                                             << QStringLiteral("<<KONIECTABELI>>");
    }
    void bledySzablonu()
    {
        QFETCH(QByteArray, szablon);
        QFETCH(QString, znacznik);
        ZmienneRaportu z;
        z.insert(QStringLiteral("TYTUL"), WartoscRaportu::Tekst(QStringLiteral("x")));
        TabelaRaportu t({QStringLiteral("NUMER")});
        t.DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("1"))});
        // A faulty template must throw BladSzablonuRtf. If the fill returns normally, the QFAIL
        // below ends the test.
        try {
            WypelnijSzablonRtf(szablon, QStringLiteral("zestaw.rtf"), z, &t);
            QFAIL("a template fault must not pass silently");
        } catch (const BladSzablonuRtf &e) {
            // The exception carries the template name passed to the fill and the offending marker,
            // and its user text must mention both.
            QCOMPARE(e.szablon, QStringLiteral("zestaw.rtf"));
            QCOMPARE(e.znacznik, znacznik);
            QVERIFY2(e.Tekst().contains(QStringLiteral("zestaw.rtf")) && e.Tekst().contains(znacznik), qPrintable(e.Tekst()));
        }
    }

    void zmienneFirmy()
    {
        // The braces check that company values go through the same RTF escaping as report
        // variables.
        FirmaNazwa1 = QStringLiteral("Biuro {Rachunkowe}");
        FirmaNIP = QStringLiteral("525-000-00-00");
        const ZmienneRaportu z = ZmienneFirmy();
        for (const char *n : {"FIRMANAZWA1", "FIRMANAZWA2", "FIRMAULICA", "FIRMANUMERDOMU", "FIRMAMIEJSCOWOSC",
                              "FIRMAKODPOCZTOWY", "FIRMANIP", "DATA"})
            QVERIFY2(z.contains(QString::fromLatin1(n)), n);
        // DATA is a date value rather than text, so it is formatted as dd.MM.yyyy from today's
        // date.
        QCOMPARE(z.value(QStringLiteral("DATA")).rodzaj(), WartoscRaportu::Rodzaj::Data);
        // The table pointer may be null when the template has no row block.
        QCOMPARE(WypelnijSzablonRtf("<<FIRMANAZWA1>>/<<FIRMANIP>>/<<DATA>>", QStringLiteral("t.rtf"), z, nullptr),
                 QByteArray("Biuro \\{Rachunkowe\\}/525-000-00-00/") +
                     QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
    }

    // The company lines of the report headers leave out the separators of the empty parts.
    void liniaFirmyBezPustychCzesci_data()
    {
        // The order of the list matches the firma[0]..firma[4] assignments to the company globals
        // in the test body.
        QTest::addColumn<QStringList>("firma"); // street, house number, postal code, town, NIP
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("miejsce");   // before "dnia <date>"
        QTest::addColumn<QString>("nip");
        QTest::newRow("pełny adres") << QStringList{"Świętokrzyska", "12/3", "00-950", "Łódź", "525-000-00-00"}
                                     << QStringLiteral("Świętokrzyska 12/3, 00-950 Łódź") << QStringLiteral("Łódź, ")
                                     << QStringLiteral("NIP: 525-000-00-00");
        QTest::newRow("bez adresu") << QStringList{"", "", "", "", ""} << QString() << QString() << QString();
        // Parts holding only spaces count as empty, so no separators are left around them.
        QTest::newRow("same spacje") << QStringList{" ", " ", " ", "  ", " "} << QString() << QString() << QString();
        QTest::newRow("tylko miejscowość") << QStringList{"", "", "", "Łódź", ""} << QStringLiteral("Łódź")
                                           << QStringLiteral("Łódź, ") << QString();
        // Street and house number are joined by a space and postal code and town by a space, with
        // ", " between the two halves. Missing parts drop out: Polna + Kraków gives "Polna,
        // Kraków".
        QTest::newRow("ulica bez numeru i kodu") << QStringList{"Polna", "", "", "Kraków", "1"}
                                                 << QStringLiteral("Polna, Kraków") << QStringLiteral("Kraków, ")
                                                 << QStringLiteral("NIP: 1");
        QTest::newRow("tylko kod i numer") << QStringList{"", "7", "00-001", "", ""} << QStringLiteral("7, 00-001")
                                           << QString() << QString();
    }
    void liniaFirmyBezPustychCzesci()
    {
        QFETCH(QStringList, firma);
        QFETCH(QString, adres);
        QFETCH(QString, miejsce);
        QFETCH(QString, nip);
        FirmaUlica = firma[0];
        FirmaNumerDomu = firma[1];
        FirmaKodPocztowy = firma[2];
        FirmaMiejscowosc = firma[3];
        FirmaNIP = firma[4];
        const ZmienneRaportu z = ZmienneFirmy();
        QCOMPARE(z.value(QStringLiteral("FIRMAADRES")).NaTekst(), adres);
        // FIRMAMIEJSCEDATA is the town followed by ", " and then "dnia <date>". With no town it
        // starts directly with "dnia".
        QCOMPARE(z.value(QStringLiteral("FIRMAMIEJSCEDATA")).NaTekst(),
                 miejsce + QStringLiteral("dnia ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // The "NIP: " prefix appears only when the tax number is non-empty.
        QCOMPARE(z.value(QStringLiteral("FIRMANIPTEKST")).NaTekst(), nip);
    }
};

// Generates main(), creating the application object and running every private slot of
// TestSzablonRtf.
QTEST_MAIN(TestSzablonRtf)
#include "tst_szablonrtf.moc"
