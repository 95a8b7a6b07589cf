// The settlement editor: amount bounds and F2, the proposed conversion date, the rate lookup's
// three answers with the unit it finds, the prepayment currency and contractor, the view modes,
// and the values written back on OK.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Kursy/PolaKursu.h"
#include "Kursy/WyszukiwanieKursu.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Pieniadze.h"
#include "Wsparcie.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// These are the currency ids the KURS rows use: Euro with unit 1, IDR with unit 10000.
constexpr int Euro = 698582, IDR = 28;

// One table of kind 30 holds three rates: EUR at 4,2787 per 1, IDR at 2,5387 per 10000, and
// currency 2 at 0. A conversion date with no table gives the lookup's third case.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa Sp. z o.o.');
INSERT INTO KONTRAHENT (IDKONTRAHENT, IDFIRMA, NAZWA1, NAZWA2) VALUES (500, 10, 'Odbiorca', 'S.A.');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (50, '2025-04-04', '067/A/NBP/2025', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1, 4.2787, 1, 698582, 50);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (3, 2.5387, 10000, 28, 50);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (4, 0, 1, 2, 50);
)";

// Holds the arguments of Wypelnij with the defaults most tests need. Amounts and rates are Money
// in ten-thousandths: kurs 41000 is 4,1 and pozostalo 2500000 is 250,00.
struct Otwarcie
{
    QDate data = QDate(2025, 4, 7);
    QDate dataPrzeli = QDate(2025, 4, 4);
    Money kwota = 0;
    int waluta = Euro;
    int rodzaj = 30;
    Money kurs = 0;
    int jednostka = 1;
    bool przedplata = false;
    Money pozostalo = 0;
    bool podglad = false;
};

void Otworz(TfrmEditRozliczenie &e, const Otwarcie &o)
{
    // Fills the dialog with a fixed number and contractor 500; only the fields of Otwarcie vary
    // between tests.
    e.Wypelnij(QStringLiteral("WB 1/2025"), 500, o.data, o.dataPrzeli, o.kwota, o.waluta, o.rodzaj, o.kurs,
               o.jednostka, QStringLiteral("stary"), true, o.przedplata, o.pozostalo, o.podglad, false);
}

} // namespace

