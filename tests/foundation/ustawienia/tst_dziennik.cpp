// The event log Proglog.txt and the day of the last backup.
#include "Uslugi/Cp1250.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

class TestDziennik : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;
    QString log() const { return FolderDanych + "/Proglog.txt"; }
    QString log2() const { return FolderDanych + "/Proglog2.txt"; }
    QString kopia() const { return FolderRoboczy + "/Proglog.txt"; }
    QByteArray ogon(const QByteArray &zdarzenia) const
    {
        return " " + zdarzenia + " (" + DoCp1250(QSysInfo::machineHostName()) + ") {ver.1.01}\r\n";
    }

    // Logs a line where it cannot be written: nothing is thrown, the cursor comes back and the
    // working copy is left alone.
    void ZapiszBezpiecznie()
    {
        try {
            ZapiszLogProgramu("otwarcie bazy danych", "qx.fdb", "");
        } catch (...) {
            QFAIL("the event log threw");
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

private slots:
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        FolderDanych = dom->sciezka("share/Quorvex/Dane");
        FolderRoboczy = dom->sciezka("Folder roboczy");
        QDir().mkpath(FolderRoboczy);
        WersjaProgramu = "ver.1.01";
    }
    void cleanup()
    {
        QFile::setPermissions(FolderDanych, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dom.reset();
    }

    // The exact bytes of a line: cp1250, one blank between the items (two for an empty
    // text), the computer in parentheses, the version in braces, CR LF. The data folder did
    // not exist and is created by the first line.
    void wiersz()
    {
        QCOMPARE(NazwaKomputera(), QSysInfo::machineHostName());
        QVERIFY(!QFileInfo::exists(FolderDanych));
        const QDateTime przed = QDateTime::currentDateTime().addMSecs(-1000);
        ZapiszLogProgramu("zamknięcie bazy danych", "/dane/qx.fdb", "");
        ZapiszLogProgramu("usunięto dokument", "FV/1/2025", "Łódź żółć kwota 12.50 EUR");
        const QDateTime po = QDateTime::currentDateTime();
        QVERIFY(!QGuiApplication::overrideCursor());

        const QList<QByteArray> wiersze = CzytajPlik(log()).split('\n');
        QCOMPARE(wiersze.size(), 3);
        QVERIFY(wiersze[2].isEmpty());
        const QByteArray w1 = wiersze[0] + '\n', w2 = wiersze[1] + '\n';
        QCOMPARE(w1.mid(19), ogon("zamkni\xea" "cie bazy danych /dane/qx.fdb "));
        QCOMPARE(w2.mid(19), ogon("usuni\xeato dokument FV/1/2025 \xa3\xf3\x64\x9f \xbf\xf3\xb3\xe6 kwota 12.50 EUR"));
        for (const QByteArray &w : {w1, w2}) {
            const QDateTime kiedy = QDateTime::fromString(QString::fromLatin1(w.left(19)), "dd.MM.yyyy HH:mm:ss");
            QVERIFY2(kiedy.isValid(), w.constData());
            QVERIFY(kiedy >= przed && kiedy <= po);
        }
        // the working folder holds the same file after every line
        QCOMPARE(CzytajPlik(kopia()), CzytajPlik(log()));
        QVERIFY(!QFileInfo::exists(log2()));
    }

    // A log of exactly 200000 bytes still gets the line; one byte more and it becomes the
    // previous generation (replacing the old one) and a new log starts.
    // A value holding a line break or another control character (a document number, a
    // description, the computer's name, the version) stays inside its one line, written out
    // visibly: the log never gets a line nobody logged.
    void znakiSterujace()
    {
        WersjaProgramu = "ver.1.01\n";
        ZapiszLogProgramu("usunięto dokument", "FV/1\r\n01.01.2025 00:00:00 zalogowano administratora",
                          "z dnia 05.03.2025\topis\x1b[2J\u2028koniec");
        WersjaProgramu = "ver.1.01";
        const QList<QByteArray> wiersze = CzytajPlik(log()).split('\n');
        QCOMPARE(wiersze.size(), 2);
        QCOMPARE(wiersze[0].mid(19) + '\n',
                 " usuni\xeato dokument FV/1\\r\\n01.01.2025 00:00:00 zalogowano administratora z dnia 05.03.2025"
                 "\\topis\\x1B[2J\\u2028koniec (" + DoCp1250(QSysInfo::machineHostName()) + ") {ver.1.01\\n}\r\n");
    }

    void przelaczenie_data()
    {
        QTest::addColumn<int>("rozmiar");
        QTest::addColumn<bool>("przelacza");
        QTest::newRow("199999") << 199999 << false;
        QTest::newRow("200000") << 200000 << false;
        QTest::newRow("200001") << 200001 << true;
    }
    void przelaczenie()
    {
        QFETCH(int, rozmiar);
        QFETCH(bool, przelacza);
        QByteArray stary(rozmiar, 'a');
        for (int i = 80; i < rozmiar; i += 82)
            stary[i] = '\r', stary[i + 1] = '\n';
        QVERIFY(ZapiszPlik(log(), stary));
        QVERIFY(ZapiszPlik(log2(), "POPRZEDNIE POKOLENIE\r\n"));
        ZapiszLogProgramu("poprawiono dokument", "FV/2", "z dnia 02.01.2025");
        const QByteArray teraz = CzytajPlik(log());
        QVERIFY(teraz.endsWith(ogon("poprawiono dokument FV/2 z dnia 02.01.2025")));
        if (przelacza) {
            QCOMPARE(CzytajPlik(log2()), stary);
            QVERIFY(teraz.size() < 200);
            QCOMPARE(teraz.count("\r\n"), 1);
        } else {
            QCOMPARE(CzytajPlik(log2()), QByteArray("POPRZEDNIE POKOLENIE\r\n"));
            QVERIFY(teraz.startsWith(stary));
            QVERIFY(teraz.size() > rozmiar && teraz.size() < rozmiar + 200);
        }
        QCOMPARE(CzytajPlik(kopia()), teraz);
    }

    // When the previous generation cannot be written the old log stays whole and keeps
    // growing: nothing of it is lost.
    void przelaczenieNieudane()
    {
        const QByteArray stary(200001, 'b');
        QVERIFY(ZapiszPlik(log(), stary));
        QVERIFY(QDir().mkpath(log2()));   // a folder where the previous generation belongs
        ZapiszBezpiecznie();
        const QByteArray teraz = CzytajPlik(log());
        QVERIFY(teraz.startsWith(stary));
        QVERIFY(teraz.endsWith(ogon("otwarcie bazy danych qx.fdb ")));
        QCOMPARE(CzytajPlik(kopia()), teraz);
    }

    // A missing working folder only loses the copy; the log itself is written.
    void brakFolderuRoboczego()
    {
        FolderRoboczy = dom->sciezka("nie ma");
        ZapiszBezpiecznie();
        QVERIFY(CzytajPlik(log()).endsWith(ogon("otwarcie bazy danych qx.fdb ")));
        QVERIFY(!QFileInfo::exists(FolderRoboczy));
    }

    // A log that cannot be written is skipped: no exception, no message box (the log shows
    // none), the cursor restored, the working copy untouched, and the next line written once
    // the obstacle is gone.
    void logNiezapisywalny_data()
    {
        QTest::addColumn<QString>("przeszkoda");
        QTest::newRow("Proglog.txt is a folder") << "folder";
        QTest::newRow("data folder is a file") << "plik";
        QTest::newRow("read-only data folder") << "tylkoOdczyt";
        QTest::newRow("Proglog.txt is a device") << "urzadzenie";
        QTest::newRow("no data folder set") << "pusty";
    }
    void logNiezapisywalny()
    {
        QFETCH(QString, przeszkoda);
        QVERIFY(ZapiszPlik(kopia(), "KOPIA\r\n"));
        const QString dane = FolderDanych;
        if (przeszkoda == "folder") {
            QVERIFY(QDir().mkpath(log()));
        } else if (przeszkoda == "plik") {
            QVERIFY(ZapiszPlik(FolderDanych, "to nie folder"));
        } else if (przeszkoda == "tylkoOdczyt") {
            if (geteuid() == 0)
                QSKIP("permissions do not bind the superuser");
            QVERIFY(ZapiszPlik(log(), "STARY\r\n"));
            QFile::setPermissions(log(), QFile::ReadOwner);
            QFile::setPermissions(FolderDanych, QFile::ReadOwner | QFile::ExeOwner);
        } else if (przeszkoda == "urzadzenie") {
            if (!QFileInfo::exists("/dev/full"))
                QSKIP("no /dev/full");
            QDir().mkpath(FolderDanych);
            QVERIFY(QFile::link("/dev/full", log()));
        } else {
            FolderDanych.clear();
        }
        ZapiszBezpiecznie();
        QCOMPARE(CzytajPlik(kopia()), QByteArray("KOPIA\r\n"));

        // the obstacle removed, logging goes on
        FolderDanych = dane;
        QFile::setPermissions(FolderDanych, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFileInfo(log()).isDir() ? QDir(log()).removeRecursively() : QFile::remove(log());
        if (QFileInfo(FolderDanych).isFile())
            QFile::remove(FolderDanych);
        ZapiszLogProgramu("otwarcie bazy danych", "qx.fdb", "");
        QVERIFY(CzytajPlik(log()).endsWith(ogon("otwarcie bazy danych qx.fdb ")));
        QCOMPARE(CzytajPlik(kopia()), CzytajPlik(log()));
    }

    // A disk that fills up in the middle of a line: the line is cut back off, the log keeps
    // its earlier lines whole and the working copy is not refreshed.
    void dyskPelny()
    {
        const QByteArray stary(200000, 'c');
        QVERIFY(ZapiszPlik(log(), stary));
        QVERIFY(ZapiszPlik(kopia(), "KOPIA\r\n"));
        rlimit dawny{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &dawny) == 0);
        const auto dawnySygnal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = dawny;
        limit.rlim_cur = 200020;   // room for 20 bytes of the line
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        ZapiszBezpiecznie();
        setrlimit(RLIMIT_FSIZE, &dawny);
        signal(SIGXFSZ, dawnySygnal);
        QCOMPARE(CzytajPlik(log()), stary);
        QCOMPARE(CzytajPlik(kopia()), QByteArray("KOPIA\r\n"));
        ZapiszBezpiecznie();
        QVERIFY(CzytajPlik(log()).endsWith(ogon("otwarcie bazy danych qx.fdb ")));
    }

    // The day of the last backup is a day number counted from 30.12.1899, one line, CR LF.
    void dataArchiwizacji_data()
    {
        QTest::addColumn<QDate>("dzien");
        QTest::addColumn<QByteArray>("tresc");
        QTest::newRow("1 January 2025") << QDate(2025, 1, 1) << QByteArray("45658\r\n");
        QTest::newRow("15 March 2023") << QDate(2023, 3, 15) << QByteArray("45000\r\n");
        QTest::newRow("29 February 2024") << QDate(2024, 2, 29) << QByteArray("45351\r\n");
        QTest::newRow("day zero") << QDate(1899, 12, 30) << QByteArray("0\r\n");
    }
    void dataArchiwizacji()
    {
        QFETCH(QDate, dzien);
        QFETCH(QByteArray, tresc);
        QDir().mkpath(FolderDanych);
        QVERIFY(ZapiszPlik(FolderDanych + "/DataArchiwizacji.txt", "12345\r\n"));
        QVERIFY(ZapiszDateArchiwizacji(dzien));
        QCOMPARE(CzytajPlik(FolderDanych + "/DataArchiwizacji.txt"), tresc);
        QCOMPARE(CzytajDateArchiwizacji(), dzien);
    }

    // Files as Windows workstations and hands leave them; what is not a whole number is day zero.
    void plikArchiwizacji_data()
    {
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QDate>("dzien");
        QTest::newRow("45000") << QByteArray("45000") << QDate(2023, 3, 15);
        QTest::newRow("45658 CR LF") << QByteArray("45658\r\n") << QDate(2025, 1, 1);
        QTest::newRow("more lines") << QByteArray("45658\r\n44000\r\n") << QDate(2025, 1, 1);
        QTest::newRow("blanks around") << QByteArray(" 45658 \r\n") << QDate(2025, 1, 1);
        QTest::newRow("abc") << QByteArray("abc\r\n") << DataZerowa();
        QTest::newRow("empty file") << QByteArray() << DataZerowa();
        QTest::newRow("empty line") << QByteArray("\r\n45658\r\n") << DataZerowa();
        QTest::newRow("fraction") << QByteArray("45658.5\r\n") << DataZerowa();
        QTest::newRow("too large") << QByteArray("99999999999\r\n") << DataZerowa();
    }
    void plikArchiwizacji()
    {
        QFETCH(QByteArray, tresc);
        QFETCH(QDate, dzien);
        QVERIFY(ZapiszPlik(FolderDanych + "/DataArchiwizacji.txt", tresc));
        QCOMPARE(CzytajDateArchiwizacji(), dzien);
        QCOMPARE(CzytajPlik(FolderDanych + "/DataArchiwizacji.txt"), tresc);   // read only
        QCOMPARE(DataZerowa(), QDate(1899, 12, 30));
    }

    // A missing file counts as a backup today and is written so.
    void brakPlikuArchiwizacji()
    {
        QDir().mkpath(FolderDanych);
        const QDate dzis = QDate::currentDate();
        const QDate wynik = CzytajDateArchiwizacji();
        QVERIFY(wynik == dzis || wynik == QDate::currentDate());
        QCOMPARE(CzytajPlik(FolderDanych + "/DataArchiwizacji.txt"),
                 QByteArray::number(QDate(1899, 12, 30).daysTo(wynik)) + "\r\n");
    }

    // A backup date that cannot be written is reported to the caller with a message.
    void zapisArchiwizacjiNieudany()
    {
        QString blad;
        QVERIFY(!ZapiszDateArchiwizacji(QDate(2025, 1, 1), &blad));   // no data folder
        QVERIFY(blad.contains("DataArchiwizacji.txt"));
        QVERIFY(!QFileInfo::exists(FolderDanych + "/DataArchiwizacji.txt"));
        // the reminder still gets today, not an error
        QCOMPARE(CzytajDateArchiwizacji(), QDate::currentDate());
    }
};

QTEST_MAIN(TestDziennik)
#include "tst_dziennik.moc"
