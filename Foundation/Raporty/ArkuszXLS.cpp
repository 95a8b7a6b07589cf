// The BIFF8 records of the workbook: globals (fonts, formats, cell styles, the sheet's entry,
// the shared string table) and the one sheet (dimensions, columns, rows, cells, window).
#include "Raporty/ArkuszXLS.h"

#include "Uslugi/ZapisPliku.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest record body; longer data continues in CONTINUE records.
constexpr int MaksDanychRekordu = 8224;

// Record type numbers of the workbook stream, each written as the first 16 bits of a record's
// 4-byte header by Rekord.
constexpr uint16_t rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rDATEMODE = 0x0022,
                   rFONT = 0x0031, rFORMAT = 0x041E, rXF = 0x00E0, rSTYLE = 0x0293, rBOUNDSHEET = 0x0085,
                   rSST = 0x00FC, rCONTINUE = 0x003C, rEXTSST = 0x00FF, rDIMENSIONS = 0x0200, rCOLINFO = 0x007D,
                   rROW = 0x0208, rLABELSST = 0x00FD, rNUMBER = 0x0203, rBLANK = 0x0201, rWINDOW2 = 0x023E;

// Added number formats are numbered from here, so the first pattern given to DodajFormat gets 164
// and the second 165.
constexpr int PierwszyFormatWlasny = 164;
// Cell XFs of m_style start after the 15 style XFs and the default cell XF 15 that Czesci always
// writes.
constexpr int PierwszyXFKomorki = 16;
const QString NazwaArkusza = QStringLiteral("Arkusz1");

// All integers of the stream and its records are written little-endian, one byte at a time, so the
// host's byte order does not matter.
void U8(QByteArray &b, unsigned v) { b.append(char(v & 0xFF)); }
void U16(QByteArray &b, unsigned v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void U32(QByteArray &b, uint32_t v)
{
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
// The double's IEEE bits are copied whole and written low word first, which puts the eight bytes
// of the value in little-endian order.
void F64(QByteArray &b, double v)
{
    uint64_t bity;
    std::memcpy(&bity, &v, 8);
    U32(b, uint32_t(bity));
    U32(b, uint32_t(bity >> 32));
}
// Characters as UTF-16LE.
void Znaki(QByteArray &b, const QString &s)
{
    for (QChar c : s)
        U16(b, c.unicode());
}

// A record is a 4-byte header (type, then body length) followed by the body; the caller keeps the
// body within MaksDanychRekordu.
void Rekord(QByteArray &b, uint16_t typ, const QByteArray &dane)
{
    U16(b, typ);
    U16(b, unsigned(dane.size()));
    b += dane;
}

// Text with a 16-bit length, uncompressed (UTF-16LE).
QByteArray TekstDlugi(const QString &s)
{
    QByteArray b;
    U16(b, unsigned(s.size()));
    U8(b, 1);
    Znaki(b, s);
    return b;
}

// Text with an 8-bit length, uncompressed.
QByteArray TekstKrotki(const QString &s)
{
    QByteArray b;
    U8(b, unsigned(s.size()));
    U8(b, 1);
    Znaki(b, s);
    return b;
}

// `rodzaj` picks the substream: 0x0005 opens the globals and 0x0010 the sheet, as Czesci calls it.
QByteArray BOF(unsigned rodzaj)
{
    QByteArray d;
    U16(d, 0x0600);
    U16(d, rodzaj);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 0x06);
    return d;
}

// `wysokosc` is in twips, as in StylKomorkiXLS, so 200 is 10 points; each font is Arial with
// normal weight and only its height differs.
QByteArray Czcionka(int wysokosc)
{
    QByteArray d;
    U16(d, unsigned(wysokosc));
    U16(d, 0);      // no bold / italic attributes
    U16(d, 0x7FFF); // automatic colour
    U16(d, 400);    // normal weight
    U16(d, 0);
    U8(d, 0);
    U8(d, 0);
    U8(d, 0xEE);    // East European
    U8(d, 0);
    d += TekstKrotki(QStringLiteral("Arial"));
    return d;
}

QByteArray XF(int czcionka, int format, bool styl, unsigned uzyte, const StylKomorkiXLS &s)
{
    QByteArray d;
    U16(d, unsigned(czcionka));
    U16(d, unsigned(format));
    U16(d, styl ? 0xFFF5 : 0x0001); // locked; a style has no parent
    // One byte holds the horizontal alignment in bits 0-2, word wrap in bit 3 and the vertical
    // alignment in bits 4-6.
    U8(d, unsigned(s.poziomo & 7) | (s.zawijaj ? 0x08 : 0) | unsigned((s.pionowo & 7) << 4));
    U8(d, 0);
    U8(d, 0);
    U8(d, uzyte);
    const unsigned kreska = unsigned(s.ramka & 0x0F);
    // Without a border the border colours are written as 0, whatever kolorRamki holds.
    const unsigned kolor = s.ramka ? unsigned(s.kolorRamki & 0x7F) : 0;
    // The same line style goes into all four 4-bit edge fields, and the colour goes into the 7-bit
    // fields at bits 16 and 23.
    U32(d, kreska | (kreska << 4) | (kreska << 8) | (kreska << 12) | (kolor << 16) | (kolor << 23));
    // Two more 7-bit fields take the same border colour, and the fill pattern goes in from bit 26.
    U32(d, kolor | (kolor << 7) | (uint32_t(s.wypelnienie & 0x3F) << 26));
    // Without a fill, the foreground colour falls back to 0x40, the automatic colour.
    const unsigned przod = s.wypelnienie ? unsigned(s.kolorWypelnienia & 0x7F) : 0x40;
    U16(d, przod | (0x41u << 7));
    return d;
}

} // namespace

