// The main window's commands of one subject: backup, restore, copy and load of the database.
#include "Main/Main.h"

void TfrmMain::PolaczArchiwizacja()
{
}
