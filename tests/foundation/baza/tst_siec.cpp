// Network mode: the data module on a database of a real Firebird server (started by the test
// script on 127.0.0.1), two connections to it, the credentials of fnet.cfg, database events.
#include "Uslugi/Cp1250.h"
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sets or removes an environment variable for the life of the object.
class ZmiennaSrodowiska
{
public:
    ZmiennaSrodowiska(const char *nazwa, const QByteArray &wartosc, bool usun = false)
        : m_nazwa(nazwa), m_poprzednia(qgetenv(nazwa)), m_byla(qEnvironmentVariableIsSet(nazwa))
    {
        if (usun)
            qunsetenv(nazwa);
        else
            qputenv(nazwa, wartosc);
    }
    ~ZmiennaSrodowiska()
    {
        if (m_byla)
            qputenv(m_nazwa, m_poprzednia);
        else
            qunsetenv(m_nazwa);
    }
    ZmiennaSrodowiska(const ZmiennaSrodowiska &) = delete;
    ZmiennaSrodowiska &operator=(const ZmiennaSrodowiska &) = delete;

private:
    const char *m_nazwa;
    QByteArray m_poprzednia;
    bool m_byla;
};

} // namespace

class TestSiec : public QObject
{
    Q_OBJECT

    QString serwer;   // host/port
    QString katalog;  // folder on the server
    std::unique_ptr<TymczasowyKatalog> folder;
    QStringList pliki; // databases made by the test, removed afterwards
    int numer = 0;

    QString Log() const { return ZCp1250(CzytajPlik(FolderDanych + QStringLiteral("/Proglog.txt"))); }

