/*
 * Main window captioned with version and revision, sized 1100 by 700.
 */
#include "Main.h"

#include "Zmienne.h"

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quorvexia ") + WersjaProgramu + QStringLiteral(" rev.") + Rewizja);
    resize(1100, 700);
}
