// The rate-table windows: the central bank's kinds protected, the editors' OK rules and the
// unit they keep, a table deleted with its rates, the download into the tables window and the
// rate-table window (single day and a range during which the window cannot be closed), and the
// rates window that closes after an add.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/PoleDaty.h"
#include "Kursy/EditData_Wex.h"
#include "Kursy/EditKurs_Wex.h"
#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Kursy/EditTabela_Wex.h"
#include "Kursy/KursyNBP.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/PolaKursu.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Kursy/TabeleKursow.h"
#include "SerwerHttp.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Pieniadze.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int USD = 2, IDR = 28;

const char *const Dane = R"(
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (31, 'Tabela banku');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (80, '2024-03-14', '052/A/NBP/2024', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (800, 3.9400, 1, 2, 80);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (801, 2.5387, 10000, 28, 80);
)";

QByteArray OdpowiedzApi(const QDate &dzien)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfExchangeRatesTable><ExchangeRatesTable>"
                          "<Table>A</Table><No>%1/A/NBP/2024</No><EffectiveDate>%2</EffectiveDate><Rates>"
                          "<Rate><Currency>dolar amerykański</Currency><Code>USD</Code><Mid>3.9512</Mid></Rate>"
                          "<Rate><Currency>rupia indonezyjska</Currency><Code>IDR</Code><Mid>0.00025387</Mid></Rate>"
                          "</Rates></ExchangeRatesTable></ArrayOfExchangeRatesTable>")
        .arg(dzien.dayOfYear(), 3, 10, QLatin1Char('0'))
        .arg(dzien.toString(Qt::ISODate))
        .toUtf8();
}

QByteArray CelApi(const QDate &dzien)
{
    return "/api/exchangerates/tables/a/" + dzien.toString(Qt::ISODate).toLatin1();
}

QString Tekst(const QString &sql)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, sql);
    q.Otworz();
    return q.Eof() ? QStringLiteral("<brak>") : q.Tekst(0);
}

// Answers the first modal window of the class once.
template <class T>
std::function<void(QWidget *)> Raz(const std::function<void(T *)> &f)
{
    auto wykonano = std::make_shared<bool>(false);
    return [=](QWidget *okno) {
        auto *o = qobject_cast<T *>(okno);
        if (!o || *wykonano)
            return;
        *wykonano = true;
        f(o);
    };
}

} // namespace

class TestOkienKursow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;
    std::unique_ptr<SerwerHttp> serwer;
    QString domyslneApi;

