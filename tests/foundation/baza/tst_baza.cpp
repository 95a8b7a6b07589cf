// The database wrapper and the database template, against real embedded databases (and the
// tests' Firebird server where it runs).
#include "Baza/Baza.h"
#include "Uslugi/Pieniadze.h"
#include "PelnyDysk.h"
#include "TestowaBaza.h"
#include "Uslugi/Komunikaty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <limits>

namespace {

int LiczWiersze(Baza &baza, const QString &sql)
{
    Transakcja t(baza);
    Zapytanie q(t, sql);
    q.Otworz();
    return q.Int(0);
}

// Second process: opens the same local database, writes one row, posts an event, reports
// "gotowe" and keeps the attachment until its standard input closes.
int DrugiProces(const QString &sciezka)
{
    try {
        Baza baza;
        baza.Polacz(sciezka);
        {
            Transakcja t(baza);
            Zapytanie q(t, QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES (:opis)"));
            q.UstawTekst(QStringLiteral("opis"), QStringLiteral("z drugiego procesu"));
            q.Wykonaj();
            t.Commit();
        }
        baza.WykonajDDL(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'ZDrugiegoProcesu'; END"));
        std::fputs("gotowe\n", stdout);
        std::fflush(stdout);
        char bufor[16];
        while (std::fgets(bufor, sizeof bufor, stdin)) {
        }
        return 0;
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "%s\n", b.what());
        return 1;
    }
}

} // namespace

class TstBaza : public QObject
{
    Q_OBJECT

private slots:
    void szablon();
    void lokalizacje_data();
    void lokalizacje();
    void przepisanieParametrow_data();
    void przepisanieParametrow();
    void parametrZDwukropkiemWLiteralach();
    void kwotyDokladnie_data();
    void kwotyDokladnie();
    void przeskalowanieKwot();
    void kursPozaZakresem();
    void tekstyCharINull();
    void tekstySpozaWin1250();
    void returning();
    void przewijanieWTyl();
    void transakcje();
    void przygotowaneInstrukcje();
    void przygotowaneAZmianySchematu();
    void przygotowaneMajaWiek_data();
    void przygotowaneMajaWiek();
    void zdarzeniaWJednymProcesie();
    void dwaProcesyNaJednymPliku();
    void archiwizacjaIOdtworzenie();
    void serwerZdarzeniaMiedzyPolaczeniami();
    void bledyPoPolsku();
    void pelnyDyskPodBaza();
};

// The template holds the nine tables with their reserved rows and nothing of the later schema.
void TstBaza::szablon()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    Transakcja t(b);
    Zapytanie q(t, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    QStringList tabele;
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        tabele << q.Tekst(0);
    QCOMPARE(tabele, (QStringList{"FIRMA", "GRUPA", "KONTRAHENT", "KURS", "REJESTR", "RODZAJETABEL",
                                  "ROZLICZENIE", "TABELA", "WALUTA"}));

    // columns that the upgrade adds are not there yet
    q.UstawSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :f"));
    for (const auto &[tab, pole] : {std::pair{"REJESTR", "KOREKTAPLN"}, {"REJESTR", "DATYROZLICZ"}, {"ROZLICZENIE", "DATAPRZELI"},
                                    {"ROZLICZENIE", "ODIDRACHUNEK"}}) {
        q.UstawTekst(QStringLiteral("t"), QString::fromLatin1(tab));
        q.UstawTekst(QStringLiteral("f"), QString::fromLatin1(pole));
        q.Otworz();
        QVERIFY2(q.Int(0) == 0, pole);
    }
    q.UstawTekst(QStringLiteral("t"), QStringLiteral("REJESTR"));
    q.UstawTekst(QStringLiteral("f"), QStringLiteral("ROZNICAUJEMNA"));
    q.Otworz();
    QCOMPARE(q.Int(0), 1);

    // the KURS domain: four decimals in 32 bits; PIENIADZE: four decimals in 64 bits
    q.UstawSQL(QStringLiteral("SELECT RDB$FIELD_TYPE, RDB$FIELD_SCALE FROM RDB$FIELDS WHERE RDB$FIELD_NAME = :d"));
    q.UstawTekst(QStringLiteral("d"), QStringLiteral("KURS"));
    q.Otworz();
    QCOMPARE(q.Int(0), 8); // INTEGER
    QCOMPARE(q.Int(1), -4);
    q.UstawTekst(QStringLiteral("d"), QStringLiteral("PIENIADZE"));
    q.Otworz();
    QCOMPARE(q.Int(0), 16); // BIGINT
    QCOMPARE(q.Int(1), -4);

    q.UstawSQL(QStringLiteral("SELECT IDRODZAJETABEL, NAZWA FROM RODZAJETABEL ORDER BY IDRODZAJETABEL"));
    q.Otworz();
    QCOMPARE(q.Int(0), 28);
    QCOMPARE(q.Tekst(1), QStringLiteral("NBP - tabela C kursy kupna"));
    q.Nastepny();
    QCOMPARE(q.Int(0), 29);
    QCOMPARE(q.Tekst(1), QStringLiteral("NBP - tabela C kursy sprzedaży"));
    q.Nastepny();
    QCOMPARE(q.Int(0), 30);
    QCOMPARE(q.Tekst(1), QStringLiteral("NBP - tabela A kursy średnie"));

    q.UstawSQL(QStringLiteral("SELECT KOD, NAZWA FROM WALUTA WHERE IDWALUTA = 698582"));
    q.Otworz();
    QVERIFY(!q.Eof());
    QCOMPARE(q.Tekst("KOD"), QStringLiteral("EUR"));
    q.UstawSQL(QStringLiteral("SELECT COUNT(*) FROM WALUTA WHERE KOD IN ('USD','CHF','GBP','JPY','CZK','HUF','NOK','SEK','DKK','XDR')"));
    q.Otworz();
    QCOMPARE(q.Int(0), 10);
    q.UstawSQL(QStringLiteral("SELECT COUNT(*) FROM WALUTA WHERE KOD = 'PLN'"));
    q.Otworz();
    QCOMPARE(q.Int(0), 0);

    // ids from the generators, above the reserved contractor 1 and documents 1 and 2; the seed
    // of the reserved rows (with their explicit ids) goes in as the upgrade writes it
    t.Commit();
    b.WykonajSkrypt(QStringLiteral(
        "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2) VALUES (1, 'kontrahent nieokreślony', 'kontrahent nieokreślony');"
        "INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, "
        "ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (1, 0, 'Zaliczki sprzedaż', CURRENT_DATE, 0, 0, 0, 1, 698582, 1, 0, 0);"
        "INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, "
        "ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (2, 1, 'Zaliczki zakupy', CURRENT_DATE, 0, 0, 0, 1, 698582, 1, 0, 0);"));
    Zapytanie w(t, QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1) VALUES ('Nowy') RETURNING IDKONTRAHENT"));
    w.Wykonaj();
    QCOMPARE(w.Int(0), 2);
    w.UstawSQL(QStringLiteral("INSERT INTO REJESTR (STATUS, IDKONTRAHENT, IDWALUTA) VALUES (0, 1, 2) RETURNING IDREJESTR"));
    w.Wykonaj();
    QCOMPARE(w.Int(0), 3);
    w.UstawSQL(QStringLiteral("INSERT INTO RODZAJETABEL (NAZWA) VALUES ('Bank X') RETURNING IDRODZAJETABEL"));
    w.Wykonaj();
    QCOMPARE(w.Int(0), 31);
    w.UstawSQL(QStringLiteral("INSERT INTO WALUTA (KOD, NAZWA) VALUES ('AAA', 'próba') RETURNING IDWALUTA"));
    w.Wykonaj();
    QVERIFY(w.Int(0) > 698582);

    // a second table of one kind for one day is refused, and so is a document of an unknown currency
    w.UstawSQL(QStringLiteral("INSERT INTO TABELA (DATA, NUMER, IDRODZAJETABEL) VALUES (:d, :n, 30)"));
    w.UstawDate(QStringLiteral("d"), QDate(2025, 3, 5));
    w.UstawTekst(QStringLiteral("n"), QStringLiteral("045/A/NBP/2025"));
    w.Wykonaj();
    QVERIFY_THROWS_EXCEPTION(BladBazy, w.Wykonaj());
    w.UstawSQL(QStringLiteral("INSERT INTO REJESTR (STATUS, IDWALUTA) VALUES (0, 12345)"));
    QVERIFY_THROWS_EXCEPTION(BladBazy, w.Wykonaj());
}

void TstBaza::lokalizacje_data()
{
    QTest::addColumn<QString>("lokalizacja");
    QTest::addColumn<bool>("lokalna");
    QTest::newRow("plik") << "/home/ksiegowa/.local/share/Brevant/Quorvex/Dane/qx.fdb" << true;
    QTest::newRow("wzgledna") << "dane/qx.fdb" << true;
    QTest::newRow("dysk") << "C:\\Dane\\qx.fdb" << true;
    QTest::newRow("serwer") << "srv:/bazy/qx.fdb" << false;
    QTest::newRow("serwer windows") << "srv:D:\\x\\moja.FDB" << false;
    QTest::newRow("serwer z portem") << "127.0.0.1/30510:/tmp/qx.fdb" << false;
    QTest::newRow("url") << "inet://srv:3050/bazy/qx.fdb" << false;
}

void TstBaza::lokalizacje()
{
    QFETCH(QString, lokalizacja);
    QFETCH(bool, lokalna);
    QCOMPARE(Baza::JestLokalna(lokalizacja), lokalna);
}

void TstBaza::przepisanieParametrow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("oczekiwany");
    QTest::addColumn<QStringList>("nazwy");
    QTest::newRow("proste") << "select * from T where A=:a and B = :Bb_1" << "select * from T where A=? and B = ?"
                            << QStringList{"a", "Bb_1"};
    QTest::newRow("powtorzona nazwa") << "update T set X=:x where Y=:x or Z=:X" << "update T set X=? where Y=? or Z=?"
                                      << QStringList{"x", "x", "X"};
    QTest::newRow("literal") << "select 'a:b', ':x' || 'it''s :y' from T where A=:a"
                             << "select 'a:b', ':x' || 'it''s :y' from T where A=?" << QStringList{"a"};
    QTest::newRow("identyfikator") << "select \"A:B\", \"x\"\":y\" from T where C=:c"
                                   << "select \"A:B\", \"x\"\":y\" from T where C=?" << QStringList{"c"};
    QTest::newRow("komentarz liniowy") << "select a -- :nie ma\nfrom T where b=:b"
                                       << "select a -- :nie ma\nfrom T where b=?" << QStringList{"b"};
    QTest::newRow("komentarz blokowy") << "select /* :x\n:y */ a from T where b=:b /*:z*/"
                                       << "select /* :x\n:y */ a from T where b=? /*:z*/" << QStringList{"b"};
    QTest::newRow("czas i liczby") << "select '12:30:00', 1 from T where d>:startdate and d<:enddate"
                                   << "select '12:30:00', 1 from T where d>? and d<?"
                                   << QStringList{"startdate", "enddate"};
    QTest::newRow("niedomkniety literal") << "select ':a" << "select ':a" << QStringList{};
}

