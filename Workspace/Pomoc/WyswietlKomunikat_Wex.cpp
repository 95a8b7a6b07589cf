#include "Pomoc/WyswietlKomunikat_Wex.h"

#include "Dialogi/CzytnikRtf.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString PlikBiezacegoKomunikatu()
{
    return FolderRoboczy + QStringLiteral("/komunikaty/komunikat.txt");
}

TfrmWyswietlKomunikat::TfrmWyswietlKomunikat(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmWyswietlKomunikat"));
    resize(760, 520);
    auto *uklad = new QVBoxLayout(this);
    RxRichEdit1 = new PoleRaportu(this);
    RxRichEdit1->setObjectName(QStringLiteral("RxRichEdit1"));
    RxRichEdit1->setReadOnly(true);
    QPalette p = RxRichEdit1->palette();
    p.setColor(QPalette::Base, QColor(0xEC, 0xEA, 0x8A)); // BGR 9104108
    RxRichEdit1->setPalette(p);
    uklad->addWidget(RxRichEdit1);
    auto *wiersz = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Zamknij to okno"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    QFont f = BitBtn1->font();
    f.setBold(true);
    BitBtn1->setFont(f);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Przeczytane - nie pokazuj więcej tego komunikatu"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    wiersz->addWidget(BitBtn1);
    wiersz->addStretch();
    wiersz->addWidget(BitBtn2);
    uklad->addLayout(wiersz);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmWyswietlKomunikat::BitBtn2Click);
    // the plain look whatever the program's style
    UstawStylOkna(this, QStringLiteral("Windows"));
}

void TfrmWyswietlKomunikat::showEvent(QShowEvent *zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    if (!m_pokazano) {
        m_pokazano = true;
        FormShow();
    }
}

void TfrmWyswietlKomunikat::FormShow()
{
    setWindowTitle(QStringLiteral("Ważny komunikat dotyczący programu Quorvex   ****   Państwa zainstalowana wersja: ")
                   + WersjaProgramu);
    QFile f(PlikBiezacegoKomunikatu());
    if (!f.open(QIODevice::ReadOnly))
        return;
    // a notice is a page of text: a runaway file is not read whole
    QByteArray tresc = f.read(8 * 1024 * 1024);
    // the mark line "***..." says that the notice is to be shown; the text follows it
    if (tresc.startsWith("***")) {
        const qsizetype koniec = tresc.indexOf('\n');
        tresc = koniec < 0 ? QByteArray() : tresc.mid(koniec + 1);
    }
    if (tresc.trimmed().startsWith("{\\rtf"))
        WczytajRtf(tresc, RxRichEdit1->document());
    else
        RxRichEdit1->setPlainText(ZCp1250(tresc));
}

void TfrmWyswietlKomunikat::BitBtn2Click()
{
    if (KomunikatPytanieNie(QStringLiteral("Czy na pewno trwale usunąć ten komunikat ?")) == KomunikatIdTak)
        QFile::remove(PlikBiezacegoKomunikatu());
    done(Przeczytany);
}

void PokazKomunikat()
{
    TfrmWyswietlKomunikat okno(QApplication::activeWindow());
    okno.exec();
}
