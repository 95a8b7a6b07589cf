#pragma once
// The main window: the sales and purchases registers and the currency-account view, the
// commands of the whole workspace (actions, menus, pop-up menus, button panels, shortcuts) and
// their enabling, the window's life (creation, first showing, closing with the backup
// reminder), the company change, the account choice, and the database events that keep the
// views current with the other workstations.
//
// Every command works on the current row of the visible grid. A command that changes what a
// view shows calls OtworzBiezacyWidok and then UstawUkladWidoku; one that only wrote rows calls
// OtworzBiezacyWidok (which returns to the same row by its id) and UstawDostepnoscAkcji.
#include "Baza/Baza.h"
#include "Dialogi/PoleDaty.h"
#include "Widoki/DostepnoscAkcji.h"
#include "Uslugi/Typy.h"
#include "Siatki/UkladSiatki.h"
#include "Siatki/WczytywanieSiatki.h"
#include "Widoki/WidokiSQL.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class ModelRachunku;
class ModelRejestru;
class NaglowekSiatki;
class PanelSzukania;

// Windows and services of other units that the main window opens. The unit that provides one
// sets it (a test sets its own); an empty one makes its command do nothing.
struct UslugiGlownegoOkna
{
    std::function<int()> PokazFirmy;             // company list in choosing mode: chosen id or 0
    std::function<int()> PokazRachunkiWalutowe; // own accounts of every currency, choosing: id or 0
    std::function<bool()> SprawdzHasloStartowe; // start-up password prompt: true when accepted
    std::function<void()> EdytujUstawienia;     // settings dialog
    std::function<void()> PobierzKomunikaty;    // fetches the maker's current notice (may throw)
    std::function<void()> PokazKomunikat;       // the notice window (modal)
    std::function<void()> UstawDomyslnaSciezkeSOffice;
    // ends the program after a refused start-up password (default: the message loop ends)
    std::function<void()> ZakonczProgram;
};
// Filled with the program's own windows where they exist; the start-up password defaults to
// the window's own prompt.
extern UslugiGlownegoOkna UslugiOkna;

