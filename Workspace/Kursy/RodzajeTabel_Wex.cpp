/*
 * Lists the rate-table kinds through the shared dictionary window and saves new names, renames and
 * deletions through the kind functions inside the window's write transaction. Before renaming or
 * deleting, RodzajChroniony is asked about the current row's id and name, and the action stops
 * with an error when it holds. The "Tabele kursów" action opens the tables of the current kind.
 */
#include "Kursy/RodzajeTabel_Wex.h"

#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/SlownikKursow.h"
#include "Uslugi/Komunikaty.h"

#include <QAction>
#include <QTableView>

TfrmRodzajeTabel::TfrmRodzajeTabel(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmRodzajeTabel"));
    Siatka()->setObjectName(QStringLiteral("dbgRodzajeTabel"));
    UstawTytul(QStringLiteral("Rodzaje tabel kursów"));
    // Clears the edit action's shortcut in this window.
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

void TfrmRodzajeTabel::OtworzListe(Zapytanie &q) const
{
    OtworzListeRodzajowTabel(q);
}

QList<KolumnaSlownika> TfrmRodzajeTabel::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("NAZWA"), QStringLiteral("Rodzaj tabeli kursów"), TypPola::Tekst, 34),
            KolumnaUkryta(QStringLiteral("IDRODZAJETABEL"), TypPola::Liczba)};
}

WynikZapisu TfrmRodzajeTabel::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajRodzajTabeli(tr, w.value(QStringLiteral("NAZWA")).toString());
}

WynikZapisu TfrmRodzajeTabel::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawRodzajTabeli(tr, id, w.value(QStringLiteral("NAZWA")).toString());
}

WynikZapisu TfrmRodzajeTabel::Usun(Transakcja &tr, int id)
{
    return UsunRodzajTabeli(tr, id);
}

QString TfrmRodzajeTabel::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczony rodzaj tabeli kursów ?");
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
    // A failed save only shows its message; the list is refreshed either way and the cursor moved
    // to the first name starting with the typed one.
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszNowy(tr, w); });
    if (!z)
        KomunikatBlad(z.komunikat);
    Odswiez();
    ZnajdzPoczatek(QStringLiteral("NAZWA"), w.value(QStringLiteral("NAZWA")).toString());
    UstawDostepnoscAkcji();
}

void TfrmRodzajeTabel::actPoprawExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    const int id = IdBiezacego();
    // The check comes before the editor opens, so a protected kind is never offered for editing.
    if (RodzajChroniony(id, WartoscBiezacego(QStringLiteral("NAZWA")).toString())) {
        KomunikatBlad(QString::fromUtf16(TekstNiePoprawiajRodzaju));
        return;
    }
    WartosciSlownika w = WartosciBiezace();
    if (!Edytuj(w, false))
        return;
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszZmiany(tr, id, w); });
    if (!z)
        KomunikatBlad(z.komunikat);
    Odswiez();
    // The edited row is sought again by its id, since its name may have changed.
    ZnajdzId(id);
}

void TfrmRodzajeTabel::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    // Only an unprotected kind reaches the base deletion.
    if (RodzajChroniony(IdBiezacego(), WartoscBiezacego(QStringLiteral("NAZWA")).toString())) {
        KomunikatBlad(QString::fromUtf16(TekstNieUsuwajRodzaju));
        return;
    }
    OknoSlownika::actKasujExecute();
}

void TfrmRodzajeTabel::actTabelaExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    // The kind's trimmed name becomes the tables window's caption, and today becomes the date
    // proposed there.
    PokazTabeleRodzaju(IdBiezacego(), WartoscBiezacego(QStringLiteral("NAZWA")).toString().trimmed(),
                       QDate::currentDate());
}

int WybierzRodzajTabeli(bool wybor)
{
    return PokazSlownik(new TfrmRodzajeTabel, wybor);
}
