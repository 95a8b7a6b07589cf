#include "Ksiegowosc/Przelewy.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QVector>

#include <algorithm>

namespace {

const QString NumerTabeliHistoryczny = QStringLiteral("kurs historyczny");
const QString OpisWplaty = QStringLiteral("przelew z innego rachunku własnego");
const QString TekstBrakKursowHistorycznych = QStringLiteral(
    "UWAGA: nieustalony został kurs historyczny dla tej operacji.\r\nPrawdopodobnie przelew z rachunku źródłowego nie "
    "jest jeszcze\r\nzaksięgowany. Proszę zaksięgować najpierw tamten przelew,\r\na następnie odksięgować i ponownie "
    "zaksięgować niniejszy.");
const QString TekstBezKursu = QStringLiteral("Operacja zaksięgowana bez kursu !!!\r\nZalecane odksięgowanie operacji.");

QString TekstDatyCelu(int idCel, const QDate &data)
{
    return QStringLiteral("Nie można wykonać automatycznego przelewu\r\nna rachunek ") + OpisRachunkuWal(idCel) +
           QStringLiteral("\r\nponieważ dnia ") + data.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" (lub później)\r\nsą już na nim zaksięgowane dokumenty.\r\n\r\n"
                          "Proszę najpierw przeprowadzić odksięgowania na\r\n"
                          "ww. rachunku i ponowić księgowanie tego przelewu.");
}

// A deposit of the transfer as the messages name it: "nr PRZ/1 z dnia 04.03.2024".
QString NazwaWplaty(const StanOperacji &s)
{
    return NazwaOperacji(s.dane.NUMER, s.dane.DATA);
}

bool DataPoOstatniej(const QDate &data, const QDate &ostatnia)
{
    return !ostatnia.isValid() || ostatnia == DataZerowa() || data > ostatnia;
}

// The deposits of the transfer as they stand, and what about them keeps them in place.
struct WplatyPrzelewu
{
    QVector<StanOperacji> wplaty;
    const StanOperacji *zaksiegowana = nullptr;
    const StanOperacji *rozliczona = nullptr;

    explicit WplatyPrzelewu(QVector<StanOperacji> w) : wplaty(std::move(w))
    {
        for (const StanOperacji &s : wplaty) {
            if (s.zaksiegowana && !zaksiegowana)
                zaksiegowana = &s;
            if (s.KWOTADOROZLICZ > 0 && !rozliczona)
                rozliczona = &s;
        }
    }
    // A posted deposit, or one already settling documents, cannot be deleted with the transfer.
    bool Zostaja() const { return zaksiegowana || rozliczona; }
    QVector<int> Ids() const
    {
        QVector<int> ids;
        for (const StanOperacji &s : wplaty)
            ids.append(s.IDRACHUNEK);
        return ids;
    }
    QVector<int> Konta() const
    {
        QVector<int> konta;
        for (const StanOperacji &s : wplaty)
            if (!konta.contains(s.IDRACHUNKIWAL))
                konta.append(s.IDRACHUNKIWAL);
        return konta;
    }
};

// Posting a withdrawal beside deposits that stay: what was done and what was kept.
QString TekstWplatyZostaja(const WplatyPrzelewu &w)
{
    QString t;
    if (w.zaksiegowana)
        t = QStringLiteral("Dla tego przelewu JEST JUŻ zaksięgowana odnośna wpłata\r\nna rachunku ") +
            OpisRachunkuWal(w.zaksiegowana->IDRACHUNKIWAL) + QStringLiteral(" (") + NazwaWplaty(*w.zaksiegowana) +
            QStringLiteral(").");
    else
        t = QStringLiteral("Z wpłaty tego przelewu na rachunku ") + OpisRachunkuWal(w.rozliczona->IDRACHUNKIWAL) +
            QStringLiteral(" (") + NazwaWplaty(*w.rozliczona) +
            QStringLiteral(") zostało wcześniej wykonane rozliczenie dokumentów/faktur.");
    return t + QStringLiteral("\r\nWypłata została zaksięgowana, a wpłaty tego przelewu pozostały bez zmian: nowa "
                              "wpłata nie została utworzona.");
}

