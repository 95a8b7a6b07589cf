// The windows' links reach the desktop only through its seam: the about box's address,
// contact page and news file, and the links of the text viewer (never a local file there).
#include "NagranaPowloka.h"
#include "Wsparcie.h"

#include "Dialogi/Oprogram.h"
#include "Dialogi/WyswietlRaport_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestOprogramLacza : public QObject
{
    Q_OBJECT

private slots:
    void laczaOknaOProgramie()
    {
        TymczasowyDom dom;
        UstawGlobalneProgramu(dom);
        FolderProgramu = dom.sciezka(QStringLiteral("program/"));
        DomenaWitryny = QStringLiteral("www.example.com");
        ZapiszPlik(FolderProgramu + QStringLiteral("Aktualizacje.pdf"), "%PDF");
        ZapiszPlik(FolderProgramu + QStringLiteral("conowego"), "");
        NagranaPowloka powloka;
        TAboutBox okno;
        okno.bbtnZamowienie->click();
        okno.bbtnCoNowego->click();
        QTest::mouseClick(okno.Label3, Qt::LeftButton);
        QCOMPARE(powloka.otwarte, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.com/kontakt.htm")),
                                              QUrl::fromLocalFile(FolderProgramu + QStringLiteral("Aktualizacje.pdf")),
                                              QUrl(QStringLiteral("http://www.example.com"))}));
        QVERIFY(!QFile::exists(FolderProgramu + QStringLiteral("conowego")));
    }

    void laczaPrzegladarkiTekstu()
    {
        NagranaPowloka powloka;
        QVERIFY(PoleRaportu::OtworzLacze(QUrl(QStringLiteral("https://www.nbp.pl"))));
        QVERIFY(PoleRaportu::OtworzLacze(QUrl(QStringLiteral("mailto:biuro@example.com"))));
        QVERIFY(!PoleRaportu::OtworzLacze(QUrl(QStringLiteral("file:///etc/passwd"))));
        QCOMPARE(powloka.otwarte.size(), 2);
    }
};

QTEST_MAIN(TestOprogramLacza)
#include "tst_laczaokien.moc"
