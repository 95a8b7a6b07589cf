#pragma once
// Column layouts of the main window's grids in widok.ini of the working folder: one section per
// grid, one key per column (its field name) with the value "position,width,visible", e.g.
// "NUMER=0,139,1". Columns the section does not name keep their designed place, width and
// visibility, so a grid that gains a column still shows it.
#include <QHash>
#include <QString>

class QTableView;
class ModelSiatki;

struct UkladKolumny
{
    int pozycja = -1;   // visual position
    int szerokosc = 0;  // pixels; 0 = the designed width
    bool widoczna = true;
};
using UkladSiatki = QHash<QString, UkladKolumny>; // by field name

// The grid's section of the file; empty when the file or the section is missing. Values that
// are not three numbers are skipped.
UkladSiatki CzytajUkladSiatki(const QString &plik, const QString &sekcja);
// Writes the grid's section (other sections and lines of the file are kept). False when the
// file could not be written.
bool ZapiszUkladSiatki(const QString &plik, const QString &sekcja, const UkladSiatki &uklad);

// How much wider than designed the grid's font makes a column: the designed widths fit the old
// program's small system font (digits of 6 pixels); never below 1.
double SkalaSzerokosci(const QTableView *siatka);
// The designed layout: natural order, designed widths and hidden columns.
void UstawProjektSiatki(QTableView *siatka, const ModelSiatki *model);
// The designed layout with the saved one over it.
void ZastosujUkladSiatki(QTableView *siatka, const ModelSiatki *model, const UkladSiatki &uklad);
// The layout the grid shows now.
UkladSiatki UkladWidoku(const QTableView *siatka, const ModelSiatki *model);
