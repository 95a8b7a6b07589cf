// The main window's commands of one subject: backup, restore, copy and load of the database.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Baza/Archiwizacja.h"
#include "Baza/DM.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Powloka.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/DziennikProgramu.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

// Seventy asterisks, used as the closing line of the log header in the copy and load commands.
const QString Gwiazdki = QString(70, QLatin1Char('*'));

// The extension is given without the dot, alongside a filter for the same pattern. The archive and
// the copy use different extensions, so one dialog does not offer the other's files.
ParametryDialoguPliku DialogArchiwum(const QString &tytul)
{
    ParametryDialoguPliku p;
    p.tytul = tytul;
    p.filtr = QStringLiteral("Plik archiwum (*.gbk_qx)");
    p.rozszerzenie = QStringLiteral("gbk_qx");
    return p;
}

ParametryDialoguPliku DialogKopii(const QString &tytul)
{
    ParametryDialoguPliku p;
    p.tytul = tytul;
    p.filtr = QStringLiteral("Kopia bazy danych (*.kopia)");
    p.rozszerzenie = QStringLiteral("kopia");
    return p;
}

// Uses the open database module's location when the module exists, otherwise a name derived from
// LokalizacjaBazy, so the path is still known after the module has been destroyed.
QString PlikBazy() { return DataModule1 ? DataModule1->IBDatabase1.Lokalizacja() : NazwaBazyDanych(LokalizacjaBazy); }

// The four commands work on a local database file only (a server's file is out of reach).
bool BazaLokalna() { return LokalizacjaSieciowa.trimmed().isEmpty() && Baza::JestLokalna(PlikBazy()); }

} // namespace

// None of these four names is in PolecenieFirmy, so they run with no company chosen. Each still
// runs inside Obsluz's Polecenie, with ZBledem around the command.
void TfrmMain::PolaczArchiwizacja()
{
    Obsluz(actArchiwizacja, [this] { ZBledem([this] { actArchiwizacjaExecute(); }); });
    Obsluz(actDearchiwizacja, [this] { ZBledem([this] { actDearchiwizacjaExecute(); }); });
    Obsluz(actKopiujBaze, [this] { ZBledem([this] { actKopiujBazeExecute(); }); });
    Obsluz(actWczytajBaze, [this] { ZBledem([this] { actWczytajBazeExecute(); }); });
}

// ---- the log over the window --------------------------------------------------------------

void TfrmMain::PokazDziennikOperacji(const QStringList &wiersze)
{
    // The log covers the whole central area and is raised over the grids. Events are processed
    // without user input, so it paints at once while no command can be clicked.
    Memo1->setGeometry(centralWidget()->rect());
    Memo1->clear();
    for (const QString &w : wiersze)
        Memo1->appendPlainText(w);
    Memo1->raise();
    Memo1->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::DopiszDoDziennikaOperacji(const QString &wiersz)
{
    Memo1->appendPlainText(wiersz);
    // the window keeps painting while the service runs, without redrawing for every line
    static QElapsedTimer odswiezenie;
    // The timer is static and shared by every call. The first call, with the timer not yet
    // started, paints; later calls paint only when more than 100 ms have passed since the last
    // paint. Example: lines at 0, 40, 90 and 130 ms paint at 0 and at 130.
    if (!odswiezenie.isValid() || odswiezenie.elapsed() > 100) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        odswiezenie.restart();
    }
}

void TfrmMain::UkryjDziennikOperacji() { Memo1->hide(); }

// Returns true when there is nothing to conflict with (no module, or no connection) or when the
// count of other connections is zero. Otherwise, and also when the count cannot be read, the user
// is told why and the answer is false.
bool TfrmMain::BazaBezInnychPolaczen()
{
    if (!DataModule1 || !DataModule1->IBDatabase1.Polaczona())
        return true;
    try {
        if (InnePolaczenia(DataModule1->IBDatabase1) == 0)
            return true;
        KomunikatBlad(KomunikatInnychPolaczen(), QStringLiteral(" BŁĄD !"), 16);
    } catch (const BladBazy &e) {
        KomunikatBlad(QStringLiteral("Nie można sprawdzić, czy z bazą danych pracują inne stanowiska; nic nie zostało "
                                     "zmienione.\n")
                          + e.komunikat(),
                      QStringLiteral(" BŁĄD !"), 16);
    }
    return false;
}

// Reconnects and hides the log. On failure the window closes without asking and false is returned,
// so the caller must do nothing more with the database.
bool TfrmMain::WrocDoPracy()
{
    const bool polaczona = PolaczBazePonownie();
    UkryjDziennikOperacji();
    if (!polaczona) {
        KomunikatInformacja(QStringLiteral("Program zostanie wyłączony. Proszę uruchomić go ponownie."),
                            QStringLiteral(" INFORMACJA"));
        ZamknijBezPytania = true;
        close();
    }
    return polaczona;
}

