#pragma once
// The style chooser (TfrmStyleChooser) of the settings dialog.
#include <QDialog>

class QListWidget;
class QPushButton;

class TfrmStyleChooser : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStyleChooser(QWidget *rodzic = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *bbtnPodglad = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QString Wybrane; // the confirmed style name

private:
    void FormCreate();
    void bbtnPodgladClick();
    void BitBtn1Click();
    QString Zaznaczony() const;
};

// Shows the chooser; the confirmed style name, or empty when it was cancelled.
QString WybierzStyl();
