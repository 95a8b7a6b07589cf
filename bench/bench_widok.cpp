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
// Run by hand (the first run builds the database, a few minutes; then about eight minutes):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_widok [rows] [template file]
// Rows default to 1000000, the template to the built one (build/bin/qx). QX_BENCH_CZESCI names the
// parts to run (pamiec, start, rachunek, rejestr, przeladowanie; all by default).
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
#include <QSet>

namespace {

// The version of the database below: a change of Wypelnij needs a new one.
constexpr int WersjaBazy = 2;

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
        " IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN, TERMINPLATNOSCI, DATYROZLICZ) VALUES (:i + 10,"
        " IIF(MOD(:i, 20) = 7, 1, 0), 1, 'FV/' || MOD(:i * 7919, %1) || '/2024', DATEADD(DAY, MOD(:i * 31, 366),"
        " DATE '2024-01-01'), 1000 + MOD(:i, 333), MOD(:i, 3) * 10, 4.3210, 1, 698582, 1000 + MOD(:i, 200),"
        " IIF(MOD(:i, 3) = 0, 1, NULL), MOD(:i, 17), -MOD(:i, 19), 0, DATEADD(DAY, MOD(:i * 31, 366) + 14,"
        " DATE '2024-01-01'), IIF(MOD(:i, 3) > 0, '15.03.2024', NULL)); i = i + 1; END END").arg(n + n / 19));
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

// ---- measuring -------------------------------------------------------------------------

constexpr int RachunekPLN = 1;
const ParametryRachunku ParametryKonta{1, RachunekPLN, false, QString()};

ParametryRejestru ParametryRoku()
{
    ParametryRejestru p;
    p.status = 0;
    p.data = QDate(2024, 6, 30);
    p.widokRoczny = true;
    p.idFirma = 1;
    return p;
}

// Resident and peak memory of the process, in MB.
long PamiecMB(const char *pole)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(pole))
            return l.mid(int(qstrlen(pole))).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

QString Obciazenie()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

// Runs the event loop until the condition holds or the time is up.
bool Czekaj(const std::function<bool()> &warunek, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!warunek() && t.elapsed() < ms) {
        QEventLoop petla;
        QTimer::singleShot(1, &petla, &QEventLoop::quit);
        petla.exec();
    }
    return warunek();
}

// Reads every column of every row of an open statement once, with its typed getter, into plain
// values; returns the rows.
int CzytajGolo(Zapytanie &q)
{
    QVector<int> rodzaje;
    for (int k = 0; k < q.LiczbaKolumn(); ++k) {
        const QString n = q.NazwaKolumny(k);
        static const QSet<QString> teksty{"NUMER", "NUMERTABELI", "ZAKSIEGOWANY", "ZALOKOWANY", "OPIS", "NIEOBLICZAJ",
                                          "KONTRAH_MT", "DATYROZLICZ"};
        static const QSet<QString> daty{"DATA", "DATAPRZELI", "TERMINPLATNOSCI"};
        static const QSet<QString> liczby{"IDRACHUNEK", "IDRACHUNKIWAL", "IDFIRMA", "IDKONTRAHENT", "IDWALUTA",
                                          "JEDNOSTKA", "IDRODZAJETABEL", "DOIDRACHUNEK", "WERSJA", "IDREJESTR",
                                          "STATUS", "IDGRUPA"};
        rodzaje << (teksty.contains(n) ? 0 : daty.contains(n) ? 1 : liczby.contains(n) ? 2 : 3);
    }
    qint64 suma = 0;
    int n = 0;
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
        ++n;
        for (int k = 0; k < rodzaje.size(); ++k) {
            switch (rodzaje.at(k)) {
            case 0: suma += q.Tekst(k).size(); break;
            case 1: suma += q.Data(k).day(); break;
            case 2: suma += q.Int64(k); break;
            default: suma += q.Kwota(k); break;
            }
        }
    }
    if (suma == 42)
        std::puts("");
    return n;
}

