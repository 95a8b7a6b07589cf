// Loading the views in parts and refreshing them from a mark (see WczytywanieWidoku.h).
#include "Widoki/WczytywanieWidoku.h"
#include "Widoki/WidokiSQL_Wewn.h"

#include "Ksiegowosc/OpisOperacji.h"

#include <QBitArray>
#include <QHash>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <limits>

using namespace WidokiWewn;

namespace {

// Ids bound per statement when rows are read by their ids.
constexpr int PaczkaIdentyfikatorow = 500;
// Rows read per statement when a whole view is read at once.
constexpr int PaczkaCalosci = 10000;
// A refresh that finds more rows written since its mark than this share of the view (plus the
// constant) loads the view anew.
constexpr int UdzialPelnegoOdczytu = 4;
constexpr int ZapasPelnegoOdczytu = 500;
// A refresh inserts and removes rows one by one while that shifts fewer rows in all than this
// (each insertion or removal shifts the rows after it), at most 256 of them; more: a new load.
constexpr qint64 BudzetPrzesuniec = 4000000;

int LimitPrzestawien(qsizetype wierszy)
{
    return int(std::clamp<qint64>(BudzetPrzesuniec / std::max<qsizetype>(1, wierszy), 8, 256));
}

int IdWiersza(const WierszRejestru &w) { return w.IDREJESTR; }
int IdWiersza(const WierszRachunku &w) { return w.IDRACHUNEK; }

// The statements run in the caller's transaction; one this code started itself is committed at
// the end (so no snapshot stays open between reloads) and rolled back when an error ends it.
class Odczyt
{
public:
    explicit Odczyt(Transakcja &tr) : m_tr(tr), m_wlasna(!tr.Aktywna())
    {
        if (m_wlasna)
            m_tr.Start();
    }
    ~Odczyt() { Porzuc(); }
    void Zakoncz()
    {
        if (m_wlasna && m_tr.Aktywna())
            m_tr.Commit();
        m_wlasna = false;
    }
    void Porzuc()
    {
        if (m_wlasna && m_tr.Aktywna()) {
            try {
                m_tr.Rollback();
            } catch (...) {
            }
        }
        m_wlasna = false;
    }
    Odczyt(const Odczyt &) = delete;
    Odczyt &operator=(const Odczyt &) = delete;

private:
    Transakcja &m_tr;
    bool m_wlasna;
};

// " and <kolumna> in (:i0, :i1, ...)" for one batch of ids.
QString WarunekIdow(const QString &kolumna, int ile)
{
    QString w = QStringLiteral(" and ") + kolumna + QStringLiteral(" in (");
    for (int i = 0; i < ile; ++i) {
        if (i)
            w += QStringLiteral(", ");
        w += QStringLiteral(":i%1").arg(i);
    }
    return w + QLatin1Char(')');
}

// Runs `sql` + the id condition for every batch of ids; `ustaw` binds the other parameters.
void CzytajPoIdach(Transakcja &tr, const QList<int> &idy, const QString &kolumna, const QString &sql,
                   const std::function<void(Zapytanie &)> &ustaw, const std::function<void(const Zapytanie &)> &wiersz)
{
    for (int od = 0; od < idy.size(); od += PaczkaIdentyfikatorow) {
        const int ile = std::min<int>(PaczkaIdentyfikatorow, int(idy.size()) - od);
        Zapytanie q(tr, sql + WarunekIdow(kolumna, ile));
        ustaw(q);
        for (int i = 0; i < ile; ++i)
            q.UstawInt(QStringLiteral("i%1").arg(i), idy.at(od + i));
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            wiersz(q);
        q.Zamknij();
    }
}

} // namespace

// ---- the side of one view ---------------------------------------------------------------

// What the loader and the refresh need of one view: its statement's parts, its row reader, the
// joined columns, the dictionaries written since a mark and the comparison of the view's order.
template <typename W>
class ZrodloWidoku
{
public:
    virtual ~ZrodloWidoku() = default;
    // "select <columns> ", "from <table> where <filter>", the id column and the table.
    virtual QString Kolumny() const = 0;
    virtual QString Warunek() const = 0;
    virtual QString KolumnaId() const = 0;
    virtual QString Tabela() const = 0;
    virtual void Ustaw(Zapytanie &q) const = 0;
    // The view's filter as Warunek() gives it, with the filter's indexes left out: a batch reads
    // a range of the table's key and tests the filter on the rows of that range alone.
    virtual QString WarunekPoKluczu() const = 0;
    // The statement of the ids in the view's order (WidokiSQL.h); a second column, when there is
    // one, is summed.
    virtual QString SqlKolejnosci() const = 0;
    // The row of the statement's current row (columns looked up at the first row).
    // Every statement read through it selects the same columns (Kolumny()).
    W Czytaj(const Zapytanie &q)
    {
        if (!m_kolumnyUstawione) {
            UstawKolumny(q);
            m_kolumnyUstawione = true;
        }
        return CzytajWiersz(q);
    }
    // Fills the joined columns of rows just read; the ids of rows the view leaves out go to
    // `pominiete` (their other columns stay as read).
    virtual void Polacz(Transakcja &tr, QVector<W> &wiersze, QSet<int> &pominiete) = 0;
    // The dictionary rows written since the mark: a change of one row that brings its joined
    // columns up to date (true when it changed anything), or none when nothing was written.
    virtual std::function<bool(W &)> ZmianySlownikow(Transakcja &tr, qint64 znacznik) = 0;
    // -1, 0 or 1: a before b in the view's order, the same row, a after b. Both rows are in the
    // database as given (read in the transaction's snapshot).
    virtual int Porownaj(Transakcja &tr, const W &a, const W &b) = 0;
    // The row keeps its place in the order after the change from `stary`.
    virtual bool TenSamKlucz(const W &stary, const W &nowy) const = 0;
    // The view's filter reads a dictionary table (then a change of the dictionary may bring rows
    // in or take them out without a write of theirs).
    virtual bool FiltrCzytaSlowniki() const { return false; }

protected:
    virtual void UstawKolumny(const Zapytanie &q) = 0;
    virtual W CzytajWiersz(const Zapytanie &q) = 0;
    PulaTekstow m_pula;

private:
    bool m_kolumnyUstawione = false;
};

