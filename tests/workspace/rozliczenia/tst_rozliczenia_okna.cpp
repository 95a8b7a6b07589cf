// The settlement windows over a real database: the document's window with its totals line,
// enabling, add, add from a bank operation (refused with the fresh amount when another
// workstation used the deposit meanwhile), delete, the use of a prepayment, the chooser of
// operations, the settlements of an operation, and the main window settling a document from a
// posted deposit until the register shows the exchange difference.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "NagranaPowloka.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Main/Main.h"
#include "Operacje/HakiOperacji.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"
#include "Wsparcie.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QProcess>
#include <QHeaderView>
#include <QtTest>

namespace {

constexpr int Euro = 698582;
// Currency id shared by the documents that Dok writes, the deposits that Wplata writes and account
// 5 from initTestCase. Tests pass it wherever a window or hook expects the document's currency.
constexpr Money Z(qint64 zlote, qint64 grosze = 0) { return zlote * SkalaKwoty + grosze * 100; }

// Inserts an unsettled document row (ROZLICZONE and both differences 0) for firm 1, contractor 10
// and rate-table kind 30. The fixed dates are the ones the document date shown in prints comes
// from. It returns the new IDREJESTR read through RETURNING. Tests pass status 1 for the documents
// whose settlement offers a linked withdrawal.
int Dok(Baza &b, const QString &numer, Money netto, Money kurs, int status = 0)
{
    // The insert runs in its own transaction, committed before returning, so windows and other
    // connections opened later see the document.
    Transakcja tr(b);
    Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE,"
                                   " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, KOREKTAPLN,"
                                   " ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (:S, 1, :N, '2024-01-10', '2024-01-09',"
                                   " :NETTO, 0, :K, 1, 698582, 10, 30, 0, 0, 0) RETURNING IDREJESTR"));
    q.UstawInt(QStringLiteral("S"), status);
    q.UstawTekst(QStringLiteral("N"), numer);
    q.UstawKwote(QStringLiteral("NETTO"), netto);
    q.UstawKurs(QStringLiteral("K"), kurs);
    q.Wykonaj();
    // Reads the RETURNING column before the commit, while the query is still open.
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// Inserts a posted ('Y') bank operation with the given id on currency account 5 for contractor 10,
// with DEBET as its amount and KWOTADOROZLICZ as the part already used. Its transfer date is one
// day before data. The positional parameters p0 to p5 follow the order of the list at the end.
void Wplata(Baza &b, int id, Money debet, Money kurs, Money uzyte, const QDate &data = QDate(2024, 1, 15))
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                           " DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY,"
                           " DOIDRACHUNEK, KWOTADOROZLICZ, NUMERTABELI, OPIS) VALUES (:p0, 5, 1, 10, 698582, 'WB 7', :p1,"
                           " :p2, :p3, 0, 0, 0, 0, :p4, 1, 'Y', 0, :p5, '9/A/NBP/2024', 'przelew')"),
            {id, data, data.addDays(-1), K(debet), K(kurs), K(uzyte)});
}

// Reads back how much of an operation is already used, in a read-only transaction. This is how
// tests see what an add or a delete did to the deposit; a raw 800 written by SQL reads back as
// Z(800).
Money Uzyte(Baza &b, int id)
{
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT KWOTADOROZLICZ FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    return q.Kwota(0);
}

// Returns a cell's display text through the view's model, so the checks compare formatted text
// such as "430,00" rather than raw Money.
QString Komorka(const QTableView *t, int wiersz, int kolumna)
{
    return t->model()->index(wiersz, kolumna).data().toString();
}

} // namespace

// Every test shares one temporary database. The rows seeded in initTestCase (firm 1, contractor
// 10, currency account 5) stay for all tests, while init wipes settlements, operations and added
// documents before each one.
class TestRozliczeniaOkna : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Destroyed in cleanupTestCase only after the data module is released.
    std::unique_ptr<TestowaBaza> m_baza;
    // The window hooks as they were after setup. cleanup copies them back, so the fakes and
    // replacements a test installs never reach the next test.
    OknaRozliczen m_okna;
    // what the editor gives back on OK (the amount; 0 cancels)
    Money m_kwotaEdytora = 0;
    // Rate the fake editor fills in for a settlement that comes without a date or with a zero
    // rate.
    Money m_kursEdytora = Z(4, 30);
    // Value the fake editor gives back for the check box asking for a linked account operation.
    bool m_operacjaEdytora = false;
    // What the fake operation chooser returns. An IDRachunek not above 0 makes it report a cancel.
    // init does not reset it, so each test sets it before use.
    WybranaOperacja m_operacja;

    Baza &b() { return m_baza->baza(); }

