/*
 * Edits an own currency account in a dialog. Wypelnij puts the account's values into the fields
 * and keeps the opening balance, rate, unit and method in members; Wartosci reads the fields back
 * and adds those kept values unchanged. The currency is set only through the currency chooser: the
 * key filter swallows typing in its field while the list button is visible. An existing account
 * gets the button hidden and the date read-only. UstawDostepnoscOK is rerun after every change
 * that touches its conditions, and EdytujRachunekWalutowy runs fill, show and read back in that
 * order.
 */
#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Dialogi/DlugoscPola.h"
#include "ui_EditRachunkiwal_Wex.h"

#include "Dialogi/WspolneDialogi.h"
#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Ustawienia.h"
#include "Slowniki/Waluta_Wex.h"
#include "Baza/Wyszukiwanie.h"

#include <QKeyEvent>

TfrmEditRachunkiwal::TfrmEditRachunkiwal(QWidget *rodzic)
    : QDialog(rodzic), ui(std::make_unique<Ui::TfrmEditRachunkiwal>())
{
    ui->setupUi(this);
    dtpData = ui->dtpData;
    edtWaluta = ui->edtWaluta;
    bbtnListaWaluta = ui->bbtnListaWaluta;
    edtBank = ui->edtBank;
    edtNumer = ui->edtNumer;
    edtOpis = ui->edtOpis;
    bbtnOK = ui->bbtnOK;
    bbtnAnuluj = ui->bbtnAnuluj;

    connect(bbtnListaWaluta, &QPushButton::clicked, this, &TfrmEditRachunkiwal::bbtnListaWalutaClick);
    connect(edtBank, &QLineEdit::textChanged, this, &TfrmEditRachunkiwal::edtBankChange);
    connect(edtNumer, &QLineEdit::textChanged, this, &TfrmEditRachunkiwal::edtBankChange);
    // OK is checked once more here: the click accepts only while the button is enabled and
    // PolaPrzyjete(this) agrees; otherwise the dialog stays open.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOK->isEnabled() && PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // eventFilter sees every key meant for the currency field before the field does.
    edtWaluta->installEventFilter(this);
    ListaPodKlawiszemF2(edtWaluta, bbtnListaWaluta);
    // IDWaluta is still 0 here, so OK starts disabled.
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

TfrmEditRachunkiwal::~TfrmEditRachunkiwal() = default;

void TfrmEditRachunkiwal::Wypelnij(const DaneRachunkuWal &dane, bool istniejacy)
{
    IDWaluta = dane.IDWALUTA;
    // 0 means no currency: the field is emptied instead of asking for a code.
    edtWaluta->setText(IDWaluta ? KodWalutyWgID(IDWaluta) : QString());
    // a stored date that is not valid (e.g. a null date of a new account) becomes today.
    dtpData->setDate(dane.DATA.isValid() ? dane.DATA : QDate::currentDate());
    edtBank->setText(dane.BANK);
    edtNumer->setText(dane.NUMER);
    edtOpis->setText(dane.OPIS);
    m_saldoPocz = dane.SALDOPOCZ;
    m_kursPocz = dane.KURSPOCZ;
    m_jednostkaPocz = dane.JEDNOSTKAPOCZ;
    m_metoda = dane.METODA;
    // the key filter acts only while this button is visible.
    bbtnListaWaluta->setVisible(!istniejacy);
    dtpData->setReadOnly(istniejacy);
    UstawDostepnoscOK();
}

DaneRachunkuWal TfrmEditRachunkiwal::Wartosci() const
{
    DaneRachunkuWal d;
    d.NUMER = edtNumer->text();
    d.BANK = edtBank->text();
    d.IDWALUTA = IDWaluta;
    d.DATA = dtpData->date();
    d.OPIS = edtOpis->text();
    d.SALDOPOCZ = m_saldoPocz;
    d.KURSPOCZ = m_kursPocz;
    d.JEDNOSTKAPOCZ = m_jednostkaPocz;
    d.METODA = m_metoda;
    return d;
}

void TfrmEditRachunkiwal::UstawDostepnoscOK()
{
    // Example: balance 0 and rate 0 passes the first test; balance 100 with rate 0 keeps OK
    // disabled. A bank of only spaces counts as empty, and IDWaluta must be non-zero.
    bbtnOK->setEnabled((m_saldoPocz == 0 || m_kursPocz != 0) && IDWaluta != 0 && !edtBank->text().trimmed().isEmpty()
                       && !edtNumer->text().trimmed().isEmpty());
}

void TfrmEditRachunkiwal::bbtnListaWalutaClick()
{
    // IDWaluta takes whatever the chooser returns; 0 empties the field and keeps OK disabled.
    IDWaluta = PokazWaluty(true);
    edtWaluta->setText(IDWaluta ? KodWalutyWgID(IDWaluta) : QString());
    UstawDostepnoscOK();
    // with the currency chosen, the keyboard goes on to the bank
    if (IDWaluta)
        edtBank->setFocus();
}

void TfrmEditRachunkiwal::edtBankChange()
{
    UstawDostepnoscOK();
}

bool TfrmEditRachunkiwal::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // Only key presses on the currency field are filtered, and only while the list button is
    // shown.
    if (obiekt == edtWaluta && zdarzenie->type() == QEvent::KeyPress && !bbtnListaWaluta->isHidden()) {
        const int klawisz = static_cast<QKeyEvent *>(zdarzenie)->key();
        // Focus moves, modifiers, Escape and Enter pass so the user can leave the field or close
        // the dialog; every other key, Backspace and Delete included, is refused.
        switch (klawisz) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            break;
        default:
            KomunikatBlad(QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA."));
            // true consumes the key, so the field never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool EdytujRachunekWalutowy(DaneRachunkuWal &dane, bool istniejacy)
{
    TfrmEditRachunkiwal okno;
    okno.Wypelnij(dane, istniejacy);
    // On cancel `dane` is left as it came.
    if (okno.exec() != QDialog::Accepted)
        return false;
    dane = okno.Wartosci();
    return true;
}
