// Units of work on register documents: the settlement totals stored from the database rows, the
// edit with its currency lock and kept units, deletions, the move, the group for many
// documents, and re-currency, with a second connection for the changes made meanwhile by
// another workstation. Every amount is checked to the grosz against values worked out here.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

namespace {

// Currency id that every Dok and Rozliczenie insert writes, so a check that a document kept its
// currency compares against this value.
constexpr int Euro = 698582;
// Target currency for the edits and re-currencies below; a document moved to it must show this id
// and the target rate.
constexpr int Dolar = 2;

// Fed to a fresh DaneTestowe before each test by init. Company 1 owns the documents, company 2 is
// the other company that the bulk delete must leave alone, and contractor 10 and group 1 are the
// rows that Dok refers to.
const QString Skrypt = QStringLiteral(
    "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
    "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (2, 'Inna');\n"
    "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1);\n"
    "INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport');\n");

// Grosze count 100 units each, so Z(0, 5) is 500. That matches the test comments, which read
// Money(43000) as a rate of 4.30 and Money(47167) as 4.7167. Amounts and rates therefore share one
// fixed point, and expected values can be written as whole złoty plus grosze.
constexpr Money Z(qint64 zlote, qint64 grosze = 0) { return zlote * SkalaKwoty + grosze * 100; }

// A document of company 1, contractor 10, kind 30.
int Dok(Baza &b, int status, const QString &numer, const QDate &data, Money netto, Money kurs, int jednostka = 1,
        Money rozliczone = 0, int firma = 1, QVariant grupa = QVariant(), Money korekta = 0)
{
    // Each document is committed in its own transaction, so a second connection and the code under
    // test see it at once.
    Transakcja tr(b);
    // The single :D fills both DATA and DATAPRZELI, both differences start at 0, and RETURNING
    // hands back the generated id read below.
    Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE,"
                                   " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, IDGRUPA, KOREKTAPLN,"
                                   " ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (:S, :F, :N, :D, :D, :NETTO, :R, :K, :J,"
                                   " 698582, 10, 30, :G, :KOR, 0, 0) RETURNING IDREJESTR"));
    q.UstawInt(QStringLiteral("S"), status);
    q.UstawInt(QStringLiteral("F"), firma);
    q.UstawTekst(QStringLiteral("N"), numer);
    q.UstawDate(QStringLiteral("D"), data);
    q.UstawKwote(QStringLiteral("NETTO"), netto);
    q.UstawKwote(QStringLiteral("R"), rozliczone);
    q.UstawKurs(QStringLiteral("K"), kurs);
    q.UstawInt(QStringLiteral("J"), jednostka);
    // An invalid QVariant, which is the default, stores the group as NULL. That is the state
    // UstawGrupeDokumentow with 0 is later checked against.
    if (grupa.isValid())
        q.UstawInt(QStringLiteral("G"), grupa.toInt());
    else
        q.UstawNull(QStringLiteral("G"));
    q.UstawKwote(QStringLiteral("KOR"), korekta);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// Adds one settlement row and commits it, but does not recompute the document's stored totals.
// Tests that need ROZLICZONE or the differences call PodsumujRozliczeniaDokumentu themselves.
void Rozliczenie(Baza &b, int idRejestr, Money kwota, Money kurs, const QDate &data, Money korekta = 0,
                 int jednostka = 1)
{
    Transakcja tr(b);
    Zapytanie q(tr, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS,"
                                   " JEDNOSTKA, DATAROZLICZENIA, KOREKTAPLN) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), :R,"
                                   " 'WB', :KW, 698582, :K, :J, :D, :KOR)"));
    q.UstawInt(QStringLiteral("R"), idRejestr);
    q.UstawKwote(QStringLiteral("KW"), kwota);
    q.UstawKurs(QStringLiteral("K"), kurs);
    q.UstawInt(QStringLiteral("J"), jednostka);
    q.UstawDate(QStringLiteral("D"), data);
    q.UstawKwote(QStringLiteral("KOR"), korekta);
    q.Wykonaj();
    tr.Commit();
}

// Snapshot of one REJESTR row. jest stays false when the row is gone, which is how deletions are
// checked.
struct Stan
{
    bool jest = false;
    int status = 0, jednostka = 0, waluta = 0, grupa = 0;
    Money netto = 0, rozliczone = 0, kurs = 0, plus = 0, minus = 0;
    QString numer, daty;
};

