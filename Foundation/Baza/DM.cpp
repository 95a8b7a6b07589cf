// The data module: the database connection and the shared queries.
#include "Baza/DM.h"

#include "Ustawienia/DziennikProgramu.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Schemat.h"
#include "Ustawienia/Zmienne.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

// The program's one data module: UtworzDataModule sets it only after the database has opened, and
// ZwolnijDataModule clears it before deleting the module, so code reading it never finds a module
// whose open failed.
TDataModule1 *DataModule1 = nullptr;

namespace {

// Appended only when the location names a folder rather than a database file.
const QString QX_FDB = QStringLiteral("qx.fdb");

// The event log never stops the work it records.
void Loguj(const QString &zdarzenie, const QString &drugi)
{
    // catch (...) also takes exceptions that are not std::exception, so nothing escapes to callers
    // such as DataModuleDestroy, which runs from the destructor, where an escaping exception would
    // end the program.
    try {
        ZapiszLogProgramu(zdarzenie, drugi);
    } catch (...) {
    }
}

} // namespace

// Turns the configured location into a database path. For example, "srv:/data/" gives
// "srv:/data/qx.fdb", "C:\Baza" gives "C:\Baza\qx.fdb", and "C:\baza\x.fdb" is returned as it is.
QString NazwaBazyDanych(const QString &lokalizacja_)
{
    // blanks around the first line of fnet.cfg (an editor's trailing space) are no part of the
    // name: kept, they would hide its ".fdb" and give ".../x.fdb /qx.fdb"
    const QString lokalizacja = lokalizacja_.trimmed();
    // Only the last three characters are compared, case-insensitively, so "x.FDB" passes, and so
    // does a name like "mojefdb" that has no dot.
    if (lokalizacja.right(3).toUpper() == QLatin1String("FDB"))
        return lokalizacja;
    // A trailing separator already ends the folder, so only the file name is added and no second
    // separator appears.
    if (lokalizacja.endsWith(QLatin1Char('/')) || lokalizacja.endsWith(QLatin1Char('\\')))
        return lokalizacja + QX_FDB;
    // Any forward slash chooses that separator, as in "host:/data". Only paths without one get a
    // backslash, so an empty location becomes "\qx.fdb".
    if (lokalizacja.contains(QLatin1Char('/')))
        return lokalizacja + QLatin1Char('/') + QX_FDB;
    return lokalizacja + QLatin1Char('\\') + QX_FDB;
}

QString KomunikatPolaczeniaBazy(const QString &nazwaBazy, const QString &przyczyna)
{
    // The reason goes on a new line only when there is one, so blad(QString()) in DataModuleCreate
    // shows just this first sentence.
    QString tekst = QStringLiteral("Połączenie z bazą (") + nazwaBazy + QStringLiteral(") zakończone niepowodzeniem.");
    if (!przyczyna.isEmpty())
        tekst += QStringLiteral("\r\n") + przyczyna;
    return tekst;
}

// A missing or unreadable fnet.cfg gives empty credentials rather than an error, and
// DataModuleCreate then opens with those empty values.
DaneLogowania CzytajDaneLogowania(const QString &folderProgramu)
{
    DaneLogowania dane;
    QString sciezka = folderProgramu;
    // An empty folder leaves the name relative, so it is resolved against the current directory.
    // Otherwise exactly one slash separates the folder from the file name.
    if (!sciezka.isEmpty() && !sciezka.endsWith(QLatin1Char('/')))
        sciezka += QLatin1Char('/');
    QFile plik(sciezka + QStringLiteral("fnet.cfg"));
    if (!plik.open(QIODevice::ReadOnly))
        return dane;
    // cp1250 as a Windows workstation writes it; line 1 is the location. Three short lines
    // are all that is read, whatever the file holds.
    const QStringList linie = WierszeUstawien(plik, 3);
    // Index 1 is the user, trimmed. Index 2, the password, is taken untrimmed, so any blanks in it
    // are passed on as they are.
    if (linie.size() > 1)
        dane.uzytkownik = linie.at(1).trimmed();
    if (linie.size() > 2)
        dane.haslo = linie.at(2);
    return dane;
}

