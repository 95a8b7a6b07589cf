// Posting and unposting of account operations, bulk runs and the one-time consistency pass.
#include "Ksiegowosc/Ksiegowanie.h"

#include "Baza/Baza.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/JednostkaPracy.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Przelewy.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QElapsedTimer>

#include <algorithm>

// ---- posting and unposting --------------------------------------------------------------------

namespace {

// One posting as a unit of its own; `zbiorczo`: inside a bulk run, whose earlier postings stay
// committed whatever becomes of this one (its messages say so).
bool ZaksiegujJedna(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    // the refusals, on the view as the user sees it
    const QString odmowa = OdmowaKsiegowaniaWidoku(widok, wiersz);
    if (!odmowa.isEmpty())
        return Odmow(odmowa);
    if (widok.at(wiersz).DOIDRACHUNEK == -1)
        return ZaksiegujWyplatePrzelewu(widok, wiersz, silnik, zbiorczo);

    const PozycjaWidoku &w = widok.at(wiersz);
    // the questions, before anything is locked
    PrzygotowanieKsiegowania p;
    if (WymagaPytan(w)) {
        if (!PytaniaKsiegowania(widok, wiersz, p, silnik, zbiorczo))
            return false;
        try {
            if (p.pytania)
                PytaniaWplatyPrzelewu(p.przed, p, silnik);
        } catch (const BladBazy &b) {
            return Odmow(TekstBleduKsiegowania(b, w, p.przed, zbiorczo));
        }
    }
    WynikKsiegowania wynik;
    try {
        WykonajJednostke(silnik, {w.IDRACHUNKIWAL}, w.IDRACHUNKIWAL,
                         [&](JednostkaSilnika &j) { Ksieguj(widok, wiersz, p, j, wynik); });
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduKsiegowania(b, w, wynik.op, zbiorczo));
    }
    Zastosuj(widok[wiersz], wynik.op);
    PoZaksiegowaniu(wynik, p);
    return true;
}

// One unposting as a unit of its own; `zbiorczo` as above.
bool OdksiegujJedna(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    const QString odmowa = OdmowaOdksiegowaniaWidoku(widok, wiersz);
    if (!odmowa.isEmpty())
        return Odmow(odmowa);
    if (widok.at(wiersz).DOIDRACHUNEK == -1)
        return OdksiegujWyplatePrzelewu(widok, wiersz, silnik, zbiorczo);

    const PozycjaWidoku &w = widok.at(wiersz);
    WynikKsiegowania wynik;
    try {
        WykonajJednostke(silnik, {w.IDRACHUNKIWAL}, w.IDRACHUNKIWAL,
                         [&](JednostkaSilnika &j) { Odksieguj(widok, wiersz, j, wynik); });
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduOdksiegowania(b, w, wynik.op, zbiorczo));
    }
    Zastosuj(widok[wiersz], wynik.op);
    return true;
}

} // namespace

bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik)
{
    return ZaksiegujJedna(widok, wiersz, silnik, false);
}

bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    SilnikKsiegowania silnik;
    return ZaksiegujOperacje(widok, wiersz, silnik);
}

bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik)
{
    return OdksiegujJedna(widok, wiersz, silnik, false);
}

bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    SilnikKsiegowania silnik;
    return OdksiegujOperacje(widok, wiersz, silnik);
}

// ---- bulk runs --------------------------------------------------------------------------------

