#pragma once
// Internals shared by the Baza*.cpp files (not for other units).
#include "Baza/Baza.h"

#include <firebird/Interface.h>

namespace BazaWewn {

Firebird::IMaster *Master();
Firebird::IUtil *Util();
Firebird::IProvider *Dyspozytor();

// An error of Firebird as BladBazy: its codes as they stand, its text Polish first
// (TekstBleduBazy).
BladBazy Blad(const Firebird::IStatus *status);
[[noreturn]] void Rzuc(const Firebird::FbException &e);

// The status of the calling thread, reused by every call (no allocation per call). A call
// that fails throws FbException with its own copy of the status.
Firebird::ThrowStatusWrapper *StatusWatku();

// Kept for the places that declare a status: the thread's one.
class Status
{
public:
    Firebird::ThrowStatusWrapper *operator&() { return StatusWatku(); }
};

// Server and path of a location: an empty server means the embedded engine.
struct Miejsce
{
    QString serwer; // "host" or "host/port"
    QString sciezka;
};
Miejsce Rozbij(const QString &lokalizacja);

QByteArray NazwaPliku(const QString &sciezka);
// The parameter block of an attachment (user, password, UTF8 connection).
QByteArray BlokPolaczenia(const QString &lokalizacja, const QString &uzytkownik, const QString &haslo,
                          bool tworzenie, int rozmiarStrony);

// Polish text of an amount with four decimals, grouped, for messages.
QString TekstKwoty4(qint64 wartosc);

} // namespace BazaWewn
