/*
 * Turns report values into text, escapes text into RTF bytes and fills RTF templates.
 * WypelnijSzablonRtf first cuts the whole template into pieces (before the row block, the row, the
 * table end, after the block) and resolves every marker to either a row field or an escaped
 * variable. Only then does it write the output: every marker fault throws before any byte is
 * produced. Escaping goes through a cp1250 lookup table built once, and ZmienneFirmy supplies the
 * company variables that templates print.
 */
#include "Raporty/SzablonRtf.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <algorithm>
#include <array>

// ---- values -------------------------------------------------------------------------------

WartoscRaportu WartoscRaportu::Tekst(const QString &t)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Tekst;
    w.m_tekst = t;
    return w;
}

WartoscRaportu WartoscRaportu::Kwota(Money m)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Kwota;
    w.m_liczba = m;
    return w;
}

WartoscRaportu WartoscRaportu::Kurs(Money k)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Kurs;
    w.m_liczba = k;
    return w;
}

WartoscRaportu WartoscRaportu::Liczba(qint64 n)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Liczba;
    w.m_liczba = n;
    return w;
}

WartoscRaportu WartoscRaportu::Data(const QDate &d)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Data;
    w.m_data = d;
    return w;
}

WartoscRaportu WartoscRaportu::Logiczna(bool b)
{
    WartoscRaportu w;
    w.m_rodzaj = Rodzaj::Logiczna;
    // A flag is kept in m_liczba as 0 or 1; NaTekst tests it for non-zero.
    w.m_liczba = b ? 1 : 0;
    return w;
}

QString WartoscRaportu::NaTekst() const
{
    switch (m_rodzaj) {
    case Rodzaj::Tekst:
        return m_tekst;
    case Rodzaj::Kwota:
        // Kwota and Kurs share m_liczba and differ only in the arguments handed to KwotaNaTekst.
        return KwotaNaTekst(m_liczba, 2, true);
    case Rodzaj::Kurs:
        return KwotaNaTekst(m_liczba, 4, false);
    case Rodzaj::Liczba:
        return QString::number(m_liczba);
    case Rodzaj::Data:
        return m_data.isValid() ? m_data.toString(QLatin1String(FormatDaty)) : QString();
    case Rodzaj::Logiczna:
        return m_liczba ? QStringLiteral("True") : QStringLiteral("False");
    }
    // Reached only for a value outside the enum's listed kinds.
    return {};
}

void TabelaRaportu::DodajWiersz(QList<WartoscRaportu> wiersz)
{
    m_wiersze.push_back(std::move(wiersz));
}

WartoscRaportu TabelaRaportu::Wartosc(int wiersz, int pole) const
{
    // The row index is not range-checked: callers keep it in [0, IleWierszy()). A field past the
    // row's end reads as the default value, an empty text.
    const QList<WartoscRaportu> &w = m_wiersze[size_t(wiersz)];
    return pole < w.size() ? w[pole] : WartoscRaportu();
}

BladSzablonuRtf::BladSzablonuRtf(const QString &szablon_, const QString &znacznik_, const QString &opis)
    : std::runtime_error((QStringLiteral("Błąd szablonu raportu ") + szablon_ + QStringLiteral(": ") + opis +
                          QStringLiteral(" ") + znacznik_)
                             .toStdString())
    , szablon(szablon_)
    , znacznik(znacznik_)
{
}

// ---- escaping -----------------------------------------------------------------------------

