#pragma once
// The type-ahead of every list window: the characters typed in a quick run (no pause longer than
// the keyboard input interval between two of them) make a text, and the list goes to the first
// row, from the current one round past the last to the top, whose name begins with it (letter
// case ignored), else to the first whose code does. A new run starts below the current row, and
// so does one letter typed again and again, which walks the rows beginning with it; a growing
// text keeps the current row while the row still fits it. Backspace takes the run's last
// character back (a pause ends the run all the same).
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QKeyEvent;

class SzukaniePrzedrostka
{
public:
    // The text of a row's name (pole 0) or code (pole 1); an empty code is never matched.
    using TekstWiersza = std::function<QString(int wiersz, int pole)>;

    // Takes a key typed in the list: true when it belongs to the search (a printable character
    // without Ctrl, Alt or Meta, or Backspace). *wiersz is then the row to go to, or -1 when the
    // list stays where it is.
    bool Klawisz(const QKeyEvent *klawisz, int biezacy, int wierszy, const TekstWiersza &tekst, int *wiersz);
    // The text of the run (empty after a pause, until the next character).
    QString Tekst() const;
    void Wyczysc();

private:
    bool Trwa() const;
    QString m_tekst;
    QElapsedTimer m_czas;
};