private slots:
    // Polish locale: the expected texts use a decimal comma and a non-breaking space as the
    // thousands separator. LokalizacjaBazy is pointed at the temporary database before the data
    // module is created. The hooks are copied into m_okna only after the seed rows exist.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ) VALUES (5, 1, 698582, 'Bank', '11 2222',"
                                    " '2024-01-01', 0, 0, 0, 1)"));
        m_okna = OknaRozliczen_();
    }

    // Runs before each test. It restores the globals and firm 1, switches operation registration
    // off, and deletes all settlements and operations. Accounts above 5 and documents above 2 go
    // too, so ids added by one test cannot collide in the next. It then installs the fake editor
    // and chooser driven by the members above.
    void init()
    {
        UstawGlobalneProgramu(*m_dom);
        IDFirma = 1;
        RejestrujOperacje = false;
        Wykonaj(b(), QStringLiteral("DELETE FROM ROZLICZENIE"));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK"));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNKIWAL WHERE IDRACHUNKIWAL > 5"));
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR > 2"));
        m_kwotaEdytora = 0;
        m_kursEdytora = Z(4, 30);
        m_operacjaEdytora = false;
        OknaRozliczen &o = OknaRozliczen_();
        // Fake settlement editor. It cancels in preview mode or when m_kwotaEdytora is 0. A
        // settlement with no date or a zero rate (a by-hand add) gets 20.01.2024, transfer date
        // 19.01.2024, m_kursEdytora and unit 1. A settlement from an operation keeps the date and
        // rate it came with, which is why such a row shows 15.01.2024.
        o.Edytuj = [this](QString &numer, int &, QDate &data, QDate &dataPrzeli, Money &kwota, int &, int &,
                          Money &kurs, int &jednostka, QString &, bool &operacja, bool, Money pozostalo, bool podglad,
                          bool) {
            if (podglad || m_kwotaEdytora == 0)
                return false;
            if (numer.isEmpty())
                numer = QStringLiteral("KP 1");
            if (!data.isValid() || kurs == 0) {
                data = QDate(2024, 1, 20);
                dataPrzeli = QDate(2024, 1, 19);
                kurs = m_kursEdytora;
                jednostka = 1;
            }
            // the editor's bound: between 0 and a positive remaining amount
            kwota = pozostalo > 0 ? qMin(m_kwotaEdytora, pozostalo) : m_kwotaEdytora;
            operacja = m_operacjaEdytora;
            return true;
        };
        // Fake chooser: copies m_operacja into the out parameter and accepts only when it names an
        // operation.
        o.WybierzOperacje = [this](int, int, int, WybranaOperacja &op) {
            op = m_operacja;
            return op.IDRachunek > 0;
        };
    }

    // Stops any modal-window responder a test left running, then puts the original hooks back.
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        OknaRozliczen_() = m_okna;
    }

    // The data module is released before the database it uses is removed, then the temporary home.
    void cleanupTestCase()
    {
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // Every column of the grid is at least as wide as its title ("Korekta PLN" whole).
    void tytulyKolumn()
    {
        // The window is shown and waited on until exposed, so the header has its real section
        // sizes before widths are compared. A failing column is reported by its title.
        const int id = Dok(b(), QStringLiteral("FS 9/2024"), Z(600), Z(4, 25));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 9/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QHeaderView *h = okno.dbgRozliczenie->horizontalHeader();
        for (int k = 0; k < okno.model->columnCount(); ++k)
            QVERIFY2(okno.dbgRozliczenie->columnWidth(k) >= h->sectionSizeHint(k),
                     qPrintable(okno.model->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString()));
    }

    // The document's window: enabling, totals line, add, add from a deposit another workstation
    // used meanwhile, the cut to the operation's amount, delete, and the refusals when settled.
    void oknoDokumentu()
    {
        // Records every message the windows show. Each message gets the next queued answer, or its
        // default when none is queued.
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 1/2024"), Z(600), Z(4, 25));
        // Deposit 20 of 1000.00 with nothing used, which the bank-operation adds draw from.
        Wplata(b(), 20, Z(1000), Z(4, 30), Z(0));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 1/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        QCOMPARE(okno.windowTitle(), QStringLiteral("Rozliczenia dokumentu FS 1/2024"));
        // With no rows, only the two add actions are enabled; every action that needs a current
        // row is off.
        for (QAction *a : {okno.actPopraw, okno.actPokaz, okno.actKasuj, okno.actDrukuj, okno.actWybierzPrzedplate,
                           okno.actKorektaPLN})
            QVERIFY(!a->isEnabled());
        QVERIFY(okno.actZOperacjiBankowej->isEnabled());
        QVERIFY(okno.actDodaj->isEnabled());
        QCOMPARE(okno.pnlSuma->text(), QStringLiteral("  Do rozliczenia: 600,00 EUR            Rozliczone: 0,00 EUR"
                                                      "            Pozostało: 600,00 EUR"));

        // by hand: 100.00 at 4.3000 against 4.2500
        m_kwotaEdytora = Z(100);
        // Expected values: 100.00 x 4.30 gives 430.00 PLN, 100.00 x 4.25 gives 425.00, so the
        // positive difference is 5.00 and the negative one 0.00. The remaining amount drops from
        // 600.00 to 500.00.
        okno.actDodaj->trigger();
        QCOMPARE(okno.model->rowCount(), 1);
        QVERIFY(okno.actKasuj->isEnabled());
        QCOMPARE(Komorka(okno.dbgRozliczenie, 0, ModelRozliczen::kWartoscPLN), QStringLiteral("430,00"));
        QCOMPARE(Komorka(okno.dbgRozliczenie, 0, ModelRozliczen::kRoznicaDodatnia), QStringLiteral("+ 5,00"));
        QCOMPARE(Komorka(okno.dbgRozliczenie, 0, ModelRozliczen::kRoznicaUjemna), QStringLiteral("- 0,00"));
        QCOMPARE(okno.Pozostalo, Z(500));

        // the chooser showed 1000.00 free, but another workstation used 800.00 since
        m_operacja = {QStringLiteral("WB 7"), QDate(2024, 1, 15), QDate(2024, 1, 14), Z(1000), 30, 1, Z(4, 30),
                      QStringLiteral("9/A/NBP/2024"), 20};
        // Written straight to the database, so the chooser's stale 1000.00 and the stored 800.00
        // used now disagree.
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 800 WHERE IDRACHUNEK = 20"));
        m_kwotaEdytora = Z(500);
        // The fresh read leaves 1000.00 - 800.00 = 200.00 free, below the 500.00 asked. The window
        // only informs, adds no row and leaves KWOTADOROZLICZ at 800.00.
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Z tej operacji można wykorzystać jedynie wartość 200,00 EUR"));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(okno.model->rowCount(), 1);
        QCOMPARE(Uzyte(b(), 20), Z(800));

        // the chooser's fresh amount is the cut
        m_operacja.Kwota = Z(200);
        k.wyczysc();
        // Exactly one message: the same cut notice, after which the 200.00 row is added. The
        // deposit is then fully used (800 + 200 = 1000) and the remaining amount is 500.00 -
        // 200.00 = 300.00.
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Z tej operacji można wykorzystać jedynie wartość 200,00 EUR"));
        QCOMPARE(okno.model->rowCount(), 2);
        QCOMPARE(Uzyte(b(), 20), Z(1000));
        QCOMPARE(okno.Pozostalo, Z(300));
        // The current row after the add is the new one, linked to operation 20 and carrying its
        // number and date.
        const WierszListyRozliczen *w = okno.BiezacyWiersz();
        QVERIFY(w);
        QCOMPARE(w->ODIDRACHUNEK, 20);
        QCOMPARE(w->NUMER, QStringLiteral("WB 7"));
        QCOMPARE(w->DATAROZLICZENIA, QDate(2024, 1, 15));

        // the operation-made row is not edited: the message, then the view
        k.wyczysc();
        okno.actPopraw->trigger();
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("To rozliczenie zostało wprowadzone automatycznie")));

        // deleting it gives the operation its amount back at once
        k.odpowiedz(6);
        okno.actKasuj->trigger();
        QCOMPARE(okno.model->rowCount(), 1);
        // The 200.00 is returned to the deposit (back to 800.00) and the remaining amount goes
        // back to 500.00.
        QCOMPARE(Uzyte(b(), 20), Z(800));
        QCOMPARE(okno.Pozostalo, Z(500));

        // settled to the last cent: both adds refused
        m_kwotaEdytora = Z(500);
        // 500.00 against 500.00 left brings the remaining amount to exactly 0.
        okno.actDodaj->trigger();
        QCOMPARE(okno.Pozostalo, Z(0));
        k.wyczysc();
        okno.actDodaj->trigger();
        okno.actZOperacjiBankowej->trigger();
        // Both adds stop at the same message and ask nothing further, so exactly two messages are
        // recorded.
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tekst, QStringLiteral("Rozliczono, nie można dodać kolejnego wpisu."));
        QCOMPARE(k.komunikaty().at(1).tekst, QStringLiteral("Rozliczono, nie można dodać kolejnego wpisu."));

        // the stored totals: 430.00 - 425.00 and 2150.00 - 2125.00
        okno.SumujRozniceRozliczen();
        QCOMPARE(okno.SumaDodatnia, Z(30));
        QCOMPARE(okno.DatyRozliczen(), QStringLiteral(" 20.01.2024 ; 20.01.2024"));
    }

    // The account of "Dodaj z operacji bankowej": none in the currency, none chosen among
    // several, or one of another currency chosen.
    void rachunekOperacji()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 4/2024"), Z(600), Z(4, 25));
        int wybrany = 0;
        // The lambda reads wybrany by reference, so each later trigger sees the account set just
        // before it. 0 means no account was chosen.
        OknaRozliczen_().WybierzRachunek = [&wybrany](int) { return wybrany; };
        bool wybieranoOperacje = false;
        // Records whether the window got past its account checks to the operation chooser.
        // Returning false cancels there.
        OknaRozliczen_().WybierzOperacje = [&wybieranoOperacje](int, int, int, WybranaOperacja &) {
            wybieranoOperacje = true;
            return false;
        };
        TfrmRozliczenie okno;
        // a document in US dollars: no account of that currency
        okno.Ustaw(10, id, 2, 30, QStringLiteral("FS 4/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Brak rachunków w tej walucie"));

        // Adds account 6 in the document's currency and account 7 in currency 2. Several accounts
        // now exist, so the account hook is consulted. init deletes both before the next test.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ) VALUES (6, 1, 698582, 'Bank', '2',"
                                    " '2024-01-01', 0, 0, 0, 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ) VALUES (7, 1, 2, 'Bank', '3',"
                                    " '2024-01-01', 0, 0, 0, 1)"));
        // Reopens the window for the euro document. The refusals below come from the account
        // choice, not from the currency having no account.
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 4/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie wybrano żadnego rachunku walutowego!"));
        wybrany = 7;
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Wybrano rachunek z nieprawidłową walutą!"));
        // Neither refusal reached the operation chooser; only the valid account 6 does.
        QVERIFY(!wybieranoOperacje);
        wybrany = 6;
        okno.actZOperacjiBankowej->trigger();
        QVERIFY(wybieranoOperacje);
    }

    // A settlement added with the check box on offers its account operation: a purchase paid
    // by a positive amount is a withdrawal linked to the settlement; deleting the settlement
    // offers to delete the unposted operation too.
    void operacjaPowiazana()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FZ 1/2024"), Z(600), Z(4, 25), 1);
        // The account hook picks account 5 for the document's currency and none otherwise.
        OknaRozliczen_().WybierzRachunek = [](int idWaluta) { return idWaluta == Euro ? 5 : 0; };
        DaneOperacji edytowana;
        // Accepts every operation the window proposes. It adds a description and keeps a copy, so
        // the test can check the proposed amounts and number.
        OknaRozliczen_().EdytujOperacje = [&edytowana](DaneOperacji &d) {
            d.OPIS = QStringLiteral("zapłata");
            edytowana = d;
            return true;
        };
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FZ 1/2024"), Z(600), Z(4, 25), 1, 1, 0, 0);
        m_kwotaEdytora = Z(250);
        m_operacjaEdytora = true;
        // Cleared so the check below shows that the add itself stored account 5 here.
        IDRachunkiWal218 = 0;
        // One Yes for the question whether to enter the withdrawal.
        k.odpowiedz(6);
        okno.actDodaj->trigger();
        QVERIFY(RejestrujOperacje);
        QCOMPARE(k.komunikaty().at(0).tekst, QStringLiteral("Czy wprowadzić operację wypłaty na rachunku walutowym ?"));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Powiązana operacja na rachunku walutowym została wprowadzona."));
        QCOMPARE(IDRachunkiWal218, 5);
        // A positive payment on status 1 is proposed as CREDIT 250.00 with DEBET 0, numbered from
        // the settlement ("KP 1" from the fake editor).
        QCOMPARE(edytowana.CREDIT, Z(250));
        QCOMPARE(edytowana.DEBET, Z(0));
        QCOMPARE(edytowana.NUMER, QStringLiteral("KP 1"));
        const int idR = okno.BiezacyWiersz()->IDROZLICZENIE;
        // The stored operation is the only one linked to the new settlement by IDROZLICZENIE, and
        // it is left unposted.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDROZLICZENIE = %1 AND CREDIT = 250"
                                            " AND IDRACHUNKIWAL = 5 AND ZAKSIEGOWANY = 'N'").arg(idR)),
                 1);

        k.wyczysc();
        // Two Yes answers: one to delete the settlement, one to delete its unposted operation. The
        // third message is the final information.
        k.odpowiedz(6);
        k.odpowiedz(6);
        okno.actKasuj->trigger();
        QCOMPARE(k.ile(), 3);
        QCOMPARE(k.komunikaty().at(1).tekst,
                 QStringLiteral("Z tym rozliczeniem związana jest operacja na rachunku walutowym, która nie jest jeszcze "
                                "zaksięgowana. Czy również i ją usunąć ?"));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Powiązana operacja na rachunku walutowym została usunięta."));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDROZLICZENIE = %1").arg(idR)), 0);
        QCOMPARE(okno.model->rowCount(), 0);
    }

    // The linked operation is posted on another workstation while the question to delete it is
    // open: the deletion re-reads it under the account's lock and deletes nothing, with the
    // conflict message. After an edit the linked operation is replaced in one unit of work: a
    // posting meanwhile keeps it, and a cancelled editor leaves it in place.
    void operacjaPowiazanaZaksiegowanaWMiedzyczasie()
    {
        const int id = Dok(b(), QStringLiteral("FZ 2/2024"), Z(600), Z(4, 25), 1);
        OknaRozliczen_().WybierzRachunek = [](int idWaluta) { return idWaluta == Euro ? 5 : 0; };
        bool anulujEdytor = false;
        // The operation editor accepts unless anulujEdytor is set, which lets one step below
        // cancel it.
        OknaRozliczen_().EdytujOperacje = [&anulujEdytor](DaneOperacji &) { return !anulujEdytor; };
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FZ 2/2024"), Z(600), Z(4, 25), 1, 1, 0, 0);
        m_kwotaEdytora = Z(250);
        m_operacjaEdytora = true;
        {
            SkryptowaneKomunikaty k;
            k.odpowiedz(6);
            okno.actDodaj->trigger();
        }
        const int idR = okno.BiezacyWiersz()->IDROZLICZENIE;
        // Policz returns the query's single value, here the id of the linked operation.
        const int idOp = Policz(b(), QStringLiteral("SELECT IDRACHUNEK FROM RACHUNEK WHERE IDROZLICZENIE = %1").arg(idR));
        QVERIFY(idOp > 0);

        // another workstation posts the operation while the given question is open
        const auto ksieguj = [&] {
            Baza druga;
            druga.Polacz(m_baza->sciezka());
            Transakcja tr(druga, OpcjeZapisuRachunku());
            ZablokujRachunek(tr, 5);
            Zapytanie(tr, QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y', SALDO = -250, CREDITROZLICZ = 0"
                                         " WHERE IDRACHUNEK = %1").arg(idOp))
                .Wykonaj();
            tr.Commit();
        };
        // Installs a handler that records every message and calls ksieguj when the message
        // contains the given question. It answers questions (flag 4) with 6 and everything else
        // with 1. It returns the previous handler so the caller can restore it.
        const auto odpowiadaj = [&](const QString &pytanie, QList<ZapisanyKomunikat> &zapis) {
            return UstawObslugeKomunikatow([&zapis, pytanie, ksieguj](const QString &tekst, const QString &tytul, int flagi) {
                zapis.append({tekst, tytul, flagi});
                if (tekst.contains(pytanie))
                    ksieguj();
                return flagi & 4 ? 6 : 1;
            });
        };

        // the edit's replacement: question open, posting, then the editor: nothing written
        QList<ZapisanyKomunikat> edycja;
        // During the edit, the question about replacing the operation triggers the posting. The
        // replacement then ends with the conflict message, and the operation is still linked and
        // posted.
        ObslugaKomunikatow poprzednia = odpowiadaj(QStringLiteral("Czy usunąć i wprowadzić ją na nowo ?"), edycja);
        okno.actPopraw->trigger();
        // Restored at once, so later messages in the test are not recorded or answered by this
        // handler.
        UstawObslugeKomunikatow(std::move(poprzednia));
        QCOMPARE(edycja.last().tekst, TekstKonfliktuStanowisk(idOp));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDROZLICZENIE = %1").arg(idR)), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = %1 AND ZAKSIEGOWANY = 'Y'")
                                 .arg(idOp)),
                 1);

        // unposted again; a cancelled editor leaves the operation
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'N' WHERE IDRACHUNEK = %1").arg(idOp));
        {
            SkryptowaneKomunikaty k;
            k.odpowiedz(6);
            anulujEdytor = true;
            // The cancelled operation editor leaves the existing operation in place; its row is
            // still there afterwards.
            okno.actPopraw->trigger();
            anulujEdytor = false;
        }
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = %1").arg(idOp)), 1);

        // the deletion: the settlement goes, the operation posted meanwhile stays
        QList<ZapisanyKomunikat> usuwanie;
        // The posting now happens while the question to delete the linked operation is open.
        poprzednia = odpowiadaj(QStringLiteral("Czy również i ją usunąć ?"), usuwanie);
        okno.actKasuj->trigger();
        UstawObslugeKomunikatow(std::move(poprzednia));
        QCOMPARE(usuwanie.last().tekst, TekstKonfliktuStanowisk(idOp));
        QCOMPARE(usuwanie.last().tytul, QStringLiteral(" BŁĄD !"));
        // The settlement itself is gone, while the posted operation stays with the error-titled
        // conflict message.
        QCOMPARE(okno.model->rowCount(), 0);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = %1 AND ZAKSIEGOWANY = 'Y'")
                                 .arg(idOp)),
                 1);
    }

    // A document gone meanwhile: the add says what happened (the document's conflict), not that
    // the row is refused.
    void dodanieDoUsunietegoDokumentu()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 9/2024"), Z(600), Z(4, 25));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 9/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        // Deleted after Ustaw, so the window still holds the document while the database no longer
        // has it.
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR = %1").arg(id));
        m_kwotaEdytora = Z(100);
        okno.actDodaj->trigger();
        QCOMPARE(k.ostatni().tekst, TekstKonfliktuDokumentu());
        // The failed add leaves no settlement row.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE")), 0);
    }

    // Adding by hand and from a bank operation fail alike, nothing written and the list reloaded:
    // the document gone meanwhile (its conflict), an amount whose PLN value is out of range (the
    // overflow naming the settlement), a row the database refuses (a rate-table kind it does not
    // know: the window's own message).
    void bledyDodania_data()
    {
        // Six cases: each of the three failures through the by-hand add and through the add from a
        // bank operation.
        QTest::addColumn<bool>("zOperacji");
        QTest::addColumn<int>("awaria"); // 0 document gone, 1 out of range, 2 refused by the database
        for (bool zOperacji : {false, true}) {
            const char *k = zOperacji ? "z operacji bankowej" : "dodaj";
            QTest::addRow("%s, dokument usunięty", k) << zOperacji << 0;
            QTest::addRow("%s, poza zakresem", k) << zOperacji << 1;
            QTest::addRow("%s, odmowa bazy", k) << zOperacji << 2;
        }
    }
    void bledyDodania()
    {
        QFETCH(bool, zOperacji);
        QFETCH(int, awaria);
        SkryptowaneKomunikaty k;
        // For the out-of-range case the document, deposit and editor all use a value whose PLN
        // value at 4.25 the expected message reports as beyond the range of amounts.
        const Money wartosc = awaria == 1 ? Z(300000000000000LL) : Z(600);
        const int id = Dok(b(), QStringLiteral("FS 9/2024"), wartosc, Z(4, 25));
        // The deposit equals the document value, so the operation path has enough free amount and
        // fails only for the chosen reason.
        Wplata(b(), 20, wartosc, Z(4, 30), Z(0));
        // Kind 999 is used for both the window and the operation, so either path sends it to the
        // database.
        const int rodzaj = awaria == 2 ? 999 : 30;
        m_operacja = {QStringLiteral("WB 7"), QDate(2024, 1, 15), QDate(2024, 1, 14), wartosc, rodzaj, 1, Z(4, 30),
                      QStringLiteral("9/A/NBP/2024"), 20};
        m_kwotaEdytora = wartosc;
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, rodzaj, QStringLiteral("FS 9/2024"), wartosc, Z(4, 25), 1, 0, 0, 0);
        // The document is deleted after the window loaded it, as in dodanieDoUsunietegoDokumentu.
        if (awaria == 0)
            Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR = %1").arg(id));
        (zOperacji ? okno.actZOperacjiBankowej : okno.actDodaj)->trigger();
        const QString tekst = k.ostatni().tekst;
        if (awaria == 0)
            QCOMPARE(tekst, TekstKonfliktuDokumentu());
        else if (awaria == 1)
            QVERIFY2(tekst.startsWith(QStringLiteral("Wynik obliczenia przekracza zakres kwot")) &&
                         tekst.contains(QStringLiteral("(rozliczenie ")),
                     qPrintable(tekst));
        else
            QCOMPARE(tekst, QStringLiteral("Nie można dodać takiego rozliczenia."));
        // Common to every case: the error title, no settlement written, nothing taken from deposit
        // 20 and an empty list after the reload.
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE")), 0);
        QCOMPARE(Uzyte(b(), 20), Z(0));
        QCOMPARE(okno.model->rowCount(), 0);
    }

    // The three prints: the variables and every listed row in the output, which LibreOffice reads;
    // the list returns to the row that was current.
    void wydruki()
    {
        SkryptowaneKomunikaty k;
        // Records the files the windows ask the shell to open instead of opening them.
        NagranaPowloka powloka;
        TymczasowyKatalog wydruki;
        // Report templates are read from the source tree, and output goes to a temporary folder
        // the test reads back.
        FolderProgramu = QStringLiteral(QX_SOURCE_DIR "/Resources/raporty/");
        FolderWydrukow = wydruki.sciezka();
        FirmaNazwa1 = QStringLiteral("Firma A");
        // Accepts only the question about printing the summary, with neither direct printing nor
        // PDF, and answers no to every other print question.
        OknaRozliczen_().PytanieOWydruk = [](const QString &pytanie, bool &bezposredni, bool &pdf) {
            bezposredni = false;
            pdf = false;
            return pytanie == QStringLiteral("Czy drukować zestawienie ?");
        };
        const int id = Dok(b(), QStringLiteral("FS 5/2024"), Z(600), Z(4, 25));
        Wplata(b(), 20, Z(1000), Z(4, 30), Z(0));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 5/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        m_kwotaEdytora = Z(100);
        // Two by-hand rows of 100.00: the first at 4.30, the second at 4.20 after m_kursEdytora
        // changes.
        okno.actDodaj->trigger();
        m_kursEdytora = Z(4, 20);
        okno.actDodaj->trigger();
        m_operacja = {QStringLiteral("WB 7"), QDate(2024, 1, 15), QDate(2024, 1, 14), Z(1000), 30, 1, Z(4, 30),
                      QStringLiteral("9/A/NBP/2024"), 20};
        m_kwotaEdytora = Z(500); // cut by the editor to the remaining 400.00
        okno.actZOperacjiBankowej->trigger();
        QCOMPARE(okno.model->rowCount(), 3);
        // Row 1 is made current before printing. The check after the print shows the list comes
        // back to it.
        okno.UstawBiezacy(1);
        QVERIFY(okno.actDrukuj->isEnabled());
        okno.actDrukuj->trigger();
        QCOMPARE(okno.dbgRozliczenie->currentIndex().row(), 1);
        // On failure the assertion message carries the last message text.
        QVERIFY2(k.ile() == 0, qPrintable(k.ile() ? k.ostatni().tekst : QString()));
        QCOMPARE(powloka.otwarte.size(), 1);
        const QString plik = QDir(FolderWydrukow).filePath(QStringLiteral("Rozliczenie.rtf"));
        // The single opened file is the document's RTF in the output folder.
        QCOMPARE(powloka.otwarte.at(0).toLocalFile(), plik);
        // LibreOffice converts the RTF to plain text in the same folder, with up to 120 s allowed.
        // This needs soffice on the path.
        QProcess soffice;
        soffice.setWorkingDirectory(FolderWydrukow);
        soffice.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                  QStringLiteral("txt:Text"), plik});
        QVERIFY(soffice.waitForFinished(120000));
        const QString tekst = QString::fromUtf8(CzytajPlik(QDir(FolderWydrukow).filePath(QStringLiteral("Rozliczenie.txt"))));
        QVERIFY2(tekst.contains(QStringLiteral("Rozliczenia dokumentu FS 5/2024")), qPrintable(tekst));
        QVERIFY(tekst.contains(QStringLiteral("Firma A")));
        QVERIFY(tekst.contains(QStringLiteral("Różnica (+)")));
        // 100 x 4.30 and 400 x 4.30 against 4.25: +5.00 and +20.00; 100 x 4.20: -5.00
        QVERIFY(tekst.contains(QStringLiteral("+ 25,00 PLN")));
        QVERIFY(tekst.contains(QStringLiteral("- 5,00 PLN")));
        QVERIFY(tekst.contains(QStringLiteral("WB 7")));
        // The operation row: 400.00 x 4.30 = 1720.00, with the locale's non-breaking space as the
        // group separator.
        QVERIFY(tekst.contains(QStringLiteral("1\u00A0720,00")));
        QVERIFY(!tekst.contains(QStringLiteral("<<")));

        // the settlements of the deposit
        TfrmRozliczenieOdRachunek lista(QStringLiteral("WB 7"), 20, Euro, 0);
        lista.DrukujClick();
        const QByteArray rtf = CzytajPlik(QDir(FolderWydrukow).filePath(QStringLiteral("RozliczenieOdOperacji.rtf")));
        QVERIFY(rtf.contains("FS 5/2024 (10.01.2024)"));
        QVERIFY(rtf.contains("Lista rozlicze\\'f1 wykonanych za pomoc\\'b9 operacji bankowej WB 7"));
        // The second file opened through the shell.
        QCOMPARE(powloka.otwarte.size(), 2);

        // prepayments of the sales register
        DaneRozliczenia p;
        p.Numer = QStringLiteral("ZAL 9");
        p.IDKontrahent = 10;
        p.Data = QDate(2024, 1, 2);
        p.IDWaluta = Euro;
        p.Kurs = Z(4, 20);
        p.Kwota = Z(75);
        DodajRozliczenie(RejestrPrzedplatSprzedazy, 1, p);
        TfrmRozliczenie przedplaty;
        przedplaty.Ustaw(1, RejestrPrzedplatSprzedazy, 0, 0, QString(), 0, 0, 1, 0, 0, 0);
        QCOMPARE(przedplaty.windowTitle(), QStringLiteral("Przedpłaty wszystkie"));
        // In the prepayments list the contractor column is shown and the difference column is
        // hidden.
        QVERIFY(!przedplaty.dbgRozliczenie->isColumnHidden(ModelRozliczen::kKontrahent));
        QVERIFY(przedplaty.dbgRozliczenie->isColumnHidden(ModelRozliczen::kRoznicaDodatnia));
        przedplaty.actDrukuj->trigger();
        const QByteArray prz = CzytajPlik(QDir(FolderWydrukow).filePath(QStringLiteral("Przedplaty.rtf")));
        QVERIFY(prz.contains("Sprzeda\\'bf"));
        QVERIFY(prz.contains("ZAL 9"));
        QVERIFY(prz.contains("Kowalski"));
        // None of the three prints showed a message.
        QCOMPARE(k.ile(), 0);
    }

    // A settlement another workstation adds while the window is open is in the stored totals.
    // The list reloads while a question is open (the listener reacts to another workstation):
    // the answer still acts on the row that was chosen when the command began.
    void przeladowaniePodczasPytania()
    {
        const int id = Dok(b(), QStringLiteral("FS 8/2024"), Z(600), Z(4, 25));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 8/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        m_kwotaEdytora = Z(100);
        okno.actDodaj->trigger();
        okno.actDodaj->trigger();
        QCOMPARE(okno.model->rowCount(), 2);
        okno.UstawBiezacy(1);
        // Ids are taken before the delete, so the checks can tell which row went.
        const int wybrany = okno.model->IdWiersza(1);
        const int drugi = okno.model->IdWiersza(0);
        // 64 vectors of sizes 1 to 16, kept until the end of the test, are allocated right after
        // the reload.
        std::vector<QVector<WierszListyRozliczen>> smieci;
        // Every message, including the delete question, first reloads the list with the chosen row
        // and is then answered Yes.
        ObslugaKomunikatow poprzednia = UstawObslugeKomunikatow([&](const QString &, const QString &, int) {
            // the listener's reload, then other work reusing the memory the old rows had
            okno.Odswiez(wybrany);
            for (int n = 1; n <= 16; ++n)
                for (int i = 0; i < 4; ++i)
                    smieci.emplace_back(n);
            return KomunikatIdTak;
        });
        okno.actKasuj->trigger();
        UstawObslugeKomunikatow(std::move(poprzednia));
        // The chosen row is deleted both from the list and from the database, and the other row
        // survives.
        QCOMPARE(okno.model->rowCount(), 1);
        QCOMPARE(okno.model->IdWiersza(0), drugi);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE WHERE IDROZLICZENIE = %1").arg(wybrany)), 0);
    }

    // After the window closes, the stored document totals come from every settlement in the
    // database, including one added by another connection that the window never loaded.
    void sumyPoZamknieciu()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 2/2024"), Z(600), Z(4, 25));
        TfrmRozliczenie okno;
        okno.Ustaw(10, id, Euro, 30, QStringLiteral("FS 2/2024"), Z(600), Z(4, 25), 1, 0, 0, 0);
        m_kwotaEdytora = Z(100);
        okno.actDodaj->trigger();
        Baza drugie;
        drugie.Polacz(m_baza->sciezka());
        // Written through a second connection: 200.00 at 4.2 with a new id from the generator.
        Wykonaj(drugie, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA, KURS,"
                                       " JEDNOSTKA, DATAROZLICZENIA, IDFIRMA, KOREKTAPLN) VALUES"
                                       " (GEN_ID(G$_IDROZLICZENIE, 1), :p0, 200, 698582, 4.2, 1, '2024-01-21', 1, 0)"),
                {id});
        // the window still holds its own totals
        QCOMPARE(okno.Rozliczone, Z(100));
        okno.reject();
        // Expected totals: 100.00 + 200.00 = 300.00 settled, +5.00 from the 4.30 row and -10.00
        // from the 4.2 row.
        ZapiszSumyRozliczenDokumentu(id);
        Transakcja tr(b(), OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT ROZLICZONE, ROZNICADODATNIA, ROZNICAUJEMNA FROM REJESTR WHERE IDREJESTR = :ID"));
        q.UstawInt(QStringLiteral("ID"), id);
        q.Otworz();
        QCOMPARE(q.Kwota(0), Z(300));
        QCOMPARE(q.Kwota(1), Z(5));
        QCOMPARE(q.Kwota(2), -Z(10)); // 840.00 - 850.00
    }

    // Choosing a prepayment: a sign that cannot settle is refused; 150.00 for 100.00 is split.
    void wyborPrzedplaty()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 3/2024"), Z(100), Z(4, 25));
        DaneRozliczenia p;
        p.Numer = QStringLiteral("ZAL 1");
        p.IDKontrahent = 10;
        p.Data = QDate(2024, 1, 2);
        p.IDWaluta = Euro;
        p.Kurs = Z(4, 20);
        // Two prepayments for contractor 10: -20.00 dated 2 January and 150.00 dated 3 January.
        p.Kwota = -Z(20);
        DodajRozliczenie(RejestrPrzedplatSprzedazy, 1, p);
        p.Data = QDate(2024, 1, 3);
        p.Kwota = Z(150);
        DodajRozliczenie(RejestrPrzedplatSprzedazy, 1, p);

        TfrmRozliczenie okno;
        // The register id passed as the document, together with the real document id as the last
        // argument, opens the window as a chooser of prepayments. The number keeps its trailing
        // space in the title.
        okno.Ustaw(10, RejestrPrzedplatSprzedazy, Euro, 0, QStringLiteral("FS 3/2024 "), Z(100), 0, 1, 0, 0, id);
        QCOMPARE(okno.Tryb, TrybRozliczen::PrzedplatyDoWyboru);
        QCOMPARE(okno.windowTitle(), QStringLiteral("Wybierz przedpłaty do rozliczenia dokumentu: FS 3/2024 "));
        // Adding from a bank operation is off while choosing prepayments.
        QVERIFY(!okno.actZOperacjiBankowej->isEnabled());
        QCOMPARE(okno.model->rowCount(), 2);
        // Row 0 is the -20.00 prepayment, refused without sending anything.
        okno.UstawBiezacy(0);
        okno.actWybierzPrzedplate->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dokumentu FS 3/2024 nie można rozliczyć tą przedpłatą."));
        QVERIFY(!okno.PrzeslanoPrzedplate);

        okno.UstawBiezacy(1);
        // Yes to using only part of the 150.00 prepayment.
        k.odpowiedz(6);
        okno.actWybierzPrzedplate->trigger();
        QCOMPARE(k.komunikaty().at(k.ile() - 2).tekst,
                 QStringLiteral("Ta przedpłata równa 150,00 EUR przekracza kwotę\r\npozostałą do rozliczenia wynoszącą "
                                "100,00 EUR\r\n\r\nCzy wykorzystać tylko jej część, pozostawiając resztę ?"));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Wybrana przedpłata została właśnie przesłana do rozliczenia.\r\n"
                                                   "Teraz wyświetlone zostanie okno rozliczeń dla: FS 3/2024"));
        QVERIFY(okno.PrzeslanoPrzedplate);
        // The window marks a sent prepayment in SumaUjemna with ZnacznikPrzeslanejPrzedplaty.
        QCOMPARE(okno.SumaUjemna, ZnacznikPrzeslanejPrzedplaty);
        QCOMPARE(SumaRozliczen(id), Z(100));
        // The register keeps the -20.00 and the 50.00 left after moving 100.00 to the document.
        QCOMPARE(SumaRozliczen(RejestrPrzedplatSprzedazy), Z(30)); // -20.00 and the 50.00 left
    }

    // "Rozlicz przedpłatą" in the main window: a prepayment of 150.00 used for a document of
    // 100.00 is split and moved, the document's settlement window opens at once and the
    // document stores its totals.
    void glowneOknoPrzedplata()
    {
        SkryptowaneKomunikaty k; // every question answered with its default (Yes)
        const int id = Dok(b(), QStringLiteral("FS 8/2024"), Z(100), Z(4, 25));
        DaneRozliczenia p;
        p.Numer = QStringLiteral("ZAL 8");
        p.IDKontrahent = 10;
        p.Data = QDate(2024, 1, 2);
        p.IDWaluta = Euro;
        p.Kurs = Z(4, 20);
        p.Jednostka = 1;
        p.Kwota = Z(150);
        DodajRozliczenie(RejestrPrzedplatSprzedazy, 1, p);
        // Sales mode, so the main window works on the sales register that holds the prepayment.
        TrybPracy = rrSprzedaz;
        TfrmMain glowne;
        glowne.dtpData->setDate(QDate(2024, 1, 31));
        QVERIFY(glowne.PrzejdzDoDokumentu(id));
        QList<TrybRozliczen> tryby;
        // Records each settlement window's mode, skipping repeat calls for the same mode in a row.
        // In the chooser it picks row 0 and triggers the choice from the event loop after the
        // responder returns; the document's window is simply closed.
        OdpowiadajNaOknaModalne([&tryby](QWidget *w) {
            // each window once: the prepayments are chosen from, the document's is closed
            auto *r = qobject_cast<TfrmRozliczenie *>(w);
            if (!r || (!tryby.isEmpty() && tryby.last() == r->Tryb))
                return;
            tryby << r->Tryb;
            if (r->Tryb == TrybRozliczen::PrzedplatyDoWyboru) {
                r->UstawBiezacy(0);
                QTimer::singleShot(0, r->actWybierzPrzedplate, &QAction::trigger);
            } else {
                r->reject();
            }
        });
        glowne.actRozliczPrzedplata->trigger();
        ZatrzymajOdpowiadanie();
        // The chooser opens first, then the document's window at once.
        QCOMPARE(tryby, (QList<TrybRozliczen>{TrybRozliczen::PrzedplatyDoWyboru, TrybRozliczen::Dokument}));
        QVERIFY(glowne.PrzejdzDoDokumentu(id));
        QCOMPARE(glowne.BiezacyDokument()->ROZLICZONE, Z(100));
        // 100.00 of the prepayment at 4.20 is 420.00 against 425.00 at the document's rate. The
        // register keeps 150.00 - 100.00 = 50.00.
        QCOMPARE(glowne.BiezacyDokument()->ROZNICAUJEMNA, -Z(5)); // 420.00 - 425.00
        QCOMPARE(SumaRozliczen(RejestrPrzedplatSprzedazy), Z(50));
        // settled: the command says so
        k.wyczysc();
        glowne.actRozliczPrzedplata->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dokument FS 8/2024 jest już rozliczony."));
    }

    // The chooser: the radio texts, the rows, the newest current, and the choice returns the
    // unassigned amount.
    void wyborOperacji()
    {
        // Deposit 20: 1000.00 with 400.00 used, dated 15 January. Deposit 21: 50.00 unused, dated
        // 10 January.
        Wplata(b(), 20, Z(1000), Z(4, 30), Z(400), QDate(2024, 1, 15));
        Wplata(b(), 21, Z(50), Z(4, 30), Z(0), QDate(2024, 1, 10));
        {
            // The second argument 1 lists withdrawals. Both operations are deposits, so the list
            // is empty. The window is scoped so it is gone before the next one opens.
            TfrmWyborOperacjiDoRozlicz okno(5, 1, 10);
            QCOMPARE(okno.rbWszystkie->text(), QStringLiteral("wszystkie wypłaty nieprzypisane do rozliczeń"));
            QCOMPARE(okno.rbKontrahent->text(), QStringLiteral("wybrane -> Kowalski "));
            QCOMPARE(okno.model->rowCount(), 0);
        }
        TfrmWyborOperacjiDoRozlicz okno(5, 0, 10);
        QCOMPARE(okno.rbWszystkie->text(), QStringLiteral("wszystkie wpłaty nieprzypisane do rozliczeń"));
        // Both deposits are listed, and the newer deposit 20 is current, in row 1.
        QCOMPARE(okno.model->rowCount(), 2);
        QCOMPARE(okno.Biezaca()->IDRACHUNEK, 20);
        QCOMPARE(okno.model->Pasmo(ModelOperacjiDoRozliczenia::kWartosc), QStringLiteral("Wartość operacji w EUR"));
        QCOMPARE(Komorka(okno.dbgRachunek, 1, ModelOperacjiDoRozliczenia::kWartosc), QStringLiteral("1\u00A0000,00"));
        // The remaining value is 1000.00 - 400.00 used = 600.00.
        QCOMPARE(Komorka(okno.dbgRachunek, 1, ModelOperacjiDoRozliczenia::kWartoscPozostala), QStringLiteral("600,00"));

        // Clicks the choose button of the modal chooser that WybierzOperacjeDoRozliczenia opens.
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *o = qobject_cast<TfrmWyborOperacjiDoRozlicz *>(w))
                o->btnWybierz->click();
        });
        WybranaOperacja op;
        QVERIFY(WybierzOperacjeDoRozliczenia(5, 0, 10, op));
        ZatrzymajOdpowiadanie();
        QCOMPARE(op.IDRachunek, 20);
        // The choice carries the unassigned 600.00, not the deposit's full 1000.00.
        QCOMPARE(op.Kwota, Z(600));
        QCOMPARE(op.Numer, QStringLiteral("WB 7"));
        QCOMPARE(op.NumerTabeli, QStringLiteral("9/A/NBP/2024"));
    }

    // The main window: a sales invoice paid from a posted deposit through "Dodaj z operacji
    // bankowej" shows its exchange difference in the register view; the account view lists the
    // settlements made from the deposit.
    void glowneOknoRozliczaZWplaty()
    {
        SkryptowaneKomunikaty k;
        const int id = Dok(b(), QStringLiteral("FS 9/2024"), Z(600), Z(4, 25));
        Wplata(b(), 20, Z(1000), Z(4, 30), Z(0));
        // the real chooser, answered by its first button
        OknaRozliczen_().WybierzOperacje = m_okna.WybierzOperacje;
        m_kwotaEdytora = Z(600);
        TrybPracy = rrSprzedaz;
        TfrmMain glowne;
        glowne.dtpData->setDate(QDate(2024, 1, 31));
        QVERIFY(glowne.PrzejdzDoDokumentu(id));
        // Shared between the copies of the responder, so the first settlement window starts the
        // bank-operation add only once. The window is closed once it has a row.
        auto rozpoczete = std::make_shared<bool>(false);
        OdpowiadajNaOknaModalne([rozpoczete](QWidget *w) {
            if (auto *o = qobject_cast<TfrmWyborOperacjiDoRozlicz *>(w)) {
                o->btnWybierz->click();
            } else if (auto *r = qobject_cast<TfrmRozliczenie *>(w)) {
                if (!*rozpoczete) {
                    *rozpoczete = true;
                    QTimer::singleShot(0, r->actZOperacjiBankowej, &QAction::trigger);
                } else if (r->model->rowCount() > 0) {
                    r->reject();
                }
            }
        });
        glowne.actRozliczenie->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(glowne.PrzejdzDoDokumentu(id));
        const WierszRejestru *d = glowne.BiezacyDokument();
        QVERIFY(d);
        QCOMPARE(d->ROZLICZONE, Z(600));
        // 600.00 x 4.30 = 2580.00 against 600.00 x 4.25 = 2550.00. The deposit's used amount rises
        // from 0 to 600.00.
        QCOMPARE(d->ROZNICADODATNIA, Z(30)); // 2580.00 - 2550.00
        QCOMPARE(Uzyte(b(), 20), Z(600));
        // After the run, no document number is left recorded as being settled, and both display
        // hooks are set.
        QVERIFY(NumerRozliczanegoDokumentu.isEmpty());
        QVERIFY(PokazRozliczeniaOperacji);
        // the contractor list's prepayments: that contractor's prepayments of the register
        QVERIFY(PokazPrzedplatyKontrahenta);
        QString tytul;
        TrybRozliczen tryb = TrybRozliczen::Dokument;
        // Captures the title and mode of the prepayments window, then closes it.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *r = qobject_cast<TfrmRozliczenie *>(w)) {
                tytul = r->windowTitle();
                tryb = r->Tryb;
                r->reject();
            }
        });
        WybranyRodzajDokumentu = 0;
        PokazPrzedplatyKontrahenta(10);
        ZatrzymajOdpowiadanie();
        // The title carries the contractor's name with its trailing space.
        QCOMPARE(tytul, QStringLiteral("Przedpłaty -> Kowalski "));
        QCOMPARE(tryb, TrybRozliczen::PrzedplatyKontrahenta);

        // Operation 20's list holds the one settlement just made.
        TfrmRozliczenieOdRachunek lista(QStringLiteral("WB 7"), 20, Euro, 0);
        QCOMPARE(lista.windowTitle(), QStringLiteral("Lista rozliczeń wykonanych za pomocą operacji bankowej WB 7"));
        QCOMPARE(lista.model->rowCount(), 1);
        QVERIFY(lista.btnDrukuj->isEnabled());
        QCOMPARE(Komorka(lista.dbgRozliczenie, 0, ModelRozliczenOperacji::kNrFaktury),
                 QStringLiteral("FS 9/2024 (10.01.2024)"));
        // The PLN value of that settlement, 2580.00, with the non-breaking group separator.
        QCOMPARE(Komorka(lista.dbgRozliczenie, 0, ModelRozliczenOperacji::kWartoscPLN), QStringLiteral("2\u00A0580,00"));
        QCOMPARE(Komorka(lista.dbgRozliczenie, 0, ModelRozliczenOperacji::kKontrahent), QStringLiteral("Kowalski "));
    }
};

// Creates the application and runs every private slot, with init and cleanup around each test. The
// moc output is included at the end because this Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRozliczeniaOkna)
#include "tst_rozliczenia_okna.moc"
