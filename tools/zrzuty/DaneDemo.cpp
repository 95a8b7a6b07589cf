/*
 * Builds a complete demonstration data set in the open database and reads back the figures
 * computed for its bank operations. UtworzDaneDemo first checks the EUR, USD and GBP currency ids,
 * then inserts the company, contractors, a group and two currency accounts. Next it imports
 * seventeen days of table A rates through the program's transfer file. After that it adds invoices
 * and EUR operations whose table number and date come from the previous working day, posts the
 * operations in view order, and settles invoices from them. Each Wstaw commits on its own, so if a
 * later step throws, the rows written before it remain.
 */
#include "DaneDemo.h"

#include "Baza/Baza.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Ksiegowosc/Zapisy.h"
#include "Kursy/TabeleKursow.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace {

// Every table import, document, operation and the prepayment use this one table kind, so they all
// refer to the same imported tables.
constexpr int TabelaA = IdTabeliNBPA;

// "4.2000" -> Money, exactly.
Money K(const char *tekst)
{
    // The amount is returned only after TekstNaKwoteDokladnie accepts the text. A literal it
    // rejects throws BladBazy and stops the whole build rather than storing a wrong amount.
    Money m = 0;
    if (!TekstNaKwoteDokladnie(QString::fromLatin1(tekst), QLatin1Char('.'), &m))
        throw BladBazy(QStringLiteral("Błędna kwota w danych przykładowych: %1").arg(QLatin1String(tekst)));
    return m;
}

// Runs one statement with named values and commits it; returns the value of `zwroc` (a
// RETURNING column) when given.
int Wstaw(const QString &sql, const QMap<QString, QVariant> &wartosci, const QString &zwroc = {})
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, sql);
    for (auto it = wartosci.cbegin(); it != wartosci.cend(); ++it) {
        const QVariant &v = it.value();
        // Binding follows the QVariant type. Amounts must be wrapped by Kw so that they arrive as
        // LongLong and go through UstawKwote. Bare ints such as ids or the unit 1 go through
        // UstawInt. QString values, including empty ones, and any other type go through
        // UstawTekst.
        if (v.typeId() == QMetaType::QDate)
            q.UstawDate(it.key(), v.toDate());
        else if (v.typeId() == QMetaType::LongLong)
            q.UstawKwote(it.key(), v.toLongLong());
        else if (v.typeId() == QMetaType::Int)
            q.UstawInt(it.key(), v.toInt());
        else
            q.UstawTekst(it.key(), v.toString());
    }
    int id = 0;
    // Without a RETURNING column the statement is only executed and the function returns 0.
    // Otherwise it is opened as a cursor so the returned column can be read before closing.
    if (zwroc.isEmpty()) {
        q.Wykonaj();
    } else {
        q.Otworz();
        id = q.Int(zwroc);
        q.Zamknij();
    }
    // Each call commits its own transaction, so every inserted row is already committed when the
    // next Wstaw starts.
    tr.Commit();
    return id;
}

// This wraps Money as qlonglong so that Wstaw binds it as an amount rather than as a plain int or
// as text.
QVariant Kw(Money m) { return QVariant::fromValue<qlonglong>(m); }

// The central bank's table A of one day, through the program's transfer file and its import.
struct DzienTabeli
{
    QDate data;
    QString numer;
    // Rates are kept as dot-decimal text so the same literal can feed both K and the comma-decimal
    // transfer file.
    const char *eur, *usd, *chf, *gbp, *huf; // HUF per 100 units
};

