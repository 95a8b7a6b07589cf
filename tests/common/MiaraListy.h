#pragma once
// What a list window shows, measured: the texts its columns cut and the columns its window hides
// behind a horizontal scroll bar.
#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

// Every visible column's title and the texts of its rows that its width cuts ("NIP:
// DE811128135 (78 < 92)"); empty when every text is whole.
QStringList UcieteTeksty(const QTableView *siatka);
// Empty when the grid shows all its visible columns side by side, or the window is as wide as
// the screen allows; otherwise what is missing.
QString UkryteKolumny(const QWidget *okno, const QTableView *siatka);
// The caption is cut in a title bar when the window is narrower than its bold text with room for
// the icon and the buttons (and the screen would allow more).
QString UcietyTytul(const QWidget *okno);

// Before the QApplication: the offscreen platform gets one screen of the given size (a test run
// under another platform keeps its own). The default offscreen screen (800 x 800) is smaller
// than any accountant's desktop, so every list would be as wide as the screen.
void UstawEkranTestowy(int szerokosc, int wysokosc);
