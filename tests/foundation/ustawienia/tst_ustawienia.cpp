// Both Config.ini files, the start-up password's stored form, Styl.txt, the column widths
// of widok.ini and the special folders.
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Ustawienia.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exact bytes the shared Config.ini should hold after a write from start values: one
// [Ustawienia] section, CRLF line ends and the keys in this order. plikiDomyslne and
// brakPlikowDajeDomyslne compare whole files against it, so a change to key order, a default or
// the line ends in the writer must be made here too.
const QByteArray DomyslnyWspolny = "[Ustawienia]\r\n"
                                   "IDFirma=0\r\n"
                                   "IDRachunkiWal218=0\r\n"
                                   "TrybPracy=1\r\n"
                                   "RejestrujOperacje=0\r\n"
                                   "CiagleWprowadzanieDokumentow=0\r\n"
                                   "DozwoloneSaldoUjemne=0\r\n"
                                   "PoIluDniachPrzypominacArchiwizacje=7\r\n"
                                   "CzasWymuszaniaArchiwizacji=30\r\n"
                                   "WartosciImportowaneJPKFA=1\r\n"
                                   "EmailKlienta=\r\n"
                                   "NIPKlienta=\r\n"
                                   "PodpowiadajKontrahenta=1\r\n"
                                   "PokazKopiujBazeDoPliku=0\r\n"
                                   "UstawDateWalutyMT940=1\r\n"
                                   "MT940PobierzKursWaluty=1\r\n"
                                   "MT940IDRodzajeTabel=30\r\n"
                                   "UTF8MT940=1\r\n"
                                   "UstawDateWalutyJPKFA=1\r\n"
                                   "UstawDateWalutyToDataUslugiJPKFA=0\r\n"
                                   "JPKFAPobierzKursWaluty=0\r\n"
                                   "JPKFAIDRodzajeTabel=30\r\n";

// Expected bytes of the local Config.ini in the working folder after a write from start values.
// Drwsp is empty because no start-up password is set, and TrybHTTP is written although it is never
// read.
const QByteArray DomyslnyLokalny = "[Ustawienia]\r\n"
                                   "Uhl=0\r\n"
                                   "Drwsp=\r\n"
                                   "MetodaPobierania2024=4\r\n"
                                   "TrybHTTP=0\r\n"
                                   "DuzaData=0\r\n"
                                   "WydrukDoRoboczego=1\r\n"
                                   "PowtarzajOznaczenieOperacji=0\r\n"
                                   "OpenPDF=1\r\n"
                                   "EmbeddedPDF=1\r\n"
                                   "SOfficeFilePath=\r\n"
                                   "FolderPlikowPDF=\r\n";

// Every settings global away from its default, so that a read has to set each of them.
void UstawWartosciNiedomyslne()
{
    // Each value differs from its default in DomyslnyWspolny or DomyslnyLokalny, so a key the
    // reader skips keeps this value and shows up as a mismatch.
    IDFirma = 17;
    IDRachunkiWal218 = 218;
    TrybPracy = 2;
    RejestrujOperacje = true;
    CiagleWprowadzanieDokumentow = true;
    DozwoloneSaldoUjemne = true;
    PoIluDniachPrzypominacArchiwizacje = 0;
    CzasWymuszaniaArchiwizacji = 45;
    WartosciImportowaneJPKFA = 2;
    // Letters outside ASCII but inside CP-1250: rundaBajtPoBajcie expects this line in the file to
    // equal DoCp1250(EmailKlienta), not UTF-8.
    EmailKlienta = QStringLiteral("księgowa@biuro-żółw.pl");
    NIPKlienta = QStringLiteral("PL 526-000-12-46");
    PodpowiadajKontrahenta = false;
    PokazKopiujBazeDoPliku = true;
    UstawDateWalutyMT940 = false;
    MT940PobierzKursWaluty = false;
    MT940IDRodzajeTabel = 31;
    UTF8MT940 = false;
    UstawDateWalutyJPKFA = false;
    UstawDateWalutyToDataUslugiJPKFA = true;
    JPKFAPobierzKursWaluty = true;
    JPKFAIDRodzajeTabel = -5;

    // With Uhl on, the written Drwsp must start with "$qx1$": the file holds a hash of this text,
    // not the text itself.
    Uhl = true;
    // Mixed case on purpose: after the round trip HasloPoprawne accepts the lower-case "żółw 1".
    Drwsp = QStringLiteral("ŻÓŁW 1");
    MetodaPobierania2024 = 0;
    TrybHTTP = true;
    DuzaData = true;
    WydrukDoRoboczego = false;
    PowtarzajOznaczenieOperacji = true;
    OpenPDF = false;
    EmbeddedPDF = false;
    SOfficeFilePath = QStringLiteral("/opt/Biuro Łódź/soffice");
    // Leading and trailing blanks make the writer quote the value (expected "\" /home/ania/Wydruki
    // \""), and the reader must keep the blanks when it strips the quotes.
    FolderPlikowPDF = QStringLiteral(" /home/ania/Wydruki ");
}

