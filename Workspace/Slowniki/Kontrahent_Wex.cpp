/*
 * Fills the dictionary window's hooks for contractors of the company in IDFirma. The table
 * PolaKontrahenta ties each column name to a member of DaneKontrahenta and of DaneAdresowe by
 * member pointers, so editing, preview and saving each copy the nine texts in one loop. Searching
 * stores the phrase in OstatniaSzukanaFraza and sets m_filtr, after which every list refresh uses
 * the phrase query; nothing here sets m_filtr back. Column widths are read after opening and
 * written on closing in widok.ini, and PokazKontrahentow keeps frmKontrahent pointing at the
 * window while it is shown.
 */
#include "Slowniki/Kontrahent_Wex.h"

#include "Baza/Baza.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Siatki/SzerokosciKolumn.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QDir>
#include <QInputDialog>
#include <QTableView>

// While empty, the prepayments action does nothing.
std::function<void(int)> PokazPrzedplatyKontrahenta;

namespace {

// The editor's texts: column, the editor's text and the text written.
struct PoleKontrahenta
{
    const char *pole;
    // selected with `d.*p.wartosc`, so one loop fills every member.
    QString DaneKontrahenta::*wartosc;
    QString DaneAdresowe::*zapis;
};

// A row added here reaches the editor, the preview and the save at once; matching is by name, so
// the order does not matter.
const PoleKontrahenta PolaKontrahenta[] = {
    {"NAZWA1", &DaneKontrahenta::Nazwa1, &DaneAdresowe::Nazwa1},
    {"NAZWA2", &DaneKontrahenta::Nazwa2, &DaneAdresowe::Nazwa2},
    {"ULICA", &DaneKontrahenta::Ulica, &DaneAdresowe::Ulica},
    {"NUMERDOMU", &DaneKontrahenta::NumerDomu, &DaneAdresowe::NumerDomu},
    {"MIEJSCOWOSC", &DaneKontrahenta::Miejscowosc, &DaneAdresowe::Miejscowosc},
    {"KODPOCZTOWY", &DaneKontrahenta::KodPocztowy, &DaneAdresowe::KodPocztowy},
    {"NIP", &DaneKontrahenta::NIP, &DaneAdresowe::NIP},
    {"KRAJ", &DaneKontrahenta::Kraj, &DaneAdresowe::Kraj},
    {"TELEFON", &DaneKontrahenta::Telefon, &DaneAdresowe::Telefon},
};

DaneAdresowe DoZapisu(const WartosciSlownika &w)
{
    DaneAdresowe d;
    for (const PoleKontrahenta &p : PolaKontrahenta)
        d.*p.zapis = w.value(QLatin1String(p.pole)).toString();
    return d;
}

QString PlikWidoku()
{
    // the file lies in FolderRoboczy.
    return QDir(FolderRoboczy).filePath(QStringLiteral("widok.ini"));
}

} // namespace

TfrmKontrahent::TfrmKontrahent(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmKontrahent"));
    Siatka()->setObjectName(QStringLiteral("dbgKontrahent"));
    UstawTytul(QStringLiteral("Kontrahenci"));

    actSzukaj = new QAction(QStringLiteral("Szukaj"), this);
    actPrzedplaty = new QAction(QStringLiteral("Przedpłaty kontrahenta"), this);
    addAction(actSzukaj);
    addAction(actPrzedplaty);
    PolaczAkcje(actSzukaj, [this] { actSzukajExecute(); });
    PolaczAkcje(actPrzedplaty, [this] { actPrzedplatyExecute(); });
    DodajAkcjeWiersza(actSzukaj);
    DodajAkcjeWiersza(actPrzedplaty);

    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actKasuj);
    DodajPrzycisk(actSzukaj);
    DodajPrzycisk(actPrzedplaty);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actPokaz, nullptr, actDodaj, actPopraw, actKasuj});
    resize(900, 480);
    // Zbuduj comes after every action, button and grid menu entry has been added.
    Zbuduj();
}

void TfrmKontrahent::OtworzListe(Zapytanie &q) const
{
    // Once the filter is on, every later refresh, including those after a save, keeps the phrase
    // query.
    if (m_filtr)
        OtworzKontrahentowWgFrazy(q, IDFirma, OstatniaSzukanaFraza);
    else
        OtworzListeKontrahentow(q, IDFirma);
}

QList<KolumnaSlownika> TfrmKontrahent::Kolumny() const
{
    return {KolumnaWidoczna(QStringLiteral("NAZWA1"), QStringLiteral("Nazwa"), TypPola::Tekst, 30),
            KolumnaWidoczna(QStringLiteral("NAZWA2"), QStringLiteral(" "), TypPola::Tekst, 20),
            KolumnaWidoczna(QStringLiteral("ULICA"), QStringLiteral("Ulica"), TypPola::Tekst, 20),
            KolumnaWidoczna(QStringLiteral("NUMERDOMU"), QStringLiteral("Nr"), TypPola::Tekst, 6),
            KolumnaWidoczna(QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Miejscowość"), TypPola::Tekst, 16),
            KolumnaWidoczna(QStringLiteral("KODPOCZTOWY"), QStringLiteral("Kod"), TypPola::Tekst, 7),
            KolumnaWidoczna(QStringLiteral("NIP"), QStringLiteral("NIP"), TypPola::Tekst, 13),
            KolumnaWidoczna(QStringLiteral("TELEFON"), QStringLiteral("Telefon"), TypPola::Tekst, 12),
            KolumnaWidoczna(QStringLiteral("KRAJ"), QStringLiteral("Kraj"), TypPola::Tekst, 10),
            KolumnaUkryta(QStringLiteral("INNE")),
            KolumnaUkryta(QStringLiteral("IDKONTRAHENT"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("IDFIRMA"), TypPola::Liczba)};
}

WynikZapisu TfrmKontrahent::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    // A new contractor is stored under the current IDFirma; a change is saved by its own ID with
    // no company passed.
    return DodajKontrahenta(tr, IDFirma, DoZapisu(w));
}

WynikZapisu TfrmKontrahent::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    return PoprawKontrahenta(tr, id, DoZapisu(w));
}

