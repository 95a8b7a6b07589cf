// A contractor's name too long for one line (NAZWA1 and its second line NAZWA2) printed whole by
// every report that names contractors: the register summary and conversion list, the analytic
// report, the unsettled and all-documents lists, the account statement, the PLN balances, the
// settlements of an operation and the prepayments. Each report is written through its own
// command with the program's templates and read back as text through LibreOffice.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Main/Main.h"
#include "NagranaPowloka.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Linia1 and Linia2 equal NAZWA1 and NAZWA2 of contractor 10 in Dane. A report passes only if its
// text holds Linia1, one space, then Linia2, so a report that prints just the first line, or puts
// a line break between the two, is reported as cut.
const QString Linia1 = QStringLiteral("Przedsiębiorstwo Produkcyjno-Handlowe");
const QString Linia2 = QStringLiteral("„Kowalski i Synowie” Spółka Jawna");

// Gives every report at least one row naming contractor 10. Document 30 of 2025-01-10 falls in
// January, the month the window is set to. It is partly settled, 400 of 1000, by operation 20 on
// account 1 through settlement 40. Settlement 41 is another row of the same contractor.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA)
  VALUES (10, 'Przedsiębiorstwo Produkcyjno-Handlowe', '„Kowalski i Synowie” Spółka Jawna', '5260250274', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (1, 1, 698582, 'Bank', '12102000000000000000000002', '2024-12-01', 0, 0, 0, 1);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,
                     IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA)
  VALUES (30, 0, 1, 'FS 1/2025', '2025-01-10', '2025-01-09', 1000, 400, 4.25, 1, 698582, 10, 0, 20, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO,
                      DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS)
  VALUES (20, 1, 1, 10, 698582, 'WB 1', '2025-01-15', '2025-01-14', 1000, 0, 1000, 0, 0, 4.3, 1, 'Y', 0, 400, 'wpłata');
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA,
                         IDKONTRAHENT, KOREKTAPLN, ODIDRACHUNEK)
  VALUES (40, 30, 'WB 1', 400, 698582, 4.3, 1, '2025-01-15', 1, 10, 0, 20);
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA,
                         IDKONTRAHENT, KOREKTAPLN)
  VALUES (41, 1, 'ZAL 1', 75, 698582, 4.2, 1, '2025-01-05', 1, 10, 0);
)";

// The reports' RTF files as text, converted together by one LibreOffice.
bool NaTekst(const QStringList &pliki, const QString &folder)
{
    // A fresh user profile for each call keeps this soffice apart from any other instance that
    // uses the default profile. The folder is removed when the function returns, which is after
    // waitForFinished.
    QTemporaryDir profil;
    QProcess p;
    // Output and errors go into one channel; nothing reads it, only the exit code counts.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // One process converts all the files. The UTF8 text filter writes each input as <base
    // name>.txt into folder, which is the name the check loop later builds with completeBaseName.
    p.start(QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil.path()).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                        QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), folder} +
                pliki);
    // Waits up to 300000 ms. It returns false on a timeout, on a failure to start, or on a
    // non-zero exit.
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

} // namespace

class TestNazwyKontrahentow : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;
    // Holds the copied reports and, after NaTekst, the .txt files written beside them; it is
    // removed with the test object.
    QTemporaryDir m_raporty;
    // Paths of the copies in the order they were written. NaTekst converts these, and the final
    // loop checks them.
    QStringList m_pliki;

    // The report just written, kept under its template's name.
    void Zachowaj(const QString &plik, const QString &szablon)
    {
        // Copies are named after their templates, so two reports writing the same output file
        // still end as separate copies.
        const QString cel = m_raporty.filePath(szablon);
        // QFile::copy does not overwrite an existing file, so any older copy is removed first.
        QFile::remove(cel);
        // On a failed copy the failure names the output file. QVERIFY2 returns only from Zachowaj,
        // so the test goes on to the next report.
        QVERIFY2(QFile::copy(QDir(FolderWydrukow).filePath(plik), cel), qPrintable(plik));
        m_pliki << cel;
    }

    // The view is chosen through the global TrybPracy, which is set before the window is built.
    std::unique_ptr<TfrmMain> Okno(int widok)
    {
        TrybPracy = widok;
        auto o = std::make_unique<TfrmMain>();
        // Pins the window's today to 2025-02-10 so the result does not depend on the clock.
        o->Dzisiaj = [] { return QDate(2025, 2, 10); };
        // The accounts view gets its dates from the print calls. Every other view is set to
        // 2025-01-31 and only then opened and laid out, so it loads January.
        if (widok != rrRachunki) {
            o->dtpData->setDate(QDate(2025, 1, 31));
            o->OtworzBiezacyWidok();
            o->UstawUkladWidoku();
        }
        o->show();
        return o;
    }

