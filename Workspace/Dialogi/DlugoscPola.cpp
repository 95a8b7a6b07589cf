/*
 * Enforces a character limit on line edits through a validator instead of QLineEdit's maxLength,
 * so over-long input is refused whole and never cut. OgraniczDlugosc installs a StrazDlugosci,
 * which keeps the field's earlier validator and passes it any text the length check lets through.
 * When the guard refuses an edit, it reports the refusal through KomunikatBlad from a zero-delay
 * timer. NazwaPola finds the field's name from its accessible name, a buddy label or a label to
 * its left in a layout. DlugoscPola and OdmowaDlugosci read the limit back for checks made when
 * the dialog is confirmed.
 */
#include "Dialogi/DlugoscPola.h"

#include "Uslugi/Komunikaty.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

// QLineEdit's own maxLength when none is set: a field with it cuts nothing.
constexpr int BezLimitu = 32767;

// The subject of every message: the field's name in Polish quotation marks, or "To pole" when
// NazwaPola finds no name.
QString PoleOpisane(const QLineEdit *pole)
{
    const QString nazwa = NazwaPola(pole);
    return nazwa.isEmpty() ? QStringLiteral("To pole") : QStringLiteral("Pole \u201E") + nazwa + QStringLiteral("\u201D");
}

// Refuses an edit that makes the text longer than the limit (the text the field held before
// stays: QLineEdit takes a refused edit back whole); what the program sets (setText) is not
// checked here. Only an edit that lengthens the text is refused, so a longer text set by the
// program can be shortened key by key.
class StrazDlugosci : public QValidator
{
public:
    StrazDlugosci(QLineEdit *pole, int najwiecej) : QValidator(pole), m_pole(pole), m_najwiecej(najwiecej)
    {
        // validator() returns a const pointer, hence the cast; validate and fixup pass on to this
        // earlier validator after the length check.
        m_poprzedni = const_cast<QValidator *>(pole->validator());
        m_przyjety = pole->text().size();
        // m_przyjety tracks the length of the text the field now holds, so validate can tell
        // whether an edit lengthens it.
        connect(pole, &QLineEdit::textChanged, this, [this](const QString &t) { m_przyjety = t.size(); });
        connect(pole, &QLineEdit::inputRejected, this, [this] {
            // inputRejected also fires for refusals that this guard did not make; only the guard's
            // own refusal sets m_odrzucony, so only that refusal raises a message.
            if (m_odrzucony <= 0)
                return;
            const int dlugosc = m_odrzucony;
            const bool jedenZnak = m_jedenZnak;
            // Cleared here so that one refusal gives exactly one message.
            m_odrzucony = 0;
            // after the field has taken the change back, outside its key handling
            QTimer::singleShot(0, m_pole, [pole = m_pole, dlugosc, jedenZnak, najwiecej = m_najwiecej] {
                // The QPointer is null if the field was destroyed before the timer fired.
                if (!pole)
                    return;
                QString t = PoleOpisane(pole) + QStringLiteral(" mieści najwyżej ") + LiczbaZnakow(najwiecej);
                // With a limit of 40 and 40 characters held, one key gives 41 = 40 + 1, so the
                // one-character message is used; a paste reaching 55 gives the second message with
                // 55.
                t += jedenZnak ? QStringLiteral(": kolejnego znaku nie dopisano.")
                               : QStringLiteral(", a po wklejeniu tekst miałby ich %1: tekstu nie wklejono, pole "
                                                "zostało bez zmian.")
                                     .arg(dlugosc);
                KomunikatBlad(t);
            });
        });
    }

    int Najwiecej() const { return m_najwiecej; }

    State validate(QString &tekst, int &pozycja) const override
    {
        // a text the program sets leaves the field unmodified (and raises no message)
        if (tekst.size() > m_najwiecej && tekst.size() > m_przyjety && m_pole && m_pole->isModified()) {
            // These fields are mutable because validate is const; the inputRejected handler reads
            // them.
            m_odrzucony = int(tekst.size());
            m_jedenZnak = tekst.size() == m_przyjety + 1;
            return Invalid;
        }
        return m_poprzedni ? m_poprzedni->validate(tekst, pozycja) : Acceptable;
    }

    void fixup(QString &tekst) const override
    {
        if (m_poprzedni)
            m_poprzedni->fixup(tekst);
    }

private:
    QPointer<QLineEdit> m_pole;
    QPointer<QValidator> m_poprzedni;
    int m_najwiecej;
    qsizetype m_przyjety = 0;
    mutable int m_odrzucony = 0;
    mutable bool m_jedenZnak = false;
};

// Null for a null field or for a field whose validator is not this guard.
const StrazDlugosci *Straz(const QLineEdit *pole)
{
    return pole ? dynamic_cast<const StrazDlugosci *>(pole->validator()) : nullptr;
}

