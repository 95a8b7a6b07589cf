// The JPK_FA import into the sales register: values, rates, dates, contractors added on the
// way, both document modes, the invoices skipped with their messages, the duplicate question,
// nothing written when the file or the database fails.
#include "Baza/Baza.h"
#include "DaneTestowe.h"
#include "Importy/ImportJPKFA.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QtTest>

#include <memory>

namespace {

// Every test starts from this: company 7 and one rate table of kind 30 holding rate 4.3000 for
// currency 698582. With JPKFAPobierzKursWaluty on, kursyIDaty expects that rate, as Money(43000),
// and this table's number on the first document.
const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (50, '2024-01-12', '008/A/NBP/2024', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (51, 4.3000, 1, 698582, 50);
)";

// QX_FIXTURES_DIR is joined to the literal at compile time, so the build fixes the fixture folder.
QString Plik(const char *nazwa) { return QStringLiteral(QX_FIXTURES_DIR "/jpk_fa/") + QString::fromLatin1(nazwa); }
// Turns a UTF-8 literal into a QString; the expected messages contain Polish letters.
QString U(const char *t) { return QString::fromUtf8(t); }

// One REJESTR row as the tests compare it. The field order matches the column order of the query
// in Dokumenty, which fills the struct by aggregate initialisation.
struct Dokument
{
    QString numer;
    QDate data, termin, dataKursu;
    Money netto = 0, kurs = 0;
    int jednostka = 0, waluta = 0, kontrahent = 0, rodzaj = 0, status = -1;
    QString numerTabeli;
};

// Reads company 7's register rows ordered by IDREJESTR, so index 0 is the first row written. The
// number and the table number are trimmed before comparison.
QList<Dokument> Dokumenty(Baza &b)
{
    QList<Dokument> w;
    Transakcja tr(b);
    Zapytanie q(tr, QStringLiteral("SELECT NUMER, DATA, TERMINPLATNOSCI, DATAPRZELI, NETTO, KURS, JEDNOSTKA, IDWALUTA, "
                                   "IDKONTRAHENT, IDRODZAJETABEL, STATUS, NUMERTABELI FROM REJESTR WHERE IDFIRMA = 7 "
                                   "ORDER BY IDREJESTR"));
    q.Otworz();
    // jest starts as "the result is not empty" and then takes Nastepny's answer, so an empty
    // result appends nothing.
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
        w.append({q.Tekst(0).trimmed(), q.Data(1), q.Data(2), q.Data(3), q.Kwota(4), q.Kwota(5), q.Int(6), q.Int(7),
                  q.Int(8), q.Int(9), q.Int(10), q.Tekst(11).trimmed()});
    return w;
}

// A JPK_FA file of January 2024 with the given invoices (the inner XML of each <Faktura>).
QString PlikJPK(const QTemporaryDir &katalog, const QStringList &faktury, const char *nazwa = "jpk.xml")
{
    // The header gives a one-month period. The invoices go in raw, so each must already be
    // well-formed XML.
    QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK><Naglowek><DataOd>2024-01-01</DataOd>"
                   "<DataDo>2024-01-31</DataDo></Naglowek>\n";
    for (const QString &f : faktury)
        t += "<Faktura>" + f.toUtf8() + "</Faktura>\n";
    t += "</JPK>\n";
    const QString plik = katalog.filePath(QString::fromLatin1(nazwa));
    ZapiszPlik(plik, t);
    return plik;
}

// An invoice of the buyer with NIP 5252632498, in EUR, without VAT, with the given fields.
QString Faktura(const QString &numer, const QString &data, const QString &kwoty = QStringLiteral("<P_13_1>100.00</P_13_1>"))
{
    // The placeholders put data in P_1 and numer in P_2A, so arg passes them in that order
    // although the parameters come the other way round. kwoty goes in unchanged; the default is
    // one P_13_1 of 100.00.
    return QStringLiteral("<KodWaluty>EUR</KodWaluty><P_1>%1</P_1><P_2A>%2</P_2A><P_3A>K</P_3A>"
                          "<P_5B>5252632498</P_5B>%3")
        .arg(data, numer, kwoty);
}

// Collects the document number of each question. The title is " PYTANIE", leading space included,
// and the number is the fourth space-separated word, so "Dokument o numerze FV/1 jest ..." gives
// FV/1.
QStringList Pytania(const SkryptowaneKomunikaty &k)
{
    QStringList t;
    for (const ZapisanyKomunikat &z : k.komunikaty())
        if (z.tytul == QStringLiteral(" PYTANIE"))
            t.append(z.tekst.section(QLatin1Char(' '), 3, 3));
    return t;
}

QStringList Teksty(const SkryptowaneKomunikaty &k)
{
    QStringList t;
    for (const ZapisanyKomunikat &z : k.komunikaty())
        t.append(z.tekst);
    return t;
}

} // namespace

