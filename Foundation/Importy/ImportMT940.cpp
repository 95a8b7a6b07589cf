/*
 * Reads an MT940 statement file into statements and entries, decides which statements to accept,
 * and writes their entries as rows of the RACHUNEK table for one currency account. CzytajMT940
 * turns the decoded lines into WyciagMT940 records and attaches each detail line to the entry read
 * last. ImportujMT940 asks its questions for each statement before any lock is taken, and only
 * then runs the inserts inside WykonajNaRachunku. WynikImportuMT940 is filled in both phases:
 * statement skips and unreadable lines before the transaction, written and skipped entries inside
 * it. For that reason each attempt of the transaction resets only the second group.
 */
#include "Importy/ImportMT940.h"

#include "Baza/Baza.h"
#include "Baza/Schemat.h"
#include "Importy/MT940.h"
#include "Importy/TekstyImportu.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Baza/Wyszukiwanie.h"

#include <QFile>
#include <QHash>

namespace {

// Column widths of KONTRAH_MT, NUMER and OPIS; Szczegoly cuts every detail text to these.
constexpr int SzerokoscKontrahenta = 35;
constexpr int SzerokoscNumeru = 30;
constexpr int SzerokoscOpisu = 50;

// The file's lines, split on CR LF, LF or CR.
QStringList Wiersze(const QString &tekst)
{
    QStringList wynik;
    qsizetype poczatek = 0;
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar z = tekst[i];
        if (z == u'\n' || z == u'\r') {
            wynik.append(tekst.mid(poczatek, i - poczatek));
            // A CR directly followed by LF is one break, so CR LF files give no empty rows between
            // lines; two LFs in a row still give one empty line, e.g. "a\n\nb" gives "a", "", "b".
            if (z == u'\r' && i + 1 < n && tekst[i + 1] == u'\n')
                ++i;
            poczatek = i + 1;
        }
    }
    // Text after the last break is kept, but a trailing break adds no empty last line, so "a\r\n"
    // gives just "a".
    if (poczatek < n)
        wynik.append(tekst.mid(poczatek));
    return wynik;
}

// A statement holding no account, opening balance, entry or unreadable entry is dropped, so a run
// of :20: lines with nothing else gives no statements at all.
bool JestPusty(const WyciagMT940 &w)
{
    return !w.maRachunek && !w.maSaldoPoczatkowe && w.wpisy.isEmpty() && w.nieczytelne.isEmpty();
}

// The details of one line, applied to the entry in the order the bank writes them. Each text
// is first brought to what the WIN1250 columns hold, then cut to its column.
void Szczegoly(const QString &linia, WpisMT940 &wpis)
{
    QString t;
    // The four tests run independently on the same line, so one line can set several fields, and a
    // later line overwrites what an earlier one set.
    if (MT940Kontrahent(linia, t))
        wpis.kontrahent = DoWin1250(t).left(SzerokoscKontrahenta);
    // The continuation is appended with no separator after the name is trimmed: "ABC " followed by
    // "DEF" gives "ABCDEF", which is then cut to 35 again.
    if (MT940KontrahentCd(linia, t))
        wpis.kontrahent = (wpis.kontrahent.trimmed().left(SzerokoscKontrahenta) + DoWin1250(t)).left(SzerokoscKontrahenta);
    if (MT940TypOperacji(linia, t))
        wpis.numer = DoWin1250(t).left(SzerokoscNumeru);
    if (MT940Tytul(linia, t))
        wpis.opis = DoWin1250(t).left(SzerokoscOpisu);
}

// The rate written with an operation; its defaults (rate 0, unit 1, no table number) go in
// whenever no rate is fetched or found.
struct Kurs
{
    Money kurs = 0;
    int jednostka = 1;
    QString numerTabeli;
};

// The result of a run rolled back: nothing written.
WynikImportuMT940 BezZapisu(WynikImportuMT940 w)
{
    // Counts of written rows are zeroed because the failed run left none; the skip counts and
    // unreadable lines gathered before it are kept.
    w.zapisano = false;
    w.operacje = w.storna = 0;
    w.ostatniaOperacja = 0;
    return w;
}

// The first line numbers, and how many more there are.
QString Lista(const QList<int> &liczby)
{
    // Example: 23 line numbers give the first 20 separated by commas followed by " i 3 dalszych";
    // an empty list gives an empty text.
    constexpr int Najwiecej = 20;
    QStringList t;
    for (int i = 0; i < liczby.size() && i < Najwiecej; ++i)
        t.append(QString::number(liczby[i]));
    QString w = t.join(QStringLiteral(", "));
    if (liczby.size() > Najwiecej)
        w += QStringLiteral(" i %1 dalszych").arg(liczby.size() - Najwiecej);
    return w;
}

