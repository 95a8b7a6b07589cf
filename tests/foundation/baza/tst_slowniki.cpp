// The dictionaries' writes without a window: each committed at once in the caller's transaction,
// a refused write rolled back whole with its message (a used currency, account, contractor or
// group; a code that another currency has), texts mapped and cut to their columns, the company
// scope of the lists and the two steps of a company's deletion.
#include "Baza/DM.h"
#include "Baza/Slowniki.h"
#include "DaneTestowe.h"

#include <QtTest>

#include <memory>

namespace {

// Ids of the two currencies the seed data uses: accounts 700 and 702, operation 1000 and document
// 800 use the EUR id; account 701 uses USD (2).
constexpr int EUR = 698582, USD = 2;

// Seed data for each test. Company 10 has contractors, two accounts, an operation and a document.
// Company 20 has one contractor and one account. Company 30 has nothing, so it can be deleted
// outright. Currency 100 and group 6 are unused; group 5 is on document 800.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Beta');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (30, 'Gamma bez danych');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (100, 'ZZA', 'nieużywana');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, MIEJSCOWOSC, NIP, IDFIRMA) VALUES (100, 'Kowalski', 'Kraków', '526-025-02-74', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, MIEJSCOWOSC, IDFIRMA) VALUES (101, 'Nowak', 'Łódź', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, MIEJSCOWOSC, IDFIRMA) VALUES (102, 'Obcy z Krakowa', 'Kraków', 20);
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'Eksport');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (6, 'Pusta');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (700, 10, 698582, 'mBank', '12114000000000000000000001', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (701, 10, 2, 'PKO BP', '12102000000000000000000002', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (702, 20, 698582, 'ING', '12105000000000000000000003', '2025-01-01', 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, CREDIT, JEDNOSTKA, DATAPRZELI)
  VALUES (1000, 700, 10, 698582, '2025-03-05', 100, 1, '2025-03-04');
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA)
  VALUES (800, 0, 10, 'FV/1/2025', '2025-03-05', 1000, 1, 698582, 100, 5);
)";

// Reads the first column of the first row in a transaction of its own, separate from m_tr. Returns
// "<brak>" when the query yields no row.
QString Tekst(const QString &sql)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, sql);
    q.Otworz();
    return q.Eof() ? QStringLiteral("<brak>") : q.Tekst(0);
}

// The ids of the list the function opens, in its order.
QList<int> Lista(const std::function<void(Zapytanie &)> &otworz, const char *pole)
{
    // A fresh transaction per call, so the list shows what the writes through m_tr have committed.
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr);
    otworz(q);
    QList<int> ids;
    // Reads every row until Eof, taking the id from the named column.
    while (!q.Eof()) {
        ids << q.Int(pole);
        q.Nastepny();
    }
    return ids;
}

} // namespace

using ZapisSlownika = std::function<WynikZapisu(Transakcja &)>;
// Registers the write type so the lambdas can fill a QTest data column of odmowyZKomunikatem.
Q_DECLARE_METATYPE(ZapisSlownika)

class TestSlownikow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;
    // The one transaction every write of a test goes through. Writes start and end it themselves.
    std::unique_ptr<Transakcja> m_tr;

    // The test database, used for the counts through Policz.
    Baza &b() { return m_dane->baza(); }

