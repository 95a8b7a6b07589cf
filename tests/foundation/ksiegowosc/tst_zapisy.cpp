// Writers of operations, documents and historical rows, the look-ups and deletions of
// operations, the company's own contractor, the group list and the rate-change log, each read
// back from the database or the file.
#include "Baza/Baza.h"
#include "Uslugi/Cp1250.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Uslugi/Narzedzia.h"
#include "Baza/Schemat.h"
#include "PelnyDysk.h"
#include "Uslugi/ZapisPliku.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// This matches the FIRMA row that init inserts and the literal 7 in NoweKonto.
constexpr int Firma = 7;
constexpr int Euro = 698582;
// The no-break space that KwotaTekst puts between groups of thousands.
const QChar NBSP(0x00A0);

// Reads the first column of the row whose :ID is id. It returns an empty QVariant when there is no
// row, the text "<null>" for NULL, and otherwise the column as text. A test can therefore tell a
// missing row from a NULL column.
QVariant Pole(const QString &sql, int id)
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    if (q.Eof())
        return {};
    if (q.JestNull(0))
        return QStringLiteral("<null>");
    return q.Tekst(0);
}

// Binds :ID only when the query has that parameter, so plain counts without a filter work too.
int Liczba(const QString &sql, int id = 0)
{
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    if (q.JestParametr(QStringLiteral("ID")))
        q.UstawInt(QStringLiteral("ID"), id);
    q.Otworz();
    return q.Int(0);
}

// Runs one statement in its own transaction and commits it, so later reads in other transactions
// see the change.
void Wykonaj(const QString &sql, const std::function<void(Zapytanie &)> &parametry = {})
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, sql);
    if (parametry)
        parametry(q);
    q.Wykonaj();
    tr.Commit();
}

// RETURNING hands back the account id the database generates, so each call gives a new, distinct
// account.
int NoweKonto()
{
    Transakcja tr(BazaDanych());
    Zapytanie q(tr, QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
                                   "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 1, 0) "
                                   "RETURNING IDRACHUNKIWAL"));
    q.Wykonaj();
    const int id = q.Int(0);
    tr.Commit();
    return id;
}

// An unposted deposit of 100 EUR at 4.3 on the account, through the writer under test.
int Operacja(int konto, int doIdRachunek = 0, int idRozliczenie = 0)
{
    // The rate 43000 is read back as "4.3000", and 30 is the table kind that dodajOperacje checks.
    return DodajOperacje(Firma, konto, idRozliczenie, QStringLiteral("OP"), QDate(2024, 3, 5), QDate(2024, 3, 4), 0,
                         100 * SkalaKwoty, 0, 0, 0, 1, Euro, 30, 43000, 1, QString(), QString(), QStringLiteral("N"),
                         doIdRachunek);
}

// Returns the BladBazy message, or an empty string when f throws nothing. Other exception types
// propagate.
template <typename F>
QString Blad(F f)
{
    try {
        f();
    } catch (const BladBazy &b) {
        return b.komunikat();
    }
    return {};
}

} // namespace

