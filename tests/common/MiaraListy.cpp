/*
 * Measures a shown table and its window against the fonts and sizes Qt reports, and returns
 * descriptions of what does not fit, empty when everything fits. UcieteTeksty compares each
 * visible column's header hint and each cell's text width with the column width, then sums the
 * width under each band title. UkryteKolumny and UcietyTytul compare the window with its screen.
 * UstawEkranTestowy sets the offscreen screen those comparisons measure against, so it has to run
 * before the QApplication is created.
 */
#include "MiaraListy.h"

#include "Siatki/NaglowekSiatki.h"

#include <QHash>

#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryFile>

QStringList UcieteTeksty(const QTableView *siatka)
{
    QStringList uciete;
    const QAbstractItemModel *m = siatka->model();
    const QHeaderView *h = siatka->horizontalHeader();
    // what a cell leaves its text, as the table and the style paint it: the column less the grid
    // line, less the style's text margin on both sides; a text laid out wider is cut with "…"
    const int linia = siatka->showGrid() ? 1 : 0;
    // Each side takes the style's PM_FocusFrameHMargin plus one pixel.
    const int margines = 2 * (siatka->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, siatka) + 1);
    for (int k = 0; k < m->columnCount(); ++k) {
        if (h->isSectionHidden(k))
            continue;
        const QString tytul = m->headerData(k, Qt::Horizontal).toString().simplified();
        // A title counts as cut when the header's size hint for the section is larger than the
        // section's width.
        if (h->sectionSizeHint(k) > h->sectionSize(k))
            uciete << QStringLiteral("tytuł %1 (%2 < %3)").arg(tytul).arg(h->sectionSize(k)).arg(h->sectionSizeHint(k));
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, k);
            QFont czcionka = siatka->font();
            const QVariant f = i.data(Qt::FontRole);
            // A font the model gives a cell through FontRole replaces the table's font for that
            // cell's measurement.
            if (f.canConvert<QFont>())
                czcionka = f.value<QFont>();
            const QString tekst = i.data().toString();
            const qreal tekstu = QFontMetricsF(czcionka).horizontalAdvance(tekst);
            const int miejsce = siatka->columnWidth(k) - linia - margines;
            // Empty cells are never reported; text widths are fractional, so 92.4 against a
            // 92-pixel room counts as cut.
            if (!tekst.isEmpty() && tekstu > miejsce)
                uciete << QStringLiteral("%1: %2 (%3 < %4)").arg(tytul, tekst).arg(miejsce).arg(tekstu);
        }
    }
    // a band's title over its visible neighbours
    const auto *naglowek = qobject_cast<const NaglowekSiatki *>(h);
    const QFontMetrics miara(naglowek ? NaglowekSiatki::CzcionkaTytulow(h->font()) : h->font());
    QHash<QString, int> pasma;
    QString poprzednie;
    // Sections are visited in visual order; widths are summed per band title, so every visible
    // section with the same title adds to one total.
    for (int v = 0; v < h->count(); ++v) {
        const int k = h->logicalIndex(v);
        if (h->isSectionHidden(k))
            continue;
        const QString p = m->headerData(k, Qt::Horizontal, RolaPasma).toString();
        if (!p.isEmpty())
            pasma[p] += h->sectionSize(k);
    }
    // Each band title is measured in the header's title font when the header is a NaglowekSiatki,
    // and it needs 6 pixels beyond its text.
    for (auto it = pasma.constBegin(); it != pasma.constEnd(); ++it)
        if (miara.horizontalAdvance(it.key()) + 6 > it.value())
            uciete << QStringLiteral("pasmo %1 (%2 < %3)").arg(it.key()).arg(it.value()).arg(miara.horizontalAdvance(it.key()) + 6);
    return uciete;
}

QString UkryteKolumny(const QWidget *okno, const QTableView *siatka)
{
    int suma = 0;
    const QHeaderView *h = siatka->horizontalHeader();
    for (int k = 0; k < h->count(); ++k)
        if (!h->isSectionHidden(k))
            suma += h->sectionSize(k);
    const int ekran = okno->screen()->availableGeometry().width();
    // Nothing is reported when the columns fit the viewport, or when the window is already within
    // 2 pixels of the screen's available width.
    if (suma <= siatka->viewport()->width() || okno->frameGeometry().width() >= ekran - 2)
        return {};
    return QStringLiteral("kolumny %1 > %2 widoczne, okno %3 z %4").arg(suma).arg(siatka->viewport()->width())
        .arg(okno->frameGeometry().width()).arg(ekran);
}

QString UcietyTytul(const QWidget *okno)
{
    QFont pogrubiona = okno->font();
    pogrubiona.setBold(true);
    const QFontMetrics miara(pogrubiona);
    // The needed width is the bold title's advance plus four line heights, e.g. 300 + 4 × 16 = 364
    // pixels.
    const int potrzebna = miara.horizontalAdvance(okno->windowTitle()) + 4 * miara.height();
    const int ekran = okno->screen()->availableGeometry().width();
    if (okno->width() >= potrzebna || okno->frameGeometry().width() >= ekran - 2)
        return {};
    return QStringLiteral("tytuł \"%1\": %2 < %3").arg(okno->windowTitle()).arg(okno->width()).arg(potrzebna);
}

void UstawEkranTestowy(int szerokosc, int wysokosc)
{
    // Only the offscreen platform gets a configuration; any other value, or none, leaves the
    // environment as it is.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    // Being static keeps the file, and so its path, alive for the rest of the run, until the
    // platform reads it when the QApplication starts.
    static QTemporaryFile plik(QDir::tempPath() + QStringLiteral("/qx-ekran-XXXXXX.json"));
    if (!plik.open())
        return;
    plik.write(QStringLiteral("{\"screens\":[{\"name\":\"Ekran\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                              "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                   .arg(szerokosc).arg(wysokosc).toUtf8());
    // Flushed so the JSON is on disk before the platform opens the file.
    plik.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + plik.fileName().toLocal8Bit());
}
