// The dictionary windows as seen and typed in: the focus back on the list after a write and
// after any window an action opened, every list showing its texts whole (as far as the screen
// allows), the currency-account list's columns sized for their content's font and its header
// drawn with thin light separators (measured on the painted pixels).
#include "DaneTestowe.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "MiaraListy.h"
#include "Siatki/SzerokosciKolumn.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/EditWaluta_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa Sp. z o.o.');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (100, 'ZLP', 'złoty próbny');
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (700, 10, 2, 'Powszechna Kasa Oszczędności Bank Polski', '88888888888888888888888888', 'bieżący', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (701, 10, 698582, 'mBank S.A.', '12114000000000000000000001', 'Rachunek EUR - rozliczenia z kontrahentami z UE', '2025-01-01', 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, OPIS, DATA, METODA, JEDNOSTKAPOCZ)
  VALUES (702, 10, 698582, 'mBank S.A.', '12114000000000000000000002', 'Rachunek EUR - lokata overnight', '2025-01-01', 0, 1);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ, TELEFON, IDFIRMA)
  VALUES (100, 'Maschinenbau Müller GmbH & Co. KG Werk', 'Niederlassung Frankfurt am Main', 'Hanauer Landstraße', '123/45',
          'Frankfurt am Main', 'D-60314', 'DE811128135', 'Niemcy', '+49 69 12345678', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NIP, IDFIRMA) VALUES (101, 'Żabka Polska', '5260250274', 10);
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport wewnątrzwspólnotowy UE');
INSERT INTO FIRMA (IDFIRMA, NAZWA1, NAZWA2) VALUES (11, 'Przedsiębiorstwo Handlowo-Usługowe', 'Kowalski i Wspólnicy sp.k.');
)";

