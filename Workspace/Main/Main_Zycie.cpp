// The main window's life: first showing, closing with the backup reminder, the database events,
// the company change, the account choice, the view changes and the grids' mouse handlers.
#include "Main/Main.h"
#include "Ustawienia/Pass_Wex.h"

#include "Aplikacja/Aplikacja.h"

#include "Baza/DM.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Baza/Schemat.h"
#include "Ustawienia/Ustawienia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

// ---- first showing ----------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *zdarzenie)
{
    QMainWindow::showEvent(zdarzenie);
    if (!m_pokazano) {
        m_pokazano = true;
        // after the window has appeared, so that the password prompt has it behind
        QMetaObject::invokeMethod(this, &TfrmMain::FormShow, Qt::QueuedConnection);
    }
}

void TfrmMain::FormShow()
{
    if (Uhl) {
        bool przyjete = false;
        {
            Polecenie polecenie(*this);
            przyjete = UslugiOkna.SprawdzHasloStartowe ? UslugiOkna.SprawdzHasloStartowe() : SprawdzHasloStartowe();
        }
        if (!przyjete) {
            KomunikatBlad(QStringLiteral("Błędne hasło."), QStringLiteral(" BŁĄD !"));
            // the program ends without the close question and the reminder
            m_zamkniete = true;
            if (UslugiOkna.ZakonczProgram)
                UslugiOkna.ZakonczProgram();
            return;
        }
        // the right password: only now the company's data is read and shown
        m_czekaNaHaslo = false;
        centralWidget()->show();
        statusBar()->show();
        OtworzBiezacyWidok();
        UstawUkladWidoku();
    }
    ZarejestrujZdarzenia();
    (RodzajWidoku() == rrRachunki ? dbgRachunek : dbgRejestr)->setFocus();
    // the maker's notices: any failure is ignored
    try {
        if (UslugiOkna.PobierzKomunikaty)
            UslugiOkna.PobierzKomunikaty();
        if (UslugiOkna.PokazKomunikat && QFile::exists(FolderRoboczy + QStringLiteral("/komunikaty/komunikat.txt"))) {
            Polecenie polecenie(*this);
            UslugiOkna.PokazKomunikat();
        }
    } catch (...) {
    }
}

bool TfrmMain::NasluchujeZdarzen() const { return IBEvents1 && IBEvents2; }

void TfrmMain::ZarejestrujZdarzenia()
{
    if (!DataModule1 || !DataModule1->IBDatabase1.Polaczona() || NasluchujeZdarzen())
        return;
    ZBledem([this] {
        IBEvents1 = std::make_unique<ZdarzeniaBazy>(DataModule1->IBDatabase1, QStringList{QStringLiteral("OdswiezRejestr")});
        IBEvents2 = std::make_unique<ZdarzeniaBazy>(DataModule1->IBDatabase1, QStringList{QStringLiteral("OdswiezRachunek")});
        connect(IBEvents1.get(), &ZdarzeniaBazy::Zdarzenie, this, &TfrmMain::IBEvents1EventAlert);
        connect(IBEvents2.get(), &ZdarzeniaBazy::Zdarzenie, this, &TfrmMain::IBEvents2EventAlert);
    });
}

// ---- closing ----------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent *zdarzenie)
{
    if (m_zamkniete) {
        zdarzenie->accept();
        return;
    }
    if (!FormCloseQuery()) {
        zdarzenie->ignore();
        return;
    }
    m_zamkniete = true;
    FormClose();
    zdarzenie->accept();
}

bool TfrmMain::FormCloseQuery()
{
    if (TrybSaldaPLN) {
        KomunikatBlad(QStringLiteral("Proszę najpierw POWRÓCIĆ z trybu pokazywnia salda!"), QStringLiteral(" BŁĄD !"));
        return false;
    }
    if (!ZamknijBezPytania) {
        Polecenie polecenie(*this);
        if (PokazKomunikat(QStringLiteral("Czy na pewno opuścić program ?"), QStringLiteral("Wyjście z programu"), 4 | 32)
            != KomunikatIdTak) {
            WrocDoSiatki();
            return false;
        }
    }
    return true;
}

void TfrmMain::FormClose()
{
    TrybPracy = RodzajWidoku();
    // a view still coming in stops (its transaction ends)
    if (m_wczytywanieRejestru)
        m_wczytywanieRejestru->Przerwij();
    if (m_wczytywanieRachunku)
        m_wczytywanieRachunku->Przerwij();
    m_rejestrOtwarty = false;
    m_rachunekOtwarty = false;
    ZapiszUklady();
    PrzypomnienieArchiwizacji();
}

