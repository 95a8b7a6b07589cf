#include "Slowniki/Waluta_Wex.h"

#include "Slowniki/EditWaluta_Wex.h"

#include <QTableView>

TfrmWaluta::TfrmWaluta(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmWaluta"));
    Siatka()->setObjectName(QStringLiteral("dbgWaluta"));
    UstawTytul(QStringLiteral("Waluty"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
    resize(420, 420);
}

QString TfrmWaluta::SqlListy() const
{
    return QStringLiteral("select * from WALUTA order by NAZWA");
}

QList<KolumnaSlownika> TfrmWaluta::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("NAZWA"), QStringLiteral("Waluta"), TypPola::Tekst, 30),
            KolumnaWidoczna(QStringLiteral("KOD"), QStringLiteral("Skrót"), TypPola::Tekst, 7),
            KolumnaUkryta(QStringLiteral("IDWALUTA"), TypPola::Liczba)};
}

QString TfrmWaluta::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO WALUTA (KOD,NAZWA) VALUES (:kod,:nazwa)");
}

QString TfrmWaluta::SqlPopraw() const
{
    return QStringLiteral("UPDATE WALUTA SET KOD=:kod, NAZWA=:nazwa WHERE IDWALUTA=:idwaluta");
}

QString TfrmWaluta::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM WALUTA WHERE IDWALUTA=:ID");
}

QString TfrmWaluta::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną walutę ?");
}

QString TfrmWaluta::KomunikatKasowania() const
{
    return QStringLiteral("Nie można usunąć tej waluty !");
}

bool TfrmWaluta::Edytuj(WartosciSlownika &w, bool nowy)
{
    QString kod = w.value(QStringLiteral("KOD")).toString();
    QString nazwa = w.value(QStringLiteral("NAZWA")).toString();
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
