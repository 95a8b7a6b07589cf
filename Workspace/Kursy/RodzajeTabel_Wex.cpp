#include "Kursy/RodzajeTabel_Wex.h"

#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/TabeleKursow.h"
#include "Uslugi/Komunikaty.h"

#include <QAction>
#include <QTableView>

TfrmRodzajeTabel::TfrmRodzajeTabel(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmRodzajeTabel"));
    Siatka()->setObjectName(QStringLiteral("dbgRodzajeTabel"));
    UstawTytul(QStringLiteral("Rodzaje tabel kursów"));
    actPopraw->setShortcut(QKeySequence());
    actTabela = new QAction(QStringLiteral("Tabele kursów"), this);
    addAction(actTabela);
    PolaczAkcje(actTabela, [this] { actTabelaExecute(); });
    DodajAkcjeWiersza(actTabela);
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actTabela);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj, nullptr, actTabela});
    resize(420, 380);
}

QString TfrmRodzajeTabel::SqlListy() const
{
    return QStringLiteral("select * from RODZAJETABEL order by nazwa");
}

QList<KolumnaSlownika> TfrmRodzajeTabel::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("NAZWA"), QStringLiteral("Rodzaj tabeli kursów"), TypPola::Tekst, 34),
            KolumnaUkryta(QStringLiteral("IDRODZAJETABEL"), TypPola::Liczba)};
}

QString TfrmRodzajeTabel::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO RODZAJETABEL (NAZWA) VALUES (:nazwa)");
}

QString TfrmRodzajeTabel::SqlPopraw() const
{
    return QStringLiteral("UPDATE RODZAJETABEL SET NAZWA=:nazwa WHERE IDRODZAJETABEL=:idrodzajetabel");
}

QString TfrmRodzajeTabel::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM RODZAJETABEL WHERE IDRODZAJETABEL=:ID");
}

QString TfrmRodzajeTabel::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczony rodzaj tabeli kursów ?");
}

QString TfrmRodzajeTabel::KomunikatKasowania() const
{
    return QStringLiteral("Nie można usunąć zaznaczonego rodzaju tabeli !");
}

bool TfrmRodzajeTabel::Edytuj(WartosciSlownika &w, bool)
{
    QString nazwa = w.value(QStringLiteral("NAZWA")).toString();
    if (!EdytujRodzajTabeli(nazwa))
        return false;
    w.insert(QStringLiteral("NAZWA"), nazwa);
    return true;
}

void TfrmRodzajeTabel::actDodajExecute()
{
    WartosciSlownika w;
    w.insert(QStringLiteral("NAZWA"), QString());
    if (!Edytuj(w, true))
        return;
    const bool ok = WykonajZapis(SqlDodaj(), [&](Zapytanie &q) { UstawParametrySlownika(q, w); });
    if (!ok)
        KomunikatBlad(QStringLiteral("Nie można wprowadzić takiej nazwy."));
    Odswiez();
    ZnajdzPoczatek(QStringLiteral("NAZWA"), w.value(QStringLiteral("NAZWA")).toString());
    UstawDostepnoscAkcji();
}

void TfrmRodzajeTabel::actPoprawExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    if (JestRodzajemNBP(WartoscBiezacego(QStringLiteral("NAZWA")).toString())) {
        KomunikatBlad(QStringLiteral("Nie można poprawiać tego rodzaju tabeli."));
        return;
    }
    const int id = IdBiezacego();
    WartosciSlownika w = WartosciBiezace();
    if (!Edytuj(w, false))
        return;
    const bool ok = WykonajZapis(SqlPopraw(), [&](Zapytanie &q) {
        UstawParametrySlownika(q, w);
        q.UstawInt(QStringLiteral("IDRODZAJETABEL"), id);
    });
    if (!ok)
        KomunikatBlad(QStringLiteral("Nie można zmienić nazwy na zadaną."));
    Odswiez();
    ZnajdzId(id);
}

void TfrmRodzajeTabel::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    if (JestRodzajemNBP(WartoscBiezacego(QStringLiteral("NAZWA")).toString())) {
        KomunikatBlad(QStringLiteral("Nie można usunąć tego rodzaju tabeli."));
        return;
    }
    OknoSlownika::actKasujExecute();
}

void TfrmRodzajeTabel::actTabelaExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    PokazTabeleRodzaju(IdBiezacego(), WartoscBiezacego(QStringLiteral("NAZWA")).toString().trimmed(),
                       QDate::currentDate());
}

int WybierzRodzajTabeli(bool wybor)
{
    return PokazSlownik(new TfrmRodzajeTabel, wybor);
}
