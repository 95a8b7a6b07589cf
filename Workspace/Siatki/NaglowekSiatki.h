#pragma once
// The look of the main window's grids: a column header with titles on two lines and bands
// ("Wartość PLN", "Różnice kursowe") over neighbouring columns, drawn on a gradient; a cell
// delegate that centres check boxes and keeps the selected row's own font; and the data roles
// the grid models answer beyond Qt's own.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVector>

// Roles of the grid models.
enum RoleSiatki : int {
    // header: the title of the band over the column (empty: no band); contiguous visible columns
    // with the same band share one band
    RolaPasma = Qt::UserRole + 100,
    // header: the column's field name (the key of its saved layout)
    RolaPola,
    // cell: the font of the cell while its row is selected, when it differs from Qt::FontRole
    RolaCzcionkaZaznaczenia,
    // cell: the row's record id
    RolaId,
    // header: the column's Polish description, for a column whose title is blank or only its
    // field name
    RolaOpisu,
};

class NaglowekSiatki : public QHeaderView
{
    Q_OBJECT
public:
    explicit NaglowekSiatki(QWidget *rodzic = nullptr);

    // The end colour of the title gradient (the start is the window's light button colour).
    void UstawKolorGradientu(const QColor &kolor);
    QColor KolorGradientu() const { return m_kolorGradientu; }
    // Title font: bold, 13 pixels high.
    static QFont CzcionkaTytulow(const QFont &baza);

    QSize sizeHint() const override;
    // The column's name in the header's menu: its title as drawn (with its band), or its
    // description when the title is blank or only the field name.
    QString TytulWMenu(int logiczny) const;

signals:
    // The visibility of a column was changed from the header's menu.
    void ZmienionoWidocznosc(int kolumna, bool widoczna);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void contextMenuEvent(QContextMenuEvent *zdarzenie) override;

private:
    QString Pasmo(int logiczny) const;
    // The band's rectangle across the visible neighbours with the same band.
    QRect ProstokatPasma(int logiczny, const QRect &sekcja) const;
    void RysujTlo(QPainter *p, const QRect &r) const;
    int WysokoscLinii() const;

    QColor m_kolorGradientu;
};

class DelegatSiatki : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// One column of a grid as designed: field name, title ("\n" or "\r\n" between two lines),
// band, width, hidden, alignment and bold cells.
struct KolumnaSiatki
{
    QString pole;
    QString tytul;
    QString pasmo;
    int szerokosc = 80;
    bool ukryta = false;
    Qt::Alignment wyrownanie = Qt::AlignLeft;
    bool pogrubiona = false;
};

// The part of a grid model shared by both grids: the designed columns, their titles, bands and
// title styles (changed at run time by the view layout and the sort commands), and the rows'
// record ids.
class ModelSiatki : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModelSiatki(const QVector<KolumnaSiatki> &kolumny, QObject *rodzic);

    int columnCount(const QModelIndex &rodzic = QModelIndex()) const override;
    QVariant headerData(int sekcja, Qt::Orientation orientacja, int rola) const override;

    // The designed columns.
    const QVector<KolumnaSiatki> &Projekt() const { return m_projekt; }
    // The column of a field name, -1 when none.
    int KolumnaPola(const QString &pole) const;

    void UstawTytul(int kolumna, const QString &tytul);
    QString Tytul(int kolumna) const;
    void UstawPasmo(int kolumna, const QString &pasmo);
    QString Pasmo(int kolumna) const;
    // The column's description for the header's menu, when its title says nothing.
    void UstawOpis(int kolumna, const QString &opis);
    // The title in its own colour and style (an invalid colour keeps the header's colour).
    void UstawStylTytulu(int kolumna, const QColor &kolor, bool pogrubiony, bool podkreslony);
    QColor KolorTytulu(int kolumna) const;
    QFont CzcionkaTytulu(int kolumna) const;

    // The record id of a row, and the row of a record id (-1 when it is not in the view).
    virtual int IdWiersza(int wiersz) const = 0;
    virtual int WierszId(int id) const = 0;
    // Reads the rest of a view that is still coming in parts (for work on every row: a search).
    virtual void DokonczWczytywanie() {}

protected:
    QVector<KolumnaSiatki> m_projekt;
    QVector<QString> m_tytuly;
    QVector<QString> m_pasma;
    QVector<QString> m_opisy;
    QVector<QColor> m_koloryTytulow;
    QVector<QFont> m_czcionkiTytulow;
    QVector<bool> m_stylTytulu;
};
