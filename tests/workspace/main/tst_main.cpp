// The main window over a real database: the month and year views, the group filter, the
// derived columns, colours and fonts, database events from another connection, commands
// running while events arrive, the company change, the enabling of the commands and their
// keys, the close question and the backup reminder.
#include "Baza/DM.h"
#include "Dialogi/PoleDaty.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Siatki/NaglowekSiatki.h"
#include "SkryptowaneKomunikaty.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The no-break space that the Polish locale puts between thousands in formatted amounts.
const QChar Nbsp(0x00A0);
// Lets expected amounts be written with an underscore where that space goes, so "4_000,00" becomes
// "4 000,00" with a no-break space.
QString Nb(QString t) { return t.replace(QLatin1Char('_'), Nbsp); }

// Inserts one document of company 1 into REJESTR with currency 698582, contractor 10, status 0 and
// nothing settled. An omitted grupa stays a null QVariant, so the document has no group and falls
// under the "none" entry of the group filter.
void Dokument(Baza &b, int id, const QString &numer, const QDate &data, qint64 netto, qint64 kurs,
              QVariant grupa = QVariant())
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA)"
                           " VALUES (:p0, 0, 1, :p1, :p2, :p3, 0, :p4, 1, 698582, 10, :p5, 0, 0)"),
            {id, numer, data, K(netto), K(kurs), grupa});
}

// Inserts one operation on currency account 1 with the number "OP <id>". The operation date is
// also used as DATAPRZELI. CREDITROZLICZ is the credit only for a posted withdrawal and 0
// otherwise, so operation 101 (credit 300000, posted) gets 300000 while 102 (unposted) gets 0.
// ZAKSIEGOWANY becomes 'Y' or 'N'.
void Operacja(Baza &b, int id, const QDate &data, qint64 debet, qint64 credit, bool zaksiegowana, qint64 saldo,
              qint64 kurs = 45000, int kontrahent = 10)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY) VALUES (:p0, 1, 1, :p1, 698582, :p2, :p3, :p4, :p5,"
                           " :p6, 0, :p7, :p8, 1, :p3, 0, 0, :p9)"),
            {id, kontrahent, QStringLiteral("OP %1").arg(id), data, K(debet), K(credit), K(saldo),
             K(zaksiegowana && credit > 0 ? credit : 0), K(kurs), zaksiegowana ? QStringLiteral("Y") : QStringLiteral("N")});
}

} // namespace

