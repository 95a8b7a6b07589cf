// The main window's commands of one subject: posting and unposting, one by one and in bulk.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Dialogi/Ify_Wex.h"
#include "Dialogi/OknoPostepuPracy.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/OpisOperacji.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/ModelRachunku.h"
#include "Operacje/HakiOperacji.h"
#include "Operacje/OperacjeZbiorcze_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

namespace {

// The end of a bulk run, whatever way it ends: the rate-change log closed, the flag cleared, the
// view reloaded once and the commands enabled again. Zakoncz() does it on the run's own way out
// and then says how the run ended (the log's error; where a refusal or an error stopped it and
// what it had done; the log or the end message); when an
// exception leaves the run before that, the destructor does the same steps quietly: a
// destructor shows no box and lets no exception out.
class KoniecPrzebiegu
{
public:
    KoniecPrzebiegu(TfrmMain &okno, bool ksiegowanie, std::function<void()> przeladuj)
        : m_okno(okno), m_ksiegowanie(ksiegowanie), m_przeladuj(std::move(przeladuj))
    {
    }
    KoniecPrzebiegu(const KoniecPrzebiegu &) = delete;
    KoniecPrzebiegu &operator=(const KoniecPrzebiegu &) = delete;
    ~KoniecPrzebiegu()
    {
        if (m_zakonczony)
            return;
        try {
            Kroki();
        } catch (...) {
            // the steps that could be done are done; nothing more can be said from here
        }
    }

    void LogOtwarty() { m_logOtwarty = true; }

    // `przerwanie`: what a run that stopped short of its range did and where it stopped
    // (PrzebiegPrzerwany), said in place of the end message.
    void Zakoncz(const QString &przerwanie = QString())
    {
        const QString bladLogu = Kroki();
        if (!bladLogu.isEmpty())
            KomunikatBlad(bladLogu);
        if (!przerwanie.isEmpty())
            KomunikatOstrzezenie(przerwanie);
        if (m_ksiegowanie && m_logOtwarty && LogZmianyKursuNiepusty) {
            if (m_okno.PokazLogZmianyKursu)
                m_okno.PokazLogZmianyKursu(PlikLoguZmianyKursu());
        } else if (przerwanie.isEmpty()) {
            KomunikatInformacja(m_ksiegowanie ? QStringLiteral("Księgowania zakończone.")
                                              : QStringLiteral("Odksięgowania zakończone."),
                                QStringLiteral(" INFORMACJA"));
        }
    }

private:
    // The end steps, each one whatever the one before it did; the log's error to tell, if any.
    QString Kroki()
    {
        m_zakonczony = true;
        QString bladLogu;
        if (m_logOtwarty) {
            try {
                ZamknijLogZmianyKursu();
            } catch (const BladPliku &b) {
                bladLogu = b.komunikat();
            } catch (...) {
            }
        }
        if (m_ksiegowanie)
            LogZmianyKursuOtwarty = false;
        try {
            m_przeladuj();
        } catch (...) {
            // the view as it was; the next reload shows the run's result
        }
        m_okno.UstawDostepnoscAkcji();
        return bladLogu;
    }

    TfrmMain &m_okno;
    bool m_ksiegowanie;
    bool m_logOtwarty = false;
    bool m_zakonczony = false;
    std::function<void()> m_przeladuj;
};

// The operation of a row of the run, as messages name it.
QString NazwaWiersza(const PozycjaWidoku &w)
{
    const QString nazwa = NazwaOperacjiZBazy(w.IDRACHUNEK);
    return nazwa.isEmpty() ? NazwaOperacji(QString(), w.DATA) : nazwa;
}

// A bulk run read from the view's rows as it left them (`przed`: whether each row was posted
// before it): empty when it went through its whole range; else, when a refusal or an error
// (said before) stopped it, what it did and where it stopped.
QString PrzebiegPrzerwany(const QVector<PozycjaWidoku> &widok, const QVector<bool> &przed, int od, bool ksiegowanie,
                          const QDate &limit)
{
    const int krok = ksiegowanie ? 1 : -1;
    int zrobione = 0, j = od;
    for (; j >= 0 && j < widok.size() && (ksiegowanie ? widok.at(j).DATA <= limit : widok.at(j).DATA >= limit);
         j += krok) {
        if (widok.at(j).zaksiegowana == przed.at(j))
            break;
        ++zrobione;
    }
    if (j < 0 || j >= widok.size() || (ksiegowanie ? widok.at(j).DATA > limit : widok.at(j).DATA < limit))
        return QString();
    const QString dzien = limit.toString(QLatin1String(FormatDaty));
    QString t = (ksiegowanie ? QStringLiteral("Księgowanie wielu operacji zatrzymane na operacji ")
                             : QStringLiteral("Odksięgowanie wielu operacji zatrzymane na operacji "))
                + NazwaWiersza(widok.at(j)) + QStringLiteral(" (przyczyna w poprzednim komunikacie).\r\n\r\n");
    t += (ksiegowanie ? QStringLiteral("Zaksięgowano operacji: %1") : QStringLiteral("Odksięgowano operacji: %1"))
             .arg(zrobione);
    if (zrobione > 0)
        t += QStringLiteral(" (ostatnia: ") + NazwaWiersza(widok.at(j - krok)) + QLatin1Char(')');
    t += ksiegowanie ? QStringLiteral(".\r\nTa operacja i dalsze, do dnia %1, pozostają niezaksięgowane.").arg(dzien)
                     : QStringLiteral(".\r\nTa operacja i wcześniejsze, od dnia %1, pozostają zaksięgowane.").arg(dzien);
    return t;
}

QVector<bool> Zaksiegowane(const QVector<PozycjaWidoku> &widok)
{
    QVector<bool> z;
    z.reserve(widok.size());
    for (const PozycjaWidoku &w : widok)
        z << w.zaksiegowana;
    return z;
}

} // namespace

