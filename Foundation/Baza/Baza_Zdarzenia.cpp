// Database events: one listener per attachment holding the names of all its subscriptions;
// Firebird's callback thread hands each delivery to the Qt main thread.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace Firebird;
using namespace BazaWewn;

namespace {

// Firebird takes at most this many names in one event request.
constexpr int NajwiecejNazw = 15;

quint32 Licznik(const QByteArray &b, int poz)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + poz;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void DopiszLicznik(QByteArray &b, quint32 n)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((n >> (8 * i)) & 0xFF));
}

} // namespace

// The listener of one attachment: one event request with the names of every subscription.
class NasluchBazy
{
public:
    explicit NasluchBazy(Baza &baza) : m_baza(baza) {}
    ~NasluchBazy() { Anuluj(); }
    NasluchBazy(const NasluchBazy &) = delete;
    NasluchBazy &operator=(const NasluchBazy &) = delete;

    // Adds a subscription (queuing the request again when it brings a new name); throws
    // BladBazy and leaves everything as it was when the request cannot be queued.
    void Dodaj(ZdarzeniaBazy *z);
    // Takes a subscription away; true when no subscription is left (the listener may go).
    bool Usun(ZdarzeniaBazy *z);
    bool Aktywny() const { return m_events != nullptr; }
    QStringList Znane() const;

private:
    class Wywolanie;
    struct Nazwa
    {
        QString nazwa;
        QByteArray utf8;
        quint32 licznik = 0;
        bool znany = false; // the count has arrived (the first delivery of the name)
    };

    // The names of the subscriptions, each once, keeping what is known of their counts.
    std::vector<Nazwa> NazwySubskrypcji(const std::vector<ZdarzeniaBazy *> &subskrypcje) const;
    // Cancels the request and queues one for m_nazwy with the counts last seen.
    void Kolejkuj();
    void Anuluj();
    void Dostarczono(quint64 numer, const QByteArray &wynik);

    Baza &m_baza;
    QObject m_znacznik; // lives as long as the listener: a delivery queued to the main thread checks it
    std::vector<ZdarzeniaBazy *> m_subskrypcje;
    std::vector<Nazwa> m_nazwy;
    QByteArray m_blok; // the event parameter block of the request
    IEvents *m_events = nullptr;
    Wywolanie *m_wywolanie = nullptr;
    quint64 m_numer = 0; // of the request queued last
};

// The callback object that Firebird holds for one request; it may outlive the request while
// Firebird still keeps a reference, and then delivers nowhere.
class NasluchBazy::Wywolanie : public IEventCallbackImpl<Wywolanie, CheckStatusWrapper>
{
public:
    Wywolanie(NasluchBazy *cel, quint64 numer) : m_cel(cel), m_numer(numer) {}

    void Odlacz()
    {
        std::lock_guard<std::mutex> blokada(m_mutex);
        m_cel = nullptr;
    }

    // Firebird's thread
    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        std::lock_guard<std::mutex> blokada(m_mutex);
        QCoreApplication *aplikacja = QCoreApplication::instance();
        if (!m_cel || length == 0 || !events || !aplikacja)
            return;
        const QByteArray wynik(reinterpret_cast<const char *>(events), int(length));
        NasluchBazy *cel = m_cel;
        const quint64 numer = m_numer;
        // queued to the main thread, where it finds the listener gone when it went first: the
        // listener calls Odlacz before it goes, so while this holds the mutex it is there. The
        // application object receives the call: a listener may go while it handles a delivery.
        const QPointer<QObject> znacznik(&cel->m_znacznik);
        QMetaObject::invokeMethod(
            aplikacja,
            [znacznik, cel, numer, wynik] {
                if (znacznik)
                    cel->Dostarczono(numer, wynik);
            },
            Qt::QueuedConnection);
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

private:
    std::atomic<int> m_licznik{1};
    std::mutex m_mutex;
    NasluchBazy *m_cel;
    const quint64 m_numer;
};

std::vector<NasluchBazy::Nazwa> NasluchBazy::NazwySubskrypcji(const std::vector<ZdarzeniaBazy *> &subskrypcje) const
{
    std::vector<Nazwa> nazwy;
    for (const ZdarzeniaBazy *z : subskrypcje)
        for (const QString &n : z->m_nazwy) {
            if (std::any_of(nazwy.begin(), nazwy.end(), [&n](const Nazwa &x) { return x.nazwa == n; }))
                continue;
            const auto byla = std::find_if(m_nazwy.begin(), m_nazwy.end(), [&n](const Nazwa &x) { return x.nazwa == n; });
            if (byla != m_nazwy.end())
                nazwy.push_back(*byla);
            else
                nazwy.push_back({n, n.toUtf8().left(255)});
        }
    return nazwy;
}

void NasluchBazy::Dodaj(ZdarzeniaBazy *z)
{
    std::vector<ZdarzeniaBazy *> subskrypcje = m_subskrypcje;
    subskrypcje.push_back(z);
    std::vector<Nazwa> nazwy = NazwySubskrypcji(subskrypcje);
    if (int(nazwy.size()) > NajwiecejNazw)
        throw BladBazy(QStringLiteral("Nasłuch zdarzeń bazy danych obejmuje od 1 do 15 nazw."));
    const bool nowe = nazwy.size() != m_nazwy.size() || !m_events;
    if (nowe) {
        std::vector<Nazwa> poprzednie = std::move(m_nazwy);
        m_nazwy = std::move(nazwy);
        try {
            Kolejkuj();
        } catch (...) {
            m_nazwy = std::move(poprzednie);
            try {
                if (!m_nazwy.empty())
                    Kolejkuj();
            } catch (const BladBazy &) {
                // the listener stays stopped, as the attachment is
            }
            throw;
        }
    }
    m_subskrypcje = std::move(subskrypcje);
}

