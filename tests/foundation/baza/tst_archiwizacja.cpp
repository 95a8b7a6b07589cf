// Backup, restore, copy and load of the database file: the round trip row for row, a backup
// cut short or failing, restores and loads of files that are not databases, the safety copies
// and the check for other attachments.
#include "Baza/Archiwizacja.h"
#include "DaneTestowe.h"
#include "PelnyDysk.h"
#include "TestowaBaza.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Every row of every table of the database as text, table by table, in a fixed order.
QStringList Zawartosc(const QString &plik)
{
    Baza b;
    b.Polacz(plik);
    QStringList wynik;
    Transakcja t(b);
    QStringList tabele;
    {
        Zapytanie q(t, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                                      " AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            tabele << q.Tekst(0);
    }
    for (const QString &tabela : tabele) {
        QStringList kolumny;
        {
            Zapytanie q(t, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t"
                                          " ORDER BY RDB$FIELD_POSITION"));
            q.UstawTekst(QStringLiteral("t"), tabela);
            for (q.Otworz(); !q.Eof(); q.Nastepny())
                kolumny << QStringLiteral("COALESCE(CAST(\"%1\" AS VARCHAR(8000)), '~')").arg(q.Tekst(0));
        }
        Zapytanie q(t, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1").arg(kolumny.join(QStringLiteral(" || '|' || ")), tabela));
        wynik << tabela;
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            wynik << q.Tekst(0);
    }
    return wynik;
}

// A database with rows in the program's tables (Polish letters, exact amounts) and, when
// asked, about `megabajty` MB of text of its own.
void Wypelnij(Baza &b, int megabajty = 0)
{
    Wykonaj(b, QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, NIP) VALUES (1, 'Zakład Łódź sp. z o.o.', '111')"));
    Wykonaj(b, QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Żółć', 1)"));
    Wykonaj(b, QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                              " METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank', '1', '2024-01-01', 0, 0, 1, 0)"));
    for (int i = 0; i < 50; ++i)
        Wykonaj(b,
                QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA,"
                               " DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG,"
                               " ZAKSIEGOWANY, OPIS) VALUES (:p0, 1, 1, 10, 698582, :p1, '2024-03-01', :p2, 0, 0, 0, 0, 43215, 1,"
                               " '2024-02-29', 0, 0, 'Y', 'opłata')"),
                {100 + i, QStringLiteral("OP/%1").arg(i), K(qint64(123456789012345LL + i))});
    if (megabajty > 0) {
        b.WykonajDDL(QStringLiteral("CREATE TABLE DUZA (ID INTEGER, T VARCHAR(8000))"));
        QString tekst;
        for (int i = 0; i < 8000; ++i)
            tekst += QChar('A' + (i * 7919 + i / 13) % 26);
        for (int i = 0; i < megabajty * 128; ++i)
            Wykonaj(b, QStringLiteral("INSERT INTO DUZA VALUES (:p0, :p1)"), {i, tekst.mid(i % 97) + tekst.left(i % 97)});
    }
}

} // namespace

class TestArchiwizacja : public QObject
{
    Q_OBJECT

private slots:
    void nazwy()
    {
        QCOMPARE(NazwaArchiwum(QDate(2024, 3, 5)), QStringLiteral("Archiwum_Quorvex_05_03_2024.gbk_qx"));
        QCOMPARE(NazwaKopiiBazy(QDate(2024, 11, 25)), QStringLiteral("Baza_Quorvex_25_11_2024.kopia"));
        QCOMPARE(PlikKopiiPrzedOdtworzeniem(QStringLiteral("/d/qx.fdb"), QDateTime(QDate(2024, 3, 5), QTime(14, 3, 9))),
                 QStringLiteral("/d/305140309.bak"));
        QCOMPARE(PlikOdtwarzanejBazy(QStringLiteral("/d/qx.fdb")), QStringLiteral("/d/qx.fdb_"));
        const QString stary = FolderRoboczy;
        FolderRoboczy = QStringLiteral("/home/u/Brevant/Folder roboczy Quorvex");
        QCOMPARE(PlikArchiwumWymuszonego(QDate(2024, 3, 5)), QStringLiteral("/home/u/Brevant/Archiwum_Quorvex_05_03_2024.gbk_qx"));
        FolderRoboczy = stary;
    }

