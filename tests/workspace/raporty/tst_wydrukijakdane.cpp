// Every report and both exports, each produced through the main window's own command, print
// what the database holds: names with "&", a leading "=", quotes, Polish letters and a second
// line come out exactly as typed (RTF read back as text by LibreOffice, the workbooks by
// python3-xlrd), and every column of every report fits its page with the widest amounts
// (the PDF read back by pdftotext: no word past a margin, no amount broken across lines).
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Main/Main.h"
#include "NagranaPowloka.h"
#include "Przelewy/Historyczne_Wex.h"
#include "Raporty/OpcjeRaportow_Wex.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The names as typed: a leading "=", "&", straight and Polish quotes, Polish letters; the
// company and the contractor with a second line.
const QString FirmaN1 = QStringLiteral("=Biuro \"Księga\" & Syn");
const QString FirmaN2 = QStringLiteral("Wójcik-Źrebiec & Co „Łódź”");
const QString KontrN1 = QStringLiteral("=Zakład \"Ósemka\" & Źrebię");
const QString KontrN2 = QStringLiteral("Przedsiębiorstwo „Łoś” & Syn");
const QString Kod = QStringLiteral("=&Ż");
const QString Grupa = QStringLiteral("=Usługi \"A&B\" źródło");
const QString Bank = QStringLiteral("mBank S.A. Oddział & Co „Śródmieście” Łódź");
const QString NumerRach = QStringLiteral("61109010140000071219812874");
const QString NumerDok = QStringLiteral("=FV \"1\" & Ż/2025");
const QString NumerZal = QStringLiteral("=ZAL \"1\" & Ż");
const QString NumerWpl = QStringLiteral("=WB \"1\" & Ś");
const QString NumerWyp = QStringLiteral("=WB \"2\" & Ś");
const QString NumerWpl2 = QStringLiteral("=WB \"3\" & Ś");
const QString Opis = QStringLiteral("=opłata \"SEPA\" & prowizja");

// The contractor as the reports print it: both name lines joined by one space, so a text check
// against it needs the two lines on one line of the report's text.
QString Kontrahent() { return KontrN1 + QLatin1Char(' ') + KontrN2; }
// The account line that the statement and historic-rate reports print: the currency code, an
// arrow, the bank, then the account number.
QString Rachunek() { return Kod + QStringLiteral(" -> ") + Bank + QLatin1Char(' ') + NumerRach; }

// The widest amount of a row: 99 999 999 999,99 (at the rate 4,5 its PLN value has twelve digits).
const QString D = QStringLiteral("99999999999.99");

// Builds the SQL seed by replacing the template's %-placeholders with the values above, each
// apostrophe doubled. Every amount is D, so each amount column holds the widest figure somewhere.
// Rows 20 to 22 are operations on account 1, row 30 is the invoice, row 40 settles it by operation
// 20, and row 41 carries the number the prepayment report must show.
QString Dane()
{
    QString s = QStringLiteral(R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP)
  VALUES (1, '%FN1', '%FN2', 'Świętokrzyska', '12/3', 'Łódź', '90-001', '725-123-45-67');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (900, '%KOD', 'waluta próbna');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, '%GRUPA');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (10, '%KN1', '%KN2', '5260250274', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (1, 1, 900, '%BANK', '%NRRACH', '2024-12-01', 0, 0, 0, 1);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, TERMINPLATNOSCI, NETTO, ROZLICZONE, KURS,
                     JEDNOSTKA, IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA, NUMERTABELI, IDGRUPA)
  VALUES (30, 0, 1, '%NRDOK', '2025-01-10', '2025-01-09', '2025-02-10', %D, 1, 4.5, 1, 900, 10, 0, %D, -%D,
          '005/A/NBP/2025', 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT,
                      SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ,
                      OPIS, NUMERTABELI, ROZNICADODATNIA, RAVG, HISTORAVG)
  VALUES (20, 1, 1, 10, 900, '%NRWPL', '2025-01-15', '2025-01-14', %D, 0, %D, %D, 0, 4.5, 1, 'Y', 0, %D, '%OPIS',
          '005/A/NBP/2025', 0, %D, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT,
                      SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ,
                      OPIS, NUMERTABELI, ROZNICADODATNIA, RAVG, HISTORAVG)
  VALUES (21, 1, 1, 10, 900, '%NRWYP', '2025-01-16', '2025-01-15', 0, %D, 0, 0, %D, 4.5, 1, 'Y', 0, 0, '%OPIS',
          '005/A/NBP/2025', %D, -%D, 4.5);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT,
                      SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ,
                      OPIS, NUMERTABELI, ROZNICADODATNIA, RAVG, HISTORAVG)
  VALUES (22, 1, 1, 10, 900, '%NRWPL2', '2025-01-20', '2025-01-19', %D, 0, %D, 0, 0, 4.5, 1, 'Y', 0, 0, '%OPIS',
          '005/A/NBP/2025', 0, 0, 0);
