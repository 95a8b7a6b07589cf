#pragma once
// Dates typed into a date field, shared by the field's own tests and those of the windows:
// - texts no real date answers, with what the field shows and the reason it gives;
// - runs of keys typed from each part of the date, with the one date each may give;
// - an independent reading of the forms of a date, and a walk of random keys that checks, key by
//   key, that the field never takes a date other than the one its typing spells.
#include "Dialogi/PoleDaty.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

struct OdrzuconaData
{
    const char *nazwa;
    QString klawisze; // typed key by key, then the field is left
    QString tekst;    // what the field shows (as typed)
    QString powod;    // its message
};

// Texts typed into a field showing 20.11.2026 (with the field's default range).
inline const QDate PoczatekPrzypadkowDat(2026, 11, 20);

inline QList<OdrzuconaData> OdrzuconeDaty()
{
    const QString poza = QStringLiteral(" jest spoza zakresu tego pola: od 14.09.1752 do 31.12.9999.");
    const QString nieData = QStringLiteral(" nie jest datą: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026.");
    return {
        {"31 lutego", QStringLiteral("31.02.2026"), QStringLiteral("31.02.2026"), QStringLiteral("Nie ma dnia 31.02.2026.")},
        {"29 lutego roku zwykłego", QStringLiteral("29.02.2026"), QStringLiteral("29.02.2026"),
         QStringLiteral("Nie ma dnia 29.02.2026.")},
        {"miesiąc 13", QStringLiteral("15.13.2026"), QStringLiteral("15.13.2026"),
         QStringLiteral("Nie ma miesiąca 13: „15.13.2026” nie jest datą.")},
        {"dzień 32", QStringLiteral("32.01.2026"), QStringLiteral("32.01.2026"), QStringLiteral("Nie ma dnia 32.01.2026.")},
        {"rok z trzech cyfr", QStringLiteral("1.2.202"), QStringLiteral("1.2.202"),
         QStringLiteral("„1.2.202” nie jest pełną datą: rok wpisuje się czterema cyframi albo dwiema (26 to 2026).")},
        {"rok 0000", QStringLiteral("1.2.0000"), QStringLiteral("1.2.0000"),
         QStringLiteral("Nie ma roku 0: „1.2.0000” nie jest datą.")},
        {"rok 1500", QStringLiteral("15.12.1500"), QStringLiteral("15.12.1500"), QStringLiteral("Data 15.12.1500") + poza},
        {"dzień 98", QStringLiteral("98.12.2026"), QStringLiteral("98.12.2026"), QStringLiteral("Nie ma dnia 98.12.2026.")},
        {"dwie kropki", QStringLiteral("15..12.2026"), QStringLiteral("15..12.2026"),
         QStringLiteral("„15..12.2026”") + nieData},
        {"1 stycznia roku 1", QStringLiteral("01.01.0001"), QStringLiteral("01.01.0001"),
         QStringLiteral("Data 01.01.0001") + poza},
        {"sam dzień 31 w listopadzie", QStringLiteral("31"), QStringLiteral("31.11.2026"),
         QStringLiteral("Nie ma dnia 31.11.2026.")},
        // a part ends at its separator: three digits are no day, the year is not the month
        {"dzień z trzech cyfr", QStringLiteral("111.2026"), QStringLiteral("111.2026"),
         QStringLiteral("„111.2026”") + nieData},
        {"rok po miesiącu bez kropki", QStringLiteral("15.122026"), QStringLiteral("15.122026"),
         QStringLiteral("„15.122026”") + nieData},
        // a complete date refused: the keys after it join it, never begin a date of their own
        {"31 lutego i cyfra po nim", QStringLiteral("31.02.20267"), QStringLiteral("31.02.20267"),
         QStringLiteral("„31.02.20267”") + nieData},
        {"31 lutego i data po nim", QStringLiteral("3102202615122026"), QStringLiteral("3102202615122026"),
         QStringLiteral("„3102202615122026”") + nieData},
    };
}

