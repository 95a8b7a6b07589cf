// Units of work on register documents and the totals of their settlements.
#include "Ksiegowosc/Dokumenty.h"

#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Pieniadze.h"

#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// SQL text and parameter names are plain ASCII, so they are converted as Latin-1.
QString S(const char *t) { return QString::fromLatin1(t); }

QString Data(const QDate &d) { return d.toString(QString::fromLatin1(FormatDaty)); }


void UstawId(Zapytanie &q, const QString &nazwa, int id)
{
    // An id of 0 or less is stored as NULL, not as a reference to row 0.
    if (id > 0)
        q.UstawInt(nazwa, id);
    else
        q.UstawNull(nazwa);
}

bool JestRozliczenie(Transakcja &tr, int idRejestr)
{
    // FIRST 1 stops at the first settlement found; only existence matters.
    Zapytanie q(tr, S("SELECT FIRST 1 1 FROM ROZLICZENIE WHERE IDREJESTR = :ID"));
    q.UstawInt(S("ID"), idRejestr);
    q.Otworz();
    const bool jest = !q.Eof();
    q.Zamknij();
    return jest;
}

// The column order here is the order of the indexes Czytaj reads (0 NUMER ... 14 STATUS). Adding
// or moving a column means changing both.
const char SqlDokumentu[] =
    "SELECT NUMER, DATA, TERMINPLATNOSCI, DATAPRZELI, NETTO, IDKONTRAHENT, IDWALUTA, IDRODZAJETABEL, KURS,"
    " JEDNOSTKA, NUMERTABELI, IDGRUPA, ROZLICZONE, KOREKTAPLN, STATUS FROM REJESTR WHERE IDREJESTR = :ID";

// Returns false when the row is missing, leaving `d` and the outputs untouched. The three optional
// outputs are filled only when their pointers are given.
bool Czytaj(Transakcja &tr, int idRejestr, DaneDokumentu &d, Money *rozliczone, Money *korekta, int *status)
{
    Zapytanie q(tr, S(SqlDokumentu));
    q.UstawInt(S("ID"), idRejestr);
    q.Otworz();
    if (q.Eof())
        return false;
    d.Numer = q.Tekst(0);
    d.Data = q.Data(1);
    d.TerminPlatnosci = q.Data(2);
    d.DataPrzeli = q.Data(3);
    d.Netto = q.Kwota(4);
    d.IDKontrahent = q.Int(5);
    d.IDWaluta = q.Int(6);
    d.IDRodzajeTabel = q.Int(7);
    d.Kurs = q.Kwota(8);
    d.Jednostka = q.Int(9);
    d.NumerTabeli = q.Tekst(10);
    d.IDGrupa = q.Int(11);
    if (rozliczone)
        *rozliczone = q.Kwota(12);
    if (korekta)
        *korekta = q.Kwota(13);
    if (status)
        *status = q.Int(14);
    q.Zamknij();
    return true;
}

// Covers exactly the twelve fields UstawWartosci writes. ROZLICZONE, KOREKTAPLN and STATUS are
// left out, so a change made on another workstation to them alone does not count as a difference.
bool TeSameDane(const DaneDokumentu &a, const DaneDokumentu &b)
{
    return a.Numer == b.Numer && a.Data == b.Data && a.TerminPlatnosci == b.TerminPlatnosci &&
           a.DataPrzeli == b.DataPrzeli && a.Netto == b.Netto && a.IDKontrahent == b.IDKontrahent &&
           a.IDWaluta == b.IDWaluta && a.IDRodzajeTabel == b.IDRodzajeTabel && a.Kurs == b.Kurs &&
           a.Jednostka == b.Jednostka && a.NumerTabeli == b.NumerTabeli && a.IDGrupa == b.IDGrupa;
}