WynikZapisu TfrmKontrahent::Usun(Transakcja &tr, int id)
{
    return UsunKontrahenta(tr, id);
}

QString TfrmKontrahent::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczonego kontrahenta ?");
}

bool TfrmKontrahent::Edytuj(WartosciSlownika &w, bool)
{
    DaneKontrahenta d;
    for (const PoleKontrahenta &p : PolaKontrahenta)
        d.*p.wartosc = w.value(QLatin1String(p.pole)).toString();
    if (!EdytujKontrahenta(d, false))
        return false;
    for (const PoleKontrahenta &p : PolaKontrahenta)
        w.insert(QLatin1String(p.pole), d.*p.wartosc);
    return true;
}

void TfrmKontrahent::UstawDostepnoscAkcji()
{
    OknoSlownika::UstawDostepnoscAkcji();
    // Hidden when WybranyRodzajDokumentu is above 1 or frmRozliczenie is set; e.g. with 1 and no
    // frmRozliczenie it is shown.
    actPrzedplaty->setVisible(!(WybranyRodzajDokumentu > 1 || frmRozliczenie));
}

void TfrmKontrahent::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    // the base class asks and deletes.
    OknoSlownika::actKasujExecute();
    // also after the answer No
    UstawDostepnoscAkcji();
}

void TfrmKontrahent::actPokazExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    DaneKontrahenta d;
    const WartosciSlownika w = Model()->Wiersz(BiezacyWiersz());
    for (const PoleKontrahenta &p : PolaKontrahenta)
        d.*p.wartosc = w.value(QLatin1String(p.pole)).toString();
    // true: preview; the result is not used.
    EdytujKontrahenta(d, true);
}

void TfrmKontrahent::actWybierzExecute()
{
    OknoSlownika::actWybierzExecute();
    // Only an accepted, non-zero choice is remembered; PoOtwarciu later opens the list on it.
    if (result() == QDialog::Accepted && Wynik() != 0)
        OstatniKontrahent = Wynik();
}

void TfrmKontrahent::actSzukajExecute()
{
    bool ok = false;
    // The prompt starts with the last phrase; Cancel leaves the phrase and the filter as they
    // were, while OK with an empty phrase still switches the filter on.
    const QString fraza = QInputDialog::getText(this, QStringLiteral("Filtrowanie wg zadanej frazy"),
                                                QStringLiteral("Fraza z nazwy firmy, ulicy, miasta lub NIP"),
                                                QLineEdit::Normal, OstatniaSzukanaFraza, &ok);
    if (!ok)
        return;
    OstatniaSzukanaFraza = fraza;
    FiltrujKontrahentow();
}

void TfrmKontrahent::FiltrujKontrahentow()
{
    m_filtr = true;
    KursorOczekiwania kursor;
    Odswiez();
    // the filtered list stands on its last row
    UstawBiezacyWiersz(Model()->LiczbaWierszy() - 1);
}

void TfrmKontrahent::actPrzedplatyExecute()
{
    if (BiezacyWiersz() < 0 || !PokazPrzedplatyKontrahenta)
        return;
    // the callback gets the IDKONTRAHENT of the current row.
    PokazPrzedplatyKontrahenta(IdBiezacego());
}

void TfrmKontrahent::PoOtwarciu()
{
    // 0 means no contractor has been chosen yet.
    if (OstatniKontrahent != 0)
        ZnajdzId(OstatniKontrahent);
    // the widths are read only after the list is open, from the section
    // SekcjaSzerokosciKontrahenta.
    CzytajSzerokosciKolumn(Siatka(), QString::fromLatin1(SekcjaSzerokosciKontrahenta), PlikWidoku());
}

void TfrmKontrahent::PrzyZamknieciu()
{
    ZapiszSzerokosciKolumn(Siatka(), QString::fromLatin1(SekcjaSzerokosciKontrahenta), PlikWidoku());
}

int PokazKontrahentow(bool trybWyboru)
{
    auto *okno = new TfrmKontrahent;
    frmKontrahent = okno;
    // The destructor clears frmKontrahent on every way out of the function, an exception included.
    struct Sprzatanie
    {
        ~Sprzatanie() { frmKontrahent = nullptr; }
    } sprzatanie;
    // sprzatanie is destroyed after PokazSlownik returns, so frmKontrahent is valid for the whole
    // showing.
    return PokazSlownik(okno, trybWyboru);
}
