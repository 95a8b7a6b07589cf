// The INI reader and writer: reading like the Windows profile functions, updating a file in
// place without disturbing what it does not own, finding a file whatever its letter case.
#include "Ustawienia/PlikIni.h"
#include "Wsparcie.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Each test function runs against its own temporary folder, which `init` replaces before every
// function and every data row.
class TestPlikIni : public QObject
{
    Q_OBJECT

private:
    // Writes the given bytes under `nazwa` in the current temporary folder and returns the full
    // path. `plik.ini` is the default name.
    QString zapiszPlik(const QByteArray &tresc, const QString &nazwa = QStringLiteral("plik.ini"))
    {
        const QString sciezka = m_dir->filePath(nazwa);
        ZapiszPlik(sciezka, tresc);
        return sciezka;
    }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Assigning a new `QTemporaryDir` destroys the previous one, which by default removes that
    // folder and its files. A row therefore never sees another row's files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Each row gives the raw file bytes, the section and key asked for, whether the key should be
    // found, and the expected raw value.
    void czytanie_data()
    {
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QString>("sekcja");
        QTest::addColumn<QString>("klucz");
        QTest::addColumn<bool>("jest");
        QTest::addColumn<QByteArray>("wartosc");

        const QByteArray p = "[Ustawienia]\r\n";
        QTest::newRow("zwykly") << p + "A=1\r\n" << "Ustawienia" << "A" << true << QByteArray("1");
        // Blanks and tabs around the key and around the value are dropped, but the space inside
        // the value stays.
        QTest::newRow("biale wokol") << p + "  A \t=  x y \t\r\n" << "Ustawienia" << "A" << true << QByteArray("x y");
        QTest::newRow("pusta wartosc") << p + "A=\r\n" << "Ustawienia" << "A" << true << QByteArray();
        // A matching pair of quotes is stripped, and the blanks inside them are kept.
        QTest::newRow("cudzyslow") << p + "A=\"  x \"\r\n" << "Ustawienia" << "A" << true << QByteArray("  x ");
        QTest::newRow("apostrof") << p + "A='x'\r\n" << "Ustawienia" << "A" << true << QByteArray("x");
        // Quotes that do not match, or a lone quote, are returned as they stand.
        QTest::newRow("niedopasowane") << p + "A=\"x'\r\n" << "Ustawienia" << "A" << true << QByteArray("\"x'");
        QTest::newRow("jeden cudzyslow") << p + "A=\"\r\n" << "Ustawienia" << "A" << true << QByteArray("\"");
        // The section and key match without regard to letter case, and the blanks inside the
        // brackets are ignored.
        QTest::newRow("litery sekcji i klucza") << QByteArray("[ USTAWIENIA ]\r\nidfirma=3\r\n") << "Ustawienia"
                                                << "IDFirma" << true << QByteArray("3");
        QTest::newRow("rownosc w wartosci") << p + "A=b=c\r\n" << "Ustawienia" << "A" << true << QByteArray("b=c");
        // When a key repeats, the first occurrence wins.
        QTest::newRow("pierwszy z powtorzonych") << p + "A=1\r\nA=2\r\n" << "Ustawienia" << "A" << true << QByteArray("1");
        // Bare LF line ends work, and so does a last line without any line end.
        QTest::newRow("tylko LF") << QByteArray("[Ustawienia]\nA=1\nB=2") << "Ustawienia" << "B" << true << QByteArray("2");
        QTest::newRow("inna sekcja") << QByteArray("[Inna]\r\nA=1\r\n[Ustawienia]\r\nB=1\r\n") << "Ustawienia" << "A"
                                     << false << QByteArray();
        // Keys in another section, or before the first section header, are not found.
        QTest::newRow("przed sekcja") << QByteArray("A=1\r\n[Ustawienia]\r\n") << "Ustawienia" << "A" << false
                                      << QByteArray();
        // A line beginning with a semicolon is a comment, even when its text is asked for as a
        // key.
        QTest::newRow("komentarz") << p + ";A=1\r\n" << "Ustawienia" << ";A" << false << QByteArray();
        QTest::newRow("bez rownosci") << p + "A\r\n" << "Ustawienia" << "A" << false << QByteArray();
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[Ustawienia]\r\nA=1\r\n") << "Ustawienia" << "A" << true
                             << QByteArray("1");
        QTest::newRow("polskie litery") << p + "A=Zażółć\r\n" << "Ustawienia" << "A" << true << QByteArray("Zażółć");
    }