// Binds the twelve parameters shared by the INSERT in DodajDokument and the UPDATE in
// PoprawDokument, so both statements must name all of them. The two numbers are cut to 30
// characters.
void UstawWartosci(Zapytanie &q, const DaneDokumentu &d)
{
    q.UstawTekst(S("NUMER"), d.Numer.left(30));
    q.UstawDate(S("DATA"), d.Data);
    q.UstawDate(S("TERMINPLATNOSCI"), d.TerminPlatnosci);
    q.UstawDate(S("DATAPRZELI"), d.DataPrzeli);
    q.UstawKwote(S("NETTO"), d.Netto);
    q.UstawKurs(S("KURS"), d.Kurs);
    q.UstawJednostke(S("JEDNOSTKA"), d.Jednostka);
    q.UstawTekst(S("NUMERTABELI"), d.NumerTabeli.left(30));
    q.UstawInt(S("IDWALUTA"), d.IDWaluta);
    q.UstawInt(S("IDKONTRAHENT"), d.IDKontrahent);
    UstawId(q, S("IDRODZAJETABEL"), d.IDRodzajeTabel);
    UstawId(q, S("IDGRUPA"), d.IDGrupa);
}

} // namespace

// ---- conflicts and the lock ----------------------------------------------------------------

QString TekstKonfliktuDokumentu()
{
    return QStringLiteral("Dokument został w międzyczasie zmieniony lub usunięty na innym stanowisku. Zmiany nie "
                          "zostały zapisane - proszę odświeżyć widok i powtórzyć operację.");
}

// The cause's SQL and GDS codes are kept, or 0 when there is none.
KonfliktDokumentu::KonfliktDokumentu(const BladBazy *przyczyna)
    : BladBazy(TekstKonfliktuDokumentu(), przyczyna ? przyczyna->kodSql() : 0, przyczyna ? przyczyna->kodGds() : 0)
{
}

// Documents use the same snapshot options and bounded lock wait as account writes.
OpcjeTransakcji OpcjeZapisuDokumentu()
{
    return OpcjeZapisuRachunku();
}

namespace {

// A lock that met another workstation's change (a fresh transaction may take it), as opposed to
// a document that is gone.
struct BlokadaZajeta
{
    // Not a BladBazy, so it cannot be mistaken for a database error by a handler; it only carries
    // the engine's error to WykonajNaDokumencie or ZablokujDokument.
    BladBazy przyczyna;
};

// Separates the two failures: a busy lock (BlokadaZajeta, worth another attempt) from a missing
// document (KonfliktDokumentu, thrown straight through).
void ZablokujLubPonow(Transakcja &tr, int idRejestr)
{
    Zapytanie q(tr, S("SELECT IDREJESTR FROM REJESTR WHERE IDREJESTR = :ID WITH LOCK"));
    q.UstawInt(S("ID"), idRejestr);
    try {
        q.Otworz();
    } catch (const BladBazy &b) {
        if (JestKonfliktemBlokady(b))
            throw BlokadaZajeta{b};
        throw;
    }
    const bool jest = !q.Eof();
    q.Zamknij();
    if (!jest)
        throw KonfliktDokumentu();
}

} // namespace

void ZablokujDokument(Transakcja &tr, int idRejestr)
{
    try {
        // For a caller with its own transaction and no retry loop, a busy lock becomes
        // KonfliktDokumentu carrying the engine's error.
        ZablokujLubPonow(tr, idRejestr);
    } catch (const BlokadaZajeta &z) {
        throw KonfliktDokumentu(&z.przyczyna);
    }
}

void WykonajNaDokumencie(int idRejestr, const std::function<void(Transakcja &)> &praca, int idRachunkiWal, Baza *baza)
{
    // The account's lock is taken before the document's, the same order every unit uses. An id of
    // 0 or less skips that lock, so a unit with no existing document locks only the account.
    Baza &b = baza ? *baza : BazaDanych();
    constexpr int Proby = 5;
    // Up to five attempts, retried only while taking the locks. After the fifth, a busy document
    // lock ends in KonfliktDokumentu with no cause, and an account conflict is rethrown as it is.
    // Unlike WykonajNaRachunkach, no wait time is measured.
    for (int proba = 1;; ++proba) {
        Transakcja tr(b, OpcjeZapisuDokumentu());
        try {
            if (idRachunkiWal > 0)
                ZablokujRachunek(tr, idRachunkiWal);
            if (idRejestr > 0)
                ZablokujLubPonow(tr, idRejestr);
        } catch (const BlokadaZajeta &) {
            // nothing written yet: a fresh transaction sees the other workstation's commit
            tr.Rollback();
            if (proba < Proby)
                continue;
            throw KonfliktDokumentu();
        } catch (const KonfliktStanowisk &) {
            tr.Rollback();
            if (proba < Proby)
                continue;
            throw;
        }
        try {
            praca(tr);
            tr.Commit();
        } catch (const BladBazy &e) {
            tr.Rollback();
            // An exact type match, so the conflicts and refusals derived from BladBazy that
            // `praca` throws pass unchanged. Only a plain engine error that is a lock conflict
            // becomes KonfliktDokumentu.
            if (typeid(e) == typeid(BladBazy) && JestKonfliktemBlokady(e))
                throw KonfliktDokumentu(&e);
            throw;
        } catch (...) {
            tr.Rollback();
            throw;
        }
        return;
    }
}

