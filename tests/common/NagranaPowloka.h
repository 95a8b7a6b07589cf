#pragma once
// The desktop seam for tests: while the object lives, every open and print call is recorded
// (and succeeds without reaching the desktop), and the file dialogs are answered with the
// path the test set (empty: cancelled) while their parameters are recorded.
#include "Uslugi/Powloka.h"

#include <QList>
#include <QString>
#include <QUrl>

class NagranaPowloka
{
public:
    NagranaPowloka();
    ~NagranaPowloka();
    NagranaPowloka(const NagranaPowloka &) = delete;
    NagranaPowloka &operator=(const NagranaPowloka &) = delete;

    QList<QUrl> otwarte;                  // addresses given to the open seam
    QList<QString> drukowane;             // files given to the print seam
    QList<ParametryDialoguPliku> dialogi; // every file dialog asked
    QString odpowiedzZapisu;              // the save dialog's answer
    QString odpowiedzOtwarcia;            // the open dialog's answer

private:
    ObslugaPowloki m_poprzednia;
};
