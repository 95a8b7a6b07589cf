// The register and account views as data: periods, group filter, sort orders, the joins and
// every derived value, over a real database.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Widoki/WidokiSQL.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Non-breaking space; under the Polish locale set in initTestCase the formatted amounts separate
// thousands with this character, as the expected texts below show.
const QChar Nbsp(0x00A0);

// Lets expected texts be written with '_' where the non-breaking thousands separator goes, so
// "1_234,50" compares equal to the formatted "1 234,50".
QString Nb(QString tekst) { return tekst.replace(QLatin1Char('_'), Nbsp); }

// Amounts are in ten-thousandths: netto 12345600 is 1 234,56 and kurs 43210 is 4,3210. A default
// grupa of QVariant() stores a NULL group, which is what the "bez grupy" filter selects.
void Dokument(Baza &b, int id, int status, int firma, const QString &numer, const QDate &data, qint64 netto,
              qint64 kurs, int jednostka, QVariant grupa = QVariant(), qint64 korekta = 0, int kontrahent = 10,
              qint64 rozliczone = 0)
{
    // The value list follows the :pN numbering, so kontrahent is bound to :p9 and grupa to :p10
    // even though grupa comes first in the signature. Every document gets the fixed differences
    // 1234.5 and -6.7891, which polaRejestru expects as "+ 1 234,50" and "- 6,79".
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN)"
                           " VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, 698582, :p9, :p10, 1234.5,"
                           " -6.7891, :p11)"),
            {id, status, firma, numer, data, K(netto), K(rozliczone), K(kurs), jednostka, kontrahent, grupa,
             K(korekta)});
}

// Field values for one RACHUNEK row; each block in initTestCase resets it with {} so nothing
// carries over from the previous operation.
struct Operacja
{
    int id;
    QDate data;
    // Same ten-thousandths scale as Dokument: the default kurs 45000 is 4,5, so 100,00 (1000000)
    // gives the 450,00 (4500000) that rachunek expects.
    qint64 debet = 0, credit = 0, kurs = 45000;
    int jednostka = 1;
    bool zaksiegowana = true;
    qint64 saldo = 0, debetRozlicz = 0, creditRozlicz = 0, roznica = 0, ravg = 0, korekta = 0;
    // A QVariant so that an operation can store a NULL contractor, as operation 400 does.
    QVariant kontrahent = 10;
    QString opis, numerTabeli;
};

// Every operation goes to currency account 1 of company 1, gets the number "OP <id>", and reuses
// :p3 so its DATAPRZELI equals its date.
void DodajOperacje(Baza &b, const Operacja &o)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, KOREKTAPLN, OPIS, NUMERTABELI)"
                           " VALUES (:p0, 1, 1, :p1, 698582, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p3,"
                           " :p11, :p12, :p13, :p14, :p15, :p16)"),
            {o.id, o.kontrahent, QStringLiteral("OP %1").arg(o.id), o.data, K(o.debet), K(o.credit), K(o.saldo),
             K(o.debetRozlicz), K(o.creditRozlicz), K(o.kurs), o.jednostka, K(o.roznica), K(o.ravg),
             o.zaksiegowana ? QStringLiteral("Y") : QStringLiteral("N"), K(o.korekta), o.opis, o.numerTabeli});
}

} // namespace

