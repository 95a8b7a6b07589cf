// Posting and unposting of account operations, bulk runs and the one-time consistency pass.
#include "Ksiegowosc/Ksiegowanie.h"

#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <algorithm>

UslugiKsiegowania KsiegowanieUslugi;

namespace {

// ---- texts --------------------------------------------------------------------------------

const QString TekstBrakKursu = QStringLiteral(
    "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ nie wprowadzono kursu waluty.");
const QString TekstZlaJednostka = QStringLiteral(
    "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ jednostka kursu waluty jest nieprawidłowa "
    "(musi być większa od zera). Proszę poprawić kurs waluty w tej operacji.");
const QString TekstEdytowanaKsieg = QStringLiteral(
    "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na innym stanowisku.");
const QString TekstJuzZaksiegowana = QStringLiteral("Ta operacja została już wcześniej zaksięgowana.");
const QString TekstKolejnoscKsieg = QStringLiteral(
    "Operacje muszą być księgowane w kolejności, od pierwszej niezaksięgowanej do ostatniej.");
const QString TekstSaldo = QStringLiteral("Księgowanie niemożliwe. Wartość wypłaty przekracza saldo rachunku.");
const QString TekstEdytowanaOdksieg = QStringLiteral(
    "Odksięgowanie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na innym stanowisku.");
const QString TekstNieZaksiegowana = QStringLiteral("Ta operacja nie jest zaksięgowana.");
const QString TekstKolejnoscOdksieg = QStringLiteral(
    "Operacje muszą być odksięgowywane w odwrotnej kolejności, od ostatniej zaksięgowanej do pierwszej.");
const QString TekstPytanieKurs = QStringLiteral(
    "Z tej operacji zostało wcześniej wykonane rozliczenie dokumentów/faktur, a kurs waluty został w niej później "
    "zmieniony. Czy pokazać rozliczenia wykonane z tej operacji ?");
const QString TekstBrakKursowHistorycznych = QStringLiteral(
    "UWAGA: nieustalony został kurs historyczny dla tej operacji.\r\nPrawdopodobie przelew z rachunku źródłowego nie "
    "jest jeszcze\r\nzaksięgowany. Proszę zaksięgować najpierw tamten przelew,\r\na następnie odksięgować i ponownie "
    "zaksięgować niniejszy.");
const QString TekstBezKursu = QStringLiteral("Operacja zaksięgowana bez kursu !!!\r\nZalecane odksięgowanie operacji.");

// A refusal found inside the transaction (the soft lock set meanwhile): its own text.
class Odmowa : public BladBazy
{
public:
    explicit Odmowa(const QString &tekst) : BladBazy(tekst) {}
};

constexpr Money MaksKurs = 2147483647; // the KURS domain: a 32-bit scaled integer

// A rate about to be stored must fit the KURS domain; otherwise the whole posting rolls back.
void SprawdzZakresKursu(const OperacjaKsiegowana &op, const char *kolumna, Money wartosc)
{
    if (wartosc > MaksKurs || wartosc < -MaksKurs)
        throw BladBazy(QStringLiteral("Operacja %1 (nr %2): kurs %3 = %4 nie mieści się w zakresie kursu w bazie "
                                      "danych (najwyżej 214 748,3647). Księgowanie zostało cofnięte - proszę "
                                      "sprawdzić kursy i jednostki kursów operacji na tym rachunku.")
                           .arg(op.NUMER.trimmed())
                           .arg(op.IDRACHUNEK)
                           .arg(QLatin1String(kolumna), KwotaNaTekst(wartosc, 4)));
}

const QString SqlOperacji = QStringLiteral(
    "SELECT IDRACHUNEK, IDRACHUNKIWAL, IDKONTRAHENT, IDWALUTA, JEDNOSTKA, DOIDRACHUNEK, NUMER, ZAKSIEGOWANY, "
    "ZALOKOWANY, NIEOBLICZAJ, DATA, DEBET, CREDIT, KURS, KOREKTAPLN, KWOTADOROZLICZ, SALDO, DEBETROZLICZ, "
    "CREDITROZLICZ, ROZNICADODATNIA, HISTORFIFO, RAVG, HISTORAVG FROM RACHUNEK WHERE IDRACHUNEK=:ID");

// The columns a posting depends on: a difference between two readings means another
// workstation changed the operation.
bool TaSamaOperacja(const OperacjaKsiegowana &a, const OperacjaKsiegowana &b)
{
    return a.IDRACHUNKIWAL == b.IDRACHUNKIWAL && a.ZAKSIEGOWANY == b.ZAKSIEGOWANY && a.ZALOKOWANY == b.ZALOKOWANY &&
           a.KURS == b.KURS && a.JEDNOSTKA == b.JEDNOSTKA && a.DEBET == b.DEBET && a.CREDIT == b.CREDIT &&
           a.IDKONTRAHENT == b.IDKONTRAHENT && a.DATA == b.DATA && a.KOREKTAPLN == b.KOREKTAPLN &&
           a.NIEOBLICZAJ == b.NIEOBLICZAJ && a.DOIDRACHUNEK == b.DOIDRACHUNEK && a.SALDO == b.SALDO &&
           a.DEBETROZLICZ == b.DEBETROZLICZ && a.CREDITROZLICZ == b.CREDITROZLICZ;
}

// The view's row against the database's.
bool ZgodnyZWidokiem(const PozycjaWidoku &w, const OperacjaKsiegowana &op)
{
    return w.IDRACHUNEK == op.IDRACHUNEK && w.IDRACHUNKIWAL == op.IDRACHUNKIWAL && w.zaksiegowana == op.Zaksiegowana() && w.zalokowana == op.Zalokowana() &&
           w.KURS == op.KURS && w.JEDNOSTKA == op.JEDNOSTKA && w.DEBET == op.DEBET && w.CREDIT == op.CREDIT &&
           w.IDKONTRAHENT == op.IDKONTRAHENT && w.DATA == op.DATA && w.KWOTADOROZLICZ == op.KWOTADOROZLICZ &&
           w.DOIDRACHUNEK == op.DOIDRACHUNEK;
}


// An unposted operation before it, or a posted one after it, in the order DATA, IDRACHUNEK.
bool JestNiezaksiegowanaPrzed(const OperacjaKsiegowana &op, Transakcja &tr)
{
    // the index of the posting order reads only the unposted rows of that day and before
    Zapytanie q(tr, QStringLiteral(
                        "SELECT FIRST 1 IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND "
                        "((ZAKSIEGOWANY='N' AND DATA<=:D) OR (ZAKSIEGOWANY IS NULL AND DATA<=:D)) AND "
                        "(DATA<:D OR IDRACHUNEK<:ID) PLAN (RACHUNEK INDEX (RACHUNEK_KOLEJNOSC, RACHUNEK_KOLEJNOSC))"));
    q.UstawInt(QStringLiteral("K"), op.IDRACHUNKIWAL);
    q.UstawDate(QStringLiteral("D"), op.DATA);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    return jest;
}

bool JestZaksiegowanaPo(const OperacjaKsiegowana &op, Transakcja &tr)
{
    Zapytanie q(tr, QStringLiteral("SELECT FIRST 1 IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND "
                                   "ZAKSIEGOWANY='Y' AND DATA>=:D AND (DATA>:D OR IDRACHUNEK>:ID) "
                                   "PLAN (RACHUNEK INDEX (RACHUNEK_KOLEJNOSC))"));
    q.UstawInt(QStringLiteral("K"), op.IDRACHUNKIWAL);
    q.UstawDate(QStringLiteral("D"), op.DATA);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    return jest;
}

// The columns posting and unposting write, in one guarded statement that must change the row.
void ZapiszOperacje(const OperacjaKsiegowana &op, bool ksiegowanie, Transakcja &tr)
{
    SprawdzZakresKursu(op, "HISTORFIFO", op.HISTORFIFO);
    SprawdzZakresKursu(op, "HISTORAVG", op.HISTORAVG);
    SprawdzZakresKursu(op, "KURS", op.KURS);
    Zapytanie q(tr, QStringLiteral(
                        "UPDATE RACHUNEK SET ZAKSIEGOWANY=:Z, SALDO=:SALDO, DEBETROZLICZ=:DR, CREDITROZLICZ=:CR, "
                        "ROZNICADODATNIA=:RD, HISTORFIFO=:HF, RAVG=:RAVG, HISTORAVG=:HA, KURS=:KURS, JEDNOSTKA=:J "
                        "WHERE IDRACHUNEK=:ID AND ZALOKOWANY IS DISTINCT FROM 'Z' AND %1")
                        .arg(ksiegowanie ? QLatin1String("ZAKSIEGOWANY IS DISTINCT FROM 'Y'")
                                         : QLatin1String("ZAKSIEGOWANY='Y'")));
    q.UstawTekst(QStringLiteral("Z"), ksiegowanie ? QStringLiteral("Y") : QStringLiteral("N"));
    q.UstawKwote(QStringLiteral("SALDO"), op.SALDO);
    q.UstawKwote(QStringLiteral("DR"), op.DEBETROZLICZ);
    q.UstawKwote(QStringLiteral("CR"), op.CREDITROZLICZ);
    q.UstawKwote(QStringLiteral("RD"), op.ROZNICADODATNIA);
    q.UstawKurs(QStringLiteral("HF"), op.HISTORFIFO);
    q.UstawKwote(QStringLiteral("RAVG"), op.RAVG);
    q.UstawKurs(QStringLiteral("HA"), op.HISTORAVG);
    q.UstawKurs(QStringLiteral("KURS"), op.KURS);
    q.UstawInt(QStringLiteral("J"), op.JEDNOSTKA);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    WykonajStrzezone(q, op.IDRACHUNEK);
    WymagajJednegoWiersza(q, op.IDRACHUNEK);
}

// The sums of the average rate of one account, kept between postings of this process: per
// unit the sum of amount x rate and the sum of amounts of the posted deposits. They hold while
// nobody else has written to the account since this process's last posting or unposting on it:
// every such unit of work locks the account's row, so the row's record version, read in the
// snapshot before the lock, is then the transaction that last updated the sums.
struct SumyAVG
{
    QString baza;
    int konto = 0;
    qint64 wersja = -1;                         // the transaction of the last update; -1 none
    std::vector<std::pair<qint64, __int128>> iloczyny; // unit -> sum of amount x rate
    __int128 suma = 0;
    bool wazne = false;                         // filled in the current transaction
};
SumyAVG g_sumy;

// The version of the account's row before this transaction locks it, and this transaction.
struct WersjaRachunku
{
    qint64 przed = -1, biezaca = -1;
};
WersjaRachunku g_wersja;

void DodajDoSum(SumyAVG &s, qint64 jednostka, Money debet, Money kurs, int znak)
{
    auto g = std::find_if(s.iloczyny.begin(), s.iloczyny.end(), [&](const auto &x) { return x.first == jednostka; });
    if (g == s.iloczyny.end()) {
        s.iloczyny.push_back({jednostka, 0});
        g = s.iloczyny.end() - 1;
    }
    g->second += znak * (__int128(debet) * kurs);
    s.suma += znak * __int128(debet);
}

// As WykonajNaRachunku, reading the account row's record version before taking the lock.
void WykonajZWersja(int idRachunkiWal, const std::function<void(Transakcja &)> &praca)
{
    WykonajNaRachunku(idRachunkiWal, praca, nullptr, [idRachunkiWal](Transakcja &tr) {
        Zapytanie w(tr, QStringLiteral("SELECT RDB$RECORD_VERSION, CURRENT_TRANSACTION FROM RACHUNKIWAL "
                                       "WHERE IDRACHUNKIWAL=:K"));
        w.UstawInt(QStringLiteral("K"), idRachunkiWal);
        w.Otworz();
        g_wersja.przed = w.Eof() ? -1 : w.Int64(0);
        g_wersja.biezaca = w.Eof() ? -1 : w.Int64(1);
        w.Zamknij();
    });
}

// Runs a unit of work on the account; a refusal, conflict or database error is shown and gives
// false (everything rolled back).
bool Wykonaj(int idRachunkiWal, const std::function<void(Transakcja &)> &praca)
{
    // the sums of the average rate hold only for a committed unit of work
    g_sumy.wazne = false;
    const auto praca2 = [&](Transakcja &tr) {
        g_sumy.wazne = false;
        praca(tr);
    };
    try {
        WykonajZWersja(idRachunkiWal, praca2);
        if (g_sumy.wazne)
            g_sumy.wersja = g_wersja.biezaca;
        else if (g_sumy.konto == idRachunkiWal)
            g_sumy.wersja = -1;
        return true;
    } catch (const Odmowa &o) {
        g_sumy.wersja = -1;
        KomunikatBlad(o.komunikat());
    } catch (const KonfliktStanowisk &k) {
        g_sumy.wersja = -1;
        KomunikatBlad(k.komunikat());
    } catch (const BladBazy &b) {
        g_sumy.wersja = -1;
        KomunikatBlad(b.komunikat());
    } catch (...) {
        g_sumy.wersja = -1;
        throw;
    }
    return false;
}

// The sums of the account's posted deposits in this transaction: kept ones when nobody wrote
// to the account since, else read afresh.
SumyAVG &SumyRachunku(int idRachunkiWal, Transakcja &tr)
{
    const QString baza = tr.baza().Lokalizacja();
    if (g_sumy.wazne && g_sumy.konto == idRachunkiWal && g_sumy.baza == baza)
        return g_sumy;
    if (g_sumy.konto == idRachunkiWal && g_sumy.baza == baza && g_sumy.wersja >= 0 &&
        g_sumy.wersja == g_wersja.przed) {
        g_sumy.wazne = true;
        return g_sumy;
    }
    g_sumy = SumyAVG();
    g_sumy.baza = baza;
    g_sumy.konto = idRachunkiWal;
    // per unit and rate the sum of the amounts (an exact NUMERIC sum); the products in 128 bits
    Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA, KURS, SUM(DEBET) FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND "
                                   "ZAKSIEGOWANY='Y' AND DEBET>0 AND JEDNOSTKA>0 GROUP BY JEDNOSTKA, KURS"));
    q.UstawInt(QStringLiteral("K"), idRachunkiWal);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        DodajDoSum(g_sumy, q.Int(0), q.Kwota(2), q.Kwota(1), 1);
    q.Zamknij();
    g_sumy.wazne = true;
    return g_sumy;
}

