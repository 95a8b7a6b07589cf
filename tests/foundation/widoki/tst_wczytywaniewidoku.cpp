// The views read in parts and refreshed from their mark, over a real database: every row once and
// in the view's order whatever the parts; a refresh gives what a new load gives, changing only
// the rows written (in place, moved, in, out, deleted), also for a transaction that was already
// running when the view was loaded and committed after it.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "Widoki/WczytywanieWidoku.h"
#include "Wsparcie.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Inserts a register document of company 1 through named parameters :p0 to :p6, bound in the
// list's order, with fixed rate, unit and currency. An empty grupa is bound as a null QVariant, so
// IDGRUPA is NULL.
void Dokument(Baza &b, int id, int status, const QVariant &numer, const QDate &data, qint64 netto, int kontrahent = 10,
              QVariant grupa = QVariant())
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN)"
                           " VALUES (:p0, :p1, 1, :p2, :p3, :p4, 0, 4.3, 1, 698582, :p5, :p6, 0, 0, 0)"),
            {id, status, numer, data, K(netto), kontrahent, grupa});
}

// Inserts a posted deposit on account 1 of company 1. :p4 fills both DEBET and SALDO, :p3 fills
// both DATA and DATAPRZELI, and the number is "OP <id>".
void Operacja(Baza &b, int id, const QDate &data, qint64 debet, int kontrahent = 10)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS) VALUES (:p0, 1, 1, :p1, 698582, :p2, :p3,"
                           " :p4, 0, :p4, 0, 0, 4.5, 1, :p3, 0, 0, 'Y', 'wpłata')"),
            {id, kontrahent, QStringLiteral("OP %1").arg(id), data, K(debet)});
}

// The two overloads let Idy and the part-wise checks read the id of either row type.
int IdW(const WierszRejestru &w) { return w.IDREJESTR; }
int IdW(const WierszRachunku &w) { return w.IDRACHUNEK; }

template <typename W>
QList<int> Idy(const QVector<W> &w)
{
    QList<int> l;
    for (const auto &x : w)
        l << IdW(x);
    return l;
}

// The rows a refresh works on, with the count of every kind of change.
template <typename W>
class LicznikEdycji : public EdycjaWierszy<W>
{
public:
    // w holds the view's current rows. Each override counts its call and then applies the change
    // to w, so after a refresh w can be compared with a new load and the counts show how it got
    // there.
    QVector<W> w;
    int zmien = 0, usun = 0, wstaw = 0, przenies = 0, zastap = 0;
    const QVector<W> &Biezace() const override { return w; }
    void Zmien(int p, W x) override
    {
        ++zmien;
        // p must be a valid index into w.
        w[p] = std::move(x);
    }
    void Usun(int p) override
    {
        ++usun;
        w.remove(p);
    }
    void Wstaw(int p, W x) override
    {
        ++wstaw;
        w.insert(p, std::move(x));
    }
    void Przenies(int a, int b) override
    {
        ++przenies;
        // Reorders w through PrzenieWiersz, taking both positions as given.
        PrzenieWiersz(w, a, b);
    }
    void Zastap(QVector<W> x) override
    {
        // A whole-list replacement; every table expects none except the search by a contractor's
        // name.
        ++zastap;
        w = std::move(x);
    }
    QString Opis() const
    {
        // The fixed order of the five counts is the text that the data tables' "zmiany" column
        // holds.
        return QStringLiteral("zmien %1 usun %2 wstaw %3 przenies %4 zastap %5")
            .arg(zmien)
            .arg(usun)
            .arg(wstaw)
            .arg(przenies)
            .arg(zastap);
    }
};

void PorownajDokumenty(const QVector<WierszRejestru> &a, const QVector<WierszRejestru> &b)
{
    // Ids and their order are compared first; a failed QCOMPARE returns from the helper and marks
    // the test failed.
    QCOMPARE(Idy(a), Idy(b));
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(a.at(i).NUMER, b.at(i).NUMER);
        QCOMPARE(a.at(i).DATA, b.at(i).DATA);
        QCOMPARE(a.at(i).NETTO, b.at(i).NETTO);
        QCOMPARE(a.at(i).WartoscPLN, b.at(i).WartoscPLN);
        QCOMPARE(a.at(i).NAZWA1, b.at(i).NAZWA1);
        QCOMPARE(a.at(i).Grupa, b.at(i).Grupa);
        QCOMPARE(a.at(i).KOD, b.at(i).KOD);
        // Wersja is compared too, so a refresh must carry a written row's new version and not only
        // its values.
        QCOMPARE(a.at(i).Wersja, b.at(i).Wersja);
    }
}

