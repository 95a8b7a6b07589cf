// The dictionary window once, through the currency list: add, edit and delete committed at
// once, a write or a deletion the database refuses, the chooser and list modes, the type-ahead
// by typed prefix and the enabling of the row actions.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/DlugoscPola.h"
#include "Slowniki/EditWaluta_Wex.h"
#include "Baza/Schemat.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/Waluta_Wex.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa Sp. z o.o.');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (100, 'ZLP', 'złoty próbny');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (101, 'SLT', 'Śląski talar');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (102, 'LVL', 'łat łotewski');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (103, 'QQQ', 'Ąkowa próba');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (104, 'DEL', 'usuwana');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (700, 10, 2, 'mBank S.A.', '12114000000000000000000001', '2025-01-01', 0, 1);
ALTER TABLE WALUTA ADD CONSTRAINT CHK_WALUTA_TEST CHECK (NAZWA IS NULL OR NAZWA <> 'odrzucana');
)";

QString Tekst(const QString &sql)
{
    Transakcja tr(DataModule1->IBDatabase1);
    Zapytanie q(tr, sql);
    q.Otworz();
    const QString t = q.Eof() ? QStringLiteral("<brak>") : q.Tekst(0);
    tr.Commit();
    return t;
}

// Fills the currency editor and confirms it (once).
std::function<void(QWidget *)> WypelnijEdytor(const QString &kod, const QString &nazwa)
{
    auto wykonano = std::make_shared<bool>(false);
    return [=](QWidget *okno) {
        auto *e = qobject_cast<TfrmEditWaluta *>(okno);
        if (!e || *wykonano)
            return;
        *wykonano = true;
        e->edtKod->setText(kod);
        e->edtNazwa->setText(nazwa);
        e->bbtnOK->click();
    };
}

void Klawisz(QWidget *w, QChar znak)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(znak), Qt::NoModifier);
}

} // namespace

