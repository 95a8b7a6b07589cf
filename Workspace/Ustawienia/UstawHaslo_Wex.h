#pragma once
// The settings dialog (TfrmUstawHaslo): the start-up password, the backup reminder, the download
// method, entry and output options, the calendar, the MT940 and JPK_FA import options, the PDF
// method and the style chooser. It edits the globals only; they reach the settings files when
// the program ends.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TfrmUstawHaslo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUstawHaslo(QWidget *rodzic = nullptr);

    // Stores the controls into the globals, as OK does.
    void Zatwierdz();

    QTabWidget *TabbedNotebook1 = nullptr;
    QCheckBox *cbUstawHaslo = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QSpinBox *rxsePoIluDniachPrzypominacArchiwizacje = nullptr;
    QSpinBox *rxseCzasWymuszaniaArchiwizacji = nullptr;
    QButtonGroup *grMetoda = nullptr;
    QRadioButton *rbMetoda[5] = {};
    QCheckBox *cbTrybHTTP = nullptr;
    QCheckBox *cbPodpowiadajKontrahenta = nullptr;
    QCheckBox *cbWydrukDoRoboczego = nullptr;
    QCheckBox *cbDozwoloneSaldoUjemne = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QCheckBox *cbDuzaData = nullptr;
    QCheckBox *cbUstawDateWalutyMT940 = nullptr;
    QCheckBox *cbMT940PobierzKursWaluty = nullptr;
    QLineEdit *edtRodzajeTabel = nullptr;
    QPushButton *bbtnListaRodzajTabeli = nullptr;
    QCheckBox *cbUTF8MT940 = nullptr;
    QRadioButton *rbUstawDateWalutyJPKFA = nullptr;
    QRadioButton *rbUstawDateWalutyToDataUslugiJPKFA = nullptr;
    QCheckBox *cbJPKFAPobierzKursWaluty = nullptr;
    QLineEdit *edtRodzajeTabelJPKFA = nullptr;
    QPushButton *bbtnListaRodzajTabeliJPKFA = nullptr;
    QRadioButton *rbEmbeddedPDF = nullptr;
    QRadioButton *rbWordOffice = nullptr;
    QLabel *lblSOffice = nullptr;
    QLineEdit *feSOffice = nullptr;
    QPushButton *btnSOffice = nullptr;
    QCheckBox *cbOpenPDF = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent *zdarzenie) override;

private:
    void Wczytaj();
    void FormShow();
    void BitBtn3Click();
    void bbtnListaRodzajTabeliClick();
    void bbtnListaRodzajTabeliJPKFAClick();
    void cbMT940PobierzKursWalutyClick();
    void cbJPKFAPobierzKursWalutyClick();
    void rbEmbeddedPDFClick();
    void rbWordOfficeClick();
    void WybierzSOffice();

    bool m_pokazano = false;
    bool m_bazaSieciowa = false;
};

// Shows the settings dialog modally; OK stores the options in the globals.
void EdytujUstawienia();

// A line edit that upper-cases every letter typed into it (the password fields).
void WielkieLitery(QLineEdit *pole);