namespace {

// One group of a bulk run: its postings (unpostings) in one transaction under the account's lock,
// each inside its own savepoint. A refusal or an error of one of them rolls back that one alone;
// the group before it is committed and the run stops, its message shown after the commit.
struct WynikGrupy
{
    int zrobione = 0;     // committed
    int nastepna = 0;     // the row the run goes on from
    bool koniec = false;  // the run stops
};

// An operation posted (unposted) as a unit of its own, never inside a group.
bool Osobno(const PozycjaWidoku &w, bool ksiegowanie)
{
    return ksiegowanie ? WymagaPytan(w) : w.DOIDRACHUNEK == -1;
}

WynikGrupy Grupa(QVector<PozycjaWidoku> &widok, int od, bool ksiegowanie, const QDate &limit,
                 SilnikKsiegowania &silnik, const std::function<void(int, bool)> &postep)
{
    WynikGrupy g;
    g.nastepna = od;
    const int konto = widok.at(od).IDRACHUNKIWAL;
    const int krok = ksiegowanie ? 1 : -1;
    const auto wZakresie = [&](int j) {
        return j >= 0 && j < widok.size() && widok.at(j).IDRACHUNKIWAL == konto &&
               (ksiegowanie ? widok.at(j).DATA <= limit : widok.at(j).DATA >= limit);
    };
    const auto odmowaWidoku = [&](int j) {
        return ksiegowanie ? OdmowaKsiegowaniaWidoku(widok, j) : OdmowaOdksiegowaniaWidoku(widok, j);
    };

    // a run that stops at once takes no lock
    const QString odmowaPierwszej = odmowaWidoku(od);
    if (!odmowaPierwszej.isEmpty()) {
        KomunikatBlad(odmowaPierwszej);
        postep(od, false);
        g.koniec = true;
        return g;
    }

    QVector<QPair<int, PozycjaWidoku>> dawne; // the view's rows before the group, to restore
    QVector<WynikKsiegowania> wyniki;
    QString komunikat;                       // shown after the commit
    int zatrzymana = -1;                     // the row the run stopped at
    WynikKsiegowania biezacy;
    const int maks = std::max(1, silnik.grupa.operacji);
    const PrzygotowanieKsiegowania bezPytan;
    try {
        WykonajJednostke(silnik, {konto}, konto, [&](JednostkaSilnika &jednostka) {
            QElapsedTimer czas;
            czas.start();
            Zapytanie punkt(jednostka.tr(), QStringLiteral("SAVEPOINT OPERACJA"));
            Zapytanie cofnij(jednostka.tr(), QStringLiteral("ROLLBACK TO SAVEPOINT OPERACJA"));
            int j = od;
            for (; wZakresie(j) && !Osobno(widok.at(j), ksiegowanie); j += krok) {
                if (!wyniki.isEmpty() && (wyniki.size() >= maks || czas.elapsed() >= silnik.grupa.milisekund))
                    break;
                const QString odmowa = odmowaWidoku(j);
                if (!odmowa.isEmpty()) {
                    komunikat = odmowa;
                    zatrzymana = j;
                    break;
                }
                // the first of a group needs no savepoint: its failure rolls back the whole
                // transaction, which holds nothing else
                const bool punktZapisu = !wyniki.isEmpty();
                if (punktZapisu)
                    punkt.Wykonaj();
                try {
                    if (ksiegowanie)
                        Ksieguj(widok, j, bezPytan, jednostka, biezacy);
                    else
                        Odksieguj(widok, j, jednostka, biezacy);
                } catch (const BladBazy &b) {
                    if (!punktZapisu)
                        throw;
                    cofnij.Wykonaj();
                    komunikat = ksiegowanie ? TekstBleduKsiegowania(b, widok.at(j), biezacy.op, true)
                                            : TekstBleduOdksiegowania(b, widok.at(j), biezacy.op, true);
                    zatrzymana = j;
                    break;
                }
                dawne.append({j, widok.at(j)});
                Zastosuj(widok[j], biezacy.op);
                wyniki.append(biezacy);
                postep(j, true);
            }
            g.nastepna = j;
        });
    } catch (const BladBazy &b) {
        // nothing of the group was written
        for (auto it = dawne.crbegin(); it != dawne.crend(); ++it)
            widok[it->first] = it->second;
        g.koniec = true;
        if (wyniki.isEmpty()) {
            const PozycjaWidoku &w = widok.at(od);
            KomunikatBlad(ksiegowanie ? TekstBleduKsiegowania(b, w, biezacy.op, true)
                                      : TekstBleduOdksiegowania(b, w, biezacy.op, true));
            postep(od, false);
        } else {
            const OperacjaKsiegowana &a = wyniki.constFirst().op, &z = wyniki.constLast().op;
            KomunikatBlad(TekstBledu(
                b,
                (ksiegowanie ? QStringLiteral("Zapisanie grupy księgowań (operacje od ")
                             : QStringLiteral("Zapisanie grupy odksięgowań (operacje od ")) +
                    NazwaOperacji(a.NUMER, a.DATA) + QStringLiteral(" do ") + NazwaOperacji(z.NUMER, z.DATA) +
                    QLatin1Char(')'),
                ksiegowanie ? QStringLiteral("Żadna z tych operacji nie została zaksięgowana; operacje zaksięgowane "
                                             "wcześniej pozostają zaksięgowane.")
                            : QStringLiteral("Żadna z tych operacji nie została odksięgowana; operacje odksięgowane "
                                             "wcześniej pozostają odksięgowane."),
                true));
        }
        return g;
    } catch (...) {
        for (auto it = dawne.crbegin(); it != dawne.crend(); ++it)
            widok[it->first] = it->second;
        throw;
    }
    g.zrobione = int(wyniki.size());
    if (!dawne.isEmpty())
        postep(dawne.constLast().first, false); // committed: the lock is free until the next group
    for (const WynikKsiegowania &w : wyniki)
        PoZaksiegowaniu(w, bezPytan);
    if (zatrzymana >= 0) {
        g.koniec = true;
        KomunikatBlad(komunikat);
        postep(zatrzymana, false);
    }
    return g;
}

// The run: groups, and the operations that bring a question one by one between them.
int Przebieg(QVector<PozycjaWidoku> &widok, int od, bool ksiegowanie, const QDate &limit, SilnikKsiegowania &silnik,
             const std::function<void(int, bool)> &postep)
{
    int ile = 0;
    int i = od;
    const auto wZakresie = [&](int j) {
        return j >= 0 && j < widok.size() && (ksiegowanie ? widok.at(j).DATA <= limit : widok.at(j).DATA >= limit);
    };
    while (wZakresie(i)) {
        if (Osobno(widok.at(i), ksiegowanie)) {
            const bool bylo = widok.at(i).zaksiegowana;
            const bool ok = ksiegowanie ? ZaksiegujJedna(widok, i, silnik, true) : OdksiegujJedna(widok, i, silnik, true);
            if (bylo != widok.at(i).zaksiegowana)
                ++ile; // also one whose transfer warned: the run stops after it
            postep(i, false);
            if (!ok)
                break;
            i += ksiegowanie ? 1 : -1;
            continue;
        }
        const WynikGrupy g = Grupa(widok, i, ksiegowanie, limit, silnik, postep);
        ile += g.zrobione;
        if (g.koniec)
            break;
        i = g.nastepna;
    }
    return ile;
}

} // namespace