namespace {

struct Kontrahent
{
    QString n1, n2, miejsc, kodP, ulica, nrDomu, nip, tel;
};

const QString KolumnyKontrahenta = QStringLiteral(
    "select IDKONTRAHENT, NAZWA1, NAZWA2, MIEJSCOWOSC, KODPOCZTOWY, ULICA, NUMERDOMU, NIP, TELEFON from KONTRAHENT");

Kontrahent CzytajKontrahenta(const Zapytanie &q)
{
    return Kontrahent{q.Tekst(1), q.Tekst(2), q.Tekst(3), q.Tekst(4), q.Tekst(5), q.Tekst(6), q.Tekst(7), q.Tekst(8)};
}

// Fills a document's contractor columns; true when they changed.
bool UstawKontrahenta(WierszRejestru &w, const Kontrahent &k)
{
    const bool zmiana = w.NAZWA1 != k.n1 || w.NAZWA2 != k.n2 || w.MIEJSCOWOSC != k.miejsc || w.KODPOCZTOWY != k.kodP ||
                        w.ULICA != k.ulica || w.NUMERDOMU != k.nrDomu || w.NIP != k.nip || w.TELEFON != k.tel;
    w.NAZWA1 = k.n1;
    w.NAZWA2 = k.n2;
    w.MIEJSCOWOSC = k.miejsc;
    w.KODPOCZTOWY = k.kodP;
    w.ULICA = k.ulica;
    w.NUMERDOMU = k.nrDomu;
    w.NIP = k.nip;
    w.TELEFON = k.tel;
    return zmiana;
}

// Reads `sql` ("select <id>, <text> ...") into a map.
QHash<int, QString> CzytajSlownik(Transakcja &tr, const QString &sql, qint64 znacznik = -1, bool przytnij = false)
{
    QHash<int, QString> wynik;
    Zapytanie q(tr, sql);
    if (znacznik >= 0)
        q.UstawInt64(QStringLiteral("znacznik"), znacznik);
    q.Otworz();
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
        wynik.insert(q.Int(0), przytnij ? q.Tekst(1).trimmed() : q.Tekst(1));
    q.Zamknij();
    return wynik;
}

class ZrodloRejestru : public ZrodloWidoku<WierszRejestru>
{
public:
    explicit ZrodloRejestru(const ParametryRejestru &p) : m_p(p) {}

    QString Kolumny() const override { return KolumnyRejestruSQL(); }
    QString Warunek() const override { return WarunekRejestruSQL(m_p.indeksGrupy); }
    QString KolumnaId() const override { return QStringLiteral("rejestr.idrejestr"); }
    QString Tabela() const override { return QStringLiteral("rejestr"); }
    void Ustaw(Zapytanie &q) const override { UstawParametryRejestru(q, m_p); }
    QString WarunekPoKluczu() const override { return WarunekRejestruSQL(m_p.indeksGrupy, true); }
    QString SqlKolejnosci() const override { return SqlKolejnosciRejestru(m_p); }

    void Polacz(Transakcja &tr, QVector<WierszRejestru> &wiersze, QSet<int> &pominiete) override
    {
        if (!m_slowniki) {
            m_waluty = CzytajSlownik(tr, QStringLiteral("select IDWALUTA, KOD from WALUTA"));
            m_grupy = CzytajSlownik(tr, QStringLiteral("select IDGRUPA, OPIS from GRUPA"), -1, true);
            m_slowniki = true;
        }
        QSet<int> zbior;
        for (const WierszRejestru &w : wiersze)
            if (w.IDKONTRAHENT >= 0 && !m_kontrahenci.contains(w.IDKONTRAHENT))
                zbior.insert(w.IDKONTRAHENT);
        QList<int> brakujacy(zbior.cbegin(), zbior.cend());
        std::sort(brakujacy.begin(), brakujacy.end());
        CzytajPoIdach(tr, brakujacy, QStringLiteral("IDKONTRAHENT"), KolumnyKontrahenta + QStringLiteral(" where 1=1"),
                      [](Zapytanie &) {},
                      [this](const Zapytanie &q) { m_kontrahenci.insert(q.Int(0), CzytajKontrahenta(q)); });
        for (WierszRejestru &w : wiersze) {
            const auto kod = m_waluty.constFind(w.IDWALUTA);
            const auto k = m_kontrahenci.constFind(w.IDKONTRAHENT);
            if (kod == m_waluty.constEnd() || k == m_kontrahenci.constEnd()) {
                pominiete.insert(w.IDREJESTR);
                continue;
            }
            w.KOD = *kod;
            UstawKontrahenta(w, *k);
            w.Grupa = w.IDGRUPA != 0 ? m_grupy.value(w.IDGRUPA) : QString();
        }
    }

