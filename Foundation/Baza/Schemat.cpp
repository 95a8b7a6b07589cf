// Presence of schema objects and the upgrade run at every start.
#include "Baza/Schemat.h"

#include "Baza/Baza.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace {

int g_limitInstrukcji = -1;
int g_wykonane = 0;
TworzeniePostepu g_postep;

// Rows of a table whose defaults one statement of the one-time fill writes; a table of more
// rows than this shows the fill's progress.
constexpr int WierszeCzesciDomyslnych = 20000;

// Seconds an upgrade waits for another workstation's upgrade to end (Aktualizacja::Kolejka).
constexpr int CzekanieNaAktualizacje = 60;

// Names are compared trimmed and upper-cased; the value is always bound, never written into
// the text. The cast keeps a long name from failing against the CHAR(31) system columns.
QString Parametr(const char *nazwa)
{
    return QStringLiteral("CAST(:%1 AS VARCHAR(255) CHARACTER SET UTF8)").arg(QLatin1String(nazwa));
}

QString Nazwa(const QString &nazwa) { return nazwa.trimmed().toUpper(); }

bool JestWiersz(Baza &baza, const QString &sql, const QList<QPair<QString, QString>> &parametry)
{
    // no object has a name longer than the system tables hold
    for (const auto &p : parametry)
        if (Nazwa(p.second).size() > 255)
            return false;
    Transakcja tr(baza, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    for (const auto &p : parametry)
        q.UstawTekst(p.first, Nazwa(p.second));
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    tr.Commit();
    return jest;
}

} // namespace

bool JestPole(Baza &baza, const QString &tabela, const QString &pole)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE UPPER(TRIM(RDB$RELATION_NAME)) = %1"
                                     " AND UPPER(TRIM(RDB$FIELD_NAME)) = %2")
                          .arg(Parametr("NAZWA"), Parametr("POLE")),
                      {{QStringLiteral("NAZWA"), tabela}, {QStringLiteral("POLE"), pole}});
}

bool JestTabela(Baza &baza, const QString &tabela)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                                     " AND RDB$VIEW_BLR IS NULL AND UPPER(TRIM(RDB$RELATION_NAME)) = %1")
                          .arg(Parametr("NAZWA")),
                      {{QStringLiteral("NAZWA"), tabela}});
}

bool JestGenerator(Baza &baza, const QString &generator)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE UPPER(TRIM(RDB$GENERATOR_NAME)) = %1")
                          .arg(Parametr("NAZWA")),
                      {{QStringLiteral("NAZWA"), generator}});
}

bool JestTrigger(Baza &baza, const QString &trigger)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE UPPER(TRIM(RDB$TRIGGER_NAME)) = %1")
                          .arg(Parametr("NAZWA")),
                      {{QStringLiteral("NAZWA"), trigger}});
}

bool JestIndeks(Baza &baza, const QString &indeks)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE UPPER(TRIM(RDB$INDEX_NAME)) = %1")
                          .arg(Parametr("NAZWA")),
                      {{QStringLiteral("NAZWA"), indeks}});
}

bool JestKluczObcy(Baza &baza, const QString &tabela, const QString &pole, const QString &tabelaDocelowa)
{
    return JestWiersz(
        baza,
        QStringLiteral(
            "SELECT 1 FROM RDB$RELATION_CONSTRAINTS FK"
            " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = FK.RDB$INDEX_NAME"
            " JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = FK.RDB$CONSTRAINT_NAME"
            " JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ"
            " WHERE FK.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"
            " AND UPPER(TRIM(FK.RDB$RELATION_NAME)) = CAST(:TABELA AS VARCHAR(255) CHARACTER SET UTF8)"
            " AND UPPER(TRIM(S.RDB$FIELD_NAME)) = CAST(:POLE AS VARCHAR(255) CHARACTER SET UTF8)"
            " AND UPPER(TRIM(UQ.RDB$RELATION_NAME)) = CAST(:DOCELOWA AS VARCHAR(255) CHARACTER SET UTF8)"),
        {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("POLE"), pole}, {QStringLiteral("DOCELOWA"), tabelaDocelowa}});
}

bool JestOgraniczenie(Baza &baza, const QString &ograniczenie)
{
    return JestWiersz(baza,
                      QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE UPPER(TRIM(RDB$CONSTRAINT_NAME)) = %1")
                          .arg(Parametr("NAZWA")),
                      {{QStringLiteral("NAZWA"), ograniczenie}});
}

QString KluczFIFO(bool wplaty)
{
    const QString wolna = wplaty ? QStringLiteral("DEBET>0 AND DEBET>DEBETROZLICZ")
                                 : QStringLiteral("CREDIT>0 AND CREDIT>CREDITROZLICZ AND CREDITROZLICZ<>-1");
    // an id, shifted by 2^31, in ten digits; a date as its days since 1.1.0001, in seven
    return QStringLiteral("IIF(ZAKSIEGOWANY='Y' AND %1, LPAD(IDRACHUNKIWAL+2147483648, 10, '0') || "
                          "LPAD(DATEDIFF(DAY FROM DATE '0001-01-01' TO DATA), 7, '0') || "
                          "LPAD(IDRACHUNEK+2147483648, 10, '0'), NULL)")
        .arg(wolna);
}

QString PrefiksKluczaFIFO(const QString &parametr)
{
    return QStringLiteral("LPAD(CAST(:%1 AS INTEGER)+2147483648, 10, '0')").arg(parametr);
}

void UstawLimitInstrukcji(int n) { g_limitInstrukcji = n; }

void UstawPostepAktualizacji(TworzeniePostepu tworzenie) { g_postep = std::move(tworzenie); }