// Unposting the withdrawal beside deposits that stay: refused, with what to do first.
QString TekstOdmowyOdksiegowania(const WplatyPrzelewu &w)
{
    if (w.zaksiegowana)
        return QStringLiteral("Z tą operacją związana jest ZAKSIĘGOWANA już wpłata na rachunek: ") +
               OpisRachunkuWal(w.zaksiegowana->IDRACHUNKIWAL) + QStringLiteral(" (") + NazwaWplaty(*w.zaksiegowana) +
               QStringLiteral(").\r\nOdksięgowanie przelewu jest teraz niemożliwe: proszę najpierw odksięgować "
                              "tamtą wpłatę, a następnie ponowić odksięgowanie przelewu.");
    return QStringLiteral("Z tą operacją związana jest wpłata na rachunek: ") +
           OpisRachunkuWal(w.rozliczona->IDRACHUNKIWAL) + QStringLiteral(" (") + NazwaWplaty(*w.rozliczona) +
           QStringLiteral("), z której zostało już wykonane rozliczenie dokumentów/faktur.\r\nOdksięgowanie przelewu "
                          "jest teraz niemożliwe: proszę najpierw usunąć rozliczenia wykonane z tamtej wpłaty, a "
                          "następnie ponowić odksięgowanie przelewu.");
}

