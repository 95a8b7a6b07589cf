/*
 * Edits a counterparty's name, address, tax number (NIP) and phone in a dialog built from the
 * generated Ui class, and can also show them as a read-only view. EdytujKontrahenta creates the
 * dialog over the active modal widget or the active window, loads a DaneKontrahenta, sets the mode
 * and runs it modally. It copies the fields back only on OK. OK is enabled only while the trimmed
 * first name line has more than 2 characters, and this is rechecked on every edit of that line and
 * after loading. The GUS button checks the NIP and asks first, then queries the register under a
 * wait cursor and spreads the reply over the name and address fields.
 */
#include "EditKontrahent_Wex.h"
#include "ui_EditKontrahent_Wex.h"

#include "Komunikaty.h"
#include "Narzedzia.h"
#include "Pobieranie.h"
#include "RejestrGUS.h"

#include <QApplication>

// ui is owned by the unique_ptr; the destructor is defaulted below, after the generated Ui header
// is included, so the Ui type is complete where it is deleted.
TfrmEditKontrahent::TfrmEditKontrahent(QWidget *rodzic)
    : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditKontrahent>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditKontrahent"));
    // These members point at widgets created by setupUi as children of the dialog, so Qt deletes
    // them with it, not through these pointers.
    Panel1 = ui->Panel1;
    edtNazwa1 = ui->edtNazwa1;
    edtNazwa2 = ui->edtNazwa2;
    edtUlica = ui->edtUlica;
    edtNumerDomu = ui->edtNumerDomu;
    edtKodPocztowy = ui->edtKodPocztowy;
    edtMiejscowosc = ui->edtMiejscowosc;
    edtKraj = ui->edtKraj;
    edtNIP = ui->edtNIP;
    edtTelefon = ui->edtTelefon;
    sbGUS = ui->sbGUS;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    // The width is fixed at 560 and the height comes from the layout's size hint.
    resize(560, sizeHint().height());

    connect(edtNazwa1, &QLineEdit::textChanged, this, &TfrmEditKontrahent::edtNazwa1Change);
    connect(sbGUS, &QToolButton::clicked, this, &TfrmEditKontrahent::sbGUSClick);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // The fields start empty here, so OK starts disabled until a name is typed or loaded.
    UstawDostepnoscOK();
}

TfrmEditKontrahent::~TfrmEditKontrahent() = default;

void TfrmEditKontrahent::UstawDane(const DaneKontrahenta &d)
{
    edtNazwa1->setText(d.Nazwa1);
    edtNazwa2->setText(d.Nazwa2);
    edtUlica->setText(d.Ulica);
    edtNumerDomu->setText(d.NumerDomu);
    edtMiejscowosc->setText(d.Miejscowosc);
    edtKodPocztowy->setText(d.KodPocztowy);
    edtNIP->setText(d.NIP);
    edtKraj->setText(d.Kraj);
    edtTelefon->setText(d.Telefon);
    // Rechecked explicitly after all fields are set, without relying on the name field's change
    // signal.
    UstawDostepnoscOK();
}

DaneKontrahenta TfrmEditKontrahent::Dane() const
{
    DaneKontrahenta d;
    d.Nazwa1 = edtNazwa1->text();
    d.Nazwa2 = edtNazwa2->text();
    d.Ulica = edtUlica->text();
    d.NumerDomu = edtNumerDomu->text();
    d.Miejscowosc = edtMiejscowosc->text();
    d.KodPocztowy = edtKodPocztowy->text();
    d.NIP = edtNIP->text();
    d.Kraj = edtKraj->text();
    d.Telefon = edtTelefon->text();
    return d;
}

void TfrmEditKontrahent::UstawPodglad(bool podglad)
{
    UstawDostepnoscPanelu(Panel1, !podglad);
    setWindowTitle(podglad ? QStringLiteral(" Podgląd danych kontrahenta") : QStringLiteral(" Edycja kontrahenta"));
}

void TfrmEditKontrahent::UstawDostepnoscOK()
{
    // The name is trimmed before its length is checked: "AB " becomes "AB" (2 characters) and
    // leaves OK disabled, while "ABC" enables it.
    bbtnOK->setEnabled(edtNazwa1->text().trimmed().size() > 2);
}

