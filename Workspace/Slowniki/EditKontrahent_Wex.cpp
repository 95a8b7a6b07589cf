/*
 * The contractor dialog pairs its edits with DaneKontrahenta just as the company editor does, and
 * adds a button that fills the fields from the GUS register by NIP. sbGUSClick checks the service
 * key and the NIP, asks the user, calls WypiszPodmioty under a wait cursor and hands the answer to
 * WypelnijZRejestru. That fills the name, street, house number, postal code and town, and leaves
 * NIP, country and phone as typed.
 */
#include "Slowniki/EditKontrahent_Wex.h"
#include "Dialogi/DlugoscPola.h"
#include "ui_EditKontrahent_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Slowniki/PolaAdresu.h"
#include "Zewnetrzne/RejestrGUS.h"

#include <QApplication>

namespace {

PolaAdresu<DaneKontrahenta> Pola(const TfrmEditKontrahent &o)
{
    return {{{o.edtNazwa1, &DaneKontrahenta::Nazwa1},
             {o.edtNazwa2, &DaneKontrahenta::Nazwa2},
             {o.edtUlica, &DaneKontrahenta::Ulica},
             {o.edtNumerDomu, &DaneKontrahenta::NumerDomu},
             {o.edtMiejscowosc, &DaneKontrahenta::Miejscowosc},
             {o.edtKodPocztowy, &DaneKontrahenta::KodPocztowy},
             {o.edtNIP, &DaneKontrahenta::NIP},
             {o.edtKraj, &DaneKontrahenta::Kraj},
             {o.edtTelefon, &DaneKontrahenta::Telefon}}};
}

} // namespace

TfrmEditKontrahent::TfrmEditKontrahent(QWidget *rodzic)
    : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditKontrahent>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditKontrahent"));
    PrzejmijPolaAdresu(*this, *ui);
    sbGUS = ui->sbGUS;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;
    // Width fixed at 560; the height comes from the layout's size hint.
    resize(560, sizeHint().height());

    connect(edtNazwa1, &QLineEdit::textChanged, this, &TfrmEditKontrahent::edtNazwa1Change);
    connect(sbGUS, &QToolButton::clicked, this, &TfrmEditKontrahent::sbGUSClick);
    // Unlike the other editors, OK goes straight to accept; a disabled button emits no clicked, so
    // the name rule still holds.
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

TfrmEditKontrahent::~TfrmEditKontrahent() = default;

void TfrmEditKontrahent::UstawDane(const DaneKontrahenta &d)
{
    WpiszAdres(Pola(*this), d);
    UstawDostepnoscOK();
}

DaneKontrahenta TfrmEditKontrahent::Dane() const { return CzytajAdres(Pola(*this)); }

void TfrmEditKontrahent::UstawPodglad(bool podglad)
{
    UstawDostepnoscPanelu(Panel1, !podglad);
    setWindowTitle(podglad ? QStringLiteral(" Podgląd danych kontrahenta") : QStringLiteral(" Edycja kontrahenta"));
}

void TfrmEditKontrahent::UstawDostepnoscOK()
{
    bbtnOK->setEnabled(NazwaPozwalaNaOK(edtNazwa1));
}

void TfrmEditKontrahent::edtNazwa1Change()
{
    UstawDostepnoscOK();
}

void TfrmEditKontrahent::WypelnijZRejestru(const QString &odpowiedz)
{
    // The register's Nazwa goes through PodzielNazwe into the two name fields, which are not cut
    // here.
    const PodzialNazwy nazwa = PodzielNazwe(WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Nazwa")));
    edtNazwa1->setText(nazwa.linia1);
    edtNazwa2->setText(nazwa.linia2);
    // Each of the other values is cut to the length DlugoscPola gives for its edit.
    edtUlica->setText(WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Ulica")).left(DlugoscPola(edtUlica)));
    const QString numer = WartoscPolaPodmiotu(odpowiedz, QStringLiteral("NrNieruchomosci"));
    const QString lokal = WartoscPolaPodmiotu(odpowiedz, QStringLiteral("NrLokalu"));
    // The premises number and the unit number are joined with a slash, e.g. "12" and "3" give
    // "12/3"; without a unit number only "12" is used.
    edtNumerDomu->setText((lokal.isEmpty() ? numer : numer + QLatin1Char('/') + lokal).left(DlugoscPola(edtNumerDomu)));
    edtKodPocztowy->setText(
        WartoscPolaPodmiotu(odpowiedz, QStringLiteral("KodPocztowy")).left(DlugoscPola(edtKodPocztowy)));
    edtMiejscowosc->setText(
        WartoscPolaPodmiotu(odpowiedz, QStringLiteral("Miejscowosc")).left(DlugoscPola(edtMiejscowosc)));
}

void TfrmEditKontrahent::sbGUSClick()
{
    try {
        // The checks run in this order: service key, empty NIP, NIP validity, then the user's
        // consent; each failure shows its own message and returns before any request is made.
        if (KluczUslugiGUS.trimmed().isEmpty()) {
            KomunikatBlad(TekstBrakuKonfiguracjiGUS());
            return;
        }
        if (edtNIP->text().trimmed().isEmpty()) {
            KomunikatBlad(QStringLiteral("Brak numeru NIP"));
            return;
        }
        if (!PoprawnyNIP(edtNIP->text())) {
            KomunikatBlad(QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić."));
            return;
        }
        if (KomunikatPytanie(QStringLiteral("Czy pobrać dane z bazy danych GUS ?\r\nUwaga: wczytanie może potrwać "
                                            "nawet kilkanaście sekund !"))
            != KomunikatIdTak)
            return;
        try {
            QString odpowiedz;
            {
                KursorOczekiwania kursor;
                odpowiedz = WypiszPodmioty(KluczUslugiGUS, TylkoCyfry(edtNIP->text()));
            }
            WypelnijZRejestru(odpowiedz);
        } catch (const PrzerwanePobieranieGUS &e) {
            // the user ended it: nothing failed
            KomunikatInformacja(e.komunikat());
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

bool EdytujKontrahenta(DaneKontrahenta &d, bool podglad)
{
    // The dialog is owned by the unique_ptr, so it is deleted on every return despite having a
    // parent.
    auto okno = std::make_unique<TfrmEditKontrahent>(OknoWlasciciela());
    okno->UstawDane(d);
    okno->UstawPodglad(podglad);
    if (okno->exec() != QDialog::Accepted)
        return false;
    // On OK all nine fields of d are replaced, including the ones filled from the register.
    d = okno->Dane();
    return true;
}
