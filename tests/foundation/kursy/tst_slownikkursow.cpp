// Rate-table kinds, tables and rates written without a window: the central bank's kinds refused
// by id and by name, refused writes rolled back whole with their messages, a table deleted with
// its rates, and the rates of every currency on one day.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Kursy/SlownikKursow.h"
#include "Kursy/TabeleKursow.h"

#include <QtTest>

#include <memory>

namespace {

// Currency ids as used in IDWALUTA in Dane: USD (2) has rates in tables 80 and 81, JPY (12) in
// table 80, and CHF (9) in none.
constexpr int USD = 2, CHF = 9, JPY = 12;

// Loaded fresh for each test. Tables 80 and 81 belong to kind 30 on consecutive days, and table 90
// to kind 41. So kind 41 holds a table and kind 42 holds none. Kind 43 carries a central-bank name
// under an id outside 28 to 30.
const char *const Dane = R"(
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (41, 'Tabela banku');
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (42, 'Pusty rodzaj');
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (43, 'NBP - tabela A kursy średnie');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (80, '2025-03-04', '043/A/NBP/2025', 30);
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (81, '2025-03-05', '044/A/NBP/2025', 30);
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (90, '2025-03-05', 'B/1', 41);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (800, 3.9512, 1, 2, 80);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (801, 2.6123, 100, 12, 80);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (810, 3.9601, 1, 2, 81);
)";

// Runs in a transaction of its own and returns the first column of the first row, or "<brak>" when
// there is no row.
QString Tekst(const QString &sql)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, sql);
    q.Otworz();
    return q.Eof() ? QStringLiteral("<brak>") : q.Tekst(0);
}

// Hands a fresh query to the caller's opener, such as OtworzListeRodzajowTabel, then collects the
// integer column pole from every row in order.
QList<int> Lista(const std::function<void(Zapytanie &)> &otworz, const char *pole)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr);
    otworz(q);
    QList<int> ids;
    while (!q.Eof()) {
        ids << q.Int(pole);
        q.Nastepny();
    }
    return ids;
}

} // namespace

using ZapisKursow = std::function<WynikZapisu(Transakcja &)>;
// Lets a write function be a column of the data table.
Q_DECLARE_METATYPE(ZapisKursow)

class TestSlownikaKursow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;
    // The transaction every write under test receives. Each test checks that Aktywna() is false
    // afterwards, so the writes end the transaction themselves, on success or refusal.
    std::unique_ptr<Transakcja> m_tr;

    Baza &b() { return m_dane->baza(); }

