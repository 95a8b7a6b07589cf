// The message-box family: captions and flags through the seam, the scripted responder, and the
// real box's buttons, icon and default button.
#include "Uslugi/Komunikaty.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>

namespace {

struct StanOkna
{
    bool znalezione = false;
    QString tytul, tekst, domyslny;
    QStringList przyciski;
    QMessageBox::Icon ikona = QMessageBox::NoIcon;
};

// Runs `pokaz` with the real box; from a timer the box is looked at and answered with `klawisz`
// (0: closed through its window). Gives up after a few seconds so a hung box fails the test.
int PokazIOdpowiedz(const std::function<int()> &pokaz, int klawisz, StanOkna *stan)
{
    QTimer zegar;
    QElapsedTimer czas;
    czas.start();
    zegar.setInterval(0);
    QObject::connect(&zegar, &QTimer::timeout, [&] {
        auto *okno = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!okno) {
            if (czas.elapsed() > 5000) {
                zegar.stop();
                for (QWidget *w : QApplication::topLevelWidgets())
                    w->close();
            }
            return;
        }
        zegar.stop();
        stan->znalezione = true;
        stan->tytul = okno->windowTitle();
        stan->tekst = okno->text();
        stan->ikona = okno->icon();
        stan->domyslny = okno->defaultButton() ? okno->defaultButton()->text() : QString();
        for (QAbstractButton *b : okno->buttons())
            stan->przyciski << b->text();
        stan->przyciski.sort();
        if (klawisz)
            QTest::keyClick(okno, Qt::Key(klawisz));
        else
            okno->close();
    });
    zegar.start();
    return pokaz();
}

} // namespace