    void czytanie()
    {
        QFETCH(QByteArray, tresc);
        QFETCH(QString, sekcja);
        QFETCH(QString, klucz);
        QFETCH(bool, jest);
        QFETCH(QByteArray, wartosc);
        const PlikIni ini(zapiszPlik(tresc));
        QVERIFY(ini.istnieje());
        // The flag starts as the opposite of the expected answer, so the comparison below proves
        // that `czytajBajty` sets it rather than leaving it untouched.
        bool znaleziony = !jest;
        QCOMPARE(ini.czytajBajty(sekcja, klucz, &znaleziony), wartosc);
        QCOMPARE(znaleziony, jest);
        // `jestKlucz` must agree with the flag that `czytajBajty` reports.
        QCOMPARE(ini.jestKlucz(sekcja, klucz), jest);
    }

    void liczby_data()
    {
        QTest::addColumn<QByteArray>("wartosc");
        QTest::addColumn<int>("liczba");
        QTest::addColumn<bool>("logiczna");   // default of the boolean read is true
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("jeden") << QByteArray("1") << 1 << true;
        QTest::newRow("inna liczba") << QByteArray("5") << 5 << true;
        QTest::newRow("ujemna") << QByteArray("-3") << -3 << true;
        QTest::newRow("plus") << QByteArray("+4") << 4 << true;
        QTest::newRow("biale") << QByteArray("  12 ") << 12 << true;
        // Whenever the text is not a whole integer in `int` range, the default 77 comes back. For
        // example, `"12abc"`, `"2.5"` and `"99999999999"` all give 77, while `"  12 "` gives 12
        // after trimming.
        QTest::newRow("tekst") << QByteArray("abc") << 77 << true;
        QTest::newRow("cyfry i tekst") << QByteArray("12abc") << 77 << true;
        QTest::newRow("ulamek") << QByteArray("2.5") << 77 << true;
        QTest::newRow("pusta") << QByteArray("") << 77 << true;
        QTest::newRow("sam znak") << QByteArray("-") << 77 << true;
        QTest::newRow("poza zakresem") << QByteArray("99999999999") << 77 << true;
        QTest::newRow("prawda slownie") << QByteArray("true") << 77 << true;
    }

    void liczby()
    {
        QFETCH(QByteArray, wartosc);
        QFETCH(int, liczba);
        QFETCH(bool, logiczna);
        // Each value is placed as key `K` in section `S`. The rows show only `"0"` reading as
        // false. Where the number falls back to 77, the boolean read gives true, which is also the
        // default passed, so those rows cannot tell the default apart from true.
        const PlikIni ini(zapiszPlik("[S]\r\nK=" + wartosc + "\r\n"));
        QCOMPARE(ini.czytajLiczbe("S", "K", 77), liczba);
        QCOMPARE(ini.czytajLogiczna("S", "K", true), logiczna);
        QCOMPARE(ini.czytajLiczbe("S", "Brak", 77), 77);
        // For an absent key, the default passed is returned for both kinds of read.
        QCOMPARE(ini.czytajLogiczna("S", "Brak", false), false);
    }