// Splits the settlement difference into a positive and a negative part, and at least one of the
// two is always zero. For example, a difference of -12.50 gives RoznicaUjemna -12.50,
// RoznicaDodatnia 0, and sRoznicaUjemna "- " followed by the text of 12.50.
RoznicaRozliczenia ObliczRozniceRozliczenia(Money kwota, Money kurs, int jednostka, Money kursD, int jednostkaD,
                                            int status, Money korekta, Money nettoD, Money korektaD)
{
    RoznicaRozliczenia r;
    // The callee's argument order differs from this function's own: korekta comes fourth and
    // status comes last.
    const Money roznica =
        RoznicaRozliczeniaDokumentu(kwota, kurs, jednostka, korekta, kursD, jednostkaD, nettoD, korektaD, status);
    r.RoznicaDodatnia = roznica > 0 ? roznica : 0;
    r.RoznicaUjemna = roznica < 0 ? roznica : 0;
    // PrzeciwnaKwota makes the negative part positive, so its sign appears only once, written by
    // the "- " prefix.
    r.sRoznicaUjemna = QStringLiteral("- ") + KwotaNaTekst(PrzeciwnaKwota(r.RoznicaUjemna), 2, true);
    r.sRoznicaDodatnia = QStringLiteral("+ ") + KwotaNaTekst(r.RoznicaDodatnia, 2, true);
    return r;
}

