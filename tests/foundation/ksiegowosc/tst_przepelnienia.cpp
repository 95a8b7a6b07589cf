// Money that does not fit: the realistic overflow of every money path outside the posting engine
// and the imports (a document's settlement totals, a settlement's PLN value, a FIFO walk, the
// balance check, a re-currency, a new operation, a document's PLN value, the report totals),
// each raising the one Polish error that names what was computed and the exact value, with
// nothing written. A view or a list shows a row whose value is out of range as such instead of
// failing, and a total over it raises the error.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "TestFirmy.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Ksiegowosc/SaldoRachunku.h"
#include "Ksiegowosc/Zapisy.h"
#include "Kursy/TabeleKursow.h"
#include "Raporty/Zestawienia.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"

#include <QtTest>

#include <QFile>

#include <functional>
#include <limits>

namespace {

// the cases need hundreds of billions (10^12 each)
constexpr qint64 Bln = 1000000000000LL;
constexpr Money KursMinimalny = 1; // 0.0001

// Every row of the tables a unit of work could write, as text.
QStringList Obraz(Baza &b)
{
    QStringList wynik;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    for (const char *sql : {"SELECT * FROM REJESTR ORDER BY IDREJESTR", "SELECT * FROM ROZLICZENIE ORDER BY IDROZLICZENIE",
                            "SELECT * FROM RACHUNEK ORDER BY IDRACHUNEK", "SELECT * FROM HISTORYCZNE ORDER BY IDHISTORYCZNE"}) {
        Zapytanie q(tr, QString::fromLatin1(sql));
        for (q.Otworz(); !q.Eof(); q.Nastepny()) {
            QStringList w;
            for (int k = 0; k < q.LiczbaKolumn(); ++k)
                w << q.Tekst(k);
            wynik << w.join(QLatin1Char('|'));
        }
    }
    return wynik;
}

void Dokument(Baza &b, int id, const QString &numer, Money netto, Money kurs)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE,"
                           " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA)"
                           " VALUES (:p0, 0, 7, :p1, '2025-03-03', '2025-03-02', :p2, 0, :p3, 1, 698582, 50, 0, 0, 0)"),
            {id, numer, K(netto), K(kurs)});
}

void Operacja(Baza &b, int id, Money debet, Money credit, Money saldo, Money kurs, const QDate &data,
              const char *zaksiegowana = "Y")
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                           " DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY,"
                           " DOIDRACHUNEK, KWOTADOROZLICZ) VALUES (:p0, 5, 7, 50, 698582, :p1, :p2, :p3, :p4, :p5, :p6,"
                           " 0, 0, :p7, 1, :p8, 0, 0)"),
            {id, QStringLiteral("OP %1").arg(id), data, data.addDays(-1), K(debet), K(credit), K(saldo), K(kurs),
             QString::fromLatin1(zaksiegowana)});
}

DaneRozliczenia Platnosc(const QString &numer, Money kwota, Money kurs)
{
    DaneRozliczenia d;
    d.Numer = numer;
    d.IDKontrahent = 50;
    d.Data = QDate(2025, 3, 12);
    d.DataPrzeli = QDate(2025, 3, 11);
    d.Kwota = kwota;
    d.IDWaluta = Euro;
    d.Kurs = kurs;
    d.Jednostka = 1;
    return d;
}

WierszRachunku Wiersz(Money debet, Money kurs)
{
    WierszRachunku w;
    w.NUMER = QStringLiteral("WB");
    w.DATA = QDate(2025, 3, 10);
    w.DEBET = debet;
    w.KURS = kurs;
    w.JEDNOSTKA = 1;
    w.ZAKSIEGOWANY = QStringLiteral("Y");
    ObliczPolaRachunku(w, false);
    return w;
}

enum class Sciezka {
    SumaRozliczenDokumentu,
    WartoscRozliczenia,
    WalekFIFO,
    SaldoRachunku,
    Przewalutowanie,
    NowaOperacja,
    WartoscDokumentu,
    SumaZestawienia,
    SumaDokumentow,
};

// The writers of a rate's unit.
enum class ZapisJednostki {
    NowyDokument,
    PoprawaDokumentu,
    PoleDokumentu,
    Rozliczenie,
    NowaOperacja,
    OperacjaRozliczenia,
    PlikWalut,
};

} // namespace

Q_DECLARE_METATYPE(Sciezka)
Q_DECLARE_METATYPE(ZapisJednostki)