// The list is a function-local static, built once on first use and shared by every lookup. Its
// dates ascend, which TabelaDniaPoprzedniego relies on to return the latest earlier day.
const QList<DzienTabeli> &TabeleMarca()
{
    // Rates of our own for the demonstration (close to those of early 2025, not the bank's).
    static const QList<DzienTabeli> tabele = {
        {QDate(2025, 2, 28), QStringLiteral("041/A/NBP/2025"), "4.2000", "4.0210", "4.4620", "5.0630", "1.0420"},
        {QDate(2025, 3, 3), QStringLiteral("042/A/NBP/2025"), "4.2100", "4.0050", "4.4580", "5.0710", "1.0450"},
        {QDate(2025, 3, 4), QStringLiteral("043/A/NBP/2025"), "4.2200", "3.9870", "4.4610", "5.0820", "1.0480"},
        {QDate(2025, 3, 5), QStringLiteral("044/A/NBP/2025"), "4.2300", "3.9550", "4.4690", "5.0950", "1.0500"},
        {QDate(2025, 3, 6), QStringLiteral("045/A/NBP/2025"), "4.2500", "3.9320", "4.4770", "5.1040", "1.0530"},
        {QDate(2025, 3, 7), QStringLiteral("046/A/NBP/2025"), "4.3000", "3.9610", "4.5120", "5.1390", "1.0610"},
        {QDate(2025, 3, 10), QStringLiteral("047/A/NBP/2025"), "4.2800", "3.9540", "4.5010", "5.1220", "1.0570"},
        {QDate(2025, 3, 11), QStringLiteral("048/A/NBP/2025"), "4.2600", "3.9270", "4.4890", "5.1010", "1.0540"},
        {QDate(2025, 3, 12), QStringLiteral("049/A/NBP/2025"), "4.2700", "3.9160", "4.4930", "5.1080", "1.0560"},
        {QDate(2025, 3, 13), QStringLiteral("050/A/NBP/2025"), "4.2600", "3.9230", "4.4860", "5.0990", "1.0530"},
        {QDate(2025, 3, 14), QStringLiteral("051/A/NBP/2025"), "4.2500", "3.9120", "4.4810", "5.0920", "1.0510"},
        {QDate(2025, 3, 17), QStringLiteral("052/A/NBP/2025"), "4.1900", "3.8490", "4.4430", "5.0130", "1.0390"},
        {QDate(2025, 3, 18), QStringLiteral("053/A/NBP/2025"), "4.1700", "3.8270", "4.4310", "4.9870", "1.0360"},
        {QDate(2025, 3, 19), QStringLiteral("054/A/NBP/2025"), "4.1000", "3.7640", "4.3720", "4.9050", "1.0210"},
        {QDate(2025, 3, 20), QStringLiteral("055/A/NBP/2025"), "4.1400", "3.8060", "4.4020", "4.9520", "1.0300"},
        {QDate(2025, 3, 21), QStringLiteral("056/A/NBP/2025"), "4.1800", "3.8520", "4.4360", "4.9990", "1.0380"},
        {QDate(2025, 3, 24), QStringLiteral("057/A/NBP/2025"), "4.1900", "3.8610", "4.4420", "5.0080", "1.0400"},
    };
    return tabele;
}

// Only an exact date matches. A day with no entry, such as the weekend day 1.03.2025, throws
// BladBazy.
const DzienTabeli &Tabela(const QDate &data)
{
    for (const DzienTabeli &t : TabeleMarca())
        if (t.data == data)
            return t;
    throw BladBazy(QStringLiteral("Brak przykładowej tabeli kursów z dnia %1.").arg(data.toString(QStringLiteral("dd.MM.yyyy"))));
}

int ZapiszTabele(const DzienTabeli &t)
{
    // The file layout is the table number followed by four fields per currency: name, unit, code
    // and rate. The dot is replaced by a comma, so "4.2000" becomes "4,2000". HUF is listed with
    // unit 100 to match its per-100 rate.
    const QStringList wiersze = {
        t.numer,
        QStringLiteral("euro"), QStringLiteral("1"), QStringLiteral("EUR"), QString::fromLatin1(t.eur).replace('.', ','),
        QStringLiteral("dolar amerykański"), QStringLiteral("1"), QStringLiteral("USD"), QString::fromLatin1(t.usd).replace('.', ','),
        QStringLiteral("frank szwajcarski"), QStringLiteral("1"), QStringLiteral("CHF"), QString::fromLatin1(t.chf).replace('.', ','),
        QStringLiteral("funt szterling"), QStringLiteral("1"), QStringLiteral("GBP"), QString::fromLatin1(t.gbp).replace('.', ','),
        QStringLiteral("forint (Węgry)"), QStringLiteral("100"), QStringLiteral("HUF"), QString::fromLatin1(t.huf).replace('.', ','),
    };
    // The file is truncated on each call, so it holds only the day being imported. A failed open
    // or write throws before any import is attempted.
    QFile plik(SciezkaPlikuWalut());
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Truncate) || plik.write(WierszeCp1250(wiersze)) < 0)
        throw BladBazy(QStringLiteral("Nie można zapisać pliku %1.").arg(SciezkaPlikuWalut()));
    plik.close();
    Transakcja tr(BazaDanych());
    // The import is told the table kind and the table's date. Its result carries both the outcome
    // and the id of the stored table.
    const WynikWczytaniaTabeli w = WczytajPlikWalut(TabelaA, t.data, tr);
    // Any outcome other than Zapisana aborts the build, and the import's own error text is
    // included in the message.
    if (w.stan != WynikWczytaniaTabeli::Zapisana)
        throw BladBazy(QStringLiteral("Nie zapisano przykładowej tabeli %1: %2").arg(t.numer, w.blad));
    return w.idTabela;
}