void TstBaza::przepisanieParametrow()
{
    QFETCH(QString, sql);
    QFETCH(QString, oczekiwany);
    QFETCH(QStringList, nazwy);
    QStringList znalezione;
    QCOMPARE(QString::fromUtf8(Zapytanie::PrzepiszParametry(sql, &znalezione)), oczekiwany);
    QCOMPARE(znalezione, nazwy);
}

// Against the database: literals with ':' stay as written, one name binds every place it appears.
void TstBaza::parametrZDwukropkiemWLiteralach()
{
    TestowaBaza tb;
    Transakcja t(tb.baza());
    Zapytanie q(t, QStringLiteral("SELECT 'a:b -- :c' AS T1, /* :x */ CAST(:v AS INTEGER) + CAST(:V AS INTEGER) AS S, \"IDWALUTA\" FROM WALUTA "
                                  "WHERE KOD = :kod -- :kod w komentarzu\n"));
    QCOMPARE(q.NazwyParametrow(), (QStringList{"v", "kod"}));
    q.UstawInt(QStringLiteral("v"), 21);
    q.UstawTekst(QStringLiteral("KOD"), QStringLiteral("EUR"));
    q.Otworz();
    QCOMPARE(q.Tekst("T1"), QStringLiteral("a:b -- :c"));
    QCOMPARE(q.Int("s"), 42);
    QCOMPARE(q.Int("IDWALUTA"), 698582);
    QVERIFY_THROWS_EXCEPTION(BladBazy, q.UstawInt(QStringLiteral("brak"), 1));
    QVERIFY_THROWS_EXCEPTION(BladBazy, q.Int("BRAK"));

    // a date range passed as the program's date texts
    Zapytanie d(t, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE CAST('2025-03-05' AS DATE) > :od AND "
                                  "CAST('2025-03-05' AS DATE) < :do_"));
    d.UstawTekst(QStringLiteral("od"), QStringLiteral("04.03.2025"));
    d.UstawTekst(QStringLiteral("do_"), QStringLiteral("06.03.2025"));
    d.Otworz();
    QCOMPARE(d.Int(0), 1);
}

void TstBaza::kwotyDokladnie_data()
{
    QTest::addColumn<qint64>("kwota");
    QTest::newRow("duza") << Q_INT64_C(123456789012345678);  // 12345678901234.5678
    QTest::newRow("grosz ujemny") << Q_INT64_C(-1);         // -0.0001
    QTest::newRow("maks") << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << std::numeric_limits<qint64>::min();
    QTest::newRow("zero") << Q_INT64_C(0);
}

