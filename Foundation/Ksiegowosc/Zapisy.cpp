// Writers of operations, documents and historical rows; the rate-change log.
#include "Ksiegowosc/Zapisy.h"

#include "Uslugi/Cp1250.h"
#include "Baza/DM.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

// ---- exact sums ---------------------------------------------------------------------------

bool JestPrzepelnieniemBazy(const BladBazy &b)
{
    // isc_arith_except, isc_exception_integer_overflow, isc_numeric_out_of_range
    return b.kodGds() == 335544321 || b.kodGds() == 335544779 || b.kodGds() == 335544916;
}

// Sums `wyrazenie` over the rows `zrodlo` selects; `zrodlo` is the rest of the statement after the
// select list and must use the :ID parameter, because both statements bind it. The database's SUM
// is tried first. Only when it fails with one of the overflow codes JestPrzepelnieniemBazy knows
// are the rows fetched one by one and added here. Any other database error passes on unchanged.
Money SumaKwotSQL(Transakcja &tr, const QString &wyrazenie, const QString &zrodlo, int id)
{
    try {
        // The statement text is the SUM of the expression followed by the caller's FROM/WHERE
        // text, e.g. "SELECT SUM(DEBET) FROM RACHUNEK WHERE IDRACHUNKIWAL=:ID".
        Zapytanie q(tr, QStringLiteral("SELECT SUM(%1) ").arg(wyrazenie) + zrodlo);
        q.UstawInt(QStringLiteral("ID"), id);
        q.Otworz();
        // 0 when the statement returns no row at all.
        const Money suma = q.Eof() ? 0 : q.Kwota(0);
        q.Zamknij();
        return suma;
    } catch (const BladBazy &b) {
        // Only an overflow falls through to the row-by-row sum; the first statement is destroyed
        // when the try block ends, before the second one is prepared.
        if (!JestPrzepelnieniemBazy(b))
            throw;
    }
    // the engine's sum left its 64 bits: the rows one by one, in 128 bits
    Zapytanie q(tr, QStringLiteral("SELECT %1 ").arg(wyrazenie) + zrodlo);
    q.UstawInt(QStringLiteral("ID"), id);
    // Each row's amount fits Money, but many of them may not: a 128-bit total cannot wrap here,
    // and DoKwoty then decides whether the final total fits the fixed point.
    __int128 suma = 0;
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        suma += q.Kwota(0);
    q.Zamknij();
    return DoKwoty(suma);
}

// ---- columns ------------------------------------------------------------------------------

namespace {

// A column that callers may name by text, with the kind that decides how its value is bound. The
// tables below are the only names SprawdzKolumne lets into SQL text.
struct Kolumna
{
    const char *nazwa;
    char rodzaj;      // 'K' money, 'R' rate, 'I' integer, 'T' text, 'D' date
    // 0 for every column that is not a text.
    int szerokosc;    // texts
};

// The columns of RACHUNEK. HISTORAVG and HISTORFIFO are rates ('R') and are bound as rates, while
// RAVG is money ('K').
const Kolumna KolumnyRachunku[] = {
    {"IDRACHUNEK", 'I', 0},     {"IDRACHUNKIWAL", 'I', 0},  {"IDFIRMA", 'I', 0},
    {"IDKONTRAHENT", 'I', 0},   {"IDWALUTA", 'I', 0},       {"NUMER", 'T', 30},
    {"DATA", 'D', 0},           {"DEBET", 'K', 0},          {"CREDIT", 'K', 0},
    {"SALDO", 'K', 0},          {"DEBETROZLICZ", 'K', 0},   {"KURS", 'R', 0},
    {"JEDNOSTKA", 'I', 0},      {"IDRODZAJETABEL", 'I', 0}, {"NUMERTABELI", 'T', 30},
    {"DATAPRZELI", 'D', 0},     {"ROZNICADODATNIA", 'K', 0}, {"ZALOKOWANY", 'T', 1},
    {"ZAKSIEGOWANY", 'T', 1},   {"OPIS", 'T', 50},          {"RAVG", 'K', 0},
    {"HISTORAVG", 'R', 0},      {"NIEOBLICZAJ", 'T', 1},    {"IDROZLICZENIE", 'I', 0},
    {"DOIDRACHUNEK", 'I', 0},   {"HISTORFIFO", 'R', 0},     {"KOREKTAPLN", 'K', 0},
    {"KONTRAH_MT", 'T', 35},    {"CREDITROZLICZ", 'K', 0},  {"KWOTADOROZLICZ", 'K', 0},
};

// The columns of REJESTR. JEDNOSTKA is an integer, which UstawLiczbeRejestru binds through
// UstawJednostke.
const Kolumna KolumnyRejestru[] = {
    {"IDREJESTR", 'I', 0},       {"STATUS", 'I', 0},          {"IDFIRMA", 'I', 0},
    {"NUMER", 'T', 30},          {"DATA", 'D', 0},            {"NETTO", 'K', 0},
    {"ROZLICZONE", 'K', 0},      {"KURS", 'R', 0},            {"JEDNOSTKA", 'I', 0},
    {"NUMERTABELI", 'T', 30},    {"IDWALUTA", 'I', 0},        {"IDKONTRAHENT", 'I', 0},
    {"IDRODZAJETABEL", 'I', 0},  {"IDGRUPA", 'I', 0},         {"ROZNICADODATNIA", 'K', 0},
    {"ROZNICAUJEMNA", 'K', 0},   {"KOREKTAPLN", 'K', 0},      {"TERMINPLATNOSCI", 'D', 0},
    {"DATAPRZELI", 'D', 0},      {"ZALOKOWANY", 'T', 1},      {"DATYROZLICZ", 'T', 118},
};

// Linear search with an exact comparison; the caller passes the name already trimmed and
// upper-cased.
template <size_t N>
const Kolumna *Szukaj(const Kolumna (&kolumny)[N], const QString &nazwa)
{
    for (const Kolumna &k : kolumny)
        if (nazwa == QLatin1String(k.nazwa))
            return &k;
    return nullptr;
}

// Normalises the name first, so " debet " finds DEBET. Any table other than the two listed gives
// nullptr.
const Kolumna *ZnajdzKolumne(const char *tabela, const QString &nazwa)
{
    const QString n = nazwa.trimmed().toUpper();
    if (qstrcmp(tabela, "RACHUNEK") == 0)
        return Szukaj(KolumnyRachunku, n);
    if (qstrcmp(tabela, "REJESTR") == 0)
        return Szukaj(KolumnyRejestru, n);
    return nullptr;
}

// True only for a rate column; it chooses UstawKurs over UstawKwote when the value is bound.
bool JestKurs(const char *tabela, const QString &kolumna)
{
    const Kolumna *k = ZnajdzKolumne(tabela, kolumna);
    return k && k->rodzaj == 'R';
}

// The column name UstawIDRachunek writes: it changes the key of the operation itself.
const QString IDRACHUNEK = QStringLiteral("IDRACHUNEK");

} // namespace

