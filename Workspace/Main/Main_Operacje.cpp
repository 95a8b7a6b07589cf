// The main window's commands of one subject: account operations: editor, add, edit, delete, move, search, descriptions.
#include "Main/Main.h"

#include "Baza/Schemat.h"
#include "Dialogi/WspolneDialogi.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/SaldoRachunku.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/ModelRachunku.h"
#include "Operacje/Dopisz.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/HakiOperacji.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Narzedzia.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

// Global hook used by actKasujOperacjeExecute, which calls it only when it holds a target, with
// the operation's number and id, the account's currency id, and whether the credit side is at
// least the debit side.
std::function<void(const QString &, int, int, bool)> PokazRozliczeniaOperacji;

namespace {

const QString TekstBrakFirmy = QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY");
const QString TekstBrakRachunku = QStringLiteral("Proszę wybrać rachunek walutowy.\r\nGórny przycisk - WYBÓR RACHUNKU");
const QString TekstEdytowanaPoprawa = QStringLiteral(
    "Poprawianie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na innym stanowisku.");
const QString TekstEdytowanaPrzesuniecie = QStringLiteral(
    "Przesunięcie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie edytuje ją na innym stanowisku.");
// Appended to both refusals in actPoprawOperacjeExecute that withdraw a change to an operation
// whose amount already settled documents.
const QString DalszyCiagWycofania = QStringLiteral(
    "\r\n\r\nJeżeli ta zmiana jest konieczna i uzasadniona, to proszę najpierw usunąć odnośne rozliczenia "
    "dokumentów/faktur.\r\n\r\nMożna łatwo sprawdzić jakie dokumenty zostały rozliczone z tej operacji:\r\n- prawy "
    "przycisk myszy na operacji i wybrać \"ROZLICZENIA WYKONANE Z TEJ OPERACJI\"");

// Shows the text in a report window 300 high and szerokosc wide (600 unless given), in 12-point
// Tahoma, with kolor passed through KolorBGR.
void PokazBlad(const QString &tekst, quint32 kolor, int szerokosc = 600)
{
    PokazRaportTekstowy(QString(), tekst, QStringLiteral("BŁĄD"), szerokosc, 300, QStringLiteral("Tahoma"), 12,
                        KolorBGR(kolor));
}

// Releases the soft lock and lets the commands follow the view, whatever happens.
class StrazEdycji
{
public:
    StrazEdycji(TfrmMain &okno, int id) : m_okno(okno), m_id(id) {}
    // Runs on every way out of actPoprawOperacjeExecute once the lock is held, early returns
    // included. A BladBazy while unlocking is only reported, so it does not leave the destructor,
    // and the commands' availability is refreshed afterwards in either case.
    ~StrazEdycji()
    {
        try {
            m_okno.UstawZalokowanieOperacji(false, m_id);
        } catch (const BladBazy &b) {
            KomunikatBlad(b.komunikat());
        }
        m_okno.UstawDostepnoscAkcji();
    }

private:
    // Held by reference, so the window must outlive the guard; it does, as the guard is a local of
    // one of the window's methods.
    TfrmMain &m_okno;
    int m_id;
};

} // namespace

void TfrmMain::PolaczOperacje()
{
    // Prefills the dialog with the given phrase. On cancel the phrase is left as it was and false
    // is returned, which keeps actSzukajExecute out of search mode.
    PodajSzukanaFraze = [this](QString &fraza) {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Wyszukiwanie operacji"),
                                                QStringLiteral("Podaj szukaną frazę lub jej część:"), QLineEdit::Normal,
                                                fraza, &ok);
        if (ok)
            fraza = t;
        return ok;
    };
    Obsluz(actDodajOperacje, [this] { actDodajOperacjeExecute(); });
    Obsluz(actPoprawOperacje, [this] { actPoprawOperacjeExecute(); });
    Obsluz(actKasujOperacje, [this] { actKasujOperacjeExecute(); });
    Obsluz(actPrzesunUP, [this] { actPrzesunUPExecute(); });
    Obsluz(actSzukaj, [this] { actSzukajExecute(); });
    Obsluz(actOpisy, [this] { actOpisyExecute(); });
}

bool TfrmMain::UstawZalokowanieOperacji(bool zalokuj, int idRachunek)
{
    // The scope operator is needed because the member of the same name would otherwise hide the
    // free function.
    return ::UstawZalokowanieOperacji(zalokuj, idRachunek);
}

