// Two workstations settling on a database on the real Firebird server of the test script
// (skipped without it): from one deposit, the second waits for the first one's account lock, is
// refused with what is left, and the used part never exceeds the deposit; by hand into one
// document at the same moment, the second waits for the document's lock and both are kept.
#include "Baza/DM.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Ksiegowosc/Zapisy.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <thread>

// Each test case creates its own database on the server named by the environment, so the two cases
// share no rows.
class TestRozliczeniaSiec : public QObject
{
    Q_OBJECT

    QString serwer, katalog;
    // Holds every database file created here and, after its first file, that file's directory;
    // cleanupTestCase deletes from this list.
    QStringList pliki;
    std::unique_ptr<TymczasowyKatalog> folder;

    // Creates an empty database in a per-process subdirectory of katalog and runs all template
    // scripts on it. It returns the "server:path" location that Baza::Polacz and LokalizacjaBazy
    // take.
    QString NowaBaza(const QString &nazwa = QStringLiteral("qx.fdb"))
    {
        // The process id keeps runs that share the server's directory apart.
        const QString podkatalog = katalog + QStringLiteral("/rozl-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(podkatalog);
        // The directory is opened to all users so the server process can create and write the
        // database file whatever account it runs under.
        QFile::setPermissions(podkatalog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther);
        const QString plik = podkatalog + QLatin1Char('/') + nazwa;
        pliki << plik;
        // The directory is added only once, after its first file, so the removal passes meet files
        // before their directory.
        if (!pliki.contains(podkatalog))
            pliki << podkatalog;
        const QString lokalizacja = serwer + QLatin1Char(':') + plik;
        QString skrypt;
        // The template scripts are joined into one script, each followed by a newline, and run on
        // a single connection.
        for (const QString &p : PrzepisySzablonu())
            skrypt += QString::fromUtf8(CzytajPlik(p)) + QLatin1Char('\n');
        Baza::Utworz(lokalizacja);
        Baza b;
        b.Polacz(lokalizacja);
        b.WykonajSkrypt(skrypt);
        b.Rozlacz();
        return lokalizacja;
    }

private slots:
    void initTestCase()
    {
        serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
        katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
        // QSKIP in initTestCase skips every test of the class, so nothing below runs without a
        // server.
        if (serwer.isEmpty() || katalog.isEmpty())
            QSKIP("Brak serwera Firebird testów: QX_TEST_FB_SERVER i QX_TEST_FB_DIR nie są ustawione "
                  "(scripts/test.sh uruchamia serwer i je ustawia).");
        // The Polish locale makes the refusal message format its amount with a decimal comma, as
        // in "400,00".
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        folder = std::make_unique<TymczasowyKatalog>();
        FolderDanych = folder->sciezka(QStringLiteral("dane"));
        FolderProgramu = folder->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderDanych);
        QDir().mkpath(FolderProgramu);
    }
    void cleanupTestCase()
    {
        ZwolnijDataModule();
        // The first pass deletes the files, and QFile::remove leaves directories alone. The second
        // pass can then rmdir each directory because it is empty.
        for (const QString &p : pliki)
            QFile::remove(p);
        for (const QString &p : pliki)
            QDir().rmdir(p);
    }

    void jednaWplataDwaStanowiska()
    {
        SkryptowaneKomunikaty k;
        LokalizacjaBazy = NowaBaza();
        QVERIFY(UtworzDataModule());
        IDFirma = 1;
        Baza &b = BazaDanych();
        // Account 5 holds deposit 20 of 1000, and document 100 is an invoice of 2000 in the same
        // currency.
        b.WykonajSkrypt(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
            "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ,"
            " JEDNOSTKAPOCZ) VALUES (5, 1, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
            " IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (100, 0, 1, 'FS 1', '2025-03-03', 2000,"
            " 0, 4.25, 1, 698582, 1, 0, 0, 0);\n"
            "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI,"
            " DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK,"
            " KWOTADOROZLICZ) VALUES (20, 5, 1, 1, 698582, 'WB', '2025-03-10', '2025-03-09', 1000, 0, 0, 0, 0, 4.3, 1,"
            " 'Y', 0, 0);\n"));

        DaneRozliczenia d;
        d.Numer = QStringLiteral("WB");
        d.Data = QDate(2025, 3, 10);
        d.IDWaluta = 698582;
        d.Kurs = 43000;
        d.Jednostka = 1;
        d.Kwota = 600 * SkalaKwoty;

