// The register and account views as SQL and derived values.
//
// A view reads its own table's rows (the text columns trimmed on the server) and the joined
// dictionary columns (contractors, currencies, groups) once per id; the loaders of
// WczytywanieWidoku.cpp read them in parts and bring them up to date after a database event.
#include "Widoki/WidokiSQL.h"
#include "Widoki/WidokiSQL_Wewn.h"

#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Ustawienia.h"

#include <QHash>

namespace {

// Sign prefixes of the difference texts below; each is followed by an amount formatted with
// Liczba.
const QString Plus = QStringLiteral("+ ");
const QString Minus = QStringLiteral("- ");

// An amount as text with two decimals, grouped: the one number format of every text this file
// builds.
QString Liczba(Money x) { return KwotaNaTekst(x, 2, true); }

// Column list of the register statement. The text columns are trimmed on the server, and the
// record version comes as WERSJA, the name KolumnyDokumentu looks it up by. The trailing space
// lets a "from" clause be appended directly.
const char KolumnyRejestru[] =
    "select rejestr.idrejestr, rejestr.status, rejestr.idfirma, trim(trailing from rejestr.numer) as numer, "
    "rejestr.data, rejestr.dataprzeli, rejestr.netto, rejestr.kurs, rejestr.jednostka, "
    "trim(trailing from rejestr.numertabeli) as numertabeli, rejestr.idwaluta, rejestr.idkontrahent, "
    "rejestr.idrodzajetabel, rejestr.rozliczone, rejestr.idgrupa, rejestr.roznicadodatnia, rejestr.roznicaujemna, "
    "rejestr.zalokowany, rejestr.terminplatnosci, trim(trailing from rejestr.datyrozlicz) as datyrozlicz, "
    "rejestr.korektapln, rejestr.rdb$record_version as wersja ";

// The register's filter. With `bezIndeksow` every column is turned into an expression ("+0"),
// which no index serves (the same filter tested on the rows of a range of the key).
QString WarunekRejestru(bool bezIndeksow = false)
{
    // With bezIndeksow every "%1" becomes "+0", so the filter reads "rejestr.status+0=:status and
    // ...". Without it the placeholder is empty and the plain columns stay. The dates are compared
    // strictly, so the bound ends must lie one day outside the period.
    return QStringLiteral("from rejestr where rejestr.status%1=:status and rejestr.data%1>:startdate and "
                          "rejestr.data%1<:enddate and rejestr.idfirma%1=:idfirma")
        .arg(bezIndeksow ? QStringLiteral("+0") : QString());
}

// GrupaBrak (1) keeps documents with a null idgrupa, and any index above it keeps one group
// through :idgrupa. GrupaWszystkie (0), or anything below 1, adds no condition.
QString WarunekGrupy(int indeksGrupy, bool bezIndeksow = false)
{
    const QString k = bezIndeksow ? QStringLiteral("+0") : QString();
    if (indeksGrupy == GrupaBrak)
        return QStringLiteral(" and rejestr.idgrupa%1 is null").arg(k);
    if (indeksGrupy > GrupaBrak)
        return QStringLiteral(" and rejestr.idgrupa%1=:idgrupa").arg(k);
    return QString();
}

// ---- account ----------------------------------------------------------------------------

const char KolumnyRachunku[] =
    "select rachunek.idrachunek, rachunek.idrachunkiwal, rachunek.idfirma, rachunek.idkontrahent, "
    "rachunek.idwaluta, trim(trailing from rachunek.numer) as numer, rachunek.data, rachunek.debet, "
    "rachunek.credit, rachunek.saldo, rachunek.debetrozlicz, rachunek.creditrozlicz, rachunek.kurs, "
    "rachunek.jednostka, rachunek.idrodzajetabel, trim(trailing from rachunek.numertabeli) as numertabeli, "
    "rachunek.dataprzeli, rachunek.roznicadodatnia, rachunek.ravg, rachunek.historavg, rachunek.zaksiegowany, "
    "rachunek.zalokowany, trim(trailing from rachunek.opis) as opis, rachunek.nieobliczaj, rachunek.doidrachunek, "
    "rachunek.korektapln, trim(trailing from rachunek.kontrah_mt) as kontrah_mt, rachunek.kwotadorozlicz, "
    "rachunek.rdb$record_version as wersja ";

// The longest search phrase passed to the statement (a longer one matches nothing anyway).
constexpr int DlugoscFrazyRachunku = 250;

// The account and the company are always filtered. trybSaldaPLN adds posted operations whose
// credit or debit is not fully settled, and szukanie adds the phrase search.
QString WarunekRachunku(bool trybSaldaPLN, bool szukanie = false, bool bezIndeksow = false)
{
    // "+0": no index serves the condition (a statement that reads a range of the key)
    QString w = bezIndeksow ? QStringLiteral("from rachunek where rachunek.idrachunkiwal+0=:idrachunkiwal and "
                                             "rachunek.idfirma+0=:idfirma")
                            : QStringLiteral("from rachunek where rachunek.idrachunkiwal=:idrachunkiwal and "
                                             "rachunek.idfirma=:idfirma");
    if (trybSaldaPLN)
        w += QStringLiteral(" and rachunek.zaksiegowany='Y' and ((rachunek.credit>0 and "
                            "rachunek.credit>rachunek.creditrozlicz) or (rachunek.debet>0 and "
                            "rachunek.debet>rachunek.debetrozlicz))");
    // Number and description are compared upper-cased against the phrase, which is upper-cased
    // when bound. Backslash is the LIKE escape character. The cast fixes the parameter's type at
    // DlugoscFrazyRachunku characters.
    if (szukanie)
        w += QStringLiteral(" and (upper(rachunek.numer) like cast(:SzukanaFraza as varchar(%1)) escape '\\' or "
                            "upper(rachunek.opis) like cast(:SzukanaFraza as varchar(%1)) escape '\\' or exists (select 1 "
                            "from kontrahent where kontrahent.idkontrahent=rachunek.idkontrahent and "
                            "upper(kontrahent.nazwa1) like cast(:SzukanaFraza as varchar(%1)) escape '\\'))")
                 .arg(DlugoscFrazyRachunku);
    return w;
}

} // namespace