// Deletes an unposted, unlocked deposit; anything else (posted, locked, changed meanwhile)
// throws KonfliktStanowisk.
void UsunWplate(Transakcja &tr, int idRachunek)
{
    Zapytanie q(tr, QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK = :ID AND ZAKSIEGOWANY IS DISTINCT FROM 'Y' "
                                   "AND ZALOKOWANY IS DISTINCT FROM 'Z' AND COALESCE(KWOTADOROZLICZ, 0) <= 0"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    WykonajStrzezone(q, idRachunek);
    WymagajJednegoWiersza(q, idRachunek);
}

// The refusals of a completion say that the withdrawal was not posted either.
QString TekstNieZaksiegowano()
{
    return QStringLiteral("\r\nOperacja NIE została zaksięgowana.");
}

struct NowaWplata
{
    Money DEBET = 0, KURS = 0;
    int JEDNOSTKA = 1;
    QString NUMERTABELI;
};

// The rate a transfer is completed with (the answers of the choice dialog).
enum class KursPrzelewu { Brak = 0, RozbicieFIFO = 1, FIFO = 2, AVG = 3 };

// The completion of a transfer as the questions settled it before the posting.
struct PlanPrzelewu
{
    int IDWYPLATY = 0;          // the transfer withdrawal
    int IDFIRMA = 0;
    int zrodlo = 0;             // its account
    int cel = 0;                // the target account
    QString NUMER;
    QDate DATA;
    Money CREDIT = 0;
    int IDKONTRAHENT = 0, IDWALUTA = 0;
    QVector<int> dawne;         // the transfer's earlier deposits, as read before
    bool zachowaj = false;      // they stay (one is posted or settles documents): no completion
    QVector<int> konta;         // every account the unit locks
    KursPrzelewu rodzaj = KursPrzelewu::Brak;
    OperacjaKsiegowana proba;   // the withdrawal as the trial posting computed it
    Money przelano = 0;         // what the deposits made carry (set inside the unit)
};

// What stays of a bulk run (`zbiorczo`) after the transfer failed: the postings before it.
QString PrzedNiaWBiegu(bool ksiegowanie, bool zbiorczo)
{
    return zbiorczo ? QLatin1Char(' ') + TekstPozostajaPrzedNia(ksiegowanie) : QString();
}

// A database error before the posting: the program's own texts as they are, the engine's after
// a Polish sentence.
QString TekstBleduPrzelewu(const BladBazy &b, const PlanPrzelewu &plan, bool zbiorczo)
{
    return TekstBledu(b,
                      QStringLiteral("Przygotowanie przelewu") +
                          (plan.DATA.isValid() ? QLatin1Char(' ') + NazwaOperacji(plan.NUMER, plan.DATA) : QString()),
                      QStringLiteral("Nic nie zostało zapisane: operacja NIE została zaksięgowana.") +
                          PrzedNiaWBiegu(true, zbiorczo),
                      zbiorczo);
}

// The questions before the posting, nothing locked: the earlier deposits (a posted one, or one
// already settling documents, keeps them all and there is nothing to ask), the target account
// (the chooser again while the source is chosen; none refuses) and the target's last posted
// day. Each refusal is shown; false.
bool PrzygotujPrzelew(int idWyplaty, PlanPrzelewu &plan, SilnikKsiegowania &silnik, bool zbiorczo)
{
    plan = PlanPrzelewu();
    try {
        StanOperacji wyplata;
        if (!CzytajOperacje(idWyplaty, wyplata) || wyplata.DOIDRACHUNEK != -1) {
            KomunikatBlad(TekstBleduPrzelewu(KonfliktStanowisk(idWyplaty), plan, zbiorczo));
            return false;
        }
        plan.IDWYPLATY = idWyplaty;
        plan.IDFIRMA = wyplata.IDFIRMA;
        plan.zrodlo = wyplata.IDRACHUNKIWAL;
        plan.NUMER = wyplata.dane.NUMER;
        plan.DATA = wyplata.dane.DATA;
        plan.CREDIT = wyplata.dane.CREDIT;
        plan.IDKONTRAHENT = wyplata.dane.IDKONTRAHENT;
        plan.IDWALUTA = wyplata.dane.IDWALUTA;

        // the earlier deposits of this transfer
        const WplatyPrzelewu dawne(OperacjePowiazane(idWyplaty));
        plan.dawne = dawne.Ids();
        plan.konta = {plan.zrodlo};
        for (int k : dawne.Konta())
            if (!plan.konta.contains(k))
                plan.konta.append(k);
        if (dawne.Zostaja()) {
            // left by an older version beside an unposted withdrawal: the withdrawal is posted
            // alone and they stay
            plan.zachowaj = true;
            std::sort(plan.konta.begin(), plan.konta.end());
            return true;
        }

        // the target
        int cel = 0;
        for (;;) {
            cel = silnik.uslugi.WybierzRachunekDocelowy ? silnik.uslugi.WybierzRachunekDocelowy(plan.IDWALUTA) : 0;
            if (cel > 0 && cel == plan.zrodlo) {
                KomunikatBlad(QStringLiteral("Przelew na TEN SAM rachunek jest niemożliwy.\r\nProszę wybrać inny."));
                continue;
            }
            break;
        }
        if (cel <= 0) {
            KomunikatBlad(TekstBrakRachunkuDocelowego());
            return false;
        }
        if (!DataPoOstatniej(plan.DATA, DataOstatniejOperacji(cel))) {
            KomunikatBlad(TekstDatyCelu(cel, plan.DATA));
            return false;
        }
        plan.cel = cel;
        if (!plan.konta.contains(cel))
            plan.konta.append(cel);
        std::sort(plan.konta.begin(), plan.konta.end());
        return true;
    } catch (const BladBazy &b) {
        KomunikatBlad(TekstBleduPrzelewu(b, plan, zbiorczo));
    }
    return false;
}

// The rate question from the historical rates the posting will store for the withdrawal
// (`wyplata` as the trial posting computed them; its unit is theirs). No rate, or no choice, is
// shown and refuses: false.
bool WybierzKursWplat(PlanPrzelewu &plan, const OperacjaKsiegowana &wyplata, SilnikKsiegowania &silnik)
{
    if (SumaKwot(wyplata.HISTORAVG, wyplata.HISTORFIFO) == 0) {
        KomunikatBlad(TekstBrakKursuHistorycznego());
        return false;
    }
    const int wybor =
        silnik.uslugi.WyborOpcji
            ? silnik.uslugi.WyborOpcji(
                  QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona operacja"),
                  QStringLiteral("Wybór kursu"),
                  QStringLiteral("Z rozbiciem według wpłat FIFO#Kurs historyczny FIFO = ") +
                      TekstKursuZJednostka(wyplata.HISTORFIFO, wyplata.JEDNOSTKA) +
                      QStringLiteral("#Kurs historyczny AVG = ") +
                      TekstKursuZJednostka(wyplata.HISTORAVG, wyplata.JEDNOSTKA),
                  10)
            : 0;
    if (wybor < 1 || wybor > 3) {
        KomunikatBlad(TekstBrakWyboruKursu());
        return false;
    }
    plan.rodzaj = KursPrzelewu(wybor);
    plan.proba = wyplata;
    return true;
}

// Inside the posting's unit, after the withdrawal was posted in it (`wynik`): the earlier
// deposits read again and deleted, the target's last posted day and currency checked again,
// the new deposit(s) inserted; or, when the deposits stay, only their state checked again. A
// refusal throws OdmowaZapisu, a change made meanwhile KonfliktStanowisk: the whole unit rolls
// back.
void WykonajPrzelew(PlanPrzelewu &plan, WynikKsiegowania &wynik, Transakcja &tr)
{
    const OperacjaKsiegowana &wyplata = wynik.op;
    KontekstKwot kontekst(QStringLiteral("przelew, ") + OpisOperacji(wyplata));
    plan.przelano = 0;
    if (wyplata.IDRACHUNEK != plan.IDWYPLATY || wyplata.IDRACHUNKIWAL != plan.zrodlo || !wyplata.Zaksiegowana() ||
        !wyplata.Przelew() || wyplata.CREDIT != plan.CREDIT || wyplata.DATA != plan.DATA)
        throw KonfliktStanowisk(plan.IDWYPLATY);

    const WplatyPrzelewu obecne(OperacjePowiazane(plan.IDWYPLATY, &tr));
    for (const StanOperacji &s : obecne.wplaty)
        if (!plan.konta.contains(s.IDRACHUNKIWAL))
            throw KonfliktStanowisk(plan.IDWYPLATY);
    if (plan.zachowaj) {
        if (!obecne.Zostaja())
            throw KonfliktStanowisk(plan.IDWYPLATY); // the deposits changed meanwhile: asked again
        wynik.ostrzezenia << TekstWplatyZostaja(obecne);
        return;
    }
    // the rates the user chose from are the ones stored
    if (wyplata.HISTORFIFO != plan.proba.HISTORFIFO || wyplata.HISTORAVG != plan.proba.HISTORAVG ||
        wyplata.JEDNOSTKA != plan.proba.JEDNOSTKA)
        throw KonfliktStanowisk(plan.IDWYPLATY);
    if (obecne.Ids() != plan.dawne || obecne.Zostaja())
        throw KonfliktStanowisk(plan.IDWYPLATY);
    if (!DataPoOstatniej(plan.DATA, DataOstatniejOperacji(plan.cel, &tr)))
        throw OdmowaZapisu(TekstDatyCelu(plan.cel, plan.DATA));
    if (WalutaRachunkuWal(plan.cel) != plan.IDWALUTA)
        throw OdmowaZapisu(QStringLiteral("Rachunek docelowy prowadzony jest w innej walucie.") +
                           TekstNieZaksiegowano());

    for (const StanOperacji &s : obecne.wplaty)
        UsunWplate(tr, s.IDRACHUNEK);

    QVector<NowaWplata> nowe;
    if (plan.rodzaj == KursPrzelewu::RozbicieFIFO) {
        // the layers the posting has just consumed, each at its own rate and unit
        Zapytanie h(tr, QStringLiteral("SELECT DEBET, KURS, JEDNOSTKA, NUMERTABELI FROM HISTORYCZNE "
                                       "WHERE IDRACHUNEK = :ID ORDER BY DATA, IDHISTORYCZNE"));
        h.UstawInt(QStringLiteral("ID"), plan.IDWYPLATY);
        h.Otworz();
        for (bool jest = !h.Eof(); jest; jest = h.Nastepny()) {
            NowaWplata n;
            n.DEBET = h.Kwota(0);
            n.KURS = h.Kwota(1);
            n.JEDNOSTKA = h.Int(2) > 0 ? h.Int(2) : 1;
            n.NUMERTABELI = h.Tekst(3).trimmed();
            if (n.DEBET > 0)
                nowe.append(n);
        }
        h.Zamknij();
    } else if (plan.rodzaj == KursPrzelewu::FIFO || plan.rodzaj == KursPrzelewu::AVG) {
        // either historical rate is stored per the withdrawal's unit, and the deposit takes both
        NowaWplata n;
        n.DEBET = wyplata.CREDIT;
        n.NUMERTABELI = NumerTabeliHistoryczny;
        n.KURS = plan.rodzaj == KursPrzelewu::FIFO ? wyplata.HISTORFIFO : wyplata.HISTORAVG;
        n.JEDNOSTKA = wyplata.JEDNOSTKA > 0 ? wyplata.JEDNOSTKA : 1;
        nowe.append(n);
    } else {
        throw OdmowaZapisu(TekstBrakWyboruKursu());
    }
    for (const NowaWplata &n : nowe) {
        DodajOperacje(plan.IDFIRMA, plan.cel, 0, plan.NUMER, plan.DATA, plan.DATA, 0, n.DEBET, 0, 0, 0,
                      plan.IDKONTRAHENT, plan.IDWALUTA, 0, n.KURS, n.JEDNOSTKA, n.NUMERTABELI, OpisWplaty,
                      QStringLiteral("N"), plan.IDWYPLATY, &tr);
        plan.przelano = SumaKwot(plan.przelano, n.DEBET);
    }
}

// After the commit: "Przelew na rachunek własny został wykonany." or, when the split left a part
// without a FIFO layer, the warning naming it.
void ZakonczPrzelew(const PlanPrzelewu &plan)
{
    const Money reszta = RoznicaKwot(plan.CREDIT, plan.przelano);
    if (reszta > 0)
        KomunikatOstrzezenie(TekstPrzelewCzesciowy(reszta, KodWalutyWgID(plan.IDWALUTA)));
    else
        KomunikatInformacja(TekstPrzelewWykonany());
}

// The posting tried in a unit rolled back at once (nothing written, the locks given up): what it
// would store. False when it was refused or failed (shown).
bool ProbaKsiegowania(const QVector<PozycjaWidoku> &widok, int wiersz, const PrzygotowanieKsiegowania &p,
                      SilnikKsiegowania &silnik, OperacjaKsiegowana &proba, bool zbiorczo)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    WynikKsiegowania wynik;
    try {
        WykonajJednostke(
            silnik, {w.IDRACHUNKIWAL}, w.IDRACHUNKIWAL,
            [&](JednostkaSilnika &j) { Ksieguj(widok, wiersz, p, j, wynik); }, KoniecJednostki::Wycofaj);
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduKsiegowania(b, w, wynik.op, zbiorczo));
    }
    proba = wynik.op;
    return true;
}

