/*
 * Inserts test fixtures for currency accounts straight into the database and reads accounts back
 * as text so that two states can be compared exactly. Accounts and operations are written with
 * FirmaTestowa, KontrahentTestowy and EuroTestowe, and DodajFirmeTestowa upserts the first two.
 * Every operation insert goes through SqlWstawienia and Wstaw. Each public helper opens its own
 * transaction on BazaDanych() and commits it before returning. The picture functions list columns
 * from the Firebird system table through Kolumny and render them with JakoTekst, so a column added
 * to RACHUNEK or HISTORYCZNE shows up in the picture without code changes.
 */
#include "RachunekTestowy.h"

#include "Baza/Baza.h"
#include "Ksiegowosc/Zapisy.h"

#include <QRandomGenerator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

// Parses a decimal literal into fixed-point Money. The integer part is multiplied by SkalaKwoty
// and the fraction is right-padded to four digits. The sign is stripped first and applied at the
// end, so "-0.5" stays negative even though its integer part is 0. Example: "-1.5" gives calosc 1
// and "5" padded to "5000", so the result is -(SkalaKwoty + 5000).
Money Kw(const char *tekst)
{
    const QString t = QString::fromLatin1(tekst);
    const bool minus = t.startsWith(QLatin1Char('-'));
    const QString a = minus ? t.mid(1) : t;
    const int kropka = a.indexOf(QLatin1Char('.'));
    const qint64 calosc = (kropka < 0 ? a : a.left(kropka)).toLongLong();
    const qint64 ulamek = (kropka < 0 ? QString() : a.mid(kropka + 1)).leftJustified(4, QLatin1Char('0')).toLongLong();
    const qint64 v = calosc * SkalaKwoty + ulamek;
    return minus ? -v : v;
}

void DodajFirmeTestowa()
{
    Transakcja tr(BazaDanych());
    // UPDATE OR INSERT ... MATCHING makes the call repeatable: on a database that already has the
    // row, it updates it instead of failing on a duplicate key.
    Zapytanie f(tr, QStringLiteral("UPDATE OR INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (:F, 'Firma') MATCHING (IDFIRMA)"));
    f.UstawInt(QStringLiteral("F"), FirmaTestowa);
    f.Wykonaj();
    Zapytanie k(tr, QStringLiteral("UPDATE OR INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1) VALUES (:K, 'Kontrahent') "
                                   "MATCHING (IDKONTRAHENT)"));
    k.UstawInt(QStringLiteral("K"), KontrahentTestowy);
    k.Wykonaj();
    // The company and the contractor commit together or not at all.
    tr.Commit();
}

int DodajKontoTestowe(Money saldoPoczatkowe)
{
    Transakcja tr(BazaDanych());
    // RETURNING hands back the generated id, which q.Int(0) reads once Wykonaj has run; the
    // account's other fields are fixed test values.
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (:F, :W, 'Bank', '1', '2020-01-01', :S, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.UstawInt(QStringLiteral("F"), FirmaTestowa);
    q.UstawInt(QStringLiteral("W"), EuroTestowe);
    q.UstawKwote(QStringLiteral("S"), saldoPoczatkowe);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

namespace {

// The single insert shared by both operation helpers. SALDO, the settled amounts, ROZNICADODATNIA
// and the RAVG/HISTOR* columns are literal 0 and ZAKSIEGOWANY is 'N', so each row arrives unposted
// with nothing computed. :D is bound once and fills both DATA and DATAPRZELI.
const QString SqlWstawienia = QStringLiteral(
    "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO, "
    "DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, ROZNICADODATNIA, ZAKSIEGOWANY, OPIS, "
    "RAVG, HISTORAVG, HISTORFIFO, NIEOBLICZAJ, DOIDRACHUNEK, KOREKTAPLN, KWOTADOROZLICZ) VALUES (:K, :F, :KO, :W, "
    ":N, :D, :DEBET, :CREDIT, 0, 0, 0, :KURS, :J, 'T/1', :D, 0, 'N', 'opis', 0, 0, 0, :NO, :DO, :KOR, :KDR) "
    "RETURNING IDRACHUNEK");

// Binds one NowaOperacja to a query that can be reused for many rows, runs it, and returns the id
// from RETURNING. An empty o.numer is replaced by "OP/<numer>".
int Wstaw(Zapytanie &q, int konto, const NowaOperacja &o, int numer)
{
    q.UstawInt(QStringLiteral("K"), konto);
    q.UstawInt(QStringLiteral("F"), FirmaTestowa);
    q.UstawInt(QStringLiteral("KO"), o.kontrahent);
    q.UstawInt(QStringLiteral("W"), EuroTestowe);
    q.UstawTekst(QStringLiteral("N"), o.numer.isEmpty() ? QStringLiteral("OP/%1").arg(numer) : o.numer);
    q.UstawDate(QStringLiteral("D"), o.data);
    q.UstawKwote(QStringLiteral("DEBET"), o.debet);
    q.UstawKwote(QStringLiteral("CREDIT"), o.credit);
    q.UstawKurs(QStringLiteral("KURS"), o.kurs);
    q.UstawInt(QStringLiteral("J"), o.jednostka);
    q.UstawTekst(QStringLiteral("NO"), o.nieObliczaj);
    q.UstawInt(QStringLiteral("DO"), o.doIdRachunek);
    q.UstawKwote(QStringLiteral("KOR"), o.korekta);
    q.UstawKwote(QStringLiteral("KDR"), o.kwotaDoRozlicz);
    q.Wykonaj();
    return q.Int(0);
}

} // namespace

int DodajOperacjeTestowa(int konto, const NowaOperacja &o)
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, SqlWstawienia);
    // Passes 0 as the sequence number, so every unnamed operation added here is numbered OP/0.
    const int id = Wstaw(q, konto, o, 0);
    tr.Commit();
    return id;
}

