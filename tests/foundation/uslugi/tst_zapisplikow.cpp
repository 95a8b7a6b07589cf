// The one routine that replaces files (write to a locked temporary file, check every step,
// sync, rename) and every writer of the program on a disk that fills up: the old bytes stay,
// no temporary file is left, the failure is reported with its Polish reason.
#include "Baza/Archiwizacja.h"
#include "Kursy/Pobieranie.h"
#include "Operacje/OpisyOperacji.h"
#include "PelnyDysk.h"
#include "Raporty/ArkuszXLS.h"
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/KonwerterCli.h"
#include "Raporty/WydrukRaportu.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"
#include "Zewnetrzne/Producent.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <atomic>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Every call of the program's code to umask goes through here (the executable's own definition
// stands before the C library's), so a test can see that a write never touches the process's
// mask, which other threads' new files depend on.
static std::atomic<int> g_wywolaniaUmask{0};
// Calls the kernel through syscall rather than umask, since calling umask here would come straight
// back into this function. The previous mask is returned, as the library call returns it, and
// every call through this path is counted, from any thread.
extern "C" mode_t umask(mode_t maska) noexcept
{
    ++g_wywolaniaUmask;
    return mode_t(::syscall(SYS_umask, maska));
}

namespace {

// Keeps the setuid, setgid and sticky bits along with the permissions. When stat fails it returns
// 07777, which no test expects, so a missing file fails a comparison such as the one with 0640.
mode_t Tryb(const QString &plik)
{
    struct stat st {};
    return ::stat(QFile::encodeName(plik).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

// Every file under the folder (relative paths), the disk's own filler left out.
QStringList Pliki(const QString &folder)
{
    QStringList wynik;
    // Hidden and System are included so that no leftover escapes the list whatever its name.
    // Subdirectories are walked, so a target such as komunikaty/komunikat.txt appears as that
    // relative path.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = QDir(folder).relativeFilePath(it.next());
        // The disk's filler is left out, so the list depends only on what the writers leave
        // behind.
        if (p != QLatin1String(".wypelniacz"))
            wynik << p;
    }
    // Sorted, so the order in which the folders are read cannot make two equal lists compare
    // unequal.
    wynik.sort();
    return wynik;
}

// udane starts as true, so a writer that reports failure by throwing can return Wynik{} once its
// call has gone through.
struct Wynik
{
    bool udane = true;
    QString komunikat; // empty: the writer reports by its result alone
};

// One writer of the program: the file it replaces (relative to the disk), what it needs
// before the disk is full, and the write itself.
struct Pisarz
{
    // Names the data row, and is looked up in the bezPowodu list of pisarzeNaPelnymDysku.
    const char *nazwa;
    QString plik;
    // May be empty ({}), and is then not called. It runs before the disk is filled, so anything it
    // creates does not meet the full disk.
    std::function<void(PelnyDysk &, const QString &obok)> przygotuj;
    std::function<Wynik(PelnyDysk &, const QString &obok)> zapisz;
    // When this is set, the row without tmpfs is skipped for this writer.
    bool tylkoTmpfs = false; // a child process or the database engine: the file-size limit would reach them too
};

// Each target is seeded with these bytes before the disk is filled, and after a failed write they
// must read back unchanged.
const QByteArray StaraTresc = "[Ustawienia]\r\nUhl=1\r\n"; // 19 bytes: a small file a full disk may still hold

// Writes an executable script named soffice. The script walks its arguments and, for the folder
// that follows --outdir, writes 65536 zero bytes to x.pdf there.
QString SkryptSoffice(const QString &folder)
{
    const QString sciezka = folder + QStringLiteral("/soffice");
    ZapiszPlik(sciezka, "#!/bin/sh\nwhile [ $# -gt 0 ]; do if [ \"$1\" = --outdir ]; then shift; "
                        "head -c 65536 /dev/zero > \"$1/x.pdf\"; fi; shift; done\n");
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFile::ExeOwner);
    return sciezka;
}

SerwerHttp *Serwer()
{
    // A function-local static is created on first use and lives for the whole run. The pobrany
    // plik and komunikat.txt writers share it, each under its own path.
    static SerwerHttp serwer;
    return &serwer;
}

// Builds a fresh list on each call. The data function uses it for the count and the row names, and
// the test function takes an entry by index, so both calls must give the same order.
QList<Pisarz> Pisarze()
{
    return {
        {"Config.ini stanowiska", QStringLiteral("Config.ini"), {},
         [](PelnyDysk &d, const QString &) {
             // Points the working folder at the full disk, where the row's target Config.ini lies.
             FolderRoboczy = d.sciezka();
             // The reason comes from the collected settings errors, joined one per line.
             return Wynik{ZapiszConfigLokalny(), BledyZapisuUstawien().join(QLatin1Char('\n'))};
         }},
        {"Config.ini wspólny", QStringLiteral("Config.ini"),
         [](PelnyDysk &d, const QString &) { QDir().mkpath(d.sciezka(QStringLiteral("Dane"))); },
         [](PelnyDysk &d, const QString &) {
             FolderDanych = d.sciezka(QStringLiteral("Dane"));
             return Wynik{ZapiszConfigWspolny(), BledyZapisuUstawien().join(QLatin1Char('\n'))};
         }},
        {"widok.ini", QStringLiteral("widok.ini"), {},
         [](PelnyDysk &d, const QString &) {
             // Writes three column widths under the given key into widok.ini on the full disk.
             const bool ok = ZapiszSzerokosciKolumn(QStringLiteral("KontrahentColumnWidth"),
                                                    d.sciezka(QStringLiteral("widok.ini")), {50, 60, 70});
             return Wynik{ok, BledyZapisuUstawien().join(QLatin1Char('\n'))};
         }},
        {"Styl.txt", QStringLiteral("Styl.txt"), {},
         [](PelnyDysk &d, const QString &) {
             QString blad;
             // Receives the folder, not the file; the row's target is Styl.txt inside it. The
             // error comes back through blad, and the settings errors are fetched and dropped.
             const bool ok = ZapiszStyl(QStringLiteral("Charcoal Dark Slate"), d.sciezka(), &blad);
             BledyZapisuUstawien();
             return Wynik{ok, blad};
         }},
        {"DataArchiwizacji.txt", QStringLiteral("DataArchiwizacji.txt"), {},
         [](PelnyDysk &d, const QString &) {
             FolderDanych = d.sciezka();
             QString blad;
             // The file goes into FolderDanych, set just above to the full disk.
             const bool ok = ZapiszDateArchiwizacji(QDate(2025, 1, 1), &blad);
             return Wynik{ok, blad};
         }},
        {"opisy.txt", QStringLiteral("opisy.txt"), {},
         [](PelnyDysk &d, const QString &) {
             FolderRoboczy = d.sciezka();
             // Catches the boxes the writer shows, and the reason is taken from the last one. With
             // no box the reason stays empty, and the check of the reason then fails for this
             // writer.
             SkryptowaneKomunikaty k;
             QStringList opisy;
             // Forty descriptions, so the new content is longer than StaraTresc.
             for (int i = 0; i < 40; ++i)
                 opisy << QStringLiteral("opłata za prowadzenie rachunku %1").arg(i);
             const bool ok = ZapiszOpisyOperacji(opisy);
             return Wynik{ok, k.ile() ? k.ostatni().tekst : QString()};
         }},
        {"kopia pliku", QStringLiteral("kopia.bin"),
         [](PelnyDysk &, const QString &obok) { ZapiszPlik(obok + QStringLiteral("/zrodlo.bin"), QByteArray(100000, 'z')); },
         [](PelnyDysk &d, const QString &obok) {
             QString blad;
             // The 100000-byte source lies in obok, off the full disk, so only the copy's target
             // meets the lack of space.
             const bool ok = KopiujPlikBezpiecznie(obok + QStringLiteral("/zrodlo.bin"), d.sciezka(QStringLiteral("kopia.bin")), &blad);
             return Wynik{ok, blad};
         }},
        {"raport RTF", QStringLiteral("Zestawienie.rtf"),
         [](PelnyDysk &, const QString &obok) { ZapiszPlik(obok + QStringLiteral("/proba.rtf"), "{\\rtf1 Raport [FIRMANAZWA1]}"); },
         [](PelnyDysk &d, const QString &obok) {
             // The template proba.rtf was written to obok, which FolderProgramu now names with its
             // trailing slash, while the output goes to the full disk.
             FolderProgramu = obok + QLatin1Char('/');
             FolderWydrukow = d.sciezka();
             RaportRtf r;
             r.szablon = QStringLiteral("proba.rtf");
             r.plikWynikowy = QStringLiteral("Zestawienie.rtf");
             r.zmienne = ZmienneFirmy();
             // ZapiszRaport reports failure only by throwing. The exception's text, read as UTF-8,
             // becomes the reason.
             try {
                 ZapiszRaport(r);
             } catch (const std::exception &e) {
                 return Wynik{false, QString::fromUtf8(e.what())};
             }
             return Wynik{};
         }},
        {"arkusz XLS", QStringLiteral("EksportZestawRach.xls"), {},
         [](PelnyDysk &d, const QString &) {
             ArkuszXLS a;
             // One hundred text rows in the first column.
             for (int w = 0; w < 100; ++w)
                 a.Tekst(w, 0, QStringLiteral("wiersz %1").arg(w), {});
             QString blad;
             const bool ok = a.Zapisz(d.sciezka(QStringLiteral("EksportZestawRach.xls")), &blad);
             return Wynik{ok, blad};
         }},
        {"skrypt aktualizacji", QStringLiteral("instupd.bat"), {},
         [](PelnyDysk &d, const QString &) {
             FolderRoboczy = d.sciezka();
             QString blad;
             const bool ok = UtworzSkryptAktualizacji(&blad);
             return Wynik{ok, blad};
         }},
        {"pobrany plik", QStringLiteral("pobrany.xml"), {},
         [](PelnyDysk &d, const QString &) {
             // Selects download method 1 and serves 100000 bytes. The reason is left empty because
             // this writer is in the bezPowodu list.
             MetodaPobierania2024 = 1;
             Serwer()->ustaw("/pobrany.xml", 200, QByteArray(100000, 'p'));
             return Wynik{PobierzPlik(Serwer()->adres() + QStringLiteral("/pobrany.xml"),
                                      d.sciezka(QStringLiteral("pobrany.xml"))),
                          {}};
         }},
        {"komunikat.txt", QStringLiteral("komunikaty/komunikat.txt"), {},
         [](PelnyDysk &d, const QString &) {
             FolderRoboczy = d.sciezka();
             AdresSerweraProducenta = Serwer()->adres();
             // The server path is the message name with its space written as %20, under
             // /quorvexmsg/.
             Serwer()->ustaw("/quorvexmsg/2026033120260301%20nowy.txt", 200, "***\r\n" + QByteArray(100000, 'k'));
             PobierzKomunikat(QStringLiteral("2026033120260301 nowy"));
             // Cleared at once, so no later code reaches the shared server through the maker's
             // address.
             AdresSerweraProducenta.clear();
             // PobierzKomunikat returns nothing that is checked. Success is judged by whether the
             // target's bytes differ from StaraTresc.
             return Wynik{CzytajPlik(d.sciezka(QStringLiteral("komunikaty/komunikat.txt"))) != StaraTresc, {}};
         }},
        {"biblioteka konwertera", QStringLiteral("CLI.exe"),
         [](PelnyDysk &, const QString &obok) {
             ZapiszPlik(obok + QStringLiteral("/CLI.exe"), QByteArray(100000, 'c'));
             // The zip program found on PATH packs CLI.exe into ilc.zip in obok. This lambda
             // returns void, so a failing QVERIFY ends only the lambda.
             QProcess zip;
             zip.setWorkingDirectory(obok);
             zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("ilc.zip"), QStringLiteral("CLI.exe")});
             QVERIFY(zip.waitForFinished(30000) && zip.exitCode() == 0);
         },
         [](PelnyDysk &d, const QString &obok) {
             // Unpacks into the full disk's folder, where CLI.exe already holds StaraTresc.
             return Wynik{RozpakujArchiwum(obok + QStringLiteral("/ilc.zip"), d.sciezka(), QString()), {}};
         }},
        {"PDF z LibreOffice", QStringLiteral("Wynik.pdf"),
         [](PelnyDysk &, const QString &obok) { ZapiszPlik(obok + QStringLiteral("/w.rtf"), "{\\rtf1 x}"); },
         [](PelnyDysk &d, const QString &obok) {
             try {
                 KonwertujPrzezLibreOffice(SkryptSoffice(obok), obok + QStringLiteral("/w.rtf"),
                                           d.sciezka(QStringLiteral("Wynik.pdf")));
             } catch (const std::exception &e) {
                 // Only a text that begins with the PDF error heading is kept. Any other text
                 // becomes empty, and since this writer is not in bezPowodu, the check of the
                 // reason then fails.
                 const QString tekst = KomunikatWyjatkuPdf(e);
                 return Wynik{false, tekst.startsWith(QStringLiteral("Błąd podczas tworzenia pliku PDF!\r\n")) ? tekst
                                                                                                         : QString()};
             }
             return Wynik{};
         },
         true},
        {"archiwum bazy", QStringLiteral("Archiwum.gbk_qx"),
         [](PelnyDysk &, const QString &obok) { UtworzBazeZSzablonu(obok + QStringLiteral("/qx.fdb")); },
         [](PelnyDysk &d, const QString &obok) {
             try {
                 // A BladBazy ends the write. Its message is dropped, so this writer is listed in
                 // bezPowodu.
                 ArchiwizujBaze(obok + QStringLiteral("/qx.fdb"), d.sciezka(QStringLiteral("Archiwum.gbk_qx")));
             } catch (const BladBazy &b) {
                 return Wynik{false, {}};
             }
             return Wynik{};
         },
         true},
        {"wczytanie bazy", QStringLiteral("qx.fdb"),
         [](PelnyDysk &, const QString &obok) { UtworzBazeZSzablonu(obok + QStringLiteral("/kopia.kopia")); },
         [](PelnyDysk &d, const QString &obok) {
             QString blad;
             const bool ok = WczytajBaze(obok + QStringLiteral("/kopia.kopia"), d.sciezka(QStringLiteral("qx.fdb")), &blad);
             // The error is kept only when it says that the database was not changed; otherwise
             // the empty reason fails the check.
             return Wynik{ok, blad.contains(QStringLiteral("Baza danych nie została zmieniona.")) ? blad : QString()};
         },
         true},
    };
}

