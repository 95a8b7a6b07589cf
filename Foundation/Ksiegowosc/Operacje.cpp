/*
 * Reads and writes the single operations of an own currency account: reading a row's full state,
 * the soft edit lock, insertion (optionally replacing another operation), correction, deletion
 * with transfer partners, and swapping two operations within a day. Each writer first reads the
 * row outside any lock to learn which accounts to lock, then re-reads it inside WykonajNaRachunku
 * or WykonajNaRachunkach and compares the posted flag, soft lock and record version with that
 * first reading. Every guarded statement repeats the posted and locked conditions in its WHERE and
 * is followed by WymagajJednegoWiersza, so a row changed between the check and the write still
 * fails. KolumnyStanu and CzytajStan are shared by every reader and must stay in step column by
 * column.
 */
#include "Ksiegowosc/Operacje.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"

#include <QSet>

#include <functional>
#include <memory>

namespace {

// The order of these columns is the index order CzytajStan reads, so a new column is appended both
// here and there. The text ends with a space because callers append their WHERE clause directly.
// RDB$RECORD_VERSION becomes `wersja`, the value the writers compare to detect an edit made in the
// meantime.
const char KolumnyStanu[] =
    "SELECT IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, KURS, JEDNOSTKA, "
    "NUMERTABELI, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, OPIS, NIEOBLICZAJ, ZAKSIEGOWANY, ZALOKOWANY, "
    "DOIDRACHUNEK, KWOTADOROZLICZ, ROZNICADODATNIA, RAVG, RDB$RECORD_VERSION, KOREKTAPLN FROM RACHUNEK ";

// Only ZAKSIEGOWANY 'Y' counts as posted and only ZALOKOWANY 'Z' as soft-locked; NULL or any other
// value reads as false. Texts are trimmed before they reach the editor or the comparisons.
StanOperacji CzytajStan(const Zapytanie &q)
{
    StanOperacji s;
    s.IDRACHUNEK = q.Int(0);
    s.IDRACHUNKIWAL = q.Int(1);
    s.IDFIRMA = q.Int(2);
    s.dane.NUMER = q.Tekst(3).trimmed();
    s.dane.DATA = q.Data(4);
    s.dane.DATAPRZELI = q.Data(5);
    s.dane.DEBET = q.Kwota(6);
    s.dane.CREDIT = q.Kwota(7);
    s.dane.KURS = q.Kwota(8);
    s.dane.JEDNOSTKA = q.Int(9);
    s.dane.NUMERTABELI = q.Tekst(10).trimmed();
    s.dane.IDWALUTA = q.Int(11);
    s.dane.IDKONTRAHENT = q.Int(12);
    s.dane.IDRODZAJETABEL = q.Int(13);
    s.dane.OPIS = q.Tekst(14).trimmed();
    s.dane.NIEOBLICZAJ = q.Tekst(15).trimmed();
    s.zaksiegowana = q.Tekst(16).trimmed() == QLatin1String("Y");
    s.zalokowana = q.Tekst(17).trimmed() == QLatin1String("Z");
    s.DOIDRACHUNEK = q.Int(18);
    s.KWOTADOROZLICZ = q.Kwota(19);
    s.ROZNICADODATNIA = q.Kwota(20);
    s.RAVG = q.Kwota(21);
    s.wersja = q.Int64(22);
    s.KOREKTAPLN = q.Kwota(23);
    return s;
}

// Runs `czytaj` in the caller's transaction or a read-only one of its own.
void WTransakcji(Transakcja *tr, Baza *baza, const std::function<void(Transakcja &)> &czytaj)
{
    // With a caller's transaction, the read sees that transaction's view, including its own
    // uncommitted writes made under the account's lock.
    if (tr) {
        czytaj(*tr);
        return;
    }
    // A null `baza` means the default database; the read-committed transaction is committed as
    // soon as the read is done.
    Transakcja wlasna(baza ? *baza : BazaDanych(), OpcjeTransakcji::OdczytZatwierdzonych());
    czytaj(wlasna);
    wlasna.Commit();
}

// With `wszystkie` false, only the three columns a posted operation may change are bound, so the
// UPDATE it serves must name exactly :numer, :idkontrahent and :opis (plus :id). Texts are trimmed
// and cut to the column width; a 35-character number, for example, is stored as its first 30
// characters.
void UstawDane(Zapytanie &q, const DaneOperacji &d, bool wszystkie)
{
    q.UstawTekst(QStringLiteral("numer"), d.NUMER.trimmed().left(30));
    q.UstawInt(QStringLiteral("idkontrahent"), d.IDKONTRAHENT);
    q.UstawTekst(QStringLiteral("opis"), d.OPIS.trimmed().left(50));
    if (!wszystkie)
        return;
    q.UstawDate(QStringLiteral("data"), d.DATA);
    q.UstawDate(QStringLiteral("dataprzeli"), d.DATAPRZELI);
    q.UstawKwote(QStringLiteral("debet"), d.DEBET);
    q.UstawKwote(QStringLiteral("credit"), d.CREDIT);
    q.UstawKurs(QStringLiteral("kurs"), d.KURS);
    q.UstawJednostke(QStringLiteral("jednostka"), d.JEDNOSTKA);
    q.UstawTekst(QStringLiteral("numertabeli"), d.NUMERTABELI.trimmed().left(30));
    // An IDRODZAJETABEL of 0 means no table type and is written as NULL rather than 0.
    if (d.IDRODZAJETABEL == 0)
        q.UstawNull(QStringLiteral("idrodzajetabel"));
    else
        q.UstawInt(QStringLiteral("idrodzajetabel"), d.IDRODZAJETABEL);
    // Only exactly "Y" is kept; "y", "" or any other value is stored as "N".
    q.UstawTekst(QStringLiteral("nieobliczaj"), d.NIEOBLICZAJ == QLatin1String("Y") ? QStringLiteral("Y")
                                                                                     : QStringLiteral("N"));
}

// The date must lie after the account's last posted day, read in the unit's transaction.
void WymagajDatyPoZaksiegowanych(Transakcja &tr, int idRachunkiWal, const QDate &data)
{
    const QDate ostatnia = DataOstatniejOperacji(idRachunkiWal, &tr);
    // An invalid date is always refused. When the account has no posted day (an invalid date or
    // DataZerowa), any valid date passes; otherwise the date must be strictly later. With the last
    // posted day 10.03, for example, 10.03 is refused and 11.03 accepted.
    if (!data.isValid() || (ostatnia.isValid() && ostatnia != DataZerowa() && data <= ostatnia))
        throw OdmowaZapisu(TekstDatyZaksiegowanej(data));
}

// The amounts as the editor gives them, and the PLN value posting computes from them with the
// operation's stored correction (PrzepelnienieKwoty when it does not fit).
void WymagajKwot(const DaneOperacji &d, Money korektaPLN)
{
    // The cheap checks run first; the PLN fit check after them throws PrzepelnienieKwoty itself
    // instead of returning a message.
    const QString blad = SprawdzKwotyOperacji(d);
    if (!blad.isEmpty())
        throw OdmowaZapisu(blad);
    // Exactly one of DEBET and CREDIT is above 0 here, so their sum is the operation's single
    // amount.
    SprawdzWartoscPLNOperacji(d.NUMER, d.DATA, SumaKwot(d.DEBET, d.CREDIT), d.KURS, d.JEDNOSTKA, korektaPLN);
}

} // namespace

