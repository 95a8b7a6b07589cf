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
// conversion leaves any earlier file of the target's name as it was.
#include <QDate>
#include <QString>

#include <stdexcept>

class QProcess;

// ---- exceptions of the converters ----------------------------------------------------------
// The base of every converter failure; thrown as itself for failures without a class of their
// own (a process that cannot be run, a JSON member without a text form).
class WyjatekPdf : public std::runtime_error
{
public:
    explicit WyjatekPdf(const QString &tekst) : std::runtime_error(tekst.toStdString()) {}
    QString Tekst() const { return QString::fromUtf8(what()); }
};
#define QX_WYJATEK_PDF(Nazwa)                                                                  \
    class Nazwa : public WyjatekPdf                                                            \
    {                                                                                          \
    public:                                                                                    \
        using WyjatekPdf::WyjatekPdf;                                                          \
    };
// embedded converter: "Invalid JSON response from CLI."
QX_WYJATEK_PDF(EInvalidJsonResponse)
// "Unknown response status: %s"
QX_WYJATEK_PDF(EUnknownStatus)
// error types "InvalidArgLength", "FileNotFound", "ConversionError": the reply's message
QX_WYJATEK_PDF(EInvalidArgLength)
QX_WYJATEK_PDF(EFileNotFound)
QX_WYJATEK_PDF(EConversionErr)
// "Unknown response error type: %s. Message: %s"
QX_WYJATEK_PDF(EUnknownErrType)
// LibreOffice: "Failed to start Libre/Open Office for conversion."
QX_WYJATEK_PDF(EFailStartLibreOpen)
// "Neither Microsoft Word nor LibreOffice (soffice.exe) found."
QX_WYJATEK_PDF(ENoWordAndLibreOpen)
#undef QX_WYJATEK_PDF

// The user's message for a converter failure, by its class ("Błąd konwersji!", ...); any
// other exception gives "Błąd podczas tworzenia pliku PDF!".
QString KomunikatWyjatkuPdf(const std::exception &e);

// ---- the PDF service ------------------------------------------------------------------------
// The time limit of one conversion (LibreOffice or the embedded converter); past it the
// process and every process it started are killed (with the session's LibreOffice, started
// again for the next one) and the conversion fails ("Błąd konwersji!"). LibreOffice needs
// about 5 s per 1,000 table rows here.
extern int LimitCzasuKonwersjiMs; // 600 000

// Starts `p` as the leader of a process group of its own, so that ZabijGrupeProcesow ends it
// together with its children (soffice runs its real work in a child process).
void WlasnaGrupaProcesow(QProcess &p);
void ZabijGrupeProcesow(QProcess &p);

// The proposed file name: base + "_DD_MM_YYYY" of the day (the dialog adds ".pdf").
QString ProponowanaNazwaPdf(const QString &nazwaBazowa, const QDate &dzien);

// Asks for the target (title "Tworzenie pliku PDF", button "Utwórz PDF", type "Plik PDF",
// starting in FolderPlikowPDF when it exists), converts `plikRtf` by EmbeddedPDF, then opens
// the PDF (OpenPDF; when nothing opens it, a box tells the folder it is in) or tells "Plik PDF
// został utworzony:". Every failure ends in one error box;
// the RTF file is never deleted; FolderPlikowPDF becomes the chosen folder whenever a
// conversion was tried. True when the PDF was made.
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
// EConversionErr when it ends in error, runs past the limit or writes no file or an empty one.
void KonwertujPrzezLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel);
// The same for any of LibreOffice's output filters ("pdf", "txt:Text", "html", ...); the target
// replaces an earlier file only after a good conversion.
void KonwertujLibreOffice(const QString &soffice, const QString &zrodlo, const QString &cel,
                          const QString &filtr);
