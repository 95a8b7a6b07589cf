// The register and account views as SQL, rows and derived values.
//
// Loading a view reads its own table's rows in one statement (the text columns trimmed on the
// server) and the joined dictionary columns (contractors, currencies, groups) once per id, which
// keeps a view of a hundred thousand rows fast. A refresh after a database event reads only the
// ids and record versions of the view, then the rows that are new or changed.
#include "Widoki/WidokiSQL.h"

#include "Ksiegowosc/Ksiegowanie.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Ustawienia.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

const QString Plus = QStringLiteral("+ ");
const QString Minus = QStringLiteral("- ");

// Ids bound per statement when rows are read by their ids.
constexpr int PaczkaIdentyfikatorow = 500;
// A refresh that would read more than this share of the rows loads the view anew.
constexpr int UdzialPelnegoOdczytu = 4;
// Rows read per statement when a whole view is loaded (by ascending id), which keeps the
// statement's buffer small.
constexpr int PaczkaWierszy = 10000;

QString Liczba(Money x) { return KwotaNaTekst(x, 2, true); }

// Equal texts of one load share one buffer (codes, descriptions, flags repeat on many rows).
class PulaTekstow
{
public:
    QString operator()(const QString &tekst)
    {
        if (tekst.isEmpty())
            return QString();
        auto it = m_pula.constFind(tekst);
        if (it != m_pula.constEnd())
            return *it;
        m_pula.insert(tekst, tekst);
        return tekst;
    }

private:
    QHash<QString, QString> m_pula;
};

int Kolumna(const Zapytanie &q, const char *nazwa)
{
    const int k = q.IndeksKolumny(QLatin1String(nazwa));
    if (k < 0)
        throw BladBazy(QStringLiteral("Brak kolumny %1 w widoku.").arg(QLatin1String(nazwa)));
    return k;
}

// The statements run in the caller's transaction; one the load started itself is committed
// again at the end, so the view holds no snapshot open between reloads.
class Odczyt
{
public:
    explicit Odczyt(Transakcja &tr) : m_tr(tr), m_wlasna(!tr.Aktywna())
    {
        if (m_wlasna)
            m_tr.Start();
    }
    ~Odczyt()
    {
        if (m_wlasna && m_tr.Aktywna()) {
            try {
                m_tr.Rollback();
            } catch (...) {
            }
        }
    }
    void Zakoncz()
    {
        if (m_wlasna)
            m_tr.Commit();
    }
    Odczyt(const Odczyt &) = delete;
    Odczyt &operator=(const Odczyt &) = delete;

private:
    Transakcja &m_tr;
    bool m_wlasna;
};

// " and <kolumna> in (:i0, :i1, ...)" for one batch of ids, bound by BindujIdy.
QString WarunekIdow(const char *kolumna, int ile)
{
    QString w = QStringLiteral(" and ") + QLatin1String(kolumna) + QStringLiteral(" in (");
    for (int i = 0; i < ile; ++i) {
        if (i)
            w += QStringLiteral(", ");
        w += QStringLiteral(":i%1").arg(i);
    }
    return w + QLatin1Char(')');
}

void BindujIdy(Zapytanie &q, const QList<int> &idy, int od, int ile)
{
    for (int i = 0; i < ile; ++i)
        q.UstawInt(QStringLiteral("i%1").arg(i), idy.at(od + i));
}

// Runs `sql` (text + the id condition) for every batch of ids; `ustaw` binds the other
// parameters, `wiersz` is called on every row.
template <typename Ustaw, typename Wiersz>
void CzytajPoIdach(Transakcja &tr, const QList<int> &idy, const char *kolumna,
                   const std::function<QString(const QString &)> &sql, Ustaw ustaw, Wiersz wiersz)
{
    for (int od = 0; od < idy.size(); od += PaczkaIdentyfikatorow) {
        const int ile = std::min<int>(PaczkaIdentyfikatorow, int(idy.size()) - od);
        Zapytanie q(tr, sql(WarunekIdow(kolumna, ile)));
        ustaw(q);
        BindujIdy(q, idy, od, ile);
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            wiersz(q);
        q.Zamknij();
    }
}