class TestPrzepelnienia : public TestFirmy
{
    Q_OBJECT

public:
    TestPrzepelnienia() : TestFirmy(QString()) {}

private slots:
    // The table: what the message names and the exact value it gives; nothing written.
    void przepelnienia_data()
    {
        QTest::addColumn<Sciezka>("sciezka");
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("wartosc");
        const QChar s(0x00A0);
        const auto liczba = [s](const char *cyfry) { return QString::fromLatin1(cyfry).replace(QLatin1Char(' '), s); };
        // 900 bln EUR at 0.0001: two payments of 500 bln settle 1 000 bln, past the 922 bln limit
        QTest::newRow("dokument i drugie rozliczenie")
            << Sciezka::SumaRozliczenDokumentu << QStringLiteral("(rozliczenia dokumentu FS 9/2025)")
            << liczba("1 000 000 000 000 000,0000");
        // a payment of 300 bln EUR at 4.3000 is worth 1 290 bln PLN
        QTest::newRow("rozliczenie warte więcej niż zakres")
            << Sciezka::WartoscRozliczenia << QStringLiteral("(rozliczenie KP 1 z dnia 12.03.2025)")
            << liczba("1 290 000 000 000 000,0000");
        // a withdrawal of 400 bln consumes two deposits of 200 bln at 4.5000: 900 bln PLN each
        QTest::newRow("wypłata zjadająca dwie wpłaty")
            << Sciezka::WalekFIFO << QStringLiteral("(operacja OP 3 z dnia 12.03.2025)")
            << liczba("1 800 000 000 000 000,0000");
        // marks left behind: 1 200 bln of deposits counted free against a balance of 600 bln
        QTest::newRow("kontrola salda") << Sciezka::SaldoRachunku
                                        << QStringLiteral("(kontrola salda rachunku walutowego EUR -> Bank 1)")
                                        << liczba("1 200 000 000 000 000,0000");
        // 800 bln EUR at 4.3000 into a currency at 0.0001
        QTest::newRow("przewalutowanie") << Sciezka::Przewalutowanie
                                         << QStringLiteral("(przewalutowanie dokumentu FS 8/2025)")
                                         << liczba("34 400 000 000 000 000 000,0000");
        QTest::newRow("nowa operacja") << Sciezka::NowaOperacja << QStringLiteral("(operacja nr WB 1 z dnia 12.03.2025)")
                                       << liczba("1 290 000 000 000 000,0000");
        QTest::newRow("wartość dokumentu") << Sciezka::WartoscDokumentu
                                           << QStringLiteral("(dokument FS 7/2025 z dnia 03.03.2025)")
                                           << liczba("1 290 000 000 000 000,0000");
        // two deposits of 500 bln on a statement
        QTest::newRow("suma zestawienia operacji")
            << Sciezka::SumaZestawienia << QStringLiteral("(sumy zestawienia operacji)")
            << liczba("1 000 000 000 000 000,0000");
        // the view marked the row; the sums dialog names it
        QTest::newRow("suma dokumentów") << Sciezka::SumaDokumentow
                                         << QStringLiteral("(dokument FS 5/2025 z dnia 03.03.2025)")
                                         << liczba("1 290 000 000 000 000,0000");
    }

