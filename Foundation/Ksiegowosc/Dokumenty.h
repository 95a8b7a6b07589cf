#pragma once
// Register documents (REJESTR): the units of work of the document commands and the totals of a
// document's settlements.
//
// Every routine that changes money runs in one transaction (the caller's, or one of its own
// committed once before returning) and re-reads inside it what it checks: a document's row is
// locked first (SELECT ... WITH LOCK), so that a second workstation working on the same
// document waits, and a change committed by another workstation after the transaction began
// ends the unit with KonfliktDokumentu and nothing written. Writers of settlements take the
// same lock before they insert or change a settlement row. The lock is taken through
// WykonajNaDokumencie, which starts again in a fresh transaction when it meets another
// workstation's commit (nothing is written before the lock).
//
// Money: totals and values are computed with the checked arithmetic of Pieniadze.h; a value out
// of range raises PrzepelnienieKwoty naming the document or settlement, and nothing is written.
#include "Baza/Baza.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Zapisy.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

// A document changed or deleted by another workstation in the meantime: one Polish message.
class KonfliktDokumentu : public BladBazy
{
public:
    explicit KonfliktDokumentu(const BladBazy *przyczyna = nullptr);
};
QString TekstKonfliktuDokumentu();

// A command refused by a rule checked inside its transaction; komunikat() is the text shown.
class OdmowaDokumentu : public BladBazy
{
public:
    explicit OdmowaDokumentu(const QString &tekst) : BladBazy(tekst) {}
};

// The texts of the refusals.
inline constexpr char16_t TekstSplatyBlokujaWalute[] =
    u"Dla tego dokumentu są już spłaty,\r\ndlatego nie można zmienić waluty.";
inline constexpr char16_t TekstDokumentRozliczany[] =
    u"Ten dokument był już rozliczany.\r\nProszę najpierw usunąć rozliczenia.";
inline constexpr char16_t TekstNieMoznaPrzeniesc[] =
    u"Nie można przenieść tego dokumentu. Proszę najpierw usunąć jego rozliczenia.";

// The options of a transaction that writes documents: snapshot, waiting on locks for at most
// 20 seconds.
OpcjeTransakcji OpcjeZapisuDokumentu();

// Runs `praca` in one own transaction of the program's database (OpcjeZapisuDokumentu),
// committed once. A lock or update conflict reported by the database becomes
// KonfliktDokumentu; the program's own refusals and conflicts, and any other error, pass on
// after the rollback.
template <typename F>
auto WJednejTransakcjiDokumentu(F &&praca) -> decltype(praca(std::declval<Transakcja &>()))
{
    Transakcja tr(BazaDanych(), OpcjeZapisuDokumentu());
    try {
        if constexpr (std::is_void_v<decltype(praca(tr))>) {
            praca(tr);
            tr.Commit();
        } else {
            auto wynik = praca(tr);
            tr.Commit();
            return wynik;
        }
    } catch (const BladBazy &b) {
        if (typeid(b) == typeid(BladBazy) && JestKonfliktemBlokady(b))
            throw KonfliktDokumentu(&b);
        throw;
    }
}

// Locks the document's row in the transaction. Throws KonfliktDokumentu when another
// workstation changed or deleted it after the transaction began (or holds it too long).
void ZablokujDokument(Transakcja &tr, int idRejestr);

// Runs `praca` in one own transaction of `baza` (the data module's connection when nullptr;
// OpcjeZapisuDokumentu) that first takes the account's lock when idRachunkiWal > 0 and then the
// document's row lock when idRejestr > 0 (in this order, as every unit that takes both), and
// commits it once `praca` returns. When a lock meets a change another workstation committed
// after this transaction began (two workstations settling one document at the same moment),
// the attempt starts again in a fresh transaction, which sees that change (nothing has been
// written yet), a few times, before KonfliktDokumentu (KonfliktStanowisk for the account) is
// thrown. A document that no longer exists is KonfliktDokumentu at once. Errors of `praca` roll
// everything back and pass on as in WJednejTransakcjiDokumentu.
void WykonajNaDokumencie(int idRejestr, const std::function<void(Transakcja &)> &praca, int idRachunkiWal = 0,
                         Baza *baza = nullptr);

// ---- the totals of a document's settlements ----------------------------------------------

// The dates text of the settlements: " ; " + date (dd.MM.yyyy) for each, from the third
// character on, at most 118 characters (so it starts with one blank).
QString TekstDatRozliczen(const QList<QDate> &daty);

// What the checked money arithmetic (KontekstKwot) names: "dokument FS 1/2024 z dnia
// 10.01.2024", "rozliczenia dokumentu FS 1/2024", "rozliczenie KP 1 z dnia 20.01.2024 dokumentu
// FS 1/2024" (without the document's number when it is empty).
struct DaneDokumentu;
QString OpisDokumentu(const DaneDokumentu &d);
QString OpisRozliczenDokumentu(const DaneDokumentu &d);
QString OpisRozliczenia(const QString &numer, const QDate &data, const QString &numerDokumentu = QString());

// The document's PLN value (its value at its rate plus the PLN correction) must fit the money
// range: PrzepelnienieKwoty naming the document otherwise. Writers of a document's value, rate
// or correction check it before they write.
void SprawdzWartoscPLNDokumentu(const DaneDokumentu &d, Money korektaPLN);