// The temporary file a holder process (this test run again) keeps open and locked.
struct Trzymajacy
{
    QProcess proces;
    QString plik;
    explicit Trzymajacy(const QString &cel)
    {
        // Runs this same test executable with --trzymaj, which main hands to Trzymaj. It waits up
        // to 20 s for the first line of output, the path of the temporary file. If that never
        // comes, plik stays empty, and the test checks for that.
        proces.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trzymaj"), cel});
        if (proces.waitForStarted() && proces.waitForReadyRead(20000))
            plik = QString::fromUtf8(proces.readLine().trimmed());
    }
    ~Trzymajacy()
    {
        // Killed and waited for, so the holder process never outlives the object, even when the
        // test has already killed it.
        proces.kill();
        proces.waitForFinished(5000);
    }
};

} // namespace

class TestZapisPlikow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;

private slots:
    void initTestCase() { BezProxy(); }
    void init()
    {
        // Each test function gets a new TymczasowyDom handed to UstawGlobalneProgramu, and cleanup
        // destroys it, so no file carries over into the next test.
        dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*dom);
        BledyZapisuUstawien();
    }
    void cleanup() { dom.reset(); }

    // Whole buffer and pieces: the content, the old file's permissions kept, a new file with
    // the usual ones, a link replaced at its target, nothing left beside it; abandoned
    // writing leaves the target alone.
    void zapisIZamiana()
    {
        const QString cel = dom->sciezka(QStringLiteral("plik.txt"));
        QVERIFY(ZapiszPlikBezpiecznie(cel, "pierwszy"));
        QCOMPARE(CzytajPlik(cel), QByteArray("pierwszy"));
        // The mask can be read only by setting it. These two calls pass through the counting umask
        // above, which is why uprawnieniaIMaska counts only across its own writes.
        const mode_t maska = ::umask(0);
        ::umask(maska);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(cel).constData(), &st), 0);
        // A new file gets 0666 without the mask's bits; with mask 022 that is 0644.
        QCOMPARE(st.st_mode & 0777, 0666 & ~maska);
        // Narrowed to 0640, so the replacement below must carry this mode over to the new file.
        QCOMPARE(::chmod(QFile::encodeName(cel).constData(), 0640), 0);

        {
            ZapisPliku z(cel);
            QVERIFY(z.otworz());
            // The temporary file is named after the target, with a dot after the target's name and
            // .tmp at the end, in the target's folder. While it is open, PlikTymczasowyWUzyciu
            // sees it in use.
            QVERIFY(z.sciezkaTymczasowa().startsWith(cel + QLatin1Char('.')));
            QVERIFY(z.sciezkaTymczasowa().endsWith(QStringLiteral(".tmp")));
            QVERIFY(PlikTymczasowyWUzyciu(z.sciezkaTymczasowa()));
            for (int i = 0; i < 1000; ++i)
                QCOMPARE(z.write(QByteArray::number(i) + '\n'), qint64(QByteArray::number(i).size() + 1));
            // Until zatwierdz, the target still holds the old bytes.
            QCOMPARE(CzytajPlik(cel), QByteArray("pierwszy"));
            QVERIFY(z.zatwierdz());
            QVERIFY(z.blad().isEmpty());
        }
        QVERIFY(CzytajPlik(cel).startsWith("0\n1\n2\n"));
        QVERIFY(CzytajPlik(cel).endsWith("998\n999\n"));
        QCOMPARE(::stat(QFile::encodeName(cel).constData(), &st), 0);
        // The mode 0640 set before the write survived the rename.
        QCOMPARE(st.st_mode & 0777, mode_t(0640));

        {
            ZapisPliku z(cel);
            QVERIFY(z.otworz());
            // Left without zatwierdz, so leaving the scope discards the temporary file and the
            // target keeps the lines written before.
            z.write("porzucony");
        }
        QVERIFY(CzytajPlik(cel).startsWith("0\n1\n"));

        const QString link = dom->sciezka(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(cel, link));
        QVERIFY(ZapiszPlikBezpiecznie(link, "przez link"));
        QVERIFY(QFileInfo(link).isSymLink());
        // The file the link points to received the new bytes, and the link itself stayed a link.
        QCOMPARE(CzytajPlik(cel), QByteArray("przez link"));

        QCOMPARE(QDir(dom->sciezka()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A name that is a chain of symbolic links (absolute or relative, across folders) is
    // written at the file the chain ends in, the links staying links; a chain that leads
    // nowhere creates that file; a loop is refused with its reason and nothing is created.
    void lancuchDowiazan()
    {
        // QFile::link(cel, nazwa) makes nazwa point to cel. A relative cel is read from the folder
        // the link lies in.
        auto link = [&](const QString &cel, const QString &nazwa) { QVERIFY(QFile::link(cel, dom->sciezka(nazwa))); };
        QDir().mkpath(dom->sciezka(QStringLiteral("d1")));
        QDir().mkpath(dom->sciezka(QStringLiteral("d2")));
        const QString real = dom->sciezka(QStringLiteral("d2/real.txt"));
        QVERIFY(ZapiszPlik(real, "stary"));
        link(real, QStringLiteral("b"));                       // b -> /.../d2/real.txt
        link(dom->sciezka(QStringLiteral("b")), QStringLiteral("a")); // a -> b -> real
        link(QStringLiteral("real.txt"), QStringLiteral("d2/wzgl")); // relative to d2
        link(QStringLiteral("../d2/wzgl"), QStringLiteral("d1/r")); // d1/r -> d2/wzgl -> d2/real.txt

        QVERIFY(ZapiszPlikBezpiecznie(dom->sciezka(QStringLiteral("a")), "przez dwa dowiązania"));
        QCOMPARE(CzytajPlik(real), QByteArray("przez dwa dowiązania"));
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("a"))).isSymLink());
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("b"))).isSymLink());
        // Source and target both resolve to real.txt, so copying the file onto itself leaves its
        // content as it was.
        QVERIFY(KopiujPlikBezpiecznie(dom->sciezka(QStringLiteral("a")), dom->sciezka(QStringLiteral("d1/r"))));
        QCOMPARE(CzytajPlik(real), QByteArray("przez dwa dowiązania"));
        QVERIFY(ZapiszPlikBezpiecznie(dom->sciezka(QStringLiteral("d1/r")), "względne"));
        QCOMPARE(CzytajPlik(real), QByteArray("względne"));
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("d1/r"))).isSymLink());
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("d2/wzgl"))).isSymLink());

        // leading nowhere: the last name of the chain is created
        link(dom->sciezka(QStringLiteral("d")), QStringLiteral("c"));
        // c points to d, and d points to d2/nowy.txt, which does not exist yet; the write
        // therefore creates d2/nowy.txt itself.
        link(QStringLiteral("d2/nowy.txt"), QStringLiteral("d"));
        QVERIFY(ZapiszPlikBezpiecznie(dom->sciezka(QStringLiteral("c")), "nowy"));
        QCOMPARE(CzytajPlik(dom->sciezka(QStringLiteral("d2/nowy.txt"))), QByteArray("nowy"));
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("c"))).isSymLink());
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("d"))).isSymLink());

        // a loop
        link(dom->sciezka(QStringLiteral("f")), QStringLiteral("e"));
        // e points to f, and f points back to e.
        link(QStringLiteral("e"), QStringLiteral("f"));
        QString blad;
        QVERIFY(!ZapiszPlikBezpiecznie(dom->sciezka(QStringLiteral("e")), "x", &blad));
        QCOMPARE(blad, QStringLiteral("Nie udało się zapisać pliku ") + dom->sciezka(QStringLiteral("e"))
                           + QStringLiteral(": dowiązania symboliczne do pliku tworzą pętlę. Plik nie został utworzony."));
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("e"))).isSymLink());
        QVERIFY(QFileInfo(dom->sciezka(QStringLiteral("f"))).isSymLink());
        int kod = 0;
        // A loop gives an empty path, with ELOOP as the error code.
        QCOMPARE(KoniecDowiazan(dom->sciezka(QStringLiteral("e")), &kod), QString());
        QCOMPARE(kod, ELOOP);
        // Both the root folder and d2 are checked, since either could hold a temporary file of the
        // chain's end.
        const QStringList tymczasowe =
            QDir(dom->sciezka()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden)
            + QDir(dom->sciezka(QStringLiteral("d2"))).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        QCOMPARE(tymczasowe, QStringList());
    }

    // A file of a shared folder keeps its group and permissions when it is replaced, so that
    // colleagues of the group can still read it.
    void grupaPliku()
    {
        // Giving a file a group the process is not in needs root.
        if (::geteuid() != 0)
            QSKIP("giving a file another group needs the administrator");
        const QString cel = dom->sciezka(QStringLiteral("Config.ini"));
        QVERIFY(ZapiszPlik(cel, "[Ustawienia]\r\n"));
        // Any gid other than the process's own will do; root may chown to a numeric gid that has
        // no group entry.
        const gid_t grupa = ::getegid() + 4321;
        QCOMPARE(::chown(QFile::encodeName(cel).constData(), uid_t(-1), grupa), 0);
        QCOMPARE(::chmod(QFile::encodeName(cel).constData(), 0660), 0);
        QVERIFY(ZapiszPlikBezpiecznie(cel, "[Ustawienia]\r\nA=1\r\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(cel).constData(), &st), 0);
        QCOMPARE(st.st_gid, grupa);
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
    }

    // A relative link through a linked folder: "d/../c/f" is the folder c beside the linked
    // folder's real place, not c beside the link; the leftovers are cleaned there, and only
    // there.
    void dowiazanieZaFolderemDowiazanym()
    {
        auto s = [&](const char *n) { return dom->sciezka(QString::fromUtf8(n)); };
        QVERIFY(QDir().mkpath(s("prawdziwy/gleboki")));
        QVERIFY(QDir().mkpath(s("prawdziwy/c")));
        QVERIFY(QDir().mkpath(s("c")));
        // d points to prawdziwy/gleboki, and lnk in there points to ../c/f. The .. is taken from
        // gleboki's real place, so the chain ends at prawdziwy/c/f.
        QVERIFY(QFile::link(QStringLiteral("prawdziwy/gleboki"), s("d")));
        QVERIFY(QFile::link(QStringLiteral("../c/f"), s("prawdziwy/gleboki/lnk")));
        // porzucony lies beside the real end of the chain. obcy lies beside c/f as read by names
        // alone, where the write must not clean anything.
        const QString porzucony = s("prawdziwy/c/f.0badf00d.tmp"), obcy = s("c/f.0badf00d.tmp");
        QVERIFY(ZapiszPlik(porzucony, "x"));
        QVERIFY(ZapiszPlik(obcy, "x"));
        QVERIFY(ZapiszPlikBezpiecznie(s("d/lnk"), "tresc"));
        QCOMPARE(CzytajPlik(s("prawdziwy/c/f")), QByteArray("tresc"));
        QVERIFY(!QFileInfo::exists(s("c/f")));
        QVERIFY(!QFileInfo::exists(porzucony));
        QVERIFY(QFileInfo::exists(obcy));
        QVERIFY(ZapiszPlik(porzucony, "x"));
        // Read through the real place of d, d/../c/f is prawdziwy/c/f, so only porzucony is
        // removed and the count is 1.
        QCOMPARE(UsunPorzuconePlikiTymczasowe(s("d/../c/f")), 1);
        QVERIFY(QFileInfo::exists(obcy));
    }

    // A write never changes the process's umask (another thread's new files would get its
    // momentary value): a new file gets the usual permissions from the mask as it stands; a
    // copy of the database is no more open than the database (narrowed, never widened).
    void uprawnieniaIMaska()
    {
        // Set through syscall so that the counter stays untouched; stara is restored at the end.
        // With mask 027, a new file gets 0666 & ~027, which is 0640.
        const mode_t stara = mode_t(::syscall(SYS_umask, 027));
        const int przed = g_wywolaniaUmask;
        const QString nowy = dom->sciezka(QStringLiteral("nowy.txt"));
        QVERIFY(ZapiszPlikBezpiecznie(nowy, "nowy"));
        QVERIFY(KopiujPlikBezpiecznie(nowy, dom->sciezka(QStringLiteral("kopia.txt"))));
        // The counter's difference covers only the two writes above, and it must be zero.
        const int wywolania = g_wywolaniaUmask - przed;
        QCOMPARE(Tryb(nowy), mode_t(0640));
        QCOMPARE(Tryb(dom->sciezka(QStringLiteral("kopia.txt"))), mode_t(0640));
        ::syscall(SYS_umask, 022);
        QCOMPARE(wywolania, 0);

        const QString baza = dom->sciezka(QStringLiteral("qx.fdb"));
        QVERIFY(ZapiszPlik(baza, "baza"));
        struct Przypadek
        {
            mode_t bazy;
            int celu; // -1: no target yet
            mode_t kopii;
        };
        // Without a target, the copy takes the database's mode. With a target, the cases fit the
        // bitwise AND of the two modes; for example, 0640 with 0600 gives 0600, and 0660 with 0664
        // gives 0660.
        for (const Przypadek &p : {Przypadek{0640, -1, 0640}, Przypadek{0660, -1, 0660}, Przypadek{0600, -1, 0600},
                                   Przypadek{0640, 0644, 0640}, Przypadek{0640, 0600, 0600}, Przypadek{0660, 0664, 0660}}) {
            QCOMPARE(::chmod(QFile::encodeName(baza).constData(), p.bazy), 0);
            const QString kopia = dom->sciezka(QStringLiteral("kopia.bak"));
            QFile::remove(kopia);
            if (p.celu >= 0) {
                QVERIFY(ZapiszPlik(kopia, "stara kopia"));
                QCOMPARE(::chmod(QFile::encodeName(kopia).constData(), mode_t(p.celu)), 0);
            }
            // The last argument chooses the database-copy rule for the mode; the copy at 907 uses
            // the default rule, so its mode is 0644.
            QVERIFY(KopiujPlikBezpiecznie(baza, kopia, nullptr, true));
            QCOMPARE(CzytajPlik(kopia), QByteArray("baza"));
            QVERIFY2(Tryb(kopia) == p.kopii, qPrintable(QString::number(Tryb(kopia), 8)));
        }
        // an ordinary copy keeps the usual rule
        QFile::remove(dom->sciezka(QStringLiteral("zwykla")));
        QVERIFY(KopiujPlikBezpiecznie(baza, dom->sciezka(QStringLiteral("zwykla"))));
        QCOMPARE(Tryb(dom->sciezka(QStringLiteral("zwykla"))), mode_t(0644));
        ::syscall(SYS_umask, stara);
    }

    // What is there but cannot be read as a plain file is told apart from what is missing,
    // without waiting on a pipe.
    void nieczytelnePliki()
    {
        auto s = [&](const char *n) { return dom->sciezka(QString::fromUtf8(n)); };
        QVERIFY(ZapiszPlik(s("zwykly"), "x"));
        QVERIFY(ZapiszPlik(s("pusty"), ""));
        QDir().mkpath(s("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(s("potok")).constData(), 0600), 0);
        QVERIFY(QFile::link(s("nie_ma"), s("wiszace")));
        QVERIFY(QFile::link(s("petla2"), s("petla1")));
        QVERIFY(QFile::link(s("petla1"), s("petla2")));
        QVERIFY(QFile::link(s("zwykly"), s("dobre")));
        QElapsedTimer czas;
        czas.start();
        // folder/../brak goes through an existing folder to a missing name, so it counts as
        // missing, not as unreadable.
        for (const char *n : {"brak", "zwykly", "pusty", "dobre", "folder/../brak"})
            QVERIFY2(PowodNieczytelnegoPliku(s(n)).isEmpty(), n);
        QCOMPARE(PowodNieczytelnegoPliku(s("folder")), QStringLiteral("w miejscu pliku jest folder"));
        QCOMPARE(PowodNieczytelnegoPliku(s("potok")), QStringLiteral("w miejscu pliku jest plik specjalny (potok lub urządzenie)"));
        QCOMPARE(PowodNieczytelnegoPliku(s("wiszace")), QStringLiteral("jest dowiązaniem symbolicznym do pliku, którego nie ma"));
        QCOMPARE(PowodNieczytelnegoPliku(s("petla1")), QStringLiteral("dowiązania symboliczne do pliku tworzą pętlę"));
        // A regular file used as a folder on the way makes the name merely missing.
        QCOMPARE(PowodNieczytelnegoPliku(s("zwykly/x")), QString()); // a file on the way: no such file
        // Opening the FIFO for reading with no writer would block; the 2000 ms bound checks that
        // the pipe is recognised without such a wait.
        QVERIFY(czas.elapsed() < 2000);
    }

    // Failures before the disk: a missing folder, a folder in the place of the file.
    void bledyZapisu()
    {
        QString blad;
        const QString brak = dom->sciezka(QStringLiteral("brak/plik.txt"));
        QVERIFY(!ZapiszPlikBezpiecznie(brak, "x", &blad));
        QCOMPARE(blad, QStringLiteral("Nie udało się zapisać pliku ") + brak
                           + QStringLiteral(": folder nie istnieje. Plik nie został utworzony."));
        const QString folder = dom->sciezka(QStringLiteral("folder"));
        QDir().mkpath(folder);
        QVERIFY(!ZapiszPlikBezpiecznie(folder, "x", &blad));
        QVERIFY2(blad.contains(QStringLiteral("w miejscu pliku jest folder")), qPrintable(blad));
        // A missing source fails with a read message, and no target is created.
        QVERIFY(!KopiujPlikBezpiecznie(dom->sciezka(QStringLiteral("nie ma")), dom->sciezka(QStringLiteral("cel")), &blad));
        QVERIFY2(blad.startsWith(QStringLiteral("Nie udało się odczytać pliku ")), qPrintable(blad));
        QVERIFY(blad.contains(QStringLiteral("plik nie istnieje")));
        QVERIFY(!QFileInfo::exists(dom->sciezka(QStringLiteral("cel"))));
    }

    // The routine on a disk that fills up: the old bytes stay, the temporary file goes, the
    // message names the file, the reason and what was kept.
    void pelnyDysk_data()
    {
        QTest::addColumn<bool>("tmpfs");
        // The other row uses PelnyDysk without tmpfs, which the skip reason at 1013 calls the
        // file-size limit.
        QTest::newRow("tmpfs") << true;
        QTest::newRow("limit rozmiaru pliku") << false;
    }
    void pelnyDysk()
    {
        QFETCH(bool, tmpfs);
        PelnyDysk d(tmpfs);
        if (tmpfs && !d.jestTmpfs())
            QSKIP("a tmpfs cannot be mounted here");
        const QString cel = d.sciezka(QStringLiteral("Config.ini"));
        const QString nowy = d.sciezka(QStringLiteral("nowy.ini"));
        QVERIFY(ZapiszPlik(cel, StaraTresc));
        d.zapelnij();
        QString blad, bladNowego;
        // Three cases on the same full disk: replacing a file that exists, creating a new one, and
        // writing piece by piece through ZapisPliku.
        const bool ok = ZapiszPlikBezpiecznie(cel, QByteArray(300, 'n'), &blad);
        const bool okNowego = ZapiszPlikBezpiecznie(nowy, QByteArray(300, 'n'), &bladNowego);
        ZapisPliku strumien(d.sciezka(QStringLiteral("strumien.bin")));
        const bool otwarty = strumien.otworz();
        // -1 stands for an open that failed. The check below, zapisane < 300, holds for that as
        // well as for a short write.
        const qint64 zapisane = otwarty ? strumien.write(QByteArray(300, 's')) : -1;
        const bool zatwierdzony = otwarty && strumien.zatwierdz();
        // The space is freed before the checks, so reading and listing run with room again.
        d.zwolnij();
        QVERIFY(!ok);
        QCOMPARE(CzytajPlik(cel), StaraTresc);
        // The Polish reason for the error code the full disk produced; all three messages must
        // contain it.
        const QString powod = PowodBleduPliku(d.kodBledu());
        QCOMPARE(blad, QStringLiteral("Nie udało się zapisać pliku ") + cel + QStringLiteral(": ") + powod
                           + QStringLiteral(". Poprzednia zawartość pliku pozostała bez zmian."));
        QVERIFY(!okNowego);
        QVERIFY(!QFileInfo::exists(nowy));
        QVERIFY(bladNowego.endsWith(QStringLiteral(": ") + powod + QStringLiteral(". Plik nie został utworzony.")));
        QVERIFY(!zatwierdzony);
        QVERIFY(zapisane < 300);
        QVERIFY(strumien.blad().contains(powod));
        // Only Config.ini is left: nowy.ini, strumien.bin and every temporary file are gone.
        QCOMPARE(Pliki(d.sciezka()), QStringList{QStringLiteral("Config.ini")});
    }

    // Every writer of the program on a disk that fills up.
    void pisarzeNaPelnymDysku_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<int>("pisarz");
        const QList<Pisarz> pisarze = Pisarze();
        // Two rows per writer; with the sixteen writers listed above that makes 32 rows, named as
        // in "tmpfs: widok.ini".
        for (bool tmpfs : {true, false})
            for (int i = 0; i < pisarze.size(); ++i)
                QTest::addRow("%s: %s", tmpfs ? "tmpfs" : "limit", pisarze.at(i).nazwa) << tmpfs << i;
    }
    void pisarzeNaPelnymDysku()
    {
        QFETCH(bool, tmpfs);
        QFETCH(int, pisarz);
        // Taken by index from a fresh list, which works because Pisarze builds the writers in a
        // fixed order.
        const Pisarz p = Pisarze().at(pisarz);
        PelnyDysk d(tmpfs);
        if (tmpfs && !d.jestTmpfs())
            QSKIP("a tmpfs cannot be mounted here");
        if (!d.jestTmpfs() && p.tylkoTmpfs)
            QSKIP("the file-size limit would reach the child process or the engine as well");
        TymczasowyKatalog obok;
        if (p.przygotuj)
            p.przygotuj(d, obok.sciezka());
        const QString cel = d.sciezka(p.plik);
        // Creates a subfolder such as komunikaty for a target that lies below the disk's root.
        QDir().mkpath(QFileInfo(cel).absolutePath());
        QVERIFY(ZapiszPlik(cel, StaraTresc));
        // The listing before the fill must equal the one after the failed write, so no temporary
        // file and no new file may remain.
        const QStringList przed = Pliki(d.sciezka());

        d.zapelnij();
        const Wynik w = p.zapisz(d, obok.sciezka());
        d.zwolnij();

        QVERIFY2(!w.udane, "a failed write reported as done");
        QCOMPARE(CzytajPlik(cel), StaraTresc);
        QCOMPARE(Pliki(d.sciezka()), przed);
        // writers that report a reason name the disk's
        static const QStringList bezPowodu{QStringLiteral("pobrany plik"), QStringLiteral("komunikat.txt"),
                                           QStringLiteral("biblioteka konwertera"), QStringLiteral("archiwum bazy")};
        // Writers in the bezPowodu list report failure by their result alone, or drop their
        // message, so only the others are held to the disk's reason.
        if (!bezPowodu.contains(QString::fromUtf8(p.nazwa)))
            QVERIFY2(w.komunikat.contains(PowodBleduPliku(d.kodBledu())), qPrintable(w.komunikat));
    }

    // Temporaries of the routine's pattern beside the target that no live writer holds are
    // removed by the next write of that target; anything else, and the file of a writer at
    // work in another process, stays.
    void porzuconePlikiTymczasowe()
    {
        const QString cel = dom->sciezka(QStringLiteral("Archiwum_Quorvex_01_02_2025.gbk_qx"));
        // These have exactly eight lower-case characters between the target's name and .tmp. The
        // names in obce differ from that in case, in length, in what follows .tmp, in the base
        // name or by lacking .tmp, and all must stay.
        const QStringList porzucone{cel + QStringLiteral(".0badf00d.tmp"), cel + QStringLiteral(".12345678.tmp")};
        const QStringList obce{cel + QStringLiteral(".ABCDEF12.tmp"), cel + QStringLiteral(".1234567.tmp"),
                               cel + QStringLiteral(".123456789.tmp"), cel + QStringLiteral(".0badf00d.tmp.x"),
                               dom->sciezka(QStringLiteral("Inny.gbk_qx.0badf00d.tmp")),
                               dom->sciezka(QStringLiteral("Archiwum_Quorvex_01_02_2025.gbk_qx.0badf00d"))};
        // The holder is started before the other files are written, so its temporary file exists
        // and is locked while the write below runs.
        Trzymajacy zywy(cel);
        QVERIFY2(!zywy.plik.isEmpty(), zywy.proces.readAllStandardError().constData());
        for (const QString &p : porzucone + obce)
            QVERIFY(ZapiszPlik(p, "x"));
        QVERIFY(QFileInfo::exists(zywy.plik));
        QVERIFY(PlikTymczasowyWUzyciu(zywy.plik));
        QVERIFY(!PlikTymczasowyWUzyciu(porzucone.first()));

        // Removes the two leftovers while keeping the six other names and the file the live holder
        // keeps open.
        QVERIFY(ZapiszPlikBezpiecznie(cel, "archiwum"));
        for (const QString &p : porzucone)
            QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        for (const QString &p : obce)
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
        QVERIFY(QFileInfo::exists(zywy.plik));

        // the writer is killed: its file is a leftover now
        zywy.proces.kill();
        QVERIFY(zywy.proces.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(zywy.plik));
        // Once the holder is dead its lock is gone. The count is 1 because the other leftovers
        // were removed by the write above.
        QCOMPARE(UsunPorzuconePlikiTymczasowe(cel), 1);
        QVERIFY(!QFileInfo::exists(zywy.plik));
        QCOMPARE(CzytajPlik(cel), QByteArray("archiwum"));
    }

    // The bounded reader of one-line settings files.
    void wierszePlikow()
    {
        const QString plik = dom->sciezka(QStringLiteral("lista.cfg"));
        // Ten bytes longer than the line limit, so the reader must cut it at DlugoscLiniiUstawien
        // bytes.
        const QByteArray dlugi(DlugoscLiniiUstawien + 10, 'd');
        // CRLF and LF endings are mixed, and the last line has no ending, yet it must still come
        // back as the fourth line.
        QVERIFY(ZapiszPlik(plik, "pierwszy\r\n" + dlugi + "\r\ntrzeci\nczwarty"));
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> w = WierszePliku(f, 10);
        QCOMPARE(w.size(), 4);
        QCOMPARE(w.at(0), QByteArray("pierwszy"));
        QCOMPARE(w.at(1), dlugi.left(DlugoscLiniiUstawien));
        QCOMPARE(w.at(2), QByteArray("trzeci"));
        QCOMPARE(w.at(3), QByteArray("czwarty"));
        f.seek(0);
        // With the last argument set, an overlong line comes back empty instead of being cut.
        QCOMPARE(WierszePliku(f, 10, DlugoscLiniiUstawien, true).at(1), QByteArray());
        f.seek(0);
        // The line limit caps the result: at most 2 lines, even though the file holds 4.
        QCOMPARE(WierszePliku(f, 2).size(), 2);
        // The first three bytes are the UTF-8 byte-order mark. WierszeUstawien must drop it and
        // decode each line as UTF-8.
        QVERIFY(ZapiszPlik(plik, "\xEF\xBB\xBF\xC5\x81ukasz\r\n\xC5\x81" "\r\n"));
        // Reopened so that reading starts on the new content from its first byte.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(WierszeUstawien(f, 3), (QStringList{QStringLiteral("Łukasz"), QStringLiteral("Ł")}));
    }
};

// The holder: creates the temporary file of the target, names it and waits to be killed.
static int Trzymaj(const QString &cel)
{
    ZapisPliku z(cel);
    // On failure the reason goes to stderr, which the test shows through readAllStandardError.
    if (!z.otworz()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(z.blad()));
        return 1;
    }
    z.write("w trakcie");
    // The temporary path is the only output line. The flush lets the parent's waitForReadyRead see
    // it while this process still runs.
    std::printf("%s\n", qUtf8Printable(z.sciezkaTymczasowa()));
    std::fflush(stdout);
    // The file is never committed. The process sleeps until it is killed, so the temporary file
    // stays open and locked for the whole time.
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char **argv)
{
    // Holder mode is picked before any application object exists and runs with a QCoreApplication
    // alone.
    if (argc == 3 && qstrcmp(argv[1], "--trzymaj") == 0) {
        QCoreApplication a(argc, argv);
        return Trzymaj(QString::fromLocal8Bit(argv[2]));
    }
    // The test functions run under a QApplication through qExec, since main is written here
    // instead of QTEST_MAIN.
    QApplication aplikacja(argc, argv);
    TestZapisPlikow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_zapisplikow.moc"
