#pragma once
// The tables of one rate-table kind (TfrmTabela), with the download of a central-bank table
// for a chosen day into the database.
#include "Slowniki/Slownik.h"

class TfrmTabela : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmTabela(QWidget *rodzic = nullptr);

    void UstawRodzaj(int idRodzajeTabel, const QString &nazwa, const QDate &defData);
    void UstawDostepnoscAkcji() override;

    QAction *actKursy = nullptr;   // "Kursy walut"
    QAction *actPobierz = nullptr; // "Pobierz z Internetu" (the central bank's kinds only)
    int IDRodzajeTabel = 0;
    QDate DefData;

public slots:
    void actDodajExecute() override;
    void actPoprawExecute() override;
    void actKasujExecute() override;
    void actPokazExecute() override;
    void actKursyExecute();
    void actPobierzExecute();

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDTABELA"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    void PoOtwarciu() override;

private:
    QString m_nazwa;
};

// Shows the tables of the kind (caption: its name) at the newest one; `defData` is the date
// proposed for a new table and for the download.
void PokazTabeleRodzaju(int idRodzajeTabel, const QString &nazwa, const QDate &defData);
