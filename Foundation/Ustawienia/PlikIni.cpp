/*
 * Reads an INI file into a list of lines, each tagged as a section header, a key line or another
 * line, and keeps each line's original bytes so that lines nobody changes are written back
 * exactly. Every lookup goes through naglowekSekcji and then wierszKlucza, and a value is parsed
 * again from the stored bytes each time it is read. The write methods change only the line list;
 * zapisz joins the lines with CR LF and passes them to ZapiszPlikBezpiecznie, but first refuses a
 * file that could not be read or was over NajwiekszyRozmiar. A process-wide list, keyed by
 * absolute path, holds the latest failed write of each settings file until that file is written or
 * BledyZapisuUstawien takes the messages.
 */
#include "Ustawienia/PlikIni.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The blanks the profile functions strip around names and values.
bool Bialy(char c)
{
    // The newline is not included: lines are split on it before any trimming, and zapiszBajty
    // replaces it in values.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

// Strips blanks from both ends, so "  a b\t" gives "a b" and an all-blank line gives an empty
// array.
QByteArray Przytnij(const QByteArray &b)
{
    qsizetype od = 0, doo = b.size();
    while (od < doo && Bialy(b.at(od)))
        ++od;
    while (doo > od && Bialy(b.at(doo - 1)))
        --doo;
    return b.mid(od, doo - od);
}

// Needs at least two bytes so a lone quote is not taken as a quoted empty value; "'x'" matches,
// "\"x'" does not.
bool WCudzyslowach(const QByteArray &b)
{
    return b.size() >= 2 && (b.front() == '"' || b.front() == '\'') && b.back() == b.front();
}

// The UTF-8 byte order mark, which is skipped when it starts a trimmed line.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

struct BladUstawien
{
    QString plik, komunikat;
};

// A function-local static shared by the three error functions below, created on first use.
QList<BladUstawien> &Bledy()
{
    static QList<BladUstawien> bledy;
    return bledy;
}

// Keys the list by absolute path, so a relative and an absolute spelling of one file share one
// entry.
QString KluczPliku(const QString &plik)
{
    return QFileInfo(plik).absoluteFilePath();
}

} // namespace

// The exact path wins when it exists; otherwise the folder is listed in name order and the first
// case-insensitive match is returned, so "config.ini" can find "Config.ini". A missing folder or
// no match gives the path unchanged.
QString ZnajdzPlikBezWielkosciLiter(const QString &sciezka)
{
    const QFileInfo info(sciezka);
    if (info.exists())
        return sciezka;
    const QDir folder = info.dir();
    if (!folder.exists())
        return sciezka;
    const QString nazwa = info.fileName();
    const QStringList wpisy = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &wpis : wpisy) {
        if (wpis.compare(nazwa, Qt::CaseInsensitive) == 0)
            return folder.filePath(wpis);
    }
    return sciezka;
}

// Only the kind and the name are derived here; the value is not stored and is parsed again from
// the bytes on each read.
PlikIni::Wiersz PlikIni::Rozbierz(const QByteArray &bajty)
{
    Wiersz w;
    w.bajty = bajty;
    QByteArray t = Przytnij(bajty);
    if (t.startsWith(Bom))
        t = Przytnij(t.mid(Bom.size()));
    // A header needs a ']' somewhere after the '['. "[abc" stays an ordinary line, and text after
    // the ']' is ignored.
    if (t.startsWith('[')) {
        const qsizetype koniec = t.indexOf(']');
        if (koniec > 0) {
            w.rodzaj = Wiersz::Sekcja;
            w.nazwa = ZCp1250(Przytnij(t.mid(1, koniec - 1)));
        }
        return w;
    }
    if (t.startsWith(';'))
        return w;
    // The key name is the text before the first '=', so "a=b=c" is key "a". A line with no '=' is
    // neither a key nor a header.
    const qsizetype rownosc = t.indexOf('=');
    if (rownosc < 0)
        return w;
    w.rodzaj = Wiersz::Klucz;
    w.nazwa = ZCp1250(Przytnij(t.left(rownosc)));
    return w;
}

