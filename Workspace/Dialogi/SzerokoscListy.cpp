#include "Dialogi/SzerokoscListy.h"

#include "Siatki/NaglowekSiatki.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

void DopasujKolumnyDoTresci(QTableView *siatka)
{
    if (!siatka || !siatka->model())
        return;
    QHeaderView *h = siatka->horizontalHeader();
    for (int k = 0; k < h->count(); ++k) {
        if (h->isSectionHidden(k))
            continue;
        // (QTableView measures the rows; the public door to it is the item view's)
        const int tresc = static_cast<const QAbstractItemView *>(siatka)->sizeHintForColumn(k);
        const int potrzebna = std::max(tresc, h->sectionSizeHint(k));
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
