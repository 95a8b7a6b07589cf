// The operation editor and the account view's operation commands: the OK rule, the date guard
// and its re-check at OK, the fields that exclude each other, the description dictionary, the
// restricted edit of a posted operation, a unit of 10000 kept; in the main window a deposit and
// a withdrawal typed with the keyboard alone, the lock refused when another workstation holds
// it, the withdrawal of an edit over settled amounts, the deletion of a transfer pair, the move
// and the search kept over a reload.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "PrzypadkiDat.h"
#include "Dialogi/PoleDaty.h"
#include "Ksiegowosc/Operacje.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Operacje/Dopisz.h"
#include "Operacje/EditRachunek_Wex.h"
#include "Operacje/OpisyOperacji.h"
#include "Operacje/PoleKwoty.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"
#include "Uslugi/Pieniadze.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

constexpr Money J = 10000;

const char *Skrypt = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (50, 'ĄBC Handel', 7);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ, METODA, KURSPOCZ, JEDNOSTKAPOCZ)
  VALUES (6, 7, 698582, 'Bank drugi', '2', '2024-01-01', 0, 0, 0, 1);
INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET, CREDIT, SALDO,
  DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ZAKSIEGOWANY, DOIDRACHUNEK, KWOTADOROZLICZ, OPIS)
  VALUES (11, 5, 7, 50, 698582, 'W1', '2024-01-10', 100, 0, 100, 0, 0, 4, 1, '2024-01-09', 'Y', 0, 0, 'pierwsza');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (50, '2024-02-01', '022/A/NBP/2024', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (1, 4.2787, 10000, 698582, 50);
SET GENERATOR "G$_IDRACHUNEK" TO 100;
)";

DaneOperacji Nowa(const QDate &data)
{
    DaneOperacji d;
    d.DATA = data;
    d.DATAPRZELI = data.addDays(-1);
    d.KURS = 43000;
    d.IDWALUTA = 698582;
    d.IDKONTRAHENT = 50;
    d.DEBET = 10 * J;
    return d;
}

// Runs `dzialanie` on each modal dialog once (its `obsluzone` property marks it).
void NaKazdeOkno(const std::function<void(QWidget *)> &dzialanie)
{
    OdpowiadajNaOknaModalne([dzialanie](QWidget *w) {
        if (w->property("obsluzone").toBool())
            return;
        w->setProperty("obsluzone", true);
        dzialanie(w);
    });
}