class TestEdycjiRozliczenia : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    void init()
    {
        // Each test gets a fresh database. IDFirma 10 is the FIRMA row that contractor 500 belongs
        // to.
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 10;
    }
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        // OknaKursow is cleared after each test, because wyszukanieKursu's hooks capture its
        // locals by reference.
        OknaKursow = {};
        dane.reset();
    }

    // Bounds by the sign of the remaining amount: a typed amount beyond a bound stays as typed
    // and is refused (OK says so and the dialog stays), never taken as the bound; F2 gives the
    // upper bound when it is positive, else 0.
    void granice_data()
    {
        QTest::addColumn<qint64>("pozostalo");
        QTest::addColumn<bool>("przedplata");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<qint64>("kwota");
        QTest::addColumn<QString>("odmowa");
        QTest::addColumn<qint64>("f2");
        const QString zakres250 = QStringLiteral("jest spoza zakresu tego pola: od 0,00 do 250,00.");
        const QString zakres40 = QStringLiteral("jest spoza zakresu tego pola: od -40,00 do 0,00.");
        // With 250,00 left the range is 0 to 250,00, and F2 gives 250,00. A typed 300 becomes
        // 3000000 and -5 becomes -50000, each kept as typed and refused.
        QTest::newRow("250, wpisane 300") << qint64(2500000) << false << "300" << qint64(3000000) << zakres250
                                          << qint64(2500000);
        QTest::newRow("250, minus odrzucony") << qint64(2500000) << false << "-5" << qint64(-50000) << zakres250
                                              << qint64(2500000);
        // With -40,00 left the range is -40,00 to 0, and F2 gives 0 because the upper bound is not
        // positive.
        QTest::newRow("-40, wpisane -50") << qint64(-400000) << false << "-50" << qint64(-500000) << zakres40
                                          << qint64(0);
        QTest::newRow("-40, wpisane 10") << qint64(-400000) << false << "10" << qint64(100000) << zakres40
                                         << qint64(0);
        QTest::newRow("-40, wpisane -12,34") << qint64(-400000) << false << "-12,34" << qint64(-123400) << QString()
                                             << qint64(0);
        // A remaining amount of 0, or a prepayment, sets no bounds, so any typed amount passes.
        QTest::newRow("0 bez granic") << qint64(0) << false << "-7,5" << qint64(-75000) << QString() << qint64(0);
        QTest::newRow("przedpłata") << qint64(2500000) << true << "300" << qint64(3000000) << QString() << qint64(0);
    }
    void granice()
    {
        QFETCH(qint64, pozostalo);
        QFETCH(bool, przedplata);
        QFETCH(QString, wpisane);
        QFETCH(qint64, kwota);
        QFETCH(QString, odmowa);
        QFETCH(qint64, f2);
        SkryptowaneKomunikaty k;
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.pozostalo = pozostalo;
        o.przedplata = przedplata;
        // A nonzero rate keeps OK enabled, so its click tests only the amount.
        o.kurs = 41000;
        Otworz(e, o);
        e.rxceKwota->clear();
        QTest::keyClicks(e.rxceKwota, wpisane);
        QCOMPARE(e.rxceKwota->Wartosc(), Money(kwota));
        QCOMPARE(e.rxceKwota->Odmowa().isEmpty(), odmowa.isEmpty());
        // When no refusal is expected, endsWith of an empty string always holds, so this check
        // bites only when a message is due.
        QVERIFY(e.rxceKwota->Odmowa().endsWith(odmowa));
        // OK takes the amount typed or refuses it whole
        QVERIFY(e.bbtnOK->isEnabled());
        e.bbtnOK->click();
        QCOMPARE(e.result(), odmowa.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(k.ile(), odmowa.isEmpty() ? 0 : 1);
        if (!odmowa.isEmpty())
            QVERIFY(k.ostatni().tekst.endsWith(odmowa));
        // F2 after the refused OK replaces the typed amount and clears the refusal.
        QTest::keyClick(e.rxceKwota, Qt::Key_F2);
        QCOMPARE(e.rxceKwota->Wartosc(), Money(f2));
        QVERIFY(e.rxceKwota->Odmowa().isEmpty());
    }

    void datyIOK()
    {
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.data = QDate(2025, 4, 9);
        o.dataPrzeli = QDate(2025, 4, 4);
        Otworz(e, o);
        // the conversion date passed in is shown
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2025, 4, 4));
        // Moving the date proposes the conversion date before it. The 8th gives the 7th, while the
        // 7th, a Monday, goes back to Friday the 4th.
        e.dtpData->setDate(QDate(2025, 4, 8));
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2025, 4, 7));
        e.dtpData->setDate(QDate(2025, 4, 7));
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2025, 4, 4));
        QCOMPARE(e.windowTitle(), QStringLiteral(" Edycja rozliczenia (płatności)"));
        QCOMPARE(e.lblWaluta->text(), QStringLiteral("EUR"));
        // The currency button and the contractor field are hidden outside prepayments.
        QVERIFY(!e.SpeedButton1->isVisibleTo(&e));
        QVERIFY(!e.edtKontrahent->isVisibleTo(&e));

        // OK: amount not 0, rate above 0, a currency
        QVERIFY(!e.bbtnOK->isEnabled());
        e.rxceKwota->setText(QStringLiteral("10"));
        QVERIFY(!e.bbtnOK->isEnabled());
        e.rxceKurs->setText(QStringLiteral("4,1"));
        QVERIFY(e.bbtnOK->isEnabled());
        // a minus typed is kept and refused, never dropped
        QTest::keyClicks(e.rxceKurs, QStringLiteral("-"));
        QCOMPARE(e.rxceKurs->text(), QStringLiteral("4,1-"));
        QVERIFY(!e.rxceKurs->Odmowa().isEmpty());
        QVERIFY(!e.bbtnOK->isEnabled());
        e.rxceKurs->setText(QStringLiteral("-4,1"));
        QVERIFY(!e.bbtnOK->isEnabled());

        // an amount of four decimals is shown with two and kept exactly while not typed over
        TfrmEditRozliczenie d;
        // 123456 is 12,3456. It is shown rounded to 12,35, but Wartosc keeps all four decimals.
        // Backspace turns the text into 12,3, which then reads as 123000.
        o.kwota = 123456;
        Otworz(d, o);
        QCOMPARE(d.rxceKwota->text(), QStringLiteral("12") + SeparatorDziesietny() + QStringLiteral("35"));
        QCOMPARE(d.rxceKwota->Wartosc(), Money(123456));
        QTest::keyClick(d.rxceKwota, Qt::Key_Backspace);
        QCOMPARE(d.rxceKwota->Wartosc(), Money(123000));
    }

    // The lookup: the rate and its unit (also 10000); no table: the number cleared, the rate
    // kept, the question names the date and Yes opens the tables; a rate of 0: rate 0, unit 1,
    // the question, OK off.
    void wyszukanieKursu()
    {
        // These record the calls of the two rate hooks and the day passed to PokazTabele.
        int pokazaneTabele = 0, dodanyKurs = 0;
        QDate dzienTabel;
        OknaKursow.PokazTabele = [&](int, const QString &, const QDate &d) {
            ++pokazaneTabele;
            dzienTabel = d;
        };
        OknaKursow.DodajKurs = [&](int id, const QString &, int) { dodanyKurs = id; };
        SkryptowaneKomunikaty k;
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.waluta = IDR;
        o.kwota = 1000000;
        o.kurs = 11111;
        Otworz(e, o);
        QVERIFY(e.bbtnWprowadzKurs->isEnabled());
        // IDR on the table's day gives rate 2,5387 with unit 10000 selected, plus the table's
        // number and IDTabela 50. No message is shown.
        e.bbtnWprowadzKurs->click();
        QCOMPARE(k.ile(), 0);
        QCOMPARE(e.rxceKurs->Wartosc(), Money(25387));
        QCOMPARE(e.cbJednostka->currentText(), QStringLiteral("10000"));
        QCOMPARE(e.edtNumerTabeli->text(), QStringLiteral("067/A/NBP/2025"));
        QCOMPARE(e.IDTabela, 50);
        QVERIFY(e.bbtnOK->isEnabled());

        // On a day with no table, the queued Yes makes the question open the tables for that day
        // through PokazTabele. The rate stays, while the table number and IDTabela go to empty and
        // 0.
        e.dtpDataPrzeli->setDate(QDate(2025, 4, 5));
        k.odpowiedz(KomunikatIdTak);
        e.bbtnWprowadzKurs->click();
        QCOMPARE(e.edtNumerTabeli->text(), QString());
        QCOMPARE(e.rxceKurs->Wartosc(), Money(25387));
        QCOMPARE(e.IDTabela, 0);
        QCOMPARE(k.komunikaty().at(0).tekst,
                 QStringLiteral("Brak tabeli kursów na dzień 05.04.2025\r\n\r\nCzy wprowadzić lub pobrać nową tabelę ?"));
        QCOMPARE(pokazaneTabele, 1);
        QCOMPARE(dzienTabel, QDate(2025, 4, 5));

        // USD has a rate of 0 in the table
        TfrmEditRozliczenie d;
        // Currency 2 has a table, but its rate is 0. The result is rate 0 and unit 1, Yes calls
        // DodajKurs with table id 50, and OK stays off with a zero rate.
        o.waluta = 2;
        Otworz(d, o);
        k.wyczysc();
        k.odpowiedz(KomunikatIdTak);
        d.bbtnWprowadzKurs->click();
        QCOMPARE(d.rxceKurs->Wartosc(), Money(0));
        QCOMPARE(d.cbJednostka->currentText(), QStringLiteral("1"));
        QCOMPARE(d.edtNumerTabeli->text(), QStringLiteral("067/A/NBP/2025"));
        QCOMPARE(k.komunikaty().at(0).tekst,
                 QStringLiteral("Brak kursu USD w tabeli 067/A/NBP/2025\r\n\r\nCzy wprowadzić nowy kurs do tabeli ?"));
        QCOMPARE(dodanyKurs, 50);
        QVERIFY(!d.bbtnOK->isEnabled());

        // without a kind the button is off
        TfrmEditRozliczenie bez;
        // With rodzaj 0 there is no table kind to look in, so the lookup button is disabled.
        o.rodzaj = 0;
        Otworz(bez, o);
        QVERIFY(!bez.bbtnWprowadzKurs->isEnabled());
    }

    // A unit outside 1 .. 1 000 000 found in a rate table (a row of an older version): OK is
    // refused with the Polish message and nothing goes back; with a unit of the list it goes.
    void jednostkaPozaZakresem()
    {
        // Gives the IDR row a stored unit of 5 000 000, so the lookup brings a unit outside 1 to 1
        // 000 000.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE KURS SET JEDNOSTKA = 5000000 WHERE IDKURS = 3"));
        SkryptowaneKomunikaty k;
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.waluta = IDR;
        o.kwota = 1000000;
        o.pozostalo = 2500000;
        Otworz(e, o);
        e.bbtnWprowadzKurs->click();
        QCOMPARE(e.cbJednostka->currentText(), QStringLiteral("5000000"));
        // OK stays enabled because the unit is checked only on click. That check refuses with
        // TekstJednostkiPozaZakresem and the dialog stays open. Picking 100 then passes with no
        // further message.
        QVERIFY(e.bbtnOK->isEnabled());
        e.bbtnOK->click();
        QCOMPARE(e.result(), int(QDialog::Rejected));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, TekstJednostkiPozaZakresem(5000000));
        e.cbJednostka->setCurrentIndex(e.cbJednostka->findText(QStringLiteral("100")));
        e.bbtnOK->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(k.ile(), 1);
    }

    // What comes back on OK: a stored unit of 10000 untouched stays 10000; the check box
    // counts only when enabled.
    void zwracaneWartosci()
    {
        // The answer presses F2 for the upper bound of 250,00 and sets a number with a trailing
        // space, which comes back unchanged.
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditRozliczenie *>(okno)) {
                QTest::keyClick(e->rxceKwota, Qt::Key_F2);
                e->edtNumer->setText(QStringLiteral("WB 2/2025 "));
                e->bbtnOK->click();
            }
        });
        QString numer = QStringLiteral("WB 1/2025"), tabela = QStringLiteral("067/A/NBP/2025");
        int kontrahent = 500, waluta = IDR, rodzaj = 30, jednostka = 10000;
        QDate data(2025, 4, 7), dataPrzeli(2025, 4, 4);
        Money kwota = 1000000, kurs = 25387;
        bool operacja = true;
        // The arguments are in-out: they are overwritten only when the dialog is accepted. 2500000
        // is the remaining amount, and 10000 the stored unit that must survive.
        QVERIFY(EdytujRozliczenie(numer, kontrahent, data, dataPrzeli, kwota, waluta, rodzaj, kurs, jednostka, tabela,
                                  operacja, false, 2500000, false, false));
        ZatrzymajOdpowiadanie();
        QCOMPARE(numer, QStringLiteral("WB 2/2025 "));
        QCOMPARE(kwota, Money(2500000));
        QCOMPARE(kurs, Money(25387));
        QCOMPARE(jednostka, 10000);
        QCOMPARE(dataPrzeli, QDate(2025, 4, 4));
        QVERIFY(operacja);

        // hidden check box: unchecked; cancel: nothing written back
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditRozliczenie *>(okno))
                e->bbtnOK->click();
        });
        // The last argument hides the check box, so operacja comes back false although it went in
        // true.
        QVERIFY(EdytujRozliczenie(numer, kontrahent, data, dataPrzeli, kwota, waluta, rodzaj, kurs, jednostka, tabela,
                                  operacja, false, 2500000, false, true));
        QVERIFY(!operacja);
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditRozliczenie *>(okno)) {
                e->rxceKwota->setText(QStringLiteral("1"));
                e->bbtnAnuluj->click();
            }
        });
        // Cancel returns false and writes nothing back: kwota keeps 2500000 although 1 was typed.
        QVERIFY(!EdytujRozliczenie(numer, kontrahent, data, dataPrzeli, kwota, waluta, rodzaj, kurs, jednostka, tabela,
                                   operacja, false, 2500000, false, false));
        QCOMPARE(kwota, Money(2500000));
    }

    // Prepayment: "WALUTA" without a currency and OK off; the contractor list opened with F2
    // and closed without a choice clears the contractor and the check box; other keys give
    // the error.
    void przedplata()
    {
        SkryptowaneKomunikaty k;
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.przedplata = true;
        // A prepayment with currency 0 labels the currency button WALUTA and keeps OK off.
        o.waluta = 0;
        o.kwota = 10000;
        o.kurs = 42000;
        Otworz(e, o);
        QCOMPARE(e.windowTitle(), QStringLiteral(" Edycja przedpłaty"));
        QCOMPARE(e.lblNumer->text(), QStringLiteral("Numer dokumentu przedpłaty"));
        QCOMPARE(e.SpeedButton1->text(), QStringLiteral("WALUTA"));
        QVERIFY(!e.bbtnOK->isEnabled());
        QCOMPARE(e.edtKontrahent->text(), QStringLiteral("Odbiorca S.A."));
        QVERIFY(e.cbOperacja->isEnabled());

        // Typing into the contractor field only shows the message; IDKontrahent stays 500.
        QTest::keyClick(e.edtKontrahent, Qt::Key_A);
        QCOMPARE(k.ostatni().tekst,
                 QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
        QCOMPARE(e.IDKontrahent, 500);

        // The dictionary window is closed by its exit action without a choice. After that the
        // contractor is cleared and cbOperacja disabled.
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *l = qobject_cast<OknoSlownika *>(okno))
                l->actWyjscie->trigger();
        });
        QTest::keyClick(e.edtKontrahent, Qt::Key_F2);
        ZatrzymajOdpowiadanie();
        QCOMPARE(e.IDKontrahent, 0);
        QCOMPARE(e.edtKontrahent->text(), QString());
        QVERIFY(!e.cbOperacja->isEnabled());
    }

    void podglad_data()
    {
        QTest::addColumn<bool>("przedplata");
        QTest::addColumn<QString>("tytul");
        QTest::newRow("rozliczenie") << false << " Podgląd rozliczenia";
        QTest::newRow("przedpłata") << true << " Podgląd przedpłat";
    }
    void podglad()
    {
        QFETCH(bool, przedplata);
        QFETCH(QString, tytul);
        TfrmEditRozliczenie e;
        Otwarcie o;
        o.przedplata = przedplata;
        // Preview disables every input, including the lookup and list buttons.
        o.podglad = true;
        Otworz(e, o);
        QCOMPARE(e.windowTitle(), tytul);
        for (QWidget *w : std::initializer_list<QWidget *>{e.edtNumer, e.rxceKwota, e.dtpData, e.dtpDataPrzeli,
                                                           e.edtRodzajeTabel, e.bbtnListaRodzajTabeli,
                                                           e.bbtnWprowadzKurs, e.rxceKurs, e.cbJednostka,
                                                           e.edtNumerTabeli, e.cbOperacja, e.edtKontrahent,
                                                           e.SpeedButton1})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
};

QTEST_MAIN(TestEdycjiRozliczenia)
#include "tst_editrozliczenie.moc"
