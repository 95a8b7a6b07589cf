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

// Where a paragraph longer than NajdluzszyAkapitKomunikatu is broken: after a blank near the
// limit, or at the limit when there is none (a line of one "word").
QList<qsizetype> PodzialAkapitu(const QString &tekst)
{
    QList<qsizetype> podzial;
    qsizetype poczatek = 0;
    constexpr qsizetype Blisko = NajdluzszyAkapitKomunikatu / 5;
    while (tekst.size() - poczatek > NajdluzszyAkapitKomunikatu) {
        qsizetype koniec = poczatek + NajdluzszyAkapitKomunikatu;
        // only the last stretch before the limit is searched for a blank
        const qsizetype spacja = QStringView(tekst).mid(koniec - Blisko, Blisko).lastIndexOf(QLatin1Char(' '));
        if (spacja >= 0)
            koniec = koniec - Blisko + spacja + 1;
        podzial << koniec;
        poczatek = koniec;
    }
    return podzial;
}

// The document bounded in place, before any view lays it out: the text after `najwiecej`
// characters removed, every paragraph broken as PodzialAkapitu says (formats kept). One edit
// for all of it: piece by piece, a long paragraph would be gone over at every step.
void OgraniczDokument(QTextDocument *dokument, qsizetype najwiecej)
{
    QTextCursor k(dokument);
    k.beginEditBlock();
    if (dokument->characterCount() - 1 > najwiecej) {
        k.setPosition(int(najwiecej));
        k.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        k.removeSelectedText();
    }
    // from the last paragraph back, so the positions ahead stay as they were
    for (QTextBlock blok = dokument->lastBlock(); blok.isValid(); blok = blok.previous()) {
        if (blok.length() - 1 <= NajdluzszyAkapitKomunikatu)
            continue;
        const int poczatek = blok.position();
        const QList<qsizetype> podzial = PodzialAkapitu(blok.text());
        for (qsizetype i = podzial.size() - 1; i >= 0; --i) {
            k.setPosition(poczatek + int(podzial.at(i)));
            k.insertBlock();
        }
    }
    k.endEditBlock();
}

// A plain text with every line longer than NajdluzszyAkapitKomunikatu broken as
// PodzialAkapitu says.
QString TekstWAkapitach(const QString &tekst)
{
    QString wynik;
    wynik.reserve(tekst.size() + tekst.size() / NajdluzszyAkapitKomunikatu + 1);
    qsizetype poczatek = 0;
    while (poczatek <= tekst.size()) {
        qsizetype koniec = tekst.indexOf(QLatin1Char('\n'), poczatek);
        if (koniec < 0)
            koniec = tekst.size();
        const QString wiersz = tekst.mid(poczatek, koniec - poczatek);
        qsizetype od = 0;
        for (qsizetype podzial : PodzialAkapitu(wiersz)) {
            wynik += QStringView(wiersz).mid(od, podzial - od);
            wynik += QLatin1Char('\n');
            od = podzial;
        }
        wynik += QStringView(wiersz).mid(od);
        if (koniec < tekst.size())
            wynik += QLatin1Char('\n');
        poczatek = koniec + 1;
    }
    return wynik;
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
    // a run of text without a blank wraps at the window's edge like any other
    RxRichEdit1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
            RxRichEdit1->setPlainText(TekstWAkapitach(ZCp1250(tresc)));
        }
    } else {
        RxRichEdit1->setPlainText(TekstWAkapitach(ZCp1250(tresc)));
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
