// The main window's commands of one subject: register reports and account statements.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Baza/DM.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Ksiegowosc/SaldoRachunku.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Raporty/WydrukRaportu.h"
#include "Raporty/WydrukZPytaniem.h"
#include "Raporty/Zestawienia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Narzedzia.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

// The proposed range of a report: the month of the window's date, or its year in the yearly view.
OkresRejestru ProponowanyOkres(const QDateEdit *data, const QCheckBox *roczny)
{
    // The yearly checkbox chooses between the month and the year that contain the window's date.
    return OkresWidoku(data->date(), roczny->isChecked());
}

// TrwaWydrukWyciagu for the time of the statement, cleared also after an error.
struct WydrukWyciagu
{
    // Setting the flag in the constructor and clearing it in the destructor keeps it cleared even
    // when an exception leaves the statement early.
    WydrukWyciagu() { TrwaWydrukWyciagu = true; }
    ~WydrukWyciagu() { TrwaWydrukWyciagu = false; }
};

// The lookup transaction committed after a report read through it (not when reading failed).
void ZatwierdzOdczyt()
{
    // Called only after WykonajRaport has returned, so a report that throws skips the commit.
    DataModule1->IBTransaction1.Commit();
}

} // namespace

void TfrmMain::PolaczRaporty()
{
    // Each handler runs inside ZBledem, which shows a thrown error as a message, so a report
    // failure stops at that wrapper instead of leaving the action.
    Obsluz(actDrukuj, [this] { ZBledem([this] { actDrukujExecute(); }); });
    Obsluz(actZestawieniePrzeliczen, [this] { ZBledem([this] { actZestawieniePrzeliczenExecute(); }); });
    Obsluz(actZestawienieAnalityczne, [this] { ZBledem([this] { actZestawienieAnalityczneExecute(); }); });
    Obsluz(actZestawienieNierozliczonych, [this] { ZBledem([this] { actZestawienieNierozliczonychExecute(); }); });
    Obsluz(actZestawienieWszystkich, [this] { ZBledem([this] { actZestawienieWszystkichExecute(); }); });
    Obsluz(actDrukujWyciag, [this] { ZBledem([this] { actDrukujWyciagExecute(); }); });
}

// ---- register summary and conversion list -------------------------------------------------

void TfrmMain::SumujRoznice()
{
    // The wait cursor is scoped to the summing alone and is gone before the members are set.
    SumyRoznic s;
    {
        KursorOczekiwania klepsydra;
        s = ::SumujRoznice(dsRejestr->Wiersze());
    }
    // Kept in members because DrukujRejestr reads them right after calling this method.
    SumaDodatnia = s.dodatnia;
    SumaUjemna = s.ujemna;
}

void TfrmMain::DrukujRejestr(const QString &szablon, const QString &plikWynikowy)
{
    // Only the template and output names are fixed before the question; all data are gathered
    // inside the callback, which RaportZPytaniem runs.
    RaportRtf r;
    r.szablon = szablon;
    r.plikWynikowy = plikWynikowy;
    r.nazwaPdf = QStringLiteral("Zestawienie");
    // The table lives outside the callback so that the pointer stored in raport.zbior stays valid
    // after the callback returns, for as long as this method runs.
    TabelaRaportu tabela({});
    RaportZPytaniem(QStringLiteral("Czy drukować zestawienie ?"), r, [&](RaportRtf &raport) {
        SumujRoznice();
        tabela = TabelaRejestru(dsRejestr->Wiersze());
        const OkresRejestru okres = ProponowanyOkres(dtpData, cbWidokRoczny);
        raport.zmienne = ZmienneFirmy();
        // The register's name is looked up by the view kind and put in lower case.
        raport.zmienne.insert(QStringLiteral("RODZAJ"), WartoscRaportu::Tekst(NazwyRejestrow.value(RodzajWidoku()).toLower()));
        raport.zmienne.insert(QStringLiteral("SUMADODATNIA"), WartoscRaportu::Tekst(TekstSumyDodatniej(SumaDodatnia)));
        raport.zmienne.insert(QStringLiteral("SUMAUJEMNA"), WartoscRaportu::Tekst(TekstSumyUjemnej(SumaUjemna)));
        raport.zmienne.insert(QStringLiteral("OKRES"),
                              WartoscRaportu::Tekst(QStringLiteral("od: ") +
                                                    okres.pierwszy.toString(QLatin1String(FormatDaty)) +
                                                    QStringLiteral(" do: ") +
                                                    okres.ostatni.toString(QLatin1String(FormatDaty))));
        // LICZBA is the row count of the table just built, so it always agrees with the printed
        // rows.
        raport.zmienne.insert(QStringLiteral("LICZBA"), WartoscRaportu::Liczba(tabela.IleWierszy()));
        raport.zbior = &tabela;
    });
}

