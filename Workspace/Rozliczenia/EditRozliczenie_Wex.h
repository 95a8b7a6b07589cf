#pragma once
// The editor of one settlement (a payment against a document) or one prepayment
// (TfrmEditRozliczenie), with the rate lookup "Wprowadź kurs".
#include "Uslugi/Typy.h"

#include <QDate>
#include <QDialog>
#include <QString>

class EdycjaKwoty;
class QCheckBox;
class QComboBox;
class PoleDaty;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEditRozliczenie : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditRozliczenie(QWidget *rodzic = nullptr);

    // Fills the fields in the order the editor opens with (the payment date before the
    // conversion date, so the conversion date passed in stays).
    void Wypelnij(const QString &numer, int idKontrahent, const QDate &data, const QDate &dataPrzeli, Money kwota,
                  int idWaluta, int idRodzajeTabel, Money kurs, int jednostka, const QString &numerTabeli,
                  bool operacja, bool przedplata, Money pozostalo, bool podglad, bool ukryjOperacje);
    // OK only with an amount other than 0, a rate above 0 and a currency.
    void UstawDostepnoscOK();

    QLabel *lblNumer;
    QLineEdit *edtNumer;
    QLabel *lblKontrahent;
    QLineEdit *edtKontrahent;
    QPushButton *bbtnListaKontrahent;
    EdycjaKwoty *rxceKwota;
    QLabel *lblWaluta;
    QPushButton *SpeedButton1;
    PoleDaty *dtpData;
    PoleDaty *dtpDataPrzeli;
    QLineEdit *edtRodzajeTabel;
    QPushButton *bbtnListaRodzajTabeli;
    QPushButton *bbtnWprowadzKurs;
    EdycjaKwoty *rxceKurs;
    QComboBox *cbJednostka;
    QLineEdit *edtNumerTabeli;
    QCheckBox *cbOperacja;
    QPushButton *bbtnOK;
    QPushButton *bbtnAnuluj;

    int IDKontrahent = 0;
    int IDWaluta = 0;
    int IDRodzajeTabel = 0;
    int IDTabela = 0;      // the table found by the last lookup
    bool Przedplata = false;
    Money Pozostalo = 0;

public slots:
    void bbtnWprowadzKursClick();
    void bbtnListaKontrahentClick();
    void bbtnListaRodzajTabeliClick();
    void SpeedButton1Click();
    void dtpDataChange();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    void UstawKontrahenta(int id);
    void UstawRodzaj(int id);
    void UstawWalute(int id);
    bool m_staleKontrahent = false;
};

// Shows the editor; the in/out values are written back only on OK (true). On OK the amount and
// the rate are the values shown, the unit the one in the unit box (blank counts as 1), the
// check box's value true exactly when it is checked and enabled.
bool EdytujRozliczenie(QString &numer, int &idKontrahent, QDate &data, QDate &dataPrzeli, Money &kwota, int &idWaluta,
                       int &idRodzajeTabel, Money &kurs, int &jednostka, QString &numerTabeli, bool &operacja,
                       bool przedplata, Money pozostalo, bool podglad, bool ukryjOperacje);
