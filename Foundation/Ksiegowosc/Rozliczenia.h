#pragma once
// Settlements (ROZLICZENIE): the list of a document's settlements or of prepayments with their
// calculated columns, and the units of work that change them.
//
// Every writer runs in one transaction committed once. A writer of a real document's settlement
// (register id 3 and above) locks the document's row (WykonajNaDokumencie) and stores the
// document's settlement totals (PodsumujRozliczeniaDokumentu) from the rows in the database in
// the same transaction, so totals written by one workstation never hide a settlement another
// one added. A writer that touches the used part of an account operation (KWOTADOROZLICZ) takes
// the account's lock first (WykonajNaRachunku) and changes the used part by a relative, guarded
// update in the same transaction as the settlement row: the used part never exceeds the
// operation's amount and never goes below 0.
#include "Baza/Baza.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QVector>

// The two prepayment pseudo-documents of the register.
inline constexpr int RejestrPrzedplatSprzedazy = 1;
inline constexpr int RejestrPrzedplatZakupow = 2;

// The marker the settlement window hands back as the negative difference sum when a prepayment
// was moved onto a document.
inline constexpr Money ZnacznikPrzeslanejPrzedplaty = 999 * SkalaKwoty;

// The mode of the settlement window, from its arguments in this order.
enum class TrybRozliczen {
    Dokument,              // register id 3 and above
    PrzedplatyWszystkie,   // contractor id below 2
    PrzedplatyKontrahenta, // currency id below 1
    PrzedplatyDoWyboru     // prepayments usable for a document
};
TrybRozliczen TrybOknaRozliczen(int idKontrahent, int idRejestr, int idWaluta);

// The document a list of settlements is computed against (document mode).
struct DokumentRozliczen
{
    Money Kurs = 0;
    int Jednostka = 1;
    Money Netto = 0;
    Money Korekta = 0;
    int Status = 0;
};

// One settlement row with its currency code, contractor name and calculated columns.
struct WierszListyRozliczen
{
    int IDROZLICZENIE = 0;
    int IDREJESTR = 0;
    QString NUMER;
    int IDFIRMA = 0;
    int IDKONTRAHENT = 0;
    QDate DATAROZLICZENIA;
    QDate DATAPRZELI;          // invalid in old rows
    Money KWOTA = 0;
    int IDWALUTA = 0;
    int IDRODZAJETABEL = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    QString NUMERTABELI;
    int ODIDRACHUNEK = 0;
    Money KOREKTAPLN = 0;
    QString KOD;               // the currency's code
    // calculated
    QString Kontrahent;        // NAZWA1 + " " + NAZWA2 of the current company's contractor
    Money WartoscPLN = 0;
    Money RoznicaDodatnia = 0;
    Money RoznicaUjemna = 0;
    QString sRoznicaDodatnia;
    QString sRoznicaUjemna;
    // the document (settlements of an operation)
    QString NrFaktury;         // trimmed number + " (" + date + ")"
    // a calculated value left the money range: the PLN value and the differences are shown as
    // TekstPozaZakresem() and count 0; a total over the row raises the overflow instead
    bool PozaZakresem = false;

    // The conversion date, or the payment date in old rows without one.
    QDate DataPrzeliczenia() const { return DATAPRZELI.isValid() ? DATAPRZELI : DATAROZLICZENIA; }
};

// The calculated columns of one row: WartoscPLN = Zaokraglij(2, KWOTA x KURS / JEDNOSTKA) +
// KOREKTAPLN (0 for a unit of 0); in the document mode the exchange difference against the
// document (RoznicaRozliczeniaDokumentu) split into its positive and negative part and their
// texts "+ x" / "- |x|" with two decimals and thousands separators.
// A value out of range marks the row (PozaZakresem) instead of failing the list.
void ObliczWierszRozliczenia(WierszListyRozliczen &w, bool trybDokumentu, const DokumentRozliczen &d);
// The same, raising PrzepelnienieKwoty for a value out of range.
void ObliczWierszRozliczeniaScisle(WierszListyRozliczen &w, bool trybDokumentu, const DokumentRozliczen &d);
// Raises the overflow of the first row marked out of range (naming the settlement), if any.
void SprawdzWierszeRozliczen(const QVector<WierszListyRozliczen> &wiersze, bool trybDokumentu,
                             const DokumentRozliczen &d);
// The text shown in place of a value out of range.
QString TekstPozaZakresem();

// The sums of the rows' positive and negative differences, checked: a row out of range or a sum
// that does not fit raises PrzepelnienieKwoty.
struct SumyRoznicRozliczen
{
    Money Dodatnia = 0;
    Money Ujemna = 0;
};
SumyRoznicRozliczen SumujRozniceRozliczen(const QVector<WierszListyRozliczen> &wiersze, bool trybDokumentu,
                                          const DokumentRozliczen &d, const QString &numerDokumentu);

// The rows of the window's list, ordered by date (then id), with the joined currency code and
// contractor name and the calculated columns. Document mode: every row of the document, of any
// company; prepayment modes: the register's rows of the company, also of one contractor
// (PrzedplatyKontrahenta, PrzedplatyDoWyboru) and one currency (PrzedplatyDoWyboru).
QVector<WierszListyRozliczen> CzytajRozliczenia(TrybRozliczen tryb, int idRejestr, int idFirma, int idKontrahent,
                                                int idWaluta, const DokumentRozliczen &d, Transakcja *tr = nullptr);