// The previous working day's table of a date (the program's default for a rate).
const DzienTabeli &TabelaDniaPoprzedniego(const QDate &data)
{
    // The scan keeps overwriting the pointer while dates are earlier than the given one. Because
    // the list ascends, the last match is the latest earlier day: 3.03.2025 gives 28.02
    // (041/A/NBP/2025) and 18.03 gives 17.03. A date on or before 28.02 has no match and throws.
    const DzienTabeli *wynik = nullptr;
    for (const DzienTabeli &t : TabeleMarca())
        if (t.data < data)
            wynik = &t;
    if (!wynik)
        throw BladBazy(QStringLiteral("Brak przykładowej tabeli przed %1.").arg(data.toString(QStringLiteral("dd.MM.yyyy"))));
    return *wynik;
}

// Adds one document for the company through DodajDokument in a single transaction and returns its
// id. The status is passed through unchanged: callers use 0 for the FS numbers and 1 for the FZ
// numbers. idGrupa defaults to 0 when no group is given.
int Dokument(int status, int idFirma, const QString &numer, const QDate &data, int dniPlatnosci, const char *netto,
             int idWaluta, const char *kursWaluty, int idKontrahent, int idGrupa = 0)
{
    const DzienTabeli &t = TabelaDniaPoprzedniego(data);
    DaneDokumentu d;
    d.Numer = numer;
    d.Data = data;
    // The payment term is counted from the document date. For example, FZ/17 dated 6.03 with 30
    // days gets 5.04.2025.
    d.TerminPlatnosci = data.addDays(dniPlatnosci);
    d.DataPrzeli = t.data;
    d.Netto = K(netto);
    d.IDKontrahent = idKontrahent;
    d.IDWaluta = idWaluta;
    d.IDRodzajeTabel = TabelaA;
    // The rate comes from the caller, while the table number and date come from the previous day's
    // table. Callers pass the matching currency column of that same table, so the three values
    // agree.
    d.Kurs = K(kursWaluty);
    d.Jednostka = 1;
    d.NumerTabeli = t.numer;
    d.IDGrupa = idGrupa;
    return WJednejTransakcjiDokumentu([&](Transakcja &tr) { return DodajDokument(status, idFirma, d, tr); });
}

// Inserts one operation on the company's EUR account and returns the id that WstawOperacje gives
// back. UtworzDaneDemo keeps these ids in demo.Operacje and later hands them to CzytajOperacje and
// WynikiOperacji.
int Operacja(const DaneDemo &demo, const QString &numer, const QDate &data, const char *wplata, const char *wyplata,
             int idKontrahent, const QString &opis)
{
    const DzienTabeli &t = TabelaDniaPoprzedniego(data);
    DaneOperacji d;
    d.NUMER = numer;
    d.DATA = data;
    d.DATAPRZELI = t.data;
    d.DEBET = K(wplata);
    d.CREDIT = K(wyplata);
    // The currency is always EUR, so the rate is always the EUR column of the previous working
    // day's table. For example, WB 4/03 dated 10.03 gets 4.3000 from 7.03.
    d.KURS = K(t.eur);
    d.JEDNOSTKA = 1;
    d.NUMERTABELI = t.numer;
    d.IDWALUTA = demo.IDWalutaEUR;
    d.IDKONTRAHENT = idKontrahent;
    d.IDRODZAJETABEL = TabelaA;
    d.OPIS = opis;
    return WstawOperacje(demo.IDFirma, demo.IDRachunekEUR, d);
}

