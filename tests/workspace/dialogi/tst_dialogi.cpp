// The shared small dialogs, shown modally and answered as a user would: the print question
// (every button, Enter, Esc, the close box), the PLN correction (range, typed values, cancel),
// the choice dialog (1, 12 and 13 answers, blanks, Esc) and the text viewer (plain text, RTF
// text and files, links).
#include "Uslugi/Cp1250.h"
#include "Dialogi/Ify_Wex.h"
#include "Dialogi/CzytnikRtf.h"
#include "Dialogi/PytanieWydruk_Wex.h"
#include "Dialogi/WartPLNKorekta_Wex.h"
#include "Kursy/PolaKursu.h"
#include "SkryptowaneKomunikaty.h"
#include "Dialogi/WspolneDialogi.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Uslugi/Pieniadze.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QtTest>

namespace {

// Records the addresses the desktop was asked to open.
class OdbiorcaAdresow : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to otworz, in arrival order; raportLacza expects it empty or holding
    // exactly one entry, so a link opened twice would show up as size 2.
    QList<QUrl> adresy;
public slots:
    // QDesktopServices::setUrlHandler names this slot by the string "otworz", so it must stay a
    // slot with this exact name and a const QUrl& parameter.
    void otworz(const QUrl &u) { adresy << u; }
};

// Returns null for any widget that is not a T, because qobject_cast is used; this lets each modal
// handler skip windows other than the dialog under test.
template <typename T>
T *Okno(QWidget *w)
{
    return qobject_cast<T *>(w);
}

// Sends one press and release of k to w, so Enter and Esc reach the dialog as keyboard input
// rather than as a button's click().
void Klawisz(QWidget *w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

} // namespace

