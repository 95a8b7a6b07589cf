#pragma once
// Loading a view in parts and keeping it up to date.
//
// A view of many rows is read in steps inside one snapshot: the ids in the view's order, read
// through an index in that order where the view has one (they give the number of rows and the
// place of every row at once), then the rows around the row the window shows, then the rest in
// batches in the order of their ids while the window is already painted. A batch reads a run of
// neighbouring ids by their key range (or, where the view's ids lie far apart, by the ids
// themselves), so every batch costs its own rows and the whole view costs about one pass over
// them. The mark the load takes (the oldest transaction still running when its snapshot began)
// lets a refresh after a database event read only what was written since: the documents or
// operations of the view written after the mark, the count and the sum of the view's ids (which
// give away the rows deleted or written out of the view), and the contractors, currencies and
// groups written since.
#include "Widoki/WidokiSQL.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

// The rows a refresh works on, changed one by one so that a grid's model can tell its view what
// moved. Positions count in the rows as they stand at the moment of the call.
template <typename W>
class EdycjaWierszy
{
public:
    virtual ~EdycjaWierszy() = default;
    virtual const QVector<W> &Biezace() const = 0;
    virtual void Zmien(int pozycja, W wiersz) = 0;
    virtual void Usun(int pozycja) = 0;
    virtual void Wstaw(int pozycja, W wiersz) = 0;
    // The row at `skad` goes to `dokad`, the rows between close up (the row count stays).
    virtual void Przenies(int skad, int dokad) = 0;
    // Every row anew (a refresh that would change too much loads the view again).
    virtual void Zastap(QVector<W> wiersze) = 0;
    // Asked before a refresh loads every row anew: true when the holder of the rows loads the
    // view anew itself (in parts, see WczytywanieWidoku); the refresh then leaves the rows as
    // they are.
    virtual bool WczytaOdNowa() { return false; }
};

template <typename W>
class ZrodloWidoku;

// Moves the row at `skad` to `dokad` in place, the rows between closing up.
template <typename T>
void PrzenieWiersz(QVector<T> &wiersze, int skad, int dokad)
{
    if (skad < dokad)
        std::rotate(wiersze.begin() + skad, wiersze.begin() + skad + 1, wiersze.begin() + dokad + 1);
    else if (dokad < skad)
        std::rotate(wiersze.begin() + dokad, wiersze.begin() + skad, wiersze.begin() + skad + 1);
}

// One load of a view in parts. The constructor starts the transaction when it is not active
// (the load then ends it: Zakoncz commits it, the destructor rolls it back) and reads the ids in
// the view's order. Rows are handed to the receiver with their places in that order as they are
// read, each once.
template <typename W>
class WczytywanieWidoku
{
public:
    using Odbiorca = std::function<void(int pozycja, W &&wiersz)>;
    virtual ~WczytywanieWidoku();
    WczytywanieWidoku(const WczytywanieWidoku &) = delete;
    WczytywanieWidoku &operator=(const WczytywanieWidoku &) = delete;

    // The ids of the view's rows in the view's order.
    const QVector<int> &Kolejnosc() const;
    // The mark a refresh of these rows starts from.
    qint64 Znacznik() const;
    // Reads the rows at these places of the order now (the window around the current row, rows
    // scrolled into view); rows read already are not read again.
    void CzytajPozycje(const QList<int> &pozycje, const Odbiorca &odbiorca);
    // Reads at most `ile` further rows, in the order of their ids; false once every row has been
    // read.
    bool CzytajPaczke(int ile, const Odbiorca &odbiorca);
    bool Przeczytane() const;
    // The row at this place has been read (or left out, see Pominiete).
    bool Przeczytany(int pozycja) const;
    // Rows of the order that the view leaves out after all (a document whose contractor or
    // currency row is missing): their ids, never handed to the receiver.
    QList<int> Pominiete() const;
    // Ends the load: commits the transaction it started.
    void Zakoncz();

protected:
    WczytywanieWidoku(Transakcja &tr, std::unique_ptr<ZrodloWidoku<W>> zrodlo);
    // The sum over the view's rows of the source's mark of the order (read with the ids).
    qint64 SumaZnacznikow() const;

private:
    struct Stan;
    std::unique_ptr<Stan> d;
};

class WczytywanieRejestru : public WczytywanieWidoku<WierszRejestru>
{
public:
    WczytywanieRejestru(Transakcja &tr, const ParametryRejestru &p);
};

class WczytywanieRachunku : public WczytywanieWidoku<WierszRachunku>
{
public:
    WczytywanieRachunku(Transakcja &tr, const ParametryRachunku &p);
    // The view's operations whose CREDITROZLICZ is still -1 (written by a version that did not
    // compute it), counted with the ids: with the row count they tell whether the account needs
    // its one-time consistency pass, without a pass over the account of its own.
    int Niewyliczone() const { return int(SumaZnacznikow()); }
};

extern template class WczytywanieWidoku<WierszRejestru>;
extern template class WczytywanieWidoku<WierszRachunku>;

// The refreshes of WidokiSQL.h, changing the rows through `edycja`.
bool OdswiezRejestr(Transakcja &tr, const ParametryRejestru &p, EdycjaWierszy<WierszRejestru> &edycja,
                    qint64 &znacznik);
bool OdswiezRachunek(Transakcja &tr, const ParametryRachunku &p, EdycjaWierszy<WierszRachunku> &edycja,
                     qint64 &znacznik);

// The mark of a running snapshot transaction: the oldest transaction that was still running when
// its snapshot began. Every record written by a transaction the snapshot does not see carries a
// record version at or above it.
qint64 ZnacznikTransakcji(Transakcja &tr);
