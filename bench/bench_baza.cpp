// Benchmark of the database wrapper against a minimal direct use of the Firebird OO API:
// 100,000 rows shaped like account operations inserted in one transaction and read back. The
// goals guard the wrapper's cost (named parameters and columns, exact money, text through
// QString): inserts within a quarter more than the direct API, reads within half again.
// Run by hand: build/bench/bench_baza [rows]
#include "Pomiar.h"

#include "Baza/Baza.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

// Each run creates a fresh table of this shape from the template (%1 is the table name), so no
// insert collides with an earlier run's primary keys. In Firebird's dialect 3, NUMERIC(18,4) is
// held as a 64-bit scaled integer and NUMERIC(9,4) as a 32-bit one; the direct API code relies on
// this when it writes and reads the raw bytes.
const char *Tabela =
    "CREATE TABLE %1 (IDRACHUNEK INTEGER NOT NULL PRIMARY KEY, IDRACHUNKIWAL INTEGER, NUMER CHAR(30), "
    "DATA DATE, DEBET NUMERIC(18,4), CREDIT NUMERIC(18,4), SALDO NUMERIC(18,4), KURS NUMERIC(9,4), "
    "JEDNOSTKA INTEGER, OPIS CHAR(50), ZAKSIEGOWANY CHAR(1))";

// One operation held in memory. The amounts and the rate are already scaled integers, so neither
// side spends time converting them from decimals.
struct Wiersz
{
    int id;
    int konto;
    QString numer;
    QDate data;
    qint64 debet, credit, saldo, kurs;
    int jednostka;
    QString opis;
};

// Checksum of one full read. Numbers and text lengths are kept apart, and operator== compares
// both, so the wrapper's read must decode exactly what the direct read decodes.
struct Suma
{
    qint64 liczby = 0;
    qint64 znaki = 0;
    bool operator==(const Suma &o) const { return liczby == o.liczby && znaki == o.znaki; }
};

// Rows are built once, outside any timer, and shared by both sides. Example for i = 3: id 4,
// account 4, date 2020-01-04, debit 37035, credit 2331, balance 299973, rate 43003, unit 1. Unit
// is 100 only when i % 10 == 0. The description holds a dash and Polish letters, so its UTF-8 form
// is longer than its character count.
std::vector<Wiersz> Dane(int n)
{
    std::vector<Wiersz> w;
    w.reserve(size_t(n));
    const QDate poczatek(2020, 1, 1);
    for (int i = 0; i < n; ++i)
        w.push_back({i + 1, 1 + i % 7, QStringLiteral("WB/%1/2024").arg(i), poczatek.addDays(i % 1500),
                     qint64(i) * 12345 % 1000000000, qint64(i) * 777 % 50000000, qint64(i) * 99991, 43000 + i % 1000,
                     (i % 10) ? 1 : 100, QStringLiteral("Przelew zagraniczny nr %1 – opłata").arg(i)});
    return w;
}

// ---------------------------------------------------------------------------------------------
double WstawWrapper(Baza &baza, const std::vector<Wiersz> &dane, const QString &tabela)
{
    // The timer starts before the transaction, so begin, prepare and commit are counted, just as
    // on the direct side.
    QElapsedTimer zegar;
    zegar.start();
    Transakcja t(baza);
    Zapytanie q(t, QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (IDRACHUNEK, IDRACHUNKIWAL, NUMER, DATA, DEBET, CREDIT, SALDO, KURS, "
                                  "JEDNOSTKA, OPIS, ZAKSIEGOWANY) VALUES (:idrachunek, :idrachunkiwal, :numer, :data, "
                                  ":debet, :credit, :saldo, :kurs, :jednostka, :opis, :zaksiegowany)"));
    // The parameter names are built once, not per row, so the loop measures binding and execution
    // rather than QString allocation.
    const QString pId = QStringLiteral("idrachunek"), pKonto = QStringLiteral("idrachunkiwal"),
                  pNumer = QStringLiteral("numer"), pData = QStringLiteral("data"), pDebet = QStringLiteral("debet"),
                  pCredit = QStringLiteral("credit"), pSaldo = QStringLiteral("saldo"), pKurs = QStringLiteral("kurs"),
                  pJedn = QStringLiteral("jednostka"), pOpis = QStringLiteral("opis"), pZaks = QStringLiteral("zaksiegowany");
    // ZAKSIEGOWANY is the same for every row, so it is bound once. The direct side likewise writes
    // 'N' only once.
    q.UstawZnak(pZaks, QLatin1Char('N'));
    for (const Wiersz &w : dane) {
        q.UstawInt(pId, w.id);
        q.UstawInt(pKonto, w.konto);
        q.UstawTekst(pNumer, w.numer);
        q.UstawDate(pData, w.data);
        q.UstawKwote(pDebet, w.debet);
        q.UstawKwote(pCredit, w.credit);
        q.UstawKwote(pSaldo, w.saldo);
        q.UstawKurs(pKurs, w.kurs);
        q.UstawInt(pJedn, w.jednostka);
        q.UstawTekst(pOpis, w.opis);
        q.Wykonaj();
    }
    // All rows go into a single transaction. Only this commit makes them visible to the reads that
    // follow.
    t.Commit();
    return double(zegar.nsecsElapsed()) / 1e6;
}

