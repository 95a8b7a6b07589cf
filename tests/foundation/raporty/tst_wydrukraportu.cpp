// The report output and the PDF service: a two-row report through the real LibreOffice read
// back with pdftotext, the output flags reaching the desktop seams, failed conversions that
// keep the earlier PDF, and the LibreOffice settings.
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Raporty/KonwersjaPdf.h"
#include "Raporty/ProszeCzekac.h"
#include "Raporty/WydrukRaportu.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A contractor name holding RTF's special characters (braces, backslash) plus quotes and a Polish
// letter. wyjscieRaportu checks it is escaped in the RTF, and the PDF and text checks expect it
// back unchanged.
const QString Kontrahent = QStringLiteral("A{B}\\C \"Ż\"");

// Takes soffice from PATH and falls back to /usr/bin/soffice when none is found. The fallback may
// not exist, so domyslnaSciezkaSOffice compares against QFile::exists of this same result rather
// than assuming LibreOffice is installed.
QString Soffice()
{
    const QString s = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return s.isEmpty() ? QStringLiteral("/usr/bin/soffice") : s;
}

// A program of the test's own standing in for soffice.
QString FalszywySoffice(const QString &folder, const QByteArray &skrypt)
{
    // The script is always named soffice and lies directly in the given folder, so a shell script
    // can locate files beside itself through dirname "$0".
    const QString sciezka = QDir(folder).filePath(QStringLiteral("soffice"));
    ZapiszPlik(sciezka, "#!/bin/sh\n" + skrypt);
    // The owner execute bit is added to the existing permissions; without it the script could not
    // be started as a program.
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFile::ExeOwner);
    return sciezka;
}

// Runs pdftotext with UTF-8 output and "-" as the output file, so the text arrives on stdout. If
// it does not finish within 30 s the result is empty, and every later contains check fails with
// that empty text shown.
QString TekstPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestWydrukRaportu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    // The two-row data set. Raport() stores only a raw pointer to it in zbior, so it must outlive
    // every report built in a test; cleanup therefore resets it before the temporary home.
    std::unique_ptr<TabelaRaportu> tabela;

    // Builds a new report description on each call. The template is proba.rtf, which init copies
    // into FolderProgramu. ZmienneFirmy() is read at call time, so it picks up the company globals
    // that init set; three test variables fill the remaining template fields.
    RaportRtf Raport()
    {
        RaportRtf r;
        r.szablon = QStringLiteral("proba.rtf");
        r.plikWynikowy = QStringLiteral("Zestawienie.rtf");
        r.nazwaPdf = QStringLiteral("Zestawienie");
        r.zmienne = ZmienneFirmy();
        r.zmienne.insert(QStringLiteral("RODZAJ"), WartoscRaportu::Tekst(QStringLiteral("sprzedaż")));
        r.zmienne.insert(QStringLiteral("SUMADODATNIA"), WartoscRaportu::Tekst(QStringLiteral("+ 12,50 PLN")));
        r.zmienne.insert(QStringLiteral("SUMAUJEMNA"), WartoscRaportu::Tekst(QStringLiteral("- 3,20 PLN")));
        r.zbior = tabela.get();
        return r;
    }

