/*
 * Prepares the data behind the program's listing reports: register summaries, the analytic
 * settlement report, document lists, account statements and lists of open balances. Most reports
 * follow one pattern. A Sql… function assembles the statement from the options. A Przygotuj…
 * function closes the query, sets that SQL and binds its parameters. Then either a Czytaj…
 * function opens the query and walks it into a table or into rows, or a Tabela… function turns
 * rows already read into a TabelaRaportu numbered from 1. The Zmienne… functions and
 * DodajSumyWyciagu build the named template variables. Totals go through SumaKwot while a
 * KontekstKwot labelled for that total is held, and row fields are checked before any row is
 * emitted.
 */
#include "Raporty/Zestawienia.h"

#include "Ksiegowosc/Przelewy.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

namespace {

using W = WartoscRaportu;

// Every date in a heading uses the one FormatDaty pattern.
QString Data(const QDate &d) { return d.toString(QLatin1String(FormatDaty)); }
// Amounts in headings and sum texts are formatted with two decimals.
QString Kwota(Money m) { return KwotaNaTekst(m, 2, true); }
// An amount that prints nothing at zero.
W KwotaLubNic(Money m) { return m == 0 ? W::Tekst(QString()) : W::Kwota(m); }

// An out-of-range index, including a negative one, gives an empty name, so an unknown register
// prints as a blank heading.
QString NazwaRejestru(int indeks)
{
    return (indeks >= 0 && indeks < NazwyRejestrow.size()) ? NazwyRejestrow.at(indeks) : QString();
}

// The statements compare with strict > and <, so moving each bound out by one day makes both od
// and do_ inclusive. For example, a range from the 1st to the 31st binds the day before the 1st
// and the day after the 31st.
void UstawZakres(Zapytanie &q, const QDate &od, const QDate &do_)
{
    q.UstawDate(QStringLiteral("startdate"), od.addDays(-1));
    q.UstawDate(QStringLiteral("enddate"), do_.addDays(1));
}

// The longest phrase bound to the statement (longer than any description: matches nothing).
constexpr int DlugoscFrazy = 250;

// This is the shared head of the statement and balance selects: rachunek joined to kontrahent for
// one currency account. It ends in "and ", so callers append their conditions. Readers look
// columns up by name, so the names must match those in CzytajOperacjeZestawienia.
const char KolumnyZestawienia[] =
    "select rachunek.idrachunek, rachunek.idrachunkiwal, rachunek.idfirma, rachunek.idkontrahent, "
    "rachunek.idwaluta, rachunek.numer, rachunek.data, rachunek.debet, rachunek.credit, rachunek.saldo, "
    "rachunek.debetrozlicz, rachunek.creditrozlicz, rachunek.kurs, rachunek.jednostka, rachunek.idrodzajetabel, "
    "rachunek.numertabeli, rachunek.dataprzeli, rachunek.roznicadodatnia, rachunek.ravg, rachunek.historavg, "
    "rachunek.zaksiegowany, rachunek.zalokowany, rachunek.opis, rachunek.nieobliczaj, rachunek.doidrachunek, "
    "rachunek.korektapln, rachunek.kontrah_mt, rachunek.kwotadorozlicz, kontrahent.nazwa1, kontrahent.nazwa2 "
    "from rachunek, kontrahent where rachunek.idkontrahent=kontrahent.idkontrahent and "
    "rachunek.idrachunkiwal=:idrachunkiwal and ";

// A contractor's whole name as the reports print it: a name too long for one line goes on in
// NAZWA2, and a report that printed NAZWA1 alone printed only its first line.
QString NazwaKontrahentaDruku(const QString &nazwa1, const QString &nazwa2)
{
    // Each part is trimmed and then the whole is trimmed, so an empty NAZWA2 leaves no trailing
    // space: "ABC " and "" give "ABC".
    return (nazwa1.trimmed() + QLatin1Char(' ') + nazwa2.trimmed()).trimmed();
}

} // namespace

// ---- register summary -------------------------------------------------------------------

SumyRoznic SumujRoznice(const QVector<WierszRejestru> &wiersze)
{
    // The context is held across the whole loop, so every SumaKwot below runs under this label.
    const KontekstKwot kontekst(QStringLiteral("suma różnic kursowych zestawienia"));
    SumyRoznic s;
    for (const WierszRejestru &w : wiersze) {
        s.dodatnia = SumaKwot(s.dodatnia, w.ROZNICADODATNIA);
        s.ujemna = SumaKwot(s.ujemna, w.ROZNICAUJEMNA);
    }
    return s;
}