namespace {

// cp1250 byte of each character beyond ASCII (0: none).
const std::array<unsigned char, 65536> &TablicaCp1250()
{
    // Built on first use. Each byte 0x80..0xFF is decoded with ZCp1250 and kept only when it gives
    // exactly one character that is not U+FFFD and lies above ASCII; the table is indexed by that
    // UTF-16 unit.
    static const std::array<unsigned char, 65536> tablica = [] {
        std::array<unsigned char, 65536> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString z = ZCp1250(QByteArray(1, char(b)));
            if (z.size() == 1 && z[0] != QChar(0xFFFD) && z[0].unicode() >= 0x80)
                t[z[0].unicode()] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return tablica;
}

void DopiszEscapowany(QByteArray &wynik, const QString &tekst)
{
    static const char hex[] = "0123456789abcdef";
    const auto &cp = TablicaCp1250();
    const QChar *z = tekst.constData();
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = z[i].unicode();
        // Printable ASCII is copied, and the three RTF specials get a backslash first, so "{"
        // becomes "\{".
        if (c >= 0x20 && c < 0x7F) {
            if (c == u'\\' || c == u'{' || c == u'}')
                wynik.append('\\');
            wynik.append(char(c));
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break: the LF is skipped, so "a\r\nb" gives a single \line, while a
            // lone CR or LF gives one as well.
            if (c == u'\r' && i + 1 < n && z[i + 1] == QLatin1Char('\n'))
                ++i;
            wynik.append("\\line ", 6);
        } else if (c == u'\t') {
            wynik.append("\\tab ", 5);
        } else if (c < 0x20 || c == 0x7F) {
            // other control characters have no printed form
        } else if (c == 0xA0) {
            wynik.append("\\~", 2);
        } else if (const unsigned char b = cp[c]) {
            const char e[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
            wynik.append(e, 4);
        } else {
            // RTF's \u takes a signed 16-bit number; a surrogate pair is written as its two halves
            wynik.append("\\u", 2);
            wynik.append(QByteArray::number(int(qint16(c))));
            wynik.append('?');
        }
    }
}

bool ZnakNazwy(char c)
{
    // "/" is not a name character; NastepnyZnacznik accepts it only right after "<<".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

const QByteArray PoczatekBloku = QByteArrayLiteral("WIERSZE");
const QByteArray KoniecBloku = QByteArrayLiteral("/WIERSZE");
const QByteArray KoniecTabeli = QByteArrayLiteral("KONIECTABELI");

// One piece of the prepared template: literal bytes, a ready value, or a field of the row.
struct Kawalek
{
    // A literal keeps offsets into the template rather than a copy, so writing it is one append
    // from szablon.
    qsizetype od = 0, dlugosc = 0; // literal: a slice of the template
    QByteArray gotowy;             // a variable's escaped value
    int pole = -1;                 // a field of the current row
    bool literal = true;
};

struct Znacznik
{
    qsizetype od = 0, koniec = 0; // the marker's bytes [od, koniec)
    QByteArray nazwa;
};

// The next marker at or after `od`; false when there is none.
bool NastepnyZnacznik(const QByteArray &s, qsizetype od, Znacznik &z)
{
    // Each "<<" is tried in turn. For "<<<A>>" the attempt at 0 finds no name, and the one at 1
    // gives a marker spanning [1, 6) named "A".
    qsizetype i = s.indexOf("<<", od);
    while (i >= 0) {
        qsizetype j = i + 2;
        if (j < s.size() && s[j] == '/')
            ++j;
        while (j < s.size() && ZnakNazwy(s[j]))
            ++j;
        // At least one name character must follow the optional "/", so "<<>>" and "<</>>" stay
        // plain text.
        const bool nazwa = j > i + 2 && !(j == i + 3 && s[i + 2] == '/');
        if (nazwa && j + 1 < s.size() && s[j] == '>' && s[j + 1] == '>') {
            z.od = i;
            z.koniec = j + 2;
            z.nazwa = s.mid(i + 2, j - i - 2);
            return true;
        }
        // The search restarts one byte on rather than at j, so a "<<" overlapping a failed attempt
        // is still tried.
        i = s.indexOf("<<", i + 1);
    }
    return false;
}

} // namespace

QByteArray TekstDoRtf(const QString &tekst)
{
    QByteArray wynik;
    wynik.reserve(tekst.size() + 8);
    DopiszEscapowany(wynik, tekst);
    return wynik;
}

QByteArray WypelnijSzablonRtf(const QByteArray &szablon, const QString &nazwaSzablonu,
                              const ZmienneRaportu &zmienne, const ZbiorRaportu *zbior, int wierszyWTabeli)
{
    const QStringList pola = zbior ? zbior->Pola() : QStringList();
    QHash<QString, QByteArray> gotoweZmienne;
    // A variable is escaped once and cached under its name, so a variable repeated in the template
    // is converted only once; an unknown name is not cached and returns false.
    auto zmienna = [&](const QString &nazwa, QByteArray *wynik) {
        auto g = gotoweZmienne.constFind(nazwa);
        if (g != gotoweZmienne.constEnd()) {
            *wynik = *g;
            return true;
        }
        auto it = zmienne.constFind(nazwa);
        if (it == zmienne.constEnd())
            return false;
        *wynik = TekstDoRtf(it->NaTekst());
        gotoweZmienne.insert(nazwa, *wynik);
        return true;
    };

    // the template cut into pieces: before the block, the block (the row, then the end of its
    // table), after the block
    std::vector<Kawalek> przed, blok, koniecTabeli, po;
    bool jestKoniecTabeli = false;
    std::vector<Kawalek> *biezace = &przed;
    // biezace points to the vector collecting pieces for the current state; the markers move it
    // between przed, blok, koniecTabeli and po.
    int stanBloku = 0; // 0 before, 1 inside, 2 after
    qsizetype poz = 0;
    Znacznik z;
    auto literal = [&](qsizetype od, qsizetype doPoz) {
        if (doPoz > od) {
            Kawalek k;
            k.od = od;
            k.dlugosc = doPoz - od;
            biezace->push_back(k);
        }
    };
    while (NastepnyZnacznik(szablon, poz, z)) {
        // The bytes before a marker go to the current vector before the marker may switch it, so
        // text preceding <<WIERSZE>> stays in przed.
        literal(poz, z.od);
        poz = z.koniec;
        const QString nazwa = QString::fromLatin1(z.nazwa);
        const QString opis = QStringLiteral("<<") + nazwa + QStringLiteral(">>");
        if (z.nazwa == PoczatekBloku) {
            if (stanBloku == 1)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("blok wierszy wewnątrz bloku wierszy"));
            if (stanBloku == 2)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("drugi blok wierszy"));
            if (!zbior)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("blok wierszy bez zbioru danych"));
            stanBloku = 1;
            biezace = &blok;
            continue;
        }
        if (z.nazwa == KoniecTabeli) {
            if (stanBloku != 1)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("koniec tabeli poza blokiem wierszy"));
            if (jestKoniecTabeli)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("drugi koniec tabeli w bloku wierszy"));
            jestKoniecTabeli = true;
            biezace = &koniecTabeli;
            continue;
        }
        if (z.nazwa == KoniecBloku) {
            if (stanBloku != 1)
                throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("koniec bloku wierszy bez jego początku"));
            stanBloku = 2;
            biezace = &po;
            continue;
        }
        // Any other closing marker, e.g. <</X>>, is a fault rather than text.
        if (z.nazwa.startsWith('/'))
            throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("nieznany znacznik"));
        Kawalek k;
        k.literal = false;
        // Fields are looked up only inside the block, where a field hides a variable of the same
        // name. A field piece leaves gotowy empty.
        if (stanBloku == 1)
            k.pole = int(pola.indexOf(nazwa));
        if (k.pole < 0 && !zmienna(nazwa, &k.gotowy))
            throw BladSzablonuRtf(nazwaSzablonu, opis, QStringLiteral("nieznana zmienna lub pole"));
        biezace->push_back(std::move(k));
    }
    // The bytes after the last marker, or the whole template when there is none.
    literal(poz, szablon.size());
    if (stanBloku == 1)
        throw BladSzablonuRtf(nazwaSzablonu, QStringLiteral("<<WIERSZE>>"),
                              QStringLiteral("brak końca bloku wierszy dla"));

    QByteArray wynik;
    // Without a block no row is written. With a block, zbior is non-null, since a block without a
    // dataset threw above.
    const int wierszy = (stanBloku == 2 && zbior) ? zbior->IleWierszy() : 0;
    qsizetype dlugoscBloku = 0;
    for (const auto *kawalki : {&blok, &koniecTabeli})
        for (const Kawalek &k : *kawalki)
            dlugoscBloku += k.literal ? k.dlugosc : 16;
    wynik.reserve(szablon.size() + dlugoscBloku * wierszy + 64);

    auto wypisz = [&](const std::vector<Kawalek> &kawalki, int wiersz) {
        for (const Kawalek &k : kawalki) {
            if (k.literal)
                wynik.append(szablon.constData() + k.od, k.dlugosc);
            else if (k.pole >= 0)
                DopiszEscapowany(wynik, zbior->Wartosc(wiersz, k.pole).NaTekst());
            else
                wynik.append(k.gotowy);
        }
    };
    // Pieces before and after the block never hold a field (pole is set only in the block), so the
    // row index -1 is never read.
    wypisz(przed, -1);
    const int naTabele = std::max(1, wierszyWTabeli);
    for (int w = 0; w < wierszy; ++w) {
        wypisz(blok, w);
        // The table end follows every naTabele-th row and the last one. With 5 rows and naTabele 2
        // it follows rows 2, 4 and 5 (counted from 1); a value of 0 or below acts as 1, ending a
        // table after each row. A field in the table end reads the row just written.
        if ((w + 1) % naTabele == 0 || w + 1 == wierszy)
            wypisz(koniecTabeli, w);
    }
    wypisz(po, -1);
    return wynik;
}

