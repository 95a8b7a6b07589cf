#pragma once
// The data module's connection as the bookkeeping writers use it, and one unit of work on it.
//
// Transactions: a writer takes an optional transaction of the caller. Given one, the work runs
// in it and nothing is committed or rolled back there: the caller commits the whole unit (the
// posting of one operation, say) or rolls it back. Without one, the writer runs in a
// transaction of its own on the data module's connection and commits it before returning.
#include "Baza/Baza.h"

#include <memory>

// The data module's connection; throws BladBazy when there is none.
Baza &BazaDanych();

// One unit of work: the caller's transaction when one is given, otherwise a transaction of its
// own (snapshot, waiting on locks, or the options given) started at once. Zatwierdz() commits
// an own transaction and leaves the caller's alone; an own transaction left without
// Zatwierdz() (an exception) is rolled back.
class JednostkaPracy
{
public:
    explicit JednostkaPracy(Transakcja *transakcjaWywolujacego, const OpcjeTransakcji &opcje = {});
    ~JednostkaPracy();
    JednostkaPracy(const JednostkaPracy &) = delete;
    JednostkaPracy &operator=(const JednostkaPracy &) = delete;

    Transakcja &tr() { return *m_tr; }
    void Zatwierdz();

private:
    std::unique_ptr<Transakcja> m_wlasna;
    Transakcja *m_tr;
};
