// Benchmark of the operations export: workbooks of 10,000 .. 60,000 operations built and saved,
// with the time per 1,000 rows and the process's peak memory. The goal guards that the export
// stays linear in its rows: the time per row of 60,000 operations within half again of that of
// 10,000 (best of five each, the small export before and after every large one; a quadratic
// step would make it six times).
// Run by hand: build/bench/bench_arkusz [rows]   (one size: only that one, no goal)
#include "Pomiar.h"

#include "Raporty/ArkuszEksportu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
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
    QHash<int, QVector<WierszRachunku>> dane;
    // the time of one export of `n` rows, built and saved (ms), or -1 on an error
    const auto eksport = [&](int n) -> double {
        if (!dane.contains(n))
            dane.insert(n, Dane(n));
        QElapsedTimer z;
        z.start();
        ArkuszXLS a;
        QString blad;
        const QString plik = kat.filePath(QStringLiteral("EksportZestawRach.xls"));
        if (!ArkuszOperacji(a, dane.value(n), QDate(2000, 1, 1), QDate(2100, 1, 1), &blad) || !a.Zapisz(plik, &blad)) {
            std::printf("%s\n", qPrintable(blad));
            return -1;
        }
        return Pomiar::Ms(z);
    };
    for (int n : rozmiary) {
        const double ms = eksport(n);
        if (ms < 0)
            return 1;
        std::printf("%8d %10.0f %12.2f %10.1f %10ld\n", n, ms, ms * 1000.0 / n,
                    QFileInfo(kat.filePath(QStringLiteral("EksportZestawRach.xls"))).size() / 1048576.0,
                    SzczytPamieciMB());
        // each size's rows go before the next size's, so that the peak belongs to the size
        dane.remove(n);
    }
    if (argc > 1)
        return 0;
    constexpr int Maly = 10000, Duzy = 60000;
    const Pomiar::Wynik w = Pomiar::Porownaj([&] { return eksport(Maly) / Maly; }, [&] { return eksport(Duzy) / Duzy; }, 5);
    std::printf("\nper 1,000 rows: %d rows %.2f ms (best), %d rows %.2f ms (best)\n", Duzy, w.praca * 1000, Maly,
                w.podstawa * 1000);
    Pomiar::Ratio("arkusz_liniowosc", w.Stosunek(), 1.5);
    return 0;
}
