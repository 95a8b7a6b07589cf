#pragma once
// Column widths of a grid kept in an INI file (widok.ini of the working folder): one
// section per grid, key = the column's logical index, value = its width in pixels.
#include <QString>

class QTableView;

// Applies the stored widths above 0 to the grid's columns; the other columns keep their
// designed widths. Nothing happens when the file does not exist.
void CzytajSzerokosciKolumn(QTableView *grid, const QString &sekcja, const QString &plikIni);
// Stores the width of every column whose width is above 0 (hidden columns are skipped);
// the file is created when missing, its other sections and keys are kept.
bool ZapiszSzerokosciKolumn(QTableView *grid, const QString &sekcja, const QString &plikIni);
