#pragma once
// The life of the process around the message loop: the start-up of the global state
// (version strings, folders, refusals, the local database file, settings) and its end.
#include <QString>
#include <QStringList>
#include <functional>

struct WersjaPlikuProgramu {
    quint16 major = 0, minor = 0, release = 0, build = 0;
};
// The version of the program file (from the build); all zero when it has none.
WersjaPlikuProgramu WersjaPliku();

enum class WynikStartu { Dalej, Odmowa };

// Start of the global state, in the fixed order: version strings, start values, folders,
// update leftovers, the two refusals, service mode, network or local database (refused under
// a file-size limit the local engine cannot work under), folders created, template copy (no
// more open than the template, never to other users), warnings, settings read. Returns Odmowa
// after a refusal (the caller ends the process with exit code 0; nothing is written afterwards).
// `argumenty` are the command-line parameters without the program name.
WynikStartu InicjalizacjaZmiennych(const QStringList &argumenty);

// End of the global state: writes both Config.ini files and Styl.txt when the start read
// them, and deletes widok.ini when a column-layout reset was asked for. Settings files that
// could not be written during the run (widok.ini included) are named in one error box, or,
// when `pokazBledy` is false (no window can show one: the session is ending), in the event
// log.
void FinalizacjaZmiennych(bool pokazBledy = true);

// True once the start has read the settings files (only then are they written back).
extern bool UstawieniaPrzeczytane;

// Sources the start uses that tests replace: the folder of the program file and the colour
// depth of the screen (bits per pixel).
extern std::function<QString()> ZrodloFolderuProgramu;
extern std::function<int()> ZrodloGlebiKolorow;

// The refusal of a start with a local database under a file-size limit of the session (ulimit
// -f) below what the embedded engine needs: the limit (bytes) and what to do.
QString TekstLimituRozmiaruPliku(quint64 limit);

// The data folder lies where a program is installed ("Program Files" on Windows, the
// system prefixes on Linux).
bool FolderWInstalacjiProgramu(const QString &folder);
