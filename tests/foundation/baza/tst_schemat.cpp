// The schema upgrade run at every start: from the bare template to the full schema, idempotent,
// resumable after any statement, with its events, reserved rows and service messages.
#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "OpisSchematu.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// ---- a dump of the schema and the reserved rows -----------------------------------------
QStringList Wiersze(Baza &b, const QString &sql)
{
    QStringList wynik;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        QStringList pola;
        for (int i = 0; i < q.LiczbaKolumn(); ++i)
            pola << (q.JestNull(i) ? QStringLiteral("<null>") : q.Tekst(i));
        wynik << pola.join(QLatin1Char('|'));
    }
    return wynik;
}

QStringList Zrzut(Baza &b)
{
    QStringList z;
    const auto dodaj = [&](const char *naglowek, const char *sql) {
        z << QString::fromLatin1(naglowek);
        z += Wiersze(b, QString::fromLatin1(sql));
    };
    dodaj("relacje", "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                     " ORDER BY 1");
    dodaj("pola",
          "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), RF.RDB$FIELD_POSITION,"
          " TRIM(RF.RDB$FIELD_SOURCE), COALESCE(RF.RDB$NULL_FLAG, 0), CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)),"
          " F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION,"
          " F.RDB$CHARACTER_SET_ID, COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID),"
          " CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(200))"
          " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
          " WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2");
    dodaj("wyzwalacze",
          "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE,"
          " COALESCE(RDB$TRIGGER_INACTIVE, 0), CAST(RDB$TRIGGER_SOURCE AS VARCHAR(2000))"
          " FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    dodaj("generatory", "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                        " ORDER BY 1");
    dodaj("indeksy",
          "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0),"
          " TRIM(I.RDB$FOREIGN_KEY), TRIM(S.RDB$FIELD_NAME), S.RDB$FIELD_POSITION"
          " FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
          " WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 6");
    dodaj("ograniczenia",
          "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$RELATION_NAME), TRIM(RDB$INDEX_NAME)"
          " FROM RDB$RELATION_CONSTRAINTS ORDER BY 1");
    dodaj("kontrahenci", "SELECT IDKONTRAHENT, NAZWA1, NAZWA2, IDFIRMA FROM KONTRAHENT ORDER BY 1");
    dodaj("rejestr",
          "SELECT IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, CAST(NETTO AS VARCHAR(30)), CAST(ROZLICZONE AS VARCHAR(30)),"
          " CAST(KURS AS VARCHAR(30)), JEDNOSTKA, IDWALUTA, IDKONTRAHENT, CAST(ROZNICADODATNIA AS VARCHAR(30)),"
          " CAST(ROZNICAUJEMNA AS VARCHAR(30)), CAST(KOREKTAPLN AS VARCHAR(30)), DATYROZLICZ FROM REJESTR ORDER BY 1");
    return z;
}

void PorownajZrzuty(const QStringList &jest, const QStringList &oczekiwany)
{
    if (jest == oczekiwany)
        return;
    for (qsizetype i = 0; i < qMax(jest.size(), oczekiwany.size()); ++i) {
        const QString a = jest.value(i), b = oczekiwany.value(i);
        if (a != b)
            QFAIL(qPrintable(QStringLiteral("row %1 differs:\n  is:       %2\n  expected: %3").arg(i).arg(a, b)));
    }
}

// Every object the upgrade creates, by kind.
const QStringList NoweKolumny = {
    "REJESTR.KOREKTAPLN",        "REJESTR.TERMINPLATNOSCI",  "REJESTR.DATAPRZELI",    "ROZLICZENIE.DATAPRZELI",
    "REJESTR.ZALOKOWANY",        "RACHUNEK.RAVG",            "RACHUNEK.HISTORAVG",    "RACHUNEK.NIEOBLICZAJ",
    "RACHUNEK.IDROZLICZENIE",    "RACHUNEK.DOIDRACHUNEK",    "RACHUNEK.HISTORFIFO",   "RACHUNEK.KOREKTAPLN",
    "RACHUNEK.KONTRAH_MT",       "RACHUNEK.CREDITROZLICZ",   "ROZLICZENIE.IDFIRMA",   "ROZLICZENIE.IDKONTRAHENT",
    "ROZLICZENIE.KOREKTAPLN",    "ROZLICZENIE.ODIDRACHUNEK", "RACHUNEK.KWOTADOROZLICZ", "REJESTR.DATYROZLICZ",
};
const QStringList NoweTabele = {"RACHUNKIWAL", "RACHUNEK", "HISTORYCZNE"};
const QStringList NoweGeneratory = {"G$_IDRACHUNKIWAL",    "G$_IDRACHUNEK",           "G$_IDHISTORYCZNE",
                                    "G$_DOMYSLNE_REJESTR", "G$_DOMYSLNE_ROZLICZENIE", "G$_DOMYSLNE_RACHUNEK",
                                    "G$_DATYROZLICZ_OZNACZONE"};
const QStringList NoweWyzwalacze = {
    "T_REJESTR_DELETE",     "T_REJESTR_INSERT",     "T_REJESTR_UPDATE",     "T_ROZLICZENIE_DELETE",
    "T_ROZLICZENIE_INSERT", "T_ROZLICZENIE_UPDATE", "T$_IDRACHUNKIWAL",     "T$_IDRACHUNEK",
    "T_RACHUNEK_INSERT",    "T_RACHUNEK_UPDATE",    "T_RACHUNEK_DELETE",    "T$_IDHISTORYCZNE",
};
// table, column, referenced table
const QList<QStringList> NoweKlucze = {
    {"RACHUNKIWAL", "IDFIRMA", "FIRMA"},        {"RACHUNKIWAL", "IDWALUTA", "WALUTA"},
    {"RACHUNEK", "IDKONTRAHENT", "KONTRAHENT"}, {"RACHUNEK", "IDFIRMA", "FIRMA"},
    {"RACHUNEK", "IDRODZAJETABEL", "RODZAJETABEL"}, {"RACHUNEK", "IDWALUTA", "WALUTA"},
    {"RACHUNEK", "IDRACHUNKIWAL", "RACHUNKIWAL"}, {"HISTORYCZNE", "IDRACHUNEK", "RACHUNEK"},
    {"HISTORYCZNE", "IDWALUTA", "WALUTA"},
};

// The messages of a full upgrade from the bare template, in order.
QStringList KomunikatyPelnejAktualizacji()
{
    QStringList k;
    const QString rej = "Zmodyfikowano bazę danych REJESTR", roz = "Zmodyfikowano bazę danych ROZLICZENIE",
                  rach = "Zmodyfikowano bazę danych RACHUNEK";
    k << rej << rej << rej << roz << rej;
    for (int i = 0; i < 2; ++i)
        k << "Zmodyfikowano bazę danych WYZWALACZ-delete" << "Zmodyfikowano bazę danych WYZWALACZ-insert"
          << "Zmodyfikowano bazę danych WYZWALACZ-update";
    for (int i = 0; i < 5; ++i)
        k << "Utworzono tabelę RACHUNKIWAL";
    for (int i = 0; i < 12; ++i)
        k << "Utworzono tabelę RACHUNEK";
    k << rach << rach;
    k << "Utworzono tabelę HISTORYCZNE" << "Utworzono index w tabeli HISTORYCZNE"
      << "Utworzono powiązanie w tabeli HISTORYCZNE" << "Utworzono powiązanie w tabeli HISTORYCZNE"
      << "Utworzono generator w tabeli HISTORYCZNE" << "Utworzono wyzwalacz w tabeli HISTORYCZNE";
    for (int i = 0; i < 7; ++i)
        k << rach;
    k << "Dodano kontrahenta nr 1" << "Dodano zapis w rejestrze - zaliczki sprzedaż"
      << "Dodano zapis w rejestrze - zaliczki zakupy";
    k << roz << roz << roz << "Zmodyfikowano bazę danych ROZLICZENIE - dodano ODIDRACHUNEK"
      << "Zmodyfikowano bazę danych RACHUNEK - pole KwotaDoRozlicz";
    k << rej << "Do pól DATYROZLICZ wpisano *** kliknij w ROZLICZENIA *** "
      << "Zapamiętano oznaczenie dokumentów rozliczonych przed polem DATYROZLICZ";
    for (const char *t : {"REJESTR", "ROZLICZENIE", "RACHUNEK"})
        k << QStringLiteral("Uzupełniono wartości domyślne w tabeli %1").arg(QLatin1String(t));
    for (int i = 0; i < 5; ++i)
        k << "Utworzono index w tabeli RACHUNEK";
    k << "Utworzono index w tabeli ROZLICZENIE" << "Utworzono index w tabeli ROZLICZENIE";
    k << "Utworzono index w tabeli RACHUNEK" << "Utworzono index w tabeli RACHUNEK";
    return k;
}

} // namespace

