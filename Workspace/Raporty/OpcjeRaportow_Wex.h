#pragma once
// The option dialogs of the register reports and of the account statement: the full analytic
// report (TfrmEditPelneZestawienie), the unsettled and all-documents reports
// (TfrmEditNierozliczonych) and the account statement (TfrmWyciagZestawienie). Each show routine
// creates the form, shows it modally, copies the values back only on OK and frees the form.
// The two output check boxes ("wydruk bezpośredni", "utwórz plik PDF") exclude each other.
#include "Raporty/Zestawienia.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class PoleDaty;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class PoleKwoty;

// ---- full analytic report ---------------------------------------------------------------

// In and out: the options but the contractor (out only: the dialog starts with all
// contractors) and the two output flags. True on OK.
bool PodajOpcjeZestawieniaAnalitycznego(OpcjeZestawieniaAnalitycznego &o, bool &pdf, bool &bezposredni);

class TfrmEditPelneZestawienie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditPelneZestawienie(QWidget *rodzic = nullptr);
    void Ustaw(const OpcjeZestawieniaAnalitycznego &o, bool pdf, bool bezposredni);
    OpcjeZestawieniaAnalitycznego Opcje() const;
    // The contractor chooser ("Lista" and F2): the chosen id, 0 for all contractors.
    std::function<int()> WybierzKontrahenta;
    void bbtnListaKontrahentClick();

    QComboBox *cbRodzajDokumentu = nullptr;
    PoleDaty *dtpDataPoczatkowa = nullptr;
    PoleDaty *dtpDataKoncowa = nullptr;
    QComboBox *cbGrupa = nullptr;
    QRadioButton *rbRozliczanych = nullptr;
    QRadioButton *rbRozliczen = nullptr;
    QLineEdit *edtKontrahent = nullptr;
    QPushButton *bbtnListaKontrahent = nullptr;
    QRadioButton *rb0 = nullptr;
    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
    QCheckBox *cbDirectPrinting = nullptr;
    QCheckBox *cbPDFPrinting = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    int IDKontrahent = 0;
};

// ---- unsettled and all documents --------------------------------------------------------

// `sufiks` ends the caption " Zestawienie dokumentów". In and out: the options and the flags.
bool PodajOpcjeZestawieniaDokumentow(const QString &sufiks, OpcjeZestawieniaDokumentow &o, bool &pdf,
                                     bool &bezposredni);

class TfrmEditNierozliczonych : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditNierozliczonych(QWidget *rodzic = nullptr);

    QComboBox *cbRodzajDokumentu = nullptr;
    PoleDaty *dtpDataPoczatkowa = nullptr;
    PoleDaty *dtpDataKoncowa = nullptr;
    QCheckBox *cbDirectPrinting = nullptr;
    QCheckBox *cbPDFPrinting = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};

// ---- account statement ------------------------------------------------------------------

// In and out: the Wyciag... globals of the options and WydrukBezposredni / WydrukDoPDF; on OK
// also WyciagRoznicaFIFO / WyciagRoznicaAVG. The FIFO method is proposed at every opening.
bool PodajOpcjeWyciagu();

class TfrmWyciagZestawienie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWyciagZestawienie(QWidget *rodzic = nullptr);
    std::function<int()> WybierzKontrahenta;
    void bbtnListaKontrahentClick();
    // The filter panel enabled exactly when cbFiltrowanie is ticked; the contractor's name.
    void PokazKontrahenta();

    PoleDaty *dtpDataPoczatkowa = nullptr;
    PoleDaty *dtpDataKoncowa = nullptr;
    QRadioButton *rbFIFO = nullptr;
    QRadioButton *rbAVG = nullptr;
    QCheckBox *cbFiltrowanie = nullptr;
    QGroupBox *pnlFiltrowanie = nullptr;
    QLineEdit *edtKontrahent = nullptr;
    QPushButton *bbtnListaKontrahent = nullptr;
    PoleKwoty *rxceWartoscOd = nullptr;
    PoleKwoty *rxceWartoscDo = nullptr;
    QRadioButton *rbWplaty = nullptr;
    QRadioButton *rbWyplaty = nullptr;
    QRadioButton *rbWplatyWyplaty = nullptr;
    QLineEdit *edtOpis = nullptr;
    QCheckBox *cbDirectPrinting = nullptr;
    QCheckBox *cbPDFPrinting = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;

    int IDKontrahent = 0;
};
