// The main window's commands of one subject: settings, start-up password, styles.
#include "Main/Main.h"

void TfrmMain::PolaczUstawienia()
{
}
