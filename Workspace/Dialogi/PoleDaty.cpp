#include "Dialogi/PoleDaty.h"

#include "Dialogi/WpisLiczby.h"

#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Typy.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>

#include <algorithm>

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

// A part that takes no further digit: two digits, or the year's four, or - in a date typed
// without separators - a first digit no second one can follow (a day from 4, a month from 2).
// Typed with separators, a part ends at its separator: "98.12.2026" is the day 98 (refused),
// never the 9th of August.
bool CzescPelna(int czesc, const QString &cyfry, bool zSeparatorami)
{
    if (czesc == 2)
        return cyfry.size() >= 4;
    if (cyfry.size() >= 2)
        return true;
    return !zSeparatorami && cyfry.size() == 1 && cyfry.at(0).digitValue() > (czesc == 0 ? 3 : 1);
}

bool BezModyfikatorow(const QKeyEvent *k)
{
    return !(k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool Separator(QChar z)
{
    return QStringLiteral(".,-/").contains(z);
}

// The limits a QDateEdit has when nobody set them: a range that names them says only the other.
const QDate NajwczesniejszaDomyslna(1752, 9, 14);
const QDate NajpozniejszaDomyslna(9999, 12, 31);

QString TekstDnia(int dzien, int miesiac, int rok)
{
    return QStringLiteral("%1.%2.%3")
        .arg(dzien, 2, 10, QLatin1Char('0'))
        .arg(miesiac, 2, 10, QLatin1Char('0'))
        .arg(rok, 4, 10, QLatin1Char('0'));
}

} // namespace

int RokZDwochCyfr(int dwieCyfry, int biezacy)
{
    int rok = biezacy - biezacy % 100 + dwieCyfry;
    if (rok - biezacy > 49)
        rok -= 100;
    else if (biezacy - rok > 50)
        rok += 100;
    return rok;
}

PoleDaty::PoleDaty(QWidget *rodzic) : QDateEdit(rodzic), PoleSprawdzane(this)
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
    connect(kalendarz, &QCalendarWidget::clicked, this, [this] { m_wybranoWKalendarzu = true; });
    connect(kalendarz, &QCalendarWidget::activated, this, [this] { m_wybranoWKalendarzu = true; });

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

void PoleDaty::setDate(const QDate &data)
{
    m_pisanie = false;
    m_klawisze.clear();
    UsunOdrzucony();
    // an invalid date sets nothing: the field shows its date again
    QDateEdit::setDate(data.isValid() ? data : date());
}

QString PoleDaty::Odmowa() const
{
    return m_odrzucona ? m_odmowa : QString();
}

bool PoleDaty::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    QCalendarWidget *kalendarz = calendarWidget();
    if (kalendarz && obiekt == kalendarz->window()) {
        if (zdarzenie->type() == QEvent::Show && !m_wKalendarzu) {
            m_wKalendarzu = true;
            m_kalendarzOdrzucony = false;
            m_wybranoWKalendarzu = false;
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
        QDateEdit::setDate(m_przedKalendarzem); // still in the calendar: settles nothing
    m_wKalendarzu = false;
    const bool zmieniona = date() != m_przedKalendarzem;
    if (m_odrzucona) {
        // a day chosen replaces the refused text; a calendar closed without a choice keeps it
        if (!m_kalendarzOdrzucony && (zmieniona || m_wybranoWKalendarzu)) {
            m_klawisze.clear();
            UsunOdrzucony();
            QDateEdit::setDate(date());
        } else {
            PokazOdrzucony();
        }
    }
    m_kalendarzOdrzucony = false;
    m_wybranoWKalendarzu = false;
    if (zmieniona) {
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
    if (!m_czeka || m_odrzucona || (okienko && okienko == calendarWidget()->window()))
        return;
    m_czeka = false;
    emit zatwierdzono(date());
}

PoleDaty::Wpis PoleDaty::Rozbierz(int poczatek, const QString &klawisze)
{
    Wpis w;
    w.czesc = qBound(0, poczatek, 2);
    w.pusty = klawisze.isEmpty();
    const bool zSeparatorami = std::any_of(klawisze.begin(), klawisze.end(), [](QChar z) { return !z.isDigit(); });
    for (const QChar z : klawisze) {
        if (w.bledny)
            break;
        if (w.pelny || (!z.isDigit() && !Separator(z))) {
            // a text pasted or edited: anything after the year, or a letter, makes no date
            w.bledny = true;
            break;
        }
        if (z.isDigit()) {
            w.cyfry[w.czesc] += z;
            w.samoczynnie = false;
            if (CzescPelna(w.czesc, w.cyfry[w.czesc], zSeparatorami)) {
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
        } else if (w.czesc < 2 && !w.cyfry[w.czesc].isEmpty()) {
            ++w.czesc;
        } else {
            // "15..12.2026", ".12", "15.12.20.26": a part with no digit, or one after the year
            w.bledny = true;
        }
    }
    return w;
}

QString PoleDaty::ZakresPola() const
{
    const QDate od = minimumDate(), do_ = maximumDate();
    const QString tekstOd = od.toString(QLatin1String(FormatDaty)), tekstDo = do_.toString(QLatin1String(FormatDaty));
    if (od == NajwczesniejszaDomyslna && do_ != NajpozniejszaDomyslna)
        return QStringLiteral("najpóźniej ") + tekstDo;
    if (do_ == NajpozniejszaDomyslna && od != NajwczesniejszaDomyslna)
        return QStringLiteral("najwcześniej ") + tekstOd;
    return QStringLiteral("od ") + tekstOd + QStringLiteral(" do ") + tekstDo;
}

PoleDaty::Wynik PoleDaty::DataWpisu(const Wpis &wpis) const
{
    Wynik w;
    const QString tekst = TekstWpisu(wpis);
    if (wpis.pusty) {
        w.odmowa = QStringLiteral("Pole nie zawiera daty: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026.");
        return w;
    }
    if (wpis.bledny) {
        w.odmowa = WCudzyslowie(tekst)
                   + QStringLiteral(" nie jest datą: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026.");
        return w;
    }
    const QDate stara = date();
    const int dzien = wpis.cyfry[0].isEmpty() ? stara.day() : wpis.cyfry[0].toInt();
    const int miesiac = wpis.cyfry[1].isEmpty() ? stara.month() : wpis.cyfry[1].toInt();
    int rok = stara.year();
    const QString &r = wpis.cyfry[2];
    if (r.size() == 4) {
        rok = r.toInt();
    } else if (r.size() == 2) {
        rok = RokZDwochCyfr(r.toInt(), QDate::currentDate().year());
    } else if (!r.isEmpty()) {
        w.odmowa = WCudzyslowie(tekst)
                   + QStringLiteral(" nie jest pełną datą: rok wpisuje się czterema cyframi albo dwiema (26 to 2026).");
        return w;
    }
    if (rok == 0) {
        w.odmowa = QStringLiteral("Nie ma roku 0: ") + WCudzyslowie(tekst) + QStringLiteral(" nie jest datą.");
        return w;
    }
    if (miesiac < 1 || miesiac > 12) {
        w.odmowa = QStringLiteral("Nie ma miesiąca %1: ").arg(miesiac) + WCudzyslowie(tekst)
                   + QStringLiteral(" nie jest datą.");
        return w;
    }
    if (!QDate::isValid(rok, miesiac, dzien)) {
        w.odmowa = QStringLiteral("Nie ma dnia ") + TekstDnia(dzien, miesiac, rok) + QLatin1Char('.');
        return w;
    }
    const QDate d(rok, miesiac, dzien);
    if (d < minimumDate() || d > maximumDate()) {
        w.odmowa = SpozaZakresu(QStringLiteral("Data ") + d.toString(QLatin1String(FormatDaty)), ZakresPola());
        return w;
    }
    w.data = d;
    return w;
}

// The typing as the field shows it: the parts typed, the date's own parts where nothing was
// typed; a typing with a separator out of place as it was typed.
QString PoleDaty::TekstWpisu(const Wpis &wpis) const
{
    const QDate d = date();
    const QString stare[3] = {d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")),
                              d.toString(QStringLiteral("yyyy"))};
    QString tekst;
    if (wpis.pusty)
        return tekst;
    if (wpis.bledny) {
        for (int i = 0; i < qBound(0, m_poczatek, 2); ++i)
            tekst += stare[i] + QLatin1Char('.');
        return tekst + m_klawisze;
    }
    for (int i = 0; i < 3; ++i) {
        tekst += wpis.cyfry[i].isEmpty() ? stare[i] : wpis.cyfry[i];
        if (i < 2)
            tekst += QLatin1Char('.');
    }
    return tekst;
}

void PoleDaty::PokazTekst(const QString &tekst)
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker blokada(e);
    e->setText(tekst);
    e->setCursorPosition(int(tekst.size()));
}

// Shows the typing in the field's text; the spin box does not see it (its date stays) until
// ZakonczPisanie.
void PoleDaty::PokazWpis()
{
    const Wpis w = Rozbierz(m_poczatek, m_klawisze);
    const QString tekst = TekstWpisu(w);
    QLineEdit *e = lineEdit();
    // the spin box would read the text as a date at every move of the cursor
    const QSignalBlocker blokada(e);
    e->setText(tekst);
    if (w.bledny || w.pusty) {
        e->setCursorPosition(int(tekst.size()));
        return;
    }
    const QDate d = date();
    const QString stare[3] = {d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")),
                              d.toString(QStringLiteral("yyyy"))};
    int pozycja[3] = {0, 0, 0};
    int p = 0;
    for (int i = 0; i < 3; ++i) {
        pozycja[i] = p;
        p += int((w.cyfry[i].isEmpty() ? stare[i] : w.cyfry[i]).size()) + 1;
    }
    const int i = w.czesc;
    if (w.cyfry[i].isEmpty())
        e->setSelection(pozycja[i], int(stare[i].size()));
    else
        e->setCursorPosition(pozycja[i] + int(w.cyfry[i].size()));
}

void PoleDaty::PokazOdrzucony()
{
    PokazTekst(TekstWpisu(Rozbierz(m_poczatek, m_klawisze)));
}

void PoleDaty::UsunOdrzucony()
{
    if (!m_odrzucona)
        return;
    m_odrzucona = false;
    m_odmowa.clear();
    Odznacz();
}

void PoleDaty::ZakonczPisanie()
{
    if (!m_pisanie)
        return;
    const Wynik w = DataWpisu(Rozbierz(m_poczatek, m_klawisze));
    m_pisanie = false;
    if (!w.odmowa.isEmpty()) {
        // the text stays as typed, the date as it was
        m_odrzucona = true;
        m_odmowa = w.odmowa;
        PokazOdrzucony();
        OznaczWedlugOdmowy();
        return;
    }
    m_klawisze.clear();
    UsunOdrzucony();
    Flaga f(m_zKlawiatury);
    QDateEdit::setDate(w.data); // also shows the date again when it is the same
}

void PoleDaty::PorzucPisanie()
{
    if (!m_pisanie && !m_odrzucona)
        return;
    m_pisanie = false;
    m_klawisze.clear();
    UsunOdrzucony();
    QDateEdit::setDate(date()); // the text shows the date again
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
    if (zdarzenie->matches(QKeySequence::Paste)) {
        Wklej(QGuiApplication::clipboard()->text());
        zdarzenie->accept();
        return;
    }
    if (zdarzenie->matches(QKeySequence::Cut)) {
        const QLineEdit *e = lineEdit();
        if (e->hasSelectedText()) {
            QGuiApplication::clipboard()->setText(e->selectedText());
            UsunZTekstu(false);
        }
        zdarzenie->accept();
        return;
    }
    const bool wstecz = zdarzenie->key() == Qt::Key_Backspace && zwykly;
    if ((zdarzenie->key() == Qt::Key_Delete && zwykly) || (wstecz && !m_pisanie && !m_odrzucona)) {
        UsunZTekstu(wstecz);
        zdarzenie->accept();
        return;
    }
    const bool cyfra = zwykly && z >= QLatin1Char('0') && z <= QLatin1Char('9');
    const bool separator = zwykly && !z.isNull() && Separator(z);
    if (cyfra || separator) {
        if (!m_pisanie) {
            m_pisanie = true;
            const QLineEdit *e = lineEdit();
            // over a refused text a new date begins from the day
            m_poczatek = m_odrzucona || (e->hasSelectedText() && e->selectedText() == e->text())
                             ? 0
                             : currentSectionIndex();
            m_klawisze.clear();
            UsunOdrzucony();
        }
        m_klawisze += z;
        if (Rozbierz(m_poczatek, m_klawisze).pelny) {
            ZakonczPisanie();
            selectAll(); // the next digit begins a new date
        } else {
            PokazWpis();
        }
        zdarzenie->accept();
        return;
    }
    const bool enter = zdarzenie->key() == Qt::Key_Return || zdarzenie->key() == Qt::Key_Enter;
    if (m_pisanie || m_odrzucona) {
        if (zdarzenie->key() == Qt::Key_Backspace && zwykly) {
            // takes back the last key, also of a refused text (the typing goes on)
            m_pisanie = true;
            UsunOdrzucony();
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
    const bool kalendarz = calendarPopup() && (zdarzenie->key() == Qt::Key_F4
                                               || (zdarzenie->key() == Qt::Key_Down
                                                   && (zdarzenie->modifiers() & Qt::AltModifier)));
    if (m_odrzucona && !kalendarz) {
        // Enter says why the text is refused (the dialog's OK does not run); the keys that
        // would step or edit a date have none to work on
        if (enter)
            EnterOdrzucony();
        zdarzenie->accept();
        return;
    }
    Flaga f(m_zKlawiatury);
    // F4 and Alt+Down open the calendar, as a drop-down list opens
    if (kalendarz) {
        OtworzKalendarz();
        zdarzenie->accept();
        return;
    }
    QDateEdit::keyPressEvent(zdarzenie);
    // any other edit of the text (an undo, a word deleted) is read by the field, never by QDateEdit
    if (!m_pisanie && !m_odrzucona && lineEdit()->text() != WlasnyTekst())
        PrzejmijTekst(lineEdit()->text());
}

QString PoleDaty::WlasnyTekst() const
{
    return textFromDateTime(dateTime());
}

// The field's text, edited or pasted, stands as a typing read from the day; a complete one ends
// at once, as a typed one does.
void PoleDaty::PrzejmijTekst(const QString &tekst)
{
    m_pisanie = true;
    m_poczatek = 0;
    m_klawisze = tekst;
    UsunOdrzucony();
    if (Rozbierz(m_poczatek, m_klawisze).pelny) {
        ZakonczPisanie();
        if (!m_odrzucona)
            selectAll();
    } else {
        PokazWpis();
    }
}

// Pasted text is read as typed keys: it goes on a typing under way, otherwise it replaces the
// field's text; the typing ends with it.
void PoleDaty::Wklej(const QString &tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty() || isReadOnly())
        return;
    const QLineEdit *e = lineEdit();
    if (!m_pisanie || (e->hasSelectedText() && e->selectedText() == e->text())) {
        m_pisanie = true;
        m_poczatek = 0;
        m_klawisze.clear();
        UsunOdrzucony();
    }
    m_klawisze += t;
    ZakonczPisanie();
    if (!m_odrzucona)
        selectAll();
}

// Delete (or Backspace, `wstecz`) as a line edit does it, on the text shown.
void PoleDaty::UsunZTekstu(bool wstecz)
{
    if (isReadOnly())
        return;
    const QLineEdit *e = lineEdit();
    QString t = e->text();
    if (e->hasSelectedText()) {
        t.remove(e->selectionStart(), int(e->selectedText().size()));
    } else {
        const int p = e->cursorPosition();
        if (wstecz && p > 0)
            t.remove(p - 1, 1);
        else if (!wstecz && p < t.size())
            t.remove(p, 1);
        else
            return;
    }
    PrzejmijTekst(t);
}

void PoleDaty::contextMenuEvent(QContextMenuEvent *zdarzenie)
{
    ZakonczPisanie();
    const QString przed = lineEdit()->text();
    QDateEdit::contextMenuEvent(zdarzenie);
    // pasted, cut or deleted from the menu: read by the field, the typing ended
    const QString po = lineEdit()->text();
    if (po != przed) {
        PrzejmijTekst(po);
        ZakonczPisanie();
    }
}

void PoleDaty::setDateRange(const QDate &od, const QDate &do_)
{
    QDateEdit::setDateRange(od, do_);
    PoZmianieZakresu();
}

void PoleDaty::setMinimumDate(const QDate &od)
{
    QDateEdit::setMinimumDate(od);
    PoZmianieZakresu();
}

void PoleDaty::setMaximumDate(const QDate &do_)
{
    QDateEdit::setMaximumDate(do_);
    PoZmianieZakresu();
}

// QDateEdit has brought its date into the new range and shown it: the text typed comes back,
// a refused one read again.
void PoleDaty::PoZmianieZakresu()
{
    if (m_pisanie) {
        PokazWpis();
        return;
    }
    if (!m_odrzucona)
        return;
    const Wynik w = DataWpisu(Rozbierz(m_poczatek, m_klawisze));
    if (w.odmowa.isEmpty()) {
        m_klawisze.clear();
        UsunOdrzucony();
        QDateEdit::setDate(w.data);
        return;
    }
    m_odmowa = w.odmowa;
    PokazOdrzucony();
    OznaczWedlugOdmowy();
}

void PoleDaty::focusInEvent(QFocusEvent *zdarzenie)
{
    QDateEdit::focusInEvent(zdarzenie);
    if (m_odrzucona)
        PokazOdrzucony();
    // entered from the keyboard, the whole date is selected: typing replaces it from the day
    if (zdarzenie->reason() != Qt::MouseFocusReason && !isReadOnly())
        selectAll();
}

void PoleDaty::focusOutEvent(QFocusEvent *zdarzenie)
{
    ZakonczPisanie();
    if (!m_odrzucona) {
        QDateEdit::focusOutEvent(zdarzenie);
        return;
    }
    {
        // the spin box would put its date back into the text and report the editing finished
        const QSignalBlocker blokada(this);
        QDateEdit::focusOutEvent(zdarzenie);
    }
    PokazOdrzucony();
    Opuszczone(zdarzenie->reason());
}

void PoleDaty::mousePressEvent(QMouseEvent *zdarzenie)
{
    ZakonczPisanie();
    QDateEdit::mousePressEvent(zdarzenie);
}

void PoleDaty::wheelEvent(QWheelEvent *zdarzenie)
{
    ZakonczPisanie();
    if (m_odrzucona) {
        zdarzenie->ignore(); // no date to step from
        return;
    }
    QDateEdit::wheelEvent(zdarzenie);
}

void PoleDaty::showEvent(QShowEvent *zdarzenie)
{
    QDateEdit::showEvent(zdarzenie);
    // the spin box shows its date again when it is shown: a typing or a refused text stays
    if (m_pisanie)
        PokazWpis();
    else if (m_odrzucona)
        PokazOdrzucony();
}

void PoleDaty::changeEvent(QEvent *zdarzenie)
{
    QDateEdit::changeEvent(zdarzenie);
    if (zdarzenie->type() == QEvent::LocaleChange || zdarzenie->type() == QEvent::StyleChange) {
        if (m_pisanie)
            PokazWpis();
        else if (m_odrzucona)
            PokazOdrzucony();
    }
}

QValidator::State PoleDaty::validate(QString &tekst, int &pozycja) const
{
    // a text that is not the date's own (an edit the field has not read yet) is not QDateEdit's
    if (m_pisanie || m_odrzucona || tekst != WlasnyTekst())
        return QValidator::Intermediate;
    return QDateEdit::validate(tekst, pozycja);
}

void PoleDaty::fixup(QString &tekst) const
{
    if (m_pisanie || m_odrzucona || tekst != WlasnyTekst())
        return;
    QDateEdit::fixup(tekst);
}

bool PoleDaty::focusNextPrevChild(bool dalej)
{
    ZakonczPisanie();
    // past QDateTimeEdit's own, which walks the parts of the date first
    return QWidget::focusNextPrevChild(dalej);
}
