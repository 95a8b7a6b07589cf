/*
 * Runs a one-thread SMTP server for tests. The constructor loads an optional certificate into an
 * OpenSSL context, binds a loopback socket and starts petla, which accepts one connection at a
 * time and hands it to obsluz. obsluz speaks the dialogue through Kanal, a line reader and writer
 * that moves from the plain socket to TLS after STARTTLS. Messages, the connection count and
 * whether credentials came outside TLS are shared with the test thread under m_mutex.
 */
#include "SerwerSmtp.h"

#include <QMutexLocker>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace {

// One client connection, plain or inside TLS.
class Kanal
{
public:
    explicit Kanal(int fd) : m_fd(fd) {}
    // Only the TLS session is ended and freed; the descriptor stays open and is closed by petla
    // after obsluz returns.
    ~Kanal()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
    }
    bool tls() const { return m_ssl != nullptr; }
    // Bytes buffered before the handshake are dropped, so text sent in clear cannot be read as if
    // it came inside TLS; true only when SSL_accept completes.
    bool wlaczTls(SSL_CTX *ctx)
    {
        m_ssl = SSL_new(ctx);
        SSL_set_fd(m_ssl, m_fd);
        m_bufor.clear();
        return SSL_accept(m_ssl) == 1;
    }
    void wyslij(const QByteArray &d)
    {
        if (m_ssl)
            SSL_write(m_ssl, d.constData(), int(d.size()));
        else
            ::send(m_fd, d.constData(), size_t(d.size()), MSG_NOSIGNAL);
    }
    // One line without CR LF; false when the connection ended.
    bool linia(QByteArray &wynik)
    {
        for (;;) {
            const qsizetype k = m_bufor.indexOf("\r\n");
            if (k >= 0) {
                wynik = m_bufor.left(k);
                m_bufor.remove(0, k + 2);
                return true;
            }
            pollfd p{m_fd, POLLIN, 0};
            // Data OpenSSL has already decrypted is invisible to poll, so poll is skipped while
            // SSL_pending reports some; otherwise a silent peer ends the read after 10 s, as does
            // an error.
            if (!m_ssl || SSL_pending(m_ssl) == 0)
                if (poll(&p, 1, 10000) <= 0)
                    return false;
            char b[4096];
            const int n = m_ssl ? SSL_read(m_ssl, b, sizeof b) : int(::recv(m_fd, b, sizeof b, 0));
            if (n <= 0)
                return false;
            m_bufor.append(b, n);
        }
    }

private:
    int m_fd;
    SSL *m_ssl = nullptr;
    QByteArray m_bufor;
};

} // namespace

