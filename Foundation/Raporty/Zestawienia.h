#pragma once
// The data of the register reports and of the account statements, without a window: their
// statements with every filter as bound values, their variables, and their datasets for the
// template filler (field names below are the markers the templates use).
//
// Dates of a range are bound as the day before the first and the day after the last day and
// compared strictly, so both ends count.
#include "Baza/DM.h"
#include "Raporty/SzablonRtf.h"
#include "Widoki/WidokiSQL.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

// ---- register summary and conversion list -----------------------------------------------

// The two sums of the view's differences (each over every row, exact).
struct SumyRoznic
{
    Money dodatnia = 0;
    Money ujemna = 0;
};
// A sum that does not fit raises PrzepelnienieKwoty (the report is refused with its message).
SumyRoznic SumujRoznice(const QVector<WierszRejestru> &wiersze);
// The sums dialog of the register view: the number of rows, the sum of their PLN values and of
// their two differences. A row whose PLN value is out of range, or a sum that does not fit,
// raises PrzepelnienieKwoty naming it: no sum is shown then.
struct SumyDokumentow
{
    int liczba = 0;
    Money wartoscPLN = 0, dodatnia = 0, ujemna = 0;
};
SumyDokumentow SumujDokumenty(const QVector<WierszRejestru> &wiersze);
// "+ 12,50 PLN" and "- 3,20 PLN" (two decimals, thousands separated).
QString TekstSumyDodatniej(Money suma);
QString TekstSumyUjemnej(Money suma);

// A report's NAZWA1 (Nazwa1) field is the contractor's whole name: NAZWA1 and NAZWA2, the second
// line of a long name, after one blank.
//
// The register view's rows. Fields: LP (the row's number from 1), NUMER, DATA, DATAPRZELI, TERMINPLATNOSCI, NAZWA1, NIP,
// NETTO, KOD, KURS, JEDNOSTKA, NUMERTABELI, WartoscPLN (empty without a PLN value), ROZLICZONE,
// sRozliczone, ROZNICADODATNIA, ROZNICAUJEMNA, sRoznicaDodatnia, sRoznicaUjemna, Grupa,
// DATYROZLICZ.
TabelaRaportu TabelaRejestru(const QVector<WierszRejestru> &wiersze);

// ---- full analytic report ---------------------------------------------------------------

// Group texts of the group list with a meaning of their own.
inline constexpr char GrupaTekstWszystkie[] = "WSZYSTKIE";
inline constexpr char GrupaTekstBrak[] = "---- BRAK ----";

struct OpcjeZestawieniaAnalitycznego
{
    int rejestr = 0;              // 0 sales, 1 purchases
    QDate od, do_;
    bool wgDokumentow = true;     // the dates select documents (false: settlements)
    int filtrRozliczenia = 0;     // 0 all, 1 fully settled, 2 partly settled documents
    QString grupa = QString::fromLatin1(GrupaTekstWszystkie);
    int idKontrahent = 0;         // 0 all contractors
};

// The settlement statement of the report, ordered by the register order.
QString SqlZestawieniaAnalitycznego(const OpcjeZestawieniaAnalitycznego &o, const QString &porzadek);
// Sets the statement and its parameters (the group id through GrupaWgOpisu).
void PrzygotujZestawienieAnalityczne(Zapytanie &q, const OpcjeZestawieniaAnalitycznego &o, int idFirma,
                                     const QString &porzadek);
// ZAKRESDAT, GRUPA, RODZAJ (the contractor's name read through NazwaKontrahenta).
ZmienneRaportu ZmienneZestawieniaAnalitycznego(const OpcjeZestawieniaAnalitycznego &o);
// The settlement rows. Fields: LP, NumerD, Nazwa1, Nip, DATA, Netto, Kod, KursD, JednostkaD,
// DATAROZLICZENIA, NUMER, KWOTA, KURS, JEDNOSTKA, NUMERTABELI, RoznicaDodatnia, RoznicaUjemna,
// sRoznicaDodatnia, sRoznicaUjemna. The sums of the differences also go to `sumy`.
TabelaRaportu TabelaRozliczen(const QList<WierszRozliczenia> &wiersze, SumyRoznic *sumy = nullptr);

