// The MT940 line readers and the character sets of statement files.
#include "Importy/ImportMT940.h"
#include "Importy/KodowaniaMT940.h"
#include "Importy/MT940.h"
#include "Ustawienia/Zmienne.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// Parses a dd.MM.yyyy literal; a malformed text gives an invalid QDate.
QDate D(const char *t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd.MM.yyyy")); }
QString U(const char *t) { return QString::fromUtf8(t); }
// Reads a whole fixture, returning an empty array when it cannot be opened; pliki turns that into
// a failure.
QByteArray Plik(const char *nazwa)
{
    QFile f(QStringLiteral(QX_FIXTURES_DIR "/mt940/") + QString::fromLatin1(nazwa));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
} // namespace

class TestMT940 : public QObject
{
    Q_OBJECT

private slots:
    // operacja, pliki and liczbaITekst change these globals, so each test resets them.
    void init()
    {
        UstawDateWalutyMT940 = true;
        UTF8MT940 = true;
    }

    // Each row gives a :61: line, the rate-date shift setting, whether the line reads, and the
    // expected results. Amounts are in ten-thousandths: 1234,56 gives 12345600.
    void operacja_data()
    {
        QTest::addColumn<QString>("linia");
        QTest::addColumn<bool>("przesunDate");
        QTest::addColumn<bool>("czytelna");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QDate>("dataKursu");
        QTest::addColumn<QString>("znak");
        QTest::addColumn<qint64>("kwota");
        QTest::newRow("layout b") << ":61:2501030103C1234,56NTRFNONREF" << false << true << D("03.01.2025")
                                  << D("03.01.2025") << "C" << qint64(12345600);
        QTest::newRow("layout a") << ":61:250103D50,NMSC" << false << true << D("03.01.2025") << D("03.01.2025")
                                  << "D" << qint64(500000);
        QTest::newRow("reversal with one decimal") << ":61:2501030103RD10,5NTRF" << false << true
                                                   << D("03.01.2025") << D("03.01.2025") << "RD" << qint64(105000);
        QTest::newRow("lower-case reversal") << ":61:2501030103rc7,00N" << false << true << D("03.01.2025")
                                             << D("03.01.2025") << "RC" << qint64(70000);
        QTest::newRow("layout c") << ":61:250103010312345 C7,25N" << false << true << D("03.01.2025")
                                  << D("03.01.2025") << "C" << qint64(72500);
        // A funds-code letter after the side is skipped: DR216,45 reads as side D with 216,45. R
        // counts as a reversal only when it starts the side.
        QTest::newRow("funds code R after D") << ":61:0710231023DR216,45NTRFR159753//X" << false << true
                                              << D("23.10.2007") << D("23.10.2007") << "D" << qint64(2164500);
        QTest::newRow("funds code D after D") << ":61:0710231023DD43,87NTRF" << false << true << D("23.10.2007")
                                              << D("23.10.2007") << "D" << qint64(438700);
        // Leading zeros of the amount are read through: 000000001273,23 gives 12732300.
        QTest::newRow("zero-padded amount") << ":61:0810021002DN000000001273,23N641NONREF" << false << true
                                            << D("02.10.2008") << D("02.10.2008") << "D" << qint64(12732300);
        QTest::newRow("beyond 32 bits") << ":61:2501030103C3000000000,00N" << false << true << D("03.01.2025")
                                        << D("03.01.2025") << "C" << qint64(30000000000000LL);
        // Fourteen integer digits still fit in 64 bits: 99999999999999,99 gives
        // 999999999999999900. Fifteen digits are refused.
        QTest::newRow("14 digits") << ":61:2501030103C99999999999999,99N" << false << true << D("03.01.2025")
                                   << D("03.01.2025") << "C" << qint64(999999999999999900LL);
        // Entry date 0102 after value date 241231 falls in the next year, so data is 02.01.2025
        // while the rate date keeps 31.12.2024. The row after it is the reverse case.
        QTest::newRow("entry in the next year") << ":61:2412310102C10,00N" << false << true << D("02.01.2025")
                                                << D("31.12.2024") << "C" << qint64(100000);
        QTest::newRow("entry in the previous year") << ":61:2501021231D10,00N" << false << true << D("31.12.2024")
                                                    << D("02.01.2025") << "D" << qint64(100000);
        // With the shift on, rate date 06.01.2025 becomes 03.01.2025, while 31.12.2024 stays as it
        // is.
        QTest::newRow("rate date: working day before") << ":61:2501060106C1,00N" << true << true << D("06.01.2025")
                                                       << D("03.01.2025") << "C" << qint64(10000);
        QTest::newRow("rate date before a new year entry") << ":61:2412310102C1,00N" << true << true
                                                           << D("02.01.2025") << D("31.12.2024") << "C"
                                                           << qint64(10000);
        // Day 30 of month 02 is no date, so the line is unreadable.
        QTest::newRow("30 February") << ":61:1602300301DR6,00N024NONREF" << false << false << QDate() << QDate()
                                     << "" << qint64(0);
        QTest::newRow("no comma") << ":61:2501030103C1234N" << false << false << QDate() << QDate() << ""
                                  << qint64(0);
        QTest::newRow("15 digits") << ":61:2501030103C100000000000000,00N" << false << false << QDate() << QDate()
                                   << "" << qint64(0);
        // an R that is not a reversal mark (RC, RD) is no side: the line is unreadable instead of
        // a withdrawal whose amount lost the digit after the R
        QTest::newRow("R before the amount") << ":61:2501030103R100,00N" << false << false << QDate() << QDate()
                                             << "" << qint64(0);
        QTest::newRow("R with a funds code") << ":61:2501030103RN15,00N" << false << false << QDate() << QDate()
                                             << "" << qint64(0);
        QTest::newRow("another tag") << ":62F:C250103EUR1,00" << false << false << QDate() << QDate() << ""
                                     << qint64(0);
    }
    // The line gets two leading spaces and a trailing \r, so the reader has to trim both.
    void operacja()
    {
        QFETCH(QString, linia);
        QFETCH(bool, przesunDate);
        QFETCH(bool, czytelna);
        UstawDateWalutyMT940 = przesunDate;
        // Set before the call. It ends false for every :61: line, readable or not, and stays true
        // for any other tag.
        MT940OperacjaDodana = true;
        QDate data, dataKursu;
        QString znak;
        Money kwota = 0;
        // The rate date comes before the entry date in the argument list.
        QCOMPARE(MT940Operacja(QStringLiteral("  ") + linia + QStringLiteral("\r"), dataKursu, data, znak, kwota),
                 czytelna);
        QCOMPARE(MT940OperacjaDodana, !linia.startsWith(QLatin1String(":61:")));
        if (!czytelna)
            return;
        QTEST(data, "data");
        QTEST(dataKursu, "dataKursu");
        QTEST(znak, "znak");
        QTEST(kwota, "kwota");
    }

    // Every line goes through all four field readers. The marker means the reader returned false;
    // an empty string means it returned true with an empty text.
    void pola_data()
    {
        QTest::addColumn<QString>("linia");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("kontrahent");
        QTest::addColumn<QString>("kontrahentCd");
        const QString nie = QStringLiteral("<nie>");
        // The operation type is read from the ~00 subfield even after the :86: tag and its code.
        QTest::newRow("type after the tag") << ":86:020~00VE02PRZELEW" << "VE02PRZELEW" << nie << nie << nie;
        QTest::newRow("caret type") << "^00PRZELEW MIĘDZYBANKOWY/^34000" << U("PRZELEW MIĘDZYBANKOWY/") << nie << nie
                                    << nie;
        // A caret type is read only at the start of the line.
        QTest::newRow("caret type behind the tag is not read") << ":86:641^00PRZELEW" << nie << nie << nie << nie;
        // The title of code 20 stops where ^21 begins.
        QTest::newRow("title ends at the next code") << U("^20wynagrodzenie z tytułu umów^21y o pracę") << nie
                                                     << U("wynagrodzenie z tytułu umów") << nie << nie;
        QTest::newRow("title with <") << "<20FVT 25/2006 ZAPLATA<21DY DO" << nie << "FVT 25/2006 ZAPLATA" << nie << nie;
        // The ~32 name and its ~33 continuation are joined with a single space, although the name
        // already ends with a space.
        QTest::newRow("name and continuation joined") << "~32HURTOWNIA ELEKTRO ~33SPOLKA JAWNA" << nie << nie
                                                      << "HURTOWNIA ELEKTRO SPOLKA JAWNA" << nie;
        // The ~32 name is found after other subfields, and its trailing space is dropped.
        QTest::newRow("name behind other subfields") << "~310000350230599137~32NAZWA KONTRAHENTA " << nie << nie
                                                     << "NAZWA KONTRAHENTA" << nie;
        QTest::newRow("name <27") << U("<27OPAKOWANIA UL. ROMAŃSKA 2") << nie << nie << U("OPAKOWANIA UL. ROMAŃSKA 2")
                                  << nie;
        QTest::newRow("continuation") << "~33BOWY WARSZAWA" << nie << nie << nie << "BOWY WARSZAWA";
        QTest::newRow("empty continuation") << "~33" << nie << nie << nie << "";
        // In the < form the name is <27, so <32 and <33 are read as no name.
        QTest::newRow("<32 is not a name") << "<32OPAKOWANIA<33MA" << nie << nie << nie << nie;
        QTest::newRow("free text") << "902 PRZEKAZ POCZTOWY; DLA: JAN" << nie << nie << nie << nie;
    }
    // t is reset to the marker before each call, so a reader that returns false without writing
    // shows the marker.
    void pola()
    {
        QFETCH(QString, linia);
        const QString nie = QStringLiteral("<nie>");
        QString t = nie;
        QString typ = MT940TypOperacji(linia, t) ? t : nie;
        t = nie;
        QString tytul = MT940Tytul(linia, t) ? t : nie;
        t = nie;
        QString kontrahent = MT940Kontrahent(linia, t) ? t : nie;
        t = nie;
        QString cd = MT940KontrahentCd(linia, t) ? t : nie;
        QTEST(typ, "typ");
        QTEST(tytul, "tytul");
        QTEST(kontrahent, "kontrahent");
        QTEST(cd, "kontrahentCd");
    }

    // The account reader drops the /PL prefix and surrounding spaces and rejects other tags. The
    // currency check returns true only for :60F: and sets zgodna from the comparison. For any
    // other tag it returns false and sets zgodna to false. An empty expected currency never
    // matches.
    void rachunekIWaluta()
    {
        QString r;
        QVERIFY(MT940Rachunek(QStringLiteral(":25:/PL12345678901234567890123456"), r));
        QCOMPARE(r, QStringLiteral("12345678901234567890123456"));
        QVERIFY(MT940Rachunek(QStringLiteral(":25: /PL29105010381000002201994791 "), r));
        QCOMPARE(r, QStringLiteral("29105010381000002201994791"));
        QVERIFY(!MT940Rachunek(QStringLiteral(":28C:00129"), r));

        bool zgodna = true;
        QVERIFY(MT940SprawdzWalute(QStringLiteral(":60F:C250102EUR1000,00"), QStringLiteral("EUR"), zgodna));
        QVERIFY(zgodna);
        QVERIFY(MT940SprawdzWalute(QStringLiteral(":60F:C250102EUR1000,00"), QStringLiteral("USD"), zgodna));
        QVERIFY(!zgodna);
        zgodna = true;
        QVERIFY(!MT940SprawdzWalute(QStringLiteral(":62F:C250102EUR1000,00"), QStringLiteral("EUR"), zgodna));
        QVERIFY(!zgodna);
        QVERIFY(MT940SprawdzWalute(QStringLiteral(":60F:C250102EUR1000,00"), QString(), zgodna));
        QVERIFY(!zgodna);
    }

    void liczbaITekst()
    {
        // No digits give 0. A non-digit counts as a zero digit: "1a2" gives 102, and "1x3456..."
        // becomes a 20-digit number beyond the 64-bit range, so it gives -1.
        QCOMPARE(LiczbaZCyfr(QString()), 0);
        QCOMPARE(LiczbaZCyfr(QStringLiteral("1a2")), 102);
        // beyond 64 bits: no number at all, never a wrapped one
        QCOMPARE(LiczbaZCyfr(QStringLiteral("9223372036854775807")), Q_INT64_C(9223372036854775807));
        QCOMPARE(LiczbaZCyfr(QStringLiteral("9223372036854775808")), -1);
        QCOMPARE(LiczbaZCyfr(QStringLiteral("12345678901234567890")), -1);
        QCOMPARE(LiczbaZCyfr(QStringLiteral("1x345678901234567890")), -1);
        // Leading zeros do not count toward overflow: 25 zeros and then 12 give 12.
        QCOMPARE(LiczbaZCyfr(QString(25, u'0') + QStringLiteral("12")), 12);
        UTF8MT940 = true;
        // With the UTF-8 setting on, valid UTF-8 is decoded as UTF-8.
        QCOMPARE(MT940Tekst(QByteArray("ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86")), U("ZAŻÓŁĆ"));
        // not UTF-8: read as Windows-1250 whatever the setting
        QCOMPARE(MT940Tekst(QByteArray("\xAF\xF3\xB3\xE6\xFF")), U("Żółć"));
        // With the setting off, the bytes are read as Windows-1250.
        UTF8MT940 = false;
        QCOMPARE(MT940Tekst(QByteArray("\xAF\xF3\xB3\xE6")), U("Żółć"));
    }

    // The character set is decided per file by the Polish letters its bytes give.
    void kodowania_data()
    {
        QTest::addColumn<QByteArray>("bajty");
        QTest::addColumn<int>("kodowanie");
        const QString zdanie = U("ZAŻÓŁĆ GĘŚLĄ JAŹŃ zażółć gęślą jaźń");
        QTest::newRow("utf-8") << zdanie.toUtf8() << int(KodowanieMT940::Utf8);
        // Plain ASCII gives no Polish letter and is taken as UTF-8.
        QTest::newRow("ascii") << QByteArray("PRZELEW") << int(KodowanieMT940::Utf8);
        QTest::newRow("cp1250") << QByteArray("\xAF\xF3\xB3\xE6 \x8C\xA5\x9F") << int(KodowanieMT940::Cp1250);
        QTest::newRow("iso-8859-2 with filler") << QByteArray("URZ\xA1" "D \xA6RODK\xD3W ~33\xFF") << int(KodowanieMT940::Iso88592);
        QTest::newRow("cp852") << QByteArray("MI\xA8" "DZYBANKOWY \x97L\xA4SKI \xBD\xA2\x88\x86") << int(KodowanieMT940::Cp852);
        // A single byte that could belong to more than one set goes to Windows-1250.
        QTest::newRow("tie goes to cp1250") << QByteArray("\xF3") << int(KodowanieMT940::Cp1250);
    }
    void kodowania()
    {
        QFETCH(QByteArray, bajty);
        QTEST(int(RozpoznajKodowanieMT940(bajty)), "kodowanie");
    }

    // Each fixture in its bank's shape and encoding reads with its letters, amounts, sides and
    // dates right.
    void pliki_data()
    {
        QTest::addColumn<QString>("plik");
        QTest::addColumn<int>("kodowanie");
        QTest::addColumn<QStringList>("wpisy"); // "dd.MM.yyyy|znak|kwota|numer|opis|kontrahent"
        QTest::newRow("ING cp852") << "ing_cp852.sta" << int(KodowanieMT940::Cp852)
                                   << QStringList{U("02.01.2025|C|2233,2200|PRZELEW PRZYCHODZĄCY|ZAPŁATA ZA FAKTURĘ 17/F/24|SPÓŁDZIELNIA PRACY ŻÓŁW ŁÓDŹ"),
                                                  U("02.01.2025|D|3312,3300|PRZELEW WYCHODZĄCY|OPŁATA ZA CZYNSZ|ING BANK ŚLĄSKI S.A. ODDZIAŁ W KATO")};
        QTest::newRow("PKO BP iso-8859-2") << "pkobp_iso88592.sta" << int(KodowanieMT940::Iso88592)
                                           << QStringList{U("26.05.2025|D|25,0000|152|PRZELEW ŚRODKÓW|FIRMA HANDLOWA ŁĄCZKA"),
                                                          U("26.05.2025|D|434,0000|210|PODATEK ZA KWIECIEŃ|DRUGI MAZOWIECKI URZĄD SKARBOWY WAR"),
                                                          U("27.05.2025|C|1205,1800|107|ZWROT NADPŁATY|IRENA KOWALSKA-GRĘBOSZ")};
        QTest::newRow("Pekao cp852") << "pekao_cp852.sta" << int(KodowanieMT940::Cp852)
                                     << QStringList{U("03.02.2025|D|1273,2300||wynagrodzenie z tytułu umów|BAŃKA MONIKA"),
                                                    U("03.02.2025|C|1287,4000||zwrot zaliczki|SZCZĘCHOR DOROTA")};
        QTest::newRow("BPH cp852") << "bph_cp852.sta" << int(KodowanieMT940::Cp852)
                                   << QStringList{U("26.01.2025|D|5912,0000||ZAPŁATA ZA OPAKOWANIA DO KI|OPAKOWANIA SP. Z O.O UL. ROMAŃSKA 2"),
                                                  U("26.01.2025|RC|120000,0000||ZWROT BŁĘDNEGO UZNANIA|ELEKTRONIKA SP. Z O.O. PODZESPOŁY")};
        // The reader keeps the zero entry; only the import skips it.
        QTest::newRow("cp1250") << "cp1250.sta" << int(KodowanieMT940::Cp1250)
                                << QStringList{U("02.01.2025|C|10,0000|WPŁATA|PIERWSZA W ROKU|ŻURAWSKI PIOTR"),
                                               U("03.01.2025|RD|40,0000|STORNO|ZWROT OBCIĄŻENIA|"),
                                               U("03.01.2025|RC|15,5000|STORNO|COFNIĘCIE UZNANIA|"),
                                               U("04.01.2025|D|0,0000|ZEROWA||")};
        QTest::newRow("utf-8") << "utf8.sta" << int(KodowanieMT940::Utf8)
                               << QStringList{U("03.02.2025|C|99,9900|PRZELEW|ZAŻÓŁĆ GĘŚLĄ JAŹŃ|KRZYŚ ĆWIKŁA")};
    }
    // The shift is off, so the dates printed are the entry dates as the file gives them. Each
    // fixture holds one statement, read against EUR.
    void pliki()
    {
        QFETCH(QString, plik);
        QFETCH(QStringList, wpisy);
        UstawDateWalutyMT940 = false;
        const QByteArray bajty = Plik(plik.toLatin1().constData());
        QVERIFY(!bajty.isEmpty());
        const PlikMT940 p = CzytajMT940(bajty, QStringLiteral("EUR"));
        QTEST(int(p.kodowanie), "kodowanie");
        QCOMPARE(p.wyciagi.size(), 1);
        QStringList odczytane;
        for (const WpisMT940 &w : p.wyciagi[0].wpisy) {
            // 12345600 splits into 1234 and 5600, giving 1234,5600.
            const QString kwota = QString::number(w.kwota / 10000) + QLatin1Char(',')
                                  + QStringLiteral("%1").arg(w.kwota % 10000, 4, 10, QLatin1Char('0'));
            odczytane << QStringList{w.data.toString(QStringLiteral("dd.MM.yyyy")), w.znak, kwota, w.numer, w.opis,
                                     w.kontrahent}.join(QLatin1Char('|'));
        }
        QCOMPARE(odczytane, wpisy);
    }

    // Statements of one file are read apart; the details of the last entry end at the
    // closing balance; unreadable entries are listed by their lines.
    void wyciagi()
    {
        // Read against PLN, the second of the three statements is the only one whose currency does
        // not match.
        const PlikMT940 m = CzytajMT940(Plik("mbank_wiele_iso88592.sta"), QStringLiteral("PLN"));
        QCOMPARE(m.kodowanie, KodowanieMT940::Iso88592);
        QCOMPARE(m.wyciagi.size(), 3);
        QCOMPARE(m.wyciagi[0].rachunek, QStringLiteral("46114010100000579009004001"));
        QVERIFY(m.wyciagi[0].walutaZgodna);
        QCOMPARE(m.wyciagi[0].wpisy.size(), 2);
        QCOMPARE(m.wyciagi[0].wpisy[1].kwota, Money(30000000000000LL));
        QVERIFY(!m.wyciagi[1].walutaZgodna);
        QCOMPARE(m.wyciagi[1].wpisy.size(), 2);
        QVERIFY(m.wyciagi[2].walutaZgodna);
        QCOMPARE(m.wyciagi[2].rachunek, QStringLiteral("46114010100000579009004002"));

        const PlikMT940 i = CzytajMT940(Plik("ing_cp852.sta"), QStringLiteral("EUR"));
        // The last entry's description stops at the closing balance instead of taking the lines
        // after it.
        QCOMPARE(i.wyciagi[0].wpisy.last().opis, U("OPŁATA ZA CZYNSZ"));

        const PlikMT940 c = CzytajMT940(Plik("cp1250.sta"), QStringLiteral("EUR"));
        // Unreadable entries are listed by their 1-based line numbers in the file.
        QCOMPARE(c.wyciagi[0].nieczytelne, QList<int>{9});

        // characters WIN1250 lacks are mapped before the text is cut to its column
        const PlikMT940 u = CzytajMT940(QStringLiteral(":20:X\n:61:2501030103C1,00N\n~32%1\n~20Ærø ☃\n")
                                            .arg(QString(40, QChar(0x00E6)))
                                            .toUtf8(),
                                        QStringLiteral("EUR"));
        // 40 æ characters become "ae" each before the cut, so 35 characters remain: 17 "ae" pairs
        // and one "a".
        QCOMPARE(u.wyciagi[0].wpisy[0].kontrahent, QString(35, QLatin1Char('?')).replace(QLatin1Char('?'), QStringLiteral("ae")).left(35));
        // Æ becomes AE, ø becomes o, and a character with no mapping becomes ?.
        QCOMPARE(u.wyciagi[0].wpisy[0].opis, U("AEro ?"));

        // This fixture has no :60F:, yet its statement still counts as matching EUR and gives two
        // entries.
        const PlikMT940 t = CzytajMT940(Plik("mbank_mt942.sta"), QStringLiteral("EUR"));
        QVERIFY(!t.wyciagi[0].maSaldoPoczatkowe);
        QVERIFY(t.wyciagi[0].walutaZgodna);
        QCOMPARE(t.wyciagi[0].wpisy.size(), 2);
    }

    // Random lines in the shapes of statement lines: no reader crashes, and what an entry
    // reader accepts is always a valid date and a positive-or-zero amount.
    void losoweWiersze()
    {
        // A fixed seed gives the same lines on every run.
        QRandomGenerator los(940);
        const QByteArray poczatki[] = {":61:", ":86:", ":25:", ":60F:", ":20:", "~32", "^20", "<27", "~33", ""};
        // Bytes above 0x7F are included so the non-ASCII paths are hit; the lines are decoded as
        // Latin-1 below.
        const QByteArray znaki = "0123456789,CDRNcdr~^<>:/ \xFF\x8F\xA5\xB9";
        QByteArray plik;
        for (int i = 0; i < 20000; ++i) {
            QByteArray w = poczatki[los.bounded(int(std::size(poczatki)))];
            const int dl = los.bounded(40);
            for (int j = 0; j < dl; ++j)
                w.append(znaki[los.bounded(int(znaki.size()))]);
            // Both \n and \r\n line endings are mixed into the file read at the end.
            plik += w + (los.bounded(3) ? "\n" : "\r\n");
            QDate d, k;
            QString z, t;
            // Starting at -1 means a reader that claims success without setting the amount fails
            // the check.
            Money kw = -1;
            const QString l = QString::fromLatin1(w);
            if (MT940Operacja(l, k, d, z, kw)) {
                QVERIFY(d.isValid() && k.isValid());
                QVERIFY(kw >= 0);
                QVERIFY(z == QLatin1String("C") || z == QLatin1String("D") || z.startsWith(u'R'));
            }
            // The field readers are called only to show that no line crashes them; their results
            // are not checked.
            MT940Kontrahent(l, t);
            MT940KontrahentCd(l, t);
            MT940TypOperacji(l, t);
            MT940Tytul(l, t);
        }
        // The whole random file is parsed as one, and every entry must keep its text columns
        // within 35, 30 and 50 characters.
        const PlikMT940 p = CzytajMT940(plik, QStringLiteral("EUR"));
        for (const WyciagMT940 &w : p.wyciagi)
            for (const WpisMT940 &e : w.wpisy)
                QVERIFY(e.kontrahent.size() <= 35 && e.numer.size() <= 30 && e.opis.size() <= 50);
    }
};

// The line readers need no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMT940)
#include "tst_mt940.moc"
