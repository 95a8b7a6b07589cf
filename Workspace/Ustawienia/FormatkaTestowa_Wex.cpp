/*
 * A sample window with one of each common control, used to preview a look before it is chosen.
 * PokazPodgladStylu builds it on the stack. Unless the name is "Windows" or the Fusion style
 * cannot be created, it gives the window and every child that drawing style. It then applies the
 * named look through UstawStylOkna, writes the style's name into the sample controls and runs the
 * window modally; nothing reads the result.
 */
#include "Ustawienia/FormatkaTestowa_Wex.h"

#include "Ustawienia/Style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <memory>

TfrmFormatkaTestowa::TfrmFormatkaTestowa(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmFormatkaTestowa"));
    setWindowTitle(QStringLiteral("Okno podglądu testowego"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto *uklad = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *up = new QVBoxLayout(panel);
    Label1 = new QLabel(QStringLiteral("Etykieta"), panel);
    up->addWidget(Label1);
    auto *wiersz = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("Test 1"), panel);
    // Test 1 is the default button, so Enter in the line edit presses it; Test 2 and Zamknij turn
    // auto-default off so that focus on them does not take that role.
    BitBtn2->setDefault(true);
    BitBtn3 = new QPushButton(QStringLiteral("Test 2"), panel);
    BitBtn3->setAutoDefault(false);
    wiersz->addWidget(BitBtn2);
    wiersz->addWidget(BitBtn3);
    up->addLayout(wiersz);
    Edit1 = new QLineEdit(QStringLiteral("Pole tekstowe"), panel);
    up->addWidget(Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Pole opcji"), panel);
    up->addWidget(CheckBox1);
    auto *grupa = new QGroupBox(QStringLiteral("Grupa"), panel);
    auto *ug = new QVBoxLayout(grupa);
    RadioButton1 = new QRadioButton(QStringLiteral("Pole wyboru 1"), grupa);
    RadioButton2 = new QRadioButton(QStringLiteral("Pole wyboru 2"), grupa);
    ug->addWidget(RadioButton1);
    ug->addWidget(RadioButton2);
    up->addWidget(grupa);
    ComboBox1 = new QComboBox(panel);
    // Nine entries come first, then the editable text is set over them, so the box shows a caption
    // rather than its first entry.
    for (int i = 1; i <= 9; ++i)
        ComboBox1->addItem(QStringLiteral("Pozycja %1").arg(i));
    ComboBox1->setEditable(true);
    ComboBox1->setEditText(QStringLiteral("Lista rozwijalna"));
    up->addWidget(ComboBox1);
    uklad->addWidget(panel);
    btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    btnZamknij->setAutoDefault(false);
    uklad->addWidget(btnZamknij, 0, Qt::AlignRight);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

void PokazPodgladStylu(const QString &nazwa)
{
    // the look of one window: the style's drawing and palette on the window and each child
    // (the drawing style outlives the window)
    std::unique_ptr<QStyle> styl(QStyleFactory::create(QStringLiteral("Fusion")));
    TfrmFormatkaTestowa okno(QApplication::activeWindow());
    if (styl && nazwa != QLatin1String("Windows")) {
        okno.setStyle(styl.get());
        // The children get the style one by one, because a style set on the window does not reach
        // child widgets that already exist.
        for (QWidget *w : okno.findChildren<QWidget *>())
            w->setStyle(styl.get());
    }
    UstawStylOkna(&okno, nazwa);
    for (QWidget *w : {static_cast<QWidget *>(okno.Label1), static_cast<QWidget *>(okno.Edit1),
                       static_cast<QWidget *>(okno.RadioButton1), static_cast<QWidget *>(okno.RadioButton2),
                       static_cast<QWidget *>(okno.BitBtn2), static_cast<QWidget *>(okno.BitBtn3),
                       static_cast<QWidget *>(okno.CheckBox1)}) {
        // The label and the line edit are tested first, and every remaining sample (push, radio or
        // check button) falls to QAbstractButton. The combo box is no button and is set after the
        // loop.
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(nazwa);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(nazwa);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(nazwa);
    }
    okno.ComboBox1->setEditText(nazwa);
    okno.exec();
}
