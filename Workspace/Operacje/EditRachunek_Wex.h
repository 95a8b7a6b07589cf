#pragma once
// The operation editor (TfrmEditRachunek): one operation of a currency account typed in or
// corrected, with the date guard against the account's posted operations and the dictionary of
// descriptions. It writes nothing to the database: its caller stores the values.
#include "Ksiegowosc/Operacje.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class PoleDaty;
class QLabel;
class QLineEdit;
class QPushButton;
class PoleKwoty;

// The choosers the editor opens (the program's own windows; a test sets its own): the chosen id,
// 0 when cancelled.
struct OknaEdytoraOperacji
{
    std::function<int()> WybierzKontrahenta;
    std::function<int()> WybierzRodzajTabeli;
};
extern OknaEdytoraOperacji OknaEdytoraOperacji_;

class TfrmEditRachunek : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditRachunek(QWidget *rodzic = nullptr);

    // Fills the form (posted: the restricted edit of label, contractor and description). With
    // `proponowana` the date is only a proposal (a new operation): one on or before the
    // account's last posted day gives way to the first day after it, so the form does not open
    // on the date guard's error.
    void Wypelnij(const DaneOperacji &d, bool zaksiegowana, bool proponowana = false);
    // The values of the form as OK writes them back.
    DaneOperacji Dane() const;

    // The date guard: the date must lie after the account's last posted day.
    void SprawdzDateOperacji();
    void UstawOK();
    // Runs at opening and after each chooser: the date guard, then the description list.
    void Aktywacja();

    QLineEdit *edtNumer = nullptr;
    PoleDaty *dtpData = nullptr;
    QLineEdit *edtKontrahent = nullptr;
    QPushButton *bbtnListaKontrahent = nullptr;
    PoleKwoty *rxceDebet = nullptr;
    PoleKwoty *rxceCredit = nullptr;
    QLabel *lblDataPrzeli = nullptr;
    PoleDaty *dtpDataPrzeli = nullptr;
    QLineEdit *edtRodzajeTabel = nullptr;
    QPushButton *bbtnListaRodzajTabeli = nullptr;
    QPushButton *bbtnWprowadzKurs = nullptr;
    PoleKwoty *rxceKurs = nullptr;
    QComboBox *cbJednostka = nullptr;
    QLineEdit *edtNumerTabeli = nullptr;
    QCheckBox *cbNieobliczaj = nullptr;
    QComboBox *cbOpis = nullptr;
    QLabel *lblZapamietanyNumerFaktury = nullptr;
    // What keeps OK off, said beside its field (empty when nothing is missing there).
    QLabel *lblBrakDaty = nullptr;
    QLabel *lblBrakKontrahenta = nullptr;
    QLabel *lblBrakKwoty = nullptr;
    QLabel *lblBrakKursu = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;

    int IDKontrahent = 0;
    int IDWaluta = 0;
    int IDRodzajeTabel = 0;
    bool NieprawidlowaData = false;
    bool NieDodawajOpisuDoSlownika = false;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;
    void showEvent(QShowEvent *e) override;

private:
    void WybierzKontrahenta();
    void WybierzRodzaj(bool takzeAnulowany);
    void bbtnWprowadzKursClick();
    void ZmianaDaty();
    void ZmianaKwot();
    void UstawJednostke(int jednostka);
    void WczytajOpisy();
    void btnOKClick();
    bool m_zaksiegowana = false;
    bool m_pokazano = false;
    int m_jednostka = 1; // the unit given to Wypelnij
};

// Shows the editor modally over `d`; on OK writes every value back into `d` and returns true,
// on cancel leaves `d` alone and returns false. zaksiegowana opens the restricted edit of a
// posted operation; proponowana says that the date is a proposal (Wypelnij).
bool EdytujOperacje(DaneOperacji &d, bool zaksiegowana, bool proponowana = false);