// ---- totals ----------------------------------------------------------------------------------

QString TekstDatRozliczen(const QList<QDate> &daty)
{
    // Each date is preceded by " ; ", and the first two characters are then dropped: dates d1, d2
    // give " d1 ; d2". The text is cut to 118 characters.
    QString t;
    for (const QDate &d : daty)
        t += QStringLiteral(" ; ") + d.toString(QString::fromLatin1(FormatDaty));
    return t.mid(2).left(118);
}

QString OpisDokumentu(const DaneDokumentu &d)
{
    // An empty number is left out: "dokument z dnia <date>".
    const QString nr = d.Numer.trimmed();
    return QStringLiteral("dokument ") + (nr.isEmpty() ? QString() : nr + QLatin1Char(' ')) + QStringLiteral("z dnia ") +
           Data(d.Data);
}

QString OpisRozliczenDokumentu(const DaneDokumentu &d)
{
    return QStringLiteral("rozliczenia dokumentu ") + d.Numer.trimmed();
}

QString OpisRozliczenia(const QString &numer, const QDate &data, const QString &numerDokumentu)
{
    const QString nr = numer.trimmed();
    QString t = QStringLiteral("rozliczenie ") + (nr.isEmpty() ? QString() : nr + QLatin1Char(' ')) +
                QStringLiteral("z dnia ") + Data(data);
    if (!numerDokumentu.trimmed().isEmpty())
        t += QStringLiteral(" dokumentu ") + numerDokumentu.trimmed();
    return t;
}

void SprawdzWartoscPLNDokumentu(const DaneDokumentu &d, Money korektaPLN)
{
    // Names the document in any amount error raised below. The PLN value and its sum with the
    // correction are computed and thrown away, so a failure of WartoscPLN or SumaKwot surfaces
    // before anything is written. A unit of 0 or less skips the check.
    const KontekstKwot kontekst(OpisDokumentu(d));
    if (d.Jednostka > 0)
        SumaKwot(WartoscPLN(d.Netto, d.Kurs, d.Jednostka), korektaPLN);
}

