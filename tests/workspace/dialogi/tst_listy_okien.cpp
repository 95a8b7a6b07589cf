// The list windows beside the dictionaries, as they open: the settlements of an operation, the
// chooser of an operation to settle from, the settlement window of a document, the historical
// rates of a withdrawal and the rate-table window show their titles, bands, texts and caption
// whole, without a horizontal scroll bar, as far as the screen allows.
#include "DaneTestowe.h"
#include "Dialogi/SzerokoscListy.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "MiaraListy.h"
#include "Przelewy/Historyczne_Wex.h"
#include "Rozliczenia/RozliczenieOdRachunek_Wex.h"
#include "Rozliczenia/Rozliczenie_Wex.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QDialog>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QRadioButton>
#include <QWindow>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// A contractor with a long name on two lines, documents with long numbers settled from one
// posted deposit of an account whose description is long, and the deposit's historical rates.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, IDFIRMA)
  VALUES (10, 'K&H Maschinenbau Müller GmbH Werk', 'Niederlassung Frankfurt am Main', 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 1, 698582, 'Powszechna Kasa Oszczędności Bank Polski', '12102000000000000000000002',
          'Rachunek EUR - rozliczenia z kontrahentami z UE', '2024-01-01', 0, 0, 0, 1);
INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, DATAPRZELI, NETTO, ROZLICZONE, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT, KOREKTAPLN, ROZNICADODATNIA, ROZNICAUJEMNA)
  VALUES (30, 0, 1, 'FS/2024/01/000123/EKSPORT/UE', '2024-01-10', '2024-01-09', 123456.78, 100000, 4.2512, 1, 698582, 10, 0, 0, 0);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DATAPRZELI, DEBET, CREDIT, SALDO,
                      DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, NUMERTABELI, OPIS, KONTRAH_MT)
  VALUES (20, 5, 1, 10, 698582, 'WB/2024/01/15/PRZELEW-PRZYCH', '2024-01-15', '2024-01-14', 987654.32, 0, 987654.32, 0, 0,
          4.3012, 1, 'Y', 0, 100000, '009/A/NBP/2024', 'zapłata za fakturę eksportową, część 1 z 3',
          'MASCHINENBAU MUELLER GMBH UND CO KG');
INSERT INTO ROZLICZENIE (IDROZLICZENIE, IDREJESTR, NUMER, KWOTA, IDWALUTA, KURS, JEDNOSTKA, NUMERTABELI, DATAROZLICZENIA, IDFIRMA, IDKONTRAHENT, KOREKTAPLN, ODIDRACHUNEK)
  VALUES (40, 30, 'WB/2024/01/15/PRZELEW-PRZYCH', 100000, 698582, 4.3012, 1, '009/A/NBP/2024/TABELA-A', '2024-01-15', 1, 10, 0, 20);
INSERT INTO HISTORYCZNE (IDHISTORYCZNE, IDRACHUNEK, IDWALUTA, NUMER, DATA, DEBET, KURS, JEDNOSTKA, NUMERTABELI, DATAPRZELI, OPIS)
  VALUES (50, 20, 698582, 'WB/2024/01/15/PRZELEW-PRZYCH', '2024-01-15', 987654.32, 4.3012, 1, '009/A/NBP/2024/TABELA-A',
          '2024-01-14', 'zapłata za fakturę eksportową, część 1 z 3');
)";

} // namespace

