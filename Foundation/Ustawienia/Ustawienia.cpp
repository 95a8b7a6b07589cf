/*
 * Binds global variables to the keys of two Config.ini files through tables. Reading fills each
 * variable from its key; writing rereads the file and updates only those keys. The file also keeps
 * the style name in Styl.txt and column widths in INI sections. It stores the start-up password as
 * a salted PBKDF2 hash and replaces the older reversible form as soon as it is read. It also
 * derives a daily master code by HMAC from a key file, used only after checking the file's owner
 * and permissions. Failed settings writes go into the shared list kept with PlikIni.
 */
#include "Ustawienia/Ustawienia.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/PlikIni.h"
#include "Ustawienia/Zmienne.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtEndian>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every Config.ini key of both tables lives in this one section.
const QString SekcjaUstawien = QStringLiteral("Ustawienia");
const QString StylDomyslny = QStringLiteral("Iceberg Classico");

// One key of a Config.ini file bound to its global.
struct Klucz
{
    enum Rodzaj { Liczba, Logiczna, Tekst, Haslo, TylkoZapis };
    const char *nazwa;
    Rodzaj rodzaj;
    // Its type follows rodzaj, as the casts in Czytaj and Zapisz show: int for Liczba, bool for
    // Logiczna and TylkoZapis, QString for Tekst and Haslo.
    void *zmienna;
    // Only Liczba and Logiczna use it.
    int domyslna;   // integers and booleans (0/1); texts default to empty
};

// The shared file's keys, in the order in which they are written.
const std::array<Klucz, 21> KluczeWspolne = {{
    {"IDFirma", Klucz::Liczba, &IDFirma, 0},
    {"IDRachunkiWal218", Klucz::Liczba, &IDRachunkiWal218, 0},
    {"TrybPracy", Klucz::Liczba, &TrybPracy, 1},
    {"RejestrujOperacje", Klucz::Logiczna, &RejestrujOperacje, 0},
    {"CiagleWprowadzanieDokumentow", Klucz::Logiczna, &CiagleWprowadzanieDokumentow, 0},
    {"DozwoloneSaldoUjemne", Klucz::Logiczna, &DozwoloneSaldoUjemne, 0},
    {"PoIluDniachPrzypominacArchiwizacje", Klucz::Liczba, &PoIluDniachPrzypominacArchiwizacje, 7},
    {"CzasWymuszaniaArchiwizacji", Klucz::Liczba, &CzasWymuszaniaArchiwizacji, 30},
    {"WartosciImportowaneJPKFA", Klucz::Liczba, &WartosciImportowaneJPKFA, 1},
    {"EmailKlienta", Klucz::Tekst, &EmailKlienta, 0},
    {"NIPKlienta", Klucz::Tekst, &NIPKlienta, 0},
    {"PodpowiadajKontrahenta", Klucz::Logiczna, &PodpowiadajKontrahenta, 1},
    {"PokazKopiujBazeDoPliku", Klucz::Logiczna, &PokazKopiujBazeDoPliku, 0},
    {"UstawDateWalutyMT940", Klucz::Logiczna, &UstawDateWalutyMT940, 1},
    {"MT940PobierzKursWaluty", Klucz::Logiczna, &MT940PobierzKursWaluty, 1},
    {"MT940IDRodzajeTabel", Klucz::Liczba, &MT940IDRodzajeTabel, 30},
    {"UTF8MT940", Klucz::Logiczna, &UTF8MT940, 1},
    {"UstawDateWalutyJPKFA", Klucz::Logiczna, &UstawDateWalutyJPKFA, 1},
    {"UstawDateWalutyToDataUslugiJPKFA", Klucz::Logiczna, &UstawDateWalutyToDataUslugiJPKFA, 0},
    {"JPKFAPobierzKursWaluty", Klucz::Logiczna, &JPKFAPobierzKursWaluty, 0},
    {"JPKFAIDRodzajeTabel", Klucz::Liczba, &JPKFAIDRodzajeTabel, 30},
}};

