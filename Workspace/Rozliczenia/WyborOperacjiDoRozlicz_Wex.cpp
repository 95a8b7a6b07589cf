// The chooser of an account operation to settle a document from.
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"

#include "Dialogi/DlugoscPola.h"
#include "Dialogi/SzerokoscListy.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Siatki/NaglowekSiatki.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

// The column entries are looked up by index in data(), so their order must match the column
// constants used there; only the two value entries add an alignment, and only the unassigned-value
// entry adds the last flag.
ModelOperacjiDoRozliczenia::ModelOperacjiDoRozliczenia(QObject *rodzic)
    : ModelWierszySiatki(
          {
              {QStringLiteral("NUMER"), QStringLiteral("Oznaczenie\noperacji"), {}, 120},
              {QStringLiteral("DATA"), QStringLiteral("Data\noperacji"), {}, 80},
              {QStringLiteral("Wartosc"), QStringLiteral("Całkowita"), QStringLiteral("Wartość"), 100, false,
               Qt::AlignRight},
              {QStringLiteral("WartoscPozostala"), QStringLiteral("Nieprzypisana"), QStringLiteral("Wartość"), 115,
               false, Qt::AlignRight, true},
              {QStringLiteral("NAZWA1"), QStringLiteral("Nazwa"), QStringLiteral("Kontrahent"), 180},
              {QStringLiteral("KONTRAH_MT"), QStringLiteral("Nazwa z MT 940"), QStringLiteral("Kontrahent"), 180},
              {QStringLiteral("OPIS"), QStringLiteral("Opis"), {}, 200},
          },
          rodzic)
{
}

