// The dictionaries' lists and writes.
#include "Baza/Slowniki.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Uslugi/Narzedzia.h"

#include <QStringList>

namespace {

// Every statement text passed here is ASCII, which the Latin-1 conversion keeps as written.
QString S(const char *sql)
{
    return QString::fromLatin1(sql);
}

// A text as the WIN1250 column of `dlugosc` characters takes it: mapped first, so that a
// mapping which lengthens it (a character spelled out in several letters) cannot make the write
// fail.
void UstawTekstKolumny(Zapytanie &q, const char *nazwa, const QString &tekst, int dlugosc)
{
    // Cutting after the mapping keeps the value within the column: with dlugosc 3, a text that
    // maps to five characters is sent as its first three.
    q.UstawTekst(QString::fromLatin1(nazwa), DoWin1250(tekst).left(dlugosc));
}

// The nine texts of a contractor or a company: column, width, member.
struct KolumnaAdresu
{
    const char *nazwa;
    // The column's width in characters, used as the cut in UstawTekstKolumny.
    int dlugosc;
    // Pointer to the DaneAdresowe member whose text fills the column, read as d.*tekst.
    QString DaneAdresowe::*tekst;
};

// Each of the nine names is a parameter of both the insert and the update of KONTRAHENT and FIRMA,
// so this one table binds all four statements; binding is by name, so the order of the entries
// does not matter.
const KolumnaAdresu KolumnyAdresu[] = {
    {"NAZWA1", 40, &DaneAdresowe::Nazwa1},           {"NAZWA2", 40, &DaneAdresowe::Nazwa2},
    {"ULICA", 30, &DaneAdresowe::Ulica},             {"NUMERDOMU", 15, &DaneAdresowe::NumerDomu},
    {"MIEJSCOWOSC", 30, &DaneAdresowe::Miejscowosc}, {"KODPOCZTOWY", 15, &DaneAdresowe::KodPocztowy},
    {"NIP", 20, &DaneAdresowe::NIP},                 {"KRAJ", 30, &DaneAdresowe::Kraj},
    {"TELEFON", 30, &DaneAdresowe::Telefon},
};

void UstawAdres(Zapytanie &q, const DaneAdresowe &d)
{
    // Binds every address column from its member, each cut to its width.
    for (const KolumnaAdresu &k : KolumnyAdresu)
        UstawTekstKolumny(q, k.nazwa, d.*k.tekst, k.dlugosc);
}

// Runs one statement with its parameters; an insert's statement returns the new id (RETURNING).
int Wykonaj(Transakcja &tr, const QString &sql, const std::function<void(Zapytanie &)> &parametry)
{
    // The query is built on the caller's transaction, which ZapiszWTransakcji has already started.
    Zapytanie q(tr, sql);
    // An empty std::function binds nothing, for a statement without parameters.
    if (parametry)
        parametry(q);
    q.Wykonaj();
    // Only a statement with RETURNING gives a result column; an update or a delete has none, so 0
    // is returned and WynikZapisu::id stays 0.
    return q.LiczbaKolumn() > 0 ? q.Int(0) : 0;
}

WynikZapisu Zapis(Transakcja &tr, const QString &komunikat, const QString &sql,
                  const std::function<void(Zapytanie &)> &parametry)
{
    // Routing every write through ZapiszWTransakcji gives it the commit on success and the
    // rollback with the fixed message on a BladBazy.
    return ZapiszWTransakcji(tr, komunikat, [&](Transakcja &t) { return Wykonaj(t, sql, parametry); });
}

WynikZapisu Usuniecie(Transakcja &tr, const QString &komunikat, const char *sql, int id)
{
    // The id is bound to the parameter ID, so every delete statement passed here must name it :ID.
    return Zapis(tr, komunikat, S(sql), [id](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), id); });
}

QString Niepoprawny()
{
    // The message shared by every refused add and edit, built from the header's UTF-16 literal.
    return QString::fromUtf16(NiepoprawnyZapis);
}

// The longest phrase passed to the database, the two '%' included.
constexpr int DlugoscFrazy = 250;

} // namespace