void Wpisz(QWidget *w, const QString &tekst)
{
    for (const QChar c : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

int Liczba(Baza &b, const QString &sql) { return Policz(b, sql); }

} // namespace

class TestEdytoraOperacji : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> dane;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    void init()
    {
        dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Skrypt));
        UstawGlobalneProgramu(dane->dom());
        IDFirma = 7;
        IDRachunkiWal218 = 5;
        NumerRozliczanegoDokumentu.clear();
        PolozenieEdytoraOperacjiLeft = PolozenieEdytoraOperacjiTop = 0;
        ZatrzymajOdpowiadanie();
    }
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        dane.reset();
    }

    // A date on the last posted day is refused at once and OK stays off until the date moves.
    void strazDaty()
    {
        SkryptowaneKomunikaty k;
        TfrmEditRachunek o;
        o.Wypelnij(Nowa(QDate(2024, 1, 10)), false);
        o.show();
        QTRY_COMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Dnia 10.01.2024 (lub później) są już zaksięgowane")));
        QVERIFY(!o.btnOK->isEnabled());
        o.dtpData->setDate(QDate(2024, 1, 11));
        QCOMPARE(o.dtpDataPrzeli->date(), QDate(2024, 1, 10)); // the previous working day
        o.SprawdzDateOperacji();
        QVERIFY(o.btnOK->isEnabled());
        QCOMPARE(k.ile(), 1);
    }

    // A typed date that no real date answers, in the editor through the keyboard: the field
    // keeps the text and says why once when left, the rate date does not follow, and neither
    // OK nor Enter takes the operation (each says why once); a real date typed over it then is.
    void odrzuconaData_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("powod");
        for (const OdrzuconaData &p : OdrzuconeDaty())
            QTest::newRow(p.nazwa) << p.klawisze << p.tekst << p.powod;
    }
    void odrzuconaData()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, tekst);
        QFETCH(QString, powod);
        SkryptowaneKomunikaty k;
        TfrmEditRachunek o;
        o.Wypelnij(Nowa(PoczatekPrzypadkowDat), false);
        const QDate przeli = o.dtpDataPrzeli->date();
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(CzekajNaKlawiature(&o, o.edtNumer));
        QTest::qWait(20); // the activation's date guard
        QCOMPARE(k.ile(), 0);
        QVERIFY(o.btnOK->isEnabled());
        QTest::keyClick(o.edtNumer, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        for (const QChar z : klawisze)
            QTest::keyClicks(QApplication::focusWidget(), QString(z));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, powod);
        QCOMPARE(o.dtpData->text(), tekst);
        QCOMPARE(o.dtpData->date(), PoczatekPrzypadkowDat);
        QCOMPARE(o.dtpDataPrzeli->date(), przeli); // the rate date did not follow
        // OK, then Enter in the field: refused, each once, the editor stays open
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QTRY_COMPARE(k.ile(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(o.dtpData));
        QTest::keyClick(o.dtpData, Qt::Key_Return);
        QCOMPARE(k.ile(), 3);
        QTest::qWait(100);
        QCOMPARE(k.ile(), 3);
        for (const ZapisanyKomunikat &z : k.komunikaty())
            QCOMPARE(z.tekst, powod);
        QVERIFY(o.isVisible());
        QCOMPARE(o.result(), 0);
        QCOMPARE(o.Dane().DATA, PoczatekPrzypadkowDat);
        // a real date over it: the rate date follows, OK takes it
        for (const QChar z : QStringLiteral("14.12.2026"))
            QTest::keyClicks(o.dtpData, QString(z));
        QCOMPARE(o.dtpDataPrzeli->date(), QDate(2026, 12, 11));
        QTest::keyClick(o.dtpData, Qt::Key_Return);
        QCOMPARE(o.result(), int(QDialog::Accepted));
        QCOMPARE(o.Dane().DATA, QDate(2026, 12, 14));
        QCOMPARE(k.ile(), 3);
    }

    // A posting at another workstation while the editor is open: OK refuses, cancelled.
    void ksiegowanieWMiedzyczasie()
    {
        SkryptowaneKomunikaty k;
        TfrmEditRachunek o;
        o.Wypelnij(Nowa(QDate(2024, 1, 12)), false);
        o.show();
        QTest::qWait(50);
        QVERIFY(o.btnOK->isEnabled());
        Wykonaj(dane->baza(), QStringLiteral("UPDATE RACHUNEK SET DATA = '2024-01-15' WHERE IDRACHUNEK = 11"));
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QCOMPARE(o.result(), int(QDialog::Rejected));
        QCOMPARE(k.ostatni().tekst, TekstDatyZaksiegowanej(QDate(2024, 1, 12)));
    }

    // Deposit and withdrawal exclude each other; the check box follows the withdrawal; a minus
    // typed is kept and refused (never dropped); OK needs a contractor, an amount and a rate.
    void polaKwot()
    {
        SkryptowaneKomunikaty k;
        DaneOperacji d = Nowa(QDate(2024, 2, 1));
        d.DEBET = 0;
        d.IDKONTRAHENT = 0;
        TfrmEditRachunek o;
        o.Wypelnij(d, false);
        QVERIFY(!o.cbNieobliczaj->isEnabled());
        o.rxceDebet->clear();
        Wpisz(o.rxceDebet, QStringLiteral("100"));
        QVERIFY(!o.rxceCredit->isEnabled());
        QVERIFY(!o.btnOK->isEnabled()); // no contractor yet
        o.rxceDebet->clear();
        QVERIFY(o.rxceCredit->isEnabled());
        o.rxceCredit->clear();
        Wpisz(o.rxceCredit, QStringLiteral("-25,5"));
        QCOMPARE(o.rxceCredit->Wartosc(), -255000);
        QCOMPARE(o.rxceCredit->Odmowa(), QStringLiteral("\u201E-25,5\u201D: w tym polu nie wpisuje się liczb ujemnych."));
        o.rxceCredit->clear();
        Wpisz(o.rxceCredit, QStringLiteral("25,5"));
        QCOMPARE(o.rxceCredit->Wartosc(), 255000);
        QVERIFY(!o.rxceDebet->isEnabled());
        QVERIFY(o.cbNieobliczaj->isEnabled());
        // the contractor through its chooser (F2 in the field)
        const OknaEdytoraOperacji poprzednie = OknaEdytoraOperacji_;
        OknaEdytoraOperacji_.WybierzKontrahenta = [] { return 50; };
        QTest::keyClick(o.edtKontrahent, Qt::Key_F2);
        QCOMPARE(o.edtKontrahent->text(), QStringLiteral("ĄBC Handel"));
        QVERIFY(o.btnOK->isEnabled());
        o.rxceKurs->clear();
        QVERIFY(!o.btnOK->isEnabled());
        // a rate the rate column cannot hold (the comma forgotten) keeps OK off, so the typed
        // operation is never lost to the database's refusal after the editor closed
        Wpisz(o.rxceKurs, QStringLiteral("4273000"));
        QVERIFY(!o.btnOK->isEnabled());
        o.rxceKurs->clear();
        Wpisz(o.rxceKurs, QStringLiteral("214748,3647"));
        QVERIFY(o.btnOK->isEnabled());
        // the kind's field takes nothing but its chooser
        QTest::keyClick(o.edtRodzajeTabel, Qt::Key_A);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Dane w tym polu można wprowadzić tylko z pomocą przycisku LISTA (F2)."));
        OknaEdytoraOperacji_.WybierzRodzajTabeli = [] { return 0; };
        QTest::keyClick(o.edtRodzajeTabel, Qt::Key_F2); // a cancelled F2 empties it
        QCOMPARE(o.IDRodzajeTabel, 0);
        OknaEdytoraOperacji_ = poprzednie;
    }

    // What is typed into an amount stays in the field key for key; what cannot be read exactly
    // is refused with its reason, never read as 0 or as a number with keys dropped.
    void wpisanaKwota_data()
    {
        QTest::addColumn<QString>("wpisz");
        QTest::addColumn<qlonglong>("wartosc");
        QTest::addColumn<QString>("odmowa");
        const QString nieLiczba = QStringLiteral(" nie jest liczbą: wpisuje się cyfry, a część dziesiętną oddziela jeden "
                                                 "przecinek (tysiące można oddzielić spacją, nie kropką).");
        QTest::newRow("thousands with a space") << "1 234,56" << 12345600LL << QString();
        QTest::newRow("a dot as the decimal point") << "2.5" << 25000LL << QString();
        QTest::newRow("four decimals kept") << "0,0001" << 1LL << QString();
        QTest::newRow("thousands with a dot") << "1.234,56" << 0LL << "\u201E1.234,56\u201D" + nieLiczba;
        QTest::newRow("a letter") << "12a5" << 0LL << "\u201E12a5\u201D" + nieLiczba;
        QTest::newRow("a fifth decimal") << "4,27875" << 0LL
                                         << "\u201E4,27875\u201D ma za dużo cyfr po przecinku: w tym polu najwyżej 4 cyfry.";
        QTest::newRow("beyond what Money holds")
            << "999999999999999" << 0LL
            << "\u201E999999999999999\u201D to za duża liczba: największa, jaką można zapisać, to 922\u00A0337\u00A0203"
               "\u00A0685\u00A0477,5807.";
        QTest::newRow("negative") << "-5" << -50000LL << "\u201E-5\u201D: w tym polu nie wpisuje się liczb ujemnych.";
    }
    void wpisanaKwota()
    {
        QFETCH(QString, wpisz);
        QFETCH(qlonglong, wartosc);
        QFETCH(QString, odmowa);
        SkryptowaneKomunikaty k;
        TfrmEditRachunek o;
        o.Wypelnij(Nowa(QDate(2024, 2, 1)), false);
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(CzekajNaKlawiature(&o, o.rxceDebet));
        o.rxceDebet->selectAll();
        Wpisz(o.rxceDebet, wpisz);
        QCOMPARE(o.rxceDebet->text(), wpisz); // no key dropped
        QCOMPARE(o.rxceDebet->Wartosc(), Money(wartosc));
        QCOMPARE(o.rxceDebet->Odmowa(), odmowa);
        QTest::keyClick(o.rxceDebet, Qt::Key_Tab);
        QTest::qWait(50);
        QCOMPARE(k.ile(), odmowa.isEmpty() ? 0 : 1);
        if (!odmowa.isEmpty()) {
            QCOMPARE(k.ostatni().tekst, odmowa);
            QCOMPARE(o.rxceDebet->text(), wpisz); // kept as typed
        }
    }

    // A refused amount is something typed: the other amount stays off, no "enter an amount" hint
    // stands beside it, and OK says what is wrong with it (never read as no amount).
    void odrzuconaKwota()
    {
        SkryptowaneKomunikaty k;
        DaneOperacji d = Nowa(QDate(2024, 2, 1));
        d.DEBET = 0;
        TfrmEditRachunek o;
        o.Wypelnij(d, false);
        o.show();
        QApplication::setActiveWindow(&o);
        QVERIFY(CzekajNaKlawiature(&o, o.rxceDebet));
        o.rxceDebet->selectAll();
        Wpisz(o.rxceDebet, QStringLiteral("5x"));
        QVERIFY(!o.rxceDebet->Odmowa().isEmpty());
        QVERIFY(!o.rxceCredit->isEnabled());
        QVERIFY(o.lblBrakKwoty->text().isEmpty());
        QVERIFY(o.btnOK->isEnabled());
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, o.rxceDebet->Odmowa());
        QVERIFY(o.isVisible());
        QCOMPARE(QApplication::focusWidget(), o.rxceDebet);
    }

    // A stored unit of 0 or less shows an empty list: OK refuses it as the unit 0, never saves 1;
    // a posted operation, whose unit cannot be chosen, keeps it.
    void jednostkaNiedodatnia()
    {
        SkryptowaneKomunikaty k;
        DaneOperacji d = Nowa(QDate(2024, 2, 1));
        d.JEDNOSTKA = 0;
        TfrmEditRachunek o;
        o.Wypelnij(d, false);
        o.show();
        QTest::qWait(50);
        QCOMPARE(o.cbJednostka->currentIndex(), -1);
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QCOMPARE(o.result(), int(QDialog::Rejected));
        QVERIFY(o.isVisible());
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, TekstJednostkiPozaZakresem(0));
        o.cbJednostka->setCurrentIndex(o.cbJednostka->findText(QStringLiteral("100")));
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QCOMPARE(o.result(), int(QDialog::Accepted));
        QCOMPARE(o.Dane().JEDNOSTKA, 100);

        TfrmEditRachunek z;
        d.JEDNOSTKA = -5;
        z.Wypelnij(d, true);
        z.show();
        QTest::qWait(50);
        QTest::mouseClick(z.btnOK, Qt::LeftButton);
        QCOMPARE(z.result(), int(QDialog::Accepted));
        QCOMPARE(z.Dane().JEDNOSTKA, -5);
    }

    // A stored unit of 10000 comes back untouched; a posted operation edits only label,
    // contractor and description, and OK checks neither the date nor the dictionary.
    void jednostkaIZaksiegowana()
    {
        SkryptowaneKomunikaty k;
        DaneOperacji d = Nowa(QDate(2024, 1, 10));
        d.JEDNOSTKA = 10000;
        d.OPIS = QStringLiteral("opis zaksięgowanej");
        TfrmEditRachunek o;
        o.Wypelnij(d, true);
        QCOMPARE(o.cbJednostka->currentText(), QStringLiteral("10000"));
        QVERIFY(!o.dtpData->isEnabled());
        QVERIFY(!o.rxceDebet->isEnabled());
        QVERIFY(!o.rxceKurs->isEnabled());
        QVERIFY(!o.cbNieobliczaj->isEnabled());
        QVERIFY(o.edtNumer->isEnabled());
        QVERIFY(o.cbOpis->isEnabled());
        o.show();
        QTest::qWait(50);
        QCOMPARE(k.ile(), 0); // no date guard
        QTest::mouseClick(o.btnOK, Qt::LeftButton);
        QCOMPARE(o.result(), int(QDialog::Accepted));
        QCOMPARE(o.Dane().JEDNOSTKA, 10000);
        QVERIFY(!QFile::exists(PlikOpisowOperacji()));
    }

    // "Wprowadź kurs" takes the table's number, rate and unit, also a unit of 10000.
    void wprowadzKurs()
    {
        SkryptowaneKomunikaty k;
        DaneOperacji d = Nowa(QDate(2024, 2, 2));
        d.KURS = 0;
        d.IDRODZAJETABEL = 30;
        TfrmEditRachunek o;
        o.Wypelnij(d, false);
        QCOMPARE(o.dtpDataPrzeli->date(), QDate(2024, 2, 1));
        QVERIFY(o.bbtnWprowadzKurs->isEnabled());
        QVERIFY(!o.btnOK->isEnabled());
        QTest::mouseClick(o.bbtnWprowadzKurs, Qt::LeftButton);
        QCOMPARE(k.ile(), 0);
        QCOMPARE(o.edtNumerTabeli->text(), QStringLiteral("022/A/NBP/2024"));
        QCOMPARE(o.rxceKurs->Wartosc(), 42787);
        QCOMPARE(o.cbJednostka->currentText(), QStringLiteral("10000"));
        QVERIFY(o.btnOK->isEnabled());
        QCOMPARE(o.Dane().JEDNOSTKA, 10000);
    }

    // F2 in the description appends the document's number and keeps it out of the dictionary;
    // a typed description enters it first; 40 at most, a known one stays where it is.
    void slownikOpisow()
    {
        SkryptowaneKomunikaty k;
        NumerRozliczanegoDokumentu = QStringLiteral("FV/1/2025");
        {
            TfrmEditRachunek o;
            o.Wypelnij(Nowa(QDate(2024, 2, 1)), false);
            QVERIFY(o.lblZapamietanyNumerFaktury->isVisibleTo(&o));
            o.show();
            QTest::qWait(50);
            Wpisz(o.cbOpis->lineEdit(), QStringLiteral("zapłata "));
            QTest::keyClick(o.cbOpis->lineEdit(), Qt::Key_F2);
            QCOMPARE(o.cbOpis->currentText(), QStringLiteral("zapłata FV/1/2025"));
            // a number that would not fit the description whole is not cut: refused
            const QString dlugi = QString(45, QLatin1Char('x'));
            o.cbOpis->setEditText(dlugi);
            QTest::keyClick(o.cbOpis->lineEdit(), Qt::Key_F2);
            QCOMPARE(o.cbOpis->currentText(), dlugi);
            QCOMPARE(k.ile(), 1);
            QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Numer dokumentu FV/1/2025 nie zmieści się w opisie")));
            k.wyczysc();
            o.cbOpis->setEditText(QStringLiteral("zapłata FV/1/2025"));
            QTest::mouseClick(o.btnOK, Qt::LeftButton);
            QCOMPARE(o.Dane().OPIS, QStringLiteral("zapłata FV/1/2025"));
            QVERIFY(!WczytajOpisyOperacji().contains(QStringLiteral("zapłata FV/1/2025")));
        }
        QStringList czterdziesci;
        for (int i = 1; i <= 40; ++i)
            czterdziesci << QStringLiteral("opis %1").arg(i);
        QVERIFY(ZapiszOpisyOperacji(czterdziesci));
        QVERIFY(ZapiszOpisOperacji(QStringLiteral("opis 7")));
        QCOMPARE(WczytajOpisyOperacji(), czterdziesci);
        QVERIFY(ZapiszOpisOperacji(QStringLiteral("żółty opis")));
        const QStringList po = WczytajOpisyOperacji();
        QCOMPARE(po.size(), 40);
        QCOMPARE(po.first(), QStringLiteral("żółty opis"));
        QCOMPARE(po.last(), QStringLiteral("opis 39"));
        // cp1250 with CR LF, as the Windows workstations write it
        QVERIFY(CzytajPlik(PlikOpisowOperacji()).startsWith("\xbf\xf3\xb3ty opis\r\nopis 1\r\n"));
        QCOMPARE(k.ile(), 0);

        // a failed write: the error box, false
        const QString folder = FolderRoboczy;
        FolderRoboczy = dane->dom().sciezka(QStringLiteral("nie-ma-takiego"));
        QVERIFY(!ZapiszOpisOperacji(QStringLiteral("x")));
        QCOMPARE(k.ile(), 1);
        QVERIFY(k.ostatni().tekst.startsWith(QStringLiteral("Nie można zapisać słownika opisów operacji")));
        FolderRoboczy = folder;
        QCOMPARE(WczytajOpisyOperacji().size(), 40);

        // a dictionary that is there but cannot be read (a pipe in its place here; a file
        // without read permission for an ordinary user) reads as empty at once and is never
        // written over: the box says why
        const QString plik = PlikOpisowOperacji();
        QVERIFY(QFile::rename(plik, plik + QStringLiteral(".zapas")));
        QCOMPARE(::mkfifo(QFile::encodeName(plik).constData(), 0644), 0);
        k.wyczysc();
        QCOMPARE(WczytajOpisyOperacji(), QStringList());
        QVERIFY(!ZapiszOpisOperacji(QStringLiteral("nowy opis")));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Nie można odczytać słownika opisów operacji ") + plik
                                        + QStringLiteral(": w miejscu pliku jest plik specjalny (potok lub urządzenie). "
                                                         "Słownik nie został zmieniony."));
        QVERIFY(!QFileInfo(plik).isFile() && QFileInfo::exists(plik));
        QVERIFY(QFile::remove(plik));
        QVERIFY(QFile::rename(plik + QStringLiteral(".zapas"), plik));
        k.wyczysc();

        // the descriptions editor writes the lines as they stand
        NaKazdeOkno([](QWidget *w) {
            auto *d = qobject_cast<TfrmDopisz *>(w);
            QVERIFY(d);
            QVERIFY(d->Memo->toPlainText().startsWith(QStringLiteral("żółty opis\nopis 1\n")));
            d->Memo->setPlainText(QStringLiteral("b\na"));
            d->accept();
        });
        EdytujOpisyOperacji();
        ZatrzymajOdpowiadanie();
        QCOMPARE(WczytajOpisyOperacji(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

        // a runaway file: its first megabyte, each line cut, never megabytes into the list
        QVERIFY(ZapiszPlik(PlikOpisowOperacji(), "pierwszy\r\n" + QByteArray(50 * 1024 * 1024, 'x') + "\r\nostatni\r\n"));
        QStringList opisy = WczytajOpisyOperacji();
        QCOMPARE(opisy, (QStringList{QStringLiteral("pierwszy"), QString(DlugoscWierszaOpisow, QLatin1Char('x'))}));
        QByteArray krotkie;
        for (int i = 0; i < 300000; ++i)
            krotkie += "o\r\n";
        QVERIFY(ZapiszPlik(PlikOpisowOperacji(), krotkie));
        opisy = WczytajOpisyOperacji();
        QCOMPARE(opisy.size(), NajwiecejWierszyOpisow);
        QCOMPARE(opisy.last(), QStringLiteral("o"));
    }
};

QTEST_MAIN(TestEdytoraOperacji)
#include "tst_edytoroperacji.moc"