void TfrmMain::actDrukujExecute()
{
    // The register printout and the conversion list share DrukujRejestr and differ only in
    // template and output file.
    DrukujRejestr(QStringLiteral("zestaw.rtf"), QStringLiteral("Zestawienie.rtf"));
}

void TfrmMain::actZestawieniePrzeliczenExecute()
{
    DrukujRejestr(QStringLiteral("zestawprzel.rtf"), QStringLiteral("ZestawieniePrzeliczen.rtf"));
}

// ---- full analytic report ---------------------------------------------------------------

void TfrmMain::actZestawienieAnalityczneExecute()
{
    const OkresRejestru okres = ProponowanyOkres(dtpData, cbWidokRoczny);
    OpcjeZestawieniaAnalitycznego o;
    // The view kind is clamped to 0..1, so the account view (2) reports as register 1, and any
    // negative value as 0.
    o.rejestr = qBound(0, RodzajWidoku(), 1);
    o.od = okres.pierwszy;
    o.do_ = okres.ostatni;
    o.grupa = cbGrupa->currentText();
    o.wgDokumentow = ZestawienieWgDokumentow;
    // The print choices start from the global settings and are written back only if the options
    // dialog is accepted.
    bool pdf = WydrukDoPDF, bezposredni = WydrukBezposredni;
    if (!PodajOpcjeZestawieniaAnalitycznego(o, pdf, bezposredni))
        return;
    ZestawienieWgDokumentow = o.wgDokumentow;
    WydrukDoPDF = pdf;
    WydrukBezposredni = bezposredni;

    // The shared query is prepared with the options, the firm and the register order, and its rows
    // are then read through WierszeRozliczenia.
    Zapytanie &q = DataModule1->ibqRozliczenie;
    PrzygotujZestawienieAnalityczne(q, o, IDFirma, PorzadekRejestru);
    QList<WierszRozliczenia> wiersze;
    {
        KursorOczekiwania klepsydra;
        wiersze = DataModule1->WierszeRozliczenia();
    }
    SumyRoznic sumy;
    // TabelaRozliczen builds the table and fills the positive and negative difference totals from
    // the same rows.
    const TabelaRaportu tabela = TabelaRozliczen(wiersze, &sumy);

    RaportRtf r;
    r.szablon = QStringLiteral("zestanalit.rtf");
    r.plikWynikowy = QStringLiteral("ZestawienieAnalityczne.rtf");
    r.nazwaPdf = QStringLiteral("ZestawienieAnalityczne");
    r.zmienne = ZmienneFirmy();
    // The report's own variables are inserted after the company ones, so a key present in both
    // takes the report's value.
    const ZmienneRaportu wlasne = ZmienneZestawieniaAnalitycznego(o);
    for (auto it = wlasne.constBegin(); it != wlasne.constEnd(); ++it)
        r.zmienne.insert(it.key(), it.value());
    // The totals and count are set last, overriding any keys of the same name from the maps above.
    r.zmienne.insert(QStringLiteral("SUMADODATNIA"), WartoscRaportu::Tekst(TekstSumyDodatniej(sumy.dodatnia)));
    r.zmienne.insert(QStringLiteral("SUMAUJEMNA"), WartoscRaportu::Tekst(TekstSumyUjemnej(sumy.ujemna)));
    r.zmienne.insert(QStringLiteral("LICZBA"), WartoscRaportu::Liczba(tabela.IleWierszy()));
    r.zbior = &tabela;
    WykonajRaport(r);
    // Reached only when the report ran without throwing.
    ZatwierdzOdczyt();
}

// ---- unsettled and all documents --------------------------------------------------------

