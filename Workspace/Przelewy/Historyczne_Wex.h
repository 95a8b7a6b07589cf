#pragma once
// The historical rates of a posted operation (TfrmHistoryczne): the FIFO layers its posting
// consumed (for a deposit, the withdrawals it covered) with their amounts, rates, rate dates
// and tables, and the average historical rate of a withdrawal; printable from an RTF template.
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Typy.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrmHistoryczne : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHistoryczne(QWidget *rodzic = nullptr);

    // Sets the fields, the captions and the rows of the operation.
    void Przygotuj(int idRachunek, const QString &numer, int idWaluta, const QString &nazwaRachunku, Money kursAVG);

    void actDrukujExecute();
    void actWyjscieExecute();
    // Fills the template `szablon` (in the program folder) into `wynik` (in the reports
    // folder, written through a temporary file) with the company's data, the date, WALUTA,
    // RACHUNEK, KURSAVG, TYTUL and the rows by their column names, then opens, prints or makes
    // a PDF of it by WydrukBezposredni / WydrukDoPDF; the grid returns to its row afterwards.
    void DrukujKursyHistoryczne(const QString &szablon, const QString &wynik);

    // The report's variables (besides the company's and the date) as the window holds them.
    QString TekstKursuAVG() const;   // the panel's caption when there is an average rate, else empty

    QTableView *dbgHistoryczne = nullptr;
    QStandardItemModel *ibqHistoryczne = nullptr;
    QLabel *pnlKursAVG = nullptr;
    QPushButton *btnDrukuj = nullptr;
    QPushButton *btnWyjscie = nullptr;

    int IDRachunek = 0;
    int IDWaluta = 0;
    QString NazwaRachunku;
    QString Tytul; // the caption as given (the printout's title)
    QString KursAVG; // the average-rate panel's text as the data give it (empty without a rate)
    QVector<WierszHistoryczny> Wiersze;
};

// Creates the window, shows it modally and frees it.
void PokazKursyHistoryczne(int idRachunek, const QString &numer, int idWaluta, const QString &nazwaRachunku,
                           Money kursAVG);
