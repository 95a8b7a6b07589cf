// The core of the posting engine: one operation posted or unposted inside a unit of work.
#include "Ksiegowosc/SilnikKsiegowania.h"

#include "Baza/Schemat.h"
#include "Ksiegowosc/JednostkaPracy.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <algorithm>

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
const QString NicNieZapisano = QStringLiteral("Nic z tej operacji nie zostało zapisane.");

// A unit of work that cannot go on with the operation: what happened (`zdanie`), then what stays
// of it, then what the user can do about it (`rada`).
class BladOperacji : public BladBazy
{
public:
    BladOperacji(const QString &zdanie, const QString &rada)
        : BladBazy(zdanie + QLatin1Char(' ') + NicNieZapisano + (rada.isEmpty() ? QString() : QLatin1Char(' ') + rada)),
          m_zdanie(zdanie), m_rada(rada)
    {
    }
    QString zdanie() const { return m_zdanie; }
    QString rada() const { return m_rada; }

private:
    QString m_zdanie, m_rada;
};

constexpr Money MaksKurs = 2147483647; // the KURS domain: a 32-bit scaled integer

// A layer the FIFO walk of `op` consumed that carries a PLN correction: "nr 1 z dnia
// 01.03.2024" with its correction; empty when none. Matched by the walk's historical rows,
// written in this unit.
QString WarstwaZKorekta(const OperacjaKsiegowana &op, JednostkaSilnika &j, Money &korekta)
{
    Zapytanie &q = j(QStringLiteral(
        "SELECT FIRST 1 r.NUMER, r.DATA, r.KOREKTAPLN FROM HISTORYCZNE h JOIN RACHUNEK r ON "
        "r.IDRACHUNKIWAL = :K AND r.ZAKSIEGOWANY = 'Y' AND r.IDRACHUNEK <> h.IDRACHUNEK AND r.NUMER = h.NUMER AND "
        "r.DATA = h.DATA AND r.KURS = h.KURS AND r.JEDNOSTKA = h.JEDNOSTKA AND r.KOREKTAPLN <> 0 "
        "WHERE h.IDRACHUNEK = :ID ORDER BY h.DATA, h.IDHISTORYCZNE"));
    q.UstawInt(QStringLiteral("K"), op.IDRACHUNKIWAL);
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    q.Otworz();
    QString nazwa;
    if (!q.Eof()) {
        nazwa = NazwaOperacji(q.Tekst(0), q.Data(1));
        korekta = q.Kwota(2);
    }
    q.Zamknij();
    return nazwa;
}

// A rate about to be stored must fit the KURS domain; otherwise the whole unit rolls back with
// the cause: for a historical FIFO rate, the PLN correction of a layer it consumed when one
// carries a correction (spread over a small part, it can outweigh the part's own value).
void SprawdzZakresKursu(const OperacjaKsiegowana &op, const char *kolumna, Money wartosc, JednostkaSilnika &j)
{
    if (wartosc <= MaksKurs && wartosc >= -MaksKurs)
        return;
    const QLatin1String k(kolumna);
    const QString nazwaKursu = k == QLatin1String("HISTORFIFO")  ? QStringLiteral("kurs historyczny FIFO")
                               : k == QLatin1String("HISTORAVG") ? QStringLiteral("kurs historyczny AVG")
                                                                 : QStringLiteral("kurs");
    const QString zdanie = QStringLiteral("Operacji ") + NazwaOperacji(op.NUMER, op.DATA) +
                           QStringLiteral(" nie można zaksięgować: jej ") + nazwaKursu + QStringLiteral(" wyniósłby ") +
                           TekstKursuZJednostka(wartosc, op.JEDNOSTKA) +
                           QStringLiteral(", a kurs w bazie danych może wynosić najwyżej ") +
                           KwotaNaTekst(MaksKurs, 4) + QLatin1Char('.');
    if (k == QLatin1String("HISTORFIFO")) {
        Money korekta = 0;
        const QString warstwa = WarstwaZKorekta(op, j, korekta);
        if (!warstwa.isEmpty())
            throw BladOperacji(zdanie + QStringLiteral(" Przyczyną jest korekta PLN (") + KwotaNaTekst(korekta, 2) +
                                   QStringLiteral(") operacji ") + warstwa +
                                   QStringLiteral(", z której pochodzi rozliczana część waluty: rozłożona na tę część "
                                                  "jest większa od jej wartości według kursu."),
                               QStringLiteral("Proszę sprawdzić korektę PLN tamtej operacji."));
    }
    throw BladOperacji(zdanie, QStringLiteral("Proszę sprawdzić kursy i jednostki kursów operacji na tym rachunku."));
}