// The workstation file's keys, in the order in which they are written.
const std::array<Klucz, 11> KluczeLokalne = {{
    {"Uhl", Klucz::Logiczna, &Uhl, 0},
    {"Drwsp", Klucz::Haslo, &Drwsp, 0},
    {"MetodaPobierania2024", Klucz::Liczba, &MetodaPobierania2024, 4},
    {"TrybHTTP", Klucz::TylkoZapis, &TrybHTTP, 0},
    {"DuzaData", Klucz::Logiczna, &DuzaData, 0},
    {"WydrukDoRoboczego", Klucz::Logiczna, &WydrukDoRoboczego, 1},
    {"PowtarzajOznaczenieOperacji", Klucz::Logiczna, &PowtarzajOznaczenieOperacji, 0},
    {"OpenPDF", Klucz::Logiczna, &OpenPDF, 1},
    {"EmbeddedPDF", Klucz::Logiczna, &EmbeddedPDF, 1},
    {"SOfficeFilePath", Klucz::Tekst, &SOfficeFilePath, 0},
    {"FolderPlikowPDF", Klucz::Tekst, &FolderPlikowPDF, 0},
}};

// Blank as a stored password is tested: nothing but characters up to the space (control
// characters count as blanks too).
bool PustyPoPrzycieciu(const QByteArray &b)
{
    // Bytes are compared as unsigned, so cp1250 bytes from 0x80 up count as non-blank. An empty
    // array is blank.
    for (char c : b) {
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    }
    return true;
}

bool PustyPoPrzycieciu(const QString &t)
{
    for (QChar c : t) {
        if (c.unicode() > ' ')
            return false;
    }
    return true;
}

// The stored text of Drwsp turned into the global's value.
QString HasloZPliku(const QByteArray &zapisane)
{
    // A hashed or blank stored value is kept as it is; anything else is taken to be the old
    // reversible form and decoded.
    if (zapisane.startsWith(ZnacznikSkrotuHasla) || PustyPoPrzycieciu(zapisane))
        return ZCp1250(zapisane);
    return ZCp1250(OdkodujHaslo(zapisane));
}

// The global's value turned into the stored text of Drwsp.
QByteArray HasloDoPliku(const QString &haslo)
{
    // Plain text is hashed with a fresh salt on every call, so the stored text changes on each
    // write even when the password does not.
    if (CzySkrotHasla(haslo) || PustyPoPrzycieciu(haslo))
        return DoCp1250(haslo);
    return SkrotHasla(haslo).toLatin1();
}

// The old reversible form of a password read from the file goes from it at once: anyone who
// reads the file could decode it. Only that line changes; a failure is said to the user (the
// next write of the settings tries again).
void ZastapStareHaslo(PlikIni &ini, const Klucz &k)
{
    // The global is switched to the hash only after the file is written. On failure it keeps the
    // plain text, and the next Zapisz hashes it through HasloDoPliku.
    QString &haslo = *static_cast<QString *>(k.zmienna);
    const QString skrot = SkrotHasla(haslo);
    ini.zapiszBajty(SekcjaUstawien, QString::fromLatin1(k.nazwa), skrot.toLatin1());
    QString blad;
    if (ini.zapisz(&blad)) {
        haslo = skrot;
        return;
    }
    KomunikatOstrzezenie(QStringLiteral("Hasło wejścia do programu jest zapisane w pliku %1 w dawnej postaci, którą "
                                        "da się odczytać, i nie udało się zapisać go w nowej, bezpiecznej postaci.\r\n")
                             .arg(QDir::toNativeSeparators(ini.sciezka()))
                         + blad + QStringLiteral("\r\nProgram spróbuje ponownie przy zakończeniu pracy."));
}