// What the backup reminder at closing does.
enum class DecyzjaArchiwizacji { Nic, Pytanie, Wymuszona };
// The reminder's decision: nothing with a network database, after a forced close or with a
// reminder interval of 0 or less; more days since the last backup than the forcing interval
// force it; more than the reminder interval ask. `ostatnia` invalid counts as never.
DecyzjaArchiwizacji DecyzjaPrzypomnienia(const QDate &ostatnia, const QDate &dzis, int poIluDniach,
                                         int czasWymuszania, bool bazaSieciowa, bool zamknietoBezPytania);

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *rodzic = nullptr);
    ~TfrmMain() override;

    // ---- views --------------------------------------------------------------------------
    // Builds and runs the current view's query (the account view also runs the one-time
    // consistency pass when due and sets IDWaluta). The view returns to the row it showed (by
    // its id) when that row is still there, else to the last row. A view of many rows shows its
    // first screen at once and reads the rest between the window's events (WczytanoWidok when
    // the last row is in); its row count is the whole view's from the start.
    void OtworzBiezacyWidok();
    // A view still coming in parts reads the rest now (a command over every row of a view does
    // so through the model's Wiersze before it starts; a command on the current row does not).
    // A failure empties the view and throws BladBazy saying so.
    void DokonczWczytywanie();
    // A view is still coming in parts. It takes no step while a command runs (Polecenie) and
    // goes on when the last one has ended.
    bool WczytujeWidok() const;
    void WznowWczytywanie();
    // Reads the account view's rows od..do_ now when they are not read yet (a command on them);
    // false after the message of a failure (the view is then empty).
    bool CzytajWierszeRachunku(int od, int do_);
    // Lays out the current view (grids, panels, menus, titles, colours, status bar, the current
    // company's data) and ends with UstawDostepnoscAkcji.
    void UstawUkladWidoku();
    // Refills the group combo when the group dictionary changed (ZmienionoGrupy).
    void WypelnijGrupyDokumentow();
    // Enables the commands by the state of the views; true when the account view has rows.
    bool UstawDostepnoscAkcji();
    void miSortujWgDatyClick();
    void miSortujWgNumeruClick();

    // The view index (0 sales, 1 purchases, 2 currency account).
    int RodzajWidoku() const;
    // Search mode of the account view: its search button does not read "Szukaj".
    bool TrybSzukania() const;
    // The state the enabling table reads.
    StanWidoku Stan() const;

    // The current rows, the rows the user sees (nullptr when the view is empty): read now when
    // the view has not read them yet.
    const WierszRejestru *BiezacyDokument() const;
    const WierszRachunku *BiezacaOperacja() const;
    int IdBiezacegoDokumentu() const;
    int IdBiezacejOperacji() const;
    // Moves the cursor to the row; false (cursor unchanged) when the row is not in the view.
    bool PrzejdzDoDokumentu(int idRejestr);
    bool PrzejdzDoOperacji(int idRachunek);
    int BiezacyWierszRejestru() const;
    int BiezacyWierszRachunku() const;

    // ---- life cycle ---------------------------------------------------------------------
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    // ---- handlers of the window's own controls ------------------------------------------
    void actZmianaFirmyExecute();
    void bbtnRachunkiWalClick();
    void cbRodzajDokumentuChange();
    void Hasodostpu1Click();
    void BitBtn5Click();
    void Wyjscie1Click();
    void dbgRejestrDblClick();
    void dbgRachunekDblClick();
    // Post, unpost or edit the current operation, by its state (the account grid's double click).
    void ZaksiegujLubOdksieguj();

    // ---- database events ----------------------------------------------------------------
    void IBEvents1EventAlert();
    void IBEvents2EventAlert();
    // Both listeners are registered (from the first showing on).
    bool NasluchujeZdarzen() const;

    // ---- commands in progress -----------------------------------------------------------
    // While a command runs (a posting, a dialog) database events are only noted; the views are
    // reloaded once, after the last command has ended. A view still coming in parts waits as well
    // (nothing changes under the command) and goes on after it. Commands connected through Obsluz
    // are covered; other long work holds a Polecenie for its time.
    class Polecenie
    {
    public:
        explicit Polecenie(TfrmMain &okno);
        ~Polecenie();
        Polecenie(const Polecenie &) = delete;
        Polecenie &operator=(const Polecenie &) = delete;

    private:
        QPointer<TfrmMain> m_okno;
    };
    bool TrwaPolecenie() const { return m_polecenia > 0; }
    // Connects a command's handler to its action, run as a Polecenie; when it ends the keys go
    // back to the view's grid (WrocDoSiatki). A command on the company's data runs only when a
    // company is chosen (FirmaWybrana).
    void Obsluz(QAction *akcja, const std::function<void()> &obsluga);
    // True when a company is chosen; else the error "Proszę najpierw wybrać firmę." is shown.
    static bool FirmaWybrana();
    // The keys back on the visible view's grid, after a command's chooser or dialog closed:
    // whatever had them before (the account button, the view list) would take the next arrow.
    void WrocDoSiatki();
    // Connects every subject's commands (the Polacz... of each Main_<subject>.cpp).
    void PolaczPolecenia();

    // The action of a name ("actZaksieguj"), nullptr when there is none.
    QAction *Akcja(const QString &nazwa) const;

    // The date "today" for the window (tests give their own).
    std::function<QDate()> Dzisiaj = [] { return QDate::currentDate(); };

    // ---- state fields shared by the commands' handlers ----------------------------------
    int IDWaluta = 0;
    int defIDKontrahent = 0;
    int defIDRodzajTabel = 0;
    QDate defDataNaDrugiWlasny;
    Money SumaDodatnia = 0;
    Money SumaUjemna = 0;
    QDate DataZaksiegowaniaDo;
    QDate DataOdksiegowaniaDo;
    QString lokOpis;
    QString lokNumer;

    // ---- components ---------------------------------------------------------------------
    QComboBox *cbRodzajDokumentu = nullptr;
    QLabel *pnlData = nullptr;
    PoleDaty *dtpData = nullptr;
    QCheckBox *cbWidokRoczny = nullptr;
    QLabel *pnlGrupa = nullptr;
    QComboBox *cbGrupa = nullptr;
    QPushButton *pnlRachunkiWal = nullptr;
    QPushButton *bbtnRachunkiWal = nullptr;
    QTableView *dbgRejestr = nullptr;
    QTableView *dbgRachunek = nullptr;
    ModelRejestru *dsRejestr = nullptr;
    ModelRachunku *dsRachunek = nullptr;
    NaglowekSiatki *naglowekRejestru = nullptr;
    NaglowekSiatki *naglowekRachunku = nullptr;
    PanelSzukania *szukanieRejestru = nullptr;
    PanelSzukania *szukanieRachunku = nullptr;
    QWidget *pnlRejestr = nullptr;
    QWidget *pnlRachunek = nullptr;
    QToolButton *bbtnSzukaj = nullptr;
    QToolButton *bbtnSaldoPLN = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QPushButton *Panel3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    // The transactions of the window's views (on the data module's database).
    std::unique_ptr<Transakcja> ibtRejestr;
    std::unique_ptr<Transakcja> ibtRachunek;

    // ---- actions ------------------------------------------------------------------------
    QAction *actRozliczenie, *actRodzajeTabel, *actKontrahenci, *actWaluty, *actDodaj, *actKasuj, *actPopraw,
        *actGrupa, *actZmianaFirmy, *actDrukuj, *actZestawienieAnalityczne, *actArchiwizacja, *actDearchiwizacja,
        *actZestawieniePrzeliczen, *actZestawienieNierozliczonych, *actZestawienieWszystkich, *actKorektaPLN,
        *actRachunkiWalutowe, *actDodajOperacje, *actPoprawOperacje, *actKasujOperacje, *actZaksieguj,
        *actOdksieguj, *actSzukaj, *actPrzesunUP, *actDrukujWyciag, *actZaksiegujZbiorczo, *actOdksiegujZbiorczo,
        *actSaldoPLN, *actHistoryczne, *actDelokowanie, *actKorektaFifoDebet, *actSaldoFIFOKontrola,
        *actKorektaPLNRach, *actEksportOperacji, *actEksportRachunkow, *actPrzeksiegowanie2,
        *actRozliczPrzedplata, *actPrzedplaty, *actJPKFA, *actOpisy, *actKopiujBaze, *actWczytajBaze,
        *actImportMT940, *actZbiorczeUsuwanieFaktur, *actGrupChangeAll, *actSumaOperacjiNiezaks,
        *actKorektaFifoCredit, *actSumaDokumentow, *actMoveSprzedazZakupy, *actRozliczenia, *actPrzewalutFakt;

    // ---- menus --------------------------------------------------------------------------
    QMenu *miDokumentyRachunek = nullptr;
    QMenu *miDokumenty = nullptr;
    QMenu *miListy = nullptr;
    QMenu *miZestawienia = nullptr;
    QMenu *miUstawienia = nullptr;
    QMenu *miPomoc = nullptr;
    QAction *miHasloDostepu = nullptr;      // "Hasło dostępu i inne ustawienia"
    QAction *miCiagleWprowadzanie = nullptr;
    QAction *miSeparatorSortowania = nullptr;
    QAction *miSortujWgDaty = nullptr;
    QAction *miSortujWgNumeru = nullptr;
    QAction *mmPodrecznik = nullptr, *mmStronaInternetowaBREVANT = nullptr, *mmZamowienieProgramu = nullptr,
            *mmProblemyzDrukowaniem = nullptr, *mmPorzadkowanieKolumn = nullptr, *miPokazTabeleKursow = nullptr,
            *mmPobranieNowej = nullptr, *miZdalneWsparcie = nullptr, *ZamawianieAktualizacji1 = nullptr;
    QAction *miSeparatorKopiiBazy = nullptr;   // between restore and copy
    QAction *miSeparatorUkryty = nullptr;      // before the update items, hidden
    QAction *miWyjscie = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

