// Exact money: rounding, PLN values, display and file texts, parsing.
#include "Uslugi/Pieniadze.h"

#include <QLocale>
#include <QtTest>

#include <limits>

namespace {
// Max and Min are the edges of Money as these tests use it. A Money holds ten-thousandths of a
// unit, so Max reads as 922 337 203 685 477,5807 and Min as -922 337 203 685 477,5808 in the
// overflow texts checked below.
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();
// Every grouped text expected below uses this no-break space between groups of three digits,
// whatever the default locale, so expected strings are built from it rather than from a plain
// space.
const QString NBSP = QString(QChar(0x00A0));
using I128 = __int128;
// Max128 and Min128 bound the 128-bit intermediates. The division and arithmetic helpers are
// driven right up to them to show nothing on the way wraps.
constexpr I128 Max128 = std::numeric_limits<I128>::max();
constexpr I128 Min128 = std::numeric_limits<I128>::min();
// P2(k) is 2^k as a 128-bit value. The cases use k up to 126, so the result stays positive.
constexpr I128 P2(int k) { return I128(1) << k; }
// A 128-bit value from its decimal text.
I128 Duza(const char *t)
{
    // Only an optional leading '-' followed by decimal digits is read; each character after the
    // sign is taken as a digit. For "-12", v goes 1, then 12, and -12 is returned. The lowest
    // 128-bit value is written as Min128 rather than through this helper.
    const bool ujemna = *t == '-';
    I128 v = 0;
    for (const char *c = t + (ujemna ? 1 : 0); *c; ++c)
        v = v * 10 + (*c - '0');
    return ujemna ? -v : v;
}
}