namespace {

void ZestawienieDokumentow(TfrmMain &okno, bool nierozliczone)
{
    // Shared by the unsettled and all-documents reports: the flag chooses the query filter, the
    // dialog's title suffix, the template and both output names.
    const OkresRejestru okres = ProponowanyOkres(okno.dtpData, okno.cbWidokRoczny);
    OpcjeZestawieniaDokumentow o;
    o.rejestr = qBound(0, okno.RodzajWidoku(), 1);
    o.od = okres.pierwszy;
    o.do_ = okres.ostatni;
    // Only the print choices are stored globally; unlike the analytic report, there is no
    // by-document option here.
    bool pdf = WydrukDoPDF, bezposredni = WydrukBezposredni;
    if (!PodajOpcjeZestawieniaDokumentow(nierozliczone ? QStringLiteral(" nierozliczonych") : QStringLiteral(" wszystkich"),
                                         o, pdf, bezposredni))
        return;
    WydrukDoPDF = pdf;
    WydrukBezposredni = bezposredni;

    // Both kinds read through the same query object, prepared fresh on each run.
    Zapytanie &q = DataModule1->ibqRejestrNierozliczonych;
    PrzygotujZestawienieDokumentow(q, nierozliczone, o, IDFirma, PorzadekRejestru);
    TabelaRaportu tabela({});
    {
        KursorOczekiwania klepsydra;
        tabela = CzytajZestawienieDokumentow(q);
    }

    RaportRtf r;
    r.szablon = nierozliczone ? QStringLiteral("zestnierozl.rtf") : QStringLiteral("zestwszystkich.rtf");
    r.plikWynikowy = nierozliczone ? QStringLiteral("ZestawienieNierozliczonych.rtf")
                                   : QStringLiteral("ZestawienieWszystkich.rtf");
    r.nazwaPdf = nierozliczone ? QStringLiteral("ZestawienieNierozliczonych") : QStringLiteral("ZestawienieWszystkich");
    r.zmienne = ZmienneFirmy();
    const ZmienneRaportu wlasne = ZmienneZestawieniaDokumentow(o);
    for (auto it = wlasne.constBegin(); it != wlasne.constEnd(); ++it)
        r.zmienne.insert(it.key(), it.value());
    r.zmienne.insert(QStringLiteral("LICZBA"), WartoscRaportu::Liczba(tabela.IleWierszy()));
    r.zbior = &tabela;
    WykonajRaport(r);
    // Commits the lookup transaction only after the report ran.
    ZatwierdzOdczyt();
}

} // namespace

void TfrmMain::actZestawienieNierozliczonychExecute()
{
    ZestawienieDokumentow(*this, true);
}

void TfrmMain::actZestawienieWszystkichExecute()
{
    ZestawienieDokumentow(*this, false);
}

// ---- account statements -----------------------------------------------------------------

void TfrmMain::actDrukujWyciagExecute()
{
    // False means a correction was booked; the view is reloaded and nothing is printed. A thrown
    // error goes on to the ZBledem wrapper.
    if (!SprawdzSaldoRachunku(IDRachunkiWal218)) {
        // a correction was booked: the view shows it, the user starts the statement again
        OtworzBiezacyWidok();
        return;
    }
    // In PLN-balance mode this button prints the balance list instead. Its print choices start as
    // false, not from the globals, and are saved before printing.
    if (TrybSaldaPLN) {
        bool bezposredni = false, pdf = false;
        if (!PytanieOWydruk(QStringLiteral("Czy drukować zestawienie salda ?"), bezposredni, pdf))
            return;
        WydrukBezposredni = bezposredni;
        WydrukDoPDF = pdf;
        DrukujZestawienieSald(QStringLiteral("zestawsaldopln.rtf"), QStringLiteral("Zestawienie.rtf"));
        return;
    }
    // The statement's date range comes from WyciagDataOd and WyciagDataDo, used only when
    // PodajOpcjeWyciagu returns true.
    if (PodajOpcjeWyciagu())
        DrukujWyciagRachunku(QStringLiteral("zestawyciag.rtf"), QStringLiteral("Zestawienie.rtf"), WyciagDataOd,
                             WyciagDataDo);
}

