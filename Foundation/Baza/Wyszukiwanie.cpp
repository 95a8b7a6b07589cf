// Dictionary and rate lookups on the data module's lookup transaction.
#include "Baza/Wyszukiwanie.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <optional>

namespace {

// Widths of the text columns a key is compared with: a longer key cannot match (and would
// not fit the parameter).
constexpr int SzerokoscNIP = 20;
// The width of NAZWA1, the same 40 that NazwaJakZapisana cuts to.
constexpr int SzerokoscNazwy = 40;
// The width of WALUTA.KOD, the same 3 that DodajWalute cuts to.
constexpr int SzerokoscKodu = 3;
// The width of GRUPA.OPIS, the same 30 that DodajGrupe cuts to.
constexpr int SzerokoscOpisuGrupy = 30;

// The program's generators whose current value is read.
const char *const OdczytywaneGeneratory[] = {"G$_IDROZLICZENIE", "G$_IDRACHUNEK", "G$_IDRACHUNKIWAL",
                                             "G$_IDHISTORYCZNE"};

TDataModule1 &DM()
{
    // Every lookup goes through this check, so a missing module or a closed connection raises
    // BladBazy instead of a query on nothing.
    if (!DataModule1 || !DataModule1->IBDatabase1.Polaczona())
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    return *DataModule1;
}

// One lookup on IBTransaction1: optionally commits an active transaction first, starts it,
// runs one select; Zakoncz() closes the query and commits the transaction.
class Wyszukanie
{
public:
    // m_tr is declared before q, so the transaction is prepared and started before the query is
    // built on it.
    Wyszukanie(const QString &sql, bool najpierwZatwierdz)
        : m_tr(Przygotuj(najpierwZatwierdz)), q(m_tr, sql)
    {
    }

    void Zakoncz()
    {
        // The query is closed before the commit that ends the lookup.
        q.Zamknij();
        m_tr.Commit();
    }

private:
    static Transakcja &Przygotuj(bool najpierwZatwierdz)
    {
        Transakcja &tr = DM().IBTransaction1;
        // With najpierwZatwierdz, a transaction still active from earlier work is committed before
        // Start; with false, Start is called on it as it is.
        if (najpierwZatwierdz && tr.Aktywna())
            tr.Commit();
        tr.Start();
        return tr;
    }

