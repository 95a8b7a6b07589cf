#pragma once
// The dictionary of the current company's own foreign-currency accounts: list and chooser of
// RACHUNKIWAL, optionally limited to one currency.
#include "Slowniki/Slownik.h"

class TfrmRachunkiwal : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmRachunkiwal(QWidget *rodzic = nullptr);

    int Waluta = 0; // currency filter: 0 all currencies

    // "FIFO", "LIFO", empty for any other method.
    static QString TekstMetody(int metoda);

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDRACHUNKIWAL"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    WartosciSlownika WartosciNowe() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NUMER"); }
    void PoOtwarciu() override;
};

// The account list of the current company (only accounts in `idWaluta` when it is above 0);
// in chooser mode the chosen IDRACHUNKIWAL, otherwise (or without a choice) 0.
int PokazRachunkiWalutowe(bool trybWyboru, int idWaluta);