SumyDokumentow SumujDokumenty(const QVector<WierszRejestru> &wiersze)
{
    SumyDokumentow s;
    // Every row is checked before any summing starts, outside the summing context, so a bad row
    // fails before any partial total exists.
    for (const WierszRejestru &w : wiersze)
        WymagajPolRejestru(w);
    const KontekstKwot kontekst(QStringLiteral("suma dokumentów"));
    for (const WierszRejestru &w : wiersze) {
        // liczba counts every row passed in.
        ++s.liczba;
        s.wartoscPLN = SumaKwot(s.wartoscPLN, w.WartoscPLN);
        s.dodatnia = SumaKwot(s.dodatnia, w.ROZNICADODATNIA);
        s.ujemna = SumaKwot(s.ujemna, w.ROZNICAUJEMNA);
    }
    return s;
}

QString TekstSumyDodatniej(Money suma) { return QStringLiteral("+ ") + Kwota(suma) + QStringLiteral(" PLN"); }

QString TekstSumyUjemnej(Money suma)
{
    // The minus sign is written literally, so a negative sum is negated first. -12.50 and 12.50
    // both print as "- " followed by the text of 12.50 and " PLN".
    return QStringLiteral("- ") + Kwota(suma < 0 ? PrzeciwnaKwota(suma) : suma) + QStringLiteral(" PLN");
}

TabelaRaportu TabelaRejestru(const QVector<WierszRejestru> &wiersze)
{
    // The column names are the field names the template refers to, so renaming one breaks the
    // templates that use it.
    TabelaRaportu t({QStringLiteral("LP"), QStringLiteral("NUMER"), QStringLiteral("DATA"), QStringLiteral("DATAPRZELI"),
                     QStringLiteral("TERMINPLATNOSCI"), QStringLiteral("NAZWA1"), QStringLiteral("NIP"),
                     QStringLiteral("NETTO"), QStringLiteral("KOD"), QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"),
                     QStringLiteral("NUMERTABELI"), QStringLiteral("WartoscPLN"), QStringLiteral("ROZLICZONE"),
                     QStringLiteral("sRozliczone"), QStringLiteral("ROZNICADODATNIA"), QStringLiteral("ROZNICAUJEMNA"),
                     QStringLiteral("sRoznicaDodatnia"), QStringLiteral("sRoznicaUjemna"), QStringLiteral("Grupa"),
                     QStringLiteral("DATYROZLICZ")});
    // Space is reserved for exactly one table row per input row.
    t.Zarezerwuj(int(wiersze.size()));
    // a PLN value out of range is never printed as a figure
    for (const WierszRejestru &w : wiersze)
        WymagajPolRejestru(w);
    // LP is the number of rows already added plus one, so numbering starts at 1. The WartoscPLN
    // column is blank text, not zero, when JestWartoscPLN is false.
    for (const WierszRejestru &w : wiersze)
        t.DodajWiersz({W::Liczba(t.IleWierszy() + 1), W::Tekst(w.NUMER.trimmed()), W::Data(w.DATA), W::Data(w.DATAPRZELI), W::Data(w.TERMINPLATNOSCI),
                       W::Tekst(NazwaKontrahentaDruku(w.NAZWA1, w.NAZWA2)), W::Tekst(w.NIP.trimmed()), W::Kwota(w.NETTO), W::Tekst(w.KOD.trimmed()),
                       W::Kurs(w.KURS), W::Liczba(w.JEDNOSTKA), W::Tekst(w.NUMERTABELI.trimmed()),
                       w.JestWartoscPLN ? W::Kwota(w.WartoscPLN) : W::Tekst(QString()), W::Kwota(w.ROZLICZONE),
                       W::Tekst(sRozliczone(w)), W::Kwota(w.ROZNICADODATNIA), W::Kwota(w.ROZNICAUJEMNA),
                       W::Tekst(sRoznicaDodatnia(w)), W::Tekst(sRoznicaUjemna(w)), W::Tekst(w.Grupa),
                       W::Tekst(w.DATYROZLICZ.trimmed())});
    return t;
}

// ---- full analytic report ---------------------------------------------------------------