bool Odmow(const QString &tekst)
{
    KomunikatBlad(tekst);
    return false;
}

bool Konflikt(int idRachunek)
{
    KomunikatBlad(TekstKonfliktuStanowisk(idRachunek));
    return false;
}

// The source withdrawal's stored historical rates and unit.
struct ZrodloPrzelewu
{
    bool jest = false;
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
        z.jest = true;
        z.AVG = q.Kwota(0);
        z.FIFO = q.Kwota(1);
        z.JEDNOSTKA = q.Int(2);
    }
    q.Zamknij();
    return z;
}

__int128 Nwd(__int128 a, __int128 b)
{
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

// ---- reading ----------------------------------------------------------------------------------

QVector<PozycjaWidoku> WczytajPozycjeWidoku(int idRachunkiWal)
{
    QVector<PozycjaWidoku> w;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK, IDKONTRAHENT, DATA, ZAKSIEGOWANY, ZALOKOWANY, DEBET, CREDIT, "
                                   "SALDO, KURS, JEDNOSTKA, KWOTADOROZLICZ, DOIDRACHUNEK FROM RACHUNEK "
                                   "WHERE IDRACHUNKIWAL=:K ORDER BY DATA, IDRACHUNEK"));
    q.UstawInt(QStringLiteral("K"), idRachunkiWal);
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        PozycjaWidoku p;
        p.IDRACHUNEK = q.Int(0);
        p.IDKONTRAHENT = q.Int(1);
        p.DATA = q.Data(2);
        p.zaksiegowana = q.Tekst(3) == QLatin1String("Y");
        p.zalokowana = q.Tekst(4) == QLatin1String("Z");
        p.DEBET = q.Kwota(5);
        p.CREDIT = q.Kwota(6);
        p.SALDO = q.Kwota(7);
        p.KURS = q.Kwota(8);
        p.JEDNOSTKA = q.Int(9);
        p.KWOTADOROZLICZ = q.Kwota(10);
        p.DOIDRACHUNEK = q.Int(11);
        p.IDRACHUNKIWAL = idRachunkiWal;
        w << p;
    }
    q.Zamknij();
    tr.Commit();
    return w;
}

bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Transakcja &tr)
{
    Zapytanie q(tr, SqlOperacji);
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    if (q.Eof())
        return false;
    op.IDRACHUNEK = q.Int(0);
    op.IDRACHUNKIWAL = q.Int(1);
    op.IDKONTRAHENT = q.Int(2);
    op.IDWALUTA = q.Int(3);
    op.JEDNOSTKA = q.Int(4);
    op.DOIDRACHUNEK = q.Int(5);
    op.NUMER = q.Tekst(6);
    op.ZAKSIEGOWANY = q.Tekst(7);
    op.ZALOKOWANY = q.Tekst(8);
    op.NIEOBLICZAJ = q.Tekst(9);
    op.DATA = q.Data(10);
    op.DEBET = q.Kwota(11);
    op.CREDIT = q.Kwota(12);
    op.KURS = q.Kwota(13);
    op.KOREKTAPLN = q.Kwota(14);
    op.KWOTADOROZLICZ = q.Kwota(15);
    op.SALDO = q.Kwota(16);
    op.DEBETROZLICZ = q.Kwota(17);
    op.CREDITROZLICZ = q.Kwota(18);
    op.ROZNICADODATNIA = q.Kwota(19);
    op.HISTORFIFO = q.Kwota(20);
    op.RAVG = q.Kwota(21);
    op.HISTORAVG = q.Kwota(22);
    q.Zamknij();
    return true;
}

