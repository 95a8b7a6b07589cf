#include "Ustawienia/Start.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/PlikIni.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cerrno>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

bool UstawieniaPrzeczytane = false;

namespace {
// Settings files that were there at start but could not be read: the run goes on their
// defaults and the end never writes them over.
struct NieczytelneUstawienia
{
    bool wspolny = false, lokalny = false, styl = false;
};
NieczytelneUstawienia g_nieczytelne;
} // namespace

std::function<QString()> ZrodloFolderuProgramu = [] {
    return QCoreApplication::applicationDirPath();
};

std::function<int()> ZrodloGlebiKolorow = []() -> int {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return 32;
    QScreen *ekran = QGuiApplication::primaryScreen();
    return ekran ? ekran->depth() : 32;
};

WersjaPlikuProgramu WersjaPliku()
{
    WersjaPlikuProgramu w;
#if defined(QX_WERSJA_MAJOR) && defined(QX_WERSJA_MINOR) && defined(QX_WERSJA_RELEASE)
    w.major = QX_WERSJA_MAJOR;
    w.minor = QX_WERSJA_MINOR;
    w.release = QX_WERSJA_RELEASE;
#endif
    return w;
}

bool FolderWInstalacjiProgramu(const QString &folder)
{
    if (folder.contains(QStringLiteral("Program Files")))
        return true;
    static const char *const prefiksy[] = {"/usr/", "/opt/"};
    const QString czysty = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const char *p : prefiksy)
        if (czysty.startsWith(QLatin1String(p)))
            return true;
    return false;
}

namespace {

QString Dolacz(const QString &folder, const QString &nazwa)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + nazwa;
    return folder + QLatin1Char('/') + nazwa;
}

void UsunPlik(const QString &sciezka)
{
    QFile::remove(sciezka); // a missing file is no error
}

// First line of a text file exactly as read (no trimming), without its line end; cp1250 as
// a Windows workstation writes it (UTF-8 after a byte-order mark). A file that is there but
// cannot be read is not taken for a missing one: `powod` gets why (empty otherwise).
QString PierwszaLinia(const QString &sciezka, QString *powod)
{
    *powod = PowodNieczytelnegoPliku(sciezka);
    if (!powod->isEmpty())
        return {};
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.exists())
            *powod = QStringLiteral("nie udało się go otworzyć");
        return {};
    }
    const QString linia = WierszeUstawien(f, 1).value(0);
    // a read that failed on the way gives no line, or a line cut short: neither is the file's
    if (f.error() != QFileDevice::NoError) {
        *powod = PowodBleduPliku(EIO);
        return {};
    }
    return linia;
}

// Network mode: the program-folder files named in erasemb.cfg are deleted. A line that is
// empty, absolute, climbs with "..", or otherwise lands outside the program folder is skipped.
// A list that is there but cannot be read is said: its files stay.
void UsunPlikiZListy(const QString &folderProgramu)
{
    const QString sciezkaListy = Dolacz(folderProgramu, QStringLiteral("erasemb.cfg"));
    if (const QString powod = PowodNieczytelnegoPliku(sciezkaListy); !powod.isEmpty()) {
        KomunikatOstrzezenie(QStringLiteral("Nie można odczytać pliku %1: %2.\r\nPliki programu, które ten plik "
                                            "wymienia do usunięcia, nie zostały usunięte.")
                                 .arg(QDir::toNativeSeparators(sciezkaListy), powod),
                             QStringLiteral(" OSTRZEŻENIE"), 48);
        return;
    }
    QFile lista(sciezkaListy);
    if (!lista.open(QIODevice::ReadOnly))
        return;
    const QString korzen = QDir::cleanPath(QFileInfo(folderProgramu).absoluteFilePath());
    // The program folder as the disk has it, so that a link on the way cannot lead outside.
    QString korzenRzeczywisty = QFileInfo(korzen).canonicalFilePath();
    if (korzenRzeczywisty.isEmpty())
        korzenRzeczywisty = korzen;
    // names of files, each far shorter than a line of the settings limit (a longer line names
    // nothing and is skipped); the list is bounded too
    const QStringList linie = WierszeUstawien(lista, 10000, DlugoscLiniiUstawien, true);
    for (QString nazwa : linie) {
        nazwa.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (nazwa.trimmed().isEmpty() || QDir::isAbsolutePath(nazwa) || nazwa.startsWith(QLatin1Char('/'))
            || (nazwa.size() > 1 && nazwa.at(1) == QLatin1Char(':')))
            continue;
        if (nazwa.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            continue;
        const QString sciezka = QDir::cleanPath(korzen + QLatin1Char('/') + nazwa);
        if (!sciezka.startsWith(korzen + QLatin1Char('/')))
            continue;
        QFileInfo info(sciezka);
        if (!info.exists() || info.isDir())
            continue;
        // a link (of the file or of a folder on its way) that leads outside is skipped too
        if (!info.canonicalFilePath().startsWith(korzenRzeczywisty + QLatin1Char('/')))
            continue;
        QFile plik(sciezka);
        plik.setPermissions(plik.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        plik.remove();
    }
}

// The process's umask, read without changing it (other threads may create files): from
// /proc/self/status; -1 when it cannot be read.
int MaskaUprawnien()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linia : status.readAll().split('\n'))
        if (linia.startsWith("Umask:")) {
            bool ok = false;
            const int maska = linia.mid(6).trimmed().toInt(&ok, 8);
            return ok ? maska : -1;
        }
    return -1;
}

