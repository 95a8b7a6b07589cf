#pragma once
// What both grid models do with their rows: hold them as loaded (all at once or in parts),
// replace or change them under a model reset or one by one, count them and find a row by its
// record id.
#include "Siatki/NaglowekSiatki.h"
#include "Widoki/WczytywanieWidoku.h"

#include <QBitArray>
#include <QCoreApplication>
#include <QHash>
#include <QThreadPool>
#include <QVector>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <utility>

class QDate;

// The text of a date cell ("dd.MM.yyyy"; empty without a date).
QString TekstDatySiatki(const QDate &data);

// The rows of type W, each with its record id in the member Id.
//
// A view of many rows can come in parts: UstawKolejnosc gives every row its place at once (its
// id known, nothing of it held yet), Wypelnij brings the values of rows as they are read, at
// their places. The row count is the view's from the start, so the grid neither jumps nor counts
// wrongly; a row not read yet shows empty cells. The rows are held in the view's order in one
// array that Rozszerz grows step by step (a first screen of a million rows holds its ids and the
// rows read, not a million empty rows); a row read beyond the array waits beside it until the
// array reaches its place.
//
// Reading a row (Wiersz, the data of a cell) never changes the model. The rest of
// a view is read only where that is said: Wiersze (every row) and DokonczWczytywanie read it all,
// and only then may rows the view leaves out after all go (the rows after them move up).
template <typename W, int W::*Id>
class ModelWierszySiatki : public ModelSiatki, public EdycjaWierszy<W>
{
public:
    ModelWierszySiatki(const QVector<KolumnaSiatki> &kolumny, QObject *rodzic) : ModelSiatki(kolumny, rodzic) {}

    // Replaces every row (a model reset).
    void UstawWiersze(QVector<W> wiersze)
    {
        beginResetModel();
        ZwolnijWTle(std::move(m_wiersze));
        m_wiersze = std::move(wiersze);
        m_idy.resize(m_wiersze.size());
        for (qsizetype i = 0; i < m_wiersze.size(); ++i)
            m_idy[i] = m_wiersze.at(i).*Id;
        m_poza.clear();
        m_wczytane.clear();
        m_brakuje = 0;
        endResetModel();
    }
    void Wyczysc()
    {
        beginResetModel();
        ZwolnijWTle(std::move(m_wiersze));
        m_wiersze = QVector<W>();
        m_idy = QVector<int>();
        m_poza.clear();
        m_wczytane.clear();
        m_brakuje = 0;
        endResetModel();
    }
    // Every row: a view still coming in is read whole first (a failure empties the view and throws
    // BladBazy saying so).
    const QVector<W> &Wiersze()
    {
        DokonczWczytywanie();
        return m_wiersze;
    }
    // The row as far as it is read: nullptr outside the rows and for a row not read yet.
    const W *Wiersz(int wiersz) const
    {
        if (wiersz < 0 || wiersz >= m_idy.size() || !Wczytany(wiersz))
            return nullptr;
        if (wiersz < m_wiersze.size())
            return &m_wiersze.at(wiersz);
        const auto it = m_poza.constFind(wiersz);
        return it != m_poza.constEnd() ? &*it : nullptr;
    }

    // ---- a view in parts ----
    // Every row of the view by its id, in the view's order, none read yet (a model reset).
    void UstawKolejnosc(QVector<int> idy)
    {
        beginResetModel();
        ZwolnijWTle(std::move(m_wiersze));
        m_wiersze = QVector<W>();
        m_idy = std::move(idy);
        m_poza.clear();
        m_brakuje = int(m_idy.size());
        m_wczytane = m_brakuje > 0 ? QBitArray(m_brakuje) : QBitArray();
        m_odZmiany = INT_MAX;
        m_doZmiany = -1;
        endResetModel();
    }
    bool Wczytany(int wiersz) const
    {
        return m_brakuje == 0 ? (wiersz >= 0 && wiersz < m_wiersze.size()) : m_wczytane.testBit(wiersz);
    }
    bool Kompletny() const { return m_brakuje == 0; }
    // The array holds a place for every row.
    bool Rozszerzony() const { return m_wiersze.size() == m_idy.size(); }
    // Grows the array by at most `ile` places (rows read beyond it move in); false once it holds
    // every row. No row changes its place or its values.
    bool Rozszerz(int ile)
    {
        const qsizetype n = m_idy.size();
        if (m_wiersze.size() >= n)
            return false;
        if (m_wiersze.capacity() < n)
            m_wiersze.reserve(n); // the pages of the places not grown yet are not touched
        const qsizetype od = m_wiersze.size();
        const qsizetype do_ = std::min<qsizetype>(n, od + std::max(1, ile));
        m_wiersze.resize(do_);
        for (qsizetype i = od; i < do_; ++i) {
            W &w = m_wiersze[i];
            const auto it = m_poza.find(int(i));
            if (it != m_poza.end()) {
                w = std::move(*it);
                m_poza.erase(it);
            } else {
                w.*Id = m_idy.at(i);
            }
        }
        return do_ < n;
    }
    // The values of the row at this place of the view. The grid hears of the rows filled in at
    // OglosWypelnione.
    void Wypelnij(int wiersz, W &&w)
    {
        if (wiersz < 0 || wiersz >= m_idy.size() || w.*Id != m_idy.at(wiersz))
            return;
        if (wiersz < m_wiersze.size())
            m_wiersze[wiersz] = std::move(w);
        else
            m_poza.insert(wiersz, std::move(w));
        if (m_brakuje > 0 && !m_wczytane.testBit(wiersz)) {
            m_wczytane.setBit(wiersz);
            if (--m_brakuje == 0) {
                // every row read: every row in its place
                RozszerzCalosc();
                m_wczytane.clear();
            }
        }
        m_odZmiany = qMin(m_odZmiany, wiersz);
        m_doZmiany = qMax(m_doZmiany, wiersz);
    }
    void OglosWypelnione()
    {
        if (m_doZmiany < m_odZmiany)
            return;
        const int od = m_odZmiany, do_ = std::min(m_doZmiany, rowCount() - 1);
        m_odZmiany = INT_MAX;
        m_doZmiany = -1;
        if (od <= do_)
            emit dataChanged(index(od, 0), index(do_, columnCount() - 1));
    }
    // What reads the rest of the view when the whole of it is needed (set by the loader).
    void UstawDokonczenie(std::function<void()> dokonczenie) { m_dokonczenie = std::move(dokonczenie); }
    void DokonczWczytywanie() override
    {
        if (m_brakuje > 0 && m_dokonczenie)
            m_dokonczenie();
    }