// NUMERIC(18,4) and BIGINT values go and come back digit for digit.
void TstBaza::kwotyDokladnie()
{
    QFETCH(qint64, kwota);
    TestowaBaza tb;
    Baza &b = tb.baza();
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (ID INTEGER, K PIENIADZE, D NUMERIC(18,4), B BIGINT)"));
    Transakcja t(b);
    Zapytanie w(t, QStringLiteral("INSERT INTO T (ID, K, D, B) VALUES (1, :k, :k, :b)"));
    w.UstawKwote(QStringLiteral("k"), kwota);
    w.UstawInt64(QStringLiteral("b"), kwota);
    w.Wykonaj();
    t.Commit();
    Zapytanie q(t, QStringLiteral("SELECT K, D, B, CAST(K AS VARCHAR(30)) AS TK FROM T"));
    q.Otworz();
    QCOMPARE(q.Kwota("K"), kwota);
    QCOMPARE(q.Kwota("D"), kwota);
    QCOMPARE(q.Int64("B"), kwota);
    // the server holds the same digits
    const QString tekst = QString::number(kwota);
    const bool ujemna = kwota < 0;
    QString cyfry = ujemna ? tekst.mid(1) : tekst;
    while (cyfry.size() < 5)
        cyfry.prepend(QLatin1Char('0'));
    QCOMPARE(q.Tekst("TK"), (ujemna ? QStringLiteral("-") : QString()) + cyfry.left(cyfry.size() - 4) + QLatin1Char('.') + cyfry.right(4));
}

// Amounts into and out of other scales: exact integer rescaling, lossy writes refused.
void TstBaza::przeskalowanieKwot()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (N2 NUMERIC(15,2), I INTEGER, S SMALLINT, D DOUBLE PRECISION)"));
    Transakcja t(b);
    Zapytanie w(t, QStringLiteral("INSERT INTO T (N2, I, S, D) VALUES (:n2, :i, :s, :d)"));
    w.UstawKwote(QStringLiteral("n2"), 123456700); // 12345.67
    w.UstawKwote(QStringLiteral("i"), 50000);      // 5
    w.UstawInt(QStringLiteral("s"), 7);
    w.UstawKwote(QStringLiteral("d"), 15);         // 0.0015
    w.Wykonaj();
    // refused, the value written as every amount the user reads (thousands apart, the program's
    // decimal separator)
    const QString sep = SeparatorDziesietny();
    const struct
    {
        std::function<void()> ustaw;
        QString wartosc;
    } odmowy[] = {
        {[&] { w.UstawKwote(QStringLiteral("n2"), 123456789); }, QStringLiteral("12\u00a0345") + sep + "6789"},
        {[&] { w.UstawKwote(QStringLiteral("i"), 50001); }, QStringLiteral("5") + sep + "0001"},
        {[&] { w.UstawInt(QStringLiteral("s"), 40000); }, QStringLiteral("40\u00a0000 ")},
    };
    for (const auto &o : odmowy) {
        try {
            o.ustaw();
            QFAIL("a lossy write accepted");
        } catch (const BladBazy &e) {
            QVERIFY2(e.komunikat().startsWith(QStringLiteral("Wartość ") + o.wartosc), qPrintable(e.komunikat()));
        }
    }
    Zapytanie q(t, QStringLiteral("SELECT N2, I, S, D, N2 * CAST(1.00005 AS NUMERIC(9,5)) AS P, "
                                  "CAST(0.00005 AS NUMERIC(9,5)) AS R1, CAST(0.00015 AS NUMERIC(9,5)) AS R2, "
                                  "CAST(-0.00025 AS NUMERIC(9,5)) AS R3 FROM T"));
    q.Otworz();
    QCOMPARE(q.Kwota("N2"), Q_INT64_C(123456700));
    QCOMPARE(q.Int("N2"), 12346);
    QCOMPARE(q.Kwota("I"), Q_INT64_C(50000));
    QCOMPARE(q.Kwota("S"), Q_INT64_C(70000));
    QCOMPARE(q.Kwota("D"), Q_INT64_C(15));
    QCOMPARE(q.Kwota("P"), Q_INT64_C(123462873)); // 12345.67 x 1.00005 = 12346.2872835 -> 12346.2873
    // more than four decimals: halves to even
    QCOMPARE(q.Kwota("R1"), Q_INT64_C(0));
    QCOMPARE(q.Kwota("R2"), Q_INT64_C(2));
    QCOMPARE(q.Kwota("R3"), Q_INT64_C(-2));
}

// A rate the KURS domain cannot hold is refused by the setter, before anything is written.
void TstBaza::kursPozaZakresem()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    {
        Transakcja t(b);
        Zapytanie w(t, QStringLiteral("INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (1, CURRENT_DATE, 'x', 30)"));
        w.Wykonaj();
        w.UstawSQL(QStringLiteral("INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (:kurs, 1, :w, 1)"));
        w.UstawInt(QStringLiteral("w"), 2);
        w.UstawKurs(QStringLiteral("kurs"), Q_INT64_C(2147483647)); // 214748.3647 fits
        w.Wykonaj();
        w.UstawInt(QStringLiteral("w"), 9);
        try {
            w.UstawKurs(QStringLiteral("kurs"), Q_INT64_C(2147483648)); // 214748.3648
            QFAIL("kurs poza zakresem przyjęty");
        } catch (const BladBazy &e) {
            QVERIFY2(e.komunikat().startsWith(QStringLiteral("Kurs 214")), qPrintable(e.komunikat()));
            QVERIFY2(e.komunikat().contains(QStringLiteral("najwyżej 214")), qPrintable(e.komunikat()));
        }
        QVERIFY_THROWS_EXCEPTION(BladBazy, w.UstawKurs(QStringLiteral("kurs"), Q_INT64_C(-2147483649)));
        t.Commit();
    }
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM KURS")), 1);
    Transakcja t(b);
    Zapytanie q(t, QStringLiteral("SELECT KURS FROM KURS"));
    q.Otworz();
    QCOMPARE(q.Kwota(0), Q_INT64_C(2147483647));
}

// CHAR columns come back trimmed on the right; NULLs read as 0, empty text, invalid date;
// so does every column when no row is current.
void TstBaza::tekstyCharINull()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    Transakcja t(b);
    Zapytanie w(t, QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (:id, :opis)"));
    w.UstawInt(QStringLiteral("id"), 5);
    w.UstawTekst(QStringLiteral("opis"), QStringLiteral("  ąb "));
    w.Wykonaj();
    w.UstawInt(QStringLiteral("id"), 6);
    w.UstawNull(QStringLiteral("opis"));
    w.Wykonaj();
    Zapytanie q(t, QStringLiteral("SELECT G.IDGRUPA, G.OPIS, CAST(NULL AS INTEGER) AS NI, CAST(NULL AS DATE) AS ND, "
                                  "CAST(NULL AS NUMERIC(18,4)) AS NK, CAST('x  ' AS VARCHAR(5)) AS V FROM GRUPA G ORDER BY 1"));
    q.Otworz();
    QCOMPARE(q.Tekst("OPIS"), QStringLiteral("  ąb"));
    QCOMPARE(q.Tekst("V"), QStringLiteral("x  ")); // VARCHAR as stored
    QVERIFY(q.JestNull("NI"));
    QCOMPARE(q.Int("NI"), 0);
    QCOMPARE(q.Kwota("NK"), Q_INT64_C(0));
    QVERIFY(!q.Data("ND").isValid());
    QVERIFY(q.Nastepny());
    QVERIFY(q.JestNull("OPIS"));
    QCOMPARE(q.Tekst("OPIS"), QString());
    QVERIFY(!q.Nastepny());
    Zapytanie pusty(t, QStringLiteral("SELECT IDGRUPA, OPIS FROM GRUPA WHERE IDGRUPA < 0"));
    pusty.Otworz();
    QVERIFY(pusty.Eof() && pusty.Bof());
    QCOMPARE(pusty.Int("IDGRUPA"), 0);
    QCOMPARE(pusty.Tekst("OPIS"), QString());
}

