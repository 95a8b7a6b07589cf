// The main window's commands of one subject: register reports and account statements.
#include "Main/Main.h"

void TfrmMain::PolaczRaporty()
{
}