    std::function<bool(WierszRejestru &)> ZmianySlownikow(Transakcja &tr, qint64 znacznik) override
    {
        auto kontrahenci = std::make_shared<QHash<int, Kontrahent>>();
        {
            Zapytanie q(tr, KolumnyKontrahenta + QStringLiteral(" where rdb$record_version >= :znacznik"));
            q.UstawInt64(QStringLiteral("znacznik"), znacznik);
            q.Otworz();
            for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
                kontrahenci->insert(q.Int(0), CzytajKontrahenta(q));
            q.Zamknij();
        }
        auto waluty = std::make_shared<QHash<int, QString>>(
            CzytajSlownik(tr, QStringLiteral("select IDWALUTA, KOD from WALUTA where rdb$record_version >= :znacznik"),
                          znacznik));
        auto grupy = std::make_shared<QHash<int, QString>>(
            CzytajSlownik(tr, QStringLiteral("select IDGRUPA, OPIS from GRUPA where rdb$record_version >= :znacznik"),
                          znacznik, true));
        if (kontrahenci->isEmpty() && waluty->isEmpty() && grupy->isEmpty())
            return {};
        return [kontrahenci, waluty, grupy](WierszRejestru &w) {
            bool zmiana = false;
            const auto k = kontrahenci->constFind(w.IDKONTRAHENT);
            if (k != kontrahenci->constEnd())
                zmiana = UstawKontrahenta(w, *k);
            const auto kod = waluty->constFind(w.IDWALUTA);
            if (kod != waluty->constEnd() && *kod != w.KOD) {
                w.KOD = *kod;
                zmiana = true;
            }
            const auto g = grupy->constFind(w.IDGRUPA);
            if (w.IDGRUPA != 0 && g != grupy->constEnd() && *g != w.Grupa) {
                w.Grupa = *g;
                zmiana = true;
            }
            return zmiana;
        };
    }

    int Porownaj(Transakcja &tr, const WierszRejestru &a, const WierszRejestru &b) override
    {
        const bool wgNumeru = PorzadekRejestruSQL(m_p.porzadek) == QLatin1String(PorzadekWgNumeru);
        const auto daty = [&a, &b]() -> int {
            if (a.DATA == b.DATA)
                return 0;
            // a document without a date comes first, as NULL does in an ascending order
            if (!a.DATA.isValid() || (b.DATA.isValid() && a.DATA < b.DATA))
                return -1;
            return 1;
        };
        const auto numery = [&]() -> int {
            // the order of the numbers is the column's collation's: the server compares them
            if (a.NUMER == b.NUMER && !a.NUMER.isEmpty())
                return 0;
            if (!m_porownanie) {
                m_porownanie = std::make_unique<Zapytanie>(
                    tr, QStringLiteral("select case when a.numer is null and b.numer is null then 0 "
                                       "when a.numer is null then -1 when b.numer is null then 1 "
                                       "when a.numer < b.numer then -1 when a.numer > b.numer then 1 else 0 end "
                                       "from rejestr a, rejestr b where a.idrejestr = :a and b.idrejestr = :b"));
            }
            m_porownanie->UstawInt(QStringLiteral("a"), a.IDREJESTR);
            m_porownanie->UstawInt(QStringLiteral("b"), b.IDREJESTR);
            m_porownanie->Otworz();
            if (m_porownanie->Eof())
                throw BladBazy(QStringLiteral("Dokument %1 lub dokument %2 został w międzyczasie usunięty na innym "
                                              "stanowisku; proszę odświeżyć widok.")
                                   .arg(NazwaOperacji(a.NUMER, a.DATA), NazwaOperacji(b.NUMER, b.DATA)));
            const int wynik = m_porownanie->Int(0);
            m_porownanie->Zamknij();
            return wynik;
        };
        int w = wgNumeru ? numery() : daty();
        if (w == 0)
            w = wgNumeru ? daty() : numery();
        if (w == 0 && a.IDREJESTR != b.IDREJESTR)
            w = a.IDREJESTR < b.IDREJESTR ? -1 : 1;
        return w;
    }

    bool TenSamKlucz(const WierszRejestru &stary, const WierszRejestru &nowy) const override
    {
        // an empty number may have been NULL before or after: the server places it
        return stary.DATA == nowy.DATA && stary.NUMER == nowy.NUMER && !nowy.NUMER.isEmpty();
    }

protected:
    void UstawKolumny(const Zapytanie &q) override { m_kolumny = std::make_unique<KolumnyDokumentu>(q); }
    WierszRejestru CzytajWiersz(const Zapytanie &q) override { return CzytajDokument(q, *m_kolumny, m_pula); }

private:
    ParametryRejestru m_p;
    std::unique_ptr<KolumnyDokumentu> m_kolumny;
    bool m_slowniki = false;
    QHash<int, QString> m_waluty;
    QHash<int, QString> m_grupy;
    QHash<int, Kontrahent> m_kontrahenci;
    std::unique_ptr<Zapytanie> m_porownanie;
};

class ZrodloRachunku : public ZrodloWidoku<WierszRachunku>
{
public:
    explicit ZrodloRachunku(const ParametryRachunku &p) : m_p(p) {}

    QString Kolumny() const override { return KolumnyRachunkuSQL(); }
    QString Warunek() const override { return WarunekRachunkuSQL(m_p); }
    QString KolumnaId() const override { return QStringLiteral("rachunek.idrachunek"); }
    QString Tabela() const override { return QStringLiteral("rachunek"); }
    void Ustaw(Zapytanie &q) const override { UstawParametryRachunku(q, m_p); }
    QString WarunekPoKluczu() const override { return WarunekRachunkuSQL(m_p, true); }
    QString SqlKolejnosci() const override { return SqlKolejnosciRachunku(m_p); }

    // The contractors' names, once per contractor; a missing contractor leaves the name empty
    // (the operation is shown all the same).
    void Polacz(Transakcja &tr, QVector<WierszRachunku> &wiersze, QSet<int> &) override
    {
        QSet<int> zbior;
        for (const WierszRachunku &w : wiersze)
            if (!m_nazwy.contains(w.IDKONTRAHENT))
                zbior.insert(w.IDKONTRAHENT);
        QList<int> brakujacy(zbior.cbegin(), zbior.cend());
        std::sort(brakujacy.begin(), brakujacy.end());
        for (int id : brakujacy)
            m_nazwy.insert(id, QString());
        CzytajPoIdach(tr, brakujacy, QStringLiteral("IDKONTRAHENT"),
                      QStringLiteral("select IDKONTRAHENT, NAZWA1 from KONTRAHENT where 1=1"), [](Zapytanie &) {},
                      [this](const Zapytanie &q) { m_nazwy.insert(q.Int(0), q.Tekst(1)); });
        for (WierszRachunku &w : wiersze)
            w.NAZWA1 = m_nazwy.value(w.IDKONTRAHENT);
    }

