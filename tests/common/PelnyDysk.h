#pragma once
// A folder whose file system fills up, for the tests of writers on a full disk.
//
// Where this process may mount one (root, as the test machines run), the folder is a small
// tmpfs of its own: zapelnij() fills its free space with a file of its own, so every write
// that needs a new block fails with ENOSPC as on a real full disk. Elsewhere it is an ordinary
// temporary folder and zapelnij() lowers this process's file-size limit (RLIMIT_FSIZE, with
// SIGXFSZ ignored) so that any write past `limit` bytes of a file fails with EFBIG; child
// processes inherit that limit. zwolnij() makes room again; the destructor unmounts.
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

class PelnyDysk
{
public:
    // `tmpfs` false: the file-size limit even where a tmpfs could be mounted.
    explicit PelnyDysk(bool tmpfs = true);
    ~PelnyDysk();
    PelnyDysk(const PelnyDysk &) = delete;
    PelnyDysk &operator=(const PelnyDysk &) = delete;

    bool jestTmpfs() const { return m_tmpfs; }
    QString sciezka() const { return m_dir.path(); }
    QString sciezka(const QString &wzgledna) const { return m_dir.path() + QLatin1Char('/') + wzgledna; }
    // The system's error number of a write on the full disk: ENOSPC or EFBIG.
    int kodBledu() const;

    void zapelnij(qint64 limit = 4);
    void zwolnij();

private:
    QTemporaryDir m_dir;
    bool m_tmpfs = false;
    bool m_pelny = false;
    struct rlimit m_limit {};
    void (*m_sygnal)(int) = nullptr;
};