INSERT INTO HISTORYCZNE (IDHISTORYCZNE, IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, OPIS)
  VALUES (50, 21, 900, '%NRWPL', '2025-01-15', %D, 4.5, 1, '005/A/NBP/2025', '2025-01-14', '%OPIS');
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA,
                         IDKONTRAHENT, KOREKTAPLN, ODIDRACHUNEK, NUMERTABELI)
  VALUES (40, 30, '%NRWPL', %D, 900, 4.3, 1, '2025-01-15', 1, 10, 0, 20, '005/A/NBP/2025');
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, DATAROZLICZENIA, IDFIRMA,
                         IDKONTRAHENT, KOREKTAPLN, NUMERTABELI)
  VALUES (41, 1, '%NRZAL', %D, 900, 4.2, 1, '2025-01-05', 1, 10, 0, '004/A/NBP/2025');
)");
    // Doubles every apostrophe, because in an SQL string literal '' stands for one quote: a'b is
    // written 'a''b'.
    const auto sql = [](const QString &t) { return QString(t).replace(QLatin1Char('\''), QStringLiteral("''")); };
    // %NRWPL2 is listed before %NRWPL. Replacing the shorter placeholder first would turn every
    // %NRWPL2 into NumerWpl followed by a stray 2.
    const QList<std::pair<const char *, QString>> podstawienia{
        {"%FN1", FirmaN1}, {"%FN2", FirmaN2},   {"%KOD", Kod},          {"%GRUPA", Grupa},   {"%KN1", KontrN1},
        {"%KN2", KontrN2}, {"%BANK", Bank},     {"%NRRACH", NumerRach}, {"%NRDOK", NumerDok}, {"%NRWPL2", NumerWpl2},
        {"%NRWPL", NumerWpl}, {"%NRWYP", NumerWyp}, {"%NRZAL", NumerZal}, {"%OPIS", Opis},   {"%D", D}};
    for (const auto &p : podstawienia)
        s.replace(QLatin1String(p.first), sql(p.second));
    return s;
}

// Converts the files with one LibreOffice of a profile in `profil` into `format`.
bool Konwertuj(const QStringList &pliki, const QString &format, const QString &folder, const QString &profil)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Makes one soffice call for all files. -env:UserInstallation points at the given profile
    // folder as a file URL. Each output keeps its input's base name with the format's extension,
    // written into folder.
    p.start(QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                        folder} +
                pliki);
    // Allows up to five minutes for the whole batch. Returns false when the run times out or exits
    // non-zero; the merged output is never read.
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

// Runs a program and returns its standard output as UTF-8 after waiting up to two minutes. The
// exit code is not checked, so a failure shows only as empty or short output, which the caller's
// own checks must catch.
QString Uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every cell of the first sheet: [row][column] = [type, value].
const char *SkryptXlrd = R"PY(
import json, sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[[s.cell(r, c).ctype, s.cell(r, c).value] for c in range(s.ncols)] for r in range(s.nrows)]))
)PY";

// The amounts of a text (NBSP read as a space), with their sign: "- 1 234,56", "12,3456" (the
// decimal separator is the system's).
QStringList Kwoty(QString tekst)
{
    // Thousands groups may come with U+00A0. Folding it into a plain space gives the pattern, and
    // the comparison between text and PDF, one form to see.
    tekst.replace(QChar(0xA0), QLatin1Char(' '));
    // An amount is an optional sign with at most one space, one to three digits, further groups of
    // three after single spaces, then a comma or dot and two to four decimals. The lookarounds
    // refuse a start or end inside a longer number: "- 1 234,56" and "12,3456" match whole,
    // "1234,56" and "1,234,56" yield nothing.
    static const QRegularExpression kwota(QStringLiteral("(?<![\\d,.])(?:[-+] ?)?\\d{1,3}(?: \\d{3})*[,.]\\d{2,4}(?![\\d,.])"));
    QStringList wynik;
    for (auto it = kwota.globalMatch(tekst); it.hasNext();)
        wynik << it.next().captured(0);
    return wynik;
}