// ---- unsettled and all documents --------------------------------------------------------

struct OpcjeZestawieniaDokumentow
{
    int rejestr = 0;   // 0 sales, 1 purchases, 2 (no document has it)
    QDate od, do_;
};
QString SqlZestawieniaDokumentow(bool nierozliczone, const QString &porzadek);
void PrzygotujZestawienieDokumentow(Zapytanie &q, bool nierozliczone, const OpcjeZestawieniaDokumentow &o,
                                    int idFirma, const QString &porzadek);
// ZAKRESDAT and RODZAJ.
ZmienneRaportu ZmienneZestawieniaDokumentow(const OpcjeZestawieniaDokumentow &o);
// Runs the prepared statement and returns its rows. Fields: LP, NUMER, DATA, TERMINPLATNOSCI,
// DATAPRZELI, NAZWA1, IDKONTRAHENT, KOD, NETTO, KURS, JEDNOSTKA, NUMERTABELI, ROZLICZONE,
// POZOSTALO, ROZNICADODATNIA, ROZNICAUJEMNA.
TabelaRaportu CzytajZestawienieDokumentow(Zapytanie &q);

// ---- account statements -----------------------------------------------------------------

struct OpcjeWyciagu
{
    QDate od, do_;
    bool filtrowanie = false;
    int idKontrahent = 0;
    Money wartoscOd = 0;                  // exclusive
    Money wartoscDo = 9999999990000;      // inclusive
    QString rodzajOperacji = QStringLiteral("ALL");   // "ALL", "WPL", "WYP"
    QString frazaOpisu;
    bool roznicaFIFO = true;
    bool roznicaAVG = false;
    // From the Wyciag... globals.
    static OpcjeWyciagu ZGlobalnych();
};

// The statement of the posted operations of the range with the extra filters (when on).
QString SqlWyciagu(const OpcjeWyciagu &o);
void PrzygotujWyciag(Zapytanie &q, const OpcjeWyciagu &o, int idRachunkiWal, int idFirma);
// The range text: "od: ... do: ..." and, with the filters, the lines of the contractor, the
// kind, the value bounds and the phrase, each after CR LF.
QString TekstZakresuWyciagu(const OpcjeWyciagu &o);
// The open FIFO layers (posted, not fully settled) of the account.
QString SqlZestawieniaSald();
void PrzygotujZestawienieSald(Zapytanie &q, int idRachunkiWal, int idFirma);
// Runs a prepared statement of the two above and returns the operations in the order read,
// derived values computed (the PLN-balance ones when `saldoPLN`); NAZWA1 holds the contractor's
// whole name.
QVector<WierszRachunku> CzytajOperacjeZestawienia(Zapytanie &q, bool saldoPLN);

// Operations for a statement. Fields: LP, DATA, NUMER, NAZWA1, OPIS, OpisNumer, NUMERTABELI,
// DATAPRZELI, DEBET, CREDIT, sDebet, sCredit (empty at 0), KURS, JEDNOSTKA, WartoscPLN,
// WartoscPLNWyplata, sWartoscPLN, sWartoscPLNWyplata (empty at 0), SALDO, sSaldo, Pozostalo,
// RoznicaDrukPlus, RoznicaDrukMinus, sRoznicaDrukPlus, sRoznicaDrukMinus.
struct SumyWyciagu
{
    Money wplaty = 0, wyplaty = 0;        // currency
    Money plnWplat = 0, plnWyplat = 0;    // PLN
    Money roznicePlus = 0, rozniceMinus = 0;
    Money pozostalo = 0, plnPozostalo = 0;
};
TabelaRaportu TabelaOperacji(const QVector<WierszRachunku> &wiersze, bool roznicaFIFO, bool roznicaAVG,
                             SumyWyciagu *sumy = nullptr);
// The totals as variables: SUMAWPLAT, SUMAWYPLAT, SUMAPLNWPLAT, SUMAPLNWYPLAT, SUMAROZNICPLUS,
// SUMAROZNICMINUS, SUMAPOZOSTALO, SUMAPLNPOZOSTALO, LICZBA.
void DodajSumyWyciagu(ZmienneRaportu &z, const SumyWyciagu &s, int wierszy);