// Snapshot of the settings globals as QVariants in a fixed order, so two states compare with one
// QCOMPARE. Drwsp is left out because a read replaces it by its stored hash, which is checked on
// its own.
struct Ustawienia
{
    QList<QVariant> wartosci;
    // The order is relied on by index: position 23 is TrybHTTP (counting IDFirma as 0), which
    // rundaBajtPoBajcie overwrites.
    static Ustawienia Biezace()
    {
        return {{IDFirma, IDRachunkiWal218, TrybPracy, RejestrujOperacje, CiagleWprowadzanieDokumentow,
                 DozwoloneSaldoUjemne, PoIluDniachPrzypominacArchiwizacje, CzasWymuszaniaArchiwizacji,
                 WartosciImportowaneJPKFA, EmailKlienta, NIPKlienta, PodpowiadajKontrahenta,
                 PokazKopiujBazeDoPliku, UstawDateWalutyMT940, MT940PobierzKursWaluty, MT940IDRodzajeTabel,
                 UTF8MT940, UstawDateWalutyJPKFA, UstawDateWalutyToDataUslugiJPKFA, JPKFAPobierzKursWaluty,
                 JPKFAIDRodzajeTabel, Uhl, MetodaPobierania2024, TrybHTTP, DuzaData, WydrukDoRoboczego,
                 PowtarzajOznaczenieOperacji, OpenPDF, EmbeddedPDF, SOfficeFilePath, FolderPlikowPDF}};
    }
};

} // namespace

// Tests of the settings readers and writers; they work on globals and on files in a temporary home
// made anew for every test in init.
class TestUstawienia : public QObject
{
    Q_OBJECT

private:
    // Owned temporary home; it is released before the next one is made, as init notes.
    std::unique_ptr<TymczasowyDom> m_dom;
    // Expected paths of the two Config.ini files, set in init from the same folders the code under
    // test uses.
    QString m_wspolny, m_lokalny;

    // Splits on '\n' and returns the value of the first line starting with "klucz=", with its last
    // byte dropped: the '\r' of CRLF. "Drwsp=\r" gives "", so an empty value differs from the
    // "<brak>" returned for a missing key. The match is case-sensitive and ignores sections.
    QByteArray wiersz(const QByteArray &plik, const QByteArray &klucz)
    {
        for (const QByteArray &w : plik.split('\n')) {
            if (w.startsWith(klucz + '='))
                return w.mid(klucz.size() + 1).chopped(1);
        }
        return "<brak>";
    }

private slots:
    void init()
    {
        m_dom.reset();   // the old home gives back the environment before the new one is made
        m_dom = std::make_unique<TymczasowyDom>();
        UstawWartosciPoczatkowe();
        // The shared Config.ini lies beside the data folder (Brevant/Quorvex), the local one
        // inside the working folder, as sciezki checks.
        FolderDanych = m_dom->sciezka("Brevant/Quorvex/Dane");
        FolderRoboczy = m_dom->sciezka("Brevant/Folder roboczy Quorvex");
        QDir().mkpath(FolderDanych);
        QDir().mkpath(FolderRoboczy);
        m_wspolny = m_dom->sciezka("Brevant/Quorvex/Config.ini");
        m_lokalny = FolderRoboczy + "/Config.ini";
    }

    void cleanup()
    {
        // Clears the key source kodAwaryjny sets, so no later test sees a master key.
        UstawZrodloKluczaKoduAwaryjnego(QString(), 0);
        m_dom.reset();
    }

    void sciezki()
    {
        // Both paths follow from the folder globals set in init.
        QCOMPARE(SciezkaConfigWspolny(), m_wspolny);
        QCOMPARE(SciezkaConfigLokalny(), m_lokalny);
    }

    void plikiDomyslne()
    {
        // No files exist yet, so the writes start from nothing and must give the default bytes
        // exactly.
        QVERIFY(ZapiszConfigWspolny());
        QVERIFY(ZapiszConfigLokalny());
        QCOMPARE(CzytajPlik(m_wspolny), DomyslnyWspolny);
        QCOMPARE(CzytajPlik(m_lokalny), DomyslnyLokalny);
    }

