// Posting and unposting of account operations, bulk runs and the one-time consistency pass.
#include "Ksiegowosc/Ksiegowanie.h"

#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Przelewy.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <memory>

UslugiKsiegowania KsiegowanieUslugi;
GrupaZbiorcza KsiegowanieGrupa;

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

// A refusal found inside the transaction: its own text.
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

// "nr FV/1 z dnia 05.01.2026" ("z dnia ..." without a number).
QString NazwaOperacji(const QString &numer, const QDate &data)
{
    const QString nr = numer.trimmed();
    const QString dzien = QStringLiteral("z dnia ") + data.toString(QLatin1String(FormatDaty));
    return nr.isEmpty() ? dzien : QStringLiteral("nr ") + nr + QLatin1Char(' ') + dzien;
}

const QString SqlOperacji = QStringLiteral(
    "SELECT IDRACHUNEK, IDRACHUNKIWAL, IDKONTRAHENT, IDWALUTA, JEDNOSTKA, DOIDRACHUNEK, NUMER, ZAKSIEGOWANY, "
    "ZALOKOWANY, NIEOBLICZAJ, DATA, DEBET, CREDIT, KURS, KOREKTAPLN, KWOTADOROZLICZ, SALDO, DEBETROZLICZ, "
    "CREDITROZLICZ, ROZNICADODATNIA, HISTORFIFO, RAVG, HISTORAVG FROM RACHUNEK WHERE IDRACHUNEK=:ID");

// The statements of posting and unposting, each prepared once in a transaction: a group of a
// bulk run posts hundreds of operations in one, and preparing is most of a statement's cost.
class Instrukcje
{
public:
    explicit Instrukcje(Transakcja &tr) : m_tr(tr) {}
    Instrukcje(const Instrukcje &) = delete;
    Instrukcje &operator=(const Instrukcje &) = delete;
    Transakcja &tr() { return m_tr; }
    Zapytanie &operator()(const QString &sql)
    {
        for (const auto &z : m_zapytania)
            if (z.first.constData() == sql.constData() || z.first == sql)
                return *z.second;
        m_zapytania.emplace_back(sql, std::make_unique<Zapytanie>(m_tr, sql));
        return *m_zapytania.back().second;
    }

private:
    Transakcja &m_tr;
    std::vector<std::pair<QString, std::unique_ptr<Zapytanie>>> m_zapytania;
};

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
    return w.IDRACHUNEK == op.IDRACHUNEK && w.IDRACHUNKIWAL == op.IDRACHUNKIWAL &&
           w.zaksiegowana == op.Zaksiegowana() && w.zalokowana == op.Zalokowana() && w.KURS == op.KURS &&
           w.JEDNOSTKA == op.JEDNOSTKA && w.DEBET == op.DEBET && w.CREDIT == op.CREDIT &&
           w.IDKONTRAHENT == op.IDKONTRAHENT && w.DATA == op.DATA && w.KWOTADOROZLICZ == op.KWOTADOROZLICZ &&
           w.DOIDRACHUNEK == op.DOIDRACHUNEK;
}

// An unposted operation before it, or a posted one after it, in the order DATA, IDRACHUNEK.
const QString SqlNiezaksiegowanejPrzed = QStringLiteral(
    // the index of the posting order reads only the unposted rows of that day and before; the
    // account is compared inside each branch only, since a comparison beside them would add a
    // third scan of the index over every row of the account
    "SELECT FIRST 1 IDRACHUNEK FROM RACHUNEK WHERE "
    "((IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='N' AND DATA<=:D) OR (IDRACHUNKIWAL=:K AND ZAKSIEGOWANY IS NULL AND "
    "DATA<=:D)) AND (DATA<:D OR IDRACHUNEK<:ID) PLAN (RACHUNEK INDEX (RACHUNEK_KOLEJNOSC, RACHUNEK_KOLEJNOSC))");
const QString SqlZaksiegowanejPo = QStringLiteral(
    "SELECT FIRST 1 IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='Y' AND DATA>=:D AND "
    "(DATA>:D OR IDRACHUNEK>:ID) PLAN (RACHUNEK INDEX (RACHUNEK_KOLEJNOSC))");

bool JestWiersz(Zapytanie &q, const OperacjaKsiegowana &op)
{
    q.UstawInt(QStringLiteral("K"), op.IDRACHUNKIWAL);
    q.UstawDate(QStringLiteral("D"), op.DATA);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    return jest;
}

bool JestNiezaksiegowanaPrzed(const OperacjaKsiegowana &op, Instrukcje &in)
{
    return JestWiersz(in(SqlNiezaksiegowanejPrzed), op);
}

bool JestZaksiegowanaPo(const OperacjaKsiegowana &op, Instrukcje &in)
{
    return JestWiersz(in(SqlZaksiegowanejPo), op);
}

// The columns posting and unposting write, in one guarded statement that must change the row.
const QString SqlZapisu = QStringLiteral(
    "UPDATE RACHUNEK SET ZAKSIEGOWANY=:Z, SALDO=:SALDO, DEBETROZLICZ=:DR, CREDITROZLICZ=:CR, "
    "ROZNICADODATNIA=:RD, HISTORFIFO=:HF, RAVG=:RAVG, HISTORAVG=:HA, KURS=:KURS, JEDNOSTKA=:J "
    "WHERE IDRACHUNEK=:ID AND ZALOKOWANY IS DISTINCT FROM 'Z' AND ");
const QString SqlZapisuKsiegowania = SqlZapisu + QStringLiteral("ZAKSIEGOWANY IS DISTINCT FROM 'Y'");
const QString SqlZapisuOdksiegowania = SqlZapisu + QStringLiteral("ZAKSIEGOWANY='Y'");

