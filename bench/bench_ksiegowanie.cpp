// Posting benchmark (run by hand): bench_ksiegowanie [operations] [large account] [template]
//  1. an account of `operations` (default 3000, so that the whole bench runs in a few minutes)
//     unposted operations, half deposits and half withdrawals taking 1-3 layers each, posted by
//     one bulk run and unposted by another, on a fresh copy of the database each time: the
//     program's groups (a commit every group of postings) side by side with one commit per
//     operation, the baseline run before and after each run of the groups, best of three for
//     both; the wall and CPU time per operation, the first and the last thousand, and the lines
//         RATIO <name> <groups / one commit per operation> <goal>
//  2. the consistency pass over accounts of 5000 and 10000 posted operations;
//  3. one posting on an account of `large account` operations (default 100000), with the reload
//     of the account view (the incremental refresh the window runs, and a full load);
//  4. the bulk posting of an account of 3,000 operations (groups of 250 postings, without the
//     time limit, so that every run commits alike) against a replay of its own statements:
//     every statement the program ran, with the same parameters, the same rows fetched, in the
//     same transactions with the same commits, through the Firebird OO API directly on a fresh
//     copy of the database, each text prepared once; best of seven of each, in turns
//         RATIO ksiegowanie_do_powtorki <program / replay> 1.2
//  5. the posting of 1,000 operations at the end of an account of 50,000 (49,000 posted) against
//     the posting of an account of 1,000, per operation (groups of 250 postings, no time limit;
//     best of five of each, in turns)
//         RATIO ksiegowanie_50k_do_1k <at 50,000 / at 1,000> 1.3
//     (QX_BENCH_PROFIL=1 prints where each of the two spends its time, by statement).
// Every RATIO line is preceded by the load average of the machine (/proc/loadavg).
// QX_BENCH_CZESCI=4,5 runs only the parts named.
#include "Pomiar.h"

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
// free parts of 1-3 layers (the last one in part). The first `zaksiegowanych` are stored posted
// with their balance and FIFO marks as a posting would leave them.
void DodajOperacje(int konto, int ile, int zaksiegowanych, unsigned ziarno = 1)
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
        const bool z = i < zaksiegowanych;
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
    qint64 ksiegowanieMs = 0, odksiegowanieMs = 0, ksiegowanieNs = 0;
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


void Kopiuj(const QString &wzor, const QString &plik)
{
    QFile::remove(plik);
    QFile::copy(wzor, plik);
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
}

// One bulk posting of the account from its first unposted row on a fresh copy of `wzor` (and,
// with `odksieguj`, the bulk unposting of everything after it); `sledzenie` records the posting.
Przebieg Uruchom(const QString &wzor, const QString &plik, int konto, const GrupaZbiorcza &grupa,
                 bool odksieguj = true, SledzenieBazy *sledzenie = nullptr)
{
    Kopiuj(wzor, plik);
    Polacz(plik);
    SilnikKsiegowania silnik;
    silnik.grupa = grupa;
    Przebieg p;
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
    const int od = int(std::find_if(widok.cbegin(), widok.cend(), [](const PozycjaWidoku &w) { return !w.zaksiegowana; }) -
                       widok.cbegin());
    std::vector<qint64> czasy;
    czasy.reserve(size_t(widok.size()));
    QElapsedTimer t, calosc;
    UstawSledzenieBazy(sledzenie);
    t.start();
    calosc.start();
    double cpu = CzasProcesora();
    p.zaksiegowano = ZaksiegujZbiorczo(widok, od, QDate(2100, 1, 1), silnik, [&](int, int, bool) {
        czasy.push_back(t.nsecsElapsed());
        t.restart();
    });
    p.ksiegowanieNs = calosc.nsecsElapsed();
    p.ksiegowanieMs = calosc.elapsed();
    p.ksiegowanieCpu = CzasProcesora() - cpu;
    UstawSledzenieBazy(nullptr);
    p.pierwszyTysiac = Srednia(czasy, 0, 1000);
    p.ostatniTysiac = Srednia(czasy, czasy.size() > 1000 ? czasy.size() - 1000 : 0, 1000);
    if (odksieguj) {
        calosc.restart();
        cpu = CzasProcesora();
        p.odksiegowano = OdksiegujZbiorczo(widok, int(widok.size()) - 1, QDate(1900, 1, 1), silnik);
        p.odksiegowanieMs = calosc.elapsed();
        p.odksiegowanieCpu = CzasProcesora() - cpu;
    }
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

// ---- the replay ------------------------------------------------------------------------------

// The load average beside a goal line: other work on the machine makes the times longer.
void WypiszObciazenie()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly))
        std::printf("   load average: %s", f.readLine().constData());
}

