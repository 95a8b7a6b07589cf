// With no company chosen (a database without companies yet), every command on the company's data that the window leaves enabled
// says "Proszę najpierw wybrać firmę." and opens nothing (no window that could only end in a
// refused write); the commands that do not need a company still work.
#include "DaneTestowe.h"
#include "Main/Main.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The exact text, "\r\n" included, that polecenia compares with the last message; its second line
// points to the menu where a company is chosen.
const QString BrakFirmy = QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY");

} // namespace

class TestMainBezFirmy : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    // Runs once before all tests; the database built here gets no FIRMA row, so company commands
    // have nothing to work on.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // a fresh database: no company yet
        m_dane = std::make_unique<DaneTestowe>();
        UstawGlobalneProgramu(m_dane->dom());
    }
    void init()
    {
        // Both ids are reset before each test, so no row inherits a company or an account chosen
        // by an earlier one.
        IDFirma = 0;
        IDRachunkiWal218 = 0;
    }
    // A failed QVERIFY returns before the test's own ZatrzymajOdpowiadanie, so the handler is
    // stopped here too; otherwise the next window would reach a lambda holding a destroyed local.
    void cleanup() { ZatrzymajOdpowiadanie(); }
    void cleanupTestCase() { m_dane.reset(); }

    // Each row gives the view set into TrybPracy and a command: a name starting with "act" is
    // looked up as an action, any other as a QPushButton child.
    void polecenia_data()
    {
        QTest::addColumn<int>("widok");
        QTest::addColumn<QString>("polecenie");
        QTest::newRow("Nowy dokument") << int(rrSprzedaz) << "actDodaj";
        QTest::newRow("Przedpłaty wszystkie, sprzedaż") << int(rrSprzedaz) << "actPrzedplaty";
        QTest::newRow("Przedpłaty wszystkie, zakupy") << int(rrZakupy) << "actPrzedplaty";
        QTest::newRow("Import z JPK FA") << int(rrSprzedaz) << "actJPKFA";
        QTest::newRow("Kontrahenci") << int(rrSprzedaz) << "actKontrahenci";
        QTest::newRow("Rachunki walutowe") << int(rrRachunki) << "actRachunkiWalutowe";
        QTest::newRow("Pełne zestawienie analityczne") << int(rrSprzedaz) << "actZestawienieAnalityczne";
        QTest::newRow("Zestawienie przeliczeń") << int(rrZakupy) << "actZestawieniePrzeliczen";
        QTest::newRow("Dokumenty nierozliczone") << int(rrSprzedaz) << "actZestawienieNierozliczonych";
        QTest::newRow("Dokumenty wszystkie") << int(rrSprzedaz) << "actZestawienieWszystkich";
        QTest::newRow("wybór rachunku") << int(rrRachunki) << "bbtnRachunkiWal";
    }
    // The command must be enabled before it is fired; then no modal window may open, and exactly
    // one message, titled " BŁĄD !", must be the company warning.
    void polecenia()
    {
        QFETCH(int, widok);
        QFETCH(QString, polecenie);
        TrybPracy = widok;
        SkryptowaneKomunikaty k;
        TfrmMain glowne;
        glowne.show();
        QStringList otwarte;
        // Each modal window is recorded by class name and closed so the test never blocks; the
        // joined names appear in the failure text.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            otwarte << QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        // Cleared after the window is shown, so messages given while it opens do not count toward
        // the single expected one.
        k.wyczysc();
        if (polecenie.startsWith(QLatin1String("act"))) {
            QAction *a = glowne.Akcja(polecenie);
            QVERIFY(a);
            QVERIFY(a->isEnabled());
            a->trigger();
        } else {
            auto *b = glowne.findChild<QPushButton *>(polecenie);
            QVERIFY(b);
            QVERIFY(b->isEnabled());
            b->click();
        }
        // The 50 ms wait lets windows or messages the command posts to the event loop appear
        // before the handler stops.
        QTest::qWait(50);
        ZatrzymajOdpowiadanie();
        QVERIFY2(otwarte.isEmpty(), qPrintable(otwarte.join(u',')));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, BrakFirmy);
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
    }

    // What needs no company is not stopped: the currency list opens.
    void bezFirmyNiePotrzeba()
    {
        // The control case: in the sales view actWaluty must open TfrmWaluta and show no message,
        // so the check is not a blanket block.
        TrybPracy = rrSprzedaz;
        SkryptowaneKomunikaty k;
        TfrmMain glowne;
        glowne.show();
        QString otwarte;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            otwarte = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        k.wyczysc();
        glowne.Akcja(QStringLiteral("actWaluty"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(otwarte, QStringLiteral("TfrmWaluta"));
        QCOMPARE(k.ile(), 0);
    }
};

QTEST_MAIN(TestMainBezFirmy)
#include "tst_main_bezfirmy.moc"