ArkuszXLS::ArkuszXLS() = default;

int ArkuszXLS::DodajFormat(const QString &wzorzec)
{
    // a longer pattern breaks its FORMAT record (Excel itself takes no more than this)
    if (wzorzec.size() > MaksDlugoscFormatu)
        return FormatXLS::Ogolny;
    for (const auto &f : m_formaty)
        if (f.second == wzorzec)
            return f.first;
    // The index follows from the count of patterns already added, and a repeated pattern gets back
    // its first index, so indexes stay consecutive from 164.
    const int indeks = PierwszyFormatWlasny + int(m_formaty.size());
    m_formaty.emplace_back(indeks, wzorzec);
    return indeks;
}

void ArkuszXLS::UstawSzerokosc(int kolumna, int znaki)
{
    if (kolumna < 0 || kolumna >= MaksKolumn)
        return;
    // New slots are filled with -1, meaning the default width, and Czesci writes no COLINFO for
    // them.
    if (int(m_szerokosci.size()) <= kolumna)
        m_szerokosci.resize(size_t(kolumna) + 1, -1);
    // Clamping to 255 keeps the stored width, 255 * 256 = 65280, within the record's 16 bits.
    m_szerokosci[size_t(kolumna)] = std::clamp(znaki, 0, 255);
}

void ArkuszXLS::UstawWysokosc(int wiersz, int punkty)
{
    if (wiersz < 0 || wiersz >= MaksWierszy)
        return;
    // A second call for the same row replaces the earlier height; 409 points is 8180 twips once
    // written.
    m_wysokosci.insert(wiersz, std::clamp(punkty, 0, 409));
}

// Height 200 is served by the default font 0. Any other height gets 5 plus its position in
// m_czcionki: the first new height, say 240, gets 5 and the next 6.
int ArkuszXLS::IndeksCzcionki(int wysokosc)
{
    if (wysokosc == 200)
        return 0;
    for (size_t i = 0; i < m_czcionki.size(); ++i)
        if (m_czcionki[i] == wysokosc)
            return int(i) + 5; // index 4 is never written
    m_czcionki.push_back(wysokosc);
    return int(m_czcionki.size()) + 4;
}

// Equal styles share one XF, so the first style gets 16. The font height is registered here so
// that Czesci later finds it in m_czcionki.
int ArkuszXLS::IndeksXF(const StylKomorkiXLS &styl)
{
    for (size_t i = 0; i < m_style.size(); ++i)
        if (m_style[i] == styl)
            return PierwszyXFKomorki + int(i);
    IndeksCzcionki(styl.wysokoscCzcionki);
    m_style.push_back(styl);
    return PierwszyXFKomorki + int(m_style.size()) - 1;
}

