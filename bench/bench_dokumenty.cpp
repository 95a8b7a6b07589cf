// Benchmark of the document commands that work on many documents in one transaction: one group
// for all visible documents (10,000 documents) and the deletion of a month's 10,000 unsettled
// documents, each against the same statements run directly through the Firebird OO API in one
// transaction. The goals guard that each command stays one unit of work of the bare statements'
// kind (one transaction per document would cost tens of times more): the group, a statement per
// document through the wrapper, within half again of the direct API; the deletion, one
// statement, within a quarter more.
// Run by hand:
//   build/bench/bench_dokumenty [documents] [template file]
// The template file defaults to the built one (build/bin/qx).
#include "Pomiar.h"

#include "Baza/DM.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Firebird;

namespace {

// Elapsed time in milliseconds, from the timer's nanoseconds.
double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// `n` unsettled sales documents of January 2024 of company 1; their ids.
QList<int> Wstaw(int n)
{
    QList<int> idy;
    Transakcja tr(BazaDanych());
    // Each document has status 0, company 1 and contractor 10. :D is bound once and fills both
    // DATA and DATAPRZELI. RETURNING makes each execution yield the new id.
    Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE,"
                                   " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN)"
                                   " VALUES (0, 1, :N, :D, :D, :NETTO, 0, 4.3, 1, 698582, 10, 0, 0, 0)"
                                   " RETURNING IDREJESTR"));
    for (int i = 0; i < n; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("FV/%1/2024").arg(i));
        // The day cycles through January: i = 30 gives the 31st, and i = 31 gives the 1st again.
        // Every document therefore falls in the deletion's range.
        q.UstawDate(QStringLiteral("D"), QDate(2024, 1, 1 + i % 31));
        q.UstawKwote(QStringLiteral("NETTO"), Money(1000 + i) * SkalaKwoty);
        q.Wykonaj();
        idy << q.Int(0);
    }
    tr.Commit();
    return idy;
}

// The attachment is borrowed from the application's connection; only the status object is
// disposed.
struct Bezposrednio
{
    IMaster *master = fb_get_master_interface();
    IStatus *status = master->getStatus();
    ThrowStatusWrapper st{status};
    IAttachment *att;
    explicit Bezposrednio(IAttachment *a) : att(a) {}
    ~Bezposrednio() { status->dispose(); }
};

