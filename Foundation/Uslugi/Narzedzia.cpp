/*
 * Implements the shared text, number, date, cursor and file helpers declared in Narzedzia.h. The
 * helpers build on each other: PodzielNazwe cuts lines through OdetnijLinie, which uses
 * PozycjaOdKonca, and PoprawnyNIP filters its input with TylkoLitery and TylkoCyfry. TekstNaKwote
 * and TekstNaDate report bad input both through a message box and through the optional *ok flag.
 * KopiujPlik holds a KursorOczekiwania for the length of the copy, and PierwszaLiniaPliku and
 * WierszeUstawien both read through WierszePliku, so every line they return is bounded by its
 * limit.
 */
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"

#include <QGuiApplication>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// Only the ASCII ranges count, so other Unicode digits and letters such as 'ą' are rejected by
// every filter built on these two.
bool Cyfra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool LiteraAscii(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// One line of a split name, at most 40 characters; `t` keeps what follows it.
QString OdetnijLinie(QString &t)
{
    constexpr int Szerokosc = 40;
    if (t.size() <= Szerokosc) {
        QString linia = t;
        t.clear();
        return linia;
    }
    // PozycjaOdKonca gives the 1-based position of the last blank in the first 40 characters, or
    // 41 when there is none; 41 fails the range test, and the name is then cut hard at 40.
    // Example: a blank at index 20 gives 21, so the line is t.left(20), and t continues after the
    // blank, which is dropped.
    const int spacja = PozycjaOdKonca(QLatin1Char(' '), t.left(Szerokosc));
    if (spacja >= 1 && spacja <= Szerokosc) {
        QString linia = t.left(spacja - 1);
        t = t.mid(spacja);
        return linia;
    }
    QString linia = t.left(Szerokosc);
    t = t.mid(Szerokosc);
    return linia;
}

// A whole number of ASCII digits (the date parts).
bool Liczba(const QString &tekst, int *wynik)
{
    if (tekst.isEmpty())
        return false;
    int w = 0;
    for (QChar c : tekst) {
        if (!Cyfra(c))
            return false;
        // TekstNaDate passes slices of at most four characters, so w stays small; a sign or a
        // blank makes the whole slice fail.
        w = w * 10 + (c.unicode() - '0');
    }
    *wynik = w;
    return true;
}

// Index 0..11 is month 1..12; both name functions check the range before subtracting 1.
const char16_t *const MiesiaceDopelniacz[12] = {
    u"stycznia", u"lutego",   u"marca",    u"kwietnia",     u"maja",      u"czerwca",
    u"lipca",    u"sierpnia", u"września", u"października", u"listopada", u"grudnia"};
const char16_t *const MiesiaceMianownik[12] = {
    u"Styczeń", u"Luty",     u"Marzec",   u"Kwiecień",    u"Maj",      u"Czerwiec",
    u"Lipiec",  u"Sierpień", u"Wrzesień", u"Październik", u"Listopad", u"Grudzień"};

} // namespace

// ---- text -------------------------------------------------------------------------------

QString Spacje(int ile) { return QString(qMax(0, ile), QLatin1Char(' ')); }

// The 'L' and 'R' tests are case-sensitive, so 'l' returns dotychczasowy. Example: "12345", 'R', 3
// gives "345", and "7", 'R', 3 gives "  7".
QString Wyrownaj(const QString &tekst, QChar wyrownanie, int szerokosc, const QString &dotychczasowy)
{
    const int w = qMax(0, szerokosc);
    if (wyrownanie == QLatin1Char('L'))
        return tekst.leftJustified(w, QLatin1Char(' '), true);
    if (wyrownanie == QLatin1Char('R'))
        return tekst.size() >= w ? tekst.right(w) : tekst.rightJustified(w, QLatin1Char(' '));
    return dotychczasowy;
}

QString ZnakiSterujaceWidoczne(const QString &tekst)
{
    QString wynik;
    wynik.reserve(tekst.size());
    for (const QChar c : tekst) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0) && u != 0x2028 && u != 0x2029) {
            wynik += c;
            continue;
        }
        switch (u) {
        case u'\r':
            wynik += QLatin1String("\\r");
            break;
        case u'\n':
            wynik += QLatin1String("\\n");
            break;
        case u'\t':
            wynik += QLatin1String("\\t");
            break;
        default: {
            const QString hex = QString::number(u, 16).toUpper();
            wynik += u < 0x100 ? QLatin1String("\\x") + hex.rightJustified(2, QLatin1Char('0'))
                               : QLatin1String("\\u") + hex.rightJustified(4, QLatin1Char('0'));
        }
        }
    }
    return wynik;
}