void DodajOperacjeLosowe(int konto, int ile, unsigned ziarno, const QDate &od, const QList<int> &jednostki)
{
    QRandomGenerator los(ziarno);
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, SqlWstawienia);
    std::vector<Money> warstwy; // free parts of the deposits, oldest first (a model to size withdrawals)
    // Index of the oldest layer that still has a free part; every layer before it is used up.
    size_t pierwsza = 0;
    Money saldo = 0;
    for (int i = 0; i < ile; ++i) {
        NowaOperacja o;
        // Three operations per day: i 0-2 fall on od, i 3-5 on the next day, and so on.
        o.data = od.addDays(i / 3);
        o.jednostka = jednostki.at(i % jednostki.size());
        // The rate is a random 30000-49999 times the unit, divided by 1000 for units of 10000 or
        // more. Example: a draw of 12345 gives 42345 for unit 1, 4234500 for unit 100, and
        // 42345*10000/1000 = 423450 for unit 10000.
        o.kurs = Money(30000 + los.bounded(20000)) * o.jednostka / (o.jednostka >= 10000 ? 1000 : 1);
        if (o.kurs > 2000000000)
            o.kurs = 2000000000;
        // Odd steps withdraw only while the balance is positive; otherwise the step becomes a
        // deposit.
        const bool wyplata = i % 2 == 1 && saldo > 0;
        if (!wyplata) {
            // A deposit is 1-200 whole units plus a random fraction below 10000 in Money's
            // smallest units.
            o.debet = Money(1 + los.bounded(200)) * SkalaKwoty + los.bounded(10000);
            warstwy.push_back(o.debet);
            saldo += o.debet;
        } else {
            // 1-3 layers: the free parts of the next layers, the last one in part
            const int ileWarstw = 1 + int(los.bounded(3));
            Money kwota = 0;
            size_t j = pierwsza;
            // Takes the whole free parts of the first ileWarstw-1 layers and half of the next, at
            // least 1. Example: free layers [100, 40, 60] with ileWarstw 2 give 100 + 20 = 120. If
            // the list runs out first, the last layer reached is taken whole.
            for (int k = 0; k < ileWarstw && j < warstwy.size(); ++k, ++j)
                kwota += k + 1 < ileWarstw ? warstwy[j] : std::max<Money>(1, warstwy[j] / 2);
            kwota = std::min(kwota, saldo);
            o.credit = kwota;
            Money reszta = kwota;
            // Consumes the withdrawal from the oldest layers. With 120 from [100, 40, ...], layer
            // 0 drops to 0 and pierwsza moves to 1, and layer 1 keeps 20.
            while (reszta > 0 && pierwsza < warstwy.size()) {
                const Money c = std::min(reszta, warstwy[pierwsza]);
                warstwy[pierwsza] -= c;
                reszta -= c;
                if (warstwy[pierwsza] == 0)
                    ++pierwsza;
            }
            saldo -= kwota;
        }
        // The loop index becomes the default number, so unnamed rows read OP/0, OP/1, and so on.
        Wstaw(q, konto, o, i);
    }
    tr.Commit();
}

namespace {

// Column names of a table in declared order, read from RDB$RELATION_FIELDS. TRIM removes the
// padding that system-table names carry.
QStringList Kolumny(Transakcja &tr, const char *tabela)
{
    QStringList k;
    Zapytanie q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:T "
                                   "ORDER BY RDB$FIELD_POSITION"));
    q.UstawTekst(QStringLiteral("T"), QString::fromLatin1(tabela));
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        k << q.Tekst(0);
    q.Zamknij();
    return k;
}

// Builds one SQL expression that concatenates NAME=value for every column, joined by '|'. NULL is
// rendered as '<null>' and every value is cast to VARCHAR(60). Names are double-quoted so they are
// used exactly as stored.
QString JakoTekst(const QStringList &kolumny, const QString &alias)
{
    QStringList w;
    for (const QString &k : kolumny)
        w << QStringLiteral("'%1=' || COALESCE(CAST(%2.\"%1\" AS VARCHAR(60)), '<null>')").arg(k, alias);
    return w.join(QStringLiteral(" || '|' || "));
}

} // namespace