QVariant ModelOperacjiDoRozliczenia::data(const QModelIndex &indeks, int rola) const
{
    // With an invalid index, or when Wiersz gives no row, every role returns an empty variant.
    const OperacjaDoRozliczenia *o = indeks.isValid() ? Wiersz(indeks.row()) : nullptr;
    if (!o)
        return QVariant();
    const int k = indeks.column();
    switch (rola) {
    case Qt::DisplayRole:
        switch (k) {
        case kNumer: return o->NUMER;
        case kData: return TekstDatySiatki(o->DATA);
        case kWartosc: return KwotaNaTekst(o->Wartosc, 2, true);
        case kWartoscPozostala: return KwotaNaTekst(o->WartoscPozostala, 2, true);
        case kNazwa1: return o->NAZWA1.trimmed();
        case kKontrahMT: return o->KONTRAH_MT.trimmed();
        case kOpis: return o->OPIS.trimmed();
        }
        return QVariant();
    // Each column's alignment comes from its design entry, with vertical centring added for every
    // column.
    case Qt::TextAlignmentRole: return int(m_projekt.at(k).wyrownanie | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Only the unassigned-value column is tinted. The constructor sets the colour from the
        // status.
        if (k == kWartoscPozostala)
            return KolorPozostalej;
        return QVariant();
    case Qt::FontRole:
        if (m_projekt.at(k).pogrubiona) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    // The id role yields the operation's account id (IDRACHUNEK).
    case RolaId: return o->IDRACHUNEK;
    default: return QVariant();
    }
}

TfrmWyborOperacjiDoRozlicz::TfrmWyborOperacjiDoRozlicz(int idRachunkiWal, int status, int idKontrahent, QWidget *rodzic)
    : QDialog(rodzic), m_idRachunkiWal(idRachunkiWal), m_status(status), m_idKontrahent(idKontrahent)
{
    setObjectName(QStringLiteral("frmWyborOperacjiDoRozlicz"));
    setWindowTitle(TekstTytulu(QStringLiteral("Operacje nieprzypisane do rozliczeń na rachunku ") + OpisRachunkuWal(idRachunkiWal)));
    resize(980, 460);

    // Status 0 gives the deposits wording and any other status the withdrawals wording. The same
    // test picks the tint of the unassigned column below.
    rbWszystkie = new QRadioButton(status == 0 ? QStringLiteral("wszystkie wpłaty nieprzypisane do rozliczeń")
                                               : QStringLiteral("wszystkie wypłaty nieprzypisane do rozliczeń"),
                                   this);
    rbKontrahent = new QRadioButton(TekstBezSkrotu(QStringLiteral("wybrane -> ") + NazwaKontrahenta(idKontrahent)), this);
    rbMT940 = new QRadioButton(QStringLiteral("wybrane MT 940 ->"), this);
    edtMT940 = new QLineEdit(this);
    edtMT940->setMaxLength(35);
    edtMT940->setAccessibleName(QStringLiteral("MT 940"));
    // Upper-cases the MT 940 text as it is typed. setText moves the cursor to the end, so the
    // position is saved and restored to allow editing in the middle. textEdited fires only on user
    // edits, so this setText does not re-enter the handler.
    connect(edtMT940, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int kursor = edtMT940->cursorPosition();
        edtMT940->setText(t.toUpper());
        edtMT940->setCursorPosition(kursor);
    });
    btnPokaz = new QPushButton(QStringLiteral("pokaż"), this);
    // The counterparty filter is the default, so the first load in the constructor lists only this
    // counterparty's operations.
    rbKontrahent->setChecked(true);
    for (QRadioButton *rb : {rbWszystkie, rbKontrahent, rbMT940})
        connect(rb, &QRadioButton::clicked, this, &TfrmWyborOperacjiDoRozlicz::Odswiez);
    // Showing by MT 940 text also switches the filter to MT 940, so the typed text is applied even
    // when another option was checked.
    connect(btnPokaz, &QPushButton::clicked, this, [this] {
        rbMT940->setChecked(true);
        Odswiez();
    });
    // Enter in the MT 940 field acts like the show button.
    connect(edtMT940, &QLineEdit::returnPressed, btnPokaz, &QPushButton::click);

    model = new ModelOperacjiDoRozliczenia(this);
    model->KolorPozostalej = KolorBGR(status == 0 ? 0xFFCFCA : 0xB9FFB9);
    // Both value columns share one band caption naming the currency of the account.
    model->UstawPasmo(ModelOperacjiDoRozliczenia::kWartosc,
                      QStringLiteral("Wartość operacji w ") + KodWalutyWgID(WalutaRachunkuWal(idRachunkiWal)));
    model->UstawPasmo(ModelOperacjiDoRozliczenia::kWartoscPozostala,
                      QStringLiteral("Wartość operacji w ") + KodWalutyWgID(WalutaRachunkuWal(idRachunkiWal)));
    dbgRachunek = new QTableView(this);
    naglowek = new NaglowekSiatki(dbgRachunek);
    naglowek->UstawKolorGradientu(KolorBGR(0xA0CDFE));
    dbgRachunek->setHorizontalHeader(naglowek);
    dbgRachunek->setModel(model);
    dbgRachunek->setItemDelegate(new DelegatSiatki(dbgRachunek));
    dbgRachunek->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRachunek->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRachunek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRachunek->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    dbgRachunek->verticalHeader()->hide();
    dbgRachunek->verticalHeader()->setDefaultSectionSize(20);
    for (int k = 0; k < model->columnCount(); ++k)
        dbgRachunek->setColumnWidth(k, model->Projekt().at(k).szerokosc);
    // The filter catches Enter on the list, so it chooses the operation instead of going to the
    // table or a default button.
    dbgRachunek->installEventFilter(this);
    connect(dbgRachunek, &QAbstractItemView::doubleClicked, this, &TfrmWyborOperacjiDoRozlicz::Wybierz);

    btnWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
    btnWyjscie = new QPushButton(QStringLiteral("Wyjście"), this);
    connect(btnWybierz, &QPushButton::clicked, this, &TfrmWyborOperacjiDoRozlicz::Wybierz);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);

    auto *filtry = new QHBoxLayout;
    filtry->addWidget(rbWszystkie);
    filtry->addWidget(rbKontrahent);
    filtry->addWidget(rbMT940);
    filtry->addWidget(edtMT940, 1);
    filtry->addWidget(btnPokaz);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(btnWybierz);
    przyciski->addWidget(btnWyjscie);
    auto *uklad = new QVBoxLayout(this);
    uklad->addLayout(filtry);
    uklad->addWidget(dbgRachunek, 1);
    uklad->addLayout(przyciski);

    // The list is loaded before the window is shown, with the counterparty filter checked above.
    Odswiez();
    dbgRachunek->setFocus();
    // what is typed or pasted past a field's length is refused with a message, never cut
    OgraniczDlugosci(this);
}

