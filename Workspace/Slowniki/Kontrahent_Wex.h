#pragma once
// The contractor dictionary of the current company: list and chooser of KONTRAHENT with a phrase
// filter ("Szukaj"), the lists' type-ahead on the name (then the NIP) and the prepayments of a
// contractor.
#include "Slowniki/Slownik.h"

#include <functional>

class TfrmKontrahent : public OknoSlownika
{
    Q_OBJECT
public:
    explicit TfrmKontrahent(QWidget *rodzic = nullptr);

    QAction *actSzukaj = nullptr;      // "Szukaj": the phrase filter
    QAction *actPrzedplaty = nullptr;  // "Przedpłaty kontrahenta"

    // The text of the type-ahead's run.
    QString WyszukiwanyKontrah() const { return WyszukiwanyTekst(); }
    // True once a phrase filter replaced the list's statement (until the window closes).
    bool FiltrAktywny() const { return m_filtr; }
    // Filters the list by OstatniaSzukanaFraza: the name lines, street, town, NIP and the
    // other-data column containing the phrase in any letter case.
    void FiltrujKontrahentow();

    // The row actions by the row count; prepayments are hidden in the currency-account view
    // and while the settlement window is open.
    void UstawDostepnoscAkcji() override;

public slots:
    void actKasujExecute() override;
    void actPokazExecute() override;
    void actWybierzExecute() override;
    void actSzukajExecute();
    void actPrzedplatyExecute();

protected:
    void OtworzListe(Zapytanie &q) const override;
    QList<KolumnaSlownika> Kolumny() const override;
    QString PoleId() const override { return QStringLiteral("IDKONTRAHENT"); }
    WynikZapisu ZapiszNowy(Transakcja &tr, const WartosciSlownika &w) override;
    WynikZapisu ZapiszZmiany(Transakcja &tr, int id, const WartosciSlownika &w) override;
    WynikZapisu Usun(Transakcja &tr, int id) override;
    QString PytanieKasowania() const override;
    bool Edytuj(WartosciSlownika &w, bool nowy) override;
    QString PoleNowegoWiersza() const override { return QStringLiteral("NAZWA1"); }
    void PoOtwarciu() override;
    void PrzyZamknieciu() override;
    Wyszukiwanie RodzajWyszukiwania() const override { return Wyszukiwanie::Przedrostek; }
    QString PoleWyszukiwania() const override { return QStringLiteral("NAZWA1"); }
    QString DrugiePoleWyszukiwania() const override { return QStringLiteral("NIP"); }

private:
    bool m_filtr = false;
};

// The contractor list of the current company; in chooser mode the chosen IDKONTRAHENT (also
// remembered in OstatniKontrahent), otherwise (or without a choice) 0. frmKontrahent refers to
// the window while it is shown.
int PokazKontrahentow(bool trybWyboru);

// Opens the prepayments of a contractor (the settlement window in its prepayment mode:
// contractor, register id WybranyRodzajDokumentu + 1, currency 0, unit 1, status
// WybranyRodzajDokumentu). Set by the settlement window's unit; empty: the action does nothing.
extern std::function<void(int idKontrahent)> PokazPrzedplatyKontrahenta;

// The widok.ini section of the contractor grid's column widths.
inline constexpr char SekcjaSzerokosciKontrahenta[] = "KontrahentColumnWidth";
