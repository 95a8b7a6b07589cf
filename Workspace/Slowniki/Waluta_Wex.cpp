/*
 * The currency dictionary built on OknoSlownika. The base window reads the list through
 * OtworzListeWalut, shows NAZWA and KOD, and keeps IDWALUTA hidden as the id. Each add, edit and
 * delete goes to the Foundation write functions, with EdytujWalute as the editor. PokazWaluty
 * creates the window and leaves showing and deleting it to PokazSlownik.
 */
#include "Slowniki/Waluta_Wex.h"

#include "Slowniki/EditWaluta_Wex.h"

#include <QTableView>

TfrmWaluta::TfrmWaluta(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmWaluta"));
    Siatka()->setObjectName(QStringLiteral("dbgWaluta"));
    UstawTytul(QStringLiteral("Waluty"));
    // Only Dodaj, Wybierz and Wyjście get buttons; Popraw and Kasuj are reached through the grid's
    // pop-up menu and their keys.
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
    resize(420, 420);
}

void TfrmWaluta::OtworzListe(Zapytanie &q) const
{
    OtworzListeWalut(q);
}

QList<KolumnaSlownika> TfrmWaluta::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("NAZWA"), QStringLiteral("Waluta"), TypPola::Tekst, 30),
            KolumnaWidoczna(QStringLiteral("KOD"), QStringLiteral("Skrót"), TypPola::Tekst, 7),
            KolumnaUkryta(QStringLiteral("IDWALUTA"), TypPola::Liczba)};
}

WynikZapisu TfrmWaluta::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajWalute(tr, w.value(QStringLiteral("KOD")).toString(), w.value(QStringLiteral("NAZWA")).toString());
}

WynikZapisu TfrmWaluta::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawWalute(tr, id, w.value(QStringLiteral("KOD")).toString(), w.value(QStringLiteral("NAZWA")).toString());
}

WynikZapisu TfrmWaluta::Usun(Transakcja &tr, int id)
{
    return UsunWalute(tr, id);
}

QString TfrmWaluta::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną walutę ?");
}

bool TfrmWaluta::Edytuj(WartosciSlownika &w, bool nowy)
{
    QString kod = w.value(QStringLiteral("KOD")).toString();
    QString nazwa = w.value(QStringLiteral("NAZWA")).toString();
    // A new row passes id 0 to the editor. On cancel `w` is left untouched and false goes back, so
    // the base window writes nothing.
    if (!EdytujWalute(kod, nazwa, nowy ? 0 : w.value(QStringLiteral("IDWALUTA")).toInt()))
        return false;
    w.insert(QStringLiteral("KOD"), kod);
    w.insert(QStringLiteral("NAZWA"), nazwa);
    return true;
}

int PokazWaluty(bool trybWyboru)
{
    return PokazSlownik(new TfrmWaluta, trybWyboru);
}