namespace WidokiWewn {

// Resolves a column index by name and throws BladBazy when the statement lacks it. A column list
// that drifts from a reader therefore fails when the reader is built, not by reading a wrong
// column.
int Kolumna(const Zapytanie &q, const char *nazwa)
{
    const int k = q.IndeksKolumny(QLatin1String(nazwa));
    if (k < 0)
        throw BladBazy(QStringLiteral("Brak kolumny %1 w widoku.").arg(QLatin1String(nazwa)));
    return k;
}

// ---- register ---------------------------------------------------------------------------

QString KolumnyRejestruSQL() { return QString::fromLatin1(KolumnyRejestru); }

// The "+0" form is applied to both null tests when bezIndeksow is set, like the rest of the
// filter.
QString WarunekRejestruSQL(int indeksGrupy, bool bezIndeksow)
{
    // the inner joins of the contractor and the currency leave out a document without either
    return WarunekRejestru(bezIndeksow) + WarunekGrupy(indeksGrupy, bezIndeksow) +
           QStringLiteral(" and rejestr.idkontrahent%1 is not null and rejestr.idwaluta%1 is not null")
               .arg(bezIndeksow ? QStringLiteral("+0") : QString());
}

// Binds what WarunekRejestruSQL asks for. :idgrupa is bound only when indeksGrupy > GrupaBrak, the
// same test WarunekGrupy uses to put it into the text; the two must agree.
void UstawParametryRejestru(Zapytanie &q, const ParametryRejestru &p)
{
    const OkresRejestru okres = OkresWidoku(p.data, p.widokRoczny);
    q.UstawInt(QStringLiteral("status"), p.status);
    // Example: in a yearly view, startdate is the last day of the previous year and enddate the
    // first day of the next one. The strict comparisons then keep every day of the year.
    q.UstawDate(QStringLiteral("startdate"), okres.pierwszy.addDays(-1));
    q.UstawDate(QStringLiteral("enddate"), okres.ostatni.addDays(1));
    q.UstawInt(QStringLiteral("idfirma"), p.idFirma);
    if (p.indeksGrupy > GrupaBrak)
        q.UstawInt(QStringLiteral("idgrupa"), p.idGrupy);
}

// Resolves every column index once per statement, so each row is read by index. Any missing column
// throws here.
KolumnyDokumentu::KolumnyDokumentu(const Zapytanie &q)
    : id(Kolumna(q, "IDREJESTR")), status(Kolumna(q, "STATUS")), firma(Kolumna(q, "IDFIRMA")),
      numer(Kolumna(q, "NUMER")), data(Kolumna(q, "DATA")), dataPrzeli(Kolumna(q, "DATAPRZELI")),
      netto(Kolumna(q, "NETTO")), kurs(Kolumna(q, "KURS")), jedn(Kolumna(q, "JEDNOSTKA")),
      nrTab(Kolumna(q, "NUMERTABELI")), waluta(Kolumna(q, "IDWALUTA")), kontr(Kolumna(q, "IDKONTRAHENT")),
      rodzaj(Kolumna(q, "IDRODZAJETABEL")), rozl(Kolumna(q, "ROZLICZONE")), grupa(Kolumna(q, "IDGRUPA")),
      dod(Kolumna(q, "ROZNICADODATNIA")), uj(Kolumna(q, "ROZNICAUJEMNA")), zal(Kolumna(q, "ZALOKOWANY")),
      termin(Kolumna(q, "TERMINPLATNOSCI")), daty(Kolumna(q, "DATYROZLICZ")), kor(Kolumna(q, "KOREKTAPLN")),
      wersja(Kolumna(q, "WERSJA"))
{
}

// Builds one register row from the indexes in k. NUMERTABELI, ZALOKOWANY and DATYROZLICZ pass
// through pula; NUMER and KOD do not, and KOD is left empty.
WierszRejestru CzytajDokument(const Zapytanie &q, const KolumnyDokumentu &k, PulaTekstow &pula)
{
    WierszRejestru w;
    w.IDREJESTR = q.Int(k.id);
    w.STATUS = q.Int(k.status);
    w.IDFIRMA = q.Int(k.firma);
    w.NUMER = q.Tekst(k.numer);
    w.DATA = q.Data(k.data);
    w.DATAPRZELI = q.Data(k.dataPrzeli);
    w.NETTO = q.Kwota(k.netto);
    w.KURS = q.Kwota(k.kurs);
    w.JEDNOSTKA = q.Int(k.jedn);
    w.NUMERTABELI = pula(q.Tekst(k.nrTab));
    // A null currency or contractor is read as -1, not 0.
    w.IDWALUTA = q.JestNull(k.waluta) ? -1 : q.Int(k.waluta);
    w.IDKONTRAHENT = q.JestNull(k.kontr) ? -1 : q.Int(k.kontr);
    w.IDRODZAJETABEL = q.Int(k.rodzaj);
    w.ROZLICZONE = q.Kwota(k.rozl);
    w.IDGRUPA = q.Int(k.grupa);
    w.ROZNICADODATNIA = q.Kwota(k.dod);
    w.ROZNICAUJEMNA = q.Kwota(k.uj);
    w.ZALOKOWANY = pula(q.Tekst(k.zal));
    w.TERMINPLATNOSCI = q.Data(k.termin);
    w.DATYROZLICZ = pula(q.Tekst(k.daty));
    w.KOREKTAPLN = q.Kwota(k.kor);
    w.Wersja = q.Int64(k.wersja);
    // Runs last, because the derived values read NETTO, KURS, JEDNOSTKA, KOREKTAPLN and ROZLICZONE
    // set above.
    ObliczPolaRejestru(w);
    return w;
}

// ---- account ----------------------------------------------------------------------------

QString KolumnyRachunkuSQL() { return QString::fromLatin1(KolumnyRachunku); }

QString WarunekRachunkuSQL(const ParametryRachunku &p, bool bezIndeksow)
{
    // The search clause is included exactly when the phrase is non-empty. This is the same test
    // UstawParametryRachunku uses to bind :SzukanaFraza.
    return WarunekRachunku(p.trybSaldaPLN, !p.szukanaFraza.isEmpty(), bezIndeksow);
}

void UstawParametryRachunku(Zapytanie &q, const ParametryRachunku &p)
{
    q.UstawInt(QStringLiteral("idfirma"), p.idFirma);
    q.UstawInt(QStringLiteral("idrachunkiwal"), p.idRachunkiWal);
    // The phrase is upper-cased to match the upper() of the columns and turned into a contains
    // pattern limited to DlugoscFrazyRachunku.
    if (!p.szukanaFraza.isEmpty())
        q.UstawTekst(QStringLiteral("SzukanaFraza"), WzorzecZawieraniaLike(p.szukanaFraza.toUpper(), DlugoscFrazyRachunku));
}

// Resolves every column index of the account statement once; any missing column throws here.
KolumnyOperacji::KolumnyOperacji(const Zapytanie &q)
    : id(Kolumna(q, "IDRACHUNEK")), rach(Kolumna(q, "IDRACHUNKIWAL")), firma(Kolumna(q, "IDFIRMA")),
      kontr(Kolumna(q, "IDKONTRAHENT")), waluta(Kolumna(q, "IDWALUTA")), numer(Kolumna(q, "NUMER")),
      data(Kolumna(q, "DATA")), debet(Kolumna(q, "DEBET")), credit(Kolumna(q, "CREDIT")),
      saldo(Kolumna(q, "SALDO")), dr(Kolumna(q, "DEBETROZLICZ")), cr(Kolumna(q, "CREDITROZLICZ")),
      kurs(Kolumna(q, "KURS")), jedn(Kolumna(q, "JEDNOSTKA")), rodzaj(Kolumna(q, "IDRODZAJETABEL")),
      nrTab(Kolumna(q, "NUMERTABELI")), dataPrzeli(Kolumna(q, "DATAPRZELI")),
      dod(Kolumna(q, "ROZNICADODATNIA")), ravg(Kolumna(q, "RAVG")), hist(Kolumna(q, "HISTORAVG")),
      zaks(Kolumna(q, "ZAKSIEGOWANY")), zal(Kolumna(q, "ZALOKOWANY")), opis(Kolumna(q, "OPIS")),
      nieobl(Kolumna(q, "NIEOBLICZAJ")), doId(Kolumna(q, "DOIDRACHUNEK")), kor(Kolumna(q, "KOREKTAPLN")),
      mt(Kolumna(q, "KONTRAH_MT")), kwDoRozl(Kolumna(q, "KWOTADOROZLICZ")), wersja(Kolumna(q, "WERSJA"))
{
}

WierszRachunku CzytajOperacje(const Zapytanie &q, const KolumnyOperacji &k, PulaTekstow &pula, bool trybSaldaPLN)
{
    WierszRachunku w;
    w.IDRACHUNEK = q.Int(k.id);
    w.IDRACHUNKIWAL = q.Int(k.rach);
    w.IDFIRMA = q.Int(k.firma);
    w.IDKONTRAHENT = q.Int(k.kontr);
    w.IDWALUTA = q.Int(k.waluta);
    w.NUMER = q.Tekst(k.numer);
    w.DATA = q.Data(k.data);
    w.DEBET = q.Kwota(k.debet);
    w.CREDIT = q.Kwota(k.credit);
    w.SALDO = q.Kwota(k.saldo);
    w.DEBETROZLICZ = q.Kwota(k.dr);
    w.CREDITROZLICZ = q.Kwota(k.cr);
    w.KURS = q.Kwota(k.kurs);
    w.JEDNOSTKA = q.Int(k.jedn);
    w.IDRODZAJETABEL = q.Int(k.rodzaj);
    w.NUMERTABELI = pula(q.Tekst(k.nrTab));
    w.DATAPRZELI = q.Data(k.dataPrzeli);
    w.ROZNICADODATNIA = q.Kwota(k.dod);
    w.RAVG = q.Kwota(k.ravg);
    w.HISTORAVG = q.Kwota(k.hist);
    w.ZAKSIEGOWANY = pula(q.Tekst(k.zaks));
    w.ZALOKOWANY = pula(q.Tekst(k.zal));
    w.OPIS = pula(q.Tekst(k.opis));
    w.NIEOBLICZAJ = pula(q.Tekst(k.nieobl));
    w.DOIDRACHUNEK = q.Int(k.doId);
    w.KOREKTAPLN = q.Kwota(k.kor);
    w.KONTRAH_MT = pula(q.Tekst(k.mt));
    w.KWOTADOROZLICZ = q.Kwota(k.kwDoRozl);
    w.Wersja = q.Int64(k.wersja);
    // The derived values depend on trybSaldaPLN, so a row read in one mode must be recomputed
    // before it is shown in the other.
    ObliczPolaRachunku(w, trybSaldaPLN);
    return w;
}

} // namespace WidokiWewn

