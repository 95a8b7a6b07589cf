// The report templates of the program folder read back through the real LibreOffice: every
// variable and every field a template shows comes out with its value (amounts to the grosz,
// Polish letters intact, no marker left); a statement of 100 operations makes a PDF whose
// pages all carry the column headings and whose text stays inside the page. The first pages of
// that PDF are left as zestawienie100-*.png beside the test for a reviewer.
#include "Wsparcie.h"

#include "Raporty/SzablonRtf.h"
#include "Raporty/Zestawienia.h"
#include "Uslugi/Cp1250.h"
#include "Ustawienia/Zmienne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using W = WartoscRaportu;

// Joins the template's name to the Resources/raporty folder of the source tree, so the tests read
// each template as it is kept in the sources rather than the copy the build places in the program
// folder.
QString Szablon(const QString &nazwa) { return QStringLiteral(QX_SOURCE_DIR "/Resources/raporty/") + nazwa; }

// Money counts a hundred units per grosz, so M(123456789) is 12345678900 and the reports print it
// as 1 234 567,89, as wartosciWTekscie checks.
Money M(qint64 grosze) { return grosze * 100; }

// Converts the files with LibreOffice (one process, a profile of its own) into `format`.
bool Konwertuj(const QStringList &pliki, const QString &format, const QString &folder)
{
    // A throwaway user profile keeps the conversion from sharing settings or a running instance
    // with any other LibreOffice. The folder is removed when the function returns.
    // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile.
    QTemporaryDir profil;
    QProcess p;
    // Standard output and error go to one channel, and nothing here reads it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // All files go to one soffice call, so LibreOffice starts once. Each output is named after its
    // input's base name with the format's extension and is written into `folder`.
    p.start(QStringLiteral("soffice"), QStringList{QStringLiteral("-env:UserInstallation=") +
                                                       QUrl::fromLocalFile(profil.path()).toString(),
                                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                                   QStringLiteral("--outdir"), folder} +
                                           pliki);
    // Waits at most 300000 ms (five minutes). A process that times out, or never starts, gives
    // false.
    if (!p.waitForFinished(300000))
        return false;
    // Only the exit code decides success here. Whether each output file exists is found out by the
    // callers when they read it.
    return p.exitCode() == 0;
}

// Runs a tool and returns its standard output decoded as UTF-8, waiting up to 60 s. Error output
// is dropped, and a tool that fails or is missing yields whatever was read, often an empty string,
// which callers test for.
QString Uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The markers of a template: outside the row block and inside it.
struct Znaczniki
{
    // zmienne holds markers outside the row block and pola those inside it, each in order of first
    // appearance with duplicates removed.
    QStringList zmienne, pola;
};
// Reads the template as Latin-1 so that each byte becomes one character and match positions equal
// byte offsets.
Znaczniki CzytajZnaczniki(const QByteArray &szablon)
{
    Znaczniki z;
    const QString t = QString::fromLatin1(szablon);
    // A missing block marker gives -1. If <</WIERSZE>> is missing, no position can be below -1, so
    // every marker is counted as a variable.
    const int od = t.indexOf(QLatin1String("<<WIERSZE>>")), do_ = t.indexOf(QLatin1String("<</WIERSZE>>"));
    // Names take letters, digits, underscore and dot only. The closing <</WIERSZE>> therefore
    // never matches, while <<KONIECTABELI>> does and, lying inside the block, lands in pola.
    static const QRegularExpression re(QStringLiteral("<<([A-Za-z0-9_.]+)>>"));
    for (auto it = re.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        // The block's own opening marker is neither a variable nor a field.
        if (m.captured(1) == QLatin1String("WIERSZE"))
            continue;
        (m.capturedStart() > od && m.capturedStart() < do_ ? z.pola : z.zmienne).append(m.captured(1));
    }
    z.zmienne.removeDuplicates();
    z.pola.removeDuplicates();
    return z;
}

// One report to check: the template's file name, its variables and its row table. The table is
// shared so one table can serve two templates, as rejestr does for zestaw.rtf and zestawprzel.rtf.
struct Przypadek
{
    QString szablon;
    ZmienneRaportu zmienne;
    std::shared_ptr<TabelaRaportu> tabela;
};

// Starts from the company variables of ZmienneFirmy and inserts the given pairs on top, so each
// case needs to list only its own variables.
ZmienneRaportu Zmienne(std::initializer_list<std::pair<const char *, W>> wlasne)
{
    ZmienneRaportu z = ZmienneFirmy();
    for (const auto &p : wlasne)
        z.insert(QLatin1String(p.first), p.second);
    return z;
}

// Two purchase-register rows chosen to stress the output: a name with RTF's special characters,
// Polish letters, a negative amount and a currency quoted per 100 units. Each call builds fresh
// rows and passes them through ObliczPolaRejestru before returning them.
QVector<WierszRejestru> Dokumenty()
{
    QVector<WierszRejestru> w(2);
    w[0].NUMER = QStringLiteral("FZ 1/03/2025");
    w[0].DATA = QDate(2025, 3, 3);
    w[0].DATAPRZELI = QDate(2025, 2, 28);
    w[0].TERMINPLATNOSCI = QDate(2025, 4, 2);
    // The braces and backslash must come out literally after filling and conversion.
    // wartosciWTekscie looks for this exact text in zestaw.txt.
    w[0].NAZWA1 = QStringLiteral("Zakład Gęśla Jaźń {A}\\B");
    w[0].NIP = QStringLiteral("7251234567");
    // 123456789 grosze print as 1 234 567,89, the amount wartosciWTekscie searches for.
    w[0].NETTO = M(123456789);
    w[0].KOD = QStringLiteral("EUR");
    w[0].KURS = 42345;
    w[0].JEDNOSTKA = 1;
    w[0].NUMERTABELI = QStringLiteral("041/A/NBP/2025");
    w[0].ROZLICZONE = M(50000);
    // This positive difference of 12,50 and the negative one of -3,20 in the second row are what
    // SumujRoznice turns into "+ 12,50 PLN" and "- 3,20 PLN", the two texts compared in
    // wartosciWTekscie.
    w[0].ROZNICADODATNIA = M(1250);
    w[0].Grupa = QStringLiteral("usługi");
    w[1].NUMER = QStringLiteral("FK 2/03/2025");
    w[1].DATA = QDate(2025, 3, 31);
    w[1].DATAPRZELI = QDate(2025, 3, 28);
    w[1].NAZWA1 = QStringLiteral("Żółty Młyn");
    w[1].NETTO = -M(32001);
    w[1].KOD = QStringLiteral("JPY");
    // The JPY rate is paired with a unit of 100 on the next line, so the rate applies per hundred
    // yen.
    w[1].KURS = 1240001;
    w[1].JEDNOSTKA = 100;
    w[1].NUMERTABELI = QStringLiteral("062/A/NBP/2025");
    w[1].ROZNICAUJEMNA = -M(320);
    for (auto &x : w)
        ObliczPolaRejestru(x);
    return w;
}

