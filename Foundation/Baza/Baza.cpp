// The attachment, transactions, errors and the engine's environment.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/ZapisPliku.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <bitset>
#include <mutex>
#include <thread>
#include <utility>
#include <cstdio>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace {

// Where Debian (or a tarball install) keeps the engine's files.
QString KatalogFirebirda()
{
    // Collects candidate roots in order and returns the first that holds intl/libfbintl.so; empty
    // when none does. The first two come from where the loaded client library really lies
    // (canonicalFilePath resolves links): a library in /a/b gives /a/b/firebird/3.0 and /a.
    QStringList kandydaci;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&fb_get_master_interface), &info) && info.dli_fname) {
        const QString lib = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        const QString dir = QFileInfo(lib).absolutePath();
        kandydaci << dir + QStringLiteral("/firebird/3.0") << QFileInfo(dir).absolutePath();
    }
    // The fixed locations are tried only after the ones derived from the library, so an engine
    // beside the library wins over a system-wide one.
    kandydaci << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/firebird/3.0")
              << QStringLiteral("/usr/lib64/firebird") << QStringLiteral("/opt/firebird");
    for (const QString &k : kandydaci)
        if (QFileInfo::exists(k + QStringLiteral("/intl/libfbintl.so")))
            return k;
    return {};
}

