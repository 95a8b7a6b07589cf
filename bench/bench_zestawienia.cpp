// Benchmark of two reports, from the command to the written RTF: the full analytic report of
// 100 settlements in a database of 100,000 documents, and the account statement of 10,000
// operations. Also times the full read of every document that a lookup of all documents would
// cost (what the analytic report no longer does).
// Then the statement to PDF with the real LibreOffice: the baseline is the old layout (every
// row a table of its own) converted as the program used to (a LibreOffice started for the
// job); the measured job is today's layout (a table about every page of rows) converted as the
// program converts it the first time (the session's LibreOffice started for it). Best of at
// least 3 each, the baseline run before and after every measured job. The PDF is read back
// with pdftotext: every operation once, the headings and "strona N z M" on every page. Beside
// the budget it prints LibreOffice converting the same RTF by itself (bench/SamLibreOffice.h):
// soffice --headless --convert-to pdf in a fresh process (what the measured first conversion of
// a session compares with), and handed to a LibreOffice already running (what a later report
// of the session compares with).
// Run by hand:
//   build/bench/bench_zestawienia [template file] [--bez-pdf] [--powtorzen N]
// The database template defaults to the built one (build/bin/qx), the report templates are
// read from build/bin.
#include "Baza/DM.h"
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/SesjaLibreOffice.h"
#include "Raporty/WydrukRaportu.h"
#include "Raporty/Zestawienia.h"
#include "Ustawienia/Zmienne.h"
#include "SamLibreOffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Dokumentow = 100000;
constexpr int Rozliczen = 100;
constexpr int Operacji = 10000;

void Wypelnij(Baza &b)
{
    b.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma testowa')"));
    b.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (2, 'Druga firma')"));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 200) DO BEGIN "
        "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES "
        "(1000 + :i, 'Kontrahent numer ' || :i, 'spółka z o.o.', '526000' || :i, 1); i = i + 1; END END"));
    // documents of ten years in two companies; the report's month holds 100 settled ones
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
        " IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN) VALUES (:i + 10, MOD(:i, 2), 1 + MOD(:i / 7, 2),"
        " 'FV/' || :i, DATEADD(DAY, MOD(:i, 3650), DATE '2015-01-01'), 1000 + MOD(:i, 333), 0, 4.3210, 1, 698582,"
        " 1000 + MOD(:i, 200), 0, 0, 0); i = i + 1; END END").arg(Dokumentow));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
        " IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN) VALUES (500000 + :i, 0, 1, 'FS/03/' || :i,"
        " DATEADD(DAY, MOD(:i, 28), DATE '2030-03-01'), 1000, 1000, 4.3210, 1, 698582, 1000 + MOD(:i, 200), 0, 0, 0); "
        "INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA)"
        " VALUES (:i + 1, 500000 + :i, 'przelew ' || :i, 1000, 698582, 4.35, 1, DATE '2030-03-30'); i = i + 1; END END")
                     .arg(Rozliczen));
    b.WykonajDDL(QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                                " METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank',"
                                " '11112222333344445555666677', '2020-01-01', 0, 0, 1, 0)"));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT,"
        " SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS,"
        " NUMERTABELI) VALUES (:i + 1, 1, 1, 1000 + MOD(:i, 200), 698582, 'Operacja ' || :i,"
        " DATEADD(DAY, :i / 30, DATE '2020-01-01'), IIF(MOD(:i, 2) = 0, 100 + MOD(:i, 97), 0),"
        " IIF(MOD(:i, 2) = 1, 50 + MOD(:i, 13), 0), 1000 + :i, 0, 0, 4.1234 + MOD(:i, 7) / 100.0,"
        " 1, DATEADD(DAY, :i / 30, DATE '2020-01-01'), MOD(:i, 11) - 5, MOD(:i, 5) - 2, 'Y', 'Przelew ' || MOD(:i, 40),"
        " MOD(:i, 250) || '/A/NBP/2024'); i = i + 1; END END").arg(Operacji));
}

double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Median and best of `n` runs.
void Mierz(const char *nazwa, int n, const std::function<int()> &praca)
{
    std::vector<double> czasy;
    int wierszy = 0;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        wierszy = praca();
        czasy.push_back(Ms(t));
    }
    std::sort(czasy.begin(), czasy.end());
    std::printf("%-58s %6d rows  median %8.1f ms  best %8.1f ms\n", nazwa, wierszy, czasy[czasy.size() / 2], czasy[0]);
}

