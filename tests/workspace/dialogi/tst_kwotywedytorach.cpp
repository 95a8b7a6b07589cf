// Every amount and rate field of every editor shows its value alike: no-break spaces between the
// thousands and the system's decimal separator, as the lists do; an amount typed with or without
// blanks between the thousands (or with a dot) is read the same and shown the same way once the
// field is left.
#include "DaneTestowe.h"
#include "Dialogi/EdycjaKwoty.h"
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Dokumenty/EditPrzewalutFakt_Wex.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Dokumenty/PoleKwotyDokumentu.h"
#include "Kursy/EditKurs_Wex.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/PoleKwoty.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Only a firm and contractor 10: the editors get their amounts through their setters, and the
// operations built below refer to contractor 10.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1);
)";

// The currency id every editor below is given.
constexpr int EUR = 698582;

// An editor shown with one amount, and that amount's field.
struct Edytor
{
    // Owns the editor; pole and the wartosc lambda point into it, so neither may be used after
    // okno is gone.
    std::unique_ptr<QWidget> okno;
    QLineEdit *pole = nullptr;
    std::function<Money()> wartosc;
};

// The fields are of different types that share Wartosc(), so the reading is kept in a lambda while
// pole keeps only the QLineEdit.
template <class Pole>
Edytor Z(QWidget *okno, Pole *pole)
{
    // Takes ownership of okno; the lambda captures the field pointer, valid as long as the
    // returned Edytor holds the window.
    return {std::unique_ptr<QWidget>(okno), pole, [pole] { return pole->Wartosc(); }};
}

// Opens the editor with the amount in the field the row names.
using Fabryka = std::function<Edytor(Money)>;

// An operation with fixed dates, the test currency and contractor 10; rows vary only the debit,
// credit and rate.
DaneOperacji Operacja(Money debet, Money credit, Money kurs)
{
    DaneOperacji d;
    d.DATA = QDate(2024, 2, 1);
    d.DATAPRZELI = QDate(2024, 1, 31);
    d.KURS = kurs;
    d.IDWALUTA = EUR;
    d.IDKONTRAHENT = 10;
    d.DEBET = debet;
    d.CREDIT = credit;
    return d;
}

// Turns a row's notation into the text expected: '_' becomes U+00A0 and '#' the system's
// separator, so "100_000#00" becomes 100, a no-break space, 000, the separator, 00.
QString Nb(QString t)
{
    return t.replace(QLatin1Char('_'), QChar(0x00A0)).replace(QLatin1Char('#'), SeparatorDziesietny());
}

} // namespace

Q_DECLARE_METATYPE(Fabryka)

