// Hand entry and upkeep of account operations between two workstations: the soft lock, a new
// operation racing a posting, an edit over a row posted meanwhile, the move within a day with a
// split transfer, the deletion of a transfer pair, the balance check, the search phrase. The
// concurrency cases run on two connections to one embedded database file and, when the test
// script started one, on two connections to the Firebird server.
#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/SaldoRachunku.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Widoki/WidokiSQL.h"

#include <QCoreApplication>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr Money J = 10000; // one unit of money

const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (50, 'ĄBC Handel', 7);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (6, 7, 698582, 'Bank', '2', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, ROZNICADODATNIA, RAVG,
  KWOTADOROZLICZ, OPIS)
  VALUES (11, 5, 7, 1, 698582, 'W1', '2024-01-02', 100, 0, 100, 0, 0, 4, 1, '2024-01-01', 'Y', 0, 3.5, 1.25, 0, 'pierwsza');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS)
  VALUES (12, 5, 7, 50, 698582, 'W2', '2024-01-10', 50, 0, 0, 0, 0, 4, 1, '2024-01-09', 'N', 0, 0, 'wpłata');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, NIEOBLICZAJ)
  VALUES (13, 5, 7, 1, 698582, 'P1', '2024-01-10', 0, 30, 0, 0, 0, 4, 1, '2024-01-09', 'N', 0, 0, 'Y');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ)
  VALUES (21, 6, 7, 1, 698582, 'D1', '2024-01-10', 10, 0, 0, 0, 0, 4, 1, '2024-01-09', 'N', 13, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ)
  VALUES (22, 6, 7, 1, 698582, 'D2', '2024-01-10', 20, 0, 0, 0, 0, 4, 1, '2024-01-09', 'N', 13, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ)
  VALUES (23, 6, 7, 1, 698582, 'D3', '2024-01-10', 5, 0, 0, 0, 0, 4, 1, '2024-01-09', 'N', 12, 0);
SET GENERATOR "G$_IDRACHUNEK" TO 100;
)";

int Liczba(Baza &b, const QString &sql) { return Policz(b, sql); }

QString Tekst(Baza &b, const QString &sql)
{
    Transakcja tr(b);
    Zapytanie q(tr, sql);
    q.Otworz();
    const QString t = q.Eof() ? QString() : q.Tekst(0).trimmed();
    q.Zamknij();
    tr.Commit();
    return t;
}

DaneOperacji Nowa(const QDate &data, Money debet, Money credit)
{
    DaneOperacji d;
    d.NUMER = QStringLiteral("N");
    d.DATA = data;
    d.DATAPRZELI = data.addDays(-1);
    d.DEBET = debet;
    d.CREDIT = credit;
    d.KURS = 43000;
    d.JEDNOSTKA = 1;
    d.IDWALUTA = 698582;
    d.IDKONTRAHENT = 1;
    return d;
}

