// The desktop seam: which addresses may be opened, and the calls reaching the handler a test
// installs (nothing reaches the real desktop).
#include "NagranaPowloka.h"
#include "Wsparcie.h"

#include "Uslugi/Powloka.h"

#include <QtTest>

class TestPowloka : public QObject
{
    Q_OBJECT

private slots:
    void adresyDozwolone_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("dozwolony");
        QTest::newRow("plik") << QStringLiteral("file:///tmp/Zestawienie.rtf") << true;
        QTest::newRow("http") << QStringLiteral("http://www.nbp.pl") << true;
        QTest::newRow("https wielkimi") << QStringLiteral("HTTPS://example.com/a?b=1") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:biuro@example.com") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/plik") << false;
        QTest::newRow("smb") << QStringLiteral("smb://serwer/udzial") << false;
        QTest::newRow("bez schematu") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("pusty") << QString() << false;
    }
    void adresyDozwolone()
    {
        QFETCH(QString, adres);
        QFETCH(bool, dozwolony);
        NagranaPowloka powloka;
        QCOMPARE(AdresDozwolony(QUrl(adres)), dozwolony);
        QCOMPARE(OtworzAdres(QUrl(adres)), dozwolony);
        QCOMPARE(powloka.otwarte.size(), dozwolony ? 1 : 0);
    }

    void plikiOtwieraneIDrukowane()
    {
        TymczasowyDom dom;
        NagranaPowloka powloka;
        const QString plik = dom.sciezka(QStringLiteral("Zestawienie wyciąg.rtf"));
        QVERIFY(!OtworzPlik(plik));
        QVERIFY(!DrukujPlik(plik));
        QVERIFY(!DrukujPlik(dom.sciezka()));
        QVERIFY(powloka.otwarte.isEmpty() && powloka.drukowane.isEmpty());

        ZapiszPlik(plik, "{\\rtf1 x}");
        QVERIFY(OtworzPlik(plik));
        QVERIFY(DrukujPlik(plik));
        QCOMPARE(powloka.otwarte, QList<QUrl>{QUrl::fromLocalFile(plik)});
        QCOMPARE(powloka.drukowane, QList<QString>{plik});

        powloka.odpowiedzZapisu = dom.sciezka(QStringLiteral("a.pdf"));
        ParametryDialoguPliku p;
        p.tytul = QStringLiteral("Tworzenie pliku PDF");
        QCOMPARE(WybierzPlikDoZapisu(p), dom.sciezka(QStringLiteral("a.pdf")));
        QCOMPARE(WybierzPlikDoOtwarcia(p), QString());
        QCOMPARE(powloka.dialogi.size(), 2);
        QCOMPARE(powloka.dialogi.constFirst().tytul, QStringLiteral("Tworzenie pliku PDF"));
    }
};

QTEST_MAIN(TestPowloka)
#include "tst_powloka.moc"
