// The settlements of documents and prepayments: lists and units of work.
#include "Ksiegowosc/Rozliczenia.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <type_traits>
#include <utility>

namespace {

// Wraps a Latin-1 literal as a QString; every SQL text and parameter name passed to it here is
// plain ASCII.
QString S(const char *t) { return QString::fromLatin1(t); }


// Register ids of 3 and above are documents, the same threshold TrybOknaRozliczen uses; below it
// the register holds prepayments, which have no document lock and no totals.
bool JestDokumentem(int idRejestr) { return idRejestr >= 3; }

// The document whose row lock a writer takes (0: a prepayment register, no lock) and, after the
// work, its totals.
int DokumentDoBlokady(int idRejestr) { return JestDokumentem(idRejestr) ? idRejestr : 0; }
// Recomputes the document's totals inside the writer's own transaction, so they commit or roll
// back together with the settlement row; a prepayment register is left alone.
void PodsumujJesliDokument(Transakcja &tr, int idRejestr)
{
    if (JestDokumentem(idRejestr))
        PodsumujRozliczeniaDokumentu(idRejestr, tr);
}

// The settlement's own PLN value must fit the money range (a prepayment has no document whose
// totals would check it).
void SprawdzWartoscPLN(const DaneRozliczenia &d)
{
    // The context stays in force for this scope, so an overflow in WartoscPLN raises
    // PrzepelnienieKwoty naming this settlement's number and date. The result is discarded: the
    // call serves only as a range check. A unit of 0 is skipped, matching the row valuation, which
    // gives 0 for it.
    const KontekstKwot kontekst(OpisRozliczenia(d.Numer, d.Data));
    if (d.Jednostka != 0)
        WartoscPLN(d.Kwota, d.Kurs, d.Jednostka);
}

// An id of 0 or less is stored as NULL; for example IDKONTRAHENT 0 becomes NULL, which the readers
// turn back into 0 through COALESCE.
void UstawId(Zapytanie &q, const QString &nazwa, int id)
{
    if (id > 0)
        q.UstawInt(nazwa, id);
    else
        q.UstawNull(nazwa);
}

// Binds the columns shared by the insert and the update. NUMER and NUMERTABELI are trimmed and
// then cut to 30 characters. IDREJESTR, IDFIRMA, ODIDRACHUNEK and KOREKTAPLN are left for the
// caller to bind.
void UstawWartosci(Zapytanie &q, const DaneRozliczenia &d)
{
    q.UstawTekst(S("NUMER"), d.Numer.trimmed().left(30));
    UstawId(q, S("IDKONTRAHENT"), d.IDKontrahent);
    q.UstawDate(S("DATAROZLICZENIA"), d.Data);
    q.UstawDate(S("DATAPRZELI"), d.DataPrzeli);
    q.UstawKwote(S("KWOTA"), d.Kwota);
    q.UstawInt(S("IDWALUTA"), d.IDWaluta);
    UstawId(q, S("IDRODZAJETABEL"), d.IDRodzajeTabel);
    q.UstawKurs(S("KURS"), d.Kurs);
    q.UstawJednostke(S("JEDNOSTKA"), d.Jednostka);
    q.UstawTekst(S("NUMERTABELI"), d.NumerTabeli.trimmed().left(30));
}

// Inserts one row with an id taken from the generator and returns that id. An odIdRachunek of 0
// stores NULL, meaning the row was not taken from a bank operation; the correction defaults to 0.
int Wstaw(Transakcja &tr, int idRejestr, int idFirma, const DaneRozliczenia &d, int odIdRachunek,
          Money korekta = 0)
{
    Zapytanie q(tr, S("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, IDFIRMA, IDKONTRAHENT,"
                      " DATAROZLICZENIA, DATAPRZELI, KWOTA, IDWALUTA, IDRODZAJETABEL, KURS, JEDNOSTKA, NUMERTABELI,"
                      " ODIDRACHUNEK, KOREKTAPLN) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), :IDREJESTR, :NUMER, :IDFIRMA,"
                      " :IDKONTRAHENT, :DATAROZLICZENIA, :DATAPRZELI, :KWOTA, :IDWALUTA, :IDRODZAJETABEL, :KURS,"
                      " :JEDNOSTKA, :NUMERTABELI, :ODIDRACHUNEK, :KOREKTAPLN) RETURNING IDROZLICZENIE"));
    q.UstawInt(S("IDREJESTR"), idRejestr);
    q.UstawInt(S("IDFIRMA"), idFirma);
    UstawWartosci(q, d);
    UstawId(q, S("ODIDRACHUNEK"), odIdRachunek);
    q.UstawKwote(S("KOREKTAPLN"), korekta);
    q.Wykonaj();
    // Reads the RETURNING value, the new IDROZLICZENIE.
    return q.Int(0);
}

// The column order must match the indexes 0 to 17 in CzytajWiersz. CzytajRozliczeniaOperacji
// appends two more columns as 18 and 19, so reordering these breaks both readers.
const char KolumnyListy[] =
    "SELECT R.IDROZLICZENIE, R.IDREJESTR, R.NUMER, R.IDFIRMA, R.IDKONTRAHENT, R.DATAROZLICZENIA, R.DATAPRZELI,"
    " R.KWOTA, R.IDWALUTA, R.IDRODZAJETABEL, R.KURS, R.JEDNOSTKA, R.NUMERTABELI, R.ODIDRACHUNEK, R.KOREKTAPLN,"
    " W.KOD, K.NAZWA1, K.NAZWA2";

WierszListyRozliczen CzytajWiersz(const Zapytanie &q)
{
    WierszListyRozliczen w;
    w.IDROZLICZENIE = q.Int(0);
    w.IDREJESTR = q.Int(1);
    w.NUMER = q.Tekst(2);
    w.IDFIRMA = q.Int(3);
    w.IDKONTRAHENT = q.Int(4);
    w.DATAROZLICZENIA = q.Data(5);
    w.DATAPRZELI = q.Data(6);
    w.KWOTA = q.Kwota(7);
    w.IDWALUTA = q.Int(8);
    w.IDRODZAJETABEL = q.Int(9);
    w.KURS = q.Kwota(10);
    w.JEDNOSTKA = q.Int(11);
    w.NUMERTABELI = q.Tekst(12);
    w.ODIDRACHUNEK = q.Int(13);
    w.KOREKTAPLN = q.Kwota(14);
    w.KOD = q.Tekst(15);
    // The contractor's name is filled in only when the join found a contractor of this company
    // (K.IDFIRMA = :FIRMAK). It is built as both name parts, trimmed, joined by one space;
    // otherwise it stays empty.
    if (!q.JestNull(16))
        w.Kontrahent = q.Tekst(16).trimmed() + QLatin1Char(' ') + q.Tekst(17).trimmed();
    return w;
}

} // namespace