const QString SqlOperacji = QStringLiteral(
    "SELECT IDRACHUNEK, IDRACHUNKIWAL, IDKONTRAHENT, IDWALUTA, JEDNOSTKA, DOIDRACHUNEK, NUMER, ZAKSIEGOWANY, "
    "ZALOKOWANY, NIEOBLICZAJ, DATA, DEBET, CREDIT, KURS, KOREKTAPLN, KWOTADOROZLICZ, SALDO, DEBETROZLICZ, "
    "CREDITROZLICZ, ROZNICADODATNIA, HISTORFIFO, RAVG, HISTORAVG FROM RACHUNEK WHERE IDRACHUNEK=:ID");

void CzytajOperacjeZ(Zapytanie &q, int idRachunek, OperacjaKsiegowana &op, bool &jest)
{
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    jest = !q.Eof();
    if (jest) {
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
    }
    q.Zamknij();
}

bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, JednostkaSilnika &j)
{
    bool jest = false;
    CzytajOperacjeZ(j(SqlOperacji), idRachunek, op, jest);
    return jest;
}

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

bool JestNiezaksiegowanaPrzed(const OperacjaKsiegowana &op, JednostkaSilnika &j)
{
    return JestWiersz(j(SqlNiezaksiegowanejPrzed), op);
}

bool JestZaksiegowanaPo(const OperacjaKsiegowana &op, JednostkaSilnika &j)
{
    return JestWiersz(j(SqlZaksiegowanejPo), op);
}

// The columns posting and unposting write, in one guarded statement that must change the row.
const QString SqlZapisu = QStringLiteral(
    "UPDATE RACHUNEK SET ZAKSIEGOWANY=:Z, SALDO=:SALDO, DEBETROZLICZ=:DR, CREDITROZLICZ=:CR, "
    "ROZNICADODATNIA=:RD, HISTORFIFO=:HF, RAVG=:RAVG, HISTORAVG=:HA, KURS=:KURS, JEDNOSTKA=:J "
    "WHERE IDRACHUNEK=:ID AND ZALOKOWANY IS DISTINCT FROM 'Z' AND ");
const QString SqlZapisuKsiegowania = SqlZapisu + QStringLiteral("ZAKSIEGOWANY IS DISTINCT FROM 'Y'");
const QString SqlZapisuOdksiegowania = SqlZapisu + QStringLiteral("ZAKSIEGOWANY='Y'");

void ZapiszOperacje(const OperacjaKsiegowana &op, bool ksiegowanie, JednostkaSilnika &j)
{
    SprawdzZakresKursu(op, "HISTORFIFO", op.HISTORFIFO, j);
    SprawdzZakresKursu(op, "HISTORAVG", op.HISTORAVG, j);
    SprawdzZakresKursu(op, "KURS", op.KURS, j);
    Zapytanie &q = j(ksiegowanie ? SqlZapisuKsiegowania : SqlZapisuOdksiegowania);
    q.UstawTekst(QStringLiteral("Z"), ksiegowanie ? QStringLiteral("Y") : QStringLiteral("N"));
    q.UstawKwote(QStringLiteral("SALDO"), op.SALDO);
    q.UstawKwote(QStringLiteral("DR"), op.DEBETROZLICZ);
    q.UstawKwote(QStringLiteral("CR"), op.CREDITROZLICZ);
    q.UstawKwote(QStringLiteral("RD"), op.ROZNICADODATNIA);
    q.UstawKurs(QStringLiteral("HF"), op.HISTORFIFO);
    q.UstawKwote(QStringLiteral("RAVG"), op.RAVG);
    q.UstawKurs(QStringLiteral("HA"), op.HISTORAVG);
    q.UstawKurs(QStringLiteral("KURS"), op.KURS);
    q.UstawInt(QStringLiteral("J"), op.JEDNOSTKA); // a unit already stored, written back as it stands
    q.UstawInt(QStringLiteral("ID"), op.IDRACHUNEK);
    WykonajStrzezone(q, op.IDRACHUNEK);
    WymagajJednegoWiersza(q, op.IDRACHUNEK);
}

// ---- 128-bit sums ---------------------------------------------------------------------------

