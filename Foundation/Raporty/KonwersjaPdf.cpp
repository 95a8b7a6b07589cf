/*
 * Turns a report's RTF file into a PDF at a target the user picks. UtworzPDF asks for the target,
 * opens the wait window and runs one of two converters: the embedded CLI converter, after
 * ZainstalujBibliotekePDF has made sure its package is present, or KonwertujRtfNaPdfWL, which goes
 * to LibreOffice through SciezkaSOffice and KonwertujLibreOffice because JestWord is false.
 * Converters report failure only by throwing; UtworzPDF catches everything inside the wait
 * window's scope, keeps only flags and a message text, and shows its boxes after the window is
 * gone. The globals SOfficeFilePath, EmbeddedPDF, OpenPDF and FolderPlikowPDF are the shared
 * state: UstawDomyslnaSciezkeSOffice fills the first two, and UtworzPDF reads them and writes the
 * folder back.
 */
#include "Raporty/KonwersjaPdf.h"

#include "Uslugi/Narzedzia.h"
#include "Raporty/KonwerterCli.h"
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
#include <QTemporaryDir>
#include <QUrl>


const QString TekstPrzerwanejKonwersji =
    QStringLiteral("Tworzenie pliku PDF zostało przerwane.\r\nPlik PDF nie został utworzony.");

QString KomunikatWyjatkuPdf(const std::exception &e)
{
    // The checks run in order. BladZapisuPliku keeps its own text, appended to the heading. Each
    // other known class maps to a fixed Polish message, and the converter's own English text is
    // dropped. A plain WyjatekPdf, or an exception of any other class, matches none of the casts
    // and gets the generic text at the end.
    if (const auto *z = dynamic_cast<const BladZapisuPliku *>(&e))
        return QStringLiteral("Błąd podczas tworzenia pliku PDF!\r\n") + z->komunikat();
    if (dynamic_cast<const EPrzerwanaKonwersja *>(&e))
        return TekstPrzerwanejKonwersji;
    if (dynamic_cast<const EFileNotFound *>(&e))
        return QStringLiteral("Nie znaleziono pliku źródłowego!");
    if (dynamic_cast<const EConversionErr *>(&e))
        return QStringLiteral("Błąd konwersji!");
    if (dynamic_cast<const EInvalidJsonResponse *>(&e))
        return QStringLiteral("Nieprawidłowa odpowiedź JSON z modułu konwersji!");
    if (dynamic_cast<const EUnknownStatus *>(&e))
        return QStringLiteral("Nierozpoznany status błędu!");
    if (dynamic_cast<const EInvalidArgLength *>(&e))
        return QStringLiteral("Nieprawidłowa długość argumentu!");
    if (dynamic_cast<const EUnknownErrType *>(&e))
        return QStringLiteral("Błąd nieznanego typu!");
    if (dynamic_cast<const ENoWordAndLibreOpen *>(&e))
        return QStringLiteral("W systemie nie został znaleziony MS Word lub Open/Libre Office!");
    if (dynamic_cast<const EFailStartLibreOpen *>(&e))
        return QStringLiteral("Nie można uruchomić Open/Libre Office!");
    return QStringLiteral("Błąd podczas tworzenia pliku PDF!");
}

QString ProponowanaNazwaPdf(const QString &nazwaBazowa, const QDate &dzien)
{
    // The dd and MM parts are zero-padded. For the 5th day of the 3rd month, base "Raport" gives
    // "Raport_05_03_" followed by the four-digit year.
    return nazwaBazowa + QLatin1Char('_') + dzien.toString(QStringLiteral("dd_MM_yyyy"));
}

void KonwertujLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel, const QString &filtr)
{
    // The source is checked before anything is created, so a missing source fails with
    // EFileNotFound and no LibreOffice task is started.
    if (!QFileInfo(zrodlo).isFile())
        throw EFileNotFound(QStringLiteral("Source file not found: ") + zrodlo);
    // The temporary folder and everything in it are removed when the QTemporaryDir leaves scope,
    // also on a throw. Nothing LibreOffice writes is left behind, and only the final copy touches
    // the target.
    QTemporaryDir tymczasowy;
    if (!tymczasowy.isValid())
        throw WyjatekPdf(QStringLiteral("Cannot create a temporary folder."));
    const QString wyjscie = tymczasowy.filePath(QStringLiteral("wynik"));
    // The output subfolder starts empty, which lets the check after the task treat whatever file
    // appears there as LibreOffice's result.
    QDir().mkpath(wyjscie);

    // The source is passed as an absolute path, so it names the same file whatever the current
    // folder of the started task is.
    switch (ZadanieLibreOffice(soffice,
                               {QStringLiteral("--convert-to"), filtr, QStringLiteral("--outdir"), wyjscie,
                                QFileInfo(zrodlo).absoluteFilePath()},
                               tymczasowy.path(), LimitCzasuKonwersjiMs)) {
    // Each outcome maps to one exception class. Only Wykonane goes on to the output check.
    case WynikZadaniaLibreOffice::NieUruchomiono:
        throw EFailStartLibreOpen(QStringLiteral("Failed to start Libre/Open Office for conversion."));
    case WynikZadaniaLibreOffice::PrzekroczonyCzas:
        throw EConversionErr(QStringLiteral("LibreOffice did not finish the conversion in time."));
    case WynikZadaniaLibreOffice::Blad:
        throw EConversionErr(QStringLiteral("LibreOffice ended with an error."));
    case WynikZadaniaLibreOffice::Przerwane:
        throw EPrzerwanaKonwersja(QStringLiteral("The conversion was ended by the user."));
    case WynikZadaniaLibreOffice::Wykonane:
        break;
    }
    const QFileInfoList pliki = QDir(wyjscie).entryInfoList(QDir::Files);
    // Exactly one non-empty file must appear. No file, several files or a zero-byte file all count
    // as a failed conversion, and the target is not touched.
    if (pliki.size() != 1 || pliki.constFirst().size() == 0)
        throw EConversionErr(QStringLiteral("LibreOffice wrote no document."));

    QString blad;
    // Only this copy writes the target. Its error text becomes a BladZapisuPliku, which
    // KomunikatWyjatkuPdf shows with that text appended.
    if (!KopiujPlikBezpiecznie(pliki.constFirst().absoluteFilePath(), cel, &blad))
        throw BladZapisuPliku(blad);
}

void KonwertujPrzezLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel)
{
    KonwertujLibreOffice(soffice, zrodlo, cel, QStringLiteral("pdf"));
}

bool JestWord()
{
    return false;
}

void KonwertujPrzezWord(const QString &, const QString &)
{
    // KonwertujRtfNaPdfWL never reaches this while JestWord returns false. If it is called, it
    // throws a plain WyjatekPdf, so the user sees the generic message.
    throw WyjatekPdf(QStringLiteral("Microsoft Word is not available."));
}

QString SciezkaSOffice()
{
    const QFileInfo f(SOfficeFilePath);
    // A blank or whitespace-only path, a missing file, a non-regular file or a file that cannot be
    // run all give an empty string. KonwertujRtfNaPdfWL treats that as no LibreOffice at all.
    return (!SOfficeFilePath.trimmed().isEmpty() && f.isFile() && f.isExecutable()) ? SOfficeFilePath : QString();
}

void KonwertujRtfNaPdfWL(const QString &zrodlo, const QString &cel)
{
    if (JestWord()) {
        KonwertujPrzezWord(zrodlo, cel);
        return;
    }
    const QString soffice = SciezkaSOffice();
    if (soffice.isEmpty())
        throw ENoWordAndLibreOpen(QStringLiteral("Neither Microsoft Word nor LibreOffice (soffice.exe) found."));
    KonwertujPrzezLibreOffice(soffice, zrodlo, cel);
}

void UstawDomyslnaSciezkeSOffice()
{
    // A path already set by the user or by an earlier call is kept, and EmbeddedPDF is then left
    // untouched too.
    if (!SOfficeFilePath.trimmed().isEmpty())
        return;
    QString sciezka = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (sciezka.isEmpty())
        sciezka = QStringLiteral("/usr/bin/soffice");
    SOfficeFilePath = sciezka;
    // Only the existence of the file decides the converter here. SciezkaSOffice later also demands
    // an executable regular file, so an existing file that cannot be run still leads to
    // ENoWordAndLibreOpen.
    EmbeddedPDF = !QFileInfo::exists(sciezka);
}