// Each transaction is built on IBDatabase1 and each query on one of the transactions. Members are
// built in declaration order, not in the order listed here, so the class must declare the database
// first, then the transactions, then the queries. Queries given no text here get their SQL
// elsewhere.
TDataModule1::TDataModule1(QObject *rodzic)
    : QObject(rodzic),
      IBTransaction1(IBDatabase1, {}, false),
      ibtKurs(IBDatabase1, {}, false),
      ibtRachunekUpdate(IBDatabase1, {}, false),
      ibtHistoryczne(IBDatabase1, {}, false),
      ibtRachunekInsert(IBDatabase1, {}, false),
      ibtRachunekDelete(IBDatabase1, {}, false),
      ibtRachunekDelete2(IBDatabase1, {}, false),
      ibtOdczytGen(IBDatabase1, {}, false),
      ibtWlascicielInsert(IBDatabase1, {}, false),
      ibtRejestrUpdate(IBDatabase1, {}, false),
      ibtRejestrQuery(IBDatabase1, {}, false),
      IBSQL1(IBTransaction1),
      ibqKontrahent(IBTransaction1,
                    QStringLiteral("select IDKONTRAHENT, NIP, NAZWA1,NAZWA2 from KONTRAHENT where IDFIRMA=:idfirma")),
      ibqKontrahentAll(IBTransaction1, QStringLiteral("select IDKONTRAHENT, NAZWA1,NAZWA2 from KONTRAHENT")),
      ibqWaluta(IBTransaction1, QStringLiteral("select IDWALUTA, KOD, NAZWA from WALUTA order by NAZWA")),
      ibqRodzajeTabel(IBTransaction1, QStringLiteral("select * from RODZAJETABEL")),
      ibqTabela(IBTransaction1, QStringLiteral("select * from TABELA")),
      ibqKurs(IBTransaction1, QStringLiteral("select * from KURS where IDWALUTA=:idwaluta and IDTABELA=:idtabela")),
      ibqGrupa(IBTransaction1, QStringLiteral("select * from GRUPA order by OPIS")),
      ibqFirma(IBTransaction1, QStringLiteral("select * from FIRMA")),
      ibqRachunkiWal(IBTransaction1, QStringLiteral("select IDRACHUNKIWAL, IDWALUTA, IDFIRMA, NUMER, OPIS, BANK, "
                                                    "SALDOPOCZ from RACHUNKIWAL")),
      ibqRozliczenie(IBTransaction1,
                     QStringLiteral("select rozliczenie.*, rejestr.status, rejestr.data, rejestr.idfirma, "
                                    "rejestr.idgrupa from REJESTR,ROZLICZENIE where "
                                    "rejestr.idrejestr=rozliczenie.idrejestr and rejestr.status=:status and "
                                    "rejestr.idfirma=:idfirma order by "
                                    "rozliczenie.idrejestr,rozliczenie.datarozliczenia")),
      ibqRejestr(IBTransaction1,
                 QStringLiteral("select rejestr.idrejestr, rejestr.status, rejestr.numer, rejestr.data, "
                                "rejestr.netto, rejestr.kurs, rejestr.jednostka, rejestr.idgrupa, waluta.kod, "
                                "kontrahent.nazwa1, kontrahent.nip from rejestr, kontrahent, waluta where "
                                "rejestr.idkontrahent=kontrahent.idkontrahent and "
                                "rejestr.idwaluta=waluta.idwaluta")),
      ibqRejestrNierozliczonych(IBTransaction1),
      ibqRachunek(IBTransaction1),
      ibqRachunekObliczAVG(IBTransaction1),
      ibqRachunekSprawdzFIFOSaldo(IBTransaction1),
      ibqCzyJestRozliczenie(IBTransaction1),
      ibqRachunekWplatyNierozliczoneView(
          IBTransaction1, QStringLiteral("select * from RACHUNEK where idrachunkiwal=:idrachunkiwal and debet>0 and "
                                         "debet>debetrozlicz and zaksiegowany='Y' order by data, idrachunek")),
      ibqRachunekWplatyRozliczaneView(
          IBTransaction1, QStringLiteral("select * from RACHUNEK where idrachunkiwal=:idrachunkiwal and debet>0 and "
                                         "debetrozlicz>0 and zaksiegowany='Y' order by data, idrachunek")),
      ibqRachunekWyplatyNierozliczoneView(
          IBTransaction1, QStringLiteral("select * from RACHUNEK where idrachunkiwal=:idrachunkiwal and credit>0 and "
                                         "credit>creditrozlicz and zaksiegowany='Y' and creditrozlicz<>-1 order by "
                                         "data, idrachunek")),
      ibqRachunekWyplatyRozliczaneView(
          IBTransaction1, QStringLiteral("select * from RACHUNEK where idrachunkiwal=:idrachunkiwal and credit>0 and "
                                         "creditrozlicz>0 and zaksiegowany='Y' order by data, idrachunek")),
      ibqRachunekUpdate(ibtRachunekUpdate),
      ibqRachunekInsert(
          ibtRachunekInsert,
          QStringLiteral("INSERT INTO RACHUNEK (IDFIRMA, IDRACHUNKIWAL, IDROZLICZENIE, NUMER, DATA, DATAPRZELI, DEBET, "
                         "CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, "
                         "IDKONTRAHENT, IDRODZAJETABEL, OPIS, NIEOBLICZAJ, ROZNICADODATNIA, RAVG, DOIDRACHUNEK) "
                         "VALUES (:idfirma, :idrachunkiwal, :idrozliczenie, :numer, :data, :dataprzeli, :debet, "
                         ":credit, :saldo, :debetrozlicz, :creditrozlicz, :kurs, :jednostka, :numertabeli, "
                         ":idwaluta, :idkontrahent, :idrodzajetabel, :opis, :nieobliczaj, :roznicadodatnia, :ravg, "
                         ":doidrachunek)")),
      ibqRachunekDelete(ibtRachunekDelete, QStringLiteral("DELETE FROM RACHUNEK WHERE IDRACHUNEK=:ID")),
      ibqRachunekDelete2(ibtRachunekDelete2, QStringLiteral("DELETE FROM RACHUNEK WHERE DOIDRACHUNEK=:ID")),
      ibqHistoryczne(ibtHistoryczne),
      ibqKursInsert(ibtKurs, QStringLiteral("INSERT INTO KURS (KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (:kurs, "
                                            ":jednostka, :idwaluta, :idtabela)")),
      ibqOdczytGen(ibtOdczytGen),
      ibqWlascicielInsert(
          ibtWlascicielInsert,
          QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, "
                         "KODPOCZTOWY, NIP, KRAJ, TELEFON, IDFIRMA) VALUES (:idkontrahent, :nazwa1, :nazwa2, "
                         ":ulica, :numerdomu, :miejscowosc, :kodpocztowy, :nip, :kraj, :telefon, :idfirma)")),
      ibqRejestrUpdate(ibtRejestrUpdate),
      ibqRejestrQuery(ibtRejestrQuery)
{
}

TDataModule1::~TDataModule1()
{
    // DataModuleDestroy returns at once when nothing is connected, so UtworzDataModule can delete
    // a module whose open failed.
    DataModuleDestroy();
}

namespace {

// How long an open may take before its wait window shows (a local database opens in a moment:
// no window flashes at every start).
constexpr int ZwlokaOknaOtwieraniaMs = 300;

} // namespace

