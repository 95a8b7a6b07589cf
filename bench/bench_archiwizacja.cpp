// Benchmark of the backup and restore through the services API against gbak -b / gbak -c on
// the same database: the program's own schema (the database template of the program folder,
// brought up to date by the schema upgrade, so every table, index, trigger, domain and
// generator a user's database has) holding a busy company's years: 300,000 account operations
// on 12 currency accounts, 100,000 register documents with 60,000 settlements, 1,000
// contractors, ten years of rate tables. The goals guard that the program's backup and restore
// are no slower than the server's own tool by more than a fifth (gbak before and after every
// run of the program's, best of three each).
// Run by hand: build/bench/bench_archiwizacja [operations] [template]
#include "Pomiar.h"

#include "Baza/Archiwizacja.h"
#include "Baza/Baza.h"
#include "Baza/Schemat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// main copies the database template into a temporary folder, upgrades it with AktualizujBaze and
// fills it through Wypelnij, then gives Pomiar::Porownaj four timing lambdas: gbak -b is the
// baseline of ArchiwizujBaze and gbak -c the baseline of OdtworzBaze. Each restore reads the
// backup file left by the last run of its own side, so the backup comparison has to run first.
// Every fixture row is made on the server by EXECUTE BLOCK loops from Petla, not row by row from
// the client. These three counts stay fixed whatever the operations argument is; the 2500 rate
// tables come to 250 a year over ten years.
constexpr int Rachunkow = 12;
constexpr int Kontrahentow = 1000;
constexpr int Tabel = 2500;

// EXECUTE BLOCK running `wstaw` for :i from `od` to `do_` - 1.
void Petla(Baza &b, int od, int do_, const QString &wstaw)
{
    // wstaw is pasted into the loop body, so it may hold several statements joined by ';', each
    // using the block's local :i. With od 0 and do_ 1000 the body runs 1000 times, for :i from 0
    // to 999.
    b.WykonajDDL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN %3; i = i + 1; END END")
                     .arg(od)
                     .arg(do_)
                     .arg(wstaw));
}

