// Import benchmark (run by hand): bench_importy [entries] [template] [runs]
//  1. an MT940 file of `entries` entries (default 10000, CP852, tilde subfields) into a
//     currency account that already holds 100,000 posted operations;
//  2. a JPK_FA file of `entries` foreign-currency invoices into a sales register of 100,000
//     documents (the buyers already among the contractors).
// Each import is timed against the bare inserts of the same rows through the database API in
// one transaction, into the same account or register: the baseline runs before and after every
// measured run (B M B M ... B, `runs` measured runs, default 3), and the best of each is taken.
// Every JPK_FA run imports a month of its own (March, April, ...), so each finds its month as
// empty as the first did; the baseline writes the same documents a year later.
// Besides the figures, one line per goal: RATIO <name> <measured> <goal>.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "Importy/ImportJPKFA.h"
#include "Importy/ImportMT940.h"
#include "Importy/MT940.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// The currency id given to the account, the documents, the imports and every baseline row.
constexpr int Euro = 698582;
// The number of posted operations and of register documents the set-up creates before anything is
// measured.
constexpr int Istniejace = 100000;

// Reads the process's peak resident size with getrusage. On Linux ru_maxrss is in kilobytes, so
// dividing by 1024 gives MB. It is a peak that never falls, so a later reading can only equal or
// exceed an earlier one.
long SzczytPamieciMB()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Inserts a currency account for company 1 and returns its id through RETURNING. It commits at
// once, so the set-up and the imports that follow, each in its own transaction, can use the
// account.
int NoweKonto(const QString &numer)
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, :W, 'Bank', :N, '2010-01-01', 0, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.UstawInt(QStringLiteral("W"), Euro);
    q.UstawTekst(QStringLiteral("N"), numer);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// Fills the account with Istniejace posted operations ('Y') in one transaction, 30 to a day from
// 2015-01-01. For example, i = 59 gives day 1, which is 2015-01-02, and the last operation falls
// 3333 days after the start.
void PosteOperacje(int konto)
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, "
                                   "DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, "
                                   "DATAPRZELI, ZAKSIEGOWANY, OPIS, NIEOBLICZAJ, DOIDRACHUNEK) VALUES (:K, 1, 1, :W, "
                                   ":N, :D, 10000, 0, 0, 0, 0, 40000, 1, '001/A/NBP', :D, 'Y', 'operacja', 'N', 0)"));
    // K and W stay the same for every row, so they are bound once; only N and D change inside the
    // loop.
    q.UstawInt(QStringLiteral("K"), konto);
    q.UstawInt(QStringLiteral("W"), Euro);
    for (int i = 0; i < Istniejace; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("OP/%1").arg(i));
        q.UstawDate(QStringLiteral("D"), QDate(2015, 1, 1).addDays(i / 30));
        q.Wykonaj();
    }
    tr.Commit();
}

// Fills the sales register with Istniejace documents, 30 to a day, and adds 100 contractors with
// NIPs DE100000000 to DE100000099. Those are the NIPs PlikJPK gives its buyers (DE plus 100000000
// + i % 100), so every imported buyer is already known.
void Dokumenty()
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, "
                                   "JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (0, 1, :N, "
                                   ":D, 1000000, 0, 43000, 1, :W, 1, 0, 0)"));
    q.UstawInt(QStringLiteral("W"), Euro);
    for (int i = 0; i < Istniejace; ++i) {
        q.UstawTekst(QStringLiteral("N"), QStringLiteral("DOK/%1/2015").arg(i));
        q.UstawDate(QStringLiteral("D"), QDate(2015, 1, 1).addDays(i / 30));
        q.Wykonaj();
    }
    Zapytanie k(tr, QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES (:N, :NIP, 1)"));
    for (int i = 0; i < 100; ++i) {
        k.UstawTekst(QStringLiteral("N"), QStringLiteral("Odbiorca %1").arg(i));
        k.UstawTekst(QStringLiteral("NIP"), QStringLiteral("DE%1").arg(100000000 + i));
        k.Wykonaj();
    }
    tr.Commit();
}

