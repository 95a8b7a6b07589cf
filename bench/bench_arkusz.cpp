// Benchmark of the operations export: workbooks of 10,000 .. 60,000 operations built and saved,
// with the time per 1,000 rows and the process's peak memory.
// Run by hand: build/bench/bench_arkusz [rows]
#include "Raporty/ArkuszEksportu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

QVector<WierszRachunku> Dane(int n)
{
    QVector<WierszRachunku> w(n);
    const QDate poczatek(2020, 1, 1);
    for (int i = 0; i < n; ++i) {
        WierszRachunku &r = w[i];
        r.IDRACHUNEK = i + 1;
        r.NUMER = QStringLiteral("WB/%1/2024").arg(i);
        r.DATA = poczatek.addDays(i / 40);
        r.DEBET = (i % 2) ? 0 : qint64(i) * 12345 % 1000000000;
        r.CREDIT = (i % 2) ? qint64(i) * 777 % 50000000 : 0;
        r.SALDO = qint64(i) * 99991;
        r.KURS = 43000 + i % 1000;
        r.NUMERTABELI = QStringLiteral("%1/A/NBP/2024").arg(i % 250, 3, 10, QLatin1Char('0'));
        r.WartoscPLN = r.DEBET * 4;
        r.WartoscPLNWyplata = r.CREDIT * 4;
        r.ROZNICADODATNIA = (i % 3 - 1) * 1234;
        r.RAVG = (i % 5 - 2) * 77;
        r.NAZWA1 = QStringLiteral("Kontrahent %1 sp. z o.o.").arg(i % 300);
        r.OPIS = QStringLiteral("Zapłata za fakturę FV/%1/2024").arg(i);
        r.bZaksiegowany = true;
    }
    return w;
}

long SzczytPamieciMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir kat;
    std::printf("%8s %10s %12s %10s %10s\n", "rows", "ms", "ms/1000", "file MB", "peak MB");
    // one size given: only that one, so the peak belongs to it
    QList<int> rozmiary{10000, 20000, 40000, 60000};
    if (argc > 1)
        rozmiary = {QString::fromLocal8Bit(argv[1]).toInt()};
    for (int n : rozmiary) {
        const QVector<WierszRachunku> dane = Dane(n);
        QElapsedTimer z;
        z.start();
        ArkuszXLS a;
        QString blad;
        if (!ArkuszOperacji(a, dane, QDate(2000, 1, 1), QDate(2100, 1, 1), &blad)) {
            std::printf("%s\n", qPrintable(blad));
            return 1;
        }
        const QString plik = kat.filePath(QStringLiteral("EksportZestawRach.xls"));
        if (!a.Zapisz(plik, &blad)) {
            std::printf("%s\n", qPrintable(blad));
            return 1;
        }
        const qint64 ms = z.elapsed();
        std::printf("%8d %10lld %12.2f %10.1f %10ld\n", n, ms, ms * 1000.0 / n, QFileInfo(plik).size() / 1048576.0,
                    SzczytPamieciMB());
    }
    return 0;
}
