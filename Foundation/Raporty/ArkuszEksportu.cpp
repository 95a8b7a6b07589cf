// The exports of the views to a workbook.
#include "Raporty/ArkuszEksportu.h"

#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"

#include <QFileInfo>

namespace {

// Style of a data cell: vertically centred, with a thin border only when `ramka` is "all" in any
// case; any other text gives no border.
StylKomorkiXLS StylDanych(int format, int wyrownanie, const QString &ramka)
{
    StylKomorkiXLS s;
    s.format = format;
    s.poziomo = wyrownanie;
    s.pionowo = StylKomorkiXLS::Centrum;
    s.wysokoscCzcionki = 200;
    if (ramka.toUpper() == QLatin1String("ALL")) {
        s.ramka = StylKomorkiXLS::Cienka;
        s.kolorRamki = KolorRamkiXLS;
    }
    return s;
}

// Passed as `ramka` by every exporter here, so all data cells get borders.
const QString Wszystkie = QStringLiteral("all");
constexpr int Lewo = StylKomorkiXLS::DoLewej, Srodek = StylKomorkiXLS::Srodek, Prawo = StylKomorkiXLS::DoPrawej;

struct Kolumna
{
    const char *naglowek;
    int szerokosc;
};

// Header texts go into row 1 from column 0 in the order given; the row height leaves room for the
// wrapped two-line headers.
void Naglowki(ArkuszXLS &a, std::initializer_list<Kolumna> kolumny)
{
    int k = 0;
    for (const Kolumna &c : kolumny)
        ZapiszNaglowekXLS(a, k++, QString::fromUtf8(c.naglowek), c.szerokosc, KolorNaglowkaXLS);
    a.UstawWysokosc(1, 25);
}

// An amount when the condition holds, else an empty text cell.
void KwotaLubPusta(ArkuszXLS &a, int w, int k, bool jest, Money kwota)
{
    if (jest)
        ZapiszKwoteXLS(a, w, k, FormatXLS::Ksiegowy, Prawo, Wszystkie, kwota);
    else
        ZapiszTekstXLS(a, w, k, QString(), FormatXLS::Tekstowy, Prawo, Wszystkie);
}

// A figure the view could not compute (out of the money range) is never written: the first
// such row of the export refuses it with the overflow's message naming the row.
template <typename Wiersze, typename Wymagaj>
bool WymagajWartosci(const Wiersze &wiersze, Wymagaj wymagaj, QString *blad)
{
    try {
        for (const auto &w : wiersze)
            wymagaj(w);
    } catch (const PrzepelnienieKwoty &p) {
        if (blad)
            *blad = p.komunikat();
        return false;
    }
    return true;
}

QString ZaDuzo(qsizetype ile)
{
    return QStringLiteral("Eksport obejmuje %1 wierszy, a arkusz kalkulacyjny mieści najwyżej %2 wierszy danych.\n"
                          "Proszę zawęzić zakres eksportu.")
        .arg(ile)
        .arg(MaksWierszyEksportu);
}

} // namespace

// Each export adds its own date format and four-decimal rate format to the workbook.
FormatyEksportu DodajFormatyEksportu(ArkuszXLS &arkusz)
{
    FormatyEksportu f;
    f.data = arkusz.DodajFormat(QStringLiteral("dd.mm.yyyy"));
    f.kurs = arkusz.DodajFormat(QStringLiteral("#,##0.0000"));
    return f;
}

// Header cells always go in row 1: centred, wrapped, filled with `kolor`, with a medium border.
void ZapiszNaglowekXLS(ArkuszXLS &arkusz, int kolumna, const QString &tekst, int szerokosc, int kolor)
{
    StylKomorkiXLS s;
    s.poziomo = StylKomorkiXLS::Srodek;
    s.pionowo = StylKomorkiXLS::Centrum;
    s.zawijaj = true;
    s.wypelnienie = 1;
    s.kolorWypelnienia = kolor;
    s.ramka = StylKomorkiXLS::Srednia;
    s.kolorRamki = KolorRamkiXLS;
    s.wysokoscCzcionki = 200;
    QString t = tekst;
    t.remove(QLatin1Char('\r')); // a line break is LF alone in a cell
    arkusz.UstawSzerokosc(kolumna, szerokosc);
    arkusz.Tekst(1, kolumna, t, s);
}

// Money counts ten-thousandths: 123450000 becomes 12345.0.
double KwotaXLS(Money kwota) { return double(kwota) / 10000.0; }

void ZapiszKwoteXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, int format, int wyrownanie, const QString &ramka,
                    Money kwota)
{
    arkusz.Liczba(wiersz, kolumna, KwotaXLS(kwota), StylDanych(format, wyrownanie, ramka));
}

void ZapiszTekstXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, const QString &tekst, int format, int wyrownanie,
                    const QString &ramka)
{
    const StylKomorkiXLS s = StylDanych(format, wyrownanie, ramka);
    // An empty text gets an empty cell that still carries the style and border.
    if (tekst.isEmpty())
        arkusz.Pusta(wiersz, kolumna, s);
    else
        arkusz.Tekst(wiersz, kolumna, tekst, s);
}

void ZapiszDateXLS(ArkuszXLS &arkusz, int wiersz, int kolumna, int format, int wyrownanie, const QString &ramka,
                   const QDate &data)
{
    const StylKomorkiXLS s = StylDanych(format, wyrownanie, ramka);
    // Invalid dates, and dates up to 30.12.1899, are written as empty styled cells.
    if (data.isValid() && data > QDate(1899, 12, 30))
        arkusz.Data(wiersz, kolumna, data, s);
    else
        arkusz.Pusta(wiersz, kolumna, s);
}

// Expects the rows in ascending DATA order. It walks back from the end to the last row dated
// before `od` (or to row 0), then forward while DATA ≤ `do_`, keeping the booked rows within the
// range. Example: dates 1, 3, 5, 7 with od 4 and do_ 6 stop the walk back at index 1; going
// forward, index 1 is out of range, index 2 is kept, and index 3 ends the loop, giving [2].
QVector<int> WierszeEksportuOperacji(const QVector<WierszRachunku> &wiersze, const QDate &od, const QDate &do_)
{
    QVector<int> wynik;
    const int n = int(wiersze.size());
    if (n == 0)
        return wynik;
    int i = n - 1;
    // Stopping at 0 even when row 0 is not before `od` is harmless, because the loop below checks
    // the range again.
    while (i > 0 && !(wiersze[i].DATA < od))
        --i;
    for (;;) {
        const WierszRachunku &w = wiersze[i];
        if (w.bZaksiegowany && w.DATA >= od && w.DATA <= do_)
            wynik << i;
        // This early stop depends on the ascending order of the rows.
        if (++i >= n || wiersze[i].DATA > do_)
            break;
    }
    return wynik;
}