void TfrmMain::actDodajOperacjeExecute()
{
    try {
        // The account's balance is checked before the editor opens. A failed check reloads the
        // view and ends the command without entering anything.
        if (!SprawdzSaldoRachunku(IDRachunkiWal218)) {
            OtworzBiezacyWidok();
            UstawDostepnoscAkcji();
            return;
        }
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return;
    }
    // One pass enters and stores one new operation. Passes repeat only while continuous entry was
    // on when the last one was saved; any failure, missing company or account, or a cancelled
    // editor ends the loop.
    for (;;) {
        if (IDFirma <= 0) {
            KomunikatBlad(TekstBrakFirmy);
            return;
        }
        if (IDRachunkiWal218 <= 0 || IDWaluta <= 0) {
            KomunikatBlad(TekstBrakRachunku);
            return;
        }
        // The previous number is offered again only when repeating the mark is enabled; the last
        // description, lokOpis, is always offered.
        if (!PowtarzajOznaczenieOperacji)
            lokNumer.clear();
        DaneOperacji d;
        d.NUMER = lokNumer;
        d.DATA = DomyslnaDataOperacji;
        // The transfer date starts at the working day before the operation's default date.
        d.DATAPRZELI = PoprzedniDzienRoboczy(DomyslnaDataOperacji);
        d.KURS = 0;
        d.JEDNOSTKA = 1;
        d.IDRODZAJETABEL = defIDRodzajTabel;
        d.IDWALUTA = IDWaluta;
        // The last contractor is suggested only when that option is on; otherwise 0 is used.
        d.IDKONTRAHENT = PodpowiadajKontrahenta ? defIDKontrahent : 0;
        d.OPIS = lokOpis;
        d.NIEOBLICZAJ = QStringLiteral("N");
        // Cancelling the editor ends the loop before anything is stored.
        if (!EdytujOperacje(d, false, true)) {
            UstawDostepnoscAkcji();
            return;
        }
        // The entered date, number and description become the defaults for the next pass even if
        // the insert below fails.
        DomyslnaDataOperacji = d.DATA;
        lokNumer = d.NUMER.trimmed();
        lokOpis = d.OPIS.trimmed();
        const bool ciagle = CiagleWprowadzanieDokumentow;
        try {
            WstawOperacje(IDFirma, IDRachunkiWal218, d);
        } catch (const BladBazy &b) {
            // a posting at another workstation meanwhile, or the database's refusal: nothing stored
            KomunikatBlad(b.komunikat());
            OtworzBiezacyWidok();
            UstawDostepnoscAkcji();
            return;
        }
        // The contractor and table type become defaults only after a successful insert.
        defIDKontrahent = d.IDKONTRAHENT;
        defIDRodzajTabel = d.IDRODZAJETABEL;
        OtworzBiezacyWidok();
        // Selects the last row after the reload, e.g. index 11 when the view has 12 rows.
        UstawBiezacyWiersz(dbgRachunek, dsRachunek->rowCount() - 1);
        UstawDostepnoscAkcji();
        if (!ciagle)
            return;
    }
}