void TfrmMain::PolaczKsiegowanie()
{
    Silnik = std::make_shared<SilnikKsiegowania>();
    Silnik->uslugi.WyborOpcji = [](const QString &pytanie, const QString &tytul, const QString &odpowiedzi,
                                   int rozmiar) { return WyborOpcji(pytanie, tytul, odpowiedzi, rozmiar); };
    // "Yes" to the posting's rate-change question shows the settlements of the operation
    Silnik->uslugi.PokazRozliczeniaOperacji = [](const QString &numer, int idRachunek, int idWaluta, bool wyplata) {
        if (PokazRozliczeniaOperacji)
            PokazRozliczeniaOperacji(numer, idRachunek, idWaluta, wyplata);
    };
    OknoDatyZbiorczej = [](bool ksiegowanie, QDate &limit, const QDate &biezaca) {
        return PodajDateOperacjiZbiorczych(ksiegowanie, limit, biezaca);
    };
    PokazLogZmianyKursu = [](const QString &plik) {
        PokazRaportTekstowy(plik, QString(), QStringLiteral("Operacje ze zmienionym kursem"), 900, 500,
                            QStringLiteral("Courier New"), 12, QColor(255, 255, 213));
    };
    Obsluz(actZaksieguj, [this] { actZaksiegujExecute(); });
    Obsluz(actOdksieguj, [this] { actOdksiegujExecute(); });
    Obsluz(actZaksiegujZbiorczo, [this] { actZaksiegujZbiorczoExecute(); });
    Obsluz(actOdksiegujZbiorczo, [this] { actOdksiegujZbiorczoExecute(); });
}

QVector<PozycjaWidoku> TfrmMain::PozycjeWidokuRachunku(int od, int do_)
{
    QVector<PozycjaWidoku> widok;
    QVector<const WierszRachunku *> wiersze;
    if (do_ < 0) {
        for (const WierszRachunku &w : dsRachunek->Wiersze())
            wiersze << &w;
    } else {
        if (!CzytajWierszeRachunku(od, do_))
            return widok;
        for (int i = std::max(0, od); i <= std::min(do_, dsRachunek->rowCount() - 1); ++i) {
            const WierszRachunku *w = dsRachunek->Wiersz(i);
            if (!w) {
                // a row the grid holds no values of: the command would act on its neighbour
                KomunikatBlad(QStringLiteral("Nie udało się odczytać operacji rachunku. Widok zostanie wczytany "
                                             "ponownie; proszę powtórzyć polecenie."));
                ZBledem([this] { OtworzBiezacyWidok(); });
                return widok;
            }
            wiersze << w;
        }
    }
    widok.reserve(wiersze.size());
    for (const WierszRachunku *w : wiersze)
        widok << PozycjaWidokuZ(*w);
    return widok;
}

void TfrmMain::actZaksiegujExecute()
{
    // the operation and its neighbours as the grid shows them: the rest of the view is not needed
    const int wiersz = BiezacyWierszRachunku();
    if (wiersz < 0)
        return;
    const int od = std::max(0, wiersz - 1);
    QVector<PozycjaWidoku> widok = PozycjeWidokuRachunku(od, wiersz + 1);
    if (wiersz - od >= widok.size())
        return;
    ZBledem([&] { ZaksiegujOperacje(widok, wiersz - od, *Silnik); });
    PrzeladujRachunek();
}

void TfrmMain::actOdksiegujExecute()
{
    const int wiersz = BiezacyWierszRachunku();
    if (wiersz < 0)
        return;
    const int od = std::max(0, wiersz - 1);
    QVector<PozycjaWidoku> widok = PozycjeWidokuRachunku(od, wiersz + 1);
    if (wiersz - od >= widok.size())
        return;
    ZBledem([&] { OdksiegujOperacje(widok, wiersz - od, *Silnik); });
    PrzeladujRachunek();
}