PlikIni::PlikIni(const QString &sciezka)
    : m_sciezka(ZnajdzPlikBezWielkosciLiter(sciezka))
{
    QFile plik(m_sciezka);
    // A path that is not a regular file, or cannot be opened, leaves m_istnieje false and the line
    // list empty.
    if (!QFileInfo(m_sciezka).isFile() || !plik.open(QIODevice::ReadOnly)) {
        // a file that is there but cannot be read is not a missing one: it is never written over
        m_nieczytelny = PowodNieczytelnegoPliku(m_sciezka);
        return;
    }
    m_istnieje = true;
    QByteArray dane;
    const bool przeczytany = CzytajCaloscPliku(plik, NajwiekszyRozmiar, &dane);
    // a read that stops short on an error may say nothing of it yet: one more read tells an
    // error from the end of the file
    char bajt;
    if (plik.error() != QFileDevice::NoError || (przeczytany && plik.read(&bajt, 1) < 0)) {
        // a read that failed on the way gives only the beginning of the file: it is neither
        // taken for the whole file nor written over
        m_nieczytelny = PowodBleduPliku(EIO);
        m_wiersze.clear();
        return;
    }
    if (!przeczytany) {
        // At least NajwiekszyRozmiar + 1, so the value is non-zero, and zapisz refuses, even when
        // size() reports less.
        m_zaDuzy = qMax<qint64>(plik.size(), NajwiekszyRozmiar + 1);
        return;
    }
    if (dane.isEmpty())
        return;
    // A final newline leaves an empty last piece, which is dropped: "a\r\nb\r\n" gives the two
    // lines "a" and "b" once each trailing CR is chopped.
    QList<QByteArray> linie = dane.split('\n');
    if (dane.endsWith('\n'))
        linie.removeLast();
    m_wiersze.reserve(linie.size());
    for (QByteArray &linia : linie) {
        if (linia.endsWith('\r'))
            linia.chop(1);
        m_wiersze.append(Rozbierz(linia));
    }
}