void ZapiszOperacje(const OperacjaKsiegowana &op, bool ksiegowanie, Instrukcje &in)
{
    SprawdzZakresKursu(op, "HISTORFIFO", op.HISTORFIFO);
    SprawdzZakresKursu(op, "HISTORAVG", op.HISTORAVG);
    SprawdzZakresKursu(op, "KURS", op.KURS);
    Zapytanie &q = in(ksiegowanie ? SqlZapisuKsiegowania : SqlZapisuOdksiegowania);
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

// ---- 128-bit sums ---------------------------------------------------------------------------

// Beyond even 128 bits: the overflow of the current KontekstKwot, with the largest value.
[[noreturn]] void PozaZakresem()
{
    DoKwoty(std::numeric_limits<__int128>::max());
    throw PrzepelnienieKwoty(std::numeric_limits<__int128>::max(), QString());
}

__int128 Suma128(__int128 a, __int128 b)
{
    __int128 w = 0;
    if (__builtin_add_overflow(a, b, &w))
        PozaZakresem();
    return w;
}

__int128 Iloczyn128(__int128 a, __int128 b)
{
    __int128 w = 0;
    if (__builtin_mul_overflow(a, b, &w))
        PozaZakresem();
    return w;
}

// The sums of the average rate of one account, kept between postings of this process: per
// unit the sum of amount x rate and the sum of amounts of the posted deposits. They hold while
// nobody else has written to the account since this process's last posting or unposting on it:
// every such unit of work locks the account's row, so the row's record version, read in the
// snapshot before the lock, is then the transaction that last updated the sums.
struct GrupaJednostki
{
    qint64 jednostka = 0;
    __int128 iloczyn = 0; // sum of amount x rate
    __int128 kwota = 0;   // sum of amounts
};
struct SumyAVG
{
    QString baza;
    int konto = 0;
    qint64 wersja = -1;                 // the transaction of the last update; -1 none
    std::vector<GrupaJednostki> grupy;
    __int128 suma = 0;
    bool wazne = false;                 // filled in the current transaction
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
    auto g = std::find_if(s.grupy.begin(), s.grupy.end(), [&](const auto &x) { return x.jednostka == jednostka; });
    if (g == s.grupy.end()) {
        s.grupy.push_back({jednostka, 0, 0});
        g = s.grupy.end() - 1;
    }
    g->iloczyn = Suma128(g->iloczyn, znak * (__int128(debet) * kurs));
    g->kwota = Suma128(g->kwota, znak * __int128(debet));
    s.suma = Suma128(s.suma, znak * __int128(debet));
}

// As WykonajNaRachunkach, reading the row version of the account `konto` (the one posted or
// unposted) before the locks are taken.
void WykonajZWersja(const QVector<int> &konta, int konto, const std::function<void(Transakcja &)> &praca)
{
    WykonajNaRachunkach(konta, praca, nullptr, [konto](Transakcja &tr) {
        Zapytanie w(tr, QStringLiteral("SELECT RDB$RECORD_VERSION, CURRENT_TRANSACTION FROM RACHUNKIWAL "
                                       "WHERE IDRACHUNKIWAL=:K"));
        w.UstawInt(QStringLiteral("K"), konto);
        w.Otworz();
        g_wersja.przed = w.Eof() ? -1 : w.Int64(0);
        g_wersja.biezaca = w.Eof() ? -1 : w.Int64(1);
        w.Zamknij();
    });
}

// After a unit of work on `konto` committed: the sums hold at this transaction when they were
// used in it; otherwise they cannot be trusted any more.
void SumyPoZatwierdzeniu(int konto)
{
    if (g_sumy.wazne)
        g_sumy.wersja = g_wersja.biezaca;
    else if (g_sumy.konto == konto)
        g_sumy.wersja = -1;
    g_sumy.wazne = false;
}

// After a unit of work that rolled back.
void SumyPoWycofaniu()
{
    g_sumy.wersja = -1;
    g_sumy.wazne = false;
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
    const QString warunek = QStringLiteral("FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='Y' AND DEBET>0 AND "
                                           "JEDNOSTKA>0");
    try {
        Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA, KURS, SUM(DEBET) ") + warunek +
                            QStringLiteral(" GROUP BY JEDNOSTKA, KURS"));
        q.UstawInt(QStringLiteral("K"), idRachunkiWal);
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            DodajDoSum(g_sumy, q.Int(0), q.Kwota(2), q.Kwota(1), 1);
        q.Zamknij();
    } catch (const BladBazy &b) {
        if (!JestPrzepelnieniemBazy(b))
            throw;
        // the engine's 64-bit sum of one rate's deposits overflowed (the sums here are 128-bit):
        // the deposits one by one
        g_sumy.grupy.clear();
        g_sumy.suma = 0;
        Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA, KURS, DEBET ") + warunek);
        q.UstawInt(QStringLiteral("K"), idRachunkiWal);
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            DodajDoSum(g_sumy, q.Int(0), q.Kwota(2), q.Kwota(1), 1);
        q.Zamknij();
    }
    g_sumy.wazne = true;
    return g_sumy;
}

bool Odmow(const QString &tekst)
{
    KomunikatBlad(tekst);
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

namespace {

bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Instrukcje &in)
{
    Zapytanie &q = in(SqlOperacji);
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    if (q.Eof()) {
        q.Zamknij();
        return false;
    }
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

} // namespace

bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Transakcja &tr)
{
    Instrukcje in(tr);
    return CzytajOperacje(idRachunek, op, in);
}

