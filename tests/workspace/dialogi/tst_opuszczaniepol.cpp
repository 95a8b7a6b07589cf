// A field left while it refuses what was typed says why and takes the keys back, its text
// selected: the next key goes into it, never into the field the user was moving to. An
// accepted value lets the keys go on. The same for an editor's own check of a date it left.
#include "DaneTestowe.h"
#include "Dialogi/EdycjaKwoty.h"
#include "Dialogi/PoleDaty.h"
#include "Dialogi/PoleLiczbyCalkowitej.h"
#include "Dokumenty/PoleKwotyDokumentu.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/PoleKwoty.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

enum Rodzaj { Kwota, KwotaOperacji, KwotaDokumentu, Liczba };
enum Wyjscie { Tab, ShiftTab, Klik };

// A form: a field before, the refusing field, a date after it, a field after that.
struct Formularz
{
    QWidget w;
    QLineEdit *przed = nullptr;
    QWidget *pole = nullptr;
    PoleDaty *data = nullptr;
    QLineEdit *po = nullptr;

    explicit Formularz(Rodzaj rodzaj)
    {
        auto *uklad = new QFormLayout(&w);
        przed = new QLineEdit(&w);
        uklad->addRow(QStringLiteral("Przed"), przed);
        switch (rodzaj) {
        case Kwota: {
            auto *e = new EdycjaKwoty(2, &w);
            e->UstawZakres(0, 250 * 10000);
            pole = e;
            break;
        }
        case KwotaOperacji: {
            auto *e = new PoleKwoty(2, &w);
            e->UstawZakres(0, 250 * 10000);
            pole = e;
            break;
        }
        case KwotaDokumentu: {
            auto *e = new PoleKwotyDokumentu(2, &w);
            e->UstawZakres(0, 250 * 10000);
            pole = e;
            break;
        }
        case Liczba: {
            auto *e = new PoleLiczbyCalkowitej(&w);
            e->setRange(1, 12);
            pole = e;
            break;
        }
        }
        uklad->addRow(QStringLiteral("Pole"), pole);
        data = new PoleDaty(&w);
        data->setDate(QDate(2025, 4, 7));
        uklad->addRow(QStringLiteral("Data"), data);
        po = new QLineEdit(&w);
        uklad->addRow(QStringLiteral("Po"), po);
        w.show();
    }

    QLineEdit *Tekst() const
    {
        if (auto *s = qobject_cast<QAbstractSpinBox *>(pole))
            return s->findChild<QLineEdit *>();
        return qobject_cast<QLineEdit *>(pole);
    }
    QString Odmowa() const { return dynamic_cast<PoleSprawdzane *>(pole)->Odmowa(); }
};