bool TfrmMain::PolaczBazePonownie()
{
    // the old listeners went with the old attachment
    IBEvents1.reset();
    IBEvents2.reset();
    if (!DataModule1 || !DataModule1->DataModuleCreate())
        return false;
    OtworzBiezacyWidok();
    UstawUkladWidoku();
    ZarejestrujZdarzenia();
    return NasluchujeZdarzen();
}

// ---- backup -------------------------------------------------------------------------------

void TfrmMain::actArchiwizacjaExecute()
{
    if (!BazaLokalna())
        return;
    const QString nazwa = NazwaArchiwum(Dzisiaj());
    const bool wymuszona = WymuszonaArchiwizacja;
    QString plik;
    if (wymuszona) {
        // A forced backup takes its file from today's date with no dialog. Otherwise, cancelling
        // the dialog leaves with nothing changed.
        plik = PlikArchiwumWymuszonego(Dzisiaj());
    } else {
        ParametryDialoguPliku p = DialogArchiwum(QStringLiteral(" Zapisz plik - archiwum danych"));
        p.nazwa = nazwa;
        plik = WybierzPlikDoZapisu(p);
        if (plik.isEmpty())
            return;
    }
    const QString baza = PlikBazy();
    PokazDziennikOperacji({});
    QString blad;
    {
        KursorOczekiwania k;
        // The attachment is closed before the service runs and is reopened only by WrocDoPracy
        // below, which every path from here reaches.
        if (DataModule1)
            DataModule1->DataModuleDestroy();
        try {
            ArchiwizujBaze(baza, plik, [this](const QString &w) { DopiszDoDziennikaOperacji(w); });
        } catch (const BladBazy &e) {
            blad = e.komunikat();
        } catch (const std::exception &e) {
            blad = QString::fromLocal8Bit(e.what());
        }
    }
    if (!blad.isEmpty()) {
        DopiszDoDziennikaOperacji(QString());
        DopiszDoDziennikaOperacji(blad);
        KomunikatBlad(QStringLiteral("Archiwizacja nie została wykonana. Wcześniejszy plik archiwum o tej nazwie, "
                                     "jeśli istniał, pozostał bez zmian.\n\n")
                          + blad,
                      QStringLiteral(" BŁĄD !"), 16);
    } else {
        KomunikatInformacja(QStringLiteral("Archiwizacja zakończona !"), QStringLiteral(" INFORMACJA"));
    }
    // When reconnection fails the window is closing, so the backup date is not recorded. The date
    // is written only after both a successful backup and a successful reconnection.
    if (!WrocDoPracy())
        return;
    if (blad.isEmpty()) {
        QString bladDaty;
        if (!ZapiszDateArchiwizacji(Dzisiaj(), &bladDaty))
            KomunikatBlad(bladDaty, QStringLiteral(" BŁĄD !"), 16);
    }
}

// ---- restore ------------------------------------------------------------------------------

void TfrmMain::actDearchiwizacjaExecute()
{
    if (!BazaLokalna())
        return;
    // Anything but an explicit yes stops the restore before any file is chosen.
    if (KomunikatPytanieNie(QStringLiteral("Uwaga: aktualne dane zostaną usunięte. Czy wykonać dearchiwizację ?"),
                            QStringLiteral(" PYTANIE"))
        != KomunikatIdTak)
        return;
    const QString archiwum = WybierzPlikDoOtwarcia(DialogArchiwum(QStringLiteral(" Otwórz plik - archiwum danych")));
    if (archiwum.isEmpty())
        return;
    if (!BazaBezInnychPolaczen())
        return;
    const QString baza = PlikBazy();
    // The archive is restored into a separate file first; the live database is untouched until
    // ZamienBaze.
    const QString nowa = PlikOdtwarzanejBazy(baza);
    const QString niepowodzenie = QStringLiteral("Dearchiwizacja zakończona niepowodzeniem!");

    PokazDziennikOperacji({});
    QString blad;
    // the restored file is held until it has replaced the database or is removed, so that a
    // program started meanwhile on this data folder leaves it alone
    BlokadaPliku blokada;
    {
        KursorOczekiwania k;
        try {
            OdtworzBaze(archiwum, nowa, [this](const QString &w) { DopiszDoDziennikaOperacji(w); }, &blokada);
        } catch (const BladBazy &e) {
            blad = e.komunikat();
        }
    }
    // The database was not touched and its module was never closed, so no reconnection is needed
    // and only the log is hidden.
    if (!blad.isEmpty()) {
        DopiszDoDziennikaOperacji(QString());
        DopiszDoDziennikaOperacji(blad);
        // why, before the log goes (a full disk, a file that is not a backup, ...)
        KomunikatBlad(QStringLiteral("Dearchiwizacja nie została wykonana. Baza danych nie została zmieniona.\n\n") + blad,
                      QStringLiteral(" BŁĄD !"), 16);
        KomunikatInformacja(niepowodzenie, QStringLiteral(" INFORMACJA"));
        UkryjDziennikOperacji();
        return;
    }
    // the swap needs the database to itself
    if (!BazaBezInnychPolaczen()) {
        // Another station may attach during the long restore, hence the second check. The unused
        // file is removed before its lock is released.
        QFile::remove(nowa);
        blokada.zwolnij();
        UkryjDziennikOperacji();
        return;
    }
    // The module is closed only after both checks, just before the swap, so every failure above
    // leaves it open.
    if (DataModule1)
        DataModule1->DataModuleDestroy();
    bool zamieniono = false;
    {
        KursorOczekiwania k;
        // ZamienBaze is given a path for a copy of the old database. The new file is removed
        // whether or not the swap succeeded, and the lock is released only after that removal.
        zamieniono = ZamienBaze(baza, nowa, PlikKopiiPrzedOdtworzeniem(baza), &blad);
        QFile::remove(nowa);
        blokada.zwolnij();
    }
    // Reconnection runs before either message, on the swapped or the untouched database.
    WrocDoPracy();
    if (!zamieniono) {
        KomunikatBlad(blad, QStringLiteral(" BŁĄD !"), 16);
        KomunikatInformacja(niepowodzenie, QStringLiteral(" INFORMACJA"));
        return;
    }
    KomunikatInformacja(QStringLiteral("Dearchiwizacja zakończona !"), QStringLiteral(" INFORMACJA"));
}