// Inside the unposting's unit of a withdrawal, once its checks passed: for a transfer withdrawal
// (NIEOBLICZAJ "Y", DOIDRACHUNEK -1) its unposted deposits, whose accounts must be among
// `zablokowane` (else KonfliktStanowisk), are deleted; a posted one, or one that already settles
// documents, refuses the unposting (OdmowaZapisu) before anything is written.
void UsunWplatyPrzelewu(const OperacjaKsiegowana &op, const QVector<int> &zablokowane, Transakcja &tr)
{
    if (!op.BezRoznic() || !op.Przelew())
        return;
    const WplatyPrzelewu wplaty(OperacjePowiazane(op.IDRACHUNEK, &tr));
    if (wplaty.Zostaja())
        throw OdmowaZapisu(TekstOdmowyOdksiegowania(wplaty));
    // a deposit on an account whose lock this unit does not hold was made meanwhile
    for (const StanOperacji &s : wplaty.wplaty)
        if (s.IDRACHUNKIWAL != op.IDRACHUNKIWAL && !zablokowane.contains(s.IDRACHUNKIWAL))
            throw KonfliktStanowisk(op.IDRACHUNEK);
    for (const StanOperacji &s : wplaty.wplaty)
        UsunWplate(tr, s.IDRACHUNEK);
}

