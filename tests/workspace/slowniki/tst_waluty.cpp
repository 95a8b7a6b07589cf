// Currency accounts: the company and currency scope of the list, the chooser, the editor's OK
// rule, the currency field filled only from the chooser, and the opening values that the
// editor does not show but keeps.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Baza/Schemat.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/Waluta_Wex.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// USD is currency id 2, the currency of accounts 701 and 702. EUR is whatever
// WalutaDokumentowZaliczek holds, and the "tylko euro" row expects it to select accounts 700 and
// 703.
constexpr int USD = 2, EUR = WalutaDokumentowZaliczek;

// There are four accounts: 700, 701 and 703 belong to company 10, and 702 to company 20. Only 701
// has a nonzero opening balance and rate, unit 10000 and METODA 1, which makes it the account that
// shows editing keeps values the editor does not display. Rows 702 and 703 leave OPIS, SALDOPOCZ
// and KURSPOCZ to the table's defaults.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa Sp. z o.o.');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Beta S.A.');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, KURSPOCZ, JEDNOSTKAPOCZ, METODA)
  VALUES (700, 10, 698582, 'mBank S.A.', '12114000000000000000000001', 'bieżący', '2024-01-02', 0, 0, 1, 0);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, KURSPOCZ, JEDNOSTKAPOCZ, METODA)
  VALUES (701, 10, 2, 'PKO BP', '12102000000000000000000002', NULL, '2024-02-01', 1234.5678, 4.1234, 10000, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (702, 20, 2, 'ING', '12105000000000000000000003', '2024-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (703, 10, 698582, 'Alior', '12249000000000000000000004', '2024-01-01', 0, 1);
)";

// One account row as read back from the table, used to check what the windows wrote rather than
// what they show.
struct Wiersz
{
    int IDFIRMA = 0, IDWALUTA = 0, JEDNOSTKAPOCZ = 0, METODA = 0;
    QString BANK, NUMER, OPIS;
    QDate DATA;
    // Money compares as scaled integers with four decimals: a stored 1234.5678 reads back as
    // Money(12345678), and 4.1234 as Money(41234).
    Money SALDOPOCZ = 0, KURSPOCZ = 0;
};

// Appends the caller's condition to SELECT * exactly as given and copies the first row. With no
// match it returns a default Wiersz of zeros and empty strings, so a missing row fails on the
// first field compared.
Wiersz Rachunek(const QString &warunek)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, QStringLiteral("SELECT * FROM RACHUNKIWAL WHERE ") + warunek);
    q.Otworz();
    Wiersz w;
    if (!q.Eof()) {
        w.IDFIRMA = q.Int("IDFIRMA");
        w.IDWALUTA = q.Int("IDWALUTA");
        w.JEDNOSTKAPOCZ = q.Int("JEDNOSTKAPOCZ");
        w.METODA = q.Int("METODA");
        w.BANK = q.Tekst("BANK");
        w.NUMER = q.Tekst("NUMER");
        w.OPIS = q.Tekst("OPIS");
        w.DATA = q.Data("DATA");
        w.SALDOPOCZ = q.Kwota("SALDOPOCZ");
        w.KURSPOCZ = q.Kwota("KURSPOCZ");
    }
    // The read-only transaction is committed before the copy is returned, so no transaction stays
    // open into the next window action.
    tr.Commit();
    return w;
}

} // namespace

