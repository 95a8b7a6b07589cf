#include "Ksiegowosc/Przelewy.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QVector>

#include <algorithm>

UslugiPrzelewow PrzelewyUslugi;

namespace {

const QString NumerTabeliHistoryczny = QStringLiteral("kurs historyczny");
const QString OpisWplaty = QStringLiteral("przelew z innego rachunku własnego");

// The warning of the last unposting check, shown after its transaction ended.
QString g_ostrzezenieOdksiegowania;

QString TekstDatyCelu(int idCel, const QDate &data)
{
    return QStringLiteral("Nie można wykonać automatycznego przelewu\r\nna rachunek ") + OpisRachunkuWal(idCel) +
           QStringLiteral("\r\nponieważ dnia ") + data.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" (lub później)\r\nsą już na nim zaksięgowane dokumenty.\r\n\r\n"
                          "Proszę najpierw przeprowadzić odksięgowania na\r\n"
                          "ww. rachunku i ponowić księgowanie tego przelewu.");
}

QString TekstWplataZaksiegowana(int idRachunkiWal)
{
    return QStringLiteral("Dla tego przelewu JEST JUŻ zaksięgowana odnośna wpłata\r\nna rachunku ") +
           OpisRachunkuWal(idRachunkiWal) +
           QStringLiteral("\r\nProszę odksięgować tamtą wpłatę i ponowić to księgowanie.");
}

bool DataPoOstatniej(const QDate &data, const QDate &ostatnia)
{
    return !ostatnia.isValid() || ostatnia == DataZerowa() || data > ostatnia;
}

// The deposits of the transfer as they stand, and what about them stops the transfer.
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
    QVector<int> Ids() const
    {
        QVector<int> ids;
        for (const StanOperacji &s : wplaty)
            ids.append(s.IDRACHUNEK);
        return ids;
    }
};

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

// A database error before the posting: the program's own texts as they are, the engine's after
// a Polish sentence.
QString TekstBleduPrzelewu(const BladBazy &b, const PlanPrzelewu &plan)
{
    if (b.kodGds() == 0 && b.kodSql() == 0)
        return b.komunikat();
    QString szczegoly = b.komunikat().trimmed();
    if (szczegoly.size() > 600)
        szczegoly = szczegoly.left(600) + QStringLiteral("...");
    const QString nr = plan.NUMER.trimmed();
    return QStringLiteral("Przygotowanie przelewu") + (nr.isEmpty() ? QString() : QStringLiteral(" nr ") + nr) +
           QStringLiteral(" nie powiodło się. Nic nie zostało zapisane: operacja NIE została zaksięgowana."
                          "\n\nSzczegóły: ") +
           szczegoly;
}

struct NowaWplata
{
    Money DEBET = 0, KURS = 0;
    int JEDNOSTKA = 1;
    QString NUMERTABELI;
};

} // namespace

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

QString TekstWplataRozliczona()
{
    return QStringLiteral("Z tej operacji zostało wcześniej wykonane rozliczenie dokumentów/faktur, więc jeżeli "
                          "usunięta będzie ta operacja, to należy później usunąć również i powiązane z nią "
                          "rozliczenia.");
}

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

QString TekstKursuZJednostka(Money kurs, int jednostka, bool separatorTysiecy)
{
    const QString t = KwotaNaTekst(kurs, 4, separatorTysiecy);
    return jednostka > 1 && kurs != 0 ? t + QStringLiteral(" / ") + QString::number(jednostka) : t;
}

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

