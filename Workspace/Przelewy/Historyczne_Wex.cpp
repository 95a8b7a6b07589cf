/*
 * Shows an account's historical rate rows for FIFO settlement, with the weighted average rate in a
 * panel below, and prints the same rows to an RTF report. Przygotuj must run before exec. It
 * stores the account, currency and titles, loads the rows once from WierszeHistoryczne into
 * Wiersze, and fills the read-only table model from them. Printing reads Wiersze and the stored
 * titles rather than the table cells, so the report gets raw dates, amounts and unit beside the
 * formatted rate text.
 */
#include "Przelewy/Historyczne_Wex.h"

#include "Dialogi/PytanieWydruk_Wex.h"
#include "Dialogi/SzerokoscListy.h"
#include "Dialogi/TekstyDanych.h"
#include "Dialogi/WspolneDialogi.h"
#include "Ksiegowosc/Przelewy.h"
#include "Raporty/WydrukRaportu.h"
#include "Siatki/NaglowekSiatki.h"
#include "Uslugi/Pieniadze.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/Zmienne.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used for both the constructor's empty panel and the filled one from Przygotuj, so both begin
// with the same caption.
const QString TytulAVG = QStringLiteral("Kurs historyczny średnioważony: ");

// The model's column order. LiczbaKolumn is their count, seven, and sizes the width arrays.
enum Kolumna { kNumer, kData, kDebet, kKurs, kDataPrzeli, kNumerTabeli, kOpis, LiczbaKolumn };

// ",0.00;(,0.00); ": a negative amount in parentheses, zero blank.
QString KwotaFormat(Money x)
{
    // For example, 0 gives an empty cell, -5 gives the text of 5 inside parentheses, and 5 gives
    // the text alone; the sign is removed before KwotaNaTekst is called.
    if (x == 0)
        return QString();
    if (x < 0)
        return QLatin1Char('(') + KwotaNaTekst(-x, 2, true) + QLatin1Char(')');
    return KwotaNaTekst(x, 2, true);
}

QStandardItem *Komorka(const QString &tekst, Qt::Alignment wyrownanie = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Each cell is read-only in itself as well as through the view's edit triggers. The model
    // takes ownership of the item when the row is appended.
    auto *k = new QStandardItem(tekst);
    k->setEditable(false);
    k->setTextAlignment(wyrownanie);
    return k;
}

} // namespace

