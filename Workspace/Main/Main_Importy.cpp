// The main window's commands of one subject: MT940 and JPK_FA imports.
#include "Main/Main.h"

void TfrmMain::PolaczImporty()
{
}
