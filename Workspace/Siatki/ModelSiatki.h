#pragma once
// What both grid models do with their rows: hold them as loaded, replace or change them under a
// model reset, count them and find a row by its record id.
#include "Siatki/NaglowekSiatki.h"

#include <QHash>
#include <QVector>

#include <functional>

class QDate;

// The text of a date cell ("dd.MM.yyyy"; empty without a date).
QString TekstDatySiatki(const QDate &data);

// The rows of type W, each with its record id in the member Id.
template <typename W, int W::*Id>
class ModelWierszySiatki : public ModelSiatki
{
public:
    ModelWierszySiatki(const QVector<KolumnaSiatki> &kolumny, QObject *rodzic) : ModelSiatki(kolumny, rodzic) {}

    // Replaces every row (a model reset).
    void UstawWiersze(QVector<W> wiersze)
    {
        beginResetModel();
        m_wiersze = std::move(wiersze);
        m_wierszId.clear();
        endResetModel();
    }
    void Wyczysc() { UstawWiersze({}); }
    // Changes the rows in place (a model reset around the change, also when it throws).
    void ZmienWiersze(const std::function<void(QVector<W> &)> &zmiana)
    {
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
    const QVector<W> &Wiersze() const { return m_wiersze; }
    // The row, or nullptr outside the rows.
    const W *Wiersz(int wiersz) const
    {
        return (wiersz >= 0 && wiersz < m_wiersze.size()) ? &m_wiersze.at(wiersz) : nullptr;
    }

    int IdWiersza(int wiersz) const override
    {
        const W *w = Wiersz(wiersz);
        return w ? w->*Id : 0;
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
    mutable QHash<int, int> m_wierszId; // built on first use after a load
};