    std::function<bool(WierszRachunku &)> ZmianySlownikow(Transakcja &tr, qint64 znacznik) override
    {
        auto nazwy = std::make_shared<QHash<int, QString>>(CzytajSlownik(
            tr, QStringLiteral("select IDKONTRAHENT, NAZWA1 from KONTRAHENT where rdb$record_version >= :znacznik"),
            znacznik));
        if (nazwy->isEmpty())
            return {};
        return [nazwy](WierszRachunku &w) {
            const auto n = nazwy->constFind(w.IDKONTRAHENT);
            if (n == nazwy->constEnd() || *n == w.NAZWA1)
                return false;
            w.NAZWA1 = *n;
            return true;
        };
    }

    int Porownaj(Transakcja &, const WierszRachunku &a, const WierszRachunku &b) override
    {
        if (a.DATA != b.DATA)
            return a.DATA < b.DATA ? -1 : 1;
        if (a.IDRACHUNEK != b.IDRACHUNEK)
            return a.IDRACHUNEK < b.IDRACHUNEK ? -1 : 1;
        return 0;
    }

    bool TenSamKlucz(const WierszRachunku &stary, const WierszRachunku &nowy) const override
    {
        return stary.DATA == nowy.DATA;
    }
    bool FiltrCzytaSlowniki() const override { return !m_p.szukanaFraza.isEmpty(); }

protected:
    void UstawKolumny(const Zapytanie &q) override { m_kolumny = std::make_unique<KolumnyOperacji>(q); }
    WierszRachunku CzytajWiersz(const Zapytanie &q) override
    {
        return CzytajOperacje(q, *m_kolumny, m_pula, m_p.trybSaldaPLN);
    }

private:
    ParametryRachunku m_p;
    std::unique_ptr<KolumnyOperacji> m_kolumny;
    QHash<int, QString> m_nazwy;
};

} // namespace

// ---- the mark ---------------------------------------------------------------------------

qint64 ZnacznikTransakcji(Transakcja &tr)
{
    using namespace Firebird;
    if (!tr.Aktywna())
        throw BladBazy(QStringLiteral("Nie można odczytać stanu transakcji, która nie trwa."));
    IMaster *master = fb_get_master_interface();
    IStatus *status = master->getStatus();
    ThrowStatusWrapper st(status);
    const unsigned char pytanie[] = {isc_info_tra_oldest_snapshot, isc_info_end};
    unsigned char odpowiedz[32] = {};
    try {
        tr.Uchwyt()->getInfo(&st, sizeof pytanie, pytanie, sizeof odpowiedz, odpowiedz);
    } catch (const FbException &e) {
        char tekst[512];
        master->getUtilInterface()->formatStatus(tekst, sizeof tekst, e.getStatus());
        status->dispose();
        throw BladBazy(QStringLiteral("Nie można odczytać stanu transakcji: %1").arg(QString::fromUtf8(tekst)));
    }
    status->dispose();
    if (odpowiedz[0] != isc_info_tra_oldest_snapshot)
        throw BladBazy(QStringLiteral("Serwer bazy nie podał stanu transakcji."));
    const int dlugosc = odpowiedz[1] | (odpowiedz[2] << 8);
    if (dlugosc < 1 || dlugosc > 8)
        throw BladBazy(QStringLiteral("Serwer bazy podał nieczytelny stan transakcji."));
    quint64 wartosc = 0;
    for (int i = dlugosc - 1; i >= 0; --i)
        wartosc = (wartosc << 8) | odpowiedz[3 + i];
    return qint64(wartosc);
}

// ---- loading ----------------------------------------------------------------------------

namespace {

// A batch reads a range of the key when the view's ids in it lie at least this close (the
// range's ids per row of the view, plus the constant); a run of ids further apart is read by the
// ids themselves, this many to a statement.
constexpr int GestoscZakresu = 4;
constexpr int ZapasZakresu = 64;
constexpr int NajmniejWZakresie = 32;
constexpr int IdowNaLiscie = 64;

// An id with its place in the order, sorted by the id (the place in the low half).
using Para = quint64;
inline Para NowaPara(int id, int pozycja) { return (quint64(quint32(id) ^ 0x80000000u) << 32) | quint32(pozycja); }
inline int IdPary(Para p) { return int(quint32(p >> 32) ^ 0x80000000u); }
inline int PozycjaPary(Para p) { return int(quint32(p)); }

// The ids with their places, in the order of the ids: a radix sort by the id (two passes of 16
// bits), linear in the view's size.
QVector<Para> ParyWgId(const QVector<int> &kolejnosc)
{
    const qsizetype n = kolejnosc.size();
    QVector<Para> a(n), b(n);
    for (qsizetype i = 0; i < n; ++i)
        a[i] = NowaPara(kolejnosc.at(i), int(i));
    std::vector<qsizetype> licznik(65536);
    for (int przesuniecie : {32, 48}) {
        std::fill(licznik.begin(), licznik.end(), 0);
        for (Para p : a)
            ++licznik[(p >> przesuniecie) & 0xFFFF];
        qsizetype suma = 0;
        for (qsizetype &l : licznik) {
            const qsizetype x = l;
            l = suma;
            suma += x;
        }
        for (Para p : a)
            b[licznik[(p >> przesuniecie) & 0xFFFF]++] = p;
        a.swap(b);
    }
    return a;
}

const QStringList &NazwyIdow()
{
    static const QStringList nazwy = [] {
        QStringList l;
        for (int i = 0; i < IdowNaLiscie; ++i)
            l << QStringLiteral("i%1").arg(i);
        return l;
    }();
    return nazwy;
}

} // namespace