// Checks the position and widens the used range of rows and columns that DIMENSIONS and the ROW
// records report; the first accepted cell starts the range.
bool ArkuszXLS::Miejsce(int wiersz, int kolumna)
{
    if (wiersz < 0 || wiersz >= MaksWierszy || kolumna < 0 || kolumna >= MaksKolumn)
        return false;
    if (m_pierwszyWiersz < 0) {
        m_pierwszyWiersz = m_ostatniWiersz = wiersz;
        m_pierwszaKolumna = m_ostatniaKolumna = kolumna;
    } else {
        m_pierwszyWiersz = std::min(m_pierwszyWiersz, wiersz);
        m_ostatniWiersz = std::max(m_ostatniWiersz, wiersz);
        m_pierwszaKolumna = std::min(m_pierwszaKolumna, kolumna);
        m_ostatniaKolumna = std::max(m_ostatniaKolumna, kolumna);
    }
    return true;
}

void ArkuszXLS::Komorka(uint16_t typ, int wiersz, int kolumna, int xf, const QByteArray &reszta)
{
    QByteArray d;
    U16(d, unsigned(wiersz));
    U16(d, unsigned(kolumna));
    U16(d, unsigned(xf));
    d += reszta;
    Rekord(m_komorki, typ, d);
}

int ArkuszXLS::IndeksTekstu(const QString &tekst)
{
    // Every call counts towards the total of uses written at the head of the SST, repeats
    // included; only new texts get a new index.
    ++m_uzyciaTekstow;
    const auto it = m_indeksyTekstow.constFind(tekst);
    if (it != m_indeksyTekstow.constEnd())
        return it.value();
    const int indeks = int(m_teksty.size());
    m_teksty << tekst;
    m_indeksyTekstow.insert(tekst, indeks);
    return indeks;
}

bool ArkuszXLS::Tekst(int wiersz, int kolumna, const QString &tekst, const StylKomorkiXLS &styl)
{
    if (!Miejsce(wiersz, kolumna))
        return false;
    // A text cell holds at most 32767 characters.
    const int sst = IndeksTekstu(tekst.left(32767));
    QByteArray r;
    U32(r, uint32_t(sst));
    Komorka(rLABELSST, wiersz, kolumna, IndeksXF(styl), r);
    return true;
}

bool ArkuszXLS::Liczba(int wiersz, int kolumna, double wartosc, const StylKomorkiXLS &styl)
{
    if (!Miejsce(wiersz, kolumna))
        return false;
    QByteArray r;
    F64(r, wartosc);
    Komorka(rNUMBER, wiersz, kolumna, IndeksXF(styl), r);
    return true;
}

// The serial number is the count of days since 30 December 1899, so later dates give larger
// numbers.
double ArkuszXLS::NumerSeryjny(const QDate &data) { return double(QDate(1899, 12, 30).daysTo(data)); }

bool ArkuszXLS::Data(int wiersz, int kolumna, const QDate &data, const StylKomorkiXLS &styl)
{
    // An invalid date is written as a blank cell that keeps the style.
    if (!data.isValid())
        return Pusta(wiersz, kolumna, styl);
    return Liczba(wiersz, kolumna, NumerSeryjny(data), styl);
}

bool ArkuszXLS::Pusta(int wiersz, int kolumna, const StylKomorkiXLS &styl)
{
    if (!Miejsce(wiersz, kolumna))
        return false;
    Komorka(rBLANK, wiersz, kolumna, IndeksXF(styl), {});
    return true;
}

// The parts are joined into one buffer here, while Zapisz writes the same parts one after another
// without joining them.
QByteArray ArkuszXLS::Skoroszyt() const
{
    QByteArray wynik;
    for (const QByteArray &c : Czesci())
        wynik += c;
    return wynik;
}