namespace {

// Reads the statement's operations in a read-only transaction of their own.
QVector<WierszRachunku> CzytajOperacje(const std::function<void(Zapytanie &)> &przygotuj, bool saldoPLN)
{
    // A read-only transaction of its own, committed after the rows are read; a throw from
    // przygotuj or from reading skips the commit.
    Transakcja tr(DataModule1->IBDatabase1, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr);
    przygotuj(q);
    QVector<WierszRachunku> wiersze = CzytajOperacjeZestawienia(q, saldoPLN);
    tr.Commit();
    return wiersze;
}

// Runs `praca` and then, whatever happened, reopens the view on the same operation.
void ZPowrotemWidoku(TfrmMain &okno, const std::function<void()> &praca)
{
    // The id is read before the work, because the reload that follows moves the grid.
    const int id = okno.IdBiezacejOperacji();
    try {
        praca();
    } catch (...) {
        okno.OtworzBiezacyWidok();
        okno.PrzejdzDoOperacji(id);
        throw;
    }
    okno.OtworzBiezacyWidok();
    okno.PrzejdzDoOperacji(id);
}

} // namespace

void TfrmMain::DrukujWyciagRachunku(const QString &szablon, const QString &plikWynikowy, const QDate &od,
                                    const QDate &do_)
{
    ZPowrotemWidoku(*this, [&] {
        // Holds TrwaWydrukWyciagu true for the whole body, including the report run.
        WydrukWyciagu trwa;
        // The options start from the global settings; only the date range is replaced by the
        // arguments.
        OpcjeWyciagu o = OpcjeWyciagu::ZGlobalnych();
        o.od = od;
        o.do_ = do_;
        QVector<WierszRachunku> wiersze;
        {
            KursorOczekiwania klepsydra;
            // False selects plain statement rows; DrukujZestawienieSald passes true.
            wiersze = CzytajOperacje([&](Zapytanie &q) { PrzygotujWyciag(q, o, IDRachunkiWal218, IDFirma); }, false);
        }
        SumyWyciagu sumy;
        // The FIFO and AVG difference flags shape the table; RODZAJ below prints "AVG" when the
        // AVG flag is set and "FIFO" otherwise.
        const TabelaRaportu tabela = TabelaOperacji(wiersze, o.roznicaFIFO, o.roznicaAVG, &sumy);

        RaportRtf r;
        r.szablon = szablon;
        r.plikWynikowy = plikWynikowy;
        r.nazwaPdf = QStringLiteral("ZestawienieWyciąg");
        r.zmienne = ZmienneFirmy();
        r.zmienne.insert(QStringLiteral("WALUTA"), WartoscRaportu::Tekst(KodWalutyWgID(IDWaluta)));
        // the account as the data describe it: the panel's caption has every "&" doubled
        r.zmienne.insert(QStringLiteral("RACHUNEK"),
                         WartoscRaportu::Tekst(OpisRachunkuWal(IDRachunkiWal218) + QStringLiteral("\r\n") +
                                               TekstZakresuWyciagu(o)));
        r.zmienne.insert(QStringLiteral("RODZAJ"),
                         WartoscRaportu::Tekst(o.roznicaAVG ? QStringLiteral("AVG") : QStringLiteral("FIFO")));
        // Adds the statement totals together with the table's row count.
        DodajSumyWyciagu(r.zmienne, sumy, tabela.IleWierszy());
        r.zbior = &tabela;
        WykonajRaport(r);
    });
}

void TfrmMain::DrukujZestawienieSald(const QString &szablon, const QString &plikWynikowy)
{
    ZPowrotemWidoku(*this, [&] {
        QVector<WierszRachunku> wiersze;
        {
            KursorOczekiwania klepsydra;
            wiersze = CzytajOperacje([&](Zapytanie &q) { PrzygotujZestawienieSald(q, IDRachunkiWal218, IDFirma); }, true);
        }
        SumyWyciagu sumy;
        // The balance list is built with neither difference column.
        const TabelaRaportu tabela = TabelaOperacji(wiersze, false, false, &sumy);

        RaportRtf r;
        r.szablon = szablon;
        r.plikWynikowy = plikWynikowy;
        r.nazwaPdf = QStringLiteral("ZestawienieSalda");
        r.zmienne = ZmienneFirmy();
        r.zmienne.insert(QStringLiteral("WALUTA"), WartoscRaportu::Tekst(KodWalutyWgID(IDWaluta)));
        r.zmienne.insert(QStringLiteral("RACHUNEK"), WartoscRaportu::Tekst(OpisRachunkuWal(IDRachunkiWal218)));
        DodajSumyWyciagu(r.zmienne, sumy, tabela.IleWierszy());
        r.zbior = &tabela;
        WykonajRaport(r);
    });
}
