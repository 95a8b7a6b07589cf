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

std::function<void(int)> PokazPrzedplatyKontrahenta;

namespace {

// The editor's texts: column and the longest text the column holds.
struct PoleKontrahenta
{
    const char *pole;
    int dlugosc;
    QString DaneKontrahenta::*wartosc;
};

const PoleKontrahenta PolaKontrahenta[] = {
    {"NAZWA1", 40, &DaneKontrahenta::Nazwa1},          {"NAZWA2", 40, &DaneKontrahenta::Nazwa2},
    {"ULICA", 30, &DaneKontrahenta::Ulica},            {"NUMERDOMU", 15, &DaneKontrahenta::NumerDomu},
    {"MIEJSCOWOSC", 30, &DaneKontrahenta::Miejscowosc}, {"KODPOCZTOWY", 15, &DaneKontrahenta::KodPocztowy},
    {"NIP", 20, &DaneKontrahenta::NIP},                {"KRAJ", 30, &DaneKontrahenta::Kraj},
    {"TELEFON", 30, &DaneKontrahenta::Telefon},
};

// The longest phrase filter text passed to the database, the two '%' included.
constexpr int DlugoscFrazy = 250;

QString PlikWidoku()
{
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
    Zbuduj();
}

QString TfrmKontrahent::SqlListy() const
{
    // The phrase is passed as a text of its own length, not of the column's: a phrase longer
    // than a column simply matches nothing.
    if (m_filtr)
        return QStringLiteral(
            "select * from KONTRAHENT where (Upper(NAZWA1) like cast(:SzukanaFraza as varchar(%1)) escape '\\' "
            "or Upper(NAZWA2) like cast(:SzukanaFraza as varchar(%1)) escape '\\' "
            "or Upper(MIEJSCOWOSC) like cast(:SzukanaFraza as varchar(%1)) escape '\\' "
            "or Upper(NIP) like cast(:SzukanaFraza as varchar(%1)) escape '\\' "
            "or Upper(ULICA) like cast(:SzukanaFraza as varchar(%1)) escape '\\' "
            "or Upper(INNE) like cast(:SzukanaFraza as varchar(%1)) escape '\\') and (idfirma=:idfirma) order by nazwa1,nazwa2")
            .arg(DlugoscFrazy);
    return QStringLiteral("select * from Kontrahent where idfirma=:idfirma order by nazwa1,nazwa2");
}

void TfrmKontrahent::UstawParametryListy(Zapytanie &q) const
{
    q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    if (m_filtr)
        q.UstawTekst(QStringLiteral("SzukanaFraza"),
                     WzorzecZawieraniaLike(DoWin1250(OstatniaSzukanaFraza.toUpper()), DlugoscFrazy));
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

QString TfrmKontrahent::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO KONTRAHENT (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, "
                          "KRAJ, TELEFON, IDFIRMA) VALUES (:nazwa1, :nazwa2, :ulica, :numerdomu, :miejscowosc, "
                          ":kodpocztowy, :nip, :kraj, :telefon, :idfirma)");
}

QString TfrmKontrahent::SqlPopraw() const
{
    return QStringLiteral("UPDATE KONTRAHENT SET NAZWA1=:nazwa1, NAZWA2=:nazwa2, ULICA=:ulica, NUMERDOMU=:numerdomu, "
                          "MIEJSCOWOSC=:miejscowosc, KODPOCZTOWY=:kodpocztowy, NIP=:nip, KRAJ=:kraj, "
                          "TELEFON=:telefon WHERE IDKONTRAHENT=:idkontrahent");
}

QString TfrmKontrahent::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM KONTRAHENT WHERE IDKONTRAHENT=:ID");
}

QString TfrmKontrahent::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczonego kontrahenta ?");
}

QString TfrmKontrahent::KomunikatKasowania() const
{
    return QStringLiteral("Nie można usunąć tego kontrahenta !");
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

void TfrmKontrahent::UstawParametryZapisu(Zapytanie &q, const WartosciSlownika &w, bool nowy) const
{
    // Text the WIN1250 columns cannot hold is mapped first; a mapping that lengthens it
    // (a character spelled out in several letters) must not make the write fail.
    for (const PoleKontrahenta &p : PolaKontrahenta)
        q.UstawTekst(QLatin1String(p.pole), DoWin1250(w.value(QLatin1String(p.pole)).toString()).left(p.dlugosc));
    if (nowy) {
        q.UstawInt(QStringLiteral("idfirma"), IDFirma);
        // as the CHAR column gives it back: without the blanks at the end
        QString nazwa = DoWin1250(w.value(QStringLiteral("NAZWA1")).toString()).left(40);
        while (nazwa.endsWith(QLatin1Char(' ')))
            nazwa.chop(1);
        m_nazwaNowego = nazwa;
    }
}

void TfrmKontrahent::PoZapisie()
{
    // a new contractor whose name had to be mapped is found by the name as written
    if (!m_nazwaNowego.isEmpty() && WartoscBiezacego(QStringLiteral("NAZWA1")).toString() != m_nazwaNowego)
        ZnajdzPoczatek(QStringLiteral("NAZWA1"), m_nazwaNowego);
    m_nazwaNowego.clear();
}

void TfrmKontrahent::UstawDostepnoscAkcji()
{
    OknoSlownika::UstawDostepnoscAkcji();
    actPrzedplaty->setVisible(!(WybranyRodzajDokumentu > 1 || frmRozliczenie));
}

void TfrmKontrahent::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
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
    EdytujKontrahenta(d, true);
}

void TfrmKontrahent::actWybierzExecute()
{
    OknoSlownika::actWybierzExecute();
    if (result() == QDialog::Accepted && Wynik() != 0)
        OstatniKontrahent = Wynik();
}

void TfrmKontrahent::actSzukajExecute()
{
    bool ok = false;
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
    PokazPrzedplatyKontrahenta(IdBiezacego());
}

void TfrmKontrahent::PoOtwarciu()
{
    if (OstatniKontrahent != 0)
        ZnajdzId(OstatniKontrahent);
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
    struct Sprzatanie
    {
        ~Sprzatanie() { frmKontrahent = nullptr; }
    } sprzatanie;
    return PokazSlownik(okno, trybWyboru);
}
