#pragma once
// What both grid models do with their rows: hold them as loaded (all at once or in parts),
// replace or change them under a model reset or one by one, count them and find a row by its
// record id.
#include "Siatki/NaglowekSiatki.h"
#include "Widoki/WczytywanieWidoku.h"

#include <QBitArray>
#include <QHash>
#include <QVector>

#include <climits>
#include <functional>

class QDate;

// The text of a date cell ("dd.MM.yyyy"; empty without a date).
QString TekstDatySiatki(const QDate &data);

// The rows of type W, each with its record id in the member Id.
//
// A view of many rows can come in parts: UstawKolejnosc gives every row its place at once (its
// id known, its values not yet), Wypelnij brings the values of rows as they are read. The row
// count is the view's from the start, so the grid neither jumps nor counts wrongly; a row not
// read yet shows empty cells. Whoever asks for every row (Wiersze) or for the values of a row not
// read yet (Wiersz) waits until the rest of the view is in (the completion set by the loader).
template <typename W, int W::*Id>
class ModelWierszySiatki : public ModelSiatki, public EdycjaWierszy<W>
{
public:
    ModelWierszySiatki(const QVector<KolumnaSiatki> &kolumny, QObject *rodzic) : ModelSiatki(kolumny, rodzic) {}

    // Replaces every row (a model reset).
    void UstawWiersze(QVector<W> wiersze)
    {
        beginResetModel();
        m_wiersze = std::move(wiersze);
        m_wierszId.clear();
        m_wczytane.clear();
        m_brakuje = 0;
        endResetModel();
    }
    void Wyczysc() { UstawWiersze({}); }
    // Changes the rows in place (a model reset around the change, also when it throws).
    void ZmienWiersze(const std::function<void(QVector<W> &)> &zmiana)
    {
        DokonczWczytywanie();
        beginResetModel();
        m_wierszId.clear();
        try {
            zmiana(m_wiersze);
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }
    // Every row, the whole view read first.
    const QVector<W> &Wiersze() const
    {
        DokonczWczytywanie();
        return m_wiersze;
    }
    // The row (the whole view read first when it is not read yet), or nullptr outside the rows.
    const W *Wiersz(int wiersz) const
    {
        if (wiersz < 0 || wiersz >= m_wiersze.size())
            return nullptr;
        if (!Wczytany(wiersz))
            DokonczWczytywanie();
        return Wczytany(wiersz) && wiersz < m_wiersze.size() ? &m_wiersze.at(wiersz) : nullptr;
    }
    // The row as far as it is read: nullptr outside the rows and for a row not read yet.
    const W *WierszWczytany(int wiersz) const
    {
        return (wiersz >= 0 && wiersz < m_wiersze.size() && Wczytany(wiersz)) ? &m_wiersze.at(wiersz) : nullptr;
    }

    // ---- a view in parts ----
    // Every row of the view by its id, in the view's order, none read yet (a model reset).
    void UstawKolejnosc(const QVector<int> &idy)
    {
        beginResetModel();
        m_wiersze = QVector<W>(idy.size());
        for (qsizetype i = 0; i < idy.size(); ++i)
            m_wiersze[i].*Id = idy.at(i);
        m_wierszId.clear();
        m_brakuje = int(idy.size());
        m_wczytane = m_brakuje > 0 ? QBitArray(m_brakuje) : QBitArray();
        m_odZmiany = INT_MAX;
        m_doZmiany = -1;
        endResetModel();
    }
    bool Wczytany(int wiersz) const { return m_brakuje == 0 || m_wczytane.testBit(wiersz); }
    bool Kompletny() const { return m_brakuje == 0; }
    // The values of a row of the view (by its id; a row not in the view is ignored). The grid
    // hears of the rows filled in at OglosWypelnione.
    void Wypelnij(W &&w)
    {
        const int wiersz = WierszId(w.*Id);
        if (wiersz < 0)
            return;
        m_wiersze[wiersz] = std::move(w);
        if (m_brakuje > 0 && !m_wczytane.testBit(wiersz)) {
            m_wczytane.setBit(wiersz);
            if (--m_brakuje == 0)
                m_wczytane.clear();
        }
        m_odZmiany = qMin(m_odZmiany, wiersz);
        m_doZmiany = qMax(m_doZmiany, wiersz);
    }
    void OglosWypelnione()
    {
        if (m_doZmiany < m_odZmiany)
            return;
        const int od = m_odZmiany, do_ = m_doZmiany;
        m_odZmiany = INT_MAX;
        m_doZmiany = -1;
        emit dataChanged(index(od, 0), index(do_, columnCount() - 1));
    }
    // What completes the view when the whole of it is needed (set by the loader).
    void UstawDokonczenie(std::function<void()> dokonczenie) { m_dokonczenie = std::move(dokonczenie); }
    void DokonczWczytywanie() const override
    {
        if (m_brakuje > 0 && m_dokonczenie)
            m_dokonczenie();
    }

    // ---- one by one (a refresh) ----
    const QVector<W> &Biezace() const override { return m_wiersze; }
    void Zmien(int pozycja, W wiersz) override
    {
        m_wiersze[pozycja] = std::move(wiersz);
        emit dataChanged(index(pozycja, 0), index(pozycja, columnCount() - 1));
    }
    void Usun(int pozycja) override
    {
        beginRemoveRows(QModelIndex(), pozycja, pozycja);
        m_wiersze.remove(pozycja);
        m_wierszId.clear();
        if (m_brakuje > 0) {
            QBitArray nowe(int(m_wiersze.size()));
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
        DokonczWczytywanie();
        beginInsertRows(QModelIndex(), pozycja, pozycja);
        m_wiersze.insert(pozycja, std::move(wiersz));
        m_wierszId.clear();
        endInsertRows();
    }
    // A move within the rows: the rows between change their places, not their number (the grid
    // hears of changed rows, so it keeps its scroll and its row count).
    void Przenies(int skad, int dokad) override
    {
        if (skad == dokad)
            return;
        DokonczWczytywanie();
        PrzenieWiersz(m_wiersze, skad, dokad);
        const int od = qMin(skad, dokad), do_ = qMax(skad, dokad);
        if (!m_wierszId.isEmpty())
            for (int i = od; i <= do_; ++i)
                m_wierszId[m_wiersze.at(i).*Id] = i;
        emit dataChanged(index(od, 0), index(do_, columnCount() - 1));
    }
    void Zastap(QVector<W> wiersze) override { UstawWiersze(std::move(wiersze)); }

    int IdWiersza(int wiersz) const override
    {
        return (wiersz >= 0 && wiersz < m_wiersze.size()) ? m_wiersze.at(wiersz).*Id : 0;
    }
    int WierszId(int id) const override
    {
        if (m_wierszId.isEmpty() && !m_wiersze.isEmpty()) {
            m_wierszId.reserve(m_wiersze.size());
            for (int i = 0; i < m_wiersze.size(); ++i)
                m_wierszId.insert(m_wiersze.at(i).*Id, i);
        }
        return m_wierszId.value(id, -1);
    }

    int rowCount(const QModelIndex &rodzic = QModelIndex()) const override
    {
        return rodzic.isValid() ? 0 : int(m_wiersze.size());
    }
    Qt::ItemFlags flags(const QModelIndex &indeks) const override
    {
        return indeks.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

private:
    QVector<W> m_wiersze;
    mutable QHash<int, int> m_wierszId; // built on first use after a change of the rows
    QBitArray m_wczytane;               // while rows are missing: which are read
    int m_brakuje = 0;                  // rows not read yet
    int m_odZmiany = INT_MAX, m_doZmiany = -1;
    std::function<void()> m_dokonczenie;
};