// Two settlements of the same document. The second reuses r and changes only its number, date and
// rate. ibqRozliczenieCalcFields runs after each set of changes so the derived fields match the
// values just set before the row is appended.
QList<WierszRozliczenia> Rozliczenia()
{
    QList<WierszRozliczenia> l;
    WierszRozliczenia r;
    r.NumerD = QStringLiteral("FZ 1/03/2025");
    r.Nazwa1 = QStringLiteral("Zakład Gęśla Jaźń");
    r.Nip = QStringLiteral("7251234567");
    r.DATA = QDate(2025, 3, 3);
    r.Netto = M(123456789);
    r.Kod = QStringLiteral("EUR");
    r.KursD = 42345;
    r.JednostkaD = 1;
    r.DATAROZLICZENIA = QDate(2025, 2, 28);
    r.NUMER = QStringLiteral("przedpłata 7");
    r.KWOTA = M(50000);
    r.KURS = 41000;
    r.JEDNOSTKA = 1;
    r.NUMERTABELI = QStringLiteral("040/A/NBP/2025");
    r.STATUS = 1;
    TDataModule1::ibqRozliczenieCalcFields(r);
    l << r;
    // Polish capital letters in a settlement number, to check that they survive the cp1250
    // template and the conversion.
    r.NUMER = QStringLiteral("przelew ĄĘ");
    r.DATAROZLICZENIA = QDate(2025, 3, 20);
    r.KURS = 43000;
    TDataModule1::ibqRozliczenieCalcFields(r);
    l << r;
    return l;
}

// A table built by hand whose columns carry the field names of the unsettled and all-documents
// templates. The second row has a null QDate as its payment term and an amount of a single grosz.
std::shared_ptr<TabelaRaportu> DokumentyRejestru()
{
    auto t = std::make_shared<TabelaRaportu>(
        QStringList{"LP", "NUMER", "DATA", "TERMINPLATNOSCI", "DATAPRZELI", "NAZWA1", "IDKONTRAHENT", "KOD", "NETTO", "KURS",
                    "JEDNOSTKA", "NUMERTABELI", "ROZLICZONE", "POZOSTALO", "ROZNICADODATNIA", "ROZNICAUJEMNA"});
    t->DodajWiersz({W::Liczba(1), W::Tekst("FZ 1/03/2025"), W::Data(QDate(2025, 3, 1)), W::Data(QDate(2025, 3, 31)),
                    W::Data(QDate(2025, 2, 28)), W::Tekst("Żółty Młyn"), W::Liczba(11), W::Tekst("EUR"),
                    W::Kwota(M(123456789)), W::Kurs(42345), W::Liczba(1), W::Tekst("041/A/NBP/2025"),
                    W::Kwota(M(23456789)), W::Kwota(M(100000000)), W::Kwota(0), W::Kwota(0)});
    t->DodajWiersz({W::Liczba(2), W::Tekst("FZ 9/03/2025"), W::Data(QDate(2025, 3, 14)), W::Data(QDate()),
                    W::Data(QDate(2025, 3, 13)), W::Tekst("Gęśla Jaźń"), W::Liczba(12), W::Tekst("CHF"),
                    W::Kwota(M(1)), W::Kurs(45678), W::Liczba(1), W::Tekst("050/A/NBP/2025"), W::Kwota(0),
                    W::Kwota(M(1)), W::Kwota(0), W::Kwota(0)});
    return t;
}

// Builds `ile` bank operations. Odd indexes are credits with a negative difference and RAVG set.
// Even indexes are debits of the widest amount. Dates cycle through 1 to 28 March, and every
// number "WB n/2025" is unique, which pdfStuWierszy counts on.
QVector<WierszRachunku> Operacje(int ile)
{
    QVector<WierszRachunku> w;
    for (int i = 0; i < ile; ++i) {
        WierszRachunku o;
        o.IDRACHUNEK = i + 1;
        o.DATA = QDate(2025, 3, 1).addDays(i % 28);
        o.NUMER = QStringLiteral("WB %1/2025").arg(i + 1);
        // Every third row, starting with row 0, gets the long company name, to test wrapping in
        // the name column.
        o.NAZWA1 = i % 3 ? QStringLiteral("Żółty Młyn") : QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Gęśla Jaźń");
        o.OPIS = QStringLiteral("Zapłata za fakturę nr %1 z dnia 03.03.2025").arg(i);
        // Table numbers run 040 to 059. For example, i = 25 gives 40 + 5 = 45 and so
        // "045/A/NBP/2025".
        o.NUMERTABELI = QStringLiteral("0%1/A/NBP/2025").arg(40 + i % 20);
        o.KURS = 42345 + i;
        o.JEDNOSTKA = 1;
        o.ZAKSIEGOWANY = QStringLiteral("Y");
        if (i % 2) {
            o.CREDIT = M(12345678 + i);
            o.ROZNICADODATNIA = -M(125 + i);
            o.RAVG = M(99);
        } else {
            // Only row 0 carries exactly 999 999 999,99, because i is subtracted. pdfStuWierszy
            // searches for that text.
            o.DEBET = M(99999999999 - i); // 999 999 999,99: the widest amount
        }
        o.SALDO = M(100000000 + i);
        // The settled debit is half the debit, in whole Money units by integer division.
        o.DEBETROZLICZ = o.DEBET / 2;
        // The false form is the statement's. wartosciWTekscie and szerokieKwotyINaglowki call it
        // again with true before building the balance-in-PLN tables.
        ObliczPolaRachunku(o, false);
        w << o;
    }
    return w;
}

