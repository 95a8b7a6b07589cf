// Balances of the own currency accounts and the FIFO walks over their layers.
#include "Ksiegowosc/Rachunki.h"

#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ksiegowosc/Zapisy.h"

#include <memory>

namespace {

// The two sides of an account: deposits consume into DEBETROZLICZ, withdrawals are covered
// into CREDITROZLICZ (and are left alone while it is -1, not computed yet).
struct Strona
{
    const char *kwota;
    const char *rozliczone;
    bool wplaty;
};

const Strona Wplaty{"DEBET", "DEBETROZLICZ", true};
const Strona Wyplaty{"CREDIT", "CREDITROZLICZ", false};

// Columns of the layer queries.
enum { kId, kKwota, kRozliczone, kKurs, kJednostka, kKorekta, kWaluta, kNumer, kData, kNumerTabeli, kDataPrzeli, kOpis };

// The texts of a side's statements, made once (a walk runs for every posted operation).
struct Teksty
{
    QString wolne, rozliczone, znacznik;
};

// Posted layers with a free part, oldest first, read through the index of their FIFO key
// (KluczFIFO): the rows come in their order without a sort, so the walk reads only the layers it
// consumes and the one after, however many free layers the account has.
QString SqlWolnych(const Strona &s)
{
    const QString klucz = KluczFIFO(s.wplaty);
    return QStringLiteral("SELECT IDRACHUNEK, %1, %2, KURS, JEDNOSTKA, KOREKTAPLN, IDWALUTA, NUMER, DATA, NUMERTABELI, "
                          "DATAPRZELI, OPIS FROM RACHUNEK WHERE %3 STARTING WITH %4 ORDER BY %3")
        .arg(QLatin1String(s.kwota), QLatin1String(s.rozliczone), klucz,
             PrefiksKluczaFIFO(QStringLiteral("IDRACHUNKIWAL")));
}

// Posted layers with a consumed part, newest first (through the index of the posting order, from
// the newest row of the account back).
QString SqlRozliczonych(const Strona &s)
{
    return QStringLiteral("SELECT IDRACHUNEK, %1, %2 FROM RACHUNEK WHERE IDRACHUNKIWAL=:IDRACHUNKIWAL AND "
                          "ZAKSIEGOWANY='Y' AND %1>0 AND %2>0 ORDER BY DATA DESC, IDRACHUNEK DESC")
        .arg(QLatin1String(s.kwota), QLatin1String(s.rozliczone));
}

// A consumption mark written only over the value read.
QString SqlZnacznika(const Strona &s)
{
    return QStringLiteral("UPDATE RACHUNEK SET %1=:NOWA WHERE IDRACHUNEK=:ID AND %1=:STARA").arg(QLatin1String(s.rozliczone));
}

const Teksty &TekstyStrony(const Strona &s)
{
    static const Teksty wplaty{SqlWolnych(Wplaty), SqlRozliczonych(Wplaty), SqlZnacznika(Wplaty)};
    static const Teksty wyplaty{SqlWolnych(Wyplaty), SqlRozliczonych(Wyplaty), SqlZnacznika(Wyplaty)};
    return s.wplaty ? wplaty : wyplaty;
}

// The consumption mark of a layer, written only over the value the walk read: another
// workstation's change of it is the conflict for that layer.
class ZapisZnacznika
{
public:
    ZapisZnacznika(Transakcja &tr, const Strona &s) : m_q(tr, TekstyStrony(s).znacznik) {}