    // Backup and restore give the same rows in every table; the service's lines arrive one by
    // one; the backup replaces an older file of the same name.
    void obiegPelny()
    {
        try {
            obiegPelnyTresc();
        } catch (const BladBazy &e) {
            QFAIL(qPrintable(e.komunikat()));
        }
    }

private:
    void obiegPelnyTresc()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza());
        const QStringList przed = Zawartosc(tb.sciezka());
        QVERIFY(przed.size() > 60);
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        QVERIFY(ZapiszPlik(gbk, "poprzednie archiwum"));
        QStringList wiersze;
        ArchiwizujBaze(tb.sciezka(), gbk, [&](const QString &w) { wiersze << w; }); // while connected
        QVERIFY(wiersze.size() > 20);
        QVERIFY(QFileInfo(gbk).size() > 1000);
        QCOMPARE(QDir(tb.katalog()).entryList(QDir::Files).size(), 2); // no temporary file left

        const QString nowa = PlikOdtwarzanejBazy(tb.sciezka());
        QVERIFY(ZapiszPlik(nowa, "resztka po poprzedniej próbie"));
        wiersze.clear();
        OdtworzBaze(gbk, nowa, [&](const QString &w) { wiersze << w; });
        QVERIFY(wiersze.size() > 20);
        QCOMPARE(Zawartosc(nowa), przed);
    }

