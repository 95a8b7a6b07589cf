#include "Uslugi/Pieniadze.h"

#include <QLocale>
#include <QStringList>

#include <limits>

namespace {

using I128 = __int128;

constexpr qint64 Potega10(int k)
{
    qint64 m = 1;
    for (int i = 0; i < k; ++i)
        m *= 10;
    return m;
}

int Miejsca(int n) { return n < 0 ? 0 : (n > 4 ? 4 : n); }

using U128 = unsigned __int128;

// The magnitude of any 128-bit value, the lowest one included.
U128 Modul(I128 x) { return x < 0 ? U128(0) - U128(x) : U128(x); }

// the descriptions of KontekstKwot, innermost last
thread_local QStringList tKontekstyKwot;

[[noreturn]] void Przepelnienie(I128 wartosc)
{
    throw PrzepelnienieKwoty(wartosc, tKontekstyKwot.isEmpty() ? QString() : tKontekstyKwot.last());
}

// A magnitude with its sign as Money; the overflow when it does not fit (the value the message
// names is cut to the 128-bit range, far beyond any amount anyway).
Money ZeZnakiem(U128 modul, bool ujemna)
{
    constexpr U128 Granica = U128(std::numeric_limits<qint64>::max()) + 1; // |lowest Money|
    if (modul < Granica || (ujemna && modul == Granica))
        return ujemna ? qint64(-I128(modul)) : qint64(modul);
    const U128 najwyzej = (U128(1) << 127) - (ujemna ? 0 : 1);
    const U128 m = modul < najwyzej ? modul : najwyzej;
    Przepelnienie(ujemna ? I128(U128(0) - m) : I128(m));
}

// Whole units of a four-decimal value, halves away from zero.
I128 CaleJednostki(I128 x)
{
    const U128 a = Modul(x);
    U128 cale = a / SkalaKwoty;
    if (a % SkalaKwoty >= SkalaKwoty / 2)
        ++cale;
    return x < 0 ? -I128(cale) : I128(cale);
}

// r x m = cale x d + reszta for r < d <= 2^127 and 0 <= m < 2^14, without leaving 128 bits:
// doubling and adding over the bits of m, each step brought back below d.
void IloczynModulo(U128 r, U128 d, unsigned m, U128 &cale, U128 &reszta)
{
    if (d <= (U128(1) << 113)) { // the usual denominators: r x m fits as it is
        const U128 p = r * m;
        cale = p / d;
        reszta = p % d;
        return;
    }
    U128 q = 0, acc = 0;
    for (int bit = 13; bit >= 0; --bit) {
        q <<= 1;
        acc <<= 1; // acc < d <= 2^127
        if (acc >= d) {
            acc -= d;
            ++q;
        }
        if ((m >> bit) & 1U) {
            acc += r; // both below d: at most 2^128 - 2
            if (acc >= d) {
                acc -= d;
                ++q;
            }
        }
    }
    cale = q;
    reszta = acc;
}

// Above this whole part no quotient can come back into Money, whatever its rounding.
constexpr U128 PonadKwoty = U128(1) << 64;

// "1234.5" style text to an exact four-decimal value; `tylkoZera` refuses non-zero digits past
// the fourth decimal, otherwise they are rounded away with ties to the even last digit.
bool Parsuj(const QString &tekst, QChar separator, bool tylkoZera, Money *wynik)
{
    const QString t = tekst.trimmed();
    qsizetype i = 0;
    bool ujemna = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        ujemna = t.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr I128 Limit = I128(std::numeric_limits<qint64>::max()) * 100; // well past the range
    I128 wartosc = 0;  // digits up to the fourth decimal
    int cyfr = 0, miejsc = 0;
    bool separatorByl = false;
    int nastepna = -1;      // the fifth decimal digit
    bool dalszeNiezerowe = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == separator) {
            if (separatorByl)
                return false;
            separatorByl = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const int d = c.unicode() - '0';
        ++cyfr;
        if (!separatorByl) {
            wartosc = wartosc * 10 + d;
            if (wartosc > Limit)
                return false;
        } else if (miejsc < 4) {
            wartosc = wartosc * 10 + d;
            ++miejsc;
        } else if (nastepna < 0) {
            nastepna = d;
            ++miejsc;
        } else {
            dalszeNiezerowe = dalszeNiezerowe || d != 0;
        }
    }
    if (cyfr == 0)
        return false;
    if (tylkoZera && (nastepna > 0 || dalszeNiezerowe))
        return false;
    for (int m = miejsc; m < 4; ++m)
        wartosc *= 10;
    if (nastepna > 5 || (nastepna == 5 && (dalszeNiezerowe || (wartosc & 1))))
        ++wartosc;
    if (ujemna)
        wartosc = -wartosc;
    if (wartosc > std::numeric_limits<qint64>::max() || wartosc < std::numeric_limits<qint64>::min())
        return false;
    *wynik = qint64(wartosc);
    return true;
}