    Transakcja &m_tr;

public:
    Zapytanie q;
};

// Name of a contractor by id, in the current company or in any.
QString NazwaKontrahentaZ(int idKontrahent, bool wszystkieFirmy)
{
    // Two statements: the company-limited one adds :idfirma.
    Wyszukanie w(wszystkieFirmy ? QStringLiteral("select NAZWA1, NAZWA2 from KONTRAHENT where IDKONTRAHENT=:id")
                                : QStringLiteral("select NAZWA1, NAZWA2 from KONTRAHENT where IDKONTRAHENT=:id"
                                                 " and IDFIRMA=:idfirma"),
                 false);
    w.q.UstawInt(QStringLiteral("id"), idKontrahent);
    // Bound only for the statement that names it.
    if (!wszystkieFirmy)
        w.q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    w.q.Otworz();
    QString wynik;
    if (!w.q.Eof())
        wynik = w.q.Tekst(0).trimmed() + QLatin1Char(' ') + w.q.Tekst(1).trimmed();
    w.Zakoncz();
    return wynik;
}

// One text column of the row with the id; empty when there is none.
QString TekstWgId(const QString &sql, int id, bool najpierwZatwierdz)
{
    Wyszukanie w(sql, najpierwZatwierdz);
    w.q.UstawInt(QStringLiteral("id"), id);
    w.q.Otworz();
    // No row gives an empty text, the same as a row with a blank value.
    const QString wynik = w.q.Eof() ? QString() : w.q.Tekst(0).trimmed();
    w.Zakoncz();
    return wynik;
}

// The text without its trailing blanks (CHAR comparison ignores them).
QString BezKoncowychSpacji(const QString &tekst)
{
    qsizetype n = tekst.size();
    // Only spaces are dropped: "AB  " gives "AB", while a trailing tab stays.
    while (n > 0 && tekst.at(n - 1) == QLatin1Char(' '))
        --n;
    return tekst.left(n);
}

// The first row (lowest id) whose key column equals `klucz` exactly, letter case included: the
// database narrows by its own comparison (which a collation may make looser), the final word
// is an exact comparison of the right-trimmed texts.
int IdWgTekstu(const QString &sql, const QString &klucz, bool firma, bool najpierwZatwierdz, int brak)
{
    Wyszukanie w(sql, najpierwZatwierdz);
    w.q.UstawTekst(QStringLiteral("klucz"), klucz);
    // Only the statements that filter by company name :idfirma, and the caller says which.
    if (firma)
        w.q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    w.q.Otworz();
    const QString szukany = BezKoncowychSpacji(klucz);
    int wynik = brak;
    // The candidates come in id order and the first whose right-trimmed text equals the key wins;
    // with a case-blind collation that returns "abc" (id 3) and "ABC" (id 7) for the key "ABC",
    // the result is 7, and brak when none matches.
    for (bool jest = !w.q.Eof(); jest; jest = w.q.Nastepny())
        if (BezKoncowychSpacji(w.q.Tekst(1)) == szukany) {
            wynik = w.q.Int(0);
            break;
        }
    w.Zakoncz();
    return wynik;
}

// The 10 digits of a Polish tax number: an optional "PL" followed by digits, hyphens and
// blanks holding exactly 10 digits. Nothing for any other text.
std::optional<QString> CyfryPolskiegoNIP(const QString &nip)
{
    // Example: "PL 123-456-78 90" loses "PL", and its digits "1234567890" are exactly 10, so they
    // are returned.
    QString t = nip.trimmed();
    if (t.startsWith(QLatin1String("PL"), Qt::CaseInsensitive))
        t = t.mid(2);
    QString cyfry;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            cyfry += c;
        else if (c != QLatin1Char('-') && c != QLatin1Char(' '))
            return std::nullopt;
    }
    if (cyfry.size() != 10)
        return std::nullopt;
    return cyfry;
}

} // namespace

QString KluczNIP(const QString &nip)
{
    // A Polish number gives its 10 digits; any other text only loses its outer blanks, so "DE 123"
    // stays "DE 123".
    if (const auto cyfry = CyfryPolskiegoNIP(nip))
        return *cyfry;
    return nip.trimmed();
}

QString NazwaKontrahenta(int idKontrahent) { return NazwaKontrahentaZ(idKontrahent, false); }

QString NazwaKontrahentaWszystkieFirmy(int idKontrahent) { return NazwaKontrahentaZ(idKontrahent, true); }

int KontrahentWgNIP(const QString &nip)
{
    const QString klucz = KluczNIP(nip);
    // A blank NIP never finds a contractor.
    if (klucz.isEmpty())
        return -1;
    const bool polski = CyfryPolskiegoNIP(nip).has_value();
    // A foreign key longer than the column cannot equal any stored NIP; a Polish key is always 10
    // digits.
    if (!polski && klucz.size() > SzerokoscNIP)
        return -1;
    // The database finds the candidates, the exact rule decides.
    Wyszukanie w(polski ? QStringLiteral("select IDKONTRAHENT, NIP from KONTRAHENT where IDFIRMA=:idfirma and"
                                         " replace(replace(replace(upper(NIP), '-', ''), ' ', ''), 'PL', '')=:klucz"
                                         " order by IDKONTRAHENT")
                        : QStringLiteral("select IDKONTRAHENT, NIP from KONTRAHENT where IDFIRMA=:idfirma and"
                                         " trim(NIP)=:klucz order by IDKONTRAHENT"),
                 false);
    w.q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    w.q.UstawTekst(QStringLiteral("klucz"), klucz);
    w.q.Otworz();
    int wynik = -1;
    for (bool jest = !w.q.Eof(); jest; jest = w.q.Nastepny())
        if (KluczNIP(w.q.Tekst(1)) == klucz) {
            wynik = w.q.Int(0);
            break;
        }
    w.Zakoncz();
    return wynik;
}

