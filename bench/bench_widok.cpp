// Benchmark of the main window's views: an account with 100,000 operations and a register year
// with 100,000 documents, in a window shown on the offscreen platform.
//  - the first screen of each view: from the opening of the view to the first paint of the grid
//    that shows the rows it shows read, against a bare fetch of the same rows (the view's own
//    statement, its columns, filter and order, every row fetched through the database wrapper);
//  - the register's reload after another connection's commit (to the reloaded view painted),
//    against a first opening of the register (to its first screen).
// Also printed: the time until the last row is in, the account view's reload, peak memory.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_widok [template file]
// The template file defaults to the built one (build/bin/qx).
#include "Pomiar.h"

#include "Baza/DM.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int Liczba = 100000;

long PamiecSzczytowaMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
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

// The bare fetch: the statement run and every column of every row read once with its typed getter
// into plain values; no model, no joined columns, no derived values.
double GoleWiersze(const QString &sql, const std::function<void(Zapytanie &)> &ustaw, const QSet<QString> &teksty,
                   const QSet<QString> &daty, const QSet<QString> &liczby, int *wierszy)
{
    QElapsedTimer t;
    t.start();
    Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(tr, sql);
    ustaw(q);
    q.Otworz();
    enum Rodzaj { Tekst, Data, Liczba, Kwota };
    QVector<Rodzaj> rodzaje;
    for (const QString &k : q.NazwyKolumn())
        rodzaje << (teksty.contains(k) ? Tekst : daty.contains(k) ? Data : liczby.contains(k) ? Liczba : Kwota);
    qint64 suma = 0;
    int n = 0;
    for (bool jest = !q.Eof(); jest; jest = q.Nastepny()) {
        ++n;
        for (int k = 0; k < rodzaje.size(); ++k) {
            switch (rodzaje.at(k)) {
            case Tekst: suma += q.Tekst(k).size(); break;
            case Data: suma += q.Data(k).day(); break;
            case Liczba: suma += q.Int64(k); break;
            case Kwota: suma += q.Kwota(k); break;
            }
        }
    }
    q.Zamknij();
    tr.Commit();
    const double ms = Pomiar::Ms(t);
    if (wierszy)
        *wierszy = n;
    if (suma == 42)
        std::puts("");
    return ms;
}

double GoleWierszeRachunku(int *wierszy = nullptr)
{
    const ParametryRachunku p{1, 1, false, QString()};
    return GoleWiersze(
        SqlRachunku(p) + QStringLiteral(" order by rachunek.data, rachunek.idrachunek"),
        [&p](Zapytanie &q) { PrzygotujRachunek(q, p); },
        {QStringLiteral("NUMER"), QStringLiteral("NUMERTABELI"), QStringLiteral("ZAKSIEGOWANY"),
         QStringLiteral("ZALOKOWANY"), QStringLiteral("OPIS"), QStringLiteral("NIEOBLICZAJ"),
         QStringLiteral("KONTRAH_MT")},
        {QStringLiteral("DATA"), QStringLiteral("DATAPRZELI")},
        {QStringLiteral("IDRACHUNEK"), QStringLiteral("IDRACHUNKIWAL"), QStringLiteral("IDFIRMA"),
         QStringLiteral("IDKONTRAHENT"), QStringLiteral("IDWALUTA"), QStringLiteral("JEDNOSTKA"),
         QStringLiteral("IDRODZAJETABEL"), QStringLiteral("DOIDRACHUNEK"), QStringLiteral("WERSJA")},
        wierszy);
}

ParametryRejestru ParametryRoku()
{
    ParametryRejestru p;
    p.status = 0;
    p.data = QDate(2024, 6, 30);
    p.widokRoczny = true;
    p.idFirma = 1;
    return p;
}