template <typename W>
struct WczytywanieWidoku<W>::Stan
{
    Stan(Transakcja &t, std::unique_ptr<ZrodloWidoku<W>> z) : tr(t), odczyt(t), zrodlo(std::move(z)) {}
    Transakcja &tr;
    Odczyt odczyt;
    std::unique_ptr<ZrodloWidoku<W>> zrodlo;
    QVector<int> kolejnosc;
    qint64 znacznik = -1;
    qint64 sumaZnacznikow = 0;
    QBitArray przeczytane;        // by place
    qsizetype doPrzeczytania = 0;
    QVector<Para> pary;           // built at the first batch
    qsizetype nastepna = 0;       // the first pair not taken by a batch yet
    std::unique_ptr<Zapytanie> zakres;
    std::unique_ptr<Zapytanie> lista;
    QSet<int> pominiete;

    // The statement reading the rows of a list of ids (at most IdowNaLiscie; the rest of the
    // list repeats the last id).
    Zapytanie &Lista()
    {
        if (!lista) {
            const ZrodloWidoku<W> &z = *zrodlo;
            lista = std::make_unique<Zapytanie>(
                tr, z.Kolumny() + QStringLiteral("from ") + z.Tabela() + QStringLiteral(" where 1=1") +
                        WarunekIdow(z.KolumnaId(), IdowNaLiscie));
        }
        return *lista;
    }
    // The statement reading the view's rows of a key range.
    Zapytanie &Zakres()
    {
        if (!zakres) {
            const ZrodloWidoku<W> &z = *zrodlo;
            zakres = std::make_unique<Zapytanie>(tr, z.Kolumny() + z.WarunekPoKluczu() + QStringLiteral(" and ") +
                                                         z.KolumnaId() + QStringLiteral(" between :od_id and :do_id"));
            z.Ustaw(*zakres);
        }
        return *zakres;
    }

    // Counts the row at this place read.
    void Oznacz(int pozycja)
    {
        if (!przeczytane.testBit(pozycja)) {
            przeczytane.setBit(pozycja);
            --doPrzeczytania;
        }
    }

    // The place of an id among `ile` sorted pairs, -1 when it is not one of them.
    static int Pozycja(const Para *pary, qsizetype ile, int id)
    {
        const Para klucz = NowaPara(id, 0);
        const Para *it = std::lower_bound(pary, pary + ile, klucz);
        return (it != pary + ile && IdPary(*it) == id) ? PozycjaPary(*it) : -1;
    }

    // Reads the rows of the pairs (sorted by the id, none read yet) by the ids themselves, each
    // row with its place; every pair counts as read (an id the key does not find any more left
    // the view, never within one snapshot).
    void CzytajListy(const QVector<Para> &idy, QVector<W> &wiersze, QVector<int> &pozycje)
    {
        ZrodloWidoku<W> &z = *zrodlo;
        const QStringList &nazwy = NazwyIdow();
        for (qsizetype od = 0; od < idy.size(); od += IdowNaLiscie) {
            const qsizetype ile = std::min<qsizetype>(IdowNaLiscie, idy.size() - od);
            Zapytanie &q = Lista();
            for (int i = 0; i < IdowNaLiscie; ++i)
                q.UstawInt(nazwy.at(i), IdPary(idy.at(od + std::min<qsizetype>(i, ile - 1))));
            q.Otworz();
            for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
                W w = z.Czytaj(q);
                const int p = Pozycja(idy.constData() + od, ile, IdWiersza(w));
                if (p >= 0) {
                    wiersze.append(std::move(w));
                    pozycje.append(p);
                }
            }
            q.Zamknij();
        }
        for (Para p : idy)
            Oznacz(PozycjaPary(p));
    }

    // Reads the rows of a run of pairs (sorted by the id, none read yet, close together) by the
    // range of the key from the first to the last; the same contract.
    void CzytajZakres(const QVector<Para> &bieg, QVector<W> &wiersze, QVector<int> &pozycje)
    {
        Zapytanie &q = Zakres();
        q.UstawInt(QStringLiteral("od_id"), IdPary(bieg.constFirst()));
        q.UstawInt(QStringLiteral("do_id"), IdPary(bieg.constLast()));
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
            W w = zrodlo->Czytaj(q);
            // rows of the range read before (around the current row) come again: skipped
            const int p = Pozycja(bieg.constData(), bieg.size(), IdWiersza(w));
            if (p >= 0) {
                wiersze.append(std::move(w));
                pozycje.append(p);
            }
        }
        q.Zamknij();
        for (Para p : bieg)
            Oznacz(PozycjaPary(p));
    }

    // Joins the rows read and hands over those the view shows.
    void Oddaj(QVector<W> &wiersze, const QVector<int> &pozycje, const Odbiorca &odbiorca)
    {
        if (wiersze.isEmpty())
            return;
        zrodlo->Polacz(tr, wiersze, pominiete);
        for (qsizetype i = 0; i < wiersze.size(); ++i)
            if (!pominiete.contains(IdWiersza(wiersze.at(i))))
                odbiorca(pozycje.at(i), std::move(wiersze[i]));
    }

    void Zwolnij()
    {
        zakres.reset();
        lista.reset();
        pary = QVector<Para>();
    }
};

template <typename W>
WczytywanieWidoku<W>::WczytywanieWidoku(Transakcja &tr, std::unique_ptr<ZrodloWidoku<W>> zrodlo)
    : d(std::make_unique<Stan>(tr, std::move(zrodlo)))
{
    d->znacznik = ZnacznikTransakcji(tr);
    const ZrodloWidoku<W> &z = *d->zrodlo;
    Zapytanie q(tr, z.SqlKolejnosci());
    z.Ustaw(q);
    q.Otworz();
    if (q.LiczbaKolumn() < 2) {
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            d->kolejnosc.append(q.Int(0));
    } else {
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
            d->kolejnosc.append(q.Int(0));
            d->sumaZnacznikow += q.Int64(1);
        }
    }
    q.Zamknij();
    d->kolejnosc.squeeze();
    d->przeczytane = QBitArray(d->kolejnosc.size());
    d->doPrzeczytania = d->kolejnosc.size();
}

template <typename W>
WczytywanieWidoku<W>::~WczytywanieWidoku() = default;