__int128 Nwd(__int128 a, __int128 b)
{
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Per unit, the sum of amount x rate and the sum of amounts of an account's posted deposits.
struct GrupaJednostki
{
    int jednostka = 0;
    __int128 iloczyn = 0; // sum of amount x rate
    __int128 kwota = 0;   // sum of amounts
};

struct SumyAVG
{
    std::vector<GrupaJednostki> grupy;
    __int128 suma = 0;

    // Adds (znak 1) or takes away (-1) a deposit; all or nothing.
    void Dodaj(int jednostka, Money debet, Money kurs, int znak)
    {
        std::vector<GrupaJednostki> g = grupy;
        auto it = std::find_if(g.begin(), g.end(), [&](const auto &x) { return x.jednostka == jednostka; });
        if (it == g.end()) {
            g.push_back({jednostka, 0, 0});
            it = g.end() - 1;
        }
        it->iloczyn = SumaI128(it->iloczyn, znak * (__int128(debet) * kurs));
        it->kwota = SumaI128(it->kwota, znak * __int128(debet));
        const __int128 s = SumaI128(suma, znak * __int128(debet));
        grupy = std::move(g);
        suma = s;
    }
};

// The account's posted deposits summed afresh in the transaction.
SumyAVG CzytajSumy(int idRachunkiWal, Transakcja &tr)
{
    SumyAVG s;
    // per unit and rate the sum of the amounts (an exact NUMERIC sum); the products in 128 bits
    const QString warunek = QStringLiteral("FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='Y' AND DEBET>0 AND "
                                           "JEDNOSTKA>0");
    try {
        Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA, KURS, SUM(DEBET) ") + warunek +
                            QStringLiteral(" GROUP BY JEDNOSTKA, KURS"));
        q.UstawInt(QStringLiteral("K"), idRachunkiWal);
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            s.Dodaj(q.Int(0), q.Kwota(2), q.Kwota(1), 1);
        q.Zamknij();
    } catch (const BladBazy &b) {
        if (!JestPrzepelnieniemBazy(b))
            throw;
        // the engine's 64-bit sum of one rate's deposits overflowed (the sums here are 128-bit):
        // the deposits one by one
        s = SumyAVG();
        Zapytanie q(tr, QStringLiteral("SELECT JEDNOSTKA, KURS, DEBET ") + warunek);
        q.UstawInt(QStringLiteral("K"), idRachunkiWal);
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            s.Dodaj(q.Int(0), q.Kwota(2), q.Kwota(1), 1);
        q.Zamknij();
    }
    return s;
}

Money KursSredni(const SumyAVG &sumy, int jednostka)
{
    if (sumy.suma == 0)
        return 0;
    __int128 wspolna = 1; // the least common multiple of the units
    for (const GrupaJednostki &g : sumy.grupy)
        wspolna = IloczynI128(wspolna / Nwd(wspolna, g.jednostka), g.jednostka);
    __int128 licznik = 0;
    for (const GrupaJednostki &g : sumy.grupy)
        licznik = SumaI128(licznik, IloczynI128(g.iloczyn, wspolna / g.jednostka));
    // (sum amount x rate / unit) / (sum amount) per one unit, times the withdrawal's unit
    return ZaokraglijIloraz(4, IloczynI128(licznik, jednostka), IloczynI128(sumy.suma, wspolna));
}

} // namespace

// ---- the kept sums of the average rate ---------------------------------------------------------

// The sums of one account, kept between the engine's units of work. They hold while nobody else
// has written to the account since the engine's last unit on it: every unit that changes an
// account locks the account's row, so the row's record version, read in the snapshot before the
// lock, is then the transaction of that last unit.
class PamiecSumAVG
{
public:
    QString baza;
    int konto = 0;
    qint64 wersja = -1; // the transaction the sums hold after; -1 none
    SumyAVG sumy;
};

// The kept sums through one unit of work: found valid for the state the unit's lock saw (or read
// afresh), changed as the unit posts and unposts deposits, and afterwards kept for the unit's
// own transaction when it committed, for the state before it when it rolled back unchanged, and
// dropped otherwise.
class StrazSumAVG
{
public:
    StrazSumAVG(PamiecSumAVG &p, int konto) : m_p(p), m_konto(konto) {}
    ~StrazSumAVG()
    {
        if (!m_zakonczona)
            Wycofana();
    }
    StrazSumAVG(const StrazSumAVG &) = delete;
    StrazSumAVG &operator=(const StrazSumAVG &) = delete;

