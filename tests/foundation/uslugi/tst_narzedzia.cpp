// Text, number and date utilities, the name split, the NIP check and the file copy.
#include "Uslugi/Narzedzia.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Parses a date written as day.month.year, so the expected dates below read the way they are
// written.
QDate D(const char *tekst) { return QDate::fromString(QString::fromLatin1(tekst), "dd.MM.yyyy"); }
// A text of `ile` copies of one character, used to build names of exact lengths for the split
// cases.
QString R(int ile, char znak) { return QString(ile, QLatin1Char(znak)); }
}

class TestNarzedzia : public QObject
{
    Q_OBJECT

private slots:
    // Alignment cases. 'L' pads on the right and keeps the beginning; 'R' pads on the left and
    // keeps the end. Width counts QChars, so Polish letters count once. Any other letter,
    // including lower-case 'l', gives back the fourth argument unchanged.
    void wyrownaj_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QChar>("litera");
        QTest::addColumn<int>("szerokosc");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("L pads") << "ABC" << QChar('L') << 5 << "ABC  ";
        QTest::newRow("R pads") << "ABC" << QChar('R') << 5 << "  ABC";
        QTest::newRow("R keeps the end") << "ABCDEF" << QChar('R') << 3 << "DEF";
        QTest::newRow("L keeps the beginning") << "ABCDEF" << QChar('L') << 3 << "ABC";
        QTest::newRow("Polish letters count once") << QString::fromUtf8("ąęść") << QChar('L') << 6
                                                   << QString::fromUtf8("ąęść  ");
        QTest::newRow("R with Polish letters cut") << QString::fromUtf8("Łódź") << QChar('R') << 3
                                                   << QString::fromUtf8("ódź");
        // A width of 0 gives an empty text, not the old value.
        QTest::newRow("width 0") << "ABC" << QChar('R') << 0 << "";
        QTest::newRow("other letter keeps the old value") << "ABC" << QChar('X') << 5 << "stare";
        QTest::newRow("lower-case l is another letter") << "ABC" << QChar('l') << 5 << "stare";
    }
    void wyrownaj()
    {
        QFETCH(QString, tekst);
        QFETCH(QChar, litera);
        QFETCH(int, szerokosc);
        QFETCH(QString, wynik);
        // "stare" is passed as the value kept for an unknown letter, so the last two rows expect
        // exactly it.
        QCOMPARE(Wyrownaj(tekst, litera, szerokosc, QStringLiteral("stare")), wynik);
    }

    // Padding keeps a negative number as it is: -5 with width 3 gives "-5", not "-05". A width of
    // 0 adds no zeros.
    void drobneTeksty()
    {
        QCOMPARE(Spacje(3), QString("   "));
        QCOMPARE(Spacje(0), QString());
        QCOMPARE(LiczbaZZerami(7, 2), QString("07"));
        QCOMPARE(LiczbaZZerami(123, 2), QString("123"));
        QCOMPARE(LiczbaZZerami(-5, 3), QString("-5"));
        QCOMPARE(LiczbaZZerami(0, 3), QString("000"));
        QCOMPARE(LiczbaZZerami(5, 0), QString("5"));
        // Only ASCII digits pass. The Arabic-Indic digit U+0663 and the letter ą are dropped along
        // with the prefix, the blank and the hyphen.
        QCOMPARE(TylkoCyfry(QString::fromUtf8("PL 123-45ą6\u0663")), QString("123456"));
        // Only ASCII letters pass, so ą and Ż are dropped like the hyphen and the digit.
        QCOMPARE(TylkoLitery(QString::fromUtf8("PL-ąb1cŻ")), QString("PLbc"));
        QVERIFY(LiteraLubCyfra('a') && LiteraLubCyfra('Z') && LiteraLubCyfra('5'));
        QVERIFY(!LiteraLubCyfra(QChar(0x0105)) && !LiteraLubCyfra('-') && !LiteraLubCyfra(' '));
        // The expected value is the 1-based index of the last match: the blank at index 5 of "ab
        // cd e" gives 6. With no match, "abc" gives 4 and an empty text gives 0.
        QCOMPARE(PozycjaOdKonca(' ', "ab cd e"), 6);
        QCOMPARE(PozycjaOdKonca('x', "abc"), 4);
        QCOMPARE(PozycjaOdKonca('x', ""), 0);
    }

    // Control characters come out visible, everything else as it was (Polish letters, the
    // backslash of a path).
    void znakiSterujaceWidoczne_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("zwykły") << QStringLiteral("Łódź C:\\Dane\\qx.fdb") << QStringLiteral("Łódź C:\\Dane\\qx.fdb");
        QTest::newRow("CR LF i tab") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\\r\\nb\\tc");
        QTest::newRow("NUL, ESC, DEL") << QString(QChar(0)) + QStringLiteral("x\x1b[\x7f") << QStringLiteral("\\x00x\\x1B[\\x7F");
        QTest::newRow("C1 i separatory Unicode") << QString::fromUtf16(u"\u0085\u009b\u2028\u2029")
                                                 << QStringLiteral("\\x85\\x9B\\u2028\\u2029");
        QTest::newRow("pusty") << QString() << QString();
    }
    void znakiSterujaceWidoczne()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, wynik);
        QCOMPARE(ZnakiSterujaceWidoczne(tekst), wynik);
    }

    // The LIKE pattern of a text as typed: the wildcards and the escape character escaped, the
    // pattern never longer than the parameter, a cut never splitting an escape or a letter
    // outside the BMP.
    void wzorzecZawieraniaLike_data()
    {
        // The limit counts the whole pattern, both enclosing percent signs included. Example:
        // "ab%" escapes to "%ab\%%", six characters. With a limit of 5, the two-character escape
        // no longer fits, so it is dropped whole, giving "%ab%".
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<int>("dlugosc");
        QTest::addColumn<QString>("wzorzec");
        QTest::addColumn<bool>("obciety");
        QTest::newRow("zwykły") << "ŻÓŁW" << 250 << "%ŻÓŁW%" << false;
        QTest::newRow("pusty") << "" << 250 << "%%" << false;
        QTest::newRow("znaki wieloznaczne") << "50%_a\\b" << 250 << "%50\\%\\_a\\\\b%" << false;
        QTest::newRow("dokładnie na miarę") << "ab%" << 6 << "%ab\\%%" << false;
        QTest::newRow("obcięty przed ucieczką") << "ab%" << 5 << "%ab%" << true;
        QTest::newRow("obcięty zwykły") << "abcdef" << 5 << "%abc%" << true;
        // "a" plus one surrogate pair would make "%a" two units longer plus the closing "%", five
        // units against a limit of 4. The pair is dropped whole rather than split, leaving "%a%".
        QTest::newRow("para zastępcza") << QString::fromUtf16(u"a\U0001F600") << 4 << "%a%" << true;
    }
    void wzorzecZawieraniaLike()
    {
        QFETCH(QString, tekst);
        QFETCH(int, dlugosc);
        QFETCH(QString, wzorzec);
        QFETCH(bool, obciety);
        // The flag starts at the opposite of the expected value, so the comparison proves the
        // function writes it in every case, false included.
        bool ciecie = !obciety;
        QCOMPARE(WzorzecZawieraniaLike(tekst, dlugosc, &ciecie), wzorzec);
        QCOMPARE(ciecie, obciety);
    }

    void podzielNazwe_data()
    {
        // Each line holds at most 40 characters, broken at the last blank within that width, or
        // hard at 40 when there is none. Surrounding blanks are trimmed.
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("linia1");
        QTest::addColumn<QString>("linia2");
        QTest::addColumn<QString>("reszta");
        QTest::newRow("short, trimmed") << "  ALFA sp. z o.o.  " << "ALFA sp. z o.o." << "" << "";
        QTest::newRow("exactly 40") << R(40, 'A') << R(40, 'A') << "" << "";
        QTest::newRow("50 without a blank") << R(50, 'A') << R(40, 'A') << R(10, 'A') << "";
        QTest::newRow("split at a blank") << R(30, 'A') + " " + R(15, 'B') << R(30, 'A') << R(15, 'B') << "";
        QTest::newRow("split at the last blank within 40")
            << "AAA " + R(30, 'B') + " " + R(10, 'C') << "AAA " + R(30, 'B') << R(10, 'C') << "";
        // When the text needs more than two lines, the rest holds only the first four characters
        // of what is left. Ten C's in one row and forty in the other both give "CCCC".
        QTest::newRow("too long: the rest shows it")
            << R(39, 'A') + " " + R(39, 'B') + " " + R(10, 'C') << R(39, 'A') << R(39, 'B') << "CCCC";
        QTest::newRow("120 without a blank") << R(40, 'A') + R(40, 'B') + R(40, 'C') << R(40, 'A') << R(40, 'B')
                                             << "CCCC";
        // Forty-five ą letters split 40 and 5, so the width is counted in characters, not UTF-8
        // bytes.
        QTest::newRow("Polish letters are characters, not bytes")
            << QString(45, QChar(0x0105)) << QString(40, QChar(0x0105)) << QString(5, QChar(0x0105)) << "";
    }
    void podzielNazwe()
    {
        QFETCH(QString, nazwa);
        QFETCH(QString, linia1);
        QFETCH(QString, linia2);
        QFETCH(QString, reszta);
        const PodzialNazwy p = PodzielNazwe(nazwa);
        QCOMPARE(p.linia1, linia1);
        QCOMPARE(p.linia2, linia2);
        QCOMPARE(p.reszta, reszta);
    }

    void wartoscZnacznika_data()
    {
        // The value lies between the first opening tag and a closing tag after it. A closing tag
        // that comes before the first opening tag gives an empty result even when a proper pair
        // follows. Tag names are matched case-sensitively.
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("plain") << "<Regon>123</Regon>" << "123";
        QTest::newRow("first of two") << "x<Regon>1</Regon><Regon>2</Regon>" << "1";
        QTest::newRow("empty value") << "<Regon></Regon>" << "";
        QTest::newRow("no opening tag") << "123</Regon>" << "";
        QTest::newRow("no closing tag") << "<Regon>123" << "";
        QTest::newRow("closing tag first") << "</Regon><Regon>123" << "";
        QTest::newRow("closing tag first, both present") << "</Regon>x<Regon>123</Regon>" << "";
        QTest::newRow("case matters") << "<regon>123</regon>" << "";
    }
    void wartoscZnacznika()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, wynik);
        QCOMPARE(WartoscZnacznika(tekst, QStringLiteral("Regon")), wynik);
    }

    void poprawnyNIP_data()
    {
        // The check uses weights 6,5,7,2,3,4,5,6,7 on the first nine digits. For 1234563218:
        // 6+10+21+8+15+24+15+12+7 = 118, and 118 mod 11 = 8, matching the last digit. Hyphens and
        // blanks are ignored.
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("wynik");
        QTest::newRow("valid") << "1234563218" << true;
        QTest::newRow("valid with hyphens") << "123-456-32-18" << true;
        QTest::newRow("valid with blanks") << " 123 456 32 18 " << true;
        QTest::newRow("wrong check digit") << "1234563217" << false;
        // A leading two-letter prefix makes the number pass without the digit check, so the wrong
        // check digit 7 is accepted. An empty text, or one with no digits, also passes.
        QTest::newRow("country prefix passes unchecked") << "PL1234563217" << true;
        QTest::newRow("9 digits") << "123456321" << false;
        QTest::newRow("11 digits") << "12345632181" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("no digits") << "--" << true;
        QTest::newRow("remainder 10 never matches") << "5260001230" << false;
        // A non-ASCII letter does not count as a prefix, so the check runs and fails on the wrong
        // check digit.
        QTest::newRow("Polish letter is not a prefix") << QString::fromUtf8("ą1234563217") << false;
    }
    void poprawnyNIP()
    {
        QFETCH(QString, nip);
        QFETCH(bool, wynik);
        QCOMPARE(PoprawnyNIP(nip), wynik);
    }

    void tekstNaKwote_data()
    {
        // Amounts are fixed-point with four decimals: 1234.5 gives 12345000. In 2.00005, the fifth
        // decimal does not raise the result above 20000.
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<qint64>("wynik");
        QTest::addColumn<bool>("dobry");
        QTest::newRow("decimal") << "1234.5" << 12345000LL << true;
        QTest::newRow("blanks and sign") << " -12.34 " << -123400LL << true;
        // A blank or empty text counts as zero and is valid, with no message.
        QTest::newRow("blank text") << "   " << 0LL << true;
        QTest::newRow("empty text") << "" << 0LL << true;
        QTest::newRow("more decimals taken to four") << "2.00005" << 20000LL << true;
        // A decimal comma and a thousands blank are rejected even with the Polish locale as
        // default.
        QTest::newRow("Polish form") << "1 234,5" << 0LL << false;
        QTest::newRow("letters") << "abc" << 0LL << false;
        QTest::newRow("zero written out is fine") << "0.00" << 0LL << true;
    }
    // A bad text shows the error box, gives 0 and says so through ok; the result never depends
    // on the locale, and a failure leaves nothing behind for the next call.
    void tekstNaKwote()
    {
        QFETCH(QString, tekst);
        QFETCH(qint64, wynik);
        QFETCH(bool, dobry);
        // The Polish default locale would accept "1 234,5" if the parsing followed it. The
        // expected failure shows that it does not.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        SkryptowaneKomunikaty k;
        bool ok = !dobry;
        QCOMPARE(TekstNaKwote(tekst, &ok), wynik);
        QCOMPARE(ok, dobry);
        if (dobry) {
            QCOMPARE(k.ile(), 0);
        } else {
            QCOMPARE(k.ile(), 1);
            QCOMPARE(k.ostatni().tekst, QString("Wystąpił błąd przy przetwarzaniu wartości"));
            QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
            QCOMPARE(k.ostatni().flagi, 16);
        }
        // The second call passes no ok pointer and must show no new message, whatever the first
        // call did.
        QCOMPARE(TekstNaKwote("2.5"), 25000);
        QCOMPARE(k.ile(), dobry ? 0 : 1);
    }

    void tekstNaDate_data()
    {
        // The date is read from fixed positions as year, month and day. The characters between
        // them are not checked, and anything after the tenth character is ignored. Month and day
        // must have two digits each.
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QDate>("wynik");
        QTest::addColumn<bool>("dobry");
        QTest::newRow("plain") << "2024-02-29" << D("29.02.2024") << true;
        QTest::newRow("other separators are not looked at") << "2024/03/05" << D("05.03.2024") << true;
        QTest::newRow("time after the date") << "2024-03-05T10:11:12" << D("05.03.2024") << true;
        // Blank text gives the zero date 30.12.1899 with ok true. Every failure gives the same
        // date with ok false and one error message.
        QTest::newRow("blank: the zero date") << "  " << D("30.12.1899") << true;
        QTest::newRow("30 February") << "2024-02-30" << D("30.12.1899") << false;
        QTest::newRow("29 February of a common year") << "2023-02-29" << D("30.12.1899") << false;
        QTest::newRow("month 13") << "2024-13-01" << D("30.12.1899") << false;
        QTest::newRow("year 0") << "0000-01-01" << D("30.12.1899") << false;
        QTest::newRow("short month") << "2024-2-05" << D("30.12.1899") << false;
        QTest::newRow("Polish form") << "05.03.2024" << D("30.12.1899") << false;
        QTest::newRow("text") << "jutro" << D("30.12.1899") << false;
    }
    void tekstNaDate()
    {
        QFETCH(QString, tekst);
        QFETCH(QDate, wynik);
        QFETCH(bool, dobry);
        SkryptowaneKomunikaty k;
        bool ok = !dobry;
        QCOMPARE(TekstNaDate(tekst, &ok), wynik);
        QCOMPARE(ok, dobry);
        QCOMPARE(k.ile(), dobry ? 0 : 1);
        if (!dobry) {
            QCOMPARE(k.ostatni().tekst, QString("Wystąpił błąd przy przetwarzaniu daty"));
            QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
            QCOMPARE(k.ostatni().flagi, 16);
        }
    }

    void daty()
    {
        // An invalid date in gives an invalid date out, checked on the first-of-month helper.
        QCOMPARE(DataZerowa(), QDate(1899, 12, 30));
        QCOMPARE(PierwszyDzienMiesiaca(D("15.02.2024")), D("01.02.2024"));
        QCOMPARE(OstatniDzienMiesiaca(D("15.02.2024")), D("29.02.2024"));
        QCOMPARE(OstatniDzienMiesiaca(D("01.02.2023")), D("28.02.2023"));
        QCOMPARE(OstatniDzienMiesiaca(D("31.12.2024")), D("31.12.2024"));
        QCOMPARE(PierwszyDzienRoku(D("15.08.2024")), D("01.01.2024"));
        QCOMPARE(OstatniDzienRoku(D("15.08.2024")), D("31.12.2024"));
        QCOMPARE(DzienDaty(D("05.03.2025")), 5);
        QCOMPARE(MiesiacDaty(D("05.03.2025")), 3);
        QCOMPARE(RokDaty(D("05.03.2025")), 2025);
        QVERIFY(!PierwszyDzienMiesiaca(QDate()).isValid());
    }

    void nazwyMiesiecy()
    {
        // Genitive names are checked on day 28 and nominative names on day 1 of each month of
        // 2024. Both sets are lower-case and capitalised respectively.
        const char *dopelniacz[12] = {"stycznia", "lutego",   "marca",     "kwietnia",      "maja",      "czerwca",
                                      "lipca",    "sierpnia", "września", "października", "listopada", "grudnia"};
        const char *mianownik[12] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                     "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
        for (int m = 1; m <= 12; ++m) {
            QCOMPARE(NazwaMiesiacaDopelniacz(QDate(2024, m, 28)), QString::fromUtf8(dopelniacz[m - 1]));
            QCOMPARE(NazwaMiesiaca(QDate(2024, m, 1)), QString::fromUtf8(mianownik[m - 1]));
        }
        // The integer overloads give an empty text outside 1..12.
        QCOMPARE(NazwaMiesiaca(13), QString());
        QCOMPARE(NazwaMiesiacaDopelniacz(0), QString());
    }

    void znacznikCzasu()
    {
        // The stamp is month, day, hour, minute and second as digits, with the year left out:
        // 31.12 23:59:59 gives 1231235959. For 05.03 14:03:09 the leading zero of the month
        // disappears, giving 305140309.
        QCOMPARE(ZnacznikCzasu(QDateTime(D("31.12.2024"), QTime(23, 59, 59))), 1231235959LL);
        QCOMPARE(ZnacznikCzasu(QDateTime(D("05.03.2025"), QTime(14, 3, 9))), 305140309LL);
        QCOMPARE(ZnacznikCzasu(QDateTime(D("01.01.2025"), QTime(0, 0, 0))), 101000000LL);
    }

    // Only the widgets placed directly on the panel change; deeper ones keep their state.
    void ustawDostepnoscPanelu()
    {
        QWidget panel;
        auto *uklad = new QHBoxLayout(&panel);
        auto *edycja = new QLineEdit(&panel);
        auto *wewnetrzny = new QWidget(&panel);
        auto *gleboki = new QCheckBox(wewnetrzny);
        uklad->addWidget(edycja);
        uklad->addWidget(wewnetrzny);
        UstawDostepnoscPanelu(&panel, false);
        // The panel itself stays enabled. Only the widgets directly under it are switched.
        QVERIFY(panel.isEnabled());
        QVERIFY(!edycja->isEnabled());
        QVERIFY(!wewnetrzny->isEnabled());
        QVERIFY(!gleboki->testAttribute(Qt::WA_ForceDisabled)); // off only through its parent
        UstawDostepnoscPanelu(&panel, true);
        QVERIFY(edycja->isEnabled() && wewnetrzny->isEnabled() && gleboki->isEnabled());
        gleboki->setEnabled(false);
        // Enabling again does not enable a widget that was disabled on its own.
        UstawDostepnoscPanelu(&panel, true);
        QVERIFY(!gleboki->isEnabled());
        // A null panel is accepted without effect, and a panel with no children stays enabled.
        UstawDostepnoscPanelu(nullptr, true);
        QWidget pusty;
        UstawDostepnoscPanelu(&pusty, false);
        QVERIFY(pusty.isEnabled());
    }

    void kopiujPlik()
    {
        QTemporaryDir dir;
        const QString zrodlo = dir.filePath("zrodlo.fdb");
        const QString cel = dir.filePath("cel/qx.fdb");
        // A little over 3 MiB, so the copy cannot be a whole number of mebibyte-sized chunks. The
        // byte pattern i*31+7 keeps neighbouring bytes different.
        QByteArray duzy(3 * 1024 * 1024 + 17, '\0');
        for (int i = 0; i < duzy.size(); ++i)
            duzy[i] = char(i * 31 + 7);
        QVERIFY(ZapiszPlik(zrodlo, duzy));
        // The old target is longer than nothing and must be replaced entirely. The next comparison
        // shows that none of its bytes remain.
        QVERIFY(ZapiszPlik(cel, "STARA BAZA, DŁUŻSZA NIŻ TRZEBA"));

        QVERIFY(KopiujPlik(zrodlo, cel));
        QCOMPARE(CzytajPlik(cel), duzy);
        // Hidden files are listed too, so any temporary file left by the copy would show up here.
        QCOMPARE(QDir(dir.filePath("cel")).entryList(QDir::Files | QDir::Hidden), QStringList({"qx.fdb"}));

        const QString nowy = dir.filePath("cel/nowy.fdb");
        // Copying to a name that does not exist yet in an existing folder also works.
        QVERIFY(KopiujPlik(zrodlo, nowy));
        QCOMPARE(CzytajPlik(nowy), duzy);
    }

    // A copy that cannot finish leaves the old target as it was and no stray file behind.
    void kopiujPlikNieudany()
    {
        QTemporaryDir dir;
        const QString cel = dir.filePath("qx.fdb");
        QVERIFY(ZapiszPlik(cel, "STARA"));
        QVERIFY(ZapiszPlik(dir.filePath("plik"), "x"));

        QVERIFY(!KopiujPlik(dir.filePath("brak.fdb"), cel));            // no source
        QVERIFY(!KopiujPlik(dir.path(), cel));                          // a folder as the source
        // Opening /proc/self/mem succeeds but reading it at offset 0 fails. This tests a failure
        // after the source is open; the case runs only where the file exists.
        if (QFileInfo::exists("/proc/self/mem"))
            QVERIFY(!KopiujPlik("/proc/self/mem", cel));                // reading fails at once
        // After every failed copy, the old content and the folder listing must be unchanged.
        QCOMPARE(CzytajPlik(cel), QByteArray("STARA"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plik", "qx.fdb"}));

        // Target failures: a path through a regular file, a missing folder, and a folder as the
        // target. None of them may create, remove or alter anything.
        QVERIFY(!KopiujPlik(cel, dir.filePath("plik/qx.fdb")));         // the folder is a file
        QVERIFY(!KopiujPlik(cel, dir.filePath("brak/qx.fdb")));         // the folder is missing
        QVERIFY(!KopiujPlik(cel, dir.path()));                          // the target is a folder
        QVERIFY(QFileInfo(dir.path()).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plik", "qx.fdb"}));
    }

    void kopiujPlikDoFolderuTylkoDoOdczytu()
    {
        QTemporaryDir dir;
        const QString zrodlo = dir.filePath("zrodlo");
        const QString folder = dir.filePath("ro");
        QVERIFY(ZapiszPlik(zrodlo, "NOWA"));
        QVERIFY(ZapiszPlik(folder + "/qx.fdb", "STARA"));
        // The folder keeps read and search rights but loses write, so the old file stays readable.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool zapisywalny = QFileInfo(folder).isWritable();
        const bool wynik = KopiujPlik(zrodlo, folder + "/qx.fdb");
        const QByteArray tresc = CzytajPlik(folder + "/qx.fdb");
        // Write permission is restored before any check or skip, so the temporary folder can still
        // be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // When the folder is still writable despite its permissions, as for a superuser, the
        // result proves nothing and the case is skipped.
        if (zapisywalny)
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!wynik);
        QCOMPARE(tresc, QByteArray("STARA"));
    }
};

// Creates the application object and runs every private slot of TestNarzedzia as a test.
QTEST_MAIN(TestNarzedzia)
#include "tst_narzedzia.moc"