    // Write, read into fresh start values, write again: the same globals, the same bytes.
    void rundaBajtPoBajcie()
    {
        UstawWartosciNiedomyslne();
        Ustawienia zapisane = Ustawienia::Biezace();
        QVERIFY(ZapiszConfigWspolny());
        QVERIFY(ZapiszConfigLokalny());
        const QByteArray wspolny = CzytajPlik(m_wspolny);
        const QByteArray lokalny = CzytajPlik(m_lokalny);
        // The address is written in CP-1250, unquoted.
        QCOMPARE(wiersz(wspolny, "EmailKlienta"), DoCp1250(EmailKlienta));
        QCOMPARE(wiersz(lokalny, "FolderPlikowPDF"), QByteArray("\" /home/ania/Wydruki \""));
        QVERIFY(wiersz(lokalny, "Drwsp").startsWith("$qx1$"));

        // Fresh start values, so only the read can bring the non-default values back.
        UstawWartosciPoczatkowe();
        CzytajConfigWspolny();
        CzytajConfigLokalny();
        // TrybHTTP was written as true but the reader leaves it false; with that one change every
        // other global must come back as written.
        zapisane.wartosci[23] = false;   // TrybHTTP is never read
        QCOMPARE(Ustawienia::Biezace().wartosci, zapisane.wartosci);
        // Drwsp now holds the hash, and the lower-case form of the original password still passes
        // the check.
        QVERIFY(CzySkrotHasla(Drwsp));
        QVERIFY(HasloPoprawne(QStringLiteral("żółw 1")));

        // TrybHTTP is set again before the local write so the second local file can equal the
        // first, which was written with TrybHTTP=1.
        QVERIFY(ZapiszConfigWspolny());
        TrybHTTP = true;
        QVERIFY(ZapiszConfigLokalny());
        // Equal bytes also show that a hash read from the file is written back as it is, not
        // salted again.
        QCOMPARE(CzytajPlik(m_wspolny), wspolny);
        QCOMPARE(CzytajPlik(m_lokalny), lokalny);
        // No temporary or backup file is left beside Config.ini.
        QCOMPARE(QDir(FolderRoboczy).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
    }

    // Reading when neither file exists resets every global to its default instead of keeping the
    // earlier values; the rewrite then gives the default bytes.
    void brakPlikowDajeDomyslne()
    {
        UstawWartosciNiedomyslne();
        CzytajConfigWspolny();
        CzytajConfigLokalny();
        QCOMPARE(TrybPracy, 1);
        QCOMPARE(IDFirma, 0);
        QCOMPARE(TrybHTTP, false);
        QVERIFY(ZapiszConfigWspolny());
        QVERIFY(ZapiszConfigLokalny());
        QCOMPARE(CzytajPlik(m_wspolny), DomyslnyWspolny);
        QCOMPARE(CzytajPlik(m_lokalny), DomyslnyLokalny);
    }

    void bledneWartosci()
    {
        UstawWartosciNiedomyslne();
        // Section and key in lower case, blanks around a value, non-numbers, a fraction, a number
        // past int range, a boolean written as 5 or a word, and a quoted string.
        ZapiszPlik(m_wspolny, "[ustawienia]\r\n"
                              "idfirma = 12 \r\n"
                              "TrybPracy=abc\r\n"
                              "PoIluDniachPrzypominacArchiwizacje=3.5\r\n"
                              "CzasWymuszaniaArchiwizacji=99999999999\r\n"
                              "PodpowiadajKontrahenta=0\r\n"
                              "RejestrujOperacje=5\r\n"
                              "UTF8MT940=tak\r\n"
                              "EmailKlienta=\"a@b.pl\"\r\n");
        CzytajConfigWspolny();
        // Case-insensitive names and trimmed blanks still give 12.
        QCOMPARE(IDFirma, 12);
        // Values that do not parse as an int fall back to the defaults 1, 7 and 30.
        QCOMPARE(TrybPracy, 1);
        QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 7);
        QCOMPARE(CzasWymuszaniaArchiwizacji, 30);
        QCOMPARE(PodpowiadajKontrahenta, false);
        // RejestrujOperacje=5 reads as true; UTF8MT940 ends at its default true.
        QCOMPARE(RejestrujOperacje, true);
        QCOMPARE(UTF8MT940, true);
        // The surrounding quotes are removed.
        QCOMPARE(EmailKlienta, QStringLiteral("a@b.pl"));
        // Keys absent from the file take their defaults, not the values set before the read.
        QCOMPARE(IDRachunkiWal218, 0);          // missing key
        QCOMPARE(MT940IDRodzajeTabel, 30);
        QCOMPARE(NIPKlienta, QString());
    }