// The source withdrawal's stored historical rates and unit.
struct ZrodloPrzelewu
{
    Money AVG = 0, FIFO = 0;
    int JEDNOSTKA = 0;
};

ZrodloPrzelewu CzytajZrodlo(int idRachunek, Transakcja &tr)
{
    ZrodloPrzelewu z;
    Zapytanie q(tr, QStringLiteral("SELECT HISTORAVG, HISTORFIFO, JEDNOSTKA FROM RACHUNEK WHERE IDRACHUNEK=:ID"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    if (!q.Eof()) {
        z.AVG = q.Kwota(0);
        z.FIFO = q.Kwota(1);
        z.JEDNOSTKA = q.Int(2);
    }
    q.Zamknij();
    return z;
}

} // namespace

// ---- texts ------------------------------------------------------------------------------------

QString TekstPrzelewWykonany()
{
    return QStringLiteral("Przelew na rachunek własny został wykonany.");
}

QString TekstPrzelewCzesciowy(Money reszta, const QString &kodWaluty)
{
    return QStringLiteral("Przelew na rachunek własny został wykonany tylko częściowo.\r\nKwota ") +
           KwotaNaTekst(reszta, 2, true) + QLatin1Char(' ') + kodWaluty +
           QStringLiteral(" nie znalazła pokrycia we wpłatach FIFO i NIE została przelana na rachunek docelowy.");
}

QString TekstBrakRachunkuDocelowego()
{
    return QStringLiteral("Nie wybrano żadnego rachunku docelowego.") + TekstNieZaksiegowano();
}

QString TekstBrakKursuHistorycznego()
{
    return QStringLiteral("UWAGA BŁĄD: nieustalony kurs historyczny dla tej operacji.") + TekstNieZaksiegowano();
}

QString TekstBrakWyboruKursu()
{
    return QStringLiteral("Nie dokonano wyboru rachunku.\r\nOperacja NIE została zaksięgowana, a przelew\r\nna drugie "
                          "konto NIE został wykonany.");
}

// ---- entering ----------------------------------------------------------------------------------

int DodajWyplatePrzelewu(int idFirma, int idRachunkiWal, const DaneWyplatyPrzelewu &d, Baza *baza)
{
    if (d.KWOTA <= 0)
        throw OdmowaZapisu(QStringLiteral("Proszę wprowadzić wartość przelewu."));
    int id = 0;
    WykonajNaRachunku(
        idRachunkiWal,
        [&](Transakcja &tr) {
            if (!DataPoOstatniej(d.DATA, DataOstatniejOperacji(idRachunkiWal, &tr)) || !d.DATA.isValid())
                throw OdmowaZapisu(TekstDatyZaksiegowanej(d.DATA));
            id = DodajOperacje(idFirma, idRachunkiWal, 0, d.NUMER, d.DATA, d.DATA, d.KWOTA, 0, 0, 0, 0,
                               d.IDKONTRAHENT, d.IDWALUTA, 0, 0, 1, NumerTabeliHistoryczny, d.OPIS,
                               QStringLiteral("Y"), -1, &tr);
        },
        baza);
    return id;
}

// ---- posting and unposting -----------------------------------------------------------------------

bool ZaksiegujWyplatePrzelewu(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    PrzygotowanieKsiegowania p;
    p.przelew = true;
    if (!PytaniaKsiegowania(widok, wiersz, p, silnik, zbiorczo))
        return false;
    if (silnik.uslugi.PrzedPrzelewem && !silnik.uslugi.PrzedPrzelewem(w.IDRACHUNEK))
        return false;
    PlanPrzelewu plan;
    if (!PrzygotujPrzelew(w.IDRACHUNEK, plan, silnik, zbiorczo))
        return false;
    if (!plan.zachowaj) {
        OperacjaKsiegowana proba;
        if (!ProbaKsiegowania(widok, wiersz, p, silnik, proba, zbiorczo) || !WybierzKursWplat(plan, proba, silnik))
            return false;
    }

    WynikKsiegowania wynik;
    try {
        WykonajJednostke(silnik, plan.konta, w.IDRACHUNKIWAL, [&](JednostkaSilnika &j) {
            Ksieguj(widok, wiersz, p, j, wynik);
            WykonajPrzelew(plan, wynik, j.tr());
        });
    } catch (const BladBazy &b) {
        return Odmow(TekstBledu(b, QStringLiteral("Zaksięgowanie przelewu ") + NazwaDoBledu(w, wynik.op),
                                QStringLiteral("Nic nie zostało zapisane: ani wypłata, ani wpłaty na rachunku "
                                               "docelowym.") +
                                    PrzedNiaWBiegu(true, zbiorczo),
                                zbiorczo));
    }
    Zastosuj(widok[wiersz], wynik.op);
    PoZaksiegowaniu(wynik, p);
    if (plan.zachowaj)
        return false; // a bulk run stops after it: the transfer was not completed
    ZakonczPrzelew(plan);
    return true;
}

bool OdksiegujWyplatePrzelewu(QVector<PozycjaWidoku> &widok, int wiersz, SilnikKsiegowania &silnik, bool zbiorczo)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    WynikKsiegowania wynik;
    // the accounts of the transfer's deposits are locked with this one
    QVector<int> konta{w.IDRACHUNKIWAL};
    try {
        for (const StanOperacji &s : OperacjePowiazane(w.IDRACHUNEK))
            if (!konta.contains(s.IDRACHUNKIWAL))
                konta.append(s.IDRACHUNKIWAL);
        WykonajJednostke(silnik, konta, w.IDRACHUNKIWAL, [&](JednostkaSilnika &j) {
            Odksieguj(widok, wiersz, j, wynik,
                      [&](const OperacjaKsiegowana &op) { UsunWplatyPrzelewu(op, konta, j.tr()); });
        });
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduOdksiegowania(b, w, wynik.op, zbiorczo));
    }
    Zastosuj(widok[wiersz], wynik.op);
    return true;
}