bool PrzygotujPrzelew(int idWyplaty, PlanPrzelewu &plan)
{
    plan = PlanPrzelewu();
    try {
        StanOperacji wyplata;
        if (!CzytajOperacje(idWyplaty, wyplata) || wyplata.DOIDRACHUNEK != -1) {
            KomunikatBlad(TekstKonfliktuStanowisk(idWyplaty));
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
        if (dawne.zaksiegowana) {
            KomunikatOstrzezenie(TekstWplataZaksiegowana(dawne.zaksiegowana->IDRACHUNKIWAL));
            return false;
        }
        if (dawne.rozliczona) {
            KomunikatBlad(TekstWplataRozliczona() + QStringLiteral("\r\n\r\nPrzelew na drugi rachunek NIE został "
                                                                   "wykonany, ponieważ dotyczy to wpłaty na rachunku ") +
                              OpisRachunkuWal(dawne.rozliczona->IDRACHUNKIWAL) + QLatin1Char('.') +
                              TekstNieZaksiegowano(),
                          QStringLiteral("OSTRZEŻENIE !"));
            return false;
        }
        plan.dawne = dawne.Ids();

        // the target
        int cel = 0;
        for (;;) {
            cel = PrzelewyUslugi.WybierzRachunekDocelowy ? PrzelewyUslugi.WybierzRachunekDocelowy(plan.IDWALUTA) : 0;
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
        plan.konta = {plan.zrodlo, cel};
        for (const StanOperacji &s : dawne.wplaty)
            if (!plan.konta.contains(s.IDRACHUNKIWAL))
                plan.konta.append(s.IDRACHUNKIWAL);
        std::sort(plan.konta.begin(), plan.konta.end());
        return true;
    } catch (const BladBazy &b) {
        KomunikatBlad(TekstBleduPrzelewu(b, plan));
    }
    return false;
}

bool WybierzKursWplat(PlanPrzelewu &plan, const OperacjaKsiegowana &wyplata)
{
    if (SumaKwot(wyplata.HISTORAVG, wyplata.HISTORFIFO) == 0) {
        KomunikatBlad(TekstBrakKursuHistorycznego());
        return false;
    }
    const int wybor =
        KsiegowanieUslugi.WyborOpcji
            ? KsiegowanieUslugi.WyborOpcji(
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
    return true;
}

void WykonajPrzelew(PlanPrzelewu &plan, const OperacjaKsiegowana &wyplata, Transakcja &tr)
{
    KontekstKwot kontekst(QStringLiteral("przelew, ") + OpisOperacji(wyplata));
    plan.przelano = 0;
    if (wyplata.IDRACHUNEK != plan.IDWYPLATY || wyplata.IDRACHUNKIWAL != plan.zrodlo || !wyplata.Zaksiegowana() ||
        !wyplata.Przelew() || wyplata.CREDIT != plan.CREDIT || wyplata.DATA != plan.DATA)
        throw KonfliktStanowisk(plan.IDWYPLATY);

    const WplatyPrzelewu obecne(OperacjePowiazane(plan.IDWYPLATY, &tr));
    if (obecne.zaksiegowana)
        throw OdmowaZapisu(TekstWplataZaksiegowana(obecne.zaksiegowana->IDRACHUNKIWAL));
    if (obecne.Ids() != plan.dawne || obecne.rozliczona)
        throw KonfliktStanowisk(plan.IDWYPLATY);
    for (const StanOperacji &s : obecne.wplaty)
        if (!plan.konta.contains(s.IDRACHUNKIWAL))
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

void ZakonczPrzelew(const PlanPrzelewu &plan)
{
    const Money reszta = RoznicaKwot(plan.CREDIT, plan.przelano);
    if (reszta > 0)
        KomunikatOstrzezenie(TekstPrzelewCzesciowy(reszta, KodWalutyWgID(plan.IDWALUTA)));
    else
        KomunikatInformacja(TekstPrzelewWykonany());
}

QVector<int> KontaWplatPrzelewu(int idWyplaty)
{
    QVector<int> konta;
    for (const StanOperacji &s : OperacjePowiazane(idWyplaty))
        if (!konta.contains(s.IDRACHUNKIWAL))
            konta.append(s.IDRACHUNKIWAL);
    return konta;
}

bool UsunWplatyPrzelewu(int idWyplaty, const QVector<int> &zablokowane, Transakcja &tr)
{
    g_ostrzezenieOdksiegowania.clear();
    StanOperacji op;
    if (!CzytajOperacje(idWyplaty, op, &tr) || op.dane.NIEOBLICZAJ != QLatin1String("Y") || op.DOIDRACHUNEK != -1)
        return true;
    const WplatyPrzelewu wplaty(OperacjePowiazane(idWyplaty, &tr));
    if (wplaty.wplaty.isEmpty())
        return true;
    if (wplaty.zaksiegowana) {
        g_ostrzezenieOdksiegowania = QStringLiteral("Z tą operacją związana jest ZAKSIĘGOWANA już wpłata na rachunek: ") +
                                     OpisRachunkuWal(wplaty.zaksiegowana->IDRACHUNKIWAL) +
                                     QStringLiteral("\r\nZalecane jest odksięgowanie i ręczne usunięnie tamtej wpłaty.");
        return false;
    }
    if (wplaty.rozliczona) {
        g_ostrzezenieOdksiegowania =
            QStringLiteral("Z tą operacją związana jest wpłata na rachunek: ") +
            OpisRachunkuWal(wplaty.rozliczona->IDRACHUNKIWAL) + QStringLiteral("\r\n") + TekstWplataRozliczona() +
            QStringLiteral("\r\nTamta wpłata nie została usunięta.");
        return false;
    }
    // a deposit on an account whose lock this unit does not hold was made meanwhile
    for (const StanOperacji &s : wplaty.wplaty)
        if (s.IDRACHUNKIWAL != op.IDRACHUNKIWAL && !zablokowane.contains(s.IDRACHUNKIWAL))
            throw KonfliktStanowisk(idWyplaty);
    for (const StanOperacji &s : wplaty.wplaty)
        UsunWplate(tr, s.IDRACHUNEK);
    return true;
}

void PokazOstrzezeniePrzelewu()
{
    if (g_ostrzezenieOdksiegowania.isEmpty())
        return;
    const QString tekst = g_ostrzezenieOdksiegowania;
    g_ostrzezenieOdksiegowania.clear();
    KomunikatOstrzezenie(tekst);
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
