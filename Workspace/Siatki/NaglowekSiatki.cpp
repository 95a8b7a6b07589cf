/*
 * A grid header whose titles may span two lines, topped by a band row shared by neighbouring
 * visible columns with the same band text, drawn on a gradient and with a context menu that hides
 * or shows columns. DelegatSiatki draws the cells: selected cells take a font of their own, and a
 * check box sits alone at the centre of its cell. ModelSiatki keeps each column's title, band,
 * description and style. It serves them through headerData roles, which is where the header reads
 * them when it measures, paints and builds its menu.
 */
#include "Siatki/NaglowekSiatki.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

namespace {

// A lone CR and a CRLF both become LF so that splitting on '\n' yields the lines. CRLF must go
// first: otherwise "a\r\nb" would turn into "a\n\nb", which has an empty middle line.
QString Linie(QString tekst)
{
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return tekst;
}

} // namespace

// The sections can be dragged to other places but not clicked, so a click on a title neither sorts
// nor selects a column.
NaglowekSiatki::NaglowekSiatki(QWidget *rodzic) : QHeaderView(Qt::Horizontal, rodzic)
{
    setSectionsMovable(true);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(8);
    setFont(CzcionkaTytulow(font()));
}

// Only the weight and the pixel size change, and the size is 13 px whatever the base size was; the
// rest of the base font is kept.
QFont NaglowekSiatki::CzcionkaTytulow(const QFont &baza)
{
    QFont f = baza;
    f.setBold(true);
    f.setPixelSize(13);
    return f;
}

// The viewport is repainted at once because paintSection reads this colour on every draw.
void NaglowekSiatki::UstawKolorGradientu(const QColor &kolor)
{
    m_kolorGradientu = kolor;
    viewport()->update();
}

int NaglowekSiatki::WysokoscLinii() const { return QFontMetrics(font()).height(); }

QSize NaglowekSiatki::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The height always fits two text lines plus 8 px, even when no title has a band or a second
    // line; with a 16 px line that is 40 px.
    s.setHeight(2 * WysokoscLinii() + 8);
    return s;
}

QSize NaglowekSiatki::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (model()) {
        const QStringList linie =
            Linie(model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()).split(QLatin1Char('\n'));
        const QFontMetrics fm(font());
        int szer = 0;
        for (const QString &l : linie)
            szer = qMax(szer, fm.horizontalAdvance(l));
        // The width is the widest line of the title plus 10 px, so "Kwota\nPLN" is as wide as
        // "Kwota" plus 10. Without a model the base width stays.
        s.setWidth(szer + 10);
    }
    s.setHeight(2 * WysokoscLinii() + 8);
    return s;
}

QString NaglowekSiatki::Pasmo(int logiczny) const
{
    return model() ? model()->headerData(logiczny, Qt::Horizontal, RolaPasma).toString() : QString();
}

// The band runs in visual order both ways from this section, skipping hidden sections, for as long
// as the band text matches. A hidden section with another band therefore does not split it: for
// visual A(X), hidden B(Y), C(X), the band of C reaches back to A.
QRect NaglowekSiatki::ProstokatPasma(int logiczny, const QRect &sekcja) const
{
    const QString pasmo = Pasmo(logiczny);
    int pierwszy = logiczny, ostatni = logiczny;
    for (int v = visualIndex(logiczny) - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (Pasmo(l) != pasmo)
            break;
        pierwszy = l;
    }
    for (int v = visualIndex(logiczny) + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (Pasmo(l) != pasmo)
            break;
        ostatni = l;
    }
    // The rectangle can be far wider than the section. paintSection clips to its own section, so
    // each section draws only its slice of the shared band, and the text centred over the whole
    // band lines up across them.
    const int lewa = sectionViewportPosition(pierwszy);
    const int prawa = sectionViewportPosition(ostatni) + sectionSize(ostatni);
    return QRect(lewa, sekcja.top(), prawa - lewa, sekcja.height());
}

void NaglowekSiatki::RysujTlo(QPainter *p, const QRect &r) const
{
    const QColor gora = palette().color(QPalette::Light);
    const QColor dol = m_kolorGradientu.isValid() ? m_kolorGradientu : palette().color(QPalette::Button);
    // The gradient spans the whole header height, not r, so the band half and the title half
    // continue one gradient instead of each starting it again.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, gora);
    g.setColorAt(1, dol);
    p->fillRect(r, g);
    p->setPen(palette().color(QPalette::Mid));
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
}

