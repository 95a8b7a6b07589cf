// The pictures of the user's manual: starts the program's windows over a demonstration
// database of its own (DaneDemo.cpp) and saves a PNG of each window into the manual's picture
// folder. Run it through scripts/zrzuty-ekranu.sh, which builds it and gives it a virtual
// display (Xvfb) and a temporary home:
//
//     bash scripts/zrzuty-ekranu.sh                 every picture
//     bash scripts/zrzuty-ekranu.sh rachunek waluty only the named ones (file names without .png)
//
// Each picture is one entry of the table in main() below: its file name and how its window is
// opened. A window is found by its class as soon as it is shown, grabbed (the window alone,
// without the screen around it) and closed again; nothing the demonstration does reaches the
// desktop or the network. The figures of the manual's FIFO and AVG example are printed as they
// were posted, so that the manual can be checked against the engine.
#include "DaneDemo.h"

#include "Aplikacja/Aplikacja.h"
#include "Baza/DM.h"
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Dialogi/Oprogram.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Importy/ImportJPKFA_Wex.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Operacje.h"
#include "Kursy/EditData_Wex.h"
#include "Kursy/EditKurs_Wex.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/TabeleKursow.h"
#include "Main/Main.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/OperacjeZbiorcze_Wex.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Slowniki/EditFirma_Wex.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Powloka.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Pass_Wex.h"
#include "Ustawienia/Start.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/UstawHaslo_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString g_folderObrazow;
QStringList g_wybrane;   // empty: every picture
QStringList g_zapisane;
QStringList g_nieudane;

void Wypisz(const QString &tekst)
{
    std::fprintf(stderr, "%s\n", tekst.toLocal8Bit().constData());
}

