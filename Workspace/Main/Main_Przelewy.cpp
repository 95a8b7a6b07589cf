// The main window's commands of one subject: transfers between own accounts, corrections, PLN balance, historical rates.
#include "Main/Main.h"

void TfrmMain::PolaczPrzelewy()
{
}
