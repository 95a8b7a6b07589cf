// The import commands of the main window: the options of the JPK_FA import, the refusals, the
// file dialogs, the imports run on the views and the views reopened on their results.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Importy/ImportJPKFA_Wex.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Powloka.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

QString Fixture(const char *sciezka) { return QStringLiteral(QX_FIXTURES_DIR "/") + QString::fromLatin1(sciezka); }

// The file dialogs answer with `plik` and remember what they were asked.
struct Pliki
{
    explicit Pliki(const QString &plik)
    {
        ObslugaPowloki o;
        o.PlikDoOtwarcia = [this, plik](const ParametryDialoguPliku &p) {
            pytania.append(p);
            return plik;
        };
        m_poprzednia = UstawObslugePowloki(o);
    }
    ~Pliki() { UstawObslugePowloki(m_poprzednia); }
    QList<ParametryDialoguPliku> pytania;

private:
    ObslugaPowloki m_poprzednia;
};

} // namespace

class TestImportow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;

    Baza &b() { return m_baza->baza(); }

    TfrmMain &Okno(int widok)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        m_okno->Dzisiaj = [] { return QDate(2025, 1, 20); };
        if (widok != rrRachunki)
            m_okno->dtpData->setDate(QDate(2025, 1, 31));
        return *m_okno;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                    " '61109010140000071219812874', '2024-01-01', 0, 0, 1, 0)"));
    }
    void init()
    {
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        ZatrzymajOdpowiadanie();
    }
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        m_okno.reset();
    }
    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // The options: the given mode checked, OK takes the checked one, Cancel changes nothing;
    // the explanation follows the rate setting.
    void opcje()
    {
        int tryb = 2;
        OdpowiadajNaOknaModalne([](QWidget *w) {
            auto *o = qobject_cast<TfrmImportJPKFA *>(w);
            QVERIFY(o);
            QCOMPARE(o->windowTitle(), QStringLiteral("Import danych z pliku JPK FA"));
            QVERIFY(o->rbOddzielnie->isChecked());
            o->rbBrutto->setChecked(true);
            o->bbtnOK->click();
        });
        QVERIFY(WybierzOpcjeImportuJPKFA(tryb));
        QCOMPARE(tryb, 1);
        OdpowiadajNaOknaModalne([](QWidget *w) {
            auto *o = qobject_cast<TfrmImportJPKFA *>(w);
            o->rbNetto->setChecked(true);
            o->bbtnAnuluj->click();
        });
        QVERIFY(!WybierzOpcjeImportuJPKFA(tryb));
        QCOMPARE(tryb, 1);
        tryb = 7;
        OdpowiadajNaOknaModalne([](QWidget *w) {
            auto *o = qobject_cast<TfrmImportJPKFA *>(w);
            QVERIFY(!o->rbNetto->isChecked() && !o->rbBrutto->isChecked() && !o->rbOddzielnie->isChecked());
            o->bbtnOK->click();
        });
        QVERIFY(WybierzOpcjeImportuJPKFA(tryb));
        QCOMPARE(tryb, 7);
        ZatrzymajOdpowiadanie();

        JPKFAPobierzKursWaluty = false;
        QVERIFY(TfrmImportJPKFA::TekstObjasnienia().startsWith(QStringLiteral("UWAGA: należy pamiętać")));
        JPKFAPobierzKursWaluty = true;
        JPKFAIDRodzajeTabel = 30;
        QVERIFY(TfrmImportJPKFA::TekstObjasnienia().contains(QStringLiteral("***** NBP - tabela A kursy średnie *****")));
    }

    // JPK_FA from the sales register: the options, the file, the documents in the reopened view.
    void jpkfa()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        {
            // refused in the yearly view before anything opens
            SkryptowaneKomunikaty k;
            Pliki p(Fixture("jpk_fa/jpk_fa3.xml"));
            o.cbWidokRoczny->setChecked(true);
            o.actJPKFAExecute();
            QCOMPARE(k.ile(), 1);
            QCOMPARE(k.ostatni().tekst, QStringLiteral("Funkcja dostępna jest wyłącznie w widoku miesięcznym!"));
            QVERIFY(p.pytania.isEmpty());
            o.cbWidokRoczny->setChecked(false);
        }
        WartosciImportowaneJPKFA = 1;
        JPKFAPobierzKursWaluty = false;
        SkryptowaneKomunikaty k;
        k.odpowiedz(KomunikatIdTak);
        k.odpowiedz(KomunikatIdTak);
        Pliki p(Fixture("jpk_fa/jpk_fa3.xml"));
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *d = qobject_cast<TfrmImportJPKFA *>(w)) {
                d->rbOddzielnie->setChecked(true);
                d->bbtnOK->click();
            }
        });
        QVERIFY(o.actJPKFA->isEnabled());
        o.actJPKFA->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(p.pytania.size(), 1);
        QCOMPARE(p.pytania[0].tytul, QStringLiteral("Otwieranie pliku JPK FA(3)"));
        QCOMPARE(WartosciImportowaneJPKFA, 2);
        // the end says what was written and what was skipped, the PLN invoices included
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Procedura zakończona.\r\n\r\nZapisane faktury: 3 (dokumenty w "
                                                   "rejestrze: 5).\r\nPominięte faktury: 8 (w tym w złotych lub bez "
                                                   "kodu waluty: 2)."));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDFIRMA = 1")), 5);
        // the view shows January 2025; the documents are of January 2024
        o.dtpData->setDate(QDate(2024, 1, 31));
        QCOMPARE(o.dsRejestr->Wiersze().size(), 5);

        // again, in the view that lists them: the question for each, and "No" writes nothing
        SkryptowaneKomunikaty k2;
        for (int i = 0; i < 3; ++i)
            k2.odpowiedz(KomunikatIdNie);
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *d = qobject_cast<TfrmImportJPKFA *>(w))
                d->bbtnOK->click();
        });
        o.actJPKFA->trigger();
        ZatrzymajOdpowiadanie();
        QStringList pytania;
        for (const ZapisanyKomunikat &z : k2.komunikaty())
            if (z.tytul == QStringLiteral(" PYTANIE"))
                pytania.append(z.tekst.section(QLatin1Char(' '), 3, 3));
        QCOMPARE(pytania, (QStringList{"FV/1/2024", "FV/10/2024", "FV/11/2024"}));
        QCOMPARE(o.dsRejestr->Wiersze().size(), 5);
    }

    // MT940 into the current account: the rows in the reopened view, the last one current.
    void mt940()
    {
        TfrmMain &o = Okno(rrRachunki);
        SkryptowaneKomunikaty k;
        Pliki p(Fixture("mt940/cp1250.sta"));
        o.actImportMT940Execute();
        QCOMPARE(p.pytania.size(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Import MT-940 zakończony.")));
        QCOMPARE(o.dsRachunek->Wiersze().size(), 3);
        QCOMPARE(o.BiezacyWierszRachunku(), 2);

        // no account chosen: refused before the file dialog
        IDRachunkiWal218 = 0;
        SkryptowaneKomunikaty k2;
        Pliki p2(Fixture("mt940/cp1250.sta"));
        o.actImportMT940Execute();
        QVERIFY(p2.pytania.isEmpty());
        QCOMPARE(k2.ostatni().tekst, QStringLiteral("Proszę wybrać rachunek walutowy.\r\nGórny przycisk - WYBÓR RACHUNKU"));
    }

    // The real boxes of an import (a statement in another currency, then the closing message):
    // each stays on top with the keyboard however long it is open, the import's progress window
    // never comes over it, and Enter answers it.
    void pytaniaNadPostepem()
    {
        TfrmMain &o = Okno(rrRachunki);
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(QTest::qWaitForWindowActive(&o));
        QByteArray wyciag = CzytajPlik(Fixture("mt940/cp1250.sta"));
        QByteArray inny = wyciag;
        inny.replace("EUR", "USD");
        const QString plik = m_dom->sciezka("dwie_waluty.sta");
        QVERIFY(ZapiszPlik(plik, inny + wyciag));
        Pliki p(plik);
        const int przed = int(o.dsRachunek->Wiersze().size());
        QStringList teksty;
        QList<bool> naWierzchu;
        QPointer<QWidget> otwarte;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || box == otwarte)
                return;
            otwarte = box;
            // a failed check below leaves no box open
            const auto zamknij = qScopeGuard([box] {
                if (box->isVisible())
                    box->close();
            });
            QTest::qWait(1200); // past the moment the progress window shows itself
            bool gora = QApplication::activeModalWidget() == box;
            for (QWidget *t : QApplication::topLevelWidgets())
                gora = gora && (t == box || t == &o || !t->isVisible());
            QVERIFY(CzekajNaKlawiature(box));
            naWierzchu << gora;
            teksty << box->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        o.actImportMT940Execute();
        ZatrzymajOdpowiadanie();
        QCOMPARE(teksty.size(), 2);
        QCOMPARE(teksty.at(0), QStringLiteral("Niezgodność waluty rachunku\r\noraz pobranego pliku MT940."));
        QVERIFY(teksty.at(1).startsWith(QStringLiteral("Import MT-940 zakończony.")));
        QCOMPARE(naWierzchu, (QList<bool>{true, true}));
        QCOMPARE(int(o.dsRachunek->Wiersze().size()), przed + 3); // the statement in the account's currency
    }
};

QTEST_MAIN(TestImportow)
#include "tst_importy.moc"
