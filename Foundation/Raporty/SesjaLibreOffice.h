#pragma once
// One LibreOffice kept running for the program's session, for the reports' conversions and
// prints.
//
// Starting LibreOffice costs seconds (3-6 s on a busy machine); converting a one-page report in
// a LibreOffice already running takes about a tenth of a second. The first job starts a
// headless soffice with the program's private profile and a small empty document kept open in
// it (a LibreOffice without any open document ends after each job it is handed). Every later
// job runs soffice again with the same profile: LibreOffice hands the job over its own pipe to
// the running process and waits until that has done it, so the short process ending means the
// file is written. A job past its time limit is killed together with the running LibreOffice,
// which the next job starts again; a LibreOffice that died is started again the same way.
//
// The running LibreOffice ends with the program: at the end of QCoreApplication, and, should
// the program be killed, by the small shell that watches over it, which ends its whole process
// group when the program's end of its standard input closes. When it cannot be started (a
// LibreOffice that cannot run headless, a broken installation), every job runs in a LibreOffice
// of its own, as it always did.
//
// Nothing here freezes the program: the start and every job are waited for in the wait window
// (Uslugi/Oczekiwanie.h), painting, and its "Przerwij" ends the job at once: the job's process
// is killed, and with it the running LibreOffice that was doing it, which the next job starts
// again.
#include <QString>
#include <QStringList>

enum class WynikZadaniaLibreOffice {
    Wykonane,         // the job's process ended on its own (check its output)
    Blad,             // it ended with an error code (a LibreOffice of its own only)
    PrzekroczonyCzas, // killed at the time limit
    NieUruchomiono,   // soffice could not be started
    Przerwane,        // the user pressed "Przerwij": the job and the LibreOffice doing it ended
};

// Runs one job (the arguments after the profile, e.g. {"--convert-to", "pdf", "--outdir", d, f})
// with `soffice`, in the session's LibreOffice when it is on (started now when needed), else in
// a LibreOffice of its own; `folder` is the job's working folder. Main thread only. A job asked
// for while another one is waited for (by a timer meanwhile) runs in a LibreOffice of its own
// with a profile of its own, leaving the session alone.
WynikZadaniaLibreOffice ZadanieLibreOffice(const QString &soffice, const QStringList &argumenty,
                                           const QString &folder, int limitMs);

// Whether jobs go to the session's LibreOffice (on by default). Off: every job starts one of its
// own (the benchmark's baseline), and a running one is left alone.
extern bool SesjaLibreOfficeWlaczona;

// Ends the running LibreOffice, if any, and lets the shared profile go; the next job starts it
// again. The end of the program does it by itself.
void ZakonczSesjeLibreOffice();

// The process group of the running LibreOffice (its watcher shell leads it), 0 when none runs.
qint64 GrupaSesjiLibreOffice();
// What the running LibreOffice wrote on its standard output (a line per conversion it did), for
// diagnosis; empty when none runs.
QString DziennikSesjiLibreOffice();
// The profile folder LibreOffice uses in this program (the shared one under the cache folder,
// or one of this process's own when another program holds the shared one).
QString ProfilLibreOffice();