// Turns a label's text into a name, for example "&Nazwa:" into "Nazwa".
QString BezOzdobnikow(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The label left of `pole` in the grid or form layout (under `uklad`) that holds it.
const QLabel *EtykietaWUkladzie(const QLayout *uklad, const QWidget *pole)
{
    if (!uklad)
        return nullptr;
    if (const auto *formularz = qobject_cast<const QFormLayout *>(uklad)) {
        if (formularz->indexOf(const_cast<QWidget *>(pole)) >= 0)
            return qobject_cast<const QLabel *>(formularz->labelForField(const_cast<QWidget *>(pole)));
    } else if (const auto *siatka = qobject_cast<const QGridLayout *>(uklad)) {
        const int i = siatka->indexOf(pole);
        if (i >= 0) {
            int wiersz = 0, kolumna = 0, wierszy = 0, kolumn = 0;
            siatka->getItemPosition(i, &wiersz, &kolumna, &wierszy, &kolumn);
            // Scans the same row leftward from the nearest cell; the first QLabel found is the
            // field's label.
            for (int k = kolumna - 1; k >= 0; --k) {
                const QLayoutItem *element = siatka->itemAtPosition(wiersz, k);
                if (const auto *l = element ? qobject_cast<const QLabel *>(element->widget()) : nullptr)
                    return l;
            }
            return nullptr;
        }
    }
    // When the field is not an item of this layout, nested layouts are searched depth-first in
    // item order.
    for (int i = 0; i < uklad->count(); ++i) {
        QLayoutItem *element = uklad->itemAt(i);
        if (const QLabel *l = EtykietaWUkladzie(element ? element->layout() : nullptr, pole))
            return l;
    }
    return nullptr;
}

} // namespace

void OgraniczDlugosc(QLineEdit *pole, int najwiecej)
{
    if (!pole || najwiecej <= 0)
        return;
    // Calling this again replaces the existing guard instead of stacking a second guard on top of
    // it.
    if (Straz(pole))
        delete pole->validator();
    pole->setValidator(new StrazDlugosci(pole, najwiecej));
    // The default maxLength makes QLineEdit itself cut nothing; the limit now lives only in the
    // guard, where DlugoscPola reads it.
    pole->setMaxLength(BezLimitu);
}

void OgraniczDlugosci(QWidget *okno)
{
    for (QLineEdit *pole : okno->findChildren<QLineEdit *>()) {
        // Skips fields with no maxLength set, and the inner edit of any QAbstractSpinBox, which
        // includes date and time edits.
        if (pole->maxLength() >= BezLimitu || qobject_cast<QAbstractSpinBox *>(pole->parentWidget()))
            continue;
        OgraniczDlugosc(pole, pole->maxLength());
    }
}

int DlugoscPola(const QLineEdit *pole)
{
    if (const StrazDlugosci *s = Straz(pole))
        return s->Najwiecej();
    // Without a guard, a plain maxLength below the default still counts as the limit.
    return pole && pole->maxLength() < BezLimitu ? pole->maxLength() : 0;
}

QString NazwaPola(const QLineEdit *pole)
{
    if (!pole)
        return QString();
    if (!pole->accessibleName().isEmpty())
        return pole->accessibleName();
    // A combo box's label has the combo, not its inner edit, as its buddy.
    const QWidget *wlasciciel = qobject_cast<const QComboBox *>(pole->parentWidget()) ? pole->parentWidget() : pole;
    // The first buddy label in the window with non-empty text wins.
    for (const QLabel *l : pole->window()->findChildren<const QLabel *>()) {
        if (l->buddy() == wlasciciel || l->buddy() == pole) {
            const QString t = BezOzdobnikow(l->text());
            if (!t.isEmpty())
                return t;
        }
    }
    // a label beside it in its layout, without being its buddy
    const QWidget *rodzic = wlasciciel->parentWidget();
    if (const QLabel *l = EtykietaWUkladzie(rodzic ? rodzic->layout() : nullptr, wlasciciel))
        return BezOzdobnikow(l->text());
    return QString();
}

QString OdmowaDlugosci(const QLineEdit *pole)
{
    const int najwiecej = DlugoscPola(pole);
    // A null field has limit 0 from DlugoscPola, so the check stops before text() is called.
    if (najwiecej <= 0 || pole->text().size() <= najwiecej)
        return QString();
    return PoleOpisane(pole) + QStringLiteral(" mieści najwyżej ") + LiczbaZnakow(najwiecej)
           + QStringLiteral(", a ma ich %1: proszę skrócić tekst.").arg(pole->text().size());
}

QString LiczbaZnakow(int n)
{
    // Polish plural: 1 gives "1 znak", 22 gives "22 znaki", but 12 and 14 give "znaków" (teens)
    // and so do 5 and 21.
    const int jednosci = n % 10, dziesiatki = n % 100;
    if (n == 1)
        return QStringLiteral("1 znak");
    if (jednosci >= 2 && jednosci <= 4 && (dziesiatki < 12 || dziesiatki > 14))
        return QStringLiteral("%1 znaki").arg(n);
    return QStringLiteral("%1 znaków").arg(n);
}
