// Prepared statements: :NAME parameters, typed setters and getters, rows read both ways.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"
#include "Uslugi/Pieniadze.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Firebird;
using namespace BazaWewn;

namespace {

// Subtracted from a QDate's Julian day to get the day number Firebird stores for a DATE or in the
// first half of a TIMESTAMP, and added back when a stored day is read.
constexpr int DniOdJulianskiego = 2400001; // QDate::toJulianDay() of 17.11.1858, day 0 of Firebird

// Powers of ten from 10^0 to 10^18, the largest that fits a signed 64-bit literal; Potega10 builds
// larger powers from them.
const __int128 Potegi10[] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

// 10^n built by multiplying by 10^18 while more than 18 remain; for example, n = 20 gives 10^18 x
// 10^2. n must not be negative, since what remains indexes the table.
__int128 Potega10(int n)
{
    __int128 w = 1;
    while (n > 18) {
        w *= Potegi10[18];
        n -= 18;
    }
    return w * Potegi10[n];
}

// v x 10^zSkali brought to 10^doSkali; fewer decimals round half to even.
__int128 PrzeskalujZaokraglij(__int128 v, int zSkali, int doSkali)
{
    // The same scale needs no work.
    if (zSkali == doSkali)
        return v;
    // The target has more decimals, so the change is an exact multiplication: 5 at scale 0 brought
    // to scale -4 gives 50000.
    if (zSkali > doSkali)
        return v * Potega10(zSkali - doSkali);
    // Fewer decimals: C++ division truncates toward zero, so q and r carry the sign of v. For 125
    // at scale -2 to scale -1, d = 10, q = 12 and r = 5, an exact half with an even q, so the
    // result stays 12; 135 gives 14, and -135 gives -14.
    const __int128 d = Potega10(doSkali - zSkali);
    __int128 q = v / d;
    const __int128 r = v % d;
    // Twice the absolute remainder, compared with d, tells whether the dropped part is below,
    // above or exactly half of one unit of the result.
    const __int128 r2 = (r < 0 ? -r : r) * 2;
    if (r2 > d || (r2 == d && (q % 2 != 0)))
        q += (v < 0) ? -1 : 1;
    return q;
}

// Plain text of v x 10^skala, with '.' and no grouping: v = -12345 with skala = -2 gives
// "-123.45". Only a negative scale adds a point.
QString TekstLiczby(__int128 v, int skala)
{
    const bool ujemna = v < 0;
    // The magnitude is taken as -(v + 1) + 1 in unsigned arithmetic, so negating the most negative
    // __int128 cannot overflow.
    unsigned __int128 m = ujemna ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
    QString cyfry;
    // A do-while, so a zero value still yields the digit "0".
    do {
        cyfry.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m);
    if (skala < 0) {
        const int miejsca = -skala;
        // Leading zeros keep at least one digit before the point: v = 5 with skala = -3 becomes
        // "0005", then "0.005".
        while (cyfry.size() <= miejsca)
            cyfry.prepend(QLatin1Char('0'));
        cyfry.insert(cyfry.size() - miejsca, QLatin1Char('.'));
    }
    return ujemna ? QLatin1Char('-') + cyfry : cyfry;
}

// The number as messages write it: thousands apart (no-break spaces), the program's decimal
// separator.
QString TekstLiczbyWKomunikacie(__int128 v, int skala)
{
    QString t = TekstLiczby(v, skala);
    const int kropka = t.indexOf(QLatin1Char('.'));
    if (kropka >= 0)
        t[kropka] = SeparatorDziesietny();
    const int poczatek = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    // No-break spaces go in every three digits, moving left from the point or the end and stopping
    // before a sign. "-1234567.89" gets one at index 5 and then at index 2, giving "-1 234 567"
    // plus the decimals. Going leftwards keeps the earlier indexes valid.
    for (int i = (kropka >= 0 ? kropka : int(t.size())) - 3; i > poczatek; i -= 3)
        t.insert(i, QChar(0x00A0));
    return t;
}

// A decimal number written with '.' or ',' (and optional blanks as thousands separators).
bool CzytajLiczbe(const QString &tekst, qint64 &wartosc, int &skala)
{
    // Blanks and no-break spaces are dropped anywhere in the text, so "1 234,5" reads as 12345
    // with one decimal.
    QString t = tekst.trimmed();
    t.remove(QChar(0x00A0));
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    bool ujemna = false;
    int i = 0;
    // One optional leading sign.
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        ujemna = t[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 v = 0;
    int miejsca = -1;
    bool cyfra = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only ASCII digits count. isDigit alone would let digits of other scripts through, and
        // their code minus '0' is not their value.
        if (c.isDigit() && c.unicode() < 128) {
            v = v * 10 + (c.unicode() - u'0');
            // The magnitude must stay within qint64's maximum after every digit; otherwise the
            // text is refused.
            if (v > std::numeric_limits<qint64>::max())
                return false;
            cyfra = true;
            if (miejsca >= 0)
                ++miejsca;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && miejsca < 0) {
            miejsca = 0;
        } else {
            return false;
        }
    }
    // A text made only of a sign or a point is not a number.
    if (!cyfra)
        return false;
    wartosc = qint64(ujemna ? -v : v);
    // "12,50" gives v = 1250 and miejsca = 2, so skala = -2; "12." has miejsca = 0 and gives skala
    // 0.
    skala = miejsca > 0 ? -miejsca : 0;
    return true;
}

// Day.month.year with two-digit fields is tried first, then the same without leading zeros, then
// ISO. A text none of them reads gives a null QDate, which the callers take as "not a date".
QDate CzytajDate(const QString &tekst)
{
    const QString t = tekst.trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Characters that may follow the first one in a parameter name: ASCII letters, digits, '_' and
// '$'.
inline bool JestIdent(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'$';
}

// A name must start with a letter or '_', so ":1" or "::" is copied as it stands rather than taken
// as a parameter.
inline bool JestPoczatekIdent(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

// Only the low byte of the id is looked at, and any set other than the two listed counts one byte
// per character. UstawTekstNa uses this to turn a parameter's byte length into a character limit.
int BajtowNaZnak(unsigned zestaw)
{
    switch (zestaw & 0xFF) {
    case 4: return 4;  // UTF8
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
    }
}

// A memcpy read, because the offsets in Firebird message buffers are not promised to suit the
// alignment of T.
template <typename T> inline T Czytaj(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The write counterpart of Czytaj, for the same alignment reason.
template <typename T> inline void Pisz(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace

// ---------------------------------------------------------------------------------------------
QByteArray Zapytanie::PrzepiszParametry(const QString &sql, QStringList *nazwy)
{
    // :NAME becomes '?' everywhere except in quoted text and comments, and each name found is
    // appended to nazwy in order, repeats included. "a = :X and b = ':Y' -- :Z" becomes "a = ? and
    // b = ':Y' -- :Z", with nazwy = ["X"].
    QString wynik;
    wynik.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A quoted literal or quoted identifier is copied whole; a doubled quote stays inside it.
        // When the quote is never closed, j reaches n and the rest of the text is copied.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            wynik += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment runs up to its newline, and the newline is copied by the plain branch
            // on the next pass.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            wynik += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            wynik += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && JestPoczatekIdent(sql[i + 1])
                   && (i == 0 || !JestIdent(sql[i - 1]))) {
            // This branch is reached only when ':' is followed by a name start and does not follow
            // an identifier character. The name runs to the first character JestIdent refuses, and
            // the ':' with its name turns into a single '?'.
            qsizetype j = i + 1;
            while (j < n && JestIdent(sql[j]))
                ++j;
            if (nazwy)
                nazwy->append(sql.mid(i + 1, j - i - 1));
            wynik += QLatin1Char('?');
            i = j;
        } else {
            wynik += c;
            ++i;
        }
    }
    // The server receives UTF-8 bytes of the rewritten text.
    return wynik.toUtf8();
}

// ---------------------------------------------------------------------------------------------
Zapytanie::Zapytanie(Transakcja &transakcja, const QString &sql) : m_transakcja(&transakcja)
{
    // The query enters its transaction's m_zapytania; the destructor and UstawTransakcje take it
    // out again.
    transakcja.m_zapytania.push_back(this);
    // An empty text leaves the query without a statement, and Przygotuj throws until UstawSQL
    // gives it one.
    if (!sql.isEmpty())
        UstawSQL(sql);
}

Zapytanie::~Zapytanie()
{
    // This comes before leaving the transaction's list, because ZwolnijInstrukcje finds the
    // attachment that may keep the statement through m_transakcja.
    ZwolnijInstrukcje();
    if (m_transakcja) {
        auto &v = m_transakcja->m_zapytania;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

namespace {

// A text as rewritten for the server: its parameters, each distinct name (as first written)
// with the indexes of its ?.
struct Przepisany
{
    QByteArray sql;
    // qHash of the rewritten text; it goes with the text to PamiecInstrukcji::Wez.
    size_t skrot = 0;
    QStringList nazwy;
    // For each entry of nazwy, the zero-based indexes of its '?' in the rewritten text.
    QList<QList<int>> pozycje;
};

// Names are matched regardless of letter case, and the first spelling is kept. ":A, :b, :a" gives
// nazwy ["A", "b"] and pozycje [[0, 2], [1]].
Przepisany Przepisz(const QString &sql)
{
    Przepisany p;
    QStringList wszystkie;
    p.sql = Zapytanie::PrzepiszParametry(sql, &wszystkie);
    p.skrot = qHash(p.sql);
    for (int i = 0; i < wszystkie.size(); ++i) {
        int k = -1;
        for (int j = 0; j < p.nazwy.size(); ++j)
            if (p.nazwy[j].compare(wszystkie[i], Qt::CaseInsensitive) == 0) {
                k = j;
                break;
            }
        if (k < 0) {
            k = int(p.nazwy.size());
            p.nazwy << wszystkie[i];
            p.pozycje.append(QList<int>());
        }
        p.pozycje[k].append(i);
    }
    return p;
}

// The texts rewritten so far on this thread, by the text as written: the queries of a unit of
// work are made anew for every operation, and a text is rewritten once. At most 512 texts (when
// more come, the memory starts anew).
const Przepisany &Przepisane(const QString &sql)
{
    // thread_local, so no locking is needed and each thread fills its own table.
    thread_local QHash<QString, Przepisany> teksty;
    auto it = teksty.constFind(sql);
    if (it != teksty.constEnd())
        return it.value();
    // A reference handed out earlier is good only until the next call on this thread, since a
    // later insert or clear may move or drop it; UstawSQL copies what it needs at once.
    if (teksty.size() >= 512)
        teksty.clear();
    return teksty.insert(sql, Przepisz(sql)).value();
}

} // namespace

// The same text with a prepared statement keeps that statement: only the cursor closes and every
// parameter goes back to NULL. A new text lets the old statement go (possibly into the
// attachment's memory), takes its rewrite from the thread's table and leaves preparation to
// Przygotuj.
void Zapytanie::UstawSQL(const QString &sql)
{
    if (m_stmt && sql == m_sql) {
        Zamknij();
        WyczyscParametry();
        return;
    }
    ZwolnijInstrukcje();
    m_sql = sql;
    const Przepisany &p = Przepisane(sql);
    m_sqlSerwera = p.sql;
    m_skrot = p.skrot;
    m_nazwyParametrow = p.nazwy;
    m_pozycjeParametrow = p.pozycje;
}

// Moving to another transaction of the same attachment keeps the prepared statement. Moving to
// another attachment, or coming from no transaction, lets it go, since a statement belongs to the
// attachment that prepared it. The cursor closes either way.
void Zapytanie::UstawTransakcje(Transakcja &transakcja)
{
    if (&transakcja == m_transakcja)
        return;
    Zamknij();
    if (m_transakcja) {
        auto &v = m_transakcja->m_zapytania;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        // Compared while m_transakcja still points to the old transaction, so ZwolnijInstrukcje
        // can hand the statement back to the old attachment.
        if (m_transakcja->m_baza != transakcja.m_baza)
            ZwolnijInstrukcje();
    } else {
        ZwolnijInstrukcje();
    }
    m_transakcja = &transakcja;
    transakcja.m_zapytania.push_back(this);
}

// ---------------------------------------------------------------------------------------------
// Statements kept by the attachment

namespace {

// Process-wide count of server preparations, reported by LiczbaPrzygotowan. Statements taken from
// the attachment's memory and re-preparations for age are not counted.
quint64 g_przygotowania = 0;

// Statements worth keeping: data manipulation, selects, procedures and savepoints; not DDL nor
// transaction control.
bool DoZachowania(unsigned typ)
{
    // getType's value from the preparation; ZwolnijInstrukcje frees a statement of any other type
    // instead of handing it to the attachment.
    switch (typ) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
    case isc_info_sql_stmt_savepoint:
        return true;
    default:
        return false;
    }
}

} // namespace

quint64 Zapytanie::LiczbaPrzygotowan() { return g_przygotowania; }

// Only a prepared statement ages. m_urodzona travels with the statement through PamiecInstrukcji,
// so the age counts from the server preparation, not from the last time the statement was taken.
bool Zapytanie::Postarzala() const
{
    return m_stmt && BazaWewn::Postarzala(m_urodzona, ZegarMs(), WiekInstrukcjiMs);
}

// Lets go of the server statement only when it is prepared, has no open cursor and is at least
// wiek ms old. The layouts, m_parametry and m_buforWe stay, so the next Przygotuj sees a renewal
// and carries the values over.
void Zapytanie::UwolnijStarsza(qint64 wiek)
{
    if (!m_stmt || m_rs || !BazaWewn::Postarzala(m_urodzona, ZegarMs(), wiek))
        return;
    // what the caller may still ask of the statement it executed
    try {
        // Read now, because afterwards LiczbaZmienionych has no statement to ask and returns this
        // stored count instead.
        m_zmienioneUwolnionej = LiczbaZmienionych();
    } catch (const BladBazy &) {
        m_zmienioneUwolnionej = -1;
    }
    // Only the statement handle goes to Zwolnij; the layouts stay with the query.
    Przygotowana p;
    p.stmt = std::exchange(m_stmt, nullptr);
    Zwolnij(p);
}

// Carries parameter values from the layout before re-preparation into the new one. With the same
// count, buffer size and fields, the old buffer is copied whole. Otherwise each non-NULL value is
// decoded and set again through the typed setters, so the new type's conversions and range checks
// apply. Types not listed stay NULL, as Przygotuj marked every parameter.
void Zapytanie::PrzeniesParametry(const std::vector<Pole> &uklad, const std::vector<unsigned char> &bufor)
{
    const auto takiSam = [](const Pole &a, const Pole &b) {
        return a.typ == b.typ && a.skala == b.skala && a.dlugosc == b.dlugosc && a.przesuniecie == b.przesuniecie
               && a.przesuniecieNull == b.przesuniecieNull && a.zestawZnakow == b.zestawZnakow;
    };
    if (uklad.size() != m_parametry.size())
        return; // another statement altogether: its parameters start as NULL
    if (bufor.size() == m_buforWe.size()
        && std::equal(uklad.begin(), uklad.end(), m_parametry.begin(), m_parametry.end(), takiSam)) {
        m_buforWe = bufor;
        return;
    }
    // a parameter changed its type meanwhile (another workstation altered a column): each value
    // is set again as the value it was
    for (size_t i = 0; i < uklad.size(); ++i) {
        const Pole &z = uklad[i];
        const unsigned char *d = bufor.data() + z.przesuniecie;
        // A nonzero indicator means NULL, and the new parameter is already NULL.
        if (Czytaj<qint16>(bufor.data() + z.przesuniecieNull) != 0)
            continue;
        // The name shown in error messages: the :NAME whose positions include i, or else its
        // 1-based number.
        QString nazwa = QString::number(i + 1);
        for (qsizetype k = 0; k < m_pozycjeParametrow.size(); ++k)
            if (m_pozycjeParametrow[k].contains(int(i)))
                nazwa = m_nazwyParametrow.value(k);
        switch (z.typ) {
        case SQL_SHORT: UstawLiczbeNa(int(i), Czytaj<qint16>(d), z.skala, nazwa); break;
        case SQL_LONG: UstawLiczbeNa(int(i), Czytaj<qint32>(d), z.skala, nazwa); break;
        case SQL_INT64: UstawLiczbeNa(int(i), Czytaj<qint64>(d), z.skala, nazwa); break;
        case SQL_BOOLEAN: UstawLiczbeNa(int(i), *d ? 1 : 0, 0, nazwa); break;
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
            // Only the date of a TIMESTAMP is carried over; UstawDateNa writes midnight.
            UstawDateNa(int(i), QDate::fromJulianDay(Czytaj<qint32>(d) + DniOdJulianskiego), nazwa);
            break;
        case SQL_VARYING:
            // A VARYING value is a 2-byte length followed by that many bytes, read here as UTF-8.
            UstawTekstNa(int(i), QString::fromUtf8(reinterpret_cast<const char *>(d + 2), Czytaj<quint16>(d)), nazwa);
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double v = z.typ == SQL_FLOAT ? double(Czytaj<float>(d)) : Czytaj<double>(d);
            // 17 significant digits let a double pass through text unchanged; UstawTekstNa then
            // parses it for the new type.
            UstawTekstNa(int(i), QString::number(v, 'g', 17), nazwa);
            break;
        }
        default:
            break;
        }
    }
}

// Does nothing when already prepared. Otherwise it checks the query, starts the transaction
// (prepare needs its handle), then takes a statement kept by the attachment or prepares one on the
// server, caching the layout of every parameter and column. Every parameter ends NULL except
// values carried over by a renewal.
void Zapytanie::Przygotuj()
{
    if (m_stmt)
        return;
    if (!m_transakcja)
        throw BladBazy(QStringLiteral("Zapytanie nie ma transakcji."));
    if (m_sqlSerwera.isEmpty())
        throw BladBazy(QStringLiteral("Zapytanie nie ma treści."));
    if (!m_transakcja->m_baza || !m_transakcja->m_baza->m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    Baza &baza = *m_transakcja->m_baza;
    m_transakcja->Start();
    m_nieZachowuj = false;
    m_zmienioneUwolnionej = -1;
    // a statement let go of for its age: its layouts and parameter values are still here
    const bool odnowienie = m_metaWe || m_metaWy;
    std::vector<Pole> staryUklad;
    std::vector<unsigned char> staryBufor;
    if (odnowienie) {
        staryUklad = std::move(m_parametry);
        staryBufor = std::move(m_buforWe);
        Przygotowana stara;
        stara.metaWe = std::exchange(m_metaWe, nullptr);
        stara.metaWy = std::exchange(m_metaWy, nullptr);
        Zwolnij(stara);
        m_parametry.clear();
        m_kolumny.clear();
        m_buforWe.clear();
        m_buforWy.clear();
    }
    // The attachment's memory is created on first use.
    if (!baza.m_pamiec)
        baza.m_pamiec = std::make_unique<PamiecInstrukcji>(baza);
    {
        Przygotowana p;
        // Wez matches on the text and its hash. A kept statement brings its layouts and buffer
        // lengths, so no server call is made; the buffers start zeroed.
        if (baza.m_pamiec->Wez(m_sqlSerwera, m_skrot, p)) {
            m_stmt = p.stmt;
            m_urodzona = p.urodzona;
            m_metaWe = p.metaWe;
            m_metaWy = p.metaWy;
            m_typInstrukcji = p.typ;
            m_parametry = std::move(p.parametry);
            m_kolumny = std::move(p.kolumny);
            m_buforWe.assign(p.dlugoscWe, 0);
            m_buforWy.assign(p.dlugoscWy, 0);
            for (size_t i = 0; i < m_parametry.size(); ++i)
                Oznacz(int(i), true);
            if (odnowienie)
                PrzeniesParametry(staryUklad, staryBufor);
            return;
        }
    }
    if (!odnowienie)
        ++g_przygotowania;
    Status st;
    IMetadataBuilder *budowniczy = nullptr;
    IMessageMetadata *we = nullptr;
    try {
        // Prepared with SQL dialect 3 and its metadata fetched in the same call.
        m_stmt = baza.m_att->prepare(&st, m_transakcja->Uchwyt(), unsigned(m_sqlSerwera.size()), m_sqlSerwera.constData(),
                                     3, IStatement::PREPARE_PREFETCH_METADATA);
        m_typInstrukcji = m_stmt->getType(&st);

        // parameters: CHAR sent as VARCHAR (no padding), every one nullable
        we = m_stmt->getInputMetadata(&st);
        const unsigned n = we->getCount(&st);
        budowniczy = we->getBuilder(&st);
        for (unsigned i = 0; i < n; ++i) {
            // The low bit of a type is the nullable flag. It is stripped here and set on every
            // parameter, so NULL can be sent for any of them.
            unsigned typ = we->getType(&st, i) & ~1u;
            if (typ == SQL_TEXT)
                typ = SQL_VARYING;
            budowniczy->setType(&st, i, typ | 1u);
        }
        // The offsets and message length below come from this rebuilt layout, not from the
        // statement's own input metadata.
        m_metaWe = budowniczy->getMetadata(&st);
        budowniczy->release();
        budowniczy = nullptr;
        we->release();
        we = nullptr;
        // Each parameter's Pole is cached, so the setters make no metadata calls.
        m_parametry.assign(n, Pole{});
        for (unsigned i = 0; i < n; ++i) {
            Pole &p = m_parametry[i];
            p.typ = m_metaWe->getType(&st, i) & ~1u;
            p.skala = m_metaWe->getScale(&st, i);
            p.dlugosc = m_metaWe->getLength(&st, i);
            p.przesuniecie = m_metaWe->getOffset(&st, i);
            p.przesuniecieNull = m_metaWe->getNullOffset(&st, i);
            p.podtyp = unsigned(m_metaWe->getSubType(&st, i));
            p.zestawZnakow = m_metaWe->getCharSet(&st, i);
        }
        // The buffer starts zeroed, and the loop below marks every parameter NULL until it is set.
        m_buforWe.assign(m_metaWe->getMessageLength(&st), 0);
        for (unsigned i = 0; i < n; ++i)
            Oznacz(int(i), true);

        m_metaWy = m_stmt->getOutputMetadata(&st);
        const unsigned k = m_metaWy->getCount(&st);
        m_kolumny.assign(k, Pole{});
        for (unsigned i = 0; i < k; ++i) {
            Pole &p = m_kolumny[i];
            p.typ = m_metaWy->getType(&st, i) & ~1u;
            p.skala = m_metaWy->getScale(&st, i);
            p.dlugosc = m_metaWy->getLength(&st, i);
            p.przesuniecie = m_metaWy->getOffset(&st, i);
            p.przesuniecieNull = m_metaWy->getNullOffset(&st, i);
            p.podtyp = unsigned(m_metaWy->getSubType(&st, i));
            p.zestawZnakow = m_metaWy->getCharSet(&st, i);
            const char *alias = m_metaWy->getAlias(&st, i);
            // The alias is preferred, and an empty alias falls back to the field name; Kol and
            // IndeksKolumny search this name.
            p.nazwa = QString::fromUtf8(alias && *alias ? alias : m_metaWy->getField(&st, i));
        }
        m_buforWy.assign(m_metaWy->getMessageLength(&st), 0);
    } catch (const FbException &e) {
        // The status is converted before anything is released. m_nieZachowuj makes
        // ZwolnijInstrukcje free a statement already prepared instead of keeping it.
        BladBazy b = Blad(e.getStatus());
        if (budowniczy)
            budowniczy->release();
        if (we)
            we->release();
        m_nieZachowuj = true;
        ZwolnijInstrukcje();
        throw b;
    }
    // Set only for a fresh server preparation; a kept statement brought its own time with it.
    m_urodzona = ZegarMs();
    if (odnowienie)
        PrzeniesParametry(staryUklad, staryBufor);
    // the statement is looked after from now on: it is let go of when it grows old unused
    baza.m_pamiec->Pilnuj();
}

// Closes the cursor and drops the buffered rows. Afterwards m_koniecKursora stops Pobierz from
// touching the cursor again.
void Zapytanie::ZwolnijKursor()
{
    if (m_rs) {
        // The tracer hears of the close while the cursor is still open.
        if (SledzenieBazy *s = Sledzenie())
            s->Zamkniecie(*this);
        Status st;
        try {
            m_rs->close(&st);
        } catch (const FbException &) {
            // In Firebird's interface a successful close also disposes of the result set, so
            // release is called only after a failed close. The failure keeps the statement from
            // being reused.
            m_rs->release();
            m_nieZachowuj = true;
        }
        m_rs = nullptr;
        Wyczysc();
        // a statement without an open cursor grows old under the attachment's eye
        if (m_transakcja && m_transakcja->m_baza && m_transakcja->m_baza->m_pamiec)
            m_transakcja->m_baza->m_pamiec->Pilnuj();
    }
    m_otwarte = false;
    m_koniecKursora = true;
}

// m_dane holds the stored rows and m_poczatki the offset of each one; -1 with both flags set means
// there is no current row.
void Zapytanie::Wyczysc()
{
    m_dane.clear();
    m_poczatki.clear();
    m_biezacy = -1;
    m_eof = m_bof = true;
}

void Zapytanie::Zamknij()
{
    ZwolnijKursor();
    Wyczysc();
}

void Zapytanie::ZwolnijInstrukcje()
{
    Zamknij();
    // Layouts left by UwolnijStarsza must be released as well, even with no statement.
    if (m_stmt || m_metaWe || m_metaWy) {
        Przygotowana p;
        p.sql = m_sqlSerwera;
        p.skrot = m_skrot;
        p.stmt = m_stmt;
        p.metaWe = m_metaWe;
        p.metaWy = m_metaWy;
        p.typ = m_typInstrukcji;
        m_stmt = nullptr;
        m_metaWe = m_metaWy = nullptr;
        // kept by the attachment for the next query of this text, unless it failed or the
        // attachment is going away (Baza::Rozlacz frees what it keeps before detaching)
        Baza *baza = m_transakcja ? m_transakcja->m_baza : nullptr;
        // Kept only when the statement, both layouts and a live attachment are all there, nothing
        // failed, and DoZachowania accepts the type. The layouts and buffer lengths go with the
        // statement, so the next Przygotuj of the same text needs no server call.
        if (p.stmt && p.metaWe && p.metaWy && !m_nieZachowuj && DoZachowania(p.typ) && baza && baza->m_att) {
            p.parametry = std::move(m_parametry);
            p.kolumny = std::move(m_kolumny);
            p.dlugoscWe = unsigned(m_buforWe.size());
            p.dlugoscWy = unsigned(m_buforWy.size());
            p.urodzona = m_urodzona;
            if (!baza->m_pamiec)
                baza->m_pamiec = std::make_unique<PamiecInstrukcji>(*baza);
            baza->m_pamiec->Oddaj(std::move(p));
        } else {
            // Zwolnij frees the statement on the server and releases whatever layouts p holds.
            Zwolnij(p);
        }
    }
    // Reset for whatever statement the query prepares next.
    m_nieZachowuj = false;
    m_parametry.clear();
    m_kolumny.clear();
    m_buforWe.clear();
    m_buforWy.clear();
}

// ---------------------------------------------------------------------------------------------
// Parameters

namespace {
// Index of a name in a list: the same characters first (no allocation, no hashing: lists are
// short and a name is usually given exactly as written), then regardless of letter case.
template <typename Lista, typename Nazwa> int Znajdz(const Lista &lista, qsizetype n, const QString &nazwa, Nazwa &&nazwaNr)
{
    // For example, with names ["Id", "NAZWA"], "NAZWA" is found by the exact pass and "nazwa" only
    // by the case-insensitive pass; a name in neither gives -1.
    for (qsizetype i = 0; i < n; ++i) {
        const QString &x = nazwaNr(lista, i);
        // Compares the UTF-16 code units directly, after checking the lengths match.
        if (x.size() == nazwa.size() && std::memcmp(x.constData(), nazwa.constData(), size_t(x.size()) * sizeof(QChar)) == 0)
            return int(i);
    }
    for (qsizetype i = 0; i < n; ++i)
        if (nazwaNr(lista, i).compare(nazwa, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
} // namespace

bool Zapytanie::JestParametr(const QString &nazwa) const
{
    return Znajdz(m_nazwyParametrow, m_nazwyParametrow.size(), nazwa,
                  [](const QStringList &l, qsizetype i) -> const QString & { return l[i]; }) >= 0;
}

// Throws for a name the text does not contain. An unprepared query is prepared here, so setting a
// parameter before the first execution already contacts the server.
const QList<int> &Zapytanie::Param(const QString &nazwa) const
{
    const int k = Znajdz(m_nazwyParametrow, m_nazwyParametrow.size(), nazwa,
                         [](const QStringList &l, qsizetype i) -> const QString & { return l[i]; });
    if (k < 0)
        throw BladBazy(QStringLiteral("Zapytanie nie ma parametru „%1”.").arg(nazwa));
    // a statement let go of for its age keeps the layout of its values until it is prepared again
    if (!m_stmt && !m_metaWe)
        const_cast<Zapytanie *>(this)->Przygotuj();
    // The positions index m_parametry, which the preparation above has filled.
    return m_pozycjeParametrow[k];
}

// A position outside the layout means the text's '?' count and the statement's parameters
// disagree. The indicator is -1 for NULL and 0 for a value.
void Zapytanie::Oznacz(int pozycja, bool jestNull)
{
    if (size_t(pozycja) >= m_parametry.size())
        throw BladBazy(QStringLiteral("Parametry zapytania nie zgadzają się z jego treścią."));
    Pisz<qint16>(m_buforWe.data() + m_parametry[size_t(pozycja)].przesuniecieNull, jestNull ? -1 : 0);
}

// The parameter is marked NULL first and set to a value only after the write, so a throw leaves
// NULL rather than a half-written value. Integers are rescaled exactly. 12345 at scale -2 into a
// field of scale -4 becomes 1234500; into scale -1 it throws, because 12345 % 10 is not zero.
void Zapytanie::UstawLiczbeNa(int pozycja, qint64 wartosc, int skala, const QString &nazwa)
{
    Oznacz(pozycja, true);
    const Pole &p = m_parametry[size_t(pozycja)];
    unsigned char *d = m_buforWe.data() + p.przesuniecie;
    switch (p.typ) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        __int128 v = wartosc;
        const int roznica = skala - p.skala;
        if (roznica > 0) {
            v *= Potega10(roznica);
        } else if (roznica < 0) {
            const __int128 dz = Potega10(-roznica);
            if (v % dz != 0)
                throw BladBazy(QStringLiteral("Wartość %1 ma więcej miejsc po przecinku, niż przyjmuje pole bazy danych (parametr %2, %3 miejsc).")
                                   .arg(TekstLiczbyWKomunikacie(wartosc, skala), nazwa)
                                   .arg(-p.skala));
            v /= dz;
        }
        // Each integer type's own range, checked after scaling.
        const __int128 granica = p.typ == SQL_SHORT ? 32767 : p.typ == SQL_LONG ? 2147483647 : std::numeric_limits<qint64>::max();
        if (v > granica || v < -granica - 1)
            throw BladBazy(QStringLiteral("Wartość %1 nie mieści się w polu bazy danych (parametr %2).")
                               .arg(TekstLiczbyWKomunikacie(wartosc, skala), nazwa));
        if (p.typ == SQL_SHORT)
            Pisz<qint16>(d, qint16(v));
        else if (p.typ == SQL_LONG)
            Pisz<qint32>(d, qint32(v));
        else
            Pisz<qint64>(d, qint64(v));
        break;
    }
    case SQL_FLOAT:
        // The value is divided by 10^-skala: 12345 at scale -2 is stored as 123.45.
        Pisz<float>(d, float(double(wartosc) / double(Potega10(-skala))));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        Pisz<double>(d, double(wartosc) / double(Potega10(-skala)));
        break;
    case SQL_BOOLEAN:
        Pisz<unsigned char>(d, wartosc != 0 ? 1 : 0);
        break;
    case SQL_VARYING:
        // A text parameter gets the number's plain text; the return skips the final marking, which
        // UstawTekstNa has already done.
        UstawTekstNa(pozycja, TekstLiczby(wartosc, skala), nazwa);
        return;
    default:
        throw BladBazy(QStringLiteral("Parametr %1 nie przyjmuje liczby.").arg(nazwa));
    }
    Oznacz(pozycja, false);
}

// The text goes through DoWin1250 and is then checked in both bytes and characters: a UTF8
// parameter of 40 bytes admits 10 characters and at most 40 UTF-8 bytes. Numeric and date
// parameters parse the text, and a blank text leaves them NULL.
void Zapytanie::UstawTekstNa(int pozycja, const QString &wartosc, const QString &nazwa)
{
    Oznacz(pozycja, true);
    const Pole &p = m_parametry[size_t(pozycja)];
    switch (p.typ) {
    case SQL_VARYING: {
        const QString tekst = DoWin1250(wartosc);
        const QByteArray u = tekst.toUtf8();
        const unsigned znakow = p.dlugosc / unsigned(BajtowNaZnak(p.zestawZnakow));
        if (unsigned(u.size()) > p.dlugosc || unsigned(tekst.size()) > znakow)
            throw BladBazy(QStringLiteral("Tekst „%1” jest za długi: pole bazy danych przyjmuje najwyżej %2 znaków (parametr %3).")
                               .arg(tekst.left(60))
                               .arg(znakow)
                               .arg(nazwa));
        unsigned char *d = m_buforWe.data() + p.przesuniecie;
        // A 2-byte length followed by the UTF-8 bytes, as the VARYING layout expects.
        Pisz<quint16>(d, quint16(u.size()));
        std::memcpy(d + 2, u.constData(), size_t(u.size()));
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        if (wartosc.trimmed().isEmpty())
            return; // NULL
        qint64 v = 0;
        int skala = 0;
        // CzytajLiczbe accepts '.' or ',' and blanks as separators; the resulting scale goes to
        // UstawLiczbeNa.
        if (!CzytajLiczbe(wartosc, v, skala))
            throw BladBazy(QStringLiteral("„%1” nie jest liczbą (parametr %2).").arg(wartosc, nazwa));
        UstawLiczbeNa(pozycja, v, skala, nazwa);
        return;
    }
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        if (wartosc.trimmed().isEmpty())
            return; // NULL
        const QDate d = CzytajDate(wartosc);
        if (!d.isValid())
            throw BladBazy(QStringLiteral("„%1” nie jest poprawną datą (parametr %2).").arg(wartosc, nazwa));
        UstawDateNa(pozycja, d, nazwa);
        return;
    }
    case SQL_BOOLEAN: {
        // "TRUE", "T" or "1" in any case gives true; anything else, blank included, gives false
        // rather than NULL.
        const QString t = wartosc.trimmed().toUpper();
        Pisz<unsigned char>(m_buforWe.data() + p.przesuniecie,
                            (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("1")) ? 1 : 0);
        break;
    }
    default:
        throw BladBazy(QStringLiteral("Parametr %1 nie przyjmuje tekstu.").arg(nazwa));
    }
    Oznacz(pozycja, false);
}

// An invalid date leaves the parameter NULL. A DATE gets the day number, a TIMESTAMP the day with
// time 0, and a text parameter the ISO form.
void Zapytanie::UstawDateNa(int pozycja, const QDate &wartosc, const QString &nazwa)
{
    Oznacz(pozycja, true);
    if (!wartosc.isValid())
        return; // NULL
    const Pole &p = m_parametry[size_t(pozycja)];
    unsigned char *d = m_buforWe.data() + p.przesuniecie;
    const qint64 dni = wartosc.toJulianDay() - DniOdJulianskiego;
    switch (p.typ) {
    case SQL_TYPE_DATE:
        Pisz<qint32>(d, qint32(dni));
        break;
    case SQL_TIMESTAMP:
        Pisz<qint32>(d, qint32(dni));
        Pisz<quint32>(d + 4, 0);
        break;
    case SQL_VARYING:
        UstawTekstNa(pozycja, wartosc.toString(QStringLiteral("yyyy-MM-dd")), nazwa);
        return;
    default:
        throw BladBazy(QStringLiteral("Parametr %1 nie przyjmuje daty.").arg(nazwa));
    }
    Oznacz(pozycja, false);
}

void Zapytanie::UstawLiczbe(const QString &nazwa, qint64 wartosc, int skala, bool kurs)
{
    // For a rate, the raw value (four decimals) must fit in 32 bits, checked before any position
    // is written; the message shows both numbers with four decimals.
    if (kurs && (wartosc > 2147483647LL || wartosc < -2147483648LL))
        throw BladBazy(QStringLiteral("Kurs %1 przekracza zakres kursu w bazie danych (najwyżej %2).")
                           .arg(TekstLiczbyWKomunikacie(wartosc, -4), TekstLiczbyWKomunikacie(2147483647LL, -4)));
    for (int poz : Param(nazwa))
        UstawLiczbeNa(poz, wartosc, skala, nazwa);
}

void Zapytanie::UstawInt(const QString &nazwa, int wartosc) { UstawLiczbe(nazwa, wartosc, 0, false); }
void Zapytanie::UstawInt64(const QString &nazwa, qint64 wartosc) { UstawLiczbe(nazwa, wartosc, 0, false); }
// Money is passed as an integer count of ten-thousandths, that is, scale -4.
void Zapytanie::UstawKwote(const QString &nazwa, Money wartosc) { UstawLiczbe(nazwa, wartosc, -4, false); }
void Zapytanie::UstawKurs(const QString &nazwa, Money wartosc) { UstawLiczbe(nazwa, wartosc, -4, true); }

void Zapytanie::UstawJednostke(const QString &nazwa, int jednostka)
{
    // An out-of-range unit is refused, with the text TekstJednostkiPozaZakresem gives, before any
    // position is touched.
    if (!JednostkaWZakresie(jednostka))
        throw BladBazy(TekstJednostkiPozaZakresem(jednostka));
    UstawInt(nazwa, jednostka);
}

void Zapytanie::UstawTekst(const QString &nazwa, const QString &wartosc)
{
    for (int poz : Param(nazwa))
        UstawTekstNa(poz, wartosc, nazwa);
}

void Zapytanie::UstawZnak(const QString &nazwa, QChar wartosc)
{
    UstawTekst(nazwa, QString(wartosc));
}

void Zapytanie::UstawDate(const QString &nazwa, const QDate &wartosc)
{
    for (int poz : Param(nazwa))
        UstawDateNa(poz, wartosc, nazwa);
}

// Every position of the name becomes NULL; the value bytes stay but are ignored.
void Zapytanie::UstawNull(const QString &nazwa)
{
    for (int poz : Param(nazwa))
        Oznacz(poz, true);
}

// Every parameter becomes NULL, as after a fresh preparation.
void Zapytanie::WyczyscParametry()
{
    for (size_t i = 0; i < m_parametry.size(); ++i)
        Oznacz(int(i), true);
}

// ---------------------------------------------------------------------------------------------
// Execution

namespace {
// Process-wide plain pointers set by the two functions below and read on every execution and
// fetch.
SledzenieInstrukcji g_sledzenie = nullptr;
SledzenieBazy *g_sledzenieBazy = nullptr;
} // namespace

void UstawSledzenieInstrukcji(SledzenieInstrukcji sledzenie) { g_sledzenie = sledzenie; }
void UstawSledzenieBazy(SledzenieBazy *sledzenie) { g_sledzenieBazy = sledzenie; }
SledzenieBazy *BazaWewn::Sledzenie() { return g_sledzenieBazy; }

namespace {

// An object the statement was prepared with was dropped by another attachment between the
// preparation and the execution ("index unexpectedly deleted", "metadata is obsolete"): the
// execution failed before it changed anything (a statement is atomic).
bool UsunietyObiektInstrukcji(const BladBazy &b)
{
    // Matched on the GDS code, and for the generic code also on the English message text.
    return b.kodGds() == isc_obsolete_metadata
           || (b.kodGds() == isc_random && b.komunikat().contains(QLatin1String("unexpectedly deleted")));
}

} // namespace

// The flag is unused: Wykonaj and Otworz take the same path. An aged statement is renewed first,
// then the execution runs, and it is retried once if an object of the statement was dropped in the
// meantime.
void Zapytanie::Wykonaj(bool)
{
    Zamknij();
    if (!m_transakcja)
        throw BladBazy(QStringLiteral("Zapytanie nie ma transakcji."));
    // a statement in use all the time is prepared afresh when it has reached its age, so that
    // it runs what another workstation changed meanwhile (a new trigger) and holds nothing that
    // another workstation's DDL waits for. The attachment's other statements nearly as old go
    // with it (PamiecInstrukcji::Odnow).
    if (m_stmt && Postarzala()) {
        if (m_transakcja->m_baza && m_transakcja->m_baza->m_pamiec)
            m_transakcja->m_baza->m_pamiec->Odnow();
        UwolnijStarsza(WiekInstrukcjiMs);
    }
    // ponownie is false on the first pass and true on the second, so a second failure of the same
    // kind is rethrown.
    for (bool ponownie = false;; ponownie = true) {
        try {
            WykonajRaz();
            return;
        } catch (const BladBazy &b) {
            if (ponownie || !UsunietyObiektInstrukcji(b))
                throw;
        }
        // prepared a moment before another attachment dropped what it used: prepared afresh,
        // with the statements the attachment keeps, and run once more
        Zamknij();
        // The handle is freed outright rather than kept, while the layouts stay. The next
        // Przygotuj therefore treats it as a renewal and carries the parameter values over.
        if (m_stmt) {
            Przygotowana p;
            p.stmt = std::exchange(m_stmt, nullptr);
            Zwolnij(p);
        }
        if (m_transakcja && m_transakcja->m_baza)
            m_transakcja->m_baza->ZwolnijPrzygotowane();
    }
}

// Prepares if needed, starts the transaction and hands the tracers a copy of the input message. A
// select opens a cursor and fetches its first row at once; any other statement runs with an output
// message when it has columns, storing that single row.
void Zapytanie::WykonajRaz()
{
    Przygotuj();
    // Kept statements are let go of before a DDL statement runs, not after it.
    if (m_typInstrukcji == isc_info_sql_stmt_ddl) {
        // no statement kept by the attachment may hold what the DDL changes (a DDL statement
        // itself is never kept: DoZachowania)
        m_transakcja->m_baza->ZwolnijPrzygotowane();
    }
    m_transakcja->Start();
    ITransaction *tra = m_transakcja->Uchwyt();
    const bool we = !m_parametry.empty();
    const bool select = m_typInstrukcji == isc_info_sql_stmt_select || m_typInstrukcji == isc_info_sql_stmt_select_for_upd;
    if (g_sledzenie || g_sledzenieBazy) {
        const QByteArray wejscie =
            we ? QByteArray(reinterpret_cast<const char *>(m_buforWe.data()), qsizetype(m_buforWe.size())) : QByteArray();
        if (g_sledzenie)
            g_sledzenie(m_sqlSerwera, wejscie, we ? m_metaWe : nullptr, select);
        if (g_sledzenieBazy)
            g_sledzenieBazy->Wykonanie(*this, wejscie, we ? m_metaWe : nullptr, select);
    }
    Status st;
    try {
        if (select) {
            m_rs = m_stmt->openCursor(&st, tra, we ? m_metaWe : nullptr, we ? m_buforWe.data() : nullptr, m_metaWy, 0);
            m_otwarte = true;
            m_koniecKursora = false;
            // The first row is fetched at once, so m_eof tells right away whether the result is
            // empty.
            Pobierz();
            m_biezacy = m_poczatki.empty() ? -1 : 0;
            m_bof = true;
            m_eof = m_poczatki.empty();
        } else {
            const bool wy = !m_kolumny.empty();
            m_stmt->execute(&st, tra, we ? m_metaWe : nullptr, we ? m_buforWe.data() : nullptr, wy ? m_metaWy : nullptr,
                            wy ? m_buforWy.data() : nullptr);
            if (wy) {
                // A statement that returns values (one row, not a cursor) stores it as row 0.
                ZapiszWiersz(m_buforWy.data());
                m_biezacy = 0;
                m_bof = true;
                m_eof = false;
            }
        }
    } catch (const FbException &e) {
        BladBazy b = Blad(e.getStatus());
        // A failed execution keeps the statement from being reused, and the cursor and rows are
        // cleared before the error goes up.
        m_nieZachowuj = true;
        Zamknij();
        throw b;
    }
}

void Zapytanie::Wykonaj() { Wykonaj(false); }
void Zapytanie::Otworz() { Wykonaj(true); }

// Appends at most one row from the cursor. When the cursor has no more, m_koniecKursora is set, so
// later calls return false without asking the server.
bool Zapytanie::Pobierz()
{
    if (!m_rs || m_koniecKursora)
        return false;
    if (g_sledzenieBazy)
        g_sledzenieBazy->Pobranie(*this);
    Status st;
    try {
        if (m_rs->fetchNext(&st, m_buforWy.data()) == IStatus::RESULT_OK) {
            ZapiszWiersz(m_buforWy.data());
            return true;
        }
    } catch (const FbException &e) {
        // A failing fetch keeps the statement from being reused, and Rzuc rethrows the error.
        m_nieZachowuj = true;
        Rzuc(e);
    }
    m_koniecKursora = true;
    return false;
}

// Stores a row in m_dane as n null bytes, n 8-byte slots, then the bytes of its texts. An INT
// column and a VARCHAR "ab" give null bytes 0-1, slots 2-9 and 10-17, text at 18-19, and a text
// slot of (2 << 32) | 18.
void Zapytanie::ZapiszWiersz(const unsigned char *k)
{
    const size_t n = m_kolumny.size();
    const size_t start = m_dane.size();
    // The fixed part of a row: one null byte plus one 8-byte slot per column.
    const size_t stala = n + 8 * n;
    m_poczatki.push_back(start);
    m_dane.resize(start + stala);
    for (size_t i = 0; i < n; ++i) {
        const Pole &p = m_kolumny[i];
        const bool jestNull = Czytaj<qint16>(k + p.przesuniecieNull) != 0;
        m_dane[start + i] = jestNull ? 1 : 0;
        const size_t slot = start + n + 8 * i;
        qint64 v = 0;
        if (!jestNull) {
            const unsigned char *z = k + p.przesuniecie;
            switch (p.typ) {
            case SQL_SHORT: v = Czytaj<qint16>(z); break;
            case SQL_LONG: v = Czytaj<qint32>(z); break;
            case SQL_INT64: v = Czytaj<qint64>(z); break;
            case SQL_TYPE_DATE: v = Czytaj<qint32>(z); break;
            case SQL_TYPE_TIME: v = Czytaj<quint32>(z); break;
            // Day and time are folded into one number in ten-thousandths of a second: day 1 at
            // midnight gives 864000000, and adding half an hour adds 18000000.
            case SQL_TIMESTAMP: v = qint64(Czytaj<qint32>(z)) * 86400LL * 10000LL + Czytaj<quint32>(z + 4); break;
            case SQL_BOOLEAN: v = *z ? 1 : 0; break;
            case SQL_FLOAT: {
                // A FLOAT is widened to double, so every floating column is read back as the bits
                // of a double.
                const double d = Czytaj<float>(z);
                std::memcpy(&v, &d, 8);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: std::memcpy(&v, z, 8); break;
            case SQL_BLOB:
            case SQL_ARRAY:
            // The 8-byte id of a BLOB is copied raw; Tekst opens the blob with it later.
            case SQL_QUAD: std::memcpy(&v, z, 8); break;
            case SQL_TEXT:
            case SQL_VARYING: {
                const char *t = reinterpret_cast<const char *>(z);
                size_t dl;
                if (p.typ == SQL_VARYING) {
                    dl = Czytaj<quint16>(z);
                    t += 2;
                } else {
                    dl = p.dlugosc;
                    // The fixed length of a CHAR is padded with blanks, which are dropped here.
                    while (dl > 0 && t[dl - 1] == ' ') // CHAR: trimmed on the right
                        --dl;
                }
                // The offset counts from the row's start, so it stays right when m_dane is
                // reallocated as rows are added.
                const size_t poz = m_dane.size() - start;
                m_dane.insert(m_dane.end(), t, t + dl);
                v = qint64((quint64(dl) << 32) | quint64(poz));
                break;
            }
            default: break;
            }
        }
        std::memcpy(m_dane.data() + slot, &v, 8);
    }
}

// The 8-byte slot of a column in a stored row (the number, or the offset and length of a text).
qint64 Zapytanie::Komorka(const char *wiersz, int kolumna) const
{
    // The caller passes a pointer to the start of a stored row and a column already checked
    // against m_kolumny.
    qint64 v;
    std::memcpy(&v, wiersz + m_kolumny.size() + 8 * size_t(kolumna), 8);
    return v;
}

const char *Zapytanie::Wiersz() const
{
    // No current row gives nullptr, which JestNull takes as NULL.
    if (m_biezacy < 0 || size_t(m_biezacy) >= m_poczatki.size())
        return nullptr;
    return m_dane.data() + m_poczatki[size_t(m_biezacy)];
}

// Moves to the next stored row, fetching another from the cursor only when the current row is the
// last one stored. Rows stay in memory, so Poprzedni can go back over them.
bool Zapytanie::Nastepny()
{
    if (m_biezacy < 0) {
        m_eof = true;
        return false;
    }
    if (size_t(m_biezacy) + 1 >= m_poczatki.size() && !Pobierz()) {
        m_eof = true;
        return false;
    }
    ++m_biezacy;
    m_bof = m_eof = false;
    return true;
}

bool Zapytanie::Poprzedni()
{
    // Moving back works only over rows already stored; at row 0 it sets m_bof and stays there.
    if (m_biezacy <= 0) {
        m_bof = true;
        return false;
    }
    --m_biezacy;
    m_bof = m_eof = false;
    return true;
}

// Goes back to the first stored row without fetching anything or asking the server.
bool Zapytanie::Pierwszy()
{
    if (m_poczatki.empty()) {
        m_bof = m_eof = true;
        return false;
    }
    m_biezacy = 0;
    m_bof = true;
    m_eof = false;
    return true;
}

// Reads the cursor to its end, so every row of the result is held in memory.
bool Zapytanie::Ostatni()
{
    while (Pobierz()) {
    }
    if (m_poczatki.empty()) {
        m_bof = m_eof = true;
        return false;
    }
    m_biezacy = qsizetype(m_poczatki.size()) - 1;
    m_eof = true;
    m_bof = false;
    return true;
}

// Asks the statement for its record counts and sums the insert, update and delete counts; select
// counts are ignored. The reply is isc_info_sql_records, a 2-byte length, then items of a code, a
// 2-byte length and a value.
int Zapytanie::LiczbaZmienionych()
{
    if (!m_stmt)
        return m_metaWe || m_metaWy ? m_zmienioneUwolnionej : -1;
    const unsigned char pytanie[] = {isc_info_sql_records, isc_info_end};
    unsigned char odp[64] = {};
    Status st;
    try {
        m_stmt->getInfo(&st, sizeof pytanie, pytanie, sizeof odp, odp);
    } catch (const FbException &e) {
        Rzuc(e);
    }
    // Any other first byte means the server gave no record counts, and the answer is -1.
    if (odp[0] != isc_info_sql_records)
        return -1;
    const unsigned char *p = odp + 3;
    const unsigned char *koniec = odp + 3 + isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(odp + 1), 2);
    int suma = 0;
    // Parsing stops at the stated end, at isc_info_end, or when an item's 3-byte header would not
    // fit in the 64-byte buffer.
    while (p < koniec && p + 3 <= odp + sizeof odp && *p != isc_info_end) {
        const unsigned char element = *p++;
        const short dl = short(isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(p), 2));
        p += 2;
        const int v = int(isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(p), dl));
        p += dl;
        if (element == isc_info_req_insert_count || element == isc_info_req_update_count
            || element == isc_info_req_delete_count)
            suma += v;
    }
    return suma;
}

// ---------------------------------------------------------------------------------------------
// Columns

QString Zapytanie::NazwaKolumny(int indeks) const
{
    // An out-of-range index gives an empty name instead of throwing.
    if (indeks < 0 || size_t(indeks) >= m_kolumny.size())
        return {};
    return m_kolumny[size_t(indeks)].nazwa;
}

QStringList Zapytanie::NazwyKolumn() const
{
    QStringList w;
    for (const Pole &p : m_kolumny)
        w << p.nazwa;
    return w;
}

// -1 when no column has the name; Kol throws instead.
int Zapytanie::IndeksKolumny(const QString &nazwa) const
{
    return Znajdz(m_kolumny, qsizetype(m_kolumny.size()), nazwa,
                  [](const std::vector<Pole> &l, qsizetype i) -> const QString & { return l[size_t(i)].nazwa; });
}

int Zapytanie::Kol(const QString &nazwa) const
{
    const int i = IndeksKolumny(nazwa);
    if (i < 0)
        throw BladBazy(QStringLiteral("Wynik zapytania nie ma kolumny „%1”.").arg(nazwa));
    return i;
}

// Compares the ASCII letters of the name regardless of case, without building a QString. When
// nothing matches, the QString form searches again and gives the error message.
int Zapytanie::Kol(const char *nazwa) const
{
    for (size_t i = 0; i < m_kolumny.size(); ++i) {
        const QString &n = m_kolumny[i].nazwa;
        const char *a = nazwa;
        qsizetype j = 0;
        for (; *a && j < n.size(); ++a, ++j) {
            char16_t x = char16_t(static_cast<unsigned char>(*a));
            char16_t y = n[j].unicode();
            if (x >= u'a' && x <= u'z')
                x = char16_t(x - 32);
            if (y >= u'a' && y <= u'z')
                y = char16_t(y - 32);
            if (x != y)
                break;
        }
        // Both names ended together, so they have the same length as well.
        if (!*a && j == n.size())
            return int(i);
    }
    return Kol(QString::fromUtf8(nazwa));
}

// Throws for a column outside the result; with no current row every column reads as NULL.
bool Zapytanie::JestNull(int kolumna) const
{
    if (kolumna < 0 || size_t(kolumna) >= m_kolumny.size())
        throw BladBazy(QStringLiteral("Wynik zapytania nie ma kolumny nr %1.").arg(kolumna));
    const char *w = Wiersz();
    return !w || w[kolumna] != 0;
}

// The value as an integer at scale skala, with NULL and blank text giving 0. Integers round half
// to even: 12.345 stored as 12345 at scale -3 and asked for at scale -2 gives 1234. Doubles are
// rounded by nearbyint, and text is parsed. skala must not be positive, since Potega10 takes
// -skala.
qint64 Zapytanie::Liczba(int kolumna, int skala) const
{
    if (JestNull(kolumna))
        return 0;
    const Pole &p = m_kolumny[size_t(kolumna)];
    const char *w = Wiersz();
    const qint64 v = Komorka(w, kolumna);
    __int128 wynik = 0;
    switch (p.typ) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        wynik = PrzeskalujZaokraglij(v, p.skala, skala);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, &v, 8);
        const double x = std::nearbyint(d * double(Potega10(-skala)));
        // The negated comparison also refuses NaN.
        if (!(std::fabs(x) < 9.2e18))
            throw BladBazy(QStringLiteral("Wartość kolumny %1 jest poza zakresem.").arg(p.nazwa));
        return qint64(x);
    }
    case SQL_BOOLEAN:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        // BOOLEAN is 0 or 1, DATE a day number and TIME ten-thousandths of a second, each treated
        // as a whole number.
        wynik = PrzeskalujZaokraglij(v, 0, skala);
        break;
    case SQL_TEXT:
    case SQL_VARYING: {
        const QString t = Tekst(kolumna);
        if (t.trimmed().isEmpty())
            return 0;
        qint64 x = 0;
        int s = 0;
        if (!CzytajLiczbe(t, x, s))
            throw BladBazy(QStringLiteral("Wartość „%1” kolumny %2 nie jest liczbą.").arg(t, p.nazwa));
        wynik = PrzeskalujZaokraglij(x, s, skala);
        break;
    }
    default:
        throw BladBazy(QStringLiteral("Kolumna %1 nie jest liczbą.").arg(p.nazwa));
    }
    // Rescaling can go past 64 bits, and that is refused here rather than truncated.
    if (wynik > std::numeric_limits<qint64>::max() || wynik < std::numeric_limits<qint64>::min())
        throw BladBazy(QStringLiteral("Wartość kolumny %1 jest poza zakresem.").arg(p.nazwa));
    return qint64(wynik);
}