template <typename W>
const QVector<int> &WczytywanieWidoku<W>::Kolejnosc() const
{
    return d->kolejnosc;
}

template <typename W>
qint64 WczytywanieWidoku<W>::Znacznik() const
{
    return d->znacznik;
}

template <typename W>
qint64 WczytywanieWidoku<W>::SumaZnacznikow() const
{
    return d->sumaZnacznikow;
}

template <typename W>
void WczytywanieWidoku<W>::CzytajPozycje(const QList<int> &pozycje, const Odbiorca &odbiorca)
{
    QVector<Para> idy;
    for (int p : pozycje)
        if (p >= 0 && p < d->kolejnosc.size() && !d->przeczytane.testBit(p))
            idy << NowaPara(d->kolejnosc.at(p), p);
    if (idy.isEmpty())
        return;
    std::sort(idy.begin(), idy.end());
    idy.erase(std::unique(idy.begin(), idy.end()), idy.end());
    // by the primary key alone: the ids come from the view's order in the same snapshot (with the
    // view's filter beside the list of ids the server would walk the whole period instead)
    QVector<W> wiersze;
    QVector<int> miejsca;
    d->CzytajListy(idy, wiersze, miejsca);
    d->Oddaj(wiersze, miejsca, odbiorca);
}

template <typename W>
bool WczytywanieWidoku<W>::CzytajPaczke(int ile, const Odbiorca &odbiorca)
{
    ile = std::max(1, ile);
    if (d->doPrzeczytania > 0 && d->pary.isEmpty())
        d->pary = ParyWgId(d->kolejnosc);
    const QVector<Para> &pary = d->pary;
    QVector<W> wiersze;
    QVector<int> miejsca;
    qsizetype wziete = 0;
    while (wziete < ile && d->doPrzeczytania > 0 && d->nastepna < pary.size()) {
        // the next run of ids not read yet that lie close together
        QVector<Para> bieg;
        qsizetype i = d->nastepna;
        for (; i < pary.size() && bieg.size() < ile - wziete; ++i) {
            const Para p = pary.at(i);
            if (d->przeczytane.testBit(PozycjaPary(p)))
                continue;
            if (!bieg.isEmpty() &&
                qint64(IdPary(p)) - IdPary(bieg.constFirst()) + 1 > GestoscZakresu * (bieg.size() + 1) + ZapasZakresu)
                break;
            bieg << p;
        }
        if (bieg.size() >= NajmniejWZakresie || bieg.size() >= ile - wziete || i >= pary.size()) {
            d->nastepna = i;
            if (!bieg.isEmpty())
                d->CzytajZakres(bieg, wiersze, miejsca);
        } else {
            // the view's ids lie far apart here: the next ones by the ids themselves
            bieg.clear();
            for (i = d->nastepna; i < pary.size() && bieg.size() < std::min<qsizetype>(IdowNaLiscie, ile - wziete); ++i)
                if (!d->przeczytane.testBit(PozycjaPary(pary.at(i))))
                    bieg << pary.at(i);
            d->nastepna = i;
            d->CzytajListy(bieg, wiersze, miejsca);
        }
        wziete += bieg.size();
    }
    d->Oddaj(wiersze, miejsca, odbiorca);
    // every pair taken is read: the pairs left hold the places not read yet
    if (d->doPrzeczytania > 0 && d->nastepna < pary.size())
        return true;
    d->Zwolnij();
    return false;
}

template <typename W>
bool WczytywanieWidoku<W>::Przeczytane() const
{
    return d->doPrzeczytania == 0;
}

template <typename W>
bool WczytywanieWidoku<W>::Przeczytany(int pozycja) const
{
    return pozycja >= 0 && pozycja < d->przeczytane.size() && d->przeczytane.testBit(pozycja);
}

template <typename W>
QList<int> WczytywanieWidoku<W>::Pominiete() const
{
    return QList<int>(d->pominiete.cbegin(), d->pominiete.cend());
}

template <typename W>
void WczytywanieWidoku<W>::Zakoncz()
{
    d->Zwolnij();
    d->odczyt.Zakoncz();
}

template class WczytywanieWidoku<WierszRejestru>;
template class WczytywanieWidoku<WierszRachunku>;

WczytywanieRejestru::WczytywanieRejestru(Transakcja &tr, const ParametryRejestru &p)
    : WczytywanieWidoku(tr, std::make_unique<ZrodloRejestru>(p))
{
}

WczytywanieRachunku::WczytywanieRachunku(Transakcja &tr, const ParametryRachunku &p)
    : WczytywanieWidoku(tr, std::make_unique<ZrodloRachunku>(p))
{
}