void NaglowekSiatki::paintSection(QPainter *p, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    p->save();
    p->setClipRect(rect, Qt::IntersectClip);

    QFont f = font();
    const QVariant czcionka = model()->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole);
    // resolve takes only the attributes set in the column's font and the rest from the header
    // font, so a column styled with underline alone keeps the bold 13 px.
    if (czcionka.canConvert<QFont>())
        f = czcionka.value<QFont>().resolve(f);
    QColor kolor = palette().color(QPalette::ButtonText);
    const QVariant pierwszyPlan = model()->headerData(logicalIndex, Qt::Horizontal, Qt::ForegroundRole);
    if (pierwszyPlan.canConvert<QColor>())
        kolor = pierwszyPlan.value<QColor>();

    QRect tytul = rect;
    const QString pasmo = Pasmo(logicalIndex);
    if (!pasmo.isEmpty()) {
        // The band takes the top half (20 px of 40), and the title gets the rest. The band text
        // uses the header font and colour, never the column's style.
        const int h = rect.height() / 2;
        const QRect pas = ProstokatPasma(logicalIndex, QRect(rect.left(), rect.top(), rect.width(), h));
        RysujTlo(p, pas);
        p->setFont(font());
        p->setPen(palette().color(QPalette::ButtonText));
        p->drawText(pas.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine, pasmo);
        tytul = QRect(rect.left(), rect.top() + h, rect.width(), rect.height() - h);
    }
    RysujTlo(p, tytul);
    p->setFont(f);
    p->setPen(kolor);
    const QString tekst = Linie(model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString());
    const QFontMetrics fm(f);
    QStringList linie;
    for (const QString &l : tekst.split(QLatin1Char('\n')))
        linie << fm.elidedText(l, Qt::ElideRight, qMax(0, tytul.width() - 6));
    p->drawText(tytul.adjusted(3, 1, -3, -1), Qt::AlignCenter, linie.join(QLatin1Char('\n')));
    p->restore();
}

// The menu needs a one-line title. If the title is empty or merely repeats the field name (case
// aside), a non-empty description replaces it. The field name is the last resort, and a band comes
// first as "Band: title".
QString NaglowekSiatki::TytulWMenu(int l) const
{
    if (!model())
        return {};
    QString tytul = Linie(model()->headerData(l, Qt::Horizontal, Qt::DisplayRole).toString())
                        .replace(QLatin1Char('\n'), QLatin1Char(' '))
                        .simplified();
    const QString pole = model()->headerData(l, Qt::Horizontal, RolaPola).toString();
    if (tytul.isEmpty() || tytul.compare(pole, Qt::CaseInsensitive) == 0) {
        const QString opis = model()->headerData(l, Qt::Horizontal, RolaOpisu).toString();
        tytul = opis.isEmpty() ? tytul : opis;
    }
    if (tytul.isEmpty())
        tytul = pole;
    const QString pasmo = Pasmo(l);
    return pasmo.isEmpty() ? tytul : pasmo + QStringLiteral(": ") + tytul;
}

void NaglowekSiatki::contextMenuEvent(QContextMenuEvent *zdarzenie)
{
    if (!model())
        return;
    QMenu menu(this);
    // Visible sections are counted before the menu is built, so that the one left visible is found
    // below.
    int widoczne = 0;
    for (int l = 0; l < count(); ++l)
        widoczne += isSectionHidden(l) ? 0 : 1;
    // The entries follow the visual order the user sees, while each action keeps the logical index
    // it switches.
    for (int v = 0; v < count(); ++v) {
        const int l = logicalIndex(v);
        // a title may carry a code as typed ("Kurs A&B"): "&" is no shortcut mark here
        QAction *a = menu.addAction(TytulWMenu(l).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setCheckable(true);
        a->setChecked(!isSectionHidden(l));
        // the last visible column stays
        a->setEnabled(isSectionHidden(l) || widoczne > 1);
        connect(a, &QAction::toggled, this, [this, l](bool wlaczona) {
            setSectionHidden(l, !wlaczona);
            emit ZmienionoWidocznosc(l, wlaczona);
        });
    }
    // exec blocks until the menu closes; a toggle hides or shows the section right away and emits
    // ZmienionoWidocznosc with its logical index.
    menu.exec(zdarzenie->globalPos());
}

void DelegatSiatki::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only a selected cell for which the model gives a font under RolaCzcionkaZaznaczenia changes
    // its font; any other cell keeps the default.
    if (option->state & QStyle::State_Selected) {
        const QVariant f = index.data(RolaCzcionkaZaznaczenia);
        if (f.canConvert<QFont>())
            option->font = f.value<QFont>();
    }
}

void DelegatSiatki::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opcja = option;
    initStyleOption(&opcja, index);
    if (!(opcja.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // a check box alone in its cell, centred
    const QWidget *widget = opcja.widget;
    QStyle *styl = widget ? widget->style() : QApplication::style();
    const QRect r = styl->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcja, widget);
    // The cell background is drawn first with no text and no indicator. The indicator is then
    // drawn alone, centred in the cell and shifted by 1 px, without the focus frame. A partly
    // checked state is drawn as off.
    QStyleOptionViewItem tlo = opcja;
    tlo.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    tlo.text.clear();
    styl->drawControl(QStyle::CE_ItemViewItem, &tlo, painter, widget);
    QStyleOptionViewItem znacznik = opcja;
    znacznik.rect = QRect(option.rect.center().x() - r.width() / 2 + 1, option.rect.center().y() - r.height() / 2 + 1,
                          r.width(), r.height());
    znacznik.state &= ~QStyle::State_HasFocus;
    znacznik.state |= opcja.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    styl->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &znacznik, painter, widget);
}

