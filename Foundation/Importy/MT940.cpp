/*
 * Parses single lines of an MT940 statement: tags, the account (:25:), the currency test (:60F:),
 * entry lines (:61:), and the detail subfields of :86: and its continuation lines. It also has two
 * helpers that turn bytes and digit strings into values. Each public parser trims the line with
 * PrzytnijMT940 and checks its prefix before reading further. Entry lines are tried against three
 * fixed layouts in turn by Uklad, which reads dates with Cyfry and the amount with CzytajKwote.
 * Detail texts end at the next subfield code found by NastepnyKod.
 */
#include "Importy/MT940.h"

#include "Ustawienia/Zmienne.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"

#include <QStringDecoder>

#include <cstdlib>
#include <limits>

namespace {

// Whole units of at most this many significant digits are read (the PIENIADZE domain).
constexpr int NajwiecejCyfrKwoty = 14;

bool JestSeparatoremPola(QChar z)
{
    return z == u'~' || z == u'<' || z == u'>' || z == u'^';
}

// The position of the next subfield code (separator and two digits) at or after `od`; the
// length of the text when there is none.
qsizetype NastepnyKod(const QString &t, qsizetype od)
{
    // The digits must be ASCII, since isDigit also accepts other scripts' digits, and a code needs
    // all three characters: "ABC~21DEF" from 0 gives 3, while "ABC~2" gives its length.
    for (qsizetype i = od; i + 2 < t.size(); ++i)
        if (JestSeparatoremPola(t[i]) && t[i + 1].isDigit() && t[i + 2].isDigit() && t[i + 1].unicode() < 128
            && t[i + 2].unicode() < 128)
            return i;
    return t.size();
}

bool ZaczynaSieOdKodu(const QString &t, std::initializer_list<const char *> kody)
{
    for (const char *k : kody)
        if (t.startsWith(QLatin1String(k)))
            return true;
    return false;
}

// The text after the three-character code, up to the next code on the line, trimmed.
QString TekstPola(const QString &t)
{
    const QString reszta = t.mid(3);
    return reszta.left(NastepnyKod(reszta, 0)).trimmed();
}

int Cyfry(const QString &t, qsizetype od, int ile, bool &ok)
{
    // ok is only ever set to false, so callers start it true, chain several calls and check it
    // once.
    if (od + ile > t.size()) {
        ok = false;
        return 0;
    }
    int w = 0;
    for (int i = 0; i < ile; ++i) {
        const QChar z = t[od + i];
        if (z < u'0' || z > u'9') {
            ok = false;
            return 0;
        }
        w = w * 10 + (z.unicode() - u'0');
    }
    return w;
}

// The date of month and day in the year (value year -1, 0 or +1) nearest the value date.
QDate NajblizszaData(int miesiac, int dzien, const QDate &waluty)
{
    QDate najlepsza;
    qint64 odleglosc = 0;
    // Example: value date 2024-01-02 with month 12 and day 31 picks 2023-12-31, two days away,
    // over 2024-12-31. A 29 February is skipped in years without it, and on equal distance the
    // earlier year stays.
    for (int r = waluty.year() - 1; r <= waluty.year() + 1; ++r) {
        const QDate d(r, miesiac, dzien);
        if (!d.isValid())
            continue;
        const qint64 o = std::llabs(waluty.daysTo(d));
        if (!najlepsza.isValid() || o < odleglosc) {
            najlepsza = d;
            odleglosc = o;
        }
    }
    return najlepsza;
}

// The amount from position `start` (0-based): every digit up to the first comma of the line
// are the whole units, the two characters after the comma the hundredths.
bool CzytajKwote(const QString &t, qsizetype start, Money &kwota)
{
    // The comma searched for is the first on the whole line, so a comma before start fails the
    // amount.
    const qsizetype przecinek = t.indexOf(u',');
    if (przecinek < 0 || przecinek < start)
        return false;
    qint64 calosc = 0;
    int cyfr = 0, znaczacych = 0;
    for (qsizetype i = start; i < przecinek; ++i) {
        const QChar z = t[i];
        if (z < u'0' || z > u'9')
            continue;
        ++cyfr;
        const int c = z.unicode() - u'0';
        // Leading zeros are not significant, so "0000012,00" counts two significant digits; other
        // characters before the comma are skipped.
        if (znaczacych == 0 && c == 0)
            continue;
        if (++znaczacych > NajwiecejCyfrKwoty)
            return false;
        calosc = calosc * 10 + c;
    }
    // At least one digit must come before the comma, so ",50" fails, while "0,00" reads as a zero
    // amount.
    if (cyfr == 0)
        return false;
    int setne = 0;
    for (int i = 1; i <= 2; ++i) {
        const qsizetype p = przecinek + i;
        // A missing or non-digit hundredths character counts as zero: "5,5" gives 5 units and 50
        // hundredths.
        const QChar z = p < t.size() ? t[p] : QChar(u' ');
        setne = setne * 10 + ((z >= u'0' && z <= u'9') ? z.unicode() - u'0' : 0);
    }
    // at most 14 whole digits: always within an amount, checked all the same
    kwota = SumaKwot(IloczynKwoty(calosc, SkalaKwoty), qint64(setne) * 100);
    return true;
}

// One layout of the entry line: the mark at `pozycjaZnaku` (0-based), the entry date at 10-13
// when `zDataOperacji`.
bool Uklad(const QString &t, qsizetype pozycjaZnaku, bool zDataOperacji, QDate &waluty, QDate &operacji,
           QString &znak, Money &kwota)
{
    if (pozycjaZnaku >= t.size())
        return false;
    const QChar m = t[pozycjaZnaku].toUpper();
    if (m != u'C' && m != u'D' && m != u'R')
        return false;
    bool ok = true;
    const int rr = Cyfry(t, 4, 2, ok), mm = Cyfry(t, 6, 2, ok), dd = Cyfry(t, 8, 2, ok);
    if (!ok)
        return false;
    // Positions 4 to 9 hold the value date as YYMMDD, with the year read from 2000.
    const QDate w(2000 + rr, mm, dd);
    if (!w.isValid())
        return false;
    QDate o = w;
    if (zDataOperacji) {
        const int om = Cyfry(t, 10, 2, ok), od = Cyfry(t, 12, 2, ok);
        if (!ok)
            return false;
        // The entry date carries no year, so it gets the year that puts it nearest the value date.
        o = NajblizszaData(om, od, w);
        if (!o.isValid())
            return false;
    }
    QString z;
    qsizetype start;
    if (m == u'R') {
        // a reversal is RC or RD; an R before anything else gives no side
        if (pozycjaZnaku + 1 >= t.size())
            return false;
        z = t.mid(pozycjaZnaku, 2).toUpper();
        if (z != QLatin1String("RC") && z != QLatin1String("RD"))
            return false;
        start = pozycjaZnaku + 2;
    } else {
        z = QString(m);
        start = pozycjaZnaku + 1;
    }
    Money k = 0;
    if (!CzytajKwote(t, start, k))
        return false;
    // Outputs are written only on success, so a failed layout leaves the caller's variables as
    // they were.
    waluty = w;
    operacji = o;
    znak = z;
    kwota = k;
    return true;
}

} // namespace

