#pragma once
// The settlement window of a document or of prepayments (TfrmRozliczenie): the settlements with
// their PLN values and exchange differences, the totals line, and every command on them.
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rozliczenia.h"
#include "Siatki/ModelSiatki.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTableView;
class QToolBar;
class ZdarzeniaBazy;
class NaglowekSiatki;

// The operation chosen in the chooser of operations.
struct WybranaOperacja
{
    QString Numer;
    QDate Data;
    QDate DataPrzeli;
    Money Kwota = 0;        // the unassigned amount
    int IDRodzajeTabel = 0;
    int Jednostka = 1;
    Money Kurs = 0;
    QString NumerTabeli;
    int IDRachunek = 0;
};

// The windows the settlement window opens (the program's own; a test sets its own).
struct OknaRozliczen
{
    std::function<bool(QString &numer, int &idKontrahent, QDate &data, QDate &dataPrzeli, Money &kwota, int &idWaluta,
                       int &idRodzajeTabel, Money &kurs, int &jednostka, QString &numerTabeli, bool &operacja,
                       bool przedplata, Money pozostalo, bool podglad, bool ukryjOperacje)>
        Edytuj;
    std::function<int(int idWaluta)> WybierzRachunek;          // 0: none chosen
    std::function<bool(DaneOperacji &d)> EdytujOperacje;        // the operation editor
    std::function<bool(int idRachunkiWal, int status, int idKontrahent, WybranaOperacja &op)> WybierzOperacje;
    std::function<bool(Money &kwota)> PodajKorekte;
    std::function<bool(const QString &pytanie, bool &bezposredni, bool &pdf)> PytanieOWydruk;
};
OknaRozliczen &OknaRozliczen_();

class ModelRozliczen : public ModelWierszySiatki<WierszListyRozliczen, &WierszListyRozliczen::IDROZLICZENIE>
{
    Q_OBJECT
public:
    enum Kolumna { kNumer, kData, kKwota, kKod, kKurs, kWartoscPLN, kRoznicaDodatnia, kRoznicaUjemna, kKontrahent,
                   kNumerTabeli, kKorektaPLN };
    explicit ModelRozliczen(QObject *rodzic);
    QVariant data(const QModelIndex &indeks, int rola = Qt::DisplayRole) const override;
    static QString Tekst(const WierszListyRozliczen &w, int kolumna);
};

class TfrmRozliczenie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRozliczenie(QWidget *rodzic = nullptr);
    ~TfrmRozliczenie() override;

    // The window's state from the show routine's arguments; opens the list.
    void Ustaw(int idKontrahent, int idRejestr, int idWaluta, int idRodzajeTabel, const QString &numer, Money wartosc,
               Money kurs, int jednostka, int status, Money korekta, int idDokumentu);

    // Reloads the list and stands on the row of the id (the first row when 0 or gone).
    void Odswiez(int idNaWiersz = 0);
    void PokazSumyRozliczen();
    void UstawDostepnoscRozliczen();
    // The difference sums of the listed rows, and the dates text of their dates in list order.
    void SumujRozniceRozliczen();
    QString DatyRozliczen() const;
    const WierszListyRozliczen *BiezacyWiersz() const;
    int WierszDaty(const QDate &data) const;
    void UstawBiezacy(int wiersz);

    void actDodajExecute();
    void actZOperacjiBankowejExecute();
    void actPoprawExecute();
    void actPokazExecute();
    void actKasujExecute();
    void actDrukujExecute();
    void actWybierzPrzedplateExecute();
    void actKorektaPLNExecute();

    // state
    TrybRozliczen Tryb = TrybRozliczen::Dokument;
    int IDKontrahent = 0;
    int IDRejestr = 0;
    int IDWaluta = 0;
    QString KodWaluty;
    int IDRodzajeTabel = 0;
    QString NumerDokumentu;
    QString Tytul;                // the caption (as printed; the window shows it as typed)
    DokumentRozliczen Dokument;   // rate, unit, value, correction, status
    Money Rozliczone = 0;
    Money Pozostalo = 0;
    Money SumaDodatnia = 0;
    Money SumaUjemna = 0;
    int IDDokumentuDocelowego = 0;
    bool PrzeslanoPrzedplate = false;

    QToolBar *tbAkcje;
    QTableView *dbgRozliczenie;
    NaglowekSiatki *naglowek;
    ModelRozliczen *model;
    QLabel *pnlSuma;
    QAction *actDodaj, *actZOperacjiBankowej, *actPopraw, *actPokaz, *actKasuj, *actDrukuj, *actWybierzPrzedplate,
        *actKorektaPLN, *actWyjscie;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int wynik) override;

private:
    bool Dokumentowy() const { return Tryb == TrybRozliczen::Dokument; }
    // Offers the account operation matching the settlement (after an add or an edit).
    void WprowadzOperacje(int idRozliczenie, const DaneRozliczenia &d, bool poEdycji);
    void ZapiszSzerokosci();
    std::unique_ptr<ZdarzeniaBazy> IBEvents1;
    bool m_szerokosciZapisane = false;
};

// Shows the settlement window modally (the mode follows from the arguments) and returns the
// settled amount; the two difference sums and the dates text come out in the document mode.
// `przeslano` (when given) is true when a prepayment was moved onto the document (the negative
// sum then holds ZnacznikPrzeslanejPrzedplaty, as before).
Money PokazRozliczenia(int idKontrahent, int idRejestr, int idWaluta, int idRodzajeTabel, const QString &numer,
                       Money wartosc, Money kurs, int jednostka, int status, Money korekta, Money &sumaDodatnia,
                       Money &sumaUjemna, QString &daty, int idDokumentu, bool *przeslano = nullptr);

// The settlements as the document stores them, from the database, in one transaction with the
// document locked (after the settlement window closes).
void ZapiszSumyRozliczenDokumentu(int idRejestr);