// Digits of a non-negative value with `miejsc` decimals; groups of three joined by `tysiace`
// when it is not null.
QString Cyfry(I128 a, int miejsc, QChar separator, QChar tysiace)
{
    const qint64 m = Potega10(miejsc);
    I128 cale = a / m;
    const qint64 ulamek = qint64(a % m);
    QString calosc;
    int grupa = 0;
    do {
        if (grupa == 3 && !tysiace.isNull()) {
            calosc.prepend(tysiace);
            grupa = 0;
        }
        calosc.prepend(QChar(char16_t(u'0' + int(cale % 10))));
        cale /= 10;
        ++grupa;
    } while (cale > 0);
    if (miejsc == 0)
        return calosc;
    return calosc + separator + QStringLiteral("%1").arg(ulamek, miejsc, 10, QLatin1Char('0'));
}

QString Tekst(Money x, int miejsc, QChar separator, QChar tysiace)
{
    const int k = Miejsca(miejsc);
    const I128 u = CaleJednostki(I128(x) * Potega10(k)); // x rounded, in units of 10^-k
    QString t = Cyfry(I128(Modul(u)), k, separator, tysiace);
    if (u < 0)
        t.prepend(QLatin1Char('-'));
    return t;
}

} // namespace

qint64 ZaokraglijKwote(Money x) { return qint64(CaleJednostki(x)); }

Money Zaokraglij(int n, Money x) { return ZaokraglijIloraz(n, x, 1); }

Money ZaokraglijIloraz(int n, __int128 licznik, __int128 mianownik)
{
    if (mianownik == 0)
        return 0;
    // on magnitudes, where nothing overflows: every rounding here is symmetric about zero
    const bool ujemna = (licznik < 0) != (mianownik < 0);
    const U128 a = Modul(licznik), d = Modul(mianownik);
    const U128 q = a / d;
    if (q >= PonadKwoty)
        ZeZnakiem(q, ujemna);
    const int k = Miejsca(n);
    const unsigned m = unsigned(Potega10(k));
    // (a / d) x m to four decimals, ties to even: the whole part is exact, only the remainder's
    // share is divided, and a tie goes by the parity of the whole scaled value
    U128 czesc = 0, reszta = 0;
    IloczynModulo(a % d, d, m, czesc, reszta);
    U128 s = q * m + czesc;
    const U128 dopelnienie = d - reszta;
    if (reszta > dopelnienie || (reszta == dopelnienie && (s & 1)))
        ++s;
    // then to a whole number, halves away from zero, and back to four decimals
    U128 u = s / SkalaKwoty;
    if (s % SkalaKwoty >= SkalaKwoty / 2)
        ++u;
    return ZeZnakiem(u * SkalaKwoty / m, ujemna);
}

Money IlorazCztery(__int128 licznik, __int128 mianownik)
{
    if (mianownik == 0)
        return 0;
    const bool ujemna = (licznik < 0) != (mianownik < 0);
    const U128 a = Modul(licznik), d = Modul(mianownik);
    U128 q = a / d;
    const U128 r = a % d, dopelnienie = d - r;
    if (r > dopelnienie || (r == dopelnienie && (q & 1)))
        ++q;
    return ZeZnakiem(q, ujemna);
}

Money WartoscPLN(Money kwota, Money kurs, int jednostka)
{
    if (jednostka == 0)
        return 0;
    return ZaokraglijIloraz(2, I128(kwota) * kurs, I128(SkalaKwoty) * jednostka);
}

QString KwotaNaTekst(Money x, int miejsc, bool separatorTysiecy)
{
    return Tekst(x, miejsc, SeparatorDziesietny(), separatorTysiecy ? QChar(0x00A0) : QChar());
}

QString KwotaNaTekstStaly(Money x, int miejsc, QChar separator) { return Tekst(x, miejsc, separator, QChar()); }

bool TekstNaKwoteDokladnie(const QString &tekst, QChar separator, Money *wynik)
{
    return Parsuj(tekst, separator, true, wynik);
}

bool TekstNaKwoteCztery(const QString &tekst, QChar separator, Money *wynik)
{
    return Parsuj(tekst, separator, false, wynik);
}

Money RoznicaRozliczeniaDokumentu(Money kwota, Money kurs, int jednostka, Money korekta, Money kursD,
                                  int jednostkaD, Money nettoD, Money korektaD, int status)
{
    if (status != 0 && status != 1)
        return 0;
    const Money zaplata = jednostka != 0 ? SumaKwot(WartoscPLN(kwota, kurs, jednostka), korekta) : 0;
    Money dokument = WartoscPLN(kwota, kursD, jednostkaD);
    if (nettoD != 0) {
        // both products fit 127 bits; only their sum can leave the 128-bit range
        dokument = IlorazCztery(SumaI128(I128(dokument) * nettoD, I128(kwota) * korektaD), nettoD);
    }
    return status == 0 ? RoznicaKwot(zaplata, dokument) : RoznicaKwot(dokument, zaplata);
}

