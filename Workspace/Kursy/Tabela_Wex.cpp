/*
 * Lists the tables of one rate-table kind through the shared dictionary window: UstawRodzaj sets
 * the kind, its name and the proposed date, and OtworzListe then lists only that kind's tables.
 * New tables and edits go through the table editor and the table functions inside the window's
 * write transaction. "Kursy walut" opens the rates of the current table, and "Pobierz z
 * Internetu", shown only for a central-bank kind's name, downloads a chosen day's table into this
 * kind.
 */
#include "Kursy/Tabela_Wex.h"

#include "Kursy/EditData_Wex.h"
#include "Kursy/EditTabela_Wex.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/SlownikKursow.h"
#include "Kursy/TabeleKursow.h"
#include "Uslugi/Komunikaty.h"

#include <QAction>
#include <QFile>
#include <QTableView>

TfrmTabela::TfrmTabela(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmTabela"));
    Siatka()->setObjectName(QStringLiteral("dbgTabela"));
    actDodaj->setText(QStringLiteral("Dodaj tabelę"));
    actKursy = new QAction(QStringLiteral("Kursy walut"), this);
    actPobierz = new QAction(QStringLiteral("Pobierz z Internetu"), this);
    addAction(actKursy);
    addAction(actPobierz);
    PolaczAkcje(actKursy, [this] { actKursyExecute(); });
    PolaczAkcje(actPobierz, [this] { actPobierzExecute(); });
    DodajAkcjeWiersza(actKursy);
    // There is no chooser mode here, so "Wybierz" is hidden.
    actWybierz->setVisible(false);
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actKursy);
    DodajPrzycisk(actPobierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actPokaz, actKasuj, nullptr, actKursy, actPobierz});
    resize(460, 420);
}

void TfrmTabela::UstawRodzaj(int idRodzajeTabel, const QString &nazwa, const QDate &defData)
{
    IDRodzajeTabel = idRodzajeTabel;
    m_nazwa = nazwa;
    DefData = defData;
    // The name is the caption and, through JestRodzajemNBP, decides whether the download is
    // offered; IDRodzajeTabel filters the list, so this call must come before the list opens.
    UstawTytul(nazwa);
}

void TfrmTabela::OtworzListe(Zapytanie &q) const
{
    OtworzListeTabel(q, IDRodzajeTabel);
}

QList<KolumnaSlownika> TfrmTabela::Kolumny() const
{
    KolumnaSlownika data = KolumnaWidoczna(QStringLiteral("DATA"), QStringLiteral("Data"), TypPola::Data, 12);
    data.wyrownanie = Qt::AlignCenter;
    return {data, KolumnaWidoczna(QStringLiteral("NUMER"), QStringLiteral("Numer tabeli"), TypPola::Tekst, 30),
            KolumnaUkryta(QStringLiteral("IDTABELA"), TypPola::Liczba)};
}

WynikZapisu TfrmTabela::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajTabeleKursow(tr, IDRodzajeTabel, w.value(QStringLiteral("DATA")).toDate(),
                             w.value(QStringLiteral("NUMER")).toString());
}

WynikZapisu TfrmTabela::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawTabeleKursow(tr, id, w.value(QStringLiteral("DATA")).toDate(),
                              w.value(QStringLiteral("NUMER")).toString());
}

WynikZapisu TfrmTabela::Usun(Transakcja &tr, int id)
{
    // the table goes with its rates, in one transaction
    return UsunTabeleKursow(id, tr);
}

QString TfrmTabela::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną tabelę ?");
}

bool TfrmTabela::Edytuj(WartosciSlownika &w, bool)
{
    QDate data = w.value(QStringLiteral("DATA")).toDate();
    QString numer = w.value(QStringLiteral("NUMER")).toString();
    if (!EdytujTabeleKursow(data, numer, false))
        return false;
    w.insert(QStringLiteral("DATA"), data);
    w.insert(QStringLiteral("NUMER"), numer);
    return true;
}

void TfrmTabela::PoOtwarciu()
{
    // Selects the last row; on an empty list this is row -1.
    UstawBiezacyWiersz(Model()->LiczbaWierszy() - 1);
}