SumyRozliczenDokumentu PodsumujRozliczeniaDokumentu(int idRejestr, Transakcja &tr)
{
    DaneDokumentu d;
    Money korektaD = 0;
    int status = 0;
    // Read again inside the caller's transaction, because the differences depend on the current
    // rate, unit, net, correction and status.
    if (!Czytaj(tr, idRejestr, d, nullptr, &korektaD, &status))
        throw KonfliktDokumentu();

    SumyRozliczenDokumentu s;
    QList<QDate> daty;
    const KontekstKwot kontekst(OpisRozliczenDokumentu(d));
    Zapytanie q(tr, S("SELECT KWOTA, KURS, JEDNOSTKA, KOREKTAPLN, DATAROZLICZENIA, NUMER FROM ROZLICZENIE"
                      " WHERE IDREJESTR = :ID ORDER BY DATAROZLICZENIA, IDROZLICZENIE"));
    q.UstawInt(S("ID"), idRejestr);
    // Rows come ordered by settlement date and then id, so the dates text follows the same order.
    for (q.Otworz(); !q.Eof(); q.Nastepny()) {
        const Money kwota = q.Kwota(0);
        Money r = 0;
        {
            const KontekstKwot wiersz(OpisRozliczenia(q.Tekst(5), q.Data(4), d.Numer));
            r = RoznicaRozliczeniaDokumentu(kwota, q.Kwota(1), q.Int(2), q.Kwota(3), d.Kurs, d.Jednostka, d.Netto,
                                            korektaD, status);
        }
        ++s.Liczba;
        s.Rozliczone = SumaKwot(s.Rozliczone, kwota);
        // A positive difference goes to RoznicaDadatnia; zero or negative goes to RoznicaUjemna,
        // where zero adds nothing.
        if (r > 0)
            s.RoznicaDodatnia = SumaKwot(s.RoznicaDodatnia, r);
        else
            s.RoznicaUjemna = SumaKwot(s.RoznicaUjemna, r);
        daty << q.Data(4);
    }
    q.Zamknij();
    s.Daty = TekstDatRozliczen(daty);

    Zapytanie u(tr, S("UPDATE REJESTR SET ROZLICZONE = :R, ROZNICADODATNIA = :P, ROZNICAUJEMNA = :U,"
                      " DATYROZLICZ = :D WHERE IDREJESTR = :ID"));
    u.UstawKwote(S("R"), s.Rozliczone);
    u.UstawKwote(S("P"), s.RoznicaDodatnia);
    u.UstawKwote(S("U"), s.RoznicaUjemna);
    u.UstawTekst(S("D"), s.Daty);
    u.UstawInt(S("ID"), idRejestr);
    u.Wykonaj();
    // The stored totals must land on exactly one row; no row means the document was deleted
    // meanwhile.
    if (u.LiczbaZmienionych() != 1)
        throw KonfliktDokumentu();
    return s;
}

// ---- one document ----------------------------------------------------------------------------

bool CzytajDokument(int idRejestr, DaneDokumentu &d, Money *rozliczone, Money *korektaPLN, int *status,
                    Transakcja *tr)
{
    // Read-only options, so only reading is done. The result is false for a missing document.
    JednostkaPracy j(tr, OpcjeTransakcji::TylkoOdczyt());
    const bool jest = Czytaj(j.tr(), idRejestr, d, rozliczone, korektaPLN, status);
    j.Zatwierdz();
    return jest;
}

int DodajDokument(int status, int idFirma, const DaneDokumentu &d, Transakcja &tr)
{
    // A new document has no correction yet, so its PLN value is checked with 0.
    SprawdzWartoscPLNDokumentu(d, 0);
    // Totals, differences and the correction start at 0. The new id comes back through RETURNING.
    // No lock is taken here; the caller's transaction decides that.
    Zapytanie q(tr, S("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, TERMINPLATNOSCI, DATAPRZELI, NETTO,"
                      " ROZLICZONE, KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, IDGRUPA,"
                      " ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN) VALUES (:STATUS, :IDFIRMA, :NUMER, :DATA,"
                      " :TERMINPLATNOSCI, :DATAPRZELI, :NETTO, 0, :KURS, :JEDNOSTKA, :NUMERTABELI, :IDWALUTA,"
                      " :IDKONTRAHENT, :IDRODZAJETABEL, :IDGRUPA, 0, 0, 0) RETURNING IDREJESTR"));
    q.UstawInt(S("STATUS"), status);
    q.UstawInt(S("IDFIRMA"), idFirma);
    UstawWartosci(q, d);
    q.Wykonaj();
    return q.Int(0);
}