// Returns the table's own spelling of the column, not the caller's text, so only a listed name is
// ever spliced into SQL. A null `rodzaje` accepts any kind; otherwise it lists the allowed kind
// letters, e.g. "KR" for money or rate. An unknown name, or a name of another kind, throws
// BladBazy quoting the name as given.
QString SprawdzKolumne(const char *tabela, const QString &nazwa, const char *rodzaje)
{
    const Kolumna *k = ZnajdzKolumne(tabela, nazwa);
    if (!k || (rodzaje && !std::strchr(rodzaje, k->rodzaj)))
        throw BladBazy(QStringLiteral("Nieprawidłowa nazwa kolumny tabeli %1: \"%2\".")
                           .arg(QLatin1String(tabela), nazwa));
    return QLatin1String(k->nazwa);
}

// The width used to cut a text before it is written, e.g. 50 for OPIS; 0 for an unknown or
// non-text column.
int SzerokoscKolumnyRachunku(const QString &nazwa)
{
    const Kolumna *k = ZnajdzKolumne("RACHUNEK", nazwa);
    return k && k->rodzaj == 'T' ? k->szerokosc : 0;
}

// ---- single-field writers of operations ---------------------------------------------------

namespace {

// The account of the operation (0 when there is no such operation), read committed.
int KontoOperacji(int idRachunek)
{
    // A short read-committed transaction of its own, committed before returning. The account it
    // finds is the one whose lock NaRachunku then takes.
    Transakcja tr(BazaDanych(), OpcjeTransakcji::OdczytZatwierdzonych());
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNKIWAL FROM RACHUNEK WHERE IDRACHUNEK=:ID"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    // 0 when the operation does not exist: NaRachunku then takes no lock.
    const int konto = q.Eof() ? 0 : q.Int(0);
    q.Zamknij();
    tr.Commit();
    return konto;
}

// Runs `zapis` in the caller's transaction, or else in a unit of work of its own under the lock
// of the account. Without an account (the operation does not exist) there is nothing to lock:
// the statement runs in a plain transaction of its own and finds no row (or is refused).
template <typename F>
void NaRachunku(int idRachunkiWal, Transakcja *tr, F zapis)
{
    // A given transaction always wins: the write runs in it with no lock taken here, and callers
    // pass 0 as the account then. Without a transaction, an account above 0 gets a unit of work of
    // WykonajNaRachunku, which holds that account's lock.
    if (!tr && idRachunkiWal > 0) {
        WykonajNaRachunku(idRachunkiWal, [&](Transakcja &t) { zapis(t); });
        return;
    }
    JednostkaPracy praca(tr);
    zapis(praca.tr());
    praca.Zatwierdz();
}

// UPDATE <tabela> SET <kolumna>=:WARTOSC WHERE <klucz>=:ID with the value bound by `ustaw`.
template <typename F>
void UstawPole(const char *tabela, const char *klucz, const QString &kolumna, int id, Transakcja &tr, F ustaw)
{
    // Table, key and column are spliced into the text: the column always comes from
    // SprawdzKolumne, and table and key are literals. A missing row changes nothing and raises
    // nothing here.
    Zapytanie q(tr, QStringLiteral("UPDATE %1 SET %2=:WARTOSC WHERE %3=:ID")
                        .arg(QLatin1String(tabela), kolumna, QLatin1String(klucz)));
    q.UstawInt(QStringLiteral("ID"), id);
    ustaw(q);
    q.Wykonaj();
}

// The same on one operation, under its account's lock when no transaction is given.
template <typename F>
void UstawPoleOperacji(const QString &kolumna, int idRachunek, Transakcja *tr, F ustaw)
{
    // With a transaction given, the account is not looked up, which saves KontoOperacji's extra
    // transaction.
    NaRachunku(tr ? 0 : KontoOperacji(idRachunek), tr,
               [&](Transakcja &t) { UstawPole("RACHUNEK", "IDRACHUNEK", kolumna, idRachunek, t, ustaw); });
}

// The same on one document, in a unit of work of its own when no transaction is given.
template <typename F>
void UstawPoleRejestru(const QString &kolumna, int idRejestr, Transakcja *tr, F ustaw)
{
    // No account lock for documents: only the caller's transaction or a unit of work of its own.
    JednostkaPracy praca(tr);
    UstawPole("REJESTR", "IDREJESTR", kolumna, idRejestr, praca.tr(), ustaw);
    praca.Zatwierdz();
}

} // namespace