// The database made from the template holds the company's books: it gets no more than the
// template's read and write permissions (never execution), narrowed by the umask, and never
// any for other users. The copy goes through the routine's temporary file, created closed and
// given these permissions before it takes the database's name.
bool KopiujSzablonBazy(const QString &szablon, const QString &baza, QString *blad)
{
    QFile we(szablon);
    if (!we.open(QIODevice::ReadOnly)) {
        const QString powod = PowodNieczytelnegoPliku(szablon);
        *blad = QStringLiteral("Nie udało się odczytać szablonu %1: %2.")
                    .arg(QDir::toNativeSeparators(szablon),
                         powod.isEmpty() ? QStringLiteral("nie udało się go otworzyć") : powod);
        return false;
    }
    struct stat st {};
    int tryb = ::fstat(we.handle(), &st) == 0 ? int(st.st_mode & 0660) : 0600;
    if (const int maska = MaskaUprawnien(); maska >= 0)
        tryb &= ~maska;
    ZapisPliku plik(baza);
    plik.ograniczUprawnienia(tryb | 0600); // the user always reads and writes his own books
    bool ok = plik.otworz();
    QByteArray bufor(1 << 20, Qt::Uninitialized);
    while (ok) {
        const qint64 n = we.read(bufor.data(), bufor.size());
        if (n < 0) {
            plik.porzuc();
            *blad = QStringLiteral("Nie udało się odczytać szablonu %1: %2.")
                        .arg(QDir::toNativeSeparators(szablon), PowodBleduPliku(EIO));
            return false;
        }
        if (n == 0)
            break;
        ok = plik.write(bufor.constData(), n) == n;
    }
    if (ok && plik.zatwierdz())
        return true;
    *blad = plik.blad();
    plik.porzuc();
    return false;
}

// A database of an earlier start that other users of the computer may read (it took the umask
// then) is closed to them; the owner's and the group's permissions stay.
void ZamknijBazeDlaInnych(const QString &baza)
{
    const QByteArray p = QFile::encodeName(baza);
    struct stat st {};
    if (::stat(p.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0007))
        ::chmod(p.constData(), st.st_mode & 07770);
}

// The smallest file-size limit of the session (ulimit -f) the program works under with a local
// database. The embedded engine keeps its lock table (1 MB at the engine's default, growing
// in steps of 1 MB while more processes and transactions use the database), its event and
// monitoring tables in files of the lock folder that it maps into memory: when such a file
// cannot grow, the process ends at once with a bus error (SIGBUS), without a word and in the
// middle of its work. 16 MB leaves those tables room many times over what two or three
// windows of the program use; the database file itself, when it reaches the limit, only fails
// its writes, which the program reports.
constexpr quint64 NajmniejszyLimitRozmiaruPliku = quint64(16) << 20;

// The file-size limit of the session in bytes; false when there is none.
bool LimitRozmiaruPliku(quint64 *bajty)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    *bajty = quint64(limit.rlim_cur);
    return true;
}

