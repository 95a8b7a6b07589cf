#include "SerwerHttp.h"

#include "SerwerSmtp.h"

#include "Kursy/Pobieranie.h"
#include "Zewnetrzne/RejestrGUS.h"

#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtGlobal>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Reason phrase for the status line; any other code gets "Status", which keeps the line well
// formed.
QByteArray OpisStatusu(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Non-blocking sockets make accept, recv and send return EAGAIN instead of stalling the single
// loop thread.
void BezBlokowania(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

struct Polaczenie
{
    // Bytes received until the blank line ending the headers; later bytes are dropped once
    // odpowiedziano is set.
    QByteArray wejscie;
    // The part of the reply not yet written; it shrinks as writes succeed.
    QByteArray wyjscie;
    bool odpowiedziano = false;   // the request was read and the reply (if any) queued
    bool zamknijPoWyslaniu = false;
    SSL *ssl = nullptr;           // over TLS
    bool uzgodnione = false;      // the TLS handshake is done
    bool chcePisac = false;       // TLS waits for the socket to take bytes
};

// Creates the certificate and key files in a temporary directory and throws if either step fails.
struct CertyfikatTestowy
{
    QTemporaryDir folder;
    QString certyfikat, klucz;
    CertyfikatTestowy()
    {
        if (!folder.isValid() || !UtworzCertyfikatTestowy(folder.path(), certyfikat, klucz))
            throw std::runtime_error("test certificate");
    }
};

const CertyfikatTestowy &Certyfikat()
{
    // A function-local static is built once on first use. Its directory lives until program exit,
    // so the file paths stay valid for every server.
    static const CertyfikatTestowy c;
    return c;
}

// TLS reads: everything there is now; false when the connection ended or failed.
bool CzytajTls(Polaczenie &p)
{
    for (;;) {
        char buf[4096];
        const int n = SSL_read(p.ssl, buf, sizeof buf);
        if (n > 0) {
            if (!p.odpowiedziano)
                p.wejscie.append(buf, n);
            continue;
        }
        // WANT_READ means the socket is drained for now. WANT_WRITE sets chcePisac so that poll
        // also waits for POLLOUT. Any other result, a clean close included, ends the connection.
        const int e = SSL_get_error(p.ssl, n);
        if (e == SSL_ERROR_WANT_READ)
            return true;
        if (e == SSL_ERROR_WANT_WRITE) {
            p.chcePisac = true;
            return true;
        }
        return false;
    }
}

} // namespace

QString PlikCaSerweraTestowego()
{
    return Certyfikat().certyfikat;
}

QString PlikKluczaSerweraTestowego()
{
    return Certyfikat().klucz;
}

SerwerHttp::SerwerHttp(bool tls)
{
    if (tls) {
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx
            || SSL_CTX_use_certificate_chain_file(ctx, PlikCaSerweraTestowego().toLocal8Bit().constData()) != 1
            || SSL_CTX_use_PrivateKey_file(ctx, PlikKluczaSerweraTestowego().toLocal8Bit().constData(),
                                           SSL_FILETYPE_PEM)
                   != 1)
            throw std::runtime_error("SSL_CTX");
        // Partial writes let SSL_write return after sending part of the data. A moving buffer lets
        // the retry pass a different pointer, which happens because wyjscie.remove shifts the
        // remaining bytes.
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        m_ctx = ctx;
        // OpenSSL writes to the socket with write(): a client that hung up must not end the test
        std::signal(SIGPIPE, SIG_IGN);
        // the program trusts the tests' certificate through its one variable
        qputenv("QX_CA", PlikCaSerweraTestowego().toLocal8Bit());
    }

    m_nasluch = socket(AF_INET, SOCK_STREAM, 0);
    if (m_nasluch < 0)
        throw std::runtime_error("socket");
    int tak = 1;
    setsockopt(m_nasluch, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back.
    a.sin_port = 0;
    if (bind(m_nasluch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_nasluch, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t dl = sizeof a;
    getsockname(m_nasluch, reinterpret_cast<sockaddr *>(&a), &dl);
    m_port = ntohs(a.sin_port);
    BezBlokowania(m_nasluch);
    // A byte written to this pipe wakes poll so that petla can stop.
    if (pipe(m_budzik) != 0)
        throw std::runtime_error("pipe");
    // The thread starts last, after every member it uses has been set.
    m_watek = std::thread([this] { petla(); });
}

SerwerHttp::~SerwerHttp()
{
    // Wakes the loop, which stops on any event on the pipe. The thread is joined before the
    // descriptors and the context are released, since it still uses them.
    const char z = 'x';
    [[maybe_unused]] ssize_t n = write(m_budzik[1], &z, 1);
    if (m_watek.joinable())
        m_watek.join();
    close(m_budzik[0]);
    close(m_budzik[1]);
    close(m_nasluch);
    if (m_ctx)
        SSL_CTX_free(static_cast<SSL_CTX *>(m_ctx));
}

QString SerwerHttp::adres() const
{
    // The scheme follows whether a TLS context was created.
    return (m_ctx ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_port);
}

void SerwerHttp::ustaw(const QByteArray &cel, const OdpowiedzHttp &odpowiedz)
{
    QMutexLocker l(&m_mutex);
    m_mapa.insert(cel, odpowiedz);
}

void SerwerHttp::ustaw(const QByteArray &cel, int status, const QByteArray &tresc, const QByteArray &typ)
{
    // Shorthand for a reply whose only header is Content-Type.
    OdpowiedzHttp o;
    o.status = status;
    o.tresc = tresc;
    o.naglowki.append(qMakePair(QByteArray("Content-Type"), typ));
    ustaw(cel, o);
}

void SerwerHttp::usun(const QByteArray &cel)
{
    QMutexLocker l(&m_mutex);
    m_mapa.remove(cel);
}

void SerwerHttp::wyczysc()
{
    QMutexLocker l(&m_mutex);
    m_mapa.clear();
}

QList<ZapytanieHttp> SerwerHttp::zapytania() const
{
    QMutexLocker l(&m_mutex);
    return m_zapytania;
}

QList<QByteArray> SerwerHttp::cele(const QByteArray &metoda) const
{
    QMutexLocker l(&m_mutex);
    QList<QByteArray> wynik;
    for (const ZapytanieHttp &z : m_zapytania)
        if (z.metoda == metoda)
            wynik.append(z.cel);
    return wynik;
}

void SerwerHttp::wyczyscZapytania()
{
    QMutexLocker l(&m_mutex);
    m_zapytania.clear();
}

// Returns a copy taken under the lock. An unregistered target gets 404 with a text/plain body.
OdpowiedzHttp SerwerHttp::odpowiedz(const QByteArray &cel) const
{
    QMutexLocker l(&m_mutex);
    const auto it = m_mapa.constFind(cel);
    if (it != m_mapa.constEnd())
        return *it;
    OdpowiedzHttp brak;
    brak.status = 404;
    brak.tresc = "Not Found";
    brak.naglowki.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return brak;
}

void SerwerHttp::zapisz(const ZapytanieHttp &z)
{
    QMutexLocker l(&m_mutex);
    m_zapytania.append(z);
}

void SerwerHttp::petla()
{
    std::map<int, Polaczenie> polaczenia;
    auto *ctx = static_cast<SSL_CTX *>(m_ctx);
    const auto zamknij = [&](int fd) {
        const auto it = polaczenia.find(fd);
        if (it == polaczenia.end())
            return;
        if (it->second.ssl) {
            SSL_shutdown(it->second.ssl);
            SSL_free(it->second.ssl);
        }
        polaczenia.erase(it);
        close(fd);
    };
    for (;;) {
        // The poll list is rebuilt on each pass: index 0 is the pipe, index 1 the listener, and
        // the rest are connections in map order.
        std::vector<pollfd> fds;
        fds.push_back({m_budzik[0], POLLIN, 0});
        fds.push_back({m_nasluch, POLLIN, 0});
        for (const auto &[fd, p] : polaczenia)
            fds.push_back({fd, short(POLLIN | (p.wyjscie.isEmpty() && !p.chcePisac ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            // Accepts until EAGAIN to drain the whole backlog. A new connection is polled from the
            // next pass, and its TLS handshake runs lazily there.
            for (;;) {
                const int k = accept(m_nasluch, nullptr, nullptr);
                if (k < 0)
                    break;
                BezBlokowania(k);
                Polaczenie &p = polaczenia[k];
                if (ctx) {
                    p.ssl = SSL_new(ctx);
                    SSL_set_fd(p.ssl, k);
                    SSL_set_accept_state(p.ssl);
                }
            }
        }
        std::vector<int> doZamkniecia;
        for (size_t i = 2; i < fds.size(); ++i) {
            const int fd = fds[i].fd;
            Polaczenie &p = polaczenia[fd];
            if (!fds[i].revents)
                continue;
            if (p.ssl) {
                // Cleared on each event and set again only if OpenSSL still needs the socket to be
                // writable.
                p.chcePisac = false;
                if (!p.uzgodnione) {
                    // A handshake that completes falls through to reading in the same pass. An
                    // incomplete one waits for the next event.
                    const int r = SSL_do_handshake(p.ssl);
                    if (r == 1) {
                        p.uzgodnione = true;
                    } else {
                        const int e = SSL_get_error(p.ssl, r);
                        if (e == SSL_ERROR_WANT_WRITE)
                            p.chcePisac = true;
                        else if (e != SSL_ERROR_WANT_READ)
                            doZamkniecia.push_back(fd);
                        continue;
                    }
                }
                if (!CzytajTls(p)) {
                    doZamkniecia.push_back(fd);
                    continue;
                }
            } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                // recv returning 0 means the peer closed. EAGAIN means no data, and the connection
                // stays open.
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                    doZamkniecia.push_back(fd);
                    continue;
                }
                if (n > 0 && !p.odpowiedziano)
                    p.wejscie.append(buf, n);
            }
            // The request is complete at the blank line and any body is ignored. The request line
            // gives the method and target, and header names are lowercased.
            const int koniec = p.wejscie.indexOf("\r\n\r\n");
            if (!p.odpowiedziano && koniec >= 0) {
                p.odpowiedziano = true;
                const QList<QByteArray> wiersze = p.wejscie.left(koniec).split('\n');
                ZapytanieHttp z;
                const QList<QByteArray> pierwszy = wiersze.value(0).trimmed().split(' ');
                z.metoda = pierwszy.value(0);
                z.cel = pierwszy.value(1);
                for (int w = 1; w < wiersze.size(); ++w) {
                    const int dw = wiersze[w].indexOf(':');
                    if (dw > 0)
                        z.naglowki.insert(wiersze[w].left(dw).trimmed().toLower(), wiersze[w].mid(dw + 1).trimmed());
                }
                zapisz(z);
                const OdpowiedzHttp o = odpowiedz(z.cel);
                // A suspended reply queues nothing and keeps the socket open, so the client waits
                // until its own timeout or until the server is destroyed.
                if (o.tryb == OdpowiedzHttp::Zawieszona)
                    continue;
                const bool head = z.metoda == "HEAD";
                const int status = head && o.statusHead ? o.statusHead : o.status;
                QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + OpisStatusu(status) + "\r\n";
                for (const auto &[nazwa, wartosc] : o.naglowki)
                    r += nazwa + ": " + wartosc + "\r\n";
                // Content-Length always counts the full body, so a Urwana reply is short. Example:
                // a 10-byte body declares 10, sends 5 bytes and closes. A HEAD reply declares the
                // length but sends no body.
                r += "Content-Length: " + QByteArray::number(o.tresc.size()) + "\r\n";
                r += "Connection: close\r\n\r\n";
                if (!head)
                    r += o.tryb == OdpowiedzHttp::Urwana ? o.tresc.left(o.tresc.size() / 2) : o.tresc;
                p.wyjscie = r;
                p.zamknijPoWyslaniu = true;
            }
            if (!p.wyjscie.isEmpty()) {
                if (p.ssl) {
                    // At most 1 MiB per SSL_write. On WANT_READ or WANT_WRITE the data stays
                    // queued for a retry; any other error discards it so the connection closes.
                    const int n = SSL_write(p.ssl, p.wyjscie.constData(), int(qMin<qsizetype>(p.wyjscie.size(), 1 << 20)));
                    if (n > 0) {
                        p.wyjscie.remove(0, n);
                    } else {
                        const int e = SSL_get_error(p.ssl, n);
                        if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ)
                            p.chcePisac = e == SSL_ERROR_WANT_WRITE;
                        else
                            p.wyjscie.clear();
                    }
                } else {
                    // MSG_NOSIGNAL keeps a client that hung up from raising SIGPIPE on a plain
                    // socket.
                    const ssize_t n = send(fd, p.wyjscie.constData(), p.wyjscie.size(), MSG_NOSIGNAL);
                    if (n > 0)
                        p.wyjscie.remove(0, n);
                    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                        p.wyjscie.clear();
                }
            }
            if (p.zamknijPoWyslaniu && p.wyjscie.isEmpty())
                doZamkniecia.push_back(fd);
        }
        // Connections are closed only after the scan, so entries in polaczenia are not erased
        // while the loop over fds still uses them.
        for (int fd : doZamkniecia)
            zamknij(fd);
    }
    // After a stop request every remaining connection is shut down and closed.
    while (!polaczenia.empty())
        zamknij(polaczenia.begin()->first);
}

void BezProxy()
{
    // "*" in both spellings of the variable excludes every host from proxying, so requests reach
    // the loopback server directly.
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");
}

void KrotkieLimityCzasu()
{
    // Short limits in milliseconds let tests of suspended or broken replies finish quickly.
    LimitCzasuPolaczeniaMs = 1000;
    LimitCzasuPobieraniaMs = 1500;
    LimitCzasuPolaczeniaGUSMs = 1000;
    LimitCzasuGUSMs = 1500;
}
