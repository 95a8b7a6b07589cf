// Every dialog from the keyboard: Tab reaches every control it shows (the registry lookup "GUS"
// of the contractor editor right after the NIP it reads).
#include "DaneTestowe.h"
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Dialogi/Ify_Wex.h"
#include "Dialogi/Oprogram.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Dokumenty/EditPrzewalutFakt_Wex.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Dokumenty/SumaDokumentow_Wex.h"
#include "Importy/ImportJPKFA_Wex.h"
#include "KolejnoscTab.h"
#include "Kursy/EditKurs_Wex.h"
#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Kursy/EditTabela_Wex.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Operacje/Dopisz.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/OperacjeZbiorcze_Wex.h"
#include "Pomoc/ZamowieniaEmail_Wex.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Przelewy/Historyczne_Wex.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/EditFirma_Wex.h"
#include "Slowniki/EditGrupa_Wex.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Slowniki/EditWaluta_Wex.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "Ustawienia/Pass_Wex.h"
#include "Ustawienia/StyleChooser_Wex.h"
#include "Ustawienia/UstawHaslo_Wex.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Seed rows shared by every window in this file: firm 1, contractor 10, account 5, document 30
// ("FS 1"), posted operation 20 ("WB 1"), settlement 40 linking document 30 with operation 20, and
// historical rate 50 of operation 20. The ids and the currency id 698582 are the ones the
// factories below pass, so the windows they build refer to these rows.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 1, 698582, 'Bank', '12102000000000000000000002', '2024-01-01', 0, 0, 0, 1);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA)
  VALUES (30, 0, 1, 'FS 1', '2024-01-10', '2024-01-09', 1000, 100, 4.25, 1, 698582, 10, 0, 0, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO,
                      DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ)
  VALUES (20, 5, 1, 10, 698582, 'WB 1', '2024-01-15', '2024-01-14', 1000, 0, 1000, 0, 0, 4.3, 1, 'Y', 0, 100);
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA, IDKONTRAHENT, KOREKTAPLN, ODIDRACHUNEK)
  VALUES (40, 30, 'WB 1', 100, 698582, 4.3, 1, '2024-01-15', 1, 10, 0, 20);
INSERT INTO HISTORYCZNE (IDHISTORYCZNE, IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, OPIS)
  VALUES (50, 20, 698582, 'WB 1', '2024-01-15', 100, 4.3, 1, '9/A/NBP/2024', '2024-01-14', 'wpłata');
)";

using Fabryka = std::function<QWidget *()>;

// Factory for windows that need nothing but their default constructor; each call returns a new
// window owned by the caller, which the test wraps in a unique_ptr.
template <class Okno>
Fabryka Zwykle()
{
    return [] { return new Okno; };
}

// Factory for the list windows: the window is built and Otworz() is called on it before it is
// returned, so the Tab walk sees it as it stands after that call.
template <class Slownik>
Fabryka Lista()
{
    return [] {
        auto *s = new Slownik;
        s->Otworz();
        return s;
    };
}

} // namespace

// Needed so QTest::addColumn<Fabryka> and QFETCH can carry the std::function through the test's
// data table.
Q_DECLARE_METATYPE(Fabryka)