void PytaniaWplatyPrzelewu(const OperacjaKsiegowana &op, PrzygotowanieKsiegowania &p, SilnikKsiegowania &silnik)
{
    if (op.DOIDRACHUNEK <= 0 || op.KURS != 0)
        return;
    ZrodloPrzelewu z;
    {
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        z = CzytajZrodlo(op.DOIDRACHUNEK, tr);
        tr.Commit();
    }
    bool wybrano = false, fifo = false;
    // both rates are stored in the source withdrawal's own unit
    const int jednostka = z.JEDNOSTKA > 0 ? z.JEDNOSTKA : 1;
    if (SumaKwot(z.AVG, z.FIFO) == 0) {
        p.bledyPo << TekstBrakKursowHistorycznych;
    } else {
        const int wybor = silnik.uslugi.WyborOpcji
                              ? silnik.uslugi.WyborOpcji(
                                    QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona "
                                                   "operacja"),
                                    QStringLiteral("Wybór kursu"),
                                    QStringLiteral("FIFO = ") + TekstKursuZJednostka(z.FIFO, jednostka) +
                                        QStringLiteral("#AVG = ") + TekstKursuZJednostka(z.AVG, jednostka),
                                    10)
                              : 0;
        if (wybor == 1 && z.FIFO != 0) {
            wybrano = true;
            fifo = true;
        } else if (wybor == 2) {
            wybrano = true;
        } else {
            p.bledyPo << TekstBezKursu;
        }
    }
    p.poSprawdzeniu = [z, wybrano, fifo](OperacjaKsiegowana &o, Transakcja &tr) {
        // the rates shown, and the unit they are quoted in, are the source's still
        const ZrodloPrzelewu teraz = CzytajZrodlo(o.DOIDRACHUNEK, tr);
        if (teraz.AVG != z.AVG || teraz.FIFO != z.FIFO || teraz.JEDNOSTKA != z.JEDNOSTKA)
            throw KonfliktStanowisk(o.IDRACHUNEK);
        if (wybrano) {
            // the deposit is valued at the chosen rate by every step that follows
            o.KURS = fifo ? teraz.FIFO : teraz.AVG;
            o.JEDNOSTKA = teraz.JEDNOSTKA > 0 ? teraz.JEDNOSTKA : 1;
        }
    };
}

// ---- historical rates ----------------------------------------------------------------------------

int JednostkaOperacji(int idRachunek)
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    const int j = q.Eof() ? 1 : q.Int(0);
    q.Zamknij();
    tr.Commit();
    return j > 0 ? j : 1;
}

QVector<WierszHistoryczny> WierszeHistoryczne(int idRachunek)
{
    QVector<WierszHistoryczny> wiersze;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA, NUMERTABELI, "
                                   "DATAPRZELI, OPIS FROM HISTORYCZNE WHERE IDRACHUNEK = :ID ORDER BY DATA, "
                                   "IDHISTORYCZNE"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        WierszHistoryczny w;
        w.IDRACHUNEK = q.Int(0);
        w.IDWALUTA = q.Int(1);
        w.NUMER = q.Tekst(2).trimmed();
        w.DATA = q.Data(3);
        w.DEBET = q.Kwota(4);
        w.KURS = q.Kwota(5);
        w.JEDNOSTKA = q.Int(6);
        w.NUMERTABELI = q.Tekst(7).trimmed();
        w.DATAPRZELI = q.Data(8);
        w.OPIS = q.Tekst(9).trimmed();
        wiersze.append(w);
    }
    q.Zamknij();
    tr.Commit();
    return wiersze;
}