WynikZapisu ZapiszWTransakcji(Transakcja &tr, const QString &komunikat, const std::function<int(Transakcja &)> &praca)
{
    WynikZapisu w;
    try {
        // Only BladBazy is caught below; any other exception thrown by praca passes to the caller
        // with no rollback here.
        tr.Start();
        const int id = praca(tr);
        tr.Commit();
        // The id is set only after the commit, so a failure leaves the default 0 together with ok
        // false.
        w.id = id;
    } catch (const BladBazy &) {
        try {
            // A rollback that fails is swallowed as well, so the caller always gets a WynikZapisu
            // rather than an exception.
            tr.Rollback();
        } catch (const BladBazy &) {
            // the connection is gone: nothing was committed
        }
        w.ok = false;
        w.komunikat = komunikat;
    }
    return w;
}

// ---- currencies ----------------------------------------------------------------------------

void OtworzListeWalut(Zapytanie &q)
{
    // Every column is read; ListaWalut picks IDWALUTA, KOD and NAZWA by name.
    q.UstawSQL(S("select * from WALUTA order by NAZWA"));
    q.Otworz();
}

QList<Waluta> ListaWalut()
{
    QList<Waluta> waluty;
    // A read-only transaction of its own on the data module's connection, independent of the
    // caller's.
    Transakcja tr(DataModule1->IBDatabase1, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr);
    OtworzListeWalut(q);
    while (!q.Eof()) {
        // Columns are read by name, so the order of select * does not matter.
        waluty.append({q.Int("IDWALUTA"), q.Tekst("KOD"), q.Tekst("NAZWA")});
        q.Nastepny();
    }
    return waluty;
}

WynikZapisu DodajWalute(Transakcja &tr, const QString &kod, const QString &nazwa)
{
    // KOD is cut to 3 characters and NAZWA to 20, the widths of the WALUTA columns; RETURNING
    // gives the new IDWALUTA to WynikZapisu::id.
    return Zapis(tr, Niepoprawny(), S("INSERT INTO WALUTA (KOD,NAZWA) VALUES (:kod,:nazwa) RETURNING IDWALUTA"),
                 [&](Zapytanie &q) {
                     UstawTekstKolumny(q, "kod", kod, 3);
                     UstawTekstKolumny(q, "nazwa", nazwa, 20);
                 });
}

WynikZapisu PoprawWalute(Transakcja &tr, int idWaluta, const QString &kod, const QString &nazwa)
{
    // Without RETURNING the result's id stays 0.
    return Zapis(tr, Niepoprawny(), S("UPDATE WALUTA SET KOD=:kod, NAZWA=:nazwa WHERE IDWALUTA=:idwaluta"),
                 [&](Zapytanie &q) {
                     UstawTekstKolumny(q, "kod", kod, 3);
                     UstawTekstKolumny(q, "nazwa", nazwa, 20);
                     q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
                 });
}

WynikZapisu UsunWalute(Transakcja &tr, int idWaluta)
{
    // A refused delete, typically of a currency still in use, gives this message instead of
    // NiepoprawnyZapis.
    return Usuniecie(tr, QStringLiteral("Nie można usunąć tej waluty !"), "DELETE FROM WALUTA WHERE IDWALUTA=:ID",
                     idWaluta);
}

// ---- own currency accounts ---------------------------------------------------------------

void OtworzListeRachunkowWal(Zapytanie &q, int idFirma, int idWaluta)
{
    // The join through WALUTA adds the currency's KOD to each account; an account whose currency
    // has no WALUTA row is not listed.
    QString sql = S("select rachunkiwal.idrachunkiwal, rachunkiwal.idfirma, rachunkiwal.numer, rachunkiwal.bank,"
                    " rachunkiwal.idwaluta, rachunkiwal.data, rachunkiwal.opis, rachunkiwal.saldopocz,"
                    " rachunkiwal.kurspocz, rachunkiwal.jednostkapocz, rachunkiwal.metoda, waluta.kod"
                    " from RACHUNKIWAL, WALUTA"
                    " where rachunkiwal.idwaluta=waluta.idwaluta and rachunkiwal.idfirma=:idfirma");
    // idWaluta 0 or below lists every currency; the condition is added only for a positive id.
    if (idWaluta > 0)
        sql += S(" and waluta.idwaluta=:iwaluta");
    sql += S(" order by rachunkiwal.bank");
    q.UstawSQL(sql);
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    // Same condition as above, so the parameter is bound exactly when the statement names
    // :iwaluta.
    if (idWaluta > 0)
        q.UstawInt(QStringLiteral("iwaluta"), idWaluta);
    q.Otworz();
}

