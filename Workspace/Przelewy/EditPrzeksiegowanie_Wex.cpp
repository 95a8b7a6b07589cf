/*
 * Edits the withdrawal side of a transfer to another own account: number, date, amount in the
 * shown currency, and description. UstawOK keeps OK enabled only while the date has passed the
 * posted-day check, the contractor and currency are set, and the amount is not zero. SprawdzDate
 * runs that check once the window is shown and after each date edit, and btnOKClick repeats it
 * before accepting. EdytujPrzelewWlasny sets the members before exec and copies the fields back
 * only on acceptance.
 */
#include "Przelewy/EditPrzeksiegowanie_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Ksiegowosc/Operacje.h"
#include "Ksiegowosc/Rachunki.h"
#include "Operacje/PoleKwoty.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/Zmienne.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmEditPrzeksiegowanie::TfrmEditPrzeksiegowanie(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditPrzeksiegowanie"));
    setWindowTitle(QStringLiteral("Przelew na inny rachunek własny"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *uklad = new QVBoxLayout(this);
    auto *siatka = new QGridLayout;
    uklad->addLayout(siatka);
    int w = 0;
    // The label goes into row w as it stands at the call, so each row must call this before the
    // addWidget that advances w.
    const auto etykieta = [&](const QString &tekst, QWidget *pole) {
        auto *l = new QLabel(tekst, this);
        l->setBuddy(pole);
        siatka->addWidget(l, w, 0);
    };

    edtNumer = new QLineEdit(this);
    edtNumer->setObjectName(QStringLiteral("edtNumer"));
    edtNumer->setMaxLength(30);
    etykieta(QStringLiteral("Oznaczenie operacji"), edtNumer);
    siatka->addWidget(edtNumer, w++, 1, 1, 2);

    dtpData = new PoleDaty(this);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    etykieta(QStringLiteral("Data"), dtpData);
    siatka->addWidget(dtpData, w++, 1);

    rxceWartosc = new PoleKwoty(2, this);
    rxceWartosc->setObjectName(QStringLiteral("rxceWartosc"));
    lblWaluta = new QLabel(this);
    EtykietaDanych(lblWaluta);
    lblWaluta->setObjectName(QStringLiteral("lblWaluta"));
    QFont pogrubiona = lblWaluta->font();
    pogrubiona.setBold(true);
    lblWaluta->setFont(pogrubiona);
    etykieta(QStringLiteral("Wartość przelewu"), rxceWartosc);
    siatka->addWidget(rxceWartosc, w, 1);
    // The currency code sits in column 2 beside the amount, while the number and description span
    // both columns 1 and 2.
    siatka->addWidget(lblWaluta, w++, 2);

    edtOpis = new QLineEdit(this);
    edtOpis->setObjectName(QStringLiteral("edtOpis"));
    edtOpis->setMaxLength(50);
    edtOpis->setMinimumWidth(320);
    etykieta(QStringLiteral("Opis operacji"), edtOpis);
    siatka->addWidget(edtOpis, w++, 1, 1, 2);

    lblUwaga = new QLabel(QStringLiteral("Uwaga: rachunek docelowy zostanie wskazany \r\ndopiero podczas księgowania "
                                         "tego dokumentu."),
                          this);
    lblUwaga->setObjectName(QStringLiteral("lblUwaga"));
    uklad->addWidget(lblUwaga);

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setAutoDefault(false);
    przyciski->addWidget(btnOK);
    przyciski->addWidget(btnAnuluj);
    uklad->addLayout(przyciski);

    connect(edtNumer, &QLineEdit::textChanged, this, [this] { UstawOK(); });
    // Both the value signal and every text change re-run UstawOK, so the OK button follows the
    // amount as it is typed.
    connect(rxceWartosc, &PoleKwoty::zmienionoWartosc, this, [this] { UstawOK(); });
    connect(rxceWartosc, &QLineEdit::textChanged, this, [this] { UstawOK(); });
    // Edits finished while the window is hidden are not checked; showEvent queues the first check
    // instead.
    connect(dtpData, &PoleDaty::editingFinished, this, [this] {
        if (isVisible())
            SprawdzDate();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditPrzeksiegowanie::UstawOK()
{
    // An empty or unreadable amount reads as 0 and disables OK, and so does a currency id of 0 or
    // less.
    btnOK->setEnabled(!NieprawidlowaData && IDKontrahent != 0 && rxceWartosc->Wartosc() != 0 && IDWaluta > 0);
}

void TfrmEditPrzeksiegowanie::SprawdzDate()
{
    // a refused text is no date to guard: the field itself says what is wrong with it
    if (!dtpData->isEnabled() || !dtpData->date().isValid() || dtpData->Odrzucona())
        return;
    const QDate ostatnia = DataOstatniejOperacji(IDRachunkiWal218);
    const QDate data = dtpData->date();
    // The last posted day itself is refused too: with the last posting on 10.03, a date of 10.03
    // is invalid and 11.03 is valid.
    NieprawidlowaData = !(data > ostatnia);
    UstawOK();
    if (NieprawidlowaData) {
        const QString d = data.toString(QStringLiteral("dd.MM.yyyy"));
        KomunikatBlad(QStringLiteral("Dnia ") + d +
                      QStringLiteral(" (lub później) są już zaksięgowane operacje. Aby wprowadzić/poprawić operację "
                                     "na dzień ") +
                      d + QStringLiteral(", najpierw odksięguj (CTRL-X) wszystkie z dnia ") + d +
                      QStringLiteral(" i późniejsze lub zmień tę datę."));
        // the next keys change the date, not the field the user was moving to
        QTimer::singleShot(0, dtpData, [this] { OddajKlawiature(dtpData); });
    }
}

void TfrmEditPrzeksiegowanie::btnOKClick()
{
    // The enabled check also covers calls that do not come from a click on the button;
    // PolaPrzyjete can still stop the close for the other fields.
    if (!btnOK->isEnabled() || !PolaPrzyjete(this))
        return;
    // The last posted day is read again here. A date that fails at this point closes the window as
    // rejected, so the caller gets false and keeps its own values.
    if (dtpData->isEnabled() && !(dtpData->date() > DataOstatniejOperacji(IDRachunkiWal218))) {
        KomunikatBlad(TekstDatyZaksiegowanej(dtpData->date()));
        reject();
        return;
    }
    accept();
}

void TfrmEditPrzeksiegowanie::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // the activation's date check, once the window is up
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            SprawdzDate();
    });
}

bool EdytujPrzelewWlasny(QString &numer, QDate &data, Money &kwota, bool blokada, QString &opis, int &idWaluta,
                         int &idKontrahent)
{
    TfrmEditPrzeksiegowanie okno(OknoWlasciciela());
    // This is the only contractor the editor hands back, whatever idKontrahent held on entry.
    okno.IDKontrahent = IDFirma + 900000000;
    okno.IDWaluta = idWaluta;
    okno.edtNumer->setText(numer);
    // the proposed date: one that the date rule would refuse at once gives way to the first day
    // after the account's last posted day
    const QDate proponowana = data.isValid() ? data : QDate::currentDate();
    // A locked date is kept as given, because it is disabled and never checked.
    okno.dtpData->setDate(blokada ? proponowana : DataPoZaksiegowanych(IDRachunkiWal218, proponowana));
    okno.rxceWartosc->UstawWartosc(kwota);
    okno.lblWaluta->setText(KodWalutyWgID(idWaluta));
    okno.edtOpis->setText(opis);
    okno.dtpData->setEnabled(!blokada);
    okno.rxceWartosc->setEnabled(!blokada);
    // Runs before exec so OK starts in the state that the preset values give; the date check
    // itself waits for showEvent.
    okno.UstawOK();
    okno.adjustSize();
    if (okno.exec() != QDialog::Accepted)
        return false;
    numer = okno.edtNumer->text();
    data = okno.dtpData->date();
    kwota = okno.rxceWartosc->Wartosc();
    idKontrahent = okno.IDKontrahent;
    // Nothing in this window changes IDWaluta, so idWaluta comes back as it was passed in.
    idWaluta = okno.IDWaluta;
    opis = okno.edtOpis->text();
    return true;
}