void UstawIDRachunek(int idRachunek, int noweId, Transakcja *tr)
{
    // Rewrites the key of the operation. The account is looked up by the old id, before the
    // change.
    UstawPoleOperacji(IDRACHUNEK, idRachunek, tr,
                      [&](Zapytanie &q) { q.UstawInt(QStringLiteral("WARTOSC"), noweId); });
}

void UstawDoIDRachunek(int idRachunek, int doIdRachunek, Transakcja *tr)
{
    UstawPoleOperacji(QStringLiteral("DOIDRACHUNEK"), idRachunek, tr,
                      [&](Zapytanie &q) { q.UstawInt(QStringLiteral("WARTOSC"), doIdRachunek); });
}

void UstawKwoteOperacji(int idRachunek, const QString &kolumna, Money wartosc, Transakcja *tr)
{
    // Only money or rate columns pass; the kind decides the binding, so HISTORAVG goes in as a
    // rate and DEBET as an amount.
    const QString k = SprawdzKolumne("RACHUNEK", kolumna, "KR");
    const bool kurs = JestKurs("RACHUNEK", k);
    UstawPoleOperacji(k, idRachunek, tr, [&](Zapytanie &q) {
        if (kurs)
            q.UstawKurs(QStringLiteral("WARTOSC"), wartosc);
        else
            q.UstawKwote(QStringLiteral("WARTOSC"), wartosc);
    });
}

void UstawTekstOperacji(int idRachunek, const QString &kolumna, const QString &wartosc, Transakcja *tr)
{
    // The text is cut to the column's width, e.g. a 60-character OPIS keeps its first 50
    // characters.
    const QString k = SprawdzKolumne("RACHUNEK", kolumna, "T");
    const QString tekst = wartosc.left(SzerokoscKolumnyRachunku(k));
    UstawPoleOperacji(k, idRachunek, tr, [&](Zapytanie &q) { q.UstawTekst(QStringLiteral("WARTOSC"), tekst); });
}

QString PoleOperacji(int idRachunek, const QString &kolumna, Transakcja *tr)
{
    // Any column of RACHUNEK may be read, whatever its kind, and comes back as trimmed text. A
    // missing operation gives an empty string.
    const QString k = SprawdzKolumne("RACHUNEK", kolumna);
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(praca.tr(), QStringLiteral("SELECT %1 FROM RACHUNEK WHERE IDRACHUNEK=:ID").arg(k));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    const QString wynik = q.Eof() ? QString() : q.Tekst(0).trimmed();
    q.Zamknij();
    praca.Zatwierdz();
    return wynik;
}

// ---- single-field writers of documents ----------------------------------------------------

void UstawLiczbeRejestru(int idRejestr, const QString &kolumna, int wartosc, Transakcja *tr)
{
    // Only integer columns pass; JEDNOSTKA is bound through UstawJednostke, every other integer
    // plainly.
    const QString k = SprawdzKolumne("REJESTR", kolumna, "I");
    const bool jednostka = k == QLatin1String("JEDNOSTKA");
    UstawPoleRejestru(k, idRejestr, tr, [&](Zapytanie &q) {
        if (jednostka)
            q.UstawJednostke(QStringLiteral("WARTOSC"), wartosc);
        else
            q.UstawInt(QStringLiteral("WARTOSC"), wartosc);
    });
}

void UstawKwoteRejestru(int idRejestr, const QString &kolumna, Money wartosc, Transakcja *tr)
{
    // Like UstawKwoteOperacji, but on a document, with no account lock.
    const QString k = SprawdzKolumne("REJESTR", kolumna, "KR");
    const bool kurs = JestKurs("REJESTR", k);
    UstawPoleRejestru(k, idRejestr, tr, [&](Zapytanie &q) {
        if (kurs)
            q.UstawKurs(QStringLiteral("WARTOSC"), wartosc);
        else
            q.UstawKwote(QStringLiteral("WARTOSC"), wartosc);
    });
}

// ---- historical-rate rows -----------------------------------------------------------------

ZapisHistorycznych::ZapisHistorycznych(Transakcja &tr)
    : m_q(std::make_unique<Zapytanie>(
          tr, QStringLiteral("INSERT INTO HISTORYCZNE (IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA, "
                             "NUMERTABELI, DATAPRZELI, OPIS) VALUES (:IDRACHUNEK, :IDWALUTA, :NUMER, :DATA, :DEBET, "
                             ":KURS, :JEDNOSTKA, :NUMERTABELI, :DATAPRZELI, :OPIS)")))
{
}