// The first matching header wins; a repeated section further down is never searched.
int PlikIni::naglowekSekcji(const QString &sekcja) const
{
    const QString szukana = sekcja.trimmed();
    for (int i = 0; i < m_wiersze.size(); ++i) {
        const Wiersz &w = m_wiersze.at(i);
        if (w.rodzaj == Wiersz::Sekcja && w.nazwa.compare(szukana, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Scans only until the next header. The first matching key in the section wins, and a negative
// header index means the section is missing.
int PlikIni::wierszKlucza(int naglowek, const QString &klucz) const
{
    if (naglowek < 0)
        return -1;
    const QString szukany = klucz.trimmed();
    for (int i = naglowek + 1; i < m_wiersze.size(); ++i) {
        const Wiersz &w = m_wiersze.at(i);
        if (w.rodzaj == Wiersz::Sekcja)
            break;
        if (w.rodzaj == Wiersz::Klucz && w.nazwa.compare(szukany, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool PlikIni::jestKlucz(const QString &sekcja, const QString &klucz) const
{
    return wierszKlucza(naglowekSekcji(sekcja), klucz) >= 0;
}

QByteArray PlikIni::czytajBajty(const QString &sekcja, const QString &klucz, bool *jest) const
{
    const int i = wierszKlucza(naglowekSekcji(sekcja), klucz);
    if (jest)
        *jest = i >= 0;
    if (i < 0)
        return {};
    // The line is known to be a key line, so it contains an '='. BOM and trimming are handled as
    // in Rozbierz.
    QByteArray t = Przytnij(m_wiersze.at(i).bajty);
    if (t.startsWith(Bom))
        t = Przytnij(t.mid(Bom.size()));
    // Exactly one matching pair of quotes is removed, so ` k = "  x " ` reads as `  x ` with its
    // inner blanks kept.
    QByteArray wartosc = Przytnij(t.mid(t.indexOf('=') + 1));
    if (WCudzyslowach(wartosc))
        wartosc = wartosc.mid(1, wartosc.size() - 2);
    return wartosc;
}

QString PlikIni::czytajTekst(const QString &sekcja, const QString &klucz, const QString &domyslny) const
{
    bool jest = false;
    const QByteArray wartosc = czytajBajty(sekcja, klucz, &jest);
    return jest ? ZCp1250(wartosc) : domyslny;
}

// "+12" gives 12; "12a", "-" and "" give the default, and "99999999999" passes the digit check but
// fails toInt, so it also gives the default.
int PlikIni::czytajLiczbe(const QString &sekcja, const QString &klucz, int domyslna) const
{
    bool jest = false;
    const QByteArray wartosc = czytajBajty(sekcja, klucz, &jest);
    if (!jest || wartosc.isEmpty())
        return domyslna;
    // decimal digits with an optional sign, nothing else
    qsizetype i = (wartosc.front() == '-' || wartosc.front() == '+') ? 1 : 0;
    if (i == wartosc.size())
        return domyslna;
    for (; i < wartosc.size(); ++i) {
        if (wartosc.at(i) < '0' || wartosc.at(i) > '9')
            return domyslna;
    }
    bool ok = false;
    const int liczba = wartosc.toInt(&ok, 10);
    return ok ? liczba : domyslna;
}

bool PlikIni::czytajLogiczna(const QString &sekcja, const QString &klucz, bool domyslna) const
{
    // The default goes in as 1 or 0, so "2" reads as true and "abc" reads as the default.
    return czytajLiczbe(sekcja, klucz, domyslna ? 1 : 0) != 0;
}

void PlikIni::zapiszBajty(const QString &sekcja, const QString &klucz, const QByteArray &wartosc)
{
    // One line per value: line breaks (and NULs, which end a profile string) become blanks.
    QByteArray w = wartosc;
    for (char &c : w) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    // Blanks at either end, or quotes around the whole value, would be lost on reading:
    // such a value is written in double quotes, which the reading removes.
    if (!w.isEmpty() && (Bialy(w.front()) || Bialy(w.back()) || WCudzyslowach(w)))
        w = '"' + w + '"';

    int naglowek = naglowekSekcji(sekcja);
    const int i = wierszKlucza(naglowek, klucz);
    if (i >= 0) {
        // in place, keeping the key's spelling as found in the file
        QByteArray t = Przytnij(m_wiersze.at(i).bajty);
        if (t.startsWith(Bom))
            t = Przytnij(t.mid(Bom.size()));
        // The line is rebuilt from the key as spelled in the file and parsed again, so its kind
        // and name stay correct. Indentation, a BOM and blanks around '=' are lost.
        m_wiersze[i] = Rozbierz(Przytnij(t.left(t.indexOf('='))) + '=' + w);
        return;
    }
    // A new key uses the caller's trimmed name encoded in cp1250.
    const Wiersz nowy = Rozbierz(DoCp1250(klucz.trimmed()) + '=' + w);
    if (naglowek < 0) {
        // A blank line separates the new section unless the file is empty or already ends in a
        // blank line.
        if (!m_wiersze.isEmpty() && !Przytnij(m_wiersze.constLast().bajty).isEmpty())
            m_wiersze.append(Rozbierz(QByteArray()));
        m_wiersze.append(Rozbierz('[' + DoCp1250(sekcja.trimmed()) + ']'));
        m_wiersze.append(nowy);
        return;
    }
    // after the last line of the section that is not blank
    int koniec = naglowek;
    for (int j = naglowek + 1; j < m_wiersze.size(); ++j) {
        if (m_wiersze.at(j).rodzaj == Wiersz::Sekcja)
            break;
        if (!Przytnij(m_wiersze.at(j).bajty).isEmpty())
            koniec = j;
    }
    m_wiersze.insert(koniec + 1, nowy);
}

void PlikIni::zapiszTekst(const QString &sekcja, const QString &klucz, const QString &wartosc)
{
    zapiszBajty(sekcja, klucz, DoCp1250(wartosc));
}

void PlikIni::zapiszLiczbe(const QString &sekcja, const QString &klucz, int wartosc)
{
    zapiszBajty(sekcja, klucz, QByteArray::number(wartosc));
}

void PlikIni::zapiszLogiczna(const QString &sekcja, const QString &klucz, bool wartosc)
{
    zapiszBajty(sekcja, klucz, wartosc ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

// Every line gets CR LF, including the last one, so a file that had no final line end gains one.
// No lines give no bytes.
QByteArray PlikIni::tresc() const
{
    QByteArray wynik;
    for (const Wiersz &w : m_wiersze) {
        wynik += w.bajty;
        wynik += "\r\n";
    }
    return wynik;
}

bool PlikIni::zapisz(QString *blad)
{
    QString powod;
    // The checks run in this order: unreadable first, then too large. In both cases the file on
    // disk is never touched.
    if (!m_nieczytelny.isEmpty()) {
        powod = QStringLiteral("Nie można odczytać pliku %1: %2. Plik nie został zmieniony (ustawienia z niego "
                               "obowiązywały w wartościach domyślnych).")
                    .arg(m_sciezka, m_nieczytelny);
        ZglosBladZapisuUstawien(m_sciezka, powod);
        if (blad)
            *blad = powod;
        return false;
    }
    if (m_zaDuzy > 0) {
        // what was not read is not written over
        powod = QStringLiteral("Plik %1 ma %2 MB, więcej niż może mieć plik ustawień: nie został odczytany ani "
                               "zmieniony (ustawienia z niego obowiązują w wartościach domyślnych).")
                    .arg(m_sciezka)
                    .arg(m_zaDuzy / (1024 * 1024));
        ZglosBladZapisuUstawien(m_sciezka, powod);
        if (blad)
            *blad = powod;
        return false;
    }
    if (!ZapiszPlikBezpiecznie(m_sciezka, tresc(), &powod)) {
        ZglosBladZapisuUstawien(m_sciezka, powod);
        if (blad)
            *blad = powod;
        return false;
    }
    // Success drops any earlier recorded failure for this file, and a file that was missing now
    // counts as existing.
    ZapisanoUstawienia(m_sciezka);
    m_istnieje = true;
    return true;
}

// ---- settings files not written ----------------------------------------------------------

void ZglosBladZapisuUstawien(const QString &plik, const QString &komunikat)
{
    // Removes any earlier entry first, so each file has at most one message: the latest one.
    ZapisanoUstawienia(plik);
    Bledy().append({KluczPliku(plik), komunikat});
}

void ZapisanoUstawienia(const QString &plik)
{
    const QString klucz = KluczPliku(plik);
    Bledy().removeIf([&klucz](const BladUstawien &b) { return b.plik == klucz; });
}

// Messages come back in the order they were recorded, and the list is emptied.
QStringList BledyZapisuUstawien()
{
    QStringList wynik;
    for (const BladUstawien &b : std::as_const(Bledy()))
        wynik << b.komunikat;
    Bledy().clear();
    return wynik;
}
