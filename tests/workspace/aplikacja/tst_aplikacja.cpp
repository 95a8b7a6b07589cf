// The program's main block run in-process: style, about box, main window, settings at the end.
#include "Aplikacja/Aplikacja.h"
#include "Baza/Baza.h"
#include "Main/Main.h"
#include "Dialogi/Oprogram.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Start.h"
#include "Uslugi/Oczekiwanie.h"
#include "Wsparcie.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Throws from its event handler, as a window's slot does when the database refuses a write.
class Rzucajacy : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw BladBazy(QStringLiteral("Zapis jest powiązany z innymi danymi w bazie.\r\nSzczegóły: violation of "
                                          "FOREIGN KEY constraint"),
                           -530, 335544466);
        return QObject::event(e);
    }
};

class TestAplikacja : public QObject
{
    Q_OBJECT

private slots:
    // An error no window caught reaches the error box, Polish first: what stopped and what was
    // kept, then the error's own text; the loop goes on.
    void bladNieobsluzonyWPetli()
    {
        SkryptowaneKomunikaty k;
        Rzucajacy r;
        QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(k.ile(), 1);
        const QString przerwana = QStringLiteral("Czynność została przerwana z powodu błędu. Zmiany zatwierdzone przed "
                                                 "błędem pozostały zapisane, pozostałe nie zostały zapisane.");
        QCOMPARE(k.ostatni().tekst, przerwana + "\r\nZapis jest powiązany z innymi danymi w bazie.\r\nSzczegóły: "
                                                "violation of FOREIGN KEY constraint");
        QCOMPARE(k.ostatni().tytul, QString(" BŁĄD !"));
        bool dalej = false;
        QTimer::singleShot(0, [&] { dalej = true; });
        QTRY_VERIFY(dalej);
    }

    // The other kinds: a message of our own stands alone, a library's text is a cut detail.
    void tekstyNieobsluzonychBledow()
    {
        const QString przerwana = QStringLiteral("Czynność została przerwana z powodu błędu. Zmiany zatwierdzone przed "
                                                 "błędem pozostały zapisane, pozostałe nie zostały zapisane.");
        auto tekst = [](auto wyjatek) { return TekstNieobsluzonegoBledu(std::make_exception_ptr(wyjatek)); };
        QCOMPARE(tekst(BladBazy(QStringLiteral("Kwota poza zakresem. Nic nie zostało zapisane."))),
                 QStringLiteral("Kwota poza zakresem. Nic nie zostało zapisane."));
        const QString dlugi = tekst(std::runtime_error(std::string(100000, 'x')));
        QVERIFY(dlugi.startsWith(przerwana + "\r\nSzczegóły: xxx"));
        QVERIFY(dlugi.size() < przerwana.size() + 20 + DlugoscSzczegolow);
        QCOMPARE(tekst(std::bad_alloc()), przerwana + "\r\nZabrakło pamięci operacyjnej.");
        QCOMPARE(tekst(42), przerwana);
    }