// A settlement taken from a posted operation of the euro account.
void RozliczZOperacji(const DaneDemo &demo, int idRejestr, int idRachunek, int idKontrahent)
{
    // The operation is read back after posting, so the settlement copies what is stored rather
    // than the values first given to Operacja.
    StanOperacji op;
    if (!CzytajOperacje(idRachunek, op))
        throw BladBazy(QStringLiteral("Brak operacji %1 w danych przykładowych.").arg(idRachunek));
    DaneRozliczenia r;
    r.Numer = op.dane.NUMER;
    r.IDKontrahent = idKontrahent;
    r.Data = op.dane.DATA;
    r.DataPrzeli = op.dane.DATAPRZELI;
    // Exactly one side of each demo operation is non-zero. A deposit settles by DEBET; a
    // withdrawal such as WB 8/03 (DEBET 0, CREDIT 1200.00) settles by 1200.00.
    r.Kwota = op.dane.DEBET > 0 ? op.dane.DEBET : op.dane.CREDIT;
    r.IDWaluta = op.dane.IDWALUTA;
    r.IDRodzajeTabel = op.dane.IDRODZAJETABEL;
    r.Kurs = op.dane.KURS;
    r.Jednostka = op.dane.JEDNOSTKA;
    r.NumerTabeli = op.dane.NUMERTABELI;
    DodajRozliczenieZOperacji(idRejestr, demo.IDFirma, r, idRachunek);
}

} // namespace

