/*
 * Edits one rate of a table. The currency is a read-only code that only the chooser sets (button
 * or F2); the rate is a four-decimal amount limited to 0..NajwiekszyKurs, and the unit is a combo.
 * IDWaluta holds the chosen currency, and UstawWalute shows its code and name. OK is enabled only
 * with a currency and a rate above 0, rechecked on each currency change and rate edit. Clicking OK
 * also requires PolaPrzyjete and JednostkaPolaDozwolona. EdytujKursWaluty loads the values, sets
 * view mode or focus, and returns the rate rounded.
 */
#include "Kursy/EditKurs_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleSprawdzane.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Kursy/PolaKursu.h"
#include "Slowniki/Waluta_Wex.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr Money NajwiekszyKurs = 2147483647; // the KURS domain, 214748.3647
}

TfrmEditKurs::TfrmEditKurs(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditKurs"));
    setWindowTitle(QStringLiteral(" Edycja kursu waluty"));
    Panel1 = new QWidget(this);
    edtWaluta = new QLineEdit(Panel1);
    edtWaluta->setObjectName(QStringLiteral("edtWaluta"));
    // Read-only so the code shown always comes from UstawWalute and cannot disagree with IDWaluta.
    edtWaluta->setReadOnly(true);
    edtWaluta->setMaxLength(3);
    edtWaluta->setMaximumWidth(60);
    bbtnListaWaluta = new QPushButton(QStringLiteral("Lista"), Panel1);
    bbtnListaWaluta->setObjectName(QStringLiteral("bbtnListaWaluta"));
    bbtnListaWaluta->setAutoDefault(false);
    lblNazwaWaluty = new QLabel(Panel1);
    EtykietaDanych(lblNazwaWaluty);
    lblNazwaWaluty->setObjectName(QStringLiteral("lblNazwaWaluty"));
    // The amount field works with four decimal places.
    rxceKurs = new EdycjaKwoty(4, Panel1);
    rxceKurs->setObjectName(QStringLiteral("rxceKurs"));
    rxceKurs->UstawZakres(0, NajwiekszyKurs);
    cbJednostka = new QComboBox(Panel1);
    cbJednostka->setObjectName(QStringLiteral("cbJednostka"));
    auto *pola = new QGridLayout(Panel1);
    pola->addWidget(new QLabel(QStringLiteral("Waluta"), Panel1), 0, 0);
    pola->addWidget(edtWaluta, 0, 1);
    pola->addWidget(bbtnListaWaluta, 0, 2);
    pola->addWidget(lblNazwaWaluty, 0, 3);
    pola->addWidget(new QLabel(QStringLiteral("Kurs"), Panel1), 1, 0);
    pola->addWidget(rxceKurs, 1, 1, 1, 2);
    pola->addWidget(new QLabel(QStringLiteral("Jednostka"), Panel1), 2, 0);
    pola->addWidget(cbJednostka, 2, 1, 1, 2);
    pola->setColumnStretch(3, 1);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    bbtnAnuluj->setAutoDefault(false);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(Panel1);
    uklad->addStretch(1); // the fields stay together above the buttons
    uklad->addLayout(przyciski);
    resize(420, sizeHint().height());
    connect(bbtnListaWaluta, &QPushButton::clicked, this, &TfrmEditKurs::bbtnListaWalutaClick);
    connect(rxceKurs, &EdycjaKwoty::zmiana, this, &TfrmEditKurs::rxceKursChange);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // The enabled state is checked again here, so OK never closes the dialog while
        // UstawDostepnoscOK disallows it.
        if (bbtnOK->isEnabled() && PolaPrzyjete(this) && JednostkaPolaDozwolona(cbJednostka))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    ListaPodKlawiszemF2(edtWaluta, bbtnListaWaluta);
    // The unit starts at 1 until a caller sets another.
    UstawJednostke(cbJednostka, 1);
    UstawDostepnoscOK();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditKurs::UstawWalute(int idWaluta)
{
    IDWaluta = idWaluta;
    // An id of 0 or below clears both the code and the name.
    edtWaluta->setText(idWaluta > 0 ? KodWalutyWgID(idWaluta) : QString());
    lblNazwaWaluty->setText(idWaluta > 0 ? NazwaWaluty(idWaluta) : QString());
    UstawDostepnoscOK();
}

void TfrmEditKurs::UstawDostepnoscOK()
{
    // IDWaluta 5 with rate 0 keeps OK disabled; IDWaluta 5 with rate 1.2345 enables it.
    bbtnOK->setEnabled(IDWaluta > 0 && rxceKurs->Wartosc() > 0);
}

void TfrmEditKurs::bbtnListaWalutaClick()
{
    // the chooser's result is taken as it comes: closed without a choice clears the currency
    UstawWalute(PokazWaluty(true));
    // with the currency chosen, what is left to type is the rate
    if (IDWaluta > 0 && rxceKurs->isEnabled()) {
        rxceKurs->setFocus();
        rxceKurs->selectAll();
    }
}

void TfrmEditKurs::rxceKursChange()
{
    UstawDostepnoscOK();
}

bool EdytujKursWaluty(int &idWaluta, Money &kurs, int &jednostka, bool podglad)
{
    TfrmEditKurs okno;
    okno.UstawWalute(idWaluta);
    okno.rxceKurs->UstawWartosc(kurs);
    UstawJednostke(okno.cbJednostka, jednostka);
    // Recomputed once all three values are loaded, without relying on the rate field's change
    // signal.
    okno.UstawDostepnoscOK();
    if (podglad) {
        // Only Panel1's fields are disabled; OK and Anuluj are children of the dialog itself and
        // stay usable.
        UstawDostepnoscPanelu(okno.Panel1, false);
        okno.setWindowTitle(QStringLiteral(" Podgląd kursu waluty"));
    } else if (idWaluta > 0) {
        // the currency is given: what is left to type is the rate
        okno.rxceKurs->setFocus();
        okno.rxceKurs->selectAll();
    } else {
        // With no currency yet, focus starts on the chooser button.
        okno.bbtnListaWaluta->setFocus();
    }
    if (okno.exec() != QDialog::Accepted)
        return false;
    idWaluta = okno.IDWaluta;
    // The rate is rounded to four decimals by Zaokraglij before it is written back.
    kurs = Zaokraglij(4, okno.rxceKurs->Wartosc());
    jednostka = JednostkaZPola(okno.cbJednostka);
    return true;
}
