// The contractor list and editor against a real database: company scope, enabling, search as
// you type with Polish letters, the phrase filter, add / edit / delete with their failures
// (rolled back and reported), the chooser and the last contractor, the prepayments action,
// column widths in widok.ini, the preview and the registry lookup against a server of our own.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/DlugoscPola.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Zewnetrzne/RejestrGUS.h"
#include "Uslugi/Oczekiwanie.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QScopeGuard>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Company ids that match the FIRMA rows of Dane. Company 10 has seven contractors and 20 has one.
// Company 30 has none, which gives an empty list. Company 40 also starts with no rows, so the
// write tests can count what they add.
constexpr int Firma = 10;
constexpr int InnaFirma = 20;
constexpr int PustaFirma = 30;
constexpr int FirmaZapisow = 40;

// Seed script that initTestCase passes to DaneTestowe. Several expectations rest on these rows.
// REJESTR 800 refers to contractor 100, so deleting it must fail. The check constraint refuses
// TELEFON 'odmowa', which is how the failed writes are produced. Company 50 holds pairs that
// differ only by a LIKE metacharacter or its look-alike (601/602, 603/604, 605/606). A phrase
// taken as a wildcard would therefore also match the second row of its pair.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa Sp. z o.o.');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Beta S.A.');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (30, 'Gamma');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (40, 'Delta');

INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ, TELEFON, IDFIRMA)
  VALUES (100, 'Zakład Mechaniczny', 'Jan Kowalski', 'Polna', '3', 'Łódź', '90-001', '526-025-02-74', 'Polska', '42 600 00 00', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, MIEJSCOWOSC, IDFIRMA) VALUES (101, 'Żabka Polska', 'Poznań', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, MIEJSCOWOSC, IDFIRMA) VALUES (102, 'łąka Sp. z o.o.', 'Kraków', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, MIEJSCOWOSC, IDFIRMA) VALUES (103, 'Łódzkie Młyny', 'S.A.', 'Piotrkowska', 'Łódź', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, INNE, IDFIRMA) VALUES (104, 'Alfa Handel', 'klient VIP', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (105, 'alfabet', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (900000010, 'Alfa Sp. z o.o.', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (200, 'Obcy', 20);

-- the characters of the LIKE syntax in names, and their look-alikes
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (50, 'Epsilon');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (601, 'Rabat 50%', 50);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (602, 'Rabat 50 zł', 50);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, INNE, IDFIRMA) VALUES (603, 'Kod', 'a_b', 50);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, INNE, IDFIRMA) VALUES (604, 'Kod', 'axb', 50);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, ULICA, IDFIRMA) VALUES (605, 'Ścieżka', 'C\D', 50);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, ULICA, IDFIRMA) VALUES (606, 'Ścieżka', 'CD', 50);

INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)
  VALUES (800, 0, 10, 'FV/1/2025', '2025-03-05', 1000, 1, 698582, 100);

-- a value the table refuses, for the failed writes
ALTER TABLE KONTRAHENT ADD CONSTRAINT CHK_TEST_TELEFON CHECK (TELEFON IS DISTINCT FROM 'odmowa');
)";

QByteArray Fixture(const char *nazwa)
{
    // The name is appended to the gus subfolder of QX_FIXTURES_DIR, so Fixture("podmiot.xml")
    // reads that file's bytes.
    return CzytajPlik(QStringLiteral(QX_FIXTURES_DIR "/gus/") + QLatin1String(nazwa));
}

// The nine texts in the editor's order (missing ones empty).
DaneKontrahenta Dk(std::initializer_list<QString> t)
{
    // Pads the list to nine entries so indexes 0 to 8 exist. For example, Dk({"x"}) gives Nazwa1
    // "x" and eight empty texts. Entries past the ninth are ignored. The order is Nazwa1, Nazwa2,
    // Ulica, NumerDomu, Miejscowosc, KodPocztowy, NIP, Kraj, Telefon.
    QStringList l(t);
    while (l.size() < 9)
        l << QString();
    return DaneKontrahenta{l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]};
}

