#pragma once
// The schema of a database as a sorted list of lines, one per object (constraint, index,
// trigger, generator, column, domain) plus the reserved rows, for comparing two databases.
// Names the engine generates (INTEG_n, RDB$PRIMARYn, RDB$FOREIGNn, RDB$n) are written as
// INTEG_*, RDB$PRIMARY*, ... so that two databases built alike compare equal; an object made
// twice shows as two equal lines.
#include "Baza/Baza.h"

#include <QStringList>

QStringList OpisSchematu(Baza &baza);

// The lines of the first list that the second lacks (each counted as often as it stands), then
// "--" and those of the second that the first lacks: empty when both are equal.
QStringList RoznicaOpisow(const QStringList &a, const QStringList &b);
