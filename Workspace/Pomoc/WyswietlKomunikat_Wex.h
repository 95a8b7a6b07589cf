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

// A notice is a page or two: the window reads at most this much of its file (a longer one
// shows its beginning and says that the rest is left out). Its lines are wrapped at their blanks,
// however long; only a run without a blank is broken (PodzielCiagiBezOdstepow), so any file
// shows at once.
inline constexpr qint64 NajwiekszyKomunikat = 1024 * 1024;

// FolderRoboczy + "/komunikaty/komunikat.txt": the notice to show.
QString PlikBiezacegoKomunikatu();
// Shows the notice window modally.
void PokazKomunikat();
