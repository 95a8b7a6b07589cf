// The main window's backup, restore, copy and load of the database and its two exports, on a
// real database: the dialogs answered through the desktop seam, the boxes through the
// scripted message boxes.
#include "Baza/Archiwizacja.h"
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Dialogi/PoleDaty.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "PelnyDysk.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Inserts one operation into RACHUNEK on bank account 1, for firm 1 and contractor 10, the ids
// seeded in initTestCase. The row's number is "OP <id>" and its booked flag is "Y" or "N". For
// example, Operacja(b, 102, 6 March 2024, 5000, true) adds a booked "OP 102" dated 2024-03-06.
void Operacja(Baza &b, int id, const QDate &data, qint64 debet, bool zaksiegowana)
{
    // The five values fill :p0 to :p4 in order. :p2 fills both DATA and DATAPRZELI and :p3 fills
    // both DEBET and SALDO, so each row's balance equals its debit and its credit is 0.
    Wykonaj(b,
            QStringLiteral("INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER,"
                           " DATA, DEBET, CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI,"
                           " ROZNICADODATNIA, RAVG, ZAKSIEGOWANY) VALUES (:p0, 1, 1, 10, 698582, :p1, :p2, :p3, 0,"
                           " :p3, 0, 0, 43215, 1, :p2, 0, 0, :p4)"),
            {id, QStringLiteral("OP %1").arg(id), data, K(debet), zaksiegowana ? QStringLiteral("Y") : QStringLiteral("N")});
}

// The file dialogs and the desktop's "open", answered and recorded.
struct Pulpit
{
    // What the save and open dialogs return. Clearing them is how odmowyIAnulowanie cancels a
    // dialog.
    QString doZapisu, doOtwarcia;
    // Every save or open dialog call appends its parameters here, so a test can count dialogs and
    // check the title, filter, extension and suggested name.
    QList<ParametryDialoguPliku> dialogi;
    // Local paths of every URL the desktop was asked to open. Otworz reports success without
    // opening anything.
    QStringList otwarte;
    // The handler in force before this object was built; the destructor puts it back.
    ObslugaPowloki poprzednia;
    // All three callbacks capture this, so the object must outlive every action triggered while
    // the handler is installed. The tests keep it on the stack for the whole test body.
    Pulpit()
    {
        ObslugaPowloki o;
        o.PlikDoZapisu = [this](const ParametryDialoguPliku &p) {
            dialogi << p;
            return doZapisu;
        };
        o.PlikDoOtwarcia = [this](const ParametryDialoguPliku &p) {
            dialogi << p;
            return doOtwarcia;
        };
        o.Otworz = [this](const QUrl &u) {
            otwarte << u.toLocalFile();
            return true;
        };
        // UstawObslugePowloki hands back the handler it replaces, which is kept for the
        // destructor.
        poprzednia = UstawObslugePowloki(o);
    }
    // Restoring the previous handler keeps one test's Pulpit from answering the next test's
    // dialogs and leaves no callback holding a dangling this.
    ~Pulpit() { UstawObslugePowloki(poprzednia); }
};

// Only the texts of the boxes recorded so far, in order, so a whole sequence can be checked with
// one QCOMPARE.
QStringList Teksty(const SkryptowaneKomunikaty &k)
{
    QStringList t;
    for (const auto &z : k.komunikaty())
        t << z.tekst;
    return t;
}

} // namespace

