#include "Dialogi/PoleDaty.h"

#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Typy.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>

namespace {

// Sets a flag for the lifetime of the guard.
class Flaga
{
public:
    explicit Flaga(bool &f) : m_f(f), m_bylo(f) { m_f = true; }
    ~Flaga() { m_f = m_bylo; }

private:
    bool &m_f;
    bool m_bylo;
};

// A part that takes no further digit: two digits, or a first digit no second one can follow
// (a day from 4, a month from 2), or the year's four.
bool CzescPelna(int czesc, const QString &cyfry)
{
    if (czesc == 2)
        return cyfry.size() >= 4;
    if (cyfry.size() >= 2)
        return true;
    return cyfry.size() == 1 && cyfry.at(0).digitValue() > (czesc == 0 ? 3 : 1);
}

bool BezModyfikatorow(const QKeyEvent *k)
{
    return !(k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

PoleDaty::PoleDaty(QWidget *rodzic) : QDateEdit(rodzic)
{
    setDisplayFormat(QLatin1String(FormatDaty));
    setCalendarPopup(true);
    // the field's date changes only when the typed date is complete
    setKeyboardTracking(false);
    QCalendarWidget *kalendarz = calendarWidget();
    kalendarz->setFirstDayOfWeek(Qt::Monday);
    QTextCharFormat wolny;
    wolny.setForeground(QColor(Qt::red));
    kalendarz->setWeekdayTextFormat(Qt::Saturday, wolny);
    kalendarz->setWeekdayTextFormat(Qt::Sunday, wolny);
    // the calendar in a larger window when the workstation asks for it
    if (CzyDuzaData())
        kalendarz->setMinimumSize(360, 260);

    // the calendar's window: the days walked through in it are no choice yet
    kalendarz->window()->installEventFilter(this);

    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_zKlawiatury || m_wKalendarzu) {
            m_czeka = true;
            return;
        }
        m_czeka = false;
        emit zatwierdzono(date());
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { Zatwierdz(); });
}

bool PoleDaty::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    QCalendarWidget *kalendarz = calendarWidget();
    if (kalendarz && obiekt == kalendarz->window()) {
        if (zdarzenie->type() == QEvent::Show && !m_wKalendarzu) {
            m_wKalendarzu = true;
            m_kalendarzOdrzucony = false;
            m_przedKalendarzem = date();
            m_czekaloPrzedKalendarzem = m_czeka;
        } else if (zdarzenie->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(zdarzenie)->matches(QKeySequence::Cancel)) {
            m_kalendarzOdrzucony = true; // Esc: the calendar closes without a choice
        } else if (zdarzenie->type() == QEvent::Hide && m_wKalendarzu) {
            // once the calendar has closed and its choice, if any, has reached the field
            QMetaObject::invokeMethod(this, [this] { KoniecKalendarza(); }, Qt::QueuedConnection);
        }
    }
    return QDateEdit::eventFilter(obiekt, zdarzenie);
}

void PoleDaty::KoniecKalendarza()
{
    if (!m_wKalendarzu || calendarWidget()->window()->isVisible())
        return;
    if (m_kalendarzOdrzucony)
        setDate(m_przedKalendarzem); // still in the calendar: settles nothing
    m_wKalendarzu = false;
    m_kalendarzOdrzucony = false;
    if (date() != m_przedKalendarzem) {
        m_czeka = false;
        emit zatwierdzono(date());
    } else {
        m_czeka = m_czekaloPrzedKalendarzem;
    }
}

void PoleDaty::Zatwierdz()
{
    // the field loses the keyboard to its own calendar: the date is not settled yet
    const QWidget *okienko = QApplication::activePopupWidget();
    if (!m_czeka || (okienko && okienko == calendarWidget()->window()))
        return;
    m_czeka = false;
    emit zatwierdzono(date());
}

PoleDaty::Wpis PoleDaty::Rozbierz(int poczatek, const QString &klawisze)
{
    Wpis w;
    w.czesc = qBound(0, poczatek, 2);
    for (const QChar z : klawisze) {
        if (w.pelny)
            break;
        if (z.isDigit()) {
            w.cyfry[w.czesc] += z;
            w.samoczynnie = false;
            if (CzescPelna(w.czesc, w.cyfry[w.czesc])) {
                if (w.czesc == 2) {
                    w.pelny = true;
                } else {
                    ++w.czesc;
                    w.samoczynnie = true;
                }
            }
        } else if (w.samoczynnie) {
            // the separator of the step the part made by itself
            w.samoczynnie = false;
        } else if (w.czesc < 2) {
            ++w.czesc;
        }
    }
    return w;
}

QDate PoleDaty::DataWpisu(const Wpis &wpis) const
{
    const QDate stara = date();
    int dzien = wpis.cyfry[0].isEmpty() ? stara.day() : wpis.cyfry[0].toInt();
    int miesiac = wpis.cyfry[1].isEmpty() ? stara.month() : wpis.cyfry[1].toInt();
    int rok = stara.year();
    const QString &r = wpis.cyfry[2];
    if (r.size() == 4)
        rok = r.toInt();
    else if (!r.isEmpty() && r.size() <= 2)
        rok = 2000 + r.toInt();
    if (miesiac < 1 || miesiac > 12)
        miesiac = stara.month();
    if (dzien < 1)
        dzien = stara.day();
    dzien = qMin(dzien, QDate(rok, miesiac, 1).daysInMonth());
    return QDate(rok, miesiac, dzien);
}

