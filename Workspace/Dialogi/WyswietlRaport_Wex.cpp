/*
 * Shows a text report, RTF or plain, in a text field that treats addresses written in the text as
 * links. One pattern serves both the highlighter, which only paints matches, and LaczeW, which
 * maps a mouse point to an address. Mouse release and move use LaczeW to open the link or change
 * the cursor. PokazRaportTekstowy builds the dialog, applies the caller's size, font and colour,
 * then calls Wczytaj and runs it modally.
 */
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Uslugi/Powloka.h"

#include "Dialogi/CzytnikRtf.h"
#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Cp1250.h"
#include "Ustawienia/Style.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>


namespace {

const QRegularExpression &WzorLacza()
{
    static const QRegularExpression wzor(QStringLiteral("(?:https?://|mailto:|www\\.)[^\\s<>\"\\x{2028}\\x{2029}]+"),
                                         QRegularExpression::CaseInsensitiveOption);
    return wzor;
}

// The address found in plain text without the punctuation that ends a sentence.
QString BezKoncowejInterpunkcji(QString t)
{
    // Example: a match ending in ")" then "." loses both characters, one per pass of the loop.
    while (!t.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(t.back()))
        t.chop(1);
    return t;
}

QUrl AdresZTekstu(const QString &t)
{
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t);
    return QUrl(t);
}

// Addresses written in the text are shown as links.
class PodswietlanieLaczy : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &tekst) override
    {
        QTextCharFormat f;
        f.setForeground(QColor(0, 0, 255));
        f.setFontUnderline(true);
        auto it = WzorLacza().globalMatch(tekst);
        while (it.hasNext()) {
            const auto m = it.next();
            // Only the part left after trimming is formatted, so trailing punctuation keeps the
            // text's own look.
            setFormat(int(m.capturedStart()), int(BezKoncowejInterpunkcji(m.captured()).size()), f);
        }
    }
};

} // namespace