class TestZapisy : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> dane;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }

    // a fresh upgraded database with the company for every test
    void init()
    {
        dane = std::make_unique<DaneTestowe>(
            QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma testowa');"));
    }
    void cleanup() { dane.reset(); }

    // ---- insert of an operation -----------------------------------------------------------
    void dodajOperacje()
    {
        const int konto = NoweKonto();
        // The number is trimmed and then cut to 30 characters, as the comparison below states.
        const QString numer = QStringLiteral("  ABCDEFGHIJ0123456789ŻÓŁWIE-ŁÓDŹ12345  "); // 35 characters inside
        // The 61-character description is stored as fifty x's: the leading space is trimmed and
        // the rest is cut to 50.
        const QString opis = QStringLiteral(" ") + QString(60, QLatin1Char('x'));
        const int id = DodajOperacje(Firma, konto, 5, numer, QDate(2024, 3, 5), QDate(2024, 3, 4),
                                     /*credit*/ 1234567, /*debet*/ 0, 99, 11, 22, 1, Euro, 0, 43210, 100,
                                     QStringLiteral(" 012/A/NBP/2024 "), opis, QStringLiteral("Y"), 17);
        QVERIFY(id > 0);
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT * FROM RACHUNEK WHERE IDRACHUNEK=:ID"));
        q.UstawInt(QStringLiteral("ID"), id);
        q.Otworz();
        QVERIFY(!q.Eof());
        QCOMPARE(q.Int("IDFIRMA"), Firma);
        QCOMPARE(q.Int("IDRACHUNKIWAL"), konto);
        QCOMPARE(q.Int("IDROZLICZENIE"), 5);
        QCOMPARE(q.Tekst("NUMER"), numer.trimmed().left(30));
        QCOMPARE(q.Data("DATA"), QDate(2024, 3, 5));
        QCOMPARE(q.Data("DATAPRZELI"), QDate(2024, 3, 4));
        QCOMPARE(q.Kwota("CREDIT"), Money(1234567)); // the withdrawal argument comes first
        QCOMPARE(q.Kwota("DEBET"), Money(0));
        QCOMPARE(q.Kwota("SALDO"), Money(99));
        QCOMPARE(q.Kwota("DEBETROZLICZ"), Money(11));
        QCOMPARE(q.Kwota("CREDITROZLICZ"), Money(22));
        QCOMPARE(q.Int("IDKONTRAHENT"), 1);
        QCOMPARE(q.Int("IDWALUTA"), Euro);
        // A table kind of 0 is stored as NULL; Operacja's 30 is stored as is, as checked below.
        QVERIFY(q.JestNull("IDRODZAJETABEL"));
        QCOMPARE(q.Kwota("KURS"), Money(43210));
        QCOMPARE(q.Int("JEDNOSTKA"), 100);
        QCOMPARE(q.Tekst("NUMERTABELI"), QStringLiteral("012/A/NBP/2024"));
        QCOMPARE(q.Tekst("OPIS"), QString(50, QLatin1Char('x')));
        QCOMPARE(q.Tekst("NIEOBLICZAJ"), QStringLiteral("Y"));
        QCOMPARE(q.Kwota("ROZNICADODATNIA"), Money(0));
        QCOMPARE(q.Kwota("RAVG"), Money(0));
        QCOMPARE(q.Int("DOIDRACHUNEK"), 17);
        QCOMPARE(q.Tekst("ZAKSIEGOWANY"), QStringLiteral("N"));

        const int zRodzajem = Operacja(konto);
        QCOMPARE(Pole(QStringLiteral("SELECT IDRODZAJETABEL FROM RACHUNEK WHERE IDRACHUNEK=:ID"), zRodzajem),
                 QVariant(QStringLiteral("30")));
        // a rate outside the KURS domain is refused before anything is written
        const int przed = Liczba(QStringLiteral("SELECT COUNT(*) FROM RACHUNEK"));
        QVERIFY(!Blad([&] {
                     DodajOperacje(Firma, konto, 0, QStringLiteral("X"), QDate(2024, 3, 5), QDate(2024, 3, 5), 0, 1,
                                   0, 0, 0, 1, Euro, 0, Money(214748) * SkalaKwoty + 3648, 1, {}, {},
                                   QStringLiteral("N"), 0);
                 }).isEmpty());
        // The unchanged row count shows the rate is refused before any insert.
        QCOMPARE(Liczba(QStringLiteral("SELECT COUNT(*) FROM RACHUNEK")), przed);
    }

    // ---- single-field writers -------------------------------------------------------------
    void pojedynczePola()
    {
        const int konto = NoweKonto();
        const int id = Operacja(konto);

        UstawKwoteOperacji(id, QStringLiteral("KOREKTAPLN"), -12345);
        // The column name is given in lower case and still works, so names are matched without
        // regard to case.
        UstawKwoteOperacji(id, QStringLiteral("historfifo"), 43211);
        // Forty characters go in and 35 come back: text is cut to the column's width.
        UstawTekstOperacji(id, QStringLiteral("KONTRAH_MT"), QString(40, QLatin1Char('k')));
        UstawTekstOperacji(id, QStringLiteral("OPIS"), QStringLiteral("Przelew – tytuł"));
        // the read leaves nothing open: the next write goes through and is seen at once
        QCOMPARE(PoleOperacji(id, QStringLiteral("KONTRAH_MT")), QString(35, QLatin1Char('k')));
        UstawKwoteOperacji(id, QStringLiteral("KWOTADOROZLICZ"), 500000);
        QCOMPARE(PoleOperacji(id, QStringLiteral("OPIS")), QStringLiteral("Przelew – tytuł"));
        // A missing operation yields an empty string, not an error.
        QCOMPARE(PoleOperacji(id + 1000, QStringLiteral("OPIS")), QString());

        // Amounts are fixed point with four decimals: -12345 reads back as -1.2345 and 500000 as
        // 50.0000.
        QCOMPARE(Pole(QStringLiteral("SELECT KOREKTAPLN FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QStringLiteral("-1.2345"));
        QCOMPARE(Pole(QStringLiteral("SELECT HISTORFIFO FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QStringLiteral("4.3211"));
        QCOMPARE(Pole(QStringLiteral("SELECT KWOTADOROZLICZ FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QStringLiteral("50.0000"));

        // ids: exchange through -1 as the move within a day does
        const int drugie = Operacja(konto, id);
        // These three steps swap the ids of id and drugie. For example, with id = A and drugie =
        // B: B becomes -1, A becomes B, and -1 becomes A. The row first created as id (with
        // KOREKTAPLN) then carries drugie's id, which the last check confirms.
        UstawIDRachunek(drugie, -1);
        UstawIDRachunek(id, drugie);
        UstawIDRachunek(-1, id);
        UstawDoIDRachunek(id, drugie);
        QCOMPARE(Pole(QStringLiteral("SELECT DOIDRACHUNEK FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QString::number(drugie));
        QCOMPARE(Pole(QStringLiteral("SELECT KOREKTAPLN FROM RACHUNEK WHERE IDRACHUNEK=:ID"), drugie).toString(),
                 QStringLiteral("-1.2345"));

        // a missing operation: nothing changes, nothing is reported
        UstawKwoteOperacji(99999, QStringLiteral("SALDO"), 1);

        // documents: register row 1 (the sales prepayments) exists in every database
        Wykonaj(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'Eksport')"));
        // Group 5 is inserted first so that IDGRUPA refers to an existing group.
        UstawLiczbeRejestru(DokumentZaliczekSprzedaz, QStringLiteral("IDGrupa"), 5);
        // 12345678901234 reads back as 1234567890.1234, so a 64-bit amount passes whole.
        UstawKwoteRejestru(DokumentZaliczekSprzedaz, QStringLiteral("NETTO"), 12345678901234LL);
        UstawKwoteRejestru(DokumentZaliczekSprzedaz, QStringLiteral("KURS"), 45678);
        QCOMPARE(Pole(QStringLiteral("SELECT IDGRUPA FROM REJESTR WHERE IDREJESTR=:ID"), 1).toString(),
                 QStringLiteral("5"));
        QCOMPARE(Pole(QStringLiteral("SELECT NETTO FROM REJESTR WHERE IDREJESTR=:ID"), 1).toString(),
                 QStringLiteral("1234567890.1234"));
        QCOMPARE(Pole(QStringLiteral("SELECT KURS FROM REJESTR WHERE IDREJESTR=:ID"), 1).toString(),
                 QStringLiteral("4.5678"));
    }

    // Column names come only from the fixed list of the table's columns of the right kind.
    void nazwyKolumn_data()
    {
        QTest::addColumn<QString>("kolumna");
        QTest::newRow("wstrzyknięcie") << QStringLiteral("SALDO=0, DEBET");
        QTest::newRow("komentarz") << QStringLiteral("SALDO -- ");
        QTest::newRow("nieznana") << QStringLiteral("XYZ");
        QTest::newRow("pusta") << QString();
        QTest::newRow("z cudzysłowem") << QStringLiteral("\"SALDO\"");
    }
    // Each rejected name must be refused by every function that takes a column name. The SALDO
    // check at the end shows the injection attempt wrote nothing.
    void nazwyKolumn()
    {
        QFETCH(QString, kolumna);
        const int id = Operacja(NoweKonto());
        QVERIFY(!Blad([&] { UstawKwoteOperacji(id, kolumna, 1); }).isEmpty());
        QVERIFY(!Blad([&] { UstawTekstOperacji(id, kolumna, QStringLiteral("x")); }).isEmpty());
        QVERIFY(!Blad([&] { PoleOperacji(id, kolumna); }).isEmpty());
        QVERIFY(!Blad([&] { UstawLiczbeRejestru(1, kolumna, 1); }).isEmpty());
        QVERIFY(!Blad([&] { UstawKwoteRejestru(1, kolumna, 1); }).isEmpty());
        bool zaksiegowana = true;
        int konto = -1;
        QVERIFY(!Blad([&] { ZnajdzOperacje(kolumna, id, zaksiegowana, konto); }).isEmpty());
        QCOMPARE(Pole(QStringLiteral("SELECT SALDO FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QStringLiteral("0.0000"));
    }
    void rodzajKolumny()
    {
        const int id = Operacja(NoweKonto());
        // Each writer accepts only columns of its own kind. Amount, text, integer and register
        // amount names are all tried crosswise.
        QVERIFY(!Blad([&] { UstawKwoteOperacji(id, QStringLiteral("NUMER"), 1); }).isEmpty());
        QVERIFY(!Blad([&] { UstawTekstOperacji(id, QStringLiteral("DEBET"), QStringLiteral("1")); }).isEmpty());
        QVERIFY(!Blad([&] { UstawLiczbeRejestru(1, QStringLiteral("NETTO"), 1); }).isEmpty());
        QVERIFY(!Blad([&] { UstawKwoteRejestru(1, QStringLiteral("IDGRUPA"), 1); }).isEmpty());
        // a rate outside the KURS domain
        QVERIFY(!Blad([&] { UstawKwoteOperacji(id, QStringLiteral("KURS"), Money(300000) * SkalaKwoty); })
                     .isEmpty());
        // The refused rate leaves the stored 4.3000 untouched.
        QCOMPARE(Pole(QStringLiteral("SELECT KURS FROM RACHUNEK WHERE IDRACHUNEK=:ID"), id).toString(),
                 QStringLiteral("4.3000"));
    }

    // ---- historical rows ------------------------------------------------------------------
    void historyczne()
    {
        const int konto = NoweKonto();
        const int id = Operacja(konto);
        const int inna = Operacja(konto);
        // WPŁ/2 is dated later but inserted first, and the query still returns WPŁ/1 first, so
        // rows do not come in insertion order.
        DodajHistoryczne(id, Euro, QStringLiteral("WPŁ/2"), QDate(2024, 2, 10), 400000, 43456, 1,
                         QStringLiteral("030/A/NBP/2024"), QDate(2024, 2, 9), QStringLiteral("druga"));
        // An invalid QDate is stored as NULL DATAPRZELI.
        DodajHistoryczne(id, Euro, QStringLiteral("WPŁ/1"), QDate(2024, 1, 10), 600000, 42000, 100,
                         QStringLiteral("007/A/NBP/2024"), QDate(), QStringLiteral("pierwsza"));
        DodajHistoryczne(inna, Euro, QStringLiteral("X"), QDate(2024, 1, 1), 1, 1, 1, {}, {}, {});

        // The returned reference is the data module's shared query in ibtHistoryczne. That
        // transaction is committed at the end of the test to close it.
        Zapytanie &q = OtworzHistoryczne(id);
        QVERIFY(!q.Eof());
        QCOMPARE(q.Tekst("NUMER"), QStringLiteral("WPŁ/1"));
        QCOMPARE(q.Data("DATA"), QDate(2024, 1, 10));
        QCOMPARE(q.Kwota("DEBET"), Money(600000));
        QCOMPARE(q.Kwota("KURS"), Money(42000));
        QCOMPARE(q.Int("JEDNOSTKA"), 100);
        QCOMPARE(q.Tekst("NUMERTABELI"), QStringLiteral("007/A/NBP/2024"));
        QVERIFY(q.JestNull("DATAPRZELI"));
        QCOMPARE(q.Tekst("OPIS"), QStringLiteral("pierwsza"));
        QVERIFY(q.Nastepny());
        QCOMPARE(q.Tekst("NUMER"), QStringLiteral("WPŁ/2"));
        QCOMPARE(q.Data("DATAPRZELI"), QDate(2024, 2, 9));
        QVERIFY(!q.Nastepny());

        UsunHistoryczne(id);
        // the reopened query sees the deletion
        QVERIFY(OtworzHistoryczne(id).Eof());
        // Deleting id's historical rows leaves the other operation's row in place.
        QVERIFY(!OtworzHistoryczne(inna).Eof());
        DataModule1->ibtHistoryczne.Commit();
    }

    // Writers in the caller's transaction: seen inside it, gone with its rollback.
    void transakcjaWywolujacego()
    {
        const int konto = NoweKonto();
        const int przed = Liczba(QStringLiteral("SELECT COUNT(*) FROM RACHUNEK"));
        {
            Transakcja tr(BazaDanych());
            const int id = DodajOperacje(Firma, konto, 0, QStringLiteral("T"), QDate(2024, 3, 5), QDate(2024, 3, 5),
                                         0, 10, 0, 0, 0, 1, Euro, 0, 40000, 1, {}, {}, QStringLiteral("N"), 0, &tr);
            UstawTekstOperacji(id, QStringLiteral("ZAKSIEGOWANY"), QStringLiteral("Y"), &tr);
            DodajHistoryczne(id, Euro, QStringLiteral("T"), QDate(2024, 3, 1), 5, 40000, 1, {}, {}, {}, &tr);
            QCOMPARE(PoleOperacji(id, QStringLiteral("ZAKSIEGOWANY"), &tr), QStringLiteral("Y"));
            // Without tr the read uses another transaction, which cannot see the uncommitted row.
            QCOMPARE(PoleOperacji(id, QStringLiteral("ZAKSIEGOWANY")), QString()); // not committed yet
            Zapytanie &h = OtworzHistoryczne(id, &tr);
            QVERIFY(!h.Eof());
            h.Zamknij();
            bool zaksiegowana = false;
            int k = 0;
            QCOMPARE(ZnajdzOperacje(QStringLiteral("IDRACHUNEK"), id, zaksiegowana, k, &tr), id);
            QVERIFY(zaksiegowana);
            // After the rollback nothing written through tr remains, which the counts below check.
            tr.Rollback();
        }
        QCOMPARE(Liczba(QStringLiteral("SELECT COUNT(*) FROM RACHUNEK")), przed);
        QCOMPARE(Liczba(QStringLiteral("SELECT COUNT(*) FROM HISTORYCZNE")), 0);
        // the shared query goes back to its own transaction
        QVERIFY(OtworzHistoryczne(1).Eof());
        // Called without tr, the shared query is bound back to ibtHistoryczne.
        QCOMPARE(&DataModule1->ibqHistoryczne.transakcja(), &DataModule1->ibtHistoryczne);
        DataModule1->ibtHistoryczne.Commit();
    }

    // ---- look-up and deletion ---------------------------------------------------------------
    void znajdzOperacje()
    {
        const int konto = NoweKonto();
        const int zrodlo = Operacja(konto);
        const int pierwsza = Operacja(konto, zrodlo);
        const int druga = Operacja(konto, zrodlo, 44);
        Wykonaj(QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY='Y' WHERE IDRACHUNEK=:ID"),
                [&](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), druga); });

        bool zaksiegowana = false;
        int k = -1;
        // Two operations point at zrodlo, and the first, pierwsza, is returned. The flag still
        // comes out true although pierwsza itself is unposted; druga, the other match, is posted.
        // The account comes back in k.
        QCOMPARE(ZnajdzOperacje(QStringLiteral("DOIDRACHUNEK"), zrodlo, zaksiegowana, k), pierwsza);
        QVERIFY(zaksiegowana);
        QCOMPARE(k, konto);

        QCOMPARE(ZnajdzOperacje(QStringLiteral("IDROZLICZENIE"), 44, zaksiegowana, k), druga);
        QVERIFY(zaksiegowana);
        QCOMPARE(ZnajdzOperacje(QStringLiteral("IDRACHUNEK"), zrodlo, zaksiegowana, k), zrodlo);
        QVERIFY(!zaksiegowana);

        zaksiegowana = true;
        k = -1;
        // No match returns 0, clears the flag and sets the account to 0, whatever they held
        // before.
        QCOMPARE(ZnajdzOperacje(QStringLiteral("DOIDRACHUNEK"), 999999, zaksiegowana, k), 0);
        QVERIFY(!zaksiegowana);
        QCOMPARE(k, 0);
    }

    void usunOperacje()
    {
        const int konto = NoweKonto();
        const int a = Operacja(konto);
        const int zHistoria = Operacja(konto);
        DodajHistoryczne(zHistoria, Euro, QStringLiteral("H"), QDate(2024, 1, 1), 1, 1, 1, {}, {}, {});
        const QString istnieje = QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK=:ID");

        SkryptowaneKomunikaty komunikaty;
        QVERIFY(UsunOperacje(a));
        QCOMPARE(Liczba(istnieje, a), 0);
        // A second delete of the same id returns false and shows no message.
        QVERIFY(!UsunOperacje(a)); // no longer there: not deleted, nothing shown
        QCOMPARE(komunikaty.ile(), 0);

        // refused: historical rows still point at it
        QVERIFY(!UsunOperacje(zHistoria));
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Nie można usunąć operacji na rachunku !"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        // The message text, title and flags are pinned exactly as the script of messages records
        // them.
        QCOMPARE(komunikaty.ostatni().flagi, 16);
        QCOMPARE(Liczba(istnieje, zHistoria), 1);

        // linked operations: all of them or none
        const int zrodlo = Operacja(konto);
        const int p1 = Operacja(konto, zrodlo);
        const int p2 = Operacja(konto, zrodlo);
        DodajHistoryczne(p2, Euro, QStringLiteral("H"), QDate(2024, 1, 1), 1, 1, 1, {}, {}, {});
        komunikaty.wyczysc();
        // p2 still has a historical row, so neither p1 nor p2 is deleted. zrodlo itself is never
        // among the deleted rows.
        QVERIFY(!UsunOperacjePowiazane(zrodlo));
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(Liczba(istnieje, p1), 1);
        QCOMPARE(Liczba(istnieje, p2), 1);
        UsunHistoryczne(p2);
        QVERIFY(UsunOperacjePowiazane(zrodlo));
        QCOMPARE(Liczba(QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE DOIDRACHUNEK=:ID"), zrodlo), 0);
        QCOMPARE(Liczba(istnieje, zrodlo), 1);
        // With nothing linked any more, the linked delete succeeds and shows no message.
        QVERIFY(UsunOperacjePowiazane(zrodlo)); // nothing linked any more: still a success
        QCOMPARE(komunikaty.ile(), 1);

        // never a posted operation nor one being edited elsewhere: the conflict message, nothing
        // deleted, also among linked ones (all or none)
        const int zaksiegowana = Operacja(konto);
        const int edytowana = Operacja(konto);
        Wykonaj(QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y', SALDO = 100 WHERE IDRACHUNEK = :ID"),
                [&](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), zaksiegowana); });
        // ZALOKOWANY 'Z' marks the row as being edited, and it is refused like a posted one.
        Wykonaj(QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = 'Z' WHERE IDRACHUNEK = :ID"),
                [&](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), edytowana); });
        komunikaty.wyczysc();
        QVERIFY(!UsunOperacje(zaksiegowana));
        QCOMPARE(komunikaty.ostatni().tekst, TekstKonfliktuStanowisk(zaksiegowana));
        QVERIFY(!UsunOperacje(edytowana));
        QCOMPARE(komunikaty.ostatni().tekst, TekstKonfliktuStanowisk(edytowana));
        const int zrodlo2 = Operacja(konto);
        const int wolna = Operacja(konto, zrodlo2);
        // The posted operation is linked to zrodlo2, so the linked delete meets it and keeps wolna
        // as well.
        Wykonaj(QStringLiteral("UPDATE RACHUNEK SET DOIDRACHUNEK = :ID WHERE IDRACHUNEK = :Z"), [&](Zapytanie &q) {
            q.UstawInt(QStringLiteral("ID"), zrodlo2);
            q.UstawInt(QStringLiteral("Z"), zaksiegowana);
        });
        QVERIFY(!UsunOperacjePowiazane(zrodlo2));
        QCOMPARE(komunikaty.ostatni().tekst, TekstKonfliktuStanowisk(zaksiegowana));
        // Three conflict messages since the clear: two single deletes and one linked delete.
        QCOMPARE(komunikaty.ile(), 3);
        QCOMPARE(Liczba(istnieje, zaksiegowana), 1);
        QCOMPARE(Liczba(istnieje, edytowana), 1);
        QCOMPARE(Liczba(istnieje, wolna), 1);

        // in the caller's transaction a refusal undoes only that statement
        const int b = Operacja(konto, 0, 0);
        Transakcja tr(BazaDanych());
        QVERIFY(UsunOperacje(b, &tr));
        // The refusal undoes only its own statement, so b's deletion survives the commit.
        QVERIFY(!UsunOperacje(zHistoria, &tr));
        tr.Commit();
        QCOMPARE(Liczba(istnieje, b), 0);
        QCOMPARE(Liczba(istnieje, zHistoria), 1);
    }

    // ---- the company's own contractor, groups, settlements at another rate -----------------
    void dodajWlasciciela()
    {
        // The contractor's id is 900000000 plus the firm id passed: 7 gives 900000007, and nothing
        // appears for the current company 3.
        IDFirma = 3; // the current company is another one: the id given counts
        DodajWlasciciela(QStringLiteral("Firma testowa"), QStringLiteral("Sp. z o.o."), QStringLiteral("Długa"),
                         QStringLiteral("5a"), QStringLiteral("Łódź"), QStringLiteral("90-001"),
                         QStringLiteral("7251234567"), QStringLiteral("Polska"), QStringLiteral("42 123 45 67"), Firma);
        Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT * FROM KONTRAHENT WHERE IDKONTRAHENT=900000007"));
        q.Otworz();
        QVERIFY(!q.Eof());
        QCOMPARE(q.Int("IDFIRMA"), Firma);
        QCOMPARE(q.Tekst("NAZWA1"), QStringLiteral("Firma testowa"));
        QCOMPARE(q.Tekst("NAZWA2"), QStringLiteral("Sp. z o.o."));
        QCOMPARE(q.Tekst("ULICA"), QStringLiteral("Długa"));
        QCOMPARE(q.Tekst("NUMERDOMU"), QStringLiteral("5a"));
        QCOMPARE(q.Tekst("MIEJSCOWOSC"), QStringLiteral("Łódź"));
        QCOMPARE(q.Tekst("KODPOCZTOWY"), QStringLiteral("90-001"));
        QCOMPARE(q.Tekst("NIP"), QStringLiteral("7251234567"));
        QCOMPARE(q.Tekst("KRAJ"), QStringLiteral("Polska"));
        QCOMPARE(q.Tekst("TELEFON"), QStringLiteral("42 123 45 67"));
        QCOMPARE(Liczba(QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDKONTRAHENT=900000003")), 0);
    }

    void listaGrup()
    {
        // The old content is replaced, not appended to: without groups only the two fixed entries
        // remain.
        ListaGrup = QStringList{QStringLiteral("stara")};
        WypelnijListeGrup();
        QCOMPARE(ListaGrup, (QStringList{QStringLiteral("WSZYSTKIE"), QStringLiteral("---- BRAK ----")}));
        Wykonaj(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Zakupy krajowe')"));
        Wykonaj(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (2, 'Eksport')"));
        Wykonaj(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (3, 'Ąbc')"));
        WypelnijListeGrup();
        QCOMPARE(ListaGrup.size(), 5);
        QCOMPARE(ListaGrup.mid(0, 2), (QStringList{QStringLiteral("WSZYSTKIE"), QStringLiteral("---- BRAK ----")}));
        QVERIFY(ListaGrup.contains(QStringLiteral("Eksport")));
        // Eksport has id 2 and Zakupy krajowe id 1, yet Eksport comes first, so groups are not
        // listed in id order.
        QVERIFY(ListaGrup.indexOf(QStringLiteral("Eksport")) < ListaGrup.indexOf(QStringLiteral("Zakupy krajowe")));
    }

    void rozliczeniePoInnymKursie()
    {
        const int konto = NoweKonto();
        const int id = Operacja(konto);
        QVERIFY(!JestRozliczeniePoInnymKursie(id, 43000));
        const auto rozliczenie = [&](int zOperacji, Money kurs) {
            Wykonaj(QStringLiteral("INSERT INTO ROZLICZENIE (IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, "
                                   "DATAROZLICZENIA, ODIDRACHUNEK) VALUES (1, 'R', 10, :W, :KURS, 1, '2024-03-05', :OD)"),
                    [&](Zapytanie &q) {
                        q.UstawInt(QStringLiteral("W"), Euro);
                        q.UstawKwote(QStringLiteral("KURS"), kurs);
                        q.UstawInt(QStringLiteral("OD"), zOperacji);
                    });
        };
        // Repeated settlements at the operation's own rate do not count, and neither does another
        // operation's settlement at 41000.
        rozliczenie(id, 43000);
        rozliczenie(id, 43000);
        rozliczenie(id + 1000, 41000); // another operation's
        QVERIFY(!JestRozliczeniePoInnymKursie(id, 43000));
        rozliczenie(id, 43001);
        QVERIFY(JestRozliczeniePoInnymKursie(id, 43000));
        // Once 43000 and 43001 both appear, each rate finds the other, so both calls return true.
        QVERIFY(JestRozliczeniePoInnymKursie(id, 43001));
    }

    // ---- the rate-change log ----------------------------------------------------------------
    void logZmianyKursu()
    {
        const QByteArray wzor = CzytajPlik(QStringLiteral(QX_FIXTURES_DIR "/zmiana_kursu_log.txt"));
        QVERIFY(!wzor.isEmpty());
        // The widths add up to 30 + 1 + 10 + 1 + 15 + 15 + 2 + 8 = 82. The fixed size 82 of both
        // lines shows that longer fields are held to their width, such as the 43-character label.
        const auto wiersz = [](const QString &numer, const QDate &data, Money debet, Money credit, Money kurs) {
            return Wyrownaj(numer, QLatin1Char('L'), 30) + QLatin1Char(' ')
                + Wyrownaj(data.toString(QStringLiteral("dd.MM.yyyy")), QLatin1Char('L'), 10) + QLatin1Char(' ')
                + Wyrownaj(KwotaTekst(debet, 2), QLatin1Char('R'), 15) + Wyrownaj(KwotaTekst(credit, 2), QLatin1Char('R'), 15)
                + QStringLiteral("  ") + Wyrownaj(KwotaTekst(kurs, 4), QLatin1Char('R'), 8);
        };
        const QString w1 = wiersz(QStringLiteral("Wpłata od ŻÓŁW Sp. z o.o. – faktura 12/2024"), QDate(2024, 3, 5),
                                  123456700, 0, 43210);
        const QString w2 = wiersz(QStringLiteral("PRZELEW WYCHODZĄCY"), QDate(2024, 12, 31), 0, 12345678900,
                                  100000000);
        QCOMPARE(w1.size(), 82);
        QCOMPARE(w2.size(), 82);

        OtworzLogZmianyKursu();
        WpiszLogZmianyKursu(w1);
        WpiszLogZmianyKursu(w2);
        ZamknijLogZmianyKursu();
        // The log always lands in FolderRoboczy under a fixed name.
        QCOMPARE(PlikLoguZmianyKursu(), FolderRoboczy + QStringLiteral("/ZmianaKursuLog.txt"));
        QCOMPARE(CzytajPlik(PlikLoguZmianyKursu()), wzor);

        // opened again: emptied; without lines it holds the header and the footer only
        OtworzLogZmianyKursu();
        ZamknijLogZmianyKursu();
        QList<QByteArray> linie = wzor.split('\n');
        linie.removeAt(6);
        linie.removeAt(6);
        QCOMPARE(CzytajPlik(PlikLoguZmianyKursu()), linie.join('\n'));

        // a line written while no log is open is an error, not a silent loss
        bool blad = false;
        try {
            WpiszLogZmianyKursu(w1);
        } catch (const BladPliku &) {
            blad = true;
        }
        // The thrown BladPliku is what the test requires; a silently dropped line would fail here.
        QVERIFY(blad);
    }

    // An operation's label with a line break stays in its one line, the break written out.
    void logZmianyKursuZnakiSterujace()
    {
        OtworzLogZmianyKursu();
        WpiszLogZmianyKursu(QStringLiteral("OP/1\r\nOP/2 sfałszowana\t05.03.2024"));
        ZamknijLogZmianyKursu();
        const QList<QByteArray> linie = CzytajPlik(PlikLoguZmianyKursu()).split('\n');
        // The file is CP1250 with CR LF endings, so splitting on '\n' leaves '\r' on each line.
        // The one data line stays at index 6.
        QCOMPARE(linie.size(), 12);
        // The CR, LF and tab appear as the escapes \r, \n and \t, so the label cannot start a new
        // line.
        QCOMPARE(linie.at(6), DoCp1250(QStringLiteral("OP/1\\r\\nOP/2 sfałszowana\\t05.03.2024\r")));
    }

    // A full disk while the log is written: one Polish message with the reason and what is
    // kept, the file with whole lines only, nothing more written in that run; the next run
    // writes a whole log again.
    void logZmianyKursuPelnyDysk()
    {
        PelnyDysk d;
        const QString folder = FolderRoboczy;
        FolderRoboczy = d.sciezka();
        // The destructor restores FolderRoboczy even when a failed check returns early from the
        // test.
        struct Przywroc
        {
            QString folder;
            ~Przywroc() { FolderRoboczy = folder; }
        } przywroc{folder};
        const QString wiersz(82, QLatin1Char('x'));
        OtworzLogZmianyKursu();
        const qint64 naglowek = QFileInfo(PlikLoguZmianyKursu()).size();
        // Each line takes 84 bytes, 82 characters plus CR LF, so the disk has room for ten lines
        // and five bytes more.
        d.zapelnij(naglowek + 84 * 10 + 5); // without a tmpfs: room for ten lines and a part of one
        QString komunikat;
        int zapisane = 0;
        // The 5000 bound ends the loop if the disk never fills.
        for (int i = 0; i < 5000 && komunikat.isEmpty(); ++i) {
            try {
                WpiszLogZmianyKursu(wiersz);
                ++zapisane;
            } catch (const BladPliku &b) {
                komunikat = b.komunikat();
            }
        }
        QVERIFY2(komunikat.startsWith(QStringLiteral("Nie udało się dopisać do pliku ") + PlikLoguZmianyKursu()
                                      + QStringLiteral(": ") + PowodBleduPliku(d.kodBledu())
                                      + QStringLiteral(".\nKsięgowania są zapisywane w bazie danych")),
                 qPrintable(komunikat));
        const qint64 rozmiar = QFileInfo(PlikLoguZmianyKursu()).size();
        // For example, with ten lines written the size is the header plus 840. A partly written
        // eleventh line is not kept.
        QCOMPARE(rozmiar, naglowek + 84 * zapisane); // each line 82 characters and CR LF
        // the rest of the run: no second message, nothing more in the file
        WpiszLogZmianyKursu(wiersz);
        ZamknijLogZmianyKursu();
        // After the failure, further writes in the same run throw nothing and add nothing.
        QCOMPARE(QFileInfo(PlikLoguZmianyKursu()).size(), rozmiar);
        d.zwolnij();
        // Freeing the disk and opening again writes a fresh log with one line and the footer.
        OtworzLogZmianyKursu();
        WpiszLogZmianyKursu(wiersz);
        ZamknijLogZmianyKursu();
        const QByteArray tresc = CzytajPlik(PlikLoguZmianyKursu());
        QCOMPARE(tresc.count(QByteArray(82, 'x')), 1);
        QVERIFY(tresc.endsWith("\"ROZLICZENIA WYKONANE Z TEJ OPERACJI\"\r\n"));
    }

private:
    // Amounts as the posting engine writes them into the log: thousands grouped with a
    // no-break space, a decimal comma.
    static QString KwotaTekst(Money x, int miejsc)
    {
        // For example, 123456700 splits into 12345 and 6700. The whole part is grouped to "12
        // 345", and the fraction "6700" is cut to two places as "67", giving "12 345,67". Places
        // are cut, not rounded.
        const qint64 calosc = x / SkalaKwoty;
        QString t = QString::number(calosc);
        // Spaces are inserted from the right every three digits: "12345" gets one at index 2.
        for (int i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, NBSP);
        // rightJustified keeps leading zeros, so a remainder of 5 becomes "0005" before cutting.
        QString ulamek = QString::number(x % SkalaKwoty).rightJustified(4, QLatin1Char('0')).left(miejsc);
        return t + QLatin1Char(',') + ulamek;
    }
};

QTEST_GUILESS_MAIN(TestZapisy)
#include "tst_zapisy.moc"