// Shows the typing in the field's text; the spin box does not see it (its date stays) until
// ZakonczPisanie.
void PoleDaty::PokazWpis()
{
    const Wpis w = Rozbierz(m_poczatek, m_klawisze);
    const QDate d = date();
    const QString stare[3] = {d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")),
                              d.toString(QStringLiteral("yyyy"))};
    QString tekst;
    int pozycja[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        pozycja[i] = tekst.size();
        tekst += w.cyfry[i].isEmpty() ? stare[i] : w.cyfry[i];
        if (i < 2)
            tekst += QLatin1Char('.');
    }
    QLineEdit *e = lineEdit();
    const QSignalBlocker blokada(e);
    e->setText(tekst);
    const int i = w.czesc;
    if (w.cyfry[i].isEmpty())
        e->setSelection(pozycja[i], stare[i].size());
    else
        e->setCursorPosition(pozycja[i] + w.cyfry[i].size());
}

void PoleDaty::ZakonczPisanie()
{
    if (!m_pisanie)
        return;
    const QDate d = DataWpisu(Rozbierz(m_poczatek, m_klawisze));
    m_pisanie = false;
    m_klawisze.clear();
    Flaga f(m_zKlawiatury);
    setDate(d); // also shows the date again when it is the same
}

void PoleDaty::PorzucPisanie()
{
    if (!m_pisanie)
        return;
    m_pisanie = false;
    m_klawisze.clear();
    setDate(date()); // the text shows the date again
}

// QDateEdit opens its calendar only from a click on its arrow: the same click, made here.
void PoleDaty::OtworzKalendarz()
{
    if (!isEnabled() || isReadOnly())
        return;
    QStyleOptionComboBox opcje;
    opcje.initFrom(this);
    opcje.editable = true;
    opcje.frame = hasFrame();
    opcje.subControls = QStyle::SC_All;
    const QRect strzalka = style()->subControlRect(QStyle::CC_ComboBox, &opcje, QStyle::SC_ComboBoxArrow, this);
    const QPointF punkt = strzalka.center();
    QMouseEvent klik(QEvent::MouseButtonPress, punkt, mapToGlobal(punkt), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QDateEdit::mousePressEvent(&klik);
    QMouseEvent puszczenie(QEvent::MouseButtonRelease, punkt, mapToGlobal(punkt), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
    QDateEdit::mouseReleaseEvent(&puszczenie);
}

void PoleDaty::keyPressEvent(QKeyEvent *zdarzenie)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(zdarzenie);
        return;
    }
    const QString t = zdarzenie->text();
    const QChar z = t.size() == 1 ? t.at(0) : QChar();
    const bool zwykly = BezModyfikatorow(zdarzenie);
    const bool cyfra = zwykly && z >= QLatin1Char('0') && z <= QLatin1Char('9');
    const bool separator = zwykly && !z.isNull() && QStringLiteral(".,-/").contains(z);
    if (cyfra || separator) {
        if (!m_pisanie) {
            m_pisanie = true;
            m_klawisze.clear();
            const QLineEdit *e = lineEdit();
            m_poczatek = e->hasSelectedText() && e->selectedText() == e->text() ? 0 : currentSectionIndex();
        }
        m_klawisze += cyfra ? z : QLatin1Char('.');
        if (Rozbierz(m_poczatek, m_klawisze).pelny) {
            ZakonczPisanie();
            selectAll(); // the next digit begins a new date
        } else {
            PokazWpis();
        }
        zdarzenie->accept();
        return;
    }
    if (m_pisanie) {
        if (zdarzenie->key() == Qt::Key_Backspace && zwykly) {
            m_klawisze.chop(1);
            if (m_klawisze.isEmpty())
                PorzucPisanie();
            else
                PokazWpis();
            zdarzenie->accept();
            return;
        }
        if (zdarzenie->key() == Qt::Key_Escape) {
            PorzucPisanie();
            zdarzenie->accept();
            return;
        }
        if (zwykly && !z.isNull() && z.isPrint()) {
            zdarzenie->accept(); // letters have no place in a date
            return;
        }
        ZakonczPisanie();
    }
    Flaga f(m_zKlawiatury);
    // F4 and Alt+Down open the calendar, as a drop-down list opens
    if (calendarPopup() && (zdarzenie->key() == Qt::Key_F4
                            || (zdarzenie->key() == Qt::Key_Down && (zdarzenie->modifiers() & Qt::AltModifier)))) {
        OtworzKalendarz();
        zdarzenie->accept();
        return;
    }
    QDateEdit::keyPressEvent(zdarzenie);
}

void PoleDaty::focusInEvent(QFocusEvent *zdarzenie)
{
    QDateEdit::focusInEvent(zdarzenie);
    // entered from the keyboard, the whole date is selected: typing replaces it from the day
    if (zdarzenie->reason() != Qt::MouseFocusReason && !isReadOnly())
        selectAll();
}

void PoleDaty::focusOutEvent(QFocusEvent *zdarzenie)
{
    ZakonczPisanie();
    QDateEdit::focusOutEvent(zdarzenie);
}

void PoleDaty::mousePressEvent(QMouseEvent *zdarzenie)
{
    ZakonczPisanie();
    QDateEdit::mousePressEvent(zdarzenie);
}

void PoleDaty::wheelEvent(QWheelEvent *zdarzenie)
{
    ZakonczPisanie();
    QDateEdit::wheelEvent(zdarzenie);
}

bool PoleDaty::focusNextPrevChild(bool dalej)
{
    ZakonczPisanie();
    // past QDateTimeEdit's own, which walks the parts of the date first
    return QWidget::focusNextPrevChild(dalej);
}
