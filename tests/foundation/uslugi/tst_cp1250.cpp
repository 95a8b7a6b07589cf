// cp1250 and ISO-8859-2 through tables: the same bytes and the same plain forms as glibc's
// iconv gives, character by character, and at memory speed whatever the text holds.
#include "Uslugi/Cp1250.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <iconv.h>

namespace {

// iconv as the reference: the whole input in one call, a character without a code gives '?'
// (and, with //TRANSLIT, the plain form iconv knows).
QByteArray Iconv(const char *z, const char *na, const QByteArray &wejscie, bool *pelne = nullptr)
{
    if (pelne)
        *pelne = true;
    iconv_t cd = iconv_open(na, z);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray wynik(wejscie.size() * 8 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(wejscie.constData());
    size_t inLeft = size_t(wejscie.size());
    char *out = wynik.data();
    size_t outLeft = size_t(wynik.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (pelne)
            *pelne = false;
        *out++ = '?';
        --outLeft;
        const unsigned char c = static_cast<unsigned char>(*in);
        size_t krok = 1;
        if (qstrcmp(z, "UTF-8") == 0)
            krok = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        krok = qMin(krok, inLeft);
        in += krok;
        inLeft -= krok;
    }
    iconv_close(cd);
    wynik.resize(wynik.size() - qsizetype(outLeft));
    return wynik;
}

QByteArray IconvDoCp1250(const QString &t)
{
    bool pelne = true;
    const QByteArray w = Iconv("UTF-8", "CP1250", t.toUtf8(), &pelne);
    return pelne ? w : Iconv("UTF-8", "CP1250//TRANSLIT", t.toUtf8());
}

QString Znak(char32_t kod) { return QString::fromUcs4(&kod, 1); }

} // namespace

class TestCp1250 : public QObject
{
    Q_OBJECT
private slots:
    // Every byte both ways: the table reads what iconv reads, the five undefined bytes as U+FFFD.
    void bajty()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray jeden(1, char(b));
            const QString iso = ZIso88592(jeden);
            QCOMPARE(iso, QString::fromUtf8(Iconv("ISO-8859-2", "UTF-8", jeden)));
            bool pelne = true;
            const QByteArray u = Iconv("CP1250", "UTF-8", jeden, &pelne);
            const QString cp = ZCp1250(jeden);
            QCOMPARE(cp, pelne ? QString::fromUtf8(u) : QString(QChar(0xFFFD)));
            if (pelne) {
                QCOMPARE(DoCp1250(cp), jeden);
                QVERIFY(MiesciSieWCp1250(cp));
            }
        }
        QCOMPARE(ZCp1250("\x8c\xb9\xea\x81x"), QStringLiteral("Śąę\uFFFDx"));
        QCOMPARE(ZIso88592("\xa1\xb1\xbf"), QStringLiteral("Ąąż"));
    }

    // Every character of the basic plane, and the other planes' samples, gives the bytes iconv
    // gives (its plain forms included), alone and inside a text.
    void wszystkieZnaki()
    {
        QString caly, ze;
        QByteArray oczekiwane;
        int bledow = 0;
        for (char32_t kod = 1; kod < 0x10000; ++kod) {
            if (kod >= 0xD800 && kod < 0xE000)
                continue;
            const QString t = Znak(kod);
            const QByteArray ref = IconvDoCp1250(t);
            if (DoCp1250(t) != ref && ++bledow <= 10)
                qWarning("U+%04X: %s instead of %s", unsigned(kod), DoCp1250(t).toHex().constData(),
                         ref.toHex().constData());
            bool pelne = true;
            Iconv("UTF-8", "CP1250", t.toUtf8(), &pelne);
            QCOMPARE(MiesciSieWCp1250(t), pelne);
            caly += QLatin1Char('a') + t;
            oczekiwane += 'a' + ref;
        }
        QCOMPARE(bledow, 0);
        QCOMPARE(DoCp1250(caly), oczekiwane);
        for (char32_t kod : {0x1F600u, 0x10000u, 0xE0041u, 0x10FFFDu}) {
            const QString t = QStringLiteral("x") + Znak(kod) + QStringLiteral("ż");
            QCOMPARE(DoCp1250(t), IconvDoCp1250(t));
        }
    }

    void plaskieFormy_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QByteArray>("bajty");
        QTest::addColumn<bool>("miesci");
        QTest::newRow("Polish letters") << QStringLiteral("Zażółć gęślą jaźń") << QByteArray("Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1") << true;
        QTest::newRow("euro and quotes") << QStringLiteral("„€”") << QByteArray("\x84\x80\x94") << true;
        QTest::newRow("pound and a half") << QStringLiteral("£½") << QByteArray("GBP 1/2 ") << false;
        QTest::newRow("no plain form") << QStringLiteral("a中b") << QByteArray("a?b") << false;
        QTest::newRow("outside the basic plane") << QStringLiteral("a😀b") << QByteArray("a?b") << false;
        QTest::newRow("a lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << QByteArray("a?b") << false;
        QTest::newRow("combining accent dropped") << QStringLiteral("e\u0301") << QByteArray("e") << false;
        QTest::newRow("empty") << QString() << QByteArray() << true;
    }
    void plaskieFormy()
    {
        QFETCH(QString, tekst);
        QFETCH(QByteArray, bajty);
        QFETCH(bool, miesci);
        QCOMPARE(DoCp1250(tekst), bajty);
        QCOMPARE(MiesciSieWCp1250(tekst), miesci);
    }

    // A megabyte each way runs at memory speed whatever it holds: characters without a code
    // (each one used to restart the converter) and bytes cp1250 leaves undefined (which used to
    // send the whole text through one converter per byte). The bounds are far above the table
    // code's times and far below the old ones.
    void szybkosc()
    {
        QString obce;
        for (int i = 0; i < 200000; ++i)
            obce += (i % 2 ? QChar(0x4E2D) : QChar(0x00BD));
        QElapsedTimer zegar;
        zegar.start();
        const QByteArray b = DoCp1250(obce);
        QVERIFY2(zegar.elapsed() < 1000, qPrintable(QString::number(zegar.elapsed())));
        QCOMPARE(b.size(), 100000 * 6);

        QByteArray bajty(8 * 1024 * 1024, 'a');
        bajty[100] = '\x81';
        zegar.restart();
        const QString t = ZCp1250(bajty);
        QVERIFY2(zegar.elapsed() < 1000, qPrintable(QString::number(zegar.elapsed())));
        QCOMPARE(t.at(100), QChar(0xFFFD));
        QCOMPARE(t.size(), bajty.size());
    }
};

QTEST_MAIN(TestCp1250)
#include "tst_cp1250.moc"