QString PrzytnijMT940(const QString &linia)
{
    qsizetype p = 0, k = linia.size();
    // Every character up to 0x20 is stripped from both ends, control characters included.
    while (p < k && linia[p].unicode() <= 0x20)
        ++p;
    while (k > p && linia[k - 1].unicode() <= 0x20)
        --k;
    return linia.mid(p, k - p);
}

bool JestZnacznikiemMT940(const QString &t)
{
    // ":" two digits, an optional letter, ":"
    if (t.size() < 4 || t[0] != u':' || !t[1].isDigit() || !t[2].isDigit())
        return false;
    if (t[3] == u':')
        return true;
    // Accepts ":20:" and ":60F:"; ":60FF:" and ":2:" are not tags.
    return t.size() >= 5 && t[3].isLetter() && t[4] == u':';
}

bool MT940Rachunek(const QString &linia, QString &rachunek)
{
    const QString t = PrzytnijMT940(linia);
    if (!t.startsWith(QLatin1String(":25:")))
        return false;
    // Only the digits of at most 30 characters after the tag are kept: ":25:/PL12 34" gives
    // "1234".
    rachunek = TylkoCyfry(t.mid(4, 30));
    return true;
}

bool MT940SprawdzWalute(const QString &linia, const QString &kodWaluty, bool &zgodna)
{
    zgodna = false;
    const QString t = PrzytnijMT940(linia);
    if (!t.startsWith(QLatin1String(":60F:")))
        return false;
    const QString kod = kodWaluty.trimmed();
    // An empty currency code never matches; the code is searched for anywhere in the line.
    zgodna = !kod.isEmpty() && t.contains(kod);
    return true;
}

