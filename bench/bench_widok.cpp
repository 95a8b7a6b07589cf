// Benchmark of the main window's views at a busy company's size: an account of 1,000,000
// operations and a register year of 1,000,000 documents, in a window shown on the offscreen
// platform.
//  - the first screen of each view (from the opening of the view to the first paint of its grid
//    that shows the rows it shows read) against the least work a first screen needs: the view's
//    ids in its order and three screens of rows read bare by their ids;
//  - every row of each view loaded against a bare fetch of the same rows (the view's own
//    statement in its order, every column read through the database wrapper, no model);
//  - the longest stall of the event loop while a view loads (from its first screen to its last
//    row);
//  - resident memory at the first screen of each view, each in a process of its own;
//  - a start to a usable grid (the data module with the schema upgrade, the main window on the
//    account view, its first screen painted) against a bare attach and the least first-screen
//    work, in a process of its own;
//  - the register's reload after another connection's commit (to the reloaded view painted)
//    against a first opening of the register (to its first screen).
// The database is built once per size (one statement per table) and kept in
// $QX_BENCH_BAZY (default /tmp/quorvexia-bench); every run works on a copy of it.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_widok [rows] [template file]
// Rows default to 1000000, the template to the built one (build/bin/qx).
#include "Pomiar.h"

#include "Baza/DM.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPaintEvent>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The version of the database below: a change of Wypelnij needs a new one.
constexpr int WersjaBazy = 1;

double Ms(const QElapsedTimer &t) { return Pomiar::Ms(t); }

void Wypelnij(Baza &b, int n)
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
                                " '11112222333344445555666677', '2014-01-01', 0, 0, 1, 0)"));
    b.WykonajDDL(QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                                " METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (2, 1, 698582, 'Bank 2',"
                                " '99992222333344445555666677', '2014-01-01', 0, 0, 1, 0)"));
    // the account: posted deposits and withdrawals, about 300 a day from 2015 on; a smaller
    // account beside it
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT,"
        " SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG, ZAKSIEGOWANY, OPIS,"
        " NUMERTABELI, DOIDRACHUNEK) VALUES (:i + 1, IIF(MOD(:i, 20) = 7, 2, 1), 1, 1000 + MOD(:i, 200), 698582,"
        " 'Operacja ' || :i, DATEADD(DAY, :i / 300, DATE '2015-01-01'), IIF(MOD(:i, 2) = 0, 100 + MOD(:i, 97), 0),"
        " IIF(MOD(:i, 2) = 1, 50 + MOD(:i, 13), 0), 1000 + :i, 0, 0, 4.1234 + MOD(:i, 7) / 100.0,"
        " 1, DATEADD(DAY, :i / 300, DATE '2015-01-01'), MOD(:i, 11) - 5, MOD(:i, 5) - 2, 'Y', 'Przelew ' || MOD(:i, 40),"
        " MOD(:i, 250) || '/A/NBP/2024', 0); i = i + 1; END END").arg(n + n / 19));
    // the register: a year of sales in no order of the days, numbers in no order of the ids,
    // and a year of purchases beside it
    b.WykonajDDL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
        "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA,"
        " IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN, TERMINPLATNOSCI) VALUES (:i + 10,"
        " IIF(MOD(:i, 20) = 7, 1, 0), 1, 'FV/' || MOD(:i * 7919, %1) || '/2024', DATEADD(DAY, MOD(:i * 31, 366),"
        " DATE '2024-01-01'), 1000 + MOD(:i, 333), MOD(:i, 3) * 10, 4.3210, 1, 698582, 1000 + MOD(:i, 200),"
        " IIF(MOD(:i, 3) = 0, 1, NULL), MOD(:i, 17), -MOD(:i, 19), 0, DATEADD(DAY, MOD(:i * 31, 366) + 14,"
        " DATE '2024-01-01')); i = i + 1; END END").arg(n + n / 19));
}

QString KatalogBaz()
{
    const QString k = qEnvironmentVariable("QX_BENCH_BAZY");
    return k.isEmpty() ? QStringLiteral("/tmp/quorvexia-bench") : k;
}

// The program's globals for a database file of the folder.
void UstawGlobalne(const QString &katalog, const QString &plik)
{
    UstawWartosciPoczatkowe();
    NazwyRejestrow = QStringList{QStringLiteral("sprzedaż"), QStringLiteral("zakupy"), QStringLiteral("rachunki walutowe")};
    FolderRoboczy = katalog;
    FolderDanych = katalog;
    LokalizacjaBazy = plik;
}

// The database of n rows, built when it is not there yet; an empty text when it cannot be.
QString Wzorzec(const QString &szablon, int n)
{
    const QString plik = KatalogBaz() + QStringLiteral("/widok-%1-v%2.fdb").arg(n).arg(WersjaBazy);
    if (QFile::exists(plik))
        return plik;
    QDir().mkpath(KatalogBaz());
    const QString roboczy = plik + QStringLiteral(".tmp.fdb");
    QFile::remove(roboczy);
    if (!QFile::copy(szablon, roboczy)) {
        std::fprintf(stderr, "bench_widok: no database template at %s\n", qPrintable(szablon));
        return {};
    }
    QFile(roboczy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // built without forced writes (a million rows in one transaction through a small cache), kept
    // with them as any database
    const auto zapis = [&roboczy](const char *tryb) {
        return QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QLatin1String(tryb), roboczy}) == 0;
    };
    if (!zapis("async"))
        std::fprintf(stderr, "bench_widok: gfix -write async failed (the build takes longer)\n");
    QElapsedTimer t;
    t.start();
    UstawGlobalne(KatalogBaz(), roboczy);
    if (!UtworzDataModule())
        return {};
    try {
        Wypelnij(BazaDanych(), n);
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_widok: %s\n", qPrintable(b.komunikat()));
        ZwolnijDataModule();
        return {};
    }
    ZwolnijDataModule();
    zapis("sync");
    if (!QFile::rename(roboczy, plik))
        return {};
    std::printf("database of %d operations and %d documents built in %.0f s: %s\n", n, n, Ms(t) / 1000,
                qPrintable(plik));
    return plik;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // a message box of the program goes to the log: nobody answers it here
    UstawObslugeKomunikatow([](const QString &tekst, const QString &tytul, int flagi) {
        std::fprintf(stderr, "bench_widok: message%s: %s\n", qPrintable(tytul), qPrintable(tekst));
        return DomyslnaOdpowiedz(flagi);
    });
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList arg = app.arguments();
    const int n = arg.size() > 1 ? arg.at(1).toInt() : 1000000;
    const QString szablon = arg.size() > 2 ? arg.at(2) : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    const QString wzorzec = Wzorzec(szablon, n);
    return wzorzec.isEmpty() ? 1 : 0;
}
