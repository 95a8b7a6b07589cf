// The main window's commands of one subject: transfers between own accounts, corrections, the
// PLN balance and historical rates.
#include "Main/Main.h"

#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Ksiegowosc/BlokadaRachunku.h"
#include "Ksiegowosc/Korekty.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Przelewy.h"
#include "Ksiegowosc/Rachunki.h"
#include "Ksiegowosc/SaldoRachunku.h"
#include "Main/ModelRachunku.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Przelewy/Historyczne_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QInputDialog>
#include <QPushButton>
#include <QTableView>

namespace {

// Messages shared by the commands below: no company chosen, no currency account or currency
// chosen, and a number the amount parser rejected.
const QString TekstBrakFirmy = QStringLiteral("Proszę najpierw wybrać firmę.\r\nmenu: USTAWIENIA - ZMIANA FIRMY");
const QString TekstBrakRachunku = QStringLiteral("Proszę wybrać rachunek walutowy.\r\nGórny przycisk - WYBÓR RACHUNKU");
const QString TekstFormatu = QStringLiteral("Liczba w niewłaściwym formacie (przecinek/kropka dziesiętna lub litera)");

// The columns the PLN-balance view hides (and shows again when it ends).
const int KolumnySaldaPLN[] = {ModelRachunku::kbZaksiegowany, ModelRachunku::kNumer, ModelRachunku::kDebet,
                               ModelRachunku::kCredit, ModelRachunku::kWartoscPLNWyplata, ModelRachunku::ksSaldo,
                               ModelRachunku::ksRoznica, ModelRachunku::ksRoznicaRAVG, ModelRachunku::kNazwa1,
                               ModelRachunku::kKontrahMt};

} // namespace

// Connects the engine's callbacks and this window's dialog hooks to the functions that open them,
// then binds each action to its handler. The hooks are callable members that every caller tests
// for emptiness before use, so an unset hook makes its command do nothing rather than fail.
void TfrmMain::PolaczPrzelewy()
{
    // The engine asks this before a transfer; WprowadzWplatePrzelewu shows the reason and answers
    // false when no company or no currency account is chosen.
    Silnik->uslugi.PrzedPrzelewem = [this](int id) { return WprowadzWplatePrzelewu(id); };
    Silnik->uslugi.WybierzRachunekDocelowy = [](int idWaluta) { return PokazRachunkiWalutowe(true, idWaluta); };

    OknoPrzelewu = [](QString &numer, QDate &data, Money &kwota, QString &opis, int &idWaluta, int &idKontrahent) {
        return EdytujPrzelewWlasny(numer, data, kwota, false, opis, idWaluta, idKontrahent);
    };
    // The text passed in is the dialog's starting value. On cancel getText returns a null string,
    // so the caller's text is cleared and false comes back; callers must test the result, not only
    // the text.
    PodajTekstSerwisowy = [this](const QString &tytul, const QString &etykieta, QString &tekst) {
        bool ok = false;
        tekst = QInputDialog::getText(this, tytul, etykieta, QLineEdit::Normal, tekst, &ok);
        return ok;
    };
    OknoKorektyPLN = [](Money &kwota) { return PodajKorektePLN(kwota); };
    OknoKursowHistorycznych = [](int id, const QString &numer, int idWaluta, const QString &nazwa, Money avg) {
        PokazKursyHistoryczne(id, numer, idWaluta, nazwa, avg);
    };

    Obsluz(actPrzeksiegowanie2, [this] { actPrzeksiegowanie2Execute(); });
    Obsluz(actSaldoPLN, [this] { actSaldoPLNExecute(); });
    Obsluz(actSumaOperacjiNiezaks, [this] { actSumaOperacjiNiezaksExecute(); });
    Obsluz(actKorektaPLNRach, [this] { actKorektaPLNRachExecute(); });
    Obsluz(actDelokowanie, [this] { actDelokowanieExecute(); });
    Obsluz(actKorektaFifoDebet, [this] { actKorektaFifoDebetExecute(); });
    Obsluz(actKorektaFifoCredit, [this] { actKorektaFifoCreditExecute(); });
    Obsluz(actSaldoFIFOKontrola, [this] { actSaldoFIFOKontrolaExecute(); });
    Obsluz(actHistoryczne, [this] { actHistoryczneExecute(); });
}

// ---- transfers --------------------------------------------------------------------------------