    void Ustaw(int idRachunek, Money stara, Money nowa)
    {
        m_q.UstawInt(QStringLiteral("ID"), idRachunek);
        m_q.UstawKwote(QStringLiteral("STARA"), stara);
        m_q.UstawKwote(QStringLiteral("NOWA"), nowa);
        WykonajStrzezone(m_q, idRachunek);
        WymagajJednegoWiersza(m_q, idRachunek);
    }

private:
    Zapytanie m_q;
};

// The forward walk: takes `kwota` from the free parts of the layers, oldest first. When
// `wyceniaj`, every consumed part is valued and recorded as a historical row of the operation
// `idOperacji`, and the PLN total is returned. `reszta` gets what no layer could take.
Money Rozliczaj(Transakcja &tr, const Strona &s, int idRachunkiWal, Money kwota, bool wyceniaj, int idOperacji,
                Money &reszta)
{
    if (kwota <= 0) {
        reszta = kwota;
        return 0;
    }
    Zapytanie q(tr, TekstyStrony(s).wolne);
    q.UstawInt(QStringLiteral("IDRACHUNKIWAL"), idRachunkiWal);
    ZapisZnacznika znacznik(tr, s);
    std::unique_ptr<ZapisHistorycznych> historia;
    if (wyceniaj)
        historia = std::make_unique<ZapisHistorycznych>(tr);

    Money pozostalo = kwota;
    Money pln = 0;
    for (q.Otworz(); !q.Eof() && pozostalo > 0; q.Nastepny()) {
        const int id = q.Int(kId);
        const Money calosc = q.Kwota(kKwota);
        const Money rozliczone = q.Kwota(kRozliczone);
        const Money wolne = RoznicaKwot(calosc, rozliczone);
        const Money czesc = wolne >= pozostalo ? pozostalo : wolne; // a tie consumes the layer whole
        if (wyceniaj) {
            const Money kurs = q.Kwota(kKurs);
            const int jednostka = q.Int(kJednostka);
            if (jednostka > 0)
                pln = SumaKwot(pln, WartoscPLN(czesc, kurs, jednostka));
            if (calosc != 0)
                pln = SumaKwot(pln, IlorazCztery(__int128(czesc) * q.Kwota(kKorekta), calosc));
        }
        znacznik.Ustaw(id, rozliczone, SumaKwot(rozliczone, czesc));
        if (wyceniaj) {
            WierszHistoryczny w;
            w.IDRACHUNEK = idOperacji;
            w.IDWALUTA = q.Int(kWaluta);
            w.NUMER = q.Tekst(kNumer);
            w.DATA = q.Data(kData);
            w.DEBET = czesc;
            w.KURS = q.Kwota(kKurs);
            w.JEDNOSTKA = q.Int(kJednostka);
            w.NUMERTABELI = q.Tekst(kNumerTabeli);
            w.DATAPRZELI = q.Data(kDataPrzeli);
            w.OPIS = q.Tekst(kOpis);
            historia->Dodaj(w);
        }
        pozostalo = RoznicaKwot(pozostalo, czesc);
    }
    q.Zamknij();
    reszta = pozostalo;
    return pln;
}

// The backward walk: gives `kwota` back from the consumed parts, newest layer first. What no
// layer can give back is dropped.
void Zwalniaj(Transakcja &tr, const Strona &s, int idRachunkiWal, Money kwota)
{
    if (kwota <= 0)
        return;
    Zapytanie q(tr, TekstyStrony(s).rozliczone);
    q.UstawInt(QStringLiteral("IDRACHUNKIWAL"), idRachunkiWal);
    ZapisZnacznika znacznik(tr, s);
    Money pozostalo = kwota;
    for (q.Otworz(); !q.Eof() && pozostalo > 0; q.Nastepny()) {
        const int id = q.Int(0);
        const Money rozliczone = q.Kwota(2);
        if (pozostalo > rozliczone) {
            znacznik.Ustaw(id, rozliczone, 0);
            pozostalo = RoznicaKwot(pozostalo, rozliczone);
        } else {
            znacznik.Ustaw(id, rozliczone, RoznicaKwot(rozliczone, pozostalo));
            pozostalo = 0;
        }
    }
    q.Zamknij();
}

// Runs the walk in the caller's transaction, or else in a unit of work of its own under the
// account's lock, as every writer of an account.
template <typename F>
void NaRachunku(int idRachunkiWal, Transakcja *tr, F praca)
{
    if (tr)
        praca(*tr);
    else
        WykonajNaRachunku(idRachunkiWal, [&](Transakcja &t) { praca(t); });
}

Money FIFO(const Strona &s, int idRachunkiWal, int idRachunek, Money &reszta, Money kwota, Transakcja *tr)
{
    Money r = 0, pln = 0;
    NaRachunku(idRachunkiWal, tr,
               [&](Transakcja &t) { pln = Rozliczaj(t, s, idRachunkiWal, kwota, true, idRachunek, r); });
    reszta = r;
    return pln;
}

void RozliczKwote(const Strona &s, int idRachunkiWal, Money kwota, Transakcja *tr)
{
    if (kwota == 0)
        return;
    const Money zwalniana = kwota < 0 ? PrzeciwnaKwota(kwota) : 0;
    NaRachunku(idRachunkiWal, tr, [&](Transakcja &t) {
        if (kwota > 0) {
            Money reszta = 0;
            Rozliczaj(t, s, idRachunkiWal, kwota, false, 0, reszta);
        } else {
            Zwalniaj(t, s, idRachunkiWal, zwalniana);
        }
    });
}

void CofnijRozliczenie(const Strona &s, int idRachunkiWal, Money calosc, Money pozostawiona, Transakcja *tr)
{
    if (pozostawiona >= calosc)
        return;
    const Money zwalniana = RoznicaKwot(calosc, pozostawiona);
    NaRachunku(idRachunkiWal, tr, [&](Transakcja &t) { Zwalniaj(t, s, idRachunkiWal, zwalniana); });
}

// One row of one statement with an integer parameter :ID, read by `czytaj` (not called when
// there is no row).
template <typename F>
void CzytajWiersz(const QString &sql, int id, Transakcja *tr, F czytaj)
{
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(praca.tr(), sql);
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    if (!q.Eof())
        czytaj(q);
    q.Zamknij();
    praca.Zatwierdz();
}

const QString SqlOstatniejOperacji =
    QStringLiteral("SELECT FIRST 1 SALDO, DATA FROM RACHUNEK WHERE IDRACHUNKIWAL=:ID AND ZAKSIEGOWANY='Y' "
                   "ORDER BY DATA DESC, IDRACHUNEK DESC");

} // namespace

