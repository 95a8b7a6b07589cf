#pragma once
// The question how a report is to be output (TfrmPytanieWydruk): the show routine creates the
// form, shows it modally, copies the result out and frees the form.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;


// "Drukowanie": preview (Enter) gives true with both flags false, direct print true with
// bezposredni, PDF true with pdf; cancel, Esc and closing give false. Both flags are written in
// every case.
bool PytanieOWydruk(const QString &pytanie, bool &bezposredni, bool &pdf);

class TfrmPytanieWydruk : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPytanieWydruk(QWidget *rodzic = nullptr);
    void UstawPytanie(const QString &pytanie);

    bool WydrukBezposredni = false;
    bool WydrukPDF = false;

    QLabel *lblPytanie = nullptr;
    QPushButton *bbtnPodglad = nullptr;     // "Wydruk z podglądu", default
    QPushButton *bbtnBezposredni = nullptr; // "Wydruk bezpośredni"
    QPushButton *bbtnPDF = nullptr;         // "Utwórz plik PDF"
    QPushButton *bbtnAnuluj = nullptr;      // "Anuluj - nie drukuj"
};
