/*
 * Builds a plain-text e-mail and sends it over SMTP through libcurl. ZbudujWiadomosc assembles the
 * headers: non-ASCII header text goes through TekstNaglowka, and the windows-1250 body goes
 * through QuotedPrintable. WyslijEmail parses the recipients with Adresy and hands the finished
 * bytes to the transfer through the Zrodlo state and the Czytaj callback. The settings can come
 * from the environment through KonfiguracjaPocztyZSrodowiska. A failed transfer code is turned
 * into a Polish cause by PrzyczynaBleduPoczty for the error box.
 */
#include "Zewnetrzne/Poczta.h"

#include "Uslugi/Narzedzia.h"
#include "Uslugi/Cp1250.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/TransferSieciowy.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QStringList>

#include <curl/curl.h>

#include <algorithm>

namespace {

// Upload state for Czytaj: the finished message and how many of its bytes libcurl has already
// taken. libcurl keeps only a pointer to it, so it must outlive the transfer.
struct Zrodlo
{
    QByteArray dane;
    qsizetype pozycja = 0;
};

// libcurl read callback: copies at most rozmiar*ile bytes from the current position and advances
// it. Returning 0 tells libcurl the message is complete. With 10 bytes left and a 16-byte buffer
// it copies 10, and the next call returns 0.
size_t Czytaj(char *bufor, size_t rozmiar, size_t ile, void *uzytkownik)
{
    auto *z = static_cast<Zrodlo *>(uzytkownik);
    const qsizetype n = std::min<qsizetype>(qsizetype(rozmiar * ile), z->dane.size() - z->pozycja);
    if (n <= 0)
        return 0;
    memcpy(bufor, z->dane.constData() + z->pozycja, size_t(n));
    z->pozycja += n;
    return size_t(n);
}

QStringList Adresy(const QString &lista)
{
    QStringList wynik;
    // Recipients may be separated by commas or semicolons; empty pieces between doubled separators
    // are skipped.
    for (const QString &a : lista.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        QString t = a.trimmed();
        // "Name <addr>" keeps the address alone
        const int l = int(t.indexOf(QLatin1Char('<'))), p = int(t.lastIndexOf(QLatin1Char('>')));
        // Only a '<' followed later by a '>' counts, so "A <b>" gives "b". A text without brackets
        // is kept whole after trimming.
        if (l >= 0 && p > l)
            t = t.mid(l + 1, p - l - 1).trimmed();
        if (!t.isEmpty())
            wynik << t;
    }
    return wynik;
}

// A header text: as it is when plain ASCII, else an encoded word in windows-1250.
QByteArray TekstNaglowka(const QString &tekst)
{
    // Any control character or character outside printable ASCII switches the whole text to the
    // encoded form, so a header is never partly encoded.
    bool ascii = true;
    for (QChar z : tekst)
        if (z.unicode() < 32 || z.unicode() > 126)
            ascii = false;
    if (ascii)
        return tekst.toLatin1();
    QByteArray qp;
    for (char c : DoCp1250(tekst)) {
        const auto b = static_cast<unsigned char>(c);
        // Letters and digits pass through and a blank becomes '_'. Every other byte becomes '='
        // and two upper-case hex digits: byte 185 gives "=B9" and '?' gives "=3F", which keeps the
        // encoded word's own delimiters out of its text.
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            qp += char(b);
        else if (b == ' ')
            qp += '_';
        else
            qp += '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return "=?windows-1250?Q?" + qp + "?=";
}

} // namespace

bool KonfiguracjaPoczty::kompletna() const
{
    // The sender and the port are not checked here: the sender falls back to the user name, and
    // the port has a default.
    return !host.trimmed().isEmpty() && !uzytkownik.trimmed().isEmpty() && !haslo.trimmed().isEmpty()
           && !odbiorcy.trimmed().isEmpty();
}

KonfiguracjaPoczty KonfiguracjaPocztyZSrodowiska()
{
    KonfiguracjaPoczty k;
    k.host = qEnvironmentVariable("QX_SMTP_HOST");
    bool ok = false;
    // An unparsable, zero or out-of-range value such as "70000" leaves the default port in place.
    const uint port = qEnvironmentVariable("QX_SMTP_PORT").toUInt(&ok);
    if (ok && port > 0 && port < 65536)
        k.port = quint16(port);
    k.uzytkownik = qEnvironmentVariable("QX_SMTP_UZYTKOWNIK");
    k.haslo = qEnvironmentVariable("QX_SMTP_HASLO");
    k.nadawca = qEnvironmentVariable("QX_SMTP_NADAWCA");
    if (k.nadawca.isEmpty())
        k.nadawca = k.uzytkownik;
    k.odbiorcy = qEnvironmentVariable("QX_SMTP_ODBIORCY");
    return k;
}

QByteArray QuotedPrintable(const QByteArray &bajty)
{
    QByteArray wynik;
    // Characters on the current output line. Each piece is added whole, so a three-byte "=XX" is
    // never split by a soft break.
    int dlugosc = 0;
    const auto dopisz = [&](const QByteArray &kawalek) {
        // A soft break ('=' and CR LF) is inserted when the piece would push the line past 75
        // characters, so with its '=' a line stays within 76.
        if (dlugosc + kawalek.size() > 75) {
            wynik += "=\r\n";
            dlugosc = 0;
        }
        wynik += kawalek;
        dlugosc += int(kawalek.size());
    };
    for (qsizetype i = 0; i < bajty.size(); ++i) {
        const auto b = static_cast<unsigned char>(bajty.at(i));
        // Only a CR LF pair is a line break. A lone CR or LF falls to the last branch and is
        // encoded as "=0D" or "=0A".
        if (b == '\r' && i + 1 < bajty.size() && bajty.at(i + 1) == '\n') {
            // a blank before a line break would be lost in transport
            if (wynik.endsWith(' ') || wynik.endsWith('\t')) {
                // The trailing blank is taken back and re-added as its escape, and dopisz may
                // start a soft-broken line for it. Example: "a \r\n" becomes "a=20\r\n".
                const char ostatni = wynik.back();
                wynik.chop(1);
                --dlugosc;
                dopisz(ostatni == ' ' ? QByteArray("=20") : QByteArray("=09"));
            }
            wynik += "\r\n";
            // Both bytes of the pair are consumed, and the next line starts at length zero.
            dlugosc = 0;
            ++i;
        } else if ((b >= 33 && b <= 126 && b != '=') || b == ' ' || b == '\t') {
            // a dot that starts a line is safe in any case
            if (b == '.' && dlugosc == 0)
                dopisz("=2E");
            else
                dopisz(QByteArray(1, char(b)));
        } else {
            dopisz('=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0'));
        }
    }
    return wynik;
}

