#include "Uslugi/ZapisPliku.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Nazwa(const QString &sciezka) { return QFile::encodeName(sciezka); }

// A write lock of the open file description: it belongs to this descriptor (not to the
// process, so closing another descriptor of the same file elsewhere in the program - the
// database engine's, say - does not drop it) and is gone with the writer's process.
enum class Blokada { Wzieta, Zajeta, Niedostepna };

Blokada Zablokuj(int fd)
{
#ifdef F_OFD_SETLK
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &l) == 0)
        return Blokada::Wzieta;
    if (errno == EAGAIN || errno == EACCES)
        return Blokada::Zajeta;
    if (errno != EINVAL)
        return Blokada::Niedostepna; // a file system without locks (ENOLCK, ...)
#endif
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Blokada::Wzieta;
    return errno == EWOULDBLOCK ? Blokada::Zajeta : Blokada::Niedostepna;
}

bool TenSamPlik(int fd, const QString &sciezka)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(Nazwa(sciezka).constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

int Zamknij(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The folder's entry of a rename reaches the disk too (best effort: not every file system
// syncs a folder).
void SynchronizujFolder(const QString &folder)
{
    const int fd = ::open(Nazwa(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString Natywna(const QString &sciezka) { return QDir::toNativeSeparators(sciezka); }

QString Zachowane(bool istnial)
{
    return istnial ? QStringLiteral("Poprzednia zawartość pliku pozostała bez zmian.")
                   : QStringLiteral("Plik nie został utworzony.");
}

QRegularExpression WzorzecTymczasowych(const QString &nazwaCelu)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(nazwaCelu)
                              + QStringLiteral("\\.[0-9a-f]{8}\\.tmp$"));
}

} // namespace

QString PowodBleduPliku(int kodBledu)
{
    switch (kodBledu) {
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku");
    case EDQUOT:
        return QStringLiteral("wyczerpany przydział miejsca na dysku");
    case EFBIG:
        return QStringLiteral("plik przekroczyłby dopuszczalny rozmiar");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT:
        return QStringLiteral("folder nie istnieje");
    case ENOTDIR:
        return QStringLiteral("w ścieżce zamiast folderu jest plik");
    case EISDIR:
        return QStringLiteral("w miejscu pliku jest folder");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu dysku");
    case ENAMETOOLONG:
        return QStringLiteral("zbyt długa nazwa pliku");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("za dużo otwartych plików");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("plik jest w użyciu");
    case ELOOP:
        return QStringLiteral("dowiązania symboliczne do pliku tworzą pętlę");
    default:
        return QStringLiteral("błąd systemu nr %1 (%2)").arg(kodBledu).arg(QString::fromLocal8Bit(std::strerror(kodBledu)));
    }
}

QString PowodNieczytelnegoPliku(const QString &sciezka)
{
    const QByteArray n = Nazwa(sciezka);
    struct stat st {};
    if (::lstat(n.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        // whether it is there cannot be known: a folder on the way may not be searched
        return errno == EACCES || errno == EPERM ? QStringLiteral("brak dostępu do folderu pliku")
                                                 : PowodBleduPliku(errno);
    }
    // no wait for a writer of a pipe, no terminal taken over
    const int fd = ::open(n.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
            return QStringLiteral("brak uprawnień do odczytu");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("jest dowiązaniem symbolicznym do pliku, którego nie ma");
        default:
            return PowodBleduPliku(errno);
        }
    }
    QString powod;
    if (::fstat(fd, &st) != 0) {
        powod = PowodBleduPliku(errno);
    } else if (S_ISDIR(st.st_mode)) {
        powod = PowodBleduPliku(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        powod = QStringLiteral("w miejscu pliku jest plik specjalny (potok lub urządzenie)");
    } else {
        char bajt;
        if (::pread(fd, &bajt, 1, 0) < 0)
            powod = PowodBleduPliku(errno);
    }
    ::close(fd);
    return powod;
}

QString KoniecDowiazan(const QString &sciezka, int *kodBledu)
{
    if (kodBledu)
        *kodBledu = 0;
    QString p = sciezka;
    // as many steps as the system itself follows (its limit of links in one path)
    for (int krok = 0; krok <= 40; ++krok) {
        const QByteArray n = Nazwa(p);
        struct stat st {};
        if (::lstat(n.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        QByteArray bufor(4096, Qt::Uninitialized);
        const ssize_t dl = ::readlink(n.constData(), bufor.data(), size_t(bufor.size()));
        if (dl <= 0 || dl >= bufor.size())
            return p;
        const QString cel = QFile::decodeName(bufor.left(dl));
        if (cel.startsWith(QLatin1Char('/')))
            p = cel;
        else
            // a relative link names a file beside the link (its folder as written: no ".."
            // is folded, the system resolves the path as it stands)
            p = QFileInfo(p).path() + QLatin1Char('/') + cel;
    }
    if (kodBledu)
        *kodBledu = ELOOP;
    return QString();
}

// ---------------------------------------------------------------------------------------------

ZapisPliku::ZapisPliku(const QString &cel, QObject *rodzic) : QIODevice(rodzic), m_cel(cel), m_nazwaCelu(cel)
{
    // a link is replaced at the file its chain of links ends in, as an editor would; a link
    // that leads nowhere creates that file
    const QString koniec = KoniecDowiazan(cel, &m_bladDowiazan);
    if (!koniec.isEmpty())
        m_cel = koniec;
}

ZapisPliku::~ZapisPliku()
{
    porzuc();
}

void ZapisPliku::Niepowodzenie(int kod)
{
    if (m_kod != 0 || !m_blad.isEmpty())
        return;
    m_kod = kod;
    m_blad = QStringLiteral("Nie udało się zapisać pliku %1: %2. %3")
                 .arg(Natywna(m_nazwaCelu), PowodBleduPliku(kod), Zachowane(m_celIstnial));
    setErrorString(m_blad);
}

bool ZapisPliku::otworz()
{
    if (m_fd >= 0)
        return true;
    m_kod = 0;
    m_blad.clear();
    struct stat st {};
    m_celIstnial = ::stat(Nazwa(m_cel).constData(), &st) == 0;
    if (m_bladDowiazan != 0) {
        Niepowodzenie(m_bladDowiazan);
        return false;
    }
    if (m_celIstnial && S_ISDIR(st.st_mode)) {
        Niepowodzenie(EISDIR);
        return false;
    }
    UsunPorzuconePlikiTymczasowe(m_cel);
    // A new file is created with the usual permissions (the process's umask applies, as to any
    // file it creates); one that replaces a file or must be narrowed starts private and gets
    // its permissions when it is complete.
    const mode_t trybTworzenia = m_celIstnial || m_ograniczenie >= 0 ? 0600 : 0666;
    for (int proba = 0; proba < 100; ++proba) {
        const QString t = m_cel + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                 QLatin1Char('0'));
        const int fd = ::open(Nazwa(t).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              trybTworzenia);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            Niepowodzenie(errno);
            return false;
        }
        // A cleaner of another process may have taken the fresh file for a leftover. On a file
        // system without locks the file is written unlocked (and no cleaner removes it).
        if (Zablokuj(fd) == Blokada::Zajeta || !TenSamPlik(fd, t)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_tymczasowy = t;
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    Niepowodzenie(EEXIST);
    return false;
}

qint64 ZapisPliku::writeData(const char *dane, qint64 dlugosc)
{
    if (m_fd < 0 || m_kod != 0)
        return -1;
    qint64 zapisano = 0;
    while (zapisano < dlugosc) {
        const ssize_t n = ::write(m_fd, dane + zapisano, size_t(std::min<qint64>(dlugosc - zapisano, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Niepowodzenie(errno);
            return -1;
        }
        if (n == 0) {
            Niepowodzenie(ENOSPC);
            return -1;
        }
        zapisano += n;
    }
    return zapisano;
}

bool ZapisPliku::zatwierdz()
{
    if (m_fd < 0) {
        if (m_blad.isEmpty())
            Niepowodzenie(EBADF);
        return false;
    }
    if (m_kod == 0) {
        // Another writer (the database engine's backup service) may have filled the file under
        // its name; its data reach the disk through any descriptor of the same file.
        int fd = m_fd;
        int wlasny = -1;
        if (!TenSamPlik(m_fd, m_tymczasowy)) {
            wlasny = ::open(Nazwa(m_tymczasowy).constData(), O_RDONLY | O_CLOEXEC);
            fd = wlasny;
            if (fd < 0)
                Niepowodzenie(errno);
        }
        if (m_kod == 0 && ::fsync(fd) != 0)
            Niepowodzenie(errno);
        // the old file's group and permissions stay (narrowed when asked); a new file keeps
        // those it was created with, or gets the narrowed ones. The process's umask is never
        // touched: other threads create files meanwhile.
        if (m_kod == 0) {
            struct stat st {};
            const bool jest = ::stat(Nazwa(m_cel).constData(), &st) == 0;
            // A file shared by a group (0660 on a shared folder) must stay the group's. Only a
            // group the user belongs to can be given; where it cannot, the file gets the user's
            // group as any new file would. Before the permissions: a change of group may clear
            // their set-group-ID bit.
            struct stat nowy {};
            if (jest && ::fstat(fd, &nowy) == 0 && nowy.st_gid != st.st_gid)
                (void)::fchown(fd, uid_t(-1), st.st_gid);
            int tryb = jest ? int(st.st_mode & 07777) : -1;
            if (m_ograniczenie >= 0)
                tryb = jest ? (tryb & m_ograniczenie) : m_ograniczenie;
            if (tryb >= 0)
                ::fchmod(fd, mode_t(tryb));
        }
        if (wlasny >= 0)
            ::close(wlasny);
    }
    if (m_kod == 0 && ::rename(Nazwa(m_tymczasowy).constData(), Nazwa(m_cel).constData()) != 0)
        Niepowodzenie(errno);
    if (m_kod != 0) {
        porzuc();
        return false;
    }
    // The lock goes with the descriptor; the temporary name is gone already, so no cleaner
    // can mistake it for a leftover.
    Zamknij(m_fd);
    m_fd = -1;
    m_tymczasowy.clear();
    QIODevice::close();
    // the folder as written: folding a ".." after a linked folder would name another one
    SynchronizujFolder(QFileInfo(m_cel).path());
    return true;
}

void ZapisPliku::porzuc()
{
    if (m_fd < 0)
        return;
    // removed while still locked, so nobody else sees it unlocked
    if (!m_tymczasowy.isEmpty())
        ::unlink(Nazwa(m_tymczasowy).constData());
    ::close(m_fd);
    m_fd = -1;
    m_tymczasowy.clear();
    QIODevice::close();
}

// ---------------------------------------------------------------------------------------------

bool ZapiszPlikBezpiecznie(const QString &cel, const QByteArray &tresc, QString *blad)
{
    ZapisPliku plik(cel);
    if (plik.otworz() && plik.write(tresc) == tresc.size() && plik.zatwierdz())
        return true;
    if (blad)
        *blad = plik.blad();
    plik.porzuc();
    return false;
}

bool KopiujPlikBezpiecznie(const QString &zrodlo, const QString &cel, QString *blad, bool uprawnieniaZrodla)
{
    const int we = ::open(Nazwa(zrodlo).constData(), O_RDONLY | O_CLOEXEC);
    if (we < 0) {
        const int kod = errno;
        if (blad)
            *blad = QStringLiteral("Nie udało się odczytać pliku %1: %2. Plik %3 pozostał bez zmian.")
                        .arg(Natywna(zrodlo),
                             kod == ENOENT ? QStringLiteral("plik nie istnieje")
                                 : kod == EACCES ? QStringLiteral("brak uprawnień do odczytu")
                                                  : PowodBleduPliku(kod),
                             Natywna(cel));
        return false;
    }
    ZapisPliku plik(cel);
    struct stat zr {};
    if (uprawnieniaZrodla && ::fstat(we, &zr) == 0)
        plik.ograniczUprawnienia(int(zr.st_mode & 07777));
    bool ok = plik.otworz();
    int bladOdczytu = 0;
    if (ok) {
        constexpr qint64 Blok = 1 << 20;
        QByteArray bufor(Blok, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(we, bufor.data(), size_t(Blok));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                bladOdczytu = errno;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (plik.write(bufor.constData(), n) != n) {
                ok = false;
                break;
            }
        }
    }
    ::close(we);
    if (ok && plik.zatwierdz())
        return true;
    if (blad)
        *blad = bladOdczytu != 0 ? QStringLiteral("Nie udało się odczytać pliku %1: %2. Plik %3 pozostał bez zmian.")
                                       .arg(Natywna(zrodlo), PowodBleduPliku(bladOdczytu), Natywna(cel))
                                 : plik.blad();
    plik.porzuc();
    return false;
}

bool PlikTymczasowyWUzyciu(const QString &sciezka)
{
    const int fd = ::open(Nazwa(sciezka).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // what cannot be examined is left alone
    const bool wolny = Zablokuj(fd) == Blokada::Wzieta;
    ::close(fd);
    return !wolny;
}

namespace {

// Removes the temporaries of the folder whose names the pattern matches and that no live
// writer holds.
int UsunPorzuconeWedlugWzorca(const QDir &folder, const QRegularExpression &wzorzec)
{
    const QStringList kandydaci =
        folder.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    int usuniete = 0;
    for (const QString &nazwa : kandydaci) {
        if (!wzorzec.match(nazwa).hasMatch())
            continue;
        const QString sciezka = folder.filePath(nazwa);
        const int fd = ::open(Nazwa(sciezka).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // removed only while this process holds its lock, and only the very file examined
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Zablokuj(fd) == Blokada::Wzieta && TenSamPlik(fd, sciezka)
            && ::unlink(Nazwa(sciezka).constData()) == 0)
            ++usuniete;
        ::close(fd);
    }
    return usuniete;
}

} // namespace

int UsunPorzuconePlikiTymczasowe(const QString &cel)
{
    // the folder as written (no ".." folded: after a linked folder it leads elsewhere)
    const QFileInfo info(cel);
    return UsunPorzuconeWedlugWzorca(QDir(info.path()), WzorzecTymczasowych(info.fileName()));
}

int UsunPorzuconePlikiTymczasowe(const QString &folder, const QString &wzorzecNazwyCelu)
{
    // the wildcard of the target's name (no folder part), then the routine's own suffix
    QString wzorzec = QRegularExpression::wildcardToRegularExpression(wzorzecNazwyCelu,
                                                                      QRegularExpression::UnanchoredWildcardConversion);
    wzorzec = QStringLiteral("^(?:") + wzorzec + QStringLiteral(")\\.[0-9a-f]{8}\\.tmp$");
    return UsunPorzuconeWedlugWzorca(QDir(folder), QRegularExpression(wzorzec));
}

// ---------------------------------------------------------------------------------------------

bool BlokadaPliku::wez(const QString &sciezka)
{
    zwolnij();
    const int fd = ::open(Nazwa(sciezka).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (Zablokuj(fd) != Blokada::Wzieta) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

BlokadaPliku::~BlokadaPliku() { zwolnij(); }

void BlokadaPliku::zwolnij()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool UsunPorzuconyPlik(const QString &sciezka, int sekundySpokoju)
{
    const QByteArray n = Nazwa(sciezka);
    const int fd = ::open(n.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool usuniety = false;
    struct stat st {};
    // The file's time stamp is taken from the fine clock (Linux 6.13 and later), which runs up to
    // a tick ahead of the seconds time() tells: a file written a moment ago may seem written in
    // the next second. Its age is measured on the fine clock too.
    struct timespec teraz {};
    const bool zbadany = ::fstat(fd, &st) == 0 && ::clock_gettime(CLOCK_REALTIME, &teraz) == 0;
    const qint64 wiekNs = (qint64(teraz.tv_sec) - qint64(st.st_mtim.tv_sec)) * 1000000000LL
                          + (qint64(teraz.tv_nsec) - qint64(st.st_mtim.tv_nsec));
    if (zbadany && S_ISREG(st.st_mode) && wiekNs >= qint64(sekundySpokoju) * 1000000000LL
        // the database engine locks a database it has open with flock, the program's own
        // writers with an open file description lock: both must be free
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && Zablokuj(fd) == Blokada::Wzieta && TenSamPlik(fd, sciezka))
        usuniety = ::unlink(n.constData()) == 0;
    ::close(fd);
    return usuniety;
}
