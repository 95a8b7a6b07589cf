// The search panel over the main window's grids.
#include "Main/Main.h"
#include "Aplikacja/Aplikacja.h"
#include "Siatki/NaglowekSiatki.h"
#include "Siatki/XDBConstsPL.h"

#include "Uslugi/Komunikaty.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// Letters, digits and the underscore count as word characters for the whole-word test.
bool ZnakSlowa(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Always case-insensitive. In whole-word mode each occurrence is tried in turn, advancing one
// character at a time, and the first with no word character on either side wins.
bool Zawiera(const QString &tekst, const QString &szukany, bool caleSlowa)
{
    if (!caleSlowa)
        return tekst.contains(szukany, Qt::CaseInsensitive);
    // For "xabc abc" and "abc": the match at 1 fails on the 'x' before it; the one at 5 has a
    // space before it and the end after it, so the result is true.
    for (qsizetype od = tekst.indexOf(szukany, 0, Qt::CaseInsensitive); od >= 0;
         od = tekst.indexOf(szukany, od + 1, Qt::CaseInsensitive)) {
        const qsizetype koniec = od + szukany.size();
        const bool lewa = od == 0 || !ZnakSlowa(tekst.at(od - 1));
        const bool prawa = koniec >= tekst.size() || !ZnakSlowa(tekst.at(koniec));
        if (lewa && prawa)
            return true;
    }
    return false;
}

// The search goes over every row: a view still coming in parts is read whole first, before the
// current row is taken (the rest may leave rows out). False after the message of a failure.
bool DokonczWidok(QTableView *siatka)
{
    // A model of another type is taken as already complete.
    auto *model = qobject_cast<ModelSiatki *>(siatka->model());
    if (!model)
        return true;
    bool udane = false;
    // udane becomes true only if DokonczWczytywanie returns without throwing; on failure ZBledem
    // has already shown the message.
    ZBledem([&] {
        model->DokonczWczytywanie();
        udane = true;
    });
    return udane;
}

} // namespace

PanelSzukania::PanelSzukania(QTableView *siatka, bool zOpcjami, QWidget *rodzic) : QWidget(rodzic), m_siatka(siatka)
{
    auto *u = new QHBoxLayout(this);
    u->setContentsMargins(2, 2, 2, 2);
    u->setSpacing(4);
    // The buttons take no focus, so the text field keeps it while they are clicked.
    const auto przycisk = [this, u](QStyle::StandardPixmap ikona, const QString &opis) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(ikona));
        b->setToolTip(opis);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        u->addWidget(b);
        return b;
    };
    // The layout order follows the order of creation: close, text, first, last, down, up, then the
    // options.
    QToolButton *zamknij = przycisk(QStyle::SP_DialogCloseButton, XDBConstsPL::SZamknijSzukanie);
    m_tekst = new QLineEdit(this);
    m_tekst->setMinimumWidth(220);
    m_tekst->setClearButtonEnabled(true);
    u->addWidget(m_tekst);
    QToolButton *pierwszy = przycisk(QStyle::SP_MediaSkipBackward, XDBConstsPL::SZnajdzPierwszy);
    QToolButton *ostatni = przycisk(QStyle::SP_MediaSkipForward, XDBConstsPL::SZnajdzOstatni);
    QToolButton *wDol = przycisk(QStyle::SP_ArrowDown, XDBConstsPL::SSzukajWDol);
    QToolButton *wGore = przycisk(QStyle::SP_ArrowUp, XDBConstsPL::SSzukajWGore);
    // Without options the two checkboxes are not created, and each later use tests them before
    // reading them.
    if (zOpcjami) {
        m_caleSlowa = new QCheckBox(XDBConstsPL::STylkoCaleSlowa, this);
        m_cyklicznie = new QCheckBox(XDBConstsPL::SSzukajCyklicznie, this);
        u->addWidget(m_caleSlowa);
        u->addWidget(m_cyklicznie);
    }
    u->addStretch();

    connect(zamknij, &QToolButton::clicked, this, &PanelSzukania::Zamknij);
    connect(pierwszy, &QToolButton::clicked, this, [this] { SzukajOdKrawedzi(true); });
    connect(ostatni, &QToolButton::clicked, this, [this] { SzukajOdKrawedzi(false); });
    connect(wDol, &QToolButton::clicked, this, [this] { SzukajDalej(true); });
    connect(wGore, &QToolButton::clicked, this, [this] { SzukajDalej(false); });
    // Enter searches downward from the row after the current one.
    connect(m_tekst, &QLineEdit::returnPressed, this, [this] { SzukajDalej(true); });
    // while typing: the nearest match from the current row on, without messages
    connect(m_tekst, &QLineEdit::textEdited, this, [this](const QString &tekst) {
        if (tekst.isEmpty() || !DokonczWidok(m_siatka))
            return;
        const int n = m_siatka->model()->rowCount();
        // With no current row the search starts at row 0. It includes the current row itself, so
        // further typing keeps the selection on a row that still matches.
        const int biezacy = qMax(0, m_siatka->currentIndex().row());
        int w = Znajdz(biezacy, n - 1, true);
        // The wrap-around pass covers only the rows above the starting row, so no row is tested
        // twice.
        if (w < 0 && m_cyklicznie && m_cyklicznie->isChecked())
            w = Znajdz(0, biezacy - 1, true);
        if (w >= 0)
            Idz(w);
    });
    // The filter routes Escape, F3 and the arrow keys to the search before the line edit sees
    // them.
    m_tekst->installEventFilter(this);
}

