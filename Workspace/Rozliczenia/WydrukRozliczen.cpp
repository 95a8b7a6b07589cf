// The printed lists of settlements.
#include "Rozliczenia/WydrukRozliczen.h"

#include "Uslugi/Komunikaty.h"

void DrukujRozliczenia(bool, const QString &, int, Money, Money, const QVector<WierszListyRozliczen> &)
{
    KomunikatInformacja(QStringLiteral("Wydruk zestawienia rozliczeń nie jest jeszcze dostępny."));
}

void DrukujRozliczeniaOperacji(const QString &, const QVector<WierszListyRozliczen> &)
{
    KomunikatInformacja(QStringLiteral("Wydruk zestawienia rozliczeń nie jest jeszcze dostępny."));
}