// All tests share one temporary database. initTestCase builds the home, the database, the data
// module and the seed rows. init resets the globals the tests change, and cleanup destroys each
// test's window. Qt Test runs the slots in declaration order, so later tests depend on earlier
// ones removing the rows they add.
class TestMainArchiwizacja : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Restore and load replace this file in place, so its path is kept in m_plik for every check
    // on the file itself.
    std::unique_ptr<TestowaBaza> m_baza;
    // Replaced by each Okno or OknoSprzedazy call and reset after every test.
    std::unique_ptr<TfrmMain> m_okno;
    QString m_plik;

    // The data module's connection, the one the window reads through, so rows added here are what
    // its views load.
    Baza &b() { return DataModule1->IBDatabase1; }

    // Builds a fresh window on the bank accounts register; TrybPracy must be set before
    // construction. Today is pinned to 20 March 2024, so suggested file names end in _20_03_2024
    // and a successful backup stores that day.
    TfrmMain &Okno()
    {
        TrybPracy = rrRachunki;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        o.show();
        QApplication::setActiveWindow(&o);
        // QVERIFY returns from its enclosing function on failure, which a function returning a
        // reference cannot do. The immediately called lambda records the failure and the window is
        // still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        // Waits until the window listens for database events; archiwizacjaIOdtworzenie relies on
        // this when another connection changes the data.
        [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
        QTest::qWait(150);
        return o;
    }

    // The main window on the sales register, its previous export file removed.
    TfrmMain &OknoSprzedazy()
    {
        // The sales register is chosen before construction. This window is never shown: the tests
        // call actEksportRachunkowExecute on it directly.
        TrybPracy = rrSprzedaz;
        m_okno = std::make_unique<TfrmMain>();
        // Removing the earlier export lets a test tell whether this run wrote the file.
        QFile::remove(FolderRoboczy + QStringLiteral("/EksportZestawRach.xls"));
        return *m_okno;
    }

    // IDs of the rows loaded in the operations view, in the view's order. Right after the seed
    // this is {100, 101}.
    QList<int> Operacje() const
    {
        QList<int> l;
        for (const auto &w : m_okno->dsRachunek->Wiersze())
            l << w.IDRACHUNEK;
        return l;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        // Points the program's global settings at the temporary home before any database or data
        // module exists.
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
        m_plik = m_baza->sciezka();
        m_baza->baza().Rozlacz(); // the data module's is the only attachment
        LokalizacjaBazy = m_plik;
        // LokalizacjaBazy must already name the test file here, because the data module attaches
        // to it.
        QVERIFY(UtworzDataModule());
        // Firm 1, contractor 10 and account 1 must exist before any row from Operacja, which
        // hard-codes these ids.
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1, NIP) VALUES (1, 'Firma A', '111')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
        // The two booked seed operations, 100 and 101. Every view check below starts from them.
        Operacja(b(), 100, QDate(2024, 3, 1), 1000000, true);
        Operacja(b(), 101, QDate(2024, 3, 5), 20000, true);
    }

    // Also called by kopiaIWczytanie itself after copy or load has disconnected the data module.
    // It resets the globals the tests touch and reconnects only when needed.
    void init()
    {
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        LokalizacjaBazy = m_plik;
        // The seeded firm and account, so each window opens on the seed operations.
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        // DataModuleCreate runs only when the connection is down, so an open connection is left as
        // it is.
        if (!DataModule1->IBDatabase1.Polaczona())
            QVERIFY(DataModule1->DataModuleCreate());
    }

    void cleanup() { m_okno.reset(); }

    // Teardown runs in reverse order of creation: the window, the data module holding the
    // connection, the database, then the home folder.
    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // Backup, an operation added, restore: the view shows the database as it was, the safety
    // copy holds the replaced file, and the listeners fire again for another connection.
    void archiwizacjaIOdtworzenie()
    {
        TfrmMain &o = Okno();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        // The stored backup day starts at 1 January, so a success can be seen moving it to the
        // pinned day.
        QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 1, 1)));
        // a database kept from other users: its archive and its copies are too
        QVERIFY(QFile::setPermissions(m_plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const QString gbk = m_dom->sciezka(QStringLiteral("Archiwum_Quorvex_20_03_2024.gbk_qx"));
        pulpit.doZapisu = gbk;
        // trigger runs the whole backup synchronously, so the dialog call and every box are
        // already recorded on the next line.
        o.actArchiwizacja->trigger();
        QCOMPARE(pulpit.dialogi.size(), 1);
        QCOMPARE(pulpit.dialogi[0].tytul, QStringLiteral(" Zapisz plik - archiwum danych"));
        QCOMPARE(pulpit.dialogi[0].filtr, QStringLiteral("Plik archiwum (*.gbk_qx)"));
        QCOMPARE(pulpit.dialogi[0].rozszerzenie, QStringLiteral("gbk_qx"));
        QCOMPARE(pulpit.dialogi[0].nazwa, QStringLiteral("Archiwum_Quorvex_20_03_2024.gbk_qx"));
        QCOMPARE(Teksty(k), QStringList{QStringLiteral("Archiwizacja zakończona !")});
        QVERIFY(QFileInfo(gbk).size() > 0);
        // The database's permissions after the change above; the archive must carry exactly these.
        const QFileDevice::Permissions bazy = QFile::permissions(m_plik);
        QCOMPARE(QFile::permissions(gbk), bazy);
        // A successful backup stores the pinned today as the backup day.
        QCOMPARE(CzytajDateArchiwizacji(), QDate(2024, 3, 20));
        QVERIFY(!o.Memo1->isVisible());
        QVERIFY(o.Memo1->toPlainText().count(QLatin1Char('\n')) > 20); // the service's lines
        // After the backup the listener is back on and the view still lists only the seed rows.
        QVERIFY(o.NasluchujeZdarzen());
        QCOMPARE(Operacje(), (QList<int>{100, 101}));

        // Row 102 is added after the backup, so its absence later proves the restore.
        Operacja(b(), 102, QDate(2024, 3, 6), 5000, true);
        // The view is reopened by hand to pick up a row written through the window's own
        // connection.
        o.OtworzBiezacyWidok();
        QCOMPARE(Operacje(), (QList<int>{100, 101, 102}));

        k.wyczysc();
        // Answer 6 to the warning question asked before the restore runs.
        k.odpowiedz(6);
        pulpit.doOtwarcia = gbk;
        o.actDearchiwizacja->trigger();
        QCOMPARE(k.komunikaty()[0].tekst, QStringLiteral("Uwaga: aktualne dane zostaną usunięte. Czy wykonać dearchiwizację ?"));
        // Flags 292 are the ones every question in these tests carries.
        QCOMPARE(k.komunikaty()[0].flagi, 292);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dearchiwizacja zakończona !"));
        QCOMPARE(pulpit.dialogi.last().tytul, QStringLiteral(" Otwórz plik - archiwum danych"));
        QVERIFY(DataModule1->IBDatabase1.Polaczona());
        QCOMPARE(Operacje(), (QList<int>{100, 101}));
        // No file named after the database path plus "_" is left behind.
        QVERIFY(!QFileInfo::exists(m_plik + QLatin1Char('_')));
        // Exactly one .bak file, named by 9 or 10 digits, is left in the database folder. The
        // block below opens it and finds row 102, so it holds the database as it was before the
        // restore.
        const QStringList bak = QDir(QFileInfo(m_plik).absolutePath()).entryList({QStringLiteral("*.bak")});
        QCOMPARE(bak.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{9,10}\\.bak$")).match(bak[0]).hasMatch());
        // the restored database and the copy kept of the old one keep the database's permissions
        QCOMPARE(QFile::permissions(m_plik), bazy);
        QCOMPARE(QFile::permissions(QFileInfo(m_plik).absolutePath() + QLatin1Char('/') + bak[0]), bazy);
        {
            // A separate connection that is dropped when the block ends, so the copy is not held
            // open afterwards.
            Baza stara;
            stara.Polacz(QFileInfo(m_plik).absolutePath() + QLatin1Char('/') + bak[0]);
            QCOMPARE(Policz(stara, QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = 102")), 1);
        }

        // another workstation adds an operation: the view reloads
        QVERIFY(o.NasluchujeZdarzen());
        // The spy is created before the other connection writes, so the reload signal cannot be
        // missed.
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        {
            // A second connection standing for another workstation; it disconnects at the end of
            // the block.
            Baza druga;
            druga.Polacz(m_plik);
            Operacja(druga, 103, QDate(2024, 3, 7), 7000, false);
        }
        // The view reloads on the event within 5 seconds, with no explicit reopen, and then shows
        // 103.
        QVERIFY(przeladowania.wait(5000));
        QCOMPARE(Operacje(), (QList<int>{100, 101, 103}));
        // Removing 103 leaves operations 100 and 101 for later tests.
        Wykonaj(b(), QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK = 103"));
    }

    // A backup that fails shows the error, no success and keeps the old backup day; the
    // forced backup at exit goes to the working folder's parent without a dialog.
    void archiwizacjaNieudanaIWymuszona()
    {
        TfrmMain &o = Okno();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 1, 1)));
        // The folder "brak" is never created, so writing the backup there fails.
        pulpit.doZapisu = m_dom->sciezka(QStringLiteral("brak/Archiwum.gbk_qx"));
        o.actArchiwizacja->trigger();
        QCOMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Archiwizacja nie została wykonana.")));
        // The single box is an error with flags 16, and the stored day stays 1 January.
        QCOMPARE(k.ostatni().flagi, 16);
        QCOMPARE(CzytajDateArchiwizacji(), QDate(2024, 1, 1));
        // A failed backup leaves the connection open, listening and the view intact.
        QVERIFY(DataModule1->IBDatabase1.Polaczona());
        QVERIFY(o.NasluchujeZdarzen());
        QCOMPARE(Operacje(), (QList<int>{100, 101}));

        k.wyczysc();
        pulpit.dialogi.clear();
        // With the forced flag set, no dialog is opened: the file goes to FolderRoboczy's parent
        // under the dated name.
        WymuszonaArchiwizacja = true;
        o.actArchiwizacja->trigger();
        QVERIFY(pulpit.dialogi.isEmpty());
        QCOMPARE(Teksty(k), QStringList{QStringLiteral("Archiwizacja zakończona !")});
        // cleanPath resolves the "..", so the expected file can be checked and then removed.
        const QString wymuszony = QDir::cleanPath(FolderRoboczy + QStringLiteral("/../Archiwum_Quorvex_20_03_2024.gbk_qx"));
        QVERIFY(QFileInfo(wymuszony).size() > 0);
        QFile::remove(wymuszony);
        // The flag is global; it is reset here so later backups show their dialog again.
        WymuszonaArchiwizacja = false;

        // a disk that fills up (a tmpfs of the test's own, where it may mount one): the box
        // says so in Polish before the engine's text
        PelnyDysk dysk;
        // Runs only where PelnyDysk reports a tmpfs; elsewhere this part is skipped without
        // failing.
        if (dysk.jestTmpfs()) {
            QVERIFY(ZapiszDateArchiwizacji(QDate(2024, 1, 1)));
            dysk.zapelnij();
            k.wyczysc();
            pulpit.doZapisu = dysk.sciezka(QStringLiteral("Archiwum_Quorvex_20_03_2024.gbk_qx"));
            o.actArchiwizacja->trigger();
            // The disk is freed before any check, so a failing QCOMPARE, which returns from the
            // test, cannot leave it full.
            dysk.zwolnij();
            QCOMPARE(k.ile(), 1);
            QVERIFY2(k.ostatni().tekst.startsWith(QStringLiteral("Archiwizacja nie została wykonana. Wcześniejszy plik "
                                                                 "archiwum o tej nazwie, jeśli istniał, pozostał bez "
                                                                 "zmian.\n\nBrak miejsca na dysku: plik archiwum nie "
                                                                 "zmieścił się na dysku")),
                     qPrintable(k.ostatni().tekst));
            QCOMPARE(CzytajDateArchiwizacji(), QDate(2024, 1, 1));
            QVERIFY(DataModule1->IBDatabase1.Polaczona());
        }
    }

    // Another attachment blocks copy, load and restore; cancelled dialogs and questions
    // answered No change nothing; a restore of a file that is not a backup fails cleanly.
    void odmowyIAnulowanie()
    {
        TfrmMain &o = Okno();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        // Snapshots of the database's bytes and the folder listing, used at the end to show
        // nothing changed.
        const QByteArray przed = CzytajPlik(m_plik);
        const QString folder = QFileInfo(m_plik).absolutePath();
        const QStringList plikiPrzed = QDir(folder).entryList(QDir::Files);
        const QString smieci = m_dom->sciezka(QStringLiteral("smieci.gbk_qx"));
        // 50000 bytes of 'x' with the backup's extension, a file no restore can accept.
        QVERIFY(ZapiszPlik(smieci, QByteArray(50000, 'x')));
        pulpit.doZapisu = m_dom->sciezka(QStringLiteral("kopia.kopia"));
        pulpit.doOtwarcia = smieci;
        {
            // While druga stays attached, each of the three actions ends with the
            // other-connections message and leaves the data module connected and the memo hidden.
            // Any question asked first is answered 6.
            Baza druga;
            druga.Polacz(m_plik);
            for (QAction *a : {o.actKopiujBaze, o.actWczytajBaze, o.actDearchiwizacja}) {
                k.wyczysc();
                k.odpowiedz(6);
                a->trigger();
                QCOMPARE(k.ostatni().tekst, KomunikatInnychPolaczen());
                QVERIFY(DataModule1->IBDatabase1.Polaczona());
                QVERIFY(!o.Memo1->isVisible());
            }
        }
        // The copy destination was set, so only the other attachment explains why no copy exists.
        QVERIFY(!QFileInfo::exists(pulpit.doZapisu));

        // cancelled
        pulpit.doZapisu.clear();
        pulpit.doOtwarcia.clear();
        k.wyczysc();
        o.actArchiwizacja->trigger();
        o.actKopiujBaze->trigger();
        for (QAction *a : {o.actWczytajBaze, o.actDearchiwizacja}) {
            k.odpowiedz(6);
            a->trigger();
        }
        // answered No
        for (QAction *a : {o.actWczytajBaze, o.actDearchiwizacja}) {
            // Answer 7 stops load and restore at the question, before any dialog.
            k.odpowiedz(7);
            a->trigger();
        }
        for (const auto &z : k.komunikaty())
            QVERIFY2(z.flagi == 292, qPrintable(z.tekst)); // only the questions
        // The four boxes are the two questions before cancelled dialogs and the two answered 7.
        QCOMPARE(k.ile(), 4);
        QCOMPARE(k.komunikaty()[0].tytul, QStringLiteral("UWAGA !!"));
        // Three dialogs from the blocked actions, four from the cancelled ones, none after an
        // answer of 7.
        QCOMPARE(pulpit.dialogi.size(), 3 + 4);

        // not a backup
        k.wyczysc();
        k.odpowiedz(6);
        pulpit.doOtwarcia = smieci;
        o.actDearchiwizacja->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dearchiwizacja zakończona niepowodzeniem!"));
        // and why, before the log that held it goes
        QCOMPARE(k.ile(), 3);
        QVERIFY2(k.komunikaty()[1].tekst.startsWith(QStringLiteral("Dearchiwizacja nie została wykonana. Baza danych nie "
                                                                   "została zmieniona.\n\n")),
                 qPrintable(k.komunikaty()[1].tekst));
        QCOMPARE(k.komunikaty()[1].flagi, 16);
        QVERIFY(DataModule1->IBDatabase1.Polaczona());
        // The same file list as before: no .bak and nothing else left by the failed restore.
        QCOMPARE(QDir(folder).entryList(QDir::Files), plikiPrzed);
        QVERIFY(o.isVisible());
        QVERIFY(CzytajPlik(m_plik).size() == przed.size());
    }

    // Copy: a byte copy of the database, then the program ends. Load: a garbage file is
    // refused and the program goes on; a copy is loaded over the database with a safety copy,
    // then the program ends.
    void kopiaIWczytanie()
    {
        {
            // Copy ends the program, so this window, its Pulpit and its boxes live only inside
            // this block.
            TfrmMain &o = Okno();
            Pulpit pulpit;
            SkryptowaneKomunikaty k;
            const QString kopia = m_dom->sciezka(QStringLiteral("Baza.kopia"));
            pulpit.doZapisu = kopia;
            o.actKopiujBaze->trigger();
            // The suggested name carries the pinned date.
            QCOMPARE(pulpit.dialogi[0].nazwa, QStringLiteral("Baza_Quorvex_20_03_2024.kopia"));
            QCOMPARE(pulpit.dialogi[0].tytul, QStringLiteral(" Zapisz plik kopii bazy danych"));
            QCOMPARE(Teksty(k), (QStringList{QStringLiteral("Zostanie wykonana kopia bazy danych we wskazanym pliku."),
                                             QStringLiteral("Plik został przekopiowany. Program zostanie wyłączony. Aby "
                                                            "kontynuować pracę, proszę go uruchomić ponownie.")}));
            // The memo starts with the banner, the target path, a blank line and a row of 70
            // stars.
            QVERIFY(o.Memo1->toPlainText().startsWith(
                QStringLiteral("***************** OPERACJA KOPIOWANIA BAZY DANYCH !! *****************\n\nKopia zostanie "
                               "wykonana do pliku:\n")
                + kopia + QStringLiteral("\n\n") + QString(70, QLatin1Char('*'))));
            // Copy leaves the data module disconnected, and the copy matches the database file
            // byte for byte.
            QVERIFY(!DataModule1->IBDatabase1.Polaczona());
            QCOMPARE(CzytajPlik(kopia), CzytajPlik(m_plik));
            QCOMPARE(QFile::permissions(kopia), QFile::permissions(m_plik));
            QVERIFY(!o.isVisible());
            QVERIFY(ZamknijBezPytania);
        }
        // Reconnects by hand, since copy left no connection for adding row 104.
        init();
        // The copy made above holds only 100 and 101.
        const QString kopia = m_dom->sciezka(QStringLiteral("Baza.kopia"));
        Operacja(b(), 104, QDate(2024, 3, 8), 1000, true); // not in the copy
        {
            TfrmMain &o = Okno();
            Pulpit pulpit;
            SkryptowaneKomunikaty k;
            const QString smieci = m_dom->sciezka(QStringLiteral("smieci.kopia"));
            // 70000 bytes of 'z' with the copy's extension, which load must refuse.
            QVERIFY(ZapiszPlik(smieci, QByteArray(70000, 'z')));
            pulpit.doOtwarcia = smieci;
            k.odpowiedz(6);
            o.actWczytajBaze->trigger();
            // Three boxes, the last saying the database is unchanged. The window stays, the view
            // keeps 104 and no "bak1" safety copy is made.
            QCOMPARE(k.ile(), 3);
            QVERIFY(k.ostatni().tekst.contains(QStringLiteral("Baza danych nie została zmieniona.")));
            QVERIFY(DataModule1->IBDatabase1.Polaczona());
            QVERIFY(o.isVisible());
            QVERIFY(!o.Memo1->isVisible());
            QVERIFY(!QFileInfo::exists(m_plik + QStringLiteral("bak1")));
            QCOMPARE(Operacje(), (QList<int>{100, 101, 104}));

            k.wyczysc();
            k.odpowiedz(6);
            pulpit.doOtwarcia = kopia;
            // Loading the real copy first keeps the old database as the path plus "bak1", with the
            // same permissions, and then hides the window.
            o.actWczytajBaze->trigger();
            QCOMPARE(pulpit.dialogi.last().tytul, QStringLiteral(" Wczytaj plik bazy danych"));
            QCOMPARE(k.ostatni().tekst, QStringLiteral("Plik został wczytany. Program zostanie wyłączony. Aby kontynuować "
                                                       "pracę, proszę go uruchomić ponownie."));
            QVERIFY(!o.isVisible());
            QVERIFY(QFileInfo::exists(m_plik + QStringLiteral("bak1")));
            QCOMPARE(QFile::permissions(m_plik + QStringLiteral("bak1")), QFile::permissions(m_plik));
        }
        // Reconnects to the loaded file. It is the copy taken before 104 was added, so 104 is
        // gone.
        init();
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNEK WHERE IDRACHUNEK = 104")), 0);
    }

    // The operations export: the range dialog's choice is kept, the file written and opened.
    void eksportOperacji()
    {
        TfrmMain &o = Okno();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        // The stored range starts on 2 March. The dialog must show that date, is moved to 1 March
        // and confirmed, and afterwards the global holds 1 March.
        EksportDataOd = QDate(2024, 3, 2);
        EksportDataDo = QDate(2024, 3, 31);
        // Answers every modal window but leaves any window that is not the range dialog alone. A
        // failing QCOMPARE inside only returns from the lambda.
        OdpowiadajNaOknaModalne([](QWidget *w) {
            auto *d = qobject_cast<TfrmEditEksportOperacji *>(w);
            if (!d)
                return;
            QCOMPARE(d->windowTitle(), QStringLiteral("Eksport do arkusza"));
            QCOMPARE(d->dtpDataPoczatkowa->date(), QDate(2024, 3, 2));
            d->dtpDataPoczatkowa->setDate(QDate(2024, 3, 1));
            d->bbtnOK->click();
        });
        o.actEksportOperacji->trigger();
        // Stops the answering so it cannot reach windows opened later.
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ile(), 0);
        QCOMPARE(EksportDataOd, QDate(2024, 3, 1));
        const QString plik = FolderRoboczy + QStringLiteral("/EksportZestawRach.xls");
        // The file is written in the working folder and handed to the desktop's open exactly once.
        QCOMPARE(pulpit.otwarte, QStringList{plik});
        // At least 4096 + 3 × 512 = 5632 bytes.
        QVERIFY(QFileInfo(plik).size() >= 4096 + 512 * 3);
    }

    // The documents export asks first; No writes nothing, Yes writes and opens the file.
    void eksportDokumentow()
    {
        TfrmMain &o = OknoSprzedazy();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        const QString plik = FolderRoboczy + QStringLiteral("/EksportZestawRach.xls");
        // Answer 7: one question titled " PYTANIE" with flags 292, then no file and nothing
        // opened.
        k.odpowiedz(7);
        o.actEksportRachunkowExecute();
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?"));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" PYTANIE"));
        QCOMPARE(k.ostatni().flagi, 292);
        QVERIFY(!QFileInfo::exists(plik));
        QVERIFY(pulpit.otwarte.isEmpty());
        // Answer 6. The boxes are not cleared, so the count of 2 is both questions, with no box
        // after success.
        k.odpowiedz(6);
        o.actEksportRachunkowExecute();
        QCOMPARE(k.ile(), 2);
        QVERIFY(QFileInfo::exists(plik));
        QCOMPARE(pulpit.otwarte, QStringList{plik});
    }

    // A document worth more than the money range (300 000 000 000 000 at 4,30: "poza zakresem"
    // in the view) is never exported as a figure: the export says so naming the document, the
    // previous file stays as it was and nothing is opened.
    void eksportPozaZakresem()
    {
        // OknoSprzedazy pins no date, so the document is dated by the system clock and the
        // expected text is built from the same date.
        const QDate dzis = QDate::currentDate();
        Wykonaj(b(), QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO,"
                                    " ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA,"
                                    " ROZNICAUJEMNA) VALUES (300, 0, 1, 'FS 300', :p0, :p0, 300000000000000, 0, 4.3, 1,"
                                    " 698582, 10, 0, 0, 0)"),
                {dzis});
        // The guard deletes document 300 when the test returns, including on an early return from
        // a failed check.
        const auto usun = qScopeGuard([this] { Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR = 300")); });
        TfrmMain &o = OknoSprzedazy();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        const QString plik = FolderRoboczy + QStringLiteral("/EksportZestawRach.xls");
        // A previous export that the failing export must leave byte for byte.
        QVERIFY(ZapiszPlik(plik, "poprzedni eksport"));
        k.odpowiedz(6);
        o.actEksportRachunkowExecute();
        // The question answered 6, then the error naming FS 300 and its date, titled " BŁĄD !".
        QCOMPARE(k.ile(), 2);
        const QString tekst = k.ostatni().tekst;
        QVERIFY2(tekst.startsWith(QStringLiteral("Wynik obliczenia przekracza zakres kwot")), qPrintable(tekst));
        QVERIFY2(tekst.contains(QStringLiteral("(dokument FS 300 z dnia ") + dzis.toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(tekst));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(CzytajPlik(plik), QByteArray("poprzedni eksport"));
        QVERIFY(pulpit.otwarte.isEmpty());
    }

    // A backup of an older version of the database opens at once: the restore reconnects the
    // way the start does, with the schema upgrade.
    void odtworzenieStarszejWersji()
    {
        const QString gbk = m_dom->sciezka(QStringLiteral("stara.gbk_qx"));
        {
            // The template database exists only for this block. ArchiwizujBaze backs it up
            // directly, and the restore below works from that file alone.
            TestowaBaza szablon(TestowaBaza::Szablon);
            ArchiwizujBaze(szablon.sciezka(), gbk);
        }
        TfrmMain &o = Okno();
        Pulpit pulpit;
        SkryptowaneKomunikaty k;
        k.odpowiedz(6);
        pulpit.doOtwarcia = gbk;
        o.actDearchiwizacja->trigger();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dearchiwizacja zakończona !"));
        QVERIFY(DataModule1->IBDatabase1.Polaczona());
        // The restored database is connected and has a RACHUNEK table, and the window stays
        // visible and listening.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RACHUNEK'")), 1);
        QVERIFY(o.isVisible());
        QVERIFY(o.NasluchujeZdarzen());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in
// declaration order, with init and cleanup around each.
QTEST_MAIN(TestMainArchiwizacja)
#include "tst_main_archiwizacja.moc"