// The firm goes in first, the contractors and accounts next, and the operations after them,
// because later rows point at their ids. The rate tables take their kind from RODZAJETABEL, which
// the template has to fill. An operation goes to account 1 + MOD(:i, 12), and MOD(:i / 12, 2)
// makes :i 0–11 deposits, 12–23 withdrawals, and so on. Each account therefore alternates deposit
// and withdrawal. HISTORYCZNE row 0 copies operation 1 + 0 + 12 + 0 = 13, which is :i 12, the
// first withdrawal.
void Wypelnij(Baza &b, int operacji, int dokumentow, int rozliczen)
{
    b.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, NIP) VALUES (1, 'Kantor Łódź Sp. z o.o.', '7740001454')"));
    Petla(b, 0, Kontrahentow,
          QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, MIEJSCOWOSC, NIP, IDFIRMA) VALUES "
                         "(1000 + :i, 'Kontrahent zagraniczny nr ' || :i, 'GmbH & Co. KG', 'Hauptstraße ' || :i, "
                         "'Frankfurt am Main', 'DE' || (811128000 + :i), 1)"));
    // rate tables of ten years, a rate of the account currency in each
    Petla(b, 0, Tabel,
          QStringLiteral("INSERT INTO TABELA (IDTABELA, IDRODZAJETABEL, NUMER, DATA) SELECT 100000 + :i, MIN(IDRODZAJETABEL), "
                         ":i || '/A/NBP/' || (2015 + :i / 250), DATEADD(DAY, :i * 3650 / 2500, DATE '2015-01-01') "
                         "FROM RODZAJETABEL; "
                         "INSERT INTO KURS (IDKURS, IDTABELA, IDWALUTA, KURS, JEDNOSTKA) VALUES "
                         "(100000 + :i, 100000 + :i, 698582, 4.1 + MOD(:i, 500) / 1000.0, 1)"));
    // Account ids run from 1 to 12, matching 1 + MOD(:i, 12) in the operations. For r = 3 the
    // number ends in 1003, so no two numbers are the same.
    for (int r = 1; r <= Rachunkow; ++r)
        b.WykonajDDL(QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                                    " METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (%1, 1, 698582, 'Bank %1',"
                                    " '1111222233334444555566%2', '2015-01-01', 0, 0, 1, 0)")
                         .arg(r)
                         .arg(1000 + r));
    // posted deposits and withdrawals, every account in date order
    Petla(b, 0, operacji,
          QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET,"
                         " CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG,"
                         " HISTORFIFO, HISTORAVG, ZAKSIEGOWANY, OPIS, NUMERTABELI) VALUES (:i + 1, 1 + MOD(:i, %1), 1,"
                         " 1000 + MOD(:i, %2), 698582, 'WB/' || :i || '/2024', DATEADD(DAY, :i * 3650 / %3, DATE '2015-01-01'),"
                         " IIF(MOD(:i / %1, 2) = 0, 1000 + MOD(:i, 9973) / 100.0, 0),"
                         " IIF(MOD(:i / %1, 2) = 1, 500 + MOD(:i, 7919) / 100.0, 0), 1000 + :i, 0, 0,"
                         " 4.1234 + MOD(:i, 97) / 10000.0, 1, DATEADD(DAY, :i * 3650 / %3 - 1, DATE '2015-01-01'),"
                         " MOD(:i, 11) - 5, MOD(:i, 5) - 2, 4.2, 4.2, 'Y', 'Przelew zagraniczny nr ' || :i || ' – opłata',"
                         " MOD(:i, 250) || '/A/NBP/2024')")
              .arg(Rachunkow)
              .arg(Kontrahentow)
              .arg(operacji));
    // the historical rate of every withdrawal's layer
    Petla(b, 0, operacji / 2,
          QStringLiteral("INSERT INTO HISTORYCZNE (IDHISTORYCZNE, IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA,"
                         " NUMERTABELI, DATAPRZELI, OPIS) SELECT :i + 1, IDRACHUNEK, IDWALUTA, NUMER, DATA, CREDIT, KURS,"
                         " JEDNOSTKA, NUMERTABELI, DATAPRZELI, OPIS FROM RACHUNEK WHERE IDRACHUNEK = 1 + (:i / %1) * %1 * 2 + %1"
                         " + MOD(:i, %1)")
              .arg(Rachunkow));
    // Document ids start at 10. The first `rozliczen` documents have ROZLICZONE equal to NETTO,
    // and the rest have 0. STATUS alternates between 0 and 1.
    Petla(b, 0, dokumentow,
          QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                         " IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN) VALUES (:i + 10, MOD(:i, 2), 1,"
                         " 'FV/' || :i || '/2024', DATEADD(DAY, :i * 3650 / %1, DATE '2015-01-01'), 1000 + MOD(:i, 333),"
                         " IIF(:i < %2, 1000 + MOD(:i, 333), 0), 4.3210, 1, 698582, 1000 + MOD(:i, %3), 0, 0, 0)")
              .arg(dokumentow)
              .arg(rozliczen)
              .arg(Kontrahentow));
    // Settlement :i pays document :i + 10 for its whole amount, 14 days after the document's date.
    // It points at operation :i + 1, which exists because rozliczen is operacji / 5.
    Petla(b, 0, rozliczen,
          QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA,"
                         " DATAROZLICZENIA, ODIDRACHUNEK, IDFIRMA, IDKONTRAHENT) VALUES (:i + 1, :i + 10, 'przelew ' || :i,"
                         " 1000 + MOD(:i, 333), 698582, 4.35, 1, DATEADD(DAY, :i * 3650 / %1 + 14, DATE '2015-01-01'),"
                         " 1 + :i, 1, 1000 + MOD(:i, %2))")
              .arg(dokumentow)
              .arg(Kontrahentow));
}

