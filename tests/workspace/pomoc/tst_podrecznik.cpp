// The user's manual and this version's notes as the build leaves them in the program folder:
// real PDFs (read back by pdftotext) with every chapter; "Podręcznik" (F1) asks the desktop to
// open the manual of the program folder; and the manual's FIFO and AVG example agrees with what
// the posting engine stores for the same five operations.
#include "DaneTestowe.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Main/Main.h"
#include "NagranaPowloka.h"
#include "RachunekTestowy.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

const QString FolderBudowy = QStringLiteral(QX_PROGRAM_DIR "/");

// The text of a PDF as pdftotext reads it (UTF-8), empty when it cannot be read.
QString TekstPdf(const QString &plik)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), plik, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext may break a long heading; compare with single blanks
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The lines of each page of a PDF, in order (pdftotext ends every page with a form feed), each
// with single blanks.
QList<QStringList> WierszeStronPdf(const QString &plik)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), plik,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList strony = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!strony.isEmpty() && strony.last().trimmed().isEmpty())
        strony.removeLast();
    QList<QStringList> wynik;
    for (QString &s : strony) {
        s.replace(QChar(0x00A0), QLatin1Char(' '));
        QStringList wiersze;
        for (const QString &w : s.split(QLatin1Char('\n')))
            if (!w.trimmed().isEmpty())
                wiersze << w.simplified();
        wynik << wiersze;
    }
    return wynik;
}

// The text of each page of a PDF, in order, with single blanks.
QStringList StronyPdf(const QString &plik)
{
    QStringList strony;
    for (const QStringList &wiersze : WierszeStronPdf(plik))
        strony << wiersze.join(QLatin1Char(' '));
    return strony;
}

// The chapters of the manual, as its headings and its contents page name them.
QStringList Rozdzialy()
{
    return {
        QStringLiteral("1. Do czego służy program"),
        QStringLiteral("2. Pierwsze uruchomienie"),
        QStringLiteral("3. Firmy, kontrahenci, waluty i rachunki walutowe"),
        QStringLiteral("4. Tabele kursów i pobieranie kursów NBP"),
        QStringLiteral("5. Operacje na rachunku walutowym i ich księgowanie (FIFO i AVG)"),
        QStringLiteral("6. Dokumenty i ich rozliczenia"),
        QStringLiteral("7. Zestawienia, wydruki i pliki PDF"),
        QStringLiteral("8. Eksport do arkusza kalkulacyjnego"),
        QStringLiteral("9. Import wyciągów MT940 i faktur z JPK_FA"),
        QStringLiteral("10. Archiwizacja i kopie bazy danych"),
        QStringLiteral("11. Hasło startowe i ustawienia programu"),
        QStringLiteral("12. Praca w sieci: kilka stanowisk i serwer Firebird"),
        QStringLiteral("13. Gdy coś nie działa"),
        QStringLiteral("Dodatek A. Skróty klawiszowe"),
        QStringLiteral("Dodatek B. Foldery i pliki programu"),
        QStringLiteral("Dodatek C. Słowniczek"),
    };
}

// The sections the contents page lists under their chapters: the chapter's index in Rozdzialy()
// and the section's heading, as the contents entry names it.
struct Sekcja
{
    int rozdzial;
    const char *naglowek;
};
const Sekcja Sekcje[] = {
    {4, "Przelew na drugi rachunek własny"},
    {4, "Korekta PLN operacji"},
    {5, "Przedpłaty (zaliczki)"},
    {5, "Korekta PLN dokumentu i zapłaty"},
    {5, "Zasady usuwania"},
};

// One operation of a worked example of the manual.
struct OperacjaPrzykladu
{
    QDate data;
    const char *wplata, *wyplata, *kurs;
};

// Inserts the example's operations (rates per `jednostka` units) into the account and posts them
// in order; their ids, empty when a posting was refused or asked anything.
QList<int> ZaksiegujPrzyklad(int konto, const QList<OperacjaPrzykladu> &ops, int jednostka)
{
    QList<int> idy;
    for (const OperacjaPrzykladu &o : ops) {
        NowaOperacja n;
        n.data = o.data;
        n.debet = Kw(o.wplata);
        n.credit = Kw(o.wyplata);
        n.kurs = Kw(o.kurs);
        n.jednostka = jednostka;
        idy << DodajOperacjeTestowa(konto, n);
    }
    SkryptowaneKomunikaty komunikaty;
    QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
    for (int i = 0; i < widok.size(); ++i)
        if (!ZaksiegujOperacje(widok, i))
            return {};
    return komunikaty.ile() == 0 ? idy : QList<int>{};
}