    // ---- one by one (a refresh, or a row the view leaves out at the end of a load) ----
    const QVector<W> &Biezace() const override { return m_wiersze; }
    void Zmien(int pozycja, W wiersz) override
    {
        RozszerzCalosc();
        m_wiersze[pozycja] = std::move(wiersz);
        emit dataChanged(index(pozycja, 0), index(pozycja, columnCount() - 1));
    }
    void Usun(int pozycja) override
    {
        RozszerzCalosc();
        beginRemoveRows(QModelIndex(), pozycja, pozycja);
        m_wiersze.remove(pozycja);
        m_idy.remove(pozycja);
        if (m_brakuje > 0) {
            QBitArray nowe(int(m_idy.size()));
            int brakuje = 0;
            for (int i = 0; i < nowe.size(); ++i) {
                const bool jest = m_wczytane.testBit(i < pozycja ? i : i + 1);
                nowe.setBit(i, jest);
                brakuje += jest ? 0 : 1;
            }
            m_brakuje = brakuje;
            m_wczytane = brakuje > 0 ? nowe : QBitArray();
        }
        endRemoveRows();
    }
    void Wstaw(int pozycja, W wiersz) override
    {
        RozszerzCalosc();
        beginInsertRows(QModelIndex(), pozycja, pozycja);
        m_idy.insert(pozycja, wiersz.*Id);
        m_wiersze.insert(pozycja, std::move(wiersz));
        if (m_brakuje > 0) {
            QBitArray nowe(int(m_idy.size()));
            for (int i = 0; i < nowe.size(); ++i)
                nowe.setBit(i, i == pozycja || m_wczytane.testBit(i < pozycja ? i : i - 1));
            m_wczytane = nowe;
        }
        endInsertRows();
    }
    // A move within the rows: the rows between change their places, not their number (the grid
    // hears of changed rows, so it keeps its scroll and its row count).
    void Przenies(int skad, int dokad) override
    {
        if (skad == dokad)
            return;
        RozszerzCalosc();
        PrzenieWiersz(m_wiersze, skad, dokad);
        PrzenieWiersz(m_idy, skad, dokad);
        emit dataChanged(index(qMin(skad, dokad), 0), index(qMax(skad, dokad), columnCount() - 1));
    }
    void Zastap(QVector<W> wiersze) override { UstawWiersze(std::move(wiersze)); }
    // A refresh that would read every row at once leaves the rows as they are: the window opens
    // the view again in parts instead (see EdycjaWierszy::WczytaOdNowa). OdNowaPotrzebne tells
    // whether a refresh asked so since the last call.
    bool WczytaOdNowa() override
    {
        m_odNowa = true;
        return true;
    }
    bool OdNowaPotrzebne() { return std::exchange(m_odNowa, false); }

    int IdWiersza(int wiersz) const override { return (wiersz >= 0 && wiersz < m_idy.size()) ? m_idy.at(wiersz) : 0; }
    int WierszId(int id) const override
    {
        const auto it = std::find(m_idy.cbegin(), m_idy.cend(), id);
        return it != m_idy.cend() ? int(it - m_idy.cbegin()) : -1;
    }

    int rowCount(const QModelIndex &rodzic = QModelIndex()) const override
    {
        return rodzic.isValid() ? 0 : int(m_idy.size());
    }
    Qt::ItemFlags flags(const QModelIndex &indeks) const override
    {
        return indeks.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

private:
    // Rows that leave the model: many go away on a thread of the pool (freeing a million rows
    // would hold the window for half a second), a few at once. Nothing else refers to them.
    static void ZwolnijWTle(QVector<W> &&wiersze)
    {
        if (wiersze.size() < 20000 || !QCoreApplication::instance()) {
            wiersze = QVector<W>();
            return;
        }
        auto stare = std::make_shared<QVector<W>>(std::move(wiersze));
        QThreadPool::globalInstance()->start([stare = std::move(stare)]() mutable { stare.reset(); });
    }

    void RozszerzCalosc()
    {
        while (Rozszerz(int(std::min<qsizetype>(m_idy.size(), INT_MAX)))) {
        }
    }

    QVector<W> m_wiersze;     // the rows in the view's order (in parts: the places grown so far)
    QVector<int> m_idy;       // the ids in the view's order
    QHash<int, W> m_poza;     // in parts: rows read beyond the places grown so far, by place
    QBitArray m_wczytane;     // while rows are missing: which are read
    int m_brakuje = 0;        // rows not read yet
    int m_odZmiany = INT_MAX, m_doZmiany = -1;
    std::function<void()> m_dokonczenie;
    bool m_odNowa = false;
};