class TestKomunikaty : public QObject
{
    Q_OBJECT

private slots:
    void rodzaje_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<int>("flagi");
        QTest::addColumn<int>("domyslna");
        QTest::newRow("KomunikatBlad") << 0 << " BŁĄD !" << 16 << 1;
        QTest::newRow("KomunikatInformacja") << 1 << " INFORMACJA" << 64 << 1;
        QTest::newRow("KomunikatOstrzezenie") << 2 << " OSTRZEŻENIE" << 48 << 1;
        QTest::newRow("KomunikatPytanie") << 3 << " PYTANIE" << 36 << 6;
        QTest::newRow("KomunikatPytanieNie") << 4 << " PYTANIE" << 292 << 7;
    }
    // Each kind with its own caption and flags; the responder answers with the default button
    // unless told otherwise, and a caller's caption and flags pass through unchanged.
    void rodzaje()
    {
        QFETCH(int, rodzaj);
        QFETCH(QString, tytul);
        QFETCH(int, flagi);
        QFETCH(int, domyslna);
        using Kind = int (*)(const QString &, const QString &, int);
        const Kind rodzaje[] = {KomunikatBlad, KomunikatInformacja, KomunikatOstrzezenie, KomunikatPytanie,
                                KomunikatPytanieNie};
        const Kind f = rodzaje[rodzaj];
        SkryptowaneKomunikaty k;
        const std::function<int(const QString &)> zDomyslnymi = [rodzaj](const QString &t) {
            switch (rodzaj) {
            case 0: return KomunikatBlad(t);
            case 1: return KomunikatInformacja(t);
            case 2: return KomunikatOstrzezenie(t);
            case 3: return KomunikatPytanie(t);
            default: return KomunikatPytanieNie(t);
            }
        };
        QCOMPARE(zDomyslnymi("tekst"), domyslna);
        k.odpowiedz(7);
        QCOMPARE(f("inny", "UWAGA !!", flagi), 7);
        QCOMPARE(k.ile(), 2);
        QCOMPARE(k.komunikaty().at(0).tekst, QString("tekst"));
        QCOMPARE(k.komunikaty().at(0).tytul, tytul);
        QCOMPARE(k.komunikaty().at(0).flagi, flagi);
        QCOMPARE(k.komunikaty().at(1).tytul, QString("UWAGA !!"));
    }

    void serwisowy()
    {
        SkryptowaneKomunikaty k;
        TrybSerwisowy = false;
        KomunikatSerwisowy("Instalacja nowej bazy");
        QCOMPARE(k.ile(), 0);
        TrybSerwisowy = true;
        KomunikatSerwisowy("Instalacja nowej bazy");
        TrybSerwisowy = false;
        QCOMPARE(k.ile(), 1);
        QCOMPARE(k.ostatni().tekst, QString("Instalacja nowej bazy"));
        QCOMPARE(k.ostatni().tytul, QString(" INFORMACJA"));
        QCOMPARE(k.ostatni().flagi, 64);
    }

    // Responders nest: the inner one answers while it lives, then the outer one is back.
    void zagniezdzenie()
    {
        SkryptowaneKomunikaty zewnetrzny;
        zewnetrzny.odpowiedz(7);
        {
            SkryptowaneKomunikaty wewnetrzny;
            wewnetrzny.odpowiedz(6);
            QCOMPARE(KomunikatPytanieNie("a"), 6);
            QCOMPARE(KomunikatPytanieNie("b"), 7); // queue empty: the default button
            QCOMPARE(wewnetrzny.ile(), 2);
        }
        QCOMPARE(KomunikatPytanie("c"), 7);
        QCOMPARE(zewnetrzny.ile(), 1);
        QCOMPARE(zewnetrzny.ostatni().tekst, QString("c"));
    }

    void prawdziweOkno_data()
    {
        QTest::addColumn<int>("flagi");
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("wynik");
        QTest::addColumn<QString>("domyslny");
        QTest::newRow("36 Enter: Yes") << 36 << int(Qt::Key_Return) << 6 << "Tak";
        QTest::newRow("292 Enter: No") << 292 << int(Qt::Key_Return) << 7 << "Nie";
        QTest::newRow("36 Esc: No") << 36 << int(Qt::Key_Escape) << 7 << "Tak";
        QTest::newRow("292 Esc: No") << 292 << int(Qt::Key_Escape) << 7 << "Nie";
        QTest::newRow("36 closed: No") << 36 << 0 << 7 << "Tak";
        QTest::newRow("16 Enter: OK") << 16 << int(Qt::Key_Return) << 1 << "OK";
        QTest::newRow("64 closed: OK") << 64 << 0 << 1 << "OK";
    }
    void prawdziweOkno()
    {
        QFETCH(int, flagi);
        QFETCH(int, klawisz);
        QFETCH(int, wynik);
        QFETCH(QString, domyslny);
        StanOkna stan;
        const int odpowiedz = PokazIOdpowiedz(
            [flagi] { return PokazKomunikat(QStringLiteral("Czy usunąć?"), QStringLiteral(" PYTANIE"), flagi); },
            klawisz, &stan);
        QVERIFY(stan.znalezione);
        QCOMPARE(odpowiedz, wynik);
        QCOMPARE(stan.tytul, QString(" PYTANIE"));
        QCOMPARE(stan.tekst, QString("Czy usunąć?"));
        QCOMPARE(stan.domyslny, domyslny);
        const bool takNie = (flagi & 15) == 4;
        QCOMPARE(stan.przyciski, takNie ? QStringList({"Nie", "Tak"}) : QStringList({"OK"}));
        const QMessageBox::Icon ikona = flagi == 16   ? QMessageBox::Critical
                                        : flagi == 64 ? QMessageBox::Information
                                                      : QMessageBox::Question;
        QCOMPARE(stan.ikona, ikona);
    }

    // Foreign text is cut before any box shows it: a runaway line ends with "…" at the line
    // limit, so do too many lines and too many characters; short texts pass untouched. The
    // scripted responder sees the text as the box would.
    void przycinanie_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("oczekiwany");
        const QString wielokropek(QChar(0x2026));
        const QString linia300(DlugoscWierszaKomunikatu, QLatin1Char('a'));
        QTest::newRow("krótki") << QStringLiteral("Czy na pewno opuścić program ?")
                                << QStringLiteral("Czy na pewno opuścić program ?");
        QTest::newRow("linia na granicy") << QStringLiteral("Błąd:\r\n") + linia300
                                          << QStringLiteral("Błąd:\r\n") + linia300;
        QTest::newRow("za długa linia") << QStringLiteral("Błąd:\r\n") + linia300 + QStringLiteral("bbb\r\nkoniec")
                                        << QStringLiteral("Błąd:\r\n") + linia300.left(DlugoscWierszaKomunikatu - 1)
                                               + wielokropek + QStringLiteral("\r\nkoniec");
        QString wiele, wieleCiete;
        for (int i = 0; i < 40; ++i) {
            wiele += QStringLiteral("linia %1\n").arg(i);
            if (i < NajwiecejWierszyKomunikatu)
                wieleCiete += QStringLiteral("linia %1\n").arg(i);
        }
        // the "…" ends the last line kept: no 26th line of its own
        QTest::newRow("za dużo linii") << wiele << wieleCiete.chopped(1) + wielokropek;
        QString krotkie;
        for (int i = 0; i < 30; ++i)
            krotkie += QStringLiteral("w%1\n").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(krotkie.size() <= DlugoscWierszaKomunikatu);
        QTest::newRow("30 krótkich linii") << krotkie << krotkie.left(25 * 4 - 1) + wielokropek;
        // the last line kept fits the limit exactly and more follows: no line break before "…"
        QString naStyk;
        for (int i = 0; i < 4; ++i)
            naStyk += QString(199, QChar('a' + i)) + QStringLiteral("\r\n");
        naStyk += QString(DlugoscKomunikatu - naStyk.size() - 2, QLatin1Char('e')) + QStringLiteral("\r\n");
        QCOMPARE(naStyk.size(), DlugoscKomunikatu);
        QTest::newRow("1003 znaki") << naStyk + QStringLiteral("ff\n") << naStyk.chopped(2) + wielokropek;
        QString dlugie;
        for (int i = 0; i < 10; ++i)
            dlugie += QString(200, QChar('0' + i)) + QLatin1Char('\n');
        QTest::newRow("za dużo znaków") << dlugie
                                        << dlugie.left(5 * 201) .left(DlugoscKomunikatu - 1) + wielokropek;
        // a surrogate pair is never split
        const QString para = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("para zastępcza") << QString(DlugoscWierszaKomunikatu - 2, QLatin1Char('x')) + para + para
                                        << QString(DlugoscWierszaKomunikatu - 2, QLatin1Char('x')) + wielokropek;
    }
    void przycinanie()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, oczekiwany);
        QCOMPARE(TekstDoKomunikatu(tekst), oczekiwany);
        SkryptowaneKomunikaty k;
        KomunikatBlad(tekst);
        QCOMPARE(k.ostatni().tekst, oczekiwany);
    }

    // Every text keeps the limits (lines, characters, line length) and one within them passes
    // untouched: texts of many shapes, \n and \r\n line ends, and texts whose last kept line
    // already holds a whole line when something is left out after it.
    void granice()
    {
        QList<QPair<QString, QString>> teksty; // description, text
        const QList<int> ileLinii{1, 2, 24, 25, 26, 30, 100};
        const QList<int> dlugosci{0, 1, 38, 39, 40, 41, 299, 300, 301, 999, 1000, 1001, 5000};
        for (const QString &koniec : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
            for (int n : ileLinii)
                for (int d : dlugosci)
                    for (bool koncowy : {false, true}) {
                        QStringList linie;
                        for (int i = 0; i < n; ++i)
                            linie << QString(d, QChar('a' + i % 26));
                        teksty.append({QStringLiteral("%1 linii po %2 znaków, końcowy %3").arg(n).arg(d).arg(koncowy),
                                       linie.join(koniec) + (koncowy ? koniec : QString())});
                    }
            // the 25th line, the last one kept, is exactly as long as a line may be
            QStringList linie;
            for (int i = 0; i < NajwiecejWierszyKomunikatu - 1; ++i)
                linie << QStringLiteral("w%1").arg(i);
            linie << QString(DlugoscWierszaKomunikatu, QLatin1Char('b')) << QStringLiteral("dalej");
            teksty.append({QStringLiteral("24 linie, 300 znaków, jeszcze jedna"), linie.join(koniec)});
            // the cut at the character limit falls at the end of a line as long as a line may be
            const QString przed = QString(298, QLatin1Char('a')) + koniec + QString(298, QLatin1Char('a')) + koniec;
            const QString wypelnienie(DlugoscKomunikatu - 1 - DlugoscWierszaKomunikatu - przed.size() - koniec.size(),
                                      QLatin1Char('c'));
            teksty.append({QStringLiteral("cięcie 1000 znaków na końcu linii 300"),
                           przed + wypelnienie + koniec + QString(DlugoscWierszaKomunikatu, QLatin1Char('b')) + koniec
                               + QString(40, QLatin1Char('d'))});
        }
        for (const auto &[opis, tekst] : teksty) {
            const QString w = TekstDoKomunikatu(tekst);
            QVERIFY2(w.size() <= DlugoscKomunikatu, qPrintable(opis));
            const QStringList wynikowe = w.split(QLatin1Char('\n'));
            QVERIFY2(wynikowe.size() - (w.endsWith(QLatin1Char('\n')) ? 1 : 0) <= NajwiecejWierszyKomunikatu,
                     qPrintable(opis));
            for (const QString &l : wynikowe)
                QVERIFY2(l.size() - (l.endsWith(QLatin1Char('\r')) ? 1 : 0) <= DlugoscWierszaKomunikatu,
                         qPrintable(opis + QStringLiteral(": linia ma %1 znaków").arg(l.size())));
            // lines as a box shows them: a line end that closes the text opens no line
            const int linii = int(tekst.count(QLatin1Char('\n'))) + (tekst.endsWith(QLatin1Char('\n')) ? 0 : 1);
            int najdluzsza = 0;
            for (const QString &l : tekst.split(QLatin1Char('\n')))
                najdluzsza = qMax(najdluzsza, int(l.size() - (l.endsWith(QLatin1Char('\r')) ? 1 : 0)));
            const bool miesci = tekst.size() <= DlugoscKomunikatu && linii <= NajwiecejWierszyKomunikatu
                                && najdluzsza <= DlugoscWierszaKomunikatu;
            if (miesci)
                QVERIFY2(w == tekst, qPrintable(opis));
            else
                // marked with "…", never on a line of its own
                QVERIFY2(w.contains(QChar(0x2026)) && !w.contains(QStringLiteral("\n") + QChar(0x2026)),
                         qPrintable(opis));
        }
    }

    // The real box with a line of megabytes from a file: shown at once, cut, and answered.
    void prawdziweOknoDlugiegoTekstu()
    {
        const QString tekst = QStringLiteral("Nie znaleziono stylu \"") + QString(50 * 1024 * 1024, QLatin1Char('S'))
                              + QStringLiteral("\".");
        QElapsedTimer czas;
        czas.start();
        StanOkna stan;
        PokazIOdpowiedz([&] { return KomunikatBlad(tekst); }, int(Qt::Key_Return), &stan);
        QVERIFY(stan.znalezione);
        QVERIFY2(czas.elapsed() < 5000, qPrintable(QString::number(czas.elapsed())));
        QCOMPARE(stan.tekst.size(), DlugoscWierszaKomunikatu);
        QVERIFY(stan.tekst.startsWith(QStringLiteral("Nie znaleziono stylu \"SSS")));
        QVERIFY(stan.tekst.endsWith(QChar(0x2026)));
        QCOMPARE(SkrocTekst(tekst, 10), QStringLiteral("Nie znale") + QChar(0x2026));
        QCOMPARE(SkrocTekst(QStringLiteral("krótki"), 10), QStringLiteral("krótki"));
    }

    // A closing " ?" or " !" is never alone on the box's last line: the real box glues it to
    // its word (the text the program passes, and what a handler records, stay as they are).
    void znakKoncowyZeSlowem()
    {
        const QString pytanie = QStringLiteral("Uwaga: aktualne dane zostaną usunięte. Czy wykonać dearchiwizację ?");
        StanOkna stan;
        PokazIOdpowiedz([&] { return KomunikatPytanieNie(pytanie); }, int(Qt::Key_Escape), &stan);
        QCOMPARE(stan.tekst, QStringLiteral("Uwaga: aktualne dane zostaną usunięte. Czy wykonać dearchiwizację")
                                 + QChar(0xA0) + QLatin1Char('?'));
        StanOkna stan2;
        PokazIOdpowiedz([] { return KomunikatBlad(QStringLiteral("Nie można usunąć tego dokumentu !\r\nSpróbuj ?!")); },
                        int(Qt::Key_Return), &stan2);
        QCOMPARE(stan2.tekst, QStringLiteral("Nie można usunąć tego dokumentu") + QChar(0xA0)
                                  + QStringLiteral("!\r\nSpróbuj") + QChar(0xA0) + QStringLiteral("?!"));
        SkryptowaneKomunikaty k;
        KomunikatPytanieNie(pytanie);
        QCOMPARE(k.ostatni().tekst, pytanie);
    }

    // A box with a short text is still as wide as its caption needs in a title bar: the
    // caption's text in the bold title-bar font plus room for the bar's icon and two buttons.
    void szerokoscDlaTytulu_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<QString>("tytul");
        QTest::newRow("błąd") << 0 << " BŁĄD !";
        QTest::newRow("informacja") << 1 << " INFORMACJA";
        QTest::newRow("ostrzeżenie") << 2 << " OSTRZEŻENIE";
        QTest::newRow("pytanie") << 3 << " PYTANIE";
        QTest::newRow("pytanie, Nie domyślne") << 4 << " PYTANIE";
        QTest::newRow("własny tytuł") << 4 << "Niezgodność rachunków";
    }
    void szerokoscDlaTytulu()
    {
        QFETCH(int, rodzaj);
        QFETCH(QString, tytul);
        using Kind = int (*)(const QString &, const QString &, int);
        const Kind rodzaje[] = {KomunikatBlad, KomunikatInformacja, KomunikatOstrzezenie, KomunikatPytanie,
                                KomunikatPytanieNie};
        const int flagi[] = {16, 64, 48, 36, 292};
        int szerokosc = 0;
        QTimer zegar;
        zegar.setInterval(0);
        QElapsedTimer czas;
        czas.start();
        QObject::connect(&zegar, &QTimer::timeout, [&] {
            auto *okno = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!okno) {
                if (czas.elapsed() > 5000)
                    zegar.stop();
                return;
            }
            zegar.stop();
            szerokosc = okno->width();
            okno->close();
        });
        zegar.start();
        rodzaje[rodzaj](QStringLiteral("Usunięte !"), tytul, flagi[rodzaj]);
        QFont f = QApplication::font("QMdiSubWindowTitleBar");
        f.setBold(true);
        const int pasek = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int potrzeba = QFontMetrics(f).horizontalAdvance(tytul) + 3 * pasek;
        QVERIFY2(szerokosc >= potrzeba, qPrintable(QStringLiteral("%1 < %2").arg(szerokosc).arg(potrzeba)));
        QVERIFY(szerokosc >= SzerokoscOknaKomunikatu(tytul));
    }

    void ikonaOstrzezenia()
    {
        StanOkna stan;
        PokazIOdpowiedz([] { return KomunikatOstrzezenie(QStringLiteral("Uwaga")); }, int(Qt::Key_Return), &stan);
        QCOMPARE(stan.ikona, QMessageBox::Warning);
        QCOMPARE(stan.tytul, QString(" OSTRZEŻENIE"));
    }
};

QTEST_MAIN(TestKomunikaty)
#include "tst_komunikaty.moc"