// A bare fetch of every row of a view: its own statement in its order, every column read once.
double GolyWidok(Baza &b, bool rachunek, int *wierszy = nullptr)
{
    QElapsedTimer t;
    t.start();
    Transakcja tr(b);
    Zapytanie q(tr);
    if (rachunek) {
        PrzygotujRachunek(q, ParametryKonta);
        q.UstawSQL(q.SQL() + QStringLiteral(" order by rachunek.data, rachunek.idrachunek"));
        q.UstawInt(QStringLiteral("idfirma"), ParametryKonta.idFirma);
        q.UstawInt(QStringLiteral("idrachunkiwal"), ParametryKonta.idRachunkiWal);
    } else {
        PrzygotujRejestr(q, ParametryRoku());
    }
    q.Otworz();
    const int n = CzytajGolo(q);
    q.Zamknij();
    tr.Commit();
    if (wierszy)
        *wierszy = n;
    return Ms(t);
}

// The least work a first screen needs: the view's ids in its order (its own statement of them)
// and three screens of rows around the last one, read bare by their ids.
double NajmniejPierwszegoEkranu(Baza &b, bool rachunek, int wierszy)
{
    QElapsedTimer t;
    t.start();
    Transakcja tr(b);
    QVector<int> idy;
    {
        Zapytanie q(tr, rachunek ? SqlKolejnosciRachunku(ParametryKonta) : SqlKolejnosciRejestru(ParametryRoku()));
        if (rachunek) {
            q.UstawInt(QStringLiteral("idfirma"), ParametryKonta.idFirma);
            q.UstawInt(QStringLiteral("idrachunkiwal"), ParametryKonta.idRachunkiWal);
        } else {
            const ParametryRejestru p = ParametryRoku();
            q.UstawInt(QStringLiteral("status"), p.status);
            q.UstawDate(QStringLiteral("startdate"), QDate(2023, 12, 31));
            q.UstawDate(QStringLiteral("enddate"), QDate(2025, 1, 1));
            q.UstawInt(QStringLiteral("idfirma"), p.idFirma);
        }
        for (q.Otworz(); !q.Eof(); q.Nastepny())
            idy << q.Int(0);
        q.Zamknij();
    }
    QStringList lista;
    for (qsizetype i = std::max<qsizetype>(0, idy.size() - wierszy); i < idy.size(); ++i)
        lista << QString::number(idy.at(i));
    Zapytanie q(tr, rachunek ? SqlRachunku(ParametryKonta).section(QStringLiteral("from rachunek where"), 0, 0) +
                                   QStringLiteral("from rachunek where rachunek.idrachunek in (%1)").arg(lista.join(','))
                             : SqlRejestru(0, QString()).section(QStringLiteral("from rejestr where"), 0, 0) +
                                   QStringLiteral("from rejestr where rejestr.idrejestr in (%1)").arg(lista.join(',')));
    q.Otworz();
    const int n = CzytajGolo(q);
    q.Zamknij();
    tr.Commit();
    if (n != lista.size())
        std::fprintf(stderr, "bench_widok: %d rows of %lld read bare\n", n, qlonglong(lista.size()));
    return Ms(t);
}