QString ZnacznikDomyslnych(const QString &tabela) { return QStringLiteral("G$_DOMYSLNE_") + tabela.toUpper(); }

QString ZnacznikDatRozliczen() { return QStringLiteral("G$_DATYROZLICZ_OZNACZONE"); }

int WykonaneInstrukcje() { return g_wykonane; }

namespace {

// One run of the upgrade: every statement in its own committed transaction, followed by its
// message, under the wait cursor.
class Aktualizacja
{
public:
    explicit Aktualizacja(Baza &baza) : b(baza) {}
    ~Aktualizacja()
    {
        // The register grid got a new column: forget the saved layout so that it shows
        // (also when the rest of the step was cut short).
        if (m_usunUkladWidoku && !FolderRoboczy.isEmpty())
            QFile::remove(FolderRoboczy + QStringLiteral("/widok.ini"));
    }
    Aktualizacja(const Aktualizacja &) = delete;
    Aktualizacja &operator=(const Aktualizacja &) = delete;

    void Uruchom();

private:
    void Kroki();
    Baza &b;
    bool m_usunUkladWidoku = false;

    void Limit() const
    {
        if (g_limitInstrukcji >= 0 && g_wykonane >= g_limitInstrukcji)
            throw BladBazy(QStringLiteral("Aktualizacja bazy danych została przerwana."));
    }

    void Wykonaj(const QString &sql, const QString &komunikat)
    {
        Limit();
        KursorOczekiwania kursor;
        b.WykonajDDL(sql);
        ++g_wykonane;
        KomunikatSerwisowy(komunikat);
    }

    // A statement with bound parameters, in its own transaction, that writes only what is still
    // missing (its own condition sees what others committed before it runs); the message follows
    // when it wrote something. Another workstation writing the same rows at the same moment makes
    // it fail (a key it inserted, a row it changed): then `jest` tells whether what the
    // statement writes is there now, as wanted.
    template <typename Ustaw, typename Jest>
    void WykonajDML(const QString &sql, const QString &komunikat, Ustaw ustaw, Jest jest)
    {
        Limit();
        KursorOczekiwania kursor;
        int zmienione = -1;
        try {
            Transakcja tr(b, OpcjeTransakcji::OdczytZatwierdzonych());
            Zapytanie q(tr, sql);
            ustaw(q);
            q.Wykonaj();
            zmienione = q.LiczbaZmienionych();
            q.Zamknij();
            tr.Commit();
        } catch (const BladBazy &) {
            if (!jest())
                throw;
            return;
        }
        ++g_wykonane;
        if (zmienione != 0)
            KomunikatSerwisowy(komunikat);
    }

    // An object created when it is not there. Another workstation starting at the same moment
    // (past the time it waits for this one's upgrade) may create it between the question and the
    // statement: then the statement fails and the object is there, as wanted. Two attachments
    // creating one index (a foreign key's too) at once may also both fail ("too many keys defined
    // for index": at its commit each counts the other's key columns as well); then it is tried
    // again.
    template <typename Jest>
    void Utworz(Jest jest, const QString &sql, const QString &komunikat)
    {
        for (int proba = 1;; ++proba) {
            if (jest())
                return;
            Limit();
            try {
                KursorOczekiwania kursor;
                b.WykonajDDL(sql);
            } catch (const BladBazy &) {
                if (jest())
                    return;
                if (proba == ProbyUtworzenia)
                    throw;
                QThread::msleep(100 * proba);
                continue;
            }
            ++g_wykonane;
            KomunikatSerwisowy(komunikat);
            return;
        }
    }
    static constexpr int ProbyUtworzenia = 3;

    void Kolumna(const QString &tabela, const QString &pole, const QString &sql, const QString &komunikat)
    {
        Utworz([&] { return JestPole(b, tabela, pole); }, sql, komunikat);
    }
    // A column added with a default reads NULL in the rows that were there before it, not the
    // default; so do the rows of a database upgraded by an older version. Such rows get their
    // defaults once per database, after the table's last column was added: in parts of the
    // table's key (each committed; the progress shown for a large table), and then the database
    // records it (the generator ZnacznikDomyslnych), so that later starts pay for no pass over
    // the table. A column added later needs a fill of its own under a new mark. Another
    // workstation holding one of those rows makes the fill wait for a later start (nothing is
    // recorded): the program reads NULL numbers as 0 meanwhile.
    void Domyslne(const QString &tabela, const QString &klucz, const QList<QPair<QString, int>> &pola);
    void Tabela(const QString &tabela, const QString &sql, const QString &komunikat)
    {
        Utworz([&] { return JestTabela(b, tabela); }, sql, komunikat);
    }
    void Indeks(const QString &indeks, const QString &sql, const QString &komunikat)
    {
        Utworz([&] { return JestIndeks(b, indeks); }, sql, komunikat);
    }
    void Generator(const QString &generator, const QString &komunikat)
    {
        Utworz([&] { return JestGenerator(b, generator); }, QStringLiteral("CREATE GENERATOR \"%1\"").arg(generator),
               komunikat);
    }
    // A foreign key of tabela(pole) to docelowa(pole), named FK_<tabela>_<docelowa>. A key of that
    // column to that table under another name (the engine's INTEG_n of a database upgraded by an
    // earlier version) counts as there.
    void KluczObcy(const QString &tabela, const QString &pole, const QString &docelowa, const QString &komunikat)
    {
        Utworz([&] { return JestKluczObcy(b, tabela, pole, docelowa); },
               QStringLiteral("ALTER TABLE \"%1\" ADD CONSTRAINT \"FK_%1_%3\" FOREIGN KEY (\"%2\") REFERENCES \"%3\"(\"%2\")")
                   .arg(tabela, pole, docelowa),
               komunikat);
    }
    // The id trigger: a row inserted without an id gets the next value of the generator.
    void TriggerId(const QString &tabela, const QString &pole, const QString &komunikat)
    {
        const QString trigger = QStringLiteral("T$_") + pole;
        Utworz([&] { return JestTrigger(b, trigger); },
               QStringLiteral("CREATE TRIGGER \"%1\" FOR \"%2\"\n"
                              "ACTIVE BEFORE INSERT POSITION 0\n"
                              "AS\n"
                              "BEGIN\n"
                              "  IF (NEW.\"%3\" IS NULL) THEN\n"
                              "    NEW.\"%3\" = GEN_ID(\"G$_%3\", 1);\n"
                              "END")
                   .arg(trigger, tabela, pole),
               komunikat);
    }
    // An event trigger: every committed change of the table posts its event.
    void TriggerZdarzenia(const QString &trigger, const QString &tabela, const QString &kiedy, const QString &cialo,
                          const QString &komunikat)
    {
        Utworz([&] { return JestTrigger(b, trigger); },
               QStringLiteral("CREATE TRIGGER \"%1\" FOR \"%2\"\n"
                              "ACTIVE AFTER %3 POSITION 0\n")
                       .arg(trigger, tabela, kiedy)
                   + cialo,
               komunikat);
    }