// Builds an MT940 statement of `ile` entries, 40 to a day from 2025-01-02. Every third entry (i %
// 3 == 0) is marked D and the others C. The amount is 1 + i % 9000 with i % 100 as its two
// decimals, so i = 3 gives D 4,03. Each :86: field spreads its ~ subfields over several lines.
QByteArray TrescMT940(int ile)
{
    QString t = QStringLiteral(":20:BENCH\r\n:25:/PL61109010140000071219812874\r\n:28C:1\r\n:60F:C250101EUR0,00\r\n");
    const QDate od(2025, 1, 2);
    for (int i = 0; i < ile; ++i) {
        const QDate d = od.addDays(i / 40);
        const QString dd = d.toString(QStringLiteral("yyMMdd"));
        // The date appears as yyMMdd and then as MMdd (dd.mid(2)). The reference after // is the
        // entry's index, so every entry's reference differs.
        t += QStringLiteral(":61:%1%2%3%4,%5NTRFNONREF//%6\r\n")
                 .arg(dd, dd.mid(2), i % 3 ? QStringLiteral("C") : QStringLiteral("D"))
                 .arg(1 + i % 9000)
                 .arg(i % 100, 2, 10, QLatin1Char('0'))
                 .arg(i);
        t += QStringLiteral(":86:020~00PRZELEW ZAGRANICZNY\r\n~20FAKTURA %1 ZAPŁATA ZA USŁUGĘ\r\n"
                            "~32KONTRAHENT NR %2 SPÓŁKA Z OGRANICZON\r\n~33Ą ODPOWIEDZIALNOŚCIĄ\r\n")
                 .arg(i)
                 .arg(i % 100);
    }
    t += QStringLiteral(":62F:C250101EUR0,00\r\n");
    QByteArray b;
    // The five cases are exactly the non-ASCII letters used in the :86: text above.
    for (QChar z : t) { // CP852 for the few Polish letters used, ASCII otherwise
        switch (z.unicode()) {
        case u'Ł': b.append('\x9D'); break;
        case u'Ę': b.append('\xA8'); break;
        case u'Ó': b.append('\xE0'); break;
        case u'Ą': b.append('\xA4'); break;
        case u'Ś': b.append('\x97'); break;
        default: b.append(char(z.unicode()));
        }
    }
    return b;
}

// Invoice i of the benchmark's files: its day of March 2025, buyer, net, VAT and VAT in PLN.
struct FakturaBench
{
    int dzien, odbiorca;
    Money netto, vat, vatPLN;
};
// Derives invoice i from i alone, so every JPK file and every baseline pass produce the same days,
// buyers and amounts. For example, i = 5030 gives day 19, buyer 30, net 130 and VAT 53, each times
// SkalaKwoty. vatPLN also carries 1200 below the whole units.
FakturaBench Faktura(int i)
{
    return {1 + i % 28, i % 100, Money(100 + i % 5000) * SkalaKwoty, Money(23 + i % 1000) * SkalaKwoty,
            Money(99 + i % 4000) * SkalaKwoty + 1200};
}

// Builds the JPK_FA file for run `przebieg`, covering month 3 + przebieg of 2025. DataDo is the
// month's last day (addMonths(1).addDays(-1)), so run 1 gives 2025-04-01 to 2025-04-30. Invoice
// numbers FE/<run>/<i>/2025 differ between runs.
QByteArray PlikJPK(int ile, int przebieg)
{
    // each run has a month of its own (March, April, ...): every run imports into a month the
    // view shows empty, as the first
    const QDate miesiac(2025, 3 + przebieg, 1);
    QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2019/09/27/09271/\">\n"
                   "<Naglowek><DataOd>" + miesiac.toString(Qt::ISODate).toLatin1() + "</DataOd><DataDo>"
                   + miesiac.addMonths(1).addDays(-1).toString(Qt::ISODate).toLatin1() + "</DataDo></Naglowek>\n";
    for (int i = 0; i < ile; ++i) {
        const FakturaBench f = Faktura(i);
        // Each chained arg fills the lowest remaining marker, so the calls below fill %1 to %9 in
        // turn. P_1 thus becomes yyyy-MM-dd. The amounts are whole units (integer division by
        // SkalaKwoty) followed by fixed decimals.
        t += QStringLiteral("<Faktura><KodWaluty>EUR</KodWaluty><P_1>%9-%1</P_1><P_2A>FE/%8/%2/2025</P_2A>"
                            "<P_3A>Odbiorca %3</P_3A><P_5B>DE%4</P_5B><P_13_1>%5.00</P_13_1><P_14_1>%6.00</P_14_1>"
                            "<P_14_1W>%7.12</P_14_1W><P_15>1</P_15><RodzajFaktury>VAT</RodzajFaktury></Faktura>\n")
                 .arg(f.dzien, 2, 10, QLatin1Char('0'))
                 .arg(i)
                 .arg(f.odbiorca)
                 .arg(100000000 + f.odbiorca)
                 .arg(f.netto / SkalaKwoty)
                 .arg(f.vat / SkalaKwoty)
                 .arg(f.vatPLN / SkalaKwoty)
                 .arg(przebieg)
                 .arg(miesiac.toString(QStringLiteral("yyyy-MM")))
                 .toUtf8();
    }
    t += "</JPK>\n";
    return t;
}