// Qt Test runs the private slots in the order they are declared, all against one database filled
// once in initTestCase. Each test that adds or changes rows therefore puts them back before it
// ends, so the tests after it see the same data.
class TestMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Shared by all tests and removed only in cleanupTestCase.
    std::unique_ptr<TestowaBaza> m_baza;
    // Each call to Okno assigns a new window here, and the assignment destroys the window made
    // before it.
    std::unique_ptr<TfrmMain> m_okno;

    // Shorthand for the test database used by Wykonaj, Policz and the insert helpers.
    Baza &b() { return m_baza->baza(); }

    // Called before the database exists and again before each test, so the company, the account,
    // the network location and Uhl start from the same values in every test.
    void UstawGlobalne()
    {
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
    }

    // A window on the sales register of January 2024.
    TfrmMain &Okno(int widok = rrSprzedaz, bool pokaz = true)
    {
        // The new window opens on the view kind held in TrybPracy, so it is set before
        // construction.
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        // Fixes "today" at 20 March 2024, so day counts such as the backup reminder's come from a
        // known date: 12.03 is 8 days back, 13.03 is 7 and 18.02 is 31.
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        // The account view has no date field, so only register views get 31 January 2024, which
        // puts them on January.
        if (widok != rrRachunki)
            o.dtpData->setDate(QDate(2024, 1, 31));
        // Only a shown window is waited for until NasluchujeZdarzen is true, so tests of events
        // and keys pass true.
        if (pokaz) {
            o.show();
            QApplication::setActiveWindow(&o);
            // QVERIFY and QTRY_VERIFY return from the enclosing function on failure, which cannot
            // compile in a function that returns a reference. Each one therefore sits in a void
            // lambda: a failure is still recorded, but Okno carries on and returns the window.
            [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
            [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
            // the first delivery of the listeners is the current counts, not an event
            QTest::qWait(150);
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        // The Polish locale gives the month names ("Styczeń"), the decimal comma and the no-break
        // thousands space that the expected texts use.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalne();
        m_baza = std::make_unique<TestowaBaza>();
        // LokalizacjaBazy points at the test database before UtworzDataModule is called.
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());

        // Company 1 is the current one in every test; company 2 is the one zmianaFirmy switches
        // to.
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, NAZWA2, NIP) VALUES (1, 'Firma A', 'sp. z o.o.', '111')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, MIEJSCOWOSC) VALUES (2, 'Firma B', 'Kraków')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        // The dates put 13 and 10 in January, 11 in February and 12 in December. The month view of
        // 31 January therefore lists 13 and 10, and the year view lists all four. Documents 10 and
        // 12 are in group 1 (Eksport), and 11 has rate 0 for the "no rate" colouring.
        Dokument(b(), 13, QStringLiteral("FV/0"), QDate(2024, 1, 15), 1000000, 41234);
        Dokument(b(), 10, QStringLiteral("FV/1"), QDate(2024, 1, 31), 10000000, 40000, 1);
        Dokument(b(), 11, QStringLiteral("FV/2"), QDate(2024, 2, 1), 5000000, 0);
        Dokument(b(), 12, QStringLiteral("FV/3"), QDate(2024, 12, 31), 2000000, 45000, 1);
        // Account 1 in currency 698582 is the account the Operacja rows go to and the one
        // IDRachunkiWal218 = 1 selects.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        // In date order these are rows 0 to 3 of the account view: 100 is a posted deposit (saldo
        // 1000000), 101 a posted withdrawal leaving 700000, and 102 is unposted.
        Operacja(b(), 100, QDate(2024, 3, 1), 1000000, 0, true, 1000000);
        Operacja(b(), 101, QDate(2024, 3, 5), 0, 300000, true, 700000);
        Operacja(b(), 102, QDate(2024, 3, 10), 500000, 0, false, 0);
        // imported, still without a rate
        Operacja(b(), 103, QDate(2024, 3, 11), 200000, 0, false, 0, 0, 1);
    }

    void init()
    {
        UstawGlobalne();
        // Clears any modal-window responder left by a previous test.
        ZatrzymajOdpowiadanie();
    }

    void cleanup()
    {
        // Destroying the window between tests makes each test build its own through Okno.
        m_okno.reset();
        // The hooks a test set are cleared, so a later window never calls a lambda of a finished
        // test, which may hold references to that test's locals.
        UslugiOkna.PokazFirmy = nullptr;
        UslugiOkna.SprawdzHasloStartowe = nullptr;
    }

    // Teardown runs in reverse order of creation: the window, the data module, the database, then
    // the temporary home.
    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // ---- views ------------------------------------------------------------------------

    void miesiacIRok()
    {
        // Records every message the window shows; the test ends by checking there were none.
        SkryptowaneKomunikaty k;
        // The window is not shown: this test drives the date field and the actions directly,
        // without events.
        TfrmMain &o = Okno(rrSprzedaz, false);
        QCOMPARE(o.windowTitle(), QStringLiteral("Quorvexia ") + WersjaProgramu + QStringLiteral(" rev.") + Rewizja);
        // IdyRejestru lists the ids in grid order, here by date: 13 (15 January) and then 10 (31
        // January).
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 10}));
        // the last row is current after an opening
        QCOMPARE(o.IdBiezacegoDokumentu(), 10);
        QCOMPARE(o.StatusPanel0->text(), QStringLiteral("*** Styczeń 2024 ***"));
        QCOMPARE(o.StatusPanel1->text(), QStringLiteral(" Firma A"));
        // Moving to 1 February reloads at once, and only document 11 is dated in February.
        o.dtpData->setDate(QDate(2024, 2, 1));
        QCOMPARE(IdyRejestru(o), (QList<int>{11}));
        QCOMPARE(o.StatusPanel0->text(), QStringLiteral("*** Luty 2024 ***"));
        // the proposals of the next document follow the date
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 2, 1));
        // Worked: the payment term is 1.02 plus 7 days, giving 8.02, and the conversion date is
        // the day before the document date, 31.01.
        QCOMPARE(DomyslnyTerminPlatnosci, QDate(2024, 2, 8));
        QCOMPARE(DomyslnaDataPrzeliczenia, QDate(2024, 1, 31));
        o.dtpData->setDate(QDate(2024, 12, 31));
        QCOMPARE(IdyRejestru(o), (QList<int>{12}));
        // The year view on December 2024 covers all four documents of 2024, in date order.
        o.cbWidokRoczny->click();
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 10, 11, 12}));
        QCOMPARE(o.cbWidokRoczny->text(), QStringLiteral("WIDOK ROCZNY"));
        QVERIFY(o.cbWidokRoczny->font().bold());

        // the group filter: none, then the group
        QCOMPARE(o.cbGrupa->count(), 3);
        // Index 1 keeps the documents without a group (13 and 11), and index 2 those of group
        // Eksport (10 and 12). Index 0 then shows all of them again for the rest of the test.
        o.cbGrupa->setCurrentIndex(1);
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 11}));
        o.cbGrupa->setCurrentIndex(2);
        QCOMPARE(IdyRejestru(o), (QList<int>{10, 12}));
        o.cbGrupa->setCurrentIndex(0);

        // the number order, its title style, and the cursor stays on its document
        o.PrzejdzDoDokumentu(11);
        // Here the number order FV/0 to FV/3 matches the date order, so the ids stay the same.
        // What matters is that document 11 stays current and that the header marks kNumer.
        o.miSortujWgNumeru->trigger();
        QCOMPARE(PorzadekRejestru, QString::fromLatin1(PorzadekWgNumeru));
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 10, 11, 12}));
        QVERIFY(o.miSortujWgNumeru->isChecked());
        QVERIFY(!o.miSortujWgDaty->isChecked());
        // The sorted column's title is set apart in the header by its font (bold and underlined)
        // and a blue foreground.
        const QFont tytul = o.dsRejestr->headerData(ModelRejestru::kNumer, Qt::Horizontal, Qt::FontRole).value<QFont>();
        QVERIFY(tytul.underline() && tytul.bold());
        QCOMPARE(o.dsRejestr->headerData(ModelRejestru::kNumer, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 255));
        QCOMPARE(o.IdBiezacegoDokumentu(), 11);
        // Date order is put back, since PorzadekRejestru outlives the window.
        o.miSortujWgDaty->trigger();
        QCOMPARE(PorzadekRejestru, QString::fromLatin1(PorzadekWgDaty));
        QCOMPARE(k.ile(), 0);
    }

    // "Data systemu" typed from the keyboard: the view stays until the date is complete and
    // confirmed with Enter; then the grid has the focus, and that Enter opened nothing.
    void dataSystemuZKlawiatury()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // Counts modal windows. None may open, since the Enter that confirms the date must not
        // reach the grid as an open-document key.
        int okna = 0;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            ++okna;
            w->close();
        });
        QVERIFY(CzekajNaKlawiature(&o, o.dtpData));
        const QList<int> styczen = IdyRejestru(o);
        QCOMPARE(styczen, (QList<int>{13, 10}));
        // Types one character at a time and checks after each that the focus and the January list
        // are unchanged, so a half-typed date such as "01.0" never reloads the view.
        for (const QChar z : QStringLiteral("01.02.2024")) {
            QTest::keyClicks(QApplication::focusWidget(), QString(z));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
            QCOMPARE(IdyRejestru(o), styczen);
        }
        // Before Enter, the proposed document date is still the old 31 January.
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 31));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(IdyRejestru(o), (QList<int>{11}));
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 2, 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dbgRejestr));
        // Gives a late modal window time to appear before the responder is stopped and the count
        // is read.
        QTest::qWait(100);
        ZatrzymajOdpowiadanie();
        QCOMPARE(okna, 0);
        QCOMPARE(k.ile(), 0);
    }

    // "Data systemu" typed as a date that does not exist: it is refused with its reason on Enter
    // and when the field is left (which keeps the keys in it), the view stays on its month and nothing takes the refused date
    // (the date proposed for documents neither).
    void dataSystemuOdrzucona()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        QVERIFY(CzekajNaKlawiature(&o, o.dtpData));
        const QList<int> styczen = IdyRejestru(o);
        // 31 February 2024 does not exist, because February 2024 has 29 days.
        for (const QChar z : QStringLiteral("31.02.2024"))
            QTest::keyClicks(QApplication::focusWidget(), QString(z));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter gives exactly one message, and the focus stays in the field.
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie ma dnia 31.02.2024."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        // the field is not left while it refuses: Tab says it again and the keys stay in it
        QTest::keyClick(o.dtpData, Qt::Key_Tab);
        // The second refusal comes from trying to leave with Tab, so the count is awaited with
        // QTRY.
        QTRY_COMPARE(k.ile(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        QVERIFY(o.dtpData->Oznaczone());
        // The typed text is kept for correcting, while date() still holds the last valid day.
        QCOMPARE(o.dtpData->text(), QStringLiteral("31.02.2024"));
        QCOMPARE(o.dtpData->date(), QDate(2024, 1, 31));
        QCOMPARE(IdyRejestru(o), styczen);
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 31));
    }

    // "Data systemu" from its calendar: walking the days reloads nothing and leaves the keyboard
    // in the calendar; the day chosen with Enter reloads the view once; Esc leaves it as it was.
    void dataSystemuZKalendarza()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        QVERIFY(CzekajNaKlawiature(&o, o.dtpData));
        const QList<int> styczen = IdyRejestru(o);
        QCOMPARE(styczen, (QList<int>{13, 10}));
        QCalendarWidget *kalendarz = o.dtpData->calendarWidget();
        // The days of the popup calendar are a QTableView inside it, and the keys go to that table
        // as a user's keys would.
        auto *dni = kalendarz->findChild<QTableView *>();
        QVERIFY(dni);

        // F4 opens the popup.
        QTest::keyClick(o.dtpData, Qt::Key_F4);
        QTRY_VERIFY(kalendarz->isVisible());
        QTest::keyClick(dni, Qt::Key_Down); // 07.02.2024
        QTest::qWait(50);
        // Moving the day keeps the popup open and changes neither the list nor the proposed date.
        QVERIFY(kalendarz->isVisible());
        QCOMPARE(IdyRejestru(o), styczen);
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 31));
        // Esc closes the popup without taking the day walked to.
        QTest::keyClick(dni, Qt::Key_Escape);
        QTRY_VERIFY(!kalendarz->isVisible());
        QTest::qWait(50);
        QCOMPARE(o.dtpData->date(), QDate(2024, 1, 31));
        QCOMPARE(IdyRejestru(o), styczen);
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 31));

        QTest::keyClick(o.dtpData, Qt::Key_F4);
        QTRY_VERIFY(kalendarz->isVisible());
        QTest::keyClick(dni, Qt::Key_Down);
        // Down from 31.01 gives 07.02, and Left goes back one day to 06.02.
        QTest::keyClick(dni, Qt::Key_Left); // 06.02.2024
        QCOMPARE(IdyRejestru(o), styczen);
        QTest::keyClick(dni, Qt::Key_Return);
        QTRY_VERIFY(!kalendarz->isVisible());
        // QTRY lets the reload arrive after the key press has returned.
        QTRY_COMPARE(IdyRejestru(o), (QList<int>{11}));
        // The proposed document date follows the chosen day, 6 February, not just the month.
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 2, 6));
        QCOMPARE(k.ile(), 0);
    }

    void kolumnyIKolory()
    {
        TfrmMain &o = Okno(rrSprzedaz, false);
        const ModelRejestru &r = *o.dsRejestr;
        // WierszId maps a document id to its row, so the checks do not depend on the row order.
        const int w10 = r.WierszId(10);
        // 1 000,00 x 4,0000
        QCOMPARE(r.index(w10, ModelRejestru::kWartoscPLN).data().toString(), Nb(QStringLiteral("4_000,00")));
        QCOMPARE(r.index(w10, ModelRejestru::kKurs).data().toString(), QStringLiteral("4,0000"));
        QCOMPARE(r.index(w10, ModelRejestru::kGrupa).data().toString(), QStringLiteral("Eksport"));
        // The settled amount is shown with its currency, and nothing of document 10 is settled
        // (ROZLICZONE 0).
        QCOMPARE(r.index(w10, ModelRejestru::ksRozliczone).data().toString(), QStringLiteral("0,00 EUR"));
        QCOMPARE(r.index(w10, ModelRejestru::kbRozliczone).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // An ordinary document has no foreground colour of its own.
        QVERIFY(!r.index(w10, ModelRejestru::kNumer).data(Qt::ForegroundRole).isValid());
        // the difference columns are bold
        QVERIFY(r.index(w10, ModelRejestru::ksRoznicaDodatnia).data(Qt::FontRole).value<QFont>().bold());

        // a document without a rate: red bold, and not bold while selected
        o.dtpData->setDate(QDate(2024, 2, 1));
        // Row 0 of February is document 11, which was inserted with rate 0.
        const QModelIndex bez = r.index(0, ModelRejestru::kNumer);
        QCOMPARE(bez.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(bez.data(Qt::FontRole).value<QFont>().bold());
        // RolaCzcionkaZaznaczenia gives a separate font for selected cells, and there the bold is
        // dropped.
        QVERIFY(!bez.data(RolaCzcionkaZaznaczenia).value<QFont>().bold());

        // the account view
        o.cbRodzajDokumentu->setCurrentIndex(rrRachunki);
        const ModelRachunku &a = *o.dsRachunek;
        QCOMPARE(a.rowCount(), 4);
        // IDWaluta comes from the opened account, and its currency code appears in the column
        // titles.
        QCOMPARE(o.IDWaluta, 698582);
        QCOMPARE(a.Tytul(ModelRachunku::kKurs), QStringLiteral("Kurs\r\nEUR"));
        QCOMPARE(a.Tytul(ModelRachunku::ksSaldo), QStringLiteral("Saldo\r\nEUR"));
        // The band role gives a title that stands above a group of columns.
        QCOMPARE(a.headerData(ModelRachunku::kWartoscPLN, Qt::Horizontal, RolaPasma).toString(),
                 QStringLiteral("Wartość PLN"));
        QCOMPARE(o.pnlRachunkiWal->text(), QStringLiteral("EUR -> Bank X 11112222333344445555666677"));
        const int wplata = a.WierszId(100), wyplata = a.WierszId(101), niezaks = a.WierszId(102);
        // Worked: deposit 100 shows a debet of 100,00 and no credit, and at rate 45000 (4,5000) it
        // is worth 450,00 PLN. Withdrawal 101 of 30,00 at the same rate is worth 135,00 and leaves
        // a saldo of 70,00.
        QCOMPARE(a.index(wplata, ModelRachunku::kDebet).data().toString(), QStringLiteral("100,00"));
        QCOMPARE(a.index(wplata, ModelRachunku::kCredit).data().toString(), QString());
        QCOMPARE(a.index(wplata, ModelRachunku::kWartoscPLN).data().toString(), QStringLiteral("450,00"));
        QCOMPARE(a.index(wyplata, ModelRachunku::kWartoscPLNWyplata).data().toString(), QStringLiteral("135,00"));
        QCOMPARE(a.index(wyplata, ModelRachunku::ksSaldo).data().toString(), QStringLiteral("70,00"));
        QCOMPARE(a.index(wyplata, ModelRachunku::ksRoznicaRAVG).data().toString(), QStringLiteral("0,00"));
        // Unposted operation 102 shows no saldo.
        QCOMPARE(a.index(niezaks, ModelRachunku::ksSaldo).data().toString(), QString());
        // what is left: of a posted deposit only, empty on an unposted operation
        QCOMPARE(a.index(wplata, ModelRachunku::kPozostalo).data().toString(), QStringLiteral("100,00"));
        QCOMPARE(a.index(niezaks, ModelRachunku::kPozostalo).data().toString(), QString());
        QCOMPARE(a.index(wplata, ModelRachunku::kbZaksiegowany).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // Each kind of operation has its own background. The unposted one is also italic, while a
        // posted deposit has no font of its own.
        QCOMPARE(a.index(wplata, ModelRachunku::kNumer).data(Qt::BackgroundRole).value<QColor>(), QColor(202, 207, 255));
        QCOMPARE(a.index(wyplata, ModelRachunku::kNumer).data(Qt::BackgroundRole).value<QColor>(), QColor(185, 255, 185));
        QCOMPARE(a.index(niezaks, ModelRachunku::kNumer).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 230, 206));
        QVERIFY(a.index(niezaks, ModelRachunku::kNumer).data(Qt::FontRole).value<QFont>().italic());
        QVERIFY(!a.index(wplata, ModelRachunku::kNumer).data(Qt::FontRole).isValid());
        QVERIFY(a.index(wplata, ModelRachunku::ksRoznica).data(Qt::FontRole).value<QFont>().bold());

        // the account view's controls
        QVERIFY(o.dbgRachunek->isVisibleTo(&o) && !o.dbgRejestr->isVisibleTo(&o));
        QVERIFY(!o.dtpData->isVisibleTo(&o) && o.bbtnRachunkiWal->isVisibleTo(&o));
        QVERIFY(o.miDokumentyRachunek->menuAction()->isVisible());
        QVERIFY(!o.miDokumenty->menuAction()->isVisible());
        QVERIFY(!o.miSortujWgDaty->isVisible());
        // Switching the view writes its kind back to TrybPracy.
        QCOMPARE(TrybPracy, int(rrRachunki));
    }

    void bezRachunku()
    {
        // With no account chosen, the window opens the account view empty.
        IDRachunkiWal218 = 0;
        TfrmMain &o = Okno(rrRachunki, false);
        QCOMPARE(o.dsRachunek->rowCount(), 0);
        QCOMPARE(o.IDWaluta, 0);
        QCOMPARE(o.pnlRachunkiWal->text(), QStringLiteral("***** PROSZĘ WYBRAĆ RACHUNEK *****"));
        // Commands that need an account are off. The ways to choose one stay on: the account
        // button, the view switch, the company change and the account list. Search is off too,
        // with nothing to search.
        QVERIFY(!o.actDodajOperacje->isEnabled());
        QVERIFY(!o.actImportMT940->isEnabled());
        QVERIFY(o.bbtnRachunkiWal->isEnabled());
        QVERIFY(o.cbRodzajDokumentu->isEnabled());
        QVERIFY(o.actZmianaFirmy->isEnabled());
        QVERIFY(o.actRachunkiWalutowe->isEnabled());
        QVERIFY(!o.actSzukaj->isEnabled() && !o.bbtnSzukaj->isEnabled());

        // choosing an account opens it
        UslugiOkna.PokazRachunkiWalutowe = [] { return 1; };
        o.bbtnRachunkiWal->click();
        UslugiOkna.PokazRachunkiWalutowe = nullptr;
        QCOMPARE(IDRachunkiWal218, 1);
        QCOMPARE(o.dsRachunek->rowCount(), 4);
        // As on any opening, the last row (103, dated 11 March) becomes current, and posting is
        // available.
        QCOMPARE(o.IdBiezacejOperacji(), 103);
        QVERIFY(o.actZaksieguj->isEnabled());
    }

    // An account written by an older version (CREDITROZLICZ -1) gets the one-time pass when its
    // view opens, not in the PLN-balance view.
    void jednorazoweSprawdzenie()
    {
        // Account 2 uses currency 2. Its two operations are inserted without CREDITROZLICZ, SALDO
        // or ZAKSIEGOWANY, so those columns take the table's defaults.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (2, 1, 2, 'Bank Y',"
                                    " '99992222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        for (int id : {500, 501})
            Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, DEBET,"
                                        " CREDIT, KURS, JEDNOSTKA, DATAPRZELI) VALUES (:p0, 2, 1, 2, '2024-02-01', 1, 0,"
                                        " 4, 1, '2024-02-01')"),
                    {id});
        IDRachunkiWal218 = 2;
        SkryptowaneKomunikaty k;
        // With the PLN-balance mode on, opening account 2 shows no message.
        TrybSaldaPLN = true;
        Okno(rrRachunki, false);
        QCOMPARE(k.ile(), 0);
        // The same opening without that mode runs the check and gives two messages: the notice and
        // the end report.
        TrybSaldaPLN = false;
        TfrmMain &o = Okno(rrRachunki, false);
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tekst,
                 QStringLiteral("Konieczne jest jednorazowe sprawdzenie spójności bazy dla zapisów na TYM rachunku. Może "
                                "to potrwać chwilę.\r\n\r\nProszę wcisnąć OK i czekać na komunikat o zakończeniu."));
        QCOMPARE(k.komunikaty().at(1).tekst, QStringLiteral("Sprawdzanie spójności bazy zakończone."));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        // Both operations remain, and currency 2 puts USD in the titles.
        QCOMPARE(o.dsRachunek->rowCount(), 2);
        QCOMPARE(o.IDWaluta, 2);
        QCOMPARE(o.dsRachunek->Tytul(ModelRachunku::kKurs), QStringLiteral("Kurs\r\nUSD"));
        // Account 2 is removed, so the remaining tests see account 1 alone.
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNKIWAL=2"));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNKIWAL WHERE IDRACHUNKIWAL=2"));
    }

    void saldoPLNIszukanie()
    {
        TfrmMain &o = Okno(rrRachunki, false);
        // TrybSaldaPLN is a global, so the view is reopened and its layout set again after each
        // change of it.
        TrybSaldaPLN = true;
        o.OtworzBiezacyWidok();
        o.UstawUkladWidoku();
        // only posted operations with an unsettled rest
        QCOMPARE(o.dsRachunek->rowCount(), 1);
        // Of the four operations only 100 qualifies: 101 has CREDITROZLICZ equal to its credit,
        // and 102 and 103 are unposted.
        QCOMPARE(o.dsRachunek->headerData(ModelRachunku::kWartoscPLN, Qt::Horizontal, RolaPasma).toString(),
                 QStringLiteral("Wartość"));
        QCOMPARE(o.dsRachunek->Tytul(ModelRachunku::kWartoscPLN), QStringLiteral("w PLN"));
        QCOMPARE(o.bbtnSaldoPLN->text(), QStringLiteral("Powrót"));
        QVERIFY(o.bbtnSaldoPLN->font().bold());
        // The account list stays off while the balance mode is on, and closing is refused with the
        // message below until the user returns.
        QVERIFY(!o.actRachunkiWalutowe->isEnabled());
        QVERIFY(o.actSaldoPLN->isEnabled());
        {
            SkryptowaneKomunikaty k;
            // close returns false because the close is refused.
            QVERIFY(!o.close());
            QCOMPARE(k.ostatni().tekst, QStringLiteral("Proszę najpierw POWRÓCIĆ z trybu pokazywnia salda!"));
        }
        TrybSaldaPLN = false;
        o.OtworzBiezacyWidok();
        o.UstawUkladWidoku();
        QVERIFY(o.actRachunkiWalutowe->isEnabled());
        QCOMPARE(o.bbtnSaldoPLN->text(), QStringLiteral("Saldo PLN"));

        // search mode: the search button's caption is not "Szukaj"
        o.bbtnSzukaj->setText(QStringLiteral("Powrót"));
        // UstawDostepnoscAkcji reads the caption, so it is called again after each change. Search
        // mode turns off posting and the view switch but leaves correcting on.
        o.UstawDostepnoscAkcji();
        QVERIFY(!o.actZaksieguj->isEnabled());
        QVERIFY(o.actPoprawOperacje->isEnabled());
        QVERIFY(!o.cbRodzajDokumentu->isEnabled());
        o.bbtnSzukaj->setText(QStringLiteral("Szukaj"));
        o.UstawDostepnoscAkcji();
        QVERIFY(o.actZaksieguj->isEnabled());
    }

    // ---- events -----------------------------------------------------------------------

    void zdarzeniaRachunku()
    {
        // The window is shown so that it listens for events; the rows are written through b(), a
        // connection other than the window's own.
        TfrmMain &o = Okno(rrRachunki);
        // PrzeladowanoPoZdarzeniu is emitted once for each reload caused by an event, and each
        // wait below waits for the next one.
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        QVERIFY(o.PrzejdzDoOperacji(102));
        // In date order the rows are 100, 101, 102 and 103, so 102 is row 2.
        QCOMPARE(o.BiezacyWierszRachunku(), 2);
        // another workstation adds an operation before the current one
        Operacja(b(), 110, QDate(2024, 3, 2), 10000, 0, false, 0);
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(o.dsRachunek->rowCount(), 5);
        QCOMPARE(o.IdBiezacejOperacji(), 102);
        QCOMPARE(o.BiezacyWierszRachunku(), 3);
        // the current operation deleted elsewhere: the first row
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK=102"));
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(o.IdBiezacejOperacji(), 100);
        // Operation 102 is restored and 110 is removed, bringing the account back to the four rows
        // later tests expect.
        Operacja(b(), 102, QDate(2024, 3, 10), 500000, 0, false, 0);
        QVERIFY(przeladowania.wait(5000));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK=110"));
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(o.dsRachunek->rowCount(), 4);
    }

    // An empty account view is left alone by the account event.
    void zdarzeniePustegoRachunku()
    {
        IDRachunkiWal218 = 0;
        TfrmMain &o = Okno(rrRachunki);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        Operacja(b(), 111, QDate(2024, 3, 2), 10000, 0, false, 0);
        // No reload can be awaited here, so the test waits a fixed 400 ms and expects no signal.
        QTest::qWait(400);
        QCOMPARE(przeladowania.count(), 0);
        // The row is removed for the tests that follow.
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK=111"));
    }

    void zdarzeniaRejestru()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        QVERIFY(o.PrzejdzDoDokumentu(10));
        QCOMPARE(o.BiezacyWierszRejestru(), 1);
        // Dated 5 January, document 20 comes first in the January view. Document 10 stays current
        // even though its row moves.
        Dokument(b(), 20, QStringLiteral("FV/9"), QDate(2024, 1, 5), 100, 40000);
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(IdyRejestru(o), (QList<int>{20, 13, 10}));
        QCOMPARE(o.IdBiezacegoDokumentu(), 10);
        // The signal carries the kind of view that was reloaded.
        QCOMPARE(przeladowania.takeFirst().at(0).toInt(), int(rrSprzedaz));
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR=20"));
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 10}));
        QCOMPARE(o.IdBiezacegoDokumentu(), 10);
    }

    // Events that arrive while a command runs are applied once, when it ends.
    void zdarzeniaWCzasiePolecenia()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        {
            // Polecenie marks a command as running for as long as it lives, and leaving the block
            // ends it.
            TfrmMain::Polecenie polecenie(o);
            for (int i = 0; i < 4; ++i)
                Dokument(b(), 30 + i, QStringLiteral("FV/X%1").arg(i), QDate(2024, 1, 20), 100, 40000);
            // Four inserts and 600 ms without a reload show that the events are held back.
            QTest::qWait(600);
            QCOMPARE(przeladowania.count(), 0);
            QCOMPARE(IdyRejestru(o).size(), 2);
        }
        // Once the command ends, exactly one reload follows, and the extra 300 ms checks that no
        // second one comes. Worked: 2 January rows plus 4 new ones make 6.
        QVERIFY(przeladowania.wait(5000));
        QTest::qWait(300);
        QCOMPARE(przeladowania.count(), 1);
        QCOMPARE(IdyRejestru(o).size(), 6);

        // the same while a modal dialog of a command is open: nothing until it closes
        przeladowania.clear();
        // krok counts the responder's calls. The test relies on the responder being called again
        // and again while the dialog stays open: the delete happens on the first call, and the
        // reload count is read on the 25th, after the event had time to arrive.
        int krok = 0;
        int wTrakcie = -1;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (++krok == 1)
                Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR>=30"));
            else if (krok == 25) {
                wTrakcie = przeladowania.count();
                // Rejecting the dialog ends its exec loop.
                static_cast<QDialog *>(okno)->reject();
            }
        });
        QDialog dialog(&o);
        dialog.exec();
        ZatrzymajOdpowiadanie();
        QCOMPARE(wTrakcie, 0);
        // Removing documents 30 to 33 becomes a single reload once the dialog has closed.
        QTRY_COMPARE(przeladowania.count(), 1);
        QCOMPARE(IdyRejestru(o), (QList<int>{13, 10}));
    }

    // ---- company ------------------------------------------------------------------------

    void zmianaFirmy()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrSprzedaz, false);
        // the current company's own contractor is inserted by the layout
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDKONTRAHENT=900000001 AND IDFIRMA=1")), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDKONTRAHENT=900000002")), 0);
        // The hook returns company 2 as the user's choice in the company list.
        UslugiOkna.PokazFirmy = [] { return 2; };
        o.actZmianaFirmy->trigger();
        // The change switches the company globals, drops the chosen account, adds company 2's own
        // contractor 900000002 and reports the choice. Company 2 has no documents, so the register
        // is empty.
        QCOMPARE(IDFirma, 2);
        QCOMPARE(IDRachunkiWal218, 0);
        QCOMPARE(FirmaNazwa1, QStringLiteral("Firma B"));
        QCOMPARE(FirmaMiejscowosc, QStringLiteral("Kraków"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDKONTRAHENT=900000002 AND IDFIRMA=2"
                                            " AND NAZWA1='Firma B'")),
                 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Wybrano firmę Firma B"));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(o.dsRejestr->rowCount(), 0);
        QCOMPARE(o.StatusPanel1->text(), QStringLiteral(" Firma B"));

        // a cancelled choice reopens the view unchanged
        UslugiOkna.PokazFirmy = [] { return 0; };
        k.wyczysc();
        o.actZmianaFirmy->trigger();
        QCOMPARE(IDFirma, 2);
        QCOMPARE(k.ile(), 0);

        // a company deleted meanwhile: no company at the next layout
        Wykonaj(b(), QStringLiteral("DELETE FROM KONTRAHENT WHERE IDKONTRAHENT=900000002"));
        Wykonaj(b(), QStringLiteral("DELETE FROM FIRMA WHERE IDFIRMA=2"));
        // The layout finds company 2 missing, sets IDFirma to 0 and shows Panel3 in place of the
        // grids.
        o.UstawUkladWidoku();
        QCOMPARE(IDFirma, 0);
        QCOMPARE(o.StatusPanel1->text(), QStringLiteral(" BRAK WYBRANEJ FIRMY"));
        QCOMPARE(o.findChild<QStackedWidget *>()->currentWidget(), static_cast<QWidget *>(o.Panel3));
        // Company 2 is put back for the check below and for later tests.
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, MIEJSCOWOSC) VALUES (2, 'Firma B', 'Kraków')"));

        // a saved company that no longer exists: the first company at creation
        IDFirma = 77;
        Okno(rrSprzedaz, false);
        QCOMPARE(IDFirma, 1);
    }

    // ---- commands -----------------------------------------------------------------------

    void klawiszeWidokow_data()
    {
        // Each row gives a key and the names of the actions it triggers in the register view and
        // in the account view.
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QString>("rejestru");
        QTest::addColumn<QString>("rachunku");
        QTest::newRow("Ins") << int(Qt::Key_Insert) << "actDodaj" << "actDodajOperacje";
        QTest::newRow("Del") << int(Qt::Key_Delete) << "actKasuj" << "actKasujOperacje";
        QTest::newRow("F5") << int(Qt::Key_F5) << "actPopraw" << "actPoprawOperacje";
    }
    void klawiszeWidokow()
    {
        QFETCH(int, klawisz);
        QFETCH(QString, rejestru);
        QFETCH(QString, rachunku);
        TfrmMain &o = Okno(rrSprzedaz);
        // the commands' own windows and questions are answered (cancelled)
        SkryptowaneKomunikaty k;
        OdpowiadajNaOknaModalne([](QWidget *w) { w->close(); });
        // Akcja looks up an action by its name.
        QSignalSpy spyRejestru(o.Akcja(rejestru), &QAction::triggered);
        QSignalSpy spyRachunku(o.Akcja(rachunku), &QAction::triggered);
        o.dbgRejestr->setFocus();
        // The register grid passes the key only to the register's action.
        QTest::keyClick(o.dbgRejestr, Qt::Key(klawisz));
        QCOMPARE(spyRejestru.count(), 1);
        QCOMPARE(spyRachunku.count(), 0);
        // The main window is made active again after the command's modal windows, so the next keys
        // reach it.
        QApplication::setActiveWindow(&o);
        QVERIFY(QTest::qWaitForWindowActive(&o));
        o.cbRodzajDokumentu->setCurrentIndex(rrRachunki);
        // Switching to the account view gives dbgRachunek the focus.
        QVERIFY(o.dbgRachunek->hasFocus());
        // The same key now reaches the account's action, while the register's count stays at one.
        QTest::keyClick(o.dbgRachunek, Qt::Key(klawisz));
        QCOMPARE(spyRejestru.count(), 1);
        QCOMPARE(spyRachunku.count(), 1);
    }

    void ksiegowanieZSiatki()
    {
        // the commands now post and unpost: their refusals are answered here, and the one
        // posting they make is taken back at the end
        SkryptowaneKomunikaty komunikaty;
        TfrmMain &o = Okno(rrRachunki);
        SkryptowaneKomunikaty k;
        OdpowiadajNaOknaModalne([](QWidget *w) { w->close(); });
        QSignalSpy zaksieguj(o.actZaksieguj, &QAction::triggered);
        QSignalSpy odksieguj(o.actOdksieguj, &QAction::triggered);
        QSignalSpy popraw(o.actPoprawOperacje, &QAction::triggered);
        o.dbgRachunek->setFocus();
        // actZaksieguj has no shortcut of its own (menuIPanele checks this), so Ctrl+Z and Ctrl+X
        // reach the posting actions through the account grid.
        QTest::keyClick(o.dbgRachunek, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(o.dbgRachunek, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(zaksieguj.count(), 1);
        QCOMPARE(odksieguj.count(), 1);

        // the double click decides by the operation
        o.PrzejdzDoOperacji(100);
        o.dbgRachunekDblClick();
        QCOMPARE(odksieguj.count(), 2);
        o.PrzejdzDoOperacji(102);
        o.dbgRachunekDblClick();
        QCOMPARE(zaksieguj.count(), 2);
        // imported without a rate: the editor
        o.PrzejdzDoOperacji(103);
        o.dbgRachunekDblClick();
        QCOMPARE(popraw.count(), 1);
        QCOMPARE(zaksieguj.count(), 2);

        // in the register view the account's keys do nothing
        o.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
        QTest::keyClick(o.dbgRejestr, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(zaksieguj.count(), 2);

        // The double click on 102 posted it. The loop finds 102 among the view's positions and
        // unposts it, so later tests see it unposted again.
        QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(1);
        for (int i = 0; i < widok.size(); ++i)
            if (widok.at(i).IDRACHUNEK == 102 && widok.at(i).zaksiegowana)
                QVERIFY(OdksiegujOperacje(widok, i));
    }

    void menuIPanele()
    {
        TfrmMain &o = Okno(rrZakupy, false);
        QVERIFY(!o.actJPKFA->isVisible());
        // The move action's text names the other register, so it changes when the view switches to
        // sales.
        QCOMPARE(o.actMoveSprzedazZakupy->text(), QStringLiteral("Przenieś dokument do sprzedaży"));
        QVERIFY(o.miZestawienia->menuAction()->isVisible());
        QVERIFY(!o.miDokumentyRachunek->menuAction()->isVisible());
        QCOMPARE(o.actKorektaPLN->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
        QCOMPARE(o.actMoveSprzedazZakupy->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
        QVERIFY(o.actZaksieguj->shortcut().isEmpty());
        o.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
        QVERIFY(o.actJPKFA->isVisible());
        QCOMPARE(o.actMoveSprzedazZakupy->text(), QStringLiteral("Przenieś dokument do zakupów"));
        // KolorWidoku follows the view, and the sales view uses the same green as withdrawals in
        // the account grid.
        QCOMPARE(KolorWidoku, QColor(185, 255, 185));

        // Collects the account grid's context menu in order, with "-" for each separator.
        QStringList popup2;
        for (QAction *a : o.PopupMenu2->actions())
            popup2 << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(popup2, (QStringList{"Nowa operacja", "Przelew na drugi rachunek własny", "Popraw", "Kasuj",
                                      "Suma operacji niezaksięgowanych", "Rozliczenia wykonane z tej operacji", "-",
                                      "Zaksięguj", "Odksięguj", "-", "Przesuń wcześniej w ramach dnia", "-",
                                      "Księgowanie wielu operacji", "Odksięgowanie wielu operacji", "-",
                                      "Korekta PLN"}));
        // copy and load of the database: shown only when asked for with a local database
        QVERIFY(!o.actKopiujBaze->isVisible());
        // UstawDostepnoscAkcji is called again so that the changed global is applied.
        PokazKopiujBazeDoPliku = true;
        o.UstawDostepnoscAkcji();
        QVERIFY(o.actKopiujBaze->isVisible() && o.actWczytajBaze->isVisible());

        // network mode: backup, restore, copy and load are gone
        LokalizacjaSieciowa = QStringLiteral("serwer:/dane/qx.fdb");
        TfrmMain &s = Okno(rrSprzedaz, false);
        QVERIFY(!s.actArchiwizacja->isVisible() && !s.actDearchiwizacja->isVisible());
        QVERIFY(!s.actKopiujBaze->isVisible() && !s.actWczytajBaze->isVisible());
    }

    // ---- closing ------------------------------------------------------------------------

    void decyzjaPrzypomnienia_data()
    {
        // dni is the age of the last backup in days (-1 for none), poIlu the reminder period,
        // wymuszanie the forcing limit, and sieciowa the network mode.
        QTest::addColumn<int>("dni");
        QTest::addColumn<int>("poIlu");
        QTest::addColumn<int>("wymuszanie");
        QTest::addColumn<bool>("sieciowa");
        QTest::addColumn<int>("decyzja");
        // Worked limits with a period of 7 and a limit of 30: 7 days gives nothing, 8 to 30 the
        // question, and 31 a forced backup. Period 0 and network mode turn the reminder off, and
        // an unknown date forces a backup.
        QTest::newRow("7 dni") << 7 << 7 << 30 << false << int(DecyzjaArchiwizacji::Nic);
        QTest::newRow("8 dni") << 8 << 7 << 30 << false << int(DecyzjaArchiwizacji::Pytanie);
        QTest::newRow("30 dni") << 30 << 7 << 30 << false << int(DecyzjaArchiwizacji::Pytanie);
        QTest::newRow("31 dni") << 31 << 7 << 30 << false << int(DecyzjaArchiwizacji::Wymuszona);
        QTest::newRow("bez przypominania") << 400 << 0 << 30 << false << int(DecyzjaArchiwizacji::Nic);
        QTest::newRow("sieciowa") << 400 << 7 << 30 << true << int(DecyzjaArchiwizacji::Nic);
        QTest::newRow("nieznana data") << -1 << 7 << 30 << false << int(DecyzjaArchiwizacji::Wymuszona);
    }
    void decyzjaPrzypomnienia()
    {
        QFETCH(int, dni);
        QFETCH(int, poIlu);
        QFETCH(int, wymuszanie);
        QFETCH(bool, sieciowa);
        QFETCH(int, decyzja);
        const QDate dzis(2024, 3, 20);
        // dni -1 becomes an invalid QDate, the case of a backup never recorded.
        const QDate ostatnia = dni < 0 ? QDate() : dzis.addDays(-dni);
        // Setting the last argument to true gives Nic in every row, whatever the age.
        QCOMPARE(int(DecyzjaPrzypomnienia(ostatnia, dzis, poIlu, wymuszanie, sieciowa, false)), decyzja);
        QCOMPARE(int(DecyzjaPrzypomnienia(ostatnia, dzis, poIlu, wymuszanie, sieciowa, true)),
                 int(DecyzjaArchiwizacji::Nic));
    }

    void zamkniecie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrZakupy, false);
        QSignalSpy archiwizacja(o.actArchiwizacja, &QAction::triggered);
        // the close question: No keeps the window
        k.odpowiedz(KomunikatIdNie);
        // close returns false when the close is refused.
        QVERIFY(!o.close());
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy na pewno opuścić program ?"));
        QCOMPARE(k.ostatni().tytul, QStringLiteral("Wyjście z programu"));
        QCOMPARE(k.ostatni().flagi, 36);

        // last backup 8 days ago: the question, No
        QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 3, 12)));
        k.wyczysc();
        // The first answer, Tak, goes to the close question, and Nie goes to the backup question.
        k.odpowiedz(KomunikatIdTak);
        k.odpowiedz(KomunikatIdNie);
        // TrybPracy is set to -1 so the test can see that closing writes the current view kind
        // back.
        TrybPracy = -1;
        QVERIFY(o.close());
        QCOMPARE(TrybPracy, int(rrZakupy));
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Kopia bezpieczeństwa danych (archiwizacja)\r\nnie była sporządzona "
                                                   "od dnia 12.03.2024\r\n\r\nCzy wykonać archiwizację danych teraz ?"));
        // Answering Nie runs no backup.
        QCOMPARE(archiwizacja.count(), 0);
        QVERIFY(!o.Memo1->isHidden());
        // the column layouts were kept
        QVERIFY(CzytajPlik(FolderRoboczy + QStringLiteral("/widok.ini")).contains("[dbgRachunek]"));

        // 7 days: nothing; 31 days: forced without a question
        QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 3, 13)));
        TfrmMain &o2 = Okno(rrZakupy, false);
        QSignalSpy archiwizacja2(o2.actArchiwizacja, &QAction::triggered);
        k.wyczysc();
        k.odpowiedz(KomunikatIdTak);
        QVERIFY(o2.close());
        QCOMPARE(k.ile(), 1);
        QCOMPARE(archiwizacja2.count(), 0);

        // 18 February is 31 days before 20 March (11 days of a 29-day February plus 20). The
        // backup runs without a question, reports its end and sets WymuszonaArchiwizacja.
        QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 2, 18)));
        TfrmMain &o3 = Okno(rrZakupy, false);
        QSignalSpy archiwizacja3(o3.actArchiwizacja, &QAction::triggered);
        k.wyczysc();
        k.odpowiedz(KomunikatIdTak);
        QVERIFY(o3.close());
        // the forced backup ran and reported
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Archiwizacja zakończona !"));
        QCOMPARE(archiwizacja3.count(), 1);
        QVERIFY(WymuszonaArchiwizacja);

        // a forced close: no question at all
        WymuszonaArchiwizacja = false;
        // The recorded backup is still 31 days old, yet with ZamknijBezPytania nothing is asked or
        // run.
        ZamknijBezPytania = true;
        TfrmMain &o4 = Okno(rrZakupy, false);
        QSignalSpy archiwizacja4(o4.actArchiwizacja, &QAction::triggered);
        k.wyczysc();
        QVERIFY(o4.close());
        QCOMPARE(k.ile(), 0);
        QCOMPARE(archiwizacja4.count(), 0);
    }

    void ukladKolumn()
    {
        // No close question and no reminder (period 0), so close needs no answers.
        ZamknijBezPytania = true;
        PoIluDniachPrzypominacArchiwizacje = 0;
        TfrmMain &o = Okno(rrSprzedaz, false);
        // The width, order and visibility of the register columns change here; close saves them
        // and the next window reads them back.
        o.dbgRejestr->setColumnWidth(ModelRejestru::kNumer, 222);
        o.dbgRejestr->horizontalHeader()->moveSection(o.dbgRejestr->horizontalHeader()->visualIndex(ModelRejestru::kNip), 0);
        o.dbgRejestr->setColumnHidden(ModelRejestru::kTelefon, true);
        QVERIFY(o.close());
        TfrmMain &o2 = Okno(rrSprzedaz, false);
        QCOMPARE(o2.dbgRejestr->columnWidth(ModelRejestru::kNumer), 222);
        QCOMPARE(o2.dbgRejestr->horizontalHeader()->visualIndex(ModelRejestru::kNip), 0);
        QVERIFY(o2.dbgRejestr->isColumnHidden(ModelRejestru::kTelefon));
        // kNazwa2 is hidden without this test touching it.
        QVERIFY(o2.dbgRejestr->isColumnHidden(ModelRejestru::kNazwa2));
        // The saved layout is deleted so later windows start with the default columns.
        QVERIFY(QFile::remove(FolderRoboczy + QStringLiteral("/widok.ini")));
    }

    void szukanie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrSprzedaz);
        // The year view lets the search reach all four documents, and it starts on 13, the first
        // of them.
        o.cbWidokRoczny->click();
        o.dbgRejestr->setFocus();
        o.PrzejdzDoDokumentu(13);
        // Ctrl+F in the grid opens the search bar.
        QTest::keyClick(o.dbgRejestr, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(o.szukanieRejestru->isVisible());
        // Lower-case "fv/3" finds FV/3 (document 12), so the match ignores case.
        o.szukanieRejestru->UstawTekst(QStringLiteral("fv/3"));
        QVERIFY(o.szukanieRejestru->SzukajDalej(true));
        QCOMPARE(o.IdBiezacegoDokumentu(), 12);
        // nothing further down: the question, then from the top
        k.odpowiedz(KomunikatIdTak);
        QVERIFY(o.szukanieRejestru->SzukajDalej(true));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Szukany tekst nie został znaleziony!\rCzy powtórzyć szukanie od początku?"));
        QCOMPARE(o.IdBiezacegoDokumentu(), 12);
        o.szukanieRejestru->UstawTekst(QStringLiteral("brak takiego"));
        o.szukanieRejestru->UstawOpcje(false, true);
        // A text that is nowhere gives false and a different message, with no question.
        QVERIFY(!o.szukanieRejestru->SzukajDalej(true));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Szukany tekst 'brak takiego' nie został znaleziony!"));
        // whole words
        o.szukanieRejestru->UstawTekst(QStringLiteral("FV"));
        o.szukanieRejestru->UstawOpcje(true, true);
        QVERIFY(o.szukanieRejestru->SzukajOdKrawedzi(true));
        QCOMPARE(o.IdBiezacegoDokumentu(), 13);
        o.szukanieRejestru->UstawTekst(QStringLiteral("Ekspo"));
        QVERIFY(!o.szukanieRejestru->SzukajOdKrawedzi(true));
    }

    void hasloStartowe()
    {
        SkryptowaneKomunikaty k;
        // With Uhl set, the window calls SprawdzHasloStartowe, and the hook refuses the password.
        Uhl = true;
        UslugiOkna.SprawdzHasloStartowe = [] { return false; };
        bool zakonczono = false;
        // ZakonczProgram is replaced by a lambda that only records the call, and the previous hook
        // is put back afterwards.
        const auto poprzednie = UslugiOkna.ZakonczProgram;
        UslugiOkna.ZakonczProgram = [&zakonczono] { zakonczono = true; };
        TrybPracy = rrSprzedaz;
        // The window is built directly rather than through Okno, because Okno waits for event
        // listening, which a refused start never begins.
        m_okno = std::make_unique<TfrmMain>();
        m_okno->show();
        // The refusal comes after show, so it is awaited.
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Błędne hasło."));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QTest::qWait(50);
        QVERIFY(!m_okno->NasluchujeZdarzen());
        QVERIFY(zakonczono);
        UslugiOkna.ZakonczProgram = poprzednie;
        // no close question after a refused password
        QVERIFY(m_okno->close());
        QCOMPARE(k.ile(), 1);
    }
};

QTEST_MAIN(TestMain)
#include "tst_main.moc"
