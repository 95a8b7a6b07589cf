// The lists and writes of rate-table kinds, tables and rates.
#include "Kursy/SlownikKursow.h"

#include "Baza/Baza.h"
#include "Kursy/TabeleKursow.h"

namespace {

// The SQL texts here are plain ASCII literals, so Latin-1 conversion keeps them unchanged.
QString S(const char *sql)
{
    return QString::fromLatin1(sql);
}

// Runs one statement in ZapiszWTransakcji with `komunikat` as its failure text. The first column
// of a RETURNING clause is the lambda's value, for example the new id after an INSERT. UPDATE and
// DELETE return no column and give 0.
WynikZapisu Zapis(Transakcja &tr, const QString &komunikat, const char *sql,
                  const std::function<void(Zapytanie &)> &parametry)
{
    return ZapiszWTransakcji(tr, komunikat, [&](Transakcja &t) {
        Zapytanie q(t, S(sql));
        parametry(q);
        q.Wykonaj();
        return q.LiczbaKolumn() > 0 ? q.Int(0) : 0;
    });
}

// Builds a refused result without touching the database.
WynikZapisu Odmowa(const char16_t *komunikat)
{
    WynikZapisu w;
    w.ok = false;
    w.komunikat = QString::fromUtf16(komunikat);
    return w;
}

// The kind as stored, read in the (started) transaction; false when there is no such kind.
bool NazwaRodzajuWBazie(Transakcja &tr, int idRodzajeTabel, QString *nazwa)
{
    Zapytanie q(tr, S("SELECT NAZWA FROM RODZAJETABEL WHERE IDRODZAJETABEL=:ID"));
    q.UstawInt(QStringLiteral("ID"), idRodzajeTabel);
    q.Otworz();
    if (q.Eof())
        return false;
    *nazwa = q.Tekst(0);
    return true;
}

// A central-bank kind, by its id or by its name as stored.
bool ChronionyWBazie(Transakcja &tr, int idRodzajeTabel)
{
    QString nazwa;
    // The transaction is started before the read. A missing kind leaves the name empty, so then
    // only KodPobieraniaWgId decides.
    tr.Start();
    NazwaRodzajuWBazie(tr, idRodzajeTabel, &nazwa);
    return RodzajChroniony(idRodzajeTabel, nazwa);
}

void UstawKursIWalute(Zapytanie &q, int idWaluta, Money kurs, int jednostka)
{
    q.UstawKurs(QStringLiteral("kurs"), kurs);
    q.UstawJednostke(QStringLiteral("jednostka"), jednostka);
    q.UstawInt(QStringLiteral("idwaluta"), idWaluta);
}

} // namespace

// ---- kinds ---------------------------------------------------------------------------------

bool RodzajChroniony(int idRodzajeTabel, const QString &nazwa)
{
    // A kind is protected when it has a download code or its name is a central-bank kind's; either
    // test alone is enough.
    return !KodPobieraniaWgId(idRodzajeTabel).isEmpty() || JestRodzajemNBP(nazwa);
}

void OtworzListeRodzajowTabel(Zapytanie &q)
{
    q.UstawSQL(S("select * from RODZAJETABEL order by nazwa"));
    q.Otworz();
}

WynikZapisu DodajRodzajTabeli(Transakcja &tr, const QString &nazwa)
{
    // The name is converted to Win1250 and cut to 30 characters before binding; RETURNING hands
    // back the new IDRODZAJETABEL.
    return Zapis(tr, QStringLiteral("Nie można wprowadzić takiej nazwy."),
                 "INSERT INTO RODZAJETABEL (NAZWA) VALUES (:nazwa) RETURNING IDRODZAJETABEL",
                 [&](Zapytanie &q) { q.UstawTekst(QStringLiteral("nazwa"), DoWin1250(nazwa).left(30)); });
}

WynikZapisu PoprawRodzajTabeli(Transakcja &tr, int idRodzajeTabel, const QString &nazwa)
{
    const QString blad = QStringLiteral("Nie można zmienić nazwy na zadaną.");
    bool chroniony = false;
    // The check and the update run in the same transaction. A protected kind makes the lambda
    // return 0 without writing.
    const WynikZapisu w = ZapiszWTransakcji(tr, blad, [&](Transakcja &t) {
        chroniony = ChronionyWBazie(t, idRodzajeTabel);
        if (chroniony)
            return 0;
        Zapytanie q(t, S("UPDATE RODZAJETABEL SET NAZWA=:nazwa WHERE IDRODZAJETABEL=:idrodzajetabel"));
        q.UstawTekst(QStringLiteral("nazwa"), DoWin1250(nazwa).left(30));
        q.UstawInt(QStringLiteral("idrodzajetabel"), idRodzajeTabel);
        q.Wykonaj();
        return 0;
    });
    // A protected kind is reported as refused even though the transaction itself ended without
    // error.
    return chroniony ? Odmowa(TekstNiePoprawiajRodzaju) : w;
}

WynikZapisu UsunRodzajTabeli(Transakcja &tr, int idRodzajeTabel)
{
    bool chroniony = false;
    const WynikZapisu w =
        ZapiszWTransakcji(tr, QStringLiteral("Nie można usunąć zaznaczonego rodzaju tabeli !"), [&](Transakcja &t) {
            // Same order as the rename: check in the transaction, then delete only an unprotected
            // kind.
            chroniony = ChronionyWBazie(t, idRodzajeTabel);
            if (chroniony)
                return 0;
            Zapytanie q(t, S("DELETE FROM RODZAJETABEL WHERE IDRODZAJETABEL=:ID"));
            q.UstawInt(QStringLiteral("ID"), idRodzajeTabel);
            q.Wykonaj();
            return 0;
        });
    return chroniony ? Odmowa(TekstNieUsuwajRodzaju) : w;
}

