#pragma once
// The style preview window (TfrmFormatkaTestowa).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFormatkaTestowa : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFormatkaTestowa(QWidget *rodzic = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *btnZamknij = nullptr;
};

// Shows the preview window in the given style, modally.
void PokazPodgladStylu(const QString &nazwa);