struct SumyRozliczenDokumentu
{
    int Liczba = 0;            // settlement rows
    Money Rozliczone = 0;      // SUM(KWOTA)
    Money RoznicaDodatnia = 0; // sum of the positive differences (0 or more)
    Money RoznicaUjemna = 0;   // sum of the negative differences (0 or less)
    QString Daty;              // TekstDatRozliczen of the rows by date
};

// Recomputes the document's settled amount, its two difference sums and its dates text from
// the rows in the database (the document's current rate, unit, value, correction and register)
// and stores them on the document (ROZLICZONE, ROZNICADODATNIA, ROZNICAUJEMNA, DATYROZLICZ), in
// the caller's transaction; returns what it stored. A missing document throws
// KonfliktDokumentu.
SumyRozliczenDokumentu PodsumujRozliczeniaDokumentu(int idRejestr, Transakcja &tr);

// ---- one document ----------------------------------------------------------------------

// The values the editor shows and gives back. Ids 0 mean none (kind and group are stored as
// NULL).
struct DaneDokumentu
{
    QString Numer;
    QDate Data;
    QDate TerminPlatnosci;
    QDate DataPrzeli;
    Money Netto = 0;
    int IDKontrahent = 0;
    int IDWaluta = 0;
    int IDRodzajeTabel = 0;
    Money Kurs = 0;
    int Jednostka = 1;
    QString NumerTabeli;
    int IDGrupa = 0;
};

// The document as stored now (read in a transaction of its own or the caller's); false when
// there is no such document. `rozliczone` and `korektaPLN` receive those columns when given.
bool CzytajDokument(int idRejestr, DaneDokumentu &d, Money *rozliczone = nullptr, Money *korektaPLN = nullptr,
                    int *status = nullptr, Transakcja *tr = nullptr);

// Inserts a new document of the register (status) and company, settled 0, and returns its id.
int DodajDokument(int status, int idFirma, const DaneDokumentu &d, Transakcja &tr);

// What an edit changed.
struct WynikPoprawyDokumentu
{
    bool ZmienionoKurs = false;     // the rate or the unit differs from the stored one
    Money Rozliczone = 0;           // the settled amount after the edit
    Money Netto = 0;                // the value after the edit
};

// Writes every editor value over the document, in one transaction of its own: the row is
// locked, a change of currency is refused (OdmowaDokumentu with the editor's text) when any
// settlement row of the document exists, and the settlement totals are recomputed when the
// document has settlements. Throws KonfliktDokumentu when the document is gone, or when
// `odczyt` (the document as the editor read it when it opened) is given and the stored values
// differ from it: another workstation changed the document meanwhile, and nothing is written.
WynikPoprawyDokumentu PoprawDokument(int idRejestr, const DaneDokumentu &d, const DaneDokumentu *odczyt = nullptr);

// Deletes the document in one transaction of its own, refused (OdmowaDokumentu with
// TekstDokumentRozliczany) while any settlement row points at it. False when it was already
// gone.
bool UsunDokument(int idRejestr);

// Stores the document's PLN correction and recomputes its settlement totals, in one
// transaction of its own; returns true when the amount changed.
bool UstawKorektePLNDokumentu(int idRejestr, Money korekta);

// Moves the document to the other register (status) by one guarded statement: a document with
// a settled amount or any settlement row is refused (OdmowaDokumentu, TekstNieMoznaPrzeniesc).
void PrzeniesDokument(int idRejestr, int nowyStatus);

// Gives every listed document the group (0: none) in one transaction, committed once.
void UstawGrupeDokumentow(const QList<int> &idRejestrow, int idGrupa);

// Deletes, in one transaction, every document of the register and company dated from `od` to
// `do_` (inclusive) that has a settled amount of 0 and no settlement row; returns how many.
int UsunNierozliczoneDokumenty(int status, int idFirma, const QDate &od, const QDate &do_);

// ---- re-currency -----------------------------------------------------------------------

// The value of `kwota` of a document at its rate and unit in a target currency of rate kursT
// per jednostkaT units: Zaokraglij(2, kwota x kurs x jednostkaT / (jednostka x kursT)); 0 when
// the denominator is 0.
Money WartoscPrzewalutowania(Money kwota, Money kurs, int jednostka, Money kursT, int jednostkaT);

// The new document's number: the first 30 characters of the trimmed number + "->przewalutownie".
QString NumerPrzewalutowania(const QString &numer);

struct ZlecaniePrzewalutowania
{
    int IDRejestr = 0;     // the source document
    Money Kwota = 0;       // the amount moved (the source's sign)
    Money KursZrodla = 0;  // the source's rate and unit the preview used
    int JednostkaZrodla = 1;
    int IDWaluta = 0;      // the target currency, its rate, unit and table number
    Money Kurs = 0;
    int Jednostka = 1;
    QString NumerTabeli;
    QDate TerminDomyslny;  // the payment term of the new document when the source has none
};

// Moves the amount of the source document into a new document of the same register in the
// target currency, in one transaction of its own: the source is locked and re-read; it is
// refused (OdmowaDokumentu) when its rate is 0, when its rate or unit differ from those the
// preview used (KonfliktDokumentu), when the new value would be 0, or when its remaining
// amount (value - settled) no longer covers the amount; its value is lowered by a relative,
// guarded update; its settlement totals are recomputed; the new document is inserted.
// Returns the new document's id.
int PrzewalutujDokument(const ZlecaniePrzewalutowania &z, int idFirma);

// The refusal text of a document without a rate.
QString TekstBrakuKursuPrzewalutowania();
