// FIFO walk benchmark (run by hand): bench_fifo [layers] [template]
//  1. one withdrawal consuming all of `layers` posted deposits (default 10000): time, the
//     statements the walk issued and the records it touched;
//  2. `layers` withdrawals each consuming one layer: the average time of the first and of the
//     last thousand walks. Two goals, each against walks of accounts of 1,000 layers (as many
//     free, none consumed): the thousand walks are taken in five blocks, each between two
//     blocks of a fifth of a thousand walks of such an account, and the best block of each side
//     counts:
//       fifo_koszt_wyplaty: the cost of a walk does not grow with the layers already consumed:
//         the last thousand walks of the account (1,000 layers still free, `layers` - 1,000
//         consumed) within half again of the small account's;
//       fifo_wolne_warstwy: nor with the layers still free: the first thousand walks of the
//         account (`layers` free) within 1.3 times the small account's (the walk reads the
//         layers in their order and stops at its amount).
// Each RATIO line is preceded by the load average of the machine (/proc/loadavg).
// The database is a fresh copy of the template (default: the built one beside the program
// folder, ../bin/qx) in a temporary folder.
#include "Pomiar.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Ksiegowosc/Rachunki.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Euro = 698582;

struct Statystyki
{
    qint64 odczytySekw = 0, odczytyIndeks = 0, wstawienia = 0, zmiany = 0;
};

// The record counters of this attachment (a fresh transaction sees fresh monitoring data).
Statystyki CzytajStatystyki()
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT r.MON$RECORD_SEQ_READS, r.MON$RECORD_IDX_READS, r.MON$RECORD_INSERTS, "
                                   "r.MON$RECORD_UPDATES FROM MON$ATTACHMENTS a JOIN MON$RECORD_STATS r ON "
                                   "r.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.Otworz();
    Statystyki s{q.Int64(0), q.Int64(1), q.Int64(2), q.Int64(3)};
    tr.Commit();
    return s;
}

int NoweKonto()
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, :W, 'Bank', '1', '2020-01-01', 0, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.UstawInt(QStringLiteral("W"), Euro);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// `ile` posted operations of one unit each (deposits or withdrawals), one per day from `od`,
// in one transaction; their ids in order.
std::vector<int> DodajOperacje(int konto, int ile, bool wplaty, const QDate &od)
{
    std::vector<int> ids;
    ids.reserve(size_t(ile));
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, "
                                   "DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, "
                                   "DATAPRZELI, ZAKSIEGOWANY, OPIS, KOREKTAPLN, NIEOBLICZAJ, DOIDRACHUNEK) VALUES "
                                   "(:K, 1, 1, :W, :N, :D, :DEBET, :CREDIT, 0, 0, :CR, :KURS, 1, '001/A/NBP', :D, "
                                   "'Y', 'operacja', 0, 'N', 0) RETURNING IDRACHUNEK"));
    q.UstawInt(QStringLiteral("K"), konto);
    q.UstawInt(QStringLiteral("W"), Euro);
    q.UstawKwote(QStringLiteral("DEBET"), wplaty ? SkalaKwoty : 0);
    q.UstawKwote(QStringLiteral("CREDIT"), wplaty ? 0 : SkalaKwoty);
    q.UstawKwote(QStringLiteral("CR"), wplaty ? 0 : SkalaKwoty);
    for (int i = 0; i < ile; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("OP/%1").arg(i));
        q.UstawDate(QStringLiteral("D"), od.addDays(i));
        q.UstawKurs(QStringLiteral("KURS"), 40000 + i % 5000);
        q.Wykonaj();
        ids.push_back(q.Int(0));
    }
    tr.Commit();
    return ids;
}

