// The workbook writer and the two exports, read back by independent readers: python3-xlrd
// (values, formats, alignment, borders, fill, widths, heights) and LibreOffice Calc (CSV).
#include "Raporty/ArkuszEksportu.h"
#include "Raporty/ArkuszXLS.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every cell with its value and the formatting xlrd reports, the widths and the row heights.
const char *SkryptXlrd = R"PY(
import json, sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
komorki = {}
for r in range(s.nrows):
    for c in range(s.ncols):
        k = s.cell(r, c)
        if k.ctype == xlrd.XL_CELL_EMPTY:
            continue
        xf = b.xf_list[k.xf_index]
        br = xf.border
        komorki["%d,%d" % (r, c)] = {
            "typ": k.ctype, "wartosc": k.value,
            "format": b.format_map[xf.format_key].format_str,
            "poziomo": xf.alignment.hor_align, "pionowo": xf.alignment.vert_align,
            "zawijaj": xf.alignment.text_wrapped,
            "ramki": [br.left_line_style, br.right_line_style, br.top_line_style, br.bottom_line_style],
            "koloryRamek": [br.left_colour_index, br.right_colour_index, br.top_colour_index, br.bottom_colour_index],
            "wzor": xf.background.fill_pattern, "kolorWzoru": xf.background.pattern_colour_index,
            "czcionka": b.font_list[xf.font_index].height,
        }
print(json.dumps({
    "nazwa": s.name, "wiersze": s.nrows, "kolumny": s.ncols, "komorki": komorki,
    "szerokosci": {str(c): i.width for c, i in s.colinfo_map.items()},
    "wysokosci": {str(r): i.height for r, i in s.rowinfo_map.items()},
}))
)PY";

// Runs SkryptXlrd through python3 on the file and parses the JSON it prints. If the run exceeds
// 120 s or exits non-zero, it logs stderr and returns an empty object, which the callers check
// with isEmpty.
QJsonObject Xlrd(const QString &plik)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(SkryptXlrd), plik});
    // waitForFinished also returns false when the process cannot start, so a missing interpreter
    // ends here too.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The sheet as LibreOffice Calc shows it, converted to CSV (UTF-8) with its own profile, under