// Text beyond WIN1250 is mapped before it is written; too long a text is refused in Polish.
void TstBaza::tekstySpozaWin1250()
{
    QCOMPARE(DoWin1250(QStringLiteral("Zażółć gęślą jaźń € „cytat” – ok")),
             QStringLiteral("Zażółć gęślą jaźń € „cytat” – ok")); // all of it is in WIN1250
    const QString zmapowany = DoWin1250(QStringLiteral("a\u2019b\u2026c\u4e2d"));
    QVERIFY(!zmapowany.contains(QChar(0x4e2d)));
    QVERIFY(zmapowany.startsWith(QLatin1Char('a')));

    TestowaBaza tb;
    Transakcja t(tb.baza());
    Zapytanie w(t, QStringLiteral("INSERT INTO FIRMA (NAZWA1, NAZWA2) VALUES (:n1, :n2) RETURNING NAZWA1, NAZWA2"));
    w.UstawTekst(QStringLiteral("n1"), QStringLiteral("Łódź – „Spółka” \u4e2d\u6587"));
    w.UstawTekst(QStringLiteral("n2"), QStringLiteral("emoji \U0001F600 koniec"));
    w.Wykonaj();
    QVERIFY(w.Tekst("NAZWA1").startsWith(QStringLiteral("Łódź – „Spółka” ")));
    QVERIFY(!w.Tekst("NAZWA1").contains(QChar(0x4e2d)));
    QVERIFY(w.Tekst("NAZWA2").startsWith(QStringLiteral("emoji ")));
    QVERIFY(w.Tekst("NAZWA2").endsWith(QStringLiteral(" koniec")));
    try {
        w.UstawTekst(QStringLiteral("n1"), QString(41, QLatin1Char('x')));
        QFAIL("za długi tekst przyjęty");
    } catch (const BladBazy &e) {
        QVERIFY2(e.komunikat().contains(QStringLiteral("najwyżej 40 znaków")), qPrintable(e.komunikat()));
    }
    w.UstawTekst(QStringLiteral("n1"), QString(40, QChar(0x017C))); // 40 x 'ż' fits
}

void TstBaza::returning()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    Transakcja t(b);
    Zapytanie w(t, QStringLiteral("INSERT INTO ROZLICZENIE (NUMER, KWOTA, DATAROZLICZENIA) VALUES (:numer, :kwota, :data) "
                                  "RETURNING IDROZLICZENIE, KWOTA, DATAROZLICZENIA"));
    w.UstawTekst(QStringLiteral("numer"), QStringLiteral("W/1"));
    w.UstawKwote(QStringLiteral("kwota"), -12345);
    w.UstawDate(QStringLiteral("data"), QDate(2024, 2, 29));
    w.Wykonaj();
    QCOMPARE(w.LiczbaKolumn(), 3);
    QCOMPARE(w.NazwyKolumn(), (QStringList{"IDROZLICZENIE", "KWOTA", "DATAROZLICZENIA"}));
    QCOMPARE(w.Int("IDROZLICZENIE"), 1);
    QCOMPARE(w.Kwota("KWOTA"), Q_INT64_C(-12345));
    QCOMPARE(w.Data("DATAROZLICZENIA"), QDate(2024, 2, 29));
    QCOMPARE(w.LiczbaZmienionych(), 1);
    w.Wykonaj();
    QCOMPARE(w.Int(0), 2);
    t.Commit();
    QCOMPARE(w.Int(0), 2); // the returned row outlives the commit
    // the generator's current value, as the settlement window reads it
    Zapytanie g(t, QStringLiteral("SELECT GEN_ID(G$_IDROZLICZENIE, 0) FROM RDB$DATABASE"));
    g.Otworz();
    QCOMPARE(g.Int64(0), Q_INT64_C(2));

    Zapytanie u(t, QStringLiteral("UPDATE ROZLICZENIE SET KWOTA = KWOTA * 2"));
    u.Wykonaj();
    QCOMPARE(u.LiczbaZmienionych(), 2);
}

// Rows read forwards are available backwards; Bof/Eof as datasets keep them.
void TstBaza::przewijanieWTyl()
{
    TestowaBaza tb;
    Transakcja t(tb.baza());
    Zapytanie q(t, QStringLiteral("SELECT KOD FROM WALUTA WHERE KOD IN ('CHF','EUR','GBP','USD') ORDER BY KOD"));
    q.Otworz();
    QVERIFY(q.Bof() && !q.Eof());
    QStringList doPrzodu, doTylu;
    while (!q.Eof()) {
        doPrzodu << q.Tekst(0);
        q.Nastepny();
    }
    QCOMPARE(doPrzodu, (QStringList{"CHF", "EUR", "GBP", "USD"}));
    QCOMPARE(q.Tekst(0), QStringLiteral("USD")); // stays on the last row
    while (!q.Bof()) {
        doTylu << q.Tekst(0);
        q.Poprzedni();
    }
    QCOMPARE(doTylu, (QStringList{"USD", "GBP", "EUR", "CHF"}));

    // reopened: straight to the end, then back
    q.Otworz();
    QVERIFY(q.Ostatni());
    QVERIFY(q.Eof() && !q.Bof());
    QCOMPARE(q.LiczbaWczytanych(), 4);
    doTylu.clear();
    while (!q.Bof()) {
        doTylu << q.Tekst("KOD");
        q.Poprzedni();
    }
    QCOMPARE(doTylu, (QStringList{"USD", "GBP", "EUR", "CHF"}));
    QVERIFY(q.Pierwszy());
    QCOMPARE(q.Tekst(0), QStringLiteral("CHF"));
    QVERIFY(q.Nastepny());
    QVERIFY(q.Nastepny());
    QVERIFY(q.Poprzedni());
    QCOMPARE(q.Tekst(0), QStringLiteral("EUR"));
}

