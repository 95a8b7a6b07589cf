// The program's date field, typed from the keyboard as a bookkeeper types dates: with dots,
// without them, with one-digit parts; Tab leaves the field; the calendar chooses a date; the
// date changes once, when the typed date is complete. A text that is no real date within the
// field's range is refused: kept as typed, marked, said once, the date left as it was.
#include "Dialogi/PoleDaty.h"
#include "PrzypadkiDat.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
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

// Keys with a few editing ones among them: \b Backspace, \x7f Delete, \x05 End, \x16 Ctrl+V.
void Klawisze(const QString &tekst)
{
    WpiszKlawisze(tekst);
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
        QTest::newRow("29 February of a leap year") << "29.02.2028" << QDate(2028, 2, 29);
        QTest::newRow("dashes, two-digit year") << "15-12-26" << QDate(2026, 12, 15);
        QTest::newRow("two-digit year of the last century") << "31.12.99" << QDate(1999, 12, 31);
        QTest::newRow("digits only, one-digit day") << "4122026" << QDate(2026, 12, 4);
        QTest::newRow("keypad commas") << "15,12,2025" << QDate(2025, 12, 15);
        QTest::newRow("slashes") << "3/1/2025" << QDate(2025, 1, 3);
        QTest::newRow("the day alone") << "7" << QDate(2026, 11, 7);
        QTest::newRow("day and month") << "24.12" << QDate(2026, 12, 24);
        QTest::newRow("a key taken back") << "16\b5.12.2026" << QDate(2026, 12, 15);
        QTest::newRow("letters ignored") << "15.x12.2026" << QDate(2026, 12, 15);
        // the clipboard holds 24.12.2027
        QTest::newRow("pasted") << "\x16" << QDate(2027, 12, 24);
        QTest::newRow("the year's last digit taken back and typed again") << "\x05\b5" << QDate(2025, 11, 20);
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
        QGuiApplication::clipboard()->setText(QStringLiteral("24.12.2027"));
        Klawisze(klawisze);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po); // Tab leaves the field
        QCOMPARE(o.data->date(), data);
        QCOMPARE(o.data->text(), data.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(zmiany.count(), 1); // once, never a half-typed date
    }

    // A run of keys is one whole date wherever the cursor stood when it began - the day, the
    // month or the year alike - and never two dates joined: a refused one with the keys after it,
    // a key with a text pasted after it. Characters no date has are ignored, never ending the
    // typing nor inserted; Esc takes the typing back.
    void wpisZKazdejCzesci_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("schowek");
        QTest::addColumn<int>("czesc");
        QTest::addColumn<QDate>("data");
        const char *czesci[] = {"from the day", "from the month", "from the year"};
        for (const WpisanaData &p : WpisaneDaty())
            for (int c = 0; c < 3; ++c)
                QTest::addRow("%s, %s", p.nazwa, czesci[c]) << p.klawisze << p.schowek << c << p.data;
    }
    void wpisZKazdejCzesci()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, schowek);
        QFETCH(int, czesc);
        QFETCH(QDate, data);
        SkryptowaneKomunikaty k;
        Okno o;
        o.data->setDate(PoczatekWpisow);
        QVERIFY(CzekajNaKlawiature(&o.w, o.przed));
        QTest::keyClick(o.przed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.data);
        KursorWCzesci(czesc);
        QCOMPARE(o.data->currentSectionIndex(), czesc);
        QGuiApplication::clipboard()->setText(schowek);
        WpiszKlawisze(klawisze);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po);
        if (data.isValid()) {
            QCOMPARE(o.data->date(), data);
            QCOMPARE(o.data->text(), data.toString(QStringLiteral("dd.MM.yyyy")));
            QVERIFY(!o.data->Odrzucona());
            QTest::qWait(20);
            QCOMPARE(k.ile(), 0);
        } else {
            QCOMPARE(o.data->date(), PoczatekWpisow);
            QVERIFY(o.data->Odrzucona());
            QTRY_COMPARE(k.ile(), 1);
        }
    }

    // An input method's text is typed as its keys are: what is still being composed changes
    // nothing, a committed character no date has is ignored, committed digits make the date.
    void metodaWprowadzania()
    {
        Okno o;
        o.data->setDate(QDate(2026, 6, 15));
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QInputMethodEvent skladany(QStringLiteral("3"), {});
        QApplication::sendEvent(o.data, &skladany);
        QCOMPARE(o.data->text(), QStringLiteral("15.06.2026"));
        QVERIFY(!o.data->Pisanie());
        QInputMethodEvent jeden;
        jeden.setCommitString(QStringLiteral("1") + QChar(0x00AD));
        QApplication::sendEvent(o.data, &jeden);
        QVERIFY(o.data->Pisanie());
        QTest::keyClick(o.data, Qt::Key_Escape);
        QCOMPARE(o.data->date(), QDate(2026, 6, 15));
        QCOMPARE(o.data->text(), QStringLiteral("15.06.2026"));
        QInputMethodEvent data;
        data.setCommitString(QStringLiteral("1.2.2027"));
        QApplication::sendEvent(o.data, &data);
        QCOMPARE(o.data->date(), QDate(2027, 2, 1));
    }

    // Keys that only change what the next key gives (Shift, Ctrl, AltGr, a dead key, a lock)
    // and a character with Alt (a mnemonic nobody took) neither end a typing nor begin one. An
    // edit the line edit makes itself (a middle-click paste) is read by the field as its text.
    void klawiszeObokWpisu()
    {
        Okno o;
        o.data->setDate(QDate(2026, 6, 20));
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QTest::keyClicks(o.data, QStringLiteral("1"));
        for (const Qt::Key k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_AltGr, Qt::Key_Dead_Acute, Qt::Key_CapsLock})
            QTest::sendKeyEvent(QTest::Click, o.data, k, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, o.data, Qt::Key_X, QStringLiteral("x"), Qt::AltModifier);
        QVERIFY(o.data->Pisanie());
        QCOMPARE(o.data->date(), QDate(2026, 6, 20));
        QTest::keyClicks(o.data, QStringLiteral("5"));
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(o.data->date(), QDate(2026, 6, 15));

        QTest::keyClick(o.po, Qt::Key_Backtab, Qt::ShiftModifier);
        auto *linia = o.data->findChild<QLineEdit *>();
        linia->end(false);
        linia->insert(QStringLiteral("7"));
        QVERIFY(o.data->Odrzucona());
        QCOMPARE(o.data->text(), QStringLiteral("15.06.20267"));
        QCOMPARE(o.data->date(), QDate(2026, 6, 15));
        QTest::keyClick(o.data, Qt::Key_Backspace);
        QVERIFY(!o.data->Odrzucona());
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(o.data->date(), QDate(2026, 6, 15));
        QCOMPARE(o.data->text(), QStringLiteral("15.06.2026"));
    }

    // Random runs of keys - digits, separators, characters no date has, Backspace, Delete, the
    // arrows, Home, End, Esc, texts pasted - then Tab: after every key the field's date is the
    // one the typing spells (read by the forms of a date on their own) or the date before it.
    // QX_ZIARNO_DAT gives another seed.
    void losoweWpisy()
    {
        const quint32 ziarno = qEnvironmentVariableIsSet("QX_ZIARNO_DAT")
                                   ? qEnvironmentVariable("QX_ZIARNO_DAT").toUInt()
                                   : 20260120u;
        qInfo("seed %u (QX_ZIARNO_DAT)", ziarno);
        QRandomGenerator g(ziarno);
        SkryptowaneKomunikaty k;
        Okno o;
        o.data->setDate(PoczatekWpisow);
        QVERIFY(CzekajNaKlawiature(&o.w, o.po));
        SpacerPoDacie spacer(g, true);
        for (int i = 0; i < 3000; ++i) {
            // a refused text goes; a date gone far comes back; a quarter of the runs in a field
            // limited to its month
            o.data->setDateRange(QDate(1752, 9, 14), QDate(9999, 12, 31));
            if (o.data->date().year() < 1950 || o.data->date().year() > 2100)
                o.data->setDate(PoczatekWpisow);
            o.data->setDate(o.data->date());
            if (g.bounded(4) == 0) {
                const QDate d = o.data->date();
                o.data->setDateRange(QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth()));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), o.data);
            const QString blad = spacer.Przejdz(o.data);
            if (!blad.isEmpty())
                QFAIL(qPrintable(QStringLiteral("run %1 of seed %2: %3").arg(i).arg(ziarno).arg(blad)));
        }
    }

    // A two-digit year is the year nearest the current one with those digits.
    void rokZDwochCyfr_data()
    {
        QTest::addColumn<int>("cyfry");
        QTest::addColumn<int>("biezacy");
        QTest::addColumn<int>("rok");
        QTest::newRow("26 in 2026") << 26 << 2026 << 2026;
        QTest::newRow("99 in 2026") << 99 << 2026 << 1999;
        QTest::newRow("75 in 2026: 49 years ahead") << 75 << 2026 << 2075;
        QTest::newRow("76 in 2026: 50 years back") << 76 << 2026 << 1976;
        QTest::newRow("00 in 2026") << 0 << 2026 << 2000;
        QTest::newRow("50 in 2000") << 50 << 2000 << 1950;
        QTest::newRow("01 in 2099") << 1 << 2099 << 2101;
    }
    void rokZDwochCyfr()
    {
        QFETCH(int, cyfry);
        QFETCH(int, biezacy);
        QFETCH(int, rok);
        QCOMPARE(RokZDwochCyfr(cyfry, biezacy), rok);
    }

    // Typed, then Tab: the text stays as typed and marked, the date and everything that follows
    // it stay as they were, and the reason is said once; a dialog's check refuses it again.
    void odrzuconaData_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("powod");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<QDate>("poczatek");
        QTest::addColumn<QString>("schowek");
        for (const OdrzuconaData &p : OdrzuconeDaty())
            QTest::newRow(p.nazwa) << p.klawisze << p.tekst << p.powod << QDate() << QDate() << PoczatekPrzypadkowDat
                                   << QString();
        // pasted, deleted, taken back: read by the field as typed, never brought into a month or a range
        const QString niepelna = QStringLiteral(" nie jest pełną datą: rok wpisuje się czterema cyframi albo dwiema (26 to 2026).");
        QTest::newRow("31 February pasted") << "\x16" << "31.02.2026" << "Nie ma dnia 31.02.2026." << QDate() << QDate()
                                            << PoczatekPrzypadkowDat << "31.02.2026";
        QTest::newRow("a date past the latest day pasted")
            << "\x16" << "15.07.2030" << "Data 15.07.2030 jest spoza zakresu tego pola: najpóźniej 31.12.2026." << QDate()
            << QDate(2026, 12, 31) << PoczatekPrzypadkowDat << " 15.07.2030\n";
        QTest::newRow("a pasted date with more after it")
            << "\x16" << "15.07.2026 r."
            << "„15.07.2026 r.” nie jest datą: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026." << QDate()
            << QDate() << PoczatekPrzypadkowDat << "15.07.2026 r.";
        QTest::newRow("15.1, Delete")
            << "15.1\x7f" << "15.12026"
            << "„15.12026” nie jest datą: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026." << QDate()
            << QDate() << PoczatekPrzypadkowDat << QString();
        QTest::newRow("End, Backspace") << "\x05\b" << "20.11.202" << QStringLiteral("„20.11.202”") + niepelna << QDate()
                                        << QDate() << PoczatekPrzypadkowDat << QString();
        QTest::newRow("emptied with Backspace")
            << "\b" << "" << "Pole nie zawiera daty: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026."
            << QDate() << QDate() << PoczatekPrzypadkowDat << QString();
        QTest::newRow("July in a field of January 2025")
            << "15.07.2025" << "15.07.2025"
            << "Data 15.07.2025 jest spoza zakresu tego pola: od 01.01.2025 do 31.01.2025." << QDate(2025, 1, 1)
            << QDate(2025, 1, 31) << QDate(2025, 1, 20) << QString();
        QTest::newRow("after the latest day allowed")
            << "15.07.2030" << "15.07.2030" << "Data 15.07.2030 jest spoza zakresu tego pola: najpóźniej 01.03.2026."
            << QDate() << QDate(2026, 3, 1) << QDate(2026, 2, 20) << QString();
    }
    void odrzuconaData()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, tekst);
        QFETCH(QString, powod);
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(QDate, poczatek);
        QFETCH(QString, schowek);
        SkryptowaneKomunikaty k;
        Okno o;
        if (od.isValid())
            o.data->setMinimumDate(od);
        if (do_.isValid())
            o.data->setMaximumDate(do_);
        o.data->setDate(poczatek);
        QVERIFY(CzekajNaKlawiature(&o.w, o.przed));
        QTest::keyClick(o.przed, Qt::Key_Tab);
        QSignalSpy zmiany(o.data, &QDateEdit::dateChanged);
        QSignalSpy zatwierdzone(o.data, &PoleDaty::zatwierdzono);
        QGuiApplication::clipboard()->setText(schowek);
        Klawisze(klawisze);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po); // Tab leaves the field
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, powod);
        QCOMPARE(o.data->text(), tekst);
        QCOMPARE(o.data->date(), poczatek);
        QVERIFY(o.data->Odrzucona());
        QVERIFY(o.data->Oznaczone());
        QCOMPARE(o.data->toolTip(), powod);
        QCOMPARE(zmiany.count(), 0);
        QCOMPARE(zatwierdzone.count(), 0);
        QTest::qWait(100);
        QCOMPARE(k.ile(), 1); // once
        QCOMPARE(o.data->text(), tekst);
        // a dialog's OK: refused again, the keyboard back in the field
        QVERIFY(!PolaPrzyjete(&o.w));
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, powod);
        QCOMPARE(QApplication::focusWidget(), o.data);
        QCOMPARE(o.data->text(), tekst);
        QCOMPARE(o.data->date(), poczatek);
    }

    // After a refusal: Enter says why (once) and takes nothing; Backspace goes on with the
    // typing; a complete date typed over it is taken; Esc takes a refused text back; a day chosen
    // in the calendar or a date set by the program replaces it.
    void poOdmowie()
    {
        SkryptowaneKomunikaty k;
        Okno o;
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        QSignalSpy zatwierdzone(o.data, &PoleDaty::zatwierdzono);
        Pisz(QStringLiteral("29.02.2026")); // complete and refused: marked, nothing said yet
        QVERIFY(o.data->Odrzucona());
        QVERIFY(o.data->Oznaczone());
        QCOMPARE(k.ile(), 0);
        QTest::keyClick(o.data, Qt::Key_Return);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie ma dnia 29.02.2026."));
        QCOMPARE(o.data->date(), QDate(2026, 11, 20));
        QCOMPARE(zatwierdzone.count(), 0);
        // Backspace takes back the last key: 29.02.202, then 8 makes a leap year
        QTest::keyClick(o.data, Qt::Key_Backspace);
        QCOMPARE(o.data->text(), QStringLiteral("29.02.202"));
        QVERIFY(!o.data->Odrzucona());
        QVERIFY(!o.data->Oznaczone());
        Pisz(QStringLiteral("8"));
        QCOMPARE(o.data->date(), QDate(2028, 2, 29));
        QCOMPARE(zatwierdzone.count(), 0); // settled on Enter or leaving
        QTest::keyClick(o.data, Qt::Key_Return);
        QCOMPARE(zatwierdzone.count(), 1);

        // Esc takes a refused text back: the field shows its date
        Pisz(QStringLiteral("31.04.2026"));
        QVERIFY(o.data->Odrzucona());
        QTest::keyClick(o.data, Qt::Key_Escape);
        QVERIFY(!o.data->Odrzucona());
        QVERIFY(!o.data->Oznaczone());
        QCOMPARE(o.data->text(), QStringLiteral("29.02.2028"));

        // a date typed over a refused one is taken
        Pisz(QStringLiteral("31.04"));
        QTest::keyClick(o.data, Qt::Key_Tab);
        QTRY_COMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie ma dnia 31.04.2028."));
        QTest::keyClick(o.po, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), o.data);
        Pisz(QStringLiteral("30.04"));
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(o.data->date(), QDate(2028, 4, 30));
        QVERIFY(!o.data->Oznaczone());

        // the calendar: closed with Esc it keeps the refused text, a day chosen replaces it
        QTest::keyClick(o.po, Qt::Key_Backtab, Qt::ShiftModifier);
        Pisz(QStringLiteral("31.06"));
        QTest::keyClick(o.data, Qt::Key_F4);
        QCalendarWidget *kal = o.data->calendarWidget();
        QTRY_VERIFY(kal->isVisible());
        auto *dni = kal->findChild<QTableView *>();
        QTest::keyClick(dni, Qt::Key_Escape);
        QTRY_VERIFY(!kal->isVisible());
        QTest::qWait(50);
        QCOMPARE(o.data->text(), QStringLiteral("31.06.2028"));
        QVERIFY(o.data->Odrzucona());
        QTest::keyClick(o.data, Qt::Key_F4);
        QTRY_VERIFY(kal->isVisible());
        QTest::keyClick(dni, Qt::Key_Return); // the day shown: 30.04.2028, the date as it was
        QTRY_VERIFY(!kal->isVisible());
        QTRY_VERIFY(!o.data->Odrzucona());
        QCOMPARE(o.data->text(), QStringLiteral("30.04.2028"));

        // set by the program
        QApplication::setActiveWindow(&o.w);
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        o.data->selectAll();
        Pisz(QStringLiteral("0.5.2028"));
        QVERIFY(o.data->Odrzucona());
        o.data->setDate(QDate(2027, 3, 3));
        QVERIFY(!o.data->Odrzucona());
        QVERIFY(!o.data->Oznaczone());
        QCOMPARE(o.data->text(), QStringLiteral("03.03.2027"));
        QTest::qWait(50);
        QCOMPARE(k.ile(), 2);

        // said on Enter, the same text is only marked when the field is then left
        o.data->selectAll();
        Pisz(QStringLiteral("31.02"));
        QTest::keyClick(o.data, Qt::Key_Return);
        QCOMPARE(k.ile(), 3);
        QTest::keyClick(o.data, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.po);
        QTest::qWait(100);
        QCOMPARE(k.ile(), 3);
        QVERIFY(o.data->Oznaczone());
        // changed and left again: said again
        QTest::keyClick(o.po, Qt::Key_Backtab, Qt::ShiftModifier);
        Pisz(QStringLiteral("30.02"));
        QTest::keyClick(o.data, Qt::Key_Tab);
        QTRY_COMPARE(k.ile(), 4);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie ma dnia 30.02.2027."));
    }

    // The program changes the range while a refused text stands: the text is read again, taken
    // once it fits, otherwise kept with the reason for the new range.
    void zakresZmienionyPoOdmowie()
    {
        Okno o;
        o.data->setMaximumDate(QDate(2026, 12, 31));
        QVERIFY(CzekajNaKlawiature(&o.w, o.data));
        o.data->selectAll();
        Pisz(QStringLiteral("15.07.2030"));
        QVERIFY(o.data->Odrzucona());
        o.data->setDateRange(QDate(2026, 12, 1), QDate(2030, 6, 30)); // the date goes to 01.12.2026
        QVERIFY(o.data->Odrzucona());
        QCOMPARE(o.data->text(), QStringLiteral("15.07.2030"));
        QCOMPARE(o.data->date(), QDate(2026, 12, 1));
        const QString powod =
            QStringLiteral("Data 15.07.2030 jest spoza zakresu tego pola: od 01.12.2026 do 30.06.2030.");
        QCOMPARE(o.data->Odmowa(), powod);
        QCOMPARE(o.data->toolTip(), powod);
        o.data->setMaximumDate(QDate(2030, 12, 31));
        QVERIFY(!o.data->Odrzucona());
        QVERIFY(!o.data->Oznaczone());
        QCOMPARE(o.data->date(), QDate(2030, 7, 15));
        QCOMPARE(o.data->text(), QStringLiteral("15.07.2030"));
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
