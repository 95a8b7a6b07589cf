#pragma once
// The register grid's model: the documents of the register view, loaded in one query with
// their derived values, shown in the designed columns with the row colours of a rate-less
// document.
#include "NaglowekSiatki.h"
#include "WidokiSQL.h"

#include <QHash>

#include <functional>

class ModelRejestru : public ModelSiatki
{
    Q_OBJECT
public:
    // Columns in their designed order.
    enum Kolumna : int {
        kNumer, kData, kNetto, kKod, kKurs, kWartoscPLN, ksRozliczone, kbRozliczone, ksRoznicaDodatnia,
        ksRoznicaUjemna, kGrupa, kTerminPlatnosci, kDatyRozlicz, kNazwa1, kNazwa2, kMiejscowosc, kKodPocztowy,
        kUlica, kNumerDomu, kNip, kTelefon, kIdKontrahent,
        LiczbaKolumn
    };

    explicit ModelRejestru(QObject *rodzic = nullptr);

    // Replaces every row (a model reset).
    void UstawWiersze(QVector<WierszRejestru> wiersze);
    void Wyczysc() { UstawWiersze({}); }
    // Changes the rows in place (a model reset around the change, also when it throws).
    void ZmienWiersze(const std::function<void(QVector<WierszRejestru> &)> &zmiana);
    const QVector<WierszRejestru> &Wiersze() const { return m_wiersze; }
    // The row, or nullptr outside the rows.
    const WierszRejestru *Wiersz(int wiersz) const;

    int IdWiersza(int wiersz) const override;
    int WierszId(int id) const override;

    int rowCount(const QModelIndex &rodzic = QModelIndex()) const override;
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indeks) const override;

    // The text a cell shows.
    static QString Tekst(const WierszRejestru &w, int kolumna);

private:
    QVector<WierszRejestru> m_wiersze;
    mutable QHash<int, int> m_wierszId; // built on first use after a load
};