QString WzorzecZawieraniaLike(const QString &tekst, int dlugosc, bool *obciety)
{
    QString wynik(QLatin1Char('%'));
    bool ciecie = false;
    // One place is kept back for the closing '%'. A surrogate pair, or an escape with the
    // character it escapes, is added or dropped as one unit. Example: "a_b" with dlugosc 5 builds
    // "%a", then "%a\_" (4 characters); adding 'b' would need 5, so the result is "%a\_%" and
    // obciety is true.
    const int miejsce = dlugosc - 1; // the closing '%'
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        QString znak(tekst.at(i));
        if (tekst.at(i).isHighSurrogate() && i + 1 < tekst.size() && tekst.at(i + 1).isLowSurrogate())
            znak += tekst.at(++i);
        else if (znak.at(0) == QLatin1Char('%') || znak.at(0) == QLatin1Char('_') || znak.at(0) == ZnakUcieczkiLike)
            znak.prepend(ZnakUcieczkiLike);
        if (wynik.size() + znak.size() > miejsce) {
            ciecie = true;
            break;
        }
        wynik += znak;
    }
    if (obciety)
        *obciety = ciecie;
    return wynik + QLatin1Char('%');
}

QString LiczbaZZerami(int liczba, int szerokosc)
{
    const QString t = QString::number(liczba);
    // Example: -5 at width 3 stays "-5", and 7 at width 3 becomes "007"; a number wider than the
    // width is not cut.
    if (liczba < 0)
        return t;
    return t.rightJustified(qMax(0, szerokosc), QLatin1Char('0'));
}

QString TylkoCyfry(const QString &tekst)
{
    QString wynik;
    for (QChar c : tekst)
        if (Cyfra(c))
            wynik += c;
    return wynik;
}

QString TylkoLitery(const QString &tekst)
{
    QString wynik;
    for (QChar c : tekst)
        if (LiteraAscii(c))
            wynik += c;
    return wynik;
}

bool LiteraLubCyfra(QChar znak) { return Cyfra(znak) || LiteraAscii(znak); }

int PozycjaOdKonca(QChar igla, const QString &tekst)
{
    if (tekst.isEmpty())
        return 0;
    const qsizetype p = tekst.lastIndexOf(igla);
    return p < 0 ? int(tekst.size()) + 1 : int(p) + 1;
}

// Two cuts are taken from a trimmed copy. Example: a 100-character name without blanks gives 40
// characters, then 40 more, and reszta holds the next 4.
PodzialNazwy PodzielNazwe(const QString &nazwa)
{
    QString t = nazwa.trimmed();
    PodzialNazwy wynik;
    wynik.linia1 = OdetnijLinie(t);
    wynik.linia2 = OdetnijLinie(t);
    wynik.reszta = t.left(4);
    return wynik;
}

QString WartoscZnacznika(const QString &tekst, const QString &znacznik)
{
    const QString otwarcie = QLatin1Char('<') + znacznik + QLatin1Char('>');
    const QString zamkniecie = QStringLiteral("</") + znacznik + QLatin1Char('>');
    // Each tag is searched for separately from the start of the text, so a closing tag that comes
    // before the opening one is found first, and the result is empty.
    const qsizetype p = tekst.indexOf(otwarcie);
    const qsizetype k = tekst.indexOf(zamkniecie);
    if (p < 0 || k < 0)
        return {};
    const qsizetype poczatek = p + otwarcie.size();
    if (k < poczatek)
        return {};
    return tekst.mid(poczatek, k - poczatek);
}

bool PoprawnyNIP(const QString &tekst)
{
    // Any ASCII letter, as in a foreign number with a country prefix, makes the number pass
    // unchecked. Dashes and blanks are removed by TylkoCyfry before the length test.
    if (!TylkoLitery(tekst).isEmpty())
        return true;
    const QString d = TylkoCyfry(tekst);
    if (d.isEmpty())
        return true;
    if (d.size() != 10)
        return false;
    static constexpr int Wagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int suma = 0;
    for (int i = 0; i < 9; ++i)
        suma += Wagi[i] * (d.at(i).unicode() - '0');
    // A remainder of 10 never equals a digit, so such numbers fail. Example: "1234563218" weighs
    // to 118, 118 % 11 = 8, and the tenth digit is 8, so it passes.
    return suma % 11 == d.at(9).unicode() - '0';
}

