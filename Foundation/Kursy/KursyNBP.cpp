/*
 * Fetches the bank's exchange-rate table of one kind ("a0", "c1" or "c2") for one date and writes
 * it to PlikWalut.txt in the work folder as cp1250 lines: the table number, then four lines per
 * currency (name, unit, code, rate). PobierzKursyKatalog reads the directory listing dir.txt,
 * picks the file named for the date and kind letter, downloads that XML and reads its elements.
 * PobierzKursyApi asks the bank's API for the table and converts its decimal rates with
 * KursApiNaPlikWalut. Both delete the work files of earlier runs first and use UsunPrzyWyjsciu so
 * downloads are removed on every exit. Failures are shown through Blad and return false.
 */
#include "Kursy/KursyNBP.h"

#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/ZapisPliku.h"
#include "Kursy/Pobieranie.h"
#include "Ustawienia/Zmienne.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// Empty until UstawAdresKursowNBP picks one of the two addresses below by TrybHTTP; every fetch
// calls that before building its URLs.
QString AdresKursowNBP;
QString AdresKursowNBPHttps = QStringLiteral("https://static.nbp.pl/dane/kursy");
QString AdresKursowNBPHttp = QStringLiteral("https://www.nbp.pl/Kursy");
QString AdresApiNBP = QStringLiteral("https://api.nbp.pl/api/exchangerates/tables/");

