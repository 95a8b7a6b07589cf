// The account view's operation commands in the main window: a deposit and a withdrawal typed
// with the keyboard alone (continuous entry), the soft lock refused when another workstation
// took it first, an edit over settled amounts withdrawn, the deletion of a transfer pair only
// after the last Yes, the move within a day, the search kept over a reload after a database
// event.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/PoleKwoty.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Seeds one firm (7), contractor 50 and two accounts, 5 and 6. On account 5: 11 is posted on
// 10.01.2024; 12 is an unposted withdrawal of 300 with KWOTADOROZLICZ 300; 13 is a withdrawal of
// 20 for contractor 1. On account 6, 21 is a deposit of 20 whose DOIDRACHUNEK points at 13, which
// makes 13 and 21 the transfer pair. The generator at 100 keeps new identifiers clear of these.
const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (50, 'ĄBC Handel', 7);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (6, 7, 698582, 'Bank drugi', '2', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS)
  VALUES (11, 5, 7, 50, 698582, 'W1', '2024-01-10', 100, 0, 100, 0, 0, 4, 1, '2024-01-09', 'Y', 0, 0, 'pierwsza');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, NIEOBLICZAJ)
  VALUES (12, 5, 7, 50, 698582, 'P1', '2024-01-12', 0, 300, 0, 0, 0, 4, 1, '2024-01-11', 'N', 0, 300, 'N');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, NIEOBLICZAJ)
  VALUES (13, 5, 7, 1, 698582, 'P2', '2024-01-12', 0, 20, 0, 0, 0, 4, 1, '2024-01-11', 'N', 0, 0, 'Y');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ)
  VALUES (21, 6, 7, 1, 698582, 'D1', '2024-01-12', 20, 0, 0, 0, 0, 4, 1, '2024-01-11', 'N', 13, 0);
SET GENERATOR "G$_IDRACHUNEK" TO 100;
)";

// Runs `dzialanie` on each modal dialog once.
void NaKazdeOkno(const std::function<void(QWidget *)> &dzialanie)
{
    // The responder may be called for the same dialog more than once, so the property marks a
    // handled dialog and the action runs on it a single time. A dialog opened later is a new
    // widget without the mark.
    OdpowiadajNaOknaModalne([dzialanie](QWidget *w) {
        if (w->property("obsluzone").toBool())
            return;
        w->setProperty("obsluzone", true);
        dzialanie(w);
    });
}

// Unlike a bare key sequence, this helper replaces whatever the field already shows instead of
// appending to it.
void Wpisz(QWidget *w, const QString &tekst)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); // everything the field shows is replaced
    // Each character is sent as text with Key_unknown, so the widget sees typed text rather than a
    // key code. A comma or a Polish letter arrives as it is written.
    for (const QChar c : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads the first column of a one-row query as an int. This serves both COUNT(*) and single-value
// SELECTs such as IDKONTRAHENT or CAST(CREDIT AS INTEGER).
int Liczba(Baza &b, const QString &sql) { return Policz(b, sql); }

// Collects the NUMER labels in the model's row order, which lets a test check the order of
// operations and what the search filter left.
QStringList Numery(const TfrmMain &o)
{
    QStringList l;
    for (const WierszRachunku &w : o.dsRachunek->Wiersze())
        l << w.NUMER;
    return l;
}

} // namespace

class TestOperacjiRachunku : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    // Kept as a member so that cleanup can destroy the window before the test database it reads.
    std::unique_ptr<TfrmMain> okno;

    // Sets the working mode before the window is built, shows and activates it, then waits until
    // it listens for database events. The reload test depends on that listening.
    TfrmMain &Okno()
    {
        TrybPracy = rrRachunki;
        okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *okno;
        o.show();
        QApplication::setActiveWindow(&o);
        // QVERIFY and QTRY_VERIFY return from the enclosing function on failure, which only
        // compiles in a void function. The immediately invoked lambdas give them one, because Okno
        // returns a reference.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
        QTest::qWait(150);
        // Focus on the grid so that Ins, F5 and other key clicks sent to dbgRachunek reach it.
        o.dbgRachunek->setFocus();
        return o;
    }