// Each *_data slot feeds the slot of the same name. The test slot scripts the answer with
// OdpowiadajNaOknaModalne before calling the function that opens the modal dialog, and it checks
// the recorded values only after that call returns.
class TestDialogi : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, so the answering set up by one test is stopped
    // with ZatrzymajOdpowiadanie before the next test starts.
    void cleanup() { ZatrzymajOdpowiadanie(); }

    // ---- print question -----------------------------------------------------------------

    void pytanieOWydruk_data()
    {
        // Columns: the answer scripted into the dialog, the expected return value, and the two
        // flags expected back.
        QTest::addColumn<QString>("odpowiedz");
        QTest::addColumn<bool>("wynik");
        QTest::addColumn<bool>("bezposredni");
        QTest::addColumn<bool>("pdf");
        // Only the three printing choices (preview, direct and PDF) and Enter return true. Anuluj,
        // Esc and the close box all return false with both flags false.
        QTest::newRow("Wydruk z podglądu") << "podglad" << true << false << false;
        QTest::newRow("Enter") << "enter" << true << false << false;
        QTest::newRow("Wydruk bezpośredni") << "bezposredni" << true << true << false;
        QTest::newRow("Utwórz plik PDF") << "pdf" << true << false << true;
        QTest::newRow("Anuluj - nie drukuj") << "anuluj" << false << false << false;
        QTest::newRow("Esc") << "esc" << false << false << false;
        QTest::newRow("zamknięcie okna") << "zamknij" << false << false << false;
    }
    void pytanieOWydruk()
    {
        QFETCH(QString, odpowiedz);
        QFETCH(bool, wynik);
        QFETCH(bool, bezposredni);
        QFETCH(bool, pdf);
        QString tytul, pytanie;
        // The handler stores the title and the question before answering, so the checks on them at
        // the end hold for every row. Any answer not matched by the chain, here "zamknij", falls
        // to close().
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = Okno<TfrmPytanieWydruk>(w);
            if (!o)
                return;
            tytul = o->windowTitle();
            pytanie = o->lblPytanie->text();
            if (odpowiedz == "podglad")
                o->bbtnPodglad->click();
            else if (odpowiedz == "bezposredni")
                o->bbtnBezposredni->click();
            else if (odpowiedz == "pdf")
                o->bbtnPDF->click();
            else if (odpowiedz == "anuluj")
                o->bbtnAnuluj->click();
            else if (odpowiedz == "enter")
                Klawisz(o->focusWidget() ? o->focusWidget() : o, Qt::Key_Return);
            else if (odpowiedz == "esc")
                Klawisz(o, Qt::Key_Escape);
            else
                o->close();
        });
        // both flags are written in every case
        bool b = true, p = true;
        // The call returns only after the handler has answered the modal dialog. b and p start as
        // true, so the rows expecting false show that the function set them.
        QCOMPARE(PytanieOWydruk(QStringLiteral("Czy drukować zestawienie ?"), b, p), wynik);
        QCOMPARE(b, bezposredni);
        QCOMPARE(p, pdf);
        QCOMPARE(tytul, QStringLiteral("Drukowanie"));
        QCOMPARE(pytanie, QStringLiteral("Czy drukować zestawienie ?"));
    }

    // ---- PLN correction -----------------------------------------------------------------

    void korektaPLN_data()
    {
        // Amounts are in ten-thousandths. 70000 is 7,00, and the typed "3#25" becomes 3,25, that
        // is 32500.
        QTest::addColumn<qlonglong>("poczatek");
        QTest::addColumn<qlonglong>("pokazana");   // the value the field starts with
        QTest::addColumn<QString>("wpisz");        // typed over the field; empty: nothing typed
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("odmowa");          // OK refuses (the dialog then ends with Anuluj)
        QTest::addColumn<qlonglong>("koniec");
        // An out-of-range starting value is still shown unchanged. OK then refuses with a message,
        // and the handler falls back to Anuluj.
        QTest::newRow("7,00 pokazane jak jest, odrzucone") << 70000LL << 70000LL << "" << true << true << 70000LL;
        QTest::newRow("-12,00 pokazane jak jest, odrzucone") << -120000LL << -120000LL << "" << true << true
                                                           << -120000LL;
        QTest::newRow("w zakresie bez zmian") << 12300LL << 12300LL << "" << true << false << 12300LL;
        // A '#' in wpisz stands for the decimal separator and is replaced at typing time, so the
        // rows do not depend on the locale.
        QTest::newRow("wpisane 3,25") << 0LL << 0LL << "3#25" << true << false << 32500LL;
        QTest::newRow("wpisane ujemne -0,07") << 10000LL << 10000LL << "-0#07" << true << false << -700LL;
        QTest::newRow("wpisane 9 odrzucone") << 0LL << 0LL << "9" << true << true << 0LL;
        QTest::newRow("wpisane -7,5 odrzucone") << 0LL << 0LL << "-7#5" << true << true << 0LL;
        // "1#239" has three decimals; it is caught by the "za dużo cyfr po przecinku" message
        // accepted below.
        QTest::newRow("trzecie miejsce odrzucone") << 0LL << 0LL << "1#239" << true << true << 0LL;
        // "<pusto>" clears the field and types nothing, and the empty field is read as 0.
        QTest::newRow("pole puste to zero") << 20000LL << 20000LL << "<pusto>" << true << false << 0LL;
        QTest::newRow("Anuluj zostawia kwotę") << 70000LL << 70000LL << "2" << false << false << 70000LL;
    }
    void korektaPLN()
    {
        QFETCH(qlonglong, poczatek);
        QFETCH(qlonglong, pokazana);
        QFETCH(QString, wpisz);
        QFETCH(bool, ok);
        QFETCH(bool, odmowa);
        QFETCH(qlonglong, koniec);
        SkryptowaneKomunikaty k;
        QString pokazanyTekst, tytul;
        bool otwartePoOK = false;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = Okno<TfrmWartPLNKorekta>(w);
            if (!o)
                return;
            tytul = o->windowTitle();
            pokazanyTekst = o->rxceKorekta->text();
            // A non-empty wpisz replaces the whole text: select all, Delete, then type. An empty
            // wpisz leaves the shown value in place, so OK takes it as it is.
            if (!wpisz.isEmpty()) {
                o->rxceKorekta->selectAll();
                QTest::keyClick(o->rxceKorekta, Qt::Key_Delete);
                if (wpisz != "<pusto>")
                    QTest::keyClicks(o->rxceKorekta, QString(wpisz).replace('#', SeparatorDziesietny()));
            }
            (ok ? o->bbtnOK : o->bbtnAnuluj)->click();
            // A refused OK leaves the dialog visible. That is recorded, then Anuluj is clicked so
            // the modal call can return.
            otwartePoOK = o->isVisible();
            if (otwartePoOK)
                o->bbtnAnuluj->click();
        });
        Money kwota = poczatek;
        // True only for an accepted OK. After a refusal the dialog ends with Anuluj, so kwota
        // keeps its starting value.
        QCOMPARE(PodajKorektePLN(kwota), ok && !odmowa);
        QCOMPARE(kwota, Money(koniec));
        QCOMPARE(otwartePoOK, odmowa);
        // k counts the messages shown while it lives: exactly one for a refusal, none otherwise.
        // The text must name the -5 lower bound or the excess decimals.
        QCOMPARE(k.ile(), odmowa ? 1 : 0);
        if (odmowa)
            QVERIFY(k.ostatni().tekst.contains(QStringLiteral(" jest spoza zakresu tego pola: od -5"))
                    || k.ostatni().tekst.contains(QStringLiteral("za dużo cyfr po przecinku")));
        // The field starts with the starting amount written with two decimals, e.g. 12300 as
        // "1,23".
        QCOMPARE(pokazanyTekst, KwotaNaTekst(pokazana, 2));
        QCOMPARE(tytul, QStringLiteral("Korekta PLN"));
    }

    // ---- choice dialog ------------------------------------------------------------------

    void wyborOpcji_data()
    {
        // lista is '#'-separated. klik n clicks the n-th button (1-based); 0 sends Esc, and -1
        // closes the window.
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("przyciski");
        QTest::addColumn<int>("klik");   // 0: Esc, -1: the close box
        QTest::newRow("dwie odpowiedzi, druga") << "FIFO = 4,1234#AVG = 4,2000"
                                                << QStringList{"FIFO = 4,1234", "AVG = 4,2000"} << 2;
        QTest::newRow("dwie odpowiedzi, pierwsza") << "FIFO = 4,1234#AVG = 4,2000"
                                                   << QStringList{"FIFO = 4,1234", "AVG = 4,2000"} << 1;
        QTest::newRow("Esc") << "a#b" << QStringList{"a", "b"} << 0;
        QTest::newRow("zamknięcie okna") << "a#b" << QStringList{"a", "b"} << -1;
        // Leading spaces before an answer are trimmed: " a# b" gives "a" and "b".
        QTest::newRow("spacje na początku") << " a# b" << QStringList{"a", "b"} << 2;
        QTest::newRow("jedna odpowiedź") << "Tylko ta" << QStringList{"Tylko ta"} << 1;
        // An empty list still shows one button, with empty text.
        QTest::newRow("pusta lista") << "" << QStringList{""} << 1;
        QStringList dwanascie;
        for (char c = 'a'; c < 'a' + 12; ++c)
            dwanascie << QString(QChar(c));
        QTest::newRow("dwanaście") << dwanascie.join('#') << dwanascie << 12;
        QStringList trzynascie = dwanascie;
        trzynascie << "m";
        QStringList pokazane = dwanascie;
        pokazane.last() = "l#m";
        // With 13 answers only twelve buttons appear, and the twelfth shows the rest joined by
        // '#': "l#m".
        QTest::newRow("trzynaście: dwunasty przycisk bierze resztę") << trzynascie.join('#') << pokazane << 12;
        // The twelfth button takes the rest untrimmed, " x # y" with its spaces, while "11" before
        // it is split as usual.
        QTest::newRow("dwunasty zachowuje spacje") << "1#2#3#4#5#6#7#8#9#10#11# x # y"
                                                   << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                                  "11", " x # y"}
                                                   << 11;
    }
    void wyborOpcji()
    {
        QFETCH(QString, lista);
        QFETCH(QStringList, przyciski);
        QFETCH(int, klik);
        QStringList widoczne;
        QString tytul, pytanie;
        int wysokosc = 0;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = Okno<TfrmIfy>(w);
            if (!o)
                return;
            tytul = o->windowTitle();
            pytanie = o->lblPytanie->text();
            wysokosc = o->height();
            widoczne.clear();
            // For every slot up to MaksOdpowiedzi, a button and its strip must share visibility.
            // The texts of the visible ones, in order, are compared with przyciski.
            for (int i = 0; i < TfrmIfy::MaksOdpowiedzi; ++i) {
                QCOMPARE(o->Przyciski[i]->isVisible(), o->Paski[i]->isVisible());
                if (o->Paski[i]->isVisible())
                    widoczne << o->Przyciski[i]->text();
            }
            // klik - 1 turns the 1-based row value into the index into Przyciski.
            if (klik > 0)
                o->Przyciski[klik - 1]->click();
            else if (klik == 0)
                QTest::keyClick(o, Qt::Key_Escape);
            else
                o->close();
        });
        const int wynik = WyborOpcji(QStringLiteral("Którym kursem zaksięgować wpłatę ?"), QStringLiteral("Wybór kursu"),
                                     lista, 12);
        // The expected result is the clicked button's number, or 0 for Esc and the close box,
        // since qMax folds -1 to 0.
        QCOMPARE(wynik, qMax(klik, 0));
        QCOMPARE(widoczne, przyciski);
        QCOMPARE(tytul, QStringLiteral("Wybór kursu"));
        QCOMPARE(pytanie, QStringLiteral("Którym kursem zaksięgować wpłatę ?"));
        QVERIFY(wysokosc > 0);
    }

    // Builds two dialogs directly, without the modal call, and compares one answer with twelve.
    // The taller one must exceed the shorter by more than ten button heights, and the button keeps
    // width 257 and a bold font.
    void wyborOpcjiRozmiarOkna()
    {
        // the dialog is as tall as the strips that are shown
        TfrmIfy jedna, dwanascie;
        jedna.Ustaw("?", "t", "a", 10);
        dwanascie.Ustaw("?", "t", "a#b#c#d#e#f#g#h#i#j#k#l", 10);
        jedna.show();
        dwanascie.show();
        QVERIFY(dwanascie.height() > jedna.height() + 10 * jedna.Przyciski[0]->height());
        QCOMPARE(jedna.Przyciski[0]->width(), 257);
        QVERIFY(jedna.Przyciski[0]->font().bold());
    }

    // The answers are cut at 255 characters in all: 250 x's, the '#' and 4 letters make 255, so
    // only "abcd" of the second answer survives.
    void odpowiedziWyboruDo255Znakow()
    {
        const QString dluga = QString(250, 'x') + "#abcdefgh";
        QCOMPARE(OdpowiedziWyboru(dluga), (QStringList{QString(250, 'x'), "abcd"}));
    }

    // ---- text viewer --------------------------------------------------------------------

    void raportTekstowy_data()
    {
        // Columns: the fixture file, its bytes, the text argument, the text the view must show,
        // and whether any of it is bold.
        QTest::addColumn<QString>("plik");        // fixture written to the temporary folder; empty: none
        QTest::addColumn<QByteArray>("zawartosc");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("widoczny");
        QTest::addColumn<bool>("pogrubiony");    // some text of the view is bold

        const QByteArray rtf1250 = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Tahoma;}}"
                                   "{\\colortbl;\\red255\\green0\\blue0;}"
                                   "{\\*\\generator Test;}\\pard\\qc\\b Zesta\\'77ienie \\'b3\\'f3d\\'9f\\b0\\par\n"
                                   "\\pard Kwota:\\tab 1\\~234,56 z\\u322?\\par\n}";
        QTest::newRow("tekst zwykły") << "" << QByteArray() << "Wiersz 1\nWiersz 2 z ąę" << "Wiersz 1\nWiersz 2 z ąę"
                                      << false;
        // The RTF is passed as text (fromLatin1 keeps one char per byte) and is still parsed as
        // RTF, not shown raw.
        QTest::newRow("tekst RTF") << "" << QByteArray() << QString::fromLatin1(rtf1250)
                                   << QString::fromUtf8("Zestawienie łódź\nKwota:\t1\u00A0234,56 zł\n") << true;
        QTest::newRow("plik RTF") << "r.rtf" << rtf1250 << ""
                                  << QString::fromUtf8("Zestawienie łódź\nKwota:\t1\u00A0234,56 zł\n") << true;
        // Raw code-page bytes from DoCp1250 inside the RTF body must decode the same way as
        // escapes.
        QTest::newRow("plik RTF z bajtami strony kodowej")
            << "r2.rtf" << QByteArray("{\\rtf1\\ansi\\ansicpg1250 ") + DoCp1250("Żółć") + "\\par}" << ""
            << QString::fromUtf8("Żółć\n") << false;
        // A cp1250 text file and a UTF-8 one must both show correctly decoded. Only the cp1250 row
        // expects a trailing newline.
        QTest::newRow("plik tekstowy cp1250") << "z.txt" << WierszeCp1250({"Operacje ze zmienionym kursem", "kurs żółty"})
                                              << "" << "Operacje ze zmienionym kursem\nkurs żółty\n" << false;
        QTest::newRow("plik tekstowy UTF-8") << "u.txt" << QByteArray("zażółć gęślą jaźń") << ""
                                             << "zażółć gęślą jaźń" << false;
        // When both are given, the text argument wins over the file.
        QTest::newRow("tekst ma pierwszeństwo przed plikiem") << "t.txt" << QByteArray("z pliku") << "z tekstu"
                                                              << "z tekstu" << false;
        // "<brak>" points at a path in the temporary folder that is never written; with empty text
        // the view is empty.
        QTest::newRow("brak pliku i tekstu") << "<brak>" << QByteArray() << "" << "" << false;
    }
    void raportTekstowy()
    {
        QFETCH(QString, plik);
        QFETCH(QByteArray, zawartosc);
        QFETCH(QString, tekst);
        QFETCH(QString, widoczny);
        QFETCH(bool, pogrubiony);
        // Files are written only for rows that name one, and the folder is removed when dir goes
        // out of scope.
        QTemporaryDir dir;
        QString sciezka;
        if (plik == "<brak>")
            sciezka = dir.filePath("nie-ma-takiego.txt");
        else if (!plik.isEmpty()) {
            sciezka = dir.filePath(plik);
            QVERIFY(ZapiszPlik(sciezka, zawartosc));
        }
        QString pokazany, tytul;
        bool bylPogrubiony = false;
        QSize rozmiar;
        QColor tlo;
        QFont czcionka;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = Okno<TfrmWyswietlRaport>(w);
            if (!o)
                return;
            tytul = o->windowTitle();
            rozmiar = o->size();
            tlo = o->reRaport->palette().color(QPalette::Base);
            czcionka = o->reRaport->font();
            pokazany = o->reRaport->document()->toRawText();
            // Walks every fragment of every block. Any fragment of weight Bold or more marks the
            // view as bold, which the \b in the RTF rows must produce.
            for (QTextBlock b = o->reRaport->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                        bylPogrubiony = true;
            o->bbtnZamknij->click();
        });
        // The colour is given as KolorBGR(0xD5FFFF): blue D5, green FF, red FF. This is why the
        // base colour checked below is QColor(0xFF, 0xFF, 0xD5).
        PokazRaportTekstowy(sciezka, tekst, QStringLiteral("Operacje ze zmienionym kursem"), 900, 500,
                            QStringLiteral("Courier New"), 12, KolorBGR(0xD5FFFF));
        // toRawText separates blocks with U+2029, which is turned into '\n' to compare with the
        // expected text.
        QCOMPARE(pokazany.replace(QChar(0x2029), '\n'), widoczny);
        QCOMPARE(bylPogrubiony, pogrubiony);
        QCOMPARE(tytul, QStringLiteral("Operacje ze zmienionym kursem"));
        QCOMPARE(rozmiar, QSize(900, 500));
        QCOMPARE(tlo, QColor(0xFF, 0xFF, 0xD5));
        QCOMPARE(czcionka.family(), QStringLiteral("Courier New"));
        QCOMPARE(czcionka.pointSize(), 12);
    }

    // A file of one line of a megabyte without a blank (a log gone wrong) shows at once: the run
    // is broken into lines of a bounded length, nothing of it lost; a line with blanks stays
    // whole.
    void raportDlugiWiersz()
    {
        QTemporaryDir dir;
        const QString sciezka = dir.filePath(QStringLiteral("log.txt"));
        // One line of 1048576 'y' bytes with no blank, followed by an ordinary line.
        const QByteArray wiersz(1024 * 1024, 'y');
        QVERIFY(ZapiszPlik(sciezka, wiersz + "\nkurs zmieniony na 4,2 zł\n"));
        QString pokazany;
        int najdluzszy = 0;
        qint64 czasPokazania = -1;
        QElapsedTimer czas;
        OdpowiadajNaOknaModalne([&](QWidget *w) {
            auto *o = Okno<TfrmWyswietlRaport>(w);
            if (!o)
                return;
            // grab() renders the window, so laying out and painting the text fall inside
            // czasPokazania.
            o->grab();
            // This is measured from czas.start(), just before PokazRaportTekstowy, up to the
            // finished rendering.
            czasPokazania = czas.elapsed();
            pokazany = o->reRaport->toPlainText();
            for (QTextBlock b = o->reRaport->document()->begin(); b.isValid(); b = b.next())
                najdluzszy = qMax(najdluzszy, b.length() - 1);
            o->bbtnZamknij->click();
        });
        czas.start();
        PokazRaportTekstowy(sciezka, QString(), QStringLiteral("Log"));
        // Answering stops here, before the checks, because a failing QVERIFY returns from the test
        // at once.
        ZatrzymajOdpowiadanie();
        QVERIFY2(czasPokazania >= 0 && czasPokazania < 3000, qPrintable(QString::number(czasPokazania)));
        QVERIFY(najdluzszy <= NajdluzszyCiagBezOdstepu);
        QVERIFY(pokazany.endsWith(QStringLiteral("\nkurs zmieniony na 4,2 zł\n")));
        // 26 is the length of "\nkurs zmieniony na 4,2 zł\n". Removing the newlines from the rest
        // must give back all the y's, so the breaks only added newlines and dropped nothing.
        QCOMPARE(pokazany.left(pokazany.size() - 26).remove(QLatin1Char('\n')), QString::fromLatin1(wiersz));
    }

    // The defaults with no arguments given: a 13-pixel font, base colour FF FF D5, and a bold
    // "Zamknij" button.
    void raportDomyslnyWyglad()
    {
        TfrmWyswietlRaport o;
        QCOMPARE(o.reRaport->font().pixelSize(), 13);
        QCOMPARE(o.reRaport->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xD5));
        QCOMPARE(o.bbtnZamknij->text(), QStringLiteral("Zamknij"));
        QVERIFY(o.bbtnZamknij->font().bold());
    }

    void raportLacza_data()
    {
        // klikniete is a piece of text to click inside; otwarty is the single URL expected at
        // odbiorca, and an empty value means no URL at all.
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("klikniete");  // the text clicked
        QTest::addColumn<QString>("otwarty");    // the address opened; empty: none
        QTest::newRow("http w tekście") << "Zobacz http://example.com/a?b=1. Koniec" << "example.com"
                                        << "http://example.com/a?b=1";
        QTest::newRow("https") << "Adres: https://example.org/x" << "example.org" << "https://example.org/x";
        QTest::newRow("mailto") << "Pisz: mailto:biuro@example.com" << "biuro" << "mailto:biuro@example.com";
        QTest::newRow("www") << "Strona www.example.pl, dalej" << "example" << "http://www.example.pl";
        // Clicking a plain word next to a link opens nothing.
        QTest::newRow("zwykły tekst") << "Zobacz http://example.com teraz" << "teraz" << "";
        QTest::newRow("łącze RTF http")
            << "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"https://example.net/p\"}{\\fldrslt Pomoc}}\\par}"
            << "Pomoc" << "https://example.net/p";
        // For the file and javascript schemes, clicking opens nothing, although a handler is
        // registered for them too.
        QTest::newRow("łącze RTF do pliku nie jest otwierane")
            << "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt Plik}}\\par}"
            << "Plik" << "";
        QTest::newRow("łącze RTF javascript nie jest otwierane")
            << "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt Skrypt}}\\par}"
            << "Skrypt" << "";
    }
    void raportLacza()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, klikniete);
        QFETCH(QString, otwarty);
        OdbiorcaAdresow odbiorca;
        // Handlers for every scheme the rows use, file and javascript included, send any open to
        // odbiorca instead of the desktop, so an open that should not happen would be recorded.
        const QStringList schematy = {"http", "https", "mailto", "file", "javascript", "ftp"};
        for (const QString &s : schematy)
            QDesktopServices::setUrlHandler(s, &odbiorca, "otworz");

        TfrmWyswietlRaport o;
        o.resize(600, 300);
        o.Wczytaj(QString(), tekst);
        o.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QTextDocument *d = o.reRaport->document();
        const QTextCursor znalezione = d->find(klikniete);
        QVERIFY(!znalezione.isNull());
        QTextCursor c(d);
        // One character into the match, plus 2 pixels to the right of that cursor's centre, so the
        // click lands on the text and not on its edge.
        c.setPosition(znalezione.selectionStart() + 1);
        const QPoint punkt = o.reRaport->cursorRect(c).center() + QPoint(2, 0);
        // QTextEdit takes mouse events on its viewport, not on the widget itself.
        QTest::mouseClick(o.reRaport->viewport(), Qt::LeftButton, Qt::NoModifier, punkt);

        // The handlers are removed before the checks, so a failing QVERIFY cannot leave them
        // registered.
        for (const QString &s : schematy)
            QDesktopServices::unsetUrlHandler(s);
        if (otwarty.isEmpty()) {
            QVERIFY(odbiorca.adresy.isEmpty());
        } else {
            QCOMPARE(odbiorca.adresy.size(), 1);
            QCOMPARE(odbiorca.adresy.first(), QUrl(otwarty));
        }
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots. The .moc include is needed
// because the Q_OBJECT classes live in this .cpp.
QTEST_MAIN(TestDialogi)
#include "tst_dialogi.moc"