// init builds a fresh database and resets the import settings before every test, so the rows,
// contractors and settings a test changes never reach the next one.
class TestImportuJPKFA : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    void init()
    {
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt));
        IDFirma = 7;
        // The import reads these globals, and kursyIDaty changes them, so each test sets them back
        // here.
        UstawDateWalutyJPKFA = true;
        UstawDateWalutyToDataUslugiJPKFA = false;
        JPKFAPobierzKursWaluty = false;
        JPKFAIDRodzajeTabel = 30;
    }
    void cleanup() { dane.reset(); }

    // In the year view the import is refused with an error message; in the month view it is
    // allowed.
    void widokRoczny()
    {
        SkryptowaneKomunikaty k;
        QVERIFY(!MoznaImportowacJPKFA(true));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Funkcja dostępna jest wyłącznie w widoku miesięcznym!"));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QVERIFY(MoznaImportowacJPKFA(false));
    }

    // Gross mode on a JPK_FA(3) file with a namespace prefix, read in a view of another year's
    // January: the foreign invoices become documents, the others are skipped with messages.
    void brutto()
    {
        SkryptowaneKomunikaty k;
        // Scripted answers are used in the order the questions come; both buyers are new in this
        // fresh database.
        k.odpowiedz(KomunikatIdTak); // add the buyer of FV/1/2024
        k.odpowiedz(KomunikatIdTak); // add the buyer of FV/11/2024
        const WynikImportuJPKFA w = ImportujJPKFA(Plik("jpk_fa3.xml"), ImportBrutto, QDate(2025, 1, 10), 7);
        QVERIFY(w.zapisano);
        const QStringList t = Teksty(k);
        // The nine messages are two buyer questions, six skip messages and the summary. The six
        // skip messages plus the two PLN invoices, which get no message, make the eight skipped in
        // the summary.
        QCOMPARE(t.size(), 9);
        QCOMPARE(t[0], U("W bazie danych nie ma jeszcze kontrahenta o nazwie: \r\nKsięgarnia Świętokrzyska Spółka z "
                         "ograniczoną odpowiedzialnością\r\n\r\nCzy dodać do bazy danych ww. kontrahenta oraz "
                         "dokument nr FV/1/2024 ?"));
        QCOMPARE(k.komunikaty()[0].tytul, QStringLiteral("Import dokumentów z JPK FA"));
        QVERIFY(t[1].contains(U("Łódzkie Zakłady Żółwia")));
        QVERIFY(t[2].contains(QStringLiteral("FV/12/2024")) && t[2].contains(QStringLiteral("XYZ")));
        QVERIFY(t[3].contains(QStringLiteral("FV/13/2024")) && t[3].contains(QStringLiteral("brak nabywcy")));
        QVERIFY(t[4].contains(QStringLiteral("FV/14/2024")) && t[4].contains(QStringLiteral("2024-02-30")));
        QVERIFY(t[5].contains(QStringLiteral("FV/15/2024")) && t[5].contains(QStringLiteral("12,50")));
        QVERIFY(t[6].contains(QStringLiteral("FV/16/2024")) && t[6].contains(QStringLiteral("P_1")));
        // the invoice without a number is named by its place in the file; the end counts every
        // invoice written and skipped, the two PLN ones (one without a currency code) included
        QCOMPARE(t[7], U("Brak numeru dokumentu (11. faktura w pliku) - zostanie pominięty."));
        QCOMPARE(t[8], U("Procedura zakończona.\r\n\r\nZapisane faktury: 3.\r\nPominięte faktury: 8 (w tym w "
                         "złotych lub bez kodu waluty: 2)."));

        const QList<Dokument> d = Dokumenty(dane->baza());
        QCOMPARE(d.size(), 3);
        QCOMPARE(d[0].numer, QStringLiteral("FV/1/2024"));
        QCOMPARE(d[0].status, 0);
        // Gross mode writes one document per invoice. 246.0000 here is what oddzielnie splits into
        // 200.0000 and 46.0000 for the same invoice.
        QCOMPARE(d[0].netto, Money(2460000));
        QCOMPARE(d[0].kurs, Money(42746));
        QCOMPARE(d[0].jednostka, 1);
        QCOMPARE(d[0].data, QDate(2024, 1, 15));
        QCOMPARE(d[0].termin, QDate(2024, 1, 15));
        // With the settings init puts in place, the rate day is neither the invoice day nor the
        // delivery day that kursyIDaty's cases give.
        QCOMPARE(d[0].dataKursu, QDate(2024, 1, 12));
        QCOMPARE(d[0].waluta, 698582);
        QCOMPARE(d[0].rodzaj, 0);
        QCOMPARE(d[0].numerTabeli, QString());
        // the same buyer written with "PL" and separators, found among this run's contractors
        QCOMPARE(d[1].kontrahent, d[0].kontrahent);
        QCOMPARE(d[1].netto, Money(1770000));
        QCOMPARE(d[1].kurs, Money(42607));
        QCOMPARE(d[2].numer, QStringLiteral("FV/11/2024"));
        // FV/11 is in another currency, with unit 10 and rate 0.
        QCOMPARE(d[2].waluta, 2);
        QCOMPARE(d[2].jednostka, 10);
        QCOMPARE(d[2].kurs, Money(0));
        QCOMPARE(d[2].netto, Money(3000000));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDFIRMA = 7 AND "
                                                     "NIP = '5252632498'")), 1);
        {
            Transakcja tr(dane->baza());
            Zapytanie q(tr, QStringLiteral("SELECT NAZWA1, NAZWA2, NIP FROM KONTRAHENT WHERE IDKONTRAHENT = :K"));
            q.UstawInt(QStringLiteral("K"), d[2].kontrahent);
            q.Otworz();
            QCOMPARE(q.Tekst(0).trimmed(), U("Łódzkie Zakłady Żółwia"));
            // This buyer was added by name only; its NIP column stays empty.
            QCOMPARE(q.Tekst(2).trimmed(), QString());
        }
        // The import leaves the global default document date set; the test pins the value it
        // expects.
        QCOMPARE(DomyslnaDataDokumentu, QDate(2024, 1, 21));

        // a second import in the view that lists them asks for every invoice already there and
        // writes no duplicate
        SkryptowaneKomunikaty k2;
        // k2 scripts no answers. The three duplicate questions are still asked, and the count
        // staying at 3 shows that no copy was written.
        ImportujJPKFA(Plik("jpk_fa3.xml"), ImportNetto, QDate(2024, 1, 10), 7);
        QStringList pytania;
        for (const ZapisanyKomunikat &z : k2.komunikaty())
            if (z.tytul == QStringLiteral(" PYTANIE"))
                pytania.append(z.tekst);
        QCOMPARE(pytania, (QStringList{
                              U("Dokument o numerze FV/1/2024 jest już wprowadzony.\r\nCzy importować ponownie?"),
                              U("Dokument o numerze FV/10/2024 jest już wprowadzony.\r\nCzy importować ponownie?"),
                              U("Dokument o numerze FV/11/2024 jest już wprowadzony.\r\nCzy importować ponownie?")}));
        QCOMPARE(Dokumenty(dane->baza()).size(), 3);
    }

    // Separate mode: net and VAT apart, one document when there is no VAT; the JPK_FA(4) OSS
    // VAT without its PLN amount stays out of the rate.
    void oddzielnie()
    {
        {
            SkryptowaneKomunikaty k;
            k.odpowiedz(KomunikatIdTak);
            k.odpowiedz(KomunikatIdTak);
            // Separate mode writes the net and VAT parts as two documents with the same number and
            // rate, so FV/1 becomes 200.0000 and then 46.0000. Three invoices give five documents
            // because FV/11, which has no VAT, stays one.
            ImportujJPKFA(Plik("jpk_fa3.xml"), ImportOddzielnie, QDate(2024, 1, 1), 7);
            const QList<Dokument> d = Dokumenty(dane->baza());
            QCOMPARE(d.size(), 5);
            QCOMPARE(d[0].netto, Money(2000000));
            QCOMPARE(d[1].numer, QStringLiteral("FV/1/2024"));
            QCOMPARE(d[1].netto, Money(460000));
            QCOMPARE(d[1].kurs, Money(42746));
            QCOMPARE(d[4].netto, Money(3000000));
        }
        // Only register rows are cleared; the contractors added above stay.
        Wykonaj(dane->baza(), QStringLiteral("DELETE FROM REJESTR WHERE IDFIRMA = 7"));
        SkryptowaneKomunikaty k;
        k.odpowiedz(KomunikatIdTak);
        ImportujJPKFA(Plik("jpk_fa4.xml"), ImportOddzielnie, QDate(2024, 3, 1), 7);
        const QList<Dokument> d = Dokumenty(dane->baza());
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0].netto, Money(2000000));
        QCOMPARE(d[1].netto, Money(420000));
        // The OSS VAT without its PLN amount is left out of the rate, so the net and VAT documents
        // share the same 4.3043.
        QCOMPARE(d[0].kurs, Money(43043));
        QCOMPARE(d[1].kurs, Money(43043));
    }

    // The rate from the table of the rate day, and the rate day by the two settings.
    void kursyIDaty()
    {
        // With rates taken from tables, the first document finds table 50 on its rate day and
        // carries that table's rate and number. The second has no table for its day, so its rate
        // is derived from the VAT and the table number says so. Answering no to the second buyer
        // leaves two documents instead of three.
        JPKFAPobierzKursWaluty = true;
        {
            SkryptowaneKomunikaty k;
            k.odpowiedz(KomunikatIdTak);
            k.odpowiedz(KomunikatIdNie);
            ImportujJPKFA(Plik("jpk_fa3.xml"), ImportNetto, QDate(2024, 1, 1), 7);
            const QList<Dokument> d = Dokumenty(dane->baza());
            QCOMPARE(d.size(), 2);
            QCOMPARE(d[0].kurs, Money(43000));
            QCOMPARE(d[0].numerTabeli, QStringLiteral("008/A/NBP/2024"));
            QCOMPARE(d[0].rodzaj, 30);
            QCOMPARE(d[1].dataKursu, QDate(2024, 1, 15));
            QCOMPARE(d[1].kurs, Money(42607));
            QCOMPARE(d[1].numerTabeli, U("brak, wyliczone z wartości VAT"));
            QCOMPARE(d[1].rodzaj, 30);
        }
        // Each case sets the two date settings and checks only the first document's rate day. When
        // nothing was written, value(0) yields a default Dokument with a null date, so the
        // comparison fails instead of crashing.
        struct Przypadek
        {
            bool faktury, uslugi;
            QDate dataKursu;
        };
        const Przypadek przypadki[] = {
            {true, true, QDate(2024, 1, 11)},    // the delivery date decides
            {false, false, QDate(2024, 1, 15)},  // the invoice date itself
            {false, true, QDate(2024, 1, 11)},
        };
        // Table rates are off again, so only the two date settings vary between the cases.
        JPKFAPobierzKursWaluty = false;
        for (const Przypadek &p : przypadki) {
            Wykonaj(dane->baza(), QStringLiteral("DELETE FROM REJESTR WHERE IDFIRMA = 7"));
            UstawDateWalutyJPKFA = p.faktury;
            UstawDateWalutyToDataUslugiJPKFA = p.uslugi;
            SkryptowaneKomunikaty k;
            ImportujJPKFA(Plik("jpk_fa3.xml"), ImportNetto, QDate(2024, 1, 1), 7);
            QCOMPARE(Dokumenty(dane->baza()).value(0).dataKursu, p.dataKursu);
        }
    }

    // A rate derived beyond what a rate column holds: rate 0 with a warning, the document kept.
    void kursPozaZakresem()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("jpk.xml"));
        // One invoice with VAT 0.01 whose value in zloty is 99999.00. 99999.00 / 0.01 = 9 999 900,
        // more than a rate column holds, so the rate is set to 0 with a warning and the document
        // is still written.
        QVERIFY(ZapiszPlik(plik, QByteArray(
            "<JPK><Naglowek><DataOd>2024-01-01</DataOd><DataDo>2024-01-31</DataDo></Naglowek>"
            "<Faktura><KodWaluty>EUR</KodWaluty><P_1>2024-01-15</P_1><P_2A>FV/9</P_2A><P_5B>5252632498</P_5B>"
            "<P_13_1>1.00</P_13_1><P_14_1>0.01</P_14_1><P_14_1W>99999.00</P_14_1W></Faktura></JPK>")));
        // The buyer exists beforehand, so no question is asked; the two messages are the warning
        // and the summary.
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES ('K', '5252632498', 7)"));
        SkryptowaneKomunikaty k;
        ImportujJPKFA(plik, ImportNetto, QDate(2024, 1, 1), 7);
        QCOMPARE(k.ile(), 2);
        QVERIFY(k.komunikaty()[0].tekst.contains(QStringLiteral("kurs 0")));
        const QList<Dokument> d = Dokumenty(dane->baza());
        QCOMPARE(d.size(), 1);
        QCOMPARE(d[0].kurs, Money(0));
    }

    // Sums beyond what an amount holds never wrap: the invoice is skipped with its message and
    // the others are written.
    void sumyPozaZakresem()
    {
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES ('K', '5252632498', 7)"));
        // One such amount fits, but two of them summed do not, and each of the first five cases
        // sums at least two. In the last two cases 300000000000000.00 fits, but its value in zloty
        // at 4.30, 1 290 000 000 000 000, does not.
        const QString duza = QStringLiteral("900000000000000.00");
        struct Przypadek
        {
            int tryb;
            QString kwoty;
        };
        const Przypadek przypadki[] = {
            {ImportNetto, QStringLiteral("<P_13_1>%1</P_13_1><P_13_2>%1</P_13_2>").arg(duza)},
            {ImportNetto, QStringLiteral("<P_13_1>1</P_13_1><P_14_1>%1</P_14_1><P_14_2>%1</P_14_2>").arg(duza)},
            {ImportNetto, QStringLiteral("<P_13_1>1</P_13_1><P_14_1>1</P_14_1><P_14_1W>%1</P_14_1W>"
                                         "<P_14_2W>%1</P_14_2W>").arg(duza)},
            {ImportBrutto, QStringLiteral("<P_13_1>%1</P_13_1><P_14_1>%1</P_14_1>").arg(duza)},
            {ImportOddzielnie, QStringLiteral("<P_13_1>%1</P_13_1><P_14_1>%1</P_14_1><P_14_2>%1</P_14_2>").arg(duza)},
            // the sums fit, their value in PLN at the rate of the VAT in zloty (4.30) does not
            {ImportNetto, QStringLiteral("<P_13_1>300000000000000.00</P_13_1><P_14_1>1.00</P_14_1>"
                                         "<P_14_1W>4.30</P_14_1W>")},
            {ImportOddzielnie, QStringLiteral("<P_13_1>300000000000000.00</P_13_1><P_14_1>1.00</P_14_1>"
                                              "<P_14_1W>4.30</P_14_1W>")},
        };
        // Each case writes a fresh file with the oversized FV/1 and a plain FV/2. The two messages
        // expected are FV/1's error and the summary, and only FV/2 is written.
        for (const Przypadek &p : przypadki) {
            Wykonaj(dane->baza(), QStringLiteral("DELETE FROM REJESTR WHERE IDFIRMA = 7"));
            QTemporaryDir katalog;
            const QString plik = PlikJPK(katalog, {Faktura(QStringLiteral("FV/1"), QStringLiteral("2024-01-10"), p.kwoty),
                                                   Faktura(QStringLiteral("FV/2"), QStringLiteral("2024-01-11"))});
            SkryptowaneKomunikaty k;
            const WynikImportuJPKFA w = ImportujJPKFA(plik, p.tryb, QDate(2024, 1, 1), 7);
            QVERIFY(w.zapisano);
            QCOMPARE(k.ile(), 2);
            QCOMPARE(k.komunikaty()[0].tytul, QStringLiteral(" BŁĄD !"));
            QVERIFY2(k.komunikaty()[0].tekst.startsWith(QStringLiteral("Faktura nr FV/1: ")), qPrintable(k.komunikaty()[0].tekst));
            QVERIFY(k.komunikaty()[0].tekst.endsWith(U("Faktura zostanie pominięta.")));
            const QList<Dokument> d = Dokumenty(dane->baza());
            QCOMPARE(d.size(), 1);
            QCOMPARE(d[0].numer, QStringLiteral("FV/2"));
        }
    }

    // Every invoice not written is counted at the end, the PLN ones too; one without a number
    // is named by its place in the file, once, and its buyer's question does not offer the
    // document that will not be written.
    void fakturyPominiete()
    {
        // Six invoices: a PLN one, skipped with no message; FV/1, written; three without a number;
        // and FV/6, written. Of the three, the third has currency XYZ, the fourth an impossible
        // date and the fifth a new buyer. The OK answers go to the three skip messages, and the no
        // goes to the buyer question, which names no document. That gives 2 written and 4 skipped,
        // 1 of them in PLN.
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES ('K', '5252632498', 7)"));
        QTemporaryDir katalog;
        // Invoice fields without P_2A, the number element. The placeholders take the currency,
        // date, buyer name and buyer NIP.
        const QString bezNumeru = QStringLiteral("<KodWaluty>%1</KodWaluty><P_1>%2</P_1><P_3A>%3</P_3A><P_5B>%4</P_5B>"
                                                 "<P_13_1>1.00</P_13_1>");
        const QString plik = PlikJPK(
            katalog, {Faktura(QStringLiteral("FV/P"), QStringLiteral("2024-01-10")).replace(QStringLiteral("EUR"), QStringLiteral("PLN")),
                      Faktura(QStringLiteral("FV/1"), QStringLiteral("2024-01-10")),
                      bezNumeru.arg(QStringLiteral("XYZ"), QStringLiteral("2024-01-10"), QStringLiteral("K"), QStringLiteral("5252632498")),
                      bezNumeru.arg(QStringLiteral("EUR"), QStringLiteral("2024-02-30"), QStringLiteral("K"), QStringLiteral("5252632498")),
                      bezNumeru.arg(QStringLiteral("EUR"), QStringLiteral("2024-01-10"), QStringLiteral("Nowy"), QStringLiteral("1111111111")),
                      Faktura(QStringLiteral("FV/6"), QStringLiteral("2024-01-12"))});
        SkryptowaneKomunikaty k;
        for (int odpowiedz : {KomunikatIdOK, KomunikatIdOK, KomunikatIdOK, KomunikatIdNie})
            k.odpowiedz(odpowiedz);
        const WynikImportuJPKFA w = ImportujJPKFA(plik, ImportOddzielnie, QDate(2024, 1, 1), 7);
        QCOMPARE(Teksty(k), (QStringList{
                                U("Faktura bez numeru (3. faktura w pliku): waluta XYZ nie występuje w słowniku walut."
                                  "\r\nFaktura zostanie pominięta."),
                                U("Brak numeru dokumentu (4. faktura w pliku) - zostanie pominięty."),
                                U("Brak numeru dokumentu (5. faktura w pliku) - zostanie pominięty."),
                                U("W bazie danych nie ma jeszcze kontrahenta o nazwie: \r\nNowy\r\n\r\nCzy dodać do bazy "
                                  "danych ww. kontrahenta ?"),
                                U("Procedura zakończona.\r\n\r\nZapisane faktury: 2.\r\nPominięte faktury: 4 (w tym w "
                                  "złotych lub bez kodu waluty: 1)."),
                            }));
        QCOMPARE(w.faktury, 2);
        QCOMPARE(w.pominiete, 4);
        QCOMPARE(Dokumenty(dane->baza()).size(), 2);
    }

    // Content after the file's root element refuses the whole file, wherever the pieces in
    // which the file is read end; what the format allows there (blanks, comments, processing
    // instructions) does not.
    void poKorzeniu_data()
    {
        // The file is padded inside a comment so that the root's closing tag ends at exactly
        // koniecKorzenia bytes, and dalej follows. The rows put that end at the 64 KB mark and one
        // byte past it.
        QTest::addColumn<int>("koniecKorzenia");
        QTest::addColumn<QByteArray>("dalej");
        QTest::addColumn<bool>("przyjety");
        const QByteArray drugi = "<JPK><Faktura><KodWaluty>EUR</KodWaluty><P_1>2024-01-11</P_1><P_2A>FV/B</P_2A>"
                                 "<P_5B>5252632498</P_5B><P_13_1>1.00</P_13_1></Faktura></JPK>\n";
        QTest::newRow("drugi korzeń na granicy 64 KB") << 65536 << drugi << false;
        QTest::newRow("drugi korzeń bajt dalej") << 65537 << drugi << false;
        QTest::newRow("najmniejszy drugi korzeń") << 65536 << QByteArray("<JPK/>") << false;
        QTest::newRow("komentarz i instrukcja") << 65536 << QByteArray("\n<!-- koniec -->\n<?pi x?>\n") << true;
    }
    void poKorzeniu()
    {
        QFETCH(int, koniecKorzenia);
        QFETCH(QByteArray, dalej);
        QFETCH(bool, przyjety);
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES ('K', '5252632498', 7)"));
        QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK><Naglowek><DataOd>2024-01-01</DataOd>"
                       "<DataDo>2024-01-31</DataDo></Naglowek><Faktura><KodWaluty>EUR</KodWaluty><P_1>2024-01-10</P_1>"
                       "<P_2A>FV/A</P_2A><P_5B>5252632498</P_5B><P_13_1>1.00</P_13_1></Faktura><!--";
        const QByteArray koniec = "--></JPK>";
        // The filler is what remains once the text so far and the closing piece are counted:
        // koniecKorzenia - t.size() - koniec.size() bytes of x inside the comment.
        t += QByteArray(koniecKorzenia - t.size() - koniec.size(), 'x') + koniec;
        QCOMPARE(t.size(), koniecKorzenia);
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("jpk.xml"));
        QVERIFY(ZapiszPlik(plik, t + dalej));
        SkryptowaneKomunikaty k;
        const WynikImportuJPKFA w = ImportujJPKFA(plik, ImportNetto, QDate(2024, 1, 1), 7);
        const QList<Dokument> d = Dokumenty(dane->baza());
        // Blanks, a comment and a processing instruction after the root are allowed, and the one
        // invoice is written.
        if (przyjety) {
            QCOMPARE(w.faktury, 1);
            QCOMPARE(d.size(), 1);
            QCOMPARE(d[0].numer, QStringLiteral("FV/A"));
        } else {
            // A second root refuses the file whole: even the complete invoice before it is not
            // written.
            QVERIFY(!w.zapisano);
            QVERIFY(d.isEmpty());
            QVERIFY2(k.komunikaty()[0].tekst.startsWith(U("Nie można odczytać pliku JPK FA: plik nie jest poprawnym "
                                                          "dokumentem XML")),
                     qPrintable(k.komunikaty()[0].tekst));
            QCOMPARE(k.ostatni().tekst, U("Procedura zakończona.\r\n\r\nNie zapisano żadnej faktury."));
        }
    }

    // The duplicate question covers exactly what the register view lists (the company's sales
    // documents of the view's period and group filter), whatever the dates of the file's other
    // invoices; a document of this run counts once the view would list it.
    void duplikatyWidoku_data()
    {
        // Existing rows: FV/1, and FV/2 in group 5, in the first month; FV/3 in the next; FV/4 a
        // purchase; FV/5 in another company. The file holds FV/10 twice. The all-groups view of
        // the first month asks about FV/1, FV/2 and the second FV/10, which the first FV/10 made
        // visible. The next month's view asks only about FV/3, since this run's FV/10 is dated
        // outside it. Index 2 selects group 5, so only FV/2 is asked about.
        QTest::addColumn<int>("indeksGrupy");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QStringList>("pytania");
        QTest::newRow("wszystkie grupy") << GrupaWszystkie << QDate(2024, 1, 31)
                                         << QStringList{"FV/1", "FV/2", "FV/10"};
        QTest::newRow("bez grupy") << GrupaBrak << QDate(2024, 1, 31) << QStringList{"FV/1", "FV/10"};
        QTest::newRow("grupa") << 2 << QDate(2024, 1, 31) << QStringList{"FV/2"};
        QTest::newRow("luty") << GrupaWszystkie << QDate(2024, 2, 1) << QStringList{"FV/3"};
    }
    void duplikatyWidoku()
    {
        QFETCH(int, indeksGrupy);
        QFETCH(QDate, data);
        QFETCH(QStringList, pytania);
        // Company 8 and group 5 back the rows of FV/5 and FV/2.
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (8, 'Inna')"));
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'Eksport')"));
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NIP, IDFIRMA) VALUES "
                                             "(70, 'K', '5252632498', 7)"));
        struct Istniejacy
        {
            const char *numer;
            QDate data;
            int status, firma;
            QVariant grupa;
        };
        const Istniejacy istniejace[] = {
            {"FV/1", QDate(2024, 1, 5), 0, 7, QVariant()},
            {"FV/2", QDate(2024, 1, 6), 0, 7, 5},
            {"FV/3", QDate(2024, 2, 2), 0, 7, QVariant()},
            {"FV/4", QDate(2024, 1, 7), 1, 7, QVariant()},   // a purchase
            {"FV/5", QDate(2024, 1, 8), 0, 8, QVariant()},   // another company
        };
        // The five values bind to :p0 to :p4 in order; a null QVariant leaves IDGRUPA empty.
        for (const Istniejacy &d : istniejace)
            Wykonaj(dane->baza(), QStringLiteral("INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, "
                                                 "JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA) VALUES (:p0, :p1, :p2, :p3, "
                                                 "1, 1, 1, 698582, 70, :p4)"),
                    {d.status, d.firma, QString::fromLatin1(d.numer), d.data, d.grupa});
        // the file's period spans both months, so either view takes it
        QTemporaryDir katalog;
        QStringList faktury;
        for (const char *n : {"FV/1", "FV/10", "FV/2", "FV/3", "FV/4", "FV/5", "FV/10"})
            faktury.append(Faktura(QString::fromLatin1(n), QStringLiteral("2024-01-21")));
        const QString plik = PlikJPK(katalog, faktury);
        QByteArray t;
        {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file's end date moves a month on so that its period covers both views' months.
            // Otherwise the next month's view would refuse the file, as innyMiesiac shows.
            t = f.readAll().replace("<DataDo>2024-01-31</DataDo>", "<DataDo>2024-02-29</DataDo>");
        }
        QVERIFY(ZapiszPlik(plik, t));

        ParametryRejestru widok;
        widok.data = data;
        widok.indeksGrupy = indeksGrupy;
        // A specific group is selected only when the index is above GrupaBrak; the view then
        // filters on group 5.
        widok.idGrupy = indeksGrupy > GrupaBrak ? 5 : 0;
        widok.idFirma = 7;
        SkryptowaneKomunikaty k;
        // Each expected question gets a no, so exactly those invoices are refused. For all groups
        // that leaves 7 - 3 = 4 documents written.
        for (int i = 0; i < pytania.size(); ++i)
            k.odpowiedz(KomunikatIdNie);
        // This overload takes the view itself instead of a date and a company.
        ImportujJPKFA(plik, ImportNetto, widok);
        QCOMPARE(Pytania(k), pytania);
        // every invoice not refused is written
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDFIRMA = 7 AND STATUS = 0 "
                                                     "AND DATA = '2024-01-21'")),
                 7 - int(pytania.size()));
    }

    // A file outside the selected month: the message, nothing written.
    void innyMiesiac()
    {
        // The fixture's period lies outside the view's month, so the import stops after the period
        // message and writes nothing.
        SkryptowaneKomunikaty k;
        const WynikImportuJPKFA w = ImportujJPKFA(Plik("jpk_fa3.xml"), ImportBrutto, QDate(2024, 2, 1), 7);
        QCOMPARE(w.dokumenty, 0);
        QCOMPARE(Teksty(k), (QStringList{U("Zakres dat wybranego pliku JPK FA jest\r\nspoza wybranego miesiąca -> lutego"),
                                         U("Procedura zakończona.\r\n\r\nNie zapisano żadnej faktury.")}));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDFIRMA = 7")), 0);
    }

    // A file that cannot be read whole writes nothing and never brings the program down: the
    // message says in Polish what is wrong and where, the reader's own words follow, cut short.
    void plikNieczytelny_data()
    {
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QString>("powod");
        // A header and one invoice left open, which each case completes or cuts short.
        const QByteArray poczatek = "<?xml version=\"1.0\"?>\n<JPK><Naglowek><DataOd>2024-01-01</DataOd>"
                                    "<DataDo>2024-01-31</DataDo></Naglowek>\n<Faktura><KodWaluty>EUR</KodWaluty>"
                                    "<P_1>2024-01-10</P_1><P_2A>FV/1</P_2A><P_5B>5252632498</P_5B>"
                                    "<P_13_1>1.00</P_13_1>";
        const QString xml = U("plik nie jest poprawnym dokumentem XML");
        QTest::newRow("pusty") << QByteArray() << U("plik jest pusty lub urywa się");
        QTest::newRow("urwany") << QByteArray(poczatek + "<P_3A>Odbio") << U("plik jest pusty lub urywa się");
        // Binary content that is not XML at all.
        QTest::newRow("nie XML") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj <<>> endobj\n") << xml;
        // Entity a holds a run of letters, and each entity from b to k repeats the previous one
        // four times, so k stands for 4^10 = 1 048 576 copies of a. The reason expected is the DTD
        // itself.
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE JPK [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
        for (char c = 'b'; c <= 'k'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1)
                      + ";" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1) + ";\">\n";
        laughs += "]>\n<JPK><Faktura><P_3A>&k;</P_3A></Faktura></JPK>\n";
        QTest::newRow("encje") << laughs << U("plik zawiera deklarację DTD, czego struktura JPK FA nie przewiduje");
        // 60 000 nested elements, deeper than the reader accepts.
        QTest::newRow("zagnieżdżenie") << QByteArray(poczatek + "<P_3A>" + QByteArray("<a>").repeated(60000) + "x"
                                                     + QByteArray("</a>").repeated(60000) + "</P_3A></Faktura></JPK>")
                                       << U("elementy zagnieżdżone głębiej");
        // one text running on for megabytes is refused before the reader holds it all
        QTest::newRow("olbrzymie pole") << QByteArray(poczatek + "<P_3A>" + QByteArray(17 * 1024 * 1024, 'x')
                                                      + "</P_3A></Faktura></JPK>")
                                        << U("pole, znacznik lub tekst dłuższy niż 512 KB");
    }
    // Only the message's first line is checked: the Polish reason, the position as "wiersz N,
    // kolumna M" and the closing sentence. The reader's own English terms may appear only after
    // that line, and the whole message stays under 500 characters.
    void plikNieczytelny()
    {
        QFETCH(QByteArray, tresc);
        QFETCH(QString, powod);
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NIP, IDFIRMA) VALUES ('K', '5252632498', 7)"));
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("jpk.xml"));
        QVERIFY(ZapiszPlik(plik, tresc));
        SkryptowaneKomunikaty k;
        const WynikImportuJPKFA w = ImportujJPKFA(plik, ImportBrutto, QDate(2024, 1, 1), 7);
        QCOMPARE(w.dokumenty, 0);
        QCOMPARE(k.ile(), 2);
        const QString t = k.komunikaty()[0].tekst;
        QCOMPARE(k.komunikaty()[0].tytul, QStringLiteral(" BŁĄD !"));
        const QString zdanie = t.section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY2(zdanie.startsWith(U("Nie można odczytać pliku JPK FA: ") + powod), qPrintable(t));
        QVERIFY2(zdanie.contains(QRegularExpression(QStringLiteral("wiersz \\d+, kolumna \\d+"))), qPrintable(t));
        QVERIFY2(zdanie.endsWith(U("Nie zaimportowano żadnego dokumentu.")), qPrintable(t));
        // the reader's words only as the detail
        QVERIFY2(!zdanie.contains(QRegularExpression(QStringLiteral("[Ee]nd of|[Ee]ntity|[Ee]xpected"))), qPrintable(t));
        QVERIFY(t.size() < 500);
        QCOMPARE(k.ostatni().tekst, U("Procedura zakończona.\r\n\r\nNie zapisano żadnej faktury."));
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDFIRMA = 7")), 0);
    }

    // A broken file or a database error in the middle: nothing of the file stays; the database's
    // refusal is told in Polish first, its own text follows cut short.
    void nicPolowicznie()
    {
        {
            // A damaged fixture first: an error message and the summary, with nothing written.
            SkryptowaneKomunikaty k;
            ImportujJPKFA(Plik("jpk_uszkodzony.xml"), ImportBrutto, QDate(2024, 1, 1), 7);
            QCOMPARE(k.ile(), 2);
            QVERIFY(k.komunikaty()[0].tekst.contains(U("Nie zaimportowano żadnego dokumentu.")));
        }
        // The exception text runs past 600 characters, which shows the message is cut to under
        // 500.
        Wykonaj(dane->baza(), QStringLiteral("CREATE EXCEPTION E_TEST 'wstrzyknięty błąd ") + QString(600, u'x')
                                  + QStringLiteral("'"));
        // The trigger refuses any register row with NETTO 300, so the import fails at that
        // document. The counts below show that none of its documents, and none of the contractors
        // it added, remain.
        Wykonaj(dane->baza(), QStringLiteral(
            "CREATE TRIGGER T_TEST FOR REJESTR BEFORE INSERT AS BEGIN IF (NEW.NETTO = 300) THEN EXCEPTION E_TEST; END"));
        SkryptowaneKomunikaty k;
        k.odpowiedz(KomunikatIdTak);
        k.odpowiedz(KomunikatIdTak);
        const WynikImportuJPKFA w = ImportujJPKFA(Plik("jpk_fa3.xml"), ImportNetto, QDate(2024, 1, 1), 7);
        QVERIFY(!w.zapisano);
        // The database error is the second-to-last message; the last one is the summary.
        const QString blad = k.komunikaty().value(k.ile() - 2).tekst;
        QVERIFY2(blad.section(QStringLiteral("\r\n"), 0, 0) == U("Import JPK FA przerwany błędem zapisu w bazie danych. "
                                                                  "Nie zaimportowano żadnego dokumentu."),
                 qPrintable(blad));
        QVERIFY(blad.contains(U("wstrzyknięty błąd")));
        // the database's sentence and its details, "Szczegóły:" once
        QVERIFY2(blad.section(QStringLiteral("\r\n"), 2).startsWith(U("Baza danych zgłosiła błąd.\r\nSzczegóły: ")),
                 qPrintable(blad));
        QCOMPARE(blad.count(U("Szczegóły:")), 1);
        QVERIFY(blad.size() < 500);
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDFIRMA = 7")), 0);
        // The buyers added in this run are gone too; the contractors are undone together with the
        // documents.
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDFIRMA = 7")), 0);
    }
};

QTEST_MAIN(TestImportuJPKFA)
#include "tst_importjpkfa.moc"