// A missing key gives the table default, and a TylkoZapis key always reads as false whatever the
// file holds. Returns the reason the file could not be read, which is empty when it was read or is
// missing.
QString Czytaj(const QString &sciezka, const Klucz *klucze, size_t ile)
{
    PlikIni ini(sciezka);
    const Klucz *stareHaslo = nullptr;
    for (size_t i = 0; i < ile; ++i) {
        const Klucz &k = klucze[i];
        const QString nazwa = QString::fromLatin1(k.nazwa);
        switch (k.rodzaj) {
        case Klucz::Liczba:
            *static_cast<int *>(k.zmienna) = ini.czytajLiczbe(SekcjaUstawien, nazwa, k.domyslna);
            break;
        case Klucz::Logiczna:
            *static_cast<bool *>(k.zmienna) = ini.czytajLogiczna(SekcjaUstawien, nazwa, k.domyslna != 0);
            break;
        case Klucz::Tekst:
            *static_cast<QString *>(k.zmienna) = ini.czytajTekst(SekcjaUstawien, nazwa);
            break;
        case Klucz::Haslo: {
            const QByteArray zapisane = ini.czytajBajty(SekcjaUstawien, nazwa);
            *static_cast<QString *>(k.zmienna) = HasloZPliku(zapisane);
            if (!zapisane.startsWith(ZnacznikSkrotuHasla) && !PustyPoPrzycieciu(zapisane))
                stareHaslo = &k;
            break;
        }
        case Klucz::TylkoZapis:
            *static_cast<bool *>(k.zmienna) = false;
            break;
        }
    }
    // Runs after every value is read. Reading changes nothing in ini, so the write it makes
    // differs from the file only in the password line.
    if (stareHaslo)
        ZastapStareHaslo(ini, *stareHaslo);
    return ini.powodNieczytelnosci();
}

bool Zapisz(const QString &sciezka, const Klucz *klucze, size_t ile)
{
    // Rereads the file, so keys not in the table and lines changed since the start are kept. Every
    // table key is then written in place or appended in table order.
    PlikIni ini(sciezka);
    for (size_t i = 0; i < ile; ++i) {
        const Klucz &k = klucze[i];
        const QString nazwa = QString::fromLatin1(k.nazwa);
        switch (k.rodzaj) {
        case Klucz::Liczba:
            ini.zapiszLiczbe(SekcjaUstawien, nazwa, *static_cast<const int *>(k.zmienna));
            break;
        case Klucz::Logiczna:
        case Klucz::TylkoZapis:
            ini.zapiszLogiczna(SekcjaUstawien, nazwa, *static_cast<const bool *>(k.zmienna));
            break;
        case Klucz::Tekst:
            ini.zapiszTekst(SekcjaUstawien, nazwa, *static_cast<const QString *>(k.zmienna));
            break;
        case Klucz::Haslo:
            ini.zapiszBajty(SekcjaUstawien, nazwa, HasloDoPliku(*static_cast<const QString *>(k.zmienna)));
            break;
        }
    }
    return ini.zapisz();
}

// Parameters of the "$qx1$" form: PBKDF2-HMAC-SHA256, 16 bytes of salt, 32 bytes of key.
constexpr int IteracjeSkrotu = 100000;
// Must be a multiple of 4, because SkrotHasla fills it as 32-bit words.
constexpr int DlugoscSoli = 16;
// HasloPoprawne refuses a stored hash whose decoded length is not this.
constexpr int DlugoscSkrotu = 32;

// Different lengths return at once. Otherwise every byte is visited and the OR of the XORs is zero
// only when all bytes match.
bool RowneStalyCzas(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char roznica = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        roznica |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return roznica == 0;
}

// Letter case does not matter in the start-up password: it is hashed upper-cased.
QByteArray SkrotZSola(const QString &jawne, const QByteArray &sol)
{
    // Upper-cased before UTF-8 encoding, so "abc" and "ABC" give the same hash with the same salt.
    return Pbkdf2Sha256(jawne.toUpper().toUtf8(), sol, IteracjeSkrotu, DlugoscSkrotu);
}

// Where the key of the master code is read from, and whose it must be (the tests point it
// elsewhere).
struct ZrodloKlucza
{
    QString plik = QString::fromLatin1(PlikKluczaKoduAwaryjnego);
    // Zero by default, which is the uid of root.
    uint wlasciciel = 0;
};

ZrodloKlucza &Zrodlo()
{
    static ZrodloKlucza zrodlo;
    return zrodlo;
}

constexpr int NajkrotszyKlucz = 32;
constexpr qint64 NajdluzszyPlikKlucza = 4096;

// The date is formatted as yyyy-MM-dd, and the first 8 bytes of the HMAC-SHA256, read big-endian,
// are taken modulo 10^8 and padded to 8 digits; a remainder of 1234 gives "00001234".
QString KodZKlucza(const QByteArray &klucz, const QDate &dzien)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(dzien.toString(QStringLiteral("yyyy-MM-dd")).toLatin1(),
                                                            klucz, QCryptographicHash::Sha256);
    const quint64 liczba = qFromBigEndian<quint64>(mac.constData());
    return QStringLiteral("%1").arg(liczba % 100000000ULL, 8, 10, QLatin1Char('0'));
}

} // namespace

