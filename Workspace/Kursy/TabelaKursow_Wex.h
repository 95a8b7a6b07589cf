#pragma once
// The rate-table window (TfrmTabelaKursow, "Tabela kursów walut"): every currency of the
// dictionary with its unit and rate in the table of one kind on one day, and the download of the
// central bank's table of that day, or of every working day of a range within one month, into
// the database.
#include "Kursy/SlownikKursow.h"
#include "Slowniki/SzukaniePrzedrostka.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class PoleDaty;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;
class Transakcja;

class TfrmTabelaKursow : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTabelaKursow(QWidget *rodzic = nullptr);
    ~TfrmTabelaKursow() override;

    // Sets the shown day (which fills the grid) and the range's last day limited to it.
    void UstawDzien(const QDate &data);
    void UstawRodzaj(int idRodzajeTabel, const QString &nazwa);
    // Fills the grid for the kind and the shown day.
    void WypelnijListeKursow();
    bool TrwaPobieranie() const { return m_trwaZakres; }

    PoleDaty *dtpData;
    QCheckBox *cbPobieranieZbiorcze;
    QLabel *lblDataOd;
    QLabel *lblDataDo;
    PoleDaty *dtpDataDo;
    QLineEdit *edtRodzajeTabel;
    QPushButton *bbtnListaRodzajTabeli;
    QPushButton *bbtnKursyZInternetu;
    QTableWidget *StringGrid1;
    QWidget *Panel3;
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;
    int IdRodzajeTabel = 30;

public slots:
    void dtpDataChange();
    void cbPobieranieZbiorczeClick();
    void bbtnListaRodzajTabeliClick();
    void bbtnKursyZInternetuClick();
    void reject() override;

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;
    void closeEvent(QCloseEvent *zdarzenie) override;

private:
    void edtRodzajeTabelKeyDown(class QKeyEvent *klawisz);
    void UstawDostepnoscPolecen(bool wlaczone);

    std::unique_ptr<Transakcja> ibtTabela;
    bool m_trwaZakres = false;
    QList<KursWalutyDnia> m_kursy; // the rows of the grid below its header
    SzukaniePrzedrostka m_szukanie;
};

// Shows the window for the central bank's table A (kind 30) on the day (at most today).
void PokazTabeleKursow(const QDate &data);