// What the wrapper did, recorded through SledzenieBazy: the transactions (numbered by their
// start), the statements (numbered by their text) with their input messages, the cursors
// (numbered by their opening) and every fetch, in order.
struct Nagranie : SledzenieBazy
{
    enum Rodzaj { KrokStart, KrokKoniec, KrokWykonanie, KrokPobranie, KrokZamkniecie };
    struct Krok
    {
        Rodzaj rodzaj = KrokStart;
        int transakcja = -1, instrukcja = -1, kursor = -1;
        QByteArray wejscie;
        IMessageMetadata *uklad = nullptr;
        OpcjeTransakcji opcje;
        SledzenieBazy::Koniec koniec = SledzenieBazy::Zatwierdzenie;
    };
    std::vector<Krok> kroki;
    std::vector<QByteArray> teksty;
    QHash<QByteArray, int> numeryTekstow;
    QHash<const Transakcja *, int> transakcje; // active ones
    QHash<const Zapytanie *, int> kursory;     // open ones
    int liczbaTransakcji = 0, liczbaKursorow = 0;

    ~Nagranie() override
    {
        for (Krok &k : kroki)
            if (k.uklad)
                k.uklad->release();
    }
    // The number of a transaction (one started before the recording began starts now).
    int Transakcji(const Transakcja &t)
    {
        const auto it = transakcje.constFind(&t);
        if (it != transakcje.constEnd())
            return it.value();
        Poczatek(t);
        return kroki.back().transakcja;
    }
    void Poczatek(const Transakcja &t) override
    {
        Krok k;
        k.rodzaj = KrokStart;
        k.transakcja = liczbaTransakcji++;
        k.opcje = t.Opcje();
        transakcje.insert(&t, k.transakcja);
        kroki.push_back(k);
    }
    void Zakonczenie(const Transakcja &t, Koniec rodzaj) override
    {
        Krok k;
        k.rodzaj = KrokKoniec;
        k.transakcja = Transakcji(t);
        k.koniec = rodzaj;
        if (rodzaj != ZatwierdzenieZachowujace)
            transakcje.remove(&t);
        kroki.push_back(k);
    }
    void Wykonanie(const Zapytanie &q, const QByteArray &wejscie, IMessageMetadata *uklad, bool select) override
    {
        Krok k;
        k.rodzaj = KrokWykonanie;
        k.transakcja = Transakcji(q.transakcja());
        const QByteArray sql = q.SQLSerwera();
        auto it = numeryTekstow.find(sql);
        if (it == numeryTekstow.end()) {
            it = numeryTekstow.insert(sql, int(teksty.size()));
            teksty.push_back(sql);
        }
        k.instrukcja = it.value();
        k.wejscie = wejscie;
        k.uklad = uklad;
        if (uklad)
            uklad->addRef();
        if (select) {
            k.kursor = liczbaKursorow++;
            kursory.insert(&q, k.kursor);
        }
        kroki.push_back(k);
    }
    void Pobranie(const Zapytanie &q) override
    {
        Krok k;
        k.rodzaj = KrokPobranie;
        k.kursor = kursory.value(&q, -1);
        kroki.push_back(k);
    }
    void Zamkniecie(const Zapytanie &q) override
    {
        Krok k;
        k.rodzaj = KrokZamkniecie;
        k.kursor = kursory.value(&q, -1);
        kursory.remove(&q);
        kroki.push_back(k);
    }
};

