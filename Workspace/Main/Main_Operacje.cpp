// The main window's commands of one subject: account operations: editor, add, edit, delete, move, search, descriptions.
#include "Main/Main.h"

void TfrmMain::PolaczOperacje()
{
}