    // A new attempt's transaction, just before the locks: the account row's record version and
    // the transaction itself.
    void PrzedBlokada(Transakcja &tr)
    {
        if (m_zmieniona)
            Porzuc(); // an earlier attempt changed them and did not commit
        m_uzyta = false;
        m_zmieniona = false;
        Zapytanie w(tr, QStringLiteral("SELECT RDB$RECORD_VERSION, CURRENT_TRANSACTION FROM RACHUNKIWAL "
                                       "WHERE IDRACHUNKIWAL=:K"));
        w.UstawInt(QStringLiteral("K"), m_konto);
        w.Otworz();
        m_przed = w.Eof() ? -1 : w.Int64(0);
        m_biezaca = w.Eof() ? -1 : w.Int64(1);
        w.Zamknij();
    }

    // The sums of the account in this unit: kept ones when they hold, else read afresh.
    SumyAVG &Sumy(int idRachunkiWal, Transakcja &tr)
    {
        const QString baza = tr.baza().Lokalizacja();
        const bool tegoKonta = idRachunkiWal == m_konto && m_p.konto == idRachunkiWal && m_p.baza == baza;
        if (tegoKonta && (m_uzyta || (m_p.wersja >= 0 && m_p.wersja == m_przed))) {
            m_uzyta = true;
            return m_p.sumy;
        }
        if (idRachunkiWal != m_konto) {
            // another account's (not kept): read for this one use
            m_obce = CzytajSumy(idRachunkiWal, tr);
            return m_obce;
        }
        Porzuc();
        m_p.sumy = CzytajSumy(idRachunkiWal, tr);
        m_p.baza = baza;
        m_p.konto = idRachunkiWal;
        m_uzyta = true;
        return m_p.sumy;
    }

    // A deposit posted (znak 1) or unposted (-1) in this unit.
    void Dodaj(int idRachunkiWal, int jednostka, Money debet, Money kurs, int znak)
    {
        if (!m_uzyta || idRachunkiWal != m_konto)
            return;
        m_zmieniona = true;
        try {
            m_p.sumy.Dodaj(jednostka, debet, kurs, znak);
        } catch (...) {
            Porzuc();
            throw;
        }
    }

    void Zatwierdzona()
    {
        m_zakonczona = true;
        if (m_uzyta)
            m_p.wersja = m_biezaca;
        else if (m_p.konto == m_konto)
            Porzuc();
    }

    void Wycofana()
    {
        m_zakonczona = true;
        // unchanged, they describe the state before the unit, which the rollback brings back
        if (m_uzyta && !m_zmieniona)
            m_p.wersja = m_przed;
        else if (m_zmieniona)
            Porzuc();
    }

private:
    void Porzuc()
    {
        m_p.wersja = -1;
        m_p.konto = 0;
        m_p.sumy = SumyAVG();
        m_uzyta = false;
    }

    PamiecSumAVG &m_p;
    int m_konto;
    qint64 m_przed = -1, m_biezaca = -1;
    bool m_uzyta = false, m_zmieniona = false, m_zakonczona = false;
    SumyAVG m_obce;
};

SilnikKsiegowania::SilnikKsiegowania() : m_pamiec(std::make_unique<PamiecSumAVG>()) {}

SilnikKsiegowania::~SilnikKsiegowania() = default;

JednostkaSilnika::JednostkaSilnika(Transakcja &tr, StrazSumAVG &sumy) : m_tr(tr), m_sumy(sumy) {}

JednostkaSilnika::~JednostkaSilnika() = default;

Zapytanie &JednostkaSilnika::operator()(const QString &sql)
{
    for (const auto &z : m_zapytania)
        if (z.first.constData() == sql.constData() || z.first == sql)
            return *z.second;
    m_zapytania.emplace_back(sql, std::make_unique<Zapytanie>(m_tr, sql));
    return *m_zapytania.back().second;
}

void WykonajJednostke(SilnikKsiegowania &silnik, const QVector<int> &konta, int konto,
                      const std::function<void(JednostkaSilnika &)> &praca, KoniecJednostki koniec)
{
    StrazSumAVG straz(silnik.pamiec(), konto);
    WykonajNaRachunkach(
        konta,
        [&](Transakcja &tr) {
            JednostkaSilnika j(tr, straz);
            praca(j);
        },
        nullptr, [&](Transakcja &tr) { straz.PrzedBlokada(tr); }, koniec);
    if (koniec == KoniecJednostki::Zatwierdz)
        straz.Zatwierdzona();
    else
        straz.Wycofana();
}

// ---- reading ------------------------------------------------------------------------------------