void TfrmEditKontrahent::edtNazwa1Change()
{
    UstawDostepnoscOK();
}

void TfrmEditKontrahent::WypelnijZRejestru(const QString &odpowiedz)
{
    // The register's name is split by PodzielNazwe across the two name lines.
    const PodzialNazwy nazwa = PodzielNazwe(WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Nazwa")));
    edtNazwa1->setText(nazwa.linia1);
    edtNazwa2->setText(nazwa.linia2);
    // Each value is cut with left(maxLength) so it never exceeds its field's limit.
    edtUlica->setText(WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Ulica")).left(edtUlica->maxLength()));
    const QString numer = WartoscPolaPodmiotu(odpowiedz, QStringLiteral("NrNieruchomosci"));
    const QString lokal = WartoscPolaPodmiotu(odpowiedz, QStringLiteral("NrLokalu"));
    // Property number "12" with premises "3" gives "12/3"; without a premises number it gives "12"
    // alone.
    edtNumerDomu->setText((lokal.isEmpty() ? numer : numer + QLatin1Char('/') + lokal).left(edtNumerDomu->maxLength()));
    edtKodPocztowy->setText(
        WartoscPolaPodmiotu(odpowiedz, QStringLiteral("KodPocztowy")).left(edtKodPocztowy->maxLength()));
    edtMiejscowosc->setText(
        WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Miejscowosc")).left(edtMiejscowosc->maxLength()));
}

// The inner catch covers the register query and the filling of the fields; the outer one catches
// anything thrown by the checks and the question before them.
void TfrmEditKontrahent::sbGUSClick()
{
    try {
        // A NIP that is blank after trimming stops here, before validation or any query.
        if (edtNIP->text().trimmed().isEmpty()) {
            KomunikatBlad(QStringLiteral("Brak numeru NIP"));
            return;
        }
        if (!PoprawnyNIP(edtNIP->text())) {
            KomunikatBlad(QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić."));
            return;
        }
        // Only an explicit yes continues; any other answer returns without a query.
        if (KomunikatPytanie(QStringLiteral("Czy pobrać dane z bazy danych GUS ?\r\nUwaga: wczytanie może potrwać "
                                            "nawet kilkanaście sekund !"))
            != KomunikatIdTak)
            return;
        try {
            QString odpowiedz;
            {
                // The wait cursor lives only for this block, so it is restored before the fields
                // are filled, and also during unwinding when the query throws.
                KursorOczekiwania kursor;
                odpowiedz = WypiszPodmioty(KluczUslugiGUS, TylkoCyfry(edtNIP->text()));
            }
            WypelnijZRejestru(odpowiedz);
        } catch (...) {
            KomunikatBlad(QStringLiteral("Brak połączenia z serwerem GUS lub brak właściwej platformy .NET na tym "
                                         "komputerze."));
        }
    } catch (...) {
        KomunikatBlad(QStringLiteral("Pobranie danych zakończone niepowodzeniem!\r\n\r\nMożliwe przyczyny to:\r\n- "
                                     "problem z połączeniem intenetowym\r\n- chwilowa awaria serwisu GUS\r\n- stara "
                                     "wersja systemu Windows (np. XP)"));
    }
}

// Overwrites d and returns true only when the dialog is accepted.
bool EdytujKontrahenta(DaneKontrahenta &d, bool podglad)
{
    // Prefers the active modal widget so the dialog stacks over another open dialog; otherwise it
    // uses the active window, which may be null.
    QWidget *wlasciciel = QApplication::activeModalWidget();
    if (!wlasciciel)
        wlasciciel = QApplication::activeWindow();
    // The unique_ptr deletes the dialog when the function returns on either path.
    auto okno = std::make_unique<TfrmEditKontrahent>(wlasciciel);
    okno->UstawDane(d);
    okno->UstawPodglad(podglad);
    if (okno->exec() != QDialog::Accepted)
        return false;
    d = okno->Dane();
    return true;
}