class TestKlawiaturaOkien : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    // Runs once before all rows: the database lives for the whole test, and the global IDFirma is
    // set to 1, the firm the seed rows belong to.
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 1;
    }
    // Releases the test data only after every row has deleted its window.
    void cleanupTestCase() { m_dane.reset(); }

    // One row per window; most are default-constructed, the list windows go through Otworz(), and
    // the rest get arguments naming the seeded rows.
    void tabOsiagaKazdaKontrolke_data()
    {
        QTest::addColumn<Fabryka>("okno");
        QTest::newRow("edycja kontrahenta") << Zwykle<TfrmEditKontrahent>();
        QTest::newRow("edycja firmy") << Zwykle<TfrmEditFirma>();
        QTest::newRow("edycja grupy") << Zwykle<TfrmEditGrupa>();
        QTest::newRow("edycja waluty") << Zwykle<TfrmEditWaluta>();
        QTest::newRow("edycja rachunku walutowego") << Zwykle<TfrmEditRachunkiwal>();
        QTest::newRow("edycja kursu") << Zwykle<TfrmEditKurs>();
        QTest::newRow("edycja tabeli") << Zwykle<TfrmEditTabela>();
        QTest::newRow("edycja rodzaju tabel") << Zwykle<TfrmEditRodzajeTabel>();
        QTest::newRow("edycja rozliczenia") << Zwykle<TfrmEditRozliczenie>();
        QTest::newRow("edycja dokumentu") << Zwykle<TfrmEditRejestr>();
        QTest::newRow("edycja operacji") << Zwykle<TfrmEditRachunek>();
        QTest::newRow("przelew") << Zwykle<TfrmEditPrzeksiegowanie>();
        QTest::newRow("przewalutowanie") << Zwykle<TfrmEditPrzewalutFakt>();
        QTest::newRow("sumy dokumentów") << Zwykle<TfrmSumaDokumentow>();
        QTest::newRow("opisy operacji") << Zwykle<TfrmDopisz>();
        QTest::newRow("księgowanie zbiorcze") << Fabryka([] {
            return new TfrmOperacjeZbiorcze(true, QDate(2024, 3, 1), QDate(2024, 3, 1));
        });
        QTest::newRow("eksport operacji") << Zwykle<TfrmEditEksportOperacji>();
        QTest::newRow("korekta PLN") << Zwykle<TfrmWartPLNKorekta>();
        QTest::newRow("pytanie o wydruk") << Zwykle<TfrmPytanieWydruk>();
        QTest::newRow("o programie") << Zwykle<TAboutBox>();
        QTest::newRow("zestawienie analityczne") << Zwykle<TfrmEditPelneZestawienie>();
        QTest::newRow("zestawienie dokumentów") << Zwykle<TfrmEditNierozliczonych>();
        QTest::newRow("wyciąg") << Zwykle<TfrmWyciagZestawienie>();
        QTest::newRow("import JPK FA") << Zwykle<TfrmImportJPKFA>();
        QTest::newRow("zamówienie aktualizacji") << Zwykle<TfrmZamowieniaEmail>();
        QTest::newRow("ustawienia") << Zwykle<TfrmUstawHaslo>();
        QTest::newRow("hasło") << Zwykle<TfrmPass>();
        QTest::newRow("style") << Zwykle<TfrmStyleChooser>();
        QTest::newRow("tabela kursów") << Zwykle<TfrmTabelaKursow>();
        QTest::newRow("kontrahenci") << Lista<TfrmKontrahent>();
        QTest::newRow("waluty") << Lista<TfrmWaluta>();
        QTest::newRow("rachunki walutowe") << Lista<TfrmRachunkiwal>();
        QTest::newRow("grupy") << Lista<TfrmGrupa>();
        QTest::newRow("firmy") << Lista<TfrmFirma>();
        QTest::newRow("rodzaje tabel") << Lista<TfrmRodzajeTabel>();
        // Document 30 of contractor 10 with its number "FS 1"; 10000000 and 42500 are its NETTO
        // 1000 and KURS 4.25 from the seed rows at four decimal places.
        QTest::newRow("rozliczenia dokumentu") << Fabryka([] {
            auto *r = new TfrmRozliczenie;
            r->Ustaw(10, 30, 698582, 0, QStringLiteral("FS 1"), 10000000, 42500, 1, 0, 0, 0);
            return r;
        });
        // Operation 20 with its number "WB 1" and the seed rows' currency.
        QTest::newRow("rozliczenia operacji") << Fabryka([] {
            return new TfrmRozliczenieOdRachunek(QStringLiteral("WB 1"), 20, 698582, 0);
        });
        // Account 5 and contractor 10 from the seed rows.
        QTest::newRow("wybór operacji") << Fabryka([] { return new TfrmWyborOperacjiDoRozlicz(5, 0, 10); });
        // Operation 20 with its number, currency and bank name as seeded; 43000 is the operation's
        // KURS 4.3 at four decimal places.
        QTest::newRow("kursy historyczne") << Fabryka([] {
            auto *h = new TfrmHistoryczne;
            h->Przygotuj(20, QStringLiteral("WB 1"), 698582, QStringLiteral("Bank"), 43000);
            return h;
        });
    }
    // For each row: build the window and require that no control be left out of the Tab order.
    void tabOsiagaKazdaKontrolke()
    {
        QFETCH(Fabryka, okno);
        // Kept alive while the window is built and walked, so any message raised meanwhile is
        // taken by it.
        SkryptowaneKomunikaty k;
        // The unique_ptr deletes the window when the row ends, even when QVERIFY2 returns early.
        std::unique_ptr<QWidget> w(okno());
        // The names Tab cannot reach; on failure they are printed joined by commas.
        const QStringList brak = NieosiagalneTabem(w.get());
        QVERIFY2(brak.isEmpty(), qPrintable(brak.join(QStringLiteral(", "))));
    }

    // A command of a settlement list started from its button: when its window closes (here the
    // print question, cancelled) the keys are on the list again.
    void listaRozliczenPoOknie_data()
    {
        // Picks which of the two settlement lists the row builds.
        QTest::addColumn<QString>("okno");
        QTest::newRow("rozliczenia dokumentu") << "dokumentu";
        QTest::newRow("rozliczenia operacji") << "operacji";
    }
    void listaRozliczenPoOknie()
    {
        QFETCH(QString, okno);
        SkryptowaneKomunikaty k;
        // The hooks are copied before one is replaced so the end of the test can put them back for
        // the tests that follow.
        const OknaRozliczen okna = OknaRozliczen_();
        int pytano = 0;
        // Stands in for the print question: counts each call and answers false, the cancelled
        // answer.
        OknaRozliczen_().PytanieOWydruk = [&pytano](const QString &, bool &, bool &) {
            ++pytano;
            return false;
        };
        // Holds either window type through its QDialog base.
        std::unique_ptr<QDialog> w;
        QWidget *przycisk = nullptr;
        QWidget *lista = nullptr;
        if (okno == QLatin1String("dokumentu")) {
            auto *r = new TfrmRozliczenie;
            r->Ustaw(10, 30, 698582, 0, QStringLiteral("FS 1"), 10000000, 42500, 1, 0, 0, 0);
            w.reset(r);
            // In the document's window the print command lives on a toolbar, so its button is
            // looked up through the action; the operation's window has a plain button.
            przycisk = r->tbAkcje->widgetForAction(r->actDrukuj);
            lista = r->dbgRozliczenie;
        } else {
            auto *r = new TfrmRozliczenieOdRachunek(QStringLiteral("WB 1"), 20, 698582, 0);
            w.reset(r);
            przycisk = r->btnDrukuj;
            lista = r->dbgRozliczenie;
        }
        // The window must be shown and active before keys can reach it; CzekajNaKlawiature then
        // waits until the button can take them.
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(CzekajNaKlawiature(w.get(), przycisk));
        // Space presses the focused button, as a keyboard user would.
        QTest::keyClick(przycisk, Qt::Key_Space);
        // QTRY_COMPARE waits, since the question may come after keyClick returns; exactly one call
        // is expected.
        QTRY_COMPARE(pytano, 1);
        // Once the question is gone, keyboard focus must be back on the list, not on the button or
        // nowhere.
        QCOMPARE(QApplication::focusWidget(), lista);
        // Restores the hooks saved at the start.
        OknaRozliczen_() = okna;
    }

    // Labels that show a currency's code or other user data show it as plain text, never as HTML.
    void etykietyDanych()
    {
        // The windows are never shown; textFormat is read straight from the labels.
        TfrmEditRachunek operacja;
        TfrmEditPrzewalutFakt przewalutowanie;
        TfrmEditPrzeksiegowanie przelew;
        for (const QLabel *l : {operacja.lblDataPrzeli, przewalutowanie.lblWalutaIn, przewalutowanie.lblWartoscOut,
                                przelew.lblWaluta})
            QCOMPARE(l->textFormat(), Qt::PlainText);
    }

    // In the contractor editor Tab goes from the NIP to the registry lookup that reads it, then on
    // to the telephone.
    void gusPoNIP()
    {
        TfrmEditKontrahent e;
        // Object names of the controls in the order Tab visits them.
        const QStringList kolejnosc = KolejnoscTabem(&e);
        // indexOf yields -1 when the NIP field is absent, which the guard below catches.
        const int nip = kolejnosc.indexOf(QStringLiteral("edtNIP"));
        // Ensures mid(nip, 3) really has three names; on failure the whole order is printed.
        QVERIFY2(nip >= 0 && nip + 2 < kolejnosc.size(), qPrintable(kolejnosc.join(QStringLiteral(", "))));
        QCOMPARE(kolejnosc.mid(nip, 3), (QStringList{QStringLiteral("edtNIP"), QStringLiteral("sbGUS"),
                                                     QStringLiteral("edtTelefon")}));
    }
};

// Creates the application object and runs every private slot, each _data slot feeding the test of
// the same name.
QTEST_MAIN(TestKlawiaturaOkien)
#include "tst_klawiatura_okien.moc"
