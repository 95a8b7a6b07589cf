/*
 * A line edit that rechecks its mark whenever its text changes, reports being left, and takes
 * Enter when its text is refused.
 */
#include "Dialogi/PoleWpisuSprawdzane.h"

#include <QKeyEvent>

PoleWpisuSprawdzane::PoleWpisuSprawdzane(QWidget *rodzic) : QLineEdit(rodzic), PoleSprawdzane(this, true)
{
    connect(this, &QLineEdit::textChanged, this, [this] { TekstZmieniony(); });
}

void PoleWpisuSprawdzane::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    Opuszczone(e->reason());
}

void PoleWpisuSprawdzane::keyPressEvent(QKeyEvent *e)
{
    // Other keys go to QLineEdit unchanged.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && EnterOdrzucony()) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
