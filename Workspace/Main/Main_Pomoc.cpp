// The main window's commands of one subject: the help menu, the maker's services (notices,
// update, order), continuous entry and the column-layout reset.
#include "Main/Main.h"

#include "Pomoc/Pobieranie_Wex.h"
#include "Pomoc/WyswietlKomunikat_Wex.h"
#include "Pomoc/ZamowieniaEmail_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"
#include "Zewnetrzne/Producent.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

namespace {

void OtworzDokumentProgramu(const QString &nazwa)
{
    // FolderProgramu is prefixed directly, with no separator added.
    const QString plik = FolderProgramu + nazwa;
    // A missing file and a file that fails to open get the same message.
    if (!QFileInfo::exists(plik) || !OtworzPlik(plik))
        KomunikatBlad(QStringLiteral("Nie można otworzyć pliku %1.").arg(plik));
}

} // namespace

void TfrmMain::PolaczPomoc()
{
    // the maker's notice, fetched at the first showing; its window (a test may set its own)
    if (!UslugiOkna.PobierzKomunikaty)
        UslugiOkna.PobierzKomunikaty = [] { PobierzKomunikat(AktualnyNumerKomunikatu()); };
    // Each hook is filled only when empty, so a value assigned earlier is kept.
    if (!UslugiOkna.PokazKomunikat)
        UslugiOkna.PokazKomunikat = [] { PokazKomunikat(); };

    Obsluz(miCiagleWprowadzanie, [this] { miCiagleWprowadzanieClick(); });
    Obsluz(mmPodrecznik, [this] { mmPodrecznikClick(); });
    Obsluz(mmStronaInternetowaBREVANT, [this] { mmStronaInternetowaBREVANTClick(); });
    Obsluz(mmZamowienieProgramu, [this] { mmZamowienieProgramuClick(); });
    Obsluz(mmProblemyzDrukowaniem, [this] { mmProblemyzDrukowaniemClick(); });
    Obsluz(mmPorzadkowanieKolumn, [this] { mmPorzadkowanieKolumnClick(); });
    Obsluz(mmPobranieNowej, [this] { mmPobranieNowejClick(); });
    Obsluz(miZdalneWsparcie, [this] { miZdalneWsparcieClick(); });
    Obsluz(ZamawianieAktualizacji1, [this] { ZamawianieAktualizacji1Click(); });
}

void TfrmMain::miCiagleWprowadzanieClick()
{
    // the item's check mark has toggled already
    if (miCiagleWprowadzanie->isChecked()) {
        KomunikatInformacja(QStringLiteral("Tryb ciągłego wprowadzania dokumentów został WŁĄCZONY."));
        CiagleWprowadzanieDokumentow = true;
    } else {
        KomunikatInformacja(QStringLiteral("Tryb ciągłego wprowadzania dokumentów został WYŁĄCZONY."));
        CiagleWprowadzanieDokumentow = false;
    }
}

void TfrmMain::mmPodrecznikClick() { OtworzDokumentProgramu(QStringLiteral("podrecznik.pdf")); }

void TfrmMain::mmStronaInternetowaBREVANTClick() { OtworzAdres(QUrl(StronaProducenta())); }

void TfrmMain::mmZamowienieProgramuClick() { OtworzAdres(QUrl(StronaProducenta(StronaZamawiania))); }

void TfrmMain::mmProblemyzDrukowaniemClick() { OtworzAdres(QUrl(StronaProducenta(StronaProblemowZDrukowaniem))); }

void TfrmMain::miZdalneWsparcieClick() { OtworzAdres(QUrl(StronaProducenta(StronaZdalnegoWsparcia))); }

void TfrmMain::mmPorzadkowanieKolumnClick()
{
    // Refused while the balance mode is on, before any question is asked.
    if (TrybSaldaPLN) {
        KomunikatBlad(QStringLiteral("Proszę najpierw POWRÓCIĆ z trybu pokazywnia salda!"));
        return;
    }
    // Any answer other than KomunikatIdTak leaves the program running and the layout untouched.
    if (KomunikatPytanie(QStringLiteral("Dla uporządkowania kolumn program zostanie wyłączony. Czy kontynuować?"))
        != KomunikatIdTak)
        return;
    // Both flags are set before close() so that they are already in place when the window closes.
    UsunUkladKolumn = true;
    ZamknijBezPytania = true;
    close();
}

void TfrmMain::mmPobranieNowejClick()
{
    if (KomunikatPytanieNie(QStringLiteral("UWAGA: przed wykonaniem aktualizacji zaleca się\r\nprzeprowadzenie archiwizacji "
                                           "danych programu.\r\nMożna tego dokonać używając opcji Archiwizacja\r\ndostępnego "
                                           "przez opcję POMOC z menu głównego.\r\n\r\nCzy pobrać i zainstalować aktualizację ?"))
        != KomunikatIdTak)
        return;
    // When SprawdzNowaWersje returns false, nothing is downloaded.
    if (!SprawdzNowaWersje())
        return;
    // The warning appears only when a network location is set, one that is not blank after
    // trimming.
    if (!LokalizacjaSieciowa.trimmed().isEmpty())
        KomunikatOstrzezenie(QStringLiteral("Identyczne aktualizacje należy przeprowadzić na każdym stanowisku sieciowym."));
    // The program closes only after a successful download; otherwise it keeps running.
    if (PobierzAktualizacje()) {
        ZamknijBezPytania = true;
        // the script starts once the program has ended, settings written and database closed
        ZaplanujAktualizacje();
        close();
    }
}

// Passes the stored customer email and tax number to the order window.
void TfrmMain::ZamawianieAktualizacji1Click() { PokazZamowienieAktualizacji(EmailKlienta, NIPKlienta); }