ZapisHistorycznych::~ZapisHistorycznych() = default;

// Reuses the insert prepared once in the constructor: each call rebinds all ten parameters and
// runs one insert, so many rows written through one object are prepared only once.
void ZapisHistorycznych::Dodaj(const WierszHistoryczny &w)
{
    Zapytanie &q = *m_q;
    q.UstawInt(QStringLiteral("IDRACHUNEK"), w.IDRACHUNEK);
    q.UstawInt(QStringLiteral("IDWALUTA"), w.IDWALUTA);
    q.UstawTekst(QStringLiteral("NUMER"), w.NUMER);
    q.UstawDate(QStringLiteral("DATA"), w.DATA);
    q.UstawKwote(QStringLiteral("DEBET"), w.DEBET);
    q.UstawKurs(QStringLiteral("KURS"), w.KURS);
    q.UstawInt(QStringLiteral("JEDNOSTKA"), w.JEDNOSTKA);
    q.UstawTekst(QStringLiteral("NUMERTABELI"), w.NUMERTABELI);
    q.UstawDate(QStringLiteral("DATAPRZELI"), w.DATAPRZELI);
    q.UstawTekst(QStringLiteral("OPIS"), w.OPIS);
    q.Wykonaj();
}

// Writes one historical row. A new ZapisHistorycznych is built, and so prepared, on each call;
// without a transaction the row is written under the lock of the operation's account.
void DodajHistoryczne(int idRachunek, int idWaluta, const QString &numer, const QDate &data, Money debet,
                      Money kurs, int jednostka, const QString &numerTabeli, const QDate &dataPrzeli,
                      const QString &opis, Transakcja *tr)
{
    WierszHistoryczny w;
    w.IDRACHUNEK = idRachunek;
    w.IDWALUTA = idWaluta;
    w.NUMER = numer;
    w.DATA = data;
    w.DEBET = debet;
    w.KURS = kurs;
    w.JEDNOSTKA = jednostka;
    w.NUMERTABELI = numerTabeli;
    w.DATAPRZELI = dataPrzeli;
    w.OPIS = opis;
    NaRachunku(tr ? 0 : KontoOperacji(idRachunek), tr, [&](Transakcja &t) { ZapisHistorycznych(t).Dodaj(w); });
}

// Deletes every historical row of the operation; finding none is not an error.
void UsunHistoryczne(int idRachunek, Transakcja *tr)
{
    NaRachunku(tr ? 0 : KontoOperacji(idRachunek), tr, [&](Transakcja &t) {
        Zapytanie q(t, QStringLiteral("DELETE FROM HISTORYCZNE WHERE IDRACHUNEK=:IDRACHUNEK"));
        q.UstawInt(QStringLiteral("IDRACHUNEK"), idRachunek);
        q.Wykonaj();
    });
}

// Returns the data module's shared query, not a new one. The result stays open until the next
// call, which closes it first, so two callers cannot hold two result sets at once. Without a
// transaction it reads in the module's own transaction.
Zapytanie &OtworzHistoryczne(int idRachunek, Transakcja *tr)
{
    BazaDanych();
    TDataModule1 &dm = *DataModule1;
    Zapytanie &q = dm.ibqHistoryczne;
    // Closed before its transaction or its text is changed.
    q.Zamknij();
    if (tr) {
        q.UstawTransakcje(*tr);
    } else {
        q.UstawTransakcje(dm.ibtHistoryczne);
        // a fresh snapshot: rows committed since the last opening are seen
        dm.ibtHistoryczne.Commit();
        dm.ibtHistoryczne.Start();
    }
    const QString sql = QStringLiteral("SELECT * FROM HISTORYCZNE WHERE IDRACHUNEK=:IDRACHUNEK ORDER BY DATA, "
                                       "IDHISTORYCZNE");
    // The text is set again only when it differs, so a repeated opening keeps the prepared
    // statement.
    if (q.SQL() != sql)
        q.UstawSQL(sql);
    q.UstawInt(QStringLiteral("IDRACHUNEK"), idRachunek);
    q.Otworz();
    return q;
}

// ---- operations: insert, look-up, deletion ------------------------------------------------

