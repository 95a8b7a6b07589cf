// Balances of the own currency accounts and the FIFO walks: valuation of the consumed layers,
// their marks and historical rows, the releases, the caller's transaction and two workstations
// consuming the same layer.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Uslugi/Narzedzia.h"
#include "Ksiegowosc/Rachunki.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <memory>

namespace {

// "12.3456" -> Money, exactly.
Money M(const char *tekst)
{
    const QString t = QString::fromLatin1(tekst);
    const bool minus = t.startsWith(QLatin1Char('-'));
    const QString a = minus ? t.mid(1) : t;
    const int kropka = a.indexOf(QLatin1Char('.'));
    const qint64 calosc = (kropka < 0 ? a : a.left(kropka)).toLongLong();
    // The fraction is padded on the right to four digits, so "4.2" reads as 2000 and "120.015" as
    // 150, which puts it in units of the fourth decimal before it is added to the scaled whole
    // part.
    const qint64 ulamek = (kropka < 0 ? QString() : a.mid(kropka + 1)).leftJustified(4, QLatin1Char('0')).toLongLong();
    const qint64 v = calosc * SkalaKwoty + ulamek;
    // The sign is stripped before parsing and applied at the end, so "-0.0003" gives -3 instead of
    // losing its sign in a whole part of "-0".
    return minus ? -v : v;
}

// Matches the IDFIRMA of the company row that init inserts, so every account and operation row
// belongs to that company.
constexpr int Firma = 7;
// The currency id written into every account and operation row; wierszHistoryczny checks that the
// historical row carries it.
constexpr int Euro = 698582;
// Day zero of every fixture date: each layer's `dzien` is added to it, including negative and very
// large offsets.
const QDate Poczatek(2024, 1, 1);

// One operation of the fixture: a deposit ('W', DEBET) or a withdrawal ('P', CREDIT) on day
// `dzien` after the start, with its settled mark (DEBETROZLICZ of a deposit, CREDITROZLICZ of a
// withdrawal).
struct Warstwa
{
    // DodajWarstwe tests only for 'W', so any other character makes a withdrawal.
    char rodzaj = 'W';
    int dzien = 0;
    Money kwota = 0;
    // The fixtures also use -1 here for withdrawals; the walks on withdrawals skip such rows and
    // leave the -1 in place.
    Money rozliczone = 0;
    Money kurs = 0;
    // Divisor of the rate; the valuation tables use 1, 100 and 10000, and 0 still lets the layer
    // be consumed but gives no PLN value.
    int jednostka = 1;
    // Written to KOREKTAPLN; a walk adds its share in proportion to the part consumed, e.g. 0.05 x
    // 30 / 100 = 0.015.
    Money korekta = 0;
    // Stored as 'Y' or 'N' in ZAKSIEGOWANY; unposted rows are left out of the walks and sums.
    bool zaksiegowana = true;
};
using Warstwy = QList<Warstwa>;
using Kwoty = QList<qint64>;

// Builds a deposit; the defaults give unit 1, no correction and a posted row, so most fixtures
// only state day, amount, mark and rate.
Warstwa W(int dzien, const char *kwota, const char *rozliczone, const char *kurs, int jednostka = 1,
          const char *korekta = "0", bool zaksiegowana = true)
{
    return {'W', dzien, M(kwota), M(rozliczone), M(kurs), jednostka, M(korekta), zaksiegowana};
}
// The withdrawal counterpart of W, with the same defaults.
Warstwa P(int dzien, const char *kwota, const char *rozliczone, const char *kurs, int jednostka = 1,
          const char *korekta = "0", bool zaksiegowana = true)
{
    return {'P', dzien, M(kwota), M(rozliczone), M(kurs), jednostka, M(korekta), zaksiegowana};
}

// Expected amounts for the table columns, each parsed exactly by M, so they compare directly with
// the Money values read back.
Kwoty Ks(std::initializer_list<const char *> teksty)
{
    Kwoty k;
    for (const char *t : teksty)
        k << M(t);
    return k;
}

// Selects which library call Uruchom makes; the two FIFO steps value and record history, the
// others only move the settled marks.
enum Krok { WplatyFIFO, WyplatyFIFO, KwoteWplat, KwoteWyplat, CofnijWplat, CofnijWyplat };

// ---- fixture rows, written with plain SQL -----------------------------------------------

int NoweKonto(Money saldoPoczatkowe = 0)
{
    // Runs in its own committed transaction and returns the generated account id through
    // RETURNING; the opening balance defaults to 0.
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (:F, :W, 'Bank', '12345', :D, :S, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.UstawInt(QStringLiteral("F"), Firma);
    q.UstawInt(QStringLiteral("W"), Euro);
    q.UstawDate(QStringLiteral("D"), Poczatek);
    q.UstawKwote(QStringLiteral("S"), saldoPoczatkowe);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// Descriptive columns of an operation row. wierszHistoryczny checks they are copied into the
// historical row, and salda sets `saldo` to test which row's SALDO counts.
struct Szczegoly
{
    QString numer = QStringLiteral("OP");
    QString numerTabeli;
    QString opis;
    QDate dataPrzeli;
    Money saldo = 0;
};

// Inserts one RACHUNEK row and commits it before returning its id. The amount and the mark go to
// the DEBET side for a deposit and to the CREDIT side otherwise, and the other side is set to 0.
int DodajWarstwe(int konto, const Warstwa &w, const Szczegoly &s = {})
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral(
                        "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, "
                        "CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, "
                        "ZAKSIEGOWANY, OPIS, KOREKTAPLN, NIEOBLICZAJ, DOIDRACHUNEK) VALUES (:K, :F, 1, :W, :NUMER, "
                        ":DATA, :DEBET, :CREDIT, :SALDO, :DR, :CR, :KURS, :J, :NT, :DP, :Z, :OPIS, :KOR, 'N', 0) "
                        "RETURNING IDRACHUNEK"));
    const bool wplata = w.rodzaj == 'W';
    const QDate data = Poczatek.addDays(w.dzien);
    q.UstawInt(QStringLiteral("K"), konto);
    q.UstawInt(QStringLiteral("F"), Firma);
    q.UstawInt(QStringLiteral("W"), Euro);
    q.UstawTekst(QStringLiteral("NUMER"), s.numer);
    q.UstawDate(QStringLiteral("DATA"), data);
    q.UstawKwote(QStringLiteral("DEBET"), wplata ? w.kwota : 0);
    q.UstawKwote(QStringLiteral("CREDIT"), wplata ? 0 : w.kwota);
    q.UstawKwote(QStringLiteral("SALDO"), s.saldo);
    q.UstawKwote(QStringLiteral("DR"), wplata ? w.rozliczone : 0);
    q.UstawKwote(QStringLiteral("CR"), wplata ? 0 : w.rozliczone);
    q.UstawKurs(QStringLiteral("KURS"), w.kurs);
    q.UstawInt(QStringLiteral("J"), w.jednostka);
    q.UstawTekst(QStringLiteral("NT"), s.numerTabeli);
    // A default QDate is invalid, so unless a test sets it, DATAPRZELI equals the operation date.
    q.UstawDate(QStringLiteral("DP"), s.dataPrzeli.isValid() ? s.dataPrzeli : data);
    q.UstawTekst(QStringLiteral("Z"), w.zaksiegowana ? QStringLiteral("Y") : QStringLiteral("N"));
    q.UstawTekst(QStringLiteral("OPIS"), s.opis);
    q.UstawKwote(QStringLiteral("KOR"), w.korekta);
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// The settled mark of each operation (DEBETROZLICZ of a deposit, CREDITROZLICZ of a withdrawal).
Kwoty Znaczniki(const QList<int> &ids, const Warstwy &warstwy)
{
    Kwoty k;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT DEBETROZLICZ, CREDITROZLICZ FROM RACHUNEK WHERE IDRACHUNEK=:ID"));
    for (int i = 0; i < ids.size(); ++i) {
        q.UstawInt(QStringLiteral("ID"), ids[i]);
        q.Otworz();
        k << q.Kwota(warstwy[i].rodzaj == 'W' ? 0 : 1);
        q.Zamknij();
    }
    return k;
}

// DEBET of the historical rows of an operation, in the order they were written.
Kwoty Historia(int idRachunek)
{
    // Historical rows are tied to the operation being posted, not to the layer consumed, so one
    // operation can collect rows from several layers and several walks.
    Kwoty k;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT DEBET FROM HISTORYCZNE WHERE IDRACHUNEK=:ID ORDER BY IDHISTORYCZNE"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        k << q.Kwota(0);
    return k;
}

// Records this attachment has read so far (by index and in sequence).
qint64 OdczytaneRekordy()
{
    // Reads the server's monitoring tables for the current connection. The counter is cumulative,
    // so callers take the difference between two readings.
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT r.MON$RECORD_IDX_READS + r.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS a "
                                   "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
                                   "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.Otworz();
    return q.Int64(0);
}

int LiczbaHistorycznych()
{
    // Counts over the whole table, so 0 proves that no walk left a historical row for any
    // operation.
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT COUNT(*) FROM HISTORYCZNE"));
    q.Otworz();
    return q.Int(0);
}

// Both fields start at 0; steps that return nothing leave them so, which is why their table rows
// expect 0 PLN and 0 rest.
struct Wynik
{
    Money pln = 0;
    Money reszta = 0;
};

// Only the two FIFO walks fill `pln`, and they write the uncovered rest into `w.reszta` by
// reference. `pozostawiona` reaches only the two undo calls. The tests pass `tr` as null to run a
// call on its own.
Wynik Uruchom(Krok krok, int konto, int operacja, Money kwota, Money pozostawiona, Transakcja *tr)
{
    Wynik w;
    switch (krok) {
    case WplatyFIFO:
        w.pln = RozliczWplatyFIFO(konto, operacja, w.reszta, kwota, tr);
        break;
    case WyplatyFIFO:
        w.pln = RozliczWyplatyFIFO(konto, operacja, w.reszta, kwota, tr);
        break;
    case KwoteWplat:
        RozliczKwoteWplat(konto, kwota, tr);
        break;
    case KwoteWyplat:
        RozliczKwoteWyplat(konto, kwota, tr);
        break;
    case CofnijWplat:
        CofnijRozliczenieWplat(konto, kwota, pozostawiona, tr);
        break;
    case CofnijWyplat:
        CofnijRozliczenieWyplat(konto, kwota, pozostawiona, tr);
        break;
    }
    return w;
}

} // namespace

// Registers the fixture types with Qt's metatype system so the test table columns and QFETCH can
// hold them.
Q_DECLARE_METATYPE(Warstwy)
Q_DECLARE_METATYPE(Krok)

class TestRachunki : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> dane;

private slots:
    // a fresh upgraded database with the company for every test
    void init()
    {
        // Each test gets its own DaneTestowe with company 7 inserted, so account and row ids start
        // fresh for every row of a data-driven test.
        dane = std::make_unique<DaneTestowe>(
            QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma testowa');"));
    }
    // Releases the fixture after each test so the next init builds a new one.
    void cleanup() { dane.reset(); }

    // ---- the walks, one fixture builder, every case in one table --------------------------
    void przejscia_data()
    {
        // `kwota` is the amount passed to the call; a negative value releases marks instead of
        // setting them.
        QTest::addColumn<Warstwy>("warstwy");
        QTest::addColumn<Krok>("krok");
        QTest::addColumn<qint64>("kwota");
        // The part to keep, used only by the undo steps.
        QTest::addColumn<qint64>("pozostawiona");
        QTest::addColumn<qint64>("pln");
        QTest::addColumn<qint64>("reszta");
        // Expected marks of the layers in the order they were written, followed by the expected
        // DEBET values of the operation's historical rows.
        QTest::addColumn<Kwoty>("znaczniki");
        QTest::addColumn<Kwoty>("historia");

        // Traced: 60 x 4 = 240, plus the remaining 40 x 4.2 = 168, gives 408.00, with one
        // historical row per layer touched.
        const Warstwy dwieWplaty{W(1, "60", "0", "4.0000"), W(2, "80", "0", "4.2000")};
        QTest::newRow("wypłata 100 z 60 @ 4,0000 i 80 @ 4,2000")
            << dwieWplaty << WplatyFIFO << M("100") << M("0") << M("408.00") << M("0") << Ks({"60", "40"})
            << Ks({"60", "40"});
        // 60 exactly exhausts the first layer, so the walk stops without reading or writing the
        // second one: a single historical row and 240.00.
        QTest::newRow("wolna część równa reszcie: następna wpłata nietknięta")
            << dwieWplaty << WplatyFIFO << M("60") << M("0") << M("240.00") << M("0") << Ks({"60", "0"})
            << Ks({"60"});
        // The first layer is fully settled, the second is unposted and the third is a withdrawal,
        // so all 50 remain uncovered and no mark changes.
        QTest::newRow("brak wolnych wpłat: nic nie zapisane")
            << Warstwy{W(1, "100", "100", "4"), W(2, "50", "0", "4", 1, "0", false), P(3, "30", "0", "4")}
            << WplatyFIFO << M("50") << M("0") << M("0") << M("50") << Ks({"100", "0", "0"}) << Kwoty{};
        // 20 free at 4 = 80 plus 20 at 4.5 = 90 gives 170.00; 40 of 100 are covered, leaving a
        // rest of 60.
        QTest::newRow("wpłat za mało: reszta niepokryta")
            << Warstwy{W(1, "30", "10", "4.0000"), W(2, "20", "0", "4.5000")} << WplatyFIFO << M("100") << M("0")
            << M("170.00") << M("60") << Ks({"30", "20"}) << Ks({"20", "20"});
        // The mark and the history still record the 20 consumed, even though the PLN value is 0.
        QTest::newRow("jednostka 0: zużyta i zapisana, bez wartości PLN")
            << Warstwy{W(1, "50", "0", "4.0000", 0)} << WplatyFIFO << M("20") << M("0") << M("0") << M("0")
            << Ks({"20"}) << Ks({"20"});
        // 30 x 4 = 120 plus the correction share 0.05 x 30 / 100 = 0.015, giving 120.015.
        QTest::newRow("udział korekty 0,05 przy zużyciu 30 ze 100: 0,0150")
            << Warstwy{W(1, "100", "0", "4.0000", 1, "0.05")} << WplatyFIFO << M("30") << M("0") << M("120.015")
            << M("0") << Ks({"30"}) << Ks({"30"});
        // With rate 0, only the correction share counts: 0.0001 x 1 / 2 = 0.00005, an exact half
        // that rounds to the even digit 0.
        QTest::newRow("udział korekty: połowa do parzystej w dół (0,00005 -> 0)")
            << Warstwy{W(1, "2", "0", "0", 1, "0.0001")} << WplatyFIFO << M("1") << M("0") << M("0") << M("0")
            << Ks({"1"}) << Ks({"1"});
        // 0.0003 x 1 / 2 = 0.00015 rounds to the even 0.0002, so halves are not always rounded
        // down.
        QTest::newRow("udział korekty: połowa do parzystej w górę (0,00015 -> 0,0002)")
            << Warstwy{W(1, "2", "0", "0", 1, "0.0003")} << WplatyFIFO << M("1") << M("0") << M("0.0002") << M("0")
            << Ks({"1"}) << Ks({"1"});
        // The negative share -0.00015 becomes -0.0002, and 1 x 4 - 0.0002 gives 3.9998, so
        // rounding to even holds below zero too.
        QTest::newRow("ujemny udział korekty: połowa do parzystej (-0,00015 -> -0,0002)")
            << Warstwy{W(1, "2", "0", "4.0000", 1, "-0.0003")} << WplatyFIFO << M("1") << M("0") << M("3.9998")
            << M("0") << Ks({"1"}) << Ks({"1"});
        // layers of DATA, IDRACHUNEK order: the second and third rows share the earliest day
        QTest::newRow("kolejność DATA, IDRACHUNEK")
            << Warstwy{W(5, "10", "0", "4"), W(3, "10", "0", "5"), W(3, "10", "0", "6")} << WplatyFIFO << M("15")
            << M("0") << M("80.00") << M("0") << Ks({"0", "10", "5"}) << Ks({"10", "5"});
        // the order holds across the years whose day numbers differ in their count of digits
        QTest::newRow("kolejność dat odległych o wieki")
            << Warstwy{W(300000, "10", "0", "7"), W(-45000, "10", "0", "5"), W(0, "10", "0", "6")} << WplatyFIFO
            << M("25") << M("0") << M("145.00") << M("0") << Ks({"5", "10", "10"}) << Ks({"10", "10", "5"});
        // exact halves at the second decimal: 850 x 3.6405 = 3094.425, 1093.75 x 6.0448 / 100 = 66.115,
        // 62500 x 9.0552 / 10000 = 56.595; each goes up (in double arithmetic each would go down)
        const Warstwy jednostki{W(1, "850", "0", "3.6405", 1), W(2, "1093.75", "0", "6.0448", 100),
                                W(3, "62500", "0", "9.0552", 10000)};
        // The total of the layers is 64443.75, so a rest of 1 remains. Each layer is rounded to
        // two decimals before summing: 3094.43 + 66.12 + 56.60 = 3217.15.
        QTest::newRow("kursy z 4 miejscami, jednostki 1, 100, 10000")
            << jednostki << WplatyFIFO << M("64444.75") << M("0") << M("3217.15") << M("1")
            << Ks({"850", "1093.75", "62500"}) << Ks({"850", "1093.75", "62500"});
        // the last layer partly: 25000 x 9.0552 / 10000 = 22.638 -> 22.64
        QTest::newRow("jednostka 10000, część warstwy")
            << jednostki << WplatyFIFO << M("26943.75") << M("0") << M("3183.19") << M("0")
            << Ks({"850", "1093.75", "25000"}) << Ks({"850", "1093.75", "25000"});
        // The first withdrawal gives 60 x 4 + 0.05 x 60 / 100 = 240.03. The -1 row is skipped, and
        // 20 of the third at 5 adds 100, giving 340.03. The deposit in the list is not walked.
        QTest::newRow("wpłata pokrywa niepokryte wypłaty, z pominięciem -1")
            << Warstwy{P(1, "100", "40", "4.0000", 1, "0.05"), P(2, "50", "-1", "3"), P(3, "30", "0", "5.0000"),
                       W(4, "70", "0", "9")}
            << WyplatyFIFO << M("80") << M("0") << M("340.03") << M("0") << Ks({"100", "-1", "20", "0"})
            << Ks({"60", "20"});
        // Only 10 are uncovered: 10 x 4 = 40.00, and 15 of the 25 remain.
        QTest::newRow("wpłata większa niż niepokryte wypłaty")
            << Warstwy{P(1, "10", "0", "4")} << WyplatyFIFO << M("25") << M("0") << M("40.00") << M("15")
            << Ks({"10"}) << Ks({"10"});

        // Marks 60 on the first deposit, then 40 on the second, in FIFO order. This step writes no
        // value and no historical row.
        QTest::newRow("oznaczenie kwoty na wpłatach, bez wyceny i historii")
            << dwieWplaty << KwoteWplat << M("100") << M("0") << M("0") << M("0") << Ks({"60", "40"}) << Kwoty{};
        // Both deposits become fully marked; the 60 beyond the 140 free are dropped without an
        // error.
        QTest::newRow("oznaczenie kwoty ponad wolne wpłaty: nadwyżka pominięta")
            << dwieWplaty << KwoteWplat << M("200") << M("0") << M("0") << M("0") << Ks({"60", "80"}) << Kwoty{};
        // 40 of 80 and 30 of 60 are settled, 70 in all; this list is shared by the release rows.
        const Warstwy rozliczone{W(1, "80", "40", "4"), W(2, "60", "30", "4")};
        // A negative amount releases from the newest layer back: 30 clears the second layer, and
        // the remaining 20 lowers the first from 40 to 20.
        QTest::newRow("zwolnienie 50 z rozliczonych 30 (nowsza) i 40")
            << rozliczone << KwoteWplat << M("-50") << M("0") << M("0") << M("0") << Ks({"20", "0"}) << Kwoty{};
        // The second layer's 30 covers the whole release, so the walk stops before the first
        // layer.
        QTest::newRow("zwolnienie równe rozliczonej części najnowszej")
            << rozliczone << KwoteWplat << M("-30") << M("0") << M("0") << M("0") << Ks({"40", "0"}) << Kwoty{};
        // Only 70 is settled, so both marks reach 0 and the other 30 is ignored rather than
        // pushing a mark below zero.
        QTest::newRow("zwolnienie ponad rozliczone: nadwyżka pominięta")
            << rozliczone << KwoteWplat << M("-100") << M("0") << M("0") << M("0") << Ks({"0", "0"}) << Kwoty{};
        QTest::newRow("kwota 0 niczego nie zmienia")
            << rozliczone << KwoteWplat << M("0") << M("0") << M("0") << M("0") << Ks({"40", "30"}) << Kwoty{};
        // 30 free on the first withdrawal fills it to 50, the -1 row is skipped, and the remaining
        // 10 goes to the third.
        QTest::newRow("oznaczenie kwoty na wypłatach")
            << Warstwy{P(1, "50", "20", "4"), P(2, "50", "-1", "4"), P(3, "50", "0", "4")} << KwoteWyplat << M("40")
            << M("0") << M("0") << M("0") << Ks({"50", "-1", "10"}) << Kwoty{};
        // Releases newest first on withdrawals too: 20 from the second, then 10 from the first,
        // which drops from 50 to 40.
        QTest::newRow("zwolnienie na wypłatach")
            << Warstwy{P(1, "50", "50", "4"), P(2, "50", "20", "4")} << KwoteWyplat << M("-30") << M("0") << M("0")
            << M("0") << Ks({"40", "0"}) << Kwoty{};

        // Releases 100 - 30 = 70 from the newest back: 30 clears the second layer, and 40 lowers
        // the first from 50 to 10.
        QTest::newRow("cofnięcie wpłat: zwalnia całość minus zachowaną część")
            << Warstwy{W(1, "80", "50", "4"), W(2, "60", "30", "4")} << CofnijWplat << M("100") << M("30") << M("0")
            << M("0") << Ks({"10", "0"}) << Kwoty{};
        QTest::newRow("cofnięcie wpłat: zachowana równa całości")
            << rozliczone << CofnijWplat << M("100") << M("100") << M("0") << M("0") << Ks({"40", "30"}) << Kwoty{};
        // A kept part above the total releases nothing and does not add to the marks.
        QTest::newRow("cofnięcie wpłat: zachowana ponad całość")
            << rozliczone << CofnijWplat << M("100") << M("120") << M("0") << M("0") << Ks({"40", "30"}) << Kwoty{};
        // Releases 40 - 5 = 35 on withdrawals: 20 clears the second, and 15 lowers the first from
        // 50 to 35. The deposit stays at 0.
        QTest::newRow("cofnięcie wypłat")
            << Warstwy{P(1, "50", "50", "4"), P(2, "50", "20", "4"), W(3, "10", "0", "4")} << CofnijWyplat << M("40")
            << M("5") << M("0") << M("0") << Ks({"35", "0", "0"}) << Kwoty{};
    }

    void przejscia()
    {
        QFETCH(Warstwy, warstwy);
        QFETCH(Krok, krok);
        QFETCH(qint64, kwota);
        QFETCH(qint64, pozostawiona);
        QFETCH(qint64, pln);
        QFETCH(qint64, reszta);
        QFETCH(Kwoty, znaczniki);
        QFETCH(Kwoty, historia);

        // A new account for every table row, so layers from one row never feed another.
        const int konto = NoweKonto();
        QList<int> ids;
        for (const Warstwa &w : warstwy)
            ids << DodajWarstwe(konto, w);
        // the operation being posted: a posted withdrawal (or deposit) after every layer
        int operacja = 0;
        // The FIFO walks need an operation id for their historical rows. The deposit added for the
        // withdrawal walk is fully marked, so it offers nothing free on the deposit side. The
        // other steps keep `operacja` at 0.
        if (krok == WplatyFIFO)
            operacja = DodajWarstwe(konto, P(30, "1", "0", "4"));
        else if (krok == WyplatyFIFO)
            operacja = DodajWarstwe(konto, W(30, "1", "1", "4"));

        // first inside a caller's transaction that is rolled back: nothing stays behind
        const Kwoty przed = Znaczniki(ids, warstwy);
        {
            Transakcja tr(BazaDanych());
            const Wynik w = Uruchom(krok, konto, operacja, kwota, pozostawiona, &tr);
            QCOMPARE(w.pln, pln);
            QCOMPARE(w.reszta, reszta);
            tr.Rollback();
        }
        QCOMPARE(Znaczniki(ids, warstwy), przed);
        QCOMPARE(LiczbaHistorycznych(), 0);

        // then on its own, committed
        const Wynik w = Uruchom(krok, konto, operacja, kwota, pozostawiona, nullptr);
        QCOMPARE(w.pln, pln);
        QCOMPARE(w.reszta, reszta);
        QCOMPARE(Znaczniki(ids, warstwy), znaczniki);
        if (operacja)
            QCOMPARE(Historia(operacja), historia);
        else
            QCOMPARE(LiczbaHistorycznych(), 0);
    }

    // The historical row carries the consumed layer's data and the consumed part.
    void wierszHistoryczny()
    {
        // Traced: 500 - 100 = 400 are free, and the 150 are taken at the layer's rate of 4.3210,
        // giving 648.15. The withdrawal's own rate of 4.5 plays no part.
        const int konto = NoweKonto();
        Szczegoly s;
        s.numer = QStringLiteral("WPŁ/3/2024");
        s.numerTabeli = QStringLiteral("012/A/NBP/2024");
        s.opis = QStringLiteral("Wpłata od kontrahenta – zaliczka");
        s.dataPrzeli = QDate(2024, 1, 2);
        DodajWarstwe(konto, W(2, "500", "100", "4.3210", 1), s);
        const int wyplata = DodajWarstwe(konto, P(9, "150", "0", "4.5"));
        // Starts at -1 so the check below proves that the walk writes the rest even when nothing
        // stays uncovered.
        Money reszta = -1;
        QCOMPARE(RozliczWplatyFIFO(konto, wyplata, reszta, M("150")), M("648.15"));
        QCOMPARE(reszta, 0);

        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT * FROM HISTORYCZNE"));
        q.Otworz();
        QVERIFY(!q.Eof());
        // The row points at the withdrawal being posted, while its number, date, rate, unit,
        // table, transfer date and description come from the consumed deposit.
        QCOMPARE(q.Int("IDRACHUNEK"), wyplata);
        QCOMPARE(q.Int("IDWALUTA"), Euro);
        QCOMPARE(q.Tekst("NUMER"), s.numer);
        QCOMPARE(q.Data("DATA"), Poczatek.addDays(2));
        QCOMPARE(q.Kwota("DEBET"), M("150"));
        QCOMPARE(q.Kwota("KURS"), M("4.3210"));
        QCOMPARE(q.Int("JEDNOSTKA"), 1);
        QCOMPARE(q.Tekst("NUMERTABELI"), s.numerTabeli);
        QCOMPARE(q.Data("DATAPRZELI"), s.dataPrzeli);
        QCOMPARE(q.Tekst("OPIS"), s.opis);
        // Exactly one historical row, because one layer covered the whole amount.
        QVERIFY(!q.Nastepny());
    }

    // The posting of one operation runs all its writes in one transaction: what the walk wrote
    // is seen by the next step of that transaction, and by nobody else until it commits.
    void transakcjaWywolujacego()
    {
        const int konto = NoweKonto();
        DodajWarstwe(konto, W(1, "60", "0", "4"));
        DodajWarstwe(konto, W(2, "80", "0", "4.2"));
        const int wyplata = DodajWarstwe(konto, P(3, "100", "0", "4.3"));

        Transakcja tr(BazaDanych());
        Money reszta = 0;
        QCOMPARE(RozliczWplatyFIFO(konto, wyplata, reszta, M("100"), &tr), M("408"));
        // Written inside `tr`, so it is visible to `tr` only until the commit below.
        UstawKwoteOperacji(wyplata, QStringLiteral("HISTORFIFO"), M("4.08"), &tr);
        // Inside the transaction, 140 - 100 = 40 are still free.
        QCOMPARE(SumaNierozliczona(konto, true, &tr), M("40"));
        // Without `tr`, another transaction still sees all 140 free, because the walk's marks are
        // not yet committed.
        QCOMPARE(SumaNierozliczona(konto, true), M("140"));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("HISTORFIFO")), 0);
        // a second withdrawal in the same transaction takes what the first one left
        QCOMPARE(RozliczWplatyFIFO(konto, wyplata, reszta, M("50"), &tr), M("168"));
        QCOMPARE(reszta, M("10"));
        tr.Commit();