// Rollback on destruction, restart after commit, commit closes the result, reconnect re-prepares.
void TstBaza::transakcje()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    {
        Transakcja t(b);
        Zapytanie w(t, QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES ('porzucona')"));
        w.Wykonaj();
        QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM GRUPA")), 0); // not visible to others yet
    }
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM GRUPA")), 0);

    Transakcja okno(b); // one object for many units of work
    Zapytanie w(okno, QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES (:opis)"));
    w.UstawTekst(QStringLiteral("opis"), QStringLiteral("pierwsza"));
    w.Wykonaj();
    okno.Commit();
    QVERIFY(!okno.Aktywna());
    w.UstawTekst(QStringLiteral("opis"), QStringLiteral("druga")); // the query starts the transaction again
    w.Wykonaj();
    QVERIFY(okno.Aktywna());
    okno.Rollback();
    okno.Start();
    Zapytanie q(okno, QStringLiteral("SELECT OPIS FROM GRUPA"));
    q.Otworz();
    QCOMPARE(q.Tekst(0), QStringLiteral("pierwsza"));
    QVERIFY(!q.Nastepny());
    okno.Commit();
    QVERIFY(!q.Otwarte());
    QVERIFY(q.Eof());

    // a snapshot does not see what another transaction committed after it started
    Transakcja migawka(b);
    Zapytanie m(migawka, QStringLiteral("SELECT COUNT(*) FROM GRUPA"));
    m.Otworz();
    QCOMPARE(m.Int(0), 1);
    b.WykonajDDL(QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES ('trzecia')"));
    m.Otworz();
    QCOMPARE(m.Int(0), 1);
    Transakcja rc(b, OpcjeTransakcji::OdczytZatwierdzonych());
    Zapytanie r(rc, QStringLiteral("SELECT COUNT(*) FROM GRUPA"));
    r.Otworz();
    QCOMPARE(r.Int(0), 2);

    // a lock conflict without waiting fails at once
    Transakcja a(b), c(b, [] { OpcjeTransakcji o; o.czekaj = false; return o; }());
    Zapytanie ua(a, QStringLiteral("UPDATE GRUPA SET OPIS = 'a' WHERE OPIS = 'trzecia'"));
    ua.Wykonaj();
    Zapytanie uc(c, QStringLiteral("UPDATE GRUPA SET OPIS = 'c' WHERE OPIS = 'trzecia'"));
    QVERIFY_THROWS_EXCEPTION(BladBazy, uc.Wykonaj());
    a.Rollback();
    c.Rollback();

    // disconnect rolls back and frees the statements; after reconnecting they prepare again
    w.UstawTekst(QStringLiteral("opis"), QStringLiteral("przed rozłączeniem"));
    w.Wykonaj();
    b.Rozlacz();
    QVERIFY(!okno.Aktywna());
    b.Polacz(tb.sciezka());
    w.UstawTekst(QStringLiteral("opis"), QStringLiteral("po połączeniu"));
    w.Wykonaj();
    okno.Commit();
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM GRUPA")), 3);

    try {
        b.WykonajDDL(QStringLiteral("SELECT * FROM NIE_MA_TAKIEJ"));
        QFAIL("błąd nie zgłoszony");
    } catch (const BladBazy &e) {
        QVERIFY2(e.komunikat().contains(QStringLiteral("NIE_MA_TAKIEJ")), qPrintable(e.komunikat()));
        QCOMPARE(e.kodSql(), -204);
        QVERIFY(e.kodGds() != 0);
    }
}

// A statement is prepared once per attachment: a later query of the same text, in any
// transaction, takes the statement an earlier one let go of. Two queries of one text open at
// once keep their own cursors; a statement whose execution failed is prepared afresh; the
// attachment keeps a bounded number.
void TstBaza::przygotowaneInstrukcje()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, OPIS VARCHAR(20))"));
    const QString wstaw = QStringLiteral("INSERT INTO T (ID, OPIS) VALUES (:ID, :OPIS)");
    const QString czytaj = QStringLiteral("SELECT ID, OPIS FROM T WHERE ID >= :OD ORDER BY ID");

    const quint64 przed = Zapytanie::LiczbaPrzygotowan();
    for (int i = 1; i <= 5; ++i) {
        Transakcja t(b); // a new transaction and a new query every time
        Zapytanie q(t, wstaw);
        q.UstawInt(QStringLiteral("ID"), i);
        q.UstawTekst(QStringLiteral("OPIS"), QStringLiteral("wiersz %1").arg(i));
        q.Wykonaj();
        QCOMPARE(q.LiczbaZmienionych(), 1);
        t.Commit();
    }
    QCOMPARE(Zapytanie::LiczbaPrzygotowan() - przed, quint64(1));

    // nested: the inner query of the same text gets a statement of its own, the outer cursor
    // goes on where it stood
    {
        Transakcja t(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie zewn(t, czytaj);
        zewn.UstawInt(QStringLiteral("OD"), 1);
        QStringList pary;
        for (zewn.Otworz(); !zewn.Eof(); zewn.Nastepny()) {
            Zapytanie wewn(t, czytaj);
            wewn.UstawInt(QStringLiteral("OD"), zewn.Int(0) + 3);
            wewn.Otworz();
            pary << QStringLiteral("%1:%2").arg(zewn.Tekst(1), wewn.Eof() ? QStringLiteral("-") : wewn.Tekst(1));
        }
        QCOMPARE(pary, QStringList({"wiersz 1:wiersz 4", "wiersz 2:wiersz 5", "wiersz 3:-", "wiersz 4:-",
                                    "wiersz 5:-"}));
    }
    QCOMPARE(Zapytanie::LiczbaPrzygotowan() - przed, quint64(3));

    // a failed execution: the statement is not kept, the next query of the text works
    {
        Transakcja t(b);
        Zapytanie q(t, wstaw);
        q.UstawInt(QStringLiteral("ID"), 1);
        QVERIFY_THROWS_EXCEPTION(BladBazy, q.Wykonaj());
    }
    const quint64 poBledzie = Zapytanie::LiczbaPrzygotowan();
    {
        Transakcja t(b);
        Zapytanie q(t, wstaw);
        q.UstawInt(QStringLiteral("ID"), 6);
        q.Wykonaj();
        t.Commit();
    }
    QCOMPARE(Zapytanie::LiczbaPrzygotowan() - poBledzie, quint64(1));
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM T")), 6);

    // many texts: the oldest kept statements are freed
    for (int i = 0; i < 2 * Zapytanie::LimitZachowanych; ++i)
        QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) + %1 FROM T").arg(i)), 6 + i);
    QCOMPARE(b.LiczbaPrzygotowanych(), Zapytanie::LimitZachowanych);
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                                           "CURRENT_CONNECTION")),
             Zapytanie::LimitZachowanych + 1);
}

