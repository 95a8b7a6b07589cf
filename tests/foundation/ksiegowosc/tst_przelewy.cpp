// Transfers between own accounts: the three rate choices on an account of three layers, the
// earlier deposits replaced or refused, the target's date, a transfer without historical rates,
// a split with an uncovered rest, a failure in the middle of the split deposits, the unposting
// check; the PLN correction and the hand FIFO amounts.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Korekty.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Przelewy.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include "Ksiegowosc/BlokadaRachunku.h"

#include <QtTest>

#include <atomic>
#include <thread>

#include <memory>

namespace {

const QDate D0(2024, 3, 1);

NowaOperacja Wplata(int dzien, const char *kwota, const char *kurs, int jednostka = 1)
{
    NowaOperacja o;
    o.data = D0.addDays(dzien);
    o.debet = Kw(kwota);
    o.kurs = Kw(kurs);
    o.jednostka = jednostka;
    return o;
}

NowaOperacja WyplataPrzelewu(int dzien, const char *kwota)
{
    NowaOperacja o;
    o.data = D0.addDays(dzien);
    o.credit = Kw(kwota);
    o.nieObliczaj = QStringLiteral("Y");
    o.doIdRachunek = -1;
    o.numer = QStringLiteral("PRZ/1");
    return o;
}

int Wiersz(const QVector<PozycjaWidoku> &w, int id)
{
    for (int i = 0; i < w.size(); ++i)
        if (w.at(i).IDRACHUNEK == id)
            return i;
    return -1;
}

// The deposits of a transfer: "DEBET KURS JEDNOSTKA NUMERTABELI DATA DATAPRZELI ZAKSIEGOWANY" each.
QStringList Wplaty(Baza &b, int idWyplaty)
{
    QStringList w;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT DEBET, CREDIT, KURS, JEDNOSTKA, NUMERTABELI, DATA, DATAPRZELI, ZAKSIEGOWANY, "
                                   "OPIS, NIEOBLICZAJ, NUMER, IDKONTRAHENT FROM RACHUNEK WHERE DOIDRACHUNEK = :ID "
                                   "ORDER BY IDRACHUNEK"));
    q.UstawInt(QStringLiteral("ID"), idWyplaty);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        w << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                 .arg(KwotaNaTekstStaly(q.Kwota(0), 2, '.'), KwotaNaTekstStaly(q.Kwota(1), 2, '.'),
                      KwotaNaTekstStaly(q.Kwota(2), 4, '.'), QString::number(q.Int(3)), q.Tekst(4).trimmed(),
                      q.Data(5).toString(Qt::ISODate), q.Data(6).toString(Qt::ISODate), q.Tekst(7))
                 .arg(q.Tekst(8).trimmed(), q.Tekst(9), q.Tekst(10).trimmed(), QString::number(q.Int(11)));
    tr.Commit();
    return w;
}

// The PLN value of the transfer's deposits at their own rates.
Money WartoscWplat(Baza &b, int idWyplaty)
{
    Money suma = 0;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT DEBET, KURS, JEDNOSTKA FROM RACHUNEK WHERE DOIDRACHUNEK = :ID"));
    q.UstawInt(QStringLiteral("ID"), idWyplaty);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        suma += WartoscPLN(q.Kwota(0), q.Kwota(1), q.Int(2));
    tr.Commit();
    return suma;
}

// The account's operations but one, by id.
QList<int> IdyBez(int konto, int bez)
{
    QList<int> ids = OperacjeWKolejnosci(konto);
    ids.removeAll(bez);
    return ids;
}

QList<int> IdsWplat(Baza &b, int idWyplaty)
{
    QList<int> ids;
    Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, QStringLiteral("SELECT IDRACHUNEK FROM RACHUNEK WHERE DOIDRACHUNEK = :ID ORDER BY IDRACHUNEK"));
    q.UstawInt(QStringLiteral("ID"), idWyplaty);
    for (q.Otworz(); !q.Eof(); q.Nastepny())
        ids << q.Int(0);
    tr.Commit();
    return ids;
}

} // namespace

