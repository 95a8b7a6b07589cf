// Backup, restore, copy and load of the local database file.
#include "Baza/Archiwizacja.h"

#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Dzien(const QDate &d)
{
    return LiczbaZZerami(d.day(), 2) + QLatin1Char('_') + LiczbaZZerami(d.month(), 2) + QLatin1Char('_')
           + LiczbaZZerami(d.year(), 4);
}

// Renames `z` over `na` in one step (the old `na` goes away only when the new one is in place).
bool Przemianuj(const QString &z, const QString &na, QString *blad)
{
    if (std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0)
        return true;
    if (blad)
        *blad = PowodBleduPliku(errno);
    return false;
}

// The permission bits of the database file, -1 when it cannot be examined.
int UprawnieniaBazy(const QString &plikBazy)
{
    struct stat st {};
    if (::stat(QFile::encodeName(plikBazy).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// The engine's working files in shared memory (the lock table and the monitoring data of a
// database) are created at 1 MB each (LockMemSize's default) and grown in such steps.
constexpr rlim_t PamiecRoboczaSilnika = rlim_t(1) << 20;

QString Szczegoly(const QString &tekst)
{
    return QStringLiteral("\r\nSzczegóły: ") + tekst;
}

QString NadalOtwarta(const QString &plik)
{
    return QStringLiteral("Plik %1 jest nadal otwarty przez serwer bazy danych (może pracuje z nim inne okno programu "
                          "lub inne stanowisko).")
        .arg(QDir::toNativeSeparators(plik));
}

// The copy of the database kept before it is replaced: no more open than the database.
bool KopiaBezpieczenstwa(const QString &plikBazy, const QString &kopia)
{
    try {
        return KopiujPlikBezpiecznie(plikBazy, kopia, nullptr, true);
    } catch (...) {
        return false;
    }
}

} // namespace

QString NazwaArchiwum(const QDate &dzien) { return QStringLiteral("Archiwum_Quorvex_") + Dzien(dzien) + QStringLiteral(".gbk_qx"); }

QString NazwaKopiiBazy(const QDate &dzien) { return QStringLiteral("Baza_Quorvex_") + Dzien(dzien) + QStringLiteral(".kopia"); }

QString PlikArchiwumWymuszonego(const QDate &dzien)
{
    return QDir::cleanPath(FolderRoboczy + QStringLiteral("/../") + NazwaArchiwum(dzien));
}

QString PlikOdtwarzanejBazy(const QString &plikBazy) { return plikBazy + QLatin1Char('_'); }

QString PlikKopiiPrzedOdtworzeniem(const QString &plikBazy, const QDateTime &chwila)
{
    return QFileInfo(plikBazy).absolutePath() + QLatin1Char('/') + QString::number(ZnacznikCzasu(chwila))
           + QStringLiteral(".bak");
}

QString PlikKopiiPrzedWczytaniem(const QString &plikBazy)
{
    QString najstarszy;
    QDateTime kiedy;
    for (int n = 1; n <= 20; ++n) {
        const QString p = plikBazy + QStringLiteral("bak") + QString::number(n);
        const QFileInfo fi(p);
        if (!fi.exists())
            return p;
        if (najstarszy.isEmpty() || fi.lastModified() < kiedy) {
            najstarszy = p;
            kiedy = fi.lastModified();
        }
    }
    return najstarszy;
}

int InnePolaczenia(Baza &baza)
{
    Transakcja t(baza, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                                  " AND MON$SYSTEM_FLAG = 0"));
    q.Otworz();
    const int ile = q.Int(0);
    q.Zamknij();
    t.Commit();
    return ile;
}

QString KomunikatInnychPolaczen()
{
    return QStringLiteral("Z bazą danych pracuje inne stanowisko lub inne okno programu.\n"
                          "Proszę zakończyć tam pracę z programem i spróbować ponownie.");
}

QString PowodLimituRozmiaruPlikow()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= PamiecRoboczaSilnika)
        return {};
    return QStringLiteral("programowi wolno zapisywać pliki najwyżej do %1 KB (ograniczenie ulimit -f), a serwer bazy "
                          "danych potrzebuje na swoje pliki robocze co najmniej %2 KB.")
        .arg(quint64(limit.rlim_cur / 1024))
        .arg(quint64(PamiecRoboczaSilnika / 1024));
}