// Why the entries not imported were left out, one line per reason that has any (empty when
// none was).
QString PowodyPominiec(const WynikImportuMT940 &w)
{
    QStringList powody;
    if (w.pominieteDaty > 0) {
        // The day is shown only when the account had posted operations; otherwise
        // ostatniZaksiegowany is invalid.
        const QString dzien = w.ostatniZaksiegowany.isValid()
                                  ? QStringLiteral(" (") + w.ostatniZaksiegowany.toString(QStringLiteral("dd.MM.yyyy"))
                                        + QLatin1Char(')')
                                  : QString();
        powody << QStringLiteral("%1 z datą nie późniejszą niż ostatni dzień z zaksięgowanymi operacjami na "
                                 "rachunku%2: do zaksięgowanych dni nie dopisuje się operacji")
                      .arg(w.pominieteDaty)
                      .arg(dzien);
    }
    if (w.pominieteZerowe > 0)
        powody << QStringLiteral("%1 z kwotą zero").arg(w.pominieteZerowe);
    if (w.pominieteWyciagi > 0)
        powody << QStringLiteral("%1 z pominiętych wyciągów").arg(w.pominieteWyciagi);
    if (powody.isEmpty())
        return QString();
    // Each reason goes on its own line after a dash, joined by commas and closed by a full stop,
    // led by a line break so the text can be appended straight to the summary.
    return QStringLiteral("\r\nPominięte operacje:\r\n- ") + powody.join(QStringLiteral(",\r\n- "))
           + QLatin1Char('.');
}

} // namespace

PlikMT940 CzytajMT940(const QByteArray &bajty, const QString &kodWaluty)
{
    PlikMT940 plik;
    plik.kodowanie = RozpoznajKodowanieMT940(bajty);
    const QStringList wiersze = Wiersze(DekodujMT940(bajty, plik.kodowanie));
    WyciagMT940 wyciag;
    wyciag.wiersz = 1;
    WpisMT940 *biezacy = nullptr;
    for (int i = 0; i < wiersze.size(); ++i) {
        const QString linia = wiersze[i];
        const QString t = PrzytnijMT940(linia);
        const int nr = i + 1;
        if (JestZnacznikiemMT940(t)) {
            // Because biezacy is cleared here, it is already null when :20: replaces the statement
            // below and drops its entries. The :86: line itself keeps the entry open and falls
            // through to Szczegoly with its own text.
            if (!t.startsWith(QLatin1String(":86:")))
                biezacy = nullptr; // an entry's details end at the next tag other than :86:
            if (t.startsWith(QLatin1String(":20:"))) {
                if (!JestPusty(wyciag))
                    plik.wyciagi.append(wyciag);
                wyciag = WyciagMT940();
                wyciag.wiersz = nr;
                continue;
            }
            bool zgodna = false;
            if (MT940SprawdzWalute(t, kodWaluty, zgodna)) {
                wyciag.maSaldoPoczatkowe = true;
                // Only the first mismatching :60F: is recorded; a later matching one does not make
                // the statement match again.
                if (!zgodna && wyciag.walutaZgodna) {
                    wyciag.walutaZgodna = false;
                    wyciag.wierszWaluty = nr;
                }
                continue;
            }
            QString rachunek;
            if (MT940Rachunek(t, rachunek)) {
                wyciag.maRachunek = true;
                wyciag.rachunek = rachunek;
                wyciag.wierszRachunku = nr;
                continue;
            }
            // An unreadable :61: only records its line and leaves biezacy null, so its detail
            // lines are not attached to the previous entry.
            if (t.startsWith(QLatin1String(":61:"))) {
                WpisMT940 wpis;
                wpis.wiersz = nr;
                if (MT940Operacja(t, wpis.dataKursu, wpis.data, wpis.znak, wpis.kwota)) {
                    wyciag.wpisy.append(wpis);
                    biezacy = &wyciag.wpisy.last();
                } else {
                    wyciag.nieczytelne.append(nr);
                }
                continue;
            }
        }
        // The untrimmed line is passed on; the detail parsers trim it themselves.
        if (biezacy)
            Szczegoly(linia, *biezacy);
    }
    // The last statement has no following :20: to close it.
    if (!JestPusty(wyciag))
        plik.wyciagi.append(wyciag);
    return plik;
}