// Reads the rows of `sql` (a statement without an order) in batches by ascending id: the id
// column must be the statement's first column.
template <typename Ustaw, typename Wiersz>
void CzytajPaczkami(Transakcja &tr, const QString &sql, const char *kolumnaId, Ustaw ustaw, Wiersz wiersz)
{
    Zapytanie q(tr, sql + QStringLiteral(" and ") + QLatin1String(kolumnaId) + QStringLiteral(" > :ostatnie_id order by ") +
                        QLatin1String(kolumnaId) + QStringLiteral(" rows %1").arg(PaczkaWierszy));
    ustaw(q);
    int ostatni = std::numeric_limits<int>::min();
    for (;;) {
        q.UstawInt(QStringLiteral("ostatnie_id"), ostatni);
        q.Otworz();
        int ile = 0;
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
            ostatni = q.Int(0);
            ++ile;
            wiersz(q);
        }
        q.Zamknij();
        if (ile < PaczkaWierszy)
            break;
    }
}

// Ids and versions of the view's rows, in the statement's order.
QList<QPair<int, qint64>> Wersje(Transakcja &tr, const QString &sql, const std::function<void(Zapytanie &)> &ustaw)
{
    QList<QPair<int, qint64>> wynik;
    Zapytanie q(tr, sql);
    ustaw(q);
    q.Otworz();
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
        wynik.append({q.Int(0), q.Int64(1)});
    q.Zamknij();
    return wynik;
}

// The position of every id in the view's order.
QHash<int, int> Pozycje(const QList<QPair<int, qint64>> &wersje)
{
    QHash<int, int> pozycja;
    pozycja.reserve(wersje.size());
    for (int i = 0; i < wersje.size(); ++i)
        pozycja.insert(wersje.at(i).first, i);
    return pozycja;
}

// The ids of the view's rows that are not among the rows held or whose record version changed,
// in the view's order.
template <typename W, int W::*Id>
QList<int> IdyDoOdczytu(const QList<QPair<int, qint64>> &wersje, const QVector<W> &wiersze)
{
    QHash<int, qsizetype> obecne;
    obecne.reserve(wiersze.size());
    for (qsizetype i = 0; i < wiersze.size(); ++i)
        obecne.insert(wiersze.at(i).*Id, i);
    QList<int> doOdczytu;
    for (const auto &[id, wersja] : wersje) {
        const auto it = obecne.constFind(id);
        if (it == obecne.constEnd() || wiersze.at(*it).Wersja != wersja)
            doOdczytu << id;
    }
    return doOdczytu;
}

// Whether a refresh that reads `doOdczytu` of the view's `wszystkie` rows loads the view anew.
bool PelnyOdczyt(qsizetype doOdczytu, qsizetype wszystkie)
{
    return doOdczytu > wszystkie / UdzialPelnegoOdczytu + PaczkaIdentyfikatorow;
}

// Reads the rows of the ids again (`podstawa`: the view's statement without its order; `ustaw`
// binds its parameters, `czytaj` makes a row of the statement's row), by id.
template <typename W, int W::*Id, typename Kolumny, typename Ustaw, typename Czytaj>
QHash<int, W> CzytajPonownie(Transakcja &tr, const QList<int> &idy, const char *kolumnaId, const QString &podstawa,
                             Ustaw ustaw, Czytaj czytaj)
{
    QHash<int, W> odczytane;
    PulaTekstow pula;
    std::unique_ptr<Kolumny> kolumny;
    CzytajPoIdach(
        tr, idy, kolumnaId, [&podstawa](const QString &warunek) { return podstawa + warunek; }, ustaw,
        [&](const Zapytanie &q) {
            if (!kolumny)
                kolumny = std::make_unique<Kolumny>(q);
            W w = czytaj(q, *kolumny, pula);
            odczytane.insert(w.*Id, std::move(w));
        });
    return odczytane;
}

// In place: the rows kept (still in the view and not read again) close up, the rows read again
// follow.
template <typename W, int W::*Id>
void ZlaczOdczytane(QVector<W> &wiersze, const QHash<int, int> &pozycja, QHash<int, W> &odczytane)
{
    qsizetype zapis = 0;
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        const int id = wiersze.at(i).*Id;
        if (!pozycja.contains(id) || odczytane.contains(id))
            continue;
        if (zapis != i)
            wiersze[zapis] = std::move(wiersze[i]);
        ++zapis;
    }
    wiersze.resize(zapis);
    wiersze.reserve(zapis + odczytane.size());
    for (auto it = odczytane.begin(); it != odczytane.end(); ++it)
        wiersze.append(std::move(it.value()));
}