// A margin of the RTF in twips: the section's value when it has one, else the document's.
int Margines(const QByteArray &rtf, const char *strona)
{
    // The section's \marg?sxn is tried first because it overrides the document's \marg? for the
    // page. Both values are in twips.
    const QRegularExpression sekcja(QStringLiteral("\\\\marg%1sxn(\\d+)").arg(QLatin1String(strona)));
    const QRegularExpression dokument(QStringLiteral("\\\\marg%1(\\d+)").arg(QLatin1String(strona)));
    // Latin-1 maps each byte to one character, and the control words searched for are plain ASCII.
    const QString t = QString::fromLatin1(rtf);
    const auto s = sekcja.match(t);
    if (s.hasMatch())
        return s.captured(1).toInt();
    const auto d = dokument.match(t);
    // 1800 twips is the RTF default margin, used when neither form is present. For example, a lone
    // \margl1134 gives 1134.
    return d.hasMatch() ? d.captured(1).toInt() : 1800;
}

} // namespace

// The reports are produced once in initTestCase, and the later slots only read what it leaves.
// That is the RTF copies with their .txt and .pdf conversions in m_wyniki, the workbook cells in
// m_arkusze and the recorded message boxes in m_komunikaty.
class TestWydrukiJakDane : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;
    // m_wyniki keeps every output under its final name. m_profil is the LibreOffice profile folder
    // that both conversion runs share.
    QTemporaryDir m_wyniki, m_profil;
    QStringList m_rtf;                    // the reports under their templates' names
    QHash<QString, QJsonArray> m_arkusze; // "operacje", "dokumenty"
    QList<ZapisanyKomunikat> m_komunikaty;

    // Copies one output into m_wyniki as jako. Any earlier copy is removed first because
    // QFile::copy does not overwrite an existing file. Only .rtf copies are queued for conversion.
    void Zachowaj(const QString &plik, const QString &jako)
    {
        const QString cel = m_wyniki.filePath(jako);
        QFile::remove(cel);
        QVERIFY2(QFile::copy(plik, cel), qPrintable(plik));
        if (jako.endsWith(QLatin1String(".rtf")))
            m_rtf << cel;
        QFile::remove(plik); // the next report of the same output name is its own
    }
    // Reports land in FolderWydrukow under their output names, and templates can share one:
    // Zestawienie.rtf serves three reports. That is why each report is saved right after its
    // command.
    void ZachowajRaport(const QString &plik, const QString &szablon)
    {
        Zachowaj(QDir(FolderWydrukow).filePath(plik), szablon);
    }

    // Builds a main window in view widok with Dzisiaj pinned to a fixed day, so date-derived
    // values repeat on every run. Views other than rrRachunki also get a fixed report date in
    // dtpData.
    std::unique_ptr<TfrmMain> Okno(int widok)
    {
        TrybPracy = widok;
        auto o = std::make_unique<TfrmMain>();
        o->Dzisiaj = [] { return QDate(2025, 2, 10); };
        if (widok != rrRachunki)
            o->dtpData->setDate(QDate(2025, 1, 31));
        o->OtworzBiezacyWidok();
        o->UstawUkladWidoku();
        o->show();
        return o;
    }

    QString Tekst(const QString &szablon) const
    {
        // LibreOffice names the text conversion after the RTF's base name, so zestaw.rtf is read
        // back from zestaw.txt in m_wyniki.
        return QString::fromUtf8(CzytajPlik(m_wyniki.filePath(QFileInfo(szablon).completeBaseName() + QStringLiteral(".txt"))));
    }

