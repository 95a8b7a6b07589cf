/*
 * Reads the text of a money or rate field into Money, or gives the Polish reason for refusing it,
 * and builds the range texts that refusals quote. Czytaj does the reading for both
 * CzytajWpisanaLiczbe and OdmowaLiczby. OdmowaLiczby then checks the value against the field's
 * bounds.
 */
#include "Dialogi/WpisLiczby.h"

#include "Uslugi/Pieniadze.h"

#include <limits>

namespace {

QString Cudzyslow(const QString &t)
{
    return WCudzyslowie(t.trimmed());
}

QString Cyfry(int n)
{
    // 1 cyfra, 2-4 cyfry
    return n == 1 ? QStringLiteral("1 cyfra") : QStringLiteral("%1 cyfry").arg(n);
}

enum class Stan { Liczba, NieLiczba, ZaDuza };

Stan Czytaj(const QString &tekst, int najwiecejMiejsc, Money *wynik, QString *powod)
{
    QString t;
    // Spaces, no-break spaces and narrow no-break spaces are dropped anywhere in the text, so "1
    // 234,5" is read as "1234,5".
    for (const QChar z : tekst) {
        if (z != QLatin1Char(' ') && z != QChar(0x00A0) && z != QChar(0x202F))
            t += z;
    }
    if (t.isEmpty()) {
        *wynik = 0;
        return Stan::Liczba;
    }
    const QString nieLiczba = Cudzyslow(tekst) + QStringLiteral(" nie jest liczbą: wpisuje się cyfry, a część dziesiętną "
                                                                 "oddziela jeden przecinek (tysiące można oddzielić "
                                                                 "spacją, nie kropką).");
    int poczatek = 0;
    // A sign is taken only as the first character; a sign later in the text is refused by the loop
    // below.
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))
        poczatek = 1;
    int separatorow = 0, cyfr = 0, poSeparatorze = 0;
    for (int i = poczatek; i < t.size(); ++i) {
        const QChar z = t.at(i);
        if (z == QLatin1Char(',') || z == QLatin1Char('.')) {
            ++separatorow;
            // Both separators become '.', the one TekstNaKwoteDokladnie is told to expect.
            // Example: "-12,345" with two places allowed has one separator, five digits and three
            // of them after it, so it is refused for its decimals.
            t[i] = QLatin1Char('.');
        } else if (z >= QLatin1Char('0') && z <= QLatin1Char('9')) {
            ++cyfr;
            if (separatorow > 0)
                ++poSeparatorze;
        } else {
            *powod = nieLiczba;
            return Stan::NieLiczba;
        }
    }
    // A lone sign or separator ("-", ",") has no digit and is refused, as is a text with two
    // separators such as "1.234,5".
    if (separatorow > 1 || cyfr == 0) {
        *powod = nieLiczba;
        return Stan::NieLiczba;
    }
    if (poSeparatorze > najwiecejMiejsc) {
        *powod = Cudzyslow(tekst) + QStringLiteral(" ma za dużo cyfr po przecinku: w tym polu najwyżej ")
                 + Cyfry(najwiecejMiejsc) + QLatin1Char('.');
        return Stan::NieLiczba;
    }
    Money x = 0;
    if (!TekstNaKwoteDokladnie(t, QLatin1Char('.'), &x)) {
        *powod = Cudzyslow(tekst) + QStringLiteral(" to za duża liczba: największa, jaką można zapisać, to ")
                 + KwotaNaTekst(std::numeric_limits<Money>::max(), 4) + QLatin1Char('.');
        return Stan::ZaDuza;
    }
    *wynik = x;
    return Stan::Liczba;
}

} // namespace

QString CzytajWpisanaLiczbe(const QString &tekst, int najwiecejMiejsc, Money *wynik)
{
    QString powod;
    Czytaj(tekst, najwiecejMiejsc, wynik, &powod);
    return powod;
}

QString OdmowaLiczby(const QString &tekst, int najwiecejMiejsc, Money od, Money do_, int miejsc, bool zakresWlasny,
                     Money *wynik)
{
    Money x = 0;
    QString powod;
    const Stan stan = Czytaj(tekst, najwiecejMiejsc, &x, &powod);
    // A refused text leaves x at 0, so *wynik gets 0; a number that was read but lies outside the
    // range is handed back as read.
    if (wynik)
        *wynik = x;
    // a number too large for Money is outside any range of a field's own
    if (stan == Stan::NieLiczba || (stan == Stan::ZaDuza && !zakresWlasny))
        return powod;
    if (stan == Stan::Liczba && x >= od && x <= do_)
        return QString();
    // Example: a field without bounds of its own, with od 0, given "-3", is told it takes no
    // negative numbers instead of being shown a range.
    if (!zakresWlasny && od == 0 && x < 0)
        return Cudzyslow(tekst) + QStringLiteral(": w tym polu nie wpisuje się liczb ujemnych.");
    return SpozaZakresu(Cudzyslow(tekst), ZakresKwot(od, do_, miejsc));
}

QString WCudzyslowie(const QString &tekst)
{
    return QStringLiteral("\u201E") + tekst + QStringLiteral("\u201D");
}

QString SpozaZakresu(const QString &co, const QString &zakres)
{
    return co + QStringLiteral(" jest spoza zakresu tego pola: ") + zakres + QLatin1Char('.');
}

QString ZakresKwot(Money od, Money do_, int miejsc)
{
    return QStringLiteral("od ") + KwotaNaTekst(od, miejsc) + QStringLiteral(" do ") + KwotaNaTekst(do_, miejsc);
}