    void przepelnienia()
    {
        QFETCH(Sciezka, sciezka);
        QFETCH(QString, nazwa);
        QFETCH(QString, wartosc);

        std::function<void()> praca;
        switch (sciezka) {
        case Sciezka::SumaRozliczenDokumentu:
            Dokument(b(), 100, QStringLiteral("FS 9/2025"), Z(900 * Bln), KursMinimalny);
            DodajRozliczenie(100, 7, Platnosc(QStringLiteral("KP 1"), Z(500 * Bln), KursMinimalny));
            praca = [] { DodajRozliczenie(100, 7, Platnosc(QStringLiteral("KP 2"), Z(500 * Bln), KursMinimalny)); };
            break;
        case Sciezka::WartoscRozliczenia:
            Dokument(b(), 100, QStringLiteral("FS 6/2025"), Z(900 * Bln), Z(4, 25));
            praca = [] { DodajRozliczenie(100, 7, Platnosc(QStringLiteral("KP 1"), Z(300 * Bln), Z(4, 30))); };
            break;
        case Sciezka::WalekFIFO:
            Operacja(b(), 1, Z(200 * Bln), 0, Z(200 * Bln), Z(4, 50), QDate(2025, 3, 10));
            Operacja(b(), 2, Z(200 * Bln), 0, Z(400 * Bln), Z(4, 50), QDate(2025, 3, 11));
            Operacja(b(), 3, 0, Z(400 * Bln), 0, Z(4, 60), QDate(2025, 3, 12), "N");
            // the posting names the operation it posts
            praca = [] {
                const KontekstKwot kontekst(QStringLiteral("operacja OP 3 z dnia 12.03.2025"));
                Money reszta = 0;
                RozliczWplatyFIFO(5, 3, reszta, Z(400 * Bln));
            };
            break;
        case Sciezka::SaldoRachunku:
            Operacja(b(), 1, Z(600 * Bln), 0, Z(600 * Bln), Z(4), QDate(2025, 3, 10));
            Operacja(b(), 2, 0, Z(600 * Bln), 0, Z(4), QDate(2025, 3, 11));
            Operacja(b(), 3, Z(600 * Bln), 0, Z(600 * Bln), Z(4), QDate(2025, 3, 12));
            praca = [] { SprawdzSaldoRachunku(5); };
            break;
        case Sciezka::Przewalutowanie:
            Dokument(b(), 100, QStringLiteral("FS 8/2025"), Z(800 * Bln), Z(4, 30));
            praca = [] {
                ZlecaniePrzewalutowania z;
                z.IDRejestr = 100;
                z.Kwota = Z(800 * Bln);
                z.KursZrodla = Z(4, 30);
                z.JednostkaZrodla = 1;
                z.IDWaluta = 2;
                z.Kurs = 1;
                z.Jednostka = 1;
                PrzewalutujDokument(z, 7);
            };
            break;
        case Sciezka::NowaOperacja:
            praca = [] {
                DaneOperacji d;
                d.NUMER = QStringLiteral("WB 1");
                d.DATA = QDate(2025, 3, 12);
                d.DATAPRZELI = QDate(2025, 3, 11);
                d.DEBET = Z(300 * Bln);
                d.KURS = Z(4, 30);
                d.IDWALUTA = Euro;
                d.IDKONTRAHENT = 50;
                WstawOperacje(7, 5, d);
            };
            break;
        case Sciezka::WartoscDokumentu:
            Dokument(b(), 100, QStringLiteral("FS 7/2025"), Z(100), Z(4, 30));
            praca = [] {
                DaneDokumentu d;
                QVERIFY(CzytajDokument(100, d));
                d.Netto = Z(300 * Bln);
                PoprawDokument(100, d);
            };
            break;
        case Sciezka::SumaZestawienia:
            praca = [] { TabelaOperacji({Wiersz(Z(500 * Bln), KursMinimalny), Wiersz(Z(500 * Bln), KursMinimalny)},
                                        true, false); };
            break;
        case Sciezka::SumaDokumentow:
            praca = [] {
                WierszRejestru w;
                w.NUMER = QStringLiteral("FS 5/2025");
                w.DATA = QDate(2025, 3, 3);
                w.NETTO = Z(300 * Bln);
                w.KURS = Z(4, 30);
                w.JEDNOSTKA = 1;
                // the view loads the row: marked, not failed
                ObliczPolaRejestru(w);
                QVERIFY(w.PozaZakresem);
                QVERIFY(!w.JestWartoscPLN);
                SumujDokumenty({w});
            };
            break;
        }

        const QStringList przed = Obraz(b());
        try {
            praca();
            QFAIL("no overflow raised");
        } catch (const PrzepelnienieKwoty &p) {
            QVERIFY2(p.komunikat().startsWith(QStringLiteral("Wynik obliczenia przekracza zakres kwot")),
                     qPrintable(p.komunikat()));
            QVERIFY2(p.komunikat().contains(nazwa), qPrintable(p.komunikat()));
            QVERIFY2(p.komunikat().contains(wartosc), qPrintable(p.komunikat()));
            QVERIFY(p.komunikat().endsWith(QStringLiteral("Nic z tej czynności nie zostało zapisane.")));
        }
        QCOMPARE(Obraz(b()), przed);
    }