namespace {

const QString TytulBledu = QStringLiteral(" BŁĄD !");

// Every failure message of the fetches shares the title TytulBledu.
void Blad(const QString &tekst)
{
    KomunikatBlad(tekst, TytulBledu, 16);
}

QString PlikRoboczy(const QString &nazwa)
{
    return FolderRoboczy + QLatin1Char('/') + nazwa;
}

// A failed removal is ignored; the callers only need a file left by an earlier run not to be read
// as new.
void UsunPlik(const QString &sciezka)
{
    if (QFile::exists(sciezka))
        QFile::remove(sciezka);
}

// Deletes a work file when the fetch leaves, whichever way it leaves.
class UsunPrzyWyjsciu
{
public:
    explicit UsunPrzyWyjsciu(QString sciezka) : m_sciezka(std::move(sciezka)) {}
    ~UsunPrzyWyjsciu() { UsunPlik(m_sciezka); }
    // Copying is disabled so that exactly one object deletes the file.
    UsunPrzyWyjsciu(const UsunPrzyWyjsciu &) = delete;
    UsunPrzyWyjsciu &operator=(const UsunPrzyWyjsciu &) = delete;

private:
    QString m_sciezka;
};

// A work file of the bank's: a list or a table of a few kilobytes. One longer than any
// download may be counts as missing and is never read whole.
QByteArray CzytajBezBom(const QString &sciezka, bool *jest = nullptr)
{
    QFile f(sciezka);
    QByteArray b;
    // CzytajCaloscPliku runs only when the file opened; a missing file, an unreadable one or one
    // longer than NajwiekszePobranie all give `jest` false and empty bytes.
    const bool otwarty = f.open(QIODevice::ReadOnly) && CzytajCaloscPliku(f, NajwiekszePobranie, &b);
    if (jest)
        *jest = otwarty;
    if (!otwarty)
        return {};
    // The UTF-8 byte order mark is dropped so that the XML declaration and the line-start checks
    // see the first real character.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return b;
}

// Lines as a text reader gives them: ended by LF or CR LF, the line end not included.
QList<QByteArray> WierszeBajtow(const QByteArray &b)
{
    // A final LF leaves one empty element, which is dropped: "a\r\nb\r\n" splits to "a\r", "b\r",
    // "" and ends as "a", "b". Blank lines inside the text stay.
    QList<QByteArray> w = b.split('\n');
    if (!w.isEmpty() && w.last().isEmpty())
        w.removeLast();
    for (QByteArray &l : w)
        if (l.endsWith('\r'))
            l.chop(1);
    return w;
}

// XML bytes as text, in the encoding the declaration names (UTF-8 when it names none).
// Blank lines before the declaration (some of the bank's older files have one) are dropped.
QString TekstXml(QByteArray b)
{
    // Leading whitespace must go because the declaration pattern is anchored at the start.
    while (!b.isEmpty() && (b.front() == ' ' || b.front() == '\t' || b.front() == '\r' || b.front() == '\n'))
        b.remove(0, 1);
    static const QRegularExpression deklaracja(
        QStringLiteral("^<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Latin-1 maps each byte to one character, so the ASCII declaration reads correctly whatever
    // the document's real encoding; 200 bytes are enough to hold it.
    const auto m = deklaracja.match(QString::fromLatin1(b.left(200)));
    // Lower-cased so that "ISO-8859-2" and "iso-8859-2" match alike; any other name falls through
    // to UTF-8.
    const QString kodowanie = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (kodowanie == QLatin1String("iso-8859-2"))
        return ZIso88592(b);
    if (kodowanie == QLatin1String("windows-1250") || kodowanie == QLatin1String("cp1250"))
        return ZCp1250(b);
    return QString::fromUtf8(b);
}

// False for a missing, empty or unparsable file.
bool WczytajXml(const QString &sciezka, QDomDocument *dok)
{
    const QByteArray b = CzytajBezBom(sciezka);
    return !b.isEmpty() && static_cast<bool>(dok->setContent(TekstXml(b)));
}

// One line of the transfer file: a line break or any other control character inside a text
// of the reply becomes a blank, so that no reply can add a record the bank did not publish.
QString JednaLinia(QString t)
{
    for (QChar &c : t) {
        const char16_t u = c.unicode();
        // Covers the C0 controls (tab, CR and LF among them), DEL with the C1 range, and the
        // Unicode line and paragraph separators.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return t;
}

// The list is taken by value, so flattening the lines leaves the caller's copy untouched. On a
// failed write the writer's own message is shown.
bool ZapiszPlikWalut(QStringList wiersze)
{
    const QString sciezka = PlikRoboczy(QStringLiteral("PlikWalut.txt"));
    for (QString &w : wiersze)
        w = JednaLinia(w);
    QString blad;
    if (ZapiszPlikBezpiecznie(sciezka, WierszeCp1250(wiersze), &blad))
        return true;
    Blad(blad);
    return false;
}

// The kind code as the fetches use it: empty after trimming means "a0".
QString RodzajLubDomyslny(const QString &rodzaj)
{
    // A non-blank code is returned untrimmed, so " a0" is later refused by ZnanyRodzaj.
    return rodzaj.trimmed().isEmpty() ? QStringLiteral("a0") : rodzaj;
}

bool ZnanyRodzaj(const QString &rodzaj)
{
    // Only exact lower-case codes pass; "A0" is refused with a message.
    if (rodzaj == QLatin1String("a0") || rodzaj == QLatin1String("c1") || rodzaj == QLatin1String("c2"))
        return true;
    Blad(QStringLiteral("Nieznany rodzaj tabeli kursów: ") + rodzaj);
    return false;
}

QString TekstDziecka(const QDomElement &e, const QString &nazwa)
{
    return e.firstChildElement(nazwa).text();
}

// A message of a failed step followed by its reason on the next line.
QString ZPowodem(const QString &komunikat, const QString &powod)
{
    // For example "Pobieranie... niepowodzeniem." with reason "timeout" becomes the message, CR
    // LF, then "timeout." with a full stop added; an empty reason gives the message alone.
    return powod.isEmpty() ? komunikat : komunikat + QStringLiteral("\r\n") + powod + QLatin1Char('.');
}

// Why a download that gave no usable file failed: its own reason, or the file's.
QString PowodPobrania(bool pobrano, const WynikPobrania &wynik, const QString &zlyPlik)
{
    // When the download itself succeeded, the fault lies in the file's content, so the caller's
    // text about a bad file is used instead of the download's reason.
    return pobrano ? zlyPlik : wynik.powod;
}

} // namespace

void UstawAdresKursowNBP()
{
    AdresKursowNBP = TrybHTTP ? AdresKursowNBPHttp : AdresKursowNBPHttps;
}

void DataRRRRMMDD(const QDate &data, QString &tekst)
{
    // The year is not zero-padded; 5 March 2024 gives "20240305".
    tekst = QString::number(data.year()) + QStringLiteral("%1%2")
                                               .arg(data.month(), 2, 10, QLatin1Char('0'))
                                               .arg(data.day(), 2, 10, QLatin1Char('0'));
}

QString DataRRRRMMDD(const QDate &data)
{
    QString t;
    DataRRRRMMDD(data, t);
    return t;
}

bool SprawdzDostepnoscKursow(QString *powod)
{
    // Cleared first, so a thrown exception leaves an empty reason with the false result.
    if (powod)
        powod->clear();
    try {
        UstawAdresKursowNBP();
        const QString plik = FolderDanych + QStringLiteral("/dir.txt");
        UsunPlik(plik);
        // The probe file is removed both before the download and when the function leaves; only
        // the download's success matters.
        UsunPrzyWyjsciu usun(plik);
        WynikPobrania wynik;
        const bool pobrano = PobierzPlik(AdresKursowNBP + QStringLiteral("/xml/dir.txt"), plik, NajwiekszePobranie, &wynik);
        if (!pobrano && powod)
            *powod = wynik.powod;
        return pobrano;
    } catch (...) {
        return false;
    }
}

bool PoprawnyPlikDir()
{
    bool jest = false;
    const QByteArray b = CzytajBezBom(PlikRoboczy(QStringLiteral("dir.txt")), &jest);
    if (!jest)
        return false;
    // value(1) gives an empty line when the file has fewer than two lines, and mid then yields
    // fewer than six bytes, so such a file is refused. These are the positions PobierzKursyKatalog
    // compares with the date.
    const QByteArray data = WierszeBajtow(b).value(1).mid(5, 6);
    if (data.size() != 6)
        return false;
    for (char c : data)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool KursApiNaPlikWalut(const QString &kurs, QString *jednostka, QString *kursWPliku)
{
    static const QRegularExpression liczba(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // The pattern refuses signs, exponents, commas and empty text; only digits with an optional
    // dot-and-digits part pass.
    if (!liczba.match(kurs).hasMatch())
        return false;
    const int kropka = kurs.indexOf(QLatin1Char('.'));
    if (kropka < 0) {
        *jednostka = QStringLiteral("1");
        *kursWPliku = kurs;
        return true;
    }
    const QString calosci = kurs.left(kropka);
    const QString ulamek = kurs.mid(kropka + 1);
    const int n = ulamek.size();
    int przesuniecie;
    // Each two extra fractional digits move two digits into the whole part and multiply the unit
    // by 100, so at most four digits follow the comma. "0.012345" has six, so it becomes unit 100
    // and "001,2345", the rate per 100 units. A rate with no dot, such as "4", is kept as is with
    // unit 1. More than ten digits are refused.
    if (n <= 4) {
        przesuniecie = 0;
        *jednostka = QStringLiteral("1");
    } else if (n <= 6) {
        przesuniecie = 2;
        *jednostka = QStringLiteral("100");
    } else if (n <= 8) {
        przesuniecie = 4;
        *jednostka = QStringLiteral("10000");
    } else if (n <= 10) {
        przesuniecie = 6;
        *jednostka = QStringLiteral("1000000");
    } else {
        return false;
    }
    *kursWPliku = calosci + ulamek.left(przesuniecie) + QLatin1Char(',') + ulamek.mid(przesuniecie);
    return true;
}

bool PobierzKursyKatalog(const QString &rodzaj, const QDate &data)
{
    const QString k = RodzajLubDomyslny(rodzaj);
    const QString plikWalut = PlikRoboczy(QStringLiteral("PlikWalut.txt"));
    const QString plikDir = PlikRoboczy(QStringLiteral("dir.txt"));
    const QString plikXml = PlikRoboczy(QStringLiteral("plikkursow.xml"));
    // the work files of an earlier run are never read
    UsunPlik(plikWalut);
    UsunPlik(plikDir);
    UsunPlik(plikXml);
    UsunPrzyWyjsciu usunDir(plikDir);
    UsunPrzyWyjsciu usunXml(plikXml);
    if (!ZnanyRodzaj(k))
        return false;
    // The current year's listing is dir.txt; another year's is, for 2023, dir2023.txt.
    const QString rok = data.year() == QDate::currentDate().year() ? QString() : QString::number(data.year());
    UstawAdresKursowNBP();

    QString nazwa;
    {
        const QString zlyIndeks = QStringLiteral("Pobrany plik nie jest zestawieniem plików kursów NBP");
        WynikPobrania pobranie;
        bool pobrano = PobierzPlik(AdresKursowNBP + QStringLiteral("/xml/dir") + rok + QStringLiteral(".txt"), plikDir,
                                   NajwiekszePobranie, &pobranie);
        // A missing or malformed listing is replaced by one from the second address. `pobrano` and
        // `pobranie` then describe that last attempt, which the message reports.
        if (!PoprawnyPlikDir()) {
            UsunPlik(plikDir);
            pobrano = PobierzPlik(AdresKursowNBP + QStringLiteral("/kursy/xml/dir.txt"), plikDir, NajwiekszePobranie,
                                  &pobranie);
        }
        if (!PoprawnyPlikDir()) {
            Blad(ZPowodem(QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem."),
                          PowodPobrania(pobrano, pobranie, zlyIndeks)));
            return false;
        }
        KomunikatSerwisowy(QStringLiteral("Pobrano plik DIR.TXT z serwera ") + AdresKursowNBP);
        KursorOczekiwania kursor;
        // The date as yymmdd: "20240305" gives "240305".
        const QString szukanaData = DataRRRRMMDD(data).mid(2, 6);
        // "c1" and "c2" share the letter 'c', so both look for the same file name.
        const QChar litera = k.at(0).toLower();
        for (const QByteArray &b : WierszeBajtow(CzytajBezBom(plikDir))) {
            const QString wiersz = ZCp1250(b);
            // Every matching line overwrites the earlier one, so the last match in the listing is
            // used. The whole line serves as the file name.
            if (!wiersz.isEmpty() && wiersz.mid(5, 6) == szukanaData && wiersz.at(0) == litera)
                nazwa = wiersz;
        }
        KomunikatSerwisowy(QStringLiteral("Nazwa pliku walut ") + nazwa);
        UsunPlik(plikDir);
    }
    if (nazwa.isEmpty()) {
        Blad(QStringLiteral("Brak tabeli kursów dla daty ") + data.toString(QStringLiteral("dd.MM.yyyy")));
        return false;
    }

    UstawAdresKursowNBP();
    WynikPobrania pobranie;
    if (!PobierzPlik(AdresKursowNBP + QStringLiteral("/xml/") + nazwa + QStringLiteral(".xml"), plikXml,
                     NajwiekszePobranie, &pobranie)) {
        Blad(ZPowodem(QStringLiteral("Pobieranie pliku kursów ") + nazwa + QStringLiteral(".xml zakończone niepowodzeniem."),
                      pobranie.powod));
        return false;
    }
    bool jest = false;
    const QByteArray tresc = CzytajBezBom(plikXml, &jest);
    KomunikatSerwisowy((jest ? QStringLiteral("Pobrano plik XML z ") : QStringLiteral("Brak pliku XML z "))
                        + AdresKursowNBP);
    bool tabela = false;
    {
        KursorOczekiwania kursor;
        const QList<QByteArray> wiersze = WierszeBajtow(tresc);
        // Only the first three lines are searched for the table's root name before the document is
        // parsed.
        for (int i = 0; i < 3 && i < wiersze.size(); ++i)
            tabela = tabela || wiersze[i].contains("tabela_kursow");
    }
    QDomDocument dok;
    if (!tabela) {
        Blad(ZPowodem(QStringLiteral("Nieudane pobranie tabeli kursów."),
                      QStringLiteral("Pobrany plik ") + nazwa + QStringLiteral(".xml nie jest tabelą kursów NBP")));
        return false;
    }
    if (!WczytajXml(plikXml, &dok)) {
        Blad(ZPowodem(QStringLiteral("Nieudane pobranie tabeli kursów."),
                      QStringLiteral("Plik ") + nazwa
                          + QStringLiteral(".xml jest uszkodzony (niepełny lub błędny dokument XML)")));
        return false;
    }
    KomunikatSerwisowy(QStringLiteral("Plik XML jest prawidłowy"));

    const QString elementKursu = k == QLatin1String("a0") ? QStringLiteral("kurs_sredni")
        : k == QLatin1String("c1")                        ? QStringLiteral("kurs_kupna")
                                                          : QStringLiteral("kurs_sprzedazy");
    const QDomElement korzen = dok.documentElement();
    QStringList wiersze{TekstDziecka(korzen, QStringLiteral("numer_tabeli"))};
    // The first two child elements of an 'a' table, or three of a 'c' table, are skipped. Each
    // later child is read as one currency; a missing child element gives an empty line.
    const int pierwsza = k.at(0).toLower() == QLatin1Char('a') ? 2 : 3;
    int indeks = 0;
    for (QDomElement e = korzen.firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++indeks) {
        if (indeks < pierwsza)
            continue;
        wiersze << TekstDziecka(e, QStringLiteral("nazwa_waluty")) << TekstDziecka(e, QStringLiteral("przelicznik"))
                << TekstDziecka(e, QStringLiteral("kod_waluty")) << TekstDziecka(e, elementKursu);
    }
    if (!ZapiszPlikWalut(wiersze))
        return false;
    KomunikatSerwisowy(QStringLiteral("PlikWalut został zapisany"));
    return true;
}

bool PobierzKursyApi(const QString &rodzaj, const QDate &data)
{
    const QString k = RodzajLubDomyslny(rodzaj);
    const QString plikWalut = PlikRoboczy(QStringLiteral("PlikWalut.txt"));
    const QString plikXml = PlikRoboczy(QStringLiteral("plikkursow.xml"));
    UsunPlik(plikWalut);
    UsunPlik(plikXml);
    UsunPrzyWyjsciu usunXml(plikXml);
    if (!ZnanyRodzaj(k))
        return false;
    const QString dataTekst = data.toString(QStringLiteral("dd.MM.yyyy"));
    const QString bladPobrania = QStringLiteral("Nie można pobrać kursów walut na dzień ") + dataTekst + QLatin1Char(' ');

    WynikPobrania pobranie;
    {
        KursorOczekiwania kursor;
        // For "a0" and 5 March 2024 the address ends with "a/2024-03-05"; "c1" and "c2" both ask
        // for the "c" table.
        const QString url = AdresApiNBP + k.at(0).toLower() + QLatin1Char('/') + QString::number(data.year())
            + data.toString(QStringLiteral("-MM-dd"));
        // The result is not checked here; whether the file exists and its first line decide
        // success, and `pobranie` only supplies the reason.
        PobierzZNaglowkami(url, plikXml, {"Accept: application/xml", "Accept-Encoding: ISO-8859-2"},
                           NajwiekszePobranie, &pobranie);
    }
    bool jest = false;
    const QByteArray tresc = CzytajBezBom(plikXml, &jest);
    bool odpowiedzApi = false;
    if (jest) {
        KomunikatSerwisowy(QStringLiteral("Pobrano plik XML z API"));
        // A reply counts as a table only when its first line names the API's root element.
        odpowiedzApi = WierszeBajtow(tresc).value(0).contains("ArrayOfExchangeRatesTable");
    } else {
        KomunikatSerwisowy(QStringLiteral("Brak pliku XML z API"));
    }
    if (!odpowiedzApi) {
        QString powod;
        if (jest)
            powod = QStringLiteral("Odpowiedź serwera nie jest tabelą kursów NBP w formacie XML");
        else if (pobranie.status == 404)
            // the bank's API answers a day without a table so ("404 NotFound - Brak danych")
            powod = QStringLiteral("Brak tabeli kursów na ten dzień. ") + pobranie.powod;
        else
            powod = pobranie.powod;
        Blad(ZPowodem(bladPobrania, powod));
        return false;
    }
    KomunikatSerwisowy(QStringLiteral("Plik XML jest prawidłowy"));
    QDomDocument dok;
    if (!dok.setContent(TekstXml(tresc))) {
        Blad(ZPowodem(bladPobrania, QStringLiteral("Odpowiedź serwera jest uszkodzona (niepełny lub błędny dokument XML)")));
        return false;
    }

    const QString elementKursu = k == QLatin1String("a0") ? QStringLiteral("Mid")
        : k == QLatin1String("c1")                        ? QStringLiteral("Bid")
                                                          : QStringLiteral("Ask");
    // Compared with the Table element, so an 'a' request answered with a 'c' table is caught.
    const QString litera = k.at(0).toUpper();
    QStringList wiersze;
    bool niezgodnosc = false;
    bool numer = false;
    for (QDomElement t = dok.documentElement().firstChildElement(QStringLiteral("ExchangeRatesTable")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("ExchangeRatesTable"))) {
        for (QDomElement e = t.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString nazwa = e.tagName();
            if (nazwa == QLatin1String("Table")) {
                // The mismatch is shown once per Table element, and the flag makes the function
                // return false without writing the file.
                if (e.text().trimmed().toUpper() != litera) {
                    Blad(QStringLiteral("Prawdopodobna niezgodność rodzaju tabeli kursów !!"));
                    niezgodnosc = true;
                }
            } else if (nazwa == QLatin1String("No")) {
                // Each No element adds the table number ahead of the rates that follow it.
                wiersze << e.text();
                numer = true;
            } else if (nazwa == QLatin1String("EffectiveDate")) {
                const QString d = e.text().trimmed();
                // The effective date is read by position as yyyy-MM-dd and checked part by part
                // against the requested date.
                if (d.mid(0, 4) != QString::number(data.year()).rightJustified(4, QLatin1Char('0'))
                    || d.mid(5, 2) != data.toString(QStringLiteral("MM")) || d.mid(8, 2) != data.toString(QStringLiteral("dd"))) {
                    Blad(QStringLiteral("Prawdopodobna niezgodność daty tabeli kursów !!"));
                    niezgodnosc = true;
                }
            } else if (nazwa == QLatin1String("Rates") && !niezgodnosc) {
                for (QDomElement r = e.firstChildElement(QStringLiteral("Rate")); !r.isNull();
                     r = r.nextSiblingElement(QStringLiteral("Rate"))) {
                    const QString kurs = TekstDziecka(r, elementKursu).trimmed();
                    QString jednostka, kursWPliku;
                    // A rate that cannot be converted is reported and that currency is left out;
                    // the others are still written.
                    if (!KursApiNaPlikWalut(kurs, &jednostka, &kursWPliku)) {
                        Blad(QStringLiteral("Błąd zapisu kursu waluty o wartości ") + kurs);
                        continue;
                    }
                    wiersze << TekstDziecka(r, QStringLiteral("Currency")) << jednostka
                            << TekstDziecka(r, QStringLiteral("Code")) << kursWPliku;
                }
            }
        }
    }
    if (niezgodnosc)
        return false;
    // Without a No element the reply held no table, even if it parsed.
    if (!numer) {
        Blad(ZPowodem(bladPobrania, QStringLiteral("Odpowiedź serwera nie zawiera tabeli kursów")));
        return false;
    }
    if (!ZapiszPlikWalut(wiersze))
        return false;
    KomunikatSerwisowy(QStringLiteral("PlikWalut został zapisany"));
    return true;
}