// One prepared UPDATE, executed once per id inside a single transaction: the same shape of work as
// the command, a statement per document. The two sides set different groups (2 here, 1 for the
// command), so every run changes each row.
double GrupaBezposrednio(Bezposrednio &b, const QList<int> &idy, int grupa)
{
    ThrowStatusWrapper *st = &b.st;
    QElapsedTimer t;
    t.start();
    ITransaction *tra = b.att->startTransaction(st, 0, nullptr);
    IStatement *stmt = b.att->prepare(st, tra, 0, "UPDATE REJESTR SET IDGRUPA = ? WHERE IDREJESTR = ?", 3,
                                      IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *meta = stmt->getInputMetadata(st);
    std::vector<unsigned char> bufor(meta->getMessageLength(st), 0);
    unsigned char *p = bufor.data();
    *reinterpret_cast<short *>(p + meta->getNullOffset(st, 0)) = 0;
    *reinterpret_cast<short *>(p + meta->getNullOffset(st, 1)) = 0;
    *reinterpret_cast<qint32 *>(p + meta->getOffset(st, 0)) = grupa;
    // Only the id changes per execution. The group and both null flags are written once, before
    // the loop.
    const unsigned off = meta->getOffset(st, 1);
    for (int id : idy) {
        *reinterpret_cast<qint32 *>(p + off) = id;
        stmt->execute(st, tra, meta, p, nullptr, nullptr);
    }
    meta->release();
    stmt->free(st);
    tra->commit(st);
    return Ms(t);
}

// One DELETE covering January 2024 of company 1, with status 0. Dates are ISC_DATE days from
// Julian day 2400001. It removes every document from Wstaw, since each has ROZLICZONE 0 and no
// ROZLICZENIE row.
double UsunBezposrednio(Bezposrednio &b)
{
    ThrowStatusWrapper *st = &b.st;
    QElapsedTimer t;
    t.start();
    ITransaction *tra = b.att->startTransaction(st, 0, nullptr);
    IStatement *stmt = b.att->prepare(
        st, tra, 0,
        "DELETE FROM REJESTR WHERE STATUS = ? AND IDFIRMA = ? AND DATA >= ? AND DATA <= ? AND COALESCE(ROZLICZONE, 0) = 0"
        " AND NOT EXISTS (SELECT 1 FROM ROZLICZENIE r WHERE r.IDREJESTR = REJESTR.IDREJESTR)",
        3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *meta = stmt->getInputMetadata(st);
    std::vector<unsigned char> bufor(meta->getMessageLength(st), 0);
    unsigned char *p = bufor.data();
    for (unsigned i = 0; i < 4; ++i)
        *reinterpret_cast<short *>(p + meta->getNullOffset(st, i)) = 0;
    *reinterpret_cast<qint32 *>(p + meta->getOffset(st, 0)) = 0;
    *reinterpret_cast<qint32 *>(p + meta->getOffset(st, 1)) = 1;
    *reinterpret_cast<qint32 *>(p + meta->getOffset(st, 2)) = qint32(QDate(2024, 1, 1).toJulianDay() - 2400001);
    *reinterpret_cast<qint32 *>(p + meta->getOffset(st, 3)) = qint32(QDate(2024, 1, 31).toJulianDay() - 2400001);
    stmt->execute(st, tra, meta, p, nullptr, nullptr);
    meta->release();
    stmt->free(st);
    tra->commit(st);
    return Ms(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString szablon = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir katalog;
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    // The run works on a copy, so the template itself is never changed.
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    // QFile::copy carries over the template's permissions, which may be read-only; the database
    // must be writable.
    QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    UstawWartosciPoczatkowe();
    FolderRoboczy = katalog.path();
    FolderDanych = katalog.path();
    LokalizacjaBazy = plik;
    if (!UtworzDataModule())
        return 1;
    try {
        Baza &b = BazaDanych();
        // These are the rows the documents refer to: company 1, contractor 10, and groups 1 and 2
        // for the two sides of the group benchmark. Each is inserted in its own committed
        // transaction.
        for (const char *sql : {"INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma')",
                                "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'K', 1)",
                                "INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'A')",
                                "INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (2, 'B')"}) {
            Transakcja tr(b);
            Zapytanie(tr, QString::fromLatin1(sql)).Wykonaj();
            tr.Commit();
        }
        Bezposrednio api(b.Polaczenie());
        const QList<int> idy = Wstaw(n);
        // the direct statements before and after every run of the command
        const Pomiar::Wynik grupa = Pomiar::Porownaj([&] { return GrupaBezposrednio(api, idy, 2); },
                                                     [&] { return Pomiar::Czas([&] { UstawGrupeDokumentow(idy, 1); }); });
        // Removes the documents from the group part, so each deletion run starts from exactly the
        // `n` documents that its own Wstaw inserted.
        UsunBezposrednio(api);
        bool wszystkie = true;
        const Pomiar::Wynik usuwanie = Pomiar::Porownaj(
            [&] {
                // The insert happens before the timer starts, inside UsunBezposrednio, so only the
                // deletion is timed.
                Wstaw(n);
                return UsunBezposrednio(api);
            },
            [&] {
                Wstaw(n);
                int usuniete = 0;
                const double ms = Pomiar::Czas(
                    [&] { usuniete = UsunNierozliczoneDokumenty(0, 1, QDate(2024, 1, 1), QDate(2024, 1, 31)); });
                // Checks the command's returned count against the documents just inserted. A
                // shortfall is reported, but the goals are still printed.
                wszystkie = wszystkie && usuniete == n;
                return ms;
            });
        if (!wszystkie)
            std::fprintf(stderr, "the command did not delete all %d documents\n", n);
        Pomiar::Ratio("dokumenty_grupa", grupa, 1.5, QStringLiteral("group for %1 documents").arg(n).toUtf8().constData(),
                      "direct API");
        Pomiar::Ratio("dokumenty_usuwanie", usuwanie, 1.25,
                      QStringLiteral("deletion of %1 unsettled documents").arg(n).toUtf8().constData(), "direct API");
    } catch (const BladBazy &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    ZwolnijDataModule();
    return 0;
}