class TestKwotWEdytorach : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 1;
    }
    void cleanupTestCase() { m_dane.reset(); }

    // Money counts ten-thousandths: kwota 1000000000 is 100 000 and shows with two decimals as an
    // amount, while a rate such as 12345678 shows all four as 1 234,5678; wpisana is the value the
    // typed text must give.
    void kwotaJakWszedzie_data()
    {
        QTest::addColumn<Fabryka>("edytor");
        QTest::addColumn<qlonglong>("kwota");
        QTest::addColumn<QString>("pokazana"); // '_' a no-break space, '#' the system's separator
        QTest::addColumn<QString>("wpisz");    // typed over it ('#' the separator); empty: nothing typed
        QTest::addColumn<qlonglong>("wpisana");
        QTest::addColumn<QString>("poWpisaniu");

        // Typed with an ordinary space between the thousands: "25 000,5" reads as 250005000, that
        // is 25 000.50.
        QTest::newRow("operacja: wpłata") << Fabryka([](Money k) {
            auto *o = new TfrmEditRachunek;
            o->Wypelnij(Operacja(k, 0, 43000), false);
            return Z(o, o->rxceDebet);
        }) << 1000000000LL << "100_000#00" << "25 000#5" << 250005000LL << "25_000#50";
        // 12345678900 shows as 1 234 567,89; the text is typed with a dot instead of the separator
        // and still reads as 25 000.50.
        QTest::newRow("operacja: wypłata, z kropką") << Fabryka([](Money k) {
            auto *o = new TfrmEditRachunek;
            o->Wypelnij(Operacja(0, k, 43000), false);
            return Z(o, o->rxceCredit);
        }) << 12345678900LL << "1_234_567#89" << "25000.5" << 250005000LL << "25_000#50";
        // A rate field keeps four decimals: "2 000,1" reads as 20001000 and, once left, shows as 2
        // 000,1000.
        QTest::newRow("operacja: kurs") << Fabryka([](Money k) {
            auto *o = new TfrmEditRachunek;
            o->Wypelnij(Operacja(10000, 0, k), false);
            return Z(o, o->rxceKurs);
        }) << 12345678LL << "1_234#5678" << "2 000#1" << 20001000LL << "2_000#1000";
        // A whole number with blanks, "1 000 000", reads as 10000000000 and gains ",00" once left.
        QTest::newRow("dokument: wartość") << Fabryka([](Money k) {
            auto *e = new TfrmEditRejestr;
            DaneDokumentu d;
            d.Numer = QStringLiteral("FS 1");
            d.Data = QDate(2024, 2, 1);
            d.Netto = k;
            d.IDWaluta = EUR;
            e->Ustaw(d, false, false);
            return Z(e, e->rxceNetto);
        }) << 250000000LL << "25_000#00" << "1 000 000" << 10000000000LL << "1_000_000#00";
        // Typed with no blanks between the thousands; it must read and show like the
        // blank-separated form.
        QTest::newRow("rozliczenie: kwota") << Fabryka([](Money k) {
            auto *e = new TfrmEditRozliczenie;
            e->Wypelnij(QStringLiteral("WB 1"), 10, QDate(2024, 2, 1), QDate(2024, 1, 31), k, EUR, 30, 43000, 1,
                        QString(), true, false, 0, false, false);
            return Z(e, e->rxceKwota);
        }) << 1000000000LL << "100_000#00" << "25000#5" << 250005000LL << "25_000#50";
        // An empty wpisz: this row checks only how the rate is shown and read back.
        QTest::newRow("rozliczenie: kurs") << Fabryka([](Money k) {
            auto *e = new TfrmEditRozliczenie;
            e->Wypelnij(QStringLiteral("WB 1"), 10, QDate(2024, 2, 1), QDate(2024, 1, 31), 10000, EUR, 30, k, 1,
                        QString(), true, false, 0, false, false);
            return Z(e, e->rxceKurs);
        }) << 12345678LL << "1_234#5678" << "" << 12345678LL << "1_234#5678";
        QTest::newRow("przelew") << Fabryka([](Money k) {
            auto *p = new TfrmEditPrzeksiegowanie;
            p->rxceWartosc->UstawWartosc(k); // as the transfer's show routine fills it
            return Z(p, p->rxceWartosc);
        }) << 1000000000LL << "100_000#00" << "25 000#5" << 250005000LL << "25_000#50";
        QTest::newRow("przewalutowanie") << Fabryka([](Money k) {
            auto *p = new TfrmEditPrzewalutFakt;
            DokumentPrzewalutowania d;
            d.Kwota = k;
            d.IDWalutaIn = EUR;
            d.IDRodzajeTabel = 30;
            d.DataPrzeli = QDate(2024, 1, 31);
            d.Kurs = 43000;
            p->Ustaw(d);
            return Z(p, p->rxceWartoscIn);
        }) << 1000000000LL << "100_000#00" << "25 000#5" << 250005000LL << "25_000#50";
        // Nothing is typed here; the row checks only that 12345000 shows as 1 234,50 and reads
        // back.
        QTest::newRow("korekta PLN") << Fabryka([](Money k) {
            auto *o = new TfrmWartPLNKorekta;
            o->UstawWartosc(k);
            return Z(o, o->rxceKorekta);
        }) << 12345000LL << "1_234#50" << "" << 12345000LL << "1_234#50";
        // "1000" typed into a rate field reads as 10000000 and shows as 1 000,0000.
        QTest::newRow("kurs waluty w tabeli") << Fabryka([](Money k) {
            auto *e = new TfrmEditKurs;
            e->rxceKurs->UstawWartosc(k); // as the rate editor's show routine fills it
            return Z(e, e->rxceKurs);
        }) << 12345678LL << "1_234#5678" << "1000" << 10000000LL << "1_000#0000";
        QTest::newRow("wyciąg: wartość od") << Fabryka([](Money k) {
            auto *o = new TfrmWyciagZestawienie;
            o->cbFiltrowanie->setChecked(true);
            o->rxceWartoscOd->UstawWartosc(k);
            return Z(o, o->rxceWartoscOd);
        }) << 1000000000LL << "100_000#00" << "25 000#5" << 250005000LL << "25_000#50";
    }

    // For each row: the value is shown in the common format and parses back, then text typed over
    // it gives the same value before and after the field is left.
    void kwotaJakWszedzie()
    {
        QFETCH(Fabryka, edytor);
        QFETCH(qlonglong, kwota);
        QFETCH(QString, pokazana);
        QFETCH(QString, wpisz);
        QFETCH(qlonglong, wpisana);
        QFETCH(QString, poWpisaniu);
        SkryptowaneKomunikaty k;
        // Builds the editor with the row's amount; the window is not shown yet.
        Edytor e = edytor(kwota);
        QCOMPARE(e.pole->text(), Nb(pokazana));
        QCOMPARE(e.wartosc(), Money(kwota));
        // the text shown reads back as the value
        Money odczyt = 0;
        // The no-break spaces are stripped before parsing, and the remaining text must give back
        // exactly kwota.
        QVERIFY(TekstNaKwoteDokladnie(QString(e.pole->text()).remove(QChar(0x00A0)), SeparatorDziesietny(), &odczyt));
        QCOMPARE(odczyt, Money(kwota));
        // Rows with nothing to type end here without ever showing the window.
        if (wpisz.isEmpty())
            return;

        // The window must be shown, active and focused before typed keys reach the field;
        // CzekajNaKlawiature waits for that.
        e.okno->show();
        QApplication::setActiveWindow(e.okno.get());
        e.pole->setFocus(Qt::OtherFocusReason);
        QVERIFY(CzekajNaKlawiature(e.okno.get(), e.pole));
        // Select all then Delete empties the field so the typed text replaces the old value
        // instead of joining it.
        e.pole->selectAll();
        QTest::keyClick(e.pole, Qt::Key_Delete);
        // Only '#' is replaced; spaces and dots in wpisz are typed as they are.
        QTest::keyClicks(e.pole, QString(wpisz).replace(QLatin1Char('#'), SeparatorDziesietny()));
        // The value must already be right while the text is still as typed, before any
        // reformatting.
        QCOMPARE(e.wartosc(), Money(wpisana));
        // The common format is applied only once the field is left, so Tab is sent and the loss of
        // focus awaited before the text is compared.
        QTest::keyClick(e.pole, Qt::Key_Tab); // the field is left
        QTRY_VERIFY(!e.pole->hasFocus());
        QCOMPARE(e.pole->text(), Nb(poWpisaniu));
        QCOMPARE(e.wartosc(), Money(wpisana));
        // None of these values is refused, so no message may have been raised.
        QCOMPARE(k.ile(), 0);
    }
};

QTEST_MAIN(TestKwotWEdytorach)
#include "tst_kwotywedytorach.moc"