QString OpisOperacji(const OperacjaKsiegowana &op)
{
    return QStringLiteral("operacja ") + NazwaOperacji(op.NUMER, op.DATA);
}

// ---- steps ------------------------------------------------------------------------------------

namespace {

const QString SqlSaldaPoprzedniej = QStringLiteral(
    // the order of a descending index (IDRACHUNKIWAL, ZAKSIEGOWANY, DATA, IDRACHUNEK): one row read
    "SELECT FIRST 1 IDRACHUNEK, SALDO FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='Y' AND DATA<=:D AND "
    "(DATA<:D OR IDRACHUNEK<:ID) PLAN (RACHUNEK ORDER RACHUNEK_KOLEJNOSC) "
    "ORDER BY IDRACHUNKIWAL DESC, ZAKSIEGOWANY DESC, DATA DESC, IDRACHUNEK DESC");

Money SaldoPoprzedniej(const OperacjaKsiegowana &op, Instrukcje &in, bool &pierwsza, int &idPoprzedniej)
{
    Zapytanie &q = in(SqlSaldaPoprzedniej);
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

} // namespace

Money SaldoPoprzedniejOperacji(const OperacjaKsiegowana &op, Transakcja &tr, bool &pierwsza, int &idPoprzedniej)
{
    Instrukcje in(tr);
    return SaldoPoprzedniej(op, in, pierwsza, idPoprzedniej);
}

namespace {

void PrzeliczSaldo(OperacjaKsiegowana &op, Transakcja &tr, bool pierwsza, Money saldoPoprzedniej)
{
    const Money baza = pierwsza ? SaldoPoczatkowe(op.IDRACHUNKIWAL, &tr) : saldoPoprzedniej;
    op.SALDO = DoKwoty(__int128(baza) + op.DEBET - op.CREDIT);
}

// Step 8: the part settled against the previous balance.
void RozliczZSaldem(OperacjaKsiegowana &op)
{
    if (op.DEBET > 0) {
        const Money p = RoznicaKwot(op.SALDO, op.DEBET);
        if (p < 0)
            op.DEBETROZLICZ = std::min(op.DEBET, PrzeciwnaKwota(p));
    } else if (op.CREDIT > 0) {
        const Money p = SumaKwot(op.SALDO, op.CREDIT);
        if (p > 0)
            op.CREDITROZLICZ = std::min(op.CREDIT, p);
    }
}

// A historical rate: the PLN value of `czesc` per the unit `jednostka`, to four decimals.
Money KursHistoryczny(Money pln, Money czesc, int jednostka)
{
    return ZaokraglijIloraz(4, Iloczyn128(__int128(pln) * SkalaKwoty, jednostka > 0 ? jednostka : 1), czesc);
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
    const Money pokryte = RoznicaKwot(op.CREDIT, u);
    const Money wartosc = SumaKwot(WartoscPLN(pokryte, op.KURS, op.JEDNOSTKA), Zaokraglij(2, op.KOREKTAPLN));
    Money roznica = RoznicaKwot(wartosc, koszt);
    if (pokryte != 0)
        op.HISTORFIFO = KursHistoryczny(koszt, pokryte, op.JEDNOSTKA);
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
    const Money pokryte = RoznicaKwot(op.DEBET, u);
    const Money wlasna = SumaKwot(WartoscPLN(pokryte, op.KURS, op.JEDNOSTKA), Zaokraglij(2, op.KOREKTAPLN));
    Money roznica = RoznicaKwot(wartosc, wlasna);
    if (pokryte != 0)
        op.HISTORFIFO = KursHistoryczny(wartosc, pokryte, op.JEDNOSTKA);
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
    for (const GrupaJednostki &g : sumy.grupy)
        wspolna = Iloczyn128(wspolna / Nwd(wspolna, g.jednostka), g.jednostka);
    __int128 licznik = 0;
    for (const GrupaJednostki &g : sumy.grupy)
        licznik = Suma128(licznik, Iloczyn128(g.iloczyn, wspolna / g.jednostka));
    // (sum amount x rate / unit) / (sum amount) per one unit, times the withdrawal's unit
    return ZaokraglijIloraz(4, Iloczyn128(licznik, jednostka), Iloczyn128(sumy.suma, wspolna));
}

int JednostkaWyplatyPrzelewu(int idRachunkiWal, Transakcja &tr)
{
    qint64 jednostka = 1;
    for (const GrupaJednostki &g : SumyRachunku(idRachunkiWal, tr).grupy)
        if (g.kwota > 0 && g.jednostka > jednostka)
            jednostka = g.jednostka;
    return int(std::min<qint64>(jednostka, std::numeric_limits<int>::max()));
}

void ZaksiegujWyplateAVG(OperacjaKsiegowana &op, Transakcja &tr)
{
    if (op.CREDIT <= 0 || op.JEDNOSTKA <= 0)
        return;
    const Money avg = KursSredniRachunku(op.IDRACHUNKIWAL, op.JEDNOSTKA, tr);
    Money roznica = 0;
    if (avg != 0)
        roznica = SumaKwot(ZaokraglijIloraz(2, Iloczyn128(__int128(op.KURS) - avg, op.CREDIT),
                                            __int128(op.JEDNOSTKA) * SkalaKwoty),
                           Zaokraglij(2, op.KOREKTAPLN));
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
    if (SumaKwot(z.AVG, z.FIFO) == 0) {
        w.komunikatPo = TekstBrakKursowHistorycznych;
        return w;
    }
    // both rates are stored in the source withdrawal's own unit
    const int jednostka = z.JEDNOSTKA > 0 ? z.JEDNOSTKA : 1;
    const int wybor = KsiegowanieUslugi.WyborOpcji
                          ? KsiegowanieUslugi.WyborOpcji(
                                QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona operacja"),
                                QStringLiteral("Wybór kursu"),
                                QStringLiteral("FIFO = ") + TekstKursuZJednostka(z.FIFO, jednostka) +
                                    QStringLiteral("#AVG = ") + TekstKursuZJednostka(z.AVG, jednostka),
                                10)
                          : 0;
    if (wybor == 1 && z.FIFO != 0) {
        w.wybrano = true;
        w.KURS = z.FIFO;
        w.JEDNOSTKA = jednostka;
    } else if (wybor == 2) {
        w.wybrano = true;
        w.KURS = z.AVG;
        w.JEDNOSTKA = jednostka;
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

// ---- the units of work ------------------------------------------------------------------------

namespace {

// What the questions before a posting settled.
struct Przygotowanie
{
    bool pytania = false;             // the operation was read (into `przed`) before the questions
    OperacjaKsiegowana przed;
    WyborKursuPrzelewu kursPrzelewu;  // a transfer deposit's rate
    std::shared_ptr<PlanPrzelewu> przelew; // a transfer withdrawal's completion
    OperacjaKsiegowana proba;         // the transfer withdrawal as the trial posting computed it
    bool probna = false;              // this is the trial posting itself
};

// What a posting or unposting wrote, for the view and the messages after the commit.
struct WynikOperacji
{
    OperacjaKsiegowana op;
    bool wpiszLog = false;  // a line for the rate-change log
    bool wynik = true;      // unposting: false when a transfer's posted deposit had to stay
};

// What the refusals of a posting look at, taken from the view or from the database.
struct StanKontroli
{
    Money KURS = 0, DEBET = 0, CREDIT = 0, saldoPoprzedniej = 0;
    int IDKONTRAHENT = 0, JEDNOSTKA = 0;
    bool zalokowana = false, zaksiegowana = false, wKolejnosci = true;
};

// The first refusal of a posting, in the order the checks are made; empty when none.
QString OdmowaKsiegowania(const StanKontroli &s)
{
    if (s.KURS == 0 && s.IDKONTRAHENT == KontrahentNieokreslony)
        return TekstBrakKursu;
    if (s.JEDNOSTKA <= 0)
        return TekstZlaJednostka;
    if (s.zalokowana)
        return TekstEdytowanaKsieg;
    if (s.zaksiegowana)
        return TekstJuzZaksiegowana;
    if (!s.wKolejnosci)
        return TekstKolejnoscKsieg;
    if (!DozwoloneSaldoUjemne && s.DEBET <= 0 && s.CREDIT > s.saldoPoprzedniej)
        return TekstSaldo;
    return {};
}

QString OdmowaKsiegowaniaWidoku(const QVector<PozycjaWidoku> &widok, int wiersz)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    StanKontroli s;
    s.KURS = w.KURS;
    s.DEBET = w.DEBET;
    s.CREDIT = w.CREDIT;
    s.IDKONTRAHENT = w.IDKONTRAHENT;
    s.JEDNOSTKA = w.JEDNOSTKA;
    s.zalokowana = w.zalokowana;
    s.zaksiegowana = w.zaksiegowana;
    s.wKolejnosci = wiersz == 0 || widok.at(wiersz - 1).zaksiegowana;
    s.saldoPoprzedniej = wiersz > 0 ? widok.at(wiersz - 1).SALDO : 0;
    return OdmowaKsiegowania(s);
}

QString OdmowaOdksiegowaniaWidoku(const QVector<PozycjaWidoku> &widok, int wiersz)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    if (w.zalokowana)
        return TekstEdytowanaOdksieg;
    if (!w.zaksiegowana)
        return TekstNieZaksiegowana;
    if (wiersz + 1 < widok.size() && widok.at(wiersz + 1).zaksiegowana)
        return TekstKolejnoscOdksieg;
    return {};
}

// An operation whose posting asks the user something: posted as a unit of its own, never
// inside a group.
bool WymagaPytan(const PozycjaWidoku &w)
{
    return (w.KWOTADOROZLICZ > 0 && !LogZmianyKursuOtwarty) || (w.DOIDRACHUNEK > 0 && w.KURS == 0) ||
           w.DOIDRACHUNEK == -1;
}

// An operation whose unposting concerns other accounts (a transfer's deposits).
bool OdksiegowanieOsobne(const PozycjaWidoku &w) { return w.DOIDRACHUNEK == -1; }

// The messages of the program itself (refusals, conflicts, an amount out of range) are shown as
// they are; an error of the engine follows a Polish sentence saying what failed and what stays.
QString TekstBledu(const BladBazy &b, const QString &coNieUdalo, const QString &coZostaje)
{
    if (dynamic_cast<const KonfliktStanowisk *>(&b) || dynamic_cast<const PrzepelnienieKwoty *>(&b) ||
        (b.kodGds() == 0 && b.kodSql() == 0))
        return b.komunikat();
    QString szczegoly = b.komunikat().trimmed();
    if (szczegoly.size() > 600)
        szczegoly = szczegoly.left(600) + QStringLiteral("...");
    return coNieUdalo + QStringLiteral(" nie powiodło się. ") + coZostaje + QStringLiteral("\n\nSzczegóły: ") +
           szczegoly;
}

// The operation for a message: as read in the unit of work when it got that far, else the view's.
QString NazwaDoBledu(const PozycjaWidoku &w, const OperacjaKsiegowana &op)
{
    return op.IDRACHUNEK == w.IDRACHUNEK ? NazwaOperacji(op.NUMER, op.DATA) : NazwaOperacji(QString(), w.DATA);
}

const QString NicNieZapisano = QStringLiteral("Nic z tej operacji nie zostało zapisane.");

QString TekstBleduKsiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op, bool zbiorczo)
{
    return TekstBledu(b, QStringLiteral("Zaksięgowanie operacji ") + NazwaDoBledu(w, op),
                      NicNieZapisano + (zbiorczo ? QStringLiteral(" Operacje zaksięgowane przed nią pozostają "
                                                                  "zaksięgowane.")
                                                 : QString()));
}

QString TekstBleduOdksiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op,
                                bool zbiorczo)
{
    return TekstBledu(b, QStringLiteral("Odksięgowanie operacji ") + NazwaDoBledu(w, op),
                      NicNieZapisano + (zbiorczo ? QStringLiteral(" Operacje odksięgowane przed nią pozostają "
                                                                  "odksięgowane.")
                                                 : QString()));
}

void Zastosuj(PozycjaWidoku &pw, const OperacjaKsiegowana &op)
{
    pw.zaksiegowana = op.Zaksiegowana();
    pw.SALDO = op.SALDO;
    pw.KURS = op.KURS;
    pw.JEDNOSTKA = op.JEDNOSTKA;
}

// Posts row `wiersz` in `tr`, which holds the account's lock: the operation and what the checks
// look at read again, the steps computed, the row written by one guarded statement. A check
// failed on the database's state throws Odmowa with its text; a view that differs from a state
// passing the checks throws KonfliktStanowisk.
void Ksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, const Przygotowanie &p, Instrukcje &in,
             WynikOperacji &wynik)
{
    Transakcja &tr = in.tr();
    const PozycjaWidoku &w = widok.at(wiersz);
    OperacjaKsiegowana &op = wynik.op;
    op = OperacjaKsiegowana();
    wynik.wpiszLog = false;
    if (!CzytajOperacje(w.IDRACHUNEK, op, in) || op.IDRACHUNKIWAL != w.IDRACHUNKIWAL)
        throw KonfliktStanowisk(w.IDRACHUNEK);
    KontekstKwot kontekst(OpisOperacji(op));

    // the checks on the state read under the lock: a refusal a fresh view would give as well
    StanKontroli s;
    s.KURS = op.KURS;
    s.DEBET = op.DEBET;
    s.CREDIT = op.CREDIT;
    s.IDKONTRAHENT = op.IDKONTRAHENT;
    s.JEDNOSTKA = op.JEDNOSTKA;
    s.zalokowana = op.Zalokowana();
    s.zaksiegowana = op.Zaksiegowana();
    bool pierwsza = true;
    int idPoprzedniej = 0;
    Money saldo = 0;
    if (!s.zalokowana && !s.zaksiegowana && op.JEDNOSTKA > 0) {
        s.wKolejnosci = !JestNiezaksiegowanaPrzed(op, in) && !JestZaksiegowanaPo(op, in);
        if (s.wKolejnosci)
            s.saldoPoprzedniej = saldo = SaldoPoprzedniej(op, in, pierwsza, idPoprzedniej);
    }
    const QString odmowa = OdmowaKsiegowania(s);
    if (!odmowa.isEmpty())
        throw Odmowa(odmowa);
    // the state passes them: a view that does not show it is stale
    if (!ZgodnyZWidokiem(w, op) || (p.pytania && !TaSamaOperacja(op, p.przed)) || pierwsza != (wiersz == 0) ||
        (!pierwsza && (idPoprzedniej != widok.at(wiersz - 1).IDRACHUNEK || saldo != widok.at(wiersz - 1).SALDO)) ||
        (op.Przelew() && !p.probna && !p.przelew))
        throw KonfliktStanowisk(op.IDRACHUNEK);
    if (p.kursPrzelewu.dotyczy) {
        const ZrodloPrzelewu z = CzytajZrodlo(op.DOIDRACHUNEK, tr);
        if (z.AVG != p.kursPrzelewu.zrodloAVG || z.FIFO != p.kursPrzelewu.zrodloFIFO)
            throw KonfliktStanowisk(op.IDRACHUNEK);
        if (p.kursPrzelewu.wybrano) {
            // the deposit is valued at the chosen rate by every step that follows
            op.KURS = p.kursPrzelewu.KURS;
            op.JEDNOSTKA = p.kursPrzelewu.JEDNOSTKA;
        }
    }
    if (op.CREDITROZLICZ < 0)
        op.CREDITROZLICZ = 0; // computed from now on
    if (LogZmianyKursuOtwarty && op.KWOTADOROZLICZ > 0)
        wynik.wpiszLog = KursZmienionyPoRozliczeniu(op, tr);

    PrzeliczSaldo(op, tr, pierwsza, saldo);
    RozliczZSaldem(op);
    // a transfer withdrawal has no rate of its own: its historical rates are kept in the unit of
    // the deposits it draws on
    if (op.Przelew() && op.KURS == 0 && op.CREDIT > 0)
        op.JEDNOSTKA = JednostkaWyplatyPrzelewu(op.IDRACHUNKIWAL, tr);
    ZaksiegujWyplateFIFO(op, tr);
    ZaksiegujWplateFIFO(op, tr);
    ZaksiegujWyplateAVG(op, tr);
    op.ZAKSIEGOWANY = QStringLiteral("Y");
    SumyAVG &sumy = SumyRachunku(op.IDRACHUNKIWAL, tr);
    ZapiszOperacje(op, true, in);
    if (op.DEBET > 0 && op.JEDNOSTKA > 0)
        DodajDoSum(sumy, op.JEDNOSTKA, op.DEBET, op.KURS, 1);
}