QVector<PozycjaWidoku> WczytajPozycjeWidoku(int idRachunkiWal)
{
    // the view's columns under their names
    struct Wiersz
    {
        int IDRACHUNEK = 0, IDRACHUNKIWAL = 0, IDKONTRAHENT = 0, JEDNOSTKA = 0, DOIDRACHUNEK = 0;
        QDate DATA;
        QString ZAKSIEGOWANY, ZALOKOWANY;
        Money DEBET = 0, CREDIT = 0, SALDO = 0, KURS = 0, KWOTADOROZLICZ = 0;
    };
    QVector<PozycjaWidoku> w;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK, IDKONTRAHENT, DATA, ZAKSIEGOWANY, ZALOKOWANY, DEBET, CREDIT, "
                                   "SALDO, KURS, JEDNOSTKA, KWOTADOROZLICZ, DOIDRACHUNEK FROM RACHUNEK "
                                   "WHERE IDRACHUNKIWAL=:K ORDER BY DATA, IDRACHUNEK"));
    q.UstawInt(QStringLiteral("K"), idRachunkiWal);
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        Wiersz r;
        r.IDRACHUNEK = q.Int(0);
        r.IDKONTRAHENT = q.Int(1);
        r.DATA = q.Data(2);
        r.ZAKSIEGOWANY = q.Tekst(3);
        r.ZALOKOWANY = q.Tekst(4);
        r.DEBET = q.Kwota(5);
        r.CREDIT = q.Kwota(6);
        r.SALDO = q.Kwota(7);
        r.KURS = q.Kwota(8);
        r.JEDNOSTKA = q.Int(9);
        r.KWOTADOROZLICZ = q.Kwota(10);
        r.DOIDRACHUNEK = q.Int(11);
        r.IDRACHUNKIWAL = idRachunkiWal;
        w << PozycjaWidokuZ(r);
    }
    q.Zamknij();
    tr.Commit();
    return w;
}

bool CzytajOperacje(int idRachunek, OperacjaKsiegowana &op, Transakcja &tr)
{
    Zapytanie q(tr, SqlOperacji);
    bool jest = false;
    CzytajOperacjeZ(q, idRachunek, op, jest);
    return jest;
}

QString OpisOperacji(const OperacjaKsiegowana &op)
{
    return OpisOperacji(op.NUMER, op.DATA);
}

QString TekstKursuZJednostka(Money kurs, int jednostka, bool separatorTysiecy)
{
    const QString t = KwotaNaTekst(kurs, 4, separatorTysiecy);
    return jednostka > 1 && kurs != 0 ? t + QStringLiteral(" / ") + QString::number(jednostka) : t;
}

Money KursSredniRachunku(int idRachunkiWal, int jednostka, Transakcja &tr)
{
    return KursSredni(CzytajSumy(idRachunkiWal, tr), jednostka);
}

QString WierszLoguZmianyKursu(const OperacjaKsiegowana &op)
{
    return Wyrownaj(op.NUMER, QLatin1Char('L'), 30) + QLatin1Char(' ') +
           Wyrownaj(op.DATA.toString(QLatin1String(FormatDaty)), QLatin1Char('L'), 10) + QLatin1Char(' ') +
           Wyrownaj(KwotaNaTekst(op.DEBET, 2), QLatin1Char('R'), 15) +
           Wyrownaj(KwotaNaTekst(op.CREDIT, 2), QLatin1Char('R'), 15) + QStringLiteral("  ") +
           Wyrownaj(KwotaNaTekst(op.KURS, 4), QLatin1Char('R'), 8);
}

// ---- the steps ----------------------------------------------------------------------------------