QStringList ObrazOperacji(int konto, const QList<int> &ids)
{
    QStringList obraz;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    const QStringList kr = Kolumny(tr, "RACHUNEK");
    QStringList kh = Kolumny(tr, "HISTORYCZNE");
    // Dropping IDHISTORYCZNE keeps the picture independent of generated history ids; the rows are
    // still ordered by it.
    kh.removeAll(QStringLiteral("IDHISTORYCZNE"));

    Zapytanie q(tr, QStringLiteral("SELECT r.IDRACHUNEK, %1 FROM RACHUNEK r WHERE r.IDRACHUNKIWAL=:K ORDER BY r.IDRACHUNEK")
                        .arg(JakoTekst(kr, QStringLiteral("r"))));
    q.UstawInt(QStringLiteral("K"), konto);
    // An empty ids means every operation of the account.
    const QSet<int> wybrane(ids.begin(), ids.end());
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        if (ids.isEmpty() || wybrane.contains(q.Int(0)))
            obraz << q.Tekst(1);
    q.Zamknij();
    // History rows follow all operation lines with an "H " prefix, ordered by operation and then
    // by history row.
    Zapytanie h(tr, QStringLiteral("SELECT h.IDRACHUNEK, %1 FROM HISTORYCZNE h JOIN RACHUNEK r ON r.IDRACHUNEK = "
                                   "h.IDRACHUNEK WHERE r.IDRACHUNKIWAL=:K ORDER BY h.IDRACHUNEK, h.IDHISTORYCZNE")
                        .arg(JakoTekst(kh, QStringLiteral("h"))));
    h.UstawInt(QStringLiteral("K"), konto);
    for (h.Otworz(); !h.Eof(); h.Nastepny())
        if (ids.isEmpty() || wybrane.contains(h.Int(0)))
            obraz << QStringLiteral("H ") + h.Tekst(1);
    h.Zamknij();
    tr.Commit();

    return obraz;
}

QStringList ObrazRachunku(int konto) { return ObrazOperacji(konto, {}); }

QList<int> OperacjeWKolejnosci(int konto)
{
    QList<int> ids;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    // DATA with IDRACHUNEK as tie-breaker gives a deterministic order for operations on the same
    // day.
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK FROM RACHUNEK WHERE IDRACHUNKIWAL=:K ORDER BY DATA, IDRACHUNEK"));
    q.UstawInt(QStringLiteral("K"), konto);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        ids << q.Int(0);
    q.Zamknij();
    tr.Commit();
    return ids;
}

// Counts the leading rows with ZAKSIEGOWANY 'Y' in DATA, IDRACHUNEK order. Example: Y Y N N gives
// 2. Y N Y returns -1 as soon as a posted row follows an unposted one.
int ZaksiegowanyPoczatek(int konto)
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT ZAKSIEGOWANY FROM RACHUNEK WHERE IDRACHUNKIWAL=:K ORDER BY DATA, IDRACHUNEK"));
    q.UstawInt(QStringLiteral("K"), konto);
    int ile = 0;
    bool koniec = false;
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        const bool z = q.Tekst(0) == QLatin1String("Y");
        if (z && koniec)
            return -1;
        if (z)
            ++ile;
        else
            koniec = true;
    }
    q.Zamknij();
    tr.Commit();
    return ile;
}

// Omits the ids and the account column from operations, and the history ids and their operation
// link, so two accounts holding the same operations compare equal.
QStringList ObrazWzgledny(int konto)
{
    QStringList obraz;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    QStringList kr = Kolumny(tr, "RACHUNEK");
    kr.removeAll(QStringLiteral("IDRACHUNEK"));
    kr.removeAll(QStringLiteral("IDRACHUNKIWAL"));
    QStringList kh = Kolumny(tr, "HISTORYCZNE");
    kh.removeAll(QStringLiteral("IDHISTORYCZNE"));
    kh.removeAll(QStringLiteral("IDRACHUNEK"));
    QHash<int, QStringList> historia;
    // History is collected first and grouped by operation id. Rows go into each list in
    // IDHISTORYCZNE order, so each operation's history keeps its own order.
    Zapytanie h(tr, QStringLiteral("SELECT h.IDRACHUNEK, %1 FROM HISTORYCZNE h JOIN RACHUNEK r ON r.IDRACHUNEK = "
                                   "h.IDRACHUNEK WHERE r.IDRACHUNKIWAL=:K ORDER BY h.IDHISTORYCZNE")
                        .arg(JakoTekst(kh, QStringLiteral("h"))));
    h.UstawInt(QStringLiteral("K"), konto);
    for (h.Otworz(); !h.Eof(); h.Nastepny())
        historia[h.Int(0)] << QStringLiteral("  H ") + h.Tekst(1);
    h.Zamknij();
    Zapytanie q(tr, QStringLiteral("SELECT r.IDRACHUNEK, %1 FROM RACHUNEK r WHERE r.IDRACHUNKIWAL=:K "
                                   "ORDER BY r.DATA, r.IDRACHUNEK")
                        .arg(JakoTekst(kr, QStringLiteral("r"))));
    q.UstawInt(QStringLiteral("K"), konto);
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        obraz << q.Tekst(1);
        // value() returns an empty list for an operation without history, so nothing is appended
        // for it.
        obraz << historia.value(q.Int(0));
    }
    q.Zamknij();
    tr.Commit();
    return obraz;
}
