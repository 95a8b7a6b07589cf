/*
 * Lists the rates of one table in a dictionary window (OknoSlownika) whose overrides supply the
 * columns, the query filtered by IdTabela, and the add, change and delete calls that the base
 * class runs in a transaction. Editing goes through EdytujKursWaluty, with values carried in a
 * WartosciSlownika keyed by column name. When IDWaluta is above 0, the first show posts FormShow,
 * which starts adding that currency's rate at once.
 */
#include "Kursy/Kurs_Wex.h"

#include "Kursy/EditKurs_Wex.h"
#include "Kursy/SlownikKursow.h"
#include "Uslugi/Komunikaty.h"

#include <QTableView>
#include <QTimer>

TfrmKurs::TfrmKurs(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmKurs"));
    Siatka()->setObjectName(QStringLiteral("dbgKurs"));
    // Hides the choose action, so the window offers no pick-and-return.
    actWybierz->setVisible(false);
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actKasuj);
    DodajPrzycisk(actWyjscie);
    // The grid menu also has Pokaz, which has no toolbar button.
    UstawMenuSiatki({actDodaj, actPopraw, actPokaz, actKasuj});
    resize(520, 460);
}

void TfrmKurs::OtworzListe(Zapytanie &q) const
{
    OtworzListeKursow(q, IdTabela);
}

QList<KolumnaSlownika> TfrmKurs::Kolumny() const
{
    KolumnaSlownika jedn = KolumnaWidoczna(QStringLiteral("JEDNOSTKA"), QStringLiteral("Jedn."), TypPola::Liczba, 8);
    jedn.wyrownanie = Qt::AlignRight | Qt::AlignVCenter;
    KolumnaSlownika kurs = KolumnaWidoczna(QStringLiteral("KURS"), QStringLiteral("Kurs"), TypPola::Kwota, 12);
    // Four decimals, matching the rate editor.
    kurs.miejsc = 4;
    kurs.wyrownanie = Qt::AlignRight | Qt::AlignVCenter;
    return {KolumnaWidoczna(QStringLiteral("NAZWA"), QStringLiteral("Nazwa waluty"), TypPola::Tekst, 26),
            KolumnaWidoczna(QStringLiteral("KOD"), QStringLiteral("Kod"), TypPola::Tekst, 5),
            jedn,
            kurs,
            KolumnaUkryta(QStringLiteral("IDKURS"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("IDWALUTA"), TypPola::Liczba)};
}

WynikZapisu TfrmKurs::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajKurs(tr, IdTabela, w.value(QStringLiteral("IDWALUTA")).toInt(),
                     w.value(QStringLiteral("KURS")).toLongLong(), w.value(QStringLiteral("JEDNOSTKA")).toInt());
}

WynikZapisu TfrmKurs::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawKurs(tr, id, w.value(QStringLiteral("IDWALUTA")).toInt(), w.value(QStringLiteral("KURS")).toLongLong(),
                      w.value(QStringLiteral("JEDNOSTKA")).toInt());
}

WynikZapisu TfrmKurs::Usun(Transakcja &tr, int id)
{
    return UsunKurs(tr, id);
}

QString TfrmKurs::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczony kurs ?");
}

// The new-record flag is ignored: adding and changing open the same editor in edit mode.
bool TfrmKurs::Edytuj(WartosciSlownika &w, bool)
{
    int idWaluta = w.value(QStringLiteral("IDWALUTA")).toInt();
    Money kurs = w.value(QStringLiteral("KURS")).toLongLong();
    int jednostka = w.value(QStringLiteral("JEDNOSTKA")).toInt();
    if (!EdytujKursWaluty(idWaluta, kurs, jednostka, false))
        return false;
    w.insert(QStringLiteral("IDWALUTA"), idWaluta);
    // Stored as qlonglong so that toLongLong reads back the same Money value.
    w.insert(QStringLiteral("KURS"), QVariant::fromValue<qlonglong>(kurs));
    w.insert(QStringLiteral("JEDNOSTKA"), jednostka);
    return true;
}

void TfrmKurs::actDodajExecute()
{
    WartosciSlownika w;
    // Starts with the window's currency, rate 0 and unit 1; the zero rate keeps OK disabled until
    // a rate is typed.
    w.insert(QStringLiteral("IDWALUTA"), IDWaluta);
    w.insert(QStringLiteral("KURS"), QVariant::fromValue<qlonglong>(0));
    w.insert(QStringLiteral("JEDNOSTKA"), 1);
    if (Edytuj(w, true)) {
        // A failed save shows its message, but the list is refreshed either way.
        const WynikZapisu z = WykonajZapis([&](Transakcja &tr) { return ZapiszNowy(tr, w); });
        if (!z)
            KomunikatBlad(z.komunikat);
        Odswiez();
        // The new row is found again by its currency id.
        Znajdz(QStringLiteral("IDWALUTA"), w.value(QStringLiteral("IDWALUTA")));
    }
    UstawDostepnoscAkcji();
    // Closes after every add, whether confirmed or cancelled.
    close();
}

void TfrmKurs::actPoprawExecute()
{
    // Without a current row there is nothing to edit.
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
    // The edited row is found again by its id after the refresh.
    ZnajdzId(id);
}

void TfrmKurs::actPokazExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    int idWaluta = WartoscBiezacego(QStringLiteral("IDWALUTA")).toInt();
    Money kurs = WartoscBiezacego(QStringLiteral("KURS")).toLongLong();
    int jednostka = WartoscBiezacego(QStringLiteral("JEDNOSTKA")).toInt();
    // View mode, so the result and the written-back values are ignored.
    EdytujKursWaluty(idWaluta, kurs, jednostka, true);
}

void TfrmKurs::showEvent(QShowEvent *e)
{
    OknoSlownika::showEvent(e);
    // m_pokazane makes the automatic add run only on the first show.
    if (!m_pokazane) {
        m_pokazane = true;
        // A zero-delay timer runs FormShow after the show event returns, so the list is on screen
        // before the modal editor opens.
        QTimer::singleShot(0, this, &TfrmKurs::FormShow);
    }
}

void TfrmKurs::FormShow()
{
    if (IDWaluta > 0)
        actDodajExecute();
}

void PokazKursyTabeli(int idTabela, const QString &tekst, int idWaluta)
{
    auto *okno = new TfrmKurs;
    okno->IdTabela = idTabela;
    okno->IDWaluta = idWaluta;
    okno->UstawTytul(QStringLiteral("Tabela nr ") + tekst);
    PokazSlownik(okno, false);
}
