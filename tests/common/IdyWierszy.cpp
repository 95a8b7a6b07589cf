/*
 * Turns view rows into the list of their id columns, in row order, so a test can compare views as
 * plain lists of ints.
 */
#include "IdyWierszy.h"

#include "Main/Main.h"
#include "Main/ModelRejestru.h"

QList<int> Idy(const QVector<WierszRejestru> &wiersze)
{
    QList<int> l;
    for (const auto &w : wiersze)
        l << w.IDREJESTR;
    return l;
}

QList<int> Idy(const QVector<WierszRachunku> &wiersze)
{
    QList<int> l;
    for (const auto &w : wiersze)
        l << w.IDRACHUNEK;
    return l;
}

QList<int> IdyRejestru(const TfrmMain &okno) { return Idy(okno.dsRejestr->Wiersze()); }