void Czekaj(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Wybrany(const QString &nazwa) { return g_wybrane.isEmpty() || g_wybrane.contains(nazwa); }

// The window alone (without the screen around it) as a PNG of the picture folder, compressed
// as far as PNG goes.
void Zapisz(QWidget *okno, const QString &nazwa)
{
    if (!Wybrany(nazwa))
        return;
    QApplication::processEvents();
    QImage obraz = okno->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString plik = QDir(g_folderObrazow).filePath(nazwa + QStringLiteral(".png"));
    if (obraz.isNull() || !obraz.save(plik, "PNG", 0)) {
        g_nieudane << nazwa;
        Wypisz(QStringLiteral("nie zapisano: ") + plik);
        return;
    }
    g_zapisane << nazwa;
    Wypisz(QStringLiteral("zapisano: %1 (%2 x %3)").arg(plik).arg(obraz.width()).arg(obraz.height()));
}

// One modal window on the way: its class, and what is done when it is shown (grab it, close
// it, open the next one).
struct Krok
{
    QString klasa;
    std::function<void(QWidget *)> dzialanie;
};

// Closes a modal window the way Esc would.
void Zamknij(QWidget *okno)
{
    if (auto *d = qobject_cast<QDialog *>(okno))
        d->reject();
    else
        okno->close();
}

// Grabs the window and closes it.
Krok Zrzut(const QString &klasa, const QString &nazwa, const std::function<void(QWidget *)> &przygotuj = {})
{
    return {klasa, [nazwa, przygotuj](QWidget *okno) {
                if (przygotuj)
                    przygotuj(okno);
                Czekaj(100);
                Zapisz(okno, nazwa);
                Zamknij(okno);
            }};
}

// Runs `otworz` (which shows a modal window and waits for it) and meets the modal windows
// that appear with the steps in order. A step that opens a further window must do it later
// (QTimer::singleShot), so that the step returns first. After 20 s without the expected
// window everything still open is closed and the pictures are counted as failed.
void PrzezOkna(const QString &opis, const std::function<void()> &otworz, QList<Krok> kroki)
{
    auto *zegar = new QTimer;
    auto pozostale = std::make_shared<QList<Krok>>(std::move(kroki));
    auto stabilny = std::make_shared<int>(0);
    auto ostatni = std::make_shared<QPointer<QWidget>>();
    auto czas = std::make_shared<QElapsedTimer>();
    czas->start();
    QObject::connect(zegar, &QTimer::timeout, [=] {
        if (pozostale->isEmpty())
            return;
        QWidget *okno = QApplication::activeModalWidget();
        if (okno && okno->isVisible() && QString::fromLatin1(okno->metaObject()->className()) == pozostale->first().klasa) {
            // a few ticks for the window to lay itself out and paint
            if (okno != *ostatni) {
                *ostatni = okno;
                *stabilny = 0;
            }
            if (++*stabilny < 4)
                return;
            const Krok krok = pozostale->takeFirst();
            *ostatni = nullptr;
            czas->restart();
            krok.dzialanie(okno);
            return;
        }
        if (czas->elapsed() > 20000) {
            Wypisz(QStringLiteral("okno się nie pojawiło (%1): %2").arg(opis, pozostale->first().klasa));
            g_nieudane << opis;
            pozostale->clear();
            while (QWidget *m = QApplication::activeModalWidget())
                Zamknij(m);
        }
    });
    zegar->start(50);
    otworz();
    zegar->stop();
    delete zegar;
    while (QWidget *m = QApplication::activeModalWidget())
        Zamknij(m);
}

// A modal window opened by `otworz`, grabbed and closed.
void ZrzutOkna(const QString &nazwa, const QString &klasa, const std::function<void()> &otworz,
               const std::function<void(QWidget *)> &przygotuj = {})
{
    if (!Wybrany(nazwa))
        return;
    PrzezOkna(nazwa, otworz, {Zrzut(klasa, nazwa, przygotuj)});
}

QAction *AkcjaOkna(QWidget *okno, const QString &tekst)
{
    for (QAction *a : okno->findChildren<QAction *>())
        if (a->text().remove(QLatin1Char('&')) == tekst)
            return a;
    return nullptr;
}


QString Kwota(Money m) { return KwotaNaTekst(m, 2); }
QString Kurs4(Money m) { return KwotaNaTekst(m, 4); }

// The example's figures as the engine posted them (for checking the manual by hand).
void WypiszPrzyklad(const DaneDemo &demo)
{
    Wypisz(QStringLiteral("Przykład FIFO i AVG (rachunek EUR):"));
    for (const WynikOperacji &w : WynikiOperacji(demo.Operacje))
        Wypisz(QStringLiteral("  %1 %2 wpłata %3 wypłata %4 kurs %5 saldo %6 FIFO %7 kurs hist. FIFO %8 AVG %9 kurs AVG %10")
                   .arg(w.DATA.toString(QStringLiteral("dd.MM.yyyy")), w.NUMER, Kwota(w.DEBET), Kwota(w.CREDIT),
                        Kurs4(w.KURS), Kwota(w.SALDO), Kwota(w.ROZNICADODATNIA), Kurs4(w.HISTORFIFO), Kwota(w.RAVG))
                   .arg(Kurs4(w.HISTORAVG)));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication aplikacja(argc, argv);
    QStringList argumenty = QApplication::arguments();
    argumenty.removeFirst();
    if (argumenty.isEmpty()) {
        Wypisz(QStringLiteral("użycie: qx_zrzuty FOLDER_OBRAZÓW [nazwa ...]"));
        return 2;
    }
    g_folderObrazow = QDir(argumenty.takeFirst()).absolutePath();
    g_wybrane = argumenty;
    QDir().mkpath(g_folderObrazow);
    PolskieTeksty(aplikacja);

    // a home of its own: the program's folders, settings and database live there
    QTemporaryDir dom;
    if (!dom.isValid())
        return 1;
    qputenv("HOME", dom.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dom.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dom.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString program = dom.path() + QStringLiteral("/program/");
    QDir().mkpath(program);
    QDir().mkpath(dom.path() + QStringLiteral("/.local/share/Brevant/Quorvex/Dane"));
    // the template of the build's program folder, copied: the start deletes it once used
    if (!QFile::copy(QStringLiteral(QX_PROGRAM_DIR "/qx"), program + QStringLiteral("qx"))) {
        Wypisz(QStringLiteral("brak szablonu bazy " QX_PROGRAM_DIR "/qx: najpierw zbuduj program"));
        return 1;
    }
    ZrodloFolderuProgramu = [program] { return program; };

    // nothing reaches the desktop, the network or a message box that would wait for a click
    UstawObslugeKomunikatow([](const QString &tekst, const QString &tytul, int flagi) {
        Wypisz(QStringLiteral("komunikat [%1]: %2").arg(tytul.trimmed(), tekst));
        return DomyslnaOdpowiedz(flagi);
    });
    ObslugaPowloki powloka;
    powloka.Otworz = [](const QUrl &) { return true; };
    powloka.Drukuj = [](const QString &) { return true; };
    powloka.PlikDoZapisu = [](const ParametryDialoguPliku &) { return QString(); };
    powloka.PlikDoOtwarcia = [](const ParametryDialoguPliku &) { return QString(); };
    UstawObslugePowloki(powloka);
    UslugiOkna.PobierzKomunikaty = [] {};
    UslugiOkna.PokazKomunikat = [] {};

    if (InicjalizacjaZmiennych({}) == WynikStartu::Odmowa)
        return 1;
    UstawStyl(StylDomyslny, false);
    StylProgramu = StylDomyslny;
    if (!UtworzDataModule())
        return 1;

    DaneDemo demo;
    try {
        demo = UtworzDaneDemo();
    } catch (const BladBazy &b) {
        Wypisz(QStringLiteral("dane przykładowe: ") + b.komunikat());
        return 1;
    }
    WypiszPrzyklad(demo);

    const QDate koniecMarca(2025, 3, 31);
    const QString nazwaTabeliA = NazwaRodzajuTabeli(IdTabeliNBPA);

    // ---- the start -------------------------------------------------------------------------
    if (Wybrany(QStringLiteral("o-programie"))) {
        TAboutBox okno;
        okno.show();
        Czekaj(200);
        Zapisz(&okno, QStringLiteral("o-programie"));
    }
    ZrzutOkna(QStringLiteral("haslo"), QStringLiteral("TfrmPass"), [] { SprawdzHasloStartowe(); });

    // ---- the main window in its three views ------------------------------------------------
    IDFirma = demo.IDFirma;
    IDRachunkiWal218 = demo.IDRachunekEUR;
    TrybPracy = 0;
    auto okno = std::make_unique<TfrmMain>();
    TfrmMain &o = *okno;
    o.Dzisiaj = [koniecMarca] { return koniecMarca; };
    o.dtpData->setDate(koniecMarca);
    o.resize(1260, 560);
    o.show();
    Czekaj(400);
    o.cbRodzajDokumentuChange();
    o.PrzejdzDoDokumentu(demo.IDFakturaSprzedazy);
    Czekaj(200);
    Zapisz(&o, QStringLiteral("okno-sprzedaz"));

    o.cbRodzajDokumentu->setCurrentIndex(1);
    Czekaj(200);
    o.PrzejdzDoDokumentu(demo.IDFakturaZakupu);
    Czekaj(200);
    Zapisz(&o, QStringLiteral("okno-zakupy"));
    ZrzutOkna(QStringLiteral("dokument-edycja"), QStringLiteral("TfrmEditRejestr"), [&o] { o.actPopraw->trigger(); });

    o.cbRodzajDokumentu->setCurrentIndex(0);
    Czekaj(200);
    o.PrzejdzDoDokumentu(demo.IDFakturaSprzedazy);
    if (Wybrany(QStringLiteral("rozliczenia")) || Wybrany(QStringLiteral("rozliczenie-podglad"))) {
        PrzezOkna(QStringLiteral("rozliczenia"), [&o] { o.actRozliczenie->trigger(); },
                  {{QStringLiteral("TfrmRozliczenie"),
                    [](QWidget *w) {
                        Czekaj(100);
                        Zapisz(w, QStringLiteral("rozliczenia"));
                        QTimer::singleShot(0, w, [w] {
                            if (QAction *a = AkcjaOkna(w, QStringLiteral("Pokaż")))
                                a->trigger();
                        });
                    }},
                   Zrzut(QStringLiteral("TfrmEditRozliczenie"), QStringLiteral("rozliczenie-podglad")),
                   {QStringLiteral("TfrmRozliczenie"), [](QWidget *w) { Zamknij(w); }}});
    }
    ZrzutOkna(QStringLiteral("przedplaty"), QStringLiteral("TfrmRozliczenie"), [&o] { o.actPrzedplaty->trigger(); });
    ZrzutOkna(QStringLiteral("drukowanie"), QStringLiteral("TfrmPytanieWydruk"), [] {
        bool bezposredni = false, pdf = false;
        PytanieOWydruk(QStringLiteral("Czy drukować zestawienie ?"), bezposredni, pdf);
    });
    ZrzutOkna(QStringLiteral("jpk-opcje"), QStringLiteral("TfrmImportJPKFA"), [] {
        int tryb = 0;
        WybierzOpcjeImportuJPKFA(tryb);
    });

    o.cbRodzajDokumentu->setCurrentIndex(2);
    Czekaj(300);
    o.PrzejdzDoOperacji(demo.Operacje.at(2));
    Czekaj(200);
    Zapisz(&o, QStringLiteral("okno-rachunek"));
    ZrzutOkna(QStringLiteral("operacja-edycja"), QStringLiteral("TfrmEditRachunek"), [&demo] {
        // a new withdrawal after the last posted day, as "Nowa operacja" fills it in
        DaneOperacji d;
        d.NUMER = QStringLiteral("WB 13/03/2025");
        d.DATA = QDate(2025, 3, 25);
        d.DATAPRZELI = QDate(2025, 3, 24);
        d.CREDIT = 150 * SkalaKwoty;
        d.KURS = 41900;
        d.NUMERTABELI = QStringLiteral("057/A/NBP/2025");
        d.IDWALUTA = demo.IDWalutaEUR;
        d.IDKONTRAHENT = demo.IDKontrahentZakupu;
        d.IDRODZAJETABEL = IdTabeliNBPA;
        d.OPIS = QStringLiteral("opłata za transport");
        EdytujOperacje(d, false);
    });
    o.PrzejdzDoOperacji(demo.Operacje.at(4));
    ZrzutOkna(QStringLiteral("kursy-historyczne"), QStringLiteral("TfrmHistoryczne"), [&o] { o.actHistoryczne->trigger(); });
    ZrzutOkna(QStringLiteral("ksiegowanie-zbiorcze"), QStringLiteral("TfrmOperacjeZbiorcze"), [] {
        QDate limit(2025, 3, 31);
        PodajDateOperacjiZbiorczych(true, limit, QDate(2025, 3, 3));
    });
    ZrzutOkna(QStringLiteral("przelew"), QStringLiteral("TfrmEditPrzeksiegowanie"), [&demo] {
        QString numer = QStringLiteral("WB 13/03/2025"), opis = QStringLiteral("przelew na inny rachunek własny");
        QDate data(2025, 3, 25);
        Money kwota = 100 * SkalaKwoty;
        int waluta = demo.IDWalutaEUR, kontrahent = demo.IDFirma + 900000000;
        EdytujPrzelewWlasny(numer, data, kwota, false, opis, waluta, kontrahent);
    });
    WyciagDataOd = QDate(2025, 3, 1);
    WyciagDataDo = koniecMarca;
    ZrzutOkna(QStringLiteral("wyciag-opcje"), QStringLiteral("TfrmWyciagZestawienie"), [&o] { o.actDrukujWyciag->trigger(); });
    ZrzutOkna(QStringLiteral("eksport"), QStringLiteral("TfrmEditEksportOperacji"), [] {
        QDate od(2025, 3, 1), do_(2025, 3, 31);
        PodajZakresEksportu(od, do_);
    });
    if (Wybrany(QStringLiteral("saldo-pln"))) {
        o.actSaldoPLN->trigger();
        Czekaj(300);
        Zapisz(&o, QStringLiteral("saldo-pln"));
        o.actSaldoPLN->trigger();
        Czekaj(200);
    }

    // ---- the lists -------------------------------------------------------------------------
    ZrzutOkna(QStringLiteral("firmy"), QStringLiteral("TfrmFirma"), [] { PokazFirmy(true); });
    ZrzutOkna(QStringLiteral("firma-edycja"), QStringLiteral("TfrmEditFirma"), [] {
        PolaFirmy p{FirmaNazwa1, FirmaNazwa2, FirmaUlica, FirmaNumerDomu, FirmaMiejscowosc, FirmaKodPocztowy, FirmaNIP,
                    QStringLiteral("Polska"), QStringLiteral("48 664 00 00")};
        EdytujFirme(p, false);
    });
    ZrzutOkna(QStringLiteral("kontrahenci"), QStringLiteral("TfrmKontrahent"), [] { PokazKontrahentow(false); });
    ZrzutOkna(QStringLiteral("kontrahent-edycja"), QStringLiteral("TfrmEditKontrahent"), [] {
        DaneKontrahenta d{QStringLiteral("Nordkontor Frischwaren GmbH"), QString(), QStringLiteral("Großmarktstraße"),
                          QStringLiteral("7"), QStringLiteral("Hamburg"), QStringLiteral("20097"),
                          QStringLiteral("DE123456789"), QStringLiteral("Niemcy"), QStringLiteral("+49 40 000 000")};
        EdytujKontrahenta(d, false);
    });
    ZrzutOkna(QStringLiteral("waluty"), QStringLiteral("TfrmWaluta"), [] { PokazWaluty(false); });
    ZrzutOkna(QStringLiteral("rachunki"), QStringLiteral("TfrmRachunkiwal"), [] { PokazRachunkiWalutowe(false, 0); });
    ZrzutOkna(QStringLiteral("rachunek-edycja"), QStringLiteral("TfrmEditRachunkiwal"), [&demo] {
        DaneRachunkuWal d;
        d.NUMER = QStringLiteral("61109010140000071219812874");
        d.BANK = QStringLiteral("Bank Przykładowy S.A.");
        d.IDWALUTA = demo.IDWalutaEUR;
        d.DATA = QDate(2025, 3, 1);
        d.OPIS = QStringLiteral("rachunek EUR");
        EdytujRachunekWalutowy(d, true);
    });

    // ---- rates -----------------------------------------------------------------------------
    ZrzutOkna(QStringLiteral("rodzaje-tabel"), QStringLiteral("TfrmRodzajeTabel"), [] { WybierzRodzajTabeli(false); });
    ZrzutOkna(QStringLiteral("tabele"), QStringLiteral("TfrmTabela"),
              [&nazwaTabeliA] { PokazTabeleRodzaju(IdTabeliNBPA, nazwaTabeliA, QDate(2025, 3, 21)); });
    ZrzutOkna(QStringLiteral("kursy-tabeli"), QStringLiteral("TfrmKurs"),
              [&demo] { PokazKursyTabeli(demo.IDTabeliOstatniej, QStringLiteral("057/A/NBP/2025"), 0); });
    ZrzutOkna(QStringLiteral("kurs-edycja"), QStringLiteral("TfrmEditKurs"), [&demo] {
        int waluta = demo.IDWalutaEUR, jednostka = 1;
        Money kurs = 41800;
        EdytujKursWaluty(waluta, kurs, jednostka, false);
    });
    ZrzutOkna(QStringLiteral("pobieranie-data"), QStringLiteral("TfrmEditData"), [&nazwaTabeliA] {
        QDate data(2025, 3, 21);
        PodajDatePobrania(data, nazwaTabeliA);
    });
    ZrzutOkna(QStringLiteral("tabela-kursow"), QStringLiteral("TfrmTabelaKursow"),
              [] { PokazTabeleKursow(QDate(2025, 3, 21)); });

    // ---- settings --------------------------------------------------------------------------
    auto stronaUstawien = [](const QString &tytul) {
        return [tytul](QWidget *w) {
            if (auto *k = w->findChild<QTabWidget *>())
                for (int i = 0; i < k->count(); ++i)
                    if (k->tabText(i).remove(QLatin1Char('&')) == tytul)
                        k->setCurrentIndex(i);
        };
    };
    ZrzutOkna(QStringLiteral("ustawienia"), QStringLiteral("TfrmUstawHaslo"), [] { EdytujUstawienia(); },
              stronaUstawien(QStringLiteral("Hasło")));
    ZrzutOkna(QStringLiteral("ustawienia-archiwizacja"), QStringLiteral("TfrmUstawHaslo"), [] { EdytujUstawienia(); },
              stronaUstawien(QStringLiteral("Archiwizacja")));
    ZrzutOkna(QStringLiteral("ustawienia-pdf"), QStringLiteral("TfrmUstawHaslo"), [] { EdytujUstawienia(); },
              stronaUstawien(QStringLiteral("PDF")));

    ZamknijBezPytania = true;
    o.close();
    okno.reset();
    ZwolnijDataModule();

    for (const QString &n : g_wybrane)
        if (!g_zapisane.contains(n) && !g_nieudane.contains(n))
            g_nieudane << n + QStringLiteral(" (nie ma takiego obrazu)");
    Wypisz(QStringLiteral("obrazów zapisanych: %1").arg(g_zapisane.size()));
    if (!g_nieudane.isEmpty()) {
        Wypisz(QStringLiteral("NIEUDANE: ") + g_nieudane.join(QStringLiteral(", ")));
        return 1;
    }
    return 0;
}
