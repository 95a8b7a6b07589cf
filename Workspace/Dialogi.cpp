/*
 * Modal dialogs of the program and a small RTF reader. The dialogs are the print question, the PLN
 * correction, the choice among up to MaksOdpowiedzi answers and a text viewer whose addresses open
 * as links. Each public function builds its dialog over OknoWlasciciela, runs it with exec and
 * reads the result back after it closes. The viewer loads RTF through WczytajRtf. CzytnikRtf scans
 * the RTF one character at a time and keeps a stack of group states. It collects runs of equally
 * formatted text and writes each run through a cursor, mapping byte escapes through the code page
 * of the current font.
 */
#include "Dialogi.h"

#include "Cp1250.h"
#include "Pieniadze.h"
#include "Style.h"
#include "Wyszukiwanie.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringDecoder>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// The window the dialogs belong to: the active window, else the main window.
QWidget *OknoWlasciciela()
{
    // A modal dialog comes first, so a new dialog stacks above it; then the active window; then
    // the first visible main window; nullptr leaves the dialog without a parent.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

// Auto-fill makes the widget paint its own Window colour instead of showing the parent's
// background.
void UstawTlo(QWidget *w, const QColor &kolor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The size is given in pixels, not points.
QFont Czcionka(const QString &nazwa, int piksele, bool pogrubiona = false)
{
    QFont f(nazwa);
    f.setPixelSize(piksele);
    f.setBold(pogrubiona);
    return f;
}

} // namespace

// =============================================================================================
// Print question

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
    // The default question; UstawPytanie replaces it before the dialog is shown.
    lblPytanie = new QLabel(QStringLiteral("Czy drukować dokument"), this);
    lblPytanie->setFont(Czcionka(QStringLiteral("Tahoma"), 16));
    lblPytanie->setAlignment(Qt::AlignCenter);
    lblPytanie->setWordWrap(true);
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

    // Preview printing is the default, so Enter chooses it.
    bbtnPodglad->setDefault(true);
    bbtnPodglad->setFocus();
    // Each print button sets both flags before accepting, so the outcome does not depend on an
    // earlier click; Anuluj only rejects.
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

// Returns true when a way of printing was chosen. Both flags false with true means print from
// preview; on cancel both outputs are false.
bool PytanieOWydruk(const QString &pytanie, bool &bezposredni, bool &pdf)
{
    auto okno = std::make_unique<TfrmPytanieWydruk>(OknoWlasciciela());
    okno->UstawPytanie(pytanie);
    const bool wynik = okno->exec() == QDialog::Accepted;
    // The flags are read after exec and masked with the result, so a rejected dialog always yields
    // false.
    bezposredni = wynik && okno->WydrukBezposredni;
    pdf = wynik && okno->WydrukPDF;
    return wynik;
}

// =============================================================================================
// PLN correction

TfrmWartPLNKorekta::TfrmWartPLNKorekta(QWidget *rodzic)
    : QDialog(rodzic)
{
    setWindowTitle(QStringLiteral("Korekta PLN"));
    auto *uklad = new QVBoxLayout(this);
    auto *etykieta = new QLabel(QStringLiteral("Korekta PLN (+/-)"), this);
    uklad->addWidget(etykieta);
    rxceKorekta = new QLineEdit(this);
    rxceKorekta->setAlignment(Qt::AlignRight);
    etykieta->setBuddy(rxceKorekta);
    // The separator is escaped because it goes into a pattern. The validator takes an optional
    // sign, up to three integer digits and up to two decimals after '.' or the locale separator,
    // e.g. "-12,5" or "+3.75". Every part is optional, so an empty field or a lone "-" also passes
    // and Wartosc reads it as 0.
    const QString sep = QRegularExpression::escape(QString(SeparatorDziesietny()));
    rxceKorekta->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-+]?\\d{0,3}((?:\\.|%1)\\d{0,2})?$").arg(sep)), rxceKorekta));
    uklad->addWidget(rxceKorekta);
    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnOK->setDefault(true);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // the field shows its value formatted once the user leaves it
    connect(rxceKorekta, &QLineEdit::editingFinished, this, [this] {
        // When the user leaves the field, the typed text is replaced by the parsed, rounded and
        // bounded value with two decimals.
        rxceKorekta->setText(KwotaNaTekst(Wartosc(), 2));
    });
    UstawWartosc(0);
}

void TfrmWartPLNKorekta::UstawWartosc(Money kwota)
{
    // A value outside ±KorektaPLNMaks is shown at the nearest bound.
    kwota = qBound(-KorektaPLNMaks, kwota, KorektaPLNMaks);
    rxceKorekta->setText(KwotaNaTekst(kwota, 2));
}

