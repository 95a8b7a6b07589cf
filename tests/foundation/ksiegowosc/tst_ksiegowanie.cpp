// Posting and unposting of account operations: the refusals in their order, the balance, the
// FIFO and average-rate differences and historical rates, a transfer deposit's rate, a posting
// that fails part-way, a stale view, the bulk runs, the rate-change log, the consistency pass,
// and an account posted and unposted back to its first state.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Baza/Schemat.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Rachunki.h"
#include "Uslugi/Pieniadze.h"
#include "Ksiegowosc/Zapisy.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <memory>

namespace {

const QDate D0(2024, 3, 1);

struct Stan
{
    QString Z;
    Money SALDO = 0, DR = 0, CR = 0, RD = 0, HF = 0, RAVG = 0, HA = 0, KURS = 0;
    int J = 0;
    int historia = 0;
};

Stan Czytaj(int id)
{
    Stan s;
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT ZAKSIEGOWANY, SALDO, DEBETROZLICZ, CREDITROZLICZ, ROZNICADODATNIA, "
                                   "HISTORFIFO, RAVG, HISTORAVG, KURS, JEDNOSTKA, (SELECT COUNT(*) FROM HISTORYCZNE h "
                                   "WHERE h.IDRACHUNEK=r.IDRACHUNEK) FROM RACHUNEK r WHERE IDRACHUNEK=:ID"));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    s.Z = q.Tekst(0);
    s.SALDO = q.Kwota(1);
    s.DR = q.Kwota(2);
    s.CR = q.Kwota(3);
    s.RD = q.Kwota(4);
    s.HF = q.Kwota(5);
    s.RAVG = q.Kwota(6);
    s.HA = q.Kwota(7);
    s.KURS = q.Kwota(8);
    s.J = q.Int(9);
    s.historia = q.Int(10);
    tr.Commit();
    return s;
}

NowaOperacja Wplata(int dzien, const char *kwota, const char *kurs, int jednostka = 1)
{
    NowaOperacja o;
    o.data = D0.addDays(dzien);
    o.debet = Kw(kwota);
    o.kurs = Kw(kurs);
    o.jednostka = jednostka;
    return o;
}

NowaOperacja Wyplata(int dzien, const char *kwota, const char *kurs, int jednostka = 1)
{
    NowaOperacja o = Wplata(dzien, "0", kurs, jednostka);
    o.credit = Kw(kwota);
    return o;
}

int Wiersz(const QVector<PozycjaWidoku> &w, int id)
{
    for (int i = 0; i < w.size(); ++i)
        if (w.at(i).IDRACHUNEK == id)
            return i;
    return -1;
}

} // namespace