void Pisz(QWidget *w, const QString &tekst)
{
    // Sends each QChar as its own key click carrying only text (Key_unknown), so the widget
    // receives typed characters one by one, the way the type-ahead sees a user typing.
    for (QChar ch : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QList<int> Identyfikatory(TfrmKontrahent &o)
{
    // Collects IDKONTRAHENT from every model row and sorts the ids, so the comparisons do not
    // depend on the order the list is displayed in.
    QList<int> ids;
    for (int r = 0; r < o.Model()->LiczbaWierszy(); ++r)
        ids << o.Model()->Wartosc(r, "IDKONTRAHENT").toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Answers the contractor editor with the given texts (empty: left as shown) and OK.
std::function<void(QWidget *)> EdytorZ(const DaneKontrahenta &nowe, DaneKontrahenta *pokazane = nullptr)
{
    // Windows other than the contractor editor are ignored, because the handler sees every modal
    // window. The shown data is copied before any field is touched. Only non-empty texts overwrite
    // a field, so this helper can never clear a field. If the name rule leaves OK disabled, the
    // click does nothing.
    return [nowe, pokazane](QWidget *w) {
        auto *e = qobject_cast<TfrmEditKontrahent *>(w);
        if (!e)
            return;
        if (pokazane)
            *pokazane = e->Dane();
        auto ustaw = [](QLineEdit *pole, const QString &t) {
            if (!t.isEmpty())
                pole->setText(t);
        };
        ustaw(e->edtNazwa1, nowe.Nazwa1);
        ustaw(e->edtNazwa2, nowe.Nazwa2);
        ustaw(e->edtUlica, nowe.Ulica);
        ustaw(e->edtNumerDomu, nowe.NumerDomu);
        ustaw(e->edtMiejscowosc, nowe.Miejscowosc);
        ustaw(e->edtKodPocztowy, nowe.KodPocztowy);
        ustaw(e->edtNIP, nowe.NIP);
        ustaw(e->edtKraj, nowe.Kraj);
        ustaw(e->edtTelefon, nowe.Telefon);
        e->bbtnOK->click();
    };
}

} // namespace

// Each slot builds its own windows on one database that lives for the whole run. Rows written by
// one test therefore remain for the tests after it. The window's globals are reset in init.
class TestKontrahenci : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;

    // One row of KONTRAHENT as stored (texts trimmed), empty when there is none.
    QStringList Wiersz(int id)
    {
        // Reads through its own transaction, so only what the window has committed is visible. The
        // ten columns come back as texts, with IDFIRMA last. For example, contractor 100 ends with
        // "10". kasowanie relies on the empty result to prove a row is gone.
        Transakcja t(m_dane->dm().IBDatabase1);
        Zapytanie q(t, "select NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ, TELEFON, IDFIRMA "
                       "from KONTRAHENT where IDKONTRAHENT = :ID");
        q.UstawInt("ID", id);
        q.Otworz();
        if (q.Eof())
            return {};
        QStringList w;
        for (int i = 0; i < 10; ++i)
            w << q.Tekst(i);
        return w;
    }
    int LiczbaWFirmie(int firma)
    {
        // Counts straight from the table rather than from the window's model. A rolled-back insert
        // therefore shows up as an unchanged count, even if the list were wrong.
        Transakcja t(m_dane->dm().IBDatabase1);
        Zapytanie q(t, "select count(*) from KONTRAHENT where IDFIRMA = :F");
        q.UstawInt("F", firma);
        q.Otworz();
        return q.Int(0);
    }

private slots:
    void initTestCase()
    {
        BezProxy();
        // The database is created once, not per test. That is why writes go to company 40 and
        // poprawianie puts row 100 back afterwards.
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
    }

    void init()
    {
        // Resets every global the contractor window reads: company, document kind, settlement
        // window, last contractor, last phrase and prepayments callback. Each test then starts on
        // company 10 with no history from the previous one.
        IDFirma = Firma;
        WybranyRodzajDokumentu = 0;
        frmRozliczenie = nullptr;
        OstatniKontrahent = 0;
        OstatniaSzukanaFraza.clear();
        PokazPrzedplatyKontrahenta = nullptr;
    }

    // Most answer handlers capture a test's locals by reference. Stopping the answering here keeps
    // a finished test's handler from running against destroyed variables.
    void cleanup() { ZatrzymajOdpowiadanie(); }

    void cleanupTestCase()
    {
        // Releases the test database at the end of the case.
        m_dane.reset();
    }

    // ---- list, company scope and enabling ------------------------------------------------

    void listaFirmyIDostepnosc()
    {
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        // the company's own contractor is listed, another company's and contractor 1 are not
        QCOMPARE(Identyfikatory(o), (QList<int>{100, 101, 102, 103, 104, 105, 900000010}));
        QCOMPARE(o.windowTitle(), QStringLiteral("Kontrahenci"));
        // Nine visible columns, where " " heads the second name line. Every column after them must
        // be hidden.
        const QStringList naglowki = {"Nazwa", " ", "Ulica", "Nr", "Miejscowość", "Kod", "NIP", "Telefon", "Kraj"};
        for (int i = 0; i < naglowki.size(); ++i) {
            QCOMPARE(o.Model()->headerData(i, Qt::Horizontal).toString(), naglowki[i]);
            QVERIFY(!o.Siatka()->isColumnHidden(i));
        }
        for (int i = naglowki.size(); i < o.Model()->columnCount(); ++i)
            QVERIFY(o.Siatka()->isColumnHidden(i));
        // With rows present, every action that works on the current row is enabled, and the
        // prepayments action shows for document kind 0.
        for (QAction *a : {o.actKasuj, o.actPopraw, o.actPokaz, o.actWybierz, o.actSzukaj, o.actPrzedplaty})
            QVERIFY(a->isEnabled());
        QVERIFY(o.actPrzedplaty->isVisible());

        // IDFirma is read when the window opens, so it is changed before the second window is
        // built. Company 30 has no rows: each row action is disabled and only Dodaj stays usable.
        IDFirma = PustaFirma;
        TfrmKontrahent pusta;
        pusta.UstawTrybWyboru(true);
        pusta.Otworz();
        QCOMPARE(pusta.Model()->LiczbaWierszy(), 0);
        for (QAction *a : {pusta.actKasuj, pusta.actPopraw, pusta.actPokaz, pusta.actWybierz, pusta.actSzukaj,
                           pusta.actPrzedplaty})
            QVERIFY(!a->isEnabled());
        QVERIFY(pusta.actDodaj->isEnabled());
    }

    void przedplaty_data()
    {
        // widok goes into WybranyRodzajDokumentu. The action shows for kinds 0 and 1, is hidden
        // for kind 2, and is hidden whenever a settlement window is set.
        QTest::addColumn<int>("widok");
        QTest::addColumn<bool>("rozliczenie");
        QTest::addColumn<bool>("widoczne");
        QTest::newRow("sprzedaż") << 0 << false << true;
        QTest::newRow("zakupy") << 1 << false << true;
        QTest::newRow("rachunki walutowe") << 2 << false << false;
        QTest::newRow("z okna rozliczeń") << 0 << true << false;
    }
    void przedplaty()
    {
        QFETCH(int, widok);
        QFETCH(bool, rozliczenie);
        QFETCH(bool, widoczne);
        WybranyRodzajDokumentu = widok;
        QWidget okno;
        frmRozliczenie = rozliczenie ? &okno : nullptr;
        int otwarte = 0;
        // Records the id the action passes instead of opening anything.
        PokazPrzedplatyKontrahenta = [&](int id) { otwarte = id; };
        TfrmKontrahent o;
        o.Otworz();
        QCOMPARE(o.actPrzedplaty->isVisible(), widoczne);
        // Looked up by its object name, which includes a space and a Polish letter.
        auto *przycisk = o.findChild<QPushButton *>("bbtnPrzedpłaty kontrahenta");
        QVERIFY(przycisk);
        // A child widget reports visible only once its window is shown, so the button's visibility
        // is checked after show().
        o.show();
        QCOMPARE(przycisk->isVisible(), widoczne);
        QVERIFY(o.ZnajdzId(103));
        // trigger() also fires an enabled but hidden action, so every data row also checks that
        // the current contractor's id, 103, is passed.
        o.actPrzedplaty->trigger();
        QCOMPARE(otwarte, 103);
        // Cleared before okno goes out of scope, so the global never points at a destroyed widget.
        frmRozliczenie = nullptr;
    }

    // ---- type-ahead ----------------------------------------------------------------------

    // The lists' type-ahead (a quick run of keys, a pause ends it) on the name in any letter
    // case, then on the NIP; Backspace takes the run's last key back; the caption stays.
    void szukaniePrzyPisaniu()
    {
        const int interwal = QApplication::keyboardInputInterval();
        // A one-second interval lets characters sent in a row join one run even on a slow machine.
        // The guard above restores the old value even when a QCOMPARE returns early.
        QApplication::setKeyboardInputInterval(1000);
        auto przywroc = qScopeGuard([interwal] { QApplication::setKeyboardInputInterval(interwal); });
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        o.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QWidget *siatka = o.Siatka();
        // a pause longer than the input interval (shortened for it) before the text
        auto poPrzerwie = [&](const QString &tekst) {
            QApplication::setKeyboardInputInterval(50);
            QTest::qWait(150);
            QCOMPARE(o.WyszukiwanyKontrah(), QString());
            Pisz(siatka, tekst.left(1));
            QApplication::setKeyboardInputInterval(1000);
            Pisz(siatka, tekst.mid(1));
        };

        // "ż" matches "Żabka Polska" (101) regardless of letter case. The window caption must not
        // show the typed text.
        Pisz(siatka, "ż");
        QCOMPARE(o.IdBiezacego(), 101);
        QCOMPARE(o.WyszukiwanyKontrah(), QStringLiteral("ż"));
        QCOMPARE(o.windowTitle(), QStringLiteral("Kontrahenci"));
        poPrzerwie("z");
        QCOMPARE(o.IdBiezacego(), 100);   // "z" is not "ż"

        // any letter case, on the stored name in any case
        poPrzerwie("ŁĄ");
        QCOMPARE(o.IdBiezacego(), 102);
        // Backspace drops "Ą", leaving "Ł". Adding "ó" makes "Łó", which moves to "Łódzkie Młyny"
        // (103).
        QTest::keyClick(siatka, Qt::Key_Backspace);
        Pisz(siatka, "ó");
        QCOMPARE(o.WyszukiwanyKontrah(), QStringLiteral("Łó"));
        QCOMPARE(o.IdBiezacego(), 103);
        // no name begins with the text: the position stays
        Pisz(siatka, "x");
        QCOMPARE(o.IdBiezacego(), 103);
        // no name begins with digits: the NIP does
        poPrzerwie("526");
        QCOMPARE(o.IdBiezacego(), 100);
        // "Alfa Handel" and "Alfa Sp. z o.o." also start with "alfa". Only "alfabet" (105) starts
        // with "alfab", so the extra letter picks it.
        poPrzerwie("ALFAB");
        QCOMPARE(o.IdBiezacego(), 105);
        QCOMPARE(o.windowTitle(), QStringLiteral("Kontrahenci"));
        // the text starts empty at each opening
        o.Otworz();
        QCOMPARE(o.WyszukiwanyKontrah(), QString());
    }

    // ---- phrase filter -------------------------------------------------------------------

    void filtrFrazy_data()
    {
        // Each row targets one searched field, matched in any letter case. "łódź" hits the town of
        // 100 and 103. The 60-character phrase is longer than every column (40 at most) and must
        // simply match nothing.
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<QList<int>>("wiersze");
        QTest::newRow("miasto z polskimi literami, małe") << "łódź" << QList<int>{100, 103};
        QTest::newRow("część NIP") << "025-02" << QList<int>{100};
        QTest::newRow("pole INNE") << "vip" << QList<int>{104};
        QTest::newRow("druga linia nazwy") << "kowalski" << QList<int>{100};
        QTest::newRow("ulica") << "PIOTRK" << QList<int>{103};
        QTest::newRow("pusta fraza: wszyscy") << "" << QList<int>{100, 101, 102, 103, 104, 105, 900000010};
        QTest::newRow("nic nie pasuje") << "qqq" << QList<int>{};
        QTest::newRow("fraza dłuższa niż kolumny") << QString(60, QLatin1Char('x')) << QList<int>{};
    }
    void filtrFrazy()
    {
        QFETCH(QString, fraza);
        QFETCH(QList<int>, wiersze);
        // Seeds the remembered phrase, so the test can check that the dialog opens with it.
        OstatniaSzukanaFraza = QStringLiteral("poprzednia");
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        QString tytul, etykieta, wstepna;
        // Captures the dialog's title, label and initial text, then accepts it with the row's
        // phrase.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *d = qobject_cast<QInputDialog *>(w);
            if (!d)
                return;
            tytul = d->windowTitle();
            etykieta = d->labelText();
            wstepna = d->textValue();
            d->setTextValue(fraza);
            d->accept();
        });
        o.actSzukaj->trigger();
        // Stops the first handler so that only the Cancel handler below answers the second dialog.
        ZatrzymajOdpowiadanie();
        QCOMPARE(tytul, QStringLiteral("Filtrowanie wg zadanej frazy"));
        QCOMPARE(etykieta, QStringLiteral("Fraza z nazwy firmy, ulicy, miasta lub NIP"));
        QCOMPARE(wstepna, QStringLiteral("poprzednia"));
        QCOMPARE(OstatniaSzukanaFraza, fraza);
        QVERIFY(o.FiltrAktywny());
        QCOMPARE(Identyfikatory(o), wiersze);
        // the filtered list stands on its last row
        QCOMPARE(o.BiezacyWiersz(), int(wiersze.size()) - 1);
        // the user can always filter again
        QVERIFY(o.actSzukaj->isEnabled());

        // Cancel changes nothing
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *d = qobject_cast<QInputDialog *>(w)) {
                d->setTextValue("inna");
                d->reject();
            }
        });
        o.actSzukaj->trigger();
        QCOMPARE(OstatniaSzukanaFraza, fraza);
        QCOMPARE(Identyfikatory(o), wiersze);
    }

    // "%", "_" and the backslash of a phrase are found as typed, not as wildcards.
    void filtrFrazyZnakiWzorca_data()
    {
        // Each phrase would also catch its look-alike if taken as a pattern. "50%" would catch
        // "Rabat 50 zł" (602). "A_B" would catch "axb" (604). A lone "_" would catch all six rows.
        // The C string "c\\d" is c\d, which must match only 605.
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<QList<int>>("wiersze");
        QTest::newRow("procent") << "50%" << QList<int>{601};
        QTest::newRow("podkreślenie") << "A_B" << QList<int>{603};
        QTest::newRow("samo podkreślenie") << "_" << QList<int>{603};
        QTest::newRow("ukośnik wsteczny") << "c\\d" << QList<int>{605};
        QTest::newRow("bez znaków wzorca") << "rabat" << QList<int>{601, 602};
    }
    void filtrFrazyZnakiWzorca()
    {
        QFETCH(QString, fraza);
        QFETCH(QList<int>, wiersze);
        // The look-alike rows belong to company 50, which has no named constant.
        IDFirma = 50;
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *d = qobject_cast<QInputDialog *>(w)) {
                d->setTextValue(fraza);
                d->accept();
            }
        });
        o.actSzukaj->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(o.FiltrAktywny());
        QCOMPARE(Identyfikatory(o), wiersze);
    }

    // ---- writes --------------------------------------------------------------------------

    void dodawanie()
    {
        // After one insert the count must be 1, so this relies on company 40 having no rows yet.
        // The later write tests count relative to a saved value instead.
        IDFirma = FirmaZapisow;
        SkryptowaneKomunikaty komunikaty;
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        DaneKontrahenta nowy{"Nowa Firma Łęczyca", "oddział", "Kręta", "1/2", "Łęczyca", "99-100", "PL7740001454",
                             "Polska", "600 100 200"};
        // Starts as "x", so an empty Nazwa1 afterwards proves the editor really overwrote it with
        // what it showed.
        DaneKontrahenta pokazane = Dk({"x"});
        OdpowiadajNaOknaModalne(EdytorZ(nowy, &pokazane));
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(pokazane.Nazwa1, QString());   // the editor opens empty
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), 1);
        // The inserted row becomes the current row, which is how its new id is read.
        const int id = o.IdBiezacego();
        QVERIFY(id > 0);
        QCOMPARE(Wiersz(id), (QStringList{"Nowa Firma Łęczyca", "oddział", "Kręta", "1/2", "Łęczyca", "99-100",
                                          "PL7740001454", "Polska", "600 100 200", "40"}));
        QVERIFY(o.actPopraw->isEnabled());

        // text outside WIN1250 is mapped and still fits its column
        const QString dluga = QStringLiteral("Zakład ½ Ωmega ") + QString(25, QLatin1Char('x'));
        // "Zakład ½ Ωmega " is 15 characters, plus 25 x's, giving 40: exactly the Nazwa1 field
        // length listed in regulaOK.
        QCOMPARE(dluga.size(), 40);
        OdpowiadajNaOknaModalne(EdytorZ(Dk({dluga, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("☎ 22")})));
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), 2);
        const QStringList w = Wiersz(o.IdBiezacego());
        // Any replacement is accepted as long as the "Zakład " start survives, Ω and ☎ are gone,
        // and the name still fits 40 characters.
        QVERIFY2(w.value(0).startsWith(QStringLiteral("Zakład ")) && w.value(0).size() <= 40, qPrintable(w.value(0)));
        QVERIFY(!w.value(0).contains(QChar(0x3A9)));
        QVERIFY(!w.value(8).contains(QChar(0x260E)));
        QVERIFY(w.value(8).endsWith(QStringLiteral("22")));
    }

    void bladZapisuWycofanyIZgloszony()
    {
        IDFirma = FirmaZapisow;
        SkryptowaneKomunikaty komunikaty;
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        const int przed = LiczbaWFirmie(FirmaZapisow);

        // insert refused by the table
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Odrzucony", {}, {}, {}, {}, {}, {}, {}, "odmowa"})));
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), przed);

        // insert for a company that does not exist
        IDFirma = 999;
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Bez firmy"})));
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(o.Model()->LiczbaWierszy(), 0);   // the list was refreshed (company 999 is empty)
        IDFirma = FirmaZapisow;

        // the window writes normally afterwards
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Poprawny"})));
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), przed + 1);
        const int id = o.IdBiezacego();
        QCOMPARE(Wiersz(id).value(0), QStringLiteral("Poprawny"));

        // update refused: rolled back, reported, the row unchanged and still current
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Zmieniony", {}, {}, {}, {}, {}, {}, {}, "odmowa"})));
        o.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 3);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(Wiersz(id).value(0), QStringLiteral("Poprawny"));
        QCOMPARE(o.IdBiezacego(), id);
    }

    void poprawianie()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        o.Otworz();
        QVERIFY(o.ZnajdzId(100));
        DaneKontrahenta pokazane;
        // Changes only Nazwa2 and NumerDomu; the empty entries keep the shown texts.
        OdpowiadajNaOknaModalne(EdytorZ(Dk({{}, "Anna Kowalska", {}, "3a"}), &pokazane));
        o.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        // the editor got the stored values trimmed
        QCOMPARE(pokazane.Nazwa1, QStringLiteral("Zakład Mechaniczny"));
        QCOMPARE(pokazane.NIP, QStringLiteral("526-025-02-74"));
        QCOMPARE(pokazane.Telefon, QStringLiteral("42 600 00 00"));
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(Wiersz(100), (QStringList{"Zakład Mechaniczny", "Anna Kowalska", "Polna", "3a", "Łódź", "90-001",
                                           "526-025-02-74", "Polska", "42 600 00 00", "10"}));
        QCOMPARE(o.IdBiezacego(), 100);
        // restore
        OdpowiadajNaOknaModalne(EdytorZ(Dk({{}, "Jan Kowalski", {}, "3"})));
        o.actPopraw->trigger();
    }

    void kasowanie()
    {
        IDFirma = FirmaZapisow;
        SkryptowaneKomunikaty komunikaty;
        TfrmKontrahent o;
        o.UstawTrybWyboru(true);
        // The handler is set before Otworz but answers only the editor that Dodaj opens.
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Do usunięcia"})));
        o.Otworz();
        o.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        const int id = o.IdBiezacego();
        const int przed = LiczbaWFirmie(FirmaZapisow);

        // "No" to the question leaves the count unchanged. The flags value is compared as the code
        // passes it.
        komunikaty.odpowiedz(KomunikatIdNie);
        o.actKasuj->trigger();
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Czy usunąć zaznaczonego kontrahenta ?"));
        QCOMPARE(komunikaty.ostatni().flagi, 292);
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), przed);

        // "Yes" deletes the row. The two questions are the only two messages, so a successful
        // delete shows no extra box.
        komunikaty.odpowiedz(KomunikatIdTak);
        o.actKasuj->trigger();
        QCOMPARE(LiczbaWFirmie(FirmaZapisow), przed - 1);
        QVERIFY(Wiersz(id).isEmpty());
        QCOMPARE(komunikaty.ile(), 2);

        // a contractor that a document refers to stays
        IDFirma = Firma;
        o.Otworz();
        QVERIFY(o.ZnajdzId(100));
        const int pozycja = o.BiezacyWiersz();
        komunikaty.odpowiedz(KomunikatIdTak);
        o.actKasuj->trigger();
        QCOMPARE(komunikaty.ile(), 4);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Nie można usunąć tego kontrahenta !"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QVERIFY(!Wiersz(100).isEmpty());
        QCOMPARE(o.BiezacyWiersz(), pozycja);
    }

    // ---- chooser -------------------------------------------------------------------------

    void wyborIOstatniKontrahent()
    {
        QWidget *oknoWTrakcie = nullptr;
        // Runs inside the modal loop of PokazKontrahentow. It records the global frmKontrahent
        // while the window is open, then picks 103 with Return. The call returns that id, clears
        // the global and remembers 103.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = qobject_cast<TfrmKontrahent *>(w);
            if (!o)
                return;
            oknoWTrakcie = frmKontrahent;
            o->ZnajdzId(103);
            QTest::keyClick(o->Siatka(), Qt::Key_Return);
        });
        QCOMPARE(PokazKontrahentow(true), 103);
        ZatrzymajOdpowiadanie();
        QVERIFY(oknoWTrakcie != nullptr);
        QCOMPARE(frmKontrahent, nullptr);
        QCOMPARE(OstatniKontrahent, 103);

        // reopened in list mode: back on the last contractor; Enter and double click choose nothing
        int biezacy = 0;
        bool wybierzWidoczne = true, otwartePoEnter = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = qobject_cast<TfrmKontrahent *>(w);
            if (!o)
                return;
            biezacy = o->IdBiezacego();
            wybierzWidoczne = o->actWybierz->isVisible();
            QTest::keyClick(o->Siatka(), Qt::Key_Return);
            otwartePoEnter = o->isVisible();
            o->actWyjscie->trigger();
        });
        QCOMPARE(PokazKontrahentow(false), 0);
        QCOMPARE(biezacy, 103);
        QVERIFY(!wybierzWidoczne);
        QVERIFY(otwartePoEnter);
        QCOMPARE(OstatniKontrahent, 103);
    }

    // ---- column widths -------------------------------------------------------------------

    void szerokosciKolumn()
    {
        // The file is removed first, so only widths saved by this test can be read. The window is
        // closed and then destroyed at the end of the block, after which the file must hold the
        // section with CRLF lines keyed by column index.
        const QString widok = QDir(FolderRoboczy).filePath("widok.ini");
        QFile::remove(widok);
        {
            TfrmKontrahent o;
            o.Otworz();
            o.Siatka()->setColumnWidth(0, 222);
            o.Siatka()->setColumnWidth(6, 111);
            o.done(QDialog::Rejected);
        }
        const QByteArray ini = CzytajPlik(widok);
        QVERIFY2(ini.contains("[KontrahentColumnWidth]"), ini.constData());
        QVERIFY(ini.contains("\r\n0=222\r\n"));
        QVERIFY(ini.contains("\r\n6=111\r\n"));
        // Column 10 is one of the hidden columns that follow the nine shown ones.
        QVERIFY(!ini.contains("\r\n10="));   // hidden columns are not stored
        // A fresh window must read both widths back from widok.ini.
        TfrmKontrahent o;
        o.Otworz();
        QCOMPARE(o.Siatka()->columnWidth(0), 222);
        QCOMPARE(o.Siatka()->columnWidth(6), 111);
    }

    // ---- editor --------------------------------------------------------------------------

    void podglad()
    {
        DaneKontrahenta d{"Zakład Mechaniczny", "Jan Kowalski", "Polna", "3", "Łódź", "90-001", "526-025-02-74",
                          "Polska", "42"};
        QString tytul;
        bool cosWlaczone = true, gusWlaczony = true;
        // In preview mode every direct child of Panel1 must be disabled, and so must the registry
        // button. Setting the text by code and clicking OK still ends the dialog with a true
        // result.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditKontrahent *>(w);
            if (!e)
                return;
            tytul = e->windowTitle();
            cosWlaczone = false;
            for (QWidget *dziecko : e->Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                cosWlaczone = cosWlaczone || dziecko->isEnabled();
            gusWlaczony = e->sbGUS->isEnabled();
            e->edtNazwa1->setText("zmiana w podglądzie");   // only code can do it: the field is disabled
            e->bbtnOK->click();
        });
        DaneKontrahenta kopia = d;
        QVERIFY(EdytujKontrahenta(kopia, true));
        QCOMPARE(tytul, QStringLiteral(" Podgląd danych kontrahenta"));
        QVERIFY(!cosWlaczone);
        QVERIFY(!gusWlaczony);

        // the list's "Pokaż" shows the stored values and changes nothing
        TfrmKontrahent o;
        o.Otworz();
        QVERIFY(o.ZnajdzId(100));
        DaneKontrahenta pokazane;
        OdpowiadajNaOknaModalne(EdytorZ(Dk({"Inna nazwa"}), &pokazane));
        o.actPokaz->trigger();
        QCOMPARE(pokazane.Nazwa1, QStringLiteral("Zakład Mechaniczny"));
        QCOMPARE(pokazane.KodPocztowy, QStringLiteral("90-001"));
        QCOMPARE(Wiersz(100).value(0), QStringLiteral("Zakład Mechaniczny"));
    }

    void regulaOK()
    {
        TfrmEditKontrahent e;
        QCOMPARE(e.windowTitle(), QStringLiteral(" Edycja kontrahenta"));
        // OK needs a name longer than two characters after trimming. "  ab  " trims to 2 and stays
        // disabled, while "abc" enables it. rejestrGUS checks the same rule at its end.
        QVERIFY(!e.bbtnOK->isEnabled());
        QTest::keyClicks(e.edtNazwa1, "  ab  ");
        QVERIFY(!e.bbtnOK->isEnabled());
        e.edtNazwa1->setText("abc");
        QVERIFY(e.bbtnOK->isEnabled());
        // Maximum lengths in the order of pola, where the postcode comes before the town, unlike
        // in Dk.
        const int dlugosci[] = {40, 40, 30, 15, 15, 30, 30, 20, 30};
        const QLineEdit *pola[] = {e.edtNazwa1,     e.edtNazwa2,     e.edtUlica, e.edtNumerDomu, e.edtKodPocztowy,
                                   e.edtMiejscowosc, e.edtKraj,       e.edtNIP,   e.edtTelefon};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(DlugoscPola(pola[i]), dlugosci[i]);
    }

    void rejestrGUS_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QByteArray>("odpowiedz");  // fixture; "zawieszona": the server never answers
        QTest::addColumn<int>("tak");               // the answer to the question (0: no question expected)
        QTest::addColumn<QString>("blad");          // the error shown; empty: none
        // Requests the server received. A full lookup makes 3, a lookup whose first request fails
        // makes 1, and a lookup stopped before sending makes 0.
        QTest::addColumn<int>("zapytan");
        QTest::addColumn<QStringList>("pola");      // name 1, name 2, street, number, postcode, town after the lookup

        // The six fields in the order of pola, matching what UstawDane sets below, so the rows
        // that change nothing can compare against it.
        const QStringList przed = {"stara nazwa", "druga", "stara ulica", "1", "00-000", "Stare Miasto"};
        const QString blad = QStringLiteral(
            "Brak połączenia z serwerem GUS lub brak właściwej platformy .NET na tym komputerze.");
        QTest::newRow("podmiot") << "526-025-02-74" << QByteArray("podmiot.xml") << KomunikatIdTak << "" << 3
                                 << QStringList{"PRZEDSIĘBIORSTWO \"ŁĄCZNOŚĆ & SYN\"",
                                                "SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",
                                                "",
                                                "12A", "00-950", "Warszawa"};
        QTest::newRow("z lokalem") << "7740001454" << QByteArray("lokal.xml") << KomunikatIdTak << "" << 3
                                   << QStringList{"KOWALSKI JAN Łódź", "", "ul. Piotrkowska", "104/7", "90-001", "Łódź"};
        // The title says a NIP with "PL" is not checked. The lookup still runs, and the NIP field
        // keeps the text as typed.
        QTest::newRow("NIP z PL nie jest sprawdzany") << "PL 774-000-14-54" << QByteArray("lokal.xml")
                                                      << KomunikatIdTak << "" << 3
                                                      << QStringList{"KOWALSKI JAN Łódź", "", "ul. Piotrkowska",
                                                                     "104/7", "90-001", "Łódź"};
        QTest::newRow("brak podmiotu w rejestrze") << "1111111111" << QByteArray("brak.xml") << KomunikatIdTak << ""
                                                   << 3 << QStringList{"", "", "", "", "", ""};
        QTest::newRow("pusty NIP") << "   " << QByteArray("podmiot.xml") << 0 << "Brak numeru NIP" << 0 << przed;
        // Differs from the "podmiot" row's NIP only in the last digit. It is refused with no
        // question and no request.
        QTest::newRow("błędny NIP") << "526-025-02-75" << QByteArray("podmiot.xml") << 0
                                    << "Prawdopodobny błąd numeru NIP. Proszę go sprawdzić." << 0 << przed;
        QTest::newRow("odpowiedź Nie") << "5260250274" << QByteArray("podmiot.xml") << KomunikatIdNie << "" << 0
                                       << przed;
        // A server that never answers and an HTTP 500 reply both produce the same connection error
        // after one request.
        QTest::newRow("serwer nie odpowiada") << "5260250274" << QByteArray("zawieszona") << KomunikatIdTak << blad
                                              << 1 << przed;
        QTest::newRow("błąd usługi") << "5260250274" << QByteArray("blad.xml") << KomunikatIdTak << blad << 1 << przed;
    }
    void rejestrGUS()
    {
        QFETCH(QString, nip);
        QFETCH(QByteArray, odpowiedz);
        QFETCH(int, tak);
        QFETCH(QString, blad);
        QFETCH(int, zapytan);
        QFETCH(QStringList, pola);

        SerwerHttp serwer;
        const QByteArray cel = "/wsBIR/UslugaBIRzewnPubl.svc";
        OdpowiedzHttp o;
        // Zawieszona never answers. Otherwise the status is 500 for blad.xml and 200 for the rest,
        // with a SOAP content type and the fixture as the body.
        if (odpowiedz == "zawieszona") {
            o.tryb = OdpowiedzHttp::Zawieszona;
        } else {
            o.status = odpowiedz == "blad.xml" ? 500 : 200;
            o.naglowki.append({QByteArray("Content-Type"), QByteArray("application/soap+xml; charset=utf-8")});
            o.tresc = Fixture(odpowiedz.constData());
        }
        serwer.ustaw(cel, o);
        // Points the lookup at the local server.
        AdresUslugiGUS = serwer.adres() + QString::fromLatin1(cel);
        KluczUslugiGUS = QStringLiteral("0123456789abcdef0123");
        // The hanging case must end within the 6 s checked below, so the short time limits are set
        // here.
        KrotkieLimityCzasu();

        SkryptowaneKomunikaty komunikaty;
        // With tak 0 no question is expected, so no answer is scripted.
        if (tak)
            komunikaty.odpowiedz(tak);
        TfrmEditKontrahent e;
        // Given in Dk order. The town and postcode are swapped compared with pola, and NIP, Kraj
        // and Telefon must survive the lookup.
        e.UstawDane(Dk({"stara nazwa", "druga", "stara ulica", "1", "Stare Miasto", "00-000", nip, "Polska",
                                    "22 111"}));
        QElapsedTimer zegar;
        zegar.start();
        // sbGUSClick returns only after the lookup ends, which the timing check and the reads
        // below rely on.
        e.sbGUSClick();
        QVERIFY(zegar.elapsed() < 6000);

        int oczekiwane = 0;
        // The expected count is the question when one is asked plus the error when one is
        // expected. Any other box makes the totals differ.
        if (tak) {
            QCOMPARE(komunikaty.komunikaty().value(0).tekst,
                     QStringLiteral("Czy pobrać dane z bazy danych GUS ?\r\nUwaga: wczytanie może potrwać nawet "
                                    "kilkanaście sekund !"));
            QCOMPARE(komunikaty.komunikaty().value(0).tytul, QStringLiteral(" PYTANIE"));
            ++oczekiwane;
        }
        if (!blad.isEmpty()) {
            QCOMPARE(komunikaty.ostatni().tekst, blad);
            QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
            ++oczekiwane;
        }
        QCOMPARE(komunikaty.ile(), oczekiwane);
        QCOMPARE(serwer.zapytania().size(), zapytan);

        const DaneKontrahenta d = e.Dane();
        QCOMPARE(d.Nazwa1, pola[0]);
        QCOMPARE(d.Nazwa2, pola[1]);
        // For "podmiot" the fixture's street is longer than 30 characters. Only its cut start and
        // end are compared, and pola[2] is unused.
        if (QTest::currentDataTag() == QByteArray("podmiot")) {
            // mapped to WIN1250 and cut to the field's 30 characters
            QCOMPARE(d.Ulica.size(), 30);
            QVERIFY2(d.Ulica.startsWith("ul. N") && d.Ulica.endsWith("rregade Świętokrzyska Dł"), qPrintable(d.Ulica));
        } else {
            QCOMPARE(d.Ulica, pola[2]);
        }
        QCOMPARE(d.NumerDomu, pola[3]);
        QCOMPARE(d.KodPocztowy, pola[4]);
        QCOMPARE(d.Miejscowosc, pola[5]);
        // the lookup never touches these
        QCOMPARE(d.NIP, nip);
        QCOMPARE(d.Kraj, QStringLiteral("Polska"));
        QCOMPARE(d.Telefon, QStringLiteral("22 111"));
        // After "brak" the name is empty, so OK must be disabled.
        QCOMPARE(e.bbtnOK->isEnabled(), d.Nazwa1.trimmed().size() > 2);
    }

    // Without its service key the lookup says it is not configured and which setting it needs;
    // it asks nothing and sends nothing.
    void rejestrGUSBezKlucza()
    {
        SerwerHttp serwer;
        const QByteArray cel = "/wsBIR/UslugaBIRzewnPubl.svc";
        OdpowiedzHttp o;
        // The server is ready to answer, which proves that the missing key alone stops the
        // request.
        o.tresc = Fixture("podmiot.xml");
        serwer.ustaw(cel, o);
        AdresUslugiGUS = serwer.adres() + QString::fromLatin1(cel);
        // Covers a null key and a key of spaces. A "Yes" is scripted, yet only one message is
        // expected, so no question may be asked.
        for (const QString &klucz : {QString(), QStringLiteral("   ")}) {
            KluczUslugiGUS = klucz;
            SkryptowaneKomunikaty komunikaty;
            komunikaty.odpowiedz(KomunikatIdTak);
            TfrmEditKontrahent e;
            e.UstawDane(Dk({"stara nazwa", "", "", "", "", "", "5260250274", "", ""}));
            e.sbGUSClick();
            QCOMPARE(komunikaty.ile(), 1);
            QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
            QCOMPARE(komunikaty.ostatni().tekst, TekstBrakuKonfiguracjiGUS());
            QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("QX_GUS_KLUCZ")));
            QCOMPARE(serwer.zapytania().size(), 0);
            QCOMPARE(e.Dane().Nazwa1, QStringLiteral("stara nazwa"));
        }
        // the service's client refuses it as well
        KluczUslugiGUS.clear();
        try {
            // Calling the client directly with an empty first argument must throw BladRejestruGUS
            // with the same text, still without a request.
            WypiszPodmioty(QString(), QStringLiteral("5260250274"));
            QFAIL("no error");
        } catch (const BladRejestruGUS &b) {
            QCOMPARE(b.komunikat(), TekstBrakuKonfiguracjiGUS());
        }
        QCOMPARE(serwer.zapytania().size(), 0);
    }

    // A lookup the user ends with "Przerwij" of its wait window (Space on the button): one
    // information box saying so, not the box of a failed connection; the fields stay.
    void rejestrGUSPrzerwany()
    {
        SerwerHttp serwer;
        const QByteArray cel = "/wsBIR/UslugaBIRzewnPubl.svc";
        OdpowiedzHttp o;
        o.tryb = OdpowiedzHttp::Zawieszona;
        serwer.ustaw(cel, o);
        AdresUslugiGUS = serwer.adres() + QString::fromLatin1(cel);
        KluczUslugiGUS = QStringLiteral("0123456789abcdef0123");
        // The long limit means only Przerwij can end the hanging request within the 5 s checked
        // below.
        LimitCzasuGUSMs = 15000;
        SkryptowaneKomunikaty komunikaty;
        komunikaty.odpowiedz(KomunikatIdTak);
        TfrmEditKontrahent e;
        e.UstawDane(Dk({"stara nazwa", "", "", "", "", "", "5260250274", "", ""}));
        QTimer zegar;
        // Every 50 ms it presses Przerwij once. It waits until the wait window is visible, not yet
        // cancelled, and the server has received a request, so the abort happens mid-request.
        connect(&zegar, &QTimer::timeout, this, [&] {
            OknoOczekiwania *okno = BiezaceOknoOczekiwania();
            if (okno && okno->isVisible() && !okno->Przerwane() && !serwer.zapytania().isEmpty())
                QTest::keyClick(okno->btnPrzerwij, Qt::Key_Space);
        });
        zegar.start(50);
        QElapsedTimer czas;
        czas.start();
        e.sbGUSClick();
        // Sets the short limits again once the interrupted lookup has returned.
        KrotkieLimityCzasu();
        QVERIFY(czas.elapsed() < 5000);
        // The two messages are the question and the information box; no connection error may
        // appear.
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Pobieranie danych z rejestru GUS zostało przerwane. Dane "
                                                            "kontrahenta nie zostały zmienione."));
        QCOMPARE(e.Dane().Nazwa1, QStringLiteral("stara nazwa"));
    }
};

// QTEST_MAIN runs the slots in declaration order, which the company 40 counts in the write tests
// depend on.
QTEST_MAIN(TestKontrahenci)
#include "tst_kontrahenci.moc"
