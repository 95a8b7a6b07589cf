/*
 * Parses RTF text into a QTextDocument in one forward pass, and splits long runs with no blank so
 * that views can wrap them. CzytnikRtf reads the text character by character and keeps a Stan for
 * each open group on a stack. Control words change that state or fill the font table, the colour
 * table and the field instruction. Plain characters go through Znak into a buffered run, which
 * Wypisz inserts with one character format whenever the formatting changes. Bytes above 127 are
 * mapped through a code page table chosen for each font or for the document, and the splitting
 * helpers insert newlines or paragraph breaks at the offsets PodzialyCiagow finds.
 */
#include "Dialogi/CzytnikRtf.h"

#include "Uslugi/Cp1250.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// A single-byte code page as a table of 256 characters.
struct StronaKodowa
{
    // Indexed by the byte value; gives the character that byte stands for.
    QChar znaki[256];
};

// For 1250 every entry comes from ZCp1250 over all 256 byte values. For any other number each byte
// maps to the character with the same code, except 0x80..0x9F, which take the cp1250 character
// when ZCp1250 gave one; a 0xFFFD or a too-short result keeps the byte's own code there.
StronaKodowa Tablica(int numer)
{
    StronaKodowa wynik;
    QByteArray wszystkie(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        wszystkie[i] = char(i);
    const QString cp1250 = ZCp1250(wszystkie);
    for (int i = 0; i < 256; ++i) {
        const QChar z1250 = i < cp1250.size() ? cp1250.at(i) : QChar(0xFFFD);
        // the typographic characters of 0x80..0x9F are the same in cp1252 and cp1250
        wynik.znaki[i] = numer == 1250 || (i >= 0x80 && i < 0xA0 && z1250 != QChar(0xFFFD)) ? z1250 : QChar(i);
    }
    return wynik;
}

const StronaKodowa &Strona(int numer)
{
    // Each table is built once, on the first call; any number other than 1250 gets the 1252 table.
    static const StronaKodowa cp1250 = Tablica(1250);
    static const StronaKodowa cp1252 = Tablica(1252);
    return numer == 1250 ? cp1250 : cp1252;
}

// The code page of a font's character set; 0: the document's.
int StronaZestawu(int fcharset)
{
    // Only charsets 238 and 0 have a page; any other gives 0, so StronaZnaku falls back to the
    // document's code page.
    switch (fcharset) {
    case 238: return 1250; // East European
    case 0: return 1252;   // Western
    default: return 0;
    }
}

// Holds one parse: the source text, the cursor writing into the document and the state shared
// across groups (font and colour tables, the pending field link, the buffered run); one instance
// reads one text through Czytaj.
class CzytnikRtf
{
public:
    // bajty means the text was widened byte for byte, so its characters 0x80..0xFF are bytes to be
    // remapped through a code page.
    CzytnikRtf(const QString &rtf, bool bajty, QTextDocument *d)
        : m_rtf(rtf), m_bajty(bajty), m_kursor(d)
    {
    }

    bool Czytaj()
    {
        // Anything not starting with {\rtf is refused before the document is touched.
        if (!m_rtf.startsWith(QLatin1String("{\\rtf")))
            return false;
        m_kursor.document()->clear();
        // A fresh cursor after clear() so it sits at the start of the emptied document.
        m_kursor = QTextCursor(m_kursor.document());
        // one edit for the whole text: every insertion into a long paragraph would otherwise
        // have the document go over that paragraph again (minutes for a page-long one)
        m_kursor.beginEditBlock();
        // Ends the edit block opened above whenever Czytaj leaves this scope.
        struct KoniecEdycji
        {
            QTextCursor &k;
            ~KoniecEdycji() { k.endEditBlock(); }
        } koniecEdycji{m_kursor};
        m_stos.clear();
        Stan s;
        const qsizetype n = m_rtf.size();
        // Each branch advances m_i itself; SterowanieOd moves it past the whole control word or
        // symbol.
        for (m_i = 0; m_i < n;) {
            const QChar c = m_rtf.at(m_i);
            if (c == QLatin1Char('{')) {
                // The pending run is flushed before any group change because the formatting may
                // change with the group.
                Wypisz();
                m_stos.push_back(s);
                ++m_i;
                // \* marks only the group it follows, so a new group starts without the mark
                // though it inherits the rest of the state.
                s.gwiazdka = false;
            } else if (c == QLatin1Char('}')) {
                Wypisz();
                ++m_i;
                // A closing brace with no open group ends the reading; anything after it is
                // ignored.
                if (m_stos.isEmpty())
                    break;
                const Stan zamykany = s;
                s = m_stos.takeLast();
                // Zamknij sees both the closed group's state and the restored one, to finish a
                // font entry or a field instruction.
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
                // Only text read from bytes is remapped: a byte 0xB9 inside a font with
                // \fcharset238 is looked up in the 1250 table.
                Znak(s, m_bajty && c.unicode() >= 0x80 && c.unicode() < 0x100
                            ? Strona(StronaZnaku(s)).znaki[c.unicode()]
                            : c);
            }
        }
        // Flushes the last run, which no brace or change of formatting has written yet.
        Wypisz();
        return true;
    }

private:
    // Where characters go: the visible text, nowhere, the font or colour table, the field
    // instruction, or the field result shown as text.
    enum class Cel { Tekst, Pomin, Czcionki, Kolory, PoleInstrukcja, PoleWynik };

    // The formatting and destination of one group; a copy is pushed on '{' and restored on '}', so
    // any change made inside a group ends with it.
    struct Stan
    {
        Cel cel = Cel::Tekst;
        bool gwiazdka = false;
        bool pogrubienie = false, kursywa = false, podkreslenie = false;
        // 24 half points give the 12-point default.
        int rozmiar = 24;   // half points
        // Index into m_kolory as set by \cf; 0 keeps the default colour.
        int kolor = 0;
        // -1 while no \f applies, so m_czcionkaDomyslna decides the code page.
        int czcionka = -1;
        int uc = 1;
        int pominSkip = 0;  // characters still to skip after \u
        Qt::Alignment wyrownanie = Qt::AlignLeft;
        QString lacze;      // the address of the hyperlink field being read
    };

    // The group's font, or the \deff font, gives the code page of its charset from the font table,
    // else the page from \ansicpg.
    int StronaZnaku(const Stan &s) const
    {
        const int czcionka = s.czcionka >= 0 ? s.czcionka : m_czcionkaDomyslna;
        const int strona = m_zestawy.value(czcionka, 0);
        return strona ? strona : m_stronaDokumentu;
    }

    void Zamknij(const Stan &zamykany, Stan &rodzic)
    {
        // A font entry usually sits in its own group, so its closing brace stores the charset of
        // the font just read; when the enclosing group is not the font table, the table itself has
        // closed and the current font is forgotten.
        if (zamykany.cel == Cel::Czcionki) {
            // the end of one font entry, or of the whole table
            if (m_biezacaCzcionka >= 0 && m_biezacyZestaw >= 0)
                m_zestawy.insert(m_biezacaCzcionka, StronaZestawu(m_biezacyZestaw));
            m_biezacyZestaw = -1;
            if (rodzic.cel != Cel::Czcionki)
                m_biezacaCzcionka = -1;
        } else if (zamykany.cel == Cel::PoleInstrukcja && rodzic.cel != Cel::PoleInstrukcja) {
            // Runs once the outermost instruction group closes, so text from inner groups is
            // already gathered; the quoted address after HYPERLINK becomes the link for the next
            // \fldrslt, and any other instruction leaves no link.
            static const QRegularExpression wzor(QStringLiteral("HYPERLINK\\s+\"([^\"]*)\""));
            const auto m = wzor.match(m_instrukcja);
            m_laczePola = m.hasMatch() ? m.captured(1) : QString();
        }
    }

    // Handles one backslash sequence, either a control symbol (a non-letter) or a control word of
    // ASCII letters with an optional signed number, and leaves m_i after it.
    void SterowanieOd(Stan &s)
    {
        const qsizetype n = m_rtf.size();
        ++m_i; // the backslash
        if (m_i >= n)
            return;
        const QChar c = m_rtf.at(m_i);
        // Anything but an ASCII letter after the backslash is a one-character control symbol.
        if (!(c.isLetter() && c.unicode() < 0x80)) {
            ++m_i;
            switch (c.unicode()) {
            case '\'': {
                // Two characters are consumed even when they are not hex; in that case no
                // character is added.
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
                // Only marks the group; the next control word decides whether the group is
                // skipped.
                s.gwiazdka = true;
                return;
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
            // A backslash before a raw line end is a paragraph break.
            case '\r': case '\n':
                Akapit(s);
                return;
            default:
                return; // \- \: \| and the like
            }
        }
        // The control word is the run of ASCII letters; a letter beyond ASCII ends it.
        qsizetype k = m_i;
        while (k < n && m_rtf.at(k).isLetter() && m_rtf.at(k).unicode() < 0x80)
            ++k;
        const QString slowo = m_rtf.mid(m_i, k - m_i);
        bool maParametr = false;
        int parametr = 0;
        qsizetype p = k;
        // A parameter is an optional minus and digits: \fs-2 reads -2, while a lone '-' fails
        // toInt and leaves maParametr false with 0.
        if (p < n && (m_rtf.at(p) == QLatin1Char('-') || m_rtf.at(p).isDigit())) {
            qsizetype q = p + 1;
            while (q < n && m_rtf.at(q).isDigit())
                ++q;
            parametr = m_rtf.mid(p, q - p).toInt(&maParametr);
            p = q;
        }
        // One space after the word is its delimiter and belongs to the word, not to the text.
        if (p < n && m_rtf.at(p) == QLatin1Char(' '))
            ++p;
        m_i = p;
        Slowo(s, slowo, maParametr, parametr);
    }

    // Applies one control word in this order: table and field destinations, skipped destinations,
    // table contents, then text and formatting; unknown words are ignored.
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
        // Checked before the list, so the font table is read rather than skipped.
        if (slowo == QLatin1String("fonttbl")) {
            s.cel = Cel::Czcionki;
            return;
        }
        if (slowo == QLatin1String("colortbl")) {
            s.cel = Cel::Kolory;
            // A new colour table replaces any earlier one; each entry starts black and unset until
            // a component arrives.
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
            // A field result inside a skipped group stays skipped; otherwise it is shown and
            // carries the link taken from the instruction.
            s.cel = s.cel == Cel::Pomin ? Cel::Pomin : Cel::PoleWynik;
            s.lacze = m_laczePola;
            return;
        }
        if (slowo == QLatin1String("field")) {
            // A new field starts without the previous field's link.
            m_laczePola.clear();
            return;
        }
        // After \*, any word not handled above drops the whole group, which is how unknown
        // optional destinations are skipped.
        if (pomijane.contains(slowo) || s.gwiazdka) {
            s.cel = Cel::Pomin;
            return;
        }
        if (s.cel == Cel::Czcionki) {
            // \fN opens a font entry; a charset already seen is stored for the previous font
            // first, for tables written without a group per font.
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
            // Components are clamped to 0..255, and any word inside the table marks the entry as
            // set, so the next ';' stores m_nowyKolor.
            if (slowo == QLatin1String("red"))
                m_nowyKolor.setRed(qBound(0, parametr, 255));
            else if (slowo == QLatin1String("green"))
                m_nowyKolor.setGreen(qBound(0, parametr, 255));
            else if (slowo == QLatin1String("blue"))
                m_nowyKolor.setBlue(qBound(0, parametr, 255));
            m_kolorPusty = false;
            return;
        }
        // Formatting and characters inside skipped destinations are ignored.
        if (s.cel == Cel::Pomin)
            return;

        if (slowo == QLatin1String("ansicpg")) {
            // Any code page other than 1250 is treated as 1252.
            m_stronaDokumentu = parametr == 1250 ? 1250 : 1252;
        } else if (slowo == QLatin1String("deff")) {
            m_czcionkaDomyslna = parametr;
        } else if (slowo == QLatin1String("u") && maParametr) {
            Znak(s, QChar(ushort(parametr < 0 ? parametr + 65536 : parametr)));
            // The following uc characters are then skipped by Czytaj or SterowanieOd.
            s.pominSkip = s.uc;
        } else if (slowo == QLatin1String("uc")) {
            // A negative count becomes 0.
            s.uc = qMax(0, parametr);
        } else if (slowo == QLatin1String("par") || slowo == QLatin1String("sect") || slowo == QLatin1String("page")
                   || slowo == QLatin1String("row")) {
            // Sections, pages and table rows all become plain paragraph breaks.
            Akapit(s);
        } else if (slowo == QLatin1String("line")) {
            // U+2028 is a line break inside the paragraph for QTextDocument.
            Znak(s, QChar(0x2028));
        } else if (slowo == QLatin1String("tab") || slowo == QLatin1String("cell")) {
            // Table cells are flattened into tab-separated text.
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
            // Each formatting change flushes the run first, so the text before it keeps the old
            // format.
            Wypisz();
            // \plain resets bold, italic, underline, size and colour but keeps the font and the
            // alignment.
            s.pogrubienie = s.kursywa = s.podkreslenie = false;
            s.rozmiar = 24;
            s.kolor = 0;
        } else if (slowo == QLatin1String("b")) {
            Wypisz();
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
            // A zero or negative size falls back to 24 half points.
            s.rozmiar = parametr > 0 ? parametr : 24;
        } else if (slowo == QLatin1String("cf")) {
            Wypisz();
            s.kolor = parametr;
        } else if (slowo == QLatin1String("f") && maParametr) {
            Wypisz();
            // The font is not part of a run's format; it only chooses the code page for later
            // bytes.
            s.czcionka = parametr;
        } else if (slowo == QLatin1String("pard")) {
            // Alignment words set the block the cursor is in, and Akapit passes the alignment on
            // to each new block.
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

    // Routes one character by destination. Visible text joins the pending run, and a new run
    // starts when bold, italic, underline, size, colour or link differ. Instruction text is
    // collected, and in the colour table a ';' closes an entry.
    void Znak(Stan &s, QChar c)
    {
        switch (s.cel) {
        case Cel::Tekst:
        case Cel::PoleWynik:
            if (!m_bufor.isEmpty() && !(m_stanBufora.pogrubienie == s.pogrubienie && m_stanBufora.kursywa == s.kursywa
                                        && m_stanBufora.podkreslenie == s.podkreslenie
                                        && m_stanBufora.rozmiar == s.rozmiar && m_stanBufora.kolor == s.kolor
                                        && m_stanBufora.lacze == (s.cel == Cel::PoleWynik ? s.lacze : QString())))
                Wypisz();
            if (m_bufor.isEmpty()) {
                // The run takes the group's formatting; it keeps a link only for field result
                // text.
                m_stanBufora = s;
                if (s.cel != Cel::PoleWynik)
                    m_stanBufora.lacze.clear();
            }
            m_bufor += c;
            break;
        case Cel::PoleInstrukcja:
            m_instrukcja += c;
            break;
        case Cel::Kolory:
            if (c == QLatin1Char(';')) {
                // An entry with no component stays an invalid QColor:
                // {\colortbl;\red255\green0\blue0;} stores an invalid entry 0 and red as entry 1.
                m_kolory << (m_kolorPusty ? QColor() : m_nowyKolor);
                m_nowyKolor = QColor(0, 0, 0);
                m_kolorPusty = true;
            }
            break;
        default:
            break;
        }
    }

    // Inserts the pending run with one format built from m_stanBufora, then empties it; does
    // nothing when the run is empty.
    void Wypisz()
    {
        if (m_bufor.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontWeight(m_stanBufora.pogrubienie ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_stanBufora.kursywa);
        f.setFontUnderline(m_stanBufora.podkreslenie);
        // Half points to points: 24 becomes 12.
        f.setFontPointSize(m_stanBufora.rozmiar / 2.0);
        const QColor kolor = m_kolory.value(m_stanBufora.kolor);
        // Colour 0, an index outside the table or an unset entry leaves the default colour.
        if (m_stanBufora.kolor > 0 && kolor.isValid())
            f.setForeground(kolor);
        if (!m_stanBufora.lacze.isEmpty()) {
            // Link text becomes an anchor, blue and underlined, whatever colour the group set.
            f.setAnchor(true);
            f.setAnchorHref(m_stanBufora.lacze);
            f.setForeground(QColor(0, 0, 255));
            f.setFontUnderline(true);
        }
        m_kursor.insertText(m_bufor, f);
        m_bufor.clear();
    }

    void Akapit(const Stan &s)
    {
        // Paragraph breaks count only in visible text; the new block takes the group's alignment.
        if (s.cel != Cel::Tekst && s.cel != Cel::PoleWynik)
            return;
        Wypisz();
        m_kursor.insertBlock();
        UstawWyrownanie(s);
    }

    void UstawWyrownanie(const Stan &s)
    {
        if (s.cel != Cel::Tekst && s.cel != Cel::PoleWynik)
            return;
        // Changes only the alignment of the block that holds the cursor.
        QTextBlockFormat b = m_kursor.blockFormat();
        b.setAlignment(s.wyrownanie);
        m_kursor.setBlockFormat(b);
    }

    QString m_rtf;
    bool m_bajty;
    QTextCursor m_kursor;
    // Position of the next character of m_rtf to read.
    qsizetype m_i = 0;
    // States of the enclosing groups, innermost last.
    QList<Stan> m_stos;
    // Characters not yet inserted, all in the format of m_stanBufora.
    QString m_bufor;
    Stan m_stanBufora;
    // Set by \ansicpg; used when a font has no known charset.
    int m_stronaDokumentu = 1252;
    int m_czcionkaDomyslna = -1;
    QHash<int, int> m_zestawy;      // font -> code page
    // Font entry being read in the font table, -1 when there is none; m_biezacyZestaw is its
    // \fcharset, -1 until seen.
    int m_biezacaCzcionka = -1;
    int m_biezacyZestaw = -1;
    // Indexed by the \cf values.
    QList<QColor> m_kolory;
    QColor m_nowyKolor;
    bool m_kolorPusty = true;
    // Text of the current field instruction.
    QString m_instrukcja;
    // Link from the last instruction; the next \fldrslt takes it.
    QString m_laczePola;
};

} // namespace

bool WczytajRtf(const QByteArray &rtf, QTextDocument *dokument)
{
    if (!dokument || !rtf.startsWith("{\\rtf"))
        return false;
    // fromLatin1 widens each byte to the character of the same code, so the reader can map bytes
    // above 127 back through the RTF's code page.
    CzytnikRtf c(QString::fromLatin1(rtf), true, dokument);
    return c.Czytaj();
}

bool WczytajRtf(const QString &rtf, QTextDocument *dokument)
{
    if (!dokument || !rtf.startsWith(QLatin1String("{\\rtf")))
        return false;
    // Characters of the text are taken as they are; only \'xx escapes go through a code page.
    CzytnikRtf c(rtf, false, dokument);
    return c.Czytaj();
}

namespace {

// A place a view can wrap at (a no-break space is none).
bool Odstep(QChar z)
{
    // U+00A0, U+2007 and U+202F are spaces that forbid a break, so they do not end a run.
    return z.isSpace() && z != QChar(0x00A0) && z != QChar(0x2007) && z != QChar(0x202F);
}

// Where the runs without a blank in `tekst` are broken, in order.
QList<qsizetype> PodzialyCiagow(QStringView tekst)
{
    QList<qsizetype> podzialy;
    // Counts non-blank characters since the last blank or break. With N as
    // NajdluzszyCiagBezOdstepu, a run of 2N+1 characters gets breaks at offsets N and 2N, giving
    // pieces of N, N and 1.
    qsizetype ciag = 0;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        if (Odstep(tekst.at(i))) {
            ciag = 0;
            continue;
        }
        // never between the two halves of a surrogate pair
        if (ciag >= NajdluzszyCiagBezOdstepu && !tekst.at(i).isLowSurrogate()) {
            // The offset of the first character of the new piece; a low surrogate delays the break
            // by one, so that piece holds N+1 code units.
            podzialy << i;
            ciag = 0;
        }
        ++ciag;
    }
    return podzialy;
}

} // namespace

QString PodzielCiagiBezOdstepow(const QString &tekst)
{
    const QList<qsizetype> podzialy = PodzialyCiagow(tekst);
    // The text comes back unchanged when no break is needed; otherwise a newline goes before each
    // break offset.
    if (podzialy.isEmpty())
        return tekst;
    QString wynik;
    // One extra character for each break.
    wynik.reserve(tekst.size() + podzialy.size());
    qsizetype od = 0;
    for (qsizetype p : podzialy) {
        wynik += QStringView(tekst).mid(od, p - od);
        wynik += QLatin1Char('\n');
        od = p;
    }
    wynik += QStringView(tekst).mid(od);
    return wynik;
}

// Splits the long runs of each paragraph into separate paragraphs, all within one edit block.
void PodzielCiagiBezOdstepow(QTextDocument *dokument)
{
    QTextCursor k(dokument);
    k.beginEditBlock();
    // from the last paragraph back, each from its end, so the positions ahead stay as they were
    for (QTextBlock blok = dokument->lastBlock(); blok.isValid(); blok = blok.previous()) {
        // length() counts the block separator, so this skips paragraphs with no more than N
        // characters of text, which cannot hold a longer run.
        if (blok.length() - 1 <= NajdluzszyCiagBezOdstepu)
            continue;
        const int poczatek = blok.position();
        const QList<qsizetype> podzialy = PodzialyCiagow(blok.text());
        for (qsizetype i = podzialy.size() - 1; i >= 0; --i) {
            // The block's document position plus the break offset within its text.
            k.setPosition(poczatek + int(podzialy.at(i)));
            k.insertBlock();
        }
    }
    k.endEditBlock();
}