QString TekstRozmiaru(quint64 bajty)
{
    if (bajty >= (quint64(1) << 20) && bajty % (quint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bajty >> 20);
    if (bajty % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bajty / 1024);
    return QStringLiteral("%1 B").arg(bajty);
}

} // namespace

QString TekstLimituRozmiaruPliku(quint64 limit)
{
    const QString ulimit = limit % 1024 == 0 ? QStringLiteral(" (ulimit -f %1)").arg(limit / 1024) : QString();
    return QStringLiteral("Ta sesja pozwala zapisywać pliki najwyżej do %1%2.\r\nSilnik bazy danych nie może przy "
                          "takim ograniczeniu powiększać swoich plików roboczych i pliku bazy: program zakończyłby się "
                          "w trakcie pracy bez ostrzeżenia.\r\nProgram potrzebuje co najmniej %3 (zalecane: bez "
                          "ograniczenia) i nie zostanie uruchomiony.\r\nProszę zwiększyć ograniczenie (np. poleceniem "
                          "„ulimit -f unlimited” przed uruchomieniem programu) i uruchomić program ponownie.")
        .arg(TekstRozmiaru(limit), ulimit, TekstRozmiaru(NajmniejszyLimitRozmiaruPliku));
}

WynikStartu InicjalizacjaZmiennych(const QStringList &argumenty)
{
    UstawieniaPrzeczytane = false;

    // 1. version strings
    const WersjaPlikuProgramu w = WersjaPliku();
    WersjaProgramu = QStringLiteral("ver.") + QString::number(w.major) + QLatin1Char('.')
                     + LiczbaZZerami(w.minor, 2);
    WersjaPelna = QString::number(w.major) + QLatin1Char('.') + LiczbaZZerami(w.minor, 2)
                  + QLatin1Char('.') + LiczbaZZerami(w.release, 2);
    Rewizja = LiczbaZZerami(w.release, 2);

    // 2. start values
    UstawWartosciPoczatkowe();
    NazwaDystrybutora = QStringLiteral("Zakład Usług Informatycznych BREVANT");

    // 3. date formats: every date is written with FormatDaty, amounts with the no-break space

    // 4. program and working folders
    DyskWindows = QDir::homePath();
    FolderProgramu = ZrodloFolderuProgramu();
    if (!FolderProgramu.endsWith(QLatin1Char('/')))
        FolderProgramu += QLatin1Char('/');
    FolderRoboczy = DyskWindows + QStringLiteral("/Brevant/Folder roboczy Quorvex");
    const QString parametr1 = argumenty.value(0);
    if (!parametr1.isEmpty())
        FolderRoboczy = parametr1;

    // 5. leftovers of an update
    UsunPlik(Dolacz(FolderRoboczy, QStringLiteral("instupd.bat")));
    UsunPlik(Dolacz(FolderRoboczy, QStringLiteral("quorvexupd.exe")));

    // 6. refusal 1: started from the distribution folder
    if (FolderProgramu.toUpper().contains(QStringLiteral("DYSTRYBUCJA"))) {
        PokazKomunikat(QStringLiteral("Nie można uruchamiać programu z katalogu DYSTRYBUCJA ! Usuń CONFIG.INI"),
                       QStringLiteral("UWAGA"), 0);
        return WynikStartu::Odmowa;
    }

    // 7. refusal 2: a display below 256 colours
    if (parametr1.toUpper() != QStringLiteral("NC") && ZrodloGlebiKolorow() < 8) {
        PokazKomunikat(QStringLiteral("Program może działać jedynie w trybie 256 kolorów (lub więcej).\r\n"
                                      "Proszę zmienić ustawienia karty graficznej i ponownie uruchomić program"),
                       QStringLiteral("Nieprawidłowe ustawienie dla karty graficznej"), 64);
        return WynikStartu::Odmowa;
    }

    // 8. web host, report folder, lists
    DomenaWitryny = QStringLiteral("www.brevant.pl");
    FolderWydrukow = FolderSpecjalny(5);
    ListaGrup.clear();
    NazwyRejestrow = QStringList{QStringLiteral("sprzedaż"), QStringLiteral("zakupy"),
                                 QStringLiteral("rachunki walutowe")};

    // 9. service mode
    TrybSerwisowy = QFileInfo::exists(FolderProgramu + QStringLiteral("Serwis.txt"));

    // 10. data folder
    const QString wspolne = FolderSpecjalny(35) + QStringLiteral("/Brevant/Quorvex/Dane");
    FolderDanych = QFileInfo(wspolne).isDir() ? wspolne : FolderProgramu + QStringLiteral("dane");

    // 11. network or local database. A fnet.cfg that is there but cannot be read names a
    // database this workstation cannot know: the start is refused rather than the day's work
    // going into the local database.
    const QString fnet = FolderProgramu + QStringLiteral("fnet.cfg");
    QString powodFnet;
    LokalizacjaSieciowa = PierwszaLinia(fnet, &powodFnet);
    if (!powodFnet.isEmpty()) {
        LokalizacjaSieciowa.clear();
        KomunikatBlad(QStringLiteral("Nie można odczytać pliku %1: %2.\r\nTen plik wskazuje bazę danych na serwerze, "
                                     "z którą pracuje to stanowisko; bez niego program otworzyłby bazę lokalną. "
                                     "Program nie zostanie uruchomiony.\r\nProszę poprawić plik lub jego uprawnienia "
                                     "(albo usunąć plik, jeśli stanowisko ma pracować na bazie lokalnej) i uruchomić "
                                     "program ponownie.")
                          .arg(QDir::toNativeSeparators(fnet), powodFnet),
                      QStringLiteral(" BŁĄD !"), 16);
        return WynikStartu::Odmowa;
    }
    const bool siec = !LokalizacjaSieciowa.trimmed().isEmpty();
    LokalizacjaBazy = siec ? LokalizacjaSieciowa : FolderDanych;

    // a file-size limit the embedded engine cannot work under (a database on a server is not
    // concerned: nothing of the engine runs here then)
    if (!siec) {
        quint64 limit = 0;
        if (LimitRozmiaruPliku(&limit) && limit < NajmniejszyLimitRozmiaruPliku) {
            KomunikatBlad(TekstLimituRozmiaruPliku(limit), QStringLiteral(" BŁĄD !"), 16);
            return WynikStartu::Odmowa;
        }
    }

    // 12. data and working folders
    QDir().mkpath(FolderDanych);
    QDir().mkpath(FolderRoboczy);

    if (siec) {
        // 13. network mode: files of a local installation that must go
        UsunPlikiZListy(FolderProgramu);
    } else {
        // 14. local mode: the database file, from the template on the first start. The template
        // stays in the program folder: the folder is shared, the data folder is each user's,
        // and every new data folder needs it again.
        const QString baza = Dolacz(FolderDanych, QStringLiteral("qx.fdb"));
        const QString szablon = FolderProgramu + QStringLiteral("qx");
        // what a restore or a load killed on the way left beside the database (tens of MB);
        // the file of one still at work in another program is held and stays
        UsunPorzuconyPlik(baza + QLatin1Char('_'));
        UsunPorzuconePlikiTymczasowe(baza);
        if (QFileInfo::exists(baza)) {
            ZamknijBazeDlaInnych(baza);
        } else {
            if (QFileInfo::exists(szablon)) {
                QString blad;
                if (KopiujSzablonBazy(szablon, baza, &blad))
                    KomunikatSerwisowy(QStringLiteral("Instalacja nowej bazy"));
                else
                    // the connection that follows fails for want of the file: say why it is missing
                    KomunikatBlad(QStringLiteral("Nie udało się utworzyć pliku bazy danych ") + baza
                                      + QStringLiteral(" z szablonu programu.\r\n") + blad,
                                  QStringLiteral(" BŁĄD !"), 16);
            } else {
                KomunikatBlad(QStringLiteral("Brak szablonu bazy. Proszę o kontakt z ZUI BREVANT."),
                              QStringLiteral(" BŁĄD !"), 16);
            }
        }
    }

    // 15. a data folder where programs are installed
    if (FolderWInstalacjiProgramu(FolderDanych)) {
        KomunikatOstrzezenie(
            QStringLiteral("Prawdopodobnie program zainstalowany jest w niewłaściwym\r\nfolderze -> ")
                + FolderProgramu + QStringLiteral("\r\n")
                + QStringLiteral("Może to w przyszłości skutkować nawet utratą danych !!!") + QStringLiteral("\r\n")
                + QStringLiteral("Zalecane jest przeniesienie programu do innego folderu") + QStringLiteral("\r\n")
                + QStringLiteral("poza \"Program Files\", np. -> C:\\Brevant\\Quorvex") + QStringLiteral("\r\n")
                + QStringLiteral("W razie wątpliwości proszę o kontakt z ZUI BREVANT."),
            QStringLiteral(" OSTRZEŻENIE"), 48);
    }

    // 16. settings. A file that is there but cannot be read (no permission, a folder in its
    // place) is said: the run goes on its defaults and the end leaves the file as it is.
    g_nieczytelne = {};
    QStringList nieczytelne;
    auto zapamietaj = [&nieczytelne](const QString &sciezka, const QString &powod, bool *flaga) {
        *flaga = !powod.isEmpty();
        if (*flaga)
            nieczytelne << QDir::toNativeSeparators(ZnajdzPlikBezWielkosciLiter(sciezka)) + QStringLiteral(": ")
                               + powod;
    };
    zapamietaj(SciezkaConfigWspolny(), CzytajConfigWspolny(), &g_nieczytelne.wspolny);
    zapamietaj(SciezkaConfigLokalny(), CzytajConfigLokalny(), &g_nieczytelne.lokalny);
    const QString styl = Dolacz(FolderRoboczy, QStringLiteral("Styl.txt"));
    zapamietaj(styl, PowodNieczytelnegoPliku(ZnajdzPlikBezWielkosciLiter(styl)), &g_nieczytelne.styl);
    StylProgramu = CzytajStyl(FolderRoboczy);
    UstawieniaPrzeczytane = true;
    if (!nieczytelne.isEmpty()) {
        const bool jeden = nieczytelne.size() == 1;
        KomunikatOstrzezenie((jeden ? QStringLiteral("Nie można odczytać pliku ustawień:\r\n")
                                    : QStringLiteral("Nie można odczytać plików ustawień:\r\n"))
                                 + nieczytelne.join(QStringLiteral("\r\n"))
                                 + (jeden ? QStringLiteral("\r\nProgram działa na ustawieniach domyślnych i nie zapisze "
                                                           "tego pliku: zmiany ustawień z tej sesji nie zostaną w nim "
                                                           "zachowane.")
                                          : QStringLiteral("\r\nProgram działa na ustawieniach domyślnych i nie zapisze "
                                                           "tych plików: zmiany ustawień z tej sesji nie zostaną w nich "
                                                           "zachowane.")),
                             QStringLiteral(" OSTRZEŻENIE"), 48);
    }
    return WynikStartu::Dalej;
}

