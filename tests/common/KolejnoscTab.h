#pragma once
// What Tab reaches in a window: walking it with Tab from the first field, the controls (buttons,
// fields, lists, check boxes) shown and enabled that the walk never gives the keys.
#include <QStringList>

class QWidget;

// Shows the window, gives it the keys and presses Tab round it; the names (object name, else
// class and text) of the controls Tab never reached. Controls on a tab page other than the one
// shown are walked after their page is chosen.
QStringList NieosiagalneTabem(QWidget *okno);
// The order in which Tab gives the keys to the window's controls, from its first one, once round.
QStringList KolejnoscTabem(QWidget *okno);