// Keys typed into a field: characters as the keyboard gives them (a character outside the
// basic plane, an emoji, as one key), and a few others: \b Backspace, \x7f Delete, \x01 Home,
// \x05 End, \x02 Left, \x06 Right, \x1b Esc, \x16 Ctrl+V, \x0e Shift pressed and let go alone.
inline void WpiszKlawisze(const QString &klawisze)
{
    for (int i = 0; i < klawisze.size(); ++i) {
        QWidget *w = QApplication::focusWidget();
        const QChar z = klawisze.at(i);
        switch (z.unicode()) {
        case '\b':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case 0x7f:
            QTest::keyClick(w, Qt::Key_Delete);
            break;
        case 0x01:
            QTest::keyClick(w, Qt::Key_Home);
            break;
        case 0x05:
            QTest::keyClick(w, Qt::Key_End);
            break;
        case 0x02:
            QTest::keyClick(w, Qt::Key_Left);
            break;
        case 0x06:
            QTest::keyClick(w, Qt::Key_Right);
            break;
        case 0x1b:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case 0x16:
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            break;
        case 0x0e:
            QTest::keyClick(w, Qt::Key_Shift);
            break;
        default:
            if (z.isHighSurrogate() && i + 1 < klawisze.size()) {
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, klawisze.mid(i, 2), Qt::NoModifier);
                ++i;
            } else if (z.unicode() < 0x80) {
                QTest::keyClicks(w, QString(z));
            } else {
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(z), Qt::NoModifier);
            }
        }
    }
}

// Characters a key can give that no date has: a soft hyphen, a zero-width space, a
// left-to-right mark, a private-use character, an emoji, a letter, a space.
inline QStringList ObceZnaki()
{
    return {QString(QChar(0x00AD)), QString(QChar(0x200B)), QString(QChar(0x200E)), QString(QChar(0xE000)),
            QString(QChar(0xD83D)) + QChar(0xDE00), QStringLiteral("x"), QStringLiteral(" ")};
}

// Runs of keys typed into a field showing 20.01.2026, the cursor in the day, the month or the
// year (the part the typing begins in changes nothing), then the field is left: the date each
// gives, or none (refused, the date stays).
struct WpisanaData
{
    const char *nazwa;
    QString klawisze;
    QDate data;      // invalid: refused
    QString schowek; // for Ctrl+V
};

inline const QDate PoczatekWpisow(2026, 1, 20);