private slots:
    // Fresh data per row, so a write accepted in one row cannot change the counts of the next.
    void init()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        m_tr = std::make_unique<Transakcja>(DataModule1->IBDatabase1, OpcjeTransakcji{}, false);
    }
    // The transaction is released before the data it worked on.
    void cleanup()
    {
        m_tr.reset();
        m_dane.reset();
    }

    // The reserved kinds 28, 29, 30 (whatever their name), and a kind bearing one of their names,
    // can be neither renamed nor deleted; another kind can.
    void chronioneRodzaje_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("chroniony");
        QTest::newRow("A (30)") << 30 << true;
        QTest::newRow("C kupna (28)") << 28 << true;
        QTest::newRow("C sprzedaży (29)") << 29 << true;
        QTest::newRow("inny rodzaj z nazwą tabeli A") << 43 << true;
        QTest::newRow("rodzaj użytkownika") << 42 << false;
    }

    // The name is read first, both as RodzajChroniony's second argument and to show that a refused
    // rename leaves it unchanged.
    void chronioneRodzaje()
    {
        QFETCH(int, id);
        QFETCH(bool, chroniony);
        const QString przed = Tekst(QStringLiteral("select NAZWA from RODZAJETABEL where IDRODZAJETABEL=%1").arg(id));
        QCOMPARE(RodzajChroniony(id, przed), chroniony);

        // The rename runs before the delete. For kind 42 the rename succeeds, then the delete
        // removes the row, so the count falls to 0.
        const WynikZapisu p = PoprawRodzajTabeli(*m_tr, id, QStringLiteral("Nowa nazwa"));
        QCOMPARE(p.ok, !chroniony);
        QCOMPARE(p.komunikat, chroniony ? QString::fromUtf16(TekstNiePoprawiajRodzaju) : QString());
        // The transaction must not be left open, whether the rename went through or was refused.
        QVERIFY(!m_tr->Aktywna());
        QCOMPARE(Tekst(QStringLiteral("select NAZWA from RODZAJETABEL where IDRODZAJETABEL=%1").arg(id)),
                 chroniony ? przed : QStringLiteral("Nowa nazwa"));

        const WynikZapisu u = UsunRodzajTabeli(*m_tr, id);
        QCOMPARE(u.ok, !chroniony);
        QCOMPARE(u.komunikat, chroniony ? QString::fromUtf16(TekstNieUsuwajRodzaju) : QString());
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from RODZAJETABEL where IDRODZAJETABEL=%1").arg(id)),
                 chroniony ? 1 : 0);
    }

    // A kind renamed in the database to a central-bank name is protected from then on.
    void rodzajZNazwaNBPWBazie()
    {
        // The name is changed directly, bypassing PoprawRodzajTabeli. Kind 42 is unprotected in
        // chronioneRodzaje, so the refusal comes from the stored name alone.
        Wykonaj(b(), QStringLiteral("update RODZAJETABEL set NAZWA='NBP - tabela C kursy kupna' where IDRODZAJETABEL=42"));
        QCOMPARE(PoprawRodzajTabeli(*m_tr, 42, QStringLiteral("x y z")).komunikat,
                 QString::fromUtf16(TekstNiePoprawiajRodzaju));
    }

    // Refused writes: rolled back, nothing of them stays, and each window's message.
    void odmowyZKomunikatem_data()
    {
        // Each row gives a write, its expected message, and a count query whose result must be the
        // same before and after the write.
        QTest::addColumn<ZapisKursow>("zapis");
        QTest::addColumn<QString>("komunikat");
        QTest::addColumn<QString>("spr");
        using Z = ZapisKursow;
        // Kind 41 holds table 90.
        QTest::newRow("rodzaj z tabelami")
            << Z([](Transakcja &t) { return UsunRodzajTabeli(t, 41); }) << "Nie można usunąć zaznaczonego rodzaju tabeli !"
            << "select count(*) from RODZAJETABEL";
        // Kind 30 already has table 81 on 2025-03-05.
        QTest::newRow("drugi dzień w rodzaju")
            << Z([](Transakcja &t) { return DodajTabeleKursow(t, 30, QDate(2025, 3, 5), QStringLiteral("045/A")); })
            << "Nie można dodać takiej tabeli kursów." << "select count(*) from TABELA";
        // Moving table 80 onto the day of table 81. The check counts row 80 with its old date and
        // number.
        QTest::newRow("zmiana na zajęty dzień")
            << Z([](Transakcja &t) { return PoprawTabeleKursow(t, 80, QDate(2025, 3, 5), QStringLiteral("x")); })
            << "Nie można dokonać takiej modyfikacji."
            << "select count(*) from TABELA where IDTABELA=80 and DATA='2025-03-04' and NUMER='043/A/NBP/2025'";
        // Table 80 already holds USD in row 800.
        QTest::newRow("druga waluta w tabeli")
            << Z([](Transakcja &t) { return DodajKurs(t, 80, USD, 40000, 1); }) << "Nie można dodać takiego kursu"
            << "select count(*) from KURS";
        // 2147483648 is one above the largest 32-bit signed int. With four decimal places (45678
        // reads back as 4.5678 below) it is 214748.3648.
        QTest::newRow("kurs poza zakresem")
            << Z([](Transakcja &t) { return DodajKurs(t, 80, CHF, Money(2147483648), 1); })
            << "Nie można dodać takiego kursu" << "select count(*) from KURS";
        QTest::newRow("jednostka poza zakresem")
            << Z([](Transakcja &t) { return DodajKurs(t, 80, CHF, 45000, 0); }) << "Nie można dodać takiego kursu"
            << "select count(*) from KURS";
        // Rate 801 is JPY; USD is already in table 80, and the check expects 801 to still hold
        // currency 12.
        QTest::newRow("zmiana na walutę już w tabeli")
            << Z([](Transakcja &t) { return PoprawKurs(t, 801, USD, 40000, 1); })
            << "Nie można dokonać takiej modyfikacji." << "select count(*) from KURS where IDKURS=801 and IDWALUTA=12";
    }

    // Equal counts before and after show the refused write was rolled back whole.
    void odmowyZKomunikatem()
    {
        QFETCH(ZapisKursow, zapis);
        QFETCH(QString, komunikat);
        QFETCH(QString, spr);
        const int przed = Policz(b(), spr);
        const WynikZapisu w = zapis(*m_tr);
        QVERIFY(!w.ok);
        QCOMPARE(w.komunikat, komunikat);
        QVERIFY(!m_tr->Aktywna());
        QCOMPARE(Policz(b(), spr), przed);
    }

    // Kinds, tables and rates added, edited and deleted; a table goes with its rates.
    void dodajPoprawUsun()
    {
        const WynikZapisu r = DodajRodzajTabeli(*m_tr, QStringLiteral("Kantor"));
        QVERIFY(r.ok);
        QCOMPARE(Lista(OtworzListeRodzajowTabel, "IDRODZAJETABEL").last(), 41); // by name: "Tabela banku" last
        // The new kind's id from r is the kind of the new table.
        const WynikZapisu t = DodajTabeleKursow(*m_tr, r.id, QDate(2025, 3, 6), QStringLiteral("K/1"));
        QVERIFY(t.ok);
        // A WynikZapisu is used directly as a condition here, so it converts to bool.
        QVERIFY(PoprawTabeleKursow(*m_tr, t.id, QDate(2025, 3, 7), QStringLiteral("K/2")));
        QCOMPARE(Lista([&](Zapytanie &q) { OtworzListeTabel(q, r.id); }, "IDTABELA"), QList<int>{t.id});
        // simplified() collapses the spacing of the concatenated number and date before the
        // comparison.
        QCOMPARE(Tekst(QStringLiteral("select NUMER || ' ' || DATA from TABELA where IDTABELA=%1").arg(t.id)).simplified(),
                 QStringLiteral("K/2 2025-03-07"));

        // Rate 26123 at unit 100, that is 2.6123 per 100 yen.
        const WynikZapisu k = DodajKurs(*m_tr, t.id, JPY, 26123, 100);
        QVERIFY(k.ok);
        QVERIFY(DodajKurs(*m_tr, t.id, USD, 39512, 1));
        // One edit changes currency, rate and unit together; 45678 reads back as 4.5678.
        QVERIFY(PoprawKurs(*m_tr, k.id, CHF, 45678, 1));
        QCOMPARE(Tekst(QStringLiteral("select KURS || ' ' || JEDNOSTKA || ' ' || IDWALUTA from KURS where IDKURS=%1")
                           .arg(k.id)),
                 QStringLiteral("4.5678 1 9"));
        QCOMPARE(Lista([&](Zapytanie &q) { OtworzListeKursow(q, t.id); }, "IDWALUTA").size(), 2);
        QVERIFY(UsunKurs(*m_tr, k.id));
        QCOMPARE(Lista([&](Zapytanie &q) { OtworzListeKursow(q, t.id); }, "IDWALUTA"), QList<int>{USD});

        // the table with its rate, then the kind it no longer holds
        QVERIFY(UsunTabeleKursow(t.id, *m_tr));
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from KURS where IDTABELA=%1").arg(t.id)), 0);
        QVERIFY(UsunRodzajTabeli(*m_tr, r.id));
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from RODZAJETABEL where IDRODZAJETABEL=%1").arg(r.id)), 0);
    }

    // Every currency by name, with its rate in the table of the day or none.
    void kursyWalutDnia()
    {
        // Kind 30 on 2025-03-04 is table 80. The list holds one entry per WALUTA row, sorted by
        // name. Entries without a rate have IDKurs 0.
        const QList<KursWalutyDnia> dzien = KursyWalutDnia(30, QDate(2025, 3, 4));
        QCOMPARE(dzien.size(), Policz(b(), QStringLiteral("select count(*) from WALUTA")));
        QCOMPARE(dzien.first().Nazwa, QStringLiteral("bat (Tajlandia)"));
        int zKursem = 0;
        for (const KursWalutyDnia &k : dzien) {
            if (k.Kurs.IDKurs == 0)
                continue;
            ++zKursem;
            if (k.IDWaluta == JPY) {
                QCOMPARE(k.Kod, QStringLiteral("JPY"));
                QCOMPARE(k.Kurs.Kurs, Money(26123));
                QCOMPARE(k.Kurs.Jednostka, 100);
            }
        }
        // Table 80 holds exactly USD and JPY; table 81 of the next day adds nothing.
        QCOMPARE(zKursem, 2);
        // a day without a table: no rate at all
        for (const KursWalutyDnia &k : KursyWalutDnia(30, QDate(2025, 3, 1)))
            QCOMPARE(k.Kurs.IDKurs, 0);
    }
};

// Runs the slots above in declaration order, with init and cleanup around each row.
QTEST_MAIN(TestSlownikaKursow)
#include "tst_slownikkursow.moc"
