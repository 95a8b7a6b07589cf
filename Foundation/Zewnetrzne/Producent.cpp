/*
 * Builds the addresses of the maker's server and keeps the program in touch with it. It reads text
 * files from there as cp1250 lines, finds the notice current on a given day and fetches it. It
 * compares the program's version with the server's list and prepares an updater script. Two pieces
 * of state link the update steps. ZaplanujAktualizacje sets a flag that
 * UruchomZaplanowanaAktualizacje consumes once at the program's end, starting the script that
 * UtworzSkryptAktualizacji wrote. A replaceable starter can stand in for the detached /bin/sh
 * process.
 */
#include "Zewnetrzne/Producent.h"

#include "Kursy/Pobieranie.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

// Can be set at run time to override the download base. When it is empty, AdresProducenta falls
// back to QX_PRODUCENT_ADRES and then to DomenaWitryny.
QString AdresSerweraProducenta;

namespace {

// Set by ZaplanujAktualizacje, and read and cleared once by UruchomZaplanowanaAktualizacje.
bool g_aktualizacja = false;
// When set, replaces QProcess::startDetached as the starter of the script.
std::function<bool(const QString &, const QStringList &)> g_uruchom;

// The lines of a text file from the maker (Windows-made: cp1250, CR LF).
QStringList WierszePliku(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1.").arg(plik).toStdString());
    // Split at LF alone, then a trailing CR is dropped from each line. A file ending in a line
    // break gives an empty last line.
    QStringList wiersze = ZCp1250(f.readAll()).split(QLatin1Char('\n'));
    for (QString &w : wiersze)
        if (w.endsWith(QLatin1Char('\r')))
            w.chop(1);
    return wiersze;
}

QDate DataRRRRMMDD(const QString &tekst)
{
    // Only all-digit texts reach the parse, so a sign or separator among the eight characters
    // gives an invalid date.
    for (QChar z : tekst)
        if (!z.isDigit())
            return {};
    return QDate::fromString(tekst, QStringLiteral("yyyyMMdd"));
}

// The number formed by the digits of a text; -1 when it has none.
qint64 LiczbaZCyfr(const QString &tekst)
{
    qint64 n = 0;
    bool jest = false;
    for (QChar z : tekst)
        if (z >= QLatin1Char('0') && z <= QLatin1Char('9')) {
            jest = true;
            // Digits stop being added once n reaches 10^14, which keeps n far below qint64's
            // limit. For example, "qx 1.2.34" gives 1234.
            if (n < 100000000000000LL)
                n = n * 10 + (z.unicode() - '0');
        }
    return jest ? n : -1;
}

// A path inside double quotes for /bin/sh: $, `, \ and " keep a special meaning there.
QString WCudzyslowach(const QString &sciezka)
{
    QString w;
    for (QChar z : sciezka) {
        // Example: a$b"c becomes "a\$b\"c"; a single quote needs no escape inside double quotes.
        if (z == QLatin1Char('$') || z == QLatin1Char('`') || z == QLatin1Char('\\') || z == QLatin1Char('"'))
            w += QLatin1Char('\\');
        w += z;
    }
    return QLatin1Char('"') + w + QLatin1Char('"');
}

} // namespace

QString AdresProducenta(const QString &sciezka)
{
    QString baza = AdresSerweraProducenta;
    if (baza.isEmpty())
        baza = qEnvironmentVariable("QX_PRODUCENT_ADRES");
    if (baza.isEmpty())
        baza = QStringLiteral("https://") + DomenaWitryny;
    // Trailing slashes are removed, so a path beginning with '/' joins with exactly one slash.
    while (baza.endsWith(QLatin1Char('/')))
        baza.chop(1);
    return baza + sciezka;
}

QString StronaProducenta(const QString &sciezka)
{
    return QStringLiteral("http://") + DomenaWitryny + sciezka;
}

bool KluczKomunikatuBezpieczny(const QString &klucz)
{
    // ".." is refused anywhere in the key, but single dots are allowed. Slashes and backslashes
    // are not in the allowed set, so a key cannot name a file outside the notices folder.
    if (klucz.isEmpty() || klucz.contains(QStringLiteral("..")))
        return false;
    for (QChar z : klucz)
        if (!(z.isLetterOrNumber() || z == QLatin1Char(' ') || z == QLatin1Char('-') || z == QLatin1Char('_')
              || z == QLatin1Char('.')))
            return false;
    return true;
}

QString AktualnyNumerKomunikatu(const QDate &dzis)
{
    const QString plik = FolderRoboczy + QStringLiteral("/NrKomunikatu.txt");
    if (!PobierzPlikBezKomunikatu(AdresProducenta(SciezkaIndeksuKomunikatow), plik) || !QFileInfo::exists(plik))
        return {};
    QString klucz;
    for (const QString &wiersz : WierszePliku(plik)) {
        // A line counts when its first 15 characters are "NumerKomunikatu". The character after
        // them is skipped, and the rest holds both the date range and the key.
        if (wiersz.left(15) != QLatin1String("NumerKomunikatu"))
            continue;
        const QString reszta = wiersz.mid(16);
        // The rest must hold more than 15 characters after trimming: eight digits of the last day,
        // eight of the first day, and more after them.
        if (reszta.trimmed().size() <= 15)
            continue;
        const QDate ostatni = DataRRRRMMDD(reszta.mid(0, 8));
        const QDate pierwszy = DataRRRRMMDD(reszta.mid(8, 8));
        if (!ostatni.isValid() || !pierwszy.isValid())
            continue;
        // The key is the whole rest, dates included, so all of it must be usable as a file name.
        if (!KluczKomunikatuBezpieczny(reszta))
            continue;
        // Each line whose range covers dzis replaces any earlier match.
        if (pierwszy <= dzis && dzis <= ostatni)
            klucz = reszta;
    }
    return klucz;
}