    // A new template database in a folder of its own on the server, created through the
    // server; returns that folder's location (server:folder).
    QString NowaBaza()
    {
        const QString podkatalog = katalog + QStringLiteral("/siec-%1-%2").arg(QCoreApplication::applicationPid()).arg(++numer);
        QDir().mkpath(podkatalog);
        QFile::setPermissions(podkatalog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther);
        const QString plik = podkatalog + QStringLiteral("/qx.fdb");
        pliki << plik << podkatalog;
        const QString lokalizacja = serwer + QLatin1Char(':') + plik;
        QString skrypt;
        for (const QString &p : PrzepisySzablonu())
            skrypt += QString::fromUtf8(CzytajPlik(p)) + QLatin1Char('\n');
        Baza::Utworz(lokalizacja);
        Baza b;
        b.Polacz(lokalizacja);
        b.WykonajSkrypt(skrypt);
        b.Rozlacz();
        return serwer + QLatin1Char(':') + podkatalog;
    }

private slots:
    void initTestCase()
    {
        serwer = qEnvironmentVariable("QX_TEST_FB_SERVER");
        katalog = qEnvironmentVariable("QX_TEST_FB_DIR");
        if (serwer.isEmpty() || katalog.isEmpty())
            QSKIP("Brak serwera Firebird testów: QX_TEST_FB_SERVER i QX_TEST_FB_DIR nie są ustawione "
                  "(scripts/test.sh uruchamia serwer i je ustawia).");
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    void init()
    {
        folder = std::make_unique<TymczasowyKatalog>();
        FolderDanych = folder->sciezka(QStringLiteral("dane"));
        FolderProgramu = folder->sciezka(QStringLiteral("program/"));
        QDir().mkpath(FolderDanych);
        QDir().mkpath(FolderProgramu);
        UstawLimitInstrukcji(-1);
    }
    void cleanup()
    {
        ZwolnijDataModule();
        folder.reset();
    }
    void cleanupTestCase()
    {
        for (const QString &p : pliki) {
            QFile::remove(p);
            QDir().rmdir(p);
        }
    }

    // Two workstations on one server database: the first upgrades it, the second finds the
    // schema complete and changes nothing; a document committed by one raises OdswiezRejestr
    // on the other.
    void dwaStanowiska()
    {
        const QString folderBazy = NowaBaza();
        SkryptowaneKomunikaty k;

        LokalizacjaBazy = folderBazy; // a folder: its qx.fdb
        TDataModule1 pierwszy;
        QVERIFY(pierwszy.DataModuleCreate());
        QVERIFY(WykonaneInstrukcje() > 0);
        QCOMPARE(pierwszy.IBDatabase1.Lokalizacja(), folderBazy + QStringLiteral("/qx.fdb"));
        QVERIFY(JestTabela(pierwszy.IBDatabase1, QStringLiteral("RACHUNEK")));

        LokalizacjaBazy = folderBazy + QStringLiteral("/qx.fdb"); // the file named directly
        TDataModule1 drugi;
        QVERIFY(drugi.DataModuleCreate());
        QCOMPARE(WykonaneInstrukcje(), 0);
        QCOMPARE(k.ile(), 0);
        QVERIFY(Log().contains(QStringLiteral("otwarcie bazy danych ") + folderBazy + QStringLiteral("/qx.fdb ")));

        ZdarzeniaBazy zdarzenia(drugi.IBDatabase1, {QStringLiteral("OdswiezRejestr")});
        QSignalSpy spy(&zdarzenia, &ZdarzeniaBazy::Zdarzenie);
        {
            Transakcja tr(pierwszy.IBDatabase1);
            Zapytanie q(tr, QStringLiteral("INSERT INTO REJESTR (STATUS, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, "
                                           "IDWALUTA, IDKONTRAHENT) VALUES (0, :numer, :data, 100, 0, 4.3, 1, 698582, 1)"));
            q.UstawTekst(QStringLiteral("numer"), QStringLiteral("FS 1/2025"));
            q.UstawDate(QStringLiteral("data"), QDate(2025, 3, 5));
            q.Wykonaj();
            QTest::qWait(300);
            QCOMPARE(spy.count(), 0); // nothing before the commit
            tr.Commit();
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("OdswiezRejestr"));

        // the second workstation reads the committed document
        drugi.IBTransaction1.Start();
        drugi.ibqRejestr.Otworz();
        int ile = 0;
        for (bool jest = !drugi.ibqRejestr.Eof(); jest; jest = drugi.ibqRejestr.Nastepny())
            if (drugi.ibqRejestr.Tekst("NUMER") == QLatin1String("FS 1/2025"))
                ++ile;
        drugi.IBTransaction1.Commit();
        QCOMPARE(ile, 1);
    }

    // Subscriptions on one server attachment share its one listener: each receives the events
    // of its own names, round after round, also after another subscription came or went; an
    // event committed just before the names change arrives, once.
    void subskrypcjeJednegoPolaczenia()
    {
        const QString lokalizacja = NowaBaza() + QStringLiteral("/qx.fdb");
        Baza a, b;
        a.Polacz(lokalizacja);
        b.Polacz(lokalizacja);
        const auto wyslij = [&b](const char *nazwa) {
            b.WykonajDDL(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(nazwa)));
        };
        const auto nasluchuje = [&a](const char *nazwa) {
            return ZdarzeniaBazy::Nasluchiwane(a).contains(QLatin1String(nazwa));
        };
        ZdarzeniaBazy rejestr(a, {QStringLiteral("OdswiezRejestr")});
        ZdarzeniaBazy rachunek(a, {QStringLiteral("OdswiezRachunek")});
        QSignalSpy spyRejestr(&rejestr, &ZdarzeniaBazy::Zdarzenie), spyRachunek(&rachunek, &ZdarzeniaBazy::Zdarzenie);
        QTRY_VERIFY_WITH_TIMEOUT(nasluchuje("OdswiezRejestr") && nasluchuje("OdswiezRachunek"), 10000);
        for (int runda = 1; runda <= 3; ++runda) {
            wyslij("OdswiezRejestr");
            wyslij("OdswiezRachunek");
            QTRY_COMPARE_WITH_TIMEOUT(spyRejestr.count(), runda, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(spyRachunek.count(), runda, 10000);
        }
        {
            ZdarzeniaBazy rozliczenia(a, {QStringLiteral("OdswiezRozliczenie"), QStringLiteral("OdswiezRejestr")});
            QSignalSpy spyRozliczen(&rozliczenia, &ZdarzeniaBazy::Zdarzenie);
            QTRY_VERIFY_WITH_TIMEOUT(nasluchuje("OdswiezRozliczenie"), 10000);
            wyslij("OdswiezRozliczenie");
            wyslij("OdswiezRejestr");
            QTRY_COMPARE_WITH_TIMEOUT(spyRozliczen.count(), 2, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(spyRejestr.count(), 4, 10000);
            QCOMPARE(spyRachunek.count(), 3);
            wyslij("OdswiezRejestr");
        } // its own name goes right after the commit
        QTRY_COMPARE_WITH_TIMEOUT(spyRejestr.count(), 5, 10000);
        QVERIFY(!nasluchuje("OdswiezRozliczenie"));
        wyslij("OdswiezRachunek");
        {
            ZdarzeniaBazy inne(a, {QStringLiteral("Inne")}); // a name comes right after the commit
            QTRY_COMPARE_WITH_TIMEOUT(spyRachunek.count(), 4, 10000);
        }
        QTest::qWait(300);
        QCOMPARE(spyRejestr.count(), 5);
        QCOMPARE(spyRachunek.count(), 4);
        for (const QSignalSpy *spy : {&spyRejestr, &spyRachunek})
            for (const QList<QVariant> &z : *spy)
                QCOMPARE(z.at(0).toString(), spy == &spyRejestr ? QStringLiteral("OdswiezRejestr")
                                                                 : QStringLiteral("OdswiezRachunek"));
    }

    // The credentials of a server location come from the 2nd and 3rd lines of fnet.cfg, else
    // from ISC_USER / ISC_PASSWORD.
    void daneLogowania()
    {
        const QString folderBazy = NowaBaza();
        LokalizacjaBazy = folderBazy;
        const QByteArray uzytkownik = qgetenv("ISC_USER").isEmpty() ? QByteArray("SYSDBA") : qgetenv("ISC_USER");
        const QByteArray haslo = qgetenv("ISC_PASSWORD");
        const QString fnet = FolderProgramu + QStringLiteral("fnet.cfg");

        // from Firebird's own variables when fnet.cfg holds only the location
        ZapiszPlik(fnet, folderBazy.toUtf8() + "\r\n");
        {
            SkryptowaneKomunikaty k;
            QVERIFY(UtworzDataModule());
            QCOMPARE(k.ile(), 0);
            ZwolnijDataModule();
        }

        ZmiennaSrodowiska bezUzytkownika("ISC_USER", {}, true);
        ZmiennaSrodowiska bezHasla("ISC_PASSWORD", {}, true);

        // from fnet.cfg (written on Windows: CR LF)
        ZapiszPlik(fnet, folderBazy.toUtf8() + "\r\n" + uzytkownik + "\r\n" + haslo + "\r\n");
        const DaneLogowania dane = CzytajDaneLogowania(FolderProgramu);
        QCOMPARE(dane.uzytkownik, QString::fromUtf8(uzytkownik));
        QCOMPARE(dane.haslo, QString::fromUtf8(haslo));
        {
            SkryptowaneKomunikaty k;
            QVERIFY(UtworzDataModule());
            QCOMPARE(k.ile(), 0);
            ZwolnijDataModule();
        }

        // a wrong password: the connection message
        ZapiszPlik(fnet, folderBazy.toUtf8() + "\n" + uzytkownik + "\nzle" + haslo + "\n");
        {
            SkryptowaneKomunikaty k;
            QVERIFY(!UtworzDataModule());
            QCOMPARE(k.ile(), 1);
            QCOMPARE(k.ostatni().tekst.section(QStringLiteral("\r\n"), 0, 1),
                     QStringLiteral("Połączenie z bazą (") + folderBazy
                         + QStringLiteral("/qx.fdb) zakończone niepowodzeniem.\r\n"
                                          "Serwer bazy danych nie przyjął nazwy użytkownika lub hasła."));
        }

        // no credentials anywhere: refused as well
        ZapiszPlik(fnet, folderBazy.toUtf8() + "\n");
        {
            SkryptowaneKomunikaty k;
            QVERIFY(!UtworzDataModule());
            QCOMPARE(k.ile(), 1);
        }
    }

};

QTEST_GUILESS_MAIN(TestSiec)
#include "tst_siec.moc"
