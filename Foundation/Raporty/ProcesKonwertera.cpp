#include "Raporty/ProcesKonwertera.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

int LimitCzasuKonwersjiMs = 600000;

void WlasnaGrupaProcesow(QProcess &p)
{
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void ZabijGrupeProcesow(QProcess &p)
{
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    p.kill();
    // killed, it ends at once: a blocking wait of a moment
    p.waitForFinished(10000);
}
