#pragma once
// Named visual styles of the program (Fusion with a palette and a style sheet of our own).
#include <QStringList>

class QWidget;

inline const QString StylDomyslny = QStringLiteral("Iceberg Classico");

// The names of every registered style, in the order a chooser lists them.
QStringList NazwyStylow();
bool JestStyl(const QString &nazwa);
// Switches the whole application to the style; an unknown name changes nothing and,
// with pokazBlad, shows the style manager's error. Returns true on success.
bool UstawStyl(const QString &nazwa, bool pokazBlad);
// Gives one window (and its children) the look of a style, for a preview.
bool UstawStylOkna(QWidget *okno, const QString &nazwa);