// ---- register ---------------------------------------------------------------------------

const char KolumnyRejestru[] =
    "select rejestr.idrejestr, rejestr.status, rejestr.idfirma, trim(trailing from rejestr.numer) as numer, "
    "rejestr.data, rejestr.dataprzeli, rejestr.netto, rejestr.kurs, rejestr.jednostka, "
    "trim(trailing from rejestr.numertabeli) as numertabeli, rejestr.idwaluta, rejestr.idkontrahent, "
    "rejestr.idrodzajetabel, rejestr.rozliczone, rejestr.idgrupa, rejestr.roznicadodatnia, rejestr.roznicaujemna, "
    "rejestr.zalokowany, rejestr.terminplatnosci, trim(trailing from rejestr.datyrozlicz) as datyrozlicz, "
    "rejestr.korektapln, rejestr.rdb$record_version as wersja ";

const char WarunekRejestru[] =
    "from rejestr where rejestr.status=:status and rejestr.data>:startdate and rejestr.data<:enddate "
    "and rejestr.idfirma=:idfirma";

QString WarunekGrupy(int indeksGrupy)
{
    if (indeksGrupy == GrupaBrak)
        return QStringLiteral(" and rejestr.idgrupa is null");
    if (indeksGrupy > GrupaBrak)
        return QStringLiteral(" and rejestr.idgrupa=:idgrupa");
    return QString();
}

// The register statement without its order.
QString PodstawaRejestru(int indeksGrupy)
{
    return QString::fromLatin1(KolumnyRejestru) + QString::fromLatin1(WarunekRejestru) + WarunekGrupy(indeksGrupy);
}

void UstawParametryRejestru(Zapytanie &q, const ParametryRejestru &p)
{
    const OkresRejestru okres = OkresWidoku(p.data, p.widokRoczny);
    q.UstawInt(QStringLiteral("status"), p.status);
    q.UstawDate(QStringLiteral("startdate"), okres.pierwszy.addDays(-1));
    q.UstawDate(QStringLiteral("enddate"), okres.ostatni.addDays(1));
    q.UstawInt(QStringLiteral("idfirma"), p.idFirma);
    if (p.indeksGrupy > GrupaBrak)
        q.UstawInt(QStringLiteral("idgrupa"), p.idGrupy);
}

struct KolumnyDokumentu
{
    int id, status, firma, numer, data, dataPrzeli, netto, kurs, jedn, nrTab, waluta, kontr, rodzaj, rozl, grupa, dod,
        uj, zal, termin, daty, kor, wersja;
    explicit KolumnyDokumentu(const Zapytanie &q)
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
};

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
    ObliczPolaRejestru(w);
    return w;
}

struct Kontrahent
{
    QString n1, n2, miejsc, kodP, ulica, nrDomu, nip, tel;
};