// The order of the tests decides the mode: a document register wins whatever the contractor is;
// then a contractor id below 2 lists every prepayment of the company. For example (contractor 5,
// register 1, currency 0) gives PrzedplatyKontrahenta, and with currency 2 it gives
// PrzedplatyDoWyboru.
TrybRozliczen TrybOknaRozliczen(int idKontrahent, int idRejestr, int idWaluta)
{
    if (idRejestr >= 3)
        return TrybRozliczen::Dokument;
    if (idKontrahent < 2)
        return TrybRozliczen::PrzedplatyWszystkie;
    if (idWaluta < 1)
        return TrybRozliczen::PrzedplatyKontrahenta;
    return TrybRozliczen::PrzedplatyDoWyboru;
}

// The lenient valuation used for lists: every computed field is reset first, so a reused row keeps
// nothing from an earlier calculation.
void ObliczWierszRozliczenia(WierszListyRozliczen &w, bool trybDokumentu, const DokumentRozliczen &d)
{
    w.WartoscPLN = 0;
    w.RoznicaDodatnia = 0;
    w.RoznicaUjemna = 0;
    w.PozaZakresem = false;
    // An overflow marks only this row as out of range instead of failing the whole list;
    // SprawdzWierszeRozliczen raises it later, when a total needs the row.
    try {
        ObliczWierszRozliczeniaScisle(w, trybDokumentu, d);
    } catch (const PrzepelnienieKwoty &) {
        // shown as out of range; a total or a print over the row raises the error itself
        w.WartoscPLN = 0;
        w.RoznicaDodatnia = 0;
        w.RoznicaUjemna = 0;
        w.PozaZakresem = true;
        w.sRoznicaDodatnia = TekstPozaZakresem();
        w.sRoznicaUjemna = TekstPozaZakresem();
    }
}