// ---- steps ------------------------------------------------------------------------------------

Money SaldoPoprzedniejOperacji(const OperacjaKsiegowana &op, Transakcja &tr, bool &pierwsza, int &idPoprzedniej)
{
    // the order of a descending index (IDRACHUNKIWAL, ZAKSIEGOWANY, DATA, IDRACHUNEK): one row read
    Zapytanie q(tr, QStringLiteral("SELECT FIRST 1 IDRACHUNEK, SALDO FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND "
                                   "ZAKSIEGOWANY='Y' AND DATA<=:D AND (DATA<:D OR IDRACHUNEK<:ID) "
                                   "PLAN (RACHUNEK ORDER RACHUNEK_KOLEJNOSC) "
                                   "ORDER BY IDRACHUNKIWAL DESC, ZAKSIEGOWANY DESC, DATA DESC, IDRACHUNEK DESC"));
    q.UstawInt(QStringLiteral("K"), op.IDRACHUNKIWAL);
    q.UstawDate(QStringLiteral("D"), op.DATA);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    q.Otworz();
    pierwsza = q.Eof();
    idPoprzedniej = pierwsza ? 0 : q.Int(0);
    const Money saldo = pierwsza ? 0 : q.Kwota(1);
    q.Zamknij();
    return saldo;
}

