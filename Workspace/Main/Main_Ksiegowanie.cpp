// The main window's commands of one subject: posting and unposting, one by one and in bulk.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Dialogi/Ify_Wex.h"
#include "Dialogi/OknoPostepuPracy.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Main/ModelRachunku.h"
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

// The end of a bulk run, whatever way it ends (also after an error box or an exception): the
// rate-change log closed, the flag cleared, the view reloaded once, the commands enabled
// again, and the end message or the log shown.
class KoniecPrzebiegu
{
public:
    KoniecPrzebiegu(TfrmMain &okno, bool ksiegowanie, std::function<void()> przeladuj)
        : m_okno(okno), m_ksiegowanie(ksiegowanie), m_przeladuj(std::move(przeladuj))
    {
    }
    void LogOtwarty() { m_logOtwarty = true; }
    ~KoniecPrzebiegu()
    {
        try {
            if (m_logOtwarty)
                ZamknijLogZmianyKursu();
        } catch (const BladPliku &b) {
            KomunikatBlad(b.komunikat());
        }
        if (m_ksiegowanie)
            LogZmianyKursuOtwarty = false;
        try {
            m_przeladuj();
        } catch (...) {
        }
        m_okno.UstawDostepnoscAkcji();
        if (m_ksiegowanie && m_logOtwarty && LogZmianyKursuNiepusty) {
            if (m_okno.PokazLogZmianyKursu)
                m_okno.PokazLogZmianyKursu(PlikLoguZmianyKursu());
        } else {
            KomunikatInformacja(m_ksiegowanie ? QStringLiteral("Księgowania zakończone.")
                                              : QStringLiteral("Odksięgowania zakończone."),
                                QStringLiteral(" INFORMACJA"));
        }
    }

private:
    TfrmMain &m_okno;
    bool m_ksiegowanie;
    bool m_logOtwarty = false;
    std::function<void()> m_przeladuj;
};

} // namespace

void TfrmMain::PolaczKsiegowanie()
{
    KsiegowanieUslugi.WyborOpcji = [](const QString &pytanie, const QString &tytul, const QString &odpowiedzi,
                                      int rozmiar) { return WyborOpcji(pytanie, tytul, odpowiedzi, rozmiar); };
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
        for (int i = std::max(0, od); i <= std::min(do_, dsRachunek->rowCount() - 1); ++i)
            if (const WierszRachunku *w = dsRachunek->Wiersz(i))
                wiersze << w;
    }
    widok.reserve(wiersze.size());
    for (const WierszRachunku *x : wiersze) {
        const WierszRachunku &w = *x;
        PozycjaWidoku p;
        p.IDRACHUNEK = w.IDRACHUNEK;
        p.IDRACHUNKIWAL = w.IDRACHUNKIWAL;
        p.IDKONTRAHENT = w.IDKONTRAHENT;
        p.DATA = w.DATA;
        p.zaksiegowana = w.bZaksiegowany;
        p.zalokowana = w.ZALOKOWANY == QLatin1String("Z");
        p.DEBET = w.DEBET;
        p.CREDIT = w.CREDIT;
        p.SALDO = w.SALDO;
        p.KURS = w.KURS;
        p.JEDNOSTKA = w.JEDNOSTKA;
        p.KWOTADOROZLICZ = w.KWOTADOROZLICZ;
        p.DOIDRACHUNEK = w.DOIDRACHUNEK;
        widok << p;
    }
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
    ZBledem([&] { ZaksiegujOperacje(widok, wiersz - od); });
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
    ZBledem([&] { OdksiegujOperacje(widok, wiersz - od); });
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
class PostepPrzebiegu
{
public:
    PostepPrzebiegu(const QString &tekst, QWidget *rodzic) : m_okno(tekst, QStringLiteral(" INFORMACJA"), 400, rodzic)
    {
    }
    void operator()(int zrobione, int wszystkie)
    {
        m_okno.UstawTekst(m_okno.Tekst().section(QLatin1Char('\n'), 0, 0) +
                          QStringLiteral("\n%1 z %2").arg(zrobione).arg(wszystkie));
        m_okno.UstawPostep(zrobione, wszystkie);
    }

private:
    OknoPostepuPracy m_okno;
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
        KomunikatBlad(b.komunikat());
        return;
    }
    koniec.LogOtwarty();
    PostepPrzebiegu postep(QStringLiteral("Księgowanie operacji..."), this);
    ZBledem([&] {
        ZaksiegujZbiorczo(widok, od, DataZaksiegowaniaDo, [&](int zrobione, int wszystkie) {
            ostatni = od + zrobione - 1;
            postep(zrobione, wszystkie);
        });
    });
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
    PostepPrzebiegu postep(QStringLiteral("Odksięgowanie operacji..."), this);
    ZBledem([&] {
        OdksiegujZbiorczo(widok, od, DataOdksiegowaniaDo, [&](int zrobione, int wszystkie) {
            ostatni = od - zrobione + 1;
            postep(zrobione, wszystkie);
        });
    });
}
