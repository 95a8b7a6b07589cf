// The main window's commands of one subject: register documents: editor, deletion, PLN correction, move, groups, sums, re-currency.
#include "Main/Main.h"

#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Dokumenty/EditPrzewalutFakt_Wex.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Dokumenty/SumaDokumentow_Wex.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/ModelRejestru.h"
#include "Raporty/Zestawienia.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

namespace {

// Shown by the add and re-currency commands when IDFirma is below 1, so no document is edited
// without a company.
const QString TekstBrakFirmy = QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY");

// Formats a date with FormatDaty for the log entries and the messages of these commands.
QString Data(const QDate &d) { return d.toString(QString::fromLatin1(FormatDaty)); }

// The amount as plain decimal text for the event log (no thousands separators).
QString KwotaDziennika(Money x) { return KwotaNaTekst(x, 2, false); }

// exact also for the lowest value, which has no positive counterpart in Money
__int128 Bezwzgledna(Money x) { return x < 0 ? -__int128(x) : __int128(x); }

} // namespace

// Each of the nine commands runs inside the wrapper below. Only BladBazy is caught there;
// OdmowaDokumentu is caught inside the commands that expect it, and any other exception leaves the
// wrapper.
void TfrmMain::PolaczDokumenty()
{
    // a database error of a command shows its message; the view is reopened after any of them
    const auto polacz = [this](QAction *a, void (TfrmMain::*obsluga)()) {
        Obsluz(a, [this, obsluga] {
            try {
                (this->*obsluga)();
            } catch (const BladBazy &b) {
                // After a database error the grid is reloaded, so it shows what the database now
                // holds, and the actions' enabled state follows the reloaded rows.
                KomunikatBlad(b.komunikat());
                OtworzBiezacyWidok();
                UstawDostepnoscAkcji();
            }
        });
    };
    polacz(actDodaj, &TfrmMain::actDodajExecute);
    polacz(actPopraw, &TfrmMain::actPoprawExecute);
    polacz(actKasuj, &TfrmMain::actKasujExecute);
    polacz(actKorektaPLN, &TfrmMain::actKorektaPLNExecute);
    polacz(actMoveSprzedazZakupy, &TfrmMain::actMoveSprzedazZakupyExecute);
    polacz(actGrupChangeAll, &TfrmMain::actGrupChangeAllExecute);
    polacz(actZbiorczeUsuwanieFaktur, &TfrmMain::actZbiorczeUsuwanieFakturExecute);
    polacz(actSumaDokumentow, &TfrmMain::actSumaDokumentowExecute);
    polacz(actPrzewalutFakt, &TfrmMain::actPrzewalutFaktExecute);
}

// Returns true when there is no current row or the row is not locked ("Z"). For a locked row it
// asks a question whose default is No, and returns true only on Yes.
bool TfrmMain::PotwierdzDokumentZalokowany()
{
    const WierszRejestru *w = BiezacyDokument();
    if (w && w->ZALOKOWANY == QLatin1String("Z"))
        return KomunikatPytanieNie(QStringLiteral("Zalokowany, czy jednak wejść ?")) == KomunikatIdTak;
    return true;
}

namespace {
// The settlement window of the document (the hook, or the settlement command on its row).
void Rozlicz(TfrmMain &o, int idRejestr)
{
    // The hook is used when set. Otherwise the settlement command runs only if PrzejdzDoDokumentu
    // found the row, so a document outside the current view opens no settlement window.
    if (o.RozliczDokument)
        o.RozliczDokument(idRejestr);
    else if (o.PrzejdzDoDokumentu(idRejestr))
        o.actRozliczenie->trigger();
}
} // namespace