void PorownajOperacje(const QVector<WierszRachunku> &a, const QVector<WierszRachunku> &b)
{
    QCOMPARE(Idy(a), Idy(b));
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(a.at(i).DATA, b.at(i).DATA);
        QCOMPARE(a.at(i).DEBET, b.at(i).DEBET);
        QCOMPARE(a.at(i).NAZWA1, b.at(i).NAZWA1);
        QCOMPARE(a.at(i).Wersja, b.at(i).Wersja);
    }
}

} // namespace

// Binds company 1 and account 1, the account of the test data, by name to the statement.
void UstawParametryRachunkuTestu(Zapytanie &q)
{
    q.UstawInt(QStringLiteral("idfirma"), 1);
    q.UstawInt(QStringLiteral("idrachunkiwal"), 1);
}

// Runs against a database created and filled once in initTestCase. No slot undoes its writes, so
// each data row and each later slot sees what the earlier ones wrote.
class TestWczytywanieWidoku : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Declared after m_dom; cleanupTestCase resets it first.
    std::unique_ptr<TestowaBaza> m_baza;

    Baza &b() { return m_baza->baza(); }

    // Returns the sales (status 0) of company 1 for the whole year rok; with widokRoczny, the date
    // serves only to pick the year. The defaults are date order and 2024.
    static ParametryRejestru Rok(const QString &porzadek = QString::fromLatin1(PorzadekWgDaty), int rok = 2024)
    {
        ParametryRejestru p;
        p.status = 0;
        p.data = QDate(rok, 6, 1);
        p.widokRoczny = true;
        p.idFirma = 1;
        p.porzadek = porzadek;
        return p;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (11, 'Nowak', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (12, 'Zieliński', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (2, 'Kraj')"));
        // sales of 2024: several a day, equal numbers on one day (their order is their ids'),
        // later ids on earlier days
        for (int i = 0; i < 40; ++i)
            Dokument(b(), 100 + i, 0, QStringLiteral("FV/%1").arg((i * 7) % 13), QDate(2024, 12, 1).addDays(-(i / 3) * 9),
                     100000 + i, i % 3 ? 10 : 11, i % 4 ? QVariant() : QVariant(1));
        // the only documents of contractor 12 and of group 2
        for (int i = 0; i < 3; ++i)
            Dokument(b(), 140 + i, 0, QStringLiteral("FW/%1").arg(i), QDate(2024, 6, 10 + i), 1000, 12, 2);
        // purchases and a sale of 2023: not in the view
        Dokument(b(), 200, 1, QStringLiteral("FZ/1"), QDate(2024, 3, 3), 500);
        // Status 1 keeps this purchase out of the sales view; a later data row turns it into a
        // sale.
        Dokument(b(), 201, 1, QStringLiteral("FZ/2"), QDate(2024, 4, 4), 600);
        Dokument(b(), 202, 0, QStringLiteral("FV/2023"), QDate(2023, 12, 31), 700);
        // 2025: sales among purchases on neighbouring ids, then sales whose ids lie far apart,
        // then neighbours again
        for (int i = 0; i < 60; ++i)
            Dokument(b(), 3000 + i, i % 2, QStringLiteral("FA/%1").arg(i), QDate(2025, 1, 1).addDays((i * 17) % 300),
                     10 + i);
        // Ids 10000, 11000 up to 19000 lie far apart, with no rows between them.
        for (int i = 0; i < 10; ++i)
            Dokument(b(), 10000 + 1000 * i, 0, QStringLiteral("FB/%1").arg(i), QDate(2025, 3, 1).addDays(i), 20 + i);
        for (int i = 0; i < 40; ++i)
            Dokument(b(), 30000 + i, 0, QStringLiteral("FC/%1").arg(i), QDate(2025, 2, 1).addDays(i % 7), 30 + i);

        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        // Two operations a day, five days apart, going back from 2024-09-01: ids 500 to 529. Odd i
        // goes to contractor 10, even i to 11. With the three that follow, the account has 33
        // operations.
        for (int i = 0; i < 30; ++i)
            Operacja(b(), 500 + i, QDate(2024, 9, 1).addDays(-(i / 2) * 5), 10000 + i, i % 2 ? 10 : 11);
        // the only operations of contractor 12
        for (int i = 0; i < 3; ++i)
            Operacja(b(), 530 + i, QDate(2024, 5, 5 + i), 500, 12);
    }

    void cleanupTestCase()
    {
        // The database goes first, before the temporary home it lives in.
        m_baza.reset();
        m_dom.reset();
    }

    // Whatever the parts (the rows around one row first, then batches by ranges of the key or by
    // ids far apart), every row comes once, at its place, and the rows in their order are those
    // of the view's own statement.
    void czesciami_data()
    {
        QTest::addColumn<bool>("rachunek");
        QTest::addColumn<QString>("porzadek");
        QTest::addColumn<int>("rok");
        QTest::addColumn<int>("paczka");
        QTest::newRow("rejestr wg daty") << false << QString::fromLatin1(PorzadekWgDaty) << 2024 << 7;
        QTest::newRow("rejestr wg numeru") << false << QString::fromLatin1(PorzadekWgNumeru) << 2024 << 11;
        QTest::newRow("rejestr, idy daleko od siebie") << false << QString::fromLatin1(PorzadekWgDaty) << 2025 << 9;
        QTest::newRow("rejestr, idy daleko, paczka 1") << false << QString::fromLatin1(PorzadekWgNumeru) << 2025 << 1;
        QTest::newRow("rachunek") << true << QString() << 0 << 4;
    }
    void czesciami()
    {
        QFETCH(bool, rachunek);
        QFETCH(QString, porzadek);
        QFETCH(int, rok);
        QFETCH(int, paczka);
        // The loaders take this transaction; the checks below show it active while a part-wise
        // account load is open and not active once loading has ended.
        Transakcja tr(b(), {}, false);
        // the ids of the view's own statement, in its order
        QList<int> wzorzec;
        {
            // The reference ids come from a separate read-only transaction, so they do not depend
            // on the loaders.
            Transakcja t(b(), OpcjeTransakcji::TylkoOdczyt());
            Zapytanie q(t);
            if (rachunek) {
                PrzygotujRachunek(q, ParametryRachunku{1, 1, false, QString()});
                // The account reference orders by date, then id.
                q.UstawSQL(q.SQL() + QStringLiteral(" order by rachunek.data, rachunek.idrachunek"));
                UstawParametryRachunkuTestu(q);
            } else {
                PrzygotujRejestr(q, Rok(porzadek, rok));
            }
            // Column 0 holds the row's id.
            for (q.Otworz(); !q.Eof(); q.Nastepny())
                wzorzec << q.Int(0);
            t.Commit();
        }
        // One generic check serves both loaders, with W, the row type, taken from the full load's
        // elements.
        const auto sprawdz = [&](auto &wczytywanie, const auto &calosc, auto porownaj) {
            using W = std::decay_t<decltype(calosc.at(0))>;
            // The whole order is known before any row is read, and it must match both the
            // reference and a plain full load.
            const QVector<int> kolejnosc = wczytywanie.Kolejnosc();
            QCOMPARE(QList<int>(kolejnosc.cbegin(), kolejnosc.cend()), wzorzec);
            QCOMPARE(Idy(calosc), wzorzec);
            QHash<int, W> odebrane;
            int powtorzone = 0, nieNaMiejscu = 0;
            const auto odbiorca = [&](int pozycja, W &&w) {
                // value() gives 0 for a position out of range, so a row delivered there also
                // counts as misplaced.
                if (kolejnosc.value(pozycja) != IdW(w))
                    ++nieNaMiejscu;
                if (odebrane.contains(IdW(w)))
                    ++powtorzone;
                odebrane.insert(IdW(w), std::move(w));
            };
            // the screen around the last row first, some of it twice
            QList<int> okno;
            // The last up to nine positions; for the account's 33 rows these are 24 to 32. qMax
            // covers views shorter than nine.
            for (int i = qMax(0, int(kolejnosc.size()) - 9); i < kolejnosc.size(); ++i)
                okno << i;
            wczytywanie.CzytajPozycje(okno, odbiorca);
            // These positions are already read. The size check after it, and the zero repeat count
            // later, show that nothing is delivered twice.
            wczytywanie.CzytajPozycje(okno.mid(2, 3), odbiorca);
            QCOMPARE(odebrane.size(), okno.size());
            QVERIFY(wczytywanie.Przeczytany(okno.constLast()));
            QVERIFY(!wczytywanie.Przeczytany(0));
            int paczek = 0;
            // Batches run until CzytajPaczke returns false. Example: the account's 33 rows, with 9
            // already read, leave 24, which need at least three batches of four.
            while (wczytywanie.CzytajPaczke(paczka, odbiorca))
                ++paczek;
            QVERIFY(paczek >= 3);
            QVERIFY(wczytywanie.Przeczytane());
            QCOMPARE(powtorzone, 0);
            QCOMPARE(nieNaMiejscu, 0);
            QVector<W> wiersze;
            for (int id : kolejnosc)
                wiersze << odebrane.value(id);
            porownaj(wiersze, calosc);
        };
        if (rachunek) {
            const ParametryRachunku p{1, 1, false, QString()};
            const auto calosc = WczytajRachunek(tr, p);
            QCOMPARE(calosc.size(), 33);
            WczytywanieRachunku w(tr, p);
            QVERIFY(tr.Aktywna());
            sprawdz(w, calosc, PorownajOperacje);
            // Ends the load, and with it the transaction, as the check after the branches shows.
            w.Zakoncz();
        } else {
            const auto calosc = WczytajRejestr(tr, Rok(porzadek, rok));
            QCOMPARE(calosc.size(), rok == 2024 ? 43 : 80);
            WczytywanieRejestru w(tr, Rok(porzadek, rok));
            sprawdz(w, calosc, PorownajDokumenty);
            w.Zakoncz();
        }
        // the transaction the load started ends with it
        QVERIFY(!tr.Aktywna());
    }

    // A refresh finds the writes of a transaction that was running when the view was loaded and
    // committed only after it: its records carry a transaction number below the load's own.
    void transakcjaSprzedWczytania()
    {
        // A second connection to the same database file holds a transaction that starts before the
        // load's own.
        Baza druga;
        druga.Polacz(m_baza->sciezka());
        Transakcja obca(druga);
        {
            // Both writes are uncommitted while the view loads.
            Zapytanie q(obca, QStringLiteral("UPDATE REJESTR SET NETTO = 777 WHERE IDREJESTR = 105"));
            q.Wykonaj();
            Zapytanie n(obca, QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS,"
                                             " JEDNOSTKA, IDWALUTA, IDKONTRAHENT) VALUES (300, 0, 1, 'FV/obca',"
                                             " '2024-05-05', 1, 4.3, 1, 698582, 10)"));
            n.Wykonaj();
        }
        Transakcja tr(b(), {}, false);
        qint64 znacznik = -1;
        LicznikEdycji<WierszRejestru> e;
        e.w = WczytajRejestr(tr, Rok(), &znacznik);
        // The load does not see the other transaction's uncommitted insert.
        QVERIFY(!Idy(e.w).contains(300));
        obca.Commit();
        // The refresh must report the change and apply it row by row, without replacing the list,
        // ending equal to a new load.
        QVERIFY(OdswiezRejestr(tr, Rok(), e, znacznik));
        QCOMPARE(e.zastap, 0);
        QVERIFY(Idy(e.w).contains(300));
        PorownajDokumenty(e.w, WczytajRejestr(tr, Rok()));
        druga.Rozlacz();
    }

    // Every kind of write: the refresh equals a new load and changes only the rows written.
    void odswiezenieRejestru_data()
    {
        QTest::addColumn<QString>("porzadek");
        QTest::addColumn<QStringList>("zapisy");
        QTest::addColumn<QString>("zmiany"); // the counts of LicznikEdycji::Opis

        const QString data = QString::fromLatin1(PorzadekWgDaty), numer = QString::fromLatin1(PorzadekWgNumeru);
        // With no writes, the refresh must return false and change nothing.
        QTest::newRow("nic") << data << QStringList{} << "zmien 0 usun 0 wstaw 0 przenies 0 zastap 0";
        QTest::newRow("kwota") << data << QStringList{"UPDATE REJESTR SET NETTO=5 WHERE IDREJESTR=110"}
                               << "zmien 1 usun 0 wstaw 0 przenies 0 zastap 0";
        // Renumbering within a day under date order changes the row in place and moves it within
        // its day.
        QTest::newRow("numer w dniu") << data << QStringList{"UPDATE REJESTR SET NUMER='AA/0' WHERE IDREJESTR=111"}
                                      << "zmien 1 usun 0 wstaw 0 przenies 1 zastap 0";
        QTest::newRow("numer wg numeru") << numer << QStringList{"UPDATE REJESTR SET NUMER='ZZ/9' WHERE IDREJESTR=112"}
                                         << "zmien 1 usun 0 wstaw 0 przenies 1 zastap 0";
        // Document 101 stays in 2024, so it stays in the view and moves to its new date.
        QTest::newRow("data") << data << QStringList{"UPDATE REJESTR SET DATA='2024-01-02' WHERE IDREJESTR=101"}
                              << "zmien 1 usun 0 wstaw 0 przenies 1 zastap 0";
        QTest::newRow("nowy") << data
                              << QStringList{"INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS,"
                                             " JEDNOSTKA, IDWALUTA, IDKONTRAHENT) VALUES (301, 0, 1, 'FV/5', '2024-11-23',"
                                             " 1, 4.3, 1, 698582, 11)"}
                              << "zmien 0 usun 0 wstaw 1 przenies 0 zastap 0";
        // Each deletion is one removal.
        QTest::newRow("usuniety") << data << QStringList{"DELETE FROM REJESTR WHERE IDREJESTR=120"}
                                  << "zmien 0 usun 1 wstaw 0 przenies 0 zastap 0";
        QTest::newRow("usuniete trzy") << numer
                                       << QStringList{"DELETE FROM REJESTR WHERE IDREJESTR IN (121, 122, 130)"}
                                       << "zmien 0 usun 3 wstaw 0 przenies 0 zastap 0";
        // Becoming a purchase takes the document out of the sales view, the same as a deletion.
        QTest::newRow("do zakupow") << data << QStringList{"UPDATE REJESTR SET STATUS=1 WHERE IDREJESTR=123"}
                                    << "zmien 0 usun 1 wstaw 0 przenies 0 zastap 0";
        QTest::newRow("poza rok") << data << QStringList{"UPDATE REJESTR SET DATA='2025-01-01' WHERE IDREJESTR=124"}
                                  << "zmien 0 usun 1 wstaw 0 przenies 0 zastap 0";
        // Purchase 200, dated within 2024, turns into a sale and enters the view.
        QTest::newRow("z zakupow") << numer << QStringList{"UPDATE REJESTR SET STATUS=0 WHERE IDREJESTR=200"}
                                   << "zmien 0 usun 0 wstaw 1 przenies 0 zastap 0";
        // Contractor 12 owns only documents 140 to 142. The rename changes those three in place,
        // and neither order depends on the name.
        QTest::newRow("kontrahent") << data << QStringList{"UPDATE KONTRAHENT SET NAZWA1='Zielińska' WHERE IDKONTRAHENT=12"}
                                    << "zmien 3 usun 0 wstaw 0 przenies 0 zastap 0";
        QTest::newRow("grupa") << data << QStringList{"UPDATE GRUPA SET OPIS='Kraj UE' WHERE IDGRUPA=2"}
                               << "zmien 3 usun 0 wstaw 0 przenies 0 zastap 0";
        // Deleting 125 is one removal. Redating 126 is a change and a move, the amount on 127 is a
        // change, and 302 is an insertion: zmien 2, usun 1, wstaw 1, przenies 1.
        QTest::newRow("mieszane") << data
                                  << QStringList{"DELETE FROM REJESTR WHERE IDREJESTR=125",
                                                 "UPDATE REJESTR SET DATA='2024-02-02', NETTO=9 WHERE IDREJESTR=126",
                                                 "UPDATE REJESTR SET NETTO=8 WHERE IDREJESTR=127",
                                                 "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO,"
                                                 " KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT) VALUES (302, 0, 1, 'FV/1',"
                                                 " '2024-07-08', 1, 4.3, 1, 698582, 10)"}
                                  << "zmien 2 usun 1 wstaw 1 przenies 1 zastap 0";
        // Two documents renumbered to the front under number order come out as two removals and
        // two insertions, not as changes and moves.
        QTest::newRow("dwa przesuniete") << numer
                                         << QStringList{"UPDATE REJESTR SET NUMER='A' WHERE IDREJESTR=128",
                                                        "UPDATE REJESTR SET NUMER='B' WHERE IDREJESTR=129"}
                                         << "zmien 0 usun 2 wstaw 2 przenies 0 zastap 0";
        // a number of NULL comes before an empty one, as the server orders them
        QTest::newRow("numer pusty i NULL") << numer
                                            << QStringList{"UPDATE REJESTR SET NUMER='' WHERE IDREJESTR=131",
                                                           "UPDATE REJESTR SET NUMER=NULL WHERE IDREJESTR=132"}
                                            << "zmien 0 usun 2 wstaw 2 przenies 0 zastap 0";
        // Document 132 already has a NULL number, so 133 turning NULL sorts among rows of the same
        // key: one change and one move.
        QTest::newRow("pusty po NULL") << numer << QStringList{"UPDATE REJESTR SET NUMER=NULL WHERE IDREJESTR=133"}
                                       << "zmien 1 usun 0 wstaw 0 przenies 1 zastap 0";
    }
    void odswiezenieRejestru()
    {
        QFETCH(QString, porzadek);
        QFETCH(QStringList, zapisy);
        QFETCH(QString, zmiany);
        const ParametryRejestru p = Rok(porzadek);
        Transakcja tr(b(), {}, false);
        qint64 znacznik = -1;
        LicznikEdycji<WierszRejestru> e;
        e.w = WczytajRejestr(tr, p, &znacznik);
        // A plain load leaves the transaction not active.
        QVERIFY(!tr.Aktywna());
        for (const QString &sql : zapisy)
            Wykonaj(b(), sql);
        const qint64 przed = znacznik;
        // The refresh returns true exactly when some write was made.
        QCOMPARE(OdswiezRejestr(tr, p, e, znacznik), !zapisy.isEmpty());
        // The mark never goes back.
        QVERIFY(znacznik >= przed);
        QVERIFY(!tr.Aktywna());
        QCOMPARE(e.Opis(), zmiany);
        PorownajDokumenty(e.w, WczytajRejestr(tr, p));
        // and once more: nothing new
        LicznikEdycji<WierszRejestru> f;
        // Refreshing a copy of the refreshed rows, from the new mark, must find nothing.
        f.w = e.w;
        QVERIFY(!OdswiezRejestr(tr, p, f, znacznik));
        QCOMPARE(f.Opis(), QStringLiteral("zmien 0 usun 0 wstaw 0 przenies 0 zastap 0"));
    }

    void odswiezenieRachunku_data()
    {
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<QStringList>("zapisy");
        QTest::addColumn<QString>("zmiany");
        // Operation 503, dated 2024-08-27, moves to the end of the account.
        QTest::newRow("data") << QString() << QStringList{"UPDATE RACHUNEK SET DATA='2024-09-30' WHERE IDRACHUNEK=503"}
                              << "zmien 1 usun 0 wstaw 0 przenies 1 zastap 0";
        QTest::newRow("nowa i usunieta") << QString()
                                         << QStringList{"DELETE FROM RACHUNEK WHERE IDRACHUNEK=510",
                                                        "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA,"
                                                        " IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, KURS,"
                                                        " JEDNOSTKA, DATAPRZELI) VALUES (600, 1, 1, 10, 698582, 'N',"
                                                        " '2024-06-06', 1, 0, 4.5, 1, '2024-06-06')"}
                                         << "zmien 0 usun 1 wstaw 1 przenies 0 zastap 0";
        // Contractor 12 owns only operations 530 to 532.
        QTest::newRow("kontrahent") << QString() << QStringList{"UPDATE KONTRAHENT SET NAZWA1='Zieliński i syn' WHERE IDKONTRAHENT=12"}
                                    << "zmien 3 usun 0 wstaw 0 przenies 0 zastap 0";
        // the search by a contractor's name: a renamed contractor brings its operations in
        QTest::newRow("szukanie po kontrahencie") << QStringLiteral("kowal")
                                                  << QStringList{"UPDATE KONTRAHENT SET NAZWA1='Kowalczyk' WHERE IDKONTRAHENT=11"}
                                                  << "zmien 0 usun 0 wstaw 0 przenies 0 zastap 1";
    }
    void odswiezenieRachunku()
    {
        QFETCH(QString, fraza);
        QFETCH(QStringList, zapisy);
        QFETCH(QString, zmiany);
        const ParametryRachunku p{1, 1, false, fraza};
        Transakcja tr(b(), {}, false);
        qint64 znacznik = -1;
        LicznikEdycji<WierszRachunku> e;
        e.w = WczytajRachunek(tr, p, &znacznik);
        for (const QString &sql : zapisy)
            Wykonaj(b(), sql);
        // Every row here writes something, so each refresh must return true.
        QVERIFY(OdswiezRachunek(tr, p, e, znacznik));
        QCOMPARE(e.Opis(), zmiany);
        PorownajOperacje(e.w, WczytajRachunek(tr, p));
    }
};

QTEST_GUILESS_MAIN(TestWczytywanieWidoku)
#include "tst_wczytywaniewidoku.moc"