int DodajOperacje(int idFirma, int idRachunkiWal, int idRozliczenie, const QString &numer, const QDate &data,
                  const QDate &dataPrzeli, Money credit, Money debet, Money saldo, Money debetRozlicz,
                  Money creditRozlicz, int idKontrahent, int idWaluta, int idRodzajeTabel, Money kurs,
                  int jednostka, const QString &numerTabeli, const QString &opis, const QString &nieObliczaj,
                  int doIdRachunek, Transakcja *tr)
{
    // Inserts under the lock of the given account when no transaction is given; no look-up is
    // needed because the account is known. The new key comes back through RETURNING. A failed
    // write throws, so 0 is never returned after a failure.
    int id = 0;
    NaRachunku(tr ? 0 : idRachunkiWal, tr, [&](Transakcja &t) {
        Zapytanie q(t, QStringLiteral("INSERT INTO RACHUNEK (IDFIRMA, IDRACHUNKIWAL, IDROZLICZENIE, NUMER, DATA, "
                                      "DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, "
                                      "NUMERTABELI, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, OPIS, NIEOBLICZAJ, "
                                      "ROZNICADODATNIA, RAVG, DOIDRACHUNEK) VALUES (:idfirma, :idrachunkiwal, "
                                      ":idrozliczenie, :numer, :data, :dataprzeli, :debet, :credit, :saldo, "
                                      ":debetrozlicz, :creditrozlicz, :kurs, :jednostka, :numertabeli, :idwaluta, "
                                      ":idkontrahent, :idrodzajetabel, :opis, :nieobliczaj, :roznicadodatnia, :ravg, "
                                      ":doidrachunek) RETURNING IDRACHUNEK"));
        q.UstawInt(QStringLiteral("idfirma"), idFirma);
        q.UstawInt(QStringLiteral("idrachunkiwal"), idRachunkiWal);
        q.UstawInt(QStringLiteral("idrozliczenie"), idRozliczenie);
        // Texts are trimmed and cut to their column widths: NUMER and NUMERTABELI 30, OPIS 50.
        // NIEOBLICZAJ is bound as given.
        q.UstawTekst(QStringLiteral("numer"), numer.trimmed().left(30));
        q.UstawDate(QStringLiteral("data"), data);
        q.UstawDate(QStringLiteral("dataprzeli"), dataPrzeli);
        q.UstawKwote(QStringLiteral("debet"), debet);
        q.UstawKwote(QStringLiteral("credit"), credit);
        q.UstawKwote(QStringLiteral("saldo"), saldo);
        q.UstawKwote(QStringLiteral("debetrozlicz"), debetRozlicz);
        q.UstawKwote(QStringLiteral("creditrozlicz"), creditRozlicz);
        q.UstawKurs(QStringLiteral("kurs"), kurs);
        q.UstawJednostke(QStringLiteral("jednostka"), jednostka);
        q.UstawTekst(QStringLiteral("numertabeli"), numerTabeli.trimmed().left(30));
        q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
        q.UstawInt(QStringLiteral("idkontrahent"), idKontrahent);
        // A table kind of 0 is written as NULL, not as 0.
        if (idRodzajeTabel == 0)
            q.UstawNull(QStringLiteral("idrodzajetabel"));
        else
            q.UstawInt(QStringLiteral("idrodzajetabel"), idRodzajeTabel);
        q.UstawTekst(QStringLiteral("opis"), opis.trimmed().left(50));
        q.UstawTekst(QStringLiteral("nieobliczaj"), nieObliczaj);
        // A new operation always starts with no positive difference and no average-rate value,
        // whatever the caller holds.
        q.UstawKwote(QStringLiteral("roznicadodatnia"), 0);
        q.UstawKwote(QStringLiteral("ravg"), 0);
        q.UstawInt(QStringLiteral("doidrachunek"), doIdRachunek);
        q.Wykonaj();
        id = q.Int(0);
    });
    return id;
}

// Finds the operation with the lowest IDRACHUNEK whose integer column `kolumna` equals `wartosc`,
// and reports that operation's account. `zaksiegowana` is true if any matching row is posted, not
// only the first. Example: matching rows 7 (unposted) and 9 (posted) give 7, 7's account, and
// true. No match gives 0, 0 and false.
int ZnajdzOperacje(const QString &kolumna, int wartosc, bool &zaksiegowana, int &idRachunkiWal, Transakcja *tr)
{
    const QString k = SprawdzKolumne("RACHUNEK", kolumna, "I");
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(praca.tr(), QStringLiteral("SELECT IDRACHUNEK, IDRACHUNKIWAL, ZAKSIEGOWANY FROM RACHUNEK WHERE "
                                           "%1=:WARTOSC ORDER BY IDRACHUNEK")
                                .arg(k));
    q.UstawInt(QStringLiteral("WARTOSC"), wartosc);
    int id = 0;
    // Both outputs are reset before the read, so they are defined when nothing matches.
    zaksiegowana = false;
    idRachunkiWal = 0;
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        if (id == 0) {
            id = q.Int(0);
            idRachunkiWal = q.Int(1);
        }
        if (q.Tekst(2) == QLatin1String("Y"))
            zaksiegowana = true;
    }
    q.Zamknij();
    praca.Zatwierdz();
    return id;
}

