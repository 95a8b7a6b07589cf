#pragma once
// The register grid's model: the documents of the register view, loaded in one query with
// their derived values, shown in the designed columns with the row colours of a rate-less
// document.
#include "Siatki/ModelSiatki.h"
#include "Widoki/WidokiSQL.h"

class ModelRejestru : public ModelWierszySiatki<WierszRejestru, &WierszRejestru::IDREJESTR>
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

    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;

    // The text a cell shows.
    static QString Tekst(const WierszRejestru &w, int kolumna);
};
