// The PLN correction entry under the program's Polish default locale: what the field shows is
// what it reads, with the system's decimal separator (run under a Polish and a C locale); a
// value outside -5,00..5,00 stays as it is and is refused, never brought to the bound.
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Kursy/PolaKursu.h"
#include "SkryptowaneKomunikaty.h"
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
        QTest::addColumn<bool>("odrzucona");
        QTest::newRow("12.50 given, shown as it is, refused") << 125000LL << "" << "12#50" << 125000LL << true;
        QTest::newRow("-0.07 as it stands") << -700LL << "" << "-0#07" << -700LL << false;
        QTest::newRow("typed with the system's separator") << 0LL << "2#5" << "2#50" << 25000LL << false;
        QTest::newRow("typed with a dot") << 0LL << "2.5" << "2#50" << 25000LL << false;
        QTest::newRow("typed negative beyond -5, kept and refused") << 0LL << "-7#25" << "-7#25" << -72500LL << true;
        QTest::newRow("typed whole") << 0LL << "3" << "3#00" << 30000LL << false;
        QTest::newRow("a third decimal kept and refused") << 0LL << "1#239" << "1#239" << 0LL << true;
    }
    void pokazanaToOdczytana()
    {
        QFETCH(qlonglong, poczatek);
        QFETCH(QString, wpisz);
        QFETCH(QString, pokazana);
        QFETCH(qlonglong, wartosc);
        QFETCH(bool, odrzucona);
        SkryptowaneKomunikaty k;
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
            QCOMPARE(okno.rxceKorekta->text(), wpisz); // every key is in the field
            okno.bbtnAnuluj->setFocus(Qt::TabFocusReason); // the field is left
        }
        QCOMPARE(okno.rxceKorekta->text(), pokazana);
        QCOMPARE(okno.Wartosc(), Money(wartosc));
        QCOMPARE(okno.rxceKorekta->Odmowa().isEmpty(), !odrzucona);
        // leaving a refused value says so once
        if (!wpisz.isEmpty()) {
            QTRY_COMPARE(k.ile(), odrzucona ? 1 : 0);
            QTest::qWait(100);
            QCOMPARE(k.ile(), odrzucona ? 1 : 0);
        }
    }

    // The whole entry: 12.50 offered and shown as it is; OK refuses it with the range named and
    // the dialog stays; 5 typed over it is taken.
    void podajKorekte()
    {
        SkryptowaneKomunikaty k;
        OdpowiadajNaOknaModalne([](QWidget *w) {
            auto *o = qobject_cast<TfrmWartPLNKorekta *>(w);
            if (!o || o->property("obsluzone").toBool())
                return;
            o->setProperty("obsluzone", true);
            o->bbtnOK->click();
            QVERIFY(o->isVisible());
            QVERIFY(CzekajNaKlawiature(o, o->rxceKorekta));
            QTest::keyClicks(o->rxceKorekta, QStringLiteral("5"));
            QTest::keyClick(o->rxceKorekta, Qt::Key_Return);
        });
        Money kwota = 125000;
        QVERIFY(PodajKorektePLN(kwota));
        ZatrzymajOdpowiadanie();
        QCOMPARE(kwota, Money(50000));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("\u201E12") + QString(SeparatorDziesietny())
                                      + QStringLiteral("50\u201D jest spoza zakresu tego pola: od -5")
                                      + QString(SeparatorDziesietny()) + QStringLiteral("00 do 5")
                                      + QString(SeparatorDziesietny()) + QStringLiteral("00."));
    }
};

QTEST_MAIN(TestKorektaPLN)
#include "tst_korektapln.moc"
