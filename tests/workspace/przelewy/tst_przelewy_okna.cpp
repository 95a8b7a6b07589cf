// The main window's transfer, correction and historical-rate commands: a transfer entered,
// posted to the second account and shown in the historical rates; the PLN balance view with
// its sums and its correction; the sum of unposted operations; the PLN correction; the hand
// FIFO amount's format error; the transfer editor's date and amount rules.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Przelewy.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Operacje/PoleKwoty.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Przelewy/Historyczne_Wex.h"
#include "NagranaPowloka.h"
#include "Ksiegowosc/Rachunki.h"
#include "Raporty/WydrukRaportu.h"
#include "Raporty/Zestawienia.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Parses the literal with an explicit dot as the decimal separator, so expected amounts do not
// depend on the Polish locale set in initTestCase.
Money Kwota(const char *t)
{
    Money m = 0;
    TekstNaKwoteDokladnie(QString::fromLatin1(t), QLatin1Char('.'), &m);
    return m;
}

// Inserts one unposted operation on account konto, with firm 1, contractor 10, currency 698582 and
// unit 1; nothing is settled yet. The parameter :p3 is bound twice, so DATAPRZELI equals the
// operation date. The row gets the number "OP id" and the table "TAB/id", which the assertions on
// the historical grid and the printout look for.
void Operacja(Baza &b, int id, int konto, const QDate &data, const char *debet, const char *credit, const char *kurs)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " NUMERTABELI, ROZNICADODATNIA, RAVG, HISTORAVG, HISTORFIFO, ZAKSIEGOWANY, NIEOBLICZAJ,"
                           " DOIDRACHUNEK, KOREKTAPLN, KWOTADOROZLICZ) VALUES (:p0, :p1, 1, 10, 698582, :p2, :p3, "
                           ":p4, :p5, 0, 0, 0, :p6, 1, :p3, :p7, 0, 0, 0, 0, 'N', 'N', 0, 0, 0)"),
            {id, konto, QStringLiteral("OP %1").arg(id), data, K(Kwota(debet)), K(Kwota(credit)), K(Kwota(kurs)),
             QStringLiteral("TAB/%1").arg(id)});
}

// Builds the text the program shows for an amount: two decimals with the flag set. Expected
// message texts are built from it, so they follow the same formatting as the program under test.
QString Tekst(const char *t) { return KwotaNaTekst(Kwota(t), 2, true); }

} // namespace

// Shares one temporary home and one database across every test slot. Data added by one slot stays
// for the next, and Qt runs the slots in the order they are declared. The main window and the
// scripted message boxes are rebuilt for each test.
class TestPrzelewyOkna : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Owns the database that every test in the run reads and writes; it is released in
    // cleanupTestCase only after the data module.
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;
    // Records the message boxes the program shows and answers them. It is recreated in init, so
    // ostatni() and ile() only see the current test's boxes.
    std::unique_ptr<SkryptowaneKomunikaty> m_komunikaty;

    Baza &b() { return m_baza->baza(); }

    // Sets TrybPracy before the window is constructed. Replacing m_okno destroys any window left
    // from an earlier call in the same test.
    TfrmMain &Okno()
    {
        TrybPracy = rrRachunki;
        m_okno = std::make_unique<TfrmMain>();
        return *m_okno;
    }

    // Returns the stored column as text. Money columns come back with four decimals, e.g.
    // "100.0000".
    QString Pole(int id, const char *kolumna) { return PoleOperacji(id, QString::fromLatin1(kolumna)); }

