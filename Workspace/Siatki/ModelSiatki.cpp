/*
 * Gives the text of grid date cells, empty for invalid dates.
 */
#include "Siatki/ModelSiatki.h"

#include "Uslugi/Typy.h"

#include <QDate>

QString TekstDatySiatki(const QDate &data)
{
    return data.isValid() ? data.toString(QLatin1String(FormatDaty)) : QString();
}