namespace {

// A savepoint of the caller's transaction: rolled back to unless released.
class PunktZapisu
{
public:
    // One savepoint with a fixed name. The constructor sets it; the destructor, unless Zwolnij
    // ran, rolls back to it. This undoes only what was written since, leaving the caller's earlier
    // work.
    explicit PunktZapisu(Transakcja &tr) : m_tr(tr)
    {
        Zapytanie(m_tr, QStringLiteral("SAVEPOINT USUN_Z_RACHUNKU")).Wykonaj();
    }
    ~PunktZapisu()
    {
        if (m_zwolniony)
            return;
        // A destructor cannot throw, so a failed rollback is swallowed here.
        try {
            Zapytanie(m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT USUN_Z_RACHUNKU")).Wykonaj();
        } catch (const BladBazy &) {
            // the caller's transaction is rolled back as a whole then
        }
    }
    // If RELEASE throws, the flag stays false and the destructor still rolls back.
    void Zwolnij()
    {
        Zapytanie(m_tr, QStringLiteral("RELEASE SAVEPOINT USUN_Z_RACHUNKU")).Wykonaj();
        m_zwolniony = true;
    }

private:
    Transakcja &m_tr;
    bool m_zwolniony = false;
};

// One operation as read before a deletion, with the record version that UsunStrzezone compares
// after the locks.
struct DoUsuniecia
{
    int id = 0, konto = 0;
    bool zablokowana = false;   // posted or being edited: never deleted here
    qint64 wersja = 0;
};

// The operations WHERE <kolumna>=:ID as they stand in the transaction.
QVector<DoUsuniecia> CzytajDoUsuniecia(Transakcja &tr, const char *kolumna, int id)
{
    // The column is spliced into the text; the only callers pass the literals IDRACHUNEK or
    // DOIDRACHUNEK.
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK, IDRACHUNKIWAL, ZAKSIEGOWANY, ZALOKOWANY, RDB$RECORD_VERSION "
                                   "FROM RACHUNEK WHERE %1=:ID ORDER BY IDRACHUNEK")
                        .arg(QLatin1String(kolumna)));
    q.UstawInt(QStringLiteral("ID"), id);
    QVector<DoUsuniecia> wynik;
    // A row is blocked when it is posted ('Y') or being edited ('Z'), compared after trimming.
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        wynik.append({q.Int(0), q.Int(1),
                      q.Tekst(2).trimmed() == QLatin1String("Y") || q.Tekst(3).trimmed() == QLatin1String("Z"),
                      q.Int64(4)});
    q.Zamknij();
    return wynik;
}

// The guarded deletion in `tr`: the accounts' locks (in id order), the operations read again and
// compared with what was read before the locks (`przed`), then one DELETE that must take them
// all. Returns the number deleted; KonfliktStanowisk when anything differs.
int UsunStrzezone(Transakcja &tr, const char *kolumna, int id, const QVector<DoUsuniecia> &przed)
{
    // Collects the distinct accounts and sorts them, so the locks are taken in id order.
    QVector<int> konta;
    for (const DoUsuniecia &o : przed)
        if (!konta.contains(o.konto))
            konta.append(o.konto);
    std::sort(konta.begin(), konta.end());
    for (int k : konta)
        ZablokujRachunek(tr, k);
    // The read after the locks. Every row there must have been read before, unblocked and with the
    // same record version; a row inserted meanwhile or edited meanwhile is a conflict. A row
    // deleted meanwhile is simply absent from `teraz`. Example: before {5 v1, 6 v1}, now {5 v1}
    // passes and deletes one row.
    const QVector<DoUsuniecia> teraz = CzytajDoUsuniecia(tr, kolumna, id);
    for (const DoUsuniecia &o : teraz) {
        const auto czytana = std::find_if(przed.cbegin(), przed.cend(),
                                          [&o](const DoUsuniecia &p) { return p.id == o.id; });
        if (o.zablokowana || czytana == przed.cend() || czytana->wersja != o.wersja)
            throw KonfliktStanowisk(o.id);
    }
    // The DELETE repeats the posted and locked conditions, so a row that became blocked after the
    // read is not deleted.
    Zapytanie q(tr, QStringLiteral("DELETE FROM RACHUNEK WHERE %1=:ID AND ZAKSIEGOWANY IS DISTINCT FROM 'Y' AND "
                                   "ZALOKOWANY IS DISTINCT FROM 'Z'")
                        .arg(QLatin1String(kolumna)));
    q.UstawInt(QStringLiteral("ID"), id);
    WykonajStrzezone(q, teraz.size() == 1 ? teraz.first().id : 0);
    // Such a row makes the count of deleted rows fall short of `teraz`, which is a conflict; the
    // id is named only when exactly one row was expected.
    if (q.LiczbaZmienionych() != teraz.size())
        throw KonfliktStanowisk(teraz.size() == 1 ? teraz.first().id : 0);
    return q.LiczbaZmienionych();
}

// DELETE FROM RACHUNEK WHERE <kolumna>=:ID, guarded and under the accounts' locks; the number of
// rows deleted, -1 after a refusal or a conflict (its message shown).
int UsunZRachunku(const char *kolumna, int id, Transakcja *tr)
{
    // Two paths: in the caller's transaction under a savepoint, or in its own units of work.
    try {
        if (tr) {
            // nothing of the call stays in the caller's transaction when it fails
            PunktZapisu punkt(*tr);
            // In the caller's transaction, the rows are read before the locks in that same
            // transaction.
            const int usuniete = UsunStrzezone(*tr, kolumna, id, CzytajDoUsuniecia(*tr, kolumna, id));
            punkt.Zwolnij();
            return usuniete;
        }
        // Without a transaction, the rows are first read from a committed snapshot, with nothing
        // locked.
        QVector<DoUsuniecia> przed;
        {
            Transakcja odczyt(BazaDanych(), OpcjeTransakcji::OdczytZatwierdzonych());
            przed = CzytajDoUsuniecia(odczyt, kolumna, id);
            odczyt.Commit();
        }
        // Nothing matches: 0 without taking any lock.
        if (przed.isEmpty())
            return 0;
        // A posted or edited row refuses the whole deletion before any lock is taken.
        for (const DoUsuniecia &o : przed)
            if (o.zablokowana)
                throw KonfliktStanowisk(o.id);
        int usuniete = 0;
        QVector<int> konta;
        for (const DoUsuniecia &o : przed)
            konta.append(o.konto);
        // every account's lock is taken (and retried) before the deletion's own checks
        WykonajNaRachunkach(konta, [&](Transakcja &t) { usuniete = UsunStrzezone(t, kolumna, id, przed); });
        return usuniete;
    } catch (const KonfliktStanowisk &k) {
        KomunikatBlad(k.komunikat(), QStringLiteral(" BŁĄD !"), 16);
        return -1;
    } catch (const BladBazy &) {
        // an own transaction has been rolled back by now
        KomunikatBlad(QStringLiteral("Nie można usunąć operacji na rachunku !"), QStringLiteral(" BŁĄD !"), 16);
        return -1;
    }
}

} // namespace