class TestSchemat : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    std::unique_ptr<Baza> baza;
    QStringList zrzutWzorcowy; // the fully upgraded template with the test's own document
    int liczbaInstrukcji = 0;  // statements of a full upgrade

    // A fresh copy of the template (a file copy), connected. With `dokument` the copy also
    // holds documents of an earlier program version: contractor 5, document 10 settled in part
    // (ROZLICZONE > 0), document 11 not settled.
    Baza &NowaBaza(bool dokument = true)
    {
        baza.reset();
        const QString plik = dom->sciezka("qx.fdb");
        UtworzBazeZSzablonu(plik);
        baza = std::make_unique<Baza>();
        baza->Polacz(plik);
        if (dokument) {
            baza->WykonajDDL("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1) VALUES (5, 'Dostawca')");
            baza->WykonajDDL("INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                             " IDWALUTA, IDKONTRAHENT) VALUES (10, 1, 'FV 1', '2020-03-01', 100, 40.5, 4.3, 1, 698582, 5)");
            baza->WykonajDDL("INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                             " IDWALUTA, IDKONTRAHENT) VALUES (11, 0, 'FV 2', '2020-03-02', 100, 0, 4.3, 1, 698582, 5)");
        }
        return *baza;
    }

    void Wykonaj(Baza &b, const QString &sql, const std::function<void(Zapytanie &)> &ustaw = {})
    {
        Transakcja tr(b);
        Zapytanie q(tr, sql);
        if (ustaw)
            ustaw(q);
        q.Wykonaj();
        tr.Commit();
    }

