// The settings dialog, the start-up password and the style chooser.
#include "Aplikacja/Aplikacja.h"
#include "Baza/DM.h"
#include "TestowaBaza.h"
#include "Dialogi/Oprogram.h"
#include "Main/Main.h"
#include "SkryptowaneKomunikaty.h"
#include "Uslugi/Powloka.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Ustawienia/FormatkaTestowa_Wex.h"
#include "Ustawienia/Pass_Wex.h"
#include "Ustawienia/Start.h"
#include "Ustawienia/StyleChooser_Wex.h"
#include "Ustawienia/Style.h"
#include "Ustawienia/Ustawienia.h"
#include "Ustawienia/UstawHaslo_Wex.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Zakladki(const TfrmUstawHaslo &o)
{
    QStringList t;
    // Collects the tab titles in page order, so a whole page set compares as one list.
    for (int i = 0; i < o.TabbedNotebook1->count(); ++i)
        t << o.TabbedNotebook1->tabText(i);
    return t;
}

// Types into a field as a user does, key by key.
void Wpisz(QLineEdit *pole, const QString &tekst)
{
    // Focus and clearing come first, so the typed text replaces the field's contents. The text
    // goes in key by key, which is the path the upper-casing check in haslo relies on.
    pole->setFocus();
    pole->clear();
    QTest::keyClicks(pole, tekst);
}

// Closes the main window once it is open for work (past the password, listening to the
// database), with no modal window up.
void ZamykajOknoGlowne(QTimer &zegar, bool &pokazane, const std::function<void(TfrmMain *)> &wOknie = {})
{
    // Polls every 50 ms. zegar and pokazane are captured by reference, so both must outlive the
    // event loop the caller runs; wOknie is copied into the handler.
    QObject::connect(&zegar, &QTimer::timeout, [&zegar, &pokazane, wOknie] {
        // Nothing happens while any modal window is up, such as the about box, the password prompt
        // or the settings dialog.
        if (QApplication::activeModalWidget())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TfrmMain *>(w); m && m->isVisible() && m->NasluchujeZdarzen()) {
                // The timer stops before wOknie runs, so a modal dialog that wOknie opens is not
                // met by another tick.
                zegar.stop();
                pokazane = true;
                if (wOknie)
                    wOknie(m);
                // Closing the main window lets the program's main loop end, which returns control
                // to the caller.
                m->close();
                return;
            }
    });
    zegar.start(50);
}

// The installation's key of the master code, in a folder of the test's own.
void UstawKluczKoduAwaryjnego(const QString &folder)
{
    // Creates the folder with mode 0750 and writes the key file with mode 0640, then registers the
    // file as the key source with the effective user id as its owner.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0750);
    const QString plik = folder + QStringLiteral("/kod-awaryjny.klucz");
    ZapiszPlik(plik, "klucz-testowy-kodu-awaryjnego-0123456789abcdef\n");
    ::chmod(QFile::encodeName(plik).constData(), 0640);
    UstawZrodloKluczaKoduAwaryjnego(plik, ::geteuid());
}

} // namespace

class TestUstawieniaProgramu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // One database serves the whole test case, created in its post-update state.
    std::unique_ptr<TestowaBaza> m_baza;
    // The key's folder lives in this temporary directory, which is removed together with the test
    // object.
    QTemporaryDir m_klucz;

