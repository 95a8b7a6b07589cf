// Working-day calendar: non-working days and the step back to the previous working day.
#include "Uslugi/Kalendarz.h"

#include <QtTest>

namespace {
QDate D(const char *tekst) { return QDate::fromString(QString::fromLatin1(tekst), "dd.MM.yyyy"); }
}

class TestKalendarz : public QObject
{
    Q_OBJECT

private slots:
    void poprzedniDzienRoboczy_data()
    {
        QTest::addColumn<QDate>("dzien");
        QTest::addColumn<QDate>("wynik");
        QTest::newRow("Easter Monday 2025 and the weekend, Good Friday works")
            << D("22.04.2025") << D("18.04.2025");
        QTest::newRow("Christmas 2025 with 24 December") << D("29.12.2025") << D("23.12.2025");
        QTest::newRow("24 December 2024 still works") << D("27.12.2024") << D("24.12.2024");
        QTest::newRow("New Year 2026") << D("02.01.2026") << D("31.12.2025");
        QTest::newRow("Epiphany 2025 and the weekend") << D("07.01.2025") << D("03.01.2025");
        QTest::newRow("Corpus Christi 2024") << D("31.05.2024") << D("29.05.2024");
        QTest::newRow("Easter Monday 2026 and the weekend") << D("07.04.2026") << D("03.04.2026");
        QTest::newRow("Monday after a plain weekend") << D("10.03.2025") << D("07.03.2025");
        QTest::newRow("working day itself steps back") << D("12.03.2025") << D("11.03.2025");
        QTest::newRow("Saturday") << D("08.03.2025") << D("07.03.2025");
        QTest::newRow("1 May 2025 (Thu)") << D("02.05.2025") << D("30.04.2025");
        QTest::newRow("3 May on a Saturday, 2 May works") << D("05.05.2025") << D("02.05.2025");
        QTest::newRow("11 November 2025 (Tue)") << D("12.11.2025") << D("10.11.2025");
        QTest::newRow("15 August 2024 (Thu)") << D("16.08.2024") << D("14.08.2024");
        QTest::newRow("Corpus Christi 2030 derived") << D("21.06.2030") << D("19.06.2030");
        QTest::newRow("year boundary over a weekend") << D("01.01.2024") << D("29.12.2023");
    }
    void poprzedniDzienRoboczy()
    {
        QFETCH(QDate, dzien);
        QFETCH(QDate, wynik);
        QCOMPARE(PoprzedniDzienRoboczy(dzien), wynik);
    }

    // The time of day is ignored by the test and carried over by the step back.
    void poraDnia()
    {
        const QDateTime chwila(D("22.04.2025"), QTime(13, 45, 7, 250));
        QCOMPARE(PoprzedniDzienRoboczy(chwila), QDateTime(D("18.04.2025"), QTime(13, 45, 7, 250)));
        QVERIFY(DzienWolny(QDateTime(D("21.04.2025"), QTime(23, 59, 59))));
        QVERIFY(!DzienWolny(QDateTime(D("22.04.2025"), QTime(0, 0))));
        QVERIFY(!PoprzedniDzienRoboczy(QDate()).isValid());
        QVERIFY(!DzienWolny(QDate()));
    }

    // Every fixed holiday is non-working in every year, whatever the weekday; 24 December
    // only from 2025 on.
    void swietaStale()
    {
        const QList<QPair<int, int>> swieta = {{1, 1},  {6, 1},   {1, 5},   {3, 5},  {15, 8},
                                               {1, 11}, {11, 11}, {25, 12}, {26, 12}};
        for (int rok = 2000; rok <= 2040; ++rok) {
            for (const auto &[d, m] : swieta)
                QVERIFY2(DzienWolny(QDate(rok, m, d)), qPrintable(QDate(rok, m, d).toString()));
            const QDate wigilia(rok, 12, 24);
            const bool weekend = wigilia.dayOfWeek() >= Qt::Saturday;
            QCOMPARE(DzienWolny(wigilia), rok > 2024 || weekend);
            // days around the holidays are ordinary
            const QDate zwykly(rok, 11, 12);
            QCOMPARE(DzienWolny(zwykly), zwykly.dayOfWeek() >= Qt::Saturday);
        }
        QVERIFY(!DzienWolny(D("24.12.2024")));   // Tuesday
        QVERIFY(DzienWolny(D("24.12.2025")));    // Wednesday
        QVERIFY(!DzienWolny(D("31.12.2025")));   // New Year's Eve works
    }

