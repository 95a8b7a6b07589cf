/*
 * Builds and runs the about box. The constructor lays out the name, version, firm and contact
 * labels and three buttons, and FormCreate fills in the texts taken from the program's settings.
 * An event filter turns double-clicks on the top labels and a click on the site label into
 * actions. A marker file in the program folder highlights the news button, and pressing that
 * button opens the news PDF and deletes the marker, so the highlight lasts only until the news has
 * been opened once.
 */
#include "Dialogi/Oprogram.h"
#include "Dialogi/TekstyDanych.h"
#include "Uslugi/Powloka.h"
#include "Zewnetrzne/Producent.h"

#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" O programie"));
    // Drops the context-help '?' button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ProductName = new QLabel(QStringLiteral("Quorvexia"), this);
    QFont tytul = ProductName->font();
    // The title size is twice the default plus 4, so a 9-point font becomes 22 points.
    tytul.setPointSize(tytul.pointSize() * 2 + 4);
    tytul.setBold(true);
    ProductName->setFont(tytul);
    Version = new QLabel(this);
    // The text is written with CR LF and turned into plain line feeds so the label breaks its
    // lines.
    Firma = new QLabel(QStringLiteral("Zakład Usług\r\nInformatycznych\r\nBREVANT").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    QFont pogrubiona = Firma->font();
    pogrubiona.setBold(true);
    Firma->setFont(pogrubiona);
    Label1 = new QLabel(this);
    EtykietaDanych(Label1); // the distributor's name
    Label2 = new QLabel(QStringLiteral("biuro@brevant.pl"), this);
    Label4 = new QLabel(QStringLiteral("Zapraszamy na naszą stronę"), this);
    Label3 = new QLabel(this);
    QFont link = Label3->font();
    link.setBold(true);
    link.setUnderline(true);
    Label3->setFont(link);
    // Label3 is styled as a link, but QLabel has no click signal, so the event filter handles its
    // clicks.
    Label3->setStyleSheet(QStringLiteral("color: blue;"));
    Label3->setCursor(Qt::PointingHandCursor);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    bbtnZamowienie = new QPushButton(QStringLiteral("Kontakt z BREVANT"), this);
    bbtnCoNowego = new QPushButton(QStringLiteral("Co nowego !"), this);
    QFont coNowego = bbtnCoNowego->font();
    coNowego.setBold(true);
    bbtnCoNowego->setFont(coNowego);

    auto *lewa = new QVBoxLayout;
    lewa->addWidget(ProductName);
    lewa->addWidget(Version);
    lewa->addSpacing(8);
    lewa->addWidget(Firma);
    lewa->addWidget(Label1);
    lewa->addWidget(Label2);
    lewa->addSpacing(8);
    lewa->addWidget(Label4);
    lewa->addWidget(Label3);
    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(bbtnZamowienie);
    przyciski->addWidget(bbtnCoNowego);
    przyciski->addStretch();
    przyciski->addWidget(OKButton);
    auto *uklad = new QVBoxLayout(this);
    uklad->addLayout(lewa);
    uklad->addLayout(przyciski);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnZamowienie, &QPushButton::clicked, this, &TAboutBox::bbtnZamowienieClick);
    connect(bbtnCoNowego, &QPushButton::clicked, this, &TAboutBox::bbtnCoNowegoClick);
    // Double-clicks on these three labels and releases on Label3 go through eventFilter.
    for (QLabel *l : {ProductName, Version, Firma})
        l->installEventFilter(this);
    Label3->installEventFilter(this);

    // Runs last, once every label and button exists.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    Version->setText(WersjaProgramu + QStringLiteral(" rev.") + Rewizja);
    Label3->setText(DomenaWitryny);
    // With no distributor name, Label1 keeps the text EtykietaDanych gave it.
    if (!NazwaDystrybutora.isEmpty())
        Label1->setText(QStringLiteral("Dystrybucja: ") + NazwaDystrybutora);
    if (QFileInfo::exists(FolderProgramu + QStringLiteral("conowego"))) {
        // the button keeps its own font and colour so that it stands out from the style
        bbtnCoNowego->setStyleSheet(QStringLiteral("font-weight: bold; color: #b00000;"));
    }
}

bool TAboutBox::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (zdarzenie->type() == QEvent::MouseButtonDblClick
        && (obiekt == ProductName || obiekt == Version || obiekt == Firma)) {
        FirmaDblClick();
        // Returning true consumes the event, so the labels themselves never see it.
        return true;
    }
    // The release, not the press, opens the page.
    if (zdarzenie->type() == QEvent::MouseButtonRelease && obiekt == Label3) {
        Label3Click();
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

void TAboutBox::FirmaDblClick()
{
    KomunikatInformacja(QStringLiteral("Wersja: ") + WersjaPelna, QStringLiteral(" INFORMACJA"));
}

void TAboutBox::Label3Click()
{
    // Opens the producer's main page; the contact button opens its contact page instead.
    OtworzAdres(QUrl(StronaProducenta()));
}

void TAboutBox::bbtnZamowienieClick()
{
    OtworzAdres(QUrl(StronaProducenta(StronaKontaktu)));
}

void TAboutBox::bbtnCoNowegoClick()
{
    OtworzPlikLubPokazGdzie(FolderProgramu + QStringLiteral("Aktualizacje.pdf"));
    // Removing the marker stops FormCreate from highlighting the button the next time the box
    // opens. The marker is removed whatever OtworzPlikLubPokazGdzie did.
    QFile::remove(FolderProgramu + QStringLiteral("conowego"));
}

void PokazOProgramie()
{
    // Without a parent the box is its own window. It lives on the stack and is freed when exec
    // returns.
    TAboutBox okno;
    okno.exec();
}
