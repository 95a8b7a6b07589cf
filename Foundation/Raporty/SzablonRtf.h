#pragma once
// The RTF template filler of the reports.
//
// TEMPLATE SYNTAX
//   A template is a plain RTF file (ASCII, `\ansicpg1250`, Polish letters as `\'xx`) in which
//   markers stand where values go:
//     <<NAZWA>>                 the value of the variable NAZWA, or inside a row block the
//                               field NAZWA of the current row (a field hides a variable of
//                               the same name);
//     <<WIERSZE>> ... <</WIERSZE>>
//                               the row block: the bytes between the two markers are written
//                               once per row of the dataset (none for an empty dataset); the
//                               markers themselves vanish. Put it around one table row
//                               (`\trowd ... \row`). At most one block, not nested.
//     <<KONIECTABELI>>          inside the row block, after the row (`\trowd ... \row`): the
//                               bytes from here to <</WIERSZE>> end the table, usually a tiny
//                               paragraph (`\pard\plain\fs2\sl-1\slmult0\par`). They are
//                               written after every WierszyWTabeli-th row and after the last
//                               one, so a long report is a run of tables of about a page each.
//   LibreOffice lays one long table out in time growing with the square of its rows (here
//   2,000 rows 13 s, 4,000 rows 70 s, 10,000 rows 13 minutes), and imports thousands of
//   one-row tables slowly too (a statement of 10,000 operations: 71-147 s as one-row tables,
//   46-48 s as tables of 40 rows, on a busy machine); tables of about a page of rows cost
//   least. Every template with a row block ends its table this way; keep each row unsplittable
//   (`\trkeep`) and the column headings in the page header, so that every page shows them
//   whichever table it starts with.
//   Every table of a template ends (its last \cellx) within the page's width less both
//   margins, in the template's orientation; LibreOffice draws a row \trgaph to the left of
//   \trleft. A column of amounts is as wide as its widest amount at the row's font plus both
//   paddings: a currency amount up to 99 999 999 999,99 with its sign, a PLN value or a total
//   up to 999 999 999 999,99 (Arial digits are 0.556 of the font size wide, the no-break space,
//   the comma and the point 0.278), so that no amount is broken across lines of its cell.
//   A name is letters, digits, "_" and "." (the case counts; the report's own names are in
//   capitals). A marker must stand in the file as written: split by RTF control words (as a
//   word processor may do on saving) it is not a marker. Anything else between "<<" and ">>"
//   is plain text.
//   A marker naming neither a variable nor (in the block) a field, a block opened and not
//   closed, a closing marker without an opening one, a second block, a table end outside the
//   block or a second one in it: BladSzablonuRtf naming the template and the marker. A
//   template fault is loud, never a blank in the printout.
//
// VALUES
//   Each value formats itself by its kind: text as written; money with two decimals, no-break
//   spaces between thousands and the system's decimal separator ("1 234,56"); a rate with four
//   decimals ("4,2345"); a whole number; a date as dd.MM.yyyy (an invalid date prints nothing);
//   a flag as "True" / "False". Every value is escaped for RTF: "\", "{" and "}" are quoted,
//   a character of cp1250 beyond ASCII is written as \'xx, the no-break space as \~, any other
//   character as \uN?, a line break (CR LF, LF or CR) as \line, a tab as \tab, other control
//   characters are dropped. A contractor named  A{B}\C "Ż"  prints literally.
//
// USE
//   ZmienneRaportu z = ZmienneFirmy();                 // FIRMANAZWA1 ... FIRMANIP, DATA, ...
//   z.insert("RODZAJ", WartoscRaportu::Tekst("sprzedaż"));
//   TabelaRaportu t({"NUMER", "DATA", "NETTO", "KURS"});
//   t.DodajWiersz({WartoscRaportu::Tekst("FV 1/2025"), WartoscRaportu::Data(d),
//                  WartoscRaportu::Kwota(netto), WartoscRaportu::Kurs(kurs)});
//   QByteArray rtf = WypelnijSzablonRtf(szablon, "zestaw.rtf", z, &t);
// or, for a dataset already held elsewhere, a class of its own derived from ZbiorRaportu.
// The report output (Raporty/WydrukRaportu.h) reads the template and writes the result.
#include "Uslugi/Typy.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// One value of a variable or of a field, with the kind that decides its printed form.
class WartoscRaportu
{
public:
    enum class Rodzaj { Tekst, Kwota, Kurs, Liczba, Data, Logiczna };