    // Easter Monday and Corpus Christi: the dates of the known table for 2021-2025 and the
    // Easter dates of the church calendar for the other years.
    void swietaRuchome_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("wielkanoc");
        QTest::addColumn<QDate>("poniedzialek");
        QTest::addColumn<QDate>("bozeCialo");
        QTest::addColumn<QDate>("zielonaNiedziela");
        struct W { int rok; const char *w, *p, *b, *z; };
        const W wiersze[] = {
            {2021, "04.04.2021", "05.04.2021", "03.06.2021", "23.05.2021"},
            {2022, "17.04.2022", "18.04.2022", "16.06.2022", "05.06.2022"},
            {2023, "09.04.2023", "10.04.2023", "08.06.2023", "28.05.2023"},
            {2024, "31.03.2024", "01.04.2024", "30.05.2024", "19.05.2024"},
            {2025, "20.04.2025", "21.04.2025", "19.06.2025", "08.06.2025"},
            {2026, "05.04.2026", "06.04.2026", "04.06.2026", "24.05.2026"},
            {2027, "28.03.2027", "29.03.2027", "27.05.2027", "16.05.2027"},
            {2028, "16.04.2028", "17.04.2028", "15.06.2028", "04.06.2028"},
            {2029, "01.04.2029", "02.04.2029", "31.05.2029", "20.05.2029"},
            {2030, "21.04.2030", "22.04.2030", "20.06.2030", "09.06.2030"},
        };
        for (const W &w : wiersze)
            QTest::newRow(qPrintable(QString::number(w.rok))) << w.rok << D(w.w) << D(w.p) << D(w.b) << D(w.z);
    }
    void swietaRuchome()
    {
        QFETCH(int, rok);
        QFETCH(QDate, wielkanoc);
        QFETCH(QDate, poniedzialek);
        QFETCH(QDate, bozeCialo);
        QFETCH(QDate, zielonaNiedziela);
        QCOMPARE(Wielkanoc(rok), wielkanoc);
        QCOMPARE(wielkanoc.dayOfWeek(), int(Qt::Sunday));
        QVERIFY(DzienWolny(wielkanoc));
        QVERIFY(DzienWolny(poniedzialek));
        QVERIFY(DzienWolny(bozeCialo));
        QVERIFY(DzienWolny(zielonaNiedziela));
        QCOMPARE(bozeCialo.dayOfWeek(), int(Qt::Thursday));
        // Good Friday, the Tuesday after Easter and the Friday after Corpus Christi work
        QVERIFY(!DzienWolny(wielkanoc.addDays(-2)));
        QVERIFY(!DzienWolny(wielkanoc.addDays(2)));
        QVERIFY(!DzienWolny(bozeCialo.addDays(1)));
        // the working day after Easter Monday goes back to the Friday before Easter
        QCOMPARE(PoprzedniDzienRoboczy(poniedzialek.addDays(1)), wielkanoc.addDays(-2));
        QCOMPARE(PoprzedniDzienRoboczy(bozeCialo.addDays(1)), bozeCialo.addDays(-1));
    }

    // Every weekday holiday of a year: exactly the fixed ones, 24 December (from 2025),
    // Easter Monday and Corpus Christi; nothing else.
    void liczbaDniWolnych()
    {
        for (int rok = 2020; rok <= 2035; ++rok) {
            QSet<QDate> oczekiwane;
            const QList<QPair<int, int>> swieta = {{1, 1},  {6, 1},   {1, 5},   {3, 5},  {15, 8},
                                                   {1, 11}, {11, 11}, {25, 12}, {26, 12}};
            for (const auto &[d, m] : swieta)
                oczekiwane.insert(QDate(rok, m, d));
            if (rok > 2024)
                oczekiwane.insert(QDate(rok, 12, 24));
            oczekiwane.insert(Wielkanoc(rok).addDays(1));
            oczekiwane.insert(Wielkanoc(rok).addDays(60));
            for (QDate d(rok, 1, 1); d.year() == rok; d = d.addDays(1)) {
                const bool weekend = d.dayOfWeek() >= Qt::Saturday;
                QVERIFY2(DzienWolny(d) == (weekend || oczekiwane.contains(d)), qPrintable(d.toString("dd.MM.yyyy")));
            }
        }
    }

    // Over every day of 2020-2035: the result is a working day strictly before the argument and
    // every day in between is non-working.
    void przebiegLat()
    {
        for (QDate d(2020, 1, 1); d <= QDate(2035, 12, 31); d = d.addDays(1)) {
            const QDate w = PoprzedniDzienRoboczy(d);
            QVERIFY2(w < d, qPrintable(d.toString("dd.MM.yyyy")));
            QVERIFY2(!DzienWolny(w), qPrintable(d.toString("dd.MM.yyyy")));
            QVERIFY(w.daysTo(d) <= 6);
            for (QDate p = w.addDays(1); p < d; p = p.addDays(1))
                QVERIFY2(DzienWolny(p), qPrintable(d.toString("dd.MM.yyyy")));
        }
    }
};

QTEST_APPLESS_MAIN(TestKalendarz)
#include "tst_kalendarz.moc"
