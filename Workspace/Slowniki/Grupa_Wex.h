#pragma once
// The dictionary of document groups: list and chooser of GRUPA. Every change of the groups
// sets ZmienionoGrupy, so the main window rebuilds its group filter.
#include "Slowniki/Slownik.h"

class TfrmGrupa : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmGrupa(QWidget *rodzic = nullptr);

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDGRUPA"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    void PoZapisie() override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("OPIS"); }
};

// The group list: in chooser mode the chosen IDGRUPA, otherwise (or without a choice) 0.
int PokazGrupy(bool trybWyboru);
