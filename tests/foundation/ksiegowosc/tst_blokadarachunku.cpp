// The account lock between workstations: a second connection waits for the lock and then
// goes on in a fresh transaction; a unit of work that fails writes nothing; a guarded write
// that changes no row is the one conflict message, naming the operation as the user sees it.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/BlokadaRachunku.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY)
  VALUES (11, 5, 7, 1, 698582, 'W1', '2024-01-02', 100, 0, 0, 0, 4, 1, '2024-01-01', 'N');
)";

} // namespace

class TestBlokadyRachunku : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    void init() { dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt)); }
    void cleanup() { dane.reset(); }

    // A lock held by another workstation without waiting is a conflict with the one message.
    void konfliktBezCzekania()
    {
        Transakcja t1(dane->baza(), OpcjeZapisuRachunku());
        ZablokujRachunek(t1, 5);

        Baza druga;
        druga.Polacz(dane->sciezka());
        OpcjeTransakcji o;
        o.czekaj = false;
        Transakcja t2(druga, o);
        try {
            ZablokujRachunek(t2, 5);
            QFAIL("the second lock was granted");
        } catch (const KonfliktStanowisk &k) {
            QCOMPARE(k.komunikat(), TekstKonfliktuStanowisk(0));
            QVERIFY(k.komunikat().contains(QStringLiteral("innym stanowisku")));
        }
    }

    // The second workstation waits while the first holds the lock and commits a change of the
    // account; its unit then runs in a fresh transaction that sees that change, exactly once.
    void czekaNaBlokadeIPonawia()
    {
        std::atomic<bool> zablokowano{false};
        std::jthread pierwsza([&] {
            Baza b;
            b.Polacz(dane->sciezka());
            Transakcja t(b, OpcjeZapisuRachunku());
            ZablokujRachunek(t, 5);
            Zapytanie q(t, QStringLiteral("UPDATE RACHUNEK SET OPIS = 'pierwsza' WHERE IDRACHUNEK = 11"));
            q.Wykonaj();
            zablokowano = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            t.Commit();
        });
        while (!zablokowano)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        int wykonania = 0;
        QString widziany;
        QElapsedTimer czas;
        czas.start();
        WykonajNaRachunku(5, [&](Transakcja &tr) {
            ++wykonania;
            Zapytanie q(tr, QStringLiteral("SELECT OPIS FROM RACHUNEK WHERE IDRACHUNEK = 11"));
            q.Otworz();
            widziany = q.Tekst(0);
            q.Zamknij();
            Zapytanie u(tr, QStringLiteral("UPDATE RACHUNEK SET OPIS = 'druga' WHERE IDRACHUNEK = 11 AND OPIS = :O"));
            u.UstawTekst(QStringLiteral("O"), widziany);
            WykonajStrzezone(u, 11);
            WymagajJednegoWiersza(u, 11);
        });
        pierwsza.join();
        QVERIFY(czas.elapsed() >= 300);
        QCOMPARE(wykonania, 1);
        QCOMPARE(widziany, QStringLiteral("pierwsza"));
        Transakcja tr(dane->baza());
        Zapytanie q(tr, QStringLiteral("SELECT OPIS FROM RACHUNEK WHERE IDRACHUNEK = 11"));
        q.Otworz();
        QCOMPARE(q.Tekst(0), QStringLiteral("druga"));
    }

    // A unit that fails part-way leaves nothing; a guarded update that finds its row changed is
    // the conflict of that operation.
    void bladCofaWszystko()
    {
        try {
            WykonajNaRachunku(5, [&](Transakcja &tr) {
                Zapytanie q(tr, QStringLiteral("UPDATE RACHUNEK SET OPIS = 'zmienione' WHERE IDRACHUNEK = 11"));
                q.Wykonaj();
                Zapytanie u(tr, QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y' WHERE IDRACHUNEK = 11 "
                                               "AND ZAKSIEGOWANY = 'Y'"));
                u.Wykonaj();
                WymagajJednegoWiersza(u, 11);
            });
            QFAIL("no conflict");
        } catch (const KonfliktStanowisk &k) {
            QCOMPARE(k.idRachunek(), 11);
            // the operation as the user sees it, never its internal id
            QCOMPARE(k.komunikat(), QStringLiteral("Operacja nr W1 z dnia 02.01.2024 na rachunku EUR -> Bank 1 została "
                                                   "w międzyczasie zmieniona na innym stanowisku. Zmiany nie zostały "
                                                   "zapisane - proszę odświeżyć widok i powtórzyć operację."));
            QCOMPARE(k.komunikat(), TekstKonfliktuStanowisk(11));
        }
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE OPIS = 'zmienione'")), 0);

        // an account deleted meanwhile is not a conflict but its own error
        try {
            WykonajNaRachunku(6, [](Transakcja &) { QFAIL("ran without an account"); });
            QFAIL("no error");
        } catch (const KonfliktStanowisk &) {
            QFAIL("a missing account reported as a conflict");
        } catch (const BladBazy &b) {
            // said as the user knows it, not by the account's internal number
            QVERIFY(b.komunikat().startsWith(QStringLiteral("Rachunek walutowy, na którym miała zostać wykonana ta "
                                                            "czynność, nie istnieje")));
            QVERIFY(!b.komunikat().contains(QLatin1Char('6')));
        }
    }
};

QTEST_MAIN(TestBlokadyRachunku)
#include "tst_blokadarachunku.moc"