private slots:
    // A Polish default locale makes amounts print with a decimal comma and no-break-space
    // grouping, which every expected string below assumes.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    void init()
    {
        // Each test function gets a fresh temporary home, so files and remembered folders do not
        // leak from one test to the next.
        dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*dom);
        // The trailing slash matters because templates are joined by plain concatenation, both at
        // the copy below and in the missing-template message that wyjscieRaportu checks.
        FolderProgramu = dom->sciezka(QStringLiteral("program/"));
        FolderWydrukow = dom->sciezka(QStringLiteral("wydruki"));
        QDir().mkpath(FolderProgramu);
        QDir().mkpath(dom->sciezka(QStringLiteral("pdf")));
        QVERIFY(QFile::copy(QStringLiteral(QX_FIXTURES_DIR "/raporty/proba.rtf"), FolderProgramu + QStringLiteral("proba.rtf")));
        FirmaNazwa1 = QStringLiteral("Kantor Żółw Sp. z o.o.");
        FirmaUlica = QStringLiteral("Świętokrzyska");
        FirmaNumerDomu = QStringLiteral("12/3");
        FirmaKodPocztowy = QStringLiteral("00-950");
        FirmaMiejscowosc = QStringLiteral("Łódź");
        FirmaNIP = QStringLiteral("525-123-45-67");
        tabela = std::make_unique<TabelaRaportu>(
            QStringList{QStringLiteral("NUMER"), QStringLiteral("NAZWA1"), QStringLiteral("NETTO"), QStringLiteral("KURS"), QStringLiteral("DATA")});
        // Amounts are held in ten-thousandths and rates in four decimals. Kwota(12345678900) is 1
        // 234 567,8900 and prints as "1 234 567,89", and Kurs(42345) prints as "4,2345". The
        // second row's -32000 becomes "-3,20" and 10000 becomes "1,0000".
        tabela->DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("FV 1/2025")), WartoscRaportu::Tekst(Kontrahent),
                             WartoscRaportu::Kwota(12345678900), WartoscRaportu::Kurs(42345),
                             WartoscRaportu::Data(QDate(2025, 1, 3))});
        tabela->DodajWiersz({WartoscRaportu::Tekst(QStringLiteral("FK 2/2025")), WartoscRaportu::Tekst(QStringLiteral("Gęśla Jaźń")),
                             WartoscRaportu::Kwota(-32000), WartoscRaportu::Kurs(10000),
                             WartoscRaportu::Data(QDate(2025, 2, 28))});
        // By default neither PDF nor direct print is set, so a report opens its RTF. The
        // two-minute conversion limit is lowered to 1.5 s only in the failure cases.
        WydrukDoPDF = WydrukBezposredni = false;
        EmbeddedPDF = false;
        OpenPDF = true;
        LimitCzasuKonwersjiMs = 120000;
    }

    void cleanup()
    {
        // The table goes first, then the home that holds the report files.
        tabela.reset();
        dom.reset();
    }

    void proponowanaNazwa()
    {
        // The proposed name is the base name followed by _dd_MM_yyyy; 3 January 2025 gives
        // _03_01_2025.
        QCOMPARE(ProponowanaNazwaPdf(QStringLiteral("Rozliczenia"), QDate(2025, 1, 3)), QStringLiteral("Rozliczenia_03_01_2025"));
    }

    // The whole path: template filled, PDF made by the real LibreOffice in a private folder,
    // every value found in the PDF text, the PDF opened; a file named after the RTF in the
    // chosen folder is not touched. The RTF read back as text keeps escaped values literal.
    void raportDoPdfPrzezLibreOffice()
    {
        // The recording shell stores every file dialog, opened URL and printed file. The scripted
        // messages count the message boxes that were shown.
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;
        const QString folderPdf = dom->sciezka(QStringLiteral("pdf"));
        // A file carrying the RTF's base name is placed in the target folder in advance. The check
        // further down shows that only the file picked in the dialog is written and this one is
        // left alone.
        ZapiszPlik(folderPdf + QStringLiteral("/Zestawienie.pdf"), "INNY PLIK");
        FolderPlikowPDF = folderPdf;
        SOfficeFilePath = Soffice();
        WydrukDoPDF = true;
        const QString cel = folderPdf + QStringLiteral("/Raport sprzedaży.pdf");
        // The dialog answers with a name other than the proposed one, so the result must land
        // exactly where the user chose.
        powloka.odpowiedzZapisu = cel;

        QVERIFY(WykonajRaport(Raport()));
        QCOMPARE(komunikaty.ile(), 0);

        QCOMPARE(powloka.dialogi.size(), 1);
        const ParametryDialoguPliku &p = powloka.dialogi.constFirst();
        QCOMPARE(p.tytul, QStringLiteral("Tworzenie pliku PDF"));
        QCOMPARE(p.przyciskOK, QStringLiteral("Utwórz PDF"));
        QCOMPARE(p.filtr, QStringLiteral("Plik PDF (*.pdf)"));
        QCOMPARE(p.rozszerzenie, QStringLiteral("pdf"));
        QVERIFY(p.pytajONadpisanie);
        QCOMPARE(p.folder, folderPdf);
        QCOMPARE(p.nazwa, ProponowanaNazwaPdf(QStringLiteral("Zestawienie"), QDate::currentDate()));

        QVERIFY(CzytajPlik(cel).startsWith("%PDF"));
        QCOMPARE(CzytajPlik(folderPdf + QStringLiteral("/Zestawienie.pdf")), QByteArray("INNY PLIK"));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(cel)});
        // After a save, the chosen folder is remembered with a trailing slash.
        QCOMPARE(FolderPlikowPDF, folderPdf + QLatin1Char('/'));

        QString tekst = TekstPdf(cel);
        // pdftotext may keep the no-break spaces used in digit grouping. Turning them into plain
        // spaces lets "1 234 567,89" match.
        tekst.replace(QChar(0xA0), QLatin1Char(' '));
        const QStringList oczekiwane{QStringLiteral("Kantor Żółw Sp. z o.o."), QStringLiteral("Świętokrzyska 12/3, 00-950 Łódź"),
                                     QStringLiteral("NIP: 525-123-45-67"),
                                     QStringLiteral("Data wydruku: ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                     QStringLiteral("Zestawienie dokumentów - sprzedaż"), QStringLiteral("FV 1/2025"), Kontrahent,
                                     QStringLiteral("1 234 567,89"), QStringLiteral("4,2345"), QStringLiteral("03.01.2025"),
                                     QStringLiteral("FK 2/2025"), QStringLiteral("Gęśla Jaźń"), QStringLiteral("-3,20"),
                                     QStringLiteral("1,0000"), QStringLiteral("28.02.2025"),
                                     QStringLiteral("Razem dodatnie: + 12,50 PLN"), QStringLiteral("Razem ujemne: - 3,20 PLN")};
        for (const QString &o : oczekiwane)
            QVERIFY2(tekst.contains(o), qPrintable(o + QStringLiteral(" not in:\n") + tekst));
        // No <<NAME>> placeholder is left unfilled anywhere in the output.
        QVERIFY(!tekst.contains(QLatin1String("<<")));

        // the RTF itself through LibreOffice's text export: the no-break spaces stay
        const QString txt = dom->sciezka(QStringLiteral("raport.txt"));
        // The same filled RTF is exported to UTF-8 text. There the grouping spaces survive as
        // U+00A0, which the next checks rely on.
        KonwertujLibreOffice(SOfficeFilePath, SciezkaWydruku(QStringLiteral("Zestawienie.rtf")), txt,
                             QStringLiteral("txt:Text (encoded):UTF8"));
        const QString jakoTekst = QString::fromUtf8(CzytajPlik(txt));
        QVERIFY2(jakoTekst.contains(Kontrahent), qPrintable(jakoTekst));
        QVERIFY(jakoTekst.contains(QStringLiteral("1\u00a0234\u00a0567,89")));
        QVERIFY(!jakoTekst.contains(QLatin1String("<<")));
    }

    // A conversion that fails in any way leaves the earlier PDF of that name as it was,
    // opens nothing and shows "Błąd konwersji!".
    void nieudanaKonwersjaZostawiaStaryPdf_data()
    {
        // An empty script selects the real LibreOffice. Every other row runs a fake soffice script
        // in its place.
        QTest::addColumn<QByteArray>("skrypt");   // empty: the real LibreOffice on a broken RTF
        QTest::newRow("zepsuty RTF") << QByteArray();
        QTest::newRow("nic nie zapisuje") << QByteArray("exit 0\n");
        // The script walks its arguments and, after --outdir, creates an empty x.pdf in that
        // folder, so a zero-length result must also count as a failed conversion.
        QTest::newRow("pusty plik") << QByteArray("while [ $# -gt 0 ]; do if [ \"$1\" = --outdir ]; then shift; : > \"$1/x.pdf\"; fi; shift; done\n");
        QTest::newRow("kod błędu") << QByteArray("exit 3\n");
        // the real work in a child process, as soffice does: the child is ended too
        QTest::newRow("przekroczony czas") << QByteArray("sleep 30 &\necho $! > \"$(dirname \"$0\")/dziecko.pid\"\nwait\n");
    }
    void nieudanaKonwersjaZostawiaStaryPdf()
    {
        QFETCH(QByteArray, skrypt);
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;
        QString rtf = SciezkaWydruku(QStringLiteral("Zestawienie.rtf"));
        // The RTF has unbalanced braces and a \bin keyword claiming 999999 bytes that are not
        // there.
        ZapiszPlik(rtf, "{\\rtf1 {{{ \\bin999999 abc");
        // A fake soffice lives in the home's root, which is also where the test later reads
        // dziecko.pid.
        SOfficeFilePath = skrypt.isEmpty() ? Soffice() : FalszywySoffice(dom->sciezka(), skrypt);
        LimitCzasuKonwersjiMs = 1500;
        const QString cel = dom->sciezka(QStringLiteral("pdf/Zestawienie.pdf"));
        ZapiszPlik(cel, "STARY PDF");
        powloka.odpowiedzZapisu = cel;

        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARY PDF"));
        QVERIFY(powloka.otwarte.isEmpty());
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Błąd konwersji!"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QVERIFY(QFile::exists(rtf));
        // The folder of the chosen target is remembered even when the conversion fails.
        QCOMPARE(FolderPlikowPDF, dom->sciezka(QStringLiteral("pdf/")));
        // Only the old PDF remains in the target folder, so a failed run copies no partial or
        // empty output there.
        QCOMPARE(QDir(dom->sciezka(QStringLiteral("pdf"))).entryList(QDir::Files), QStringList{QStringLiteral("Zestawienie.pdf")});

        const QByteArray dziecko = CzytajPlik(dom->sciezka(QStringLiteral("dziecko.pid"))).trimmed();
        // Only the timeout row writes a pid; in the other rows the file is missing and the read is
        // empty.
        if (!dziecko.isEmpty()) {
            // gone, or at most a zombie waiting for its new parent
            const QString stat = QStringLiteral("/proc/") + QString::fromLatin1(dziecko) + QStringLiteral("/stat");
            // In /proc/<pid>/stat the state letter follows the parenthesised command name. A Z
            // there counts as ended. The check polls for up to 5 s.
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(stat) || CzytajPlik(stat).contains(") Z "), 5000);
        }
    }

    // The service's other ends, with a stand-in LibreOffice that writes a PDF.
    void uslugaPdfBezLibreOffice()
    {
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;
        const QString rtf = SciezkaWydruku(QStringLiteral("Zestawienie.rtf"));
        ZapiszPlik(rtf, "{\\rtf1 x}");
        const QString cel = dom->sciezka(QStringLiteral("pdf/Wynik.pdf"));

        // cancelled dialog: nothing happens, the folder memory stays
        FolderPlikowPDF = QStringLiteral("/nie/ma/takiego/");
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(FolderPlikowPDF, QStringLiteral("/nie/ma/takiego/"));
        // A remembered folder that no longer exists is not passed on to the dialog; the proposed
        // folder is empty instead.
        QCOMPARE(powloka.dialogi.constLast().folder, QString()); // a folder that is gone is not proposed

        // no LibreOffice at the set path, Word never present
        powloka.odpowiedzZapisu = cel;
        // This path points to nothing, and JestWord() is false, so the service has no converter at
        // all.
        SOfficeFilePath = dom->sciezka(QStringLiteral("brak/soffice"));
        QVERIFY(!JestWord());
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("W systemie nie został znaleziony MS Word lub Open/Libre Office!"));
        QVERIFY(!QFile::exists(cel));

        // OpenPDF off: announced, not opened
        SOfficeFilePath = FalszywySoffice(dom->sciezka(), "while [ $# -gt 0 ]; do if [ \"$1\" = --outdir ]; then shift; "
                                                         "printf '%%PDF-1.4 x' > \"$1/x.pdf\"; fi; shift; done\n");
        OpenPDF = false;
        komunikaty.wyczysc();
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        QCOMPARE(CzytajPlik(cel), QByteArray("%PDF-1.4 x"));
        QVERIFY(powloka.otwarte.isEmpty());
        QCOMPARE(komunikaty.ile(), 1);
        // The announcement names only the file, not its folder, and uses \r\n line breaks.
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Plik PDF został utworzony:\r\nWynik.pdf"));
        QCOMPARE(komunikaty.ostatni().flagi, 64);

        // while it works the wait window stands; nothing of it is left afterwards
        OpenPDF = true;
        QString napis;
        ObslugaPowloki o;
        // A custom shell handler whose open callback runs while the conversion is still under way.
        // At that moment it reads the label of the visible wait window.
        o.PlikDoZapisu = [&](const ParametryDialoguPliku &) { return cel; };
        o.Otworz = [&](const QUrl &) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<TfrmProszeCzekacPDF *>(w); c && c->isVisible())
                    napis = c->Label1->text();
            return true;
        };
        // The previous handler is put back straight after the call and before any check. A failing
        // QCOMPARE returns early, and it would otherwise leave behind lambdas that capture this
        // test's locals by reference.
        const ObslugaPowloki poprzednia = UstawObslugePowloki(o);
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        UstawObslugePowloki(poprzednia);
        QCOMPARE(napis, QStringLiteral("Proszę czekać\nTworzenie pliku PDF"));
        // Windows removed with deleteLater only disappear once DeferredDelete events are
        // processed, so these are sent before looking for any wait window that is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TfrmProszeCzekacPDF *>(w));
    }

    // Without the PDF flag the output goes to the print seam or the open seam; a missing
    // template or a template fault ends in one box and leaves the previous output whole.
    void wyjscieRaportu()
    {
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;
        const QString wynik = SciezkaWydruku(QStringLiteral("Zestawienie.rtf"));

        // With direct print the finished RTF goes to the print seam and nothing is opened.
        WydrukBezposredni = true;
        QVERIFY(WykonajRaport(Raport()));
        QCOMPARE(powloka.drukowane, QList<QString>{wynik});
        QVERIFY(powloka.otwarte.isEmpty());
        const QByteArray pierwszy = CzytajPlik(wynik);
        // The braces and backslash of the name are escaped with a backslash, and Ż is written as
        // the escape \'af.
        QVERIFY(pierwszy.startsWith("{\\rtf1") && pierwszy.contains("A\\{B\\}\\\\C \"\\'af\""));

        WydrukBezposredni = false;
        QVERIFY(WykonajRaport(Raport()));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(wynik)});
        QCOMPARE(komunikaty.ile(), 0);

        RaportRtf zly = Raport();
        // Without RODZAJ the template's <<RODZAJ>> has no value. That ends in one message naming
        // both the template and the placeholder, and the earlier output file stays byte for byte.
        zly.zmienne.remove(QStringLiteral("RODZAJ"));
        QVERIFY(!WykonajRaport(zly));
        QCOMPARE(komunikaty.ile(), 1);
        QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("proba.rtf")));
        QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("<<RODZAJ>>")));
        QCOMPARE(CzytajPlik(wynik), pierwszy);

        RaportRtf brak = Raport();
        brak.szablon = QStringLiteral("brak.rtf");
        QVERIFY(!WykonajRaport(brak));
        // The missing-template message names the full path, meaning FolderProgramu followed by the
        // template name.
        QVERIFY(komunikaty.ostatni().tekst.contains(FolderProgramu + QStringLiteral("brak.rtf")));
        // Neither failed run opened or printed anything; the counts are still those of the first
        // two runs.
        QCOMPARE(powloka.otwarte.size(), 1);
        QCOMPARE(powloka.drukowane.size(), 1);
    }

    // A desktop that opens nothing: the preview, the PDF with its open option and the print
    // each end in one box naming the folder the file was written to; the files stay.
    void nicNieOtwieraPlikow()
    {
        SkryptowaneKomunikaty komunikaty;
        QList<QUrl> proby;
        ObslugaPowloki o;
        // Every open attempt is recorded and reported as failed; printing fails too.
        o.Otworz = [&](const QUrl &u) {
            proby << u;
            return false;
        };
        o.Drukuj = [](const QString &) { return false; };
        const QString pdf = dom->sciezka(QStringLiteral("pdf/Zestawienie_raport.pdf"));
        o.PlikDoZapisu = [&](const ParametryDialoguPliku &) { return pdf; };
        const ObslugaPowloki poprzednia = UstawObslugePowloki(o);
        const QString rtf = SciezkaWydruku(QStringLiteral("Zestawienie.rtf"));
        // The messages name the folder in native separators.
        const QString folderRtf = QDir::toNativeSeparators(FolderWydrukow);

        // The RTF is written but cannot be shown, so the report counts as failed. The single
        // message tells the user where the file lies.
        QVERIFY(!WykonajRaport(Raport()));
        QCOMPARE(proby, QList<QUrl>{QUrl::fromLocalFile(rtf)});
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, TekstNieotwartegoPliku(rtf));
        QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("Plik jest zapisany w folderze:\r\n") + folderRtf));
        QVERIFY(QFile::exists(rtf));

        WydrukBezposredni = true;
        QVERIFY(!WykonajRaport(Raport()));
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Nie można wydrukować pliku \"Zestawienie.rtf\".\r\n"
                                                            "Plik jest zapisany w folderze:\r\n") + folderRtf);
        WydrukBezposredni = false;

        // the PDF is made; that nothing shows it is told, with its folder
        SOfficeFilePath = FalszywySoffice(dom->sciezka(), "while [ $# -gt 0 ]; do if [ \"$1\" = --outdir ]; then shift; "
                                                         "printf '%%PDF-1.4 x' > \"$1/x.pdf\"; fi; shift; done\n");
        // The PDF is made and counts as success even though opening it fails; that failure is
        // reported in a message naming the PDF's folder and file.
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), rtf));
        UstawObslugePowloki(poprzednia);
        QCOMPARE(CzytajPlik(pdf), QByteArray("%PDF-1.4 x"));
        QCOMPARE(proby.constLast(), QUrl::fromLocalFile(pdf));
        QCOMPARE(komunikaty.ile(), 3);
        QCOMPARE(komunikaty.ostatni().tekst, TekstNieotwartegoPliku(pdf));
        QVERIFY(komunikaty.ostatni().tekst.contains(QDir::toNativeSeparators(dom->sciezka(QStringLiteral("pdf")))));
        QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("Zestawienie_raport.pdf")));
    }

    void domyslnaSciezkaSOffice()
    {
        // A path that is already set is kept as it is, and so is EmbeddedPDF.
        SOfficeFilePath = QStringLiteral("/opt/biuro/soffice");
        EmbeddedPDF = true;
        UstawDomyslnaSciezkeSOffice();
        QCOMPARE(SOfficeFilePath, QStringLiteral("/opt/biuro/soffice"));
        QCOMPARE(EmbeddedPDF, true);

        // A path made only of spaces counts as unset. It is replaced by what Soffice() finds, and
        // EmbeddedPDF ends up true only when that file does not exist.
        SOfficeFilePath = QStringLiteral("  ");
        EmbeddedPDF = true;
        UstawDomyslnaSciezkeSOffice();
        QCOMPARE(SOfficeFilePath, Soffice());
        QCOMPARE(EmbeddedPDF, !QFile::exists(Soffice()));
        // SciezkaSOffice gives the path only when the file exists, and an empty string otherwise.
        QCOMPARE(SciezkaSOffice(), QFile::exists(Soffice()) ? Soffice() : QString());
    }
};

QTEST_MAIN(TestWydrukRaportu)
#include "tst_wydrukraportu.moc"
