// The registry client against a real HTTP server on 127.0.0.1: the three operations of a
// lookup, plain and multipart replies, entities decoded by an XML parser, and every way the
// service can fail (fault, error status, foreign reply, refused key, no server, no answer); a
// lookup the user ends with "Przerwij" of its wait window.
#include "Uslugi/Cp1250.h"
#include "Uslugi/Oczekiwanie.h"
#include "Zewnetrzne/RejestrGUS.h"
#include "SerwerHttp.h"
#include "Wsparcie.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray Fixture(const char *nazwa)
{
    // Reads a recorded reply from the gus folder under QX_FIXTURES_DIR, a directory fixed at
    // compile time.
    return CzytajPlik(QStringLiteral(QX_FIXTURES_DIR "/gus/") + QLatin1String(nazwa));
}

// The envelope as the production service sends it: the first part of a multipart (MTOM) message.
OdpowiedzHttp Mtom(const QByteArray &koperta)
{
    // Any boundary works as long as the header and both delimiters in the body use the same one.
    const QByteArray granica = "uuid:2f8e9c1a-7d3b-4a55-9f0e-0c1b2a3d4e5f+id=12";
    OdpowiedzHttp o;
    o.naglowki.append({QByteArray("Content-Type"), QByteArray("multipart/related; type=\"application/xop+xml\"; start=\"<http://tempuri.org/0>\"; "
                                       "boundary=\"" + granica + "\"; start-info=\"application/soap+xml\"")});
    // The body opens with CRLF before the first delimiter and ends with the closing delimiter plus
    // "--". Between them it holds only the envelope, sent as an 8-bit part.
    o.tresc = "\r\n--" + granica + "\r\nContent-ID: <http://tempuri.org/0>\r\nContent-Transfer-Encoding: 8bit\r\n"
              "Content-Type: application/xop+xml;charset=utf-8;type=\"application/soap+xml\"\r\n\r\n"
        + koperta + "\r\n--" + granica + "--\r\n";
    return o;
}

// A plain SOAP 1.2 reply whose whole body is the envelope. The status defaults to 200; bledy
// passes 500 for a fault.
OdpowiedzHttp Soap(const QByteArray &koperta, int status = 200)
{
    OdpowiedzHttp o;
    o.status = status;
    o.naglowki.append({QByteArray("Content-Type"), QByteArray("application/soap+xml; charset=utf-8")});
    o.tresc = koperta;
    return o;
}

QByteArray Akcja(const ZapytanieHttp &z)
{
    // The SOAP 1.2 action travels as a parameter of Content-Type. The operation name is what
    // follows the 19 characters of "IUslugaBIRzewnPubl/", up to the next quote.
    const QByteArray typ = z.naglowki.value("content-type");
    const int i = typ.indexOf("IUslugaBIRzewnPubl/");
    // For example, "...IUslugaBIRzewnPubl/Zaloguj\"" gives "Zaloguj". A header without that text
    // gives an empty array.
    return i < 0 ? QByteArray() : typ.mid(i + 19, typ.indexOf('"', i) - i - 19);
}

} // namespace

// Each test function gets a fresh server with the service address pointed at it, so every request
// the client makes is recorded there.
class TestRejestrGUS : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerwerHttp> serwer;