int KontrahentWgNazwy(const QString &nazwa)
{
    // A blank name gives 0, while a name that is not found gives -1.
    if (nazwa.trimmed().isEmpty())
        return 0;
    return IdWgTekstu(QStringLiteral("select IDKONTRAHENT, NAZWA1 from KONTRAHENT where IDFIRMA=:idfirma and"
                                     " NAZWA1=:klucz order by IDKONTRAHENT"),
                      Wyrownaj(nazwa, QLatin1Char('L'), SzerokoscNazwy), true, false, -1);
}

DaneFirmyWynik DaneFirmy(int idFirma)
{
    Wyszukanie w(QStringLiteral("select NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP"
                                " from FIRMA where IDFIRMA=:id"),
                 false);
    w.q.UstawInt(QStringLiteral("id"), idFirma);
    w.q.Otworz();
    DaneFirmyWynik d;
    if (!w.q.Eof()) {
        // Znaleziono tells a missing company from one whose texts are all empty.
        d.Znaleziono = true;
        d.Nazwa1 = w.q.Tekst(0).trimmed();
        d.Nazwa2 = w.q.Tekst(1).trimmed();
        d.Ulica = w.q.Tekst(2).trimmed();
        d.NumerDomu = w.q.Tekst(3).trimmed();
        d.Miejscowosc = w.q.Tekst(4).trimmed();
        d.KodPocztowy = w.q.Tekst(5).trimmed();
        d.NIP = w.q.Tekst(6).trimmed();
    }
    w.Zakoncz();
    return d;
}

QString KodWalutyWgID(int idWaluta)
{
    return TekstWgId(QStringLiteral("select KOD from WALUTA where IDWALUTA=:id"), idWaluta, false);
}

QString NazwaWaluty(int idWaluta)
{
    return TekstWgId(QStringLiteral("select NAZWA from WALUTA where IDWALUTA=:id"), idWaluta, false);
}

int WalutaWgKodu(const QString &kod)
{
    // The length is counted without trailing blanks: "EUR " is looked up, "EURO" gives 0 at once.
    if (BezKoncowychSpacji(kod).size() > SzerokoscKodu)
        return 0;
    return IdWgTekstu(QStringLiteral("select IDWALUTA, KOD from WALUTA where KOD=:klucz order by IDWALUTA"), kod,
                      false, false, 0);
}

QString NazwaRodzajuTabeli(int idRodzajeTabel)
{
    return TekstWgId(QStringLiteral("select NAZWA from RODZAJETABEL where IDRODZAJETABEL=:id"), idRodzajeTabel,
                     false);
}

QString OpisGrupy(int idGrupa)
{
    return TekstWgId(QStringLiteral("select OPIS from GRUPA where IDGRUPA=:id"), idGrupa, false);
}

int GrupaWgOpisu(const QString &opis)
{
    // Unlike the contractor lookup, this one commits the shared transaction first; no match gives
    // 0.
    return IdWgTekstu(QStringLiteral("select IDGRUPA, OPIS from GRUPA where OPIS=:klucz order by IDGRUPA"),
                      Wyrownaj(opis, QLatin1Char('L'), SzerokoscOpisuGrupy), false, true, 0);
}

// The lookups of a table and of a rate order by the id as an expression ("+ 0"): ordered by the
// column itself, Firebird walks the whole primary key of the table in order (every rate ever
// stored) instead of going straight to the one row through the kind-and-date and table-and-
// currency keys.
TabelaKursow TabelaKursowWgDaty(int idRodzajeTabel, const QDate &data)
{
    // Of several tables of the same kind and date, the one with the lowest id.
    Wyszukanie w(QStringLiteral("select first 1 IDTABELA, NUMER from TABELA where IDRODZAJETABEL=:idrodzaj and"
                                " DATA=:data order by IDTABELA + 0"),
                 true);
    w.q.UstawInt(QStringLiteral("idrodzaj"), idRodzajeTabel);
    w.q.UstawDate(QStringLiteral("data"), data);
    w.q.Otworz();
    TabelaKursow t;
    if (!w.q.Eof()) {
        t.IDTabela = w.q.Int(0);
        t.Numer = w.q.Tekst(1).trimmed();
    }
    w.Zakoncz();
    return t;
}