class TestPrzelewow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<SkryptowaneKomunikaty> komunikaty;
    int zrodlo = 0, cel = 0, wyplata = 0;
    int wybor = 0;
    QList<int> wybierane;   // the chooser's answers in turn (then the last one again)
    int wybieranoRachunek = 0;
    std::unique_ptr<SilnikKsiegowania> silnik;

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

    // Account `zrodlo` with three deposit layers (one of them per 100 units), posted, and the
    // transfer withdrawal of 1000 after them; an empty account `cel`.
    void TrzyWarstwy()
    {
        zrodlo = DodajKontoTestowe();
        cel = DodajKontoTestowe();
        const int w1 = DodajOperacjeTestowa(zrodlo, Wplata(0, "400", "4.2000"));
        const int w2 = DodajOperacjeTestowa(zrodlo, Wplata(1, "300", "430.0000", 100));
        const int w3 = DodajOperacjeTestowa(zrodlo, Wplata(2, "500", "4.4000"));
        const QStringList tabele{QStringLiteral("NBP/A"), QStringLiteral("NBP/B"), QStringLiteral("NBP/C")};
        const QList<int> ids{w1, w2, w3};
        for (int i = 0; i < 3; ++i) {
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET NUMERTABELI = :p0 WHERE IDRACHUNEK = :p1"),
                    {tabele.at(i), ids.at(i)});
            QVERIFY(Zaksieguj(zrodlo, ids.at(i)));
        }
        wyplata = DodajOperacjeTestowa(zrodlo, WyplataPrzelewu(3, "1000"));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        dane = std::make_unique<DaneTestowe>();
        DodajFirmeTestowa();
        komunikaty = std::make_unique<SkryptowaneKomunikaty>();
        DozwoloneSaldoUjemne = false;
        silnik = std::make_unique<SilnikKsiegowania>();
        silnik->uslugi.WyborOpcji = [this](const QString &, const QString &, const QString &, int) { return wybor; };
        wybierane.clear();
        wybieranoRachunek = 0;
        silnik->uslugi.WybierzRachunekDocelowy = [this](int idWaluta) {
            if (idWaluta != EuroTestowe)
                return 0;
            const int i = std::min(wybieranoRachunek++, int(wybierane.size()) - 1);
            return i < 0 ? cel : wybierane.at(i);
        };
    }
    void cleanup()
    {
        silnik.reset();
        DozwoloneSaldoUjemne = false;
        komunikaty.reset();
        dane.reset();
    }

    // 1000 EUR over layers 400 @ 4.20, 300 @ 430.00/100, 500 @ 4.40 (300 of it consumed):
    // cost 1680.00 + 1290.00 + 1320.00 = 4290.00, FIFO 429.0000 per 100; the average rate
    // (1680 + 1290 + 2200) / 1200 = 4.308333 per one unit -> 430.8333 per 100.
    void trzyWyboryKursu_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<QStringList>("wplaty");
        QTest::addColumn<QString>("wartosc");
        const QString reszta = QStringLiteral("przelew z innego rachunku własnego N PRZ/1 2");
        const auto w = [&](const char *debet, const char *kurs, int j, const QString &tabela) {
            return QStringLiteral("%1 0.00 %2 %3 %4 2024-03-04 2024-03-04 N ").arg(debet, kurs).arg(j).arg(tabela) +
                   reszta;
        };
        QTest::newRow("rozbicie FIFO") << 1
                                       << QStringList{w("400.00", "4.2000", 1, "NBP/A"), w("300.00", "430.0000", 100, "NBP/B"),
                                                      w("300.00", "4.4000", 1, "NBP/C")}
                                       << "4290.00";
        // a layer is quoted per 100 units: the withdrawal keeps its rates per 100, and so does the deposit
        QTest::newRow("kurs FIFO") << 2 << QStringList{w("1000.00", "429.0000", 100, "kurs historyczny")} << "4290.00";
        QTest::newRow("kurs AVG") << 3 << QStringList{w("1000.00", "430.8333", 100, "kurs historyczny")} << "4308.33";
    }
    void trzyWyboryKursu()
    {
        QFETCH(int, odpowiedz);
        QFETCH(QStringList, wplaty);
        QFETCH(QString, wartosc);
        TrzyWarstwy();
        wybor = odpowiedz;
        wybierane = {zrodlo, cel}; // the same account first: refused, the chooser opens again
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        QCOMPARE(wybieranoRachunek, 2);
        QCOMPARE(komunikaty->ile(), 2);
        QCOMPARE(komunikaty->komunikaty().at(0).tekst,
                 QStringLiteral("Przelew na TEN SAM rachunek jest niemożliwy.\r\nProszę wybrać inny."));
        QCOMPARE(komunikaty->ostatni().tekst, TekstPrzelewWykonany());

        QCOMPARE(Wplaty(dane->baza(), wyplata), wplaty);
        QCOMPARE(KwotaNaTekstStaly(WartoscWplat(dane->baza(), wyplata), 2, '.'), wartosc);

        // the deposits are posted on the target at the rates they carry
        for (int id : IdsWplat(dane->baza(), wyplata))
            QVERIFY(Zaksieguj(cel, id));
        const QString saldo = PoleOperacji(IdsWplat(dane->baza(), wyplata).constLast(), QStringLiteral("SALDO"));
        QCOMPARE(saldo.toDouble(), 1000.0);
    }

    // Posting the withdrawal again replaces unposted earlier deposits; unposting it deletes them
    // in its own transaction; a posted one is kept with the warnings, both ways.
    // The split transfer carried through by hand: the source keeps its historical rates without
    // differences; on the target the split deposits enter at the layers' own rates and units, so
    // a withdrawal there of 700 costs 400 x 4.20 + 300 x 430.00 / 100 = 2970.00 (FIFO 4.2429)
    // against 3150.00, and averages (1680 + 1290 + 1320) / 1000 = 4.2900. Unposting it all and
    // the source's withdrawal deletes the deposits and leaves the source as before.
    void rozbicieFIFOPrzeliczoneRecznie()
    {
        TrzyWarstwy();
        const QStringList przed = ObrazRachunku(zrodlo);
        wybor = 1;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("SALDO")), Kw("200"));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("CREDITROZLICZ")), Kw("1000"));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("DEBETROZLICZ")), 0);
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("ROZNICADODATNIA")), 0);
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("RAVG")), 0);
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("HISTORFIFO")), Kw("429"));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("HISTORAVG")), Kw("430.8333"));
        QCOMPARE(PoleOperacji(wyplata, QStringLiteral("JEDNOSTKA")), QStringLiteral("100"));

        const QList<int> wplaty = IdsWplat(dane->baza(), wyplata);
        QCOMPARE(wplaty.size(), 3);
        for (int id : wplaty)
            QVERIFY(Zaksieguj(cel, id));
        QCOMPARE(KwotaOperacji(wplaty.at(1), QStringLiteral("ROZNICADODATNIA")), 0);
        NowaOperacja o;
        o.data = D0.addDays(4);
        o.credit = Kw("700");
        o.kurs = Kw("4.5");
        const int p = DodajOperacjeTestowa(cel, o);
        QVERIFY(Zaksieguj(cel, p));
        QCOMPARE(KwotaOperacji(p, QStringLiteral("SALDO")), Kw("300"));
        QCOMPARE(KwotaOperacji(p, QStringLiteral("ROZNICADODATNIA")), Kw("180"));
        QCOMPARE(KwotaOperacji(p, QStringLiteral("HISTORFIFO")), Kw("4.2429"));
        QCOMPARE(KwotaOperacji(p, QStringLiteral("HISTORAVG")), Kw("4.29"));
        QCOMPARE(KwotaOperacji(p, QStringLiteral("RAVG")), Kw("147"));
        QCOMPARE(KwotaOperacji(wplaty.at(2), QStringLiteral("DEBETROZLICZ")), 0);

        QVERIFY(Odksieguj(cel, p));
        for (int i = wplaty.size() - 1; i >= 0; --i)
            QVERIFY(Odksieguj(cel, wplaty.at(i)));
        QVERIFY(Odksieguj(zrodlo, wyplata));
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
        QCOMPARE(ObrazRachunku(zrodlo), przed);
    }

    // Posting the withdrawal again replaces unposted earlier deposits; unposting it deletes them
    // in its own unit of work.
    void wczesniejszeWplaty()
    {
        TrzyWarstwy();
        // an unposted deposit left from an earlier completion: the posting replaces it
        NowaOperacja stara = Wplata(3, "1000", "4.0000");
        stara.doIdRachunek = wyplata;
        const int dawna = DodajOperacjeTestowa(cel, stara);
        wybor = 1;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const QList<int> nowe = IdsWplat(dane->baza(), wyplata);
        QCOMPARE(nowe.size(), 3);
        QVERIFY(!nowe.contains(dawna));

        // unposting deletes the unposted deposits with it
        QVERIFY(Odksieguj(zrodlo, wyplata));
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
    }

    // A transfer never leaves an account that cannot be posted. While a deposit of the transfer
    // is posted, or already settles documents, unposting the withdrawal is refused before anything
    // changes, the message naming the deposit's account and what to do first; a bulk unposting
    // stops there with it. Once the deposit is unposted (its settlements removed) the withdrawal
    // unposts and the deposit goes with it.
    void odksiegowanieZZaksiegowanaWplata_data()
    {
        QTest::addColumn<bool>("rozliczona");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("wpłata zaksięgowana")
            << false << "Z tą operacją związana jest ZAKSIĘGOWANA już wpłata na rachunek: EUR -> Bank docelowy 1 (nr "
                        "PRZ/1 z dnia 04.03.2024).\r\nOdksięgowanie przelewu jest teraz niemożliwe: proszę najpierw "
                        "odksięgować tamtą wpłatę, a następnie ponowić odksięgowanie przelewu.";
        QTest::newRow("wpłata rozliczająca dokumenty")
            << true << "Z tą operacją związana jest wpłata na rachunek: EUR -> Bank docelowy 1 (nr PRZ/1 z dnia "
                       "04.03.2024), z której zostało już wykonane rozliczenie dokumentów/faktur.\r\nOdksięgowanie "
                       "przelewu jest teraz niemożliwe: proszę najpierw usunąć rozliczenia wykonane z tamtej wpłaty, "
                       "a następnie ponowić odksięgowanie przelewu.";
    }
    void odksiegowanieZZaksiegowanaWplata()
    {
        QFETCH(bool, rozliczona);
        QFETCH(QString, tekst);
        TrzyWarstwy();
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNKIWAL SET BANK = 'Bank docelowy' WHERE IDRACHUNKIWAL = :p0"),
                {cel});
        wybor = 2;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const int wplata = IdsWplat(dane->baza(), wyplata).first();
        if (rozliczona)
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 100 WHERE IDRACHUNEK=:p0"),
                    {wplata});
        else
            QVERIFY(Zaksieguj(cel, wplata));
        const QStringList zrodloPrzed = ObrazRachunku(zrodlo), celPrzed = ObrazRachunku(cel);

        komunikaty->wyczysc();
        QVERIFY(!Odksieguj(zrodlo, wyplata));
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, tekst);
        QCOMPARE(komunikaty->ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(ObrazRachunku(zrodlo), zrodloPrzed);
        QCOMPARE(ObrazRachunku(cel), celPrzed);

        // a bulk unposting stops at it with the same message, what was after it unposted
        NowaOperacja o = Wplata(5, "10", "4.5000");
        const int dalej = DodajOperacjeTestowa(zrodlo, o);
        QVERIFY(Zaksieguj(zrodlo, dalej));
        komunikaty->wyczysc();
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(zrodlo);
        QCOMPARE(OdksiegujZbiorczo(v, Wiersz(v, dalej), D0, *silnik), 1);
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, tekst);
        QCOMPARE(ObrazOperacji(zrodlo, IdyBez(zrodlo, dalej)), zrodloPrzed);

        // the deposit given back first: the withdrawal unposts and takes it with it
        if (rozliczona)
            Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = 0 WHERE IDRACHUNEK=:p0"),
                    {wplata});
        else
            QVERIFY(Odksieguj(cel, wplata));
        QVERIFY(Odksieguj(zrodlo, wyplata));
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
        QCOMPARE(PoleOperacji(wyplata, QStringLiteral("ZAKSIEGOWANY")), QStringLiteral("N"));
    }

    // An account an older version left stuck: the withdrawal unposted beside its posted deposit
    // (or one settling documents). Posting it goes through without a completion: the withdrawal
    // is posted, the deposit kept as it was, nothing asked, and the warning says so; a bulk run
    // stops after it.
    void wczesniejszyStanDaSieZaksiegowac_data()
    {
        QTest::addColumn<bool>("rozliczona");
        QTest::addColumn<QString>("tekst");
        const QString koniec = QStringLiteral("\r\nWypłata została zaksięgowana, a wpłaty tego przelewu pozostały bez "
                                              "zmian: nowa wpłata nie została utworzona.");
        QTest::newRow("wpłata zaksięgowana")
            << false << "Dla tego przelewu JEST JUŻ zaksięgowana odnośna wpłata\r\nna rachunku EUR -> Bank docelowy "
                        "1 (nr PRZ/1 z dnia 04.03.2024)." + koniec;
        QTest::newRow("wpłata rozliczająca dokumenty")
            << true << "Z wpłaty tego przelewu na rachunku EUR -> Bank docelowy 1 (nr PRZ/1 z dnia 04.03.2024) "
                       "zostało wcześniej wykonane rozliczenie dokumentów/faktur." + koniec;
    }
    void wczesniejszyStanDaSieZaksiegowac()
    {
        QFETCH(bool, rozliczona);
        QFETCH(QString, tekst);
        TrzyWarstwy();
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNKIWAL SET BANK = 'Bank docelowy' WHERE IDRACHUNKIWAL = :p0"),
                {cel});
        NowaOperacja stara = Wplata(3, "1000", "4.3000");
        stara.doIdRachunek = wyplata;
        stara.numer = QStringLiteral("PRZ/1");
        stara.kwotaDoRozlicz = rozliczona ? Kw("100") : 0;
        const int wplata = DodajOperacjeTestowa(cel, stara);
        if (!rozliczona)
            QVERIFY(Zaksieguj(cel, wplata));
        const QStringList celPrzed = ObrazRachunku(cel);
        const int dalej = DodajOperacjeTestowa(zrodlo, Wplata(5, "10", "4.5000"));

        komunikaty->wyczysc();
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(zrodlo);
        QCOMPARE(ZaksiegujZbiorczo(v, Wiersz(v, wyplata), D0.addDays(30), *silnik), 1);
        QCOMPARE(PoleOperacji(wyplata, QStringLiteral("ZAKSIEGOWANY")), QStringLiteral("Y"));
        QCOMPARE(PoleOperacji(dalej, QStringLiteral("ZAKSIEGOWANY")), QStringLiteral("N"));
        QCOMPARE(KwotaOperacji(wyplata, QStringLiteral("SALDO")), Kw("200"));
        QCOMPARE(IdsWplat(dane->baza(), wyplata), QList<int>{wplata});
        QCOMPARE(ObrazRachunku(cel), celPrzed);
        QCOMPARE(wybieranoRachunek, 0);
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, tekst);
        QCOMPARE(komunikaty->ostatni().tytul, QStringLiteral(" OSTRZEŻENIE"));

        // the account goes on being posted
        QVERIFY(Zaksieguj(zrodlo, dalej));
    }

    // Warnings travel with the result of the unit of work that made them: a transfer's unposting
    // that fails (refused for its posted deposit, a database error waiting after that check)
    // leaves nothing behind for the next unposting, here of an ordinary deposit on a third
    // account, which brings no message at all.
    void ostrzezenieNieZostajePoNieudanymOdksiegowaniu()
    {
        TrzyWarstwy();
        wybor = 2;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const int wplata = IdsWplat(dane->baza(), wyplata).first();
        QVERIFY(Zaksieguj(cel, wplata));
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_AWARIA 'awaria testowa'"));
        Wykonaj(dane->baza(), QStringLiteral("CREATE TRIGGER T_AWARIA FOR RACHUNEK BEFORE UPDATE AS BEGIN "
                                             "IF (OLD.DOIDRACHUNEK = -1 AND NEW.ZAKSIEGOWANY = 'N') THEN "
                                             "EXCEPTION E_AWARIA; END"));
        komunikaty->wyczysc();
        QVERIFY(!Odksieguj(zrodlo, wyplata));
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(PoleOperacji(wyplata, QStringLiteral("ZAKSIEGOWANY")), QStringLiteral("Y"));

        const int trzecie = DodajKontoTestowe();
        const int zwykla = DodajOperacjeTestowa(trzecie, Wplata(0, "50", "4.1000"));
        komunikaty->wyczysc();
        QVERIFY(Zaksieguj(trzecie, zwykla));
        QVERIFY(Odksieguj(trzecie, zwykla));
        QCOMPARE(komunikaty->ile(), 0);
    }

    // A deposit of a row older than the used-part column (KWOTADOROZLICZ NULL) is an unused one:
    // unposting its withdrawal deletes it, posting the withdrawal again replaces it.
    void wplataZPustaKwotaDoRozliczenia()
    {
        TrzyWarstwy();
        wybor = 2;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const int wplata = IdsWplat(dane->baza(), wyplata).first();
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = NULL WHERE IDRACHUNEK=:p0"), {wplata});
        komunikaty->wyczysc();
        QVERIFY(Odksieguj(zrodlo, wyplata));
        QCOMPARE(komunikaty->ile(), 0);
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());

        NowaOperacja stara = Wplata(3, "1000", "4.0000");
        stara.doIdRachunek = wyplata;
        const int dawna = DodajOperacjeTestowa(cel, stara);
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = NULL WHERE IDRACHUNEK=:p0"), {dawna});
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        QCOMPARE(IdsWplat(dane->baza(), wyplata).size(), 1);
        QVERIFY(!IdsWplat(dane->baza(), wyplata).contains(dawna));
    }

    // A failure while the third split deposit is written leaves the earlier deposit as it was
    // and no new one.
    void awariaWsrodWplat()
    {
        TrzyWarstwy();
        NowaOperacja stara = Wplata(3, "1000", "4.0000");
        stara.doIdRachunek = wyplata;
        stara.numer = QStringLiteral("PRZ/1");
        DodajOperacjeTestowa(cel, stara);
        const QStringList przed = Wplaty(dane->baza(), wyplata);
        const QStringList zrodloPrzed = ObrazRachunku(zrodlo);
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_AWARIA 'awaria testowa'"));
        Wykonaj(dane->baza(), QStringLiteral("CREATE TRIGGER T_AWARIA FOR RACHUNEK BEFORE INSERT AS BEGIN "
                                             "IF (NEW.DOIDRACHUNEK > 0 AND NEW.DEBET = 300 AND NEW.KURS = 4.4) THEN "
                                             "EXCEPTION E_AWARIA; END"));
        wybor = 1;
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(zrodlo, wyplata));
        QCOMPARE(Wplaty(dane->baza(), wyplata), przed);
        QCOMPARE(ObrazRachunku(zrodlo), zrodloPrzed);
        QCOMPARE(komunikaty->ile(), 1);
        QVERIFY2(komunikaty->ostatni().tekst.startsWith(
                     QStringLiteral("Zaksięgowanie przelewu nr PRZ/1 z dnia 04.03.2024 nie powiodło się. Nic nie "
                                    "zostało zapisane: ani wypłata, ani wpłaty na rachunku docelowym.")),
                 qPrintable(komunikaty->ostatni().tekst));
        QVERIFY(komunikaty->ostatni().tekst.contains(QStringLiteral("awaria testowa")));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL=%1").arg(cel)), 1);
    }

    // The deposits are deleted in the unposting's own transaction: an unposting that fails
    // after the check keeps them.
    void odksiegowanieNieudaneZostawiaWplaty()
    {
        TrzyWarstwy();
        wybor = 1;
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const QList<int> wplaty = IdsWplat(dane->baza(), wyplata);
        QCOMPARE(wplaty.size(), 3);
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_AWARIA 'awaria testowa'"));
        Wykonaj(dane->baza(), QStringLiteral("CREATE TRIGGER T_AWARIA FOR RACHUNEK BEFORE UPDATE AS BEGIN "
                                             "IF (OLD.DOIDRACHUNEK = -1 AND NEW.ZAKSIEGOWANY = 'N') THEN "
                                             "EXCEPTION E_AWARIA; END"));
        QVERIFY(!Odksieguj(zrodlo, wyplata));
        QCOMPARE(PoleOperacji(wyplata, QStringLiteral("ZAKSIEGOWANY")), QStringLiteral("Y"));
        QCOMPARE(IdsWplat(dane->baza(), wyplata), wplaty);
    }

    // The refusals of the completion: each shown once, and nothing is written, the withdrawal
    // not posted either.
    void odmowy()
    {
        TrzyWarstwy();
        const QStringList przed = ObrazRachunku(zrodlo);
        // the target has a posting on the withdrawal's day
        const int inna = DodajOperacjeTestowa(cel, Wplata(3, "10", "4.0000"));
        QVERIFY(Zaksieguj(cel, inna));
        wybor = 2;
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(zrodlo, wyplata));
        QCOMPARE(komunikaty->ile(), 1);
        QVERIFY(komunikaty->ostatni().tekst.startsWith(
            QStringLiteral("Nie można wykonać automatycznego przelewu\r\nna rachunek EUR -> ")));
        QVERIFY(komunikaty->ostatni().tekst.contains(QStringLiteral("ponieważ dnia 04.03.2024 (lub później)")));
        QCOMPARE(ObrazRachunku(zrodlo), przed);
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());

        // no target chosen; no choice of rate
        struct Przypadek
        {
            int rachunek, odpowiedz;
            QString tekst;
        };
        for (const Przypadek &p : {Przypadek{0, 2, TekstBrakRachunkuDocelowego()}, Przypadek{-1, 0, TekstBrakWyboruKursu()}}) {
            const int trzeci = DodajKontoTestowe();
            wybierane = {p.rachunek < 0 ? trzeci : p.rachunek};
            wybieranoRachunek = 0;
            wybor = p.odpowiedz;
            komunikaty->wyczysc();
            QVERIFY(!Zaksieguj(zrodlo, wyplata));
            QCOMPARE(komunikaty->ile(), 1);
            QCOMPARE(komunikaty->ostatni().tekst, p.tekst);
            QVERIFY(komunikaty->ostatni().tekst.contains(QStringLiteral("NIE została zaksięgowana")));
            QCOMPARE(ObrazRachunku(zrodlo), przed);
            QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
        }
    }

    // Without a posted deposit both historical rates are 0: refused, nothing written.
    void brakKursowHistorycznych()
    {
        DozwoloneSaldoUjemne = true;
        zrodlo = DodajKontoTestowe();
        cel = DodajKontoTestowe();
        wyplata = DodajOperacjeTestowa(zrodlo, WyplataPrzelewu(0, "100"));
        const QStringList przed = ObrazRachunku(zrodlo);
        wybor = 1;
        QVERIFY(!Zaksieguj(zrodlo, wyplata));
        QCOMPARE(ObrazRachunku(zrodlo), przed);
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, TekstBrakKursuHistorycznego());
        QVERIFY(komunikaty->ostatni().tekst.startsWith(
            QStringLiteral("UWAGA BŁĄD: nieustalony kurs historyczny dla tej operacji.")));
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
    }

    // A split whose withdrawal found FIFO layers for 600 of 1000: the 600 are transferred and
    // the message names the 400 that were not.
    void rozbicieZReszta()
    {
        DozwoloneSaldoUjemne = true;
        zrodlo = DodajKontoTestowe();
        cel = DodajKontoTestowe();
        const int w1 = DodajOperacjeTestowa(zrodlo, Wplata(0, "600", "4.0000"));
        QVERIFY(Zaksieguj(zrodlo, w1));
        wyplata = DodajOperacjeTestowa(zrodlo, WyplataPrzelewu(1, "1000"));
        wybor = 1;
        komunikaty->wyczysc();
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        QCOMPARE(IdsWplat(dane->baza(), wyplata).size(), 1);
        QCOMPARE(WartoscWplat(dane->baza(), wyplata), Kw("2400"));
        QCOMPARE(komunikaty->ostatni().tekst, TekstPrzelewCzesciowy(Kw("400"), QStringLiteral("EUR")));
        QVERIFY(komunikaty->ostatni().tekst.contains(QStringLiteral("Kwota 400,00 EUR")));
        QCOMPARE(komunikaty->ostatni().tytul, QStringLiteral(" OSTRZEŻENIE"));
    }

    // A currency quoted per 100 units keeps its cost through a transfer at the FIFO or the average
    // rate: the withdrawal's historical rates are stored per 100 (the unit of the layers it draws
    // on) and the deposit takes that unit. 25 000 over 10 000 @ 1,2345/100 and 15 000 @ 1,30/100
    // cost 123,45 + 195,00 = 318,45 (a rate per one unit, 0,0127, gave 317,50); 1 000 000 @
    // 1,1234/100 cost 11 234,00 (0,0112 per one unit gave 34,00 less).
    void walutaZaSto_data()
    {
        QTest::addColumn<QStringList>("warstwy");
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("koszt");
        QTest::addColumn<QString>("kurs");
        QTest::addColumn<int>("odpowiedz");
        const QStringList dwie{QStringLiteral("10000:1.2345"), QStringLiteral("15000:1.3000")};
        const QStringList jedna{QStringLiteral("1000000:1.1234")};
        QTest::newRow("25 000, FIFO") << dwie << "25000" << "318.45" << "1.2738" << 2;
        QTest::newRow("25 000, AVG") << dwie << "25000" << "318.45" << "1.2738" << 3;
        QTest::newRow("1 000 000, FIFO") << jedna << "1000000" << "11234.00" << "1.1234" << 2;
        QTest::newRow("1 000 000, AVG") << jedna << "1000000" << "11234.00" << "1.1234" << 3;
    }
    void walutaZaSto()
    {
        QFETCH(QStringList, warstwy);
        QFETCH(QString, kwota);
        QFETCH(QString, koszt);
        QFETCH(QString, kurs);
        QFETCH(int, odpowiedz);
        zrodlo = DodajKontoTestowe();
        cel = DodajKontoTestowe();
        int dzien = 0;
        for (const QString &w : warstwy) {
            const int id = DodajOperacjeTestowa(zrodlo, Wplata(dzien++, w.section(':', 0, 0).toLatin1().constData(),
                                                              w.section(':', 1).toLatin1().constData(), 100));
            QVERIFY(Zaksieguj(zrodlo, id));
        }
        wyplata = DodajOperacjeTestowa(zrodlo, WyplataPrzelewu(dzien, kwota.toLatin1().constData()));
        const QStringList przed = ObrazRachunku(zrodlo);
        QString odpowiedzi;
        silnik->uslugi.WyborOpcji = [&](const QString &, const QString &, const QString &o, int) {
            odpowiedzi = o;
            return odpowiedz;
        };
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        const QString tekstKursu = TekstKursuZJednostka(Kw(kurs.toLatin1().constData()), 100);
        QCOMPARE(tekstKursu, kurs.replace(QLatin1Char('.'), SeparatorDziesietny()) + QStringLiteral(" / 100"));
        QVERIFY2(odpowiedzi.contains((odpowiedz == 2 ? QStringLiteral("Kurs historyczny FIFO = ")
                                                     : QStringLiteral("Kurs historyczny AVG = ")) +
                                     tekstKursu),
                 qPrintable(odpowiedzi));
        const QList<int> wplaty = IdsWplat(dane->baza(), wyplata);
        QCOMPARE(wplaty.size(), 1);
        QCOMPARE(PoleOperacji(wplaty.first(), QStringLiteral("JEDNOSTKA")), QStringLiteral("100"));
        QCOMPARE(WartoscWplat(dane->baza(), wyplata), Kw(koszt.toLatin1().constData()));

        // on the target the currency leaves again at that cost
        QVERIFY(Zaksieguj(cel, wplaty.first()));
        NowaOperacja o;
        o.data = D0.addDays(dzien + 1);
        o.credit = Kw(kwota.toLatin1().constData());
        o.kurs = Kw("1.5");
        o.jednostka = 100;
        const int dalej = DodajOperacjeTestowa(cel, o);
        QVERIFY(Zaksieguj(cel, dalej));
        QCOMPARE(WartoscPLN(o.credit, o.kurs, 100) - KwotaOperacji(dalej, QStringLiteral("ROZNICADODATNIA")),
                 Kw(koszt.toLatin1().constData()));

        // unposted, the withdrawal is back as it was entered (unit 1) and the deposit gone
        QVERIFY(Odksieguj(cel, dalej));
        QVERIFY(Odksieguj(cel, wplaty.first()));
        QVERIFY(Odksieguj(zrodlo, wyplata));
        QCOMPARE(ObrazRachunku(zrodlo), przed);
        QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
    }

    // The posting takes the target account's lock with the source's, in the order of their ids.
    // Held by another workstation through the whole wait: nothing is written, the conflict message
    // is shown, and repeated afterwards the posting goes through. Held for a moment and committed:
    // the posting waits and goes on by itself in a fresh transaction.
    void blokadaRachunkuDocelowego()
    {
        TrzyWarstwy();
        wybor = 2;
        const int czas = CzasOczekiwaniaNaRachunek;
        const QStringList przed = ObrazRachunku(zrodlo);
        {
            CzasOczekiwaniaNaRachunek = 1;
            Baza druga;
            druga.Polacz(dane->sciezka());
            Transakcja t(druga, OpcjeZapisuRachunku());
            ZablokujRachunek(t, cel);
            komunikaty->wyczysc();
            QElapsedTimer zegar;
            zegar.start();
            QVERIFY(!Zaksieguj(zrodlo, wyplata));
            QVERIFY(zegar.elapsed() < 4000); // one wait, no retries of a lock still held
            CzasOczekiwaniaNaRachunek = czas;
            QCOMPARE(komunikaty->ile(), 1);
            QCOMPARE(komunikaty->ostatni().tekst, TekstKonfliktuStanowisk(0));
            QCOMPARE(ObrazRachunku(zrodlo), przed);
            QVERIFY(IdsWplat(dane->baza(), wyplata).isEmpty());
            t.Rollback();
        }
        komunikaty->wyczysc();
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        QCOMPARE(komunikaty->ostatni().tekst, TekstPrzelewWykonany());
        QCOMPARE(IdsWplat(dane->baza(), wyplata).size(), 1);
        QVERIFY(Odksieguj(zrodlo, wyplata));

        std::atomic<bool> zablokowano{false};
        std::jthread inne([&] {
            Baza b;
            b.Polacz(dane->sciezka());
            Transakcja t(b, OpcjeZapisuRachunku());
            ZablokujRachunek(t, cel);
            zablokowano = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            t.Commit();
        });
        while (!zablokowano)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        komunikaty->wyczysc();
        QVERIFY(Zaksieguj(zrodlo, wyplata));
        inne.join();
        QCOMPARE(komunikaty->ile(), 1);
        QCOMPARE(komunikaty->ostatni().tekst, TekstPrzelewWykonany());
        QCOMPARE(IdsWplat(dane->baza(), wyplata).size(), 1);
    }

    // The transfer withdrawal as entered: its columns, the date rule inside the transaction.
    void wyplataPrzelewu()
    {
        zrodlo = DodajKontoTestowe();
        const int w = DodajOperacjeTestowa(zrodlo, Wplata(5, "100", "4.0000"));
        QVERIFY(Zaksieguj(zrodlo, w));
        DodajWlasciciela(QStringLiteral("Firma"), {}, {}, {}, {}, {}, {}, {}, {}, FirmaTestowa);
        DaneWyplatyPrzelewu d;
        d.NUMER = QStringLiteral("P1");
        d.DATA = D0.addDays(5);
        d.KWOTA = Kw("50");
        d.OPIS = QStringLiteral("przelew na inny rachunek własny");
        d.IDWALUTA = EuroTestowe;
        d.IDKONTRAHENT = FirmaTestowa + 900000000;
        try {
            DodajWyplatePrzelewu(FirmaTestowa, zrodlo, d);
            QFAIL("a date on the last posted day was accepted");
        } catch (const OdmowaZapisu &o) {
            QCOMPARE(o.komunikat(), TekstDatyZaksiegowanej(d.DATA));
        }
        d.DATA = D0.addDays(6);
        const int id = DodajWyplatePrzelewu(FirmaTestowa, zrodlo, d);
        StanOperacji s;
        QVERIFY(CzytajOperacje(id, s));
        QCOMPARE(s.DOIDRACHUNEK, -1);
        QCOMPARE(s.dane.NIEOBLICZAJ, QStringLiteral("Y"));
        QCOMPARE(s.dane.CREDIT, Kw("50"));
        QCOMPARE(s.dane.DEBET, 0);
        QCOMPARE(s.dane.KURS, 0);
        QCOMPARE(s.dane.JEDNOSTKA, 1);
        QCOMPARE(s.dane.NUMERTABELI, QStringLiteral("kurs historyczny"));
        QCOMPARE(s.dane.DATAPRZELI, d.DATA);
        QCOMPARE(s.dane.IDKONTRAHENT, FirmaTestowa + 900000000);
        QCOMPARE(s.dane.IDRODZAJETABEL, 0);
    }

    // The PLN correction: refused on a posted or locked operation, stored on an unposted one, and
    // refused, with nothing stored, where the operation's PLN value would leave the money range.
    void korektaPLN()
    {
        zrodlo = DodajKontoTestowe();
        const int zaks = DodajOperacjeTestowa(zrodlo, Wplata(0, "100", "4.0000"));
        QVERIFY(Zaksieguj(zrodlo, zaks));
        const int zalok = DodajOperacjeTestowa(zrodlo, Wplata(1, "100", "4.0000"));
        QVERIFY(UstawZalokowanieOperacji(true, zalok));
        const int wolna = DodajOperacjeTestowa(zrodlo, Wplata(2, "100", "4.0000"));
        for (const auto &[id, tekst] : {std::pair{zaks, TekstKorektaZaksiegowana()}, std::pair{zalok, TekstKorektaZalokowana()}}) {
            try {
                UstawKorektePLNOperacji(id, Kw("1.25"));
                QFAIL("refusal expected");
            } catch (const OdmowaZapisu &o) {
                QCOMPARE(o.komunikat(), tekst);
            }
            QCOMPARE(KwotaOperacji(id, QStringLiteral("KOREKTAPLN")), 0);
        }
        UstawKorektePLNOperacji(wolna, Kw("-1.25"));
        QCOMPARE(KwotaOperacji(wolna, QStringLiteral("KOREKTAPLN")), Kw("-1.25"));

        // a correction that would take the operation's PLN value out of the money range is refused,
        // nothing saved: 214 000 000 000 000,00 EUR at 4,3000 is worth 920 200 000 000 000,00 PLN
        const int duza = DodajOperacjeTestowa(zrodlo, Wplata(3, "214000000000000", "4.3000"));
        UstawKorektePLNOperacji(duza, Kw("2000000000000"));
        try {
            UstawKorektePLNOperacji(duza, Kw("3000000000000"));
            QFAIL("a correction out of the range was stored");
        } catch (const PrzepelnienieKwoty &p) {
            QVERIFY2(p.komunikat().contains(QStringLiteral(" z dnia 04.03.2024): 923")), qPrintable(p.komunikat()));
        }
        QCOMPARE(KwotaOperacji(duza, QStringLiteral("KOREKTAPLN")), Kw("2000000000000"));
        // nor may an edit of the amount push it out with the correction it keeps
        StanOperacji odczyt;
        QVERIFY(CzytajOperacje(duza, odczyt));
        DaneOperacji d = odczyt.dane;
        d.DEBET = Kw("214400000000000");
        QVERIFY_THROWS_EXCEPTION(PrzepelnienieKwoty, PoprawOperacje(odczyt, d));
        QCOMPARE(KwotaOperacji(duza, QStringLiteral("DEBET")), Kw("214000000000000"));
        // one stored by an older version is not posted: its layer could never be consumed whole
        const int konto = DodajKontoTestowe();
        NowaOperacja stara = Wplata(0, "214000000000000", "4.3000");
        stara.korekta = Kw("3000000000000");
        stara.numer = QStringLiteral("DUZA/1");
        const int id = DodajOperacjeTestowa(konto, stara);
        const QStringList przed = ObrazRachunku(konto);
        komunikaty->wyczysc();
        QVERIFY(!Zaksieguj(konto, id));
        QCOMPARE(komunikaty->ile(), 1);
        QVERIFY2(komunikaty->ostatni().tekst.contains(QStringLiteral("operacja nr DUZA/1 z dnia 01.03.2024")),
                 qPrintable(komunikaty->ostatni().tekst));
        QCOMPARE(ObrazRachunku(konto), przed);

        UstawRozliczenieFIFORecznie(zaks, true, Kw("12.5"));
        UstawRozliczenieFIFORecznie(zaks, false, Kw("-3"));
        QCOMPARE(KwotaOperacji(zaks, QStringLiteral("DEBETROZLICZ")), Kw("12.5"));
        QCOMPARE(KwotaOperacji(zaks, QStringLiteral("CREDITROZLICZ")), Kw("-3"));
    }
};

QTEST_MAIN(TestPrzelewow)
#include "tst_przelewy.moc"