namespace {

// Binds the ten parameters shared by the insert and the update: NUMER cut to 26, BANK and OPIS to
// 50.
void UstawRachunek(Zapytanie &q, int idFirma, const DaneRachunkuWal &d)
{
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    UstawTekstKolumny(q, "numer", d.NUMER, 26);
    UstawTekstKolumny(q, "bank", d.BANK, 50);
    q.UstawInt(QStringLiteral("idwaluta"), d.IDWALUTA);
    q.UstawDate(QStringLiteral("data"), d.DATA);
    UstawTekstKolumny(q, "opis", d.OPIS, 50);
    q.UstawKwote(QStringLiteral("saldopocz"), d.SALDOPOCZ);
    q.UstawKwote(QStringLiteral("kurspocz"), d.KURSPOCZ);
    q.UstawInt(QStringLiteral("jednostkapocz"), d.JEDNOSTKAPOCZ);
    q.UstawInt(QStringLiteral("metoda"), d.METODA);
}

} // namespace

WynikZapisu DodajRachunekWal(Transakcja &tr, int idFirma, const DaneRachunkuWal &d)
{
    return Zapis(tr, Niepoprawny(),
                 S("INSERT INTO RACHUNKIWAL (IDFIRMA,NUMER,BANK,IDWALUTA,DATA,OPIS,SALDOPOCZ,KURSPOCZ,JEDNOSTKAPOCZ,"
                   "METODA) VALUES (:idfirma,:numer,:bank,:idwaluta,:data,:opis,:saldopocz,:kurspocz,:jednostkapocz,"
                   ":metoda) RETURNING IDRACHUNKIWAL"),
                 [&](Zapytanie &q) { UstawRachunek(q, idFirma, d); });
}

WynikZapisu PoprawRachunekWal(Transakcja &tr, int idRachunkiWal, int idFirma, const DaneRachunkuWal &d)
{
    // The update also sets IDFIRMA, so an edit may move the account to another company.
    return Zapis(tr, Niepoprawny(),
                 S("UPDATE RACHUNKIWAL SET IDFIRMA=:idfirma, NUMER=:numer, BANK=:bank, OPIS=:opis, IDWALUTA=:idwaluta,"
                   " DATA=:data, SALDOPOCZ=:saldopocz, KURSPOCZ=:kurspocz, JEDNOSTKAPOCZ=:jednostkapocz,"
                   " METODA=:metoda WHERE IDRACHUNKIWAL=:idrachunkiwal"),
                 [&](Zapytanie &q) {
                     UstawRachunek(q, idFirma, d);
                     q.UstawInt(QStringLiteral("idrachunkiwal"), idRachunkiWal);
                 });
}

WynikZapisu UsunRachunekWal(Transakcja &tr, int idRachunkiWal)
{
    return Usuniecie(tr, QStringLiteral("Nie można usunąć tego rachunku !"),
                     "DELETE FROM RACHUNKIWAL WHERE IDRACHUNKIWAL=:ID", idRachunkiWal);
}

// ---- contractors ---------------------------------------------------------------------------

void OtworzListeKontrahentow(Zapytanie &q, int idFirma)
{
    // Only the company's own contractors, ordered by both name lines.
    q.UstawSQL(S("select * from Kontrahent where idfirma=:idfirma order by nazwa1,nazwa2"));
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    q.Otworz();
}

