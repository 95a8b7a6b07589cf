/*
 * Test fixture and statement helpers over the program's database. The constructor saves the folder
 * globals, points the program at a temporary home, opens a freshly upgraded test database, runs
 * the optional script and publishes the data module as DataModule1. The destructor undoes these
 * steps in reverse. Wykonaj and Policz each run in their own transaction and commit it.
 */
#include "DaneTestowe.h"

#include "Baza/DM.h"
#include "Ustawienia/Zmienne.h"

// The folder globals are saved in the initializer list, before the body's UstawFolderyProgramu
// runs.
DaneTestowe::DaneTestowe(const QString &skrypt)
    : m_folderRoboczy(FolderRoboczy), m_folderDanych(FolderDanych)
{
    UstawFolderyProgramu(m_dom);
    m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
    m_dm = std::make_unique<TDataModule1>();
    m_dm->IBDatabase1.Polacz(m_baza->sciezka());
    if (!skrypt.isEmpty())
        m_dm->IBDatabase1.WykonajSkrypt(skrypt);
    DataModule1 = m_dm.get();
}

DaneTestowe::~DaneTestowe()
{
    // DataModule1 is cleared only while it still points at this fixture's module.
    if (DataModule1 == m_dm.get())
        DataModule1 = nullptr;
    m_dm->IBDatabase1.Rozlacz();
    m_dm.reset();
    m_baza.reset();
    FolderRoboczy = m_folderRoboczy;
    FolderDanych = m_folderDanych;
}

Baza &DaneTestowe::baza()
{
    return m_dm->IBDatabase1;
}

void Wykonaj(Baza &b, const QString &sql, const QVariantList &wartosci)
{
    Transakcja tr(b);
    Zapytanie q(tr, sql);
    for (int i = 0; i < wartosci.size(); ++i) {
        const QString nazwa = QStringLiteral("p%1").arg(i);
        const QVariant &v = wartosci.at(i);
        // Null is tested first, so a null QVariant of any type binds NULL.
        if (v.isNull())
            q.UstawNull(nazwa);
        else if (v.typeId() == QMetaType::QDate)
            q.UstawDate(nazwa, v.toDate());
        else if (v.typeId() == QMetaType::LongLong)
            q.UstawKwote(nazwa, v.toLongLong());
        else if (v.typeId() == QMetaType::Int)
            q.UstawInt(nazwa, v.toInt());
        else
            q.UstawTekst(nazwa, v.toString());
    }
    q.Wykonaj();
    tr.Commit();
}

int Policz(Baza &b, const QString &sql)
{
    Transakcja tr(b);
    Zapytanie q(tr, sql);
    q.Otworz();
    const int n = q.Int(0);
    q.Zamknij();
    tr.Commit();
    return n;
}