// The joined columns of every document: contractor, currency code and group text, read once per
// id. A document whose contractor or currency row is missing (or not set) is left out, as an
// inner join leaves it out.
void Polacz(Transakcja &tr, QVector<WierszRejestru> &wiersze)
{
    QHash<int, QString> kody;
    {
        Zapytanie q(tr, QStringLiteral("select IDWALUTA, KOD from WALUTA"));
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            kody.insert(q.Int(0), q.Tekst(1));
        q.Zamknij();
    }
    QHash<int, QString> grupy;
    {
        Zapytanie q(tr, QStringLiteral("select IDGRUPA, OPIS from GRUPA"));
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            grupy.insert(q.Int(0), q.Tekst(1).trimmed());
        q.Zamknij();
    }
    QSet<int> zbior;
    for (const WierszRejestru &w : wiersze)
        if (w.IDKONTRAHENT >= 0)
            zbior.insert(w.IDKONTRAHENT);
    QList<int> idy(zbior.begin(), zbior.end());
    std::sort(idy.begin(), idy.end());
    QHash<int, Kontrahent> kontrahenci;
    CzytajPoIdach(
        tr, idy, "IDKONTRAHENT",
        [](const QString &warunek) {
            return QStringLiteral("select IDKONTRAHENT, NAZWA1, NAZWA2, MIEJSCOWOSC, KODPOCZTOWY, ULICA, NUMERDOMU, NIP, "
                                  "TELEFON from KONTRAHENT where 1=1") +
                   warunek;
        },
        [](Zapytanie &) {},
        [&kontrahenci](const Zapytanie &q) {
            kontrahenci.insert(q.Int(0), Kontrahent{q.Tekst(1), q.Tekst(2), q.Tekst(3), q.Tekst(4), q.Tekst(5),
                                                    q.Tekst(6), q.Tekst(7), q.Tekst(8)});
        });

    qsizetype zapis = 0;
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        WierszRejestru &w = wiersze[i];
        const auto kod = kody.constFind(w.IDWALUTA);
        const auto k = kontrahenci.constFind(w.IDKONTRAHENT);
        if (kod == kody.constEnd() || k == kontrahenci.constEnd())
            continue;
        w.KOD = *kod;
        w.NAZWA1 = k->n1;
        w.NAZWA2 = k->n2;
        w.MIEJSCOWOSC = k->miejsc;
        w.KODPOCZTOWY = k->kodP;
        w.ULICA = k->ulica;
        w.NUMERDOMU = k->nrDomu;
        w.NIP = k->nip;
        w.TELEFON = k->tel;
        w.Grupa = w.IDGRUPA != 0 ? grupy.value(w.IDGRUPA) : QString();
        if (zapis != i)
            wiersze[zapis] = std::move(w);
        ++zapis;
    }
    wiersze.resize(zapis);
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

QString WarunekRachunku(bool trybSaldaPLN, bool szukanie = false)
{
    QString w = QStringLiteral("from rachunek where rachunek.idrachunkiwal=:idrachunkiwal and rachunek.idfirma=:idfirma");
    if (trybSaldaPLN)
        w += QStringLiteral(" and rachunek.zaksiegowany='Y' and ((rachunek.credit>0 and "
                            "rachunek.credit>rachunek.creditrozlicz) or (rachunek.debet>0 and "
                            "rachunek.debet>rachunek.debetrozlicz))");
    if (szukanie)
        w += QStringLiteral(" and (upper(rachunek.numer) like cast(:SzukanaFraza as varchar(%1)) or "
                            "upper(rachunek.opis) like cast(:SzukanaFraza as varchar(%1)) or exists (select 1 from "
                            "kontrahent where kontrahent.idkontrahent=rachunek.idkontrahent and "
                            "upper(kontrahent.nazwa1) like cast(:SzukanaFraza as varchar(%1))))")
                 .arg(DlugoscFrazyRachunku);
    return w;
}

void UstawParametryRachunku(Zapytanie &q, const ParametryRachunku &p)
{
    q.UstawInt(QStringLiteral("idfirma"), p.idFirma);
    q.UstawInt(QStringLiteral("idrachunkiwal"), p.idRachunkiWal);
    if (!p.szukanaFraza.isEmpty())
        q.UstawTekst(QStringLiteral("SzukanaFraza"), QLatin1Char('%') +
                                                         p.szukanaFraza.toUpper().left(DlugoscFrazyRachunku - 2) +
                                                         QLatin1Char('%'));
}

struct KolumnyOperacji
{
    int id, rach, firma, kontr, waluta, numer, data, debet, credit, saldo, dr, cr, kurs, jedn, rodzaj, nrTab,
        dataPrzeli, dod, ravg, hist, zaks, zal, opis, nieobl, doId, kor, mt, kwDoRozl, wersja;
    explicit KolumnyOperacji(const Zapytanie &q)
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
};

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
    ObliczPolaRachunku(w, trybSaldaPLN);
    return w;
}

// Moves every row to its place: the row at index i goes to index cel[i] (a permutation), in place.
template <typename T>
void Przestaw(QVector<T> &wiersze, QVector<int> cel)
{
    for (int i = 0; i < cel.size(); ++i) {
        // follow the cycle through i until i holds its own row
        while (cel.at(i) != i) {
            const int j = cel.at(i);
            std::swap(wiersze[i], wiersze[j]);
            std::swap(cel[i], cel[j]);
        }
    }
}

