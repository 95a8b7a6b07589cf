#include "Raporty/SesjaLibreOffice.h"

#include "Raporty/ProcesKonwertera.h"
#include "Uslugi/Oczekiwanie.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <memory>

bool SesjaLibreOfficeWlaczona = true;

namespace {

// The shell every soffice runs under: it runs soffice in the background and watches the
// program: when the program's end of the shell's standard input closes (the program ended,
// however it ended), it kills its whole process group, soffice with every process soffice
// started. It ends itself when soffice ends, with soffice's exit code, so that the program sees
// the job done or the LibreOffice gone.
const char SkryptStraznika[] = "exec 3<&0\n"
                               "\"$@\" </dev/null 3<&- &\n"
                               "p=$!\n"
                               "{ read x <&3; kill -KILL 0; } </dev/null >/dev/null 2>&1 &\n"
                               "exec 3<&-\n"
                               "wait \"$p\"\n";

// Starts soffice with the arguments under the watcher, as the leader of a process group of its
// own (ZabijGrupeProcesow ends it all).
void UruchomPodStraznikiem(QProcess &p, const QString &soffice, const QStringList &argumenty, const QString &folder,
                           const QString &wyjscie)
{
    WlasnaGrupaProcesow(p);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(wyjscie);
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), QLatin1String(SkryptStraznika), QStringLiteral("sh"), soffice} + argumenty);
}

// The document kept open in the running LibreOffice, and the lock file LibreOffice writes
// beside it once it has opened it: the sign that it is up and takes jobs.
const char DokumentTrwaly[] = "pusty.rtf";
const char BlokadaDokumentu[] = ".~lock.pusty.rtf#";

// How long a start may take at most before the job runs in a LibreOffice of its own instead.
constexpr int LimitStartuMs = 90000;
// After a start that failed, jobs of the same soffice run on their own for this long.
constexpr int PrzerwaPoNieudanymStarcieMs = 60000;

struct Sesja
{
    // the profile, decided once per process
    bool profilUstalony = false;
    QString profil;
    std::unique_ptr<QLockFile> blokada;
    std::unique_ptr<QTemporaryDir> profilWlasny;

    // the running LibreOffice
    QString soffice;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QProcess> straznik;
    qint64 biuro = 0; // its soffice.bin (the process that does the jobs)
    bool zakonczenieZarejestrowane = false;

    QString nieudanySoffice;
    QElapsedTimer odNieudanegoStartu;

    // jobs being waited for (one, unless a timer asked for another meanwhile)
    int zadania = 0;
};

Sesja &S()
{
    static Sesja s;
    return s;
}

QStringList ArgumentyProfilu(const QString &profil)
{
    return {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")};
}

// The fields of /proc/<pid>/stat after the program's name: state, parent, process group.
QList<QByteArray> StanProcesu(qint64 pid, QByteArray *nazwa = nullptr)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const qsizetype od = stat.indexOf('('), do_ = stat.lastIndexOf(')');
    if (od < 0 || do_ < od)
        return {};
    if (nazwa)
        *nazwa = stat.mid(od + 1, do_ - od - 1);
    return stat.mid(do_ + 2).split(' ');
}

// The living processes of the process group (zombies left out), and among them soffice.bin.
struct Grupa
{
    int zywych = 0;
    qint64 biuro = 0;
};
Grupa ProcesyGrupy(qint64 grupa)
{
    Grupa g;
    for (const QString &wpis : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool liczba = false;
        const qint64 pid = wpis.toLongLong(&liczba);
        QByteArray nazwa;
        const QList<QByteArray> pola = liczba ? StanProcesu(pid, &nazwa) : QList<QByteArray>();
        if (pola.size() > 2 && pola[2].toLongLong() == grupa && pola[0] != "Z") {
            ++g.zywych;
            if (nazwa == "soffice.bin")
                g.biuro = pid;
        }
    }
    return g;
}

// Running: its watcher, and the soffice.bin that does the jobs (a LibreOffice that crashed may
// leave its launcher behind for a moment, or start a new soffice.bin: either way it is started
// again, cleanly).
bool Dziala()
{
    const Sesja &s = S();
    if (!s.straznik || s.straznik->state() != QProcess::Running || s.biuro <= 0)
        return false;
    const QList<QByteArray> pola = StanProcesu(s.biuro);
    return pola.size() > 2 && pola[0] != "Z" && pola[2].toLongLong() == s.straznik->processId();
}

