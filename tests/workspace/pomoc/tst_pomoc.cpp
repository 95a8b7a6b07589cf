// The maker's windows (notice, update download, update order) and the help menu's commands of
// the main window, against servers of the test's own on 127.0.0.1.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Dialogi/CzytnikRtf.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Main/Main.h"
#include "Pomoc/Pobieranie_Wex.h"
#include "Pomoc/WyswietlKomunikat_Wex.h"
#include "Pomoc/ZamowieniaEmail_Wex.h"
#include "SerwerHttp.h"
#include "SerwerSmtp.h"
#include "SkryptowaneKomunikaty.h"
#include "TestowaBaza.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"
#include "Zewnetrzne/Producent.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include <memory>

// Test fixture for the help windows: one test database serves the whole run, while each test gets
// a fresh temporary home, a fresh local HTTP server standing in for the maker's server, and an
// empty list of the URLs the program asked the desktop to open.
class TestPomoc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    // Recreated in init() for every test, and AdresSerweraProducenta is pointed at it; cleanup()
    // clears that address before destroying the server.
    std::unique_ptr<SerwerHttp> m_serwer;
    // Built once in initTestCase() in its PoAktualizacji state and released in cleanupTestCase()
    // only after the data module that uses it.
    std::unique_ptr<TestowaBaza> m_baza;
    // Filled by the shell handler installed in initTestCase() instead of opening anything, and
    // emptied in init() so a test sees only its own URLs.
    QList<QUrl> m_otwarte;
    // The handler that UstawObslugePowloki() returned, put back in cleanupTestCase().
    ObslugaPowloki m_poprzedniaPowloka;

    // Points the program's mail at the local SMTP server through environment variables; the
    // certificate the server was made with is also given as the CA file.
    void UstawSmtp(const SerwerSmtp &s, const QString &ca)
    {
        qputenv("QX_SMTP_HOST", "127.0.0.1");
        qputenv("QX_SMTP_PORT", QByteArray::number(s.port()));
        qputenv("QX_SMTP_UZYTKOWNIK", "sklep");
        qputenv("QX_SMTP_HASLO", "tajne");
        qputenv("QX_SMTP_ODBIORCY", "zamowienia@producent.test");
        qputenv("QX_SMTP_CA", ca.toLocal8Bit());
    }
    // Clears all six variables; init() calls it too, so a test that stops between UstawSmtp() and
    // here does not leave mail configured for the next test.
    void UsunSmtp()
    {
        for (const char *z : {"QX_SMTP_HOST", "QX_SMTP_PORT", "QX_SMTP_UZYTKOWNIK", "QX_SMTP_HASLO", "QX_SMTP_ODBIORCY", "QX_SMTP_CA"})
            qunsetenv(z);
    }