// Kept statements never stand in the way of the schema or of another attachment: DDL of the
// attachment frees them first (a kept select neither blocks the drop of its table nor reads a
// table of the same name made anew with other columns), and a new attachment prepares its own.
void TstBaza::przygotowaneAZmianySchematu()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    const QString wszystko = QStringLiteral("SELECT * FROM T");
    const auto kolumny = [&] {
        Transakcja t(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(t, wszystko);
        q.Otworz();
        return q.NazwyKolumn().join(QLatin1Char(',')) + QLatin1Char('=') + q.Tekst(0);
    };
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    b.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (1)"));
    QCOMPARE(kolumny(), QStringLiteral("A=1"));
    QVERIFY(b.LiczbaPrzygotowanych() > 0);

    b.WykonajDDL(QStringLiteral("ALTER TABLE T ADD B VARCHAR(5) DEFAULT 'x'"));
    QCOMPARE(kolumny(), QStringLiteral("A,B=1"));

    b.WykonajSkrypt(QStringLiteral("DROP TABLE T;\nCREATE TABLE T (C VARCHAR(10));\nINSERT INTO T VALUES ('nowa');\n"));
    QCOMPARE(kolumny(), QStringLiteral("C=nowa"));

    // DDL through a query
    {
        Transakcja t(b);
        Zapytanie d(t, QStringLiteral("DROP TABLE T"));
        d.Wykonaj();
        t.Commit();
    }
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (D DATE)"));
    b.WykonajDDL(QStringLiteral("INSERT INTO T VALUES ('2024-05-06')"));
    QCOMPARE(kolumny(), QStringLiteral("D=06.05.2024"));

    // another database with a table T of its own, on the same object
    const QString inna = tb.katalog() + QStringLiteral("/inna.fdb");
    Baza::Utworz(inna);
    b.Polacz(inna);
    QCOMPARE(b.LiczbaPrzygotowanych(), 0);
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (E INTEGER, F INTEGER)"));
    b.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (7, 8)"));
    QCOMPARE(kolumny(), QStringLiteral("E,F=7"));

    // a trigger another attachment adds (another workstation's upgrade) reaches the kept
    // statements of this one after a pause in its work: they are prepared again
    const int bezczynnosc = Zapytanie::BezczynnoscPamieciMs;
    Zapytanie::BezczynnoscPamieciMs = 100;
    const auto zwieksz = [&] {
        Transakcja t(b);
        Zapytanie q(t, QStringLiteral("UPDATE T SET E = E + 1"));
        q.Wykonaj();
        t.Commit();
    };
    zwieksz();
    QVERIFY(b.LiczbaPrzygotowanych() > 0);
    {
        Baza druga;
        druga.Polacz(inna);
        druga.WykonajSkrypt(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 0 AS "
                                           "BEGIN NEW.F = NEW.F + 100; END^\nSET TERM ; ^\n"));
    }
    // an idle attachment holds no statement: they are freed while the events run
    QTest::qWait(250);
    QCOMPARE(b.LiczbaPrzygotowanych(), 0);
    zwieksz();
    const auto sprawdz = [&](int e, int f) {
        Transakcja t(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(t, QStringLiteral("SELECT E, F FROM T"));
        q.Otworz();
        QCOMPARE(q.Int(0), e);
        QCOMPARE(q.Int(1), f);
    };
    sprawdz(9, 108);

    // a statement a query held over a pause (no event run meanwhile), given back after a
    // trigger was replaced, is not kept: the next query of its text runs the new trigger
    {
        Transakcja t(b);
        Zapytanie trzymane(t, QStringLiteral("UPDATE T SET E = E + 1"));
        trzymane.Przygotuj();
        {
            Baza druga;
            druga.Polacz(inna);
            druga.WykonajSkrypt(QStringLiteral("SET TERM ^ ;\nALTER TRIGGER T_BU AS BEGIN NEW.F = NEW.F + 1000; END^\n"
                                               "SET TERM ; ^\n"));
        }
        QThread::msleep(250);
    }
    zwieksz();
    Zapytanie::BezczynnoscPamieciMs = bezczynnosc;
    sprawdz(10, 1108);
}

// A workstation that never pauses: its statements, the one a query holds and runs every moment
// with the parameter set once, the one taken from the attachment's memory every moment and the
// one a query prepared once and keeps unused, are all prepared afresh within their age. So
// another attachment's new trigger body (as a schema upgrade replaces it) runs in its updates a
// moment later, and another attachment's DROP INDEX ends while the work goes on, without an
// error to the work.
void TstBaza::przygotowaneMajaWiek_data()
{
    QTest::addColumn<QString>("serwer"); // host/port, empty: the embedded engine
    QTest::newRow("lokalna") << QString();
    if (!qEnvironmentVariableIsEmpty("QX_TEST_FB_SERVER") && !qEnvironmentVariableIsEmpty("QX_TEST_FB_DIR"))
        QTest::newRow("serwer") << qEnvironmentVariable("QX_TEST_FB_SERVER");
}

void TstBaza::przygotowaneMajaWiek()
{
    QFETCH(QString, serwer);
    TymczasowyKatalog katalog;
    QString lokalizacja = katalog.sciezka(QStringLiteral("wiek.fdb"));
    if (!serwer.isEmpty()) {
        lokalizacja = serwer + QStringLiteral(":") + qEnvironmentVariable("QX_TEST_FB_DIR")
                      + QStringLiteral("/wiek-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(lokalizacja.mid(serwer.size() + 1));
    }
    Baza::Utworz(lokalizacja);
    const auto sprzatanie = qScopeGuard([&] {
        if (!serwer.isEmpty())
            QFile::remove(lokalizacja.mid(serwer.size() + 1));
    });
    const int wiek = Zapytanie::WiekInstrukcjiMs;
    Zapytanie::WiekInstrukcjiMs = 1000;
    const auto przywroc = qScopeGuard([wiek] { Zapytanie::WiekInstrukcjiMs = wiek; });

    Baza a;
    a.Polacz(lokalizacja);
    a.WykonajSkrypt(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, K INTEGER, F INTEGER, G INTEGER);\n"
                                   "CREATE INDEX IX_T_K ON T (K);\n"
                                   "INSERT INTO T VALUES (1, 10, 0, 0);\nINSERT INTO T VALUES (2, 20, 0, 0);\n"
                                   "SET TERM ^ ;\nCREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 0 AS "
                                   "BEGIN NEW.G = OLD.G + 1; END^\nSET TERM ; ^\n"));
    Transakcja ta(a, {}, false);
    Zapytanie trzymana(ta, QStringLiteral("UPDATE T SET F = F + 1 WHERE K = :K"));
    trzymana.UstawInt(QStringLiteral("K"), 10);
    Zapytanie nieuzywana(ta, QStringLiteral("SELECT ID FROM T WHERE K = :K"));
    nieuzywana.Przygotuj();
    int krokow = 0;
    const auto krok = [&] {
        ta.Start();
        trzymana.Wykonaj();
        QCOMPARE(trzymana.LiczbaZmienionych(), 1);
        Zapytanie z(ta, QStringLiteral("UPDATE T SET F = F + 1 WHERE K = :K"));
        z.UstawInt(QStringLiteral("K"), 20);
        z.Wykonaj();
        ta.Commit();
        ++krokow;
    };
    const auto wiersz = [&](int id) {
        Transakcja t(a, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(t, QStringLiteral("SELECT F, G FROM T WHERE ID = :ID"));
        q.UstawInt(QStringLiteral("ID"), id);
        q.Otworz();
        return QPair<int, int>(q.Int(0), q.Int(1));
    };
    for (int i = 0; i < 3; ++i) {
        krok();
        QTest::qWait(200);
    }

    QCOMPARE(wiersz(1).second, 3);

    // another workstation replaces the trigger, while this one goes on working every 200 ms
    {
        Baza b;
        b.Polacz(lokalizacja);
        b.WykonajSkrypt(QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 0 "
                                       "AS BEGIN NEW.G = OLD.G + 1000; END^\nSET TERM ; ^\n"));
    }
    QElapsedTimer czas;
    czas.start();
    while ((wiersz(1).second < 1000 || wiersz(2).second < 1000) && czas.elapsed() < 8000) {
        krok();
        QTest::qWait(200);
    }
    QVERIFY2(wiersz(1).second >= 1000 && wiersz(2).second >= 1000, "the new trigger never ran in the updates");
    // the held query's parameter outlived its statement
    QCOMPARE(wiersz(1).first, krokow);
    QCOMPARE(wiersz(2).first, krokow);

    // another workstation drops an index the statements use, while the work goes on without a
    // pause: the drop gets through, and a statement prepared a moment before it runs all the same
    std::atomic_bool koniec{false};
    QString blad;
    QElapsedTimer czasDrop;
    czasDrop.start();
    qint64 trwalDrop = -1;
    std::thread drop([&] {
        try {
            Baza b;
            b.Polacz(lokalizacja);
            b.WykonajDDL(QStringLiteral("DROP INDEX IX_T_K"));
        } catch (const BladBazy &e) {
            blad = e.komunikat();
        }
        trwalDrop = czasDrop.elapsed();
        koniec = true;
    });
    QString bladPracy;
    while (!koniec && czasDrop.elapsed() < 15000) {
        try {
            krok();
        } catch (const BladBazy &e) {
            bladPracy = e.komunikat();
            break;
        }
        QTest::qWait(1); // busy, as a bulk posting is
    }
    const bool skonczyl = koniec;
    if (!skonczyl) {
        // a pause in the work lets it end, so that the thread can be joined
        nieuzywana.UstawSQL(QString());
        trzymana.UstawSQL(QString());
        a.ZwolnijPrzygotowane();
    }
    drop.join();
    QVERIFY2(bladPracy.isEmpty(), qPrintable(bladPracy));
    QVERIFY2(skonczyl, "DROP INDEX waited for the whole work");
    QVERIFY2(blad.isEmpty(), qPrintable(blad));
    QVERIFY2(trwalDrop < 8000, qPrintable(QString::number(trwalDrop)));
    krok();
    QCOMPARE(wiersz(1).first, krokow);
}

