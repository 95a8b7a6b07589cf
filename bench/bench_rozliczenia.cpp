// Benchmark of the settlement windows on large data: the window of all prepayments over 10,000
// prepayment rows and the chooser of operations over an account of 100,000 posted deposits,
// each timed from the window's creation to its first painted screen (a synchronous paint of the
// grid). The goals guard that a window adds at most half again to a bare query of the rows it
// shows: the same rows and columns (with the currency code and the contractor's name), every
// column read once with its typed getter, no derived values, no model (the query before and
// after every opening, best of three each).
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_rozliczenia [prepayments] [operations] [template file]
// The template file defaults to the built one (build/bin/qx).
#include "Pomiar.h"

#include "Baza/DM.h"
#include "Ksiegowosc/Zapisy.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double Ms(const QElapsedTimer &t) { return Pomiar::Ms(t); }

// A bare query: every row of the statement, every column read once with its typed getter
// (`rodzaje`: T text, D date, I integer, K money); returns the time in ms and the rows.
double GoleZapytanie(const QString &sql, const char *rodzaje, int *wierszy)
{
    QElapsedTimer t;
    t.start();
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    q.Otworz();
    const int kolumn = int(qstrlen(rodzaje));
    qint64 suma = 0;
    int n = 0;
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
        ++n;
        for (int k = 0; k < kolumn; ++k) {
            switch (rodzaje[k]) {
            case 'T': suma += q.Tekst(k).size(); break;
            case 'D': suma += q.Data(k).day(); break;
            case 'I': suma += q.Int(k); break;
            default: suma += q.Kwota(k); break;
            }
        }
    }
    q.Zamknij();
    tr.Commit();
    const double ms = Ms(t);
    if (suma == 42)
        std::puts("");
    *wierszy = n;
    return ms;
}

void Wykonaj(const char *sql)
{
    Transakcja tr(BazaDanych());
    Zapytanie(tr, QString::fromLatin1(sql)).Wykonaj();
    tr.Commit();
}

void Przedplaty(int n)
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, IDFIRMA, IDKONTRAHENT,"
                                   " DATAROZLICZENIA, DATAPRZELI, KWOTA, IDWALUTA, KURS, JEDNOSTKA, NUMERTABELI,"
                                   " KOREKTAPLN) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), 1, :N, 1, :K, :D, :D, :KW, 698582,"
                                   " 4.3, 1, '1/A/NBP/2024', 0)"));
    for (int i = 0; i < n; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("ZAL/%1/2024").arg(i));
        q.UstawInt(QStringLiteral("K"), 10 + i % 100);
        q.UstawDate(QStringLiteral("D"), QDate(2024, 1, 1).addDays(i % 365));
        q.UstawKwote(QStringLiteral("KW"), Money(100 + i) * SkalaKwoty);
        q.Wykonaj();
    }
    tr.Commit();
}

