// Dictionary and rate lookups against a real database: "not found" values, company scope,
// exact tax-number and name matching, rates, accounts, documents, generators and the commit of
// the lookup transaction.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Baza/Schemat.h"
#include "Wsparcie.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The company every test starts in. init sets IDFirma to it, and InnaFirma owns contractor 104 and
// account 702, so switching IDFirma between the two changes which rows the company-scoped lookups
// see.
constexpr int Firma = 10;
constexpr int InnaFirma = 20;
// Currency ids as the lookups expect them. EUR is taken from WalutaDokumentowZaliczek instead of
// being written out as a number.
constexpr int THB = 1, USD = 2, HUF = 8, CHF = 9, JPY = 12, EUR = WalutaDokumentowZaliczek;
// Kinds of rate table. Both tables in Dane are of kind TabelaA (30) and none is of kind
// TabelaCKupno, so lookups with TabelaCKupno find nothing.
constexpr int TabelaA = 30, TabelaCKupno = 28;

// Equal to NAZWA1 of contractor 105 and exactly 40 characters long. The rows that add a suffix or
// drop one character probe the cut-off at 40 from both sides.
const QString DlugaNazwa = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe ABCDE"); // 40 characters
// Equal to the description of group 6 and 30 characters long, the length at which GrupaWgOpisu
// cuts its input, as the grupaWgOpisu rows show.
const QString DlugiOpis = QStringLiteral("Sprzedaż eksportowa UE 2025 r.");              // 30 characters

// The data every test reads, loaded once for the whole case. Company 10's name has leading spaces,
// and its contractors store tax numbers in several notations. The first table's number ends in a
// space, and HUF has a stored rate of 0. Company 10 owns three accounts and company 20 one.
// Register 800 has a settlement and 801 none, and operation 1000 carries both historical rates.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP)
  VALUES (10, '  Alfa Sp. z o.o.', 'Oddział Kraków', 'Długa', '5/7', 'Kraków', '31-147', '676-000-00-00');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Beta S.A.');

INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (100, 'Kowalski Jan', 'Usługi', '526-025-02-74', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (101, 'Nowak', '', '52602502741', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (102, 'Polex', '', 'PL 7740001454', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (103, 'Müller GmbH', '', 'DE123456789', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (104, 'Obcy', 'Kontrahent', '113-285-38-69', 20);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (105, 'Przedsiębiorstwo Handlowo-Usługowe ABCDE', '', '', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (106, 'Kowalski Jan', 'drugi', '', 10);

INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'Eksport');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (6, 'Sprzedaż eksportowa UE 2025 r.');

INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (500, '2025-03-04', '043/A/NBP/2025 ', 30);
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (501, '2025-03-05', '044/A/NBP/2025', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (600, 3.9512, 1, 2, 500);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (601, 0, 100, 8, 500);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (602, 2.6123, 100, 12, 500);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (603, 3.9601, 1, 2, 501);

INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (700, 10, 698582, 'mBank S.A.', '12114000000000000000000001', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (701, 10, 698582, 'PKO BP', '12102000000000000000000002', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (702, 20, 698582, 'ING', '12105000000000000000000003', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (703, 10, 2, 'Pekao', '12124000000000000000000004', '2025-01-01', 0, 1);

INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)
  VALUES (800, 0, 10, 'FV/1/2025', '2025-03-05', 1000, 1, 698582, 100);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)
  VALUES (801, 0, 10, 'FV/2/2025', '2025-03-06', 500, 1, 698582, 100);
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA) VALUES (900, 800, 400, 698582);

INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, CREDIT, JEDNOSTKA, DATAPRZELI,
                      HISTORAVG, HISTORFIFO)
  VALUES (1000, 700, 10, 698582, '2025-03-05', 100, 1, '2025-03-04', 4.2512, 4.3001);
)";

} // namespace

// All tests share one database built in initTestCase, and QtTest runs the slots in declaration
// order, so rows a test inserts stay for the later tests. dokumentyIOperacje sees register 801
// without a settlement only because wartoscGeneratora, which gives it one, runs after it.
class TestWyszukiwanie : public QObject
{
    Q_OBJECT

private:
    // Owns the test database and its data module for the whole case. The lookups reach the same
    // module through the global DataModule1, which bezPolaczeniaBladBazy sets back from here.
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
    }

    // Several tests switch to InnaFirma and never switch back; resetting before each test keeps
    // that from reaching the next one.
    void init() { IDFirma = Firma; }

    void cleanupTestCase()
    {
        m_dane.reset();
    }

    void kontrahenciWgId()
    {
        // A name is NAZWA1 and NAZWA2 joined by one space, so contractor 101's empty NAZWA2 leaves
        // a trailing space in the result.
        QCOMPARE(NazwaKontrahenta(100), QStringLiteral("Kowalski Jan Usługi"));
        QCOMPARE(NazwaKontrahenta(101), QStringLiteral("Nowak "));
        // contractor 1 belongs to no company, a contractor of another company is not found
        QCOMPARE(NazwaKontrahenta(KontrahentNieokreslony), QString());
        QCOMPARE(NazwaKontrahenta(104), QString());
        QCOMPARE(NazwaKontrahenta(9999), QString());

        // Contractor 1 is not inserted by Dane, yet the all-companies lookup finds it by id, while
        // the company-scoped lookup above returns nothing for it.
        QCOMPARE(NazwaKontrahentaWszystkieFirmy(KontrahentNieokreslony),
                 QStringLiteral("kontrahent nieokreślony kontrahent nieokreślony"));
        QCOMPARE(NazwaKontrahentaWszystkieFirmy(104), QStringLiteral("Obcy Kontrahent"));
        QCOMPARE(NazwaKontrahentaWszystkieFirmy(9999), QString());

        // Under company 20 the results swap: 104 is found and 100 is not.
        IDFirma = InnaFirma;
        QCOMPARE(NazwaKontrahenta(104), QStringLiteral("Obcy Kontrahent"));
        QCOMPARE(NazwaKontrahenta(100), QString());
    }

    // Tax-number matching the rows expect. A ten-digit entry matches whatever separators either
    // side uses, and a country-prefixed number matches with or without its PL. A foreign number
    // matches only exactly and in the same case, no row accepts the beginning of a number, and not
    // found is -1.
    void kontrahentWgNIP_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<int>("id");
        QTest::newRow("cyfry wobec zapisu z kreskami") << "5260250274" << 100;
        QTest::newRow("ten sam zapis") << "526-025-02-74" << 100;
        QTest::newRow("inny podział i spacje") << " 526 025 02 74 " << 100;
        QTest::newRow("początek numeru") << "5260" << -1;
        QTest::newRow("początek z kreskami") << "526-025" << -1;
        // Eleven digits do not reduce to contractor 100's ten digits. The whole text must equal
        // the stored 52602502741, so 101 is the answer.
        QTest::newRow("11 cyfr: cały tekst") << "52602502741" << 101;
        QTest::newRow("bez PL wobec zapisu z PL") << "7740001454" << 102;
        QTest::newRow("z PL wobec zapisu z PL") << "PL7740001454" << 102;
        QTest::newRow("zagraniczny") << "DE123456789" << 103;
        QTest::newRow("zagraniczny: wielkość liter") << "de123456789" << -1;
        QTest::newRow("zagraniczny: początek") << "DE123" << -1;
        QTest::newRow("innej firmy") << "1132853869" << -1;
        // Empty and blank input return -1 here, while KontrahentWgNazwy returns 0 for the same
        // input.
        QTest::newRow("pusty") << "" << -1;
        QTest::newRow("same spacje") << "    " << -1;
        // An input longer than the column finds nothing instead of failing.
        QTest::newRow("dłuższy niż kolumna") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << -1;
    }

    void kontrahentWgNIP()
    {
        QFETCH(QString, nip);
        QFETCH(int, id);
        QCOMPARE(KontrahentWgNIP(nip), id);
    }

    // Name matching is exact and case-sensitive, with trailing spaces ignored and the input cut to
    // its first 40 characters. Of the two equal names (100 and 106) the lower id wins. Not found
    // is -1, but empty or blank input is 0.
    void kontrahentWgNazwy_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<int>("id");
        QTest::newRow("równa") << "Kowalski Jan" << 100; // the lowest id of two equal names
        QTest::newRow("spacje na końcu") << "Kowalski Jan   " << 100;
        QTest::newRow("początek nazwy") << "Kowalski" << -1;
        QTest::newRow("wielkość liter") << "kowalski jan" << -1;
        QTest::newRow("40 znaków") << DlugaNazwa << 105;
        QTest::newRow("dłuższa: pierwsze 40 znaków") << DlugaNazwa + QStringLiteral(" Spółka Jawna") << 105;
        // One character short of the stored 40 is only a beginning of the name, so it is not
        // found.
        QTest::newRow("39 znaków") << DlugaNazwa.left(39) << -1;
        QTest::newRow("innej firmy") << "Obcy" << -1;
        QTest::newRow("kontrahent 1") << "kontrahent nieokreślony" << -1;
        // 0 rather than -1 tells an empty name apart from a name that is not there.
        QTest::newRow("pusta") << "" << 0;
        QTest::newRow("same spacje") << "   " << 0;
    }

    void kontrahentWgNazwy()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, id);
        QCOMPARE(KontrahentWgNazwy(nazwa), id);
    }

    // The same lookups with IDFirma switched: company 20 finds its own contractor by tax number
    // and by name, and no longer finds company 10's.
    void kontrahentInnejFirmy()
    {
        IDFirma = InnaFirma;
        QCOMPARE(KontrahentWgNIP(QStringLiteral("1132853869")), 104);
        QCOMPARE(KontrahentWgNazwy(QStringLiteral("Obcy")), 104);
        QCOMPARE(KontrahentWgNIP(QStringLiteral("5260250274")), -1);
    }

    void daneFirmy()
    {
        // Dane stores NAZWA1 with two leading spaces; the result comes back without them.
        const DaneFirmyWynik d = DaneFirmy(Firma);
        QVERIFY(d.Znaleziono);
        QCOMPARE(d.Nazwa1, QStringLiteral("Alfa Sp. z o.o."));
        QCOMPARE(d.Nazwa2, QStringLiteral("Oddział Kraków"));
        QCOMPARE(d.Ulica, QStringLiteral("Długa"));
        QCOMPARE(d.NumerDomu, QStringLiteral("5/7"));
        QCOMPARE(d.Miejscowosc, QStringLiteral("Kraków"));
        QCOMPARE(d.KodPocztowy, QStringLiteral("31-147"));
        QCOMPARE(d.NIP, QStringLiteral("676-000-00-00"));

        // For an unknown company Znaleziono is false and every text field is empty.
        const DaneFirmyWynik brak = DaneFirmy(9999);
        QVERIFY(!brak.Znaleziono);
        for (const QString &t : {brak.Nazwa1, brak.Nazwa2, brak.Ulica, brak.NumerDomu, brak.Miejscowosc,
                                 brak.KodPocztowy, brak.NIP})
            QVERIFY(t.isEmpty());
    }

    // None of the currencies, table kinds or the group names checked first are inserted by Dane
    // apart from group 5, so those values come with the database. Id 0 or an unknown id gives an
    // empty string.
    void walutyRodzajeGrupy()
    {
        QCOMPARE(KodWalutyWgID(USD), QStringLiteral("USD"));
        QCOMPARE(KodWalutyWgID(0), QString());
        QCOMPARE(NazwaWaluty(USD), QStringLiteral("dolar amerykański"));
        QCOMPARE(NazwaWaluty(0), QString());
        QCOMPARE(NazwaRodzajuTabeli(TabelaA), QStringLiteral("NBP - tabela A kursy średnie"));
        QCOMPARE(NazwaRodzajuTabeli(99), QString());
        QCOMPARE(OpisGrupy(5), QStringLiteral("Eksport"));
        QCOMPARE(OpisGrupy(0), QString());
    }

    // The code must be exactly three upper-case letters found in the dictionary; anything else,
    // lower case included, gives 0.
    void walutaWgKodu_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<int>("id");
        QTest::newRow("EUR") << "EUR" << EUR;
        QTest::newRow("USD") << "USD" << USD;
        QTest::newRow("małe litery") << "usd" << 0;
        QTest::newRow("za krótki") << "US" << 0;
        QTest::newRow("za długi") << "USDX" << 0;
        QTest::newRow("pusty") << "" << 0;
    }

    void walutaWgKodu()
    {
        QFETCH(QString, kod);
        QFETCH(int, id);
        QCOMPARE(WalutaWgKodu(kod), id);
    }

    // Descriptions match exactly and by case, with the input cut to 30 characters, so DlugiOpis
    // with a suffix still finds group 6. Not found is 0.
    void grupaWgOpisu_data()
    {
        QTest::addColumn<QString>("opis");
        QTest::addColumn<int>("id");
        QTest::newRow("równy") << "Eksport" << 5;
        QTest::newRow("wielkość liter") << "eksport" << 0;
        QTest::newRow("początek") << "Eksp" << 0;
        QTest::newRow("30 znaków") << DlugiOpis << 6;
        QTest::newRow("dłuższy: pierwsze 30 znaków") << DlugiOpis + QStringLiteral(" – korekty") << 6;
        QTest::newRow("pusty") << "" << 0;
    }

    void grupaWgOpisu()
    {
        QFETCH(QString, opis);
        QFETCH(int, id);
        QCOMPARE(GrupaWgOpisu(opis), id);
    }

    void tabeleIKursy()
    {
        const TabelaKursow t = TabelaKursowWgDaty(TabelaA, QDate(2025, 3, 4));
        QCOMPARE(t.IDTabela, 500);
        // The stored number ends in a space; the result comes back trimmed.
        QCOMPARE(t.Numer, QStringLiteral("043/A/NBP/2025"));
        // A table is found only for its own day. The day after the second table gives id 0 instead
        // of the latest earlier table, and so do another table kind and a null date.
        for (const TabelaKursow &brak : {TabelaKursowWgDaty(TabelaCKupno, QDate(2025, 3, 4)),
                                         TabelaKursowWgDaty(TabelaA, QDate(2025, 3, 6)),
                                         TabelaKursowWgDaty(TabelaA, QDate())}) {
            QCOMPARE(brak.IDTabela, 0);
            QCOMPARE(brak.Numer, QString());
        }

        // Money keeps four decimal places, so the stored 3.9512 compares equal to Money(39512).
        const KursTabeli k = KursWTabeli(500, USD);
        QCOMPARE(k.IDKurs, 600);
        QCOMPARE(k.Kurs, Money(39512));
        QCOMPARE(k.Jednostka, 1);
        QCOMPARE(KursWTabeli(500, JPY).Jednostka, 100);
        // stored rate 0, currency missing from the table, table missing: rate 0, unit 1, id 0
        for (const KursTabeli &brak : {KursWTabeli(500, HUF), KursWTabeli(500, THB), KursWTabeli(9999, USD)}) {
            QCOMPARE(brak.IDKurs, 0);
            QCOMPARE(brak.Kurs, Money(0));
            QCOMPARE(brak.Jednostka, 1);
        }

        // JPY's unit 100 comes from its stored rate row. HUF and THB fall back to 10.
        QCOMPARE(JednostkaWaluty(USD), 1);
        QCOMPARE(JednostkaWaluty(JPY), 100);
        QCOMPARE(JednostkaWaluty(HUF), 10); // its only rate is 0
        QCOMPARE(JednostkaWaluty(THB), 10); // no rate at all
    }

    void rachunkiWalutowe()
    {
        // The description is the currency code, an arrow, the bank and the account number. Id 0
        // gives the prompt to pick an account instead of an empty string.
        QCOMPARE(OpisRachunkuWal(700), QStringLiteral("EUR -> mBank S.A. 12114000000000000000000001"));
        QCOMPARE(OpisRachunkuWal(0), QStringLiteral("***** PROSZĘ WYBRAĆ RACHUNEK *****"));
        QCOMPARE(NumerRachunkuWal(701), QStringLiteral("12102000000000000000000002"));
        QCOMPARE(NumerRachunkuWal(0), QString());
        QCOMPARE(WalutaRachunkuWal(703), USD);
        QCOMPARE(WalutaRachunkuWal(0), 0);

        // two EUR accounts in the company (a third belongs to another), one USD, none in THB
        RachunkiWaluty r = RachunekWalDlaWaluty(EUR);
        // Of company 10's two accounts in that currency (700 and 701) the result reports 701, and
        // Liczba counts both. Account 702 of company 20 is left out.
        QCOMPARE(r.Liczba, 2);
        QCOMPARE(r.IDRachunkiWal, 701);
        r = RachunekWalDlaWaluty(USD);
        QCOMPARE(r.Liczba, 1);
        QCOMPARE(r.IDRachunkiWal, 703);
        r = RachunekWalDlaWaluty(THB);
        QCOMPARE(r.Liczba, 0);
        QCOMPARE(r.IDRachunkiWal, 0);
        // Under company 20 only its own account 702 remains, so Liczba drops to 1.
        IDFirma = InnaFirma;
        r = RachunekWalDlaWaluty(EUR);
        QCOMPARE(r.Liczba, 1);
        QCOMPARE(r.IDRachunkiWal, 702);
    }

    void dokumentyIOperacje()
    {
        // Starting ibtRejestrQuery first shows that OpisRejestru leaves that transaction inactive,
        // both when the register is found and when it is not.
        m_dane->dm().ibtRejestrQuery.Start();
        QCOMPARE(OpisRejestru(800), QStringLiteral("FV/1/2025 (05.03.2025)"));
        QVERIFY(!m_dane->dm().ibtRejestrQuery.Aktywna());
        // A missing register still yields the pattern "number (date)", with both parts empty.
        QCOMPARE(OpisRejestru(9999), QStringLiteral(" ()"));
        QVERIFY(!m_dane->dm().ibtRejestrQuery.Aktywna());

        // Register 801 has no settlement yet; wartoscGeneratora adds one later in this case.
        QVERIFY(JestRozliczenieRejestru(800));
        QVERIFY(!JestRozliczenieRejestru(801));
        QVERIFY(!JestRozliczenieRejestru(9999));

        const KursyHistoryczne h = KursyHistoryczneOperacji(1000);
        // Historical rates come back with four decimals: 4.2512 becomes Money(42512). An unknown
        // operation gives zeros.
        QCOMPARE(h.KursAVG, Money(42512));
        QCOMPARE(h.KursFIFO, Money(43001));
        const KursyHistoryczne brak = KursyHistoryczneOperacji(9999);
        QCOMPARE(brak.KursAVG, Money(0));
        QCOMPARE(brak.KursFIFO, Money(0));
    }

    // Reading a generator does not advance it, and its name is trimmed and matched regardless of
    // case. Only the program's own generators are accepted: another generator's name, or any text
    // that is not a bare name, throws BladBazy. A read afterwards shows the value unchanged.
    void wartoscGeneratora()
    {
        // a settlement inserted without an id takes the next value of its generator
        int id = 0;
        {
            // The insert uses its own transaction and commits before the lookup, so the generator
            // value it consumed is visible to WartoscGeneratora.
            Transakcja tr(m_dane->dm().IBDatabase1);
            Zapytanie q(tr, QStringLiteral("insert into ROZLICZENIE (IDREJESTR, KWOTA, IDWALUTA) values (801, 1, :w)"
                                           " returning IDROZLICZENIE"));
            q.UstawInt(QStringLiteral("w"), EUR);
            q.Wykonaj();
            // The id comes from the RETURNING clause, the value the generator handed out for this
            // row.
            id = q.Int(0);
            tr.Commit();
        }
        QVERIFY(id > 0);
        QCOMPARE(WartoscGeneratora(QStringLiteral("G$_IDROZLICZENIE")), qint64(id));
        QCOMPARE(WartoscGeneratora(QStringLiteral(" g$_idrozliczenie ")), qint64(id)); // not advanced
        // G$_IDRACHUNEK is accepted and reads 0 in this database.
        QCOMPARE(WartoscGeneratora(QStringLiteral("G$_IDRACHUNEK")), qint64(0));

        // only the program's generators; a name is never put into the statement as written
        QVERIFY_THROWS_EXCEPTION(BladBazy, WartoscGeneratora(QStringLiteral("G$_IDFIRMA")));
        QVERIFY_THROWS_EXCEPTION(BladBazy,
                                 WartoscGeneratora(QStringLiteral("\"G$_IDROZLICZENIE\", 1) from rdb$database --")));
        QCOMPARE(WartoscGeneratora(QStringLiteral("G$_IDROZLICZENIE")), qint64(id));
    }

    // WytnijToken skips leading spaces, returns the text up to the first separator and leaves the
    // rest after it in its argument. Without a separator the token is the whole text after those
    // spaces, trailing space kept, and the rest is empty.
    void wytnijToken_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("reszta");
        QTest::newRow("A#B") << "A#B" << "A" << "B";
        QTest::newRow("spacje przed") << "  A#B#C" << "A" << "B#C";
        QTest::newRow("bez separatora") << "  ABC " << "ABC " << "";
        QTest::newRow("separator na początku") << "#B" << "" << "B";
        QTest::newRow("separator na końcu") << "A#" << "A" << "";
        QTest::newRow("pusty") << "" << "" << "";
    }

    void wytnijToken()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, token);
        QFETCH(QString, reszta);
        QCOMPARE(WytnijToken(tekst, QLatin1Char('#')), token);
        QCOMPARE(tekst, reszta);
    }

    // Every lookup commits the lookup transaction, which closes the queries open in it.
    void zatwierdzaTransakcjeWyszukiwania()
    {
        // Each entry pairs a lookup with its name, which becomes the failure message. The
        // arguments are ones the data can answer.
        const std::pair<const char *, std::function<void()>> wyszukiwania[] = {
            {"NazwaKontrahenta", [] { NazwaKontrahenta(100); }},
            {"NazwaKontrahentaWszystkieFirmy", [] { NazwaKontrahentaWszystkieFirmy(1); }},
            {"KontrahentWgNIP", [] { KontrahentWgNIP(QStringLiteral("5260250274")); }},
            {"KontrahentWgNIP (obcy)", [] { KontrahentWgNIP(QStringLiteral("DE123456789")); }},
            {"KontrahentWgNazwy", [] { KontrahentWgNazwy(QStringLiteral("Nowak")); }},
            {"DaneFirmy", [] { DaneFirmy(Firma); }},
            {"KodWalutyWgID", [] { KodWalutyWgID(USD); }},
            {"NazwaWaluty", [] { NazwaWaluty(USD); }},
            {"WalutaWgKodu", [] { WalutaWgKodu(QStringLiteral("USD")); }},
            {"NazwaRodzajuTabeli", [] { NazwaRodzajuTabeli(TabelaA); }},
            {"OpisGrupy", [] { OpisGrupy(5); }},
            {"GrupaWgOpisu", [] { GrupaWgOpisu(QStringLiteral("Eksport")); }},
            {"TabelaKursowWgDaty", [] { TabelaKursowWgDaty(TabelaA, QDate(2025, 3, 4)); }},
            {"KursWTabeli", [] { KursWTabeli(500, USD); }},
            {"JednostkaWaluty", [] { JednostkaWaluty(USD); }},
            {"OpisRachunkuWal", [] { OpisRachunkuWal(700); }},
            {"NumerRachunkuWal", [] { NumerRachunkuWal(700); }},
            {"WalutaRachunkuWal", [] { WalutaRachunkuWal(700); }},
            {"RachunekWalDlaWaluty", [] { RachunekWalDlaWaluty(EUR); }},
            {"JestRozliczenieRejestru", [] { JestRozliczenieRejestru(800); }},
            {"KursyHistoryczneOperacji", [] { KursyHistoryczneOperacji(1000); }},
        };
        for (const auto &[nazwa, wyszukaj] : wyszukiwania) {
            // IBTransaction1 is started and ibqWaluta opened in it first. Both must be closed
            // after the lookup, which shows the lookup committed the transaction it found active.
            m_dane->dm().IBTransaction1.Start();
            m_dane->dm().ibqWaluta.Otworz();
            wyszukaj();
            QVERIFY2(!m_dane->dm().IBTransaction1.Aktywna(), nazwa);
            QVERIFY2(!m_dane->dm().ibqWaluta.Otwarte(), nazwa);
            // also when the transaction was not active before
            wyszukaj();
            QVERIFY2(!m_dane->dm().IBTransaction1.Aktywna(), nazwa);
        }
    }

    // The rate lookups end an older snapshot first, so a rate stored meanwhile is seen.
    void kursWidziZapisanyWMiedzyczasie()
    {
        // The snapshot is opened before the rate is inserted and committed in another transaction.
        // Finding id 604 with rate 4.4321 shows that KursWTabeli did not read through that older
        // snapshot.
        m_dane->dm().IBTransaction1.Start();
        m_dane->dm().ibqWaluta.Otworz();
        {
            Transakcja tr(m_dane->dm().IBDatabase1);
            Zapytanie q(tr, QStringLiteral("insert into KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA)"
                                           " values (604, 4.4321, 1, :w, 501)"));
            q.UstawInt(QStringLiteral("w"), CHF);
            q.Wykonaj();
            tr.Commit();
        }
        const KursTabeli k = KursWTabeli(501, CHF);
        QCOMPARE(k.IDKurs, 604);
        QCOMPARE(k.Kurs, Money(44321));
    }

    void bezPolaczeniaBladBazy()
    {
        // With no data module the lookups throw BladBazy. The pointer is set back to the test's
        // module before the slot ends.
        DataModule1 = nullptr;
        QVERIFY_THROWS_EXCEPTION(BladBazy, NazwaKontrahenta(100));
        QVERIFY_THROWS_EXCEPTION(BladBazy, KursWTabeli(500, USD));
        DataModule1 = &m_dane->dm();
    }
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestWyszukiwanie)
#include "tst_wyszukiwanie.moc"