private slots:
    void initTestCase()
    {
        BezProxy();
        KrotkieLimityCzasu();
    }
    void init()
    {
        serwer = std::make_unique<SerwerHttp>();
        // The client posts to this one path for all three operations, so a single route answers
        // them all.
        AdresUslugiGUS = serwer->adres() + QStringLiteral("/wsBIR/UslugaBIRzewnPubl.svc");
    }
    void cleanup() { serwer.reset(); }

    void znalezionyPodmiot_data()
    {
        // Both rows serve the same envelope, either bare or wrapped as the first MTOM part.
        QTest::addColumn<bool>("mtom");
        QTest::newRow("zwykła odpowiedź") << false;
        QTest::newRow("odpowiedź wieloczęściowa") << true;
    }
    void znalezionyPodmiot()
    {
        QFETCH(bool, mtom);
        const QByteArray koperta = Fixture("podmiot.xml");
        serwer->ustaw("/wsBIR/UslugaBIRzewnPubl.svc", mtom ? Mtom(koperta) : Soap(koperta));

        // The result is tagged text, which the checks below read back field by field with
        // WartoscPolaPodmiotu.
        const QString t = WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("5260250274"));

        // every entity decoded once, not only the ampersand
        QCOMPARE(WartoscPolaPodmiotu(t, "Nazwa"),
                 QStringLiteral("PRZEDSIĘBIORSTWO \"ŁĄCZNOŚĆ & SYN\" SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
        QCOMPARE(WartoscPolaPodmiotu(t, "NrNieruchomosci"), QStringLiteral("12A"));
        // An empty element gives an empty string, and the element itself stays in the text.
        QCOMPARE(WartoscPolaPodmiotu(t, "NrLokalu"), QString());
        QVERIFY(t.contains("<NrLokalu></NrLokalu>"));
        QCOMPARE(WartoscPolaPodmiotu(t, "KodPocztowy"), QStringLiteral("00-950"));
        QCOMPARE(WartoscPolaPodmiotu(t, "Miejscowosc"), QStringLiteral("Warszawa"));
        QCOMPARE(WartoscPolaPodmiotu(t, "Gmina"), QStringLiteral("Śródmieście"));
        // a letter WIN1250 cannot hold is mapped before the text goes anywhere
        const QString ulica = WartoscPolaPodmiotu(t, "Ulica");
        // Every character of the street must fit windows-1250. Only the street's known ends are
        // compared, since the mapped letter sits in the middle.
        QVERIFY(MiesciSieWCp1250(ulica));
        QVERIFY2(ulica.startsWith("ul. N") && ulica.endsWith("rregade Świętokrzyska Długa Bardzo"), qPrintable(ulica));
        // The letter with code 0xF8 from the fixture is gone after mapping.
        QVERIFY(!ulica.contains(QChar(0xF8)));
        // A field missing from the text gives an empty string, not an error.
        QCOMPARE(WartoscPolaPodmiotu(t, "Brak"), QString());

        // log in, search with the session, log out with the session
        const QList<ZapytanieHttp> z = serwer->zapytania();
        // Login, search and logout, each recognised by the action in its Content-Type.
        QCOMPARE(z.size(), 3);
        QCOMPARE(Akcja(z[0]), QByteArray("Zaloguj"));
        QCOMPARE(Akcja(z[1]), QByteArray("DaneSzukajPodmioty"));
        QCOMPARE(Akcja(z[2]), QByteArray("Wyloguj"));
        for (const ZapytanieHttp &r : z) {
            QCOMPARE(r.metoda, QByteArray("POST"));
            QCOMPARE(r.cel, QByteArray("/wsBIR/UslugaBIRzewnPubl.svc"));
            QVERIFY(r.naglowki.value("content-type").startsWith("application/soap+xml"));
        }
        // The login goes out without a sid header; the id from its reply is sent on both later
        // requests.
        QVERIFY(!z[0].naglowki.contains("sid"));
        QCOMPARE(z[1].naglowki.value("sid"), QByteArray("7f3kq2vb9x1mzp4dw8ya"));
        QCOMPARE(z[2].naglowki.value("sid"), QByteArray("7f3kq2vb9x1mzp4dw8ya"));
    }

    void pierwszyZKilkuIOdwolaniaZnakowe()
    {
        // The fixture lists more than one entity. Only the first reaches the text, with its
        // character references decoded.
        serwer->ustaw("/wsBIR/UslugaBIRzewnPubl.svc", Soap(Fixture("lokal.xml")));
        const QString t = WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("7740001454"));
        QCOMPARE(WartoscPolaPodmiotu(t, "Nazwa"), QStringLiteral("KOWALSKI JAN Łódź"));
        QCOMPARE(WartoscPolaPodmiotu(t, "NrLokalu"), QStringLiteral("7"));
        QVERIFY(!t.contains("DRUGI"));
    }

    void nieZnaleziony()
    {
        // the registry's own "not found" comes back as tagged text without the data fields
        serwer->ustaw("/wsBIR/UslugaBIRzewnPubl.svc", Soap(Fixture("brak.xml")));
        const QString t = WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("1111111111"));
        // The registry's error code is read the same way as a data field, while the data fields
        // stay empty.
        QCOMPARE(WartoscPolaPodmiotu(t, "ErrorCode"), QStringLiteral("4"));
        QCOMPARE(WartoscPolaPodmiotu(t, "Nazwa"), QString());
        QCOMPARE(WartoscPolaPodmiotu(t, "Ulica"), QString());
    }

    void bledy_data()
    {
        // Each row picks a server setup by number.
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<int>("zapytan");   // requests the client should have made
        QTest::newRow("błąd SOAP ze statusem 500") << 0 << 1;
        QTest::newRow("404") << 1 << 1;
        QTest::newRow("strona HTML zamiast koperty") << 2 << 1;
        QTest::newRow("klucz odrzucony (pusta sesja)") << 3 << 1;
        // The 3 in rows 4 and 7 shows that the logout is still sent after an empty or non-XML
        // search result; every other failure stops after the first request.
        QTest::newRow("pusty wynik wyszukiwania") << 4 << 3;
        QTest::newRow("odpowiedź urwana") << 5 << 1;
        QTest::newRow("serwer nie odpowiada") << 6 << 1;
        QTest::newRow("dane nie są XML") << 7 << 3;
    }
    void bledy()
    {
        QFETCH(int, przypadek);
        QFETCH(int, zapytan);
        const QByteArray cel = "/wsBIR/UslugaBIRzewnPubl.svc";
        // A login reply with an empty result gives no session, so no request follows it.
        const QByteArray pustaSesja =
            "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
            "<ZalogujResponse xmlns=\"http://CIS/BIR/PUBL/2014/07\"><ZalogujResult/></ZalogujResponse></s:Body></s:Envelope>";
        // One envelope holds all three replies, so login, search and logout each find their own
        // element, though a single route answers all three.
        const QByteArray pusteDane =
            "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
            "<ZalogujResponse xmlns=\"http://CIS/BIR/PUBL/2014/07\"><ZalogujResult>abc</ZalogujResult></ZalogujResponse>"
            "<DaneSzukajPodmiotyResponse xmlns=\"http://CIS/BIR/PUBL/2014/07\"><DaneSzukajPodmiotyResult/></DaneSzukajPodmiotyResponse>"
            "<WylogujResponse xmlns=\"http://CIS/BIR/PUBL/2014/07\"><WylogujResult>true</WylogujResult></WylogujResponse>"
            "</s:Body></s:Envelope>";
        // The same envelope, but the search result is an escaped XML document cut off inside a
        // closing tag.
        QByteArray nieXml = pusteDane;
        nieXml.replace("<DaneSzukajPodmiotyResult/>", "<DaneSzukajPodmiotyResult>&lt;root&gt;&lt;dane&gt;&lt;Nazwa&gt;X"
                                                      "&lt;/Nazw</DaneSzukajPodmiotyResult>");
        switch (przypadek) {
        case 0: serwer->ustaw(cel, Soap(Fixture("blad.xml"), 500)); break;
        // No route is set; the row name expects the server's 404.
        case 1: break;
        case 2: serwer->ustaw(cel, 200, "<html><body>Przerwa techniczna</body></html>", "text/html"); break;
        case 3: serwer->ustaw(cel, Soap(pustaSesja)); break;
        case 4: serwer->ustaw(cel, Soap(pusteDane)); break;
        case 5: {
            OdpowiedzHttp o = Soap(Fixture("podmiot.xml"));
            o.tryb = OdpowiedzHttp::Urwana;
            serwer->ustaw(cel, o);
            break;
        }
        case 6: {
            OdpowiedzHttp o;
            o.tryb = OdpowiedzHttp::Zawieszona;
            serwer->ustaw(cel, o);
            break;
        }
        case 7: serwer->ustaw(cel, Soap(nieXml)); break;
        }
        QElapsedTimer zegar;
        zegar.start();
        bool blad = false;
        // Each case must end in BladRejestruGUS with a non-empty message; any other exception
        // fails the test.
        try {
            WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("5260250274"));
        } catch (const BladRejestruGUS &b) {
            blad = true;
            QVERIFY(!b.komunikat().isEmpty());
        }
        QVERIFY(blad);
        // The short limits set in initTestCase keep the row whose server never answers well under
        // 5 s.
        QVERIFY2(zegar.elapsed() < 5000, "the time-out must end a request that gets no answer");
        QCOMPARE(serwer->zapytania().size(), zapytan);
    }

    // A reply that runs on past any company's data ends the lookup at its first request, with
    // a Polish reason.
    void odpowiedzOlbrzymia()
    {
        OdpowiedzHttp o = Soap(Fixture("podmiot.xml"));
        // NajwiekszaOdpowiedzGUS spaces after a complete envelope push the reply past the limit.
        o.tresc += QByteArray(NajwiekszaOdpowiedzGUS, ' ');
        serwer->ustaw("/wsBIR/UslugaBIRzewnPubl.svc", o);
        QString komunikat;
        try {
            WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("5260250274"));
        } catch (const BladRejestruGUS &b) {
            komunikat = b.komunikat();
        }
        QCOMPARE(komunikat, QStringLiteral("Usługa GUS przysłała odpowiedź dłuższą niż 16 MB; nie została odczytana "
                                           "i nic nie zostało zmienione."));
        // The lookup stopped at the login; not even a logout was sent.
        QCOMPARE(serwer->zapytania().size(), 1);
    }

    void brakSerwera()
    {
        // a port that was free a moment ago: nobody listens there
        quint16 port = 0;
        {
            // The socket is bound to port 0 so the kernel picks a free loopback port; the port is
            // read back and the socket closed, so nothing listens there afterwards.
            const int gniazdo = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            QVERIFY(bind(gniazdo, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
            socklen_t dl = sizeof a;
            getsockname(gniazdo, reinterpret_cast<sockaddr *>(&a), &dl);
            port = ntohs(a.sin_port);
            close(gniazdo);
        }
        // An https address on the closed port fails at connection and an ftp address fails as
        // well; both must surface as BladRejestruGUS.
        AdresUslugiGUS = QStringLiteral("https://127.0.0.1:%1/wsBIR/UslugaBIRzewnPubl.svc").arg(port);
        QVERIFY_THROWS_EXCEPTION(BladRejestruGUS, WypiszPodmioty(QStringLiteral("k"), QStringLiteral("5260250274")));
        AdresUslugiGUS = QStringLiteral("ftp://127.0.0.1/x");
        QVERIFY_THROWS_EXCEPTION(BladRejestruGUS, WypiszPodmioty(QStringLiteral("k"), QStringLiteral("5260250274")));
    }

    // A service that never answers: the wait window stands meanwhile, and its "Przerwij" ends the
    // lookup at once (not at the time limit) with its own error, nothing more sent.
    void przerwanie()
    {
        OdpowiedzHttp o;
        o.tryb = OdpowiedzHttp::Zawieszona;
        serwer->ustaw("/wsBIR/UslugaBIRzewnPubl.svc", o);
        // Raised to 15 s, so within the 5 s checked below only the button can end the lookup.
        LimitCzasuGUSMs = 15000;
        QString napis;
        QTimer zegar;
        connect(&zegar, &QTimer::timeout, this, [&] {
            OknoOczekiwania *okno = BiezaceOknoOczekiwania();
            // The click waits until the server has recorded the first request, so the stop lands
            // while that request hangs.
            if (okno && okno->isVisible() && !okno->Przerwane() && !serwer->zapytania().isEmpty()) {
                napis = okno->Label1->text();
                okno->btnPrzerwij->click();
            }
        });
        zegar.start(50);
        QElapsedTimer czas;
        czas.start();
        QString komunikat;
        try {
            WypiszPodmioty(QStringLiteral("0123456789abcdef0123"), QStringLiteral("5260250274"));
        } catch (const PrzerwanePobieranieGUS &e) {
            komunikat = e.komunikat();
        }
        // The short limits are restored before any check can return from the function.
        KrotkieLimityCzasu();
        QVERIFY2(czas.elapsed() < 5000, qPrintable(QString::number(czas.elapsed())));
        QCOMPARE(napis, QStringLiteral("Proszę czekać\nPobieranie danych z rejestru GUS"));
        QCOMPARE(komunikat, QStringLiteral("Pobieranie danych z rejestru GUS zostało przerwane. Dane kontrahenta nie "
                                           "zostały zmienione."));
        // Only the hung login reached the server, with no search or logout after the stop, and the
        // wait window is gone.
        QCOMPARE(serwer->zapytania().size(), 1);
        QVERIFY(!BiezaceOknoOczekiwania());
    }

    void wartoscPola_data()
    {
        // Direct checks of WartoscPolaPodmiotu on the "Nazwa" field, with no server involved.
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("wartosc");
        QTest::newRow("bez encji") << "<dane><Nazwa>A B C</Nazwa></dane>" << "A B C";
        QTest::newRow("encje nazwane") << "<dane><Nazwa>&lt;A&gt; &amp; &quot;B&quot; &apos;C&apos;</Nazwa></dane>"
                                       << "<A> & \"B\" 'C'";
        // Decimal and hexadecimal character references decode alike.
        QTest::newRow("odwołania liczbowe") << "<dane><Nazwa>&#321;&#xF3;d&#378;</Nazwa></dane>" << "Łódź";
        // "&amp" without its semicolon is no entity and is left as written.
        QTest::newRow("niepoprawna encja zostaje") << "<dane><Nazwa>A &amp B</Nazwa></dane>" << "A &amp B";
        QTest::newRow("brak pola") << "<dane><Ulica>x</Ulica></dane>" << "";
    }
    void wartoscPola()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, wartosc);
        QCOMPARE(WartoscPolaPodmiotu(tekst, "Nazwa"), wartosc);
    }
};

QTEST_MAIN(TestRejestrGUS)
#include "tst_rejestrgus.moc"