WynikPoprawyDokumentu PoprawDokument(int idRejestr, const DaneDokumentu &d, const DaneDokumentu *odczyt)
{
    WynikPoprawyDokumentu wynik;
    // The order is: re-read under the lock, check the new values against the stored correction,
    // compare with what the user loaded, refuse a currency change for a settled document, then
    // write.
    WykonajNaDokumencie(idRejestr, [&](Transakcja &tr) {
        DaneDokumentu stare;
        Money korekta = 0;
        if (!Czytaj(tr, idRejestr, stare, nullptr, &korekta, nullptr))
            throw KonfliktDokumentu();
        SprawdzWartoscPLNDokumentu(d, korekta);
        // `odczyt` is the data as the user saw it. Any difference in the twelve fields means
        // another workstation edited the document.
        if (odczyt && !TeSameDane(stare, *odczyt))
            throw KonfliktDokumentu();
        const bool rozliczenia = JestRozliczenie(tr, idRejestr);
        if (d.IDWaluta != stare.IDWaluta && rozliczenia)
            throw OdmowaDokumentu(QString::fromUtf16(TekstSplatyBlokujaWalute));

        Zapytanie q(tr, S("UPDATE REJESTR SET NUMER=:NUMER, DATA=:DATA, TERMINPLATNOSCI=:TERMINPLATNOSCI,"
                          " DATAPRZELI=:DATAPRZELI, NETTO=:NETTO, KURS=:KURS, JEDNOSTKA=:JEDNOSTKA,"
                          " NUMERTABELI=:NUMERTABELI, IDWALUTA=:IDWALUTA, IDKONTRAHENT=:IDKONTRAHENT,"
                          " IDRODZAJETABEL=:IDRODZAJETABEL, IDGRUPA=:IDGRUPA WHERE IDREJESTR=:ID"));
        UstawWartosci(q, d);
        q.UstawInt(S("ID"), idRejestr);
        q.Wykonaj();
        if (q.LiczbaZmienionych() != 1)
            throw KonfliktDokumentu();

        WynikPoprawyDokumentu w;
        // A changed unit counts as a rate change too, since both enter the PLN value.
        w.ZmienionoKurs = d.Kurs != stare.Kurs || d.Jednostka != stare.Jednostka;
        w.Netto = d.Netto;
        // Without settlements Rozliczone keeps the default of WynikPoprawyDokumentu; with them,
        // the totals are stored again because the net or rate may have changed.
        if (rozliczenia)
            w.Rozliczone = PodsumujRozliczeniaDokumentu(idRejestr, tr).Rozliczone;
        // Assigned only at the end, so a failed attempt leaves `wynik` at its default.
        wynik = w;
    });
    return wynik;
}

bool UsunDokument(int idRejestr)
{
    return WJednejTransakcjiDokumentu([&](Transakcja &tr) {
        // Deletes only a document without settlements, in a single statement, so no settlement can
        // appear between a check and the delete.
        Zapytanie q(tr, S("DELETE FROM REJESTR WHERE IDREJESTR = :ID"
                          " AND NOT EXISTS (SELECT 1 FROM ROZLICZENIE r WHERE r.IDREJESTR = REJESTR.IDREJESTR)"));
        q.UstawInt(S("ID"), idRejestr);
        q.Wykonaj();
        if (q.LiczbaZmienionych() == 1)
            return true;
        // No row deleted: a document with settlements is refused, and one that is gone gives
        // false.
        if (JestRozliczenie(tr, idRejestr))
            throw OdmowaDokumentu(QString::fromUtf16(TekstDokumentRozliczany));
        return false;
    });
}

bool UstawKorektePLNDokumentu(int idRejestr, Money korekta)
{
    bool zmieniona = false;
    WykonajNaDokumencie(idRejestr, [&](Transakcja &tr) {
        DaneDokumentu d;
        Money stara = 0;
        if (!Czytaj(tr, idRejestr, d, nullptr, &stara, nullptr))
            throw KonfliktDokumentu();
        // Checked with the new correction before it is written.
        SprawdzWartoscPLNDokumentu(d, korekta);
        Zapytanie q(tr, S("UPDATE REJESTR SET KOREKTAPLN = :K WHERE IDREJESTR = :ID"));
        q.UstawKwote(S("K"), korekta);
        q.UstawInt(S("ID"), idRejestr);
        q.Wykonaj();
        // The differences of every settlement depend on the correction, so the stored totals are
        // recomputed when settlements exist.
        if (JestRozliczenie(tr, idRejestr))
            PodsumujRozliczeniaDokumentu(idRejestr, tr);
        // True only when the value actually differs from the stored one; writing the same
        // correction still succeeds.
        zmieniona = stara != korekta;
    });
    return zmieniona;
}

