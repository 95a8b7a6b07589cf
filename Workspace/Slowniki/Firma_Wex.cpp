/*
 * Fills the dictionary window's hooks for companies: the list query, the columns, and saving and
 * deleting through DodajFirme, PoprawFirme and UsunFirme. Row values move between the dictionary's
 * name-keyed values and PolaFirmy with DoPol and ZPol, and reach the database as DaneAdresowe
 * through DoZapisu. Deletion from the list goes through actKasujExecute: a refusal check, a Yes/No
 * question and the typed word KASUJ, then UsunFirme with a refresh callback. PokazFirmy builds and
 * opens the window under a wait cursor and only then runs it.
 */
#include "Slowniki/Firma_Wex.h"

#include "Slowniki/EditFirma_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTableView>
#include <QThread>

#include <memory>

namespace {

// The nine editor texts; NoweWartosciFirmy starts a new company with each of them empty.
const char *const PolaEdytora[] = {"NAZWA1", "NAZWA2", "ULICA", "NUMERDOMU", "MIEJSCOWOSC",
                                   "KODPOCZTOWY", "NIP", "KRAJ", "TELEFON"};

PolaFirmy DoPol(const WartosciSlownika &w)
{
    auto t = [&w](const char *pole) { return w.value(QString::fromLatin1(pole)).toString(); };
    PolaFirmy p;
    p.NAZWA1 = t("NAZWA1");
    p.NAZWA2 = t("NAZWA2");
    p.ULICA = t("ULICA");
    p.NUMERDOMU = t("NUMERDOMU");
    p.MIEJSCOWOSC = t("MIEJSCOWOSC");
    p.KODPOCZTOWY = t("KODPOCZTOWY");
    p.NIP = t("NIP");
    p.KRAJ = t("KRAJ");
    p.TELEFON = t("TELEFON");
    return p;
}

void ZPol(const PolaFirmy &p, WartosciSlownika &w)
{
    w.insert(QStringLiteral("NAZWA1"), p.NAZWA1);
    w.insert(QStringLiteral("NAZWA2"), p.NAZWA2);
    w.insert(QStringLiteral("ULICA"), p.ULICA);
    w.insert(QStringLiteral("NUMERDOMU"), p.NUMERDOMU);
    w.insert(QStringLiteral("MIEJSCOWOSC"), p.MIEJSCOWOSC);
    w.insert(QStringLiteral("KODPOCZTOWY"), p.KODPOCZTOWY);
    w.insert(QStringLiteral("NIP"), p.NIP);
    w.insert(QStringLiteral("KRAJ"), p.KRAJ);
    w.insert(QStringLiteral("TELEFON"), p.TELEFON);
}

DaneAdresowe DoZapisu(const WartosciSlownika &w)
{
    const PolaFirmy p = DoPol(w);
    // Brace initialisation is positional, so this order must follow the member order of
    // DaneAdresowe.
    return {p.NAZWA1, p.NAZWA2, p.ULICA, p.NUMERDOMU, p.MIEJSCOWOSC, p.KODPOCZTOWY, p.NIP, p.KRAJ, p.TELEFON};
}

WartosciSlownika NoweWartosciFirmy()
{
    WartosciSlownika w;
    // every key is present, so the editor starts blank and ZPol later overwrites the same keys.
    for (const char *pole : PolaEdytora)
        w.insert(QString::fromLatin1(pole), QString());
    return w;
}

} // namespace

TfrmFirma::TfrmFirma(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmFirma"));
    Siatka()->setObjectName(QStringLiteral("dbgFirma"));
    UstawTytul(QStringLiteral("Firmy"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actWyjscie);
    DodajPrzycisk(actWybierz);
    // Preview and delete are reached from the grid's menu only; they get no button.
    UstawMenuSiatki({actDodaj, actPopraw, actPokaz, actKasuj});
    resize(560, 420);
}

void TfrmFirma::OtworzListe(Zapytanie &q) const
{
    OtworzListeFirm(q);
}

QList<KolumnaSlownika> TfrmFirma::Kolumny() const
{
    KolumnaSlownika nazwa1 = KolumnaWidoczna(QStringLiteral("NAZWA1"), QStringLiteral("Nazwa"), TypPola::Tekst, 40);
    KolumnaSlownika nazwa2 = KolumnaWidoczna(QStringLiteral("NAZWA2"), QStringLiteral(" "), TypPola::Tekst, 40);
    // The address fields and INNE are hidden columns but still loaded, so DoPol can read a whole
    // row for preview and edit.
    QList<KolumnaSlownika> k{KolumnaUkryta(QStringLiteral("IDFIRMA"), TypPola::Liczba), nazwa1, nazwa2};
    for (const char *pole : {"ULICA", "NUMERDOMU", "MIEJSCOWOSC", "KODPOCZTOWY", "NIP", "KRAJ", "TELEFON", "INNE"})
        k.append(KolumnaUkryta(QString::fromLatin1(pole)));
    return k;
}

WynikZapisu TfrmFirma::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajFirme(tr, DoZapisu(w));
}