namespace {

const QString SqlSaldaPoprzedniej = QStringLiteral(
    // the order of a descending index (IDRACHUNKIWAL, ZAKSIEGOWANY, DATA, IDRACHUNEK): one row read
    "SELECT FIRST 1 IDRACHUNEK, SALDO FROM RACHUNEK WHERE IDRACHUNKIWAL=:K AND ZAKSIEGOWANY='Y' AND DATA<=:D AND "
    "(DATA<:D OR IDRACHUNEK<:ID) PLAN (RACHUNEK ORDER RACHUNEK_KOLEJNOSC) "
    "ORDER BY IDRACHUNKIWAL DESC, ZAKSIEGOWANY DESC, DATA DESC, IDRACHUNEK DESC");

// SALDO of the operation before it (the account's last posted one); 0 and `pierwsza` true when
// there is none. `idPoprzedniej` receives its id (0 when none).
Money SaldoPoprzedniej(const OperacjaKsiegowana &op, JednostkaSilnika &j, bool &pierwsza, int &idPoprzedniej)
{
    Zapytanie &q = j(SqlSaldaPoprzedniej);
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

// SALDO := the previous balance (the opening balance before the first operation) + DEBET - CREDIT.
void PrzeliczSaldoOperacji(OperacjaKsiegowana &op, Transakcja &tr, bool pierwsza, Money saldoPoprzedniej)
{
    const Money baza = pierwsza ? SaldoPoczatkowe(op.IDRACHUNKIWAL, &tr) : saldoPoprzedniej;
    op.SALDO = DoKwoty(__int128(baza) + op.DEBET - op.CREDIT);
}

// The part settled against the previous balance.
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
    return ZaokraglijIloraz(4, IloczynI128(__int128(pln) * SkalaKwoty, jednostka > 0 ? jednostka : 1), czesc);
}

bool KursZmienionyPoRozliczeniu(const OperacjaKsiegowana &op, Transakcja &tr)
{
    return op.KWOTADOROZLICZ > 0 && JestRozliczeniePoInnymKursie(op.IDRACHUNEK, op.KURS, &tr);
}

// The FIFO steps. HISTORFIFO is stored per the operation's own unit (JEDNOSTKA): the PLN cost
// (value) of the covered part x JEDNOSTKA / the covered part, to four decimals.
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

void ZaksiegujWyplateAVG(OperacjaKsiegowana &op, JednostkaSilnika &j)
{
    if (op.CREDIT <= 0 || op.JEDNOSTKA <= 0)
        return;
    const Money avg = KursSredni(j.sumy().Sumy(op.IDRACHUNKIWAL, j.tr()), op.JEDNOSTKA);
    Money roznica = 0;
    if (avg != 0)
        roznica = SumaKwot(ZaokraglijIloraz(2, IloczynI128(__int128(op.KURS) - avg, op.CREDIT),
                                            __int128(op.JEDNOSTKA) * SkalaKwoty),
                           Zaokraglij(2, op.KOREKTAPLN));
    op.HISTORAVG = avg;
    if (op.BezRoznic())
        roznica = 0;
    op.RAVG = roznica;
}

// The unit a transfer withdrawal (which has no rate of its own) takes when it is posted, so that
// its historical rates keep four decimals where the account's deposits are quoted per 100 or
// more units: the largest unit of the account's posted deposits (1 when none).
int JednostkaWyplatyPrzelewu(int idRachunkiWal, JednostkaSilnika &j)
{
    int jednostka = 1;
    for (const GrupaJednostki &g : j.sumy().Sumy(idRachunkiWal, j.tr()).grupy)
        if (g.kwota > 0 && g.jednostka > jednostka)
            jednostka = g.jednostka;
    return jednostka;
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

} // namespace

// ---- posting and unposting in a unit -------------------------------------------------------------

void Ksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, const PrzygotowanieKsiegowania &p, JednostkaSilnika &j,
             WynikKsiegowania &wynik)
{
    Transakcja &tr = j.tr();
    const PozycjaWidoku &w = widok.at(wiersz);
    OperacjaKsiegowana &op = wynik.op;
    op = OperacjaKsiegowana();
    wynik.wpiszLog = false;
    wynik.ostrzezenia.clear();
    if (!CzytajOperacje(w.IDRACHUNEK, op, j) || op.IDRACHUNKIWAL != w.IDRACHUNKIWAL)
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
        s.wKolejnosci = !JestNiezaksiegowanaPrzed(op, j) && !JestZaksiegowanaPo(op, j);
        if (s.wKolejnosci)
            s.saldoPoprzedniej = saldo = SaldoPoprzedniej(op, j, pierwsza, idPoprzedniej);
    }
    const QString odmowa = OdmowaKsiegowania(s);
    if (!odmowa.isEmpty())
        throw OdmowaZapisu(odmowa);
    // the state passes them: a view that does not show it is stale
    if (!ZgodnyZWidokiem(w, op) || (p.pytania && !TaSamaOperacja(op, p.przed)) || pierwsza != (wiersz == 0) ||
        (!pierwsza && (idPoprzedniej != widok.at(wiersz - 1).IDRACHUNEK || saldo != widok.at(wiersz - 1).SALDO)) ||
        (op.Przelew() && !p.przelew))
        throw KonfliktStanowisk(op.IDRACHUNEK);
    if (p.poSprawdzeniu)
        p.poSprawdzeniu(op, tr);
    // the operation's own PLN value (with its correction) must fit, or its layer could never be
    // consumed later
    SprawdzWartoscPLNOperacji(op.NUMER, op.DATA, SumaKwot(op.DEBET, op.CREDIT), op.KURS, op.JEDNOSTKA,
                              op.KOREKTAPLN);
    if (op.CREDITROZLICZ < 0)
        op.CREDITROZLICZ = 0; // computed from now on
    if (LogZmianyKursuOtwarty && op.KWOTADOROZLICZ > 0)
        wynik.wpiszLog = KursZmienionyPoRozliczeniu(op, tr);

    PrzeliczSaldoOperacji(op, tr, pierwsza, saldo);
    RozliczZSaldem(op);
    // a transfer withdrawal has no rate of its own: its historical rates are kept in the unit of
    // the deposits it draws on
    if (op.Przelew() && op.KURS == 0 && op.CREDIT > 0)
        op.JEDNOSTKA = JednostkaWyplatyPrzelewu(op.IDRACHUNKIWAL, j);
    ZaksiegujWyplateFIFO(op, tr);
    ZaksiegujWplateFIFO(op, tr);
    ZaksiegujWyplateAVG(op, j);
    op.ZAKSIEGOWANY = QStringLiteral("Y");
    j.sumy().Sumy(op.IDRACHUNKIWAL, tr);
    ZapiszOperacje(op, true, j);
    if (op.DEBET > 0 && op.JEDNOSTKA > 0)
        j.sumy().Dodaj(op.IDRACHUNKIWAL, op.JEDNOSTKA, op.DEBET, op.KURS, 1);
}