// The PLN value is KWOTA x KURS / JEDNOSTKA plus KOREKTAPLN, and 0 for a unit of 0. Differences
// exist only in document mode and are split by sign: r = 12.50 gives RoznicaDodatnia 12.50 and
// RoznicaUjemna 0; r = -3.00 gives RoznicaDodatnia 0 and RoznicaUjemna -3.00.
void ObliczWierszRozliczeniaScisle(WierszListyRozliczen &w, bool trybDokumentu, const DokumentRozliczen &d)
{
    w.WartoscPLN = w.JEDNOSTKA != 0 ? SumaKwot(WartoscPLN(w.KWOTA, w.KURS, w.JEDNOSTKA), w.KOREKTAPLN) : 0;
    w.RoznicaDodatnia = 0;
    w.RoznicaUjemna = 0;
    if (trybDokumentu) {
        const Money r = RoznicaRozliczeniaDokumentu(w.KWOTA, w.KURS, w.JEDNOSTKA, w.KOREKTAPLN, d.Kurs, d.Jednostka,
                                                    d.Netto, d.Korekta, d.Status);
        w.RoznicaDodatnia = r > 0 ? r : 0;
        w.RoznicaUjemna = r < 0 ? r : 0;
    }
    // a list of thousands of prepayments has no differences: their text is written once
    static const QString zeroDodatnia = QStringLiteral("+ ") + KwotaNaTekst(0, 2, true);
    static const QString zeroUjemna = QStringLiteral("- ") + KwotaNaTekst(0, 2, true);
    w.sRoznicaDodatnia =
        w.RoznicaDodatnia == 0 ? zeroDodatnia : QStringLiteral("+ ") + KwotaNaTekst(w.RoznicaDodatnia, 2, true);
    // The negative difference is shown through its opposite, so the "- " prefix carries the only
    // sign.
    w.sRoznicaUjemna = w.RoznicaUjemna == 0 ? zeroUjemna
                                            : QStringLiteral("- ") + KwotaNaTekst(PrzeciwnaKwota(w.RoznicaUjemna), 2, true);
}

// Only rows marked out of range are recomputed, each strictly, on a copy and under a context
// naming that row. The first such row throws PrzepelnienieKwoty with its own number and date; the
// rows passed in are never changed. With no marked row the function returns quietly.
void SprawdzWierszeRozliczen(const QVector<WierszListyRozliczen> &wiersze, bool trybDokumentu,
                             const DokumentRozliczen &d)
{
    for (const WierszListyRozliczen &w : wiersze) {
        if (!w.PozaZakresem)
            continue;
        const KontekstKwot kontekst(OpisRozliczenia(w.NUMER, w.DATAROZLICZENIA));
        WierszListyRozliczen kopia = w;
        ObliczWierszRozliczeniaScisle(kopia, trybDokumentu, d);
    }
}

// The check runs first, so a row out of range raises under its own name instead of being summed as
// zeros. The sums are then checked under a context naming the document; an empty or blank number
// leaves only the generic text.
SumyRoznicRozliczen SumujRozniceRozliczen(const QVector<WierszListyRozliczen> &wiersze, bool trybDokumentu,
                                          const DokumentRozliczen &d, const QString &numerDokumentu)
{
    SprawdzWierszeRozliczen(wiersze, trybDokumentu, d);
    const KontekstKwot kontekst(QStringLiteral("suma różnic rozliczeń") +
                                (numerDokumentu.trimmed().isEmpty() ? QString()
                                                                    : QStringLiteral(" dokumentu ") +
                                                                          numerDokumentu.trimmed()));
    SumyRoznicRozliczen s;
    for (const WierszListyRozliczen &w : wiersze) {
        s.Dodatnia = SumaKwot(s.Dodatnia, w.RoznicaDodatnia);
        s.Ujemna = SumaKwot(s.Ujemna, w.RoznicaUjemna);
    }
    return s;
}

QString TekstPozaZakresem() { return QStringLiteral("poza zakresem"); }

// Each condition appended to the SQL has a matching bind below, under the same test; adding a
// filter needs both. Document mode filters by register alone, while the prepayment modes add the
// company, then the contractor, then the currency. Ordering by date and then id keeps rows with
// the same date in a stable order.
QVector<WierszListyRozliczen> CzytajRozliczenia(TrybRozliczen tryb, int idRejestr, int idFirma, int idKontrahent,
                                                int idWaluta, const DokumentRozliczen &d, Transakcja *tr)
{
    QString sql = S(KolumnyListy) +
                  S(" FROM ROZLICZENIE R LEFT JOIN WALUTA W ON W.IDWALUTA = R.IDWALUTA"
                    " LEFT JOIN KONTRAHENT K ON K.IDKONTRAHENT = R.IDKONTRAHENT AND K.IDFIRMA = :FIRMAK"
                    " WHERE R.IDREJESTR = :IDREJESTR");
    if (tryb != TrybRozliczen::Dokument)
        sql += S(" AND R.IDFIRMA = :IDFIRMA");
    if (tryb == TrybRozliczen::PrzedplatyKontrahenta || tryb == TrybRozliczen::PrzedplatyDoWyboru)
        sql += S(" AND R.IDKONTRAHENT = :IDKONTRAHENT");
    if (tryb == TrybRozliczen::PrzedplatyDoWyboru)
        sql += S(" AND R.IDWALUTA = :IDWALUTA");
    sql += S(" ORDER BY R.DATAROZLICZENIA, R.IDROZLICZENIE");

    // Runs in the caller's transaction when one is given, otherwise in a read-only transaction of
    // its own that is committed at the end.
    JednostkaPracy j(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(j.tr(), sql);
    // FIRMAK is bound in every mode, because the contractor join uses it.
    q.UstawInt(S("FIRMAK"), idFirma);
    q.UstawInt(S("IDREJESTR"), idRejestr);
    if (tryb != TrybRozliczen::Dokument)
        q.UstawInt(S("IDFIRMA"), idFirma);
    if (tryb == TrybRozliczen::PrzedplatyKontrahenta || tryb == TrybRozliczen::PrzedplatyDoWyboru)
        q.UstawInt(S("IDKONTRAHENT"), idKontrahent);
    if (tryb == TrybRozliczen::PrzedplatyDoWyboru)
        q.UstawInt(S("IDWALUTA"), idWaluta);
    QVector<WierszListyRozliczen> wiersze;
    const bool dokument = tryb == TrybRozliczen::Dokument;
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        WierszListyRozliczen w = CzytajWiersz(q);
        ObliczWierszRozliczenia(w, dokument, d);
        wiersze.append(std::move(w));
    }
    q.Zamknij();
    j.Zatwierdz();
    return wiersze;
}