Money TfrmWartPLNKorekta::Wartosc() const
{
    // Spaces and non-breaking spaces are removed as group separators and '.' becomes the locale
    // separator before parsing. Text that does not parse counts as 0. The result is rounded to two
    // places and bounded like UstawWartosc.
    QString t = rxceKorekta->text();
    t.remove(QChar(0xA0));
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char('.'), SeparatorDziesietny());
    Money x = 0;
    if (!TekstNaKwoteCztery(t, SeparatorDziesietny(), &x))
        x = 0;
    return qBound(-KorektaPLNMaks, Zaokraglij(2, x), KorektaPLNMaks);
}

// kwota is in-out: the dialog opens with it, and it is overwritten only when the dialog is
// accepted.
bool PodajKorektePLN(Money &kwota)
{
    auto okno = std::make_unique<TfrmWartPLNKorekta>(OknoWlasciciela());
    okno->UstawWartosc(kwota);
    if (okno->exec() != QDialog::Accepted)
        return false;
    kwota = okno->Wartosc();
    return true;
}

// =============================================================================================
// Choice among answers

QStringList OdpowiedziWyboru(const QString &lista)
{
    // Only the first 255 characters count. The number of answers is the count of '#' plus one, at
    // most MaksOdpowiedzi, e.g. "Tak#Nie#Anuluj" gives three. Every answer but the last of the cap
    // is cut with WytnijToken; the last takes whatever reszta still holds, '#' included. An empty
    // list gives one empty answer.
    QString reszta = lista.left(255);
    const int ile = qMin(int(reszta.count(QLatin1Char('#'))) + 1, TfrmIfy::MaksOdpowiedzi);
    QStringList wynik;
    for (int i = 1; i <= ile; ++i) {
        if (i < TfrmIfy::MaksOdpowiedzi)
            wynik << WytnijToken(reszta, QLatin1Char('#'));
        else
            wynik << reszta;
    }
    return wynik;
}

// All MaksOdpowiedzi rows are built once; Ustaw hides the ones a question does not use.
TfrmIfy::TfrmIfy(QWidget *rodzic)
    : QDialog(rodzic)
{
    UstawTlo(this, Qt::white);
    auto *uklad = new QVBoxLayout(this);
    // A fixed-size layout makes the dialog shrink to the rows left visible.
    uklad->setSizeConstraint(QLayout::SetFixedSize);
    uklad->setContentsMargins(0, 0, 0, 8);
    uklad->setSpacing(0);

    auto *panel = new QFrame(this);
    UstawTlo(panel, KolorBGR(0xCCFFFF));
    auto *ukladPanelu = new QVBoxLayout(panel);
    ukladPanelu->setContentsMargins(12, 12, 12, 12);
    lblPytanie = new QLabel(panel);
    lblPytanie->setWordWrap(true);
    lblPytanie->setAlignment(Qt::AlignCenter);
    lblPytanie->setFixedWidth(400);
    QPalette p = lblPytanie->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblPytanie->setPalette(p);
    ukladPanelu->addWidget(lblPytanie);
    uklad->addWidget(panel);

    for (int i = 1; i <= MaksOdpowiedzi; ++i) {
        auto *pasek = new QWidget(this);
        auto *ukladPaska = new QHBoxLayout(pasek);
        ukladPaska->setContentsMargins(0, 6, 0, 0);
        auto *b = new QPushButton(pasek);
        b->setFixedWidth(257);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setObjectName(QStringLiteral("btnOdpowiedz%1").arg(i));
        ukladPaska->addStretch();
        ukladPaska->addWidget(b);
        ukladPaska->addStretch();
        // A button ends the dialog with its 1-based number as the result code, so exec returns the
        // chosen answer.
        connect(b, &QPushButton::clicked, this, [this, i] { done(i); });
        uklad->addWidget(pasek);
        Paski << pasek;
        Przyciski << b;
    }
}

void TfrmIfy::Ustaw(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki)
{
    setWindowTitle(tytul);
    lblPytanie->setText(pytanie);
    QFont f(QStringLiteral("Tahoma"));
    // A size of 0 or less keeps Tahoma's default size.
    if (rozmiarCzcionki > 0)
        f.setPointSize(rozmiarCzcionki);
    lblPytanie->setFont(f);
    const QStringList lista = OdpowiedziWyboru(odpowiedzi);
    for (int i = 0; i < MaksOdpowiedzi; ++i) {
        if (i < lista.size())
            Przyciski[i]->setText(lista[i]);
        // Rows past the end of the list are hidden, and their buttons keep their old captions.
        Paski[i]->setVisible(i < lista.size());
    }
    if (!lista.isEmpty())
        Przyciski.first()->setFocus();
}

