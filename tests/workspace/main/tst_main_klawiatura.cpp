// The main window from the keyboard: after a chooser or a dialog of a command closes, the keys
// go to the grid of the view, wherever the focus stood when the command started; the account
// label shows a name with "&" as typed and makes no shortcut of it, the status bar shows the
// company's name as plain text.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ)
  VALUES (1, 1, 698582, 'Alior', '11112222333344445555666677', 'bieżący', '2024-01-01', 0, 0, 1, 0);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ)
  VALUES (2, 1, 698582, 'K&H Bank', '99998888777766665555444433', 'lokata', '2024-01-01', 0, 0, 1, 0);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA)
  VALUES (20, 0, 1, 'FV/1', '2024-01-10', 1000, 0, 4.5, 1, 698582, 10, 0, 0);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA)
  VALUES (21, 0, 1, 'FV/2', '2024-01-20', 2000, 0, 4.5, 1, 698582, 10, 0, 0);
)";

// Operations of account 2: three deposits, unposted.
void Operacje(Baza &b)
{
    for (int i = 0; i < 3; ++i)
        Wykonaj(b,
                QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, "
                               "DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, "
                               "ROZNICADODATNIA, RAVG, ZAKSIEGOWANY) VALUES (:p0, 2, 1, 10, 698582, :p1, :p2, 1000, 0, 0, "
                               "0, 0, 4.5, 1, :p2, 0, 0, 'N')"),
                {100 + i, QStringLiteral("OP %1").arg(i), QDate(2024, 3, 1 + i)});
}

// Every modal window that comes up is closed as Esc closes it (a chooser: nothing chosen);
// `otwarte` counts them.
void ZamykajOkna(int &otwarte)
{
    OdpowiadajNaOknaModalne([&otwarte](QWidget *w) {
        ++otwarte;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
}

// The text a button shows for its text: "&&" as "&", a single "&" (the shortcut's mark) not at
// all.
QString TekstPokazany(const QString &t)
{
    QString wynik;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('&') && i + 1 < t.size())
            ++i;
        wynik += t.at(i);
    }
    return wynik;
}

} // namespace