bool CzekajNaZwolnienieBazy(const QString &plik, int ms)
{
    const QByteArray nazwa = QFile::encodeName(plik);
    QElapsedTimer zegar;
    zegar.start();
    for (;;) {
        const int fd = ::open(nazwa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return true; // missing or not to be examined: the step that uses it says what is wrong
        // the engine holds a shared flock on a database it has open; closing the probe drops its own
        const bool zajety = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (!zajety)
            return true;
        if (zegar.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
}

bool KopiujBaze(const QString &plikBazy, const QString &plik, QString *blad)
{
    if (!CzekajNaZwolnienieBazy(plikBazy)) {
        if (blad)
            *blad = NadalOtwarta(plikBazy);
        return false;
    }
    // leftovers of copies killed on earlier days (the names carry the day) go first
    if (const QString koniec = KoniecDowiazan(plik); !koniec.isEmpty())
        UsunPorzuconePlikiTymczasowe(QFileInfo(koniec).absolutePath(), QStringLiteral("*.kopia"));
    return KopiujPlikBezpiecznie(plikBazy, plik, blad, true);
}

void ArchiwizujBaze(const QString &plikBazy, const QString &plikArchiwum, const WierszDziennika &wiersz)
{
    if (const QString limit = PowodLimituRozmiaruPlikow(); !limit.isEmpty())
        throw BladBazy(QStringLiteral("Pliki robocze serwera bazy danych przekroczyłyby największy rozmiar pliku "
                                      "dozwolony w systemie: plik archiwum nie został zapisany.")
                       + Szczegoly(limit));
    // The service writes the temporary file of the routine (locked by this process while it
    // works), which replaces the target only when complete. The leftovers of killed backups
    // of any day in the folder go first (archive names carry their day, so the next backup
    // seldom has the same name); a backup at work in another process holds its file and stays.
    if (const QString koniec = KoniecDowiazan(plikArchiwum); !koniec.isEmpty())
        UsunPorzuconePlikiTymczasowe(QFileInfo(koniec).path(), QStringLiteral("*.gbk_qx"));
    ZapisPliku plik(plikArchiwum);
    // the archive holds every row of the database: no more open than the database file
    const int uprawnienia = UprawnieniaBazy(plikBazy);
    if (uprawnienia >= 0)
        plik.ograniczUprawnienia(uprawnienia);
    if (!plik.otworz())
        throw BladBazy(plik.blad());
    OpcjeUslugiBazy opcje;
    opcje.wiersz = wiersz;
    opcje.pomijajLimbo = true;
    Baza::Archiwizuj(plikBazy, plik.sciezkaTymczasowa(), {}, {}, opcje);
    // the service succeeded: the file must be there and whole before it replaces anything
    if (QFileInfo(plik.sciezkaTymczasowa()).size() <= 0)
        throw BladBazy(QStringLiteral("Plik archiwum nie powstał: ") + plikArchiwum);
    if (!plik.zatwierdz())
        throw BladBazy(plik.blad());
}

void OdtworzBaze(const QString &plikArchiwum, const QString &plikDocelowy, const WierszDziennika &wiersz,
                 BlokadaPliku *blokada)
{
    if (const QString limit = PowodLimituRozmiaruPlikow(); !limit.isEmpty())
        throw BladBazy(QStringLiteral("Odtwarzana baza danych przekroczyłaby największy rozmiar pliku dozwolony w systemie.")
                       + Szczegoly(limit));
    QFile::remove(plikDocelowy);
    OpcjeUslugiBazy opcje;
    opcje.wiersz = wiersz;
    opcje.utworz = true;
    opcje.naprawMetadane = QStringLiteral("WIN1250");
    try {
        Baza::Odtworz(plikArchiwum, plikDocelowy, {}, {}, opcje);
    } catch (...) {
        if (blokada)
            blokada->zwolnij();
        QFile::remove(plikDocelowy);
        throw;
    }
    // while the engine had it open, its own lock held it; from here on ours does
    if (blokada)
        blokada->wez(plikDocelowy);
    QString blad;
    if (!SprawdzPlikBazy(plikDocelowy, &blad)) {
        if (blokada)
            blokada->zwolnij();
        QFile::remove(plikDocelowy);
        throw BladBazy(blad);
    }
    // the restore's and the check's attachments are over only once the engine has closed the file
    if (!CzekajNaZwolnienieBazy(plikDocelowy)) {
        if (blokada)
            blokada->zwolnij();
        QFile::remove(plikDocelowy);
        throw BladBazy(NadalOtwarta(plikDocelowy));
    }
}

bool SprawdzPlikBazy(const QString &plik, QString *blad)
{
    if (const QString limit = PowodLimituRozmiaruPlikow(); !limit.isEmpty()) {
        if (blad)
            *blad = QStringLiteral("Nie można sprawdzić pliku bazy danych: pliki robocze serwera bazy danych "
                                   "przekroczyłyby największy rozmiar pliku dozwolony w systemie.\n")
                    + plik + Szczegoly(limit);
        return false;
    }
    try {
        Baza b;
        b.Polacz(plik);
        Transakcja t(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(t, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN"
                                      " ('REJESTR', 'ROZLICZENIE', 'FIRMA', 'KONTRAHENT', 'WALUTA')"));
        q.Otworz();
        const int tabel = q.Int(0);
        q.Zamknij();
        t.Commit();
        b.Rozlacz();
        if (tabel == 5)
            return true;
        if (blad)
            *blad = QStringLiteral("Wskazany plik nie jest bazą danych programu:\n") + plik;
    } catch (const BladBazy &e) {
        if (blad)
            *blad = QStringLiteral("Wskazany plik nie jest poprawną bazą danych:\n") + plik + QStringLiteral("\n\n")
                    + e.komunikat();
    }
    return false;
}

bool ZamienBaze(const QString &plikBazy, const QString &nowy, const QString &kopia, QString *blad)
{
    for (const QString &plik : {plikBazy, nowy}) {
        if (!CzekajNaZwolnienieBazy(plik)) {
            if (blad)
                *blad = NadalOtwarta(plik) + QStringLiteral("\nBaza danych nie została zmieniona.");
            return false;
        }
    }
    if (!KopiaBezpieczenstwa(plikBazy, kopia)) {
        if (blad)
            *blad = QStringLiteral("Nie udało się wykonać kopii bezpieczeństwa bazy danych do pliku:\n") + kopia
                    + QStringLiteral("\nBaza danych nie została zmieniona.");
        return false;
    }
    // the database keeps its permissions: the engine created the new file with its own
    const int uprawnienia = UprawnieniaBazy(plikBazy);
    if (uprawnienia >= 0)
        ::chmod(QFile::encodeName(nowy).constData(), mode_t(uprawnienia));
    QString powod;
    if (!Przemianuj(nowy, plikBazy, &powod)) {
        if (blad)
            *blad = QStringLiteral("Nie udało się zastąpić pliku bazy danych %1: %2\nBaza danych nie została zmieniona.")
                        .arg(plikBazy, powod);
        return false;
    }
    return true;
}

bool WczytajBaze(const QString &zrodlo, const QString &plikBazy, QString *blad, QString *kopia)
{
    const QString niezmieniona = QStringLiteral("\nBaza danych nie została zmieniona.");
    auto odmowa = [&](const QString &tekst) {
        if (blad)
            *blad = tekst + niezmieniona;
        return false;
    };
    // the copy goes to the routine's temporary file beside the database, which replaces the
    // database only once checked and once the safety copy exists
    QFile we(zrodlo);
    if (!we.open(QIODevice::ReadOnly))
        return odmowa(QStringLiteral("Nie udało się odczytać pliku:\n") + zrodlo);
    ZapisPliku nowy(plikBazy);
    if (!nowy.otworz())
        return odmowa(QStringLiteral("Nie udało się przygotować pliku obok bazy danych: ")
                      + PowodBleduPliku(nowy.kodBledu()) + QLatin1Char('.'));
    QByteArray bufor(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = we.read(bufor.data(), bufor.size());
        if (n < 0)
            return odmowa(QStringLiteral("Nie udało się odczytać pliku:\n") + zrodlo);
        if (n == 0)
            break;
        if (nowy.write(bufor.constData(), n) != n)
            return odmowa(QStringLiteral("Nie udało się skopiować pliku obok bazy danych: ")
                          + PowodBleduPliku(nowy.kodBledu()) + QLatin1Char('.'));
    }
    we.close();
    QString powod;
    if (!SprawdzPlikBazy(nowy.sciezkaTymczasowa(), &powod))
        return odmowa(powod.replace(nowy.sciezkaTymczasowa(), zrodlo) + QLatin1Char('\n'));
    // neither the checked copy nor the database may still be open in the engine
    if (!CzekajNaZwolnienieBazy(nowy.sciezkaTymczasowa()))
        return odmowa(NadalOtwarta(zrodlo));
    if (!CzekajNaZwolnienieBazy(plikBazy))
        return odmowa(NadalOtwarta(plikBazy));
    const QString bezpieczna = PlikKopiiPrzedWczytaniem(plikBazy);
    if (!KopiaBezpieczenstwa(plikBazy, bezpieczna))
        return odmowa(QStringLiteral("Nie udało się wykonać kopii bezpieczeństwa bazy danych do pliku:\n") + bezpieczna);
    if (!nowy.zatwierdz())
        return odmowa(QStringLiteral("Nie udało się zastąpić pliku bazy danych %1: %2.")
                          .arg(plikBazy, PowodBleduPliku(nowy.kodBledu())));
    if (kopia)
        *kopia = bezpieczna;
    return true;
}