private slots:
    void init()
    {
        // Rebuilt before each test, so one test's writes do not reach the next.
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        // a list window's transaction: not started, each write starts and commits it
        m_tr = std::make_unique<Transakcja>(DataModule1->IBDatabase1, OpcjeTransakcji{}, false);
    }
    void cleanup()
    {
        // Released in the reverse of init's order: the transaction before the data module it was
        // opened on.
        m_tr.reset();
        m_dane.reset();
    }

    // Add, edit and delete commit at once; the id of an insert is the row's.
    void walutyDodajPoprawUsun()
    {
        // d.id is the new row's id; the queries below use it to find the row.
        const WynikZapisu d = DodajWalute(*m_tr, QStringLiteral("XAU"), QStringLiteral("złoto"));
        QVERIFY(d.ok);
        QVERIFY(d.komunikat.isEmpty());
        // Not active after the write: it was committed and ended, not left open.
        QVERIFY(!m_tr->Aktywna());
        QCOMPARE(Tekst(QStringLiteral("select NAZWA from WALUTA where IDWALUTA=%1").arg(d.id)), QStringLiteral("złoto"));

        QVERIFY(PoprawWalute(*m_tr, d.id, QStringLiteral("XAG"), QStringLiteral("srebro")));
        QCOMPARE(Tekst(QStringLiteral("select trim(KOD) || trim(NAZWA) from WALUTA where IDWALUTA=%1").arg(d.id)),
                 QStringLiteral("XAGsrebro"));

        QVERIFY(UsunWalute(*m_tr, d.id));
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from WALUTA where IDWALUTA=%1").arg(d.id)), 0);
        // a list of every currency by name
        const QList<int> waluty = Lista(OtworzListeWalut, "IDWALUTA");
        // No filter: the list holds every currency row.
        QCOMPARE(waluty.size(), Policz(b(), QStringLiteral("select count(*) from WALUTA")));
        QCOMPARE(ListaWalut().size(), waluty.size());
        // ListaWalut returns the currencies in the same order as the opened list.
        QCOMPARE(ListaWalut().first().IDWaluta, waluty.first());
    }

    // Refused writes: rolled back, nothing of them stays, and the dictionary's message.
    void odmowyZKomunikatem_data()
    {
        QTest::addColumn<ZapisSlownika>("zapis");
        QTest::addColumn<QString>("komunikat");
        // The same count is taken before and after the refusal; equal numbers show the rollback
        // left nothing.
        QTest::addColumn<QString>("spr");    // a count that the refusal leaves unchanged
        using Z = ZapisSlownika;
        // The generic refusal message, held as UTF-16 text.
        const QString niepoprawny = QString::fromUtf16(NiepoprawnyZapis);
        // Inserting a code that another currency already has is refused.
        QTest::newRow("kod innej waluty")
            << Z([](Transakcja &t) { return DodajWalute(t, QStringLiteral("USD"), QStringLiteral("drugi dolar")); })
            << niepoprawny << "select count(*) from WALUTA";
        // Counts currency 100 with its seeded code and name: 1 before and 1 after shows the edit
        // was undone.
        QTest::newRow("zmiana na kod innej waluty")
            << Z([](Transakcja &t) { return PoprawWalute(t, 100, QStringLiteral("EUR"), QStringLiteral("x")); })
            << niepoprawny << "select count(*) from WALUTA where KOD='ZZA' and NAZWA='nieużywana'";
        // USD cannot be deleted because account 701 uses it.
        QTest::newRow("waluta rachunku")
            << Z([](Transakcja &t) { return UsunWalute(t, USD); }) << "Nie można usunąć tej waluty !"
            << "select count(*) from WALUTA";
        // EUR cannot be deleted because accounts, operation 1000 and document 800 use it.
        QTest::newRow("waluta dokumentów i operacji")
            << Z([](Transakcja &t) { return UsunWalute(t, EUR); }) << "Nie można usunąć tej waluty !"
            << "select count(*) from WALUTA";
        // Account 700 has operation 1000 and so cannot be deleted.
        QTest::newRow("rachunek z operacjami")
            << Z([](Transakcja &t) { return UsunRachunekWal(t, 700); }) << "Nie można usunąć tego rachunku !"
            << "select count(*) from RACHUNKIWAL";
        // IDWALUTA is left unset, and the insert is refused with the generic message.
        QTest::newRow("rachunek bez waluty")
            << Z([](Transakcja &t) {
                   DaneRachunkuWal d;
                   d.BANK = QStringLiteral("Bank");
                   d.NUMER = QStringLiteral("1");
                   d.DATA = QDate(2025, 1, 1);
                   return DodajRachunekWal(t, 10, d);
               })
            << niepoprawny << "select count(*) from RACHUNKIWAL";
        // Contractor 100 is on document 800 and cannot be deleted.
        QTest::newRow("kontrahent na dokumencie")
            << Z([](Transakcja &t) { return UsunKontrahenta(t, 100); }) << "Nie można usunąć tego kontrahenta !"
            << "select count(*) from KONTRAHENT";
        // Group 5 is on document 800 and cannot be deleted.
        QTest::newRow("grupa dokumentu")
            << Z([](Transakcja &t) { return UsunGrupe(t, 5); }) << "Nie można usunąć tej grupy !"
            << "select count(*) from GRUPA";
    }

    void odmowyZKomunikatem()
    {
        QFETCH(ZapisSlownika, zapis);
        QFETCH(QString, komunikat);
        QFETCH(QString, spr);
        const int przed = Policz(b(), spr);
        const WynikZapisu w = zapis(*m_tr);
        QVERIFY(!w.ok);
        QCOMPARE(w.komunikat, komunikat);
        // A refused write reports id 0.
        QCOMPARE(w.id, 0);
        QVERIFY(!m_tr->Aktywna());
        QCOMPARE(Policz(b(), spr), przed);
        // the transaction serves the next write
        QVERIFY(UsunGrupe(*m_tr, 6));
    }

    // An account is written whole; the list shows the company's accounts, in one currency when
    // asked.
    void rachunki()
    {
        DaneRachunkuWal d;
        d.NUMER = QStringLiteral("12249000000000000000000004");
        d.BANK = QStringLiteral("Alior");
        d.IDWALUTA = USD;
        d.DATA = QDate(2025, 2, 3);
        d.OPIS = QStringLiteral("walutowy");
        // Money and rates are passed scaled by 10000. SALDOPOCZ 12345678 reads back as 1234.5678,
        // and KURSPOCZ 41234 reads back as 4.1234.
        d.SALDOPOCZ = 12345678;
        d.KURSPOCZ = 41234;
        d.JEDNOSTKAPOCZ = 100;
        d.METODA = 1;
        const WynikZapisu w = DodajRachunekWal(*m_tr, 10, d);
        QVERIFY(w.ok);
        // Spaces are stripped from the concatenated text so that padding from the text conversion
        // does not affect the comparison.
        QCOMPARE(Tekst(QStringLiteral("select IDFIRMA || '|' || BANK || '|' || DATA || '|' || SALDOPOCZ || '|' || "
                                      "KURSPOCZ || '|' || JEDNOSTKAPOCZ || '|' || METODA from RACHUNKIWAL "
                                      "where IDRACHUNKIWAL=%1")
                           .arg(w.id))
                     .remove(QLatin1Char(' ')),
                 QStringLiteral("10|Alior|2025-02-03|1234.5678|4.1234|100|1"));
        d.BANK = QStringLiteral("Alior Bank");
        // Editing rewrites the whole record from d, with the company passed again.
        QVERIFY(PoprawRachunekWal(*m_tr, w.id, 10, d));
        QCOMPARE(Tekst(QStringLiteral("select BANK from RACHUNKIWAL where IDRACHUNKIWAL=%1").arg(w.id)),
                 QStringLiteral("Alior Bank"));

        // by bank
        QCOMPARE(Lista([](Zapytanie &q) { OtworzListeRachunkowWal(q, 10, 0); }, "IDRACHUNKIWAL"),
                 (QList<int>{w.id, 700, 701}));
        // Filtered to USD: account 700 (EUR) drops out, and company 20's account 702 never shows.
        QCOMPARE(Lista([](Zapytanie &q) { OtworzListeRachunkowWal(q, 10, USD); }, "IDRACHUNKIWAL"),
                 (QList<int>{w.id, 701}));
        // Company 0 owns no accounts, so the list is empty.
        QCOMPARE(Lista([](Zapytanie &q) { OtworzListeRachunkowWal(q, 0, 0); }, "IDRACHUNKIWAL"), QList<int>{});

        QVERIFY(UsunRachunekWal(*m_tr, w.id));
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from RACHUNKIWAL where IDRACHUNKIWAL=%1").arg(w.id)), 0);
    }

    // A contractor belongs to the company given; a text that WIN1250 cannot hold is mapped and
    // cut to its column instead of refused.
    void kontrahenci()
    {
        DaneAdresowe d;
        // 6 + 34 = 40 characters. Mapping Œ to "OE" makes 41, and the cut to 40 leaves "OEuvre "
        // plus 33 x.
        d.Nazwa1 = QStringLiteral("Œuvre ") + QString(34, QLatin1Char('x')); // 40 characters, "OE" when mapped
        d.Miejscowosc = QStringLiteral("Kraków");
        d.NIP = QStringLiteral("PL7740001454");
        const WynikZapisu w = DodajKontrahenta(*m_tr, 10, d);
        QVERIFY(w.ok);
        QCOMPARE(Tekst(QStringLiteral("select NAZWA1 from KONTRAHENT where IDKONTRAHENT=%1").arg(w.id)),
                 QStringLiteral("OEuvre ") + QString(33, QLatin1Char('x')));
        // Policz returns the first column as a number, here the owning company's id.
        QCOMPARE(Policz(b(), QStringLiteral("select IDFIRMA from KONTRAHENT where IDKONTRAHENT=%1").arg(w.id)), 10);

        d.Nazwa1 = QStringLiteral("Ogrody");
        QVERIFY(PoprawKontrahenta(*m_tr, w.id, d));
        QCOMPARE(Tekst(QStringLiteral("select trim(NAZWA1) || trim(NIP) from KONTRAHENT where IDKONTRAHENT=%1").arg(w.id)),
                 QStringLiteral("OgrodyPL7740001454"));

        // Only company 10's contractors, ordered by name: Kowalski, Nowak, Ogrody. Contractor 102
        // belongs to company 20.
        QCOMPARE(Lista([](Zapytanie &q) { OtworzListeKontrahentow(q, 10); }, "IDKONTRAHENT"),
                 (QList<int>{100, 101, w.id}));
        // the phrase in any letter case, in the company only; an empty phrase: all of them
        QCOMPARE(Lista([](Zapytanie &q) { OtworzKontrahentowWgFrazy(q, 10, QStringLiteral("krak")); }, "IDKONTRAHENT"),
                 (QList<int>{100, w.id}));
        // Upper-case Polish letters match the stored 'Łódź', so case folding covers diacritics.
        QCOMPARE(Lista([](Zapytanie &q) { OtworzKontrahentowWgFrazy(q, 10, QStringLiteral("ŁÓDŹ")); }, "IDKONTRAHENT"),
                 QList<int>{101});
        // An empty phrase gives company 10's three contractors: 100, 101 and the new one.
        QCOMPARE(Lista([](Zapytanie &q) { OtworzKontrahentowWgFrazy(q, 10, QString()); }, "IDKONTRAHENT").size(), 3);

        QVERIFY(UsunKontrahenta(*m_tr, w.id));
        // Contractor 101 is on no document, so it can be deleted.
        QVERIFY(UsunKontrahenta(*m_tr, 101));
        QCOMPARE(Lista([](Zapytanie &q) { OtworzListeKontrahentow(q, 10); }, "IDKONTRAHENT"), QList<int>{100});
    }

    void odmowaUsunieciaFirmy_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("liczba");
        QTest::addColumn<QString>("odmowa");
        // Arguments are the company id, its name, the number of companies, and the current company
        // (10). An empty text means the deletion may go on.
        QTest::newRow("jedyna, choć nie bieżąca") << 20 << 1 << "Nie można usunąć jedynej (ostatniej) firmy !";
        // Company 10 is the current one, so it cannot be deleted even among three companies.
        QTest::newRow("bieżąca") << 10 << 3
                                 << "Nie można usunąć firmy w której aktualnie jesteśmy. Proszę przejść do innej firmy "
                                    "i dopiero wówczas usunąć firmę Alfa";
        // Another company among three: no refusal.
        QTest::newRow("inna") << 20 << 3 << "";
    }

    void odmowaUsunieciaFirmy()
    {
        QFETCH(int, id);
        QFETCH(int, liczba);
        QFETCH(QString, odmowa);
        QCOMPARE(OdmowaUsunieciaFirmy(id, id == 10 ? QStringLiteral("Alfa") : QStringLiteral("Beta"), liczba, 10), odmowa);
    }

    // Hidden first (and committed: the list no longer shows it), then removed; a company that
    // data refer to stays hidden, and the message says so.
    void usuniecieFirmy()
    {
        QList<int> widoczneMiedzy;
        // Called by UsunFirme between the two steps. It captures the company list as it stands
        // right after the hiding commit.
        auto poUkryciu = [&] { widoczneMiedzy = Lista(OtworzListeFirm, "IDFIRMA"); };

        // Company 30 has no data, so it is hidden and then removed.
        const WynikUsunieciaFirmy pusta = UsunFirme(*m_tr, 30, QStringLiteral("Gamma"), poUkryciu);
        QCOMPARE(pusta.stan, WynikUsunieciaFirmy::Usunieta);
        QCOMPARE(pusta.komunikat, QStringLiteral("Usunięte !"));
        QVERIFY(!widoczneMiedzy.contains(30));
        QCOMPARE(Policz(b(), QStringLiteral("select count(*) from FIRMA where IDFIRMA=30")), 0);

        // Company 20 has contractor 102 and account 702, so it only stays hidden, with INNE set to
        // 'N'.
        const WynikUsunieciaFirmy zDanymi = UsunFirme(*m_tr, 20, QStringLiteral("Beta"), poUkryciu);
        QCOMPARE(zDanymi.stan, WynikUsunieciaFirmy::Ukryta);
        QVERIFY(zDanymi.komunikat.startsWith(QStringLiteral("Firma Beta została ukryta na liście firm")));
        QCOMPARE(Tekst(QStringLiteral("select INNE from FIRMA where IDFIRMA=20")), QStringLiteral("N"));
        // Company 20 is hidden and company 30 is gone, leaving only company 10.
        QCOMPARE(Lista(OtworzListeFirm, "IDFIRMA"), QList<int>{10});

        // add and edit: mapped and cut like the contractors
        DaneAdresowe d;
        d.Nazwa1 = QStringLiteral("Delta");
        const WynikZapisu w = DodajFirme(*m_tr, d);
        QVERIFY(w.ok);
        // 1 + 39 = 40 characters. Mapped to 41, the cut keeps "OE" plus 38 y.
        d.Nazwa2 = QStringLiteral("Œ") + QString(39, QLatin1Char('y'));
        QVERIFY(PoprawFirme(*m_tr, w.id, d));
        QCOMPARE(Tekst(QStringLiteral("select NAZWA2 from FIRMA where IDFIRMA=%1").arg(w.id)),
                 QStringLiteral("OE") + QString(38, QLatin1Char('y')));
        QCOMPARE(Lista(OtworzListeFirm, "IDFIRMA"), (QList<int>{10, w.id}));
    }

    void grupy()
    {
        const WynikZapisu w = DodajGrupe(*m_tr, QStringLiteral("Import"));
        QVERIFY(w.ok);
        QVERIFY(PoprawGrupe(*m_tr, w.id, QStringLiteral("Import UE")));
        // Ordered by description: Eksport, Import UE, Pusta.
        QCOMPARE(Lista(OtworzListeGrup, "IDGRUPA"), (QList<int>{5, w.id, 6}));
        QVERIFY(UsunGrupe(*m_tr, w.id));
        QCOMPARE(Lista(OtworzListeGrup, "IDGRUPA"), (QList<int>{5, 6}));
    }
};

QTEST_MAIN(TestSlownikow)
#include "tst_slowniki.moc"