void TfrmMain::actPoprawOperacjeExecute()
{
    // Null when no row is current; the command then does nothing.
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    const int id = w->IDRACHUNEK;
    bool zaksiegowana = false;
    int rachunek = 0;
    // Refused when another operation refers to this one through DOIDRACHUNEK, or when this one
    // refers to an operation that still exists. A non-zero result from ZnajdzOperacje counts as
    // found.
    if (ZnajdzOperacje(QStringLiteral("DOIDRACHUNEK"), id, zaksiegowana, rachunek) != 0 ||
        (w->DOIDRACHUNEK > 0 && ZnajdzOperacje(QStringLiteral("IDRACHUNEK"), w->DOIDRACHUNEK, zaksiegowana, rachunek) != 0)) {
        KomunikatBlad(QStringLiteral("Z tą operacją powiązany jest już przelew z/na inny rachunek.\r\nPoprawianie "
                                     "niemożliwe. Proszę usunąć obie operacje i wprowadzić ponownie."));
        return;
    }
    // A DOIDRACHUNEK of -1 is refused with its own message.
    if (w->DOIDRACHUNEK == -1) {
        KomunikatBlad(QStringLiteral("To jest operacja przelewu środków na inny rachunek własny. Poprawianie "
                                     "niemożliwe. Można go usunąć i wprowadzić ponownie."));
        return;
    }
    if (IDFirma <= 0) {
        KomunikatBlad(TekstBrakFirmy);
        return;
    }
    if (IDRachunkiWal218 <= 0) {
        KomunikatBlad(TekstBrakRachunku);
        return;
    }
    // the lock is taken only where no other workstation holds it
    if (w->ZALOKOWANY == QLatin1String("Z") || !UstawZalokowanieOperacji(true, id)) {
        KomunikatBlad(TekstEdytowanaPoprawa);
        return;
    }
    // From here on, every return releases the lock through the guard.
    StrazEdycji straz(*this, id);

    // the operation as stored now, not as the view loaded it
    StanOperacji s;
    // A failed read is reported as a conflict between workstations, and the view is reloaded so
    // that it shows the stored state.
    if (!CzytajOperacje(id, s)) {
        KomunikatBlad(TekstKonfliktuStanowisk(id));
        OtworzBiezacyWidok();
        return;
    }
    // Set before the editor opens, so they change even when the edit is cancelled.
    lokNumer = s.dane.NUMER;
    lokOpis = s.dane.OPIS;
    DaneOperacji d = s.dane;
    // An unknown contractor is replaced by the last one used. Only in that case is a zero table
    // type also filled from the default.
    if (d.IDKONTRAHENT == KontrahentNieokreslony) {
        d.IDKONTRAHENT = defIDKontrahent;
        if (d.IDRODZAJETABEL == 0)
            d.IDRODZAJETABEL = defIDRodzajTabel;
    }
    if (s.zaksiegowana)
        KomunikatInformacja(QStringLiteral("Operacja jest już zaksięgowana, więc dostępna będzie edycja tylko "
                                           "niektórych informacji."));
    // A posted operation opens in the editor's restricted mode. Cancelling returns, and the guard
    // unlocks.
    if (!EdytujOperacje(d, s.zaksiegowana))
        return;

    if (s.KWOTADOROZLICZ > 0) {
        // The side is taken as credit >= debit. Example: debit 100, credit 0 before and debit 0,
        // credit 100 after gives false then true, so the change is withdrawn.
        const bool wyplataPrzed = s.dane.CREDIT >= s.dane.DEBET;
        const bool wyplataPo = d.CREDIT >= d.DEBET;
        if (wyplataPrzed != wyplataPo) {
            PokazBlad(QStringLiteral("Zamienione zostały strony tej operacji, a wcześniej z jej kwoty rozliczono już "
                                     "faktury/dokumenty. Ta zmiana zostaje więc WYCOFANA.") +
                          DalszyCiagWycofania,
                      0xFFAEFF);
            return;
        }
        // Example: 500 already settled, and the new debit plus credit is 400, so the change is
        // withdrawn. A total equal to the settled amount is accepted.
        if (s.KWOTADOROZLICZ > __int128(d.DEBET) + d.CREDIT) { // exact: the sum may leave 64 bits
            PokazBlad(QStringLiteral("Zmniejszono wartość operacji, a wcześniej z jej kwoty rozliczono już "
                                     "faktury/dokumenty. Ta zmiana zostaje więc WYCOFANA.") +
                          DalszyCiagWycofania,
                      0xD7D7FF);
            return;
        }
    }
    try {
        // Receives both the stored state and the edited data.
        PoprawOperacje(s, d);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        OtworzBiezacyWidok();
        return;
    }
    defIDKontrahent = d.IDKONTRAHENT;
    defIDRodzajTabel = d.IDRODZAJETABEL;
    OtworzBiezacyWidok();
    // The operation is found again by id after the reload, not by row.
    PrzejdzDoOperacji(id);
}