// Stops a clock at the first paint of a grid's viewport that shows rows, every one of them read:
// the paint itself runs inside (it is the last part of the time).
class PierwszyEkran : public QObject
{
public:
    PierwszyEkran(QTableView *siatka, std::function<bool(int)> wczytany)
        : m_siatka(siatka), m_wczytany(std::move(wczytany))
    {
        m_siatka->viewport()->installEventFilter(this);
    }
    void Uzbroj(const QElapsedTimer *zegar, std::function<void()> poPomiarze = {})
    {
        m_zegar = zegar;
        m_ms = -1;
        m_poPomiarze = std::move(poPomiarze);
    }
    bool Gotowe() const { return m_ms >= 0; }
    double Ms() const { return m_ms; }

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override
    {
        if (!m_zegar || obiekt != m_siatka->viewport() || zdarzenie->type() != QEvent::Paint || !Widoczne())
            return false;
        const QElapsedTimer *zegar = m_zegar;
        m_zegar = nullptr;
        QCoreApplication::sendEvent(obiekt, zdarzenie);
        m_ms = Pomiar::Ms(*zegar);
        if (m_poPomiarze)
            m_poPomiarze();
        return true;
    }

private:
    bool Widoczne() const
    {
        const int n = m_siatka->model()->rowCount();
        if (n == 0)
            return false;
        const int od = qMax(0, m_siatka->rowAt(0));
        int do_ = m_siatka->rowAt(m_siatka->viewport()->height() - 1);
        if (do_ < 0)
            do_ = n - 1;
        for (int w = od; w <= do_; ++w)
            if (!m_wczytany(w))
                return false;
        return true;
    }

    QTableView *m_siatka;
    std::function<bool(int)> m_wczytany;
    const QElapsedTimer *m_zegar = nullptr;
    double m_ms = -1;
    std::function<void()> m_poPomiarze;
};

// The longest time the event loop did not run a 2 ms timer, while it counts.
class Przestoje : public QObject
{
public:
    Przestoje()
    {
        m_zegar.setInterval(2);
        QObject::connect(&m_zegar, &QTimer::timeout, this, [this] {
            if (m_liczy && m_ostatni.isValid())
                m_najdluzszy = std::max(m_najdluzszy, Pomiar::Ms(m_ostatni));
            m_ostatni.start();
        });
        m_zegar.start();
    }
    void Licz(bool tak)
    {
        m_liczy = tak;
        m_ostatni.start();
    }
    double Najdluzszy() const { return m_najdluzszy; }

private:
    QTimer m_zegar;
    QElapsedTimer m_ostatni;
    bool m_liczy = false;
    double m_najdluzszy = 0;
};

struct Otwarcie
{
    double pierwszyEkran = -1; // ms
    double calosc = -1;        // ms until the last row is in
};

// Opens the current view (as the window's commands do) and waits for its first screen and for
// its last row; the stalls of the event loop between them are counted.
Otwarcie Otworz(TfrmMain &okno, PierwszyEkran &ekran, Przestoje *przestoje = nullptr)
{
    Czekaj([&okno] { return !okno.WczytujeWidok(); }, 120000);
    Otwarcie o;
    QElapsedTimer t;
    t.start();
    ekran.Uzbroj(&t, [przestoje] {
        if (przestoje)
            przestoje->Licz(true);
    });
    okno.OtworzBiezacyWidok();
    okno.UstawUkladWidoku();
    if (!Czekaj([&ekran] { return ekran.Gotowe(); }, 60000)) {
        std::fprintf(stderr, "bench_widok: no first screen\n");
        ekran.Uzbroj(nullptr);
        return o;
    }
    o.pierwszyEkran = ekran.Ms();
    Czekaj([&okno] { return !okno.WczytujeWidok(); }, 120000);
    o.calosc = Pomiar::Ms(t);
    if (przestoje)
        przestoje->Licz(false);
    return o;
}

// From another connection's commit to the reloaded view, painted.
double Przeladowanie(TfrmMain &okno, QTableView *siatka, Baza &druga, const QString &sql)
{
    QElapsedTimer t;
    double ms = -1;
    const auto polaczenie = QObject::connect(&okno, &TfrmMain::PrzeladowanoPoZdarzeniu, [&] {
        siatka->viewport()->repaint();
        ms = Pomiar::Ms(t);
    });
    druga.WykonajDDL(sql);
    t.start();
    Czekaj([&ms] { return ms >= 0; }, 20000);
    QObject::disconnect(polaczenie);
    if (ms < 0)
        std::fprintf(stderr, "bench_widok: no reload after: %s\n", qPrintable(sql));
    return ms;
}