// True only when at least one row was deleted: a missing operation gives false, like a refusal.
bool UsunOperacje(int idRachunek, Transakcja *tr)
{
    return UsunZRachunku("IDRACHUNEK", idRachunek, tr) > 0;
}

// True also when no operation points to this one; false only after a refusal or an error.
bool UsunOperacjePowiazane(int idRachunek, Transakcja *tr)
{
    return UsunZRachunku("DOIDRACHUNEK", idRachunek, tr) >= 0;
}

// ---- other writers and look-ups -----------------------------------------------------------

void DodajWlasciciela(const QString &nazwa1, const QString &nazwa2, const QString &ulica, const QString &numerDomu,
                      const QString &miejscowosc, const QString &kodPocztowy, const QString &nip,
                      const QString &kraj, const QString &telefon, int idFirma, Transakcja *tr)
{
    // Inserts the owner as a contractor in the caller's transaction or a unit of work of its own,
    // with texts bound uncut.
    JednostkaPracy praca(tr);
    Zapytanie q(praca.tr(),
                QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, "
                               "KODPOCZTOWY, NIP, KRAJ, TELEFON, IDFIRMA) VALUES (:idkontrahent, :nazwa1, :nazwa2, "
                               ":ulica, :numerdomu, :miejscowosc, :kodpocztowy, :nip, :kraj, :telefon, :idfirma)"));
    // The key is derived from the firm, e.g. idFirma 12 gives 900000012.
    q.UstawInt(QStringLiteral("idkontrahent"), idFirma + 900000000);
    q.UstawTekst(QStringLiteral("nazwa1"), nazwa1);
    q.UstawTekst(QStringLiteral("nazwa2"), nazwa2);
    q.UstawTekst(QStringLiteral("ulica"), ulica);
    q.UstawTekst(QStringLiteral("numerdomu"), numerDomu);
    q.UstawTekst(QStringLiteral("miejscowosc"), miejscowosc);
    q.UstawTekst(QStringLiteral("kodpocztowy"), kodPocztowy);
    q.UstawTekst(QStringLiteral("nip"), nip);
    q.UstawTekst(QStringLiteral("kraj"), kraj);
    q.UstawTekst(QStringLiteral("telefon"), telefon);
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    q.Wykonaj();
    praca.Zatwierdz();
}

// The list starts with the two fixed entries. Each group's trimmed description follows, ordered by
// description and then by id.
void WypelnijListeGrup(Transakcja *tr)
{
    QStringList lista{QStringLiteral("WSZYSTKIE"), QStringLiteral("---- BRAK ----")};
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(praca.tr(), QStringLiteral("SELECT OPIS FROM GRUPA ORDER BY OPIS, IDGRUPA"));
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        lista << q.Tekst(0).trimmed();
    q.Zamknij();
    praca.Zatwierdz();
    // A failed read throws before this line, so ListaGrup keeps its previous contents.
    ListaGrup = lista; // the list changes only once the groups have been read
}

