// The main window's commands of one subject: settings, start-up password, styles.
#include "Main/Main.h"
#include "Ustawienia/UstawHaslo_Wex.h"

void TfrmMain::PolaczUstawienia()
{
    // the settings dialog behind "Hasło dostępu i inne ustawienia" (a test may set its own)
    if (!UslugiOkna.EdytujUstawienia)
        UslugiOkna.EdytujUstawienia = [] { EdytujUstawienia(); };
}
