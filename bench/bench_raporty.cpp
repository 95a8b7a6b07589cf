// Report benchmark: filling a 10,000-row report with the template filler against writing the
// same bytes by hand (one QByteArray append per row), then converting that report to PDF with
// LibreOffice. Run by hand: bench_raporty [rows] [--bez-pdf] [--osobne-wiersze]
// --osobne-wiersze ends each row with a tiny paragraph, so every row is a table of its own:
// LibreOffice lays one table out in time growing with the square of its rows.
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/SzablonRtf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList args = app.arguments();
    const int wierszy = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 10000;
    const bool pdf = !args.contains(QStringLiteral("--bez-pdf"));
    const bool osobne = args.contains(QStringLiteral("--osobne-wiersze"));

    const QByteArray naglowek = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
                                "\\paperw16838\\paperh11906\\landscape\\lang1045\\f0\\fs16\r\n"
                                "\\pard <<FIRMANAZWA1>> <<DATA>>\\par\r\n";
    const QByteArray wierszA = "\\trowd\\trgaph70\\cellx1600\\cellx5200\\cellx6600\\cellx8200\\cellx9200\\cellx10400\\cellx12000\\cellx13600\r\n"
                               "\\pard\\intbl ";
    const QByteArray komorka = "\\cell ";
    const QByteArray wierszZ = osobne ? QByteArray("\\cell\\row\r\n\\pard\\plain\\fs2\\par\r\n") : QByteArray("\\cell\\row\r\n");
    const QByteArray stopka = "\\pard Koniec\\par\r\n}";
    const char *pola[] = {"NUMER", "NAZWA1", "DATA", "NETTO", "KOD", "KURS", "WARTOSCPLN", "OPIS"};
    QByteArray szablon = naglowek + "<<WIERSZE>>" + wierszA;
    for (int i = 0; i < 8; ++i) {
        if (i)
            szablon += komorka;
        szablon += QByteArray("<<") + pola[i] + ">>";
    }
    szablon += wierszZ + "<</WIERSZE>>" + stopka;

    QStringList nazwy;
    for (const char *p : pola)
        nazwy << QString::fromLatin1(p);
    TabelaRaportu t(nazwy);
    t.Zarezerwuj(wierszy);
    for (int i = 0; i < wierszy; ++i)
        t.DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("FV %1/2025").arg(i)),
                       WartoscRaportu::Tekst(QStringLiteral("Przedsiębiorstwo Handlowe Żółw {%1}").arg(i % 97)),
                       WartoscRaportu::Data(QDate(2025, 1, 1).addDays(i % 365)), WartoscRaportu::Kwota(qint64(i) * 1234567),
                       WartoscRaportu::Tekst(QStringLiteral("EUR")), WartoscRaportu::Kurs(42345 + i % 100),
                       WartoscRaportu::Kwota(qint64(i) * 5234567), WartoscRaportu::Tekst(QStringLiteral("zapłata częściowa"))});
    ZmienneRaportu z;
    z.insert(QStringLiteral("FIRMANAZWA1"), WartoscRaportu::Tekst(QStringLiteral("Kantor Łódź")));
    z.insert(QStringLiteral("DATA"), WartoscRaportu::Data(QDate(2025, 3, 5)));

    const int powtorzen = 5;
    qint64 najlepszyFiller = -1, najlepszyReczny = -1;
    QByteArray wynikFiller, wynikReczny;
    for (int r = 0; r < powtorzen; ++r) {
        QElapsedTimer c;
        c.start();
        wynikFiller = WypelnijSzablonRtf(szablon, QStringLiteral("bench.rtf"), z, &t);
        const qint64 a = c.nsecsElapsed();
        if (najlepszyFiller < 0 || a < najlepszyFiller)
            najlepszyFiller = a;

        c.restart();
        QByteArray w;
        w.append(naglowek);
        w.replace("<<FIRMANAZWA1>>", TekstDoRtf(z.value(QStringLiteral("FIRMANAZWA1")).NaTekst()));
        w.replace("<<DATA>>", TekstDoRtf(z.value(QStringLiteral("DATA")).NaTekst()));
        for (int i = 0; i < wierszy; ++i) {
            QByteArray wiersz = wierszA;
            for (int k = 0; k < 8; ++k) {
                if (k)
                    wiersz += komorka;
                wiersz += TekstDoRtf(t.Wartosc(i, k).NaTekst());
            }
            wiersz += wierszZ;
            w.append(wiersz);
        }
        w.append(stopka);
        const qint64 b = c.nsecsElapsed();
        if (najlepszyReczny < 0 || b < najlepszyReczny)
            najlepszyReczny = b;
        wynikReczny = w;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("rows: %d%s, output %lld bytes, same bytes: %s\n", wierszy, osobne ? " (a table per row)" : "", (long long)wynikFiller.size(),
                wynikFiller == wynikReczny ? "yes" : "NO");
    std::printf("filler:          %8.2f ms (best of %d)\n", najlepszyFiller / 1e6, powtorzen);
    std::printf("append per row:  %8.2f ms (best of %d)\n", najlepszyReczny / 1e6, powtorzen);
    std::printf("ratio:           %8.2f\n", double(najlepszyFiller) / double(najlepszyReczny));

    if (pdf) {
        QTemporaryDir d;
        const QString rtf = d.filePath(QStringLiteral("bench.rtf"));
        QFile f(rtf);
        f.open(QIODevice::WriteOnly);
        f.write(wynikFiller);
        f.close();
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        LimitCzasuKonwersjiMs = 30 * 60 * 1000; // measure, do not give up
        for (int r = 0; r < 2; ++r) {
            QElapsedTimer c;
            c.start();
            try {
                KonwertujPrzezLibreOffice(soffice, rtf, d.filePath(QStringLiteral("bench.pdf")));
                std::printf("PDF (%s profile): %8.2f s, %lld bytes\n", r ? "warm" : "first", c.elapsed() / 1e3,
                            (long long)QFileInfo(d.filePath(QStringLiteral("bench.pdf"))).size());
            } catch (const std::exception &e) {
                std::printf("PDF failed: %s\n", e.what());
            }
        }
    }
    return 0;
}