namespace {

// Every row of a load, in the view's order.
template <typename W>
QVector<W> WczytajWszystko(WczytywanieWidoku<W> &w)
{
    const QVector<int> &kolejnosc = w.Kolejnosc();
    QVector<W> wiersze(kolejnosc.size());
    QVector<bool> jest(kolejnosc.size(), false);
    const auto odbiorca = [&](int p, W &&x) {
        wiersze[p] = std::move(x);
        jest[p] = true;
    };
    while (w.CzytajPaczke(PaczkaCalosci, odbiorca)) {
    }
    // rows the view leaves out (and, within one snapshot never, rows not found) close up
    qsizetype zapis = 0;
    for (qsizetype i = 0; i < wiersze.size(); ++i) {
        if (!jest.at(i))
            continue;
        if (zapis != i)
            wiersze[zapis] = std::move(wiersze[i]);
        ++zapis;
    }
    wiersze.resize(zapis);
    wiersze.squeeze();
    return wiersze;
}

template <typename W>
class EdycjaWektora : public EdycjaWierszy<W>
{
public:
    explicit EdycjaWektora(QVector<W> &w) : m_w(w) {}
    const QVector<W> &Biezace() const override { return m_w; }
    void Zmien(int pozycja, W wiersz) override { m_w[pozycja] = std::move(wiersz); }
    void Usun(int pozycja) override { m_w.remove(pozycja); }
    void Wstaw(int pozycja, W wiersz) override { m_w.insert(pozycja, std::move(wiersz)); }
    void Przenies(int skad, int dokad) override { PrzenieWiersz(m_w, skad, dokad); }
    void Zastap(QVector<W> wiersze) override { m_w = std::move(wiersze); }

private:
    QVector<W> &m_w;
};

// ---- refresh ----------------------------------------------------------------------------

// The place of `w` among the rows as they stand (sorted), leaving out the row at `pomin`: the
// number of those rows that come before it.
template <typename W>
int Miejsce(Transakcja &tr, ZrodloWidoku<W> &z, const QVector<W> &wiersze, const W &w, int pomin = -1)
{
    int od = 0, do_ = int(wiersze.size()) - (pomin >= 0 ? 1 : 0);
    while (od < do_) {
        const int srodek = od + (do_ - od) / 2;
        const int i = (pomin >= 0 && srodek >= pomin) ? srodek + 1 : srodek;
        if (z.Porownaj(tr, wiersze.at(i), w) < 0)
            od = srodek + 1;
        else
            do_ = srodek;
    }
    return od;
}

template <typename W, typename Wczytywanie, typename Parametry>
bool Odswiez(Transakcja &tr, const Parametry &p, ZrodloWidoku<W> &z, EdycjaWierszy<W> &e, qint64 &znacznik)
{
    Odczyt odczyt(tr);
    const qint64 nowyZnacznik = ZnacznikTransakcji(tr);
    const auto odNowa = [&]() {
        if (e.WczytaOdNowa()) {
            odczyt.Zakoncz();
            return true;
        }
        Wczytywanie w(tr, p);
        e.Zastap(WczytajWszystko(w));
        znacznik = nowyZnacznik;
        odczyt.Zakoncz();
        return true;
    };
    if (znacznik < 0)
        return odNowa();

    const QString id = z.KolumnaId();
    const QString wersja = z.Tabela() + QStringLiteral(".rdb$record_version >= :od_znacznika");
    // one pass over the view on the server: the count and the sum of its ids, and the rows
    // written since the mark (how many, and the id of the last)
    qint64 liczba = 0, suma = 0, zmienionych = 0;
    int ostatniaZmiana = 0;
    {
        Zapytanie q(tr, QStringLiteral("select count(*), sum(%1), count(iif(%2, 1, null)), max(iif(%2, %1, null)) ")
                            .arg(id, wersja) +
                            z.Warunek());
        z.Ustaw(q);
        q.UstawInt64(QStringLiteral("od_znacznika"), znacznik);
        q.Otworz();
        liczba = q.Int64(0);
        suma = q.Int64(1);
        zmienionych = q.Int64(2);
        ostatniaZmiana = q.Int(3);
        q.Zamknij();
    }
    if (zmienionych > liczba / UdzialPelnegoOdczytu + ZapasPelnegoOdczytu)
        return odNowa();

    const QVector<W> &biezace = e.Biezace();
    QHash<int, int> pozycja;
    pozycja.reserve(biezace.size());
    qint64 suma0 = 0;
    for (int i = 0; i < biezace.size(); ++i) {
        const int x = IdWiersza(biezace.at(i));
        pozycja.insert(x, i);
        suma0 += x;
    }

    // the rows written since the mark that are in the view now
    QVector<W> zmienione;
    if (zmienionych > 0) {
        // one row by its key alone (the count above found it in the view), more by the view's filter
        const QString sql = zmienionych == 1 ? z.Kolumny() + QStringLiteral("from ") + z.Tabela() + QStringLiteral(" where ") +
                                                   id + QStringLiteral(" = :jedyna_zmiana")
                                             : z.Kolumny() + z.Warunek() + QStringLiteral(" and ") + wersja;
        Zapytanie q(tr, sql);
        if (zmienionych == 1) {
            q.UstawInt(QStringLiteral("jedyna_zmiana"), ostatniaZmiana);
        } else {
            z.Ustaw(q);
            q.UstawInt64(QStringLiteral("od_znacznika"), znacznik);
        }
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            zmienione.append(z.Czytaj(q));
        q.Zamknij();
        QSet<int> pominiete;
        z.Polacz(tr, zmienione, pominiete);
        // a document the view leaves out after all: the plain way
        if (!pominiete.isEmpty())
            return odNowa();
    }
    QSet<int> idyZmienionych;
    qint64 nowych = 0, sumaNowych = 0;
    for (const W &w : zmienione) {
        const int x = IdWiersza(w);
        idyZmienionych.insert(x);
        if (!pozycja.contains(x)) {
            ++nowych;
            sumaNowych += x;
        }
    }

    // The rows gone from the view: a row of the view that was not written since the mark is still
    // there as it was (the filter reads only the row's own columns), unless it was deleted; so the
    // count and the sum give the deleted rows away, one of them by its id at once.
    QList<int> usuniete;
    const qint64 ileUsunietych = qint64(biezace.size()) + nowych - liczba;
    const qint64 sumaUsunietych = suma0 + sumaNowych - suma;
    if (ileUsunietych < 0)
        return odNowa();
    if (ileUsunietych == 0) {
        if (sumaUsunietych != 0)
            return odNowa();
    } else if (ileUsunietych == 1) {
        const qint64 x = sumaUsunietych;
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max() || !pozycja.contains(int(x)) ||
            idyZmienionych.contains(int(x)))
            return odNowa();
        usuniete << int(x);
    } else {
        if (ileUsunietych > LimitPrzestawien(biezace.size()))
            return odNowa();
        QSet<int> widok;
        Zapytanie q(tr, QStringLiteral("select ") + id + QLatin1Char(' ') + z.Warunek());
        z.Ustaw(q);
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            widok.insert(q.Int(0));
        q.Zamknij();
        for (const W &w : biezace)
            if (!widok.contains(IdWiersza(w)))
                usuniete << IdWiersza(w);
        if (usuniete.size() != ileUsunietych)
            return odNowa();
    }