int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, SilnikKsiegowania &silnik,
                      const PostepZbiorczy &postep)
{
    const int wszystkie = std::max(0, int(widok.size()) - od);
    return Przebieg(widok, od, true, limit, silnik, [&](int j, bool blokada) {
        if (postep)
            postep(j - od + 1, wszystkie, blokada);
    });
}

int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, const PostepZbiorczy &postep)
{
    SilnikKsiegowania silnik;
    return ZaksiegujZbiorczo(widok, od, limit, silnik, postep);
}

int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, SilnikKsiegowania &silnik,
                      const PostepZbiorczy &postep)
{
    const int wszystkie = std::max(0, od + 1);
    return Przebieg(widok, std::min(od, int(widok.size()) - 1), false, limit, silnik, [&](int j, bool blokada) {
        if (postep)
            postep(od - j + 1, wszystkie, blokada);
    });
}

int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit, const PostepZbiorczy &postep)
{
    SilnikKsiegowania silnik;
    return OdksiegujZbiorczo(widok, od, limit, silnik, postep);
}

// ---- the consistency pass ---------------------------------------------------------------------

namespace {

struct WierszSpojnosci
{
    int id = 0;
    bool zaksiegowana = false;
    Money DEBET = 0, CREDIT = 0, SALDO = 0, KURS = 0, staryCR = 0, CR = 0;
    int JEDNOSTKA = 0, IDWALUTA = 0;
    QString NUMER, NUMERTABELI, OPIS;
    QDate DATA, DATAPRZELI;
};

struct StanSpojnosci
{
    std::vector<WierszSpojnosci> wiersze;
    std::vector<size_t> wyplaty;   // reached posted withdrawals, in order
    size_t pierwszaWolna = 0;      // the first of them that may still have an uncovered part
    std::vector<std::pair<int, std::vector<WierszHistoryczny>>> historia; // per covering deposit
};

// One row of the pass: CREDITROZLICZ := 0; a posted withdrawal covered by the balance it left.
bool SprawdzOperacjeFIFO(StanSpojnosci &s, size_t i)
{
    WierszSpojnosci &w = s.wiersze[i];
    w.CR = 0;
    if (!w.zaksiegowana)
        return false;
    if (w.CREDIT > 0) {
        const Money p = SumaKwot(w.SALDO, w.CREDIT);
        if (p > 0)
            w.CR = std::min(w.CREDIT, p);
        s.wyplaty.push_back(i);
    }
    return true;
}

// A posted deposit covers the uncovered withdrawals the pass has reached, oldest first, with a
// historical row per covered part; what it does not use is its CREDITROZLICZ.
void ZapiszPokrycieWplaty(StanSpojnosci &s, size_t i)
{
    WierszSpojnosci &w = s.wiersze[i];
    if (!w.zaksiegowana || w.DEBET <= 0 || w.JEDNOSTKA <= 0)
        return;
    std::vector<WierszHistoryczny> rows;
    Money pozostalo = w.DEBET;
    while (pozostalo > 0 && s.pierwszaWolna < s.wyplaty.size()) {
        WierszSpojnosci &wy = s.wiersze[s.wyplaty[s.pierwszaWolna]];
        const Money wolne = RoznicaKwot(wy.CREDIT, wy.CR);
        if (wolne <= 0) {
            ++s.pierwszaWolna;
            continue;
        }
        const Money czesc = std::min(wolne, pozostalo);
        wy.CR = SumaKwot(wy.CR, czesc);
        pozostalo = RoznicaKwot(pozostalo, czesc);
        WierszHistoryczny h;
        h.IDRACHUNEK = w.id;
        h.IDWALUTA = wy.IDWALUTA;
        h.NUMER = wy.NUMER;
        h.DATA = wy.DATA;
        h.DEBET = czesc;
        h.KURS = wy.KURS;
        h.JEDNOSTKA = wy.JEDNOSTKA;
        h.NUMERTABELI = wy.NUMERTABELI;
        h.DATAPRZELI = wy.DATAPRZELI;
        h.OPIS = wy.OPIS;
        rows.push_back(h);
    }
    if (pozostalo > 0)
        w.CR = pozostalo;
    s.historia.emplace_back(w.id, std::move(rows));
}

} // namespace