// SUM(KWOTA) of the register id's rows (0 without rows).
Money SumaRozliczen(int idRejestr, Transakcja *tr = nullptr);

// The settlements taken from one account operation, with the document's description (NrFaktury),
// the contractor and WartoscPLN; every company; ordered by date.
QVector<WierszListyRozliczen> CzytajRozliczeniaOperacji(int idRachunek, int idFirma, Transakcja *tr = nullptr);

// ---- writers ---------------------------------------------------------------------------------

// A settlement refused by a check made inside its transaction; komunikat() is the text shown.
class OdmowaRozliczenia : public BladBazy
{
public:
    explicit OdmowaRozliczenia(const QString &tekst, Money dostepne = 0) : BladBazy(tekst), m_dostepne(dostepne) {}
    // The amount of the operation still free (the refusal of a settlement from an operation).
    Money Dostepne() const { return m_dostepne; }

private:
    Money m_dostepne;
};

// The values of one settlement as the editor gives them.
struct DaneRozliczenia
{
    QString Numer;
    int IDKontrahent = 0;
    QDate Data;
    QDate DataPrzeli;
    Money Kwota = 0;
    int IDWaluta = 0;
    int IDRodzajeTabel = 0;    // 0: stored as NULL
    Money Kurs = 0;
    int Jednostka = 1;
    QString NumerTabeli;
};

// Inserts a settlement typed in by hand; returns the id produced for this insert. Two
// workstations adding to one document at the same moment both succeed: the second waits for
// the first one's document lock and goes on in a fresh transaction (WykonajNaDokumencie), its
// totals computed from the rows as they then stand. `baza`: the connection (the data module's
// when nullptr).
int DodajRozliczenie(int idRejestr, int idFirma, const DaneRozliczenia &d, Baza *baza = nullptr);

// The text of the refusal of an amount above what is left of an operation.
QString TekstWartosciOperacji(Money dostepne, const QString &kodWaluty);

// Inserts a settlement taken from a posted account operation and raises the operation's used
// part by the amount, in one transaction under the account's lock. The operation is re-read
// there: when it is gone, not posted, or the amount exceeds what is left of it, nothing is
// written and OdmowaRozliczenia (with the amount left) is thrown. Returns the new id.
int DodajRozliczenieZOperacji(int idRejestr, int idFirma, const DaneRozliczenia &d, int idRachunek);

// Writes the editor's values over a settlement typed in by hand of the register id (a settlement
// taken from an operation, gone, or moved to another register meanwhile is never changed here:
// KonfliktDokumentu).
void PoprawRozliczenie(int idRozliczenie, int idRejestr, const DaneRozliczenia &d);

// Stores the PLN correction of a settlement of the register id (KonfliktDokumentu as above).
void UstawKorektePLNRozliczenia(int idRozliczenie, int idRejestr, Money korekta);

struct WynikUsunieciaRozliczenia
{
    bool Usunieto = false;   // false: the row was already gone
    int ODIDRACHUNEK = 0;    // the operation it was taken from (its used part was lowered)
};
// Deletes the settlement of the register id and, when it was taken from an operation, lowers
// that operation's used part by its amount (never below 0), in one transaction. A row moved to
// another register meanwhile is not deleted (KonfliktDokumentu).
WynikUsunieciaRozliczenia UsunRozliczenie(int idRozliczenie, int idRejestr);

// Uses the prepayment row (as read: register, amount) for the document `idDokumentu` whose
// remaining amount was `pozostalo`. With `podziel` (|pozostalo| < |kwota|) a new prepayment row
// of kwota - pozostalo (same values, no PLN correction) stays in the prepayment register and the
// chosen row, lowered to pozostalo, moves onto the document; without, the whole row moves. One
// transaction: the document is locked and its remaining amount re-read (changed: KonfliktDokumentu),
// the row is changed only as read (otherwise OdmowaRozliczenia "Błąd w zapisie przedpłaty.").
void UzyjPrzedplaty(int idRozliczenie, int rejestrPrzedplat, Money kwota, int idDokumentu, Money pozostalo,
                    bool podziel);

// ---- the chooser of operations -----------------------------------------------------------

enum class FiltrOperacji { Wszystkie, Kontrahent, MT940 };

struct OperacjaDoRozliczenia
{
    int IDRACHUNEK = 0;
    QString NUMER;
    QDate DATA;
    QDate DATAPRZELI;
    Money Wartosc = 0;           // DEBET + CREDIT
    Money WartoscPozostala = 0;  // Wartosc - KWOTADOROZLICZ (NULL counts 0)
    QString NAZWA1;
    QString KONTRAH_MT;
    QString OPIS;
    int IDRODZAJETABEL = 0;
    Money KURS = 0;
    int JEDNOSTKA = 0;
    QString NUMERTABELI;
};

// The posted operations of the account and company not created for a settlement, not a
// transfer, on the side of the status (0: deposits, 1: withdrawals) and not fully used, ordered
// by date and id; filtered by the contractor or by the MT940 name containing the text (trimmed,
// upper case, Polish letters included; % and _ are found as typed).
QVector<OperacjaDoRozliczenia> OperacjeDoRozliczenia(int idRachunkiWal, int idFirma, int status, FiltrOperacji filtr,
                                                     int idKontrahent, const QString &tekstMT,
                                                     Transakcja *tr = nullptr);
