// The date dialogs used from the keyboard alone: the dialog opens with the keyboard in its first
// field, a date is typed as people type it, Tab goes to the next field (the next date, not the
// next part of this one), Enter takes what was typed (even a date whose year is not finished)
// and Esc leaves everything as it was. A typed text that is no real date is refused: Enter and
// OK say why and the dialog stays, and what it gives back is never another date.
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Dialogi/PoleDaty.h"
#include "Kursy/EditData_Wex.h"
#include "Operacje/OperacjeZbiorcze_Wex.h"
#include "PrzypadkiDat.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QPointer>
#include <QtTest>

#include <functional>

namespace {

void Pisz(const QString &tekst)
{
    for (const QChar z : tekst)
        QTest::keyClicks(QApplication::focusWidget(), QString(z));
}

// Types into the dialog the way a user does: every text goes to the field that has the keyboard,
// Tab between texts, then the closing key. The first text goes to the first date field: the
// keys Tab from the dialog's first field to it are counted in `tabDoDaty`.
struct Wpisywanie
{
    QStringList teksty;
    Qt::Key koniec = Qt::Key_Return;
    // what was seen
    int tabDoDaty = -1;
    QStringList pola; // the object name of the field each text went to
};

void Wpisuj(Wpisywanie &w)
{
    OdpowiadajNaOknaModalne([&w](QWidget *okno) {
        if (!qobject_cast<QDialog *>(okno) || w.tabDoDaty >= 0)
            return;
        if (!CzekajNaKlawiature(okno))
            return;
        int taby = 0;
        while (!qobject_cast<PoleDaty *>(QApplication::focusWidget()) && taby < 5) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ++taby;
        }
        w.tabDoDaty = taby;
        for (int i = 0; i < w.teksty.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            w.pola << QApplication::focusWidget()->objectName();
            Pisz(w.teksty.at(i));
        }
        QTest::keyClick(QApplication::focusWidget(), w.koniec);
    });
}

} // namespace

class TestDatyDialogow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TymczasowyDom> m_dom;

