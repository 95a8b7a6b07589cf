// Benchmark of the cp1250 and ISO-8859-2 conversions: a megabyte each way, plain Polish text
// and text full of characters cp1250 has no code for (or of bytes it leaves undefined).
// Prints the best of five runs of each, then the goals, which guard that the conversions stay at
// memory speed: each conversion of Polish text within half again of Qt's own UTF-8 conversion of
// the same text (a codec of the same kind, character by character, vectorised), and the text a
// quarter of which has no code (each such character replaced) within two and a half times it.
// Run by hand:
//   build/bench/bench_cp1250
#include "Pomiar.h"

#include "Uslugi/Cp1250.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int Rozmiar = 1024 * 1024;

double Najlepszy(const std::function<qsizetype()> &praca)
{
    qint64 najlepszy = -1;
    qsizetype suma = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer zegar;
        zegar.start();
        suma += praca();
        const qint64 ns = zegar.nsecsElapsed();
        if (najlepszy < 0 || ns < najlepszy)
            najlepszy = ns;
    }
    if (suma < 0)
        std::puts("");
    return double(najlepszy) / 1e6;
}

void Wiersz(const char *co, double ms)
{
    std::printf("%-58s %9.2f ms  %8.1f MB/s\n", co, ms, ms > 0 ? 1000.0 / ms : 0.0);
}

} // namespace

int main()
{
    const QString polski = QStringLiteral("Zażółć gęślą jaźń, faktura nr 12/2024 — kwota 1 234,56 EUR. ");
    QString tekst;
    while (tekst.size() < Rozmiar)
        tekst += polski;
    tekst.truncate(Rozmiar);
    QString obcy = tekst; // every fourth character without a code: a half, a CJK sign, an emoji's half
    for (qsizetype i = 0; i < obcy.size(); i += 4)
        obcy[i] = (i / 4) % 2 ? QChar(0x4E2D) : QChar(0x00BD);
    QString sameObce(Rozmiar, QChar(0x4E2D));

    const QByteArray bajty = DoCp1250(tekst);
    QByteArray nieokreslone = bajty; // bytes cp1250 leaves undefined, one in a thousand
    for (qsizetype i = 0; i < nieokreslone.size(); i += 1000)
        nieokreslone[i] = '\x81';
    QByteArray iso(Rozmiar, '\0');
    for (qsizetype i = 0; i < iso.size(); ++i)
        iso[i] = char(0x20 + (i * 7) % 224);

    std::printf("1 MB each way (%d characters or bytes), best of 5\n", Rozmiar);
    Wiersz("text -> cp1250, every character has a code", Najlepszy([&] { return DoCp1250(tekst).size(); }));
    Wiersz("text -> cp1250, a quarter without a code", Najlepszy([&] { return DoCp1250(obcy).size(); }));
    Wiersz("text -> cp1250, nothing has a code", Najlepszy([&] { return DoCp1250(sameObce).size(); }));
    Wiersz("fits-in-cp1250 check, every character has a code", Najlepszy([&] { return qsizetype(MiesciSieWCp1250(tekst)); }));
    Wiersz("cp1250 -> text, every byte defined", Najlepszy([&] { return ZCp1250(bajty).size(); }));
    Wiersz("cp1250 -> text, undefined bytes", Najlepszy([&] { return ZCp1250(nieokreslone).size(); }));
    Wiersz("ISO-8859-2 -> text", Najlepszy([&] { return ZIso88592(iso).size(); }));

    // the goals: ten conversions a run, the baseline before and after each run of the job
    const QByteArray utf8 = tekst.toUtf8();
    qsizetype suma = 0;
    const auto dziesiec = [&suma](const std::function<qsizetype()> &praca) {
        return Pomiar::Czas([&] {
            for (int i = 0; i < 10; ++i)
                suma += praca();
        });
    };
    std::printf("\n");
    Pomiar::Ratio("cp1250_zapis",
                  Pomiar::Porownaj([&] { return dziesiec([&] { return tekst.toUtf8().size(); }); },
                                   [&] { return dziesiec([&] { return DoCp1250(tekst).size(); }); }, 5),
                  1.5, "text -> cp1250, 10 MB", "text -> UTF-8 (Qt), 10 MB");
    Pomiar::Ratio("cp1250_odczyt",
                  Pomiar::Porownaj([&] { return dziesiec([&] { return QString::fromUtf8(utf8).size(); }); },
                                   [&] { return dziesiec([&] { return ZCp1250(bajty).size(); }); }, 5),
                  1.5, "cp1250 -> text, 10 MB", "UTF-8 -> text (Qt), 10 MB");
    Pomiar::Ratio("cp1250_zapis_bez_kodu",
                  Pomiar::Porownaj([&] { return dziesiec([&] { return obcy.toUtf8().size(); }); },
                                   [&] { return dziesiec([&] { return DoCp1250(obcy).size(); }); }, 5),
                  2.5, "text with a quarter without a code -> cp1250, 10 MB", "the same text -> UTF-8 (Qt), 10 MB");
    if (suma < 0)
        std::puts("");
    return 0;
}
