#pragma once
// The program's date field: a QDateEdit shown "dd.MM.yyyy" with its calendar, typed the way
// people type dates.
//
// The keys typed into the field make one typing, read as one whole date from the day, wherever
// the cursor stood when it began: "15.12.2026", "15122026", "1.2.2026", "15-12-26", "151226",
// "7" (the 7th of the month shown) and "24.12" all give what they say. Typed with separators
// (".", ",", "-", "/"), each part ends at its separator and only there: a day or a month has one
// or two digits, so "98.12.2026" is the day 98 (refused, never the 9th of August) and "111.2026"
// no date at all. Typed as digits alone, the day and the month take two digits unless the first
// can have no second ("4122026" is 04.12.2026). A year of two digits is the year nearest the
// current one with those digits (in 2026: 26 is 2026, 99 is 1999, 75 is 2075, 76 is 1976);
// parts not typed keep their values.
//
// A typing begins with the first digit or separator typed after the field got the keyboard or
// after the last typing ended. It ends when its date is complete (its year has four digits), on
// Enter, Tab or leaving the field, on a key that moves or steps (the arrows, Home, End, F4), or
// with Esc, which takes it back: until then the field's date does not change. Backspace takes
// back its last key; any other character (a letter, a space, an invisible or private character,
// an emoji) is no part of a date and is ignored, and so are Shift, Ctrl, AltGr or a dead key
// pressed alone: none of them ends the typing. Tab and Shift+Tab move to the next and the
// previous field, never between the parts of one date. F4 or Alt+Down opens the calendar
// (Monday first, weekends in red, larger when the workstation asks for it).
//
// A typing that is no real date within the field's range (31.02.2026, month 13, a year of three
// digits, a date past the field's limits) is refused, never turned into another date: the field
// keeps the text as typed, is marked, and its date stays as it was (nothing that follows the
// date moves). A typing complete and refused stays the same typing: the keys after it join it
// (and cannot make it a date), never begin a date of their own behind the user's back. The field
// says why once, when it is left, on Enter or at OK (PoleSprawdzane); a dialog's OK does not take
// it. Backspace goes on with the typing, Esc takes it back, and once it has ended a new date
// typed over it or chosen in the calendar replaces it.
//
// The field's own reading is the only one its text gets. Text pasted (Ctrl+V, Shift+Insert) is
// read alone as one whole date and ends the typing; Delete, Cut, Backspace on a date, the
// context menu and a middle-click paste edit the text shown, which then stands as the typing (an
// emptied field is refused: it holds no date). An input method's text is typed as keys are.
// QDateEdit never reads a text that is not its date's own, so it brings no day into its month
// and no date into its range behind the user's back.
#include "Dialogi/PoleSprawdzane.h"

#include <QDate>
#include <QDateEdit>

// The year a two-digit year means: the one with those last two digits nearest to `biezacy`
// (from 50 years before it to 49 years after it).
int RokZDwochCyfr(int dwieCyfry, int biezacy);

class PoleDaty : public QDateEdit, public PoleSprawdzane
{
    Q_OBJECT
public:
    explicit PoleDaty(QWidget *rodzic = nullptr);

    // True while keys typed into the field wait to become its date.
    bool Pisanie() const { return m_pisanie; }
    // True while the field holds a typed text it refused.
    bool Odrzucona() const { return m_odrzucona; }

    // Sets the date as the program does: a typing or a refused text in the field goes. (Hides
    // QDateEdit::setDate, which the program calls through this class.)
    void setDate(const QDate &data);
    // Set the range as QDateEdit's do (which bring the date into it); a typing or a refused text
    // in the field is read again against the new range: taken when it now fits, otherwise kept
    // with its renewed reason.
    void setDateRange(const QDate &od, const QDate &do_);
    void setMinimumDate(const QDate &od);
    void setMaximumDate(const QDate &do_);

    QString Odmowa() const override;
    void ZakonczWpis() override { ZakonczPisanie(); }

signals:
    // The date is settled: chosen in the calendar (when it closes; the days walked through in
    // it settle nothing, and Esc closes it with the date as it was), set by the program, or -
    // for a date typed or stepped with the arrow keys - confirmed with Enter or by leaving the
    // field. A window that reloads on a date (the main window's "Data systemu") follows this,
    // not dateChanged. A refused text settles nothing.
    void zatwierdzono(const QDate &data);

protected:
    void keyPressEvent(QKeyEvent *zdarzenie) override;
    void focusInEvent(QFocusEvent *zdarzenie) override;
    void focusOutEvent(QFocusEvent *zdarzenie) override;
    void mousePressEvent(QMouseEvent *zdarzenie) override;
    void wheelEvent(QWheelEvent *zdarzenie) override;
    void showEvent(QShowEvent *zdarzenie) override;
    void changeEvent(QEvent *zdarzenie) override;
    void contextMenuEvent(QContextMenuEvent *zdarzenie) override;
    bool event(QEvent *zdarzenie) override;
    void inputMethodEvent(QInputMethodEvent *zdarzenie) override;
    bool focusNextPrevChild(bool dalej) override;
    // While a typing or a refused text stands in the field, the spin box's own reading of its
    // text (which pads parts and brings a day into its month) keeps its hands off it.
    QValidator::State validate(QString &tekst, int &pozycja) const override;
    void fixup(QString &tekst) const override;
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    // What the keys typed so far make: the digits of each part (empty: not typed), the part the
    // next digit goes to (0 day, 1 month, 2 year), whether the year is complete, and whether the
    // text is in none of the forms of a date (no key typed after it can make it one).
    struct Wpis
    {
        QString tekst; // as typed
        QString cyfry[3];
        int czesc = 0;
        bool pelny = false;
        bool bledny = false;
        bool pusty = false; // nothing typed at all: the field's text was emptied
    };
    // The date a typing gives, or why there is none.
    struct Wynik
    {
        QDate data;
        QString odmowa;
    };
    static Wpis Rozbierz(const QString &klawisze);
    Wynik DataWpisu(const Wpis &wpis) const;
    QString TekstWpisu(const Wpis &wpis) const;
    QString ZakresPola() const;
    void PokazWpis(const Wpis &w);
    void Wpisz(const QString &znaki);
    void PoZmianieWpisu();
    void PokazTekst(const QString &tekst);
    void PokazOdrzucony();
    void UsunOdrzucony();
    void OtworzKalendarz();
    void ZakonczPisanie();
    void PorzucPisanie();
    void Zatwierdz();
    void KoniecKalendarza();
    QString WlasnyTekst() const;
    void PrzejmijTekst(const QString &tekst);
    void Wklej(const QString &tekst);
    void UsunZTekstu(bool wstecz);
    void PoZmianieZakresu();

    bool m_pisanie = false;
    QString m_klawisze;         // the digits and separators typed, or the text edited or pasted
    bool m_odrzucona = false;   // the typing ended and was refused: m_klawisze stays shown
    QString m_odmowa;           // why
    bool m_zKlawiatury = false; // a date change now comes from the keyboard
    bool m_czeka = false;       // a date changed from the keyboard waits for Enter or leaving
    bool m_wKalendarzu = false; // the calendar is open: its date changes wait for its closing
    QDate m_przedKalendarzem;   // the date when the calendar opened
    bool m_czekaloPrzedKalendarzem = false;
    bool m_kalendarzOdrzucony = false; // closed with Esc
    bool m_wybranoWKalendarzu = false; // a day was chosen (clicked, or Enter), maybe the same
    bool m_wMenu = false;              // the context menu is open: its edits are read when it closes
};