QString SciezkaConfigWspolny()
{
    // cleanPath resolves the "..", so a data folder /srv/dane/Firma gives /srv/dane/Config.ini.
    return QDir::cleanPath(FolderDanych + QStringLiteral("/../Config.ini"));
}

QString SciezkaConfigLokalny()
{
    return FolderRoboczy + QStringLiteral("/Config.ini");
}

QString CzytajConfigWspolny()
{
    // Returns Czytaj's reason, which is empty unless the file exists but could not be read.
    return Czytaj(SciezkaConfigWspolny(), KluczeWspolne.data(), KluczeWspolne.size());
}

bool ZapiszConfigWspolny()
{
    return Zapisz(SciezkaConfigWspolny(), KluczeWspolne.data(), KluczeWspolne.size());
}

QString CzytajConfigLokalny()
{
    return Czytaj(SciezkaConfigLokalny(), KluczeLokalne.data(), KluczeLokalne.size());
}

bool ZapiszConfigLokalny()
{
    return Zapisz(SciezkaConfigLokalny(), KluczeLokalne.data(), KluczeLokalne.size());
}

QString CzytajStyl(const QString &folder)
{
    // An unreadable reason is checked before opening, so the open is never attempted on such a
    // file.
    QFile plik(ZnajdzPlikBezWielkosciLiter(folder + QStringLiteral("/Styl.txt")));
    const bool nieczytelny = !PowodNieczytelnegoPliku(plik.fileName()).isEmpty();
    // Only a file that is missing and has no unreadable reason gives the default style.
    if (!plik.exists() && !nieczytelny)
        return StylDomyslny;
    // one that is there but cannot be read (a pipe is not waited for) names no style
    if (nieczytelny || !plik.open(QIODevice::ReadOnly))
        return QString();
    // a style name is short: a runaway first line is not read whole
    return WierszeUstawien(plik, 1).value(0);
}

bool ZapiszStyl(const QString &styl, const QString &folder, QString *blad)
{
    QString jedna = styl;
    // The name is kept on one line: CR and LF become spaces before it is written in cp1250 with CR
    // LF.
    jedna.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString plik = ZnajdzPlikBezWielkosciLiter(folder + QStringLiteral("/Styl.txt"));
    QString powod;
    if (!ZapiszPlikBezpiecznie(plik, DoCp1250(jedna) + "\r\n", &powod)) {
        ZglosBladZapisuUstawien(plik, powod);
        if (blad)
            *blad = powod;
        return false;
    }
    ZapisanoUstawienia(plik);
    return true;
}

// Reverses the bytes and adds 1 to each, modulo 256: "AB" becomes "CB". A blank input gives an
// empty result.
QByteArray ZakodujHaslo(const QByteArray &jawne)
{
    if (PustyPoPrzycieciu(jawne))
        return {};
    QByteArray wynik;
    wynik.reserve(jawne.size());
    for (qsizetype i = jawne.size() - 1; i >= 0; --i)
        wynik.append(static_cast<char>(static_cast<unsigned char>(jawne.at(i)) + 1));   // 255 -> 0
    return wynik;
}

// The inverse of ZakodujHaslo: "CB" is reversed to "BC", then 1 is subtracted from each byte,
// giving "AB".
QByteArray OdkodujHaslo(const QByteArray &zapisane)
{
    if (PustyPoPrzycieciu(zapisane))
        return {};
    QByteArray wynik;
    wynik.reserve(zapisane.size());
    for (qsizetype i = zapisane.size() - 1; i >= 0; --i)
        wynik.append(static_cast<char>(static_cast<unsigned char>(zapisane.at(i)) - 1));  // 0 -> 255
    return wynik;
}

// Block i is the XOR of U1..Un, where U1 = HMAC(salt || i as 4 bytes big-endian) and each later U
// is the HMAC of the one before. Blocks are joined and cut to dlugosc, so a 32-byte length needs
// one block and a non-positive one gives an empty result.
QByteArray Pbkdf2Sha256(const QByteArray &haslo, const QByteArray &sol, int iteracje, int dlugosc)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, haslo);
    QByteArray wynik;
    for (quint32 blok = 1; wynik.size() < dlugosc; ++blok) {
        char numer[4];
        qToBigEndian(blok, numer);
        mac.reset();
        mac.addData(sol);
        mac.addData(numer, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iteracje; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = static_cast<char>(t.at(j) ^ u.at(j));
        }
        wynik += t;
    }
    return wynik.left(dlugosc);
}

