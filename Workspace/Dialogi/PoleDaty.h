#pragma once
// The program's date field: a QDateEdit shown "dd.MM.yyyy" with its calendar, typed the way
// people type dates.
//
// Digits fill the day, the month and the year in turn. A part that cannot take another digit
// ("15", "02", "4", "12") passes on to the next part by itself, and a separator typed right
// after that step is the same step, never one more: "15.12.2026", "02.12.2026", "15122026",
// "1.2.2026" and "15-12-26" all give what they say (".", ",", "-" and "/" separate; a two-digit
// year is in this century; a day past the month's end becomes its last day). Parts not typed
// keep their values. Nothing changes the field's date while it is typed: the typed date
// becomes the date once its year is complete, on Enter, Tab, or when the field is left
// (Backspace takes back the last key, Esc the whole typing). Tab and Shift+Tab move to the next
// and the previous field, never between the parts of one date. F4 or Alt+Down opens the
// calendar (Monday first, weekends in red, larger when the workstation asks for it).
#include <QDate>
#include <QDateEdit>

class PoleDaty : public QDateEdit
{
    Q_OBJECT
public:
    explicit PoleDaty(QWidget *rodzic = nullptr);

    // True while keys typed into the field wait to become its date.
    bool Pisanie() const { return m_pisanie; }

signals:
    // The date is settled: chosen in the calendar (when it closes; the days walked through in
    // it settle nothing, and Esc closes it with the date as it was), set by the program, or -
    // for a date typed or stepped with the arrow keys - confirmed with Enter or by leaving the
    // field. A window that reloads on a date (the main window's "Data systemu") follows this,
    // not dateChanged.
    void zatwierdzono(const QDate &data);

protected:
    void keyPressEvent(QKeyEvent *zdarzenie) override;
    void focusInEvent(QFocusEvent *zdarzenie) override;
    void focusOutEvent(QFocusEvent *zdarzenie) override;
    void mousePressEvent(QMouseEvent *zdarzenie) override;
    void wheelEvent(QWheelEvent *zdarzenie) override;
    bool focusNextPrevChild(bool dalej) override;
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    // What the keys typed so far make: the part the next digit goes to (0 day, 1 month, 2 year),
    // the digits of each part (empty: not typed) and whether the year is complete.
    struct Wpis
    {
        int czesc = 0;
        QString cyfry[3];
        bool samoczynnie = false; // the last digit moved on to `czesc` by itself
        bool pelny = false;
    };
    static Wpis Rozbierz(int poczatek, const QString &klawisze);
    QDate DataWpisu(const Wpis &wpis) const;
    void PokazWpis();
    void OtworzKalendarz();
    void ZakonczPisanie();
    void PorzucPisanie();
    void Zatwierdz();
    void KoniecKalendarza();

    bool m_pisanie = false;
    int m_poczatek = 0;       // the part the typing began in
    QString m_klawisze;       // digits and '.' for every separator
    bool m_zKlawiatury = false; // a date change now comes from the keyboard
    bool m_czeka = false;       // a date changed from the keyboard waits for Enter or leaving
    bool m_wKalendarzu = false; // the calendar is open: its date changes wait for its closing
    QDate m_przedKalendarzem;   // the date when the calendar opened
    bool m_czekaloPrzedKalendarzem = false;
    bool m_kalendarzOdrzucony = false; // closed with Esc
};