SerwerSmtp::SerwerSmtp(const QString &certyfikat, const QString &klucz)
{
    // An empty certificate leaves m_ctx null, so STARTTLS is never offered; a certificate or key
    // that fails to load throws.
    if (!certyfikat.isEmpty()) {
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certyfikat.toLocal8Bit().constData()) != 1
            || SSL_CTX_use_PrivateKey_file(ctx, klucz.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("SSL_CTX");
        m_ctx = ctx;
    }
    m_nasluch = socket(AF_INET, SOCK_STREAM, 0);
    int tak = 1;
    setsockopt(m_nasluch, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
    // The zeroed sin_port of 0 lets the system choose a free port, which getsockname then reads
    // back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_nasluch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_nasluch, 8) != 0)
        throw std::runtime_error("bind");
    socklen_t d = sizeof a;
    getsockname(m_nasluch, reinterpret_cast<sockaddr *>(&a), &d);
    m_port = ntohs(a.sin_port);
    if (pipe(m_budzik) != 0)
        throw std::runtime_error("pipe");
    m_watek = std::thread([this] { petla(); });
}

SerwerSmtp::~SerwerSmtp()
{
    // The byte on the pipe makes poll in petla return; joining before closing keeps the thread
    // from polling closed descriptors.
    const char c = 'x';
    (void)!write(m_budzik[1], &c, 1);
    m_watek.join();
    close(m_nasluch);
    close(m_budzik[0]);
    close(m_budzik[1]);
    if (m_ctx)
        SSL_CTX_free(static_cast<SSL_CTX *>(m_ctx));
}

QList<PocztaSmtp> SerwerSmtp::poczty() const
{
    QMutexLocker l(&m_mutex);
    return m_poczty;
}

int SerwerSmtp::polaczenia() const
{
    QMutexLocker l(&m_mutex);
    return m_polaczenia;
}

bool SerwerSmtp::hasloJawne() const
{
    QMutexLocker l(&m_mutex);
    return m_hasloJawne;
}

void SerwerSmtp::petla()
{
    for (;;) {
        pollfd p[2] = {{m_nasluch, POLLIN, 0}, {m_budzik[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0)
            continue;
        if (p[1].revents)
            return;
        if (p[0].revents & POLLIN) {
            const int fd = accept(m_nasluch, nullptr, nullptr);
            if (fd >= 0) {
                {
                    QMutexLocker l(&m_mutex);
                    ++m_polaczenia;
                }
                // Each client is served to its end before the next accept, so connections never
                // overlap.
                obsluz(fd);
                close(fd);
            }
        }
    }
}

void SerwerSmtp::obsluz(int fd)
{
    Kanal k(fd);
    k.wyslij("220 test ESMTP\r\n");
    PocztaSmtp poczta;
    QByteArray w;
    // Records whether the channel was already TLS when credentials came, and marks m_hasloJawne
    // when it was not.
    const auto zapiszAuth = [&](const QByteArray &u, const QByteArray &h) {
        poczta.uzytkownik = u;
        poczta.haslo = h;
        poczta.tlsPrzyUwierzytelnieniu = k.tls();
        if (!k.tls()) {
            QMutexLocker l(&m_mutex);
            m_hasloJawne = true;
        }
    };
    while (k.linia(w)) {
        const QByteArray g = w.toUpper();
        if (g.startsWith("EHLO") || g.startsWith("HELO")) {
            QByteArray o = "250-test\r\n";
            if (m_ctx && !k.tls())
                o += "250-STARTTLS\r\n";
            o += "250-AUTH PLAIN LOGIN\r\n250 SIZE 1000000\r\n";
            k.wyslij(o);
        } else if (g == "STARTTLS" && m_ctx && !k.tls()) {
            k.wyslij("220 Ready to start TLS\r\n");
            if (!k.wlaczTls(static_cast<SSL_CTX *>(m_ctx)))
                return;
        } else if (g.startsWith("AUTH PLAIN")) {
            // mid(10) skips the ten characters of AUTH PLAIN; with nothing after them the blob is
            // asked for with a 334 reply.
            QByteArray b64 = w.mid(10).trimmed();
            if (b64.isEmpty()) {
                k.wyslij("334 \r\n");
                if (!k.linia(b64))
                    return;
            }
            // The decoded blob is authzid NUL user NUL password, so parts 1 and 2 are user and
            // password; value gives an empty array for a missing part.
            const QList<QByteArray> czesci = QByteArray::fromBase64(b64).split('\0');
            zapiszAuth(czesci.value(1), czesci.value(2));
            k.wyslij("235 2.7.0 Authentication successful\r\n");
        } else if (g.startsWith("AUTH LOGIN")) {
            QByteArray u, h;
            QByteArray pierwsza = w.mid(10).trimmed();
            if (pierwsza.isEmpty()) {
                k.wyslij("334 VXNlcm5hbWU6\r\n");
                if (!k.linia(pierwsza))
                    return;
            }
            u = QByteArray::fromBase64(pierwsza);
            k.wyslij("334 UGFzc3dvcmQ6\r\n");
            if (!k.linia(h))
                return;
            zapiszAuth(u, QByteArray::fromBase64(h));
            k.wyslij("235 2.7.0 Authentication successful\r\n");
        } else if (g.startsWith("MAIL FROM:")) {
            // MAIL FROM: is 10 characters and RCPT TO: 8; the address is taken from w, not the
            // upper-cased g, so its case is kept.
            poczta.od = w.mid(10).trimmed();
            k.wyslij("250 OK\r\n");
        } else if (g.startsWith("RCPT TO:")) {
            poczta.do_ << w.mid(8).trimmed();
            k.wyslij("250 OK\r\n");
        } else if (g == "DATA") {
            k.wyslij("354 End data with <CR><LF>.<CR><LF>\r\n");
            QByteArray dane;
            // Dot-stuffing is undone: a lone dot ends the message and a line such as ..x becomes
            // .x; every kept line gets its CR LF back.
            while (k.linia(w)) {
                if (w == ".")
                    break;
                if (w.startsWith('.'))
                    w.remove(0, 1);
                dane += w + "\r\n";
            }
            poczta.dane = dane;
            {
                QMutexLocker l(&m_mutex);
                m_poczty << poczta;
            }
            k.wyslij("250 OK queued\r\n");
        } else if (g == "QUIT") {
            k.wyslij("221 Bye\r\n");
            return;
        } else {
            k.wyslij("250 OK\r\n");
        }
    }
}

// Runs openssl req for a self-signed certificate valid two days with an unencrypted key; the IP
// subjectAltName lets clients that check the host match 127.0.0.1. False when openssl cannot
// start, fails or runs over 60 s.
bool UtworzCertyfikatTestowy(const QString &folder, QString &certyfikat, QString &klucz)
{
    certyfikat = folder + QStringLiteral("/cert.pem");
    klucz = folder + QStringLiteral("/klucz.pem");
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), klucz, QStringLiteral("-out"), certyfikat,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