private slots:
    // The Polish locale makes a comma the decimal separator ("4,5", "40,25") and sets the
    // dd.MM.yyyy dates the editor's texts use.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void init()
    {
        // Each test gets a fresh database from the script, so a deletion or move in one test
        // leaves the next untouched.
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt));
        UstawGlobalneProgramu(dane->dom());
        LokalizacjaSieciowa.clear();
        IDFirma = 7;
        // Firm 7 and account 5 match the script, so the window opens on the account holding 11, 12
        // and 13.
        IDRachunkiWal218 = 5;
        ZatrzymajOdpowiadanie();
    }
    void cleanup()
    {
        // Order matters: the responder is stopped first, then the window is closed, and only then
        // is the database it uses dropped.
        ZatrzymajOdpowiadanie();
        okno.reset();
        dane.reset();
    }

    // Ins, typing, Enter: a deposit, then (continuous entry) a withdrawal, then Esc.
    void klawiatura()
    {
        SkryptowaneKomunikaty k;
        DomyslnaDataOperacji = QDate(2024, 1, 15);
        PodpowiadajKontrahenta = true;
        CiagleWprowadzanieDokumentow = true;
        TfrmMain &o = Okno();
        o.defIDKontrahent = 50;
        // Counts editor openings. With continuous entry each accepted editor opens the next one,
        // so the count tells the responder which step it is on.
        int edytory = 0;
        NaKazdeOkno([&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditRachunek *>(w);
            QVERIFY(e);
            ++edytory;
            if (edytory == 1) {
                Wpisz(e->edtNumer, QStringLiteral("WB 1"));
                Wpisz(e->rxceDebet, QStringLiteral("100"));
                Wpisz(e->rxceKurs, QStringLiteral("4,5"));
                Wpisz(e->cbOpis->lineEdit(), QStringLiteral("wpłata własna"));
                QTest::keyClick(e->cbOpis->lineEdit(), Qt::Key_Return);
            } else if (edytory == 2) {
                QCOMPARE(e->cbOpis->currentText(), QStringLiteral("wpłata własna")); // proposed again
                QCOMPARE(e->dtpData->date(), QDate(2024, 1, 15));
                Wpisz(e->rxceCredit, QStringLiteral("40,25"));
                Wpisz(e->rxceKurs, QStringLiteral("4,4"));
                QTest::keyClick(e->rxceKurs, Qt::Key_Return);
            } else {
                // The third editor is cancelled, which ends continuous entry and lets the Insert
                // key click below return.
                QTest::keyClick(e->edtNumer, Qt::Key_Escape);
            }
        });
        // The modal editors run inside this key click, so it returns only after all three have
        // been handled.
        QTest::keyClick(o.dbgRachunek, Qt::Key_Insert);
        QCOMPARE(edytory, 3);
        QCOMPARE(k.ile(), 0);
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DEBET = 100 AND KURS = 4.5 "
                                                     "AND NUMER = 'WB 1' AND IDKONTRAHENT = 50 AND DATA = '2024-01-15' "
                                                     "AND ZAKSIEGOWANY = 'N'")),
                 1);
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE CREDIT = 40.25 AND "
                                                     "KURS = 4.4 AND OPIS = 'wpłata własna'")),
                 1);
        // Three operations of account 5 from the script plus the two new ones give 5 rows.
        QCOMPARE(o.dsRachunek->rowCount(), 5);
        // Row 4 is the last row, and the cursor ends on the withdrawal saved last.
        QCOMPARE(o.BiezacyWierszRachunku(), 4);
        // Money keeps four decimals: 40,25 is stored as 402500.
        QCOMPARE(o.BiezacaOperacja()->CREDIT, 402500);
    }

    // Ins with a proposed date on or before the last posted day (10.01.2024): the editor opens
    // on the first day after it, with no error box to swallow what is typed next, and a label
    // typed at once is the label saved; the date rule itself still holds when the date is left.
    void proponowanaDataPoZaksiegowanych()
    {
        SkryptowaneKomunikaty k;
        // The proposed date 05.01.2024 lies before the posted 10.01.2024, so the editor has to
        // move it forward.
        DomyslnaDataOperacji = QDate(2024, 1, 5);
        PodpowiadajKontrahenta = true;
        CiagleWprowadzanieDokumentow = false;
        TfrmMain &o = Okno();
        o.defIDKontrahent = 50;
        QDate proponowana, przeli;
        // The -1 marks an editor that never ran; a real run overwrites it with the count of boxes
        // seen at opening.
        int bledyPrzyOtwarciu = -1;
        NaKazdeOkno([&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditRachunek *>(w);
            QVERIFY(e);
            QVERIFY(CzekajNaKlawiature(e, e->edtNumer));
            QTest::qWait(20); // the activation's date guard
            bledyPrzyOtwarciu = k.ile();
            proponowana = e->dtpData->date();
            przeli = e->dtpDataPrzeli->date();
            // Focus starts in edtNumer, so this label is typed there at once. The query below then
            // finds it saved as NUMER.
            for (const QChar z : QStringLiteral("USD 3/12"))
                QTest::keyClicks(QApplication::focusWidget(), QString(z));
            // Tab leaves the label for the date field, where the posted day is typed next.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // the rule stays: the last posted day typed is refused when the date is left
            for (const QChar z : QStringLiteral("10.01.2024"))
                QTest::keyClicks(QApplication::focusWidget(), QString(z));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(k.ile(), bledyPrzyOtwarciu + 1);
            QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Dnia 10.01.2024 (lub później)")));
            QVERIFY(!e->btnOK->isEnabled());
            QCOMPARE(e->lblBrakDaty->text(), QStringLiteral("ten dzień jest już zaksięgowany"));
            // Shift+Tab returns to the date field so a valid day can replace the refused one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            for (const QChar z : QStringLiteral("11.01.2024"))
                QTest::keyClicks(QApplication::focusWidget(), QString(z));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(e->lblBrakDaty->text().isEmpty());
            Wpisz(e->rxceDebet, QStringLiteral("10"));
            Wpisz(e->rxceKurs, QStringLiteral("4,3"));
            QTest::keyClick(e->rxceKurs, Qt::Key_Return);
        });
        QTest::keyClick(o.dbgRachunek, Qt::Key_Insert);
        QCOMPARE(bledyPrzyOtwarciu, 0);
        QCOMPARE(proponowana, QDate(2024, 1, 11));
        // The rate date is one day before the proposed 11.01.2024.
        QCOMPARE(przeli, QDate(2024, 1, 10));
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE NUMER = 'USD 3/12' AND "
                                                     "DATA = '2024-01-11' AND DEBET = 10")),
                 1);
        // After saving, the program's default date follows the date the operation was saved with.
        QCOMPARE(DomyslnaDataOperacji, QDate(2024, 1, 11));
        // The only box is the one for 10.01.2024 typed by hand; the opening raised none.
        QCOMPARE(k.ile(), 1);
    }

    // The view still shows the operation free, but another workstation took the lock.
    void blokadaInnegoStanowiska()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(12));
        // The lock is set in the database behind the view, so the window still shows the operation
        // as free when the edit starts.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = 'Z' WHERE IDRACHUNEK = 12"));
        o.actPoprawOperacje->trigger();
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Poprawianie tej operacji jest teraz niemożliwe, ponieważ ktoś "
                                                   "inny właśnie edytuje ją na innym stanowisku."));
        // the other workstation's lock stays
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE ZALOKOWANY = 'Z'")), 1);
    }

    // An imported operation of the unspecified contractor (opened with F5) proposes the last
    // contractor used, or none: then OK stays off and the editor says beside the field what is
    // missing, until a contractor is chosen with F2.
    void nieokreslonyKontrahent()
    {
        SkryptowaneKomunikaty k;
        // Contractor 1 with nothing to settle makes operation 12 the imported case with an
        // unspecified contractor.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET IDKONTRAHENT = 1, KWOTADOROZLICZ = 0 WHERE IDRACHUNEK = 12"));
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(12));
        QStringList kontrahenci, podpowiedzi;
        QList<bool> ok;
        const OknaEdytoraOperacji poprzednie = OknaEdytoraOperacji_;
        // The chooser is replaced by a stub returning contractor 50, so F2 selects it without a
        // dialog.
        OknaEdytoraOperacji_.WybierzKontrahenta = [] { return 50; };
        NaKazdeOkno([&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditRachunek *>(w);
            QVERIFY(e);
            QVERIFY(CzekajNaKlawiature(e));
            kontrahenci << e->edtKontrahent->text();
            ok << e->btnOK->isEnabled();
            // A "?" records that the hint label was hidden, which is kept apart from a visible but
            // empty one.
            podpowiedzi << (e->lblBrakKontrahenta->isVisible() ? e->lblBrakKontrahenta->text() : QStringLiteral("?"));
            if (!e->btnOK->isEnabled()) {
                // the contractor chosen from the keyboard: the hint goes, OK comes on
                QVERIFY(CzekajNaKlawiature(e, e->edtKontrahent));
                QTest::keyClick(e->edtKontrahent, Qt::Key_F2);
                podpowiedzi << e->lblBrakKontrahenta->text();
                ok << e->btnOK->isEnabled();
            }
            // Every editor is cancelled with Esc, so nothing is saved: IDKONTRAHENT stays 1 and no
            // lock remains.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // With no last contractor, the first F5 proposes none. The second F5 runs with 50 as the
        // default.
        o.defIDKontrahent = 0;
        QTest::keyClick(o.dbgRachunek, Qt::Key_F5);
        o.defIDKontrahent = 50;
        // After the modal editor closes, the main window is activated again so the second F5
        // reaches the grid.
        QApplication::setActiveWindow(&o);
        QVERIFY(CzekajNaKlawiature(&o, o.dbgRachunek));
        QTest::keyClick(o.dbgRachunek, Qt::Key_F5);
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the stub for later tests.
        OknaEdytoraOperacji_ = poprzednie;
        QCOMPARE(kontrahenci, (QStringList{QString(), QStringLiteral("ĄBC Handel")}));
        // The first editor gives false, then true after F2; the second, with 50 proposed, gives
        // true.
        QCOMPARE(ok, (QList<bool>{false, true, true}));
        QCOMPARE(podpowiedzi, (QStringList{QStringLiteral("wybierz kontrahenta: Lista (F2)"), QString(), QString()}));
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT IDKONTRAHENT FROM RACHUNEK WHERE IDRACHUNEK = 12")), 1);
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE ZALOKOWANY = 'Z'")), 0);
    }

    // 300.00 settled: lowering the withdrawal to 200.00 is withdrawn with the viewer; raising it
    // is saved; the lock is released either way.
    void edycjaRozliczonej()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(12));
        QString widziany;
        QString kwota = QStringLiteral("200");
        // One responder serves both dialogs: the editor types the new amount, and the report
        // viewer, shown when the edit is withdrawn, has its text kept.
        const auto odpowiedz = [&](QWidget *w) {
            if (auto *e = qobject_cast<TfrmEditRachunek *>(w)) {
                // While the editor is open, operation 12 is the one locked row.
                QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE ZALOKOWANY = 'Z'")), 1);
                Wpisz(e->rxceCredit, kwota);
                QTest::keyClick(e->rxceCredit, Qt::Key_Return);
            } else if (auto *r = qobject_cast<TfrmWyswietlRaport *>(w)) {
                widziany = r->reRaport->toPlainText();
                r->close();
            }
        };
        NaKazdeOkno(odpowiedz);
        o.actPoprawOperacje->trigger();
        QVERIFY(widziany.startsWith(QStringLiteral("Zmniejszono wartość operacji")));
        // The lowered amount was withdrawn, so CREDIT keeps 300.
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT CAST(CREDIT AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 12")),
                 300);
        // 350 is above the 300 settled, so this edit is saved with no viewer shown.
        kwota = QStringLiteral("350");
        widziany.clear();
        // Set again so the new dialogs of the second edit are answered with the new amount.
        NaKazdeOkno(odpowiedz);
        o.actPoprawOperacje->trigger();
        QVERIFY(widziany.isEmpty());
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT CAST(CREDIT AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 12")),
                 350);
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE ZALOKOWANY = 'Z'")), 0);
        // After the save and reload the cursor is still on operation 12.
        QCOMPARE(o.IdBiezacejOperacji(), 12);
    }

    // Yes to the pair, No to the last question: nothing is deleted; Yes to both: both go.
    void usuwaniePary()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(13));
        // The answers are queued in the order the boxes appear: the first goes to the question
        // about the transfer pair, the second to the final deletion question.
        k.odpowiedz(6);
        k.odpowiedz(7);
        o.actKasujOperacje->trigger();
        // Both boxes were shown and both pair rows still exist, so nothing is deleted until the
        // last question gets a Yes.
        QCOMPARE(k.ile(), 2);
        QVERIFY(k.komunikaty().at(0).tekst.startsWith(QStringLiteral("Z tą operacją związany jest przelew na rachunek: ")));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy usunąć zaznaczoną operację ?"));
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK IN (13, 21)")), 2);
        k.odpowiedz(6);
        k.odpowiedz(6);
        o.actKasujOperacje->trigger();
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK IN (13, 21)")), 0);
        // Only 11 and 12 remain on account 5 once 13 goes, and 21 goes with it from account 6.
        QCOMPARE(o.dsRachunek->rowCount(), 2);
    }

    // The second operation of a day moves up; the transfer deposit follows its withdrawal.
    void przesuniecie()
    {
        SkryptowaneKomunikaty k;
        // KWOTADOROZLICZ is zeroed on 12 before the window opens, so the move runs against an
        // operation with nothing to settle.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 0 WHERE IDRACHUNEK = 12"));
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(13));
        o.actPrzesunUP->trigger();
        QCOMPARE(k.ile(), 0);
        QCOMPARE(Numery(o), (QStringList{QStringLiteral("W1"), QStringLiteral("P2"), QStringLiteral("P1")}));
        QCOMPARE(o.BiezacaOperacja()->NUMER, QStringLiteral("P2"));
        // The cursor shows P2, yet its identifier is 12. The move exchanged the two rows' contents
        // between identifiers 12 and 13.
        QCOMPARE(o.IdBiezacejOperacji(), 12);
        // The transfer deposit 21 now points at 12, the identifier that holds P2's withdrawal
        // after the exchange.
        QCOMPARE(Liczba(dane->baza(), QStringLiteral("SELECT DOIDRACHUNEK FROM RACHUNEK WHERE IDRACHUNEK = 21")), 12);
        // W1 is on another day, so P2 is now first on 12.01.2024 and a second move up is refused.
        o.actPrzesunUP->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Ta operacja już jest pierwsza w tym dniu."));
    }

    // The search finds Polish letters in any case and keeps its filter over a reload after
    // another workstation's change; the second press returns to every operation.
    void szukanie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // The spy waits for the reload the window performs after a database event from outside.
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        // Replaces the phrase prompt with a function that supplies "ąbc" and confirms, so no
        // dialog opens.
        o.PodajSzukanaFraze = [](QString &fraza) {
            fraza = QStringLiteral("ąbc");
            return true;
        };
        o.actSzukaj->trigger();
        QCOMPARE(o.bbtnSzukaj->text(), QStringLiteral("Powrót"));
        QVERIFY(o.TrybSzukania());
        QCOMPARE(OstatniaSzukanaFraza, QStringLiteral("ąbc"));
        // W1 and P1 belong to contractor "ĄBC Handel" and match the lowercase phrase. P2 belongs
        // to contractor 1 and is filtered out.
        QCOMPARE(Numery(o), (QStringList{QStringLiteral("W1"), QStringLiteral("P1")}));
        // A change written straight to the database stands in for another workstation and raises
        // the event that reloads the view.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET OPIS = 'inny' WHERE IDRACHUNEK = 11"));
        QVERIFY(przeladowania.wait(5000));
        // The filter survived the reload. W1 still matches although its description changed,
        // because the phrase is found through its contractor.
        QCOMPARE(Numery(o), (QStringList{QStringLiteral("W1"), QStringLiteral("P1")}));
        o.actSzukaj->trigger();
        QCOMPARE(o.bbtnSzukaj->text(), QStringLiteral("Szukaj"));
        // With the search off, every operation of account 5 is back in its stored order.
        QCOMPARE(Numery(o), (QStringList{QStringLiteral("W1"), QStringLiteral("P1"), QStringLiteral("P2")}));
    }
};

QTEST_MAIN(TestOperacjiRachunku)
#include "tst_operacjerachunku.moc"