    // A first start: the about box comes first, the main window follows; at the end both
    // Config.ini files and Styl.txt are written. A saved style that no longer exists gives
    // one error and the program runs (and ends) with "Iceberg Classico".
    void pelnyStartIKoniec()
    {
        TymczasowyDom dom;
        const QString prog = dom.sciezka("prog");
        QDir().mkpath(prog);
        QVERIFY(QFile::copy(QStringLiteral(QX_PROGRAM_DIR) + "/qx", prog + "/qx"));
        ZrodloFolderuProgramu = [prog] { return prog; };
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        const QString roboczy = dom.sciezka("Brevant/Folder roboczy Quorvex");
        ZapiszPlik(roboczy + "/Styl.txt", "Styl ktorego nie ma\r\n");

        SkryptowaneKomunikaty k;
        QStringList kolejnosc;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *o = qobject_cast<TAboutBox *>(okno)) {
                kolejnosc << "about";
                QVERIFY(!okno->findChildren<QWidget *>().isEmpty());
                o->accept();
            }
        });
        QTimer zamykanie;
        QObject::connect(&zamykanie, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<TfrmMain *>(w); m && m->isVisible() && !QApplication::activeModalWidget()) {
                    kolejnosc << "main:" + m->windowTitle();
                    m->close();
                    zamykanie.stop();
                }
        });
        zamykanie.start(50);

        const int wynik = BlokGlowny(*qApp, {});
        ZatrzymajOdpowiadanie();
        QCOMPARE(wynik, 0);
        QCOMPARE(kolejnosc.size(), 2);
        QCOMPARE(kolejnosc.at(0), QString("about"));
        QVERIFY(kolejnosc.at(1).startsWith("main:Quorvexia "));

        // the style error, then the close question (answered Yes)
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tytul, QString(" BŁĄD !"));
        QVERIFY(k.komunikaty().at(0).tekst.contains("Styl ktorego nie ma"));
        QCOMPARE(k.komunikaty().at(1).tekst, QString("Czy na pewno opuścić program ?"));
        QCOMPARE(StylProgramu, QString("Iceberg Classico"));
        QVERIFY(CzytajPlik(roboczy + "/Styl.txt").startsWith("Iceberg Classico"));
        QVERIFY(QFileInfo::exists(roboczy + "/Config.ini"));
        QVERIFY(QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Config.ini")));
        QVERIFY(QFileInfo::exists(dom.sciezka(".local/share/Brevant/Quorvex/Dane/qx.fdb")));
        QCOMPARE(QApplication::applicationName(), QString("Quorvexia"));
        // no display name of its own: the platform appends one to every caption (" BŁĄD ! — ...")
        QApplication::setApplicationName(QStringLiteral("inna nazwa"));
        QCOMPARE(QApplication::applicationDisplayName(), QString("inna nazwa"));
        QApplication::setApplicationName(QStringLiteral("Quorvexia"));
        // the database was opened, brought up to date and closed
        const QByteArray log = CzytajPlik(dom.sciezka(".local/share/Brevant/Quorvex/Dane/Proglog.txt"));
        QVERIFY(log.contains("otwarcie bazy danych"));
        QVERIFY(log.contains("zamkni\xea" "cie bazy danych"));
    }

    // Without the template the database cannot open: the missing-template error, then the
    // connection message; no main window, and the settings read are still written back.
    void brakBazyKonczyProgram()
    {
        TymczasowyDom dom;
        const QString prog = dom.sciezka("prog");
        QDir().mkpath(prog);
        ZrodloFolderuProgramu = [prog] { return prog; };
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        SkryptowaneKomunikaty k;
        bool oknoGlowne = false;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *o = qobject_cast<TAboutBox *>(okno))
                o->accept();
        });
        QTimer zegar;
        QObject::connect(&zegar, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmMain *>(w)) {
                    oknoGlowne = true;
                    w->close();
                }
        });
        zegar.start(50);
        const int wynik = BlokGlowny(*qApp, {});
        ZatrzymajOdpowiadanie();
        QCOMPARE(wynik, 0);
        QVERIFY(!oknoGlowne);
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tekst, QString("Brak szablonu bazy. Proszę o kontakt z ZUI BREVANT."));
        QVERIFY(k.komunikaty().at(1).tekst.startsWith(
            "Połączenie z bazą (" + dom.sciezka(".local/share/Brevant/Quorvex/Dane")
            + "/qx.fdb) zakończone niepowodzeniem.\r\nPlik bazy danych nie istnieje.\r\nSzczegóły: "));
        QVERIFY(QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
    }

    // A server of fnet.cfg that takes the connection and never answers: after the about box the
    // wait window names the database; its "Przerwij" ends the start at once with the message,
    // without a main window, and the settings read are written back.
    void serwerBezOdpowiedziPrzerwany()
    {
        TymczasowyDom dom;
        const QString prog = dom.sciezka("prog");
        QDir().mkpath(prog);
        ZrodloFolderuProgramu = [prog] { return prog; };
        QDir().mkpath(dom.sciezka(".local/share/Brevant/Quorvex/Dane"));
        // the silent server: the system takes the connection into the queue, nobody reads it
        const int gniazdo = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t dl = sizeof a;
        QVERIFY(::bind(gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(gniazdo, 4) == 0
                && ::getsockname(gniazdo, reinterpret_cast<sockaddr *>(&a), &dl) == 0);
        const QString nazwa = QStringLiteral("127.0.0.1/%1:/srv/bazy/x.fdb").arg(ntohs(a.sin_port));
        ZapiszPlik(prog + "/fnet.cfg", nazwa.toUtf8() + "\r\n");

        SkryptowaneKomunikaty k;
        QString tekstOkna;
        QElapsedTimer czas;
        qint64 przerwano = -1;
        OdpowiadajNaOknaModalne([&](QWidget *okno) {
            if (auto *o = qobject_cast<TAboutBox *>(okno))
                o->accept();
            if (auto *o = qobject_cast<OknoOczekiwania *>(okno); o && o->isVisible() && przerwano < 0) {
                tekstOkna = o->Label1->text();
                czas.start();
                przerwano = 0;
                o->btnPrzerwij->click();
            }
        });
        bool oknoGlowne = false;
        QTimer zegar;
        QObject::connect(&zegar, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmMain *>(w)) {
                    oknoGlowne = true;
                    w->close();
                }
        });
        zegar.start(50);
        const int wynik = BlokGlowny(*qApp, {});
        const qint64 poPrzerwaniu = czas.isValid() ? czas.elapsed() : -1;
        ZatrzymajOdpowiadanie();
        ::close(gniazdo); // the open given up ends with it
        QCOMPARE(wynik, 0);
        QVERIFY(!oknoGlowne);
        QCOMPARE(tekstOkna, "Łączenie z bazą danych\n" + nazwa);
        QVERIFY2(poPrzerwaniu >= 0 && poPrzerwaniu < 3000, qPrintable(QString::number(poPrzerwaniu)));
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, "Połączenie z bazą (" + nazwa
                                        + ") zakończone niepowodzeniem.\r\nŁączenie z bazą danych zostało przerwane "
                                          "przyciskiem „Przerwij”. Program zostanie zamknięty.");
        QVERIFY(QFileInfo::exists(dom.sciezka("Brevant/Folder roboczy Quorvex/Config.ini")));
        QTRY_COMPARE_WITH_TIMEOUT(OtwieranieBazy::Porzucone(), 0, 20000);
    }
};

int main(int argc, char **argv)
{
    TAplikacja aplikacja(argc, argv);
    TestAplikacja test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_aplikacja.moc"
