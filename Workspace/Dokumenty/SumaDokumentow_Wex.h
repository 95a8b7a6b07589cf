#pragma once
// The sums of the visible documents (TfrmSumaDokumentow).
#include "Uslugi/Typy.h"

#include <QDialog>

class QLineEdit;

// Shows the count, the PLN value and the two difference sums modally.
void PokazSumyDokumentow(int liczba, Money wartoscPLN, Money roznicaDodatnia, Money roznicaUjemna);

class TfrmSumaDokumentow : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSumaDokumentow(QWidget *rodzic = nullptr);
    void Ustaw(int liczba, Money wartoscPLN, Money roznicaDodatnia, Money roznicaUjemna);

    QLineEdit *rxceLiczba = nullptr;
    QLineEdit *rxceWartoscPLN = nullptr;
    QLineEdit *rxceRoznicaDodatnia = nullptr;
    QLineEdit *rxceRoznicaUjemna = nullptr;
};
