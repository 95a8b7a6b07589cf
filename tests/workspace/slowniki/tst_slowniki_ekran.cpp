// The dictionary windows as seen and typed in: the focus back on the list after a write, the
// currency-account list's columns sized for their content's font and its header drawn with
// thin light separators (measured on the painted pixels).
#include "DaneTestowe.h"
#include "Slowniki/EditWaluta_Wex.h"
#include "Slowniki/Rachunkiwal_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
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
)";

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
        const QString tekst = s->model()->index(0, numer).data().toString().trimmed();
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

QTEST_MAIN(TestSlownikiEkran)
#include "tst_slowniki_ekran.moc"
