/*
 * Fills and reads the rate editors' unit list: UstawJednostke builds the items and selects the
 * unit, JednostkaZPola reads it with a fallback of 1, and JednostkaPolaDozwolona checks it against
 * the allowed range.
 */
#include "Kursy/PolaKursu.h"

#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"

#include <QComboBox>

void UstawJednostke(QComboBox *pole, int jednostka)
{
    pole->clear();
    pole->addItems({QStringLiteral("1"), QStringLiteral("100")});
    if (jednostka > 0 && jednostka != 1 && jednostka != 100)
        pole->addItem(QString::number(jednostka));
    // The unit is found by its text among the items just added: 10000 selects the third item,
    // while 0 or less selects index -1, which is nothing.
    pole->setCurrentIndex(jednostka > 0 ? pole->findText(QString::number(jednostka)) : -1);
}

int JednostkaZPola(const QComboBox *pole)
{
    bool ok = false;
    const int j = pole->currentText().trimmed().toInt(&ok);
    return ok && j > 0 ? j : 1;
}

bool JednostkaPolaDozwolona(const QComboBox *pole)
{
    // the text itself: an empty list (a stored unit of 0 or less) is no unit of 1
    bool ok = false;
    int j = pole->currentText().trimmed().toInt(&ok);
    if (!ok)
        j = 0;
    if (JednostkaWZakresie(j))
        return true;
    KomunikatBlad(TekstJednostkiPozaZakresem(j));
    return false;
}
