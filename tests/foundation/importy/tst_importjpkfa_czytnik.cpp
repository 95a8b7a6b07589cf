// The reading of a JPK_FA file: the same verdict and the same texts however the file's pieces
// fall, content after the root refused, the limits of a field and of a token that keep memory
// bounded, a refusal in time proportional to the file, and the reading thread's queue that
// stays small while the whole file is checked.
#include "Importy/CzytnikJPKFA.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// A device that hands out its data in pieces of the given sizes, in turn.
class Kawalki : public QIODevice
{
public:
    Kawalki(QByteArray dane, QList<int> rozmiary) : m_dane(std::move(dane)), m_rozmiary(std::move(rozmiary))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_poz >= m_dane.size(); }
    qint64 bytesAvailable() const override { return m_dane.size() - m_poz; }

protected:
    qint64 readData(char *d, qint64 ile) override
    {
        const qint64 n = qMin<qint64>(qMin<qint64>(ile, m_rozmiary[m_nr++ % m_rozmiary.size()]), m_dane.size() - m_poz);
        std::memcpy(d, m_dane.constData() + m_poz, size_t(n));
        m_poz += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_dane;
    QList<int> m_rozmiary;
    qint64 m_poz = 0;
    int m_nr = 0;
};

// What a reading gives: each child with its fields, then the verdict.
QStringList Odczyt(QIODevice &u)
{
    CzytnikJPKFA c(&u);
    QStringList w;
    ElementJPK e;
    while (c.Nastepny(e)) {
        QString t = e.nazwa + QLatin1Char(':');
        for (int p = 0; p < LiczbaPolJPK; ++p)
            if (e.Jest(p))
                t += QStringLiteral(" %1=[%2]").arg(NazwaPolaJPK(p), e.Pole(p));
        w.append(t);
    }
    w.append(c.JestBlad() ? QStringLiteral("BŁĄD ") + c.Blad().opis : QStringLiteral("OK"));
    return w;
}

QStringList OdczytCalosci(const QByteArray &dane)
{
    QByteArray kopia = dane;
    QBuffer b(&kopia);
    b.open(QIODevice::ReadOnly);
    return Odczyt(b);
}

// The resident memory of the process, in MB.
long PamiecMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

} // namespace