namespace {

void PrzeliczSaldo(OperacjaKsiegowana &op, Transakcja &tr, bool pierwsza, Money saldoPoprzedniej)
{
    const Money baza = pierwsza ? SaldoPoczatkowe(op.IDRACHUNKIWAL, &tr) : saldoPoprzedniej;
    op.SALDO = baza + op.DEBET - op.CREDIT;
}

} // namespace

void PrzeliczSaldoOperacji(OperacjaKsiegowana &op, Transakcja &tr)
{
    bool pierwsza = false;
    int idPoprzedniej = 0;
    const Money saldo = SaldoPoprzedniejOperacji(op, tr, pierwsza, idPoprzedniej);
    PrzeliczSaldo(op, tr, pierwsza, saldo);
}

void ZerujSaldoOperacji(OperacjaKsiegowana &op) { op.SALDO = 0; }

bool KursZmienionyPoRozliczeniu(const OperacjaKsiegowana &op, Transakcja &tr)
{
    return op.KWOTADOROZLICZ > 0 && JestRozliczeniePoInnymKursie(op.IDRACHUNEK, op.KURS, &tr);
}

void ZaksiegujWyplateFIFO(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.CREDIT <= 0 || op.JEDNOSTKA <= 0)
        return;
    Money u = 0;
    const Money koszt = RozliczWplatyFIFO(op.IDRACHUNKIWAL, op.IDRACHUNEK, u, op.CREDIT, &tr);
    const Money pokryte = op.CREDIT - u;
    const Money wartosc = WartoscPLN(pokryte, op.KURS, op.JEDNOSTKA) + Zaokraglij(2, op.KOREKTAPLN);
    Money roznica = wartosc - koszt;
    if (pokryte != 0)
        op.HISTORFIFO = ZaokraglijIloraz(4, __int128(koszt) * SkalaKwoty, pokryte);
    if (op.BezRoznic())
        roznica = 0;
    op.ROZNICADODATNIA = Zaokraglij(2, roznica);
    if (u > 0)
        op.DEBETROZLICZ = u;
}

void ZaksiegujWplateFIFO(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.DEBET <= 0 || op.JEDNOSTKA <= 0)
        return;
    Money u = 0;
    const Money wartosc = RozliczWyplatyFIFO(op.IDRACHUNKIWAL, op.IDRACHUNEK, u, op.DEBET, &tr);
    const Money pokryte = op.DEBET - u;
    const Money wlasna = WartoscPLN(pokryte, op.KURS, op.JEDNOSTKA) + Zaokraglij(2, op.KOREKTAPLN);
    Money roznica = wartosc - wlasna;
    if (pokryte != 0)
        op.HISTORFIFO = ZaokraglijIloraz(4, __int128(wartosc) * SkalaKwoty, pokryte);
    if (op.BezRoznic())
        roznica = 0;
    op.ROZNICADODATNIA = Zaokraglij(2, roznica);
    if (u > 0)
        op.CREDITROZLICZ = u;
}

Money KursSredniRachunku(int idRachunkiWal, int jednostka, Transakcja &tr)
{
    const SumyAVG &sumy = SumyRachunku(idRachunkiWal, tr);
    if (sumy.suma == 0)
        return 0;
    __int128 wspolna = 1; // the least common multiple of the units
    for (const auto &g : sumy.iloczyny)
        wspolna = wspolna / Nwd(wspolna, g.first) * g.first;
    __int128 licznik = 0;
    for (const auto &g : sumy.iloczyny)
        licznik += g.second * (wspolna / g.first);
    // (sum amount x rate / unit) / (sum amount) per one unit, times the withdrawal's unit
    return ZaokraglijIloraz(4, licznik * jednostka, sumy.suma * wspolna);
}

void ZaksiegujWyplateAVG(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.CREDIT <= 0 || op.JEDNOSTKA <= 0)
        return;
    const Money avg = KursSredniRachunku(op.IDRACHUNKIWAL, op.JEDNOSTKA, tr);
    Money roznica = 0;
    if (avg != 0)
        roznica = ZaokraglijIloraz(2, __int128(op.KURS - avg) * op.CREDIT, __int128(op.JEDNOSTKA) * SkalaKwoty) +
                  Zaokraglij(2, op.KOREKTAPLN);
    op.HISTORAVG = avg;
    if (op.BezRoznic())
        roznica = 0;
    op.RAVG = roznica;
}

