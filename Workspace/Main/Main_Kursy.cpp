// The main window's commands of one subject: rate tables and the rate-table window.
#include "Main/Main.h"

void TfrmMain::PolaczKursy()
{
}