// An event posted by a committed transaction of another attachment arrives once on the main
// thread; a rolled back one does not; listening starts without a delivery.
void TstBaza::zdarzeniaWJednymProcesie()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    b.WykonajSkrypt(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER T_AI FOR T ACTIVE AFTER INSERT POSITION 0 AS "
                                   "BEGIN POST_EVENT 'OdswiezT'; END^\nSET TERM ; ^\n"));
    {
        // an event never posted before: its first post is delivered
        ZdarzeniaBazy nowe(b, {QStringLiteral("Nowe")});
        QSignalSpy spyNowe(&nowe, &ZdarzeniaBazy::Zdarzenie);
        QTest::qWait(200);
        b.WykonajDDL(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'Nowe'; END"));
        QTRY_COMPARE(spyNowe.count(), 1);
    }
    // an event posted before anyone listens
    b.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (0)"));

    ZdarzeniaBazy nasluch(b, {QStringLiteral("OdswiezT"), QStringLiteral("Inne")});
    QSignalSpy spy(&nasluch, &ZdarzeniaBazy::Zdarzenie);
    QTest::qWait(300);
    QCOMPARE(spy.count(), 0);

    Baza druga;
    druga.Polacz(tb.sciezka());
    {
        Transakcja t(druga);
        Zapytanie w(t, QStringLiteral("INSERT INTO T VALUES (:id)"));
        w.UstawInt(QStringLiteral("id"), 1);
        w.Wykonaj();
        w.UstawInt(QStringLiteral("id"), 2);
        w.Wykonaj();
        t.Commit(); // two posts, one transaction: one delivery
    }
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("OdswiezT"));
    {
        Transakcja t(druga);
        Zapytanie w(t, QStringLiteral("INSERT INTO T VALUES (3)"));
        w.Wykonaj();
    } // rolled back
    druga.WykonajDDL(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'Inne'; END"));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("Inne"));
    druga.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (4)"));
    QTRY_COMPARE(spy.count(), 3);

    // stopped with the attachment: nothing more arrives, nothing crashes
    b.Rozlacz();
    QVERIFY(!nasluch.Aktywne());
    druga.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (5)"));
    QTest::qWait(300);
    QCOMPARE(spy.count(), 3);

    // a listener destroyed while events are on their way
    b.Polacz(tb.sciezka());
    {
        ZdarzeniaBazy krotki(b, {QStringLiteral("OdswiezT")});
        druga.WykonajDDL(QStringLiteral("INSERT INTO T VALUES (6)"));
    }
    QTest::qWait(200);
}

// Two processes of the program open one local database file at the same time.
void TstBaza::dwaProcesyNaJednymPliku()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    ZdarzeniaBazy nasluch(b, {QStringLiteral("ZDrugiegoProcesu")});
    QSignalSpy spy(&nasluch, &ZdarzeniaBazy::Zdarzenie);

    QProcess drugi;
    drugi.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drugi-proces"), tb.sciezka()});
    QVERIFY(drugi.waitForStarted());
    QVERIFY2(drugi.waitForReadyRead(20000), drugi.readAllStandardError().constData());
    QCOMPARE(drugi.readLine().trimmed(), QByteArray("gotowe"));
    // both attached now: this process sees the other's row and gets its event
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM GRUPA WHERE OPIS = 'z drugiego procesu'")), 1);
    QTRY_COMPARE(spy.count(), 1);
    b.WykonajDDL(QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES ('z pierwszego')"));
    drugi.closeWriteChannel();
    QVERIFY(drugi.waitForFinished(20000));
    QCOMPARE(drugi.exitCode(), 0);
    QCOMPARE(LiczWiersze(b, QStringLiteral("SELECT COUNT(*) FROM GRUPA")), 2);
}