Money SaldoPoczatkowe(int idRachunkiWal, Transakcja *tr)
{
    Money saldo = 0;
    CzytajWiersz(QStringLiteral("SELECT SALDOPOCZ FROM RACHUNKIWAL WHERE IDRACHUNKIWAL=:ID"), idRachunkiWal, tr,
                 [&](Zapytanie &q) { saldo = q.Kwota(0); });
    return saldo;
}

Money SaldoRachunku(int idRachunkiWal, Transakcja *tr)
{
    Money saldo = 0;
    CzytajWiersz(SqlOstatniejOperacji, idRachunkiWal, tr, [&](Zapytanie &q) { saldo = q.Kwota(0); });
    return saldo;
}

QDate DataOstatniejOperacji(int idRachunkiWal, Transakcja *tr)
{
    QDate data = DataZerowa();
    CzytajWiersz(SqlOstatniejOperacji, idRachunkiWal, tr, [&](Zapytanie &q) {
        if (!q.JestNull(1))
            data = q.Data(1);
    });
    return data;
}

QDate DataPoZaksiegowanych(int idRachunkiWal, const QDate &data, Transakcja *tr)
{
    const QDate ostatnia = DataOstatniejOperacji(idRachunkiWal, tr);
    return ostatnia.isValid() && data <= ostatnia ? ostatnia.addDays(1) : data;
}

Money SumaNierozliczona(int idRachunkiWal, bool wplaty, Transakcja *tr)
{
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    const Money suma =
        wplaty ? SumaKwotSQL(praca.tr(), QStringLiteral("DEBET - DEBETROZLICZ"),
                             QStringLiteral("FROM RACHUNEK WHERE IDRACHUNKIWAL=:ID AND ZAKSIEGOWANY='Y' AND DEBET>0"),
                             idRachunkiWal)
               : SumaKwotSQL(praca.tr(), QStringLiteral("CREDITROZLICZ - CREDIT"),
                             QStringLiteral("FROM RACHUNEK WHERE IDRACHUNKIWAL=:ID AND ZAKSIEGOWANY='Y' AND CREDIT>0"),
                             idRachunkiWal);
    praca.Zatwierdz();
    return suma;
}

