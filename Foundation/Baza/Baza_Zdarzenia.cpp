// Database events: Firebird's callback thread hands each delivery to the Qt main thread.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <mutex>

using namespace Firebird;
using namespace BazaWewn;

// The callback object that Firebird holds; it outlives the listener when Firebird still
// keeps a reference, and then delivers nowhere.
class ZdarzeniaWywolanie : public IEventCallbackImpl<ZdarzeniaWywolanie, CheckStatusWrapper>
{
public:
    explicit ZdarzeniaWywolanie(ZdarzeniaBazy *cel) : m_cel(cel) {}

    void Odlacz()
    {
        std::lock_guard<std::mutex> blokada(m_mutex);
        m_cel = nullptr;
    }

    // Firebird's thread
    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        std::lock_guard<std::mutex> blokada(m_mutex);
        if (!m_cel || length == 0 || !events)
            return;
        const QByteArray wynik(reinterpret_cast<const char *>(events), int(length));
        ZdarzeniaBazy *cel = m_cel;
        // queued to the listener's thread; dropped by Qt when the listener is destroyed first
        QMetaObject::invokeMethod(
            cel, [cel, wynik] { Dostarcz(cel, wynik); }, Qt::QueuedConnection);
    }

    void addRef() override { ++m_licznik; }
    int release() override
    {
        if (--m_licznik == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    static void Dostarcz(ZdarzeniaBazy *cel, const QByteArray &wynik);

private:
    std::atomic<int> m_licznik{1};
    std::mutex m_mutex;
    ZdarzeniaBazy *m_cel;
};

namespace {

// Event parameter block: version 1, then for each name its length, the name and a 32-bit count.
QByteArray BlokZdarzen(const QStringList &nazwy)
{
    QByteArray b;
    b.append(char(1));
    for (const QString &n : nazwy) {
        const QByteArray u = n.toUtf8().left(255);
        b.append(char(u.size()));
        b.append(u);
        b.append(4, char(0));
    }
    return b;
}

quint32 Licznik(const QByteArray &b, int poz)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + poz;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

void ZdarzeniaWywolanie::Dostarcz(ZdarzeniaBazy *cel, const QByteArray &wynik)
{
    cel->Dostarczono(wynik);
}

ZdarzeniaBazy::ZdarzeniaBazy(Baza &baza, const QStringList &nazwy, QObject *rodzic)
    : QObject(rodzic), m_baza(&baza), m_nazwy(nazwy)
{
    if (nazwy.isEmpty() || nazwy.size() > 15)
        throw BladBazy(QStringLiteral("Nasłuch zdarzeń bazy danych obejmuje od 1 do 15 nazw."));
    if (!baza.m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    m_bufor = BlokZdarzen(nazwy);
    baza.m_zdarzenia.push_back(this);
    try {
        Kolejkuj();
    } catch (...) {
        auto &v = baza.m_zdarzenia;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        throw;
    }
}

ZdarzeniaBazy::~ZdarzeniaBazy()
{
    Zatrzymaj();
    if (m_baza) {
        auto &v = m_baza->m_zdarzenia;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void ZdarzeniaBazy::Kolejkuj()
{
    if (!m_baza || !m_baza->m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    if (!m_wywolanie)
        m_wywolanie = new ZdarzeniaWywolanie(this);
    Status st;
    try {
        m_events = m_baza->m_att->queEvents(&st, m_wywolanie, unsigned(m_bufor.size()),
                                            reinterpret_cast<const unsigned char *>(m_bufor.constData()));
    } catch (const FbException &e) {
        m_events = nullptr;
        Rzuc(e);
    }
}

void ZdarzeniaBazy::Zatrzymaj()
{
    if (m_events) {
        Status st;
        try {
            m_events->cancel(&st);
        } catch (const FbException &) {
            m_events->release();
        }
        m_events = nullptr;
    }
    if (m_wywolanie) {
        m_wywolanie->Odlacz();
        m_wywolanie->release();
        m_wywolanie = nullptr;
    }
}

void ZdarzeniaBazy::Dostarczono(const QByteArray &wynik)
{
    if (!m_events || wynik.size() != m_bufor.size())
        return;
    // this request is done: release it and compare the counts with those last seen
    m_events->release();
    m_events = nullptr;
    QStringList zaszle;
    int poz = 1;
    for (const QString &n : std::as_const(m_nazwy)) {
        poz += 1 + int(static_cast<unsigned char>(m_bufor[poz]));
        if (Licznik(wynik, poz) > Licznik(m_bufor, poz))
            zaszle << n;
        poz += 4;
    }
    m_bufor = wynik;
    const bool pierwsze = m_pierwsze;
    m_pierwsze = false;
    try {
        if (m_baza && m_baza->m_att)
            Kolejkuj();
    } catch (const BladBazy &b) {
        qWarning("Firebird: ponowne zgłoszenie nasłuchu zdarzeń: %s", b.what());
    }
    if (pierwsze)
        return; // the counts as they were when listening began
    for (const QString &n : std::as_const(zaszle))
        emit Zdarzenie(n);
}