// The heading texts of a template's first table row (before the row block), cp1250 decoded.
QStringList Naglowki(const QByteArray &szablon)
{
    // Keeps only what comes before the row block, where the heading row sits.
    QByteArray glowa = szablon.left(szablon.indexOf("<<WIERSZE>>"));
    // Starts at the last \trowd before the block, which is the definition of the last table row
    // above the data rows.
    glowa = glowa.mid(glowa.lastIndexOf("\\trowd"));
    QStringList wynik;
    // Catches the text of a cell that opens with bold (\b followed by a space) and runs to \cell,
    // allowing \'xx escapes but no other control word. For example, "\b Kwota\cell" gives "Kwota".
    // Cells that are not bold are not caught.
    static const QRegularExpression komorka(QStringLiteral("\\\\b ([^\\\\]*(?:\\\\'[0-9a-f]{2}[^\\\\]*)*)\\\\cell"));
    const QString t = QString::fromLatin1(glowa);
    for (auto it = komorka.globalMatch(t); it.hasNext();) {
        QString k = it.next().captured(1);
        QByteArray bajty;
        for (int i = 0; i < k.size(); ++i) {
            // An RTF \'xx escape becomes the one byte its two hex digits give. The length test
            // requires both digits to be present.
            if (k.at(i) == QLatin1Char('\\') && i + 3 < k.size() && k.at(i + 1) == QLatin1Char('\'')) {
                bajty.append(char(k.mid(i + 2, 2).toInt(nullptr, 16)));
                // Skips the quote and both digits. The loop's ++i then steps past the last digit.
                i += 3;
            } else {
                // Other characters are raw template bytes. Since the text was read as Latin-1,
                // toLatin1 gives back the original byte.
                bajty.append(k.at(i).toLatin1());
            }
        }
        // The collected bytes are decoded from cp1250 only after the escapes are resolved, so
        // escaped and literal bytes decode alike.
        wynik << ZCp1250(bajty).trimmed();
    }
    return wynik;
}

// Every template of the program folder.
QStringList WszystkieSzablony()
{
    // Only .rtf files, sorted by name. kazdySzablonKonczyTabele expects exactly 11 of them.
    return QDir(QStringLiteral(QX_SOURCE_DIR "/Resources/raporty")).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

// A template filled with plain values: the company variables as ZmienneFirmy gives them, any
// other variable a short text, and two rows whose rate-table number is a full one of the
// central bank's (in the operation's description with it, as the statements print it).
QByteArray WypelnijOgolnie(const QString &nazwa)
{
    const QByteArray wzor = CzytajPlik(Szablon(nazwa));
    const Znaczniki z = CzytajZnaczniki(wzor);
    ZmienneRaportu zmienne = ZmienneFirmy();
    // Any variable the company does not supply gets the text "Tytuł", so no marker stays unfilled.
    for (const QString &n : z.zmienne)
        if (!zmienne.contains(n))
            zmienne.insert(n, W::Tekst(QStringLiteral("Tytuł")));
    // The table's columns are exactly the template's fields, in their order, so every field marker
    // (KONIECTABELI included) finds a column.
    TabelaRaportu t(z.pola);
    for (int w = 0; w < 2; ++w) {
        QList<W> wiersz;
        for (const QString &n : z.pola)
            wiersz << (n.contains(QLatin1String("NUMERTABELI"), Qt::CaseInsensitive)
                           ? W::Tekst(QStringLiteral("050/A/NBP/2025"))
                           : n == QLatin1String("OpisNumer") ? W::Tekst(QStringLiteral("Zapłata (050/A/NBP/2025)"))
                                                             : W::Tekst(QStringLiteral("1")));
        t.DodajWiersz(wiersz);
    }
    // Fills the template's bytes under its name with these variables and the two-row table, and
    // returns the filled RTF.
    return WypelnijSzablonRtf(wzor, nazwa, zmienne, &t);
}

QString TekstPdf(const QString &pdf)
{
    // The final "-" sends the text to standard output, which Uruchom returns.
    QString t = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // pdftotext keeps the non-breaking spaces of grouped amounts. Turning them into plain spaces
    // lets the checks compare with ordinary spaces.
    return t.replace(QChar(0xA0), QLatin1Char(' '));
}

} // namespace

// QtTest runs the slots in order after initTestCase. That slot sets the Polish locale, the
// temporary home and the company globals that ZmienneFirmy turns into variables ("Kantor Żółw Sp.
// z o.o." is looked for later). firmaBezAdresu changes those globals and calls initTestCase again
// to restore them.
class TestSzablonyRaportow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;

