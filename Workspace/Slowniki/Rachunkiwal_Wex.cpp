/*
 * Fills the generic dictionary window with the own foreign-currency accounts of the company
 * IDFirma, listed by OtworzListeRachunkowWal and limited by Waluta, with a method column computed
 * from METODA. Each save turns the window's field map into a DaneRachunkuWal through DaneZWartosci
 * and hands it to the account add, change or delete routine inside the window's transaction.
 * Editing round-trips the same record through EdytujRachunekWalutowy and writes its fields back
 * into the map. PokazRachunkiWalutowe sets the currency filter before the window opens, because
 * OtworzListe reads it when the list is loaded.
 */
#include "Slowniki/Rachunkiwal_Wex.h"

#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

// The buttons are added after the button row's stretch in this order, so they sit right-aligned;
// Pokaż gets neither a button nor a menu entry here, though the base window still enables it along
// with the other row actions.
TfrmRachunkiwal::TfrmRachunkiwal(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmRachunkiwal"));
    Siatka()->setObjectName(QStringLiteral("dbgRachunkiwal"));
    UstawTytul(QStringLiteral("Rachunki walutowe"));
    setMinimumSize(715, 260);
    actDodaj->setText(QStringLiteral("Nowy rachunek"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actKasuj);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
}

// Maps the stored METODA number to its label: 0 gives "FIFO", 1 gives "LIFO", and for example 2
// gives an empty text, shown as a blank cell in the computed column.
QString TfrmRachunkiwal::TekstMetody(int metoda)
{
    switch (metoda) {
    case 0:
        return QStringLiteral("FIFO");
    case 1:
        return QStringLiteral("LIFO");
    default:
        return {};
    }
}

// Waluta is read each time the list is loaded, so a change to it shows only at the next Odswiez.
void TfrmRachunkiwal::OtworzListe(Zapytanie &q) const
{
    OtworzListeRachunkowWal(q, IDFirma, Waluta);
}

// The order here is the model's column order; hidden columns still load the values that Edytuj and
// the save routines read by name, and with IDRACHUNKIWAL and IDFIRMA hidden, the current cell
// lands in BANK.
QList<KolumnaSlownika> TfrmRachunkiwal::Kolumny() const
{
    KolumnaSlownika bank = KolumnaWidoczna(QStringLiteral("BANK"), QStringLiteral("Nazwa banku"));
    bank.piksele = 283;
    KolumnaSlownika numer = KolumnaWidoczna(QStringLiteral("NUMER"), QStringLiteral("Numer"));
    numer.piksele = 194;
    KolumnaSlownika kod = KolumnaWidoczna(QStringLiteral("KOD"), QStringLiteral("Waluta"));
    kod.piksele = 56;
    kod.wyrownanie = Qt::AlignCenter;
    KolumnaSlownika metoda = KolumnaUkryta(QStringLiteral("sMetoda"));
    metoda.tytul = QStringLiteral("Metoda");
    // sMetoda has no database field: Wczytaj calls this for each fetched row instead of reading a
    // column, so the label follows that row's METODA wherever that column stands in the list.
    metoda.wyliczenie = [](const Zapytanie &q) { return QVariant(TekstMetody(q.Int("METODA"))); };
    KolumnaSlownika saldo = KolumnaUkryta(QStringLiteral("SALDOPOCZ"), TypPola::Kwota);
    saldo.tytul = QStringLiteral("Saldo początkowe");
    KolumnaSlownika kurs = KolumnaUkryta(QStringLiteral("KURSPOCZ"), TypPola::Kwota);
    // KURSPOCZ is an integer amount that KwotaNaTekst shows with four decimal places instead of
    // the column's default.
    kurs.miejsc = 4;
    return {KolumnaUkryta(QStringLiteral("IDRACHUNKIWAL"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("IDFIRMA"), TypPola::Liczba),
            bank,
            numer,
            kod,
            metoda,
            saldo,
            KolumnaUkryta(QStringLiteral("IDWALUTA"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("DATA"), TypPola::Data),
            KolumnaWidoczna(QStringLiteral("OPIS"), QStringLiteral("Opis")),
            kurs,
            KolumnaUkryta(QStringLiteral("JEDNOSTKAPOCZ"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("METODA"), TypPola::Liczba)};
}

namespace {

// Builds the record from a map keyed by upper-case field names; a missing key yields an empty
// text, 0 or an invalid date. IDFIRMA is not taken, because callers pass the company separately.
DaneRachunkuWal DaneZWartosci(const WartosciSlownika &w)
{
    DaneRachunkuWal d;
    d.NUMER = w.value(QStringLiteral("NUMER")).toString();
    d.BANK = w.value(QStringLiteral("BANK")).toString();
    d.IDWALUTA = w.value(QStringLiteral("IDWALUTA")).toInt();
    d.DATA = w.value(QStringLiteral("DATA")).toDate();
    d.OPIS = w.value(QStringLiteral("OPIS")).toString();
    d.SALDOPOCZ = w.value(QStringLiteral("SALDOPOCZ")).toLongLong();
    d.KURSPOCZ = w.value(QStringLiteral("KURSPOCZ")).toLongLong();
    d.JEDNOSTKAPOCZ = w.value(QStringLiteral("JEDNOSTKAPOCZ")).toInt();
    d.METODA = w.value(QStringLiteral("METODA")).toInt();
    return d;
}

} // namespace

// New accounts always go to the current company IDFirma, whatever IDFIRMA the map holds.
WynikZapisu TfrmRachunkiwal::ZapiszNowy(Transakcja &tr, const WartosciSlownika &w)
{
    return DodajRachunekWal(tr, IDFirma, DaneZWartosci(w));
}

WynikZapisu TfrmRachunkiwal::ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w)
{
    // the row's own company (the current one: the list shows no other)
    return PoprawRachunekWal(tr, id, w.value(QStringLiteral("IDFIRMA")).toInt(), DaneZWartosci(w));
}

WynikZapisu TfrmRachunkiwal::Usun(Transakcja &tr, int id)
{
    return UsunRachunekWal(tr, id);
}

QString TfrmRachunkiwal::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczony rachunek ?");
}

// The starting values of a new account: today's date, zero opening balance and rate, unit 1 and
// method 0 (FIFO); IDFIRMA makes the map match a listed row, though ZapiszNowy uses IDFirma.
WartosciSlownika TfrmRachunkiwal::WartosciNowe() const
{
    WartosciSlownika w;
    w.insert(QStringLiteral("IDFIRMA"), IDFirma);
    w.insert(QStringLiteral("NUMER"), QString());
    w.insert(QStringLiteral("BANK"), QString());
    w.insert(QStringLiteral("IDWALUTA"), 0);
    w.insert(QStringLiteral("DATA"), QDate::currentDate());
    w.insert(QStringLiteral("OPIS"), QString());
    w.insert(QStringLiteral("SALDOPOCZ"), QVariant::fromValue<qlonglong>(0));
    w.insert(QStringLiteral("KURSPOCZ"), QVariant::fromValue<qlonglong>(0));
    w.insert(QStringLiteral("JEDNOSTKAPOCZ"), 1);
    w.insert(QStringLiteral("METODA"), 0);
    return w;
}

// Returns false when the editor is cancelled, leaving w untouched, so actDodajExecute or
// actPoprawExecute stop before any save. The editor's second argument is true when an existing row
// is being changed. IDFIRMA and the row id stay as they were in w.
bool TfrmRachunkiwal::Edytuj(WartosciSlownika &w, bool nowy)
{
    DaneRachunkuWal d = DaneZWartosci(w);
    if (!EdytujRachunekWalutowy(d, !nowy))
        return false;
    w.insert(QStringLiteral("NUMER"), d.NUMER);
    w.insert(QStringLiteral("BANK"), d.BANK);
    w.insert(QStringLiteral("IDWALUTA"), d.IDWALUTA);
    w.insert(QStringLiteral("DATA"), d.DATA);
    w.insert(QStringLiteral("OPIS"), d.OPIS);
    // Amounts go back as qlonglong, the type Wczytaj stores for Kwota columns, so DaneZWartosci
    // reads them the same way at save time.
    w.insert(QStringLiteral("SALDOPOCZ"), QVariant::fromValue<qlonglong>(d.SALDOPOCZ));
    w.insert(QStringLiteral("KURSPOCZ"), QVariant::fromValue<qlonglong>(d.KURSPOCZ));
    w.insert(QStringLiteral("JEDNOSTKAPOCZ"), d.JEDNOSTKAPOCZ);
    w.insert(QStringLiteral("METODA"), d.METODA);
    return true;
}

// Otworz calls this after the rows are loaded: the current row moves to the account
// IDRachunkiWal218 when it is listed; otherwise the first row stays current.
void TfrmRachunkiwal::PoOtwarciu()
{
    ZnajdzId(IDRachunkiWal218);
    // the title gradient of the main window's grids, with their thin light separators (a style
    // sheet background alone leaves the platform's heavy frame around every section)
    const QString linia = Siatka()->palette().color(QPalette::Mid).name();
    // %1 takes the palette's mid colour, so the separators follow the active palette.
    Siatka()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, "
                       "stop:1 #fecda0); border: none; border-right: 1px solid %1; border-bottom: 1px solid %1; "
                       "padding: 2px 4px; }")
            .arg(linia));
}

// PokazSlownik owns and deletes the window. Waluta must be set before that call, because Otworz
// loads the list inside it. The chooser title replaces the one set in the constructor.
int PokazRachunkiWalutowe(bool trybWyboru, int idWaluta)
{
    auto *okno = new TfrmRachunkiwal;
    okno->Waluta = idWaluta;
    if (trybWyboru)
        okno->UstawTytul(QStringLiteral("Wybierz rachunek własny do wprowadzenia operacji"));
    return PokazSlownik(okno, trybWyboru);
}
