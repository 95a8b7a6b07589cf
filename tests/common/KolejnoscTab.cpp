/*
 * Walks a window with real Tab presses sent through QTest and reports the controls the presses
 * reach. Kontrolki picks the candidate controls from the window's children. Obejdz presses Tab
 * from the focused control and records which candidates get the focus. The two public functions
 * show and activate the window, wait for the keyboard, and turn the widgets into names with Nazwa.
 * NieosiagalneTabem also chooses each page of the first tab widget and returns a single message
 * instead when the window never gets the keyboard.
 */
#include "KolejnoscTab.h"

#include "Wsparcie.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// Only widgets of these kinds count as stops; labels, frames and plain containers never do.
bool JestKontrolka(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

// The name to report is the object name, unless it is empty or one of Qt's own (qt_ prefix);
// otherwise the class name, with a button's text added in quotes, e.g. QPushButton "OK".
QString Nazwa(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nic)");
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    QString nazwa = QString::fromLatin1(w->metaObject()->className());
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        nazwa += QStringLiteral(" \"%1\"").arg(b->text());
    return nazwa;
}

QList<QWidget *> Kontrolki(QWidget *okno)
{
    QList<QWidget *> lista;
    // findChildren searches the whole tree, so controls inside group boxes and tab pages are
    // candidates too, but only if they are visible and enabled.
    for (QWidget *w : okno->findChildren<QWidget *>()) {
        if (!JestKontrolka(w) || !w->isVisible() || !w->isEnabled())
            continue;
        // a field inside a combo or a spin box is the control itself
        if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        // the tab bar's scroll buttons and the like; a grid's header is worked with the mouse
        if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QHeaderView *>(w))
            continue;
        // a read-only field made to show a name only (its "Lista" button is the stop)
        auto *pole = qobject_cast<QLineEdit *>(w);
        // A read-only field that still accepts Tab focus stays in the list.
        if (pole && pole->isReadOnly() && !(pole->focusPolicy() & Qt::TabFocus))
            continue;
        lista << w;
    }
    return lista;
}

QList<QWidget *> Obejdz(QWidget *okno)
{
    QList<QWidget *> odwiedzone;
    const QList<QWidget *> kontrolki = Kontrolki(okno);
    if (kontrolki.isEmpty())
        return odwiedzone;
    // The walk starts at the control that already has the keys if it is in this window; otherwise
    // the first candidate is focused.
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != okno) {
        kontrolki.first()->setFocus(Qt::TabFocusReason);
        start = QApplication::focusWidget();
    }
    // The bound ends a walk whose focus never comes back to its start: with 5 controls, at most 25
    // presses.
    for (int i = 0; i < 3 * kontrolki.size() + 10; ++i) {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            break;
        // Focus may land on a child of a control, so the parents are climbed up to the window to
        // find the candidate it belongs to; each candidate is recorded once, in the order it is
        // first met.
        for (QWidget *p = f; p && p != okno; p = p->parentWidget())
            if (kontrolki.contains(p)) {
                if (!odwiedzone.contains(p))
                    odwiedzone << p;
                break;
            }
        QTest::keyClick(f, Qt::Key_Tab);
        // Getting back to the start after at least two presses means the round is done.
        if (QApplication::focusWidget() == start && i > 0)
            break;
    }
    return odwiedzone;
}

} // namespace

QStringList KolejnoscTabem(QWidget *okno)
{
    okno->show();
    QApplication::setActiveWindow(okno);
    CzekajNaKlawiature(okno);
    QStringList nazwy;
    for (QWidget *w : Obejdz(okno))
        nazwy << Nazwa(w);
    return nazwy;
}

QStringList NieosiagalneTabem(QWidget *okno)
{
    okno->show();
    QApplication::setActiveWindow(okno);
    if (!CzekajNaKlawiature(okno))
        return {QStringLiteral("(okno nie dostało klawiatury)")};
    QList<QTabWidget *> zakladki = okno->findChildren<QTabWidget *>();
    QStringList brak;
    // Only the first tab widget's pages are switched; with no tab widget the window is walked once
    // as it stands.
    const int strony = zakladki.isEmpty() ? 1 : zakladki.first()->count();
    for (int s = 0; s < strony; ++s) {
        if (!zakladki.isEmpty())
            zakladki.first()->setCurrentIndex(s);
        const QList<QWidget *> odwiedzone = Obejdz(okno);
        for (QWidget *w : Kontrolki(okno)) {
            // Names are compared, so a control already reported on an earlier page is not reported
            // again.
            if (odwiedzone.contains(w) || brak.contains(Nazwa(w)))
                continue;
            // radio buttons of one group are one stop: Tab enters at the chosen one, the arrows
            // move among them
            if (qobject_cast<QRadioButton *>(w)) {
                // A radio button is excused when any radio button with the same parent was
                // reached.
                bool grupa = false;
                for (QWidget *o : odwiedzone)
                    grupa = grupa || (qobject_cast<QRadioButton *>(o) && o->parentWidget() == w->parentWidget());
                if (grupa)
                    continue;
            }
            brak << Nazwa(w);
        }
    }
    return brak;
}