class TestSlownik : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaneTestowe> m_dane;

    Baza &b() { return m_dane->baza(); }

    static QString NazwaBiezacej(const TfrmWaluta &w) { return w.WartoscBiezacego(QStringLiteral("NAZWA")).toString(); }

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 10;
    }

    void cleanupTestCase()
    {
        m_dane.reset();
    }

    void cleanup() { ZatrzymajOdpowiadanie(); }

    void dodajePoprawiaIWracaDoWiersza()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmWaluta w;
        w.Otworz();
        QCOMPARE(w.windowTitle(), QStringLiteral("Waluty"));

        // a code typed in small letters is stored in capitals; the list stands on the new row
        OdpowiadajNaOknaModalne(WypelnijEdytor(QStringLiteral("xau"), QStringLiteral("uncja złota")));
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(Tekst(QStringLiteral("SELECT KOD FROM WALUTA WHERE NAZWA = 'uncja złota'")), QStringLiteral("XAU"));
        QCOMPARE(NazwaBiezacej(w), QStringLiteral("uncja złota"));
        const int id = w.IdBiezacego();
        QVERIFY(id > 698582);

        // edit: the editor gets the trimmed values, the list returns to the row by its id
        w.ZnajdzId(id);
        QString widzianyKod;
        OdpowiadajNaOknaModalne([&widzianyKod](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditWaluta *>(okno);
            if (!e || !widzianyKod.isEmpty())
                return;
            widzianyKod = e->edtKod->text();
            e->edtNazwa->setText(QStringLiteral("auuncja"));
            e->bbtnOK->click();
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(widzianyKod, QStringLiteral("XAU"));
        QCOMPARE(Tekst(QStringLiteral("SELECT NAZWA FROM WALUTA WHERE KOD = 'XAU'")), QStringLiteral("auuncja"));
        QCOMPARE(w.IdBiezacego(), id);
        QCOMPARE(komunikaty.ile(), 0);

        // a cancelled editor writes nothing
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditWaluta *>(okno)) {
                e->edtNazwa->setText(QStringLiteral("nie zapisze się"));
                e->bbtnAnuluj->click();
            }
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(Tekst(QStringLiteral("SELECT NAZWA FROM WALUTA WHERE KOD = 'XAU'")), QStringLiteral("auuncja"));
    }

    void zapisOdrzuconyPrzezBaze()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmWaluta w;
        w.Otworz();
        const int przed = Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA"));
        OdpowiadajNaOknaModalne(WypelnijEdytor(QStringLiteral("ODR"), QStringLiteral("odrzucana")));
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA")), przed);
        QCOMPARE(w.Model()->LiczbaWierszy(), przed);

        // the window's transaction was rolled back, not left half-done: the next write goes through
        OdpowiadajNaOknaModalne(WypelnijEdytor(QStringLiteral("ODS"), QStringLiteral("odświeżona")));
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA")), przed + 1);
        QCOMPARE(NazwaBiezacej(w), QStringLiteral("odświeżona"));

        // an update refused by the database: the row keeps its values, the list stays on it
        const int id = w.IdBiezacego();
        OdpowiadajNaOknaModalne(WypelnijEdytor(QStringLiteral("ODS"), QStringLiteral("odrzucana")));
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(Tekst(QStringLiteral("SELECT NAZWA FROM WALUTA WHERE KOD = 'ODS'")), QStringLiteral("odświeżona"));
        QCOMPARE(w.IdBiezacego(), id);
    }

    void kasowanie()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmWaluta w;
        w.Otworz();

        // refused by a foreign key: rolled back, reported, the list keeps its position
        QVERIFY(w.ZnajdzId(2));
        const int wiersz = w.BiezacyWiersz();
        komunikaty.odpowiedz(KomunikatIdTak);
        w.actKasuj->trigger();
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.komunikaty().at(0).tekst, QStringLiteral("Czy usunąć zaznaczoną walutę ?"));
        QCOMPARE(komunikaty.komunikaty().at(0).tytul, QStringLiteral(" PYTANIE"));
        QCOMPARE(komunikaty.komunikaty().at(0).flagi & 256, 256); // No is the default
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Nie można usunąć tej waluty !"));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA WHERE IDWALUTA = 2")), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM RACHUNKIWAL WHERE IDRACHUNKIWAL = 700")), 1);
        QCOMPARE(w.BiezacyWiersz(), wiersz);
        QCOMPARE(w.IdBiezacego(), 2);

        // the answer No (the default) deletes nothing
        komunikaty.wyczysc();
        QVERIFY(w.ZnajdzId(103));
        w.actKasuj->trigger();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA WHERE IDWALUTA = 103")), 1);

        // a free row goes; the list stays at the same place, now on the next row
        komunikaty.wyczysc();
        QVERIFY(w.ZnajdzId(104));
        const int n = w.Model()->LiczbaWierszy();
        const int miejsce = w.BiezacyWiersz();
        const QVariant nastepna = w.Model()->Wartosc(miejsce + 1, QStringLiteral("IDWALUTA"));
        komunikaty.odpowiedz(KomunikatIdTak);
        w.actKasuj->trigger();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA WHERE IDWALUTA = 104")), 0);
        QCOMPARE(w.Model()->LiczbaWierszy(), n - 1);
        QCOMPARE(w.BiezacyWiersz(), miejsce);
        QCOMPARE(w.IdBiezacego(), nastepna.toInt());
    }

    void wyborZwracaId()
    {
        // chooser: Enter on the row returns its id
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *w = qobject_cast<TfrmWaluta *>(okno)) {
                QVERIFY(w->actWybierz->isVisible());
                w->ZnajdzId(WalutaDokumentowZaliczek);
                QTest::keyClick(w->Siatka(), Qt::Key_Return);
            }
        });
        QCOMPARE(PokazWaluty(true), WalutaDokumentowZaliczek);
        ZatrzymajOdpowiadanie();

        // chooser: a double click chooses as well
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *w = qobject_cast<TfrmWaluta *>(okno)) {
                w->ZnajdzId(2);
                emit w->Siatka()->doubleClicked(w->Siatka()->currentIndex());
            }
        });
        QCOMPARE(PokazWaluty(true), 2);
        ZatrzymajOdpowiadanie();

        // chooser closed with Escape: 0
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (qobject_cast<TfrmWaluta *>(okno))
                QTest::keyClick(okno, Qt::Key_Escape);
        });
        QCOMPARE(PokazWaluty(true), 0);
        ZatrzymajOdpowiadanie();

        // list mode: "Wybierz" is hidden, Enter and a double click choose nothing
        bool probowano = false;
        OdpowiadajNaOknaModalne([&probowano](QWidget *okno) {
            auto *w = qobject_cast<TfrmWaluta *>(okno);
            if (!w)
                return;
            if (!probowano) {
                probowano = true;
                QVERIFY(!w->actWybierz->isVisible());
                w->ZnajdzId(2);
                QTest::keyClick(w->Siatka(), Qt::Key_Return);
                emit w->Siatka()->doubleClicked(w->Siatka()->currentIndex());
                return;
            }
            w->actWyjscie->trigger();
        });
        QCOMPARE(PokazWaluty(false), 0);
        ZatrzymajOdpowiadanie();
        QVERIFY(probowano);
    }

    // Type-ahead as in Qt's item views: the text typed in a quick run goes to the first name
    // beginning with it (letter case ignored), else to the first code; the same letter again
    // walks the names beginning with it. The list starts on "euro".
    void wyszukiwaniePrzedrostka_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("nazwa");
        QTest::newRow("nazwa ze spacją") << "dolar a" << "dolar amerykański";
        QTest::newRow("dłuższy tekst: następna") << "dolar au" << "dolar australijski";
        QTest::newRow("wielkie litery") << "DOLAR K" << "dolar kanadyjski";
        QTest::newRow("kod") << "usd" << "dolar amerykański";
        QTest::newRow("kod wielkimi") << "CHF" << "frank szwajcarski";
        QTest::newRow("nazwa przed kodem") << "eu" << "euro";
        QTest::newRow("polska litera") << "ł" << "łat łotewski";
        QTest::newRow("wielka polska litera") << "Ś" << "Śląski talar";
        QTest::newRow("ta sama litera: następna nazwa") << "dd" << "dolar australijski";
        QTest::newRow("ta sama litera trzy razy") << "ddd" << "dolar Hongkongu";
        QTest::newRow("brak: pozycja bez zmian") << "żaba" << "euro";
        QTest::newRow("cyfra bez nazwy: bez zmian") << "7" << "euro";
    }

    void wyszukiwaniePrzedrostka()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, nazwa);
        TfrmWaluta w;
        w.Otworz();
        QVERIFY(w.ZnajdzId(WalutaDokumentowZaliczek)); // euro
        for (const QChar z : tekst)
            Klawisz(w.Siatka(), z);
        QCOMPARE(NazwaBiezacej(w), nazwa);
    }

    // A pause longer than the keyboard input interval starts a new text.
    void wyszukiwaniePoPrzerwie()
    {
        TfrmWaluta w;
        w.Otworz();
        Klawisz(w.Siatka(), QLatin1Char('d'));
        QCOMPARE(NazwaBiezacej(w), QStringLiteral("dolar amerykański"));
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        Klawisz(w.Siatka(), QLatin1Char('e'));
        QCOMPARE(NazwaBiezacej(w), QStringLiteral("euro"));
    }

    void kodWalutyDokladnieTrzyZnaki_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<bool>("ok");
        QTest::newRow("pusty") << "" << false;
        QTest::newRow("dwa znaki") << "EU" << false;
        QTest::newRow("dwa i spacja") << "EU " << false;
        QTest::newRow("trzy") << "CHF" << true;
        QTest::newRow("cyfry też") << "123" << true;
    }

    void kodWalutyDokladnieTrzyZnaki()
    {
        QFETCH(QString, kod);
        QFETCH(bool, ok);
        TfrmEditWaluta e;
        e.edtKod->setText(kod);
        QCOMPARE(e.bbtnOK->isEnabled(), ok);
        QCOMPARE(DlugoscPola(e.edtKod), 3);
        QCOMPARE(DlugoscPola(e.edtNazwa), 20);
    }

    void kodWalutyNiepowtarzalny()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmWaluta w;
        w.Otworz();
        const int przed = Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA"));

        // adding a code that euro already has: refused in the editor, which stays open
        int proby = 0;
        OdpowiadajNaOknaModalne([&proby](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditWaluta *>(okno);
            if (!e)
                return;
            ++proby;
            if (proby == 1) {
                e->edtKod->setText(QStringLiteral("eur"));
                e->edtNazwa->setText(QStringLiteral("drugie euro"));
                e->bbtnOK->click();
            } else {
                e->bbtnAnuluj->click();
            }
        });
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(proby, 2);
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst,
                 QStringLiteral("Waluta o kodzie EUR jest już na liście walut (euro).\r\nKod waluty nie może się powtarzać."));
        QCOMPARE(komunikaty.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM WALUTA")), przed);

        // editing the dollar to the euro's code: refused the same way
        komunikaty.wyczysc();
        QVERIFY(w.ZnajdzId(2));
        proby = 0;
        OdpowiadajNaOknaModalne([&proby](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditWaluta *>(okno);
            if (!e)
                return;
            ++proby;
            if (proby == 1) {
                e->edtKod->setText(QStringLiteral("EUR"));
                e->bbtnOK->click();
            } else {
                e->bbtnAnuluj->click();
            }
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(Tekst(QStringLiteral("SELECT KOD FROM WALUTA WHERE IDWALUTA = 2")), QStringLiteral("USD"));

        // a currency keeps its own code when only its name changes
        komunikaty.wyczysc();
        OdpowiadajNaOknaModalne(WypelnijEdytor(QStringLiteral("USD"), QStringLiteral("dolar USA")));
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(Tekst(QStringLiteral("SELECT NAZWA FROM WALUTA WHERE IDWALUTA = 2")), QStringLiteral("dolar USA"));
        QCOMPARE(w.IdBiezacego(), 2);
    }
};

QTEST_MAIN(TestSlownik)
#include "tst_slownik.moc"