private slots:

    // A backup cut short by the file-size limit and a backup into a folder that does not exist
    // throw, leave the earlier backup byte for byte and no partial file.
    void archiwizacjaPrzerwana()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza(), 4);
        tb.baza().Rozlacz();
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        ArchiwizujBaze(tb.sciezka(), gbk);
        const qint64 pelny = QFileInfo(gbk).size();
        QVERIFY(pelny > 4000000);
        const QByteArray stary = "archiwum z wczoraj, dobre";
        QVERIFY(ZapiszPlik(gbk, stary));

        rlimit dawny{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &dawny), 0);
        std::signal(SIGXFSZ, SIG_IGN);
        // the database itself is not written beyond its first pages by a backup
        rlimit limit = dawny;
        limit.rlim_cur = rlim_t(pelny / 2);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        bool rzucono = false;
        QString komunikat;
        try {
            ArchiwizujBaze(tb.sciezka(), gbk);
        } catch (const BladBazy &e) {
            rzucono = true;
            komunikat = e.komunikat();
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &dawny), 0);
        QVERIFY(rzucono);
        QVERIFY2(komunikat.startsWith(QStringLiteral("Plik archiwum przekroczyłby największy rozmiar pliku dozwolony w "
                                                     "systemie i nie został zapisany.\r\nSzczegóły: ")),
                 qPrintable(komunikat));
        QCOMPARE(CzytajPlik(gbk), stary);
        QCOMPARE(QDir(tb.katalog()).entryList(QDir::Files), (QStringList{QStringLiteral("Archiwum.gbk_qx"), QStringLiteral("qx.fdb")}));

        QVERIFY_THROWS_EXCEPTION(BladBazy, ArchiwizujBaze(tb.sciezka(), tb.katalog() + QStringLiteral("/brak/a.gbk_qx")));
        QVERIFY(!QFileInfo::exists(tb.katalog() + QStringLiteral("/brak")));
    }

    // A restore stopped by the file-size limit (of the program's process: `ulimit -f`) says
    // that limit, not a lost connection, and leaves no partial database. The limit is set in
    // a child process of its own, as a shell would set it for the program.
    void odtworzenieZaDuze_data()
    {
        QTest::addColumn<int>("kilobajty");
        QTest::addColumn<int>("megabajtyDanych");
        QTest::newRow("500 KB: mniej niż pliki robocze serwera") << 500 << 0;
        QTest::newRow("3 MB: mniej niż baza danych") << 3000 << 2;
    }
    void odtworzenieZaDuze()
    {
        QFETCH(int, kilobajty);
        QFETCH(int, megabajtyDanych);
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza(), megabajtyDanych);
        tb.baza().Rozlacz();
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        ArchiwizujBaze(tb.sciezka(), gbk);
        const QString nowa = PlikOdtwarzanejBazy(tb.sciezka());
        QProcess dziecko;
        dziecko.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--odtworz-z-limitem"), gbk, nowa, QString::number(kilobajty)});
        QVERIFY(dziecko.waitForFinished(120000));
        const QString komunikat = QString::fromUtf8(dziecko.readAllStandardOutput());
        QVERIFY2(dziecko.exitStatus() == QProcess::NormalExit && dziecko.exitCode() == 0,
                 qPrintable(komunikat + QString::fromUtf8(dziecko.readAllStandardError())));
        QVERIFY2(komunikat.startsWith(QStringLiteral("Odtwarzana baza danych przekroczyłaby największy rozmiar pliku "
                                                     "dozwolony w systemie.")),
                 qPrintable(komunikat));
        QVERIFY(!QFileInfo::exists(nowa));
    }

    // A file that is not a backup: the restore throws and leaves no target file.
    void odtworzenieZlegoPliku()
    {
        TymczasowyKatalog k;
        const QString zly = k.sciezka(QStringLiteral("zly.gbk_qx"));
        QVERIFY(ZapiszPlik(zly, QByteArray(100000, 'x')));
        const QString nowa = k.sciezka(QStringLiteral("qx.fdb_"));
        QVERIFY_THROWS_EXCEPTION(BladBazy, OdtworzBaze(zly, nowa));
        QVERIFY(!QFileInfo::exists(nowa));
        QVERIFY_THROWS_EXCEPTION(BladBazy, OdtworzBaze(k.sciezka(QStringLiteral("brak.gbk_qx")), nowa));
        QVERIFY(!QFileInfo::exists(nowa));
    }

    // Loads: a garbage file or a foreign database is refused with nothing changed and no
    // safety slot used; two loads keep two safety copies; the checked copy replaces the
    // database.
    void wczytanie()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        TestowaBaza inna(QStringLiteral("inna.fdb"), TestowaBaza::PoAktualizacji);
        Wypelnij(inna.baza());
        inna.baza().Rozlacz();
        tb.baza().Rozlacz();
        const QByteArray oryginal = CzytajPlik(tb.sciezka());
        const QString smieci = tb.katalog() + QStringLiteral("/smieci.kopia");
        QVERIFY(ZapiszPlik(smieci, QByteArray(300000, '\x07')));
        const QString obca = tb.katalog() + QStringLiteral("/obca.kopia");
        {
            Baza b;
            Baza::Utworz(obca);
        }
        QString blad;
        for (const QString &plik : {smieci, obca, tb.katalog() + QStringLiteral("/brak.kopia")}) {
            QVERIFY(!WczytajBaze(plik, tb.sciezka(), &blad));
            QVERIFY2(blad.contains(QStringLiteral("Baza danych nie została zmieniona.")), qPrintable(blad));
            QVERIFY(CzytajPlik(tb.sciezka()) == oryginal);
        }
        QCOMPARE(QDir(tb.katalog()).entryList(QDir::Files), (QStringList{QStringLiteral("obca.kopia"), QStringLiteral("qx.fdb"),
                                                                          QStringLiteral("smieci.kopia")}));

        QString kopia1, kopia2;
        QVERIFY(WczytajBaze(inna.sciezka(), tb.sciezka(), &blad, &kopia1));
        QCOMPARE(kopia1, tb.sciezka() + QStringLiteral("bak1"));
        QVERIFY(CzytajPlik(kopia1) == oryginal);
        QCOMPARE(Zawartosc(tb.sciezka()), Zawartosc(inna.sciezka()));
        QVERIFY(WczytajBaze(inna.sciezka(), tb.sciezka(), &blad, &kopia2));
        QCOMPARE(kopia2, tb.sciezka() + QStringLiteral("bak2"));
        QVERIFY(CzytajPlik(kopia1) == oryginal);
    }

    // The safety slot of a load: the first free one, else the one written longest ago.
    void miejsceKopiiBezpieczenstwa()
    {
        TymczasowyKatalog k;
        const QString baza = k.sciezka(QStringLiteral("qx.fdb"));
        QCOMPARE(PlikKopiiPrzedWczytaniem(baza), baza + QStringLiteral("bak1"));
        const QDateTime teraz = QDateTime::currentDateTime();
        for (int n = 1; n <= 20; ++n) {
            QFile f(baza + QStringLiteral("bak") + QString::number(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            QVERIFY(f.setFileTime(teraz.addSecs(n == 13 ? -3600 : -n), QFileDevice::FileModificationTime));
        }
        QCOMPARE(PlikKopiiPrzedWczytaniem(baza), baza + QStringLiteral("bak13"));
        QFile::remove(baza + QStringLiteral("bak7"));
        QCOMPARE(PlikKopiiPrzedWczytaniem(baza), baza + QStringLiteral("bak7"));
    }

    // The swap: a safety copy that fails leaves the database and the new file alone.
    void zamianaBezKopii()
    {
        TymczasowyKatalog k;
        const QString baza = k.sciezka(QStringLiteral("qx.fdb"));
        const QString nowa = k.sciezka(QStringLiteral("qx.fdb_"));
        QVERIFY(ZapiszPlik(baza, "stara"));
        QVERIFY(ZapiszPlik(nowa, "nowa"));
        QString blad;
        QVERIFY(!ZamienBaze(baza, nowa, k.sciezka(QStringLiteral("brak/1.bak")), &blad));
        QVERIFY(blad.contains(QStringLiteral("kopii bezpieczeństwa")));
        QCOMPARE(CzytajPlik(baza), QByteArray("stara"));
        QCOMPARE(CzytajPlik(nowa), QByteArray("nowa"));
        QVERIFY(ZamienBaze(baza, nowa, k.sciezka(QStringLiteral("1.bak")), &blad));
        QCOMPARE(CzytajPlik(baza), QByteArray("nowa"));
        QCOMPARE(CzytajPlik(k.sciezka(QStringLiteral("1.bak"))), QByteArray("stara"));
        QVERIFY(!QFileInfo::exists(nowa));
    }

    // Every file that holds the database's data is no more open than the database: the
    // archive, the copy kept before a restore or a load, the database after either (the
    // engine creates the restored file with permissions of its own).
    void uprawnieniaKopiiBazy_data()
    {
        QTest::addColumn<int>("tryb");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0660") << 0660;
        QTest::newRow("0600") << 0600;
    }
    void uprawnieniaKopiiBazy()
    {
        QFETCH(int, tryb);
        const auto uprawnienia = [](const QString &plik) {
            struct stat st {};
            return ::stat(QFile::encodeName(plik).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza());
        tb.baza().Rozlacz();
        QCOMPARE(::chmod(QFile::encodeName(tb.sciezka()).constData(), mode_t(tryb)), 0);
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        ArchiwizujBaze(tb.sciezka(), gbk);
        QCOMPARE(uprawnienia(gbk), tryb);

        const QString nowa = PlikOdtwarzanejBazy(tb.sciezka());
        OdtworzBaze(gbk, nowa);
        const QString bak = tb.katalog() + QStringLiteral("/305140309.bak");
        QString blad;
        QVERIFY2(ZamienBaze(tb.sciezka(), nowa, bak, &blad), qPrintable(blad));
        QCOMPARE(uprawnienia(bak), tryb);
        QCOMPARE(uprawnienia(tb.sciezka()), tryb);

        QString kopia;
        QVERIFY2(WczytajBaze(bak, tb.sciezka(), &blad, &kopia), qPrintable(blad));
        QCOMPARE(uprawnienia(kopia), tryb);
        QCOMPARE(uprawnienia(tb.sciezka()), tryb);
    }

    // The restored file is held from the end of the restore until the caller lets it go: a
    // program started meanwhile does not take it for a leftover.
    void odtwarzanaBazaTrzymana()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        tb.baza().Rozlacz();
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        ArchiwizujBaze(tb.sciezka(), gbk);
        const QString nowa = PlikOdtwarzanejBazy(tb.sciezka());
        BlokadaPliku blokada;
        OdtworzBaze(gbk, nowa, {}, &blokada);
        QVERIFY(blokada.wzieta());
        QVERIFY(!UsunPorzuconyPlik(nowa, 0));
        QVERIFY(QFileInfo::exists(nowa));
        blokada.zwolnij();
        QVERIFY(UsunPorzuconyPlik(nowa, 0));
        QVERIFY(!QFileInfo::exists(nowa));
    }

    // A file written a moment ago is quiet for a check that asks for no quiet time, whatever
    // second the file system stamped it with: its time stamp may come from a finer clock than
    // the seconds of time(), a tick ahead of them. The writes run across two changes of second.
    void porzuconyTuzPoZapisie()
    {
        TymczasowyKatalog k;
        const QString plik = k.sciezka(QStringLiteral("qx.fdb_"));
        QElapsedTimer zegar;
        zegar.start();
        int proby = 0, nieusuniete = 0;
        while (zegar.elapsed() < 2100) {
            QVERIFY(ZapiszPlik(plik, "odtworzona"));
            ++proby;
            if (!UsunPorzuconyPlik(plik, 0)) {
                ++nieusuniete;
                QFile::remove(plik);
            }
        }
        QVERIFY2(nieusuniete == 0, qPrintable(QStringLiteral("%1 of %2 not removed").arg(nieusuniete).arg(proby)));
    }

    // Copying, loading over and replacing the database wait until the engine has let go of
    // it: another attachment that ends a moment later is waited for, not copied from under.
    void czekanieNaZwolnienieBazy_data()
    {
        QTest::addColumn<QString>("operacja");
        QTest::newRow("zamiana") << "zamiana";
        QTest::newRow("wczytanie") << "wczytanie";
        QTest::newRow("kopia") << "kopia";
    }
    void czekanieNaZwolnienieBazy()
    {
        QFETCH(QString, operacja);
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        tb.baza().Rozlacz();
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        ArchiwizujBaze(tb.sciezka(), gbk);
        const QString nowa = PlikOdtwarzanejBazy(tb.sciezka());
        OdtworzBaze(gbk, nowa);
        const QString kopia = tb.katalog() + QStringLiteral("/Baza.kopia");
        QVERIFY(KopiujPlikBezpiecznie(nowa, kopia));

        // a held attachment keeps the file busy for as long as it lasts
        auto inna = std::make_unique<Baza>();
        inna->Polacz(tb.sciezka());
        QVERIFY(!CzekajNaZwolnienieBazy(tb.sciezka(), 300));
        std::atomic<bool> rozlaczana{false};
        std::thread watek([&] {
            QThread::msleep(1000);
            rozlaczana = true;
            inna->Rozlacz();
        });
        QString blad;
        bool udane = false;
        QString wynik = tb.sciezka();
        if (operacja == QLatin1String("zamiana")) {
            udane = ZamienBaze(tb.sciezka(), nowa, tb.katalog() + QStringLiteral("/1.bak"), &blad);
        } else if (operacja == QLatin1String("wczytanie")) {
            udane = WczytajBaze(kopia, tb.sciezka(), &blad);
        } else {
            wynik = tb.katalog() + QStringLiteral("/Nowa.kopia");
            udane = KopiujBaze(tb.sciezka(), wynik, &blad);
        }
        const bool poZwolnieniu = rozlaczana;
        watek.join();
        QVERIFY2(udane, qPrintable(blad));
        QVERIFY(poZwolnieniu);
        QVERIFY(SprawdzPlikBazy(wynik, &blad));
    }

    // A backup killed while it works leaves its temporary file; the next backup into that
    // folder removes it, whatever day its archive's name carries, never the file of a backup
    // still at work in another process, nor anything else in the folder. The processes that stand for the two backups hold the backup's
    // temporary file as the backup does, without the database engine: a process killed inside
    // the engine can leave the engine's shared memory locked for every other process.
    void porzuconaArchiwizacja()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza());
        tb.baza().Rozlacz();
        TymczasowyKatalog k;
        const QString gbk = k.sciezka(QStringLiteral("Archiwum_Quorvex_05_03_2024.gbk_qx"));
        QVERIFY(ZapiszPlik(k.sciezka(QStringLiteral("notatki.tmp")), "cudze"));
        QVERIFY(ZapiszPlik(gbk + QStringLiteral(".notatka.tmp"), "cudze"));
        auto tymczasowe = [&] {
            return QDir(k.sciezka()).entryList({QStringLiteral("Archiwum_Quorvex_05_03_2024.gbk_qx.????????.tmp")}, QDir::Files);
        };
        auto trzymaj = [&](QProcess &p) {
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trzymaj"), gbk});
            return p.waitForStarted() && p.waitForReadyRead(20000) ? QString::fromUtf8(p.readLine().trimmed()) : QString();
        };
        // backups of other days' names, one killed and one at work, and a copy of another kind
        const QString wczoraj = k.sciezka(QStringLiteral("Archiwum_Quorvex_04_03_2024.gbk_qx"));
        const QString inna = k.sciezka(QStringLiteral("Baza.kopia"));
        auto trzymajInny = [&](QProcess &p, const QString &cel) {
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trzymaj"), cel});
            return p.waitForStarted() && p.waitForReadyRead(20000) ? QString::fromUtf8(p.readLine().trimmed()) : QString();
        };
        QProcess zabita1, zabita2, zywa, zabitaWczoraj, zywaWczoraj, zabitaInna;
        const QString plik1 = trzymaj(zabita1), plik2 = trzymaj(zabita2), plikZywej = trzymaj(zywa);
        const QString plikWczoraj = trzymajInny(zabitaWczoraj, wczoraj), plikZywejWczoraj = trzymajInny(zywaWczoraj, wczoraj);
        const QString plikInnej = trzymajInny(zabitaInna, inna);
        QVERIFY(!plik1.isEmpty() && !plik2.isEmpty() && !plikZywej.isEmpty());
        QVERIFY(!plikWczoraj.isEmpty() && !plikZywejWczoraj.isEmpty() && !plikInnej.isEmpty());
        // their files are leftovers only once the processes are gone
        for (QProcess *p : {&zabita1, &zabita2, &zabitaWczoraj, &zabitaInna}) {
            p->kill();
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
        }
        QCOMPARE(tymczasowe().size(), 3);

        ArchiwizujBaze(tb.sciezka(), gbk);
        QVERIFY(QFileInfo(gbk).size() > 1000);
        QCOMPARE(tymczasowe(), QStringList{QFileInfo(plikZywej).fileName()});
        QVERIFY(!QFileInfo::exists(plikWczoraj));
        QVERIFY(QFileInfo::exists(plikZywejWczoraj));
        QVERIFY(QFileInfo::exists(plikInnej)); // not an archive's
        QVERIFY(QFileInfo::exists(k.sciezka(QStringLiteral("notatki.tmp"))));
        QVERIFY(QFileInfo::exists(gbk + QStringLiteral(".notatka.tmp")));
        for (QProcess *p : {&zywa, &zywaWczoraj}) {
            p->kill();
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
        }
        ArchiwizujBaze(tb.sciezka(), gbk);
        QVERIFY(tymczasowe().isEmpty());
        QVERIFY(!QFileInfo::exists(plikZywejWczoraj));
        QVERIFY(QFileInfo::exists(k.sciezka(QStringLiteral("notatki.tmp"))));
    }

    // A backup or a restore that fills the disk says so first, in Polish: the engine's and
    // the backup tool's texts follow only as the detail; nothing partial is left.
    void pelnyDysk_data()
    {
        QTest::addColumn<bool>("archiwizacja");
        QTest::newRow("archiwizacja") << true;
        QTest::newRow("odtworzenie") << false;
    }
    void pelnyDysk()
    {
        QFETCH(bool, archiwizacja);
        PelnyDysk d;
        if (!d.jestTmpfs())
            QSKIP("a tmpfs cannot be mounted here");
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        Wypelnij(tb.baza());
        tb.baza().Rozlacz();
        const QString gbk = tb.katalog() + QStringLiteral("/Archiwum.gbk_qx");
        if (!archiwizacja)
            ArchiwizujBaze(tb.sciezka(), gbk);
        d.zapelnij();
        QString komunikat;
        try {
            if (archiwizacja)
                ArchiwizujBaze(tb.sciezka(), d.sciezka(QStringLiteral("Archiwum.gbk_qx")));
            else
                OdtworzBaze(gbk, d.sciezka(QStringLiteral("qx.fdb_")));
        } catch (const BladBazy &e) {
            komunikat = e.komunikat();
        }
        const QString poczatek = archiwizacja
            ? QStringLiteral("Brak miejsca na dysku: plik archiwum nie zmieścił się na dysku i nie został zapisany.")
            : QStringLiteral("Brak miejsca na dysku: odtwarzana baza danych nie zmieściła się na dysku.");
        QVERIFY2(komunikat.startsWith(poczatek + QStringLiteral("\r\nSzczegóły: ")), qPrintable(komunikat));
        QCOMPARE(komunikat.count(QStringLiteral("Szczegóły:")), 1);
        QCOMPARE(QDir(d.sciezka()).entryList(QDir::Files), QStringList());
    }

    // Other attachments are counted, the own one is not.
    void innePolaczenia()
    {
        TestowaBaza tb(TestowaBaza::PoAktualizacji);
        QCOMPARE(InnePolaczenia(tb.baza()), 0);
        {
            Baza druga;
            druga.Polacz(tb.sciezka());
            QCOMPARE(InnePolaczenia(tb.baza()), 1);
        }
        QCOMPARE(InnePolaczenia(tb.baza()), 0);

        // another process of the program on the same file
        QProcess drugi;
        drugi.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drugi-proces"), tb.sciezka()});
        QVERIFY(drugi.waitForStarted());
        QVERIFY2(drugi.waitForReadyRead(20000), drugi.readAllStandardError().constData());
        QCOMPARE(drugi.readLine().trimmed(), QByteArray("gotowe"));
        QCOMPARE(InnePolaczenia(tb.baza()), 1);
        drugi.closeWriteChannel();
        QVERIFY(drugi.waitForFinished(20000));
        QCOMPARE(drugi.exitCode(), 0);
        QCOMPARE(InnePolaczenia(tb.baza()), 0);
    }
};

