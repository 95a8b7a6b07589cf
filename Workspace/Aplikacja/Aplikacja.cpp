#include "Aplikacja/Aplikacja.h"
#include "Zewnetrzne/Producent.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Uslugi/Komunikaty.h"
#include "Main/Main.h"
#include "Dialogi/Oprogram.h"
#include "Ustawienia/Start.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QWidget>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include <csignal>
#include <unistd.h>

TAplikacja::TAplikacja(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplikacja::notify(QObject *odbiorca, QEvent *zdarzenie)
{
    try {
        return QApplication::notify(odbiorca, zdarzenie);
    } catch (...) {
        PokazNieobsluzonyBlad(std::current_exception());
    }
    return false;
}

void PokazNieobsluzonyBlad(const std::exception_ptr &blad)
{
    QString tekst;
    try {
        std::rethrow_exception(blad);
    } catch (const BladBazy &b) {
        tekst = b.komunikat();
    } catch (const std::exception &e) {
        tekst = QString::fromUtf8(e.what());
    } catch (...) {
        tekst = QStringLiteral("Nieznany błąd programu.");
    }
    KomunikatBlad(tekst);
}

namespace {

// The end of the desktop session (or a TERM from the system) closes the program the normal way,
// without its questions, so that the settings are still written and the database closed.
int g_potokSygnalow[2] = {-1, -1};
bool g_zakonczenieNaSygnal = false;

void ObsluzSygnal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_potokSygnalow[1], &c, 1);
}

void ZamykanieNaSygnal(QApplication &aplikacja)
{
    if (g_potokSygnalow[0] >= 0 || ::pipe(g_potokSygnalow) != 0)
        return;
    auto *powiadamiacz = new QSocketNotifier(g_potokSygnalow[0], QSocketNotifier::Read, &aplikacja);
    QObject::connect(powiadamiacz, &QSocketNotifier::activated, &aplikacja, [] {
        char c;
        [[maybe_unused]] auto n = ::read(g_potokSygnalow[0], &c, 1);
        ZamknijBezPytania = true;
        g_zakonczenieNaSygnal = true;
        if (QWidget *okno = QApplication::activeModalWidget())
            okno->close();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    struct sigaction akcja = {};
    akcja.sa_handler = ObsluzSygnal;
    sigemptyset(&akcja.sa_mask);
    akcja.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &akcja, nullptr);
    sigaction(SIGHUP, &akcja, nullptr);
    sigaction(SIGINT, &akcja, nullptr);
}

void PolskieTeksty(QApplication &aplikacja)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *tlumacz = new QTranslator(&aplikacja);
    if (tlumacz->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        aplikacja.installTranslator(tlumacz);
}

} // namespace

void UstawNazweProgramu()
{
    // the name only: a display name would be appended to every window's caption
    QApplication::setApplicationName(QStringLiteral("Quorvexia"));
}

int BlokGlowny(QApplication &aplikacja, const QStringList &argumenty)
{
    PolskieTeksty(aplikacja);
    ZamykanieNaSygnal(aplikacja);

    if (InicjalizacjaZmiennych(argumenty) == WynikStartu::Odmowa)
        return 0;

    if (StylProgramu.isEmpty() || !UstawStyl(StylProgramu, true)) {
        StylProgramu = StylDomyslny;
        UstawStyl(StylProgramu, true);
    }

    PokazOProgramie();

    UstawNazweProgramu();

    int wynik = 0;
    if (!g_zakonczenieNaSygnal && UtworzDataModule()) {
        {
            auto okno = std::make_unique<TfrmMain>();
            okno->show();
            wynik = aplikacja.exec();
        }
        ZwolnijDataModule();
    }

    FinalizacjaZmiennych();
    // an update downloaded in this run starts only now
    UruchomZaplanowanaAktualizacje();
    return wynik;
}