KursTabeli KursWTabeli(int idTabela, int idWaluta)
{
    Wyszukanie w(QStringLiteral("select first 1 IDKURS, KURS, JEDNOSTKA from KURS where IDWALUTA=:idwaluta and"
                                " IDTABELA=:idtabela order by IDKURS + 0"),
                 true);
    w.q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
    w.q.UstawInt(QStringLiteral("idtabela"), idTabela);
    w.q.Otworz();
    KursTabeli k;
    // A stored rate of 0 counts as no rate: k keeps its defaults.
    if (!w.q.Eof() && w.q.Kwota(1) != 0) {
        k.IDKurs = w.q.Int(0);
        k.Kurs = w.q.Kwota(1);
        k.Jednostka = w.q.Int(2);
    }
    w.Zakoncz();
    return k;
}

int JednostkaWaluty(int idWaluta)
{
    // The currency's most recent rate (highest IDKURS) decides the unit.
    Wyszukanie w(QStringLiteral("select first 1 KURS, JEDNOSTKA from KURS where IDWALUTA=:idwaluta"
                                " order by IDKURS desc"),
                 true);
    w.q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
    w.q.Otworz();
    int jednostka = 10;
    // With no rate, or a rate of 0, the unit stays 10.
    if (!w.q.Eof() && w.q.Kwota(0) != 0)
        jednostka = w.q.Int(1);
    w.Zakoncz();
    return jednostka;
}

QString OpisRachunkuWal(int idRachunkiWal)
{
    Wyszukanie w(QStringLiteral("select w.KOD, r.BANK, r.NUMER from RACHUNKIWAL r left join WALUTA w on"
                                " w.IDWALUTA=r.IDWALUTA where r.IDRACHUNKIWAL=:id"),
                 true);
    w.q.UstawInt(QStringLiteral("id"), idRachunkiWal);
    w.q.Otworz();
    // The text for an account that does not exist, replaced when the row is found.
    QString opis = QString::fromUtf16(OpisBrakuRachunkuWal);
    if (!w.q.Eof())
        opis = w.q.Tekst(0).trimmed() + QStringLiteral(" -> ") + w.q.Tekst(1).trimmed() + QLatin1Char(' ')
               + w.q.Tekst(2).trimmed();
    w.Zakoncz();
    return opis;
}

QString NumerRachunkuWal(int idRachunkiWal)
{
    return TekstWgId(QStringLiteral("select NUMER from RACHUNKIWAL where IDRACHUNKIWAL=:id"), idRachunkiWal, true);
}

int WalutaRachunkuWal(int idRachunkiWal)
{
    Wyszukanie w(QStringLiteral("select IDWALUTA from RACHUNKIWAL where IDRACHUNKIWAL=:id"), true);
    w.q.UstawInt(QStringLiteral("id"), idRachunkiWal);
    w.q.Otworz();
    const int wynik = w.q.Eof() ? 0 : w.q.Int(0);
    w.Zakoncz();
    return wynik;
}

RachunkiWaluty RachunekWalDlaWaluty(int idWaluta)
{
    // An aggregate always returns one row, so the fields are read without checking Eof.
    Wyszukanie w(QStringLiteral("select count(*), max(IDRACHUNKIWAL) from RACHUNKIWAL where IDWALUTA=:idwaluta and"
                                " IDFIRMA=:idfirma"),
                 true);
    w.q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
    w.q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    w.q.Otworz();
    RachunkiWaluty r;
    // count(*) is read as 64 bits and narrowed to int.
    r.Liczba = int(w.q.Int64(0));
    r.IDRachunkiWal = w.q.Int(1); // NULL (no account) reads as 0
    w.Zakoncz();
    return r;
}

