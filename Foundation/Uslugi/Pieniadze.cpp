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

I128 Abs(I128 x) { return x < 0 ? -x : x; }

// p / q rounded to the nearest whole number, ties to the even one (q > 0).
I128 DzielDoParzystej(I128 p, I128 q)
{
    const bool ujemna = p < 0;
    const I128 a = Abs(p);
    I128 t = a / q;
    const I128 r = a % q;
    if (r > q - r || (r == q - r && (t & 1)))
        ++t;
    return ujemna ? -t : t;
}

// Whole units of a four-decimal value, halves away from zero.
I128 CaleJednostki(I128 x)
{
    const I128 a = Abs(x);
    I128 cale = a / SkalaKwoty;
    if (a % SkalaKwoty >= SkalaKwoty / 2)
        ++cale;
    return x < 0 ? -cale : cale;
}

Money DoMoney(I128 x) { return DoKwoty(x); }

// the descriptions of KontekstKwot, innermost last
thread_local QStringList tKontekstyKwot;

// The last two steps of the rounding: s is x * 10^k at four decimals.
Money ZaokraglijSkalowana(int k, I128 s)
{
    const I128 u = CaleJednostki(s);
    return DoMoney(u * SkalaKwoty / Potega10(k));
}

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
    QString t = Cyfry(Abs(u), k, separator, tysiace);
    if (u < 0)
        t.prepend(QLatin1Char('-'));
    return t;
}

} // namespace

qint64 ZaokraglijKwote(Money x) { return qint64(CaleJednostki(x)); }

Money Zaokraglij(int n, Money x)
{
    const int k = Miejsca(n);
    return ZaokraglijSkalowana(k, I128(x) * Potega10(k));
}

Money ZaokraglijIloraz(int n, __int128 licznik, __int128 mianownik)
{
    if (mianownik == 0)
        return 0;
    if (mianownik < 0) {
        licznik = -licznik;
        mianownik = -mianownik;
    }
    const int k = Miejsca(n);
    const qint64 m = Potega10(k);
    // (licznik / mianownik) * m to four decimals, ties to even, without multiplying the whole
    // numerator first: the whole part is exact, only the remainder is divided. A tie goes by
    // the parity of the whole scaled value, not of the remainder's share.
    const bool ujemna = licznik < 0;
    const I128 a = Abs(licznik);
    const I128 q = a / mianownik;
    const I128 rm = (a % mianownik) * m;
    I128 s = q * m + rm / mianownik;
    const I128 reszta = rm % mianownik;
    if (reszta > mianownik - reszta || (reszta == mianownik - reszta && (s & 1)))
        ++s;
    return ZaokraglijSkalowana(k, ujemna ? -s : s);
}

Money IlorazCztery(__int128 licznik, __int128 mianownik)
{
    if (mianownik == 0)
        return 0;
    if (mianownik < 0) {
        licznik = -licznik;
        mianownik = -mianownik;
    }
    return DoMoney(DzielDoParzystej(licznik, mianownik));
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
        throw PrzepelnienieKwoty(x, tKontekstyKwot.isEmpty() ? QString() : tKontekstyKwot.last());
    return qint64(x);
}

Money SumaKwot(Money a, Money b) { return DoKwoty(I128(a) + b); }

Money RoznicaKwot(Money a, Money b) { return DoKwoty(I128(a) - b); }

Money IloczynKwoty(Money a, qint64 n) { return DoKwoty(I128(a) * n); }

Money PrzeciwnaKwota(Money a) { return DoKwoty(-I128(a)); }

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
    t += QStringLiteral(": ") + TekstWartosci(wartosc) +
         QStringLiteral(".\nNic z tej czynności nie zostało zapisane.");
    return t;
}