// The second process: attached to the file until its input closes.
static int DrugiProces(const QString &plik)
{
    try {
        Baza b;
        b.Polacz(plik);
        std::fputs("gotowe\n", stdout);
        std::fflush(stdout);
        char bufor[16];
        while (std::fread(bufor, 1, sizeof bufor, stdin) > 0) {
        }
        b.Rozlacz();
    } catch (const BladBazy &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// A backup's temporary file held as a backup at work holds it (the routine's lock), named on
// the output, until the process is killed.
static int Trzymaj(const QString &archiwum)
{
    ZapisPliku plik(archiwum);
    if (!plik.otworz() || plik.write("GBAK w trakcie") < 0)
        return 1;
    std::printf("%s\n", qUtf8Printable(plik.sciezkaTymczasowa()));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// A restore under a file-size limit of `kilobajty` KB (SIGXFSZ ignored, as the program does):
// the message of the failure on the output, exit code 0; 1 when the restore succeeded.
static int OdtworzZLimitem(const QString &gbk, const QString &cel, int kilobajty)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(kilobajty) * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    try {
        OdtworzBaze(gbk, cel);
    } catch (const BladBazy &e) {
        std::fputs(e.komunikat().toUtf8().constData(), stdout);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--drugi-proces") == 0)
        return DrugiProces(QString::fromLocal8Bit(argv[2]));
    if (argc >= 5 && qstrcmp(argv[1], "--odtworz-z-limitem") == 0)
        return OdtworzZLimitem(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    if (argc >= 3 && qstrcmp(argv[1], "--trzymaj") == 0)
        return Trzymaj(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestArchiwizacja test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_archiwizacja.moc"