WynikZapisu TfrmFirma::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawFirme(tr, id, DoZapisu(w));
}

WynikZapisu TfrmFirma::Usun(Transakcja &tr, int id)
{
    // the list deletes a company in the steps of actKasujExecute; this is the same without them
    const WynikUsunieciaFirmy u = UsunFirme(tr, id, WartoscBiezacego(QStringLiteral("NAZWA1")).toString().trimmed());
    WynikZapisu w;
    w.ok = u.stan == WynikUsunieciaFirmy::Usunieta;
    w.komunikat = w.ok ? QString() : u.komunikat;
    return w;
}

QString TfrmFirma::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną firmę ?");
}

bool TfrmFirma::Edytuj(WartosciSlownika &w, bool nowy)
{
    // a new company ignores whatever came in and starts from nine empty texts.
    if (nowy)
        w = NoweWartosciFirmy();
    PolaFirmy p = DoPol(w);
    // false: editable, not preview.
    if (!EdytujFirme(p, false))
        return false;
    ZPol(p, w);
    return true;
}

void TfrmFirma::PoOtwarciu()
{
    // after loading, the list looks for the row of the company in IDFirma.
    ZnajdzId(IDFirma);
}

void TfrmFirma::actPokazExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    PolaFirmy p = DoPol(Model()->Wiersz(BiezacyWiersz()));
    // preview mode; its result is not used.
    EdytujFirme(p, true);
}

void TfrmFirma::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    const int id = IdBiezacego();
    const QString nazwa = WartoscBiezacego(QStringLiteral("NAZWA1")).toString().trimmed();
    // A non-empty text is a refusal and stops the deletion before any question; the row count and
    // IDFirma are passed along with the ID and name.
    const QString odmowa = OdmowaUsunieciaFirmy(id, nazwa, Model()->LiczbaWierszy(), IDFirma);
    if (!odmowa.isEmpty()) {
        KomunikatBlad(odmowa);
        return;
    }
    if (KomunikatPytanieNie(PytanieKasowania()) != KomunikatIdTak)
        return;
    bool ok = false;
    const QString slowo = QInputDialog::getText(this, QStringLiteral("UWAGA: usuwanie firmy !!!"),
                                                QStringLiteral("Jeżeli na pewno usunąć, to wpisz słowo KASUJ"),
                                                QLineEdit::Normal, QString(), &ok);
    // toUpper makes the word case-insensitive: "kasuj" is accepted, Cancel or any other word
    // stops.
    if (!ok || slowo.toUpper() != QLatin1String("KASUJ"))
        return;

    // the row index is kept to put the cursor back at the same position after the refresh.
    const int zakladka = BiezacyWiersz();
    // hidden first, so the company leaves the list at once; then removed, unless data still
    // refer to it
    const WynikUsunieciaFirmy w = UsunFirme(TransakcjaOkna(), id, nazwa, [this] {
        Odswiez();
        KursorOczekiwania kursor;
        QThread::msleep(2000);
    });
    Odswiez();
    // With the row gone, the same index points at the row that followed it.
    UstawBiezacyWiersz(zakladka);
    UstawDostepnoscAkcji();
    // NieUkryta is shown as an error; every other state shows its message as information.
    if (w.stan == WynikUsunieciaFirmy::NieUkryta)
        KomunikatBlad(w.komunikat);
    else
        KomunikatInformacja(w.komunikat);
}

int PokazFirmy(bool trybWyboru)
{
    std::unique_ptr<TfrmFirma> okno;
    {
        // The cursor's scope closes before exec, so the wait cursor covers only building and
        // loading.
        KursorOczekiwania kursor;
        okno = std::make_unique<TfrmFirma>();
        okno->UstawTrybWyboru(trybWyboru);
        okno->Otworz();
    }
    const int wynik = okno->exec();
    // 0 whenever the dialog is not accepted.
    return wynik == QDialog::Accepted ? okno->Wynik() : 0;
}
