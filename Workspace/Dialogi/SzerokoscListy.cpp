#include "Dialogi/SzerokoscListy.h"

#include "Siatki/NaglowekSiatki.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace {

// Rows measured: the first thousand and those on screen, as Qt's resize-to-contents measures.
constexpr int MierzoneWiersze = 1000;

// A text's width by its letters' own advances: near what the laid-out line takes (kerning draws
// letters closer; the rounding of glyph positions is what Przyblizenie leaves room for).
class MiaraLiter
{
public:
    explicit MiaraLiter(const QFont &czcionka) : m_miara(czcionka) {}

    double Szerokosc(const QString &tekst)
    {
        double s = 0;
        for (const QChar z : tekst) {
            // a letter beyond the basic plane is no single QChar: such a text is laid out whole
            if (z.isSurrogate())
                return std::numeric_limits<double>::max() / 2;
            auto i = m_litery.constFind(z);
            if (i == m_litery.cend())
                i = m_litery.insert(z, m_miara.horizontalAdvance(z));
            s += *i;
        }
        return s;
    }

private:
    QFontMetricsF m_miara;
    QHash<QChar, double> m_litery;
};

// pixels a text laid out whole may exceed the sum of its letters by (the rounding of its glyphs'
// positions)
constexpr double Przyblizenie = 3.0;

// The widest text among those of one font, laid out as a cell lays it out. Each distinct text is
// weighed by its letters first; only those that may be the widest are laid out, so a thousand
// rows cost a few layouts instead of a thousand.
int NajszerszyTekst(const QFont &czcionka, const QSet<QString> &teksty)
{
    MiaraLiter litery(czcionka);
    QList<std::pair<double, const QString *>> kandydaci;
    kandydaci.reserve(teksty.size());
    for (const QString &t : teksty)
        kandydaci.append({litery.Szerokosc(t), &t});
    std::sort(kandydaci.begin(), kandydaci.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const QFontMetrics miara(czcionka);
    int najwieksza = 0;
    for (const auto &[zgrubna, tekst] : kandydaci) {
        if (zgrubna + Przyblizenie < najwieksza)
            break;
        najwieksza = std::max(najwieksza, miara.horizontalAdvance(*tekst));
    }
    return najwieksza;
}

// The widest text of the column among the rows measured, with the margins a cell gives its text.
int SzerokoscTresci(const QTableView *siatka, int kolumna, const QList<int> &wiersze)
{
    const QAbstractItemModel *m = siatka->model();
    const QFont czcionka = siatka->font();
    // the cell's text margins as the style lays them out, the grid line the cell gives up, and
    // two pixels for the text layout's rounding: a text measured exactly to the cell's width is
    // drawn cut short by a pixel
    const int margines = 2 * (siatka->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, siatka) + 1)
                         + (siatka->showGrid() ? 1 : 0) + 2;
    // the texts by the font they are drawn in (a cell may have a font of its own)
    QHash<QFont, QSet<QString>> wgCzcionki;
    for (int r : wiersze) {
        const QModelIndex i = m->index(r, kolumna);
        QString tekst = i.data(Qt::DisplayRole).toString();
        if (tekst.isEmpty())
            continue;
        const QVariant f = i.data(Qt::FontRole);
        wgCzcionki[f.canConvert<QFont>() ? f.value<QFont>().resolve(czcionka) : czcionka].insert(std::move(tekst));
    }
    int najwieksza = 0;
    for (auto g = wgCzcionki.cbegin(); g != wgCzcionki.cend(); ++g)
        najwieksza = std::max(najwieksza, NajszerszyTekst(g.key(), g.value()) + margines);
    return najwieksza;
}

} // namespace

