/*
 * Asks how much of a document's remaining amount to move to another currency, and previews the
 * value the move will produce. Ustaw must come before exec: it stores the document, bounds the
 * amount field and clears the target currency. An amount change or a currency picked through the
 * Lista button reruns PrzeliczWartoscPrzewalutowania. That method finds the rate table for the
 * document's table kind and conversion date, takes the target currency's rate from it and prices
 * the amount with the document's own stored rate and unit. OK stays enabled only for a readable
 * non-zero amount and a chosen currency; PodajKwotePrzewalutowania wraps the whole run.
 */
#include "Dokumenty/EditPrzewalutFakt_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleSprawdzane.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Dokumenty/PoleKwotyDokumentu.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TfrmEditPrzewalutFakt::TfrmEditPrzewalutFakt(QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmEditPrzewalutFakt"));
    setWindowTitle(QStringLiteral("Przewalutowanie dokumentu"));
    auto *uklad = new QVBoxLayout(this);
    auto *siatka = new QGridLayout;
    uklad->addLayout(siatka);
    auto *l1 = new QLabel(QStringLiteral("Kwota przewalutowywana"), this);
    // Two decimals; Ustaw later bounds the field to the document's remaining amount.
    rxceWartoscIn = new PoleKwotyDokumentu(2, this);
    rxceWartoscIn->setToolTip(QStringLiteral("F2 - kwota pozostała do rozliczenia"));
    l1->setBuddy(rxceWartoscIn);
    lblWalutaIn = new QLabel(this);
    EtykietaDanych(lblWalutaIn);
    siatka->addWidget(l1, 0, 0);
    siatka->addWidget(rxceWartoscIn, 0, 1);
    siatka->addWidget(lblWalutaIn, 0, 2);
    auto *l2 = new QLabel(QStringLiteral("Przewalutowanie na:"), this);
    edtWaluta = new QLineEdit(this);
    edtWaluta->setReadOnly(true);
    edtWaluta->setMaxLength(3);
    l2->setBuddy(edtWaluta);
    bbtnListaWaluta = new QPushButton(QStringLiteral("Lista"), this);
    siatka->addWidget(l2, 1, 0);
    siatka->addWidget(edtWaluta, 1, 1);
    siatka->addWidget(bbtnListaWaluta, 1, 2);
    lblWartoscOut = new QLabel(QStringLiteral("Wartość przeliczona: "), this);
    EtykietaDanych(lblWartoscOut);
    QFont f = lblWartoscOut->font();
    f.setBold(true);
    lblWartoscOut->setFont(f);
    uklad->addWidget(lblWartoscOut);
    auto *przyciski = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnOK->setDefault(true);
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);

    // A press on the read-only currency field opens the currency chooser; see eventFilter.
    edtWaluta->installEventFilter(this);
    ListaPodKlawiszemF2(edtWaluta, bbtnListaWaluta);
    connect(rxceWartoscIn, &PoleKwotyDokumentu::ZmienionoWartosc, this, [this] {
        UstawDostepnoscOK();
        PrzeliczWartoscPrzewalutowania();
    });
    // A chooser that returns 0 keeps the earlier currency and its preview; OK is re-checked either
    // way.
    connect(bbtnListaWaluta, &QPushButton::clicked, this, [this] {
        const int id = WyboryDokumentu.Waluta ? WyboryDokumentu.Waluta() : 0;
        if (id > 0) {
            IDWaluta = id;
            edtWaluta->setText(KodWalutyWgID(id));
            PrzeliczWartoscPrzewalutowania();
        }
        UstawDostepnoscOK();
    });
    // OK is re-checked first so a click never acts on a stale enabled state; PolaPrzyjete is asked
    // only when OK is enabled.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        UstawDostepnoscOK();
        if (bbtnOK->isEnabled() && PolaPrzyjete(this))
            accept();
    });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmEditPrzewalutFakt::Ustaw(const DokumentPrzewalutowania &dok)
{
    m_dok = dok;
    // UstawZakres orders its bounds, so a negative remaining amount works too: Kwota -500.00 gives
    // the range -500.00..0.00.
    rxceWartoscIn->UstawZakres(0, dok.Kwota);
    rxceWartoscIn->UstawWartosc(dok.Kwota);
    lblWalutaIn->setText(KodWalutyWgID(dok.IDWalutaIn));
    // The target currency is cleared on every call, so OK stays disabled until one is picked.
    IDWaluta = 0;
    edtWaluta->clear();
    lblWartoscOut->setText(QStringLiteral("Wartość przeliczona: "));
    UstawDostepnoscOK();
}