// Times the whole gbak process in ms, its start-up included, and waits with no time limit. A
// non-zero exit prints gbak's error output, and the time is still returned.
double Gbak(const QStringList &argumenty)
{
    QElapsedTimer z;
    z.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStandardPaths::findExecutable(QStringLiteral("gbak")), QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + argumenty);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("gbak: %s\n", p.readAllStandardError().constData());
    return Pomiar::Ms(z);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QStringList argumenty = app.arguments().mid(1);
    // A missing, non-numeric or non-positive first argument gives 300,000 operations.
    const int operacji = !argumenty.isEmpty() && argumenty[0].toInt() > 0 ? argumenty[0].toInt() : 300000;
    // With 300,000 operations this makes 100,000 documents and 60,000 settlements.
    const int dokumentow = operacji / 3, rozliczen = operacji / 5;
    // By default the template is taken from bin/qx beside the executable's folder.
    const QString szablon =
        argumenty.size() > 1 ? argumenty[1] : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir kat;
    const QString baza = kat.filePath(QStringLiteral("qx.fdb"));
    if (!QFile::copy(szablon, baza)) {
        std::fprintf(stderr, "no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    // Sets owner read and write on the copy, so the database can be written whatever mode the
    // template file had.
    QFile(baza).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer t;
    t.start();
    // A database error while making the fixture ends the run with exit code 1 before any timing.
    try {
        Baza b;
        b.Polacz(baza);
        AktualizujBaze(b);
        Wypelnij(b, operacji, dokumentow, rozliczen);
    } catch (const BladBazy &e) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(e.komunikat()));
        return 1;
    }
    std::printf("the program's schema (template %s, upgraded): %d operations on %d accounts, %d documents, %d "
                "settlements, %d contractors, %d rate tables; %.1f MB, made in %.1f s\n",
                qPrintable(szablon), operacji, Rachunkow, dokumentow, rozliczen, Kontrahentow, Tabel,
                QFile(baza).size() / 1048576.0, t.elapsed() / 1000.0);
    // Printed before and after the timings, so that a busy machine shows up beside the ratios.
    // Where /proc/loadavg cannot be opened it prints "?".
    const auto obciazenie = [] {
        QFile l(QStringLiteral("/proc/loadavg"));
        std::printf("load average: %s", l.open(QIODevice::ReadOnly) ? l.readAll().constData() : "?\n");
    };
    obciazenie();

    // Counts the progress lines of every backup and restore run, the uncounted warm-up runs
    // included, so the printed total covers all of them.
    int wiersze = 0;
    const QString archiwum = kat.filePath(QStringLiteral("a.gbk_qx"));
    // The old archive is removed before each run, outside the timed call, so every run writes a
    // new file.
    const auto kopia = [&] {
        QFile::remove(archiwum);
        return Pomiar::Czas([&] { ArchiwizujBaze(baza, archiwum, [&](const QString &) { ++wiersze; }); });
    };
    const auto odtworzenie = [&] {
        QFile::remove(kat.filePath(QStringLiteral("qx.fdb_")));
        return Pomiar::Czas([&] {
            OdtworzBaze(archiwum, kat.filePath(QStringLiteral("qx.fdb_")), [&](const QString &) { ++wiersze; });
        });
    };
    // The gbak lambdas remove their output the same way, but their time includes the removal and
    // the process start.
    const auto gbakKopia = [&] {
        QFile::remove(kat.filePath(QStringLiteral("g.gbk")));
        return Gbak({QStringLiteral("-b"), QStringLiteral("-v"), baza, kat.filePath(QStringLiteral("g.gbk"))});
    };
    const auto gbakOdtworzenie = [&] {
        QFile::remove(kat.filePath(QStringLiteral("g.fdb")));
        return Gbak({QStringLiteral("-c"), QStringLiteral("-v"), kat.filePath(QStringLiteral("g.gbk")),
                     kat.filePath(QStringLiteral("g.fdb"))});
    };
    try {
        // Each comparison runs gbak, then the program, in the turns that Porownaj sets.
        const Pomiar::Wynik b = Pomiar::Porownaj(gbakKopia, kopia);
        std::printf("backup: %.1f MB\n", QFile(archiwum).size() / 1048576.0);
        const Pomiar::Wynik c = Pomiar::Porownaj(gbakOdtworzenie, odtworzenie);
        std::printf("restored database: %.1f MB, %d lines of the services' log\n",
                    QFile(kat.filePath(QStringLiteral("qx.fdb_"))).size() / 1048576.0, wiersze);
        obciazenie();
        // The goal of 1.2 is met when, for example, the program's best run of 12 s is set against
        // gbak's best of 10 s.
        Pomiar::Ratio("archiwizacja_kopia", b, 1.2, "backup through the services API", "gbak -b");
        Pomiar::Ratio("archiwizacja_odtworzenie", c, 1.2, "restore through the services API", "gbak -c");
    } catch (const BladBazy &e) {
        std::fprintf(stderr, "backup or restore: %s\n", qPrintable(e.komunikat()));
        return 1;
    }
    return 0;
}
