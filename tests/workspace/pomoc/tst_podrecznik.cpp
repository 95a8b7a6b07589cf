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
        const QStringList rozdzialy = {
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
        struct Op
        {
            QDate data;
            const char *wplata, *wyplata, *kurs;
        };
        const Op ops[] = {
            {QDate(2025, 3, 3), "1000", "0", "4.2"},   {QDate(2025, 3, 10), "500", "0", "4.3"},
            {QDate(2025, 3, 17), "0", "1200", "4.25"}, {QDate(2025, 3, 20), "400", "0", "4.1"},
            {QDate(2025, 3, 24), "0", "500", "4.18"},
        };
        QList<int> idy;
        for (const Op &o : ops) {
            NowaOperacja n;
            n.data = o.data;
            n.debet = Kw(o.wplata);
            n.credit = Kw(o.wyplata);
            n.kurs = Kw(o.kurs);
            idy << DodajOperacjeTestowa(konto, n);
        }
        {
            SkryptowaneKomunikaty komunikaty;
            QVector<PozycjaWidoku> widok = WczytajPozycjeWidoku(konto);
            for (int i = 0; i < widok.size(); ++i)
                QVERIFY(ZaksiegujOperacje(widok, i));
            QCOMPARE(komunikaty.ile(), 0);
        }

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
};

QTEST_MAIN(TestPodrecznik)
#include "tst_podrecznik.moc"
