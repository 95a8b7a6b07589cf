#pragma once
// The output every report of the program ends with.
//
//   RaportRtf r;
//   r.szablon = "zestaw.rtf";                 // a file of the program folder (FolderProgramu)
//   r.plikWynikowy = "Zestawienie.rtf";       // written into FolderWydrukow
//   r.nazwaPdf = "Zestawienie";               // base of the proposed PDF name
//   r.zmienne = ZmienneFirmy();               // plus the report's own variables
//   r.zmienne.insert("RODZAJ", WartoscRaportu::Tekst("sprzedaż"));
//   r.zbior = &tabela;                        // the one dataset (Raporty/SzablonRtf.h)
//   WykonajRaport(r);
//
// WykonajRaport fills the template (the syntax is at the top of Raporty/SzablonRtf.h), writes
// the output file through a temporary file renamed at the end (an earlier output stays whole
// when writing fails), and then, by the global flags: WydrukDoPDF → UtworzPDF (the PDF
// service, Raporty/KonwersjaPdf.h); else WydrukBezposredni → the print seam; else the open
// seam (the RTF opens in the desktop's program for preview). The flags are set just before by
// the print question or a report's option dialog.
//
// Errors (a missing template, a template fault, a file that cannot be written, a desktop that
// cannot open or print) end in one error box; nothing is opened after a failure.
#include "Raporty/SzablonRtf.h"

#include <QString>

struct RaportRtf
{
    QString szablon;       // template file name in FolderProgramu
    QString plikWynikowy;  // output file name in FolderWydrukow
    QString nazwaPdf;      // base of the proposed PDF name
    ZmienneRaportu zmienne;
    const ZbiorRaportu *zbior = nullptr;
};

// The path of a template: FolderProgramu + name.
QString SciezkaSzablonu(const QString &nazwa);
// The path of an output file: FolderWydrukow + "/" + name.
QString SciezkaWydruku(const QString &nazwa);

// Fills and writes the report, nothing else; returns the output path. Throws BladSzablonuRtf
// for a template fault and std::runtime_error (Polish text) for a missing template or a file
// error.
QString ZapiszRaport(const RaportRtf &raport);

// The whole output: ZapiszRaport, then PDF, print or open by the flags. False after an error
// (its box shown) or when the PDF was not made; a print the user ended with "Przerwij" of its
// wait window is told in one information box (false too).
bool WykonajRaport(const RaportRtf &raport);

// Gives the desktop seam (Uslugi/Powloka.h) what it takes from the rooms above it: the working
// folder for file dialogs, the soffice of the settings (SOfficeFilePath) and the printing of a
// document in the program's running LibreOffice (Raporty/SesjaLibreOffice.h). The program
// calls it once at its start.
void UstawPowlokeProgramu();
