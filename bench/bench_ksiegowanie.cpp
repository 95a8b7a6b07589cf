// Posting benchmark (run by hand): bench_ksiegowanie [operations] [large account] [template]
//  1. an account of `operations` (default 10000) unposted operations, half deposits and half
//     withdrawals taking 1-3 layers each, posted by one bulk run and unposted by another, on a
//     fresh copy of the database each time: the program's groups (a commit every group of
//     postings) side by side with one commit per operation, the baseline run before and after
//     each run of the groups, best of three for both; the wall and CPU time per operation, the
//     first and the last thousand, and the lines
//         RATIO <name> <groups / one commit per operation> <goal>
//  2. the consistency pass over accounts of 5000 and 10000 posted operations;
//  3. one posting on an account of `large account` operations (default 100000), with the reload
//     of the account view (the incremental refresh the window runs, and a full load).
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

using namespace Firebird;

namespace {

constexpr int Euro = 698582;

int NoweKonto()
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, :W, 'Bank', '1', '2000-01-01', 0, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.UstawInt(QStringLiteral("W"), Euro);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// `ile` operations, three a day: deposits and withdrawals in turn, each withdrawal taking the
// free parts of 1-3 layers (the last one in part). With `zaksiegowane` the first ile - 1 are
// stored posted with their balance and FIFO marks as a posting would leave them.
void DodajOperacje(int konto, int ile, bool zaksiegowane, unsigned ziarno = 1)
{
    QRandomGenerator los(ziarno);
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral(
                        "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, "
                        "CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, "
                        "ROZNICADODATNIA, ZAKSIEGOWANY, OPIS, RAVG, HISTORAVG, HISTORFIFO, NIEOBLICZAJ, DOIDRACHUNEK, "
                        "KOREKTAPLN, KWOTADOROZLICZ) VALUES (:K, 1, 1, :W, :N, :D, :DEBET, :CREDIT, :SALDO, :DR, :CR, "
                        ":KURS, 1, 'T/1', :D, 0, :Z, 'operacja', 0, 0, 0, 'N', 0, 0, 0)"));
    struct Op
    {
        QDate data;
        Money debet = 0, credit = 0, kurs = 0, saldo = 0, dr = 0, cr = 0;
    };
    std::vector<Op> ops(static_cast<size_t>(ile));
    std::vector<size_t> wplaty;
    size_t pierwsza = 0;
    Money saldo = 0;
    for (int i = 0; i < ile; ++i) {
        Op &o = ops[size_t(i)];
        o.data = QDate(2001, 1, 1).addDays(i / 3);
        o.kurs = 40000 + los.bounded(5000);
        if (i % 2 == 0 || saldo <= 0) {
            o.debet = Money(1 + los.bounded(100)) * SkalaKwoty;
            wplaty.push_back(size_t(i));
        } else {
            const int warstwy = 1 + int(los.bounded(3));
            Money kwota = 0;
            size_t j = pierwsza;
            for (int k = 0; k < warstwy && j < wplaty.size(); ++k, ++j) {
                const Op &w = ops[wplaty[j]];
                const Money wolne = w.debet - w.dr;
                kwota += k + 1 < warstwy ? wolne : std::max<Money>(SkalaKwoty / 2, wolne / 2);
            }
            kwota = std::min(kwota, saldo);
            o.credit = kwota;
            o.cr = kwota; // covered by the balance
            Money reszta = kwota;
            while (reszta > 0 && pierwsza < wplaty.size()) {
                Op &w = ops[wplaty[pierwsza]];
                const Money c = std::min(reszta, w.debet - w.dr);
                w.dr += c;
                reszta -= c;
                if (w.dr == w.debet)
                    ++pierwsza;
            }
        }
        saldo += o.debet - o.credit;
        o.saldo = saldo;
    }
    for (int i = 0; i < ile; ++i) {
        const Op &o = ops[size_t(i)];
        const bool z = zaksiegowane && i + 1 < ile;
        q.UstawInt(QStringLiteral("K"), konto);
        q.UstawInt(QStringLiteral("W"), Euro);
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("OP/%1").arg(i));
        q.UstawDate(QStringLiteral("D"), o.data);
        q.UstawKwote(QStringLiteral("DEBET"), o.debet);
        q.UstawKwote(QStringLiteral("CREDIT"), o.credit);
        q.UstawKwote(QStringLiteral("SALDO"), z ? o.saldo : 0);
        q.UstawKwote(QStringLiteral("DR"), z ? o.dr : 0);
        q.UstawKwote(QStringLiteral("CR"), z ? o.cr : 0);
        q.UstawKurs(QStringLiteral("KURS"), o.kurs);
        q.UstawTekst(QStringLiteral("Z"), z ? QStringLiteral("Y") : QStringLiteral("N"));
        q.Wykonaj();
    }
    tr.Commit();
}

