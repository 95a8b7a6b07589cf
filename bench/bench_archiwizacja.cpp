// Benchmark of the backup and restore through the services API against gbak -b / gbak -c on
// the same database of 100,000 operations. The goals guard that the program's backup and restore
// are no slower than the server's own tool by more than a fifth (gbak before and after every run
// of the program's, best of three each). Run by hand: build/bench/bench_archiwizacja [rows]
#include "Pomiar.h"

#include "Baza/Archiwizacja.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void Wypelnij(Baza &b, int n)
{
    b.WykonajDDL(QStringLiteral(
        "CREATE TABLE RACHUNEK (IDRACHUNEK INTEGER NOT NULL PRIMARY KEY, IDRACHUNKIWAL INTEGER, NUMER CHAR(30), "
        "DATA DATE, DEBET NUMERIC(18,4), CREDIT NUMERIC(18,4), SALDO NUMERIC(18,4), KURS NUMERIC(9,4), "
        "JEDNOSTKA INTEGER, OPIS CHAR(50), ZAKSIEGOWANY CHAR(1))"));
    // the other tables a restored database of the program is recognised by
    for (const char *t : {"REJESTR", "ROZLICZENIE", "FIRMA", "KONTRAHENT", "WALUTA"})
        b.WykonajDDL(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(QLatin1String(t)));
    b.WykonajDDL(QStringLiteral("CREATE INDEX RACHUNEK_DATA ON RACHUNEK (IDRACHUNKIWAL, DATA)"));
    Transakcja t(b);
    Zapytanie q(t, QStringLiteral("INSERT INTO RACHUNEK VALUES (:ID, :K, :NUMER, :DATA, :DEBET, :CREDIT, :SALDO, :KURS,"
                                  " :J, :OPIS, 'Y')"));
    const QDate poczatek(2020, 1, 1);
    for (int i = 0; i < n; ++i) {
        q.UstawInt(QStringLiteral("ID"), i + 1);
        q.UstawInt(QStringLiteral("K"), 1 + i % 7);
        q.UstawTekst(QStringLiteral("NUMER"), QStringLiteral("WB/%1/2024").arg(i));
        q.UstawDate(QStringLiteral("DATA"), poczatek.addDays(i % 1500));
        q.UstawKwote(QStringLiteral("DEBET"), qint64(i) * 12345 % 1000000000);
        q.UstawKwote(QStringLiteral("CREDIT"), qint64(i) * 777 % 50000000);
        q.UstawKwote(QStringLiteral("SALDO"), qint64(i) * 99991);
        q.UstawKwote(QStringLiteral("KURS"), 43000 + i % 1000);
        q.UstawInt(QStringLiteral("J"), 1);
        q.UstawTekst(QStringLiteral("OPIS"), QStringLiteral("Przelew zagraniczny nr %1 – opłata").arg(i));
        q.Wykonaj();
    }
    t.Commit();
}

double Gbak(const QStringList &argumenty)
{
    QElapsedTimer z;
    z.start();
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("gbak")), QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + argumenty);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("gbak: %s\n", p.readAllStandardError().constData());
    return z.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir kat;
    const QString baza = kat.filePath(QStringLiteral("qx.fdb"));
    Baza::Utworz(baza);
    {
        Baza b;
        b.Polacz(baza);
        Wypelnij(b, n);
    }
    std::printf("database of %d operations: %.1f MB\n", n, QFile(baza).size() / 1048576.0);
    int wiersze = 0;
    const auto kopia = [&] {
        return Pomiar::Czas([&] {
            ArchiwizujBaze(baza, kat.filePath(QStringLiteral("a.gbk_qx")), [&](const QString &) { ++wiersze; });
        });
    };
    const auto odtworzenie = [&] {
        return Pomiar::Czas([&] {
            OdtworzBaze(kat.filePath(QStringLiteral("a.gbk_qx")), kat.filePath(QStringLiteral("qx.fdb_")),
                        [&](const QString &) { ++wiersze; });
        });
    };
    const auto gbakKopia = [&] {
        QFile::remove(kat.filePath(QStringLiteral("g.gbk")));
        return Gbak({QStringLiteral("-b"), QStringLiteral("-v"), baza, kat.filePath(QStringLiteral("g.gbk"))}) * 1000;
    };
    const auto gbakOdtworzenie = [&] {
        QFile::remove(kat.filePath(QStringLiteral("g.fdb")));
        return Gbak({QStringLiteral("-c"), QStringLiteral("-v"), kat.filePath(QStringLiteral("g.gbk")),
                     kat.filePath(QStringLiteral("g.fdb"))}) *
               1000;
    };
    const Pomiar::Wynik b = Pomiar::Porownaj(gbakKopia, kopia);
    const Pomiar::Wynik c = Pomiar::Porownaj(gbakOdtworzenie, odtworzenie);
    Pomiar::Ratio("archiwizacja_kopia", b, 1.2, "backup through the services API", "gbak -b");
    Pomiar::Ratio("archiwizacja_odtworzenie", c, 1.2, "restore through the services API", "gbak -c");
    return 0;
}
