#pragma once
// A line edit that refuses what was typed into it (PoleSprawdzane): checked again whenever its
// text changes, marked and told about when it is left (and then given the keys back), and Enter
// in it says why instead of running the dialog's default button. The money and rate fields are
// built on it.
#include "Dialogi/PoleSprawdzane.h"

#include <QLineEdit>

class PoleWpisuSprawdzane : public QLineEdit, public PoleSprawdzane
{
    Q_OBJECT
public:
    explicit PoleWpisuSprawdzane(QWidget *rodzic = nullptr);

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