// All slots share the one database filled in initTestCase. Qt Test runs the slots in declaration
// order, so odswiezenie, which edits and deletes rows, must stay after the slots whose expected
// values depend on the original data.
class TestWidokiSQL : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Destroyed in cleanupTestCase before m_dom, the reverse of the order in which they were
    // created.
    std::unique_ptr<TestowaBaza> m_baza;

    Baza &b() { return m_baza->baza(); }

    // Defaults give the month view of company 1 with no group filter, in date order; the
    // data-driven cases vary only the status, date and group arguments.
    QVector<WierszRejestru> Rejestr(int status, QDate data, bool roczny, int indeksGrupy = 0, int idGrupy = 0,
                                   const QString &porzadek = QString::fromLatin1(PorzadekWgDaty), int firma = 1)
    {
        ParametryRejestru p;
        p.status = status;
        p.data = data;
        p.widokRoczny = roczny;
        p.indeksGrupy = indeksGrupy;
        p.idGrupy = idGrupy;
        p.idFirma = firma;
        p.porzadek = porzadek;
        Transakcja tr(b(), {}, false);
        // The check below is wrapped in a lambda because QVERIFY returns from the function it is
        // in, and that function must return void. A failure is still recorded, and the loaded rows
        // are returned anyway.
        auto w = WczytajRejestr(tr, p);
        // a transaction the load started itself is not left open
        [&] { QVERIFY(!tr.Aktywna()); }();
        return w;
    }

    // The first two fields are 1 and 1, matching the RACHUNKIWAL row and company created in
    // initTestCase. The flag chooses between the full account view and the PLN balance view
    // checked in saldoPLN.
    QVector<WierszRachunku> Rachunek(bool saldoPLN)
    {
        Transakcja tr(b(), {}, false);
        return WczytajRachunek(tr, ParametryRachunku{1, 1, saldoPLN});
    }