private slots:
    void initTestCase()
    {
        dom = std::make_unique<TymczasowyDom>();
        TrybSerwisowy = false;
        FolderRoboczy = dom->sciezka("roboczy");
        QDir().mkpath(FolderRoboczy);

        Baza &b = NowaBaza();
        AktualizujBaze(b);
        liczbaInstrukcji = WykonaneInstrukcje();
        zrzutWzorcowy = Zrzut(b);
        baza.reset();
    }
    void cleanup()
    {
        UstawLimitInstrukcji(-1);
        TrybSerwisowy = false;
        baza.reset();
    }
    void cleanupTestCase()
    {
        baza.reset();
        dom.reset();
    }

    // From the bare template every step runs, each statement followed by its message; every
    // object exists afterwards, the reserved rows are seeded, documents settled before read
    // the mark, the saved grid layout is gone, and a second run changes nothing at all.
    void pelnaAktualizacja()
    {
        Baza &b = NowaBaza();
        ZapiszPlik(FolderRoboczy + "/widok.ini", "[Rejestr]\n");
        TrybSerwisowy = true;
        SkryptowaneKomunikaty komunikaty;
        AktualizujBaze(b);
        QVERIFY(!QGuiApplication::overrideCursor());

        QStringList teksty;
        for (const ZapisanyKomunikat &k : komunikaty.komunikaty()) {
            teksty << k.tekst;
            QCOMPARE(k.tytul, QStringLiteral(" INFORMACJA"));
        }
        QCOMPARE(teksty, KomunikatyPelnejAktualizacji());
        QCOMPARE(WykonaneInstrukcje(), int(teksty.size()));
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/widok.ini"));

        for (const QString &tp : NoweKolumny)
            QVERIFY2(JestPole(b, tp.section('.', 0, 0), tp.section('.', 1)), qPrintable(tp));
        for (const QString &t : NoweTabele)
            QVERIFY2(JestTabela(b, t), qPrintable(t));
        for (const QString &g : NoweGeneratory)
            QVERIFY2(JestGenerator(b, g), qPrintable(g));
        for (const QString &t : NoweWyzwalacze)
            QVERIFY2(JestTrigger(b, t), qPrintable(t));
        for (const QStringList &k : NoweKlucze)
            QVERIFY2(JestKluczObcy(b, k[0], k[1], k[2]), qPrintable(k.join(' ')));
        QVERIFY(JestIndeks(b, "DATA1"));
        QVERIFY(JestIndeks(b, "IDRACHUNEK1"));
        // every key and index the upgrade adds has a name of its own, none the engine's
        QCOMPARE(Wiersze(b, "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS"
                            " WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL' AND RDB$CONSTRAINT_NAME STARTING WITH 'INTEG_'"
                            " UNION ALL SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"
                            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME STARTING WITH 'RDB$'"),
                 QStringList());
        for (const char *indeks : {"RACHUNEK_DOIDRACHUNEK", "ROZLICZENIE_ODIDRACHUNEK", "ROZLICZENIE_KONTRAHENT",
                                   "RACHUNEK_WIDOK", "RACHUNEK_FIFO_WPLATY", "RACHUNEK_FIFO_WYPLATY"})
            QVERIFY2(JestIndeks(b, indeks), indeks);
        // RACHUNEK: the first 20 columns, then those of the later steps, in this order
        QCOMPARE(Wiersze(b, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'RACHUNEK'"
                            " ORDER BY RDB$FIELD_POSITION"),
                 QStringList({"IDRACHUNEK", "IDRACHUNKIWAL", "IDFIRMA", "IDKONTRAHENT", "IDWALUTA", "NUMER", "DATA",
                              "DEBET", "CREDIT", "SALDO", "DEBETROZLICZ", "KURS", "JEDNOSTKA", "IDRODZAJETABEL",
                              "NUMERTABELI", "DATAPRZELI", "ROZNICADODATNIA", "ZALOKOWANY", "ZAKSIEGOWANY", "OPIS",
                              "RAVG", "HISTORAVG", "NIEOBLICZAJ", "IDROZLICZENIE", "DOIDRACHUNEK", "HISTORFIFO",
                              "KOREKTAPLN", "KONTRAH_MT", "CREDITROZLICZ", "KWOTADOROZLICZ"}));
        // the bank and account number sort the Polish way
        QCOMPARE(Wiersze(b, "SELECT TRIM(RF.RDB$FIELD_NAME), TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF"
                            " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                            " JOIN RDB$COLLATIONS C ON C.RDB$COLLATION_ID = RF.RDB$COLLATION_ID"
                            " AND C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
                            " WHERE RF.RDB$RELATION_NAME = 'RACHUNKIWAL' AND RF.RDB$COLLATION_ID > 0 ORDER BY 1"),
                 QStringList({"BANK|PXW_PLK", "NUMER|PXW_PLK"}));

        const QString dzis = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(Wiersze(b, "SELECT IDKONTRAHENT, NAZWA1, NAZWA2, IDFIRMA FROM KONTRAHENT ORDER BY 1"),
                 QStringList({"1|kontrahent nieokreślony|kontrahent nieokreślony|<null>", "5|Dostawca|<null>|<null>"}));
        QCOMPARE(Wiersze(b, "SELECT IDREJESTR, STATUS, IDFIRMA, NUMER, CAST(DATA AS VARCHAR(10)),"
                            " CAST(NETTO AS VARCHAR(30)), CAST(ROZLICZONE AS VARCHAR(30)), CAST(KURS AS VARCHAR(30)),"
                            " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, CAST(ROZNICADODATNIA AS VARCHAR(30)),"
                            " CAST(ROZNICAUJEMNA AS VARCHAR(30)), DATYROZLICZ FROM REJESTR ORDER BY 1"),
                 QStringList({"1|0|<null>|Zaliczki sprzedaż|" + dzis + "|0.0000|0.0000|0.0000|1|698582|1|0.0000|0.0000|<null>",
                              "2|1|<null>|Zaliczki zakupy|" + dzis + "|0.0000|0.0000|0.0000|1|698582|1|0.0000|0.0000|<null>",
                              "10|1|<null>|FV 1|2020-03-01|100.0000|40.5000|4.3000|1|698582|5|<null>|<null>|"
                              "*** kliknij w ROZLICZENIA ***",
                              "11|0|<null>|FV 2|2020-03-02|100.0000|0.0000|4.3000|1|698582|5|<null>|<null>|<null>"}));

        const QStringList przed = Zrzut(b);
        PorownajZrzuty(przed, zrzutWzorcowy);
        komunikaty.wyczysc();
        ZapiszPlik(FolderRoboczy + "/widok.ini", "[Rejestr]\n");
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
        QCOMPARE(komunikaty.ile(), 0);
        QVERIFY(QFileInfo::exists(FolderRoboczy + "/widok.ini"));
        PorownajZrzuty(Zrzut(b), przed);
    }

    // Rows that were there before a column with a default was added get that default, not NULL:
    // documents and settlements of the template, operations of an account made before the later
    // steps. The upgrade is run one statement at a time until the account table exists, rows are
    // written then, and the rest runs.
    void domyslneWDawnychWierszach()
    {
        Baza &b = NowaBaza();
        Wykonaj(b, "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, KURS, JEDNOSTKA) VALUES (20, 10, 5, 4.3, 1)");
        for (int n = 1; !JestTabela(b, "RACHUNEK") || !JestTrigger(b, "T$_IDRACHUNEK"); ++n) {
            QVERIFY(n < 200);
            UstawLimitInstrukcji(1);
            try {
                AktualizujBaze(b);
            } catch (const BladBazy &) {
            }
        }
        UstawLimitInstrukcji(-1);
        QVERIFY(!JestPole(b, "RACHUNEK", "RAVG"));
        Wykonaj(b, "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'F')");
        Wykonaj(b, "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA,"
                   " JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'B', '1', '2020-01-01', 0, 0, 1, 0)");
        Wykonaj(b, "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, DATA, DEBET, CREDIT,"
                   " SALDO, DEBETROZLICZ, KURS, JEDNOSTKA, DATAPRZELI) VALUES (1, 1, 1, 5, 698582, '2020-02-01', 10, 0,"
                   " 0, 0, 4, 1, '2020-02-01')");
        AktualizujBaze(b);
        const auto sprawdzDomyslne = [&b] {
            QCOMPARE(Wiersze(b, "SELECT CAST(KOREKTAPLN AS VARCHAR(20)) FROM REJESTR WHERE IDREJESTR IN (10, 11) ORDER BY 1"),
                     QStringList({"0.0000", "0.0000"}));
            QCOMPARE(Wiersze(b, "SELECT CAST(KOREKTAPLN AS VARCHAR(20)) FROM ROZLICZENIE WHERE IDROZLICZENIE = 20"),
                     QStringList({"0.0000"}));
            QCOMPARE(Wiersze(b, "SELECT CAST(RAVG AS VARCHAR(20)), CAST(HISTORAVG AS VARCHAR(20)),"
                                " CAST(HISTORFIFO AS VARCHAR(20)), CAST(KOREKTAPLN AS VARCHAR(20)),"
                                " CAST(CREDITROZLICZ AS VARCHAR(20)), CAST(KWOTADOROZLICZ AS VARCHAR(20)),"
                                " NIEOBLICZAJ, DOIDRACHUNEK FROM RACHUNEK"),
                     QStringList({"0.0000|0.0000|0.0000|0.0000|-1.0000|0.0000|<null>|<null>"}));
        };
        sprawdzDomyslne();
        const auto zerujDomyslne = [&] {
            Wykonaj(b, "UPDATE RACHUNEK SET RAVG = NULL, HISTORAVG = NULL, HISTORFIFO = NULL, KOREKTAPLN = NULL,"
                       " CREDITROZLICZ = NULL, KWOTADOROZLICZ = NULL");
            Wykonaj(b, "UPDATE REJESTR SET KOREKTAPLN = NULL WHERE IDREJESTR = 10");
            Wykonaj(b, "UPDATE ROZLICZENIE SET KOREKTAPLN = NULL");
        };

        // the fill ran once and is recorded: a later start passes over none of the tables (what
        // reads NULL now stays so)
        zerujDomyslne();
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
        QCOMPARE(Wiersze(b, "SELECT COUNT(*) FROM RACHUNEK WHERE RAVG IS NULL"), QStringList({"1"}));

        // a database whose columns an older version added, leaving NULLs, without the records:
        // the next start fills them and records it
        for (const char *t : {"REJESTR", "ROZLICZENIE", "RACHUNEK"})
            b.WykonajDDL(QStringLiteral("DROP GENERATOR \"%1\"").arg(ZnacznikDomyslnych(QLatin1String(t))));
        AktualizujBaze(b);
        sprawdzDomyslne();
        QCOMPARE(WykonaneInstrukcje(), 3);
        for (const char *t : {"REJESTR", "ROZLICZENIE", "RACHUNEK"})
            QVERIFY(JestGenerator(b, ZnacznikDomyslnych(QLatin1String(t))));
    }

    // Another workstation holding a row that needs its default: the fill of that table waits for a
    // later start, nothing recorded, the start goes on; the next start completes it. A table of
    // more rows than one part fills in parts with its progress shown to the end.
    void domyslneWCzesciachIPoKonflikcie()
    {
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        b.WykonajDDL("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 45000) DO BEGIN"
                     " INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
                     " IDKONTRAHENT, KOREKTAPLN) VALUES (100 + :i, 0, 'FV', '2024-01-01', 1, 0, 4, 1, 698582, 5, NULL);"
                     " i = i + 1; END END");
        b.WykonajDDL(QStringLiteral("DROP GENERATOR \"%1\"").arg(ZnacznikDomyslnych("REJESTR")));

        Baza druga;
        druga.Polacz(b.Lokalizacja());
        {
            Transakcja obca(druga);
            Zapytanie q(obca, "UPDATE REJESTR SET NUMER = 'FV/x' WHERE IDREJESTR = 40000");
            q.Wykonaj();
            AktualizujBaze(b);
            QVERIFY(!JestGenerator(b, ZnacznikDomyslnych("REJESTR")));
            obca.Rollback();
        }
        druga.Rozlacz();

        QList<QPair<qint64, qint64>> kroki;
        QString tekst;
        struct Zapis : PostepAktualizacji
        {
            QList<QPair<qint64, qint64>> *kroki;
            void Postep(qint64 zrobione, qint64 wszystkie) override { kroki->append({zrobione, wszystkie}); }
        };
        UstawPostepAktualizacji([&](const QString &t) -> std::unique_ptr<PostepAktualizacji> {
            tekst = t;
            auto z = std::make_unique<Zapis>();
            z->kroki = &kroki;
            return z;
        });
        AktualizujBaze(b);
        UstawPostepAktualizacji({});
        QVERIFY(JestGenerator(b, ZnacznikDomyslnych("REJESTR")));
        QCOMPARE(Wiersze(b, "SELECT COUNT(*) FROM REJESTR WHERE KOREKTAPLN IS NULL"), QStringList({"0"}));
        QVERIFY2(tekst.contains("REJESTR"), qPrintable(tekst));
        QCOMPARE(kroki.size(), 3);
        QCOMPARE(kroki.constLast().first, kroki.constLast().second);
        QCOMPARE(kroki.constLast().second, 45004);
    }

    // Two workstations starting together: the other one records a one-time step (the fill of the
    // defaults, the marking of the settled documents) while this one runs it, after this one
    // asked for the record; this start goes on, the step recorded.
    void jednorazowyKrokRazemZInnymStanowiskiem()
    {
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        b.WykonajDDL("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 20001) DO BEGIN"
                     " INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
                     " IDKONTRAHENT, KOREKTAPLN) VALUES (100 + :i, 0, 'FV', '2024-01-01', 1, 0, 4, 1, 698582, 5, NULL);"
                     " i = i + 1; END END");
        Wykonaj(b, "UPDATE REJESTR SET DATYROZLICZ = NULL");
        const QString domyslne = ZnacznikDomyslnych("REJESTR");
        for (const QString &g : {domyslne, ZnacznikDatRozliczen()})
            b.WykonajDDL(QStringLiteral("DROP GENERATOR \"%1\"").arg(g));

        Baza druga;
        druga.Polacz(b.Lokalizacja());
        const auto utworzWDrugiej = [&druga](const QString &g) {
            druga.WykonajDDL(QStringLiteral("CREATE GENERATOR \"%1\"").arg(g));
        };
        // the fill of a large table starts its progress after the question
        struct BezPostepu : PostepAktualizacji
        {
            void Postep(qint64, qint64) override {}
        };
        UstawPostepAktualizacji([&](const QString &) -> std::unique_ptr<PostepAktualizacji> {
            utworzWDrugiej(domyslne);
            return std::make_unique<BezPostepu>();
        });
        // the marking's message comes between the question and the record
        TrybSerwisowy = true;
        const ObslugaKomunikatow poprzednia = UstawObslugeKomunikatow([&](const QString &tekst, const QString &, int) {
            if (tekst.startsWith(QStringLiteral("Do pól DATYROZLICZ")))
                utworzWDrugiej(ZnacznikDatRozliczen());
            return KomunikatIdOK;
        });
        QString blad;
        try {
            AktualizujBaze(b);
        } catch (const BladBazy &e) {
            blad = e.komunikat();
        }
        UstawObslugeKomunikatow(poprzednia);
        UstawPostepAktualizacji({});
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(Wiersze(b, "SELECT COUNT(*) FROM REJESTR WHERE KOREKTAPLN IS NULL"), QStringList({"0"}));
        QCOMPARE(Wiersze(b, "SELECT IDREJESTR FROM REJESTR WHERE DATYROZLICZ IS NOT NULL"), QStringList({"10"}));
        for (const QString &g : {domyslne, ZnacznikDatRozliczen()})
            QVERIFY2(JestGenerator(b, g), qPrintable(g));
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
    }

    // The documents settled before the settlement dates existed are marked once per database: a
    // later start asks the register nothing (a settled document without dates then stays so); a
    // database upgraded by an older version, without the record, is asked once and marked.
    void datyRozliczenRazNaBaze()
    {
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        QVERIFY(JestGenerator(b, ZnacznikDatRozliczen()));
        Wykonaj(b, "UPDATE REJESTR SET DATYROZLICZ = NULL");
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
        QCOMPARE(Wiersze(b, "SELECT COUNT(*) FROM REJESTR WHERE DATYROZLICZ IS NOT NULL"), QStringList({"0"}));

        b.WykonajDDL(QStringLiteral("DROP GENERATOR \"%1\"").arg(ZnacznikDatRozliczen()));
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 2);
        QCOMPARE(Wiersze(b, "SELECT IDREJESTR, DATYROZLICZ FROM REJESTR WHERE DATYROZLICZ IS NOT NULL"),
                 QStringList({"10|*** kliknij w ROZLICZENIA ***"}));
        QVERIFY(JestGenerator(b, ZnacznikDatRozliczen()));
    }

    // Service mode off: the upgrade shows nothing at all.
    void bezTrybuSerwisowego()
    {
        Baza &b = NowaBaza();
        SkryptowaneKomunikaty komunikaty;
        AktualizujBaze(b);
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(WykonaneInstrukcje(), liczbaInstrukcji);
    }

    // An upgrade cut short after any statement is completed by the next start, to exactly the
    // state of an upgrade that ran through.
    void przerwanaAktualizacja_data()
    {
        QTest::addColumn<int>("n");
        for (int n = 0; n < liczbaInstrukcji; ++n)
            QTest::addRow("after %d", n) << n;
    }
    void przerwanaAktualizacja()
    {
        QFETCH(int, n);
        Baza &b = NowaBaza();
        UstawLimitInstrukcji(n);
        try {
            AktualizujBaze(b);
            QFAIL("the upgrade was not cut short");
        } catch (const BladBazy &) {
        }
        QCOMPARE(WykonaneInstrukcje(), n);
        QVERIFY(!QGuiApplication::overrideCursor());
        UstawLimitInstrukcji(-1);
        AktualizujBaze(b);
        PorownajZrzuty(Zrzut(b), zrzutWzorcowy);
    }

    // A failing statement ends the upgrade with BladBazy; what was committed stays, and the
    // next start completes the rest.
    void bladInstrukcji()
    {
        Baza &b = NowaBaza();
        // a view of the same name in the way of step 6's table
        b.WykonajDDL("CREATE VIEW RACHUNKIWAL (ID) AS SELECT IDWALUTA FROM WALUTA");
        QVERIFY_THROWS_EXCEPTION(BladBazy, AktualizujBaze(b));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(JestPole(b, "REJESTR", "ZALOKOWANY"));
        QVERIFY(JestTrigger(b, "T_ROZLICZENIE_UPDATE"));
        QVERIFY(!JestTabela(b, "RACHUNKIWAL"));
        b.WykonajDDL("DROP VIEW RACHUNKIWAL");
        AktualizujBaze(b);
        PorownajZrzuty(Zrzut(b), zrzutWzorcowy);
    }

    // The reserved rows are repaired without failure whatever part of them is already there.
    void wierszeZastrzezone_data()
    {
        QTest::addColumn<QString>("kontrahent"); // NAZWA1 of contractor 1; "-" = no row
        QTest::addColumn<bool>("dokument1");      // document 1 is already there
        QTest::addColumn<QString>("nazwa");       // NAZWA1 of contractor 1 afterwards

        QTest::newRow("blank contractor, document 1 there") << "" << true << "kontrahent nieokreślony";
        QTest::newRow("blank contractor, no documents") << " " << false << "kontrahent nieokreślony";
        QTest::newRow("no contractor, document 1 there") << "-" << true << "kontrahent nieokreślony";
        QTest::newRow("named contractor, no documents") << "Nieznany" << false << "Nieznany";
    }
    void wierszeZastrzezone()
    {
        QFETCH(QString, kontrahent);
        QFETCH(bool, dokument1);
        QFETCH(QString, nazwa);
        Baza &b = NowaBaza(false);
        if (kontrahent != "-")
            Wykonaj(b, "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, MIEJSCOWOSC) VALUES (1, :N, '', 'Opole')",
                    [&](Zapytanie &q) { q.UstawTekst("N", kontrahent); });
        if (dokument1)
            b.WykonajDDL("INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                         " IDWALUTA) VALUES (1, 0, 'Zaliczki 2019', '2019-01-02', 0, 0, 0, 1, 698582)");
        AktualizujBaze(b);
        const QString dzis = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(Wiersze(b, "SELECT NAZWA1, NAZWA2, MIEJSCOWOSC FROM KONTRAHENT WHERE IDKONTRAHENT = 1"),
                 QStringList({nazwa + "|" + (kontrahent == "Nieznany" ? QString() : nazwa) + "|" +
                              (kontrahent == "-" ? "<null>" : "Opole")}));
        QCOMPARE(Wiersze(b, "SELECT IDREJESTR, STATUS, NUMER, CAST(DATA AS VARCHAR(10)), IDWALUTA, IDKONTRAHENT"
                            " FROM REJESTR ORDER BY 1"),
                 QStringList({dokument1 ? QString("1|0|Zaliczki 2019|2019-01-02|698582|<null>")
                                        : "1|0|Zaliczki sprzedaż|" + dzis + "|698582|1",
                              "2|1|Zaliczki zakupy|" + dzis + "|698582|1"}));
        // and the next start passes as well
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
    }

    // Every committed change of the register, the settlements and the account operations
    // raises its table's event; an operation inserted without them gets the defaults.
    void zdarzeniaIDomyslne()
    {
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        ZdarzeniaBazy zdarzenia(b, {"OdswiezRejestr", "OdswiezRozliczenie", "OdswiezRachunek"});
        QSignalSpy spy(&zdarzenia, &ZdarzeniaBazy::Zdarzenie);
        QTest::qWait(200);
        spy.clear();

        const auto oczekuj = [&](const QString &zdarzenie, const QString &sql) {
            spy.clear();
            Wykonaj(b, sql);
            QTRY_VERIFY2_WITH_TIMEOUT(!spy.isEmpty(), qPrintable(sql), 5000);
            QTest::qWait(50);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toString(), zdarzenie);
        };
        b.WykonajDDL("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma')");
        b.WykonajDDL("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)"
                     " VALUES (1, 698582, 'Bank', '12345678901234567890123456', '2024-01-01', 0, 1)");
        oczekuj("OdswiezRachunek", "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, DEBET, JEDNOSTKA,"
                                   " DATAPRZELI) VALUES (1, 1, 698582, '2024-02-01', 10, 1, '2024-01-31')");
        oczekuj("OdswiezRachunek", "UPDATE RACHUNEK SET OPIS = 'x'");
        QCOMPARE(Wiersze(b, "SELECT IDRACHUNEK, ZAKSIEGOWANY, CAST(CREDITROZLICZ AS VARCHAR(20)),"
                            " CAST(KWOTADOROZLICZ AS VARCHAR(20)), CAST(RAVG AS VARCHAR(20)),"
                            " CAST(HISTORAVG AS VARCHAR(20)), CAST(HISTORFIFO AS VARCHAR(20)),"
                            " CAST(KOREKTAPLN AS VARCHAR(20)) FROM RACHUNEK"),
                 QStringList({"1|N|-1.0000|0.0000|0.0000|0.0000|0.0000|0.0000"}));
        oczekuj("OdswiezRachunek", "DELETE FROM RACHUNEK");
        oczekuj("OdswiezRejestr", "UPDATE REJESTR SET NETTO = 5 WHERE IDREJESTR = 10");
        oczekuj("OdswiezRejestr", "INSERT INTO REJESTR (IDREJESTR, STATUS) VALUES (12, 0)");
        oczekuj("OdswiezRejestr", "DELETE FROM REJESTR WHERE IDREJESTR = 12");
        oczekuj("OdswiezRozliczenie", "INSERT INTO ROZLICZENIE (IDREJESTR, KWOTA) VALUES (10, 1)");
        oczekuj("OdswiezRozliczenie", "UPDATE ROZLICZENIE SET KWOTA = 2");
        oczekuj("OdswiezRozliczenie", "DELETE FROM ROZLICZENIE");

        // a rolled back change raises nothing
        spy.clear();
        {
            Transakcja tr(b);
            Zapytanie q(tr, "UPDATE REJESTR SET NETTO = 6 WHERE IDREJESTR = 10");
            q.Wykonaj();
            tr.Rollback();
        }
        QTest::qWait(300);
        QCOMPARE(spy.size(), 0);
    }

    // A database of an earlier version: keys without names of their own (INTEG_n with their
    // RDB$FOREIGNn indexes), some foreign keys added twice by two starts at once, rows in every
    // table. The start keeps the oldest key of each kind and drops the others with their indexes,
    // touches no row, keeps a key that differs only in its rules, adds no named key beside the
    // old ones, and leaves a duplicate whose index another workstation uses to a later start
    // without waiting for it; then a start does nothing, and the schema is that of a new database
    // but for the keys' names.
    void starszaBazaZPowtorzonymiKluczami()
    {
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        b.WykonajDDL("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma')");
        b.WykonajDDL("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)"
                     " VALUES (1, 1, 698582, 'Bank', '1', '2024-01-01', 0, 1)");
        for (int id = 1; id <= 3; ++id) {
            b.WykonajDDL(QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, DEBET,"
                                        " JEDNOSTKA, DATAPRZELI, IDKONTRAHENT) VALUES (%1, 1, 1, 698582, '2024-02-01',"
                                        " %1, 1, '2024-01-31', 5)").arg(id));
            b.WykonajDDL(QStringLiteral("INSERT INTO HISTORYCZNE (IDRACHUNEK, IDWALUTA, DATA, DEBET) VALUES (%1, 698582,"
                                        " '2024-02-01', %1)").arg(id));
        }
        const QString dane = "SELECT (SELECT COUNT(*) || '/' || SUM(DEBET) FROM RACHUNEK) || ' ' ||"
                             " (SELECT COUNT(*) || '/' || SUM(DEBET) FROM HISTORYCZNE) || ' ' ||"
                             " (SELECT COUNT(*) FROM RACHUNKIWAL) FROM RDB$DATABASE";
        const QStringList danePrzed = Wiersze(b, dane);

        // the keys as the earlier version made them: the foreign keys first (they hold the
        // primary keys), then the primary keys, then the foreign keys, some of them twice
        const QStringList tabele = {"RACHUNKIWAL", "RACHUNEK", "HISTORYCZNE"};
        for (const QStringList &k : NoweKlucze)
            b.WykonajDDL(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT FK_%1_%2").arg(k[0], k[2]));
        for (const QString &t : tabele) {
            b.WykonajDDL(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT PK_%1").arg(t));
            b.WykonajDDL(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (ID%1)").arg(t));
        }
        const auto dodajKlucz = [&](const QStringList &k, const QString &reguly = {}) {
            b.WykonajDDL(QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (%2) REFERENCES %3 (%2) %4").arg(k[0], k[1], k[2], reguly));
        };
        for (const QStringList &k : NoweKlucze)
            dodajKlucz(k);
        // what two starts at once left behind: RACHUNEK four, HISTORYCZNE two, RACHUNKIWAL two
        const QStringList powtorzone = {"RACHUNEK.IDKONTRAHENT", "RACHUNEK.IDFIRMA", "RACHUNEK.IDWALUTA",
                                        "RACHUNEK.IDRACHUNKIWAL", "HISTORYCZNE.IDRACHUNEK", "HISTORYCZNE.IDWALUTA",
                                        "RACHUNKIWAL.IDFIRMA", "RACHUNKIWAL.IDWALUTA"};
        for (const QStringList &k : NoweKlucze)
            if (powtorzone.contains(k[0] + '.' + k[1]))
                dodajKlucz(k);
        dodajKlucz({"RACHUNEK", "IDFIRMA", "FIRMA"}, "ON UPDATE CASCADE"); // not the same key
        const QString kluczeSql =
            "SELECT TRIM(C.RDB$RELATION_NAME) || '.' || TRIM(S.RDB$FIELD_NAME) || ' ' || TRIM(R.RDB$UPDATE_RULE) || ' '"
            " || TRIM(C.RDB$CONSTRAINT_NAME) || ' ' || TRIM(C.RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS C"
            " JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME"
            " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME"
            " WHERE C.RDB$RELATION_NAME IN ('RACHUNKIWAL', 'RACHUNEK', 'HISTORYCZNE')";
        const auto klucze = [&] {
            QStringList k = Wiersze(b, kluczeSql);
            k.sort();
            return k;
        };
        // the oldest of each kind stays: the one with the lowest INTEG number
        QMap<QString, QPair<int, QString>> najstarsze;
        for (const QString &w : klucze()) {
            const QString co = w.section(' ', 0, 1);
            const int numer = w.section(' ', 2, 2).mid(6).toInt();
            if (!najstarsze.contains(co) || numer < najstarsze[co].first)
                najstarsze[co] = {numer, w};
        }
        QStringList oczekiwane;
        for (const auto &n : std::as_const(najstarsze))
            oczekiwane << n.second;
        oczekiwane.sort();
        QCOMPARE(oczekiwane.size(), 10);

        // another workstation reads the account through the index of one of the duplicates:
        // that one stays for now, the start does not wait for it
        QString zajety;
        for (const QString &w : klucze())
            if (w.startsWith("RACHUNEK.IDRACHUNKIWAL ") && !oczekiwane.contains(w))
                zajety = w.section(' ', 3, 3);
        QVERIFY(zajety.startsWith("RDB$FOREIGN"));
        TrybSerwisowy = true;
        SkryptowaneKomunikaty komunikaty;
        const auto teksty = [&komunikaty] {
            QStringList t;
            for (const ZapisanyKomunikat &k : komunikaty.komunikaty())
                t << k.tekst;
            return t;
        };
        {
            Baza druga;
            druga.Polacz(b.Lokalizacja());
            Transakcja tr(druga, OpcjeTransakcji::TylkoOdczyt());
            Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL = 1"
                                           " PLAN (RACHUNEK INDEX (%1))").arg(zajety));
            q.Otworz();
            QElapsedTimer czas;
            czas.start();
            AktualizujBaze(b);
            QVERIFY(czas.elapsed() < 30000);
            QCOMPARE(teksty().count("Usunięto powtórzone powiązanie w tabeli RACHUNEK"), 3);
            QCOMPARE(klucze().filter(" " + zajety).size(), 1);
        }
        // the next start drops it
        AktualizujBaze(b);
        QCOMPARE(teksty().size(), 8);
        QCOMPARE(teksty().count("Usunięto powtórzone powiązanie w tabeli RACHUNEK"), 4);
        QCOMPARE(teksty().count("Usunięto powtórzone powiązanie w tabeli HISTORYCZNE"), 2);
        QCOMPARE(teksty().count("Usunięto powtórzone powiązanie w tabeli RACHUNKIWAL"), 2);
        QCOMPARE(klucze(), oczekiwane);
        QCOMPARE(Wiersze(b, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'RDB$FOREIGN'"),
                 QStringList({"10"}));
        QCOMPARE(Wiersze(b, dane), danePrzed);
        // the keys still hold
        QVERIFY_THROWS_EXCEPTION(BladBazy, b.WykonajDDL("INSERT INTO HISTORYCZNE (IDRACHUNEK, IDWALUTA, DATA)"
                                                        " VALUES (99, 698582, '2024-02-01')"));
        QVERIFY_THROWS_EXCEPTION(BladBazy, b.WykonajDDL("DELETE FROM RACHUNEK WHERE IDRACHUNEK = 1"));

        komunikaty.wyczysc();
        AktualizujBaze(b);
        QCOMPARE(WykonaneInstrukcje(), 0);
        QCOMPARE(komunikaty.ile(), 0);

        // the schema of a new database, the keys' names aside
        const auto bezNazwKluczy = [](QStringList opis) {
            static const QRegularExpression nazwa(
                QStringLiteral("\\b((PK|FK)_[A-Z_]+|INTEG_\\*|RDB\\$PRIMARY\\*|RDB\\$FOREIGN\\*)"));
            for (QString &w : opis)
                w.replace(nazwa, QStringLiteral("KLUCZ"));
            opis.sort();
            return opis;
        };
        b.WykonajDDL("ALTER TABLE RACHUNEK DROP CONSTRAINT " + oczekiwane.filter(" CASCADE ").value(0).section(' ', 2, 2));
        const QStringList starsza = bezNazwKluczy(OpisSchematu(b));
        Baza &nowa = NowaBaza();
        AktualizujBaze(nowa);
        const QStringList roznica = RoznicaOpisow(starsza, bezNazwKluczy(OpisSchematu(nowa)));
        QVERIFY2(roznica.isEmpty(), qPrintable(roznica.join('\n')));
    }

    void kluczeObce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("przyjety");
        const QString op = "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDWALUTA, DATA, JEDNOSTKA, DATAPRZELI,"
                           " IDRODZAJETABEL, IDKONTRAHENT) VALUES (%1, 1, 1, 698582, '2024-02-01', 1, '2024-02-01', %2, %3)";
        QTest::newRow("operation, kind null") << op.arg(7).arg("NULL").arg(5) << true;
        QTest::newRow("operation, kind 0") << op.arg(7).arg(0).arg(5) << false;
        QTest::newRow("operation, kind 30") << op.arg(7).arg(30).arg(5) << true;
        QTest::newRow("operation, unknown contractor") << op.arg(7).arg(30).arg(99) << false;
        QTest::newRow("historical row of a missing operation")
            << "INSERT INTO HISTORYCZNE (IDRACHUNEK, IDWALUTA, DATA) VALUES (99, 698582, '2024-02-01')" << false;
        QTest::newRow("account of an unknown company")
            << "INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)"
               " VALUES (2, 698582, 'B', '1', '2024-01-01', 0, 1)"
            << false;
    }
    // The foreign keys refuse rows that point nowhere; ids come from the generators.
    void kluczeObce()
    {
        QFETCH(QString, sql);
        QFETCH(bool, przyjety);
        Baza &b = NowaBaza();
        AktualizujBaze(b);
        b.WykonajDDL("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma')");
        b.WykonajDDL("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)"
                     " VALUES (1, 698582, 'Bank', '1', '2024-01-01', 0, 1)");
        QCOMPARE(Wiersze(b, "SELECT IDRACHUNKIWAL FROM RACHUNKIWAL"), QStringList({"1"}));
        bool przyjeto = true;
        try {
            b.WykonajDDL(sql);
        } catch (const BladBazy &) {
            przyjeto = false;
        }
        QCOMPARE(przyjeto, przyjety);
    }

    // Names are compared trimmed and in any letter case; a missing table has no columns;
    // system tables are not user tables; names are bound, never spliced into the text.
    void jestPoleITabela_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<bool>("tabelaJest");
        QTest::addColumn<bool>("poleJest");
        QTest::newRow("upper case") << "REJESTR" << "NETTO" << true << true;
        QTest::newRow("mixed case") << "Rejestr" << "Netto" << true << true;
        QTest::newRow("blanks around") << "  rejestr " << " netto  " << true << true;
        QTest::newRow("missing column") << "REJESTR" << "DATYROZLICZ" << true << false;
        QTest::newRow("column of another table") << "WALUTA" << "NETTO" << true << false;
        QTest::newRow("missing table") << "RACHUNEK" << "IDRACHUNEK" << false << false;
        QTest::newRow("system table") << "RDB$RELATIONS" << "" << false << false;
        QTest::newRow("quote in the name") << "REJESTR' OR ''='" << "NETTO' OR ''='" << false << false;
        QTest::newRow("long name") << QString(300, 'A') << QString(300, 'B') << false << false;
        QTest::newRow("empty") << "" << "" << false << false;
    }
    void jestPoleITabela()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, pole);
        QFETCH(bool, tabelaJest);
        QFETCH(bool, poleJest);
        Baza &b = NowaBaza(false);
        QCOMPARE(JestTabela(b, tabela), tabelaJest);
        QCOMPARE(JestPole(b, tabela, pole), poleJest);
    }
};

QTEST_MAIN(TestSchemat)
#include "tst_schemat.moc"