ZmienneRaportu ZmienneFirmy()
{
    ZmienneRaportu z;
    z.insert(QStringLiteral("FIRMANAZWA1"), WartoscRaportu::Tekst(FirmaNazwa1));
    z.insert(QStringLiteral("FIRMANAZWA2"), WartoscRaportu::Tekst(FirmaNazwa2));
    z.insert(QStringLiteral("FIRMAULICA"), WartoscRaportu::Tekst(FirmaUlica));
    z.insert(QStringLiteral("FIRMANUMERDOMU"), WartoscRaportu::Tekst(FirmaNumerDomu));
    z.insert(QStringLiteral("FIRMAMIEJSCOWOSC"), WartoscRaportu::Tekst(FirmaMiejscowosc));
    z.insert(QStringLiteral("FIRMAKODPOCZTOWY"), WartoscRaportu::Tekst(FirmaKodPocztowy));
    z.insert(QStringLiteral("FIRMANIP"), WartoscRaportu::Tekst(FirmaNIP));
    // One reading of the date serves both DATA and FIRMAMIEJSCEDATA, so they agree even across
    // midnight.
    const QDate dzis = QDate::currentDate();
    z.insert(QStringLiteral("DATA"), WartoscRaportu::Data(dzis));
    // the lines the templates print, without the separators of the parts left empty
    const auto polacz = [](const QStringList &czesci, const QString &odstep) {
        QStringList pelne;
        for (const QString &c : czesci)
            if (!c.trimmed().isEmpty())
                pelne << c.trimmed();
        return pelne.join(odstep);
    };
    // The inner joins may come out empty and the outer one drops them too, so a company without
    // street and number gets no leading ", ".
    z.insert(QStringLiteral("FIRMAADRES"),
             WartoscRaportu::Tekst(polacz({polacz({FirmaUlica, FirmaNumerDomu}, QStringLiteral(" ")),
                                           polacz({FirmaKodPocztowy, FirmaMiejscowosc}, QStringLiteral(" "))},
                                          QStringLiteral(", "))));
    z.insert(QStringLiteral("FIRMAMIEJSCEDATA"),
             WartoscRaportu::Tekst(polacz({FirmaMiejscowosc, QStringLiteral("dnia ") + WartoscRaportu::Data(dzis).NaTekst()},
                                          QStringLiteral(", "))));
    // The NIP is trimmed; a blank NIP gives empty text, with no "NIP: " prefix.
    z.insert(QStringLiteral("FIRMANIPTEKST"),
             WartoscRaportu::Tekst(FirmaNIP.trimmed().isEmpty() ? QString() : QStringLiteral("NIP: ") + FirmaNIP.trimmed()));
    return z;
}