    // A file written by Windows in capitals is the one read and updated; its own extra lines stay.
    void plikWielkimiLiterami()
    {
        const QString wielkie = FolderRoboczy + "/CONFIG.INI";
        ZapiszPlik(wielkie, "[USTAWIENIA]\r\nDUZADATA=1\r\nStaryKlucz=x\r\n\r\n[Inne]\r\nA=1\r\n");
        // The reader finds CONFIG.INI although the expected name is Config.ini.
        CzytajConfigLokalny();
        QCOMPARE(DuzaData, true);
        QVERIFY(CzyDuzaData());
        QVERIFY(ZapiszConfigLokalny());
        // The write updates CONFIG.INI rather than creating a second file.
        QCOMPARE(QDir(FolderRoboczy).entryList(QDir::Files), QStringList{"CONFIG.INI"});
        const QByteArray tresc = CzytajPlik(wielkie);
        // DUZADATA keeps its spelling and StaryKlucz stays in place; the keys the file lacks
        // follow the section's last line, before the blank line and the [Inne] section, which
        // stays at the end.
        QVERIFY(tresc.startsWith("[USTAWIENIA]\r\nDUZADATA=1\r\nStaryKlucz=x\r\nUhl=0\r\nDrwsp=\r\n"));
        QVERIFY(tresc.endsWith("FolderPlikowPDF=\r\n\r\n[Inne]\r\nA=1\r\n"));
    }

    void trybHttpNieJestCzytany()
    {
        // The file and the global both say 1, yet the read sets the global false.
        ZapiszPlik(m_lokalny, "[Ustawienia]\r\nTrybHTTP=1\r\n");
        TrybHTTP = true;
        CzytajConfigLokalny();
        QCOMPARE(TrybHTTP, false);
        QVERIFY(ZapiszConfigLokalny());
        // The write stores the current global: 0 after the read, 1 once the global is set.
        QCOMPARE(wiersz(CzytajPlik(m_lokalny), "TrybHTTP"), QByteArray("0"));
        TrybHTTP = true;
        QVERIFY(ZapiszConfigLokalny());
        QCOMPARE(wiersz(CzytajPlik(m_lokalny), "TrybHTTP"), QByteArray("1"));
    }

    void bladZapisu()
    {
        // A working folder that does not exist: both writes must fail, and neither may create it.
        FolderRoboczy = m_dom->sciezka("nie ma takiego");
        QVERIFY(!ZapiszConfigLokalny());
        QVERIFY(!ZapiszStyl("Windows", FolderRoboczy));
        QVERIFY(!QFileInfo::exists(FolderRoboczy));
    }

    void haslo_szyfrOdwracalny()
    {
        // Each byte goes up by one and the order is reversed: "abc" gives "bcd", reversed "dcb".
        // Decoding undoes both.
        QCOMPARE(ZakodujHaslo("abc"), QByteArray("dcb"));
        QCOMPARE(OdkodujHaslo("dcb"), QByteArray("abc"));
        // An all-blank input gives an empty result, while blanks around other text are kept: " a "
        // gives "!b!".
        QCOMPARE(ZakodujHaslo("  \t"), QByteArray());
        QCOMPARE(OdkodujHaslo(" "), QByteArray());
        QCOMPARE(ZakodujHaslo(" a "), QByteArray("!b!"));
        // every byte goes there and back; 255 wraps to 0
        QByteArray wszystkie;
        for (int i = 1; i < 256; ++i)
            wszystkie.append(char(i));
        QCOMPARE(OdkodujHaslo(ZakodujHaslo(wszystkie)), wszystkie);
        // 0xFF plus one wraps to 0x00, so "a\xFF" becomes "b\x00", reversed "\x00b".
        QCOMPARE(ZakodujHaslo("a\xFF"), QByteArray("\x00" "b", 2));
    }