void TfrmMain::PrzypomnienieArchiwizacji()
{
    const bool sieciowa = !LokalizacjaSieciowa.trimmed().isEmpty();
    if (sieciowa || ZamknijBezPytania)
        return;
    Polecenie polecenie(*this);
    // a missing file is written with today and counts as a backup today
    const QDate ostatnia = CzytajDateArchiwizacji();
    const DecyzjaArchiwizacji decyzja = DecyzjaPrzypomnienia(ostatnia, Dzisiaj(), PoIluDniachPrzypominacArchiwizacje,
                                                             CzasWymuszaniaArchiwizacji, sieciowa, ZamknijBezPytania);
    if (decyzja == DecyzjaArchiwizacji::Wymuszona) {
        WymuszonaArchiwizacja = true;
        actArchiwizacja->trigger();
        return;
    }
    if (decyzja != DecyzjaArchiwizacji::Pytanie)
        return;
    Memo1->setGeometry(centralWidget()->rect());
    Memo1->raise();
    Memo1->show();
    const bool znana = ostatnia.isValid() && ostatnia > DataZerowa();
    const QString tekst =
        (znana ? QStringLiteral("Kopia bezpieczeństwa danych (archiwizacja)\r\nnie była sporządzona od dnia ") +
                     ostatnia.toString(QLatin1String(FormatDaty))
               : QStringLiteral("Data wykonania ostatniej kopii bezpieczeństwa danych (archiwizacji) jest NIEZNANA")) +
        QStringLiteral("\r\n\r\n") + QStringLiteral("Czy wykonać archiwizację danych teraz ?");
    if (KomunikatPytanie(tekst, QStringLiteral(" PYTANIE")) == KomunikatIdTak)
        actArchiwizacja->trigger();
}

// ---- database events --------------------------------------------------------------------

void TfrmMain::IBEvents1EventAlert() { ZdarzenieBazy(rrSprzedaz); }

void TfrmMain::IBEvents2EventAlert() { ZdarzenieBazy(rrRachunki); }

namespace {

// Events within this many milliseconds of a reload make one reload together.
constexpr int OdstepZdarzen = 30;

} // namespace

void TfrmMain::ZdarzenieBazy(int rodzaj)
{
    if (rodzaj == rrRachunki)
        m_oczekujeRachunek = true;
    else
        m_oczekujeRejestr = true;
    // a burst of events makes one reload: the first event after a quiet moment reloads at once,
    // the events that follow a reload closely wait out the interval together
    if (!m_zegarZdarzen.isActive()) {
        const bool spokoj = !m_ostatniePrzeladowanie.isValid() || m_ostatniePrzeladowanie.elapsed() >= OdstepZdarzen;
        m_zegarZdarzen.start(spokoj ? 0 : OdstepZdarzen);
    }
}

void TfrmMain::ZaplanujOdswiezenie()
{
    if ((m_oczekujeRejestr || m_oczekujeRachunek) && !m_zegarZdarzen.isActive())
        m_zegarZdarzen.start(OdstepZdarzen);
}

void TfrmMain::KoniecPolecenia()
{
    WznowWczytywanie();
    ZaplanujOdswiezenie();
}

void TfrmMain::OdswiezOczekujace()
{
    if (!m_oczekujeRejestr && !m_oczekujeRachunek)
        return;
    // while a command runs, its end brings the reload
    if (m_polecenia > 0)
        return;
    // a dialog of some command is open: look again shortly
    if (QApplication::activeModalWidget()) {
        m_zegarZdarzen.start(OdstepZdarzen);
        return;
    }
    // a view still coming in is left to come in: opening it again would throw away what it read,
    // and another workstation writing more often than the load takes would never let it end.
    // The refresh at its end reads what was written since the load began.
    if (m_oczekujeRejestr && !(m_wczytywanieRejestru && m_wczytywanieRejestru->Trwa())) {
        m_oczekujeRejestr = false;
        PrzeladujRejestr();
    }
    if (m_oczekujeRachunek && !(m_wczytywanieRachunku && m_wczytywanieRachunku->Trwa())) {
        m_oczekujeRachunek = false;
        PrzeladujRachunek();
    }
    m_ostatniePrzeladowanie.start();
}

void TfrmMain::PrzeladujRejestr()
{
    // a hidden view is opened afresh when it is shown again
    if (!m_rejestrOtwarty || RodzajWidoku() == rrRachunki || !ibtRejestr || !m_wczytywanieRejestru)
        return;
    if (m_wczytywanieRejestru->Trwa()) {
        // a view still coming in is opened again in a new snapshot, from the same document: the
        // first screen again instead of the rest of the old one at once
        ZBledem([this] { OtworzRejestr(); });
        UstawDostepnoscAkcji();
        emit PrzeladowanoPoZdarzeniu(m_parametryRejestru.status);
        return;
    }
    bool odNowa = false;
    ZBledem([this, &odNowa] {
        // the refresh reads only what was written
        Polecenie polecenie(*this);
        const int id = IdBiezacegoDokumentu();
        dsRejestr->OdNowaPotrzebne();
        OdswiezRejestr(*ibtRejestr, m_parametryRejestru, *dsRejestr, m_wczytywanieRejestru->Znacznik());
        // a refresh that would read every row at once: the view is opened again in parts
        odNowa = dsRejestr->OdNowaPotrzebne();
        if (odNowa)
            return;
        const int wiersz = dsRejestr->WierszId(id);
        UstawBiezacyWiersz(dbgRejestr, wiersz >= 0 ? wiersz : 0);
    });
    // too much written for a refresh: the view opened again, from the same document
    if (odNowa)
        ZBledem([this] { OtworzRejestr(); });
    UstawDostepnoscAkcji();
    emit PrzeladowanoPoZdarzeniu(m_parametryRejestru.status);
}