void SprawdzWartoscPLNOperacji(const QString &numer, const QDate &data, Money kwota, Money kurs, int jednostka,
                               Money korektaPLN)
{
    // While `kontekst` lives, an overflow raised by the arithmetic below names this operation. The
    // sum itself is discarded; it is computed only for the overflow it may throw.
    const KontekstKwot kontekst(OpisOperacji(numer, data));
    SumaKwot(WartoscPLN(kwota, kurs, jednostka), Zaokraglij(2, korektaPLN));
}

bool CzytajOperacje(int idRachunek, StanOperacji &stan, Transakcja *tr, Baza *baza)
{
    bool jest = false;
    WTransakcji(tr, baza, [&](Transakcja &t) {
        Zapytanie q(t, QString::fromLatin1(KolumnyStanu) + QStringLiteral("WHERE IDRACHUNEK = :ID"));
        q.UstawInt(QStringLiteral("ID"), idRachunek);
        q.Otworz();
        if (!q.Eof()) {
            stan = CzytajStan(q);
            jest = true;
        }
        q.Zamknij();
    });
    return jest;
}

// Through the index of DOIDRACHUNEK; ordered by the id as an expression, since ordered by the
// column Firebird would walk the primary key of every operation instead.
QVector<StanOperacji> OperacjePowiazane(int idRachunek, Transakcja *tr, Baza *baza)
{
    QVector<StanOperacji> wynik;
    WTransakcji(tr, baza, [&](Transakcja &t) {
        Zapytanie q(t, QString::fromLatin1(KolumnyStanu) +
                           QStringLiteral("WHERE DOIDRACHUNEK = :ID ORDER BY IDRACHUNEK + 0"));
        q.UstawInt(QStringLiteral("ID"), idRachunek);
        q.Otworz();
        // The loop starts from !Eof and advances with Nastepny, so an empty result appends
        // nothing.
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            wynik.append(CzytajStan(q));
        q.Zamknij();
    });
    return wynik;
}