void TfrmTabela::UstawDostepnoscAkcji()
{
    OknoSlownika::UstawDostepnoscAkcji();
    // The download's visibility is checked by name on every update, after the base has set the
    // other actions.
    actPobierz->setVisible(JestRodzajemNBP(m_nazwa));
}

void TfrmTabela::actDodajExecute()
{
    WartosciSlownika w;
    // A new table proposes DefData as its date and an empty number.
    w.insert(QStringLiteral("DATA"), DefData);
    w.insert(QStringLiteral("NUMER"), QString());
    if (!Edytuj(w, true))
        return;
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszNowy(tr, w); });
    if (!z)
        KomunikatBlad(z.komunikat);
    Odswiez();
    // After the refresh the new table is sought by its date, whether or not the save succeeded.
    Znajdz(QStringLiteral("DATA"), w.value(QStringLiteral("DATA")));
    UstawDostepnoscAkcji();
}

void TfrmTabela::actPoprawExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    const int id = IdBiezacego();
    WartosciSlownika w = WartosciBiezace();
    if (!Edytuj(w, false))
        return;
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszZmiany(tr, id, w); });
    if (!z)
        KomunikatBlad(z.komunikat);
    Odswiez();
    ZnajdzId(id);
}

void TfrmTabela::actPokazExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    QDate data = WartoscBiezacego(QStringLiteral("DATA")).toDate();
    QString numer = WartoscBiezacego(QStringLiteral("NUMER")).toString().trimmed();
    EdytujTabeleKursow(data, numer, true);
}

void TfrmTabela::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    if (KomunikatPytanieNie(PytanieKasowania()) != KomunikatIdTak)
        return;
    // The row position is kept rather than the id, so after the deletion the cursor lands on
    // whatever row now holds that position.
    const int zakladka = BiezacyWiersz();
    const int id = IdBiezacego();
    const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return Usun(tr, id); });
    if (!z)
        KomunikatBlad(z.komunikat);
    Odswiez();
    UstawBiezacyWiersz(zakladka);
    UstawDostepnoscAkcji();
}

void TfrmTabela::actKursyExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    // Caption of the rates window: the trimmed number, " z dnia " and the day.
    const QString tekst = WartoscBiezacego(QStringLiteral("NUMER")).toString().trimmed() +
                          QStringLiteral(" z dnia ") +
                          WartoscBiezacego(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    PokazKursyTabeli(IdBiezacego(), tekst, 0);
}

void TfrmTabela::actPobierzExecute()
{
    // The dialog proposes the last date used and may change it; cancelling leaves DefData as it
    // was.
    QDate data = DefData;
    if (!PodajDatePobrania(data, m_nazwa))
        return;
    DefData = data;
    // Any file at SciezkaPlikuWalut is removed before the download.
    QFile::remove(SciezkaPlikuWalut());
    const QString kod = KodPobieraniaWgNazwy(m_nazwa);
    PobierzTabeleNBP(kod, data);
    // The load runs in the window's own transaction.
    const WynikWczytaniaTabeli w = WczytajPlikWalut(IDRodzajeTabel, data, TransakcjaOkna(), OknoWczytania::Tabele);
    // A table already present for that day and any other load error each get a message; a
    // successful load shows none.
    if (w.stan == WynikWczytaniaTabeli::JuzJest)
        KomunikatBlad(QStringLiteral("Nie można pobrać tabeli kursów. Prawdopodobnie istnieje już tabela z taką "
                                     "datą. Aby wprowadzić tabelę ponownie, usuń najpierw poprzednią."));
    else if (w.stan == WynikWczytaniaTabeli::Blad)
        KomunikatBlad(w.blad);
    Odswiez();
    // The downloaded day is sought, and if it is not in the list, the last row is selected.
    if (!Znajdz(QStringLiteral("DATA"), data))
        UstawBiezacyWiersz(Model()->LiczbaWierszy() - 1);
    UstawDostepnoscAkcji();
}

void PokazTabeleRodzaju(int idRodzajeTabel, const QString &nazwa, const QDate &defData)
{
    auto *okno = new TfrmTabela;
    okno->UstawRodzaj(idRodzajeTabel, nazwa, defData);
    // The window is created without a parent and shown through PokazSlownik without chooser mode.
    PokazSlownik(okno, false);
}
