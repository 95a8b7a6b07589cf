// The compound file around the workbook stream: header, the stream's sectors, one directory
// sector (root and "Workbook"), the allocation table and, for large streams, its extension
// sectors. Sectors of 512 bytes (version 3); no mini stream: a stream below the 4096-byte
// cut-off is padded with zeros up to it.
#include "Raporty/ArkuszXLS.h"

#include <QBuffer>

namespace {

// Marker values of the allocation table; BrakWpisu marks a missing sibling or child in a directory
// entry.
constexpr uint32_t Wolny = 0xFFFFFFFF, KoniecLancucha = 0xFFFFFFFE, SektorTablicy = 0xFFFFFFFD,
                   SektorRozszerzenia = 0xFFFFFFFC, BrakWpisu = 0xFFFFFFFF;
constexpr int Sektor = 512;
constexpr int WpisowWSektorze = Sektor / 4;
// The header holds the numbers of the first 109 table sectors. Further ones go in extension
// sectors of 127 numbers each plus a link to the next.
constexpr int WpisowWNaglowku = 109;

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

// One directory entry of 128 bytes.
QByteArray Wpis(const QString &nazwa, int typ, uint32_t lewy, uint32_t prawy, uint32_t dziecko, uint32_t start,
                uint32_t rozmiar)
{
    QByteArray b;
    // An unused entry (type 0) has an empty name of length 0. A named entry's length counts its
    // UTF-16 bytes and the terminating zero, so "Workbook" gives 18.
    if (typ != 0) {
        for (QChar c : nazwa)
            U16(b, c.unicode());
        U16(b, 0);
    }
    const int dlugoscNazwy = int(b.size());
    b.append(QByteArray(64 - b.size(), '\0'));
    U16(b, unsigned(dlugoscNazwy));
    b.append(char(typ));
    b.append(char(typ != 0 ? 1 : 0)); // black
    U32(b, lewy);
    U32(b, prawy);
    U32(b, dziecko);
    b.append(QByteArray(16 + 4 + 8 + 8, '\0')); // class, state, times
    U32(b, start);
    U32(b, rozmiar);
    U32(b, 0);
    return b;
}

} // namespace

bool ArkuszXLS::ZapiszKontener(QIODevice &cel, const QList<QByteArray> &strumien)
{
    qint64 dlugosc = 0;
    for (const QByteArray &c : strumien)
        dlugosc += c.size();
    const qint64 rozmiar = std::max<qint64>(dlugosc, 4096);
    const uint32_t n = uint32_t((rozmiar + Sektor - 1) / Sektor); // sectors of the stream
    uint32_t f = 1, d = 0;                                         // table and extension sectors
    // The table must hold an entry for every sector: the stream's n, one directory sector, f table
    // sectors and d extension sectors. Example: a 4096-byte stream gives n = 8, and 8 + 1 + 1 fits
    // in 128, so f = 1. At f = 110 one extension sector is needed.
    while (n + 1 + f + d > f * WpisowWSektorze) {
        ++f;
        d = f > WpisowWNaglowku ? (f - WpisowWNaglowku + WpisowWSektorze - 2) / (WpisowWSektorze - 1) : 0;
    }
    // The sectors lie in order: stream 0 .. n-1, the directory at n, then the table sectors, then
    // the extensions.
    const uint32_t katalog = n, pierwszaTablica = n + 1, pierwszeRozszerzenie = n + 1 + f;

    QByteArray naglowek;
    naglowek.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    naglowek.append(QByteArray(16, '\0'));
    U16(naglowek, 0x003E);
    U16(naglowek, 0x0003);
    U16(naglowek, 0xFFFE);
    U16(naglowek, 9);
    U16(naglowek, 6);
    naglowek.append(QByteArray(6, '\0'));
    U32(naglowek, 0);        // directory sectors (version 3: 0)
    U32(naglowek, f);
    U32(naglowek, katalog);
    U32(naglowek, 0);
    U32(naglowek, 4096);     // mini stream cut-off
    U32(naglowek, KoniecLancucha);
    U32(naglowek, 0);
    U32(naglowek, d ? pierwszeRozszerzenie : KoniecLancucha);
    U32(naglowek, d);
    for (uint32_t i = 0; i < WpisowWNaglowku; ++i)
        U32(naglowek, i < f ? pierwszaTablica + i : Wolny);

    auto pisz = [&cel](const QByteArray &b) { return cel.write(b) == b.size(); };
    if (!pisz(naglowek))
        return false;
    for (const QByteArray &c : strumien)
        if (!pisz(c))
            return false;
    // Pads the stream to a whole number of sectors, which includes padding up to the 4096-byte
    // cut-off.
    const qint64 dopelnienie = qint64(n) * Sektor - dlugosc;
    if (dopelnienie > 0 && !pisz(QByteArray(dopelnienie, '\0')))
        return false;

    QByteArray kat;
    // The root's child 1 is the "Workbook" entry, whose stream starts at sector 0.
    kat += Wpis(QStringLiteral("Root Entry"), 5, BrakWpisu, BrakWpisu, 1, KoniecLancucha, 0);
    kat += Wpis(QStringLiteral("Workbook"), 2, BrakWpisu, BrakWpisu, BrakWpisu, 0, uint32_t(n) * Sektor);
    kat += Wpis({}, 0, BrakWpisu, BrakWpisu, BrakWpisu, 0, 0);
    kat += Wpis({}, 0, BrakWpisu, BrakWpisu, BrakWpisu, 0, 0);
    if (!pisz(kat))
        return false;

    QByteArray tablica;
    tablica.reserve(qsizetype(f) * Sektor);
    // Stream sectors are chained one to the next in order, and the last one ends the chain.
    for (uint32_t i = 0; i + 1 < n; ++i)
        U32(tablica, i + 1);
    U32(tablica, KoniecLancucha);   // end of the stream
    U32(tablica, KoniecLancucha);   // the directory
    for (uint32_t i = 0; i < f; ++i)
        U32(tablica, SektorTablicy);
    for (uint32_t i = 0; i < d; ++i)
        U32(tablica, SektorRozszerzenia);
    while (tablica.size() < qsizetype(f) * Sektor)
        U32(tablica, Wolny);
    if (!pisz(tablica))
        return false;

    QByteArray rozszerzenie;
    for (uint32_t s = 0; s < d; ++s) {
        for (uint32_t j = 0; j < WpisowWSektorze - 1; ++j) {
            // Table sector numbers continue after the 109 in the header; slots past f stay free.
            const uint32_t indeks = WpisowWNaglowku + s * (WpisowWSektorze - 1) + j;
            U32(rozszerzenie, indeks < f ? pierwszaTablica + indeks : Wolny);
        }
        U32(rozszerzenie, s + 1 < d ? pierwszeRozszerzenie + s + 1 : KoniecLancucha);
    }
    return rozszerzenie.isEmpty() || pisz(rozszerzenie);
}

// The container is built in memory through a buffer, and the result of ZapiszKontener is not
// checked here.
QByteArray ArkuszXLS::Kontener(const QByteArray &strumien)
{
    QByteArray wynik;
    QBuffer bufor(&wynik);
    bufor.open(QIODevice::WriteOnly);
    ZapiszKontener(bufor, QList<QByteArray>{strumien});
    return wynik;
}
