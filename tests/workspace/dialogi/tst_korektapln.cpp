// The PLN correction entry under the program's Polish default locale: what the field shows is
// what it reads, with the system's decimal separator (run under a Polish and a C locale).
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Uslugi/Pieniadze.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestKorektaPLN : public QObject
{
    Q_OBJECT
private slots:
    // as the main block sets it
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    void pokazanaToOdczytana_data()
    {
        QTest::addColumn<qlonglong>("poczatek");
        QTest::addColumn<QString>("wpisz");   // '#' stands for the system's separator
        QTest::addColumn<QString>("pokazana"); // after the field is left
        QTest::addColumn<qlonglong>("wartosc");
        QTest::newRow("12.50 brought to 5") << 125000LL << "" << "5#00" << 50000LL;
        QTest::newRow("-0.07 as it stands") << -700LL << "" << "-0#07" << -700LL;
        QTest::newRow("typed with the system's separator") << 0LL << "2#5" << "2#50" << 25000LL;
        QTest::newRow("typed with a dot") << 0LL << "2.5" << "2#50" << 25000LL;
        QTest::newRow("typed negative, brought to -5") << 0LL << "-7#25" << "-5#00" << -50000LL;
        QTest::newRow("typed whole") << 0LL << "3" << "3#00" << 30000LL;
    }
    void pokazanaToOdczytana()
    {
        QFETCH(qlonglong, poczatek);
        QFETCH(QString, wpisz);
        QFETCH(QString, pokazana);
        QFETCH(qlonglong, wartosc);
        const QString sep(SeparatorDziesietny());
        QCOMPARE(sep, QLocale::system().decimalPoint());
        pokazana.replace('#', sep);
        wpisz.replace('#', sep);

        TfrmWartPLNKorekta okno;
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        okno.UstawWartosc(poczatek);
        if (!wpisz.isEmpty()) {
            okno.rxceKorekta->setFocus();
            okno.rxceKorekta->selectAll();
            QTest::keyClick(okno.rxceKorekta, Qt::Key_Delete);
            QTest::keyClicks(okno.rxceKorekta, wpisz);
            QCOMPARE(okno.rxceKorekta->text(), wpisz); // the validator let it in
            okno.bbtnAnuluj->setFocus();              // the field is left
        }
        QCOMPARE(okno.rxceKorekta->text(), pokazana);
        QCOMPARE(okno.Wartosc(), Money(wartosc));
    }

    // The whole entry: 12.50 offered, shown as 5.00, accepted as 5.00.
    void podajKorekte()
    {
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *o = qobject_cast<TfrmWartPLNKorekta *>(w))
                o->bbtnOK->click();
        });
        Money kwota = 125000;
        QVERIFY(PodajKorektePLN(kwota));
        ZatrzymajOdpowiadanie();
        QCOMPARE(kwota, Money(50000));
    }
};

QTEST_MAIN(TestKorektaPLN)
#include "tst_korektapln.moc"