double GoleWierszeRejestru(int *wierszy = nullptr)
{
    const ParametryRejestru p = ParametryRoku();
    return GoleWiersze(
        SqlRejestru(p.indeksGrupy, p.porzadek), [&p](Zapytanie &q) { PrzygotujRejestr(q, p); },
        {QStringLiteral("NUMER"), QStringLiteral("NUMERTABELI"), QStringLiteral("ZALOKOWANY"),
         QStringLiteral("DATYROZLICZ")},
        {QStringLiteral("DATA"), QStringLiteral("DATAPRZELI"), QStringLiteral("TERMINPLATNOSCI")},
        {QStringLiteral("IDREJESTR"), QStringLiteral("STATUS"), QStringLiteral("IDFIRMA"), QStringLiteral("IDWALUTA"),
         QStringLiteral("IDKONTRAHENT"), QStringLiteral("IDRODZAJETABEL"), QStringLiteral("IDGRUPA"),
         QStringLiteral("JEDNOSTKA"), QStringLiteral("WERSJA")},
        wierszy);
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
    void Uzbroj(const QElapsedTimer *zegar)
    {
        m_zegar = zegar;
        m_ms = -1;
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
};

struct Otwarcie
{
    double pierwszyEkran = -1; // ms
    double calosc = -1;        // ms until the last row is in
};

// Opens the current view (as the window's commands do) and waits for its first screen and for
// its last row.
Otwarcie Otworz(TfrmMain &okno, PierwszyEkran &ekran)
{
    Czekaj([&okno] { return !okno.WczytujeWidok(); }, 60000);
    Otwarcie o;
    QElapsedTimer t;
    t.start();
    ekran.Uzbroj(&t);
    okno.OtworzBiezacyWidok();
    okno.UstawUkladWidoku();
    if (!Czekaj([&ekran] { return ekran.Gotowe(); }, 20000)) {
        std::fprintf(stderr, "bench_widok: no first screen\n");
        ekran.Uzbroj(nullptr);
        return o;
    }
    o.pierwszyEkran = ekran.Ms();
    Czekaj([&okno] { return !okno.WczytujeWidok(); }, 60000);
    o.calosc = Pomiar::Ms(t);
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
    Czekaj([&ms] { return ms >= 0; }, 10000);
    QObject::disconnect(polaczenie);
    if (ms < 0)
        std::fprintf(stderr, "bench_widok: no reload after: %s\n", qPrintable(sql));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QString szablon = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qx");
    QTemporaryDir katalog;
    katalog.setAutoRemove(qEnvironmentVariableIsEmpty("QX_BENCH_ZOSTAW"));
    const QString plik = katalog.path() + QStringLiteral("/qx.fdb");
    if (!QFile::copy(szablon, plik)) {
        std::fprintf(stderr, "bench_widok: no database template at %s\n", qPrintable(szablon));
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

    Baza druga;
    try {
        QElapsedTimer t;
        t.start();
        druga.Polacz(plik);
        Wypelnij(druga);
        std::printf("fixture: %d operations, %d documents in %.0f ms\n", Liczba, Liczba, Pomiar::Ms(t));
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "bench_widok: %s\n", qPrintable(b.komunikat()));
        return 1;
    }
    std::printf("peak memory before the window: %ld MB\n", PamiecSzczytowaMB());

    {
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        TrybPracy = rrRachunki;
        TfrmMain okno;
        okno.resize(1280, 800);
        okno.show();
        Czekaj([&okno] { return okno.NasluchujeZdarzen(); }, 5000);
        Czekaj([&okno] { return !okno.WczytujeWidok(); }, 60000);
        Czekaj([] { return false; }, 200);

        PierwszyEkran ekranRachunku(okno.dbgRachunek, [&okno](int w) { return okno.dsRachunek->Wczytany(w); });
        PierwszyEkran ekranRejestru(okno.dbgRejestr, [&okno](int w) { return okno.dsRejestr->Wczytany(w); });
        int wierszy = 0;

        // 1. the account view's first screen
        GoleWierszeRachunku(&wierszy);
        std::printf("\naccount view: %d operations (bare fetch: %d rows)\n", okno.dsRachunek->rowCount(), wierszy);
        double calyRachunek = 1e300;
        const Pomiar::Wynik rachunek = Pomiar::Porownaj([] { return GoleWierszeRachunku(); },
                                                        [&] {
                                                            const Otwarcie o = Otworz(okno, ekranRachunku);
                                                            calyRachunek = std::min(calyRachunek, o.calosc);
                                                            return o.pierwszyEkran;
                                                        });
        std::printf("account view, every row in: %.1f ms (best); peak memory %ld MB\n", calyRachunek, PamiecSzczytowaMB());
        Pomiar::Ratio("widok_rachunek_pierwszy_ekran", rachunek, 1.5, "account view, first screen",
                      "bare fetch of its rows");

        // the account view's reload (printed for information)
        okno.PrzejdzDoOperacji(Liczba / 2);
        double przeladowanieRachunku = 1e300;
        for (int i = 0; i < 3; ++i)
            przeladowanieRachunku = std::min(
                przeladowanieRachunku,
                Przeladowanie(okno, okno.dbgRachunek, druga,
                              QStringLiteral("UPDATE RACHUNEK SET OPIS='zmiana %1' WHERE IDRACHUNEK=%2").arg(i).arg(17 + i)));
        std::printf("account view reloaded after an event: %.1f ms (best of 3; row kept: %s)\n", przeladowanieRachunku,
                    okno.IdBiezacejOperacji() == Liczba / 2 ? "yes" : "no");

        // 2. the register's first screen (a year of sales)
        okno.dtpData->setDate(QDate(2024, 6, 30));
        okno.cbWidokRoczny->setChecked(true);
        {
            const QSignalBlocker b(okno.cbRodzajDokumentu);
            okno.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
        }
        Otworz(okno, ekranRejestru);
        GoleWierszeRejestru(&wierszy);
        std::printf("\nregister year view: %d documents (bare fetch: %d rows)\n", okno.dsRejestr->rowCount(), wierszy);
        double calyRejestr = 1e300;
        const Pomiar::Wynik rejestr = Pomiar::Porownaj([] { return GoleWierszeRejestru(); },
                                                       [&] {
                                                           const Otwarcie o = Otworz(okno, ekranRejestru);
                                                           calyRejestr = std::min(calyRejestr, o.calosc);
                                                           return o.pierwszyEkran;
                                                       });
        std::printf("register view, every row in: %.1f ms (best); peak memory %ld MB\n", calyRejestr, PamiecSzczytowaMB());
        Pomiar::Ratio("widok_rejestr_pierwszy_ekran", rejestr, 1.5, "register view, first screen",
                      "bare fetch of its rows");

        // 3. the register's reload after another connection's commit, against a first opening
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
        std::printf("current document after the reloads: %d (%s)\n", biezacy,
                    biezacy == okno.dsRejestr->IdWiersza(okno.dsRejestr->rowCount() - 1) ? "the last row, kept" : "moved");
        Pomiar::Ratio("widok_rejestr_przeladowanie", przeladowanie, 0.5, "register reload after an event",
                      "first opening of the register (first screen)");
        std::printf("peak memory: %ld MB\n", PamiecSzczytowaMB());
        ZamknijBezPytania = true;
        okno.close();
    }
    druga.Rozlacz();
    ZwolnijDataModule();
    return 0;
}
