#pragma once
// The chooser of an account operation to settle a document from (TfrmWyborOperacjiDoRozlicz):
// the posted operations of one account not yet fully used by settlements, deposits for a sales
// document and withdrawals for a purchase document, with three filters.
#include "Ksiegowosc/Rozliczenia.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Siatki/ModelSiatki.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class NaglowekSiatki;

class ModelOperacjiDoRozliczenia
    : public ModelWierszySiatki<OperacjaDoRozliczenia, &OperacjaDoRozliczenia::IDRACHUNEK>
{
    Q_OBJECT
public:
    enum Kolumna { kNumer, kData, kWartosc, kWartoscPozostala, kNazwa1, kKontrahMT, kOpis };
    explicit ModelOperacjiDoRozliczenia(QObject *rodzic);
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
    QColor KolorPozostalej;
};

class TfrmWyborOperacjiDoRozlicz : public QDialog
{
    Q_OBJECT
public:
    TfrmWyborOperacjiDoRozlicz(int idRachunkiWal, int status, int idKontrahent, QWidget *rodzic = nullptr);

    // Rebuilds the list for the selected filter and stands on the last (newest) row.
    void Odswiez();
    // The current row, nullptr with an empty list.
    const OperacjaDoRozliczenia *Biezaca() const;
    // Closes the window with the current row (nothing with an empty list).
    void Wybierz();

    QRadioButton *rbWszystkie;
    QRadioButton *rbKontrahent;
    QRadioButton *rbMT940;
    QLineEdit *edtMT940;
    QPushButton *btnPokaz;
    QTableView *dbgRachunek;
    NaglowekSiatki *naglowek;
    ModelOperacjiDoRozliczenia *model;
    QPushButton *btnWybierz;
    QPushButton *btnWyjscie;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    int m_idRachunkiWal;
    int m_status;
    int m_idKontrahent;
};

// Shows the chooser; true when an operation was chosen, whose values then fill `op`.
bool WybierzOperacjeDoRozliczenia(int idRachunkiWal, int status, int idKontrahent, WybranaOperacja &op);
