// The about box's links reach the desktop only through its seam: the maker's address, the
// contact page and the news file.
#include "NagranaPowloka.h"
#include "Wsparcie.h"

#include "Dialogi/Oprogram.h"
#include "Ustawienia/Zmienne.h"
#include "Zewnetrzne/Producent.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestOprogramLacza : public QObject
{
    Q_OBJECT

private slots:
    void laczaOknaOProgramie()
    {
        // A temporary home; the program's globals are pointed into it, and FolderProgramu is its
        // program/ folder, where the files below are written.
        TymczasowyDom dom;
        UstawGlobalneProgramu(dom);
        FolderProgramu = dom.sciezka(QStringLiteral("program/"));
        DomenaWitryny = QStringLiteral("www.example.com");
        // The news PDF the news button opens, and the file conowego, which must be gone after the
        // clicks.
        ZapiszPlik(FolderProgramu + QStringLiteral("Aktualizacje.pdf"), "%PDF");
        ZapiszPlik(FolderProgramu + QStringLiteral("conowego"), "");
        // Records every URL handed to the desktop in otwarte, in order: the contact page, the PDF,
        // then the maker's page.
        NagranaPowloka powloka;
        TAboutBox okno;
        okno.bbtnZamowienie->click();
        okno.bbtnCoNowego->click();
        QTest::mouseClick(okno.Label3, Qt::LeftButton);
        QCOMPARE(powloka.otwarte, (QList<QUrl>{QUrl(StronaProducenta(StronaKontaktu)),
                                              QUrl::fromLocalFile(FolderProgramu + QStringLiteral("Aktualizacje.pdf")),
                                              QUrl(StronaProducenta())}));
        QVERIFY(!QFile::exists(FolderProgramu + QStringLiteral("conowego")));
    }
};

QTEST_MAIN(TestOprogramLacza)
#include "tst_laczaokien.moc"