void FinalizacjaZmiennych(bool pokazBledy)
{
    ListaGrup.clear();
    NazwyRejestrow.clear();
    if (UstawieniaPrzeczytane) {
        // every failure is recorded by the writers (BledyZapisuUstawien); a file the start
        // could not read was said then and is left as it is
        if (!g_nieczytelne.wspolny)
            ZapiszConfigWspolny();
        if (!g_nieczytelne.lokalny)
            ZapiszConfigLokalny();
        if (!g_nieczytelne.styl)
            ZapiszStyl(StylProgramu, FolderRoboczy);
    }
    if (UsunUkladKolumn) {
        const QString widok = Dolacz(FolderRoboczy, QStringLiteral("widok.ini"));
        QFile::remove(widok);
        ZapisanoUstawienia(widok);
    }
    // a file that could not be written is named to the user, not lost in silence
    const QStringList bledy = BledyZapisuUstawien();
    if (bledy.isEmpty())
        return;
    if (pokazBledy) {
        KomunikatBlad(QStringLiteral("Nie udało się zapisać ustawień programu. Zmiany ustawień nie zostały "
                                     "zachowane w tych plikach:\r\n")
                      + bledy.join(QStringLiteral("\r\n")));
        return;
    }
    // no window can show a box at this end (the session is closing): the event log keeps it
    for (const QString &b : bledy) {
        ZapiszLogProgramu(QStringLiteral("nie zapisano ustawień"), b);
        std::fprintf(stderr, "%s\n", qUtf8Printable(b));
    }
}
