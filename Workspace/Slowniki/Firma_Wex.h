#pragma once
// The dictionary of companies: the chooser of the company to work in, where companies are also
// added, edited, previewed and deleted. A deleted company is first hidden (INNE = 'N'), then
// removed from the database when nothing refers to it any more.
#include "Slowniki/Slownik.h"

class TfrmFirma : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmFirma(QWidget *rodzic = nullptr);

public slots:
    void actKasujExecute() override;
    void actPokazExecute() override;

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDFIRMA"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NAZWA1"); }
    void PoOtwarciu() override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA1"); }
    QString DrugiePoleWyszukiwania() const override { return QStringLiteral("NIP"); }
};

// The company list (a chooser in every use): the chosen IDFIRMA, or 0 without a choice.
int PokazFirmy(bool trybWyboru);
