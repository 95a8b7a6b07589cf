// Companies: the list of active companies placed on the current one, search as you type,
// writes the database refuses, preview, and the deletion (only company, current company, the
// question, the word KASUJ, hidden first and then removed, or kept hidden when data refer to
// it). Document groups: the empty list, the flag that makes the main window rebuild its group
// filter, a group still used by documents.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Slowniki/EditFirma_Wex.h"
#include "Slowniki/EditGrupa_Wex.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Grupa_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QScopeGuard>
#include <QAction>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Five companies, with 40 hidden through INNE = 'N', so only 10, 20, 30 and 50 are active. Company
// 20 is referred to by a contractor and company 10 by a document in group 5. The check constraint
// refuses the name 'odrzucona', so any save with that name fails in the database.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1, NAZWA2, ULICA, NIP) VALUES (10, 'Alfa Sp. z o.o.', 'Oddział', 'Długa 5', '5260250274');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Beta S.A.');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (30, 'Gamma');
INSERT INTO FIRMA (IDFIRMA, NAZWA1, INNE) VALUES (40, 'Delta ukryta', 'N');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (50, 'Łódź Trans');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (900000020, 'Beta S.A.', 20);
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (5, 'Eksport');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (6, 'Świadczenia');
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, IDGRUPA)
  VALUES (800, 0, 10, 'FV/1/2025', '2025-03-05', 1000, 1, 698582, 1, 5);
ALTER TABLE FIRMA ADD CONSTRAINT CHK_FIRMA_TEST CHECK (NAZWA1 IS NULL OR NAZWA1 <> 'odrzucona');
)";

// Collects IDFIRMA from each model row in row order, so tests can compare both the content and the
// order of the list.
QList<int> Firmy(const TfrmFirma &w)
{
    QList<int> ids;
    for (int r = 0; r < w.Model()->LiczbaWierszy(); ++r)
        ids.append(w.Model()->Wartosc(r, QStringLiteral("IDFIRMA")).toInt());
    return ids;
}

// Answers the word box with the text (or Cancel when null) and records that it was asked.
std::function<void(QWidget *)> OdpowiedzSlowo(const QString &slowo, bool *zapytano)
{
    return [slowo, zapytano](QWidget *okno) {
        // Windows other than a QInputDialog, such as the question box, are passed over and left to
        // their own handling.
        auto *d = qobject_cast<QInputDialog *>(okno);
        if (!d)
            return;
        *zapytano = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("UWAGA: usuwanie firmy !!!"));
        QCOMPARE(d->labelText(), QStringLiteral("Jeżeli na pewno usunąć, to wpisz słowo KASUJ"));
        // A null string stands for Cancel, so the "Anuluj" row passes QString() rather than an
        // empty text.
        if (slowo.isNull()) {
            d->reject();
        } else {
            d->setTextValue(slowo);
            d->accept();
        }
    };
}

std::function<void(QWidget *)> WypelnijNazwe(const QString &nazwa)
{
    // The flag sits in a shared_ptr because the lambda captures by value and is not mutable. Every
    // copy then sees the same flag, so only the first edit form is filled in and any later one is
    // left alone.
    auto wykonano = std::make_shared<bool>(false);
    return [=](QWidget *okno) {
        auto *e = qobject_cast<TfrmEditFirma *>(okno);
        if (!e || *wykonano)
            return;
        *wykonano = true;
        e->edtNazwa1->setText(nazwa);
        e->bbtnOK->click();
    };
}

} // namespace

// Each test function gets a fresh database from Dane, with the current company reset to 10.
class TestFirmy : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaneTestowe> m_dane;

    Baza &b() { return m_dane->baza(); }

