// The MT940 import into a currency account: rows, sides, dates, rates and texts as the bank
// wrote them; statements of other currencies or accounts; one transaction for the whole file.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "Importy/ImportMT940.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <memory>

namespace {

// Fixture data for every test. Firm 7 owns four currency accounts: 5 at Bank, 9 at mBank and 10 at
// ING, all in currency 698582, and 6 at mBank in PLN (id 100). The account numbers are the ones
// the statement files carry. One rate table, 50, dated 2024-12-31 and of kind 30, gives rate
// 4.2730 per 1 unit of currency 698582. Kind 30 matches MT940IDRodzajeTabel set in init, so an
// entry whose rate date is 2024-12-31 finds this table.
const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (100, 'PLN', 'złoty');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '61109010140000071219812874', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (6, 7, 100, 'mBank', '46114010100000579009004001', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (9, 7, 698582, 'mBank', '46114010100000579009004003', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (10, 7, 698582, 'ING', '29105010381000002201994791', '2024-01-01', 0, 0, 0, 1);
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (50, '2024-12-31', '252/A/NBP/2024', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (51, 4.2730, 1, 698582, 50);
)";

// Builds a path under the fixtures' mt940 folder. The name is read as Latin-1, so fixture names
// stay ASCII.
QString Plik(const char *nazwa) { return QStringLiteral(QX_FIXTURES_DIR "/mt940/") + QString::fromLatin1(nazwa); }
// Decodes UTF-8 source literals, so expected Polish texts compare equal to the QString the import
// stored.
QString U(const char *t) { return QString::fromUtf8(t); }

// One RACHUNEK row as read back. Money fields hold ten-thousandths, so the rate 4.2730 reads as
// 42730 and an amount of 10,00 as 100000.
struct Wiersz
{
    QDate data, dataKursu;
    Money debet = 0, credit = 0, kurs = 0;
    int jednostka = 0, rodzaj = 0, kontrahent = 0;
    QString numer, opis, kontrahentMT, numerTabeli, zaksiegowany;
};

// Reads every row of one currency account in IDRACHUNEK order, so index 0 is the first row
// written. Texts are trimmed, so padding never affects the comparisons.
QList<Wiersz> Wiersze(Baza &b, int idRachunkiWal)
{
    QList<Wiersz> w;
    Transakcja tr(b);
    Zapytanie q(tr, QStringLiteral("SELECT DATA, DATAPRZELI, DEBET, CREDIT, KURS, JEDNOSTKA, IDRODZAJETABEL, "
                                   "IDKONTRAHENT, NUMER, OPIS, KONTRAH_MT, NUMERTABELI, ZAKSIEGOWANY FROM RACHUNEK "
                                   "WHERE IDRACHUNKIWAL = :R ORDER BY IDRACHUNEK"));
    q.UstawInt(QStringLiteral("R"), idRachunkiWal);
    q.Otworz();
    // Eof is tested before the first read, so an account with no rows gives an empty list.
    // Nastepny returning false ends the loop after the last row.
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
        w.append({q.Data(0), q.Data(1), q.Kwota(2), q.Kwota(3), q.Kwota(4), q.Int(5), q.Int(6), q.Int(7),
                  q.Tekst(8).trimmed(), q.Tekst(9).trimmed(), q.Tekst(10).trimmed(), q.Tekst(11).trimmed(),
                  q.Tekst(12).trimmed()});
    return w;
}

} // namespace

class TestImportuMT940 : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    // The settings are globals shared by all tests, and some tests change them
    // (ostatniDzienIBezKursu switches the rate lookup off). Each test therefore starts from a
    // fresh database built from Skrypt and from the same settings.
    void init()
    {
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt));
        IDFirma = 7;
        UstawDateWalutyMT940 = true;
        MT940PobierzKursWaluty = true;
        MT940IDRodzajeTabel = 30;
        UTF8MT940 = true;
    }
    // Drops the database before the next init builds a new one, so no rows carry over between
    // tests.
    void cleanup() { dane.reset(); }

    // A zero firm, account or currency is refused, and a valid triple is accepted. Three refusals
    // and three captured messages mean each refusal shows exactly one message and the accepted
    // call shows none.
    void odmowy()
    {
        // Captures the messages the import would show, in order, for the lifetime of this scope.
        SkryptowaneKomunikaty k;
        QVERIFY(!MoznaImportowacMT940(0, 5, 698582));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY"));
        QVERIFY(!MoznaImportowacMT940(7, 0, 698582));
        QVERIFY(!MoznaImportowacMT940(7, 5, 0));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Proszę wybrać rachunek walutowy.\r\nGórny przycisk - WYBÓR RACHUNKU"));
        QVERIFY(MoznaImportowacMT940(7, 5, 698582));
        QCOMPARE(k.ile(), 3);
    }

    // Windows-1250 file: the sides of reversals, the year of an entry after New Year, the rate
    // of the day before, the unreadable entry named, the zero entry skipped.
    void cp1250()
    {
        SkryptowaneKomunikaty k;
        const WynikImportuMT940 w = ImportujMT940(Plik("cp1250.sta"), 7, 5, 698582);
        QVERIFY(w.zapisano);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Import MT-940 zakończony.")));
        QVERIFY(k.ostatni().tekst.contains(QStringLiteral("Operacje zaimportowane: 3, pominięte: 1.")));
        QVERIFY(k.ostatni().tekst.contains(QStringLiteral("storna (RC, RD): 2")));
        QVERIFY(k.ostatni().tekst.contains(QStringLiteral("w wierszach: 9.")));
        const QList<Wiersz> r = Wiersze(dane->baza(), 5);
        QCOMPARE(r.size(), 3);
        // The entry date is 2025-01-02 and its rate date is 2024-12-31, the date of table 50. That
        // is why the rate 42730, unit 1, table number and kind 30 are all filled in from that
        // table.
        QCOMPARE(r[0].data, QDate(2025, 1, 2));
        QCOMPARE(r[0].dataKursu, QDate(2024, 12, 31));
        // A C entry of 10,00 lands in DEBET as 100000; the RD entry also goes to DEBET and the RC
        // entry to CREDIT.
        QCOMPARE(r[0].debet, Money(100000));
        QCOMPARE(r[0].credit, Money(0));
        QCOMPARE(r[0].kurs, Money(42730));
        QCOMPARE(r[0].jednostka, 1);
        QCOMPARE(r[0].numerTabeli, QStringLiteral("252/A/NBP/2024"));
        QCOMPARE(r[0].rodzaj, 30);
        QCOMPARE(r[0].kontrahent, 1);
        // Imported rows are written as not posted; powodyPominiec later sets them to 'Y' to make
        // their days count as posted.
        QCOMPARE(r[0].zaksiegowany, QStringLiteral("N"));
        QCOMPARE(r[0].numer, U("WPŁATA"));
        QCOMPARE(r[0].opis, U("PIERWSZA W ROKU"));
        QCOMPARE(r[0].kontrahentMT, U("ŻURAWSKI PIOTR"));
        // RD gives the money back: a deposit; RC takes it: a withdrawal
        QCOMPARE(r[1].debet, Money(400000));
        QCOMPARE(r[1].credit, Money(0));
        QCOMPARE(r[1].opis, U("ZWROT OBCIĄŻENIA"));
        QCOMPARE(r[2].debet, Money(0));
        QCOMPARE(r[2].credit, Money(155000));
        // no table on the rate day: the kind stays, no rate
        QCOMPARE(r[1].dataKursu, QDate(2025, 1, 2));
        QCOMPARE(r[1].kurs, Money(0));
        QCOMPARE(r[1].jednostka, 1);
        QCOMPARE(r[1].numerTabeli, QString());
        QCOMPARE(r[1].rodzaj, 30);
        // The details of the unreadable entry, whose text starts with TA NIE, are attached to no
        // written row.
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE OPIS LIKE 'TA NIE%'")), 0);
    }

    // Without the rate setting: no kind, no rate; entries on the last posted day are skipped.
    void ostatniDzienIBezKursu()
    {
        // A posted row dated 2025-01-02 makes that the last posted day, so file entries dated on
        // or before it may not be added.
        Wykonaj(dane->baza(), QStringLiteral(
            "INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, DATA, DEBET, CREDIT, KURS, "
            "JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY) VALUES (5, 7, 1, 698582, '2025-01-02', 1, 0, 4, 1, '2025-01-01', 'Y')"));
        MT940PobierzKursWaluty = false;
        SkryptowaneKomunikaty k;
        const WynikImportuMT940 w = ImportujMT940(Plik("cp1250.sta"), 7, 5, 698582);
        // Two written (the two 03.01 reversals) and two skipped (the 02.01 entry by its date, the
        // 04.01 entry for its zero amount).
        QCOMPARE(w.operacje, 2);
        QCOMPARE(w.pominiete, 2);
        const QList<Wiersz> r = Wiersze(dane->baza(), 5);
        // Three rows: the hand-inserted one first, then the two imported ones, the first of them
        // dated 2025-01-03.
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[1].data, QDate(2025, 1, 3));
        QCOMPARE(r[1].rodzaj, 0);
        QCOMPARE(r[1].kurs, Money(0));
    }

    // The closing message says why entries were left out: a file read again after its days were
    // posted names the last posted day; a zero amount and the entries of a declined statement
    // have lines of their own.
    void powodyPominiec()
    {
        {
            // On a fresh account only the zero entry is left out, and the message gives it a
            // reason line of its own.
            SkryptowaneKomunikaty k;
            const WynikImportuMT940 w = ImportujMT940(Plik("cp1250.sta"), 7, 5, 698582);
            QCOMPARE(w.operacje, 3);
            QVERIFY(k.ostatni().tekst.contains(QStringLiteral(
                "Operacje zaimportowane: 3, pominięte: 1.\r\nPominięte operacje:\r\n- 1 z kwotą zero.")));
        }
        // Marking the three imported rows as posted moves the last posted day to 2025-01-03, the
        // latest of their dates.
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET ZAKSIEGOWANY = 'Y' WHERE IDRACHUNKIWAL = 5"));
        {
            SkryptowaneKomunikaty k;
            const WynikImportuMT940 w = ImportujMT940(Plik("cp1250.sta"), 7, 5, 698582);
            QCOMPARE(w.operacje, 0);
            QCOMPARE(w.pominiete, 4);
            // 3 skipped by date plus 1 skipped as zero gives the 4 in pominiete; the zero entry of
            // 04.01 is counted only as zero.
            QCOMPARE(w.pominieteDaty, 3);
            QCOMPARE(w.pominieteZerowe, 1);
            QCOMPARE(w.ostatniZaksiegowany, QDate(2025, 1, 3));
            QVERIFY2(k.ostatni().tekst.contains(QStringLiteral(
                         "Operacje zaimportowane: 0, pominięte: 4.\r\nPominięte operacje:\r\n- 3 z datą nie "
                         "późniejszą niż ostatni dzień z zaksięgowanymi operacjami na rachunku (03.01.2025): do "
                         "zaksięgowanych dni nie dopisuje się operacji,\r\n- 1 z kwotą zero.")),
                     qPrintable(k.ostatni().tekst));
        }
        {
            // Two No answers decline the two statements whose account numbers differ from account
            // 6. All their entries are counted as skipped with their statements, and nothing else
            // is skipped, so that count equals pominiete.
            SkryptowaneKomunikaty k;
            k.odpowiedz(KomunikatIdNie);
            k.odpowiedz(KomunikatIdNie);
            const WynikImportuMT940 w = ImportujMT940(Plik("mbank_wiele_iso88592.sta"), 7, 6, 100);
            QVERIFY(w.pominieteWyciagi > 0);
            QCOMPARE(w.pominieteWyciagi, w.pominiete);
            QVERIFY(k.ostatni().tekst.contains(
                QStringLiteral("Pominięte operacje:\r\n- %1 z pominiętych wyciągów.").arg(w.pominieteWyciagi)));
        }
    }

    // Several statements, each checked in the order of its lines: another account asks first
    // (declined, the statement shows nothing more), then another currency is reported; both
    // skip that statement alone.
    void wieleWyciagow()
    {
        // The currency mismatch text and the title of the account-mismatch question, compared in
        // several blocks below.
        const QString waluta = QStringLiteral("Niezgodność waluty rachunku\r\noraz pobranego pliku MT940.");
        const QString pytanie = QStringLiteral("Niezgodność rachunków");
        {
            // The first statement carries account 6's own number, so only the second and third are
            // asked about. Both are declined, so no currency check follows; the closing message
            // makes three.
            SkryptowaneKomunikaty k;
            k.odpowiedz(KomunikatIdNie);
            k.odpowiedz(KomunikatIdNie);
            const WynikImportuMT940 w = ImportujMT940(Plik("mbank_wiele_iso88592.sta"), 7, 6, 100);
            QCOMPARE(k.ile(), 3);
            QCOMPARE(k.komunikaty()[0].tytul, pytanie);
            QCOMPARE(k.komunikaty()[0].tekst,
                     QStringLiteral("Numer rachunku w pliku: 46114010100000579009004003\r\nNumer rachunku w programie: "
                                    "46114010100000579009004001\r\n\r\nCzy mimo tego rozpocząć wczytywanie operacji ?"));
            QCOMPARE(k.komunikaty()[0].flagi & 256, 256);
            QCOMPARE(k.komunikaty()[1].tytul, pytanie);
            QVERIFY(k.komunikaty()[1].tekst.contains(QStringLiteral("46114010100000579009004002")));
            QVERIFY(k.ostatni().tekst.contains(QStringLiteral("Wyciągi zaimportowane: 1, pominięte: 2.")));
            QCOMPARE(w.operacje, 2);
            const QList<Wiersz> r = Wiersze(dane->baza(), 6);
            QCOMPARE(r.size(), 2);
            // 30000000000000 is 3 000 000 000,00; the amount lies beyond 32 bits and is stored
            // whole.
            QCOMPARE(r[0].credit, Money(66200));
            QCOMPARE(r[1].debet, Money(30000000000000LL));
        }
        {
            // Yes to the account of a statement in another currency: the currency is reported
            SkryptowaneKomunikaty k;
            // Yes is given to the second statement; its currency is not PLN, so an OK-only message
            // reports it and the statement is skipped. No is given to the third statement. That
            // makes four messages: question, currency, question, closing.
            k.odpowiedz(KomunikatIdTak);
            k.odpowiedz(KomunikatIdOK);
            k.odpowiedz(KomunikatIdNie);
            // Removes the previous block's rows, so this import starts from an empty account 6.
            Wykonaj(dane->baza(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNKIWAL = 6"));
            const WynikImportuMT940 w = ImportujMT940(Plik("mbank_wiele_iso88592.sta"), 7, 6, 100);
            QCOMPARE(k.ile(), 4);
            QCOMPARE(k.komunikaty()[0].tytul, pytanie);
            QCOMPARE(k.komunikaty()[1].tekst, waluta);
            QCOMPARE(k.komunikaty()[2].tytul, pytanie);
            QCOMPARE(w.operacje, 2);
            QCOMPARE(w.wyciagiPominiete, 2);
        }
        {
            // the EUR statement into the EUR account; the others are of other accounts
            SkryptowaneKomunikaty k;
            // Account 9 carries the second statement's number, so the first and third statements
            // are asked about. No answer is scripted, and with only the closing message added and
            // two entries written, both questions end as declines.
            const WynikImportuMT940 w = ImportujMT940(Plik("mbank_wiele_iso88592.sta"), 7, 9, 698582);
            QCOMPARE(k.ile(), 3);
            QCOMPARE(k.komunikaty()[0].tytul, pytanie);
            QCOMPARE(k.komunikaty()[1].tytul, pytanie);
            QCOMPARE(w.operacje, 2);
            QCOMPARE(w.wyciagiPominiete, 2);
            const QList<Wiersz> r = Wiersze(dane->baza(), 9);
            QCOMPARE(r.size(), 2);
            // 1500000 is 150,00 and 505000 is 50,50.
            QCOMPARE(r[0].debet, Money(1500000));
            QCOMPARE(r[1].credit, Money(505000));
        }
        {
            // Yes imports that statement into the chosen account
            SkryptowaneKomunikaty k;
            // No to the second statement and Yes to the third, whose currency matches PLN. Two
            // statements are written, and the 3 entries are the first statement's two plus the
            // third's one.
            k.odpowiedz(KomunikatIdNie);
            k.odpowiedz(KomunikatIdTak);
            Wykonaj(dane->baza(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNKIWAL = 6"));
            const WynikImportuMT940 w = ImportujMT940(Plik("mbank_wiele_iso88592.sta"), 7, 6, 100);
            QCOMPARE(w.operacje, 3);
            QCOMPARE(w.wyciagi, 2);
        }
    }

    // A file with no statement in it is told to be no MT940 file, and nothing is written.
    void nieWyciag_data()
    {
        // Each row gives raw file bytes and the exact error expected; none of them holds an
        // account, an opening balance or an entry.
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QString>("komunikat");
        const QString nieMT940 = QStringLiteral("Wybrany plik nie jest wyciągiem MT-940: nie ma w nim numeru rachunku "
                                                "(:25:), salda początkowego (:60F:) ani operacji (:61:). Nie "
                                                "zaimportowano żadnej operacji.");
        QByteArray losowe;
        // A linear congruential generator with a fixed seed makes the bytes the same on every run.
        // Only the top byte of each step is kept.
        quint32 x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            losowe.append(char(x >> 24));
        }
        QTest::newRow("pusty") << QByteArray() << nieMT940;
        QTest::newRow("losowe bajty") << losowe << nieMT940;
        QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"
                                           "trailer\n<< /Root 1 0 R >>\n%%EOF\n")
                             << nieMT940;
        // The :20: and :28C: tags alone still count as no statement.
        QTest::newRow("tylko nagłówek") << QByteArray(":20:WYCIAG\r\n:28C:1\r\n") << nieMT940;
    }
    void nieWyciag()
    {
        QFETCH(QByteArray, tresc);
        QFETCH(QString, komunikat);
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("wyciag.pdf"));
        QVERIFY(ZapiszPlik(plik, tresc));
        SkryptowaneKomunikaty k;
        const WynikImportuMT940 w = ImportujMT940(plik, 7, 5, 698582);
        // Refused before any write: the flag is false, one error message is shown, and RACHUNEK
        // stays empty.
        QVERIFY(!w.zapisano);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(k.ostatni().tekst, komunikat);
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK")), 0);
    }

    // A file far larger than any statement is refused unread, at once, with nothing written.
    void olbrzymiPlik()
    {
        // The copy starts with a readable statement, so only the size can cause the refusal.
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("wyciag.sta"));
        QVERIFY(QFile::copy(Plik("cp1250.sta"), plik));
        {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(NajwiekszyPlikMT940 + 1)); // sparse: costs no disk
        }
        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        const WynikImportuMT940 w = ImportujMT940(plik, 7, 5, 698582);
        // Finishing within two seconds shows the size is checked before the content is read.
        QVERIFY(czas.elapsed() < 2000);
        QVERIFY(!w.zapisano);
        QCOMPARE(k.ile(), 1);
        // The expected text has 64 MB written in, so it has to change along with
        // NajwiekszyPlikMT940.
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Plik %1 jest za duży (64 MB) na wyciąg MT-940: wyciąg ma najwyżej "
                                                   "64 MB. Nie zaimportowano żadnej operacji.").arg(plik));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK")), 0);
    }

    // CP852 with the account written "/PL..." and the name cut to its column.
    void ingCp852()
    {
        // Account 10's number matches the file's /PL account, so no question is asked and only the
        // closing message appears.
        SkryptowaneKomunikaty k;
        const WynikImportuMT940 w = ImportujMT940(Plik("ing_cp852.sta"), 7, 10, 698582);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(w.operacje, 2);
        const QList<Wiersz> r = Wiersze(dane->baza(), 10);
        QCOMPARE(r[0].kontrahentMT, U("SPÓŁDZIELNIA PRACY ŻÓŁW ŁÓDŹ"));
        QCOMPARE(r[0].numer, U("PRZELEW PRZYCHODZĄCY"));
        // The name is cut to 35 characters, the length the line readers keep for a counterparty.
        QCOMPARE(r[1].kontrahentMT, U("ING BANK ŚLĄSKI S.A. ODDZIAŁ W KATO"));
        QCOMPARE(r[1].opis, U("OPŁATA ZA CZYNSZ"));
        // 33123300 is 3312,33, the bank's D entry written to CREDIT.
        QCOMPARE(r[1].credit, Money(33123300));
    }

    // Unreadable entries are named by their lines, the first twenty of them.
    void wieleNieczytelnych()
    {
        QByteArray t = ":20:X\r\n:25:/PL61109010140000071219812874\r\n:60F:C250101EUR0,00\r\n";
        for (int i = 0; i < 25; ++i)
            t += ":61:2502300230C1,00N\r\n";
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("w.sta"));
        QVERIFY(ZapiszPlik(plik, t));
        SkryptowaneKomunikaty k;
        ImportujMT940(plik, 7, 5, 698582);
        QVERIFY2(k.ostatni().tekst.endsWith(QStringLiteral("w wierszach: 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
                                                           "18, 19, 20, 21, 22, 23 i 5 dalszych.")),
                 qPrintable(k.ostatni().tekst));
    }

    // An error at an entry in the middle leaves nothing of the file; the database's refusal is
    // told in Polish first, its own text follows cut short.
    void bladCofaCalyPlik()
    {
        // The exception text is over 600 characters long, so the test can check that the details
        // in the message are shortened.
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_TEST 'wstrzyknięty błąd ") + QString(600, u'x')
                                  + QStringLiteral("'"));
        // Fires only on the RC 15,50 entry, the third in the file, after two rows were already
        // inserted. The empty table afterwards shows the whole file is undone, not just the
        // failing entry.
        Wykonaj(dane->baza(), QStringLiteral(
            "CREATE TRIGGER T_TEST FOR RACHUNEK BEFORE INSERT AS BEGIN IF (NEW.CREDIT = 15.5) THEN EXCEPTION E_TEST; END"));
        SkryptowaneKomunikaty k;
        const WynikImportuMT940 w = ImportujMT940(Plik("cp1250.sta"), 7, 5, 698582);
        QVERIFY(!w.zapisano);
        QCOMPARE(w.operacje, 0);
        QCOMPARE(k.ile(), 1);
        QVERIFY2(k.ostatni().tekst.startsWith(QStringLiteral("Import MT-940 przerwany błędem zapisu w bazie danych. Nie "
                                                             "zaimportowano żadnej operacji.\r\n\r\nBaza danych zgłosiła "
                                                             "błąd.\r\nSzczegóły: ")),
                 qPrintable(k.ostatni().tekst));
        // The database text appears once, after the Polish lead; the whole message stays under 500
        // characters.
        QCOMPARE(k.ostatni().tekst.count(QStringLiteral("Szczegóły:")), 1);
        QVERIFY(k.ostatni().tekst.contains(QStringLiteral("wstrzyknięty błąd")));
        QVERIFY(k.ostatni().tekst.size() < 500);
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK")), 0);
    }
};

QTEST_MAIN(TestImportuMT940)
#include "tst_importmt940.moc"
