// Text fields as long as their column: a paste or a typed key past the field's length is
// refused whole with a message naming the field and its limit, the text left as it was; what
// fits is taken; a longer text the program put in stays whole and OK refuses it.
#include "DaneTestowe.h"
#include "Dialogi/DlugoscPola.h"
#include "Dialogi/PoleSprawdzane.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Kursy/EditRodzajeTabel_Wex.h"
#include "Kursy/EditTabela_Wex.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Przelewy/EditPrzeksiegowanie_Wex.h"
#include "Rozliczenia/EditRozliczenie_Wex.h"
#include "Rozliczenia/WyborOperacjiDoRozlicz_Wex.h"
#include "SkryptowaneKomunikaty.h"
#include "Slowniki/EditFirma_Wex.h"
#include "Slowniki/EditGrupa_Wex.h"
#include "Slowniki/EditKontrahent_Wex.h"
#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Slowniki/EditWaluta_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Owns the editor window. pole points at a child of it and is valid only while okno lives.
struct PoleEdytora
{
    std::unique_ptr<QWidget> okno;
    QLineEdit *pole = nullptr;
};

using Edytor = std::function<PoleEdytora()>;

// Creates a default-constructed Okno and picks its field through a pointer to member, so each row
// only names the field.
template <class Okno>
PoleEdytora Pole(QLineEdit *Okno::*pole)
{
    auto okno = std::make_unique<Okno>();
    QLineEdit *e = (*okno).*pole;
    return {std::move(okno), e};
}

// The editors and their text fields: (name of the row, field's name in messages, limit).
struct Przypadek
{
    // Row name given to QTest::newRow.
    const char *wiersz;
    // The field's caption as the message must quote it.
    QString nazwa;
    // The field's length limit. A text of exactly this length is pasted in the test.
    int najwiecej;
    Edytor edytor;
};

// Built again on each call, so every test row gets fresh windows from edytor. The _data slot and
// the test slot both index this list, so its order is shared by both.
QList<Przypadek> Przypadki()
{
    return {
        {"kontrahent, nazwa", "Nazwa", 40, [] { return Pole(&TfrmEditKontrahent::edtNazwa1); }},
        {"kontrahent, drugi wiersz nazwy", "Nazwa (drugi wiersz)", 40,
         [] { return Pole(&TfrmEditKontrahent::edtNazwa2); }},
        {"kontrahent, ulica", "Ulica", 30, [] { return Pole(&TfrmEditKontrahent::edtUlica); }},
        {"kontrahent, NIP", "NIP", 20, [] { return Pole(&TfrmEditKontrahent::edtNIP); }},
        {"firma, miejscowość", "Miejscowość", 30, [] { return Pole(&TfrmEditFirma::edtMiejscowosc); }},
        {"firma, telefon", "Telefon (kontakt)", 30, [] { return Pole(&TfrmEditFirma::edtTelefon); }},
        {"grupa", "Nazwa (opis) grupy", 30, [] { return Pole(&TfrmEditGrupa::edtOpis); }},
        {"waluta, kod", "Skrót (kod ISO)", 3, [] { return Pole(&TfrmEditWaluta::edtKod); }},
        {"waluta, nazwa", "Waluta", 20, [] { return Pole(&TfrmEditWaluta::edtNazwa); }},
        {"rachunek walutowy, bank", "Nazwa banku", 50, [] { return Pole(&TfrmEditRachunkiwal::edtBank); }},
        {"rachunek walutowy, numer", "Numer rachunku (bez spacji)", 26,
         [] { return Pole(&TfrmEditRachunkiwal::edtNumer); }},
        {"rodzaj tabeli kursów", "Nazwa rodzaju tabeli", 30, [] { return Pole(&TfrmEditRodzajeTabel::edtNazwa); }},
        {"tabela kursów, numer", "Numer tabeli", 30, [] { return Pole(&TfrmEditTabela::edtNumer); }},
        {"dokument, numer", "Numer dokumentu", 30, [] { return Pole(&TfrmEditRejestr::edtNumer); }},
        {"dokument, numer tabeli", "Numer tabeli kursów", 30, [] { return Pole(&TfrmEditRejestr::edtNumerTabeli); }},
        {"operacja, numer", "Oznaczenie operacji", 30, [] { return Pole(&TfrmEditRachunek::edtNumer); }},
        {"operacja, opis", "Opis operacji", 50,
         [] {
             // The description is the line edit inside the cbOpis combo box, so it is taken by
             // hand rather than through Pole.
             auto okno = std::make_unique<TfrmEditRachunek>();
             QLineEdit *e = okno->cbOpis->lineEdit();
             return PoleEdytora{std::move(okno), e};
         }},
        {"rozliczenie, numer", "Numer dokumentu rozliczającego (płatności)", 30,
         [] { return Pole(&TfrmEditRozliczenie::edtNumer); }},
        {"rozliczenie, numer tabeli", "Numer tabeli kursów", 30,
         [] { return Pole(&TfrmEditRozliczenie::edtNumerTabeli); }},
        {"przelew, opis", "Opis operacji", 50, [] { return Pole(&TfrmEditPrzeksiegowanie::edtOpis); }},
        {"wybór operacji, MT 940", "MT 940", 35,
         [] {
             auto okno = std::make_unique<TfrmWyborOperacjiDoRozlicz>(1, 0, 1);
             QLineEdit *e = okno->edtMT940;
             return PoleEdytora{std::move(okno), e};
         }},
    };
}