inline QList<WpisanaData> WpisaneDaty()
{
    const QDate brak;
    const QString shy(QChar(0x00AD)), zwsp(QChar(0x200B)), lrm(QChar(0x200E)), prywatny(QChar(0xE000));
    const QString emoji = QString(QChar(0xD83D)) + QChar(0xDE00);
    return {
        {"cyfry", QStringLiteral("15122026"), QDate(2026, 12, 15), {}},
        {"cyfry z zerami", QStringLiteral("01022026"), QDate(2026, 2, 1), {}},
        {"kropki", QStringLiteral("15.12.2026"), QDate(2026, 12, 15), {}},
        {"jednocyfrowe części, rok z dwóch cyfr", QStringLiteral("1.2.26"), QDate(2026, 2, 1), {}},
        {"ddmmrr", QStringLiteral("151226"), QDate(2026, 12, 15), {}},
        {"kreski", QStringLiteral("3-4-2027"), QDate(2027, 4, 3), {}},
        {"sam dzień", QStringLiteral("7"), QDate(2026, 1, 7), {}},
        {"dzień i miesiąc", QStringLiteral("24.12"), QDate(2026, 12, 24), {}},
        {"dzień i miesiąc cyframi", QStringLiteral("2412"), QDate(2026, 12, 24), {}},
        {"31 lutego", QStringLiteral("31.02.2026"), brak, {}},
        {"31 lutego i cyfra", QStringLiteral("31.02.20267"), brak, {}},
        {"dwie daty: druga", QStringLiteral("15.12.20261.2.2027"), QDate(2027, 2, 1), {}},
        {"dzień z trzech cyfr", QStringLiteral("111.2026"), brak, {}},
        {"znaki niewidoczne pominięte", QStringLiteral("15") + shy + QStringLiteral("12") + zwsp + QStringLiteral("20")
                                            + lrm + QStringLiteral("2") + prywatny + emoji + QStringLiteral("6"),
         QDate(2026, 12, 15), {}},
        {"miękki dywiz i Esc", QStringLiteral("1") + shy + QStringLiteral("\x1b"), PoczatekWpisow, {}},
        {"emoji i Esc", QStringLiteral("1") + emoji + QStringLiteral("\x1b"), PoczatekWpisow, {}},
        {"emoji w środku", QStringLiteral("1") + emoji + QStringLiteral("5"), QDate(2026, 1, 15), {}},
        {"Shift między cyframi", QStringLiteral("1\x0e" "5.12\x0e.2026"), QDate(2026, 12, 15), {}},
        {"Backspace", QStringLiteral("16\b5.12.2026"), QDate(2026, 12, 15), {}},
        {"Backspace po odmowie", QStringLiteral("31.02.2026\b\b\b\b\b\b3.2026"), QDate(2026, 3, 31), {}},
        {"Delete", QStringLiteral("15.1\x7f"), brak, {}},
        {"wklejona", QStringLiteral("\x16"), QDate(2026, 12, 15), QStringLiteral("15.12.2026")},
        {"wklejona po cyfrze: sama", QStringLiteral("1\x16"), QDate(2026, 12, 5), QStringLiteral("5.12.2026")},
        {"wklejona z napisem", QStringLiteral("\x16"), brak, QStringLiteral("15.12.2026 r.")},
        {"wklejona z miękkim dywizem", QStringLiteral("\x16"), brak, QStringLiteral("15.12") + shy + QStringLiteral("2026")},
        {"End kończy wpis", QStringLiteral("5\x05"), QDate(2026, 1, 5), {}},
    };
}

// Places the cursor in a part of the date (0 day, 1 month, 2 year) as the keys do.
inline void KursorWCzesci(int czesc)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int i = 0; i < 3 * czesc; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
}

// ---------------------------------------------------------------------------------------------
// The forms of a date, read here on their own (never by the field's code): with separators
// "d", "d.", "d.m", "d.m.", "d.m.yy", "d.m.yyyy" (one or two digits for a day or a month, any of
// . , - /); digits alone "d" or "dd", then the month, then "yy" or "yyyy", where a day starting
// with 4-9 and a month starting with 2-9 have one digit. Parts not typed are the date shown's;
// a year of two digits is the nearest one with them (50 back, 49 ahead).
struct OdczytDaty
{
    QDate data;         // the date spelled (invalid: none)
    bool pelny = false; // spelled with a year of four digits
};

inline OdczytDaty OdczytajDate(const QString &tekst, const QDate &pokazana, const QDate &od, const QDate &do_)
{
    static const QRegularExpression zSeparatorami(QStringLiteral(
        "^(\\d{1,2})(?:[.,/-](?:(\\d{1,2})(?:[.,/-](\\d{2}|\\d{4})?)?)?)?$"));
    static const QRegularExpression cyframi(QStringLiteral("^((?>[4-9]|[0-3]\\d?))((?>([2-9]|[01]\\d?)?))(\\d{2}|\\d{4})?$"));
    OdczytDaty wynik;
    QString dzien, miesiac, rok;
    if (tekst.contains(QRegularExpression(QStringLiteral("[.,/-]")))) {
        const QRegularExpressionMatch m = zSeparatorami.match(tekst);
        if (!m.hasMatch())
            return wynik;
        dzien = m.captured(1);
        miesiac = m.captured(2);
        rok = m.captured(3);
    } else {
        const QRegularExpressionMatch m = cyframi.match(tekst);
        if (!m.hasMatch())
            return wynik;
        dzien = m.captured(1);
        miesiac = m.captured(2);
        rok = m.captured(4);
    }
    int r = pokazana.year();
    if (rok.size() == 4) {
        r = rok.toInt();
    } else if (rok.size() == 2) {
        const int biezacy = QDate::currentDate().year();
        for (int kandydat = biezacy - 50; kandydat <= biezacy + 49; ++kandydat)
            if (kandydat % 100 == rok.toInt())
                r = kandydat;
    }
    const int mies = miesiac.isEmpty() ? pokazana.month() : miesiac.toInt();
    const QDate d(r, mies, dzien.toInt());
    if (r != 0 && d.isValid() && d >= od && d <= do_) {
        wynik.data = d;
        wynik.pelny = rok.size() == 4;
    }
    return wynik;
}