using namespace WidokiWewn;

// ---- register ---------------------------------------------------------------------------

QString PorzadekRejestruSQL(const QString &porzadek)
{
    // Only the exact number-order text selects it. Any other string, including an empty one,
    // yields the date order, so a caller's text never reaches the SQL.
    if (porzadek == QLatin1String(PorzadekWgNumeru))
        return QString::fromLatin1(PorzadekWgNumeru);
    return QString::fromLatin1(PorzadekWgDaty);
}

// Example: a monthly view of any date in a month gives the first and last day of that month. The
// yearly view widens this to the whole year.
OkresRejestru OkresWidoku(const QDate &data, bool widokRoczny)
{
    if (widokRoczny)
        return {PierwszyDzienRoku(data), OstatniDzienRoku(data)};
    return {PierwszyDzienMiesiaca(data), OstatniDzienMiesiaca(data)};
}

// The id comes last in the order clause, so documents with equal sort keys keep one fixed order.
QString SqlRejestru(int indeksGrupy, const QString &porzadek)
{
    // the id orders documents of equal keys the same way in every statement of a view
    return KolumnyRejestruSQL() + WarunekRejestruSQL(indeksGrupy) + QStringLiteral(" order by ") +
           PorzadekRejestruSQL(porzadek) + QStringLiteral(",rejestr.idrejestr");
}