PoleRaportu::PoleRaportu(QWidget *rodzic)
    : QTextEdit(rodzic)
{
    setAcceptRichText(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    new PodswietlanieLaczy(document());
}

bool PoleRaportu::OtworzLacze(const QUrl &adres)
{
    const QString s = adres.scheme().toLower();
    // Only http, https and mailto addresses are opened. Any other scheme, or an invalid address,
    // gives false without calling OtworzAdres.
    if (!adres.isValid() || (s != QLatin1String("http") && s != QLatin1String("https") && s != QLatin1String("mailto")))
        return false;
    return OtworzAdres(adres);
}

QUrl PoleRaportu::LaczeW(const QPoint &punkt) const
{
    // A hyperlink carried by loaded rich text is used before the pattern is tried.
    const QString kotwica = anchorAt(punkt);
    if (!kotwica.isEmpty())
        return QUrl(kotwica);
    // the character under the point: left or right of the nearest cursor position
    const QTextCursor c = cursorForPosition(punkt);
    const QTextBlock blok = c.block();
    int znak = c.position() - blok.position();
    // Example: a click on the left half of the sixth character gets the cursor before it, at
    // position 5. A click on its right half gets position 6, which lies right of the point, so
    // znak drops back to 5.
    if (punkt.x() < cursorRect(c).x())
        --znak;
    // A block's length counts its closing separator, so the last character is at length - 2. A
    // point past the line's end finds no link.
    if (znak < 0 || znak >= blok.length() - 1)
        return {};
    auto it = WzorLacza().globalMatch(blok.text());
    while (it.hasNext()) {
        const auto m = it.next();
        const QString adres = BezKoncowejInterpunkcji(m.captured());
        if (znak >= m.capturedStart() && znak < m.capturedStart() + adres.size())
            return AdresZTekstu(adres);
    }
    return {};
}

void PoleRaportu::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    // The base handler runs first, so the selection is current: releasing after dragging a
    // selection over a link does not open it.
    if (e->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QUrl adres = LaczeW(e->position().toPoint());
    if (!adres.isEmpty())
        OtworzLacze(adres);
}

void PoleRaportu::mouseMoveEvent(QMouseEvent *e)
{
    QTextEdit::mouseMoveEvent(e);
    // The mouse tracking set in the constructor makes this run with no button held, so the pointer
    // turns into a hand while hovering over a link.
    viewport()->setCursor(LaczeW(e->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

TfrmWyswietlRaport::TfrmWyswietlRaport(QWidget *rodzic)
    : QDialog(rodzic)
{
    // the plain look whatever the program's style
    UstawStylOkna(this, QStringLiteral("Windows"));
    resize(600, 400);
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(8, 8, 8, 0);
    uklad->setSpacing(4);
    reRaport = new PoleRaportu(this);
    reRaport->setFont(Czcionka(QStringLiteral("Tahoma"), 13));
    QPalette p = reRaport->palette();
    p.setColor(QPalette::Base, KolorBGR(0xD5FFFF));
    p.setColor(QPalette::Text, Qt::black);
    reRaport->setPalette(p);
    uklad->addWidget(reRaport, 1);
    bbtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    bbtnZamknij->setFont(Czcionka(bbtnZamknij->font().family(), 16, true));
    bbtnZamknij->setMinimumHeight(32);
    uklad->addWidget(bbtnZamknij);
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmWyswietlRaport::Wczytaj(const QString &plik, const QString &tekst)
{
    reRaport->clear();
    // a run without a blank is broken into lines: laid out whole it could take minutes
    if (!tekst.isEmpty()) {
        // Text given directly is used before the file. RTF is recognised by its opening "{\rtf",
        // and if WczytajRtf fails, the text is shown as plain text instead.
        if (tekst.startsWith(QLatin1String("{\\rtf")) && WczytajRtf(tekst, reRaport->document()))
            PodzielCiagiBezOdstepow(reRaport->document());
        else
            reRaport->setPlainText(PodzielCiagiBezOdstepow(tekst));
    } else if (!plik.isEmpty() && QFileInfo(plik).isFile()) {
        QFile f(plik);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray dane = f.readAll();
        if (dane.startsWith("{\\rtf") && WczytajRtf(dane, reRaport->document())) {
            PodzielCiagiBezOdstepow(reRaport->document());
            return;
        }
        // plain text: UTF-8 when the file is valid UTF-8, else the Windows code page
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString t = utf8.decode(dane);
        // Any invalid UTF-8 sequence sends the whole file to ZCp1250 instead.
        if (utf8.hasError())
            t = ZCp1250(dane);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        reRaport->setPlainText(PodzielCiagiBezOdstepow(t));
    }
    reRaport->moveCursor(QTextCursor::Start);
}

void PokazRaportTekstowy(const QString &plik, const QString &tekst, const QString &tytul, int szerokosc,
                         int wysokosc, const QString &czcionka, int rozmiarCzcionki, const QColor &kolor)
{
    auto okno = std::make_unique<TfrmWyswietlRaport>(OknoWlasciciela());
    okno->setWindowTitle(tytul);
    // A size of zero or less keeps the dialog's 600 by 400 in that dimension.
    if (szerokosc > 0 || wysokosc > 0)
        okno->resize(szerokosc > 0 ? szerokosc : okno->width(), wysokosc > 0 ? wysokosc : okno->height());
    QFont f = okno->reRaport->font();
    if (!czcionka.isEmpty())
        f.setFamily(czcionka);
    if (rozmiarCzcionki > 0)
        f.setPointSize(rozmiarCzcionki);
    okno->reRaport->setFont(f);
    // The document's default font is set too, so plain text loaded by Wczytaj takes the chosen
    // family and size.
    okno->reRaport->document()->setDefaultFont(f);
    if (kolor.isValid()) {
        QPalette p = okno->reRaport->palette();
        p.setColor(QPalette::Base, kolor);
        okno->reRaport->setPalette(p);
    }
    okno->Wczytaj(plik, tekst);
    okno->exec();
}
