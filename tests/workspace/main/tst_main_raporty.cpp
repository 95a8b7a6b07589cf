// The main window's reports over a real database: the register summary of the view as shown,
// the option dialogs (proposals, the output check boxes, the choices kept for the next report)
// and the account statement, which leaves the view on the same operation also after an error.
#include "Baza/DM.h"
#include "Dialogi/PoleDaty.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "NagranaPowloka.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "DaneTestowe.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// Exercises the main window's reports end to end over a test database with one company, two
// contractors, three sales documents and a currency account with two operations. Dokument and
// Operacja insert the rows, and Wynik reads a finished report back from the print folder. Each
// test builds a fresh window through Okno with today pinned, answers the report's modal dialog
// through a callback, and then checks several things: the scripted messages, the files the
// recorded shell opened or printed, the globals the dialogs leave and the report text.
// UstawGlobalne runs before every test, so a folder or flag changed by one test does not reach the
// next.
void Dokument(Baza &b, int id, const QString &numer, const QDate &data, const char *dodatnia, const char *ujemna,
              int kontrahent = 10)
{
    // The sign-carrying differences are spliced into the SQL text with arg, while id, number, date
    // and contractor are bound as :p0 to :p3. Every document gets the same status, amount, rate
    // and currency values.
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA)"
                           " VALUES (:p0, 0, 1, :p1, :p2, 100, 0, 4.5, 1, 698582, :p3, %1, %2)")
                .arg(QLatin1String(dodatnia), QLatin1String(ujemna)),
            {id, numer, data, kontrahent});
}

// Debit, credit, balance and the settled parts are spliced in as integers, and the FIFO and
// average differences as text. :p2 is bound once and fills both DATA and DATAPRZELI.
void Operacja(Baza &b, int id, const QDate &data, int debet, int credit, int saldo, int debetRozl, int creditRozl,
              const char *fifo, const char *ravg)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS) VALUES (:p0, 1, 1, 10, 698582, :p1, :p2,"
                           " %1, %2, %3, %4, %5, 4.5, 1, :p2, %6, %7, 'Y', 'opis')")
                .arg(debet).arg(credit).arg(saldo).arg(debetRozl).arg(creditRozl)
                .arg(QLatin1String(fifo), QLatin1String(ravg)),
            {id, QStringLiteral("OP %1").arg(id), data});
}

// Reads a report written under FolderWydrukow as Latin-1, so RTF escapes stay literal and are
// searched for as such.
QString Wynik(const QString &plik)
{
    return QString::fromLatin1(CzytajPlik(QDir(FolderWydrukow).filePath(plik)));
}

} // namespace

class TestMainRaporty : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;

    Baza &b() { return m_baza->baza(); }

    // Resets the globals the reports read: a fresh program home, the program folder, a print
    // folder under the home, no network location, company 1, IDRachunkiWal218 set to 1 and Uhl
    // off.
    void UstawGlobalne()
    {
        UstawGlobalneProgramu(*m_dom);
        FolderProgramu = QStringLiteral(QX_PROGRAM_DIR "/");
        FolderWydrukow = m_dom->sciezka(QStringLiteral("wydruki"));
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
    }

    // TrybPracy is assigned before the window is built so that the window gets the requested view.
    TfrmMain &Okno(int widok)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        // Today is pinned to 2024-03-20. Register views also get 2024-01-31 in the date field,
        // which the dialogs turn into the January 2024 proposals checked below.
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        if (widok != rrRachunki)
            o.dtpData->setDate(QDate(2024, 1, 31));
        o.show();
        QApplication::setActiveWindow(&o);
        // QVERIFY returns from its enclosing function, which a function returning a reference
        // cannot do, so it sits in a void lambda. A failure is recorded, but the window is still
        // returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        return o;
    }