// Time from one statement to the next, by statement text (where one posting spends its time,
// QX_BENCH_PROFIL).
QHash<QByteArray, qint64> g_czasy;
QElapsedTimer g_zegar;
QByteArray g_poprzednia;

void Zapisz(const QByteArray &sql, const QByteArray &, IMessageMetadata *, bool)
{
    if (!g_zegar.isValid())
        g_zegar.start();
    g_czasy[g_poprzednia] += g_zegar.nsecsElapsed();
    g_zegar.restart();
    g_poprzednia = sql;
}

// Process CPU time in ms (the embedded engine runs in this process: its work counts).
double CzasProcesora()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One bulk posting and one bulk unposting of the whole account on a fresh copy of `wzor`.
struct Przebieg
{
    qint64 ksiegowanieMs = 0, odksiegowanieMs = 0;
    double ksiegowanieCpu = 0, odksiegowanieCpu = 0;
    int zaksiegowano = 0, odksiegowano = 0;
    double pierwszyTysiac = 0, ostatniTysiac = 0; // ms per operation
};

void Polacz(const QString &plik)
{
    DataModule1 = new TDataModule1;
    DataModule1->IBDatabase1.Polacz(plik);
}

void Rozlacz()
{
    DataModule1->IBDatabase1.Rozlacz();
    delete DataModule1;
    DataModule1 = nullptr;
}

double Srednia(const std::vector<qint64> &ns, size_t od, size_t ile)
{
    qint64 s = 0;
    for (size_t i = od; i < od + ile && i < ns.size(); ++i)
        s += ns[i];
    return double(s) / double(std::max<size_t>(1, std::min(ile, ns.size() - od))) / 1e6;
}


Przebieg Uruchom(const QString &wzor, const QString &plik, int konto, const GrupaZbiorcza &grupa)
{
    QFile::remove(plik);
    QFile::copy(wzor, plik);
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
    Polacz(plik);
    SilnikKsiegowania silnik;
    silnik.grupa = grupa;
    Przebieg p;
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
    std::vector<qint64> czasy;
    czasy.reserve(size_t(widok.size()));
    QElapsedTimer t, calosc;
    t.start();
    calosc.start();
    double cpu = CzasProcesora();
    p.zaksiegowano = ZaksiegujZbiorczo(widok, 0, QDate(2100, 1, 1), silnik, [&](int, int, bool) {
        czasy.push_back(t.nsecsElapsed());
        t.restart();
    });
    p.ksiegowanieMs = calosc.elapsed();
    p.ksiegowanieCpu = CzasProcesora() - cpu;
    p.pierwszyTysiac = Srednia(czasy, 0, 1000);
    p.ostatniTysiac = Srednia(czasy, czasy.size() > 1000 ? czasy.size() - 1000 : 0, 1000);
    calosc.restart();
    cpu = CzasProcesora();
    p.odksiegowano = OdksiegujZbiorczo(widok, int(widok.size()) - 1, QDate(1900, 1, 1), silnik);
    p.odksiegowanieMs = calosc.elapsed();
    p.odksiegowanieCpu = CzasProcesora() - cpu;
    Rozlacz();
    QFile::remove(plik);
    return p;
}

