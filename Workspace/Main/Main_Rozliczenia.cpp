// The main window's commands of one subject: settlements of documents and operations, prepayments.
#include "Main/Main.h"

void TfrmMain::PolaczRozliczenia()
{
}