// The KWOTA total of every settlement in the register, read through the checked sum of
// SumaKwotSQL.
Money SumaRozliczen(int idRejestr, Transakcja *tr)
{
    JednostkaPracy j(tr, OpcjeTransakcji::TylkoOdczyt());
    const Money suma = SumaKwotSQL(j.tr(), S("KWOTA"), S("FROM ROZLICZENIE WHERE IDREJESTR = :ID"), idRejestr);
    j.Zatwierdz();
    return suma;
}

// Lists the settlements taken from one bank operation, across all the registers they went to. They
// are valued without document mode, so they carry no differences.
QVector<WierszListyRozliczen> CzytajRozliczeniaOperacji(int idRachunek, int idFirma, Transakcja *tr)
{
    JednostkaPracy j(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(j.tr(), S(KolumnyListy) +
                            S(", D.NUMER, D.DATA FROM ROZLICZENIE R LEFT JOIN WALUTA W ON W.IDWALUTA = R.IDWALUTA"
                              " LEFT JOIN KONTRAHENT K ON K.IDKONTRAHENT = R.IDKONTRAHENT AND K.IDFIRMA = :FIRMAK"
                              " LEFT JOIN REJESTR D ON D.IDREJESTR = R.IDREJESTR"
                              " WHERE R.ODIDRACHUNEK = :ID ORDER BY R.DATAROZLICZENIA, R.IDROZLICZENIE"));
    q.UstawInt(S("FIRMAK"), idFirma);
    q.UstawInt(S("ID"), idRachunek);
    QVector<WierszListyRozliczen> wiersze;
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        WierszListyRozliczen w = CzytajWiersz(q);
        ObliczWierszRozliczenia(w, false, {});
        // The label is the target register's trimmed number followed by its date in parentheses,
        // formatted with FormatDaty.
        w.NrFaktury = q.Tekst(18).trimmed() + S(" (") + q.Data(19).toString(QString::fromLatin1(FormatDaty)) + S(")");
        wiersze.append(std::move(w));
    }
    q.Zamknij();
    j.Zatwierdz();
    return wiersze;
}

// ---- writers ---------------------------------------------------------------------------------

int DodajRozliczenie(int idRejestr, int idFirma, const DaneRozliczenia &d, Baza *baza)
{
    // The range check runs before any lock is taken. The row is inserted with no source operation,
    // and the account argument 0 means no account lock. For a prepayment register
    // DokumentDoBlokady gives 0, so no document lock is taken either.
    SprawdzWartoscPLN(d);
    int id = 0;
    WykonajNaDokumencie(
        DokumentDoBlokady(idRejestr),
        [&](Transakcja &tr) {
            id = Wstaw(tr, idRejestr, idFirma, d, 0);
            PodsumujJesliDokument(tr, idRejestr);
        },
        0, baza);
    return id;
}

// The refusal text that shows how much of the operation can still be used, together with its
// currency code.
QString TekstWartosciOperacji(Money dostepne, const QString &kodWaluty)
{
    return QStringLiteral("Z tej operacji można wykorzystać jedynie wartość ") + KwotaNaTekst(dostepne, 2, true) +
           QLatin1Char(' ') + kodWaluty;
}