// The posting order: DATA, then IDRACHUNEK (rows arrive by id; most are in order already).
void Uporzadkuj(QVector<WierszRachunku> &wiersze)
{
    const auto przed = [](const WierszRachunku &a, const WierszRachunku &b) {
        if (a.DATA != b.DATA)
            return a.DATA < b.DATA;
        return a.IDRACHUNEK < b.IDRACHUNEK;
    };
    if (std::is_sorted(wiersze.cbegin(), wiersze.cend(), przed))
        return;
    QVector<int> kolejnosc(wiersze.size());
    for (int i = 0; i < kolejnosc.size(); ++i)
        kolejnosc[i] = i;
    std::sort(kolejnosc.begin(), kolejnosc.end(),
              [&wiersze, &przed](int a, int b) { return przed(wiersze.at(a), wiersze.at(b)); });
    QVector<int> cel(wiersze.size());
    for (int p = 0; p < kolejnosc.size(); ++p)
        cel[kolejnosc.at(p)] = p;
    Przestaw(wiersze, std::move(cel));
}

// The contractors' names, once per contractor; a missing contractor leaves the name empty.
void NazwyKontrahentow(Transakcja &tr, QVector<WierszRachunku> &wiersze)
{
    QSet<int> zbior;
    for (const WierszRachunku &w : wiersze)
        zbior.insert(w.IDKONTRAHENT);
    QList<int> idy(zbior.begin(), zbior.end());
    std::sort(idy.begin(), idy.end());
    QHash<int, QString> nazwy;
    CzytajPoIdach(
        tr, idy, "IDKONTRAHENT",
        [](const QString &warunek) {
            return QStringLiteral("select IDKONTRAHENT, NAZWA1 from KONTRAHENT where 1=1") + warunek;
        },
        [](Zapytanie &) {}, [&nazwy](const Zapytanie &q) { nazwy.insert(q.Int(0), q.Tekst(1)); });
    for (WierszRachunku &w : wiersze)
        w.NAZWA1 = nazwy.value(w.IDKONTRAHENT);
}

} // namespace

// ---- register ---------------------------------------------------------------------------

QString PorzadekRejestruSQL(const QString &porzadek)
{
    if (porzadek == QLatin1String(PorzadekWgNumeru))
        return QString::fromLatin1(PorzadekWgNumeru);
    return QString::fromLatin1(PorzadekWgDaty);
}

OkresRejestru OkresWidoku(const QDate &data, bool widokRoczny)
{
    if (widokRoczny)
        return {PierwszyDzienRoku(data), OstatniDzienRoku(data)};
    return {PierwszyDzienMiesiaca(data), OstatniDzienMiesiaca(data)};
}

QString SqlRejestru(int indeksGrupy, const QString &porzadek)
{
    return PodstawaRejestru(indeksGrupy) + QStringLiteral(" order by ") + PorzadekRejestruSQL(porzadek);
}

QString SqlWersjiRejestru(int indeksGrupy, const QString &porzadek)
{
    return QStringLiteral("select rejestr.idrejestr, rejestr.rdb$record_version ") + QString::fromLatin1(WarunekRejestru) +
           WarunekGrupy(indeksGrupy) + QStringLiteral(" order by ") + PorzadekRejestruSQL(porzadek);
}

void PrzygotujRejestr(Zapytanie &q, const ParametryRejestru &p)
{
    q.UstawSQL(SqlRejestru(p.indeksGrupy, p.porzadek));
    UstawParametryRejestru(q, p);
}

void PrzygotujNumeryRejestru(Zapytanie &q, const ParametryRejestru &p)
{
    q.UstawSQL(QStringLiteral("select rejestr.numer ") + QString::fromLatin1(WarunekRejestru) + WarunekGrupy(p.indeksGrupy));
    UstawParametryRejestru(q, p);
}