QString SqlZestawieniaAnalitycznego(const OpcjeZestawieniaAnalitycznego &o, const QString &porzadek)
{
    QString sql = QStringLiteral(
        "select rozliczenie.*, rejestr.status, rejestr.data, rejestr.idfirma, rejestr.idgrupa from REJESTR, "
        "ROZLICZENIE where rejestr.idrejestr=rozliczenie.idrejestr and rejestr.status=:status and ");
    // With wgDokumentow, rows are filtered on the document date. Otherwise a row is kept when its
    // settlement date falls in the range, or when the document date does and the settlement is
    // dated before the document.
    if (o.wgDokumentow)
        sql += QStringLiteral("rejestr.data>:startdate and rejestr.data<:enddate and ");
    else
        sql += QStringLiteral("((rozliczenie.datarozliczenia>:startdate and rozliczenie.datarozliczenia<:enddate) or "
                              "(rejestr.data>:startdate and rejestr.data<:enddate and "
                              "rozliczenie.datarozliczenia<rejestr.data)) and ");
    // GrupaTekstBrak selects documents with no group. GrupaTekstWszystkie adds no group condition.
    // Any other text binds :idgrupa.
    if (o.grupa == QLatin1String(GrupaTekstBrak))
        sql += QStringLiteral("rejestr.idgrupa is null and ");
    else if (o.grupa != QLatin1String(GrupaTekstWszystkie))
        sql += QStringLiteral("rejestr.idgrupa=:idgrupa and ");
    // Each "1=:flag or condition" pair lets one statement switch a condition off by binding 1 to
    // the flag; PrzygotujZestawienieAnalityczne sets the flags.
    sql += QStringLiteral("rejestr.idfirma=:idfirma and rejestr.idkontrahent>=:idkontrahentod and "
                          "rejestr.idkontrahent<=:idkontrahentdo and (1=:nettowiekszoff or "
                          "rejestr.netto<>rejestr.rozliczone) and (1=:nettorowneoff or "
                          "rejestr.netto=rejestr.rozliczone) order by ");
    // The ORDER BY tail comes from porzadek, after the "order by " written above.
    return sql + PorzadekRejestruSQL(porzadek);
}

void PrzygotujZestawienieAnalityczne(Zapytanie &q, const OpcjeZestawieniaAnalitycznego &o, int idFirma,
                                     const QString &porzadek)
{
    // The query is closed before its SQL is replaced.
    q.Zamknij();
    q.UstawSQL(SqlZestawieniaAnalitycznego(o, porzadek));
    q.UstawInt(QStringLiteral("status"), o.rejestr);
    UstawZakres(q, o.od, o.do_);
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    // :idgrupa exists only when SqlZestawieniaAnalitycznego added it, that is for one concrete
    // group.
    if (q.JestParametr(QStringLiteral("idgrupa")))
        q.UstawInt(QStringLiteral("idgrupa"), GrupaWgOpisu(o.grupa));
    // Without a contractor (an id of 0 or less), the range widens to 1…999999999. With one, both
    // bounds equal its id.
    q.UstawInt(QStringLiteral("idkontrahentod"), o.idKontrahent > 0 ? o.idKontrahent : 1);
    q.UstawInt(QStringLiteral("idkontrahentdo"), o.idKontrahent > 0 ? o.idKontrahent : 999999999);
    // filtrRozliczenia 1 sets nettorowneoff to 0, keeping only netto=rozliczone (fully settled).
    // Value 2 sets nettowiekszoff to 0, keeping only netto<>rozliczone (partly settled). Any other
    // value leaves both flags at 1, which means no filter.
    q.UstawInt(QStringLiteral("nettowiekszoff"), o.filtrRozliczenia == 2 ? 0 : 1);
    q.UstawInt(QStringLiteral("nettorowneoff"), o.filtrRozliczenia == 1 ? 0 : 1);
}

ZmienneRaportu ZmienneZestawieniaAnalitycznego(const OpcjeZestawieniaAnalitycznego &o)
{
    ZmienneRaportu z;
    z.insert(QStringLiteral("ZAKRESDAT"),
             W::Tekst((o.wgDokumentow ? QStringLiteral("Data od: ") : QStringLiteral("Rozliczone w dniach od: ")) +
                      Data(o.od) + QStringLiteral(" do: ") + Data(o.do_)));
    z.insert(QStringLiteral("GRUPA"), W::Tekst(QStringLiteral("Grupa dokumentów: ") + o.grupa));
    // The heading chains the register name in capitals, the contractor or "all", and the
    // settlement filter. For example, filter 2 with no contractor appends " -> Wszyscy kontrahenci
    // -> Częściowo rozliczone".
    QString rodzaj = NazwaRejestru(o.rejestr).toUpper();
    rodzaj += o.idKontrahent > 0 ? QStringLiteral(" -> ") + NazwaKontrahenta(o.idKontrahent).trimmed()
                                 : QStringLiteral(" -> Wszyscy kontrahenci");
    if (o.filtrRozliczenia == 1)
        rodzaj += QStringLiteral(" -> Całkowicie rozliczone");
    else if (o.filtrRozliczenia == 2)
        rodzaj += QStringLiteral(" -> Częściowo rozliczone");
    z.insert(QStringLiteral("RODZAJ"), W::Tekst(rodzaj));
    return z;
}

