// Posting on large accounts: its work does not grow with the operations already posted, and a
// bulk run prepares each of its statements once, not once per operation.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Zapisy.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <memory>

namespace {

const QDate D0(2024, 3, 1);

// Pages this attachment has fetched so far (from the page cache or the disk).
qint64 PobraneStrony()
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT i.MON$PAGE_FETCHES FROM MON$ATTACHMENTS a JOIN MON$IO_STATS i ON "
                                   "i.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.Otworz();
    return q.Int64(0);
}

// An account of `zaksiegowanych` posted deposits of 1.00 each, stored as posting leaves them
// (one a day, each balance the running total, no layer consumed), then two unposted deposits
// of 1.00 on the last day: the view of the account.
QVector<PozycjaWidoku> KontoZaksiegowanych(int zaksiegowanych)
{
    const int konto = DodajKontoTestowe();
    BazaDanych().WykonajDDL(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, "
                       "CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, "
                       "KOREKTAPLN, NIEOBLICZAJ, DOIDRACHUNEK, KWOTADOROZLICZ) VALUES (%2, %3, %4, %5, 'W', "
                       "DATE '%6' - %1 + :I, 1, 0, :I, 0, 0, 4, 1, DATE '%6' - %1 + :I, 'Y', 0, 'N', 0, 0); "
                       "I = I + 1; END END")
            .arg(zaksiegowanych)
            .arg(konto)
            .arg(FirmaTestowa)
            .arg(KontrahentTestowy)
            .arg(EuroTestowe)
            .arg(D0.toString(Qt::ISODate)));
    NowaOperacja o;
    o.data = D0;
    o.debet = Kw("1");
    o.kurs = Kw("4.1");
    DodajOperacjeTestowa(konto, o);
    DodajOperacjeTestowa(konto, o);
    return WczytajPozycjeWidoku(konto);
}

} // namespace

class TestKsiegowaniaNaSkale : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<SkryptowaneKomunikaty> komunikaty;
    std::unique_ptr<SilnikKsiegowania> silnik;

private slots:
    void init()
    {
        dane = std::make_unique<DaneTestowe>();
        DodajFirmeTestowa();
        komunikaty = std::make_unique<SkryptowaneKomunikaty>();
        DozwoloneSaldoUjemne = false;
        silnik = std::make_unique<SilnikKsiegowania>();
    }
    void cleanup()
    {
        silnik.reset();
        komunikaty.reset();
        dane.reset();
    }

    // A posting reads about as many pages after 20,000 posted operations as after 200: its
    // checks of the order, its balance and its FIFO walk go through the indexes to the rows they
    // need. (The sums of the average rate are read from the whole account by the first posting
    // on it and kept for the next ones: the second posting is measured.)
    void ksiegowanieNieRosnieZRachunkiem()
    {
        // the accounts first: their writes leave the statements kept by the connection alone
        QVector<PozycjaWidoku> rozgrzewka = KontoZaksiegowanych(100), male = KontoZaksiegowanych(200),
                               duze = KontoZaksiegowanych(20000);
        // the work of posting the last operation of the account after the one before it, in
        // pages; -1 when the two were not posted with their balances
        const auto strony = [this](QVector<PozycjaWidoku> &widok) {
            const int n = int(widok.size());
            const bool pierwsza = ZaksiegujOperacje(widok, n - 2, *silnik);
            const qint64 przed = PobraneStrony();
            const bool druga = ZaksiegujOperacje(widok, n - 1, *silnik);
            const qint64 strony = PobraneStrony() - przed;
            const PozycjaWidoku &w = widok.constLast();
            return pierwsza && druga && w.zaksiegowana && w.SALDO == Kw("1") * n ? strony : -1;
        };
        QVERIFY(strony(rozgrzewka) > 0); // the statements are prepared and the metadata read
        const qint64 stronMale = strony(male), stronDuze = strony(duze);
        QVERIFY2(stronMale > 0 && stronDuze <= stronMale + 20,
                 qPrintable(QStringLiteral("200: %1 pages, 20000: %2 pages").arg(stronMale).arg(stronDuze)));
    }

    // A bulk run prepares its statements in its first group; the later groups and the single
    // postings after it prepare nothing.
    void instrukcjePrzygotowaneRaz()
    {
        const int konto = DodajKontoTestowe();
        DodajOperacjeLosowe(konto, 40, 3, D0);
        silnik->grupa.operacji = 5;
        QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
        int zrobione = 0;
        quint64 poPierwszejGrupie = 0;
        QCOMPARE(ZaksiegujZbiorczo(widok, 0, D0.addYears(1), *silnik,
                                   [&](int, int, bool) {
                                       if (++zrobione == 5)
                                           poPierwszejGrupie = Zapytanie::LiczbaPrzygotowan();
                                   }),
                 40);
        QCOMPARE(Zapytanie::LiczbaPrzygotowan(), poPierwszejGrupie);
    }
};

QTEST_GUILESS_MAIN(TestKsiegowaniaNaSkale)
#include "tst_ksiegowanie_skala.moc"