    // A file of an older version holds the reversible form: it is replaced by the salted hash
    // as soon as it is read, every other line of the file, its mode and its group kept; the
    // hash then stays as it is.
    void haslo_staryPlikPrzechodziNaSkrot()
    {
        // The old form of a password with Polish letters and the euro sign, all CP-1250 bytes.
        const QByteArray stare = ZakodujHaslo(DoCp1250(QStringLiteral("ŻÓŁW€")));
        const QByteArray przed = "; zapisane przez starszą wersję\r\n[Ustawienia]\r\nUhl=1\r\nDrwsp=" + stare
                                 + "\r\nDuzaData=1\r\nObcyKlucz=zostaje\r\n\r\n[Inne]\r\nA=1\r\n";
        ZapiszPlik(m_lokalny, przed);
        const QByteArray nazwa = QFile::encodeName(m_lokalny);
        // A mode and group a newly made file would not get, so keeping them after the rewrite is
        // visible.
        QCOMPARE(::chmod(nazwa.constData(), 0640), 0);
        // another group of the user's (any group for root)
        gid_t grupa = ::getegid();
        // Takes the last supplementary group differing from the effective group; with none, the
        // group stays the same.
        gid_t grupy[64];
        const int ile = ::getgroups(64, grupy);
        for (int i = 0; i < ile; ++i)
            if (grupy[i] != grupa)
                grupa = grupy[i];
        // Root may set any group, so group 1 is used.
        if (::geteuid() == 0)
            grupa = 1;
        QCOMPARE(::chown(nazwa.constData(), uid_t(-1), grupa), 0);

        // Only a read: the old form must already be replaced in the file.
        CzytajConfigLokalny();
        const QByteArray po = CzytajPlik(m_lokalny);
        const QByteArray zapisane = wiersz(po, "Drwsp");
        QVERIFY2(zapisane.startsWith("$qx1$"), zapisane.constData());
        // The whole file is unchanged except the Drwsp value: the comment line, key order, a
        // foreign key and the other section all stay.
        QCOMPARE(po, QByteArray(przed).replace("Drwsp=" + stare, "Drwsp=" + zapisane));
        struct stat st {};
        QCOMPARE(::stat(nazwa.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(st.st_gid, grupa);
        // Still only Config.ini, so the rewrite leaves no temporary file.
        QCOMPARE(QDir(FolderRoboczy).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
        QCOMPARE(Drwsp.toLatin1(), zapisane);
        QCOMPARE(Uhl, true);
        QCOMPARE(DuzaData, true);
        QVERIFY(HasloPoprawne(QStringLiteral("ŻÓŁW€")));
        // The check ignores case, including Polish letters.
        QVERIFY(HasloPoprawne(QStringLiteral("żÓłw€")));
        // Polish letters are not folded to ASCII, a prefix is refused, as are an empty password
        // and the stored hash itself.
        QVERIFY(!HasloPoprawne(QStringLiteral("ZOLW€")));
        QVERIFY(!HasloPoprawne(QStringLiteral("ŻÓŁW")));
        QVERIFY(!HasloPoprawne(QString()));
        QVERIFY(!HasloPoprawne(Drwsp));

        // A second read and write leave the hash byte for byte as it was.
        CzytajConfigLokalny();
        QVERIFY(ZapiszConfigLokalny());
        QCOMPARE(wiersz(CzytajPlik(m_lokalny), "Drwsp"), zapisane);
    }

    // When the old form cannot be replaced at once, the user is told; the file stays as it
    // was, the password still opens the program and the next write stores the hash.
    void haslo_staryPlikNieZapisany()
    {
        const QByteArray przed = "[Ustawienia]\r\nUhl=1\r\nDrwsp=" + ZakodujHaslo("TAJNE") + "\r\n";
        ZapiszPlik(m_lokalny, przed);
        // Collects the messages shown to the user, so exactly one warning can be checked.
        SkryptowaneKomunikaty k;
        rlimit dawny {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &dawny), 0);
        // Ignoring SIGXFSZ turns an oversize write into a failed write with EFBIG instead of
        // ending the test process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = dawny;
        limit.rlim_cur = 16; // the file cannot be written whole
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        CzytajConfigLokalny();
        // Restored at once, before any check could return early with the limit still set.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &dawny), 0);
        QCOMPARE(CzytajPlik(m_lokalny), przed);
        // The old form is decoded into Drwsp, so the password still works this session.
        QCOMPARE(Drwsp, QStringLiteral("TAJNE"));
        QVERIFY(HasloPoprawne(QStringLiteral("tajne")));
        QCOMPARE(k.ile(), 1);
        QVERIFY2(k.ostatni().tekst.startsWith(QStringLiteral("Hasło wejścia do programu jest zapisane w pliku ")
                                              + QDir::toNativeSeparators(m_lokalny)
                                              + QStringLiteral(" w dawnej postaci")),
                 qPrintable(k.ostatni().tekst));
        // The message carries the text PowodBleduPliku gives for the too-large-file error.
        QVERIFY2(k.ostatni().tekst.contains(PowodBleduPliku(EFBIG)), qPrintable(k.ostatni().tekst));

        // With the limit gone, the next write stores the hash.
        QVERIFY(ZapiszConfigLokalny());
        QVERIFY(wiersz(CzytajPlik(m_lokalny), "Drwsp").startsWith("$qx1$"));
    }

    void haslo_pusteIBiale_data()
    {
        QTest::addColumn<QString>("haslo");
        QTest::addColumn<QByteArray>("zapisane");
        // An empty password is stored as an empty value; blank passwords are quoted so the read
        // keeps their blanks. None of them is hashed.
        QTest::newRow("puste") << QString() << QByteArray("");
        QTest::newRow("spacje") << QStringLiteral("   ") << QByteArray("\"   \"");
        QTest::newRow("tabulator") << QStringLiteral("\t") << QByteArray("\"\t\"");
    }

    void haslo_pusteIBiale()
    {
        QFETCH(QString, haslo);
        QFETCH(QByteArray, zapisane);
        Uhl = true;
        Drwsp = haslo;
        QVERIFY(ZapiszConfigLokalny());
        const QByteArray plik = CzytajPlik(m_lokalny);
        QCOMPARE(wiersz(plik, "Uhl"), QByteArray("1"));
        QCOMPARE(wiersz(plik, "Drwsp"), zapisane);
        UstawWartosciPoczatkowe();
        // A different value, so the read has to overwrite Drwsp.
        Drwsp = QStringLiteral("x");
        CzytajConfigLokalny();
        QCOMPARE(Uhl, true);
        QCOMPARE(Drwsp, haslo);
        // The blank password itself passes the check and any other text fails.
        QVERIFY(HasloPoprawne(haslo));
        QVERIFY(!HasloPoprawne(QStringLiteral("a")));
    }

    void haslo_skrotUszkodzony_data()
    {
        QTest::addColumn<QString>("drwsp");
        // Malformed forms after the "$qx1$" prefix: no parts, one part, invalid base64 and a hash
        // too short.
        QTest::newRow("bez czesci") << QStringLiteral("$qx1$");
        QTest::newRow("jedna czesc") << QStringLiteral("$qx1$abcd");
        QTest::newRow("zly base64") << QStringLiteral("$qx1$!!!!$????");
        QTest::newRow("krotki skrot") << QStringLiteral("$qx1$AAAAAAAAAAAAAAAAAAAAAA==$AAAA");
    }

    void haslo_skrotUszkodzony()
    {
        QFETCH(QString, drwsp);
        Drwsp = drwsp;
        // Neither an empty input nor the stored text itself is accepted.
        QVERIFY(!HasloPoprawne(QString()));
        QVERIFY(!HasloPoprawne(drwsp));
    }

    void haslo_skrotSolony()
    {
        const QString a = SkrotHasla(QStringLiteral("TAJNE"));
        const QString b = SkrotHasla(QStringLiteral("TAJNE"));
        QVERIFY(CzySkrotHasla(a));
        // Two hashes of one password differ because each gets its own salt, yet either verifies.
        QVERIFY(a != b);   // a new salt each time
        Drwsp = b;
        QVERIFY(HasloPoprawne(QStringLiteral("tajne")));
        // a typed password is upper-cased by the settings dialog, so it never looks like a hash
        QVERIFY(!CzySkrotHasla(QStringLiteral("$QX1$ABC")));
    }

    void pbkdf2WektoryWzorcowe()
    {
        // Known outputs of PBKDF2 with HMAC-SHA256; the 40-byte case needs two 32-byte blocks, so
        // the block counter is covered.
        QCOMPARE(Pbkdf2Sha256("password", "salt", 1, 32).toHex(),
                 QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
        QCOMPARE(Pbkdf2Sha256("password", "salt", 2, 32).toHex(),
                 QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"));
        QCOMPARE(Pbkdf2Sha256("password", "salt", 4096, 32).toHex(),
                 QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
        QCOMPARE(Pbkdf2Sha256("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40).toHex(),
                 QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"));
    }

    // The master code comes from the installation's key file, never from the program: without
    // a usable file there is none, and a file others could change or read is refused (the
    // refusal goes to the event log when a code is typed).
    void kodAwaryjny_data()
    {
        QTest::addColumn<QString>("stan");
        QTest::addColumn<bool>("jest");
        QTest::newRow("brak pliku") << "brak" << false;
        QTest::newRow("0640") << "0640" << true;
        QTest::newRow("0600") << "0600" << true;
        QTest::newRow("zapis dla grupy") << "0660" << false;
        QTest::newRow("zapis dla innych") << "0642" << false;
        QTest::newRow("odczyt dla innych") << "0644" << false;
        QTest::newRow("plik innego użytkownika") << "obcy" << false;
        QTest::newRow("dowiązanie") << "dowiazanie" << false;
        QTest::newRow("folder zapisywalny dla innych") << "folder" << false;
        QTest::newRow("za krótki klucz") << "krotki" << false;
    }
    void kodAwaryjny()
    {
        QFETCH(QString, stan);
        QFETCH(bool, jest);
        // Key file contents; the "krotki" row writes a shorter key instead.
        const QByteArray klucz = "5f0c2a9e7d41b38c6e19f2a07b4d8c31-klucz-testowy";
        const QString folder = m_dom->sciezka("quorvexia");
        QVERIFY(QDir().mkpath(folder));
        // The folder is writable by others only in the "folder" row.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), stan == "folder" ? 0777 : 0750), 0);
        const QString plik = folder + "/kod-awaryjny.klucz";
        // In the "dowiazanie" row the key lies elsewhere and the expected path becomes a symbolic
        // link to it.
        const QString prawdziwy = stan == "dowiazanie" ? m_dom->sciezka("klucz") : plik;
        if (stan != "brak") {
            ZapiszPlik(prawdziwy, (stan == "krotki" ? QByteArray("krotki-klucz") : klucz) + "\n");
            // The mode comes from the row name read as octal, so "0642" becomes 0642; rows not
            // starting with 0 use 0640.
            const int tryb = stan.startsWith('0') ? stan.toInt(nullptr, 8) : 0640;
            QCOMPARE(::chmod(QFile::encodeName(prawdziwy).constData(), mode_t(tryb)), 0);
        }
        if (stan == "dowiazanie")
            QVERIFY(QFile::link(prawdziwy, plik));
        // In the "obcy" row the expected owner is a different uid, so the file looks owned by
        // another user.
        UstawZrodloKluczaKoduAwaryjnego(plik, stan == "obcy" ? ::geteuid() + 1 : ::geteuid());

        const QDate dzien(2025, 3, 5);
        const QString kod = KodAwaryjnyHasla(dzien);
        QString powod;
        KluczKoduAwaryjnego(&powod);
        if (!jest) {
            QVERIFY2(kod.isEmpty(), qPrintable(kod));
            // A reason is given for every refusal except a missing file.
            QCOMPARE(powod.isEmpty(), stan == "brak");
            QVERIFY(!KodAwaryjnyPrzyjety(QStringLiteral("12345678"), dzien));
            QVERIFY(!KodAwaryjnyPrzyjety(QString(), dzien));
            // A refusal is written to Proglog.txt in the data folder; a missing file leaves no
            // entry.
            QCOMPARE(CzytajPlik(FolderDanych + "/Proglog.txt").contains(DoCp1250(QStringLiteral("kod awaryjny niedostępny"))),
                     stan != "brak");
            return;
        }
        // the code as the maker computes it from the key: HMAC-SHA256 of the day
        const QByteArray mac = QMessageAuthenticationCode::hash("2025-03-05", klucz, QCryptographicHash::Sha256);
        // The first eight bytes of the MAC as a big-endian unsigned number, taken modulo 100000000
        // and zero-padded to eight digits: a remainder of 1234 gives "00001234".
        const quint64 liczba = qFromBigEndian<quint64>(mac.constData());
        QCOMPARE(kod, QStringLiteral("%1").arg(liczba % 100000000ULL, 8, 10, QLatin1Char('0')));
        QVERIFY(powod.isEmpty());
        QVERIFY(KodAwaryjnyHasla(dzien.addDays(1)) != kod);
        QVERIFY(KodAwaryjnyPrzyjety(kod, dzien));
        // A code is accepted only on its own day.
        QVERIFY(!KodAwaryjnyPrzyjety(kod, dzien.addDays(1)));
        QVERIFY(!KodAwaryjnyPrzyjety(QString(), dzien));
        // Without an argument the code is for today.
        QCOMPARE(KodAwaryjnyHasla(), KodAwaryjnyHasla(QDate::currentDate()));
        // the code is no password: it is not accepted by the password check itself
        Drwsp = QStringLiteral("X");
        QVERIFY(!HasloPoprawne(kod));
        // nothing of it is written
        QVERIFY(ZapiszConfigLokalny());
        // Writing settings after computing the code stores no copy of it.
        QVERIFY(!CzytajPlik(m_lokalny).contains(kod.toLatin1()));
    }

    void styl_data()
    {
        QTest::addColumn<QString>("nazwaPliku");
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<QString>("styl");
        // No file gives the default style; otherwise only the first line counts, with CRLF or '\n'
        // or no line end, blanks kept, the file name matched regardless of case, and an empty line
        // or file giving "".
        QTest::newRow("brak pliku") << QString() << QByteArray() << "Iceberg Classico";
        QTest::newRow("pierwsza linia") << "Styl.txt" << QByteArray("Windows\r\nCarbon\r\n") << "Windows";
        QTest::newRow("pusta pierwsza linia") << "Styl.txt" << QByteArray("\r\nCarbon\r\n") << "";
        QTest::newRow("pusty plik") << "Styl.txt" << QByteArray() << "";
        QTest::newRow("bez konca linii") << "Styl.txt" << QByteArray("Carbon") << "Carbon";
        QTest::newRow("wielkie litery nazwy") << "STYL.TXT" << QByteArray("Glow\r\n") << "Glow";
        QTest::newRow("blanki zostaja") << "Styl.txt" << QByteArray(" Glow \n") << " Glow ";
    }

    void styl()
    {
        QFETCH(QString, nazwaPliku);
        QFETCH(QByteArray, tresc);
        QFETCH(QString, styl);
        if (!nazwaPliku.isEmpty())
            ZapiszPlik(FolderRoboczy + "/" + nazwaPliku, tresc);
        QCOMPARE(CzytajStyl(FolderRoboczy), styl);
    }

    void zapisStylu()
    {
        ZapiszPlik(FolderRoboczy + "/Styl.txt", "Stary\r\nDruga linia\r\n");
        // Writing replaces the whole old content with a single CRLF-ended line.
        QVERIFY(ZapiszStyl(QStringLiteral("Iceberg Classico"), FolderRoboczy));
        QCOMPARE(CzytajPlik(FolderRoboczy + "/Styl.txt"), QByteArray("Iceberg Classico\r\n"));
        QCOMPARE(CzytajStyl(FolderRoboczy), QStringLiteral("Iceberg Classico"));
        // An empty style is stored and read back as empty, not as the default a missing file
        // gives.
        QVERIFY(ZapiszStyl(QString(), FolderRoboczy));
        QCOMPARE(CzytajStyl(FolderRoboczy), QString());
    }

    void szerokosciKolumn()
    {
        const QString widok = FolderRoboczy + "/widok.ini";
        // No file gives as many zeros as asked for.
        QCOMPARE(CzytajSzerokosciKolumn("RozliczenieColumnWidth", widok, 3), QVector<int>({0, 0, 0}));
        const QByteArray inne = "[dbgRejestr]\r\nColumns=12\r\nWidth0=80\r\n\r\n";
        ZapiszPlik(widok, inne + "[RozliczenieColumnWidth]\r\n0=50\r\n1=abc\r\n2=-5\r\n3=0\r\n5=70\r\n");
        // The section name matches regardless of case; entries run from 0 to the count less one,
        // and non-numbers, negatives and missing entries read as 0.
        QCOMPARE(CzytajSzerokosciKolumn("rozliczeniecolumnwidth", widok, 7), QVector<int>({50, 0, 0, 0, 0, 70, 0}));
        // Only positive widths replace lines: 0 leaves "1=abc" and -1 leaves "3=0"; unlisted
        // entries such as 5 stay.
        QVERIFY(ZapiszSzerokosciKolumn("RozliczenieColumnWidth", widok, {60, 0, 40, -1}));
        // A section not yet in the file is added at the end after a blank line; [dbgRejestr] stays
        // as it was.
        QVERIFY(ZapiszSzerokosciKolumn("KontrahentColumnWidth", widok, {120}));
        QCOMPARE(CzytajPlik(widok), inne
                                        + "[RozliczenieColumnWidth]\r\n0=60\r\n1=abc\r\n2=40\r\n3=0\r\n5=70\r\n"
                                          "\r\n[KontrahentColumnWidth]\r\n0=120\r\n");
    }

    void folderySpecjalne()
    {
        // Known numbers map to paths in the home; the path is returned without being created, and
        // a number not handled gives an empty string.
        QCOMPARE(FolderSpecjalny(36), m_dom->sciezka());
        QCOMPARE(FolderSpecjalny(35), m_dom->sciezka(".local/share"));
        QCOMPARE(FolderSpecjalny(5), m_dom->sciezka("Documents"));
        QVERIFY(!QFileInfo::exists(FolderSpecjalny(5)));   // not created
        QCOMPARE(FolderSpecjalny(7), QString());
    }
};

// A QCoreApplication suffices; no test here opens a window.
QTEST_GUILESS_MAIN(TestUstawienia)
#include "tst_ustawienia.moc"
