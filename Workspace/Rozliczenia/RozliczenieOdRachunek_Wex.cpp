// The settlements made from one account operation.
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"

#include "Baza/DM.h"
#include "Dialogi/SzerokoscListy.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Rozliczenia/WydrukRozliczen.h"
#include "Siatki/NaglowekSiatki.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The column design, in the order of the Kolumna enum, since data() picks the text by column
// index: each entry gives the row field, the header title, a designed width and, for the amounts
// and the rate, right alignment. The KOD column has no title and carries the currency code next to
// the amount.
ModelRozliczenOperacji::ModelRozliczenOperacji(QObject *rodzic)
    : ModelWierszySiatki(
          {
              {QStringLiteral("NrFaktury"), QStringLiteral("Dokument rozliczany (data)"), {}, 200},
              {QStringLiteral("NUMER"), QStringLiteral("Rozliczenie"), {}, 110},
              {QStringLiteral("DATAROZLICZENIA"), QStringLiteral("Data rozliczenia"), {}, 90},
              {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), {}, 95, false, Qt::AlignRight},
              {QStringLiteral("KOD"), QString(), {}, 40},
              {QStringLiteral("KURS"), QStringLiteral("Kurs"), {}, 65, false, Qt::AlignRight},
              {QStringLiteral("WartoscPLN"), QStringLiteral("Kwota PLN"), {}, 95, false, Qt::AlignRight},
              {QStringLiteral("Kontrahent"), QStringLiteral("Kontrahent"), {}, 200},
              {QStringLiteral("NUMERTABELI"), QStringLiteral("Numer tabeli kursów"), {}, 120},
          },
          rodzic)
{
}

QVariant ModelRozliczenOperacji::data(const QModelIndex &indeks, int rola) const
{
    // An invalid index, or a row number the model does not hold (Wiersz gives null), gives an
    // empty value for every role.
    const WierszListyRozliczen *w = indeks.isValid() ? Wiersz(indeks.row()) : nullptr;
    if (!w)
        return QVariant();
    const int k = indeks.column();
    switch (rola) {
    case Qt::DisplayRole:
        switch (k) {
        // whole: a long number would lose its date, a long name its second line
        case kNrFaktury: return w->NrFaktury;
        // Trimmed, so padding stored with the number does not show in the grid.
        case kNumer: return w->NUMER.trimmed();
        case kData: return TekstDatySiatki(w->DATAROZLICZENIA);
        // Amounts are shown with 2 decimals and the rate with 4; the third argument of
        // KwotaNaTekst differs between them as written.
        case kKwota: return KwotaNaTekst(w->KWOTA, 2, true);
        case kKod: return w->KOD;
        case kKurs: return KwotaNaTekst(w->KURS, 4, false);
        // A PLN value flagged out of range shows the out-of-range text instead of a figure.
        case kWartoscPLN: return w->PozaZakresem ? TekstPozaZakresem() : KwotaNaTekst(w->WartoscPLN, 2, true);
        case kKontrahent: return w->Kontrahent;
        case kNumerTabeli: return w->NUMERTABELI.trimmed();
        }
        return QVariant();
    // The horizontal alignment comes from the column's design entry, with vertical centring added;
    // k comes from a valid index, so it stays within the design list.
    case Qt::TextAlignmentRole: return int(m_projekt.at(k).wyrownanie | Qt::AlignVCenter);
    // The row's settlement id, the same field the model is keyed on.
    case RolaId: return w->IDROZLICZENIE;
    default: return QVariant();
    }
}

// The unnamed int is the currency id, which this window does not use; status only picks the header
// gradient, one colour for 0 and another for any other value.
TfrmRozliczenieOdRachunek::TfrmRozliczenieOdRachunek(const QString &numer, int idRachunek, int, int status,
                                                     QWidget *rodzic)
    : QDialog(rodzic), m_idRachunek(idRachunek)
{
    setObjectName(QStringLiteral("frmRozliczenieOdRachunek"));
    // The plain caption is kept for the print; only the window title goes through TekstTytulu.
    m_tytul = QStringLiteral("Lista rozliczeń wykonanych za pomocą operacji bankowej ") + numer;
    setWindowTitle(TekstTytulu(m_tytul));
    resize(980, 420);
    model = new ModelRozliczenOperacji(this);
    dbgRozliczenie = new QTableView(this);
    naglowek = new NaglowekSiatki(dbgRozliczenie);
    naglowek->UstawKolorGradientu(KolorBGR(status == 0 ? 0xB9FFB9 : 0xFFCFCA));
    dbgRozliczenie->setHorizontalHeader(naglowek);
    dbgRozliczenie->setModel(model);
    dbgRozliczenie->setItemDelegate(new DelegatSiatki(dbgRozliczenie));
    dbgRozliczenie->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRozliczenie->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRozliczenie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRozliczenie->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    dbgRozliczenie->verticalHeader()->hide();
    dbgRozliczenie->verticalHeader()->setDefaultSectionSize(20);
    // Widths come straight from the design; this window does not store or restore them.
    for (int k = 0; k < model->columnCount(); ++k)
        dbgRozliczenie->setColumnWidth(k, model->Projekt().at(k).szerokosc);

    btnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
    btnWyjscie = new QPushButton(QStringLiteral("Wyjście"), this);
    connect(btnDrukuj, &QPushButton::clicked, this, [this] {
        DrukujClick();
        // the print question closed: the keys back on the list
        dbgRozliczenie->setFocus(Qt::OtherFocusReason);
    });
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);
    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(btnDrukuj);
    przyciski->addStretch(1);
    przyciski->addWidget(btnWyjscie);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(dbgRozliczenie, 1);
    uklad->addLayout(przyciski);

    // The list is loaded before the print button's state is set, because that state depends on the
    // row count; it is set only here, so a later reload by the listener does not change it.
    Odswiez();
    UstawDostepnoscDruku();
}