TabelaRaportu TabelaRozliczen(const QList<WierszRozliczenia> &wiersze, SumyRoznic *sumy)
{
    TabelaRaportu t({QStringLiteral("LP"), QStringLiteral("NumerD"), QStringLiteral("Nazwa1"), QStringLiteral("Nip"), QStringLiteral("DATA"),
                     QStringLiteral("Netto"), QStringLiteral("Kod"), QStringLiteral("KursD"), QStringLiteral("JednostkaD"),
                     QStringLiteral("DATAROZLICZENIA"), QStringLiteral("NUMER"), QStringLiteral("KWOTA"),
                     QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"), QStringLiteral("NUMERTABELI"),
                     QStringLiteral("RoznicaDodatnia"), QStringLiteral("RoznicaUjemna"),
                     QStringLiteral("sRoznicaDodatnia"), QStringLiteral("sRoznicaUjemna")});
    t.Zarezerwuj(int(wiersze.size()));
    // The context is held across the loop; the totals are built alongside the rows, in the same
    // pass.
    const KontekstKwot kontekst(QStringLiteral("suma różnic kursowych zestawienia analitycznego"));
    SumyRoznic s;
    for (const WierszRozliczenia &w : wiersze) {
        t.DodajWiersz({W::Liczba(t.IleWierszy() + 1), W::Tekst(w.NumerD.trimmed()), W::Tekst(w.Nazwa1.trimmed()), W::Tekst(w.Nip.trimmed()),
                       W::Data(w.DATA), W::Kwota(w.Netto), W::Tekst(w.Kod.trimmed()), W::Kurs(w.KursD),
                       W::Liczba(w.JednostkaD), W::Data(w.DATAROZLICZENIA), W::Tekst(w.NUMER.trimmed()),
                       W::Kwota(w.KWOTA), W::Kurs(w.KURS), W::Liczba(w.JEDNOSTKA), W::Tekst(w.NUMERTABELI.trimmed()),
                       W::Kwota(w.RoznicaDodatnia), W::Kwota(w.RoznicaUjemna), W::Tekst(w.sRoznicaDodatnia),
                       W::Tekst(w.sRoznicaUjemna)});
        s.dodatnia = SumaKwot(s.dodatnia, w.RoznicaDodatnia);
        s.ujemna = SumaKwot(s.ujemna, w.RoznicaUjemna);
    }
    // sumy is optional; when it is null, the totals are just dropped.
    if (sumy)
        *sumy = s;
    return t;
}

// ---- unsettled and all documents --------------------------------------------------------

QString SqlZestawieniaDokumentow(bool nierozliczone, const QString &porzadek)
{
    QString sql = QStringLiteral(
        "select rejestr.*, waluta.kod, kontrahent.nazwa1, kontrahent.nazwa2 from "
        "REJESTR, WALUTA, KONTRAHENT where rejestr.idkontrahent=kontrahent.idkontrahent and "
        "rejestr.idwaluta=waluta.idwaluta and rejestr.status=:status and rejestr.data>:startdate and "
        "rejestr.data<:enddate and ");
    // Unsettled mode keeps documents with netto above rozliczone. It also orders by contractor
    // first, so one contractor's documents come together.
    if (nierozliczone)
        sql += QStringLiteral("rejestr.netto>rejestr.rozliczone and ");
    sql += QStringLiteral("rejestr.idfirma=:idfirma order by ");
    if (nierozliczone)
        sql += QStringLiteral("rejestr.idkontrahent,");
    return sql + PorzadekRejestruSQL(porzadek);
}

void PrzygotujZestawienieDokumentow(Zapytanie &q, bool nierozliczone, const OpcjeZestawieniaDokumentow &o,
                                    int idFirma, const QString &porzadek)
{
    q.Zamknij();
    q.UstawSQL(SqlZestawieniaDokumentow(nierozliczone, porzadek));
    q.UstawInt(QStringLiteral("status"), o.rejestr);
    UstawZakres(q, o.od, o.do_);
    // Unlike the analytic report, this statement has no contractor, group or settlement
    // parameters.
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
}

ZmienneRaportu ZmienneZestawieniaDokumentow(const OpcjeZestawieniaDokumentow &o)
{
    ZmienneRaportu z;
    z.insert(QStringLiteral("ZAKRESDAT"), W::Tekst(QStringLiteral("od: ") + Data(o.od) + QStringLiteral(" do: ") + Data(o.do_)));
    z.insert(QStringLiteral("RODZAJ"), W::Tekst(NazwaRejestru(o.rejestr).toUpper()));
    return z;
}