public:
    // ==== rate tables and the rate-table window (Main_Kursy.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczKursy();
    void actRodzajeTabelExecute();
    void Pokaztabelekursow1Click();
    // ==== end of kursy ====

    // ==== account operations: editor, add, edit, delete, move, search, descriptions (Main_Operacje.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczOperacje();
    // The soft edit lock of an operation, committed at once: true locks it only where no other
    // workstation holds it (false: refused), false releases it.
    bool UstawZalokowanieOperacji(bool zalokuj, int idRachunek);
    void actDodajOperacjeExecute();
    void actPoprawOperacjeExecute();
    void actKasujOperacjeExecute();
    void actPrzesunUPExecute();
    void actSzukajExecute();
    void actOpisyExecute();
    // The search phrase prompt (a test sets its own): false when cancelled.
    std::function<bool(QString &fraza)> PodajSzukanaFraze;
    // ==== end of operacje ====

    // ==== posting and unposting, one by one and in bulk (Main_Ksiegowanie.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczKsiegowanie();
    // The account view's rows as the posting engine checks them, in the grid's order: every row
    // (the whole view read first), or the rows od..do_ alone (read first when they are not).
    // Empty when they cannot all be read (the message shown): callers index the rows by their
    // place, so a missing row must never shift the others.
    QVector<struct PozycjaWidoku> PozycjeWidokuRachunku(int od = 0, int do_ = -1);
    void actZaksiegujExecute();
    void actOdksiegujExecute();
    void actZaksiegujZbiorczoExecute();
    void actOdksiegujZbiorczoExecute();
    // Disables the account view's commands for the length of a bulk run (UstawDostepnoscAkcji
    // enables them again).
    void WylaczAkcjeOperacji();
    // The date dialog of the bulk runs and the viewer of the rate-change log (tests replace them).
    std::function<bool(bool ksiegowanie, QDate &limit, const QDate &biezaca)> OknoDatyZbiorczej;
    std::function<void(const QString &plik)> PokazLogZmianyKursu;
    // The posting engine of this window: its hooks are this window's dialogs (tests set their
    // own), its bulk groups and its kept sums of the average rate.
    std::shared_ptr<class SilnikKsiegowania> Silnik;
    // ==== end of ksiegowanie ====

    // ==== register documents: editor, deletion, PLN correction, move, groups, sums, re-currency (Main_Dokumenty.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczDokumenty();
    void actDodajExecute();
    void actPoprawExecute();
    void actKasujExecute();
    void actKorektaPLNExecute();
    void actMoveSprzedazZakupyExecute();
    void actGrupChangeAllExecute();
    void actZbiorczeUsuwanieFakturExecute();
    void actSumaDokumentowExecute();
    void actPrzewalutFaktExecute();
    // True when the current document may be worked on (a row marked "Z" asks first).
    bool PotwierdzDokumentZalokowany();
    // Opens the settlement window of a document after a change of its rate, unit, value or PLN
    // correction. Empty: the document is made current and actRozliczenie runs.
    std::function<void(int idRejestr)> RozliczDokument;
    // ==== end of dokumenty ====

    // ==== settlements of documents and operations, prepayments (Main_Rozliczenia.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczRozliczenia();
    void actRozliczenieExecute();
    void actRozliczPrzedplataExecute();
    void actPrzedplatyExecute();
    void actRozliczeniaExecute();
    // ==== end of rozliczenia ====

    // ==== register reports and account statements (Main_Raporty.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczRaporty();
    // SumaDodatnia and SumaUjemna over every row of the register view.
    void SumujRoznice();
    // The register summary or the conversion list of the register view as shown, after the
    // print question; the current row stays.
    void DrukujRejestr(const QString &szablon, const QString &plikWynikowy);
    void actDrukujExecute();
    void actZestawieniePrzeliczenExecute();
    void actZestawienieAnalityczneExecute();
    void actZestawienieNierozliczonychExecute();
    void actZestawienieWszystkichExecute();
    // The account statement (options dialog) or, in the PLN-balance view, the open layers
    // (print question), after the balance check of the account.
    void actDrukujWyciagExecute();
    // Both read the posted operations by a statement of their own; the view is reopened
    // afterwards (also after an error) and returns to the same operation.
    void DrukujWyciagRachunku(const QString &szablon, const QString &plikWynikowy, const QDate &od, const QDate &do_);
    void DrukujZestawienieSald(const QString &szablon, const QString &plikWynikowy);
    // ==== end of raporty ====

    // ==== transfers between own accounts, corrections, PLN balance, historical rates (Main_Przelewy.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczPrzelewy();
    // "Przelew na drugi rachunek własny": the transfer withdrawal, completed when it is posted.
    void actPrzeksiegowanie2Execute();
    // The context checks before a transfer withdrawal is posted with its completion (the
    // posting's hook): false (after its message) when no company or account is chosen.
    bool WprowadzWplatePrzelewu(int idRachunek);
    void actSaldoPLNExecute();
    void actSumaOperacjiNiezaksExecute();
    void actKorektaPLNRachExecute();
    void actDelokowanieExecute();
    void actKorektaFifoDebetExecute();
    void actKorektaFifoCreditExecute();
    void actSaldoFIFOKontrolaExecute();
    void actHistoryczneExecute();
    // The windows these commands open (tests replace them): the transfer editor, the service
    // input box (title, prompt, in/out text), the PLN correction and the historical rates.
    std::function<bool(QString &numer, QDate &data, Money &kwota, QString &opis, int &idWaluta, int &idKontrahent)>
        OknoPrzelewu;
    std::function<bool(const QString &tytul, const QString &etykieta, QString &tekst)> PodajTekstSerwisowy;
    std::function<bool(Money &kwota)> OknoKorektyPLN;
    std::function<void(int idRachunek, const QString &numer, int idWaluta, const QString &nazwaRachunku, Money avg)>
        OknoKursowHistorycznych;
    // ==== end of przelewy ====

    // ==== MT940 and JPK_FA imports (Main_Importy.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczImporty();
    // "Import z MT-940": the statement file into the current currency account, then the view
    // reopened once on its last row.
    void actImportMT940Execute();
    // "Import z JPK FA": the options, the file, the foreign-currency invoices into the sales
    // register, then the view reopened once.
    void actJPKFAExecute();
    // ==== end of importy ====

    // ==== XLS exports (Main_Eksporty.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczEksporty();
    // The posted operations of the account view within the range the user gives (proposed
    // from EksportDataOd/EksportDataDo, which keep the choice) to EksportZestawRach.xls.
    void actEksportOperacjiExecute();
    // Every document of the register view, after the question, to EksportZestawRach.xls.
    void actEksportRachunkowExecute();
    // ==== end of eksporty ====

    // ==== backup, restore, copy and load of the database (Main_Archiwizacja.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczArchiwizacja();
    // Backup of the database (no dialog when WymuszonaArchiwizacja), restore, copy to a file
    // and load from a copy. Copy and load end the program when done; a failure of any of them
    // leaves the database as it was and the program running.
    void actArchiwizacjaExecute();
    void actDearchiwizacjaExecute();
    void actKopiujBazeExecute();
    void actWczytajBazeExecute();
    // Memo1 over the window with the given lines / one line more / hidden again.
    void PokazDziennikOperacji(const QStringList &wiersze);
    void DopiszDoDziennikaOperacji(const QString &wiersz);
    void UkryjDziennikOperacji();
    // Refuses (message, false) while other attachments work on the database.
    bool BazaBezInnychPolaczen();
    // Opens the database again the way the start does (schema upgrade included), reopens the
    // views and registers the event listeners again; false when the database cannot be opened.
    bool PolaczBazePonownie();
    // After a database command: connects again and hides the log; when the database cannot be
    // opened the program says so and closes. True when connected.
    bool WrocDoPracy();
    // ==== end of archiwizacja ====

    // ==== settings, start-up password, styles (Main_Ustawienia.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczUstawienia();
    // ==== end of ustawienia ====

    // ==== the help menu, the maker's services, the grid texts (Main_Pomoc.cpp) ====
    // Connects this subject's commands; called once at construction.
    void PolaczPomoc();
    void miCiagleWprowadzanieClick();
    void mmPodrecznikClick();
    void mmStronaInternetowaBREVANTClick();
    void mmZamowienieProgramuClick();
    void mmProblemyzDrukowaniemClick();
    void mmPorzadkowanieKolumnClick();
    void mmPobranieNowejClick();
    void miZdalneWsparcieClick();
    void ZamawianieAktualizacji1Click();
    // ==== end of pomoc ====

