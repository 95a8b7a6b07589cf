#pragma once
// Shows a view in a grid as it loads: the rows in their order at once (the count and every
// row's place, so the grid neither jumps nor counts wrongly), the rows around the current row
// at once, the rest between the events of the window (the database connection is used from this
// thread only), each step of it short: first the model's array grows to hold every row, then the
// rows come in batches in the order of their ids. Rows scrolled into view are read before the
// next batch. Whatever needs the whole view (a command over every row, a search) reads the rest
// at once through the model's completion (ModelWierszySiatki::Wiersze); a command on some rows
// reads only those (CzytajWiersze). While the window runs a command the load waits (wstrzymane),
// so that nothing changes under the command, and goes on at Wznow.
#include "Siatki/ModelSiatki.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>

template <typename W, int W::*Id>
class WczytywanieSiatki
{
public:
    using Model = ModelWierszySiatki<W, Id>;
    // A view of at most this many rows is read whole when it opens.
    static constexpr int PaczkaOdRazu = 2000;
    // Rows read by one statement of a step.
    static constexpr int PaczkaKroku = 1000;
    // Places the model's array grows by at a time.
    static constexpr int MiejscKroku = 16384;
    // A step of the load takes no new batch or growth after this many milliseconds.
    static constexpr int CzasKroku = 12;
    // Rows read by one statement when the rest is needed at once.
    static constexpr int PaczkaReszty = 20000;

    WczytywanieSiatki(Model *model, QTableView *siatka) : m_model(model), m_siatka(siatka)
    {
        m_zegar.setSingleShot(true);
        m_zegar.setInterval(0);
        QObject::connect(&m_zegar, &QTimer::timeout, &m_zegar, [this] { Krok(); });
        m_model->UstawDokonczenie([this] { Dokoncz(); });
    }
    ~WczytywanieSiatki()
    {
        m_model->UstawDokonczenie({});
        m_wczytywanie.reset();
    }
    WczytywanieSiatki(const WczytywanieSiatki &) = delete;
    WczytywanieSiatki &operator=(const WczytywanieSiatki &) = delete;

    // Shows the load: the rows in order, and the rows around the row of `idBiezacego` (the last
    // row when it is not in the view) read now. Returns that row (-1 in an empty view).
    int Rozpocznij(std::unique_ptr<WczytywanieWidoku<W>> wczytywanie, int idBiezacego)
    {
        Przerwij();
        m_wczytywanie = std::move(wczytywanie);
        m_znacznik = m_wczytywanie->Znacznik();
        // the model shares the loader's ids (an implicitly shared array, not a copy)
        m_model->UstawKolejnosc(m_wczytywanie->Kolejnosc());
        const int n = m_model->rowCount();
        int cel = idBiezacego != 0 ? m_model->WierszId(idBiezacego) : -1;
        if (cel < 0)
            cel = n - 1;
        try {
            if (n <= PaczkaOdRazu) {
                m_model->Rozszerz(n);
                while (m_wczytywanie->CzytajPaczke(PaczkaOdRazu + 1, Odbiorca())) {
                }
                // the rows the view leaves out go now: the row of `cel` found again by its id
                const int idCelu = m_model->IdWiersza(cel);
                Zakoncz();
                const int w = idCelu != 0 ? m_model->WierszId(idCelu) : -1;
                return w >= 0 ? w : std::min(cel, m_model->rowCount() - 1);
            }
            // the screen the grid will show with `cel` brought into view, and a screen around it
            const int ekran = WierszyNaEkranie();
            QList<int> pozycje;
            for (int w = std::max(0, cel - 2 * ekran); w <= std::min(n - 1, cel + ekran); ++w)
                pozycje << w;
            m_wczytywanie->CzytajPozycje(pozycje, Odbiorca());
            m_model->OglosWypelnione();
        } catch (...) {
            Przerwij();
            m_model->Wyczysc();
            throw;
        }
        m_zegar.start();
        return cel;
    }

    // Reads the rest of the view now (with the hourglass). A failure stops the load and empties
    // the view (nothing may work on a part of it); it is thrown as a BladBazy saying so.
    void Dokoncz()
    {
        if (!m_wczytywanie || m_konczy)
            return;
        m_konczy = true;
        m_zegar.stop();
        KursorOczekiwania klepsydra;
        try {
            while (m_model->Rozszerz(MiejscKroku)) {
            }
            while (m_wczytywanie->CzytajPaczke(PaczkaReszty, Odbiorca())) {
            }
            m_model->OglosWypelnione();
            klepsydra.Przywroc();
            m_konczy = false;
            Zakoncz();
        } catch (const BladBazy &b) {
            klepsydra.Przywroc();
            m_konczy = false;
            Porzuc();
            throw BladBazy(OpisBledu(b));
        }
    }

