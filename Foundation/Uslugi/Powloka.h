#pragma once
// The desktop around the program: opening a file or an address, printing a file, and the file
// dialogs. Every call goes through one replaceable handler, as the message boxes do, so a test
// records the calls and answers the dialogs itself.
#include <QString>
#include <QUrl>

#include <functional>

// What a file dialog shows and proposes.
struct ParametryDialoguPliku
{
    QString tytul;               // the dialog's caption
    QString filtr;               // e.g. "Pliki PDF (*.pdf)"; several separated by ";;"
    QString folder;              // the folder it opens in (empty: the working folder)
    QString nazwa;               // the proposed file name (save) or the selected one (open)
    QString rozszerzenie;        // the default extension without the dot ("pdf"), added when missing
    QString przyciskOK;          // the label of the accepting button (empty: the dialog's own)
    bool pytajONadpisanie = true; // save: ask before replacing an existing file
};

struct ObslugaPowloki
{
    std::function<bool(const QUrl &adres)> Otworz;        // the address already checked
    std::function<bool(const QString &plik)> Drukuj;      // an existing file
    std::function<QString(const ParametryDialoguPliku &)> PlikDoZapisu;   // empty: cancelled
    std::function<QString(const ParametryDialoguPliku &)> PlikDoOtwarcia; // empty: cancelled
};
// Installs the handlers and returns the previous ones; an empty member means the real desktop.
ObslugaPowloki UstawObslugePowloki(ObslugaPowloki obsluga);

// What the real desktop takes from the rooms above this one (it knows no other room): they
// give it at the program's start (Raporty/WydrukRaportu.h: UstawPowlokeProgramu). Without
// them a file dialog opens in the current folder, LibreOffice is the soffice on PATH, and only
// a PDF can be printed.
struct SrodowiskoPowloki
{
    std::function<QString()> FolderDialogow; // where a file dialog opens when the caller names no folder
    std::function<QString()> Soffice;        // LibreOffice's soffice chosen in the settings (empty: none chosen)
    // prints a file that is not a PDF; `przerwany` set when the user ended it with "Przerwij"
    std::function<bool(const QString &plik, bool *przerwany)> DrukujDokument;
};
void UstawSrodowiskoPowloki(SrodowiskoPowloki srodowisko);

// True for the kinds of address the program opens: file, http, https, mailto.
bool AdresDozwolony(const QUrl &adres);
// Opens the address in the desktop (the system's program for a file, the browser, the mail
// program). Any other kind of address is refused: false, nothing opened.
// A local file goes to the desktop's launcher (xdg-open); when there is none, or it has no
// program for the file, a PDF opens in a PDF viewer (evince, atril, okular, ...; else
// LibreOffice's viewer when LibreOffice can show PDF files) and any other file in LibreOffice
// with its windows: the user's own LibreOffice, the one running or a new one, never the
// program's hidden one (that one ends with the program, and a document the user is reading or
// editing must not vanish with it). A program that ends with an error at once (no display,
// nothing for this kind of file) counts as not having opened the file: each program is watched
// for its first two seconds, the windows painting meanwhile (no input is taken then). All are
// started with argument lists, never a shell line made of the file's name.
bool OtworzAdres(const QUrl &adres);
// Opens a local file; false when it does not exist or nothing could open it.
bool OtworzPlik(const QString &sciezka);
// OtworzPlik, and when nothing could open the file one error box that names it and the folder
// it is in, so the user finds what the program wrote. False in that case.
bool OtworzPlikLubPokazGdzie(const QString &sciezka);
// The text of that box (the file missing, or no program to open it).
QString TekstNieotwartegoPliku(const QString &sciezka);
// Prints a file on the default printer: a PDF through lp, any other document through the
// printing the program gave (SrodowiskoPowloki: LibreOffice's soffice -p in the program's
// running LibreOffice, waiting until it has been handed to the printer, in the wait window
// whose "Przerwij" ends it: false with `przerwany` set); started with argument lists, never a
// shell line.
bool DrukujPlik(const QString &sciezka, bool *przerwany = nullptr);

// The file dialogs; the chosen path or an empty text when the user cancelled.
QString WybierzPlikDoZapisu(const ParametryDialoguPliku &p);
QString WybierzPlikDoOtwarcia(const ParametryDialoguPliku &p);
