// Settlements: the list's calculated columns, a document settled by payments at several rates and
// a prepayment (every difference worked out by hand), settlements taken from an operation with a
// second workstation using the same deposit, deletion lowering the used part, the use of a
// prepayment as one guarded unit, and the chooser of operations with its filters.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "TestFirmy.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <thread>

namespace {

const QString Skrypt = QStringLiteral(
    "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (51, 'Inny', 7);\n"
    // a document of 1000.00 EUR at 4.2500 with a PLN correction of 0.30, sales
    "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
    " IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (100, 0, 7, 'FS 1/2025', '2025-03-03', 1000,"
    " 0, 4.25, 1, 698582, 50, 0.30, 0, 0);\n");

// An operation of account 5.
void Operacja(Baza &b, int id, Money debet, Money credit, const char *zaksiegowana, QVariant kwotaDoRozlicz,
              int idRozliczenie = 0, int doIdRachunek = 0, int kontrahent = 50, const QString &mt = QString(),
              const QDate &data = QDate(2025, 3, 10))
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                           " DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY,"
                           " DOIDRACHUNEK, KWOTADOROZLICZ, IDROZLICZENIE, KONTRAH_MT, OPIS) VALUES (:p0, 5, 7, :p1, 698582,"
                           " 'WB', :p2, :p3, :p4, :p5, 0, 0, 0, 4.2, 1, :p6, :p7, :p8, :p9, :p10, 'opis')"),
            {id, kontrahent, data, data.addDays(-1), K(debet), K(credit), QString::fromLatin1(zaksiegowana),
             doIdRachunek, kwotaDoRozlicz, idRozliczenie, mt.isNull() ? QVariant() : QVariant(mt)});
}

Money KwotaDoRozlicz(Baza &b, int idRachunek)
{
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT COALESCE(KWOTADOROZLICZ, -1) FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), idRachunek);
    q.Otworz();
    return q.Kwota(0);
}

DaneRozliczenia Platnosc(Money kwota, Money kurs, const QDate &data)
{
    DaneRozliczenia d;
    d.Numer = QStringLiteral("  WB ") + data.toString(QStringLiteral("dd")) + QStringLiteral("  ");
    d.IDKontrahent = 50;
    d.Data = data;
    d.DataPrzeli = data.addDays(-1);
    d.Kwota = kwota;
    d.IDWaluta = Euro;
    d.Kurs = kurs;
    d.Jednostka = 1;
    d.NumerTabeli = QStringLiteral("12/A/NBP/2025");
    return d;
}

struct Sumy
{
    Money rozliczone = 0, plus = 0, minus = 0;
    QString daty;
};
Sumy SumyDokumentu(Baza &b, int id)
{
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT ROZLICZONE, ROZNICADODATNIA, ROZNICAUJEMNA, DATYROZLICZ FROM REJESTR"
                                   " WHERE IDREJESTR = :ID"));
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    return {q.Kwota(0), q.Kwota(1), q.Kwota(2), q.Tekst(3)};
}

DokumentRozliczen Dok100() { return {Z(4, 25), 1, Z(1000), Z(0, 30), 0}; }

} // namespace

