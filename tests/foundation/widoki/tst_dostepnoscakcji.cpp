// The enabling of the main window's commands in every state of its views.
#include "Widoki/DostepnoscAkcji.h"

#include <QtTest>

namespace {

// Builds a view state from the four flags that the account table depends on. Every other field
// keeps StanWidoku's own default. Since rachunek defaults to true, most rows can leave it out.
StanWidoku Stan(bool wiersze, bool szukanie, bool saldoPLN, bool rachunek = true)
{
    StanWidoku s;
    s.wierszeRachunku = wiersze;
    s.trybSzukania = szukanie;
    s.trybSaldaPLN = saldoPLN;
    s.wybranyRachunek = rachunek;
    return s;
}

// Keeps the names from nazwy that d.wlaczone marks true, in nazwy's order, so the comparison also
// checks order. A name with no entry in the map reads as false and counts as disabled.
QStringList Wlaczone(const Dostepnosc &d, const QStringList &nazwy)
{
    QStringList wynik;
    for (const QString &n : nazwy)
        if (d.wlaczone.value(n))
            wynik << n;
    return wynik;
}

} // namespace

class TestDostepnosciAkcji : public QObject
{
    Q_OBJECT

private slots:
    // The account table, state by state: the commands enabled in each column, everything else
    // of the table disabled.
    void tabelaRachunku_data()
    {
        QTest::addColumn<bool>("wiersze");
        QTest::addColumn<bool>("szukanie");
        QTest::addColumn<bool>("saldoPLN");
        QTest::addColumn<bool>("rachunek");
        QTest::addColumn<QStringList>("wlaczone");

        // With no rows and no search, only the commands that need no row are on. The next row
        // drops actDodajOperacje and actImportMT940, which shows that these two also need a chosen
        // account.
        QTest::newRow("brak wierszy") << false << false << false << true
                                      << QStringList{"actDodajOperacje", "bbtnRachunkiWal", "pnlRachunkiWal",
                                                     "cbRodzajDokumentu", "actZmianaFirmy", "actImportMT940",
                                                     "actRachunkiWalutowe"};
        QTest::newRow("brak wierszy, bez rachunku")
            << false << false << false << false
            << QStringList{"bbtnRachunkiWal", "pnlRachunkiWal", "cbRodzajDokumentu", "actZmianaFirmy",
                           "actRachunkiWalutowe"};
        // Search without rows leaves only the search command itself and the currency accounts
        // enabled.
        QTest::newRow("brak wierszy, szukanie")
            << false << true << false << true << QStringList{"actSzukaj", "actRachunkiWalutowe"};
        QTest::newRow("wiersze") << true << false << false << true
                                 << QStringList{"actDodajOperacje", "actKasujOperacje", "actPoprawOperacje",
                                                "actZaksieguj", "actOdksieguj", "actZaksiegujZbiorczo",
                                                "actOdksiegujZbiorczo", "actPrzeksiegowanie2",
                                                "actSumaOperacjiNiezaks", "actPrzesunUP", "actKorektaPLNRach",
                                                "actRozliczenia", "actHistoryczne", "actEksportOperacji",
                                                "actSzukaj", "actDrukujWyciag", "actSaldoPLN", "bbtnRachunkiWal",
                                                "pnlRachunkiWal", "cbRodzajDokumentu", "actZmianaFirmy",
                                                "actImportMT940", "actRachunkiWalutowe"};
        // With rows in search mode, adding, posting, moving and printing are off, while the
        // commands that work on an existing row stay on.
        QTest::newRow("wiersze, szukanie")
            << true << true << false << true
            << QStringList{"actKasujOperacje", "actPoprawOperacje", "actRozliczenia", "actHistoryczne",
                           "actEksportOperacji", "actSzukaj", "actRachunkiWalutowe"};
        // the PLN-balance view wins over rows and search alike
        for (int i = 0; i < 4; ++i)
            QTest::addRow("saldo PLN %d", i) << bool(i & 1) << bool(i & 2) << true << true
                                             << QStringList{"actDrukujWyciag", "actSaldoPLN"};
    }
    void tabelaRachunku()
    {
        QFETCH(bool, wiersze);
        QFETCH(bool, szukanie);
        QFETCH(bool, saldoPLN);
        QFETCH(bool, rachunek);
        QFETCH(QStringList, wlaczone);
        const Dostepnosc d = ObliczDostepnosc(Stan(wiersze, szukanie, saldoPLN, rachunek));
        QCOMPARE(Wlaczone(d, KomendyRachunku()), wlaczone);
        // The result flag follows the rows exactly, and the return from the PLN-balance view
        // follows that view's flag.
        QCOMPARE(d.wynik, wiersze);
        QCOMPARE(d.powrotZSaldaPLN, saldoPLN);
        // The "wiersze" row lists all 23 account commands, so with rows and nothing else every
        // account command is enabled; a command added to the list fails here first.
        QCOMPARE(KomendyRachunku().size(), 23);
    }

    // The register commands follow only the register's rows; the others are never decided here.
    void komendyRejestru()
    {
        // Account rows stay on and search off, while the register's rows and the PLN-balance view
        // take all four combinations.
        for (bool wiersze : {false, true}) {
            for (bool saldo : {false, true}) {
                StanWidoku s = Stan(true, false, saldo);
                s.wierszeRejestru = wiersze;
                const Dostepnosc d = ObliczDostepnosc(s);
                const QStringList oczekiwane = wiersze ? KomendyRejestruZWierszem() : QStringList();
                QCOMPARE(Wlaczone(d, KomendyRejestruZWierszem()), oczekiwane);
                // contains() rather than value(): these two commands must have no entry at all,
                // not a false one.
                QVERIFY(!d.wlaczone.contains(QStringLiteral("actDodaj")));
                QVERIFY(!d.wlaczone.contains(QStringLiteral("actJPKFA")));
            }
        }
        QCOMPARE(KomendyRejestruZWierszem().size(), 12);
    }

    void kopiowanieBazy_data()
    {
        QTest::addColumn<bool>("pokaz");
        QTest::addColumn<bool>("lokalna");
        QTest::addColumn<bool>("widoczne");
        // The copy command shows only when both flags are set; each other combination hides it.
        QTest::newRow("pokaz, lokalna") << true << true << true;
        QTest::newRow("pokaz, sieciowa") << true << false << false;
        QTest::newRow("bez, lokalna") << false << true << false;
        QTest::newRow("bez, sieciowa") << false << false << false;
    }
    void kopiowanieBazy()
    {
        QFETCH(bool, pokaz);
        QFETCH(bool, lokalna);
        QFETCH(bool, widoczne);
        // Every other field keeps its default, so only the two flags under test vary.
        StanWidoku s;
        s.pokazKopiujBaze = pokaz;
        s.bazaLokalna = lokalna;
        QCOMPARE(ObliczDostepnosc(s).kopiowanieBazyWidoczne, widoczne);
    }
};

QTEST_APPLESS_MAIN(TestDostepnosciAkcji)
#include "tst_dostepnoscakcji.moc"