private slots:
    void initTestCase()
    {
        // Amounts and dates are formatted with the Polish locale that the templates expect.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // m_dane owns the test data built from Dane until cleanupTestCase.
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        UstawGlobalneProgramu(m_dane->dom());
        // The program's own templates, read from the source tree.
        FolderProgramu = QStringLiteral(QX_SOURCE_DIR "/Resources/raporty/");
        // Reports are written into wydruki under the test data's home; Zachowaj copies them from
        // there.
        FolderWydrukow = m_dane->dom().sciezka(QStringLiteral("wydruki"));
        QDir().mkpath(FolderWydrukow);
        LokalizacjaSieciowa.clear();
        // Firm 1 and account 1 match the rows in Dane. PDF and direct printing are off, so a
        // report only writes its RTF and hands it to the recorded shell.
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        FirmaNazwa1 = QStringLiteral("Firma A");
        WydrukDoPDF = WydrukBezposredni = false;
    }
    void cleanupTestCase()
    {
        // Modal answering is stopped before the data goes away.
        ZatrzymajOdpowiadanie();
        m_dane.reset();
    }

    void nazwaCalaWKazdymRaporcie()
    {
        // k collects every message box shown; the check at the end requires none. powloka records
        // what would be opened or printed.
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        {
            auto o = Okno(rrSprzedaz);
            // One responder serves all five sales reports. It answers the print question with
            // preview and confirms both options dialogs.
            OdpowiadajNaOknaModalne([](QWidget *w) {
                if (auto *p = qobject_cast<TfrmPytanieWydruk *>(w))
                    p->bbtnPodglad->click();
                else if (auto *d = qobject_cast<TfrmEditPelneZestawienie *>(w))
                    d->bbtnOK->click();
                else if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w))
                    d->bbtnOK->click();
            });
            o->Akcja(QStringLiteral("actDrukuj"))->trigger();
            Zachowaj(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestaw.rtf"));
            o->Akcja(QStringLiteral("actZestawieniePrzeliczen"))->trigger();
            Zachowaj(QStringLiteral("ZestawieniePrzeliczen.rtf"), QStringLiteral("zestawprzel.rtf"));
            // Set before the analytic report is triggered.
            ZestawienieWgDokumentow = true;
            o->Akcja(QStringLiteral("actZestawienieAnalityczne"))->trigger();
            Zachowaj(QStringLiteral("ZestawienieAnalityczne.rtf"), QStringLiteral("zestanalit.rtf"));
            o->Akcja(QStringLiteral("actZestawienieNierozliczonych"))->trigger();
            Zachowaj(QStringLiteral("ZestawienieNierozliczonych.rtf"), QStringLiteral("zestnierozl.rtf"));
            o->Akcja(QStringLiteral("actZestawienieWszystkich"))->trigger();
            Zachowaj(QStringLiteral("ZestawienieWszystkich.rtf"), QStringLiteral("zestwszystkich.rtf"));
            // The responder is stopped while the sales window still exists; the window is
            // destroyed at the end of this block.
            ZatrzymajOdpowiadanie();
        }
        {
            // The statement and the balances are called directly with their template and output
            // names.
            auto o = Okno(rrRachunki);
            // No filters, so the statement covers every operation of January.
            WyciagFiltrowanie = false;
            o->DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Wyciag.rtf"), QDate(2025, 1, 1),
                                    QDate(2025, 1, 31));
            Zachowaj(QStringLiteral("Wyciag.rtf"), QStringLiteral("zestawyciag.rtf"));
            o->DrukujZestawienieSald(QStringLiteral("zestawsaldopln.rtf"), QStringLiteral("Salda.rtf"));
            Zachowaj(QStringLiteral("Salda.rtf"), QStringLiteral("zestawsaldopln.rtf"));
        }
        // The settlement windows' print question is swapped for one that answers preview (neither
        // direct nor PDF). A copy of the old setting is restored below so the swap does not
        // outlive this test.
        const OknaRozliczen okna = OknaRozliczen_();
        OknaRozliczen_().PytanieOWydruk = [](const QString &, bool &bezposredni, bool &pdf) {
            bezposredni = pdf = false;
            return true;
        };
        {
            // The settlements of operation 20, numbered WB 1, in the currency of document 30.
            TfrmRozliczenieOdRachunek lista(QStringLiteral("WB 1"), 20, 698582, 0);
            lista.DrukujClick();
            Zachowaj(QStringLiteral("RozliczenieOdOperacji.rtf"), QStringLiteral("rozliczodoper.rtf"));
            TfrmRozliczenie przedplaty;
            // Firm 1 and the sales prepayment register.
            przedplaty.Ustaw(1, RejestrPrzedplatSprzedazy, 0, 0, QString(), 0, 0, 1, 0, 0, 0);
            przedplaty.actDrukuj->trigger();
            Zachowaj(QStringLiteral("Przedplaty.rtf"), QStringLiteral("przedpl.rtf"));
        }
        OknaRozliczen_() = okna;
        // No message box may have appeared in any report; on failure the last one's text is shown.
        QVERIFY2(k.ile() == 0, qPrintable(k.ile() ? k.ostatni().tekst : QString()));

        // All reports are converted at once, after the last one has been written.
        QVERIFY(NaTekst(m_pliki, m_raporty.path()));
        QStringList uciete;
        for (const QString &plik : std::as_const(m_pliki)) {
            // For example, zestaw.rtf is read back from zestaw.txt.
            const QString txt = m_raporty.filePath(QFileInfo(plik).completeBaseName() + QStringLiteral(".txt"));
            const QString tekst = QString::fromUtf8(CzytajPlik(txt));
            // Each failing report is listed with why it failed: only the first line found, or no
            // name at all. Every failing report is named in one failure message.
            if (!tekst.contains(Linia1 + QLatin1Char(' ') + Linia2))
                uciete << QFileInfo(plik).fileName() + (tekst.contains(Linia1) ? QStringLiteral(" (tylko pierwsza linia)")
                                                                                : QStringLiteral(" (bez nazwy)"));
        }
        QVERIFY2(uciete.isEmpty(), qPrintable(uciete.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestNazwyKontrahentow)
#include "tst_nazwykontrahentow.moc"