double CzytajWrapper(Baza &baza, Suma &suma, const QString &tabela)
{
    QElapsedTimer zegar;
    zegar.start();
    // A read-only transaction, the counterpart of the read-only snapshot that the direct side
    // opens.
    Transakcja t(baza, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(t, QStringLiteral("SELECT IDRACHUNEK, IDRACHUNKIWAL, NUMER, DATA, DEBET, CREDIT, SALDO, KURS, JEDNOSTKA, "
                                  "OPIS, ZAKSIEGOWANY FROM ") + tabela + QStringLiteral(" ORDER BY IDRACHUNEK"));
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        // The same formula as the direct read: the credit is subtracted, and the date counts as
        // its Julian day. Any disagreement in a column's decoding changes the sum.
        suma.liczby += q.Int("IDRACHUNEK") + q.Int("IDRACHUNKIWAL") + q.Kwota("DEBET") - q.Kwota("CREDIT")
                       + q.Kwota("SALDO") + q.Kwota("KURS") + q.Int("JEDNOSTKA") + q.Data("DATA").toJulianDay();
        // Compared with the direct read, which trims the padding of CHAR columns. The lengths here
        // must therefore match those trimmed lengths for the sums to agree.
        suma.znaki += q.Tekst("NUMER").size() + q.Tekst("OPIS").size() + q.Tekst("ZAKSIEGOWANY").size();
    }
    t.Commit();
    return double(zegar.nsecsElapsed()) / 1e6;
}

// ---------------------------------------------------------------------------------------------
// The same work with the OO API directly: one message buffer laid out by the server.
struct Bezposrednio
{
    // The members are initialised in declaration order, and each needs the one before it: status
    // comes from master, st wraps status. The attachment is borrowed from the wrapper's connection
    // and never released here; only the status is disposed.
    IMaster *master = fb_get_master_interface();
    IStatus *status = master->getStatus();
    ThrowStatusWrapper st{status};
    IAttachment *att;
    explicit Bezposrednio(IAttachment *a) : att(a) {}
    ~Bezposrednio() { status->dispose(); }
};

// Writes one VARCHAR field: a 2-byte length, then the UTF-8 bytes at the field's offset, and
// clears its null flag. The length is in bytes, not characters: "N" gives 1. The field must
// already be retyped as SQL_VARYING.
inline void PiszTekst(unsigned char *bufor, IMessageMetadata *m, ThrowStatusWrapper *st, unsigned i, const QString &t)
{
    const QByteArray u = t.toUtf8();
    unsigned char *p = bufor + m->getOffset(st, i);
    const quint16 dl = quint16(u.size());
    std::memcpy(p, &dl, 2);
    std::memcpy(p + 2, u.constData(), size_t(u.size()));
    *reinterpret_cast<short *>(bufor + m->getNullOffset(st, i)) = 0;
}