QByteArray ZbudujWiadomosc(const QString &odbiorcy, const QString &temat, const QString &tresc,
                           const QString &nazwaNadawcy, const QString &adresNadawcy, const QDateTime &chwila)
{
    // The C locale keeps the day and month names in English, whatever the system language.
    const QLocale c = QLocale::c();
    QByteArray w;
    // offsetFromUtc is in seconds; it becomes minutes and is written as ±HHMM. For example, 7200 s
    // gives "+0200", and -5400 s gives -90 minutes, "-0130".
    const int przesuniecie = chwila.offsetFromUtc() / 60;
    const int bez = przesuniecie < 0 ? -przesuniecie : przesuniecie;
    w += "Date: " + c.toString(chwila, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
         + (przesuniecie < 0 ? '-' : '+') + QByteArray::number(bez / 60).rightJustified(2, '0')
         + QByteArray::number(bez % 60).rightJustified(2, '0') + "\r\n";
    const QByteArray adres = '<' + adresNadawcy.trimmed().toLatin1() + '>';
    // With a blank display name the header is the bare bracketed address; otherwise the name goes
    // through TekstNaglowka first.
    w += "From: " + (nazwaNadawcy.trimmed().isEmpty() ? adres : TekstNaglowka(nazwaNadawcy) + ' ' + adres) + "\r\n";
    QByteArrayList do_;
    for (const QString &a : Adresy(odbiorcy))
        do_ << '<' + a.toLatin1() + '>';
    w += "To: " + do_.join(", ") + "\r\n";
    w += "Subject: " + TekstNaglowka(temat) + "\r\n";
    w += "MIME-Version: 1.0\r\n";
    w += "Content-Type: text/plain; charset=windows-1250\r\n";
    w += "Content-Transfer-Encoding: quoted-printable\r\n";
    w += "\r\n";
    QString cialo = tresc;
    // Line ends are first unified to LF (CR LF, then a lone CR), and then every LF becomes CR LF.
    // QuotedPrintable therefore sees only CR LF pairs and keeps them as hard breaks.
    cialo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cialo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    w += QuotedPrintable(DoCp1250(cialo));
    w += "\r\n";
    return w;
}

namespace {

// Why the transfer failed, in Polish, with libcurl's own text as a detail.
QString PrzyczynaBleduPoczty(int kod)
{
    QString przyczyna;
    // The codes are grouped into four causes; every other code falls to the default text.
    switch (CURLcode(kod)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        przyczyna = QStringLiteral("nie można połączyć się z serwerem poczty");
        break;
    case CURLE_USE_SSL_FAILED:
        przyczyna = QStringLiteral("serwer poczty nie zapewnia połączenia szyfrowanego, więc hasło nie zostało wysłane");
        break;
    case CURLE_LOGIN_DENIED:
        przyczyna = QStringLiteral("serwer poczty nie przyjął nazwy użytkownika lub hasła");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        przyczyna = QStringLiteral("nie można potwierdzić tożsamości serwera poczty (certyfikat)");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        przyczyna = QStringLiteral("połączenie z serwerem poczty zostało przerwane");
        break;
    default:
        przyczyna = QStringLiteral("serwer poczty odrzucił wiadomość");
        break;
    }
    return QStringLiteral("Wiadomość nie została wysłana: ") + przyczyna + QStringLiteral(".\r\nSzczegóły: ")
           + SkrocTekst(QString::fromUtf8(curl_easy_strerror(CURLcode(kod))));
}

} // namespace

bool WyslijEmail(const QString &odbiorcy, const QString &temat, const QString &tresc, const QString &host,
                 const QString &nazwaNadawcy, const QString &adresNadawcy, const QString &uzytkownik,
                 const QString &haslo, quint16 port, int trybUwierzytelniania)
{
    // Blank settings count as success without sending anything, so a caller without mail settings
    // sees no error.
    if (host.trimmed().isEmpty() || uzytkownik.trimmed().isEmpty() || haslo.trimmed().isEmpty()
        || odbiorcy.trimmed().isEmpty())
        return true;
    KursorOczekiwania kursor;
    bool udane = false, przerwane = false;
    CURLcode kod = CURLE_FAILED_INIT;
    TransferSieciowy t(TransferSieciowy::Rodzaj::Smtp,
                       QStringLiteral("smtp://") + QString::fromLatin1(QUrl::toPercentEncoding(host.trimmed(), ":[]"))
                           + QLatin1Char(':') + QString::number(port),
                       "QX_SMTP_CA");
    // Without a handle nothing is sent; kod stays CURLE_FAILED_INIT, and the error box reports it.
    if (CURL *c = t.uchwyt()) {
        Zrodlo zrodlo{ZbudujWiadomosc(odbiorcy, temat, tresc, nazwaNadawcy, adresNadawcy), 0};
        const QByteArray od = '<' + adresNadawcy.trimmed().toUtf8() + '>';
        const QByteArray uzyt = uzytkownik.toUtf8(), has = haslo.toUtf8();
        curl_slist *rcpt = nullptr;
        // Each parsed address is given to the server in angle brackets; an empty or unparsable
        // list leaves rcpt null.
        for (const QString &a : Adresy(odbiorcy))
            rcpt = curl_slist_append(rcpt, QByteArray('<' + a.toUtf8() + '>').constData());
        // Mode 1 sends no credentials and does not demand TLS. Every other value sets the user
        // name and password and requires TLS.
        if (trybUwierzytelniania != 1) {
            curl_easy_setopt(c, CURLOPT_USERNAME, uzyt.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, has.constData());
            // the password goes only inside TLS
            t.UstawWymaganeTls(true);
        } else {
            t.UstawWymaganeTls(false);
        }
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, od.constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, Czytaj);
        curl_easy_setopt(c, CURLOPT_READDATA, &zrodlo);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // With no recipient the transfer is not started, and the sending is reported as a send
        // error.
        if (rcpt) {
            // the sending beside the GUI thread: the wait window paints, its "Przerwij" ends it
            const CzekanieZOknem czekanie(QStringLiteral("Proszę czekać\nWysyłanie wiadomości e-mail"));
            kod = t.Wykonaj();
            przerwane = t.Przerwany();
        } else {
            kod = CURLE_SEND_ERROR;
        }
        // An aborted transfer is never a success, whatever code it ended with.
        udane = kod == CURLE_OK && !przerwane;
        // The handle is made to forget the list before the list is freed, so it holds no pointer
        // to freed memory.
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
        curl_slist_free_all(rcpt);
    }
    // An abort gets an information box rather than the error box with a cause.
    if (!udane && przerwane)
        KomunikatInformacja(QStringLiteral("Wysyłka powiadomienia e-mail została przerwana: wiadomość nie została "
                                           "wysłana."));
    else if (!udane)
        KomunikatBlad(QStringLiteral("Wysyłka powiadomienia e-mail zakończona niepowodzeniem\r\n")
                      + PrzyczynaBleduPoczty(kod));
    return udane;
}
