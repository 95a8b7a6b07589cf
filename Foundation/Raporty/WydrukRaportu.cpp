/*
 * Turns a RaportRtf into a filled output file, and then into a PDF, a print or an opened document.
 * ZapiszRaport reads the template from the program folder, fills it under a wait cursor and writes
 * the result into FolderWydrukow, throwing on any failure. WykonajRaport turns those throws into
 * one error box, then branches on the global flags WydrukDoPDF and WydrukBezposredni.
 * UstawPowlokeProgramu gives the desktop seam its folder, its soffice path and a callback that
 * prints by running LibreOffice with "-p".
 */
#include "Raporty/WydrukRaportu.h"

#include "Uslugi/Narzedzia.h"
#include "Raporty/KonwersjaPdf.h"
#include "Raporty/ProszeCzekac.h"
#include "Raporty/SesjaLibreOffice.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Powloka.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

QString SciezkaSzablonu(const QString &nazwa)
{
    // The name is joined straight onto FolderProgramu with no separator added, unlike
    // SciezkaWydruku below.
    return FolderProgramu + nazwa;
}

QString SciezkaWydruku(const QString &nazwa)
{
    // QDir::filePath inserts the separator between folder and name.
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
        // The cursor lives only for this block, so it is gone before the write and before any
        // error box.
        KursorOczekiwania kursor;
        tresc = WypelnijSzablonRtf(szablon, raport.szablon, raport.zmienne, raport.zbior);
    }

    const QString wynik = SciezkaWydruku(raport.plikWynikowy);
    // The result of mkpath is not checked; a folder that cannot be made shows up as the write
    // error below.
    QDir().mkpath(FolderWydrukow);
    QString blad;
    // The reason filled into blad is appended to the thrown text.
    if (!ZapiszPlikBezpiecznie(wynik, tresc, &blad))
        throw std::runtime_error((QStringLiteral("Nie można zapisać pliku raportu.\r\n") + blad).toStdString());
    return wynik;
}

bool WykonajRaport(const RaportRtf &raport)
{
    QString wynik;
    try {
        // Every std::exception from reading, filling or writing ends in one error box and false,
        // so nothing is printed or opened after a failure.
        wynik = ZapiszRaport(raport);
    } catch (const std::exception &e) {
        KomunikatBlad(QString::fromUtf8(e.what()));
        return false;
    }
    // When both flags are set, PDF wins over direct printing.
    if (WydrukDoPDF)
        return UtworzPDF(raport.nazwaPdf, wynik);
    if (WydrukBezposredni) {
        // The inner block closes the wait window before either message box can appear.
        bool wydrukowany = false, przerwany = false;
        {
            // the window paints while LibreOffice prints; its "Przerwij" ends the printing
            OknoCzekania czekaj(false, QStringLiteral("Proszę czekać\r\nDrukowanie"));
            wydrukowany = DrukujPlik(wynik, &przerwany);
        }
        const QFileInfo f(wynik);
        const QString folder = QDir::toNativeSeparators(f.absolutePath());
        // An abort is checked before failure, so a print ended by the user gives an information
        // box, not an error.
        if (przerwany) {
            KomunikatInformacja(QStringLiteral("Drukowanie pliku \"%1\" zostało przerwane.\r\nPlik jest zapisany w folderze:\r\n%2")
                                    .arg(f.fileName(), folder));
            return false;
        }
        if (!wydrukowany) {
            KomunikatBlad(QStringLiteral("Nie można wydrukować pliku \"%1\".\r\nPlik jest zapisany w folderze:\r\n%2")
                              .arg(f.fileName(), folder));
            return false;
        }
        return true;
    }
    return OtworzPlikLubPokazGdzie(wynik);
}

void UstawPowlokeProgramu()
{
    SrodowiskoPowloki s;
    s.FolderDialogow = [] { return FolderRoboczy; };
    s.Soffice = [] { return SOfficeFilePath; };
    // The soffice from the settings is preferred; otherwise PATH is searched. With no executable
    // the callback returns false and leaves przerwany untouched.
    s.DrukujDokument = [](const QString &plik, bool *przerwany) {
        const QString soffice = SciezkaSOffice().isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("soffice"))
                                                           : SciezkaSOffice();
        if (soffice.isEmpty())
            return false;
        // The job runs in the document's folder and is bounded by LimitCzasuKonwersjiMs.
        const WynikZadaniaLibreOffice w = ZadanieLibreOffice(soffice, {QStringLiteral("-p"), plik},
                                                             QFileInfo(plik).absolutePath(), LimitCzasuKonwersjiMs);
        // przerwany may be null.
        if (przerwany)
            *przerwany = w == WynikZadaniaLibreOffice::Przerwane;
        return w == WynikZadaniaLibreOffice::Wykonane;
    };
    UstawSrodowiskoPowloki(std::move(s));
}
