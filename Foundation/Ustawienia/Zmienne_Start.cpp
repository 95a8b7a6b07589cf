#include "Ustawienia/Start.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

bool UstawieniaPrzeczytane = false;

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
// a Windows workstation writes it (UTF-8 after a byte-order mark).
QString PierwszaLinia(const QString &sciezka, bool *jest)
{
    QFile f(sciezka);
    *jest = f.open(QIODevice::ReadOnly);
    if (!*jest)
        return {};
    QByteArray linia = f.readLine();
    while (linia.endsWith('\n') || linia.endsWith('\r'))
        linia.chop(1);
    return ZPlikuAnsi(linia);
}

// Network mode: the program-folder files named in erasemb.cfg are deleted. A line that is
// empty, absolute, climbs with "..", or otherwise lands outside the program folder is skipped.
void UsunPlikiZListy(const QString &folderProgramu)
{
    QFile lista(Dolacz(folderProgramu, QStringLiteral("erasemb.cfg")));
    if (!lista.open(QIODevice::ReadOnly))
        return;
    const QString korzen = QDir::cleanPath(QFileInfo(folderProgramu).absoluteFilePath());
    // The program folder as the disk has it, so that a link on the way cannot lead outside.
    QString korzenRzeczywisty = QFileInfo(korzen).canonicalFilePath();
    if (korzenRzeczywisty.isEmpty())
        korzenRzeczywisty = korzen;
    const QStringList linie = ZPlikuAnsi(lista.readAll()).split(QLatin1Char('\n'));
    for (QString linia : linie) {
        while (linia.endsWith(QLatin1Char('\r')))
            linia.chop(1);
        QString nazwa = linia;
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

} // namespace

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
        PokazKomunikat(QStringLiteral("Nie można uruchamiac programu z katalogu DYSTRYBUCJA ! Usuń CONFIG.INI"),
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

    // 11. network or local database
    bool jestFnet = false;
    LokalizacjaSieciowa = PierwszaLinia(FolderProgramu + QStringLiteral("fnet.cfg"), &jestFnet);
    const bool siec = !LokalizacjaSieciowa.trimmed().isEmpty();
    LokalizacjaBazy = siec ? LokalizacjaSieciowa : FolderDanych;

    // 12. data and working folders
    QDir().mkpath(FolderDanych);
    QDir().mkpath(FolderRoboczy);

    if (siec) {
        // 13. network mode: files of a local installation that must go
        UsunPlikiZListy(FolderProgramu);
    } else {
        // 14. local mode: the database file, from the template on the first start
        const QString baza = Dolacz(FolderDanych, QStringLiteral("qx.fdb"));
        const QString szablon = FolderProgramu + QStringLiteral("qx");
        if (QFileInfo::exists(baza)) {
            UsunPlik(szablon);
        } else if (QFileInfo::exists(szablon)) {
            if (KopiujPlik(szablon, baza))
                KomunikatSerwisowy(QStringLiteral("Instalacja nowej bazy"));
        } else {
            KomunikatBlad(QStringLiteral("Brak szablonu bazy. Proszę o kontakt z ZUI BREVANT."),
                          QStringLiteral(" BŁĄD !"), 16);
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

    // 16. settings
    CzytajConfigWspolny();
    CzytajConfigLokalny();
    StylProgramu = CzytajStyl(FolderRoboczy);
    UstawieniaPrzeczytane = true;
    return WynikStartu::Dalej;
}

void FinalizacjaZmiennych()
{
    ListaGrup.clear();
    NazwyRejestrow.clear();
    if (UstawieniaPrzeczytane) {
        // a file that cannot be written is named to the user, not lost in silence
        QStringList nieudane;
        if (!ZapiszConfigWspolny())
            nieudane << SciezkaConfigWspolny();
        if (!ZapiszConfigLokalny())
            nieudane << SciezkaConfigLokalny();
        if (!ZapiszStyl(StylProgramu, FolderRoboczy))
            nieudane << Dolacz(FolderRoboczy, QStringLiteral("Styl.txt"));
        if (!nieudane.isEmpty())
            KomunikatBlad(QStringLiteral("Nie udało się zapisać ustawień programu:\r\n")
                          + nieudane.join(QStringLiteral("\r\n")));
    }
    if (UsunUkladKolumn)
        QFile::remove(Dolacz(FolderRoboczy, QStringLiteral("widok.ini")));
}
