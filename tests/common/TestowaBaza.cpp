#include "TestowaBaza.h"

#include "Baza/Schemat.h"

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
    QFile::remove(sciezka);
    const QString szablon = SciezkaSzablonu();
    // a test that starts the program may delete the built template meanwhile: then the recipe
    if (QFileInfo::exists(szablon) && QFile::copy(szablon, sciezka)) {
        QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return;
    }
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
    if (!m_baza.Polaczona())
        m_baza.Polacz(m_sciezka);
    return m_baza;
}
