#pragma once
// The update download window (TfrmPobieranie).
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfrmPobieranie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPobieranie(QWidget *rodzic = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *lblCzekac = nullptr;
    QLabel *lblSukces = nullptr;
    QLabel *lblPorazka = nullptr;
    QPushButton *bbtnStart = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
    QTimer *Timer1 = nullptr;

    void bbtnStartClick();
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent *zdarzenie) override;
    void reject() override;

private:
    bool m_trwa = false;
};

// Shows the download window; true when it closed with OK (only after a successful download,
// with the updater script written).
bool PobierzAktualizacje();
