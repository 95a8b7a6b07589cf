/*
 * Makes writes under a temporary folder fail as they would on a full disk, either by filling a 2
 * MB tmpfs mounted on the folder or by lowering the process's file-size limit. zapelnij and
 * zwolnij each act only when the m_pelny flag allows it, so repeated calls do nothing. The
 * destructor frees the space before it unmounts.
 */
#include "PelnyDysk.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char *const Wypelniacz = "/.wypelniacz";
}

PelnyDysk::PelnyDysk(bool tmpfs)
{
    // Mounting requires an effective uid of 0; without it, or when the mount fails, m_tmpfs stays
    // false and the size limit is used.
    if (tmpfs && ::geteuid() == 0)
        m_tmpfs = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          "size=2m,mode=0755")
                  == 0;
}

PelnyDysk::~PelnyDysk()
{
    zwolnij();
    if (m_tmpfs)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

int PelnyDysk::kodBledu() const { return m_tmpfs ? ENOSPC : EFBIG; }

void PelnyDysk::zapelnij(qint64 limit)
{
    if (m_pelny)
        return;
    m_pelny = true;
    if (m_tmpfs) {
        const int fd = ::open(QFile::encodeName(m_dir.path() + QLatin1String(Wypelniacz)).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // Static, so the 64 KiB buffer is zero-filled and does not sit on the stack.
        static char blok[65536];
        // large pieces first, then single bytes into what is left of the last page
        for (size_t kawalek : {sizeof blok, size_t(4096), size_t(1)})
            while (::write(fd, blok, kawalek) > 0) {
            }
        ::close(fd);
        return;
    }
    ::getrlimit(RLIMIT_FSIZE, &m_limit);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process;
    // the previous handler is saved for zwolnij.
    m_sygnal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit l = m_limit;
    l.rlim_cur = rlim_t(limit);
    ::setrlimit(RLIMIT_FSIZE, &l);
}

void PelnyDysk::zwolnij()
{
    if (!m_pelny)
        return;
    m_pelny = false;
    if (m_tmpfs) {
        QFile::remove(m_dir.path() + QLatin1String(Wypelniacz));
        return;
    }
    ::setrlimit(RLIMIT_FSIZE, &m_limit);
    std::signal(SIGXFSZ, m_sygnal);
}