// najwiecej comes already worded, e.g. Komunikat("Kod", "5 znaków", 6) ends "...najwyżej 5 znaków,
// a po wklejeniu tekst miałby ich 6: tekstu nie wklejono, pole zostało bez zmian."
QString Komunikat(const QString &nazwa, const QString &najwiecej, int dlugosc)
{
    return QStringLiteral("Pole „") + nazwa + QStringLiteral("” mieści najwyżej ") + najwiecej
           + QStringLiteral(", a po wklejeniu tekst miałby ich %1: tekstu nie wklejono, pole zostało bez zmian.")
                 .arg(dlugosc);
}

} // namespace

class TestDlugoscPol : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;

private slots:
    void initTestCase()
    {
        // Company 1 and currency account 1, with IDFirma set to that company, are in place before
        // any editor is built.
        m_dane = std::make_unique<DaneTestowe>(QStringLiteral(
            "INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma');\n"
            "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, "
            "JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank', '1', '2024-01-01', 0, 0, 1, 0);\n"));
        IDFirma = 1;
    }
    void cleanupTestCase() { m_dane.reset(); }

    // Every editor's text field: a paste past its length leaves the text as it was and names
    // the field and its limit; one that fits whole is taken.
    void wklejenieDluzszeOdPola_data()
    {
        QTest::addColumn<int>("przypadek");
        const QList<Przypadek> p = Przypadki();
        for (int i = 0; i < p.size(); ++i)
            QTest::newRow(p.at(i).wiersz) << i;
    }
    void wklejenieDluzszeOdPola()
    {
        QFETCH(int, przypadek);
        const Przypadek p = Przypadki().at(przypadek);
        SkryptowaneKomunikaty k;
        PoleEdytora e = p.edytor();
        QVERIFY(e.pole);
        e.okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.okno.get()));
        e.pole->setFocus();
        // Cursor between A and B: the paste would make najwiecej + 2 characters, e.g. 5 for the
        // 3-character currency code, so it must be refused.
        e.pole->setText(QStringLiteral("AB"));
        e.pole->setCursorPosition(1);
        const QString wklejany(p.najwiecej, QLatin1Char('X'));
        QGuiApplication::clipboard()->setText(wklejany);
        e.pole->paste();
        QCOMPARE(e.pole->text(), QStringLiteral("AB"));
        // QTRY_COMPARE polls, so the message may come after paste() returns.
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, Komunikat(p.nazwa, LiczbaZnakow(p.najwiecej), p.najwiecej + 2));
        QCOMPARE(k.ostatni().tytul, QStringLiteral(" BŁĄD !"));
        // what fits is taken whole: over a selection, up to the limit exactly
        e.pole->selectAll();
        e.pole->paste();
        QCOMPARE(e.pole->text(), wklejany);
        // The pause lets a late second message show before checking that the count stayed at 1.
        QTest::qWait(20);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(DlugoscPola(e.pole), p.najwiecej);
    }

    // The ways text comes in: Ctrl+V, a typed key at the limit (the same message for one
    // character), the input method; Backspace and a shorter paste still work, and the
    // text set by the program is never cut.
    void drogiWpisu()
    {
        SkryptowaneKomunikaty k;
        QWidget okno;
        auto *uklad = new QFormLayout(&okno);
        auto *pole = new QLineEdit(&okno);
        pole->setMaxLength(5);
        uklad->addRow(QStringLiteral("&Kod:"), pole);
        // The name "Kod" in the messages comes from the row's "&Kod:" label, without the '&' and
        // the colon.
        OgraniczDlugosci(&okno);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        pole->setFocus();

        // "abcd" plus "XY" would be 6 characters against a limit of 5, so Ctrl+V is refused.
        QTest::keyClicks(pole, QStringLiteral("abcd"));
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
        QTest::keyClick(pole, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pole->text(), QStringLiteral("abcd"));
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, Komunikat(QStringLiteral("Kod"), QStringLiteral("5 znaków"), 6));

        // E fills the field to 5. F is then refused with the one-character message.
        QTest::keyClick(pole, Qt::Key_E);
        QTest::keyClick(pole, Qt::Key_F);
        QCOMPARE(pole->text(), QStringLiteral("abcde"));
        QTRY_COMPARE(k.ile(), 2);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Pole „Kod” mieści najwyżej 5 znaków: kolejnego znaku nie dopisano."));

        // An input method commit at the limit is refused like a key, and it is the third message.
        QInputMethodEvent im;
        im.setCommitString(QStringLiteral("ąę"));
        QApplication::sendEvent(pole, &im);
        QCOMPARE(pole->text(), QStringLiteral("abcde"));
        QTRY_COMPARE(k.ile(), 3);

        QTest::keyClick(pole, Qt::Key_Backspace);
        QTest::keyClick(pole, Qt::Key_V, Qt::ControlModifier); // "XY" would make 6: refused
        QCOMPARE(pole->text(), QStringLiteral("abcd"));
        QTRY_COMPARE(k.ile(), 4);
        // "Z" brings "abcd" to exactly 5 characters and is taken.
        QGuiApplication::clipboard()->setText(QStringLiteral("Z"));
        QTest::keyClick(pole, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pole->text(), QStringLiteral("abcdZ"));

        // set by the program: kept whole, shortened key by key, refused at OK until it fits
        pole->setText(QStringLiteral("1234567"));
        // Seven characters set by the program stay whole, though the limit is 5.
        QCOMPARE(pole->text(), QStringLiteral("1234567"));
        QTest::keyClick(pole, Qt::Key_End);
        // A key typed into a field already over the limit is not added, while Backspace still
        // shortens it.
        QTest::keyClick(pole, Qt::Key_8);
        QCOMPARE(pole->text(), QStringLiteral("1234567"));
        QTest::keyClick(pole, Qt::Key_Backspace);
        QCOMPARE(pole->text(), QStringLiteral("123456"));
        // The fifth message comes from the refused 8.
        QTRY_COMPARE(k.ile(), 5);
        // Six characters fail the check with the "proszę skrócić" message, and the keyboard is put
        // back in the field.
        QVERIFY(!PolaPrzyjete(&okno));
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Pole „Kod” mieści najwyżej 5 znaków, a ma ich 6: proszę skrócić tekst."));
        QCOMPARE(QApplication::focusWidget(), pole);
        QTest::keyClick(pole, Qt::Key_Backspace);
        // At 5 characters the check passes with no new message, so the count stays at 6.
        QVERIFY(PolaPrzyjete(&okno));
        QCOMPARE(k.ile(), 6);
    }

    // Polish plural of "znak": 1 takes "znak"; numbers ending in 2–4 take "znaki", except 12–14
    // (and so 114), which take "znaków" like the rest.
    void liczbaZnakow_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("1") << 1 << "1 znak";
        QTest::newRow("3") << 3 << "3 znaki";
        QTest::newRow("5") << 5 << "5 znaków";
        QTest::newRow("12") << 12 << "12 znaków";
        QTest::newRow("22") << 22 << "22 znaki";
        QTest::newRow("30") << 30 << "30 znaków";
        QTest::newRow("64") << 64 << "64 znaki";
        QTest::newRow("114") << 114 << "114 znaków";
    }
    void liczbaZnakow()
    {
        QFETCH(int, n);
        QFETCH(QString, tekst);
        QCOMPARE(LiczbaZnakow(n), tekst);
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order.
QTEST_MAIN(TestDlugoscPol)
#include "tst_dlugoscpol.moc"