// Unposts row `wiersz` in `tr`, which holds the locks of the account and of `konta` (the
// accounts of a transfer's deposits); the same contract as Ksieguj.
void Odksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, const QVector<int> &konta, Instrukcje &in,
               WynikOperacji &wynik)
{
    Transakcja &tr = in.tr();
    const PozycjaWidoku &w = widok.at(wiersz);
    OperacjaKsiegowana &op = wynik.op;
    op = OperacjaKsiegowana();
    wynik.wynik = true;
    if (!CzytajOperacje(w.IDRACHUNEK, op, in) || op.IDRACHUNKIWAL != w.IDRACHUNKIWAL)
        throw KonfliktStanowisk(w.IDRACHUNEK);
    KontekstKwot kontekst(OpisOperacji(op));
    if (op.Zalokowana())
        throw Odmowa(TekstEdytowanaOdksieg);
    if (!op.Zaksiegowana())
        throw Odmowa(TekstNieZaksiegowana);
    if (JestZaksiegowanaPo(op, in))
        throw Odmowa(TekstKolejnoscOdksieg);
    if (!ZgodnyZWidokiem(w, op) || op.SALDO != w.SALDO)
        throw KonfliktStanowisk(op.IDRACHUNEK);
    ZerujSaldoOperacji(op);
    CofnijFIFOWyplaty(op, tr);
    CofnijFIFOWplaty(op, tr);
    op.DEBETROZLICZ = 0;
    op.CREDITROZLICZ = 0;
    CofnijAVGWyplaty(op);
    if (op.Przelew()) {
        wynik.wynik = UsunWplatyPrzelewu(op.IDRACHUNEK, konta, tr);
        if (op.KURS == 0)
            op.JEDNOSTKA = 1; // the unit the transfer was entered with
    }
    UsunHistoryczne(op.IDRACHUNEK, &tr);
    op.ZAKSIEGOWANY = QStringLiteral("N");
    SumyAVG &sumy = SumyRachunku(op.IDRACHUNKIWAL, tr);
    ZapiszOperacje(op, false, in);
    if (op.DEBET > 0 && op.JEDNOSTKA > 0)
        DodajDoSum(sumy, op.JEDNOSTKA, op.DEBET, op.KURS, -1);
}

