// The fields the document, operation and settlement editors share: a long name in a read-only
// field shows its beginning, and a date typed with its dots is the date typed (the rate date
// then follows it once, from the whole date); a date outside the document's month is refused.
#include "Baza/DM.h"
#include "Dialogi/PoleDaty.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Kalendarz.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString DlugaNazwa =
    QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy Hurtownia Części Sp. z o.o.");

// The name shows its beginning: the cursor (and so the part scrolled into view) at its start,
// after the field has been set, shown and given another name.
void SprawdzNazwe(QWidget &okno, QLineEdit *pole)
{
    pole->setText(DlugaNazwa);
    okno.show();
    QVERIFY(QTest::qWaitForWindowExposed(&okno));
    QVERIFY2(pole->fontMetrics().horizontalAdvance(DlugaNazwa) > pole->width(), "the name fits: nothing to show");
    QCOMPARE(pole->cursorPosition(), 0);
    pole->setText(QStringLiteral("Tabela A kursów średnich NBP - ") + DlugaNazwa);
    QCOMPARE(pole->cursorPosition(), 0);
}

// Typed over the date field from the keyboard, as from the field before it.
void WpiszDate(QWidget &okno, PoleDaty *pole, const QString &tekst)
{
    okno.show();
    QApplication::setActiveWindow(&okno);
    QVERIFY(CzekajNaKlawiature(&okno));
    pole->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pole));
    for (const QChar z : tekst)
        QTest::keyClicks(QApplication::focusWidget(), QString(z));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != pole);
}

} // namespace

class TestPolaEdytorow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
    }
    void cleanupTestCase()
    {
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    void nazwyOdPoczatku()
    {
        {
            TfrmEditRejestr e;
            SprawdzNazwe(e, e.edtKontrahent);
            SprawdzNazwe(e, e.edtRodzajeTabel);
            SprawdzNazwe(e, e.edtGrupa);
        }
        {
            TfrmEditRachunek e;
            SprawdzNazwe(e, e.edtKontrahent);
            SprawdzNazwe(e, e.edtRodzajeTabel);
        }
        {
            TfrmEditRozliczenie e;
            SprawdzNazwe(e, e.edtKontrahent);
            SprawdzNazwe(e, e.edtRodzajeTabel);
        }
    }

    // "02.12.2026" typed over the document date of 20.11.2026: the document is dated
    // 2 December and its rate date is the working day before it, not one of a half-typed date.
    void dataDokumentu()
    {
        TfrmEditRejestr e;
        e.dtpData->setMinimumDate(QDate(2026, 1, 1));
        e.dtpData->setMaximumDate(QDate(2026, 12, 31));
        e.dtpData->setDate(QDate(2026, 11, 20));
        QSignalSpy przeli(e.dtpDataPrzeli, &QDateEdit::dateChanged);
        WpiszDate(e, e.dtpData, QStringLiteral("02.12.2026"));
        QCOMPARE(e.dtpData->date(), QDate(2026, 12, 2));
        QCOMPARE(e.dtpDataPrzeli->date(), PoprzedniDzienRoboczy(QDate(2026, 12, 2)));
        QCOMPARE(przeli.count(), 1);
    }

    // The document editor limits its date to the document's month: a day of another month
    // typed is refused with the range named (never brought to the month's last day), the rate
    // date does not follow it, and OK does not take the document.
    void dataDokumentuPozaMiesiacem()
    {
        SkryptowaneKomunikaty k;
        TfrmEditRejestr e;
        DaneDokumentu d;
        d.Numer = QStringLiteral("FV/1/2025");
        d.Data = QDate(2025, 1, 20);
        d.TerminPlatnosci = QDate(2025, 2, 3);
        d.DataPrzeli = QDate(2025, 1, 17);
        d.Netto = 1000000;
        d.IDKontrahent = 1;
        d.IDWaluta = 698582;
        d.Kurs = 43000;
        e.Ustaw(d, false, false);
        QVERIFY(e.bbtnOK->isEnabled());
        WpiszDate(e, e.dtpData, QStringLiteral("15.07.2025"));
        const QString powod = QStringLiteral("Data 15.07.2025 jest spoza zakresu tego pola: od 01.01.2025 do 31.01.2025.");
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, powod);
        QCOMPARE(e.dtpData->text(), QStringLiteral("15.07.2025"));
        QCOMPARE(e.dtpData->date(), QDate(2025, 1, 20));
        QCOMPARE(e.dtpDataPrzeli->date(), QDate(2025, 1, 17));
        QTest::mouseClick(e.bbtnOK, Qt::LeftButton);
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, powod);
        QVERIFY(e.isVisible());
        QCOMPARE(e.result(), 0);
    }

    void dataOperacjiIRozliczenia()
    {
        {
            TfrmEditRachunek e;
            e.dtpData->setDate(QDate(2026, 11, 20));
            WpiszDate(e, e.dtpData, QStringLiteral("15.12.2026"));
            QCOMPARE(e.dtpData->date(), QDate(2026, 12, 15));
            QCOMPARE(e.dtpDataPrzeli->date(), PoprzedniDzienRoboczy(QDate(2026, 12, 15)));
        }
        {
            TfrmEditRozliczenie e;
            e.dtpData->setDate(QDate(2026, 11, 20));
            WpiszDate(e, e.dtpData, QStringLiteral("1.2.2027"));
            QCOMPARE(e.dtpData->date(), QDate(2027, 2, 1));
            QCOMPARE(e.dtpDataPrzeli->date(), PoprzedniDzienRoboczy(QDate(2027, 2, 1)));
        }
    }
};

QTEST_MAIN(TestPolaEdytorow)
#include "tst_polaedytorow.moc"
