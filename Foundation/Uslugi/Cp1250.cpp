/*
 * Converts text between UTF-16 and cp1250, and decodes ISO-8859-2, using lookup arrays built once,
 * on first use, from the tables. Encoding looks up each UTF-16 unit directly in three 65536-entry
 * arrays: whether it has a byte, which byte, and which plain-form entry replaces it. A fast loop
 * copies one byte per unit until the first unit without a code. From there a slower loop keeps its
 * own write position and appends replacements of any length, growing the buffer as needed.
 * Decoding maps each byte through a 256-entry table, so the text has exactly as many characters as
 * there are bytes.
 */
#include "Uslugi/Cp1250.h"

#include "Uslugi/Cp1250Tablice.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <array>

namespace {

// UTF-16 code -> cp1250 byte for the characters cp1250 holds, and -> the place of its plain
// form for the others; built once from the tables.
struct KodyCp1250 {
    std::array<unsigned char, 65536> bajt {};
    std::array<bool, 65536> jest {};
    std::array<quint16, 65536> zastepstwo {}; // 1 + index in cp1250::Zastepstwa, 0 for none
    // Only units for which jest is false ever read zastepstwo, because DoCp1250 tests jest first,
    // so an entry there for an encodable unit has no effect.
    KodyCp1250()
    {
        for (std::size_t i = 0; i < std::size(cp1250::Zastepstwa); ++i)
            zastepstwo[cp1250::Zastepstwa[i].kod] = quint16(i + 1);
        for (int b = 0; b < 256; ++b) {
            const char16_t u = cp1250::Cp1250NaUnicode[b];
            // Skipping the undefined bytes means U+FFFD gets no byte, so it is never written back
            // as one of them.
            if (u == 0xFFFD)
                continue;
            bajt[u] = static_cast<unsigned char>(b);
            jest[u] = true;
        }
    }
};

const KodyCp1250 &Kody()
{
    // A function-local static is built on the first call, and C++ makes that first initialisation
    // thread-safe. Every later call reuses the same arrays.
    static const KodyCp1250 kody;
    return kody;
}

// The plain form of a character without a code, or '?' when it has none.
const char *Zastepstwo(const KodyCp1250 &kody, char16_t u)
{
    const quint16 i = kody.zastepstwo[u];
    return i ? cp1250::Zastepstwa[i - 1].bajty : "?";
}

// Unicode's language tags: iconv drops them without a word.
bool Znacznik(char32_t kod) { return kod >= 0xE0000 && kod <= 0xE007F; }

QString Dekoduj(const QByteArray &bajty, const char16_t (&tablica)[256])
{
    QString wynik(bajty.size(), Qt::Uninitialized);
    QChar *cel = wynik.data();
    const auto *zrodlo = reinterpret_cast<const unsigned char *>(bajty.constData());
    for (qsizetype i = 0, n = bajty.size(); i < n; ++i)
        cel[i] = QChar(tablica[zrodlo[i]]);
    return wynik;
}

} // namespace

QByteArray DoCp1250(const QString &tekst)
{
    const KodyCp1250 &kody = Kody();
    // Starting at one byte per unit is exactly enough for the fast path, which writes nothing
    // else.
    QByteArray wynik(tekst.size(), Qt::Uninitialized);
    char *cel = wynik.data();
    qsizetype j = 0;
    const char16_t *z = reinterpret_cast<const char16_t *>(tekst.constData());
    const qsizetype n = tekst.size();
    // the common case in one tight loop: every character has a code
    while (j < n && kody.jest[z[j]]) {
        cel[j] = char(kody.bajt[z[j]]);
        ++j;
    }
    if (j == n)
        return wynik;
    // The write position can fall behind i, for example when a two-unit language-tag pair writes
    // no bytes, or run ahead of it when a replacement is several bytes long.
    qsizetype w = j; // write position; replacements may be longer or shorter than one byte
    for (qsizetype i = j; i < n; ++i) {
        const char16_t u = z[i];
        const char *dodaj = nullptr;
        if (kody.jest[u]) {
            // Growing is only needed once earlier multi-byte replacements have pushed w up to the
            // buffer's size.
            if (w >= wynik.size()) {
                wynik.resize(wynik.size() * 2 + 16);
                cel = wynik.data();
            }
            cel[w++] = char(kody.bajt[u]);
            continue;
        }
        // A valid pair consumes both units. A language tag produces nothing, and any other
        // character above U+FFFF produces '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(z[i + 1])) {
            const char32_t kod = QChar::surrogateToUcs4(u, z[i + 1]);
            ++i;
            dodaj = Znacznik(kod) ? "" : "?";
        } else {
            // A lone surrogate half has no character, so it becomes '?' instead of being looked
            // up.
            dodaj = QChar::isSurrogate(u) ? "?" : Zastepstwo(kody, u);
        }
        const qsizetype dlugosc = qsizetype(qstrlen(dodaj));
        if (w + dlugosc > wynik.size()) {
            wynik.resize((w + dlugosc) * 2 + 16);
            cel = wynik.data();
        }
        std::copy(dodaj, dodaj + dlugosc, cel + w);
        w += dlugosc;
    }
    // Trims the buffer to the bytes actually written, dropping any unused tail from doubling.
    wynik.resize(w);
    return wynik;
}

QString ZCp1250(const QByteArray &bajty) { return Dekoduj(bajty, cp1250::Cp1250NaUnicode); }

QString ZIso88592(const QByteArray &bajty) { return Dekoduj(bajty, cp1250::Iso88592NaUnicode); }

QString ZPlikuAnsi(const QByteArray &bajty)
{
    // The three-byte mark is dropped, and the rest is read as UTF-8.
    if (bajty.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bajty.constData() + 3, bajty.size() - 3);
    return ZCp1250(bajty);
}

bool MiesciSieWCp1250(const QString &tekst)
{
    const KodyCp1250 &kody = Kody();
    const char16_t *z = reinterpret_cast<const char16_t *>(tekst.constData());
    for (qsizetype i = 0, n = tekst.size(); i < n; ++i) {
        if (kody.jest[z[i]])
            continue;
        // Tag pairs count as fitting because DoCp1250 drops them without writing '?'.
        if (QChar::isHighSurrogate(z[i]) && i + 1 < n && QChar::isLowSurrogate(z[i + 1])
            && Znacznik(QChar::surrogateToUcs4(z[i], z[i + 1]))) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

QByteArray WierszeCp1250(const QStringList &wiersze)
{
    QByteArray wynik;
    for (const QString &w : wiersze) {
        wynik += DoCp1250(w);
        // Every line gets CR LF, the last one too. An empty list gives an empty array.
        wynik += "\r\n";
    }
    return wynik;
}