QString SqlKolejnosciRejestru(const ParametryRejestru &p)
{
    // Same filter and order as SqlRejestru, but only the ids. With equal parameters the ids come
    // in the same order as the full rows, and the same binding applies.
    return QStringLiteral("select rejestr.idrejestr ") + WarunekRejestruSQL(p.indeksGrupy) + QStringLiteral(" order by ") +
           PorzadekRejestruSQL(p.porzadek) + QStringLiteral(",rejestr.idrejestr");
}

void PrzygotujRejestr(Zapytanie &q, const ParametryRejestru &p)
{
    q.UstawSQL(SqlRejestru(p.indeksGrupy, p.porzadek));
    UstawParametryRejestru(q, p);
}

void PrzygotujNumeryRejestru(Zapytanie &q, const ParametryRejestru &p)
{
    // No order clause, and no not-null test on contractor or currency. The numbers therefore also
    // include documents the register statement leaves out.
    q.UstawSQL(QStringLiteral("select rejestr.numer ") + WarunekRejestru() + WarunekGrupy(p.indeksGrupy));
    UstawParametryRejestru(q, p);
}

// The in-memory form of the date, status, company and group filters. The contractor and currency
// tests of the statement are not repeated here.
bool RejestrObejmuje(const ParametryRejestru &p, int status, int idFirma, const QDate &data, int idGrupy)
{
    // the conditions of WarunekRejestru and WarunekGrupy
    const OkresRejestru okres = OkresWidoku(p.data, p.widokRoczny);
    // An invalid date never belongs. Both ends of the period count, matching the strict SQL test
    // against the shifted bounds.
    if (status != p.status || idFirma != p.idFirma || !data.isValid() || data < okres.pierwszy || data > okres.ostatni)
        return false;
    // Example: index 1 accepts only idGrupy 0, index 3 only p.idGrupy, and index 0 accepts any
    // group.
    if (p.indeksGrupy == GrupaBrak)
        return idGrupy == 0;
    if (p.indeksGrupy > GrupaBrak)
        return idGrupy == p.idGrupy;
    return true;
}