void TfrmMain::PrzeladujRachunek()
{
    // an empty account view is left alone
    if (!m_rachunekOtwarty || RodzajWidoku() != rrRachunki || !ibtRachunek || !m_wczytywanieRachunku)
        return;
    if (IdBiezacejOperacji() == 0)
        return;
    if (m_wczytywanieRachunku->Trwa()) {
        ZBledem([this] { OtworzRachunek(); });
        UstawDostepnoscAkcji();
        emit PrzeladowanoPoZdarzeniu(rrRachunki);
        return;
    }
    bool odNowa = false;
    ZBledem([this, &odNowa] {
        Polecenie polecenie(*this);
        const int id = IdBiezacejOperacji();
        dsRachunek->OdNowaPotrzebne();
        OdswiezRachunek(*ibtRachunek, m_parametryRachunku, *dsRachunek, m_wczytywanieRachunku->Znacznik());
        odNowa = dsRachunek->OdNowaPotrzebne();
        if (odNowa)
            return;
        const int wiersz = dsRachunek->WierszId(id);
        UstawBiezacyWiersz(dbgRachunek, wiersz >= 0 ? wiersz : 0);
    });
    if (odNowa)
        ZBledem([this] { OtworzRachunek(); });
    UstawDostepnoscAkcji();
    emit PrzeladowanoPoZdarzeniu(rrRachunki);
}

// ---- company, account and view changes --------------------------------------------------

void TfrmMain::actZmianaFirmyExecute()
{
    Polecenie polecenie(*this);
    const int id = UslugiOkna.PokazFirmy ? UslugiOkna.PokazFirmy() : 0;
    if (id != 0) {
        IDFirma = id;
        ZBledem([this, id] {
            if (!PrzejmijDaneFirmy(id))
                return;
            IDRachunkiWal218 = 0;
            KomunikatInformacja(QStringLiteral("Wybrano firmę ") + FirmaNazwa1, QStringLiteral(" INFORMACJA"));
        });
    }
    OtworzBiezacyWidok();
    UstawUkladWidoku();
}

void TfrmMain::bbtnRachunkiWalClick()
{
    // the accounts are the company's
    if (!FirmaWybrana()) {
        WrocDoSiatki();
        return;
    }
    {
        Polecenie polecenie(*this);
        const int id = UslugiOkna.PokazRachunkiWalutowe ? UslugiOkna.PokazRachunkiWalutowe() : 0;
        if (id != 0) {
            IDRachunkiWal218 = id;
            OtworzBiezacyWidok();
            UstawUkladWidoku();
        }
    }
    // chosen or not, the keys go to the operations (the button would pass an arrow key on to
    // the view list)
    WrocDoSiatki();
}

void TfrmMain::cbRodzajDokumentuChange()
{
    if (m_czekaNaHaslo)
        return; // nothing is opened before the start-up password
    OtworzBiezacyWidok();
    UstawUkladWidoku();
    const QDate d = dtpData->date();
    DomyslnaDataDokumentu = d;
    DomyslnaDataPrzeliczenia = PoprzedniDzienRoboczy(d);
    DomyslnyTerminPlatnosci = d.addDays(7);
    (RodzajWidoku() == rrRachunki ? dbgRachunek : dbgRejestr)->setFocus();
}

void TfrmMain::Hasodostpu1Click()
{
    {
        Polecenie polecenie(*this);
        if (UslugiOkna.EdytujUstawienia)
            UslugiOkna.EdytujUstawienia();
    }
    UstawUkladWidoku();
    WrocDoSiatki();
}

void TfrmMain::BitBtn5Click() { close(); }

void TfrmMain::Wyjscie1Click() { close(); }

// ---- grids ------------------------------------------------------------------------------

void TfrmMain::dbgRejestrDblClick()
{
    if (actRozliczenie->isEnabled())
        actRozliczenie->trigger();
}

void TfrmMain::dbgRachunekDblClick() { ZaksiegujLubOdksieguj(); }

void TfrmMain::ZaksiegujLubOdksieguj()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w)
        return;
    QAction *akcja = nullptr;
    if (w->KURS == 0 && w->IDKONTRAHENT == KontrahentNieokreslony)
        akcja = actPoprawOperacje;
    else
        akcja = w->bZaksiegowany ? actOdksieguj : actZaksieguj;
    if (akcja->isEnabled())
        akcja->trigger();
}
