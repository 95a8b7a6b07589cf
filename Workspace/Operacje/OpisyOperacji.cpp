#include "Operacje/OpisyOperacji.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>

QString PlikOpisowOperacji() { return FolderRoboczy + QStringLiteral("/opisy.txt"); }

QStringList WczytajOpisyOperacji()
{
    QFile plik(PlikOpisowOperacji());
    // one that is there but cannot be read reads as empty (a pipe is not waited for)
    if (!PowodNieczytelnegoPliku(plik.fileName()).isEmpty() || !plik.open(QIODevice::ReadOnly))
        return {};
    QString tekst = ZCp1250(plik.read(NajwiekszyPlikOpisow));
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList wiersze = tekst.split(QLatin1Char('\n'));
    if (!wiersze.isEmpty() && wiersze.constLast().isEmpty())
        wiersze.removeLast(); // the line end of the last line
    if (wiersze.size() > NajwiecejWierszyOpisow)
        wiersze.resize(NajwiecejWierszyOpisow);
    for (QString &w : wiersze)
        if (w.size() > DlugoscWierszaOpisow)
            w.truncate(DlugoscWierszaOpisow);
    return wiersze;
}

bool ZapiszOpisyOperacji(const QStringList &opisy)
{
    // a dictionary that is there but cannot be read was shown empty: it is never written over
    if (const QString powod = PowodNieczytelnegoPliku(PlikOpisowOperacji()); !powod.isEmpty()) {
        KomunikatBlad(QStringLiteral("Nie można odczytać słownika opisów operacji %1: %2. Słownik nie został "
                                     "zmieniony.")
                          .arg(QDir::toNativeSeparators(PlikOpisowOperacji()), powod));
        return false;
    }
    QString blad;
    const bool dobrze = ZapiszPlikBezpiecznie(PlikOpisowOperacji(), WierszeCp1250(opisy), &blad);
    if (!dobrze)
        KomunikatBlad(QStringLiteral("Nie można zapisać słownika opisów operacji.\r\n") + blad);
    return dobrze;
}

bool ZapiszOpisOperacji(const QString &opis)
{
    QStringList opisy = WczytajOpisyOperacji();
    if (!opis.isEmpty() && !opisy.contains(opis, Qt::CaseSensitive))
        opisy.prepend(opis);
    while (opisy.size() > NajwiecejOpisowOperacji)
        opisy.removeLast();
    return ZapiszOpisyOperacji(opisy);
}
