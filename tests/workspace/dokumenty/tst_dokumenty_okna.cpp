// The document commands of the main window over a real database, driven through their dialogs:
// the editor (defaults for the next document, the date bound, the choosers' keys, the rate
// lookup, units kept), new, edit with its follow-ups, delete, bulk deletion, sums, one group for
// all visible documents, the move between the registers and re-currency.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Dokumenty/EditPrzewalutFakt_Wex.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Dokumenty/PoleKwotyDokumentu.h"
#include "Dokumenty/SumaDokumentow_Wex.h"
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Kursy/PolaKursu.h"
#include "Main/Main.h"
#include "Main/ModelRejestru.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The currency id written into IDWALUTA by Dok and by Rozliczenie, so every document and
// settlement those helpers insert is in this currency.
constexpr int Euro = 698582;
// The currency id of the second rate row in the table of 30 January 2024, which is quoted per
// 10000 units.
constexpr int Dolar = 2;
// Builds a Money from złote and grosze. The tests' numbers use four decimal places (a stored rate
// of 43000 reads back as 4.3000), so one grosz is 100 units and Z(5308, 61) is 5308 × SkalaKwoty +
// 6100.
constexpr Money Z(qint64 zlote, qint64 grosze = 0) { return zlote * SkalaKwoty + grosze * 100; }

// Writes one document straight into REJESTR in its own committed transaction and returns the new
// IDREJESTR. Firm 1, contractor 10, table kind 30 and the currency are fixed, the conversion date
// equals the document date and nothing is settled. The group stays NULL unless one is given;
// `kurs` and `jednostka` go in as given.
int Dok(Baza &b, const QString &numer, const QDate &data, Money netto, Money kurs, int jednostka = 1,
        int status = 0, QVariant grupa = QVariant())
{
    Transakcja tr(b);
    Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE,"
                                   " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, IDGRUPA, KOREKTAPLN,"
                                   " ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (:S, 1, :N, :D, :D, :NETTO, 0, :K, :J,"
                                   " 698582, 10, 30, :G, 0, 0, 0) RETURNING IDREJESTR"));
    // Status 0 is the value that the move to purchases, tested below, changes to 1.
    q.UstawInt(QStringLiteral("S"), status);
    q.UstawTekst(QStringLiteral("N"), numer);
    q.UstawDate(QStringLiteral("D"), data);
    q.UstawKwote(QStringLiteral("NETTO"), netto);
    q.UstawKurs(QStringLiteral("K"), kurs);
    q.UstawInt(QStringLiteral("J"), jednostka);
    // An invalid QVariant means no group. The bound NULL leaves IDGRUPA empty, and Pole reads that
    // back as an empty string.
    if (grupa.isValid())
        q.UstawInt(QStringLiteral("G"), grupa.toInt());
    else
        q.UstawNull(QStringLiteral("G"));
    // RETURNING makes the insert yield one row, so the new id can be read before the commit.
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// Adds one settlement of `kwota` at `kurs` with unit 1, then recomputes ROZLICZONE as the sum of
// all the document's settlements. Two settlements of +50 and −50 leave ROZLICZONE at 0 while both
// rows still exist; this is the case the delete and bulk-delete tests expect to be refused.
void Rozliczenie(Baza &b, int idRejestr, Money kwota, Money kurs, const QDate &data)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA,"
                           " DATAROZLICZENIA, KOREKTAPLN) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), :p0, 'WB', :p1, 698582,"
                           " :p2, 1, :p3, 0)"),
            {idRejestr, K(kwota), K(kurs), data});
    // This runs after the insert, so the SUM always sees at least the settlement just written.
    Wykonaj(b, QStringLiteral("UPDATE REJESTR SET ROZLICZONE = (SELECT SUM(KWOTA) FROM ROZLICZENIE WHERE IDREJESTR = :p0)"
                              " WHERE IDREJESTR = :p0"),
            {idRejestr});
}

// Reads one column of one document as text through a read-only transaction. The column name is
// spliced into the statement and the id is bound.
QString Pole(Baza &b, const QString &kolumna, int id)
{
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT %1 FROM REJESTR WHERE IDREJESTR = :ID").arg(kolumna));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    // "<brak>" stands for a missing row, which is how the tests tell that a document was deleted;
    // a NULL column comes back as an empty string.
    return q.Eof() ? QStringLiteral("<brak>") : q.Tekst(0);
}

// Answers the modal windows in turn: each new window gets the next step.
class Kolejne
{
public:
    // The callback can be handed the same window more than once. Comparing with m_ostatnie skips a
    // window already answered, and once the list is used up every later window is left alone.
    // Steps run in list order, each with the window it was given.
    explicit Kolejne(QList<std::function<void(QWidget *)>> kroki) : m_kroki(std::move(kroki))
    {
        OdpowiadajNaOknaModalne([this](QWidget *w) {
            // m_ostatnie is a QPointer, so it turns null when the answered window is destroyed. A
            // later window that happens to get the same address is still treated as new.
            if (w == m_ostatnie || m_kroki.isEmpty())
                return;
            m_ostatnie = w;
            ++m_obsluzone;
            // The step is taken off the list before it runs. If it leads to another modal window,
            // as continuous entry does when it reopens the editor, that window goes to the next
            // step.
            m_kroki.takeFirst()(w);
        });
    }
    // Answering stops when the object goes out of scope. This is why the tests keep each Kolejne
    // in a block around the action that opens its window.
    ~Kolejne() { ZatrzymajOdpowiadanie(); }
    // The tests compare this after the action to prove how many windows actually opened.
    int obsluzone() const { return m_obsluzone; }

private:
    QList<std::function<void(QWidget *)>> m_kroki;
    QPointer<QWidget> m_ostatnie;
    // Counts the windows that were handed to a step.
    int m_obsluzone = 0;
};