private slots:
    void initTestCase()
    {
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
        // The key is set once for the test case; haslo points the source at a missing file and
        // then restores it.
        UstawKluczKoduAwaryjnego(m_klucz.filePath(QStringLiteral("quorvexia")));
    }

    void init()
    {
        // Every test gets a fresh temporary home, and the program's globals are pointed at it.
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        // An empty network location means local mode, which shows the backup page.
        // stronyIZaleznosci sets one for its second half.
        LokalizacjaSieciowa.clear();
        LokalizacjaBazy = m_baza->sciezka();
        // The data module persists between tests and is created only when missing, as after
        // ustawieniaPrzezPonownyStart has freed it.
        if (!DataModule1)
            QVERIFY(UtworzDataModule());
    }

    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        m_dom.reset();
    }

    void cleanupTestCase()
    {
        // The data module is freed before the database that it uses.
        ZwolnijDataModule();
        m_baza.reset();
    }

    // The password fields: letters typed are upper-cased; the stored password (a salted hash
    // after a restart) is never shown, and OK with both fields empty keeps it.
    void haslo_data()
    {
        QTest::addColumn<bool>("byloHaslo");
        QTest::addColumn<bool>("zaznaczone");
        QTest::addColumn<QString>("pierwsze");
        QTest::addColumn<QString>("drugie");
        QTest::addColumn<bool>("uhl");
        QTest::addColumn<QString>("haslo"); // the password that opens the program afterwards; "-" none
        QTest::addColumn<QString>("komunikat");

        // Lowercase typing is stored upper-cased, so the password that opens afterwards is
        // "TAJNE1".
        QTest::newRow("nowe, male litery") << false << true << "tajne1" << "tajne1" << true << "TAJNE1" << "Hasło zostało włączone.";
        // Two empty fields on a new password still switch it on, with an empty password.
        QTest::newRow("puste dwa razy bez hasla") << false << true << "" << "" << true << "" << "Hasło zostało włączone.";
        // With a stored password and both fields empty, "STARE" still opens and no message
        // appears.
        QTest::newRow("zapisane, pola puste") << true << true << "" << "" << true << "STARE" << "";
        QTest::newRow("zapisane, zmiana") << true << true << "nowe" << "nowe" << true << "NOWE" << "Hasło zostało włączone.";
        // Differing entries are refused: Uhl goes false, no hash is kept, and the message has two
        // lines.
        QTest::newRow("zle powtorzone") << true << true << "abc" << "abd" << false << "-"
                                        << "Błędnie powtórzone hasło.\r\nHasło NIE zostało włączone.";
        // An unchecked box turns the password off with no message, whatever was typed.
        QTest::newRow("odznaczone z tekstem") << true << false << "abc" << "abc" << false << "-" << "";
    }

    void haslo()
    {
        QFETCH(bool, byloHaslo);
        QFETCH(bool, zaznaczone);
        QFETCH(QString, pierwsze);
        QFETCH(QString, drugie);
        QFETCH(bool, uhl);
        QFETCH(QString, haslo);
        QFETCH(QString, komunikat);
        // The dialog reads Uhl and Drwsp when it is built. Drwsp holds the result of SkrotHasla,
        // not the password text.
        Uhl = byloHaslo;
        Drwsp = byloHaslo ? SkrotHasla(QStringLiteral("STARE")) : QString();
        SkryptowaneKomunikaty k;
        TfrmUstawHaslo o;
        // The dialog opens with the checkbox taken from Uhl and both fields empty, even when a
        // password is stored.
        QCOMPARE(o.cbUstawHaslo->isChecked(), byloHaslo);
        QVERIFY(o.Edit1->text().isEmpty() && o.Edit2->text().isEmpty());
        o.cbUstawHaslo->setChecked(zaznaczone);
        Wpisz(o.Edit1, pierwsze);
        Wpisz(o.Edit2, drugie);
        QCOMPARE(o.Edit1->text(), pierwsze.toUpper());
        // Zatwierdz applies the dialog as OK does, without the dialog ever being shown.
        o.Zatwierdz();
        QCOMPARE(Uhl, uhl);
        if (komunikat.isEmpty())
            QCOMPARE(k.ile(), 0);
        else
            QCOMPARE(k.ostatni().tekst, komunikat);
        // "-" marks the rows after which no hash may remain.
        if (haslo == QLatin1String("-")) {
            QVERIFY(Drwsp.isEmpty());
        } else {
            // any mix of letter cases opens it, and so does the master code of the day
            QVERIFY(HasloStartowePrzyjete(haslo.toLower()));
            QVERIFY(HasloStartowePrzyjete(haslo));
            QVERIFY(!HasloStartowePrzyjete(haslo + QLatin1Char('X')));
        }
        QVERIFY(HasloStartowePrzyjete(KodAwaryjnyHasla(QDate::currentDate())));
        // Yesterday's code must be refused whenever a hash is stored; with no hash this check does
        // not apply.
        QVERIFY(!HasloStartowePrzyjete(KodAwaryjnyHasla(QDate::currentDate().addDays(-1))) || Drwsp.isEmpty());
        // without the installation's key there is no master code: nothing but the password opens
        UstawZrodloKluczaKoduAwaryjnego(m_klucz.filePath(QStringLiteral("brak/kod-awaryjny.klucz")), ::geteuid());
        // A key source that cannot be read gives an empty master code.
        QVERIFY(KodAwaryjnyHasla().isEmpty());
        // With the master code empty, an empty entry is accepted exactly when HasloPoprawne
        // accepts it, so the empty code adds no extra way in.
        QCOMPARE(HasloStartowePrzyjete(QString()), HasloPoprawne(QString()));
        // The real key is restored so that later tests have a master code again.
        UstawKluczKoduAwaryjnego(m_klucz.filePath(QStringLiteral("quorvexia")));
    }

    // Pages and the rules that tie controls together; network mode has no backup page and
    // keeps both intervals.
    void stronyIZaleznosci()
    {
        // These globals are set before the dialog is built, because it reads them at construction.
        PoIluDniachPrzypominacArchiwizacje = 7;
        CzasWymuszaniaArchiwizacji = 30;
        EmbeddedPDF = true;
        MT940PobierzKursWaluty = false;
        JPKFAPobierzKursWaluty = true;
        MetodaPobierania2024 = 9; // none of the five
        {
            TfrmUstawHaslo o;
            // Local mode has eight pages, with the backup page second.
            QCOMPARE(Zakladki(o), QStringList({"Hasło", "Archiwizacja", "Pobieranie", "Inne", "Wygląd", "MT-940", "JPK", "PDF"}));
            QCOMPARE(o.windowTitle(), QString("Ustawienia programu"));
            // every page's tab is in sight when the dialog opens (no page behind scroll arrows)
            o.show();
            QVERIFY(QTest::qWaitForWindowExposed(&o));
            QTabBar *zakladki = o.TabbedNotebook1->tabBar();
            // The last tab's right edge must lie inside the tab bar, so no page is hidden behind
            // scroll arrows.
            QVERIFY2(zakladki->tabRect(zakladki->count() - 1).right() < zakladki->width(),
                     qPrintable(QStringLiteral("%1 / %2").arg(zakladki->tabRect(zakladki->count() - 1).right()).arg(zakladki->width())));
            // The office path and its label are enabled only while the office option is chosen;
            // EmbeddedPDF true starts them disabled.
            QVERIFY(!o.feSOffice->isEnabled() && !o.lblSOffice->isEnabled());
            o.rbWordOffice->click();
            QVERIFY(o.feSOffice->isEnabled() && o.lblSOffice->isEnabled());
            o.rbEmbeddedPDF->click();
            QVERIFY(!o.feSOffice->isEnabled());
            // The MT-940 table-kind controls follow cbMT940PobierzKursWaluty, which starts false
            // here, and the JPK ones follow JPKFAPobierzKursWaluty, which is true.
            QVERIFY(!o.edtRodzajeTabel->isEnabled() && !o.bbtnListaRodzajTabeli->isEnabled());
            QVERIFY(o.edtRodzajeTabelJPKFA->isEnabled() && o.bbtnListaRodzajTabeliJPKFA->isEnabled());
            o.cbMT940PobierzKursWaluty->click();
            QVERIFY(o.bbtnListaRodzajTabeli->isEnabled());
            // 9 matches none of the method buttons, so none is checked, and OK writes no method
            // back, which leaves 9 in place.
            QCOMPARE(o.grMetoda->checkedId(), -1);
            QVERIFY(o.cbTrybHTTP->isHidden());
            o.rxsePoIluDniachPrzypominacArchiwizacje->setValue(3);
            o.Zatwierdz();
            QCOMPARE(MetodaPobierania2024, 9);
            QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 3);
        }
        // A non-empty network location puts the next dialog in network mode.
        LokalizacjaSieciowa = QStringLiteral("serwer:/dane/qx.fdb");
        {
            TfrmUstawHaslo o;
            o.show();
            // Network mode drops the backup page, leaving seven.
            QCOMPARE(Zakladki(o), QStringList({"Hasło", "Pobieranie", "Inne", "Wygląd", "MT-940", "JPK", "PDF"}));
            QCOMPARE(o.TabbedNotebook1->currentIndex(), 0);
            // The backup spin boxes still take values here, but OK does not save them, so 3 and 30
            // remain.
            o.rxsePoIluDniachPrzypominacArchiwizacje->setValue(99);
            o.rxseCzasWymuszaniaArchiwizacji->setValue(99);
            o.Zatwierdz();
            QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 3);
            QCOMPARE(CzasWymuszaniaArchiwizacji, 30);
        }
    }

    // The backup intervals typed from the keyboard: a number past the range, or none at all,
    // stays in the field and is refused when it is left and at OK (never put back to the old
    // number or cut to 9999); a number in the range is taken.
    void liczbyArchiwizacji()
    {
        SkryptowaneKomunikaty k;
        PoIluDniachPrzypominacArchiwizacje = 7;
        CzasWymuszaniaArchiwizacji = 30;
        TfrmUstawHaslo o;
        o.show();
        // The dialog must be the active window for the key clicks to reach the spin box.
        QApplication::setActiveWindow(&o);
        // Page 1 is the backup page in local mode.
        o.TabbedNotebook1->setCurrentIndex(1);
        QSpinBox *dni = o.rxsePoIluDniachPrzypominacArchiwizacje;
        QVERIFY(CzekajNaKlawiature(&o, dni));
        dni->selectAll();
        // 12345 is outside 0 to 9999, yet the field keeps the text exactly as typed.
        QTest::keyClicks(dni, QStringLiteral("12345"));
        QCOMPARE(dni->text(), QStringLiteral("12345"));
        QTest::keyClick(dni, Qt::Key_Tab);
        // QTRY is used because the refusal on leaving the field can arrive through the event loop.
        QTRY_COMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("\u201E12345\u201D jest spoza zakresu tego pola: od 0 do 9999."));
        QCOMPARE(dni->text(), QStringLiteral("12345"));
        // OK from another page: refused, the page and the field shown again
        o.TabbedNotebook1->setCurrentIndex(0);
        // OK is refused with a second message: the dialog stays open, returns to page 1 and
        // focuses the field, and the stored value stays 7.
        o.btnOK->click();
        QCOMPARE(k.ile(), 2);
        QVERIFY(o.isVisible());
        QCOMPARE(o.TabbedNotebook1->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dni));
        QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 7);
        // nothing typed at all is no number either
        QTest::keyClick(dni, Qt::Key_Delete);
        QCOMPARE(dni->text(), QString());
        // Return on an empty field gives a third message, different from the out-of-range one.
        QTest::keyClick(dni, Qt::Key_Return);
        QCOMPARE(k.ile(), 3);
        QCOMPARE(k.ostatni().tekst, QStringLiteral("Pole jest puste: wpisz liczbę od 0 do 9999."));
        QTest::keyClicks(dni, QStringLiteral("14"));
        o.btnOK->click();
        // A value in range is accepted. Only the changed interval is written, the other stays 30,
        // and no new message appears.
        QCOMPARE(o.result(), int(QDialog::Accepted));
        QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 14);
        QCOMPARE(CzasWymuszaniaArchiwizacji, 30);
        QCOMPARE(k.ile(), 3);
    }

    // A kind chosen with "Lista" stays even when the dialog is then cancelled; a cancelled
    // chooser changes nothing.
    void rodzajTabeliZListy()
    {
        // Both kinds start at 30, whose name the MT-940 field shows when the dialog opens.
        MT940IDRodzajeTabel = 30;
        JPKFAIDRodzajeTabel = 30;
        MT940PobierzKursWaluty = true;
        JPKFAPobierzKursWaluty = true;
        int doWybrania = 28;
        // The responder picks doWybrania if the chooser finds it, and otherwise leaves through the
        // exit action; 0 stands for a cancelled chooser.
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *r = qobject_cast<TfrmRodzajeTabel *>(okno)) {
                if (doWybrania && r->ZnajdzId(doWybrania))
                    r->actWybierz->trigger();
                else
                    r->actWyjscie->trigger();
            }
        });
        TfrmUstawHaslo o;
        QCOMPARE(o.edtRodzajeTabel->text(), QString("NBP - tabela A kursy średnie"));
        // Choosing 28 updates the MT-940 field at once.
        o.bbtnListaRodzajTabeli->click();
        QCOMPARE(o.edtRodzajeTabel->text(), QString("NBP - tabela C kursy kupna"));
        doWybrania = 29;
        o.bbtnListaRodzajTabeliJPKFA->click();
        doWybrania = 0;
        // The chooser is cancelled this time, so the MT-940 kind stays 28.
        o.bbtnListaRodzajTabeli->click();
        // Rejecting the dialog does not undo the two choices, because they were written to the
        // globals when they were made.
        o.reject();
        ZatrzymajOdpowiadanie();
        QCOMPARE(MT940IDRodzajeTabel, 28);
        QCOMPARE(JPKFAIDRodzajeTabel, 29);
    }

    // The LibreOffice path comes through the file dialog.
    void sciezkaSOffice()
    {
        ParametryDialoguPliku zapytano;
        ObslugaPowloki obsluga;
        // The shell's file dialog is replaced: the handler records the parameters it is given and
        // returns a fixed path, so no real dialog opens.
        obsluga.PlikDoOtwarcia = [&](const ParametryDialoguPliku &p) {
            zapytano = p;
            return QStringLiteral("/opt/libreoffice/program/soffice");
        };
        // The previous handler is saved and put back right after the click, before any check can
        // fail.
        const ObslugaPowloki poprzednia = UstawObslugePowloki(obsluga);
        // EmbeddedPDF false makes the dialog open with the office option chosen.
        EmbeddedPDF = false;
        TfrmUstawHaslo o;
        QTest::mouseClick(o.btnSOffice, Qt::LeftButton);
        UstawObslugePowloki(poprzednia);
        QVERIFY(zapytano.filtr.contains("soffice"));
        QCOMPARE(o.feSOffice->text(), QString("/opt/libreoffice/program/soffice"));
        // The chosen path reaches SOfficeFilePath only through Zatwierdz.
        o.Zatwierdz();
        QCOMPARE(SOfficeFilePath, QString("/opt/libreoffice/program/soffice"));
    }

    // The chooser lists every style with the current one selected; confirming asks first;
    // the same style changes nothing; "Windows" has no preview.
    void wyborStylu()
    {
        StylProgramu = QStringLiteral("Iceberg Classico");
        {
            TfrmStyleChooser c;
            QCOMPARE(c.windowTitle(), QString(" Wybór stylu"));
            // The list has one row per style name, the current style is selected, and the preview
            // button is shown.
            QCOMPARE(c.ListBox1->count(), NazwyStylow().size());
            QCOMPARE(c.ListBox1->currentItem()->text(), StylProgramu);
            QVERIFY(!c.bbtnPodglad->isHidden());
            c.ListBox1->setCurrentRow(NazwyStylow().indexOf("Carbon"));
            SkryptowaneKomunikaty k;
            // With this scripted answer the confirmation is asked, and Wybrane stays empty
            // afterwards.
            k.odpowiedz(7);
            c.BitBtn1->click();
            QCOMPARE(k.ostatni().tekst, QString("Czy na pewno zmienić styl na \"Carbon\" ?"));
            QVERIFY(c.Wybrane.isEmpty());
            c.ListBox1->setCurrentRow(NazwyStylow().indexOf("Windows"));
            // A preview of the Windows style is refused with an information message.
            c.bbtnPodglad->click();
            QCOMPARE(k.ostatni().tekst, QString("Podgląd dla stylu \"Windows\" jest niemożliwy."));
            QCOMPARE(k.ostatni().tytul, QString(" INFORMACJA"));
        }
        // "Zmiana stylu" in the settings dialog: the same style is silent, another one is kept
        // even when the dialog is cancelled
        SkryptowaneKomunikaty k;
        // Starting from the current style makes the first pick in the chooser change nothing.
        QString doWybrania = StylProgramu;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *c = qobject_cast<TfrmStyleChooser *>(okno)) {
                c->ListBox1->setCurrentRow(NazwyStylow().indexOf(doWybrania));
                c->BitBtn1->click();
            }
        });
        {
            TfrmUstawHaslo o;
            // BitBtn3 opens the style chooser modally, and the responder picks doWybrania in it.
            o.BitBtn3->click();
            QCOMPARE(StylProgramu, QString("Iceberg Classico"));
            QCOMPARE(k.ile(), 1); // only the confirmation question
            doWybrania = QStringLiteral("Sapphire Kamri");
            // A different style is picked, then the dialog is rejected.
            o.BitBtn3->click();
            o.reject();
        }
        ZatrzymajOdpowiadanie();
        // The new style survives the reject, and the last message says that it takes effect after
        // a restart.
        QCOMPARE(StylProgramu, QString("Sapphire Kamri"));
        QCOMPARE(k.ostatni().tekst, QString("Zmieniono styl na \"Sapphire Kamri\", ale zmiana odniesie skutek dopiero po "
                                            "ponownym uruchomienu programu."));
        StylProgramu = QStringLiteral("Windows");
        TfrmStyleChooser c;
        // For the Windows style the preview button is hidden.
        QVERIFY(c.bbtnPodglad->isHidden());
        QCOMPARE(c.ListBox1->height(), 241);
    }

    // The preview shows the style's name on its controls, in the style's colours.
    void podgladStylu()
    {
        QPalette tlo;
        QString etykieta, przycisk;
        // The preview is modal: the responder reads its palette and texts, then closes it with its
        // own button.
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *p = qobject_cast<TfrmFormatkaTestowa *>(okno)) {
                tlo = p->palette();
                etykieta = p->Label1->text();
                przycisk = p->BitBtn2->text();
                QCOMPARE(p->windowTitle(), QString("Okno podglądu testowego"));
                QCOMPARE(p->ComboBox1->count(), 9);
                p->btnZamknij->click();
            }
        });
        PokazPodgladStylu(QStringLiteral("Carbon"));
        ZatrzymajOdpowiadanie();
        QCOMPARE(etykieta, QString("Carbon"));
        QCOMPARE(przycisk, QString("Carbon"));
        QCOMPARE(tlo.color(QPalette::Window), QColor(0x2B, 0x2D, 0x30));
    }

    // The whole program: the settings changed in the dialog are written at the end and read
    // by the next start; the password then guards the start: a wrong one ends the program, the
    // right one in other letter case and the master code open it.
    void ustawieniaPrzezPonownyStart()
    {
        // The program run by BlokGlowny creates its own data module, so the test's module is freed
        // first.
        ZwolnijDataModule();
        const QString prog = m_dom->sciezka("prog");
        QDir().mkpath(prog);
        // The built executable is copied into the temporary home and the program-folder source is
        // redirected to that copy.
        QVERIFY(QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", prog + "/qx"));
        ZrodloFolderuProgramu = [prog] { return prog; };
        QDir().mkpath(m_dom->sciezka(".local/share/Brevant/Quorvex/Dane"));
        // The settings hook is swapped for the real dialog and restored at the end. The
        // startup-password hook is set to nullptr for these runs.
        const auto poprzednieUstawienia = UslugiOkna.EdytujUstawienia;
        UslugiOkna.EdytujUstawienia = [] { EdytujUstawienia(); };
        UslugiOkna.SprawdzHasloStartowe = nullptr;

        // first start: everything changed in the dialog
        {
            SkryptowaneKomunikaty k;
            OdpowiadajNaOknaModalne([&](QWidget *okno) {
                if (auto *o = qobject_cast<TAboutBox *>(okno))
                    o->accept();
                else if (auto *o = qobject_cast<TfrmUstawHaslo *>(okno)) {
                    o->cbUstawHaslo->setChecked(true);
                    // The two entries differ only in letter case; both are upper-cased, so they
                    // match.
                    Wpisz(o->Edit1, "Zolw1");
                    Wpisz(o->Edit2, "zolw1");
                    o->rxsePoIluDniachPrzypominacArchiwizacje->setValue(5);
                    o->rxseCzasWymuszaniaArchiwizacji->setValue(12);
                    o->rbMetoda[2]->setChecked(true);
                    o->cbPodpowiadajKontrahenta->setChecked(!PodpowiadajKontrahenta);
                    o->cbWydrukDoRoboczego->setChecked(!WydrukDoRoboczego);
                    o->cbDozwoloneSaldoUjemne->setChecked(!DozwoloneSaldoUjemne);
                    o->cbDuzaData->setChecked(!DuzaData);
                    o->cbUstawDateWalutyMT940->setChecked(!UstawDateWalutyMT940);
                    o->cbMT940PobierzKursWaluty->setChecked(!MT940PobierzKursWaluty);
                    o->cbUTF8MT940->setChecked(!UTF8MT940);
                    (UstawDateWalutyJPKFA ? o->rbUstawDateWalutyToDataUslugiJPKFA : o->rbUstawDateWalutyJPKFA)->setChecked(true);
                    o->cbJPKFAPobierzKursWaluty->setChecked(!JPKFAPobierzKursWaluty);
                    (EmbeddedPDF ? o->rbWordOffice : o->rbEmbeddedPDF)->setChecked(true);
                    o->feSOffice->setText("/usr/lib/libreoffice/program/soffice");
                    o->cbOpenPDF->setChecked(!OpenPDF);
                    o->btnOK->click();
                }
            });
            QTimer zegar;
            bool pokazane = false;
            // Once the main window is working, its settings action, found by its text, opens the
            // dialog before the window is closed.
            ZamykajOknoGlowne(zegar, pokazane, [](TfrmMain *m) {
                for (QAction *a : m->findChildren<QAction *>())
                    if (a->text() == QStringLiteral("Hasło dostępu i inne ustawienia")) {
                        a->trigger();
                        break;
                    }
            });
            // The program's main block runs to its end and returns 0.
            QCOMPARE(BlokGlowny(*qApp, {}), 0);
            ZatrzymajOdpowiadanie();
            QVERIFY(pokazane);
            QCOMPARE(k.komunikaty().at(0).tekst, QString("Hasło zostało włączone."));
        }
        // Snapshot of the flipped values written by the first run; each later start must read the
        // same values back.
        const bool podpowiadaj = PodpowiadajKontrahenta, doRoboczego = WydrukDoRoboczego, saldo = DozwoloneSaldoUjemne,
                   duza = DuzaData, dataMT = UstawDateWalutyMT940, kursMT = MT940PobierzKursWaluty, utf8 = UTF8MT940,
                   dataJPK = UstawDateWalutyJPKFA, uslugaJPK = UstawDateWalutyToDataUslugiJPKFA,
                   kursJPK = JPKFAPobierzKursWaluty, wbudowany = EmbeddedPDF, otworz = OpenPDF;
        // The saved configuration must not contain the upper-cased password text.
        QVERIFY(!CzytajPlik(m_dom->sciezka("Brevant/Folder roboczy Quorvex/Config.ini")).contains("ZOLW1"));

        // a start with the password, typed each time as `wpisane`
        const auto start = [&](const QString &wpisane, bool &pokazane, SkryptowaneKomunikaty &k) {
            // The globals go back to their start values, so whatever the later checks see was read
            // back by the start itself.
            UstawWartosciPoczatkowe();
            bool zapytano = false;
            OdpowiadajNaOknaModalne([&](QWidget *okno) {
                if (auto *o = qobject_cast<TAboutBox *>(okno))
                    o->accept();
                else if (auto *p = qobject_cast<TfrmPass *>(okno)) {
                    // Records that the password was asked for, then types the entry and presses
                    // Return.
                    zapytano = true;
                    QCOMPARE(p->windowTitle(), QString("Wejście"));
                    QTest::keyClicks(p->Edit1, wpisane);
                    QTest::keyClick(p->Edit1, Qt::Key_Return);
                }
            });
            QTimer zegar;
            pokazane = false;
            ZamykajOknoGlowne(zegar, pokazane);
            // a refused password ends the program through the message loop's end
            const int wynik = BlokGlowny(*qApp, {});
            ZatrzymajOdpowiadanie();
            // Accepted and refused starts alike end with 0.
            QCOMPARE(wynik, 0);
            QVERIFY(zapytano);
        };
        {
            SkryptowaneKomunikaty k;
            bool pokazane = false;
            // The right password in a different letter case opens the program.
            start(QStringLiteral("zOLW1"), pokazane, k);
            QVERIFY(pokazane);
            QVERIFY(Uhl);
            QCOMPARE(PoIluDniachPrzypominacArchiwizacje, 5);
            QCOMPARE(CzasWymuszaniaArchiwizacji, 12);
            QCOMPARE(MetodaPobierania2024, 2);
            QCOMPARE(PodpowiadajKontrahenta, podpowiadaj);
            QCOMPARE(WydrukDoRoboczego, doRoboczego);
            QCOMPARE(DozwoloneSaldoUjemne, saldo);
            QCOMPARE(DuzaData, duza);
            QCOMPARE(UstawDateWalutyMT940, dataMT);
            QCOMPARE(MT940PobierzKursWaluty, kursMT);
            QCOMPARE(UTF8MT940, utf8);
            QCOMPARE(UstawDateWalutyJPKFA, dataJPK);
            QCOMPARE(UstawDateWalutyToDataUslugiJPKFA, uslugaJPK);
            QCOMPARE(JPKFAPobierzKursWaluty, kursJPK);
            QCOMPARE(EmbeddedPDF, wbudowany);
            QCOMPARE(OpenPDF, otworz);
            QCOMPARE(SOfficeFilePath, QString("/usr/lib/libreoffice/program/soffice"));
        }
        {
            SkryptowaneKomunikaty k;
            bool pokazane = false;
            // A wrong password ends the run before the main window opens for work, with an error
            // message.
            start(QStringLiteral("zolw2"), pokazane, k);
            QVERIFY(!pokazane);
            QCOMPARE(k.ostatni().tekst, QString("Błędne hasło."));
        }
        {
            SkryptowaneKomunikaty k;
            bool pokazane = false;
            // Today's master code also opens the program.
            start(KodAwaryjnyHasla(QDate::currentDate()), pokazane, k);
            QVERIFY(pokazane);
        }
        UslugiOkna.EdytujUstawienia = poprzednieUstawienia;
    }
};

int main(int argc, char **argv)
{
    // The program's own application class is built in place of the one QTEST_MAIN would create, so
    // every test, including the full restart, runs under it.
    TAplikacja aplikacja(argc, argv);
    TestUstawieniaProgramu test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ustawieniaprogramu.moc"