// ---- copy and load ------------------------------------------------------------------------

void TfrmMain::actKopiujBazeExecute()
{
    if (!BazaLokalna())
        return;
    ParametryDialoguPliku p = DialogKopii(QStringLiteral(" Zapisz plik kopii bazy danych"));
    p.nazwa = NazwaKopiiBazy(Dzisiaj());
    const QString plik = WybierzPlikDoZapisu(p);
    if (plik.isEmpty())
        return;
    if (!BazaBezInnychPolaczen())
        return;
    const QString baza = PlikBazy();
    PokazDziennikOperacji({QStringLiteral("***************** OPERACJA KOPIOWANIA BAZY DANYCH !! *****************"),
                           QString(), QStringLiteral("Kopia zostanie wykonana do pliku:"), plik, QString(), Gwiazdki});
    // The module is closed after the user has seen the target and before the copy. On success it
    // is never reopened because the program ends; on failure WrocDoPracy reconnects.
    if (DataModule1)
        DataModule1->DataModuleDestroy();
    KomunikatInformacja(QStringLiteral("Zostanie wykonana kopia bazy danych we wskazanym pliku."),
                        QStringLiteral(" INFORMACJA"));
    QString bladKopii;
    bool skopiowano = false;
    {
        KursorOczekiwania k;
        skopiowano = KopiujBaze(baza, plik, &bladKopii);
    }
    if (!skopiowano) {
        KomunikatBlad(QStringLiteral("Nie udało się skopiować bazy danych do pliku:\n") + plik
                          + QStringLiteral("\nBaza danych nie została zmieniona.\n") + bladKopii,
                      QStringLiteral(" BŁĄD !"), 16);
        WrocDoPracy();
        return;
    }
    KomunikatInformacja(QStringLiteral("Plik został przekopiowany. Program zostanie wyłączony. Aby kontynuować pracę, "
                                       "proszę go uruchomić ponownie."),
                        QStringLiteral(" INFORMACJA"));
    // Set before close so that closing does not ask the user again.
    ZamknijBezPytania = true;
    close();
}

void TfrmMain::actWczytajBazeExecute()
{
    if (!BazaLokalna())
        return;
    if (KomunikatPytanieNie(QStringLiteral("Operacja spowoduje zastąpienie bieżących danych\r\ntymi, które są zawarte "
                                           "we wczytywanym pliku.\r\n\r\nCzy kontynuować ?"),
                            QStringLiteral("UWAGA !!"))
        != KomunikatIdTak)
        return;
    const QString plik = WybierzPlikDoOtwarcia(DialogKopii(QStringLiteral(" Wczytaj plik bazy danych")));
    if (plik.isEmpty())
        return;
    if (!BazaBezInnychPolaczen())
        return;
    const QString baza = PlikBazy();
    PokazDziennikOperacji({QStringLiteral("***************** OPERACJA WCZYTANIA BAZY DANYCH !! *****************"),
                           QString(), QStringLiteral("Baza danych zostanie wczytana z pliku:"), plik, QString(), Gwiazdki});
    // As with the copy, the module stays closed on success because the program then ends.
    if (DataModule1)
        DataModule1->DataModuleDestroy();
    KomunikatInformacja(QStringLiteral("Zostanie wczytana baza danych z kopii we wskazanym pliku."),
                        QStringLiteral(" INFORMACJA"));
    QString blad;
    bool wczytano = false;
    {
        KursorOczekiwania k;
        wczytano = WczytajBaze(plik, baza, &blad);
    }
    if (!wczytano) {
        KomunikatBlad(blad, QStringLiteral(" BŁĄD !"), 16);
        WrocDoPracy();
        return;
    }
    KomunikatInformacja(QStringLiteral("Plik został wczytany. Program zostanie wyłączony. Aby kontynuować pracę, "
                                       "proszę go uruchomić ponownie."),
                        QStringLiteral(" INFORMACJA"));
    ZamknijBezPytania = true;
    close();
}