// The load average beside a goal line: other work on the machine makes the times longer.
void WypiszObciazenie()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("   load average: %s", f.readLine().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int warstwy = a.size() > 1 ? std::max(1000, a[1].toInt()) : 10000;
    const QString szablon = a.size() > 2 ? a[2] : app.applicationDirPath() + QStringLiteral("/../bin/qx");

    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("bench.fdb"));
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "bench_fifo: no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
    FolderRoboczy = katalog.path();

    try {
        DataModule1 = new TDataModule1;
        DataModule1->IBDatabase1.Polacz(plik);
        AktualizujBaze(DataModule1->IBDatabase1);
        DataModule1->IBDatabase1.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Bench')"));

        // 1. one withdrawal consuming every layer
        {
            const int konto = NoweKonto();
            DodajOperacje(konto, warstwy, true, QDate(2000, 1, 1));
            const int wyplata = DodajOperacje(konto, 1, false, QDate(2100, 1, 1)).front();
            const Statystyki przed = CzytajStatystyki();
            QElapsedTimer t;
            t.start();
            Money reszta = 0;
            const Money pln = RozliczWplatyFIFO(konto, wyplata, reszta, Money(warstwy) * SkalaKwoty);
            const qint64 ms = t.elapsed();
            const Statystyki po = CzytajStatystyki();
            std::printf("1. one withdrawal over %d deposit layers: %lld ms, PLN %lld.%04lld, rest %lld\n", warstwy,
                        ms, pln / SkalaKwoty, pln % SkalaKwoty, reszta);
            std::printf("   statements: 1 select + %d guarded updates + %d inserts = %d\n", warstwy, warstwy,
                        2 * warstwy + 1);
            std::printf("   records: updated %lld, inserted %lld, read by index %lld, read sequentially %lld\n",
                        po.zmiany - przed.zmiany, po.wstawienia - przed.wstawienia,
                        po.odczytyIndeks - przed.odczytyIndeks, po.odczytySekw - przed.odczytySekw);
        }

        // 2. one layer per withdrawal
        {
            // walks the withdrawals [od, od + ile) of an account; their times in ns are appended
            const auto przejdz = [](int konto, const std::vector<int> &wyplaty, size_t od, size_t ile,
                                    std::vector<qint64> &czasy) {
                for (size_t i = od; i < od + ile && i < wyplaty.size(); ++i) {
                    QElapsedTimer t;
                    t.start();
                    Money reszta = 0;
                    RozliczWplatyFIFO(konto, wyplaty[i], reszta, SkalaKwoty);
                    czasy.push_back(t.nsecsElapsed());
                    if (reszta != 0)
                        throw BladBazy(QStringLiteral("a withdrawal found no layer"));
                }
            };
            const auto srednia = [](const std::vector<qint64> &czasy, size_t od, size_t ile) {
                qint64 s = 0;
                for (size_t i = od; i < od + ile; ++i)
                    s += czasy[i];
                return double(s) / double(ile) / 1e6;
            };
            constexpr int Bloki = 5;
            const size_t tysiac = 1000, blok = tysiac / Bloki;
            // the baseline: accounts of a thousand layers, each walked for one block (1,000 to 800
            // layers free, none consumed), made before the large account
            struct Maly
            {
                int konto;
                std::vector<int> wyplaty;
            };
            std::vector<Maly> male;
            for (int i = 0; i < 2 * (Bloki + 1); ++i) {
                const int k = NoweKonto();
                DodajOperacje(k, int(tysiac), true, QDate(2000, 1, 1));
                male.push_back({k, DodajOperacje(k, int(blok), false, QDate(2100, 1, 1))});
            }
            // records read per walk (by index and in sequence), the last block of each side
            double odczytyMalego = 0, odczytyDuzego = 0;
            const auto odczyty = [] {
                const Statystyki s = CzytajStatystyki();
                return s.odczytyIndeks + s.odczytySekw;
            };
            const auto blokMalego = [&] {
                const Maly m = male.back();
                male.pop_back();
                std::vector<qint64> czasy;
                const qint64 przed = odczyty();
                przejdz(m.konto, m.wyplaty, 0, blok, czasy);
                odczytyMalego = double(odczyty() - przed) / double(blok);
                return srednia(czasy, 0, blok);
            };
            const int konto = NoweKonto();
            DodajOperacje(konto, warstwy, true, QDate(2000, 1, 1));
            const std::vector<int> wyplaty = DodajOperacje(konto, warstwy, false, QDate(2100, 1, 1));
            std::vector<qint64> czasy;
            czasy.reserve(wyplaty.size());
            // the thousand walks from `od` in five blocks, each between two blocks of a small
            // account (S L S L S L S L S L S): the best block of each side
            const auto naprzemian = [&](size_t od) {
                Pomiar::Wynik w;
                w.podstawa = blokMalego();
                for (int b = 0; b < Bloki; ++b) {
                    const qint64 przed = odczyty();
                    przejdz(konto, wyplaty, od + size_t(b) * blok, blok, czasy);
                    odczytyDuzego = double(odczyty() - przed) / double(blok);
                    w.praca = std::min(w.praca, srednia(czasy, czasy.size() - blok, blok));
                    w.podstawa = std::min(w.podstawa, blokMalego());
                }
                return w;
            };
            const Pomiar::Wynik pierwsze = naprzemian(0);
            const double odczytyPierwszych = odczytyDuzego, odczytyMalychPierwszych = odczytyMalego;
            przejdz(konto, wyplaty, czasy.size(), wyplaty.size() - tysiac - czasy.size(), czasy);
            const Pomiar::Wynik ostatnie = naprzemian(wyplaty.size() - tysiac);
            przejdz(konto, wyplaty, czasy.size(), wyplaty.size() - czasy.size(), czasy);
            qint64 razem = 0;
            for (qint64 c : czasy)
                razem += c;
            std::printf("2. %d withdrawals of one layer each: %.0f ms in all\n", warstwy, double(razem) / 1e6);
            std::printf("   first 1000: %.3f ms per withdrawal, last 1000: %.3f ms per withdrawal\n",
                        srednia(czasy, 0, tysiac), srednia(czasy, czasy.size() - tysiac, tysiac));
            std::printf("   account rows: %d (deposits and withdrawals)\n", 2 * warstwy);
            std::printf("   records read per walk: first thousand %.1f (account of 1000: %.1f), last thousand %.1f "
                        "(account of 1000: %.1f)\n",
                        odczytyPierwszych, odczytyMalychPierwszych, odczytyDuzego, odczytyMalego);

            WypiszObciazenie();
            Pomiar::Ratio("fifo_koszt_wyplaty", ostatnie, 1.5, "a walk among the last 1000 of the large account",
                          "a walk of an account of 1000 layers");
            Pomiar::Ratio("fifo_wolne_warstwy", pierwsze, 1.3, "a walk among the first 1000 of the large account",
                          "a walk of an account of 1000 layers");
        }
        delete DataModule1;
        DataModule1 = nullptr;
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_fifo: %s\n", b.what());
        return 1;
    }
    return 0;
}
