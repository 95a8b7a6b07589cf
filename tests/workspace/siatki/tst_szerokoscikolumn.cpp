// Column widths of a grid kept in widok.ini: stored widths applied, the rest left as designed.
#include "Siatki/SzerokosciKolumn.h"
#include "Wsparcie.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Checks that CzytajSzerokosciKolumn applies widths from one INI section by logical column index,
// and that ZapiszSzerokosciKolumn rewrites only that section.
class TestSzerokosciKolumn : public QObject
{
    Q_OBJECT

private slots:
    void odczytIZapis()
    {
        QTemporaryDir dir;
        const QString widok = dir.filePath("widok.ini");
        // This earlier section, with its CRLF line ends, must come through the rewrite byte for
        // byte, as the comparison after the save checks.
        const QByteArray uklad = "[dbgKonta]\r\nWidth0=99\r\n\r\n";
        // Only key 0 takes effect: columns 1 and 2 keep 61 and 62 afterwards, so the width 0 and
        // the non-numeric "xyz" are passed over.
        ZapiszPlik(widok, uklad + "[KontrahentColumnWidth]\r\n0=150\r\n1=0\r\n2=xyz\r\n");

        QStandardItemModel model(2, 5);
        QTableView grid;
        grid.setModel(&model);
        // The default size of 77 never appears in the expected values, so a column wrongly reset
        // to the default would fail the checks.
        grid.horizontalHeader()->setDefaultSectionSize(77);
        for (int i = 0; i < 5; ++i)
            grid.setColumnWidth(i, 60 + i);
        // Column 4 has no key and must stay hidden after the read.
        grid.setColumnHidden(4, true);

        // more columns than keys: the extra ones keep their designed widths
        CzytajSzerokosciKolumn(&grid, "KontrahentColumnWidth", widok);
        QCOMPARE(grid.columnWidth(0), 150);
        QCOMPARE(grid.columnWidth(1), 61);
        QCOMPARE(grid.columnWidth(2), 62);
        QCOMPARE(grid.columnWidth(3), 63);
        QVERIFY(grid.isColumnHidden(4));

        // columns in logical order, also after the user moved one
        grid.horizontalHeader()->moveSection(3, 0);
        // Column 3 is now shown first but is still logical column 3, so the save writes it last as
        // 3=40.
        grid.setColumnWidth(3, 40);
        QVERIFY(ZapiszSzerokosciKolumn(&grid, "KontrahentColumnWidth", widok));
        // Keys 1 and 2 now hold the real widths 61 and 62, replacing 0 and xyz, and a key is
        // written for column 3 because the grid has it.
        QCOMPARE(CzytajPlik(widok), uklad + "[KontrahentColumnWidth]\r\n0=150\r\n1=61\r\n2=62\r\n3=40\r\n");

        // A fresh grid with four columns reads back the saved widths, including the one set on the
        // moved column.
        QTableView inny;
        QStandardItemModel model2(1, 4);
        inny.setModel(&model2);
        CzytajSzerokosciKolumn(&inny, "KontrahentColumnWidth", widok);
        QCOMPARE(inny.columnWidth(3), 40);
        QCOMPARE(inny.columnWidth(1), 61);
    }

    void brakPlikuIBrakModelu()
    {
        QTemporaryDir dir;
        QTableView grid;
        // With no file, the second read leaves the set width of 33 alone and does not create the
        // file.
        CzytajSzerokosciKolumn(&grid, "S", dir.filePath("widok.ini"));   // no model: nothing
        QStandardItemModel model(1, 2);
        grid.setModel(&model);
        grid.setColumnWidth(0, 33);
        CzytajSzerokosciKolumn(&grid, "S", dir.filePath("widok.ini"));
        QCOMPARE(grid.columnWidth(0), 33);
        QVERIFY(!QFileInfo::exists(dir.filePath("widok.ini")));
    }
};

QTEST_MAIN(TestSzerokosciKolumn)
#include "tst_szerokoscikolumn.moc"
