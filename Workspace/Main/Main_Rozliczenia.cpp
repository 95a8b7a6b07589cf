// The main window's commands of one subject: settlements of documents and operations, prepayments.
#include "Main/Main.h"
#include "Ksiegowosc/Ksiegowanie.h"

#include "Ksiegowosc/Rozliczenia.h"
#include "Operacje/HakiOperacji.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"

#include <QAction>

namespace {

const QString TekstBrakKursu = QStringLiteral("Nie można rozliczyć tego dokumentu, ponieważ\r\nnie wprowadzono dla "
                                              "niego kursu waluty.\r\n\r\nWciśnij POPRAW i wprowadź kurs waluty.");

// The prepayments of a register (sales 0, purchases 1) of one contractor, or of all (1).
void PokazPrzedplaty(int idKontrahent, int rodzaj)
{
    // The plus, minus and date outputs are required arguments of PokazRozliczenia and are
    // discarded here.
    Money plus = 0, minus = 0;
    QString daty;
    // The register kind (0 or 1) is passed shifted by one in the second argument and as-is in the
    // ninth.
    PokazRozliczenia(idKontrahent, rodzaj + 1, 0, 0, QString(), 0, 0, 1, rodzaj, 0, plus, minus, daty, 0);
}

} // namespace

void TfrmMain::PolaczRozliczenia()
{
    // Wraps a handler so that a database error clears the number of the document being settled,
    // shows the message and reloads the view and actions. Other exception types pass through
    // unchanged.
    const auto polacz = [this](QAction *a, void (TfrmMain::*obsluga)()) {
        Obsluz(a, [this, obsluga] {
            try {
                (this->*obsluga)();
            } catch (const BladBazy &b) {
                NumerRozliczanegoDokumentu.clear();
                KomunikatBlad(b.komunikat());
                OtworzBiezacyWidok();
                UstawDostepnoscAkcji();
            }
        });
    };
    polacz(actRozliczenie, &TfrmMain::actRozliczenieExecute);
    polacz(actRozliczPrzedplata, &TfrmMain::actRozliczPrzedplataExecute);
    polacz(actPrzedplaty, &TfrmMain::actPrzedplatyExecute);
    polacz(actRozliczenia, &TfrmMain::actRozliczeniaExecute);

    // WybranyRodzajDokumentu is read each time the hook is called, not when it is connected.
    PokazPrzedplatyKontrahenta = [](int idKontrahent) { PokazPrzedplaty(idKontrahent, WybranyRodzajDokumentu); };
    PokazRozliczeniaOperacji = [](const QString &numer, int idRachunek, int idWaluta, bool wyplata) {
        // Maps the flag to the window's numeric side: a payout gives 1, otherwise 0.
        PokazRozliczeniaOperacjiOkno(numer, idRachunek, idWaluta, wyplata ? 1 : 0);
    };
}

void TfrmMain::actRozliczenieExecute()
{
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    // A zero rate means none was entered, and the document cannot be settled.
    if (w->KURS == 0) {
        KomunikatBlad(TekstBrakKursu);
        return;
    }
    // copied before the question: the view may reload while it is open
    const WierszRejestru d = *w;
    // PotwierdzDokumentZalokowany may decline, which ends the command before any state is set.
    if (!PotwierdzDokumentZalokowany())
        return;
    // The trimmed number is held for as long as the settlement window is open and cleared
    // afterwards, here or in the wrapper on a database error.
    NumerRozliczanegoDokumentu = d.NUMER.trimmed();
    Money plus = 0, minus = 0;
    QString daty;
    PokazRozliczenia(d.IDKONTRAHENT, d.IDREJESTR, d.IDWALUTA, d.IDRODZAJETABEL, d.NUMER, d.NETTO, d.KURS, d.JEDNOSTKA,
                     d.STATUS, d.KOREKTAPLN, plus, minus, daty, 0);
    NumerRozliczanegoDokumentu.clear();
    // the totals as the database holds them now, whatever the window saw
    ZapiszSumyRozliczenDokumentu(d.IDREJESTR);
    OtworzBiezacyWidok();
    // The reload loses the selection, so the document is found again by its id.
    PrzejdzDoDokumentu(d.IDREJESTR);
    UstawDostepnoscAkcji();
}

void TfrmMain::actRozliczPrzedplataExecute()
{
    const WierszRejestru *w = BiezacyDokument();
    if (!w)
        return;
    if (w->KURS == 0) {
        KomunikatBlad(TekstBrakKursu);
        return;
    }
    // Exact equality: a document settled up to the last unit is reported and not opened.
    if (w->ROZLICZONE == w->NETTO) {
        KomunikatInformacja(QStringLiteral("Dokument ") + w->NUMER.trimmed() + QStringLiteral(" jest już rozliczony."));
        return;
    }
    const WierszRejestru d = *w;
    const int rodzaj = RodzajWidoku();
    // the remaining amount from the settlements as they stand
    const KontekstKwot kontekst(QStringLiteral("rozliczenia dokumentu ") + d.NUMER.trimmed());
    // The remainder is the net amount minus the sum of settlements read now; for a net amount of
    // 1000 with 400 settled, 600 is offered.
    const Money pozostalo = RoznicaKwot(d.NETTO, SumaRozliczen(d.IDREJESTR));
    Money plus = 0, minus = 0;
    QString daty;
    bool przeslano = false;
    // The window sets przeslano when it has sent something to the document.
    PokazRozliczenia(d.IDKONTRAHENT, rodzaj + 1, d.IDWALUTA, 0, d.NUMER, pozostalo, 0, 1, rodzaj, 0, plus, minus, daty,
                     d.IDREJESTR, &przeslano);
    OtworzBiezacyWidok();
    // After a transfer the document's own settlement follows at once, if it can be found again
    // after the reload; that method repeats the rate check and the lock question.
    if (przeslano && PrzejdzDoDokumentu(d.IDREJESTR))
        actRozliczenieExecute();
    UstawDostepnoscAkcji();
}

void TfrmMain::actPrzedplatyExecute()
{
    // the prepayments of the register shown (the account view has none)
    const int rodzaj = RodzajWidoku();
    // Other view kinds, such as the account view, do nothing.
    if (rodzaj == rrSprzedaz || rodzaj == rrZakupy)
        PokazPrzedplaty(1, rodzaj);
}

void TfrmMain::actRozliczeniaExecute()
{
    const WierszRachunku *op = BiezacaOperacja();
    if (!op)
        return;
    // A value of 0 or less means nothing from this operation was settled.
    if (op->KWOTADOROZLICZ <= 0) {
        KomunikatInformacja(QStringLiteral("Z tej operacji nie wykonano żadnego rozliczenia dokumentu/faktury."));
        return;
    }
    // The side is 1 when DEBET does not exceed CREDIT; for DEBET 0 and CREDIT 500, and also for
    // equal values, the window gets 1.
    PokazRozliczeniaOperacjiOkno(op->NUMER, op->IDRACHUNEK, IDWaluta, op->DEBET <= op->CREDIT ? 1 : 0);
}