void ZabijSesje()
{
    Sesja &s = S();
    if (s.straznik) {
        const qint64 grupa = s.straznik->processId();
        if (grupa > 0 && s.straznik->state() != QProcess::NotRunning) {
            // the watcher goes at once; soffice.bin takes a moment, and until it has gone it
            // would take the next job over its pipe (the windows paint meanwhile)
            const auto pusta = [grupa] { return ProcesyGrupy(grupa).zywych == 0; };
            ::kill(-pid_t(grupa), SIGTERM);
            if (!CzekajKrotko(pusta, 3000)) {
                ::kill(-pid_t(grupa), SIGKILL);
                CzekajKrotko(pusta, 5000);
            }
            s.straznik->waitForFinished(1000);
        }
        // whatever is left of the group (the watcher's reader, after soffice ended by itself)
        // kills the group when its input closes
        s.straznik->closeWriteChannel();
        s.straznik.reset();
    }
    s.folder.reset();
    s.soffice.clear();
    s.biuro = 0;
}

// Starts the running LibreOffice: Wykonane when it came up, NieUruchomiono when it did not come
// up within `limitMs` or ended by itself, Przerwane at the user's word (ended in both cases).
WynikZadaniaLibreOffice Uruchom(const QString &soffice, int limitMs)
{
    Sesja &s = S();
    ZabijSesje();
    s.folder = std::make_unique<QTemporaryDir>();
    if (!s.folder->isValid()) {
        s.folder.reset();
        return WynikZadaniaLibreOffice::NieUruchomiono;
    }
    const QString dokument = s.folder->filePath(QLatin1String(DokumentTrwaly));
    {
        QFile f(dokument);
        if (!f.open(QIODevice::WriteOnly) || f.write("{\\rtf1\\ansi\\par}") <= 0)
            return WynikZadaniaLibreOffice::NieUruchomiono;
    }
    s.straznik = std::make_unique<QProcess>();
    QProcess &p = *s.straznik;
    UruchomPodStraznikiem(p, soffice, ArgumentyProfilu(ProfilLibreOffice()) + QStringList{dokument}, s.folder->path(),
                          s.folder->filePath(QStringLiteral("dziennik.txt")));
    // the shell starts at once; LibreOffice is waited for below
    if (!p.waitForStarted(30000)) {
        ZabijSesje();
        return WynikZadaniaLibreOffice::NieUruchomiono;
    }
    if (!s.zakonczenieZarejestrowane && QCoreApplication::instance()) {
        qAddPostRoutine(ZakonczSesjeLibreOffice);
        s.zakonczenieZarejestrowane = true;
    }
    const QString blokada = s.folder->filePath(QLatin1String(BlokadaDokumentu));
    bool skonczyl = false;
    const WynikOczekiwania w = Czekaj(
        [&] {
            if (p.state() == QProcess::NotRunning)
                return skonczyl = true;
            return QFileInfo::exists(blokada) && (s.biuro = ProcesyGrupy(p.processId()).biuro) != 0;
        },
        limitMs, 50);
    if (w != WynikOczekiwania::Gotowe || skonczyl) {
        ZabijSesje();
        return w == WynikOczekiwania::Przerwane ? WynikZadaniaLibreOffice::Przerwane
                                                : WynikZadaniaLibreOffice::NieUruchomiono;
    }
    s.soffice = soffice;
    return WynikZadaniaLibreOffice::Wykonane;
}

// Runs soffice with the profile and the job's arguments, waiting at most `limitMs`.
WynikZadaniaLibreOffice UruchomZadanie(const QString &soffice, const QString &profil, const QStringList &argumenty,
                                const QString &folder, int limitMs)
{
    QProcess p;
    UruchomPodStraznikiem(p, soffice, ArgumentyProfilu(profil) + argumenty, folder, QProcess::nullDevice());
    if (!p.waitForStarted(30000))
        return WynikZadaniaLibreOffice::NieUruchomiono;
    switch (CzekajNaProces(p, std::max(1, limitMs))) {
    case WynikOczekiwania::Gotowe:
        break;
    case WynikOczekiwania::Przerwane:
        ZabijGrupeProcesow(p);
        return WynikZadaniaLibreOffice::Przerwane;
    case WynikOczekiwania::PrzekroczonyCzas:
        ZabijGrupeProcesow(p);
        return WynikZadaniaLibreOffice::PrzekroczonyCzas;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return WynikZadaniaLibreOffice::Blad;
    // the shell's codes of a program it could not run
    if (p.exitCode() == 126 || p.exitCode() == 127)
        return WynikZadaniaLibreOffice::NieUruchomiono;
    return p.exitCode() == 0 ? WynikZadaniaLibreOffice::Wykonane : WynikZadaniaLibreOffice::Blad;
}

// Counts the jobs being waited for.
class ZadanieTrwa
{
public:
    ZadanieTrwa() { ++S().zadania; }
    ~ZadanieTrwa() { --S().zadania; }
    ZadanieTrwa(const ZadanieTrwa &) = delete;
    ZadanieTrwa &operator=(const ZadanieTrwa &) = delete;
};

} // namespace