QString Uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The statement's PDF read back: every operation once, the headings and "strona N z M" on every
// page. One line of text for the report.
QString SprawdzWyciagPdf(const QString &pdf, int operacji)
{
    const QString tekst = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                QStringLiteral("-")});
    QStringList strony = tekst.split(QLatin1Char('\f'));
    while (!strony.isEmpty() && strony.constLast().trimmed().isEmpty())
        strony.removeLast();
    const int m = int(strony.size());
    int bezNaglowkow = 0, bezNumeru = 0;
    for (int n = 0; n < m; ++n) {
        if (!strony[n].contains(QStringLiteral("Wartość PLN")) || !strony[n].contains(QStringLiteral("Wypłata")))
            ++bezNaglowkow;
        if (!strony[n].contains(QStringLiteral("strona %1 z %2").arg(n + 1).arg(m)))
            ++bezNumeru;
    }
    std::vector<int> ile(size_t(operacji), 0);
    static const QRegularExpression numer(QStringLiteral("\\bOperacja (\\d+)\\b"));
    for (auto it = numer.globalMatch(tekst); it.hasNext();) {
        const int i = it.next().captured(1).toInt();
        if (i >= 0 && i < operacji)
            ++ile[size_t(i)];
    }
    const int razJeden = int(std::count(ile.begin(), ile.end(), 1));
    return QStringLiteral("%1 pages, operations printed once: %2 of %3, pages without headings: %4, "
                          "without \"strona N z M\": %5")
        .arg(m).arg(razJeden).arg(operacji).arg(bezNaglowkow).arg(bezNumeru);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QStringList argumenty = app.arguments().mid(1);
    const bool pdf = !argumenty.removeAll(QStringLiteral("--bez-pdf"));
    int powtorzen = 3;
    if (const qsizetype i = argumenty.indexOf(QStringLiteral("--powtorzen")); i >= 0 && i + 1 < argumenty.size()) {
        powtorzen = std::max(3, argumenty.at(i + 1).toInt());
        argumenty.remove(i, 2);
    }
    const QString szablon = !argumenty.isEmpty() ? argumenty.constFirst()
                                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir katalog;
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    UstawWartosciPoczatkowe();
    NazwyRejestrow = QStringList{QStringLiteral("sprzedaż"), QStringLiteral("zakupy"), QStringLiteral("rachunki walutowe")};
    FolderRoboczy = katalog.path();
    FolderDanych = katalog.path();
    FolderProgramu = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    FolderWydrukow = katalog.path() + QStringLiteral("/wydruki");
    LokalizacjaBazy = plik;
    if (!UtworzDataModule())
        return 1;
    IDFirma = 1;

    QElapsedTimer t;
    t.start();
    {
        Baza druga;
        druga.Polacz(plik);
        Wypelnij(druga);
    }
    std::printf("fixture: %d documents, %d settlements in the month, %d operations in %.0f ms\n",
                Dokumentow + Rozliczen, Rozliczen, Operacji, Ms(t));

    Mierz("analytic report, 100 settlements, to the written RTF", 7, [] {
        OpcjeZestawieniaAnalitycznego o;
        o.od = QDate(2030, 3, 1);
        o.do_ = QDate(2030, 3, 31);
        PrzygotujZestawienieAnalityczne(DataModule1->ibqRozliczenie, o, 1, PorzadekRejestru);
        const QList<WierszRozliczenia> w = DataModule1->WierszeRozliczenia();
        SumyRoznic s;
        const TabelaRaportu tabela = TabelaRozliczen(w, &s);
        RaportRtf r;
        r.szablon = QStringLiteral("zestanalit.rtf");
        r.plikWynikowy = QStringLiteral("ZestawienieAnalityczne.rtf");
        r.zmienne = ZmienneFirmy();
        const ZmienneRaportu wl = ZmienneZestawieniaAnalitycznego(o);
        for (auto it = wl.constBegin(); it != wl.constEnd(); ++it)
            r.zmienne.insert(it.key(), it.value());
        r.zmienne.insert(QStringLiteral("SUMADODATNIA"), WartoscRaportu::Tekst(TekstSumyDodatniej(s.dodatnia)));
        r.zmienne.insert(QStringLiteral("SUMAUJEMNA"), WartoscRaportu::Tekst(TekstSumyUjemnej(s.ujemna)));
        r.zmienne.insert(QStringLiteral("LICZBA"), WartoscRaportu::Liczba(tabela.IleWierszy()));
        r.zbior = &tabela;
        ZapiszRaport(r);
        DataModule1->IBTransaction1.Commit();
        return tabela.IleWierszy();
    });

    Mierz("  the settlement statement alone", 5, [] {
        OpcjeZestawieniaAnalitycznego o;
        o.od = QDate(2030, 3, 1);
        o.do_ = QDate(2030, 3, 31);
        Zapytanie &q = DataModule1->ibqRozliczenie;
        PrzygotujZestawienieAnalityczne(q, o, 1, PorzadekRejestru);
        q.Otworz();
        int n = 0;
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            ++n;
        q.Zamknij();
        DataModule1->IBTransaction1.Commit();
        return n;
    });

    Mierz("for comparison: reading every document as a lookup would", 3, [] {
        Zapytanie &q = DataModule1->ibqRejestr;
        q.Zamknij();
        q.Otworz();
        int n = 0;
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            ++n;
        q.Zamknij();
        DataModule1->IBTransaction1.Commit();
        return n;
    });

    Mierz("account statement, 10,000 operations, to the written RTF", 5, [] {
        OpcjeWyciagu o;
        o.od = QDate(2020, 1, 1);
        o.do_ = QDate(2030, 12, 31);
        Transakcja tr(DataModule1->IBDatabase1, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr);
        PrzygotujWyciag(q, o, 1, 1);
        const QVector<WierszRachunku> w = CzytajOperacjeZestawienia(q, false);
        tr.Commit();
        SumyWyciagu s;
        const TabelaRaportu tabela = TabelaOperacji(w, true, false, &s);
        RaportRtf r;
        r.szablon = QStringLiteral("zestawyciag.rtf");
        r.plikWynikowy = QStringLiteral("Zestawienie.rtf");
        r.zmienne = ZmienneFirmy();
        r.zmienne.insert(QStringLiteral("WALUTA"), WartoscRaportu::Tekst(QStringLiteral("EUR")));
        r.zmienne.insert(QStringLiteral("RACHUNEK"), WartoscRaportu::Tekst(TekstZakresuWyciagu(o)));
        r.zmienne.insert(QStringLiteral("RODZAJ"), WartoscRaportu::Tekst(QStringLiteral("FIFO")));
        DodajSumyWyciagu(r.zmienne, s, tabela.IleWierszy());
        r.zbior = &tabela;
        ZapiszRaport(r);
        return tabela.IleWierszy();
    });
    std::printf("statement RTF: %lld bytes\n", QFile(SciezkaWydruku(QStringLiteral("Zestawienie.rtf"))).size());

    if (pdf) {
        // the same statement in both layouts
        OpcjeWyciagu o;
        o.od = QDate(2020, 1, 1);
        o.do_ = QDate(2030, 12, 31);
        Transakcja tr(DataModule1->IBDatabase1, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr);
        PrzygotujWyciag(q, o, 1, 1);
        const QVector<WierszRachunku> w = CzytajOperacjeZestawienia(q, false);
        tr.Commit();
        SumyWyciagu s;
        const TabelaRaportu tabela = TabelaOperacji(w, true, false, &s);
        ZmienneRaportu z = ZmienneFirmy();
        z.insert(QStringLiteral("WALUTA"), WartoscRaportu::Tekst(QStringLiteral("EUR")));
        z.insert(QStringLiteral("RACHUNEK"), WartoscRaportu::Tekst(TekstZakresuWyciagu(o)));
        z.insert(QStringLiteral("RODZAJ"), WartoscRaportu::Tekst(QStringLiteral("FIFO")));
        DodajSumyWyciagu(z, s, tabela.IleWierszy());
        QFile f(SciezkaSzablonu(QStringLiteral("zestawyciag.rtf")));
        f.open(QIODevice::ReadOnly);
        const QByteArray wzor = f.readAll();
        const QString stary = katalog.filePath(QStringLiteral("wiersz-tabela.rtf"));
        const QString nowy = katalog.filePath(QStringLiteral("strona-tabela.rtf"));
        for (const auto &[plik, naTabele] : {std::pair{stary, 1}, std::pair{nowy, WierszyWTabeli}}) {
            QFile wy(plik);
            wy.open(QIODevice::WriteOnly);
            wy.write(WypelnijSzablonRtf(wzor, QStringLiteral("zestawyciag.rtf"), z, &tabela, naTabele));
        }
        // both documents stay beside the benchmark for a reviewer
        const QString obok = QCoreApplication::applicationDirPath() + QStringLiteral("/wyciag10000-");
        for (const QString &plik : {stary, nowy}) {
            QFile::remove(obok + QFileInfo(plik).fileName());
            QFile::copy(plik, obok + QFileInfo(plik).fileName());
        }

        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        LimitCzasuKonwersjiMs = 60 * 60 * 1000; // measure, do not give up
        std::vector<double> bazowe, mierzone;
        auto konwertuj = [&](const QString &rtf, bool wSesji, const QString &cel) {
            ZakonczSesjeLibreOffice();
            SesjaLibreOfficeWlaczona = wSesji;
            QElapsedTimer t;
            t.start();
            try {
                KonwertujPrzezLibreOffice(soffice, rtf, cel);
            } catch (const std::exception &e) {
                std::printf("PDF failed: %s\n", e.what());
                return -1.0;
            }
            return t.elapsed() / 1e3;
        };
        const QString pdfStary = katalog.filePath(QStringLiteral("wiersz-tabela.pdf"));
        const QString pdfNowy = katalog.filePath(QStringLiteral("strona-tabela.pdf"));
        for (int r = 0; r < powtorzen; ++r) {
            bazowe.push_back(konwertuj(stary, false, pdfStary));
            std::printf("statement PDF, a table per row, LibreOffice started for it:      %7.1f s\n", bazowe.back());
            mierzone.push_back(konwertuj(nowy, true, pdfNowy));
            std::printf("statement PDF, a table per %d rows, the session's LibreOffice started: %7.1f s\n",
                        WierszyWTabeli, mierzone.back());
        }
        bazowe.push_back(konwertuj(stary, false, pdfStary));
        std::printf("statement PDF, a table per row, LibreOffice started for it:      %7.1f s\n", bazowe.back());
        // and once more in the session already running (a later report of the session)
        konwertuj(nowy, true, pdfNowy);
        QElapsedTimer t;
        t.start();
        KonwertujPrzezLibreOffice(soffice, nowy, pdfNowy);
        const double wSesji = t.elapsed() / 1e3;
        std::printf("statement PDF, a table per %d rows, in the running session:       %7.1f s\n", WierszyWTabeli, wSesji);
        ZakonczSesjeLibreOffice();
        // LibreOffice by itself on the same RTF
        const double samNowy = SamLibreOffice::NajlepszaWNowymProcesie(soffice, nowy, powtorzen);
        std::printf("statement PDF by LibreOffice itself, soffice --headless --convert-to pdf, fresh process: %7.1f s (best)\n",
                    samNowy);
        const double samUruchomiony = SamLibreOffice::NajlepszaWUruchomionym(soffice, nowy, 1);
        std::printf("statement PDF by LibreOffice itself, handed to a LibreOffice already running:        %7.1f s\n",
                    samUruchomiony);
        for (const QString &plik : {pdfStary, pdfNowy}) {
            QFile::remove(obok + QFileInfo(plik).fileName());
            QFile::copy(plik, obok + QFileInfo(plik).fileName());
        }

        std::printf("old layout PDF: %s\n", qPrintable(SprawdzWyciagPdf(pdfStary, Operacji)));
        std::printf("new layout PDF: %s\n", qPrintable(SprawdzWyciagPdf(pdfNowy, Operacji)));
        const double b = *std::min_element(bazowe.begin(), bazowe.end());
        const double m = *std::min_element(mierzone.begin(), mierzone.end());
        std::printf("statement of %d operations to PDF: best %.1f s; the old layout converted as before: best %.1f s "
                    "(%.2f x the old time)\n",
                    Operacji, m, b, m / b);
        std::printf("the statement's first conversion of a session: %.2f x LibreOffice by itself in a fresh process; in "
                    "the running session: %.2f x LibreOffice by itself in a running LibreOffice\n",
                    m / samNowy, wSesji / samUruchomiony);
        QFile obciazenie(QStringLiteral("/proc/loadavg"));
        std::printf("load average: %s", obciazenie.open(QIODevice::ReadOnly) ? obciazenie.readAll().constData() : "?\n");
        // The goal is a time: at most 45 s for the statement (the old layout took 164 s where the
        // goal was set; how much faster the new layout is depends on the machine's LibreOffice, so
        // the comparison above is printed for information and the goal is checked against its
        // budget).
        std::printf("RATIO statement_10000_pdf %.3f 1.000\n", m / 45.0);
    }
    ZwolnijDataModule();
    return 0;
}