// The operation's account is read first, with nothing locked, because the unit of work has to know
// which account lock to take. An unknown operation is refused with an available value of 0.
int DodajRozliczenieZOperacji(int idRejestr, int idFirma, const DaneRozliczenia &d, int idRachunek)
{
    int idRachunkiWal = 0;
    {
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, S("SELECT IDRACHUNKIWAL FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
        q.UstawInt(S("ID"), idRachunek);
        q.Otworz();
        if (!q.Eof())
            idRachunkiWal = q.Int(0);
        q.Zamknij();
        tr.Commit();
    }
    if (idRachunkiWal < 1)
        throw OdmowaRozliczenia(TekstWartosciOperacji(0, KodWalutyWgID(d.IDWaluta)), 0);
    // Amounts of 0 or less are refused before any lock is taken.
    if (d.Kwota <= 0)
        throw OdmowaRozliczenia(QStringLiteral("Z operacji bankowej można rozliczyć tylko kwotę większą od zera."));
    SprawdzWartoscPLN(d);

    int id = 0;
    // the account's lock, then the document's
    WykonajNaDokumencie(DokumentDoBlokady(idRejestr), [&](Transakcja &tr) {
        // the operation as it stands now, under the account's lock
        Zapytanie o(tr, S("SELECT DEBET, CREDIT, COALESCE(KWOTADOROZLICZ, 0), ZAKSIEGOWANY, NUMER, DATA FROM RACHUNEK"
                          " WHERE IDRACHUNEK = :ID AND IDRACHUNKIWAL = :KONTO"));
        o.UstawInt(S("ID"), idRachunek);
        o.UstawInt(S("KONTO"), idRachunkiWal);
        o.Otworz();
        Money dostepne = 0;
        bool zaksiegowana = false;
        if (!o.Eof()) {
            // The context names the operation, so an overflow in DEBET + CREDIT is reported
            // against it.
            const KontekstKwot kontekst(OpisOperacji(o.Tekst(4), o.Data(5)));
            // Available = DEBET + CREDIT - KWOTADOROZLICZ; for example DEBET 1000, CREDIT 0 and
            // 300 used give 700, so a request for 800 is refused with 700.
            dostepne = RoznicaKwot(SumaKwot(o.Kwota(0), o.Kwota(1)), o.Kwota(2));
            zaksiegowana = o.Tekst(3) == QLatin1String("Y");
        }
        o.Zamknij();
        // An unposted or missing operation offers nothing, and a negative remainder is clamped to
        // 0 for the message.
        if (!zaksiegowana)
            dostepne = 0;
        if (dostepne < 0)
            dostepne = 0;
        if (d.Kwota > dostepne || !zaksiegowana)
            throw OdmowaRozliczenia(TekstWartosciOperacji(dostepne, KodWalutyWgID(d.IDWaluta)), dostepne);

        // The insert comes before the update: if the update throws, the rollback removes the
        // inserted row as well.
        id = Wstaw(tr, idRejestr, idFirma, d, idRachunek);
        // relative and guarded: the used part never exceeds the operation's amount
        Zapytanie u(tr, S("UPDATE RACHUNEK SET KWOTADOROZLICZ = COALESCE(KWOTADOROZLICZ, 0) + :A"
                          " WHERE IDRACHUNEK = :ID AND ZAKSIEGOWANY = 'Y'"
                          " AND COALESCE(KWOTADOROZLICZ, 0) + :A2 <= DEBET + CREDIT"));
        // The same amount is bound under two names, one for the increment and one for the guard.
        u.UstawKwote(S("A"), d.Kwota);
        u.UstawKwote(S("A2"), d.Kwota);
        u.UstawInt(S("ID"), idRachunek);
        WykonajStrzezone(u, idRachunek);
        // No row is changed when the operation was unposted, or its used part would exceed DEBET +
        // CREDIT. The refusal then gives the available value read above.
        if (u.LiczbaZmienionych() != 1)
            throw OdmowaRozliczenia(TekstWartosciOperacji(dostepne, KodWalutyWgID(d.IDWaluta)), dostepne);
        PodsumujJesliDokument(tr, idRejestr);
    }, idRachunkiWal);
    return id;
}

// Only a row of this register that was not taken from an operation (ODIDRACHUNEK NULL or below 1)
// can be edited; otherwise no row changes and KonfliktDokumentu is thrown. IDREJESTR, IDFIRMA,
// ODIDRACHUNEK and KOREKTAPLN are left as they are.
void PoprawRozliczenie(int idRozliczenie, int idRejestr, const DaneRozliczenia &d)
{
    SprawdzWartoscPLN(d);
    WykonajNaDokumencie(DokumentDoBlokady(idRejestr), [&](Transakcja &tr) {
        Zapytanie u(tr, S("UPDATE ROZLICZENIE SET NUMER = :NUMER, IDKONTRAHENT = :IDKONTRAHENT,"
                          " DATAROZLICZENIA = :DATAROZLICZENIA, DATAPRZELI = :DATAPRZELI, KWOTA = :KWOTA,"
                          " IDRODZAJETABEL = :IDRODZAJETABEL, IDWALUTA = :IDWALUTA, KURS = :KURS,"
                          " JEDNOSTKA = :JEDNOSTKA, NUMERTABELI = :NUMERTABELI WHERE IDROZLICZENIE = :ID"
                          " AND IDREJESTR = :IDREJESTR AND COALESCE(ODIDRACHUNEK, 0) < 1"));
        UstawWartosci(u, d);
        u.UstawInt(S("ID"), idRozliczenie);
        u.UstawInt(S("IDREJESTR"), idRejestr);
        u.Wykonaj();
        if (u.LiczbaZmienionych() != 1)
            throw KonfliktDokumentu();
        PodsumujJesliDokument(tr, idRejestr);
    });
}

// Changes only the PLN correction. It also applies to rows taken from an operation, and a row of
// another register changes nothing and throws KonfliktDokumentu.
void UstawKorektePLNRozliczenia(int idRozliczenie, int idRejestr, Money korekta)
{
    WykonajNaDokumencie(DokumentDoBlokady(idRejestr), [&](Transakcja &tr) {
        Zapytanie u(tr, S("UPDATE ROZLICZENIE SET KOREKTAPLN = :K WHERE IDROZLICZENIE = :ID AND IDREJESTR = :R"));
        u.UstawKwote(S("K"), korekta);
        u.UstawInt(S("ID"), idRozliczenie);
        u.UstawInt(S("R"), idRejestr);
        u.Wykonaj();
        if (u.LiczbaZmienionych() != 1)
            throw KonfliktDokumentu();
        PodsumujJesliDokument(tr, idRejestr);
    });
}

namespace {

// What a delete needs to choose its locks: whether the row exists, its register, its source
// operation and, through a left join, that operation's account.
struct OdczytRozliczenia
{
    bool jest = false;
    int idRejestr = 0;
    int odIdRachunek = 0;
    int idRachunkiWal = 0;
};

// Reads in the given transaction. When the row is missing, `jest` stays false and the remaining
// fields stay 0.
OdczytRozliczenia CzytajDoUsuniecia(Transakcja &tr, int idRozliczenie)
{
    OdczytRozliczenia o;
    Zapytanie q(tr, S("SELECT R.IDREJESTR, COALESCE(R.ODIDRACHUNEK, 0), O.IDRACHUNKIWAL FROM ROZLICZENIE R"
                      " LEFT JOIN RACHUNEK O ON O.IDRACHUNEK = R.ODIDRACHUNEK WHERE R.IDROZLICZENIE = :ID"));
    q.UstawInt(S("ID"), idRozliczenie);
    q.Otworz();
    if (!q.Eof()) {
        o.jest = true;
        o.idRejestr = q.Int(0);
        o.odIdRachunek = q.Int(1);
        o.idRachunkiWal = q.Int(2);
    }
    q.Zamknij();
    return o;
}

// The delete and the lowering of the operation's used part, in `tr`.
WynikUsunieciaRozliczenia Usun(Transakcja &tr, int idRozliczenie, const OdczytRozliczenia &odczyt)
{
    WynikUsunieciaRozliczenia w;
    // The row is read again under the locks; if it has been deleted in the meantime, the result
    // says nothing was deleted.
    const OdczytRozliczenia teraz = CzytajDoUsuniecia(tr, idRozliczenie);
    if (!teraz.jest)
        return w;
    // A changed source operation or register means the locks taken from the unlocked read were the
    // wrong ones, so the delete is refused as a conflict.
    if (teraz.odIdRachunek != odczyt.odIdRachunek || teraz.idRejestr != odczyt.idRejestr)
        throw KonfliktDokumentu();
    Money kwota = 0;
    {
        // RETURNING gives the amount actually deleted, which is the value the operation's used
        // part is lowered by.
        Zapytanie d(tr, S("DELETE FROM ROZLICZENIE WHERE IDROZLICZENIE = :ID RETURNING KWOTA"));
        d.UstawInt(S("ID"), idRozliczenie);
        d.Wykonaj();
        if (d.LiczbaZmienionych() != 1)
            throw KonfliktDokumentu();
        kwota = d.Kwota(0);
    }
    if (teraz.odIdRachunek > 0) {
        // Lowers the used part, floored at 0 by MAXVALUE; for example 300 used minus 500 deleted
        // leaves 0.
        Zapytanie u(tr, S("UPDATE RACHUNEK SET KWOTADOROZLICZ = MAXVALUE(0, COALESCE(KWOTADOROZLICZ, 0) - :A)"
                          " WHERE IDRACHUNEK = :ID"));
        u.UstawKwote(S("A"), kwota);
        u.UstawInt(S("ID"), teraz.odIdRachunek);
        WykonajStrzezone(u, teraz.odIdRachunek);
    }
    // The totals are recomputed for the register the row really belonged to.
    PodsumujJesliDokument(tr, teraz.idRejestr);
    w.Usunieto = true;
    w.ODIDRACHUNEK = teraz.odIdRachunek;
    return w;
}

} // namespace

// An unlocked read decides the locks: the operation's account only when the row was taken from
// one, then the document. A missing row returns the default result; a row of another register is a
// conflict.
WynikUsunieciaRozliczenia UsunRozliczenie(int idRozliczenie, int idRejestr)
{
    OdczytRozliczenia odczyt;
    {
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        odczyt = CzytajDoUsuniecia(tr, idRozliczenie);
        tr.Commit();
    }
    if (!odczyt.jest)
        return {};
    if (odczyt.idRejestr != idRejestr)
        throw KonfliktDokumentu();
    // the operation's account (when the row was taken from one), then the document
    WynikUsunieciaRozliczenia w;
    WykonajNaDokumencie(
        DokumentDoBlokady(odczyt.idRejestr), [&](Transakcja &tr) { w = Usun(tr, idRozliczenie, odczyt); },
        odczyt.odIdRachunek > 0 ? odczyt.idRachunkiWal : 0);
    return w;
}

// Moves a prepayment into a document. Inside the document's lock, the document's remaining amount
// (Netto minus its settlements) must still equal `pozostalo`, the value the question showed;
// otherwise the move is a conflict.
void UzyjPrzedplaty(int idRozliczenie, int rejestrPrzedplat, Money kwota, int idDokumentu, Money pozostalo,
                    bool podziel)
{
    const QString blad = QStringLiteral("Błąd w zapisie przedpłaty.");
    WykonajNaDokumencie(idDokumentu, [&](Transakcja &tr) {
        // the document's remaining amount, as the question showed it
        {
            DaneDokumentu dok;
            if (!CzytajDokument(idDokumentu, dok, nullptr, nullptr, nullptr, &tr))
                throw KonfliktDokumentu();
            const KontekstKwot kontekst(OpisRozliczenDokumentu(dok));
            const Money rozliczone =
                SumaKwotSQL(tr, S("KWOTA"), S("FROM ROZLICZENIE WHERE IDREJESTR = :ID"), idDokumentu);
            if (RoznicaKwot(dok.Netto, rozliczone) != pozostalo)
                throw KonfliktDokumentu();
        }
        // the prepayment row as it was read
        DaneRozliczenia d;
        {
            Zapytanie q(tr, S("SELECT NUMER, IDKONTRAHENT, DATAROZLICZENIA, DATAPRZELI, IDWALUTA, IDRODZAJETABEL,"
                              " KURS, JEDNOSTKA, NUMERTABELI, IDFIRMA FROM ROZLICZENIE WHERE IDROZLICZENIE = :ID"
                              " AND IDREJESTR = :R AND KWOTA = :K WITH LOCK"));
            // The row must still be in the prepayment register with the amount read earlier; WITH
            // LOCK holds it until the update below.
            q.UstawInt(S("ID"), idRozliczenie);
            q.UstawInt(S("R"), rejestrPrzedplat);
            q.UstawKwote(S("K"), kwota);
            q.Otworz();
            if (q.Eof())
                throw OdmowaRozliczenia(blad);
            d.Numer = q.Tekst(0);
            d.IDKontrahent = q.Int(1);
            d.Data = q.Data(2);
            // A NULL DATAPRZELI falls back to the settlement date, so the split row gets a date in
            // it.
            d.DataPrzeli = q.JestNull(3) ? d.Data : q.Data(3);
            d.IDWaluta = q.Int(4);
            d.IDRodzajeTabel = q.Int(5);
            d.Kurs = q.Kwota(6);
            d.Jednostka = q.Int(7);
            d.NumerTabeli = q.Tekst(8);
            q.Zamknij();
        }
        Money przenoszona = kwota;
        // Splitting keeps the surplus as a new prepayment and moves only the amount the document
        // still lacks. For example, a prepayment of 1000 and a remainder of 600 leave a new 400
        // row in the prepayment register and move the original row with 600. Without splitting,
        // the whole 1000 moves.
        if (podziel) {
            const KontekstKwot kontekst(OpisRozliczenia(d.Numer, d.Data));
            d.Kwota = RoznicaKwot(kwota, pozostalo);
            Wstaw(tr, rejestrPrzedplat, IDFirma, d, 0);
            przenoszona = pozostalo;
        }
        // Guarded by the register and the amount as read, so a row changed by another writer
        // refuses the move, and the split insert rolls back with it.
        Zapytanie u(tr, S("UPDATE ROZLICZENIE SET KWOTA = :NOWA, IDREJESTR = :DOK WHERE IDROZLICZENIE = :ID"
                          " AND IDREJESTR = :R AND KWOTA = :K"));
        u.UstawKwote(S("NOWA"), przenoszona);
        u.UstawInt(S("DOK"), idDokumentu);
        u.UstawInt(S("ID"), idRozliczenie);
        u.UstawInt(S("R"), rejestrPrzedplat);
        u.UstawKwote(S("K"), kwota);
        u.Wykonaj();
        if (u.LiczbaZmienionych() != 1)
            throw OdmowaRozliczenia(blad);
        // Only the document is totalled; the prepayment register is not a document.
        PodsumujRozliczeniaDokumentu(idDokumentu, tr);
    });
}

// ---- the chooser -----------------------------------------------------------------------------

QVector<OperacjaDoRozliczenia> OperacjeDoRozliczenia(int idRachunkiWal, int idFirma, int status, FiltrOperacji filtr,
                                                     int idKontrahent, const QString &tekstMT, Transakcja *tr)
{
    // Status 0 lists deposits, and any other status lists withdrawals. Rows that belong to a
    // settlement, transfers (DOIDRACHUNEK), unposted operations and fully used ones are left out.
    const bool wplaty = status == 0;
    QString sql = S("SELECT R.IDRACHUNEK, R.NUMER, R.DATA, R.DATAPRZELI, R.DEBET, R.CREDIT,"
                    " COALESCE(R.KWOTADOROZLICZ, 0), K.NAZWA1, R.KONTRAH_MT, R.OPIS,"
                    " R.IDRODZAJETABEL, R.KURS, R.JEDNOSTKA, R.NUMERTABELI"
                    " FROM RACHUNEK R LEFT JOIN KONTRAHENT K ON K.IDKONTRAHENT = R.IDKONTRAHENT"
                    " WHERE R.IDRACHUNKIWAL = :IDRACHUNKIWAL AND R.IDFIRMA = :IDFIRMA"
                    " AND COALESCE(R.IDROZLICZENIE, 0) = 0 AND COALESCE(R.DOIDRACHUNEK, 0) = 0"
                    " AND R.ZAKSIEGOWANY = 'Y'");
    sql += wplaty ? S(" AND R.DEBET > 0 AND R.DEBET > COALESCE(R.KWOTADOROZLICZ, 0)")
                  : S(" AND R.CREDIT > 0 AND R.CREDIT > COALESCE(R.KWOTADOROZLICZ, 0)");
    if (filtr == FiltrOperacji::Kontrahent)
        sql += S(" AND R.IDKONTRAHENT = :IDKONTRAHENT");
    else if (filtr == FiltrOperacji::MT940)
        sql += S(" AND UPPER(R.KONTRAH_MT COLLATE PXW_PLK) LIKE CAST(:KONTRAH_MT AS VARCHAR(250)) ESCAPE '\\'");
    sql += S(" ORDER BY R.DATA, R.IDRACHUNEK");

    JednostkaPracy j(tr, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(j.tr(), sql);
    q.UstawInt(S("IDRACHUNKIWAL"), idRachunkiWal);
    q.UstawInt(S("IDFIRMA"), idFirma);
    if (filtr == FiltrOperacji::Kontrahent)
        q.UstawInt(S("IDKONTRAHENT"), idKontrahent);
    else if (filtr == FiltrOperacji::MT940)
        q.UstawTekst(S("KONTRAH_MT"), WzorzecZawieraniaLike(tekstMT.trimmed().toUpper(), 250));
    QVector<OperacjaDoRozliczenia> wynik;
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        OperacjaDoRozliczenia o;
        o.IDRACHUNEK = q.Int(0);
        o.NUMER = q.Tekst(1).trimmed();
        o.DATA = q.Data(2);
        o.DATAPRZELI = q.Data(3);
        {
            // The context names the operation, so an overflow while adding or subtracting its
            // amounts is reported against it.
            const KontekstKwot kontekst(OpisOperacji(o.NUMER, o.DATA));
            o.Wartosc = SumaKwot(q.Kwota(4), q.Kwota(5));
            // What is still free to settle: the total minus the used part, for example 1000 - 300
            // = 700.
            o.WartoscPozostala = RoznicaKwot(o.Wartosc, q.Kwota(6));
        }
        o.NAZWA1 = q.Tekst(7);
        o.KONTRAH_MT = q.Tekst(8);
        o.OPIS = q.Tekst(9);
        o.IDRODZAJETABEL = q.Int(10);
        o.KURS = q.Kwota(11);
        o.JEDNOSTKA = q.Int(12);
        o.NUMERTABELI = q.Tekst(13).trimmed();
        wynik.append(std::move(o));
    }
    q.Zamknij();
    j.Zatwierdz();
    return wynik;
}