class TestWaluty : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test function, so rows one test adds or edits never reach the next.
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void init()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        // Company 10 is the list's scope unless a test sets IDFirma itself. IDRachunkiWal218 goes
        // back to 0 so no current account carries over between tests.
        IDFirma = 10;
        IDRachunkiWal218 = 0;
    }

    void cleanup()
    {
        // Stops a modal-window responder that a failed test left running, before its data is
        // destroyed.
        ZatrzymajOdpowiadanie();
        m_dane.reset();
    }

    void listaFirmyIWaluty_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("waluta");
        QTest::addColumn<QList<int>>("rachunki"); // in the order of the bank names
        // 700's bank name starts with a lowercase letter yet sorts between 703's and 701's, so the
        // expected order needs a comparison that ignores letter case.
        QTest::newRow("wszystkie waluty firmy") << 10 << 0 << QList<int>{703, 700, 701};
        QTest::newRow("tylko euro") << 10 << EUR << QList<int>{703, 700};
        QTest::newRow("tylko dolar") << 10 << USD << QList<int>{701};
        QTest::newRow("inna firma") << 20 << 0 << QList<int>{702};
        // Currency 9 has no accounts, and there is no company 0; both cases must give an empty
        // list.
        QTest::newRow("waluta bez rachunków") << 10 << 9 << QList<int>{};
        QTest::newRow("brak firmy") << 0 << 0 << QList<int>{};
    }

    void listaFirmyIWaluty()
    {
        QFETCH(int, firma);
        QFETCH(int, waluta);
        QFETCH(QList<int>, rachunki);
        IDFirma = firma;
        TfrmRachunkiwal w;
        // Waluta is set before Otworz because the list is filtered when it opens; 0 means all
        // currencies of the company.
        w.Waluta = waluta;
        w.Otworz();
        QList<int> ids;
        for (int r = 0; r < w.Model()->LiczbaWierszy(); ++r)
            ids.append(w.Model()->Wartosc(r, QStringLiteral("IDRACHUNKIWAL")).toInt());
        QCOMPARE(ids, rachunki);
        // Edit, delete and choose follow whether the list has rows, while adding stays enabled
        // even on an empty list.
        const bool saWiersze = !rachunki.isEmpty();
        QCOMPARE(w.actPopraw->isEnabled(), saWiersze);
        QCOMPARE(w.actKasuj->isEnabled(), saWiersze);
        QCOMPARE(w.actWybierz->isEnabled(), saWiersze);
        QVERIFY(w.actDodaj->isEnabled());
    }

    // The columns' widths grow with the font: the list opens wide enough to show them all (the
    // description last) instead of cutting them behind a scroll bar.
    void listaMiesciKolumny()
    {
        IDFirma = 10;
        TfrmRachunkiwal w;
        w.Otworz();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *s = w.Siatka();
        int suma = 0;
        for (int i = 0; i < s->model()->columnCount(); ++i)
            if (!s->isColumnHidden(i))
                suma += s->columnWidth(i);
        // all of them, or as many as a window as wide as the screen shows
        const int ekran = w.screen()->availableGeometry().width();
        // The test passes if all visible columns fit in the viewport, or if the window has grown
        // to the screen's available width (2 pixels are allowed for the frame). On failure it
        // prints the column total, the viewport, the window and the screen widths.
        QVERIFY2(suma <= s->viewport()->width() || w.frameGeometry().width() >= ekran - 2,
                 qPrintable(QStringLiteral("%1 > %2, okno %3 z %4")
                                .arg(suma).arg(s->viewport()->width()).arg(w.frameGeometry().width()).arg(ekran)));
    }

    void wyborRachunku()
    {
        // the chooser opens on the current account and returns the one chosen
        IDRachunkiWal218 = 700;
        QString tytul;
        int naOtwarciu = 0;
        // The responder is called for each modal window. For the chooser it records the title and
        // the row current at opening, moves to 701 and presses Enter, which closes it with that
        // account.
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *w = qobject_cast<TfrmRachunkiwal *>(okno)) {
                tytul = w->windowTitle();
                naOtwarciu = w->IdBiezacego();
                w->ZnajdzId(701);
                QTest::keyClick(w->Siatka(), Qt::Key_Enter);
            }
        });
        // The first argument opens the list as a chooser. The second is a currency filter, with 0
        // for all. The call blocks in the chooser's modal loop until Enter ends it.
        QCOMPARE(PokazRachunkiWalutowe(true, 0), 701);
        ZatrzymajOdpowiadanie();
        QCOMPARE(tytul, QStringLiteral("Wybierz rachunek własny do wprowadzenia operacji"));
        QCOMPARE(naOtwarciu, 700);

        // an empty chooser chooses nothing
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *w = qobject_cast<TfrmRachunkiwal *>(okno)) {
                QTest::keyClick(w->Siatka(), Qt::Key_Enter);
                // Enter on an empty grid leaves the chooser open, so the responder falls back to
                // the exit action, which gives the result 0.
                if (w->isVisible())
                    w->actWyjscie->trigger();
            }
        });
        QCOMPARE(PokazRachunkiWalutowe(true, 9), 0);
        ZatrzymajOdpowiadanie();
    }

    void regulaOK_data()
    {
        QTest::addColumn<qlonglong>("saldo");
        QTest::addColumn<qlonglong>("kurs");
        QTest::addColumn<int>("waluta");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("numer");
        QTest::addColumn<bool>("ok");
        // saldo and kurs are raw Money values: 10000 is 1.0000 and 41234 is 4.1234.
        QTest::newRow("nowy: waluta, bank, numer") << 0LL << 0LL << USD << "PKO" << "123" << true;
        QTest::newRow("bez waluty") << 0LL << 0LL << 0 << "PKO" << "123" << false;
        QTest::newRow("bank z samych spacji") << 0LL << 0LL << USD << "   " << "123" << false;
        QTest::newRow("bez numeru") << 0LL << 0LL << USD << "PKO" << "" << false;
        // A nonzero opening balance needs a nonzero rate, while a rate with no balance, as in the
        // last row, does not block OK.
        QTest::newRow("saldo bez kursu") << 10000LL << 0LL << USD << "PKO" << "123" << false;
        QTest::newRow("saldo z kursem") << 10000LL << 41234LL << USD << "PKO" << "123" << true;
        QTest::newRow("kurs bez salda") << 0LL << 41234LL << USD << "PKO" << "123" << true;
    }

    void regulaOK()
    {
        QFETCH(qlonglong, saldo);
        QFETCH(qlonglong, kurs);
        QFETCH(int, waluta);
        QFETCH(QString, bank);
        QFETCH(QString, numer);
        QFETCH(bool, ok);
        DaneRachunkuWal d;
        d.SALDOPOCZ = saldo;
        d.KURSPOCZ = kurs;
        d.IDWALUTA = waluta;
        TfrmEditRachunkiwal e;
        // false fills the editor as a new account; the existing-account case passes true. OK is
        // off right after filling because bank and number are still empty, whatever the currency.
        e.Wypelnij(d, false);
        QVERIFY(!e.bbtnOK->isEnabled());
        // the rule follows every change of the bank and the number
        e.edtBank->setText(bank);
        e.edtNumer->setText(numer);
        QCOMPARE(e.bbtnOK->isEnabled(), ok);
        // The currency field shows the code looked up from IDWALUTA, or stays empty for 0.
        QCOMPARE(e.edtWaluta->text(), waluta ? QStringLiteral("USD") : QString());
    }

    void polaWalutyTylkoZListy()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmEditRachunkiwal e;
        e.Wypelnij(DaneRachunkuWal{}, false);
        // A typed key in the currency field is refused with exactly one error message, and the
        // field stays empty.
        QTest::keyClick(e.edtWaluta, Qt::Key_U);
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA."));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(e.edtWaluta->text(), QString());

        // by keyboard: F2 on "Lista" opens the chooser, Enter takes the currency and the
        // keyboard goes on to the bank
        e.show();
        // Waits until keyboard focus sits on the currency list button, so that F2 reaches it.
        QVERIFY(CzekajNaKlawiature(&e, e.bbtnListaWaluta));
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *lista = qobject_cast<TfrmWaluta *>(okno)) {
                QVERIFY(lista->ZnajdzId(USD));
                QTest::keyClick(lista->Siatka(), Qt::Key_Return);
            }
        });
        // F2 is sent to whichever widget has focus, here the list button, which opens the currency
        // chooser. The responder answers it with Return on USD.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ZatrzymajOdpowiadanie();
        QCOMPARE(e.IDWaluta, USD);
        QCOMPARE(e.edtWaluta->text(), QStringLiteral("USD"));
        QCOMPARE(e.focusWidget(), static_cast<QWidget *>(e.edtBank));
        // Still one message, so choosing through the list adds none.
        QCOMPARE(komunikaty.ile(), 1);

        // an existing account: no list button, the opening date read-only, no message
        komunikaty.wyczysc();
        TfrmEditRachunkiwal istniejacy;
        DaneRachunkuWal d;
        d.IDWALUTA = USD;
        // true fills the editor as an existing account.
        istniejacy.Wypelnij(d, true);
        QVERIFY(istniejacy.bbtnListaWaluta->isHidden());
        QVERIFY(istniejacy.dtpData->isReadOnly());
        // On an existing account a typed key is dropped without any message, and the currency code
        // stays.
        QTest::keyClick(istniejacy.edtWaluta, Qt::Key_U);
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(istniejacy.edtWaluta->text(), QStringLiteral("USD"));
    }

    void nowyRachunekZWalutaZListy()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmRachunkiwal w;
        w.Otworz();
        QCOMPARE(w.actDodaj->text(), QStringLiteral("Nowy rachunek"));
        // the editor's "Lista" opens the currency chooser; the answering timer does not run again
        // inside its own call, so the button is pressed from the event loop
        int etap = 0;
        bool wypelniono = false;
        // The responder meets the editor more than once. At stage 0 it checks the new-account
        // defaults and schedules the list button. The currency chooser is answered by the first
        // branch. Stage 1 waits until the editor comes up again with a currency set, then fills
        // bank and number and saves.
        OdpowiadajNaOknaModalne([&etap, &wypelniono](QWidget *okno) {
            if (auto *lista = qobject_cast<TfrmWaluta *>(okno)) {
                lista->ZnajdzId(USD);
                QTest::keyClick(lista->Siatka(), Qt::Key_Return);
                return;
            }
            auto *e = qobject_cast<TfrmEditRachunkiwal *>(okno);
            if (!e)
                return;
            if (etap == 0) {
                etap = 1;
                QCOMPARE(e->dtpData->date(), QDate::currentDate());
                QVERIFY(!e->bbtnOK->isEnabled());
                // Clicking from inside the callback would start the chooser's modal loop within
                // the responder itself. singleShot(0) presses the button after the callback
                // returns.
                QTimer::singleShot(0, e->bbtnListaWaluta, &QPushButton::click);
            } else if (etap == 1 && e->IDWaluta != 0) {
                etap = 2;
                wypelniono = true;
                QCOMPARE(e->edtWaluta->text(), QStringLiteral("USD"));
                e->edtBank->setText(QStringLiteral("Santander"));
                e->edtNumer->setText(QStringLiteral("99109000000000000000000009"));
                e->bbtnOK->click();
            }
        });
        // Opens the editor modally; trigger returns only once the save has closed it.
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(wypelniono);
        QCOMPARE(komunikaty.ile(), 0);
        // The new row is looked up by its number, since the test does not know its id.
        const Wiersz r = Rachunek(QStringLiteral("NUMER = '99109000000000000000000009'"));
        QCOMPARE(r.IDFIRMA, 10);
        QCOMPARE(r.IDWALUTA, USD);
        QCOMPARE(r.BANK, QStringLiteral("Santander"));
        // A new account gets today's opening date, zero balance and rate, unit 1 and METODA 0.
        QCOMPARE(r.DATA, QDate::currentDate());
        QCOMPARE(r.SALDOPOCZ, Money(0));
        QCOMPARE(r.KURSPOCZ, Money(0));
        QCOMPARE(r.JEDNOSTKAPOCZ, 1);
        QCOMPARE(r.METODA, 0);
        // After saving, the list's current row is the new account.
        QCOMPARE(w.WartoscBiezacego(QStringLiteral("NUMER")).toString(), QStringLiteral("99109000000000000000000009"));
    }

    void poprawaZachowujeUkrytePola()
    {
        // an account whose unit is neither 1 nor 100, with an opening balance and LIFO
        SkryptowaneKomunikaty komunikaty;
        TfrmRachunkiwal w;
        w.Otworz();
        QVERIFY(w.ZnajdzId(701));
        QString bankWEdytorze;
        OdpowiadajNaOknaModalne([&bankWEdytorze](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditRachunkiwal *>(okno);
            // The responder acts once. After the bank text is captured, later calls return at
            // once.
            if (!e || !bankWEdytorze.isEmpty())
                return;
            bankWEdytorze = e->edtBank->text();
            QVERIFY(e->bbtnListaWaluta->isHidden());
            // OK is already on when an existing account opens, because its currency, bank and
            // number are filled.
            QVERIFY(e->bbtnOK->isEnabled());
            e->edtBank->setText(QStringLiteral("PKO Bank Polski"));
            QTest::keyClick(e->dtpData, Qt::Key_Up); // read-only: the opening date does not move
            e->bbtnOK->click();
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(bankWEdytorze, QStringLiteral("PKO BP"));
        const Wiersz r = Rachunek(QStringLiteral("IDRACHUNKIWAL = 701"));
        QCOMPARE(r.BANK, QStringLiteral("PKO Bank Polski"));
        QCOMPARE(r.IDFIRMA, 10);
        QCOMPARE(r.IDWALUTA, USD);
        // Fields the editor does not show come back unchanged: balance 1234.5678, rate 4.1234,
        // unit 10000 and METODA 1, with the number and the opening date too.
        QCOMPARE(r.SALDOPOCZ, Money(12345678));
        QCOMPARE(r.KURSPOCZ, Money(41234));
        QCOMPARE(r.JEDNOSTKAPOCZ, 10000);
        QCOMPARE(r.METODA, 1);
        QCOMPARE(r.NUMER, QStringLiteral("12102000000000000000000002"));
        QCOMPARE(r.DATA, QDate(2024, 2, 1));
        // The list stays on the edited account after the save.
        QCOMPARE(w.IdBiezacego(), 701);
    }
};

QTEST_MAIN(TestWaluty)
#include "tst_waluty.moc"