    // Reads the rows at these places now, when they are not read yet (the rows a command works
    // on); nothing moves. A failure as in Dokoncz.
    void CzytajWiersze(const QList<int> &pozycje)
    {
        if (!m_wczytywanie)
            return;
        QList<int> brakujace;
        for (int w : pozycje)
            if (w >= 0 && w < m_model->rowCount() && !m_model->Wczytany(w))
                brakujace << w;
        if (brakujace.isEmpty())
            return;
        try {
            m_wczytywanie->CzytajPozycje(brakujace, Odbiorca());
            m_model->OglosWypelnione();
        } catch (const BladBazy &b) {
            Porzuc();
            throw BladBazy(OpisBledu(b));
        }
    }

    // Stops a load (its transaction rolled back); the rows already shown stay.
    void Przerwij()
    {
        m_zegar.stop();
        m_wczytywanie.reset();
    }

    // The load goes on after a command (see wstrzymane).
    void Wznow()
    {
        if (m_wczytywanie && !m_konczy && !m_zegar.isActive())
            m_zegar.start();
    }

    bool Trwa() const { return bool(m_wczytywanie); }
    // The mark of the rows shown: their load's, moved on by every refresh.
    qint64 &Znacznik() { return m_znacznik; }

    // While it says so the load takes no step (a command of the window is running).
    std::function<bool()> wstrzymane;
    // After the last row is in.
    std::function<void()> poWczytaniu;
    // The text of a failed load (what failed and what the user sees now), the database's text
    // given.
    std::function<QString(const BladBazy &)> opisBledu;
    // After a failure: the load is stopped and the view emptied (the text shown by the caller,
    // or for a step between events, here).
    std::function<void()> poBledzie;

private:
    typename WczytywanieWidoku<W>::Odbiorca Odbiorca()
    {
        return [this](int pozycja, W &&w) { m_model->Wypelnij(pozycja, std::move(w)); };
    }

    QString OpisBledu(const BladBazy &b) const { return opisBledu ? opisBledu(b) : b.komunikat(); }

    // A failed load: stopped, the view emptied.
    void Porzuc()
    {
        Przerwij();
        m_model->Wyczysc();
        if (poBledzie)
            poBledzie();
    }

    int WierszyNaEkranie() const
    {
        const int wysokosc = std::max(1, m_siatka->verticalHeader()->defaultSectionSize());
        return std::max(60, m_siatka->viewport()->height() / wysokosc + 2);
    }

    void Krok()
    {
        if (!m_wczytywanie || m_konczy)
            return;
        if (wstrzymane && wstrzymane())
            return; // Wznow goes on
        QElapsedTimer czas;
        czas.start();
        try {
            // rows scrolled into view first
            QList<int> widoczne;
            if (m_siatka->isVisible()) {
                const int pierwszy = std::max(0, m_siatka->rowAt(0));
                int ostatni = m_siatka->rowAt(m_siatka->viewport()->height() - 1);
                if (ostatni < 0)
                    ostatni = std::min(m_model->rowCount() - 1, pierwszy + WierszyNaEkranie());
                for (int w = pierwszy; w <= ostatni; ++w)
                    if (!m_model->Wczytany(w))
                        widoczne << w;
            }
            if (!widoczne.isEmpty())
                m_wczytywanie->CzytajPozycje(widoczne, Odbiorca());
            bool dalej = true;
            do {
                if (!m_model->Rozszerzony())
                    m_model->Rozszerz(MiejscKroku);
                else
                    dalej = m_wczytywanie->CzytajPaczke(PaczkaKroku, Odbiorca());
            } while (dalej && czas.elapsed() < CzasKroku);
            m_model->OglosWypelnione();
            if (!dalej) {
                Zakoncz();
                return;
            }
        } catch (const BladBazy &b) {
            const QString tekst = OpisBledu(b);
            Porzuc();
            KomunikatBlad(tekst);
            return;
        }
        m_zegar.start();
    }

    void Zakoncz()
    {
        m_wczytywanie->Zakoncz();
        // a row the view leaves out after all (its contractor or currency row is missing)
        const QList<int> pominiete = m_wczytywanie->Pominiete();
        m_wczytywanie.reset();
        for (int id : pominiete) {
            const int w = m_model->WierszId(id);
            if (w >= 0)
                m_model->Usun(w);
        }
        if (poWczytaniu)
            poWczytaniu();
    }

    Model *m_model;
    QTableView *m_siatka;
    std::unique_ptr<WczytywanieWidoku<W>> m_wczytywanie;
    qint64 m_znacznik = -1;
    QTimer m_zegar;
    bool m_konczy = false;
};