void TfrmWyborOperacjiDoRozlicz::Odswiez()
{
    // The checked option picks the filter; when neither the counterparty nor the MT 940 option is
    // checked, all operations are listed.
    FiltrOperacji filtr = FiltrOperacji::Wszystkie;
    if (rbKontrahent->isChecked())
        filtr = FiltrOperacji::Kontrahent;
    else if (rbMT940->isChecked())
        filtr = FiltrOperacji::MT940;
    try {
        model->UstawWiersze(
            OperacjeDoRozliczenia(m_idRachunkiWal, IDFirma, m_status, filtr, m_idKontrahent, edtMT940->text()));
    } catch (const BladBazy &b) {
        // a value out of range or a database error: said, and nothing offered
        model->UstawWiersze({});
        // Returning here skips the row selection and the window fitting below.
        KomunikatBlad(b.komunikat());
        return;
    }
    const int n = model->rowCount();
    // The last row becomes current, selected and scrolled into view, e.g. with 5 operations row 4,
    // so Enter or Wybierz takes it at once. An empty list leaves no current row.
    if (n > 0) {
        dbgRachunek->setCurrentIndex(model->index(n - 1, 0));
        dbgRachunek->selectRow(n - 1);
        dbgRachunek->scrollTo(model->index(n - 1, 0));
    }
    // The window is fitted to the list after every reload, including filter changes.
    DopasujOknoListy(this, dbgRachunek);
}

const OperacjaDoRozliczenia *TfrmWyborOperacjiDoRozlicz::Biezaca() const
{
    const QModelIndex i = dbgRachunek->currentIndex();
    // Gives nullptr when the list has no current row.
    return i.isValid() ? model->Wiersz(i.row()) : nullptr;
}

void TfrmWyborOperacjiDoRozlicz::Wybierz()
{
    // Accepts only with a current row, so a double-click or Enter on an empty list leaves the
    // window open.
    if (Biezaca())
        accept();
}

bool TfrmWyborOperacjiDoRozlicz::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (obiekt == dbgRachunek && zdarzenie->type() == QEvent::KeyPress) {
        const int klawisz = static_cast<QKeyEvent *>(zdarzenie)->key();
        // Both the main Return key and the keypad Enter choose. The event is consumed so the table
        // does not also handle it.
        if (klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) {
            Wybierz();
            return true;
        }
    }
    // Every other key and object goes to the base handling unchanged.
    return QDialog::eventFilter(obiekt, zdarzenie);
}

bool WybierzOperacjeDoRozliczenia(int idRachunkiWal, int status, int idKontrahent, WybranaOperacja &op)
{
    // The chooser is modal over the active window. It lives on the stack until this function
    // returns, so its rows can still be read after exec.
    TfrmWyborOperacjiDoRozlicz okno(idRachunkiWal, status, idKontrahent, QApplication::activeWindow());
    if (okno.exec() != QDialog::Accepted)
        return false;
    // The pointer refers to a row held by the window's model, so it is copied out before `okno` is
    // destroyed.
    const OperacjaDoRozliczenia *o = okno.Biezaca();
    // A cancel or a missing current row returns false and leaves `op` as it was.
    if (!o)
        return false;
    op.Numer = o->NUMER.trimmed();
    op.Data = o->DATA;
    op.DataPrzeli = o->DATAPRZELI;
    // The amount passed on is the unassigned remainder of the operation, not its total value.
    op.Kwota = o->WartoscPozostala;
    op.IDRodzajeTabel = o->IDRODZAJETABEL;
    op.Jednostka = o->JEDNOSTKA;
    op.Kurs = o->KURS;
    // The number and the table number are trimmed as they are copied; the counterparty names and
    // description are not passed on.
    op.NumerTabeli = o->NUMERTABELI.trimmed();
    op.IDRachunek = o->IDRACHUNEK;
    return true;
}