void CofnijFIFOWyplaty(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.CREDIT <= 0)
        return;
    CofnijRozliczenieWplat(op.IDRACHUNKIWAL, op.CREDIT, op.DEBETROZLICZ, &tr);
    op.ROZNICADODATNIA = 0;
    op.HISTORFIFO = 0;
}

void CofnijFIFOWplaty(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.DEBET <= 0)
        return;
    CofnijRozliczenieWyplat(op.IDRACHUNKIWAL, op.DEBET, op.CREDITROZLICZ, &tr);
    op.ROZNICADODATNIA = 0;
    op.HISTORFIFO = 0;
}

void CofnijAVGWyplaty(OperacjaKsiegowana &op)
{
    if (op.CREDIT <= 0)
        return;
    op.RAVG = 0;
    op.HISTORAVG = 0;
}

WyborKursuPrzelewu WybierzKursPrzelewu(const OperacjaKsiegowana &op)
{
    WyborKursuPrzelewu w;
    if (op.DOIDRACHUNEK <= 0 || op.KURS != 0)
        return w;
    w.dotyczy = true;
    ZrodloPrzelewu z;
    {
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        z = CzytajZrodlo(op.DOIDRACHUNEK, tr);
        tr.Commit();
    }
    w.zrodloAVG = z.AVG;
    w.zrodloFIFO = z.FIFO;
    if (z.AVG + z.FIFO == 0) {
        w.komunikatPo = TekstBrakKursowHistorycznych;
        return w;
    }
    const int wybor = KsiegowanieUslugi.WyborOpcji
                          ? KsiegowanieUslugi.WyborOpcji(
                                QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona operacja"),
                                QStringLiteral("Wybór kursu"),
                                QStringLiteral("FIFO = ") + KwotaNaTekst(z.FIFO, 4) + QStringLiteral("#AVG = ") +
                                    KwotaNaTekst(z.AVG, 4),
                                10)
                          : 0;
    if (wybor == 1) {
        // the FIFO rate is PLN per one unit
        if (z.FIFO != 0) {
            w.wybrano = true;
            w.KURS = z.FIFO;
            w.JEDNOSTKA = 1;
        } else {
            w.komunikatPo = TekstBezKursu;
        }
    } else if (wybor == 2) {
        // the average rate is stored in the withdrawal's unit
        w.wybrano = true;
        w.KURS = z.AVG;
        w.JEDNOSTKA = z.JEDNOSTKA > 0 ? z.JEDNOSTKA : 1;
    } else {
        w.komunikatPo = TekstBezKursu;
    }
    return w;
}

QString WierszLoguZmianyKursu(const OperacjaKsiegowana &op)
{
    return Wyrownaj(op.NUMER, QLatin1Char('L'), 30) + QLatin1Char(' ') +
           Wyrownaj(op.DATA.toString(QLatin1String(FormatDaty)), QLatin1Char('L'), 10) + QLatin1Char(' ') +
           Wyrownaj(KwotaNaTekst(op.DEBET, 2), QLatin1Char('R'), 15) +
           Wyrownaj(KwotaNaTekst(op.CREDIT, 2), QLatin1Char('R'), 15) + QStringLiteral("  ") +
           Wyrownaj(KwotaNaTekst(op.KURS, 4), QLatin1Char('R'), 8);
}

// ---- posting --------------------------------------------------------------------------------

bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    const PozycjaWidoku w = widok.at(wiersz);

    // the refusals, on the view as the user sees it
    if (w.KURS == 0 && w.IDKONTRAHENT == KontrahentNieokreslony)
        return Odmow(TekstBrakKursu);
    if (w.JEDNOSTKA <= 0)
        return Odmow(TekstZlaJednostka);
    if (w.zalokowana)
        return Odmow(TekstEdytowanaKsieg);
    if (w.zaksiegowana)
        return Odmow(TekstJuzZaksiegowana);
    if (wiersz > 0 && !widok.at(wiersz - 1).zaksiegowana)
        return Odmow(TekstKolejnoscKsieg);
    const Money saldoPoprzedniej = wiersz > 0 ? widok.at(wiersz - 1).SALDO : 0;
    if (!DozwoloneSaldoUjemne && w.DEBET <= 0 && w.CREDIT > saldoPoprzedniej)
        return Odmow(TekstSaldo);

    // the questions, before anything is locked (only an operation settled with documents or a
    // transfer deposit without a rate may bring one)
    bool wpiszLog = false;
    WyborKursuPrzelewu kursPrzelewu;
    OperacjaKsiegowana przed;
    const bool pytania = w.KWOTADOROZLICZ > 0 || (w.DOIDRACHUNEK > 0 && w.KURS == 0);
    if (pytania) try {
        bool zmieniony = false;
        {
            Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
            if (!CzytajOperacje(w.IDRACHUNEK, przed, tr) || !ZgodnyZWidokiem(w, przed))
                return Konflikt(w.IDRACHUNEK);
            zmieniony = KursZmienionyPoRozliczeniu(przed, tr);
            tr.Commit();
        }
        if (zmieniony) {
            if (LogZmianyKursuOtwarty) {
                wpiszLog = true;
            } else if (KomunikatPytanie(TekstPytanieKurs, QStringLiteral("OSTRZEŻENIE !"), 36) == 6) {
                if (KsiegowanieUslugi.PokazRozliczeniaOperacji)
                    KsiegowanieUslugi.PokazRozliczeniaOperacji(przed.NUMER, przed.IDRACHUNEK, przed.IDWALUTA,
                                                               przed.CREDIT >= przed.DEBET);
            }
        }
        kursPrzelewu = WybierzKursPrzelewu(przed);
    } catch (const BladBazy &b) {
        return Odmow(b.komunikat());
    }

    const int konto = w.IDRACHUNKIWAL;
    OperacjaKsiegowana op;
    const bool zapisano = Wykonaj(konto, [&](Transakcja &tr) {
        if (!CzytajOperacje(w.IDRACHUNEK, op, tr) || op.IDRACHUNKIWAL != konto || !ZgodnyZWidokiem(w, op) ||
            (pytania && !TaSamaOperacja(op, przed)))
            throw KonfliktStanowisk(w.IDRACHUNEK);
        if (op.Zalokowana())
            throw Odmowa(TekstEdytowanaKsieg);
        if (op.Zaksiegowana() || JestNiezaksiegowanaPrzed(op, tr) || JestZaksiegowanaPo(op, tr))
            throw KonfliktStanowisk(op.IDRACHUNEK);
        bool pierwsza = false;
        int idPoprzedniej = 0;
        const Money saldo = SaldoPoprzedniejOperacji(op, tr, pierwsza, idPoprzedniej);
        const bool pierwszaWidoku = wiersz == 0;
        if (pierwsza != pierwszaWidoku ||
            (!pierwsza && (idPoprzedniej != widok.at(wiersz - 1).IDRACHUNEK || saldo != saldoPoprzedniej)))
            throw KonfliktStanowisk(op.IDRACHUNEK);
        if (kursPrzelewu.dotyczy) {
            const ZrodloPrzelewu z = CzytajZrodlo(op.DOIDRACHUNEK, tr);
            if (z.AVG != kursPrzelewu.zrodloAVG || z.FIFO != kursPrzelewu.zrodloFIFO)
                throw KonfliktStanowisk(op.IDRACHUNEK);
            if (kursPrzelewu.wybrano) {
                // the deposit is valued at the chosen rate by every step that follows
                op.KURS = kursPrzelewu.KURS;
                op.JEDNOSTKA = kursPrzelewu.JEDNOSTKA;
            }
        }
        if (op.CREDITROZLICZ < 0)
            op.CREDITROZLICZ = 0; // computed from now on

        PrzeliczSaldo(op, tr, pierwsza, saldo);
        // the part settled against the previous balance
        if (op.DEBET > 0) {
            const Money p = op.SALDO - op.DEBET;
            if (p < 0)
                op.DEBETROZLICZ = std::min(op.DEBET, -p);
        } else if (op.CREDIT > 0) {
            const Money p = op.SALDO + op.CREDIT;
            if (p > 0)
                op.CREDITROZLICZ = std::min(op.CREDIT, p);
        }
        ZaksiegujWyplateFIFO(op, tr);
        ZaksiegujWplateFIFO(op, tr);
        ZaksiegujWyplateAVG(op, tr);
        op.ZAKSIEGOWANY = QStringLiteral("Y");
        SumyAVG *sumy = op.DEBET > 0 && op.JEDNOSTKA > 0 ? &SumyRachunku(op.IDRACHUNKIWAL, tr) : nullptr;
        ZapiszOperacje(op, true, tr);
        if (sumy)
            DodajDoSum(*sumy, op.JEDNOSTKA, op.DEBET, op.KURS, 1);
    });
    if (!zapisano)
        return false;

    PozycjaWidoku &pw = widok[wiersz];
    pw.zaksiegowana = true;
    pw.SALDO = op.SALDO;
    pw.KURS = op.KURS;
    pw.JEDNOSTKA = op.JEDNOSTKA;

    if (wpiszLog) {
        LogZmianyKursuNiepusty = true;
        try {
            WpiszLogZmianyKursu(WierszLoguZmianyKursu(op));
        } catch (const BladPliku &b) {
            KomunikatBlad(b.komunikat());
        }
    }
    if (!kursPrzelewu.komunikatPo.isEmpty())
        KomunikatBlad(kursPrzelewu.komunikatPo);

    if (op.DOIDRACHUNEK == -1 && KsiegowanieUslugi.WprowadzWplatePrzelewu)
        return KsiegowanieUslugi.WprowadzWplatePrzelewu(op.IDRACHUNEK);
    return true;
}