TfrmRozliczenieOdRachunek::~TfrmRozliczenieOdRachunek() = default;

// Reloads the operation's settlements and puts the cursor on the row with the given id. An id of
// 0, or an id no longer listed (WierszId gives a negative row), falls back to the first row; an
// empty list gets no selection. The window is then refitted to the list on every reload.
void TfrmRozliczenieOdRachunek::Odswiez(int idNaWiersz)
{
    model->UstawWiersze(CzytajRozliczeniaOperacji(m_idRachunek, IDFirma));
    int wiersz = idNaWiersz > 0 ? model->WierszId(idNaWiersz) : -1;
    if (wiersz < 0 && model->rowCount() > 0)
        wiersz = 0;
    if (wiersz >= 0) {
        dbgRozliczenie->setCurrentIndex(model->index(wiersz, 0));
        dbgRozliczenie->selectRow(wiersz);
    }
    DopasujOknoListy(this, dbgRozliczenie);
}

void TfrmRozliczenieOdRachunek::UstawDostepnoscDruku() { btnDrukuj->setEnabled(model->rowCount() > 0); }

void TfrmRozliczenieOdRachunek::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The listener is made once, on the first show, and only when the data module exists. It
    // reacts to the "OdswiezRozliczenie" database event by reloading while keeping the current row
    // by its id. A failure to create it is swallowed, and a later show tries again.
    if (!IBEvents1 && DataModule1) {
        try {
            IBEvents1 = std::make_unique<ZdarzeniaBazy>(DataModule1->IBDatabase1,
                                                        QStringList{QStringLiteral("OdswiezRozliczenie")});
            connect(IBEvents1.get(), &ZdarzeniaBazy::Zdarzenie, this, [this] {
                const QModelIndex i = dbgRozliczenie->currentIndex();
                try {
                    Odswiez(i.isValid() ? model->IdWiersza(i.row()) : 0);
                } catch (const BladBazy &) {
                    // the list stays as it was
                }
            });
        } catch (const BladBazy &) {
            // without the listener the list stays as opened
        }
    }
}

void TfrmRozliczenieOdRachunek::DrukujClick()
{
    // The answers of the print question are stored in the global print switches that the print
    // routine reads.
    bool bezposredni = false, pdf = false;
    if (!OknaRozliczen_().PytanieOWydruk(QStringLiteral("Czy drukować zestawienie ?"), bezposredni, pdf))
        return;
    WydrukBezposredni = bezposredni;
    WydrukDoPDF = pdf;
    const QModelIndex i = dbgRozliczenie->currentIndex();
    // The current row's id is taken before printing, so the same row can be selected again
    // afterwards.
    const int id = i.isValid() ? model->IdWiersza(i.row()) : 0;
    try {
        // a row whose PLN value is out of range is never printed as a figure
        SprawdzWierszeRozliczen(model->Wiersze(), false, {});
    } catch (const PrzepelnienieKwoty &b) {
        KomunikatBlad(b.komunikat());
        return;
    }
    // Reached only when no row's PLN value overflows; otherwise the message is shown and nothing
    // is printed.
    DrukujRozliczeniaOperacji(m_tytul, model->Wiersze());
    const int wiersz = model->WierszId(id);
    if (wiersz >= 0)
        dbgRozliczenie->selectRow(wiersz);
}

void PokazRozliczeniaOperacjiOkno(const QString &numer, int idRachunek, int idWaluta, int status)
{
    // The window lives on the stack and is destroyed when exec returns, together with its
    // listener.
    TfrmRozliczenieOdRachunek okno(numer, idRachunek, idWaluta, status, OknoWlasciciela());
    okno.exec();
}