// ---------------------------------------------------------------------------------------------
// A walk of random keys through a date field that has the keyboard: after every key the field's
// date is the one the typing under way, as read by OdczytajDate, allows - unchanged while it is
// typed, the date it spells once it is complete or ends, the date before it when it is refused or
// taken back - and at the end Tab leaves the field. What the keys edit (Backspace and Delete on a
// date, or Delete on a typing) is taken from the text the field shows, as the user sees it.
class SpacerPoDacie
{
public:
    explicit SpacerPoDacie(QRandomGenerator &g, bool zEsc) : m_g(g), m_zEsc(zEsc) {}

    // One run of keys through `pole`, then Tab; empty, or what went wrong with the keys typed.
    QString Przejdz(PoleDaty *pole)
    {
        m_pole = pole;
        m_stan = Pole::Spoczynek;
        m_tekst.clear();
        m_przed = pole->date();
        m_opis.clear();
        m_blad.clear();
        const QList<Klawisz> klawisze = Losuj();
        for (const Klawisz &k : klawisze) {
            Nacisnij(k);
            if (!m_blad.isEmpty())
                return m_blad;
        }
        // Tab: the typing ends
        m_opis += QStringLiteral(" Tab");
        const QDate przedTab = pole->date();
        QTest::keyClick(pole, Qt::Key_Tab);
        if (QApplication::focusWidget() == pole)
            return Blad(QStringLiteral("Tab left the keyboard in the field"));
        if (m_stan == Pole::Wpis)
            Sprawdz(Oczekiwana(m_tekst), QStringLiteral("leaving"));
        else if (pole->date() != przedTab)
            return Blad(QStringLiteral("the date changed on leaving: %1").arg(pole->date().toString()));
        return m_blad;
    }

private:
    enum class Rodzaj { Znak, Backspace, Delete, Lewo, Prawo, Home, End, Gora, Dol, Wklej, Esc, Shift };
    struct Klawisz
    {
        Rodzaj rodzaj;
        QString tekst; // the character, or the text pasted
    };
    enum class Pole { Spoczynek, Wpis, Odrzucony };

    QRandomGenerator &m_g;
    bool m_zEsc;
    PoleDaty *m_pole = nullptr;
    Pole m_stan = Pole::Spoczynek;
    QString m_tekst; // the typing (or the refused text) as the field holds it
    QDate m_przed;   // the date before the typing
    QString m_opis, m_blad;

    int Los(int n) { return int(m_g.bounded(n)); }

    QString DataJakoTekst()
    {
        const QDate d = m_pole->date().addDays(Los(801) - 400);
        const QStringList seps{QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(",")};
        const QString s = seps.at(Los(4));
        const QString dd = d.toString(QStringLiteral("dd")), mm = d.toString(QStringLiteral("MM"));
        const QString yyyy = d.toString(QStringLiteral("yyyy")), yy = d.toString(QStringLiteral("yy"));
        switch (Los(7)) {
        case 0: return QString::number(d.day()) + s + QString::number(d.month()) + s + yyyy;
        case 1: return dd + s + mm + s + yyyy;
        case 2: return dd + mm + yyyy;
        case 3: return dd + mm + yy;
        case 4: return QString::number(d.day()) + s + QString::number(d.month()) + s + yy;
        case 5: return QString::number(d.day());
        default: return dd + s + mm;
        }
    }