// The style vectors are sized one per column, with styling off until UstawStylTytulu. m_opisy
// starts empty and grows on the first UstawOpis, and value() yields an empty description for any
// column not set.
ModelSiatki::ModelSiatki(const QVector<KolumnaSiatki> &kolumny, QObject *rodzic)
    : QAbstractTableModel(rodzic), m_projekt(kolumny), m_koloryTytulow(kolumny.size()),
      m_czcionkiTytulow(kolumny.size()), m_stylTytulu(kolumny.size(), false)
{
    for (const KolumnaSiatki &k : kolumny) {
        m_tytuly << k.tytul;
        m_pasma << k.pasmo;
    }
}

int ModelSiatki::columnCount(const QModelIndex &rodzic) const { return rodzic.isValid() ? 0 : int(m_projekt.size()); }

QVariant ModelSiatki::headerData(int sekcja, Qt::Orientation orientacja, int rola) const
{
    // A vertical header or a column out of range falls back to the base class.
    if (orientacja != Qt::Horizontal || sekcja < 0 || sekcja >= m_projekt.size())
        return QAbstractTableModel::headerData(sekcja, orientacja, rola);
    switch (rola) {
    case Qt::DisplayRole:
        return m_tytuly.at(sekcja);
    case RolaPasma:
        return m_pasma.at(sekcja);
    case RolaPola:
        return m_projekt.at(sekcja).pole;
    case RolaOpisu:
        return m_opisy.value(sekcja);
    case Qt::FontRole:
        // A font and a colour are given only after UstawStylTytulu, and the colour only when it is
        // valid, so an unstyled column draws with the header's defaults.
        return m_stylTytulu.at(sekcja) ? QVariant(m_czcionkiTytulow.at(sekcja)) : QVariant();
    case Qt::ForegroundRole:
        return (m_stylTytulu.at(sekcja) && m_koloryTytulow.at(sekcja).isValid()) ? QVariant(m_koloryTytulow.at(sekcja))
                                                                                    : QVariant();
    default:
        return QVariant();
    }
}

int ModelSiatki::KolumnaPola(const QString &pole) const
{
    // Fields compare case-insensitively and the first match wins; -1 when no column has the field.
    for (int i = 0; i < m_projekt.size(); ++i)
        if (m_projekt.at(i).pole.compare(pole, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModelSiatki::UstawTytul(int kolumna, const QString &tytul)
{
    // Out of range or unchanged: nothing is stored and no signal goes out.
    if (kolumna < 0 || kolumna >= m_tytuly.size() || m_tytuly.at(kolumna) == tytul)
        return;
    m_tytuly[kolumna] = tytul;
    emit headerDataChanged(Qt::Horizontal, kolumna, kolumna);
}

QString ModelSiatki::Tytul(int kolumna) const { return m_tytuly.value(kolumna); }

void ModelSiatki::UstawOpis(int kolumna, const QString &opis)
{
    if (kolumna < 0 || kolumna >= m_projekt.size())
        return;
    m_opisy.resize(m_projekt.size());
    m_opisy[kolumna] = opis;
}

void ModelSiatki::UstawPasmo(int kolumna, const QString &pasmo)
{
    if (kolumna < 0 || kolumna >= m_pasma.size() || m_pasma.at(kolumna) == pasmo)
        return;
    m_pasma[kolumna] = pasmo;
    // A band change can alter the extent of every neighbour's band, so every section is repainted,
    // not just this one.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_pasma.size()) - 1);
}

QString ModelSiatki::Pasmo(int kolumna) const { return m_pasma.value(kolumna); }

void ModelSiatki::UstawStylTytulu(int kolumna, const QColor &kolor, bool pogrubiony, bool podkreslony)
{
    if (kolumna < 0 || kolumna >= m_projekt.size())
        return;
    // A fresh font with only bold and underline set; paintSection fills the family and size from
    // the header font.
    QFont f;
    f.setBold(pogrubiony);
    f.setUnderline(podkreslony);
    m_czcionkiTytulow[kolumna] = f;
    m_koloryTytulow[kolumna] = kolor;
    m_stylTytulu[kolumna] = true;
    emit headerDataChanged(Qt::Horizontal, kolumna, kolumna);
}

// An invalid colour is returned until the column is styled, while CzcionkaTytulu returns the
// stored font either way.
QColor ModelSiatki::KolorTytulu(int kolumna) const { return m_stylTytulu.value(kolumna) ? m_koloryTytulow.value(kolumna) : QColor(); }

QFont ModelSiatki::CzcionkaTytulu(int kolumna) const { return m_czcionkiTytulow.value(kolumna); }