void TfrmEditPrzewalutFakt::UstawDostepnoscOK()
{
    // Wartosc gives 0 for an unreadable text, so Poprawna is checked as well to tell it from a
    // typed 0.
    bbtnOK->setEnabled(rxceWartoscIn->Poprawna() && rxceWartoscIn->Wartosc() != 0 && IDWaluta != 0);
}

void TfrmEditPrzewalutFakt::PrzeliczWartoscPrzewalutowania()
{
    const TabelaKursow t = TabelaKursowWgDaty(m_dok.IDRodzajeTabel, m_dok.DataPrzeli);
    NumerTabeli = t.Numer;
    // With no table found the preview stops here, before the chosen currency is looked at.
    if (t.IDTabela == 0) {
        lblWartoscOut->setText(QStringLiteral("Brak tabeli kursów walut\r\nlub nie wybrano jeszcze waluty!"));
        return;
    }
    const KursTabeli kt = KursWTabeli(t.IDTabela, IDWaluta);
    // KursWTabeli runs even with no currency chosen; its result is used only when IDWaluta is set
    // and both rate ids are present.
    if (IDWaluta == 0 || kt.IDKurs == 0 || m_dok.Kurs == 0) {
        lblWartoscOut->setText(QStringLiteral("Brak kursu jednej z walut!"));
        return;
    }
    // A zero product, from a document unit of 0 or a target rate of 0, stops the preview before
    // WartoscPrzewalutowania is called.
    if (Money(m_dok.Jednostka) * kt.Kurs == 0) {
        lblWartoscOut->setText(QStringLiteral("Błąd kursu jednej z walut!"));
        return;
    }
    // the document's own stored rate and unit, as the move itself computes
    Money v = 0;
    try {
        v = WartoscPrzewalutowania(rxceWartoscIn->Wartosc(), m_dok.Kurs, m_dok.Jednostka, kt.Kurs, kt.Jednostka);
    } catch (const PrzepelnienieKwoty &) {
        // never a wrapped figure; the move itself refuses with the full message
        lblWartoscOut->setText(QStringLiteral("Wartość przeliczona przekracza zakres kwot!"));
        return;
    }
    // The value is shown with 2 decimals and the target code, then the target rate with 4 decimals
    // and the conversion date in FormatDaty.
    lblWartoscOut->setText(KwotaNaTekst(v, 2) + QLatin1Char(' ') + KodWalutyWgID(IDWaluta) + QStringLiteral("\r\n") +
                           QStringLiteral("Kurs: ") + KwotaNaTekst(kt.Kurs, 4) + QStringLiteral(" z dnia: ") +
                           m_dok.DataPrzeli.toString(QString::fromLatin1(FormatDaty)));
}

bool TfrmEditPrzewalutFakt::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // Returning true keeps the press from reaching the read-only field itself.
    if (obiekt == edtWaluta && zdarzenie->type() == QEvent::MouseButtonPress) {
        // a click takes a currency too, but only re-checks OK
        const int id = WyboryDokumentu.Waluta ? WyboryDokumentu.Waluta() : 0;
        if (id > 0) {
            IDWaluta = id;
            edtWaluta->setText(KodWalutyWgID(id));
        }
        UstawDostepnoscOK();
        return true;
    }
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool PodajKwotePrzewalutowania(const DokumentPrzewalutowania &dok, Money &kwota, int &idWaluta)
{
    // The dialog is owned here and lives until return, so its field can still be read after exec;
    // on cancel kwota and idWaluta stay untouched.
    auto okno = std::make_unique<TfrmEditPrzewalutFakt>(OknoWlasciciela());
    okno->Ustaw(dok);
    if (okno->exec() != QDialog::Accepted)
        return false;
    kwota = okno->rxceWartoscIn->Wartosc();
    idWaluta = okno->Waluta();
    return true;
}