QString OpisRejestru(int idRejestr)
{
    // A transaction of its own for registers, started without committing first.
    Transakcja &tr = DM().ibtRejestrQuery;
    tr.Start();
    Zapytanie q(tr, QStringLiteral("select idrejestr, numer, data from rejestr where idrejestr=:idrejestr"));
    q.UstawInt(QStringLiteral("idrejestr"), idRejestr);
    q.Otworz();
    QString numer, data;
    if (!q.Eof()) {
        numer = q.Tekst(1).trimmed();
        data = q.Data(2).toString(QLatin1String(FormatDaty));
    }
    q.Zamknij();
    tr.Commit();
    // "numer (data)"; a missing register gives " ()".
    return numer + QStringLiteral(" (") + data + QLatin1Char(')');
}

bool JestRozliczenieRejestru(int idRejestr)
{
    // Only settlements with a positive id count.
    Wyszukanie w(QStringLiteral("select first 1 IDROZLICZENIE from ROZLICZENIE where IDREJESTR=:idrejestr and"
                                " IDROZLICZENIE>0"),
                 true);
    w.q.UstawInt(QStringLiteral("idrejestr"), idRejestr);
    w.q.Otworz();
    const bool jest = !w.q.Eof();
    w.Zakoncz();
    return jest;
}

qint64 WartoscGeneratora(const QString &nazwa)
{
    const QString szukana = nazwa.trimmed().toUpper();
    const char *generator = nullptr;
    // The name is trimmed and upper-cased, so " g$_idrachunek " matches; only a name on the list
    // reaches the statement text, which is built with it in quotes.
    for (const char *g : OdczytywaneGeneratory)
        if (szukana == QLatin1String(g))
            generator = g;
    if (!generator)
        throw BladBazy(QStringLiteral("Nieznany generator: „%1”.").arg(nazwa));

    // The generator does not depend on the transaction: each call sees its current value.
    Transakcja &tr = DM().ibtOdczytGen;
    tr.Start();
    // gen_id with increment 0 reads the generator's current value without changing it.
    Zapytanie q(tr, QStringLiteral("select gen_id(\"%1\", 0) as GEN_ID from rdb$database")
                        .arg(QLatin1String(generator)));
    q.Otworz();
    const qint64 wartosc = q.Int64(0);
    q.Zamknij();
    return wartosc;
}

KursyHistoryczne KursyHistoryczneOperacji(int idRachunek)
{
    Wyszukanie w(QStringLiteral("select HISTORAVG, HISTORFIFO from RACHUNEK where IDRACHUNEK=:id"), true);
    w.q.UstawInt(QStringLiteral("id"), idRachunek);
    w.q.Otworz();
    KursyHistoryczne k;
    // A missing operation leaves k with its defaults.
    if (!w.q.Eof()) {
        k.KursAVG = w.q.Kwota(0);
        k.KursFIFO = w.q.Kwota(1);
    }
    w.Zakoncz();
    return k;
}

QString WytnijToken(QString &tekst, QChar separator)
{
    qsizetype poczatek = 0;
    // Leading characters up to 0x20 (blanks, tabs, line ends) are skipped; the token's trailing
    // blanks are kept, so " a ;b" with ';' gives "a ".
    while (poczatek < tekst.size() && tekst.at(poczatek).unicode() <= 0x20)
        ++poczatek;
    const QString reszta = tekst.mid(poczatek);
    const qsizetype poz = reszta.indexOf(separator);
    // Without a separator the whole rest is the token and tekst is emptied, so repeated calls end
    // with an empty text.
    if (poz < 0) {
        tekst.clear();
        return reszta;
    }
    // Example: "  a;b;c" with ';' returns "a" and leaves "b;c" in tekst.
    tekst = reszta.mid(poz + 1);
    return reszta.left(poz);
}
