/*
 * Makes test databases: a fresh one from the built template file or, when that is missing, by
 * running the template's SQL recipes in name order, and an upgraded one copied from a single
 * per-process upgraded copy. TestowaBaza owns a file in its own temporary folder and connects
 * lazily; BazyNaSerwerze puts copies in a shared folder for a Firebird server named by environment
 * variables.
 */
#include "TestowaBaza.h"

#include "Baza/Schemat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SciezkaSzablonu()
{
    return QStringLiteral(QX_PROGRAM_DIR) + QStringLiteral("/qx");
}

QStringList PrzepisySzablonu()
{
    QDir dir(QStringLiteral(QX_SOURCE_DIR) + QStringLiteral("/Resources/szablon"));
    QStringList pliki;
    for (const QString &n : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        pliki << dir.filePath(n);
    return pliki;
}

void UtworzBazeZSzablonu(const QString &sciezka)
{
    // The old file goes first since QFile::copy does not overwrite.
    QFile::remove(sciezka);
    const QString szablon = SciezkaSzablonu();
    // a test that starts the program may delete the built template meanwhile: then the recipe
    if (QFileInfo::exists(szablon) && QFile::copy(szablon, sciezka)) {
        QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return;
    }
    // Clears whatever a failed copy left before the recipe builds the file anew.
    QFile::remove(sciezka);
    QString skrypt;
    for (const QString &p : PrzepisySzablonu()) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            throw BladBazy(QStringLiteral("Nie można odczytać %1").arg(p));
        skrypt += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    Baza::Utworz(sciezka);
    Baza baza;
    baza.Polacz(sciezka);
    baza.WykonajSkrypt(skrypt);
}

void UtworzAktualnaBaze(const QString &sciezka)
{
    // Both statics live for the whole process, so the template is upgraded once and each later
    // call only copies the result.
    static TymczasowyKatalog katalog;
    static const QString wzorzec = [] {
        const QString plik = katalog.sciezka(QStringLiteral("aktualna.fdb"));
        UtworzBazeZSzablonu(plik);
        Baza baza;
        baza.Polacz(plik);
        AktualizujBaze(baza);
        baza.Rozlacz();
        return plik;
    }();
    QFile::remove(sciezka);
    if (!QFile::copy(wzorzec, sciezka))
        throw BladBazy(QStringLiteral("Nie można skopiować %1 do %2").arg(wzorzec, sciezka));
    QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

TestowaBaza::TestowaBaza(const QString &nazwaPliku, Stan stan) : m_sciezka(m_katalog.sciezka(nazwaPliku))
{
    // PoAktualizacji gives the upgraded schema; any other state gives the bare template.
    if (stan == PoAktualizacji)
        UtworzAktualnaBaze(m_sciezka);
    else
        UtworzBazeZSzablonu(m_sciezka);
}

TestowaBaza::~TestowaBaza()
{
    m_baza.Rozlacz();
}

Baza &TestowaBaza::baza()
{
    // Connects on first use and again after a disconnect.
    if (!m_baza.Polaczona())
        m_baza.Polacz(m_sciezka);
    return m_baza;
}

bool BazyNaSerwerze::JestSerwer()
{
    return !qEnvironmentVariable("QX_TEST_FB_SERVER").isEmpty() && !qEnvironmentVariable("QX_TEST_FB_DIR").isEmpty();
}

BazyNaSerwerze::BazyNaSerwerze()
{
    if (!JestSerwer())
        return;
    // The counter keeps folders of several instances in one process apart: pid 4321 gives
    // bazy-4321-1, then bazy-4321-2.
    static int numer = 0;
    m_folder = qEnvironmentVariable("QX_TEST_FB_DIR")
               + QStringLiteral("/bazy-%1-%2").arg(QCoreApplication::applicationPid()).arg(++numer);
    QDir().mkpath(m_folder);
    // the server runs as its own user
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                        | QFile::ExeOther);
}

BazyNaSerwerze::~BazyNaSerwerze()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString BazyNaSerwerze::Nowa(const QString &nazwaPliku)
{
    if (m_folder.isEmpty())
        throw BladBazy(QStringLiteral("Brak serwera Firebird testów."));
    // The template is built once per instance and then copied for each name; an existing file of
    // that name is replaced.
    if (m_szablon.isEmpty()) {
        m_szablon = m_folder + QStringLiteral("/.szablon.fdb");
        UtworzBazeZSzablonu(m_szablon);
    }
    const QString plik = m_folder + QLatin1Char('/') + nazwaPliku;
    QFile::remove(plik);
    if (!QFile::copy(m_szablon, plik))
        throw BladBazy(QStringLiteral("Nie można skopiować %1 do %2").arg(m_szablon, plik));
    // Read and write for others lets the server open the copy.
    QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                    | QFile::ReadOther | QFile::WriteOther);
    // The result is a server:path connection string, such as host:/dir/bazy-4321-1/a.fdb.
    return qEnvironmentVariable("QX_TEST_FB_SERVER") + QLatin1Char(':') + plik;
}
