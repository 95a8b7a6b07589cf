/*
 * Maps the central bank's three kinds, by name or by reserved id, to their download codes, and
 * imports the downloaded transfer file into TABELA and KURS. WczytajPlikWalut first reads and
 * checks the whole file with CzytajPlik and deletes it. It then looks in the caller's transaction
 * for a table of the kind on that day. Only when there is none does it insert the table row and
 * one KURS row per group whose code WALUTA knows, with a single commit at the end. Every database
 * error during the inserts rolls back through Wycofaj. PobierzZakresTabel repeats download and
 * import for each working day of a range and asks after a failure whether to stop.
 */
#include "Kursy/TabeleKursow.h"

#include "Baza/Baza.h"
#include "Kursy/KursyNBP.h"
#include "Kursy/Pobieranie.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>

namespace {

// KodPobieraniaWgNazwy compares a kind's trimmed name with these texts exactly and
// case-sensitively, so they must match the stored names character for character.
const char16_t NazwaA[] = u"NBP - tabela A kursy średnie";
const char16_t NazwaKupno[] = u"NBP - tabela C kursy kupna";
const char16_t NazwaSprzedaz[] = u"NBP - tabela C kursy sprzedaży";

// The largest rate the KURS domain holds (NUMERIC(9,4)).
constexpr Money NajwiekszyKurs = 2147483647;

// One currency of the file: the texts are kept for service messages and errors, the parsed values
// for the KURS insert.
struct GrupaPliku
{
    QString nazwa, kod, kursTekst, jednostkaTekst;
    int jednostka = 0;
    Money kurs = 0;
};

// Swallows a rollback failure, so that the caller reports its own result or error instead.
void Wycofaj(Transakcja &tr)
{
    try {
        tr.Rollback();
    } catch (const BladBazy &) {
        // the connection is gone: nothing was committed
    }
}

// Reads and checks the whole file; false with a message when a line cannot be taken.
bool CzytajPlik(const QString &sciezka, QString *numer, QList<GrupaPliku> *grupy, QString *blad)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly)) {
        *blad = QStringLiteral("Nie można odczytać pliku ") + sciezka + QStringLiteral(".");
        return false;
    }
    // the file of one table is a few kilobytes; one longer than any download may be is not read
    QByteArray bajty;
    // The message gives the size in whole megabytes, by integer division.
    if (!CzytajCaloscPliku(plik, NajwiekszePobranie, &bajty)) {
        *blad = QStringLiteral("Plik PlikWalut.txt jest za duży na tabelę kursów (%1 MB).").arg(plik.size() / (1024 * 1024));
        return false;
    }
    QString tekst = ZCp1250(bajty);
    plik.close();
    // CRLF is turned into LF so that splitting on LF works for both line endings.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList wiersze = tekst.split(QLatin1Char('\n'));
    // Trailing blank lines are dropped, so a final newline does not count as an incomplete group;
    // blank lines inside the file stay and take their places in the groups.
    while (!wiersze.isEmpty() && wiersze.constLast().trimmed().isEmpty())
        wiersze.removeLast();
    if (wiersze.isEmpty() || wiersze.constFirst().trimmed().isEmpty()) {
        *blad = QStringLiteral("Plik PlikWalut.txt nie zawiera numeru tabeli kursów.");
        return false;
    }
    *numer = wiersze.constFirst().trimmed();
    // After the number line come groups of four: with 9 lines, (9 − 1) / 4 gives 2 groups; with 10
    // lines the remainder is 1 and the file is refused.
    const int grup = int(wiersze.size() - 1) / 4;
    if ((wiersze.size() - 1) % 4 != 0) {
        *blad = QStringLiteral("Plik PlikWalut.txt jest niekompletny: ostatnia waluta nie ma wszystkich danych.");
        return false;
    }
    for (int g = 0; g < grup; ++g) {
        GrupaPliku p;
        p.nazwa = wiersze.at(1 + 4 * g).trimmed();
        const QString jednostka = wiersze.at(2 + 4 * g).trimmed();
        p.jednostkaTekst = jednostka;
        p.kod = wiersze.at(3 + 4 * g).trimmed();
        p.kursTekst = wiersze.at(4 + 4 * g).trimmed();
        bool ok = false;
        // toInt refuses blank or non-integer text such as "1,0"; zero and negative units are
        // refused next.
        p.jednostka = jednostka.toInt(&ok);
        if (!ok || p.jednostka <= 0) {
            *blad = QStringLiteral("Jednostka waluty %1 (\"%2\") nie jest dodatnią liczbą całkowitą.")
                        .arg(p.kod, jednostka);
            return false;
        }
        if (!JednostkaWZakresie(p.jednostka)) {
            *blad = QStringLiteral("Waluta %1: ").arg(p.kod) + TekstJednostkiPozaZakresem(p.jednostka);
            return false;
        }
        // The rate uses a comma as the decimal separator; zero passes, a negative rate is refused.
        if (!TekstNaKwoteDokladnie(p.kursTekst, QLatin1Char(','), &p.kurs) || p.kurs < 0) {
            *blad = QStringLiteral("Kurs waluty %1 (\"%2\") nie jest poprawną liczbą.").arg(p.kod, p.kursTekst);
            return false;
        }
        // Money counts ten-thousandths, so 2147483647 is the 214748,3647 that the message names.
        if (p.kurs > NajwiekszyKurs) {
            *blad = QStringLiteral("Kurs waluty %1 (\"%2\") przekracza największą dopuszczalną wartość kursu "
                                   "(214748,3647).")
                        .arg(p.kod, p.kursTekst);
            return false;
        }
        // A group is kept only after all its checks pass; any bad group returns false, and the
        // caller then writes nothing.
        grupy->append(p);
    }
    return true;
}