private slots:
    void initTestCase()
    {
        // Must come before anything is formatted: every expected text uses a comma for the decimal
        // point and a non-breaking space between thousands.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);

        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (2, 'Firma B')"));
        // Contractor 10 is the default of both Dokument and Operacja, so every row with a
        // contractor joins to this one; odswiezenie renames it later.
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, MIEJSCOWOSC, NIP, IDFIRMA)"
                                    " VALUES (10, 'Kowalski', 'i syn', 'Łódź', '1234563218', 1)"));
        // Group ids 1 and 2 are the idGrupy values used by the "grupa Eksport" and "grupa Kraj"
        // cases.
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (2, 'Kraj')"));

        // sales of 2024 around the month and year ends, one of 2023, one of another company
        Dokument(b(), 10, 0, 1, QStringLiteral("FV/3"), QDate(2024, 1, 31), 12345600, 43210, 1, 1, 100);
        // Documents 10 and 11 straddle the end of January; document 12 is the last day of the
        // year, and 14 the last day of 2023.
        Dokument(b(), 11, 0, 1, QStringLiteral("FV/4"), QDate(2024, 2, 1), 1000000, 43000, 1);
        Dokument(b(), 12, 0, 1, QStringLiteral("FV/9"), QDate(2024, 12, 31), 1000000, 43000, 1, 2);
        Dokument(b(), 14, 0, 1, QStringLiteral("FV/0"), QDate(2023, 12, 31), 1000000, 43000, 1);
        // Same date as document 10 but company 2, so it must never appear in a view of company 1.
        Dokument(b(), 15, 0, 2, QStringLiteral("FV/5"), QDate(2024, 1, 31), 1000000, 43000, 1);
        // A unit of 0, so polaRejestru expects no PLN value for it.
        Dokument(b(), 16, 0, 1, QStringLiteral("FV/2"), QDate(2024, 1, 1), 1000000, 43000, 0);
        // QVariant() is passed only to reach the later arguments. ROZLICZONE equals NETTO (1
        // 000,00), so the row counts as settled in full. Kurs 3,0567 applies per 100 units.
        Dokument(b(), 17, 0, 1, QStringLiteral("FV/1"), QDate(2024, 1, 15), 10000000, 30567, 100, QVariant(), 0,
                 10, 10000000);
        // 10,01 at 0,5 gives exactly 5,005, the rounding case checked in polaRejestru.
        Dokument(b(), 18, 0, 1, QStringLiteral("FV/6"), QDate(2024, 1, 20), 100100, 5000, 1);
        // a purchase on the same day as a sale
        Dokument(b(), 13, 1, 1, QStringLiteral("FZ/1"), QDate(2024, 1, 31), 1000000, 43000, 1);

        // Currency account 1 of company 1 in the same currency as the operations; WczytajRachunek
        // reads the operations of this account.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        Operacja o;
        // a deposit of 100 with 40 consumed, and a withdrawal of 100 with 30 covered
        o = {};
        // Deposit of 100,00 with 40,00 settled, so Pozostalo is 60,00, and saldoPLN values those
        // 60,00 at 4,5 = 270,00.
        o.id = 200; o.data = QDate(2024, 3, 1); o.debet = 1000000; o.debetRozlicz = 400000; o.saldo = 1000000;
        DodajOperacje(b(), o);
        o = {};
        // Lower id than 200 but a later date; rachunek expects it after 200 and 250, so the view
        // orders by date before id.
        o.id = 150; o.data = QDate(2024, 3, 2); o.credit = 1000000; o.creditRozlicz = 300000;
        DodajOperacje(b(), o);
        // same day as the first, higher id: after it
        o = {};
        // 0,0105 at kurs 4,1234 with a correction of 0,005. The difference of -12 345,6789 must
        // show as "- 12 345,68". The spaces around the description must not reach OpisNumer.
        o.id = 250; o.data = QDate(2024, 3, 1); o.debet = 105; o.kurs = 41234; o.korekta = 50; o.saldo = 1000105;
        o.roznica = -123456789; o.opis = QStringLiteral(" Zakup "); o.numerTabeli = QStringLiteral("001/A/NBP/2024");
        DodajOperacje(b(), o);
        // a posted withdrawal with differences
        o = {};
        // Settled in full (50,00 of 50,00), which keeps it out of the saldoPLN view. The RAVG
        // difference of -12,345 must show as "- 12,35".
        o.id = 300; o.data = QDate(2024, 3, 3); o.credit = 500000; o.creditRozlicz = 500000;
        o.roznica = 12345000; o.ravg = -123450;
        DodajOperacje(b(), o);
        // unposted, without a contractor, with a unit of 0
        o = {};
        // Unposted, so the view gives it no texts and no remainder. A NULL contractor still has to
        // produce a row. Its difference of 0,50 must not be shown.
        o.id = 400; o.data = QDate(2024, 3, 4); o.debet = 1000000; o.zaksiegowana = false; o.kontrahent = QVariant();
        o.jednostka = 0; o.roznica = 5000;
        DodajOperacje(b(), o);
    }

    // Releases the database before m_dom.
    void cleanupTestCase()
    {
        m_baza.reset();
        m_dom.reset();
    }

    // indeksGrupy 0 means no group filter and 1 means documents without a group. Higher values
    // filter on idGrupy, so idGrupy 0 matches no document.
    void okresIGrupy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("roczny");
        QTest::addColumn<int>("indeksGrupy");
        QTest::addColumn<int>("idGrupy");
        QTest::addColumn<QList<int>>("idy");

        // The month view covers the whole month of the given day, so 31.01 and 01.01 give the same
        // rows: 31.01 is included, while 01.02 and 31.12.2023 are left out. Document 13 is left
        // out by status, and 15 by company.
        QTest::newRow("styczeń od 31.01") << 0 << QDate(2024, 1, 31) << false << 0 << 0 << QList<int>{16, 17, 18, 10};
        QTest::newRow("styczeń od 01.01") << 0 << QDate(2024, 1, 1) << false << 0 << 0 << QList<int>{16, 17, 18, 10};
        QTest::newRow("luty od 01.02") << 0 << QDate(2024, 2, 1) << false << 0 << 0 << QList<int>{11};
        QTest::newRow("grudzień") << 0 << QDate(2024, 12, 1) << false << 0 << 0 << QList<int>{12};
        // The year view ignores the day and month: 01.02 still gives all six company-1 sales of
        // 2024, from 01.01 to 31.12.
        QTest::newRow("rok 2024") << 0 << QDate(2024, 2, 1) << true << 0 << 0 << QList<int>{16, 17, 18, 10, 11, 12};
        QTest::newRow("rok 2023") << 0 << QDate(2023, 5, 5) << true << 0 << 0 << QList<int>{14};
        QTest::newRow("zakupy styczeń") << 1 << QDate(2024, 1, 10) << false << 0 << 0 << QList<int>{13};
        // Documents 10 and 12 carry groups 1 and 2, so only the other four 2024 sales remain.
        QTest::newRow("bez grupy") << 0 << QDate(2024, 1, 1) << true << 1 << 0 << QList<int>{16, 17, 18, 11};
        QTest::newRow("grupa Eksport") << 0 << QDate(2024, 1, 1) << true << 2 << 1 << QList<int>{10};
        QTest::newRow("grupa Kraj") << 0 << QDate(2024, 1, 1) << true << 3 << 2 << QList<int>{12};
        QTest::newRow("grupa nieznaleziona") << 0 << QDate(2024, 1, 1) << true << 2 << 0 << QList<int>{};
    }
    void okresIGrupy()
    {
        QFETCH(int, status);
        QFETCH(QDate, data);
        QFETCH(bool, roczny);
        QFETCH(int, indeksGrupy);
        QFETCH(int, idGrupy);
        QFETCH(QList<int>, idy);
        QCOMPARE(Idy(Rejestr(status, data, roczny, indeksGrupy, idGrupy)), idy);
    }

    // Number order compares the texts: FV/1 (17), FV/2 (16), FV/3 (10), FV/6 (18), whatever their
    // dates.
    void porzadek()
    {
        QCOMPARE(Idy(Rejestr(0, QDate(2024, 1, 1), false, 0, 0, QString::fromLatin1(PorzadekWgNumeru))),
                 (QList<int>{17, 16, 10, 18}));
        // anything but the two orders falls back to the date order, never into the statement
        QCOMPARE(PorzadekRejestruSQL(QStringLiteral("rejestr.data; delete from rejestr")),
                 QString::fromLatin1(PorzadekWgDaty));
        // An unknown order text falls back to date order, with number and then id breaking ties
        // between documents of the same day.
        QVERIFY(SqlRejestru(0, QStringLiteral("x")).endsWith(QLatin1String("order by rejestr.data,rejestr.numer,rejestr.idrejestr")));
        QVERIFY(SqlRejestru(5, QString()).contains(QLatin1String("rejestr.idgrupa=:idgrupa")));
        QVERIFY(SqlRejestru(1, QString()).contains(QLatin1String("rejestr.idgrupa is null")));
    }

    // Month view of January, keyed by id so that each document can be checked whatever its
    // position.
    void polaRejestru()
    {
        const auto w = Rejestr(0, QDate(2024, 1, 1), false);
        QHash<int, WierszRejestru> po;
        for (const auto &x : w)
            po.insert(x.IDREJESTR, x);

        // 1 234,56 x 4,3210 = 5 334,53376 -> 5 334,53, plus the correction 0,01
        const WierszRejestru &a = po.value(10);
        QVERIFY(a.JestWartoscPLN);
        // 53345400 is 5 334,54: the rounded 5 334,53 plus KOREKTAPLN 100, which is 0,01.
        QCOMPARE(a.WartoscPLN, Money(53345400));
        QCOMPARE(a.Grupa, QStringLiteral("Eksport"));
        QCOMPARE(a.KOD, QStringLiteral("EUR"));
        QCOMPARE(a.NAZWA1, QStringLiteral("Kowalski"));
        QCOMPARE(a.MIEJSCOWOSC, QStringLiteral("Łódź"));
        QVERIFY(!a.bRozliczone);
        // Comes from the fixed 1234.5 that Dokument writes.
        QCOMPARE(sRoznicaDodatnia(a), Nb(QStringLiteral("+ 1_234,50")));
        // -6,7891 rounds to 6,79; below a thousand there is no separator, so Nb is not needed.
        QCOMPARE(sRoznicaUjemna(a), QStringLiteral("- 6,79"));
        // Nothing settled still gives an amount with the currency code, not an empty text.
        QCOMPARE(sRozliczone(a), QStringLiteral("0,00 EUR"));

        // a unit of 0: no PLN value
        QVERIFY(!po.value(16).JestWartoscPLN);
        // 1 000,00 x 3,0567 / 100 = 30,567 -> 30,57; settled in full
        QCOMPARE(po.value(17).WartoscPLN, Money(305700));
        // Set because ROZLICZONE equals NETTO.
        QVERIFY(po.value(17).bRozliczone);
        QCOMPARE(sRozliczone(po.value(17)), Nb(QStringLiteral("1_000,00 EUR")));
        // A NULL group joins to an empty name.
        QVERIFY(po.value(17).Grupa.isEmpty());
        // 10,01 x 0,5 = 5,005: the half goes away from zero
        QCOMPARE(po.value(18).WartoscPLN, Money(50100));
    }

    // Full account view of account 1, keyed by id after the order check.
    void rachunek()
    {
        const auto w = Rachunek(false);
        // every operation in posting order, also the one without a contractor
        QCOMPARE(Idy(w), (QList<int>{200, 250, 150, 300, 400}));
        QHash<int, WierszRachunku> po;
        for (const auto &x : w)
            po.insert(x.IDRACHUNEK, x);

        const WierszRachunku &wplata = po.value(200);
        QVERIFY(wplata.bZaksiegowany);
        // 100,00 deposited minus 40,00 settled.
        QCOMPARE(wplata.Pozostalo, Money(600000));
        // The deposit's PLN value, 100,00 x 4,5, is in WartoscPLN, and the withdrawal field stays
        // 0.
        QCOMPARE(wplata.WartoscPLN, Money(4500000));
        QCOMPARE(wplata.WartoscPLNWyplata, Money(0));
        QCOMPARE(wplata.NAZWA1, QStringLiteral("Kowalski"));
        QCOMPARE(sSaldo(wplata), QStringLiteral("100,00"));
        QCOMPARE(sDebetRozlicz(wplata), QStringLiteral("40,00"));
        // A deposit has no credit side, so this text is empty rather than "0,00".
        QCOMPARE(sCreditRozlicz(wplata), QString());
        // For a deposit the RAVG text is empty, but for withdrawal 150 the same zero shows as
        // "0,00".
        QCOMPARE(sRoznicaRAVG(wplata), QString());

        const WierszRachunku &wyplata = po.value(150);
        // A withdrawal's remainder is negative: -(100,00 - 30,00).
        QCOMPARE(wyplata.Pozostalo, Money(-700000));
        QCOMPARE(wyplata.WartoscPLNWyplata, Money(4500000));
        // A difference of zero gives an empty text.
        QCOMPARE(sRoznica(wyplata), QString());
        QCOMPARE(sRoznicaRAVG(wyplata), QStringLiteral("0,00"));
        QCOMPARE(sCreditRozlicz(wyplata), QStringLiteral("30,00"));

        // 0,0105 x 4,1234 = 0,0433 -> 0,04, plus the correction 0,005 rounded to 0,01
        const WierszRachunku &mala = po.value(250);
        // 500 is 0,05: the rounded 0,04 plus the correction, itself rounded to 0,01.
        QCOMPARE(mala.WartoscPLN, Money(500));
        QCOMPARE(sRoznica(mala), Nb(QStringLiteral("- 12_345,68")));
        QCOMPARE(OpisNumer(mala), QStringLiteral("Zakup (001/A/NBP/2024)"));

        const WierszRachunku &roznice = po.value(300);
        QCOMPARE(sRoznica(roznice), Nb(QStringLiteral("+ 1_234,50")));
        QCOMPARE(sRoznicaRAVG(roznice), QStringLiteral("- 12,35"));
        // With the last argument false the minus field stays 0 though RAVG is -12,345; with it
        // true it carries the RAVG value. The plus field holds the difference in both cases.
        const PolaDrukuRachunku fifo = PolaDruku(roznice, true, false);
        QCOMPARE(fifo.RoznicaDrukPlus, Money(12345000));
        QCOMPARE(fifo.sRoznicaDrukPlus, sRoznica(roznice));
        QCOMPARE(fifo.RoznicaDrukMinus, Money(0));
        const PolaDrukuRachunku obie = PolaDruku(roznice, true, true);
        QCOMPARE(obie.RoznicaDrukPlus, Money(12345000));
        QCOMPARE(obie.RoznicaDrukMinus, Money(-123450));
        QCOMPARE(obie.sRoznicaDrukMinus, QStringLiteral("- 12,35"));

        // unposted: no texts, no balance; no contractor row; a unit of 0: no PLN values
        const WierszRachunku &niezaks = po.value(400);
        QVERIFY(!niezaks.bZaksiegowany);
        QVERIFY(niezaks.NAZWA1.isEmpty());
        QVERIFY(!niezaks.JestWartoscPLN);
        QCOMPARE(sSaldo(niezaks), QString());
        QCOMPARE(sRoznica(niezaks), QString());
        // Unposted: 0 though 100,00 was deposited and nothing settled.
        QCOMPARE(niezaks.Pozostalo, Money(0));
        // Both the description and the table number are empty, so there are not even the
        // parentheses.
        QCOMPARE(OpisNumer(niezaks), QString());
    }

    // PLN balance view: rows 300 (fully settled) and 400 (unposted) are left out, and WartoscPLN
    // holds the PLN value of each remainder.
    void saldoPLN()
    {
        const auto w = Rachunek(true);
        // posted and not fully settled by FIFO only
        QCOMPARE(Idy(w), (QList<int>{200, 250, 150}));
        // 60 left of the deposit at 4,5
        QCOMPARE(w.at(0).WartoscPLN, Money(2700000));
        // the PLN value of what is left of a withdrawal (-70 at 4,5)
        QCOMPARE(w.at(2).WartoscPLN, Money(-3150000));
    }

    // A refresh gives the rows a new load gives: changed, new and removed rows, a new order.
    void odswiezenie()
    {
        ParametryRejestru p;
        p.status = 0;
        p.data = QDate(2024, 1, 1);
        p.widokRoczny = true;
        p.idFirma = 1;
        p.porzadek = QString::fromLatin1(PorzadekWgNumeru);
        Transakcja tr(b(), {}, false);
        // Start at -1; each load sets its marker, and each refresh compares against it and updates
        // it.
        qint64 znacznikRejestru = -1, znacznikRachunku = -1;
        QVector<WierszRejestru> rejestr = WczytajRejestr(tr, p, &znacznikRejestru);
        const auto rachunekParametry = ParametryRachunku{1, 1, false};
        QVector<WierszRachunku> rachunek = WczytajRachunek(tr, rachunekParametry, &znacznikRachunku);
        QVERIFY(znacznikRejestru > 0);
        // Right after a load, with nothing changed, a refresh reports no change.
        QVERIFY(!OdswiezRejestr(tr, p, rejestr, znacznikRejestru));
        QVERIFY(!OdswiezRachunek(tr, rachunekParametry, rachunek, znacznikRachunku));

        // The new number AA/1 moves document 12 to the front of number order, and NETTO 2 changes
        // its PLN value.
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET NUMER='AA/1', NETTO=2 WHERE IDREJESTR=12"));
        // Changes no REJESTR or RACHUNEK row; the refreshed rows must still all carry the new name
        // from the join.
        Wykonaj(b(), QStringLiteral("UPDATE KONTRAHENT SET NAZWA1='Nowak' WHERE IDKONTRAHENT=10"));
        Dokument(b(), 19, 0, 1, QStringLiteral("FV/7"), QDate(2024, 3, 3), 1000000, 43000, 1);
        // Document 16 must disappear from the refreshed list.
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR=16"));
        Operacja o;
        // A new operation on 1.03. The lines after it move 200 to 5.03, which makes it last, and
        // remove 250.
        o.id = 120; o.data = QDate(2024, 3, 1); o.debet = 10000;
        DodajOperacje(b(), o);
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET DATA='2024-03-05', OPIS='po zmianie' WHERE IDRACHUNEK=200"));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK=250"));

        // Both refreshes report a change and rewrite the vectors in place; each is then compared
        // with a fresh load.
        QVERIFY(OdswiezRejestr(tr, p, rejestr, znacznikRejestru));
        QVERIFY(OdswiezRachunek(tr, rachunekParametry, rachunek, znacznikRachunku));
        const auto rejestrNowy = WczytajRejestr(tr, p);
        const auto rachunekNowy = WczytajRachunek(tr, rachunekParametry);
        QCOMPARE(Idy(rejestr), Idy(rejestrNowy));
        // Number order: AA/1, FV/1, FV/3, FV/4, FV/6, FV/7.
        QCOMPARE(Idy(rejestr), (QList<int>{12, 17, 10, 11, 18, 19}));
        QCOMPARE(Idy(rachunek), Idy(rachunekNowy));
        // Date order after the edits: 1.03, 2.03, 3.03, 4.03, and 200 now on 5.03.
        QCOMPARE(Idy(rachunek), (QList<int>{120, 150, 300, 400, 200}));
        for (qsizetype i = 0; i < rejestr.size(); ++i) {
            QCOMPARE(rejestr.at(i).NUMER, rejestrNowy.at(i).NUMER);
            QCOMPARE(rejestr.at(i).WartoscPLN, rejestrNowy.at(i).WartoscPLN);
            QCOMPARE(rejestr.at(i).NAZWA1, QStringLiteral("Nowak"));
            // A refreshed row carries the same Wersja as a freshly loaded one.
            QCOMPARE(rejestr.at(i).Wersja, rejestrNowy.at(i).Wersja);
        }
        for (qsizetype i = 0; i < rachunek.size(); ++i) {
            QCOMPARE(rachunek.at(i).OPIS, rachunekNowy.at(i).OPIS);
            QCOMPARE(rachunek.at(i).NAZWA1, rachunekNowy.at(i).NAZWA1);
            QCOMPARE(rachunek.at(i).Wersja, rachunekNowy.at(i).Wersja);
        }
        // The shared transaction is not left open after the loads and refreshes.
        QVERIFY(!tr.Aktywna());
    }

    // Views larger than one read batch: every row once, in the view's order.
    void duzeWidoki()
    {
        // Company 3 and account 3 keep these rows out of every view of company 1.
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (3, 'Firma C')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (3, 3, 698582, 'Bank',"
                                    " '11112222333344445555666688', '2020-01-01', 0, 0, 1, 0)"));
        // later ids on earlier days, several operations a day
        b().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 25003) DO BEGIN "
            "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET,"
            " CREDIT, KURS, JEDNOSTKA, DATAPRZELI) VALUES (100000 + :i, 3, 3, NULL, 698582, 'OP', "
            " DATEADD(DAY, -(:i / 7), DATE '2024-12-31'), 1, 0, 4, 1, DATE '2024-12-31'); i = i + 1; END END"));
        // DATEADD of MOD(i, 366) days from 01.01 stays within 2024, a leap year, so the year view
        // holds all 20011. Because 20011 is prime and 7919 is not a multiple of it, each i gets a
        // different number, scattered relative to the ids.
        b().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 20011) DO BEGIN "
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
            " IDWALUTA, IDKONTRAHENT) VALUES (100000 + :i, 1, 3, 'D/' || MOD(:i * 7919, 20011), "
            " DATEADD(DAY, MOD(:i, 366), DATE '2024-01-01'), 1, 0, 4, 1, 698582, 10); i = i + 1; END END"));

        Transakcja tr(b(), {}, false);
        const auto rachunek = WczytajRachunek(tr, ParametryRachunku{3, 3, false});
        // 25003 operations written, 25003 rows read. The seven operations a day share a date, so
        // the order check also covers ties on id.
        QCOMPARE(rachunek.size(), 25003);
        QSet<int> idy;
        for (qsizetype i = 0; i < rachunek.size(); ++i) {
            idy.insert(rachunek.at(i).IDRACHUNEK);
            if (i > 0) {
                const WierszRachunku &a = rachunek.at(i - 1), &c = rachunek.at(i);
                QVERIFY(a.DATA < c.DATA || (a.DATA == c.DATA && a.IDRACHUNEK < c.IDRACHUNEK));
            }
        }
        // With the size equal to the number of distinct ids, no row was read twice or skipped.
        QCOMPARE(idy.size(), 25003);

        for (const char *porzadek : {PorzadekWgNumeru, PorzadekWgDaty}) {
            ParametryRejestru p;
            p.status = 1;
            p.data = QDate(2024, 5, 5);
            p.widokRoczny = true;
            p.idFirma = 3;
            p.porzadek = QString::fromLatin1(porzadek);
            QList<int> oczekiwane;
            {
                // The database itself, sorting by the same order text, supplies the expected ids.
                Transakcja t(b());
                Zapytanie q(t, QStringLiteral("select idrejestr from rejestr where status=1 and idfirma=3 order by ") +
                                   QLatin1String(porzadek));
                for (q.Otworz(); !q.Eof(); q.Nastepny())
                    oczekiwane << q.Int(0);
            }
            QCOMPARE(Idy(WczytajRejestr(tr, p)), oczekiwane);
        }
    }
};

// Runs the slots without a GUI application; the moc file included below supplies the metaobject
// code for Q_OBJECT.
QTEST_GUILESS_MAIN(TestWidokiSQL)
#include "tst_widokisql.moc"
