// Posting benchmark (run by hand): bench_ksiegowanie [operations] [large account] [template]
//  1. an account of `operations` (default 10000) unposted operations, half deposits and half
//     withdrawals taking 1-3 layers each, posted by one bulk run: the time per operation of the
//     first and of the last thousand, and the total;
//  2. the statements that run issued, replayed directly through the Firebird API on a copy of
//     the database as it was before the run (each prepared once, the recorded input messages,
//     every row fetched), one transaction per operation: the total;
//  3. the consistency pass over accounts of 5000 and 10000 posted operations;
//  4. one posting on an account of `large account` operations (default 100000), with the reload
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

// ---- statements recorded during the run --------------------------------------------------

struct Instrukcja
{
    QByteArray sql, wejscie;
    IMessageMetadata *uklad = nullptr;
    bool select = false;
};
std::vector<Instrukcja> g_zapis;

// time from one statement to the next, by statement text (where a posting spends its time)
QHash<QByteArray, qint64> g_czasy;
QElapsedTimer g_zegar;
QByteArray g_poprzednia;

void Zapisz(const QByteArray &sql, const QByteArray &wejscie, IMessageMetadata *uklad, bool select)
{
    if (!g_zegar.isValid())
        g_zegar.start();
    g_czasy[g_poprzednia] += g_zegar.nsecsElapsed();
    g_zegar.restart();
    g_poprzednia = sql;
    if (uklad)
        uklad->addRef();
    g_zapis.push_back({sql, wejscie, uklad, select});
}

