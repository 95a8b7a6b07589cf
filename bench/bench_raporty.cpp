// Report benchmark: filling a 10,000-row report with the template filler against writing the
// same bytes by hand (one QByteArray append per row); then a one-page report (20 rows) to PDF:
// the baseline is the conversion as the program made it before (a LibreOffice started for the
// report, the program's warm profile), the measured job the report converted from the second
// report of a session on (the session's LibreOffice already running). Best of at least 3 each,
// the baseline run before and after every measured job. Beside the budget it prints LibreOffice
// converting the same RTF by itself (bench/SamLibreOffice.h): in a fresh process, and handed to
// a LibreOffice already running, which is what the measured job is compared with.
// Run by hand: bench_raporty [rows] [--bez-pdf] [--powtorzen N]
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/SesjaLibreOffice.h"
#include "Raporty/SzablonRtf.h"
#include "SamLibreOffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList args = app.arguments();
    const int wierszy = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 10000;
    const bool pdf = !args.contains(QStringLiteral("--bez-pdf"));
    int powtorzen = 3;
    if (const qsizetype i = args.indexOf(QStringLiteral("--powtorzen")); i >= 0 && i + 1 < args.size())
        powtorzen = std::max(3, args.at(i + 1).toInt());

    const QByteArray naglowek = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
                                "\\paperw16838\\paperh11906\\landscape\\lang1045\\f0\\fs16\r\n"
                                "\\pard <<FIRMANAZWA1>> <<DATA>>\\par\r\n";
    const QByteArray wierszA = "\\trowd\\trgaph70\\cellx1600\\cellx5200\\cellx6600\\cellx8200\\cellx9200\\cellx10400\\cellx12000\\cellx13600\r\n"
                               "\\pard\\intbl ";
    const QByteArray komorka = "\\cell ";
    const QByteArray wierszZ = "\\cell\\row\r\n";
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

    const int powtorzenFillera = 5;
    qint64 najlepszyFiller = -1, najlepszyReczny = -1;
    QByteArray wynikFiller, wynikReczny;
    for (int r = 0; r < powtorzenFillera; ++r) {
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
    std::printf("rows: %d, output %lld bytes, same bytes: %s\n", wierszy, (long long)wynikFiller.size(),
                wynikFiller == wynikReczny ? "yes" : "NO");
    std::printf("filler:          %8.2f ms (best of %d)\n", najlepszyFiller / 1e6, powtorzenFillera);
    std::printf("append per row:  %8.2f ms (best of %d)\n", najlepszyReczny / 1e6, powtorzenFillera);
    std::printf("ratio:           %8.2f\n", double(najlepszyFiller) / double(najlepszyReczny));

    if (pdf) {
        // a one-page report: the same template, 20 rows
        TabelaRaportu strona(nazwy);
        for (int i = 0; i < 20; ++i) {
            QList<WartoscRaportu> w;
            for (int k = 0; k < 8; ++k)
                w << t.Wartosc(i, k);
            strona.DodajWiersz(w);
        }
        QTemporaryDir d;
        const QString rtf = d.filePath(QStringLiteral("strona.rtf"));
        QFile f(rtf);
        f.open(QIODevice::WriteOnly);
        f.write(WypelnijSzablonRtf(szablon, QStringLiteral("bench.rtf"), z, &strona));
        f.close();
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        const QString cel = d.filePath(QStringLiteral("strona.pdf"));
        auto konwertuj = [&]() {
            QElapsedTimer c;
            c.start();
            try {
                KonwertujPrzezLibreOffice(soffice, rtf, cel);
            } catch (const std::exception &e) {
                std::printf("PDF failed: %s\n", e.what());
                return -1.0;
            }
            return c.elapsed() / 1e3;
        };
        // as before: a LibreOffice of the report's own on the warm profile
        auto bazowy = [&]() {
            ZakonczSesjeLibreOffice();
            SesjaLibreOfficeWlaczona = false;
            const double s = konwertuj();
            std::printf("one-page PDF, LibreOffice started for it:  %6.2f s\n", s);
            return s;
        };
        std::vector<double> bazowe, mierzone;
        for (int r = 0; r < powtorzen; ++r) {
            bazowe.push_back(bazowy());
            SesjaLibreOfficeWlaczona = true;
            const double pierwszy = konwertuj(); // the first report of the session starts it
            mierzone.push_back(konwertuj());
            std::printf("one-page PDF, first report of a session: %6.2f s, a later one: %6.2f s\n", pierwszy,
                        mierzone.back());
        }
        bazowe.push_back(bazowy());
        ZakonczSesjeLibreOffice();
        const double b = *std::min_element(bazowe.begin(), bazowe.end());
        const double m = *std::min_element(mierzone.begin(), mierzone.end());
        std::printf("one-page report to PDF from the second report of a session: best %.2f s; a LibreOffice started "
                    "for the report: best %.2f s (%.2f x)\n",
                    m, b, m / b);
        // LibreOffice by itself on the same RTF
        const double samNowy = SamLibreOffice::NajlepszaWNowymProcesie(soffice, rtf, powtorzen);
        const double samUruchomiony = SamLibreOffice::NajlepszaWUruchomionym(soffice, rtf, powtorzen);
        std::printf("LibreOffice by itself, the same RTF: soffice --headless --convert-to pdf in a fresh process best "
                    "%.2f s; handed to a LibreOffice already running best %.2f s\n",
                    samNowy, samUruchomiony);
        std::printf("the program's later report: %.2f x LibreOffice by itself in a running LibreOffice, %.2f x a fresh "
                    "soffice process\n",
                    m / samUruchomiony, m / samNowy);
        QFile obciazenie(QStringLiteral("/proc/loadavg"));
        std::printf("load average: %s", obciazenie.open(QIODevice::ReadOnly) ? obciazenie.readAll().constData() : "?\n");
        // The goal is a time: at most 1 s from the second report of a session (a LibreOffice took
        // 3.1 s to 5.8 s to start where the goal was set; how long it takes depends on the machine,
        // so the comparisons above are printed for information and the goal is checked against its
        // budget).
        std::printf("RATIO pdf_one_page_later_report %.3f 1.000\n", m / 1.0);
    }
    return 0;
}