// Drops any previous attachment, opens the database named by LokalizacjaBazy and updates its
// schema. Every failure is shown in a box and returned as false; none is thrown.
bool TDataModule1::DataModuleCreate()
{
    const QString nazwa = NazwaBazyDanych(LokalizacjaBazy);
    auto blad = [&nazwa](const QString &przyczyna) {
        KomunikatBlad(KomunikatPolaczeniaBazy(nazwa, przyczyna), QStringLiteral(" BŁĄD !"), 16);
    };
    try {
        IBDatabase1.Rozlacz();
        DaneLogowania logowanie;
        // Only a remote database reads credentials from fnet.cfg. A local one opens with an empty
        // user and password.
        const bool lokalna = Baza::JestLokalna(nazwa);
        if (!lokalna)
            logowanie = CzytajDaneLogowania(FolderProgramu);
        // the engine's own folders: without them a local database opens in one window at a time
        // (said once: a reconnection after a restore asks again)
        static bool powiedziano = false;
        // PrzygotujSilnik runs on every call. Only its warning is limited: it shows for a local
        // database, and only once per process.
        if (const QString problem = PrzygotujSilnik(); !problem.isEmpty() && lokalna && !powiedziano) {
            powiedziano = true;
            KomunikatOstrzezenie(problem);
        }

        // the open runs beside this thread: a server that does not answer leaves the windows
        // alive, shows what the program waits for, and "Przerwij" ends the wait at once (the
        // open, abandoned, ends by itself within its time-out)
        WynikOczekiwania wynik;
        {
            // The open object lives only in this block. When the block ends it has either handed
            // its attachment to IBDatabase1 through Przejmij or been abandoned.
            OtwieranieBazy otwieranie(nazwa, logowanie.uzytkownik, logowanie.haslo);
            // the end of the session (ZamknijBezPytania) stops the wait as well
            const auto gotowe = [&otwieranie] { return otwieranie.Gotowe() || ZamknijBezPytania; };
            wynik = WynikOczekiwania::Gotowe;
            // CzekajKrotko waits up to 300 ms with no window. Only if the open is still running
            // after that does the window appear, and Czekaj then waits with no limit (-1).
            if (!CzekajKrotko(gotowe, ZwlokaOknaOtwieraniaMs)) {
                // a window of its own, on top of any other (a restore's, whose "Przerwij" is not this one's)
                const CzekanieZOknem okno(QStringLiteral("Łączenie z bazą danych\r\n") + nazwa);
                wynik = Czekaj(gotowe, -1);
            }
            // The predicate also turns true when ZamknijBezPytania is set, so a wait that reports
            // done while the open is unfinished is counted as interrupted.
            if (wynik == WynikOczekiwania::Gotowe && !otwieranie.Gotowe())
                wynik = WynikOczekiwania::Przerwane;
            if (wynik == WynikOczekiwania::Gotowe)
                otwieranie.Przejmij(IBDatabase1);
        }
        if (wynik != WynikOczekiwania::Gotowe) {
            // the session ending (a TERM pressed it) has no one to read a box
            if (!ZamknijBezPytania)
                blad(QStringLiteral("Łączenie z bazą danych zostało przerwane przyciskiem „Przerwij”. Program zostanie "
                                    "zamknięty."));
            return false;
        }
        // A connection that reports no error but is not open is a failure as well.
        if (!IBDatabase1.Polaczona())
            throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
        // The name is stored only once the connection is confirmed, so the closing log entry in
        // DataModuleDestroy names the database that was opened.
        m_nazwaBazy = nazwa;
        Loguj(QStringLiteral("otwarcie bazy danych"), nazwa);
        // A throw from AktualizujBaze is caught below and returns false with IBDatabase1 still
        // connected. UtworzDataModule then deletes the module, and its destructor disconnects.
        AktualizujBaze(IBDatabase1);
        return true;
    } catch (const BladBazy &b) {
        blad(b.komunikat());
        return false;
    } catch (const std::exception &e) {
        // The what() text is decoded as local 8-bit and shortened by SkrocTekst before it goes
        // into the box.
        blad(QStringLiteral("Szczegóły: ") + SkrocTekst(QString::fromLocal8Bit(e.what())));
        return false;
    } catch (...) {
        // For an exception of unknown type the box has no reason line, only the first sentence of
        // the message.
        blad(QString());
        return false;
    }
}

