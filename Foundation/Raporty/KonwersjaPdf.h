#pragma once
// PDF from a report's RTF file.
//
// UtworzPDF is what a report calls: it asks where to save the PDF (the file-dialog seam of
// Uslugi/Powloka.h), shows the wait window, converts, and opens the PDF (the open seam) or
// announces it. Two converters, chosen by EmbeddedPDF:
//   - the embedded converter: the console program CLI.exe of the program folder, answering in
//     JSON (Raporty/KonwerterCli.h), fetched once as a package when missing;
//   - Word or LibreOffice: Word is never present here (JestWord is false), so LibreOffice's
//     soffice at SOfficeFilePath converts.
// Every conversion happens in a private temporary folder, in the program's own LibreOffice with
// its private profile (a LibreOffice the user has open does not take the job), kept running
// for the session after the first one (Raporty/SesjaLibreOffice.h), under a time limit; the
// result must exist and not be empty, and only then it replaces the target. A failed
// conversion leaves any earlier file of the target's name as it was. The wait window paints
// while the converter works, and its "Przerwij" ends the conversion (EPrzerwanaKonwersja).
#include "Raporty/ProcesKonwertera.h"

#include <QDate>
#include <QString>

// The user's message for a converter failure, by its class ("Błąd konwersji!", ...); any
// other exception gives "Błąd podczas tworzenia pliku PDF!"; a conversion the user ended gives
// TekstPrzerwanejKonwersji.
QString KomunikatWyjatkuPdf(const std::exception &e);
extern const QString TekstPrzerwanejKonwersji;

// ---- the PDF service ------------------------------------------------------------------------
// The proposed file name: base + "_DD_MM_YYYY" of the day (the dialog adds ".pdf").
QString ProponowanaNazwaPdf(const QString &nazwaBazowa, const QDate &dzien);

// Asks for the target (title "Tworzenie pliku PDF", button "Utwórz PDF", type "Plik PDF",
// starting in FolderPlikowPDF when it exists), converts `plikRtf` by EmbeddedPDF, then opens
// the PDF (OpenPDF; when nothing opens it, a box tells the folder it is in) or tells "Plik PDF
// został utworzony:". Every failure ends in one error box, a conversion the user ended with
// "Przerwij" in one information box; the RTF file is never deleted; FolderPlikowPDF becomes the
// chosen folder whenever a conversion was tried. True when the PDF was made.
bool UtworzPDF(const QString &nazwaBazowa, const QString &plikRtf);

// When SOfficeFilePath is blank: sets it to the soffice found on the machine (PATH, else
// /usr/bin/soffice) and EmbeddedPDF to true exactly when that file does not exist. A path
// already set changes nothing. The main window calls it once at its creation.
void UstawDomyslnaSciezkeSOffice();

// Word automation does not exist here: always false.
bool JestWord();
// SOfficeFilePath when that file exists (and can be run), else empty.
QString SciezkaSOffice();
// Word, else LibreOffice (SciezkaSOffice); neither: ENoWordAndLibreOpen.
void KonwertujRtfNaPdfWL(const QString &zrodlo, const QString &cel);
// Word is absent: throws WyjatekPdf.
void KonwertujPrzezWord(const QString &zrodlo, const QString &cel);
// PDF through LibreOffice at `soffice`. EFailStartLibreOpen when it cannot be started,
// EConversionErr when it ends in error, runs past the limit or writes no file or an empty one,
// EPrzerwanaKonwersja when the user ended it.
void KonwertujPrzezLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel);
// The same for any of LibreOffice's output filters ("pdf", "txt:Text", "html", ...); the target
// replaces an earlier file only after a good conversion.
void KonwertujLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel,
                          const QString &filtr);
