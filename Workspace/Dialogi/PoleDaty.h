#pragma once
// The program's date field: a QDateEdit shown "dd.MM.yyyy" with its calendar, typed the way
// people type dates.
//
// Digits fill the day, the month and the year in turn. A part of two digits ("15", "02", "12")
// passes on to the next part by itself - in a date typed without separators a one-digit part
// that no second digit can follow does too ("4122026" is 04.12.2026) - and a separator typed
// right after that step is the same step, never one more: "15.12.2026", "02.12.2026",
// "15122026", "1.2.2026" and "15-12-26" all give what they say (".", ",", "-" and "/"
// separate; typed with separators, a part ends at its separator, so "98.12.2026" is the day 98,
// refused, never the 9th of August). A year of
// two digits is the year nearest the current one with those digits (in 2026: 26 is 2026, 99 is
// 1999, 75 is 2075, 76 is 1976). Parts not typed keep their values ("7" alone is the 7th of the
// month shown). Nothing changes the field's date while it is typed: the typed date becomes the
// date once its year is complete, on Enter, Tab, or when the field is left (Backspace takes
// back the last key, Esc the whole typing). Tab and Shift+Tab move to the next and the previous
// field, never between the parts of one date. F4 or Alt+Down opens the calendar (Monday first,
// weekends in red, larger when the workstation asks for it).
//
// A typed text that is no real date within the field's range (31.02.2026, month 13, a year of
// three digits, a date past the field's limits) is refused, never turned into another date: the
// field keeps the text as typed, is marked, and its date stays as it was (nothing that follows
// the date moves). It says why once, when it is left, on Enter or at OK (PoleSprawdzane); a
// dialog's OK does not take it. Backspace goes on with the typing, Esc takes it back, and a new
// date typed over it or chosen in the calendar replaces it.
//
// The field's own reading is the only one its text gets. Text pasted (Ctrl+V, Shift+Insert, the
// context menu) is read as if typed, and the typing ends there; Delete, Cut and Backspace on a
// date edit the text shown, which then stands as a typing read from the day (an emptied field
// is refused: it holds no date). QDateEdit never reads a text that is not its date's own, so it
// brings no day into its month and no date into its range behind the user's back.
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
    bool focusNextPrevChild(bool dalej) override;
    // While a typing or a refused text stands in the field, the spin box's own reading of its
    // text (which pads parts and brings a day into its month) keeps its hands off it.
    QValidator::State validate(QString &tekst, int &pozycja) const override;
    void fixup(QString &tekst) const override;
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    // What the keys typed so far make: the part the next digit goes to (0 day, 1 month, 2 year),
    // the digits of each part (empty: not typed), whether the year is complete, and whether a
    // separator came where no part can end (an empty part, or after the year).
    struct Wpis
    {
        int czesc = 0;
        QString cyfry[3];
        bool samoczynnie = false; // the last digit moved on to `czesc` by itself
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
    static Wpis Rozbierz(int poczatek, const QString &klawisze);
    Wynik DataWpisu(const Wpis &wpis) const;
    QString TekstWpisu(const Wpis &wpis) const;
    QString ZakresPola() const;
    void PokazWpis();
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
    int m_poczatek = 0;         // the part the typing began in
    QString m_klawisze;         // the digits and separators typed
    bool m_odrzucona = false;   // the typing ended and was refused: m_klawisze stays shown
    QString m_odmowa;           // why
    bool m_zKlawiatury = false; // a date change now comes from the keyboard
    bool m_czeka = false;       // a date changed from the keyboard waits for Enter or leaving
    bool m_wKalendarzu = false; // the calendar is open: its date changes wait for its closing
    QDate m_przedKalendarzem;   // the date when the calendar opened
    bool m_czekaloPrzedKalendarzem = false;
    bool m_kalendarzOdrzucony = false; // closed with Esc
    bool m_wybranoWKalendarzu = false; // a day was chosen (clicked, or Enter), maybe the same
};