    // Writing changes only what it writes: other sections, unknown keys, comments, bytes that
    // have no meaning in cp1250 and the spelling of existing keys stay as they were.
    void zapisWMiejscu()
    {
        // The starting file has a leading comment, a section in lower case, a key with blanks
        // around the equals sign, bytes that are not text, and a last section with LF endings and
        // no final line end.
        const QString sciezka = zapiszPlik("; uklad siatek\r\n"
                                           "[dbgRejestr]\r\n"
                                           "Kolumny=\x81\x98 7\r\n"
                                           "\r\n"
                                           "[ustawienia]\r\n"
                                           "idfirma = 3\r\n"
                                           "Nieznany=x\r\n"
                                           "\r\n"
                                           "[Ostatnia]\n"
                                           "Z=1");
        PlikIni ini(sciezka);
        // The key is written as `IDFirma`, but the expected output keeps the file's spelling
        // `idfirma` and drops the blanks around the equals sign.
        ini.zapiszLiczbe("Ustawienia", "IDFirma", 12);
        // A new key goes after the last key of its section, before that section's blank line.
        ini.zapiszLogiczna("Ustawienia", "Nowy", true);
        ini.zapiszTekst("Nowa sekcja", "Opis", QStringLiteral("żółw"));
        // The rewritten last section gets CRLF endings and a final CRLF. A new section is appended
        // after it, preceded by a blank line.
        ini.zapiszTekst("Ostatnia", "Z", QStringLiteral("2"));
        QVERIFY(ini.zapisz());
        QCOMPARE(CzytajPlik(sciezka), QByteArray("; uklad siatek\r\n"
                                                 "[dbgRejestr]\r\n"
                                                 "Kolumny=\x81\x98 7\r\n"
                                                 "\r\n"
                                                 "[ustawienia]\r\n"
                                                 "idfirma=12\r\n"
                                                 "Nieznany=x\r\n"
                                                 "Nowy=1\r\n"
                                                 "\r\n"
                                                 "[Ostatnia]\r\n"
                                                 "Z=2\r\n"
                                                 "\r\n"
                                                 "[Nowa sekcja]\r\n"
                                                 "Opis=\xBF\xF3\xB3w\r\n"));
        // Hidden files are listed too. Only `plik.ini` may remain, so nothing used while saving is
        // left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plik.ini"});
    }

    // A value that the reading would change (blanks at either end, quotes around it, a line
    // break) is written so that it reads back as it was, or at least stays on its line.
    void wartosciTrudne_data()
    {
        QTest::addColumn<QString>("wartosc");
        QTest::addColumn<QString>("odczytana");
        QTest::newRow("same spacje") << "   " << "   ";
        QTest::newRow("spacja z przodu") << " a" << " a";
        QTest::newRow("tab z tylu") << "a\t" << "a\t";
        QTest::newRow("w cudzyslowach") << "\"a\"" << "\"a\"";
        QTest::newRow("w apostrofach") << "'a'" << "'a'";
        QTest::newRow("cudzyslow w srodku") << "a\"b" << "a\"b";
        // CR and LF each become a space, so `"a\r\nb"` reads back as `"a  b"` and stays on its
        // line.
        QTest::newRow("nowa linia") << "a\r\nb" << "a  b";
        QTest::newRow("pusta") << "" << "";
    }

    void wartosciTrudne()
    {
        QFETCH(QString, wartosc);
        QFETCH(QString, odczytana);
        const QString sciezka = m_dir->filePath("t.ini");
        PlikIni ini(sciezka);
        QVERIFY(!ini.istnieje());
        ini.zapiszTekst("S", "K", wartosc);
        // The second key checks that the hard value did not spill into the following line.
        ini.zapiszTekst("S", "Po", "x");
        QVERIFY(ini.zapisz());
        const PlikIni odczyt(sciezka);
        QCOMPARE(odczyt.czytajTekst("S", "K"), odczytana);
        QCOMPARE(odczyt.czytajTekst("S", "Po"), QStringLiteral("x"));
    }