// ---- tables --------------------------------------------------------------------------------

void OtworzListeTabel(Zapytanie &q, int idRodzajeTabel)
{
    // The tables of one kind are listed oldest first.
    q.UstawSQL(S("select * from tabela where idrodzajetabel=:idrodzajetabel order by data"));
    q.UstawInt(QStringLiteral("idrodzajetabel"), idRodzajeTabel);
    q.Otworz();
}

WynikZapisu DodajTabeleKursow(Transakcja &tr, int idRodzajeTabel, const QDate &data, const QString &numer)
{
    return Zapis(tr, QStringLiteral("Nie można dodać takiej tabeli kursów."),
                 "INSERT INTO TABELA (DATA, NUMER, IDRODZAJETABEL) VALUES (:data, :numer, :idrodzajetabel)"
                 " RETURNING IDTABELA",
                 [&](Zapytanie &q) {
                     q.UstawDate(QStringLiteral("data"), data);
                     q.UstawTekst(QStringLiteral("numer"), DoWin1250(numer).left(30));
                     q.UstawInt(QStringLiteral("idrodzajetabel"), idRodzajeTabel);
                 });
}

WynikZapisu PoprawTabeleKursow(Transakcja &tr, int idTabela, const QDate &data, const QString &numer)
{
    return Zapis(tr, QStringLiteral("Nie można dokonać takiej modyfikacji."),
                 "UPDATE TABELA SET DATA=:data, NUMER=:numer WHERE IDTABELA=:idtabela", [&](Zapytanie &q) {
                     q.UstawDate(QStringLiteral("data"), data);
                     q.UstawTekst(QStringLiteral("numer"), DoWin1250(numer).left(30));
                     q.UstawInt(QStringLiteral("idtabela"), idTabela);
                 });
}

WynikZapisu UsunTabeleKursow(int idTabela, Transakcja &tr)
{
    return ZapiszWTransakcji(tr, QStringLiteral("Nie można usunąć tej tabeli !"), [idTabela](Transakcja &t) {
        // the rates first: the table goes with them, in one unit
        for (const char *sql : {"DELETE FROM KURS WHERE IDTABELA=:ID", "DELETE FROM TABELA WHERE IDTABELA=:ID"}) {
            // Both statements run in the one transaction `t` with the same bound ID. KURS rows
            // point at the table through IDTABELA, so they are removed before it.
            Zapytanie q(t, S(sql));
            q.UstawInt(QStringLiteral("ID"), idTabela);
            q.Wykonaj();
        }
        return 0;
    });
}

// ---- rates ---------------------------------------------------------------------------------

void OtworzListeKursow(Zapytanie &q, int idTabela)
{
    // The inner join leaves out rates whose currency has no WALUTA row. No order is given, so rows
    // come as the database returns them.
    q.UstawSQL(S("select KURS.*, WALUTA.NAZWA, WALUTA.KOD from KURS join WALUTA on WALUTA.IDWALUTA=KURS.IDWALUTA"
                 " where KURS.idtabela=:idtabela"));
    q.UstawInt(QStringLiteral("idtabela"), idTabela);
    q.Otworz();
}

WynikZapisu DodajKurs(Transakcja &tr, int idTabela, int idWaluta, Money kurs, int jednostka)
{
    // RETURNING IDKURS makes the result carry the new rate's id.
    return Zapis(tr, QStringLiteral("Nie można dodać takiego kursu"),
                 "INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (:kurs, :jednostka, :idwaluta,"
                 " :idtabela) RETURNING IDKURS",
                 [&](Zapytanie &q) {
                     UstawKursIWalute(q, idWaluta, kurs, jednostka);
                     q.UstawInt(QStringLiteral("idtabela"), idTabela);
                 });
}

WynikZapisu PoprawKurs(Transakcja &tr, int idKurs, int idWaluta, Money kurs, int jednostka)
{
    // The update can also move a rate to another currency, since IDWALUTA is rewritten with the
    // rate and unit.
    return Zapis(tr, QStringLiteral("Nie można dokonać takiej modyfikacji."),
                 "UPDATE KURS SET KURS=:kurs, JEDNOSTKA=:jednostka, IDWALUTA=:idwaluta WHERE IDKURS=:idkurs",
                 [&](Zapytanie &q) {
                     UstawKursIWalute(q, idWaluta, kurs, jednostka);
                     q.UstawInt(QStringLiteral("idkurs"), idKurs);
                 });
}

WynikZapisu UsunKurs(Transakcja &tr, int idKurs)
{
    return Zapis(tr, QStringLiteral("Nie można usunąć tego kursu !"), "DELETE FROM KURS WHERE IDKURS=:ID",
                 [idKurs](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), idKurs); });
}

// ---- the rates of one day ------------------------------------------------------------------

QList<KursWalutyDnia> KursyWalutDnia(int idRodzajeTabel, const QDate &dzien)
{
    QList<KursWalutyDnia> kursy;
    // Every currency gets an entry, even when the day has no table.
    const QList<Waluta> waluty = ListaWalut();
    const TabelaKursow tabela = TabelaKursowWgDaty(idRodzajeTabel, dzien);
    for (const Waluta &w : waluty) {
        KursWalutyDnia k;
        k.IDWaluta = w.IDWaluta;
        k.Nazwa = w.Nazwa;
        k.Kod = w.Kod;
        // An IDTabela of 0 or less means no table was found for the day; each entry then carries
        // only the currency's id, name and code, with Kurs left at its default.
        if (tabela.IDTabela > 0)
            k.Kurs = KursWTabeli(tabela.IDTabela, w.IDWaluta);
        kursy.append(k);
    }
    return kursy;
}