void OtworzKontrahentowWgFrazy(Zapytanie &q, int idFirma, const QString &fraza)
{
    // The phrase is passed as a text of its own length, not of the column's: a phrase longer
    // than a column simply matches nothing.
    // "%", "_" and "\" of the phrase are escaped: they are found as typed.
    const QString zawiera = QStringLiteral(" like cast(:SzukanaFraza as varchar(%1)) escape '\\'").arg(DlugoscFrazy);
    QStringList warunki;
    // For NAZWA1 the condition reads Upper(NAZWA1) like cast(:SzukanaFraza as varchar(250)) escape
    // '\', and the same for each of the six columns.
    for (const char *kolumna : {"NAZWA1", "NAZWA2", "MIEJSCOWOSC", "NIP", "ULICA", "INNE"})
        warunki << QStringLiteral("Upper(%1)").arg(QLatin1String(kolumna)) + zawiera;
    // The six conditions are joined by or inside parentheses, so the company filter applies to all
    // of them.
    q.UstawSQL(S("select * from KONTRAHENT where (") + warunki.join(S(" or ")) +
               S(") and (idfirma=:idfirma) order by nazwa1,nazwa2"));
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    // The phrase is upper-cased before the mapping and every column is upper-cased by the
    // database, so letter case never decides a match; DlugoscFrazy limits the pattern to the
    // cast's width.
    q.UstawTekst(QStringLiteral("SzukanaFraza"), WzorzecZawieraniaLike(DoWin1250(fraza.toUpper()), DlugoscFrazy));
    q.Otworz();
}

WynikZapisu DodajKontrahenta(Transakcja &tr, int idFirma, const DaneAdresowe &d)
{
    return Zapis(tr, Niepoprawny(),
                 S("INSERT INTO KONTRAHENT (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ,"
                   " TELEFON, IDFIRMA) VALUES (:nazwa1, :nazwa2, :ulica, :numerdomu, :miejscowosc, :kodpocztowy, :nip,"
                   " :kraj, :telefon, :idfirma) RETURNING IDKONTRAHENT"),
                 [&](Zapytanie &q) {
                     // Address columns first, then the company the new contractor belongs to.
                     UstawAdres(q, d);
                     q.UstawInt(QStringLiteral("idfirma"), idFirma);
                 });
}

WynikZapisu PoprawKontrahenta(Transakcja &tr, int idKontrahent, const DaneAdresowe &d)
{
    // The update leaves IDFIRMA unchanged: a contractor stays in its company.
    return Zapis(tr, Niepoprawny(),
                 S("UPDATE KONTRAHENT SET NAZWA1=:nazwa1, NAZWA2=:nazwa2, ULICA=:ulica, NUMERDOMU=:numerdomu,"
                   " MIEJSCOWOSC=:miejscowosc, KODPOCZTOWY=:kodpocztowy, NIP=:nip, KRAJ=:kraj, TELEFON=:telefon"
                   " WHERE IDKONTRAHENT=:idkontrahent"),
                 [&](Zapytanie &q) {
                     UstawAdres(q, d);
                     q.UstawInt(QStringLiteral("idkontrahent"), idKontrahent);
                 });
}

WynikZapisu UsunKontrahenta(Transakcja &tr, int idKontrahent)
{
    return Usuniecie(tr, QStringLiteral("Nie można usunąć tego kontrahenta !"),
                     "DELETE FROM KONTRAHENT WHERE IDKONTRAHENT=:ID", idKontrahent);
}

QString NazwaJakZapisana(const QString &nazwa1)
{
    // Mapped and cut exactly as UstawTekstKolumny writes NAZWA1 (width 40), so the result equals
    // what the row holds.
    QString nazwa = DoWin1250(nazwa1).left(40);
    // Only spaces are removed, and only at the end: "Kowalski   " becomes "Kowalski", while a
    // leading blank stays.
    while (nazwa.endsWith(QLatin1Char(' ')))
        nazwa.chop(1);
    return nazwa;
}

// ---- companies -----------------------------------------------------------------------------

void OtworzListeFirm(Zapytanie &q)
{
    // INNE NULL counts as active; the comparison <> 'N' alone would leave those rows out.
    q.UstawSQL(S("select * from FIRMA where inne <> 'N' or inne is null order by nazwa1,nazwa2"));
    q.Otworz();
}

WynikZapisu DodajFirme(Transakcja &tr, const DaneAdresowe &d)
{
    return Zapis(tr, Niepoprawny(),
                 S("INSERT INTO FIRMA (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ, TELEFON)"
                   " VALUES (:nazwa1, :nazwa2, :ulica, :numerdomu, :miejscowosc, :kodpocztowy, :nip, :kraj, :telefon)"
                   " RETURNING IDFIRMA"),
                 [&](Zapytanie &q) { UstawAdres(q, d); });
}