bool UstawZalokowanieOperacji(bool zalokuj, int idRachunek, Baza *baza)
{
    Baza &b = baza ? *baza : BazaDanych();
    constexpr int Proby = 3;
    // Each attempt uses a fresh transaction, so it sees what other workstations committed after
    // the previous attempt began.
    for (int proba = 1;; ++proba) {
        Transakcja tr(b, OpcjeZapisuRachunku());
        Zapytanie q(tr, zalokuj ? QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = 'Z' WHERE IDRACHUNEK = :ID "
                                                 "AND ZALOKOWANY IS DISTINCT FROM 'Z'")
                                : QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = NULL WHERE IDRACHUNEK = :ID"));
        q.UstawInt(QStringLiteral("ID"), idRachunek);
        try {
            q.Wykonaj();
        } catch (const BladBazy &e) {
            tr.Rollback();
            // Only lock conflicts are retried; any other database error propagates at once.
            if (!JestKonfliktemBlokady(e))
                throw;
            // another workstation changed the row after this transaction began: a fresh one
            // sees its commit (its lock, when it took one)
            if (proba < Proby)
                continue;
            // After the third conflict, setting the lock reports it as held elsewhere, whereas
            // clearing has no false result and throws KonfliktStanowisk.
            if (zalokuj)
                return false;
            throw KonfliktStanowisk(idRachunek, &e);
        }
        const int zmienione = q.LiczbaZmienionych();
        tr.Commit();
        // Setting succeeds only when exactly one row changed: 0 rows means the lock is already 'Z'
        // or the row is gone. Clearing returns true even when no row matched.
        return !zalokuj || zmienione == 1;
    }
}

QString TekstDatyZaksiegowanej(const QDate &data)
{
    return QStringLiteral("Zmiana niezatwierdzona, ponieważ dnia ") + data.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" (lub później) zostały w międzyczasie zaksięgowane operacje.");
}

QString SprawdzKwotyOperacji(const DaneOperacji &d)
{
    // The checks run in order and the first failing one gives the message. Both amounts 0, or both
    // above 0, fail the second check; DEBET 100, CREDIT 0, KURS 0 passes two checks and fails on
    // the rate.
    if (d.DEBET < 0 || d.CREDIT < 0)
        return QStringLiteral("Kwota wpłaty i wypłaty nie może być ujemna.");
    if ((d.DEBET > 0) == (d.CREDIT > 0))
        return QStringLiteral("Proszę wprowadzić kwotę wpłaty albo kwotę wypłaty.");
    if (d.KURS <= 0)
        return QStringLiteral("Kurs waluty musi być większy od zera.");
    if (d.JEDNOSTKA <= 0)
        return QStringLiteral("Jednostka kursu musi być większa od zera.");
    return QString();
}