// Each pass opens the editor with values remembered from the last saved document. Cancelling the
// editor, a missing company, or continuous entry being off ends the loop, and the group list is
// refilled on every way out.
void TfrmMain::actDodajExecute()
{
    for (;;) {
        if (IDFirma < 1) {
            KomunikatBlad(TekstBrakFirmy);
            break;
        }
        DaneDokumentu d;
        d.Data = DomyslnaDataDokumentu;
        d.DataPrzeli = DomyslnaDataPrzeliczenia;
        d.TerminPlatnosci = DomyslnyTerminPlatnosci;
        d.IDWaluta = DomyslnaWalutaDokumentu;
        d.IDRodzajeTabel = defIDRodzajTabel;
        // The last contractor is suggested only when PodpowiadajKontrahenta is set; otherwise the
        // field starts at 0.
        d.IDKontrahent = PodpowiadajKontrahenta ? defIDKontrahent : 0;
        d.Jednostka = 1;
        // false: a new document has no settlements. actPoprawExecute passes whether any exist.
        if (!EdytujDokument(d, cbWidokRoczny->isChecked(), false))
            break;
        // When this flag is off, the loop ends after one saved document.
        const bool ciagle = CiagleWprowadzanieDokumentow;
        int id = 0;
        {
            // If DodajDokument throws, Commit and the defaults below are skipped, and the
            // exception leaves the loop for the handler set in PolaczDokumenty.
            Transakcja tr(BazaDanych(), OpcjeZapisuDokumentu());
            id = DodajDokument(RodzajWidoku(), IDFirma, d, tr);
            tr.Commit();
        }
        // The next new document starts from these values, both in this loop and in later calls.
        DomyslnaDataDokumentu = d.Data;
        DomyslnaDataPrzeliczenia = d.DataPrzeli;
        DomyslnyTerminPlatnosci = d.TerminPlatnosci;
        defIDKontrahent = d.IDKontrahent;
        defIDRodzajTabel = d.IDRodzajeTabel;
        DomyslnaWalutaDokumentu = d.IDWaluta;
        ZapiszLogProgramu(QStringLiteral("zapisano nowy dokument"), d.Numer,
                          QStringLiteral("z dnia ") + Data(d.Data) + QStringLiteral(" kwota ") +
                              KwotaDziennika(d.Netto) + QLatin1Char(' ') + KodWalutyWgID(d.IDWaluta));
        OtworzBiezacyWidok();
        // The view is reloaded first, so the new id can be found in it.
        PrzejdzDoDokumentu(id);
        UstawDostepnoscAkcji();
        if (!ciagle)
            break;
    }
    WypelnijGrupyDokumentow();
}

void TfrmMain::actPoprawExecute()
{
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    const int id = w->IDREJESTR;
    // the editor starts from the values stored now
    DaneDokumentu d;
    Money rozliczone = 0;
    // The row may no longer exist in the database. The command then stops with KonfliktDokumentu
    // rather than editing stale values.
    if (!CzytajDokument(id, d, &rozliczone))
        throw KonfliktDokumentu();
    const DaneDokumentu odczyt = d; // a change made meanwhile elsewhere is never written over
    // An empty due date takes the remembered default, and an empty conversion date takes the
    // document date.
    if (!d.TerminPlatnosci.isValid())
        d.TerminPlatnosci = DomyslnyTerminPlatnosci;
    if (!d.DataPrzeli.isValid())
        d.DataPrzeli = d.Data;
    // The editor is told whether settlements exist, so it can treat their fields accordingly.
    if (!EdytujDokument(d, cbWidokRoczny->isChecked(), rozliczone != 0)) {
        WypelnijGrupyDokumentow();
        return;
    }
    WynikPoprawyDokumentu wynik;
    try {
        // The values read before editing go along with the new ones, for PoprawDokument to compare
        // with what is stored.
        wynik = PoprawDokument(id, d, &odczyt);
    } catch (const OdmowaDokumentu &o) {
        // A refusal saves nothing: it writes no log entry and leaves the remembered contractor
        // unchanged.
        KomunikatBlad(o.komunikat());
        OtworzBiezacyWidok();
        WypelnijGrupyDokumentow();
        return;
    }
    defIDKontrahent = d.IDKontrahent;
    ZapiszLogProgramu(QStringLiteral("poprawiono dokument"), d.Numer,
                      QStringLiteral("z dnia ") + Data(d.Data) + QStringLiteral(" kwota ") + KwotaDziennika(d.Netto) +
                          QLatin1Char(' ') + KodWalutyWgID(d.IDWaluta));
    OtworzBiezacyWidok();
    PrzejdzDoDokumentu(id);
    UstawDostepnoscAkcji();
    // the follow-ups work on the edited document by its id, in view or not
    if (wynik.ZmienionoKurs && wynik.Rozliczone != 0) {
        // A new rate changes the exchange differences of settlements already made, so they must be
        // recalculated in the settlement window.
        KomunikatInformacja(QStringLiteral("Zmieniono kurs a wcześniej dokonane były rozliczenia.\r\nTeraz zostanie "
                                           "otwarte okno ROZLICZENIA, aby zostały \r\nponownie wyliczone różnice "
                                           "kursowe."));
        Rozlicz(*this, id);
    }
    // Magnitudes are compared so negative documents work too. For example, Netto -100 with
    // Rozliczone -150 gives 100 < 150, so the window opens. Both checks can fire, which opens the
    // settlement window twice.
    if (Bezwzgledna(wynik.Netto) < Bezwzgledna(wynik.Rozliczone)) {
        KomunikatBlad(QStringLiteral("Zmniejszono wartość dokumentu do kwoty\r\nmniejszej od sumy wprowadzonych "
                                     "rozliczeń.\r\nTeraz zostanie otwarte okno ROZLICZENIA.\r\nProszę skorygować ich "
                                     "wartość."));
        Rozlicz(*this, id);
    }
    WypelnijGrupyDokumentow();
}