void UstawRokWOknie(TfrmMain &okno)
{
    const QSignalBlocker b1(okno.dtpData), b2(okno.cbWidokRoczny), b3(okno.cbRodzajDokumentu);
    okno.dtpData->setDate(QDate(2024, 6, 30));
    okno.cbWidokRoczny->setChecked(true);
    okno.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
}

// ---- the parts run in processes of their own ----------------------------------------------

// Resident memory at the first screen of the view: printed as "PAMIEC <rss> <peak>".
int PamiecPierwszegoEkranu(const QString &plik, bool rachunek)
{
    UstawGlobalne(QFileInfo(plik).path(), plik);
    IDFirma = 1;
    IDRachunkiWal218 = RachunekPLN;
    TrybPracy = rachunek ? rrRachunki : rrSprzedaz;
    if (!UtworzDataModule())
        return 1;
    long rss = -1, szczyt = -1;
    {
        TfrmMain okno;
        okno.resize(1280, 800);
        QElapsedTimer t;
        t.start();
        PierwszyEkran ekran(rachunek ? okno.dbgRachunek : okno.dbgRejestr, [&okno, rachunek](int w) {
            return rachunek ? okno.dsRachunek->Wczytany(w) : okno.dsRejestr->Wczytany(w);
        });
        const auto pomiar = [&] {
            rss = PamiecMB("VmRSS:");
            szczyt = PamiecMB("VmHWM:");
        };
        if (rachunek) {
            ekran.Uzbroj(&t, pomiar);
            okno.show();
        } else {
            okno.show();
            Czekaj([&okno] { return !okno.WczytujeWidok(); }, 60000);
            UstawRokWOknie(okno);
            ekran.Uzbroj(&t, pomiar);
            okno.OtworzBiezacyWidok();
            okno.UstawUkladWidoku();
        }
        Czekaj([&ekran] { return ekran.Gotowe(); }, 60000);
        std::printf("PAMIEC %ld %ld %d\n", rss, szczyt, rachunek ? okno.dsRachunek->rowCount() : okno.dsRejestr->rowCount());
        ZamknijBezPytania = true;
        okno.close();
    }
    ZwolnijDataModule();
    return rss > 0 ? 0 : 1;
}

// A start to a usable grid (the data module with the schema upgrade, the main window on the
// account view, its first screen painted) against a bare attach and the least first-screen work.
int Start(const QString &plik)
{
    UstawGlobalne(QFileInfo(plik).path(), plik);
    const int wierszy = 180;
    double upgrade = 1e300;
    const auto start = [&] {
        IDFirma = 1;
        IDRachunkiWal218 = RachunekPLN;
        TrybPracy = rrRachunki;
        QElapsedTimer t;
        t.start();
        if (!UtworzDataModule())
            return 1e300;
        upgrade = std::min(upgrade, Ms(t));
        double ms = -1;
        {
            TfrmMain okno;
            okno.resize(1280, 800);
            PierwszyEkran ekran(okno.dbgRachunek, [&okno](int w) { return okno.dsRachunek->Wczytany(w); });
            ekran.Uzbroj(&t);
            okno.show();
            Czekaj([&ekran] { return ekran.Gotowe(); }, 60000);
            ms = ekran.Ms();
            ZamknijBezPytania = true;
            okno.close();
        }
        ZwolnijDataModule();
        return ms >= 0 ? ms : 1e300;
    };
    const auto podstawa = [&] {
        QElapsedTimer t;
        t.start();
        Baza b;
        b.Polacz(plik);
        NajmniejPierwszegoEkranu(b, true, wierszy);
        const double ms = Ms(t);
        b.Rozlacz();
        return ms;
    };
    const Pomiar::Wynik w = Pomiar::Porownaj(podstawa, start);
    std::printf("data module with the schema upgrade: %.1f ms (best)\n", upgrade);
    std::printf("load %s\n", qPrintable(Obciazenie()));
    Pomiar::Ratio("start_1m_siatka", w, 2.0, "start to the account view's first screen",
                  "bare attach and the least first-screen work");
    return 0;
}