// Requires an open database with the three currencies in its dictionary and a writable transfer
// file path. Returns the ids that later callers and WynikiOperacji need.
DaneDemo UtworzDaneDemo()
{
    DaneDemo demo;
    demo.IDWalutaEUR = WalutaWgKodu(QStringLiteral("EUR"));
    const int usd = WalutaWgKodu(QStringLiteral("USD"));
    const int gbp = WalutaWgKodu(QStringLiteral("GBP"));
    // A missing currency is reported before anything is written. This leaves the database
    // untouched in that case.
    if (demo.IDWalutaEUR <= 0 || usd <= 0 || gbp <= 0)
        throw BladBazy(QStringLiteral("W słowniku walut brakuje EUR, USD lub GBP."));

    // the company and its own contractor
    demo.IDFirma = Wstaw(QStringLiteral("INSERT INTO FIRMA (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY,"
                                        " NIP, KRAJ, TELEFON) VALUES (:NAZWA1, :NAZWA2, :ULICA, :NUMERDOMU, :MIEJSCOWOSC,"
                                        " :KODPOCZTOWY, :NIP, :KRAJ, :TELEFON) RETURNING IDFIRMA"),
                         {{QStringLiteral("NAZWA1"), QStringLiteral("Sadowniczy Dom Handlowy")},
                          {QStringLiteral("NAZWA2"), QStringLiteral("Jabłoński i Wspólnicy Sp. j.")},
                          {QStringLiteral("ULICA"), QStringLiteral("Jabłoniowa")},
                          {QStringLiteral("NUMERDOMU"), QStringLiteral("12")},
                          {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Grójec")},
                          {QStringLiteral("KODPOCZTOWY"), QStringLiteral("05-600")},
                          {QStringLiteral("NIP"), QStringLiteral("123-456-32-18")},
                          {QStringLiteral("KRAJ"), QStringLiteral("Polska")},
                          {QStringLiteral("TELEFON"), QStringLiteral("48 664 00 00")}},
                         QStringLiteral("IDFIRMA"));
    DodajWlasciciela(QStringLiteral("Sadowniczy Dom Handlowy"), QStringLiteral("Jabłoński i Wspólnicy Sp. j."),
                     QStringLiteral("Jabłoniowa"), QStringLiteral("12"), QStringLiteral("Grójec"), QStringLiteral("05-600"),
                     QStringLiteral("123-456-32-18"), QString(), QString(), demo.IDFirma);
    // The contractor id of the first operation is derived from the company id. For example,
    // company id 5 gives 900000005.
    const int wlasny = demo.IDFirma + 900000000;

    const QString sqlKontrahenta =
        QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ,"
                       " TELEFON, IDFIRMA) VALUES (:NAZWA1, :NAZWA2, :ULICA, :NUMERDOMU, :MIEJSCOWOSC, :KODPOCZTOWY,"
                       " :NIP, :KRAJ, :TELEFON, :IDFIRMA) RETURNING IDKONTRAHENT");
    // All three contractors share one statement and are tied to the new company through IDFIRMA,
    // which is bound as an int.
    demo.IDKontrahentSprzedazy = Wstaw(sqlKontrahenta,
                                       {{QStringLiteral("NAZWA1"), QStringLiteral("Nordkontor Frischwaren GmbH")},
                                        {QStringLiteral("NAZWA2"), QString()},
                                        {QStringLiteral("ULICA"), QStringLiteral("Großmarktstraße")},
                                        {QStringLiteral("NUMERDOMU"), QStringLiteral("7")},
                                        {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Hamburg")},
                                        {QStringLiteral("KODPOCZTOWY"), QStringLiteral("20097")},
                                        {QStringLiteral("NIP"), QStringLiteral("DE123456789")},
                                        {QStringLiteral("KRAJ"), QStringLiteral("Niemcy")},
                                        {QStringLiteral("TELEFON"), QStringLiteral("+49 40 000 000")},
                                        {QStringLiteral("IDFIRMA"), demo.IDFirma}},
                                       QStringLiteral("IDKONTRAHENT"));
    demo.IDKontrahentZakupu = Wstaw(sqlKontrahenta,
                                    {{QStringLiteral("NAZWA1"), QStringLiteral("Ferrara Macchine Agricole S.r.l.")},
                                     {QStringLiteral("NAZWA2"), QString()},
                                     {QStringLiteral("ULICA"), QStringLiteral("Via dell'Industria")},
                                     {QStringLiteral("NUMERDOMU"), QStringLiteral("41")},
                                     {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Bologna")},
                                     {QStringLiteral("KODPOCZTOWY"), QStringLiteral("40138")},
                                     {QStringLiteral("NIP"), QStringLiteral("IT01234567890")},
                                     {QStringLiteral("KRAJ"), QStringLiteral("Włochy")},
                                     {QStringLiteral("TELEFON"), QStringLiteral("+39 051 000 000")},
                                     {QStringLiteral("IDFIRMA"), demo.IDFirma}},
                                    QStringLiteral("IDKONTRAHENT"));
    const int londyn = Wstaw(sqlKontrahenta,
                             {{QStringLiteral("NAZWA1"), QStringLiteral("Thames Fruit Importers Ltd")},
                              {QStringLiteral("NAZWA2"), QString()},
                              {QStringLiteral("ULICA"), QStringLiteral("Nine Elms Lane")},
                              {QStringLiteral("NUMERDOMU"), QStringLiteral("3")},
                              {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("London")},
                              {QStringLiteral("KODPOCZTOWY"), QStringLiteral("SW8 5NQ")},
                              {QStringLiteral("NIP"), QStringLiteral("GB123456789")},
                              {QStringLiteral("KRAJ"), QStringLiteral("Wielka Brytania")},
                              {QStringLiteral("TELEFON"), QString()},
                              {QStringLiteral("IDFIRMA"), demo.IDFirma}},
                             QStringLiteral("IDKONTRAHENT"));
    const int grupa = Wstaw(QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES (:OPIS) RETURNING IDGRUPA"),
                            {{QStringLiteral("OPIS"), QStringLiteral("Eksport UE")}}, QStringLiteral("IDGRUPA"));

    // the own currency accounts
    const QString sqlRachunku =
        QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, NUMER, BANK, IDWALUTA, DATA, OPIS, SALDOPOCZ, KURSPOCZ,"
                       " JEDNOSTKAPOCZ, METODA) VALUES (:IDFIRMA, :NUMER, :BANK, :IDWALUTA, :DATA, :OPIS, :SALDOPOCZ,"
                       " :KURSPOCZ, :JEDNOSTKAPOCZ, 0) RETURNING IDRACHUNKIWAL");
    // Both accounts open on 1.03.2025 with a zero balance and zero rate, so the EUR balance comes
    // only from the operations below. METODA is fixed at 0 inside the statement itself.
    demo.IDRachunekEUR = Wstaw(sqlRachunku,
                               {{QStringLiteral("IDFIRMA"), demo.IDFirma},
                                {QStringLiteral("NUMER"), QStringLiteral("61109010140000071219812874")},
                                {QStringLiteral("BANK"), QStringLiteral("Bank Przykładowy S.A.")},
                                {QStringLiteral("IDWALUTA"), demo.IDWalutaEUR},
                                {QStringLiteral("DATA"), QDate(2025, 3, 1)},
                                {QStringLiteral("OPIS"), QStringLiteral("rachunek EUR")},
                                {QStringLiteral("SALDOPOCZ"), Kw(0)},
                                {QStringLiteral("KURSPOCZ"), Kw(0)},
                                {QStringLiteral("JEDNOSTKAPOCZ"), 1}},
                               QStringLiteral("IDRACHUNKIWAL"));
    demo.IDRachunekUSD = Wstaw(sqlRachunku,
                               {{QStringLiteral("IDFIRMA"), demo.IDFirma},
                                {QStringLiteral("NUMER"), QStringLiteral("27109010140000071219813001")},
                                {QStringLiteral("BANK"), QStringLiteral("Bank Przykładowy S.A.")},
                                {QStringLiteral("IDWALUTA"), usd},
                                {QStringLiteral("DATA"), QDate(2025, 3, 1)},
                                {QStringLiteral("OPIS"), QStringLiteral("rachunek USD")},
                                {QStringLiteral("SALDOPOCZ"), Kw(0)},
                                {QStringLiteral("KURSPOCZ"), Kw(0)},
                                {QStringLiteral("JEDNOSTKAPOCZ"), 1}},
                               QStringLiteral("IDRACHUNKIWAL"));

    // table A of every working day from 28.02 to 24.03.2025
    for (const DzienTabeli &t : TabeleMarca())
        demo.IDTabeliOstatniej = ZapiszTabele(t);

    // the registers of March
    const int nord = demo.IDKontrahentSprzedazy, ferrara = demo.IDKontrahentZakupu, eur = demo.IDWalutaEUR;
    // Each rate is taken from the previous working day's table, the same table Dokument records.
    // FS/2 dated 4.03 takes GBP 5.0710 from 3.03. FS/3 dated 5.03 takes EUR 4.2200 from 4.03.
    // FZ/24 dated 20.03 takes USD 3.7640 from 19.03.
    Dokument(0, demo.IDFirma, QStringLiteral("FS/2/2025"), QDate(2025, 3, 4), 14, "1850.00", gbp,
             TabelaDniaPoprzedniego(QDate(2025, 3, 4)).gbp, londyn);
    demo.IDFakturaSprzedazy = Dokument(0, demo.IDFirma, QStringLiteral("FS/3/2025"), QDate(2025, 3, 5), 14, "900.00",
                                       eur, TabelaDniaPoprzedniego(QDate(2025, 3, 5)).eur, nord, grupa);
    Dokument(0, demo.IDFirma, QStringLiteral("FS/4/2025"), QDate(2025, 3, 18), 21, "3100.00", eur,
             TabelaDniaPoprzedniego(QDate(2025, 3, 18)).eur, nord, grupa);
    demo.IDFakturaZakupu = Dokument(1, demo.IDFirma, QStringLiteral("FZ/17/2025"), QDate(2025, 3, 6), 30, "1500.00",
                                    eur, TabelaDniaPoprzedniego(QDate(2025, 3, 6)).eur, ferrara);
    const int fz21 = Dokument(1, demo.IDFirma, QStringLiteral("FZ/21/2025"), QDate(2025, 3, 18), 14, "500.00", eur,
                              TabelaDniaPoprzedniego(QDate(2025, 3, 18)).eur, ferrara);
    Dokument(1, demo.IDFirma, QStringLiteral("FZ/24/2025"), QDate(2025, 3, 20), 30, "980.00", usd,
             TabelaDniaPoprzedniego(QDate(2025, 3, 20)).usd, ferrara);

    // the manual's example: three deposits, two withdrawals, posted in order
    demo.Operacje = {
        Operacja(demo, QStringLiteral("WB 1/03/2025"), QDate(2025, 3, 3), "1000.00", "0", wlasny,
                 QStringLiteral("zakup waluty w banku")),
        Operacja(demo, QStringLiteral("WB 4/03/2025"), QDate(2025, 3, 10), "500.00", "0", nord,
                 QStringLiteral("zapłata za FS/3/2025")),
        Operacja(demo, QStringLiteral("WB 8/03/2025"), QDate(2025, 3, 17), "0", "1200.00", ferrara,
                 QStringLiteral("zapłata za FZ/17/2025")),
        Operacja(demo, QStringLiteral("WB 10/03/2025"), QDate(2025, 3, 20), "400.00", "0", nord,
                 QStringLiteral("zapłata za FS/3/2025")),
        Operacja(demo, QStringLiteral("WB 12/03/2025"), QDate(2025, 3, 24), "0", "500.00", ferrara,
                 QStringLiteral("zapłata za FZ/21/2025")),
    };
    // The view is loaded after all five inserts, and each position is posted by its index in view
    // order. A failed posting throws with a 1-based number. The EUR balance moves 1000, 1500, 300,
    // 700 and 200.
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(demo.IDRachunekEUR);
    for (int i = 0; i < widok.size(); ++i)
        if (!ZaksiegujOperacje(widok, i))
            throw BladBazy(QStringLiteral("Nie zaksięgowano operacji przykładowej nr %1.").arg(i + 1));

    // the invoices settled from the operations
    RozliczZOperacji(demo, demo.IDFakturaSprzedazy, demo.Operacje.at(1), nord);
    // Together with the call above, the deposits of 500.00 and 400.00 add up to FS/3's 900.00. The
    // next call settles 1200.00 of FZ/17's 1500.00, leaving 300.00 open, and the last settles all
    // 500.00 of FZ/21.
    RozliczZOperacji(demo, demo.IDFakturaSprzedazy, demo.Operacje.at(3), nord);
    RozliczZOperacji(demo, demo.IDFakturaZakupu, demo.Operacje.at(2), ferrara);
    RozliczZOperacji(demo, fz21, demo.Operacje.at(4), ferrara);

    // a prepayment received before its invoice
    DaneRozliczenia przedplata;
    // The prepayment is written straight into RejestrPrzedplatSprzedazy for the German contractor,
    // without any operation behind it.
    przedplata.Numer = QStringLiteral("zaliczka 04/2025");
    przedplata.IDKontrahent = nord;
    przedplata.Data = QDate(2025, 3, 21);
    przedplata.DataPrzeli = QDate(2025, 3, 20);
    przedplata.Kwota = K("600.00");
    przedplata.IDWaluta = eur;
    przedplata.IDRodzajeTabel = TabelaA;
    // The rate and number come from the 20.03 table, EUR 4.1400 and 055/A/NBP/2025. That table is
    // also the previous working day of the 21.03 date.
    przedplata.Kurs = K(Tabela(QDate(2025, 3, 20)).eur);
    przedplata.NumerTabeli = Tabela(QDate(2025, 3, 20)).numer;
    DodajRozliczenie(RejestrPrzedplatSprzedazy, demo.IDFirma, przedplata);
    return demo;
}

// Reads back stored and computed columns for the given operation ids within one read-only
// transaction, reusing a single prepared query. The output keeps the input order, and an empty
// input gives an empty list.
QList<WynikOperacji> WynikiOperacji(const QList<int> &idy)
{
    QList<WynikOperacji> wyniki;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT NUMER, DATA, DEBET, CREDIT, KURS, SALDO, ROZNICADODATNIA, RAVG, HISTORFIFO,"
                                   " HISTORAVG FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
    for (int id : idy) {
        q.UstawInt(QStringLiteral("ID"), id);
        q.Otworz();
        // An id with no row is skipped silently, so the result can be shorter than idy and no
        // longer lines up with it by index.
        if (!q.Eof()) {
            WynikOperacji w;
            w.NUMER = q.Tekst("NUMER");
            w.DATA = q.Data("DATA");
            w.DEBET = q.Kwota("DEBET");
            w.CREDIT = q.Kwota("CREDIT");
            w.KURS = q.Kwota("KURS");
            w.SALDO = q.Kwota("SALDO");
            w.ROZNICADODATNIA = q.Kwota("ROZNICADODATNIA");
            w.RAVG = q.Kwota("RAVG");
            w.HISTORFIFO = q.Kwota("HISTORFIFO");
            w.HISTORAVG = q.Kwota("HISTORAVG");
            wyniki << w;
        }
        q.Zamknij();
    }
    tr.Commit();
    return wyniki;
}