QString WersjaPelnaBudowy()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QX_WERSJA_MAJOR)
        .arg(QX_WERSJA_MINOR, 2, 10, QLatin1Char('0'))
        .arg(QX_WERSJA_RELEASE, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestPodrecznik : public QObject
{
    Q_OBJECT

private slots:
    // Both documents are in the program folder, are PDFs, and hold what the user looks for.
    void dokumentyWFolderzeProgramu()
    {
        const QString podrecznik = FolderBudowy + QStringLiteral("podrecznik.pdf");
        const QString aktualizacje = FolderBudowy + QStringLiteral("Aktualizacje.pdf");
        for (const QString &plik : {podrecznik, aktualizacje}) {
            QFile f(plik);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(plik));
            QCOMPARE(f.read(5), QByteArray("%PDF-"));
        }

        const QString tekst = TekstPdf(podrecznik);
        QVERIFY2(!tekst.isEmpty(), "pdftotext could not read podrecznik.pdf");
        const QStringList rozdzialy = Rozdzialy();
        for (const QString &r : rozdzialy) {
            // once in the table of contents, once as the chapter's heading
            QVERIFY2(tekst.count(r) >= 2, qPrintable(r));
        }
        QVERIFY(tekst.contains(QStringLiteral("Wersja programu ") + WersjaPelnaBudowy()));
        // the pictures of the windows are in it
        QProcess obrazy;
        obrazy.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), podrecznik});
        QVERIFY(obrazy.waitForFinished(60000));
        QVERIFY2(obrazy.readAllStandardOutput().count('\n') > 20, "the manual holds the pictures of the windows");

        const QString nowosci = TekstPdf(aktualizacje);
        QVERIFY(nowosci.contains(QStringLiteral("Co nowego w wersji ") + WersjaPelnaBudowy()));
        QVERIFY(nowosci.contains(QStringLiteral("Obliczenia")));
    }

    // The contents page gives, for every chapter, the page it starts on, for every section it
    // lists the page that holds its heading, and every page of both documents carries its number
    // in the footer.
    void spisTresciZeStronami()
    {
        const QList<QStringList> wiersze = WierszeStronPdf(FolderBudowy + QStringLiteral("podrecznik.pdf"));
        QStringList strony;
        for (const QStringList &w : wiersze)
            strony << w.join(QLatin1Char(' '));
        QVERIFY2(strony.size() > 20, "pdftotext could not read podrecznik.pdf page by page");
        const QString spis = strony.first();
        const int poczatek = spis.indexOf(QStringLiteral("Spis treści"));
        QVERIFY(poczatek >= 0);
        const QString wpisy = spis.mid(poczatek);
        // "1. Do czego służy program 2": the heading's text, then its page
        const auto stronaWpisu = [&wpisy](const QString &naglowek) {
            const QRegularExpression wpis(QRegularExpression::escape(naglowek) + QStringLiteral(" (\\d+)(?: |$)"));
            const QRegularExpressionMatch m = wpis.match(wpisy);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        QList<int> stronyRozdzialow;
        int poprzednia = 1;
        for (const QString &rozdzial : Rozdzialy()) {
            const int strona = stronaWpisu(rozdzial);
            QVERIFY2(strona > poprzednia && strona <= strony.size(), qPrintable(rozdzial));
            QVERIFY2(strony.at(strona - 1).startsWith(rozdzial),
                     qPrintable(rozdzial + QStringLiteral(" -> strona %1: ").arg(strona) + strony.at(strona - 1).left(80)));
            stronyRozdzialow << strona;
            poprzednia = strona;
        }
        // a section's page lies within its chapter and holds its heading as a line of its own
        for (const Sekcja &s : Sekcje) {
            const QString naglowek = QString::fromUtf8(s.naglowek);
            const int strona = stronaWpisu(naglowek);
            const int od = stronyRozdzialow.at(s.rozdzial);
            const int doStrony = s.rozdzial + 1 < stronyRozdzialow.size() ? stronyRozdzialow.at(s.rozdzial + 1) - 1
                                                                          : strony.size();
            QVERIFY2(strona >= od && strona <= doStrony,
                     qPrintable(naglowek + QStringLiteral(" -> strona %1, rozdział na stronach %2-%3").arg(strona).arg(od).arg(doStrony)));
            QVERIFY2(wiersze.at(strona - 1).contains(naglowek),
                     qPrintable(naglowek + QStringLiteral(" -> strona %1: ").arg(strona) + strony.at(strona - 1).left(80)));
        }
        for (const QString &plik : {QStringLiteral("podrecznik.pdf"), QStringLiteral("Aktualizacje.pdf")}) {
            const QStringList s = plik == QLatin1String("podrecznik.pdf") ? strony : StronyPdf(FolderBudowy + plik);
            QVERIFY(!s.isEmpty());
            for (int i = 0; i < s.size(); ++i)
                QVERIFY2(s.at(i).endsWith(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(s.size())),
                         qPrintable(plik + QStringLiteral(": strona %1").arg(i + 1)));
        }
    }

    // "Podręcznik" and F1 open the manual of the program folder through the desktop seam, with
    // no error box.
    void podrecznikZMenu()
    {
        DaneTestowe dane;
        DodajFirmeTestowa();
        const QString poprzedniFolder = FolderProgramu;
        FolderProgramu = FolderBudowy;
        IDFirma = FirmaTestowa;
        Uhl = false;
        UslugiOkna.PobierzKomunikaty = [] {};
        UslugiOkna.PokazKomunikat = [] {};
        {
            SkryptowaneKomunikaty komunikaty;
            NagranaPowloka powloka;
            TfrmMain okno;
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QCOMPARE(okno.mmPodrecznik->shortcut(), QKeySequence(Qt::Key_F1));
            okno.mmPodrecznik->trigger();
            QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(FolderBudowy + QStringLiteral("podrecznik.pdf"))});
            QCOMPARE(komunikaty.ile(), 0);
            ZamknijBezPytania = true;
            okno.close();
        }
        ZamknijBezPytania = false;
        FolderProgramu = poprzedniFolder;
    }

    // The manual's example (chapter 5): the five operations posted by the engine give the
    // figures the manual prints, and the manual prints them.
    void przykladFifoIAvg()
    {
        DaneTestowe dane;
        DodajFirmeTestowa();
        const int konto = DodajKontoTestowe();
        const QList<int> idy = ZaksiegujPrzyklad(konto,
                                                 {
                                                     {QDate(2025, 3, 3), "1000", "0", "4.2"},
                                                     {QDate(2025, 3, 10), "500", "0", "4.3"},
                                                     {QDate(2025, 3, 17), "0", "1200", "4.25"},
                                                     {QDate(2025, 3, 20), "400", "0", "4.1"},
                                                     {QDate(2025, 3, 24), "0", "500", "4.18"},
                                                 },
                                                 1);
        QCOMPARE(idy.size(), 5);

        struct Wynik
        {
            int nr;
            const char *saldo, *fifo, *historFifo, *avg, *historAvg;
        };
        const Wynik oczekiwane[] = {
            {1, "1000", "0", "0", "0", "0"},
            {2, "1500", "0", "0", "0", "0"},
            {3, "300", "40", "4.2167", "20.04", "4.2333"},
            {4, "700", "0", "0", "0", "0"},
            {5, "200", "-20", "4.22", "-12.65", "4.2053"},
        };
        Transakcja tr(dane.baza());
        Zapytanie q(tr, QStringLiteral("SELECT SALDO, ROZNICADODATNIA, HISTORFIFO, RAVG, HISTORAVG, DEBET - DEBETROZLICZ"
                                       " FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
        Money pozostalo = 0;
        for (const Wynik &w : oczekiwane) {
            q.UstawInt(QStringLiteral("ID"), idy.at(w.nr - 1));
            q.Otworz();
            QVERIFY(!q.Eof());
            QCOMPARE(q.Kwota(0), Kw(w.saldo));
            QCOMPARE(q.Kwota(1), Kw(w.fifo));
            QCOMPARE(q.Kwota(2), Kw(w.historFifo));
            QCOMPARE(q.Kwota(3), Kw(w.avg));
            QCOMPARE(q.Kwota(4), Kw(w.historAvg));
            if (w.nr == 4)
                pozostalo = q.Kwota(5);
            q.Zamknij();
        }
        tr.Commit();
        // what is left after the example: 200,00 EUR of deposit 4 at 4,1000
        QCOMPARE(pozostalo, Kw("200"));
        QCOMPARE(WartoscPLN(pozostalo, Kw("4.1"), 1), Kw("820"));

        const QString tekst = TekstPdf(FolderBudowy + QStringLiteral("podrecznik.pdf"));
        for (const char *liczba : {"Różnica FIFO: 5 100,00 − 5 060,00 = +40,00 zł",
                                   "Różnica AVG: (4,2500 − 4,2333) × 1 200,00 = 0,0167 × 1 200,00 = +20,04 zł",
                                   "Różnica FIFO: 2 090,00 − 2 110,00 = −20,00 zł",
                                   "Różnica AVG: (4,1800 − 4,2053) × 500,00 = −0,0253 × 500,00 = −12,65 zł",
                                   "4,2167", "2 110,00 ÷ 500,00 = 4,2200",
                                   "Dla salda równego 200,00 EUR wartość w PLN wynosi: 820,00"}) {
            // the manual writes thousands with a no-break space; pdftotext gives it back as one
            QString t = tekst;
            t.replace(QChar(0x00A0), QLatin1Char(' '));
            QVERIFY2(t.contains(QString::fromUtf8(liczba)), liczba);
        }
    }

    // The manual's example of a currency quoted per 100 units (HUF, chapter 5): the engine
    // stores what the manual works out by hand, and the manual prints it.
    void przykladZaStoJednostek()
    {
        DaneTestowe dane;
        DodajFirmeTestowa();
        const int konto = DodajKontoTestowe();
        const QList<int> idy = ZaksiegujPrzyklad(konto,
                                                 {
                                                     {QDate(2025, 4, 1), "100000", "0", "1.05"},
                                                     {QDate(2025, 4, 8), "50000", "0", "1.0813"},
                                                     {QDate(2025, 4, 15), "0", "120000", "1.0466"},
                                                 },
                                                 100);
        QCOMPARE(idy.size(), 3);
        const int wyplata = idy.last();
        Transakcja tr(dane.baza());
        Zapytanie q(tr, QStringLiteral("SELECT SALDO, ROZNICADODATNIA, HISTORFIFO, RAVG, HISTORAVG, JEDNOSTKA"
                                       " FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
        q.UstawInt(QStringLiteral("ID"), wyplata);
        q.Otworz();
        QVERIFY(!q.Eof());
        QCOMPARE(q.Kwota(0), Kw("30000"));
        QCOMPARE(q.Kwota(1), Kw("-10.34"));
        QCOMPARE(q.Kwota(2), Kw("1.0552"));
        QCOMPARE(q.Kwota(3), Kw("-16.56"));
        QCOMPARE(q.Kwota(4), Kw("1.0604"));
        QCOMPARE(q.Int(5), 100);
        q.Zamknij();
        tr.Commit();
        QCOMPARE(WartoscPLN(Kw("120000"), Kw("1.0466"), 100), Kw("1255.92"));

        QString tekst = TekstPdf(FolderBudowy + QStringLiteral("podrecznik.pdf"));
        tekst.replace(QChar(0x00A0), QLatin1Char(' '));
        for (const char *liczba : {"Różnica FIFO: 1 255,92 − 1 266,26 = −10,34 zł", "≈ 1,0552 / 100",
                                   "≈ 1,0604 / 100",
                                   "Różnica AVG: (1,0466 − 1,0604) × 120 000,00 ÷ 100 = −0,0138 × 1 200 = −16,56 zł"})
            QVERIFY2(tekst.contains(QString::fromUtf8(liczba)), liczba);
    }
};

QTEST_MAIN(TestPodrecznik)
#include "tst_podrecznik.moc"