bool MT940Operacja(const QString &linia, QDate &dataKursu, QDate &dataOperacji, QString &znak, Money &kwota)
{
    const QString t = PrzytnijMT940(linia);
    if (!t.startsWith(QLatin1String(":61:")))
        return false;
    MT940OperacjaDodana = false;
    QDate w, o;
    QString z;
    Money k = 0;
    // The layouts are tried in order. Example: ":61:2401020102C100,00" fails the first because
    // position 10 is '0'. It then matches the second, with mark C at 14, entry date 01-02 and
    // amount 100,00 read from position 15.
    if (!Uklad(t, 10, false, w, o, z, k) && !Uklad(t, 14, true, w, o, z, k) && !Uklad(t, 20, true, w, o, z, k))
        return false;
    dataOperacji = o;
    // With UstawDateWalutyMT940 set, the rate date is PoprzedniDzienRoboczy of the entry date
    // instead of the value date.
    dataKursu = UstawDateWalutyMT940 ? PoprzedniDzienRoboczy(o) : w;
    znak = z;
    kwota = k;
    return true;
}

bool MT940TypOperacji(const QString &linia, QString &tekst)
{
    QString t = PrzytnijMT940(linia);
    // A "~00" inside the line is cut to, so ":86:020~00PRZELEW" gives "PRZELEW"; the other
    // separators are accepted only at the start.
    const qsizetype p = t.indexOf(QLatin1String("~00"));
    if (p > 0)
        t = t.mid(p);
    if (!ZaczynaSieOdKodu(t, {"~00", "<00", ">00", "^00"}))
        return false;
    tekst = TekstPola(t);
    return true;
}

bool MT940Tytul(const QString &linia, QString &tekst)
{
    const QString t = PrzytnijMT940(linia);
    if (!ZaczynaSieOdKodu(t, {"~20", "<20", ">20", "^20"}))
        return false;
    tekst = TekstPola(t);
    return true;
}

bool MT940Kontrahent(const QString &linia, QString &nazwa)
{
    QString t = PrzytnijMT940(linia);
    const qsizetype p = t.indexOf(QLatin1String("~32"));
    if (p > 0)
        t = t.mid(p);
    // Example: "~32ABC~33DEF" has its continuation code removed and gives "ABCDEF" from this one
    // line; MT940KontrahentCd does not match it, since it starts with ~32.
    if (!ZaczynaSieOdKodu(t, {"<27", ">27", "~32", "^32"}))
        return false;
    QString reszta = t.mid(3);
    reszta.remove(QLatin1String("^33"));
    reszta.remove(QLatin1String("~33"));
    nazwa = reszta.left(NastepnyKod(reszta, 0)).trimmed();
    return true;
}

bool MT940KontrahentCd(const QString &linia, QString &tekst)
{
    const QString t = PrzytnijMT940(linia);
    if (!ZaczynaSieOdKodu(t, {"~33", "^33"}))
        return false;
    tekst = TekstPola(t);
    return true;
}

QString MT940Tekst(const QByteArray &bajty)
{
    QByteArray b = bajty;
    b.replace(QByteArray("\xFF", 1), QByteArray());
    // UTF-8 is used only when UTF8MT940 is set and the bytes decode without error; otherwise the
    // bytes are read as Windows-1250.
    if (UTF8MT940) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = d.decode(b);
        if (!d.hasError())
            return t;
    }
    return ZCp1250(b);
}

qint64 LiczbaZCyfr(const QString &tekst)
{
    qint64 w = 0;
    for (QChar z : tekst) {
        // Non-digit characters count as zero digits rather than being skipped: "12-3" gives 1203.
        const int c = (z >= u'0' && z <= u'9') ? z.unicode() - u'0' : 0;
        // Returns -1 before the next step would exceed the qint64 maximum.
        if (w > (std::numeric_limits<qint64>::max() - c) / 10)
            return -1;
        w = w * 10 + c;
    }
    return w;
}
