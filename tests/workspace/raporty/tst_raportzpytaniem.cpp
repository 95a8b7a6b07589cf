// A report started from a window: the print question's answer sets the output flags and sends
// the report to the print seam, the open seam or the PDF service; cancel writes nothing.
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Dialogi/PytanieWydruk_Wex.h"
#include "Raporty/WydrukZPytaniem.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

class TestRaportZPytaniem : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the button pressed, the expected return value, and how many prints, opens and
    // PDF save dialogs should be recorded.
    void odpowiedzi_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<int>("drukowane");
        QTest::addColumn<int>("otwarte");
        QTest::addColumn<int>("dialogiPdf");
        QTest::newRow("podgląd") << QStringLiteral("podglad") << true << 0 << 1 << 0;
        QTest::newRow("bezpośredni") << QStringLiteral("bezposredni") << true << 1 << 0 << 0;
        // The recorded shell does not accept the save, so a PDF answer returns false.
        QTest::newRow("PDF, zapis anulowany") << QStringLiteral("pdf") << false << 0 << 0 << 1;
        QTest::newRow("anuluj") << QStringLiteral("anuluj") << false << 0 << 0 << 0;
    }
    void odpowiedzi()
    {
        QFETCH(QString, przycisk);
        QFETCH(bool, wynik);
        QFETCH(int, drukowane);
        QFETCH(int, otwarte);
        QFETCH(int, dialogiPdf);
        TymczasowyDom dom;
        UstawGlobalneProgramu(dom);
        // Each row gets a fresh folder. The trailing slash matters because the template path is
        // built by concatenation below.
        FolderProgramu = dom.sciezka(QStringLiteral("program/"));
        FolderWydrukow = dom.sciezka(QStringLiteral("wydruki"));
        QDir().mkpath(FolderProgramu);
        // A title field and a WIERSZE block that is repeated once per table row with field N.
        ZapiszPlik(FolderProgramu + QStringLiteral("r.rtf"), "{\\rtf1 <<TYTUL>> <<WIERSZE>><<N>>\\par <</WIERSZE>>}");
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;

        // A single row with N = 7.
        TabelaRaportu t({QStringLiteral("N")});
        t.DodajWiersz({WartoscRaportu::Liczba(7)});
        RaportRtf r;
        r.szablon = QStringLiteral("r.rtf");
        r.plikWynikowy = QStringLiteral("Wynik.rtf");
        r.nazwaPdf = QStringLiteral("Wynik");
        r.zbior = &t;
        // Records whether the preparation callback ran, which it must not do on cancel.
        bool przygotowany = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = qobject_cast<TfrmPytanieWydruk *>(w);
            if (!o)
                return;
            QPushButton *b = przycisk == QLatin1String("podglad") ? o->bbtnPodglad
                             : przycisk == QLatin1String("bezposredni") ? o->bbtnBezposredni
                             : przycisk == QLatin1String("pdf") ? o->bbtnPDF
                                                                : o->bbtnAnuluj;
            b->click();
        });
        // The callback adds TYTUL only after the question has been answered.
        const bool w = RaportZPytaniem(QStringLiteral("Czy drukować zestawienie ?"), r, [&](RaportRtf &rr) {
            przygotowany = true;
            rr.zmienne.insert(QStringLiteral("TYTUL"), WartoscRaportu::Tekst(QStringLiteral("Ż")));
        });
        ZatrzymajOdpowiadanie();
        QCOMPARE(w, wynik);
        QCOMPARE(powloka.drukowane.size(), drukowane);
        QCOMPARE(powloka.otwarte.size(), otwarte);
        QCOMPARE(powloka.dialogi.size(), dialogiPdf);
        QCOMPARE(komunikaty.ile(), 0);
        const QString plik = QDir(FolderWydrukow).filePath(QStringLiteral("Wynik.rtf"));
        // On cancel nothing is prepared and no file is written.
        if (przycisk == QLatin1String("anuluj")) {
            QVERIFY(!przygotowany);
            QVERIFY(!QFile::exists(plik));
        } else {
            // Every other answer sets the output flags and writes the same RTF: the escaped title
            // and the block once with 7.
            QCOMPARE(WydrukBezposredni, przycisk == QLatin1String("bezposredni"));
            QCOMPARE(WydrukDoPDF, przycisk == QLatin1String("pdf"));
            QCOMPARE(CzytajPlik(plik), QByteArray("{\\rtf1 \\'af 7\\par }"));
        }
    }
};

QTEST_MAIN(TestRaportZPytaniem)
#include "tst_raportzpytaniem.moc"
