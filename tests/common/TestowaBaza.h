#pragma once
// Test databases: a fresh embedded database file in a temporary folder, made from the database
// template (a copy of the built template file, or created from its SQL recipe when the template
// has not been built). Tests never use the built template in place: the program deletes it.
#include "Baza/Baza.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder, removed with the object.
class TymczasowyKatalog
{
public:
    TymczasowyKatalog() = default;
    bool isValid() const { return m_dir.isValid(); }
    QString sciezka() const { return m_dir.path(); }
    QString sciezka(const QString &wzgledna) const { return m_dir.path() + QLatin1Char('/') + wzgledna; }

private:
    QTemporaryDir m_dir;
};

// The built template file in the program folder.
QString SciezkaSzablonu();
// The SQL recipe of the template in the sources, in the order the build runs it.
QStringList PrzepisySzablonu();
// Creates the database file `sciezka` as a fresh copy of the template; throws BladBazy.
void UtworzBazeZSzablonu(const QString &sciezka);
// Creates the database file `sciezka` as a fresh copy of the template brought up to date by the
// schema upgrade (AktualizujBaze). The upgrade runs once per process, into a file of its own
// temporary folder; later calls copy that file. Throws BladBazy.
void UtworzAktualnaBaze(const QString &sciezka);

// A fresh template database in its own temporary folder; baza() connects on first use.
class TestowaBaza
{
public:
    enum Stan { Szablon, PoAktualizacji };
    explicit TestowaBaza(const QString &nazwaPliku = QStringLiteral("qx.fdb"), Stan stan = Szablon);
    explicit TestowaBaza(Stan stan) : TestowaBaza(QStringLiteral("qx.fdb"), stan) {}
    ~TestowaBaza();
    QString sciezka() const { return m_sciezka; }
    QString katalog() const { return m_katalog.sciezka(); }
    Baza &baza();

private:
    TymczasowyKatalog m_katalog;
    QString m_sciezka;
    Baza m_baza;
};

// Fresh template databases in a folder of their own on the tests' Firebird server
// (QX_TEST_FB_SERVER, QX_TEST_FB_DIR, set by the test script), removed with the object.
class BazyNaSerwerze
{
public:
    BazyNaSerwerze();
    ~BazyNaSerwerze();
    BazyNaSerwerze(const BazyNaSerwerze &) = delete;
    BazyNaSerwerze &operator=(const BazyNaSerwerze &) = delete;
    // False when the tests have no server (the test then skips).
    static bool JestSerwer();
    // A new copy of the template named `nazwaPliku` in the folder; its location (server:path).
    // Throws BladBazy.
    QString Nowa(const QString &nazwaPliku);

private:
    QString m_folder;
    QString m_szablon;
};
