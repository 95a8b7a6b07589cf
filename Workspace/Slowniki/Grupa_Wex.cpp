#include "Slowniki/Grupa_Wex.h"

#include "Slowniki/EditGrupa_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QTableView>

TfrmGrupa::TfrmGrupa(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmGrupa"));
    Siatka()->setObjectName(QStringLiteral("dbgGrupa"));
    UstawTytul(QStringLiteral("Grupy dokumentów"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actWyjscie);
    DodajPrzycisk(actWybierz);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
    resize(400, 420);
}

QString TfrmGrupa::SqlListy() const
{
    return QStringLiteral("select * from GRUPA order by OPIS");
}

QList<KolumnaSlownika> TfrmGrupa::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("OPIS"), QStringLiteral("Opis"), TypPola::Tekst, 35),
            KolumnaUkryta(QStringLiteral("IDGRUPA"), TypPola::Liczba)};
}

QString TfrmGrupa::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO GRUPA (OPIS) VALUES (:opis)");
}

QString TfrmGrupa::SqlPopraw() const
{
    return QStringLiteral("UPDATE GRUPA SET OPIS=:opis WHERE IDGRUPA=:idgrupa");
}

QString TfrmGrupa::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM GRUPA WHERE IDGRUPA=:ID");
}

QString TfrmGrupa::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną grupę ?");
}

QString TfrmGrupa::KomunikatKasowania() const
{
    return QStringLiteral("Nie można usunąć tej grupy !");
}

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
    ZmienionoGrupy = true;
}

int PokazGrupy(bool trybWyboru)
{
    return PokazSlownik(new TfrmGrupa, trybWyboru);
}
