#pragma once
// The ids of the rows of the main window's views, in the order the rows stand: what a test
// compares of a loaded or refreshed view.
#include "Widoki/WidokiSQL.h"

#include <QList>
#include <QVector>

class TfrmMain;

QList<int> Idy(const QVector<WierszRejestru> &wiersze);
QList<int> Idy(const QVector<WierszRachunku> &wiersze);
// The documents the main window's register view shows.
QList<int> IdyRejestru(const TfrmMain &okno);
