#pragma once
// The demonstration database of the manual's pictures: one company with two foreign
// contractors, a euro account and a dollar account, the central bank's table A for the working
// days from 28.02 to 24.03.2025 (rates of our own, not the bank's), sales and purchase invoices, and the
// five operations of the manual's FIFO and AVG example, posted, with the invoices settled from
// them. Everything goes through the program's own units of work on the data module's
// connection (DataModule1 must be connected to a fresh, upgraded database).
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

struct DaneDemo
{
    int IDFirma = 0;
    int IDKontrahentSprzedazy = 0; // the foreign customer
    int IDKontrahentZakupu = 0;    // the foreign supplier
    int IDWalutaEUR = 0;
    int IDRachunekEUR = 0;
    int IDRachunekUSD = 0;
    int IDFakturaSprzedazy = 0;    // FS/3/2025, settled from two deposits
    int IDFakturaZakupu = 0;       // FZ/17/2025, settled in part from a withdrawal
    int IDTabeliOstatniej = 0;     // the table of 24.03.2025
    QList<int> Operacje;           // the five operations of the example, in the view's order
};

// Builds the demonstration data; throws BladBazy (with a Polish message) when a step fails.
DaneDemo UtworzDaneDemo();

// One posted operation as the engine stored it.
struct WynikOperacji
{
    QString NUMER;
    QDate DATA;
    Money DEBET = 0, CREDIT = 0, KURS = 0, SALDO = 0, ROZNICADODATNIA = 0, RAVG = 0, HISTORFIFO = 0, HISTORAVG = 0;
};
QList<WynikOperacji> WynikiOperacji(const QList<int> &idy);