// Another workstation posts operation `id` under the account's lock, holding it for a while.
void ZaksiegujNaInnym(Baza &druga, int id, std::atomic<bool> &trzyma, int ms)
{
    Transakcja t(druga, OpcjeZapisuRachunku());
    ZablokujRachunek(t, 5);
    Zapytanie q(t, QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y' WHERE IDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Wykonaj();
    trzyma = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    t.Commit();
}

void Czekaj(const std::atomic<bool> &flaga)
{
    while (!flaga)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

class TestOperacji : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<Baza> a, b; // the two workstations of a concurrency case
    QStringList plikiSerwera;

    // Two connections to one embedded file.
    void DwaLokalne()
    {
        a = std::make_unique<Baza>();
        b = std::make_unique<Baza>();
        a->Polacz(dane->sciezka());
        b->Polacz(dane->sciezka());
    }

    // Two connections to a fresh database on the tests' Firebird server; false without one.
    bool DwaNaSerwerze()
    {
        const QString serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
        const QString katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
        if (serwer.isEmpty() || katalog.isEmpty())
            return false;
        const QString plik = katalog + QStringLiteral("/operacje-%1-%2.fdb")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(plikiSerwera.size());
        plikiSerwera << plik;
        const QString lokalizacja = serwer + QLatin1Char(':') + plik;
        Baza::Utworz(lokalizacja);
        a = std::make_unique<Baza>();
        a->Polacz(lokalizacja);
        QString recepta;
        for (const QString &p : PrzepisySzablonu())
            recepta += QString::fromUtf8(CzytajPlik(p)) + QLatin1Char('\n');
        a->WykonajSkrypt(recepta);
        AktualizujBaze(*a);
        a->WykonajSkrypt(QString::fromUtf8(Skrypt));
        b = std::make_unique<Baza>();
        b->Polacz(lokalizacja);
        return true;
    }

    // ---- the concurrency cases, on whichever pair of connections ----------------------------

    void Blokada()
    {
        QVERIFY(UstawZalokowanieOperacji(true, 12, a.get()));
        QVERIFY(!UstawZalokowanieOperacji(true, 12, b.get())); // the second workstation is refused
        QVERIFY(UstawZalokowanieOperacji(false, 12, a.get()));
        QVERIFY(UstawZalokowanieOperacji(true, 12, b.get()));
        QVERIFY(!UstawZalokowanieOperacji(true, 99, a.get())); // no such operation
    }

    void WstawienieWyscigZKsiegowaniem()
    {
        // the other workstation posts 12 (10.01) while this one inserts on the same day
        std::atomic<bool> trzyma{false};
        std::jthread inna([&] { ZaksiegujNaInnym(*b, 12, trzyma, 400); });
        Czekaj(trzyma);
        try {
            WstawOperacje(7, 5, Nowa(QDate(2024, 1, 10), 5 * J, 0), a.get());
            QFAIL("inserted before a posted operation");
        } catch (const OdmowaZapisu &o) {
            QCOMPARE(o.komunikat(), TekstDatyZaksiegowanej(QDate(2024, 1, 10)));
        }
        inna.join();
        QCOMPARE(Liczba(*a, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE NUMER = 'N'")), 0);
        // a later day goes in
        const int id = WstawOperacje(7, 5, Nowa(QDate(2024, 1, 11), 5 * J, 0), a.get());
        QVERIFY(id > 100);
        QCOMPARE(Tekst(*b, QStringLiteral("SELECT ZAKSIEGOWANY FROM RACHUNEK WHERE IDRACHUNEK = %1").arg(id)),
                 QStringLiteral("N"));
    }

    void EdycjaPodczasKsiegowania()
    {
        StanOperacji odczyt;
        QVERIFY(CzytajOperacje(13, odczyt, nullptr, a.get()));
        QVERIFY(!odczyt.zaksiegowana);
        std::atomic<bool> trzyma{false};
        std::jthread inna([&] { ZaksiegujNaInnym(*b, 13, trzyma, 300); });
        Czekaj(trzyma);
        DaneOperacji d = odczyt.dane;
        d.CREDIT = 999 * J;
        d.DATA = QDate(2024, 2, 1);
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, PoprawOperacje(odczyt, d, a.get()));
        inna.join();
        QCOMPARE(Tekst(*a, QStringLiteral("SELECT CAST(CREDIT AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 13")),
                 QStringLiteral("30"));
    }

    void PrzesuniecieGdyInnyTrzymaRachunek()
    {
        // the other workstation holds the account and posts the previous operation meanwhile
        std::atomic<bool> trzyma{false};
        std::jthread inna([&] { ZaksiegujNaInnym(*b, 12, trzyma, 300); });
        Czekaj(trzyma);
        QCOMPARE(PrzesunOperacjeWczesniej(13, a.get()), WynikPrzesuniecia::PoprzedniaZaksiegowana);
        inna.join();
        QCOMPARE(Tekst(*a, QStringLiteral("SELECT NUMER FROM RACHUNEK WHERE IDRACHUNEK = 13")), QStringLiteral("P1"));
        QCOMPARE(Liczba(*a, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DOIDRACHUNEK = 13")), 2);
    }

private slots:
    void init() { dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt)); }
    void cleanup()
    {
        a.reset();
        b.reset();
        dane.reset();
    }
    void cleanupTestCase()
    {
        for (const QString &p : plikiSerwera)
            QFile::remove(p);
    }

    void dwaStanowiskaLokalnie_data()
    {
        QTest::addColumn<int>("przypadek");
        QTest::newRow("blokada z dwóch stanowisk") << 0;
        QTest::newRow("nowa operacja a księgowanie") << 1;
        QTest::newRow("edycja a księgowanie") << 2;
        QTest::newRow("przesunięcie a blokada rachunku") << 3;
    }
    void dwaStanowiskaLokalnie()
    {
        QFETCH(int, przypadek);
        DwaLokalne();
        const std::function<void()> przypadki[] = {[this] { Blokada(); }, [this] { WstawienieWyscigZKsiegowaniem(); },
                                                   [this] { EdycjaPodczasKsiegowania(); },
                                                   [this] { PrzesuniecieGdyInnyTrzymaRachunek(); }};
        przypadki[przypadek]();
    }

    void dwaStanowiskaNaSerwerze_data() { dwaStanowiskaLokalnie_data(); }
    void dwaStanowiskaNaSerwerze()
    {
        QFETCH(int, przypadek);
        if (!DwaNaSerwerze())
            QSKIP("QX_TEST_FB_SERVER / QX_TEST_FB_DIR not set: no Firebird server (scripts/test.sh starts one)");
        const std::function<void()> przypadki[] = {[this] { Blokada(); }, [this] { WstawienieWyscigZKsiegowaniem(); },
                                                   [this] { EdycjaPodczasKsiegowania(); },
                                                   [this] { PrzesuniecieGdyInnyTrzymaRachunek(); }};
        przypadki[przypadek]();
    }

    // A posted operation keeps its amounts and differences: only label, contractor and
    // description are written; an unposted one takes every edited value but never the
    // differences; refused amounts write nothing.
    void poprawianie()
    {
        Baza &baza = dane->baza();
        StanOperacji s;
        QVERIFY(CzytajOperacje(11, s));
        QVERIFY(s.zaksiegowana);
        QCOMPARE(s.ROZNICADODATNIA, 35000);
        DaneOperacji d = s.dane;
        d.NUMER = QStringLiteral("nowy");
        d.OPIS = QStringLiteral("zmieniony opis");
        d.IDKONTRAHENT = 50;
        d.DEBET = 777 * J;
        d.KURS = 1;
        d.DATA = QDate(2030, 1, 1);
        PoprawOperacje(s, d);
        StanOperacji po;
        QVERIFY(CzytajOperacje(11, po));
        QCOMPARE(po.dane.NUMER, QStringLiteral("nowy"));
        QCOMPARE(po.dane.OPIS, QStringLiteral("zmieniony opis"));
        QCOMPARE(po.dane.IDKONTRAHENT, 50);
        QCOMPARE(po.dane.DEBET, 100 * J);
        QCOMPARE(po.dane.KURS, 40000);
        QCOMPARE(po.dane.DATA, QDate(2024, 1, 2));
        QCOMPARE(po.ROZNICADODATNIA, 35000);
        QCOMPARE(po.RAVG, 12500);

        // an unposted one with a unit of 10000 kept as given
        QVERIFY(CzytajOperacje(12, s));
        d = s.dane;
        d.DEBET = 60 * J;
        d.JEDNOSTKA = 10000;
        d.DATA = QDate(2024, 1, 3);
        PoprawOperacje(s, d);
        QVERIFY(CzytajOperacje(12, po));
        QCOMPARE(po.dane.DEBET, 60 * J);
        QCOMPARE(po.dane.JEDNOSTKA, 10000);
        QCOMPARE(po.dane.DATA, QDate(2024, 1, 3));

        // stale reading (the row changed since): conflict
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, PoprawOperacje(s, d));

        // refused: a date on the last posted day, negative or double-sided amounts
        QVERIFY(CzytajOperacje(12, s));
        d = s.dane;
        d.DATA = QDate(2024, 1, 2);
        QVERIFY_THROWS_EXCEPTION(OdmowaZapisu, PoprawOperacje(s, d));
        const QList<QPair<Money, Money>> zle = {{-5 * J, 0}, {0, -5 * J}, {5 * J, 5 * J}, {0, 0}};
        for (const auto &[debet, credit] : zle) {
            DaneOperacji n = Nowa(QDate(2024, 3, 1), debet, credit);
            QVERIFY_THROWS_EXCEPTION(OdmowaZapisu, WstawOperacje(7, 5, n));
        }
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DATA = '2024-03-01'")), 0);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DEBET = 60")), 1);
    }

    // A new operation that replaces another (the linked operation of an edited settlement): the
    // old one goes and the new one comes in one unit of work; when the old one was posted, is
    // being edited or changed meanwhile, nothing is written.
    void zastapienie()
    {
        Baza &baza = dane->baza();
        DaneOperacji d = Nowa(QDate(2024, 3, 1), 70 * J, 0);
        const int nowa = WstawOperacje(7, 5, d, nullptr, 0, 12);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = 12")), 0);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = %1").arg(nowa)), 1);

        const QString ile = QStringLiteral("SELECT COUNT(*) FROM RACHUNEK");
        const int przed = Liczba(baza, ile);
        // posted (11), being edited (13 locked), gone (999)
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, WstawOperacje(7, 5, d, nullptr, 0, 11));
        Wykonaj(baza, QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = 'Z' WHERE IDRACHUNEK = 13"));
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, WstawOperacje(7, 5, d, nullptr, 0, 13));
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, WstawOperacje(7, 5, d, nullptr, 0, 999));
        QCOMPARE(Liczba(baza, ile), przed);
    }

    // The move exchanges the ids of the two operations of a day and every transfer deposit
    // still names the same operation; the first of a day does not move; the checks refuse.
    void przesuniecie()
    {
        Baza &baza = dane->baza();
        QCOMPARE(PrzesunOperacjeWczesniej(13), WynikPrzesuniecia::Przesunieto);
        QCOMPARE(Tekst(baza, QStringLiteral("SELECT NUMER FROM RACHUNEK WHERE IDRACHUNEK = 12")), QStringLiteral("P1"));
        QCOMPARE(Tekst(baza, QStringLiteral("SELECT NUMER FROM RACHUNEK WHERE IDRACHUNEK = 13")), QStringLiteral("W2"));
        // both deposits of the split transfer follow the withdrawal, the third its own source
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DOIDRACHUNEK = 12 AND "
                                             "IDRACHUNEK IN (21, 22)")),
                 2);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT DOIDRACHUNEK FROM RACHUNEK WHERE IDRACHUNEK = 23")), 13);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK < 0")), 0);

        QCOMPARE(PrzesunOperacjeWczesniej(12), WynikPrzesuniecia::Pierwsza);
        QCOMPARE(PrzesunOperacjeWczesniej(11), WynikPrzesuniecia::Zaksiegowana);
        QCOMPARE(PrzesunOperacjeWczesniej(999), WynikPrzesuniecia::Brak);
        Wykonaj(baza, QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 1 WHERE IDRACHUNEK = 12"));
        QCOMPARE(PrzesunOperacjeWczesniej(13), WynikPrzesuniecia::Rozliczona);
        Wykonaj(baza, QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 0, ZALOKOWANY = 'Z' WHERE IDRACHUNEK = 12"));
        QCOMPARE(PrzesunOperacjeWczesniej(13), WynikPrzesuniecia::PoprzedniaZalokowana);
        QCOMPARE(PrzesunOperacjeWczesniej(12), WynikPrzesuniecia::Zalokowana);
        QCOMPARE(Tekst(baza, QStringLiteral("SELECT NUMER FROM RACHUNEK WHERE IDRACHUNEK = 13")), QStringLiteral("W2"));
    }

    // The pair and the operation go together or not at all.
    void usuwaniePary()
    {
        Baza &baza = dane->baza();
        // a posted partner refuses the whole deletion
        Wykonaj(baza, QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y' WHERE IDRACHUNEK = 22"));
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, UsunOperacjeRachunku(13, false, true));
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK IN (13, 21, 22)")), 3);
        Wykonaj(baza, QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'N' WHERE IDRACHUNEK = 22"));

        // a deposit with its source: the whole split transfer goes, no deposit is left naming a
        // deleted withdrawal
        UsunOperacjeRachunku(21, true, false);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK IN (13, 21, 22)")), 0);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DOIDRACHUNEK = 13")), 0);
        // without its partner
        UsunOperacjeRachunku(23, false, false);
        QCOMPARE(Liczba(baza, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK IN (12, 23)")), 1);
        // a posted operation itself is refused
        QVERIFY_THROWS_EXCEPTION(KonfliktStanowisk, UsunOperacjeRachunku(11, false, false));
    }

    // The balance check corrects only what a layer can take and says false only then.
    void sprawdzenieSalda_data()
    {
        QTest::addColumn<QString>("stan");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<QString>("sprawdz");
        QTest::addColumn<int>("oczekiwane");
        // balance 100, deposits' free rest 150: 50 consumed on the oldest deposit
        QTest::newRow("saldo 100, reszta 150")
            << "UPDATE RACHUNEK SET DEBET = 150, SALDO = 100, DEBETROZLICZ = 0 WHERE IDRACHUNEK = 11" << false
            << "SELECT CAST(DEBETROZLICZ AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 11" << 50;
        // balance -100, uncovered withdrawals -150: 50 covered
        QTest::newRow("saldo -100, niepokryte -150")
            << "UPDATE RACHUNEK SET DEBET = 0, CREDIT = 150, SALDO = -100, CREDITROZLICZ = 0 WHERE IDRACHUNEK = 11"
            << false << "SELECT CAST(CREDITROZLICZ AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 11" << 50;
        QTest::newRow("nic nie zaksięgowano") << "UPDATE RACHUNEK SET ZAKSIEGOWANY = 'N' WHERE IDRACHUNEK = 11"
                                                << true << "SELECT COUNT(*) FROM RACHUNEK WHERE DEBETROZLICZ <> 0"
                                                << 0;
        // opening balance 1000 in SALDO 1500, deposit 500 with nothing consumed: nothing can be
        // given back, nothing is written, and the check lets the next action go on
        QTest::newRow("saldo początkowe, nic do oddania")
            << "UPDATE RACHUNEK SET DEBET = 500, SALDO = 1500, DEBETROZLICZ = 0 WHERE IDRACHUNEK = 11" << true
            << "SELECT CAST(DEBETROZLICZ AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 11" << 0;
        QTest::newRow("zgodne") << "UPDATE RACHUNEK SET DEBETROZLICZ = 0 WHERE IDRACHUNEK = 11" << true
                                << "SELECT CAST(DEBETROZLICZ AS INTEGER) FROM RACHUNEK WHERE IDRACHUNEK = 11" << 0;
    }
    void sprawdzenieSalda()
    {
        QFETCH(QString, stan);
        QFETCH(bool, wynik);
        QFETCH(QString, sprawdz);
        QFETCH(int, oczekiwane);
        SkryptowaneKomunikaty k;
        Wykonaj(dane->baza(), stan);
        QCOMPARE(SprawdzSaldoRachunku(5), wynik);
        QCOMPARE(Liczba(dane->baza(), sprawdz), oczekiwane);
        QCOMPARE(SprawdzSaldoRachunku(5), true); // agreed after one correction
        QCOMPARE(k.ile(), 0);
    }

    // The search phrase of the view, letter case ignored, Polish letters included.
    void szukanie()
    {
        Transakcja tr(dane->baza());
        const auto szukaj = [&tr](const QString &fraza) {
            ParametryRachunku p{7, 5, false};
            p.szukanaFraza = fraza;
            QStringList numery;
            for (const WierszRachunku &w : WczytajRachunek(tr, p))
                numery << w.NUMER;
            return numery.join(QLatin1Char(','));
        };
        QCOMPARE(szukaj(QStringLiteral("ąbc")), QStringLiteral("W2"));      // contractor's name
        QCOMPARE(szukaj(QStringLiteral("WPŁ")), QStringLiteral("W2"));      // description
        QCOMPARE(szukaj(QStringLiteral("p1")), QStringLiteral("P1"));       // label
        QCOMPARE(szukaj(QStringLiteral("w")), QStringLiteral("W1,W2"));
        QCOMPARE(szukaj(QStringLiteral("nic takiego")), QString());
        QCOMPARE(szukaj(QString()), QStringLiteral("W1,W2,P1"));
    }
};

QTEST_MAIN(TestOperacji)
#include "tst_operacje.moc"