bool PrzeliczPokrycieRachunku(int idRachunkiWal)
{
    bool zapisano = false;
    WykonajNaRachunku(idRachunkiWal, [&](Transakcja &tr) {
        zapisano = false;
        StanSpojnosci s;
        {
            Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK, ZAKSIEGOWANY, DEBET, CREDIT, SALDO, KURS, CREDITROZLICZ, "
                                           "JEDNOSTKA, IDWALUTA, NUMER, NUMERTABELI, OPIS, DATA, DATAPRZELI FROM "
                                           "RACHUNEK WHERE IDRACHUNKIWAL=:K ORDER BY DATA, IDRACHUNEK"));
            q.UstawInt(QStringLiteral("K"), idRachunkiWal);
            for (q.Otworz(); !q.Eof(); q.Nastepny()) {
                WierszSpojnosci w;
                w.id = q.Int(0);
                w.zaksiegowana = q.Tekst(1) == QLatin1String("Y");
                w.DEBET = q.Kwota(2);
                w.CREDIT = q.Kwota(3);
                w.SALDO = q.Kwota(4);
                w.KURS = q.Kwota(5);
                w.staryCR = q.Kwota(6);
                w.JEDNOSTKA = q.Int(7);
                w.IDWALUTA = q.Int(8);
                w.NUMER = q.Tekst(9);
                w.NUMERTABELI = q.Tekst(10);
                w.OPIS = q.Tekst(11);
                w.DATA = q.Data(12);
                w.DATAPRZELI = q.Data(13);
                s.wiersze.push_back(std::move(w));
            }
            q.Zamknij();
        }
        for (size_t i = 0; i < s.wiersze.size(); ++i) {
            KontekstKwot kontekst(OpisOperacji(s.wiersze[i].NUMER, s.wiersze[i].DATA));
            if (SprawdzOperacjeFIFO(s, i))
                ZapiszPokrycieWplaty(s, i);
        }

        Zapytanie u(tr, QStringLiteral("UPDATE RACHUNEK SET CREDITROZLICZ=:CR WHERE IDRACHUNEK=:ID"));
        for (const WierszSpojnosci &w : s.wiersze) {
            if (w.CR == w.staryCR)
                continue;
            u.UstawKwote(QStringLiteral("CR"), w.CR);
            u.UstawInt(QStringLiteral("ID"), w.id);
            WykonajStrzezone(u, w.id);
            zapisano = true;
        }
        Zapytanie d(tr, QStringLiteral("DELETE FROM HISTORYCZNE WHERE IDRACHUNEK=:ID"));
        ZapisHistorycznych h(tr);
        for (const auto &[id, rows] : s.historia) {
            // the deposit's rows are written anew, never doubled
            d.UstawInt(QStringLiteral("ID"), id);
            d.Wykonaj();
            if (d.LiczbaZmienionych() > 0)
                zapisano = true;
            for (const WierszHistoryczny &r : rows) {
                h.Dodaj(r);
                zapisano = true;
            }
        }
    });
    return zapisano;
}
