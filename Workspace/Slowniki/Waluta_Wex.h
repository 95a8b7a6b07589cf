#pragma once
// The currency dictionary: list and chooser of WALUTA.
#include "Slowniki/Slownik.h"

class TfrmWaluta : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmWaluta(QWidget *rodzic = nullptr);

protected:
    QString SqlListy() const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDWALUTA"); }
    QString SqlDodaj() const override;
    QString SqlPopraw() const override;
    QString SqlKasuj() const override;
    QString PytanieKasowania() const override;
    QString KomunikatKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NAZWA"); }
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA"); }
    QString DrugiePoleWyszukiwania() const override { return QStringLiteral("KOD"); }
};

// The currency list: in chooser mode the chosen IDWALUTA, otherwise (or without a choice) 0.
int PokazWaluty(bool trybWyboru);