private slots:
    void init()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        // IDFirma is global and some tests change it, so it is set back here before each test.
        IDFirma = 10;
    }

    void cleanup()
    {
        // The modal-window handler is stopped before the data go, so a handler left by a failed
        // test cannot answer windows in the next one.
        ZatrzymajOdpowiadanie();
        m_dane.reset();
    }

    void listaAktywnychNaBiezacejFirmie()
    {
        IDFirma = 30;
        TfrmFirma w;
        w.Otworz();
        // Hidden company 40 is not listed.
        QCOMPARE(Firmy(w), (QList<int>{10, 20, 30, 50}));
        // The list opens on the current company, 30, not on its first row.
        QCOMPARE(w.IdBiezacego(), 30);
        QVERIFY(w.actPokaz->isEnabled());

        // the chooser returns the company chosen
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *f = qobject_cast<TfrmFirma *>(okno)) {
                f->ZnajdzId(50);
                // Return in the chooser closes it with the selected row, so PokazFirmy(true)
                // returns 50.
                QTest::keyClick(f->Siatka(), Qt::Key_Return);
            }
        });
        QCOMPARE(PokazFirmy(true), 50);
    }

    // The lists' type-ahead on the name in any letter case, then on the NIP; the caption stays.
    void wyszukiwaniePrzyPisaniu()
    {
        const int interwal = QApplication::keyboardInputInterval();
        // A long interval makes the keys typed in a row add up to one search prefix; the scope
        // guard restores the old value even when a check fails.
        QApplication::setKeyboardInputInterval(1000);
        auto przywroc = qScopeGuard([interwal] { QApplication::setKeyboardInputInterval(interwal); });
        TfrmFirma w;
        w.Otworz();
        auto pisz = [&w](const QString &znak) {
            QTest::sendKeyEvent(QTest::Click, w.Siatka(), Qt::Key_unknown, znak, Qt::NoModifier);
        };
        // a pause longer than the input interval (shortened for it) before the key
        auto poPrzerwie = [&pisz](const QString &znak) {
            // The interval is shortened, then 150 ms pass, so the next key starts a new prefix.
            // The interval is then raised again so the keys after it join that prefix.
            QApplication::setKeyboardInputInterval(50);
            QTest::qWait(150);
            pisz(znak);
            QApplication::setKeyboardInputInterval(1000);
        };
        // "ł" finds "Łódź Trans", and the uppercase "Ó" extends the prefix to one that still
        // matches it, because case is ignored.
        pisz(QStringLiteral("ł"));
        QCOMPARE(w.IdBiezacego(), 50);
        pisz(QStringLiteral("Ó"));
        QCOMPARE(w.IdBiezacego(), 50);
        // no name begins so: the position stays
        pisz(QStringLiteral("x"));
        QCOMPARE(w.IdBiezacego(), 50);
        QCOMPARE(w.windowTitle(), QStringLiteral("Firmy"));
        // After the pause the prefix is just "b", which finds Beta S.A.
        poPrzerwie(QStringLiteral("b"));
        QCOMPARE(w.IdBiezacego(), 20);
        // "5" followed by "2602" gives the prefix 52602, which matches the start of company 10's
        // NIP 5260250274; no name starts with a digit.
        poPrzerwie(QStringLiteral("5"));
        for (const QChar z : QStringLiteral("2602"))
            pisz(QString(z));
        QCOMPARE(w.IdBiezacego(), 10);
    }

    void zapisyOdrzuconeWycofane()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmFirma w;
        w.Otworz();
        OdpowiadajNaOknaModalne(WypelnijNazwe(QStringLiteral("odrzucona")));
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        // The constraint refuses the insert, so exactly one error message appears and the table
        // still holds the five rows of the fixture.
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA")), 5);

        // nothing was left pending: the next add is written and the list stands on it
        OdpowiadajNaOknaModalne(WypelnijNazwe(QStringLiteral("Epsilon")));
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 1);
        // INNE IS NULL means the new company was saved as active, not hidden.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE NAZWA1 = 'Epsilon' AND INNE IS NULL")), 1);
        QCOMPARE(w.WartoscBiezacego(QStringLiteral("NAZWA1")).toString(), QStringLiteral("Epsilon"));

        // a refused update: the company keeps its name
        QVERIFY(w.ZnajdzId(20));
        OdpowiadajNaOknaModalne(WypelnijNazwe(QStringLiteral("odrzucona")));
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QCOMPARE(komunikaty.ile(), 2);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Niepoprawny zapis !"));
        // The refused update leaves the database row at its old name, and the list stays on
        // company 20.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE IDFIRMA = 20 AND NAZWA1 = 'Beta S.A.'")), 1);
        QCOMPARE(w.IdBiezacego(), 20);
    }

    void podgladBezEdycji()
    {
        TfrmFirma w;
        w.Otworz();
        QVERIFY(w.ZnajdzId(10));
        bool pokazano = false;
        OdpowiadajNaOknaModalne([&pokazano](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditFirma *>(okno);
            if (!e)
                return;
            pokazano = true;
            QCOMPARE(e->windowTitle(), QStringLiteral(" Podgląd danych firmy"));
            QCOMPARE(e->edtNazwa1->text(), QStringLiteral("Alfa Sp. z o.o."));
            QCOMPARE(e->edtUlica->text(), QStringLiteral("Długa 5"));
            // Preview shows the data with every checked field disabled, so OK only closes the
            // form.
            QVERIFY(!e->edtNazwa1->isEnabled());
            QVERIFY(!e->edtTelefon->isEnabled());
            e->bbtnOK->click();
        });
        w.actPokaz->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(pokazano);
    }

    void kasowanieOdmowy_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("odpowiedz");   // to the question
        QTest::addColumn<QString>("slowo");   // null: Cancel of the word box
        QTest::addColumn<QStringList>("komunikaty");
        QTest::addColumn<bool>("zapytanoOSlowo");
        const QString pytanie = QStringLiteral("Czy usunąć zaznaczoną firmę ?");
        // The current company is refused before the question is asked, so the word box never opens
        // even though the answers would allow the deletion.
        QTest::newRow("bieżąca firma")
            << 10 << int(KomunikatIdTak) << "KASUJ"
            << QStringList{QStringLiteral("Nie można usunąć firmy w której aktualnie jesteśmy. Proszę przejść do innej "
                                          "firmy i dopiero wówczas usunąć firmę Alfa Sp. z o.o.")}
            << false;
        // Answering No to the question ends it there, and the word box is not shown.
        QTest::newRow("odpowiedź Nie") << 30 << int(KomunikatIdNie) << "KASUJ" << QStringList{pytanie} << false;
        // A wrong word is refused without any further message, as the message list holds only the
        // question.
        QTest::newRow("inne słowo") << 30 << int(KomunikatIdTak) << "USUŃ" << QStringList{pytanie} << true;
        QTest::newRow("Anuluj") << 30 << int(KomunikatIdTak) << QString() << QStringList{pytanie} << true;
    }

    void kasowanieOdmowy()
    {
        QFETCH(int, firma);
        QFETCH(int, odpowiedz);
        QFETCH(QString, slowo);
        QFETCH(QStringList, komunikaty);
        QFETCH(bool, zapytanoOSlowo);
        SkryptowaneKomunikaty skrypt;
        skrypt.odpowiedz(odpowiedz);
        TfrmFirma w;
        w.Otworz();
        QVERIFY(w.ZnajdzId(firma));
        bool zapytano = false;
        OdpowiadajNaOknaModalne(OdpowiedzSlowo(slowo, &zapytano));
        w.actKasuj->trigger();
        ZatrzymajOdpowiadanie();
        QStringList teksty;
        for (const ZapisanyKomunikat &k : skrypt.komunikaty())
            teksty.append(k.tekst);
        QCOMPARE(teksty, komunikaty);
        QCOMPARE(zapytano, zapytanoOSlowo);
        // In every row, all four active companies remain in the database and in the list.
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE INNE IS NULL")), 4);
        QCOMPARE(Firmy(w).size(), 4);
    }

    void kasowanieJedynejFirmy()
    {
        // Company 30 is left as the only active company. The current company 10 is not listed, yet
        // the only-company refusal comes first.
        Wykonaj(b(), QStringLiteral("UPDATE FIRMA SET INNE = 'N' WHERE IDFIRMA <> 30"));
        IDFirma = 10; // not even listed: the refusal comes first
        SkryptowaneKomunikaty skrypt;
        TfrmFirma w;
        w.Otworz();
        w.actKasuj->trigger();
        // One error and no question: deletion stops before asking anything.
        QCOMPARE(skrypt.ile(), 1);
        QCOMPARE(skrypt.ostatni().tekst, QStringLiteral("Nie można usunąć jedynej (ostatniej) firmy !"));
        QCOMPARE(skrypt.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE IDFIRMA = 30 AND INNE IS NULL")), 1);
    }

    void kasowanieFirmy_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<QString>("slowo");
        QTest::addColumn<bool>("zostajeWBazie");
        QTest::addColumn<QString>("informacja");
        // The word is accepted in lowercase, and company 30, which nothing refers to, is removed
        // from the table.
        QTest::newRow("wolna firma, słowo małymi literami") << 30 << "kasuj" << false << "Usunięte !";
        // Company 20 is referred to by a contractor, so it is only hidden with INNE = 'N' and its
        // contractor stays.
        QTest::newRow("firma z kontrahentem zostaje ukryta")
            << 20 << "KASUJ" << true
            << "Firma Beta S.A. została ukryta na liście firm, ale nie została usunięta z bazy danych, ponieważ "
               "odwołują się do niej zapisane dane (kontrahenci, rachunki, dokumenty lub operacje).";
    }

    void kasowanieFirmy()
    {
        QFETCH(int, firma);
        QFETCH(QString, slowo);
        QFETCH(bool, zostajeWBazie);
        QFETCH(QString, informacja);
        SkryptowaneKomunikaty skrypt;
        skrypt.odpowiedz(KomunikatIdTak);
        TfrmFirma w;
        w.Otworz();
        QVERIFY(w.ZnajdzId(firma));
        // After removal the cursor must stay on the same row index, which then holds the next
        // company.
        const int miejsce = w.BiezacyWiersz();
        bool zapytano = false;
        OdpowiadajNaOknaModalne(OdpowiedzSlowo(slowo, &zapytano));
        w.actKasuj->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(zapytano);
        // Two messages in order: the question, then the information checked below.
        QCOMPARE(skrypt.ile(), 2);
        QCOMPARE(skrypt.ostatni().tekst, informacja);
        QCOMPARE(skrypt.ostatni().tytul, QStringLiteral(" INFORMACJA"));
        QVERIFY(!Firmy(w).contains(firma));
        QCOMPARE(w.BiezacyWiersz(), miejsce);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE IDFIRMA = %1").arg(firma)), zostajeWBazie ? 1 : 0);
        if (zostajeWBazie) {
            QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM FIRMA WHERE IDFIRMA = %1 AND INNE = 'N'").arg(firma)), 1);
            QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM KONTRAHENT WHERE IDFIRMA = %1").arg(firma)), 1);
        }
    }

    // ---- groups ----------------------------------------------------------------------------

    void pustaListaGrup()
    {
        // Document references are cleared first so that no document refers to a group when all
        // groups are deleted.
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET IDGRUPA = NULL"));
        Wykonaj(b(), QStringLiteral("DELETE FROM GRUPA"));
        TfrmGrupa w;
        // Chooser mode is what makes actWybierz part of the check. With an empty list it is
        // disabled, like edit and delete, while add stays enabled.
        w.UstawTrybWyboru(true);
        w.Otworz();
        QCOMPARE(w.windowTitle(), QStringLiteral("Grupy dokumentów"));
        QCOMPARE(w.Model()->LiczbaWierszy(), 0);
        QVERIFY(!w.actPopraw->isEnabled());
        QVERIFY(!w.actKasuj->isEnabled());
        QVERIFY(!w.actWybierz->isEnabled());
        QVERIFY(w.actDodaj->isEnabled());
        // Return on an empty list picks nothing: the dialog result and Wynik stay 0.
        QTest::keyClick(w.Siatka(), Qt::Key_Return);
        QCOMPARE(w.result(), 0);
        QCOMPARE(w.Wynik(), 0);

        // the first group enables them; the list is not moved to it
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditGrupa *>(okno)) {
                QVERIFY(!e->bbtnOK->isEnabled());
                // Text made only of spaces counts as empty and keeps OK disabled.
                e->edtOpis->setText(QStringLiteral("   "));
                QVERIFY(!e->bbtnOK->isEnabled());
                e->edtOpis->setText(QStringLiteral("Import"));
                e->bbtnOK->click();
            }
        });
        // ZmienionoGrupy is the global flag the main window reads to rebuild its group filter, so
        // it is cleared before each action checked.
        ZmienionoGrupy = false;
        w.actDodaj->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(ZmienionoGrupy);
        QCOMPARE(w.Model()->LiczbaWierszy(), 1);
        QVERIFY(w.actPopraw->isEnabled());
        QVERIFY(w.actKasuj->isEnabled());
        QVERIFY(w.actWybierz->isEnabled());
    }

    void zmianyGrupOdswiezajaFiltr()
    {
        SkryptowaneKomunikaty skrypt;
        TfrmGrupa w;
        w.Otworz();
        // The list starts on Eksport (id 5), ahead of Świadczenia.
        QCOMPARE(w.IdBiezacego(), 5); // Eksport, Świadczenia

        // type-ahead on the name, Polish letters too
        QTest::sendKeyEvent(QTest::Click, w.Siatka(), Qt::Key_unknown, QStringLiteral("Ś"), Qt::NoModifier);
        // Type-ahead matches the uppercase Polish letter Ś against Świadczenia, id 6.
        QCOMPARE(w.IdBiezacego(), 6);

        // a cancelled edit leaves the flag as it was
        ZmienionoGrupy = false;
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditGrupa *>(okno))
                e->bbtnAnuluj->click();
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(!ZmienionoGrupy);

        // a saved edit sets it, and the refilled group list shows the new name
        OdpowiadajNaOknaModalne([](QWidget *okno) {
            if (auto *e = qobject_cast<TfrmEditGrupa *>(okno)) {
                QCOMPARE(e->edtOpis->text(), QStringLiteral("Świadczenia"));
                e->edtOpis->setText(QStringLiteral("Usługi"));
                e->bbtnOK->click();
            }
        });
        w.actPopraw->trigger();
        ZatrzymajOdpowiadanie();
        QVERIFY(ZmienionoGrupy);
        QCOMPARE(w.IdBiezacego(), 6);
        // The rebuilt filter list holds the two fixed entries, then the group names, with the
        // renamed group in it.
        WypelnijListeGrup();
        QCOMPARE(ListaGrup, (QStringList{QStringLiteral("WSZYSTKIE"), QStringLiteral("---- BRAK ----"),
                                         QStringLiteral("Eksport"), QStringLiteral("Usługi")}));

        // the answer No: nothing changes
        ZmienionoGrupy = false;
        QVERIFY(w.ZnajdzId(5));
        skrypt.odpowiedz(KomunikatIdNie);
        w.actKasuj->trigger();
        // After No the delete stops before anything is done, and the flag stays clear.
        QVERIFY(!ZmienionoGrupy);

        // a group that a document uses cannot go, but the flag is set all the same
        skrypt.wyczysc();
        skrypt.odpowiedz(KomunikatIdTak);
        // Yes is answered, but document 800 still uses group 5, so the delete is refused after the
        // question while the flag is still set.
        w.actKasuj->trigger();
        QCOMPARE(skrypt.ile(), 2);
        QCOMPARE(skrypt.komunikaty().at(0).tekst, QStringLiteral("Czy usunąć zaznaczoną grupę ?"));
        QCOMPARE(skrypt.ostatni().tekst, QStringLiteral("Nie można usunąć tej grupy !"));
        QVERIFY(ZmienionoGrupy);
        QCOMPARE(Policz(b(), QStringLiteral("SELECT COUNT(*) FROM GRUPA WHERE IDGRUPA = 5")), 1);
        QCOMPARE(w.IdBiezacego(), 5);
    }
};

QTEST_MAIN(TestFirmy)
#include "tst_firmy.moc"