// Reads in a read-only transaction of its own, so it always sees what other transactions have
// committed. A missing id returns a default Stan rather than failing.
Stan Czytaj(Baza &b, int id)
{
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT STATUS, JEDNOSTKA, IDWALUTA, IDGRUPA, NETTO, ROZLICZONE, KURS,"
                                   " ROZNICADODATNIA, ROZNICAUJEMNA, NUMER, DATYROZLICZ FROM REJESTR"
                                   " WHERE IDREJESTR = :ID"));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    Stan s;
    if (q.Eof())
        return s;
    s.jest = true;
    s.status = q.Int(0);
    s.jednostka = q.Int(1);
    s.waluta = q.Int(2);
    s.grupa = q.Int(3);
    s.netto = q.Kwota(4);
    s.rozliczone = q.Kwota(5);
    s.kurs = q.Kwota(6);
    s.plus = q.Kwota(7);
    s.minus = q.Kwota(8);
    s.numer = q.Tekst(9);
    s.daty = q.Tekst(10);
    return s;
}

// QVERIFY is wrapped in a lambda because on failure it returns from the enclosing function, which
// cannot happen in one that returns DaneDokumentu. A failed read is still recorded, and default
// data comes back.
DaneDokumentu Dane(Baza &b, int id)
{
    DaneDokumentu d;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    [&] { QVERIFY(CzytajDokument(id, d, nullptr, nullptr, nullptr, &tr)); }();
    return d;
}

} // namespace

class TestDokumenty : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;
    // Connection of the per-test database. Code under test that takes no connection works on the
    // same database.
    Baza &b() { return m_dane->baza(); }

