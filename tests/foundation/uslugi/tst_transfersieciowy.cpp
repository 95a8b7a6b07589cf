// The rules of the program's one network transfer, seen through the features that use it: web
// addresses are https only (the address given and every redirect), the server's certificate and
// name are verified against the system's certificates and the file of QX_CA.
#include "Kursy/Pobieranie.h"
#include "SerwerHttp.h"
#include "SerwerSmtp.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/TransferSieciowy.h"
#include "Zewnetrzne/Producent.h"
#include "Zewnetrzne/RejestrGUS.h"

#include <QFile>
#include <QtTest>

namespace {

enum class Funkcja { PobieranieM4, PobieranieM0, ApiKursow, WersjaProducenta, RejestrGus };

} // namespace

Q_DECLARE_METATYPE(Funkcja)

class TestTransferSieciowy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;

    // What a feature says when its transfer failed (the reason of a download, the registry's
    // error, the version check's box).
    struct Wynik
    {
        bool udane = false;
        QString tekst;
        bool bezSzyfrowania = false;
    };

    Wynik Uruchom(Funkcja f, const QString &baza)
    {
        Wynik w;
        const QString cel = m_dom->sciezka("cel.txt");
        WynikPobrania p;
        switch (f) {
        case Funkcja::PobieranieM4:
        case Funkcja::PobieranieM0:
            MetodaPobierania2024 = f == Funkcja::PobieranieM4 ? 4 : 0;
            w.udane = PobierzPlik(baza + "/plik.txt", cel, NajwiekszePobranie, &p);
            w.tekst = p.powod;
            w.bezSzyfrowania = p.bezSzyfrowania;
            break;
        case Funkcja::ApiKursow:
            w.udane = PobierzZNaglowkami(baza + "/plik.txt", cel, {"Accept: application/xml"}, NajwiekszePobranie, &p);
            w.tekst = p.powod;
            w.bezSzyfrowania = p.bezSzyfrowania;
            break;
        case Funkcja::WersjaProducenta: {
            qputenv("QX_PRODUCENT_ADRES", baza.toUtf8());
            SkryptowaneKomunikaty k;
            w.udane = SprawdzNowaWersje();
            qunsetenv("QX_PRODUCENT_ADRES");
            if (k.ile())
                w.tekst = k.ostatni().tekst;
            break;
        }
        case Funkcja::RejestrGus:
            AdresUslugiGUS = baza + "/plik.txt";
            try {
                WypiszPodmioty(QStringLiteral("klucz"), QStringLiteral("5260250274"));
                w.udane = true;
            } catch (const BladRejestruGUS &b) {
                w.tekst = b.komunikat();
            }
            break;
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
    }
    void init()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        AdresSerweraProducenta.clear();
    }
    void cleanup()
    {
        MetodaPobierania2024 = 4;
        m_dom.reset();
    }

    // An http:// address is refused before anything is sent, by every feature that reaches a web
    // server, the maker's address included: the reason names the address and the rule.
    void adresBezSzyfrowania_data()
    {
        QTest::addColumn<Funkcja>("funkcja");
        QTest::addColumn<QString>("oczekiwany");
        const QString regula = "program łączy się z serwerami w internecie tylko połączeniem szyfrowanym (https)";
        const QString adres = "Adres http://127.0.0.1:%1/%2 nie jest adresem https, więc połączenie nie zostało "
                              "nawiązane: " + regula;
        QTest::newRow("pobieranie, metoda 4") << Funkcja::PobieranieM4 << adres.arg("%1", "plik.txt");
        QTest::newRow("pobieranie, metoda 0") << Funkcja::PobieranieM0 << adres.arg("%1", "plik.txt");
        QTest::newRow("API kursów") << Funkcja::ApiKursow << adres.arg("%1", "plik.txt");
        QTest::newRow("wersja u producenta")
            << Funkcja::WersjaProducenta
            << "Nie można sprawdzić, czy jest dostępna nowa wersja programu.\r\n" + adres.arg("%1", "wersje.dat") + ".";
        QTest::newRow("rejestr GUS") << Funkcja::RejestrGus
                                     << "Brak połączenia z usługą GUS: " + adres.arg("%1", "plik.txt") + ".";
    }
    void adresBezSzyfrowania()
    {
        QFETCH(Funkcja, funkcja);
        QFETCH(QString, oczekiwany);
        SerwerHttp jawny(false);
        jawny.ustaw("/plik.txt", 200, "plikwersji\r\nqx 9.99\r\n", "text/plain");
        jawny.ustaw("/wersje.dat", 200, "plikwersji\r\nqx 9.99\r\n", "text/plain");
        SkryptowaneKomunikaty k;
        const Wynik w = Uruchom(funkcja, jawny.adres());
        QVERIFY(!w.udane);
        QCOMPARE(w.tekst, oczekiwany.arg(jawny.port()));
        if (funkcja != Funkcja::WersjaProducenta && funkcja != Funkcja::RejestrGus)
            QVERIFY(w.bezSzyfrowania);
        QCOMPARE(jawny.zapytania().size(), 0);
        QVERIFY(!QFile::exists(m_dom->sciezka("cel.txt")));
        // method 0 tells its failure by its own box, as for any other failure
        QCOMPARE(k.ile(), funkcja == Funkcja::PobieranieM0 ? 1 : 0);
    }

    // Redirects are followed from https to https only: a server that sends the download to an
    // http:// address ends it there (HEAD and GET alike), and that address is never asked.
    void przekierowania_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::newRow("metoda 4 (HEAD, potem GET)") << 4;
        QTest::newRow("metoda 2") << 2;
    }
    void przekierowania()
    {
        QFETCH(int, metoda);
        SerwerHttp serwer;
        SerwerHttp jawny(false);
        jawny.ustaw("/plik.txt", 200, "z jawnego");
        serwer.ustaw("/plik.txt", 200, "z szyfrowanego");
        const auto przekieruj = [&](const QByteArray &cel, const QString &dokad) {
            OdpowiedzHttp o;
            o.status = 302;
            o.naglowki.append({"Location", dokad.toUtf8()});
            serwer.ustaw(cel, o);
        };
        przekieruj("/https", serwer.adres() + "/plik.txt");
        przekieruj("/http", jawny.adres() + "/plik.txt");
        MetodaPobierania2024 = metoda;
        const QString cel = m_dom->sciezka("cel.txt");
        WynikPobrania p;
        QVERIFY2(PobierzPlik(serwer.adres() + "/https", cel, NajwiekszePobranie, &p), qPrintable(p.powod));
        QCOMPARE(CzytajPlik(cel), QByteArray("z szyfrowanego"));

        QVERIFY(!PobierzPlik(serwer.adres() + "/http", cel, NajwiekszePobranie, &p));
        QCOMPARE(p.powod, TekstTylkoHttps(jawny.adres() + "/plik.txt", "127.0.0.1", true));
        QVERIFY(p.powod.startsWith("Serwer 127.0.0.1 przekierował połączenie na adres bez szyfrowania http://127.0.0.1:"));
        QVERIFY(p.bezSzyfrowania);
        QCOMPARE(jawny.zapytania().size(), 0);
        QCOMPARE(CzytajPlik(cel), QByteArray("z szyfrowanego"));
    }

    // The server proves who it is: a certificate the program does not trust, or one made out to
    // another name, fails the download; the file of QX_CA is trusted besides the system's.
    void certyfikatSerwera_data()
    {
        QTest::addColumn<QString>("ca");   // "" none, "serwer" the server's, "inny" another one
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("udane");
        QTest::newRow("bez QX_CA") << "" << "127.0.0.1" << false;
        QTest::newRow("inny urząd") << "inny" << "127.0.0.1" << false;
        QTest::newRow("inna nazwa") << "serwer" << "localhost" << false;
        QTest::newRow("zaufany") << "serwer" << "127.0.0.1" << true;
    }
    void certyfikatSerwera()
    {
        QFETCH(QString, ca);
        QFETCH(QString, host);
        QFETCH(bool, udane);
        SerwerHttp serwer;
        serwer.ustaw("/plik.txt", 200, "dane");
        QString inny, innyKlucz;
        if (ca == "inny")
            QVERIFY(UtworzCertyfikatTestowy(m_dom->sciezka(), inny, innyKlucz));
        const QByteArray stare = qgetenv("QX_CA");
        if (ca.isEmpty())
            qunsetenv("QX_CA");
        else
            qputenv("QX_CA", (ca == "inny" ? inny : PlikCaSerweraTestowego()).toLocal8Bit());
        const QString cel = m_dom->sciezka("cel.txt");
        WynikPobrania p;
        const bool wynik =
            PobierzPlik(QStringLiteral("https://%1:%2/plik.txt").arg(host).arg(serwer.port()), cel, NajwiekszePobranie, &p);
        qputenv("QX_CA", stare);
        QCOMPARE(wynik, udane);
        if (udane) {
            QCOMPARE(CzytajPlik(cel), QByteArray("dane"));
        } else {
            QCOMPARE(p.powod, QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem %1 (certyfikat "
                                             "lub szyfrowanie nie zostały przyjęte)")
                                  .arg(host));
            QVERIFY(serwer.zapytania().isEmpty());
            QVERIFY(!QFile::exists(cel));
        }
    }
};

QTEST_MAIN(TestTransferSieciowy)
#include "tst_transfersieciowy.moc"