int WstawOperacje(int idFirma, int idRachunkiWal, const DaneOperacji &d, Baza *baza, int idRozliczenie,
                  int idZastepowanej)
{
    // A new row has no PLN correction yet, so the value is checked with 0.
    WymagajKwot(d, 0);
    Baza &b = baza ? *baza : BazaDanych();
    StanOperacji zastepowana;
    // The replaced operation is read before any lock only to learn its account, so that both
    // accounts' locks can be taken together.
    if (idZastepowanej > 0 && !CzytajOperacje(idZastepowanej, zastepowana, nullptr, &b))
        throw KonfliktStanowisk(idZastepowanej);
    int id = 0;
    // both accounts' locks, in id order, each retried as any other writer's
    QVector<int> konta{idRachunkiWal};
    if (idZastepowanej > 0)
        konta.append(zastepowana.IDRACHUNKIWAL);
    WykonajNaRachunkach(
        konta,
        [&](Transakcja &tr) {
            if (idZastepowanej > 0) {
                StanOperacji teraz;
                // Under the locks, the replaced row must still be unposted, unlocked, of the same
                // version and on the same account; if it moved, the lock taken was the wrong
                // account's.
                if (!CzytajOperacje(idZastepowanej, teraz, &tr) || teraz.zaksiegowana || teraz.zalokowana ||
                    teraz.wersja != zastepowana.wersja || teraz.IDRACHUNKIWAL != zastepowana.IDRACHUNKIWAL)
                    throw KonfliktStanowisk(idZastepowanej);
                Zapytanie u(tr, QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK = :ID AND ZAKSIEGOWANY IS "
                                               "DISTINCT FROM 'Y' AND ZALOKOWANY IS DISTINCT FROM 'Z'"));
                u.UstawInt(QStringLiteral("ID"), idZastepowanej);
                WykonajStrzezone(u, idZastepowanej);
                WymagajJednegoWiersza(u, idZastepowanej);
            }
            // The date is checked after the deletion but in the same transaction, so a refusal
            // here also undoes the deletion.
            WymagajDatyPoZaksiegowanych(tr, idRachunkiWal, d.DATA);
            id = DodajOperacje(idFirma, idRachunkiWal, idRozliczenie, d.NUMER, d.DATA, d.DATAPRZELI, d.CREDIT, d.DEBET, 0, 0, 0,
                               d.IDKONTRAHENT, d.IDWALUTA, d.IDRODZAJETABEL, d.KURS, d.JEDNOSTKA, d.NUMERTABELI,
                               d.OPIS,
                               d.NIEOBLICZAJ == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"), 0,
                               &tr);
        },
        &b);
    return id;
}

void PoprawOperacje(const StanOperacji &odczyt, const DaneOperacji &d, Baza *baza)
{
    // An early refusal outside the lock, using the correction as first read; a posted operation
    // skips it because its amounts are not written.
    if (!odczyt.zaksiegowana)
        WymagajKwot(d, odczyt.KOREKTAPLN);
    WykonajNaRachunku(
        odczyt.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            StanOperacji teraz;
            // A change of the posted state or of the record version since the editor opened is a
            // conflict, not a silent overwrite.
            if (!CzytajOperacje(odczyt.IDRACHUNEK, teraz, &tr) || teraz.zaksiegowana != odczyt.zaksiegowana ||
                teraz.wersja != odczyt.wersja)
                throw KonfliktStanowisk(odczyt.IDRACHUNEK);
            // A pointer holds the query because its SQL text is chosen by the posted state before
            // construction.
            std::unique_ptr<Zapytanie> q;
            if (odczyt.zaksiegowana) {
                q = std::make_unique<Zapytanie>(
                    tr, QStringLiteral("UPDATE RACHUNEK SET NUMER = :numer, IDKONTRAHENT = :idkontrahent, "
                                       "OPIS = :opis WHERE IDRACHUNEK = :id AND ZAKSIEGOWANY = 'Y'"));
                UstawDane(*q, d, false);
            } else {
                // Checked again with the correction read under the lock, since it may have changed
                // after the first reading.
                WymagajKwot(d, teraz.KOREKTAPLN);
                WymagajDatyPoZaksiegowanych(tr, odczyt.IDRACHUNKIWAL, d.DATA);
                q = std::make_unique<Zapytanie>(
                    tr, QStringLiteral("UPDATE RACHUNEK SET NUMER = :numer, DATA = :data, DATAPRZELI = :dataprzeli, "
                                       "DEBET = :debet, CREDIT = :credit, KURS = :kurs, JEDNOSTKA = :jednostka, "
                                       "NUMERTABELI = :numertabeli, IDKONTRAHENT = :idkontrahent, "
                                       "IDRODZAJETABEL = :idrodzajetabel, OPIS = :opis, NIEOBLICZAJ = :nieobliczaj "
                                       "WHERE IDRACHUNEK = :id AND ZAKSIEGOWANY IS DISTINCT FROM 'Y'"));
                UstawDane(*q, d, true);
            }
            q->UstawInt(QStringLiteral("id"), odczyt.IDRACHUNEK);
            WykonajStrzezone(*q, odczyt.IDRACHUNEK);
            WymagajJednegoWiersza(*q, odczyt.IDRACHUNEK);
        },
        baza);
}