// Runs one unit of work over `konta` (`konto` the account posted or unposted); a refusal,
// conflict or error is shown (`tekst` words it) and gives false, everything rolled back.
bool Wykonaj(const QVector<int> &konta, int konto, const std::function<void(Transakcja &)> &praca,
             const std::function<QString(const BladBazy &)> &tekst)
{
    g_sumy.wazne = false;
    try {
        WykonajZWersja(konta, konto, [&](Transakcja &tr) {
            g_sumy.wazne = false;
            praca(tr);
        });
        SumyPoZatwierdzeniu(konto);
        return true;
    } catch (const BladBazy &b) {
        SumyPoWycofaniu();
        KomunikatBlad(tekst(b));
    } catch (...) {
        SumyPoWycofaniu();
        throw;
    }
    return false;
}

// The posting tried in a transaction rolled back at once (nothing written, the lock given up):
// what it would store. False when it was refused or failed (shown).
bool ProbaKsiegowania(const QVector<PozycjaWidoku> &widok, int wiersz, Przygotowanie &p)
{
    struct KoniecProby
    {
    };
    const PozycjaWidoku &w = widok.at(wiersz);
    WynikOperacji wynik;
    p.probna = true;
    g_sumy.wazne = false;
    try {
        WykonajZWersja({w.IDRACHUNKIWAL}, w.IDRACHUNKIWAL, [&](Transakcja &tr) {
            g_sumy.wazne = false;
            Instrukcje in(tr);
            Ksieguj(widok, wiersz, p, in, wynik);
            throw KoniecProby();
        });
    } catch (const KoniecProby &) {
        p.probna = false;
        // the sums used were those of the committed state the lock saw (a deposit would have
        // changed them)
        if (g_sumy.wazne && g_sumy.konto == w.IDRACHUNKIWAL && wynik.op.DEBET <= 0)
            g_sumy.wersja = g_wersja.przed;
        else
            g_sumy.wersja = -1;
        g_sumy.wazne = false;
        p.proba = wynik.op;
        return true;
    } catch (const BladBazy &b) {
        p.probna = false;
        SumyPoWycofaniu();
        KomunikatBlad(TekstBleduKsiegowania(b, w, wynik.op, false));
        return false;
    } catch (...) {
        p.probna = false;
        SumyPoWycofaniu();
        throw;
    }
    return false;
}

