#pragma once
// A choice among up to twelve answers given as one '#'-separated text (TfrmIfy).
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;


// The answers of a '#'-separated list as the choice dialog shows them: as many as there are
// '#' plus one, at most twelve; answers 1 to 11 lose their leading blanks and end at the next
// '#'; the twelfth takes the whole rest. The list is read up to its first 255 characters.
QStringList OdpowiedziWyboru(const QString &lista);

// Shows the question and one button per answer; the number of the button pressed (1..12), or
// 0 for Esc or the close box.
int WyborOpcji(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki);

class TfrmIfy : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaksOdpowiedzi = 12;
    explicit TfrmIfy(QWidget *rodzic = nullptr);
    void Ustaw(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki);

    QLabel *lblPytanie = nullptr;
    QList<QWidget *> Paski;          // the twelve strips, shown for the answers only
    QList<QPushButton *> Przyciski;  // one per strip
};
