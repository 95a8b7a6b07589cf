#pragma once
// How messages name an operation of a currency account: as the user sees it in the account
// view, by its number and its date, and by its account where that is not plain from the view
// (a transfer's deposit, a change made on another workstation); never by its internal id.
#include <QDate>
#include <QString>

// "nr FV/1 z dnia 05.01.2026"; "z dnia 05.01.2026" when the operation has no number. A register
// document is named the same way, by its number and date.
QString NazwaOperacji(const QString &numer, const QDate &data);
// "operacja nr FV/1 z dnia 05.01.2026": how the checked money arithmetic (KontekstKwot) names
// the operation it computes.
QString OpisOperacji(const QString &numer, const QDate &data);
// NazwaOperacji and the account: "nr FV/1 z dnia 05.01.2026 na rachunku EUR -> Bank 1 123".
QString NazwaOperacjiNaRachunku(const QString &numer, const QDate &data, int idRachunkiWal);
// NazwaOperacjiNaRachunku of the operation as stored now, read in a read-only transaction of
// its own on the data module's connection, apart from any unit of work in progress; empty when
// there is no such operation or it cannot be read.
QString NazwaOperacjiZBazy(int idRachunek);