private slots:
    void initTestCase()
    {
        // The Polish locale gives the comma decimals and dotted dates that the report text is
        // compared against.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalne();
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Kantor Żółw')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (11, 'Nowak', 1)"));
        // FV/2 carries a difference of 12.50, FV/1 (contractor 11) carries -3.20, and FV/3 has
        // none.
        Dokument(b(), 11, QStringLiteral("FV/2"), QDate(2024, 1, 20), "12.50", "0");
        Dokument(b(), 12, QStringLiteral("FV/1"), QDate(2024, 1, 10), "0", "-3.20", 11);
        Dokument(b(), 13, QStringLiteral("FV/3"), QDate(2024, 1, 25), "0", "0");
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        // the balance agrees with the layers: 100 in, 30 of it out
        Operacja(b(), 100, QDate(2024, 3, 1), 100, 0, 100, 30, 0, "0", "0");
        // Operation 101 takes 30 out with a FIFO difference of -1.5 and an average difference of
        // 2.25, so each statement method shows a different figure.
        Operacja(b(), 101, QDate(2024, 3, 5), 0, 30, 70, 0, 30, "-1.5", "2.25");
    }

    void init()
    {
        UstawGlobalne();
        // Stops any responder left over from a failed test so that it cannot answer the next
        // test's windows.
        ZatrzymajOdpowiadanie();
    }

    // The window is destroyed after each test instead of lasting into the next one.
    void cleanup() { m_okno.reset(); }

    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // The summary of the view as shown: its sums, its rows in screen order, the row kept.
    void zestawienieRejestru()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        // The current row is put on document 11 so the test can check it is still current after
        // the report.
        QVERIFY(o.PrzejdzDoDokumentu(11));
        QString pytanie;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *p = qobject_cast<TfrmPytanieWydruk *>(w);
            if (!p)
                return;
            pytanie = p->lblPytanie->text();
            // The preview button leads to the RTF being written and then opened through the
            // recorded shell rather than printed.
            p->bbtnPodglad->click();
        });
        o.Akcja(QStringLiteral("actDrukuj"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        QCOMPARE(pytanie, QStringLiteral("Czy drukować zestawienie ?"));
        // Only FV/2 adds to the positive sum and only FV/1 to the negative sum, so these are the
        // Money values for 12.50 and -3.20 seen in the text.
        QCOMPARE(o.SumaDodatnia, Money(125000));
        QCOMPARE(o.SumaUjemna, Money(-32000));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(QDir(FolderWydrukow).filePath(QStringLiteral("Zestawienie.rtf")))});
        const QString rtf = Wynik(QStringLiteral("Zestawienie.rtf"));
        QVERIFY(rtf.contains(QStringLiteral("+ 12,50 PLN")));
        QVERIFY(rtf.contains(QStringLiteral("- 3,20 PLN")));
        QVERIFY(rtf.contains(QStringLiteral("sprzeda\\'bf")));
        // FV/1 (10 January) comes before FV/2 (20 January), which comes before FV/3 (25 January):
        // the rows follow the screen order.
        QVERIFY(rtf.indexOf(QStringLiteral("FV/1")) < rtf.indexOf(QStringLiteral("FV/2")));
        QVERIFY(rtf.indexOf(QStringLiteral("FV/2")) < rtf.indexOf(QStringLiteral("FV/3")));
        QCOMPARE(o.IdBiezacegoDokumentu(), 11);
        QVERIFY(!WydrukDoPDF && !WydrukBezposredni);
    }

    // The month's summary to PDF through the real LibreOffice, then opened.
    void zestawienieRejestruDoPdf()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        EmbeddedPDF = false;
        OpenPDF = true;
        // Falls back to the bare command name when soffice is not found on PATH.
        SOfficeFilePath = QStringLiteral("soffice");
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (!soffice.isEmpty())
            SOfficeFilePath = soffice;
        const QString cel = m_dom->sciezka(QStringLiteral("Zestawienie styczeń.pdf"));
        // The save prompt is answered with this path, whose name contains Polish letters.
        powloka.odpowiedzZapisu = cel;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *p = qobject_cast<TfrmPytanieWydruk *>(w))
                p->bbtnPDF->click();
        });
        o.Akcja(QStringLiteral("actDrukuj"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        QVERIFY(WydrukDoPDF);
        // The file must exist and start with the PDF signature, and that same path must then have
        // been opened.
        QVERIFY(CzytajPlik(cel).startsWith("%PDF"));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(cel)});
        QProcess p;
        // pdftotext extracts the text as UTF-8 so the title, the amount and the company name with
        // Polish letters can be searched. The wait is capped at 30 seconds.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), cel, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(tekst.contains(QStringLiteral("Zestawienie dokumentów - sprzedaż")));
        QVERIFY(tekst.contains(QStringLiteral("+ 12,50 PLN")));
        QVERIFY(tekst.contains(QStringLiteral("Kantor Żółw")));
    }

    // The analytic dialog: proposals from the window, the check boxes excluding each other and
    // the choice proposed again; the report goes to the print seam.
    void zestawienieAnalityczne()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        // Starts false, so a true value after OK can only come from choosing rbRozliczanych.
        ZestawienieWgDokumentow = false;
        bool sprawdzono = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *d = qobject_cast<TfrmEditPelneZestawienie *>(w);
            if (!d)
                return;
            QCOMPARE(d->windowTitle(), QStringLiteral(" Pełne zestawienie analityczne"));
            QCOMPARE(d->cbRodzajDokumentu->count(), 2);
            QCOMPARE(d->cbRodzajDokumentu->currentIndex(), 0);
            // The proposed range is the month of the window's date field, from 2024-01-01 to
            // 2024-01-31.
            QCOMPARE(d->dtpDataPoczatkowa->date(), QDate(2024, 1, 1));
            QCOMPARE(d->dtpDataKoncowa->date(), QDate(2024, 1, 31));
            QCOMPARE(d->cbGrupa->currentText(), QStringLiteral("WSZYSTKIE"));
            QVERIFY(d->rbRozliczen->isChecked());
            QVERIFY(d->rb0->isChecked());
            QCOMPARE(d->edtKontrahent->text(), QStringLiteral(" --- WSZYSCY ---"));
            // the contractor only through the list (F2 or the button)
            QTest::keyClick(d->edtKontrahent, Qt::Key_A);
            QCOMPARE(k.ile(), 1);
            QCOMPARE(k.ostatni().tekst, QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
            k.wyczysc();
            // The list is replaced by a function returning contractor 11, so F2 fills in Nowak.
            d->WybierzKontrahenta = [] { return 11; };
            QTest::keyClick(d->edtKontrahent, Qt::Key_F2);
            QCOMPARE(d->edtKontrahent->text(), QStringLiteral("Nowak"));
            d->cbPDFPrinting->setChecked(true);
            d->cbDirectPrinting->setChecked(true);
            // Checking direct printing unchecks PDF, because the two boxes exclude each other.
            QVERIFY(!d->cbPDFPrinting->isChecked());
            d->rbRozliczanych->setChecked(true);
            sprawdzono = true;
            d->bbtnOK->click();
        });
        o.Akcja(QStringLiteral("actZestawienieAnalityczne"))->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(sprawdzono);
        QCOMPARE(k.ile(), 0);
        QVERIFY(WydrukBezposredni && !WydrukDoPDF);
        QVERIFY(ZestawienieWgDokumentow);
        // Direct printing sends the RTF to the shell's print list, not to its open list.
        QCOMPARE(powloka.drukowane, QList<QString>{QDir(FolderWydrukow).filePath(QStringLiteral("ZestawienieAnalityczne.rtf"))});
        const QString analit = Wynik(QStringLiteral("ZestawienieAnalityczne.rtf"));
        // The header carries the proposed January range, and the document kind is followed by the
        // chosen contractor.
        QVERIFY(analit.contains(QStringLiteral("Data od: 01.01.2024 do: 31.01.2024")));
        QVERIFY(analit.contains(QStringLiteral("SPRZEDA\\'af -> Nowak")));

        // the next report proposes the choice again; cancel writes nothing
        bool zaznaczone = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w)) {
                // The follow-up dialog must open with direct printing still chosen and PDF off.
                zaznaczone = d->cbDirectPrinting->isChecked() && !d->cbPDFPrinting->isChecked();
                QCOMPARE(d->windowTitle(), QStringLiteral(" Zestawienie dokumentów nierozliczonych"));
                QCOMPARE(d->cbRodzajDokumentu->count(), 3);
                d->bbtnAnuluj->click();
            }
        });
        o.Akcja(QStringLiteral("actZestawienieNierozliczonych"))->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(zaznaczone);
        // Cancel adds no print job and writes no report file.
        QCOMPARE(powloka.drukowane.size(), 1);
        QVERIFY(!QFile::exists(QDir(FolderWydrukow).filePath(QStringLiteral("ZestawienieNierozliczonych.rtf"))));
    }

    void wszystkieDokumenty()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrSprzedaz);
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w)) {
                QCOMPARE(d->windowTitle(), QStringLiteral(" Zestawienie dokumentów wszystkich"));
                d->bbtnOK->click();
            }
        });
        o.Akcja(QStringLiteral("actZestawienieWszystkich"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        QCOMPARE(powloka.otwarte.size(), 1);
        const QString rtf = Wynik(QStringLiteral("ZestawienieWszystkich.rtf"));
        // The all-documents report lists FV/1 and FV/3, which belong to different contractors.
        QVERIFY(rtf.contains(QStringLiteral("FV/1")) && rtf.contains(QStringLiteral("FV/3")));
        QVERIFY(rtf.contains(QStringLiteral("SPRZEDA\\'af")));
    }

    // The statement with the average-rate differences; the next opening proposes FIFO again;
    // a contractor chosen and then "Lista" cancelled shows all contractors.
    void wyciagRachunku()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrRachunki);
        // The view is put on operation 100 so the test can check that it stays there after
        // printing.
        QVERIFY(o.PrzejdzDoOperacji(100));
        WyciagDataOd = QDate(2024, 3, 1);
        WyciagDataDo = QDate(2024, 3, 5);
        // The stored range and contractor 10 are what the dialog proposes: 1 to 5 March and
        // Kowalski.
        WyciagIDKontrahent = 10;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *d = qobject_cast<TfrmWyciagZestawienie *>(w);
            if (!d)
                return;
            QCOMPARE(d->windowTitle(), QStringLiteral(" Wyciąg - zestawienie"));
            QVERIFY(d->rbFIFO->isChecked());
            QVERIFY(!d->edtKontrahent->isEnabled()); // the filters are off
            QCOMPARE(d->edtKontrahent->text(), QStringLiteral("Kowalski"));
            d->cbFiltrowanie->setChecked(true);
            QVERIFY(d->edtKontrahent->isEnabled());
            // The list now returns 0, which makes the field show all contractors.
            d->WybierzKontrahenta = [] { return 0; };
            d->bbtnListaKontrahent->click();
            QCOMPARE(d->edtKontrahent->text(), QStringLiteral("=== WSZYSCY ==="));
            d->cbFiltrowanie->setChecked(false);
            // Filtering is turned back off and the average method is chosen before OK.
            d->rbAVG->setChecked(true);
            d->bbtnOK->click();
        });
        o.Akcja(QStringLiteral("actDrukujWyciag"))->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        // OK stores the AVG choice and contractor 0 from the list, and clears the printing flag.
        QVERIFY(WyciagRoznicaAVG && !WyciagRoznicaFIFO);
        QCOMPARE(WyciagIDKontrahent, 0);
        QVERIFY(!TrwaWydrukWyciagu);
        QCOMPARE(powloka.otwarte.size(), 1);
        const QString rtf = Wynik(QStringLiteral("Zestawienie.rtf"));
        QVERIFY(rtf.contains(QStringLiteral("metod\\'b9 AVG")));
        // Operation 101's average difference of 2.25 is printed, and its FIFO difference of -1.50
        // is not.
        QVERIFY(rtf.contains(QStringLiteral("+ 2,25")));
        QVERIFY(!rtf.contains(QStringLiteral("- 1,50")));
        QVERIFY(rtf.contains(QStringLiteral("od: 01.03.2024 do: 05.03.2024")));
        QCOMPARE(o.IdBiezacejOperacji(), 100);

        bool fifo = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *d = qobject_cast<TfrmWyciagZestawienie *>(w)) {
                fifo = d->rbFIFO->isChecked();
                d->bbtnAnuluj->click();
            }
        });
        o.Akcja(QStringLiteral("actDrukujWyciag"))->trigger();
        ZatrzymajOdpowiadanie();
        // The dialog reopens with FIFO selected even though AVG was used last time. Cancel opens
        // nothing new, so the count stays at 1.
        QVERIFY(fifo);
        QCOMPARE(powloka.otwarte.size(), 1);
    }

    // A statement that fails (its template missing) leaves the view on the same operation.
    void wyciagZBledem()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrRachunki);
        QVERIFY(o.PrzejdzDoOperacji(100));
        // An empty folder used as the program folder leaves the statement template missing.
        FolderProgramu = m_dom->sciezka(QStringLiteral("pusty/"));
        o.DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Zestawienie.rtf"), QDate(2024, 3, 1),
                               QDate(2024, 3, 31));
        // Exactly one message names the missing template. The printing flag is cleared, operation
        // 100 stays current and both operations are still loaded.
        QCOMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.contains(QStringLiteral("zestawyciag.rtf")));
        QVERIFY(!TrwaWydrukWyciagu);
        QCOMPARE(o.IdBiezacejOperacji(), 100);
        QCOMPARE(o.dsRachunek->rowCount(), 2);
        QVERIFY(powloka.otwarte.isEmpty());
    }

    void zestawienieSald()
    {
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        TfrmMain &o = Okno(rrRachunki);
        // Called directly without a dialog, this writes Zestawienie.rtf from the balance template.
        o.DrukujZestawienieSald(QStringLiteral("zestawsaldopln.rtf"), QStringLiteral("Zestawienie.rtf"));
        QCOMPARE(k.ile(), 0);
        const QString rtf = Wynik(QStringLiteral("Zestawienie.rtf"));
        // the deposit with 70 left, the covered withdrawal not listed
        QVERIFY(rtf.contains(QStringLiteral("OP 100")));
        QVERIFY(!rtf.contains(QStringLiteral("OP 101")));
        QVERIFY(rtf.contains(QStringLiteral("315,00"))); // 70 x 4.5
    }
};

QTEST_MAIN(TestMainRaporty)
#include "tst_main_raporty.moc"