class TestRozliczenia : public TestFirmy
{
    Q_OBJECT

public:
    TestRozliczenia() : TestFirmy(Skrypt, QStringLiteral("Śląskie Hurtownie"), QStringLiteral("SA")) {}

private slots:
    // The calculated columns, payment side with the row's correction, document side with the
    // document's correction share to four decimals.
    void wierszeListy_data()
    {
        QTest::addColumn<qint64>("kwota");
        QTest::addColumn<qint64>("kurs");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<qint64>("korekta");
        QTest::addColumn<qint64>("kursD");
        QTest::addColumn<int>("jednostkaD");
        QTest::addColumn<qint64>("nettoD");
        QTest::addColumn<qint64>("korektaD");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("pln");
        QTest::addColumn<qint64>("plus");
        QTest::addColumn<qint64>("minus");
        QTest::addColumn<QString>("sPlus");
        QTest::addColumn<QString>("sMinus");
        // 100.00 x 4.30 = 430.00 against 425.00
        QTest::newRow("sprzedaż") << Z(100) << Z(4, 30) << 1 << Z(0) << Z(4, 25) << 1 << Z(100) << Z(0) << 0
                                  << Z(430) << Z(5) << Z(0) << "+ 5,00" << "- 0,00";
        QTest::newRow("zakup") << Z(100) << Z(4, 30) << 1 << Z(0) << Z(4, 25) << 1 << Z(100) << Z(0) << 1
                               << Z(430) << Z(0) << -Z(5) << "+ 0,00" << "- 5,00";
        // unit 0 of the row: PLN 0, the whole document side is the difference
        QTest::newRow("jednostka 0") << Z(100) << Z(4, 30) << 0 << Z(0, 5) << Z(4, 25) << 1 << Z(100) << Z(0)
                                     << 0 << Z(0) << Z(0) << -Z(425) << "+ 0,00" << "- 425,00";
        // document unit 0: document side 0 plus its correction share 100 x 0.30 / 100
        QTest::newRow("jednostka dokumentu 0") << Z(100) << Z(4, 30) << 1 << Z(0) << Z(4, 25) << 0 << Z(100)
                                               << Z(0, 30) << 0 << Z(430) << Z(429, 70) << Z(0) << "+ 429,70"
                                               << "- 0,00";
        // NETTO 0: no share of the correction
        QTest::newRow("netto 0") << Z(100) << Z(4, 30) << 1 << Z(0) << Z(4, 25) << 1 << Z(0) << Z(0, 30) << 0
                                 << Z(430) << Z(5) << Z(0) << "+ 5,00" << "- 0,00";
        // 33.33 x 4.2 = 139.986 -> 139.99 + 0.05; doc 33.33 x 4.1 = 136.653 -> 136.65 + 33.33 x 0.10 / 300
        // = 0.01111 -> 136.66111 -> 136.6611; 140.04 - 136.6611 = 3.3789
        QTest::newRow("udział korekty") << Z(33, 33) << Z(4, 20) << 1 << Z(0, 5) << Z(4, 10) << 1 << Z(300)
                                        << Z(0, 10) << 0 << Z(140, 4) << qint64(33789) << Z(0) << "+ 3,38"
                                        << "- 0,00";
        // a share that ends in a half at the fifth decimal: 5 x 0.00001 / 1 ... 1.00 x 0.00005 -> tie to even
        // doc 1.00 x 4.0 = 4.00 + 1.00 x 0.0001 / 2 = 0.00005 -> 4.00005 -> 4.0000 (even)
        QTest::newRow("remis do parzystej") << Z(1) << Z(4) << 1 << Z(0) << Z(4) << 1 << Z(2) << qint64(1) << 1
                                            << Z(4) << Z(0) << Z(0) << "+ 0,00" << "- 0,00";
        // 987654.32 x 4.3217 = 4268345.674744 -> .67; doc x 4.1999 = 4148049.378568 -> .38
        QTest::newRow("tysiące") << Z(987654, 32) << qint64(43217) << 1 << Z(0) << qint64(41999) << 1
                                 << Z(987654, 32) << Z(0) << 0 << Z(4268345, 67) << Z(120296, 29) << Z(0)
                                 << QStringLiteral("+ 120\u00A0296,29") << "- 0,00";
    }
    void wierszeListy()
    {
        QFETCH(qint64, kwota);
        QFETCH(qint64, kurs);
        QFETCH(int, jednostka);
        QFETCH(qint64, korekta);
        QFETCH(qint64, kursD);
        QFETCH(int, jednostkaD);
        QFETCH(qint64, nettoD);
        QFETCH(qint64, korektaD);
        QFETCH(int, status);
        WierszListyRozliczen w;
        w.KWOTA = kwota;
        w.KURS = kurs;
        w.JEDNOSTKA = jednostka;
        w.KOREKTAPLN = korekta;
        ObliczWierszRozliczenia(w, true, {kursD, jednostkaD, nettoD, korektaD, status});
        QTEST(w.WartoscPLN, "pln");
        QTEST(w.RoznicaDodatnia, "plus");
        QTEST(w.RoznicaUjemna, "minus");
        QTEST(w.sRoznicaDodatnia, "sPlus");
        QTEST(w.sRoznicaUjemna, "sMinus");
        // the data module's calculation gives the same
        WierszRozliczenia r;
        r.KWOTA = kwota;
        r.KURS = kurs;
        r.JEDNOSTKA = jednostka;
        r.KOREKTAPLN = korekta;
        r.KursD = kursD;
        r.JednostkaD = jednostkaD;
        r.Netto = nettoD;
        r.KorektaD = korektaD;
        r.STATUS = status;
        TDataModule1::ibqRozliczenieCalcFields(r);
        QTEST(r.RoznicaDodatnia, "plus");
        QTEST(r.RoznicaUjemna, "minus");
        QTEST(r.sRoznicaDodatnia, "sPlus");
    }

