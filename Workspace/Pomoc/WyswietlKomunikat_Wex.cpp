#include "Pomoc/WyswietlKomunikat_Wex.h"

#include "Dialogi/CzytnikRtf.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

QString PlikBiezacegoKomunikatu()
{
    return FolderRoboczy + QStringLiteral("/komunikaty/komunikat.txt");
}

namespace {

// The document bounded in place, before any view lays it out: the text after `najwiecej`
// characters removed, and the runs without a blank broken (PodzielCiagiBezOdstepow); formats
// kept, paragraphs as the notice has them. One edit for all of it.
void OgraniczDokument(QTextDocument *dokument, qsizetype najwiecej)
{
    if (dokument->characterCount() - 1 > najwiecej) {
        QTextCursor k(dokument);
        k.setPosition(int(najwiecej));
        k.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        k.removeSelectedText();
    }
    PodzielCiagiBezOdstepow(dokument);
}

} // namespace

TfrmWyswietlKomunikat::TfrmWyswietlKomunikat(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmWyswietlKomunikat"));
    resize(760, 520);
    auto *uklad = new QVBoxLayout(this);
    RxRichEdit1 = new PoleRaportu(this);
    RxRichEdit1->setObjectName(QStringLiteral("RxRichEdit1"));
    RxRichEdit1->setReadOnly(true);
    // read with the keyboard too: arrows, Page Up/Down, Ctrl+Home/End, selecting and copying
    RxRichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RxRichEdit1->setFocusPolicy(Qt::StrongFocus);
    // wrapped at the blanks; a run of text without one at the window's edge
    RxRichEdit1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // a long notice is laid out once, not again when a scroll bar appears
    RxRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    if (!PowodNieczytelnegoPliku(f.fileName()).isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    // a notice is a page of text: a runaway file is not read whole
    QByteArray tresc = f.read(NajwiekszyKomunikat);
    const bool uciety = !f.atEnd();
    // the mark line "***..." says that the notice is to be shown; the text follows it
    if (tresc.startsWith("***")) {
        const qsizetype koniec = tresc.indexOf('\n');
        tresc = koniec < 0 ? QByteArray() : tresc.mid(koniec + 1);
    }
    if (tresc.trimmed().startsWith("{\\rtf")) {
        // read aside: the view lays the text out only once it is bounded
        auto *dokument = new QTextDocument(RxRichEdit1);
        dokument->setDefaultFont(RxRichEdit1->document()->defaultFont());
        if (WczytajRtf(tresc.trimmed(), dokument)) {
            OgraniczDokument(dokument, NajwiekszyKomunikat);
            RxRichEdit1->setDocument(dokument);
        } else {
            delete dokument;
            RxRichEdit1->setPlainText(PodzielCiagiBezOdstepow(ZCp1250(tresc)));
        }
    } else {
        RxRichEdit1->setPlainText(PodzielCiagiBezOdstepow(ZCp1250(tresc)));
    }
    if (uciety) {
        QTextCursor k(RxRichEdit1->document());
        k.movePosition(QTextCursor::End);
        k.insertBlock();
        k.insertText(QStringLiteral("[…] Dalsza część komunikatu nie jest wyświetlana: plik jest dłuższy niż %1 MB.")
                         .arg(NajwiekszyKomunikat / (1024 * 1024)),
                     QTextCharFormat());
    }
    RxRichEdit1->moveCursor(QTextCursor::Start);
    // the keys go to the text: Enter still closes the window, Esc too
    RxRichEdit1->setFocus(Qt::OtherFocusReason);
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