namespace {

// PLN value is the net amount at the rate and unit plus KOREKTAPLN, and only for a unit above 0.
// The overflow caught by the callers arises here.
void WartoscRejestru(WierszRejestru &w)
{
    w.JestWartoscPLN = w.JEDNOSTKA > 0;
    w.WartoscPLN = w.JestWartoscPLN ? SumaKwot(WartoscPLN(w.NETTO, w.KURS, w.JEDNOSTKA), w.KOREKTAPLN) : 0;
}

} // namespace

void ObliczPolaRejestru(WierszRejestru &w)
{
    // The mark is reset first, so recomputing a row drops an earlier mark. On overflow both PLN
    // fields are cleared.
    w.PozaZakresem = false;
    try {
        WartoscRejestru(w);
    } catch (const PrzepelnienieKwoty &) {
        w.JestWartoscPLN = false;
        w.WartoscPLN = 0;
        w.PozaZakresem = true;
    }
    // The document counts as settled only when the settled amount equals the net amount exactly.
    w.bRozliczone = w.ROZLICZONE == w.NETTO;
}

// Unmarked rows return at once. For a marked row the context naming the document is created, and
// the computation is repeated on a copy so the overflow is thrown again while the context exists.
// The row itself stays unchanged.
void WymagajPolRejestru(const WierszRejestru &w)
{
    if (!w.PozaZakresem)
        return;
    const QString nr = w.NUMER.trimmed();
    // Example: number "A 1" gives "dokument A 1 z dnia " plus the date; a blank number gives
    // "dokument z dnia " plus the date.
    const KontekstKwot kontekst(QStringLiteral("dokument ") + (nr.isEmpty() ? QString() : nr + QLatin1Char(' ')) +
                                QStringLiteral("z dnia ") + w.DATA.toString(QString::fromLatin1(FormatDaty)));
    WierszRejestru kopia = w;
    WartoscRejestru(kopia);
}

