// The main window and the settlement windows on a database of a real Firebird server (started
// by the test script on 127.0.0.1), open together as a workstation has them: a document, an
// account operation and a settlement that another workstation commits each reach the window
// that shows them.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The currency id that every insert below writes into IDWALUTA; the settlement windows are opened
// with it so that their lists match those rows.
constexpr int Euro = 698582;
// another workstation's commit reaches this one through the server: generously
constexpr int Czekaj = 20000;

// Inserts a sales-register document with STATUS 0 and NETTO 1000 for firm 1 and contractor 10,
// numbered from its id: id 10 gives "FS 10/2024", the number the settlement window gets below.
void Dokument(Baza &b, int id, const QDate &data)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN)"
                           " VALUES (:p0, 0, 1, :p1, :p2, 1000, 0, 4.25, 1, 698582, 10, 0, 0, 0)"),
            {id, QStringLiteral("FS %1/2024").arg(id), data});
}

// Inserts an operation on currency account 1, not posted ('N'), numbered "WB <id>" and with the
// same date as DATA and DATAPRZELI; id 100 is the operation whose settlement list the test opens.
void Operacja(Baza &b, int id, const QDate &data)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DATAPRZELI, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, KWOTADOROZLICZ) VALUES (:p0, 1, 1, 10, 698582, :p1,"
                           " :p2, :p2, 500, 0, 0, 0, 0, 4.3, 1, 0, 0, 'N', 0)"),
            {id, QStringLiteral("WB %1").arg(id), data});
}

// Inserts a settlement of document idRejestr paid from operation odRachunek; the id comes from the
// generator, so repeated calls for the same pair each add one row to both settlement lists.
void Rozliczenie(Baza &b, int idRejestr, int odRachunek, const QDate &data)
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, IDRODZAJETABEL, KURS,"
                           " JEDNOSTKA, DATAROZLICZENIA, DATAPRZELI, IDFIRMA, IDKONTRAHENT, KOREKTAPLN, ODIDRACHUNEK)"
                           " VALUES (GEN_ID(G$_IDROZLICZENIE, 1), :p0, 'KP', 100, 698582, 30, 4.3, 1, :p1, :p1, 1, 10,"
                           " 0, :p2)"),
            {idRejestr, data, odRachunek});
}

} // namespace

class TestMainSiec : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<BazyNaSerwerze> m_bazy;
    QString m_lokalizacja;

    // True only once the data module exists and its connection has registered the named event; the
    // test waits for this before the other connection commits, so that commit cannot pass
    // unnoticed.
    static bool Nasluchuje(const QString &nazwa)
    {
        return DataModule1 && ZdarzeniaBazy::Nasluchiwane(DataModule1->IBDatabase1).contains(nazwa);
    }

