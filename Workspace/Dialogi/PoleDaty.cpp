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

bool BezModyfikatorow(const QKeyEvent *k)
{
    return !(k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool Separator(QChar z)
{
    return QStringLiteral(".,-/").contains(z);
}

bool Cyfra(QChar z)
{
    return z >= QLatin1Char('0') && z <= QLatin1Char('9');
}

// A key that writes characters (the line edit would insert them): a digit, a separator, a
// letter, a space, an invisible or private character, an emoji - whatever its characters.
bool Pisany(const QKeyEvent *k)
{
    const QString t = k->text();
    if (t.isEmpty() || t.at(0).category() == QChar::Other_Control)
        return false;
    const Qt::KeyboardModifiers m =
        k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // AltGr is Ctrl+Alt on some keyboards
    return m == Qt::NoModifier || m == (Qt::ControlModifier | Qt::AltModifier);
}

// A key that only changes what the next key gives: Shift, Ctrl, Alt, AltGr, the locks, a dead
// key or a key of an input method's composing. Pressed on its own it neither ends a typing nor
// begins one.
bool Przelacznik(const QKeyEvent *k)
{
    if (!k->text().isEmpty())
        return false;
    switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
        return true;
    default:
        // the international keys: composing, candidates, dead keys
        return k->key() >= Qt::Key_AltGr && k->key() <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// Alt or Meta with a character: a key for the window (a mnemonic nobody took), not for the date.
bool ZnakDlaOkna(const QKeyEvent *k)
{
    const QString t = k->text();
    if (t.isEmpty() || t.at(0).category() == QChar::Other_Control)
        return false;
    const Qt::KeyboardModifiers m = k->modifiers();
    return (m & Qt::MetaModifier) || ((m & Qt::AltModifier) && !(m & Qt::ControlModifier));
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
    // an edit the line edit made itself (a middle-click paste, an undo): read by the field as
    // its text, never left for QDateEdit
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &tekst) {
        if (!m_wMenu && !isReadOnly())
            PrzejmijTekst(tekst);
    });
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

// The forms of a date: with separators "d.m.yyyy", "d.m.yy", "d.m", "d" (a part ends at its
// separator and only there; a separator may close the day or the month still to come), or digits
// alone "ddmmyyyy", "ddmmyy", "ddmm", "dd" (a day or a month takes two digits unless its first
// can have no second: a day from 4, a month from 2).
PoleDaty::Wpis PoleDaty::Rozbierz(const QString &klawisze)
{
    Wpis w;
    w.tekst = klawisze;
    w.pusty = klawisze.isEmpty();
    if (w.pusty)
        return w;
    bool zSeparatorami = false;
    for (const QChar z : klawisze) {
        if (Separator(z)) {
            zSeparatorami = true;
        } else if (!Cyfra(z)) {
            w.bledny = true; // a text pasted or edited: a letter, a space, anything else
            return w;
        }
    }
    if (zSeparatorami) {
        QStringList czesci;
        QString biezaca;
        for (const QChar z : klawisze) {
            if (Separator(z)) {
                czesci << biezaca;
                biezaca.clear();
            } else {
                biezaca += z;
            }
        }
        czesci << biezaca;
        // "15." and "15.12." wait for the part after their separator
        const bool otwarta = czesci.size() <= 3 && czesci.last().isEmpty();
        const int ile = int(czesci.size()) - (otwarta ? 1 : 0);
        if (czesci.size() > 3 || ile < 1) {
            w.bledny = true;
            return w;
        }
        for (int i = 0; i < ile; ++i) {
            const QString &c = czesci.at(i);
            // "15..12.2026", ".12", a day or a month of three digits, a year of five
            if (c.isEmpty() || c.size() > (i == 2 ? 4 : 2)) {
                w.bledny = true;
                return w;
            }
            w.cyfry[i] = c;
        }
        w.czesc = int(czesci.size()) - 1;
        w.pelny = w.cyfry[2].size() == 4;
        return w;
    }
    // digits alone
    int p = 0;
    const int n = int(klawisze.size());
    for (int i = 0; i < 2 && p < n; ++i) {
        const bool jednaCyfra = n - p == 1 || klawisze.at(p).digitValue() > (i == 0 ? 3 : 1);
        w.cyfry[i] = klawisze.mid(p, jednaCyfra ? 1 : 2);
        p += int(w.cyfry[i].size());
    }
    w.cyfry[2] = klawisze.mid(p);
    if (w.cyfry[2].size() > 4) {
        w.bledny = true;
        return w;
    }
    w.pelny = w.cyfry[2].size() == 4;
    // the part the next digit goes to: a day or a month that can take no more moves on
    const auto pelnaCzesc = [](const QString &c, int i) {
        return c.size() == 2 || (c.size() == 1 && c.at(0).digitValue() > (i == 0 ? 3 : 1));
    };
    if (!w.cyfry[2].isEmpty() || (!w.cyfry[1].isEmpty() && pelnaCzesc(w.cyfry[1], 1)))
        w.czesc = 2;
    else if (!w.cyfry[1].isEmpty() || pelnaCzesc(w.cyfry[0], 0))
        w.czesc = 1;
    else
        w.czesc = 0;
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
// typed; a text in none of the forms of a date as it was typed.
QString PoleDaty::TekstWpisu(const Wpis &wpis) const
{
    const QDate d = date();
    const QString stare[3] = {d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")),
                              d.toString(QStringLiteral("yyyy"))};
    QString tekst;
    if (wpis.pusty)
        return tekst;
    if (wpis.bledny)
        return wpis.tekst;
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
void PoleDaty::PokazWpis(const Wpis &w)
{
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
    PokazTekst(TekstWpisu(Rozbierz(m_klawisze)));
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
    const Wynik w = DataWpisu(Rozbierz(m_klawisze));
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
    if (Przelacznik(zdarzenie)) {
        zdarzenie->ignore();
        return;
    }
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
    if (Pisany(zdarzenie)) {
        Wpisz(zdarzenie->text());
        zdarzenie->accept();
        return;
    }
    if (ZnakDlaOkna(zdarzenie)) {
        zdarzenie->ignore(); // the typing goes on untouched
        return;
    }
    const bool enter = zdarzenie->key() == Qt::Key_Return || zdarzenie->key() == Qt::Key_Enter;
    if (m_pisanie || m_odrzucona) {
        if (wstecz) {
            // takes back the last key, also of a refused text (the typing goes on)
            m_pisanie = true;
            m_klawisze.chop(1);
            if (m_klawisze.isEmpty())
                PorzucPisanie();
            else
                PoZmianieWpisu();
            zdarzenie->accept();
            return;
        }
        if (zdarzenie->key() == Qt::Key_Escape) {
            PorzucPisanie();
            zdarzenie->accept();
            return;
        }
        // a key that moves, steps or confirms: the typing ends here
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

// Characters typed (by keys or an input method), one by one: digits and separators go to the
// typing - the first begins it - and any other character is no part of a date: ignored, it
// neither ends the typing nor begins one.
void PoleDaty::Wpisz(const QString &znaki)
{
    for (const QChar z : znaki) {
        if (!Cyfra(z) && !Separator(z))
            continue;
        if (!m_pisanie) {
            // a new date, from the day, over the date or a refused text
            m_pisanie = true;
            m_klawisze.clear();
            UsunOdrzucony();
        }
        m_klawisze += z;
        PoZmianieWpisu();
    }
}

// The typing's text has changed. A complete date is taken at once and ends the typing (the
// next key begins a new date); a text complete and refused, or in no form of a date, is marked
// at once and stays the typing, so the keys that follow join it; anything else is shown as it
// goes on.
void PoleDaty::PoZmianieWpisu()
{
    const Wpis w = Rozbierz(m_klawisze);
    if (!w.pelny && !w.bledny) {
        UsunOdrzucony();
        PokazWpis(w);
        return;
    }
    const Wynik wynik = DataWpisu(w);
    if (wynik.odmowa.isEmpty()) {
        ZakonczPisanie();
        selectAll(); // the next key begins a new date
        return;
    }
    UsunOdrzucony(); // a changed text is said again
    m_odrzucona = true;
    m_odmowa = wynik.odmowa;
    PokazOdrzucony();
    OznaczWedlugOdmowy();
}

QString PoleDaty::WlasnyTekst() const
{
    return textFromDateTime(dateTime());
}

// The field's text, edited, stands as the typing; a complete one is read at once, as a typed
// one is.
void PoleDaty::PrzejmijTekst(const QString &tekst)
{
    m_pisanie = true;
    m_klawisze = tekst;
    PoZmianieWpisu();
}

// Pasted text is one whole date, read alone: it replaces the field's text and any typing under
// way, and the typing ends with it.
void PoleDaty::Wklej(const QString &tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty() || isReadOnly())
        return;
    m_pisanie = true;
    m_klawisze = t;
    UsunOdrzucony();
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
    {
        Flaga f(m_wMenu);
        QDateEdit::contextMenuEvent(zdarzenie);
    }
    // pasted, cut or deleted from the menu: read by the field, the typing ended
    const QString po = lineEdit()->text();
    if (po != przed) {
        PrzejmijTekst(po);
        ZakonczPisanie();
    }
}

bool PoleDaty::event(QEvent *zdarzenie)
{
    // QAbstractSpinBox would hand an input method's text to its line edit
    if (zdarzenie->type() == QEvent::InputMethod) {
        inputMethodEvent(static_cast<QInputMethodEvent *>(zdarzenie));
        return true;
    }
    return QDateEdit::event(zdarzenie);
}

// An input method's text is typed as its keys would be; what it is still composing shows nothing.
void PoleDaty::inputMethodEvent(QInputMethodEvent *zdarzenie)
{
    if (isReadOnly()) {
        QDateEdit::inputMethodEvent(zdarzenie);
        return;
    }
    Wpisz(zdarzenie->commitString());
    zdarzenie->accept();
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
    if (m_pisanie && !m_odrzucona) {
        PokazWpis(Rozbierz(m_klawisze));
        return;
    }
    if (!m_odrzucona)
        return;
    const Wynik w = DataWpisu(Rozbierz(m_klawisze));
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
    if (m_odrzucona)
        PokazOdrzucony();
    else if (m_pisanie)
        PokazWpis(Rozbierz(m_klawisze));
}

void PoleDaty::changeEvent(QEvent *zdarzenie)
{
    QDateEdit::changeEvent(zdarzenie);
    if (zdarzenie->type() == QEvent::LocaleChange || zdarzenie->type() == QEvent::StyleChange) {
        if (m_odrzucona)
            PokazOdrzucony();
        else if (m_pisanie)
            PokazWpis(Rozbierz(m_klawisze));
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
