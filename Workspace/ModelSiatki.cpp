/*
 * Formats a grid date with FormatDaty; an invalid date gives empty text.
 */
#include "ModelSiatki.h"

#include "Typy.h"

#include <QDate>

QString TekstDatySiatki(const QDate &data)
{
    return data.isValid() ? data.toString(QLatin1String(FormatDaty)) : QString();
}