WynikZapisu PoprawFirme(Transakcja &tr, int idFirma, const DaneAdresowe &d)
{
    return Zapis(tr, Niepoprawny(),
                 S("UPDATE FIRMA SET NAZWA1=:nazwa1, NAZWA2=:nazwa2, ULICA=:ulica, NUMERDOMU=:numerdomu,"
                   " MIEJSCOWOSC=:miejscowosc, KODPOCZTOWY=:kodpocztowy, NIP=:nip, KRAJ=:kraj, TELEFON=:telefon"
                   " WHERE IDFIRMA=:idfirma"),
                 [&](Zapytanie &q) {
                     UstawAdres(q, d);
                     q.UstawInt(QStringLiteral("idfirma"), idFirma);
                 });
}

QString OdmowaUsunieciaFirmy(int idFirma, const QString &nazwa, int liczbaFirm, int idBiezacej)
{
    // Checked first: with liczbaFirm 1 and idFirma equal to idBiezacej, the "only company" message
    // is the one given.
    if (liczbaFirm < 2)
        return QStringLiteral("Nie można usunąć jedynej (ostatniej) firmy !");
    if (idFirma == idBiezacej)
        return QStringLiteral("Nie można usunąć firmy w której aktualnie jesteśmy. Proszę przejść do innej firmy i "
                              "dopiero wówczas usunąć firmę ")
               + nazwa;
    return {};
}

WynikUsunieciaFirmy UsunFirme(Transakcja &tr, int idFirma, const QString &nazwa, const std::function<void()> &poUkryciu)
{
    // stan starts as NieUkryta, the result when the first step fails.
    WynikUsunieciaFirmy w;
    // first hidden, so the company leaves the list at once
    const WynikZapisu ukryta = Zapis(tr, Niepoprawny(), S("UPDATE FIRMA SET INNE='N' WHERE IDFIRMA=:idfirma"),
                                     [idFirma](Zapytanie &q) { q.UstawInt(QStringLiteral("idfirma"), idFirma); });
    // The hide failed and was rolled back: nothing changed, and its message is returned.
    if (!ukryta) {
        w.komunikat = ukryta.komunikat;
        return w;
    }
    // Runs between the two commits, while the company is already hidden but not yet deleted.
    if (poUkryciu)
        poUkryciu();
    // then removed, unless data still refer to it: it then stays hidden
    if (Usuniecie(tr, QString(), "DELETE FROM FIRMA WHERE IDFIRMA=:ID", idFirma)) {
        w.stan = WynikUsunieciaFirmy::Usunieta;
        w.komunikat = QStringLiteral("Usunięte !");
    } else {
        w.stan = WynikUsunieciaFirmy::Ukryta;
        w.komunikat = QStringLiteral("Firma %1 została ukryta na liście firm, ale nie została usunięta z bazy danych, "
                                     "ponieważ odwołują się do niej zapisane dane (kontrahenci, rachunki, dokumenty "
                                     "lub operacje).")
                          .arg(nazwa);
    }
    return w;
}

// ---- document groups -----------------------------------------------------------------------

void OtworzListeGrup(Zapytanie &q)
{
    q.UstawSQL(S("select * from GRUPA order by OPIS"));
    q.Otworz();
}

WynikZapisu DodajGrupe(Transakcja &tr, const QString &opis)
{
    // OPIS is cut to 30 characters, the width of the column.
    return Zapis(tr, Niepoprawny(), S("INSERT INTO GRUPA (OPIS) VALUES (:opis) RETURNING IDGRUPA"),
                 [&](Zapytanie &q) { UstawTekstKolumny(q, "opis", opis, 30); });
}

WynikZapisu PoprawGrupe(Transakcja &tr, int idGrupa, const QString &opis)
{
    return Zapis(tr, Niepoprawny(), S("UPDATE GRUPA SET OPIS=:opis WHERE IDGRUPA=:idgrupa"), [&](Zapytanie &q) {
        UstawTekstKolumny(q, "opis", opis, 30);
        q.UstawInt(QStringLiteral("idgrupa"), idGrupa);
    });
}

WynikZapisu UsunGrupe(Transakcja &tr, int idGrupa)
{
    // A refused delete, typically of a group that documents use, gives this message.
    return Usuniecie(tr, QStringLiteral("Nie można usunąć tej grupy !"), "DELETE FROM GRUPA WHERE IDGRUPA=:ID", idGrupa);
}