    void KontrahentIDokumentyZaliczek();
    void DatyRozliczen();
    void UsunPowtorzoneKlucze();
    // Waits until no other workstation upgrades the database and keeps the others waiting
    // until this upgrade ends (m_kolejka); false when it went on without waiting.
    bool Kolejka();
    std::unique_ptr<Transakcja> m_kolejka;
};

const QString REJESTR_ZMIANA = QStringLiteral("Zmodyfikowano bazę danych REJESTR");
const QString ROZLICZENIE_ZMIANA = QStringLiteral("Zmodyfikowano bazę danych ROZLICZENIE");
const QString RACHUNEK_ZMIANA = QStringLiteral("Zmodyfikowano bazę danych RACHUNEK");

// An upgrade that could not wait for another workstation's and failed beside it (a column the
// other added not yet visible to this attachment, ...) runs once more: its steps skip what is
// done.
void Aktualizacja::Uruchom()
{
    for (int proba = 1;; ++proba) {
        const bool poKolei = Kolejka();
        try {
            Kroki();
            return;
        } catch (const BladBazy &) {
            if (poKolei || proba == 2)
                throw;
        }
        QThread::msleep(500);
    }
}

void Aktualizacja::Kroki()
{
    // 1-4
    Kolumna("Rejestr", "KorektaPLN", R"(alter table REJESTR add "KOREKTAPLN" "PIENIADZE" DEFAULT 0)", REJESTR_ZMIANA);
    Kolumna("Rejestr", "TerminPlatnosci", R"(alter table REJESTR add "TERMINPLATNOSCI" DATE)", REJESTR_ZMIANA);
    Kolumna("Rejestr", "DataPrzeli", R"(alter table REJESTR add "DATAPRZELI" DATE)", REJESTR_ZMIANA);
    Kolumna("Rozliczenie", "DataPrzeli", R"(alter table ROZLICZENIE add "DATAPRZELI" DATE)", ROZLICZENIE_ZMIANA);

    // 5: the edit lock of a document and the events of the register and the settlements
    Kolumna("Rejestr", "Zalokowany", R"(alter table REJESTR add "ZALOKOWANY" CHAR(1))", REJESTR_ZMIANA);
    for (const QString &tabela : {QStringLiteral("REJESTR"), QStringLiteral("ROZLICZENIE")}) {
        const QString cialo = QStringLiteral("as\nBEGIN\nPOST_EVENT '%1';\nend")
                                  .arg(tabela == QLatin1String("REJESTR") ? QStringLiteral("OdswiezRejestr")
                                                                          : QStringLiteral("OdswiezRozliczenie"));
        TriggerZdarzenia("T_" + tabela + "_DELETE", tabela, "DELETE", cialo,
                         QStringLiteral("Zmodyfikowano bazę danych WYZWALACZ-delete"));
        TriggerZdarzenia("T_" + tabela + "_INSERT", tabela, "INSERT", cialo,
                         QStringLiteral("Zmodyfikowano bazę danych WYZWALACZ-insert"));
        TriggerZdarzenia("T_" + tabela + "_UPDATE", tabela, "UPDATE", cialo,
                         QStringLiteral("Zmodyfikowano bazę danych WYZWALACZ-update"));
    }

    // 6: own currency accounts
    const QString rachunkiWal = QStringLiteral("Utworzono tabelę RACHUNKIWAL");
    Tabela("RACHUNKIWAL",
           "CREATE TABLE \"RACHUNKIWAL\" (\n"
           "  \"IDRACHUNKIWAL\" INTEGER NOT NULL,\n"
           "  \"IDFIRMA\" INTEGER NOT NULL,\n"
           "  \"IDWALUTA\" INTEGER NOT NULL,\n"
           "  \"BANK\" CHAR(50) CHARACTER SET WIN1250 NOT NULL COLLATE PXW_PLK,\n"
           "  \"NUMER\" CHAR(26) CHARACTER SET WIN1250 NOT NULL COLLATE PXW_PLK,\n"
           "  \"OPIS\" CHAR(50) CHARACTER SET WIN1250,\n"
           "  \"DATA\" DATE NOT NULL,\n"
           "  \"SALDOPOCZ\" \"PIENIADZE\",\n"
           "  \"METODA\" INTEGER NOT NULL,\n"
           "  \"JEDNOSTKAPOCZ\" INTEGER NOT NULL,\n"
           "  \"KURSPOCZ\" \"PIENIADZE\",\n"
           "  CONSTRAINT \"PK_RACHUNKIWAL\" PRIMARY KEY (\"IDRACHUNKIWAL\"))",
           rachunkiWal);
    KluczObcy("RACHUNKIWAL", "IDFIRMA", "FIRMA", rachunkiWal);
    KluczObcy("RACHUNKIWAL", "IDWALUTA", "WALUTA", rachunkiWal);
    Generator("G$_IDRACHUNKIWAL", rachunkiWal);
    TriggerId("RACHUNKIWAL", "IDRACHUNKIWAL", rachunkiWal);

    // 7: operations on own accounts
    const QString rachunek = QStringLiteral("Utworzono tabelę RACHUNEK");
    Tabela("RACHUNEK",
           "CREATE TABLE \"RACHUNEK\" (\n"
           "  \"IDRACHUNEK\" INTEGER NOT NULL,\n"
           "  \"IDRACHUNKIWAL\" INTEGER NOT NULL,\n"
           "  \"IDFIRMA\" INTEGER NOT NULL,\n"
           "  \"IDKONTRAHENT\" INTEGER,\n"
           "  \"IDWALUTA\" INTEGER NOT NULL,\n"
           "  \"NUMER\" CHAR(30) CHARACTER SET WIN1250,\n"
           "  \"DATA\" DATE NOT NULL,\n"
           "  \"DEBET\" \"PIENIADZE\",\n"
           "  \"CREDIT\" \"PIENIADZE\",\n"
           "  \"SALDO\" \"PIENIADZE\",\n"
           "  \"DEBETROZLICZ\" \"PIENIADZE\",\n"
           "  \"KURS\" \"KURS\",\n"
           "  \"JEDNOSTKA\" INTEGER NOT NULL,\n"
           "  \"IDRODZAJETABEL\" INTEGER,\n"
           "  \"NUMERTABELI\" CHAR(30) CHARACTER SET WIN1250,\n"
           "  \"DATAPRZELI\" DATE NOT NULL,\n"
           "  \"ROZNICADODATNIA\" \"PIENIADZE\",\n"
           "  \"ZALOKOWANY\" CHAR(1) CHARACTER SET WIN1250,\n"
           "  \"ZAKSIEGOWANY\" CHAR(1) CHARACTER SET WIN1250 DEFAULT 'N',\n"
           "  \"OPIS\" CHAR(50) CHARACTER SET WIN1250,\n"
           "  CONSTRAINT \"PK_RACHUNEK\" PRIMARY KEY (\"IDRACHUNEK\"))",
           rachunek);
    Indeks("DATA1", R"(CREATE INDEX "DATA1" ON "RACHUNEK"("DATA"))", rachunek);
    KluczObcy("RACHUNEK", "IDKONTRAHENT", "KONTRAHENT", rachunek);
    KluczObcy("RACHUNEK", "IDFIRMA", "FIRMA", rachunek);
    KluczObcy("RACHUNEK", "IDRODZAJETABEL", "RODZAJETABEL", rachunek);
    KluczObcy("RACHUNEK", "IDWALUTA", "WALUTA", rachunek);
    KluczObcy("RACHUNEK", "IDRACHUNKIWAL", "RACHUNKIWAL", rachunek);
    Generator("G$_IDRACHUNEK", rachunek);
    TriggerId("RACHUNEK", "IDRACHUNEK", rachunek);
    const QString cialoRachunku = QStringLiteral("AS\nbegin\nPOST_EVENT 'OdswiezRachunek';\nend");
    TriggerZdarzenia("T_RACHUNEK_INSERT", "RACHUNEK", "INSERT", cialoRachunku, rachunek);
    TriggerZdarzenia("T_RACHUNEK_UPDATE", "RACHUNEK", "UPDATE", cialoRachunku, rachunek);
    TriggerZdarzenia("T_RACHUNEK_DELETE", "RACHUNEK", "DELETE", cialoRachunku, rachunek);

    // 8-9
    Kolumna("RACHUNEK", "RAVG", R"(alter table RACHUNEK add "RAVG" "PIENIADZE" DEFAULT 0)", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "HISTORAVG", R"(alter table RACHUNEK add "HISTORAVG" "KURS" DEFAULT 0)", RACHUNEK_ZMIANA);

    // 10: historical rates of the layers consumed by a posting
    Tabela("HISTORYCZNE",
           "CREATE TABLE \"HISTORYCZNE\" (\n"
           "  \"IDHISTORYCZNE\" INTEGER NOT NULL,\n"
           "  \"IDRACHUNEK\" INTEGER NOT NULL,\n"
           "  \"IDWALUTA\" INTEGER NOT NULL,\n"
           "  \"NUMER\" CHAR(30) CHARACTER SET WIN1250,\n"
           "  \"DATA\" DATE NOT NULL,\n"
           "  \"DEBET\" NUMERIC(18, 4),\n"
           "  \"KURS\" NUMERIC(7, 4),\n"
           "  \"JEDNOSTKA\" INTEGER,\n"
           "  \"NUMERTABELI\" CHAR(30) CHARACTER SET WIN1250,\n"
           "  \"DATAPRZELI\" DATE,\n"
           "  \"OPIS\" CHAR(50) CHARACTER SET WIN1250,\n"
           "  CONSTRAINT \"PK_HISTORYCZNE\" PRIMARY KEY (\"IDHISTORYCZNE\"))",
           QStringLiteral("Utworzono tabelę HISTORYCZNE"));
    Indeks("IDRACHUNEK1", R"(CREATE INDEX "IDRACHUNEK1" ON "HISTORYCZNE"("IDRACHUNEK"))",
           QStringLiteral("Utworzono index w tabeli HISTORYCZNE"));
    KluczObcy("HISTORYCZNE", "IDRACHUNEK", "RACHUNEK", QStringLiteral("Utworzono powiązanie w tabeli HISTORYCZNE"));
    KluczObcy("HISTORYCZNE", "IDWALUTA", "WALUTA", QStringLiteral("Utworzono powiązanie w tabeli HISTORYCZNE"));
    Generator("G$_IDHISTORYCZNE", QStringLiteral("Utworzono generator w tabeli HISTORYCZNE"));
    TriggerId("HISTORYCZNE", "IDHISTORYCZNE", QStringLiteral("Utworzono wyzwalacz w tabeli HISTORYCZNE"));

    // 11-17
    Kolumna("RACHUNEK", "NIEOBLICZAJ", R"(alter table RACHUNEK add "NIEOBLICZAJ" CHAR(1))", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "IDROZLICZENIE", R"(alter table RACHUNEK add "IDROZLICZENIE" INTEGER)", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "DOIDRACHUNEK", R"(alter table RACHUNEK add "DOIDRACHUNEK" INTEGER)", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "HISTORFIFO", R"(alter table RACHUNEK add "HISTORFIFO" "KURS" DEFAULT 0)", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "KOREKTAPLN", R"(alter table RACHUNEK add "KOREKTAPLN" "PIENIADZE" DEFAULT 0)", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "KONTRAH_MT", R"(alter table RACHUNEK add "KONTRAH_MT" CHAR(35))", RACHUNEK_ZMIANA);
    Kolumna("RACHUNEK", "CREDITROZLICZ", R"(alter table RACHUNEK add "CREDITROZLICZ" "PIENIADZE" DEFAULT -1)",
            RACHUNEK_ZMIANA);

    // 18
    KontrahentIDokumentyZaliczek();

    // 19-23
    Kolumna("ROZLICZENIE", "IDFIRMA", R"(alter table ROZLICZENIE add "IDFIRMA" INTEGER)", ROZLICZENIE_ZMIANA);
    Kolumna("ROZLICZENIE", "IDKONTRAHENT", R"(alter table ROZLICZENIE add "IDKONTRAHENT" INTEGER)", ROZLICZENIE_ZMIANA);
    Kolumna("ROZLICZENIE", "KOREKTAPLN", R"(alter table ROZLICZENIE add "KOREKTAPLN" "PIENIADZE" DEFAULT 0)",
            ROZLICZENIE_ZMIANA);
    Kolumna("ROZLICZENIE", "ODIDRACHUNEK", R"(alter table ROZLICZENIE add "ODIDRACHUNEK" INTEGER)",
            QStringLiteral("Zmodyfikowano bazę danych ROZLICZENIE - dodano ODIDRACHUNEK"));
    Kolumna("RACHUNEK", "KWOTADOROZLICZ", R"(alter table RACHUNEK add "KWOTADOROZLICZ" "PIENIADZE" DEFAULT 0)",
            QStringLiteral("Zmodyfikowano bazę danych RACHUNEK - pole KwotaDoRozlicz"));

    // 24
    DatyRozliczen();

    Domyslne(QStringLiteral("REJESTR"), QStringLiteral("IDREJESTR"), {{QStringLiteral("KOREKTAPLN"), 0}});
    Domyslne(QStringLiteral("ROZLICZENIE"), QStringLiteral("IDROZLICZENIE"), {{QStringLiteral("KOREKTAPLN"), 0}});
    Domyslne(QStringLiteral("RACHUNEK"), QStringLiteral("IDRACHUNEK"), {{QStringLiteral("RAVG"), 0},
                                          {QStringLiteral("HISTORAVG"), 0},
                                          {QStringLiteral("HISTORFIFO"), 0},
                                          {QStringLiteral("KOREKTAPLN"), 0},
                                          {QStringLiteral("CREDITROZLICZ"), -1},
                                          {QStringLiteral("KWOTADOROZLICZ"), 0}});

    // posting reads an account's neighbouring operations and its free layers through these
    const QString indeksRachunku = QStringLiteral("Utworzono index w tabeli RACHUNEK");
    // the account view reads its operations' ids in its order through this, instead of sorting
    // the account
    Indeks("RACHUNEK_WIDOK", R"(CREATE INDEX "RACHUNEK_WIDOK" ON "RACHUNEK"("IDRACHUNKIWAL", "DATA", "IDRACHUNEK"))",
           indeksRachunku);
    Indeks("RACHUNEK_KOLEJNOSC",
           R"(CREATE DESCENDING INDEX "RACHUNEK_KOLEJNOSC" ON "RACHUNEK"("IDRACHUNKIWAL", "ZAKSIEGOWANY", "DATA", "IDRACHUNEK"))",
           indeksRachunku);
    Indeks("RACHUNEK_WOLNE_WPLATY",
           R"(CREATE INDEX "RACHUNEK_WOLNE_WPLATY" ON "RACHUNEK" COMPUTED BY )"
           R"((IIF(ZAKSIEGOWANY='Y' AND DEBET>0 AND DEBET>DEBETROZLICZ, IDRACHUNKIWAL, NULL)))",
           indeksRachunku);
    Indeks("RACHUNEK_WOLNE_WYPLATY",
           R"(CREATE INDEX "RACHUNEK_WOLNE_WYPLATY" ON "RACHUNEK" COMPUTED BY )"
           R"((IIF(ZAKSIEGOWANY='Y' AND CREDIT>0 AND CREDIT>CREDITROZLICZ AND CREDITROZLICZ<>-1, IDRACHUNKIWAL, NULL)))",
           indeksRachunku);
    // the deposits of a transfer (editing and deleting an operation), the settlements made
    // from an operation, and the prepayments of a contractor (in a currency): without these
    // each reads the whole table
    Indeks("RACHUNEK_DOIDRACHUNEK", R"(CREATE INDEX "RACHUNEK_DOIDRACHUNEK" ON "RACHUNEK"("DOIDRACHUNEK"))",
           indeksRachunku);
    const QString indeksRozliczen = QStringLiteral("Utworzono index w tabeli ROZLICZENIE");
    Indeks("ROZLICZENIE_ODIDRACHUNEK",
           R"(CREATE INDEX "ROZLICZENIE_ODIDRACHUNEK" ON "ROZLICZENIE"("ODIDRACHUNEK"))", indeksRozliczen);
    Indeks("ROZLICZENIE_KONTRAHENT",
           R"(CREATE INDEX "ROZLICZENIE_KONTRAHENT" ON "ROZLICZENIE"("IDKONTRAHENT", "IDREJESTR", "IDWALUTA"))",
           indeksRozliczen);

    // a FIFO walk reads an account's free layers in their order through these and stops at the
    // amount (KluczFIFO)
    Indeks("RACHUNEK_FIFO_WPLATY",
           QStringLiteral(R"(CREATE INDEX "RACHUNEK_FIFO_WPLATY" ON "RACHUNEK" COMPUTED BY (%1))").arg(KluczFIFO(true)),
           indeksRachunku);
    Indeks("RACHUNEK_FIFO_WYPLATY",
           QStringLiteral(R"(CREATE INDEX "RACHUNEK_FIFO_WYPLATY" ON "RACHUNEK" COMPUTED BY (%1))").arg(KluczFIFO(false)),
           indeksRachunku);

    // foreign keys that two starts of an earlier version added twice
    UsunPowtorzoneKlucze();
}

void Aktualizacja::Domyslne(const QString &tabela, const QString &klucz, const QList<QPair<QString, int>> &pola)
{
    const QString znacznik = ZnacznikDomyslnych(tabela);
    if (JestGenerator(b, znacznik))
        return;
    QStringList ustaw, warunek;
    for (const auto &p : pola) {
        ustaw << QStringLiteral("\"%1\" = COALESCE(\"%1\", %2)").arg(p.first).arg(p.second);
        warunek << QStringLiteral("\"%1\" IS NULL").arg(p.first);
    }
    const QString zmiana = QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" <= :DO AND (%4)")
                               .arg(tabela, ustaw.join(QStringLiteral(", ")), klucz, warunek.join(QStringLiteral(" OR ")));
    OpcjeTransakcji opcje;
    opcje.czekaj = false;
    try {
        Limit();
        KursorOczekiwania kursor;
        qint64 wszystkie = 0;
        {
            Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
            Zapytanie q(tr, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabela));
            q.Otworz();
            wszystkie = q.Int64(0);
            q.Zamknij();
            tr.Commit();
        }
        std::unique_ptr<PostepAktualizacji> postep;
        if (g_postep && wszystkie > WierszeCzesciDomyslnych)
            postep = g_postep(QStringLiteral("Jednorazowe uzupełnianie danych w tabeli %1 po aktualizacji programu.\n"
                                             "Proszę czekać.")
                                  .arg(tabela));
        // the parts follow the key: the last key of the next part, then its rows
        Transakcja odczyt(b, OpcjeTransakcji::TylkoOdczyt(), false);
        Zapytanie pierwszaCzesc(odczyt, QStringLiteral("SELECT MAX(K) FROM (SELECT FIRST %1 \"%2\" AS K FROM \"%3\" ORDER BY"
                                                       " \"%2\")")
                                            .arg(WierszeCzesciDomyslnych)
                                            .arg(klucz, tabela));
        Zapytanie nastepnaCzesc(odczyt, QStringLiteral("SELECT MAX(K) FROM (SELECT FIRST %1 \"%2\" AS K FROM \"%3\" WHERE"
                                                       " \"%2\" > :OD ORDER BY \"%2\")")
                                            .arg(WierszeCzesciDomyslnych)
                                            .arg(klucz, tabela));
        bool pierwsza = true;
        qint64 od = 0, zrobione = 0;
        for (;;) {
            odczyt.Start();
            Zapytanie &q = pierwsza ? pierwszaCzesc : nastepnaCzesc;
            if (!pierwsza)
                q.UstawInt64(QStringLiteral("OD"), od);
            q.Otworz();
            const bool jest = !q.JestNull(0);
            const qint64 do_ = q.Int64(0);
            q.Zamknij();
            odczyt.Commit();
            if (!jest)
                break;
            Transakcja tr(b, opcje);
            Zapytanie u(tr, pierwsza ? zmiana : zmiana + QStringLiteral(" AND \"%1\" > :OD").arg(klucz));
            u.UstawInt64(QStringLiteral("DO"), do_);
            if (!pierwsza)
                u.UstawInt64(QStringLiteral("OD"), od);
            u.Wykonaj();
            u.Zamknij();
            tr.Commit();
            zrobione = std::min(wszystkie, zrobione + WierszeCzesciDomyslnych);
            if (postep)
                postep->Postep(zrobione, wszystkie);
            od = do_;
            pierwsza = false;
        }
    } catch (const BladBazy &e) {
        if (!JestKonfliktemBlokady(e))
            throw;
        return;
    }
    Generator(znacznik, QStringLiteral("Uzupełniono wartości domyślne w tabeli %1").arg(tabela));
}