QString sRoznicaDodatnia(const WierszRejestru &w) { return Plus + Liczba(w.ROZNICADODATNIA); }

QString sRoznicaUjemna(const WierszRejestru &w)
{
    // Example: both -12.5 and 12.5 give "- " followed by 12.50 formatted.
    return Minus + Liczba(w.ROZNICAUJEMNA < 0 ? -w.ROZNICAUJEMNA : w.ROZNICAUJEMNA);
}

QString sRozliczone(const WierszRejestru &w) { return Liczba(w.ROZLICZONE) + QLatin1Char(' ') + w.KOD; }

// ---- account ----------------------------------------------------------------------------

QString SqlRachunku(bool trybSaldaPLN) { return QString::fromLatin1(KolumnyRachunku) + WarunekRachunku(trybSaldaPLN); }

QString SqlRachunku(const ParametryRachunku &p)
{
    // Unlike SqlRachunku(bool), this adds the search clause when a phrase is set. Neither form has
    // an order clause.
    return QString::fromLatin1(KolumnyRachunku) + WarunekRachunku(p.trybSaldaPLN, !p.szukanaFraza.isEmpty());
}

QString SqlKolejnosciRachunku(const ParametryRachunku &p)
{
    // The second column is 1 for an operation whose CREDITROZLICZ is still -1, else 0. The order
    // is by date, then id.
    return QStringLiteral("select rachunek.idrachunek, iif(rachunek.creditrozlicz = -1, 1, 0) ") + WarunekRachunkuSQL(p) +
           QStringLiteral(" order by rachunek.data,rachunek.idrachunek");
}

