/*
 * Builds the JPK FA import options dialog in code: a coloured panel with a title and an
 * explanation, a group of three radio buttons choosing which amounts of foreign-currency invoices
 * are imported, and OK/Anuluj. The explanation comes from TekstObjasnienia, which depends on the
 * JPKFAPobierzKursWaluty setting. WybierzOpcjeImportuJPKFA maps the mode number to a button before
 * showing the dialog and maps the checked button back after OK.
 */
#include "Importy/ImportJPKFA_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Ustawienia/Zmienne.h"
#include "Baza/Wyszukiwanie.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

TfrmImportJPKFA::TfrmImportJPKFA(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmImportJPKFA"));
    setWindowTitle(QStringLiteral("Import danych z pliku JPK FA"));
    auto *uklad = new QVBoxLayout(this);

    auto *panel = new QWidget(this);
    UstawTlo(panel, KolorBGR(0xBFFFDF));
    auto *ukladPanelu = new QVBoxLayout(panel);
    Label1 = new QLabel(QStringLiteral("Procedura importowania danych z pliku JPK FA"), panel);
    Label1->setFont(Czcionka(QStringLiteral("Tahoma"), 16, true));
    Label1->setAlignment(Qt::AlignCenter);
    ukladPanelu->addWidget(Label1);
    // The text is written with \r\n breaks, which are turned into \n for the label.
    Label2 = new QLabel(TekstObjasnienia().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    // With wrapping off, the label keeps exactly the breaks in the text and widens to its longest
    // line.
    Label2->setWordWrap(false);
    ukladPanelu->addWidget(Label2);
    uklad->addWidget(panel);

    auto *grupa = new QGroupBox(QStringLiteral("Wartości importowane (wyłącznie faktury walutowe)"), this);
    auto *ukladGrupy = new QVBoxLayout(grupa);
    rbNetto = new QRadioButton(QStringLiteral("NETTO"), grupa);
    rbBrutto = new QRadioButton(QStringLiteral("BRUTTO"), grupa);
    rbOddzielnie = new QRadioButton(QStringLiteral("oddzielnie NETTO oraz VAT (jeżeli jest różny od 0)"), grupa);
    rbNetto->setObjectName(QStringLiteral("rbNetto"));
    rbBrutto->setObjectName(QStringLiteral("rbBrutto"));
    rbOddzielnie->setObjectName(QStringLiteral("rbOddzielnie"));
    // One exclusive button group holds all three, so at most one is checked; none is checked until
    // a caller checks one.
    auto *przyciskiGrupy = new QButtonGroup(grupa);
    for (QRadioButton *rb : {rbNetto, rbBrutto, rbOddzielnie}) {
        ukladGrupy->addWidget(rb);
        przyciskiGrupy->addButton(rb);
    }
    uklad->addWidget(grupa);

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    // Enter triggers OK.
    bbtnOK->setDefault(true);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmImportJPKFA::TekstObjasnienia()
{
    // When this setting is on, the text names the rate-table kind from JPKFAIDRodzajeTabel and
    // tells the user to download that table's rates for the period beforehand.
    if (JPKFAPobierzKursWaluty) {
        const QString n = QStringLiteral("\r\n");
        return QStringLiteral("Import JPK FA zostanie uzupełniony o kursy walut i numery tabel zawarte w programie w: "
                              "\r\n           ***** ")
               + NazwaRodzajuTabeli(JPKFAIDRodzajeTabel) + QStringLiteral(" *****") + n + n
               + QStringLiteral("UWAGA WAŻNE !!") + n
               + QStringLiteral("Należy więc zadbać o to, aby wcześniej pobrać do programu wszystkie kursy") + n
               + QStringLiteral("tej tabeli (za dany okres czasu) używając funkcji z menu górnego:") + n
               + QStringLiteral("- Pomoc") + n + QStringLiteral("- Pokaż tabelę kursów") + n
               + QStringLiteral("- Zbiorcze pobieranie kursów (wybrać potrzebny zakres dni)") + n
               + QStringLiteral("- Pobierz kursy z serwera NBP");
    }
    // Otherwise the text warns that the file has no rate, table number or rate date, and that the
    // rate is derived as VAT in PLN divided by VAT in the currency.
    return QStringLiteral(
        "UWAGA: należy pamiętać, że struktura pliku JPK FA nie zawiera wszystkich danych,\r\nktóre mogą być "
        "potrzebne w rejestrze dokumentów do rozliczenia różnic kursowych.\r\n\r\nW szczególności należy zwrócić "
        "uwagę na następujące dane i w razie potrzeby je uzupełnić:\r\n\r\n- KURS WALUTY - nie występuje w pliku "
        "JPK FA, ale jeżeli to możliwe jest obliczany z ilorazu\r\n                VAT w PLN oraz walucie (Kurs = "
        "VAT_w_PLN / VAT_w_walucie)\r\n\r\n- NUMER TABELI KURSÓW oraz DATA KURSU WALUTY - nie występują w JPK FA");
}

bool WybierzOpcjeImportuJPKFA(int &tryb)
{
    // The parent comes from OknoWlasciciela, and the unique_ptr deletes the dialog on return.
    auto okno = std::make_unique<TfrmImportJPKFA>(OknoWlasciciela());
    // The numbers must match the chain after exec (0 net, 1 gross, 2 apart); a new option needs a
    // branch in both chains.
    if (tryb == 0)
        okno->rbNetto->setChecked(true);
    else if (tryb == 1)
        okno->rbBrutto->setChecked(true);
    else if (tryb == 2)
        okno->rbOddzielnie->setChecked(true);
    if (okno->exec() != QDialog::Accepted)
        return false;
    if (okno->rbNetto->isChecked())
        tryb = 0;
    else if (okno->rbBrutto->isChecked())
        tryb = 1;
    else if (okno->rbOddzielnie->isChecked())
        tryb = 2;
    return true;
}