// the C locale (the number formats below are written with its separators).
QStringList CsvLibreOffice(const QString &plik, const QString &katalog)
{
    QProcess p;
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    srodowisko.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    srodowisko.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(srodowisko);
    // Each process uses its own UserInstallation profile under katalog. The conversion then
    // neither reads nor locks the user's LibreOffice profile.
    p.setWorkingDirectory(katalog);
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + katalog + QStringLiteral("/profil"),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), katalog, plik});
    // On timeout an empty list is returned, which the caller's size check reports.
    if (!p.waitForFinished(180000))
        return {};
    // soffice names the output after the input's base name with .csv, placed in the --outdir
    // folder.
    QFile f(katalog + QLatin1Char('/') + QFileInfo(plik).completeBaseName() + QStringLiteral(".csv"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Lines are split on '\n' only. The checks use startsWith and contains, so a trailing '\r'
    // would not affect them.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Looks up the "row,col" key written by the script. A cell the script skipped as empty yields an
// empty object, which eksportOperacji relies on for row 0.
QJsonObject Komorka(const QJsonObject &arkusz, int w, int k)
{
    return arkusz.value(QStringLiteral("komorki")).toObject().value(QStringLiteral("%1,%2").arg(w).arg(k)).toObject();
}

// xlrd's ctype values. TypPusta (6) is a blank cell: it has formatting but no value, unlike the
// empty cells the script skips.
enum { TypTekst = 1, TypLiczba = 2, TypData = 3, TypPusta = 6 };

// Builds an account row with rate 43215, which the sheet shows as 4.3215. The number, the table
// number and the name carry trailing spaces that the export is expected to trim.
WierszRachunku Op(const char *numer, const QDate &data, Money debet, Money credit, bool zaksiegowana)
{
    WierszRachunku w;
    w.NUMER = QString::fromUtf8(numer) + QStringLiteral("  ");
    w.DATA = data;
    w.DEBET = debet;
    w.CREDIT = credit;
    w.KURS = 43215;
    w.NUMERTABELI = QStringLiteral("045/A/NBP/2024 ");
    w.bZaksiegowany = zaksiegowana;
    w.NAZWA1 = QStringLiteral("Zakład Łódź ");
    w.OPIS = QStringLiteral("opis");
    return w;
}

// Records the files the desktop is asked to open.
struct Powloka
{
    QStringList otwarte;
    ObslugaPowloki poprzednia;
    // Installs a handler that records each opened path as a local file and reports success. It
    // keeps the handler it replaced.
    Powloka()
    {
        ObslugaPowloki o;
        // The lambda captures this, so it must not be left installed after the object is gone; the
        // destructor restores the previous handler.
        o.Otworz = [this](const QUrl &u) {
            otwarte << u.toLocalFile();
            return true;
        };
        poprzednia = UstawObslugePowloki(o);
    }
    ~Powloka() { UstawObslugePowloki(poprzednia); }
};

} // namespace

class TestArkusz : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test in the class: Polish becomes the default QLocale for all of
    // them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // Which rows of the account view the operations export takes.
    void wierszeOperacji_data()
    {
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<QList<int>>("oczekiwane");
        // rows: 0 1.3 posted, 1 5.3 posted, 2 5.3 unposted, 3 10.3 posted, 4 11.3 posted, 5 20.3 posted
        QTest::newRow("range ends on an operation's date") << QDate(2024, 3, 5) << QDate(2024, 3, 10) << QList<int>{1, 3};
        // Row 2 shares the date of row 1 but is unposted, so only row 1 is taken.
        QTest::newRow("unposted skipped") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QList<int>{1};
        QTest::newRow("everything") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << QList<int>{0, 1, 3, 4, 5};
        // A reversed range is not swapped; it selects nothing.
        QTest::newRow("reversed range") << QDate(2024, 3, 10) << QDate(2024, 3, 5) << QList<int>{};
        QTest::newRow("nothing in range") << QDate(2024, 3, 12) << QDate(2024, 3, 19) << QList<int>{};
        QTest::newRow("before the first") << QDate(2024, 1, 1) << QDate(2024, 2, 1) << QList<int>{};
    }
    void wierszeOperacji()
    {
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(QList<int>, oczekiwane);
        const QVector<WierszRachunku> w{Op("A", QDate(2024, 3, 1), 1, 0, true),  Op("B", QDate(2024, 3, 5), 1, 0, true),
                                        Op("C", QDate(2024, 3, 5), 1, 0, false), Op("D", QDate(2024, 3, 10), 1, 0, true),
                                        Op("E", QDate(2024, 3, 11), 1, 0, true), Op("F", QDate(2024, 3, 20), 1, 0, true)};
        // The result is a list of indices into the input vector, in input order.
        QCOMPARE(WierszeEksportuOperacji(w, od, do_), QVector<int>(oczekiwane.begin(), oczekiwane.end()));
    }

    // The operations export read back by xlrd: values, types, formats, styles, widths, heights;
    // then by LibreOffice Calc.
    void eksportOperacji()
    {
        QTemporaryDir kat;
        QVector<WierszRachunku> w;
        // Amounts are fixed-point with four decimals: 10000000 appears as 1000.00 in cell 2,3, and
        // WartoscPLN 432150000 as 43215.00 in cell 2,7.
        w << Op("WPŁ/1", QDate(2024, 3, 1), 10000000, 0, true);
        w.last().WartoscPLN = 432150000;
        w.last().SALDO = 10000000;
        // 123456789012345 must arrive as the double nearest 12345678901.2345 (cell 3,4).
        w << Op("WYP/1", QDate(2024, 3, 5), 0, 123456789012345, true);
        // ROZNICADODATNIA -123400 appears as -12.34 in column 11 and RAVG 100 as 0.01 in column
        // 12. In row 4 the positive values land in columns 10 and 13, so the expected cells show
        // each sign in its own column.
        w.last().ROZNICADODATNIA = -123400;
        w.last().RAVG = 100;
        w.last().WartoscPLNWyplata = 12000;
        // An emptied name becomes a blank cell (3,14) that still carries the text format and left
        // alignment.
        w.last().NAZWA1.clear();
        // The unposted row is not exported, so Lp goes 1, 2, 3 and WPŁ/2 gets Lp 3.
        w << Op("NZ/1", QDate(2024, 3, 6), 5, 0, false);
        w << Op("WPŁ/2", QDate(2024, 3, 7), 20000, 0, true);
        w.last().ROZNICADODATNIA = 5000;
        w.last().RAVG = -7;
        ArkuszXLS a;
        QVERIFY(ArkuszOperacji(a, w, QDate(2024, 3, 1), QDate(2024, 3, 31)));
        const QString plik = kat.filePath(QStringLiteral("EksportZestawRach.xls"));
        QVERIFY(a.Zapisz(plik));

        const QJsonObject s = Xlrd(plik);
        QVERIFY(!s.isEmpty());
        QCOMPARE(s[QStringLiteral("nazwa")].toString(), QStringLiteral("Arkusz1"));
        // Row 0 is left empty, row 1 holds the headers, and rows 2 to 4 hold the three posted
        // operations.
        QCOMPARE(s[QStringLiteral("wiersze")].toInt(), 5); // empty row, headers, three posted
        QCOMPARE(s[QStringLiteral("kolumny")].toInt(), 16);
        // nothing in row 0
        for (int k = 0; k < 16; ++k)
            QVERIFY(Komorka(s, 0, k).isEmpty());

        // headers: text, centred, wrapped, solid grey fill, medium black borders, row 25 pt
        const QJsonObject h = Komorka(s, 1, 10);
        QCOMPARE(h[QStringLiteral("wartosc")].toString(), QStringLiteral("Różnica + FIFO"));
        // xlrd codes: horizontal 2 is centred, and vertical 1 is centred. The data cells below
        // expect horizontal 1 (left) for text and 3 (right) for numbers.
        QCOMPARE(h[QStringLiteral("poziomo")].toInt(), 2);
        QCOMPARE(h[QStringLiteral("pionowo")].toInt(), 1);
        QCOMPARE(h[QStringLiteral("zawijaj")].toInt(), 1);
        QCOMPARE(h[QStringLiteral("wzor")].toInt(), 1);
        QCOMPARE(h[QStringLiteral("kolorWzoru")].toInt(), KolorNaglowkaXLS);
        // Line style 2 is a medium border, while data cells expect 1, a thin one. Colour index 8
        // is black in the default palette.
        QCOMPARE(h[QStringLiteral("ramki")].toArray(), QJsonArray({2, 2, 2, 2}));
        QCOMPARE(h[QStringLiteral("koloryRamek")].toArray(), QJsonArray({8, 8, 8, 8}));
        // Font height is in twentieths of a point: 200 is 10 pt.
        QCOMPARE(h[QStringLiteral("czcionka")].toInt(), 200);
        // Row height is in twentieths of a point: 500 is 25 pt.
        QCOMPARE(s[QStringLiteral("wysokosci")].toObject()[QStringLiteral("1")].toInt(), 500);
        const QList<int> szerokosci{5, 22, 11, 11, 11, 8, 15, 12, 12, 12, 9, 9, 9, 9, 29, 32};
        // xlrd reports column widths in 1/256 of a character width, hence the factor of 256.
        for (int k = 0; k < 16; ++k)
            QCOMPARE(s[QStringLiteral("szerokosci")].toObject()[QString::number(k)].toInt(), szerokosci[k] * 256);

        struct Oczekiwana
        {
            int w, k, typ;
            QVariant wartosc;
            const char *format;
            int poziomo;
        };
        // 45352.0 is the 1900-system serial of 1 March 2024: 45292 for 1 January, plus 31 and 29
        // days. Zero differences give blank cells, not 0.00 (2,10; 3,10; 3,13).
        const QList<Oczekiwana> tabela{
            {2, 0, TypLiczba, 1.0, "0", 3},
            {2, 1, TypTekst, QStringLiteral("WPŁ/1"), "@", 1},
            {2, 2, TypData, 45352.0, "dd.mm.yyyy", 2},
            {2, 3, TypLiczba, 1000.0, "#,##0.00_);(#,##0.00)", 3},
            {2, 4, TypLiczba, 0.0, "#,##0.00_);(#,##0.00)", 3},
            {2, 5, TypLiczba, 4.3215, "#,##0.0000", 3},
            {2, 6, TypTekst, QStringLiteral("045/A/NBP/2024"), "@", 1},
            {2, 7, TypLiczba, 43215.0, "#,##0.00_);(#,##0.00)", 3},
            {2, 9, TypLiczba, 1000.0, "#,##0.00_);(#,##0.00)", 3},
            {2, 10, TypPusta, QVariant(), "@", 3},
            {2, 14, TypTekst, QStringLiteral("Zakład Łódź"), "@", 1},
            {3, 0, TypLiczba, 2.0, "0", 3},
            {3, 4, TypLiczba, 12345678901.2345, "#,##0.00_);(#,##0.00)", 3},
            {3, 8, TypLiczba, 1.2, "#,##0.00_);(#,##0.00)", 3},
            {3, 10, TypPusta, QVariant(), "@", 3},
            {3, 11, TypLiczba, -12.34, "#,##0.00_);(#,##0.00)", 3},
            {3, 12, TypLiczba, 0.01, "#,##0.00_);(#,##0.00)", 3},
            {3, 13, TypPusta, QVariant(), "@", 3},
            {3, 14, TypPusta, QVariant(), "@", 1},
            {4, 0, TypLiczba, 3.0, "0", 3},
            {4, 1, TypTekst, QStringLiteral("WPŁ/2"), "@", 1},
            {4, 10, TypLiczba, 0.5, "#,##0.00_);(#,##0.00)", 3},
            {4, 13, TypLiczba, -0.0007, "#,##0.00_);(#,##0.00)", 3},
        };
        // Beyond the listed fields, every cell must be centred vertically, have thin black borders
        // on all sides, have no fill and use a 10 pt font.
        for (const Oczekiwana &o : tabela) {
            const QJsonObject c = Komorka(s, o.w, o.k);
            const QByteArray gdzie = QByteArray::number(o.w) + "," + QByteArray::number(o.k);
            QVERIFY2(c[QStringLiteral("typ")].toInt() == o.typ, gdzie);
            if (o.typ == TypTekst)
                QVERIFY2(c[QStringLiteral("wartosc")].toString() == o.wartosc.toString(), gdzie);
            else if (o.typ != TypPusta)
                // the nearest double of the exact amount, nothing else through floating point
                QVERIFY2(c[QStringLiteral("wartosc")].toDouble() == o.wartosc.toDouble(), gdzie);
            QVERIFY2(c[QStringLiteral("format")].toString() == QLatin1String(o.format), gdzie);
            QVERIFY2(c[QStringLiteral("poziomo")].toInt() == o.poziomo, gdzie);
            QVERIFY2(c[QStringLiteral("pionowo")].toInt() == 1, gdzie);
            QVERIFY2(c[QStringLiteral("ramki")].toArray() == QJsonArray({1, 1, 1, 1}), gdzie);
            QVERIFY2(c[QStringLiteral("koloryRamek")].toArray() == QJsonArray({8, 8, 8, 8}), gdzie);
            QVERIFY2(c[QStringLiteral("wzor")].toInt() == 0, gdzie);
            QVERIFY2(c[QStringLiteral("czcionka")].toInt() == 200, gdzie);
        }

        // LibreOffice Calc opens it and shows what the formats say
        const QStringList csv = CsvLibreOffice(plik, kat.path());
        // Expects at least rows 0 to 4. On failure the lines read, joined with '|', appear in the
        // message.
        QVERIFY2(csv.size() >= 5, qPrintable(csv.join(QLatin1Char('|'))));
        QVERIFY(csv[1].startsWith(QStringLiteral("Lp,Oznaczenie operacji,Data,Wpłata,Wypłata,Kurs,Tabela kursów")));
        // Under the C locale the thousands separator is a comma and the decimal point a dot. The
        // "_)" part of the format pads with a trailing space. An amount containing a comma is
        // quoted because the comma also separates fields.
        QVERIFY2(csv[2].startsWith(QStringLiteral("1,WPŁ/1,01.03.2024,\"1,000.00 \",0.00 ,4.3215,045/A/NBP/2024,")),
                 qPrintable(csv[2]));
        QVERIFY2(csv[3].contains(QStringLiteral("\"12,345,678,901.23 \"")), qPrintable(csv[3]));
        // The second section of the format shows -12.34 in parentheses without a minus sign.
        QVERIFY2(csv[3].contains(QStringLiteral(",(12.34),0.01 ,")), qPrintable(csv[3]));
    }

    // The documents export: the empty payment term and the header with a line break.
    void eksportDokumentow()
    {
        QTemporaryDir kat;
        WierszRejestru d;
        d.NUMER = QStringLiteral("FV/1/2024");
        d.DATA = QDate(2024, 1, 31);
        d.NETTO = 1000000;
        d.KOD = QStringLiteral("EUR");
        d.KURS = 43215;
        d.WartoscPLN = 4321500;
        d.ROZNICAUJEMNA = -2500;
        d.NAZWA1 = QStringLiteral("Kontrahent");
        WierszRejestru e = d;
        e.TERMINPLATNOSCI = QDate(2024, 2, 14);
        e.ROZNICAUJEMNA = 0;
        e.ROZNICADODATNIA = 100;
        ArkuszXLS a;
        QVERIFY(ArkuszDokumentow(a, {d, e}));
        const QString plik = kat.filePath(QStringLiteral("d.xls"));
        QVERIFY(a.Zapisz(plik));
        const QJsonObject s = Xlrd(plik);
        QCOMPARE(s[QStringLiteral("kolumny")].toInt(), 12);
        // The header text contains a line break, which must survive as '\n'.
        QCOMPARE(Komorka(s, 1, 7)[QStringLiteral("wartosc")].toString(), QStringLiteral("Rozliczone\nw walucie"));
        QCOMPARE(Komorka(s, 1, 9)[QStringLiteral("wartosc")].toString(), QStringLiteral("Różnica\n-"));
        // d has no TERMINPLATNOSCI, so its cell is blank yet keeps the date format and thin
        // borders. e's date makes cell 3,10 a real date.
        const QJsonObject brak = Komorka(s, 2, 10);
        QCOMPARE(brak[QStringLiteral("typ")].toInt(), int(TypPusta));
        QCOMPARE(brak[QStringLiteral("format")].toString(), QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(brak[QStringLiteral("ramki")].toArray(), QJsonArray({1, 1, 1, 1}));
        QCOMPARE(Komorka(s, 3, 10)[QStringLiteral("typ")].toInt(), int(TypData));
        // ROZNICAUJEMNA -2500 gives -0.25 in column 9, and e's ROZNICADODATNIA 100 gives 0.01 in
        // column 8. The zero or unset differences stay blank.
        QCOMPARE(Komorka(s, 2, 9)[QStringLiteral("wartosc")].toDouble(), -0.25);
        QCOMPARE(Komorka(s, 2, 8)[QStringLiteral("typ")].toInt(), int(TypPusta));
        QCOMPARE(Komorka(s, 3, 8)[QStringLiteral("wartosc")].toDouble(), 0.01);
        QCOMPARE(Komorka(s, 3, 9)[QStringLiteral("typ")].toInt(), int(TypPusta));
        QCOMPARE(Komorka(s, 2, 4)[QStringLiteral("poziomo")].toInt(), 2);
        QCOMPARE(s[QStringLiteral("szerokosci")].toObject()[QStringLiteral("11")].toInt(), 45 * 256);
    }

    // Shared strings beyond one record (CONTINUE, a string split across records), repeated
    // strings stored once, and a stream large enough for the extended allocation table.
    void duzeTablice()
    {
        QTemporaryDir kat;
        ArkuszXLS a;
        StylKomorkiXLS st;
        QStringList teksty;
        // The 3000 distinct strings of Polish text get 0 to 6 extra 'Ł' each, varying their
        // lengths. This pushes the shared strings across many records and split points.
        for (int i = 0; i < 3000; ++i)
            teksty << QStringLiteral("Zażółć gęślą jaźń nr %1 ").arg(i) + QString(i % 7, QChar(0x0141));
        for (int i = 0; i < teksty.size(); ++i) {
            a.Tekst(i, 0, teksty[i], st);
            // The same text goes into every row of column 1. Row 2999 is read back to check that
            // the repeated string resolves correctly.
            a.Tekst(i, 1, QStringLiteral("powtórka"), st);
        }
        // a string longer than one record
        const QString dlugi = QString(9000, QChar(0x0105)) + QStringLiteral("koniec");
        a.Tekst(3000, 0, dlugi, st);
        // 65536 rows x 8 numbers: more than 109 sectors of the allocation table
        for (int r = 3001; r < ArkuszXLS::MaksWierszy; ++r)
            for (int k = 0; k < 8; ++k)
                a.Liczba(r, k, r + k / 10.0, st);
        // Row index MaksWierszy is past the last row, so Tekst refuses it and returns false.
        QVERIFY(!a.Tekst(ArkuszXLS::MaksWierszy, 0, QStringLiteral("x"), st));
        const QString plik = kat.filePath(QStringLiteral("duzy.xls"));
        QVERIFY(a.Zapisz(plik));
        // 109 allocation-table sectors of 128 entries, each covering a 512-byte sector, map 7 143
        // 424 bytes. A larger file needs the extended allocation table.
        QVERIFY(QFileInfo(plik).size() > 109 * 128 * 512);

        const char *skrypt = R"PY(
import json, sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
print(json.dumps({"teksty": [s.cell_value(r, 0) for r in range(3001)], "powt": s.cell_value(2999, 1),
                  "n": s.nrows, "ostatni": s.cell_value(65535, 7)}))
)PY";
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(skrypt), plik});
        QVERIFY(p.waitForFinished(180000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        const QJsonArray t = o[QStringLiteral("teksty")].toArray();
        QCOMPARE(t.size(), 3001);
        for (int i = 0; i < teksty.size(); ++i)
            QCOMPARE(t[i].toString(), teksty[i]);
        QCOMPARE(t[3000].toString(), dlugi);
        QCOMPARE(o[QStringLiteral("powt")].toString(), QStringLiteral("powtórka"));
        QCOMPARE(o[QStringLiteral("n")].toInt(), 65536);
        // Row 65535, column 7: 65535 + 7/10.0 = 65535.7.
        QCOMPARE(o[QStringLiteral("ostatni")].toDouble(), 65535.7);
    }

    // More rows than a sheet takes: refused with a message, nothing built.
    void zaDuzoWierszy()
    {
        // Every row is posted and dated inside the range, so all MaksWierszyEksportu + 1 rows
        // count toward the limit.
        QVector<WierszRachunku> w(MaksWierszyEksportu + 1, Op("X", QDate(2024, 3, 1), 1, 0, true));
        ArkuszXLS a;
        QString blad;
        QVERIFY(!ArkuszOperacji(a, w, QDate(2024, 3, 1), QDate(2024, 3, 1), &blad));
        // The refusal message must name 65534.
        QVERIFY(blad.contains(QStringLiteral("65534")));
        // Exactly MaksWierszyEksportu rows are accepted.
        w.removeLast();
        QVERIFY(ArkuszOperacji(a, w, QDate(2024, 3, 1), QDate(2024, 3, 1), &blad));
        // The documents export applies the same row limit.
        QVERIFY(!ArkuszDokumentow(a, QVector<WierszRejestru>(MaksWierszyEksportu + 1), &blad));
    }

    // A figure the view could not compute is never exported: a document of 300 000 000 000 000
    // at 4,30 and such a deposit (the view shows "poza zakresem") refuse their export with the
    // overflow's message naming the row, the sheet left as it was; a row the operations export
    // leaves out (outside its dates) does not count.
    void wartoscPozaZakresem()
    {
        // 300 000 000 000 000 in the four-decimal fixed-point form.
        const Money ogromna = Money(300000000000000LL) * 10000;
        WierszRejestru d;
        d.NUMER = QStringLiteral("FS 300 ");
        d.DATA = QDate(2025, 3, 3);
        d.NETTO = ogromna;
        d.KURS = 43000;
        d.JEDNOSTKA = 1;
        // ObliczPolaRejestru sets PozaZakresem when the computed PLN value does not fit in the
        // amount range.
        ObliczPolaRejestru(d);
        QVERIFY(d.PozaZakresem);
        WierszRejestru zwykly = d;
        zwykly.NUMER = QStringLiteral("FS 1");
        zwykly.NETTO = 1000000;
        ObliczPolaRejestru(zwykly);
        // Bytes of an untouched workbook, so a refused export can be shown to have written
        // nothing.
        const QByteArray pusty = ArkuszXLS().Skoroszyt();
        ArkuszXLS a;
        QString blad;
        // The valid row comes first, yet the export is still refused and the sheet stays
        // byte-equal to the empty one.
        QVERIFY(!ArkuszDokumentow(a, {zwykly, d}, &blad));
        QVERIFY2(blad.startsWith(QStringLiteral("Wynik obliczenia przekracza zakres kwot")), qPrintable(blad));
        QVERIFY2(blad.contains(QStringLiteral("(dokument FS 300 z dnia 03.03.2025)")), qPrintable(blad));
        QCOMPARE(a.Skoroszyt(), pusty);

        WierszRachunku w = Op("WB 9", QDate(2024, 3, 5), ogromna, 0, true);
        w.ZAKSIEGOWANY = QStringLiteral("Y");
        w.JEDNOSTKA = 1;
        ObliczPolaRachunku(w, false);
        QVERIFY(w.PozaZakresem);
        const QVector<WierszRachunku> wiersze{Op("A", QDate(2024, 3, 1), 1, 0, true), w};
        blad.clear();
        QVERIFY(!ArkuszOperacji(a, wiersze, QDate(2024, 3, 1), QDate(2024, 3, 31), &blad));
        QVERIFY2(blad.contains(QStringLiteral("(operacja nr WB 9 z dnia 05.03.2024)")), qPrintable(blad));
        QCOMPARE(a.Skoroszyt(), pusty);
        // A range ending on 4 March leaves out WB 9 (5 March), so its overflow no longer blocks
        // the export.
        QVERIFY(ArkuszOperacji(a, wiersze, QDate(2024, 3, 1), QDate(2024, 3, 4), &blad));
    }

    // A number format is one FORMAT record: Excel's limit of 255 characters holds, a longer
    // pattern falls back to the General format and the file stays readable.
    void dlugoscFormatu()
    {
        QTemporaryDir katalog;
        ArkuszXLS a;
        // Exactly MaksDlugoscFormatu characters: "0." followed by the remaining zeros.
        const QString najdluzszy = QStringLiteral("0.") + QString(ArkuszXLS::MaksDlugoscFormatu - 2, QLatin1Char('0'));
        StylKomorkiXLS styl;
        styl.format = a.DodajFormat(najdluzszy);
        // Excel's built-in formats use the ids below 164, so a custom format gets 164 or above.
        QVERIFY(styl.format >= 164);
        QVERIFY(a.Liczba(0, 0, 1.5, styl));
        // Lengths from one over the limit to far beyond it must all give FormatXLS::Ogolny instead
        // of a custom id.
        for (int dlugosc : {256, 5000, 70000}) {
            styl.format = a.DodajFormat(QString(dlugosc, QLatin1Char('#')));
            QCOMPARE(styl.format, FormatXLS::Ogolny);
        }
        QVERIFY(a.Liczba(1, 0, 2.5, styl));
        const QString plik = katalog.filePath(QStringLiteral("formaty.xls"));
        QVERIFY(a.Zapisz(plik));
        const QJsonObject arkusz = Xlrd(plik);
        QCOMPARE(Komorka(arkusz, 0, 0).value(QStringLiteral("format")).toString(), najdluzszy);
        QCOMPARE(Komorka(arkusz, 1, 0).value(QStringLiteral("format")).toString(), QStringLiteral("General"));
        QCOMPARE(Komorka(arkusz, 1, 0).value(QStringLiteral("wartosc")).toDouble(), 2.5);
    }

    // Saving: the new file replaces the old one and is opened; a file held open by LibreOffice
    // (its lock file) or one that cannot be written keeps the old file whole, shows the
    // message and opens the old file.
    void zapisIOtwarcie()
    {
        // A temporary home and program folders, so FolderRoboczy and PlikEksportu point inside it.
        TymczasowyDom dom;
        UstawFolderyProgramu(dom);
        // The recording handler stays in place until the end of the test, then the previous one
        // returns.
        Powloka powloka;
        SkryptowaneKomunikaty k;
        ArkuszXLS a;
        QVERIFY(ArkuszDokumentow(a, {}));
        const QString plik = PlikEksportu();
        QCOMPARE(plik, FolderRoboczy + QStringLiteral("/EksportZestawRach.xls"));
        QVERIFY(ZapisiOtworz(a, plik));
        QCOMPARE(k.ile(), 0);
        QCOMPARE(powloka.otwarte, QStringList{plik});
        // The compound file is written in whole 512-byte sectors.
        QCOMPARE(QFileInfo(plik).size() % 512, 0);

        QVERIFY(ZapiszPlik(plik, "stary arkusz"));
        // LibreOffice's lock file for the export, placed in the same folder.
        const QString blokada = FolderRoboczy + QStringLiteral("/.~lock.EksportZestawRach.xls#");
        QVERIFY(ZapiszPlik(blokada, "x"));
        QVERIFY(!ZapisiOtworz(a, plik));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą."));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(k.ostatni().flagi, 16);
        QCOMPARE(CzytajPlik(plik), QByteArray("stary arkusz"));
        // The refused save still opens the old file, so the list grows to two entries.
        QCOMPARE(powloka.otwarte.size(), 2);
        QFile::remove(blokada);

        // a target that cannot be written (a folder of that name)
        const QString folder = FolderRoboczy + QStringLiteral("/folder.xls");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/w_srodku")));
        // A folder cannot be replaced by the file, so it and its content stay.
        QVERIFY(!ZapisiOtworz(a, folder));
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().flagi, 16);
        QVERIFY(QFileInfo(folder + QStringLiteral("/w_srodku")).isDir());
        QCOMPARE(powloka.otwarte.last(), folder);
        // no temporary file left behind
        QCOMPARE(QDir(FolderRoboczy).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // a desktop that opens nothing: the user learns the folder of the export
        ObslugaPowloki nic;
        // A desktop handler that reports every open as failed.
        nic.Otworz = [](const QUrl &) { return false; };
        const ObslugaPowloki poprzednia = UstawObslugePowloki(nic);
        // The save itself succeeds. The failed open adds a message, built by
        // TekstNieotwartegoPliku, that names the folder in native form.
        const bool zapisany = ZapisiOtworz(a, plik);
        UstawObslugePowloki(poprzednia);
        QVERIFY(zapisany);
        QCOMPARE(k.ile(), 3);
        QCOMPARE(k.ostatni().tekst, TekstNieotwartegoPliku(plik));
        QVERIFY(k.ostatni().tekst.contains(QDir::toNativeSeparators(FolderRoboczy)));
    }

private:
    // Forwards to ZapiszIOtworzEksport, so the tests call it through a short name.
    static bool ZapisiOtworz(const ArkuszXLS &a, const QString &plik) { return ZapiszIOtworzEksport(a, plik); }
};

QTEST_MAIN(TestArkusz)
#include "tst_arkusz.moc"