void TfrmMain::actKasujOperacjeExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    // The row is copied so that every later step reads the values as they were when the command
    // started.
    const WierszRachunku op = *w;
    if (op.bZaksiegowany) {
        KomunikatBlad(QStringLiteral("Nie można usuwać zaksięgowanej operacji."));
        return;
    }
    if (op.ZALOKOWANY == QLatin1String("Z")) {
        KomunikatBlad(QStringLiteral("Usunięcie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie "
                                     "edytuje ją na innym stanowisku."));
        return;
    }
    // every question first; the deletion comes after the last Yes, in one transaction
    bool usunZrodlo = false, usunPowiazane = false;
    bool zaksiegowana = false;
    int rachunek = 0;
    // This operation names a source transfer. A posted source only raises a warning and stays;
    // otherwise the user decides whether it goes too.
    if (op.DOIDRACHUNEK > 0 &&
        ZnajdzOperacje(QStringLiteral("IDRACHUNEK"), op.DOIDRACHUNEK, zaksiegowana, rachunek) != 0) {
        if (zaksiegowana)
            KomunikatOstrzezenie(QStringLiteral("Z tą operacją związany jest ZAKSIĘGOWANY już przelew z rachunku:\r\n") +
                                 OpisRachunkuWal(rachunek));
        else
            usunZrodlo = KomunikatPytanie(QStringLiteral("Z tą operacją związany jest przelew z rachunku: \r\n") +
                                          OpisRachunkuWal(rachunek) +
                                          QStringLiteral("\r\nCzy również usunąć i tamten przelew ?")) == 6;
    }
    // An operation marked "Y" is looked up as the source that other operations refer to through
    // DOIDRACHUNEK.
    if (op.NIEOBLICZAJ == QLatin1String("Y") &&
        ZnajdzOperacje(QStringLiteral("DOIDRACHUNEK"), op.IDRACHUNEK, zaksiegowana, rachunek) != 0) {
        if (zaksiegowana)
            KomunikatOstrzezenie(QStringLiteral("Z tą operacją związany jest ZAKSIĘGOWANY już przelew na rachunek:\r\n") +
                                 OpisRachunkuWal(rachunek));
        else
            usunPowiazane = KomunikatPytanie(QStringLiteral("Z tą operacją związany jest przelew na rachunek: \r\n") +
                                             OpisRachunkuWal(rachunek) +
                                             QStringLiteral("\r\nCzy również usunąć i tamten przelew ?")) == 6;
    }
    // Only a warning: the deletion itself still depends on the final question. The settlements are
    // shown only when the hook holds a target.
    if (op.KWOTADOROZLICZ > 0) {
        KomunikatBlad(QStringLiteral("Z tej operacji zostało wcześniej wykonane rozliczenie dokumentów/faktur, więc "
                                     "jeżeli usunięta będzie ta operacja, to należy później usunąć również i "
                                     "powiązane z nią rozliczenia."),
                      QStringLiteral("OSTRZEŻENIE !"));
        if (KomunikatPytanie(QStringLiteral("Czy pokazać rozliczenia wykonane z tej operacji ?")) == 6 &&
            PokazRozliczeniaOperacji)
            PokazRozliczeniaOperacji(op.NUMER, op.IDRACHUNEK, IDWaluta, op.CREDIT >= op.DEBET);
    }
    if (KomunikatPytanieNie(QStringLiteral("Czy usunąć zaznaczoną operację ?")) != 6) {
        UstawDostepnoscAkcji();
        return;
    }
    // Example: removing index 4 of 5 rows leaves 4 rows, and qBound turns 4 into 3, so the last
    // row is selected.
    const int wiersz = BiezacyWierszRachunku();
    try {
        UsunOperacjeRachunku(op.IDRACHUNEK, usunZrodlo, usunPowiazane);
    } catch (const KonfliktStanowisk &k) {
        KomunikatBlad(k.komunikat());
    } catch (const BladBazy &) {
        KomunikatBlad(QStringLiteral("Nie można usunąć tej operacji !"));
    }
    OtworzBiezacyWidok();
    if (dsRachunek->rowCount() > 0)
        UstawBiezacyWiersz(dbgRachunek, qBound(0, wiersz, dsRachunek->rowCount() - 1));
    UstawDostepnoscAkcji();
}