TabelaRaportu CzytajZestawienieDokumentow(Zapytanie &q)
{
    TabelaRaportu t({QStringLiteral("LP"), QStringLiteral("NUMER"), QStringLiteral("DATA"), QStringLiteral("TERMINPLATNOSCI"),
                     QStringLiteral("DATAPRZELI"), QStringLiteral("NAZWA1"), QStringLiteral("IDKONTRAHENT"),
                     QStringLiteral("KOD"), QStringLiteral("NETTO"), QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"),
                     QStringLiteral("NUMERTABELI"), QStringLiteral("ROZLICZONE"), QStringLiteral("POZOSTALO"),
                     QStringLiteral("ROZNICADODATNIA"), QStringLiteral("ROZNICAUJEMNA")});
    // Closing before opening makes the read start from the first row even if q was already open.
    q.Zamknij();
    q.Otworz();
    // Column indexes are looked up by name once, before the loop.
    const int numer = q.IndeksKolumny(QStringLiteral("NUMER")), data = q.IndeksKolumny(QStringLiteral("DATA")),
              termin = q.IndeksKolumny(QStringLiteral("TERMINPLATNOSCI")),
              przeli = q.IndeksKolumny(QStringLiteral("DATAPRZELI")), nazwa = q.IndeksKolumny(QStringLiteral("NAZWA1")),
              nazwa2 = q.IndeksKolumny(QStringLiteral("NAZWA2")),
              kontr = q.IndeksKolumny(QStringLiteral("IDKONTRAHENT")), kod = q.IndeksKolumny(QStringLiteral("KOD")),
              netto = q.IndeksKolumny(QStringLiteral("NETTO")), kurs = q.IndeksKolumny(QStringLiteral("KURS")),
              jedn = q.IndeksKolumny(QStringLiteral("JEDNOSTKA")), nrTab = q.IndeksKolumny(QStringLiteral("NUMERTABELI")),
              rozl = q.IndeksKolumny(QStringLiteral("ROZLICZONE")),
              dod = q.IndeksKolumny(QStringLiteral("ROZNICADODATNIA")), uj = q.IndeksKolumny(QStringLiteral("ROZNICAUJEMNA"));
    // The loop runs only when the result is not empty, and goes on while Nastepny reports another
    // row.
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
        Money pozostalo = 0;
        {
            const QString nr = q.Tekst(numer).trimmed();
            // The label names the document, e.g. "dokument FV/1 z dnia " and its date. When the
            // number is empty, the number part and its space are left out.
            const KontekstKwot kontekst(QStringLiteral("dokument ") + (nr.isEmpty() ? QString() : nr + QLatin1Char(' ')) +
                                        QStringLiteral("z dnia ") + Data(q.Data(data)));
            // pozostalo is netto minus rozliczone, computed under the document's label. The
            // context ends with the block, before the row is added.
            pozostalo = RoznicaKwot(q.Kwota(netto), q.Kwota(rozl));
        }
        t.DodajWiersz({W::Liczba(t.IleWierszy() + 1), W::Tekst(q.Tekst(numer).trimmed()), W::Data(q.Data(data)), W::Data(q.Data(termin)),
                       W::Data(q.Data(przeli)), W::Tekst(NazwaKontrahentaDruku(q.Tekst(nazwa), q.Tekst(nazwa2))), W::Liczba(q.Int(kontr)),
                       W::Tekst(q.Tekst(kod).trimmed()), W::Kwota(q.Kwota(netto)), W::Kurs(q.Kwota(kurs)),
                       W::Liczba(q.Int(jedn)), W::Tekst(q.Tekst(nrTab).trimmed()), W::Kwota(q.Kwota(rozl)),
                       W::Kwota(pozostalo), W::Kwota(q.Kwota(dod)), W::Kwota(q.Kwota(uj))});
    }
    // The query is left closed after reading.
    q.Zamknij();
    return t;
}

// ---- account statements -----------------------------------------------------------------

OpcjeWyciagu OpcjeWyciagu::ZGlobalnych()
{
    // The global statement settings are copied into one value, so the report keeps them even if
    // the globals change later.
    OpcjeWyciagu o;
    o.od = WyciagDataOd;
    o.do_ = WyciagDataDo;
    o.filtrowanie = WyciagFiltrowanie;
    o.idKontrahent = WyciagIDKontrahent;
    o.wartoscOd = WyciagWartoscOd;
    o.wartoscDo = WyciagWartoscDo;
    o.rodzajOperacji = WyciagRodzajOperacji;
    o.frazaOpisu = WyciagFrazaOpisu;
    o.roznicaFIFO = WyciagRoznicaFIFO;
    o.roznicaAVG = WyciagRoznicaAVG;
    return o;
}