private slots:
    // Runs once: proxy off and short timeouts before anything connects, then the shared database,
    // then a shell handler that records each URL and reports success.
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
        ObslugaPowloki o;
        o.Otworz = [this](const QUrl &u) {
            m_otwarte << u;
            return true;
        };
        m_poprzedniaPowloka = UstawObslugePowloki(o);
    }

    // The globals are set from the new home, then network mode is turned off by clearing
    // LokalizacjaSieciowa, so tests that set it do not leak into others.
    void init()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        MetodaPobierania2024 = 2;
        m_serwer = std::make_unique<SerwerHttp>();
        AdresSerweraProducenta = m_serwer->adres();
        m_otwarte.clear();
        UsunSmtp();
    }

    // Scripted modal answers stop first, so a callback left by a failed test cannot act on windows
    // of the next one.
    void cleanup()
    {
        ZatrzymajOdpowiadanie();
        AdresSerweraProducenta.clear();
        m_serwer.reset();
        m_dom.reset();
    }

    // The data module is released before the database it is connected to is removed.
    void cleanupTestCase()
    {
        UstawObslugePowloki(m_poprzedniaPowloka);
        ZwolnijDataModule();
        m_baza.reset();
    }

    // 100000 bytes is the smallest size that succeeds and 99999 the largest that fails; a 404 and
    // a transfer cut off midway fail even at 200000 bytes.
    void pobieranieAktualizacji_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rozmiar");
        QTest::addColumn<bool>("urwana");
        QTest::addColumn<bool>("sukces");
        QTest::newRow("100000 bajtow") << 200 << 100000 << false << true;
        QTest::newRow("99999 bajtow") << 200 << 99999 << false << false;
        QTest::newRow("404") << 404 << 200000 << false << false;
        QTest::newRow("urwana") << 200 << 200000 << true << false;
    }

    // Success only for a whole file above 99999 bytes: the script is written; any failure
    // leaves no installer behind. The window cannot be closed in the middle of the transfer.
    void pobieranieAktualizacji()
    {
        QFETCH(int, status);
        QFETCH(int, rozmiar);
        QFETCH(bool, urwana);
        QFETCH(bool, sukces);
        // The server answers the installer path with this status and a body of `rozmiar` bytes,
        // whole or cut off.
        OdpowiedzHttp o;
        o.status = status;
        o.tresc = QByteArray(rozmiar, 'x');
        o.tryb = urwana ? OdpowiedzHttp::Urwana : OdpowiedzHttp::Cala;
        m_serwer->ustaw("/quorvex.upg", o);
        TfrmPobieranie okno;
        okno.show();
        QCOMPARE(okno.windowTitle(), QString("Pobieranie aktualizacji"));
        QVERIFY(okno.Label2->isVisible() && okno.bbtnStart->isVisible());
        QVERIFY(!okno.lblCzekac->isVisible() && !okno.bbtnOK->isVisible() && !okno.bbtnAnuluj->isVisible());
        // The checks follow at once, so the click runs the whole transfer before it returns.
        okno.bbtnStartClick();
        QCOMPARE(okno.lblSukces->isVisible(), sukces);
        QCOMPARE(okno.bbtnOK->isVisible(), sukces);
        QCOMPARE(okno.lblPorazka->isVisible(), !sukces);
        QCOMPARE(okno.bbtnAnuluj->isVisible(), !sukces);
        QVERIFY(!okno.bbtnStart->isVisible() && !okno.lblCzekac->isVisible());
        QCOMPARE(QFileInfo::exists(PlikInstalatora()), sukces);
        QCOMPARE(QFileInfo::exists(PlikSkryptuAktualizacji()), sukces);
        // "Start" cannot be pressed twice
        okno.bbtnStartClick();
        // The server saw a single request, although Start was clicked twice.
        QCOMPARE(m_serwer->cele().size(), 1);
    }

    // Timer1Timer() alternates the waiting label's colour, red first and then black, and closing
    // the window before Start makes PobierzAktualizacje() return false.
    void blinkIZamkniecie()
    {
        TfrmPobieranie okno;
        okno.Timer1Timer();
        QCOMPARE(okno.lblCzekac->palette().color(QPalette::WindowText), QColor(Qt::red));
        okno.Timer1Timer();
        QCOMPARE(okno.lblCzekac->palette().color(QPalette::WindowText), QColor(Qt::black));
        // the close box before "Start" is a cancel
        bool wynik = true;
        // Closes the download window as soon as it comes up modally, before Start is pressed.
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *p = qobject_cast<TfrmPobieranie *>(w))
                p->close();
        });
        wynik = PobierzAktualizacje();
        QVERIFY(!wynik);
    }

    // The order form: both fields blank; the mail not configured; only a tax id, sent.
    void zamowienie()
    {
        QString cert, klucz;
        // The certificate and key are made in the temporary home for the TLS of the local SMTP
        // server.
        QVERIFY(UtworzCertyfikatTestowy(m_dom->sciezka(), cert, klucz));
        // These two values appear in the mail body as "ver.5.13 rev.07".
        WersjaProgramu = QStringLiteral("ver.5.13");
        Rewizja = QStringLiteral("07");
        // Schedules filling in the order window once it opens modally and clicking BitBtn1; the
        // typed values come back through the email and nip arguments.
        const auto wypelnij = [](const QString &email, const QString &nip) {
            OdpowiadajNaOknaModalne([email, nip](QWidget *w) {
                if (auto *f = qobject_cast<TfrmZamowieniaEmail *>(w)) {
                    QCOMPARE(f->windowTitle(), QString(" Aktualizacja programu"));
                    f->edtEmail_2->setText(email);
                    f->edtNIP_2->setText(nip);
                    f->BitBtn1->click();
                }
            });
        };
        {
            SkryptowaneKomunikaty k;
            // Even a refused order writes the typed values back: " " replaces the old email and
            // the empty NIP replaces "1".
            QString email = "stary@x.pl", nip = "1";
            wypelnij(" ", "");
            PokazZamowienieAktualizacji(email, nip);
            QCOMPARE(k.ile(), 1);
            QCOMPARE(k.ostatni().tekst, QString("Proszę podać NIP lub email"));
            QCOMPARE(k.ostatni().tytul, QString("Wysyłka nieudana!"));
            QCOMPARE(email, QString(" "));
            QCOMPARE(nip, QString());
        }
        {
            SkryptowaneKomunikaty k;
            // Without SMTP settings there are two messages: the answer 6 goes to the first and the
            // last reports the failure.
            k.odpowiedz(6);
            QString email, nip;
            wypelnij("a@b.pl", "");
            PokazZamowienieAktualizacji(email, nip);
            QCOMPARE(k.ile(), 2);
            QCOMPARE(k.ostatni().tekst, QString("Wysyłka powiadomienia e-mail zakończona niepowodzeniem"));
            QCOMPARE(email, QString("a@b.pl"));
        }
        // The mail settings are in the environment only for this one order and are removed right
        // after it.
        SerwerSmtp smtp(cert, klucz);
        UstawSmtp(smtp, cert);
        SkryptowaneKomunikaty k;
        k.odpowiedz(6);
        QString email, nip;
        wypelnij("", "1234563218");
        PokazZamowienieAktualizacji(email, nip);
        UsunSmtp();
        QCOMPARE(k.ile(), 2);
        QVERIFY(k.ostatni().tekst.startsWith("***** Informacja została wysłana *****\r\n\r\nJeżeli w ciągu 2 dni"));
        QCOMPARE(nip, QString("1234563218"));
        QCOMPARE(smtp.poczty().size(), 1);
        const QByteArray dane = smtp.poczty().first().dane;
        QVERIFY(dane.contains("Subject: zamowienie aktualizacji programu Quorvexia\r\n"));
        // "Email: " with nothing after it: the blank before the line end kept as =20
        QVERIFY(dane.contains("\r\nEmail:=20\r\nNIP: 1234563218\r\nver.5.13 rev.07"));
        QVERIFY(dane.contains("R=EAczne zam=F3wienie aktualizacji programu Quorvexia z=B3o=BFone przez:\r\n"));
    }

    // The notice window: No keeps the notice for the next start, Yes deletes it; links of other
    // kinds than http, https and mailto never open.
    void oknoKomunikatu()
    {
        // The notice file lives in the komunikaty folder of the working folder.
        QDir().mkpath(FolderRoboczy + "/komunikaty");
        const QString plik = PlikBiezacegoKomunikatu();
        // The first line ("*** pilne") is not shown; only the lines after it reach the window.
        QVERIFY(ZapiszPlik(plik, "*** pilne\r\nZobacz http://www.brevant.pl/nowe.htm teraz"));
        WersjaProgramu = QStringLiteral("ver.5.13");
        // 7 runs first, so the file kept by that answer is still there for 6 to delete.
        for (int odpowiedz : {7, 6}) {
            SkryptowaneKomunikaty k;
            k.odpowiedz(odpowiedz);
            QString tytul, tekst;
            OdpowiadajNaOknaModalne([&](QWidget *w) {
                if (auto *o = qobject_cast<TfrmWyswietlKomunikat *>(w)) {
                    tytul = o->windowTitle();
                    tekst = o->RxRichEdit1->toPlainText();
                    o->BitBtn2->click();
                }
            });
            PokazKomunikat();
            // Stops the responder after each round so it does not carry into the next one.
            ZatrzymajOdpowiadanie();
            QCOMPARE(tytul, QString("Ważny komunikat dotyczący programu Quorvex   ****   Państwa zainstalowana wersja: ver.5.13"));
            QCOMPARE(tekst, QString("Zobacz http://www.brevant.pl/nowe.htm teraz"));
            QCOMPARE(k.ostatni().tekst, QString("Czy na pewno trwale usunąć ten komunikat ?"));
            QCOMPARE(QFileInfo::exists(plik), odpowiedz == 7);
        }
        // A file URL is refused; only the http link reaches the recorded shell, as the list that
        // follows shows.
        QVERIFY(!PoleRaportu::OtworzLacze(QUrl("file:///etc/passwd")));
        QVERIFY(PoleRaportu::OtworzLacze(QUrl("http://www.brevant.pl/nowe.htm")));
        QCOMPARE(m_otwarte, QList<QUrl>{QUrl("http://www.brevant.pl/nowe.htm")});
    }

    // A notice of any size shows at once: a line of megabytes (with or without blanks), a
    // file far above what the window reads, a rich text of one long formatted paragraph. Lines
    // are kept whole (the view wraps them at their blanks); only a run without a blank is broken
    // into lines of a bounded length, its characters all kept; a file cut at the window's limit
    // says so.
    void duzyKomunikat_data()
    {
        // `uciety` marks the rows above the 1 MB the window reads: the 50 MB line and the 8 MB
        // RTF.
        QTest::addColumn<QByteArray>("tresc");
        QTest::addColumn<bool>("uciety");
        QByteArray slowa;
        while (slowa.size() < 200 * 1024)
            slowa += "komunikat producenta ";
        QTest::newRow("jedna linia 200 KB, słowa") << slowa << false;
        QTest::newRow("jedna linia 200 KB bez odstępów") << QByteArray(200 * 1024, 'x') << false;
        QTest::newRow("jedna linia 50 MB") << QByteArray(50 * 1024 * 1024, 'y') << true;
        QByteArray linie;
        for (int i = 0; i < 20000; ++i)
            linie += "Linia " + QByteArray::number(i) + " komunikatu.\r\n";
        QTest::newRow("wiele krótkich linii") << linie << false;
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250 ";
        while (rtf.size() < 8 * 1024 * 1024)
            rtf += "Wa\\'bfny {\\b komunikat} dla u\\'bfytkownik\\'f3w ";
        QTest::newRow("RTF, jeden akapit 8 MB") << rtf + "}" << true;
    }
    void duzyKomunikat()
    {
        QFETCH(QByteArray, tresc);
        QFETCH(bool, uciety);
        QDir().mkpath(FolderRoboczy + "/komunikaty");
        QVERIFY(ZapiszPlik(PlikBiezacegoKomunikatu(), "***\r\n" + tresc));
        // The timer starts just before PokazKomunikat(), and the time is taken once the window has
        // been painted, so it covers reading, converting and the first layout.
        QElapsedTimer czas;
        qint64 pokazany = -1;
        QString tekst;
        qsizetype najdluzszyCiag = 0;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *o = qobject_cast<TfrmWyswietlKomunikat *>(w)) {
                o->grab(); // painted, its first page laid out
                pokazany = czas.elapsed();
                tekst = o->RxRichEdit1->toPlainText();
                o->BitBtn1->click();
            }
        });
        czas.start();
        PokazKomunikat();
        ZatrzymajOdpowiadanie();
        QVERIFY2(pokazany >= 0 && pokazany < 3000, qPrintable(QString::number(pokazany)));
        // Length of the longest run without a blank: "ab cde" gives runs 1, 2, 0, 1, 2, 3 and so
        // 3.
        qsizetype ciag = 0;
        for (const QChar z : tekst) {
            ciag = z.isSpace() ? 0 : ciag + 1;
            najdluzszyCiag = qMax(najdluzszyCiag, ciag);
        }
        QVERIFY(najdluzszyCiag <= NajdluzszyCiagBezOdstepu);
        const QString uwaga = QStringLiteral("[…] Dalsza część komunikatu nie jest wyświetlana: plik jest dłuższy niż 1 MB.");
        QCOMPARE(tekst.endsWith(uwaga), uciety);
        if (tresc.startsWith("{\\rtf")) {
            QVERIFY(tekst.startsWith(QStringLiteral("Ważny komunikat dla użytkowników Ważny komunikat")));
            // Everything before the note and the line end in front of it is a single paragraph.
            QVERIFY(!tekst.left(tekst.size() - uwaga.size() - 1).contains(QLatin1Char('\n'))); // one paragraph
        } else if (!uciety) {
            // The file's CRLF line ends come back as LF in the window's plain text.
            const QString plik = QString::fromLatin1(tresc).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (plik.contains(QLatin1Char(' '))) {
                QCOMPARE(tekst, plik); // no line end of the window's own
            } else {
                QString bezPodzialow = tekst;
                bezPodzialow.remove(QLatin1Char('\n'));
                QCOMPARE(bezPodzialow, plik); // the breaks are the only change
            }
        } else {
            // The cut 50 MB line begins with exactly one run of the longest allowed length,
            // followed by an inserted line end.
            QVERIFY(tekst.startsWith(QString(NajdluzszyCiagBezOdstepu, QLatin1Char('y')) + QLatin1Char('\n')));
        }
    }

    // A notice of one line of a megabyte: one paragraph, its words never parted by a line end
    // of the window's own, wrapped at the blanks; the text has the keys, and Ctrl+End goes to
    // its end, Ctrl+Home back; Enter still closes the window.
    void komunikatWJednejLinii()
    {
        // About a million characters with no line end, stored in CP1250 as the program reads
        // notice files.
        QString linia;
        while (linia.size() < 1000 * 1000)
            linia += QStringLiteral("Ważny komunikat dotyczący programu, ");
        QDir().mkpath(FolderRoboczy + "/komunikaty");
        QVERIFY(ZapiszPlik(PlikBiezacegoKomunikatu(), "***\r\n" + DoCp1250(linia)));
        bool zamkniete = false, sprawdzone = false;
        qint64 pokazany = -1;
        QElapsedTimer czas;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = qobject_cast<TfrmWyswietlKomunikat *>(w);
            // The callback may be called again while the window is up; the checks and key presses
            // run only once.
            if (!o || sprawdzone)
                return;
            sprawdzone = true;
            o->grab();
            pokazany = czas.elapsed();
            QTextEdit *t = o->RxRichEdit1;
            QCOMPARE(t->document()->blockCount(), 1);
            QCOMPARE(t->toPlainText(), linia);
            const QTextBlock blok = t->document()->firstBlock();
            const QTextLayout *uklad = blok.layout();
            // Every wrapped line except the last ends on a blank, so no word is split across two
            // lines.
            QVERIFY(uklad->lineCount() > 1000);
            for (int i = 0; i + 1 < uklad->lineCount(); ++i) {
                const QTextLine l = uklad->lineAt(i);
                QVERIFY2(blok.text().at(l.textStart() + l.textLength() - 1) == QLatin1Char(' '),
                         qPrintable(QStringLiteral("linia %1 kończy się w środku słowa").arg(i)));
            }
            // The text has the focus, so the key clicks below reach it without a click first.
            QCOMPARE(o->focusWidget(), static_cast<QWidget *>(t));
            QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(t->textCursor().atEnd());
            // After Ctrl+End the scroll bar is within the last 1% of its range.
            QVERIFY(t->verticalScrollBar()->value() > t->verticalScrollBar()->maximum() * 99 / 100);
            QVERIFY(t->viewport()->rect().contains(t->cursorRect().center())); // the end in sight
            QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
            QVERIFY(t->textCursor().atStart());
            QVERIFY(t->viewport()->rect().contains(t->cursorRect().center()));
            QTest::keyClick(t, Qt::Key_Return);
            // If Enter did not close the window, it is rejected so PokazKomunikat() returns, and
            // the check of zamkniete then fails.
            zamkniete = !o->isVisible();
            if (!zamkniete)
                o->reject();
        });
        czas.start();
        PokazKomunikat();
        ZatrzymajOdpowiadanie();
        QVERIFY(sprawdzone);
        QVERIFY(zamkniete);
        QVERIFY2(pokazany >= 0 && pokazany < 3000, qPrintable(QString::number(pokazany)));
    }

    // The help menu of the main window.
    void menuPomocy()
    {
        // The shared test database is used; the data module is created only when no earlier test
        // made it.
        LokalizacjaBazy = m_baza->sciezka();
        if (!DataModule1)
            QVERIFY(UtworzDataModule());
        // Makes sure company 1 exists whatever earlier tests left behind.
        Wykonaj(DataModule1->IBDatabase1, "UPDATE OR INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma') MATCHING (IDFIRMA)");
        IDFirma = 1;
        Uhl = false;
        TrybPracy = rrSprzedaz;
        // at the first showing the current notice is fetched and shown
        const QString dzis = QDate::currentDate().toString("yyyyMMdd");
        // The number file names today's notice (the date twice, then "_start"), and the second
        // path serves that notice itself.
        m_serwer->ustaw("/quorvexmsg/nrkomunikatu.txt", 200, "NumerKomunikatu=" + dzis.toLatin1() + dzis.toLatin1() + "_start\r\n");
        m_serwer->ustaw("/quorvexmsg/" + dzis.toLatin1() + dzis.toLatin1() + "_start.txt", 200, "***\r\nNowa wersja");
        // Clearing the hooks lets the main window really fetch and show notices when it is first
        // shown.
        UslugiOkna.PobierzKomunikaty = nullptr;
        UslugiOkna.PokazKomunikat = nullptr;
        QString pokazany;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            if (auto *o = qobject_cast<TfrmWyswietlKomunikat *>(w)) {
                pokazany = o->RxRichEdit1->toPlainText();
                o->BitBtn1->click();
            }
        });
        auto okno = std::make_unique<TfrmMain>();
        okno->show();
        QTRY_VERIFY(okno->NasluchujeZdarzen());
        QTRY_COMPARE(pokazany, QString("Nowa wersja"));
        ZatrzymajOdpowiadanie();
        // Closing with BitBtn1 keeps the notice file.
        QVERIFY(QFileInfo::exists(PlikBiezacegoKomunikatu()));

        SkryptowaneKomunikaty k;
        // continuous entry, twice
        const bool poczatkowo = CiagleWprowadzanieDokumentow;
        okno->miCiagleWprowadzanie->trigger();
        okno->miCiagleWprowadzanie->trigger();
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(poczatkowo ? 1 : 0).tekst, QString("Tryb ciągłego wprowadzania dokumentów został WŁĄCZONY."));
        QCOMPARE(k.komunikaty().at(poczatkowo ? 0 : 1).tekst, QString("Tryb ciągłego wprowadzania dokumentów został WYŁĄCZONY."));
        QCOMPARE(CiagleWprowadzanieDokumentow, poczatkowo);

        // the web pages
        DomenaWitryny = QStringLiteral("www.brevant.pl");
        okno->mmStronaInternetowaBREVANT->trigger();
        okno->mmZamowienieProgramu->trigger();
        okno->mmProblemyzDrukowaniem->trigger();
        QCOMPARE(m_otwarte, QList<QUrl>({QUrl("http://www.brevant.pl"), QUrl("http://www.brevant.pl/zamawianie.htm"),
                                         QUrl("http://www.brevant.pl/drukowanie.htm")}));
        // a missing manual is said, with its path
        k.wyczysc();
        // The temporary home's program folder holds no manual, so the error names the full path.
        okno->mmPodrecznik->trigger();
        QCOMPARE(k.ostatni().tekst, QString("Nie można otworzyć pliku %1.").arg(FolderProgramu + "podrecznik.pdf"));

        // the column reset: refused in the PLN-balance view
        k.wyczysc();
        // The balance view is on only for this trigger; the reset is refused, nothing is marked
        // for deletion and the window stays open.
        TrybSaldaPLN = true;
        okno->mmPorzadkowanieKolumn->trigger();
        TrybSaldaPLN = false;
        QCOMPARE(k.ostatni().tekst, QString("Proszę najpierw POWRÓCIĆ z trybu pokazywnia salda!"));
        QVERIFY(!UsunUkladKolumn);
        QVERIFY(okno->isVisible());

        // the update in network mode: the warning once, the download, the window closes
        // without its question and the script waits for the end of the program
        LokalizacjaSieciowa = QStringLiteral("serwer:/dane/qx.fdb");
        WersjaProgramu = QStringLiteral("ver.5.13");
        m_serwer->ustaw("/wersje.dat", 200, "plikwersji\r\nqx 5.14\r\n", "text/plain");
        m_serwer->ustaw("/quorvex.upg", 200, QByteArray(150000, 'x'));
        k.wyczysc();
        // Two questions are answered with 6 before the network warning comes up as the third
        // message.
        k.odpowiedz(6);
        k.odpowiedz(6);
        // Clicks Start, then OK when the window comes back up after the download.
        OdpowiadajNaOknaModalne([](QWidget *w) {
            if (auto *p = qobject_cast<TfrmPobieranie *>(w)) {
                if (p->bbtnStart->isVisible())
                    p->bbtnStart->click();
                else if (p->bbtnOK->isVisible())
                    p->bbtnOK->click();
            }
        });
        QStringList uruchomiono;
        // Records the script launch instead of running it.
        UstawUruchamianieSkryptu([&](const QString &program, const QStringList &a) {
            uruchomiono = QStringList{program} + a;
            return true;
        });
        okno->mmPobranieNowej->trigger();
        ZatrzymajOdpowiadanie();
        LokalizacjaSieciowa.clear();
        QCOMPARE(k.ile(), 3);
        QCOMPARE(k.komunikaty().at(2).tekst, QString("Identyczne aktualizacje należy przeprowadzić na każdym stanowisku sieciowym."));
        QTRY_VERIFY(!okno->isVisible());
        QVERIFY(ZamknijBezPytania);
        // Closing the window only schedules the script; it is started when
        // UruchomZaplanowanaAktualizacje() is called, through /bin/sh.
        QVERIFY(uruchomiono.isEmpty());
        QVERIFY(AktualizacjaZaplanowana());
        UruchomZaplanowanaAktualizacje();
        UstawUruchamianieSkryptu(nullptr);
        QCOMPARE(uruchomiono, QStringList({"/bin/sh", PlikSkryptuAktualizacji()}));
        ZamknijBezPytania = false;
        // The main window is destroyed and its hook cleared before the next test runs.
        okno.reset();
        UslugiOkna.PobierzKomunikaty = nullptr;
    }
};

QTEST_MAIN(TestPomoc)
#include "tst_pomoc.moc"