bool ArkuszOperacji(ArkuszXLS &a, const QVector<WierszRachunku> &wiersze, const QDate &od, const QDate &do_,
                    QString *blad)
{
    const QVector<int> ktore = WierszeEksportuOperacji(wiersze, od, do_);
    // The count is checked before anything is written, so an oversized export changes nothing in
    // the sheet.
    if (ktore.size() > MaksWierszyEksportu) {
        if (blad)
            *blad = ZaDuzo(ktore.size());
        return false;
    }
    // Only the rows that will be exported are checked for values out of the money range.
    if (!WymagajWartosci(ktore, [&wiersze](int i) { WymagajPolRachunku(wiersze[i], false); }, blad))
        return false;
    const FormatyEksportu f = DodajFormatyEksportu(a);
    Naglowki(a, {{"Lp", 5},
                 {"Oznaczenie operacji", 22},
                 {"Data", 11},
                 {"Wpłata", 11},
                 {"Wypłata", 11},
                 {"Kurs", 8},
                 {"Tabela kursów", 15},
                 {"Wpłata PLN", 12},
                 {"Wypłata PLN", 12},
                 {"Saldo", 12},
                 {"Różnica + FIFO", 9},
                 {"Różnica - FIFO", 9},
                 {"Różnica + AVG", 9},
                 {"Różnica - AVG", 9},
                 {"Kontrahent", 29},
                 {"Opis", 32}});
    // Data starts in row 2. Lp is (r − 1) × 10000 because KwotaXLS divides by 10000, which shows
    // 1, 2, 3… in the integer format.
    int r = 2;
    for (int i : ktore) {
        const WierszRachunku &w = wiersze[i];
        ZapiszKwoteXLS(a, r, 0, FormatXLS::Calkowity, Prawo, Wszystkie, Money(r - 1) * 10000);
        ZapiszTekstXLS(a, r, 1, w.NUMER.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ZapiszDateXLS(a, r, 2, f.data, Srodek, Wszystkie, w.DATA);
        ZapiszKwoteXLS(a, r, 3, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.DEBET);
        ZapiszKwoteXLS(a, r, 4, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.CREDIT);
        ZapiszKwoteXLS(a, r, 5, f.kurs, Prawo, Wszystkie, w.KURS);
        ZapiszTekstXLS(a, r, 6, w.NUMERTABELI.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ZapiszKwoteXLS(a, r, 7, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.WartoscPLN);
        ZapiszKwoteXLS(a, r, 8, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.WartoscPLNWyplata);
        ZapiszKwoteXLS(a, r, 9, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.SALDO);
        // FIFO differences go to columns 10 and 11 by sign, and the AVG differences go to 12 and
        // 13 the same way.
        KwotaLubPusta(a, r, 10, w.ROZNICADODATNIA > 0, w.ROZNICADODATNIA);
        KwotaLubPusta(a, r, 11, w.ROZNICADODATNIA < 0, w.ROZNICADODATNIA);
        KwotaLubPusta(a, r, 12, w.RAVG > 0, w.RAVG);
        KwotaLubPusta(a, r, 13, w.RAVG < 0, w.RAVG);
        ZapiszTekstXLS(a, r, 14, w.NAZWA1.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ZapiszTekstXLS(a, r, 15, w.OPIS.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ++r;
    }
    return true;
}

bool ArkuszDokumentow(ArkuszXLS &a, const QVector<WierszRejestru> &wiersze, QString *blad)
{
    // The limit is checked against all the given rows, before the value check and any writing.
    if (wiersze.size() > MaksWierszyEksportu) {
        if (blad)
            *blad = ZaDuzo(wiersze.size());
        return false;
    }
    if (!WymagajWartosci(wiersze, [](const WierszRejestru &w) { WymagajPolRejestru(w); }, blad))
        return false;
    const FormatyEksportu f = DodajFormatyEksportu(a);
    Naglowki(a, {{"Lp", 5},
                 {"Numer dokumentu", 25},
                 {"Data", 11},
                 {"Wartość", 12},
                 {"Waluta", 7},
                 {"Kurs", 8},
                 {"Wartość PLN", 12},
                 {"Rozliczone\r\nw walucie", 12},
                 {"Różnica\r\n+", 10},
                 {"Różnica\r\n-", 10},
                 {"Termin płatności", 12},
                 {"Nazwa kontrahenta", 45}});
    int r = 2;
    for (const WierszRejestru &w : wiersze) {
        ZapiszKwoteXLS(a, r, 0, FormatXLS::Calkowity, Prawo, Wszystkie, Money(r - 1) * 10000);
        ZapiszTekstXLS(a, r, 1, w.NUMER.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ZapiszDateXLS(a, r, 2, f.data, Srodek, Wszystkie, w.DATA);
        ZapiszKwoteXLS(a, r, 3, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.NETTO);
        ZapiszTekstXLS(a, r, 4, w.KOD.trimmed(), FormatXLS::Tekstowy, Srodek, Wszystkie);
        ZapiszKwoteXLS(a, r, 5, f.kurs, Prawo, Wszystkie, w.KURS);
        ZapiszKwoteXLS(a, r, 6, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.WartoscPLN);
        ZapiszKwoteXLS(a, r, 7, FormatXLS::Ksiegowy, Prawo, Wszystkie, w.ROZLICZONE);
        KwotaLubPusta(a, r, 8, w.ROZNICADODATNIA > 0, w.ROZNICADODATNIA);
        // The minus column takes ROZNICAUJEMNA, a field of its own, not the negative part of
        // ROZNICADODATNIA.
        KwotaLubPusta(a, r, 9, w.ROZNICAUJEMNA < 0, w.ROZNICAUJEMNA);
        ZapiszDateXLS(a, r, 10, f.data, Srodek, Wszystkie, w.TERMINPLATNOSCI);
        ZapiszTekstXLS(a, r, 11, w.NAZWA1.trimmed(), FormatXLS::Tekstowy, Lewo, Wszystkie);
        ++r;
    }
    return true;
}

// A fixed name in the working folder, so each export overwrites the previous one.
QString PlikEksportu() { return FolderRoboczy + QStringLiteral("/EksportZestawRach.xls"); }

// An open document is recognised by the lock file ".~lock.<name>#" that an office suite keeps
// beside it.
bool ArkuszOtwarty(const QString &plik)
{
    const QFileInfo fi(plik);
    return QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#'));
}

bool ZapiszIOtworzEksport(const ArkuszXLS &arkusz, const QString &plik)
{
    const bool otwarty = ArkuszOtwarty(plik);
    QString blad;
    // With the sheet open no save is tried, and the short-circuit leaves `blad` empty.
    const bool zapisano = !otwarty && arkusz.Zapisz(plik, &blad);
    // a sheet held open is the usual cause; any other (a full disk) is named
    if (!zapisano)
        KomunikatBlad(otwarty || blad.isEmpty()
                          ? QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą.")
                          : blad,
                      QStringLiteral(" BŁĄD !"), 16);
    // the new export, or the one before it; when nothing opens it the user learns where it is
    if (QFileInfo::exists(plik))
        OtworzPlikLubPokazGdzie(plik);
    return zapisano;
}
