#pragma once
// The rate-table kinds window (TfrmRodzajeTabel), also the chooser of a kind for the editors,
// the settings dialog and the rate-table window. The central bank's three kinds can be neither
// renamed nor deleted.
#include "Slowniki/Slownik.h"

class TfrmRodzajeTabel : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmRodzajeTabel(QWidget *rodzic = nullptr);

    QAction *actTabela = nullptr; // "Tabele kursów"

public slots:
    void actDodajExecute() override;
    void actPoprawExecute() override;
    void actKasujExecute() override;
    void actTabelaExecute();

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDRODZAJETABEL"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA"); }
};

// Shows the kinds; in chooser mode returns the chosen kind's id when the window closed with
// OK ("Wybierz", Enter, double click), else 0.
int WybierzRodzajTabeli(bool wybor);