QString SqlWyciagu(const OpcjeWyciagu &o)
{
    // The head and each appended condition end in "and ", and the idfirma condition closes the
    // chain before ORDER BY.
    QString sql = QString::fromLatin1(KolumnyZestawienia) +
                  QStringLiteral("rachunek.data>:startdate and rachunek.data<:enddate and rachunek.zaksiegowany='Y' and ");
    // Contractor, phrase and value conditions apply only when filtrowanie is set. With filtering
    // on, a value range is always added: on DEBET for WPL, on CREDIT for WYP, and on their sum
    // otherwise. Each range is above WartoscOd and at most WartoscDO.
    if (o.filtrowanie) {
        if (o.idKontrahent > 0)
            sql += QStringLiteral(" rachunek.idkontrahent=:idkontrahent and ");
        if (!o.frazaOpisu.trimmed().isEmpty())
            sql += QStringLiteral(" OPIS like cast(:SzukanaFraza as varchar(%1)) escape '\\' and ").arg(DlugoscFrazy);
        if (o.rodzajOperacji == QLatin1String("WPL"))
            sql += QStringLiteral(" DEBET>:WartoscOd and DEBET<=:WartoscDO and ");
        else if (o.rodzajOperacji == QLatin1String("WYP"))
            sql += QStringLiteral(" CREDIT>:WartoscOd and CREDIT<=:WartoscDO and ");
        else
            sql += QStringLiteral(" DEBET+CREDIT>:WartoscOd and DEBET+CREDIT<=:WartoscDO and ");
    }
    return sql + QStringLiteral(" rachunek.idfirma=:idfirma  order by rachunek.data, rachunek.idrachunek ");
}

void PrzygotujWyciag(Zapytanie &q, const OpcjeWyciagu &o, int idRachunkiWal, int idFirma)
{
    q.Zamknij();
    q.UstawSQL(SqlWyciagu(o));
    UstawZakres(q, o.od, o.do_);
    q.UstawInt(QStringLiteral("idrachunkiwal"), idRachunkiWal);
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
    // Each optional parameter is bound only when SqlWyciagu put it in the statement.
    if (q.JestParametr(QStringLiteral("idkontrahent")))
        q.UstawInt(QStringLiteral("idkontrahent"), o.idKontrahent);
    if (q.JestParametr(QStringLiteral("SzukanaFraza"))) {
        bool obciety = false;
        // WzorzecZawieraniaLike builds the contains pattern and sets obciety when it would not fit
        // in DlugoscFrazy. In that case a run of DlugoscFrazy "_" wildcards is bound instead.
        const QString wzorzec = WzorzecZawieraniaLike(o.frazaOpisu.trimmed(), DlugoscFrazy, &obciety);
        // a phrase longer than the parameter cannot match a description: bind one that never does
        q.UstawTekst(QStringLiteral("SzukanaFraza"), obciety ? QString(DlugoscFrazy, QLatin1Char('_')) : wzorzec);
    }
    // WartoscOd and WartoscDO are always added together, so testing one is enough.
    if (q.JestParametr(QStringLiteral("WartoscOd"))) {
        q.UstawKwote(QStringLiteral("WartoscOd"), o.wartoscOd);
        q.UstawKwote(QStringLiteral("WartoscDO"), o.wartoscDo);
    }
}

// The heading lines are joined with CRLF. Without filtering, only the date line is returned. With
// it, the value line always appears, matching the range that SqlWyciagu always adds.
QString TekstZakresuWyciagu(const OpcjeWyciagu &o)
{
    const QString nl = QStringLiteral("\r\n");
    QString t = QStringLiteral("od: ") + Data(o.od) + QStringLiteral(" do: ") + Data(o.do_);
    if (!o.filtrowanie)
        return t;
    if (o.idKontrahent > 0)
        t += nl + QStringLiteral("Kontrahent: ") + NazwaKontrahenta(o.idKontrahent).trimmed();
    if (o.rodzajOperacji == QLatin1String("WPL"))
        t += nl + QStringLiteral("Tylko WPŁATY");
    else if (o.rodzajOperacji == QLatin1String("WYP"))
        t += nl + QStringLiteral("Tylko WYPŁATY");
    t += nl + QStringLiteral("O wartości od: ") + Kwota(o.wartoscOd) + QStringLiteral(" do: ") + Kwota(o.wartoscDo);
    if (!o.frazaOpisu.trimmed().isEmpty())
        t += nl + QStringLiteral("Tylko operacje, które w polu OPIS zawierają: ") + o.frazaOpisu.trimmed();
    return t;
}

// Posted operations with an unsettled remainder on either side are listed for the whole firm's
// account, with no date range.
QString SqlZestawieniaSald()
{
    return QString::fromLatin1(KolumnyZestawienia) +
           QStringLiteral("rachunek.idfirma=:idfirma and rachunek.zaksiegowany='Y' and ((rachunek.credit>0 and "
                          "rachunek.credit>rachunek.creditrozlicz) or (rachunek.debet>0 and "
                          "rachunek.debet>rachunek.debetrozlicz)) order by rachunek.data, rachunek.idrachunek");
}

void PrzygotujZestawienieSald(Zapytanie &q, int idRachunkiWal, int idFirma)
{
    q.Zamknij();
    q.UstawSQL(SqlZestawieniaSald());
    // This list binds only the account and the firm; it has no date or filter parameters.
    q.UstawInt(QStringLiteral("idrachunkiwal"), idRachunkiWal);
    q.UstawInt(QStringLiteral("idfirma"), idFirma);
}