    // 1000.00 EUR at 4.2500 (correction 0.30) paid by hand, from a deposit twice and by a part of a
    // prepayment; every row's difference and the stored totals to the grosz.
    void dokumentTrzyPlatnosciIPrzedplata()
    {
        Operacja(b(), 20, Z(500), 0, "Y", QVariant());
        // 300.00 x 4.3012 = 1290.36; doc 1275.00 + 300 x 0.30 / 1000 = 0.09 -> 1275.09; +15.27
        const int r1 = DodajRozliczenie(100, 7, Platnosc(Z(300), qint64(43012), QDate(2025, 3, 5)));
        QVERIFY(r1 > 0);
        // 250.00 x 4.1987 = 1049.675 -> 1049.68 + 0.05 = 1049.73; doc 1062.50 + 0.075 = 1062.575; -12.845
        const int r2 = DodajRozliczenieZOperacji(100, 7, Platnosc(Z(250), qint64(41987), QDate(2025, 3, 12)), 20);
        UstawKorektePLNRozliczenia(r2, 100, Z(0, 5));
        // 133.33 x 4.2555 = 567.385815 -> 567.39; doc 566.6525 -> 566.65 + 0.039999 = 566.689999 -> 566.6900; +0.70
        DodajRozliczenieZOperacji(100, 7, Platnosc(Z(133, 33), qint64(42555), QDate(2025, 3, 19)), 20);
        QCOMPARE(KwotaDoRozlicz(b(), 20), Z(383, 33));
        // a prepayment of 400.00 at 4.2400, used for the remaining 316.67:
        // 316.67 x 4.24 = 1342.6808 -> 1342.68; doc 1345.8475 -> 1345.85 + 0.095001 -> 1345.9450; -3.265
        DaneRozliczenia p = Platnosc(Z(400), Z(4, 24), QDate(2025, 3, 1));
        const int idP = DodajRozliczenie(RejestrPrzedplatSprzedazy, 7, p);
        UzyjPrzedplaty(idP, RejestrPrzedplatSprzedazy, Z(400), 100, Z(316, 67), true);

        const QVector<WierszListyRozliczen> w =
            CzytajRozliczenia(TrybRozliczen::Dokument, 100, 7, 50, Euro, Dok100());
        QCOMPARE(w.size(), 4);
        QCOMPARE(w[0].IDROZLICZENIE, idP); // by date: 1, 5, 12, 19 March
        QCOMPARE(w[0].KWOTA, Z(316, 67));
        QCOMPARE(w[0].WartoscPLN, Z(1342, 68));
        QCOMPARE(w[0].RoznicaUjemna, -qint64(32650));
        QCOMPARE(w[1].NUMER, QStringLiteral("WB 05"));
        QCOMPARE(w[1].Kontrahent, QStringLiteral("Śląskie Hurtownie SA"));
        QCOMPARE(w[1].KOD, QStringLiteral("EUR"));
        QCOMPARE(w[1].WartoscPLN, Z(1290, 36));
        QCOMPARE(w[1].RoznicaDodatnia, Z(15, 27));
        QCOMPARE(w[2].WartoscPLN, Z(1049, 73));
        QCOMPARE(w[2].RoznicaUjemna, -qint64(128450));
        QCOMPARE(w[2].sRoznicaUjemna, QStringLiteral("- 12,85"));
        QCOMPARE(w[2].ODIDRACHUNEK, 20);
        QCOMPARE(w[3].WartoscPLN, Z(567, 39));
        QCOMPARE(w[3].RoznicaDodatnia, Z(0, 70));

        const Sumy s = SumyDokumentu(b(), 100);
        QCOMPARE(s.rozliczone, Z(1000));
        QCOMPARE(s.plus, Z(15, 97));
        QCOMPARE(s.minus, -Z(16, 11));
        QCOMPARE(s.daty, QStringLiteral(" 01.03.2025 ; 05.03.2025 ; 12.03.2025 ; 19.03.2025"));
        QCOMPARE(SumaRozliczen(100), Z(1000));
        // the rest of the prepayment stays, without a correction
        const QVector<WierszListyRozliczen> reszta =
            CzytajRozliczenia(TrybRozliczen::PrzedplatyDoWyboru, RejestrPrzedplatSprzedazy, 7, 50, Euro, {});
        QCOMPARE(reszta.size(), 1);
        QCOMPARE(reszta[0].KWOTA, Z(83, 33));
        QCOMPARE(reszta[0].KURS, Z(4, 24));
        QCOMPARE(reszta[0].KOREKTAPLN, Z(0));
    }

