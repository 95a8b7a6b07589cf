// The main window as the user sees it over a real database: nothing of the company behind the
// start-up password, the group combo and the grid agreeing after the groups are edited, the
// window's size across view switches, the account label's colours (painted pixels), the tool
// buttons of hidden commands, the names in the grid header's column menu.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Dialogi/PoleDaty.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Siatki/NaglowekSiatki.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/Slownik.h"
#include "Wsparcie.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QColor Bgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

void Dokument(Baza &b, int id, const QString &numer, const QDate &data, QVariant grupa = QVariant())
{
    Wykonaj(b,
            QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS,"
                           " JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA, ROZNICADODATNIA, ROZNICAUJEMNA)"
                           " VALUES (:p0, 0, 1, :p1, :p2, 1000000, 0, 40000, 1, 698582, 10, :p3, 0, 0)"),
            {id, numer, data, grupa});
}

// The texts of the header's column menu, read while it is open.
QStringList MenuNaglowka(QHeaderView *h)
{
    QStringList teksty;
    QTimer::singleShot(100, [&teksty] {
        if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : m->actions())
                teksty << a->text();
            m->close();
        }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), h->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(h->viewport(), &e);
    return teksty;
}

} // namespace

class TestMainEkran : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;

    Baza &b() { return m_baza->baza(); }

    TfrmMain &Okno(int widok, bool czekaj = true)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        o.Dzisiaj = [] { return QDate(2024, 3, 20); };
        if (widok != rrRachunki)
            o.dtpData->setDate(QDate(2024, 1, 31));
        o.show();
        QApplication::setActiveWindow(&o);
        if (czekaj) {
            [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
            [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // the program's own look, as the main block sets it
        QVERIFY(UstawStyl(StylDomyslny, false));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma Tajna')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        Dokument(b(), 10, QStringLiteral("FV/1"), QDate(2024, 1, 10), 1);
        Dokument(b(), 11, QStringLiteral("FV/2"), QDate(2024, 1, 20));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank X',"
                                    " '11112222333344445555666677', '2024-01-01', 0, 0, 1, 0)"));
    }

    void init()
    {
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        ZatrzymajOdpowiadanie();
    }

    void cleanup()
    {
        m_okno.reset();
        UslugiOkna.SprawdzHasloStartowe = nullptr;
        ZatrzymajOdpowiadanie();
    }

    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // While the start-up password is asked, the window holds no row and paints nothing but its
    // menu: the painted area below the menu bar is one plain colour, the status bar is away.
    void hasloPrzedDanymi()
    {
        SkryptowaneKomunikaty k;
        Uhl = true;
        int wiersze = -1;
        bool jednolity = false, statusUkryty = false;
        QString status;
        UslugiOkna.SprawdzHasloStartowe = [&] {
            TfrmMain &o = *m_okno;
            wiersze = o.dsRejestr->rowCount() + o.dsRachunek->rowCount();
            statusUkryty = !o.statusBar()->isVisible();
            const QImage obraz = o.grab().toImage();
            const int gora = o.menuBar()->geometry().bottom() + 1;
            const QRgb tlo = obraz.pixel(obraz.width() / 2, (gora + obraz.height()) / 2);
            jednolity = true;
            for (int y = gora; y < obraz.height() && jednolity; ++y)
                for (int x = 0; x < obraz.width(); ++x)
                    if (obraz.pixel(x, y) != tlo) {
                        jednolity = false;
                        break;
                    }
            return true;
        };
        TfrmMain &o = Okno(rrSprzedaz);
        QCOMPARE(wiersze, 0);
        QVERIFY(statusUkryty);
        QVERIFY(jednolity);
        // the right password: the view opens
        QCOMPARE(IdyRejestru(o), (QList<int>{10, 11}));
        QVERIFY(o.statusBar()->isVisible());
        QVERIFY(o.dbgRejestr->isVisible());
        QCOMPARE(k.ile(), 0);
    }

    // After the group list is edited the combo keeps the chosen group while it exists, and the
    // grid always shows what the combo says.
    void grupyPoEdycji()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        o.cbGrupa->setCurrentIndex(o.cbGrupa->findText(QStringLiteral("Eksport")));
        QCOMPARE(IdyRejestru(o), QList<int>{10});

        const auto edycjaGrup = [&](const QString &sql) {
            OdpowiadajNaOknaModalne([&](QWidget *w) {
                if (auto *s = qobject_cast<OknoSlownika *>(w)) {
                    Wykonaj(b(), sql);
                    ZmienionoGrupy = true;
                    s->reject();
                }
            });
            o.actGrupa->trigger();
            ZatrzymajOdpowiadanie();
        };
        // another group added: the chosen one stays, and so does the filter
        edycjaGrup(QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (2, 'Import')"));
        QCOMPARE(o.cbGrupa->currentText(), QStringLiteral("Eksport"));
        QCOMPARE(o.cbGrupa->count(), 4);
        QCOMPARE(IdyRejestru(o), QList<int>{10});
        // the chosen group renamed: all groups, and the grid shows them all
        edycjaGrup(QStringLiteral("UPDATE GRUPA SET OPIS = 'Eksport UE' WHERE IDGRUPA = 1"));
        QCOMPARE(o.cbGrupa->currentText(), QStringLiteral("WSZYSTKIE"));
        QCOMPARE(IdyRejestru(o), (QList<int>{10, 11}));
    }

    // Switching between the account view and the registers never changes the window's size.
    void rozmiarOknaStaly()
    {
        TfrmMain &o = Okno(rrRachunki, false);
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QTest::qWait(50);
        const QSize rozmiar = o.size();
        QCOMPARE(rozmiar.width(), 1180);
        for (int widok : {rrSprzedaz, rrZakupy, rrRachunki, rrZakupy, rrRachunki}) {
            o.cbRodzajDokumentu->setCurrentIndex(widok);
            QTest::qWait(50);
            QCOMPARE(o.RodzajWidoku(), widok);
            QCOMPARE(o.size(), rozmiar);
        }
    }

    // The account label is painted yellow with no account and light yellow behind a chosen one.
    void kolorEtykietyRachunku_data()
    {
        QTest::addColumn<int>("rachunek");
        QTest::addColumn<QColor>("kolor");
        QTest::newRow("brak rachunku") << 0 << Bgr(65535);
        QTest::newRow("wybrany rachunek") << 1 << Bgr(14024703);
    }
    void kolorEtykietyRachunku()
    {
        QFETCH(int, rachunek);
        QFETCH(QColor, kolor);
        IDRachunkiWal218 = rachunek;
        TfrmMain &o = Okno(rrRachunki, false);
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QCOMPARE(o.pnlRachunkiWal->text().contains(QStringLiteral("***** PROSZĘ WYBRAĆ RACHUNEK *****")), rachunek == 0);
        const QImage obraz = o.pnlRachunkiWal->grab().toImage();
        const int y = obraz.height() / 2;
        for (int x : {4, 8, obraz.width() - 8, obraz.width() - 5})
            QCOMPARE(obraz.pixelColor(x, y).name(), kolor.name());
    }

    // "Import z JPK FA" stands on the sales panel only: its button follows the command.
    void przyciskJpkFa()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QToolButton *jpk = nullptr;
        for (QToolButton *b : o.pnlRejestr->findChildren<QToolButton *>())
            if (b->defaultAction() == o.actJPKFA)
                jpk = b;
        QVERIFY(jpk);
        QVERIFY(jpk->isVisible());
        o.cbRodzajDokumentu->setCurrentIndex(rrZakupy);
        QVERIFY(!o.actJPKFA->isVisible());
        QVERIFY(!jpk->isVisible());
        QVERIFY(o.pnlRejestr->isVisible());
        o.cbRodzajDokumentu->setCurrentIndex(rrSprzedaz);
        QVERIFY(jpk->isVisible());
    }

    // The column menu names the columns as the grid's titles do; a column without a title by
    // its Polish description, never by its field name.
    void menuKolumn()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        const QStringList rejestr = MenuNaglowka(o.dbgRejestr->horizontalHeader());
        QCOMPARE(rejestr.size(), int(ModelRejestru::LiczbaKolumn));
        for (const QString &t : rejestr)
            QVERIFY2(!t.trimmed().isEmpty(), qPrintable(rejestr.join('|')));
        for (const char *pole : {"KOD", "bRozliczone", "NAZWA2", "IDKONTRAHENT"})
            QVERIFY2(!rejestr.contains(QLatin1String(pole)), pole);
        for (const char *t : {"Numer dokumentu", "Waluta", "Rozliczony", "Nazwa kontrahenta (cd.)",
                              "Identyfikator kontrahenta", "Wartość PLN"})
            QVERIFY2(rejestr.contains(QString::fromUtf8(t)), t);

        o.cbRodzajDokumentu->setCurrentIndex(rrRachunki);
        const QStringList rachunek = MenuNaglowka(o.dbgRachunek->horizontalHeader());
        QCOMPARE(rachunek.size(), int(ModelRachunku::LiczbaKolumn));
        for (const char *pole : {"IDRACHUNEK", "IDRACHUNKIWAL", "IDFIRMA", "IDKONTRAHENT", "IDWALUTA", "JEDNOSTKA",
                                 "IDRODZAJETABEL", "NUMERTABELI", "DATAPRZELI", "ZALOKOWANY"})
            QVERIFY2(!rachunek.contains(QLatin1String(pole)), pole);
        QVERIFY(rachunek.contains(QStringLiteral("Wartość PLN: Wpłata")));
        QVERIFY(rachunek.contains(QStringLiteral("Identyfikator operacji")));
    }
};

QTEST_MAIN(TestMainEkran)
#include "tst_main_ekran.moc"