void PobierzKomunikat(const QString &klucz)
{
    const QString folder = FolderRoboczy + QStringLiteral("/komunikaty");
    // The folder is created even when there is no key to fetch.
    QDir().mkpath(folder);
    if (klucz.isEmpty() || !KluczKomunikatuBezpieczny(klucz))
        return;
    const QString plik = folder + QLatin1Char('/') + klucz + QStringLiteral(".txt");
    // A notice already on disk is neither fetched nor copied again.
    if (QFileInfo::exists(plik))
        return;
    const QString adres = AdresProducenta(SciezkaKomunikatow) + QString::fromLatin1(QUrl::toPercentEncoding(klucz))
                          + QStringLiteral(".txt");
    if (!PobierzPlikBezKomunikatu(adres, plik) || !QFileInfo::exists(plik))
        return;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1.").arg(plik).toStdString());
    // Only a file whose first three bytes are "***" is copied to komunikat.txt.
    const bool doPokazania = f.read(3) == "***";
    f.close();
    if (!doPokazania)
        return;
    QString blad;
    if (!KopiujPlikBezpiecznie(plik, folder + QStringLiteral("/komunikat.txt"), &blad))
        throw std::runtime_error(
            (QStringLiteral("Nie można zapisać komunikatu w folderze %1.\r\n").arg(folder) + blad).toStdString());
}

bool SprawdzNowaWersje()
{
    const QString plik = FolderRoboczy + QStringLiteral("/wersje.dat");
    WynikPobrania pobranie;
    if (!PobierzPlik(AdresProducenta(SciezkaListyWersji), plik, NajwiekszePobranie, &pobranie)) {
        // a failed download says nothing here, but an address the program refuses is the
        // configuration's fault, which the user must hear of
        if (pobranie.bezSzyfrowania)
            KomunikatBlad(QStringLiteral("Nie można sprawdzić, czy jest dostępna nowa wersja programu.\r\n")
                          + pobranie.powod + QLatin1Char('.'));
        return false;
    }
    // Removes the downloaded list on every later exit, whether it returns or throws.
    struct Usun {
        QString plik;
        ~Usun() { QFile::remove(plik); }
    } usun{plik};
    const QStringList wiersze = WierszePliku(plik);
    if (wiersze.isEmpty() || wiersze.first() != QLatin1String("plikwersji"))
        return false;
    QString linia;
    bool jest = false;
    // The first line after the header that starts with "qx" is taken as the version line; the
    // other lines are ignored.
    for (int i = 1; i < wiersze.size(); ++i)
        if (wiersze.at(i).left(2) == QLatin1String("qx")) {
            linia = wiersze.at(i);
            jest = true;
            break;
        }
    if (!jest)
        return false;
    const qint64 wlasna = LiczbaZCyfr(WersjaProgramu);
    const qint64 serwera = LiczbaZCyfr(linia);
    if (serwera < 0)
        throw std::runtime_error(QStringLiteral("Błędny numer wersji na serwerze: \"%1\".").arg(linia).toStdString());
    // Only a strictly greater own number ends here; an equal number still reaches the question.
    if (wlasna > serwera) {
        KomunikatInformacja(QStringLiteral("Brak nowej wersji programu."));
        return false;
    }
    // Fixed slices of the two version texts, shown to the user only; the comparison above uses the
    // digits.
    const QString tekstWlasny = WersjaProgramu.mid(4, 7);
    const QString tekstSerwera = linia.mid(3, 7);
    return KomunikatPytanie(QStringLiteral("Państwa aktualna wersja to: ") + tekstWlasny + QStringLiteral("\r\n")
                            + QStringLiteral("Wersja dostępna na serwerze to: ") + tekstSerwera + QStringLiteral("\r\n")
                            + QStringLiteral("\r\n") + QStringLiteral("Czy pobrać i zainstalować aktualizację ?"))
           == KomunikatIdTak;
}

QString PlikInstalatora() { return FolderRoboczy + QStringLiteral("/quorvexupd.exe"); }

QString PlikSkryptuAktualizacji() { return FolderRoboczy + QStringLiteral("/instupd.bat"); }

bool UtworzSkryptAktualizacji(QString *blad)
{
    const QString instalator = PlikInstalatora();
    // The owner and user execute bits are added only when the installer already exists; the script
    // is written either way.
    if (QFileInfo::exists(instalator))
        QFile::setPermissions(instalator, QFile::permissions(instalator) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return ZapiszPlikBezpiecznie(PlikSkryptuAktualizacji(), WCudzyslowach(instalator).toUtf8() + '\n', blad);
}

void ZaplanujAktualizacje() { g_aktualizacja = true; }

bool AktualizacjaZaplanowana() { return g_aktualizacja; }

void UstawUruchamianieSkryptu(std::function<bool(const QString &, const QStringList &)> uruchom)
{
    g_uruchom = std::move(uruchom);
}

void UruchomZaplanowanaAktualizacje()
{
    if (!g_aktualizacja)
        return;
    // The flag is cleared before starting, so a second call does nothing even if the start failed.
    g_aktualizacja = false;
    const QStringList argumenty{PlikSkryptuAktualizacji()};
    // The starter's result is ignored, and only the default start runs in FolderRoboczy.
    if (g_uruchom)
        g_uruchom(QStringLiteral("/bin/sh"), argumenty);
    else
        QProcess::startDetached(QStringLiteral("/bin/sh"), argumenty, FolderRoboczy);
}
