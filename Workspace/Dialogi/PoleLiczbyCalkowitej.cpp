/*
 * Holds a whole-number spin box's typed text in the field when it is out of range, not a number,
 * or empty, instead of restoring or clamping it. validate passes such text on as Intermediate, and
 * Odmowa builds the Polish reason from the trimmed text. Leaving the field restores the typed text
 * and reports the leaving. Enter is taken when the text is refused.
 */
#include "Dialogi/PoleLiczbyCalkowitej.h"

#include "Dialogi/WpisLiczby.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

// With true, a refused field gets the keys back after its message.
PoleLiczbyCalkowitej::PoleLiczbyCalkowitej(QWidget *rodzic) : QSpinBox(rodzic), PoleSprawdzane(this, true)
{
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TekstZmieniony(); });
}

QString PoleLiczbyCalkowitej::Odmowa() const
{
    const QString tekst = lineEdit()->text().trimmed();
    bool ok = false;
    // Example: in a range 1 to 12, "13" parses but falls outside it (SpozaZakresu), and "1a" fails
    // to parse.
    const qlonglong n = tekst.toLongLong(&ok);
    if (ok && n >= minimum() && n <= maximum())
        return QString();
    const QString zakres = QStringLiteral("od %1 do %2").arg(minimum()).arg(maximum());
    if (tekst.isEmpty())
        return QStringLiteral("Pole jest puste: wpisz liczbę ") + zakres + QLatin1Char('.');
    const QString wpis = WCudzyslowie(tekst);
    if (!ok)
        return wpis + QStringLiteral(" nie jest liczbą całkowitą: w tym polu liczby ") + zakres + QLatin1Char('.');
    return SpozaZakresu(wpis, zakres);
}

QValidator::State PoleLiczbyCalkowitej::validate(QString &tekst, int &pozycja) const
{
    // what cannot be taken stays in the field to be refused with its reason, never dropped
    const QValidator::State stan = QSpinBox::validate(tekst, pozycja);
    // Invalid becomes Intermediate so the key is not dropped.
    return stan == QValidator::Acceptable ? stan : QValidator::Intermediate;
}

void PoleLiczbyCalkowitej::focusOutEvent(QFocusEvent *zdarzenie)
{
    if (Odmowa().isEmpty()) {
        QSpinBox::focusOutEvent(zdarzenie);
        return;
    }
    const QString tekst = lineEdit()->text();
    {
        // the spin box would put its previous number back
        const QSignalBlocker blokada(this);
        QSpinBox::focusOutEvent(zdarzenie);
    }
    {
        // Without signals the restored text is not a change, so the mark and what was already said
        // stay.
        const QSignalBlocker blokada(lineEdit());
        lineEdit()->setText(tekst);
    }
    // This runs after the restore, so Odmowa reads the typed text.
    Opuszczone(zdarzenie->reason());
}

void PoleLiczbyCalkowitej::keyPressEvent(QKeyEvent *zdarzenie)
{
    if ((zdarzenie->key() == Qt::Key_Return || zdarzenie->key() == Qt::Key_Enter) && EnterOdrzucony()) {
        zdarzenie->accept();
        return;
    }
    QSpinBox::keyPressEvent(zdarzenie);
}