class TestListyOkien : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;

    static void SprawdzListe(QWidget *okno, QTableView *siatka)
    {
        okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(okno));
        QVERIFY(siatka->model()->rowCount() > 0);
        const QStringList uciete = UcieteTeksty(siatka);
        QVERIFY2(uciete.isEmpty(), qPrintable(uciete.join(QStringLiteral("; "))));
        const QString ukryte = UkryteKolumny(okno, siatka);
        QVERIFY2(ukryte.isEmpty(), qPrintable(ukryte));
        const QString tytul = UcietyTytul(okno);
        QVERIFY2(tytul.isEmpty(), qPrintable(tytul));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 1;
    }
    void cleanupTestCase() { m_dane.reset(); }

    // "Lista rozliczeń wykonanych za pomocą operacji bankowej ...": the settled document's number
    // with its date and the contractor's whole name.
    void rozliczeniaOperacji()
    {
        TfrmRozliczenieOdRachunek okno(QStringLiteral("WB/2024/01/15/PRZELEW-PRZYCH"), 20, 698582, 0);
        SprawdzListe(&okno, okno.dbgRozliczenie);
        QCOMPARE(okno.model->index(0, ModelRozliczenOperacji::kNrFaktury).data().toString(),
                 QStringLiteral("FS/2024/01/000123/EKSPORT/UE (10.01.2024)"));
        QCOMPARE(okno.model->index(0, ModelRozliczenOperacji::kKontrahent).data().toString(),
                 QStringLiteral("K&H Maschinenbau Müller GmbH Werk Niederlassung Frankfurt am Main"));
    }

    // The contractor's filter names it as typed: "K&H" makes no shortcut (Alt+H chooses nothing).
    void wyborOperacji()
    {
        TfrmWyborOperacjiDoRozlicz okno(5, 0, 10);
        SprawdzListe(&okno, okno.dbgRachunek);
        QVERIFY(QKeySequence::mnemonic(okno.rbKontrahent->text()).isEmpty());
        QVERIFY2(okno.rbKontrahent->text().contains(QStringLiteral("&&")), qPrintable(okno.rbKontrahent->text()));
        okno.rbWszystkie->click();
        QApplication::setActiveWindow(&okno);
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QTest::keyClick(&okno, Qt::Key_H, Qt::AltModifier);
        QTest::qWait(400); // a shortcut clicks its button a moment later
        QVERIFY(okno.rbWszystkie->isChecked());
    }

    // A document number with "[*]" in the caption as typed (not taken for the unsaved-changes mark).
    void tytulJakWpisany()
    {
        TfrmRozliczenie okno;
        okno.Ustaw(10, 30, 698582, 0, QStringLiteral("FS[*]/7"), 1234567800, 42512, 1, 0, 0, 0);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.windowHandle()->title(), QStringLiteral("Rozliczenia dokumentu FS[*]/7"));
    }

    void rozliczeniaDokumentu()
    {
        TfrmRozliczenie okno;
        okno.Ustaw(10, 30, 698582, 0, QStringLiteral("FS/2024/01/000123/EKSPORT/UE"), 1234567800, 42512, 1, 0, 0, 0);
        SprawdzListe(&okno, okno.dbgRozliczenie);
    }

    void kursyHistoryczne()
    {
        TfrmHistoryczne okno;
        okno.Przygotuj(20, QStringLiteral("WB/2024/01/15/PRZELEW-PRZYCH"), 698582,
                       QStringLiteral("Powszechna Kasa Oszczędności Bank Polski"), 43012);
        SprawdzListe(&okno, okno.dbgHistoryczne);
    }

    void tabelaKursow()
    {
        TfrmTabelaKursow okno;
        okno.UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"));
        okno.UstawDzien(QDate(2024, 1, 15));
        SprawdzListe(&okno, okno.StringGrid1);
    }

    // A list lays out only the texts that may be its widest: the widest text has the fewest
    // letters (wide ones among many narrow), or stands in a bold cell, or has letters beyond the
    // basic plane; each is whole however many rows stand beside it.
    void najszerszyWsrodWielu_data()
    {
        QTest::addColumn<QString>("waski");
        QTest::addColumn<QString>("szeroki");
        QTest::addColumn<bool>("pogrubiony");
        QTest::newRow("wide letters, fewer of them") << QStringLiteral("iiiiiiiiiiiiiiiiiiii") << QStringLiteral("WWWWWWWWMM")
                                                     << false;
        QTest::newRow("the same text in bold") << QStringLiteral("Kontrahent 1234") << QStringLiteral("Kontrahent 1234")
                                               << true;
        QTest::newRow("letters beyond the basic plane")
            << QStringLiteral("iiiiiiiiiiii") << QString::fromUtf8("\xf0\x9d\x90\x96\xf0\x9d\x90\x96\xf0\x9d\x90\x96\xf0\x9d\x90\x96") << false;
    }
    void najszerszyWsrodWielu()
    {
        QFETCH(QString, waski);
        QFETCH(QString, szeroki);
        QFETCH(bool, pogrubiony);
        QStandardItemModel model(3000, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kod")});
        for (int r = 0; r < model.rowCount(); ++r) {
            model.setItem(r, 0, new QStandardItem(r == 777 ? szeroki : waski));
            model.setItem(r, 1, new QStandardItem(QString::number(r)));
        }
        if (pogrubiony) {
            QFont f;
            f.setBold(true);
            f.setPointSize(f.pointSize() + 4);
            model.item(777, 0)->setFont(f);
        }
        QDialog okno;
        auto *siatka = new QTableView(&okno);
        (new QVBoxLayout(&okno))->addWidget(siatka);
        siatka->setModel(&model);
        siatka->setColumnWidth(0, 20);
        DopasujOknoListy(&okno, siatka);
        const QStringList uciete = UcieteTeksty(siatka);
        QVERIFY2(uciete.isEmpty(), qPrintable(uciete.join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv)
{
    UstawEkranTestowy(1600, 900);
    QApplication aplikacja(argc, argv);
    TestListyOkien test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listy_okien.moc"
