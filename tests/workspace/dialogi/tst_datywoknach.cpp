// Every date field of the windows that have them, typed from the keyboard: the operation, the
// document, the settlement and the rate table editors and the main window's "Data systemu". The
// runs of keys of the shared table, begun in the day, the month or the year, give the date they
// spell (when the field's range has it) or are refused, the date left as it was; random runs of
// keys give, key by key, the date they spell or the date before them.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Ksiegowosc/Dokumenty.h"
#include "Ksiegowosc/Operacje.h"
#include "Kursy/EditTabela_Wex.h"
#include "Main/Main.h"
#include "Operacje/EditRachunek_Wex.h"
#include "PrzypadkiDat.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ)
  VALUES (1, 1, 698582, 'Alior', '11112222333344445555666677', 'bieżący', '2024-01-01', 0, 0, 1, 0);
)";

// A window with its date fields, shown, with its dates at PoczatekWpisow (the document's limited
// to the document's month, January 2026).
struct OknoZDatami
{
    std::unique_ptr<QWidget> okno;
    QList<PoleDaty *> pola;
    QStringList nazwy; // their captions
};

OknoZDatami Otworz(const QString &nazwa)
{
    OknoZDatami o;
    if (nazwa == QStringLiteral("operacja")) {
        auto e = std::make_unique<TfrmEditRachunek>();
        DaneOperacji d;
        d.DATA = PoczatekWpisow;
        d.DATAPRZELI = PoczatekWpisow.addDays(-1);
        d.KURS = 43000;
        d.IDWALUTA = 698582;
        d.IDKONTRAHENT = 10;
        d.DEBET = 100000;
        e->Wypelnij(d, false);
        o.pola = {e->dtpData, e->dtpDataPrzeli};
        o.nazwy = {QStringLiteral("Data"), QStringLiteral("Data przeliczania kursu")};
        o.okno = std::move(e);
    } else if (nazwa == QStringLiteral("dokument")) {
        auto e = std::make_unique<TfrmEditRejestr>();
        DaneDokumentu d;
        d.Numer = QStringLiteral("FV/1/2026");
        d.Data = PoczatekWpisow;
        d.TerminPlatnosci = PoczatekWpisow.addDays(14);
        d.DataPrzeli = PoczatekWpisow.addDays(-1);
        d.Netto = 1000000;
        d.IDKontrahent = 10;
        d.IDWaluta = 698582;
        d.Kurs = 43000;
        e->Ustaw(d, false, false);
        o.pola = {e->dtpData, e->dtpTerminPlatnosci, e->dtpDataPrzeli};
        o.nazwy = {QStringLiteral("Data dokumentu"), QStringLiteral("Termin płatności"),
                   QStringLiteral("Data przeliczania kursu")};
        o.okno = std::move(e);
    } else if (nazwa == QStringLiteral("rozliczenie")) {
        auto e = std::make_unique<TfrmEditRozliczenie>();
        e->Wypelnij(QStringLiteral("R/1"), 0, PoczatekWpisow, PoczatekWpisow.addDays(-1), 100000, 698582, 0, 43000, 1,
                    QString(), false, false, 0, false, false);
        o.pola = {e->dtpData, e->dtpDataPrzeli};
        o.nazwy = {QStringLiteral("Data dokumentu rozliczającego"), QStringLiteral("Data przeliczania kursu")};
        o.okno = std::move(e);
    } else if (nazwa == QStringLiteral("tabela kursów")) {
        auto e = std::make_unique<TfrmEditTabela>();
        e->dtpData->setDate(PoczatekWpisow);
        o.pola = {e->dtpData};
        o.nazwy = {QStringLiteral("Data")};
        o.okno = std::move(e);
    } else {
        [&] { QCOMPARE(nazwa, QStringLiteral("okno główne")); }();
        TrybPracy = rrSprzedaz;
        auto m = std::make_unique<TfrmMain>();
        m->Dzisiaj = [] { return PoczatekWpisow; };
        m->dtpData->setDate(PoczatekWpisow);
        o.pola = {m->dtpData};
        o.nazwy = {QStringLiteral("Data systemu")};
        o.okno = std::move(m);
    }
    o.okno->show();
    QApplication::setActiveWindow(o.okno.get());
    return o;
}

QStringList Okna()
{
    return {QStringLiteral("operacja"), QStringLiteral("dokument"), QStringLiteral("rozliczenie"),
            QStringLiteral("tabela kursów"), QStringLiteral("okno główne")};
}