// ---- numbers and dates from imported text -----------------------------------------------

Money TekstNaKwote(const QString &tekst, bool *ok)
{
    // ok is set before anything else, so a blank text returns 0 with ok still true; the parse
    // itself is TekstNaKwoteCztery with '.' given.
    if (ok)
        *ok = true;
    if (tekst.trimmed().isEmpty())
        return 0;
    Money wynik = 0;
    if (TekstNaKwoteCztery(tekst, QLatin1Char('.'), &wynik))
        return wynik;
    if (ok)
        *ok = false;
    KomunikatBlad(QStringLiteral("Wystąpił błąd przy przetwarzaniu wartości"), QStringLiteral(" BŁĄD !"), 16);
    return 0;
}

QDate TekstNaDate(const QString &tekst, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = tekst.trimmed();
    if (t.isEmpty())
        return DataZerowa();
    int rok = 0, miesiac = 0, dzien = 0;
    // The fields are taken at fixed positions 0-3, 5-6 and 8-9. The characters at 4 and 7 are not
    // checked, and anything after the tenth character is ignored. "24-03-05" fails because "24-0"
    // is not a number, and rok > 0 turns down year 0.
    if (Liczba(t.mid(0, 4), &rok) && Liczba(t.mid(5, 2), &miesiac) && Liczba(t.mid(8, 2), &dzien)
        && QDate::isValid(rok, miesiac, dzien) && rok > 0)
        return QDate(rok, miesiac, dzien);
    if (ok)
        *ok = false;
    KomunikatBlad(QStringLiteral("Wystąpił błąd przy przetwarzaniu daty"), QStringLiteral(" BŁĄD !"), 16);
    return DataZerowa();
}

// ---- dates ------------------------------------------------------------------------------

QDate DataZerowa() { return QDate(1899, 12, 30); }

QDate PierwszyDzienMiesiaca(const QDate &data)
{
    // An invalid date gives an invalid QDate rather than a date built from zero parts.
    return data.isValid() ? QDate(data.year(), data.month(), 1) : QDate();
}

QDate OstatniDzienMiesiaca(const QDate &data)
{
    return data.isValid() ? QDate(data.year(), data.month(), data.daysInMonth()) : QDate();
}

QDate PierwszyDzienRoku(const QDate &data) { return data.isValid() ? QDate(data.year(), 1, 1) : QDate(); }

QDate OstatniDzienRoku(const QDate &data) { return data.isValid() ? QDate(data.year(), 12, 31) : QDate(); }

int DzienDaty(const QDate &data) { return data.day(); }
int MiesiacDaty(const QDate &data) { return data.month(); }
int RokDaty(const QDate &data) { return data.year(); }

QString NazwaMiesiacaDopelniacz(int miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        return {};
    return QString::fromUtf16(MiesiaceDopelniacz[miesiac - 1]);
}

QString NazwaMiesiaca(int miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        return {};
    return QString::fromUtf16(MiesiaceMianownik[miesiac - 1]);
}

QString NazwaMiesiacaDopelniacz(const QDate &data) { return NazwaMiesiacaDopelniacz(data.month()); }
QString NazwaMiesiaca(const QDate &data) { return NazwaMiesiaca(data.month()); }

qint64 ZnacznikCzasu(const QDateTime &chwila)
{
    const QDate d = chwila.date();
    const QTime t = chwila.time();
    // The year is not part of the stamp, so stamps start over every year. Example: 31 December
    // 23:59:59 gives 1231235959.
    return qint64(d.month()) * 100000000 + qint64(d.day()) * 1000000 + t.hour() * 10000 + t.minute() * 100
           + t.second();
}

// ---- windows ----------------------------------------------------------------------------

void UstawDostepnoscPanelu(QWidget *panel, bool wlaczony)
{
    if (!panel)
        return;
    // Only direct children are switched; by Qt's rules, nested widgets are still greyed out while
    // their disabled parent is.
    const QList<QWidget *> dzieci = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : dzieci)
        w->setEnabled(wlaczony);
}