int Zapytanie::Int(int kolumna) const
{
    const qint64 v = Liczba(kolumna, 0);
    // The value is read at scale 0 and must fit an int, or the column's name goes into the error.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw BladBazy(QStringLiteral("Wartość kolumny %1 nie mieści się w liczbie całkowitej.").arg(NazwaKolumny(kolumna)));
    return int(v);
}

qint64 Zapytanie::Int64(int kolumna) const { return Liczba(kolumna, 0); }
// A Money value carries four decimals, so the column is read at scale -4.
Money Zapytanie::Kwota(int kolumna) const { return Liczba(kolumna, -4); }

// NULL gives an empty string. Numbers use '.', floats keep 15 significant digits, and dates and
// timestamps follow FormatDaty. A BLOB is read from the server now, and any other type gives an
// empty string.
QString Zapytanie::Tekst(int kolumna) const
{
    if (JestNull(kolumna))
        return {};
    const Pole &p = m_kolumny[size_t(kolumna)];
    const char *w = Wiersz();
    const qint64 v = Komorka(w, kolumna);
    switch (p.typ) {
    case SQL_TEXT:
    case SQL_VARYING: {
        const quint64 u = quint64(v);
        // The low 32 bits are the offset from the row's start and the high 32 bits the length.
        return QString::fromUtf8(w + (u & 0xFFFFFFFFu), qsizetype(u >> 32));
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return TekstLiczby(v, p.skala);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, &v, 8);
        return QString::number(d, 'g', 15);
    }
    case SQL_BOOLEAN:
        return v ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_TYPE_DATE:
        return Data(kolumna).toString(QLatin1String(FormatDaty));
    case SQL_TYPE_TIME:
        // Ten-thousandths of a second divided by 10 are the milliseconds Qt expects.
        return QTime::fromMSecsSinceStartOfDay(int(v / 10)).toString(QStringLiteral("hh:mm:ss"));
    case SQL_TIMESTAMP: {
        // The folded timestamp is split back into its day and its time of day.
        const QDate d = QDate::fromJulianDay(v / (86400LL * 10000LL) + DniOdJulianskiego);
        const QTime t = QTime::fromMSecsSinceStartOfDay(int((v % (86400LL * 10000LL)) / 10));
        return d.toString(QLatin1String(FormatDaty)) + QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm:ss"));
    }
    case SQL_BLOB: {
        // A BLOB is read only now, so its transaction must still be active and its attachment
        // connected.
        if (!m_transakcja || !m_transakcja->Aktywna() || !m_transakcja->m_baza || !m_transakcja->m_baza->m_att)
            throw BladBazy(QStringLiteral("Kolumny %1 nie można odczytać po zakończeniu transakcji.").arg(p.nazwa));
        ISC_QUAD id;
        std::memcpy(&id, &v, 8);
        Status st;
        IBlob *blob = nullptr;
        QByteArray dane;
        try {
            blob = m_transakcja->baza().m_att->openBlob(&st, m_transakcja->Uchwyt(), &id, 0, nullptr);
            char bufor[16384];
            for (;;) {
                unsigned dl = 0;
                const int r = blob->getSegment(&st, sizeof bufor, bufor, &dl);
                // RESULT_SEGMENT means the buffer held only part of a segment, and those bytes
                // count too; any other result ends the loop.
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    dane.append(bufor, int(dl));
                else
                    break;
            }
            blob->close(&st);
        } catch (const FbException &e) {
            if (blob)
                blob->release();
            Rzuc(e);
        }
        return QString::fromUtf8(dane);
    }
    default:
        return {};
    }
}

QDate Zapytanie::Data(int kolumna) const
{
    if (JestNull(kolumna))
        return {};
    const Pole &p = m_kolumny[size_t(kolumna)];
    const char *w = Wiersz();
    const qint64 v = Komorka(w, kolumna);
    switch (p.typ) {
    case SQL_TYPE_DATE:
        return QDate::fromJulianDay(v + DniOdJulianskiego);
    case SQL_TIMESTAMP:
        return QDate::fromJulianDay(v / (86400LL * 10000LL) + DniOdJulianskiego);
    case SQL_TEXT:
    case SQL_VARYING:
        // The text goes through CzytajDate, so a text it cannot read gives a null date rather than
        // an error.
        return CzytajDate(Tekst(kolumna));
    default:
        throw BladBazy(QStringLiteral("Kolumna %1 nie jest datą.").arg(p.nazwa));
    }
}