void PrzygotujRachunek(Zapytanie &q, const ParametryRachunku &p)
{
    q.UstawSQL(SqlRachunku(p));
    UstawParametryRachunku(q, p);
}

namespace {

void WartosciRachunku(WierszRachunku &w, bool trybSaldaPLN)
{
    // Pozostalo is set only for a posted operation: debit minus its settled part, or settled part
    // minus credit. Example: credit 100 with 30 settled gives -70. When both sides are positive,
    // the credit branch runs second and wins.
    w.bZaksiegowany = w.ZAKSIEGOWANY == QLatin1String("Y");
    w.Pozostalo = 0;
    if (w.bZaksiegowany) {
        if (w.DEBET > 0)
            w.Pozostalo = RoznicaKwot(w.DEBET, w.DEBETROZLICZ);
        if (w.CREDIT > 0)
            w.Pozostalo = RoznicaKwot(w.CREDITROZLICZ, w.CREDIT);
    }
    // Only a unit of exactly 0 disables the PLN values here; the register requires a unit above 0.
    w.JestWartoscPLN = w.JEDNOSTKA != 0;
    w.WartoscPLN = 0;
    w.WartoscPLNWyplata = 0;
    if (!w.JestWartoscPLN)
        return;
    // The correction is rounded to two places and added only to the side whose amount is nonzero.
    // Example: debit 50, credit 0, correction 0.123 adds 0.12 to WartoscPLN alone.
    const Money korekta = Zaokraglij(2, w.KOREKTAPLN);
    w.WartoscPLN = SumaKwot(WartoscPLN(w.DEBET, w.KURS, w.JEDNOSTKA), NiezerowaKwota(w.DEBET) ? korekta : 0);
    w.WartoscPLNWyplata = SumaKwot(WartoscPLN(w.CREDIT, w.KURS, w.JEDNOSTKA), NiezerowaKwota(w.CREDIT) ? korekta : 0);
    // In the PLN-balance view, WartoscPLN is replaced by the PLN value of Pozostalo plus the
    // correction, whichever side is set.
    if (trybSaldaPLN)
        w.WartoscPLN = SumaKwot(WartoscPLN(w.Pozostalo, w.KURS, w.JEDNOSTKA), korekta);
}

} // namespace

void ObliczPolaRachunku(WierszRachunku &w, bool trybSaldaPLN)
{
    // Same reset and overflow handling as the register, with WartoscPLNWyplata and Pozostalo
    // cleared as well.
    w.PozaZakresem = false;
    try {
        WartosciRachunku(w, trybSaldaPLN);
    } catch (const PrzepelnienieKwoty &) {
        w.JestWartoscPLN = false;
        w.WartoscPLN = 0;
        w.WartoscPLNWyplata = 0;
        w.Pozostalo = 0;
        w.PozaZakresem = true;
    }
}

