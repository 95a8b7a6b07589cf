// The data of the register reports and of the account statements on a real database: which
// settlements, documents and operations each report selects with its options, in which order,
// and the texts of its variables.
#include "DaneTestowe.h"
#include "IdyWierszy.h"

#include "Baza/DM.h"
#include "Raporty/Zestawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QLocale>
#include <QtTest>

namespace {

// One shared data set for all tests. Company 1 has purchases 100–105 around March 2025: 104 on 1
// March and the negative 103 on 31 March sit on the month's edges, 102 is in February and 105 in
// April. Purchase 106 and its settlement 4 belong to company 2 and must never appear. Settlement 2
// is dated February but belongs to the March document 101.
const char Dane[] =
    "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
    "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (2, 'Inna');\n"
    "INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'usługi');\n"
    "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Łódzka Hurtownia', 1);\n"
    "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (11, 'Zakład B', 1);\n"
    // purchases of March 2025 and around it
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA)"
    " VALUES (100, 1, 1, 'FZ 1', '2025-03-05', 100, 100, 4.2, 1, 698582, 10, 5);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (101, 1, 1, 'FZ 2', '2025-03-03', 200, 50, 4.2, 1, 698582, 11);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (102, 1, 1, 'FZ 3', '2025-02-10', 80, 80, 4.2, 1, 698582, 10);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (103, 1, 1, 'FK 4', '2025-03-31', -30, 0, 4.2, 1, 698582, 10);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (104, 1, 1, 'FZ 5', '2025-03-01', 10, 0, 4.2, 1, 698582, 11);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (105, 1, 1, 'FZ 6', '2025-04-01', 10, 0, 4.2, 1, 698582, 11);\n"
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
    " VALUES (106, 1, 2, 'FZ obca', '2025-03-07', 100, 100, 4.2, 1, 698582, 10);\n"
    "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
    " VALUES (1, 100, 'przelew 1', 100, 698582, 4.3, 1, '2025-03-20');\n"
    // a prepayment settled before its document
    "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
    " VALUES (2, 101, 'przedpłata', 50, 698582, 4.1, 1, '2025-02-28');\n"
    "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
    " VALUES (3, 102, 'przelew 3', 80, 698582, 4.25, 1, '2025-03-10');\n"
    "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
    " VALUES (4, 106, 'obca', 100, 698582, 4.3, 1, '2025-03-21');\n"
    // an own account and its operations
    "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ)"
    " VALUES (1, 1, 698582, 'Bank', '11', '2025-01-01', 0, 0, 1, 0);\n"
    "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ)"
    " VALUES (2, 1, 698582, 'Bank', '22', '2025-01-01', 0, 0, 1, 0);\n";

// Builds one account operation. After the three single arg calls, the six-string arg fills %4–%9
// in one pass, so a substituted value is never scanned again for placeholders. %1 serves both the
// id and the number 'OP id', and %4 serves both dates. Rate, table number and balance are the same
// for every operation.
QString Operacja(int id, int rach, const char *data, const char *debet, const char *credit, const char *zaks,
                 int kontr, const char *opis, const char *dr = "0", const char *cr = "0", const char *fifo = "0",
                 const char *ravg = "0")
{
    return QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                          " DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI,"
                          " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS, DATAPRZELI) VALUES (%1, %2, 1, %3, 698582, 'OP %1', '%4',"
                          " %5, %6, 0, %7, %8, 4.5, 1, '050/A/NBP/2025', %9, %10, '%11', '%12', '%4');\n")
        .arg(id).arg(rach).arg(kontr).arg(QLatin1String(data), QLatin1String(debet), QLatin1String(credit),
                                          QLatin1String(dr), QLatin1String(cr), QLatin1String(fifo))
        .arg(QLatin1String(ravg), QLatin1String(zaks), QString::fromUtf8(opis));
}