signals:
    // A view was reloaded by a database event (0/1 register, 2 account).
    void PrzeladowanoPoZdarzeniu(int rodzaj);
    // Every row of a view opened in parts is in (0/1 register, 2 account).
    void WczytanoWidok(int rodzaj);

protected:
    void showEvent(QShowEvent *zdarzenie) override;
    void closeEvent(QCloseEvent *zdarzenie) override;
    void resizeEvent(QResizeEvent *zdarzenie) override;
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    // construction (Main.cpp, Main_Akcje.cpp)
    void UtworzKontrolki();
    void UtworzSiatki();
    void UtworzAkcje();
    void UtworzMenu();
    void UtworzPanele();
    void UtworzZapytania();
    QAction *NowaAkcja(QAction *&pole, const char *nazwa, const QString &tekst, int ikona = -1);
    void FormCreate();

    // views (Main_Widok.cpp)
    void OtworzRachunek();
    void OtworzRejestr();
    void ZwolnijRejestr();
    void ZwolnijRachunek();
    void UstawUkladRachunku();
    void UstawUkladRejestru();
    void UstawDaneFirmy();
    // Reads the company's data into the globals and inserts its own contractor when it is
    // missing; false when there is no such company.
    bool PrzejmijDaneFirmy(int idFirma);
    void UstawSkroty();
    void UstawStylKalendarza();
    void UstawBiezacyWiersz(QTableView *siatka, int wiersz);
    void WczytajUklady();
    void ZapiszUklady();

    // events (Main_Zycie.cpp)
    void ZdarzenieBazy(int rodzaj);
    void OdswiezOczekujace();
    // At the end of a view's load: the refresh that events asked for meanwhile.
    void ZaplanujOdswiezenie();
    void PrzeladujRejestr();
    void PrzeladujRachunek();
    void ZarejestrujZdarzenia();
    void PrzypomnienieArchiwizacji();
    void KoniecPolecenia();

    QHash<QString, QAction *> m_akcje;
    QHash<QString, QWidget *> m_kontrolkiDostepnosci;
    QStackedWidget *m_stos = nullptr;
    QWidget *m_siatki = nullptr;
    ParametryRejestru m_parametryRejestru;   // of the register's last opening
    ParametryRachunku m_parametryRachunku;   // of the account view's last opening
    // a hidden view keeps only its row count and current row (for the enabling and the return)
    int m_wierszeUkrytegoRejestru = 0;
    int m_wierszeUkrytegoRachunku = 0;
    int m_ukrytyDokument = 0;
    int m_ukrytaOperacja = 0;
    bool m_rejestrOtwarty = false;   // the register view has been opened
    bool m_rachunekOtwarty = false;  // the account view has been opened
    bool m_pokazano = false;
    bool m_zamkniete = false;
    bool m_czekaNaHaslo = false;     // the start-up password is still to be typed: no data shown
    int m_polecenia = 0;
    bool m_oczekujeRejestr = false;
    bool m_oczekujeRachunek = false;
    QTimer m_zegarZdarzen;
    QElapsedTimer m_ostatniePrzeladowanie; // since the end of the last reload by events
    std::unique_ptr<ZdarzeniaBazy> IBEvents1;
    std::unique_ptr<ZdarzeniaBazy> IBEvents2;
    UkladSiatki m_ukladRejestruWczytany;
    UkladSiatki m_ukladRachunkuWczytany;
    QString m_plikUkladu;
    // the loads of the two views in parts (last: they end before the views' transactions)
    std::unique_ptr<WczytywanieSiatki<WierszRejestru, &WierszRejestru::IDREJESTR>> m_wczytywanieRejestru;
    std::unique_ptr<WczytywanieSiatki<WierszRachunku, &WierszRachunku::IDRACHUNEK>> m_wczytywanieRachunku;
};

