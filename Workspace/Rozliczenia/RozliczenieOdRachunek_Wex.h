#pragma once
// The settlements made from one account operation (TfrmRozliczenieOdRachunek), with their
// documents, and their print.
#include "Ksiegowosc/Rozliczenia.h"
#include "Siatki/ModelSiatki.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QTableView;
class NaglowekSiatki;
class ZdarzeniaBazy;

class ModelRozliczenOperacji
    : public ModelWierszySiatki<WierszListyRozliczen, &WierszListyRozliczen::IDROZLICZENIE>
{
    Q_OBJECT
public:
    enum Kolumna { kNrFaktury, kNumer, kData, kKwota, kKod, kKurs, kWartoscPLN, kKontrahent, kNumerTabeli };
    explicit ModelRozliczenOperacji(QObject *rodzic);
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
};

class TfrmRozliczenieOdRachunek : public QDialog
{
    Q_OBJECT
public:
    TfrmRozliczenieOdRachunek(const QString &numer, int idRachunek, int idWaluta, int status, QWidget *rodzic = nullptr);
    ~TfrmRozliczenieOdRachunek() override;

    void Odswiez(int idNaWiersz = 0);
    void UstawDostepnoscDruku();
    void DrukujClick();

    QTableView *dbgRozliczenie;
    NaglowekSiatki *naglowek;
    ModelRozliczenOperacji *model;
    QPushButton *btnDrukuj;
    QPushButton *btnWyjscie;

protected:
    void showEvent(QShowEvent *e) override;

private:
    int m_idRachunek;
    QString m_tytul; // the caption as printed
    std::unique_ptr<ZdarzeniaBazy> IBEvents1;
};

// Shows the settlements made from the operation modally (status 0 deposit, 1 withdrawal: the
// grid's colour).
void PokazRozliczeniaOperacjiOkno(const QString &numer, int idRachunek, int idWaluta, int status);
