// The desktop seam: which addresses may be opened, and the calls reaching the handler a test
// installs (nothing reaches the real desktop); and the real opening of a file with stand-in
// programs of the test's own on PATH: the launcher, its fall-backs, and the box that tells
// where a file is when nothing opens it.
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Uslugi/Powloka.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// A program of the test's own: writes its name and arguments into the log, then ends with
// `kod` (or keeps running, as a viewer showing the file does, with kod < 0).
void Program(const QString &folder, const QString &nazwa, int kod, const QString &log)
{
    const QString sciezka = folder + QLatin1Char('/') + nazwa;
    QByteArray s = "#!/bin/sh\necho \"" + nazwa.toUtf8() + " $*\" >> '" + log.toUtf8() + "'\n";
    s += kod < 0 ? QByteArray("/bin/sleep 5\n") : "exit " + QByteArray::number(kod) + "\n";
    QVERIFY(ZapiszPlik(sciezka, s));
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFile::ExeOwner);
}

// Sets an environment variable for the object's lifetime.
class Zmienna
{
public:
    Zmienna(const char *nazwa, const QByteArray &wartosc, bool ustaw = true)
        : m_nazwa(nazwa), m_bylo(qEnvironmentVariableIsSet(nazwa)), m_stara(qgetenv(nazwa))
    {
        if (ustaw)
            qputenv(nazwa, wartosc);
        else
            qunsetenv(nazwa);
    }
    ~Zmienna()
    {
        if (m_bylo)
            qputenv(m_nazwa, m_stara);
        else
            qunsetenv(m_nazwa);
    }

private:
    const char *m_nazwa;
    bool m_bylo;
    QByteArray m_stara;
};

} // namespace

