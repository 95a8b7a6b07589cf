// The main window's commands of one subject: the help menu, the maker's services, the grid texts.
#include "Main/Main.h"

void TfrmMain::PolaczPomoc()
{
}
