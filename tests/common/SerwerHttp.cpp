#include "SerwerHttp.h"

#include "Kursy/Pobieranie.h"
#include "Zewnetrzne/RejestrGUS.h"

#include <QMutexLocker>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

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

void BezBlokowania(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

struct Polaczenie
{
    QByteArray wejscie;
    QByteArray wyjscie;
    bool odpowiedziano = false;   // the request was read and the reply (if any) queued
    bool zamknijPoWyslaniu = false;
};

} // namespace

SerwerHttp::SerwerHttp()
{
    m_nasluch = socket(AF_INET, SOCK_STREAM, 0);
    if (m_nasluch < 0)
        throw std::runtime_error("socket");
    int tak = 1;
    setsockopt(m_nasluch, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(m_nasluch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_nasluch, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t dl = sizeof a;
    getsockname(m_nasluch, reinterpret_cast<sockaddr *>(&a), &dl);
    m_port = ntohs(a.sin_port);
    BezBlokowania(m_nasluch);
    if (pipe(m_budzik) != 0)
        throw std::runtime_error("pipe");
    m_watek = std::thread([this] { petla(); });
}

SerwerHttp::~SerwerHttp()
{
    const char z = 'x';
    [[maybe_unused]] ssize_t n = write(m_budzik[1], &z, 1);
    if (m_watek.joinable())
        m_watek.join();
    close(m_budzik[0]);
    close(m_budzik[1]);
    close(m_nasluch);
}

QString SerwerHttp::adres() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void SerwerHttp::ustaw(const QByteArray &cel, const OdpowiedzHttp &odpowiedz)
{
    QMutexLocker l(&m_mutex);
    m_mapa.insert(cel, odpowiedz);
}

void SerwerHttp::ustaw(const QByteArray &cel, int status, const QByteArray &tresc, const QByteArray &typ)
{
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
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({m_budzik[0], POLLIN, 0});
        fds.push_back({m_nasluch, POLLIN, 0});
        for (const auto &[fd, p] : polaczenia)
            fds.push_back({fd, short(POLLIN | (p.wyjscie.isEmpty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int k = accept(m_nasluch, nullptr, nullptr);
                if (k < 0)
                    break;
                BezBlokowania(k);
                polaczenia[k];
            }
        }
        std::vector<int> doZamkniecia;
        for (size_t i = 2; i < fds.size(); ++i) {
            const int fd = fds[i].fd;
            Polaczenie &p = polaczenia[fd];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                    doZamkniecia.push_back(fd);
                    continue;
                }
                if (n > 0 && !p.odpowiedziano)
                    p.wejscie.append(buf, n);
            }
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
                if (o.tryb == OdpowiedzHttp::Zawieszona)
                    continue;
                const bool head = z.metoda == "HEAD";
                const int status = head && o.statusHead ? o.statusHead : o.status;
                QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + OpisStatusu(status) + "\r\n";
                for (const auto &[nazwa, wartosc] : o.naglowki)
                    r += nazwa + ": " + wartosc + "\r\n";
                r += "Content-Length: " + QByteArray::number(o.tresc.size()) + "\r\n";
                r += "Connection: close\r\n\r\n";
                if (!head)
                    r += o.tryb == OdpowiedzHttp::Urwana ? o.tresc.left(o.tresc.size() / 2) : o.tresc;
                p.wyjscie = r;
                p.zamknijPoWyslaniu = true;
            }
            if (!p.wyjscie.isEmpty()) {
                const ssize_t n = send(fd, p.wyjscie.constData(), p.wyjscie.size(), MSG_NOSIGNAL);
                if (n > 0)
                    p.wyjscie.remove(0, n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    p.wyjscie.clear();
            }
            if (p.zamknijPoWyslaniu && p.wyjscie.isEmpty())
                doZamkniecia.push_back(fd);
        }
        for (int fd : doZamkniecia) {
            if (polaczenia.erase(fd))
                close(fd);
        }
    }
    for (const auto &[fd, p] : polaczenia)
        close(fd);
}

void BezProxy()
{
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");
}

void KrotkieLimityCzasu()
{
    LimitCzasuPolaczeniaMs = 1000;
    LimitCzasuPobieraniaMs = 1500;
    LimitCzasuPolaczeniaGUSMs = 1000;
    LimitCzasuGUSMs = 1500;
}
