// A search phrase is found as typed: "%", "_" and the backslash in it are no wildcards, in the
// account view's search, the statement's description filter and the settlement chooser's MT940
// name filter.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Raporty/Zestawienia.h"
#include "Widoki/WidokiSQL.h"

#include <QtTest>

#include <memory>
#include <utility>

namespace {

// Posted deposits of account 5 of company 7, each label, description and MT940 name holding a
// character of the LIKE syntax, and its look-alike without it.
const char *const Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (50, 'Odbiorca', 7);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '1', '2025-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (101, 5, 7, 50, 698582, 'RABAT 50%', '2025-03-03', 10, 0, 10, 0, 0, 4, 1, '2025-03-02', 'Y', 0, 0, 'rabat 50%', 'Rabat 50%');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (102, 5, 7, 50, 698582, 'RABAT 50 ZŁ', '2025-03-04', 10, 0, 20, 0, 0, 4, 1, '2025-03-03', 'Y', 0, 0, 'rabat 50 zł', 'Rabat 50 zł');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (103, 5, 7, 50, 698582, 'KOD A_B', '2025-03-05', 10, 0, 30, 0, 0, 4, 1, '2025-03-04', 'Y', 0, 0, 'kod a_b', 'Kod a_b');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (104, 5, 7, 50, 698582, 'KOD AXB', '2025-03-06', 10, 0, 40, 0, 0, 4, 1, '2025-03-05', 'Y', 0, 0, 'kod axb', 'Kod axb');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (105, 5, 7, 50, 698582, 'ŚCIEŻKA C\D', '2025-03-07', 10, 0, 50, 0, 0, 4, 1, '2025-03-06', 'Y', 0, 0, 'ścieżka c\d', 'Ścieżka c\d');
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS, KONTRAH_MT)
  VALUES (106, 5, 7, 50, 698582, 'ŚCIEŻKA CD', '2025-03-08', 10, 0, 60, 0, 0, 4, 1, '2025-03-07', 'Y', 0, 0, 'ścieżka cd', 'Ścieżka cd');
)";

} // namespace

class TestSzukanaFraza : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase() { m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt)); }
    void cleanupTestCase() { m_dane.reset(); }

    // Each phrase (lower case: the statement's description filter minds the letter case, the
    // other two do not) finds exactly the rows that hold it as typed, in each of the three.
    void jakWpisana_data()
    {
        QTest::addColumn<QString>("miejsce");
        QTest::addColumn<QString>("fraza");
        QTest::addColumn<QList<int>>("idy");
        const QList<std::pair<const char *, std::pair<QString, QList<int>>>> frazy{
            {"procent", {"50%", {101}}},
            {"sam procent", {"%", {101}}},
            {"podkreślenie", {"a_b", {103}}},
            {"samo podkreślenie", {"_", {103}}},
            {"ukośnik wsteczny", {"c\\d", {105}}},
            {"sam ukośnik wsteczny", {"\\", {105}}},
            {"ukośnik przed procentem", {"\\%", {}}},
            {"bez znaków wzorca", {"50", {101, 102}}},
            // escaped, it would not fit the parameter: cut, and found nowhere (no value is as long)
            {"dłuższa niż parametr", {QString(200, QLatin1Char('%')), {}}},
        };
        for (const char *miejsce : {"widok", "wyciąg", "rozliczenia"})
            for (const auto &[nazwa, f] : frazy)
                QTest::addRow("%s: %s", miejsce, nazwa) << QString::fromUtf8(miejsce) << f.first << f.second;
    }
    void jakWpisana()
    {
        QFETCH(QString, miejsce);
        QFETCH(QString, fraza);
        QFETCH(QList<int>, idy);
        Transakcja tr(m_dane->baza());
        QList<int> znalezione;
        if (miejsce == QLatin1String("widok")) {
            znalezione = Idy(WczytajRachunek(tr, ParametryRachunku{7, 5, false, fraza}));
        } else if (miejsce == QLatin1String("wyciąg")) {
            OpcjeWyciagu o;
            o.od = QDate(2025, 3, 1);
            o.do_ = QDate(2025, 3, 31);
            o.filtrowanie = true;
            o.frazaOpisu = fraza;
            Zapytanie q(tr);
            PrzygotujWyciag(q, o, 5, 7);
            znalezione = Idy(CzytajOperacjeZestawienia(q, false));
        } else {
            for (const OperacjaDoRozliczenia &x : OperacjeDoRozliczenia(5, 7, 0, FiltrOperacji::MT940, 0, fraza, &tr))
                znalezione << x.IDRACHUNEK;
        }
        QCOMPARE(znalezione, idy);
        tr.Commit();
    }
};

QTEST_GUILESS_MAIN(TestSzukanaFraza)
#include "tst_szukanafraza.moc"