// True when at least one settlement made from the operation (IDROZLICZENIE above 0) has a rate
// other than `kurs`. FIRST 1 stops at the first such row.
bool JestRozliczeniePoInnymKursie(int idRachunek, Money kurs, Transakcja *tr)
{
    JednostkaPracy praca(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(praca.tr(), QStringLiteral("SELECT FIRST 1 IDROZLICZENIE FROM ROZLICZENIE WHERE ODIDRACHUNEK=:ID "
                                           "AND KURS<>:KURS AND IDROZLICZENIE>0"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.UstawKwote(QStringLiteral("KURS"), kurs);
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    praca.Zatwierdz();
    return jest;
}

// ---- the rate-change log -------------------------------------------------------------------

BladPliku::BladPliku(const QString &komunikat)
    : std::runtime_error(komunikat.toStdString()), m_komunikat(komunikat)
{
}

namespace {

// The open rate-change log, shared by the opening, the writes and the closing; null while no log
// is open.
std::unique_ptr<QFile> &LogZmianyKursu()
{
    static std::unique_ptr<QFile> plik;
    return plik;
}

// Set when a write of the open log failed: the user was told once, the rest of the run writes
// nothing more into it.
bool &LogZmianyKursuPrzerwany()
{
    static bool przerwany = false;
    return przerwany;
}

// The separator line, as wide as a line of WierszLoguZmianyKursu (82 characters).
const QString Linijka = QString(82, QLatin1Char('='));

// A Polish reason for the error of the log's last step (the system's text as a detail only
// where no Polish words fit it).
QString PowodBleduLogu(int kod, const QFile &plik)
{
    // errno 0 means the system reported nothing, so Qt's own error text is used.
    if (kod != 0) {
        const QString powod = PowodBleduPliku(kod);
        if (!powod.isEmpty())
            return powod;
    }
    return QStringLiteral("błąd systemu plików (") + SkrocTekst(plik.errorString()) + QLatin1Char(')');
}

// Appends the lines to the open log: an empty string, or the Polish reason of the failure.
// The lines are written whole or not at all: a part written before the disk filled up is cut
// back off.
QString DopiszWiersze(QFile &plik, const QStringList &wiersze)
{
    // The lines are converted to CP1250 bytes and the size is taken before the write. errno is
    // cleared so that a value found after a failure belongs to this write. The file is opened
    // unbuffered, so the write's result reflects the disk.
    const QByteArray bajty = WierszeCp1250(wiersze);
    const qint64 rozmiar = plik.size();
    errno = 0;
    if (plik.write(bajty) == bajty.size())
        return {};
    const int kod = errno;
    // A short write is cut back, e.g. a size of 1000 with 300 of 500 bytes written is resized to
    // 1000 again.
    if (plik.size() != rozmiar)
        plik.resize(rozmiar);
    return PowodBleduLogu(kod, plik);
}

// After the first failure, later lines are dropped silently. A log that was never opened throws. A
// failure sets the stop flag first and then throws once, with a text saying the postings go on in
// the database.
void PiszWiersze(const QStringList &wiersze)
{
    if (LogZmianyKursuPrzerwany())
        return;
    QFile *plik = LogZmianyKursu().get();
    if (!plik)
        throw BladPliku(QStringLiteral("Plik ZmianaKursuLog.txt nie jest otwarty."));
    const QString powod = DopiszWiersze(*plik, wiersze);
    if (powod.isEmpty())
        return;
    LogZmianyKursuPrzerwany() = true;
    throw BladPliku(QStringLiteral("Nie udało się dopisać do pliku %1: %2.\nKsięgowania są zapisywane w bazie danych "
                                   "jak zwykle; plik zawiera tylko wiersze zapisane przed błędem i w tym przebiegu nic "
                                   "więcej nie zostanie do niego dopisane.")
                        .arg(plik->fileName(), powod));
}

} // namespace

// The log always lives in the working folder under one fixed name, so each opening replaces the
// previous run's file.
QString PlikLoguZmianyKursu()
{
    return FolderRoboczy + QStringLiteral("/ZmianaKursuLog.txt");
}

// Closes any previous log and clears the stop flag first. It then creates the folder and empties
// or creates the file. The file becomes the open log only after its header was written; any
// failure throws and leaves no log open.
void OtworzLogZmianyKursu()
{
    LogZmianyKursu().reset();
    LogZmianyKursuPrzerwany() = false;
    QDir().mkpath(FolderRoboczy);
    auto plik = std::make_unique<QFile>(PlikLoguZmianyKursu());
    // The failure text says nothing was posted, which holds only when the log is opened before the
    // run's first posting.
    const QString nieUtworzony = QStringLiteral("Nie można utworzyć pliku %1: %2.\nNic nie zostało zaksięgowane.");
    errno = 0;
    // unbuffered: each write reaches the disk at once, so its failure is seen where it happens
    if (!plik->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const int kod = errno;
        throw BladPliku(nieUtworzony.arg(plik->fileName(), PowodBleduLogu(kod, *plik)));
    }
    const QString powod = DopiszWiersze(*plik, {
        QStringLiteral("Z następujących operacji wykonano rozliczenie dokumentów/faktur,"),
        QStringLiteral("a następnie operacje te zostały odksięgowane i zmieniono ich kurs."),
        QStringLiteral("Jeżeli to konieczne, proszę poprawić kursy również w rozliczeniach dokumentów."),
        QString(),
        QStringLiteral("Oznaczenie operacji            Data              Wpłata        Wypłata      Kurs"),
        Linijka,
    });
    if (!powod.isEmpty())
        throw BladPliku(nieUtworzony.arg(plik->fileName(), powod));
    LogZmianyKursu() = std::move(plik);
}

// Writes one line through PiszWiersze, so it throws BladPliku on the first failure and does
// nothing after it.
void WpiszLogZmianyKursu(const QString &wiersz)
{
    // the line holds the operation's label as typed: a line break in it is shown, not written
    PiszWiersze({ZnakiSterujaceWidoczne(wiersz)});
}

// Writes the footer. The guard's destructor closes the log and clears the stop flag even when that
// write throws, and the exception still passes on. After an earlier failure the footer is skipped,
// but the log is still closed.
void ZamknijLogZmianyKursu()
{
    // the log is closed however the footer's write ends
    struct Zamkniecie
    {
        ~Zamkniecie()
        {
            LogZmianyKursu().reset();
            LogZmianyKursuPrzerwany() = false;
        }
    } zamkniecie;
    PiszWiersze({
        Linijka,
        QString(),
        QStringLiteral("Można łatwo sprawdzić jakie dokumenty zostały rozliczone z powyższych operacji:"),
        QStringLiteral(" - prawy przycisk myszy na operacji i wybrać \"ROZLICZENIA WYKONANE Z TEJ OPERACJI\""),
    });
}
