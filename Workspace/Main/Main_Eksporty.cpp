// The main window's commands of one subject: XLS exports.
#include "Main/Main.h"

void TfrmMain::PolaczEksporty()
{
}