private slots:
    // Writes every report and both exports through the window's commands, then reads them
    // back: the reports as text and as PDF (two LibreOffice runs for all), the workbooks.
    void initTestCase()
    {
        // The Polish locale gives the decimal comma and the date format that the expected strings
        // use, such as "(10.01.2025)".
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dane = std::make_unique<DaneTestowe>(Dane());
        UstawGlobalneProgramu(m_dane->dom());
        // Templates are read from the source tree's Resources/raporty, and outputs go to a wydruki
        // folder under the test data's home.
        FolderProgramu = QStringLiteral(QX_SOURCE_DIR "/Resources/raporty/");
        FolderWydrukow = m_dane->dom().sciezka(QStringLiteral("wydruki"));
        QDir().mkpath(FolderWydrukow);
        // These are the globals the reports read: no network location, company 1, account 1, and
        // neither PDF nor direct printing, so each report is left as an RTF file.
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        WydrukDoPDF = WydrukBezposredni = false;
        TrybSaldaPLN = false;

        // k records every message box and hands out answers queued with odpowiedz.
        SkryptowaneKomunikaty k;
        NagranaPowloka powloka;
        // The settlement-window hooks are saved here and restored after the reports. For this run
        // the print question answers neither direct nor PDF and returns true.
        const OknaRozliczen okna = OknaRozliczen_();
        OknaRozliczen_().PytanieOWydruk = [](const QString &, bool &bezposredni, bool &pdf) {
            bezposredni = pdf = false;
            return true;
        };
        // every dialog the commands open, answered as a user would
        OdpowiadajNaOknaModalne([](QWidget *w) {
            // The print question presses bbtnPodglad. Group Grupa is picked so that zestaw and
            // zestanalit print the group line.
            if (auto *p = qobject_cast<TfrmPytanieWydruk *>(w)) {
                p->bbtnPodglad->click();
            } else if (auto *d = qobject_cast<TfrmEditPelneZestawienie *>(w)) {
                d->cbGrupa->setCurrentIndex(d->cbGrupa->findText(Grupa));
                d->bbtnOK->click();
            } else if (auto *d = qobject_cast<TfrmEditNierozliczonych *>(w)) {
                d->bbtnOK->click();
            } else if (auto *d = qobject_cast<TfrmWyciagZestawienie *>(w)) {
                // The statement covers the whole month with rbAVG checked.
                d->dtpDataPoczatkowa->setDate(QDate(2025, 1, 1));
                d->dtpDataKoncowa->setDate(QDate(2025, 1, 31));
                d->rbAVG->setChecked(true);
                d->bbtnOK->click();
            } else if (auto *d = qobject_cast<TfrmEditEksportOperacji *>(w)) {
                d->dtpDataPoczatkowa->setDate(QDate(2025, 1, 1));
                d->dtpDataKoncowa->setDate(QDate(2025, 1, 31));
                d->bbtnOK->click();
            } else if (auto *r = qobject_cast<TfrmRozliczenie *>(w)) {
                // The settlement windows print their report, then close with reject, since only
                // the report is wanted.
                r->actDrukuj->trigger();
                r->reject();
            } else if (auto *r = qobject_cast<TfrmRozliczenieOdRachunek *>(w)) {
                r->DrukujClick();
                r->reject();
            } else if (auto *h = qobject_cast<TfrmHistoryczne *>(w)) {
                h->DrukujKursyHistoryczne(QStringLiteral("zestawkursowhistorycznych.rtf"),
                                          QStringLiteral("KursyHistoryczne.rtf"));
                h->reject();
            }
        });
        {
            // The sales view writes the five summaries. It then writes the document's settlement
            // and prepayment reports, then the document export.
            auto o = Okno(rrSprzedaz);
            QCOMPARE(FirmaNazwa1, FirmaN1);
            QCOMPARE(FirmaNazwa2, FirmaN2);
            o->Akcja(QStringLiteral("actDrukuj"))->trigger();
            ZachowajRaport(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestaw.rtf"));
            o->Akcja(QStringLiteral("actZestawieniePrzeliczen"))->trigger();
            ZachowajRaport(QStringLiteral("ZestawieniePrzeliczen.rtf"), QStringLiteral("zestawprzel.rtf"));
            o->Akcja(QStringLiteral("actZestawienieAnalityczne"))->trigger();
            ZachowajRaport(QStringLiteral("ZestawienieAnalityczne.rtf"), QStringLiteral("zestanalit.rtf"));
            o->Akcja(QStringLiteral("actZestawienieNierozliczonych"))->trigger();
            ZachowajRaport(QStringLiteral("ZestawienieNierozliczonych.rtf"), QStringLiteral("zestnierozl.rtf"));
            o->Akcja(QStringLiteral("actZestawienieWszystkich"))->trigger();
            ZachowajRaport(QStringLiteral("ZestawienieWszystkich.rtf"), QStringLiteral("zestwszystkich.rtf"));
            // The settlement and prepayment reports are of the current document, so invoice 30
            // must be reached first, or the setup stops here.
            QVERIFY(o->PrzejdzDoDokumentu(30));
            o->Akcja(QStringLiteral("actRozliczenie"))->trigger();
            ZachowajRaport(QStringLiteral("Rozliczenie.rtf"), QStringLiteral("rozlicz.rtf"));
            o->Akcja(QStringLiteral("actPrzedplaty"))->trigger();
            ZachowajRaport(QStringLiteral("Przedplaty.rtf"), QStringLiteral("przedpl.rtf"));
            // Queues Yes for the question that the document export asks.
            k.odpowiedz(KomunikatIdTak);
            o->Akcja(QStringLiteral("actEksportRachunkow"))->trigger();
            // Both exports write EksportZestawRach.xls in FolderRoboczy, so each is kept under its
            // own name straight away.
            Zachowaj(FolderRoboczy + QStringLiteral("/EksportZestawRach.xls"), QStringLiteral("dokumenty.xls"));
        }
        {
            auto o = Okno(rrRachunki);
            o->Akcja(QStringLiteral("actDrukujWyciag"))->trigger();
            ZachowajRaport(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestawyciag.rtf"));
            // Operation 20 is the one that settled the invoice (settlement 40), so its settlement
            // report lists the invoice. Operation 21 carries the historic-rate row 50.
            QVERIFY(o->PrzejdzDoOperacji(20));
            o->Akcja(QStringLiteral("actRozliczenia"))->trigger();
            ZachowajRaport(QStringLiteral("RozliczenieOdOperacji.rtf"), QStringLiteral("rozliczodoper.rtf"));
            QVERIFY(o->PrzejdzDoOperacji(21));
            o->Akcja(QStringLiteral("actHistoryczne"))->trigger();
            ZachowajRaport(QStringLiteral("KursyHistoryczne.rtf"), QStringLiteral("zestawkursowhistorycznych.rtf"));
            o->Akcja(QStringLiteral("actEksportOperacji"))->trigger();
            Zachowaj(FolderRoboczy + QStringLiteral("/EksportZestawRach.xls"), QStringLiteral("operacje.xls"));
            // With the PLN balance mode on, the statement is printed again as zestawsaldopln.rtf.
            // A second trigger follows, after that report.
            o->Akcja(QStringLiteral("actSaldoPLN"))->trigger();
            QVERIFY(TrybSaldaPLN);
            o->Akcja(QStringLiteral("actDrukujWyciag"))->trigger();
            ZachowajRaport(QStringLiteral("Zestawienie.rtf"), QStringLiteral("zestawsaldopln.rtf"));
            o->Akcja(QStringLiteral("actSaldoPLN"))->trigger();
        }
        // The modal answers stop and the hooks are restored before the conversions, so no later
        // slot runs under them.
        ZatrzymajOdpowiadanie();
        OknaRozliczen_() = okna;
        m_komunikaty = k.komunikaty();
        // Seven reports come from the sales view and four from the accounts view; the two
        // workbooks are not counted.
        QCOMPARE(m_rtf.size(), 11);

        // One LibreOffice run per format covers all eleven files: UTF-8 text for the value checks
        // and PDF for the layout checks.
        QVERIFY(Konwertuj(m_rtf, QStringLiteral("txt:Text (encoded):UTF8"), m_wyniki.path(), m_profil.path()));
        QVERIFY(Konwertuj(m_rtf, QStringLiteral("pdf"), m_wyniki.path(), m_profil.path()));
        // Each workbook's first sheet is read by xlrd and comes back as a JSON array. A Python
        // error fails the setup with its stderr.
        for (const char *arkusz : {"operacje", "dokumenty"}) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(SkryptXlrd), m_wyniki.filePath(QLatin1String(arkusz) + QStringLiteral(".xls"))});
            QVERIFY(p.waitForFinished(120000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            m_arkusze.insert(QLatin1String(arkusz), QJsonDocument::fromJson(p.readAllStandardOutput()).array());
        }
    }

    void cleanupTestCase()
    {
        ZatrzymajOdpowiadanie();
        // with QX_RAPORTY_DO the reports, their texts, PDFs and workbooks are kept there for a look
        const QString do_ = qEnvironmentVariable("QX_RAPORTY_DO");
        // Copies happen only when QX_RAPORTY_DO names a folder. Files already there are removed
        // first, because QFile::copy won't overwrite.
        if (!do_.isEmpty()) {
            QDir().mkpath(do_);
            for (const QString &plik : QDir(m_wyniki.path()).entryList(QDir::Files)) {
                QFile::remove(QDir(do_).filePath(plik));
                QFile::copy(m_wyniki.filePath(plik), QDir(do_).filePath(plik));
            }
        }
        m_dane.reset();
    }

    // Nothing went wrong on the way: the only boxes are the export's question and the PLN
    // balance's information.
    void bezBledow()
    {
        // Any recorded box with the flag bit of value 16 set fails the test, and its text is
        // shown.
        for (const ZapisanyKomunikat &k : std::as_const(m_komunikaty))
            QVERIFY2((k.flagi & 16) == 0, qPrintable(k.tekst));
    }

    // Each value a report or an export prints, against the data it comes from.
    void wartosciJakWDanych_data()
    {
        QTest::addColumn<QString>("plik");
        QTest::addColumn<QString>("wartosc");
        QTest::addColumn<int>("wiersz"); // a workbook's cell; -1: anywhere in the report's text
        QTest::addColumn<int>("kolumna");

        // Every report gets four rows: the encoding row (empty value), both company lines and the
        // currency code.
        const QStringList wszystkie{"zestaw.rtf",         "zestawprzel.rtf", "zestanalit.rtf",   "zestnierozl.rtf",
                                    "zestwszystkich.rtf", "zestawyciag.rtf", "zestawsaldopln.rtf", "rozlicz.rtf",
                                    "przedpl.rtf",        "rozliczodoper.rtf", "zestawkursowhistorycznych.rtf"};
        // Adds a text row. A row and column of -1 make the check search the report's whole text.
        const auto w = [](const QString &plik, const char *co, const QString &wartosc) {
            QTest::addRow("%s %s", qPrintable(plik), co) << plik << wartosc << -1 << -1;
        };
        for (const QString &p : wszystkie) {
            w(p, "cp1250, bez podwojonych &", QString());
            w(p, "firma (1)", FirmaN1);
            w(p, "firma (2)", FirmaN2);
            w(p, "waluta", Kod);
        }
        // The contractor is expected in every report except the document's settlement report and
        // the historic rates.
        for (const char *p : {"zestaw.rtf", "zestawprzel.rtf", "zestanalit.rtf", "zestnierozl.rtf", "zestwszystkich.rtf",
                              "zestawyciag.rtf", "zestawsaldopln.rtf", "przedpl.rtf", "rozliczodoper.rtf"})
            w(QLatin1String(p), "kontrahent", Kontrahent());
        for (const char *p : {"zestawyciag.rtf", "zestawsaldopln.rtf", "zestawkursowhistorycznych.rtf"})
            w(QLatin1String(p), "rachunek", Rachunek());
        w(QStringLiteral("zestaw.rtf"), "grupa", Grupa);
        w(QStringLiteral("zestanalit.rtf"), "grupa", QStringLiteral("Grupa dokumentów: ") + Grupa);
        for (const char *p : {"zestaw.rtf", "zestawprzel.rtf", "zestanalit.rtf", "zestnierozl.rtf", "zestwszystkich.rtf"})
            w(QLatin1String(p), "dokument", NumerDok);
        w(QStringLiteral("rozlicz.rtf"), "tytuł", QStringLiteral("Rozliczenia dokumentu ") + NumerDok);
        w(QStringLiteral("rozliczodoper.rtf"), "dokument", NumerDok + QStringLiteral(" (10.01.2025)"));
        w(QStringLiteral("rozliczodoper.rtf"), "tytuł",
          QStringLiteral("Lista rozliczeń wykonanych za pomocą operacji bankowej ") + NumerWpl);
        w(QStringLiteral("przedpl.rtf"), "przedpłata", NumerZal);
        w(QStringLiteral("zestawyciag.rtf"), "operacja", NumerWyp);
        w(QStringLiteral("zestawyciag.rtf"), "opis", Opis + QStringLiteral(" (005/A/NBP/2025)"));
        w(QStringLiteral("zestawsaldopln.rtf"), "operacja", NumerWpl2);
        w(QStringLiteral("zestawkursowhistorycznych.rtf"), "tytuł", QStringLiteral("Kursy historyczne dla: ") + NumerWyp);
        w(QStringLiteral("zestawkursowhistorycznych.rtf"), "warstwa", NumerWpl);
        w(QStringLiteral("zestawkursowhistorycznych.rtf"), "opis", Opis);

        // the workbooks: a text cell each, the contractor's first line as the exports take it
        const auto x = [](const char *plik, const char *co, const QString &wartosc, int wiersz, int kolumna) {
            QTest::addRow("%s %s", plik, co) << QString::fromLatin1(plik) << wartosc << wiersz << kolumna;
        };
        x("operacje", "operacja", NumerWpl, 2, 1);
        x("operacje", "kontrahent", KontrN1, 2, 14);
        x("operacje", "opis", Opis, 2, 15);
        x("operacje", "operacja (3)", NumerWpl2, 4, 1);
        x("dokumenty", "dokument", NumerDok, 2, 1);
        x("dokumenty", "waluta", Kod, 2, 4);
        x("dokumenty", "kontrahent", KontrN1, 2, 11);
    }

    void wartosciJakWDanych()
    {
        QFETCH(QString, plik);
        QFETCH(QString, wartosc);
        QFETCH(int, wiersz);
        QFETCH(int, kolumna);
        if (wiersz < 0) {
            const QString tekst = Tekst(plik);
            QVERIFY2(!tekst.isEmpty(), qPrintable(plik));
            // An empty value selects the encoding check instead of a search.
            if (wartosc.isEmpty()) {
                // no name's "&" doubled as a widget shows it, every Polish letter a cp1250 byte
                QVERIFY2(!tekst.contains(QLatin1String("&&")), qPrintable(tekst));
                const QByteArray rtf = CzytajPlik(m_wyniki.filePath(plik));
                QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
                QVERIFY2(!QRegularExpression(QStringLiteral("\\\\u-?\\d")).match(QString::fromLatin1(rtf)).hasMatch(),
                         qPrintable(plik));
            } else {
                QVERIFY2(tekst.contains(wartosc), qPrintable(QStringLiteral("\"%1\" not in:\n%2").arg(wartosc, tekst)));
            }
            return;
        }
        // Each cell from the xlrd script is [type, value]. Type 1 is xlrd's text cell.
        const QJsonArray komorka = m_arkusze.value(plik).at(wiersz).toArray().at(kolumna).toArray();
        QCOMPARE(komorka.at(0).toInt(), 1); // text, never a formula or a number
        QCOMPARE(komorka.at(1).toString(), wartosc);
    }

    // Every column of every report on its page, in the report's orientation: no word past a
    // margin, and every amount the report holds printed whole on one line.
    void kolumnyNaStronie_data()
    {
        QTest::addColumn<QString>("szablon");
        QTest::addColumn<bool>("poziomo");
        for (const char *p : {"zestaw.rtf", "zestawprzel.rtf", "zestanalit.rtf", "zestnierozl.rtf", "zestwszystkich.rtf",
                              "zestawyciag.rtf", "zestawsaldopln.rtf", "rozlicz.rtf", "przedpl.rtf", "rozliczodoper.rtf"})
            QTest::newRow(p) << QString::fromLatin1(p) << true;
        // The historic-rate report is the only one expected in portrait.
        QTest::newRow("zestawkursowhistorycznych.rtf") << QStringLiteral("zestawkursowhistorycznych.rtf") << false;
    }

    void kolumnyNaStronie()
    {
        QFETCH(QString, szablon);
        QFETCH(bool, poziomo);
        const QString pdf = m_wyniki.filePath(QFileInfo(szablon).completeBaseName() + QStringLiteral(".pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        const QByteArray rtf = CzytajPlik(m_wyniki.filePath(szablon));
        // Converts twips to points at 20 twips per point, so the default 1800 gives 90 pt.
        const double lewy = Margines(rtf, "l") / 20.0, prawy = Margines(rtf, "r") / 20.0;

        // the words of every page with their places; a run of words a blank apart (less than
        // 3 pt: the gap between two cells is at least their two paddings) is one cell's line
        const QString bbox = Uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // pdftotext -bbox writes XHTML with one page element per page and one word element per
        // word. Coordinates are in points from the page's top left.
        static const QRegularExpression strona(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
        static const QRegularExpression slowo(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
        struct Slowo
        {
            double x0, y, x1;
            QString tekst;
        };
        QStringList poza, linie;
        int stron = 0, slow = 0;
        for (const QString &s : bbox.split(QStringLiteral("</page>"))) {
            const auto m = strona.match(s);
            if (!m.hasMatch())
                continue;
            ++stron;
            const double szerokosc = m.captured(1).toDouble();
            // Every page must have the orientation of the row: wider than tall exactly when
            // poziomo.
            QCOMPARE(szerokosc > m.captured(2).toDouble(), poziomo);
            QList<Slowo> slowa;
            for (auto it = slowo.globalMatch(s); it.hasNext(); ++slow) {
                const auto w = it.next();
                slowa.append({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(), w.captured(4)});
                // A word fails when it starts more than 1 pt inside the left margin or ends more
                // than 1 pt into the right margin.
                if (slowa.last().x0 < lewy - 1.0 || slowa.last().x1 > szerokosc - prawy + 1.0)
                    poza << w.captured(4) + QStringLiteral(" [%1, %2]").arg(w.captured(1), w.captured(3));
            }
            // Words whose tops differ by more than 0.5 pt are ordered top to bottom; words on one
            // row are ordered left to right.
            std::sort(slowa.begin(), slowa.end(), [](const Slowo &a, const Slowo &b) {
                return std::abs(a.y - b.y) > 0.5 ? a.y < b.y : a.x0 < b.x0;
            });
            for (int i = 0; i < slowa.size(); ++i) {
                // A word continues the previous line only when it sits on the same row (within 0.5
                // pt) and starts less than 3 pt after that word's end. For example, with x1 100, a
                // next x0 of 102 joins and 104 starts a new line, so two cells' texts never merge.
                const bool dalej = i > 0 && std::abs(slowa[i].y - slowa[i - 1].y) <= 0.5 && slowa[i].x0 - slowa[i - 1].x1 < 3.0;
                if (dalej)
                    linie.last() += QLatin1Char(' ') + slowa[i].tekst;
                else
                    linie << slowa[i].tekst;
            }
        }
        // Needs at least one page and more than 20 words, so an empty or nearly empty PDF can't
        // pass the margin check.
        QVERIFY(stron > 0 && slow > 20);
        QVERIFY2(poza.isEmpty(), qPrintable(QStringLiteral("past the margins: ") + poza.join(QStringLiteral(", "))));

        // the amounts of the report's text, each found whole on a line of a cell
        QStringList wPdf = Kwoty(linie.join(QLatin1Char('\n')));
        const QStringList wTekscie = Kwoty(Tekst(szablon));
        // 999999999999900 is D in ten-thousandths, that is 99 999 999 999,99 with its separators.
        // If the text lacks it, the widest amount was not printed, and the split check below would
        // prove nothing.
        const QString najszersza = KwotaNaTekst(999999999999900, 2, true).replace(QChar(0xA0), QLatin1Char(' '));
        QVERIFY2(wTekscie.contains(najszersza), qPrintable(wTekscie.join(QStringLiteral(" | "))));
        QStringList rozdzielone;
        // Each amount of the text is struck from the PDF's list once, so an amount printed twice
        // must be whole twice. Any that find no match were broken over lines.
        for (const QString &k : wTekscie)
            if (!wPdf.removeOne(k))
                rozdzielone << k;
        QVERIFY2(rozdzielone.isEmpty(), qPrintable(QStringLiteral("broken across lines: ") + rozdzielone.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestWydrukiJakDane)
#include "tst_wydrukijakdane.moc"
