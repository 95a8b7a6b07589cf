/*
 * Fills the dictionary window's hooks for document groups: a visible OPIS column and a hidden
 * IDGRUPA, with add, change and delete passed to DodajGrupe, PoprawGrupe and UsunGrupe. Edytuj
 * edits only the description through EdytujGrupe, and PoZapisie raises ZmienionoGrupy after each
 * save. PokazGrupy creates the window and hands it to PokazSlownik.
 */
#include "Slowniki/Grupa_Wex.h"

#include "Slowniki/EditGrupa_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QTableView>

TfrmGrupa::TfrmGrupa(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmGrupa"));
    Siatka()->setObjectName(QStringLiteral("dbgGrupa"));
    UstawTytul(QStringLiteral("Grupy dokumentów"));
    // There is no button for correcting a group; actPopraw and actKasuj are reached from the
    // grid's menu.
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actWyjscie);
    DodajPrzycisk(actWybierz);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
    resize(400, 420);
}

void TfrmGrupa::OtworzListe(Zapytanie &q) const
{
    OtworzListeGrup(q);
}

QList<KolumnaSlownika> TfrmGrupa::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("OPIS"), QStringLiteral("Opis"), TypPola::Tekst, 35),
            KolumnaUkryta(QStringLiteral("IDGRUPA"), TypPola::Liczba)};
}

WynikZapisu TfrmGrupa::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajGrupe(tr, w.value(QStringLiteral("OPIS")).toString());
}

WynikZapisu TfrmGrupa::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawGrupe(tr, id, w.value(QStringLiteral("OPIS")).toString());
}

WynikZapisu TfrmGrupa::Usun(Transakcja &tr, int id)
{
    return UsunGrupe(tr, id);
}

QString TfrmGrupa::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną grupę ?");
}

// new and existing rows are edited alike: a new row starts from whatever OPIS it holds.
bool TfrmGrupa::Edytuj(WartosciSlownika &w, bool)
{
    QString opis = w.value(QStringLiteral("OPIS")).toString();
    if (!EdytujGrupe(opis))
        return false;
    w.insert(QStringLiteral("OPIS"), opis);
    return true;
}

void TfrmGrupa::PoZapisie()
{
    // Only set here; nothing in this file clears the flag.
    ZmienionoGrupy = true;
}

int PokazGrupy(bool trybWyboru)
{
    // the window is created here and passed, with the mode, to PokazSlownik.
    return PokazSlownik(new TfrmGrupa, trybWyboru);
}