void PrzeniesDokument(int idRejestr, int nowyStatus)
{
    WJednejTransakcjiDokumentu([&](Transakcja &tr) {
        // The status changes only while nothing is settled: ROZLICZONE is NULL or 0, and there are
        // no settlement rows.
        Zapytanie q(tr, S("UPDATE REJESTR SET STATUS = :S WHERE IDREJESTR = :ID AND COALESCE(ROZLICZONE, 0) = 0"
                          " AND NOT EXISTS (SELECT 1 FROM ROZLICZENIE r WHERE r.IDREJESTR = REJESTR.IDREJESTR)"));
        q.UstawInt(S("S"), nowyStatus);
        q.UstawInt(S("ID"), idRejestr);
        q.Wykonaj();
        // Tells a document that is gone (conflict) from one that is settled (refusal with its own
        // message).
        if (q.LiczbaZmienionych() != 1) {
            Zapytanie c(tr, S("SELECT 1 FROM REJESTR WHERE IDREJESTR = :ID"));
            c.UstawInt(S("ID"), idRejestr);
            c.Otworz();
            const bool jest = !c.Eof();
            c.Zamknij();
            if (!jest)
                throw KonfliktDokumentu();
            throw OdmowaDokumentu(QString::fromUtf16(TekstNieMoznaPrzeniesc));
        }
    });
}

void UstawGrupeDokumentow(const QList<int> &idRejestrow, int idGrupa)
{
    WJednejTransakcjiDokumentu([&](Transakcja &tr) {
        Zapytanie q(tr, S("UPDATE REJESTR SET IDGRUPA = :G WHERE IDREJESTR = :ID"));
        // An id of 0 or less clears the group (NULL).
        UstawId(q, S("G"), idGrupa);
        // One prepared statement serves all ids. An id with no row changes nothing and is not
        // reported.
        for (int id : idRejestrow) {
            q.UstawInt(S("ID"), id);
            q.Wykonaj();
        }
    });
}

int UsunNierozliczoneDokumenty(int status, int idFirma, const QDate &od, const QDate &do_)
{
    return WJednejTransakcjiDokumentu([&](Transakcja &tr) {
        // Both date bounds are inclusive. Settled documents are skipped by the same conditions
        // PrzeniesDokument uses.
        Zapytanie q(tr, S("DELETE FROM REJESTR WHERE STATUS = :S AND IDFIRMA = :F AND DATA >= :OD AND DATA <= :DO"
                          " AND COALESCE(ROZLICZONE, 0) = 0"
                          " AND NOT EXISTS (SELECT 1 FROM ROZLICZENIE r WHERE r.IDREJESTR = REJESTR.IDREJESTR)"));
        q.UstawInt(S("S"), status);
        q.UstawInt(S("F"), idFirma);
        q.UstawDate(S("OD"), od);
        q.UstawDate(S("DO"), do_);
        q.Wykonaj();
        // The number of documents deleted, 0 when none matched.
        return q.LiczbaZmienionych();
    });
}

// ---- re-currency -----------------------------------------------------------------------------

Money WartoscPrzewalutowania(Money kwota, Money kurs, int jednostka, Money kursT, int jednostkaT)
{
    // The value is kwota·kurs·jednostkaT / (jednostka·kursT), divided and rounded by
    // ZaokraglijIloraz with 2. A zero unit or target rate gives 0, which PrzewalutujDokument then
    // refuses.
    const __int128 mianownik = __int128(jednostka) * kursT;
    if (mianownik == 0)
        return 0;
    __int128 licznik = 0;
    // On overflow, DoKwoty is given the largest 128-bit value of the product's sign.
    if (__builtin_mul_overflow(__int128(kwota) * kurs, __int128(jednostkaT), &licznik))
        DoKwoty((kwota < 0) != (kurs < 0) ? std::numeric_limits<__int128>::min()
                                            : std::numeric_limits<__int128>::max());
    return ZaokraglijIloraz(2, licznik, mianownik);
}

QString NumerPrzewalutowania(const QString &numer)
{
    // The number is trimmed before the suffix is appended. The result is cut to 30 characters, so
    // a long number loses the end of the suffix.
    return (numer.trimmed() + QStringLiteral("->przewalutownie")).left(30);
}