QList<QByteArray> ArkuszXLS::Czesci() const
{
    QByteArray g;
    Rekord(g, rBOF, BOF(0x0005));
    {
        QByteArray d;
        U16(d, 1200); // texts are UTF-16
        Rekord(g, rCODEPAGE, d);
    }
    {
        QByteArray d;
        for (unsigned v : {0x01E0u, 0x005Au, 0x3FCFu, 0x2A4Eu, 0x0038u, 0u, 0u, 1u, 0x0258u})
            U16(d, v);
        Rekord(g, rWINDOW1, d);
    }
    {
        QByteArray d;
        U16(d, 0); // dates counted from 1900
        Rekord(g, rDATEMODE, d);
    }
    // Four fonts of the default height fill indexes 0-3. Index 4 is skipped by the format, so
    // m_czcionki[i] lands at index 5 + i, as IndeksCzcionki counts.
    for (int i = 0; i < 4; ++i)
        Rekord(g, rFONT, Czcionka(200));
    for (int h : m_czcionki)
        Rekord(g, rFONT, Czcionka(h));
    for (const auto &f : m_formaty) {
        QByteArray d;
        U16(d, unsigned(f.first));
        d += TekstDlugi(f.second);
        Rekord(g, rFORMAT, d);
    }
    // Style XFs 0-14, the default cell XF 15, then the cell XFs in use.
    const StylKomorkiXLS domyslny;
    for (int i = 0; i < 15; ++i)
        Rekord(g, rXF, XF(0, 0, true, i == 0 ? 0x00 : 0xF4, domyslny));
    Rekord(g, rXF, XF(0, 0, false, 0x00, domyslny));
    // XFs are written in the order of m_style, so the XF at 16 + i matches what IndeksXF returned.
    // The font lookup always succeeds because IndeksXF registered every height first.
    for (const StylKomorkiXLS &s : m_style) {
        int czcionka = 0;
        if (s.wysokoscCzcionki != 200) {
            const auto it = std::find(m_czcionki.begin(), m_czcionki.end(), s.wysokoscCzcionki);
            czcionka = int(it - m_czcionki.begin()) + 5;
        }
        Rekord(g, rXF, XF(czcionka, s.format, false, 0xFC, s));
    }
    {
        QByteArray d;
        U16(d, 0x8000); // built-in style "Normal" on XF 0
        U8(d, 0);
        U8(d, 0xFF);
        Rekord(g, rSTYLE, d);
    }
    // The sheet's entry; its offset is filled in when the globals are complete.
    const qsizetype pozycjaArkusza = g.size() + 4;
    {
        QByteArray d;
        U32(d, 0);
        U8(d, 0); // visible
        U8(d, 0); // worksheet
        U8(d, unsigned(NazwaArkusza.size()));
        U8(d, 0); // 8-bit characters
        d += NazwaArkusza.toLatin1();
        Rekord(g, rBOUNDSHEET, d);
    }

    // Shared strings: a string's header never splits; its characters continue in CONTINUE
    // records, each continuation starting with the string's option byte again.
    const int naKoszyk = std::max(8, int((m_teksty.size() + 127) / 128));
    QByteArray ext;
    U16(ext, unsigned(naKoszyk));
    {
        QByteArray rek;
        uint16_t typ = rSST;
        U32(rek, uint32_t(m_uzyciaTekstow));
        U32(rek, uint32_t(m_teksty.size()));
        // The first body closes as SST and each later one as CONTINUE.
        auto zamknij = [&] {
            Rekord(g, typ, rek);
            rek.clear();
            typ = rCONTINUE;
        };
        for (int i = 0; i < int(m_teksty.size()); ++i) {
            const QString &s = m_teksty.at(i);
            // A header of 3 bytes, plus 2 for a first character when the text is not empty, must
            // fit in the current body, or the body is closed so that no header is split.
            if (rek.size() + 3 + (s.isEmpty() ? 0 : 2) > MaksDanychRekordu)
                zamknij();
            if (i % naKoszyk == 0) {
                // The entry gives the string's absolute offset in the stream, which equals its
                // offset in g because the globals start the stream, past the record's 4-byte
                // header. After that comes its offset within the record.
                U32(ext, uint32_t(g.size() + 4 + rek.size()));
                U16(ext, unsigned(4 + rek.size()));
                U16(ext, 0);
            }
            U16(rek, unsigned(s.size()));
            U8(rek, 1);
            int z = 0;
            while (z < s.size()) {
                // The room is counted in whole characters. When none is left, the body is closed
                // and the next CONTINUE starts with the option byte before the rest of the
                // characters.
                int miejsce = int(MaksDanychRekordu - rek.size()) / 2;
                if (miejsce == 0) {
                    zamknij();
                    U8(rek, 1);
                    continue;
                }
                const int ile = std::min<int>(miejsce, int(s.size()) - z);
                Znaki(rek, s.mid(z, ile));
                z += ile;
            }
        }
        // The last body is always written, so an empty table still yields an SST holding only its
        // two counts.
        Rekord(g, typ, rek);
    }
    Rekord(g, rEXTSST, ext);
    Rekord(g, rEOF, {});

    // the sheet
    const uint32_t poczatekArkusza = uint32_t(g.size());
    // The sheet's BOF follows the globals' EOF right away, so its offset is the globals' length.
    for (int i = 0; i < 4; ++i)
        g[pozycjaArkusza + i] = char((poczatekArkusza >> (8 * i)) & 0xFF);

    QByteArray &a = g;
    Rekord(a, rBOF, BOF(0x0010));
    {
        QByteArray d;
        // With no cells written, DIMENSIONS is all zeros; otherwise the last row and column are
        // stored one past the end.
        const bool sa = m_pierwszyWiersz >= 0;
        U32(d, sa ? uint32_t(m_pierwszyWiersz) : 0);
        U32(d, sa ? uint32_t(m_ostatniWiersz + 1) : 0);
        U16(d, sa ? unsigned(m_pierwszaKolumna) : 0);
        U16(d, sa ? unsigned(m_ostatniaKolumna + 1) : 0);
        U16(d, 0);
        Rekord(a, rDIMENSIONS, d);
    }
    for (int k = 0; k < int(m_szerokosci.size()); ++k) {
        if (m_szerokosci[size_t(k)] < 0)
            continue;
        QByteArray d;
        U16(d, unsigned(k));
        U16(d, unsigned(k));
        // Example: a width of 12 characters is written as 3072.
        U16(d, unsigned(m_szerokosci[size_t(k)] * 256));
        U16(d, 15);
        U16(d, 0);
        U16(d, 0);
        Rekord(a, rCOLINFO, d);
    }
    QList<int> wiersze = m_wysokosci.keys();
    // QHash keys come out in no set order, so they are sorted to write the ROW records by
    // ascending row.
    std::sort(wiersze.begin(), wiersze.end());
    for (int w : wiersze) {
        QByteArray d;
        U16(d, unsigned(w));
        U16(d, m_pierwszaKolumna >= 0 ? unsigned(m_pierwszaKolumna) : 0);
        U16(d, m_pierwszaKolumna >= 0 ? unsigned(m_ostatniaKolumna + 1) : 0);
        // Points become twips, 20 per point.
        U16(d, unsigned(m_wysokosci.value(w) * 20));
        U16(d, 0);
        U16(d, 0);
        U16(d, 0x0140); // height set by hand
        U16(d, 15);
        Rekord(a, rROW, d);
    }
    QByteArray koniec;
    {
        QByteArray d;
        for (unsigned v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u})
            U16(d, v);
        // WINDOW2 and the EOF follow the cell records, so they go in a separate part after
        // m_komorki.
        Rekord(koniec, rWINDOW2, d);
    }
    Rekord(koniec, rEOF, {});
    // the cell records are shared, not copied
    return {g, m_komorki, koniec};
}

QByteArray ArkuszXLS::Plik() const { return Kontener(Skoroszyt()); }

// The temporary file is committed only after the whole container has been written. A failure at
// any step reports plik.blad() and returns false.
bool ArkuszXLS::Zapisz(const QString &sciezka, QString *blad) const
{
    ZapisPliku plik(sciezka);
    if (!plik.otworz() || !ZapiszKontener(plik, Czesci()) || !plik.zatwierdz()) {
        if (blad)
            *blad = plik.blad();
        return false;
    }
    return true;
}