    // A unit is 1 .. 1 000 000 at every writer: one outside is refused with the Polish message
    // before anything is written; the largest one is taken.
    void jednostkaPozaZakresem_data()
    {
        QTest::addColumn<ZapisJednostki>("zapis");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<bool>("przyjeta");
        QTest::newRow("nowy dokument, 0") << ZapisJednostki::NowyDokument << 0 << false;
        QTest::newRow("nowy dokument, 1 000 000") << ZapisJednostki::NowyDokument << 1000000 << true;
        QTest::newRow("poprawa dokumentu, 1 000 001") << ZapisJednostki::PoprawaDokumentu << 1000001 << false;
        QTest::newRow("pole dokumentu, 5 000 000") << ZapisJednostki::PoleDokumentu << 5000000 << false;
        QTest::newRow("rozliczenie, -1") << ZapisJednostki::Rozliczenie << -1 << false;
        QTest::newRow("nowa operacja, największa liczba")
            << ZapisJednostki::NowaOperacja << std::numeric_limits<int>::max() << false;
        QTest::newRow("operacja rozliczenia, 1 000 001") << ZapisJednostki::OperacjaRozliczenia << 1000001 << false;
        QTest::newRow("plik pobranej tabeli, 5 000 000") << ZapisJednostki::PlikWalut << 5000000 << false;
        QTest::newRow("plik pobranej tabeli, 1 000 000") << ZapisJednostki::PlikWalut << 1000000 << true;
    }
    void jednostkaPozaZakresem()
    {
        QFETCH(ZapisJednostki, zapis);
        QFETCH(int, jednostka);
        QFETCH(bool, przyjeta);
        Dokument(b(), 100, QStringLiteral("FS 1/2025"), Z(100), Z(4, 30));
        const QStringList przed = Obraz(b());
        const QString sqlTabel = QStringLiteral("SELECT (SELECT COUNT(*) FROM KURS) + (SELECT COUNT(*) FROM TABELA) FROM RDB$DATABASE");
        const int kursow = Policz(b(), sqlTabel);
        QString blad;
        try {
            switch (zapis) {
            case ZapisJednostki::NowyDokument: {
                DaneDokumentu d;
                QVERIFY(CzytajDokument(100, d));
                d.Jednostka = jednostka;
                WJednejTransakcjiDokumentu([&](Transakcja &tr) { DodajDokument(0, 7, d, tr); });
                break;
            }
            case ZapisJednostki::PoprawaDokumentu: {
                DaneDokumentu d;
                QVERIFY(CzytajDokument(100, d));
                d.Jednostka = jednostka;
                PoprawDokument(100, d);
                break;
            }
            case ZapisJednostki::PoleDokumentu:
                UstawLiczbeRejestru(100, QStringLiteral("JEDNOSTKA"), jednostka);
                break;
            case ZapisJednostki::Rozliczenie: {
                DaneRozliczenia d = Platnosc(QStringLiteral("KP 1"), Z(10), Z(4, 30));
                d.Jednostka = jednostka;
                DodajRozliczenie(100, 7, d);
                break;
            }
            case ZapisJednostki::NowaOperacja: {
                DaneOperacji d;
                d.NUMER = QStringLiteral("WB 1");
                d.DATA = QDate(2025, 3, 12);
                d.DATAPRZELI = QDate(2025, 3, 11);
                d.DEBET = Z(10);
                d.KURS = Z(4, 30);
                d.JEDNOSTKA = jednostka;
                d.IDWALUTA = Euro;
                d.IDKONTRAHENT = 50;
                WstawOperacje(7, 5, d);
                break;
            }
            case ZapisJednostki::OperacjaRozliczenia:
                DodajOperacje(7, 5, 0, QStringLiteral("WB 2"), QDate(2025, 3, 12), QDate(2025, 3, 11), 0, Z(10), 0, 0, 0,
                              50, Euro, 0, Z(4, 30), jednostka, QString(), QString(), QStringLiteral("N"), 0);
                break;
            case ZapisJednostki::PlikWalut: {
                // a table as a download leaves it: number, then name, unit, code, rate
                QFile plik(SciezkaPlikuWalut());
                QVERIFY(plik.open(QIODevice::WriteOnly));
                plik.write(QStringLiteral("001/A/NBP/2025\r\nrupia\r\n%1\r\nIDR\r\n2,5387\r\n")
                               .arg(jednostka)
                               .toLatin1());
                plik.close();
                Transakcja tr(b());
                const WynikWczytaniaTabeli w = WczytajPlikWalut(30, QDate(2025, 3, 3), tr);
                if (w.stan != WynikWczytaniaTabeli::Zapisana)
                    blad = w.blad;
                break;
            }
            }
        } catch (const BladBazy &e) {
            blad = e.komunikat();
        }
        if (przyjeta) {
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
            const QString sql = zapis == ZapisJednostki::PlikWalut ? QStringLiteral("SELECT MAX(JEDNOSTKA) FROM KURS")
                                                                   : QStringLiteral("SELECT MAX(JEDNOSTKA) FROM REJESTR");
            QCOMPARE(Policz(b(), sql), jednostka);
            return;
        }
        QVERIFY2(blad.contains(TekstJednostkiPozaZakresem(jednostka)), qPrintable(blad));
        QCOMPARE(Obraz(b()), przed);
        QCOMPARE(Policz(b(), sqlTabel), kursow);
    }