        QCOMPARE(SumaNierozliczona(konto, true), 0);
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("HISTORFIFO")), M("4.08"));
        // Both walks add rows to the same operation: 60 and 40 from the first walk, 40 from the
        // second.
        QCOMPARE(Historia(wyplata), Ks({"60", "40", "40"}));
    }

    // Another workstation consumed a layer after the caller's transaction took its snapshot:
    // the walk must not consume that part again; it fails and the caller rolls back every
    // layer it had written.
    void rownoczesneZuzycie()
    {
        const int konto = NoweKonto();
        const Warstwy warstwy{W(1, "60", "0", "4"), W(2, "80", "0", "4.2")};
        const QList<int> ids{DodajWarstwe(konto, warstwy[0]), DodajWarstwe(konto, warstwy[1])};
        const int wyplata = DodajWarstwe(konto, P(3, "100", "0", "4.3"));

        Transakcja tr(BazaDanych());
        // This first read inside `tr` begins the caller's transaction, so the second connection's
        // commit below comes after it.
        QCOMPARE(SumaNierozliczona(konto, true, &tr), M("140")); // the posting has begun

        {
            // A second connection to the same database file, standing for another workstation. It
            // marks the second layer fully consumed and commits.
            Baza druga;
            druga.Polacz(dane->sciezka());
            Transakcja t2(druga);
            Zapytanie q(t2, QStringLiteral("UPDATE RACHUNEK SET DEBETROZLICZ=80 WHERE IDRACHUNEK=:ID"));
            q.UstawInt(QStringLiteral("ID"), ids[1]);
            q.Wykonaj();
            t2.Commit();
        }

        Money reszta = 0;
        bool blad = false;
        try {
            // In its snapshot the walk still sees 80 free on the second layer. It throws BladBazy
            // rather than marking that part again.
            RozliczWplatyFIFO(konto, wyplata, reszta, M("100"), &tr);
        } catch (const BladBazy &b) {
            blad = true;
            QVERIFY2(b.komunikat().contains(QStringLiteral("innym stanowisku")), qPrintable(b.komunikat()));
        }
        QVERIFY(blad);
        tr.Rollback();

        // The rollback also undid whatever the failed walk had written to the first layer, and the
        // other workstation's 80 is kept.
        QCOMPARE(Znaczniki(ids, warstwy), Ks({"0", "80"}));
        QCOMPARE(LiczbaHistorycznych(), 0);

        // on its own the walk sees the other workstation's mark and takes only what is free
        QCOMPARE(RozliczWplatyFIFO(konto, wyplata, reszta, M("100")), M("240"));
        QCOMPARE(reszta, M("40"));
        QCOMPARE(Znaczniki(ids, warstwy), Ks({"60", "80"}));
    }

    // A walk reads its account's free layers in their order through the index and stops at the
    // amount: over many free layers (and as many of another account, on the same days) it
    // reads a few records, whichever side it walks, and so does a release over many consumed
    // ones; walks after the first prepare nothing.
    void przejscieCzytaTylkoZuzyteWarstwy_data()
    {
        QTest::addColumn<bool>("wplaty");
        QTest::newRow("wpłaty") << true;
        QTest::newRow("wypłaty") << false;
    }
    void przejscieCzytaTylkoZuzyteWarstwy()
    {
        QFETCH(bool, wplaty);
        // 150 free layers on each of the two accounts, 300 rows that a walk must not scan.
        constexpr int Warstw = 150;
        const int konto = NoweKonto(), inne = NoweKonto();
        QList<int> ids;
        {
            Transakcja tr(BazaDanych());
            Zapytanie q(tr, QStringLiteral(
                                "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, "
                                "DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, "
                                "ZAKSIEGOWANY, KOREKTAPLN, NIEOBLICZAJ, DOIDRACHUNEK) VALUES (:K, :F, 1, :W, 'OP', :D, "
                                ":DEBET, :CREDIT, 0, 0, 0, :KURS, 1, :D, 'Y', 0, 'N', 0) RETURNING IDRACHUNEK"));
            // the later days first, so that the order of the ids is not the order of the layers
            for (int i = Warstw - 1; i >= 0; --i)
                for (int k : {inne, konto}) {
                    q.UstawInt(QStringLiteral("K"), k);
                    q.UstawInt(QStringLiteral("F"), Firma);
                    q.UstawInt(QStringLiteral("W"), Euro);
                    q.UstawDate(QStringLiteral("D"), Poczatek.addDays(i));
                    q.UstawKwote(QStringLiteral("DEBET"), wplaty ? M("10") : 0);
                    q.UstawKwote(QStringLiteral("CREDIT"), wplaty ? 0 : M("10"));
                    // Each layer has rate 4 + 0.01 x day, so the PLN value of a walk shows which
                    // layers it consumed.
                    q.UstawKurs(QStringLiteral("KURS"), M("4") + i * M("0.01"));
                    q.Wykonaj();
                    // Prepending while the days count down leaves `ids` in day order, from layer 0
                    // to layer 149.
                    if (k == konto)
                        ids.prepend(q.Int(0));
                }
            tr.Commit();
        }
        // The operation falls on day 150, after every layer. On the withdrawal side it is a fully
        // marked deposit.
        const int operacja = DodajWarstwe(konto, wplaty ? P(Warstw, "1", "0", "4") : W(Warstw, "1", "1", "4"));
        // the PLN value and the uncovered rest of a walk
        const auto przejdz = [&](const char *kwota) {
            Money reszta = -1;
            const Money pln = wplaty ? RozliczWplatyFIFO(konto, operacja, reszta, M(kwota))
                                     : RozliczWyplatyFIFO(konto, operacja, reszta, M(kwota));
            return Kwoty{pln, reszta};
        };

        // 5 of layer 0 at 4.00 = 20.00.
        QCOMPARE(przejdz("5"), Ks({"20.00", "0"})); // the first walk prepares its statements
        const qint64 przed = OdczytaneRekordy();
        const quint64 przygotowane = Zapytanie::LiczbaPrzygotowan();
        // The remaining 5 of layer 0 at 4.00 = 20.00, plus 5 of layer 1 at 4.01 = 20.05.
        QCOMPARE(przejdz("10"), Ks({"40.05", "0"})); // 5 x 4 + 5 x 4.01
        // Fewer than 20 records read out of the 300, so the walk neither scans nor sorts the
        // table.
        QVERIFY2(OdczytaneRekordy() - przed < 20, qPrintable(QString::number(OdczytaneRekordy() - przed)));
        QCOMPARE(przejdz("5"), Ks({"20.05", "0"}));  // the rest of the second layer
        QCOMPARE(przejdz("10"), Ks({"40.20", "0"})); // the third one whole
        // No statement was prepared after the first walk, so the later walks reuse the cached
        // statements.
        QCOMPARE(Zapytanie::LiczbaPrzygotowan(), przygotowane);

        // Supplies only the side for Znaczniki; it has one entry for each id.
        const Warstwy jednaStrona(Warstw, wplaty ? W(0, "10", "0", "4") : P(0, "10", "0", "4"));
        // Layers 0 to 2 are fully marked, and layer 3 has not been touched.
        QCOMPARE(Znaczniki(ids.mid(0, 4), jednaStrona), Ks({"10", "10", "10", "0"}));
        QCOMPARE(Historia(operacja), Ks({"5", "5", "5", "5", "10"}));
        // The other account is untouched: 150 x 10 are free, and the withdrawal side reports that
        // sum as negative.
        QCOMPARE(SumaNierozliczona(inne, wplaty), wplaty ? M("1500") : M("-1500"));

        // every layer consumed; a release walks back from the newest and stops as soon (the
        // first one prepares its statements)
        wplaty ? RozliczKwoteWplat(konto, M("10000")) : RozliczKwoteWyplat(konto, M("10000"));
        // Keeps nothing, so the whole amount is released.
        const auto zwolnij = [&](const char *kwota) {
            wplaty ? CofnijRozliczenieWplat(konto, M(kwota), 0) : CofnijRozliczenieWyplat(konto, M(kwota), 0);
        };
        // Takes layer 149 from 10 down to 5, and prepares the release statements.
        zwolnij("5");
        const qint64 przedZwolnieniem = OdczytaneRekordy();
        // 5 clears layer 149, and 5 more lowers layer 148, so the walk reads only the newest
        // records.
        zwolnij("10");
        QVERIFY2(OdczytaneRekordy() - przedZwolnieniem < 20,
                 qPrintable(QString::number(OdczytaneRekordy() - przedZwolnieniem)));
        // Checks the last three layers, 147 to 149.
        QCOMPARE(Znaczniki(ids.mid(Warstw - 3), jednaStrona), Ks({"10", "5", "0"}));
    }

    // ---- balances and sums ----------------------------------------------------------------
    void salda()
    {
        const int konto = NoweKonto(M("1234.5678"));
        QCOMPARE(SaldoPoczatkowe(konto), M("1234.5678"));
        // An id with no account row yields 0, not an error.
        QCOMPARE(SaldoPoczatkowe(konto + 1000), 0);
        QCOMPARE(SaldoRachunku(konto), 0);
        QCOMPARE(DataOstatniejOperacji(konto), DataZerowa());
        QCOMPARE(DataZerowa(), QDate(1899, 12, 30));
        // With no posted operation, the proposed date is returned unchanged.
        QCOMPARE(DataPoZaksiegowanych(konto, Poczatek), Poczatek); // nothing posted yet

        Szczegoly s;
        s.saldo = M("30");
        DodajWarstwe(konto, W(5, "10", "0", "4"), s);   // the last posted one: same day, higher id
        s.saldo = M("20");
        const int b = DodajWarstwe(konto, W(3, "10", "0", "4"), s);
        s.saldo = M("40");
        const int c = DodajWarstwe(konto, W(5, "10", "0", "4"), s);
        s.saldo = M("99");
        DodajWarstwe(konto, W(9, "10", "0", "4", 1, "0", false), s); // unposted
        Q_UNUSED(b);
        Q_UNUSED(c);
        // 40 is the SALDO of the posted row with the latest date and, among rows of the same date,
        // the highest id. The unposted row's 99 is ignored.
        QCOMPARE(SaldoRachunku(konto), M("40"));
        QCOMPARE(DataOstatniejOperacji(konto), Poczatek.addDays(5));
        // a new operation is proposed after the last posted day, never on or before it
        QCOMPARE(DataPoZaksiegowanych(konto, Poczatek.addDays(5)), Poczatek.addDays(6));
        // An earlier proposal is raised to the day after the last posted operation, day 5 + 1.
        QCOMPARE(DataPoZaksiegowanych(konto, Poczatek), Poczatek.addDays(6));
        // A date already after the last posted day is kept. The unposted row on day 9 does not
        // block it.
        QCOMPARE(DataPoZaksiegowanych(konto, Poczatek.addDays(9)), Poczatek.addDays(9));
    }

    void sumy()
    {
        const int konto = NoweKonto();
        DodajWarstwe(konto, W(1, "100", "30", "4"));
        DodajWarstwe(konto, W(2, "50", "0", "4"));
        DodajWarstwe(konto, W(3, "70", "0", "4", 1, "0", false));
        DodajWarstwe(konto, P(4, "40", "10", "4"));
        DodajWarstwe(konto, P(5, "25", "25", "4"));
        DodajWarstwe(konto, P(6, "15", "0", "4", 1, "0", false));
        // Only posted deposits count, each with its amount minus its mark: (100 - 30) + (50 - 0) =
        // 120. The unposted 70 is left out.
        QCOMPARE(SumaNierozliczona(konto, true), M("120"));
        // Posted withdrawals give (40 - 10) + (25 - 25) = 30, which is returned as negative.
        QCOMPARE(SumaNierozliczona(konto, false), M("-30"));
        QCOMPARE(SumaNierozliczona(NoweKonto(), true), 0);
        QCOMPARE(SumaNiezaksiegowanych(konto, QStringLiteral("DEBET")), M("70"));
        QCOMPARE(SumaNiezaksiegowanych(konto, QStringLiteral("CREDIT")), M("15"));
        // The lowercase name is not treated as DEBET, and the call returns the CREDIT sum of 15.
        QCOMPARE(SumaNiezaksiegowanych(konto, QStringLiteral("debet")), M("15")); // letter case counts
        QCOMPARE(SumaNiezaksiegowanych(NoweKonto(), QStringLiteral("DEBET")), 0);
    }

    void kwotaOperacji()
    {
        const int konto = NoweKonto();
        const int id = DodajWarstwe(konto, W(1, "123.4567", "0", "4.1234", 100, "0.05"));
        QCOMPARE(KwotaOperacji(id, QStringLiteral("DEBET")), M("123.4567"));
        // Here the column name is accepted in lower case, unlike the side argument of
        // SumaNiezaksiegowanych.
        QCOMPARE(KwotaOperacji(id, QStringLiteral("kurs")), M("4.1234"));
        QCOMPARE(KwotaOperacji(id, QStringLiteral("KOREKTAPLN")), M("0.05"));
        // The integer unit comes back scaled like an amount, so 100 compares with M("100").
        QCOMPARE(KwotaOperacji(id, QStringLiteral("JEDNOSTKA")), M("100"));
        // An id with no row yields 0.
        QCOMPARE(KwotaOperacji(id + 1000, QStringLiteral("DEBET")), 0);
        // A string carrying further SQL, a text column, a number and an empty name are each
        // expected to raise BladBazy.
        for (const QString &zla : {QStringLiteral("DEBET FROM RACHUNEK; --"), QStringLiteral("NUMER"),
                                   QStringLiteral("1"), QString()}) {
            bool blad = false;
            try {
                KwotaOperacji(id, zla);
            } catch (const BladBazy &) {
                blad = true;
            }
            QVERIFY2(blad, qPrintable(zla));
        }
    }

    void wersjeStanowisk_data()
    {
        QTest::addColumn<int>("niewyliczone");
        QTest::addColumn<bool>("ostrzezenie");
        QTest::newRow("0 z 10") << 0 << false;
        QTest::newRow("2 z 10: ostrzeżenie") << 2 << true;
        QTest::newRow("5 z 10: konto jeszcze nieprzeliczone") << 5 << false;
        QTest::newRow("10 z 10") << 10 << false;
    }
    void wersjeStanowisk()
    {
        QFETCH(int, niewyliczone);
        QFETCH(bool, ostrzezenie);
        const int konto = NoweKonto();
        for (int i = 0; i < 10; ++i)
            DodajWarstwe(konto, P(i, "10", i < niewyliczone ? "-1" : "0", "4", 1, "0", i % 2 == 0));
        // Captures the messages the call would show, so the test can count them and read their
        // title, flags and text.
        SkryptowaneKomunikaty komunikaty;
        // Returns the number of -1 marks. The table rows expect a warning only for 2 of 10, not
        // for 0, 5 or 10.
        QCOMPARE(SprawdzWersjeStanowisk(konto), niewyliczone);
        QCOMPARE(komunikaty.ile(), ostrzezenie ? 1 : 0);
        if (ostrzezenie) {
            QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral("Możliwa nieprawidłowść w systemie"));
            QCOMPARE(komunikaty.ostatni().flagi, 48);
            QCOMPARE(komunikaty.ostatni().tekst,
                     QStringLiteral("Prawdopodobnie na jednym ze stanowisk program jest uruchamiany jeszcze ciągle w "
                                    "starej wersji. Proszę sprawdzić, czy na wszystkich stanowiskach jest "
                                    "zainstalowana TA SAMA WERSJA PROGRAMU!"));
        }
    }
};

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRachunki)
#include "tst_rachunki.moc"
