// The LibreOffice kept running for the session, with the real LibreOffice: the second report
// is converted by the running process (its own log names the job), a LibreOffice that died is
// started again, a job past the time limit ends it and keeps the earlier PDF, and nothing of
// it is left once the program has ended, normally or killed. With a stand-in soffice that
// hangs: the wait window paints and its "Przerwij" ends the job and the LibreOffice doing it.
#include "NagranaPowloka.h"
#include "SkryptowaneKomunikaty.h"
#include "Wsparcie.h"

#include "Raporty/KonwersjaPdf.h"
#include "Raporty/ProszeCzekac.h"
#include "Raporty/SesjaLibreOffice.h"
#include "Raporty/WydrukRaportu.h"
#include "Uslugi/Powloka.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QTimer>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cerrno>

namespace {

QString Soffice()
{
    const QString s = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return s.isEmpty() ? QStringLiteral("/usr/bin/soffice") : s;
}

QString TekstPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray Rtf(const QByteArray &tekst)
{
    return "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs20 " + tekst + "\\par}";
}

// A long document: rows of their own tables, slow to convert.
QByteArray DlugiRtf(int wierszy)
{
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 ";
    for (int i = 0; i < wierszy; ++i)
        r += "\\trowd\\trkeep\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl W " + QByteArray::number(i) +
             "\\cell b\\cell c\\cell\\row\\pard\\plain\\fs2\\par\n";
    return r + "}";
}

// The soffice.bin processes running with `profil` (from /proc); with `wszystkie` every process
// of LibreOffice with it (its launcher oosplash too), zombies left out.
QList<qint64> ProcesyLibreOffice(const QString &profil, bool wszystkie = false)
{
    QList<qint64> wynik;
    const QByteArray znak = QUrl::fromLocalFile(profil).toString().toUtf8();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool liczba = false;
        const qint64 n = pid.toLongLong(&liczba);
        if (!liczba)
            continue;
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linia = f.readAll();
        // the program's name, then its arguments, each ended by a zero byte
        const QByteArray program = linia.left(linia.indexOf('\0'));
        const bool zombie = CzytajPlik(QStringLiteral("/proc/") + pid + QStringLiteral("/stat")).contains(") Z ");
        if ((program.endsWith("/soffice.bin") || (wszystkie && program.endsWith("/oosplash"))) && linia.contains(znak) &&
            !zombie)
            wynik << n;
    }
    return wynik;
}

// A process that is gone (or a zombie waiting for its new parent).
bool Zakonczony(qint64 pid)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
    return !QFile::exists(stat) || CzytajPlik(stat).contains(") Z ");
}

bool GrupaPusta(qint64 grupa)
{
    return ::kill(-pid_t(grupa), 0) != 0 && errno == ESRCH;
}

// A stand-in soffice: started as the session's LibreOffice (its argument is the document kept
// open) it writes the lock file LibreOffice writes and runs on as "soffice.bin" (or never comes
// up while the file "wolny-start" is beside it); as a job it hangs while the file "wolno" is
// beside it, else converts (a PDF into --outdir) or prints (nothing) at once. Its log has a line
// per start of a LibreOffice and per job.
QString ZastepczySoffice(const QString &folder)
{
    const QString soffice = folder + QStringLiteral("/soffice");
    ZapiszPlik(folder + QStringLiteral("/soffice.bin"), "#!/bin/sh\nwhile :; do sleep 1; done\n");
    ZapiszPlik(soffice, "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "for a in \"$@\"; do last=$a; done\n"
                        "case \"$last\" in */pusty.rtf)\n"
                        "  echo start >> \"$d/log.txt\"\n"
                        "  if [ -f \"$d/wolny-start\" ]; then echo $$ > \"$d/start.pid\"; exec sleep 60; fi\n"
                        "  : > \"$(dirname \"$last\")/.~lock.pusty.rtf#\"\n"
                        "  exec \"$d/soffice.bin\";;\n"
                        "esac\n"
                        "echo zadanie >> \"$d/log.txt\"\n"
                        "if [ -f \"$d/wolno\" ]; then sleep 60 & echo $! > \"$d/zadanie.pid\"; wait; exit 0; fi\n"
                        "out=; prev=\n"
                        "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
                        "n=$(basename \"$last\")\n"
                        "[ -n \"$out\" ] && printf '%%PDF-1.4 zastepczy' > \"$out/${n%.*}.pdf\"\n"
                        "exit 0\n");
    for (const QString &p : {soffice, folder + QStringLiteral("/soffice.bin")})
        QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner);
    return soffice;
}

