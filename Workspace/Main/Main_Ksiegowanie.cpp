// The main window's commands of one subject: posting and unposting, one by one and in bulk.
#include "Main/Main.h"

void TfrmMain::PolaczKsiegowanie()
{
}