    // The engine's own 64-bit sum overflows: the sums are taken again exactly and raise the one
    // Polish error, never the engine's text.
    void sumyWBazie()
    {
        Operacja(b(), 1, Z(500 * Bln), 0, 0, Z(4), QDate(2025, 3, 10), "N");
        Operacja(b(), 2, Z(500 * Bln), 0, 0, Z(4), QDate(2025, 3, 11), "N");
        try {
            SumaNiezaksiegowanych(5, QStringLiteral("DEBET"));
            QFAIL("no overflow raised");
        } catch (const PrzepelnienieKwoty &p) {
            QCOMPARE(p.wartosc(), __int128(1000 * Bln) * SkalaKwoty);
        }
        QCOMPARE(SumaNiezaksiegowanych(5, QStringLiteral("CREDIT")), Money(0));
    }

    // The average rate's sums of deposits at one rate leave the engine's 64 bits (deposits and
    // withdrawals of 500 bln in turn, the balance in range): the rate is computed exactly all the
    // same, as the sums kept between postings of one process give it.
    void kursSredniPonadSumeWBazie()
    {
        Operacja(b(), 1, Z(500 * Bln), 0, Z(500 * Bln), Z(4), QDate(2025, 3, 10));
        Operacja(b(), 2, 0, Z(500 * Bln), 0, Z(4, 10), QDate(2025, 3, 11));
        Operacja(b(), 3, Z(500 * Bln), 0, Z(500 * Bln), Z(4), QDate(2025, 3, 12));
        Operacja(b(), 4, Z(100 * Bln), 0, Z(600 * Bln), Z(5), QDate(2025, 3, 13));
        Transakcja tr(b(), OpcjeTransakcji::TylkoOdczyt());
        Money kurs = 0, kurs100 = 0;
        try {
            kurs = KursSredniRachunku(5, 1, tr);
            kurs100 = KursSredniRachunku(5, 100, tr);
        } catch (const BladBazy &e) {
            QFAIL(qPrintable(e.komunikat()));
        }
        // (1 000 bln x 4 + 100 bln x 5) / 1 100 bln = 4.0909...
        QCOMPARE(kurs, Money(40909));
        QCOMPARE(kurs100, Money(4090909));
    }

    // A settlement whose values leave the range (an old row) is listed marked, not wrapped; the
    // list still opens, and the totals and prints over it raise the error naming the row.
    void wierszListyPozaZakresem()
    {
        Dokument(b(), 100, QStringLiteral("FS 4/2025"), Z(900 * Bln), Z(4, 25));
        Wykonaj(b(), QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, IDFIRMA, IDKONTRAHENT,"
                                    " DATAROZLICZENIA, KWOTA, IDWALUTA, KURS, JEDNOSTKA, KOREKTAPLN) VALUES (1, 100,"
                                    " 'KP 9', 7, 50, '2025-03-12', 300000000000000, 698582, 4.3, 1, 0)"));
        const DokumentRozliczen d{Z(4, 25), 1, Z(900 * Bln), 0, 0};
        const QVector<WierszListyRozliczen> w = CzytajRozliczenia(TrybRozliczen::Dokument, 100, 7, 50, Euro, d);
        QCOMPARE(w.size(), 1);
        QVERIFY(w.at(0).PozaZakresem);
        QCOMPARE(w.at(0).sRoznicaDodatnia, TekstPozaZakresem());
        QCOMPARE(w.at(0).WartoscPLN, Money(0));
        try {
            SumujRozniceRozliczen(w, true, d, QStringLiteral("FS 4/2025"));
            QFAIL("no overflow raised");
        } catch (const PrzepelnienieKwoty &p) {
            QVERIFY2(p.komunikat().contains(QStringLiteral("(rozliczenie KP 9 z dnia 12.03.2025)")),
                     qPrintable(p.komunikat()));
        }
    }
};

QTEST_MAIN(TestPrzepelnienia)
#include "tst_przepelnienia.moc"