// The table of the kind for the day in the (active) transaction; 0 when there is none.
int IdTabeli(Transakcja &tr, int idRodzajeTabel, const QDate &data)
{
    Zapytanie q(tr, QStringLiteral("SELECT IDTABELA FROM TABELA WHERE IDRODZAJETABEL=:IDRODZAJETABEL AND DATA=:DATA"));
    q.UstawInt(QStringLiteral("IDRODZAJETABEL"), idRodzajeTabel);
    q.UstawDate(QStringLiteral("DATA"), data);
    q.Otworz();
    // Only the first row is read; no row gives 0, which every caller treats as "no table".
    const int id = q.Eof() ? 0 : q.Int(0);
    q.Zamknij();
    return id;
}

// The same looked up in a transaction of its own on the caller's transaction object, after
// that one was rolled back; 0 also when the database cannot be read.
int IdTabeliDnia(Transakcja &tr, int idRodzajeTabel, const QDate &data)
{
    // The caller's transaction was rolled back after a failed insert, so this starts a fresh one
    // only to read. Any database error yields 0, which makes the caller report the insert's own
    // message.
    int id = 0;
    try {
        tr.Start();
        id = IdTabeli(tr, idRodzajeTabel, data);
    } catch (const BladBazy &) {
        id = 0;
    }
    Wycofaj(tr);
    return id;
}

} // namespace

QStringList RodzajeTabelNBP()
{
    return {QString::fromUtf16(NazwaA), QString::fromUtf16(NazwaKupno), QString::fromUtf16(NazwaSprzedaz)};
}

QString KodPobieraniaWgNazwy(const QString &nazwaRodzaju)
{
    const QString n = nazwaRodzaju.trimmed();
    if (n == QString::fromUtf16(NazwaA))
        return QStringLiteral("a0");
    if (n == QString::fromUtf16(NazwaKupno))
        return QStringLiteral("c1");
    if (n == QString::fromUtf16(NazwaSprzedaz))
        return QStringLiteral("c2");
    return {};
}

// Must stay in step with the name mapping above: id 30 is table A, 28 buying and 29 selling.
QString KodPobieraniaWgId(int idRodzajeTabel)
{
    switch (idRodzajeTabel) {
    case IdTabeliNBPA:
        return QStringLiteral("a0");
    case IdTabeliNBPKupno:
        return QStringLiteral("c1");
    case IdTabeliNBPSprzedaz:
        return QStringLiteral("c2");
    default:
        return {};
    }
}

bool JestRodzajemNBP(const QString &nazwaRodzaju)
{
    return !KodPobieraniaWgNazwy(nazwaRodzaju).isEmpty();
}