void TfrmMain::actPrzesunUPExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    // Quick checks against the loaded row. PrzesunOperacjeWczesniej checks again against the
    // database and reports its reason through the result.
    if (w->ZALOKOWANY == QLatin1String("Z")) {
        KomunikatBlad(TekstEdytowanaPrzesuniecie);
        return;
    }
    if (w->bZaksiegowany) {
        KomunikatBlad(QStringLiteral("Nie można przesuwać operacji zaksięgowanej."));
        return;
    }
    const int id = w->IDRACHUNEK;
    const int wiersz = BiezacyWierszRachunku();
    // If the call itself returns Brak, that is reported as a conflict between workstations.
    WynikPrzesuniecia wynik = WynikPrzesuniecia::Brak;
    try {
        wynik = PrzesunOperacjeWczesniej(id);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        OtworzBiezacyWidok();
        UstawDostepnoscAkcji();
        return;
    }
    switch (wynik) {
    case WynikPrzesuniecia::Przesunieto:
        break;
    case WynikPrzesuniecia::Pierwsza:
        KomunikatInformacja(QStringLiteral("Ta operacja już jest pierwsza w tym dniu."));
        break;
    case WynikPrzesuniecia::Zaksiegowana:
        KomunikatBlad(QStringLiteral("Nie można przesuwać operacji zaksięgowanej."));
        break;
    case WynikPrzesuniecia::Zalokowana:
        KomunikatBlad(TekstEdytowanaPrzesuniecie);
        break;
    case WynikPrzesuniecia::PoprzedniaZaksiegowana:
        KomunikatBlad(QStringLiteral("Przesunięcie niemożliwe. Operacja poprzednia w tym dniu jest już zaksięgowana."));
        break;
    case WynikPrzesuniecia::PoprzedniaZalokowana:
        KomunikatBlad(QStringLiteral("Przesunięcie tej operacji jest teraz niemożliwe, ponieważ ktoś inny właśnie "
                                     "edytuje operację poprzednią na innym stanowisku."));
        break;
    case WynikPrzesuniecia::Rozliczona:
        PokazBlad(QStringLiteral("Zamiany kolejności operacji w ramach jednego dnia nie może być zrealizowana. "
                                 "\r\nPowód: wcześniej z przynajmniej jednej z tych operacji rozliczono już "
                                 "faktury/dokumenty. \r\n\r\nJeżeli ta zmiana jest konieczna i uzasadniona, to proszę "
                                 "najpierw usunąć odnośne rozliczenia dokumentów/faktur.\r\n\r\nMożna łatwo sprawdzić "
                                 "jakie dokumenty zostały rozliczone z danej operacji:\r\n- prawy przycisk myszy na "
                                 "operacji i wybrać \"ROZLICZENIA WYKONANE Z TEJ OPERACJI\""),
                  0xBFFFBF, 750);
        break;
    case WynikPrzesuniecia::Brak:
        KomunikatBlad(TekstKonfliktuStanowisk(id));
        break;
    }
    OtworzBiezacyWidok();
    // Nothing is selected when the operation was at row 0.
    if (wynik == WynikPrzesuniecia::Przesunieto && wiersz > 0)
        UstawBiezacyWiersz(dbgRachunek, wiersz - 1); // the moved operation stands one row higher
    UstawDostepnoscAkcji();
}

void TfrmMain::actSzukajExecute()
{
    // The same command enters search mode or, when already in it, returns to the full view.
    if (!TrybSzukania()) {
        // The last phrase is offered again. With no phrase hook set, the command does nothing.
        QString fraza = OstatniaSzukanaFraza;
        if (!PodajSzukanaFraze || !PodajSzukanaFraze(fraza))
            return;
        OstatniaSzukanaFraza = fraza;
        // kept with the view's parameters, so that a reload after a database event keeps it
        m_parametryRachunku.szukanaFraza = fraza;
        QFont f = bbtnSzukaj->font();
        f.setBold(true);
        bbtnSzukaj->setFont(f);
        bbtnSzukaj->setText(QStringLiteral("Powrót"));
        bbtnSzukaj->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        {
            // The wait cursor lasts only for the reload, and ends with the block's scope.
            KursorOczekiwania klepsydra;
            OtworzBiezacyWidok();
        }
        // An empty result leaves nothing selected; otherwise the last found row is selected.
        if (dsRachunek->rowCount() > 0)
            UstawBiezacyWiersz(dbgRachunek, dsRachunek->rowCount() - 1);
        UstawDostepnoscAkcji();
        return;
    }
    // Leaving search restores the button's plain look and icon. Clearing the stored phrase makes
    // the reload show every operation again.
    QFont f = bbtnSzukaj->font();
    f.setBold(false);
    bbtnSzukaj->setFont(f);
    bbtnSzukaj->setIcon(actSzukaj->icon());
    bbtnSzukaj->setText(QStringLiteral("Szukaj"));
    m_parametryRachunku.szukanaFraza.clear();
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

void TfrmMain::actOpisyExecute() { EdytujOpisyOperacji(); }