// Replays the recorded statements on `plik`, one transaction per operation (`granice`: the
// index of the first statement of each operation, and the end); returns the time in ms.
qint64 Odtworz(const QString &plik, const std::vector<size_t> &granice)
{
    Baza b;
    b.Polacz(plik);
    IAttachment *att = b.Polaczenie();
    ThrowStatusWrapper *st = BazaWewn::StatusWatku();
    struct Przygotowana
    {
        IStatement *stmt;
        IMessageMetadata *we, *wy;
        std::vector<unsigned char> bufor;
    };
    QHash<QByteArray, Przygotowana> przygotowane;
    QElapsedTimer t;
    t.start();
    for (size_t g = 0; g + 1 < granice.size(); ++g) {
        Transakcja tr(b, OpcjeZapisuRachunku());
        ITransaction *tra = tr.Uchwyt();
        for (size_t i = granice[g]; i < granice[g + 1]; ++i) {
            const Instrukcja &in = g_zapis[i];
            auto it = przygotowane.find(in.sql);
            if (it == przygotowane.end()) {
                Przygotowana p;
                p.stmt = att->prepare(st, tra, 0, in.sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
                p.we = p.stmt->getInputMetadata(st);
                p.wy = p.stmt->getOutputMetadata(st);
                p.bufor.resize(p.wy->getMessageLength(st) + 8);
                it = przygotowane.insert(in.sql, p);
            }
            Przygotowana &p = it.value();
            void *we = in.wejscie.isEmpty() ? nullptr : const_cast<char *>(in.wejscie.constData());
            if (in.select) {
                IResultSet *rs = p.stmt->openCursor(st, tra, we ? in.uklad : nullptr, we, p.wy, 0);
                while (rs->fetchNext(st, p.bufor.data()) == IStatus::RESULT_OK) {
                }
                rs->close(st);
            } else {
                const bool wy = p.wy->getCount(st) > 0;
                p.stmt->execute(st, tra, we ? in.uklad : nullptr, we, wy ? p.wy : nullptr, wy ? p.bufor.data() : nullptr);
            }
        }
        tr.Commit();
    }
    const qint64 ms = t.elapsed();
    for (auto &p : przygotowane) {
        p.we->release();
        p.wy->release();
        p.stmt->free(st);
    }
    return ms;
}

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
        Polacz(plik);

        // 1. the bulk run, its statements recorded
        {
            QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
            std::vector<qint64> czasy;
            std::vector<size_t> granice{0};
            czasy.reserve(size_t(ile));
            QElapsedTimer t, calosc;
            UstawSledzenieInstrukcji(&Zapisz);
            t.start();
            calosc.start();
            const int zaksiegowano = ZaksiegujZbiorczo(widok, 0, QDate(2100, 1, 1), [&](int, int) {
                czasy.push_back(t.nsecsElapsed());
                granice.push_back(g_zapis.size());
                t.restart();
            });
            const qint64 ms = calosc.elapsed();
            UstawSledzenieInstrukcji(nullptr);
            const double pierwsze = Srednia(czasy, 0, 1000), ostatnie = Srednia(czasy, czasy.size() - 1000, 1000);
            std::printf("1. bulk posting of %d operations: %d posted in %lld ms (%.2f ms each)\n", ile, zaksiegowano,
                        ms, double(ms) / std::max(1, zaksiegowano));
            std::printf("   first thousand %.3f ms/op, last thousand %.3f ms/op, ratio %.2f\n", pierwsze, ostatnie,
                        ostatnie / pierwsze);
            if (qEnvironmentVariableIsSet("QX_BENCH_PLANY")) {
                Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
                QSet<QByteArray> widziane;
                for (const Instrukcja &in : g_zapis) {
                    if (widziane.contains(in.sql))
                        continue;
                    widziane.insert(in.sql);
                    IStatement *stmt = BazaDanych().Polaczenie()->prepare(BazaWewn::StatusWatku(), tr.Uchwyt(), 0,
                                                                          in.sql.constData(), 3, 0);
                    std::printf("   %s\n   %s\n", in.sql.left(120).constData(),
                                stmt->getPlan(BazaWewn::StatusWatku(), false));
                    stmt->free(BazaWewn::StatusWatku());
                }
            }
            std::printf("   statements issued: %zu (%.1f per operation)\n", g_zapis.size(),
                        double(g_zapis.size()) / std::max(1, zaksiegowano));
            if (qEnvironmentVariableIsSet("QX_BENCH_PROFIL")) {
                std::vector<std::pair<qint64, QByteArray>> p;
                for (auto it = g_czasy.constBegin(); it != g_czasy.constEnd(); ++it)
                    p.push_back({it.value(), it.key()});
                std::sort(p.rbegin(), p.rend());
                for (size_t i = 0; i < p.size() && i < 8; ++i)
                    std::printf("   %8lld ms after %s\n", p[i].first / 1000000, p[i].second.left(150).constData());
            }
            Rozlacz();

            // 2. the same statements replayed
            const qint64 replay = Odtworz(kopia, granice);
            std::printf("2. replay of the same statements through the Firebird API, one transaction per operation: "
                        "%lld ms; the run took %.2fx of it\n",
                        replay, double(ms) / double(std::max<qint64>(1, replay)));
            for (Instrukcja &in : g_zapis)
                if (in.uklad)
                    in.uklad->release();
            g_zapis.clear();
            Polacz(plik);
        }

        // 3. the consistency pass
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
            std::printf("3. consistency pass over %d operations: %lld ms\n", n, t.elapsed());
        }

        // 4. one posting on a large account, with the view's reload
        {
            const int k = NoweKonto();
            DodajOperacje(k, duze, true, 9);
            ParametryRachunku p;
            p.idFirma = 1;
            p.idRachunkiWal = k;
            Transakcja widokTr(BazaDanych());
            QVector<WierszRachunku> wiersze = WczytajRachunek(widokTr, p);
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
            OdswiezRachunek(widokTr, p, wiersze);
            const qint64 odswiezenie = t.restart();
            wiersze = WczytajRachunek(widokTr, p);
            const qint64 pelne = t.elapsed();
            std::printf("4. one posting on an account of %d operations: %s in %lld ms; view refresh %lld ms "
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