private slots:
    // The Polish locale fixes decimal separators and captions for the expected texts.
    // LokalizacjaBazy must point at the test database before UtworzDataModule runs.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        // Selects the account the main window shows. przelewNaDrugiRachunek switches it to 2 and
        // sets it back to 1.
        IDRachunkiWal218 = 1;
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        // Creates accounts PL1 and PL2 in the same currency with a zero opening balance, so a
        // transfer can move money from the first to the second.
        for (int k : {1, 2})
            Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                        " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (:p0, 1, 698582, 'Bank',"
                                        " :p1, '2024-01-01', 0, 0, 1, 0)"),
                    {k, QStringLiteral("PL%1").arg(k)});
        // Account 1 gets deposits of 100 at 4.00 and 50 at 4.20, then a withdrawal of 120 at 4.50.
        // Under FIFO the withdrawal uses all 100 of OP 100 and 20 of OP 101, leaving 30 at 4.20.
        // The average before it is (100·4.00 + 50·4.20)/150 = 4.0667.
        Operacja(b(), 100, 1, QDate(2024, 3, 1), "100", "0", "4.0000");
        Operacja(b(), 101, 1, QDate(2024, 3, 2), "50", "0", "4.2000");
        Operacja(b(), 102, 1, QDate(2024, 3, 3), "0", "120", "4.5000");
        Operacja(b(), 103, 1, QDate(2024, 3, 20), "7", "0", "4.1000");   // stays unposted
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(1);
        // Posting up to 3 March posts exactly the first three operations; OP 103 of 20 March stays
        // unposted.
        QCOMPARE(ZaksiegujZbiorczo(v, 0, QDate(2024, 3, 3)), 3);
    }

    void init()
    {
        m_komunikaty = std::make_unique<SkryptowaneKomunikaty>();
        // Resets the global PLN balance mode because saldoPLN turns it on. A leftover value would
        // change the columns and the closing behaviour of the next window.
        TrybSaldaPLN = false;
    }

    void cleanup()
    {
        // Cleared before the window is destroyed, since the window refuses to close while the PLN
        // balance mode is on.
        TrybSaldaPLN = false;
        m_okno.reset();
        m_komunikaty.reset();
    }

    // Tears down in reverse order of creation: the window, then the data module, then the
    // database, then the home.
    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // The historical rates of a withdrawal over two layers: rows, captions, the average rate;
    // an unposted operation is refused.
    void kursyHistoryczne()
    {
        TfrmMain &o = Okno();
        int wywolano = 0;
        // Replaces the real dialog with a check of the arguments the command passes. wywolano
        // counts calls, so the refusal below can prove the dialog was never opened.
        o.OknoKursowHistorycznych = [&](int id, const QString &numer, int idWaluta, const QString &nazwa, Money avg) {
            ++wywolano;
            QCOMPARE(id, 102);
            QCOMPARE(numer, QStringLiteral("OP 102"));
            QCOMPARE(idWaluta, 698582);
            QCOMPARE(nazwa, QStringLiteral("EUR -> Bank PL1"));
            QCOMPARE(avg, Kwota("4.0667")); // (400 + 210) / 150
        };
        QVERIFY(o.PrzejdzDoOperacji(103));
        o.actHistoryczne->trigger();
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Prezentacja kursów historycznych dla operacji NIEZAKSIĘGOWANEJ jest niemożliwa."));
        QCOMPARE(wywolano, 0);
        QVERIFY(o.PrzejdzDoOperacji(102));
        o.actHistoryczne->trigger();
        QCOMPARE(wywolano, 1);

        // Builds the dialog directly to inspect its grid. The 120 withdrawal shows as two layers:
        // 100 from OP 100 and 20 from OP 101 at 4.20. Column 3 uses four decimals without
        // grouping.
        TfrmHistoryczne h;
        h.Przygotuj(102, QStringLiteral("OP 102"), 698582, QStringLiteral("EUR -> Bank PL1"), Kwota("4.0667"));
        QCOMPARE(h.windowTitle(), QStringLiteral("Kursy historyczne dla: OP 102"));
        QCOMPARE(h.ibqHistoryczne->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Kurs EUR\r\ndla FIFO"));
        QCOMPARE(h.ibqHistoryczne->rowCount(), 2);
        QCOMPARE(h.ibqHistoryczne->item(0, 0)->text(), QStringLiteral("OP 100"));
        QCOMPARE(h.ibqHistoryczne->item(0, 2)->text(), Tekst("100"));
        QCOMPARE(h.ibqHistoryczne->item(1, 2)->text(), Tekst("20"));
        QCOMPARE(h.ibqHistoryczne->item(1, 3)->text(), KwotaNaTekst(Kwota("4.2"), 4, false));
        QCOMPARE(h.ibqHistoryczne->item(1, 5)->text(), QStringLiteral("TAB/101"));
        QCOMPARE(h.TekstKursuAVG(),
                 QStringLiteral("Kurs historyczny średnioważony: ") + KwotaNaTekst(Kwota("4.0667"), 4, true));

        // a deposit that covered nothing: no rows, no average, the panel hidden
        TfrmHistoryczne pusty;
        // OP 100 is a deposit that no withdrawal layer was taken from, so it gets no rows.
        pusty.Przygotuj(100, QStringLiteral("OP 100"), 698582, QString(), 0);
        QCOMPARE(pusty.ibqHistoryczne->rowCount(), 0);
        QVERIFY(pusty.pnlKursAVG->isHidden());
        QVERIFY(pusty.TekstKursuAVG().isEmpty());
    }

    // Rates quoted per 100 units are shown with their unit: a layer's rate in the grid and the
    // print, the average rate in the panel (in the withdrawal's own unit), and the rate column
    // of the account statement.
    // A number with "[*]" in the caption and the printout as typed; after "Drukuj" (its question
    // cancelled) the keys are on the list again.
    void historyczneTytulIDruk()
    {
        TfrmHistoryczne h;
        // Uses "[*]", which Qt treats as the window-modified placeholder, to check that the
        // caption keeps the number literally.
        h.Przygotuj(102, QStringLiteral("OP[*]/102"), 698582, QStringLiteral("EUR -> Bank PL1"), Kwota("4.0667"));
        h.show();
        // The dialog must be shown and active for keyboard focus and key clicks to reach its
        // buttons.
        QApplication::setActiveWindow(&h);
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        QCOMPARE(h.windowHandle()->title(), QStringLiteral("Kursy historyczne dla: OP[*]/102"));
        QCOMPARE(h.Tytul, QStringLiteral("Kursy historyczne dla: OP[*]/102"));
        QVERIFY(CzekajNaKlawiature(&h, h.btnDrukuj));
        // Rejects any modal dialog opened while printing, which answers the print question with
        // Cancel.
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        QTest::keyClick(h.btnDrukuj, Qt::Key_Space);
        // Stops answering modals so later tests are not affected by this handler.
        ZatrzymajOdpowiadanie();
        // Waits with QTRY because focus may return to the grid only after the cancelled dialog
        // closes.
        QTRY_COMPARE(h.focusWidget(), h.dbgHistoryczne);
    }

    void kursyZJednostka()
    {
        // Account 3 keeps the rate-per-unit data apart from accounts 1 and 2, whose balances other
        // tests check.
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (3, 1, 698582, 'Bank', 'PL3',"
                                    " '2024-01-01', 0, 0, 1, 0)"));
        Operacja(b(), 300, 3, QDate(2024, 3, 1), "10000", "0", "1.2345");
        Operacja(b(), 301, 3, QDate(2024, 3, 2), "0", "4000", "1.3000");
        // Operacja always writes unit 1, so the unit is changed to 100 afterwards for both rows of
        // account 3.
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET JEDNOSTKA = 100 WHERE IDRACHUNKIWAL = 3"));
        QVector<PozycjaWidoku> v = WczytajPozycjeWidoku(3);
        QCOMPARE(ZaksiegujZbiorczo(v, 0, QDate(2024, 3, 3)), 2);
        // One deposit of 10000 covers the whole 4000 withdrawal, so the FIFO rate and the average
        // rate are both that deposit's 1.2345.
        QCOMPARE(KwotaOperacji(301, QStringLiteral("HISTORFIFO")), Kwota("1.2345"));
        QCOMPARE(KwotaOperacji(301, QStringLiteral("HISTORAVG")), Kwota("1.2345"));

        const QString kurs = KwotaNaTekst(Kwota("1.2345"), 4, false) + QStringLiteral(" / 100");
        TfrmHistoryczne h;
        h.Przygotuj(301, QStringLiteral("OP 301"), 698582, QStringLiteral("EUR -> Bank PL3"), Kwota("1.2345"));
        QCOMPARE(h.ibqHistoryczne->rowCount(), 1);
        QCOMPARE(h.ibqHistoryczne->item(0, 3)->text(), kurs);
        QCOMPARE(h.TekstKursuAVG(),
                 QStringLiteral("Kurs historyczny średnioważony: ") + KwotaNaTekst(Kwota("1.2345"), 4, true) +
                     QStringLiteral(" / 100"));

        // The statement table is built from two hand-made rows: only the row with unit 100 gets
        // the " / 100" suffix.
        QVector<WierszRachunku> wiersze(2);
        wiersze[0].KURS = Kwota("1.2345");
        wiersze[0].JEDNOSTKA = 100;
        wiersze[1].KURS = Kwota("4.2");
        wiersze[1].JEDNOSTKA = 1;
        const TabelaRaportu t = TabelaOperacji(wiersze, true, false);
        // Looks the rate column up by its field name, so the check does not depend on the column
        // order.
        const int k = int(t.Pola().indexOf(QStringLiteral("KURS")));
        QCOMPARE(t.Wartosc(0, k).NaTekst(), kurs);
        QCOMPARE(t.Wartosc(1, k).NaTekst(), KwotaNaTekst(Kwota("4.2"), 4, false));
    }

    // The print: the template filled into the reports folder and opened; the company's name
    // with RTF's special characters and Polish letters is escaped; without an average rate
    // KURSAVG is empty.
    void wydruk()
    {
        // Collects what the program asks to open in otwarte instead of opening it.
        NagranaPowloka powloka;
        // Saves the globals changed below; they are restored at the end of the test.
        const QString folder = FolderProgramu, nazwa = FirmaNazwa1;
        FolderProgramu = m_dom->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderProgramu);
        // Removes any earlier copy first, since QFile::copy does not overwrite an existing file.
        QFile::remove(FolderProgramu + QStringLiteral("zestawkursowhistorycznych.rtf"));
        QVERIFY(QFile::copy(QStringLiteral(QX_SOURCE_DIR "/Resources/raporty/zestawkursowhistorycznych.rtf"),
                            FolderProgramu + QStringLiteral("zestawkursowhistorycznych.rtf")));
        FirmaNazwa1 = QStringLiteral("Zakład A{B}\\C Żółć");
        // With neither direct printing nor PDF, the filled RTF is written to disk and opened,
        // which is what is read back here.
        WydrukBezposredni = false;
        WydrukDoPDF = false;
        const auto drukuj = [&](int id, Money avg) {
            TfrmHistoryczne h;
            h.Przygotuj(id, QStringLiteral("OP %1").arg(id), 698582, QStringLiteral("EUR -> Bank PL1"), avg);
            h.DrukujKursyHistoryczne(QStringLiteral("zestawkursowhistorycznych.rtf"),
                                     QStringLiteral("KursyHistoryczne.rtf"));
            QFile f(SciezkaWydruku(QStringLiteral("KursyHistoryczne.rtf")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray rtf = drukuj(102, Kwota("4.0667"));
        QCOMPARE(powloka.otwarte.size(), 1);
        // Braces and backslash must be escaped with a backslash, and the non-ASCII letters must
        // appear as \'hh escapes.
        QVERIFY(rtf.contains("Zak\\'b3ad A\\{B\\}\\\\C \\'af\\'f3\\'b3\\'e6"));
        QVERIFY(rtf.contains("Kursy historyczne dla: OP 102"));
        QVERIFY(rtf.contains("OP 100") && rtf.contains("TAB/101"));
        QVERIFY(rtf.contains("redniowa\\'bfony: 4"));
        // No "<<" left means every template marker was replaced.
        QVERIFY(!rtf.contains("<<"));
        // One \row for the header plus one per FIFO layer: the two layers of OP 102.
        QCOMPARE(rtf.count("\\row"), 3); // the header and two rows

        // OP 100 has no layers and an average of 0, so only the header row is written and the
        // average line is left out.
        const QByteArray pusty = drukuj(100, 0);
        QCOMPARE(pusty.count("\\row"), 1);
        QVERIFY(!pusty.contains("redniowa"));
        FolderProgramu = folder;
        FirmaNazwa1 = nazwa;
    }

    // The PLN balance: left 30 of the deposit at 4.20 = 126.00; a disagreement is corrected
    // first and the mode changes only at the next press; closing is refused while it is on.
    void saldoPLN()
    {
        TfrmMain &o = Okno();
        // The first press turns the mode on, swaps the debit column for the remaining-amount
        // column and reports the value. The 30 left of OP 101 at 4.20 gives 126.00.
        o.actSaldoPLN->trigger();
        QVERIFY(TrybSaldaPLN);
        QVERIFY(o.dbgRachunek->isColumnHidden(ModelRachunku::kDebet));
        QVERIFY(!o.dbgRachunek->isColumnHidden(ModelRachunku::kPozostalo));
        QCOMPARE(m_komunikaty->ostatni().tekst, QStringLiteral("Dla salda równego ") + Tekst("30") +
                                                    QStringLiteral(" EUR wartość w PLN wynosi: ") + Tekst("126"));
        QVERIFY(!o.FormCloseQuery());

        // consumption lost on the first deposit: the press corrects it and the mode stays
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET DEBETROZLICZ = 0 WHERE IDRACHUNEK = 100"));
        m_komunikaty->wyczysc();
        o.actSaldoPLN->trigger();
        QVERIFY(TrybSaldaPLN);
        // The press recomputed OP 100 as fully consumed by the withdrawal (100) instead of
        // toggling the mode.
        QCOMPARE(Pole(100, "DEBETROZLICZ"), QStringLiteral("100.0000"));
        o.actSaldoPLN->trigger();
        QVERIFY(!TrybSaldaPLN);
        QVERIFY(!o.dbgRachunek->isColumnHidden(ModelRachunku::kDebet));
        QVERIFY(o.dbgRachunek->isColumnHidden(ModelRachunku::kPozostalo));
    }

    // The sum of unposted operations; the PLN correction refused on a posted operation and
    // stored on an unposted one; a hand FIFO amount in the wrong format changes nothing.
    void sumaIKorekty()
    {
        TfrmMain &o = Okno();
        // Only OP 103 is unposted, so the sum shows the 7 deposit and no withdrawals.
        o.actSumaOperacjiNiezaks->trigger();
        QCOMPARE(m_komunikaty->ostatni().tytul, QStringLiteral("Niezaksięgowane"));
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Wpłaty: ") + Tekst("7") + QStringLiteral(" EUR\r\nWypłaty: ") + Tekst("0") +
                     QStringLiteral(" EUR"));

        int okna = 0;
        // Stands in for the correction dialog and always returns -0.37. okna proves whether it was
        // opened.
        o.OknoKorektyPLN = [&](Money &k) {
            ++okna;
            k = Kwota("-0.37");
            return true;
        };
        QVERIFY(o.PrzejdzDoOperacji(101));
        o.actKorektaPLNRach->trigger();
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Poprawianie tej operacji jest teraz niemożliwe, ponieważ jest już zaksięgowana."));
        QCOMPARE(okna, 0);
        QVERIFY(o.PrzejdzDoOperacji(103));
        o.actKorektaPLNRach->trigger();
        QCOMPARE(okna, 1);
        QCOMPARE(Pole(103, "KOREKTAPLN"), QStringLiteral("-0.3700"));

        // Picks the separator opposite to the locale's, so the typed text is in the wrong format
        // whatever the system setting.
        const QString zlyFormat = SeparatorDziesietny() == QLatin1Char(',') ? QStringLiteral("1.5") : QStringLiteral("1,5");
        // Answers only the prompt for the FIFO-settled deposit correction; any other prompt is
        // declined.
        o.PodajTekstSerwisowy = [&](const QString &tytul, const QString &, QString &t) {
            if (tytul != QStringLiteral("Korekta wartości wpłaty rozliczonej FIFO 1"))
                return false;
            t = zlyFormat;
            return true;
        };
        // Queues the answer 6 for the question asked before the correction is entered.
        m_komunikaty->odpowiedz(6);
        o.actKorektaFifoDebet->trigger();
        // The second-to-last box is that question and the last is the format error. The stored
        // value must stay 0.0000.
        QCOMPARE(m_komunikaty->komunikaty().at(m_komunikaty->ile() - 2).flagi, 292);
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Liczba w niewłaściwym formacie (przecinek/kropka dziesiętna lub litera)"));
        QCOMPARE(Pole(103, "DEBETROZLICZ"), QStringLiteral("0.0000"));

        // a right number whose write fails (another workstation holds the account) is told as
        // that conflict, not as a wrong number
        o.PodajTekstSerwisowy = [&](const QString &, const QString &, QString &t) {
            t = QStringLiteral("2");
            return true;
        };
        {
            // A second connection locks account 1 inside its own transaction. The wait is
            // shortened to 1 so the command gives up quickly instead of blocking.
            const int czas = CzasOczekiwaniaNaRachunek;
            CzasOczekiwaniaNaRachunek = 1;
            Baza druga;
            druga.Polacz(m_baza->sciezka());
            Transakcja t(druga, OpcjeZapisuRachunku());
            ZablokujRachunek(t, 1);
            m_komunikaty->odpowiedz(6);
            o.actKorektaFifoDebet->trigger();
            // Restored right after the command, so later tests get the normal wait even if a
            // comparison below fails.
            CzasOczekiwaniaNaRachunek = czas;
            QCOMPARE(m_komunikaty->ostatni().tekst, TekstKonfliktuStanowisk(0));
            // Rolling back releases the lock so the retry below can write.
            t.Rollback();
        }
        QCOMPARE(Pole(103, "DEBETROZLICZ"), QStringLiteral("0.0000"));
        // With the lock gone, the same answer is stored as 2.0000.
        m_komunikaty->odpowiedz(6);
        o.actKorektaFifoDebet->trigger();
        QCOMPARE(Pole(103, "DEBETROZLICZ"), QStringLiteral("2.0000"));
        // Puts OP 103 back to its seeded state for the tests that follow.
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET KOREKTAPLN = 0, DEBETROZLICZ = 0 WHERE IDRACHUNEK = 103"));
    }

    // The editor: a date on the last posted day is refused and disables OK; so does an amount of 0.
    void edytorPrzelewu()
    {
        TfrmEditPrzeksiegowanie e;
        e.IDKontrahent = 900000001;
        e.IDWaluta = 698582;
        // 3 March is the last posted day on account 1. With an amount of 5, OK is enabled before
        // the date is checked.
        e.dtpData->setDate(QDate(2024, 3, 3));
        e.rxceWartosc->UstawWartosc(Kwota("5"));
        e.UstawOK();
        QVERIFY(e.btnOK->isEnabled());
        e.SprawdzDate();
        QVERIFY(e.NieprawidlowaData);
        QVERIFY(!e.btnOK->isEnabled());
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Dnia 03.03.2024 (lub później) są już zaksięgowane operacje. Aby wprowadzić/poprawić "
                                "operację na dzień 03.03.2024, najpierw odksięguj (CTRL-X) wszystkie z dnia 03.03.2024 "
                                "i późniejsze lub zmień tę datę."));
        // The day after the last posted day passes the check and enables OK again.
        e.dtpData->setDate(QDate(2024, 3, 4));
        e.SprawdzDate();
        QVERIFY(e.btnOK->isEnabled());
        // A zero amount disables OK even with a valid date.
        e.rxceWartosc->UstawWartosc(0);
        e.UstawOK();
        QVERIFY(!e.btnOK->isEnabled());
    }

    // The transfer form proposed a date on or before the account's last posted day (03.03.2024):
    // it opens on the day after it, with no error box to swallow the keys typed next, and the
    // label typed at once is the label taken.
    void proponowanaDataPrzelewu()
    {
        int bledyPrzyOtwarciu = -1;
        QDate proponowana;
        // The handler may run again for the same dialog, so the "obsluzone" property makes it act
        // only once.
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *e = qobject_cast<TfrmEditPrzeksiegowanie *>(w);
            if (!e || e->property("obsluzone").toBool())
                return;
            e->setProperty("obsluzone", true);
            QVERIFY(CzekajNaKlawiature(e, e->edtNumer));
            // Gives the date check run on activation time to show a box. Any box would be counted
            // in bledyPrzyOtwarciu.
            QTest::qWait(20); // the activation's date check
            bledyPrzyOtwarciu = m_komunikaty->ile();
            proponowana = e->dtpData->date();
            // Types one character at a time into whatever has focus, to check that no early box
            // steals the keys. Two Tabs then move to the amount and Return accepts.
            for (const QChar z : QStringLiteral("USD 3/12"))
                QTest::keyClicks(QApplication::focusWidget(), QString(z));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QString numer, opis = QStringLiteral("przelew na inny rachunek własny");
        // 1 March is before the last posted day (3 March), so the form must move the date to 4
        // March.
        QDate data(2024, 3, 1);
        Money kwota = 0;
        int waluta = 698582, kontrahent = 0;
        const bool przyjete = EdytujPrzelewWlasny(numer, data, kwota, false, opis, waluta, kontrahent);
        ZatrzymajOdpowiadanie();
        QVERIFY(przyjete);
        QCOMPARE(bledyPrzyOtwarciu, 0);
        QCOMPARE(proponowana, QDate(2024, 3, 4));
        QCOMPARE(numer, QStringLiteral("USD 3/12"));
        QCOMPARE(data, QDate(2024, 3, 4));
        QCOMPARE(kwota, Kwota("20"));
        QCOMPARE(m_komunikaty->ile(), 0);
    }

    // A transfer of 20 entered in the window, posted, completed at the FIFO rate on the second
    // account (20 of the deposit at 4.20), whose deposit is then posted there.
    void przelewNaDrugiRachunek()
    {
        TfrmMain &o = Okno();
        QCOMPARE(o.defDataNaDrugiWlasny, QDate::currentDate().addDays(-31));
        // Stands in for the transfer form. It fills the values only for the expected description
        // and currency, otherwise it cancels.
        o.OknoPrzelewu = [](QString &numer, QDate &data, Money &kwota, QString &opis, int &idWaluta, int &idKontrahent) {
            if (opis != QStringLiteral("przelew na inny rachunek własny") || idWaluta != 698582)
                return false;
            numer = QStringLiteral("PRZ 1");
            data = QDate(2024, 3, 10);
            kwota = Kwota("20");
            idKontrahent = 900000001;
            return true;
        };
        o.actPrzeksiegowanie2->trigger();
        QCOMPARE(o.defDataNaDrugiWlasny, QDate(2024, 3, 10));
        const WierszRachunku *w = o.BiezacaOperacja();
        QVERIFY(w);
        QCOMPARE(w->NUMER, QStringLiteral("PRZ 1"));
        QCOMPARE(w->DOIDRACHUNEK, -1);
        QCOMPARE(w->NIEOBLICZAJ, QStringLiteral("Y"));
        const int wyplata = w->IDRACHUNEK;

        // Posting asks for the target account and the rate option. Both are scripted, and the
        // offered options are captured as '#'-separated text.
        o.Silnik->uslugi.WybierzRachunekDocelowy = [](int) { return 2; };
        QString odpowiedzi;
        o.Silnik->uslugi.WyborOpcji = [&](const QString &, const QString &, const QString &o, int) {
            odpowiedzi = o;
            return 2;
        };
        o.actZaksieguj->trigger();
        QCOMPARE(m_komunikaty->ostatni().tekst, TekstPrzelewWykonany());
        // On 10 March FIFO takes the transfer's 20 from the 30 left of OP 101, hence 4.20. The
        // average stays 4.0667 because OP 103 comes later.
        QCOMPARE(odpowiedzi, QStringLiteral("Z rozbiciem według wpłat FIFO#Kurs historyczny FIFO = ") +
                                 KwotaNaTekst(Kwota("4.2"), 4, true) + QStringLiteral("#Kurs historyczny AVG = ") +
                                 KwotaNaTekst(Kwota("4.0667"), 4, true));
        // Exactly one deposit of 20 at 4.2 is created on account 2, linked back to the withdrawal
        // through DOIDRACHUNEK.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL = 2 AND DEBET = 20 AND "
                                            "KURS = 4.2 AND JEDNOSTKA = 1 AND DOIDRACHUNEK = %1").arg(wyplata)),
                 1);

        // the deposit posted on the second account
        IDRachunkiWal218 = 2;
        o.OtworzBiezacyWidok();
        QCOMPARE(o.dsRachunek->rowCount(), 1);
        QVERIFY(o.PrzejdzDoOperacji(o.dsRachunek->Wiersz(0)->IDRACHUNEK));
        o.actZaksieguj->trigger();
        QVERIFY(o.BiezacaOperacja()->bZaksiegowany);
        // Posting on account 2 values the deposit at 20 × 4.20 = 84.
        QCOMPARE(o.BiezacaOperacja()->WartoscPLN, Kwota("84"));
        IDRachunkiWal218 = 1;
    }
};

// Creates the application object the widgets need and runs every slot in declaration order.
QTEST_MAIN(TestPrzelewyOkna)
#include "tst_przelewy_okna.moc"
