/*
 * Carries out the account-locking units of work declared in the header. Each attempt opens a
 * snapshot transaction with a bounded lock wait, takes the locks with SELECT ... WITH LOCK, then
 * runs the caller's work and commits or rolls back. Lock and update conflicts reported by the
 * engine become KonfliktStanowisk, whose message joins a sentence naming the operation (read
 * through NazwaOperacjiZBazy) with the fixed note that nothing was saved. The work calls
 * ZablokujRachunek, WykonajStrzezone and WymagajJednegoWiersza inside that same transaction.
 */
#include "Ksiegowosc/BlokadaRachunku.h"

#include "Ksiegowosc/JednostkaPracy.h"
#include "Ksiegowosc/OpisOperacji.h"

#include <QElapsedTimer>

#include <algorithm>

// Read each time OpcjeZapisuRachunku builds options and each time a failed lock is timed, so a
// changed value applies from the next attempt on.
int CzasOczekiwaniaNaRachunek = 20;

namespace {

const QString NicNieZapisano =
    QStringLiteral(" Zmiany nie zostały zapisane - proszę odświeżyć widok i powtórzyć operację.");

QString ZdanieKonfliktu(int idRachunek)
{
    // Zero or a negative id means the conflict concerns the account as a whole, so no operation is
    // looked up.
    if (idRachunek <= 0)
        return QStringLiteral("Rachunek walutowy jest w tej chwili zmieniany na innym stanowisku.");
    const QString nazwa = NazwaOperacjiZBazy(idRachunek);
    // An empty name means the operation could no longer be read, and the sentence then allows that
    // it was deleted.
    if (nazwa.isEmpty())
        return QStringLiteral("Operacja została w międzyczasie zmieniona lub usunięta na innym stanowisku.");
    return QStringLiteral("Operacja ") + nazwa + QStringLiteral(" została w międzyczasie zmieniona na innym stanowisku.");
}

} // namespace

QString TekstKonfliktuStanowisk(int idRachunek)
{
    return ZdanieKonfliktu(idRachunek) + NicNieZapisano;
}

KonfliktStanowisk::KonfliktStanowisk(int idRachunek, const BladBazy *przyczyna)
    : KonfliktStanowisk(idRachunek, ZdanieKonfliktu(idRachunek), przyczyna)
{
}

// The cause's SQL and GDS codes are carried over, or 0 when there is no cause.
KonfliktStanowisk::KonfliktStanowisk(int idRachunek, const QString &zdanie, const BladBazy *przyczyna)
    : BladBazy(zdanie + NicNieZapisano, przyczyna ? przyczyna->kodSql() : 0, przyczyna ? przyczyna->kodGds() : 0),
      m_idRachunek(idRachunek), m_zdanie(zdanie)
{
}

OpcjeTransakcji OpcjeZapisuRachunku()
{
    OpcjeTransakcji o;
    o.izolacja = OpcjeTransakcji::Snapshot;
    o.czekaj = true;
    o.limitCzasuBlokady = CzasOczekiwaniaNaRachunek;
    return o;
}

void ZablokujRachunek(Transakcja &tr, int idRachunkiWal)
{
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNKIWAL FROM RACHUNKIWAL WHERE IDRACHUNKIWAL = :ID WITH LOCK"));
    q.UstawInt(QStringLiteral("ID"), idRachunkiWal);
    try {
        q.Otworz();
    } catch (const KonfliktStanowisk &) {
        // This handler comes before the BladBazy one because KonfliktStanowisk is a BladBazy;
        // placed after it, the conflict would be wrapped again and lose its operation id.
        throw;
    } catch (const BladBazy &b) {
        if (JestKonfliktemBlokady(b))
            throw KonfliktStanowisk(0, &b);
        throw;
    }
    const bool jest = !q.Eof();
    q.Zamknij();
    if (!jest)
        throw BladBazy(QStringLiteral("Rachunek walutowy, na którym miała zostać wykonana ta czynność, nie istnieje - mógł "
                                      "zostać usunięty na innym stanowisku. Nic nie zostało zapisane."));
}

void WykonajNaRachunku(int idRachunkiWal, const std::function<void(Transakcja &)> &praca, Baza *baza,
                       const std::function<void(Transakcja &)> &przedBlokada)
{
    WykonajNaRachunkach({idRachunkiWal}, praca, baza, przedBlokada);
}

void WykonajNaRachunkach(QVector<int> konta, const std::function<void(Transakcja &)> &praca, Baza *baza,
                         const std::function<void(Transakcja &)> &przedBlokada, KoniecJednostki koniec)
{
    // Sorting gives every unit the same lock order. Removing duplicates means an id passed twice
    // is locked once.
    std::sort(konta.begin(), konta.end());
    konta.erase(std::unique(konta.begin(), konta.end()), konta.end());
    Baza &b = baza ? *baza : BazaDanych();
    constexpr int Proby = 5;
    // At most Proby (5) attempts. Only a failure of the locking part leads to another attempt.
    for (int proba = 1;; ++proba) {
        Transakcja tr(b, OpcjeZapisuRachunku());
        QElapsedTimer czekanie;
        czekanie.start();
        try {
            if (przedBlokada)
                przedBlokada(tr);
            for (int k : konta)
                ZablokujRachunek(tr, k);
        } catch (const KonfliktStanowisk &) {
            // nothing written yet: a fresh transaction sees the other workstation's commit; a
            // lock held through the whole wait is still held, and the user hears of it now
            tr.Rollback();
            // With the default 20 seconds the threshold is 19 750 ms. A conflict that arrives that
            // late means the other workstation held the lock through the whole wait, so it is
            // thrown at once instead of retried.
            const bool przeczekana = czekanie.elapsed() >= qint64(CzasOczekiwaniaNaRachunek) * 1000 - 250;
            if (proba < Proby && !przeczekana)
                continue;
            throw;
        }
        try {
            praca(tr);
            if (koniec == KoniecJednostki::Zatwierdz)
                tr.Commit();
            else
                tr.Rollback();
        } catch (const KonfliktStanowisk &) {
            // Rethrown unchanged so the operation id it names survives; the BladBazy handler below
            // would rebuild it with id 0.
            tr.Rollback();
            throw;
        } catch (const BladBazy &e) {
            tr.Rollback();
            if (JestKonfliktemBlokady(e))
                throw KonfliktStanowisk(0, &e);
            throw;
        } catch (...) {
            tr.Rollback();
            throw;
        }
        return;
    }
}

void WymagajJednegoWiersza(Zapytanie &q, int idRachunek)
{
    // Zero rows means the guarded value no longer matches or the row is gone; more than one means
    // the WHERE did not single out one operation.
    if (q.LiczbaZmienionych() != 1)
        throw KonfliktStanowisk(idRachunek);
}

void WykonajStrzezone(Zapytanie &q, int idRachunek)
{
    try {
        q.Wykonaj();
    } catch (const KonfliktStanowisk &) {
        throw;
    } catch (const BladBazy &b) {
        if (JestKonfliktemBlokady(b))
            throw KonfliktStanowisk(idRachunek, &b);
        throw;
    }
}
