#pragma once
// What the converters (LibreOffice, the embedded CLI.exe) share: their failures, their time
// limit, and the process group every converter runs in.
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
// The user pressed "Przerwij" of the wait window: the converter was ended.
QX_WYJATEK_PDF(EPrzerwanaKonwersja)
#undef QX_WYJATEK_PDF

// The time limit of one conversion (LibreOffice or the embedded converter); past it the
// process and every process it started are killed (with the session's LibreOffice, started
// again for the next one) and the conversion fails ("Błąd konwersji!"). LibreOffice needs
// about 5 s per 1,000 table rows here.
extern int LimitCzasuKonwersjiMs; // 600 000

// Starts `p` as the leader of a process group of its own, so that ZabijGrupeProcesow ends it
// together with its children (soffice runs its real work in a child process).
void WlasnaGrupaProcesow(QProcess &p);
void ZabijGrupeProcesow(QProcess &p);
