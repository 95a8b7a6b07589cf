// The editors' rate lookup: its three answers, the unit the table gives, and the questions that
// open the rate-table windows.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "SkryptowaneKomunikaty.h"

#include <QtTest>

#include <memory>

namespace {

// Currency id that the script's KURS rows 1 and 4 use as IDWALUTA, so the tests can refer to those
// rows by name.
constexpr int Euro = 698582;

// Two tables of kind 30. Table 50 on 4 April holds three rates at units 1, 100 and 10000, and its
// NUMER ends in a space. Table 51 on 7 April holds only a rate of 0 for Euro. No table exists on 5
// April, and no table of any other kind exists.
const char *Skrypt = R"(
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (50, '2025-04-04', '067/A/NBP/2025 ', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1, 4.2787, 1, 698582, 50);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (2, 1.0398, 100, 8, 50);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (3, 2.3125, 10000, 28, 50);
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (51, '2025-04-07', '068/A/NBP/2025', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (4, 0, 1, 698582, 51);
)";

} // namespace

class TestWyszukiwaniaKursu : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    // Each test function gets a fresh database built from the script, so rows read or added by one
    // test never reach the next.
    void init() { dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt)); }
    void cleanup()
    {
        // Tests install callbacks that capture their own locals by reference, so they are cleared
        // before those locals are gone.
        OknaKursow = {};
        dane.reset();
    }

    void znaleziony_data()
    {
        QTest::addColumn<int>("waluta");
        QTest::addColumn<qint64>("kurs");
        QTest::addColumn<int>("jednostka");
        // Rates are compared as fixed-point integers with four decimals: 4.2787 in the table
        // becomes 42787, and 1.0398 becomes 10398.
        QTest::newRow("EUR per 1") << Euro << qint64(42787) << 1;
        QTest::newRow("HUF per 100") << 8 << qint64(10398) << 100;
        QTest::newRow("IDR per 10000") << 28 << qint64(23125) << 10000;
    }
    void znaleziony()
    {
        QFETCH(int, waluta);
        QFETCH(qint64, kurs);
        QFETCH(int, jednostka);
        SkryptowaneKomunikaty k;
        // Kind 30 matches IDRODZAJETABEL in the script. On success no message is shown, so the
        // name and the code "X" are never used.
        const auto w = WyszukajKurs(30, QStringLiteral("NBP - tabela A kursy średnie"), QDate(2025, 4, 4), waluta,
                                    QStringLiteral("X"));
        QCOMPARE(w.stan, WynikWyszukiwaniaKursu::Znaleziony);
        QCOMPARE(w.idTabeli, 50);
        // NUMER is stored with a trailing space, and the result holds it trimmed.
        QCOMPARE(w.numerTabeli, QStringLiteral("067/A/NBP/2025"));
        QCOMPARE(w.kurs, kurs);
        QCOMPARE(w.jednostka, jednostka);
        // A found rate shows no message at all.
        QCOMPARE(k.ile(), 0);
    }

    // No table that day (no fallback to the table of 4 April): the question, and on Yes the
    // tables of the kind open for that day, then the reminder to press the button again.
    void brakTabeli()
    {
        int idRodzaju = 0;
        QString nazwa;
        QDate dzien;
        // Records what the lookup asks the rate-table window to show, so the test can check the
        // kind, name and day it was given.
        OknaKursow.PokazTabele = [&](int id, const QString &n, const QDate &d) {
            idRodzaju = id;
            nazwa = n;
            dzien = d;
        };
        SkryptowaneKomunikaty k;
        // The scripted Yes answers the first question, which leads to the window and then the
        // reminder.
        k.odpowiedz(KomunikatIdTak);
        // 5 April has no table, and the 4 April table is not used in its place.
        auto w = WyszukajKurs(30, QStringLiteral("NBP - tabela A"), QDate(2025, 4, 5), Euro, QStringLiteral("EUR"));
        QCOMPARE(w.stan, WynikWyszukiwaniaKursu::BrakTabeli);
        QCOMPARE(w.idTabeli, 0);
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty()[0].tytul, QStringLiteral(" PYTANIE"));
        QCOMPARE(k.komunikaty()[0].tekst,
                 QStringLiteral("Brak tabeli kursów na dzień 05.04.2025\r\n\r\nCzy wprowadzić lub pobrać nową tabelę ?"));
        QCOMPARE(k.komunikaty()[1].tekst,
                 QStringLiteral("Jeżeli wprowadzono nową tabelę, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<"));
        QCOMPARE(idRodzaju, 30);
        QCOMPARE(nazwa, QStringLiteral("NBP - tabela A"));
        QCOMPARE(dzien, QDate(2025, 4, 5));

        // No: nothing opens, no reminder
        idRodzaju = 0;
        k.wyczysc();
        k.odpowiedz(KomunikatIdNie);
        // Kind 28 has no table even on 4 April, when kind 30 has one, so the lookup matches the
        // kind as well as the day.
        w = WyszukajKurs(28, QString(), QDate(2025, 4, 4), Euro, QStringLiteral("EUR"));
        QCOMPARE(w.stan, WynikWyszukiwaniaKursu::BrakTabeli);
        // On No only the question is shown.
        QCOMPARE(k.ile(), 1);
        QCOMPARE(idRodzaju, 0);
    }

    // A rate of 0, or no row for the currency, is a missing rate: unit 1, the table named.
    void brakKursu_data()
    {
        QTest::addColumn<QDate>("dzien");
        QTest::addColumn<int>("waluta");
        QTest::addColumn<QString>("numer");
        // Row 4 of the script holds a rate of 0, which counts as missing.
        QTest::newRow("rate 0") << QDate(2025, 4, 7) << Euro << QStringLiteral("068/A/NBP/2025");
        // Currency 8 has a rate in table 50 but none in table 51, so the lookup does not reach
        // into another day's table.
        QTest::newRow("no row") << QDate(2025, 4, 7) << 8 << QStringLiteral("068/A/NBP/2025");
    }
    void brakKursu()
    {
        QFETCH(QDate, dzien);
        QFETCH(int, waluta);
        QFETCH(QString, numer);
        int tabela = 0, dodawana = 0;
        OknaKursow.DodajKurs = [&](int id, const QString &, int idWaluta) {
            tabela = id;
            dodawana = idWaluta;
        };
        SkryptowaneKomunikaty k;
        k.odpowiedz(KomunikatIdTak);
        const auto w = WyszukajKurs(30, QString(), dzien, waluta, QStringLiteral("EUR"));
        QCOMPARE(w.stan, WynikWyszukiwaniaKursu::BrakKursu);
        // The table was found, so its id and number are still returned with the missing rate.
        QCOMPARE(w.idTabeli, 51);
        QCOMPARE(w.numerTabeli, numer);
        QCOMPARE(w.kurs, 0);
        QCOMPARE(w.jednostka, 1);
        QCOMPARE(k.komunikaty()[0].tekst, QStringLiteral("Brak kursu EUR w tabeli ") + numer +
                                              QStringLiteral("\r\n\r\nCzy wprowadzić nowy kurs do tabeli ?"));
        QCOMPARE(k.komunikaty()[1].tekst,
                 QStringLiteral("Jeżeli wprowadzono nową kurs, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<"));
        QCOMPARE(tabela, 51);
        QCOMPARE(dodawana, waluta);
    }
};

QTEST_MAIN(TestWyszukiwaniaKursu)
#include "tst_wyszukiwaniekursu.moc"
