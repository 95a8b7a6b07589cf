// Benchmark of the main window's views: an account with 100,000 operations and a register year
// with 100,000 documents. Prints the time from opening the view to the first painted screen,
// the peak memory of the process, and the time from a change committed by another connection
// to the reloaded view. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_widok [template file]
// The template file defaults to the built one (build/bin/qx).
#if __has_include("Main.h")

#include "Baza/DM.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int Liczba = 100000;

long PamiecSzczytowaKB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void Wypelnij(Baza &b)
{
    b.WykonajDDL(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma testowa')"));
    b.WykonajDDL(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 200) DO BEGIN "
        "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, MIEJSCOWOSC, ULICA, NIP, IDFIRMA) VALUES "
        "(1000 + :i, 'Kontrahent numer ' || :i, 'spółka z o.o.', 'Warszawa', 'Marszałkowska', '526000' || :i, 1); "
        "i = i + 1; END END"));
    b.WykonajDDL(QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                                " METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank',"
                                " '11112222333344445555666677', '2020-01-01', 0, 0, 1, 0)"));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT,"
        " SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS,"
        " NUMERTABELI) VALUES (:i + 1, 1, 1, 1000 + MOD(:i, 200), 698582, 'Operacja ' || :i,"
        " DATEADD(DAY, :i / 30, DATE '2015-01-01'), IIF(MOD(:i, 2) = 0, 100 + MOD(:i, 97), 0),"
        " IIF(MOD(:i, 2) = 1, 50 + MOD(:i, 13), 0), 1000 + :i, 0, IIF(MOD(:i, 2) = 1, 0, 0), 4.1234 + MOD(:i, 7) / 100.0,"
        " 1, DATEADD(DAY, :i / 30, DATE '2015-01-01'), MOD(:i, 11) - 5, MOD(:i, 5) - 2, 'Y', 'Przelew ' || MOD(:i, 40),"
        " MOD(:i, 250) || '/A/NBP/2024'); i = i + 1; END END").arg(Liczba));
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
        " IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN, TERMINPLATNOSCI) VALUES (:i + 10, 0, 1,"
        " 'FV/' || :i || '/2024', DATEADD(DAY, MOD(:i, 366), DATE '2024-01-01'), 1000 + MOD(:i, 333), MOD(:i, 3) * 10,"
        " 4.3210, 1, 698582, 1000 + MOD(:i, 200), IIF(MOD(:i, 3) = 0, 1, NULL), MOD(:i, 17), -MOD(:i, 19), 0,"
        " DATEADD(DAY, MOD(:i, 366) + 14, DATE '2024-01-01')); i = i + 1; END END").arg(Liczba));
}

double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Runs the event loop until the condition holds or the time is up.
bool Czekaj(const std::function<bool()> &warunek, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!warunek() && t.elapsed() < ms) {
        QEventLoop petla;
        QTimer::singleShot(5, &petla, &QEventLoop::quit);
        petla.exec();
    }
    return warunek();
}

// Opening of the current view up to its first painted screen.
double OtworzIPomaluj(TfrmMain &okno, QTableView *siatka)
{
    QElapsedTimer t;
    t.start();
    okno.OtworzBiezacyWidok();
    okno.UstawUkladWidoku();
    siatka->viewport()->repaint();
    okno.repaint();
    QApplication::processEvents();
    return Ms(t);
}

// From a commit of another connection to the reloaded view.
double PrzeladowanieZdarzeniem(TfrmMain &okno, Baza &druga, const QString &sql)
{
    bool przeladowano = false;
    const auto polaczenie =
        QObject::connect(&okno, &TfrmMain::PrzeladowanoPoZdarzeniu, [&przeladowano] { przeladowano = true; });
    QElapsedTimer t;
    t.start();
    druga.WykonajDDL(sql);
    const bool ok = Czekaj([&przeladowano] { return przeladowano; }, 10000);
    const double czas = Ms(t);
    QObject::disconnect(polaczenie);
    return ok ? czas : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QString szablon = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir katalog;
    katalog.setAutoRemove(qEnvironmentVariableIsEmpty("QX_BENCH_ZOSTAW"));
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "no database template at %s\n", qPrintable(szablon));
        return 1;
    }
    QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    UstawWartosciPoczatkowe();
    NazwyRejestrow = QStringList{QStringLiteral("sprzedaż"), QStringLiteral("zakupy"), QStringLiteral("rachunki walutowe")};
    FolderRoboczy = katalog.path();
    FolderDanych = katalog.path();
    LokalizacjaBazy = plik;
    if (!UtworzDataModule())
        return 1;

    QElapsedTimer t;
    t.start();
    Baza druga;
    druga.Polacz(plik);
    Wypelnij(druga);
    std::printf("fixture: %d operations, %d documents in %.0f ms\n", Liczba, Liczba, Ms(t));
    std::printf("peak memory before the window: %ld MB\n", PamiecSzczytowaKB() / 1024);

    IDFirma = 1;
    IDRachunkiWal218 = 1;
    TrybPracy = rrRachunki;
    TfrmMain okno;
    okno.resize(1280, 800);
    okno.show();
    Czekaj([&okno] { return okno.NasluchujeZdarzen(); }, 5000);
    Czekaj([] { return false; }, 200);

    const double rachunek = OtworzIPomaluj(okno, okno.dbgRachunek);
    std::printf("account view, %d rows: opened and painted in %.0f ms; peak memory %ld MB\n",
                okno.dsRachunek->rowCount(), rachunek, PamiecSzczytowaKB() / 1024);
    const double rachunek2 = OtworzIPomaluj(okno, okno.dbgRachunek);
    std::printf("account view reopened: %.0f ms\n", rachunek2);
    okno.PrzejdzDoOperacji(Liczba / 2);
    const double zdarzenieRachunku = PrzeladowanieZdarzeniem(
        okno, druga, QStringLiteral("UPDATE RACHUNEK SET OPIS='zmiana' WHERE IDRACHUNEK=17"));
    std::printf("account view reloaded after an event: %.0f ms (row kept: %s); peak memory %ld MB\n",
                zdarzenieRachunku, okno.IdBiezacejOperacji() == Liczba / 2 ? "yes" : "no",
                PamiecSzczytowaKB() / 1024);

    okno.dtpData->setDate(QDate(2024, 6, 30));
    okno.cbWidokRoczny->setChecked(true);
    {
        const QSignalBlocker b(okno.cbRodzajDokumentu);
        okno.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
    }
    const double rejestr = OtworzIPomaluj(okno, okno.dbgRejestr);
    std::printf("register year view, %d rows: opened and painted in %.0f ms; peak memory %ld MB\n",
                okno.dsRejestr->rowCount(), rejestr, PamiecSzczytowaKB() / 1024);
    const double rejestr2 = OtworzIPomaluj(okno, okno.dbgRejestr);
    std::printf("register year view reopened: %.0f ms\n", rejestr2);
    const double zdarzenieRejestru = PrzeladowanieZdarzeniem(
        okno, druga, QStringLiteral("UPDATE REJESTR SET NUMER='FV/zmiana' WHERE IDREJESTR=20"));
    std::printf("register reloaded after an event: %.0f ms; peak memory %ld MB\n", zdarzenieRejestru,
                PamiecSzczytowaKB() / 1024);

    druga.Rozlacz();
    ZamknijBezPytania = true;
    okno.close();
    return 0;
}

#else

#include <cstdio>

// The window's benchmark needs the workspace library: link this target with qx_workspace.
int main()
{
    std::fprintf(stderr, "bench_widok: built without the workspace library (link it with qx_workspace)\n");
    return 1;
}

#endif