Money SumaNiezaksiegowanych(int idRachunkiWal, const QString &kolumna, Transakcja *tr)
{
    const bool debet = kolumna == QLatin1String("DEBET"); // letter case counts
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    const Money suma = SumaKwotSQL(praca.tr(), debet ? QStringLiteral("DEBET") : QStringLiteral("CREDIT"),
                                   QStringLiteral("FROM RACHUNEK WHERE IDRACHUNKIWAL=:ID AND ZAKSIEGOWANY<>'Y'"),
                                   idRachunkiWal);
    praca.Zatwierdz();
    return suma;
}

int SprawdzWersjeStanowisk(int idRachunkiWal, Transakcja *tr)
{
    int niewyliczone = 0, wszystkie = 0;
    CzytajWiersz(QStringLiteral("SELECT COUNT(IIF(CREDITROZLICZ=-1, 1, NULL)), COUNT(*) FROM RACHUNEK WHERE "
                                "IDRACHUNKIWAL=:ID"),
                 idRachunkiWal, tr, [&](Zapytanie &q) {
                     niewyliczone = q.Int(0);
                     wszystkie = q.Int(1);
                 });
    return OcenWersjeStanowisk(niewyliczone, wszystkie);
}

int OcenWersjeStanowisk(int niewyliczone, int wszystkie)
{
    if (niewyliczone <= 0)
        return niewyliczone;
    // Rows with -1 come from a version that did not compute the column. An account that has not
    // been converted yet carries it on most rows; a minority points at an old workstation.
    if (wszystkie > 0 && 2 * qint64(niewyliczone) < wszystkie)
        KomunikatOstrzezenie(QStringLiteral("Prawdopodobnie na jednym ze stanowisk program jest uruchamiany jeszcze "
                                            "ciągle w starej wersji. Proszę sprawdzić, czy na wszystkich stanowiskach "
                                            "jest zainstalowana TA SAMA WERSJA PROGRAMU!"),
                             QStringLiteral("Możliwa nieprawidłowść w systemie"), 48);
    return niewyliczone;
}

Money KwotaOperacji(int idRachunek, const QString &kolumna, Transakcja *tr)
{
    const QString k = SprawdzKolumne("RACHUNEK", kolumna, "KRI");
    Money kwota = 0;
    CzytajWiersz(QStringLiteral("SELECT %1 FROM RACHUNEK WHERE IDRACHUNEK=:ID").arg(k), idRachunek, tr,
                 [&](Zapytanie &q) { kwota = q.Kwota(0); });
    return kwota;
}

Money RozliczWplatyFIFO(int idRachunkiWal, int idRachunek, Money &reszta, Money kwota, Transakcja *tr)
{
    return FIFO(Wplaty, idRachunkiWal, idRachunek, reszta, kwota, tr);
}

Money RozliczWyplatyFIFO(int idRachunkiWal, int idRachunek, Money &reszta, Money kwota, Transakcja *tr)
{
    return FIFO(Wyplaty, idRachunkiWal, idRachunek, reszta, kwota, tr);
}

void RozliczKwoteWplat(int idRachunkiWal, Money kwota, Transakcja *tr)
{
    RozliczKwote(Wplaty, idRachunkiWal, kwota, tr);
}

void RozliczKwoteWyplat(int idRachunkiWal, Money kwota, Transakcja *tr)
{
    RozliczKwote(Wyplaty, idRachunkiWal, kwota, tr);
}

void CofnijRozliczenieWplat(int idRachunkiWal, Money calosc, Money pozostawiona, Transakcja *tr)
{
    CofnijRozliczenie(Wplaty, idRachunkiWal, calosc, pozostawiona, tr);
}

void CofnijRozliczenieWyplat(int idRachunkiWal, Money calosc, Money pozostawiona, Transakcja *tr)
{
    CofnijRozliczenie(Wyplaty, idRachunkiWal, calosc, pozostawiona, tr);
}