    WartoscRaportu() = default;
    static WartoscRaportu Tekst(const QString &t);
    static WartoscRaportu Kwota(Money m);     // two decimals, thousands separated
    static WartoscRaportu Kurs(Money k);      // four decimals
    static WartoscRaportu Liczba(qint64 n);
    static WartoscRaportu Data(const QDate &d);
    static WartoscRaportu Logiczna(bool b);

    Rodzaj rodzaj() const { return m_rodzaj; }
    // The printed text before RTF escaping.
    QString NaTekst() const;

private:
    Rodzaj m_rodzaj = Rodzaj::Tekst;
    QString m_tekst;
    qint64 m_liczba = 0;
    QDate m_data;
};

using ZmienneRaportu = QHash<QString, WartoscRaportu>;

// The one dataset of a report: named fields and rows, read in order from the first row.
class ZbiorRaportu
{
public:
    virtual ~ZbiorRaportu() = default;
    virtual QStringList Pola() const = 0;
    virtual int IleWierszy() const = 0;
    virtual WartoscRaportu Wartosc(int wiersz, int pole) const = 0;
};

// A dataset held in memory.
class TabelaRaportu : public ZbiorRaportu
{
public:
    explicit TabelaRaportu(QStringList pola) : m_pola(std::move(pola)) {}
    // A row with one value per field, in the order of the fields (missing ones are empty text).
    void DodajWiersz(QList<WartoscRaportu> wiersz);
    void Zarezerwuj(int wierszy) { m_wiersze.reserve(size_t(wierszy)); }

    QStringList Pola() const override { return m_pola; }
    int IleWierszy() const override { return int(m_wiersze.size()); }
    WartoscRaportu Wartosc(int wiersz, int pole) const override;

private:
    QStringList m_pola;
    std::vector<QList<WartoscRaportu>> m_wiersze;
};

// A fault of a template: the text names the template and the marker.
class BladSzablonuRtf : public std::runtime_error
{
public:
    BladSzablonuRtf(const QString &szablon, const QString &znacznik, const QString &opis);
    QString szablon, znacznik;
    QString Tekst() const { return QString::fromUtf8(what()); }
};

// The text escaped for RTF as described at the top (bytes of the RTF body).
QByteArray TekstDoRtf(const QString &tekst);

// Rows of one table of a long report: one to two pages of the reports' rows. For a statement
// of 10,000 operations LibreOffice worked 40-54 s with 40 rows a table, 44 s with 20 and 64 s
// with 100 (the same machine, busy).
inline constexpr int WierszyWTabeli = 40;

// Fills the template: the variables, and the rows of `zbior` (may be null: a template without
// a row block) repeated in the row block, its table ended after every `wierszyWTabeli` rows.
// `nazwaSzablonu` only names the template in errors. Throws BladSzablonuRtf.
QByteArray WypelnijSzablonRtf(const QByteArray &szablon, const QString &nazwaSzablonu,
                              const ZmienneRaportu &zmienne, const ZbiorRaportu *zbior,
                              int wierszyWTabeli = WierszyWTabeli);

// The variables every report sets: FIRMANAZWA1, FIRMANAZWA2, FIRMAULICA, FIRMANUMERDOMU,
// FIRMAMIEJSCOWOSC, FIRMAKODPOCZTOWY, FIRMANIP from the current company, and DATA (today);
// and the lines the templates print of them, each without the separators of the parts that
// are empty: FIRMAADRES ("Świętokrzyska 12/3, 00-950 Łódź"), FIRMAMIEJSCEDATA ("Łódź, dnia
// 05.03.2025", without a town "dnia 05.03.2025") and FIRMANIPTEKST ("NIP: 525-000-00-00", empty
// without a NIP).
ZmienneRaportu ZmienneFirmy();