QString ProfilLibreOffice()
{
    Sesja &s = S();
    if (s.profilUstalony)
        return s.profil;
    s.profilUstalony = true;
    // the profile under the cache folder is shared by the program's runs (a warm profile starts
    // faster); a second program running at the same time takes one of its own
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        const QString wspolny = cache + QStringLiteral("/quorvexia/profil-libreoffice");
        if (QDir().mkpath(QFileInfo(wspolny).absolutePath())) {
            auto blokada = std::make_unique<QLockFile>(wspolny + QStringLiteral(".lock"));
            blokada->setStaleLockTime(0);
            if (blokada->tryLock(0)) {
                s.blokada = std::move(blokada);
                s.profil = wspolny;
                return s.profil;
            }
        }
    }
    s.profilWlasny = std::make_unique<QTemporaryDir>();
    s.profil = s.profilWlasny->filePath(QStringLiteral("profil"));
    return s.profil;
}

WynikZadaniaLibreOffice ZadanieLibreOffice(const QString &soffice, const QStringList &argumenty, const QString &folder,
                                           int limitMs)
{
    Sesja &s = S();
    QElapsedTimer czas;
    czas.start();
    // a job asked for while another is waited for leaves the session to that one
    const bool zagniezdzone = s.zadania > 0;
    const ZadanieTrwa trwa;
    if (SesjaLibreOfficeWlaczona && !zagniezdzone) {
        if (Dziala() && s.soffice != soffice)
            ZabijSesje();
        const bool poNieudanym = s.nieudanySoffice == soffice && s.odNieudanegoStartu.isValid() &&
                                 s.odNieudanegoStartu.elapsed() < PrzerwaPoNieudanymStarcieMs;
        if (!Dziala() && !poNieudanym) {
            switch (Uruchom(soffice, std::min(limitMs, LimitStartuMs))) {
            case WynikZadaniaLibreOffice::Wykonane:
                s.nieudanySoffice.clear();
                break;
            case WynikZadaniaLibreOffice::Przerwane:
                return WynikZadaniaLibreOffice::Przerwane;
            default:
                s.nieudanySoffice = soffice;
                s.odNieudanegoStartu.start();
                break;
            }
        }
        if (Dziala()) {
            const WynikZadaniaLibreOffice w =
                UruchomZadanie(soffice, ProfilLibreOffice(), argumenty, folder, limitMs - int(czas.elapsed()));
            // a job that hung, or that the user ended, may have hung the running LibreOffice
            // too: it is started again for the next one
            if (w == WynikZadaniaLibreOffice::PrzekroczonyCzas || w == WynikZadaniaLibreOffice::Przerwane)
                ZabijSesje();
            return w;
        }
        if (czas.elapsed() >= limitMs)
            return WynikZadaniaLibreOffice::PrzekroczonyCzas;
    }
    // a LibreOffice of the job's own: the program's profile, unless another LibreOffice of the
    // program may hold it
    std::unique_ptr<QTemporaryDir> osobny;
    QString profil;
    if (Dziala() || zagniezdzone) {
        osobny = std::make_unique<QTemporaryDir>();
        profil = osobny->filePath(QStringLiteral("profil"));
    } else {
        profil = ProfilLibreOffice();
    }
    return UruchomZadanie(soffice, profil, argumenty, folder, limitMs - int(czas.elapsed()));
}

void ZakonczSesjeLibreOffice()
{
    ZabijSesje();
    // the shared profile free for another program until the next job
    Sesja &s = S();
    s.blokada.reset();
    s.profilWlasny.reset();
    s.profil.clear();
    s.profilUstalony = false;
}

QString DziennikSesjiLibreOffice()
{
    return Dziala() && S().folder ? S().folder->filePath(QStringLiteral("dziennik.txt")) : QString();
}

qint64 GrupaSesjiLibreOffice()
{
    return Dziala() ? S().straznik->processId() : 0;
}
