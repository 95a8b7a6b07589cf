// The start of the global state: folders, refusals, the local database file, settings.
#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Start.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/PlikIni.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

class TestStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    QString prog;

    void UstawProgram(const QString &wzgledny)
    {
        prog = dom->sciezka(wzgledny);
        QDir().mkpath(prog);
        ZrodloFolderuProgramu = [this] { return prog; };
    }
    QString WspolneDane() const { return dom->sciezka(".local/share/Brevant/Quorvex/Dane"); }

private slots:
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        UstawProgram("prog");
        ZrodloGlebiKolorow = [] { return 32; };
        UsunUkladKolumn = false;
    }
    void cleanup()
    {
        dom.reset();
    }

    void wersja()
    {
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        const WersjaPlikuProgramu w = WersjaPliku();
        QCOMPARE(WersjaProgramu, QString("ver.%1.%2").arg(w.major).arg(w.minor, 2, 10, QChar('0')));
        QCOMPARE(WersjaPelna, QString("%1.%2.%3").arg(w.major).arg(w.minor, 2, 10, QChar('0')).arg(w.release, 2, 10, QChar('0')));
        QCOMPARE(Rewizja, QString("%1").arg(w.release, 2, 10, QChar('0')));
        QCOMPARE(NazwyRejestrow, QStringList({"sprzedaż", "zakupy", "rachunki walutowe"}));
        QCOMPARE(NazwaDystrybutora, QString("Zakład Usług Informatycznych BREVANT"));
    }

    // First start on a clean machine: folders created, the template copied. At the end both
    // Config.ini files and Styl.txt are written. The template stays in the (shared) program
    // folder after the next start too: another user's data folder, or a new one, needs it.
    void pierwszyStartZSzablonem()
    {
        QDir().mkpath(WspolneDane());
        ZapiszPlik(prog + "/qx", "SZABLON BAZY");
        ZapiszPlik(dom->sciezka("Brevant/Folder roboczy Quorvex/instupd.bat"), "x");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(FolderDanych, WspolneDane());
        QCOMPARE(FolderRoboczy, dom->sciezka("Brevant/Folder roboczy Quorvex"));
        QCOMPARE(LokalizacjaBazy, FolderDanych);
        QCOMPARE(FolderProgramu, prog + "/");
        QVERIFY(QFileInfo(FolderRoboczy).isDir());
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/instupd.bat"));
        QCOMPARE(CzytajPlik(FolderDanych + "/qx.fdb"), QByteArray("SZABLON BAZY"));
        QVERIFY(QFileInfo::exists(prog + "/qx"));
        QVERIFY(k.komunikaty().isEmpty()); // service information only in service mode
        FinalizacjaZmiennych();
        QVERIFY(QFileInfo::exists(dom->sciezka(".local/share/Brevant/Quorvex/Config.ini")));
        QVERIFY(QFileInfo::exists(FolderRoboczy + "/Config.ini"));
        QCOMPARE(CzytajPlik(FolderRoboczy + "/Styl.txt").trimmed(), QByteArray("Iceberg Classico"));

        QVERIFY(ZapiszPlik(FolderDanych + "/qx.fdb", "BAZA Z DANYMI"));
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(CzytajPlik(prog + "/qx"), QByteArray("SZABLON BAZY"));
        QCOMPARE(CzytajPlik(FolderDanych + "/qx.fdb"), QByteArray("BAZA Z DANYMI"));

        // a second user: a data folder of their own, the same program folder
        TymczasowyDom drugi;
        QDir().mkpath(drugi.sciezka(".local/share/Brevant/Quorvex/Dane"));
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(FolderDanych, drugi.sciezka(".local/share/Brevant/Quorvex/Dane"));
        QCOMPARE(CzytajPlik(FolderDanych + "/qx.fdb"), QByteArray("SZABLON BAZY"));
        QVERIFY(k.komunikaty().isEmpty());
    }

    void trybSerwisowyPokazujeInstalacje()
    {
        ZapiszPlik(prog + "/qx", "SZABLON");
        ZapiszPlik(prog + "/Serwis.txt", "");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QVERIFY(TrybSerwisowy);
        // no common data folder yet: the data folder is "dane" in the program folder
        QCOMPARE(FolderDanych, prog + "/dane");
        QCOMPARE(k.komunikaty().size(), 1);
        QCOMPARE(k.komunikaty().at(0).tekst, QString("Instalacja nowej bazy"));
    }

    void brakSzablonu()
    {
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.komunikaty().size(), 1);
        QCOMPARE(k.komunikaty().at(0).tekst, QString("Brak szablonu bazy. Proszę o kontakt z ZUI BREVANT."));
        QCOMPARE(k.komunikaty().at(0).tytul, QString(" BŁĄD !"));
        QCOMPARE(k.komunikaty().at(0).flagi, 16);
        QVERIFY(!QFileInfo::exists(FolderDanych + "/qx.fdb"));
    }

    // A copy that fails half-way (the disk fills up) must never leave a truncated database
    // that the next start would take for a good one.
    void nieudanaKopiaNieZostawiaBazy()
    {
        // a file-size limit the program starts under (16 MB), which the template exceeds
        const qint64 rozmiar = (qint64(16) << 20) + 256 * 1024;
        QDir().mkpath(WspolneDane());
        ZapiszPlik(prog + "/qx", QByteArray(rozmiar, 'Q'));
        SkryptowaneKomunikaty k;
        struct rlimit przed;
        getrlimit(RLIMIT_FSIZE, &przed);
        auto sygnal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = przed;
        limit.rlim_cur = (rlim_t(16) << 20) + 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        const WynikStartu w = InicjalizacjaZmiennych({});
        setrlimit(RLIMIT_FSIZE, &przed);
        signal(SIGXFSZ, sygnal);
        QCOMPARE(w, WynikStartu::Dalej);
        QVERIFY(!QFileInfo::exists(WspolneDane() + "/qx.fdb"));
        QVERIFY(QFileInfo::exists(prog + "/qx"));
        // the user learns why the database is missing before the connection fails for it
        QCOMPARE(k.komunikaty().size(), 1);
        QVERIFY2(k.ostatni().tekst.startsWith("Nie udało się utworzyć pliku bazy danych " + WspolneDane()
                                              + "/qx.fdb z szablonu programu.\r\n"),
                 qPrintable(k.ostatni().tekst));
        QVERIFY2(k.ostatni().tekst.size() > 80, qPrintable(k.ostatni().tekst));
        QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
        k.wyczysc();
        // the next start copies the template whole
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(QFileInfo(WspolneDane() + "/qx.fdb").size(), rozmiar);
    }

    // The database made from the template holds the company's books: no more than the
    // template's read and write permissions, narrowed by the umask, never any for other users
    // (the umask alone gave 0664 under umask 002). A database of an earlier start that others
    // may read is closed to them.
    void uprawnieniaBazy_data()
    {
        QTest::addColumn<int>("maska");
        QTest::addColumn<int>("szablon");
        QTest::addColumn<int>("baza");
        QTest::newRow("umask 002, szablon 0664") << 002 << 0664 << 0660;
        QTest::newRow("umask 002, szablon 0600") << 002 << 0600 << 0600;
        QTest::newRow("umask 022, szablon 0644") << 022 << 0644 << 0640;
        QTest::newRow("umask 077, szablon 0660") << 077 << 0660 << 0600;
        QTest::newRow("umask 002, szablon 0755") << 002 << 0755 << 0640;
    }
    void uprawnieniaBazy()
    {
        QFETCH(int, maska);
        QFETCH(int, szablon);
        QFETCH(int, baza);
        QDir().mkpath(WspolneDane());
        ZapiszPlik(prog + "/qx", "SZABLON BAZY");
        QVERIFY(::chmod(QFile::encodeName(prog + "/qx").constData(), mode_t(szablon)) == 0);
        const mode_t poprzednia = ::umask(mode_t(maska));
        SkryptowaneKomunikaty k;
        const WynikStartu w = InicjalizacjaZmiennych({});
        ::umask(poprzednia);
        QCOMPARE(w, WynikStartu::Dalej);
        QCOMPARE(k.ile(), 0);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(WspolneDane() + "/qx.fdb").constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), baza);
        QCOMPARE(CzytajPlik(WspolneDane() + "/qx.fdb"), QByteArray("SZABLON BAZY"));

        // an earlier start left it open to everybody: closed to the others, the rest stays
        QVERIFY(::chmod(QFile::encodeName(WspolneDane() + "/qx.fdb").constData(), 0664) == 0);
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QVERIFY(::stat(QFile::encodeName(WspolneDane() + "/qx.fdb").constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0660);
    }

    void fnetPustaLiniaToTrybLokalny()
    {
        ZapiszPlik(prog + "/fnet.cfg", "    \r\nsyf\r\n");
        ZapiszPlik(prog + "/erasemb.cfg", "usun.txt\r\n");
        ZapiszPlik(prog + "/usun.txt", "x");
        ZapiszPlik(prog + "/qx", "SZABLON");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(LokalizacjaSieciowa, QString("    "));
        QCOMPARE(LokalizacjaBazy, FolderDanych);
        QVERIFY(QFileInfo::exists(prog + "/usun.txt"));
        QVERIFY(QFileInfo::exists(FolderDanych + "/qx.fdb"));
    }

    // A fnet.cfg that is there but cannot be read names a database this workstation cannot
    // know: the start is refused with the file and the reason, no local database is made
    // and nothing is written at the end. (A file without read permission, which root reads
    // anyway, is the process test's.)
    void fnetNieczytelny_data()
    {
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<QString>("powod");
        QTest::newRow("folder") << "folder" << "w miejscu pliku jest folder";
        QTest::newRow("potok") << "potok" << "w miejscu pliku jest plik specjalny (potok lub urządzenie)";
        QTest::newRow("dowiązanie donikąd") << "dowiązanie" << "jest dowiązaniem symbolicznym do pliku, którego nie ma";
    }
    void fnetNieczytelny()
    {
        QFETCH(QString, rodzaj);
        QFETCH(QString, powod);
        const QString fnet = prog + "/fnet.cfg";
        if (rodzaj == "folder")
            QVERIFY(QDir().mkpath(fnet));
        else if (rodzaj == "potok")
            QCOMPARE(::mkfifo(QFile::encodeName(fnet).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(dom->sciezka("serwer/fnet.cfg"), fnet));
        ZapiszPlik(prog + "/qx", "SZABLON");
        QDir().mkpath(WspolneDane());
        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Odmowa);
        QVERIFY(czas.elapsed() < 3000); // a pipe is not waited for
        QCOMPARE(k.ile(), 1);
        QVERIFY2(k.ostatni().tekst.startsWith("Nie można odczytać pliku " + fnet + ": " + powod + ".\r\n"),
                 qPrintable(k.ostatni().tekst));
        QVERIFY(k.ostatni().tekst.contains("Program nie zostanie uruchomiony."));
        QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
        QCOMPARE(k.ostatni().flagi, 16);
        QVERIFY(!QFileInfo::exists(WspolneDane() + "/qx.fdb"));
        QVERIFY(!QFileInfo::exists(FolderRoboczy));
        FinalizacjaZmiennych();
        QVERIFY(!QFileInfo::exists(dom->sciezka(".local/share/Brevant/Quorvex/Config.ini")));
        QCOMPARE(k.ile(), 1);
    }

    // The settings files that are there but cannot be read are said at start; the run goes on
    // their defaults and the end leaves them as they are (a pipe stays a pipe, a folder a
    // folder); the writers refuse them too. An erasemb.cfg that cannot be read is said and
    // its files stay.
    void ustawieniaNieczytelne()
    {
        QDir().mkpath(WspolneDane());
        ZapiszPlik(prog + "/qx", "SZABLON");
        const QString wspolny = dom->sciezka(".local/share/Brevant/Quorvex/Config.ini");
        const QString roboczy = dom->sciezka("Brevant/Folder roboczy Quorvex");
        const QString lokalny = roboczy + "/Config.ini";
        QVERIFY(QDir().mkpath(wspolny));
        QVERIFY(QDir().mkpath(roboczy));
        QCOMPARE(::mkfifo(QFile::encodeName(lokalny).constData(), 0644), 0);
        ZapiszPlik(roboczy + "/Styl.txt", "Carbon\r\n");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tytul, QString(" OSTRZEŻENIE"));
        QCOMPARE(k.ostatni().flagi, 48);
        QCOMPARE(k.ostatni().tekst, "Nie można odczytać plików ustawień:\r\n" + wspolny + ": w miejscu pliku jest folder\r\n"
                                        + lokalny + ": w miejscu pliku jest plik specjalny (potok lub urządzenie)\r\n"
                                        "Program działa na ustawieniach domyślnych i nie zapisze tych plików: zmiany "
                                        "ustawień z tej sesji nie zostaną w nich zachowane.");
        QCOMPARE(TrybPracy, 1);
        QCOMPARE(MetodaPobierania2024, 4);
        QCOMPARE(StylProgramu, QString("Carbon"));
        IDFirma = 7;
        MetodaPobierania2024 = 2;
        StylProgramu = "Iceberg Classico";
        // a writer during the run refuses the file too, with the reason
        QString blad;
        PlikIni ini(lokalny);
        QVERIFY(!ini.zapisz(&blad));
        QVERIFY2(blad.startsWith("Nie można odczytać pliku " + lokalny + ": w miejscu pliku jest plik specjalny"),
                 qPrintable(blad));
        BledyZapisuUstawien();
        FinalizacjaZmiennych();
        QCOMPARE(k.ile(), 1);
        QVERIFY(QFileInfo(wspolny).isDir());
        QVERIFY(!QFileInfo(lokalny).isFile() && QFileInfo::exists(lokalny));
        QCOMPARE(CzytajPlik(roboczy + "/Styl.txt"), QByteArray("Iceberg Classico\r\n")); // the readable one is written

        // one file alone, Styl.txt, a pipe that is not waited for; the day of the last backup
        // in a pipe tells no day either
        QVERIFY(QDir(wspolny).removeRecursively());
        QVERIFY(QFile::remove(lokalny));
        QVERIFY(QFile::remove(roboczy + "/Styl.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(roboczy + "/Styl.txt").constData(), 0644), 0);
        k.wyczysc();
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, "Nie można odczytać pliku ustawień:\r\n" + roboczy + "/Styl.txt: w miejscu pliku jest "
                                        "plik specjalny (potok lub urządzenie)\r\nProgram działa na ustawieniach "
                                        "domyślnych i nie zapisze tego pliku: zmiany ustawień z tej sesji nie zostaną w nim "
                                        "zachowane.");
        QCOMPARE(StylProgramu, QString());
        QCOMPARE(::mkfifo(QFile::encodeName(FolderDanych + "/DataArchiwizacji.txt").constData(), 0644), 0);
        QCOMPARE(CzytajDateArchiwizacji(), DataZerowa());
        FinalizacjaZmiennych();
        QCOMPARE(k.ile(), 1);
        QVERIFY(QFileInfo::exists(wspolny));
        QVERIFY(QFileInfo::exists(lokalny));
        QVERIFY(!QFileInfo(roboczy + "/Styl.txt").isFile());

        // network mode with an erasemb.cfg that cannot be read
        ZapiszPlik(prog + "/fnet.cfg", "127.0.0.1/30510:/srv/qx.fdb\r\n");
        QVERIFY(QDir().mkpath(prog + "/erasemb.cfg"));
        ZapiszPlik(prog + "/a.dll", "x");
        k.wyczysc();
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.komunikaty().at(0).tekst, "Nie można odczytać pliku " + prog + "/erasemb.cfg: w miejscu pliku jest "
                                                 "folder.\r\nPliki programu, które ten plik wymienia do usunięcia, nie "
                                                 "zostały usunięte.");
        QCOMPARE(k.komunikaty().at(0).flagi, 48);
        QVERIFY(QFileInfo::exists(prog + "/a.dll"));
    }

    // What a restore or a load killed on the way left beside the local database goes at the
    // start: never the file of one still at work (held under a lock, open in the database
    // engine, or written in the last minute).
    void porzuconeKopieBazy_data()
    {
        QTest::addColumn<QString>("stan");
        QTest::addColumn<bool>("usuniety");
        QTest::newRow("porzucona") << "porzucona" << true;
        QTest::newRow("świeża") << "świeża" << false;
        QTest::newRow("trzymana") << "trzymana" << false;
        QTest::newRow("otwarta w silniku") << "otwarta" << false;
    }
    void porzuconeKopieBazy()
    {
        QFETCH(QString, stan);
        QFETCH(bool, usuniety);
        QDir().mkpath(WspolneDane());
        const QString baza = WspolneDane() + "/qx.fdb";
        const QString odtwarzana = baza + "_";
        const QString tymczasowy = baza + ".0badf00d.tmp"; // a killed load's
        ZapiszPlik(baza, "BAZA");
        ZapiszPlik(tymczasowy, "POLOWA KOPII");
        std::unique_ptr<Baza> silnik;
        if (stan == "otwarta") {
            Baza::Utworz(odtwarzana);
            silnik = std::make_unique<Baza>();
            silnik->Polacz(odtwarzana);
        } else {
            ZapiszPlik(odtwarzana, QByteArray(100000, 'R'));
        }
        if (stan != "świeża") {
            const QDateTime dawno = QDateTime::currentDateTime().addSecs(-3600);
            QFile f(odtwarzana);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(dawno, QFileDevice::FileModificationTime));
        }
        BlokadaPliku blokada;
        if (stan == "trzymana")
            QVERIFY(blokada.wez(odtwarzana));
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(QFileInfo::exists(odtwarzana), !usuniety);
        QVERIFY(!QFileInfo::exists(tymczasowy));
        QCOMPARE(CzytajPlik(baza), QByteArray("BAZA"));
        QVERIFY(k.komunikaty().isEmpty());
        if (silnik)
            silnik->Rozlacz();
    }

    // Network mode: the template is left alone; the files listed in erasemb.cfg go, read-only
    // ones too; a line that would reach outside the program folder is skipped.
    void trybSieciowy()
    {
        ZapiszPlik(prog + "/fnet.cfg", "127.0.0.1/30510:/srv/qx.fdb\r\n");
        ZapiszPlik(prog + "/qx", "SZABLON");
        ZapiszPlik(prog + "/a.dll", "x");
        ZapiszPlik(prog + "/sub/b.txt", "x");
        QFile(prog + "/sub/b.txt").setPermissions(QFileDevice::ReadOwner);
        ZapiszPlik(dom->sciezka("poza.txt"), "x");
        ZapiszPlik(dom->sciezka("bezwzgledny.txt"), "x");
        // links inside the program folder that lead to files outside it
        ZapiszPlik(dom->sciezka("obcy/w.txt"), "x");
        QFile(dom->sciezka("obcy/w.txt")).setPermissions(QFileDevice::ReadOwner);
        QVERIFY(QFile::link(dom->sciezka("obcy"), prog + "/lnk"));
        QVERIFY(QFile::link(dom->sciezka("obcy/w.txt"), prog + "/w.lnk"));
        ZapiszPlik(prog + "/erasemb.cfg",
                   "a.dll\r\n\r\nsub\\b.txt\r\n../poza.txt\r\n" + dom->sciezka("bezwzgledny.txt").toUtf8()
                       + "\r\nsub/../../poza.txt\r\nbrak.txt\r\nlnk/w.txt\r\nw.lnk\r\n");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(LokalizacjaBazy, QString("127.0.0.1/30510:/srv/qx.fdb"));
        QVERIFY(QFileInfo::exists(prog + "/qx"));
        QVERIFY(!QFileInfo::exists(FolderDanych + "/qx.fdb"));
        QVERIFY(!QFileInfo::exists(prog + "/a.dll"));
        QVERIFY(!QFileInfo::exists(prog + "/sub/b.txt"));
        QVERIFY(QFileInfo::exists(dom->sciezka("poza.txt")));
        QVERIFY(QFileInfo::exists(dom->sciezka("bezwzgledny.txt")));
        QVERIFY(QFileInfo::exists(dom->sciezka("obcy/w.txt")));
        QCOMPARE(QFile(dom->sciezka("obcy/w.txt")).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
        QVERIFY(k.komunikaty().isEmpty());
    }

    // The marker files are cp1250 as a Windows workstation writes them (UTF-8 only after a
    // byte-order mark): a Polish letter in the server path, in a listed file name, in the
    // credentials.
    void plikiZnacznikoweWCp1250_data()
    {
        QTest::addColumn<QByteArray>("poczatek");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("cp1250") << QByteArray() << false;
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") << true;
    }
    void plikiZnacznikoweWCp1250()
    {
        QFETCH(QByteArray, poczatek);
        QFETCH(bool, utf8);
        const auto kod = [&](const QString &t) { return utf8 ? t.toUtf8() : DoCp1250(t); };
        const QString lokalizacja = QStringLiteral("serwer:/srv/Księgowość/qx.fdb");
        ZapiszPlik(prog + "/fnet.cfg", poczatek + kod(lokalizacja) + "\r\n" + kod("Łukasz") + "\r\n"
                                           + kod("żółw1") + "\r\n");
        ZapiszPlik(prog + "/erasemb.cfg", poczatek + kod("stara_biblioteka_żółta.dll") + "\r\n");
        ZapiszPlik(prog + "/stara_biblioteka_żółta.dll", "x");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(LokalizacjaSieciowa, lokalizacja);
        QCOMPARE(LokalizacjaBazy, lokalizacja);
        QVERIFY(!QFileInfo::exists(prog + "/stara_biblioteka_żółta.dll"));
        const DaneLogowania dane = CzytajDaneLogowania(prog);
        QCOMPARE(dane.uzytkownik, QStringLiteral("Łukasz"));
        QCOMPARE(dane.haslo, QStringLiteral("żółw1"));
    }

    // One-line settings files whose line runs on for megabytes: each is read to a bounded
    // length at once, and what reaches a box is cut; the list of erasemb.cfg goes on after
    // its over-long line.
    void plikiZBardzoDlugaLinia()
    {
        QDir().mkpath(WspolneDane());
        const QByteArray dluga(30 * 1024 * 1024, 'S');
        ZapiszPlik(dom->sciezka("Brevant/Folder roboczy Quorvex/Styl.txt"), dluga + "\r\nCarbon\r\n");
        ZapiszPlik(prog + "/fnet.cfg", "srv:/" + dluga + "\r\n" + dluga + "\r\n");
        ZapiszPlik(prog + "/erasemb.cfg", dluga + "\r\nusun.dll\r\n");
        ZapiszPlik(prog + "/usun.dll", "x");
        ZapiszPlik(WspolneDane() + "/DataArchiwizacji.txt", QByteArray(30 * 1024 * 1024, '4'));
        SkryptowaneKomunikaty k;
        QElapsedTimer czas;
        czas.start();
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(StylProgramu, QString(DlugoscLiniiUstawien, QLatin1Char('S')));
        QCOMPARE(LokalizacjaSieciowa.size(), DlugoscLiniiUstawien);
        QVERIFY(LokalizacjaSieciowa.startsWith("srv:/SSS"));
        QVERIFY(CzytajDaneLogowania(prog).uzytkownik.size() <= DlugoscLiniiUstawien);
        QVERIFY(!QFileInfo::exists(prog + "/usun.dll"));
        QCOMPARE(CzytajDateArchiwizacji(), DataZerowa());
        QVERIFY2(czas.elapsed() < 3000, qPrintable(QString::number(czas.elapsed())));
        QVERIFY(k.komunikaty().isEmpty());
        KomunikatBlad(QStringLiteral("Nie znaleziono stylu \"%1\".").arg(StylProgramu));
        QCOMPARE(k.ostatni().tekst.size(), DlugoscWierszaKomunikatu);
    }

    // Refusal from the distribution folder: the box, and nothing is written at the end.
    void odmowaDystrybucja()
    {
        UstawProgram("Quorvex/Dystrybucja/bin");
        QDir().mkpath(WspolneDane());
        const QString wspolny = dom->sciezka(".local/share/Brevant/Quorvex/Config.ini");
        ZapiszPlik(wspolny, "[Ustawienia]\r\nIDFirma=5\r\n");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Odmowa);
        QCOMPARE(k.komunikaty().size(), 1);
        QCOMPARE(k.komunikaty().at(0).tekst, QString("Nie można uruchamiać programu z katalogu DYSTRYBUCJA ! Usuń CONFIG.INI"));
        QCOMPARE(k.komunikaty().at(0).tytul, QString("UWAGA"));
        QCOMPARE(k.komunikaty().at(0).flagi, 0);
        FinalizacjaZmiennych();
        QCOMPARE(CzytajPlik(wspolny), QByteArray("[Ustawienia]\r\nIDFirma=5\r\n"));
        QVERIFY(!QFileInfo::exists(dom->sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
        QVERIFY(!QFileInfo::exists(dom->sciezka("Brevant/Folder roboczy Quorvex/Styl.txt")));
    }

    void glebiaKolorow_data()
    {
        QTest::addColumn<QStringList>("argumenty");
        QTest::addColumn<int>("glebia");
        QTest::addColumn<bool>("odmowa");
        QTest::newRow("4 bity") << QStringList() << 4 << true;
        QTest::newRow("8 bitów") << QStringList() << 8 << false;
        QTest::newRow("nc małymi") << QStringList({"nc"}) << 4 << false;
        QTest::newRow("NC i drugi parametr") << QStringList({"NC", "x"}) << 1 << false;
    }
    void glebiaKolorow()
    {
        QFETCH(QStringList, argumenty);
        QFETCH(int, glebia);
        QFETCH(bool, odmowa);
        ZrodloGlebiKolorow = [glebia] { return glebia; };
        SkryptowaneKomunikaty k;
        const QString przed = QDir::currentPath();
        QDir::setCurrent(dom->sciezka());
        const WynikStartu w = InicjalizacjaZmiennych(argumenty);
        QDir::setCurrent(przed);
        QCOMPARE(w == WynikStartu::Odmowa, odmowa);
        if (odmowa) {
            QCOMPARE(k.komunikaty().size(), 1);
            QCOMPARE(k.komunikaty().at(0).tytul, QString("Nieprawidłowe ustawienie dla karty graficznej"));
            QCOMPARE(k.komunikaty().at(0).flagi, 64);
            QVERIFY(k.komunikaty().at(0).tekst.startsWith("Program może działać jedynie w trybie 256 kolorów (lub więcej).\r\n"));
        } else if (!argumenty.isEmpty()) {
            QCOMPARE(FolderRoboczy, argumenty.first());
            QVERIFY(QFileInfo(dom->sciezka(argumenty.first())).isDir());
        }
    }

    void ostrzezenieProgramFiles()
    {
        UstawProgram("Program Files/Quorvex");
        ZapiszPlik(prog + "/qx", "SZABLON");
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.komunikaty().size(), 1);
        QCOMPARE(k.komunikaty().at(0).tytul, QString(" OSTRZEŻENIE"));
        QCOMPARE(k.komunikaty().at(0).flagi, 48);
        QCOMPARE(k.komunikaty().at(0).tekst,
                 "Prawdopodobnie program zainstalowany jest w niewłaściwym\r\nfolderze -> " + prog
                     + "/\r\nMoże to w przyszłości skutkować nawet utratą danych !!!\r\n"
                       "Zalecane jest przeniesienie programu do innego folderu\r\n"
                       "poza \"Program Files\", np. -> C:\\Brevant\\Quorvex\r\n"
                       "W razie wątpliwości proszę o kontakt z ZUI BREVANT.");
        QVERIFY(FolderWInstalacjiProgramu("/usr/lib/quorvexia/dane"));
        QVERIFY(FolderWInstalacjiProgramu("/opt/quorvexia/dane"));
        QVERIFY(!FolderWInstalacjiProgramu(dom->sciezka("dane")));
    }

    // Settings that cannot be written at the end are named in one error box, each file with
    // its reason.
    void bladZapisuUstawienNaKoncu()
    {
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.komunikaty().size(), 1); // no template
        FolderRoboczy = dom->sciezka("nie ma takiego");
        FinalizacjaZmiennych();
        QCOMPARE(k.komunikaty().size(), 2);
        QCOMPARE(k.komunikaty().at(1).tytul, QString(" BŁĄD !"));
        QCOMPARE(k.komunikaty().at(1).tekst,
                 "Nie udało się zapisać ustawień programu. Zmiany ustawień nie zostały zachowane w tych plikach:\r\n"
                 "Nie udało się zapisać pliku " + FolderRoboczy + "/Config.ini: folder nie istnieje. Plik nie został "
                 "utworzony.\r\nNie udało się zapisać pliku " + FolderRoboczy + "/Styl.txt: folder nie istnieje. Plik nie "
                 "został utworzony.");
        QVERIFY(QFileInfo::exists(SciezkaConfigWspolny()));
        // reported once: the next end has nothing to report
        FolderRoboczy = dom->sciezka("Brevant/Folder roboczy Quorvex");
        FinalizacjaZmiennych();
        QCOMPARE(k.komunikaty().size(), 2);
    }

    // Ended by the session (no window can be answered): the failures go to the event log.
    void bladZapisuUstawienBezOkna()
    {
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        QCOMPARE(k.komunikaty().size(), 1); // no template
        FolderRoboczy = dom->sciezka("nie ma takiego");
        FinalizacjaZmiennych(false);
        QCOMPARE(k.komunikaty().size(), 1);
        const QByteArray log = CzytajPlik(FolderDanych + "/Proglog.txt");
        QVERIFY2(log.contains(DoCp1250("nie zapisano ustawień Nie udało się zapisać pliku " + FolderRoboczy
                                       + "/Config.ini: folder nie istnieje.")),
                 log.constData());
        QVERIFY(log.contains("/Styl.txt"));
    }

    void resetUkladuKolumn()
    {
        SkryptowaneKomunikaty k;
        QCOMPARE(InicjalizacjaZmiennych({}), WynikStartu::Dalej);
        ZapiszPlik(FolderRoboczy + "/widok.ini", "[x]\r\n");
        UsunUkladKolumn = true;
        FinalizacjaZmiennych();
        QVERIFY(!QFileInfo::exists(FolderRoboczy + "/widok.ini"));
    }
};

QTEST_MAIN(TestStart)
#include "tst_start.moc"
