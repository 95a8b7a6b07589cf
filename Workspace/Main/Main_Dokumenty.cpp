// The main window's commands of one subject: register documents: editor, deletion, PLN correction, move, groups, sums, re-currency.
#include "Main/Main.h"

void TfrmMain::PolaczDokumenty()
{
}