// Same pattern as WymagajPolRejestru. trybSaldaPLN must be the mode the row was computed in, so
// the same overflow is raised again.
void WymagajPolRachunku(const WierszRachunku &w, bool trybSaldaPLN)
{
    if (!w.PozaZakresem)
        return;
    const KontekstKwot kontekst(OpisOperacji(w.NUMER, w.DATA));
    WierszRachunku kopia = w;
    WartosciRachunku(kopia, trybSaldaPLN);
}

QString sSaldo(const WierszRachunku &w) { return w.bZaksiegowany ? Liczba(w.SALDO) : QString(); }

QString sRoznica(const WierszRachunku &w)
{
    // An unposted operation or a zero difference gives an empty text. A negative difference gives
    // "- " and its magnitude.
    if (!w.bZaksiegowany || w.ROZNICADODATNIA == 0)
        return QString();
    return w.ROZNICADODATNIA > 0 ? Plus + Liczba(w.ROZNICADODATNIA) : Minus + Liczba(-w.ROZNICADODATNIA);
}

QString sRoznicaRAVG(const WierszRachunku &w)
{
    // Only a posted withdrawal (CREDIT > 0) has this text. A zero RAVG is shown as 0 with no sign.
    if (!w.bZaksiegowany || w.CREDIT <= 0)
        return QString();
    if (w.RAVG > 0)
        return Plus + Liczba(w.RAVG);
    if (w.RAVG < 0)
        return Minus + Liczba(-w.RAVG);
    return Liczba(0);
}

QString sDebetRozlicz(const WierszRachunku &w)
{
    return (w.bZaksiegowany && w.DEBET > 0) ? Liczba(w.DEBETROZLICZ) : QString();
}

QString sCreditRozlicz(const WierszRachunku &w)
{
    return (w.bZaksiegowany && w.CREDIT > 0) ? Liczba(w.CREDITROZLICZ) : QString();
}

// The average-rate pair is applied after the FIFO pair. A value of the same sign overwrites the
// FIFO pair, while opposite signs fill both. Example: FIFO +5 and RAVG -3 give plus 5 and minus
// -3. A zero leaves its pair at 0 and empty.
PolaDrukuRachunku PolaDruku(const WierszRachunku &w, bool roznicaFIFO, bool roznicaAVG)
{
    PolaDrukuRachunku p;
    const auto zastosuj = [&p](Money wartosc, const QString &tekst) {
        if (wartosc > 0) {
            p.RoznicaDrukPlus = wartosc;
            p.sRoznicaDrukPlus = tekst;
        } else if (wartosc < 0) {
            p.RoznicaDrukMinus = wartosc;
            p.sRoznicaDrukMinus = tekst;
        }
    };
    if (roznicaFIFO)
        zastosuj(w.ROZNICADODATNIA, sRoznica(w));
    if (roznicaAVG)
        zastosuj(w.RAVG, sRoznicaRAVG(w));
    return p;
}

QString OpisNumer(const WierszRachunku &w)
{
    // Example: OPIS "A" with table "T" gives "A (T)". With a blank table, "A ()" loses its "()"
    // and keeps the space before it.
    QString tekst = (w.OPIS.trimmed() + QStringLiteral(" (") + w.NUMERTABELI.trimmed() + QLatin1Char(')')).trimmed();
    const int pozycja = tekst.indexOf(QLatin1String("()"));
    if (pozycja >= 0)
        tekst.remove(pozycja, 2);
    return tekst;
}

// ---- consistency pass -------------------------------------------------------------------

bool SprawdzSpojnoscRachunku(int idRachunkiWal, const QVector<int> &operacjeWKolejnosci)
{
    // the pass reads the account's rows itself, in the same order, under the account's lock; a
    // conflict with another workstation or an error leaves everything as it was
    Q_UNUSED(operacjeWKolejnosci);
    // operacjeWKolejnosci is not used. A BladBazy is shown to the user and counts as nothing
    // written; any other exception propagates.
    try {
        return PrzeliczPokrycieRachunku(idRachunkiWal);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return false;
    }
}
