// The main window's posting commands: one operation posted and unposted, bulk posting with the
// rate-change log, bulk unposting, the end steps of a run that met an error, the date dialog.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/JednostkaPracy.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Przelewy.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Operacje/OperacjeZbiorcze_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

void Operacja(Baza &b, int id, const QDate &data, qint64 debet, qint64 credit, qint64 kurs, int doId = 0,
              qint64 doRozliczenia = 0)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, HISTORAVG, HISTORFIFO, ZAKSIEGOWANY, NIEOBLICZAJ, DOIDRACHUNEK,"
                           " KOREKTAPLN, KWOTADOROZLICZ) VALUES (:p0, 1, 1, 10, 698582, :p1, :p2, :p3, :p4, 0, 0, 0,"
                           " :p5, 1, :p2, 0, 0, 0, 0, 'N', 'N', :p6, 0, :p7)"),
            {id, QStringLiteral("OP %1").arg(id), data, K(debet), K(credit), K(kurs), doId, K(doRozliczenia)});
}

int Zaksiegowane(Baza &b)
{
    return Policz(b, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE ZAKSIEGOWANY='Y' AND IDRACHUNKIWAL IN (1, 2)"));
}

} // namespace

class TestMainKsiegowanie : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;
    std::unique_ptr<SkryptowaneKomunikaty> m_komunikaty;
    QStringList m_logi;
    std::function<bool(int)> m_przedPrzelewem; // in place of the window's own check, when set

    Baza &b() { return m_baza->baza(); }

    TfrmMain &Okno()
    {
        TrybPracy = rrRachunki;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        // the window connects the transfer's questions; these tests answer them themselves
        if (m_przedPrzelewem)
            o.Silnik->uslugi.PrzedPrzelewem = m_przedPrzelewem;
        o.Silnik->uslugi.WybierzRachunekDocelowy = [](int) { return 2; };
        o.Silnik->uslugi.WyborOpcji = [](const QString &, const QString &, const QString &, int) { return 3; };
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        o.OknoDatyZbiorczej = [](bool ksiegowanie, QDate &limit, const QDate &) {
            limit = ksiegowanie ? QDate(2024, 12, 31) : QDate(2024, 1, 1);
            return true;
        };
        o.PokazLogZmianyKursu = [this](const QString &plik) { m_logi << plik; };
        return o;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X', '1',"
                                    " '2024-01-01', 0, 0, 1, 0)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (2, 1, 698582, 'Bank Y', '2',"
                                    " '2024-01-01', 0, 0, 1, 0)"));
        Operacja(b(), 100, QDate(2024, 3, 1), 1000000, 0, 40000);
        Operacja(b(), 101, QDate(2024, 3, 5), 0, 300000, 45000, -1);
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET NIEOBLICZAJ = 'Y', KURS = 0 WHERE IDRACHUNEK = 101"));
        Operacja(b(), 102, QDate(2024, 3, 10), 500000, 0, 42000, 0, 100000);
        Wykonaj(b(), QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, KURS, JEDNOSTKA,"
                                    " ODIDRACHUNEK) VALUES (50, 1, 10, 4.1, 1, 102)"));
    }

    void init()
    {
        m_komunikaty = std::make_unique<SkryptowaneKomunikaty>();
        m_logi.clear();
        m_przedPrzelewem = nullptr;
    }

    void cleanup()
    {
        m_okno.reset();
        m_komunikaty.reset();
    }

    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // One operation posted and unposted from the grid; the view shows the result.
    void jednaOperacja()
    {
        TfrmMain &o = Okno();
        QCOMPARE(o.dsRachunek->rowCount(), 3);
        QVERIFY(o.PrzejdzDoOperacji(100));
        QVERIFY(o.actZaksieguj->isEnabled());
        o.actZaksieguj->trigger();
        QCOMPARE(m_komunikaty->ile(), 0);
        QCOMPARE(Zaksiegowane(b()), 1);
        QVERIFY(o.BiezacaOperacja()->bZaksiegowany);
        QCOMPARE(o.BiezacaOperacja()->SALDO, 1000000);

        // the next one out of order is refused with its message
        QVERIFY(o.PrzejdzDoOperacji(102));
        o.actZaksieguj->trigger();
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Operacje muszą być księgowane w kolejności, od pierwszej niezaksięgowanej do ostatniej."));
        QVERIFY(o.PrzejdzDoOperacji(100));
        o.actOdksieguj->trigger();
        QCOMPARE(Zaksiegowane(b()), 0);
        QVERIFY(!o.BiezacaOperacja()->bZaksiegowany);
    }

    // A bulk posting to the end: the operation settled at another rate goes to the log, which is
    // shown instead of the end message; bulk unposting back to the start ends with its message.
    void zbiorczoZLogiem()
    {
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(100));
        o.actZaksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 3);
        // the transfer's completion on the second account, in the unit of its posting
        QCOMPARE(m_komunikaty->ile(), 1);
        QCOMPARE(m_komunikaty->ostatni().tekst, TekstPrzelewWykonany());
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL = 2 AND DOIDRACHUNEK = 101")), 1);
        QCOMPARE(m_logi.size(), 1);
        QVERIFY(QFileInfo(m_logi.first()).fileName() == QStringLiteral("ZmianaKursuLog.txt"));
        QVERIFY(!LogZmianyKursuOtwarty);
        QCOMPARE(o.BiezacaOperacja()->IDRACHUNEK, 102);
        QVERIFY(o.BiezacaOperacja()->bZaksiegowany);
        QVERIFY(o.actOdksieguj->isEnabled());
        QVERIFY(o.cbRodzajDokumentu->isEnabled());

        o.actOdksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 0);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL = 2")), 0);
        QCOMPARE(m_komunikaty->ostatni().tekst, QStringLiteral("Odksięgowania zakończone."));
        QCOMPARE(o.DataOdksiegowaniaDo, QDate(2024, 1, 1));
    }

    // An error part-way (here one the transfer's question throws): the run stops there, the
    // flag is cleared, the commands come back and the end message follows the error box; what
    // was posted before it stays.
    void bladWPrzebiegu()
    {
        m_przedPrzelewem = [](int) -> bool { throw std::runtime_error("awaria"); };
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(100));
        o.actZaksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 1);
        QVERIFY(!LogZmianyKursuOtwarty);
        QVERIFY(m_komunikaty->ile() >= 2);
        // not "Księgowania zakończone.": where the run stopped and what it did
        QCOMPARE(m_komunikaty->ostatni().tytul, QStringLiteral(" OSTRZEŻENIE"));
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Księgowanie wielu operacji zatrzymane na operacji nr OP 101 z dnia 05.03.2024 na "
                                "rachunku EUR -> Bank X 1 (przyczyna w poprzednim komunikacie).\r\n\r\n"
                                "Zaksięgowano operacji: 1 (ostatnia: nr OP 100 z dnia 01.03.2024 na rachunku EUR -> "
                                "Bank X 1).\r\nTa operacja i dalsze, do dnia 31.12.2024, pozostają niezaksięgowane."));
        QVERIFY(o.actZaksieguj->isEnabled());
        QVERIFY(o.actZaksiegujZbiorczo->isEnabled());
        o.Silnik->uslugi.PrzedPrzelewem = nullptr;
        QVERIFY(o.PrzejdzDoOperacji(100));
        o.actOdksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 0);
    }

    // A bulk unposting refused part-way (an operation being edited at another workstation): the
    // refusal, then what was unposted and where it stopped, never "Odksięgowania zakończone.".
    void odksiegowanieOdrzucone()
    {
        {
            TfrmMain &o = Okno();
            QVERIFY(o.PrzejdzDoOperacji(100));
            o.actZaksiegujZbiorczo->trigger();
            QCOMPARE(Zaksiegowane(b()), 3);
        }
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = 'Z' WHERE IDRACHUNEK = 100"));
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(102));
        m_komunikaty->wyczysc();
        o.actOdksiegujZbiorczo->trigger();
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET ZALOKOWANY = NULL WHERE IDRACHUNEK = 100"));
        QCOMPARE(Zaksiegowane(b()), 1);
        QVERIFY(m_komunikaty->ile() >= 2);
        const ZapisanyKomunikat &odmowa = m_komunikaty->komunikaty().at(m_komunikaty->ile() - 2);
        QCOMPARE(odmowa.tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(m_komunikaty->ostatni().tytul, QStringLiteral(" OSTRZEŻENIE"));
        QCOMPARE(m_komunikaty->ostatni().tekst,
                 QStringLiteral("Odksięgowanie wielu operacji zatrzymane na operacji nr OP 100 z dnia 01.03.2024 na "
                                "rachunku EUR -> Bank X 1 (przyczyna w poprzednim komunikacie).\r\n\r\n"
                                "Odksięgowano operacji: 2 (ostatnia: nr OP 101 z dnia 05.03.2024 na rachunku EUR -> "
                                "Bank X 1).\r\nTa operacja i wcześniejsze, od dnia 01.01.2024, pozostają "
                                "zaksięgowane."));
        // free again, the rest is unposted as usual
        TfrmMain &o2 = Okno();
        QVERIFY(o2.PrzejdzDoOperacji(100));
        o2.actOdksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 0);
        QCOMPARE(m_komunikaty->ostatni().tekst, QStringLiteral("Odksięgowania zakończone."));
    }

    // While a group of a bulk run holds the account's lock, nothing but painting runs: a timer
    // (standing for any other window's or the database events' work) fires only between groups,
    // with the account free, never inside an open group. The postings here are slowed down so that
    // the progress window shows itself and the run has several groups.
    void zdarzeniaTylkoMiedzyGrupami()
    {
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (3, 1, 698582, 'Bank Z', '3',"
                                    " '2024-01-01', 0, 0, 1, 0)"));
        for (int i = 0; i < 24; ++i)
            Wykonaj(b(),
                    QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                                   " DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                                   " ROZNICADODATNIA, RAVG, HISTORAVG, HISTORFIFO, ZAKSIEGOWANY, NIEOBLICZAJ,"
                                   " DOIDRACHUNEK, KOREKTAPLN, KWOTADOROZLICZ) VALUES (3, 1, 10, 698582, :p0, :p1, 10,"
                                   " 0, 0, 0, 0, 4, 1, :p1, 0, 0, 0, 0, 'N', 'N', 0, 0, 0)"),
                    {QStringLiteral("W %1").arg(i), QDate(2024, 2, 1).addDays(i)});
        // through the window's own attachment: the statements it keeps are prepared again
        Wykonaj(BazaDanych(), QStringLiteral("CREATE TRIGGER T_WOLNO FOR RACHUNEK BEFORE UPDATE AS DECLARE I INTEGER = 0; BEGIN "
                                    "IF (NEW.IDRACHUNKIWAL = 3) THEN WHILE (I < 400000) DO I = I + 1; END"));
        IDRachunkiWal218 = 3;
        TfrmMain &o = Okno();
        o.Silnik->grupa.operacji = 6;
        o.Silnik->grupa.milisekund = 60000;
        QVERIFY(o.PrzejdzDoOperacji(o.dsRachunek->Wiersz(0)->IDRACHUNEK));

        Baza druga;
        druga.Polacz(m_baza->sciezka());
        int wywolania = 0, wGrupie = 0;
        QTimer zegar;
        zegar.setInterval(0);
        QObject::connect(&zegar, &QTimer::timeout, [&] {
            ++wywolania;
            OpcjeTransakcji opcje;
            opcje.czekaj = false;
            Transakcja t(druga, opcje);
            try {
                ZablokujRachunek(t, 3);
            } catch (const KonfliktStanowisk &) {
                ++wGrupie;
            }
        });
        zegar.start();
        o.actZaksiegujZbiorczo->trigger();
        zegar.stop();
        Wykonaj(BazaDanych(), QStringLiteral("DROP TRIGGER T_WOLNO"));
        IDRachunkiWal218 = 1;

        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNKIWAL = 3 AND "
                                            "ZAKSIEGOWANY = 'Y'")),
                 24);
        QVERIFY2(wywolania > 0, "no event was processed between the groups");
        QCOMPARE(wGrupie, 0);
        m_okno.reset();
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNKIWAL = 3"));
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNKIWAL WHERE IDRACHUNKIWAL = 3"));
    }

    // The end of a bulk run is said by the run itself, never from a destructor: when the end
    // message fails (here its box throws), the program goes on with the end steps done: the
    // commands back, the flag cleared, the view reloaded.
    void koniecPrzebieguBezDestruktora()
    {
        TfrmMain &o = Okno();
        QVERIFY(o.PrzejdzDoOperacji(100));
        o.actZaksiegujZbiorczo->trigger();
        QCOMPARE(Zaksiegowane(b()), 3);
        QVERIFY(o.PrzejdzDoOperacji(102));
        m_komunikaty->wyczysc();
        const ObslugaKomunikatow poprzednia =
            UstawObslugeKomunikatow([](const QString &tekst, const QString &, int) -> int {
                if (tekst == QStringLiteral("Odksięgowania zakończone."))
                    throw std::runtime_error("okno komunikatu");
                return 1;
            });
        bool wyjatek = false;
        try {
            o.actOdksiegujZbiorczoExecute();
        } catch (const std::runtime_error &) {
            wyjatek = true;
        }
        UstawObslugeKomunikatow(poprzednia);
        QVERIFY(wyjatek);
        QCOMPARE(Zaksiegowane(b()), 0);
        QVERIFY(o.actZaksiegujZbiorczo->isEnabled());
        QVERIFY(o.actOdksiegujZbiorczo->isEnabled());
        QVERIFY(o.cbRodzajDokumentu->isEnabled());
        QVERIFY(!o.BiezacaOperacja()->bZaksiegowany);
    }

    // The date dialog: captions, label and the one-year bound of each direction.
    void oknoDaty()
    {
        const QDate d(2024, 3, 10);
        TfrmOperacjeZbiorcze k(true, QDate(2024, 3, 20), d);
        QCOMPARE(k.windowTitle(), QStringLiteral("Księgowanie zbiorcze (maks. 1 rok)"));
        QCOMPARE(k.lblKomunikat->text(),
                 QStringLiteral("Zbiorcze zaksięgowanie wszystkich operacji zaczynając od bieżącej pozycji aż do dnia:"));
        QCOMPARE(k.dtpData->date(), QDate(2024, 3, 20));
        QCOMPARE(k.dtpData->maximumDate(), d.addDays(365));
        TfrmOperacjeZbiorcze o(false, QDate(2024, 3, 1), d);
        QCOMPARE(o.windowTitle(), QStringLiteral("Odksięgowanie zbiorcze (maks. 1 rok)"));
        QCOMPARE(o.lblKomunikat->text(),
                 QStringLiteral("Zbiorcze odksięgowanie wszystkich operacji od bieżącej pozycji, wstecz aż do dnia:"));
        QCOMPARE(o.dtpData->minimumDate(), d.addDays(-365));
    }
};

QTEST_MAIN(TestMainKsiegowanie)
#include "tst_main_ksiegowanie.moc"