    // written rows keep their place, or move, or come in
    QVector<std::pair<int, W>> wMiejscu;
    QVector<W> przeniesione;
    QVector<W> nowe;
    for (W &w : zmienione) {
        const auto it = pozycja.constFind(IdWiersza(w));
        if (it == pozycja.constEnd()) {
            nowe.append(std::move(w));
            continue;
        }
        const W &stary = biezace.at(*it);
        if (stary.Wersja == w.Wersja)
            continue; // written before the last load: the row holds it already
        if (z.TenSamKlucz(stary, w))
            wMiejscu.append({*it, std::move(w)});
        else
            przeniesione.append(std::move(w));
    }
    // one moved row shifts only the rows between its two places; several leave and come in again
    const qsizetype przestawien = usuniete.size() + nowe.size() + (przeniesione.size() > 1 ? 2 * przeniesione.size() : 0);
    if (przestawien > LimitPrzestawien(biezace.size()))
        return odNowa();

    // contractors, currencies and groups written since the mark
    const std::function<bool(W &)> slowniki = z.ZmianySlownikow(tr, znacznik);
    if (slowniki) {
        // a view whose filter reads a dictionary (the search by a contractor's name): anew
        if (z.FiltrCzytaSlowniki())
            return odNowa();
        const QSet<int> odchodza(usuniete.cbegin(), usuniete.cend());
        for (int i = 0; i < biezace.size(); ++i) {
            const int x = IdWiersza(biezace.at(i));
            if (idyZmienionych.contains(x) || odchodza.contains(x))
                continue;
            W kopia = biezace.at(i);
            if (slowniki(kopia))
                wMiejscu.append({i, std::move(kopia)});
        }
    }

    const bool zmiana = !wMiejscu.isEmpty() || !usuniete.isEmpty() || !przeniesione.isEmpty() || !nowe.isEmpty();
    for (auto &[gdzie, w] : wMiejscu)
        e.Zmien(gdzie, std::move(w));
    // one moved row goes straight to its new place; several leave and come in again, since
    // the place of one is found among the others in their new order
    QVector<int> doUsuniecia;
    for (int x : usuniete)
        doUsuniecia << pozycja.value(x);
    if (przeniesione.size() > 1) {
        for (const W &w : przeniesione)
            doUsuniecia << pozycja.value(IdWiersza(w));
        for (W &w : przeniesione)
            nowe.append(std::move(w));
        przeniesione.clear();
    }
    std::sort(doUsuniecia.begin(), doUsuniecia.end(), std::greater<int>());
    for (int gdzie : doUsuniecia)
        e.Usun(gdzie);
    if (!przeniesione.isEmpty()) {
        W &w = przeniesione.first();
        int skad = pozycja.value(IdWiersza(w));
        for (int gdzie : doUsuniecia)
            if (gdzie < skad)
                --skad;
        const int dokad = Miejsce(tr, z, e.Biezace(), w, skad);
        e.Zmien(skad, std::move(w));
        if (dokad != skad)
            e.Przenies(skad, dokad);
    }
    for (W &w : nowe)
        e.Wstaw(Miejsce(tr, z, e.Biezace(), w), std::move(w));
    znacznik = nowyZnacznik;
    odczyt.Zakoncz();
    return zmiana;
}

} // namespace

// ---- the public loads and refreshes -----------------------------------------------------

namespace {

template <typename W>
bool Rozne(const QVector<W> &a, const QVector<W> &b)
{
    if (a.size() != b.size())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (IdWiersza(a.at(i)) != IdWiersza(b.at(i)) || a.at(i).Wersja != b.at(i).Wersja)
            return true;
    return false;
}

} // namespace

QVector<WierszRejestru> WczytajRejestr(Transakcja &tr, const ParametryRejestru &p, qint64 *znacznik)
{
    WczytywanieRejestru w(tr, p);
    QVector<WierszRejestru> wiersze = WczytajWszystko(w);
    if (znacznik)
        *znacznik = w.Znacznik();
    w.Zakoncz();
    return wiersze;
}

QVector<WierszRachunku> WczytajRachunek(Transakcja &tr, const ParametryRachunku &p, qint64 *znacznik)
{
    WczytywanieRachunku w(tr, p);
    QVector<WierszRachunku> wiersze = WczytajWszystko(w);
    if (znacznik)
        *znacznik = w.Znacznik();
    w.Zakoncz();
    return wiersze;
}

bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, EdycjaWierszy<WierszRejestru> &edycja, qint64 &znacznik)
{
    ZrodloRejestru z(p);
    return Odswiez<WierszRejestru, WczytywanieRejestru>(tr, p, z, edycja, znacznik);
}

bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, EdycjaWierszy<WierszRachunku> &edycja,
                     qint64 &znacznik)
{
    ZrodloRachunku z(p);
    return Odswiez<WierszRachunku, WczytywanieRachunku>(tr, p, z, edycja, znacznik);
}

bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, QVector<WierszRejestru> &wiersze, qint64 &znacznik)
{
    EdycjaWektora<WierszRejestru> e(wiersze);
    return OdswiezRejestr(tr, p, e, znacznik);
}

bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, QVector<WierszRachunku> &wiersze, qint64 &znacznik)
{
    EdycjaWektora<WierszRachunku> e(wiersze);
    return OdswiezRachunek(tr, p, e, znacznik);
}

bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, QVector<WierszRejestru> &wiersze)
{
    QVector<WierszRejestru> nowe = WczytajRejestr(tr, p);
    const bool zmiana = Rozne(wiersze, nowe);
    wiersze = std::move(nowe);
    return zmiana;
}

bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, QVector<WierszRachunku> &wiersze)
{
    QVector<WierszRachunku> nowe = WczytajRachunek(tr, p);
    const bool zmiana = Rozne(wiersze, nowe);
    wiersze = std::move(nowe);
    return zmiana;
}
