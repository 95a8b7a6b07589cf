// The main window's rate commands: "Rodzaje i tabele kursów walut" opens the kinds window,
// "Pokaż tabelę kursów" the rate-table window on today's table A, and the editors' rate
// lookup opens the tables and rates windows.
#include "Baza/DM.h"
#include "Dialogi/PoleDaty.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "Main/Main.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

// Drives the main window's rate commands against a temporary home and a test database with one
// company. A single test shows the main window and answers every modal window by recording its
// class and title and closing it. For the rate-table window it also keeps the kind and the date
// the window opened with. It then checks the lookup hooks the window leaves in OknaKursow and
// calls PokazTabele directly, so three windows must appear in a fixed order.
class TestMainKursy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;

private slots:
    void initTestCase()
    {
        // The temporary home is made and the globals are pointed at it before the database exists;
        // LokalizacjaBazy takes the database path before UtworzDataModule runs.
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        m_baza->baza().WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, INNE) VALUES (1, 'Firma A', 'T')"));
        IDFirma = 1;
    }

    void cleanupTestCase()
    {
        ZatrzymajOdpowiadanie();
        // The responder is stopped and the rate hooks are emptied before the data module is freed.
        // The database and the home then go in reverse order of creation.
        OknaKursow = {};
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    void polecenia()
    {
        SkryptowaneKomunikaty k;
        TfrmMain glowne;
        glowne.show();
        QStringList otwarte;
        QString rodzajWOknie;
        QDate dzienWOknie;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            // Each entry is the class name, a space and the window title, in the same form as the
            // strings compared at the end.
            otwarte << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
            if (auto *t = qobject_cast<TfrmTabelaKursow *>(w)) {
                rodzajWOknie = t->edtRodzajeTabel->text();
                dzienWOknie = t->dtpData->date();
            }
            w->close();
        });
        glowne.Akcja("actRodzajeTabel")->trigger();
        QAction *menu = nullptr;
        // This command is found by its visible text; if several actions share that text, the last
        // one found is used.
        for (QAction *a : glowne.findChildren<QAction *>())
            if (a->text() == QStringLiteral("Pokaż tabelę kursów"))
                menu = a;
        QVERIFY(menu);
        menu->trigger();

        // the lookup's windows
        QVERIFY(OknaKursow.PokazTabele);
        QVERIFY(OknaKursow.DodajKurs);
        // Calling the hook directly opens the table window titled by the kind name, which is the
        // third entry expected below.
        OknaKursow.PokazTabele(30, QStringLiteral("NBP - tabela A kursy średnie"), QDate(2025, 4, 4));
        ZatrzymajOdpowiadanie();
        QCOMPARE(otwarte, (QStringList{"TfrmRodzajeTabel Rodzaje tabel kursów", "TfrmTabelaKursow Tabela kursów walut",
                                       "TfrmTabela NBP - tabela A kursy średnie"}));
        QCOMPARE(rodzajWOknie, QStringLiteral("NBP - tabela A kursy średnie"));
        QCOMPARE(dzienWOknie, QDate::currentDate());
    }
};

QTEST_MAIN(TestMainKursy)
#include "tst_main_kursy.moc"