void UsunOperacjeRachunku(int idRachunek, bool usunZrodlo, bool usunPowiazane, Baza *baza)
{
    Baza &b = baza ? *baza : BazaDanych();
    StanOperacji przed;
    // This reading only decides which accounts to lock; every decision is taken again from `teraz`
    // under the locks.
    if (!CzytajOperacje(idRachunek, przed, nullptr, &b))
        throw KonfliktStanowisk(idRachunek);

    // the accounts of the partners are locked too (their own checks run under their locks)
    QVector<int> inne;
    if (usunZrodlo && przed.DOIDRACHUNEK > 0) {
        StanOperacji z;
        if (CzytajOperacje(przed.DOIDRACHUNEK, z, nullptr, &b) && z.IDRACHUNKIWAL != przed.IDRACHUNKIWAL)
            inne.append(z.IDRACHUNKIWAL);
        // the source's other deposits (a split transfer) go with it
        for (const StanOperacji &p : OperacjePowiazane(przed.DOIDRACHUNEK, nullptr, &b))
            if (p.IDRACHUNKIWAL != przed.IDRACHUNKIWAL && !inne.contains(p.IDRACHUNKIWAL))
                inne.append(p.IDRACHUNKIWAL);
    }
    if (usunPowiazane)
        for (const StanOperacji &p : OperacjePowiazane(idRachunek, nullptr, &b))
            if (p.IDRACHUNKIWAL != przed.IDRACHUNKIWAL && !inne.contains(p.IDRACHUNKIWAL))
                inne.append(p.IDRACHUNKIWAL);

    // The own account goes into the list too; the existing comment says WykonajNaRachunkach takes
    // the locks in id order.
    QVector<int> konta = inne;
    konta.append(przed.IDRACHUNKIWAL);
    // an operation whose account was not locked (the transfer changed meanwhile) is not deleted
    const auto usun = [&konta](Transakcja &tr, const StanOperacji &s) {
        if (s.zaksiegowana || s.zalokowana || !konta.contains(s.IDRACHUNKIWAL))
            throw KonfliktStanowisk(s.IDRACHUNEK);
        Zapytanie q(tr, QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK = :ID AND ZAKSIEGOWANY IS DISTINCT "
                                       "FROM 'Y' AND ZALOKOWANY IS DISTINCT FROM 'Z'"));
        q.UstawInt(QStringLiteral("ID"), s.IDRACHUNEK);
        WykonajStrzezone(q, s.IDRACHUNEK);
        WymagajJednegoWiersza(q, s.IDRACHUNEK);
    };

    // every account's lock up front, in id order, each retried as any other writer's
    WykonajNaRachunkach(
        konta,
        [&](Transakcja &tr) {
            StanOperacji teraz;
            if (!CzytajOperacje(idRachunek, teraz, &tr))
                throw KonfliktStanowisk(idRachunek);
            // The source is taken from the row read under the locks, not from `przed`, so a
            // transfer changed meanwhile is handled as it now stands.
            if (usunZrodlo && teraz.DOIDRACHUNEK > 0) {
                // the whole transfer: the source and every deposit naming it, so that no deposit
                // is left pointing at a deleted withdrawal
                for (const StanOperacji &p : OperacjePowiazane(teraz.DOIDRACHUNEK, &tr))
                    if (p.IDRACHUNEK != teraz.IDRACHUNEK)
                        usun(tr, p);
                StanOperacji z;
                if (CzytajOperacje(teraz.DOIDRACHUNEK, z, &tr))
                    usun(tr, z);
            }
            if (usunPowiazane)
                for (const StanOperacji &p : OperacjePowiazane(idRachunek, &tr))
                    usun(tr, p);
            usun(tr, teraz);
        },
        &b);
}

