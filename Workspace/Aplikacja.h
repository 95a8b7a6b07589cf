#pragma once
// The program's main block: style, about box, data module, main window, message loop.
#include <QStringList>

class QApplication;

// Runs the program on an existing QApplication; returns the process exit code.
// `argumenty` are the command-line parameters without the program name.
int BlokGlowny(QApplication &aplikacja, const QStringList &argumenty);