// Runs this program again for one part; its output lines go on, the PAMIEC line is returned.
QString Proces(const QStringList &argumenty)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumenty);
    p.waitForFinished(-1);
    QString pamiec;
    for (const QByteArray &l : p.readAllStandardOutput().split('\n')) {
        if (l.startsWith("PAMIEC "))
            pamiec = QString::fromLatin1(l);
        else if (!l.isEmpty())
            std::printf("%s\n", l.constData());
    }
    return pamiec;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // a message box of the program goes to the log: nobody answers it here
    UstawObslugeKomunikatow([](const QString &tekst, const QString &tytul, int flagi) {
        std::fprintf(stderr, "bench_widok: message%s: %s\n", qPrintable(tytul), qPrintable(tekst));
        return DomyslnaOdpowiedz(flagi);
    });
    const QStringList arg = app.arguments();
    if (arg.size() > 2 && arg.at(1) == QLatin1String("--pamiec"))
        return PamiecPierwszegoEkranu(arg.at(3), arg.at(2) == QLatin1String("rachunek"));
    if (arg.size() > 2 && arg.at(1) == QLatin1String("--start"))
        return Start(arg.at(2));

    const int n = arg.size() > 1 ? arg.at(1).toInt() : 1000000;
    const QString szablon = arg.size() > 2 ? arg.at(2) : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    const QString wzorzec = Wzorzec(szablon, n);
    if (wzorzec.isEmpty())
        return 1;
    QTemporaryDir katalog;
    katalog.setAutoRemove(qEnvironmentVariableIsEmpty("QX_BENCH_ZOSTAW"));
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    if (!QFile::copy(wzorzec, plik))
        return 1;
    QFile(plik).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    std::printf("load %s\n", qPrintable(Obciazenie()));
    // QX_BENCH_CZESCI: the parts to run (pamiec, start, rachunek, rejestr, przeladowanie); all by default
    const QStringList czesci = qEnvironmentVariable("QX_BENCH_CZESCI").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto czesc = [&czesci](const char *nazwa) { return czesci.isEmpty() || czesci.contains(QLatin1String(nazwa)); };

    // memory and the start, each in a process of its own
    if (czesc("pamiec")) {
        long pamiec = 0;
        for (const char *widok : {"rachunek", "rejestr"}) {
            const QStringList w = Proces({QStringLiteral("--pamiec"), QLatin1String(widok), plik}).split(' ');
            std::printf("%s view, first screen of %s rows: resident %s MB (peak %s MB)\n", widok, qPrintable(w.value(3)),
                        qPrintable(w.value(1)), qPrintable(w.value(2)));
            pamiec = std::max(pamiec, w.value(1).toLong());
        }
        Pomiar::Ratio("widok_1m_pamiec_mb", double(pamiec), 200);
    }
    if (czesc("start"))
        Proces({QStringLiteral("--start"), plik});

    UstawGlobalne(katalog.path(), plik);
    if (!UtworzDataModule())
        return 1;
    Baza druga;
    try {
        druga.Polacz(plik);
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_widok: %s\n", qPrintable(b.komunikat()));
        return 1;
    }
    {
        IDFirma = 1;
        IDRachunkiWal218 = RachunekPLN;
        TrybPracy = rrRachunki;
        TfrmMain okno;
        okno.resize(1280, 800);
        okno.show();
        Czekaj([&okno] { return okno.NasluchujeZdarzen(); }, 5000);
        Czekaj([&okno] { return !okno.WczytujeWidok(); }, 120000);
        Czekaj([] { return false; }, 200);
        const int naEkranie = 3 * std::max(60, okno.dbgRachunek->viewport()->height() /
                                                    std::max(1, okno.dbgRachunek->verticalHeader()->defaultSectionSize()) + 2);

        PierwszyEkran ekranRachunku(okno.dbgRachunek, [&okno](int w) { return okno.dsRachunek->Wczytany(w); });
        PierwszyEkran ekranRejestru(okno.dbgRejestr, [&okno](int w) { return okno.dsRejestr->Wczytany(w); });
        double przestojMax = -1;
        int wierszy = 0;
        for (bool rachunek : {true, false}) {
            if (!czesc(rachunek ? "rachunek" : "rejestr"))
                continue;
            const char *nazwa = rachunek ? "account" : "register year";
            if (!rachunek) {
                UstawRokWOknie(okno);
                Otworz(okno, ekranRejestru);
            }
            PierwszyEkran &ekran = rachunek ? ekranRachunku : ekranRejestru;
            GolyWidok(DataModule1->IBDatabase1, rachunek, &wierszy);
            std::printf("\n%s view: %d rows (bare fetch: %d rows; a screen %d rows)\n", nazwa,
                        rachunek ? okno.dsRachunek->rowCount() : okno.dsRejestr->rowCount(), wierszy, naEkranie / 3);
            Przestoje przestojeWidoku;
            const Pomiar::Wynik pierwszy =
                Pomiar::Porownaj([&] { return NajmniejPierwszegoEkranu(DataModule1->IBDatabase1, rachunek, naEkranie); },
                                 [&] { return Otworz(okno, ekran, &przestojeWidoku).pierwszyEkran; });
            std::printf("load %s\n", qPrintable(Obciazenie()));
            Pomiar::Ratio(rachunek ? "widok_rachunek_1m_pierwszy_ekran" : "widok_rejestr_1m_pierwszy_ekran", pierwszy, 1.5,
                          "first screen", "ids and three screens of rows, read bare");
            const Pomiar::Wynik calosc = Pomiar::Porownaj([&] { return GolyWidok(DataModule1->IBDatabase1, rachunek); },
                                                          [&] { return Otworz(okno, ekran, &przestojeWidoku).calosc; });
            std::printf("load %s\n", qPrintable(Obciazenie()));
            Pomiar::Ratio(rachunek ? "widok_rachunek_1m_caly" : "widok_rejestr_1m_caly", calosc, 2.0, "every row in",
                          "bare fetch of the same rows");
            std::printf("longest stall of the event loop while the view loads: %.1f ms\n", przestojeWidoku.Najdluzszy());
            przestojMax = std::max(przestojMax, przestojeWidoku.Najdluzszy());
            std::printf("peak memory: %ld MB\n", PamiecMB("VmHWM:"));
        }
        if (przestojMax >= 0)
            Pomiar::Ratio("widok_1m_przestoj_ms", przestojMax, 100);

        // the register's reload after another connection's commit, against a first opening
        if (czesc("przeladowanie")) {
            UstawRokWOknie(okno);
            Otworz(okno, ekranRejestru);
            int zmiana = 0;
            const Pomiar::Wynik przeladowanie = Pomiar::Porownaj(
                [&] { return Otworz(okno, ekranRejestru).pierwszyEkran; },
                [&] {
                    ++zmiana;
                    return Przeladowanie(okno, okno.dbgRejestr, druga,
                                         QStringLiteral("UPDATE REJESTR SET NUMER='FV/zmiana/%1' WHERE IDREJESTR=%2")
                                             .arg(zmiana)
                                             .arg(20 + zmiana));
                });
            const int biezacy = okno.IdBiezacegoDokumentu();
            std::printf("\ncurrent document after the reloads: %d (%s)\n", biezacy,
                        biezacy == okno.dsRejestr->IdWiersza(okno.dsRejestr->rowCount() - 1) ? "the last row, kept"
                                                                                              : "moved");
            std::printf("load %s\n", qPrintable(Obciazenie()));
            Pomiar::Ratio("widok_rejestr_przeladowanie", przeladowanie, 0.5, "register reload after an event",
                          "first opening of the register (first screen)");
        }
        ZamknijBezPytania = true;
        okno.close();
    }
    druga.Rozlacz();
    ZwolnijDataModule();
    return 0;
}