bool MoznaImportowacMT940(int idFirma, int idRachunkiWal, int idWaluta)
{
    if (idFirma < 1) {
        KomunikatBlad(QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY"));
        return false;
    }
    if (idRachunkiWal < 1 || idWaluta < 1) {
        KomunikatBlad(QStringLiteral("Proszę wybrać rachunek walutowy.\r\nGórny przycisk - WYBÓR RACHUNKU"));
        return false;
    }
    return true;
}

WynikImportuMT940 ImportujMT940(const QString &sciezka, int idFirma, int idRachunkiWal, int idWaluta,
                                const PostepImportu &postep, Baza *baza)
{
    WynikImportuMT940 wynik;
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly)) {
        wynik.komunikat = QStringLiteral("Nie można odczytać pliku MT-940 ") + sciezka
                          + QStringLiteral(". Nie zaimportowano żadnej operacji.") + SzczegolyBledu(f.errorString());
        KomunikatBlad(wynik.komunikat);
        return wynik;
    }
    QByteArray bajty;
    // When reading fails, the message tells a file above NajwiekszyPlikMT940 (both sizes in whole
    // megabytes) apart from any other read error.
    if (!CzytajCaloscPliku(f, NajwiekszyPlikMT940, &bajty)) {
        wynik.komunikat = f.size() > NajwiekszyPlikMT940
            ? QStringLiteral("Plik %1 jest za duży (%2 MB) na wyciąg MT-940: wyciąg ma najwyżej %3 MB. Nie "
                             "zaimportowano żadnej operacji.")
                  .arg(sciezka)
                  .arg(f.size() / (1024 * 1024))
                  .arg(NajwiekszyPlikMT940 / (1024 * 1024))
            : QStringLiteral("Nie można odczytać pliku MT-940 ") + sciezka
                  + QStringLiteral(". Nie zaimportowano żadnej operacji.") + SzczegolyBledu(f.errorString());
        KomunikatBlad(wynik.komunikat);
        return wynik;
    }
    f.close();

    // The flag is cleared before parsing; MT940Operacja clears it again for each :61: line it
    // reads.
    MT940OperacjaDodana = false;
    const QString kodWaluty = KodWalutyWgID(idWaluta);
    // Only the digits of the program's account number are kept, to compare with the digits
    // MT940Rachunek keeps from :25:.
    const QString rachunekProgramu = TylkoCyfry(NumerRachunkuWal(idRachunkiWal));
    const PlikMT940 plik = CzytajMT940(bajty, kodWaluty);
    // Also reached for an empty file, or one whose only tags are :20:, :86: or others not
    // recognised.
    if (plik.wyciagi.isEmpty()) {
        wynik.komunikat = QStringLiteral("Wybrany plik nie jest wyciągiem MT-940: nie ma w nim numeru rachunku (:25:), "
                                         "salda początkowego (:60F:) ani operacji (:61:). Nie zaimportowano żadnej "
                                         "operacji.");
        KomunikatBlad(wynik.komunikat);
        return wynik;
    }

    // which statements go in: the questions are asked before anything is locked, each check in
    // the order of its line in the file; a statement refused by one check shows nothing more
    QList<const WyciagMT940 *> przyjete;
    int wszystkie = 0;
    for (const WyciagMT940 &w : plik.wyciagi) {
        // Unreadable lines of every statement are kept, including those of statements refused
        // below.
        wynik.nieczytelne.append(w.nieczytelne);
        const auto walutaPrzyjeta = [&] {
            if (w.walutaZgodna)
                return true;
            KomunikatBlad(QStringLiteral("Niezgodność waluty rachunku\r\noraz pobranego pliku MT940."));
            return false;
        };
        const auto rachunekPrzyjety = [&] {
            if (!w.maRachunek || w.rachunek == rachunekProgramu)
                return true;
            const QString pytanie = QStringLiteral("Numer rachunku w pliku: ") + w.rachunek + QStringLiteral("\r\n")
                                    + QStringLiteral("Numer rachunku w programie: ") + rachunekProgramu
                                    + QStringLiteral("\r\n\r\nCzy mimo tego rozpocząć wczytywanie operacji ?");
            return KomunikatPytanieNie(pytanie, QStringLiteral("Niezgodność rachunków")) == KomunikatIdTak;
        };
        const bool walutaNajpierw = !w.walutaZgodna && (!w.maRachunek || w.wierszWaluty < w.wierszRachunku);
        // The short-circuiting && is what keeps a statement refused by its first check from
        // showing the second.
        const bool przyjety = walutaNajpierw ? walutaPrzyjeta() && rachunekPrzyjety()
                                             : rachunekPrzyjety() && walutaPrzyjeta();
        if (!przyjety) {
            // Entries of a refused statement count both in pominiete and in pominieteWyciagi.
            ++wynik.wyciagiPominiete;
            wynik.pominiete += int(w.wpisy.size());
            wynik.pominieteWyciagi += int(w.wpisy.size());
            continue;
        }
        // Pointers into plik.wyciagi stay valid because plik does not change after this loop.
        przyjete.append(&w);
        wszystkie += int(w.wpisy.size());
    }

    // Saved so that every attempt of the transaction starts from the statement skips alone.
    const int pominietePrzed = wynik.pominiete;
    try {
        WykonajNaRachunku(
            idRachunkiWal,
            [&](Transakcja &tr) {
                // a retried attempt starts from scratch
                wynik.operacje = wynik.storna = 0;
                wynik.pominiete = pominietePrzed;
                wynik.pominieteDaty = wynik.pominieteZerowe = 0;
                wynik.ostatniaOperacja = 0;
                // Read inside the transaction, so each attempt uses the account's last operation
                // date as it is at that moment.
                const QDate ostatnia = DataOstatniejOperacji(idRachunkiWal, &tr);
                // A date not later than DataZerowa means nothing is posted and is stored as
                // invalid, so the message omits the day; the filter below still compares against
                // ostatnia.
                wynik.ostatniZaksiegowany = ostatnia > DataZerowa() ? ostatnia : QDate();
                Zapytanie ins(tr, QStringLiteral(
                    "INSERT INTO RACHUNEK (IDFIRMA, IDRACHUNKIWAL, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO, "
                    "DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, IDKONTRAHENT, "
                    "IDRODZAJETABEL, OPIS, NIEOBLICZAJ, ROZNICADODATNIA, RAVG, DOIDRACHUNEK, KONTRAH_MT) VALUES "
                    "(:IDFIRMA, :IDRACHUNKIWAL, :NUMER, :DATA, :DATAPRZELI, :DEBET, :CREDIT, 0, 0, 0, :KURS, "
                    ":JEDNOSTKA, :NUMERTABELI, :IDWALUTA, :IDKONTRAHENT, :IDRODZAJETABEL, :OPIS, 'N', 0, 0, 0, "
                    ":KONTRAH_MT) RETURNING IDRACHUNEK"));
                // The LEFT JOIN returns the table row even when it has no rate for the currency;
                // such a row, like a missing table, leaves the default Kurs.
                Zapytanie kursQ(tr, QStringLiteral(
                    "SELECT T.NUMER, K.KURS, K.JEDNOSTKA FROM TABELA T LEFT JOIN KURS K ON K.IDTABELA = T.IDTABELA "
                    "AND K.IDWALUTA = :WALUTA WHERE T.IDRODZAJETABEL = :RODZAJ AND T.DATA = :DATA"));
                // Rates are cached per rate date for this attempt, misses included, so each date
                // is queried at most once.
                QHash<QDate, Kurs> kursy;
                auto kursNaDzien = [&](const QDate &d) -> Kurs {
                    const auto it = kursy.constFind(d);
                    if (it != kursy.constEnd())
                        return *it;
                    Kurs k;
                    kursQ.UstawInt(QStringLiteral("WALUTA"), idWaluta);
                    kursQ.UstawInt(QStringLiteral("RODZAJ"), MT940IDRodzajeTabel);
                    kursQ.UstawDate(QStringLiteral("DATA"), d);
                    kursQ.Otworz();
                    // A rate not above zero counts as no rate.
                    if (!kursQ.Eof() && kursQ.Kwota(1) > 0) {
                        k.kurs = kursQ.Kwota(1);
                        k.jednostka = kursQ.Int(2);
                        k.numerTabeli = kursQ.Tekst(0).trimmed();
                    }
                    kursQ.Zamknij();
                    kursy.insert(d, k);
                    return k;
                };

                int zrobione = 0;
                // Progress counts every entry of the accepted statements, skipped ones included:
                // for 120 entries the calls are 0, 50, 100 and 120.
                if (postep)
                    postep(0, wszystkie);
                for (const WyciagMT940 *w : przyjete) {
                    for (const WpisMT940 &wpis : w->wpisy) {
                        ++zrobione;
                        if (postep && (zrobione % 50 == 0 || zrobione == wszystkie))
                            postep(zrobione, wszystkie);
                        // An entry dated on or before the last posted day is skipped even with a
                        // non-zero amount. It counts as a date skip even when its amount is also
                        // zero, so only later-dated zero amounts count as zero skips.
                        if (!(wpis.data > ostatnia) || wpis.kwota == 0) {
                            ++wynik.pominiete;
                            ++(wpis.data > ostatnia ? wynik.pominieteZerowe : wynik.pominieteDaty);
                            continue;
                        }
                        // C and RD (a debit given back) are deposits, D and RC withdrawals
                        const bool wplata = wpis.znak == QLatin1String("C") || wpis.znak == QLatin1String("RD");
                        // Reversals are counted only among rows actually written, since skipped
                        // entries have already left the loop.
                        if (wpis.znak.startsWith(u'R'))
                            ++wynik.storna;
                        ins.UstawInt(QStringLiteral("IDFIRMA"), idFirma);
                        ins.UstawInt(QStringLiteral("IDRACHUNKIWAL"), idRachunkiWal);
                        ins.UstawTekst(QStringLiteral("NUMER"), wpis.numer);
                        ins.UstawDate(QStringLiteral("DATA"), wpis.data);
                        ins.UstawDate(QStringLiteral("DATAPRZELI"), wpis.dataKursu);
                        // A deposit's amount goes to DEBET and a withdrawal's to CREDIT; the other
                        // column gets zero.
                        ins.UstawKwote(QStringLiteral("DEBET"), wplata ? wpis.kwota : 0);
                        ins.UstawKwote(QStringLiteral("CREDIT"), wplata ? 0 : wpis.kwota);
                        ins.UstawInt(QStringLiteral("IDWALUTA"), idWaluta);
                        ins.UstawInt(QStringLiteral("IDKONTRAHENT"), KontrahentNieokreslony);
                        Kurs k;
                        // Without MT940PobierzKursWaluty the table kind is NULL and the default
                        // Kurs is written.
                        if (MT940PobierzKursWaluty) {
                            ins.UstawInt(QStringLiteral("IDRODZAJETABEL"), MT940IDRodzajeTabel);
                            // The rate is looked up by the entry's rate date, which MT940Operacja
                            // may have moved away from the value date.
                            k = kursNaDzien(wpis.dataKursu);
                        } else {
                            ins.UstawNull(QStringLiteral("IDRODZAJETABEL"));
                        }
                        ins.UstawKurs(QStringLiteral("KURS"), k.kurs);
                        ins.UstawJednostke(QStringLiteral("JEDNOSTKA"), k.jednostka);
                        ins.UstawTekst(QStringLiteral("NUMERTABELI"), k.numerTabeli);
                        ins.UstawTekst(QStringLiteral("OPIS"), wpis.opis);
                        ins.UstawTekst(QStringLiteral("KONTRAH_MT"), wpis.kontrahent);
                        ins.Wykonaj();
                        // RETURNING IDRACHUNEK gives the new row's key, so after the loop this
                        // holds the last row inserted.
                        wynik.ostatniaOperacja = ins.Int(0);
                        ++wynik.operacje;
                    }
                }
            },
            baza);
        // Set only once WykonajNaRachunku has returned; wyciagi counts accepted statements even
        // when none of their entries was written.
        wynik.zapisano = true;
        wynik.wyciagi = int(przyjete.size());
    } catch (const KonfliktStanowisk &b) {
        // another workstation holds the account: our own Polish words, whole
        wynik = BezZapisu(wynik);
        wynik.komunikat = QStringLiteral("Import MT-940 przerwany. Nie zaimportowano żadnej operacji.\r\n\r\n")
                          + b.komunikat();
        KomunikatBlad(wynik.komunikat);
        return wynik;
    } catch (const BladBazy &b) {
        wynik = BezZapisu(wynik);
        wynik.komunikat = QStringLiteral("Import MT-940 przerwany błędem zapisu w bazie danych. Nie zaimportowano "
                                         "żadnej operacji.")
                          + QStringLiteral("\r\n\r\n") + b.komunikat(); // its cause, then its one detail
        KomunikatBlad(wynik.komunikat);
        return wynik;
    }

    QString t = QStringLiteral("Import MT-940 zakończony.");
    t += QStringLiteral("\r\n\r\nWyciągi zaimportowane: %1, pominięte: %2.").arg(wynik.wyciagi).arg(wynik.wyciagiPominiete);
    t += QStringLiteral("\r\nOperacje zaimportowane: %1, pominięte: %2.").arg(wynik.operacje).arg(wynik.pominiete);
    // Adds nothing when no entry was skipped for its date, a zero amount or a refused statement.
    t += PowodyPominiec(wynik);
    if (wynik.storna > 0)
        t += QStringLiteral("\r\nW tym storna (RC, RD): %1.").arg(wynik.storna);
    if (!wynik.nieczytelne.isEmpty())
        t += QStringLiteral("\r\n\r\nNieczytelne operacje (:61:) pominięto w wierszach: %1.").arg(Lista(wynik.nieczytelne));
    wynik.komunikat = t;
    KomunikatInformacja(t);
    return wynik;
}