bool NasluchBazy::Usun(ZdarzeniaBazy *z)
{
    m_subskrypcje.erase(std::remove(m_subskrypcje.begin(), m_subskrypcje.end(), z), m_subskrypcje.end());
    if (m_subskrypcje.empty()) {
        Anuluj();
        m_nazwy.clear();
        return true;
    }
    std::vector<Nazwa> nazwy = NazwySubskrypcji(m_subskrypcje);
    if (nazwy.size() != m_nazwy.size()) {
        m_nazwy = std::move(nazwy);
        try {
            if (m_baza.m_att)
                Kolejkuj();
        } catch (const BladBazy &b) {
            qWarning("Firebird: ponowne zgłoszenie nasłuchu zdarzeń: %s", b.what());
        }
    }
    return false;
}

QStringList NasluchBazy::Znane() const
{
    QStringList znane;
    if (m_events)
        for (const Nazwa &n : m_nazwy)
            if (n.znany)
                znane << n.nazwa;
    return znane;
}

void NasluchBazy::Anuluj()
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

void NasluchBazy::Kolejkuj()
{
    Anuluj();
    if (!m_baza.m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    // the event parameter block: version 1, then for each name its length, the name and the
    // count last seen (0 for a name not yet known: delivered at once with its count)
    m_blok.clear();
    m_blok.append(char(1));
    for (const Nazwa &n : m_nazwy) {
        m_blok.append(char(n.utf8.size()));
        m_blok.append(n.utf8);
        DopiszLicznik(m_blok, n.znany ? n.licznik : 0);
    }
    m_wywolanie = new Wywolanie(this, ++m_numer);
    Status st;
    try {
        m_events = m_baza.m_att->queEvents(&st, m_wywolanie, unsigned(m_blok.size()),
                                           reinterpret_cast<const unsigned char *>(m_blok.constData()));
    } catch (const FbException &e) {
        m_events = nullptr;
        m_wywolanie->Odlacz();
        m_wywolanie->release();
        m_wywolanie = nullptr;
        Rzuc(e);
    }
}

void NasluchBazy::Dostarczono(quint64 numer, const QByteArray &wynik)
{
    // a delivery of a request cancelled meanwhile: the request queued since has the counts
    // this one would have updated, so whatever it brought comes again
    if (numer != m_numer || !m_events || wynik.size() != m_blok.size())
        return;
    // this request is done: release it and compare the counts with those last seen
    m_events->release();
    m_events = nullptr;
    QStringList zaszle;
    int poz = 1;
    for (Nazwa &n : m_nazwy) {
        poz += 1 + int(static_cast<unsigned char>(m_blok[poz]));
        const quint32 licznik = Licznik(wynik, poz);
        if (n.znany && licznik > n.licznik)
            zaszle << n.nazwa;
        n.licznik = licznik;
        n.znany = true;
        poz += 4;
    }
    try {
        Kolejkuj();
    } catch (const BladBazy &b) {
        qWarning("Firebird: ponowne zgłoszenie nasłuchu zdarzeń: %s", b.what());
    }
    if (zaszle.isEmpty())
        return;
    // the subscriptions' handlers may end subscriptions, this listener with them: from here on
    // only what is copied
    QList<QPointer<ZdarzeniaBazy>> odbiorcy;
    for (ZdarzeniaBazy *z : m_subskrypcje)
        odbiorcy << z;
    for (const QString &n : std::as_const(zaszle))
        for (const QPointer<ZdarzeniaBazy> &z : std::as_const(odbiorcy))
            if (z && z->m_subskrybowane && z->m_nazwy.contains(n))
                emit z->Zdarzenie(n);
}

// ---------------------------------------------------------------------------------------------
ZdarzeniaBazy::ZdarzeniaBazy(Baza &baza, const QStringList &nazwy, QObject *rodzic)
    : QObject(rodzic), m_baza(&baza)
{
    for (const QString &n : nazwy)
        if (!m_nazwy.contains(n))
            m_nazwy << n;
    if (m_nazwy.isEmpty() || m_nazwy.size() > NajwiecejNazw)
        throw BladBazy(QStringLiteral("Nasłuch zdarzeń bazy danych obejmuje od 1 do 15 nazw."));
    if (!baza.m_att)
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    const bool nowy = !baza.m_nasluch;
    if (nowy)
        baza.m_nasluch = new NasluchBazy(baza);
    try {
        baza.m_nasluch->Dodaj(this);
    } catch (...) {
        if (nowy) {
            delete baza.m_nasluch;
            baza.m_nasluch = nullptr;
        }
        throw;
    }
    m_subskrybowane = true;
    baza.m_zdarzenia.push_back(this);
}

ZdarzeniaBazy::~ZdarzeniaBazy()
{
    Zatrzymaj();
    if (m_baza) {
        auto &v = m_baza->m_zdarzenia;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void ZdarzeniaBazy::Zatrzymaj()
{
    if (!m_subskrybowane)
        return;
    m_subskrybowane = false;
    if (m_baza && m_baza->m_nasluch && m_baza->m_nasluch->Usun(this)) {
        delete m_baza->m_nasluch;
        m_baza->m_nasluch = nullptr;
    }
}

bool ZdarzeniaBazy::Aktywne() const
{
    return m_subskrybowane && m_baza && m_baza->m_nasluch && m_baza->m_nasluch->Aktywny();
}

QStringList ZdarzeniaBazy::Nasluchiwane(const Baza &baza)
{
    return baza.m_nasluch ? baza.m_nasluch->Znane() : QStringList();
}
