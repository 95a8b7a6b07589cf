/*
 * Runs a modal download of the program's installer in three stages: a start prompt, a blinking
 * wait label while PobierzPlik writes to PlikInstalatora(), then either success with OK or failure
 * with Anuluj. The m_trwa flag is set only for the span of bbtnStartClick, and closeEvent and
 * reject both check it, so the window cannot be closed during a transfer. Accepted can only come
 * from bbtnOK, which is shown only after a file of more than 99999 bytes arrived and
 * UtworzSkryptAktualizacji succeeded.
 */
#include "Pomoc/Pobieranie_Wex.h"

#include "Kursy/Pobieranie.h"
#include "Zewnetrzne/Producent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmPobieranie::TfrmPobieranie(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmPobieranie"));
    setWindowTitle(QStringLiteral("Pobieranie aktualizacji"));
    setWindowFlags(windowFlags() | Qt::Tool);
    auto *uklad = new QVBoxLayout(this);
    Label2 = new QLabel(QStringLiteral("Aby rozpocząć pobieranie wciśnij przycisk START"), this);
    QFont f = Label2->font();
    f.setBold(true);
    Label2->setFont(f);
    lblCzekac = new QLabel(QStringLiteral("Pobieranie nowej wersji\n        Proszę czekać"), this);
    lblSukces = new QLabel(QStringLiteral("Pobieranie zakończone sukcesem. Po wciśnięciu przycisku\nOK nastąpi zamknięcie "
                                          "programu i zostanie uruchomiony\nprogram instalacyjny."),
                           this);
    lblPorazka = new QLabel(QStringLiteral("Pobieranie zakończone niepowodzeniem.\n         Proszę spróbować później."), this);
    for (QLabel *l : {Label2, lblCzekac, lblSukces, lblPorazka}) {
        l->setAlignment(Qt::AlignCenter);
        uklad->addWidget(l);
    }
    // Only Label2 and the Start button are visible at first; bbtnStartClick swaps the other labels
    // and buttons in.
    lblCzekac->hide();
    lblSukces->hide();
    lblPorazka->hide();
    auto *wiersz = new QHBoxLayout;
    bbtnStart = new QPushButton(QStringLiteral("Start"), this);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    wiersz->addStretch();
    for (QPushButton *b : {bbtnStart, bbtnOK, bbtnAnuluj})
        wiersz->addWidget(b);
    wiersz->addStretch();
    uklad->addLayout(wiersz);
    bbtnStart->setDefault(true);
    bbtnOK->hide();
    bbtnAnuluj->hide();
    connect(bbtnStart, &QPushButton::clicked, this, &TfrmPobieranie::bbtnStartClick);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TfrmPobieranie::Timer1Timer);
    // The timer runs for the window's whole life from construction, but its colour change can be
    // seen only while lblCzekac is shown.
    Timer1->start();
}

void TfrmPobieranie::bbtnStartClick()
{
    // Blocks a second start, both while a transfer runs and once Start has been hidden after one
    // attempt.
    if (m_trwa || bbtnStart->isHidden())
        return;
    m_trwa = true;
    const QString cel = PlikInstalatora();
    // Any file left at the target is removed first, so the size check below can only see what this
    // download wrote.
    QFile::remove(cel);
    Label2->hide();
    bbtnStart->hide();
    lblCzekac->show();
    // Lets the label changes be painted before the download call, while user input is held back so
    // no click is handled in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // the installer is the one download of any length
    const bool pobrane = PobierzPlik(AdresProducenta(SciezkaInstalatora), cel, 0);
    const QFileInfo plik(cel);
    // A file of 99999 bytes or less counts as a failure, for example 50000 bytes even when
    // PobierzPlik returned true.
    const bool sukces = pobrane && plik.exists() && plik.size() > 99999;
    // The script is tried only after a good download; if it fails, the file is removed as in any
    // other failure.
    if (sukces && UtworzSkryptAktualizacji()) {
        lblSukces->show();
        bbtnOK->show();
        bbtnOK->setDefault(true);
        bbtnOK->setFocus();
    } else {
        lblPorazka->show();
        bbtnAnuluj->show();
        bbtnAnuluj->setFocus();
        QFile::remove(cel);
    }
    lblCzekac->hide();
    bbtnStart->hide();
    m_trwa = false;
}

void TfrmPobieranie::Timer1Timer()
{
    QPalette p = lblCzekac->palette();
    // Red becomes black and any other colour becomes red, so the first tick turns the default text
    // red and later ticks alternate.
    const QColor kolor = p.color(QPalette::WindowText) == QColor(Qt::red) ? QColor(Qt::black) : QColor(Qt::red);
    p.setColor(QPalette::WindowText, kolor);
    lblCzekac->setPalette(p);
}

void TfrmPobieranie::closeEvent(QCloseEvent *zdarzenie)
{
    // never in the middle of a transfer
    if (m_trwa)
        zdarzenie->ignore();
    else
        QDialog::closeEvent(zdarzenie);
}

void TfrmPobieranie::reject()
{
    if (!m_trwa)
        QDialog::reject();
}

bool PobierzAktualizacje()
{
    TfrmPobieranie okno(QApplication::activeWindow());
    return okno.exec() == QDialog::Accepted;
}