TfrmHistoryczne::TfrmHistoryczne(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmHistoryczne"));
    setWindowTitle(QStringLiteral("Kursy historyczne FIFO i AVG"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(690, 200);
    resize(1000, 360);

    auto *uklad = new QVBoxLayout(this);
    ibqHistoryczne = new QStandardItemModel(0, LiczbaKolumn, this);
    ibqHistoryczne->setHorizontalHeaderLabels({QStringLiteral("Oznaczenie operacji"), QStringLiteral("Data"),
                                               QStringLiteral("Wartość rozliczona\nmetodą FIFO"),
                                               QStringLiteral("Kurs\ndla FIFO"), QStringLiteral("Data kursu"),
                                               QStringLiteral("Numer tabeli kursów"), QStringLiteral("Opis")});
    dbgHistoryczne = new QTableView(this);
    dbgHistoryczne->setObjectName(QStringLiteral("dbgHistoryczne"));
    // The custom header, with its own gradient colour, replaces the default one before the model
    // is set.
    auto *naglowek = new NaglowekSiatki(dbgHistoryczne);
    naglowek->UstawKolorGradientu(QColor(254, 205, 160));
    dbgHistoryczne->setHorizontalHeader(naglowek);
    dbgHistoryczne->setModel(ibqHistoryczne);
    dbgHistoryczne->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgHistoryczne->setTabKeyNavigation(false); // Tab leaves the list for the buttons
    dbgHistoryczne->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgHistoryczne->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgHistoryczne->verticalHeader()->hide();
    QPalette p = dbgHistoryczne->palette();
    p.setColor(QPalette::Base, QColor(202, 206, 255));
    dbgHistoryczne->setPalette(p);
    // All seven widths, the last being the description. Przygotuj later resets only the first six,
    // and the last section stretches to fill the window.
    const int szerokosci[LiczbaKolumn] = {144, 74, 120, 70, 90, 179, 200};
    for (int k = 0; k < LiczbaKolumn; ++k)
        dbgHistoryczne->setColumnWidth(k, szerokosci[k]);
    dbgHistoryczne->horizontalHeader()->setStretchLastSection(true);
    uklad->addWidget(dbgHistoryczne, 1);

    auto *dol = new QHBoxLayout;
    pnlKursAVG = new QLabel(TytulAVG, this);
    pnlKursAVG->setObjectName(QStringLiteral("pnlKursAVG"));
    pnlKursAVG->setFrameShape(QFrame::Panel);
    pnlKursAVG->setFrameShadow(QFrame::Sunken);
    QFont f = pnlKursAVG->font();
    f.setBold(true);
    pnlKursAVG->setFont(f);
    dol->addWidget(pnlKursAVG, 1);
    btnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
    btnDrukuj->setObjectName(QStringLiteral("btnDrukuj"));
    btnDrukuj->setAutoDefault(false);
    btnWyjscie = new QPushButton(QStringLiteral("Wyjście"), this);
    btnWyjscie->setObjectName(QStringLiteral("btnWyjscie"));
    btnWyjscie->setAutoDefault(false);
    dol->addWidget(btnDrukuj);
    dol->addWidget(btnWyjscie);
    uklad->addLayout(dol);

    connect(btnDrukuj, &QPushButton::clicked, this, [this] {
        actDrukujExecute();
        // the print question closed: the keys back on the list
        dbgHistoryczne->setFocus(Qt::OtherFocusReason);
    });
    connect(btnWyjscie, &QPushButton::clicked, this, [this] { actWyjscieExecute(); });
}

void TfrmHistoryczne::Przygotuj(int idRachunek, const QString &numer, int idWaluta, const QString &nazwaRachunku,
                                Money kursAVG)
{
    IDRachunek = idRachunek;
    IDWaluta = idWaluta;
    NazwaRachunku = nazwaRachunku;
    Tytul = QStringLiteral("Kursy historyczne dla: ") + numer;
    setWindowTitle(TekstTytulu(Tytul));
    // the average rate is stored in the operation's own unit, as are the layers' rates in theirs
    const QString panel = TytulAVG + TekstKursuZJednostka(kursAVG, JednostkaOperacji(idRachunek));
    pnlKursAVG->setText(panel);
    // the printout takes the value, not the label's caption (the panel is hidden without a rate)
    KursAVG = kursAVG != 0 ? panel : QString();
    // The rate column's caption names the account's currency: "Kurs ", then the currency code, a
    // line break and "dla FIFO".
    ibqHistoryczne->setHeaderData(kKurs, Qt::Horizontal,
                                  QStringLiteral("Kurs ") + KodWalutyWgID(idWaluta) + QStringLiteral("\r\ndla FIFO"));

    Wiersze = WierszeHistoryczne(idRachunek);
    // Clearing first means a second call replaces the rows instead of adding to them.
    ibqHistoryczne->setRowCount(0);
    for (const WierszHistoryczny &w : Wiersze) {
        // Zero debits appear as empty cells and negative ones in parentheses. The rate is shown
        // with its unit, as TekstKursuZJednostka formats it.
        ibqHistoryczne->appendRow({Komorka(w.NUMER), Komorka(w.DATA.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignCenter),
                                   Komorka(KwotaFormat(w.DEBET), Qt::AlignRight | Qt::AlignVCenter),
                                   Komorka(TekstKursuZJednostka(w.KURS, w.JEDNOSTKA, false),
                                           Qt::AlignRight | Qt::AlignVCenter),
                                   Komorka(w.DATAPRZELI.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignCenter), Komorka(w.NUMERTABELI),
                                   Komorka(w.OPIS)});
    }
    // the designed widths, widened (with the window) where this desktop's fonts need more
    const int szerokosci[LiczbaKolumn - 1] = {144, 74, 120, 70, 90, 179};
    for (int k = 0; k < LiczbaKolumn - 1; ++k)
        dbgHistoryczne->setColumnWidth(k, szerokosci[k]);
    DopasujOknoListy(this, dbgHistoryczne);
    // An account with no rows leaves the list without a selected row.
    if (!Wiersze.isEmpty())
        dbgHistoryczne->selectRow(0);
    // A zero average rate hides the panel and also leaves KursAVG empty, so the report's KURSAVG
    // is empty too.
    pnlKursAVG->setVisible(kursAVG != 0);
}

QString TfrmHistoryczne::TekstKursuAVG() const
{
    return KursAVG;
}

void TfrmHistoryczne::actDrukujExecute()
{
    // If the question is declined, nothing is printed; the two constants are passed to
    // PytanieOWydruk unchanged.
    if (!PytanieOWydruk(QStringLiteral("Czy drukować zestawienie ?"), WydrukBezposredni, WydrukDoPDF))
        return;
    DrukujKursyHistoryczne(QStringLiteral("zestawkursowhistorycznych.rtf"), QStringLiteral("KursyHistoryczne.rtf"));
}

void TfrmHistoryczne::DrukujKursyHistoryczne(const QString &szablon, const QString &wynik)
{
    // The current row is recorded before the report runs and restored afterwards. When there is no
    // current row it is -1, and the restore is skipped.
    const int wiersz = dbgHistoryczne->currentIndex().row();
    using W = WartoscRaportu;
    RaportRtf r;
    r.szablon = szablon;
    r.plikWynikowy = wynik;
    r.nazwaPdf = QStringLiteral("KursyHistoryczne");
    r.zmienne = ZmienneFirmy();
    // The company's variables come first, then this window's four; KURSAVG is either the panel
    // text or empty.
    r.zmienne.insert(QStringLiteral("WALUTA"), W::Tekst(KodWalutyWgID(IDWaluta)));
    r.zmienne.insert(QStringLiteral("RACHUNEK"), W::Tekst(NazwaRachunku));
    r.zmienne.insert(QStringLiteral("KURSAVG"), W::Tekst(TekstKursuAVG()));
    r.zmienne.insert(QStringLiteral("TYTUL"), W::Tekst(Tytul));
    // Ten fields per row, in the order each DodajWiersz below fills them. IDRACHUNEK and IDWALUTA
    // come from the rows themselves, not from this window's members.
    TabelaRaportu t({QStringLiteral("IDRACHUNEK"), QStringLiteral("IDWALUTA"), QStringLiteral("NUMER"),
                     QStringLiteral("DATA"), QStringLiteral("DEBET"), QStringLiteral("KURS"), QStringLiteral("JEDNOSTKA"),
                     QStringLiteral("DATAPRZELI"), QStringLiteral("NUMERTABELI"), QStringLiteral("OPIS")});
    for (const WierszHistoryczny &h : Wiersze)
        t.DodajWiersz({W::Liczba(h.IDRACHUNEK), W::Liczba(h.IDWALUTA), W::Tekst(h.NUMER), W::Data(h.DATA),
                       W::Kwota(h.DEBET), W::Tekst(TekstKursuZJednostka(h.KURS, h.JEDNOSTKA, false)), W::Liczba(h.JEDNOSTKA),
                       W::Data(h.DATAPRZELI),
                       W::Tekst(h.NUMERTABELI), W::Tekst(h.OPIS)});
    // The report holds a pointer to the local table, so t must outlive WykonajRaport; it does,
    // because both stay within this scope.
    r.zbior = &t;
    WykonajRaport(r);
    if (wiersz >= 0 && wiersz < ibqHistoryczne->rowCount())
        dbgHistoryczne->selectRow(wiersz);
}

void TfrmHistoryczne::actWyjscieExecute()
{
    // PokazKursyHistoryczne ignores the dialog's result, so Wyjście and Esc end the window the
    // same way.
    reject();
}

void PokazKursyHistoryczne(int idRachunek, const QString &numer, int idWaluta, const QString &nazwaRachunku,
                           Money kursAVG)
{
    TfrmHistoryczne okno(OknoWlasciciela());
    okno.Przygotuj(idRachunek, numer, idWaluta, nazwaRachunku, kursAVG);
    okno.exec();
}