double Sekundy(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// The best of several runs, and all of them for the record.
struct Czasy
{
    // Holds a value only after the first dodaj; until then it is 0.
    double najlepszy = 0;
    QStringList wszystkie;
    void dodaj(double s)
    {
        // The first time sets the best outright, since a min against the initial 0 would always
        // keep 0.
        najlepszy = wszystkie.isEmpty() ? s : std::min(najlepszy, s);
        wszystkie.append(QString::number(s, 'f', 3));
    }
    // Shows the best time and then every time in the order it was added, each with three decimals.
    QString tekst() const { return QStringLiteral("best %1 s (%2)").arg(najlepszy, 0, 'f', 3).arg(wszystkie.join(u' ')); }
};

// Runs the baseline before and after each of `przebiegi` measured runs (B M B M ... B).
void Porownaj(int przebiegi, const std::function<void(int)> &baza, const std::function<void(int)> &pomiar,
              Czasy &czasyBazy, Czasy &czasyPomiaru)
{
    QElapsedTimer t;
    // Runs przebiegi + 1 passes and breaks out before the last measured run. With 3 that is B M B
    // M B M B: four baseline runs and three measured ones. Baseline callbacks receive 0..przebiegi
    // and measured ones 0..przebiegi-1.
    for (int i = 0; i <= przebiegi; ++i) {
        t.start();
        baza(i);
        czasyBazy.dodaj(Sekundy(t));
        if (i == przebiegi)
            break;
        t.start();
        pomiar(i);
        czasyPomiaru.dodaj(Sekundy(t));
    }
}

void Wspolczynnik(const char *nazwa, const Czasy &pomiar, const Czasy &baza, double cel)
{
    // Prints the best measured time divided by the best baseline time, then the goal with one
    // decimal.
    std::printf("RATIO %s %.2f %.1f\n", nazwa, pomiar.najlepszy / baza.najlepszy, cel);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Any count below 100, including a non-numeric argument (toInt gives 0), becomes 100; likewise
    // the run count is at least 3. An empty template argument falls back to the default path.
    const int ile = a.size() > 1 ? std::max(100, a[1].toInt()) : 10000;
    const QString szablon = a.size() > 2 && !a[2].isEmpty() ? a[2] : app.applicationDirPath() + QStringLiteral("/../bin/qx");
    const int przebiegi = a.size() > 3 ? std::max(3, a[3].toInt()) : 3;

    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("bench.fdb"));
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "bench_importy: no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    // Gives the owner read and write on the copy, whatever permissions the template has, so the
    // database can be written.
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
    FolderRoboczy = katalog.path();
    // Every message gets the default answer for its flags, so nothing stops a run to wait for
    // input.
    UstawObslugeKomunikatow([](const QString &, const QString &, int flagi) { return DomyslnaOdpowiedz(flagi); });

    try {
        DataModule1 = new TDataModule1;
        DataModule1->IBDatabase1.Polacz(plik);
        AktualizujBaze(DataModule1->IBDatabase1);
        DataModule1->IBDatabase1.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Bench')"));
        // Matches the IDFIRMA 1 that every insert in this program uses.
        IDFirma = 1;
        const int konto = NoweKonto(QStringLiteral("61109010140000071219812874"));
        PosteOperacje(konto);
        Dokumenty();
        std::printf("set-up: %d operations, %d documents; peak memory %ld MB\n", Istniejace, Istniejace,
                    SzczytPamieciMB());

        // ---- MT940 --------------------------------------------------------------------------
        // the baseline writes the rows the import writes, into the same account
        const QString plikMT = katalog.filePath(QStringLiteral("wyciag.sta"));
        {
            // The file is closed when it goes out of scope, before any import reads it.
            QFile f(plikMT);
            f.open(QIODevice::WriteOnly);
            f.write(TrescMT940(ile));
        }
        // The baseline writes the entries parsed from the same content, so both sides write the
        // same rows. The parsing happens here, outside every timed span.
        const PlikMT940 odczyt = CzytajMT940(TrescMT940(ile), QStringLiteral("EUR"));
        Czasy surowe, importu;
        int zapisane = 0;
        const long pamiecPrzed = SzczytPamieciMB();
        Porownaj(
            przebiegi,
            [&](int) {
                Transakcja tr(BazaDanych());
                Zapytanie q(tr, QStringLiteral(
                    "INSERT INTO RACHUNEK (IDFIRMA, IDRACHUNKIWAL, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO, "
                    "DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, IDKONTRAHENT, "
                    "IDRODZAJETABEL, OPIS, NIEOBLICZAJ, ROZNICADODATNIA, RAVG, DOIDRACHUNEK, KONTRAH_MT) VALUES (1, "
                    ":K, :NUMER, :DATA, :DATAPRZELI, :DEBET, :CREDIT, 0, 0, 0, 0, 1, '', :W, 1, 30, :OPIS, 'N', 0, 0, "
                    "0, :KONTRAH_MT) RETURNING IDRACHUNEK"));
                // The generated content holds a single statement, so wyciagi[0] holds every entry.
                for (const WpisMT940 &w : odczyt.wyciagi[0].wpisy) {
                    q.UstawInt(QStringLiteral("K"), konto);
                    q.UstawInt(QStringLiteral("W"), Euro);
                    q.UstawTekst(QStringLiteral("NUMER"), w.numer);
                    q.UstawDate(QStringLiteral("DATA"), w.data);
                    q.UstawDate(QStringLiteral("DATAPRZELI"), w.dataKursu);
                    // Entries marked C go into DEBET and all the others into CREDIT.
                    q.UstawKwote(QStringLiteral("DEBET"), w.znak == QLatin1String("C") ? w.kwota : 0);
                    q.UstawKwote(QStringLiteral("CREDIT"), w.znak == QLatin1String("C") ? 0 : w.kwota);
                    q.UstawTekst(QStringLiteral("OPIS"), w.opis);
                    q.UstawTekst(QStringLiteral("KONTRAH_MT"), w.kontrahent);
                    q.Wykonaj();
                }
                tr.Commit();
            },
            [&](int) { zapisane = ImportujMT940(plikMT, 1, konto, Euro).operacje; }, surowe, importu);
        std::printf("MT940: %d entries into an account of %d operations and more: import %s; bare inserts %s; rows "
                    "written %d; peak memory %ld MB (before %ld MB)\n",
                    ile, Istniejace, qPrintable(importu.tekst()), qPrintable(surowe.tekst()), zapisane,
                    SzczytPamieciMB(), pamiecPrzed);
        Wspolczynnik("mt940_import", importu, surowe, 2.0);

        // ---- JPK_FA -------------------------------------------------------------------------
        // the baseline writes the documents the import writes (gross mode), into the same
        // register; each run has numbers of its own, so no duplicate question stops it
        QList<int> odbiorcy;
        {
            // Looks up the contractor id of each of the 100 buyers by NIP, so odbiorcy[n] is the
            // id of buyer n. The transaction only reads and is never committed.
            Transakcja tr(BazaDanych());
            Zapytanie q(tr, QStringLiteral("SELECT IDKONTRAHENT FROM KONTRAHENT WHERE IDFIRMA = 1 AND NIP = :NIP"));
            for (int i = 0; i < 100; ++i) {
                q.UstawTekst(QStringLiteral("NIP"), QStringLiteral("DE%1").arg(100000000 + i));
                q.Otworz();
                odbiorcy.append(q.Int(0));
                q.Zamknij();
            }
        }
        // The unit of the currency is read once, outside the timed runs.
        const int jednostka = JednostkaWaluty(Euro);
        QStringList plikiJPK;
        // Writes one file per measured run before any timing starts, so run r imports its own
        // month.
        for (int r = 0; r < przebiegi; ++r) {
            plikiJPK.append(katalog.filePath(QStringLiteral("jpk%1.xml").arg(r)));
            QFile f(plikiJPK.last());
            f.open(QIODevice::WriteOnly);
            f.write(PlikJPK(ile, r));
        }
        ParametryRejestru widok;
        widok.idFirma = 1;
        Czasy suroweJPK, importuJPK;
        int dokumenty = 0;
        const long pamiecPrzedJPK = SzczytPamieciMB();
        Porownaj(
            przebiegi,
            [&](int r) {
                Transakcja tr(BazaDanych());
                Zapytanie q(tr, QStringLiteral(
                    "INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, TERMINPLATNOSCI, DATAPRZELI, NETTO, "
                    "ROZLICZONE, KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, IDGRUPA, "
                    "ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (0, 1, :NUMER, :DATA, :DATA, :DATAPRZELI, :NETTO, 0, :KURS, "
                    ":JEDNOSTKA, '', :W, :K, NULL, NULL, 0, 0) RETURNING IDREJESTR"));
                // The numbers SUR/<pass>/<i>/2025 differ across all przebiegi + 1 baseline passes.
                for (int i = 0; i < ile; ++i) {
                    // the same days a year later, outside every month the imports go into
                    const FakturaBench f = Faktura(i);
                    // Every baseline pass writes into March 2026, a month no import touches.
                    const QDate d(2026, 3, f.dzien);
                    q.UstawTekst(QStringLiteral("NUMER"), QStringLiteral("SUR/%1/%2/2025").arg(r).arg(i));
                    q.UstawDate(QStringLiteral("DATA"), d);
                    q.UstawDate(QStringLiteral("DATAPRZELI"), PoprzedniDzienRoboczy(d));
                    // Gross mode: NETTO holds net plus VAT.
                    q.UstawKwote(QStringLiteral("NETTO"), SumaKwot(f.netto, f.vat));
                    // The rate is the unit times the PLN VAT times SkalaKwoty, divided by the
                    // currency VAT. The product is formed in 128 bits so it does not overflow
                    // before the division.
                    q.UstawKurs(QStringLiteral("KURS"), IlorazCztery(__int128(jednostka) * f.vatPLN * SkalaKwoty, f.vat));
                    q.UstawInt(QStringLiteral("JEDNOSTKA"), jednostka);
                    q.UstawInt(QStringLiteral("W"), Euro);
                    q.UstawInt(QStringLiteral("K"), odbiorcy[f.odbiorca]);
                    q.Wykonaj();
                }
                tr.Commit();
            },
            [&](int r) {
                // Points the register view at month 3 + r, the same month PlikJPK(ile, r)
                // declares.
                widok.data = QDate(2025, 3 + r, 1);
                dokumenty = ImportujJPKFA(plikiJPK[r], ImportBrutto, widok).dokumenty;
            },
            suroweJPK,
            importuJPK);
        std::printf("JPK_FA: %d invoices into a register of %d documents and more: import %s; bare inserts %s; "
                    "documents written %d; peak memory %ld MB (before %ld MB)\n",
                    ile, Istniejace, qPrintable(importuJPK.tekst()), qPrintable(suroweJPK.tekst()), dokumenty,
                    SzczytPamieciMB(), pamiecPrzedJPK);
        Wspolczynnik("jpkfa_import", importuJPK, suroweJPK, 1.5);
        delete DataModule1;
        DataModule1 = nullptr;
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_importy: %s\n", qPrintable(b.komunikat()));
        return 1;
    }
    return 0;
}