// The main window of the process (null while there is none).
extern TfrmMain *frmMain;

// The search panel over a grid (opened with Ctrl+F in the grid, closed with Esc or its button):
// a text searched in the visible columns' texts, letter case ignored, down (F3), up (Shift+F3),
// first (Ctrl+F3) and last (Alt+F3); the register's panel also offers whole words and the
// wrap-around.
class PanelSzukania : public QWidget
{
public:
    PanelSzukania(QTableView *siatka, bool zOpcjami, QWidget *rodzic);
    void Otworz();
    void Zamknij();
    // Searches from the row after (or before) the current one; true when a row was found.
    bool SzukajDalej(bool wDol);
    bool SzukajOdKrawedzi(bool odPoczatku);
    QString Tekst() const;
    void UstawTekst(const QString &tekst);
    void UstawOpcje(bool caleSlowa, bool cyklicznie);

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    bool Pasuje(int wiersz) const;
    // The first matching row from `od` in the direction, up to `do_` inclusive; -1 when none.
    int Znajdz(int od, int do_, bool wDol) const;
    void Idz(int wiersz);
    QTableView *m_siatka;
    QLineEdit *m_tekst = nullptr;
    QCheckBox *m_caleSlowa = nullptr;
    QCheckBox *m_cyklicznie = nullptr;
};