// Replays a recording on the database `plik` through the OO API and returns its time in ms: the
// same statements (each text prepared once, at its first use), parameters, fetches, cursors,
// transactions (with their options) and commits. `cpu` receives the CPU time of the same span.
double Powtorz(const Nagranie &n, const QString &plik, double *cpu = nullptr)
{
    Baza baza;
    baza.Polacz(plik);
    IAttachment *att = baza.Polaczenie();
    ThrowStatusWrapper *st = BazaWewn::StatusWatku();
    struct Instrukcja
    {
        IStatement *stmt = nullptr;
        IMessageMetadata *wy = nullptr;
        unsigned typ = 0;
        std::vector<unsigned char> bufor;
    };
    std::vector<Instrukcja> instrukcje(n.teksty.size());
    std::vector<ITransaction *> transakcje(size_t(n.liczbaTransakcji), nullptr);
    std::vector<IResultSet *> kursory(size_t(n.liczbaKursorow), nullptr);
    std::vector<unsigned char *> bufory(size_t(n.liczbaKursorow), nullptr);
    QElapsedTimer t;
    t.start();
    const double cpuPrzed = CzasProcesora();
    for (const Nagranie::Krok &k : n.kroki) {
        switch (k.rodzaj) {
        case Nagranie::KrokStart: {
            IXpbBuilder *tpb = BazaWewn::Util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
            const OpcjeTransakcji &o = k.opcje;
            tpb->insertTag(st, o.izolacja == OpcjeTransakcji::Snapshot        ? isc_tpb_concurrency
                               : o.izolacja == OpcjeTransakcji::ReadCommitted ? isc_tpb_read_committed
                                                                              : isc_tpb_consistency);
            if (o.izolacja == OpcjeTransakcji::ReadCommitted)
                tpb->insertTag(st, isc_tpb_rec_version);
            tpb->insertTag(st, o.tylkoOdczyt ? isc_tpb_read : isc_tpb_write);
            tpb->insertTag(st, o.czekaj ? isc_tpb_wait : isc_tpb_nowait);
            if (o.czekaj && o.limitCzasuBlokady > 0)
                tpb->insertInt(st, isc_tpb_lock_timeout, o.limitCzasuBlokady);
            transakcje[size_t(k.transakcja)] = att->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
            tpb->dispose();
            break;
        }
        case Nagranie::KrokKoniec: {
            ITransaction *&tra = transakcje[size_t(k.transakcja)];
            if (k.koniec == SledzenieBazy::Zatwierdzenie)
                tra->commit(st);
            else if (k.koniec == SledzenieBazy::ZatwierdzenieZachowujace)
                tra->commitRetaining(st);
            else
                tra->rollback(st);
            if (k.koniec != SledzenieBazy::ZatwierdzenieZachowujace)
                tra = nullptr;
            break;
        }
        case Nagranie::KrokWykonanie: {
            ITransaction *tra = transakcje[size_t(k.transakcja)];
            Instrukcja &i = instrukcje[size_t(k.instrukcja)];
            if (!i.stmt) {
                const QByteArray &sql = n.teksty[size_t(k.instrukcja)];
                i.stmt = att->prepare(st, tra, unsigned(sql.size()), sql.constData(), 3,
                                      IStatement::PREPARE_PREFETCH_METADATA);
                i.typ = i.stmt->getType(st);
                i.wy = i.stmt->getOutputMetadata(st);
                i.bufor.assign(i.wy->getMessageLength(st), 0);
            }
            void *we = k.uklad ? const_cast<char *>(k.wejscie.constData()) : nullptr;
            if (k.kursor >= 0) {
                kursory[size_t(k.kursor)] = i.stmt->openCursor(st, tra, k.uklad, we, i.wy, 0);
                bufory[size_t(k.kursor)] = i.bufor.data();
            } else {
                const bool wy = i.wy->getCount(st) > 0;
                i.stmt->execute(st, tra, k.uklad, we, wy ? i.wy : nullptr, wy ? i.bufor.data() : nullptr);
            }
            break;
        }
        case Nagranie::KrokPobranie:
            kursory[size_t(k.kursor)]->fetchNext(st, bufory[size_t(k.kursor)]);
            break;
        case Nagranie::KrokZamkniecie:
            kursory[size_t(k.kursor)]->close(st);
            kursory[size_t(k.kursor)] = nullptr;
            break;
        }
    }
    const double ms = Pomiar::Ms(t);
    if (cpu)
        *cpu = CzasProcesora() - cpuPrzed;
    for (Instrukcja &i : instrukcje) {
        if (i.wy)
            i.wy->release();
        if (i.stmt)
            i.stmt->free(st);
    }
    for (ITransaction *tra : transakcje)
        if (tra)
            tra->rollback(st);
    baza.Rozlacz();
    return ms;
}