// Contractor 1 serves every company; documents 1 and 2 hold the prepayments not yet assigned.
// A contractor 1 whose name is blank gets the name (whether its row is there or not); each
// prepayment document is added only when its row is missing, so a partly seeded database is
// completed instead of failing on the rows already there. Each is asked first (a start on a
// seeded database writes nothing), then written by one statement that writes only what is still
// missing when it runs.
void Aktualizacja::KontrahentIDokumentyZaliczek()
{
    const auto kontrahentBezNazwy = [this] {
        Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT NAZWA1, NAZWA2 FROM KONTRAHENT WHERE IDKONTRAHENT = :ID"));
        q.UstawInt(QStringLiteral("ID"), KontrahentNieokreslony);
        q.Otworz();
        const bool bezNazwy = q.Eof() || (q.Tekst(0).trimmed() + q.Tekst(1).trimmed()).isEmpty();
        q.Zamknij();
        tr.Commit();
        return bezNazwy;
    };
    if (kontrahentBezNazwy())
        WykonajDML(QStringLiteral("MERGE INTO KONTRAHENT K USING (SELECT CAST(:ID AS INTEGER) AS ID FROM RDB$DATABASE) N"
                                  " ON K.IDKONTRAHENT = N.ID"
                                  " WHEN MATCHED AND TRIM(COALESCE(K.NAZWA1, '') || COALESCE(K.NAZWA2, '')) = '' THEN"
                                  " UPDATE SET NAZWA1 = :NAZWA, NAZWA2 = :NAZWA"
                                  " WHEN NOT MATCHED THEN INSERT (IDKONTRAHENT, NAZWA1, NAZWA2) VALUES (N.ID, :NAZWA, :NAZWA)"),
                   QStringLiteral("Dodano kontrahenta nr 1"),
                   [](Zapytanie &q) {
                       q.UstawInt(QStringLiteral("ID"), KontrahentNieokreslony);
                       q.UstawTekst(QStringLiteral("NAZWA"), QStringLiteral("kontrahent nieokreślony"));
                   },
                   [&] { return !kontrahentBezNazwy(); });

    struct Dokument
    {
        int id, status;
        const char16_t *numer, *komunikat;
    };
    const Dokument dokumenty[] = {
        {DokumentyZaliczek[0], 0, u"Zaliczki sprzedaż", u"Dodano zapis w rejestrze - zaliczki sprzedaż"},
        {DokumentyZaliczek[1], 1, u"Zaliczki zakupy", u"Dodano zapis w rejestrze - zaliczki zakupy"},
    };
    for (const Dokument &d : dokumenty) {
        const auto jest = [this, &d] {
            Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
            Zapytanie q(tr, QStringLiteral("SELECT 1 FROM REJESTR WHERE IDREJESTR = :ID"));
            q.UstawInt(QStringLiteral("ID"), d.id);
            q.Otworz();
            const bool jest = !q.Eof();
            q.Zamknij();
            tr.Commit();
            return jest;
        };
        if (jest())
            continue;
        WykonajDML(QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                                  " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA)"
                                  " SELECT CAST(:ID AS INTEGER), CAST(:STATUS AS INTEGER), CAST(:NUMER AS CHAR(30)),"
                                  " CAST(:DATA AS DATE), 0, 0, 0, 1, CAST(:WALUTA AS INTEGER),"
                                  " CAST(:KONTRAHENT AS INTEGER), 0, 0 FROM RDB$DATABASE"
                                  " WHERE NOT EXISTS (SELECT 1 FROM REJESTR R WHERE R.IDREJESTR = :ID)"),
                   QString::fromUtf16(d.komunikat),
                   [&d](Zapytanie &q) {
                       q.UstawInt(QStringLiteral("ID"), d.id);
                       q.UstawInt(QStringLiteral("STATUS"), d.status);
                       q.UstawTekst(QStringLiteral("NUMER"), QString::fromUtf16(d.numer));
                       q.UstawDate(QStringLiteral("DATA"), QDate::currentDate());
                       q.UstawInt(QStringLiteral("WALUTA"), WalutaDokumentowZaliczek);
                       q.UstawInt(QStringLiteral("KONTRAHENT"), KontrahentNieokreslony);
                   },
                   jest);
    }
}