// Counts the paint events of a widget.
class LicznikMalowania : public QObject
{
public:
    int ile = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++ile;
        return false;
    }
};

// The test binary started as the program whose end is checked: it converts one report in the
// session's LibreOffice, writes the LibreOffice's process group and soffice.bin's id into the
// file, then ends normally or is killed.
int Podproces(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString tryb = QString::fromLocal8Bit(argv[2]);
    const QString plik = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir d;
    const QString rtf = d.filePath(QStringLiteral("a.rtf"));
    ZapiszPlik(rtf, Rtf("Koniec programu"));
    if (tryb == QLatin1String("w-trakcie")) {
        // killed by the test while LibreOffice converts a long report
        ZapiszPlik(plik, ProfilLibreOffice().toUtf8());
        ZapiszPlik(rtf, DlugiRtf(20000));
        LimitCzasuKonwersjiMs = 600000;
    }
    try {
        KonwertujPrzezLibreOffice(Soffice(), rtf, d.filePath(QStringLiteral("a.pdf")));
    } catch (const std::exception &e) {
        ZapiszPlik(plik, QByteArray("blad ") + e.what());
        return 1;
    }
    const QList<qint64> procesy = ProcesyLibreOffice(ProfilLibreOffice());
    ZapiszPlik(plik, QByteArray::number(GrupaSesjiLibreOffice()) + ' ' +
                         QByteArray::number(procesy.isEmpty() ? 0 : procesy.constFirst()) + '\n');
    if (tryb == QLatin1String("zabity"))
        ::raise(SIGKILL);
    return 0;
}

} // namespace

class TestSesjaLibreOffice : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> dom;