QString SciezkaPlikuWalut()
{
    return QDir(FolderRoboczy).filePath(QStringLiteral("PlikWalut.txt"));
}

WynikWczytaniaTabeli WczytajPlikWalut(int idRodzajeTabel, const QDate &data, Transakcja &tr, OknoWczytania okno)
{
    const bool oknoTabel = okno == OknoWczytania::Tabele;
    WynikWczytaniaTabeli wynik;
    const QString sciezka = SciezkaPlikuWalut();
    // Without a file the result stays BrakPliku and the transaction is not touched.
    if (!QFile::exists(sciezka))
        return wynik;
    QList<GrupaPliku> grupy;
    const bool przeczytany = CzytajPlik(sciezka, &wynik.numer, &grupy, &wynik.blad);
    // The file is removed right after reading, whether or not it was valid, so it cannot be
    // imported again for another day.
    QFile::remove(sciezka);
    // Every Blad message starts with this line, e.g. "Nie zapisano tabeli kursów z dnia <date>."
    // followed by the reason.
    const QString opisTabeli = QStringLiteral("Nie zapisano tabeli kursów z dnia ") + data.toString(QLatin1String(FormatDaty)) +
                               QStringLiteral(".\r\n");
    if (!przeczytany) {
        wynik.stan = WynikWczytaniaTabeli::Blad;
        wynik.blad = opisTabeli + wynik.blad;
        return wynik;
    }
    KomunikatSerwisowy(QStringLiteral("lokNumer ") + wynik.numer);
    try {
        tr.Start();
        const int istniejaca = IdTabeli(tr, idRodzajeTabel, data);
        // An existing table is returned as JuzJest with its id. The deleted file's rates are not
        // merged into it.
        if (istniejaca > 0) {
            wynik.idTabela = istniejaca;
            wynik.stan = WynikWczytaniaTabeli::JuzJest;
            Wycofaj(tr);
            return wynik;
        }
    } catch (const BladBazy &) {
        // A failure of this read is rethrown to the caller after rollback; insert failures below
        // become Blad results instead.
        Wycofaj(tr);
        throw;
    }

    try {
        Zapytanie tabela(tr, QStringLiteral("INSERT INTO TABELA (DATA, NUMER, IDRODZAJETABEL) VALUES (:DATA, :NUMER, "
                                            ":IDRODZAJETABEL) RETURNING IDTABELA"));
        tabela.UstawDate(QStringLiteral("DATA"), data);
        // The number is cut to its first 30 characters before it is stored.
        tabela.UstawTekst(QStringLiteral("NUMER"), wynik.numer.left(30));
        tabela.UstawInt(QStringLiteral("IDRODZAJETABEL"), idRodzajeTabel);
        tabela.Wykonaj();
        wynik.idTabela = tabela.Int(0);
    } catch (const BladBazy &b) {
        Wycofaj(tr);
        // a table of this kind and day stored meanwhile by another workstation is "already
        // there"; any other refusal is a failure with the database's reason
        wynik.idTabela = IdTabeliDnia(tr, idRodzajeTabel, data);
        if (wynik.idTabela > 0) {
            wynik.stan = WynikWczytaniaTabeli::JuzJest;
            return wynik;
        }
        wynik.stan = WynikWczytaniaTabeli::Blad;
        wynik.blad = opisTabeli + b.komunikat();
        return wynik;
    }

    try {
        Zapytanie waluta(tr, QStringLiteral("SELECT IDWALUTA FROM WALUTA WHERE KOD=:KOD"));
        Zapytanie kurs(tr, QStringLiteral("INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (:KURS, "
                                          ":JEDNOSTKA, :IDWALUTA, :IDTABELA)"));
        for (const GrupaPliku &g : std::as_const(grupy)) {
            if (oknoTabel)
                KomunikatSerwisowy(g.nazwa + QStringLiteral("  ") + g.jednostkaTekst + QStringLiteral("   ") + g.kod +
                                   QStringLiteral("   ") + g.kursTekst);
            else
                KomunikatSerwisowy(QStringLiteral("Nazwa waluty ") + g.nazwa + QStringLiteral("\r\nKurs ") + g.kursTekst);
            waluta.UstawTekst(QStringLiteral("KOD"), g.kod);
            waluta.Otworz();
            // The code is looked up exactly as the file gives it; a missing code gives 0.
            const int idWaluta = waluta.Eof() ? 0 : waluta.Int(0);
            waluta.Zamknij();
            if (!oknoTabel)
                KomunikatSerwisowy(QStringLiteral("IDWaluta ") + QString::number(idWaluta));
            // Skipped groups are only counted: if every code is unknown, the table row is still
            // committed with no rates.
            if (idWaluta < 1) {
                ++wynik.pominieteKursy;
                continue;
            }
            // Both prepared queries are created once and rebound for each group.
            kurs.UstawKurs(QStringLiteral("KURS"), g.kurs);
            kurs.UstawJednostke(QStringLiteral("JEDNOSTKA"), g.jednostka);
            kurs.UstawInt(QStringLiteral("IDWALUTA"), idWaluta);
            kurs.UstawInt(QStringLiteral("IDTABELA"), wynik.idTabela);
            kurs.Wykonaj();
            ++wynik.zapisaneKursy;
        }
        // The table row and all its rates are committed together, so a failing rate insert leaves
        // no partial table.
        tr.Commit();
        if (oknoTabel)
            KomunikatSerwisowy(QStringLiteral("Commit"));
    } catch (const BladBazy &b) {
        Wycofaj(tr);
        if (!oknoTabel)
            KomunikatSerwisowy(QStringLiteral("Rollback currency save"));
        wynik.stan = WynikWczytaniaTabeli::Blad;
        // The rollback undid the table row and the rates, so the id and the count of stored rates
        // are cleared.
        wynik.idTabela = 0;
        wynik.zapisaneKursy = 0;
        wynik.blad = opisTabeli + b.komunikat();
        return wynik;
    }
    wynik.stan = WynikWczytaniaTabeli::Zapisana;
    return wynik;
}