// The settlement dates of a document. Documents settled before the column existed are marked
// so that the user looks at their settlements. The mark is put also when the column is there
// but the marking never ran (an upgrade cut short right after adding the column): then no
// document has any dates text yet. That question reads the register, so it is asked once per
// database: the database then records that the marking is settled (ZnacznikDatRozliczen), and a
// later start asks nothing.
void Aktualizacja::DatyRozliczen()
{
    const QString znacznik = ZnacznikDatRozliczen();
    if (JestGenerator(b, znacznik))
        return;
    bool oznacz = false;
    if (!JestPole(b, "Rejestr", "DatyRozlicz")) {
        Kolumna("Rejestr", "DatyRozlicz", R"(alter table REJESTR add "DATYROZLICZ" CHAR(118))", REJESTR_ZMIANA);
        m_usunUkladWidoku = true;
        oznacz = true;
    } else {
        Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT IIF(EXISTS(SELECT 1 FROM REJESTR WHERE DATYROZLICZ IS NOT NULL), 1, 0),"
                                       " IIF(EXISTS(SELECT 1 FROM REJESTR WHERE ROZLICZONE > 0), 1, 0)"
                                       " FROM RDB$DATABASE"));
        q.Otworz();
        oznacz = q.Int(0) == 0 && q.Int(1) != 0;
        q.Zamknij();
        tr.Commit();
    }
    if (oznacz) {
        try {
            Wykonaj(QStringLiteral("UPDATE REJESTR SET DATYROZLICZ='*** kliknij w ROZLICZENIA ***' WHERE ROZLICZONE>0"),
                    QStringLiteral("Do pól DATYROZLICZ wpisano *** kliknij w ROZLICZENIA *** "));
        } catch (const BladBazy &e) {
            // another workstation marks them at this moment (or holds a document): a later start
            // asks again, unless that one records the marking first
            if (!JestKonfliktemBlokady(e))
                throw;
            return;
        }
    }
    Generator(znacznik, QStringLiteral("Zapamiętano oznaczenie dokumentów rozliczonych przed polem DATYROZLICZ"));
}