bool CzySkrotHasla(const QString &tekst)
{
    return tekst.startsWith(QLatin1String(ZnacznikSkrotuHasla));
}

QString SkrotHasla(const QString &jawne)
{
    QByteArray sol(DlugoscSoli, Qt::Uninitialized);
    // Fills 16 bytes from the system random source as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sol.data()), DlugoscSoli / 4);
    // The stored form is the marker, the base64 salt, '$', then the base64 hash.
    return QLatin1String(ZnacznikSkrotuHasla) + QString::fromLatin1(sol.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(SkrotZSola(jawne, sol).toBase64());
}

bool HasloPoprawne(const QString &wpisane)
{
    // A password not stored as a hash is compared with the input, both upper-cased.
    if (!CzySkrotHasla(Drwsp))
        return RowneStalyCzas(wpisane.toUpper().toUtf8(), Drwsp.toUpper().toUtf8());
    const QStringList czesci = Drwsp.mid(int(qstrlen(ZnacznikSkrotuHasla))).split(QLatin1Char('$'));
    if (czesci.size() != 2)
        return false;
    const auto sol = QByteArray::fromBase64Encoding(czesci.at(0).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto skrot = QByteArray::fromBase64Encoding(czesci.at(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Refuses bad base64, an empty salt or a hash not of DlugoscSkrotu bytes.
    if (!sol || !skrot || sol.decoded.isEmpty() || skrot.decoded.size() != DlugoscSkrotu)
        return false;
    return RowneStalyCzas(SkrotZSola(wpisane, sol.decoded), skrot.decoded);
}

void UstawZrodloKluczaKoduAwaryjnego(const QString &plik, uint wlasciciel)
{
    // An empty path restores the default file and owner.
    Zrodlo() = plik.isEmpty() ? ZrodloKlucza{} : ZrodloKlucza{plik, wlasciciel};
}

QByteArray KluczKoduAwaryjnego(QString *powod)
{
    const ZrodloKlucza zrodlo = Zrodlo();
    const QString nazwa = QDir::toNativeSeparators(zrodlo.plik);
    auto odmowa = [&](const QString &dlaczego) {
        if (powod)
            *powod = QStringLiteral("Plik klucza kodu awaryjnego %1 nie został użyty: %2").arg(nazwa, dlaczego);
        return QByteArray();
    };
    if (powod)
        powod->clear();
    const QByteArray n = QFile::encodeName(zrodlo.plik);
    struct stat st {};
    // lstat sees a symbolic link as itself, so S_ISREG below refuses one. A missing file gives an
    // empty key with the reason left cleared, so nothing is logged.
    if (::lstat(n.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {}; // no key installed: no master code
        return odmowa(PowodBleduPliku(errno) + QLatin1Char('.'));
    }
    // the key decides who may enter without the password: only the administrator may set it
    const auto zmienialnyPrzezInnych = [](const struct stat &s) { return (s.st_mode & (S_IWGRP | S_IWOTH)) != 0; };
    struct stat folder {};
    const QByteArray f = QFile::encodeName(QFileInfo(zrodlo.plik).absolutePath());
    // The folder must be a real directory owned by the expected uid, with no group or other write
    // bit.
    if (::lstat(f.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != zrodlo.wlasciciel
        || zmienialnyPrzezInnych(folder))
        return odmowa(QStringLiteral("jego folder musi należeć do administratora (root) i nikt inny nie może w nim "
                                     "zapisywać."));
    if (!S_ISREG(st.st_mode))
        return odmowa(QStringLiteral("to nie jest zwykły plik (np. dowiązanie)."));
    // O_NOFOLLOW refuses a link put in place after the lstat, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    const int fd = ::open(n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return odmowa(PowodBleduPliku(errno) + QLatin1Char('.'));
    struct stat otwarty {};
    QByteArray tresc;
    // Device and inode are compared with the lstat result, so a file replaced between the two
    // calls is refused.
    const bool tenSam = ::fstat(fd, &otwarty) == 0 && otwarty.st_dev == st.st_dev && otwarty.st_ino == st.st_ino;
    if (tenSam && otwarty.st_size <= NajdluzszyPlikKlucza) {
        // The buffer is one byte over the limit, so a file that grew after fstat shows up as too
        // long. A file over the limit at fstat is not read at all, and its empty content then
        // fails the length check.
        tresc.resize(NajdluzszyPlikKlucza + 1);
        const ssize_t ile = ::read(fd, tresc.data(), size_t(tresc.size()));
        // A failed read leaves empty content, which the length check refuses.
        tresc.resize(ile > 0 ? qsizetype(ile) : 0);
    }
    ::close(fd);
    if (!tenSam)
        return odmowa(QStringLiteral("plik zmienił się podczas odczytu."));
    if (otwarty.st_uid != zrodlo.wlasciciel)
        return odmowa(QStringLiteral("plik musi należeć do administratora (root)."));
    if (zmienialnyPrzezInnych(otwarty))
        return odmowa(QStringLiteral("mogą go zmieniać inni użytkownicy niż administrator (dozwolone uprawnienia: "
                                     "0600 lub 0640)."));
    if (otwarty.st_mode & S_IROTH)
        return odmowa(QStringLiteral("mogą go odczytać wszyscy użytkownicy (dozwolone uprawnienia: 0600 lub 0640)."));
    // The key is the first line, trimmed; anything after the first newline is ignored.
    const QByteArray klucz = tresc.left(tresc.indexOf('\n') < 0 ? tresc.size() : tresc.indexOf('\n')).trimmed();
    if (tresc.size() > NajdluzszyPlikKlucza || klucz.size() < NajkrotszyKlucz)
        return odmowa(QStringLiteral("klucz musi być jednym wierszem o długości od %1 znaków.").arg(NajkrotszyKlucz));
    return klucz;
}

QString KodAwaryjnyHasla(const QDate &dzien)
{
    // Reasons for refusing the key are dropped here; an empty result means no code.
    const QByteArray klucz = KluczKoduAwaryjnego();
    return klucz.isEmpty() ? QString() : KodZKlucza(klucz, dzien);
}

bool KodAwaryjnyPrzyjety(const QString &wpisane, const QDate &dzien)
{
    // Empty input is never accepted, even before the key is looked at.
    if (wpisane.isEmpty())
        return false;
    QString powod;
    const QByteArray klucz = KluczKoduAwaryjnego(&powod);
    if (klucz.isEmpty()) {
        // the administrator learns from the log why the master code does not work
        if (!powod.isEmpty())
            ZapiszLogProgramu(QStringLiteral("kod awaryjny niedostępny"), powod);
        return false;
    }
    // The input is compared with the 8-digit code for the given day.
    return RowneStalyCzas(wpisane.toUtf8(), KodZKlucza(klucz, dzien).toUtf8());
}

QVector<int> CzytajSzerokosciKolumn(const QString &sekcja, const QString &plikIni, int liczbaKolumn)
{
    // A negative count gives an empty vector; a missing file gives zeros.
    QVector<int> szerokosci(qMax(liczbaKolumn, 0), 0);
    const PlikIni ini(plikIni);
    if (!ini.istnieje())
        return szerokosci;
    for (int i = 0; i < szerokosci.size(); ++i)
        szerokosci[i] = qMax(ini.czytajLiczbe(sekcja, QString::number(i), 0), 0);
    return szerokosci;
}

bool ZapiszSzerokosciKolumn(const QString &sekcja, const QString &plikIni, const QVector<int> &szerokosci)
{
    PlikIni ini(plikIni);
    for (int i = 0; i < szerokosci.size(); ++i) {
        // Zero or negative widths write nothing, so any width already in the file stays.
        if (szerokosci.at(i) > 0)
            ini.zapiszLiczbe(sekcja, QString::number(i), szerokosci.at(i));
    }
    return ini.zapisz();
}

bool CzyDuzaData()
{
    return DuzaData;
}

bool NiezerowaKwota(Money x)
{
    return x != 0;
}

QString FolderSpecjalny(int numer)
{
    // Any number other than 5, 35 and 36 gives an empty string.
    switch (numer) {
    case 5:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 35:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 36:
        return QDir::homePath();
    default:
        return QString();
    }
}
