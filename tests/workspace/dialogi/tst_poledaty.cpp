// The program's date field, typed from the keyboard as a bookkeeper types dates: with dots,
// without them, with one-digit parts; Tab leaves the field; the calendar chooses a date; the
// date changes once, when the typed date is complete.
#include "Dialogi/PoleDaty.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a field before the date, the date and a field after it.
struct Okno
{
    QWidget w;
    QLineEdit *przed = new QLineEdit(&w);
    PoleDaty *data = new PoleDaty(&w);
    QLineEdit *po = new QLineEdit(&w);
    Okno()
    {
        auto *u = new QVBoxLayout(&w);
        u->addWidget(przed);
        u->addWidget(data);
        u->addWidget(po);
        data->setDate(QDate(2026, 11, 20));
        w.show();
        QApplication::setActiveWindow(&w);
    }
};

// Keys as the keyboard gives them: to the widget that has the focus.
void Pisz(const QString &tekst)
{
    for (const QChar z : tekst)
        QTest::keyClicks(QApplication::focusWidget(), QString(z));
}

} // namespace

class TestPoleDaty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    void wpisanaData_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QDate>("data");
        // the field shows 20.11.2026 (a month of 30 days) when the typing begins
        QTest::newRow("with dots") << "15.12.2026" << QDate(2026, 12, 15);
        QTest::newRow("leading zero") << "02.12.2026" << QDate(2026, 12, 2);
        QTest::newRow("digits only") << "15122026" << QDate(2026, 12, 15);
        QTest::newRow("one-digit parts") << "1.2.2026" << QDate(2026, 2, 1);
        QTest::newRow("one-digit parts that fill themselves") << "5.3.2027" << QDate(2027, 3, 5);
        QTest::newRow("day 31 over a month of 30") << "31.12.2026" << QDate(2026, 12, 31);
        QTest::newRow("day past the month's end") << "31.11.2026" << QDate(2026, 11, 30);
        QTest::newRow("dashes, two-digit year") << "15-12-26" << QDate(2026, 12, 15);
        QTest::newRow("keypad commas") << "15,12,2025" << QDate(2025, 12, 15);
        QTest::newRow("slashes") << "3/1/2025" << QDate(2025, 1, 3);
        QTest::newRow("the day alone") << "7" << QDate(2026, 11, 7);
        QTest::newRow("day and month") << "24.12" << QDate(2026, 12, 24);
        QTest::newRow("a key taken back") << "16\b5.12.2026" << QDate(2026, 12, 15);
        QTest::newRow("letters ignored") << "15.x12.2026" << QDate(2026, 12, 15);
    }
    void wpisanaData()
    {
        QFETCH(QString, klawisze);
        QFETCH(QDate, data);
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.przed));
        QTest::keyClick(o.przed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.data);
        QSignalSpy zmiany(o.data, &QDateEdit::dateChanged);
        for (const QChar z : klawisze) {
            if (z == QLatin1Char('\b'))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            else
                Pisz(QString(z));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po); // Tab leaves the field
        QCOMPARE(o.data->date(), data);
        QCOMPARE(o.data->text(), data.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(zmiany.count(), 1); // once, never a half-typed date
    }

    // The date changes only when complete: the rate date that follows the document date is
    // never set from a half-typed one.
    void zmianaDopieroPoCalejDacie()
    {
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QSignalSpy zmiany(o.data, &QDateEdit::dateChanged);
        Pisz(QStringLiteral("02.12.202"));
        QCOMPARE(zmiany.count(), 0);
        QCOMPARE(o.data->date(), QDate(2026, 11, 20));
        QCOMPARE(o.data->text(), QStringLiteral("02.12.202"));
        QVERIFY(o.data->Pisanie());
        Pisz(QStringLiteral("6"));
        QCOMPARE(zmiany.count(), 1);
        QCOMPARE(zmiany.at(0).at(0).toDate(), QDate(2026, 12, 2));
        QVERIFY(!o.data->Pisanie());
        // a second date typed right after the first replaces it from the day
        Pisz(QStringLiteral("1.1.2027"));
        QCOMPARE(o.data->date(), QDate(2027, 1, 1));
        // Esc takes the typing back
        Pisz(QStringLiteral("05.0"));
        QTest::keyClick(o.data, Qt::Key_Escape);
        QCOMPARE(o.data->text(), QStringLiteral("01.01.2027"));
        QCOMPARE(o.data->date(), QDate(2027, 1, 1));
    }

    // Enter confirms a typed date (a dialog's default button then sees the date complete).
    void enterZatwierdza()
    {
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QSignalSpy zatwierdzone(o.data, &PoleDaty::zatwierdzono);
        Pisz(QStringLiteral("3.4"));
        QTest::keyClick(o.data, Qt::Key_Return);
        QCOMPARE(o.data->date(), QDate(2026, 4, 3));
        QCOMPARE(zatwierdzone.count(), 1);
        // stepped with the arrow keys: settled on leaving, not at every step
        QTest::keyClick(o.data, Qt::Key_Up);
        QTest::keyClick(o.data, Qt::Key_Up);
        QCOMPARE(zatwierdzone.count(), 1);
        o.po->setFocus();
        QTRY_COMPARE(zatwierdzone.count(), 2);
        QCOMPARE(zatwierdzone.last().at(0).toDate(), o.data->date());
        // set by the program: at once
        o.data->setDate(QDate(2025, 1, 2));
        QCOMPARE(zatwierdzone.count(), 3);
    }

    // Tab and Shift+Tab move between the fields, from any part of the date.
    void tabMiedzyPolami()
    {
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.przed));
        QTest::keyClick(o.przed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.data);
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po);
        QTest::keyClick(o.po, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), o.data);
        QTest::keyClick(o.data, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), o.przed);
        // from the day part, half typed
        QTest::keyClick(o.przed, Qt::Key_Tab);
        Pisz(QStringLiteral("1"));
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po);
        QCOMPARE(o.data->date(), QDate(2026, 11, 1));
        QTest::keyClick(o.po, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), o.data);
        QTest::keyClick(o.data, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), o.przed);
    }

    // The calendar: opened from the keyboard, a day chosen in it becomes the date at once; the
    // days walked through on the way, or a calendar closed with Esc, settle nothing.
    void kalendarz()
    {
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QSignalSpy zatwierdzone(o.data, &PoleDaty::zatwierdzono);
        QTest::keyClick(o.data, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *k = o.data->calendarWidget();
        QTRY_VERIFY(k->isVisible());
        QCOMPARE(k->selectedDate(), QDate(2026, 11, 20));
        QCOMPARE(k->firstDayOfWeek(), Qt::Monday);
        auto *dni = k->findChild<QTableView *>();
        QVERIFY(dni);
        // walking the days is no choice yet
        QTest::keyClick(dni, Qt::Key_Right);
        QTest::keyClick(dni, Qt::Key_Down);
        QTest::keyClick(dni, Qt::Key_Up);
        QCOMPARE(zatwierdzone.count(), 0);
        QTest::keyClick(dni, Qt::Key_Return);
        QTRY_VERIFY(!k->isVisible());
        QCOMPARE(o.data->date(), QDate(2026, 11, 21));
        QTRY_COMPARE(zatwierdzone.count(), 1);
        QCOMPARE(zatwierdzone.last().at(0).toDate(), QDate(2026, 11, 21));

        // closed with Esc: the date stays as it was, nothing is settled
        QTest::keyClick(o.data, Qt::Key_F4);
        QTRY_VERIFY(k->isVisible());
        QTest::keyClick(dni, Qt::Key_Down);
        QTest::keyClick(dni, Qt::Key_Escape);
        QTRY_VERIFY(!k->isVisible());
        QTest::qWait(50);
        QCOMPARE(o.data->date(), QDate(2026, 11, 21));
        QCOMPARE(zatwierdzone.count(), 1);

        // a typed date still waiting for Enter is settled by a choice in the calendar
        QApplication::setActiveWindow(&o.w);
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        Pisz(QStringLiteral("5.1"));
        QTest::keyClick(o.data, Qt::Key_F4);
        QTRY_VERIFY(k->isVisible());
        QCOMPARE(k->selectedDate(), QDate(2026, 1, 5));
        QTest::keyClick(dni, Qt::Key_Right);
        QTest::keyClick(dni, Qt::Key_Return);
        QTRY_VERIFY(!k->isVisible());
        QTRY_COMPARE(zatwierdzone.count(), 2);
        QCOMPARE(zatwierdzone.last().at(0).toDate(), QDate(2026, 1, 6));
    }
};

QTEST_MAIN(TestPoleDaty)
#include "tst_poledaty.moc"