    // Two workstations take 600.00 each from one deposit of 1000.00: the second waits for the
    // first one's lock, is refused with what is left, and writes nothing.
    void dwaStanowiskaJednaWplata()
    {
        Operacja(b(), 20, Z(1000), 0, "Y", Z(0));
        Baza drugie;
        drugie.Polacz(dane().sciezka());
        Transakcja trB(drugie, OpcjeZapisuRachunku());
        ZablokujRachunek(trB, 5);
        {
            Zapytanie q(trB, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA, KURS,"
                                            " JEDNOSTKA, DATAROZLICZENIA, ODIDRACHUNEK, IDFIRMA) VALUES"
                                            " (GEN_ID(G$_IDROZLICZENIE, 1), 100, 600, 698582, 4.2, 1, '2025-03-11', 20, 7)"));
            q.Wykonaj();
            Zapytanie u(trB, QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = KWOTADOROZLICZ + 600"
                                            " WHERE IDRACHUNEK = 20"));
            u.Wykonaj();
        }
        QString blad;
        Money dostepne = -1;
        std::thread pierwsze([&] {
            try {
                DodajRozliczenieZOperacji(100, 7, Platnosc(Z(600), Z(4, 30), QDate(2025, 3, 12)), 20);
            } catch (const OdmowaRozliczenia &o) {
                blad = o.komunikat();
                dostepne = o.Dostepne();
            } catch (const BladBazy &b) {
                blad = QStringLiteral("inny: ") + b.komunikat();
            }
        });
        QThread::msleep(500);
        trB.Commit();
        pierwsze.join();
        QCOMPARE(blad, QStringLiteral("Z tej operacji można wykorzystać jedynie wartość 400,00 EUR"));
        QCOMPARE(dostepne, Z(400));
        QCOMPARE(KwotaDoRozlicz(b(), 20), Z(600));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE WHERE ODIDRACHUNEK = 20")), 1);
        // what is left can still be used, exactly
        DodajRozliczenieZOperacji(100, 7, Platnosc(Z(400), Z(4, 30), QDate(2025, 3, 12)), 20);
        QCOMPARE(KwotaDoRozlicz(b(), 20), Z(1000));
        QVERIFY_THROWS_EXCEPTION(OdmowaRozliczenia,
                                 DodajRozliczenieZOperacji(100, 7, Platnosc(Z(0, 1), Z(4, 30), QDate(2025, 3, 12)), 20));
        // an unposted operation is never used
        Operacja(b(), 21, Z(50), 0, "N", Z(0));
        QVERIFY_THROWS_EXCEPTION(OdmowaRozliczenia,
                                 DodajRozliczenieZOperacji(100, 7, Platnosc(Z(10), Z(4, 30), QDate(2025, 3, 12)), 21));
    }

    // Two workstations type a settlement into one document at the same moment: the second waits
    // for the first one's document lock, goes on in a fresh transaction, and both rows are kept,
    // the totals computed from both.
    void dwaStanowiskaJedenDokument()
    {
        Baza drugie;
        drugie.Polacz(dane().sciezka());
        Transakcja trB(drugie, OpcjeZapisuDokumentu());
        ZablokujDokument(trB, 100);
        Zapytanie(trB, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS,"
                                      " JEDNOSTKA, DATAROZLICZENIA, IDFIRMA, KOREKTAPLN) VALUES"
                                      " (GEN_ID(G$_IDROZLICZENIE, 1), 100, 'B', 200, 698582, 4.2, 1, '2025-03-11', 7, 0)"))
            .Wykonaj();
        PodsumujRozliczeniaDokumentu(100, trB);

        QString blad;
        int id = 0;
        std::thread pierwsze([&] {
            try {
                id = DodajRozliczenie(100, 7, Platnosc(Z(300), Z(4, 30), QDate(2025, 3, 12)));
            } catch (const BladBazy &b) {
                blad = b.komunikat();
            }
        });
        QThread::msleep(500);
        trB.Commit();
        pierwsze.join();
        QCOMPARE(blad, QString());
        QVERIFY(id > 0);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE WHERE IDREJESTR = 100")), 2);
        const Sumy s = SumyDokumentu(b(), 100);
        QCOMPARE(s.rozliczone, Z(500));
        // 200 x 4.20 - (850.00 + 0.06) = -10.06; 300 x 4.30 - (1275.00 + 0.09) = +14.91
        QCOMPARE(s.plus, Z(14, 91));
        QCOMPARE(s.minus, -qint64(100600));
        QCOMPARE(s.daty, QStringLiteral(" 11.03.2025 ; 12.03.2025"));
    }

    // The stored totals follow the database: a second workstation's settlement is in them.
    void sumyZDrugiegoStanowiska()
    {
        DodajRozliczenie(100, 7, Platnosc(Z(100), Z(4, 30), QDate(2025, 3, 5)));
        Baza drugie;
        drugie.Polacz(dane().sciezka());
        Wykonaj(drugie, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA, KURS, JEDNOSTKA,"
                                       " DATAROZLICZENIA, IDFIRMA, KOREKTAPLN) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), 100, 200,"
                                       " 698582, 4.2, 1, '2025-03-06', 7, 0)"));
        // a change of this workstation stores totals of both rows
        DodajRozliczenie(100, 7, Platnosc(Z(50), Z(4, 25), QDate(2025, 3, 7)));
        const Sumy s = SumyDokumentu(b(), 100);
        QCOMPARE(s.rozliczone, Z(350));
        // 100: 430.00 - (425.00 + 0.03) = +4.97; 200: 840.00 - (850.00 + 0.06) = -10.06; 50: 212.50 - 212.515 = -0.015
        QCOMPARE(s.plus, Z(4, 97));
        QCOMPARE(s.minus, -qint64(100750));
    }

    // Deleting a settlement taken from an operation lowers its used part in the same
    // transaction, never below 0; a row typed in by hand leaves operations alone.
    void usuniecie()
    {
        Operacja(b(), 20, Z(1000), 0, "Y", Z(0));
        const int r1 = DodajRozliczenieZOperacji(100, 7, Platnosc(Z(300), Z(4, 30), QDate(2025, 3, 12)), 20);
        const int r2 = DodajRozliczenieZOperacji(100, 7, Platnosc(Z(200), Z(4, 30), QDate(2025, 3, 13)), 20);
        WynikUsunieciaRozliczenia w = UsunRozliczenie(r1, 100);
        QVERIFY(w.Usunieto);
        QCOMPARE(w.ODIDRACHUNEK, 20);
        QCOMPARE(KwotaDoRozlicz(b(), 20), Z(200));
        QCOMPARE(SumyDokumentu(b(), 100).rozliczone, Z(200));
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 50 WHERE IDRACHUNEK = 20"));
        QVERIFY(UsunRozliczenie(r2, 100).Usunieto);
        QCOMPARE(KwotaDoRozlicz(b(), 20), Z(0));
        QCOMPARE(SumyDokumentu(b(), 100).rozliczone, Z(0));
        QVERIFY(!UsunRozliczenie(r2, 100).Usunieto);
        // an operation-made settlement is never edited
        const int r3 = DodajRozliczenieZOperacji(100, 7, Platnosc(Z(10), Z(4, 30), QDate(2025, 3, 13)), 20);
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, PoprawRozliczenie(r3, 100, Platnosc(Z(20), Z(4, 30), QDate(2025, 3, 13))));
        const int r4 = DodajRozliczenie(100, 7, Platnosc(Z(10), Z(4, 30), QDate(2025, 3, 13)));
        PoprawRozliczenie(r4, 100, Platnosc(Z(20), Z(4, 30), QDate(2025, 3, 14)));
        QCOMPARE(SumyDokumentu(b(), 100).rozliczone, Z(30));
        // a prepayment moved to a document meanwhile is not changed from the prepayment window
        const int p = DodajRozliczenie(RejestrPrzedplatSprzedazy, 7, Platnosc(Z(10), Z(4, 30), QDate(2025, 3, 13)));
        Wykonaj(b(), QStringLiteral("UPDATE ROZLICZENIE SET IDREJESTR = 100 WHERE IDROZLICZENIE = :p0"), {p});
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, PoprawRozliczenie(p, RejestrPrzedplatSprzedazy,
                                                                      Platnosc(Z(99), Z(4, 30), QDate(2025, 3, 13))));
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, UstawKorektePLNRozliczenia(p, RejestrPrzedplatSprzedazy, Z(1)));
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, UsunRozliczenie(p, RejestrPrzedplatSprzedazy));
        QVERIFY(UsunRozliczenie(p, 100).Usunieto);
    }

    // The use of a prepayment changes the row only as it was read: a second use of the same row
    // (another workstation, or a repeated command) is refused and creates no money.
    void przedplataJakoJednaJednostka()
    {
        const int idP = DodajRozliczenie(RejestrPrzedplatSprzedazy, 7, Platnosc(Z(150), Z(4, 24), QDate(2025, 3, 1)));
        UzyjPrzedplaty(idP, RejestrPrzedplatSprzedazy, Z(150), 100, Z(1000), false);
        QCOMPARE(SumyDokumentu(b(), 100).rozliczone, Z(150));
        // the same row again, as another window read it before the move
        QVERIFY_THROWS_EXCEPTION(OdmowaRozliczenia, UzyjPrzedplaty(idP, RejestrPrzedplatSprzedazy, Z(150), 100, Z(850), true));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE")), 1);
        // split of 150.00 for 100.00, read before another workstation changed the amount
        const int idQ = DodajRozliczenie(RejestrPrzedplatSprzedazy, 7, Platnosc(Z(150), Z(4, 24), QDate(2025, 3, 2)));
        Wykonaj(b(), QStringLiteral("UPDATE ROZLICZENIE SET KWOTA = 140 WHERE IDROZLICZENIE = :p0"), {idQ});
        QVERIFY_THROWS_EXCEPTION(OdmowaRozliczenia, UzyjPrzedplaty(idQ, RejestrPrzedplatSprzedazy, Z(150), 100, Z(850), true));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM ROZLICZENIE WHERE IDREJESTR = 1")), 1);
        // a remaining amount that changed meanwhile
        QVERIFY_THROWS_EXCEPTION(KonfliktDokumentu, UzyjPrzedplaty(idQ, RejestrPrzedplatSprzedazy, Z(140), 100, Z(900), true));
        // 140.00 for 100.00: 40.00 stays, 100.00 moves
        UzyjPrzedplaty(idQ, RejestrPrzedplatSprzedazy, Z(140), 100, Z(850), false);
        QCOMPARE(SumyDokumentu(b(), 100).rozliczone, Z(290));
    }

    // The chooser: only posted, unused, non-transfer operations on the document's side; NULL
    // used part counts 0; the filters.
    void wyborOperacji()
    {
        Operacja(b(), 20, Z(1000), 0, "Y", Z(400));                    // 600.00 left
        Operacja(b(), 21, Z(100), 0, "Y", QVariant());                 // NULL: offered whole
        Operacja(b(), 22, Z(100), 0, "Y", Z(0), 9);                    // created for a settlement
        Operacja(b(), 23, Z(100), 0, "Y", Z(0), 0, 20);                // a transfer
        Operacja(b(), 24, Z(100), 0, "N", Z(0));                       // not posted
        Operacja(b(), 25, Z(100), 0, "Y", Z(100));                     // fully used
        Operacja(b(), 26, 0, Z(70), "Y", Z(0), 0, 0, 51, QStringLiteral("ŚLĄSK SP. Z O.O."));
        Operacja(b(), 27, Z(80), 0, "Y", Z(0), 0, 0, 51, QStringLiteral("Acme Śląsk"), QDate(2025, 3, 1));

        QVector<OperacjaDoRozliczenia> o = OperacjeDoRozliczenia(5, 7, 0, FiltrOperacji::Wszystkie, 50, QString());
        QCOMPARE(o.size(), 3);
        QCOMPARE(o[0].IDRACHUNEK, 27);
        QCOMPARE(o[1].IDRACHUNEK, 20);
        QCOMPARE(o[1].Wartosc, Z(1000));
        QCOMPARE(o[1].WartoscPozostala, Z(600));
        QCOMPARE(o[2].IDRACHUNEK, 21);
        QCOMPARE(o[2].WartoscPozostala, Z(100));

        o = OperacjeDoRozliczenia(5, 7, 0, FiltrOperacji::Kontrahent, 50, QString());
        QCOMPARE(o.size(), 2);
        o = OperacjeDoRozliczenia(5, 7, 1, FiltrOperacji::Wszystkie, 50, QString());
        QCOMPARE(o.size(), 1);
        QCOMPARE(o[0].IDRACHUNEK, 26);

        const auto mt = [](int status, const QString &tekst) {
            QList<int> id;
            for (const OperacjaDoRozliczenia &x : OperacjeDoRozliczenia(5, 7, status, FiltrOperacji::MT940, 0, tekst))
                id << x.IDRACHUNEK;
            return id;
        };
        QCOMPARE(mt(1, QStringLiteral("śląsk")), QList<int>{26});
        QCOMPARE(mt(0, QStringLiteral("  acme ")), QList<int>{27});
        QCOMPARE(mt(0, QStringLiteral("śląsk")), QList<int>{27});
        QCOMPARE(mt(0, QString()), QList<int>{27}); // every row with an MT940 name
        QCOMPARE(mt(0, QStringLiteral("xyz")), QList<int>{});
    }

    // A purchase in HUF at a rate per 100 units with PLN corrections on both sides, a refund row
    // of an old database (no KOREKTAPLN), and a sales credit note; every figure by hand.
    void zakupJednostka100IKorektaSprzedazy()
    {
        Wykonaj(b(), QStringLiteral(
                         "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                         " IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (101, 1, 7, 'FZ 9',"
                         " '2025-03-03', 125000, 0, 1.0873, 100, 8, 50, -0.07, 0, 0)"));
        Wykonaj(b(), QStringLiteral(
                         "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                         " IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (102, 0, 7, 'KOR 1',"
                         " '2025-03-03', -200, 0, 4.25, 1, 698582, 50, 0.10, 0, 0)"));
        DaneRozliczenia d = Platnosc(Z(50000), qint64(10912), QDate(2025, 3, 5));
        d.IDWaluta = 8;
        d.Jednostka = 100;
        const int s1 = DodajRozliczenie(101, 7, d);
        d.Kwota = Z(75000);
        d.Kurs = qint64(10850);
        d.Data = QDate(2025, 3, 6);
        DodajRozliczenie(101, 7, d);
        Wykonaj(b(), QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA, KURS, JEDNOSTKA,"
                                    " DATAROZLICZENIA, IDFIRMA) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), 101, -1234.57, 8,"
                                    " 1.0901, 100, '2025-03-07', 7)"));
        UstawKorektePLNRozliczenia(s1, 101, Z(0, 3));
        // 50000 x 1.0912 / 100 = 545.60 + 0.03 = 545.63; doc 543.65 - 50000 x 0.07 / 125000 = 543.622: -2.008
        // 75000 x 1.0850 / 100 = 813.75; doc 815.475 -> 815.48 - 0.042 = 815.438: +1.688
        // -1234.57 x 1.0901 / 100 = -13.458...-> -13.46; doc -13.4234...-> -13.42 + 0.00069136 -> -13.4193: +0.0407
        const QVector<WierszListyRozliczen> w =
            CzytajRozliczenia(TrybRozliczen::Dokument, 101, 7, 50, 8, {qint64(10873), 100, Z(125000), -Z(0, 7), 1});
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].WartoscPLN, Z(545, 63));
        QCOMPARE(w[0].RoznicaUjemna, -qint64(20080));
        QCOMPARE(w[1].WartoscPLN, Z(813, 75));
        QCOMPARE(w[1].RoznicaDodatnia, qint64(16880));
        QCOMPARE(w[2].WartoscPLN, -Z(13, 46));
        QCOMPARE(w[2].RoznicaDodatnia, qint64(407));
        QCOMPARE(w[2].sRoznicaDodatnia, QStringLiteral("+ 0,04"));
        Sumy s = SumyDokumentu(b(), 101);
        QCOMPARE(s.rozliczone, Z(123765, 43));
        QCOMPARE(s.plus, qint64(17287));
        QCOMPARE(s.minus, -qint64(20080));
        QCOMPARE(s.daty.trimmed(), QStringLiteral("05.03.2025 ; 06.03.2025 ; 07.03.2025"));

        // credit note -200.00 at 4.25 (+0.10) returned at 4.30: -860.00 against -849.90, a loss of 10.10
        d = Platnosc(-Z(200), Z(4, 30), QDate(2025, 3, 8));
        DodajRozliczenie(102, 7, d);
        s = SumyDokumentu(b(), 102);
        QCOMPARE(s.rozliczone, -Z(200));
        QCOMPARE(s.plus, Z(0));
        QCOMPARE(s.minus, -Z(10, 10));

        // a purchase credit note -300.00 at 4.25 taken from a purchase prepayment of -500.00 at 4.20:
        // -200.00 stays a prepayment, -300.00 moves; -1275.00 - (-1260.00) = -15.00
        Wykonaj(b(), QStringLiteral(
                         "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
                         " IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (103, 1, 7, 'KZ 2',"
                         " '2025-03-03', -300, 0, 4.25, 1, 698582, 50, 0, 0, 0)"));
        const int idP = DodajRozliczenie(RejestrPrzedplatZakupow, 7, Platnosc(-Z(500), Z(4, 20), QDate(2025, 3, 2)));
        UzyjPrzedplaty(idP, RejestrPrzedplatZakupow, -Z(500), 103, -Z(300), true);
        s = SumyDokumentu(b(), 103);
        QCOMPARE(s.rozliczone, -Z(300));
        QCOMPARE(s.plus, Z(0));
        QCOMPARE(s.minus, -Z(15));
        QCOMPARE(SumaRozliczen(RejestrPrzedplatZakupow), -Z(200));
    }

    void tryby()
    {
        QCOMPARE(TrybOknaRozliczen(50, 3, 0), TrybRozliczen::Dokument);
        QCOMPARE(TrybOknaRozliczen(1, 2, 5), TrybRozliczen::PrzedplatyWszystkie);
        QCOMPARE(TrybOknaRozliczen(50, 1, 0), TrybRozliczen::PrzedplatyKontrahenta);
        QCOMPARE(TrybOknaRozliczen(50, 1, Euro), TrybRozliczen::PrzedplatyDoWyboru);
    }
};

QTEST_GUILESS_MAIN(TestRozliczenia)
#include "tst_rozliczenia.moc"