void TstBaza::archiwizacjaIOdtworzenie()
{
    TestowaBaza tb;
    {
        Baza &b = tb.baza();
        Transakcja t(b);
        Zapytanie w(t, QStringLiteral("INSERT INTO FIRMA (NAZWA1) VALUES (:n)"));
        w.UstawTekst(QStringLiteral("n"), QStringLiteral("Przed archiwizacją sp. z o.o."));
        w.Wykonaj();
        t.Commit();
    }
    const QString gbk = tb.katalog() + QStringLiteral("/kopia.gbk");
    Baza::Archiwizuj(tb.sciezka(), gbk); // while the database is open
    QVERIFY(QFile(gbk).size() > 0);

    // restored into a new file
    const QString nowa = tb.katalog() + QStringLiteral("/odtworzona.fdb");
    Baza::Odtworz(gbk, nowa);
    {
        Baza o;
        o.Polacz(nowa);
        QCOMPARE(LiczWiersze(o, QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE NAZWA1 = 'Przed archiwizacją sp. z o.o.'")), 1);
        QCOMPARE(LiczWiersze(o, QStringLiteral("SELECT COUNT(*) FROM WALUTA")), 35);
    }

    // restored over the database itself, after the program let go of it
    tb.baza().WykonajDDL(QStringLiteral("DELETE FROM FIRMA"));
    tb.baza().Rozlacz();
    Baza::Odtworz(gbk, tb.sciezka());
    QCOMPARE(LiczWiersze(tb.baza(), QStringLiteral("SELECT COUNT(*) FROM FIRMA")), 1);

    QVERIFY_THROWS_EXCEPTION(BladBazy, Baza::Odtworz(tb.katalog() + QStringLiteral("/brak.gbk"), nowa));
}

// Through the tests' Firebird server: two connections, an event raised by the other's commit.
void TstBaza::serwerZdarzeniaMiedzyPolaczeniami()
{
    const QString serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
    const QString katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
    if (serwer.isEmpty() || katalog.isEmpty())
        QSKIP("QX_TEST_FB_SERVER / QX_TEST_FB_DIR not set: no Firebird server for the tests (scripts/test.sh starts one)");
    const QString lokalizacja = serwer + QLatin1Char(':') + katalog + QStringLiteral("/zdarzenia-")
                                + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".fdb");
    QVERIFY(!Baza::JestLokalna(lokalizacja));
    Baza::Utworz(lokalizacja); // user and password from ISC_USER / ISC_PASSWORD
    Baza a, b;
    a.Polacz(lokalizacja);
    a.WykonajSkrypt(QStringLiteral(
        "CREATE TABLE T (ID INTEGER, K NUMERIC(18,4));\n"
        "SET TERM ^ ;\nCREATE TRIGGER T_AI FOR T ACTIVE AFTER INSERT POSITION 0 AS BEGIN POST_EVENT 'OdswiezT'; END^\n"
        "SET TERM ; ^\n"));
    b.Polacz(lokalizacja);
    ZdarzeniaBazy nasluch(a, {QStringLiteral("OdswiezT")});
    QSignalSpy spy(&nasluch, &ZdarzeniaBazy::Zdarzenie);
    {
        Transakcja t(b);
        Zapytanie w(t, QStringLiteral("INSERT INTO T (ID, K) VALUES (1, :k)"));
        w.UstawKwote(QStringLiteral("k"), Q_INT64_C(123456789012345678));
        w.Wykonaj();
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0); // not before the commit
        t.Commit();
    }
    QTRY_COMPARE(spy.count(), 1);
    Transakcja t(a);
    Zapytanie q(t, QStringLiteral("SELECT K FROM T"));
    q.Otworz();
    QCOMPARE(q.Kwota(0), Q_INT64_C(123456789012345678));
    t.Commit();
    nasluch.Zatrzymaj();
    b.Rozlacz();
    Baza::Archiwizuj(lokalizacja, katalog + QStringLiteral("/zdarzenia.gbk")); // a file on the server
    a.Rozlacz();
    const QString odtworzona = lokalizacja + QStringLiteral(".odtworzona.fdb");
    Baza::Odtworz(katalog + QStringLiteral("/zdarzenia.gbk"), odtworzona);
    Baza o;
    o.Polacz(odtworzona);
    QCOMPARE(LiczWiersze(o, QStringLiteral("SELECT COUNT(*) FROM T")), 1);
}

// Errors of the engine read Polish first: the cause in a sentence of our own, then the engine's
// text as one cut line of detail; the engine's codes stay as they are.
void TstBaza::bledyPoPolsku()
{
    TestowaBaza tb;
    Baza &b = tb.baza();
    b.WykonajDDL(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, R INTEGER REFERENCES T (ID))"));
    b.WykonajDDL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    auto blad = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const BladBazy &e) {
            return e;
        }
        return BladBazy(QString());
    };
    const BladBazy powtorka = blad([&] { b.WykonajDDL(QStringLiteral("INSERT INTO T (ID) VALUES (1)")); });
    QVERIFY2(powtorka.komunikat().startsWith(QStringLiteral(
                 "W bazie danych jest już zapis z tą samą wartością, która musi być niepowtarzalna.\r\nSzczegóły: "
                 "violation of PRIMARY or UNIQUE KEY constraint")),
             qPrintable(powtorka.komunikat()));
    QCOMPARE(powtorka.kodGds(), qint64(335544665));
    QCOMPARE(powtorka.kodSql(), -803);
    QCOMPARE(powtorka.komunikat().count(QLatin1Char('\n')), 1); // the engine's lines as one

    const BladBazy powiazanie = blad([&] { b.WykonajDDL(QStringLiteral("INSERT INTO T (ID, R) VALUES (2, 99)")); });
    QVERIFY2(powiazanie.komunikat().startsWith(QStringLiteral("Zapis jest powiązany z innymi danymi w bazie")),
             qPrintable(powiazanie.komunikat()));
    QCOMPARE(powiazanie.kodGds(), qint64(335544466));

    // a row locked by another attachment, written without waiting
    Baza druga;
    druga.Polacz(tb.sciezka());
    Transakcja t1(b);
    Zapytanie u1(t1, QStringLiteral("UPDATE T SET R = 1 WHERE ID = 1"));
    u1.Wykonaj();
    OpcjeTransakcji bezCzekania;
    bezCzekania.czekaj = false;
    Transakcja t2(druga, bezCzekania);
    Zapytanie u2(t2, QStringLiteral("UPDATE T SET R = NULL WHERE ID = 1"));
    const BladBazy konflikt = blad([&] { u2.Wykonaj(); });
    QVERIFY2(konflikt.komunikat().startsWith(QStringLiteral(
                 "Te same dane są właśnie zmieniane na innym stanowisku (konflikt blokad).\r\nSzczegóły: ")),
             qPrintable(konflikt.komunikat()));
    QVERIFY2(konflikt.komunikat().contains(QStringLiteral("deadlock")), qPrintable(konflikt.komunikat()));
    t2.Rollback();
    t1.Rollback();

    // a long engine text is cut
    const QString dluga = QStringLiteral("NIE_MA_") + QString(20000, QLatin1Char('X'));
    const BladBazy nieznana = blad([&] { b.WykonajDDL(QStringLiteral("SELECT * FROM \"%1\"").arg(dluga)); });
    QVERIFY(nieznana.komunikat().startsWith(QStringLiteral("Baza danych zgłosiła błąd.\r\nSzczegóły: ")));
    QVERIFY(nieznana.komunikat().size() <= 41 + DlugoscSzczegolow);
    QCOMPARE(nieznana.kodSql(), -104);
}

// The disk under the database fills up while rows are written: the error names the cause in
// Polish, the engine's "No space left on device" comes after as a detail.
void TstBaza::pelnyDyskPodBaza()
{
    PelnyDysk d;
    if (!d.jestTmpfs())
        QSKIP("a tmpfs cannot be mounted here (the file-size limit would reach the engine's own files)");
    const QString plik = d.sciezka(QStringLiteral("qx.fdb"));
    UtworzBazeZSzablonu(plik);
    Baza b;
    b.Polacz(plik);
    b.WykonajDDL(QStringLiteral("CREATE TABLE DUZA (T VARCHAR(8000))"));
    d.zapelnij();
    QString komunikat;
    try {
        for (int i = 0; i < 2000; ++i) {
            Transakcja t(b);
            Zapytanie q(t, QStringLiteral("INSERT INTO DUZA VALUES (:t)"));
            q.UstawTekst(QStringLiteral("t"), QString(8000, QChar('A' + i % 26)));
            q.Wykonaj();
            t.Commit();
        }
    } catch (const BladBazy &e) {
        komunikat = e.komunikat();
    }
    d.zwolnij();
    b.Rozlacz();
    QVERIFY2(komunikat.startsWith(QStringLiteral("Brak miejsca na dysku: baza danych nie mogła zapisać danych.\r\n"
                                                 "Szczegóły: ")),
             qPrintable(komunikat));
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--drugi-proces") == 0)
        return DrugiProces(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TstBaza test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_baza.moc"