class TestCzytnikaJPKFA : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // One file read whole and in pieces of 1 to 7 bytes (each size alone, and all in turn):
    // the same children with the same texts and the same verdict, which is the expected one.
    void kawalki_data()
    {
        QTest::addColumn<QByteArray>("plik");
        QTest::addColumn<QString>("werdykt");
        const QString zbedne = QStringLiteral("BŁĄD plik nie jest poprawnym dokumentem XML");
        QTest::newRow("dwa korzenie") << QByteArray("<JPK/><JPK/>") << zbedne;
        QTest::newRow("drugi korzeń po fakturze")
            << QByteArray("<JPK><Faktura><P_2A>FV/A</P_2A></Faktura></JPK>\n<JPK><Faktura><P_2A>FV/B</P_2A></Faktura></JPK>")
            << zbedne;
        QTest::newRow("tekst po korzeniu") << QByteArray("<JPK><Faktura/></JPK>\nx") << zbedne;
        QTest::newRow("]]> w polu") << QByteArray("<JPK><Faktura><P_3A>A]]>B</P_3A></Faktura></JPK>") << zbedne;
        QTest::newRow("]]]> poza polem") << QByteArray("<JPK><Faktura><Opis>A]]]>B</Opis></Faktura></JPK>") << zbedne;
        QTest::newRow("niezamknięty komentarz") << QByteArray("<JPK><Faktura/><!-- koniec")
                                                << QStringLiteral("BŁĄD plik jest pusty lub urywa się");
        // entities of its own would expand beyond any bound of the file's size
        QTest::newRow("deklaracja DTD")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE JPK [<!ENTITY a \"aaaaaaaaaa\">]>\n"
                          "<JPK><Faktura><P_2A>&a;&a;</P_2A></Faktura><Opis>&a;</Opis></JPK>")
            << QString::fromUtf8("BŁĄD plik zawiera deklarację DTD, czego struktura JPK FA nie przewiduje (wiersz 2");
        // what may follow the root, and texts that look like the refused ones but are not
        QTest::newRow("poprawny") << QByteArray(
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<tns:JPK xmlns:tns=\"urn:jpk\">\r\n<tns:Naglowek><tns:DataOd>2024-01-01</tns:DataOd>"
            "<tns:DataDo>2024-01-31</tns:DataDo></tns:Naglowek>\r\n"
            "<tns:Faktura><tns:KodWaluty>EUR</tns:KodWaluty><tns:P_2A>FV/1]]&gt;</tns:P_2A>"
            "<tns:P_3A>Ksi\xC4\x99garnia\r\n\xC5\x9Awi\xC4\x99tokrzyska &amp; &#x141;\xC3\xB3""d\xC5\xBA<!-- x --> "
            "<![CDATA[a]]b]]]]><![CDATA[>c]]></tns:P_3A><?pi dane?><tns:P_13_1>\r\n 12.50 \r\n</tns:P_13_1>"
            "</tns:Faktura>\r\n<tns:Faktura><tns:P_2A>FV/2</tns:P_2A></tns:Faktura>\r\n"
            "</tns:JPK>\r\n<!-- koniec -->\r\n<?pi koniec?>\r\n")
                                  << QStringLiteral("OK");
    }
    void kawalki()
    {
        QFETCH(QByteArray, plik);
        QFETCH(QString, werdykt);
        const QStringList calosc = OdczytCalosci(plik);
        QVERIFY2(calosc.last().startsWith(werdykt), qPrintable(calosc.join(QLatin1Char('\n'))));
        if (werdykt == QStringLiteral("OK")) {
            QCOMPARE(calosc.size(), 4);
            QCOMPARE(calosc[0], QStringLiteral("Naglowek: DataOd=[2024-01-01] DataDo=[2024-01-31]"));
            QCOMPARE(calosc[1], QString::fromUtf8("Faktura: KodWaluty=[EUR] P_2A=[FV/1]]>] P_3A=[Księgarnia\nŚwiętokrzyska "
                                                  "& Łódź a]]b]]>c] P_13_1=[\n 12.50 \n]"));
        }
        QList<QList<int>> rozmiary;
        for (int k = 1; k <= 7; ++k)
            rozmiary.append(QList<int>{k});
        rozmiary.append(QList<int>{1, 2, 3, 4, 5, 6, 7});
        rozmiary.append(QList<int>{7, 1, 6, 2, 5, 3, 4});
        for (const QList<int> &r : rozmiary) {
            Kawalki u(plik, r);
            QCOMPARE(Odczyt(u), calosc);
        }
    }

    // A field's text is joined across the comments that split it, up to its limit: beyond it
    // the file is refused; a text of an element the import does not read is never joined.
    void dlugiePole_data()
    {
        QTest::addColumn<QByteArray>("plik");
        QTest::addColumn<QString>("werdykt");
        const auto podzielony = [](const char *znacznik, int znaki) {
            QByteArray t;
            for (int i = 0; i < znaki; i += 1000)
                t += QByteArray(qMin(1000, znaki - i), 'x') + "<!---->";
            return "<JPK><Faktura><" + QByteArray(znacznik) + ">" + t + "</" + znacznik + "></Faktura></JPK>";
        };
        QTest::newRow("pole na granicy") << podzielony("P_3A", NajdluzszePoleJPK) << QStringLiteral("OK");
        QTest::newRow("pole za długie") << podzielony("P_3A", NajdluzszePoleJPK + 1)
                                        << QString::fromUtf8("BŁĄD pole P_3A dłuższe niż 65\u00A0536 znaków");
        QTest::newRow("nieczytane pole") << podzielony("Opis", 4 * 1024 * 1024) << QStringLiteral("OK");
    }
    void dlugiePole()
    {
        QFETCH(QByteArray, plik);
        QFETCH(QString, werdykt);
        const QStringList w = OdczytCalosci(plik);
        QVERIFY2(w.last().startsWith(werdykt), qPrintable(w.last()));
    }

    // A comment, CDATA section or processing instruction left open is refused at the limit of a
    // token, in time proportional to what was read (each token is scanned once).
    void niezamknieteSekcje_data()
    {
        QTest::addColumn<QByteArray>("poczatek");
        QTest::newRow("komentarz") << QByteArray("<!--");
        QTest::newRow("CDATA") << QByteArray("<![CDATA[");
        QTest::newRow("instrukcja") << QByteArray("<?pi ");
    }
    void niezamknieteSekcje()
    {
        QFETCH(QByteArray, poczatek);
        QByteArray plik = "<JPK><Faktura>" + poczatek + QByteArray(17 * 1024 * 1024, 'x');
        QElapsedTimer t;
        t.start();
        const QStringList w = OdczytCalosci(plik);
        const qint64 ms = t.elapsed();
        QVERIFY2(w.last().startsWith(QString::fromUtf8("BŁĄD pole, znacznik lub tekst dłuższy niż 512 KB")), qPrintable(w.last()));
        // scanning it once takes a fraction of a second; scanning it again at every piece took
        // many seconds
        QVERIFY2(ms < 4000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // A tag of many attributes is refused at the limit of a token before the reader's
    // pairwise check of its attributes takes long (a tag of 0.7 MB took many seconds).
    void wieleAtrybutow()
    {
        QByteArray plik = "<JPK><Faktura";
        for (int i = 0; plik.size() < 700 * 1024; ++i)
            plik += " a" + QByteArray::number(i) + "=\"1\"";
        plik += "/></JPK>";
        QElapsedTimer t;
        t.start();
        const QStringList w = OdczytCalosci(plik);
        const qint64 ms = t.elapsed();
        QVERIFY2(w.last().startsWith(QString::fromUtf8("BŁĄD pole, znacznik lub tekst dłuższy niż 512 KB")), qPrintable(w.last()));
        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // The reading thread checks the whole file at once, keeping only a few megabytes of
    // children for the consumer; the rest come afterwards, all of them, in the file's order. A
    // file that changes between the two readings is refused.
    void kolejkaWatku()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("jpk.xml"));
        const int ile = 300000;
        {
            QByteArray t = "<JPK>";
            for (int i = 1; i <= ile; ++i)
                t += "<Faktura><P_2A>" + QByteArray::number(i) + "</P_2A></Faktura>";
            t += "</JPK>\n";
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(t), qint64(t.size()));
        }
        const long przed = PamiecMB();
        {
            CzytnikJPKFAWTle c(plik);
            QVERIFY(c.CalyPlikPoprawny());
            // 300,000 children held at once would take a few hundred MB
            const long przyrost = PamiecMB() - przed;
            QVERIFY2(przyrost < 64, qPrintable(QStringLiteral("%1 MB").arg(przyrost)));
            ElementJPK e;
            int n = 0;
            bool kolejno = true;
            while (c.Nastepny(e))
                kolejno = kolejno && e.Pole(PoleP_2A) == QString::number(++n);
            QVERIFY(!c.JestBlad());
            QVERIFY(kolejno);
            QCOMPARE(n, ile);
            QCOMPARE(c.Postep(), c.Calosc());
        }
        {
            CzytnikJPKFAWTle c(plik);
            QVERIFY(c.CalyPlikPoprawny());
            ElementJPK e;
            QVERIFY(c.Nastepny(e));
            {
                QFile f(plik);
                QVERIFY(f.open(QIODevice::Append));
                f.write("<!-- dopisane -->\n");
            }
            while (c.Nastepny(e)) {
            }
            QVERIFY(c.JestBlad());
            QCOMPARE(c.Blad().opis, QString::fromUtf8("plik zmienił się w czasie importu."));
        }
    }
};

QTEST_MAIN(TestCzytnikaJPKFA)
#include "tst_importjpkfa_czytnik.moc"
