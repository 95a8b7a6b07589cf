#pragma once
// Hand entry and upkeep of the operations of an own currency account: the soft edit lock of one
// operation, a new operation, its correction, its deletion with the paired transfer, the move
// within a day.
//
// Each unit of work that changes operations runs in one transaction that first takes the
// account's lock (BlokadaRachunku.h) and re-reads inside it what it checks (posted flags, the
// soft lock, the last posted day, the neighbouring operation); when another workstation got
// there first the unit throws KonfliktStanowisk (or one of the refusals below) and writes
// nothing. The soft lock itself is a guarded update committed at once, so two workstations can
// never both hold it.
#include "Baza/Baza.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QString>
#include <QVector>

// The values of an operation that the editor gives and the writers store.
struct DaneOperacji
{
    QString NUMER;
    QDate DATA;
    QDate DATAPRZELI;
    Money DEBET = 0;      // deposit
    Money CREDIT = 0;     // withdrawal
    Money KURS = 0;
    int JEDNOSTKA = 1;
    QString NUMERTABELI;
    int IDWALUTA = 0;
    int IDKONTRAHENT = 0;
    int IDRODZAJETABEL = 0;   // 0 = none (stored as NULL)
    QString OPIS;
    QString NIEOBLICZAJ = QStringLiteral("N");
};

// One operation as it stands in the database (every column the actions check).
struct StanOperacji
{
    int IDRACHUNEK = 0;
    int IDRACHUNKIWAL = 0;
    int IDFIRMA = 0;
    DaneOperacji dane;
    bool zaksiegowana = false;
    bool zalokowana = false;
    int DOIDRACHUNEK = 0;
    Money KWOTADOROZLICZ = 0;
    Money ROZNICADODATNIA = 0;
    Money RAVG = 0;
    Money KOREKTAPLN = 0;
    qint64 wersja = 0;        // record version
};

// A refusal of a writer, with its Polish message (nothing was written).
class OdmowaZapisu : public BladBazy
{
public:
    explicit OdmowaZapisu(const QString &komunikat) : BladBazy(komunikat) {}
};

// The operation as stored now (a transaction of its own unless one is given); false when there
// is no such operation.
bool CzytajOperacje(int idRachunek, StanOperacji &stan, Transakcja *tr = nullptr, Baza *baza = nullptr);

// The soft lock: zalokuj true sets ZALOKOWANY 'Z' only where it is not 'Z' already and returns
// false when no row changed (another workstation holds it, or the operation is gone); false
// clears it (always true). Each call is committed at once.
bool UstawZalokowanieOperacji(bool zalokuj, int idRachunek, Baza *baza = nullptr);

// The message of a date on or before the account's last posted day, checked when saving.
QString TekstDatyZaksiegowanej(const QDate &data);
// The amounts of an operation are sound: neither below 0, exactly one above 0, a rate above 0
// and a unit above 0. Empty when sound, else the Polish message.
QString SprawdzKwotyOperacji(const DaneOperacji &d);

// The operation's PLN value, its amount (DEBET + CREDIT) at its rate per its unit rounded to 2
// decimals plus its PLN correction rounded to 2 decimals, must fit an amount: PrzepelnienieKwoty
// naming the operation otherwise. Every writer of an operation's amount, rate or correction
// checks it, and so does posting (the value of an operation's layer is taken whole later).
void SprawdzWartoscPLNOperacji(const QString &numer, const QDate &data, Money kwota, Money kurs, int jednostka,
                               Money korektaPLN);

// A new unposted operation of the account (under the account's lock, with the last posted day
// read again inside the transaction: a date on or before it is refused with
// TekstDatyZaksiegowanej). Returns the new IDRACHUNEK. idRozliczenie links an operation made
// for a settlement to that settlement (IDROZLICZENIE). idZastepowanej, when given, is the
// unposted operation the new one replaces (the linked operation of an edited settlement): it is
// deleted in the same unit of work, read again under the locks first; when it is gone, posted,
// being edited or changed meanwhile nothing is written (KonfliktStanowisk).
// An operation whose PLN value (its amount at its rate) does not fit the money range is refused
// with PrzepelnienieKwoty naming it; so is an edit below.
int WstawOperacje(int idFirma, int idRachunkiWal, const DaneOperacji &d, Baza *baza = nullptr, int idRozliczenie = 0,
                  int idZastepowanej = 0);

// Stores the edited values over the operation read when the editor opened (`odczyt`). The
// update is guarded by the posted state and the record version of that reading: a row changed
// meanwhile throws KonfliktStanowisk. A posted operation gets only NUMER, IDKONTRAHENT and OPIS;
// an unposted one every edited column, its new date checked against the last posted day inside
// the transaction. ROZNICADODATNIA and RAVG are never written here.
void PoprawOperacje(const StanOperacji &odczyt, const DaneOperacji &d, Baza *baza = nullptr);

// Deletes the operation, and with it (when asked) its transfer partners, in one transaction:
// usunZrodlo deletes the source withdrawal this deposit names (DOIDRACHUNEK > 0) with every other
// deposit of that transfer (a split transfer has several), usunPowiazane
// every operation that names this one. A posted or locked operation among them, or a partner
// that changed meanwhile, throws KonfliktStanowisk; a deletion the database refuses throws
// BladBazy. Nothing is deleted unless everything is.
void UsunOperacjeRachunku(int idRachunek, bool usunZrodlo, bool usunPowiazane, Baza *baza = nullptr);

// The move of an operation one place earlier within its day: exchanges its id with the previous
// operation's of the same day (the order within a day is the order of the ids) and re-points
// every transfer deposit that names either of them, in one transaction under the account's lock,
// both rows checked inside it.
enum class WynikPrzesuniecia {
    Przesunieto,
    Pierwsza,               // no earlier operation on that day
    Zaksiegowana,           // the operation is posted
    Zalokowana,             // the operation is being edited elsewhere
    PoprzedniaZaksiegowana,
    PoprzedniaZalokowana,
    Rozliczona,             // documents were settled from one of the two
    Brak                    // the operation is gone
};
WynikPrzesuniecia PrzesunOperacjeWczesniej(int idRachunek, Baza *baza = nullptr);

// The operations that name `idRachunek` as their source (DOIDRACHUNEK), every one of them.
QVector<StanOperacji> OperacjePowiazane(int idRachunek, Transakcja *tr = nullptr, Baza *baza = nullptr);
