#pragma once
// The rates of one table (TfrmKurs). Opened with a currency, it starts at once adding that
// currency's rate; an add, confirmed or cancelled, closes the window.
#include "Slowniki/Slownik.h"

class TfrmKurs : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmKurs(QWidget *rodzic = nullptr);

    int IdTabela = 0;
    int IDWaluta = 0; // the currency to add at once; 0 for none

public slots:
    void actDodajExecute() override;
    void actPoprawExecute() override;
    void actPokazExecute() override;
    void FormShow();

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDKURS"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA"); }
    QString DrugiePoleWyszukiwania() const override { return QStringLiteral("KOD"); }
    void showEvent(QShowEvent *e) override;

private:
    bool m_pokazane = false;
};

// Shows the rates of the table, captioned "Tabela nr " + text; with a currency id above 0 the
// window starts adding that currency's rate as soon as it is shown.
void PokazKursyTabeli(int idTabela, const QString &tekst, int idWaluta);
