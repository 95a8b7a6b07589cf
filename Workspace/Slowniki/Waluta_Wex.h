#pragma once
// The currency dictionary: list and chooser of WALUTA.
#include "Slowniki/Slownik.h"

class TfrmWaluta : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmWaluta(QWidget *rodzic = nullptr);

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDWALUTA"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NAZWA"); }
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA"); }
    QString DrugiePoleWyszukiwania() const override { return QStringLiteral("KOD"); }
};

// The currency list: in chooser mode the chosen IDWALUTA, otherwise (or without a choice) 0.
int PokazWaluty(bool trybWyboru);