QString TekstJednostkiPozaZakresem(int jednostka)
{
    return QStringLiteral("Jednostka kursu %1 jest niedopuszczalna: kurs podaje się za 1 do %2 jednostek waluty.")
        .arg(KwotaNaTekst(Money(jednostka) * SkalaKwoty, 0), KwotaNaTekst(Money(NajwiekszaJednostka) * SkalaKwoty, 0));
}

QChar SeparatorDziesietny()
{
    // taken once: the program's own default locale (Polish) never changes it
    static const QChar separator = [] {
        const QString punkt = QLocale::system().decimalPoint();
        return punkt.size() == 1 ? punkt.at(0) : QLatin1Char('.');
    }();
    return separator;
}

// ---- checked arithmetic ---------------------------------------------------------------------

PrzepelnienieKwoty::PrzepelnienieKwoty(__int128 wartosc, const QString &kontekst)
    : BladBazy(TekstPrzepelnienia(wartosc, kontekst)), m_wartosc(wartosc), m_kontekst(kontekst)
{
}

KontekstKwot::KontekstKwot(const QString &opis) { tKontekstyKwot.append(opis); }

KontekstKwot::~KontekstKwot()
{
    if (!tKontekstyKwot.isEmpty())
        tKontekstyKwot.removeLast();
}

Money DoKwoty(__int128 x)
{
    if (x > std::numeric_limits<qint64>::max() || x < std::numeric_limits<qint64>::min())
        Przepelnienie(x);
    return qint64(x);
}

Money SumaKwot(Money a, Money b) { return DoKwoty(I128(a) + b); }

Money RoznicaKwot(Money a, Money b) { return DoKwoty(I128(a) - b); }

Money IloczynKwoty(Money a, qint64 n) { return DoKwoty(I128(a) * n); }

Money PrzeciwnaKwota(Money a) { return DoKwoty(-I128(a)); }

__int128 SumaI128(__int128 a, __int128 b)
{
    I128 w = 0;
    if (__builtin_add_overflow(a, b, &w)) // both of one sign
        Przepelnienie(a < 0 ? std::numeric_limits<I128>::min() : std::numeric_limits<I128>::max());
    return w;
}

__int128 IloczynI128(__int128 a, __int128 b)
{
    I128 w = 0;
    if (__builtin_mul_overflow(a, b, &w))
        Przepelnienie((a < 0) != (b < 0) ? std::numeric_limits<I128>::min() : std::numeric_limits<I128>::max());
    return w;
}

QString TekstWartosci(__int128 x)
{
    // beyond any realistic value: 38 digits still fit, so only the sign needs care
    const bool ujemna = x < 0;
    const unsigned __int128 a = ujemna ? (unsigned __int128)(-(x + 1)) + 1 : (unsigned __int128)x;
    const unsigned __int128 cale = a / SkalaKwoty;
    const qint64 ulamek = qint64(a % SkalaKwoty);
    QString calosc;
    unsigned __int128 c = cale;
    int grupa = 0;
    do {
        if (grupa == 3) {
            calosc.prepend(QChar(0x00A0));
            grupa = 0;
        }
        calosc.prepend(QChar(char16_t(u'0' + int(c % 10))));
        c /= 10;
        ++grupa;
    } while (c > 0);
    QString t = calosc + SeparatorDziesietny() + QStringLiteral("%1").arg(ulamek, 4, 10, QLatin1Char('0'));
    return ujemna ? QLatin1Char('-') + t : t;
}

QString TekstPrzepelnienia(__int128 wartosc, const QString &kontekst)
{
    QString t = QStringLiteral("Wynik obliczenia przekracza zakres kwot, jakie program może zapisać");
    if (!kontekst.isEmpty())
        t += QStringLiteral(" (") + kontekst + QLatin1Char(')');
    // the 128-bit limits stand for a value beyond them: named by the range of Money
    if (wartosc == std::numeric_limits<I128>::max())
        t += QStringLiteral(": ponad ") + TekstWartosci(std::numeric_limits<qint64>::max());
    else if (wartosc == std::numeric_limits<I128>::min())
        t += QStringLiteral(": poniżej ") + TekstWartosci(std::numeric_limits<qint64>::min());
    else
        t += QStringLiteral(": ") + TekstWartosci(wartosc);
    t += QStringLiteral(".\nNic z tej czynności nie zostało zapisane.");
    return t;
}