private slots:
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
        domyslneApi = AdresApiNBP;
    }
    void init()
    {
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        serwer = std::make_unique<SerwerHttp>();
        AdresApiNBP = serwer->adres() + "/api/exchangerates/tables/";
        MetodaPobierania2024 = 4;
    }
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        serwer.reset();
        dane.reset();
        AdresApiNBP = domyslneApi;
    }

    // The three central-bank kinds (names stored blank-padded) can be neither renamed nor
    // deleted; a kind of the user's can.
    void chronioneRodzaje()
    {
        SkryptowaneKomunikaty k;
        TfrmRodzajeTabel okno;
        okno.Otworz();
        for (int id : {30, 28, 29}) {
            QVERIFY(okno.ZnajdzId(id));
            k.wyczysc();
            okno.actPoprawExecute();
            okno.actKasujExecute();
            QCOMPARE(k.ile(), 2);
            QCOMPARE(k.komunikaty().at(0).tekst, QStringLiteral("Nie można poprawiać tego rodzaju tabeli."));
            QCOMPARE(k.komunikaty().at(1).tekst, QStringLiteral("Nie można usunąć tego rodzaju tabeli."));
            QCOMPARE(k.komunikaty().at(1).tytul, QStringLiteral(" BŁĄD !"));
        }
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM RODZAJETABEL"), 4);

        QVERIFY(okno.ZnajdzId(31));
        OdpowiadajNaOknaModalne(Raz<TfrmEditRodzajeTabel>([](TfrmEditRodzajeTabel *e) {
            e->edtNazwa->setText(QStringLiteral("Tabela banku PKO"));
            e->bbtnOK->click();
        }));
        okno.actPoprawExecute();
        ZatrzymajOdpowiadanie();
        QCOMPARE(Tekst("SELECT NAZWA FROM RODZAJETABEL WHERE IDRODZAJETABEL=31"), QStringLiteral("Tabela banku PKO"));
        k.odpowiedz(KomunikatIdTak);
        okno.actKasujExecute();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy usunąć zaznaczony rodzaj tabeli kursów ?"));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM RODZAJETABEL"), 3);
    }

    void regulyOK_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("ok");
        QTest::newRow("2 znaki") << "AB" << false;
        QTest::newRow("3 znaki") << "ABC" << true;
        QTest::newRow("2 znaki i spacje") << "  AB  " << false;
    }
    void regulyOK()
    {
        QFETCH(QString, tekst);
        QFETCH(bool, ok);
        TfrmEditRodzajeTabel r;
        r.edtNazwa->setText(tekst);
        QCOMPARE(r.bbtnOK->isEnabled(), ok);
        TfrmEditTabela t;
        t.edtNumer->setText(tekst);
        QCOMPARE(t.bbtnOK->isEnabled(), ok);
    }

    // The rate editor: OK needs a currency and a rate above 0 (a minus typed is kept and the
    // rate refused); a stored unit of 10000 is shown and kept when not touched.
    void edytorKursu()
    {
        TfrmEditKurs e;
        e.UstawWalute(USD);
        QCOMPARE(e.edtWaluta->text(), QStringLiteral("USD"));
        QVERIFY(!e.bbtnOK->isEnabled());
        QTest::keyClicks(e.rxceKurs, "-3,95");
        QCOMPARE(e.rxceKurs->Wartosc(), Money(-39500));
        QCOMPARE(e.rxceKurs->Odmowa(), QStringLiteral("\u201E-3,95\u201D jest spoza zakresu tego pola: od 0,0000 do "
                                                      "214\u00A0748,3647."));
        QVERIFY(!e.bbtnOK->isEnabled());
        // a rate the rate column cannot hold is refused, not cut to the largest it holds
        e.rxceKurs->setText(QStringLiteral("300000"));
        QCOMPARE(e.rxceKurs->Wartosc(), Money(3000000000));
        QVERIFY(!e.rxceKurs->Odmowa().isEmpty());
        e.rxceKurs->setText(QStringLiteral("3,95"));
        QCOMPARE(e.rxceKurs->Wartosc(), Money(39500));
        QVERIFY(e.bbtnOK->isEnabled());
        e.rxceKurs->setText(QStringLiteral("0"));
        QVERIFY(!e.bbtnOK->isEnabled());
        e.rxceKurs->setText(QStringLiteral("3.95123"));
        QVERIFY(!e.bbtnOK->isEnabled());
        e.rxceKurs->setText(QStringLiteral("3,9512"));
        QVERIFY(e.bbtnOK->isEnabled());
        // "Lista" closed without a choice clears the currency
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *l = qobject_cast<OknoSlownika *>(okno))
                l->actWyjscie->trigger();
        });
        e.bbtnListaWaluta->click();
        ZatrzymajOdpowiadanie();
        QCOMPARE(e.IDWaluta, 0);
        QCOMPARE(e.edtWaluta->text(), QString());
        QVERIFY(!e.bbtnOK->isEnabled());

        // a new rate by keyboard: F2 on "Lista" opens the chooser, Enter takes the currency and
        // the keyboard goes on to the rate, so the rate typed next is the rate stored
        {
            TfrmEditKurs n;
            n.show();
            QVERIFY(CzekajNaKlawiature(&n, n.bbtnListaWaluta));
            OdpowiadajNaOknaModalne([](QWidget *okno) {
                if (auto *l = qobject_cast<OknoSlownika *>(okno)) {
                    QVERIFY(l->ZnajdzId(USD));
                    QTest::keyClick(l->Siatka(), Qt::Key_Return);
                }
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            ZatrzymajOdpowiadanie();
            QCOMPARE(n.IDWaluta, USD);
            QCOMPARE(n.focusWidget(), static_cast<QWidget *>(n.rxceKurs));
            QTest::keyClicks(n.focusWidget(), "3,9512");
            QCOMPARE(n.rxceKurs->Wartosc(), Money(39512));
            QVERIFY(n.bbtnOK->isEnabled());
        }

        // opened with its currency: a compact window, the keyboard in the rate
        OdpowiadajNaOknaModalne(Raz<TfrmEditKurs>([](TfrmEditKurs *e) {
            QCOMPARE(e->cbJednostka->currentText(), QStringLiteral("10000"));
            QVERIFY2(e->height() < 2 * e->sizeHint().height(), qPrintable(QString::number(e->height())));
            QVERIFY(e->rxceKurs->y() - e->edtWaluta->y() < 3 * e->edtWaluta->height());
            QVERIFY(CzekajNaKlawiature(e));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->rxceKurs));
            QTest::keyClicks(QApplication::focusWidget(), "2,5387");
            e->bbtnOK->click();
        }));
        int waluta = IDR, jednostka = 10000;
        Money kurs = 11;
        QVERIFY(EdytujKursWaluty(waluta, kurs, jednostka, false));
        QCOMPARE(jednostka, 10000);
        QCOMPARE(kurs, Money(25387));

        // through the rates window: the row keeps its unit
        ZatrzymajOdpowiadanie();
        TfrmKurs okno;
        okno.IdTabela = 80;
        okno.Otworz();
        QVERIFY(okno.ZnajdzId(801));
        OdpowiadajNaOknaModalne(Raz<TfrmEditKurs>([](TfrmEditKurs *e) {
            e->rxceKurs->setText(QStringLiteral("2,5400"));
            e->bbtnOK->click();
        }));
        okno.actPoprawExecute();
        ZatrzymajOdpowiadanie();
        QCOMPARE(Policz(dane->baza(), "SELECT JEDNOSTKA FROM KURS WHERE IDKURS=801"), 10000);
        QCOMPARE(Policz(dane->baza(), "SELECT CAST(KURS * 10000 AS INTEGER) FROM KURS WHERE IDKURS=801"), 25400);
    }

    // A stored unit outside 1 .. 1 000 000 (a row of an older version): OK is refused with the
    // Polish message and the editor stays open with what was typed; a unit of the list is saved.
    void jednostkaPozaZakresem()
    {
        Wykonaj(dane->baza(), QStringLiteral("INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (802,"
                                             " 1.5, 5000000, 698582, 80)"));
        SkryptowaneKomunikaty k;
        TfrmKurs okno;
        okno.IdTabela = 80;
        okno.Otworz();
        QVERIFY(okno.ZnajdzId(802));
        bool otwarty = false;
        QString kurs;
        OdpowiadajNaOknaModalne(Raz<TfrmEditKurs>([&](TfrmEditKurs *e) {
            QCOMPARE(e->cbJednostka->currentText(), QStringLiteral("5000000"));
            e->rxceKurs->setText(QStringLiteral("1,6000"));
            e->bbtnOK->click();
            otwarty = e->isVisible();
            kurs = e->rxceKurs->text();
            e->cbJednostka->setCurrentIndex(e->cbJednostka->findText(QStringLiteral("100")));
            e->bbtnOK->click();
        }));
        okno.actPoprawExecute();
        ZatrzymajOdpowiadanie();
        QVERIFY(otwarty);
        QCOMPARE(kurs, QStringLiteral("1,6000"));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, TekstJednostkiPozaZakresem(5000000));
        QCOMPARE(Policz(dane->baza(), "SELECT JEDNOSTKA FROM KURS WHERE IDKURS=802"), 100);
        QCOMPARE(Policz(dane->baza(), "SELECT CAST(KURS * 10000 AS INTEGER) FROM KURS WHERE IDKURS=802"), 16000);
    }

    // Deleting a table deletes its rates with it, after the question.
    void kasowanieTabeli()
    {
        SkryptowaneKomunikaty k;
        TfrmTabela okno;
        okno.UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"), QDate(2024, 3, 15));
        okno.Otworz();
        QCOMPARE(okno.IdBiezacego(), 80);
        QVERIFY(okno.actPobierz->isVisible());
        k.odpowiedz(KomunikatIdTak);
        okno.actKasujExecute();
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Czy usunąć zaznaczoną tabelę ?"));
        QCOMPARE(k.ostatni().flagi, 292);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 0);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS"), 0);
        QVERIFY(!okno.actKursy->isEnabled());

        TfrmTabela inny;
        inny.UstawRodzaj(31, QStringLiteral("Tabela banku"), QDate(2024, 3, 15));
        inny.Otworz();
        QVERIFY(!inny.actPobierz->isVisible());
    }

    // "Pobierz z Internetu": the day asked for, the table stored whole, the row shown; the same
    // day again gives the message and changes nothing.
    void pobranieWOknieTabel()
    {
        const QDate dzien(2024, 3, 15);
        serwer->ustaw(CelApi(dzien), 200, OdpowiedzApi(dzien), "application/xml");
        SkryptowaneKomunikaty k;
        TfrmTabela okno;
        okno.UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"), QDate(2024, 3, 1));
        okno.Otworz();
        QString tytul;
        int szerokosc = 0;
        auto odpowiedz = [&] {
            return Raz<TfrmEditData>([&](TfrmEditData *d) {
                tytul = d->windowTitle();
                szerokosc = d->width();
                d->dtpData->setDate(dzien);
                d->bbtnOK->click();
            });
        };
        OdpowiadajNaOknaModalne(odpowiedz());
        okno.actPobierzExecute();
        ZatrzymajOdpowiadanie();
        QCOMPARE(tytul, QStringLiteral("NBP - tabela A kursy średnie"));
        {
            // the caption (the kind) is read whole: room for it beside the title bar's icon and buttons
            QFont pogrubiona = okno.font();
            pogrubiona.setBold(true);
            const QFontMetrics miara(pogrubiona);
            QVERIFY2(szerokosc >= miara.horizontalAdvance(tytul) + 4 * miara.height(),
                     qPrintable(QStringLiteral("%1 < %2").arg(szerokosc).arg(miara.horizontalAdvance(tytul) + 4 * miara.height())));
        }
        QCOMPARE(k.ile(), 0);
        const int id = okno.IdBiezacego();
        QCOMPARE(okno.WartoscBiezacego(QStringLiteral("DATA")).toDate(), dzien);
        QCOMPARE(Policz(dane->baza(), QStringLiteral("SELECT COUNT(*) FROM KURS WHERE IDTABELA=%1").arg(id)), 2);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));

        k.wyczysc();
        OdpowiadajNaOknaModalne(odpowiedz());
        okno.actPobierzExecute();
        ZatrzymajOdpowiadanie();
        QCOMPARE(k.ostatni().tekst,
                 QStringLiteral("Nie można pobrać tabeli kursów. Prawdopodobnie istnieje już tabela z taką datą. Aby "
                                "wprowadzić tabelę ponownie, usuń najpierw poprzednią."));
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA"), 2);
        QVERIFY(!QFile::exists(SciezkaPlikuWalut()));
    }

    // Opened with a currency the rates window adds at once, and closes after the add whether
    // it was confirmed or cancelled.
    void dodanieZamykaOkno()
    {
        OdpowiadajNaOknaModalne(Raz<TfrmEditKurs>([](TfrmEditKurs *e) {
            e->rxceKurs->setText(QStringLiteral("4,5678"));
            e->bbtnOK->click();
        }));
        PokazKursyTabeli(80, QStringLiteral("052/A/NBP/2024"), 698582);
        ZatrzymajOdpowiadanie();
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS WHERE IDTABELA=80 AND IDWALUTA=698582"), 1);

        OdpowiadajNaOknaModalne(Raz<TfrmEditKurs>([](TfrmEditKurs *e) { e->bbtnAnuluj->click(); }));
        PokazKursyTabeli(80, QStringLiteral("052/A/NBP/2024"), 9);
        ZatrzymajOdpowiadanie();
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM KURS WHERE IDTABELA=80"), 3);
    }

    // The rate-table window: X for a day without a table, the rates of a stored table with
    // their units, a single-day download, and a kind of the user's refused.
    void oknoTabeliKursow()
    {
        SkryptowaneKomunikaty k;
        TfrmTabelaKursow okno;
        okno.UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"));
        okno.UstawDzien(QDate(2024, 3, 13));
        const int wiersze = okno.StringGrid1->rowCount();
        QVERIFY(wiersze > 30);
        for (int w = 1; w < wiersze; ++w) {
            QCOMPARE(okno.StringGrid1->item(w, 2)->text().trimmed(), QStringLiteral("X"));
            QCOMPARE(okno.StringGrid1->item(w, 3)->text().trimmed(), QStringLiteral("X,XXXX"));
        }
        QCOMPARE(okno.StringGrid1->item(0, 3)->text(), QStringLiteral("  Kurs 13.03.2024"));
        QCOMPARE(okno.dtpDataDo->minimumDate(), QDate(2024, 3, 13));
        QCOMPARE(okno.dtpDataDo->maximumDate(), QDate(2024, 3, 13));

        okno.dtpData->setDate(QDate(2024, 3, 14));
        QCOMPARE(okno.dtpDataDo->maximumDate(), QDate(2024, 3, 31));
        auto wiersz = [&](const QString &kod) {
            for (int w = 1; w < okno.StringGrid1->rowCount(); ++w)
                if (okno.StringGrid1->item(w, 1)->text().trimmed() == kod)
                    return w;
            return -1;
        };
        QCOMPARE(okno.StringGrid1->item(wiersz("IDR"), 2)->text(), QStringLiteral(" 10000"));
        QCOMPARE(okno.StringGrid1->item(wiersz("USD"), 3)->text().trimmed(),
                 QStringLiteral("3") + SeparatorDziesietny() + QStringLiteral("9400"));

        const QDate dzien(2024, 3, 15);
        serwer->ustaw(CelApi(dzien), 200, OdpowiedzApi(dzien), "application/xml");
        okno.dtpData->setDate(dzien);
        okno.bbtnKursyZInternetuClick();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Pobranie tabeli kursów z dnia 15.03.2024 zostało zakończone."));
        QCOMPARE(okno.StringGrid1->item(wiersz("USD"), 3)->text().trimmed(),
                 QStringLiteral("3") + SeparatorDziesietny() + QStringLiteral("9512"));

        okno.UstawRodzaj(31, QStringLiteral("Tabela banku"));
        k.wyczysc();
        okno.bbtnKursyZInternetuClick();
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst,
                 QStringLiteral("Pobieranie możliwe jest wyłącznie dla kursów Narodowego Banku Polskiego."));
        QCOMPARE(serwer->cele().size(), 1);
    }

    // A range Friday 1 to Monday 4 March 2024 downloads Friday and Monday; while it runs the
    // window's close box and Esc do nothing. A reversed range is refused.
    void zakresWOknie()
    {
        const QDate piatek(2024, 3, 1), poniedzialek(2024, 3, 4);
        serwer->ustaw(CelApi(piatek), 200, OdpowiedzApi(piatek), "application/xml");
        TfrmTabelaKursow okno;
        okno.UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"));
        okno.UstawDzien(QDate(2024, 2, 29));
        okno.show();
        okno.cbPobieranieZbiorcze->click();
        QVERIFY(okno.dtpDataDo->isVisible());
        // right after opening the last day is the opening day only
        okno.dtpDataDo->setDate(QDate(2024, 3, 1));
        QCOMPARE(okno.dtpDataDo->date(), QDate(2024, 2, 29));
        okno.dtpData->setDate(piatek);
        okno.dtpDataDo->setDate(QDate(2024, 4, 1)); // past the month's end
        QCOMPARE(okno.dtpDataDo->date(), QDate(2024, 3, 31));
        okno.dtpDataDo->setDate(poniedzialek);
        QCOMPARE(okno.dtpDataDo->date(), poniedzialek);

        QStringList pytania;
        bool widocznePodczas = false, siatkaUkryta = false, zamknijWylaczone = false;
        const ObslugaKomunikatow poprzednia = UstawObslugeKomunikatow([&](const QString &tekst, const QString &, int) {
            pytania << tekst;
            if (tekst == QStringLiteral("Czy przerwać pobieranie kursów ?")) {
                QTest::keyClick(&okno, Qt::Key_Escape);
                okno.close();
                okno.reject();
                widocznePodczas = okno.isVisible() && okno.TrwaPobieranie();
                siatkaUkryta = !okno.StringGrid1->isVisible() && okno.Panel3->isVisible();
                zamknijWylaczone = !okno.BitBtn1->isEnabled() && !okno.bbtnKursyZInternetu->isEnabled();
                return KomunikatIdNie;
            }
            return KomunikatIdOK;
        });
        // Monday has no table: the download's error, then the question answered No
        okno.bbtnKursyZInternetuClick();
        UstawObslugeKomunikatow(poprzednia);
        QVERIFY(widocznePodczas);
        QVERIFY(siatkaUkryta);
        QVERIFY(zamknijWylaczone);
        QCOMPARE(serwer->cele(), (QList<QByteArray>{CelApi(piatek), CelApi(poniedzialek)}));
        QCOMPARE(pytania.last(), QStringLiteral("Zakończone zbiorcze pobieranie tabeli kursów."));
        QVERIFY(okno.isVisible());
        QVERIFY(okno.BitBtn1->isEnabled());
        QVERIFY(okno.StringGrid1->isVisible());
        QCOMPARE(okno.dtpData->date(), poniedzialek);
        QCOMPARE(Policz(dane->baza(), "SELECT COUNT(*) FROM TABELA WHERE DATA='2024-03-01'"), 1);

        SkryptowaneKomunikaty k;
        okno.dtpData->setDate(QDate(2024, 3, 5));
        okno.dtpDataDo->setMinimumDate(QDate(2024, 3, 1));
        okno.dtpDataDo->setDate(QDate(2024, 3, 4));
        okno.bbtnKursyZInternetuClick();
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Data DO jest wcześniejsza od daty OD"));
        okno.close();
        QVERIFY(!okno.isVisible());
    }
};

QTEST_MAIN(TestOkienKursow)
#include "tst_oknakursow.moc"