void Odksieguj(const QVector<PozycjaWidoku> &widok, int wiersz, JednostkaSilnika &j, WynikKsiegowania &wynik,
               const std::function<void(const OperacjaKsiegowana &op)> &przedZmianami)
{
    Transakcja &tr = j.tr();
    const PozycjaWidoku &w = widok.at(wiersz);
    OperacjaKsiegowana &op = wynik.op;
    op = OperacjaKsiegowana();
    wynik.wpiszLog = false;
    wynik.ostrzezenia.clear();
    if (!CzytajOperacje(w.IDRACHUNEK, op, j) || op.IDRACHUNKIWAL != w.IDRACHUNKIWAL)
        throw KonfliktStanowisk(w.IDRACHUNEK);
    KontekstKwot kontekst(OpisOperacji(op));
    if (op.Zalokowana())
        throw OdmowaZapisu(TekstEdytowanaOdksieg);
    if (!op.Zaksiegowana())
        throw OdmowaZapisu(TekstNieZaksiegowana);
    if (JestZaksiegowanaPo(op, j))
        throw OdmowaZapisu(TekstKolejnoscOdksieg);
    if (!ZgodnyZWidokiem(w, op) || op.SALDO != w.SALDO)
        throw KonfliktStanowisk(op.IDRACHUNEK);
    if (przedZmianami)
        przedZmianami(op);
    op.SALDO = 0;
    CofnijFIFOWyplaty(op, tr);
    CofnijFIFOWplaty(op, tr);
    op.DEBETROZLICZ = 0;
    op.CREDITROZLICZ = 0;
    CofnijAVGWyplaty(op);
    if (op.Przelew() && op.KURS == 0)
        op.JEDNOSTKA = 1; // the unit the transfer was entered with
    UsunHistoryczne(op.IDRACHUNEK, &tr);
    op.ZAKSIEGOWANY = QStringLiteral("N");
    j.sumy().Sumy(op.IDRACHUNKIWAL, tr);
    ZapiszOperacje(op, false, j);
    if (op.DEBET > 0 && op.JEDNOSTKA > 0)
        j.sumy().Dodaj(op.IDRACHUNKIWAL, op.JEDNOSTKA, op.DEBET, op.KURS, -1);
}

// ---- refusals, questions and messages ------------------------------------------------------------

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

bool WymagaPytan(const PozycjaWidoku &w)
{
    return (w.KWOTADOROZLICZ > 0 && !LogZmianyKursuOtwarty) || (w.DOIDRACHUNEK > 0 && w.KURS == 0) ||
           w.DOIDRACHUNEK == -1;
}

bool Odmow(const QString &tekst)
{
    KomunikatBlad(tekst);
    return false;
}