void DopasujKolumnyDoTresci(QTableView *siatka)
{
    if (!siatka || !siatka->model())
        return;
    QHeaderView *h = siatka->horizontalHeader();
    const int n = siatka->model()->rowCount();
    QList<int> wiersze;
    for (int r = 0; r < std::min(n, MierzoneWiersze); ++r)
        wiersze << r;
    // and the rows on screen further down (a list that stands on its last row)
    const QHeaderView *pion = siatka->verticalHeader();
    const int pierwszy = pion->logicalIndexAt(0);
    if (pierwszy >= 0) {
        int ostatni = pion->logicalIndexAt(siatka->viewport()->height());
        if (ostatni < 0)
            ostatni = n - 1;
        for (int r = std::max(pierwszy, MierzoneWiersze); r <= ostatni; ++r)
            wiersze << r;
    }
    for (int k = 0; k < h->count(); ++k) {
        if (h->isSectionHidden(k))
            continue;
        const int potrzebna = std::max(SzerokoscTresci(siatka, k, wiersze), h->sectionSizeHint(k));
        if (potrzebna > siatka->columnWidth(k))
            siatka->setColumnWidth(k, potrzebna);
    }
    // a band over neighbouring columns ("Wartość operacji w EUR") is read whole too: the last of
    // its columns takes what the band's title lacks
    const auto *naglowek = qobject_cast<const NaglowekSiatki *>(h);
    const QFontMetrics miara(naglowek ? NaglowekSiatki::CzcionkaTytulow(h->font()) : h->font());
    QString pasmo;
    int suma = 0, ostatnia = -1;
    const auto domknij = [&] {
        const int potrzebna = pasmo.isEmpty() ? 0 : miara.horizontalAdvance(pasmo) + 10;
        if (ostatnia >= 0 && potrzebna > suma)
            siatka->setColumnWidth(ostatnia, siatka->columnWidth(ostatnia) + potrzebna - suma);
    };
    for (int v = 0; v < h->count(); ++v) {
        const int k = h->logicalIndex(v);
        if (h->isSectionHidden(k))
            continue;
        const QString p = siatka->model()->headerData(k, Qt::Horizontal, RolaPasma).toString();
        if (p != pasmo) {
            domknij();
            pasmo = p;
            suma = 0;
        }
        suma += siatka->columnWidth(k);
        ostatnia = k;
    }
    domknij();
}

int SzerokoscOknaListy(const QWidget *okno, const QTableView *siatka)
{
    const QHeaderView *h = siatka->horizontalHeader();
    int kolumny = 0;
    for (int k = 0; k < h->count(); ++k)
        if (!h->isSectionHidden(k))
            kolumny += h->sectionSize(k);
    int potrzebna = kolumny + 2 * siatka->frameWidth() + siatka->verticalScrollBar()->sizeHint().width();
    if (siatka->verticalHeader()->isVisible())
        potrzebna += siatka->verticalHeader()->width();
    // what the window has beside its grid (margins, panels at the side)
    potrzebna += std::max(0, okno->width() - siatka->width());
    // the caption in a title bar's bold font, beside the window's icon and buttons
    QFont pogrubiona = okno->font();
    pogrubiona.setBold(true);
    const QFontMetrics miara(pogrubiona);
    potrzebna = std::max(potrzebna, miara.horizontalAdvance(okno->windowTitle()) + 8 * miara.height());
    const QScreen *ekran = okno->screen() ? okno->screen() : QGuiApplication::primaryScreen();
    if (ekran)
        potrzebna = std::min(potrzebna, ekran->availableGeometry().width());
    return potrzebna;
}

void DopasujOknoListy(QWidget *okno, QTableView *siatka)
{
    if (!okno || !siatka)
        return;
    DopasujKolumnyDoTresci(siatka);
    // a window not yet shown has not laid out its grid: its layout gives the grid its place
    if (QLayout *uklad = okno->layout())
        uklad->activate();
    const int szerokosc = SzerokoscOknaListy(okno, siatka);
    if (szerokosc <= okno->width())
        return;
    okno->resize(szerokosc, okno->height());
    const QScreen *ekran = okno->screen();
    if (okno->isVisible() && ekran) {
        const QRect dostepne = ekran->availableGeometry();
        QRect ramka = okno->frameGeometry();
        if (ramka.right() > dostepne.right()) {
            ramka.moveRight(dostepne.right());
            okno->move(std::max(dostepne.left(), ramka.left()), okno->y());
        }
    }
}