QVector<WierszRachunku> CzytajOperacjeZestawienia(Zapytanie &q, bool saldoPLN)
{
    QVector<WierszRachunku> wynik;
    q.Zamknij();
    q.Otworz();
    // The k helper keeps the column lookup short.
    const auto k = [&q](const char *nazwa) { return q.IndeksKolumny(QLatin1String(nazwa)); };
    const int id = k("IDRACHUNEK"), rach = k("IDRACHUNKIWAL"), firma = k("IDFIRMA"), kontr = k("IDKONTRAHENT"),
              waluta = k("IDWALUTA"), numer = k("NUMER"), data = k("DATA"), debet = k("DEBET"), credit = k("CREDIT"),
              saldo = k("SALDO"), dr = k("DEBETROZLICZ"), cr = k("CREDITROZLICZ"), kurs = k("KURS"),
              jedn = k("JEDNOSTKA"), rodzaj = k("IDRODZAJETABEL"), nrTab = k("NUMERTABELI"), przeli = k("DATAPRZELI"),
              dod = k("ROZNICADODATNIA"), ravg = k("RAVG"), hist = k("HISTORAVG"), zaks = k("ZAKSIEGOWANY"),
              zal = k("ZALOKOWANY"), opis = k("OPIS"), nieobl = k("NIEOBLICZAJ"), doId = k("DOIDRACHUNEK"),
              kor = k("KOREKTAPLN"), mt = k("KONTRAH_MT"), kwDo = k("KWOTADOROZLICZ"), nazwa = k("NAZWA1"),
              nazwa2 = k("NAZWA2");
    // One WierszRachunku is filled per row. Text fields are trimmed, except the ZAKSIEGOWANY,
    // ZALOKOWANY and NIEOBLICZAJ flags, which are kept as read.
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
        WierszRachunku w;
        w.IDRACHUNEK = q.Int(id);
        w.IDRACHUNKIWAL = q.Int(rach);
        w.IDFIRMA = q.Int(firma);
        w.IDKONTRAHENT = q.Int(kontr);
        w.IDWALUTA = q.Int(waluta);
        w.NUMER = q.Tekst(numer).trimmed();
        w.DATA = q.Data(data);
        w.DEBET = q.Kwota(debet);
        w.CREDIT = q.Kwota(credit);
        w.SALDO = q.Kwota(saldo);
        w.DEBETROZLICZ = q.Kwota(dr);
        w.CREDITROZLICZ = q.Kwota(cr);
        w.KURS = q.Kwota(kurs);
        w.JEDNOSTKA = q.Int(jedn);
        w.IDRODZAJETABEL = q.Int(rodzaj);
        w.NUMERTABELI = q.Tekst(nrTab).trimmed();
        w.DATAPRZELI = q.Data(przeli);
        w.ROZNICADODATNIA = q.Kwota(dod);
        w.RAVG = q.Kwota(ravg);
        w.HISTORAVG = q.Kwota(hist);
        w.ZAKSIEGOWANY = q.Tekst(zaks);
        w.ZALOKOWANY = q.Tekst(zal);
        w.OPIS = q.Tekst(opis).trimmed();
        w.NIEOBLICZAJ = q.Tekst(nieobl);
        w.DOIDRACHUNEK = q.Int(doId);
        w.KOREKTAPLN = q.Kwota(kor);
        w.KONTRAH_MT = q.Tekst(mt).trimmed();
        w.KWOTADOROZLICZ = q.Kwota(kwDo);
        // NAZWA1 of the row holds the combined name of both name columns.
        w.NAZWA1 = NazwaKontrahentaDruku(q.Tekst(nazwa), q.Tekst(nazwa2));
        // Fields used later, such as WartoscPLN, WartoscPLNWyplata and Pozostalo, are not read
        // here; ObliczPolaRachunku works on the row with saldoPLN before it is stored.
        ObliczPolaRachunku(w, saldoPLN);
        wynik.append(std::move(w));
    }
    q.Zamknij();
    return wynik;
}