void TfrmMain::WylaczAkcjeOperacji()
{
    for (QAction *a : {actDodajOperacje, actKasujOperacje, actPoprawOperacje, actZaksieguj, actOdksieguj,
                       actPrzeksiegowanie2, actZaksiegujZbiorczo, actOdksiegujZbiorczo, actSaldoPLN, actRozliczenia,
                       actHistoryczne, actSzukaj, actPrzesunUP, actDrukujWyciag, actZmianaFirmy, actKorektaPLNRach,
                       actEksportOperacji, actImportMT940})
        if (a)
            a->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{bbtnRachunkiWal, pnlRachunkiWal, cbRodzajDokumentu})
        if (w)
            w->setEnabled(false);
}

namespace {

// The progress of a bulk run in place of the bare hourglass; it has no cancel button: the run
// ends as it ends. Its questions (the rate of a transfer's deposit, an error) come over it.
// While a group of the run holds the account's lock, the window only repaints itself: no event
// is processed, so no timer, database event or other window can act inside the open group.
class PostepPrzebiegu
{
public:
    PostepPrzebiegu(const QString &tekst, QWidget *rodzic)
        : m_okno(tekst, QStringLiteral(" INFORMACJA"), 400, rodzic), m_tytul(tekst)
    {
    }
    void operator()(int zrobione, int wszystkie, bool blokada)
    {
        m_okno.UstawTekst(m_tytul + QStringLiteral("\n%1 z %2").arg(zrobione).arg(wszystkie));
        m_okno.UstawPostep(zrobione, wszystkie, blokada);
    }

private:
    OknoPostepuPracy m_okno;
    QString m_tytul;
};

} // namespace

void TfrmMain::actZaksiegujZbiorczoExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w || !OknoDatyZbiorczej || !OknoDatyZbiorczej(true, DataZaksiegowaniaDo, w->DATA))
        return;
    // the whole view first, then the row the user sees in it
    QVector<PozycjaWidoku> widok = PozycjeWidokuRachunku();
    const int od = BiezacyWierszRachunku();
    int ostatni = od;

    LogZmianyKursuOtwarty = true;
    WylaczAkcjeOperacji();
    LogZmianyKursuNiepusty = false;
    KoniecPrzebiegu koniec(*this, true, [&] {
        PrzeladujRachunek();
        if (ostatni >= 0 && ostatni < widok.size())
            PrzejdzDoOperacji(widok.at(ostatni).IDRACHUNEK);
    });
    try {
        OtworzLogZmianyKursu();
    } catch (const BladPliku &b) {
        // nothing was posted: the message says so, and the end steps follow without an end message
        KomunikatBlad(b.komunikat());
        return;
    }
    koniec.LogOtwarty();
    const QVector<bool> przed = Zaksiegowane(widok);
    {
        PostepPrzebiegu postep(QStringLiteral("Księgowanie operacji..."), this);
        ZBledem([&] {
            ZaksiegujZbiorczo(widok, od, DataZaksiegowaniaDo, *Silnik, [&](int zrobione, int wszystkie, bool blokada) {
                ostatni = od + zrobione - 1;
                postep(zrobione, wszystkie, blokada);
            });
        });
    }
    koniec.Zakoncz(PrzebiegPrzerwany(widok, przed, od, true, DataZaksiegowaniaDo));
}

void TfrmMain::actOdksiegujZbiorczoExecute()
{
    const WierszRachunku *w = BiezacaOperacja();
    if (!w || !OknoDatyZbiorczej || !OknoDatyZbiorczej(false, DataOdksiegowaniaDo, w->DATA))
        return;
    QVector<PozycjaWidoku> widok = PozycjeWidokuRachunku();
    const int od = BiezacyWierszRachunku();
    int ostatni = od;

    WylaczAkcjeOperacji();
    KoniecPrzebiegu koniec(*this, false, [&] {
        PrzeladujRachunek();
        if (ostatni >= 0 && ostatni < widok.size())
            PrzejdzDoOperacji(widok.at(ostatni).IDRACHUNEK);
    });
    const QVector<bool> przed = Zaksiegowane(widok);
    {
        PostepPrzebiegu postep(QStringLiteral("Odksięgowanie operacji..."), this);
        ZBledem([&] {
            OdksiegujZbiorczo(widok, od, DataOdksiegowaniaDo, *Silnik, [&](int zrobione, int wszystkie, bool blokada) {
                ostatni = od - zrobione + 1;
                postep(zrobione, wszystkie, blokada);
            });
        });
    }
    koniec.Zakoncz(PrzebiegPrzerwany(widok, przed, od, false, DataOdksiegowaniaDo));
}