int WyborOpcji(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki)
{
    auto okno = std::make_unique<TfrmIfy>(OknoWlasciciela());
    okno->Ustaw(pytanie, tytul, odpowiedzi, rozmiarCzcionki);
    const int wynik = okno->exec();
    // Any other result code, such as the 0 of a dialog closed with Escape, becomes 0 (no answer).
    return wynik >= 1 && wynik <= TfrmIfy::MaksOdpowiedzi ? wynik : 0;
}

// =============================================================================================
// Text viewer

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
    // Only the trimmed length is formatted from the match's start, so a trailing full stop stays
    // plain text.
    void highlightBlock(const QString &tekst) override
    {
        QTextCharFormat f;
        f.setForeground(QColor(0, 0, 255));
        f.setFontUnderline(true);
        auto it = WzorLacza().globalMatch(tekst);
        while (it.hasNext()) {
            const auto m = it.next();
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
    // Tracking on the viewport delivers mouse moves without a pressed button, so the cursor shape
    // can follow links.
    viewport()->setMouseTracking(true);
    // The highlighter is parented to the document and is deleted with it.
    new PodswietlanieLaczy(document());
}

bool PoleRaportu::OtworzLacze(const QUrl &adres)
{
    const QString s = adres.scheme().toLower();
    // Only http, https and mailto addresses are passed to the desktop; any other scheme, including
    // one taken from an RTF anchor, returns false without opening.
    if (!adres.isValid() || (s != QLatin1String("http") && s != QLatin1String("https") && s != QLatin1String("mailto")))
        return false;
    return QDesktopServices::openUrl(adres);
}

QUrl PoleRaportu::LaczeW(const QPoint &punkt) const
{
    // Anchors written by the RTF reader for hyperlink fields are checked first; plain-text
    // addresses are searched only after that.
    const QString kotwica = anchorAt(punkt);
    if (!kotwica.isEmpty())
        return QUrl(kotwica);
    // the character under the point: left or right of the nearest cursor position
    const QTextCursor c = cursorForPosition(punkt);
    const QTextBlock blok = c.block();
    int znak = c.position() - blok.position();
    // cursorForPosition gives the nearest boundary between characters. E.g. a click on the left
    // half of character 5 gives position 5 with the point to the right, so 5 stays. A click on its
    // right half gives position 6 with the point to the left, so it becomes 5.
    if (punkt.x() < cursorRect(c).x())
        --znak;
    // length() includes the block's end separator, so length()-1 characters are real; a point
    // before the first or after the last character has no link.
    if (znak < 0 || znak >= blok.length() - 1)
        return {};
    auto it = WzorLacza().globalMatch(blok.text());
    while (it.hasNext()) {
        const auto m = it.next();
        const QString adres = BezKoncowejInterpunkcji(m.captured());
        // The character must lie within the trimmed address, so the punctuation after it is not
        // clickable.
        if (znak >= m.capturedStart() && znak < m.capturedStart() + adres.size())
            return AdresZTekstu(adres);
    }
    return {};
}

void PoleRaportu::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    // The base handler runs first. Only a left click that leaves no selection opens a link, so
    // dragging to select text over an address does not open it.
    if (e->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QUrl adres = LaczeW(e->position().toPoint());
    if (!adres.isEmpty())
        OtworzLacze(adres);
}

void PoleRaportu::mouseMoveEvent(QMouseEvent *e)
{
    QTextEdit::mouseMoveEvent(e);
    // The pointing hand marks a link under the mouse.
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
    // A given text wins over the file. A text starting with the RTF header is read as RTF and
    // falls back to plain text when the reader refuses it.
    if (!tekst.isEmpty()) {
        if (!tekst.startsWith(QLatin1String("{\\rtf")) || !WczytajRtf(tekst, reRaport->document()))
            reRaport->setPlainText(tekst);
    } else if (!plik.isEmpty() && QFileInfo(plik).isFile()) {
        QFile f(plik);
        // A file that cannot be opened leaves the field empty.
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray dane = f.readAll();
        if (dane.startsWith("{\\rtf") && WczytajRtf(dane, reRaport->document()))
            return;
        // plain text: UTF-8 when the file is valid UTF-8, else the Windows code page
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString t = utf8.decode(dane);
        // When the bytes are not valid UTF-8 the whole file is decoded from the Windows code page
        // instead.
        if (utf8.hasError())
            t = ZCp1250(dane);
        // CRLF becomes a single line break.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        reRaport->setPlainText(t);
    }
    // The view starts at the beginning of the text.
    reRaport->moveCursor(QTextCursor::Start);
}

void PokazRaportTekstowy(const QString &plik, const QString &tekst, const QString &tytul, int szerokosc,
                         int wysokosc, const QString &czcionka, int rozmiarCzcionki, const QColor &kolor)
{
    auto okno = std::make_unique<TfrmWyswietlRaport>(OknoWlasciciela());
    okno->setWindowTitle(tytul);
    // A width or height of zero or less keeps the dialog's own size (600x400) on that side.
    if (szerokosc > 0 || wysokosc > 0)
        okno->resize(szerokosc > 0 ? szerokosc : okno->width(), wysokosc > 0 ? wysokosc : okno->height());
    QFont f = okno->reRaport->font();
    if (!czcionka.isEmpty())
        f.setFamily(czcionka);
    if (rozmiarCzcionki > 0)
        f.setPointSize(rozmiarCzcionki);
    okno->reRaport->setFont(f);
    // The document's default font is set too, so plain text loaded later uses the chosen family
    // and size. RTF runs set their own point size in Wypisz.
    okno->reRaport->document()->setDefaultFont(f);
    // An invalid colour, as a default-constructed QColor, keeps the viewer's own background.
    if (kolor.isValid()) {
        QPalette p = okno->reRaport->palette();
        p.setColor(QPalette::Base, kolor);
        okno->reRaport->setPalette(p);
    }
    okno->Wczytaj(plik, tekst);
    okno->exec();
}

// =============================================================================================
// RTF reader

namespace {

// A single-byte code page as a table of 256 characters.
struct StronaKodowa
{
    QChar znaki[256];
};

StronaKodowa Tablica(int numer)
{
    StronaKodowa wynik;
    // Every byte 0..255 is decoded once through ZCp1250 to build the table.
    QByteArray wszystkie(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        wszystkie[i] = char(i);
    const QString cp1250 = ZCp1250(wszystkie);
    for (int i = 0; i < 256; ++i) {
        // A position the decoder did not fill is U+FFFD.
        const QChar z1250 = i < cp1250.size() ? cp1250.at(i) : QChar(0xFFFD);
        // the typographic characters of 0x80..0x9F are the same in cp1252 and cp1250
        wynik.znaki[i] = numer == 1250 || (i >= 0x80 && i < 0xA0 && z1250 != QChar(0xFFFD)) ? z1250 : QChar(i);
    }
    return wynik;
}

const StronaKodowa &Strona(int numer)
{
    // Both tables are built on first use and shared by every reader afterwards.
    static const StronaKodowa cp1250 = Tablica(1250);
    static const StronaKodowa cp1252 = Tablica(1252);
    return numer == 1250 ? cp1250 : cp1252;
}

// The code page of a font's character set; 0: the document's.
int StronaZestawu(int fcharset)
{
    // fcharset 238 maps to cp1250 and 0 to cp1252; any other set gives 0, and StronaZnaku then
    // uses the document's code page.
    switch (fcharset) {
    case 238: return 1250; // East European
    case 0: return 1252;   // Western
    default: return 0;
    }
}

class CzytnikRtf
{
public:
    // bajty is true when the text came from bytes via Latin-1, so that characters 0x80..0xFF are
    // raw bytes still to be mapped through a code page.
    CzytnikRtf(const QString &rtf, bool bajty, QTextDocument *d)
        : m_rtf(rtf), m_bajty(bajty), m_kursor(d)
    {
    }

    bool Czytaj()
    {
        if (!m_rtf.startsWith(QLatin1String("{\\rtf")))
            return false;
        // The document is emptied and the cursor put back at its start before anything is written.
        m_kursor.document()->clear();
        m_kursor = QTextCursor(m_kursor.document());
        m_stos.clear();
        Stan s;
        const qsizetype n = m_rtf.size();
        for (m_i = 0; m_i < n;) {
            const QChar c = m_rtf.at(m_i);
            if (c == QLatin1Char('{')) {
                // The run read so far is written before the group starts, so it keeps its own
                // format.
                Wypisz();
                m_stos.push_back(s);
                ++m_i;
                // \* applies only to the group it opens; the new group starts without it.
                s.gwiazdka = false;
            } else if (c == QLatin1Char('}')) {
                Wypisz();
                ++m_i;
                // The '}' that closes the outermost group ends the reading; anything after it is
                // ignored.
                if (m_stos.isEmpty())
                    break;
                const Stan zamykany = s;
                s = m_stos.takeLast();
                // Zamknij receives the closed state and the restored parent, which it needs to
                // finish a font entry or a field instruction.
                Zamknij(zamykany, s);
            } else if (c == QLatin1Char('\\')) {
                SterowanieOd(s);
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++m_i;
            } else {
                ++m_i;
                if (s.pominSkip > 0) {
                    --s.pominSkip;
                    continue;
                }
                // In byte mode a character from 0x80 to 0xFF is a byte and is mapped through the
                // code page of the current font.
                Znak(s, m_bajty && c.unicode() >= 0x80 && c.unicode() < 0x100
                            ? Strona(StronaZnaku(s)).znaki[c.unicode()]
                            : c);
            }
        }
        Wypisz();
        return true;
    }

private:
    // Where the characters of a group go: visible text, nowhere, the font table, the colour table,
    // a field instruction, or a field result.
    enum class Cel { Tekst, Pomin, Czcionki, Kolory, PoleInstrukcja, PoleWynik };

    // The state of one group, saved on '{' and restored on '}', so formatting set inside a group
    // ends with it.
    struct Stan
    {
        Cel cel = Cel::Tekst;
        bool gwiazdka = false;
        bool pogrubienie = false, kursywa = false, podkreslenie = false;
        // 24 half points is 12 pt, since Wypisz divides by 2.
        int rozmiar = 24;   // half points
        int kolor = 0;
        int czcionka = -1;
        int uc = 1;
        int pominSkip = 0;  // characters still to skip after \u
        Qt::Alignment wyrownanie = Qt::AlignLeft;
        QString lacze;      // the address of the hyperlink field being read
    };

    int StronaZnaku(const Stan &s) const
    {
        // The group's font, else the \deff font. That font's code page is used, else the
        // document's \ansicpg page when the font has no known charset.
        const int czcionka = s.czcionka >= 0 ? s.czcionka : m_czcionkaDomyslna;
        const int strona = m_zestawy.value(czcionka, 0);
        return strona ? strona : m_stronaDokumentu;
    }

    void Zamknij(const Stan &zamykany, Stan &rodzic)
    {
        if (zamykany.cel == Cel::Czcionki) {
            // the end of one font entry, or of the whole table
            if (m_biezacaCzcionka >= 0 && m_biezacyZestaw >= 0)
                m_zestawy.insert(m_biezacaCzcionka, StronaZestawu(m_biezacyZestaw));
            m_biezacyZestaw = -1;
            if (rodzic.cel != Cel::Czcionki)
                m_biezacaCzcionka = -1;
        } else if (zamykany.cel == Cel::PoleInstrukcja && rodzic.cel != Cel::PoleInstrukcja) {
            static const QRegularExpression wzor(QStringLiteral("HYPERLINK\\s+\"([^\"]*)\""));
            const auto m = wzor.match(m_instrukcja);
            // An instruction such as HYPERLINK "address" gives the address; any other field gives
            // no link.
            m_laczePola = m.hasMatch() ? m.captured(1) : QString();
        }
    }

    void SterowanieOd(Stan &s)
    {
        const qsizetype n = m_rtf.size();
        ++m_i; // the backslash
        if (m_i >= n)
            return;
        const QChar c = m_rtf.at(m_i);
        // A control symbol is a backslash and one non-letter; control words consist of ASCII
        // letters only.
        if (!(c.isLetter() && c.unicode() < 0x80)) {
            ++m_i;
            switch (c.unicode()) {
            case '\'': {
                const QString hex = m_rtf.mid(m_i, 2);
                m_i += 2;
                bool ok = false;
                const int bajt = hex.toInt(&ok, 16);
                if (s.pominSkip > 0) {
                    --s.pominSkip;
                    return;
                }
                if (ok)
                    Znak(s, Strona(StronaZnaku(s)).znaki[bajt & 0xFF]);
                return;
            }
            case '*':
                // A group marked by \* is skipped, except the words Slowo checks before the mark
                // (fonttbl, colortbl, fldinst, fldrslt, field).
                s.gwiazdka = true;
                return;
            // An escaped backslash or brace is literal text.
            case '\\': case '{': case '}':
                if (s.pominSkip > 0) {
                    --s.pominSkip;
                    return;
                }
                Znak(s, c);
                return;
            case '~':
                Znak(s, QChar(0xA0));
                return;
            case '_':
                Znak(s, QChar(0x2011));
                return;
            // A backslash before a line break is a paragraph break.
            case '\r': case '\n':
                Akapit(s);
                return;
            default:
                return; // \- \: \| and the like
            }
        }
        // The word runs over ASCII letters. An optional parameter follows: '-' or a digit, then
        // digits. One space after it is the delimiter and is consumed. E.g. "\fs28 Ala" gives word
        // fs with parameter 28, and reading resumes at 'A'; "\b0" gives b with 0.
        qsizetype k = m_i;
        while (k < n && m_rtf.at(k).isLetter() && m_rtf.at(k).unicode() < 0x80)
            ++k;
        const QString slowo = m_rtf.mid(m_i, k - m_i);
        bool maParametr = false;
        int parametr = 0;
        qsizetype p = k;
        if (p < n && (m_rtf.at(p) == QLatin1Char('-') || m_rtf.at(p).isDigit())) {
            qsizetype q = p + 1;
            while (q < n && m_rtf.at(q).isDigit())
                ++q;
            // A lone '-' does not parse, so maParametr stays false.
            parametr = m_rtf.mid(p, q - p).toInt(&maParametr);
            p = q;
        }
        if (p < n && m_rtf.at(p) == QLatin1Char(' '))
            ++p;
        m_i = p;
        Slowo(s, slowo, maParametr, parametr);
    }

    void Slowo(Stan &s, const QString &slowo, bool maParametr, int parametr)
    {
        // destinations
        static const QStringList pomijane = {
            QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("header"),
            QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"), QStringLiteral("footer"),
            QStringLiteral("footerl"), QStringLiteral("footerr"), QStringLiteral("footerf"), QStringLiteral("object"),
            QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
            QStringLiteral("generator"), QStringLiteral("xmlnstbl"), QStringLiteral("themedata"),
            QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
            QStringLiteral("fonttbl") /* handled below */, QStringLiteral("filetbl"), QStringLiteral("revtbl"),
            QStringLiteral("footnote"), QStringLiteral("annotation"), QStringLiteral("bkmkstart"),
            QStringLiteral("bkmkend"), QStringLiteral("nonshppict"), QStringLiteral("shp")};
        // The font table, colour table and field words are handled before the skip list and the \*
        // mark, so groups such as {\*\fldinst ...} are still read.
        if (slowo == QLatin1String("fonttbl")) {
            s.cel = Cel::Czcionki;
            return;
        }
        if (slowo == QLatin1String("colortbl")) {
            s.cel = Cel::Kolory;
            // A new colour table starts empty; each entry is ended by ';' in Znak.
            m_kolory.clear();
            m_nowyKolor = QColor(0, 0, 0);
            m_kolorPusty = true;
            return;
        }
        if (slowo == QLatin1String("fldinst")) {
            s.cel = Cel::PoleInstrukcja;
            m_instrukcja.clear();
            return;
        }
        if (slowo == QLatin1String("fldrslt")) {
            // A result inside a skipped group stays skipped. Otherwise it takes the link of the
            // instruction that just closed.
            s.cel = s.cel == Cel::Pomin ? Cel::Pomin : Cel::PoleWynik;
            s.lacze = m_laczePola;
            return;
        }
        if (slowo == QLatin1String("field")) {
            // Each \field starts without a link, so an earlier field's address does not carry
            // over.
            m_laczePola.clear();
            return;
        }
        // The skipped state is copied into nested groups on '{', so their whole content is
        // dropped.
        if (pomijane.contains(slowo) || s.gwiazdka) {
            s.cel = Cel::Pomin;
            return;
        }
        if (s.cel == Cel::Czcionki) {
            // Each new \f stores the previous entry, which covers tables that do not put each
            // entry in its own group.
            if (slowo == QLatin1String("f") && maParametr) {
                if (m_biezacaCzcionka >= 0 && m_biezacyZestaw >= 0)
                    m_zestawy.insert(m_biezacaCzcionka, StronaZestawu(m_biezacyZestaw));
                m_biezacaCzcionka = parametr;
                m_biezacyZestaw = -1;
            } else if (slowo == QLatin1String("fcharset")) {
                m_biezacyZestaw = parametr;
            }
            return;
        }
        if (s.cel == Cel::Kolory) {
            if (slowo == QLatin1String("red"))
                m_nowyKolor.setRed(qBound(0, parametr, 255));
            else if (slowo == QLatin1String("green"))
                m_nowyKolor.setGreen(qBound(0, parametr, 255));
            else if (slowo == QLatin1String("blue"))
                m_nowyKolor.setBlue(qBound(0, parametr, 255));
            // Any word marks the entry as given. E.g. "\red255\green0\blue0;" adds that colour,
            // while a bare ';' adds an invalid QColor, which Wypisz does not apply.
            m_kolorPusty = false;
            return;
        }
        // Past this point, words in skipped groups have no effect.
        if (s.cel == Cel::Pomin)
            return;

        if (slowo == QLatin1String("ansicpg")) {
            // Only 1250 is told apart; every other \ansicpg is read as 1252.
            m_stronaDokumentu = parametr == 1250 ? 1250 : 1252;
        } else if (slowo == QLatin1String("deff")) {
            m_czcionkaDomyslna = parametr;
        } else if (slowo == QLatin1String("u") && maParametr) {
            Znak(s, QChar(ushort(parametr < 0 ? parametr + 65536 : parametr)));
            s.pominSkip = s.uc;
        } else if (slowo == QLatin1String("uc")) {
            s.uc = qMax(0, parametr);
        } else if (slowo == QLatin1String("par") || slowo == QLatin1String("sect") || slowo == QLatin1String("page")
                   || slowo == QLatin1String("row")) {
            // Paragraph, section, page and table-row ends all start a new block.
            Akapit(s);
        } else if (slowo == QLatin1String("line")) {
            // A line break inside the paragraph; the link pattern stops at this character.
            Znak(s, QChar(0x2028));
        } else if (slowo == QLatin1String("tab") || slowo == QLatin1String("cell")) {
            // Table cells come out separated by tabs.
            Znak(s, QLatin1Char('\t'));
        } else if (slowo == QLatin1String("emdash")) {
            Znak(s, QChar(0x2014));
        } else if (slowo == QLatin1String("endash")) {
            Znak(s, QChar(0x2013));
        } else if (slowo == QLatin1String("bullet")) {
            Znak(s, QChar(0x2022));
        } else if (slowo == QLatin1String("lquote")) {
            Znak(s, QChar(0x2018));
        } else if (slowo == QLatin1String("rquote")) {
            Znak(s, QChar(0x2019));
        } else if (slowo == QLatin1String("ldblquote")) {
            Znak(s, QChar(0x201C));
        } else if (slowo == QLatin1String("rdblquote")) {
            Znak(s, QChar(0x201D));
        } else if (slowo == QLatin1String("plain")) {
            // \plain resets weight, slant, underline, size and colour; the font and the link stay.
            Wypisz();
            s.pogrubienie = s.kursywa = s.podkreslenie = false;
            s.rozmiar = 24;
            s.kolor = 0;
        } else if (slowo == QLatin1String("b")) {
            Wypisz();
            // A toggle word without a parameter turns the attribute on; \b0 turns it off.
            s.pogrubienie = !maParametr || parametr != 0;
        } else if (slowo == QLatin1String("i")) {
            Wypisz();
            s.kursywa = !maParametr || parametr != 0;
        } else if (slowo == QLatin1String("ul")) {
            Wypisz();
            s.podkreslenie = !maParametr || parametr != 0;
        } else if (slowo == QLatin1String("ulnone")) {
            Wypisz();
            s.podkreslenie = false;
        } else if (slowo == QLatin1String("fs") && maParametr) {
            Wypisz();
            // \fs0 or a negative size falls back to 24 half points.
            s.rozmiar = parametr > 0 ? parametr : 24;
        } else if (slowo == QLatin1String("cf")) {
            Wypisz();
            s.kolor = parametr;
        } else if (slowo == QLatin1String("f") && maParametr) {
            Wypisz();
            s.czcionka = parametr;
        } else if (slowo == QLatin1String("pard")) {
            // Alignment words change the block under the cursor at once, and the state carries the
            // alignment into later paragraphs.
            s.wyrownanie = Qt::AlignLeft;
            UstawWyrownanie(s);
        } else if (slowo == QLatin1String("qc")) {
            s.wyrownanie = Qt::AlignHCenter;
            UstawWyrownanie(s);
        } else if (slowo == QLatin1String("qr")) {
            s.wyrownanie = Qt::AlignRight;
            UstawWyrownanie(s);
        } else if (slowo == QLatin1String("qj")) {
            s.wyrownanie = Qt::AlignJustify;
            UstawWyrownanie(s);
        } else if (slowo == QLatin1String("ql")) {
            s.wyrownanie = Qt::AlignLeft;
            UstawWyrownanie(s);
        }
    }

    void Znak(Stan &s, QChar c)
    {
        switch (s.cel) {
        case Cel::Tekst:
        case Cel::PoleWynik:
            // A run holds one format. When the new character's format or link differs from the
            // buffered run, that run is written first. Links are compared only in field results,
            // and text outside them never carries a link.
            if (!m_bufor.isEmpty() && !(m_stanBufora.pogrubienie == s.pogrubienie && m_stanBufora.kursywa == s.kursywa
                                        && m_stanBufora.podkreslenie == s.podkreslenie
                                        && m_stanBufora.rozmiar == s.rozmiar && m_stanBufora.kolor == s.kolor
                                        && m_stanBufora.lacze == (s.cel == Cel::PoleWynik ? s.lacze : QString())))
                Wypisz();
            if (m_bufor.isEmpty()) {
                m_stanBufora = s;
                if (s.cel != Cel::PoleWynik)
                    m_stanBufora.lacze.clear();
            }
            m_bufor += c;
            break;
        case Cel::PoleInstrukcja:
            // The instruction text is collected for the HYPERLINK match in Zamknij.
            m_instrukcja += c;
            break;
        case Cel::Kolory:
            // In the colour table only ';' matters; it ends the entry being built.
            if (c == QLatin1Char(';')) {
                m_kolory << (m_kolorPusty ? QColor() : m_nowyKolor);
                m_nowyKolor = QColor(0, 0, 0);
                m_kolorPusty = true;
            }
            break;
        default:
            break;
        }
    }

    void Wypisz()
    {
        if (m_bufor.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontWeight(m_stanBufora.pogrubienie ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_stanBufora.kursywa);
        f.setFontUnderline(m_stanBufora.podkreslenie);
        f.setFontPointSize(m_stanBufora.rozmiar / 2.0);
        // \cf numbers index m_kolory. Index 0, an index past the table or an empty entry keeps the
        // default text colour.
        const QColor kolor = m_kolory.value(m_stanBufora.kolor);
        if (m_stanBufora.kolor > 0 && kolor.isValid())
            f.setForeground(kolor);
        // A linked run is written as an anchor, so anchorAt in PoleRaportu finds its address; it
        // is also forced to blue and underlined.
        if (!m_stanBufora.lacze.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(m_stanBufora.lacze);
            f.setForeground(QColor(0, 0, 255));
            f.setFontUnderline(true);
        }
        // The buffer is cleared after each write, so Znak starts a new run with the next
        // character's state.
        m_kursor.insertText(m_bufor, f);
        m_bufor.clear();
    }

    void Akapit(const Stan &s)
    {
        // Breaks inside tables, fields' instructions and skipped groups write nothing.
        if (s.cel != Cel::Tekst && s.cel != Cel::PoleWynik)
            return;
        Wypisz();
        m_kursor.insertBlock();
        UstawWyrownanie(s);
    }

    void UstawWyrownanie(const Stan &s)
    {
        // Outside visible text the cursor's block is left as it is.
        if (s.cel != Cel::Tekst && s.cel != Cel::PoleWynik)
            return;
        QTextBlockFormat b = m_kursor.blockFormat();
        b.setAlignment(s.wyrownanie);
        m_kursor.setBlockFormat(b);
    }

    QString m_rtf;
    bool m_bajty;
    QTextCursor m_kursor;
    // The read position, shared by Czytaj and SterowanieOd, which moves it past each control word.
    qsizetype m_i = 0;
    QList<Stan> m_stos;
    QString m_bufor;
    // The group state of the buffered run, used when the run is written.
    Stan m_stanBufora;
    int m_stronaDokumentu = 1252;
    int m_czcionkaDomyslna = -1;
    // A font number maps to its code page: 1250, 1252, or 0 for the document's.
    QHash<int, int> m_zestawy;      // font -> code page
    int m_biezacaCzcionka = -1;
    int m_biezacyZestaw = -1;
    // The colour table in order, so the list index is the \cf number.
    QList<QColor> m_kolory;
    QColor m_nowyKolor;
    bool m_kolorPusty = true;
    QString m_instrukcja;
    QString m_laczePola;
};

} // namespace

bool WczytajRtf(const QByteArray &rtf, QTextDocument *dokument)
{
    if (!dokument || !rtf.startsWith("{\\rtf"))
        return false;
    // Latin-1 keeps every byte as one character from 0 to 255, which the reader then maps through
    // the code pages.
    CzytnikRtf c(QString::fromLatin1(rtf), true, dokument);
    return c.Czytaj();
}

bool WczytajRtf(const QString &rtf, QTextDocument *dokument)
{
    if (!dokument || !rtf.startsWith(QLatin1String("{\\rtf")))
        return false;
    // Text given as a string is taken as Unicode already; only \' escapes go through a code page.
    // Both overloads return false for a null document or a missing {\rtf header, and true
    // otherwise.
    CzytnikRtf c(rtf, false, dokument);
    return c.Czytaj();
}