    Klawisz Dowolny()
    {
        const int r = Los(100);
        if (r < 40)
            return {Rodzaj::Znak, QString(QChar('0' + Los(10)))};
        if (r < 52)
            return {Rodzaj::Znak, QStringLiteral(".-/,").mid(Los(4), 1)};
        if (r < 60) {
            const QStringList obce = ObceZnaki();
            return {Rodzaj::Znak, obce.at(Los(int(obce.size())))};
        }
        if (r < 69)
            return {Rodzaj::Backspace, {}};
        if (r < 74)
            return {Rodzaj::Delete, {}};
        if (r < 92) {
            const Rodzaj r6[] = {Rodzaj::Lewo, Rodzaj::Prawo, Rodzaj::Home, Rodzaj::End, Rodzaj::Gora, Rodzaj::Dol};
            return {r6[Los(6)], {}};
        }
        if (r < 95)
            return {Rodzaj::Shift, {}};
        if (r < 98) {
            const QStringList inne{QStringLiteral(" 1.2.2026 "), QStringLiteral("31.02.2026"), QStringLiteral("15.12.2026 r."),
                                   QStringLiteral("x"), QStringLiteral("150")};
            return {Rodzaj::Wklej, Los(2) ? DataJakoTekst() : inne.at(Los(int(inne.size())))};
        }
        return m_zEsc ? Klawisz{Rodzaj::Esc, {}} : Klawisz{Rodzaj::Znak, QStringLiteral("7")};
    }

    // A date in one of its forms with a few stray keys among its own, or keys at random.
    QList<Klawisz> Losuj()
    {
        QList<Klawisz> k;
        if (Los(2)) {
            for (const QChar z : DataJakoTekst())
                k << Klawisz{Rodzaj::Znak, QString(z)};
            const int zaklocenia = Los(3);
            for (int i = 0; i < zaklocenia; ++i)
                k.insert(Los(int(k.size()) + 1), Dowolny());
        } else {
            const int ile = 1 + Los(14);
            for (int i = 0; i < ile; ++i)
                k << Dowolny();
        }
        return k;
    }

    QString Blad(const QString &co)
    {
        if (m_blad.isEmpty())
            m_blad = co + QStringLiteral(" (keys:") + m_opis + QStringLiteral(")");
        return m_blad;
    }

    // The date a typing ending now leaves: the one it spells, or the date before it.
    QDate Oczekiwana(const QString &tekst) const
    {
        const OdczytDaty o = OdczytajDate(tekst, m_przed, m_pole->minimumDate(), m_pole->maximumDate());
        return o.data.isValid() ? o.data : m_przed;
    }

    void Sprawdz(const QDate &oczekiwana, const QString &kiedy)
    {
        if (m_pole->date() != oczekiwana)
            Blad(QStringLiteral("after %1 the date is %2, not %3 (typed: \"%4\", the date before: %5)")
                     .arg(kiedy, m_pole->date().toString(QStringLiteral("dd.MM.yyyy")),
                          oczekiwana.toString(QStringLiteral("dd.MM.yyyy")), m_tekst,
                          m_przed.toString(QStringLiteral("dd.MM.yyyy"))));
    }

    // The typing has a new text: complete and spelling a date, it has become the date;
    // otherwise the date waits.
    void PoZmianie(const QString &kiedy)
    {
        const OdczytDaty o = OdczytajDate(m_tekst, m_przed, m_pole->minimumDate(), m_pole->maximumDate());
        if (o.pelny) {
            Sprawdz(o.data, kiedy);
            m_stan = Pole::Spoczynek;
        } else {
            Sprawdz(m_przed, kiedy);
        }
    }

