#pragma once
// The two exports of the main window's views to a workbook: the posted operations of a
// currency account within a date range and the documents of a register view. Both write
// EksportZestawRach.xls in the working folder and open it.
//
// Layout: row 0 empty, row 1 the headers (height 25 pt, centred, wrapped, light-grey solid
// fill, medium black border), the data from row 2 with a thin black border. Money goes in as
// the nearest double of the exact amount with its four decimals, shown with two.
#include "Raporty/ArkuszXLS.h"
#include "Uslugi/Typy.h"
#include "Widoki/WidokiSQL.h"

#include <QDate>
#include <QString>
#include <QVector>

// Palette indexes of the header fill and of the borders.
inline constexpr int KolorNaglowkaXLS = 22; // grey 25 %
inline constexpr int KolorRamkiXLS = 8;     // black

// The formats a workbook of the exports adds to the built-in ones.
struct FormatyEksportu
{
    int data = 0;  // "dd.mm.yyyy"
    int kurs = 0;  // "#,##0.0000"
};
FormatyEksportu DodajFormatyEksportu(ArkuszXLS &arkusz);

// The cell writers. `ramka` is compared in upper case: "ALL" gives the thin border on all
// edges, anything else none.
void ZapiszNaglowekXLS(ArkuszXLS &arkusz, int kolumna, const QString &tekst, int szerokosc, int kolor);
void ZapiszKwoteXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, int format, int wyrownanie, const QString &ramka,
                    Money kwota);
void ZapiszTekstXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, const QString &tekst, int format, int wyrownanie,
                    const QString &ramka);
// The value is left out (a blank cell with the style) when the date is not valid.
void ZapiszDateXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, int format, int wyrownanie, const QString &ramka,
                   const QDate &data);

// The amount as the nearest double (one division of two exactly representable values).
double KwotaXLS(Money kwota);

// Data rows a sheet takes below its header (rows 2 .. 65535).
inline constexpr int MaksWierszyEksportu = ArkuszXLS::MaksWierszy - 2;

// The rows of the account view that the operations export writes, in the view's order:
// from the view's end backwards to the first row dated before `od` (or the first row), then
// forwards; posted rows dated within [od, do_] are taken; the walk ends at the first row
// after `do_`.
QVector<int> WierszeEksportuOperacji(const QVector<WierszRachunku> &wiersze, const QDate &od, const QDate &do_);

// The workbooks. Both fail (false, `blad` set with a Polish message, the sheet left as it was)
// when there are more rows than a sheet takes, or when a row to be exported holds a figure the
// view could not compute (PozaZakresem): `blad` is then the overflow's message naming the row.
bool ArkuszOperacji(ArkuszXLS &arkusz, const QVector<WierszRachunku> &wiersze, const QDate &od, const QDate &do_,
                    QString *blad = nullptr);
bool ArkuszDokumentow(ArkuszXLS &arkusz, const QVector<WierszRejestru> &wiersze, QString *blad = nullptr);

// The file of the exports: FolderRoboczy + "/EksportZestawRach.xls".
QString PlikEksportu();
// True when a spreadsheet program holds the file open (LibreOffice's lock file beside it).
bool ArkuszOtwarty(const QString &plik);
// Saves the workbook as the export file and opens it through the desktop. When the file is
// held open or cannot be written, shows "Proszę zamknąć poprzedni arkusz eksportu lub zapisać
// go pod inną nazwą." and opens the previous file (left untouched). True when saved.
bool ZapiszIOtworzEksport(const ArkuszXLS &arkusz, const QString &plik = PlikEksportu());