bool PobierzTabeleNBP(const QString &kod, const QDate &data)
{
    // Only method 4 uses the web API; every other value downloads the static files.
    if (MetodaPobierania2024 == 4)
        return PobierzKursyApi(kod, data);
    return PobierzKursyKatalog(kod, data);
}

int KrokPostepuZakresu(const QDate &od, const QDate &doDnia)
{
    const qint64 dni = od.daysTo(doDnia);
    // Example: from the 1st to the 5th gives 4 days and a step of 100 / 4 = 25, so the positions
    // are 0, 25, 50, 75, 100. One day, or an end before the start, gives 0.
    return dni > 0 ? int(100 / dni) : 0;
}

WynikZakresu PobierzZakresTabel(int idRodzajeTabel, const QDate &od, const QDate &doDnia, Transakcja &tr,
                                const std::function<void(int)> &postep)
{
    WynikZakresu wynik;
    const QString kod = KodPobieraniaWgId(idRodzajeTabel);
    const int krok = KrokPostepuZakresu(od, doDnia);
    int pozycja = 0;
    for (QDate dzien = od; dzien <= doDnia; dzien = dzien.addDays(1)) {
        // Progress is reported and advanced before the weekend skip, so Saturdays and Sundays also
        // move the position.
        if (postep)
            postep(pozycja);
        pozycja += krok;
        if (dzien.dayOfWeek() >= Qt::Saturday)
            continue;
        bool udany = PobierzTabeleNBP(kod, dzien);
        if (udany) {
            // Only Blad turns a download into a failure: JuzJest and also BrakPliku count as
            // downloaded. A database error thrown by the import ends the whole range in the
            // caller.
            const WynikWczytaniaTabeli w = WczytajPlikWalut(idRodzajeTabel, dzien, tr);
            if (w.stan == WynikWczytaniaTabeli::Blad) {
                KomunikatBlad(w.blad);
                udany = false;
            }
        }
        if (udany) {
            wynik.pobrane.append(dzien);
            continue;
        }
        wynik.nieudane.append(dzien);
        // the program is ending: the rest of the range is neither fetched nor asked about
        if (KoniecProgramu()) {
            wynik.przerwane = true;
            break;
        }
        // Answering Yes stops after this day; No goes on to the next day.
        if (KomunikatPytanieNie(QStringLiteral("Czy przerwać pobieranie kursów ?")) == KomunikatIdTak) {
            wynik.przerwane = true;
            break;
        }
    }
    return wynik;
}
