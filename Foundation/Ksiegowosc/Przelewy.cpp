#include "Ksiegowosc/Przelewy.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Wyszukiwanie.h"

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

// The historical rates of the withdrawal as committed by its posting.
struct KursyWyplaty
{
    Money AVG = 0, FIFO = 0;
};

KursyWyplaty CzytajKursy(int idRachunek, Transakcja &tr)
{
    KursyWyplaty k;
    Zapytanie q(tr, QStringLiteral("SELECT HISTORAVG, HISTORFIFO FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    if (!q.Eof()) {
        k.AVG = q.Kwota(0);
        k.FIFO = q.Kwota(1);
    }
    q.Zamknij();
    return k;
}

// Deletes an unposted, unlocked deposit; anything else (posted, locked, changed meanwhile)
// throws KonfliktStanowisk.
void UsunWplate(Transakcja &tr, int idRachunek)
{
    Zapytanie q(tr, QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK = :ID AND ZAKSIEGOWANY IS DISTINCT FROM 'Y' "
                                   "AND ZALOKOWANY IS DISTINCT FROM 'Z' AND KWOTADOROZLICZ <= 0"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    WykonajStrzezone(q, idRachunek);
    WymagajJednegoWiersza(q, idRachunek);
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

bool WprowadzWplatePrzelewu(int idRachunek)
{
    try {
        StanOperacji wyplata;
        if (!CzytajOperacje(idRachunek, wyplata) || !wyplata.zaksiegowana || wyplata.DOIDRACHUNEK != -1)
            return false;

        // the earlier deposits of this transfer
        const WplatyPrzelewu dawne(OperacjePowiazane(idRachunek));
        if (dawne.zaksiegowana) {
            KomunikatOstrzezenie(TekstWplataZaksiegowana(dawne.zaksiegowana->IDRACHUNKIWAL));
            return false;
        }
        if (dawne.rozliczona) {
            KomunikatBlad(TekstWplataRozliczona() + QStringLiteral("\r\n\r\nPrzelew na drugi rachunek NIE został "
                                                                   "wykonany, ponieważ dotyczy to wpłaty na rachunku ") +
                              OpisRachunkuWal(dawne.rozliczona->IDRACHUNKIWAL) + QLatin1Char('.'),
                          QStringLiteral("OSTRZEŻENIE !"));
            return false;
        }

        // the target
        int cel = 0;
        for (;;) {
            cel = PrzelewyUslugi.WybierzRachunekDocelowy ? PrzelewyUslugi.WybierzRachunekDocelowy(wyplata.dane.IDWALUTA)
                                                         : 0;
            if (cel > 0 && cel == wyplata.IDRACHUNKIWAL) {
                KomunikatBlad(QStringLiteral("Przelew na TEN SAM rachunek jest niemożliwy.\r\nProszę wybrać inny."));
                continue;
            }
            break;
        }
        if (cel <= 0) {
            KomunikatBlad(QStringLiteral("Nie wybrano żadnego rachunku docelowego."));
            return false;
        }
        if (!DataPoOstatniej(wyplata.dane.DATA, DataOstatniejOperacji(cel))) {
            KomunikatBlad(TekstDatyCelu(cel, wyplata.dane.DATA));
            return false;
        }

        // the rates
        KursyWyplaty kursy;
        {
            Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
            kursy = CzytajKursy(idRachunek, tr);
            tr.Commit();
        }
        if (kursy.AVG + kursy.FIFO == 0) {
            KomunikatBlad(QStringLiteral("UWAGA BŁĄD: nieustalony kurs historyczny dla tej operacji."));
            return false;
        }
        const int wybor =
            KsiegowanieUslugi.WyborOpcji
                ? KsiegowanieUslugi.WyborOpcji(
                      QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona operacja"),
                      QStringLiteral("Wybór kursu"),
                      QStringLiteral("Z rozbiciem według wpłat FIFO#Kurs historyczny FIFO = ") +
                          KwotaNaTekst(kursy.FIFO, 4, true) + QStringLiteral("#Kurs historyczny AVG = ") +
                          KwotaNaTekst(kursy.AVG, 4, true),
                      10)
                : 0;
        if (wybor < 1 || wybor > 3) {
            KomunikatBlad(QStringLiteral("Nie dokonano wyboru rachunku.\r\nOperacja zaksięgowana, ale przelew\r\nna "
                                         "drugie konto NIE został wykonany.\r\nZalecane odksięgowanie operacji."));
            return false;
        }
        const auto rodzaj = KursPrzelewu(wybor);

        // one unit of work over every account concerned, locked in the order of their ids
        QVector<int> konta{wyplata.IDRACHUNKIWAL, cel};
        for (const StanOperacji &s : dawne.wplaty)
            konta.append(s.IDRACHUNKIWAL);
        std::sort(konta.begin(), konta.end());
        konta.erase(std::unique(konta.begin(), konta.end()), konta.end());

        Money przelano = 0;
        WykonajNaRachunku(konta.first(), [&](Transakcja &tr) {
            przelano = 0;
            for (int i = 1; i < konta.size(); ++i)
                ZablokujRachunek(tr, konta.at(i));

            StanOperacji teraz;
            if (!CzytajOperacje(idRachunek, teraz, &tr) || !teraz.zaksiegowana || teraz.DOIDRACHUNEK != -1 ||
                teraz.dane.CREDIT != wyplata.dane.CREDIT || teraz.dane.DATA != wyplata.dane.DATA)
                throw KonfliktStanowisk(idRachunek);
            const KursyWyplaty k = CzytajKursy(idRachunek, tr);
            if (k.AVG != kursy.AVG || k.FIFO != kursy.FIFO)
                throw KonfliktStanowisk(idRachunek);

            const WplatyPrzelewu obecne(OperacjePowiazane(idRachunek, &tr));
            if (obecne.zaksiegowana)
                throw OdmowaZapisu(TekstWplataZaksiegowana(obecne.zaksiegowana->IDRACHUNKIWAL));
            if (obecne.Ids() != dawne.Ids() || obecne.rozliczona)
                throw KonfliktStanowisk(idRachunek);
            if (!DataPoOstatniej(wyplata.dane.DATA, DataOstatniejOperacji(cel, &tr)))
                throw OdmowaZapisu(TekstDatyCelu(cel, wyplata.dane.DATA));
            if (WalutaRachunkuWal(cel) != wyplata.dane.IDWALUTA)
                throw OdmowaZapisu(QStringLiteral("Rachunek docelowy prowadzony jest w innej walucie."));

            for (const StanOperacji &s : obecne.wplaty)
                UsunWplate(tr, s.IDRACHUNEK);

            QVector<NowaWplata> nowe;
            if (rodzaj == KursPrzelewu::RozbicieFIFO) {
                Zapytanie h(tr, QStringLiteral("SELECT DEBET, KURS, JEDNOSTKA, NUMERTABELI FROM HISTORYCZNE "
                                               "WHERE IDRACHUNEK = :ID ORDER BY DATA, IDHISTORYCZNE"));
                h.UstawInt(QStringLiteral("ID"), idRachunek);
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
            } else {
                NowaWplata n;
                n.DEBET = wyplata.dane.CREDIT;
                n.NUMERTABELI = NumerTabeliHistoryczny;
                if (rodzaj == KursPrzelewu::FIFO) {
                    // the FIFO rate is PLN per one unit
                    n.KURS = kursy.FIFO;
                    n.JEDNOSTKA = 1;
                } else {
                    // the average rate is in the withdrawal's unit
                    n.KURS = kursy.AVG;
                    n.JEDNOSTKA = wyplata.dane.JEDNOSTKA > 0 ? wyplata.dane.JEDNOSTKA : 1;
                }
                nowe.append(n);
            }
            for (const NowaWplata &n : nowe) {
                DodajOperacje(wyplata.IDFIRMA, cel, 0, wyplata.dane.NUMER, wyplata.dane.DATA, wyplata.dane.DATA, 0,
                              n.DEBET, 0, 0, 0, wyplata.dane.IDKONTRAHENT, wyplata.dane.IDWALUTA, 0, n.KURS,
                              n.JEDNOSTKA, n.NUMERTABELI, OpisWplaty, QStringLiteral("N"), idRachunek, &tr);
                przelano += n.DEBET;
            }
        });

        const Money reszta = wyplata.dane.CREDIT - przelano;
        if (reszta > 0)
            KomunikatOstrzezenie(TekstPrzelewCzesciowy(reszta, KodWalutyWgID(wyplata.dane.IDWALUTA)));
        else
            KomunikatInformacja(TekstPrzelewWykonany());
        return true;
    } catch (const KonfliktStanowisk &k) {
        KomunikatBlad(k.komunikat());
    } catch (const OdmowaZapisu &o) {
        KomunikatBlad(o.komunikat());
    } catch (const BladBazy &b) {
        KomunikatBlad(QStringLiteral("Przelew na drugi rachunek NIE został wykonany.\r\n") + b.komunikat());
    }
    return false;
}

bool SprawdzWplatePrzelewu(int idRachunek, Transakcja &tr)
{
    g_ostrzezenieOdksiegowania.clear();
    StanOperacji op;
    if (!CzytajOperacje(idRachunek, op, &tr) || op.dane.NIEOBLICZAJ != QLatin1String("Y") || op.DOIDRACHUNEK != -1)
        return true;
    const WplatyPrzelewu wplaty(OperacjePowiazane(idRachunek, &tr));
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
    QVector<int> konta;
    for (const StanOperacji &s : wplaty.wplaty)
        if (s.IDRACHUNKIWAL != op.IDRACHUNKIWAL && !konta.contains(s.IDRACHUNKIWAL))
            konta.append(s.IDRACHUNKIWAL);
    std::sort(konta.begin(), konta.end());
    for (int k : konta)
        ZablokujRachunek(tr, k);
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