bool RejestrObejmuje(const ParametryRejestru &p, int status, int idFirma, const QDate &data, int idGrupy)
{
    // the conditions of WarunekRejestru and WarunekGrupy
    const OkresRejestru okres = OkresWidoku(p.data, p.widokRoczny);
    if (status != p.status || idFirma != p.idFirma || !data.isValid() || data < okres.pierwszy || data > okres.ostatni)
        return false;
    if (p.indeksGrupy == GrupaBrak)
        return idGrupy == 0;
    if (p.indeksGrupy > GrupaBrak)
        return idGrupy == p.idGrupy;
    return true;
}

namespace {

void WartoscRejestru(WierszRejestru &w)
{
    w.JestWartoscPLN = w.JEDNOSTKA > 0;
    w.WartoscPLN = w.JestWartoscPLN ? SumaKwot(WartoscPLN(w.NETTO, w.KURS, w.JEDNOSTKA), w.KOREKTAPLN) : 0;
}

} // namespace

void ObliczPolaRejestru(WierszRejestru &w)
{
    w.PozaZakresem = false;
    try {
        WartoscRejestru(w);
    } catch (const PrzepelnienieKwoty &) {
        w.JestWartoscPLN = false;
        w.WartoscPLN = 0;
        w.PozaZakresem = true;
    }
    w.bRozliczone = w.ROZLICZONE == w.NETTO;
}

void WymagajPolRejestru(const WierszRejestru &w)
{
    if (!w.PozaZakresem)
        return;
    const KontekstKwot kontekst(QStringLiteral("dokument ") + w.NUMER.trimmed() + QStringLiteral(" z dnia ") +
                                w.DATA.toString(QString::fromLatin1(FormatDaty)));
    WierszRejestru kopia = w;
    WartoscRejestru(kopia);
}

QString sRoznicaDodatnia(const WierszRejestru &w) { return Plus + Liczba(w.ROZNICADODATNIA); }

QString sRoznicaUjemna(const WierszRejestru &w)
{
    return Minus + Liczba(w.ROZNICAUJEMNA < 0 ? -w.ROZNICAUJEMNA : w.ROZNICAUJEMNA);
}

QString sRozliczone(const WierszRejestru &w) { return Liczba(w.ROZLICZONE) + QLatin1Char(' ') + w.KOD; }

QVector<WierszRejestru> WczytajRejestr(Transakcja &tr, const ParametryRejestru &p)
{
    Odczyt odczyt(tr);
    // the order from a narrow statement, the rows in batches by id, then put in that order
    const auto wersje = Wersje(tr, SqlWersjiRejestru(p.indeksGrupy, p.porzadek),
                               [&p](Zapytanie &q) { UstawParametryRejestru(q, p); });
    const QHash<int, int> pozycja = Pozycje(wersje);
    QVector<WierszRejestru> wiersze(wersje.size());
    PulaTekstow pula;
    std::unique_ptr<KolumnyDokumentu> kolumny;
    CzytajPaczkami(tr, PodstawaRejestru(p.indeksGrupy), "rejestr.idrejestr",
                   [&p](Zapytanie &q) { UstawParametryRejestru(q, p); },
                   [&](const Zapytanie &q) {
                       if (!kolumny)
                           kolumny = std::make_unique<KolumnyDokumentu>(q);
                       const auto it = pozycja.constFind(q.Int(kolumny->id));
                       if (it != pozycja.constEnd())
                           wiersze[*it] = CzytajDokument(q, *kolumny, pula);
                   });
    // a position left empty cannot occur within one snapshot; it is dropped with the join
    Polacz(tr, wiersze);
    odczyt.Zakoncz();
    wiersze.squeeze();
    return wiersze;
}

bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, QVector<WierszRejestru> &wiersze)
{
    Odczyt odczyt(tr);
    const auto wersje = Wersje(tr, SqlWersjiRejestru(p.indeksGrupy, p.porzadek),
                               [&p](Zapytanie &q) { UstawParametryRejestru(q, p); });
    const QList<int> doOdczytu = IdyDoOdczytu<WierszRejestru, &WierszRejestru::IDREJESTR>(wersje, wiersze);
    bool zmiana = wersje.size() != wiersze.size() || !doOdczytu.isEmpty();
    if (!zmiana) {
        for (qsizetype i = 0; i < wiersze.size(); ++i)
            if (wiersze.at(i).IDREJESTR != wersje.at(i).first)
                zmiana = true;
    }
    if (PelnyOdczyt(doOdczytu.size(), wersje.size())) {
        wiersze = WczytajRejestr(tr, p);
        odczyt.Zakoncz();
        return true;
    }
    QHash<int, WierszRejestru> odczytane = CzytajPonownie<WierszRejestru, &WierszRejestru::IDREJESTR, KolumnyDokumentu>(
        tr, doOdczytu, "rejestr.idrejestr", PodstawaRejestru(p.indeksGrupy),
        [&p](Zapytanie &q) { UstawParametryRejestru(q, p); },
        [](const Zapytanie &q, const KolumnyDokumentu &k, PulaTekstow &pula) { return CzytajDokument(q, k, pula); });
    // then each row goes to its position in the new order
    const QHash<int, int> pozycja = Pozycje(wersje);
    ZlaczOdczytane<WierszRejestru, &WierszRejestru::IDREJESTR>(wiersze, pozycja, odczytane);
    if (wiersze.size() == wersje.size()) {
        QVector<int> cel(wiersze.size());
        for (int i = 0; i < cel.size(); ++i)
            cel[i] = pozycja.value(wiersze.at(i).IDREJESTR);
        Przestaw(wiersze, std::move(cel));
    } else {
        // cannot happen within one snapshot; a new load puts it right
        wiersze = WczytajRejestr(tr, p);
    }
    Polacz(tr, wiersze);
    odczyt.Zakoncz();
    return zmiana;
}

// ---- account ----------------------------------------------------------------------------

QString SqlRachunku(bool trybSaldaPLN) { return QString::fromLatin1(KolumnyRachunku) + WarunekRachunku(trybSaldaPLN); }

QString SqlWersjiRachunku(bool trybSaldaPLN)
{
    return QStringLiteral("select rachunek.idrachunek, rachunek.rdb$record_version ") + WarunekRachunku(trybSaldaPLN);
}

QString SqlRachunku(const ParametryRachunku &p)
{
    return QString::fromLatin1(KolumnyRachunku) + WarunekRachunku(p.trybSaldaPLN, !p.szukanaFraza.isEmpty());
}

QString SqlWersjiRachunku(const ParametryRachunku &p)
{
    return QStringLiteral("select rachunek.idrachunek, rachunek.rdb$record_version ") +
           WarunekRachunku(p.trybSaldaPLN, !p.szukanaFraza.isEmpty());
}

void PrzygotujRachunek(Zapytanie &q, const ParametryRachunku &p)
{
    q.UstawSQL(SqlRachunku(p));
    UstawParametryRachunku(q, p);
}

namespace {

void WartosciRachunku(WierszRachunku &w, bool trybSaldaPLN)
{
    w.bZaksiegowany = w.ZAKSIEGOWANY == QLatin1String("Y");
    w.Pozostalo = 0;
    if (w.bZaksiegowany) {
        if (w.DEBET > 0)
            w.Pozostalo = RoznicaKwot(w.DEBET, w.DEBETROZLICZ);
        if (w.CREDIT > 0)
            w.Pozostalo = RoznicaKwot(w.CREDITROZLICZ, w.CREDIT);
    }
    w.JestWartoscPLN = w.JEDNOSTKA != 0;
    w.WartoscPLN = 0;
    w.WartoscPLNWyplata = 0;
    if (!w.JestWartoscPLN)
        return;
    const Money korekta = Zaokraglij(2, w.KOREKTAPLN);
    w.WartoscPLN = SumaKwot(WartoscPLN(w.DEBET, w.KURS, w.JEDNOSTKA), NiezerowaKwota(w.DEBET) ? korekta : 0);
    w.WartoscPLNWyplata = SumaKwot(WartoscPLN(w.CREDIT, w.KURS, w.JEDNOSTKA), NiezerowaKwota(w.CREDIT) ? korekta : 0);
    if (trybSaldaPLN)
        w.WartoscPLN = SumaKwot(WartoscPLN(w.Pozostalo, w.KURS, w.JEDNOSTKA), korekta);
}

} // namespace