// ---- unposting --------------------------------------------------------------------------------

bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    const PozycjaWidoku w = widok.at(wiersz);
    if (w.zalokowana)
        return Odmow(TekstEdytowanaOdksieg);
    if (!w.zaksiegowana)
        return Odmow(TekstNieZaksiegowana);
    if (wiersz + 1 < widok.size() && widok.at(wiersz + 1).zaksiegowana)
        return Odmow(TekstKolejnoscOdksieg);

    const int konto = w.IDRACHUNKIWAL;

    bool wynik = true;
    const bool zapisano = Wykonaj(konto, [&](Transakcja &tr) {
        wynik = true;
        OperacjaKsiegowana op;
        if (!CzytajOperacje(w.IDRACHUNEK, op, tr) || op.IDRACHUNKIWAL != konto || !ZgodnyZWidokiem(w, op) ||
            op.SALDO != w.SALDO)
            throw KonfliktStanowisk(w.IDRACHUNEK);
        if (op.Zalokowana())
            throw Odmowa(TekstEdytowanaOdksieg);
        if (!op.Zaksiegowana() || JestZaksiegowanaPo(op, tr))
            throw KonfliktStanowisk(op.IDRACHUNEK);
        ZerujSaldoOperacji(op);
        CofnijFIFOWyplaty(op, tr);
        CofnijFIFOWplaty(op, tr);
        op.DEBETROZLICZ = 0;
        op.CREDITROZLICZ = 0;
        CofnijAVGWyplaty(op);
        if (KsiegowanieUslugi.SprawdzWplatePrzelewu)
            wynik = KsiegowanieUslugi.SprawdzWplatePrzelewu(op.IDRACHUNEK, tr);
        UsunHistoryczne(op.IDRACHUNEK, &tr);
        op.ZAKSIEGOWANY = QStringLiteral("N");
        SumyAVG *sumy = op.DEBET > 0 && op.JEDNOSTKA > 0 ? &SumyRachunku(op.IDRACHUNKIWAL, tr) : nullptr;
        ZapiszOperacje(op, false, tr);
        if (sumy)
            DodajDoSum(*sumy, op.JEDNOSTKA, op.DEBET, op.KURS, -1);
    });
    if (!zapisano)
        return false;
    if (KsiegowanieUslugi.PoOdksiegowaniu)
        KsiegowanieUslugi.PoOdksiegowaniu();
    PozycjaWidoku &pw = widok[wiersz];
    pw.zaksiegowana = false;
    pw.SALDO = 0;
    return wynik;
}

// ---- bulk runs --------------------------------------------------------------------------------

int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep)
{
    int ile = 0;
    const int wszystkie = std::max(0, int(widok.size()) - od);
    for (int i = od; i >= 0 && i < widok.size(); ++i) {
        if (widok.at(i).DATA > limit)
            break;
        const bool bylo = widok.at(i).zaksiegowana;
        const bool ok = ZaksiegujOperacje(widok, i);
        if (!bylo && widok.at(i).zaksiegowana)
            ++ile; // also one whose transfer failed: the run stops after it
        if (postep)
            postep(i - od + 1, wszystkie);
        if (!ok)
            break;
    }
    return ile;
}

int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep)
{
    int ile = 0;
    const int wszystkie = std::max(0, od + 1);
    for (int i = std::min(od, int(widok.size()) - 1); i >= 0; --i) {
        if (widok.at(i).DATA < limit)
            break;
        const bool bylo = widok.at(i).zaksiegowana;
        const bool ok = OdksiegujOperacje(widok, i);
        if (bylo && !widok.at(i).zaksiegowana)
            ++ile;
        if (postep)
            postep(od - i + 1, wszystkie);
        if (!ok)
            break;
    }
    return ile;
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
        if (w.SALDO + w.CREDIT > 0)
            w.CR = std::min(w.CREDIT, w.SALDO + w.CREDIT);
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
        const Money wolne = wy.CREDIT - wy.CR;
        if (wolne <= 0) {
            ++s.pierwszaWolna;
            continue;
        }
        const Money czesc = std::min(wolne, pozostalo);
        wy.CR += czesc;
        pozostalo -= czesc;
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
        for (size_t i = 0; i < s.wiersze.size(); ++i)
            if (SprawdzOperacjeFIFO(s, i))
                ZapiszPokrycieWplaty(s, i);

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
