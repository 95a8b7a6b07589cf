// The main window's "Listy" commands and the company change open their dictionary windows.
#include "Baza/DM.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Main/Main.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Slowniki/Waluta_Wex.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

#include <memory>

// Checks that the main window's list commands open the right dictionary windows and that changing
// the company takes effect. Two companies are stored so the change has a second one to choose. The
// data-driven test triggers one named action per row and compares it with the class of the modal
// window that appeared. The company test answers the chooser by selecting id 2 and then reads the
// program's company globals.
class TestMainListy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;

    void Wykonaj(const QString &sql)
    {
        m_baza->baza().WykonajDDL(sql);
    }

private slots:
    void initTestCase()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, INNE) VALUES (1, 'Firma A', 'T')"));
        Wykonaj(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, INNE) VALUES (2, 'Firma B', 'T')"));
        IDFirma = 1;
    }

    void cleanupTestCase()
    {
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    void listy_data()
    {
        QTest::addColumn<QString>("akcja");
        QTest::addColumn<QString>("okno");
        // Each row pairs an action name passed to Akcja with the class name expected from the
        // opened window's meta-object.
        QTest::newRow("waluty") << "actWaluty" << "TfrmWaluta";
        QTest::newRow("rachunki") << "actRachunkiWalutowe" << "TfrmRachunkiwal";
        QTest::newRow("kontrahenci") << "actKontrahenci" << "TfrmKontrahent";
        QTest::newRow("grupy") << "actGrupa" << "TfrmGrupa";
    }
    void listy()
    {
        QFETCH(QString, akcja);
        QFETCH(QString, okno);
        SkryptowaneKomunikaty k;
        TfrmMain glowne;
        glowne.show();
        QString otwarte;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            // Only the last modal window's class is kept, and each window is closed so the command
            // can finish.
            otwarte = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        QAction *a = glowne.Akcja(akcja);
        // A missing action name fails here instead of crashing on trigger.
        QVERIFY(a);
        a->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(otwarte, okno);
    }

    // "Zmiana firmy" opens the company list as a chooser and switches to the chosen company.
    void zmianaFirmy()
    {
        SkryptowaneKomunikaty k;
        // IDFirma is reset to 1 so that a final value of 2 can only come from the chooser.
        IDFirma = 1;
        TfrmMain glowne;
        glowne.show();
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *f = qobject_cast<TfrmFirma *>(w)) {
                // ZnajdzId must find company 2 before actWybierz confirms it.
                QVERIFY(f->ZnajdzId(2));
                f->actWybierz->trigger();
            }
        });
        glowne.Akcja("actZmianaFirmy")->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(IDFirma, 2);
        QCOMPARE(FirmaNazwa1, QString("Firma B"));
    }
};

QTEST_MAIN(TestMainListy)
#include "tst_main_listy.moc"