// A folder of the user's own: created 0700, or reused only when it is a real folder (no link)
// that belongs to the user; one of the user's that others may enter is closed (0700). Empty when
// it is fit, else the Polish reason.
QString WlasnyKatalog(const QString &sciezka)
{
    const QByteArray p = QFile::encodeName(sciezka);
    // EEXIST is accepted because an existing path is examined next; any other mkdir failure ends
    // the check with the system's reason.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return PowodBleduPliku(errno);
    struct stat st {};
    // lstat, not stat: a link to a folder is reported as a link and refused below, so the engine
    // never writes through a link placed at this name.
    if (::lstat(p.constData(), &st) != 0)
        return PowodBleduPliku(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("w jego miejscu jest plik lub dowiązanie, nie folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("folder należy do innego użytkownika");
    // Group or other bits on the user's own folder are cleared rather than refused; the folder is
    // unfit only when chmod fails.
    if ((st.st_mode & 0077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return QStringLiteral("folder jest dostępny dla innych użytkowników, a jego uprawnień nie można zmienić");
    return {};
}

// The runtime folder of the session, when it is the user's own and closed to others.
QString FolderSesji()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative or unset XDG_RUNTIME_DIR is not used; FolderSilnika then falls back to the cache
    // folder.
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    struct stat st {};
    // Taken only when the folder exists, belongs to this user and gives no access to group or
    // others (mode & 0077 == 0); unlike WlasnyKatalog, it is never created or changed here.
    if (::stat(QFile::encodeName(runtime).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 0077) != 0)
        return {};
    return runtime;
}

// Files of the engine's root are replaced atomically: other processes of the program may be
// reading them at the same moment.
bool ZapiszJesliInny(const QString &sciezka, const QByteArray &tresc)
{
    QFile f(sciezka);
    // A file whose content already matches is left alone, so its modification time stays and no
    // replacement happens while other processes read it; a file that cannot be opened falls
    // through to the write.
    if (f.open(QIODevice::ReadOnly) && f.readAll() == tresc)
        return true;
    f.close();
    return ZapiszPlikBezpiecznie(sciezka, tresc);
}

// A copy of a file, made again when the source changes (a stamp beside it records the source).
bool KopiujJesliInny(const QString &z, const QString &na)
{
    const QFileInfo a(z), b(na);
    // The stamp is size, modification time in milliseconds and canonical path on one line, e.g.
    // "1234 5000 /x/intl/libfbintl.so"; any change of the source changes it.
    const QByteArray stempel = QStringLiteral("%1 %2 %3\n")
                                   .arg(a.size())
                                   .arg(a.lastModified().toMSecsSinceEpoch())
                                   .arg(a.canonicalFilePath())
                                   .toUtf8();
    const QString plikStempla = na + QStringLiteral(".zrodlo");
    {
        QFile f(plikStempla);
        // The copy is trusted only when the target is a real file (not a link), has the source's
        // size and the stamp beside it matches exactly; otherwise it is made again.
        if (b.exists() && !b.isSymLink() && b.size() == a.size() && f.open(QIODevice::ReadOnly) && f.readAll() == stempel)
            return true;
    }
    if (!KopiujPlikBezpiecznie(z, na))
        return false;
    // The stamp is written only after the copy succeeded, so an interrupted copy leaves no
    // matching stamp and is redone next time.
    return ZapiszJesliInny(plikStempla, stempel);
}

// Makes `nazwa` a symbolic link to `cel`; true when it is one afterwards.
bool Dowiaz(const QString &cel, const QString &nazwa)
{
    auto dobry = [&] {
        QFileInfo fi(nazwa);
        return fi.isSymLink() && fi.symLinkTarget() == cel;
    };
    // A link already pointing at `cel` is kept as it is; anything else at that name is removed
    // before linking.
    if (dobry())
        return true;
    QFile::remove(nazwa);
    return QFile::link(cel, nazwa) || dobry(); // another process may have made it meanwhile
}

// The embedded engine must share database files with other processes of the program (two
// windows of the program on one local database): it runs in SuperClassic mode. Its mode comes
// from firebird.conf of the Firebird root, so the program uses a root of its own: a firebird.conf
// with ServerMode = SuperClassic, the system's plugins and messages linked, and the character
// set module copied (the engine refuses a module reached through a link). The lock folder must
// be writable; /tmp/firebird is shared by every user when it is, else a folder of the user's.
// Both folders of the program lie in the user's own folder (FolderSilnika), never at a name of
// the shared temporary folder that another user could take first. A FIREBIRD or FIREBIRD_LOCK
// set by the user is kept. Returns what could not be prepared (empty when all is ready).
QString PrzygotujSrodowisko()
{
    const QString baza = FolderSilnika();
    QString problem;
    const QString jednoOkno = QStringLiteral("Baza danych na tym komputerze może być wtedy otwarta tylko w jednym "
                                             "oknie programu naraz.");
    // Each call checks one folder of the engine; after the first failure it returns false without
    // touching the disk, so `problem` keeps the first reason only.
    auto folder = [&](const QString &sciezka, const QString &skutek) {
        if (!problem.isEmpty())
            return false;
        // The parent folders are made with default permissions; only the last folder is made
        // private by WlasnyKatalog.
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        const QString powod = WlasnyKatalog(sciezka);
        if (!powod.isEmpty())
            problem = QStringLiteral("Nie udało się przygotować folderu silnika bazy danych %1: %2.\r\n%3")
                          .arg(QDir::toNativeSeparators(sciezka), powod, skutek);
        return powod.isEmpty();
    };
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QByteArray domyslny("/tmp/firebird");
        struct stat st {};
        const bool istnieje = ::stat(domyslny.constData(), &st) == 0;
        // When /tmp/firebird exists it must be writable and enterable; when it does not, /tmp must
        // allow creating it. Failing either, the lock folder becomes
        // FolderSilnika()/firebird-lock, exported only if that folder is fit.
        if (istnieje ? ::access(domyslny.constData(), W_OK | X_OK) != 0 : ::access("/tmp", W_OK | X_OK) != 0) {
            const QString wlasny = baza + QStringLiteral("/firebird-lock");
            if (folder(wlasny, QStringLiteral("Silnik nie ma gdzie zapisać blokad bazy danych: baza danych na tym "
                                              "komputerze może się nie otworzyć.")))
                qputenv("FIREBIRD_LOCK", QFile::encodeName(wlasny));
        }
    }
    // A FIREBIRD root set outside the program is kept: none of the root below is prepared, and
    // only the lock folder's problem, if any, is returned.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return problem;
    const QString system = KatalogFirebirda();
    if (system.isEmpty()) {
        if (problem.isEmpty())
            problem = QStringLiteral("Nie znaleziono plików silnika bazy danych Firebird.\r\n") + jednoOkno;
        return problem;
    }
    const QString root = baza + QStringLiteral("/firebird");
    // Both folders are checked before any file is written; `foldery` remembers whether a later
    // failure is one of writing files.
    const bool foldery = folder(root, jednoOkno) && folder(root + QStringLiteral("/intl"), jednoOkno);
    bool ok = foldery;
    ok = ok && ZapiszJesliInny(root + QStringLiteral("/firebird.conf"), QByteArrayLiteral(
                  "# Written by the program: the embedded engine shares database files between processes.\n"
                  "ServerMode = SuperClassic\n"));
    // Each entry of the system root that exists is linked into the program's root; once `ok` is
    // false the && stops further links and copies.
    for (const char *nazwa : {"plugins", "firebird.msg", "plugins.conf", "databases.conf", "fbtrace.conf", "UDF"}) {
        const QString cel = system + QLatin1Char('/') + QLatin1String(nazwa);
        if (QFileInfo::exists(cel))
            ok = ok && Dowiaz(cel, root + QLatin1Char('/') + QLatin1String(nazwa));
    }
    // The character set module is copied, not linked, and refreshed through its stamp when the
    // system's module changes.
    ok = ok && KopiujJesliInny(system + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"));
    {
        QFile conf(system + QStringLiteral("/intl/fbintl.conf"));
        // fbintl.conf is copied by content; a missing system file makes `ok` false.
        ok = ok && conf.open(QIODevice::ReadOnly)
             && ZapiszJesliInny(root + QStringLiteral("/intl/fbintl.conf"), conf.readAll());
    }
    // FIREBIRD points at the program's root only when every step succeeded; a partial root is
    // never used.
    if (ok)
        qputenv("FIREBIRD", QFile::encodeName(root));
    else if (foldery && problem.isEmpty())
        problem = QStringLiteral("Nie udało się zapisać ustawień silnika bazy danych w folderze %1.\r\n%2")
                      .arg(QDir::toNativeSeparators(root), jednoOkno);
    return problem;
}

// The answer of the one preparation of the process.
const QString &ProblemSrodowiska()
{
    // The preparation runs once per process (a function-local static is initialised once, also
    // with several threads), and its problem is logged once; later calls return the stored text.
    static const QString problem = [] {
        const QString p = PrzygotujSrodowisko();
        if (!p.isEmpty())
            qWarning("Firebird: %s", qUtf8Printable(p));
        return p;
    }();
    return problem;
}

} // namespace

QString FolderSilnika()
{
    // The session's runtime folder is preferred; otherwise XDG_CACHE_HOME when it is absolute,
    // else ~/.cache, e.g. /home/u/.cache/quorvexia.
    QString baza = FolderSesji();
    if (baza.isEmpty()) {
        baza = qEnvironmentVariable("XDG_CACHE_HOME");
        if (baza.isEmpty() || !QDir::isAbsolutePath(baza))
            baza = QDir::homePath() + QStringLiteral("/.cache");
    }
    return QDir::cleanPath(baza) + QStringLiteral("/quorvexia");
}

QString PrzygotujSilnik()
{
    // Reaching the master interface prepares the environment first; the text returned is empty
    // when everything is ready.
    BazaWewn::Master();
    return ProblemSrodowiska();
}

namespace BazaWewn {

IMaster *Master()
{
    // The environment variables are set before fb_get_master_interface is first called, so the
    // engine reaches its root and lock folder through them.
    static IMaster *m = [] {
        ProblemSrodowiska();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil *Util()
{
    static IUtil *u = Master()->getUtilInterface();
    return u;
}

IProvider *Dyspozytor()
{
    static IProvider *p = Master()->getDispatcher();
    return p;
}

// One status wrapper per thread, made on the thread's first call; the pointer is kept for the
// thread's lifetime.
ThrowStatusWrapper *StatusWatku()
{
    // never disposed: it must outlive every call of the thread, also at exit
    thread_local ThrowStatusWrapper *w = new ThrowStatusWrapper(Master()->getStatus());
    return w;
}

BladBazy Blad(const IStatus *status)
{
    // The text is cut to the 4096-byte buffer; bufor[0] = 0 gives an empty string if formatStatus
    // writes nothing.
    char bufor[4096];
    bufor[0] = 0;
    Util()->formatStatus(bufor, sizeof bufor, const_cast<IStatus *>(status));
    const intptr_t *e = const_cast<IStatus *>(status)->getErrors();
    const int sql = int(isc_sqlcode(e));
    // The GDS code is taken only when the vector starts with an isc_arg_gds pair; otherwise it is
    // 0.
    const qint64 gds = (e && e[0] == isc_arg_gds) ? qint64(e[1]) : 0;
    return BladBazy(TekstBleduBazy(e, QString::fromUtf8(bufor)), sql, gds);
}

void Rzuc(const FbException &e)
{
    // Converts the engine's exception into BladBazy; never returns normally.
    throw Blad(e.getStatus());
}


Miejsce Rozbij(const QString &lokalizacja)
{
    // A local location gives an empty server and the whole path; "srv:/data/x.fdb" gives "srv" and
    // "/data/x.fdb", split at the first colon.
    const QString l = lokalizacja.trimmed();
    if (Baza::JestLokalna(l))
        return {QString(), l};
    const int i = l.indexOf(QLatin1Char(':'));
    return {l.left(i), l.mid(i + 1)};
}

QByteArray NazwaPliku(const QString &sciezka)
{
    return QFile::encodeName(sciezka);
}

// Builds the attachment parameter block as bytes; throws BladBazy when the builder fails.
QByteArray BlokPolaczenia(const QString &lokalizacja, const QString &uzytkownik, const QString &haslo,
                          bool tworzenie, int rozmiarStrony)
{
    Status st;
    IXpbBuilder *dpb = nullptr;
    try {
        dpb = Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        QString user = uzytkownik;
        // A local attachment with no user name is made as SYSDBA; a remote one with no name sends
        // none.
        if (user.isEmpty() && Baza::JestLokalna(lokalizacja))
            user = QStringLiteral("SYSDBA");
        if (!user.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        if (!haslo.isEmpty())
            dpb->insertString(&st, isc_dpb_password, haslo.toUtf8().constData());
        // Text is exchanged in UTF8 whatever the database's own character set; dialect 3 matches
        // the scripts' SQL.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        // a server that takes the connection but does not answer is given up after the limit,
        // not after the engine's default of three minutes
        if (!Baza::JestLokalna(lokalizacja) && Baza::LimitPolaczeniaS > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, Baza::LimitPolaczeniaS);
        // Page size and the WIN1250 default character set are sent only when creating a database;
        // an attach ignores `rozmiarStrony`.
        if (tworzenie) {
            dpb->insertInt(&st, isc_dpb_page_size, rozmiarStrony);
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1250");
        }
        // The buffer is copied before dispose, since it belongs to the builder.
        QByteArray wynik(reinterpret_cast<const char *>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
        dpb->dispose();
        return wynik;
    } catch (const FbException &e) {
        // The builder is disposed on the failure path too, then Rzuc throws, so the function never
        // falls off its end.
        if (dpb)
            dpb->dispose();
        Rzuc(e);
    }
}

} // namespace BazaWewn

using namespace BazaWewn;

namespace {

// The codes of a status vector: every isc_arg_gds code and the system's error number
// (isc_arg_unix) of the failed file operation, if any.
struct KodyStatusu
{
    // Every GDS code of the vector, in order; `jest` searches all of them, not only the first.
    QList<qint64> kody;
    QList<QByteArray> teksty; // the string arguments, in order
    // Only the first isc_arg_unix number is kept; 0 means none was sent.
    int bladSystemu = 0;
    bool jest(std::initializer_list<qint64> szukane) const
    {
        for (qint64 k : szukane)
            if (kody.contains(k))
                return true;
        return false;
    }
};

KodyStatusu Rozbierz(const intptr_t *e)
{
    KodyStatusu w;
    // Walks the vector in tag/value pairs; isc_arg_cstring takes three slots (tag, length,
    // pointer). The i < 64 guard stops a vector without isc_arg_end after 64 slots.
    for (int i = 0; e && e[i] != isc_arg_end && i < 64;) {
        if (e[i] == isc_arg_gds)
            w.kody << qint64(e[i + 1]);
        else if (e[i] == isc_arg_unix && w.bladSystemu == 0)
            w.bladSystemu = int(e[i + 1]);
        else if ((e[i] == isc_arg_string || e[i] == isc_arg_interpreted) && e[i + 1])
            w.teksty << QByteArray(reinterpret_cast<const char *>(e[i + 1]));
        else if (e[i] == isc_arg_cstring && e[i + 2])
            w.teksty << QByteArray(reinterpret_cast<const char *>(e[i + 2]), qsizetype(e[i + 1]));
        i += e[i] == isc_arg_cstring ? 3 : 2;
    }
    return w;
}

// The system error a server named in words (its isc_arg_interpreted text: a server sends the
// text, not the number), 0 when none of the known ones. Linux and Windows servers' texts.
int BladSystemuZTekstu(const QList<QByteArray> &teksty)
{
    // Matched as substrings in table order; the first text that holds any known phrase decides the
    // code.
    static const struct
    {
        const char *tekst;
        int kod;
    } znane[] = {
        {"No such file or directory", ENOENT},
        {"The system cannot find the file specified", ENOENT},
        {"The system cannot find the path specified", ENOENT},
        {"Not a directory", ENOTDIR},
        {"Permission denied", EACCES},
        {"Access is denied", EACCES},
        {"Operation not permitted", EPERM},
        {"No space left on device", ENOSPC},
        {"There is not enough space on the disk", ENOSPC},
        {"Disk quota exceeded", EDQUOT},
        {"File too large", EFBIG},
        {"Read-only file system", EROFS},
    };
    for (const QByteArray &t : teksty)
        for (const auto &z : znane)
            if (t.contains(z.tekst))
                return z.kod;
    return 0;
}

// The Polish sentence for the common causes; empty for the others.
QString PrzyczynaBledu(KodyStatusu k)
{
    // `k` is a copy, so a system error found in the texts is added only for this decision.
    const bool plik = k.jest({isc_io_error, isc_io_create_err, isc_io_open_err, isc_io_close_err, isc_io_read_err,
                              isc_io_write_err, isc_io_delete_err, isc_io_access_err});
    if (plik && k.bladSystemu == 0)
        k.bladSystemu = BladSystemuZTekstu(k.teksty);
    // A known system error decides the sentence; an unknown one gives the generic file sentence
    // only when a file code was present, otherwise the checks below go on.
    if (plik || k.bladSystemu != 0) {
        switch (k.bladSystemu) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Brak miejsca na dysku: baza danych nie mogła zapisać danych.");
        case EFBIG:
            return QStringLiteral("Plik bazy danych osiągnął największy rozmiar dozwolony w systemie.");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("Plik bazy danych nie istnieje.");
        case EACCES:
        case EPERM:
            return QStringLiteral("Brak uprawnień do pliku bazy danych (odczyt lub zapis jest zabroniony).");
        case EROFS:
            return QStringLiteral("Baza danych jest dostępna tylko do odczytu.");
        default:
            if (plik)
                return QStringLiteral("Nie można odczytać lub zapisać pliku bazy danych.");
        }
    }
    // The order sets priority: file and system errors first, then format, read-only, locks,
    // network, login, shutdown and key violations; e.g. isc_net_lookup_err gets its own sentence
    // before the general network one.
    if (k.jest({isc_bad_db_format, isc_wrong_ods}))
        return QStringLiteral("Wskazany plik nie jest bazą danych programu albo pochodzi z niezgodnej wersji "
                              "serwera bazy danych.");
    // the engine's refusal to open for writing a file it may only read (a read-only disk or file)
    const bool bezZapisuPliku = k.jest({isc_no_priv}) && k.teksty.contains(QByteArrayLiteral("read-write"))
                                && k.teksty.contains(QByteArrayLiteral("database"));
    // The read-only case from isc_no_priv needs both words among the status texts, so other
    // privilege refusals do not count.
    if (bezZapisuPliku || k.jest({isc_read_only_database, isc_read_only}))
        return QStringLiteral("Baza danych jest dostępna tylko do odczytu.");
    if (k.jest({isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout, isc_concurrent_transaction}))
        return QStringLiteral("Te same dane są właśnie zmieniane na innym stanowisku (konflikt blokad).");
    if (k.jest({isc_net_lookup_err}))
        return QStringLiteral("Nie znaleziono komputera serwera bazy danych: nazwa komputera w lokalizacji bazy jest "
                              "błędna albo komputer nie ma połączenia z siecią.");
    if (k.jest({isc_net_connect_err}))
        return QStringLiteral("Serwer bazy danych odmówił połączenia: na wskazanym komputerze i porcie nie działa "
                              "serwer Firebird albo połączenie blokuje zapora sieciowa.");
    if (k.jest({isc_connect_reject}))
        return QStringLiteral("Połączenie zostało odrzucone: pod wskazanym adresem nie działa serwer Firebird albo "
                              "serwer jest niezgodnej wersji.");
    // The general network sentence covers the codes not given a sentence of their own above.
    if (k.jest({isc_network_error, isc_net_lookup_err, isc_net_connect_err, isc_net_connect_listen_err,
                isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_net_server_shutdown,
                isc_unavailable}))
        return QStringLiteral("Nie można połączyć się z serwerem bazy danych albo połączenie zostało przerwane.");
    if (k.jest({isc_login}))
        return QStringLiteral("Serwer bazy danych nie przyjął nazwy użytkownika lub hasła.");
    if (k.jest({isc_shutdown}))
        return QStringLiteral("Baza danych jest zamknięta przez administratora.");
    if (k.jest({isc_unique_key_violation, isc_no_dup}))
        return QStringLiteral("W bazie danych jest już zapis z tą samą wartością, która musi być niepowtarzalna.");
    if (k.jest({isc_foreign_key}))
        return QStringLiteral("Zapis jest powiązany z innymi danymi w bazie (naruszenie powiązania między tabelami).");
    return {};
}

} // namespace

QString TekstBleduBazy(const intptr_t *wektor, const QString &tekstSilnika)
{
    // Every message starts with a Polish cause, the generic one when no rule matched, followed by
    // the engine's text as detail.
    QString przyczyna = PrzyczynaBledu(Rozbierz(wektor));
    if (przyczyna.isEmpty())
        przyczyna = QStringLiteral("Baza danych zgłosiła błąd.");
    // the engine's lines ("...\n-...") as one line of detail, cut to a readable length
    QString szczegoly = tekstSilnika.trimmed();
    // Line breaks become spaces so the detail is one line; an empty engine text leaves the cause
    // alone.
    szczegoly.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (szczegoly.isEmpty())
        return przyczyna;
    return przyczyna + QStringLiteral("\r\nSzczegóły: ") + SkrocTekst(szczegoly);
}

// ---------------------------------------------------------------------------------------------
bool JestKonfliktemBlokady(const BladBazy &b)
{
    // isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout
    for (qint64 k : {335544336LL, 335544451LL, 335544345LL, 335544510LL})
        if (b.kodGds() == k)
            return true;
    // the status text names the conflict when the first code is a generic one
    const QString t = b.komunikat();
    return t.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Characters of WIN1250 above ASCII, looked up as a bit set over the BMP.
const std::bitset<65536> &ZnakiWin1250()
{
    // ASCII (0..0x7F) is set directly; bytes 0x80..0xFF are decoded through ZCp1250 and each
    // resulting character is set, except U+FFFD, which stands for a byte the conversion could not
    // map.
    static const std::bitset<65536> zestaw = [] {
        std::bitset<65536> b;
        for (int i = 0; i < 0x80; ++i)
            b.set(size_t(i));
        QByteArray wszystkie;
        for (int i = 0x80; i < 0x100; ++i)
            wszystkie.append(char(i));
        const QString znaki = ZCp1250(wszystkie);
        for (QChar c : znaki)
            if (c.unicode() != 0xFFFD)
                b.set(c.unicode());
        return b;
    }();
    return zestaw;
}
} // namespace

QString DoWin1250(const QString &tekst)
{
    const std::bitset<65536> &zestaw = ZnakiWin1250();
    // Text made only of characters in the set is returned as it is; any other character, or half
    // of a surrogate pair, sends the whole text through DoCp1250 and back, so the result holds
    // only what that conversion keeps.
    for (QChar c : tekst)
        if (!zestaw.test(c.unicode()) || c.isSurrogate())
            return ZCp1250(DoCp1250(tekst));
    return tekst;
}

// ---------------------------------------------------------------------------------------------
Baza::Baza() = default;

Baza::~Baza()
{
    // The attachment goes first; transactions and event objects that outlive the Baza then lose
    // their pointer to it instead of keeping a dangling one.
    Rozlacz();
    for (Transakcja *t : m_transakcje)
        t->m_baza = nullptr;
    for (ZdarzeniaBazy *z : m_zdarzenia)
        z->m_baza = nullptr;
}

bool Baza::JestLokalna(const QString &lokalizacja)
{
    const QString l = lokalizacja.trimmed();
    // An empty location, or one starting with /, . or ~, is a local path.
    if (l.isEmpty() || l.startsWith(QLatin1Char('/')) || l.startsWith(QLatin1Char('.')) || l.startsWith(QLatin1Char('~')))
        return true;
    // A location with one of the listed protocol prefixes is always remote, whatever follows it.
    for (const char *protokol : {"inet://", "inet4://", "inet6://", "wnet://", "xnet://"})
        if (l.startsWith(QLatin1String(protokol), Qt::CaseInsensitive))
            return false;
    const int i = l.indexOf(QLatin1Char(':'));
    if (i <= 1) // no colon, or a drive letter
        return true;
    // "srv:/db" (colon at 3, no backslash before it) is remote; "C:\x" (colon at 1) is local; a
    // backslash before the colon also makes it local.
    return l.left(i).contains(QLatin1Char('\\'));
}

// Seconds; sent as the connect time-out for remote locations only, and a value of 0 or less leaves
// the engine's default.
int Baza::LimitPolaczeniaS = 20;

QString TekstBrakuOdpowiedzi(int sekundy)
{
    return QStringLiteral("Serwer bazy danych nie odpowiedział w ciągu %1 s: komputer serwera przyjął połączenie, ale "
                          "serwer Firebird nie odpowiada (jest zajęty lub zawieszony), albo sieć jest przeciążona.")
        .arg(sekundy);
}

namespace {

// The open itself, on the calling thread with a status of its own (any thread). A server
// location that failed for want of an answer after the connect time-out is reported as such:
// the engine then names it a rejected connection or a failed network request.
IAttachment *Otworz(const QString &lokalizacja, const QByteArray &dpb, int limit)
{
    // The open uses its own status wrapper, not the thread's, so the background open below can run
    // on any thread; it is disposed on both paths.
    ThrowStatusWrapper st(Master()->getStatus());
    QElapsedTimer czas;
    czas.start();
    try {
        IAttachment *att = Dyspozytor()->attachDatabase(&st, NazwaPliku(lokalizacja.trimmed()).constData(),
                                                        unsigned(dpb.size()),
                                                        reinterpret_cast<const unsigned char *>(dpb.constData()));
        st.dispose();
        return att;
    } catch (const FbException &e) {
        BladBazy b = Blad(e.getStatus());
        st.dispose();
        const bool siec = b.kodGds() == isc_connect_reject || b.kodGds() == isc_network_error
                          || b.kodGds() == isc_net_connect_err || b.kodGds() == isc_net_read_err;
        // With the limit of 20 s, a network failure after at least 19.5 s counts as the time-out;
        // the 500 ms margin covers timing skew. Its message is replaced while the codes are kept.
        if (siec && !Baza::JestLokalna(lokalizacja) && limit > 0 && czas.elapsed() >= qint64(limit) * 1000 - 500) {
            const QString t = b.komunikat();
            // Only the engine's detail part of the original message is kept after the new cause.
            const int szczegoly = int(t.indexOf(QStringLiteral("\r\nSzczegóły: ")));
            throw BladBazy(TekstBrakuOdpowiedzi(limit) + (szczegoly >= 0 ? t.mid(szczegoly) : QString()), b.kodSql(),
                           b.kodGds());
        }
        throw b;
    }
}

} // namespace

void Baza::Polacz(const QString &lokalizacja, const QString &uzytkownik, const QString &haslo)
{
    // Any previous attachment, with its transactions, is closed before the new one is tried, also
    // when the new open then fails.
    Rozlacz();
    const QByteArray dpb = BlokPolaczenia(lokalizacja, uzytkownik, haslo, false, 0);
    m_att = Otworz(lokalizacja, dpb, LimitPolaczeniaS);
    // The location is stored only after Otworz returned; a failed open leaves the Baza
    // disconnected.
    m_lokalizacja = lokalizacja;
}

// Takes ownership of an attachment opened elsewhere; the previous one is closed first.
void Baza::Przyjmij(IAttachment *att, const QString &lokalizacja)
{
    Rozlacz();
    m_att = att;
    m_lokalizacja = lokalizacja;
}

// ---------------------------------------------------------------------------------------------
namespace {
// Opens whose owner was destroyed before the background thread finished; each thread decrements it
// once it has closed what it opened.
std::atomic_int g_porzucone{0};
} // namespace

// Shared between the owner and the detached thread through shared_ptr, so it lives until both are
// done; every field is read and written under `mutex`.
struct OtwieranieBazy::Stan
{
    std::mutex mutex;
    bool koniec = false;
    bool porzucone = false;
    IAttachment *att = nullptr;
    std::exception_ptr blad;
    QString lokalizacja;
};

OtwieranieBazy::OtwieranieBazy(const QString &lokalizacja, const QString &uzytkownik, const QString &haslo)
    : m_stan(std::make_shared<Stan>())
{
    // what the open needs of the process is made here, on the thread that asked (the
    // engine's environment above all)
    m_stan->lokalizacja = lokalizacja;
    const QByteArray dpb = BlokPolaczenia(lokalizacja, uzytkownik, haslo, false, 0);
    // The dispatcher is reached here, so the engine's one-time start happens on this thread and
    // not in the background.
    Dyspozytor();
    // The state, the parameter block and the time-out are captured by value; the detached thread
    // needs nothing of the owner, which may be gone before it ends.
    std::thread([stan = m_stan, dpb, limit = Baza::LimitPolaczeniaS] {
        IAttachment *att = nullptr;
        std::exception_ptr blad;
        try {
            att = Otworz(stan->lokalizacja, dpb, limit);
        } catch (...) {
            blad = std::current_exception();
        }
        std::lock_guard<std::mutex> blokada(stan->mutex);
        stan->koniec = true;
        // The owner has gone: the new attachment is detached here, or released when detach fails,
        // and the open is counted as finished.
        if (stan->porzucone) {
            // nobody takes it any more
            if (att) {
                ThrowStatusWrapper st(Master()->getStatus());
                try {
                    att->detach(&st);
                } catch (const FbException &) {
                    att->release();
                }
                st.dispose();
            }
            --g_porzucone;
            return;
        }
        stan->att = att;
        stan->blad = blad;
    }).detach();
}

OtwieranieBazy::~OtwieranieBazy()
{
    std::lock_guard<std::mutex> blokada(m_stan->mutex);
    // Still running: the thread will see `porzucone` under the same mutex and close the result
    // itself.
    if (!m_stan->koniec) {
        m_stan->porzucone = true;
        ++g_porzucone;
        return;
    }
    // ended, but not taken: closed here
    if (m_stan->att) {
        Status st;
        try {
            m_stan->att->detach(&st);
        } catch (const FbException &) {
            m_stan->att->release();
        }
        m_stan->att = nullptr;
    }
}

bool OtwieranieBazy::Gotowe() const
{
    std::lock_guard<std::mutex> blokada(m_stan->mutex);
    return m_stan->koniec;
}

// Hands the finished result to `baza`; the exchange leaves the state empty, so the destructor does
// not detach an attachment that `baza` now owns.
void OtwieranieBazy::Przejmij(Baza &baza)
{
    IAttachment *att = nullptr;
    std::exception_ptr blad;
    {
        std::lock_guard<std::mutex> blokada(m_stan->mutex);
        if (!m_stan->koniec)
            throw BladBazy(QStringLiteral("Otwieranie bazy danych jeszcze trwa."));
        att = std::exchange(m_stan->att, nullptr);
        blad = std::exchange(m_stan->blad, nullptr);
    }
    // The open's own BladBazy is thrown again on the caller's thread, outside the lock.
    if (blad)
        std::rethrow_exception(blad);
    baza.Przyjmij(att, m_stan->lokalizacja);
}

int OtwieranieBazy::Porzucone() { return g_porzucone.load(); }

// Returns when no open is still pending; otherwise flushes every stdio stream and ends the process
// with _exit, which runs no atexit handlers or static destructors while a detached open may still
// be inside the engine.
void ZakonczProcesPoPorzuconymOtwarciu(int kod)
{
    if (OtwieranieBazy::Porzucone() == 0)
        return;
    std::fflush(nullptr);
    ::_exit(kod);
}

void Baza::Rozlacz()
{
    if (!m_att)
        return;
    // A copy of the list is iterated, so the loop does not depend on the list staying the same
    // while each is stopped.
    for (ZdarzeniaBazy *z : std::vector<ZdarzeniaBazy *>(m_zdarzenia))
        z->Zatrzymaj();
    // Open transactions are rolled back and their statements released before the detach.
    for (Transakcja *t : m_transakcje)
        t->Porzuc();
    ZwolnijPrzygotowane(); // the statements let go of by the queries above among them
    Status st;
    try {
        // If detach fails the handle is released anyway and the attachment counts as closed; the
        // failure is only logged.
        m_att->detach(&st);
    } catch (const FbException &e) {
        qWarning() << "Firebird: odłączenie od bazy:" << Blad(e.getStatus()).komunikat();
        m_att->release();
    }
    m_att = nullptr;
}

void Baza::Utworz(const QString &sciezka, const QString &uzytkownik, const QString &haslo, int rozmiarStrony)
{
    const QByteArray dpb = BlokPolaczenia(sciezka, uzytkownik, haslo, true, rozmiarStrony);
    Status st;
    try {
        // The database is created and its attachment detached at once; the caller attaches with
        // Polacz to use it.
        IAttachment *att = Dyspozytor()->createDatabase(&st, NazwaPliku(sciezka.trimmed()).constData(),
                                                        unsigned(dpb.size()),
                                                        reinterpret_cast<const unsigned char *>(dpb.constData()));
        att->detach(&st);
    } catch (const FbException &e) {
        Rzuc(e);
    }
}

void Baza::WykonajDDL(const QString &sql)
{
    if (!m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    ZwolnijPrzygotowane();
    // The statement runs in a transaction of its own with default options, committed only when
    // execute succeeded; on failure the transaction is rolled back by its destructor.
    Transakcja t(*this);
    Status st;
    try {
        m_att->execute(&st, t.Uchwyt(), 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException &e) {
        Rzuc(e);
    }
    t.Commit();
}

// ---------------------------------------------------------------------------------------------
QStringList Baza::PodzielSkrypt(const QString &skrypt)
{
    QStringList wynik;
    QString terminator = QStringLiteral(";");
    QString biezaca;
    const int n = int(skrypt.size());
    int i = 0;
    // Ends the current statement: trims it, drops empty ones, applies SET TERM and skips isql's
    // own settings.
    auto zakoncz = [&] {
        const QString s = biezaca.trimmed();
        biezaca.clear();
        if (s.isEmpty())
            return;
        // SET TERM x ; changes the terminator (isql's convention for trigger bodies)
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            // "SET TERM ^ ;" reaches here as "SET TERM ^" (split at the old terminator ";"), so
            // later statements end at "^" until the next SET TERM.
            terminator = m.captured(1);
            return;
        }
        // settings of isql itself: the wrapper already works in dialect 3 with UTF8
        static const QRegularExpression setIsql(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|LIST|STATS|PLAN|COUNT|HEADING|WARNINGS)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (setIsql.match(s).hasMatch())
            return;
        wynik << s;
    };
    while (i < n) {
        const QChar c = skrypt[i];
        // A quoted text is copied whole, so a terminator or comment sign inside it does not split;
        // a doubled quote stays inside. An unclosed quote takes the rest of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (skrypt[j] == c) {
                    if (j + 1 < n && skrypt[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            biezaca += skrypt.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && skrypt[i + 1] == QLatin1Char('-')) {
            // A line comment is skipped up to its line end, which stays and keeps the statement's
            // words apart.
            int j = int(skrypt.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            i = j; // the comment is dropped, the line end kept
        } else if (c == QLatin1Char('/') && i + 1 < n && skrypt[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the script.
            int j = int(skrypt.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            biezaca += QLatin1Char(' '); // the comment is dropped
            i = j;
        } else if (QStringView(skrypt).mid(i, terminator.size()) == terminator) {
            i += int(terminator.size());
            zakoncz();
        } else {
            biezaca += c;
            ++i;
        }
    }
    // Text after the last terminator becomes a final statement when it is not blank.
    zakoncz();
    return wynik;
}

void Baza::WykonajSkrypt(const QString &skrypt)
{
    if (!m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|UPDATE\\s+OR\\s+INSERT)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QStringList instrukcje = PodzielSkrypt(skrypt);
    ZwolnijPrzygotowane();
    // Created without starting, so each statement starts it only when needed.
    Transakcja t(*this, {}, false);
    Status st;
    for (const QString &sql : instrukcje) {
        // Data changes share one transaction until a COMMIT statement, a statement of another kind
        // or the end of the script; every other statement is run in a transaction of its own,
        // committed before and after it.
        const bool zmianaDanych = dml.match(sql).hasMatch();
        // A COMMIT statement of the script is not sent to the engine; it commits the wrapper's
        // transaction.
        if (sql.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 || sql.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0) {
            t.Commit();
            continue;
        }
        if (!zmianaDanych)
            t.Commit();
        t.Start();
        try {
            m_att->execute(&st, t.Uchwyt(), 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
        } catch (const FbException &e) {
            BladBazy b = Blad(e.getStatus());
            // The message gets up to the first 200 characters of the failing statement; the open
            // transaction is then rolled back by the destructor of `t`.
            throw BladBazy(b.komunikat() + QStringLiteral("\n") + sql.left(200), b.kodSql(), b.kodGds());
        }
        if (!zmianaDanych)
            t.Commit();
    }
    t.Commit();
}

// ---------------------------------------------------------------------------------------------
Transakcja::Transakcja(Baza &baza, const OpcjeTransakcji &opcje, bool uruchom) : m_baza(&baza), m_opcje(opcje)
{
    // Registered with the Baza so that Rozlacz can roll it back and the Baza's destructor can
    // clear `m_baza`.
    baza.m_transakcje.push_back(this);
    if (uruchom)
        Start();
}

Transakcja::~Transakcja()
{
    // A transaction still running when destroyed is rolled back; queries that outlive it lose
    // their pointer to it.
    Porzuc();
    for (Zapytanie *q : m_zapytania)
        q->m_transakcja = nullptr;
    // `m_baza` is null when the Baza was destroyed first, and then there is no list to leave.
    if (m_baza) {
        auto &v = m_baza->m_transakcje;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void Transakcja::Start()
{
    // A running transaction is kept, so Start may be called again without effect.
    if (m_tra)
        return;
    if (!m_baza || !m_baza->m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    Status st;
    IXpbBuilder *tpb = nullptr;
    try {
        tpb = Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        // Snapshot, read committed with record versions, or table-stability snapshot.
        switch (m_opcje.izolacja) {
        case OpcjeTransakcji::Snapshot:
            tpb->insertTag(&st, isc_tpb_concurrency);
            break;
        case OpcjeTransakcji::ReadCommitted:
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            break;
        case OpcjeTransakcji::SnapshotTableStability:
            tpb->insertTag(&st, isc_tpb_consistency);
            break;
        }
        tpb->insertTag(&st, m_opcje.tylkoOdczyt ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, m_opcje.czekaj ? isc_tpb_wait : isc_tpb_nowait);
        // A lock time-out is sent only for waiting transactions with a positive limit; 0 waits
        // without limit.
        if (m_opcje.czekaj && m_opcje.limitCzasuBlokady > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, m_opcje.limitCzasuBlokady);
        // Each listed table is reserved for protected write at the start, so other transactions
        // cannot write it until this one ends.
        for (const QString &tabela : std::as_const(m_opcje.chronioneTabele)) {
            tpb->insertString(&st, isc_tpb_lock_write, tabela.toUtf8().constData());
            tpb->insertTag(&st, isc_tpb_protected);
        }
        m_tra = m_baza->m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException &e) {
        if (tpb)
            tpb->dispose();
        Rzuc(e);
    }
    if (SledzenieBazy *s = Sledzenie())
        s->Poczatek(*this);
}

void Transakcja::ZamknijKursory()
{
    for (Zapytanie *q : m_zapytania)
        q->ZwolnijKursor();
}

void Transakcja::Commit()
{
    if (!m_tra)
        return;
    // Open cursors are closed before the commit; a failed commit keeps `m_tra`, so the transaction
    // is still open and can be rolled back.
    ZamknijKursory();
    if (SledzenieBazy *s = Sledzenie())
        s->Zakonczenie(*this, SledzenieBazy::Zatwierdzenie);
    Status st;
    try {
        m_tra->commit(&st);
        m_tra = nullptr;
    } catch (const FbException &e) {
        Rzuc(e);
    }
}

void Transakcja::CommitRetaining()
{
    if (!m_tra)
        return;
    // Unlike Commit, cursors stay open and the same transaction handle goes on after the commit.
    if (SledzenieBazy *s = Sledzenie())
        s->Zakonczenie(*this, SledzenieBazy::ZatwierdzenieZachowujace);
    Status st;
    try {
        m_tra->commitRetaining(&st);
    } catch (const FbException &e) {
        Rzuc(e);
    }
}

void Transakcja::Rollback()
{
    if (!m_tra)
        return;
    ZamknijKursory();
    if (SledzenieBazy *s = Sledzenie())
        s->Zakonczenie(*this, SledzenieBazy::Wycofanie);
    Status st;
    try {
        m_tra->rollback(&st);
        m_tra = nullptr;
    } catch (const FbException &e) {
        // a transaction that cannot be rolled back (connection lost) is given up all the same
        m_tra->release();
        m_tra = nullptr;
        Rzuc(e);
    }
}

// The ending used by destructors and Rozlacz: statements of every query are released even when no
// transaction runs, and a failed rollback is only logged, never thrown.
void Transakcja::Porzuc()
{
    for (Zapytanie *q : m_zapytania)
        q->ZwolnijInstrukcje();
    if (!m_tra)
        return;
    if (SledzenieBazy *s = Sledzenie())
        s->Zakonczenie(*this, SledzenieBazy::Wycofanie);
    Status st;
    try {
        m_tra->rollback(&st);
    } catch (const FbException &e) {
        qWarning() << "Firebird: wycofanie transakcji:" << Blad(e.getStatus()).komunikat();
        m_tra->release();
    }
    m_tra = nullptr;
}