private slots:
    void initTestCase()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    void cleanup() { ZatrzymajOdpowiadanie(); }

    void zakresy_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("teksty");
        QTest::addColumn<int>("koniec");
        QTest::addColumn<int>("tabDoDaty");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        const QDate od0(2026, 11, 1), do0(2026, 11, 30);
        QTest::newRow("eksport kropki") << "eksport" << QStringList{"15.12.2026", "02.01.2027"} << int(Qt::Key_Return)
                                        << 0 << QDate(2026, 12, 15) << QDate(2027, 1, 2);
        QTest::newRow("eksport cyfry, rok niedokończony") << "eksport" << QStringList{"01122026", "1.2.27"}
                                                          << int(Qt::Key_Return) << 0 << QDate(2026, 12, 1)
                                                          << QDate(2027, 2, 1);
        QTest::newRow("eksport Esc") << "eksport" << QStringList{"15.12.2026", "02.01.2027"} << int(Qt::Key_Escape)
                                     << 0 << od0 << do0;
        QTest::newRow("dokumenty") << "dokumenty" << QStringList{"15.12.2026", "31.12.2026"} << int(Qt::Key_Return)
                                   << 1 << QDate(2026, 12, 15) << QDate(2026, 12, 31);
        QTest::newRow("wyciąg") << "wyciag" << QStringList{"2.12.2026", "15-12-26"} << int(Qt::Key_Enter) << 0
                                << QDate(2026, 12, 2) << QDate(2026, 12, 15);
    }

    // Two dates, "od" and "do".
    void zakresy()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, teksty);
        QFETCH(int, koniec);
        QFETCH(int, tabDoDaty);
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        Wpisywanie w;
        w.teksty = teksty;
        w.koniec = Qt::Key(koniec);
        Wpisuj(w);
        QDate a(2026, 11, 1), b(2026, 11, 30);
        bool przyjete = false;
        if (dialog == QLatin1String("eksport")) {
            przyjete = PodajZakresEksportu(a, b);
        } else if (dialog == QLatin1String("dokumenty")) {
            OpcjeZestawieniaDokumentow o;
            o.od = a;
            o.do_ = b;
            bool pdf = false, bezposredni = false;
            przyjete = PodajOpcjeZestawieniaDokumentow(QStringLiteral(" nierozliczonych"), o, pdf, bezposredni);
            if (przyjete) {
                a = o.od;
                b = o.do_;
            }
        } else {
            WyciagDataOd = a;
            WyciagDataDo = b;
            WyciagIDKontrahent = 0;
            przyjete = PodajOpcjeWyciagu();
            a = WyciagDataOd;
            b = WyciagDataDo;
        }
        ZatrzymajOdpowiadanie();
        QCOMPARE(w.tabDoDaty, tabDoDaty);
        QCOMPARE(w.pola, (QStringList{"dtpDataPoczatkowa", "dtpDataKoncowa"}));
        QCOMPARE(przyjete, koniec != Qt::Key_Escape);
        QCOMPARE(a, od);
        QCOMPARE(b, do_);
    }

    // One date: the bulk posting's limit (both ways) and the day of a download.
    void jednaData_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QDate>("wynik");
        QTest::newRow("księgowanie do dnia") << "ksiegowanie" << "15122026" << QDate(2026, 12, 15);
        QTest::newRow("odksięgowanie wstecz do dnia") << "odksiegowanie" << "1.2.2026" << QDate(2026, 2, 1);
        QTest::newRow("pobranie kursów z dnia") << "pobranie" << "02.12.2026" << QDate(2026, 12, 2);
    }

    void jednaData()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, tekst);
        QFETCH(QDate, wynik);
        Wpisywanie w;
        w.teksty = {tekst};
        Wpisuj(w);
        QDate d(2026, 11, 20);
        bool przyjete = false;
        if (dialog == QLatin1String("pobranie"))
            przyjete = PodajDatePobrania(d, QStringLiteral("Pobranie kursów"));
        else
            przyjete = PodajDateOperacjiZbiorczych(dialog == QLatin1String("ksiegowanie"), d, QDate(2026, 11, 25));
        ZatrzymajOdpowiadanie();
        QVERIFY(przyjete);
        QCOMPARE(w.tabDoDaty, 0);
        QCOMPARE(w.pola, QStringList{QStringLiteral("dtpData")});
        QCOMPARE(d, wynik);
    }

    // The table of refused dates in the dialog of a rate download's day, from the keyboard:
    // Enter in the field, then OK, each say why once and the dialog stays open; what the dialog
    // gives back after "Anuluj" is the date it was given.
    void odrzuconaData_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("powod");
        for (const OdrzuconaData &p : OdrzuconeDaty())
            QTest::newRow(p.nazwa) << p.klawisze << p.tekst << p.powod;
    }
    void odrzuconaData()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, tekst);
        QFETCH(QString, powod);
        SkryptowaneKomunikaty k;
        QString widziany;
        bool otwartePoEnter = false, otwartePoOK = false;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditData *>(okno);
            if (!e || e->property("obsluzone").toBool() || !CzekajNaKlawiature(e, e->dtpData))
                return;
            e->setProperty("obsluzone", true);
            Pisz(klawisze);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            otwartePoEnter = e->isVisible();
            QTest::mouseClick(e->bbtnOK, Qt::LeftButton);
            otwartePoOK = e->isVisible();
            widziany = e->dtpData->text();
            QTest::mouseClick(e->bbtnAnuluj, Qt::LeftButton);
        });
        QDate d = PoczatekPrzypadkowDat;
        const bool przyjete = PodajDatePobrania(d, QStringLiteral("Pobranie kursów"));
        ZatrzymajOdpowiadanie();
        QVERIFY(!przyjete);
        QVERIFY(otwartePoEnter);
        QVERIFY(otwartePoOK);
        QCOMPARE(widziany, tekst);
        QCOMPARE(d, PoczatekPrzypadkowDat);
        QTest::qWait(100); // no message after the dialog closed
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tekst, powod);
        QCOMPARE(k.komunikaty().at(1).tekst, powod);
    }
};

QTEST_MAIN(TestDatyDialogow)
#include "tst_datydialogow.moc"