double WstawBezposrednio(Bezposrednio &b, const std::vector<Wiersz> &dane, const QString &tabela)
{
    ThrowStatusWrapper *st = &b.st;
    QElapsedTimer zegar;
    zegar.start();
    ITransaction *tra = b.att->startTransaction(st, 0, nullptr);
    const QByteArray sql = "INSERT INTO " + tabela.toLatin1() +
                           " (IDRACHUNEK, IDRACHUNKIWAL, NUMER, DATA, DEBET, CREDIT, SALDO, KURS, JEDNOSTKA, OPIS, "
                           "ZAKSIEGOWANY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Prepared once with dialect 3. The same statement and buffer then serve every row.
    IStatement *stmt = b.att->prepare(st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *we = stmt->getInputMetadata(st);
    IMetadataBuilder *bud = we->getBuilder(st);
    // Parameters 2, 9 and 10 (NUMER, OPIS, ZAKSIEGOWANY) become VARCHAR, so the client sends only
    // the bytes used instead of padded CHAR. The low bit 1 marks the type as nullable. The rebuilt
    // metadata carries new offsets and a new message length.
    for (unsigned i : {2u, 9u, 10u})
        bud->setType(st, i, SQL_VARYING | 1);
    IMessageMetadata *meta = bud->getMetadata(st);
    // The builder and the server's input metadata are no longer needed once the rebuilt metadata
    // exists; that one is released after the loop.
    bud->release();
    we->release();
    std::vector<unsigned char> bufor(meta->getMessageLength(st), 0);
    unsigned char *p = bufor.data();
    unsigned off[11];
    // The offsets are cached once. Every null flag is cleared once, since no value is ever null.
    for (unsigned i = 0; i < 11; ++i) {
        off[i] = meta->getOffset(st, i);
        *reinterpret_cast<short *>(p + meta->getNullOffset(st, i)) = 0;
    }
    PiszTekst(p, meta, st, 10, QStringLiteral("N"));
    // Per row, the integers and scaled amounts are written raw. The date becomes an ISC_DATE, days
    // counted from Julian day 2400001: 2020-01-01, Julian day 2458850, is written as 58849.
    for (const Wiersz &w : dane) {
        *reinterpret_cast<qint32 *>(p + off[0]) = w.id;
        *reinterpret_cast<qint32 *>(p + off[1]) = w.konto;
        PiszTekst(p, meta, st, 2, w.numer);
        *reinterpret_cast<qint32 *>(p + off[3]) = qint32(w.data.toJulianDay() - 2400001);
        *reinterpret_cast<qint64 *>(p + off[4]) = w.debet;
        *reinterpret_cast<qint64 *>(p + off[5]) = w.credit;
        *reinterpret_cast<qint64 *>(p + off[6]) = w.saldo;
        *reinterpret_cast<qint32 *>(p + off[7]) = qint32(w.kurs);
        *reinterpret_cast<qint32 *>(p + off[8]) = w.jednostka;
        PiszTekst(p, meta, st, 9, w.opis);
        // Executed with the rebuilt metadata, because the buffer is laid out by it and not by the
        // statement's own input format.
        stmt->execute(st, tra, meta, p, nullptr, nullptr);
    }
    meta->release();
    stmt->free(st);
    tra->commit(st);
    return double(zegar.nsecsElapsed()) / 1e6;
}

// Reads the table back through one output buffer, decoding each column by hand, and adds to `suma`
// the same values that CzytajWrapper adds.
double CzytajBezposrednio(Bezposrednio &b, Suma &suma, const QString &tabela)
{
    ThrowStatusWrapper *st = &b.st;
    QElapsedTimer zegar;
    zegar.start();
    // A read-only snapshot transaction that waits on locks.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    ITransaction *tra = b.att->startTransaction(st, sizeof tpb, tpb);
    const QByteArray sql = "SELECT IDRACHUNEK, IDRACHUNKIWAL, NUMER, DATA, DEBET, CREDIT, SALDO, KURS, JEDNOSTKA, "
                           "OPIS, ZAKSIEGOWANY FROM " + tabela.toLatin1() + " ORDER BY IDRACHUNEK";
    IStatement *stmt = b.att->prepare(st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *meta = stmt->getOutputMetadata(st);
    // Not zeroed: each fetchNext fills it before any read.
    std::vector<unsigned char> bufor(meta->getMessageLength(st));
    unsigned char *p = bufor.data();
    // Offsets, null offsets and byte lengths are cached once, outside the row loop.
    unsigned off[11], noff[11], dl[11];
    for (unsigned i = 0; i < 11; ++i) {
        off[i] = meta->getOffset(st, i);
        noff[i] = meta->getNullOffset(st, i);
        dl[i] = meta->getLength(st, i);
    }
    // CHAR columns arrive padded with spaces to their full byte length dl[i]. The padding is
    // trimmed before the UTF-8 decode, and a null column gives an empty string.
    auto tekst = [&](unsigned i) {
        if (*reinterpret_cast<short *>(p + noff[i]))
            return QString();
        const char *t = reinterpret_cast<const char *>(p + off[i]);
        unsigned n = dl[i];
        while (n > 0 && t[n - 1] == ' ')
            --n;
        return QString::fromUtf8(t, qsizetype(n));
    };
    // Null columns count as 0. KURS (index 7) is read as 32 bits because NUMERIC(9,4) is stored
    // that way.
    auto i32 = [&](unsigned i) { return *reinterpret_cast<short *>(p + noff[i]) ? 0 : *reinterpret_cast<qint32 *>(p + off[i]); };
    auto i64 = [&](unsigned i) { return *reinterpret_cast<short *>(p + noff[i]) ? 0 : *reinterpret_cast<qint64 *>(p + off[i]); };
    // The cursor is opened with `meta` as its output format, so fetchNext writes straight into
    // `p`.
    IResultSet *rs = stmt->openCursor(st, tra, nullptr, nullptr, meta, 0);
    while (rs->fetchNext(st, p) == IStatus::RESULT_OK) {
        // The reverse of the insert's date conversion: ISC_DATE plus 2400001 is the Julian day.
        const QDate data = *reinterpret_cast<short *>(p + noff[3]) ? QDate() : QDate::fromJulianDay(*reinterpret_cast<qint32 *>(p + off[3]) + 2400001);
        suma.liczby += i32(0) + i32(1) + i64(4) - i64(5) + i64(6) + i32(7) + i32(8) + data.toJulianDay();
        suma.znaki += tekst(2).size() + tekst(9).size() + tekst(10).size();
    }
    rs->close(st);
    meta->release();
    stmt->free(st);
    tra->commit(st);
    return double(zegar.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // std::atoi gives 0 for a non-numeric argument, and then no rows are inserted.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rundy = 3;
    // a read takes half a second and its time scatters more than an insert's (the engine's page
    // cache, the machine): more turns of both sides
    const int rundyOdczytu = 7;
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("bench.fdb"));
    try {
        Baza::Utworz(plik, {}, {}, 8192);
        Baza baza;
        baza.Polacz(plik);
        const std::vector<Wiersz> dane = Dane(n);
        // The direct side shares the wrapper's attachment, so both sides run on the same engine,
        // connection and cache.
        Bezposrednio b(baza.Polaczenie());
        // every run of either side inserts into a table of its own and reads it back; the direct
        // API runs before and after every run of the wrapper
        int tabela = 0;
        QStringList bezposrednie, wrappera;
        // Names the tables RD1, RW2, RD3, … from one shared counter, so every name is unique. It
        // runs as a call argument, before the insert's timer starts, so the CREATE TABLE is not
        // timed.
        const auto nowa = [&](QStringList &lista, const char *przedrostek) {
            const QString nazwa = QStringLiteral("%1%2").arg(QLatin1String(przedrostek)).arg(++tabela);
            baza.WykonajDDL(QString::fromLatin1(Tabela).arg(nazwa));
            lista << nazwa;
            return nazwa;
        };
        const Pomiar::Wynik wstaw =
            Pomiar::Porownaj([&] { return WstawBezposrednio(b, dane, nowa(bezposrednie, "RD")); },
                             [&] { return WstawWrapper(baza, dane, nowa(wrappera, "RW")); }, rundy);
        // Every table holds the same rows, so the first direct table's checksum is the reference
        // that every later read must reproduce.
        Suma wzor;
        CzytajBezposrednio(b, wzor, bezposrednie.first());
        bool zgodne = true;
        int odczytB = 0, odczytW = 0;
        // Each side cycles through its own tables by index modulo their count, so extra read turns
        // reread tables already read.
        const auto czytaj = [&](bool wrapper) {
            Suma suma;
            const double ms = wrapper ? CzytajWrapper(baza, suma, wrappera.at(odczytW++ % wrappera.size()))
                                      : CzytajBezposrednio(b, suma, bezposrednie.at(odczytB++ % bezposrednie.size()));
            zgodne = zgodne && suma == wzor;
            return ms;
        };
        const Pomiar::Wynik czytanie =
            Pomiar::Porownaj([&] { return czytaj(false); }, [&] { return czytaj(true); }, rundyOdczytu);
        // The tables are dropped before the mismatch check, so a mismatch leaves none behind.
        const QStringList tabele = bezposrednie + wrappera;
        for (const QString &t : tabele)
            baza.WykonajDDL(QStringLiteral("DROP TABLE ") + t);
        if (!zgodne) {
            std::fprintf(stderr, "różne wyniki odczytu wrappera i bezpośredniego\n");
            return 1;
        }
        std::printf("wiersze: %d, najlepszy z %d przebiegów wstawiania i %d odczytu (embedded, jedna transakcja)\n", n,
                    rundy, rundyOdczytu);
        Pomiar::Ratio("baza_wstawianie", wstaw, 1.25, "wstawianie, wrapper", "bezpośrednio");
        Pomiar::Ratio("baza_odczyt", czytanie, 1.5, "odczyt, wrapper", "bezpośrednio");
    } catch (const BladBazy &e) {
        std::fprintf(stderr, "błąd bazy: %s\n", e.what());
        return 1;
    } catch (const FbException &e) {
        char bufor[1024];
        fb_get_master_interface()->getUtilInterface()->formatStatus(bufor, sizeof bufor, e.getStatus());
        std::fprintf(stderr, "błąd Firebirda: %s\n", bufor);
        return 1;
    }
    return 0;
}
