#include "Raporty/WydrukRaportu.h"

#include "Uslugi/Narzedzia.h"
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/ProszeCzekac.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Powloka.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QString SciezkaSzablonu(const QString &nazwa)
{
    return FolderProgramu + nazwa;
}

QString SciezkaWydruku(const QString &nazwa)
{
    return QDir(FolderWydrukow).filePath(nazwa);
}

QString ZapiszRaport(const RaportRtf &raport)
{
    const QString sciezkaSzablonu = SciezkaSzablonu(raport.szablon);
    QFile plikSzablonu(sciezkaSzablonu);
    if (!plikSzablonu.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            (QStringLiteral("Nie znaleziono szablonu raportu:\r\n") + sciezkaSzablonu).toStdString());
    const QByteArray szablon = plikSzablonu.readAll();
    plikSzablonu.close();

    QByteArray tresc;
    {
        KursorOczekiwania kursor;
        tresc = WypelnijSzablonRtf(szablon, raport.szablon, raport.zmienne, raport.zbior);
    }

    const QString wynik = SciezkaWydruku(raport.plikWynikowy);
    QDir().mkpath(FolderWydrukow);
    QString blad;
    if (!ZapiszPlikBezpiecznie(wynik, tresc, &blad))
        throw std::runtime_error((QStringLiteral("Nie można zapisać pliku raportu.\r\n") + blad).toStdString());
    return wynik;
}

bool WykonajRaport(const RaportRtf &raport)
{
    QString wynik;
    try {
        wynik = ZapiszRaport(raport);
    } catch (const std::exception &e) {
        KomunikatBlad(QString::fromUtf8(e.what()));
        return false;
    }
    if (WydrukDoPDF)
        return UtworzPDF(raport.nazwaPdf, wynik);
    if (WydrukBezposredni) {
        bool wydrukowany = false;
        {
            OknoCzekania czekaj(false, QStringLiteral("Proszę czekać\r\nDrukowanie"));
            wydrukowany = DrukujPlik(wynik);
        }
        if (!wydrukowany) {
            const QFileInfo f(wynik);
            KomunikatBlad(QStringLiteral("Nie można wydrukować pliku \"%1\".\r\nPlik jest zapisany w folderze:\r\n%2")
                              .arg(f.fileName(), QDir::toNativeSeparators(f.absolutePath())));
            return false;
        }
        return true;
    }
    return OtworzPlikLubPokazGdzie(wynik);
}