QString Operacje()
{
    // Account 1 holds the following. 200 is a 100 deposit with 40 consumed, leaving 60. 201 is a
    // 40 withdrawal that is fully covered, carrying a FIFO difference of -1.5 and an average
    // difference of 2.25. 202 is a 10 deposit that is fully consumed. 203 is unposted, 204 is in
    // April, 205 is in February and 206 has zero amounts.
    return Operacja(200, 1, "2025-03-01", "100", "0", "Y", 10, "Zapłata za fakturę", "40") +
           Operacja(201, 1, "2025-03-15", "0", "40", "Y", 11, "zapłata częściowa", "0", "40", "-1.5", "2.25") +
           Operacja(202, 1, "2025-03-31", "10", "0", "Y", 11, "Wpłata", "10") +
           Operacja(203, 1, "2025-03-20", "5", "0", "N", 10, "nie zaksięgowana") +
           Operacja(204, 1, "2025-04-01", "5", "0", "Y", 10, "kwiecień") +
           Operacja(205, 1, "2025-02-28", "5", "0", "Y", 10, "luty") +
           Operacja(206, 1, "2025-03-10", "0", "0", "Y", 10, "zerowa") +
           // the second account: every layer consumed or covered
           Operacja(300, 2, "2025-03-01", "100", "0", "Y", 10, "wpłata", "100") +
           Operacja(301, 2, "2025-03-02", "0", "100", "Y", 10, "wypłata", "0", "100");
}

// Converts a decimal literal to ten-thousandths. For "12.50" the fraction is padded to "5000",
// giving 12·10000 + 5000 = 125000. "-3.20" gives -32000, and "1234567.891" gives 12345678910.
// Digits past the fourth decimal are dropped. The sign is taken from the integer part, so "-0.5"
// still gives -5000.
Money K4(const char *t)
{
    // an amount written with a dot, exact
    const QString s = QString::fromLatin1(t);
    const int kropka = s.indexOf(QLatin1Char('.'));
    QString calosc = kropka < 0 ? s : s.left(kropka), ulamek = kropka < 0 ? QString() : s.mid(kropka + 1);
    ulamek = (ulamek + QStringLiteral("0000")).left(4);
    const bool minus = calosc.startsWith(QLatin1Char('-'));
    const Money m = calosc.remove(QLatin1Char('-')).toLongLong() * 10000 + ulamek.toLongLong();
    return minus ? -m : m;
}

// Returns one column as the texts each value prints to, so checks compare exactly what a report
// would show.
QStringList Kolumna(const TabelaRaportu &t, const QString &pole)
{
    const int k = int(t.Pola().indexOf(pole));
    QStringList l;
    for (int i = 0; i < t.IleWierszy(); ++i)
        l << t.Wartosc(i, k).NaTekst();
    return l;
}

} // namespace

