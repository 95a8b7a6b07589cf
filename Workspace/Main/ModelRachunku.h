#pragma once
// The account grid's model: the operations of the account view, loaded in one query with their
// derived values, shown in the designed columns with the colours of deposits, withdrawals and
// unposted operations.
#include "Siatki/ModelSiatki.h"
#include "Widoki/WidokiSQL.h"

class ModelRachunku : public ModelWierszySiatki<WierszRachunku, &WierszRachunku::IDRACHUNEK>
{
    Q_OBJECT
public:
    // Columns in their designed order. The designed grid also counts the two band headers as
    // positions (13 "Wartość PLN" before kWartoscPLN, 18 "Różnice kursowe" before ksRoznica);
    // here the bands belong to the header, so the positions after them are one or two lower.
    enum Kolumna : int {
        kbZaksiegowany, kPozostalo, kIdRachunek, kIdRachunkiWal, kIdFirma, kIdKontrahent, kIdWaluta, kNumer, kData,
        kDebet, kCredit, kKurs, kJednostka, kWartoscPLN, kWartoscPLNWyplata, kIdRodzajeTabel, ksSaldo, ksRoznica,
        ksRoznicaRAVG, kNumerTabeli, kDataPrzeli, kZalokowany, kNazwa1, kOpis, ksDebetRozlicz, kDebetRozlicz,
        kCreditRozlicz, kKontrahMt,
        LiczbaKolumn
    };

    // Row colours, as $BBGGRR values (blue in the high byte).
    static QColor KolorWplaty();        // 16764874, light blue
    static QColor KolorWyplaty();       // 12189625, light green
    static QColor KolorNiezaksiegowanej(); // 13559551, light peach

    explicit ModelRachunku(QObject *rodzic = nullptr);

    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;

    static QString Tekst(const WierszRachunku &w, int kolumna);
};