void TDataModule1::DataModuleDestroy()
{
    // The close is logged only when a connection was open, and it is logged even when Rozlacz
    // throws.
    if (!IBDatabase1.Polaczona())
        return;
    try {
        IBDatabase1.Rozlacz();
    } catch (...) {
        // the attachment is gone either way
    }
    Loguj(QStringLiteral("zamknięcie bazy danych"), m_nazwaBazy);
}

void TDataModule1::ibqRozliczenieCalcFields(WierszRozliczenia &w)
{
    const QString nr = w.NUMER.trimmed();
    // Builds a text such as "rozliczenie 12/A z dnia <date> dokumentu FV 7", leaving out the
    // number part when NUMER is blank. The object stays alive while the difference is computed
    // below.
    const KontekstKwot kontekst(QStringLiteral("rozliczenie ") + (nr.isEmpty() ? QString() : nr + QLatin1Char(' ')) +
                                QStringLiteral("z dnia ") + w.DATAROZLICZENIA.toString(QString::fromLatin1(FormatDaty)) +
                                QStringLiteral(" dokumentu ") + w.NumerD.trimmed());
    // For a row whose document was not found in WierszeRozliczenia, the document fields (KursD,
    // JednostkaD, Netto, KorektaD) still hold whatever WierszRozliczenia starts with.
    const RoznicaRozliczenia r = ObliczRozniceRozliczenia(w.KWOTA, w.KURS, w.JEDNOSTKA, w.KursD, w.JednostkaD, w.STATUS,
                                                          w.KOREKTAPLN, w.Netto, w.KorektaD);
    w.RoznicaDodatnia = r.RoznicaDodatnia;
    w.RoznicaUjemna = r.RoznicaUjemna;
    w.sRoznicaDodatnia = r.sRoznicaDodatnia;
    w.sRoznicaUjemna = r.sRoznicaUjemna;
}