void PanelSzukania::Otworz()
{
    show();
    m_tekst->setFocus();
    m_tekst->selectAll();
}

void PanelSzukania::Zamknij()
{
    hide();
    m_siatka->setFocus();
}

QString PanelSzukania::Tekst() const { return m_tekst->text(); }

void PanelSzukania::UstawTekst(const QString &tekst) { m_tekst->setText(tekst); }

void PanelSzukania::UstawOpcje(bool caleSlowa, bool cyklicznie)
{
    if (m_caleSlowa)
        m_caleSlowa->setChecked(caleSlowa);
    if (m_cyklicznie)
        m_cyklicznie->setChecked(cyklicznie);
}

bool PanelSzukania::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (obiekt == m_tekst && zdarzenie->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(zdarzenie);
        if (k->key() == Qt::Key_Escape) {
            Zamknij();
            return true;
        }
        // F3 alone searches down; with Shift up; with Ctrl it finds the first match; with Alt the
        // last. Ctrl is tested before Alt.
        if (k->key() == Qt::Key_F3) {
            if (k->modifiers() & Qt::ControlModifier)
                SzukajOdKrawedzi(true);
            else if (k->modifiers() & Qt::AltModifier)
                SzukajOdKrawedzi(false);
            else
                SzukajDalej(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The arrows search rather than move the cursor; returning true consumes the key.
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            SzukajDalej(k->key() == Qt::Key_Down);
            return true;
        }
    }
    return QWidget::eventFilter(obiekt, zdarzenie);
}

bool PanelSzukania::Pasuje(int wiersz) const
{
    const QString szukany = m_tekst->text();
    // An empty search text never matches.
    if (szukany.isEmpty())
        return false;
    const bool caleSlowa = m_caleSlowa && m_caleSlowa->isChecked();
    const QAbstractItemModel *model = m_siatka->model();
    // Only visible columns' displayed text is compared, so a value in a hidden column is never
    // found.
    for (int k = 0; k < model->columnCount(); ++k) {
        if (m_siatka->isColumnHidden(k))
            continue;
        if (Zawiera(model->index(wiersz, k).data(Qt::DisplayRole).toString(), szukany, caleSlowa))
            return true;
    }
    return false;
}

// Both bounds are inclusive. A range running the wrong way is empty: Znajdz(5, 4, true) returns -1
// at once.
int PanelSzukania::Znajdz(int od, int do_, bool wDol) const
{
    if (wDol) {
        for (int w = od; w <= do_; ++w)
            if (Pasuje(w))
                return w;
    } else {
        for (int w = od; w >= do_; --w)
            if (Pasuje(w))
                return w;
    }
    return -1;
}

void PanelSzukania::Idz(int wiersz)
{
    const QAbstractItemModel *model = m_siatka->model();
    // The current column is kept when valid and visible; otherwise the column shown at the
    // header's left edge is used, and 0 if none is there.
    int kolumna = m_siatka->currentIndex().isValid() ? m_siatka->currentIndex().column() : -1;
    if (kolumna < 0 || m_siatka->isColumnHidden(kolumna))
        kolumna = m_siatka->horizontalHeader()->logicalIndexAt(0);
    const QModelIndex i = model->index(wiersz, qMax(0, kolumna));
    // Selects the whole row and makes the index current, replacing any earlier selection.
    m_siatka->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_siatka->scrollTo(i);
}

bool PanelSzukania::SzukajDalej(bool wDol)
{
    if (m_tekst->text().isEmpty() || !DokonczWidok(m_siatka))
        return false;
    const int n = m_siatka->model()->rowCount();
    // With no current row, a downward search starts from row 0 and an upward one from the last
    // row: with 10 rows, upward calls Znajdz(9, 0, false).
    const int biezacy = m_siatka->currentIndex().isValid() ? m_siatka->currentIndex().row() : (wDol ? -1 : n);
    int w = wDol ? Znajdz(biezacy + 1, n - 1, true) : Znajdz(biezacy - 1, 0, false);
    if (w < 0) {
        const bool cyklicznie = m_cyklicznie && m_cyklicznie->isChecked();
        // Without cyclic search the user is asked whether to start over from the other end;
        // anything but KomunikatIdTak ends the search.
        if (!cyklicznie && PokazKomunikat(XDBConstsPL::SNieZnalezionoPowtorzyc,
                                          QStringLiteral(" PYTANIE"), 4 | 32) != KomunikatIdTak)
            return false;
        // from the other end up to the current row itself
        w = wDol ? Znajdz(0, biezacy, true) : Znajdz(n - 1, biezacy, false);
    }
    // Reached when even the second pass found nothing; the message quotes the search text.
    if (w < 0) {
        KomunikatInformacja(XDBConstsPL::SNieZnaleziono.arg(m_tekst->text()));
        return false;
    }
    Idz(w);
    return true;
}

bool PanelSzukania::SzukajOdKrawedzi(bool odPoczatku)
{
    if (m_tekst->text().isEmpty() || !DokonczWidok(m_siatka))
        return false;
    const int n = m_siatka->model()->rowCount();
    // From the start the scan runs downward over all rows; from the end it runs upward.
    const int w = odPoczatku ? Znajdz(0, n - 1, true) : Znajdz(n - 1, 0, false);
    if (w < 0) {
        KomunikatInformacja(XDBConstsPL::SNieZnaleziono.arg(m_tekst->text()));
        return false;
    }
    Idz(w);
    return true;
}