// A Qt Test fixture: each private slot is a test, and each *_data slot supplies the rows that
// QFETCH reads in the slot of the same name without the suffix.
class TestPieniadze : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test and makes Polish the default QLocale. separatorSystemu changes
    // the default and sets it back, so later tests still see Polish.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // The rounding examples as the exact rationals they stand for: x = licznik / mianownik
    // in Money units (real value / 10000).
    void zaokraglijIloraz_data()
    {
        // n is the count of decimals kept, clamped to 0..4 as the "n = 6" and "n below 0" rows
        // show. The result stays in Money units, so 2.675 rounded to 2 decimals is 26800, that is
        // 2.68.
        QTest::addColumn<int>("n");
        QTest::addColumn<qint64>("licznik");
        QTest::addColumn<qint64>("mianownik");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("2.675 exactly") << 2 << 26750LL << 1LL << 26800LL;
        // The quotient is scaled by 10^n, rounded exactly to four decimals (ties to even), and
        // then rounded half away from zero to a whole. Here 267.49999999 becomes 267.5000 and then
        // 268, so the held-below value lands on 2.68 just like 2.675.
        QTest::newRow("2.675 held slightly below (2.6749999999)") << 2 << 26749999999LL << 1000000LL << 26800LL;
        QTest::newRow("0.125") << 2 << 1250LL << 1LL << 1300LL;
        QTest::newRow("-0.125") << 2 << -1250LL << 1LL << -1300LL;
        QTest::newRow("1.0049999 goes up through 100.5000") << 2 << 10049999LL << 1000LL << 10100LL;
        QTest::newRow("-1.0049999") << 2 << -10049999LL << 1000LL << -10100LL;
        // Scaled by 100 this is 0.49994999. Its four-decimal rounding is 0.4999, since the rest is
        // below half of the fourth decimal, so the final step gives 0.
        QTest::newRow("0.0049994999 stays below the half") << 2 << 49994999LL << 1000000LL << 0LL;
        QTest::newRow("0.005") << 2 << 50LL << 1LL << 100LL;
        QTest::newRow("-0.005") << 2 << -50LL << 1LL << -100LL;
        QTest::newRow("7.5, n = 0") << 0 << 75000LL << 1LL << 80000LL;
        QTest::newRow("-7.5, n = 0") << 0 << -75000LL << 1LL << -80000LL;
        QTest::newRow("1.2345678, n = 6 counts as 4") << 6 << 12345678LL << 1000LL << 12346LL;
        QTest::newRow("n below 0 counts as 0") << -3 << 24999LL << 1LL << 20000LL;
        // The signs of numerator and denominator combine as in ordinary division, so 1250 / -1
        // rounds like -0.125.
        QTest::newRow("negative denominator") << 2 << 1250LL << -1LL << -1300LL;
        QTest::newRow("both negative") << 2 << -1250LL << -1LL << 1300LL;
        QTest::newRow("1/3 to 2 decimals") << 2 << 10000LL << 3LL << 3300LL;
        QTest::newRow("2/3 to 4 decimals") << 4 << 20000LL << 3LL << 6667LL;
        // A zero denominator yields 0 instead of failing.
        QTest::newRow("zero denominator") << 2 << 12345LL << 0LL << 0LL;
        // an exact half at the fourth decimal settles by the parity of the whole scaled value
        QTest::newRow("2.49995, n = 0: 2.5000 then 3") << 0 << 249995LL << 10LL << 30000LL;
        QTest::newRow("-2.49995, n = 0") << 0 << -249995LL << 10LL << -30000LL;
        QTest::newRow("0.49995, n = 0: 0.5000 then 1") << 0 << 49995LL << 10LL << 10000LL;
        QTest::newRow("-0.49995, n = 0") << 0 << -49995LL << 10LL << -10000LL;
        QTest::newRow("2.49985, n = 0: 2.4998 then 2") << 0 << 249985LL << 10LL << 20000LL;
        QTest::newRow("-2.49995, n = -2") << -2 << -249995LL << 10LL << -30000LL;
        QTest::newRow("0.0049995, n = 2: 0.5000 then 0.01") << 2 << 49995LL << 1000LL << 100LL;
        QTest::newRow("0.0049985, n = 2: 0.4998 then 0") << 2 << 49985LL << 1000LL << 0LL;
    }
    // Compares the two-step rounding against the exact rationals of the rows above.
    void zaokraglijIloraz()
    {
        QFETCH(int, n);
        QFETCH(qint64, licznik);
        QFETCH(qint64, mianownik);
        QFETCH(qint64, wynik);
        QCOMPARE(ZaokraglijIloraz(n, licznik, mianownik), wynik);
    }

    // The division takes any 128-bit numerator and denominator: nothing on the way wraps, a
    // result outside Money is the overflow, and the rounding of a huge fraction is the same as
    // of a small one. `rodzaj` 0 is ZaokraglijIloraz(n, ...), 1 IlorazCztery.
    void ilorazSprawdzany()
    {
        // One row of the 128-bit checks. rodzaj picks the function, n is used only by
        // ZaokraglijIloraz, and when przepelnienie is set wynik is ignored and an exception is
        // expected instead.
        struct Przypadek
        {
            const char *nazwa;
            int rodzaj, n;
            I128 licznik, mianownik;
            bool przepelnienie;
            qint64 wynik;
        };
        const Przypadek przypadki[] = {
            // 3.4e32 whole units: its scaling by 100 used to wrap and give 0
            {"whole part past Money", 0, 2, Duza("3402823669209384634633746074317682115"), 1, true, 0},
            {"the same, negative divisor", 0, 2, Duza("3402823669209384634633746074317682115"), -1, true, 0},
            {"lowest numerator", 0, 2, Min128, 1, true, 0},
            {"lowest over -1", 0, 4, Min128, -1, true, 0},
            {"lowest over itself", 0, 4, Min128, Min128, false, 1},
            {"lowest over itself to 2 decimals", 0, 2, Min128, Min128, false, 0},
            {"highest over lowest", 0, 4, Max128, Min128, false, -1},
            {"lowest over highest", 0, 4, Min128, Max128, false, -1},
            {"lowest divisor, small numerator", 0, 2, 5, Min128, false, 0},
            // the remainder of a huge denominator times 10^k used to leave 128 bits
            {"2.5 units over 2^125, halves away", 0, 4, P2(124) * 5, P2(125), false, 3},
            {"-2.5 units over 2^125", 0, 4, P2(124) * 5, -P2(125), false, -3},
            {"1.0049999 over 2^100 goes up through 100.5000", 0, 2, P2(100) * 10049999 / 1000 + 1, P2(100), false, 10100},
            // a tie at the fourth decimal by the parity of the whole scaled value
            {"24999.5 units, n = 0: 2.5000 then 3", 0, 0, P2(109) * 49999, P2(110), false, 30000},
            {"24998.5 units, n = 0: 2.4998 then 2", 0, 0, P2(109) * 49997, P2(110), false, 20000},
            {"-24999.5 units, n = 0", 0, 0, -P2(109) * 49999, P2(110), false, -30000},
            {"exactly the highest Money", 0, 4, I128(Max) * 3, 3, false, Max},
            {"exactly the lowest Money", 0, 4, I128(Min) * 7, 7, false, Min},
            {"one past the highest", 0, 4, I128(Max) * 2 + 2, 2, true, 0},
            {"highest rounded to whole units leaves Money", 0, 0, Max, 1, true, 0},
            {"zero denominator", 0, 2, Min128, 0, false, 0},
            {"quotient: lowest over -1", 1, 0, Min128, -1, true, 0},
            {"quotient: lowest over 2^64 is the lowest Money", 1, 0, Min128, P2(64), false, Min},
            {"quotient: highest over 2^64 rounds past Money", 1, 0, Max128, P2(64), true, 0},
            {"quotient: -2.5 ties to -2", 1, 0, 5, -2, false, -2},
            {"quotient: -3.5 ties to -4", 1, 0, -7, 2, false, -4},
            {"quotient: -0.5 over the lowest ties to 0", 1, 0, P2(126), Min128, false, 0},
            {"quotient: -1.5 over -2^126 ties to -2", 1, 0, P2(125) * 3, -P2(126), false, -2},
            {"quotient: 1.5 over a huge divisor ties to 2", 1, 0, P2(125) * 3, P2(126), false, 2},
            {"quotient: highest over highest", 1, 0, Max128, Max128, false, 1},
            {"quotient: lowest over itself", 1, 0, Min128, Min128, false, 1},
        };
        // Rows that expect a value are compared and skipped. Rows that expect an overflow must
        // throw PrzepelnienieKwoty; reaching QFAIL means nothing was thrown.
        for (const Przypadek &p : przypadki) {
            const auto licz = [&] {
                return p.rodzaj == 0 ? ZaokraglijIloraz(p.n, p.licznik, p.mianownik) : IlorazCztery(p.licznik, p.mianownik);
            };
            if (!p.przepelnienie) {
                const Money w = licz();
                QVERIFY2(w == p.wynik, qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QLatin1String(p.nazwa)).arg(w).arg(p.wynik)));
                continue;
            }
            try {
                const Money w = licz();
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of the overflow").arg(QLatin1String(p.nazwa)).arg(w)));
            } catch (const PrzepelnienieKwoty &e) {
                // the value named is on the side of the true result
                QVERIFY2((e.wartosc() < 0) == ((p.licznik < 0) != (p.mianownik < 0)), p.nazwa);
            }
        }
    }

    void zaokraglij_data()
    {
        // Zaokraglij rounds a Money value half away from zero to n decimals, with n clamped to
        // 0..4, and keeps the result in Money units.
        QTest::addColumn<int>("n");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("2.675") << 2 << 26750LL << 26800LL;
        QTest::newRow("2.6749") << 2 << 26749LL << 26700LL;
        QTest::newRow("0.125") << 2 << 1250LL << 1300LL;
        QTest::newRow("-0.125") << 2 << -1250LL << -1300LL;
        QTest::newRow("0.005") << 2 << 50LL << 100LL;
        QTest::newRow("-0.005") << 2 << -50LL << -100LL;
        QTest::newRow("0.0049") << 2 << 49LL << 0LL;
        QTest::newRow("7.5, n = 0") << 0 << 75000LL << 80000LL;
        QTest::newRow("-2.5, n = 0") << 0 << -25000LL << -30000LL;
        QTest::newRow("n = 6 keeps four decimals") << 6 << 12346LL << 12346LL;
        QTest::newRow("n = 3") << 3 << 12345LL << 12350LL;
        QTest::newRow("n = 1") << 1 << -12500LL << -13000LL;
        QTest::newRow("n = -1 counts as 0") << -1 << 14999LL << 10000LL;
        // Max ends in ,5807; to two decimals this is ,58, which still fits, so no overflow is
        // expected at either edge.
        QTest::newRow("largest value") << 2 << Max << 9223372036854775800LL;
        QTest::newRow("smallest value") << 2 << Min << -9223372036854775800LL;
    }
    void zaokraglij()
    {
        QFETCH(int, n);
        QFETCH(qint64, x);
        QFETCH(qint64, wynik);
        QCOMPARE(Zaokraglij(n, x), wynik);
    }

    void zaokraglijKwote_data()
    {
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("wynik");
        // ZaokraglijKwote returns whole units rather than Money units, so 2.5000 gives 3 and not
        // 30000.
        QTest::newRow("2.5000") << 25000LL << 3LL;
        QTest::newRow("-2.5000") << -25000LL << -3LL;
        QTest::newRow("2.4999") << 24999LL << 2LL;
        QTest::newRow("-2.4999") << -24999LL << -2LL;
        QTest::newRow("0.5000") << 5000LL << 1LL;
        QTest::newRow("0") << 0LL << 0LL;
        // -922337203685477.5808 rounds half away from zero to -922337203685478 whole units.
        QTest::newRow("smallest value") << Min << -922337203685478LL;
    }
    void zaokraglijKwote()
    {
        QFETCH(qint64, x);
        QFETCH(qint64, wynik);
        QCOMPARE(ZaokraglijKwote(x), wynik);
    }

    // Step 2 of the rounding works on the exact quotient with ties to the even last digit.
    void ilorazCztery_data()
    {
        // IlorazCztery divides and rounds straight to a whole Money unit with ties to even. A zero
        // denominator gives 0.
        QTest::addColumn<qint64>("licznik");
        QTest::addColumn<qint64>("mianownik");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("2.5 units: tie to even 2") << 25LL << 10LL << 2LL;
        QTest::newRow("3.5 units: tie to even 4") << 35LL << 10LL << 4LL;
        QTest::newRow("-2.5 units") << -25LL << 10LL << -2LL;
        QTest::newRow("-3.5 units") << -35LL << 10LL << -4LL;
        QTest::newRow("2.51 units") << 251LL << 100LL << 3LL;
        QTest::newRow("negative denominator") << 35LL << -10LL << -4LL;
        QTest::newRow("1/3") << 10000LL << 3LL << 3333LL;
        QTest::newRow("zero denominator") << 1LL << 0LL << 0LL;
    }
    void ilorazCztery()
    {
        QFETCH(qint64, licznik);
        QFETCH(qint64, mianownik);
        QFETCH(qint64, wynik);
        QCOMPARE(IlorazCztery(licznik, mianownik), wynik);
    }

    void wartoscPLN_data()
    {
        QTest::addColumn<qint64>("kwota");
        // kurs is a Money-scaled rate and jednostka the number of currency units the rate is
        // quoted for. The PLN value is kwota * kurs / 10000 / jednostka rounded to the grosz. For
        // 1234.56 at 4.2345 that is 5227.74432, which becomes 5227.74, or 52277400.
        QTest::addColumn<qint64>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("100 EUR at 4.3215") << 1000000LL << 43215LL << 1 << 4321500LL;
        QTest::newRow("1234.56 at 4.2345") << 12345600LL << 42345LL << 1 << 52277400LL;
        QTest::newRow("10000 HUF at 1.1234 per 100") << 100000000LL << 11234LL << 100 << 1123400LL;
        // 0.01 at 0.5 is exactly 0.005 PLN, a tie at the grosz that goes away from zero to 0.01.
        QTest::newRow("half a grosz goes up") << 100LL << 5000LL << 1 << 100LL;
        QTest::newRow("negative half a grosz") << -100LL << 5000LL << 1 << -100LL;
        // 0.5 x 200.9999 / 100 = 1.0049995: x100 = 100.49995 -> 100.5000 -> 1.01
        QTest::newRow("tie in step 2 to the odd neighbour goes up") << 5000LL << 2009999LL << 100 << 10100LL;
        // 0.5 x 200.9997 / 100 = 1.0049985: x100 = 100.49985 -> 100.4998 -> 1.00
        QTest::newRow("tie in step 2 to the even neighbour stays") << 5000LL << 2009997LL << 100 << 10000LL;
        // 1e12 at 4.5 is 4.5e12 PLN, 4.5e16 Money units, which still fits.
        QTest::newRow("a trillion at 4.5") << 10000000000000000LL << 45000LL << 1 << 45000000000000000LL;
        // A unit of 0 is a zero denominator and gives 0, as in ZaokraglijIloraz.
        QTest::newRow("unit 0") << 1000000LL << 43215LL << 0 << 0LL;
    }
    void wartoscPLN()
    {
        QFETCH(qint64, kwota);
        QFETCH(qint64, kurs);
        QFETCH(int, jednostka);
        QFETCH(qint64, wynik);
        QCOMPARE(WartoscPLN(kwota, kurs, jednostka), wynik);
    }

    void kwotaNaTekst_data()
    {
        // x is rounded half away from zero to miejsc decimals before formatting, and tysiace turns
        // on no-break-space grouping.
        QTest::addColumn<qint64>("x");
        QTest::addColumn<int>("miejsc");
        QTest::addColumn<bool>("tysiace");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("millions") << 12345678900LL << 2 << true << "1" + NBSP + "234" + NBSP + "567,89";
        QTest::newRow("no grouping asked") << 12345678900LL << 2 << false << "1234567,89";
        QTest::newRow("negative thousands") << -12345000LL << 2 << true << "-1" + NBSP + "234,50";
        QTest::newRow("exactly three digits") << 9990000LL << 2 << true << "999,00";
        // 999,995 rounds to 1000,00, so grouping must be applied after rounding.
        QTest::newRow("rounding carries into a group") << 9999950LL << 2 << true << "1" + NBSP + "000,00";
        QTest::newRow("half a grosz") << 50LL << 2 << true << "0,01";
        QTest::newRow("negative half a grosz") << -50LL << 2 << true << "-0,01";
        // -0,004 rounds to zero, and the text then carries no minus sign.
        QTest::newRow("negative rounding to zero has no sign") << -40LL << 2 << true << "0,00";
        QTest::newRow("rate with 4 decimals") << 43215LL << 4 << true << "4,3215";
        QTest::newRow("whole units") << 25000LL << 0 << true << "3";
        QTest::newRow("smallest value") << Min << 2 << true
                                        << "-922" + NBSP + "337" + NBSP + "203" + NBSP + "685" + NBSP + "477,58";
    }
    void kwotaNaTekst()
    {
        QFETCH(qint64, x);
        QFETCH(int, miejsc);
        QFETCH(bool, tysiace);
        QFETCH(QString, tekst);
        // Expected texts are written with a comma, which is swapped for the separator the code
        // reports, so the rows hold under any system locale.
        QCOMPARE(KwotaNaTekst(x, miejsc, tysiace), QString(tekst).replace(',', SeparatorDziesietny()));
    }

    // The decimal separator is the system's whatever the program's default locale (Polish,
    // set by the main block), so what is shown reads back with it; the thousands separator
    // stays a no-break space.
    void separatorSystemu()
    {
        const QString systemu = QLocale::system().decimalPoint();
        QCOMPARE(QString(SeparatorDziesietny()), systemu);
        // Under a Polish LC_ALL the system separator must be a comma. Under any other environment
        // this comparison is trivially true.
        QCOMPARE(systemu, qEnvironmentVariable("LC_ALL").startsWith("pl_PL") ? "," : systemu);
        // The same text under an English and a Polish default locale shows that the default locale
        // plays no part in formatting.
        for (const QLocale &l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Polish, QLocale::Poland)}) {
            QLocale::setDefault(l);
            const QString t = KwotaNaTekst(-12345678900LL);
            QCOMPARE(t, "-1" + NBSP + "234" + NBSP + "567" + systemu + "89");
            Money m = 0;
            // The no-break spaces are removed first because TekstNaKwoteDokladnie rejects any
            // blank inside the number, as the "thousands blank" row shows. The text then reads
            // back to the exact amount.
            QVERIFY(TekstNaKwoteDokladnie(QString(t).remove(NBSP), SeparatorDziesietny(), &m));
            QCOMPARE(m, -12345678900LL);
        }
        // Restores the Polish default that initTestCase set, since the loop leaves it at whichever
        // locale came last.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }

    void kwotaNaTekstStaly_data()
    {
        QTest::addColumn<qint64>("x");
        QTest::addColumn<int>("miejsc");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("tekst");
        // KwotaNaTekstStaly writes exactly miejsc decimals with the given separator and no
        // grouping, whatever the locales.
        QTest::newRow("rate with comma") << 43215LL << 4 << QChar(',') << "4,3215";
        QTest::newRow("amount with dot, no grouping") << 12345678900LL << 2 << QChar('.') << "1234567.89";
        QTest::newRow("tiny negative") << -5LL << 4 << QChar('.') << "-0.0005";
        QTest::newRow("no decimals") << 0LL << 0 << QChar('.') << "0";
    }
    void kwotaNaTekstStaly()
    {
        QFETCH(qint64, x);
        QFETCH(int, miejsc);
        QFETCH(QChar, separator);
        QFETCH(QString, tekst);
        QCOMPARE(KwotaNaTekstStaly(x, miejsc, separator), tekst);
    }

    void tekstNaKwote_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("dobry");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("plain") << "1234.5" << QChar('.') << true << 12345000LL;
        QTest::newRow("blanks and sign") << "  -0.0001 " << QChar('.') << true << -1LL;
        QTest::newRow("plus sign") << "+12" << QChar('.') << true << 120000LL;
        QTest::newRow("no whole part") << ".5" << QChar('.') << true << 5000LL;
        QTest::newRow("no decimals after the separator") << "5." << QChar('.') << true << 50000LL;
        QTest::newRow("comma separator") << "4,3215" << QChar(',') << true << 43215LL;
        // Zeros past the fourth decimal are accepted, but any nonzero fifth decimal is rejected by
        // the exact parser, as in "five decimals".
        QTest::newRow("zeros past the fourth decimal") << "1.234500" << QChar('.') << true << 12345LL;
        QTest::newRow("largest") << "922337203685477.5807" << QChar('.') << true << Max;
        QTest::newRow("smallest") << "-922337203685477.5808" << QChar('.') << true << Min;
        QTest::newRow("five decimals") << "1.23456" << QChar('.') << false << 0LL;
        QTest::newRow("wrong separator") << "1,5" << QChar('.') << false << 0LL;
        QTest::newRow("thousands blank") << "1 234.5" << QChar('.') << false << 0LL;
        QTest::newRow("two separators") << "1.2.3" << QChar('.') << false << 0LL;
        QTest::newRow("exponent") << "1e3" << QChar('.') << false << 0LL;
        QTest::newRow("sign only") << "-" << QChar('.') << false << 0LL;
        QTest::newRow("separator only") << "." << QChar('.') << false << 0LL;
        QTest::newRow("blank between sign and digits") << "- 5" << QChar('.') << false << 0LL;
        QTest::newRow("empty") << "" << QChar('.') << false << 0LL;
        // One ten-thousandth past Max must fail rather than wrap to Min.
        QTest::newRow("just past the largest") << "922337203685477.5808" << QChar('.') << false << 0LL;
        QTest::newRow("far too large") << "99999999999999999999999" << QChar('.') << false << 0LL;
        QTest::newRow("non-ASCII digits") << QString::fromUtf16(u"\uFF11\uFF12") << QChar('.') << false << 0LL;
    }
    void tekstNaKwote()
    {
        QFETCH(QString, tekst);
        QFETCH(QChar, separator);
        QFETCH(bool, dobry);
        QFETCH(qint64, wynik);
        // m starts at 777 so that a failed parse can be seen to leave the output untouched.
        Money m = 777;
        QCOMPARE(TekstNaKwoteDokladnie(tekst, separator, &m), dobry);
        QCOMPARE(m, dobry ? wynik : 777);
    }

    // Past the fourth decimal the text is rounded exactly, ties to the even last digit.
    void tekstNaKwoteCztery_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<qint64>("wynik");
        // 1.23455 sits exactly between 1.2345 and 1.2346; the odd last digit 5 moves up to the
        // even 6. With 1.23465 the last digit 6 is already even and stays.
        QTest::newRow("tie to even up") << "1.23455" << 12346LL;
        QTest::newRow("tie to even stays") << "1.23465" << 12346LL;
        QTest::newRow("past the tie") << "1.234651" << 12347LL;
        QTest::newRow("below the tie") << "1.2346499999" << 12346LL;
        QTest::newRow("negative tie") << "-1.23455" << -12346LL;
        // 0.99995 ties, and the odd last digit 9 carries up through every digit to 1.0000, or
        // 10000.
        QTest::newRow("carry into the whole part") << "0.99995" << 10000LL;
    }
    void tekstNaKwoteCztery()
    {
        QFETCH(QString, tekst);
        QFETCH(qint64, wynik);
        Money m = 0;
        QVERIFY(TekstNaKwoteCztery(tekst, QChar('.'), &m));
        QCOMPARE(m, wynik);
    }

    // Nothing wraps or saturates: a result outside Money raises the one overflow error, whose
    // message names the value and the innermost context.
    void arytmetykaSprawdzana_data()
    {
        QTest::addColumn<int>("dzialanie");  // 0 sum, 1 difference, 2 product, 3 negation, 4 PLN value
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("przepelnienie");
        QTest::addColumn<qint64>("wynik");
        QTest::newRow("sum at the edge") << 0 << Max - 1 << 1LL << false << Max;
        QTest::newRow("sum past the edge") << 0 << Max << 1LL << true << 0LL;
        // 9e14 + 1e14 whole units is 1e19 Money units, above Max at about 9.22e18.
        QTest::newRow("balance 9e14 + 1e14") << 0 << 9000000000000000000LL << 1000000000000000000LL << true << 0LL;
        QTest::newRow("negative sum past the edge") << 0 << Min << -1LL << true << 0LL;
        QTest::newRow("difference at the edge") << 1 << Min + 1 << 1LL << false << Min;
        QTest::newRow("difference past the edge") << 1 << Min << 1LL << true << 0LL;
        QTest::newRow("difference of opposite extremes") << 1 << Max << Min << true << 0LL;
        QTest::newRow("product") << 2 << 1000000LL << 3LL << false << 3000000LL;
        // Max / 2 + 1 doubled is Max + 1. IloczynKwoty multiplies a Money value by a plain
        // integer, as the 1000000 * 3 row shows.
        QTest::newRow("product past the edge") << 2 << Max / 2 + 1 << 2LL << true << 0LL;
        QTest::newRow("negation of the lowest") << 3 << Min << 0LL << true << 0LL;
        // -Max fits, while -Min has no qint64 value, hence the overflow in the row above.
        QTest::newRow("negation") << 3 << Max << 0LL << false << -Max;
        // 900 000 000 000,00 at 214 748,3647 (both accepted by the editors): 1.9e17 PLN
        QTest::newRow("PLN value past the edge") << 4 << 9000000000000000LL << 2147483647LL << true << 0LL;
        QTest::newRow("PLN value") << 4 << 1000000LL << 42600LL << false << 4260000LL;
    }
    void arytmetykaSprawdzana()
    {
        QFETCH(int, dzialanie);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, przepelnienie);
        QFETCH(qint64, wynik);
        const auto licz = [&]() -> Money {
            switch (dzialanie) {
            case 0: return SumaKwot(a, b);
            case 1: return RoznicaKwot(a, b);
            case 2: return IloczynKwoty(a, b);
            case 3: return PrzeciwnaKwota(a);
            default: return WartoscPLN(a, b, 1);
            }
        };
        if (!przepelnienie) {
            QCOMPARE(licz(), wynik);
            return;
        }
        // The KontekstKwot lives for the rest of the slot, and the overflow raised inside that
        // scope carries its text as kontekst().
        KontekstKwot kontekst(QStringLiteral("operacja nr 12"));
        try {
            licz();
            QFAIL("no overflow raised");
        } catch (const PrzepelnienieKwoty &e) {
            QCOMPARE(e.kontekst(), QStringLiteral("operacja nr 12"));
            QVERIFY2(e.komunikat().contains(QStringLiteral("operacja nr 12")), qPrintable(e.komunikat()));
            QVERIFY(e.komunikat().contains(QStringLiteral("Nic z tej czynności nie zostało zapisane.")));
        }
    }
    // Sums and products of 128-bit intermediates: exact up to the 128-bit limit; past it the
    // overflow names the operation and the value as beyond the range of Money, never as a
    // 39-digit number.
    void dzialania128()
    {
        // Results exactly at the 128-bit edges are still returned, such as Min128 + Max128 = -1
        // and 2^63 * -2^64 = Min128.
        QVERIFY(SumaI128(Max128 - 5, 5) == Max128);
        QVERIFY(SumaI128(Min128, Max128) == -1);
        QVERIFY(IloczynI128(P2(63), -P2(64)) == Min128);
        // The square sits just below the 128-bit limit and must come back exact.
        QVERIFY(IloczynI128(Duza("-13043817825332782212"), Duza("-13043817825332782212")) ==
                Duza("170141183460469231722567801800623612944"));
        struct Przypadek
        {
            const char *nazwa;
            bool iloczyn;
            I128 a, b;
            bool ujemna;
        };
        const Przypadek przypadki[] = {
            {"sum above", false, Max128, 1, false},
            {"sum below", false, Min128, -1, true},
            {"product above", true, P2(64), P2(63), false},
            {"product of two negatives", true, -P2(64), -P2(64), false},
            {"product below", true, -P2(100), P2(30), true},
        };
        const QString sep = QString(SeparatorDziesietny());
        for (const Przypadek &p : przypadki) {
            KontekstKwot kontekst(QStringLiteral("operacja nr 7"));
            try {
                // The result is discarded; only the throw matters, and QFAIL runs only when none
                // comes.
                p.iloczyn ? IloczynI128(p.a, p.b) : SumaI128(p.a, p.b);
                QFAIL(p.nazwa);
            } catch (const PrzepelnienieKwoty &e) {
                QCOMPARE(e.kontekst(), QStringLiteral("operacja nr 7"));
                // Beyond 128 bits the message names Money's own bound with a word for above or
                // below, grouped with no-break spaces and using the system decimal separator,
                // rather than the 128-bit value itself.
                const QString cyfry = QStringLiteral("922 337 203 685 477").replace(QChar(' '), NBSP) + sep;
                const QString wartosc = p.ujemna ? QStringLiteral("poniżej -") + cyfry + QStringLiteral("5808")
                                                 : QStringLiteral("ponad ") + cyfry + QStringLiteral("5807");
                QCOMPARE(e.komunikat(), QStringLiteral("Wynik obliczenia przekracza zakres kwot, jakie program może "
                                                       "zapisać (operacja nr 7): ") +
                                            wartosc + QStringLiteral(".\nNic z tej czynności nie zostało zapisane."));
            }
        }
    }

    void tekstPrzepelnienia()
    {
        // TekstWartosci prints a 128-bit Money-scaled value with all four decimals and
        // no-break-space groups. Here it is 1e16 whole units, which is past Money.
        const __int128 v = __int128(10000000000000000LL) * 10000;  // 1e16 whole units
        QCOMPARE(TekstWartosci(v), QStringLiteral("10 000 000 000 000 000") .replace(QChar(' '), NBSP) +
                                       SeparatorDziesietny() + QStringLiteral("0000"));
        QCOMPARE(TekstWartosci(-12345), QStringLiteral("-1") + SeparatorDziesietny() + QStringLiteral("2345"));
        {
            // Contexts nest by scope: the innermost live KontekstKwot names the overflow, the
            // outer one applies again once the inner is destroyed, and with none left kontekst()
            // is empty.
            KontekstKwot zewn(QStringLiteral("dokument FV/1"));
            {
                KontekstKwot wewn(QStringLiteral("rozliczenie nr 3"));
                try { SumaKwot(Max, Max); QFAIL("no overflow"); }
                catch (const PrzepelnienieKwoty &e) { QCOMPARE(e.kontekst(), QStringLiteral("rozliczenie nr 3")); }
            }
            try { SumaKwot(Max, Max); QFAIL("no overflow"); }
            catch (const PrzepelnienieKwoty &e) { QCOMPARE(e.kontekst(), QStringLiteral("dokument FV/1")); }
        }
        try { SumaKwot(Max, Max); QFAIL("no overflow"); }
        catch (const PrzepelnienieKwoty &e) { QVERIFY(e.kontekst().isEmpty()); }
    }
};

// QTEST_GUILESS_MAIN runs the fixture without a GUI application, and the included moc file
// supplies the slot metadata that Q_OBJECT requires.
QTEST_GUILESS_MAIN(TestPieniadze)
#include "tst_pieniadze.moc"