void ObliczPolaRachunku(WierszRachunku &w, bool trybSaldaPLN)
{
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

void WymagajPolRachunku(const WierszRachunku &w, bool trybSaldaPLN)
{
    if (!w.PozaZakresem)
        return;
    const KontekstKwot kontekst(QStringLiteral("operacja ") + w.NUMER.trimmed() + QStringLiteral(" z dnia ") +
                                w.DATA.toString(QString::fromLatin1(FormatDaty)));
    WierszRachunku kopia = w;
    WartosciRachunku(kopia, trybSaldaPLN);
}

QString sSaldo(const WierszRachunku &w) { return w.bZaksiegowany ? Liczba(w.SALDO) : QString(); }

QString sRoznica(const WierszRachunku &w)
{
    if (!w.bZaksiegowany || w.ROZNICADODATNIA == 0)
        return QString();
    return w.ROZNICADODATNIA > 0 ? Plus + Liczba(w.ROZNICADODATNIA) : Minus + Liczba(-w.ROZNICADODATNIA);
}

QString sRoznicaRAVG(const WierszRachunku &w)
{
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
    QString tekst = (w.OPIS.trimmed() + QStringLiteral(" (") + w.NUMERTABELI.trimmed() + QLatin1Char(')')).trimmed();
    const int pozycja = tekst.indexOf(QLatin1String("()"));
    if (pozycja >= 0)
        tekst.remove(pozycja, 2);
    return tekst;
}

QVector<WierszRachunku> WczytajRachunek(Transakcja &tr, const ParametryRachunku &p)
{
    Odczyt odczyt(tr);
    QVector<WierszRachunku> wiersze;
    PulaTekstow pula;
    std::unique_ptr<KolumnyOperacji> kolumny;
    CzytajPaczkami(tr, SqlRachunku(p), "rachunek.idrachunek",
                   [&p](Zapytanie &q) { UstawParametryRachunku(q, p); },
                   [&](const Zapytanie &q) {
                       if (!kolumny)
                           kolumny = std::make_unique<KolumnyOperacji>(q);
                       wiersze.append(CzytajOperacje(q, *kolumny, pula, p.trybSaldaPLN));
                   });
    Uporzadkuj(wiersze);
    NazwyKontrahentow(tr, wiersze);
    odczyt.Zakoncz();
    wiersze.squeeze();
    return wiersze;
}

bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, QVector<WierszRachunku> &wiersze)
{
    Odczyt odczyt(tr);
    const auto wersje =
        Wersje(tr, SqlWersjiRachunku(p), [&p](Zapytanie &q) { UstawParametryRachunku(q, p); });
    const QList<int> doOdczytu = IdyDoOdczytu<WierszRachunku, &WierszRachunku::IDRACHUNEK>(wersje, wiersze);
    const bool zmiana = !doOdczytu.isEmpty() || wersje.size() != wiersze.size();
    if (PelnyOdczyt(doOdczytu.size(), wersje.size())) {
        wiersze = WczytajRachunek(tr, p);
        odczyt.Zakoncz();
        return true;
    }
    QHash<int, WierszRachunku> odczytane = CzytajPonownie<WierszRachunku, &WierszRachunku::IDRACHUNEK, KolumnyOperacji>(
        tr, doOdczytu, "rachunek.idrachunek", SqlRachunku(p),
        [&p](Zapytanie &q) { UstawParametryRachunku(q, p); },
        [&p](const Zapytanie &q, const KolumnyOperacji &k, PulaTekstow &pula) {
            return CzytajOperacje(q, k, pula, p.trybSaldaPLN);
        });
    // then the posting order
    ZlaczOdczytane<WierszRachunku, &WierszRachunku::IDRACHUNEK>(wiersze, Pozycje(wersje), odczytane);
    Uporzadkuj(wiersze);
    NazwyKontrahentow(tr, wiersze);
    odczyt.Zakoncz();
    return zmiana;
}

// ---- consistency pass -------------------------------------------------------------------

bool SprawdzSpojnoscRachunku(int idRachunkiWal, const QVector<int> &operacjeWKolejnosci)
{
    // the pass reads the account's rows itself, in the same order, under the account's lock; a
    // conflict with another workstation or an error leaves everything as it was
    Q_UNUSED(operacjeWKolejnosci);
    try {
        return PrzeliczPokrycieRachunku(idRachunkiWal);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return false;
    }
}