// The questions of a transfer withdrawal's posting: the window's context, the earlier deposits,
// the target, then (from a trial posting) the rate.
bool PytaniaPrzelewu(const QVector<PozycjaWidoku> &widok, int wiersz, Przygotowanie &p)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    if (KsiegowanieUslugi.PrzedPrzelewem && !KsiegowanieUslugi.PrzedPrzelewem(w.IDRACHUNEK))
        return false;
    auto plan = std::make_shared<PlanPrzelewu>();
    if (!PrzygotujPrzelew(w.IDRACHUNEK, *plan) || !ProbaKsiegowania(widok, wiersz, p) ||
        !WybierzKursWplat(*plan, p.proba))
        return false;
    p.przelew = plan;
    return true;
}

// The questions of a posting, asked before anything is locked. False: the posting ends there
// (the reason was shown).
bool Pytania(const QVector<PozycjaWidoku> &widok, int wiersz, Przygotowanie &p)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    if (!WymagaPytan(w))
        return true;
    p.pytania = true;
    try {
        bool zmieniony = false;
        {
            Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
            if (!CzytajOperacje(w.IDRACHUNEK, p.przed, tr) || !ZgodnyZWidokiem(w, p.przed))
                return true; // the unit of work tells what changed
            zmieniony = !LogZmianyKursuOtwarty && KursZmienionyPoRozliczeniu(p.przed, tr);
            tr.Commit();
        }
        if (zmieniony && KomunikatPytanie(TekstPytanieKurs, QStringLiteral("OSTRZEŻENIE !"), 36) == 6 &&
            KsiegowanieUslugi.PokazRozliczeniaOperacji)
            KsiegowanieUslugi.PokazRozliczeniaOperacji(p.przed.NUMER, p.przed.IDRACHUNEK, p.przed.IDWALUTA,
                                                       p.przed.CREDIT >= p.przed.DEBET);
        p.kursPrzelewu = WybierzKursPrzelewu(p.przed);
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduKsiegowania(b, w, p.przed, false));
    }
    if (p.przed.Przelew())
        return PytaniaPrzelewu(widok, wiersz, p);
    return true;
}