void Wypisz(const char *nazwa, const Przebieg &p)
{
    std::printf("   %-26s posting %6lld ms (%.3f ms/op, CPU %.3f ms/op; first thousand %.3f, last %.3f ms/op), "
                "unposting %6lld ms (%.3f ms/op, CPU %.3f ms/op)\n",
                nazwa, p.ksiegowanieMs, double(p.ksiegowanieMs) / std::max(1, p.zaksiegowano),
                p.ksiegowanieCpu / std::max(1, p.zaksiegowano), p.pierwszyTysiac, p.ostatniTysiac, p.odksiegowanieMs,
                double(p.odksiegowanieMs) / std::max(1, p.odksiegowano), p.odksiegowanieCpu / std::max(1, p.odksiegowano));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const QStringList a = app.arguments();
    const int ile = a.size() > 1 ? std::max(2000, a[1].toInt()) : 10000;
    const int duze = a.size() > 2 ? std::max(1000, a[2].toInt()) : 100000;
    const QString szablon = a.size() > 3 ? a[3] : app.applicationDirPath() + QStringLiteral("/../bin/qx");
    UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) {
        std::fprintf(stderr, "komunikat: %s\n", qPrintable(tekst));
        return 1;
    });

    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("bench.fdb"));
    const QString kopia = katalog.filePath(QStringLiteral("kopia.fdb"));
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "bench_ksiegowanie: no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
    FolderRoboczy = katalog.path();

    try {
        Polacz(plik);
        AktualizujBaze(DataModule1->IBDatabase1);
        DataModule1->IBDatabase1.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Bench')"));
        const int konto = NoweKonto();
        DodajOperacje(konto, ile, false);
        Rozlacz();
        QFile::copy(plik, kopia);
        QFile::setPermissions(kopia, QFile::ReadOwner | QFile::WriteOwner);

        // 1. the program's groups against one commit per operation, side by side: the baseline
        // before and after every run of the groups, best of each
        {
            const QString kopiaRobocza = katalog.filePath(QStringLiteral("przebieg.fdb"));
            GrupaZbiorcza jednaNaOperacje;
            jednaNaOperacje.operacji = 1;
            const GrupaZbiorcza grupy;
            constexpr int Proby = 3;
            std::vector<Przebieg> bazowe, grupowe;
            std::printf("1. bulk posting and unposting of %d operations (groups of %d postings or %d ms against one "
                        "commit per operation)\n", ile, grupy.operacji, grupy.milisekund);
            bazowe.push_back(Uruchom(kopia, kopiaRobocza, konto, jednaNaOperacje));
            Wypisz("one commit per operation", bazowe.back());
            for (int i = 0; i < Proby; ++i) {
                grupowe.push_back(Uruchom(kopia, kopiaRobocza, konto, grupy));
                Wypisz("groups", grupowe.back());
                bazowe.push_back(Uruchom(kopia, kopiaRobocza, konto, jednaNaOperacje));
                Wypisz("one commit per operation", bazowe.back());
            }
            for (const auto *v : {&bazowe, &grupowe})
                for (const Przebieg &p : *v)
                    if (p.zaksiegowano != ile || p.odksiegowano != ile) {
                        std::fprintf(stderr, "bench_ksiegowanie: a run posted %d and unposted %d of %d\n",
                                     p.zaksiegowano, p.odksiegowano, ile);
                        return 1;
                    }
            const auto najlepszy = [](const std::vector<Przebieg> &v, qint64 Przebieg::*pole) {
                qint64 m = std::numeric_limits<qint64>::max();
                for (const Przebieg &p : v)
                    m = std::min(m, p.*pole);
                return double(std::max<qint64>(1, m));
            };
            const double kb = najlepszy(bazowe, &Przebieg::ksiegowanieMs), kg = najlepszy(grupowe, &Przebieg::ksiegowanieMs);
            const double ob = najlepszy(bazowe, &Przebieg::odksiegowanieMs),
                         og = najlepszy(grupowe, &Przebieg::odksiegowanieMs);
            std::printf("   best: posting %.0f ms against %.0f ms (%.2fx faster), unposting %.0f ms against %.0f ms "
                        "(%.2fx faster)\n",
                        kg, kb, kb / kg, og, ob, ob / og);
            // the time of the groups as a part of the time of one commit per operation; the goal is
            // at least three times faster
            std::printf("RATIO bulk_posting_groups %.3f %.3f\n", kg / kb, 1.0 / 3.0);
            std::printf("RATIO bulk_unposting_groups %.3f %.3f\n", og / ob, 1.0 / 3.0);
        }

        Polacz(plik);

        // 2. the consistency pass
        for (int n : {5000, 10000}) {
            const int k = NoweKonto();
            DodajOperacje(k, n, true, 7);
            Transakcja tr(BazaDanych());
            Zapytanie q(tr, QStringLiteral("UPDATE RACHUNEK SET CREDITROZLICZ=-1 WHERE IDRACHUNKIWAL=:K"));
            q.UstawInt(QStringLiteral("K"), k);
            q.Wykonaj();
            tr.Commit();
            QElapsedTimer t;
            t.start();
            PrzeliczPokrycieRachunku(k);
            std::printf("2. consistency pass over %d operations: %lld ms\n", n, t.elapsed());
        }

        // 3. one posting on a large account, with the view's reload
        {
            const int k = NoweKonto();
            DodajOperacje(k, duze, true, 9);
            ParametryRachunku p;
            p.idFirma = 1;
            p.idRachunkiWal = k;
            // the window's own way: each load and refresh in a transaction of its own, the event
            // of the posting refreshing the rows from the load's mark
            Transakcja widokTr(BazaDanych(), OpcjeTransakcji{}, false);
            qint64 znacznik = 0;
            QVector<WierszRachunku> wiersze = WczytajRachunek(widokTr, p, &znacznik);
            QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(k);
            QElapsedTimer t;
            g_czasy.clear();
            g_poprzednia.clear();
            g_zegar.invalidate();
            UstawSledzenieInstrukcji(&Zapisz);
            t.start();
            const bool ok = ZaksiegujOperacje(widok, int(widok.size()) - 1);
            const qint64 ksiegowanie = t.restart();
            UstawSledzenieInstrukcji(nullptr);
            Zapisz("koniec", {}, nullptr, false);
            if (qEnvironmentVariableIsSet("QX_BENCH_PROFIL"))
                for (auto it = g_czasy.constBegin(); it != g_czasy.constEnd(); ++it)
                    std::printf("   %8.3f ms after %s\n", double(it.value()) / 1e6, it.key().left(150).constData());
            const bool zmienione = OdswiezRachunek(widokTr, p, wiersze, znacznik);
            const qint64 odswiezenie = t.restart();
            if (!zmienione)
                std::printf("3. the refresh did not see the posting\n");
            wiersze = WczytajRachunek(widokTr, p);
            const qint64 pelne = t.elapsed();
            std::printf("3. one posting on an account of %d operations: %s in %lld ms; view refresh %lld ms "
                        "(posting + refresh %lld ms); a full load of the view %lld ms\n",
                        duze, ok ? "posted" : "REFUSED", ksiegowanie, odswiezenie, ksiegowanie + odswiezenie, pelne);
        }
        Rozlacz();
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_ksiegowanie: %s\n", qPrintable(b.komunikat()));
        return 1;
    } catch (const FbException &e) {
        std::fprintf(stderr, "bench_ksiegowanie: %s\n", qPrintable(BazaWewn::Blad(e.getStatus()).komunikat()));
        return 1;
    }
    return 0;
}