void TfrmMain::actPrzeksiegowanie2Execute()
{
    if (IDFirma <= 0) {
        KomunikatBlad(TekstBrakFirmy);
        return;
    }
    if (IDRachunkiWal218 <= 0 || IDWaluta <= 0) {
        KomunikatBlad(TekstBrakRachunku);
        return;
    }
    // The date starts from the last one booked successfully, since defDataNaDrugiWlasny changes
    // only after DodajWyplatePrzelewu returns.
    DaneWyplatyPrzelewu d;
    d.DATA = defDataNaDrugiWlasny;
    d.OPIS = QStringLiteral("przelew na inny rachunek własny");
    d.IDWALUTA = IDWaluta;
    if (OknoPrzelewu && OknoPrzelewu(d.NUMER, d.DATA, d.KWOTA, d.OPIS, d.IDWALUTA, d.IDKONTRAHENT)) {
        int id = 0;
        try {
            // If the write throws, id stays 0, the date default is kept and no row is selected
            // afterwards.
            id = DodajWyplatePrzelewu(IDFirma, IDRachunkiWal218, d);
            defDataNaDrugiWlasny = d.DATA;
        } catch (const BladBazy &b) {
            KomunikatBlad(b.komunikat());
        }
        // The view is reloaded even after a failed write so the grid matches the database.
        OtworzBiezacyWidok();
        if (id != 0)
            PrzejdzDoOperacji(id);
    }
    // Runs on every path past the two checks, including a cancelled or unset dialog.
    UstawDostepnoscAkcji();
}

bool TfrmMain::WprowadzWplatePrzelewu(int idRachunek)
{
    // The argument is ignored: the checks are the same two preconditions
    // actPrzeksiegowanie2Execute uses.
    Q_UNUSED(idRachunek);
    if (IDFirma <= 0) {
        KomunikatBlad(TekstBrakFirmy);
        return false;
    }
    if (IDRachunkiWal218 <= 0 || IDWaluta <= 0) {
        KomunikatBlad(TekstBrakRachunku);
        return false;
    }
    return true;
}

// ---- balance, corrections ---------------------------------------------------------------------

void TfrmMain::actSaldoPLNExecute()
{
    bool zgodne = true;
    try {
        // False means a correction was booked during the check, per the branch below. On a
        // database error the mode is left as it was.
        zgodne = SprawdzSaldoRachunku(IDRachunkiWal218);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return;
    }
    if (!zgodne) {
        // a correction was booked: the user presses the button again
        OtworzBiezacyWidok();
        UstawDostepnoscAkcji();
        return;
    }
    // Each press flips the mode: on entering, the listed columns are hidden and kPozostalo shown;
    // on leaving, the reverse.
    const bool wlacz = !TrybSaldaPLN;
    TrybSaldaPLN = wlacz;
    for (int k : KolumnySaldaPLN)
        dbgRachunek->setColumnHidden(k, wlacz);
    dbgRachunek->setColumnHidden(ModelRachunku::kPozostalo, !wlacz);
    OtworzBiezacyWidok();
    UstawUkladWidoku();
    // Leaving the mode ends here, with no message.
    if (!wlacz)
        return;
    // checked: a value or a sum out of range is said, never shown wrapped
    for (const WierszRachunku &w : dsRachunek->Wiersze())
        WymagajPolRachunku(w, true);
    const KontekstKwot kontekst(QStringLiteral("saldo PLN rachunku walutowego"));
    // Both sums keep full precision and are rounded to 2 places only for display. With Pozostalo
    // values 10.005 and 5.004, p is 15.009 and the message shows 15.01.
    Money p = 0, v = 0;
    for (const WierszRachunku &w : dsRachunek->Wiersze()) {
        p = SumaKwot(p, w.Pozostalo);
        v = SumaKwot(v, w.WartoscPLN);
    }
    KomunikatInformacja(QStringLiteral("Dla salda równego ") + KwotaNaTekst(Zaokraglij(2, p), 2, true) +
                        QLatin1Char(' ') + KodWalutyWgID(IDWaluta) + QStringLiteral(" wartość w PLN wynosi: ") +
                        KwotaNaTekst(Zaokraglij(2, v), 2, true));
}

void TfrmMain::actSumaOperacjiNiezaksExecute()
{
    // The DEBET sum is shown as payments in ("Wpłaty") and the CREDIT sum as payments out
    // ("Wypłaty"), both in the account's currency code.
    const Money d = SumaNiezaksiegowanych(IDRachunkiWal218, QStringLiteral("DEBET"));
    const Money c = SumaNiezaksiegowanych(IDRachunkiWal218, QStringLiteral("CREDIT"));
    const QString kod = KodWalutyWgID(IDWaluta);
    KomunikatInformacja(QStringLiteral("Wpłaty: ") + KwotaNaTekst(d, 2, true) + QLatin1Char(' ') + kod +
                            QStringLiteral("\r\nWypłaty: ") + KwotaNaTekst(c, 2, true) + QLatin1Char(' ') + kod,
                        QStringLiteral("Niezaksięgowane"), 64);
}