KursorOczekiwania::KursorOczekiwania(Qt::CursorShape ksztalt)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // In a console program qobject_cast finds no QGuiApplication, and in another thread the thread
    // test fails; m_aktywny then stays false, so the destructor restores nothing. Each set
    // override is matched by exactly one restore.
    m_aktywny = app && QThread::currentThread() == app->thread();
    if (m_aktywny)
        QGuiApplication::setOverrideCursor(ksztalt);
}

KursorOczekiwania::~KursorOczekiwania() { Przywroc(); }

void KursorOczekiwania::Przywroc()
{
    if (m_aktywny)
        QGuiApplication::restoreOverrideCursor();
    // Clearing the flag makes a later Przywroc or the destructor do nothing, so the override stack
    // is popped only once.
    m_aktywny = false;
}

// ---- files ------------------------------------------------------------------------------

bool KopiujPlik(const QString &zrodlo, const QString &cel, QString *blad)
{
    try {
        // The cursor object lives inside the try, so its destructor restores the cursor even when
        // the copy throws. The catch turns any exception into false and writes nothing to blad
        // itself.
        KursorOczekiwania kursor;
        return KopiujPlikBezpiecznie(zrodlo, cel, blad);
    } catch (...) {
        return false;
    }
}

QList<QByteArray> WierszePliku(QIODevice &plik, int ileWierszy, qint64 limit, bool pustyZamiastDlugiego)
{
    auto bezKonca = [](QByteArray &b) {
        while (b.endsWith('\n') || b.endsWith('\r'))
            b.chop(1);
    };
    QList<QByteArray> wiersze;
    while (wiersze.size() < ileWierszy && !plik.atEnd()) {
        // The first read is bounded by limit + 1, so a single line never fills memory.
        QByteArray wiersz = plik.readLine(limit + 1);
        // An empty line still reads as "\n", so only a failed read gives an empty array here.
        if (wiersz.isEmpty())
            break; // a read error
        bool caly = wiersz.endsWith('\n');
        // Every trailing '\r' and '\n' is removed, so CRLF and LF endings both leave the bare
        // text, and a last line without an end is kept as it is.
        bezKonca(wiersz);
        qint64 dlugosc = wiersz.size();
        // the rest of a line above the limit is read in pieces and dropped
        while (!caly && !plik.atEnd()) {
            QByteArray reszta = plik.readLine(64 * 1024);
            if (reszta.isEmpty())
                break;
            caly = reszta.endsWith('\n');
            bezKonca(reszta);
            dlugosc += reszta.size();
        }
        // Example: with limit 4096, a 10000-byte line is counted in full by the pieces read above,
        // then returned as its first 4096 bytes, or empty.
        if (dlugosc > limit)
            wiersz = pustyZamiastDlugiego ? QByteArray() : wiersz.left(limit);
        wiersze.append(wiersz);
    }
    return wiersze;
}

bool CzytajCaloscPliku(QIODevice &plik, qint64 najwiecej, QByteArray *tresc)
{
    tresc->clear();
    // A random-access device is turned down by its size before any read; a sequential one is read
    // up to najwiecej + 1, and getting that extra byte proves the content is too long.
    if (!plik.isSequential() && plik.size() > najwiecej)
        return false;
    QByteArray b = plik.read(najwiecej + 1);
    // An empty file gives true with empty content; an empty read before the end gives false, with
    // tresc already cleared above.
    if (b.size() > najwiecej || (b.isEmpty() && !plik.atEnd()))
        return false;
    *tresc = std::move(b);
    return true;
}

QByteArray PierwszaLiniaPliku(QIODevice &plik, qint64 limit)
{
    const QList<QByteArray> w = WierszePliku(plik, 1, limit);
    return w.isEmpty() ? QByteArray() : w.constFirst();
}

QStringList WierszeUstawien(QIODevice &plik, int ileWierszy, qint64 limit, bool pustyZamiastDlugiego)
{
    const QList<QByteArray> bajty = WierszePliku(plik, ileWierszy, limit, pustyZamiastDlugiego);
    // Only the first line decides the encoding; in UTF-8 mode a mark found at the start of any
    // line is dropped, and otherwise every line is decoded by ZCp1250.
    const bool utf8 = !bajty.isEmpty() && bajty.constFirst().startsWith("\xEF\xBB\xBF");
    QStringList wiersze;
    for (const QByteArray &b : bajty)
        wiersze << (utf8 ? QString::fromUtf8(b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b) : ZCp1250(b));
    return wiersze;
}
