#pragma once
// Internals shared by the Baza*.cpp files (not for other units).
#include "Baza/Baza.h"

#include <QElapsedTimer>

class QTimer;

#include <firebird/Interface.h>

#include <memory>
#include <vector>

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

// Milliseconds of a monotonic clock of the process (the age of prepared statements).
qint64 ZegarMs();
// True for a statement prepared at `urodzona` (ZegarMs) that is at least `wiek` ms old at `teraz`.
bool Postarzala(qint64 urodzona, qint64 teraz, qint64 wiek);

// The tracer of UstawSledzenieBazy, nullptr when none.
SledzenieBazy *Sledzenie();

// A prepared statement with the layout of its messages, as a query holds it and as the
// attachment keeps it between queries.
struct Przygotowana
{
    QByteArray sql; // the text sent to the server
    size_t skrot = 0;
    Firebird::IStatement *stmt = nullptr;
    Firebird::IMessageMetadata *metaWe = nullptr;
    Firebird::IMessageMetadata *metaWy = nullptr;
    unsigned typ = 0;
    qint64 urodzona = 0; // ZegarMs of its preparation
    std::vector<Zapytanie::Pole> parametry, kolumny;
    unsigned dlugoscWe = 0, dlugoscWy = 0;
};

// Frees the statement on the server and releases its layouts (a statement of a lost connection
// is given up all the same).
void Zwolnij(Przygotowana &p);

} // namespace BazaWewn

// The prepared statements of one attachment that no query holds, the last let go of at the
// end; at most Zapytanie::LimitZachowanych (the oldest is freed). After
// Zapytanie::BezczynnoscPamieciMs without a statement taken or let go of, they are freed: by the
// next Wez or Oddaj, and on a thread that runs Qt's events (the program's main thread) also by a
// timer, so an idle workstation holds none. A statement older than Zapytanie::WiekInstrukcjiMs
// is never kept nor given out; when one is found so old (here, by the timer or by the query
// that runs it), every statement of the attachment at least half as old goes with it (Odnow).
class PamiecInstrukcji
{
public:
    explicit PamiecInstrukcji(Baza &baza);
    ~PamiecInstrukcji();
    PamiecInstrukcji(const PamiecInstrukcji &) = delete;
    PamiecInstrukcji &operator=(const PamiecInstrukcji &) = delete;

    // Takes a kept statement of the text into `p`; false when there is none.
    bool Wez(const QByteArray &sql, size_t skrot, BazaWewn::Przygotowana &p);
    void Oddaj(BazaWewn::Przygotowana &&p);
    void Wyczysc();
    int Liczba() const { return int(m_wpisy.size()); }
    // Starts the timer that frees them after the idle time or their age (where events run).
    void Pilnuj();
    // A statement has reached Zapytanie::WiekInstrukcjiMs: every statement of the attachment at
    // least half as old goes now, the kept ones freed, those the queries hold without an open
    // cursor let go of (their values kept).
    void Odnow();

private:
    // Frees the kept statements when none was taken or let go of for BezczynnoscPamieciMs; true
    // when that was so.
    bool WyczyscPoBezczynnosci();
    // Odnow when a kept statement has reached its age (looked at every few hundred ms).
    void OdnowJesliTrzeba();
    // When the timer should next look (ZegarMs), -1 when there is nothing to look after.
    qint64 NastepnyTermin() const;

    Baza *m_baza;
    qint64 m_przeglad = 0; // ZegarMs of the last look for aged statements
    std::vector<BazaWewn::Przygotowana> m_wpisy;
    QElapsedTimer m_uzyte; // since a statement was last taken or let go of
    std::unique_ptr<QTimer> m_zegar;
    qint64 m_terminZegara = -1; // ZegarMs the timer was started for
};