    // The field's text with the selection, or the character before (Backspace) or after the
    // cursor, removed; false when there is nothing to remove.
    bool Usuniety(bool wstecz, QString &wynik) const
    {
        const QLineEdit *e = m_pole->findChild<QLineEdit *>();
        wynik = e->text();
        if (e->hasSelectedText()) {
            wynik.remove(e->selectionStart(), int(e->selectedText().size()));
            return true;
        }
        const int p = e->cursorPosition();
        if (wstecz && p > 0)
            wynik.remove(p - 1, 1);
        else if (!wstecz && p < wynik.size())
            wynik.remove(p, 1);
        else
            return false;
        return true;
    }

    static QString Nazwa(const Klawisz &k)
    {
        switch (k.rodzaj) {
        case Rodzaj::Znak: {
            QString t;
            for (const QChar z : k.tekst)
                t += z.unicode() < 0x80 && z.isPrint() ? QString(z) : QStringLiteral("U+%1").arg(z.unicode(), 4, 16, QLatin1Char('0'));
            return t;
        }
        case Rodzaj::Backspace: return QStringLiteral("Backspace");
        case Rodzaj::Delete: return QStringLiteral("Delete");
        case Rodzaj::Lewo: return QStringLiteral("Left");
        case Rodzaj::Prawo: return QStringLiteral("Right");
        case Rodzaj::Home: return QStringLiteral("Home");
        case Rodzaj::End: return QStringLiteral("End");
        case Rodzaj::Gora: return QStringLiteral("Up");
        case Rodzaj::Dol: return QStringLiteral("Down");
        case Rodzaj::Wklej: return QStringLiteral("Ctrl+V[%1]").arg(k.tekst);
        case Rodzaj::Esc: return QStringLiteral("Esc");
        case Rodzaj::Shift: return QStringLiteral("Shift");
        }
        return {};
    }