TabelaRaportu TabelaOperacji(const QVector<WierszRachunku> &wiersze, bool roznicaFIFO, bool roznicaAVG,
                             SumyWyciagu *sumy)
{
    TabelaRaportu t({QStringLiteral("LP"), QStringLiteral("DATA"), QStringLiteral("NUMER"), QStringLiteral("NAZWA1"), QStringLiteral("OPIS"),
                     QStringLiteral("OpisNumer"), QStringLiteral("NUMERTABELI"), QStringLiteral("DATAPRZELI"),
                     QStringLiteral("DEBET"), QStringLiteral("CREDIT"), QStringLiteral("sDebet"), QStringLiteral("sCredit"),
                     QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"), QStringLiteral("WartoscPLN"),
                     QStringLiteral("WartoscPLNWyplata"), QStringLiteral("sWartoscPLN"),
                     QStringLiteral("sWartoscPLNWyplata"), QStringLiteral("SALDO"), QStringLiteral("sSaldo"),
                     QStringLiteral("Pozostalo"), QStringLiteral("RoznicaDrukPlus"), QStringLiteral("RoznicaDrukMinus"),
                     QStringLiteral("sRoznicaDrukPlus"), QStringLiteral("sRoznicaDrukMinus")});
    t.Zarezerwuj(int(wiersze.size()));
    // a value out of range is never printed as a figure (its row raises the overflow)
    for (const WierszRachunku &w : wiersze) {
        WymagajPolRachunku(w, false);
        WymagajPolRachunku(w, true);
    }
    const KontekstKwot kontekst(QStringLiteral("sumy zestawienia operacji"));
    SumyWyciagu s;
    for (const WierszRachunku &w : wiersze) {
        // PolaDruku picks the printed difference fields according to roznicaFIFO and roznicaAVG.
        const PolaDrukuRachunku d = PolaDruku(w, roznicaFIFO, roznicaAVG);
        t.DodajWiersz({W::Liczba(t.IleWierszy() + 1), W::Data(w.DATA), W::Tekst(w.NUMER), W::Tekst(w.NAZWA1), W::Tekst(w.OPIS), W::Tekst(OpisNumer(w)),
                       W::Tekst(w.NUMERTABELI), W::Data(w.DATAPRZELI), W::Kwota(w.DEBET), W::Kwota(w.CREDIT),
                       KwotaLubNic(w.DEBET), KwotaLubNic(w.CREDIT),
                       W::Tekst(TekstKursuZJednostka(w.KURS, w.JEDNOSTKA, false)), W::Liczba(w.JEDNOSTKA),
                       W::Kwota(w.WartoscPLN), W::Kwota(w.WartoscPLNWyplata), KwotaLubNic(w.WartoscPLN),
                       KwotaLubNic(w.WartoscPLNWyplata), W::Kwota(w.SALDO), W::Tekst(sSaldo(w)), W::Kwota(w.Pozostalo),
                       W::Kwota(d.RoznicaDrukPlus), W::Kwota(d.RoznicaDrukMinus), W::Tekst(d.sRoznicaDrukPlus),
                       W::Tekst(d.sRoznicaDrukMinus)});
        s.wplaty = SumaKwot(s.wplaty, w.DEBET);
        s.wyplaty = SumaKwot(s.wyplaty, w.CREDIT);
        // The PLN total of payments in counts WartoscPLN only for rows with a debit. plnPozostalo
        // below adds WartoscPLN for every row.
        s.plnWplat = SumaKwot(s.plnWplat, w.DEBET != 0 ? w.WartoscPLN : 0);
        s.plnWyplat = SumaKwot(s.plnWyplat, w.WartoscPLNWyplata);
        s.roznicePlus = SumaKwot(s.roznicePlus, d.RoznicaDrukPlus);
        s.rozniceMinus = SumaKwot(s.rozniceMinus, d.RoznicaDrukMinus);
        s.pozostalo = SumaKwot(s.pozostalo, w.Pozostalo);
        s.plnPozostalo = SumaKwot(s.plnPozostalo, w.WartoscPLN);
    }
    if (sumy)
        *sumy = s;
    return t;
}

// The totals become template variables. Amount totals stay numeric values, while the two
// difference totals become signed text.
void DodajSumyWyciagu(ZmienneRaportu &z, const SumyWyciagu &s, int wierszy)
{
    z.insert(QStringLiteral("SUMAWPLAT"), W::Kwota(s.wplaty));
    z.insert(QStringLiteral("SUMAWYPLAT"), W::Kwota(s.wyplaty));
    z.insert(QStringLiteral("SUMAPLNWPLAT"), W::Kwota(s.plnWplat));
    z.insert(QStringLiteral("SUMAPLNWYPLAT"), W::Kwota(s.plnWyplat));
    z.insert(QStringLiteral("SUMAROZNICPLUS"), W::Tekst(QStringLiteral("+ ") + Kwota(s.roznicePlus)));
    // As in TekstSumyUjemnej, a negative total is negated so the literal "- " is not doubled; no "
    // PLN" suffix is added here.
    z.insert(QStringLiteral("SUMAROZNICMINUS"),
             W::Tekst(QStringLiteral("- ") +
                      Kwota(s.rozniceMinus < 0 ? PrzeciwnaKwota(s.rozniceMinus) : s.rozniceMinus)));
    z.insert(QStringLiteral("SUMAPOZOSTALO"), W::Kwota(s.pozostalo));
    z.insert(QStringLiteral("SUMAPLNPOZOSTALO"), W::Kwota(s.plnPozostalo));
    // LICZBA comes from the caller's count, not from the totals.
    z.insert(QStringLiteral("LICZBA"), W::Liczba(wierszy));
}
