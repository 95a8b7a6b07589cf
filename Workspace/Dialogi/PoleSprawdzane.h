#pragma once
// A field that refuses what was typed into it instead of turning it into something else (a
// date clamped to the month, a number cut to its bound, an old value put back).
//
// A refused text stays in the field as it was typed. The field is marked (a reddish background,
// the reason as its tool tip) and says in Polish what is wrong once: when it is left (Tab,
// Shift+Tab, a click elsewhere), when Enter is pressed in it, or at OK. A field that keeps the
// keys (ZatrzymujeKlawiature) takes them back once its message is read, its text selected, as
// Enter and OK leave them: what is typed next goes into the refused text, never into the field
// the user was moving to; every attempt to leave it says why. Another field, said on Enter or
// at OK, does not say the same text again when it is then left. A dialog's OK asks its fields
// through PolaPrzyjete before it takes any value: a refused text is never taken, and the old
// value is never put back in its place behind the user's back.
#include <QString>
#include <Qt>

class QWidget;

class PoleSprawdzane
{
public:
    virtual ~PoleSprawdzane() = default;

    // Why the field refuses its text, in Polish; empty when the text is taken.
    virtual QString Odmowa() const = 0;
    // Ends what is still being typed, as leaving the field would (a date field's typing).
    virtual void ZakonczWpis() {}

    bool Oznaczone() const { return m_oznaczone; }

protected:
    // `zatrzymujeKlawiature`: leaving the field while it refuses its text gives the keys back
    // to it after its message.
    explicit PoleSprawdzane(QWidget *pole, bool zatrzymujeKlawiature = false)
        : m_pole(pole), m_zatrzymujeKlawiature(zatrzymujeKlawiature)
    {
    }

    // The field lost the keyboard for this reason: when it was left (not for its own popup or
    // another window) and refuses its text, it is marked and its message shown once the mouse
    // button is up and its window has the keyboard (none when the window closed meanwhile);
    // then a field that keeps the keys takes them back.
    void Opuszczone(Qt::FocusReason powod);
    // Enter in the field: when it refuses its text, marks it, shows the message and returns
    // true (the key is taken: the dialog's default button does not run).
    bool EnterOdrzucony();
    // The text changed: a marked field is checked again (the mark goes once the text is
    // taken); no message.
    void TekstZmieniony();
    // The mark goes (the program set a value, or typing begins again).
    void Odznacz();
    // Marks the field by Odmowa() at once, without a message (a typed date complete and
    // refused); unmarks it when the text is taken.
    void OznaczWedlugOdmowy();

private:
    friend bool PolaPrzyjete(QWidget *okno);
    void Oznacz(const QString &powod);
    void CzekajNaKomunikat();
    QWidget *m_pole;
    bool m_zatrzymujeKlawiature;
    bool m_oznaczone = false;
    bool m_komunikatCzeka = false;
    bool m_powiedziane = false; // said on Enter or at OK; the text has not changed since
};

// The keys back in `pole`, its text selected, after a message refused what it holds: the
// field that has them now is not taken as left (it says nothing). Nothing when `pole` is
// hidden, disabled or its window closed. For a dialog's own checks of a field it left.
void OddajKlawiature(QWidget *pole);

// The dialog's fields (visible in `okno`) in their order: the first that refuses its text (or a
// text field holding more than its limit, DlugoscPola.h) is marked, says why, takes the
// keyboard, and the result is false. True when every field takes
// its text. A dialog's OK calls this before it reads any field.
bool PolaPrzyjete(QWidget *okno);