    void Nacisnij(const Klawisz &k)
    {
        m_opis += QLatin1Char(' ') + Nazwa(k);
        QWidget *w = m_pole;
        const QDate data = m_pole->date();
        const QString tekstPola = m_pole->findChild<QLineEdit *>()->text();
        switch (k.rodzaj) {
        case Rodzaj::Znak: {
            const bool dataZnak = k.tekst.size() == 1 && (k.tekst.at(0).isDigit() || QStringLiteral(".,-/").contains(k.tekst));
            if (k.tekst.size() == 1 && k.tekst.at(0).unicode() < 0x80)
                QTest::keyClicks(w, k.tekst);
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, k.tekst, Qt::NoModifier);
            if (!dataZnak) {
                // no part of a date: nothing changes
                if (m_pole->date() != data || m_pole->findChild<QLineEdit *>()->text() != tekstPola)
                    Blad(QStringLiteral("a character no date has changed the field"));
                break;
            }
            if (m_stan != Pole::Wpis) {
                m_stan = Pole::Wpis;
                m_tekst.clear();
                m_przed = data;
            }
            m_tekst += k.tekst;
            PoZmianie(Nazwa(k));
            break;
        }
        case Rodzaj::Backspace:
        case Rodzaj::Delete: {
            const bool wstecz = k.rodzaj == Rodzaj::Backspace;
            QString nowy;
            const bool zmiana = Usuniety(wstecz, nowy);
            QTest::keyClick(w, wstecz ? Qt::Key_Backspace : Qt::Key_Delete);
            if (wstecz && m_stan != Pole::Spoczynek) {
                // takes back the typing's last key
                m_tekst.chop(1);
                if (m_tekst.isEmpty()) {
                    m_stan = Pole::Spoczynek;
                    Sprawdz(m_przed, Nazwa(k));
                    break;
                }
                m_stan = Pole::Wpis;
                PoZmianie(Nazwa(k));
                break;
            }
            if (!zmiana) {
                if (m_pole->date() != data)
                    Blad(QStringLiteral("a key with nothing to remove changed the date"));
                break;
            }
            // the text shown, edited, is the typing now
            if (m_stan != Pole::Wpis)
                m_przed = data;
            m_stan = Pole::Wpis;
            m_tekst = nowy;
            PoZmianie(Nazwa(k));
            break;
        }
        case Rodzaj::Lewo:
        case Rodzaj::Prawo:
        case Rodzaj::Home:
        case Rodzaj::End:
        case Rodzaj::Gora:
        case Rodzaj::Dol: {
            const Qt::Key klucz = k.rodzaj == Rodzaj::Lewo    ? Qt::Key_Left
                                  : k.rodzaj == Rodzaj::Prawo ? Qt::Key_Right
                                  : k.rodzaj == Rodzaj::Home  ? Qt::Key_Home
                                  : k.rodzaj == Rodzaj::End   ? Qt::Key_End
                                  : k.rodzaj == Rodzaj::Gora  ? Qt::Key_Up
                                                              : Qt::Key_Down;
            QDate podstawa = data;
            if (m_stan == Pole::Wpis) {
                // the typing ends here: its date, or refused
                podstawa = Oczekiwana(m_tekst);
                const OdczytDaty o = OdczytajDate(m_tekst, m_przed, m_pole->minimumDate(), m_pole->maximumDate());
                m_stan = o.data.isValid() ? Pole::Spoczynek : Pole::Odrzucony;
            } else if (m_stan == Pole::Odrzucony) {
                QTest::keyClick(w, klucz);
                if (m_pole->date() != data)
                    Blad(QStringLiteral("a refused text was stepped"));
                break;
            }
            QTest::keyClick(w, klucz);
            if (m_stan == Pole::Odrzucony || (klucz != Qt::Key_Up && klucz != Qt::Key_Down)) {
                Sprawdz(podstawa, Nazwa(k));
                break;
            }
            // the arrows step one part of the date (never past the field's limits)
            const int krok = klucz == Qt::Key_Up ? 1 : -1;
            const QDate d = m_pole->date();
            if (d != podstawa && d != podstawa.addDays(krok) && d != podstawa.addMonths(krok)
                && d != podstawa.addYears(krok) && d != m_pole->minimumDate() && d != m_pole->maximumDate())
                Blad(QStringLiteral("%1 stepped %2 to %3").arg(Nazwa(k), podstawa.toString(), d.toString()));
            break;
        }
        case Rodzaj::Wklej: {
            QGuiApplication::clipboard()->setText(k.tekst);
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            const QString t = k.tekst.trimmed();
            if (t.isEmpty())
                break;
            if (m_stan == Pole::Spoczynek)
                m_przed = data;
            m_tekst = t;
            // read alone, and the typing ends
            const QDate o = Oczekiwana(t);
            Sprawdz(o, Nazwa(k));
            m_stan = OdczytajDate(t, m_przed, m_pole->minimumDate(), m_pole->maximumDate()).data.isValid()
                         ? Pole::Spoczynek
                         : Pole::Odrzucony;
            break;
        }
        case Rodzaj::Shift:
            QTest::keyClick(w, Qt::Key_Shift);
            if (m_pole->date() != data || m_pole->findChild<QLineEdit *>()->text() != tekstPola)
                Blad(QStringLiteral("Shift alone changed the field"));
            break;
        case Rodzaj::Esc:
            QTest::keyClick(w, Qt::Key_Escape);
            if (m_stan != Pole::Spoczynek) {
                m_stan = Pole::Spoczynek;
                Sprawdz(m_przed, Nazwa(k));
            } else if (m_pole->date() != data) {
                Blad(QStringLiteral("Esc changed the date"));
            }
            break;
        }
        if (m_blad.isEmpty() && m_pole->Pisanie() != (m_stan == Pole::Wpis))
            Blad(QStringLiteral("the field %1 typing").arg(m_pole->Pisanie() ? QStringLiteral("is still")
                                                                              : QStringLiteral("is not")));
    }
};