void TfrmMain::actKasujExecute()
{
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    const int id = w->IDREJESTR;
    // The number and date are copied now for the log entry written after deletion and reload.
    const QString numer = w->NUMER;
    const QDate data = w->DATA;
    // A settled document is refused before the confirmation question is asked.
    if (JestRozliczenieRejestru(id)) {
        KomunikatBlad(QString::fromUtf16(TekstDokumentRozliczany));
        return;
    }
    if (KomunikatPytanieNie(QStringLiteral("Czy usunąć zaznaczony dokument ?")) != KomunikatIdTak)
        return;
    // The row position is kept, so the cursor can return to the same place after the reload.
    const int wiersz = BiezacyWierszRejestru();
    try {
        // The log entry is written only when UsunDokument reports success.
        if (UsunDokument(id))
            ZapiszLogProgramu(QStringLiteral("usunięto dokument"), numer, QStringLiteral("z dnia ") + Data(data));
    } catch (const OdmowaDokumentu &o) {
        KomunikatBlad(o.komunikat());
    } catch (const BladBazy &) {
        // A database error is shown as a fixed message, not as its own text.
        KomunikatBlad(QStringLiteral("Nie można usunąć tego dokumentu !"));
    }
    OtworzBiezacyWidok();
    // The cursor stays on the same row number, or moves to the last row. For example, deleting row
    // 4 of rows 0–4 leaves 4 rows, and qMin(4, 3) = 3. An empty view passes -1.
    UstawBiezacyWiersz(dbgRejestr, qMin(wiersz, dsRejestr->rowCount() - 1));
    UstawDostepnoscAkcji();
}

void TfrmMain::actKorektaPLNExecute()
{
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    // Without a rate there is no PLN value to correct.
    if (w->KURS == 0) {
        KomunikatBlad(QStringLiteral("Nie można skorygować tego wpisu, ponieważ nie wprowadzono dla niego kursu "
                                     "waluty.\r\n\r\n\r\n\r\nWciśnij POPRAW i wprowadź kurs waluty."));
        return;
    }
    if (!PotwierdzDokumentZalokowany())
        return;
    const int id = w->IDREJESTR;
    // The dialog starts from the correction stored on the row.
    Money korekta = w->KOREKTAPLN;
    if (!PodajKorektePLN(korekta))
        return;
    const bool zmiana = UstawKorektePLNDokumentu(id, korekta);
    OtworzBiezacyWidok();
    PrzejdzDoDokumentu(id);
    UstawDostepnoscAkcji();
    Money rozliczone = 0;
    DaneDokumentu d;
    // The settled amount is read again from the database after the change, not from the reloaded
    // row, and only when the change was reported.
    if (zmiana && CzytajDokument(id, d, &rozliczone) && rozliczone != 0) {
        KomunikatInformacja(QStringLiteral("Skorygowano wartość PLN a wcześniej dokonane były rozliczenia. Teraz "
                                           "zostanie otwarte okno ROZLICZENIA, aby zostały ponownie wyliczone różnice "
                                           "kursowe."));
        Rozlicz(*this, id);
    }
}

