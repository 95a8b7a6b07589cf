#include "Ksiegowosc/BlokadaRachunku.h"

#include "Ksiegowosc/Zapisy.h"

#include <QElapsedTimer>

#include <algorithm>

int CzasOczekiwaniaNaRachunek = 20;

namespace {

// isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout
constexpr qint64 KodyKonfliktu[] = {335544336, 335544451, 335544345, 335544510};

} // namespace

QString TekstKonfliktuStanowisk(int idRachunek)
{
    const QString koniec = QStringLiteral(" Zmiany nie zostały zapisane - proszę odświeżyć widok i powtórzyć operację.");
    if (idRachunek > 0)
        return QStringLiteral("Operacja nr %1 została w międzyczasie zmieniona na innym stanowisku.").arg(idRachunek) +
               koniec;
    return QStringLiteral("Rachunek walutowy jest w tej chwili zmieniany na innym stanowisku.") + koniec;
}

KonfliktStanowisk::KonfliktStanowisk(int idRachunek, const BladBazy *przyczyna)
    : BladBazy(TekstKonfliktuStanowisk(idRachunek), przyczyna ? przyczyna->kodSql() : 0,
               przyczyna ? przyczyna->kodGds() : 0),
      m_idRachunek(idRachunek)
{
}

bool JestKonfliktemBlokady(const BladBazy &b)
{
    if (dynamic_cast<const KonfliktStanowisk *>(&b))
        return true;
    for (qint64 k : KodyKonfliktu)
        if (b.kodGds() == k)
            return true;
    // the status text names the conflict when the first code is a generic one
    const QString t = b.komunikat();
    return t.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive);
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
        throw;
    } catch (const BladBazy &b) {
        if (JestKonfliktemBlokady(b))
            throw KonfliktStanowisk(0, &b);
        throw;
    }
    const bool jest = !q.Eof();
    q.Zamknij();
    if (!jest)
        throw BladBazy(QStringLiteral("Nie ma rachunku walutowego nr %1 - mógł zostać usunięty na innym stanowisku.")
                           .arg(idRachunkiWal));
}

void WykonajNaRachunku(int idRachunkiWal, const std::function<void(Transakcja &)> &praca, Baza *baza,
                       const std::function<void(Transakcja &)> &przedBlokada)
{
    WykonajNaRachunkach({idRachunkiWal}, praca, baza, przedBlokada);
}

void WykonajNaRachunkach(QVector<int> konta, const std::function<void(Transakcja &)> &praca, Baza *baza,
                         const std::function<void(Transakcja &)> &przedBlokada)
{
    std::sort(konta.begin(), konta.end());
    konta.erase(std::unique(konta.begin(), konta.end()), konta.end());
    Baza &b = baza ? *baza : BazaDanych();
    constexpr int Proby = 5;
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
            const bool przeczekana = czekanie.elapsed() >= qint64(CzasOczekiwaniaNaRachunek) * 1000 - 250;
            if (proba < Proby && !przeczekana)
                continue;
            throw;
        }
        try {
            praca(tr);
            tr.Commit();
        } catch (const KonfliktStanowisk &) {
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