WynikPrzesuniecia PrzesunOperacjeWczesniej(int idRachunek, Baza *baza)
{
    Baza &b = baza ? *baza : BazaDanych();
    StanOperacji przed;
    if (!CzytajOperacje(idRachunek, przed, nullptr, &b))
        return WynikPrzesuniecia::Brak;
    WynikPrzesuniecia wynik = WynikPrzesuniecia::Przesunieto;
    WykonajNaRachunku(
        przed.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            StanOperacji a;
            // An operation moved to another account since the first reading counts as gone, since
            // that account's lock is not held.
            if (!CzytajOperacje(idRachunek, a, &tr) || a.IDRACHUNKIWAL != przed.IDRACHUNKIWAL) {
                wynik = WynikPrzesuniecia::Brak;
                return;
            }
            if (a.zalokowana) {
                wynik = WynikPrzesuniecia::Zalokowana;
                return;
            }
            if (a.zaksiegowana) {
                wynik = WynikPrzesuniecia::Zaksiegowana;
                return;
            }
            int idB = 0;
            {
                // The previous operation of the day is the one with the highest lower id on the
                // same account, firm and date, because ids order the operations within a day.
                Zapytanie q(tr, QStringLiteral("SELECT FIRST 1 IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL = :W AND "
                                               "IDFIRMA = :F AND DATA = :D AND IDRACHUNEK < :A ORDER BY IDRACHUNEK DESC"));
                q.UstawInt(QStringLiteral("W"), a.IDRACHUNKIWAL);
                q.UstawInt(QStringLiteral("F"), a.IDFIRMA);
                q.UstawDate(QStringLiteral("D"), a.dane.DATA);
                q.UstawInt(QStringLiteral("A"), a.IDRACHUNEK);
                q.Otworz();
                if (!q.Eof())
                    idB = q.Int(0);
                q.Zamknij();
            }
            StanOperacji poprzednia;
            if (idB == 0 || !CzytajOperacje(idB, poprzednia, &tr)) {
                wynik = WynikPrzesuniecia::Pierwsza;
                return;
            }
            if (poprzednia.zaksiegowana) {
                wynik = WynikPrzesuniecia::PoprzedniaZaksiegowana;
                return;
            }
            if (poprzednia.zalokowana) {
                wynik = WynikPrzesuniecia::PoprzedniaZalokowana;
                return;
            }
            // An operation from which documents were settled (KWOTADOROZLICZ non-zero) keeps its
            // place, as does its neighbour.
            if (a.KWOTADOROZLICZ != 0 || poprzednia.KWOTADOROZLICZ != 0) {
                wynik = WynikPrzesuniecia::Rozliczona;
                return;
            }
            // A -> temporary, B -> A, temporary -> B; the temporary id is A's negative, which no
            // generated id can be and which lives only inside this transaction
            const int idA = a.IDRACHUNEK;
            // With A = 120 and B = 117, the three updates go 120 → -120, 117 → 120 and -120 → 117.
            // Each one is guarded and must change exactly one row.
            const int tymczasowe = -idA;
            const auto przestaw = [&tr](int z, int na) {
                Zapytanie q(tr, QStringLiteral("UPDATE RACHUNEK SET IDRACHUNEK = :NA WHERE IDRACHUNEK = :Z AND "
                                               "ZAKSIEGOWANY IS DISTINCT FROM 'Y' AND ZALOKOWANY IS DISTINCT FROM 'Z'"));
                q.UstawInt(QStringLiteral("NA"), na);
                q.UstawInt(QStringLiteral("Z"), z);
                // Errors are reported under the positive id even for the temporary row.
                WykonajStrzezone(q, z > 0 ? z : -z);
                WymagajJednegoWiersza(q, z > 0 ? z : -z);
            };
            przestaw(idA, tymczasowe);
            przestaw(idB, idA);
            przestaw(tymczasowe, idB);
            // every deposit that named A names the same operation, now B, and the other way round
            Zapytanie p(tr, QStringLiteral("UPDATE RACHUNEK SET DOIDRACHUNEK = CASE WHEN DOIDRACHUNEK = :A THEN :B "
                                           "ELSE :A END WHERE DOIDRACHUNEK IN (:A, :B)"));
            p.UstawInt(QStringLiteral("A"), idA);
            p.UstawInt(QStringLiteral("B"), idB);
            WykonajStrzezone(p, idA);
            wynik = WynikPrzesuniecia::Przesunieto;
        },
        &b);
    return wynik;
}