void TfrmMain::actKorektaPLNRachExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    // An operation marked "Z" or already booked cannot take a PLN correction; each case has its
    // own message.
    if (w->ZALOKOWANY == QLatin1String("Z")) {
        KomunikatBlad(TekstKorektaZalokowana());
        return;
    }
    if (w->bZaksiegowany) {
        KomunikatBlad(TekstKorektaZaksiegowana());
        return;
    }
    const int id = w->IDRACHUNEK;
    // The dialog starts from the operation's current correction and writes the new value into
    // kwota only when accepted.
    Money kwota = w->KOREKTAPLN;
    if (!OknoKorektyPLN || !OknoKorektyPLN(kwota))
        return;
    try {
        UstawKorektePLNOperacji(id, kwota);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
    }
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

void TfrmMain::actDelokowanieExecute()
{
    // 0 means no current operation.
    const int id = IdBiezacejOperacji();
    if (id == 0)
        return;
    try {
        // False clears the flag. On a database error the method returns at once, without the
        // success message and without reloading the view.
        UstawZalokowanieOperacji(false, id);
    } catch (const BladBazy &b) {
        KomunikatBlad(b.komunikat());
        return;
    }
    KomunikatInformacja(QStringLiteral("Delokowanie wykonane"));
    OtworzBiezacyWidok();
    UstawDostepnoscAkcji();
}

namespace {

// Shared by the two FIFO correction actions: debet chooses the "FIFO 1" side, otherwise "FIFO 2",
// both for the text shown and for the value written.
void KorektaFifo(TfrmMain &okno, bool debet)
{
    // Works only in the view whose RodzajWidoku is 2.
    if (okno.RodzajWidoku() != 2)
        return;
    const int id = okno.IdBiezacejOperacji();
    if (id == 0)
        return;
    const QString nazwa = debet ? QStringLiteral("FIFO 1") : QStringLiteral("FIFO 2");
    // Outside service mode the user is warned first, and any answer other than 6 ends the command;
    // in service mode the question is skipped.
    if (!TrybSerwisowy &&
        KomunikatPytanieNie(QStringLiteral("Korekta wartości rozliczonej ") + nazwa +
                                QStringLiteral(" może\r\nbyć wykonana po konsultacji z serwisem !!\r\n\r\nCzy na pewno "
                                               "wykonać ?"),
                            QStringLiteral("Ostrzeżenie !"), 292) != 6)
        return;
    QString tekst;
    // Cancelling, an unset hook or an empty entry all end the command without a message.
    if (!okno.PodajTekstSerwisowy ||
        !okno.PodajTekstSerwisowy(QStringLiteral("Korekta wartości wpłaty rozliczonej ") + nazwa,
                                  QStringLiteral("Wprowadzać nową wartość:"), tekst) ||
        tekst.isEmpty())
        return;
    Money wartosc = 0;
    // The text must parse in full with the system's decimal separator; "12.5" where a comma is
    // expected fails here with TekstFormatu.
    if (!TekstNaKwoteDokladnie(tekst, SeparatorDziesietny(), &wartosc)) {
        KomunikatBlad(TekstFormatu);
        return;
    }
    try {
        UstawRozliczenieFIFORecznie(id, debet, wartosc);
    } catch (const BladBazy &b) {
        // a write that fails (another workstation holding the account, the operation deleted
        // meanwhile) says why: the number was right
        KomunikatBlad(b.komunikat());
    }
    // The view and actions are refreshed whether the write succeeded or not.
    okno.OtworzBiezacyWidok();
    okno.UstawDostepnoscAkcji();
}

} // namespace

void TfrmMain::actKorektaFifoDebetExecute()
{
    KorektaFifo(*this, true);
}

void TfrmMain::actKorektaFifoCreditExecute()
{
    KorektaFifo(*this, false);
}

void TfrmMain::actSaldoFIFOKontrolaExecute()
{
    if (RodzajWidoku() != 2)
        return;
    // The sign of the balance chooses which side's unsettled sum is shown; a balance of exactly 0
    // counts as non-negative and passes true.
    const Money d = SaldoRachunku(IDRachunkiWal218);
    const Money e = SumaNierozliczona(IDRachunkiWal218, d >= 0);
    KomunikatInformacja(QStringLiteral("Według rozliczeń metody FIFO aktualne saldo powinno wynosić: ") +
                        KwotaNaTekst(e, 2, true));
}

// ---- historical rates -------------------------------------------------------------------------

void TfrmMain::actHistoryczneExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    // Historical rates exist only for booked operations.
    if (!w->bZaksiegowany) {
        KomunikatBlad(QStringLiteral("Prezentacja kursów historycznych dla operacji NIEZAKSIĘGOWANEJ jest niemożliwa."));
        return;
    }
    // An unset hook makes the command do nothing. The account's description comes from
    // IDRachunkiWal218, not from the row.
    if (OknoKursowHistorycznych)
        OknoKursowHistorycznych(w->IDRACHUNEK, w->NUMER, IDWaluta, OpisRachunkuWal(IDRachunkiWal218), w->HISTORAVG);
}
