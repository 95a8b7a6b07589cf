/*
 * Asks how a document should be output, using a modal dialog with four buttons. Three of the
 * buttons set the two output flags and accept; the fourth rejects. PytanieOWydruk builds the
 * dialog on the owner window, puts the question in the label and runs it with exec. It copies the
 * flags out only when the dialog was accepted.
 */
#include "Dialogi/PytanieWydruk_Wex.h"

#include "Dialogi/WspolneDialogi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

TfrmPytanieWydruk::TfrmPytanieWydruk(QWidget *rodzic)
    : QDialog(rodzic)
{
    setWindowTitle(QStringLiteral("Drukowanie"));
    UstawTlo(this, Qt::white);

    auto *uklad = new QVBoxLayout(this);
    auto *gora = new QHBoxLayout;
    auto *obraz = new QLabel(this);
    obraz->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    obraz->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    gora->addWidget(obraz);
    lblPytanie = new QLabel(QStringLiteral("Czy drukować dokument"), this);
    lblPytanie->setFont(Czcionka(QStringLiteral("Tahoma"), 16));
    lblPytanie->setAlignment(Qt::AlignCenter);
    lblPytanie->setWordWrap(true);
    // The minimum size keeps a short question from shrinking the dialog around it, and word wrap
    // lets a long question take several lines.
    lblPytanie->setMinimumSize(380, 60);
    gora->addWidget(lblPytanie, 1);
    uklad->addLayout(gora);

    auto *przyciski = new QHBoxLayout;
    bbtnPodglad = new QPushButton(QStringLiteral("Wydruk z podglądu"), this);
    bbtnBezposredni = new QPushButton(QStringLiteral("Wydruk bezpośredni"), this);
    bbtnPDF = new QPushButton(QStringLiteral("Utwórz plik PDF"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj - nie drukuj"), this);
    for (QPushButton *b : {bbtnPodglad, bbtnBezposredni, bbtnPDF, bbtnAnuluj})
        przyciski->addWidget(b);
    uklad->addLayout(przyciski);

    auto *status = new QLabel(QStringLiteral("Uwaga: wydruk bezpośredni może nie działać w przypadku niektórych "
                                             "edytorów tekstu"),
                              this);
    status->setFrameShape(QFrame::StyledPanel);
    status->setFrameShadow(QFrame::Sunken);
    uklad->addWidget(status);

    // Preview is the default and focused button, so Enter chooses it. Each choice lambda writes
    // both flags before accept, so at most one of them is true.
    bbtnPodglad->setDefault(true);
    bbtnPodglad->setFocus();
    connect(bbtnPodglad, &QPushButton::clicked, this, [this] {
        WydrukBezposredni = false;
        WydrukPDF = false;
        accept();
    });
    connect(bbtnBezposredni, &QPushButton::clicked, this, [this] {
        WydrukBezposredni = true;
        WydrukPDF = false;
        accept();
    });
    connect(bbtnPDF, &QPushButton::clicked, this, [this] {
        WydrukBezposredni = false;
        WydrukPDF = true;
        accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPytanieWydruk::UstawPytanie(const QString &pytanie)
{
    lblPytanie->setText(pytanie);
}

bool PytanieOWydruk(const QString &pytanie, bool &bezposredni, bool &pdf)
{
    auto okno = std::make_unique<TfrmPytanieWydruk>(OknoWlasciciela());
    okno->UstawPytanie(pytanie);
    const bool wynik = okno->exec() == QDialog::Accepted;
    // Both flags are ANDed with the result, so on Anuluj, Esc or closing they come out false
    // whatever the dialog holds.
    bezposredni = wynik && okno->WydrukBezposredni;
    pdf = wynik && okno->WydrukPDF;
    return wynik;
}