bool UtworzPDF(const QString &nazwaBazowa, const QString &plikRtf)
{
    ParametryDialoguPliku p;
    p.tytul = QStringLiteral("Tworzenie pliku PDF");
    p.przyciskOK = QStringLiteral("Utwórz PDF");
    p.filtr = QStringLiteral("Plik PDF (*.pdf)");
    p.rozszerzenie = QStringLiteral("pdf");
    p.pytajONadpisanie = true;
    // A remembered folder that no longer exists is ignored, and the dialog then starts in its own
    // default folder.
    if (!FolderPlikowPDF.isEmpty() && QFileInfo(FolderPlikowPDF).isDir())
        p.folder = FolderPlikowPDF;
    p.nazwa = ProponowanaNazwaPdf(nazwaBazowa, QDate::currentDate());
    // An empty result means the dialog was cancelled: nothing is converted and FolderPlikowPDF
    // keeps its value.
    const QString cel = WybierzPlikDoZapisu(p);
    if (cel.isEmpty())
        return false;

    // a file of that name that cannot be replaced (read-only, no permission) stops here
    const QFileInfo info(cel);
    // Replacing the file needs both the file and its folder to be writable. A target that does not
    // exist yet skips this check.
    if (info.exists() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())) {
        KomunikatBlad(QStringLiteral("Dokument PDF o takiej samej nazwie:\r\n") + info.fileName() +
                      QStringLiteral("\r\nJEST JUŻ OTWARTY.\r\n\r\nProszę go najpierw zamknąć."));
        return false;
    }

    // These flags are set inside the try and read only after the wait window is destroyed. At most
    // one of zrobiony, przerwany and a non-empty blad ends up set.
    bool zrobiony = false;
    bool otwarty = false;
    bool przerwany = false;
    QString blad; // shown once the wait window is gone, so nothing covers the box
    {
        // the window paints while the converter works; its "Przerwij" ends the conversion
        OknoCzekania czekaj(true);
        try {
            // EmbeddedPDF is read on each call, so a changed setting applies to the next PDF.
            if (EmbeddedPDF) {
                bool bezPakietu = false;
                // A false return with bezPakietu set means the user ended the package fetch, which
                // is reported like an ended conversion. A plain false comes after the install's
                // own error box.
                if (ZainstalujBibliotekePDF(&bezPakietu)) {
                    KonwertujRtfNaPdfCli(plikRtf, cel);
                    zrobiony = true;
                } else if (bezPakietu) {
                    przerwany = true;
                } else {
                    blad = QStringLiteral("PDF nie został wykonany - brak niezbędnych bibliotek.");
                }
            } else {
                KonwertujRtfNaPdfWL(plikRtf, cel);
                zrobiony = true;
            }
        } catch (const EPrzerwanaKonwersja &) {
            przerwany = true;
        } catch (const std::exception &e) {
            blad = KomunikatWyjatkuPdf(e);
        } catch (...) {
            blad = QStringLiteral("Błąd podczas tworzenia pliku PDF!");
        }
        if (zrobiony && OpenPDF)
            otwarty = OtworzPlik(cel);
    }
    if (przerwany)
        KomunikatInformacja(TekstPrzerwanejKonwersji);
    if (!blad.isEmpty())
        KomunikatBlad(blad);
    // nothing on this desktop opens a PDF: the user learns where it is
    if (zrobiony && OpenPDF && !otwarty)
        KomunikatBlad(TekstNieotwartegoPliku(cel));
    if (zrobiony && !OpenPDF)
        KomunikatInformacja(QStringLiteral("Plik PDF został utworzony:\r\n") + info.fileName());
    // The folder is stored with a trailing slash whenever a target passed the overwrite check,
    // including when the conversion failed or was ended.
    FolderPlikowPDF = info.absolutePath() + QLatin1Char('/');
    return zrobiony;
}