class TestPowloka : public QObject
{
    Q_OBJECT

private slots:
    void adresyDozwolone_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("dozwolony");
        QTest::newRow("plik") << QStringLiteral("file:///tmp/Zestawienie.rtf") << true;
        QTest::newRow("http") << QStringLiteral("http://www.nbp.pl") << true;
        QTest::newRow("https wielkimi") << QStringLiteral("HTTPS://example.com/a?b=1") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:biuro@example.com") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/plik") << false;
        QTest::newRow("smb") << QStringLiteral("smb://serwer/udzial") << false;
        QTest::newRow("bez schematu") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("pusty") << QString() << false;
    }
    void adresyDozwolone()
    {
        QFETCH(QString, adres);
        QFETCH(bool, dozwolony);
        NagranaPowloka powloka;
        QCOMPARE(AdresDozwolony(QUrl(adres)), dozwolony);
        QCOMPARE(OtworzAdres(QUrl(adres)), dozwolony);
        QCOMPARE(powloka.otwarte.size(), dozwolony ? 1 : 0);
    }

    void plikiOtwieraneIDrukowane()
    {
        TymczasowyDom dom;
        NagranaPowloka powloka;
        const QString plik = dom.sciezka(QStringLiteral("Zestawienie wyciąg.rtf"));
        QVERIFY(!OtworzPlik(plik));
        QVERIFY(!DrukujPlik(plik));
        QVERIFY(!DrukujPlik(dom.sciezka()));
        QVERIFY(powloka.otwarte.isEmpty() && powloka.drukowane.isEmpty());

        ZapiszPlik(plik, "{\\rtf1 x}");
        QVERIFY(OtworzPlik(plik));
        QVERIFY(DrukujPlik(plik));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(plik)});
        QCOMPARE(powloka.drukowane, QList<QString>{plik});

        powloka.odpowiedzZapisu = dom.sciezka(QStringLiteral("a.pdf"));
        ParametryDialoguPliku p;
        p.tytul = QStringLiteral("Tworzenie pliku PDF");
        QCOMPARE(WybierzPlikDoZapisu(p), dom.sciezka(QStringLiteral("a.pdf")));
        QCOMPARE(WybierzPlikDoOtwarcia(p), QString());
        QCOMPARE(powloka.dialogi.size(), 2);
        QCOMPARE(powloka.dialogi.constFirst().tytul, QStringLiteral("Tworzenie pliku PDF"));
    }

    // Nothing replaces the desktop here: the programs on PATH are the test's own. The launcher
    // first; when it has nothing for the file (exit 3) or is missing, a PDF viewer or
    // LibreOffice with its windows (the user's own: no private profile, not headless); a
    // program that fails at once counts as not having opened the file.
    void otwarciePrzezProgramyPulpitu_data()
    {
        QTest::addColumn<QString>("plik");
        QTest::addColumn<QStringList>("programy"); // name=exit code (-1: keeps running)
        QTest::addColumn<bool>("libreOfficeZOknami");
        QTest::addColumn<bool>("ekran");
        QTest::addColumn<bool>("otwarty");
        QTest::addColumn<QStringList>("uruchomione");
        const QString pdf = QStringLiteral("Zestawienie_03_01_2025.pdf"), rtf = QStringLiteral("Zestawienie.rtf");
        QTest::newRow("launcher otwiera") << pdf << QStringList{"xdg-open=0", "evince=0"} << true << true << true
                                          << QStringList{"xdg-open " + pdf};
        QTest::newRow("launcher nie ma programu: przeglądarka PDF")
            << pdf << QStringList{"xdg-open=3", "evince=-1"} << true << true << true
            << QStringList{"xdg-open " + pdf, "evince " + pdf};
        QTest::newRow("bez launchera: atril") << pdf << QStringList{"atril=0"} << false << true << true
                                             << QStringList{"atril " + pdf};
        QTest::newRow("przeglądarka bez ekranu: podgląd LibreOffice")
            << pdf << QStringList{"xdg-open=3", "evince=1"} << true << true << true
            << QStringList{"xdg-open " + pdf, "evince " + pdf, "soffice --view " + pdf};
        QTest::newRow("RTF w LibreOffice użytkownika") << rtf << QStringList{"xdg-open=4"} << true << true << true
                                                       << QStringList{"xdg-open " + rtf, "soffice " + rtf};
        QTest::newRow("LibreOffice bez okien nie jest próbowany") << rtf << QStringList{} << false << true << false
                                                                  << QStringList{};
        QTest::newRow("bez ekranu nic") << rtf << QStringList{"xdg-open=3"} << true << false << false
                                        << QStringList{"xdg-open " + rtf};
    }
    void otwarciePrzezProgramyPulpitu()
    {
        QFETCH(QString, plik);
        QFETCH(QStringList, programy);
        QFETCH(bool, libreOfficeZOknami);
        QFETCH(bool, ekran);
        QFETCH(bool, otwarty);
        QFETCH(QStringList, uruchomione);
        TymczasowyDom dom;
        const QString bin = dom.sciezka(QStringLiteral("bin")), lo = dom.sciezka(QStringLiteral("lo/program"));
        QDir().mkpath(bin);
        QDir().mkpath(lo);
        const QString log = dom.sciezka(QStringLiteral("log.txt"));
        for (const QString &p : programy)
            Program(bin, p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1).toInt(), log);
        // LibreOffice: soffice, its PDF import, with or without a window-system plug-in
        Program(lo, QStringLiteral("soffice"), 0, log);
        QVERIFY(ZapiszPlik(lo + QStringLiteral("/libpdfimportlo.so"), ""));
        if (libreOfficeZOknami)
            QVERIFY(ZapiszPlik(lo + QStringLiteral("/libvclplug_genlo.so"), ""));
        SrodowiskoPowloki srodowisko;
        srodowisko.Soffice = [lo] { return lo + QStringLiteral("/soffice"); };
        UstawSrodowiskoPowloki(srodowisko);
        Zmienna path("PATH", bin.toUtf8());
        Zmienna display("DISPLAY", ":7", ekran);
        Zmienna wayland("WAYLAND_DISPLAY", "", false);
        SkryptowaneKomunikaty komunikaty;

        const QString sciezka = dom.sciezka(plik);
        QVERIFY(ZapiszPlik(sciezka, "x"));
        QCOMPARE(OtworzPlikLubPokazGdzie(sciezka), otwarty);
        UstawSrodowiskoPowloki({});
        QStringList wpisy = QString::fromUtf8(CzytajPlik(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &w : wpisy)
            w.replace(dom.sciezka() + QLatin1Char('/'), QString());
        QCOMPARE(wpisy, uruchomione);
        if (otwarty) {
            QCOMPARE(komunikaty.ile(), 0);
        } else {
            // the user learns where the file is
            QCOMPARE(komunikaty.ile(), 1);
            QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
            QCOMPARE(komunikaty.ostatni().tekst, TekstNieotwartegoPliku(sciezka));
            QVERIFY(komunikaty.ostatni().tekst.contains(QStringLiteral("Plik jest zapisany w folderze:\r\n") +
                                                        QDir::toNativeSeparators(dom.sciezka())));
            QVERIFY(komunikaty.ostatni().tekst.contains(plik));
        }
    }

    // A launcher still running shows the file; while its first moments are watched the
    // program's timers and painting go on (no frozen window for those two seconds).
    void obserwacjaNieZamrazaProgramu()
    {
        TymczasowyDom dom;
        const QString bin = dom.sciezka(QStringLiteral("bin"));
        QDir().mkpath(bin);
        Program(bin, QStringLiteral("xdg-open"), -1, dom.sciezka(QStringLiteral("log.txt")));
        Zmienna path("PATH", bin.toUtf8());
        const QString plik = dom.sciezka(QStringLiteral("Zestawienie.pdf"));
        QVERIFY(ZapiszPlik(plik, "%PDF"));
        int tykniec = 0;
        QTimer zegar;
        connect(&zegar, &QTimer::timeout, this, [&] { ++tykniec; });
        zegar.start(100);
        QElapsedTimer czas;
        czas.start();
        QVERIFY(OtworzPlik(plik));
        QVERIFY(czas.elapsed() >= 1500);
        QVERIFY2(tykniec >= 10, qPrintable(QString::number(tykniec)));
    }
};

QTEST_MAIN(TestPowloka)
#include "tst_powloka.moc"
