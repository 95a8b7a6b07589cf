#pragma once
// What the small shared dialogs have in common: the window they belong to, their colours and
// fonts.
#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QWidget;

// A colour given as $BBGGRR (blue in the high byte), as the windows' designed colours are.
inline QColor KolorBGR(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The window the dialogs belong to: the active modal window, else the active window, else the
// visible main window. Never a long job's progress window, which steps aside while the dialog
// is open: a dialog the job opens belongs to the window the job runs in.
QWidget *OknoWlasciciela();
// F2 on a field filled only from a list, or on its "Lista" button, presses the button (while it
// is shown and enabled): the keyboard's way to the chooser. Install it after the window's own
// filter of the field, so that it sees the key first.
void ListaPodKlawiszemF2(QWidget *pole, QAbstractButton *lista);
// Fills the widget's background with the colour.
void UstawTlo(QWidget *w, const QColor &kolor);
// A font of the family at a size in pixels.
QFont Czcionka(const QString &nazwa, int piksele, bool pogrubiona = false);
