/*
 * The style chooser. The list holds NazwyStylow with the program's current style selected, and
 * Podgląd opens the preview for the selected name. Zatwierdź or a double click asks for
 * confirmation, stores the name in Wybrane and accepts. WybierzStyl runs it modally and returns
 * Wybrane only on acceptance, so cancelling yields an empty text.
 */
#include "Ustawienia/StyleChooser_Wex.h"

#include "Uslugi/Komunikaty.h"
#include "Ustawienia/FormatkaTestowa_Wex.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmStyleChooser::TfrmStyleChooser(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmStyleChooser"));
    setWindowTitle(QStringLiteral(" Wybór stylu"));
    auto *uklad = new QVBoxLayout(this);
    auto *grupa = new QGroupBox(QStringLiteral("Style do wyboru"), this);
    auto *ug = new QVBoxLayout(grupa);
    ListBox1 = new QListWidget(grupa);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ug->addWidget(ListBox1);
    bbtnPodglad = new QPushButton(QStringLiteral("Podgląd"), grupa);
    bbtnPodglad->setObjectName(QStringLiteral("bbtnPodglad"));
    bbtnPodglad->setAutoDefault(false);
    ug->addWidget(bbtnPodglad);
    uklad->addWidget(grupa);
    auto *przyciski = new QDialogButtonBox(this);
    // Zatwierdź has ActionRole, not AcceptRole, so the button box never closes the dialog by
    // itself; only BitBtn1Click accepts, after the question.
    BitBtn1 = przyciski->addButton(QStringLiteral("Zatwierdź"), QDialogButtonBox::ActionRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    uklad->addWidget(przyciski);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmStyleChooser::BitBtn1Click);
    connect(bbtnPodglad, &QPushButton::clicked, this, &TfrmStyleChooser::bbtnPodgladClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmStyleChooser::BitBtn1Click);
    FormCreate();
}

void TfrmStyleChooser::FormCreate()
{
    ListBox1->clear();
    ListBox1->addItems(NazwyStylow());
    // When the program already runs the "Windows" style, the preview button is hidden and the list
    // takes a fixed height instead.
    if (StylProgramu == QLatin1String("Windows")) {
        bbtnPodglad->hide();
        ListBox1->setFixedHeight(241);
    }
    // A stored name missing from the list leaves no current item; both buttons then do nothing
    // until a name is picked.
    const auto rowne = ListBox1->findItems(StylProgramu, Qt::MatchExactly);
    if (!rowne.isEmpty())
        ListBox1->setCurrentItem(rowne.first());
    ListBox1->setFocus();
}

QString TfrmStyleChooser::Zaznaczony() const
{
    const QListWidgetItem *p = ListBox1->currentItem();
    return p ? p->text() : QString();
}

void TfrmStyleChooser::bbtnPodgladClick()
{
    const QString nazwa = Zaznaczony();
    if (nazwa.isEmpty())
        return;
    if (nazwa == QLatin1String("Windows"))
        KomunikatInformacja(QStringLiteral("Podgląd dla stylu \"Windows\" jest niemożliwy."));
    else
        PokazPodgladStylu(nazwa);
}

void TfrmStyleChooser::BitBtn1Click()
{
    const QString nazwa = Zaznaczony();
    if (nazwa.isEmpty())
        return;
    // Only an answer of 6 from the question stores the name and closes; any other answer keeps the
    // dialog open with Wybrane unchanged.
    if (KomunikatPytanie(QStringLiteral("Czy na pewno zmienić styl na \"") + nazwa + QStringLiteral("\" ?")) == 6) {
        Wybrane = nazwa;
        accept();
    }
}

QString WybierzStyl()
{
    TfrmStyleChooser okno(QApplication::activeWindow());
    if (okno.exec() == QDialog::Accepted)
        return okno.Wybrane;
    return QString();
}
