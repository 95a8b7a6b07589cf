#pragma once
// The document editor (TfrmEditRejestr): number, dates, contractor, value, currency, rate
// table kind, rate with its unit and table number, group.
#include "Ksiegowosc/Dokumenty.h"

#include <QDialog>

#include <functional>

class QComboBox;
class PoleDaty;
class QLineEdit;
class QPushButton;
class QWidget;
class PoleKwotyDokumentu;

// The choosers the editor opens (each gives the chosen id or 0). Set to the program's windows;
// a test puts its own.
struct WyboryEdytoraDokumentu
{
    std::function<int()> Kontrahent;
    std::function<int()> Waluta;
    std::function<int()> RodzajTabeli;
    std::function<int()> Grupa;
};
extern WyboryEdytoraDokumentu WyboryDokumentu;

// Shows the editor with the document's values; on OK copies them back and returns true.
// `calyRok`: the document date may lie anywhere in the year of the given date instead of its
// month. `nieZmieniacWaluty`: the document has settlements, its currency is locked.
bool EdytujDokument(DaneDokumentu &d, bool calyRok, bool nieZmieniacWaluty);

// The largest rate the database holds (the KURS domain).
inline constexpr Money NajwiekszyKursDokumentu = 2147483647;

class TfrmEditRejestr : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditRejestr(QWidget *rodzic = nullptr);

    void Ustaw(const DaneDokumentu &d, bool calyRok, bool nieZmieniacWaluty);
    DaneDokumentu Dane() const;
    // The unit box: shows any positive unit (an item is added for a unit other than 1 and 100).
    void UstawJednostke(int jednostka);
    int Jednostka() const;

    QLineEdit *edtNumer = nullptr;
    PoleDaty *dtpData = nullptr;
    PoleDaty *dtpTerminPlatnosci = nullptr;
    QLineEdit *edtKontrahent = nullptr;
    QPushButton *bbtnListaKontrahent = nullptr;
    PoleKwotyDokumentu *rxceNetto = nullptr;
    QLineEdit *edtWaluta = nullptr;
    QPushButton *bbtnListaWaluta = nullptr;
    PoleDaty *dtpDataPrzeli = nullptr;
    QLineEdit *edtRodzajeTabel = nullptr;
    QPushButton *bbtnListaRodzajTabeli = nullptr;
    QPushButton *bbtnWprowadzKurs = nullptr;
    QWidget *pnlKurs = nullptr;
    PoleKwotyDokumentu *rxceKurs = nullptr;
    QComboBox *cbJednostka = nullptr;
    QLineEdit *edtNumerTabeli = nullptr;
    QLineEdit *edtGrupa = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;

    void UstawDostepnoscOK();
    void bbtnWprowadzKursClick();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    void WybierzKontrahenta(bool f2);
    void WybierzWalute();
    void WybierzRodzaj(bool f2);
    void WybierzGrupe();
    void UstawDostepnoscKursu();

    int IDKontrahent = 0;
    int IDWaluta = 0;
    int IDRodzajeTabel = 0;
    int IDGrupa = 0;
    bool NieZmieniacWalute = false;
};