// After a posting committed: the rate-change log and the messages the questions left.
void PoZaksiegowaniu(const WynikOperacji &w, const Przygotowanie &p)
{
    if (w.wpiszLog) {
        LogZmianyKursuNiepusty = true;
        try {
            WpiszLogZmianyKursu(WierszLoguZmianyKursu(w.op));
        } catch (const BladPliku &b) {
            KomunikatBlad(b.komunikat());
        }
    }
    if (!p.kursPrzelewu.komunikatPo.isEmpty())
        KomunikatBlad(p.kursPrzelewu.komunikatPo);
    if (p.przelew)
        ZakonczPrzelew(*p.przelew);
}

} // namespace

// ---- posting and unposting --------------------------------------------------------------------

bool ZaksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    // the refusals, on the view as the user sees it
    const QString odmowa = OdmowaKsiegowaniaWidoku(widok, wiersz);
    if (!odmowa.isEmpty())
        return Odmow(odmowa);

    // the questions, before anything is locked
    Przygotowanie p;
    if (!Pytania(widok, wiersz, p))
        return false;

    const PozycjaWidoku &w = widok.at(wiersz);
    WynikOperacji wynik;
    const QVector<int> konta = p.przelew ? p.przelew->konta : QVector<int>{w.IDRACHUNKIWAL};
    const bool zapisano = Wykonaj(
        konta, w.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            Instrukcje in(tr);
            Ksieguj(widok, wiersz, p, in, wynik);
            if (p.przelew) {
                // the rates the user chose from are the ones stored
                if (wynik.op.HISTORFIFO != p.proba.HISTORFIFO || wynik.op.HISTORAVG != p.proba.HISTORAVG ||
                    wynik.op.JEDNOSTKA != p.proba.JEDNOSTKA)
                    throw KonfliktStanowisk(wynik.op.IDRACHUNEK);
                WykonajPrzelew(*p.przelew, wynik.op, tr);
            }
        },
        [&](const BladBazy &b) {
            if (p.przelew && !dynamic_cast<const OdmowaZapisu *>(&b) && !dynamic_cast<const Odmowa *>(&b))
                return TekstBledu(b, QStringLiteral("Zaksięgowanie przelewu ") + NazwaDoBledu(w, wynik.op),
                                  QStringLiteral("Nic nie zostało zapisane: ani wypłata, ani wpłaty na rachunku "
                                                 "docelowym."));
            return TekstBleduKsiegowania(b, w, wynik.op, false);
        });
    if (!zapisano)
        return false;
    Zastosuj(widok[wiersz], wynik.op);
    PoZaksiegowaniu(wynik, p);
    return true;
}