// Workstations that start together upgrade one after another: the upgrade reserves the table
// GRUPA for protected write in a transaction of its own that lasts as long as the upgrade, so the
// other workstation's reservation waits until it ends and then finds every object there. Any
// other reservation of the table, and a write to it (a new document group), waits as well, for
// the time of an upgrade; reading it does not. The table is one that no step changes or refers
// to. An upgrade held up longer than CzekanieNaAktualizacje (another workstation filling a large
// table, or holding a group it writes) goes on without waiting: each step still counts an object
// made meanwhile as made.
bool Aktualizacja::Kolejka()
{
    m_kolejka.reset();
    OpcjeTransakcji opcje = OpcjeTransakcji::OdczytZatwierdzonych();
    opcje.limitCzasuBlokady = CzekanieNaAktualizacje;
    opcje.chronioneTabele = QStringList{QStringLiteral("GRUPA")};
    try {
        KursorOczekiwania kursor;
        m_kolejka = std::make_unique<Transakcja>(b, opcje);
        return true;
    } catch (const BladBazy &e) {
        qWarning("Aktualizacja bazy danych bez czekania na inne stanowisko: %s", e.what());
        return false;
    }
}

// Two starts of an earlier version at the same moment could add a foreign key twice (under two
// names the engine gave, each with its index). Of the keys of one table that are the same (the
// same columns referring to the same columns of the same table, with the same rules) one stays:
// the one named by this program, else the oldest; the others are dropped, each with its index
// (no row is touched). A key whose index a statement of another workstation uses now stays for
// a later start (the start does not wait for it): it costs its index's upkeep, nothing else.
void Aktualizacja::UsunPowtorzoneKlucze()
{
    struct Klucz
    {
        QString nazwa, tabela;
    };
    QHash<QString, QList<Klucz>> klucze; // by what the key is
    {
        Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
        QHash<QString, QStringList> kolumny;
        Zapytanie s(tr, QStringLiteral("SELECT TRIM(S.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS S"
                                       " JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME = S.RDB$INDEX_NAME"
                                       " ORDER BY S.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
        for (s.Otworz(); !s.Eof(); s.Nastepny())
            kolumny[s.Tekst(0)] << s.Tekst(1);
        s.Zamknij();
        Zapytanie q(tr, QStringLiteral("SELECT TRIM(FK.RDB$CONSTRAINT_NAME), TRIM(FK.RDB$RELATION_NAME), TRIM(FK.RDB$INDEX_NAME),"
                                       " TRIM(UQ.RDB$RELATION_NAME), TRIM(UQ.RDB$INDEX_NAME), TRIM(R.RDB$UPDATE_RULE),"
                                       " TRIM(R.RDB$DELETE_RULE) FROM RDB$RELATION_CONSTRAINTS FK"
                                       " JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = FK.RDB$CONSTRAINT_NAME"
                                       " JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ"
                                       " WHERE FK.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
        for (q.Otworz(); !q.Eof(); q.Nastepny()) {
            const QString co = QStringList{q.Tekst(1), kolumny.value(q.Tekst(2)).join(QLatin1Char(',')), q.Tekst(3),
                                           kolumny.value(q.Tekst(4)).join(QLatin1Char(',')), q.Tekst(5), q.Tekst(6)}
                                   .join(QLatin1Char('|'));
            klucze[co].append({q.Tekst(0), q.Tekst(1)});
        }
        q.Zamknij();
        tr.Commit();
    }
    static const QRegularExpression nadanaPrzezSilnik(QStringLiteral("^INTEG_(\\d+)$"));
    const auto wiek = [](const Klucz &k) {
        const QRegularExpressionMatch m = nadanaPrzezSilnik.match(k.nazwa);
        // a name of this program first, then the engine's in the order it gave them
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    for (QList<Klucz> &takieSame : klucze) {
        if (takieSame.size() < 2)
            continue;
        std::sort(takieSame.begin(), takieSame.end(), [&](const Klucz &x, const Klucz &y) {
            return std::make_pair(wiek(x), x.nazwa) < std::make_pair(wiek(y), y.nazwa);
        });
        for (qsizetype i = 1; i < takieSame.size(); ++i) {
            const Klucz &k = takieSame.at(i);
            Limit();
            try {
                // without waiting: the index of a key that a statement of another workstation
                // uses cannot go until that statement ends
                KursorOczekiwania kursor;
                OpcjeTransakcji opcje;
                opcje.czekaj = false;
                Transakcja tr(b, opcje);
                Zapytanie q(tr, QStringLiteral("ALTER TABLE \"%1\" DROP CONSTRAINT \"%2\"").arg(k.tabela, k.nazwa));
                q.Wykonaj();
                tr.Commit();
            } catch (const BladBazy &e) {
                // another workstation dropped it meanwhile, or the engine keeps it for now
                if (JestOgraniczenie(b, k.nazwa))
                    qWarning("Powtórzone powiązanie %s w tabeli %s zostaje: %s", qPrintable(k.nazwa),
                             qPrintable(k.tabela), e.what());
                continue;
            }
            ++g_wykonane;
            KomunikatSerwisowy(QStringLiteral("Usunięto powtórzone powiązanie w tabeli %1").arg(k.tabela));
        }
    }
}

} // namespace

void AktualizujBaze(Baza &baza)
{
    g_wykonane = 0;
    Aktualizacja aktualizacja(baza);
    aktualizacja.Uruchom();
}