private slots:
    void initTestCase()
    {
        // Set first, so any value formatted through the default QLocale uses Polish conventions.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // The temporary home lives as long as the test object. A second call replaces it and
        // destroys the previous one.
        dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*dom);
        FirmaNazwa1 = QStringLiteral("Kantor Żółw");
        FirmaNazwa2 = QStringLiteral("Sp. z o.o.");
        FirmaUlica = QStringLiteral("Świętokrzyska");
        FirmaNumerDomu = QStringLiteral("12/3");
        FirmaKodPocztowy = QStringLiteral("00-950");
        FirmaMiejscowosc = QStringLiteral("Łódź");
        FirmaNIP = QStringLiteral("525-123-45-67");
    }

    // The build puts every template into the program folder, where the reports read them.
    void szablonyWFolderzeProgramu()
    {
        // These seven templates are compared byte for byte between the program folder and the
        // sources. The other templates in the source folder are not checked here.
        for (const char *n : {"zestaw.rtf", "zestawprzel.rtf", "zestanalit.rtf", "zestnierozl.rtf",
                              "zestwszystkich.rtf", "zestawyciag.rtf", "zestawsaldopln.rtf"})
            QCOMPARE(CzytajPlik(QStringLiteral(QX_PROGRAM_DIR "/") + QLatin1String(n)),
                     CzytajPlik(Szablon(QLatin1String(n))));
    }

    // Every template ends its table every WierszyWTabeli rows (a paragraph outside the table
    // after the marker) and keeps each row whole on its page.
    void kazdySzablonKonczyTabele()
    {
        const QStringList szablony = WszystkieSzablony();
        // An exact count, so adding or removing a template file means changing this number.
        QCOMPARE(szablony.size(), 11);
        for (const QString &n : szablony) {
            const QByteArray wzor = CzytajPlik(Szablon(n));
            // Byte offsets of the three markers. A missing one is -1 and fails the order check
            // below.
            const qsizetype od = wzor.indexOf("<<WIERSZE>>"), koniec = wzor.indexOf("<<KONIECTABELI>>"),
                            do_ = wzor.indexOf("<</WIERSZE>>");
            QVERIFY2(od >= 0 && od < koniec && koniec < do_, qPrintable(n));
            // wiersz runs from the row block's start to the table end marker. poTabeli runs from
            // that marker to the block's close.
            const QByteArray wiersz = wzor.mid(od, koniec - od), poTabeli = wzor.mid(koniec, do_ - koniec);
            // The marker must follow a complete table row, so the text before it has to end with
            // \row.
            QVERIFY2(wiersz.trimmed().endsWith("\\row"), qPrintable(n));
            // After the end marker there must be a paragraph reset and a paragraph that is not in
            // a table (no \intbl). This is what ends the table each time the block repeats.
            QVERIFY2(poTabeli.contains("\\pard") && poTabeli.contains("\\par") && !poTabeli.contains("\\intbl"),
                     qPrintable(n));
            // Only templates with a page header are required to keep each row on one page with
            // \trkeep.
            if (wzor.contains("{\\header"))
                QVERIFY2(wiersz.contains("\\trkeep"), qPrintable(n));
        }
    }

    // Every table of every template ends within its page less the margins, the section's
    // settings (when it has them) agreeing with the document's, and a template said to be
    // landscape is wider than high.
    void tabeleWStronie()
    {
        // Lazily matches each table row from \trowd to the next \row, across line breaks.
        static const QRegularExpression wiersz(QStringLiteral("\\\\trowd(.*?)\\\\row"),
                                               QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression komorka(QStringLiteral("\\\\cellx(\\d+)"));
        // Reads the number after the first occurrence of a control word, or `brak` when the word
        // is absent. Only digits are taken, so a negative value would not match.
        const auto liczba = [](const QString &t, const QString &slowo, int brak) {
            const auto m = QRegularExpression(QStringLiteral("\\\\") + slowo + QStringLiteral("(\\d+)(?![a-z])")).match(t);
            return m.hasMatch() ? m.captured(1).toInt() : brak;
        };
        for (const QString &n : WszystkieSzablony()) {
            const QString t = QString::fromLatin1(CzytajPlik(Szablon(n)));
            // The fallbacks are RTF's defaults in twips: 12240 by 15840 paper (8.5 by 11 inches)
            // and 1800 margins.
            const int szerokosc = liczba(t, QStringLiteral("paperw"), 12240), wysokosc = liczba(t, QStringLiteral("paperh"), 15840);
            const int lewy = liczba(t, QStringLiteral("margl"), 1800), prawy = liczba(t, QStringLiteral("margr"), 1800);
            // A section setting that is absent defaults to the document's value and passes. One
            // that is present must equal the document's.
            QCOMPARE(liczba(t, QStringLiteral("pgwsxn"), szerokosc), szerokosc);
            QCOMPARE(liczba(t, QStringLiteral("marglsxn"), lewy), lewy);
            QCOMPARE(liczba(t, QStringLiteral("margrsxn"), prawy), prawy);
            // \landscape must appear exactly when the paper is wider than high.
            QCOMPARE(t.contains(QLatin1String("\\landscape")), szerokosc > wysokosc);
            // Text width in twips. For example, a width of 16838 with margins of 850 on each side
            // leaves 15138.
            const int tekst = szerokosc - lewy - prawy;
            int wierszy = 0;
            // \cellx gives a cell's right edge measured from the left margin, so a row's largest
            // value is its right edge and must fit within the text width.
            for (auto w = wiersz.globalMatch(t); w.hasNext(); ++wierszy) {
                int prawaKrawedz = 0;
                for (auto k = komorka.globalMatch(w.next().captured(1)); k.hasNext();)
                    prawaKrawedz = std::max(prawaKrawedz, k.next().captured(1).toInt());
                // Requiring an edge above zero also fails a row with no \cellx at all.
                QVERIFY2(prawaKrawedz > 0 && prawaKrawedz <= tekst,
                         qPrintable(n + QStringLiteral(": a table row ends at %1 twips, the text at %2").arg(prawaKrawedz).arg(tekst)));
            }
            // A template with no table row fails.
            QVERIFY2(wierszy > 0, qPrintable(n));
        }
    }

    // A company without an address: no template prints a lone "," or ", dnia ...", nor "NIP:"
    // without a number; with the town alone the date line reads "Łódź, dnia ...".
    void firmaBezAdresu()
    {
        struct Firma
        {
            QString nazwa, ulica, miejscowosc;
        };
        const QList<Firma> firmy{{QStringLiteral("bez-adresu"), QString(), QString()},
                                 {QStringLiteral("tylko-ulica-i-miasto"), QStringLiteral("Polna"), QStringLiteral("Łódź")}};
        QTemporaryDir folder;
        QStringList pliki;
        for (const Firma &f : firmy) {
            FirmaUlica = f.ulica;
            FirmaMiejscowosc = f.miejscowosc;
            // The chained assignment clears all three fields at once.
            FirmaNumerDomu = FirmaKodPocztowy = FirmaNIP = QString();
            for (const QString &n : WszystkieSzablony()) {
                // Prefixing the company's name lets both sets of filled templates share one folder
                // and one LibreOffice run.
                pliki << folder.filePath(f.nazwa + QLatin1Char('-') + n);
                // Each template is filled at once, while this company's globals are set.
                QVERIFY(ZapiszPlik(pliki.constLast(), WypelnijOgolnie(n)));
            }
        }
        initTestCase(); // the company of the other tests back
        QVERIFY(Konwertuj(pliki, QStringLiteral("pdf"), folder.path()));
        // Today's date in the dd.MM.yyyy form that the date line "Łódź, dnia ..." is expected to
        // show.
        const QString dzis = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QStringList bledy;
        for (const QString &plik : pliki) {
            const QString tekst = TekstPdf(QFileInfo(plik).path() + QLatin1Char('/') + QFileInfo(plik).completeBaseName() +
                                           QStringLiteral(".pdf"));
            const QString nazwa = QFileInfo(plik).fileName();
            if (tekst.trimmed().isEmpty()) {
                bledy << nazwa + QStringLiteral(": no text");
                continue;
            }
            for (const QString &linia : tekst.split(QLatin1Char('\n'))) {
                const QString l = linia.trimmed();
                // A line that starts or ends with a comma, has a space before a comma, or is a
                // bare "NIP:" shows that an empty address part was printed.
                if (l.startsWith(QLatin1Char(',')) || l.endsWith(QLatin1Char(',')) || l.contains(QLatin1String(" ,")) ||
                    l == QLatin1String("NIP:"))
                    bledy << nazwa + QStringLiteral(": \"") + l + QLatin1Char('"');
            }
            // Templates whose names contain rozlicz, przedpl or historycznych are exempt from the
            // town-and-date check. The street check below applies to every template of the second
            // company.
            if (nazwa.startsWith(QLatin1String("tylko")) && !nazwa.contains(QLatin1String("rozlicz")) &&
                !nazwa.contains(QLatin1String("przedpl")) && !nazwa.contains(QLatin1String("historycznych")) &&
                !tekst.contains(QStringLiteral("Łódź, dnia ") + dzis))
                bledy << nazwa + QStringLiteral(": no \"Łódź, dnia\"");
            if (nazwa.startsWith(QLatin1String("tylko")) && !tekst.contains(QStringLiteral("Polna")))
                bledy << nazwa + QStringLiteral(": no street");
        }
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(QLatin1Char('\n'))));
    }

    // The central bank's rate-table number ("050/A/NBP/2025") stays on one line in the cell of
    // every template that prints it.
    void numerTabeliWJednejLinii()
    {
        QTemporaryDir folder;
        QStringList pliki;
        for (const QString &n : WszystkieSzablony()) {
            const Znaczniki z = CzytajZnaczniki(CzytajPlik(Szablon(n)));
            // Only templates that print a table number, as such or inside OpisNumer, are
            // converted.
            if (!z.pola.contains(QStringLiteral("NUMERTABELI")) && !z.pola.contains(QStringLiteral("OpisNumer")))
                continue;
            pliki << folder.filePath(n);
            QVERIFY(ZapiszPlik(pliki.constLast(), WypelnijOgolnie(n)));
        }
        // At least nine of the templates must print a table number, so the test cannot pass by
        // skipping them.
        QVERIFY(pliki.size() >= 9);
        QVERIFY(Konwertuj(pliki, QStringLiteral("pdf"), folder.path()));
        QStringList bledy;
        for (const QString &plik : pliki) {
            const QString tekst = TekstPdf(folder.filePath(QFileInfo(plik).completeBaseName() + QStringLiteral(".pdf")));
            // Without -layout, a number wrapped within its cell comes out in pieces on separate
            // lines and is not counted. Each of the two rows must show it whole at least once.
            const int calych = int(tekst.count(QStringLiteral("050/A/NBP/2025")));
            if (calych < 2)
                bledy << QFileInfo(plik).fileName() + QStringLiteral(": %1 of 2 rows show 050/A/NBP/2025 whole").arg(calych);
        }
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(QLatin1Char('\n'))));
    }

    void wartosciWTekscie()
    {
        // Dokumenty is called again for the sums, and each call returns the same rows.
        const auto rejestr = std::make_shared<TabelaRaportu>(TabelaRejestru(Dokumenty()));
        SumyRoznic sr = SumujRoznice(Dokumenty());
        const ZmienneRaportu zRejestru =
            Zmienne({{"RODZAJ", W::Tekst("zakupy")}, {"SUMADODATNIA", W::Tekst(TekstSumyDodatniej(sr.dodatnia))},
                     {"SUMAUJEMNA", W::Tekst(TekstSumyUjemnej(sr.ujemna))},
                     {"OKRES", W::Tekst("od: 01.03.2025 do: 31.03.2025")}, {"LICZBA", W::Liczba(2)}});
        // The 1250-grosz positive difference reads "+ 12,50 PLN" and the -320 one reads "- 3,20
        // PLN". This fixes both the sign and the format of the totals.
        QCOMPARE(zRejestru.value("SUMADODATNIA").NaTekst(), QStringLiteral("+ 12,50 PLN"));
        QCOMPARE(zRejestru.value("SUMAUJEMNA").NaTekst(), QStringLiteral("- 3,20 PLN"));

        SumyRoznic sa;
        // TabelaRozliczen fills sa through the pointer, and its differences feed SUMADODATNIA and
        // SUMAUJEMNA.
        const auto rozliczenia = std::make_shared<TabelaRaportu>(TabelaRozliczen(Rozliczenia(), &sa));
        const ZmienneRaportu zAnalit = Zmienne(
            {{"ZAKRESDAT", W::Tekst("Rozliczone w dniach od: 01.03.2025 do: 31.03.2025")},
             {"GRUPA", W::Tekst("Grupa dokumentów: ---- BRAK ----")},
             {"RODZAJ", W::Tekst("ZAKUPY -> Żółty Młyn -> Częściowo rozliczone")},
             {"SUMADODATNIA", W::Tekst(TekstSumyDodatniej(sa.dodatnia))},
             {"SUMAUJEMNA", W::Tekst(TekstSumyUjemnej(sa.ujemna))}, {"LICZBA", W::Liczba(2)}});
        const ZmienneRaportu zDok = Zmienne({{"ZAKRESDAT", W::Tekst("od: 01.03.2025 do: 31.03.2025")},
                                             {"RODZAJ", W::Tekst("SPRZEDAŻ")}, {"LICZBA", W::Liczba(2)}});

        SumyWyciagu sw, ss;
        // TabelaOperacji fills sw, and DodajSumyWyciagu then adds its totals to the variables
        // along with the row count 3.
        const auto wyciag = std::make_shared<TabelaRaportu>(TabelaOperacji(Operacje(3), true, false, &sw));
        ZmienneRaportu zWyciag = Zmienne(
            {{"WALUTA", W::Tekst("EUR")},
             {"RACHUNEK", W::Tekst("Rachunek EUR Bank Śląski 11 2222\r\nod: 01.03.2025 do: 31.03.2025\r\n"
                                   "Tylko WPŁATY\r\nO wartości od: 0,00 do: 999\u00a0999\u00a0999,00")},
             {"RODZAJ", W::Tekst("FIFO")}});
        DodajSumyWyciagu(zWyciag, sw, 3);
        // A separate pair of operations recomputed in the true form feeds the balance-in-PLN
        // template, with totals of its own in ss.
        QVector<WierszRachunku> otwarte = Operacje(2);
        for (auto &o : otwarte)
            ObliczPolaRachunku(o, true);
        const auto salda = std::make_shared<TabelaRaportu>(TabelaOperacji(otwarte, false, false, &ss));
        ZmienneRaportu zSalda = Zmienne({{"WALUTA", W::Tekst("EUR")}, {"RACHUNEK", W::Tekst("Rachunek EUR Bank Śląski")}});
        DodajSumyWyciagu(zSalda, ss, 2);

        // The seven templates the program fills. zestaw and zestawprzel share one table, while
        // zestnierozl and zestwszystkich each get their own copy of the hand-built one.
        const QList<Przypadek> przypadki{{"zestaw.rtf", zRejestru, rejestr},
                                         {"zestawprzel.rtf", zRejestru, rejestr},
                                         {"zestanalit.rtf", zAnalit, rozliczenia},
                                         {"zestnierozl.rtf", zDok, DokumentyRejestru()},
                                         {"zestwszystkich.rtf", zDok, DokumentyRejestru()},
                                         {"zestawyciag.rtf", zWyciag, wyciag},
                                         {"zestawsaldopln.rtf", zSalda, salda}};

        QTemporaryDir folder;
        QStringList pliki;
        for (const Przypadek &p : przypadki) {
            const QByteArray rtf = WypelnijSzablonRtf(CzytajPlik(Szablon(p.szablon)), p.szablon, p.zmienne, p.tabela.get());
            // No marker may be left after filling, checked on the RTF before LibreOffice sees it.
            QVERIFY(!rtf.contains("<<"));
            const QString plik = folder.filePath(p.szablon);
            QVERIFY(ZapiszPlik(plik, rtf));
            pliki << plik;
        }
        // The text filter with UTF-8 encoding, so Polish letters can be compared directly.
        QVERIFY(Konwertuj(pliki, QStringLiteral("txt:Text (encoded):UTF8"), folder.path()));

        for (const Przypadek &p : przypadki) {
            const QString tekst = QString::fromUtf8(CzytajPlik(folder.filePath(QFileInfo(p.szablon).completeBaseName() +
                                                                               QStringLiteral(".txt"))));
            // An empty or missing text file means the conversion did not produce this report.
            QVERIFY2(!tekst.isEmpty(), qPrintable(p.szablon));
            QVERIFY2(!tekst.contains(QLatin1String("<<")), qPrintable(p.szablon));
            const Znaczniki z = CzytajZnaczniki(CzytajPlik(Szablon(p.szablon)));
            QVERIFY(!z.pola.isEmpty());
            // qFail marks the test failed without leaving the lambda, so every missing value of
            // one template is reported. The check after the loops then stops the test.
            const auto sprawdz = [&](const QString &nazwa, const QString &wartosc) {
                for (const QString &wiersz : wartosc.split(QStringLiteral("\r\n")))
                    if (!tekst.contains(wiersz))
                        QTest::qFail(qPrintable(p.szablon + QStringLiteral(": ") + nazwa + QStringLiteral(" = \"") +
                                                wiersz + QStringLiteral("\" missing")),
                                     __FILE__, __LINE__);
            };
            for (const QString &n : z.zmienne) {
                // Every variable a template shows must be supplied by its case.
                QVERIFY2(p.zmienne.contains(n), qPrintable(p.szablon + QStringLiteral(": ") + n));
                sprawdz(n, p.zmienne.value(n).NaTekst());
            }
            const QStringList pola = p.tabela->Pola();
            // Every field of every row must appear, skipping LP. A field with no table column
            // falls back to the variable of the same name.
            for (int w = 0; w < p.tabela->IleWierszy(); ++w)
                for (const QString &n : z.pola) {
                    if (n == QLatin1String("LP"))
                        continue;
                    const int k = int(pola.indexOf(n));
                    sprawdz(n, k >= 0 ? p.tabela->Wartosc(w, k).NaTekst() : p.zmienne.value(n).NaTekst());
                }
            // Stops after the first template with failures, leaving the later ones unchecked.
            if (QTest::currentTestFailed())
                return;
        }
        // a sample of the exact texts: amounts to the grosz, Polish letters, escaped characters
        const QString zestaw = QString::fromUtf8(CzytajPlik(folder.filePath(QStringLiteral("zestaw.txt"))));
        // Non-breaking space grouping and a decimal comma: the 123456789-grosz NETTO of the first
        // document.
        QVERIFY(zestaw.contains(QStringLiteral("1\u00a0234\u00a0567,89")));
        // The braces and backslash of the name came through the RTF filling intact.
        QVERIFY(zestaw.contains(QStringLiteral("Zakład Gęśla Jaźń {A}\\B")));
        // FirmaNazwa1 and FirmaNazwa2 are printed joined by a space.
        QVERIFY(zestaw.contains(QStringLiteral("Kantor Żółw Sp. z o.o.")));
    }


    // The widest amounts a report takes (a hundred billion in a row, negative and with its
    // sign, its PLN value of twelve digits, a trillion in a total) and the column headings stay
    // whole on the page: no number and no heading word is broken across lines of its cell.
    void szerokieKwotyINaglowki()
    {
        const Money miliard = M(9999999999999);      // 99 999 999 999,99
        const Money dziesiec = M(99999999999999);    // 999 999 999 999,99
        // Every register row gets the extreme amounts on both sides and is recomputed, so the
        // derived PLN values reach twelve digits.
        QVector<WierszRejestru> dokumenty = Dokumenty();
        for (auto &d : dokumenty) {
            d.NETTO = -miliard;
            d.ROZLICZONE = -miliard + M(1);
            d.KURS = 98765;
            d.ROZNICADODATNIA = miliard;
            d.ROZNICAUJEMNA = -miliard;
            ObliczPolaRejestru(d);
        }
        const auto rejestr = std::make_shared<TabelaRaportu>(TabelaRejestru(dokumenty));
        const ZmienneRaportu zRejestru =
            Zmienne({{"RODZAJ", W::Tekst("zakupy")}, {"SUMADODATNIA", W::Tekst(TekstSumyDodatniej(dziesiec))},
                     {"SUMAUJEMNA", W::Tekst(TekstSumyUjemnej(-dziesiec))},
                     {"OKRES", W::Tekst("od: 01.03.2025 do: 31.03.2025")}, {"LICZBA", W::Liczba(2)}});
        QList<WierszRozliczenia> rozl = Rozliczenia();
        for (auto &r : rozl) {
            r.Netto = -miliard;
            r.KWOTA = -miliard;
            r.KursD = 42345; // a difference of 134,5 million
            TDataModule1::ibqRozliczenieCalcFields(r);
        }
        // No sums pointer is passed here, because the totals come from dziesiec instead.
        const auto rozliczenia = std::make_shared<TabelaRaportu>(TabelaRozliczen(rozl));
        const ZmienneRaportu zAnalit = Zmienne(
            {{"ZAKRESDAT", W::Tekst("Data od: 01.03.2025 do: 31.03.2025")}, {"GRUPA", W::Tekst("Grupa dokumentów: WSZYSTKIE")},
             {"RODZAJ", W::Tekst("ZAKUPY -> Wszyscy kontrahenci")},
             {"SUMADODATNIA", W::Tekst(TekstSumyDodatniej(dziesiec))},
             {"SUMAUJEMNA", W::Tekst(TekstSumyUjemnej(-dziesiec))}, {"LICZBA", W::Liczba(2)}});
        // A hand-built row with the extreme amount in every amount column and a rate of 123456 per
        // 100 units.
        const auto dok = std::make_shared<TabelaRaportu>(
            QStringList{"LP", "NUMER", "DATA", "TERMINPLATNOSCI", "DATAPRZELI", "NAZWA1", "IDKONTRAHENT", "KOD", "NETTO",
                        "KURS", "JEDNOSTKA", "NUMERTABELI", "ROZLICZONE", "POZOSTALO", "ROZNICADODATNIA", "ROZNICAUJEMNA"});
        dok->DodajWiersz({W::Liczba(1), W::Tekst("FZ 1/03/2025"), W::Data(QDate(2025, 3, 1)), W::Data(QDate(2025, 3, 31)),
                          W::Data(QDate(2025, 2, 28)), W::Tekst("Żółty Młyn"), W::Liczba(11), W::Tekst("EUR"),
                          W::Kwota(-miliard), W::Kurs(123456), W::Liczba(100), W::Tekst("041/A/NBP/2025"),
                          W::Kwota(-miliard), W::Kwota(-miliard), W::Kwota(miliard), W::Kwota(-miliard)});
        const ZmienneRaportu zDok = Zmienne({{"ZAKRESDAT", W::Tekst("od: 01.03.2025 do: 31.03.2025")},
                                             {"RODZAJ", W::Tekst("SPRZEDAŻ")}, {"LICZBA", W::Liczba(1)}});
        QVector<WierszRachunku> operacje = Operacje(2);
        for (auto &o : operacje) {
            (o.CREDIT ? o.CREDIT : o.DEBET) = miliard;
            o.DEBETROZLICZ = o.DEBET / 2;
            o.ROZNICADODATNIA = o.CREDIT ? -miliard : 0;
            o.SALDO = -miliard;
            ObliczPolaRachunku(o, false);
        }
        const auto wyciag = std::make_shared<TabelaRaportu>(TabelaOperacji(operacje, true, false));
        SumyWyciagu sw;
        // The totals are set to the widest value directly rather than summed, to test the width of
        // the total cells.
        sw.wplaty = sw.wyplaty = sw.plnWplat = sw.plnWyplat = sw.pozostalo = sw.plnPozostalo = dziesiec;
        sw.roznicePlus = dziesiec;
        sw.rozniceMinus = -dziesiec;
        ZmienneRaportu zWyciag = Zmienne({{"WALUTA", W::Tekst("EUR")}, {"RACHUNEK", W::Tekst("Rachunek EUR")},
                                          {"RODZAJ", W::Tekst("FIFO")}});
        DodajSumyWyciagu(zWyciag, sw, 2);
        // The same operations, recomputed in the true form, feed the balance template. The
        // statement table was already built from the false form.
        for (auto &o : operacje)
            ObliczPolaRachunku(o, true);
        const auto salda = std::make_shared<TabelaRaportu>(TabelaOperacji(operacje, false, false));
        ZmienneRaportu zSalda = Zmienne({{"WALUTA", W::Tekst("EUR")}, {"RACHUNEK", W::Tekst("Rachunek EUR")}});
        // The balance report reuses the same widest totals.
        DodajSumyWyciagu(zSalda, sw, 2);

        const QList<Przypadek> przypadki{{"zestaw.rtf", zRejestru, rejestr},
                                         {"zestawprzel.rtf", zRejestru, rejestr},
                                         {"zestanalit.rtf", zAnalit, rozliczenia},
                                         {"zestnierozl.rtf", zDok, dok},
                                         {"zestwszystkich.rtf", zDok, dok},
                                         {"zestawyciag.rtf", zWyciag, wyciag},
                                         {"zestawsaldopln.rtf", zSalda, salda}};
        QTemporaryDir folder;
        QStringList pliki;
        for (const Przypadek &p : przypadki) {
            const QString plik = folder.filePath(p.szablon);
            QVERIFY(ZapiszPlik(plik, WypelnijSzablonRtf(CzytajPlik(Szablon(p.szablon)), p.szablon, p.zmienne, p.tabela.get())));
            pliki << plik;
        }
        QVERIFY(Konwertuj(pliki, QStringLiteral("pdf"), folder.path()));

        QStringList wszystkieBledy;
        for (const Przypadek &p : przypadki) {
            const QString pdf = folder.filePath(QFileInfo(p.szablon).completeBaseName() + QStringLiteral(".pdf"));
            QString tekst = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                  QStringLiteral("-")});
            // Plain spaces, as in TekstPdf. calyWLinii converts the expected value in the same
            // way.
            tekst.replace(QChar(0xA0), QLatin1Char(' '));
            QVERIFY2(!tekst.isEmpty(), qPrintable(p.szablon));
            const QStringList linie = tekst.split(QLatin1Char('\n'));
            // True when the value appears whole within a single line of the PDF text. A number
            // wrapped in its cell is split across lines and fails.
            const auto calyWLinii = [&](const QString &wartosc) {
                const QString w = QString(wartosc).replace(QChar(0xA0), QLatin1Char(' '));
                for (const QString &l : linie)
                    if (l.contains(w))
                        return true;
                return false;
            };
            QStringList bledy;
            // every amount and rate of the rows, and every total, on one line
            const Znaczniki z = CzytajZnaczniki(CzytajPlik(Szablon(p.szablon)));
            const QStringList pola = p.tabela->Pola();
            for (int w = 0; w < p.tabela->IleWierszy(); ++w)
                for (const QString &n : z.pola) {
                    const int k = int(pola.indexOf(n));
                    if (k < 0)
                        continue;
                    const WartoscRaportu v = p.tabela->Wartosc(w, k);
                    // Amounts and rates by their kind, and also any non-empty field whose name
                    // starts with a lowercase 's'.
                    const bool kwota = v.rodzaj() == WartoscRaportu::Rodzaj::Kwota || v.rodzaj() == WartoscRaportu::Rodzaj::Kurs ||
                                       (n.startsWith(QLatin1Char('s')) && !v.NaTekst().isEmpty());
                    if (kwota && !calyWLinii(v.NaTekst()))
                        bledy << n + QStringLiteral(" \"") + v.NaTekst() + QLatin1Char('"');
                }
            // The totals are the variables whose names start with SUMA.
            for (const QString &n : z.zmienne)
                if (n.startsWith(QLatin1String("SUMA")) && !calyWLinii(p.zmienne.value(n).NaTekst()))
                    bledy << n + QStringLiteral(" \"") + p.zmienne.value(n).NaTekst() + QLatin1Char('"');
            // every word of every column heading whole
            static const QRegularExpression odstep(QStringLiteral("\\s+"));
            // Every word of every bold heading cell must appear as a separate word of the PDF
            // text. A heading word broken across lines shows up only in pieces.
            const QStringList slowa = tekst.split(odstep, Qt::SkipEmptyParts);
            for (const QString &naglowek : Naglowki(CzytajPlik(Szablon(p.szablon))))
                for (const QString &s : naglowek.split(odstep, Qt::SkipEmptyParts))
                    if (!slowa.contains(s))
                        bledy << QStringLiteral("heading word ") + s;
            // Faults are grouped by template, and all templates are checked before the single
            // verdict.
            if (!bledy.isEmpty())
                wszystkieBledy << p.szablon + QStringLiteral(": ") + bledy.join(QStringLiteral(", "));
        }
        QVERIFY2(wszystkieBledy.isEmpty(), qPrintable(wszystkieBledy.join(QLatin1Char('\n'))));
    }

    // 100 operations on the widest template: every page has the column headings and its page
    // number, every row is there once, and no word runs past the page's margins.
    void pdfStuWierszy()
    {
        SumyWyciagu s;
        // The true, false form used for the statement, with the sums collected in s for the
        // totals.
        const TabelaRaportu t = TabelaOperacji(Operacje(100), true, false, &s);
        ZmienneRaportu z = Zmienne({{"WALUTA", W::Tekst("EUR")},
                                    {"RACHUNEK", W::Tekst("Rachunek EUR Bank Śląski\r\nod: 01.03.2025 do: 31.03.2025")},
                                    {"RODZAJ", W::Tekst("FIFO")}});
        DodajSumyWyciagu(z, s, 100);
        const QString nazwa = QStringLiteral("zestawyciag.rtf");
        QTemporaryDir folder;
        const QString rtf = folder.filePath(QStringLiteral("zestawienie100.rtf"));
        // Named zestawienie100.rtf, so the conversion writes zestawienie100.pdf next to it.
        QVERIFY(ZapiszPlik(rtf, WypelnijSzablonRtf(CzytajPlik(Szablon(nazwa)), nazwa, z, &t)));
        QVERIFY(Konwertuj({rtf}, QStringLiteral("pdf"), folder.path()));
        const QString pdf = folder.filePath(QStringLiteral("zestawienie100.pdf"));
        QVERIFY(QFile::exists(pdf));

        const QString info = Uruchom(QStringLiteral("pdfinfo"), {pdf});
        // The page count comes from pdfinfo. A missing match yields 0 and fails the range check.
        const int strony = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(strony >= 3 && strony <= 8, qPrintable(info));
        // pdfinfo reports the size in points. 841.89 by 595.28 is A4 landscape, and the prefix
        // "595." tolerates the decimals.
        QVERIFY(info.contains(QLatin1String("841.89 x 595.")));   // A4 landscape

        QString wszystko;
        // Page by page with -layout. Each page must repeat the column headings and carry its own
        // "strona n z N".
        for (int n = 1; n <= strony; ++n) {
            const QString strona = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                                         QString::number(n), QStringLiteral("-layout"),
                                                                         QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                         QStringLiteral("-")});
            QVERIFY2(strona.contains(QStringLiteral("Wartość PLN")) && strona.contains(QStringLiteral("Wypłata")),
                     qPrintable(QStringLiteral("no headings on page %1").arg(n)));
            QVERIFY(strona.contains(QStringLiteral("strona %1 z %2").arg(n).arg(strony)));
            wszystko += strona;
        }
        for (int i = 1; i <= 100; ++i)
            QCOMPARE(wszystko.count(QStringLiteral("WB %1/2025").arg(i)), 1);
        // Row 0's debit, accepted with either non-breaking or plain spaces, since this -layout
        // text is not normalised.
        QVERIFY(wszystko.contains(QStringLiteral("999 999 999,99").replace(QLatin1Char(' '), QChar(0xA0))) ||
                wszystko.contains(QStringLiteral("999 999 999,99")));

        // every word inside the margins (1.5 cm each side of 841.89 pt)
        const QString bbox = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // -bbox lists each word with its box in points. Only the left and right edges are
        // captured.
        static const QRegularExpression slowo(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
        int slow = 0;
        for (auto it = slowo.globalMatch(bbox); it.hasNext(); ++slow) {
            const auto m = it.next();
            // 1.5 cm is 42.5 pt, and one point of slack is allowed on each side. The right limit
            // is therefore 841.89 - 42.5 + 1 = 800.39.
            QVERIFY2(m.captured(1).toDouble() >= 42.5 - 1.0 && m.captured(2).toDouble() <= 841.89 - 42.5 + 1.0,
                     qPrintable(m.captured(0)));
        }
        // A lower bound on the word count, so an empty bbox output cannot pass the loop above
        // unchecked.
        QVERIFY(slow > 1000);

        // the first two pages for a reviewer's eyes
        const QString obraz = QCoreApplication::applicationDirPath() + QStringLiteral("/zestawienie100");
        Uruchom(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("2"), pdf, obraz});
        // QFile::copy does not overwrite, so a PDF already at that path from an earlier run stays.
        // The result is not checked.
        QFile::copy(pdf, obraz + QStringLiteral(".pdf"));
    }
};

// A main with QCoreApplication and no GUI, which applicationDirPath in pdfStuWierszy needs.
QTEST_GUILESS_MAIN(TestSzablonyRaportow)
#include "tst_szablonyraportow.moc"