private slots:
    void init()
    {
        dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*dom);
        UstawPowlokeProgramu();
        SOfficeFilePath = Soffice();
        EmbeddedPDF = false;
        OpenPDF = true;
        LimitCzasuKonwersjiMs = 120000;
        SesjaLibreOfficeWlaczona = true;
    }

    void cleanup()
    {
        ZakonczSesjeLibreOffice();
        dom.reset();
    }

    // The first PDF starts the session's LibreOffice; the second one is converted by that same
    // process (its log names the job) and no other soffice.bin runs.
    void drugiRaportWDzialajacymLibreOffice()
    {
        const QString rtf1 = dom->sciezka(QStringLiteral("pierwszy.rtf")), rtf2 = dom->sciezka(QStringLiteral("drugi.rtf"));
        ZapiszPlik(rtf1, Rtf("Pierwszy raport \\'b3\\'f3d\\'9f"));
        ZapiszPlik(rtf2, Rtf("Drugi raport \\'bf\\'f3\\'b3w"));
        const QString pdf1 = dom->sciezka(QStringLiteral("1.pdf")), pdf2 = dom->sciezka(QStringLiteral("2.pdf"));

        KonwertujPrzezLibreOffice(SOfficeFilePath, rtf1, pdf1);
        QVERIFY(TekstPdf(pdf1).contains(QStringLiteral("Pierwszy raport łódź")));
        const qint64 grupa = GrupaSesjiLibreOffice();
        QVERIFY(grupa > 0);
        const QList<qint64> procesy = ProcesyLibreOffice(ProfilLibreOffice());
        QCOMPARE(procesy.size(), 1);

        KonwertujPrzezLibreOffice(SOfficeFilePath, rtf2, pdf2);
        QVERIFY(TekstPdf(pdf2).contains(QStringLiteral("Drugi raport żółw")));
        QCOMPARE(GrupaSesjiLibreOffice(), grupa);
        QCOMPARE(ProcesyLibreOffice(ProfilLibreOffice()), procesy);
        const QString dziennik = QString::fromUtf8(CzytajPlik(DziennikSesjiLibreOffice()));
        QVERIFY2(dziennik.contains(QStringLiteral("drugi.rtf")) && dziennik.contains(QStringLiteral("pierwszy.rtf")),
                 qPrintable(dziennik));
    }

    // A LibreOffice that died (its soffice.bin killed) is started again by the next report.
    void zmarlyLibreOfficeStartujeOdNowa()
    {
        const QString rtf = dom->sciezka(QStringLiteral("r.rtf"));
        ZapiszPlik(rtf, Rtf("Po awarii"));
        KonwertujPrzezLibreOffice(SOfficeFilePath, rtf, dom->sciezka(QStringLiteral("1.pdf")));
        const qint64 grupa = GrupaSesjiLibreOffice();
        const QList<qint64> procesy = ProcesyLibreOffice(ProfilLibreOffice());
        QCOMPARE(procesy.size(), 1);
        ::kill(pid_t(procesy.constFirst()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(Zakonczony(procesy.constFirst()), 10000);

        const QString pdf = dom->sciezka(QStringLiteral("2.pdf"));
        KonwertujPrzezLibreOffice(SOfficeFilePath, rtf, pdf);
        QVERIFY(TekstPdf(pdf).contains(QStringLiteral("Po awarii")));
        QVERIFY(GrupaSesjiLibreOffice() > 0);
        QVERIFY(GrupaSesjiLibreOffice() != grupa);
        const QList<qint64> nowe = ProcesyLibreOffice(ProfilLibreOffice());
        QCOMPARE(nowe.size(), 1);
        QVERIFY(nowe != procesy);
    }

    // A report past the time limit in the running LibreOffice: "Błąd konwersji!", the earlier
    // PDF of that name kept, the LibreOffice ended; the next report starts it again.
    void przekroczonyCzasWDzialajacymLibreOffice()
    {
        NagranaPowloka powloka;
        SkryptowaneKomunikaty komunikaty;
        const QString maly = dom->sciezka(QStringLiteral("maly.rtf")), dlugi = dom->sciezka(QStringLiteral("dlugi.rtf"));
        ZapiszPlik(maly, Rtf("Maly raport"));
        ZapiszPlik(dlugi, DlugiRtf(3000));
        powloka.odpowiedzZapisu = dom->sciezka(QStringLiteral("maly.pdf"));
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), maly));
        const QList<qint64> procesy = ProcesyLibreOffice(ProfilLibreOffice());
        QCOMPARE(procesy.size(), 1);

        const QString cel = dom->sciezka(QStringLiteral("Zestawienie.pdf"));
        ZapiszPlik(cel, "STARY PDF");
        powloka.odpowiedzZapisu = cel;
        LimitCzasuKonwersjiMs = 500;
        QVERIFY(!UtworzPDF(QStringLiteral("Zestawienie"), dlugi));
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Błąd konwersji!"));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARY PDF"));
        QCOMPARE(GrupaSesjiLibreOffice(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Zakonczony(procesy.constFirst()), 10000);

        LimitCzasuKonwersjiMs = 120000;
        powloka.odpowiedzZapisu = dom->sciezka(QStringLiteral("znowu.pdf"));
        QVERIFY(UtworzPDF(QStringLiteral("Zestawienie"), maly));
        QVERIFY(TekstPdf(powloka.odpowiedzZapisu).contains(QStringLiteral("Maly raport")));
        QVERIFY(GrupaSesjiLibreOffice() > 0);
        QCOMPARE(komunikaty.ile(), 1);
    }

    // Printing goes to the running LibreOffice too (no second one is started for it).
    void drukWDzialajacymLibreOffice()
    {
        const QString rtf = dom->sciezka(QStringLiteral("druk.rtf"));
        ZapiszPlik(rtf, Rtf("Wydruk"));
        KonwertujPrzezLibreOffice(SOfficeFilePath, rtf, dom->sciezka(QStringLiteral("1.pdf")));
        const QList<qint64> procesy = ProcesyLibreOffice(ProfilLibreOffice());
        QCOMPARE(procesy.size(), 1);
        QVERIFY(DrukujPlik(rtf));
        QCOMPARE(ProcesyLibreOffice(ProfilLibreOffice()), procesy);
    }

    // A job that hangs in the session's LibreOffice (a PDF, a print), or a LibreOffice that
    // never comes up: the wait window goes on painting, its "Przerwij" (the button, or Esc) ends
    // the job at once with a Polish message, the job and the LibreOffice doing it are gone and
    // the earlier PDF is kept; the next report starts a new LibreOffice and is made.
    void przerwanieZawieszonegoZadania_data()
    {
        QTest::addColumn<bool>("druk");
        QTest::addColumn<bool>("klawiszem");
        QTest::addColumn<bool>("start"); // LibreOffice hangs at its start, not in the job
        QTest::newRow("PDF, przycisk Przerwij") << false << false << false;
        QTest::newRow("wydruk, Esc") << true << true << false;
        QTest::newRow("PDF, LibreOffice nie wstaje") << false << false << true;
    }
    void przerwanieZawieszonegoZadania()
    {
        QFETCH(bool, druk);
        QFETCH(bool, klawiszem);
        QFETCH(bool, start);
        const QString folder = dom->sciezka(QStringLiteral("lo"));
        SOfficeFilePath = ZastepczySoffice(folder);
        ZapiszPlik(folder + (start ? QStringLiteral("/wolny-start") : QStringLiteral("/wolno")), "1");
        LimitCzasuKonwersjiMs = 15000;
        FolderProgramu = dom->sciezka(QStringLiteral("program/"));
        FolderWydrukow = dom->sciezka(QStringLiteral("wydruki"));
        ZapiszPlik(FolderProgramu + QStringLiteral("wydruk.rtf"), "{\\rtf1\\ansi Wydruk\\par}");
        const QString rtf = dom->sciezka(QStringLiteral("Zestawienie.rtf"));
        ZapiszPlik(rtf, Rtf("Zestawienie"));
        const QString cel = dom->sciezka(QStringLiteral("Zestawienie.pdf"));
        ZapiszPlik(cel, "STARY PDF");
        ObslugaPowloki o;
        o.PlikDoZapisu = [&](const ParametryDialoguPliku &) { return cel; };
        o.Otworz = [](const QUrl &) { return true; };
        const ObslugaPowloki poprzednia = UstawObslugePowloki(o);
        SkryptowaneKomunikaty komunikaty;
        RaportRtf raport;
        raport.szablon = QStringLiteral("wydruk.rtf");
        raport.plikWynikowy = QStringLiteral("Wydruk.rtf");
        raport.nazwaPdf = QStringLiteral("Zestawienie");
        WydrukBezposredni = druk;
        WydrukDoPDF = false;
        auto zadanie = [&] { return druk ? WykonajRaport(raport) : UtworzPDF(QStringLiteral("Zestawienie"), rtf); };
        const auto log = [&] { return QString::fromUtf8(CzytajPlik(folder + QStringLiteral("/log.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts); };

        // while the job hangs: the window paints after a change, then the user ends the job
        LicznikMalowania malowanie;
        QPointer<OknoOczekiwania> okno;
        qint64 grupa = 0;
        bool namalowane = false;
        QTimer zegar;
        connect(&zegar, &QTimer::timeout, this, [&] {
            if (!okno) {
                okno = BiezaceOknoOczekiwania();
                if (!okno || !okno->isVisible() ||
                    !QFile::exists(folder + (start ? QStringLiteral("/start.pid") : QStringLiteral("/zadanie.pid"))))
                    return okno = nullptr, void();
                grupa = GrupaSesjiLibreOffice();
                okno->installEventFilter(&malowanie);
                malowanie.ile = 0;
                okno->Label1->setText(QStringLiteral("Proszę czekać"));
                return;
            }
            if (malowanie.ile == 0 || okno->Przerwane())
                return;
            namalowane = true;
            if (klawiszem)
                QTest::keyClick(okno, Qt::Key_Escape);
            else
                QTest::mouseClick(okno->btnPrzerwij, Qt::LeftButton);
        });
        zegar.start(50);
        QElapsedTimer czas;
        czas.start();
        QVERIFY(!zadanie());
        zegar.stop();
        QVERIFY(namalowane);
        QVERIFY2(czas.elapsed() < 10000, qPrintable(QString::number(czas.elapsed())));
        QCOMPARE(komunikaty.ile(), 1);
        QCOMPARE(komunikaty.ostatni().flagi, 64);
        if (druk)
            QCOMPARE(komunikaty.ostatni().tekst,
                     QStringLiteral("Drukowanie pliku \"Wydruk.rtf\" zostało przerwane.\r\nPlik jest zapisany w folderze:\r\n") +
                         QDir::toNativeSeparators(FolderWydrukow));
        else
            QCOMPARE(komunikaty.ostatni().tekst, QStringLiteral("Tworzenie pliku PDF zostało przerwane.\r\nPlik PDF nie został utworzony."));
        QCOMPARE(CzytajPlik(cel), QByteArray("STARY PDF"));
        // the job and the LibreOffice that was doing it (or coming up) are gone
        QVERIFY(start || grupa > 0);
        QCOMPARE(GrupaSesjiLibreOffice(), 0);
        if (grupa > 0)
            QTRY_VERIFY_WITH_TIMEOUT(GrupaPusta(grupa), 5000);
        const qint64 sen =
            CzytajPlik(folder + (start ? QStringLiteral("/start.pid") : QStringLiteral("/zadanie.pid"))).trimmed().toLongLong();
        QVERIFY(sen > 0);
        QTRY_VERIFY_WITH_TIMEOUT(Zakonczony(sen), 5000);
        QVERIFY(!okno);

        // the next report: a new LibreOffice, and the job done
        QFile::remove(folder + QStringLiteral("/wolno"));
        QFile::remove(folder + QStringLiteral("/wolny-start"));
        komunikaty.wyczysc();
        QVERIFY(zadanie());
        QCOMPARE(komunikaty.ile(), 0);
        QStringList przebieg{QStringLiteral("start"), QStringLiteral("zadanie"), QStringLiteral("start"), QStringLiteral("zadanie")};
        if (start)
            przebieg.removeAt(1); // the first LibreOffice never took its job
        QCOMPARE(log(), przebieg);
        QVERIFY(GrupaSesjiLibreOffice() > 0 && GrupaSesjiLibreOffice() != grupa);
        if (!druk)
            QCOMPARE(CzytajPlik(cel), QByteArray("%PDF-1.4 zastepczy"));
        UstawObslugePowloki(poprzednia);
        WydrukBezposredni = false;
    }

    // The program ends (normally, or killed): its LibreOffice and every process of its group
    // end with it.
    void nicNieZostajePoKoncuProgramu_data()
    {
        QTest::addColumn<QString>("tryb");
        QTest::newRow("zwykły koniec") << QStringLiteral("koniec");
        QTest::newRow("program zabity") << QStringLiteral("zabity");
    }
    // The program killed while its LibreOffice converts: the running one and the job's own
    // process end with it.
    void nicNieZostajePoZabiciuWTrakcie()
    {
        const QString plik = dom->sciezka(QStringLiteral("profil.txt"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--podproces"), QStringLiteral("w-trakcie"), plik});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!CzytajPlik(plik).isEmpty(), 30000);
        const QString profil = QString::fromUtf8(CzytajPlik(plik));
        // the running LibreOffice and the job's soffice (its launcher, handing the job over)
        QTRY_VERIFY_WITH_TIMEOUT(ProcesyLibreOffice(profil, true).size() >= 3, 60000);
        QVERIFY(p.state() == QProcess::Running);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(ProcesyLibreOffice(profil, true).isEmpty(), 15000);
    }

    void nicNieZostajePoKoncuProgramu()
    {
        QFETCH(QString, tryb);
        const QString plik = dom->sciezka(QStringLiteral("procesy.txt"));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--podproces"), tryb, plik});
        QVERIFY(p.waitForFinished(180000));
        const QList<QByteArray> liczby = CzytajPlik(plik).trimmed().split(' ');
        QVERIFY2(liczby.size() == 2, CzytajPlik(plik).constData());
        const qint64 grupa = liczby[0].toLongLong(), soffice = liczby[1].toLongLong();
        QVERIFY(grupa > 0 && soffice > 0);
        QTRY_VERIFY_WITH_TIMEOUT(Zakonczony(soffice), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(GrupaPusta(grupa), 15000);
    }
};

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--podproces") == 0)
        return Podproces(argc, argv);
    QApplication app(argc, argv);
    TestSesjaLibreOffice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sesjalibreoffice.moc"