class TestMainKlawiatura : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;
    std::unique_ptr<TfrmMain> m_okno;

    TfrmMain &Okno(int widok)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        if (widok != rrRachunki) {
            o.dtpData->setDate(QDate(2024, 1, 31));
            o.OtworzBiezacyWidok();
            o.UstawUkladWidoku();
        }
        o.show();
        QApplication::setActiveWindow(&o);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
        return o;
    }

    static QTableView *Siatka(TfrmMain &o) { return o.RodzajWidoku() == rrRachunki ? o.dbgRachunek : o.dbgRejestr; }

    // The main window active again after its dialog closed (as the window manager makes it), the
    // keys then go to the widget it holds them for.
    static QWidget *Klawiatura(TfrmMain &o)
    {
        QApplication::setActiveWindow(&o);
        QTest::qWaitFor([&o] { return QApplication::activeWindow() == &o; });
        return QApplication::focusWidget();
    }

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        Operacje(m_dane->baza());
    }

    void cleanupTestCase() { m_dane.reset(); }

    void init()
    {
        UstawGlobalneProgramu(m_dane->dom());
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
    }

    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        m_okno.reset();
    }

    // "Wybór rachunku" pressed from the keyboard, an account chosen with Enter: the keys go to
    // the operations, so Up moves in them instead of switching the view to the purchases.
    void wyborRachunkuWracaDoOperacji()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrRachunki);
        QVERIFY(CzekajNaKlawiature(&o, o.bbtnRachunkiWal));
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *lista = qobject_cast<TfrmRachunkiwal *>(w)) {
                QTest::keyClick(lista->Siatka(), Qt::Key_Down); // Alior, then K&H Bank
                QTest::keyClick(lista->Siatka(), Qt::Key_Return);
            }
        });
        QTest::keyClick(o.bbtnRachunkiWal, Qt::Key_Space);
        ZatrzymajOdpowiadanie();
        QCOMPARE(IDRachunkiWal218, 2);
        QCOMPARE(Klawiatura(o), static_cast<QWidget *>(o.dbgRachunek));
        QCOMPARE(o.IdBiezacejOperacji(), 102);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(o.RodzajWidoku(), int(rrRachunki));
        QCOMPARE(o.IdBiezacejOperacji(), 101);
    }

    // Whatever had the keys when a command opened its window (here the view list), the grid of
    // the view has them when the window closes.
    void polecenieOddajeKlawiatureSiatce_data()
    {
        QTest::addColumn<int>("widok");
        QTest::addColumn<QString>("akcja");
        QTest::newRow("kontrahenci") << int(rrSprzedaz) << "actKontrahenci";
        QTest::newRow("waluty") << int(rrSprzedaz) << "actWaluty";
        QTest::newRow("grupy") << int(rrSprzedaz) << "actGrupa";
        QTest::newRow("rodzaje tabel") << int(rrSprzedaz) << "actRodzajeTabel";
        QTest::newRow("nowy dokument") << int(rrSprzedaz) << "actDodaj";
        QTest::newRow("popraw dokument") << int(rrSprzedaz) << "actPopraw";
        QTest::newRow("rozliczenia dokumentu") << int(rrSprzedaz) << "actRozliczenie";
        QTest::newRow("zestawienie analityczne") << int(rrSprzedaz) << "actZestawienieAnalityczne";
        QTest::newRow("sumy") << int(rrSprzedaz) << "actSumaDokumentow";
        QTest::newRow("zmiana firmy") << int(rrSprzedaz) << "actZmianaFirmy";
        QTest::newRow("rachunki walutowe") << int(rrRachunki) << "actRachunkiWalutowe";
        QTest::newRow("nowa operacja") << int(rrRachunki) << "actDodajOperacje";
        QTest::newRow("opisy operacji") << int(rrRachunki) << "actOpisy";
        QTest::newRow("księgowanie wielu") << int(rrRachunki) << "actZaksiegujZbiorczo";
        QTest::newRow("wybór rachunku") << int(rrRachunki) << "bbtnRachunkiWal";
    }
    void polecenieOddajeKlawiatureSiatce()
    {
        QFETCH(int, widok);
        QFETCH(QString, akcja);
        SkryptowaneKomunikaty k;
        IDRachunkiWal218 = 2;
        TfrmMain &o = Okno(widok);
        QVERIFY(CzekajNaKlawiature(&o, o.cbRodzajDokumentu));
        int otwarte = 0;
        ZamykajOkna(otwarte);
        if (akcja == QLatin1String("bbtnRachunkiWal")) {
            o.bbtnRachunkiWal->click();
        } else {
            QAction *a = o.Akcja(akcja);
            QVERIFY(a);
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        ZatrzymajOdpowiadanie();
        QVERIFY(otwarte > 0);
        QCOMPARE(Klawiatura(o), static_cast<QWidget *>(Siatka(o)));
        QCOMPARE(o.RodzajWidoku(), widok);
    }

    // "K&H Bank" in the account header reads as typed: no letter of it is a shortcut (Alt+H
    // opens nothing) and the shown text keeps the "&". The company's name in the status bar is
    // plain text, never taken as HTML.
    void nazwyJakWpisane()
    {
        SkryptowaneKomunikaty k;
        Wykonaj(m_dane->baza(), QStringLiteral("UPDATE FIRMA SET NAZWA1 = 'Firma <b>A</b> & syn' WHERE IDFIRMA = 1"));
        const auto przywroc = qScopeGuard(
            [this] { Wykonaj(m_dane->baza(), QStringLiteral("UPDATE FIRMA SET NAZWA1 = 'Firma A' WHERE IDFIRMA = 1")); });
        IDRachunkiWal218 = 2;
        TfrmMain &o = Okno(rrRachunki);
        QVERIFY(o.pnlRachunkiWal->isVisible());
        QVERIFY2(TekstPokazany(o.pnlRachunkiWal->text()).contains(QStringLiteral("K&H Bank")),
                 qPrintable(o.pnlRachunkiWal->text()));
        QVERIFY(CzekajNaKlawiature(&o, o.dbgRachunek));
        int otwarte = 0;
        ZamykajOkna(otwarte);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        // a button's shortcut clicks it a moment later
        QTest::qWait(400);
        ZatrzymajOdpowiadanie();
        QCOMPARE(otwarte, 0);
        QCOMPARE(IDRachunkiWal218, 2);

        QCOMPARE(o.StatusPanel1->text(), QStringLiteral(" Firma <b>A</b> & syn"));
        const int szerokosc = o.StatusPanel1->fontMetrics().horizontalAdvance(o.StatusPanel1->text());
        QVERIFY2(o.StatusPanel1->sizeHint().width() >= szerokosc,
                 qPrintable(QStringLiteral("%1 < %2").arg(o.StatusPanel1->sizeHint().width()).arg(szerokosc)));
    }
};

QTEST_MAIN(TestMainKlawiatura)
#include "tst_main_klawiatura.moc"
