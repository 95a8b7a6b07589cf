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
    QString SqlListy() const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDFIRMA"); }
    QString SqlDodaj() const override;
    QString SqlPopraw() const override;
    QString SqlKasuj() const override;
    QString PytanieKasowania() const override;
    QString KomunikatKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NAZWA1"); }
    void PoOtwarciu() override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::PrzyPisaniu; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA1"); }
    QString TytulWyszukiwania() const override { return QStringLiteral("Firmy: "); }
};

// The company list (a chooser in every use): the chosen IDFIRMA, or 0 without a choice.
int PokazFirmy(bool trybWyboru);
