#pragma once
// The maker's notice window (TfrmWyswietlKomunikat).
#include <QDialog>

class PoleRaportu;
class QPushButton;

class TfrmWyswietlKomunikat : public QDialog
{
    Q_OBJECT
public:
    // The result of "Przeczytane - nie pokazuj więcej tego komunikatu".
    static constexpr int Przeczytany = 3;

    explicit TfrmWyswietlKomunikat(QWidget *rodzic = nullptr);

    PoleRaportu *RxRichEdit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *zdarzenie) override;

private:
    void FormShow();
    void BitBtn2Click();
    bool m_pokazano = false;
};

// FolderRoboczy + "/komunikaty/komunikat.txt": the notice to show.
QString PlikBiezacegoKomunikatu();
// Shows the notice window modally.
void PokazKomunikat();
