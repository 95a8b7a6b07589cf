/*
 * Links a grid to the widths kept per section. Reading applies each stored width above 0 to the
 * column with that logical index. Saving passes on the current width of every column, with 0 for a
 * hidden one.
 */
#include "Siatki/SzerokosciKolumn.h"

#include "Ustawienia/Ustawienia.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace {

// A null grid, or a grid without a model, gives 0 columns, so reading applies nothing and saving
// passes an empty list.
int LiczbaKolumn(const QTableView *grid)
{
    return (grid && grid->model()) ? grid->model()->columnCount(grid->rootIndex()) : 0;
}

} // namespace

void CzytajSzerokosciKolumn(QTableView *grid, const QString &sekcja, const QString &plikIni)
{
    const QVector<int> szerokosci = CzytajSzerokosciKolumn(sekcja, plikIni, LiczbaKolumn(grid));
    for (int i = 0; i < szerokosci.size(); ++i) {
        if (szerokosci.at(i) > 0)
            grid->setColumnWidth(i, szerokosci.at(i));
    }
}

bool ZapiszSzerokosciKolumn(QTableView *grid, const QString &sekcja, const QString &plikIni)
{
    // A hidden column goes in as 0 and so is not passed on as a width.
    QVector<int> szerokosci(LiczbaKolumn(grid), 0);
    for (int i = 0; i < szerokosci.size(); ++i)
        szerokosci[i] = grid->isColumnHidden(i) ? 0 : grid->columnWidth(i);
    return ZapiszSzerokosciKolumn(sekcja, plikIni, szerokosci);
}