QString TekstBrakuKursuPrzewalutowania()
{
    return QStringLiteral("Nie można przewalutować tego dokumentu, ponieważ nie wprowadzono dla niego kursu "
                          "waluty.\r\n\r\nWciśnij POPRAW i wprowadź kurs waluty.");
}

int PrzewalutujDokument(const ZlecaniePrzewalutowania &z, int idFirma)
{
    int idNowego = 0;
    WykonajNaDokumencie(z.IDRejestr, [&](Transakcja &tr) {
        DaneDokumentu d;
        Money rozliczone = 0;
        int status = 0;
        if (!Czytaj(tr, z.IDRejestr, d, &rozliczone, nullptr, &status))
            throw KonfliktDokumentu();
        // No rate means no value to convert from, refused with its own message.
        if (d.Kurs == 0)
            throw OdmowaDokumentu(TekstBrakuKursuPrzewalutowania());
        // The rate and unit the user converted from must still be stored; otherwise the document
        // changed meanwhile.
        if (d.Kurs != z.KursZrodla || d.Jednostka != z.JednostkaZrodla)
            throw KonfliktDokumentu();
        const KontekstKwot kontekst(QStringLiteral("przewalutowanie dokumentu ") + d.Numer.trimmed());
        // Example: net 1000, settled 300, so 700 remains. An amount of 800 is refused and 500
        // accepted. A negative amount must not fall below a negative remainder, and an amount of 0
        // is always refused.
        const Money pozostalo = RoznicaKwot(d.Netto, rozliczone);
        if (z.Kwota == 0 || (z.Kwota > 0 ? pozostalo < z.Kwota : pozostalo > z.Kwota))
            throw OdmowaDokumentu(QStringLiteral("Kwota przewalutowywana przekracza kwotę pozostałą do rozliczenia "
                                                 "(%1).\r\nDokument został w międzyczasie zmieniony.")
                                      .arg(KwotaNaTekst(pozostalo, 2)));
        const Money wartosc = WartoscPrzewalutowania(z.Kwota, d.Kurs, d.Jednostka, z.Kurs, z.Jednostka);
        // the source's lowered value, computed here so that the guarded update below cannot overflow
        RoznicaKwot(d.Netto, z.Kwota);
        if (wartosc == 0)
            throw OdmowaDokumentu(QStringLiteral("Wartość przeliczona wynosi 0,00 - przewalutowanie nie zostanie "
                                                 "wykonane."));

        // relative and guarded: the remaining amount as it is now must still cover the amount
        Zapytanie u(tr, S("UPDATE REJESTR SET NETTO = NETTO - :A WHERE IDREJESTR = :ID AND KURS = :KURS"
                          " AND JEDNOSTKA = :JEDN AND NETTO - COALESCE(ROZLICZONE, 0) ") +
                            S(z.Kwota > 0 ? ">= :A" : "<= :A"));
        u.UstawKwote(S("A"), z.Kwota);
        u.UstawInt(S("ID"), z.IDRejestr);
        u.UstawKurs(S("KURS"), d.Kurs);
        u.UstawInt(S("JEDN"), d.Jednostka);
        u.Wykonaj();
        if (u.LiczbaZmienionych() != 1)
            throw KonfliktDokumentu();
        // The net fell, so the settlement differences are stored again.
        if (JestRozliczenie(tr, z.IDRejestr))
            PodsumujRozliczeniaDokumentu(z.IDRejestr, tr);

        // The new document copies the source, including its status and contractor, with the
        // converted net and the target currency, rate, unit and table number.
        DaneDokumentu n = d;
        n.Numer = NumerPrzewalutowania(d.Numer);
        n.Netto = wartosc;
        n.IDWaluta = z.IDWaluta;
        n.Kurs = z.Kurs;
        n.Jednostka = z.Jednostka;
        n.NumerTabeli = z.NumerTabeli;
        // A missing date stays filled: the document date for DataPrzeli and the order's default
        // for the due date.
        if (!n.DataPrzeli.isValid())
            n.DataPrzeli = n.Data;
        if (!n.TerminPlatnosci.isValid())
            n.TerminPlatnosci = z.TerminDomyslny;
        idNowego = DodajDokument(status, idFirma, n, tr);
    });
    return idNowego;
}