        // A second connection plays the other workstation. It takes account 5's lock, settles 600
        // of the 1000 deposit and raises KWOTADOROZLICZ to 600, all uncommitted.
        Baza drugie;
        drugie.Polacz(LokalizacjaBazy);
        Transakcja trB(drugie, OpcjeZapisuRachunku());
        ZablokujRachunek(trB, 5);
        Zapytanie(trB, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, KWOTA, IDWALUTA, KURS, JEDNOSTKA,"
                                      " DATAROZLICZENIA, ODIDRACHUNEK, IDFIRMA) VALUES (GEN_ID(G$_IDROZLICZENIE, 1), 100,"
                                      " 600, 698582, 4.2, 1, '2025-03-11', 20, 1)"))
            .Wykonaj();
        Zapytanie(trB, QStringLiteral("UPDATE RACHUNEK SET KWOTADOROZLICZ = KWOTADOROZLICZ + 600 WHERE IDRACHUNEK = 20"))
            .Wykonaj();

        QString blad;
        // The settlement under test runs on its own thread because it waits on the lock held by
        // trB. The main thread must stay free to commit trB.
        std::thread pierwsze([&] {
            try {
                DodajRozliczenieZOperacji(100, 1, d, 20);
            } catch (const BladBazy &e) {
                blad = e.komunikat();
            }
        });
        // The pause lets the thread reach the lock before trB commits, so the wait itself is
        // exercised.
        QThread::msleep(500);
        trB.Commit();
        pierwsze.join();
        // Once the lock is released, the first workstation sees 600 of 1000 already used. It asks
        // for 600 more and is refused with the rest: 1000 - 600 = 400.
        QCOMPARE(blad, QStringLiteral("Z tej operacji można wykorzystać jedynie wartość 400,00 EUR"));

        Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT KWOTADOROZLICZ, (SELECT COUNT(*) FROM ROZLICZENIE WHERE ODIDRACHUNEK = 20)"
                                       " FROM RACHUNEK WHERE IDRACHUNEK = 20"));
        q.Otworz();
        // Only the other workstation's 600 and its one settlement row are stored, so the refused
        // call wrote nothing.
        QCOMPARE(q.Kwota(0), 600 * SkalaKwoty);
        QCOMPARE(q.Int(1), 1);
        q.Zamknij();
        tr.Commit();
        drugie.Rozlacz();
    }

    void dwaRozliczeniaJedenDokument()
    {
        SkryptowaneKomunikaty k;
        // The previous test's data module is released before LokalizacjaBazy points at the new
        // database.
        ZwolnijDataModule();
        LokalizacjaBazy = NowaBaza(QStringLiteral("dokument.fdb"));
        QVERIFY(UtworzDataModule());
        IDFirma = 1;
        Baza &b = BazaDanych();
        b.WykonajSkrypt(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
            " IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA) VALUES (100, 0, 1, 'FS 1', '2025-03-03', 2000,"
            " 0, 4.25, 1, 698582, 1, 0, 0, 0);\n"));

        Baza drugie;
        drugie.Polacz(LokalizacjaBazy);
        // Here the lock is on document 100 rather than an account. B adds a 200 settlement and
        // recomputes the document's totals in the same uncommitted transaction.
        Transakcja trB(drugie, OpcjeZapisuDokumentu());
        ZablokujDokument(trB, 100);
        Zapytanie(trB, QStringLiteral("INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS,"
                                      " JEDNOSTKA, DATAROZLICZENIA, IDFIRMA, KOREKTAPLN) VALUES"
                                      " (GEN_ID(G$_IDROZLICZENIE, 1), 100, 'B', 200, 698582, 4.3, 1, '2025-03-11', 1, 0)"))
            .Wykonaj();
        PodsumujRozliczeniaDokumentu(100, trB);

        DaneRozliczenia d;
        d.Numer = QStringLiteral("A");
        d.Data = QDate(2025, 3, 12);
        d.IDWaluta = 698582;
        d.Kurs = 43000;
        d.Jednostka = 1;
        d.Kwota = 300 * SkalaKwoty;
        QString blad;
        std::thread pierwsze([&] {
            try {
                DodajRozliczenie(100, 1, d);
            } catch (const BladBazy &e) {
                blad = e.komunikat();
            }
        });
        QThread::msleep(500);
        trB.Commit();
        pierwsze.join();
        // Waiting on the document lock ends in success, not in a refusal.
        QCOMPARE(blad, QString());

        Transakcja tr(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(tr, QStringLiteral("SELECT ROZLICZONE, (SELECT COUNT(*) FROM ROZLICZENIE WHERE IDREJESTR = 100)"
                                       " FROM REJESTR WHERE IDREJESTR = 100"));
        q.Otworz();
        // Both settlements count: B's 200 plus A's 300 gives ROZLICZONE 500. A's total therefore
        // includes B's committed row.
        QCOMPARE(q.Kwota(0), 500 * SkalaKwoty);
        QCOMPARE(q.Int(1), 2);
        q.Zamknij();
        tr.Commit();
        drugie.Rozlacz();
    }
};

QTEST_GUILESS_MAIN(TestRozliczeniaSiec)
#include "tst_rozliczenia_siec.moc"