    void nowyPlik()
    {
        const QString sciezka = m_dir->filePath("nowy.ini");
        PlikIni ini(sciezka);
        QVERIFY(!ini.istnieje());
        QCOMPARE(ini.czytajTekst("S", "K", "dom"), QStringLiteral("dom"));
        ini.zapiszLiczbe("S", "A", 1);
        ini.zapiszLiczbe("S", "B", 2);
        QVERIFY(ini.zapisz());
        // A file that did not exist is created with the section header first, then the keys in the
        // order written, each ending in CRLF.
        QCOMPARE(CzytajPlik(sciezka), QByteArray("[S]\r\nA=1\r\nB=2\r\n"));
    }

    void brakFolderu()
    {
        PlikIni ini(m_dir->filePath("brak/plik.ini"));
        ini.zapiszLiczbe("S", "A", 1);
        QString blad;
        QVERIFY(!ini.zapisz(&blad));
        QVERIFY(!blad.isEmpty());
        // The save fails with a non-empty reason, and the missing folder is not created.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("brak")));
    }

    // A runaway file is not read whole and never written over: it reads as empty, the write
    // is refused with a Polish reason, the file keeps its bytes.
    void plikZaDuzy()
    {
        const QString sciezka = zapiszPlik("[S]\r\nA=7\r\n", "Config.ini");
        {
            QFile f(sciezka);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(PlikIni::NajwiekszyRozmiar + 1)); // sparse
        }
        PlikIni ini(sciezka);
        QVERIFY(ini.istnieje());
        // An oversized file reads as empty, so the default 3 is returned even though the file
        // contains `A=7`.
        QCOMPARE(ini.czytajLiczbe("S", "A", 3), 3);
        ini.zapiszLiczbe("S", "A", 1);
        QString blad;
        QVERIFY(!ini.zapisz(&blad));
        QCOMPARE(blad, QStringLiteral("Plik %1 ma 16 MB, więcej niż może mieć plik ustawień: nie został odczytany ani "
                                      "zmieniony (ustawienia z niego obowiązują w wartościach domyślnych).")
                           .arg(sciezka));
        // The size and the first ten bytes, which are exactly the content written above, must be
        // unchanged after the refused save.
        QCOMPARE(QFileInfo(sciezka).size(), PlikIni::NajwiekszyRozmiar + 1);
        QFile f(sciezka);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(10), QByteArray("[S]\r\nA=7\r\n"));
    }

    void wielkoscLiterNazwy()
    {
        const QString wielkie = zapiszPlik("[S]\r\nA=1\r\n", "CONFIG.INI");
        // The lookup returns the path spelled as it is on disk, here upper case, although
        // `Config.ini` was asked for.
        QCOMPARE(ZnajdzPlikBezWielkosciLiter(m_dir->filePath("Config.ini")), wielkie);
        PlikIni ini(m_dir->filePath("config.ini"));
        QVERIFY(ini.istnieje());
        // `sciezka()` reports the name that was found, not the name given to the constructor.
        QCOMPARE(ini.sciezka(), wielkie);
        QCOMPARE(ini.czytajLiczbe("S", "A", 0), 1);
        ini.zapiszLiczbe("S", "A", 2);
        QVERIFY(ini.zapisz());
        // The save goes to the existing upper-case file instead of creating a second file under
        // the requested spelling.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"CONFIG.INI"});
        QCOMPARE(CzytajPlik(wielkie), QByteArray("[S]\r\nA=2\r\n"));

        // the exact name wins when both exist; a missing name is returned as given
        const QString dokladny = zapiszPlik("[S]\r\nA=3\r\n", "Config.ini");
        QCOMPARE(ZnajdzPlikBezWielkosciLiter(dokladny), dokladny);
        QCOMPARE(ZnajdzPlikBezWielkosciLiter(m_dir->filePath("inny.ini")), m_dir->filePath("inny.ini"));
    }
};

QTEST_GUILESS_MAIN(TestPlikIni)
#include "tst_plikini.moc"