class TestZestawienia : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> dane;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // A single database built once from the register data and the operations serves every
        // test; the account-statement tests read it through DataModule1.
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane) + Operacje());
        IDFirma = 1;
        // The register options index this list: 1 is purchases and 2 is the currency accounts,
        // which the RODZAJ texts expect in upper case.
        NazwyRejestrow = {QStringLiteral("sprzedaż"), QStringLiteral("zakupy"), QStringLiteral("rachunki walutowe")};
    }
    void cleanupTestCase() { dane.reset(); }

    void sumyRejestru()
    {
        QVector<WierszRejestru> w(2);
        w[0].ROZNICADODATNIA = K4("12.50");
        w[1].ROZNICAUJEMNA = K4("-3.20");
        const SumyRoznic s = SumujRoznice(w);
        QCOMPARE(TekstSumyDodatniej(s.dodatnia), QStringLiteral("+ 12,50 PLN"));
        QCOMPARE(TekstSumyUjemnej(s.ujemna), QStringLiteral("- 3,20 PLN"));
        // 12345678910 ten-thousandths prints as "1 234 567,89", rounded to two places and grouped
        // with no-break spaces.
        QCOMPARE(TekstSumyDodatniej(K4("1234567.891")), QStringLiteral("+ 1\u00a0234\u00a0567,89 PLN"));
    }

    void analityczne_data()
    {
        QTest::addColumn<bool>("wgDokumentow");
        QTest::addColumn<QString>("grupa");
        QTest::addColumn<int>("filtr");
        QTest::addColumn<int>("kontrahent");
        QTest::addColumn<QString>("porzadek");
        QTest::addColumn<QList<int>>("rozliczenia");
        const QString data = QString::fromLatin1(PorzadekWgDaty), numer = QString::fromLatin1(PorzadekWgNumeru);
        // By document date, March holds settlement 1 (document 100, 5 March) and settlement 2
        // (document 101, 3 March). Settlement 3 belongs to a February document and is left out,
        // and the order follows the document dates.
        QTest::newRow("dokumenty marca, wszystkie grupy") << true << "WSZYSTKIE" << 0 << 0 << data << QList<int>{2, 1};
        // Only document 101 has no group; 100 is in group 5, "usługi".
        QTest::newRow("bez grupy") << true << "---- BRAK ----" << 0 << 0 << data << QList<int>{2};
        QTest::newRow("grupa usługi") << true << "usługi" << 0 << 0 << data << QList<int>{1};
        QTest::newRow("grupa nieznana") << true << "brak takiej" << 0 << 0 << data << QList<int>{};
        // The row expects settlement 2, dated 28 February, alongside the March settlements 3 and
        // 1. The expected order 3, 2, 1 matches the document dates: 102 on 10 Feb, 101 on 3 Mar
        // and 100 on 5 Mar.
        QTest::newRow("rozliczenia marca, przedpłata z lutego") << false << "WSZYSTKIE" << 0 << 0 << data
                                                                << QList<int>{3, 2, 1};
        // Filter 1 keeps document 100, settled 100 of 100. Filter 2 keeps document 101, settled 50
        // of 200.
        QTest::newRow("całkowicie rozliczone") << true << "WSZYSTKIE" << 1 << 0 << data << QList<int>{1};
        QTest::newRow("częściowo rozliczone") << true << "WSZYSTKIE" << 2 << 0 << data << QList<int>{2};
        QTest::newRow("jeden kontrahent") << true << "WSZYSTKIE" << 0 << 11 << data << QList<int>{2};
        // Ordering by number puts FZ 1 before FZ 2.
        QTest::newRow("wg numeru") << true << "WSZYSTKIE" << 0 << 0 << numer << QList<int>{1, 2};
    }
    void analityczne()
    {
        QFETCH(bool, wgDokumentow);
        QFETCH(QString, grupa);
        QFETCH(int, filtr);
        QFETCH(int, kontrahent);
        QFETCH(QString, porzadek);
        QFETCH(QList<int>, rozliczenia);
        OpcjeZestawieniaAnalitycznego o;
        o.rejestr = 1;
        o.od = QDate(2025, 3, 1);
        o.do_ = QDate(2025, 3, 31);
        o.wgDokumentow = wgDokumentow;
        o.grupa = grupa;
        o.filtrRozliczenia = filtr;
        o.idKontrahent = kontrahent;
        // The query is prepared on the data module's settlement query and then read back as rows,
        // so the returned ids show which settlements were selected and in what order.
        PrzygotujZestawienieAnalityczne(DataModule1->ibqRozliczenie, o, 1, porzadek);
        const QList<WierszRozliczenia> w = DataModule1->WierszeRozliczenia();
        QList<int> idy;
        for (const auto &r : w)
            idy << r.IDROZLICZENIE;
        QCOMPARE(idy, rozliczenia);
        // every row carries its own document
        for (const auto &r : w)
            QVERIFY(r.NumerD.startsWith(QStringLiteral("FZ")));
    }

    void zmienneAnalitycznego()
    {
        OpcjeZestawieniaAnalitycznego o;
        o.rejestr = 1;
        o.od = QDate(2025, 3, 1);
        o.do_ = QDate(2025, 3, 31);
        // With default options (by documents, all groups, all contractors, no settlement filter)
        // the texts use WSZYSTKIE and "Wszyscy kontrahenci".
        ZmienneRaportu z = ZmienneZestawieniaAnalitycznego(o);
        QCOMPARE(z.value(QStringLiteral("ZAKRESDAT")).NaTekst(), QStringLiteral("Data od: 01.03.2025 do: 31.03.2025"));
        QCOMPARE(z.value(QStringLiteral("GRUPA")).NaTekst(), QStringLiteral("Grupa dokumentów: WSZYSTKIE"));
        QCOMPARE(z.value(QStringLiteral("RODZAJ")).NaTekst(), QStringLiteral("ZAKUPY -> Wszyscy kontrahenci"));
        o.wgDokumentow = false;
        // Contractor 10's name is read from the database. Filter 2 adds "Częściowo rozliczone",
        // and switching off by-documents turns the date text into a settlement range.
        o.idKontrahent = 10;
        o.filtrRozliczenia = 2;
        z = ZmienneZestawieniaAnalitycznego(o);
        QCOMPARE(z.value(QStringLiteral("ZAKRESDAT")).NaTekst(),
                 QStringLiteral("Rozliczone w dniach od: 01.03.2025 do: 31.03.2025"));
        QCOMPARE(z.value(QStringLiteral("RODZAJ")).NaTekst(),
                 QStringLiteral("ZAKUPY -> Łódzka Hurtownia -> Częściowo rozliczone"));
        o.filtrRozliczenia = 1;
        QVERIFY(ZmienneZestawieniaAnalitycznego(o).value(QStringLiteral("RODZAJ")).NaTekst().endsWith(
            QStringLiteral(" -> Całkowicie rozliczone")));
    }

    // More settlements than one batch of document ids: each row still gets its own document.
    void analitycznePaczkamiDokumentow()
    {
        {
        // A second database, alive only within this block, with 1203 May documents each carrying
        // one settlement. That is more ids than one batch, so rows whose document was read in a
        // later batch are checked too.
        DaneTestowe duze(QString::fromUtf8(Dane));
        duze.baza().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < 1203) DO BEGIN "
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
            " IDKONTRAHENT) VALUES (1000 + :i, 0, 1, 'D' || :i, '2025-05-01', 10 + :i, 0, 4, 1, 698582, 10); "
            "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
            " VALUES (1000 + :i, 1000 + :i, 'R' || :i, 1, 698582, 4.5, 1, '2025-05-02'); i = i + 1; END END"));
        OpcjeZestawieniaAnalitycznego o;
        o.od = QDate(2025, 5, 1);
        o.do_ = QDate(2025, 5, 31);
        PrzygotujZestawienieAnalityczne(DataModule1->ibqRozliczenie, o, 1, QString::fromLatin1(PorzadekWgDaty));
        const QList<WierszRozliczenia> w = DataModule1->WierszeRozliczenia();
        QCOMPARE(w.size(), 1203);
        for (const auto &r : w) {
            const int i = r.IDREJESTR - 1000;
            QCOMPARE(r.NumerD, QStringLiteral("D%1").arg(i));
            // Each row's net amount must be its own document's 10 + i, held in ten-thousandths, so
            // a row paired with another batch's document would fail here.
            QCOMPARE(r.Netto, Money(10 + i) * 10000);
        }
        // The transaction is committed while this block's database still exists.
        DataModule1->IBTransaction1.Commit();
        }
        // Once the block's database is gone, DataModule1 is pointed back at the shared data's
        // module for the tests that follow.
        DataModule1 = &dane->dm();
    }

    void dokumenty_data()
    {
        QTest::addColumn<bool>("nierozliczone");
        QTest::addColumn<int>("rejestr");
        QTest::addColumn<QStringList>("numery");
        // a negative unsettled document is only among all documents; both ends of the month count
        QTest::newRow("nierozliczone wg kontrahenta") << true << 1 << QStringList{"FZ 5", "FZ 2"};
        // All of March's documents in date order: 1, 3, 5 and 31 March. The February and April
        // documents and the other company's 106 are left out.
        QTest::newRow("wszystkie") << false << 1 << QStringList{"FZ 5", "FZ 2", "FZ 1", "FK 4"};
        QTest::newRow("rachunki walutowe") << false << 2 << QStringList{};
    }
    void dokumenty()
    {
        QFETCH(bool, nierozliczone);
        QFETCH(int, rejestr);
        QFETCH(QStringList, numery);
        OpcjeZestawieniaDokumentow o;
        o.rejestr = rejestr;
        o.od = QDate(2025, 3, 1);
        o.do_ = QDate(2025, 3, 31);
        Zapytanie &q = DataModule1->ibqRejestrNierozliczonych;
        PrzygotujZestawienieDokumentow(q, nierozliczone, o, 1, QString::fromLatin1(PorzadekWgDaty));
        const TabelaRaportu t = CzytajZestawienieDokumentow(q);
        QCOMPARE(Kolumna(t, QStringLiteral("NUMER")), numery);
        if (nierozliczone) {
            // POZOSTALO is the net amount minus what has been settled, printed with two decimals.
            QCOMPARE(Kolumna(t, QStringLiteral("POZOSTALO")), (QStringList{"10,00", "150,00"}));
            QCOMPARE(Kolumna(t, QStringLiteral("NAZWA1")), (QStringList{"Zakład B", "Zakład B"}));
            QCOMPARE(Kolumna(t, QStringLiteral("KOD")), (QStringList{"EUR", "EUR"}));
        }
        const ZmienneRaportu z = ZmienneZestawieniaDokumentow(o);
        QCOMPARE(z.value(QStringLiteral("ZAKRESDAT")).NaTekst(), QStringLiteral("od: 01.03.2025 do: 31.03.2025"));
        QCOMPARE(z.value(QStringLiteral("RODZAJ")).NaTekst(), NazwyRejestrow.at(rejestr).toUpper());
    }

    void wyciag_data()
    {
        QTest::addColumn<bool>("filtrowanie");
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<int>("kontrahent");
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("do_");
        QTest::addColumn<QList<int>>("operacje");
        QTest::addColumn<QStringList>("wiersze");
        // The value bounds are whole amounts, multiplied by 10000 in the test into
        // ten-thousandths.
        const QString s = QStringLiteral("0"), e = QStringLiteral("999999999");
        const QString zakres = QStringLiteral("od: 01.03.2025 do: 31.03.2025");
        const QString wartosci = QStringLiteral("O wartości od: 0,00 do: 999\u00a0999\u00a0999,00");
        // the stored filter values do not count while the filters are off
        QTest::newRow("bez filtrów") << false << "WPL" << 10 << "xyz" << "1000" << "2000"
                                     << QList<int>{200, 206, 201, 202} << QStringList{zakres};
        QTest::newRow("wpłaty") << true << "WPL" << 0 << "" << s << e << QList<int>{200, 202}
                                << QStringList{zakres, "Tylko WPŁATY", wartosci};
        QTest::newRow("wypłaty") << true << "WYP" << 0 << "" << s << e << QList<int>{201}
                                 << QStringList{zakres, "Tylko WYPŁATY", wartosci};
        // A phrase made only of spaces counts as no phrase and adds no line. The lower bound is
        // exclusive, so the zero operation 206 drops out.
        QTest::newRow("wszystkie niezerowe") << true << "ALL" << 0 << "  " << s << e << QList<int>{200, 201, 202}
                                             << QStringList{zakres, wartosci};
        // The phrase is trimmed and compared case-sensitively, so " Zapłata " matches 200 only and
        // "zapłata" matches 201 only.
        QTest::newRow("fraza wielką literą") << true << "ALL" << 0 << " Zapłata " << s << e << QList<int>{200}
                                             << QStringList{zakres, wartosci,
                                                            "Tylko operacje, które w polu OPIS zawierają: Zapłata"};
        QTest::newRow("fraza małą literą") << true << "ALL" << 0 << "zapłata" << s << e << QList<int>{201}
                                           << QStringList{zakres, wartosci,
                                                          "Tylko operacje, które w polu OPIS zawierają: zapłata"};
        QTest::newRow("fraza dłuższa niż opis") << true << "ALL" << 0 << QString(300, QLatin1Char('a')) << s << e
                                                << QList<int>{} << QStringList{};
        QTest::newRow("kontrahent") << true << "ALL" << 11 << "" << s << e << QList<int>{201, 202}
                                    << QStringList{zakres, "Kontrahent: Zakład B", wartosci};
        // Between 10 exclusive and 40 inclusive only 201 (40) remains; 202 (10) and 200 (100) fall
        // out.
        QTest::newRow("granice: od wyłącznie, do włącznie") << true << "ALL" << 0 << "" << "10" << "40"
                                                            << QList<int>{201} << QStringList{};
    }
    void wyciag()
    {
        QFETCH(bool, filtrowanie);
        QFETCH(QString, rodzaj);
        QFETCH(int, kontrahent);
        QFETCH(QString, fraza);
        QFETCH(QString, od);
        QFETCH(QString, do_);
        QFETCH(QList<int>, operacje);
        QFETCH(QStringList, wiersze);
        OpcjeWyciagu o;
        o.od = QDate(2025, 3, 1);
        o.do_ = QDate(2025, 3, 31);
        o.filtrowanie = filtrowanie;
        o.rodzajOperacji = rodzaj;
        o.idKontrahent = kontrahent;
        o.frazaOpisu = fraza;
        // Whole amounts become ten-thousandths, the unit of Money.
        o.wartoscOd = od.toLongLong() * 10000;
        o.wartoscDo = do_.toLongLong() * 10000;
        Transakcja tr(DataModule1->IBDatabase1);
        Zapytanie q(tr);
        PrzygotujWyciag(q, o, 1, 1);
        QCOMPARE(Idy(CzytajOperacjeZestawienia(q, false)), operacje);
        if (!wiersze.isEmpty())
            QCOMPARE(TekstZakresuWyciagu(o), wiersze.join(QStringLiteral("\r\n")));
        tr.Commit();
    }

    void roznicaFifoLubAvg()
    {
        OpcjeWyciagu o;
        o.od = QDate(2025, 3, 1);
        o.do_ = QDate(2025, 3, 31);
        Transakcja tr(DataModule1->IBDatabase1);
        Zapytanie q(tr);
        PrzygotujWyciag(q, o, 1, 1);
        const QVector<WierszRachunku> w = CzytajOperacjeZestawienia(q, false);
        tr.Commit();
        SumyWyciagu s;
        // The rows come in the order 200, 206, 201, 202. With the first flag, 201's stored -1.5
        // prints as "- 1,50"; with the second, its 2.25 prints as "+ 2,25". Either way the other
        // rows stay blank.
        const TabelaRaportu fifo = TabelaOperacji(w, true, false, &s);
        QCOMPARE(Kolumna(fifo, QStringLiteral("sRoznicaDrukMinus")), (QStringList{"", "", "- 1,50", ""}));
        QCOMPARE(Kolumna(fifo, QStringLiteral("sRoznicaDrukPlus")), (QStringList{"", "", "", ""}));
        QCOMPARE(s.rozniceMinus, K4("-1.5"));
        // Deposits are 100 + 10 = 110 and withdrawals 40. At rate 4.5 they give 495 and 180 PLN.
        QCOMPARE(s.wplaty, K4("110"));
        QCOMPARE(s.wyplaty, K4("40"));
        QCOMPARE(s.plnWplat, K4("495"));
        QCOMPARE(s.plnWyplat, K4("180"));
        const TabelaRaportu avg = TabelaOperacji(w, false, true);
        QCOMPARE(Kolumna(avg, QStringLiteral("sRoznicaDrukPlus")), (QStringList{"", "", "+ 2,25", ""}));
        QCOMPARE(Kolumna(avg, QStringLiteral("sRoznicaDrukMinus")), (QStringList{"", "", "", ""}));
        // the description with its rate table; an empty amount prints nothing
        QCOMPARE(Kolumna(avg, QStringLiteral("OpisNumer")).first(), QStringLiteral("Zapłata za fakturę (050/A/NBP/2025)"));
        QCOMPARE(Kolumna(avg, QStringLiteral("sCredit")).first(), QString());
        QCOMPARE(Kolumna(avg, QStringLiteral("sDebet")).first(), QStringLiteral("100,00"));
    }

    void saldoPln()
    {
        Transakcja tr(DataModule1->IBDatabase1);
        Zapytanie q(tr);
        PrzygotujZestawienieSald(q, 1, 1);
        const QVector<WierszRachunku> w = CzytajOperacjeZestawienia(q, true);
        // no date range; the consumed deposit, the covered withdrawal and the unposted one are out
        QCOMPARE(Idy(w), (QList<int>{205, 200, 204}));
        QCOMPARE(w.at(1).Pozostalo, K4("60"));
        // The remaining 60 at rate 4.5 gives 270 PLN.
        QCOMPARE(w.at(1).WartoscPLN, K4("270"));
        // On account 2 the deposit 300 is fully consumed and the withdrawal 301 covered, so
        // nothing is left.
        PrzygotujZestawienieSald(q, 2, 1);
        QVERIFY(CzytajOperacjeZestawienia(q, true).isEmpty());
        tr.Commit();
    }
};

QTEST_GUILESS_MAIN(TestZestawienia)
#include "tst_zestawienia.moc"
