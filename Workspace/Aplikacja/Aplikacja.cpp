#include "Aplikacja/Aplikacja.h"
#include "Zewnetrzne/Producent.h"

#include "Baza/Baza.h"
#include "Baza/DM.h"
#include "Baza/Schemat.h"
#include "Dialogi/OknoPostepuPracy.h"
#include "Uslugi/Komunikaty.h"
#include "Main/Main.h"
#include "Raporty/WydrukRaportu.h"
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
#include <new>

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

QString TekstNieobsluzonegoBledu(const std::exception_ptr &blad)
{
    // what an uncaught error leaves: each step commits its own work, the step that failed is
    // rolled back with its transaction
    const QString przerwana = QStringLiteral("Czynność została przerwana z powodu błędu. Zmiany zatwierdzone przed "
                                             "błędem pozostały zapisane, pozostałe nie zostały zapisane.");
    try {
        std::rethrow_exception(blad);
    } catch (const BladBazy &b) {
        // a message of our own already says what failed and what was kept; the engine's needs
        // the sentence first
        if (b.kodGds() == 0 && b.kodSql() == 0)
            return b.komunikat();
        return przerwana + QStringLiteral("\r\n") + b.komunikat();
    } catch (const std::bad_alloc &) {
        return przerwana + QStringLiteral("\r\nZabrakło pamięci operacyjnej.");
    } catch (const std::exception &e) {
        return przerwana + QStringLiteral("\r\nSzczegóły: ") + SkrocTekst(QString::fromUtf8(e.what()));
    } catch (...) {
        return przerwana;
    }
}

void PokazNieobsluzonyBlad(const std::exception_ptr &blad)
{
    KomunikatBlad(TekstNieobsluzonegoBledu(blad));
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

// The progress of a long step of the schema upgrade (the one-time fill of a large table), before
// the main window exists.
class PostepAktualizacjiOkna : public PostepAktualizacji
{
public:
    explicit PostepAktualizacjiOkna(const QString &tekst) : m_okno(tekst, QStringLiteral(" INFORMACJA"), 500, nullptr) {}
    void Postep(qint64 zrobione, qint64 wszystkie) override
    {
        // the bar in thousandths: the counts of a large table do not fit its range
        const qint64 n = qMax<qint64>(1, wszystkie);
        m_okno.UstawPostep(int(qBound<qint64>(0, zrobione, n) * 1000 / n), 1000);
    }

private:
    OknoPostepuPracy m_okno;
};

} // namespace

void PolskieTeksty(QApplication &aplikacja)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *tlumacz = new QTranslator(&aplikacja);
    if (tlumacz->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        aplikacja.installTranslator(tlumacz);
}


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
    // the desktop (files opened, printed, chosen) gets the folders and LibreOffice of the settings
    UstawPowlokeProgramu();

    if (StylProgramu.isEmpty() || !UstawStyl(StylProgramu, true)) {
        StylProgramu = StylDomyslny;
        UstawStyl(StylProgramu, true);
    }

    PokazOProgramie();

    UstawNazweProgramu();

    UstawPostepAktualizacji([](const QString &tekst) -> std::unique_ptr<PostepAktualizacji> {
        return std::make_unique<PostepAktualizacjiOkna>(tekst);
    });
    int wynik = 0;
    if (!g_zakonczenieNaSygnal && UtworzDataModule()) {
        {
            auto okno = std::make_unique<TfrmMain>();
            okno->show();
            wynik = aplikacja.exec();
        }
        ZwolnijDataModule();
    }

    // ended by the session (TERM): no box could be answered, the event log takes the failures
    FinalizacjaZmiennych(!g_zakonczenieNaSygnal);
    // an update downloaded in this run starts only now
    UruchomZaplanowanaAktualizacje();
    return wynik;
}