// Reads every settlement row from ibqRozliczenie, with whatever status and idfirma parameters are
// set on it. It then loads those rows' documents in batches rather than looking each one up, and
// finally fills the computed fields of every row.
QList<WierszRozliczenia> TDataModule1::WierszeRozliczenia()
{
    struct Dokument
    {
        QString numer, nazwa1, kod, nip;
        Money netto = 0, kurs = 0, korekta = 0;
        int jednostka = 0;
    };

    // The settlement rows first: only their documents are read afterwards.
    QList<WierszRozliczenia> wiersze;
    // idy keeps each document id once, in first-seen order, and znane guards against repeats. For
    // example, rows for documents 7, 3 and 7 give idy [7, 3].
    QList<int> idy;
    QSet<int> znane;
    ibqRozliczenie.Zamknij();
    ibqRozliczenie.Otworz();
    // The loop runs only when the result is not empty and stops when Nastepny returns false.
    for (bool jest = !ibqRozliczenie.Eof(); jest; jest = ibqRozliczenie.Nastepny()) {
        const Zapytanie &q = ibqRozliczenie;
        WierszRozliczenia w;
        w.IDROZLICZENIE = q.Int("IDROZLICZENIE");
        w.IDREJESTR = q.Int("IDREJESTR");
        w.NUMER = q.Tekst("NUMER");
        w.KWOTA = q.Kwota("KWOTA");
        w.IDWALUTA = q.Int("IDWALUTA");
        w.IDRODZAJETABEL = q.Int("IDRODZAJETABEL");
        w.KURS = q.Kwota("KURS");
        w.JEDNOSTKA = q.Int("JEDNOSTKA");
        w.NUMERTABELI = q.Tekst("NUMERTABELI");
        w.KOREKTAPLN = q.Kwota("KOREKTAPLN");
        // the REJESTR columns come after ROZLICZENIE's own IDFIRMA: take the last of a name
        const auto ostatnia = [&q](const char *nazwa) {
            // The search runs from the last column back. For example, if IDFIRMA is both column 2
            // and column 14, it returns 14. A missing column throws, which ends the whole read.
            for (int k = q.LiczbaKolumn() - 1; k >= 0; --k)
                if (q.NazwaKolumny(k).compare(QLatin1String(nazwa), Qt::CaseInsensitive) == 0)
                    return k;
            throw BladBazy(QStringLiteral("Brak kolumny %1 w zestawieniu rozliczeń.").arg(QLatin1String(nazwa)));
        };
        w.STATUS = q.Int(ostatnia("STATUS"));
        w.IDFIRMA = q.Int(ostatnia("IDFIRMA"));
        w.IDGRUPA = q.Int(ostatnia("IDGRUPA"));
        w.DATAROZLICZENIA = q.Data("DATAROZLICZENIA");
        w.DATA = q.Data(ostatnia("DATA"));
        if (!znane.contains(w.IDREJESTR)) {
            znane.insert(w.IDREJESTR);
            idy.append(w.IDREJESTR);
        }
        wiersze.append(w);
    }
    ibqRozliczenie.Zamknij();

    // The documents of those rows with the columns the lookup source ibqRejestr gives, a batch
    // of ids per statement (the ids are integers of the rows just read).
    QHash<int, Dokument> dokumenty;
    // Batches bound the length of the IN list. For example, 1203 ids give three statements with
    // 500, 500 and 203 ids.
    constexpr int Paczka = 500;
    for (int od = 0; od < idy.size(); od += Paczka) {
        QStringList lista;
        // qMin shortens the last batch to the ids that remain.
        for (int i = od; i < qMin(od + Paczka, int(idy.size())); ++i)
            lista.append(QString::number(idy.at(i)));
        // the documents drive the join (by their key); a document without its contractor or
        // currency row stays unfound, as in the lookup
        Zapytanie q(IBTransaction1,
                    QStringLiteral("select rejestr.idrejestr, rejestr.numer, rejestr.netto, rejestr.kurs, "
                                   "rejestr.jednostka, rejestr.korektapln, waluta.kod, kontrahent.nazwa1, kontrahent.nazwa2, "
                                   "kontrahent.nip from rejestr "
                                   "left join kontrahent on rejestr.idkontrahent=kontrahent.idkontrahent "
                                   "left join waluta on rejestr.idwaluta=waluta.idwaluta where "
                                   "kontrahent.idkontrahent is not null and waluta.idwaluta is not null and "
                                   "rejestr.idrejestr in (") +
                        lista.join(QLatin1Char(',')) + QLatin1Char(')'));
        // Each batch uses its own Zapytanie on IBTransaction1 and closes it before the next batch
        // starts.
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
            const int id = q.Int("IDREJESTR");
            if (dokumenty.contains(id))
                continue; // the first row of a key counts, as in a lookup
            Dokument d;
            d.numer = q.Tekst("NUMER");
            // the whole name: a long one goes on in NAZWA2
            d.nazwa1 = (q.Tekst("NAZWA1").trimmed() + QLatin1Char(' ') + q.Tekst("NAZWA2").trimmed()).trimmed();
            d.kod = q.Tekst("KOD");
            d.nip = q.Tekst("NIP");
            d.netto = q.Kwota("NETTO");
            d.kurs = q.Kwota("KURS");
            d.jednostka = q.Int("JEDNOSTKA");
            d.korekta = q.Kwota("KOREKTAPLN");
            dokumenty.insert(id, d);
        }
        q.Zamknij();
    }

    // A row with no matching document still gets its computed fields, but its document fields are
    // left unset.
    for (WierszRozliczenia &w : wiersze) {
        const auto d = dokumenty.constFind(w.IDREJESTR);
        if (d != dokumenty.constEnd()) {
            w.NumerD = d->numer;
            w.Nazwa1 = d->nazwa1;
            w.Netto = d->netto;
            w.Kod = d->kod;
            w.KursD = d->kurs;
            w.Nip = d->nip;
            w.JednostkaD = d->jednostka;
            w.KorektaD = d->korekta;
        }
        ibqRozliczenieCalcFields(w);
    }
    return wiersze;
}

bool UtworzDataModule()
{
    // A second call while the module exists returns true and does not reopen the database.
    if (DataModule1)
        return true;
    auto *dm = new TDataModule1;
    // On failure the module is deleted and DataModule1 stays null, so a later call can try again.
    if (!dm->DataModuleCreate()) {
        delete dm;
        return false;
    }
    DataModule1 = dm;
    return true;
}

void ZwolnijDataModule()
{
    TDataModule1 *dm = DataModule1;
    // The global is cleared before the delete, so while the destructor closes the connection,
    // nothing can reach the module through DataModule1. When it is already null, deleting nullptr
    // does nothing.
    DataModule1 = nullptr;
    delete dm;
}