// Time from one statement to the next, by statement text (QX_BENCH_PROFIL), and the records
// each statement read.
void WypiszProfil(const char *naglowek)
{
    std::vector<std::pair<qint64, QByteArray>> v;
    qint64 razem = 0;
    for (auto it = g_czasy.constBegin(); it != g_czasy.constEnd(); ++it) {
        v.push_back({it.value(), it.key()});
        razem += it.value();
    }
    std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("   %s: %.1f ms in all\n", naglowek, double(razem) / 1e6);
    for (size_t i = 0; i < v.size() && i < 12; ++i)
        std::printf("   %8.1f ms after %s\n", double(v[i].first) / 1e6, v[i].second.left(150).constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const QStringList a = app.arguments();
    const int ile = a.size() > 1 ? std::max(2000, a[1].toInt()) : 3000;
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

    // QX_BENCH_CZESCI=4,5: only the parts named
    QList<int> wybrane;
    for (const QString &c : qEnvironmentVariable("QX_BENCH_CZESCI").split(QLatin1Char(','), Qt::SkipEmptyParts))
        wybrane << c.trimmed().toInt();
    const auto czesc = [&](int n) { return wybrane.isEmpty() || wybrane.contains(n); };

    try {
        Polacz(plik);
        AktualizujBaze(DataModule1->IBDatabase1);
        DataModule1->IBDatabase1.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Bench')"));
        const int konto = NoweKonto();
        DodajOperacje(konto, ile, 0);
        Rozlacz();
        QFile::copy(plik, kopia);
        QFile::setPermissions(kopia, QFile::ReadOwner | QFile::WriteOwner);

        // 1. the program's groups against one commit per operation, side by side: the baseline
        // before and after every run of the groups, best of each
        if (czesc(1)) {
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
            WypiszObciazenie();
            std::printf("RATIO bulk_posting_groups %.3f %.3f\n", kg / kb, 1.0 / 3.0);
            std::printf("RATIO bulk_unposting_groups %.3f %.3f\n", og / ob, 1.0 / 3.0);
        }


        Polacz(plik);

        // 2. the consistency pass
        for (int n : {5000, 10000}) {
            if (!czesc(2))
                break;
            const int k = NoweKonto();
            DodajOperacje(k, n, n - 1, 7);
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
        if (czesc(3)) {
            const int k = NoweKonto();
            DodajOperacje(k, duze, duze - 1, 9);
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

        // 4. the program's bulk posting against a replay of its own statements and commits
        if (czesc(4)) {
            constexpr int Operacji = 3000;
            Polacz(plik);
            const int k = NoweKonto();
            DodajOperacje(k, Operacji, 0, 5);
            Rozlacz();
            const QString wzor = katalog.filePath(QStringLiteral("wzor-powtorki.fdb"));
            const QString robocza = katalog.filePath(QStringLiteral("powtorka.fdb"));
            QFile::remove(wzor);
            QFile::copy(plik, wzor);
            // groups of a fixed size (no time limit), so that every run commits where the recorded
            // one did
            GrupaZbiorcza grupa;
            grupa.milisekund = std::numeric_limits<int>::max();
            Nagranie nagranie;
            const Przebieg nagrany = Uruchom(wzor, robocza, k, grupa, false, &nagranie);
            int wykonan = 0, zatwierdzen = 0;
            for (const Nagranie::Krok &k : nagranie.kroki) {
                wykonan += k.rodzaj == Nagranie::KrokWykonanie;
                zatwierdzen += k.rodzaj == Nagranie::KrokKoniec && k.koniec == SledzenieBazy::Zatwierdzenie;
            }
            std::printf("4. bulk posting of %d operations against the replay of its %d statements (%zu texts), %d "
                        "transactions and %d commits\n",
                        nagrany.zaksiegowano, wykonan, nagranie.teksty.size(), nagranie.liczbaTransakcji, zatwierdzen);
            double cpuPowtorki = 1e300, cpuKsiegowania = 1e300; // the least CPU time of a run
            const Pomiar::Wynik w = Pomiar::Porownaj(
                [&] {
                    Kopiuj(wzor, robocza);
                    double cpu = 0;
                    const double ms = Powtorz(nagranie, robocza, &cpu);
                    cpuPowtorki = std::min(cpuPowtorki, cpu);
                    QFile::remove(robocza);
                    return ms;
                },
                [&] {
                    const Przebieg p = Uruchom(wzor, robocza, k, grupa, false);
                    if (p.zaksiegowano != Operacji)
                        throw BladBazy(QStringLiteral("the posting stopped early"));
                    cpuKsiegowania = std::min(cpuKsiegowania, p.ksiegowanieCpu);
                    return double(p.ksiegowanieNs) / 1e6;
                },
                7);
            std::printf("   per operation: posting %.3f ms (CPU %.3f ms), replay %.3f ms (CPU %.3f ms)\n",
                        w.praca / Operacji, cpuKsiegowania / Operacji, w.podstawa / Operacji, cpuPowtorki / Operacji);
            WypiszObciazenie();
            Pomiar::Ratio("ksiegowanie_do_powtorki", w, 1.2, "bulk posting", "replay of its statements");
        }

        // 5. posting at the end of an account of 50,000 operations against an account of 1,000
        if (czesc(5)) {
            constexpr int Duzy = 50000, Ogon = 1000;
            Polacz(plik);
            const int kDuzy = NoweKonto();
            DodajOperacje(kDuzy, Duzy, Duzy - Ogon, 11);
            const int kMaly = NoweKonto();
            DodajOperacje(kMaly, Ogon, 0, 11);
            Rozlacz();
            const QString wzor = katalog.filePath(QStringLiteral("wzor50k.fdb"));
            const QString robocza = katalog.filePath(QStringLiteral("przebieg50k.fdb"));
            QFile::remove(wzor);
            QFile::copy(plik, wzor);
            GrupaZbiorcza grupa; // groups of a fixed size on both accounts
            grupa.milisekund = std::numeric_limits<int>::max();
            const auto uruchom = [&](int k) {
                const Przebieg p = Uruchom(wzor, robocza, k, grupa, false);
                if (p.zaksiegowano != Ogon)
                    throw BladBazy(QStringLiteral("the posting stopped early"));
                return double(p.ksiegowanieNs) / 1e6 / Ogon;
            };
            std::printf("5. posting %d operations at the end of an account of %d (%d posted) against an account of %d\n",
                        Ogon, Duzy, Duzy - Ogon, Ogon);
            const Pomiar::Wynik w = Pomiar::Porownaj([&] { return uruchom(kMaly); }, [&] { return uruchom(kDuzy); }, 5);
            if (qEnvironmentVariableIsSet("QX_BENCH_PROFIL"))
                for (int k : {kMaly, kDuzy}) {
                    g_czasy.clear();
                    g_poprzednia.clear();
                    g_zegar.invalidate();
                    UstawSledzenieInstrukcji(&Zapisz);
                    uruchom(k);
                    UstawSledzenieInstrukcji(nullptr);
                    Zapisz("koniec", {}, nullptr, false);
                    WypiszProfil(k == kMaly ? "account of 1,000" : "account of 50,000");
                }
            WypiszObciazenie();
            std::printf("   per operation: %.3f ms at 50,000, %.3f ms at 1,000\n", w.praca, w.podstawa);
            Pomiar::Ratio("ksiegowanie_50k_do_1k", w, 1.3, "ms per operation at 50,000", "at 1,000");
        }
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_ksiegowanie: %s\n", qPrintable(b.komunikat()));
        return 1;
    } catch (const FbException &e) {
        std::fprintf(stderr, "bench_ksiegowanie: %s\n", qPrintable(BazaWewn::Blad(e.getStatus()).komunikat()));
        return 1;
    }
    return 0;
}