void Wpisz(QWidget *w, const QString &tekst)
{
    for (const QChar c : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Opusc(Formularz &f, Wyjscie jak)
{
    switch (jak) {
    case Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case ShiftTab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Klik:
        QTest::mouseClick(f.po, Qt::LeftButton);
        break;
    }
}

} // namespace

class TestOpuszczaniaPol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    void odmowaZatrzymujeKlawiature_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<int>("wyjscie");
        QTest::addColumn<QString>("odrzucony");
        QTest::addColumn<QString>("przyjety");
        QTest::newRow("kwota, Tab") << int(Kwota) << int(Tab) << "300" << "200";
        QTest::newRow("kwota, Shift+Tab") << int(Kwota) << int(ShiftTab) << "12a" << "12";
        QTest::newRow("kwota, kliknięcie") << int(Kwota) << int(Klik) << "-5" << "5";
        QTest::newRow("kwota operacji, Tab") << int(KwotaOperacji) << int(Tab) << "1,23456" << "1,23";
        QTest::newRow("kwota operacji, kliknięcie") << int(KwotaOperacji) << int(Klik) << "251" << "250";
        QTest::newRow("kwota dokumentu, Tab") << int(KwotaDokumentu) << int(Tab) << "300" << "250";
        QTest::newRow("liczba, Tab") << int(Liczba) << int(Tab) << "13" << "12";
        QTest::newRow("liczba, Shift+Tab") << int(Liczba) << int(ShiftTab) << "x" << "1";
    }
    // Left while it refuses its text: said once, the keys back with the text selected (the next
    // key replaces it, the date stays); Enter says it too, and leaving after it says it again
    // and keeps the keys. An accepted value is left as usual, without a word.
    void odmowaZatrzymujeKlawiature()
    {
        QFETCH(int, rodzaj);
        QFETCH(int, wyjscie);
        QFETCH(QString, odrzucony);
        QFETCH(QString, przyjety);
        SkryptowaneKomunikaty k;
        Formularz f{static_cast<Rodzaj>(rodzaj)};
        QVERIFY(CzekajNaKlawiature(&f.w, f.pole));
        f.Tekst()->selectAll();
        Wpisz(QApplication::focusWidget(), odrzucony);
        QCOMPARE(f.Tekst()->text(), odrzucony);
        const QString powod = f.Odmowa();
        QVERIFY(!powod.isEmpty());

        Opusc(f, Wyjscie(wyjscie));
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, powod);
        QTRY_COMPARE(QApplication::focusWidget(), f.pole);
        QCOMPARE(f.Tekst()->selectedText(), odrzucony);
        QTest::qWait(50);
        QCOMPARE(k.ile(), 1); // once
        QCOMPARE(QApplication::focusWidget(), f.pole);

        // said on Enter, then left: said again, the keys kept
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(k.ile(), 2);
        Opusc(f, Wyjscie(wyjscie));
        QTRY_COMPARE(k.ile(), 3);
        QTRY_COMPARE(QApplication::focusWidget(), f.pole);

        // the next keys replace the refused text; the date is untouched
        Wpisz(QApplication::focusWidget(), przyjety);
        QCOMPARE(f.Tekst()->text(), przyjety);
        QCOMPARE(f.data->date(), QDate(2025, 4, 7));
        QCOMPARE(f.data->text(), QStringLiteral("07.04.2025"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.data));
        QTest::qWait(50);
        QCOMPARE(k.ile(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.data));
    }

    // The settlement editor: an amount above what remains, left with Tab, keeps the keys; the
    // next key typed does not land in the date.
    void kwotaRozliczenia()
    {
        DaneTestowe dane(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (10, 'Alfa');\n"
            "INSERT INTO KONTRAHENT (IDKONTRAHENT, IDFIRMA, NAZWA1) VALUES (500, 10, 'Odbiorca');\n"));
        IDFirma = 10;
        SkryptowaneKomunikaty k;
        TfrmEditRozliczenie e;
        e.Wypelnij(QStringLiteral("WB 1/2025"), 500, QDate(2025, 4, 7), QDate(2025, 4, 4), 0, 698582, 30, 41000, 1,
                   QStringLiteral("stary"), true, false, 250 * 10000, false, false);
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(CzekajNaKlawiature(&e, e.rxceKwota));
        e.rxceKwota->selectAll();
        Wpisz(e.rxceKwota, QStringLiteral("300"));
        QTest::keyClick(e.rxceKwota, Qt::Key_Tab);
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, e.rxceKwota->Odmowa());
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("„300” jest spoza zakresu tego pola: od 0")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.rxceKwota));
        Wpisz(QApplication::focusWidget(), QStringLiteral("2"));
        QCOMPARE(e.rxceKwota->text(), QStringLiteral("2"));
        QCOMPARE(e.dtpData->date(), QDate(2025, 4, 7));
    }

    // The operation editor's own check of its date: a date on or before the last posted day,
    // left with Tab, is said and the keys go back to the date, its text selected.
    void dataOperacjiPrzedZaksiegowanymi()
    {
        DaneTestowe dane(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');\n"
            "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (50, 'Handel', 7);\n"
            "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
            "KURSPOCZ, JEDNOSTKAPOCZ) VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);\n"
            "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, "
            "CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, "
            "KWOTADOROZLICZ) VALUES (11, 5, 7, 50, 698582, 'W1', '2024-01-10', 100, 0, 100, 0, 0, 4, 1, "
            "'2024-01-09', 'Y', 0, 0);\n"));
        UstawGlobalneProgramu(dane.dom());
        IDFirma = 7;
        IDRachunkiWal218 = 5;
        SkryptowaneKomunikaty k;
        TfrmEditRachunek o;
        DaneOperacji d;
        d.DATA = QDate(2024, 2, 1);
        d.DATAPRZELI = QDate(2024, 1, 31);
        d.KURS = 43000;
        d.IDWALUTA = 698582;
        d.IDKONTRAHENT = 50;
        d.DEBET = 100000;
        o.Wypelnij(d, false);
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(CzekajNaKlawiature(&o, o.edtNumer));
        QTest::qWait(20); // the activation's date guard
        QCOMPARE(k.ile(), 0);
        QTest::keyClick(o.edtNumer, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        for (const QChar z : QStringLiteral("05.01.2024"))
            QTest::keyClicks(QApplication::focusWidget(), QString(z));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Dnia 05.01.2024 (lub później) są już zaksięgowane")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        QVERIFY(!o.btnOK->isEnabled());
        QTest::qWait(50);
        QCOMPARE(k.ile(), 1);
    }
};

QTEST_MAIN(TestOpuszczaniaPol)
#include "tst_opuszczaniepol.moc"
