#pragma once
// Shows a view in a grid as it loads: the rows in their order at once (the count and every
// row's place, so the grid neither jumps nor counts wrongly), the rows around the current row
// at once, the rest in batches between the events of the window (the database connection is
// used from this thread only). Rows scrolled into view are read before the next batch. Whatever
// needs the whole view (a command, a search, the values of a row not read yet) reads the rest at
// once through the model's completion.
#include "Siatki/ModelSiatki.h"

#include <QApplication>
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
    // Rows read at once when a view opens: a view of at most this many rows is read whole.
    static constexpr int PaczkaOdRazu = 2000;
    // Rows read in one batch between the window's events.
    static constexpr int PaczkaKroku = 2000;
    // Rows read in one batch when the rest is needed at once.
    static constexpr int PaczkaReszty = 10000;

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
        m_model->UstawKolejnosc(m_wczytywanie->Kolejnosc());
        const int n = m_model->rowCount();
        int cel = idBiezacego != 0 ? m_model->WierszId(idBiezacego) : -1;
        if (cel < 0)
            cel = n - 1;
        try {
            if (n <= PaczkaOdRazu) {
                while (m_wczytywanie->CzytajPaczke(PaczkaOdRazu + 1, Odbiorca())) {
                }
                Zakoncz();
                return cel < m_model->rowCount() ? cel : m_model->rowCount() - 1;
            }
            // the screen the grid will show with `cel` brought into view, and a screen around it
            const int ekran = WierszyNaEkranie();
            QList<int> idy;
            for (int w = std::max(0, cel - 2 * ekran); w <= std::min(n - 1, cel + ekran); ++w)
                idy << m_model->IdWiersza(w);
            m_wczytywanie->CzytajIdy(idy, Odbiorca());
            m_model->OglosWypelnione();
        } catch (...) {
            Przerwij();
            m_model->Wyczysc();
            throw;
        }
        m_zegar.start();
        return cel;
    }

    // Reads the rest of the view now (with the hourglass). A failure stops the load, empties the
    // view (nothing may work on a part of it) and is reported through poBledzie.
    void Dokoncz()
    {
        if (!m_wczytywanie || m_konczy)
            return;
        m_konczy = true;
        m_zegar.stop();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            while (m_wczytywanie->CzytajPaczke(PaczkaReszty, Odbiorca())) {
            }
            m_model->OglosWypelnione();
            QApplication::restoreOverrideCursor();
            m_konczy = false;
            Zakoncz();
        } catch (const BladBazy &b) {
            QApplication::restoreOverrideCursor();
            m_konczy = false;
            Przerwij();
            m_model->Wyczysc();
            if (poBledzie)
                poBledzie(b);
        }
    }

    // Stops a load (its transaction rolled back); the rows already shown stay.
    void Przerwij()
    {
        m_zegar.stop();
        m_wczytywanie.reset();
    }

    bool Trwa() const { return bool(m_wczytywanie); }
    // The mark of the rows shown: their load's, moved on by every refresh.
    qint64 &Znacznik() { return m_znacznik; }

    // After the last row is in.
    std::function<void()> poWczytaniu;
    // A batch read between events failed: the load is stopped and the view emptied.
    std::function<void(const BladBazy &)> poBledzie;

private:
    typename WczytywanieWidoku<W>::Odbiorca Odbiorca()
    {
        return [this](W &&w) { m_model->Wypelnij(std::move(w)); };
    }

    int WierszyNaEkranie() const
    {
        const int wysokosc = std::max(1, m_siatka->verticalHeader()->defaultSectionSize());
        return std::max(60, m_siatka->viewport()->height() / wysokosc + 2);
    }

    void Krok()
    {
        if (!m_wczytywanie)
            return;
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
                        widoczne << m_model->IdWiersza(w);
            }
            bool dalej = true;
            if (!widoczne.isEmpty())
                m_wczytywanie->CzytajIdy(widoczne, Odbiorca());
            else
                dalej = m_wczytywanie->CzytajPaczke(PaczkaKroku, Odbiorca());
            m_model->OglosWypelnione();
            if (!dalej) {
                Zakoncz();
                return;
            }
        } catch (const BladBazy &b) {
            Przerwij();
            m_model->Wyczysc();
            if (poBledzie)
                poBledzie(b);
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