// The field at `data` with nothing typed or refused in it, the keyboard in it as from Tab.
bool Wejdz(QWidget *okno, PoleDaty *pole, const QDate &data)
{
    pole->setDate(data);
    QApplication::setActiveWindow(okno);
    pole->setFocus(Qt::TabFocusReason);
    return CzekajNaKlawiature(okno, pole);
}

} // namespace

class TestDatyWOknach : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
    }
    void cleanupTestCase() { m_dane.reset(); }
    void init()
    {
        UstawGlobalneProgramu(m_dane->dom());
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
    }

    // The shared table of key runs, from each part of the date, in each date field of the window.
    void tabelaWpisow_data()
    {
        QTest::addColumn<QString>("okno");
        for (const QString &o : Okna())
            QTest::newRow(qPrintable(o)) << o;
    }
    void tabelaWpisow()
    {
        QFETCH(QString, okno);
        SkryptowaneKomunikaty k;
        OknoZDatami o = Otworz(okno);
        QStringList bledy;
        for (int i = 0; i < o.pola.size(); ++i) {
            PoleDaty *pole = o.pola.at(i);
            for (const WpisanaData &p : WpisaneDaty()) {
                for (int czesc = 0; czesc < 3; ++czesc) {
                    const QString przypadek =
                        QStringLiteral("\"%1\", \"%2\" from part %3: ").arg(o.nazwy.at(i), QString::fromUtf8(p.nazwa)).arg(czesc);
                    QVERIFY2(Wejdz(o.okno.get(), pole, PoczatekWpisow), qPrintable(przypadek + QStringLiteral("no keyboard")));
                    KursorWCzesci(czesc);
                    QCOMPARE(pole->currentSectionIndex(), czesc);
                    QGuiApplication::clipboard()->setText(p.schowek);
                    WpiszKlawisze(p.klawisze);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    const bool wZakresie =
                        p.data.isValid() && p.data >= pole->minimumDate() && p.data <= pole->maximumDate();
                    if (QApplication::focusWidget() == pole)
                        bledy << przypadek + QStringLiteral("Tab did not leave the field");
                    else if (wZakresie && (pole->date() != p.data || pole->Odrzucona()))
                        bledy << przypadek + QStringLiteral("%1%2, not %3")
                                                 .arg(pole->text(), pole->Odrzucona() ? QStringLiteral(" refused") : QString(),
                                                      p.data.toString(QStringLiteral("dd.MM.yyyy")));
                    else if (!wZakresie && (pole->date() != PoczatekWpisow || !pole->Odrzucona()))
                        bledy << przypadek + QStringLiteral("%1 taken, not refused").arg(pole->date().toString(QStringLiteral("dd.MM.yyyy")));
                }
            }
        }
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(QLatin1Char('\n'))));
    }

    // Random runs of keys in every date field of the window, each followed by Tab: the date is,
    // after every key, the one the typing spells or the one before it. QX_ZIARNO_DAT gives
    // another seed.
    void losoweWpisy_data() { tabelaWpisow_data(); }
    void losoweWpisy()
    {
        QFETCH(QString, okno);
        const quint32 ziarno = qEnvironmentVariableIsSet("QX_ZIARNO_DAT")
                                   ? qEnvironmentVariable("QX_ZIARNO_DAT").toUInt()
                                   : 20260120u;
        qInfo("seed %u (QX_ZIARNO_DAT)", ziarno);
        QRandomGenerator g(ziarno);
        SkryptowaneKomunikaty k;
        OknoZDatami o = Otworz(okno);
        // Esc out of a typing would close the dialog
        SpacerPoDacie spacer(g, false);
        for (int i = 0; i < 80; ++i) {
            const int nr = i % int(o.pola.size());
            PoleDaty *pole = o.pola.at(nr);
            QDate data = pole->date();
            if (data.year() < 1950 || data.year() > 2100)
                data = PoczatekWpisow;
            QVERIFY(Wejdz(o.okno.get(), pole, data));
            const QString blad = spacer.Przejdz(pole);
            if (!blad.isEmpty())
                QFAIL(qPrintable(QStringLiteral("\"%1\", run %2 of seed %3: %4").arg(o.nazwy.at(nr)).arg(i).arg(ziarno).arg(blad)));
        }
    }
};

QTEST_MAIN(TestDatyWOknach)
#include "tst_datywoknach.moc"