bool OdksiegujOperacje(QVector<PozycjaWidoku> &widok, int wiersz)
{
    if (wiersz < 0 || wiersz >= widok.size())
        return false;
    const QString odmowa = OdmowaOdksiegowaniaWidoku(widok, wiersz);
    if (!odmowa.isEmpty())
        return Odmow(odmowa);

    const PozycjaWidoku &w = widok.at(wiersz);
    QVector<int> konta{w.IDRACHUNKIWAL};
    WynikOperacji wynik;
    if (w.DOIDRACHUNEK == -1) {
        // the accounts of the transfer's deposits are locked with this one
        try {
            konta += KontaWplatPrzelewu(w.IDRACHUNEK);
        } catch (const BladBazy &b) {
            return Odmow(TekstBleduOdksiegowania(b, w, wynik.op, false));
        }
    }
    const bool zapisano = Wykonaj(
        konta, w.IDRACHUNKIWAL,
        [&](Transakcja &tr) {
            Instrukcje in(tr);
            Odksieguj(widok, wiersz, konta, in, wynik);
        },
        [&](const BladBazy &b) { return TekstBleduOdksiegowania(b, w, wynik.op, false); });
    if (!zapisano)
        return false;
    PokazOstrzezeniePrzelewu();
    Zastosuj(widok[wiersz], wynik.op);
    return wynik.wynik;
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

WynikGrupy Grupa(QVector<PozycjaWidoku> &widok, int od, bool ksiegowanie, const QDate &limit,
                 const std::function<void(int)> &postep)
{
    WynikGrupy g;
    g.nastepna = od;
    const int konto = widok.at(od).IDRACHUNKIWAL;
    const int krok = ksiegowanie ? 1 : -1;
    const auto wZakresie = [&](int j) {
        return j >= 0 && j < widok.size() && widok.at(j).IDRACHUNKIWAL == konto &&
               (ksiegowanie ? widok.at(j).DATA <= limit : widok.at(j).DATA >= limit);
    };
    const auto osobno = [&](int j) {
        return ksiegowanie ? WymagaPytan(widok.at(j)) : OdksiegowanieOsobne(widok.at(j));
    };

    // a run that stops at once takes no lock
    const QString odmowaPierwszej =
        ksiegowanie ? OdmowaKsiegowaniaWidoku(widok, od) : OdmowaOdksiegowaniaWidoku(widok, od);
    if (!odmowaPierwszej.isEmpty()) {
        KomunikatBlad(odmowaPierwszej);
        if (postep)
            postep(od);
        g.koniec = true;
        return g;
    }

    QVector<QPair<int, PozycjaWidoku>> dawne; // the view's rows before the group, to restore
    QVector<WynikOperacji> wyniki;
    QString komunikat;                       // shown after the commit
    int zatrzymana = -1;                     // the row the run stopped at
    WynikOperacji biezacy;
    const int maks = std::max(1, KsiegowanieGrupa.operacji);
    g_sumy.wazne = false;
    try {
        WykonajZWersja({konto}, konto, [&](Transakcja &tr) {
            g_sumy.wazne = false;
            QElapsedTimer czas;
            czas.start();
            Instrukcje in(tr);
            Zapytanie punkt(tr, QStringLiteral("SAVEPOINT OPERACJA"));
            Zapytanie cofnij(tr, QStringLiteral("ROLLBACK TO SAVEPOINT OPERACJA"));
            int j = od;
            for (; wZakresie(j) && !osobno(j); j += krok) {
                if (!wyniki.isEmpty() && (wyniki.size() >= maks || czas.elapsed() >= KsiegowanieGrupa.milisekund))
                    break;
                const QString odmowa =
                    ksiegowanie ? OdmowaKsiegowaniaWidoku(widok, j) : OdmowaOdksiegowaniaWidoku(widok, j);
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
                        Ksieguj(widok, j, Przygotowanie(), in, biezacy);
                    else
                        Odksieguj(widok, j, {konto}, in, biezacy);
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
                if (postep)
                    postep(j);
            }
            g.nastepna = j;
        });
    } catch (const BladBazy &b) {
        // nothing of the group was written
        SumyPoWycofaniu();
        for (auto it = dawne.crbegin(); it != dawne.crend(); ++it)
            widok[it->first] = it->second;
        g.koniec = true;
        if (wyniki.isEmpty()) {
            const PozycjaWidoku &w = widok.at(od);
            KomunikatBlad(ksiegowanie ? TekstBleduKsiegowania(b, w, biezacy.op, true)
                                      : TekstBleduOdksiegowania(b, w, biezacy.op, true));
            if (postep)
                postep(od);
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
                                             "wcześniej pozostają odksięgowane.")));
        }
        return g;
    } catch (...) {
        SumyPoWycofaniu();
        for (auto it = dawne.crbegin(); it != dawne.crend(); ++it)
            widok[it->first] = it->second;
        throw;
    }
    SumyPoZatwierdzeniu(konto);
    g.zrobione = int(wyniki.size());
    for (const WynikOperacji &w : wyniki)
        PoZaksiegowaniu(w, Przygotowanie());
    if (zatrzymana >= 0) {
        g.koniec = true;
        KomunikatBlad(komunikat);
        if (postep)
            postep(zatrzymana);
    }
    return g;
}

// The run: groups, and the operations that bring a question one by one between them.
int Przebieg(QVector<PozycjaWidoku> &widok, int od, bool ksiegowanie, const QDate &limit,
             const std::function<void(int)> &postep)
{
    int ile = 0;
    int i = od;
    const auto wZakresie = [&](int j) {
        return j >= 0 && j < widok.size() && (ksiegowanie ? widok.at(j).DATA <= limit : widok.at(j).DATA >= limit);
    };
    while (wZakresie(i)) {
        if (ksiegowanie ? WymagaPytan(widok.at(i)) : OdksiegowanieOsobne(widok.at(i))) {
            const bool bylo = widok.at(i).zaksiegowana;
            const bool ok = ksiegowanie ? ZaksiegujOperacje(widok, i) : OdksiegujOperacje(widok, i);
            if (bylo != widok.at(i).zaksiegowana)
                ++ile; // also one whose transfer warned: the run stops after it
            if (postep)
                postep(i);
            if (!ok)
                break;
            i += ksiegowanie ? 1 : -1;
            continue;
        }
        const WynikGrupy g = Grupa(widok, i, ksiegowanie, limit, postep);
        ile += g.zrobione;
        if (g.koniec)
            break;
        i = g.nastepna;
    }
    return ile;
}

} // namespace

int ZaksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep)
{
    const int wszystkie = std::max(0, int(widok.size()) - od);
    return Przebieg(widok, od, true, limit, [&](int j) {
        if (postep)
            postep(j - od + 1, wszystkie);
    });
}

int OdksiegujZbiorczo(QVector<PozycjaWidoku> &widok, int od, const QDate &limit,
                      const std::function<void(int, int)> &postep)
{
    const int wszystkie = std::max(0, od + 1);
    return Przebieg(widok, std::min(od, int(widok.size()) - 1), false, limit, [&](int j) {
        if (postep)
            postep(od - j + 1, wszystkie);
    });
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
            KontekstKwot kontekst(QStringLiteral("operacja ") + NazwaOperacji(s.wiersze[i].NUMER, s.wiersze[i].DATA));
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
