#pragma once
// A whole-number field (a QSpinBox with its range): a text that is no number of that range - a
// number past its bounds, a letter, nothing at all - is refused with its reason
// (PoleSprawdzane) and stays as typed, never put back to the previous number or cut to a bound;
// left with it, the field says why and takes the keys back.
#include "Dialogi/PoleSprawdzane.h"

#include <QSpinBox>

class PoleLiczbyCalkowitej : public QSpinBox, public PoleSprawdzane
{
    Q_OBJECT
public:
    explicit PoleLiczbyCalkowitej(QWidget *rodzic = nullptr);

    QString Odmowa() const override;

protected:
    QValidator::State validate(QString &tekst, int &pozycja) const override;
    void focusOutEvent(QFocusEvent *zdarzenie) override;
    void keyPressEvent(QKeyEvent *zdarzenie) override;
};