bool PytaniaKsiegowania(const QVector<PozycjaWidoku> &widok, int wiersz, PrzygotowanieKsiegowania &p,
                        SilnikKsiegowania &silnik, bool zbiorczo)
{
    const PozycjaWidoku &w = widok.at(wiersz);
    p.pytania = true;
    try {
        bool zmieniony = false;
        {
            Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
            if (!CzytajOperacje(w.IDRACHUNEK, p.przed, tr) || !ZgodnyZWidokiem(w, p.przed)) {
                // the unit of work tells what changed
                p.pytania = false;
                return true;
            }
            zmieniony = !LogZmianyKursuOtwarty && KursZmienionyPoRozliczeniu(p.przed, tr);
            tr.Commit();
        }
        if (zmieniony && KomunikatPytanie(TekstPytanieKurs, QStringLiteral("OSTRZEŻENIE !"), 36) == 6 &&
            silnik.uslugi.PokazRozliczeniaOperacji)
            silnik.uslugi.PokazRozliczeniaOperacji(p.przed.NUMER, p.przed.IDRACHUNEK, p.przed.IDWALUTA,
                                                   p.przed.CREDIT >= p.przed.DEBET);
    } catch (const BladBazy &b) {
        return Odmow(TekstBleduKsiegowania(b, w, p.przed, zbiorczo));
    }
    return true;
}

QString TekstBledu(const BladBazy &b, const QString &coNieUdalo, const QString &coZostaje, bool zbiorczo)
{
    if (const auto *k = dynamic_cast<const KonfliktStanowisk *>(&b))
        return zbiorczo ? k->zdanie() + QLatin1Char(' ') + coZostaje : b.komunikat();
    if (const auto *o = dynamic_cast<const BladOperacji *>(&b))
        return zbiorczo ? o->zdanie() + QLatin1Char(' ') + coZostaje +
                              (o->rada().isEmpty() ? QString() : QLatin1Char(' ') + o->rada())
                        : b.komunikat();
    if (dynamic_cast<const PrzepelnienieKwoty *>(&b)) {
        if (!zbiorczo)
            return b.komunikat();
        // what overflowed, where and the value (the first line), then what stays of the run
        const QString t = b.komunikat();
        const int koniec = t.lastIndexOf(QLatin1Char('\n'));
        return (koniec > 0 ? t.left(koniec) : t) + QLatin1Char('\n') + coZostaje;
    }
    if (b.kodGds() == 0 && b.kodSql() == 0)
        return b.komunikat(); // the program's own refusal: nothing of the operation was done
    // the engine's error already says its cause and carries its text as the detail
    return coNieUdalo + QStringLiteral(" nie powiodło się. ") + coZostaje + QStringLiteral("\n\n") +
           b.komunikat().trimmed();
}

QString NazwaDoBledu(const PozycjaWidoku &w, const OperacjaKsiegowana &op)
{
    return op.IDRACHUNEK == w.IDRACHUNEK ? NazwaOperacji(op.NUMER, op.DATA) : NazwaOperacji(QString(), w.DATA);
}

QString TekstPozostajaPrzedNia(bool ksiegowanie)
{
    return ksiegowanie ? QStringLiteral("Operacje zaksięgowane przed nią pozostają zaksięgowane.")
                       : QStringLiteral("Operacje odksięgowane przed nią pozostają odksięgowane.");
}

QString TekstBleduKsiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op, bool zbiorczo)
{
    return TekstBledu(b, QStringLiteral("Zaksięgowanie operacji ") + NazwaDoBledu(w, op),
                      NicNieZapisano + (zbiorczo ? QLatin1Char(' ') + TekstPozostajaPrzedNia(true) : QString()),
                      zbiorczo);
}

QString TekstBleduOdksiegowania(const BladBazy &b, const PozycjaWidoku &w, const OperacjaKsiegowana &op,
                                bool zbiorczo)
{
    return TekstBledu(b, QStringLiteral("Odksięgowanie operacji ") + NazwaDoBledu(w, op),
                      NicNieZapisano + (zbiorczo ? QLatin1Char(' ') + TekstPozostajaPrzedNia(false) : QString()),
                      zbiorczo);
}

void Zastosuj(PozycjaWidoku &pw, const OperacjaKsiegowana &op)
{
    pw.zaksiegowana = op.Zaksiegowana();
    pw.SALDO = op.SALDO;
    pw.KURS = op.KURS;
    pw.JEDNOSTKA = op.JEDNOSTKA;
}

void PoZaksiegowaniu(const WynikKsiegowania &w, const PrzygotowanieKsiegowania &p)
{
    if (w.wpiszLog) {
        LogZmianyKursuNiepusty = true;
        try {
            WpiszLogZmianyKursu(WierszLoguZmianyKursu(w.op));
        } catch (const BladPliku &b) {
            KomunikatBlad(b.komunikat());
        }
    }
    for (const QString &t : w.ostrzezenia)
        KomunikatOstrzezenie(t);
    for (const QString &t : p.bledyPo)
        KomunikatBlad(t);
}
