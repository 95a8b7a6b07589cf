#pragma once
// The fixture of the tests that work on the program's database through the data module: a
// temporary home with the program's folders in it, a fresh database brought up to date by the
// schema upgrade and DataModule1 connected to it. With helpers that run statements with values.
#include "Baza/Baza.h"
#include "TestowaBaza.h"
#include "Wsparcie.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TDataModule1;

// A temporary home (UstawFolderyProgramu), a fresh upgraded database with `skrypt` run on it
// (the test's own rows, may be empty) and DataModule1 connected to it. The destructor closes
// the connection, clears DataModule1 and gives the folder globals back their former values.
class DaneTestowe
{
public:
    explicit DaneTestowe(const QString &skrypt = QString());
    ~DaneTestowe();
    DaneTestowe(const DaneTestowe &) = delete;
    DaneTestowe &operator=(const DaneTestowe &) = delete;

    // The data module's connection.
    Baza &baza();
    TDataModule1 &dm() { return *m_dm; }
    const TymczasowyDom &dom() const { return m_dom; }
    QString sciezka() const { return m_baza->sciezka(); }

private:
    QString m_folderRoboczy, m_folderDanych;
    TymczasowyDom m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TDataModule1> m_dm;
};

// Runs one statement with `wartosci` bound in order to :p0, :p1, ... and commits it. A null
// value binds NULL, a QDate a date, a qlonglong an amount (Money, see K), an int an integer,
// anything else its text.
void Wykonaj(Baza &b, const QString &sql, const QVariantList &wartosci = {});
// The integer in the first column of the query's first row (a count); committed.
int Policz(Baza &b, const QString &sql);

// An amount (Money) as a value for Wykonaj; a double is refused.
QVariant K(double) = delete;
inline QVariant K(qint64 kwota) { return QVariant::fromValue<qlonglong>(kwota); }