class TestKsiegowania : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<SkryptowaneKomunikaty> komunikaty;
    std::unique_ptr<SilnikKsiegowania> silnik; // the tests' own engine, its hooks set by each test

    // Posts (or unposts) the operation on a fresh view of its account.
    bool Zaksieguj(int konto, int id)
    {
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(konto);
        return ZaksiegujOperacje(w, Wiersz(w, id), *silnik);
    }
    bool Odksieguj(int konto, int id)
    {
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(konto);
        return OdksiegujOperacje(w, Wiersz(w, id), *silnik);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        dane = std::make_unique<DaneTestowe>();
        DodajFirmeTestowa();
        komunikaty = std::make_unique<SkryptowaneKomunikaty>();
        DozwoloneSaldoUjemne = false;
        LogZmianyKursuOtwarty = false;
        LogZmianyKursuNiepusty = false;
        silnik = std::make_unique<SilnikKsiegowania>();
    }
    void cleanup()
    {
        silnik.reset();
        DozwoloneSaldoUjemne = false;
        komunikaty.reset();
        dane.reset();
    }

    // Two layers consumed by one withdrawal: cost, difference, historical rate and rows, the
    // average rate; unposting gives everything back.
    void fifoIAvgIOdksiegowanie()
    {
        const int k = DodajKontoTestowe();
        const int w1 = DodajOperacjeTestowa(k, Wplata(0, "60", "4.0000"));
        const int w2 = DodajOperacjeTestowa(k, Wplata(1, "80", "4.2000"));
        const int p = DodajOperacjeTestowa(k, Wyplata(2, "100", "4.5000"));
        const QStringList przed = ObrazRachunku(k);
        QVERIFY(Zaksieguj(k, w1));
        QVERIFY(Zaksieguj(k, w2));
        QVERIFY(Zaksieguj(k, p));
        QCOMPARE(komunikaty->ile(), 0);
        const Stan s = Czytaj(p);
        QCOMPARE(s.Z, QStringLiteral("Y"));
        QCOMPARE(s.SALDO, Kw("40"));
        QCOMPARE(s.CR, Kw("100"));            // covered by the balance
        QCOMPARE(s.DR, 0);
        QCOMPARE(s.RD, Kw("42.00"));          // 450.00 - (240.00 + 168.00)
        QCOMPARE(s.HF, Kw("4.0800"));
        QCOMPARE(s.historia, 2);
        QCOMPARE(s.HA, Kw("4.1143"));         // 576 / 140
        QCOMPARE(s.RAVG, Kw("38.57"));        // (4.5 - 4.1143) x 100
        QCOMPARE(Czytaj(w1).DR, Kw("60"));
        QCOMPARE(Czytaj(w2).DR, Kw("40"));
        QCOMPARE(Czytaj(w2).SALDO, Kw("140"));

        // unposting out of order is refused; backwards it restores the first state exactly
        QVERIFY(!Odksieguj(k, w2));
        QCOMPARE(komunikaty->ostatni().tekst,
                 QStringLiteral("Operacje muszą być odksięgowywane w odwrotnej kolejności, od ostatniej zaksięgowanej "
                                "do pierwszej."));
        QVERIFY(Odksieguj(k, p));
        QVERIFY(Odksieguj(k, w2));
        QVERIFY(Odksieguj(k, w1));
        QCOMPARE(ObrazRachunku(k), przed);
    }

    // The refusals in their order, each with nothing written.
    void odmowy_data()
    {
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("kurs 0, kontrahent 1") << 1 << QStringLiteral(
            "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ nie wprowadzono kursu waluty.");
        QTest::newRow("jednostka 0") << 2 << QStringLiteral(
            "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ jednostka kursu waluty jest nieprawidłowa "
            "(musi być większa od zera). Proszę poprawić kurs waluty w tej operacji.");
        QTest::newRow("edytowana") << 3 << QStringLiteral(
            "Zaksięgowanie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na innym "
            "stanowisku.");
        QTest::newRow("zaksięgowana") << 4 << QStringLiteral("Ta operacja została już wcześniej zaksięgowana.");
        QTest::newRow("kolejność") << 5 << QStringLiteral(
            "Operacje muszą być księgowane w kolejności, od pierwszej niezaksięgowanej do ostatniej.");
        QTest::newRow("saldo") << 6 << QStringLiteral(
            "Księgowanie niemożliwe. Wartość wypłaty przekracza saldo rachunku.");
    }
    void odmowy()
    {
        QFETCH(int, przypadek);
        QFETCH(QString, tekst);
        const int k = DodajKontoTestowe(Kw("1000"));
        NowaOperacja o = Wplata(0, "100", "4.0000");
        if (przypadek == 1) {
            o.kurs = 0;
            o.kontrahent = KontrahentNieokreslony;
        } else if (przypadek == 2) {
            o.jednostka = 0;
        } else if (przypadek == 6) {
            o = Wyplata(0, "500", "4.0000"); // the opening balance does not count here
        }
        const int id = DodajOperacjeTestowa(k, o);
        const int druga = DodajOperacjeTestowa(k, Wplata(1, "10", "4.0000"));
        if (przypadek == 3)
            UstawTekstOperacji(id, QStringLiteral("ZALOKOWANY"), QStringLiteral("Z"));
        if (przypadek == 4)
            QVERIFY(Zaksieguj(k, id));
        const QStringList przed = ObrazRachunku(k);
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(k, przypadek == 5 ? druga : id));
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, tekst);
        QCOMPARE(komunikaty->ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(ObrazRachunku(k), przed);
    }

    // The opening balance: the first withdrawal is refused unless a negative balance is
    // allowed; then the balance covers it and no layer is found.
    void saldoPoczatkoweIUjemne()
    {
        const int k = DodajKontoTestowe(Kw("1000"));
        NowaOperacja o = Wyplata(0, "500", "4.0000");
        o.korekta = Kw("1.2350");
        const int p = DodajOperacjeTestowa(k, o);
        QVERIFY(!Zaksieguj(k, p));
        DozwoloneSaldoUjemne = true;
        QVERIFY(Zaksieguj(k, p));
        const Stan s = Czytaj(p);
        QCOMPARE(s.SALDO, Kw("500"));
        QCOMPARE(s.CR, Kw("500"));
        QCOMPARE(s.DR, Kw("500"));
        QCOMPARE(s.RD, Kw("1.24"));
        QCOMPARE(s.HF, 0);
        QCOMPARE(s.HA, 0); // no deposit posted: no average
        QCOMPARE(s.RAVG, 0);
    }

    // A withdrawal equal to the balance passes, 0.0001 more is refused.
    void wyplataRownaSaldu()
    {
        const int k = DodajKontoTestowe();
        DodajOperacjeTestowa(k, Wplata(0, "100", "4.0000"));
        const int p1 = DodajOperacjeTestowa(k, Wyplata(1, "100.0001", "4.0000"));
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QVERIFY(ZaksiegujOperacje(w, 0));
        QVERIFY(!ZaksiegujOperacje(w, 1));
        UstawKwoteOperacji(p1, QStringLiteral("CREDIT"), Kw("100"));
        QVERIFY(Zaksieguj(k, p1));
        QCOMPARE(Czytaj(p1).SALDO, 0);
    }

    // A deposit on a negative balance fills it and covers the uncovered withdrawal at its rate.
    void wplataNaUjemnymSaldzie()
    {
        DozwoloneSaldoUjemne = true;
        const int k = DodajKontoTestowe();
        const int p = DodajOperacjeTestowa(k, Wyplata(0, "300", "4.5000"));
        const int w = DodajOperacjeTestowa(k, Wplata(1, "500", "4.0000"));
        QVERIFY(Zaksieguj(k, p));
        QCOMPARE(Czytaj(p).DR, Kw("300"));
        QCOMPARE(Czytaj(p).CR, 0);
        QVERIFY(Zaksieguj(k, w));
        const Stan s = Czytaj(w);
        QCOMPARE(s.SALDO, Kw("200"));
        QCOMPARE(s.DR, Kw("300"));
        QCOMPARE(s.CR, Kw("200"));     // what it did not use
        QCOMPARE(s.RD, Kw("150.00"));  // 1350.00 - 1200.00
        QCOMPARE(s.HF, Kw("4.5000"));
        QCOMPARE(s.historia, 1);
        QCOMPARE(Czytaj(p).CR, Kw("300"));
    }

    // Rate 0 of another contractor is posted: the value is the correction alone; NIEOBLICZAJ
    // keeps the rates and zeroes the differences.
    void kursZeroINieObliczaj()
    {
        const int k = DodajKontoTestowe();
        DodajOperacjeTestowa(k, Wplata(0, "100", "4.0000"));
        NowaOperacja o = Wyplata(1, "50", "0");
        o.korekta = Kw("2.5");
        const int p = DodajOperacjeTestowa(k, o);
        NowaOperacja n = Wyplata(2, "50", "4.4000");
        n.nieObliczaj = QStringLiteral("Y");
        const int p2 = DodajOperacjeTestowa(k, n);
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(10)), 3);
        QCOMPARE(Czytaj(p).RD, Kw("-197.50")); // 2.50 - 200.00
        const Stan s = Czytaj(p2);
        QCOMPARE(s.HF, Kw("4.0000"));
        QCOMPARE(s.HA, Kw("4.0000"));
        QCOMPARE(s.RD, 0);
        QCOMPARE(s.RAVG, 0);
        QCOMPARE(s.historia, 1);
    }

    // The average rate takes each deposit's own unit; on equal units it is the plain average.
    void kursSredniJednostki_data()
    {
        QTest::addColumn<int>("jednostkaDrugiej");
        QTest::addColumn<QString>("kursDrugiej");
        QTest::addColumn<QString>("avg");
        QTest::newRow("100 i 100") << 100 << "1.0900" << "1.0862";  // (1.0823 + 1.0900) / 2
        QTest::newRow("100 i 1") << 1 << "0.0108" << "1.0812";      // 1.08115 per 100
    }
    void kursSredniJednostki()
    {
        QFETCH(int, jednostkaDrugiej);
        QFETCH(QString, kursDrugiej);
        QFETCH(QString, avg);
        const int k = DodajKontoTestowe();
        DodajOperacjeTestowa(k, Wplata(0, "1000", "1.0823", 100));
        DodajOperacjeTestowa(k, Wplata(1, "1000", kursDrugiej.toLatin1().constData(), jednostkaDrugiej));
        const int p = DodajOperacjeTestowa(k, Wyplata(2, "500", "1.1000", 100));
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(5)), 3);
        const Stan s = Czytaj(p);
        QCOMPARE(s.HA, Kw(avg.toLatin1().constData()));
        const Money roznica = Zaokraglij(2, (Kw("1.1000") - s.HA) * 500 / 100);
        QCOMPARE(s.RAVG, roznica);
    }

    // The sums behind the average rate are kept between postings only while nobody else wrote
    // to the account: a change made by another workstation under the account's lock is seen.
    void kursSredniPoZmianieNaInnymStanowisku()
    {
        const int k = DodajKontoTestowe();
        const int w1 = DodajOperacjeTestowa(k, Wplata(0, "100", "4.0000"));
        const int p1 = DodajOperacjeTestowa(k, Wyplata(1, "10", "4.5000"));
        const int p2 = DodajOperacjeTestowa(k, Wyplata(2, "10", "4.5000"));
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        // one engine throughout: the sums it keeps are what the change must invalidate
        QVERIFY(ZaksiegujOperacje(w, 0, *silnik));
        QVERIFY(ZaksiegujOperacje(w, 1, *silnik));
        QCOMPARE(Czytaj(p1).HA, Kw("4.0000"));
        Baza druga;
        druga.Polacz(dane->sciezka());
        WykonajNaRachunku(
            k,
            [&](Transakcja &tr) {
                Zapytanie q(tr, QStringLiteral("UPDATE RACHUNEK SET KURS=4.2 WHERE IDRACHUNEK=:ID"));
                q.UstawInt(QStringLiteral("ID"), w1);
                q.Wykonaj();
            },
            &druga);
        QVERIFY(ZaksiegujOperacje(w, 2, *silnik));
        QCOMPARE(Czytaj(p2).HA, Kw("4.2000"));
    }

    // A transfer deposit: without the source's rates it is posted at rate 0 with the warning;
    // with a chosen FIFO rate it is valued at that rate when it covers an uncovered withdrawal.
    void wplataPrzelewu()
    {
        DozwoloneSaldoUjemne = true;
        const int zrodlo = DodajKontoTestowe();
        const int wyplataZrodla = DodajOperacjeTestowa(zrodlo, Wyplata(0, "1000", "4.3000"));
        const int k = DodajKontoTestowe();
        const int p = DodajOperacjeTestowa(k, Wyplata(0, "1000", "4.5000"));
        NowaOperacja o = Wplata(1, "1000", "0");
        o.doIdRachunek = wyplataZrodla;
        const int w = DodajOperacjeTestowa(k, o);
        QVERIFY(Zaksieguj(k, p));

        QString pytanie, odpowiedzi;
        silnik->uslugi.WyborOpcji = [&](const QString &t, const QString &, const QString &o, int) {
            pytanie = t;
            odpowiedzi = o;
            return 1;
        };
        QVERIFY(Zaksieguj(k, w));
        QCOMPARE(komunikaty->ile(), 1);
        QVERIFY(komunikaty->ostatni().tekst.startsWith(QStringLiteral("UWAGA: nieustalony został kurs historyczny")));
        QVERIFY(komunikaty->ostatni().tekst.contains(QStringLiteral("\r\nPrawdopodobnie przelew z rachunku")));
        QVERIFY(pytanie.isEmpty());
        QCOMPARE(Czytaj(w).KURS, 0);
        QVERIFY(Odksieguj(k, w));

        // the source withdrawal's stored rates: FIFO 4.40 per one unit, AVG 4.30
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET HISTORFIFO=:p0, HISTORAVG=:p1, ZAKSIEGOWANY='Y' "
                                             "WHERE IDRACHUNEK=:p2"),
                {K(Kw("4.4")), K(Kw("4.3")), wyplataZrodla});
        komunikaty->wyczysc();
        QVERIFY(Zaksieguj(k, w));
        QCOMPARE(komunikaty->ile(), 0);
        QCOMPARE(pytanie, QStringLiteral("Wybierz kurs historyczny, z którym zaksięgowana będzie zaznaczona operacja"));
        QCOMPARE(odpowiedzi, QStringLiteral("FIFO = 4,4000#AVG = 4,3000"));
        const Stan s = Czytaj(w);
        QCOMPARE(s.KURS, Kw("4.4"));
        QCOMPARE(s.J, 1);
        QCOMPARE(s.RD, Kw("100.00")); // 4500.00 - 4400.00, not 4500.00

        // no choice: posted without a rate, with the warning
        QVERIFY(Odksieguj(k, w));
        UstawKwoteOperacji(w, QStringLiteral("KURS"), 0);
        silnik->uslugi.WyborOpcji = [](const QString &, const QString &, const QString &, int) { return 0; };
        QVERIFY(Zaksieguj(k, w));
        QCOMPARE(komunikaty->ostatni().tekst,
                 QStringLiteral("Operacja zaksięgowana bez kursu !!!\r\nZalecane odksięgowanie operacji."));
        QCOMPARE(Czytaj(w).KURS, 0);

        // the source's rates requoted per 100 units while the user chooses: the rate chosen
        // per one unit is not stored per 100, nothing is posted
        QVERIFY(Odksieguj(k, w));
        UstawKwoteOperacji(w, QStringLiteral("KURS"), 0);
        silnik->uslugi.WyborOpcji = [&](const QString &, const QString &, const QString &, int) {
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET JEDNOSTKA=100 WHERE IDRACHUNEK=:p0"),
                    {wyplataZrodla});
            return 1;
        };
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(k, w));
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, TekstKonfliktuStanowisk(w));
        QCOMPARE(Czytaj(w).Z, QStringLiteral("N"));
        QCOMPARE(Czytaj(w).KURS, 0);
    }

    // A value the database cannot hold part-way (a historical rate outside KURS after the FIFO
    // walk wrote its marks and rows) rolls the whole posting back with a message naming the
    // operation and the cause: the rates and units (a rate per 1 000 000 units), or the PLN
    // correction of the layer consumed (-1,51 on a deposit of 0,0300 at 3,5441/10000, of which a
    // withdrawal of 0,0001 takes a share of -0,0050 PLN: -500 000 per 10000 units).
    void bladWPolowieCofaWszystko_data()
    {
        QTest::addColumn<QString>("korekta");
        QTest::addColumn<QString>("kwotaWplaty");
        QTest::addColumn<QString>("kursWplaty");
        QTest::addColumn<int>("jednostkaWplaty");
        QTest::addColumn<QString>("kwotaWyplaty");
        QTest::addColumn<QString>("kursWyplaty");
        QTest::addColumn<int>("jednostkaWyplaty");
        QTest::addColumn<QString>("przyczyna");
        QTest::newRow("kursy i jednostki") << "0" << "10" << "2.0000" << 1 << "10" << "1000.0000" << 1000000
                                           << "Proszę sprawdzić kursy i jednostki kursów operacji na tym rachunku.";
        QTest::newRow("korekta PLN warstwy") << "-1.51" << "0.03" << "3.5441" << 10000 << "0.0001" << "3.5018"
                                             << 10000
                                             << "Przyczyną jest korekta PLN (" + KwotaNaTekst(Kw("-1.51"), 2) +
                                                    ") operacji nr WPL/3 z dnia 01.03.2024";
    }
    void bladWPolowieCofaWszystko()
    {
        QFETCH(QString, korekta);
        QFETCH(QString, kwotaWplaty);
        QFETCH(QString, kursWplaty);
        QFETCH(int, jednostkaWplaty);
        QFETCH(QString, kwotaWyplaty);
        QFETCH(QString, kursWyplaty);
        QFETCH(int, jednostkaWyplaty);
        QFETCH(QString, przyczyna);
        const int k = DodajKontoTestowe();
        NowaOperacja d = Wplata(0, kwotaWplaty.toLatin1().constData(), kursWplaty.toLatin1().constData(),
                                jednostkaWplaty);
        d.korekta = Kw(korekta.toLatin1().constData());
        d.numer = QStringLiteral("WPL/3");
        const int w = DodajOperacjeTestowa(k, d);
        NowaOperacja o = Wyplata(1, kwotaWyplaty.toLatin1().constData(), kursWyplaty.toLatin1().constData(),
                                 jednostkaWyplaty);
        o.numer = QStringLiteral("WYP/7");
        const int p = DodajOperacjeTestowa(k, o);
        QVERIFY(Zaksieguj(k, w));
        const QStringList przed = ObrazRachunku(k);
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(k, p));
        QCOMPARE(komunikaty->ile(), 1);
        const QString t = komunikaty->ostatni().tekst;
        QVERIFY2(t.startsWith(QStringLiteral("Operacji nr WYP/7 z dnia 02.03.2024 nie można zaksięgować: jej kurs "
                                             "historyczny FIFO wyniósłby ")),
                 qPrintable(t));
        QVERIFY2(t.contains(przyczyna), qPrintable(t));
        // one cause, never the other's advice, and never the internal id
        QCOMPARE(t.contains(QStringLiteral("kursy i jednostki kursów")), korekta == QLatin1String("0"));
        QVERIFY(!t.contains(QStringLiteral("nr %1)").arg(p)) && !t.contains(QStringLiteral("(nr ")));
        QCOMPARE(ObrazRachunku(k), przed);
    }

    // A view older than the database. When the state read under the lock fails a check, that
    // check's own text is shown (a fresh view would refuse alike): the operation posted meanwhile,
    // a later one posted meanwhile, an unposted operation dated before posted ones (which no
    // refresh helps). When it passes them but the view shows something else (an amount edited,
    // the previous balance changed), the conflict message. Nothing is written either way.
    void nieaktualnyWidok()
    {
        const int k = DodajKontoTestowe();
        const int w1 = DodajOperacjeTestowa(k, Wplata(1, "100", "4.0000"));
        const int p = DodajOperacjeTestowa(k, Wyplata(2, "50", "4.1000"));
        QVector<PozycjaWidoku> a = WczytajPozycjeWidoku(k);
        QVector<PozycjaWidoku> b = a;
        QVERIFY(ZaksiegujOperacje(a, 0));
        QVERIFY(ZaksiegujOperacje(a, 1));
        const QStringList po = ObrazRachunku(k);
        QVERIFY(!ZaksiegujOperacje(b, 0));
        QCOMPARE(komunikaty->ostatni().tekst, QStringLiteral("Ta operacja została już wcześniej zaksięgowana."));
        QCOMPARE(ObrazRachunku(k), po);

        // unposting on a view that does not show the later posting
        QVector<PozycjaWidoku> c = WczytajPozycjeWidoku(k);
        c[1].zaksiegowana = false;
        QVERIFY(!OdksiegujOperacje(c, 0));
        QCOMPARE(komunikaty->ostatni().tekst,
                 QStringLiteral("Operacje muszą być odksięgowywane w odwrotnej kolejności, od ostatniej zaksięgowanej "
                                "do pierwszej."));
        QCOMPARE(ObrazRachunku(k), po);

        // an unposted operation dated before the posted ones (another workstation, an import):
        // a fresh view refuses it with the order's text, and so does the stale one
        QVERIFY(Odksieguj(k, p));
        const int wczesniej = DodajOperacjeTestowa(k, Wplata(0, "5", "4.0000"));
        for (QVector<PozycjaWidoku> v : {[&] {
                                            QVector<PozycjaWidoku> d = a;
                                            d[1].zaksiegowana = false;
                                            return d;
                                        }(),
                                        WczytajPozycjeWidoku(k)}) {
            komunikaty->wyczysc();
            QVERIFY(!ZaksiegujOperacje(v, Wiersz(v, p)));
            QCOMPARE(komunikaty->ile(), 1);
            QCOMPARE(komunikaty->ostatni().tekst, QStringLiteral("Operacje muszą być księgowane w kolejności, od "
                                                                 "pierwszej niezaksięgowanej do ostatniej."));
            QCOMPARE(Czytaj(p).Z, QStringLiteral("N"));
        }
        // and posting it (the view's first row is unposted before a posted one) likewise
        QVector<PozycjaWidoku> f = WczytajPozycjeWidoku(k);
        QVERIFY(!ZaksiegujOperacje(f, Wiersz(f, wczesniej)));
        QCOMPARE(komunikaty->ostatni().tekst, QStringLiteral("Operacje muszą być księgowane w kolejności, od "
                                                             "pierwszej niezaksięgowanej do ostatniej."));
        QVERIFY(Odksieguj(k, w1));
        QVERIFY(Zaksieguj(k, wczesniej));
        QVERIFY(Zaksieguj(k, w1));

        // the view really stale: the amount edited meanwhile, the previous balance changed
        QVector<PozycjaWidoku> g = WczytajPozycjeWidoku(k);
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET CREDIT = 60 WHERE IDRACHUNEK = :p0"), {p});
        const QStringList przed = ObrazRachunku(k);
        QVERIFY(!ZaksiegujOperacje(g, Wiersz(g, p)));
        QCOMPARE(komunikaty->ostatni().tekst, TekstKonfliktuStanowisk(p));
        g = WczytajPozycjeWidoku(k);
        g[Wiersz(g, w1)].SALDO += 1;
        QVERIFY(!ZaksiegujOperacje(g, Wiersz(g, p)));
        QCOMPARE(komunikaty->ostatni().tekst, TekstKonfliktuStanowisk(p));
        QCOMPARE(ObrazRachunku(k), przed);
        g = WczytajPozycjeWidoku(k);
        QVERIFY(ZaksiegujOperacje(g, Wiersz(g, p)));
    }

    // Bulk runs: the limit date, a stop at the first refusal, unposting down to a date.
    void zbiorczo()
    {
        const int k = DodajKontoTestowe();
        for (int i = 0; i < 5; ++i)
            DodajOperacjeTestowa(k, Wplata(i, "10", "4.0000"));
        DodajOperacjeTestowa(k, Wyplata(5, "100", "4.0000")); // over the balance
        DodajOperacjeTestowa(k, Wplata(6, "10", "4.0000"));
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(-1)), 0);
        QList<int> postep;
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(2), [&](int n, int, bool) {
                     if (postep.isEmpty() || postep.constLast() != n)
                         postep << n; // a group's commit repeats its last one
                 }), 3);
        QCOMPARE(postep, (QList<int>{1, 2, 3}));
        QCOMPARE(ZaksiegujZbiorczo(w, 3, D0.addDays(30)), 2);
        QCOMPARE(komunikaty->ostatni().tekst, QStringLiteral("Księgowanie niemożliwe. Wartość wypłaty przekracza saldo rachunku."));
        QCOMPARE(ZaksiegujOperacje(w, 0), false); // a run on a posted row stops at once
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(30)), 0);
        QCOMPARE(OdksiegujZbiorczo(w, 4, D0.addDays(10)), 0);
        QCOMPARE(OdksiegujZbiorczo(w, 4, D0.addDays(2)), 3); // days 4, 3 and 2
        QCOMPARE(ZaksiegowanyPoczatek(k), 2);

        // a conflict part-way: the operation changed on another workstation after the view was
        // read; the run keeps what it posted before it and says so, naming the operation
        const int inne = DodajKontoTestowe();
        QList<int> ids;
        for (int i = 0; i < 3; ++i) {
            NowaOperacja o = Wplata(i, "10", "4.0000");
            o.numer = QStringLiteral("K%1").arg(i + 1);
            ids << DodajOperacjeTestowa(inne, o);
        }
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(inne);
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET DEBET = 11 WHERE IDRACHUNEK = :p0"), {ids[2]});
        komunikaty->wyczysc();
        QCOMPARE(ZaksiegujZbiorczo(v, 0, D0.addDays(10)), 2);
        QCOMPARE(komunikaty->ile(), 1);
        const QString t = komunikaty->ostatni().tekst;
        QVERIFY2(t.startsWith(QStringLiteral("Operacja nr K3 z dnia 03.03.2024 na rachunku EUR -> ")), qPrintable(t));
        QVERIFY2(t.endsWith(QStringLiteral(" została w międzyczasie zmieniona na innym stanowisku. Nic z tej operacji "
                                           "nie zostało zapisane. Operacje zaksięgowane przed nią pozostają "
                                           "zaksięgowane.")),
                 qPrintable(t));
        QCOMPARE(ZaksiegowanyPoczatek(inne), 2);
    }

    // A bulk posting that meets an operation settled at another rate writes its log line only
    // after the posting committed; a single posting asks instead.
    void zmianaKursu()
    {
        const int k = DodajKontoTestowe();
        NowaOperacja o = Wplata(0, "1234.5", "4.1234");
        o.kwotaDoRozlicz = Kw("100");
        o.numer = QStringLiteral("WB/1");
        const int w = DodajOperacjeTestowa(k, o);
        NowaOperacja o2 = Wyplata(1, "5000", "4.1234");
        o2.kwotaDoRozlicz = Kw("100");
        const int p = DodajOperacjeTestowa(k, o2); // refused: over the balance
        for (int id : {w, p})
            Wykonaj(dane->baza(), QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, KURS, "
                                                 "JEDNOSTKA, ODIDRACHUNEK) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), 1, 100, "
                                                 "4.0, 1, :p0)"),
                    {id});
        OtworzLogZmianyKursu();
        LogZmianyKursuOtwarty = true;
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(v, 0, D0.addDays(5)), 1);
        ZamknijLogZmianyKursu();
        LogZmianyKursuOtwarty = false;
        QVERIFY(LogZmianyKursuNiepusty);
        const QStringList linie = ZCp1250(CzytajPlik(PlikLoguZmianyKursu())).split(QStringLiteral("\r\n"));
        const QString wiersz = QStringLiteral("WB/1") + Spacje(26) + QStringLiteral(" 01.03.2024 ") + Spacje(7) +
                               QStringLiteral("1\u00a0234,50") + Spacje(11) + QStringLiteral("0,00  ") +
                               QStringLiteral("  4,1234");
        QCOMPARE(wiersz.size(), 82);
        QVERIFY2(linie.contains(wiersz), qPrintable(linie.join(QLatin1Char('\n'))));
        QCOMPARE(linie.filter(QStringLiteral("01.03.2024")).size() + linie.filter(QStringLiteral("02.03.2024")).size(), 1);

        // a single posting asks; Yes opens the settlements
        QVERIFY(Odksieguj(k, w));
        int pokazano = 0;
        silnik->uslugi.PokazRozliczeniaOperacji = [&](const QString &numer, int id, int, bool wyplata) {
            QCOMPARE(numer, QStringLiteral("WB/1"));
            QCOMPARE(id, w);
            QVERIFY(!wyplata);
            ++pokazano;
        };
        komunikaty->wyczysc();
        komunikaty->odpowiedz(6);
        QVERIFY(Zaksieguj(k, w));
        QCOMPARE(pokazano, 1);
        QCOMPARE(komunikaty->ostatni().tytul, QStringLiteral("OSTRZEŻENIE !"));
        QCOMPARE(komunikaty->ostatni().flagi, 36);
    }

    // Amounts outside the fixed point neither wrap nor saturate: a withdrawal of
    // 900 000 000 000,00 at 214 748,3647 (both within the editors' limits), and a deposit of
    // 100 000 000 000 000 on an opening balance of 900 000 000 000 000. The posting is refused
    // with nothing written and the message naming the operation and the value; a bulk run stops
    // there with the postings before it kept.
    void przepelnienieKwot_data()
    {
        QTest::addColumn<bool>("saldo");
        QTest::addColumn<QString>("wartosc");
        QTest::newRow("wartość wypłaty") << false << TekstWartosci(__int128(193273528230000000LL) * SkalaKwoty);
        QTest::newRow("saldo") << true
                               << TekstWartosci(__int128(Kw("900000000000000")) + Kw("10") + Kw("100000000000000"));
    }
    void przepelnienieKwot()
    {
        QFETCH(bool, saldo);
        QFETCH(QString, wartosc);
        DozwoloneSaldoUjemne = false;
        const int k = DodajKontoTestowe(saldo ? Kw("900000000000000") : 0);
        NowaOperacja pierwsza = Wplata(0, saldo ? "10" : "900000000000", "1.0000");
        pierwsza.numer = QStringLiteral("WB/1");
        DodajOperacjeTestowa(k, pierwsza);
        NowaOperacja o = saldo ? Wplata(1, "100000000000000", "4.0000") : Wyplata(1, "900000000000", "214748.3647");
        o.numer = QStringLiteral("OP/9");
        const int id = DodajOperacjeTestowa(k, o);
        DodajOperacjeTestowa(k, Wplata(2, "10", "4.0000"));
        const QStringList przed = ObrazRachunku(k);

        for (bool zbiorczo : {false, true}) {
            komunikaty->wyczysc();
            QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
            if (zbiorczo) {
                QCOMPARE(ZaksiegujZbiorczo(w, 1, D0.addDays(10)), 0);
            } else {
                QVERIFY(ZaksiegujOperacje(w, 0));
                QVERIFY(!ZaksiegujOperacje(w, 1));
            }
            QCOMPARE(komunikaty->ile(), 1);
            const QString t = komunikaty->ostatni().tekst;
            QVERIFY2(t.contains(QStringLiteral("operacja nr OP/9 z dnia 02.03.2024")), qPrintable(t));
            QVERIFY2(t.contains(wartosc), qPrintable(t));
            // a bulk run says that what it posted before stays posted
            QCOMPARE(t.contains(QStringLiteral("Nic z tej czynności nie zostało zapisane.")), !zbiorczo);
            QCOMPARE(t.endsWith(QStringLiteral("\nNic z tej operacji nie zostało zapisane. Operacje zaksięgowane "
                                               "przed nią pozostają zaksięgowane.")),
                     zbiorczo);
            QCOMPARE(Czytaj(id).Z, QStringLiteral("N"));
            QCOMPARE(Czytaj(id).SALDO, 0);
            QCOMPARE(ZaksiegowanyPoczatek(k), 1);
            if (zbiorczo)
                QVERIFY(Odksieguj(k, w.at(0).IDRACHUNEK));
        }
        QCOMPARE(ObrazRachunku(k), przed);

        // a run over both: the first is posted (its group committed), the run stops at the second
        komunikaty->wyczysc();
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(10)), 1);
        QCOMPARE(komunikaty->ile(), 1);
        QVERIFY(komunikaty->ostatni().tekst.contains(wartosc));
        QVERIFY(komunikaty->ostatni().tekst.endsWith(QStringLiteral("Operacje zaksięgowane przed nią pozostają "
                                                                    "zaksięgowane.")));
        QCOMPARE(ZaksiegowanyPoczatek(k), 1);
        QCOMPARE(Czytaj(id).Z, QStringLiteral("N"));
    }

    // An error of the engine while posting (here a trigger's exception, standing for a full
    // disk): the box starts with a Polish sentence saying which operation failed and that
    // nothing of it was written, the engine's text follows; in a bulk run the postings before it
    // stay and the run stops there.
    void bladSilnika()
    {
        const int k = DodajKontoTestowe();
        QList<int> ids;
        for (int i = 0; i < 4; ++i) {
            NowaOperacja o = Wplata(i, "10", "4.0000");
            o.numer = QStringLiteral("D%1").arg(i + 1);
            ids << DodajOperacjeTestowa(k, o);
        }
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_DYSK 'I/O error during \"write\" operation - No space "
                                             "left on device'"));
        Wykonaj(dane->baza(), QStringLiteral("CREATE TRIGGER T_DYSK FOR RACHUNEK BEFORE UPDATE AS BEGIN "
                                             "IF (NEW.NUMER = 'D3' AND NEW.ZAKSIEGOWANY = 'Y') THEN EXCEPTION E_DYSK; END"));
        const QString poczatek = QStringLiteral("Zaksięgowanie operacji nr D3 z dnia 03.03.2024 nie powiodło się. Nic "
                                                "z tej operacji nie zostało zapisane.");
        QVERIFY(Zaksieguj(k, ids[0]));
        QVERIFY(Zaksieguj(k, ids[1]));
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(k, ids[2]));
        QCOMPARE(komunikaty->ile(), 1);
        QString t = komunikaty->ostatni().tekst;
        // the engine's text follows as the one detail: "Szczegóły:" once
        QVERIFY2(t.startsWith(poczatek + QStringLiteral("\n\n")), qPrintable(t));
        QCOMPARE(t.count(QStringLiteral("Szczegóły:")), 1);
        QVERIFY(t.contains(QStringLiteral("No space left on device")));
        QCOMPARE(ZaksiegowanyPoczatek(k), 2);

        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(OdksiegujZbiorczo(w, 1, D0), 2);
        komunikaty->wyczysc();
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(10)), 2);
        QCOMPARE(komunikaty->ile(), 1);
        t = komunikaty->ostatni().tekst;
        QVERIFY2(t.startsWith(poczatek + QStringLiteral(" Operacje zaksięgowane przed nią pozostają zaksięgowane.")),
                 qPrintable(t));
        QCOMPARE(t.count(QStringLiteral("Szczegóły:")), 1);
        QCOMPARE(ZaksiegowanyPoczatek(k), 2);
        QCOMPARE(Czytaj(ids[3]).Z, QStringLiteral("N"));
    }

    // A bulk run commits a group at a time: while a group runs the account is locked for the
    // others and its postings are not seen; each commit shows a whole group; an operation that
    // brings a question (a transfer deposit without a rate) is asked only after the group before
    // it was committed and the lock given up. The result equals a run of one commit per posting.
    void grupyZbiorcze()
    {
        silnik->grupa.operacji = 4;
        silnik->grupa.milisekund = 60000;
        const int k = DodajKontoTestowe();
        const int wzor = DodajKontoTestowe();
        DodajOperacjeLosowe(k, 30, 31, D0, {1, 100});
        DodajOperacjeLosowe(wzor, 30, 31, D0, {1, 100});
        // a transfer deposit without a rate in the middle, in both
        const int zrodlo = DodajKontoTestowe();
        const int wyplataZrodla = DodajOperacjeTestowa(zrodlo, Wyplata(0, "5", "4.3000"));
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET HISTORFIFO=4.4, HISTORAVG=4.3, ZAKSIEGOWANY='Y' "
                                             "WHERE IDRACHUNEK=:p0"),
                {wyplataZrodla});
        for (int konto : {k, wzor}) {
            NowaOperacja o = Wplata(5, "5", "0");
            o.doIdRachunek = wyplataZrodla;
            DodajOperacjeTestowa(konto, o);
        }

        Baza druga;
        druga.Polacz(dane->sciezka());
        const auto zaksiegowaneWidziane = [&] {
            return Policz(druga, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL=%1 AND "
                                                "ZAKSIEGOWANY='Y'").arg(k));
        };
        const auto zablokowany = [&] {
            OpcjeTransakcji o;
            o.czekaj = false;
            Transakcja t(druga, o);
            try {
                ZablokujRachunek(t, k);
                return false;
            } catch (const KonfliktStanowisk &) {
                return true;
            }
        };
        struct Obserwacja
        {
            int wiersz, widziane;
            bool zablokowany;
        };
        QList<Obserwacja> obserwacje;
        int pytania = 0, widzianePrzyPytaniu = -1;
        bool zablokowanyPrzyPytaniu = true;
        silnik->uslugi.WyborOpcji = [&](const QString &, const QString &, const QString &, int) {
            ++pytania;
            widzianePrzyPytaniu = zaksiegowaneWidziane();
            zablokowanyPrzyPytaniu = zablokowany();
            return 1;
        };
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        const int n = int(w.size());
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addYears(1), *silnik, [&](int zrobione, int, bool blokada) {
                     // told with `blokada` exactly while a group holds the lock
                     QCOMPARE(blokada, zablokowany());
                     if (!obserwacje.isEmpty() && obserwacje.constLast().wiersz == zrobione - 1)
                         return; // a group's commit repeats its last one
                     obserwacje.append({zrobione - 1, zaksiegowaneWidziane(), zablokowany()});
                 }),
                 n);
        QCOMPARE(komunikaty->ile(), 0);
        QCOMPARE(pytania, 1);
        QCOMPARE(obserwacje.size(), n);
        // inside a group the account is locked and only the groups committed before are seen; the
        // question is asked with the group before it committed and nothing locked
        int zatwierdzone = 0, wGrupie = 0;
        for (const Obserwacja &o : obserwacje) {
            if (w.at(o.wiersz).DOIDRACHUNEK > 0) {
                QCOMPARE(widzianePrzyPytaniu, zatwierdzone + wGrupie);
                QVERIFY(!zablokowanyPrzyPytaniu);
                zatwierdzone += wGrupie + 1;
                wGrupie = 0;
                QVERIFY(!o.zablokowany);
                QCOMPARE(o.widziane, zatwierdzone);
                continue;
            }
            if (wGrupie == 4) {
                zatwierdzone += 4;
                wGrupie = 0;
            }
            QVERIFY(o.zablokowany);
            QCOMPARE(o.widziane, zatwierdzone);
            ++wGrupie;
        }
        QCOMPARE(zaksiegowaneWidziane(), n);

        // the twin posted one commit per posting ends the same
        silnik->grupa.operacji = 1;
        silnik->uslugi.WyborOpcji = [](const QString &, const QString &, const QString &, int) { return 1; };
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(wzor);
        QCOMPARE(ZaksiegujZbiorczo(v, 0, D0.addYears(1), *silnik), n);
        QCOMPARE(ObrazWzgledny(k), ObrazWzgledny(wzor));

        // bulk unposting in groups too
        silnik->grupa.operacji = 4;
        QCOMPARE(OdksiegujZbiorczo(w, n - 1, D0.addYears(-1), *silnik), n);
        QCOMPARE(ZaksiegowanyPoczatek(k), 0);
    }

    // An operation a bulk run posts as a unit of its own (a transfer deposit without a rate, a
    // transfer) that meets another workstation's change after the run posted the ones before
    // it: the message says those stay posted, not that nothing of the whole task was written.
    void zbiorczoWlasnaJednostkaPoZmianie_data()
    {
        QTest::addColumn<bool>("przelew");
        QTest::addColumn<QString>("coZostaje");
        QTest::newRow("wpłata przelewu") << false << QStringLiteral("Nic z tej operacji nie zostało zapisane.");
        QTest::newRow("przelew") << true
                                 << QStringLiteral("Nic nie zostało zapisane: ani wypłata, ani wpłaty na rachunku "
                                                   "docelowym.");
    }
    void zbiorczoWlasnaJednostkaPoZmianie()
    {
        QFETCH(bool, przelew);
        QFETCH(QString, coZostaje);
        const int k = DodajKontoTestowe();
        const int cel = DodajKontoTestowe();
        const int pierwsza = DodajOperacjeTestowa(k, Wplata(0, "100", "4.0000"));
        NowaOperacja o = Wplata(1, "10", "0");
        if (przelew) {
            o = Wyplata(1, "50", "0");
            o.nieObliczaj = QStringLiteral("Y");
            o.doIdRachunek = -1;
        } else {
            const int zrodlo = DodajKontoTestowe();
            const int wyplataZrodla = DodajOperacjeTestowa(zrodlo, Wyplata(0, "10", "4.3000"));
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET HISTORFIFO=4.4, HISTORAVG=4.3, ZAKSIEGOWANY='Y' "
                                                 "WHERE IDRACHUNEK=:p0"),
                    {wyplataZrodla});
            o.doIdRachunek = wyplataZrodla;
        }
        o.numer = QStringLiteral("X/1");
        const int id = DodajOperacjeTestowa(k, o);
        silnik->uslugi.WybierzRachunekDocelowy = [&](int) { return cel; };
        // while the user chooses the rate, another workstation changes the operation
        silnik->uslugi.WyborOpcji = [&](const QString &, const QString &, const QString &, int) {
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KOREKTAPLN=1 WHERE IDRACHUNEK=:p0"), {id});
            return 2;
        };
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(10), *silnik), 1);
        QCOMPARE(komunikaty->ile(), 1);
        const QString t = komunikaty->ostatni().tekst;
        QVERIFY2(t.startsWith(QStringLiteral("Operacja nr X/1 z dnia 02.03.2024")), qPrintable(t));
        QVERIFY2(t.endsWith(QStringLiteral(" została w międzyczasie zmieniona na innym stanowisku. ") + coZostaje +
                            QStringLiteral(" Operacje zaksięgowane przed nią pozostają zaksięgowane.")),
                 qPrintable(t));
        QCOMPARE(Czytaj(pierwsza).Z, QStringLiteral("Y"));
        QCOMPARE(Czytaj(id).Z, QStringLiteral("N"));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL=%1").arg(cel)),
                 0);
    }

    // A layer changed by another workstation while a group of a bulk run is open: the
    // withdrawal that consumes it stops the run with the conflict naming that layer, and the
    // postings before it stay.
    void zbiorczoWarstwaZmienionaWGrupie()
    {
        silnik->grupa.milisekund = 60000;
        const int k = DodajKontoTestowe();
        NowaOperacja o = Wplata(0, "100", "4.0000");
        o.numer = QStringLiteral("W/1");
        const int warstwa = DodajOperacjeTestowa(k, o);
        const int druga = DodajOperacjeTestowa(k, Wplata(1, "10", "4.1000"));
        const int wyplata = DodajOperacjeTestowa(k, Wyplata(2, "50", "4.5000"));
        QVERIFY(Zaksieguj(k, warstwa));
        Baza inna;
        inna.Polacz(dane->sciezka());
        bool zmieniona = false;
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 1, D0.addDays(10), *silnik,
                                   [&](int, int, bool blokada) {
                                       if (!blokada || zmieniona)
                                           return;
                                       zmieniona = true;
                                       Wykonaj(inna, QStringLiteral("UPDATE RACHUNEK SET OPIS='zmiana' WHERE "
                                                                    "IDRACHUNEK=:p0"),
                                               {warstwa});
                                   }),
                 1);
        QVERIFY(zmieniona);
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst,
                 KonfliktStanowisk(warstwa).zdanie() +
                     QStringLiteral(" Nic z tej operacji nie zostało zapisane. Operacje zaksięgowane przed nią "
                                    "pozostają zaksięgowane."));
        QCOMPARE(Czytaj(druga).Z, QStringLiteral("Y"));
        QCOMPARE(Czytaj(wyplata).Z, QStringLiteral("N"));
        QCOMPARE(Czytaj(warstwa).DR, 0);
    }

    // The consistency pass: every -1 computed, a deposit's historical rows written once.
    void sprawdzenieSpojnosci()
    {
        DozwoloneSaldoUjemne = true;
        const int k = DodajKontoTestowe();
        const int p1 = DodajOperacjeTestowa(k, Wyplata(0, "30", "4.5000"));
        const int w1 = DodajOperacjeTestowa(k, Wplata(1, "100", "4.0000"));
        const int p2 = DodajOperacjeTestowa(k, Wyplata(2, "20", "4.2000"));
        const int n = DodajOperacjeTestowa(k, Wplata(3, "10", "4.0000"));
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(v, 0, D0.addDays(2)), 3);
        QCOMPARE(Czytaj(w1).historia, 1);
        // rows of an older version: -1 everywhere
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET CREDITROZLICZ=-1 WHERE IDRACHUNKIWAL=:p0"), {k});
        QVERIFY(PrzeliczPokrycieRachunku(k));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE CREDITROZLICZ=-1")), 0);
        QCOMPARE(Czytaj(p1).CR, Kw("30"));  // covered by the deposit
        QCOMPARE(Czytaj(w1).CR, Kw("70"));
        QCOMPARE(Czytaj(p2).CR, Kw("20"));  // covered by the balance it left
        QCOMPARE(Czytaj(n).CR, 0);
        QCOMPARE(Czytaj(w1).historia, 1);   // not doubled
        PrzeliczPokrycieRachunku(k);        // a second pass rewrites, never adds
        QCOMPARE(Czytaj(w1).historia, 1);
        QCOMPARE(Czytaj(p1).CR, Kw("30"));
        QCOMPARE(SprawdzWersjeStanowisk(k), 0);
    }

    // Units 1, 100 and 10000 with four-decimal rates, posted and unposted back to the start:
    // the account ends byte for byte as it began.
    void dokladnoscTamIZPowrotem()
    {
        const int k = DodajKontoTestowe();
        DodajOperacjeLosowe(k, 120, 15, D0, {1, 100, 10000});
        const QStringList przed = ObrazRachunku(k);
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addYears(1)), 120);
        QCOMPARE(komunikaty->ile(), 0);
        QVERIFY(ObrazRachunku(k) != przed);
        QCOMPARE(OdksiegujZbiorczo(w, 119, D0.addYears(-1)), 120);
        QCOMPARE(komunikaty->ile(), 0);
        QCOMPARE(ObrazRachunku(k), przed);
    }
    // Figures worked out by hand on units 1, 100 and 10000 with a PLN correction on a layer and on
    // a withdrawal: layers consumed in part, the correction's share carried to four decimals, the
    // average rate per one unit stored in the withdrawal's unit; unposting in the middle of a
    // consumed run gives back the newest layers and posting again gives the same figures.
    void recznieWyliczoneJednostki()
    {
        const int k = DodajKontoTestowe();
        const int d1 = DodajOperacjeTestowa(k, Wplata(0, "1000", "4.1234"));
        const int d2 = DodajOperacjeTestowa(k, Wplata(1, "50000", "1.2345", 100));
        NowaOperacja o3 = Wplata(2, "2000000", "12345.6789", 10000);
        o3.korekta = Kw("10.00");
        const int d3 = DodajOperacjeTestowa(k, o3);
        const int p1 = DodajOperacjeTestowa(k, Wyplata(3, "1500", "4.5000"));
        NowaOperacja o5 = Wyplata(4, "60000", "1.3000", 100);
        o5.korekta = Kw("-2.5");
        const int p2 = DodajOperacjeTestowa(k, o5);
        const QStringList przed = ObrazRachunku(k);
        QVector<PozycjaWidoku> w = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(w, 0, D0.addDays(10)), 5);
        QCOMPARE(komunikaty->ile(), 0);

        const auto sprawdz = [&] {
            const Stan s3 = Czytaj(d3);
            QCOMPARE(s3.SALDO, Kw("2051000"));
            QCOMPARE(s3.CR, Kw("2000000")); // covered nothing
            QCOMPARE(s3.RD, Kw("-10.00"));
            QCOMPARE(s3.HF, 0);
            // 1000 x 4.1234 = 4123.40 + 500 x 1.2345 / 100 = 6.17 -> 4129.57
            const Stan s1 = Czytaj(p1);
            QCOMPARE(s1.SALDO, Kw("2049500"));
            QCOMPARE(s1.CR, Kw("1500"));
            QCOMPARE(s1.DR, 0);
            QCOMPARE(s1.RD, Kw("2620.43"));   // 6750.00 - 4129.57
            QCOMPARE(s1.HF, Kw("2.7530"));
            QCOMPARE(s1.HA, Kw("1.2062"));    // 2473876.43 / 2051000 per one unit
            QCOMPARE(s1.RAVG, Kw("4940.70")); // (4.5 - 1.2062) x 1500
            QCOMPARE(s1.historia, 2);
            // 49500 x 1.2345 / 100 = 611.08 + 10500 x 12345.6789 / 10000 = 12962.96 + 10500 x 10 / 2000000
            // = 0.0525 -> 13574.0925
            const Stan s2 = Czytaj(p2);
            QCOMPARE(s2.SALDO, Kw("1989500"));
            QCOMPARE(s2.RD, Kw("-12796.59"));   // 780.00 - 2.50 - 13574.0925
            QCOMPARE(s2.HF, Kw("22.6235"));     // per 100 units, its own
            QCOMPARE(s2.HA, Kw("120.6181"));    // per 100 units
            QCOMPARE(s2.RAVG, Kw("-71593.36")); // (1.3 - 120.6181) x 600 - 2.50
            QCOMPARE(s2.historia, 2);
            QCOMPARE(Czytaj(d1).DR, Kw("1000"));
            QCOMPARE(Czytaj(d2).DR, Kw("50000"));
            QCOMPARE(Czytaj(d3).DR, Kw("10500"));
        };
        sprawdz();

        // the last withdrawal back: the newest layers are given back (10500 of the third, 49500 of
        // the second), the first withdrawal keeps its 500
        QVERIFY(OdksiegujOperacje(w, 4));
        QCOMPARE(Czytaj(d3).DR, 0);
        QCOMPARE(Czytaj(d2).DR, Kw("500"));
        QCOMPARE(Czytaj(d1).DR, Kw("1000"));
        const Stan zero = Czytaj(p2);
        QCOMPARE(zero.Z, QStringLiteral("N"));
        QVERIFY(zero.SALDO == 0 && zero.DR == 0 && zero.CR == 0 && zero.RD == 0 && zero.HF == 0 && zero.RAVG == 0 &&
                zero.HA == 0 && zero.historia == 0);
        QVERIFY(ZaksiegujOperacje(w, 4));
        sprawdz();

        QCOMPARE(OdksiegujZbiorczo(w, 4, D0.addYears(-1)), 5);
        QCOMPARE(komunikaty->ile(), 0);
        QCOMPARE(ObrazRachunku(k), przed);
    }
    // On an account whose balance goes below zero several times (withdrawals covered in part by
    // the balance, deposits covering several withdrawals and one withdrawal covered by several
    // deposits), the consistency pass rebuilds exactly what posting stored; unposting after it
    // brings the account back to its first state.
    void sprawdzenieSpojnosciOdtwarzaKsiegowanie()
    {
        DozwoloneSaldoUjemne = true;
        const int k = DodajKontoTestowe();
        DodajOperacjeTestowa(k, Wplata(0, "100", "4.0000"));
        DodajOperacjeTestowa(k, Wyplata(1, "250", "4.5000"));
        DodajOperacjeTestowa(k, Wyplata(2, "100", "4.6000"));
        DodajOperacjeTestowa(k, Wplata(3, "120", "4.2000"));
        DodajOperacjeTestowa(k, Wplata(4, "300", "4.3000"));
        DodajOperacjeTestowa(k, Wyplata(5, "50", "4.4000"));
        DodajOperacjeTestowa(k, Wyplata(6, "400", "4.1000"));
        DodajOperacjeTestowa(k, Wplata(7, "1000", "4.0500"));
        const QStringList przed = ObrazRachunku(k);
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(k);
        QCOMPARE(ZaksiegujZbiorczo(v, 0, D0.addDays(10)), 8);
        QCOMPARE(komunikaty->ile(), 0);
        const QStringList poKsiegowaniu = ObrazRachunku(k);
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET CREDITROZLICZ=-1 WHERE IDRACHUNKIWAL=:p0"), {k});
        PrzeliczPokrycieRachunku(k);
        QCOMPARE(ObrazRachunku(k), poKsiegowaniu);
        QCOMPARE(OdksiegujZbiorczo(v, 7, D0.addYears(-1)), 8);
        QCOMPARE(komunikaty->ile(), 0);
        QCOMPARE(ObrazRachunku(k), przed);
    }
};

QTEST_MAIN(TestKsiegowania)
#include "tst_ksiegowanie.moc"