// The editor step: `zmien` fills it, then OK (or Anuluj when `ok` is false).
std::function<void(QWidget *)> Edytor(std::function<void(TfrmEditRejestr *)> zmien, bool ok = true)
{
    // A QVERIFY inside the lambda returns only from the lambda: a window of the wrong type fails
    // the test and skips the rest of the step. An empty `zmien`, as in Edytor({}, false), leaves
    // the editor as it opened.
    return [zmien, ok](QWidget *w) {
        auto *e = qobject_cast<TfrmEditRejestr *>(w);
        QVERIFY(e);
        if (zmien)
            zmien(e);
        if (ok) {
            // OK must already be enabled by what `zmien` filled in. Otherwise the click would do
            // nothing and the dialog would stay open.
            QVERIFY(e->bbtnOK->isEnabled());
            e->bbtnOK->click();
        } else
            e->bbtnAnuluj->click();
    };
}

} // namespace

class TestDokumentyOkna : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // One test database serves the whole case. The data module opens it through LokalizacjaBazy,
    // and the SQL helpers reach it through b().
    std::unique_ptr<TestowaBaza> m_baza;
    // Rebuilt by every Okno call and dropped in cleanup, so no main window outlives its test.
    std::unique_ptr<TfrmMain> m_okno;
    // The value every stubbed chooser returns; 0 plays a chooser closed without a choice.
    int m_wybor = 0;

    Baza &b() { return m_baza->baza(); }

    // TrybPracy is set before construction so the window opens on the given register. "Today" is
    // fixed at 20 March 2024 and the shown month at January 2024, the month most documents below
    // are dated in.
    TfrmMain &Okno(int widok = rrSprzedaz)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        m_okno->Dzisiaj = [] { return QDate(2024, 3, 20); };
        m_okno->dtpData->setDate(QDate(2024, 1, 31));
        return *m_okno;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // The program's globals point at a temporary home before the database is created.
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        // The database path must be known before UtworzDataModule opens it.
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        // Firm 1 and contractor 10 match the ids Dok hardcodes. Contractor 11 is the one a later
        // F2 chooses, and group 1 is the one the group choosers return.
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (11, 'Nowak', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        // the average-rate table of Tuesday 30 January 2024: EUR 4.3000 per 1, HUF 1.1234 per 100,
        // a rate per 10000 units for USD
        Wykonaj(b(), QStringLiteral("INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (1, '2024-01-30', '020/A/NBP/2024', 30)"));
        // The euro rate: 4.3 per 1 unit in table 1, whose date is the conversion date used by most
        // documents below.
        Wykonaj(b(), QStringLiteral("INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1, 4.3, 1, 698582, 1)"));
        // The dollar rate: 40000 per 10000 units, that is 4 PLN a dollar. The rate lookup copies
        // both the rate and the unit from this row.
        Wykonaj(b(), QStringLiteral("INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (2, 40000, 10000, 2, 1)"));
    }

    void init()
    {
        // Globals are reset before each test because the commands save defaults into them (date,
        // conversion date, currency, contractor hints).
        UstawGlobalneProgramu(*m_dom);
        IDFirma = 1;
        PodpowiadajKontrahenta = true;
        CiagleWprowadzanieDokumentow = false;
        // Settlements are deleted first so that no settlement is left pointing at a document
        // removed on the next line.
        Wykonaj(b(), QStringLiteral("DELETE FROM ROZLICZENIE"));
        // Documents with ids 1 and 2 stay; every other row left by an earlier test goes.
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR > 2"));
        m_wybor = 0;
        // All four choosers read the same m_wybor, so a test sets it just before the chooser it
        // triggers.
        WyboryDokumentu.Kontrahent = [this] { return m_wybor; };
        WyboryDokumentu.Waluta = [this] { return m_wybor; };
        WyboryDokumentu.RodzajTabeli = [this] { return m_wybor; };
        WyboryDokumentu.Grupa = [this] { return m_wybor; };
    }

    void cleanup()
    {
        // Answering stops before the window is destroyed, so no leftover step acts on a window
        // closing with it.
        ZatrzymajOdpowiadanie();
        m_okno.reset();
    }

    void cleanupTestCase()
    {
        // Torn down in the reverse order of creation: window, data module, database, temporary
        // home.
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // ---- the editor ----------------------------------------------------------------------

    void edytorZakresDatIKlawisze()
    {
        // Message boxes are scripted: k counts them, keeps their titles and texts, and gives
        // queued answers.
        SkryptowaneKomunikaty k;
        TfrmEditRejestr e;
        DaneDokumentu d;
        d.Numer = QStringLiteral("FV/1");
        d.Data = QDate(2024, 1, 15);
        d.DataPrzeli = QDate(2024, 1, 10);
        d.TerminPlatnosci = QDate(2024, 1, 22);
        d.Netto = Z(100);
        d.Kurs = 43000;
        d.IDKontrahent = 10;
        d.IDWaluta = Euro;
        d.Jednostka = 1;
        // With the second argument false, the document date is held to the document's month (1 to
        // 31 January 2024). With it true, as below, the limit is the whole year 2024.
        e.Ustaw(d, false, false);
        QCOMPARE(e.dtpData->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(e.dtpData->maximumDate(), QDate(2024, 1, 31));
        // the given conversion date stays; a new document date resets it to the previous working day
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2024, 1, 10));
        // 22 January 2024 is a Monday, so the conversion date falls back to the previous working
        // day, Friday 19 January.
        e.dtpData->setDate(QDate(2024, 1, 22)); // Monday -> Friday 19th
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2024, 1, 19));
        e.Ustaw(d, true, false);
        QCOMPARE(e.dtpData->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(e.dtpData->maximumDate(), QDate(2024, 12, 31));
        QVERIFY(e.bbtnOK->isEnabled());

        // "Lista" cancelled keeps the contractor; F2 cancelled empties it and disables OK
        m_wybor = 0;
        e.bbtnListaKontrahent->click();
        QCOMPARE(e.edtKontrahent->text(), QStringLiteral("Kowalski "));
        QVERIFY(e.bbtnOK->isEnabled());
        QTest::keyClick(e.edtKontrahent, Qt::Key_F2);
        QCOMPARE(e.edtKontrahent->text(), QString());
        QVERIFY(!e.bbtnOK->isEnabled());
        m_wybor = 11;
        QTest::keyClick(e.edtKontrahent, Qt::Key_F2);
        QCOMPARE(e.Dane().IDKontrahent, 11);
        QVERIFY(e.bbtnOK->isEnabled());
        // typing into a chooser's field is refused; Tab is not
        QTest::keyClick(e.edtKontrahent, Qt::Key_A);
        // A typed character raises exactly one message; the Tab that follows adds none.
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
        QTest::keyClick(e.edtKontrahent, Qt::Key_Tab);
        QCOMPARE(k.ile(), 1);
        // the group: F2 takes the chooser's result as it is
        m_wybor = 1;
        QTest::keyClick(e.edtGrupa, Qt::Key_F2);
        QCOMPARE(e.Dane().IDGrupa, 1);
        m_wybor = 0;
        // With the group chooser returning 0, BitBtn1 leaves the document without a group.
        e.BitBtn1->click();
        QCOMPARE(e.Dane().IDGrupa, 0);

        // the currency lock
        e.Ustaw(d, false, true);
        m_wybor = Dolar;
        e.bbtnListaWaluta->click();
        QCOMPARE(e.Dane().IDWaluta, Euro);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dla tego dokumentu są już spłaty,\r\ndlatego nie można zmienić waluty."));
        // F2 in the currency field is the keyboard's way to the chooser (the lock answers it too)
        QTest::keyClick(e.edtWaluta, Qt::Key_F2);
        QCOMPARE(e.Dane().IDWaluta, Euro);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dla tego dokumentu są już spłaty,\r\ndlatego nie można zmienić waluty."));
        // without it a new currency clears the rate
        e.Ustaw(d, false, false);
        QTest::keyClick(e.edtWaluta, Qt::Key_F2);
        QCOMPARE(e.Dane().IDWaluta, Dolar);
        QCOMPARE(e.Dane().Kurs, Money(0));
        QVERIFY(!e.bbtnOK->isEnabled());
        // a negative rate is no rate
        e.rxceKurs->setText(QStringLiteral("-4,3"));
        QVERIFY(!e.bbtnOK->isEnabled());
        // a value shown with its thousands separators can be edited in place
        e.rxceNetto->UstawWartosc(Z(1234567, 89));
        e.rxceNetto->setFocus();
        e.rxceNetto->end(false);
        QTest::keyClick(e.rxceNetto, Qt::Key_Backspace);
        QTest::keyClick(e.rxceNetto, Qt::Key_1);
        QCOMPARE(e.rxceNetto->Wartosc(), Z(1234567, 81));
    }

    // Units other than 1 and 100 are shown and kept; the lookup sets the table's unit.
    void edytorJednostkiIKurs()
    {
        SkryptowaneKomunikaty k;
        TfrmEditRejestr e;
        DaneDokumentu d;
        d.Numer = QStringLiteral("FV/1");
        d.Data = QDate(2024, 1, 31);
        d.DataPrzeli = QDate(2024, 1, 30);
        d.TerminPlatnosci = QDate(2024, 2, 7);
        d.Netto = Z(100);
        d.IDKontrahent = 10;
        d.IDWaluta = Euro;
        d.Kurs = 43000;
        // Units 10, 10000 and 1000000 pass through Ustaw and back out of Dane unchanged.
        for (int j : {10, 10000, 1000000}) {
            d.Jednostka = j;
            e.Ustaw(d, false, false);
            QCOMPARE(e.Dane().Jednostka, j);
        }
        QVERIFY(!e.bbtnWprowadzKurs->isEnabled());
        // Table kind 30, a zero rate and the dollar enable "Wprowadź kurs". The lookup reads table
        // 020/A/NBP/2024 of 30 January, the conversion date, and copies 40000 per 10000 units.
        d.IDRodzajeTabel = 30;
        d.Kurs = 0;
        d.Jednostka = 1;
        d.IDWaluta = Dolar;
        e.Ustaw(d, false, false);
        QVERIFY(e.bbtnWprowadzKurs->isEnabled());
        e.bbtnWprowadzKurs->click();
        QCOMPARE(e.Dane().Kurs, Money(40000 * SkalaKwoty));
        QCOMPARE(e.Dane().Jednostka, 10000);
        QCOMPARE(e.Dane().NumerTabeli, QStringLiteral("020/A/NBP/2024"));
        QVERIFY(e.bbtnOK->isEnabled());

        // the kind's name is read whole in its read-only field, not cut to "NBP - tabela A kursy"
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        const QString rodzaj = e.edtRodzajeTabel->text();
        QVERIFY(rodzaj.startsWith(QStringLiteral("NBP - tabela A")));
        // Eight pixels beyond the text width leave room for the line edit's frame and margins.
        const int potrzebna = e.edtRodzajeTabel->fontMetrics().horizontalAdvance(rodzaj) + 8;
        QVERIFY2(e.edtRodzajeTabel->width() >= potrzebna,
                 qPrintable(QStringLiteral("%1 < %2").arg(e.edtRodzajeTabel->width()).arg(potrzebna)));
    }

    // ---- new document -------------------------------------------------------------------

    void nowyDokument()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // One document is already in the view, so after a cancelled editor the view must still
        // hold exactly one row.
        Dok(b(), QStringLiteral("FV/10"), QDate(2024, 1, 5), Z(1), 43000);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        o.defIDKontrahent = 10;
        // Kept to show that a cancelled editor saves nothing into the default date.
        const QDate data = DomyslnaDataDokumentu;
        {
            Kolejne kroki({Edytor([](TfrmEditRejestr *e) { e->edtNumer->setText(QStringLiteral("X")); }, false)});
            o.actDodaj->trigger();
        }
        QCOMPARE(DomyslnaDataDokumentu, data);
        QCOMPARE(o.dsRejestr->rowCount(), 1);

        // keyboard alone: number, value, Tab to the kind, F2, "Wprowadź kurs", OK
        {
            Kolejne kroki({Edytor([this](TfrmEditRejestr *e) {
                QCOMPARE(e->edtKontrahent->text(), QStringLiteral("Kowalski "));
                QTest::keyClicks(e->edtNumer, QStringLiteral("FV/1"));
                // 31 January 2024 is a Wednesday, so the conversion date moves to Tuesday 30
                // January, the date of the only table.
                e->dtpData->setDate(QDate(2024, 1, 31));
                QCOMPARE(e->dtpDataPrzeli->date(), QDate(2024, 1, 30));
                e->rxceNetto->setFocus();
                e->rxceNetto->selectAll();
                QTest::keyClicks(e->rxceNetto, QStringLiteral("1234,56"));
                // The euro chosen here and kind 30 chosen below are what the lookup needs to find
                // 4.3000 in that table.
                m_wybor = Euro;
                e->bbtnListaWaluta->click();
                m_wybor = 30;
                QTest::keyClick(e->edtRodzajeTabel, Qt::Key_F2);
                e->bbtnWprowadzKurs->click();
                QCOMPARE(e->rxceKurs->Wartosc(), Money(43000));
            })});
            o.actDodaj->trigger();
            QCOMPARE(kroki.obsluzone(), 1);
        }
        const int nowy = o.IdBiezacegoDokumentu();
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), nowy), QStringLiteral("FV/1"));
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), nowy), QStringLiteral("1234.5600"));
        QCOMPARE(Pole(b(), QStringLiteral("KURS"), nowy), QStringLiteral("4.3000"));
        QCOMPARE(Pole(b(), QStringLiteral("JEDNOSTKA"), nowy), QStringLiteral("1"));
        QCOMPARE(Pole(b(), QStringLiteral("IDRODZAJETABEL"), nowy), QStringLiteral("30"));
        QCOMPARE(o.BiezacyDokument()->WartoscPLN, Z(5308, 61)); // 1234.56 x 4.30 = 5308.608
        // Saving stores this document's dates, currency and table kind as the defaults the next
        // editor starts from.
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 31));
        QCOMPARE(DomyslnaDataPrzeliczenia, QDate(2024, 1, 30));
        QCOMPARE(DomyslnaWalutaDokumentu, Euro);
        QCOMPARE(o.defIDRodzajTabel, 30);
        // The log writes the value with the Polish decimal comma and the date as dd.MM.yyyy.
        const QByteArray log = CzytajPlik(FolderDanych + QStringLiteral("/Proglog.txt"));
        QVERIFY(log.contains("zapisano nowy dokument FV/1 z dnia 31.01.2024 kwota 1234,56 EUR"));

        // the next editor starts from the saved values, with an empty number and no amounts
        {
            Kolejne kroki({Edytor([](TfrmEditRejestr *e) {
                const DaneDokumentu d = e->Dane();
                QCOMPARE(d.Numer, QString());
                QCOMPARE(d.Data, QDate(2024, 1, 31));
                QCOMPARE(d.IDWaluta, Euro);
                QCOMPARE(d.IDRodzajeTabel, 30);
                QCOMPARE(d.IDKontrahent, 10);
                QCOMPARE(d.Netto, Money(0));
                QCOMPARE(d.Kurs, Money(0));
                QCOMPARE(d.Jednostka, 1);
                QCOMPARE(d.IDGrupa, 0);
            }, false)});
            o.actDodaj->trigger();
        }
    }

    // A new user with the keyboard alone: Ins, the number, Tab on to the value, the currency's
    // "Lista" with Space, F2 on the kind, "Wprowadź kurs" with Space (the table of the previous
    // working day), Enter; F5 and a new number; the PLN correction; the sums.
    void tylkoKlawiatura()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        o.defIDKontrahent = 10;
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(QTest::qWaitForWindowActive(&o));
        // Each key goes to whichever widget has the focus at that moment, as keys from a real
        // keyboard would.
        const auto klawisz = [](int key, const QString &tekst = {}) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key(key), tekst, Qt::NoModifier);
        };
        // At most 30 Tabs are sent; the comparison after the loop fails the test if the target
        // never gets the focus.
        const auto tabDo = [&](QWidget *cel) {
            for (int i = 0; i < 30 && QApplication::focusWidget() != cel; ++i)
                klawisz(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), cel);
        };
        // Characters go out as Qt::Key_unknown with their text, so the receiving widget sees only
        // the text.
        const auto pisz = [&](const QString &t) {
            for (QChar c : t)
                klawisz(Qt::Key_unknown, QString(c));
        };
        Kolejne kroki({[&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditRejestr *>(w);
            QVERIFY(e);
            QVERIFY(CzekajNaKlawiature(e));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->edtNumer));
            pisz(QStringLiteral("FV/7/2024"));
            tabDo(e->rxceNetto);
            e->rxceNetto->selectAll();
            pisz(QStringLiteral("2500,5"));
            tabDo(e->bbtnListaWaluta);
            m_wybor = Euro;
            klawisz(Qt::Key_Space);
            tabDo(e->edtRodzajeTabel);
            m_wybor = 30;
            klawisz(Qt::Key_F2);
            tabDo(e->bbtnWprowadzKurs);
            klawisz(Qt::Key_Space);
            QCOMPARE(e->Dane().Kurs, Money(43000));
            // Enter from the number field triggers the dialog's default button, which saves.
            e->edtNumer->setFocus();
            klawisz(Qt::Key_Return);
        }});
        // Insert on the register grid opens the editor. The step runs from the dialog's event
        // loop, hence the QTRY wait.
        QTest::keyClick(o.dbgRejestr, Qt::Key_Insert);
        QTRY_COMPARE(kroki.obsluzone(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const int id = o.IdBiezacegoDokumentu();
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), id), QStringLiteral("2500.5000"));
        // The conversion date read from the database is the previous working day of the default
        // date, 31 January.
        QCOMPARE(Pole(b(), QStringLiteral("DATAPRZELI"), id), QStringLiteral("30.01.2024"));
        QCOMPARE(o.BiezacyDokument()->WartoscPLN, Z(10752, 15)); // 2500.50 x 4.30
        const auto aktywne = [&] {
            // A long timeout gives slow machines time to close the dialog before the keyboard goes
            // back to the grid.
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
            QApplication::setActiveWindow(&o);
            QVERIFY(CzekajNaKlawiature(&o, o.dbgRejestr));
        };
        aktywne();
        {
            Kolejne popraw({[&](QWidget *w) {
                auto *e = qobject_cast<TfrmEditRejestr *>(w);
                QVERIFY(e);
                QVERIFY(CzekajNaKlawiature(e));
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->edtNumer));
                e->edtNumer->selectAll();
                pisz(QStringLiteral("FV/8/2024"));
                klawisz(Qt::Key_Return);
            }});
            // F5 on the grid opens the editor of the current document.
            QTest::keyClick(o.dbgRejestr, Qt::Key_F5);
            QTRY_COMPARE(popraw.obsluzone(), 1);
        }
        aktywne();
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), id), QStringLiteral("FV/8/2024"));
        {
            Kolejne korekta({[&](QWidget *w) {
                auto *d = qobject_cast<TfrmWartPLNKorekta *>(w);
                QVERIFY(d);
                // the keys go where the keyboard is: only once the dialog has it
                QVERIFY(CzekajNaKlawiature(d, d->rxceKorekta));
                d->rxceKorekta->selectAll();
                pisz(QStringLiteral("0,05"));
                klawisz(Qt::Key_Return);
            }});
            // Ctrl+K on the grid opens the PLN correction of the current document.
            QTest::keyClick(o.dbgRejestr, Qt::Key_K, Qt::ControlModifier);
            QTRY_COMPARE(korekta.obsluzone(), 1);
        }
        aktywne();
        QCOMPARE(Pole(b(), QStringLiteral("KOREKTAPLN"), id), QStringLiteral("0.0500"));
        QString suma;
        {
            Kolejne sumy({[&](QWidget *w) {
                auto *s = qobject_cast<TfrmSumaDokumentow *>(w);
                QVERIFY(s);
                suma = s->rxceWartoscPLN->text();
                QVERIFY(CzekajNaKlawiature(s));
                klawisz(Qt::Key_Return);
            }});
            o.actSumaDokumentow->trigger();
        }
        // 10752.15 plus the 0.05 correction gives 10 752,20, with a no-break space grouping the
        // thousands.
        QCOMPARE(suma, QStringLiteral("10") + QChar(0xA0) + QStringLiteral("752,20"));
    }

    // Continuous entry reopens the editor after each saved document until "Anuluj".
    void ciagleWprowadzanie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // With continuous entry on, every OK reopens the editor. The third step cancels, which
        // ends the run.
        CiagleWprowadzanieDokumentow = true;
        o.defIDKontrahent = 10;
        DomyslnaWalutaDokumentu = Euro;
        const auto wypelnij = [](const QString &numer) {
            return Edytor([numer](TfrmEditRejestr *e) {
                e->edtNumer->setText(numer);
                // The value and rate are typed in directly, 10 at 4,5, so no rate lookup is
                // needed.
                e->rxceNetto->setText(QStringLiteral("10"));
                e->rxceKurs->setText(QStringLiteral("4,5"));
            });
        };
        Kolejne kroki({wypelnij(QStringLiteral("C/1")), wypelnij(QStringLiteral("C/2")), Edytor({}, false)});
        o.actDodaj->trigger();
        QCOMPARE(kroki.obsluzone(), 3);
        // Only the two accepted documents are stored, and the view shows just them because init
        // removed the rest.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE NUMER STARTING WITH 'C/'")), 2);
        QCOMPARE(o.dsRejestr->rowCount(), 2);
    }

    // ---- edit ---------------------------------------------------------------------------

    void poprawaZachowujeJednostke()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // A unit of 10 must survive an edit that changes only the number.
        const int id = Dok(b(), QStringLiteral("JPK/1"), QDate(2024, 1, 10), Z(1000), 43000, 10);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(id));
        {
            Kolejne kroki({Edytor([](TfrmEditRejestr *e) { e->edtNumer->setText(QStringLiteral("JPK/1a")); })});
            o.actPopraw->trigger();
        }
        QCOMPARE(Pole(b(), QStringLiteral("JEDNOSTKA"), id), QStringLiteral("10"));
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), id), QStringLiteral("JPK/1a"));
        QVERIFY(CzytajPlik(FolderDanych + QStringLiteral("/Proglog.txt")).contains("poprawiono dokument JPK/1a"));

        // another workstation lowers the value while the editor is open: OK writes nothing over it
        QVERIFY(o.PrzejdzDoDokumentu(id));
        const int komunikaty = k.ile();
        {
            // The UPDATE runs while the editor is open. On OK the edit must write nothing, leaving
            // JPK/1a and 600, and show one conflict message.
            Kolejne kroki({Edytor([this, id](TfrmEditRejestr *e) {
                Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET NETTO = 600 WHERE IDREJESTR = :p0"), {id});
                e->edtNumer->setText(QStringLiteral("JPK/1b"));
            })});
            o.actPopraw->trigger();
        }
        QCOMPARE(k.ile(), komunikaty + 1);
        QCOMPARE(k.ostatni().tekst, TekstKonfliktuDokumentu());
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), id), QStringLiteral("JPK/1a"));
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), id), QStringLiteral("600.0000"));
    }

    // A new rate or unit of a settled document opens its settlement window by id, also when a
    // new group takes it out of the filtered view; the stored differences already follow.
    void poprawaKursuRozliczonego()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // Worth 1000 at 4.25, with 100 already settled at 4.30.
        const int id = Dok(b(), QStringLiteral("FV/R"), QDate(2024, 1, 10), Z(1000), 42500);
        Rozliczenie(b(), id, Z(100), 43000, QDate(2024, 1, 20));
        QList<int> rozliczane;
        o.RozliczDokument = [&](int i) { rozliczane << i; };
        // Index 1 shows only documents without a group. Once group 1 is set the document leaves
        // the view, yet the settlement window must still get its id.
        o.cbGrupa->setCurrentIndex(1); // without a group
        QVERIFY(o.PrzejdzDoDokumentu(id));
        {
            Kolejne kroki({Edytor([this](TfrmEditRejestr *e) {
                // At 4.20 the settled 100 is worth 420 against 430 paid, which is the positive
                // difference of 10.00 read below.
                e->rxceKurs->setText(QStringLiteral("4,2"));
                m_wybor = 1;
                e->BitBtn1->click();
            })});
            o.actPopraw->trigger();
        }
        QCOMPARE(rozliczane, QList<int>{id});
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(Pole(b(), QStringLiteral("ROZNICADODATNIA"), id), QStringLiteral("10.0000"));
        // the unit alone counts as a new rate; a value below the settled amount opens it again
        rozliczane.clear();
        o.cbGrupa->setCurrentIndex(0);
        QVERIFY(o.PrzejdzDoDokumentu(id));
        {
            Kolejne kroki({Edytor([](TfrmEditRejestr *e) {
                // A unit changed from 1 to 100 counts as a new rate by itself. The value 50, below
                // the 100 settled, also raises the lowered-value message.
                e->UstawJednostke(100);
                e->rxceNetto->setText(QStringLiteral("50"));
            })});
            o.actPopraw->trigger();
        }
        QCOMPARE(rozliczane, (QList<int>{id, id}));
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Zmniejszono wartość dokumentu")));
    }

    // ---- delete, bulk deletion ---------------------------------------------------------------

    void kasowanie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        const int zero = Dok(b(), QStringLiteral("FV/Z"), QDate(2024, 1, 10), Z(100), 42500);
        Rozliczenie(b(), zero, Z(50), 43000, QDate(2024, 1, 20));
        // +50 and −50 leave ROZLICZONE at zero, but the settlements exist, so the first delete is
        // refused.
        Rozliczenie(b(), zero, -Z(50), 43000, QDate(2024, 1, 21));
        const int wolny = Dok(b(), QStringLiteral("FV/W"), QDate(2024, 1, 11), Z(100), 42500);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(zero));
        o.actKasuj->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Ten dokument był już rozliczany.\r\nProszę najpierw usunąć rozliczenia."));
        QVERIFY(o.PrzejdzDoDokumentu(wolny));
        // The queued Tak answers the delete confirmation for the unsettled document.
        k.odpowiedz(KomunikatIdTak);
        o.actKasuj->trigger();
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), wolny), QStringLiteral("<brak>"));
        // Only FV/Z remains in the view.
        QCOMPARE(o.dsRejestr->rowCount(), 1);
    }

    void usuwanieZbiorcze()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // A is dated 31 January with group 1, B is dated in February, and C is in January with
        // settlements summing to zero.
        const int a = Dok(b(), QStringLiteral("A"), QDate(2024, 1, 31), Z(1), 40000, 1, 0, 1);
        const int luty = Dok(b(), QStringLiteral("B"), QDate(2024, 2, 1), Z(1), 40000);
        const int zero = Dok(b(), QStringLiteral("C"), QDate(2024, 1, 2), Z(1), 40000);
        Rozliczenie(b(), zero, Z(1), 40000, QDate(2024, 1, 16));
        Rozliczenie(b(), zero, -Z(1), 40000, QDate(2024, 1, 17));
        o.cbGrupa->setCurrentIndex(1); // the group filter hides A; it goes all the same
        o.cbWidokRoczny->setChecked(true);
        o.actZbiorczeUsuwanieFaktur->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Funkcja dostępna jest wyłącznie w widoku miesięcznym!"));
        o.cbWidokRoczny->setChecked(false);
        o.dtpData->setDate(QDate(2024, 1, 31));
        k.wyczysc();
        // Three answers are queued in the order the messages come; the count of three shows that
        // each one was asked.
        k.odpowiedz(KomunikatIdTak);
        k.odpowiedz(KomunikatIdNie);
        k.odpowiedz(KomunikatIdTak);
        o.actZbiorczeUsuwanieFaktur->trigger();
        QCOMPARE(k.ile(), 3);
        QCOMPARE(k.komunikaty().at(0).tytul, QStringLiteral(" OSTROŻNIE !!"));
        QVERIFY(k.komunikaty().at(0).tekst.contains(QStringLiteral("z okresu od 01.01.2024 do 31.01.2024")));
        // Only A goes: B lies outside the month and C has settlements.
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), a), QStringLiteral("<brak>"));
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), luty), QStringLiteral("B"));
        QCOMPARE(Pole(b(), QStringLiteral("NUMER"), zero), QStringLiteral("C"));
    }

    // ---- sums, groups, move, PLN correction ---------------------------------------------------

    void sumy()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        const int id = Dok(b(), QStringLiteral("S"), QDate(2024, 1, 10), Z(100), 45000);
        // The differences are written directly so the sums can be checked against the stored
        // values.
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET ROZNICADODATNIA = 1.25, ROZNICAUJEMNA = -2.5 WHERE IDREJESTR = :p0"), {id});
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QStringList teksty;
        {
            Kolejne kroki({[&](QWidget *w) {
                auto *s = qobject_cast<TfrmSumaDokumentow *>(w);
                QVERIFY(s);
                teksty << s->rxceLiczba->text() << s->rxceWartoscPLN->text() << s->rxceRoznicaDodatnia->text()
                       << s->rxceRoznicaUjemna->text();
                s->accept();
            }});
            o.actSumaDokumentow->trigger();
        }
        // One document, 100 × 4.50 = 450,00 PLN, with the differences 1,25 and −2,50 as stored.
        QCOMPARE(teksty, (QStringList{QStringLiteral("1"), QStringLiteral("450,00"), QStringLiteral("1,25"),
                                      QStringLiteral("-2,50")}));
    }

    // A document whose PLN value leaves the money range (written before the checks) is shown as
    // such in the view, which still opens; its sums are refused with the message naming it.
    void sumyPozaZakresem()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // 300 000 000 000 000 at 4.30 gives a PLN value the test expects to be out of the money
        // range.
        const int id = Dok(b(), QStringLiteral("DUZY"), QDate(2024, 1, 10), Z(300000000000000), 43000);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(id));
        const WierszRejestru *w = o.BiezacyDokument();
        QVERIFY(w);
        QCOMPARE(ModelRejestru::Tekst(*w, ModelRejestru::kWartoscPLN), TekstPozaZakresem());
        int okna = 0;
        {
            Kolejne kroki({[&](QWidget *w) {
                ++okna;
                w->close();
            }});
            o.actSumaDokumentow->trigger();
        }
        // No sums window opens; the refusal names the document and its date.
        QCOMPARE(okna, 0);
        QVERIFY2(k.ostatni().tekst.contains(QStringLiteral("(dokument DUZY z dnia 10.01.2024)")),
                 qPrintable(k.ostatni().tekst));
    }

    void grupaPrzeniesienieKorekta()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        const int a = Dok(b(), QStringLiteral("A"), QDate(2024, 1, 10), Z(100), 45000);
        const int r = Dok(b(), QStringLiteral("R"), QDate(2024, 1, 11), Z(100), 45000);
        const int inny = Dok(b(), QStringLiteral("I"), QDate(2024, 2, 11), Z(100), 45000);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        m_wybor = 1;
        o.actGrupChangeAll->trigger();
        QCOMPARE(Pole(b(), QStringLiteral("IDGRUPA"), a), QStringLiteral("1"));
        QCOMPARE(Pole(b(), QStringLiteral("IDGRUPA"), r), QStringLiteral("1"));
        QCOMPARE(Pole(b(), QStringLiteral("IDGRUPA"), inny), QString());

        // PLN correction of a settled document: stored, totals follow, window opened
        Rozliczenie(b(), r, Z(100), 46000, QDate(2024, 1, 20));
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QList<int> rozliczane;
        o.RozliczDokument = [&](int i) { rozliczane << i; };
        QVERIFY(o.PrzejdzDoDokumentu(r));
        {
            Kolejne kroki({[](QWidget *w) {
                auto *d = qobject_cast<TfrmWartPLNKorekta *>(w);
                QVERIFY(d);
                d->rxceKorekta->setText(QStringLiteral("2.5"));
                d->accept();
            }});
            o.actKorektaPLN->trigger();
        }
        QCOMPARE(Pole(b(), QStringLiteral("KOREKTAPLN"), r), QStringLiteral("2.5000"));
        // 460.00 - (450.00 + 2.50)
        QCOMPARE(Pole(b(), QStringLiteral("ROZNICADODATNIA"), r), QStringLiteral("7.5000"));
        QCOMPARE(rozliczane, QList<int>{r});

        // the move: a settled document stays, another goes to the purchases
        QVERIFY(o.PrzejdzDoDokumentu(r));
        // R has a settlement, so the move is refused with a message.
        o.actMoveSprzedazZakupy->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie można przenieść tego dokumentu. Proszę najpierw usunąć jego rozliczenia."));
        QVERIFY(o.PrzejdzDoDokumentu(a));
        // A has no settlements. Tak answers the confirmation, STATUS becomes 1, and the sales view
        // no longer finds A.
        k.odpowiedz(KomunikatIdTak);
        o.actMoveSprzedazZakupy->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy przenieść dokument A do zakupów?"));
        QCOMPARE(Pole(b(), QStringLiteral("STATUS"), a), QStringLiteral("1"));
        QVERIFY(!o.PrzejdzDoDokumentu(a));
    }

    // ---- re-currency ----------------------------------------------------------------------

    void przewalutowanie()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno();
        // the document's own rate 4.2000 differs from the table's 4.3000: the preview shows
        // what is written, 400 x 4.20 x 10000 / 40000 = 420.00 USD
        const int id = Dok(b(), QStringLiteral("FV/P"), QDate(2024, 1, 31), Z(1000), 42000);
        // The conversion date is set to 30 January, the table date the preview names.
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET DATAPRZELI = '2024-01-30' WHERE IDREJESTR = :p0"), {id});
        Dok(b(), QStringLiteral("FV/P->"), QDate(2024, 1, 31), Z(1), 42000);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(id));
        QString podglad;
        {
            Kolejne kroki({[&](QWidget *w) {
                auto *p = qobject_cast<TfrmEditPrzewalutFakt *>(w);
                QVERIFY(p);
                QVERIFY(!p->bbtnOK->isEnabled());
                // more than the document holds: refused with its range, never cut to 1 000,00
                p->rxceWartoscIn->setText(QStringLiteral("1200"));
                m_wybor = Dolar;
                p->bbtnListaWaluta->click();
                p->bbtnOK->click();
                QVERIFY(p->isVisible());
                QCOMPARE(k.ostatni().tekst, QStringLiteral("\u201E1200\u201D jest spoza zakresu tego pola: od 0,00 do 1") +
                                                QChar(0xA0) + QStringLiteral("000,00."));
                QCOMPARE(p->rxceWartoscIn->text(), QStringLiteral("1200"));
                // 400 fits. At 4.20 it is 1680 PLN, which at 40000 per 10000 units gives the 420
                // USD of the preview.
                p->rxceWartoscIn->setText(QStringLiteral("400"));
                podglad = p->lblWartoscOut->text();
                p->bbtnOK->click();
            }});
            o.actPrzewalutFakt->trigger();
        }
        QVERIFY2(podglad.startsWith(QStringLiteral("420,00 USD\r\nKurs: 40") + QChar(0xA0) +
                                    QStringLiteral("000,0000 z dnia: 30.01.2024")),
                 qPrintable(podglad));
        // 1000 − 400 = 600 is left on the original document.
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), id), QStringLiteral("600.0000"));
        // The new document holds 420 in dollars with the table's unit of 10000, numbered with the
        // original number plus "->przewalutownie".
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE NUMER = 'FV/P->przewalutownie'"
                                            " AND NETTO = 420 AND IDWALUTA = 2 AND JEDNOSTKA = 10000")),
                 1);
        // The original document stays current after the move.
        QCOMPARE(o.IdBiezacegoDokumentu(), id);

        // a value past the money range: the preview says so, the move is refused naming the
        // document, nothing is written
        const int duzy = Dok(b(), QStringLiteral("FV/D"), QDate(2024, 1, 31), Z(900000000000000), 43000);
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET DATAPRZELI = '2024-01-30' WHERE IDREJESTR = :p0"), {duzy});
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(duzy));
        {
            Kolejne kroki({[&](QWidget *w) {
                auto *p = qobject_cast<TfrmEditPrzewalutFakt *>(w);
                QVERIFY(p);
                m_wybor = Dolar;
                p->bbtnListaWaluta->click();
                podglad = p->lblWartoscOut->text();
                p->bbtnOK->click();
            }});
            o.actPrzewalutFakt->trigger();
        }
        QCOMPARE(podglad, QStringLiteral("Wartość przeliczona przekracza zakres kwot!"));
        QVERIFY2(k.ostatni().tekst.contains(QStringLiteral("(przewalutowanie dokumentu FV/D)")),
                 qPrintable(k.ostatni().tekst));
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), duzy), QStringLiteral("900000000000000.0000"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE NUMER = 'FV/D->przewalutownie'")), 0);

        // a document without a rate is refused before the dialog
        const int bez = Dok(b(), QStringLiteral("FV/0"), QDate(2024, 1, 31), Z(1000), 0);
        o.OtworzBiezacyWidok();
        o.UstawDostepnoscAkcji();
        QVERIFY(o.PrzejdzDoDokumentu(bez));
        o.actPrzewalutFakt->trigger();
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Nie można przewalutować tego dokumentu")));
        QCOMPARE(Pole(b(), QStringLiteral("NETTO"), bez), QStringLiteral("1000.0000"));
    }
};

// The workstation of a Polish accountant: the system's decimal separator is a comma.
int main(int argc, char **argv)
{
    // Set before QApplication so the system locale Qt reads at start has the Polish decimal comma.
    qputenv("LC_ALL", "pl_PL.UTF-8");
    QApplication app(argc, argv);
    // The test object is run by hand instead of through QTEST_MAIN, so that the environment is
    // changed before the application starts.
    TestDokumentyOkna t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_dokumenty_okna.moc"