private slots:
    void initTestCase()
    {
        // Without the server's environment the whole test case is skipped, not failed.
        if (!BazyNaSerwerze::JestSerwer())
            QSKIP("Brak serwera Firebird testów: QX_TEST_FB_SERVER i QX_TEST_FB_DIR nie są ustawione "
                  "(scripts/test.sh uruchamia serwer i je ustawia).");
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        FolderProgramu = m_dom->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderProgramu);
        m_bazy = std::make_unique<BazyNaSerwerze>();
        // The location is kept because the test later points LokalizacjaSieciowa and the second
        // connection at the same database.
        m_lokalizacja = m_bazy->Nowa(QStringLiteral("qx.fdb"));
        LokalizacjaBazy = m_lokalizacja;
        QVERIFY(UtworzDataModule());
        Baza &b = DataModule1->IBDatabase1;
        Wykonaj(b, QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b, QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b, QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                  " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                  " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        // Seed: document 10 on 15 January, operation 100 on 1 March, and one settlement of 10 from
        // 100, so each settlement list starts with one row.
        Dokument(b, 10, QDate(2024, 1, 15));
        Operacja(b, 100, QDate(2024, 3, 1));
        Rozliczenie(b, 10, 100, QDate(2024, 1, 20));
    }

    void cleanupTestCase()
    {
        ZwolnijDataModule();
        m_bazy.reset();
        m_dom.reset();
    }

    // The main window on the sales register, the settlement window of a document and the list
    // of an operation's settlements, all open: another workstation's document reloads the
    // register, its settlement both settlement lists, and, once the main window shows the
    // account, its operation the account view; a document changed elsewhere moves in the
    // register.
    void zmianyInnegoStanowiska()
    {
        SkryptowaneKomunikaty k;
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        LokalizacjaSieciowa = m_lokalizacja;
        TrybPracy = rrSprzedaz;
        TfrmMain o;
        // A fixed today keeps the views independent of the clock; the register date 31 January
        // puts documents 10 and 11 in the shown period.
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        o.dtpData->setDate(QDate(2024, 1, 31));
        o.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        // Both listeners must be active before anything is written elsewhere.
        QTRY_VERIFY_WITH_TIMEOUT(Nasluchuje(QStringLiteral("OdswiezRejestr")), Czekaj);
        QTRY_VERIFY_WITH_TIMEOUT(Nasluchuje(QStringLiteral("OdswiezRachunek")), Czekaj);
        QCOMPARE(IdyRejestru(o), QList<int>{10});

        TfrmRozliczenie rozliczenia;
        // The amount passed is the document's NETTO of 1000 scaled by SkalaKwoty.
        rozliczenia.Ustaw(10, 10, Euro, 30, QStringLiteral("FS 10/2024"), 1000 * SkalaKwoty, 42500, 1, 0, 0, 0);
        rozliczenia.show();
        TfrmRozliczenieOdRachunek operacji(QStringLiteral("WB 100"), 100, Euro, 0);
        operacji.show();
        // The settlement event is registered only once these windows exist, so waiting here comes
        // before the other connection's settlement.
        QTRY_VERIFY_WITH_TIMEOUT(Nasluchuje(QStringLiteral("OdswiezRozliczenie")), Czekaj);
        QCOMPARE(rozliczenia.model->rowCount(), 1);
        QCOMPARE(operacji.model->rowCount(), 1);

        // A second, separate connection stands for the other workstation; its commits reach the
        // windows only through the server's events.
        Baza drugie;
        drugie.Polacz(m_lokalizacja);
        Dokument(drugie, 11, QDate(2024, 1, 20));
        // Document 11 is dated 20 January, after document 10 on 15 January, so it comes second.
        QTRY_COMPARE_WITH_TIMEOUT(IdyRejestru(o), (QList<int>{10, 11}), Czekaj);

        Rozliczenie(drugie, 10, 100, QDate(2024, 1, 25));
        QTRY_COMPARE_WITH_TIMEOUT(rozliczenia.model->rowCount(), 2, Czekaj);
        QTRY_COMPARE_WITH_TIMEOUT(operacji.model->rowCount(), 2, Czekaj);

        // Switching to the account view shows operation 100 only, until operation 101 is added on
        // 2 March.
        o.cbRodzajDokumentu->setCurrentIndex(rrRachunki);
        QTRY_COMPARE_WITH_TIMEOUT(o.dsRachunek->rowCount(), 1, Czekaj);
        Operacja(drugie, 101, QDate(2024, 3, 2));
        QTRY_COMPARE_WITH_TIMEOUT(o.dsRachunek->rowCount(), 2, Czekaj);

        // back on the register: a document changed elsewhere moves to its new date
        o.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
        QTRY_COMPARE_WITH_TIMEOUT(IdyRejestru(o), (QList<int>{10, 11}), Czekaj);
        // Moving document 11 to 5 January puts it before document 10, so the expected order turns
        // to {11, 10}.
        Wykonaj(drugie, QStringLiteral("UPDATE REJESTR SET DATA = '2024-01-05' WHERE IDREJESTR = 11"));
        QTRY_COMPARE_WITH_TIMEOUT(IdyRejestru(o), (QList<int>{11, 10}), Czekaj);
        // No scripted message may have been shown during the whole exchange.
        QCOMPARE(k.ile(), 0);
        rozliczenia.close();
        operacji.close();
        ZamknijBezPytania = true;
        o.close();
    }
};

QTEST_MAIN(TestMainSiec)
#include "tst_main_siec.moc"