// Closes the window an action opened as Esc (or Cancel) closes it; a question gets its No.
void Odmawiaj()
{
    OdpowiadajNaOknaModalne([](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
}

QPushButton *Przycisk(QWidget *okno, const QString &tekst)
{
    for (QPushButton *b : okno->findChildren<QPushButton *>())
        if (b->text() == tekst && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

class TestSlownikiEkran : public QObject
{
    Q_OBJECT

    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 10;
    }
    void cleanupTestCase() { m_dane.reset(); }
    void cleanup() { ZatrzymajOdpowiadanie(); }

    // "Dodaj" clicked with the mouse: after the write the list has the focus, on the new row,
    // so type-ahead and Enter work at once.
    void fokusWracaNaListe()
    {
        SkryptowaneKomunikaty komunikaty;
        TfrmWaluta w;
        w.Otworz();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QPushButton *dodaj = Przycisk(&w, w.actDodaj->text());
        QVERIFY(dodaj);
        bool wypelniono = false;
        OdpowiadajNaOknaModalne([&wypelniono](QWidget *okno) {
            auto *e = qobject_cast<TfrmEditWaluta *>(okno);
            if (!e || wypelniono)
                return;
            wypelniono = true;
            e->edtKod->setText(QStringLiteral("XAG"));
            e->edtNazwa->setText(QStringLiteral("uncja srebra"));
            e->bbtnOK->click();
        });
        QTest::mouseClick(dodaj, Qt::LeftButton);
        ZatrzymajOdpowiadanie();
        QVERIFY(wypelniono);
        QCOMPARE(komunikaty.ile(), 0);
        QCOMPARE(w.focusWidget(), w.Siatka());
        QApplication::setActiveWindow(&w);
        QVERIFY(CzekajNaKlawiature(&w));
        QCOMPARE(QApplication::focusWidget(), w.Siatka());
        QCOMPARE(w.WartoscBiezacego(QStringLiteral("NAZWA")).toString(), QStringLiteral("uncja srebra"));
        // a letter typed now goes to the list
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::NoModifier);
        QCOMPARE(w.WartoscBiezacego(QStringLiteral("NAZWA")).toString(), QStringLiteral("złoty próbny"));
    }

    // Whatever window an action opens from its button, the keys are on the list when it
    // closes, so the arrows and type-ahead work at once (a button keeping them would pass an
    // arrow key on to the next button).
    void fokusWracaPoOknieAkcji_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::newRow("Dodaj, edytor anulowany") << "Dodaj";
        QTest::newRow("Popraw, edytor anulowany") << "Popraw";
        QTest::newRow("Kasuj, odpowiedź Nie") << "Kasuj";
        QTest::newRow("Szukaj, fraza anulowana") << "Szukaj";
    }
    void fokusWracaPoOknieAkcji()
    {
        QFETCH(QString, przycisk);
        SkryptowaneKomunikaty komunikaty;
        komunikaty.odpowiedz(KomunikatIdNie);
        TfrmKontrahent w;
        w.Otworz();
        w.show();
        QApplication::setActiveWindow(&w);
        QPushButton *b = Przycisk(&w, przycisk);
        QVERIFY(b);
        QVERIFY(CzekajNaKlawiature(&w, b));
        Odmawiaj();
        QTest::keyClick(b, Qt::Key_Space);
        ZatrzymajOdpowiadanie();
        QApplication::setActiveWindow(&w);
        QVERIFY(CzekajNaKlawiature(&w));
        QCOMPARE(QApplication::focusWidget(), w.Siatka());
        QVERIFY(w.isVisible());
    }

    // Every dictionary opens showing its titles and texts whole: a foreign NIP, an account's
    // description, a long contractor or company name (as far as the screen allows).
    void listaPokazujeCalaTresc_data()
    {
        QTest::addColumn<QString>("okno");
        QTest::newRow("kontrahenci") << "kontrahenci";
        QTest::newRow("kontrahenci, wąskie szerokości z widok.ini") << "kontrahenci-ini";
        QTest::newRow("rachunki walutowe") << "rachunki";
        QTest::newRow("waluty") << "waluty";
        QTest::newRow("grupy") << "grupy";
        QTest::newRow("firmy") << "firmy";
        QTest::newRow("rodzaje tabel") << "rodzaje";
    }
    void listaPokazujeCalaTresc()
    {
        QFETCH(QString, okno);
        const QString ini = QDir(FolderRoboczy).filePath(QStringLiteral("widok.ini"));
        QFile::remove(ini);
        if (okno == QLatin1String("kontrahenci-ini")) {
            // widths kept when the list held only short texts
            TfrmKontrahent w;
            w.Otworz();
            for (int k = 0; k < w.Siatka()->model()->columnCount(); ++k)
                w.Siatka()->setColumnWidth(k, 40);
            QVERIFY(ZapiszSzerokosciKolumn(w.Siatka(), QString::fromLatin1(SekcjaSzerokosciKontrahenta), ini));
        }
        std::unique_ptr<OknoSlownika> w;
        if (okno.startsWith(QLatin1String("kontrahenci")))
            w = std::make_unique<TfrmKontrahent>();
        else if (okno == QLatin1String("rachunki"))
            w = std::make_unique<TfrmRachunkiwal>();
        else if (okno == QLatin1String("waluty"))
            w = std::make_unique<TfrmWaluta>();
        else if (okno == QLatin1String("grupy"))
            w = std::make_unique<TfrmGrupa>();
        else if (okno == QLatin1String("rodzaje"))
            w = std::make_unique<TfrmRodzajeTabel>();
        else
            w = std::make_unique<TfrmFirma>();
        w->Otworz();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList uciete = UcieteTeksty(w->Siatka());
        QVERIFY2(uciete.isEmpty(), qPrintable(uciete.join(QStringLiteral("; "))));
        const QString ukryte = UkryteKolumny(w.get(), w->Siatka());
        QVERIFY2(ukryte.isEmpty(), qPrintable(ukryte));
        const QString tytul = UcietyTytul(w.get());
        QVERIFY2(tytul.isEmpty(), qPrintable(tytul));
        QFile::remove(ini);
    }

    // A 26-digit account number fits its column in the grid's font; the header's separators
    // are thin and light, never the platform's heavy dark frame.
    void listaRachunkow()
    {
        TfrmRachunkiwal w;
        w.Otworz();
        w.resize(1000, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *s = w.Siatka();
        const int numer = 3;
        QVERIFY(w.ZnajdzId(700));
        const QString tekst = s->model()->index(w.BiezacyWiersz(), numer).data().toString().trimmed();
        QCOMPARE(tekst, QStringLiteral("88888888888888888888888888"));
        const int margines = 2 * (s->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, s) + 1);
        QVERIFY2(s->columnWidth(numer) >= s->fontMetrics().horizontalAdvance(tekst) + margines,
                 qPrintable(QStringLiteral("%1 < %2").arg(s->columnWidth(numer)).arg(s->fontMetrics().horizontalAdvance(tekst) + margines)));

        QHeaderView *h = s->horizontalHeader();
        const QImage obraz = h->grab().toImage();
        // every pixel column at and around each visible section's edge, over the header's height
        int najciemniejszy = 255;
        for (int l = 0; l < h->count(); ++l) {
            if (h->isSectionHidden(l))
                continue;
            const int kraniec = h->sectionViewportPosition(l) + h->sectionSize(l) - 1;
            for (int x = kraniec - 1; x <= kraniec + 1; ++x)
                for (int y = 0; y < obraz.height(); ++y)
                    if (x >= 0 && x < obraz.width())
                        najciemniejszy = qMin(najciemniejszy, qGray(obraz.pixel(x, y)));
        }
        // the platform's frame is a dark grey (118) box around every section; the grids' own
        // separator is the palette's light mid tone
        const int jasnosc = qGray(s->palette().color(QPalette::Mid).rgb());
        QVERIFY2(najciemniejszy >= qMin(jasnosc, 150), qPrintable(QStringLiteral("%1 %2").arg(najciemniejszy).arg(jasnosc)));
        // the title gradient ends in the light orange of the main grids
        const QColor dol = obraz.pixelColor(h->sectionViewportPosition(numer) + 3, obraz.height() - 3);
        QVERIFY2(dol.red() > 230 && dol.green() > 180 && dol.blue() < dol.green(), qPrintable(dol.name()));
    }
};

int main(int argc, char **argv)
{
    UstawEkranTestowy(1600, 900);
    QApplication aplikacja(argc, argv);
    TestSlownikiEkran test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_slowniki_ekran.moc"