void TfrmMain::actMoveSprzedazZakupyExecute()
{
    const int widok = RodzajWidoku();
    // Moving exists only between the sales and purchase registers. The target is always the other
    // one of the two.
    if (widok != rrSprzedaz && widok != rrZakupy)
        return;
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    // A settled document cannot be moved.
    if (w->ROZLICZONE != 0) {
        KomunikatBlad(QString::fromUtf16(TekstNieMoznaPrzeniesc));
        return;
    }
    const int id = w->IDREJESTR;
    if (id <= 0)
        return;
    const QString pytanie = QStringLiteral("Czy przenieść dokument ") + w->NUMER.trimmed() +
                            (widok == rrZakupy ? QStringLiteral(" do sprzedaży?") : QStringLiteral(" do zakupów?"));
    if (KomunikatPytanieNie(pytanie) != KomunikatIdTak)
        return;
    try {
        PrzeniesDokument(id, widok == rrZakupy ? rrSprzedaz : rrZakupy);
    } catch (const OdmowaDokumentu &o) {
        KomunikatBlad(o.komunikat());
    }
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

void TfrmMain::actGrupChangeAllExecute()
{
    if (KomunikatPytanie(QStringLiteral("Czy chcesz zmienić przynaleźność do grupy dla wszystkich widocznych "
                                        "dokumentów ?")) != KomunikatIdTak)
        return;
    // A missing hook or a group of 0 cancels the change.
    const int grupa = WyboryDokumentu.Grupa ? WyboryDokumentu.Grupa() : 0;
    if (grupa == 0)
        return;
    QList<int> idy;
    // All rows in the register model are used, which is the "visible documents" the question
    // speaks of.
    idy.reserve(dsRejestr->Wiersze().size());
    for (const WierszRejestru &w : dsRejestr->Wiersze())
        idy << w.IDREJESTR;
    UstawGrupeDokumentow(idy, grupa);
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

void TfrmMain::actZbiorczeUsuwanieFakturExecute()
{
    if (cbWidokRoczny->isChecked()) {
        KomunikatBlad(QStringLiteral("Funkcja dostępna jest wyłącznie w widoku miesięcznym!"));
        return;
    }
    // Any day shown in dtpData selects its whole month, from the first day to the last.
    const QDate od = PierwszyDzienMiesiaca(dtpData->date());
    const QDate do_ = OstatniDzienMiesiaca(dtpData->date());
    if (KomunikatPytanieNie(QStringLiteral("Usunięte zostaną wszystkie nierozliczone faktury (") +
                                cbRodzajDokumentu->currentText().trimmed() + QStringLiteral(") z okresu od ") +
                                Data(od) + QStringLiteral(" do ") + Data(do_) + QStringLiteral("\r\n\r\n") +
                                QStringLiteral("Czy usunąć ?"),
                            QStringLiteral(" OSTROŻNIE !!")) != KomunikatIdTak)
        return;
    // Answering No to the backup still leads on to the final confirmation below.
    if (KomunikatPytanie(QStringLiteral("Przed zbiorczym usuwaniem faktur zalecane jest wykonanie kopii "
                                        "bezpieczeństwa danych. Czy wykonać ją teraz?")) == KomunikatIdTak)
        actArchiwizacja->trigger();
    if (KomunikatPytanieNie(QStringLiteral("Czy na pewno usunąć nierozliczane dokumenty ??")) != KomunikatIdTak)
        return;
    try {
        // Only the current view kind and company within the month are affected.
        UsunNierozliczoneDokumenty(RodzajWidoku(), IDFirma, od, do_);
    } catch (const BladBazy &) {
        KomunikatBlad(QStringLiteral("Nie można usunąć tych dokumentu !"));
    }
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

void TfrmMain::actSumaDokumentowExecute()
{
    // checked: a sum out of range is refused with its message, never shown wrapped
    const SumyDokumentow s = SumujDokumenty(dsRejestr->Wiersze());
    PokazSumyDokumentow(s.liczba, s.wartoscPLN, s.dodatnia, s.ujemna);
}

void TfrmMain::actPrzewalutFaktExecute()
{
    if (IDFirma < 1) {
        KomunikatBlad(TekstBrakFirmy);
        WypelnijGrupyDokumentow();
        return;
    }
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    const int id = w->IDREJESTR;
    DokumentPrzewalutowania dok;
    dok.IDWalutaIn = w->IDWALUTA;
    dok.IDRodzajeTabel = w->IDRODZAJETABEL;
    // The conversion date falls back to the document date when it is empty.
    dok.DataPrzeli = w->DATAPRZELI.isValid() ? w->DATAPRZELI : w->DATA;
    dok.Kurs = w->KURS;
    dok.Jednostka = w->JEDNOSTKA;
    {
        // The scope names the document for RoznicaKwot. The amount to convert is the net value
        // minus what is already settled.
        const KontekstKwot kontekst(QStringLiteral("przewalutowanie dokumentu ") + w->NUMER.trimmed());
        dok.Kwota = RoznicaKwot(w->NETTO, w->ROZLICZONE);
    }

    // Every refusal after the row is read ends here. The early return for no current row does not.
    const auto koniec = [this] {
        UstawDostepnoscAkcji();
        WypelnijGrupyDokumentow();
    };
    if (dok.IDRodzajeTabel < 1) {
        KomunikatBlad(QStringLiteral("W tym dokumencie nie został przypisany rodzaj tabeli kursów. W takim wypadku "
                                     "jego automatyczne przewalutowanie jest niemożliwe do wykonania."));
        return koniec();
    }
    if (dok.Kwota == 0) {
        KomunikatBlad(QStringLiteral("Ten dokument jest już rozliczony!"));
        return koniec();
    }
    if (dok.Kurs == 0) {
        KomunikatBlad(TekstBrakuKursuPrzewalutowania());
        return koniec();
    }
    Money kwota = dok.Kwota;
    int idWaluta = 0;
    // The dialog may change the amount and chooses the target currency. A false result means it
    // was cancelled.
    if (!PodajKwotePrzewalutowania(dok, kwota, idWaluta))
        return koniec();
    if (idWaluta == dok.IDWalutaIn) {
        KomunikatBlad(QStringLiteral("Wybraną tę samą walutę co w dokumencie źródłowym!"));
        return koniec();
    }
    // The rate table of the document's table kind is taken for the conversion date. The target
    // currency's rate is then looked up in it.
    const TabelaKursow t = TabelaKursowWgDaty(dok.IDRodzajeTabel, dok.DataPrzeli);
    if (t.IDTabela == 0) {
        KomunikatBlad(QStringLiteral("Brak tabeli kursów na dzień ") + Data(dok.DataPrzeli));
        return koniec();
    }
    const KursTabeli kt = KursWTabeli(t.IDTabela, idWaluta);
    if (kt.IDKurs == 0) {
        KomunikatBlad(QStringLiteral("Brak kursu ") + KodWalutyWgID(idWaluta) + QStringLiteral(" w tabeli ") + t.Numer);
        return koniec();
    }
    // This refuses when the source unit or the target rate is zero.
    if (Money(dok.Jednostka) * kt.Kurs == 0) {
        KomunikatBlad(QStringLiteral("Błąd kursu jednej z walut!"));
        return koniec();
    }
    ZlecaniePrzewalutowania z;
    z.IDRejestr = id;
    z.Kwota = kwota;
    z.KursZrodla = dok.Kurs;
    z.JednostkaZrodla = dok.Jednostka;
    z.IDWaluta = idWaluta;
    z.Kurs = kt.Kurs;
    z.Jednostka = kt.Jednostka;
    z.NumerTabeli = t.Numer;
    // The default due date is passed along with the request.
    z.TerminDomyslny = DomyslnyTerminPlatnosci;
    try {
        PrzewalutujDokument(z, IDFirma);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
    }
    OtworzBiezacyWidok();
    PrzejdzDoDokumentu(id);
    koniec();
}