private slots:
    void init() { m_dane = std::make_unique<DaneTestowe>(Skrypt); }
    void cleanup() { m_dane.reset(); }

    // Each row is one settlement of kwota at kurs/jednostka with PLN correction korekta, set
    // against a document of netto at kursD/jednostkaD with correction korektaD. The expected
    // difference is signed by status.
    void roznicaWiersza_data()
    {
        QTest::addColumn<Money>("kwota");
        QTest::addColumn<Money>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<Money>("korekta");
        QTest::addColumn<Money>("kursD");
        QTest::addColumn<int>("jednostkaD");
        QTest::addColumn<Money>("netto");
        QTest::addColumn<Money>("korektaD");
        QTest::addColumn<int>("status");
        QTest::addColumn<Money>("wynik");
        // 430.00 - 425.00
        QTest::newRow("sprzedaz") << Z(100) << Money(43000) << 1 << Money(0) << Money(42500) << 1 << Z(1000)
                                  << Money(0) << 0 << Z(5);
        // Same figures as the sale row, but status 1 flips the sign to -5.00.
        QTest::newRow("zakup") << Z(100) << Money(43000) << 1 << Money(0) << Money(42500) << 1 << Z(1000) << Money(0)
                               << 1 << -Z(5);
        // payment 430.00 + 0.05; document 425.00 + 100 x 1.00 / 300 = 425.333333.. -> 425.3333
        QTest::newRow("korekty") << Z(100) << Money(43000) << 1 << Z(0, 5) << Money(42500) << 1 << Z(300) << Z(1)
                                 << 0 << Money(47167);
        // 0.5 x 1 / 1 = 0.5 exactly at the fifth decimal: 0.00005 -> ties to even 0.0000
        QTest::newRow("remis do parzystej") << Z(0, 1) << Money(10000) << 1 << Money(0) << Money(10000) << 1
                                            << Money(20000) << Money(1) << 1 << Money(0);
        // 1000 HUF at 1.2345 per 100 = 12.35 (12.345 half away); document 1.2000 per 100 = 12.00
        QTest::newRow("jednostka 100") << Z(1000) << Money(12345) << 100 << Money(0) << Money(12000) << 100
                                       << Z(5000) << Money(0) << 0 << Z(0, 35);
        // A status other than 0 or 1 yields no difference at all.
        QTest::newRow("inny status") << Z(100) << Money(43000) << 1 << Money(0) << Money(42500) << 1 << Z(1000)
                                     << Money(0) << 2 << Money(0);
    }
    // Exercises the pure computation only, with no database, so rounding can be pinned row by row.
    void roznicaWiersza()
    {
        QFETCH(Money, kwota);
        QFETCH(Money, kurs);
        QFETCH(int, jednostka);
        QFETCH(Money, korekta);
        QFETCH(Money, kursD);
        QFETCH(int, jednostkaD);
        QFETCH(Money, netto);
        QFETCH(Money, korektaD);
        QFETCH(int, status);
        QFETCH(Money, wynik);
        QCOMPARE(RoznicaRozliczeniaDokumentu(kwota, kurs, jednostka, korekta, kursD, jednostkaD, netto, korektaD,
                                             status),
                 wynik);
    }

    // Dates are written as dd.MM.yyyy, with a leading space and " ; " between them. Twelve dates
    // are cut to 118 characters that still hold the ninth. An empty list gives an empty string.
    void tekstDat()
    {
        QList<QDate> daty;
        for (int i = 1; i <= 12; ++i)
            daty << QDate(2024, 2, i);
        const QString t = TekstDatRozliczen(daty);
        QCOMPARE(t.size(), 118);
        QVERIFY(t.startsWith(QStringLiteral(" 01.02.2024 ; 02.02.2024")));
        QVERIFY(t.contains(QStringLiteral("09.02.2024")));
        QCOMPARE(TekstDatRozliczen({}), QString());
        QCOMPARE(TekstDatRozliczen({QDate(2024, 2, 5), QDate(2024, 2, 19)}), QStringLiteral(" 05.02.2024 ; 19.02.2024"));
    }

    // The totals come from the rows in the database, whatever the document held before.
    void sumyZBazy()
    {
        // ROZLICZONE is preset to 999 so the test shows the sum is rebuilt from the rows and not
        // added to the stored value.
        const int id = Dok(b(), 0, QStringLiteral("FV/1"), QDate(2024, 1, 10), Z(1000), 42500, 1, Z(999));
        // Inserted before the 01.02 row, yet the date text lists it second, so dates follow date
        // order, not insert order.
        Rozliczenie(b(), id, Z(200), 42000, QDate(2024, 2, 5));
        Rozliczenie(b(), id, Z(100), 43000, QDate(2024, 2, 1));
        Transakcja tr(b());
        const SumyRozliczenDokumentu s = PodsumujRozliczeniaDokumentu(id, tr);
        tr.Commit();
        QCOMPARE(s.Liczba, 2);
        const Stan st = Czytaj(b(), id);
        // 100 x (4.30 - 4.25) = +5.00; 200 x (4.20 - 4.25) = -10.00
        QCOMPARE(st.rozliczone, Z(300));
        QCOMPARE(st.plus, Z(5));
        QCOMPARE(st.minus, -Z(10));
        QCOMPARE(st.daty, QStringLiteral(" 01.02.2024 ; 05.02.2024"));

        // without rows: everything 0 and no dates
        const int pusty = Dok(b(), 1, QStringLiteral("FZ/1"), QDate(2024, 1, 10), Z(10), 42500, 1, Z(10));
        Transakcja tr2(b());
        PodsumujRozliczeniaDokumentu(pusty, tr2);
        tr2.Commit();
        QCOMPARE(Czytaj(b(), pusty).rozliczone, Money(0));
        QCOMPARE(Czytaj(b(), pusty).daty, QString());
    }

    // The editor's values over the stored row: units other than 1 and 100 are kept, the
    // currency lock is checked in the update's own transaction, the totals follow the new rate.
    void poprawa()
    {
        // Unit 10000 is neither 1 nor 100. The edit below must store it unchanged rather than
        // normalise it.
        const int id = Dok(b(), 0, QStringLiteral("FV/9"), QDate(2024, 1, 10), Z(1000), 61234, 10000);
        DaneDokumentu d = Dane(b(), id);
        QCOMPARE(d.Jednostka, 10000);
        d.Numer = QStringLiteral("FV/9a");
        WynikPoprawyDokumentu w = PoprawDokument(id, d);
        QVERIFY(!w.ZmienionoKurs);
        QCOMPARE(Czytaj(b(), id).jednostka, 10000);
        QCOMPARE(Czytaj(b(), id).numer, QStringLiteral("FV/9a"));
        // A unit change alone is reported as a rate change.
        d.Jednostka = 1000000;
        QVERIFY(PoprawDokument(id, d).ZmienionoKurs);
        QCOMPARE(Czytaj(b(), id).jednostka, 1000000);

        // another workstation settles the document after the editor opened
        const int eur = Dok(b(), 0, QStringLiteral("FV/10"), QDate(2024, 1, 10), Z(1000), 42500);
        // The editor's copy is read before the other workstation settles. The refusal below
        // therefore has to come from a check made inside PoprawDokument's transaction, not from
        // this stale copy.
        DaneDokumentu e = Dane(b(), eur);
        {
            // Separate connection standing for another workstation. It is closed at the end of the
            // block, after its committed settlement.
            Baza druga;
            druga.Polacz(m_dane->sciezka());
            Rozliczenie(druga, eur, Z(100), 43000, QDate(2024, 2, 1));
        }
        e.IDWaluta = Dolar;
        e.Kurs = 40000;
        try {
            PoprawDokument(eur, e);
            QFAIL("currency changed over a settlement");
        } catch (const OdmowaDokumentu &o) {
            // The refused edit writes nothing, so the stored currency and rate below are the
            // original ones.
            QCOMPARE(o.komunikat(), QStringLiteral("Dla tego dokumentu są już spłaty,\r\ndlatego nie można zmienić waluty."));
        }
        QCOMPARE(Czytaj(b(), eur).waluta, Euro);
        QCOMPARE(Czytaj(b(), eur).kurs, Money(42500));

        // a rate change with settlements: the differences follow at once, group change or not
        e.IDWaluta = Euro;
        e.Kurs = 42000;
        e.IDGrupa = 1;
        w = PoprawDokument(eur, e);
        QVERIFY(w.ZmienionoKurs);
        QCOMPARE(w.Rozliczone, Z(100));
        const Stan s = Czytaj(b(), eur);
        QCOMPARE(s.plus, Z(10)); // 430.00 - 420.00
        QCOMPARE(s.grupa, 1);

        // a document deleted meanwhile
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR = :p0"), {id});
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, PoprawDokument(id, d));
    }

    // An edit never writes over a document that another workstation changed after the editor
    // opened: a re-currency made meanwhile lowered the value, and the editor's old value would
    // count the moved amount twice (once here, once in the new document).
    void poprawaPoZmianieWMiedzyczasie()
    {
        // The re-currency moves 400 of 1000 at 4.30 into a new document at 4.00: 400 x 4.30 / 4.00
        // = 430.00. The source drops to 600.
        const int id = Dok(b(), 0, QStringLiteral("FV/20"), QDate(2024, 1, 10), Z(1000), 43000);
        const DaneDokumentu odczyt = Dane(b(), id);
        ZlecaniePrzewalutowania z{id, Z(400), 43000, 1, Dolar, 40000, 1, QStringLiteral("T/1"), {}};
        const int nowy = PrzewalutujDokument(z, 1);
        DaneDokumentu d = odczyt;
        d.Numer = QStringLiteral("FV/20a");
        // The third argument is the snapshot the editor started from. It differs from the stored
        // row, so nothing is written: netto stays 600 and the number stays FV/20.
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, PoprawDokument(id, d, &odczyt));
        QCOMPARE(Czytaj(b(), id).netto, Z(600));
        QCOMPARE(Czytaj(b(), id).numer, QStringLiteral("FV/20"));
        QCOMPARE(Czytaj(b(), nowy).netto, Z(430));

        // started again from what is stored now, the edit goes through
        const DaneDokumentu teraz = Dane(b(), id);
        d = teraz;
        d.Numer = QStringLiteral("FV/20a");
        PoprawDokument(id, d, &teraz);
        QCOMPARE(Czytaj(b(), id).numer, QStringLiteral("FV/20a"));
        QCOMPARE(Czytaj(b(), id).netto, Z(600));
    }

    void usuwanie()
    {
        // Settlements of +50 and -50 net to ROZLICZONE 0. The delete must still be refused,
        // because settlement rows exist.
        const int zero = Dok(b(), 0, QStringLiteral("FV/Z"), QDate(2024, 1, 5), Z(100), 42500);
        Rozliczenie(b(), zero, Z(50), 43000, QDate(2024, 1, 20));
        Rozliczenie(b(), zero, -Z(50), 43000, QDate(2024, 1, 21));
        Transakcja tr(b());
        PodsumujRozliczeniaDokumentu(zero, tr);
        tr.Commit();
        QCOMPARE(Czytaj(b(), zero).rozliczone, Money(0));
        try {
            UsunDokument(zero);
            QFAIL("deleted with settlements");
        } catch (const OdmowaDokumentu &o) {
            QCOMPARE(o.komunikat(), QString::fromUtf16(TekstDokumentRozliczany));
        }
        QVERIFY(Czytaj(b(), zero).jest);
        const int wolny = Dok(b(), 0, QStringLiteral("FV/W"), QDate(2024, 1, 5), Z(100), 42500);
        QVERIFY(UsunDokument(wolny));
        QVERIFY(!Czytaj(b(), wolny).jest);
        // A second delete of a document that is already gone returns false instead of throwing.
        QVERIFY(!UsunDokument(wolny));
    }

    // The month of one register and company; settled documents and those with any settlement
    // row stay; the group does not matter.
    void usuwanieZbiorcze()
    {
        // Arguments to the delete below: status 0, company 1, and 1 to 31 January with both ends
        // included. A and B, the latter in group 1, are the only matches. Each other document
        // misses on month, status, company, a nonzero ROZLICZONE or existing rows.
        const int pierwszy = Dok(b(), 0, QStringLiteral("A"), QDate(2024, 1, 1), Z(1), 40000);
        const int ostatni = Dok(b(), 0, QStringLiteral("B"), QDate(2024, 1, 31), Z(1), 40000, 1, 0, 1, 1);
        const int luty = Dok(b(), 0, QStringLiteral("C"), QDate(2024, 2, 1), Z(1), 40000);
        const int grudzien = Dok(b(), 0, QStringLiteral("D"), QDate(2023, 12, 31), Z(1), 40000);
        const int zakup = Dok(b(), 1, QStringLiteral("E"), QDate(2024, 1, 15), Z(1), 40000);
        const int inna = Dok(b(), 0, QStringLiteral("F"), QDate(2024, 1, 15), Z(1), 40000, 1, 0, 2);
        const int rozliczony = Dok(b(), 0, QStringLiteral("G"), QDate(2024, 1, 15), Z(1), 40000, 1, Z(1));
        const int zerowy = Dok(b(), 0, QStringLiteral("H"), QDate(2024, 1, 15), Z(1), 40000);
        Rozliczenie(b(), zerowy, Z(1), 40000, QDate(2024, 1, 16));
        Rozliczenie(b(), zerowy, -Z(1), 40000, QDate(2024, 1, 17));

        // The return value counts the deleted documents, 2 here.
        QCOMPARE(UsunNierozliczoneDokumenty(0, 1, QDate(2024, 1, 1), QDate(2024, 1, 31)), 2);
        QVERIFY(!Czytaj(b(), pierwszy).jest);
        QVERIFY(!Czytaj(b(), ostatni).jest);
        for (int zostaje : {luty, grudzien, zakup, inna, rozliczony, zerowy})
            QVERIFY2(Czytaj(b(), zostaje).jest, qPrintable(QString::number(zostaje)));
    }

    void przeniesienie()
    {
        // An unsettled document moves to status 1.
        const int wolny = Dok(b(), 0, QStringLiteral("A"), QDate(2024, 1, 1), Z(1), 40000);
        PrzeniesDokument(wolny, 1);
        QCOMPARE(Czytaj(b(), wolny).status, 1);
        const int rozliczony = Dok(b(), 0, QStringLiteral("B"), QDate(2024, 1, 1), Z(1), 40000, 1, Z(1));
        const int zerowy = Dok(b(), 0, QStringLiteral("C"), QDate(2024, 1, 1), Z(1), 40000);
        Rozliczenie(b(), zerowy, Z(1), 40000, QDate(2024, 1, 16));
        Rozliczenie(b(), zerowy, -Z(1), 40000, QDate(2024, 1, 17));
        // Both a nonzero ROZLICZONE and a pair of rows netting to zero block the move, and the
        // status stays 0.
        for (int id : {rozliczony, zerowy}) {
            try {
                PrzeniesDokument(id, 1);
                QFAIL("a settled document moved");
            } catch (const OdmowaDokumentu &o) {
                QCOMPARE(o.komunikat(), QString::fromUtf16(TekstNieMoznaPrzeniesc));
            }
            QCOMPARE(Czytaj(b(), id).status, 0);
        }
    }

    void grupaDlaWielu()
    {
        QList<int> idy;
        for (int i = 0; i < 5; ++i)
            idy << Dok(b(), 0, QStringLiteral("G%1").arg(i), QDate(2024, 1, 1), Z(1), 40000);
        // The first three documents get group 1. Then group 0 clears the second one back to NULL,
        // which leaves documents 1, 3 and 4 without a group: 3 rows.
        UstawGrupeDokumentow(idy.mid(0, 3), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDGRUPA = 1")), 3);
        UstawGrupeDokumentow(idy.mid(1, 1), 0);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDGRUPA IS NULL AND NUMER STARTING WITH 'G'")), 3);
    }

    // Netto 300, with one settlement of 100 at 4.30 carrying a correction of 0.05.
    void korekta()
    {
        const int id = Dok(b(), 0, QStringLiteral("K"), QDate(2024, 1, 1), Z(300), 42500);
        Rozliczenie(b(), id, Z(100), 43000, QDate(2024, 2, 1), Z(0, 5));
        // Setting the document correction to 1.00 reports true. Setting the same value again
        // reports false, since nothing changes.
        QVERIFY(UstawKorektePLNDokumentu(id, Z(1)));
        QVERIFY(!UstawKorektePLNDokumentu(id, Z(1)));
        // payment 430.05, document 425.00 + 100 x 1.00 / 300 -> 425.3333
        QCOMPARE(Czytaj(b(), id).plus, Money(47167));
    }

    // Each row moves kwota of a document at kurs/jednostka into the second currency at
    // kursT/jednostkaT. The new number is the old one plus "->przewalutownie", cut to 30
    // characters.
    void przewalutowanie_data()
    {
        QTest::addColumn<QString>("numer");
        QTest::addColumn<Money>("netto");
        QTest::addColumn<Money>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<Money>("kwota");
        QTest::addColumn<Money>("kursT");
        QTest::addColumn<int>("jednostkaT");
        QTest::addColumn<Money>("nowa");
        QTest::addColumn<QString>("nowyNumer");
        // 400 x 4.30 / 4.00 = 430.00
        QTest::newRow("EUR na USD") << QStringLiteral("FV/1") << Z(1000) << Money(43000) << 1 << Z(400)
                                    << Money(40000) << 1 << Z(430) << QStringLiteral("FV/1->przewalutownie");
        // With a 20-character number the suffix is cut so the whole comes to exactly 30
        // characters.
        QTest::newRow("numer 20 znakow") << QStringLiteral("12345678901234567890") << Z(1000) << Money(43000) << 1
                                         << Z(400) << Money(40000) << 1 << Z(430)
                                         << QStringLiteral("12345678901234567890->przewalu");
        // 400 x 4.30 x 100 / 1.2345 = 139327.6630.. -> 139327.66
        QTest::newRow("jednostka 100") << QStringLiteral("FV/2") << Z(1000) << Money(43000) << 1 << Z(400)
                                       << Money(12345) << 100 << Money(1393276600)
                                       << QStringLiteral("FV/2->przewalutownie");
        // -250 x 4.30 / 4.00 = -268.75
        QTest::newRow("ujemny") << QStringLiteral("KOR/1") << -Z(1000) << Money(43000) << 1 << -Z(250)
                                << Money(40000) << 1 << -Z(268, 75) << QStringLiteral("KOR/1->przewalutownie");
    }
    void przewalutowanie()
    {
        QFETCH(QString, numer);
        QFETCH(Money, netto);
        QFETCH(Money, kurs);
        QFETCH(int, jednostka);
        QFETCH(Money, kwota);
        QFETCH(Money, kursT);
        QFETCH(int, jednostkaT);
        QFETCH(Money, nowa);
        QFETCH(QString, nowyNumer);
        // The source is given group 1 so the check below shows the new document inherits the
        // group.
        const int id = Dok(b(), 0, numer, QDate(2024, 1, 10), netto, kurs, jednostka, 0, 1, 1);
        ZlecaniePrzewalutowania z{id, kwota, kurs, jednostka, Dolar, kursT, jednostkaT, QStringLiteral("T/1"), {}};
        // The pure value must agree with what PrzewalutujDokument stores in the new row.
        QCOMPARE(WartoscPrzewalutowania(kwota, kurs, jednostka, kursT, jednostkaT), nowa);
        const int nowy = PrzewalutujDokument(z, 1);
        const Stan n = Czytaj(b(), nowy);
        QCOMPARE(n.netto, nowa);
        QCOMPARE(n.numer, nowyNumer);
        QCOMPARE(n.kurs, kursT);
        QCOMPARE(n.jednostka, jednostkaT);
        QCOMPARE(n.waluta, Dolar);
        QCOMPARE(n.grupa, 1);
        // The source keeps only the unmoved remainder, including for negative amounts: -1000 -
        // (-250) = -750.
        QCOMPARE(Czytaj(b(), id).netto, netto - kwota);
    }

    // A value whose scaling to two decimals leaves 128 bits is the overflow, never a wrapped
    // figure (this one came out as 344 843 636,01).
    void przewalutowaniePozaZakresem()
    {
        // Both signs must throw PrzepelnienieKwoty, never return a truncated amount.
        QVERIFY_THROWS_EXCEPTION(PrzepelnienieKwoty,
                                 WartoscPrzewalutowania(2053242258106075501, 999999999, 1, 1, 1657292830));
        QVERIFY_THROWS_EXCEPTION(PrzepelnienieKwoty,
                                 WartoscPrzewalutowania(-2053242258106075501, 999999999, 1, 1, 1657292830));
    }

    // Refusals write nothing: a document without a rate, a target that makes 0, another
    // workstation's settlement meanwhile, a rate changed meanwhile, a failing insert.
    void przewalutowanieOdmowy()
    {
        // A document whose rate is 0 cannot be re-currencied at all.
        const int bezKursu = Dok(b(), 0, QStringLiteral("A"), QDate(2024, 1, 10), Z(1000), 0);
        ZlecaniePrzewalutowania z{bezKursu, Z(400), 0, 1, Dolar, 40000, 1, QStringLiteral("T"), {}};
        QVERIFY_THROWS_EXCEPTION(OdmowaDokumentu, PrzewalutujDokument(z, 1));

        const int id = Dok(b(), 0, QStringLiteral("B"), QDate(2024, 1, 10), Z(1000), 43000);
        // Row count taken before the refusals, so that the final check shows none of them inserted
        // a document.
        const int przed = Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR"));
        // 0.01 x 4.30 / 214748.3647 -> 0.00
        z = {id, Z(0, 1), 43000, 1, Dolar, 2147483647, 1, QStringLiteral("T"), {}};
        QVERIFY_THROWS_EXCEPTION(OdmowaDokumentu, PrzewalutujDokument(z, 1));

        // the preview's rate is no longer the document's
        z = {id, Z(400), 42000, 1, Dolar, 40000, 1, QStringLiteral("T"), {}};
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, PrzewalutujDokument(z, 1));

        // a target currency that does not exist: the insert fails, the source stays
        z = {id, Z(400), 43000, 1, 999999, 40000, 1, QStringLiteral("T"), {}};
        QVERIFY_THROWS_EXCEPTION(BladBazy, PrzewalutujDokument(z, 1));
        QCOMPARE(Czytaj(b(), id).netto, Z(1000));

        // another workstation settles 700 after the dialog showed 1000 remaining
        {
            Baza druga;
            druga.Polacz(m_dane->sciezka());
            // The other workstation adds 700 and recomputes the totals, leaving 300 of the 1000
            // open.
            Rozliczenie(druga, id, Z(700), 43000, QDate(2024, 2, 1));
            Transakcja tr(druga);
            PodsumujRozliczeniaDokumentu(id, tr);
            tr.Commit();
        }
        z = {id, Z(400), 43000, 1, Dolar, 40000, 1, QStringLiteral("T"), {}};
        // 400 exceeds the 300 still open, so it is refused without touching the source or adding a
        // row.
        QVERIFY_THROWS_EXCEPTION(OdmowaDokumentu, PrzewalutujDokument(z, 1));
        QCOMPARE(Czytaj(b(), id).netto, Z(1000));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM REJESTR")), przed);
        // the remaining 300 can still move
        z.Kwota = Z(300);
        PrzewalutujDokument(z, 1);
        QCOMPARE(Czytaj(b(), id).netto, Z(700));
    }
};

// The tests need no widgets, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestDokumenty)
#include "tst_dokumenty.moc"