void Operacje(int n)
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA,"
                                   " NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS,"
                                   " JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, KONTRAH_MT, OPIS) VALUES"
                                   " (GEN_ID(G$_IDRACHUNEK, 1), 5, 1, 10, 698582, :N, :D, :D, :KW, 0, 0, 0, 0, 4.3, 1,"
                                   " 'Y', 0, 0, 'KONTRAHENT Z WYCIAGU', 'wpłata')"));
    for (int i = 0; i < n; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("WB/%1").arg(i));
        q.UstawDate(QStringLiteral("D"), QDate(2015, 1, 1).addDays(i / 30));
        q.UstawKwote(QStringLiteral("KW"), Money(1000 + i % 5000) * SkalaKwoty);
        q.Wykonaj();
    }
    tr.Commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nPrzedplat = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int nOperacji = argc > 2 ? std::atoi(argv[2]) : 100000;
    const QString szablon = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir katalog;
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    UstawWartosciPoczatkowe();
    FolderRoboczy = katalog.path();
    FolderDanych = katalog.path();
    LokalizacjaBazy = plik;
    if (!UtworzDataModule())
        return 1;
    try {
        Wykonaj("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma')");
        Transakcja tr(BazaDanych());
        Zapytanie k(tr, QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, IDFIRMA) VALUES (:ID, :N,"
                                       " 'Sp. z o.o.', 1)"));
        for (int i = 10; i < 110; ++i) {
            k.UstawInt(QStringLiteral("ID"), i);
            k.UstawTekst(QStringLiteral("N"), QStringLiteral("Kontrahent %1").arg(i));
            k.Wykonaj();
        }
        tr.Commit();
        Wykonaj("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA,"
                " KURSPOCZ, JEDNOSTKAPOCZ) VALUES (5, 1, 698582, 'Bank', '1', '2014-01-01', 0, 0, 0, 1)");
        IDFirma = 1;
        Przedplaty(nPrzedplat);
        Operacje(nOperacji);

        const auto oknoPrzedplat = [] {
            QElapsedTimer t;
            t.start();
            TfrmRozliczenie okno;
            okno.Ustaw(1, 1, 0, 0, QString(), 0, 0, 1, 0, 0, 0);
            okno.show();
            QApplication::processEvents();
            okno.dbgRozliczenie->viewport()->repaint();
            const double ms = Ms(t);
            if (okno.model->rowCount() == 0)
                std::fprintf(stderr, "no prepayment rows\n");
            return ms;
        };
        // the rows of the window of all sales prepayments of the company
        const auto zapytaniePrzedplat = [] {
            int n = 0;
            const double ms = GoleZapytanie(
                QStringLiteral("SELECT R.IDROZLICZENIE, R.IDREJESTR, R.NUMER, R.IDFIRMA, R.IDKONTRAHENT, R.DATAROZLICZENIA,"
                               " R.DATAPRZELI, R.KWOTA, R.IDWALUTA, R.IDRODZAJETABEL, R.KURS, R.JEDNOSTKA, R.NUMERTABELI,"
                               " R.ODIDRACHUNEK, R.KOREKTAPLN, W.KOD, K.NAZWA1, K.NAZWA2 FROM ROZLICZENIE R"
                               " LEFT JOIN WALUTA W ON W.IDWALUTA = R.IDWALUTA LEFT JOIN KONTRAHENT K ON"
                               " K.IDKONTRAHENT = R.IDKONTRAHENT AND K.IDFIRMA = 1 WHERE R.IDREJESTR = 1 AND R.IDFIRMA = 1"
                               " ORDER BY R.DATAROZLICZENIA, R.IDROZLICZENIE"),
                "IITIIDDKIIKITIKTTT", &n);
            if (n == 0)
                std::fprintf(stderr, "no prepayment rows\n");
            return ms;
        };
        const auto oknoWyboru = [] {
            QElapsedTimer t;
            t.start();
            TfrmWyborOperacjiDoRozlicz okno(5, 0, 10);
            okno.show();
            QApplication::processEvents();
            okno.dbgRachunek->viewport()->repaint();
            const double ms = Ms(t);
            if (okno.model->rowCount() == 0)
                std::fprintf(stderr, "no operations\n");
            return ms;
        };
        // the rows of the chooser: the contractor's posted deposits of the account with something
        // left to settle
        const auto zapytanieWyboru = [] {
            int n = 0;
            const double ms = GoleZapytanie(
                QStringLiteral("SELECT R.IDRACHUNEK, R.NUMER, R.DATA, R.DATAPRZELI, R.DEBET, R.CREDIT, R.KWOTADOROZLICZ,"
                               " K.NAZWA1, R.KONTRAH_MT, R.OPIS, R.IDRODZAJETABEL, R.KURS, R.JEDNOSTKA, R.NUMERTABELI"
                               " FROM RACHUNEK R LEFT JOIN KONTRAHENT K ON K.IDKONTRAHENT = R.IDKONTRAHENT"
                               " WHERE R.IDRACHUNKIWAL = 5 AND R.IDFIRMA = 1 AND COALESCE(R.IDROZLICZENIE, 0) = 0"
                               " AND COALESCE(R.DOIDRACHUNEK, 0) = 0 AND R.ZAKSIEGOWANY = 'Y' AND R.DEBET > 0"
                               " AND R.DEBET > COALESCE(R.KWOTADOROZLICZ, 0) AND R.IDKONTRAHENT = 10"
                               " ORDER BY R.DATA, R.IDRACHUNEK"),
                "ITDDKKKTTTIKIT", &n);
            if (n == 0)
                std::fprintf(stderr, "no operations\n");
            return ms;
        };
        const Pomiar::Wynik przedplaty = Pomiar::Porownaj(zapytaniePrzedplat, oknoPrzedplat);
        const Pomiar::Wynik wybor = Pomiar::Porownaj(zapytanieWyboru, oknoWyboru);
        std::printf("all prepayments, %d rows; chooser of operations, %d operations\n", nPrzedplat, nOperacji);
        std::printf("load %s\n", qPrintable([] {
                        QFile f(QStringLiteral("/proc/loadavg"));
                        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
                    }()));
        Pomiar::Ratio("rozliczenia_przedplaty_ekran", przedplaty, 1.5, "all prepayments, first screen",
                      "a bare query of the rows it shows");
        Pomiar::Ratio("rozliczenia_wybor_ekran", wybor, 1.5, "chooser of operations, first screen",
                      "a bare query of the rows it shows");
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "%s\n", qPrintable(b.komunikat()));
        return 1;
    }
    ZwolnijDataModule();
    return 0;
}
