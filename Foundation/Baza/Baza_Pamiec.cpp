// The prepared statements an attachment keeps between its queries, and their age.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

using namespace Firebird;
using namespace BazaWewn;

void BazaWewn::Zwolnij(Przygotowana &p)
{
    if (p.metaWe) {
        p.metaWe->release();
        p.metaWe = nullptr;
    }
    if (p.metaWy) {
        p.metaWy->release();
        p.metaWy = nullptr;
    }
    if (p.stmt) {
        Status st;
        try {
            p.stmt->free(&st);
        } catch (const FbException &) {
            p.stmt->release();
        }
        p.stmt = nullptr;
    }
}

int Zapytanie::BezczynnoscPamieciMs = 2000;
int Zapytanie::WiekInstrukcjiMs = 3000;

qint64 BazaWewn::ZegarMs()
{
    static const QElapsedTimer zegar = [] {
        QElapsedTimer z;
        z.start();
        return z;
    }();
    return zegar.elapsed();
}

bool BazaWewn::Postarzala(qint64 urodzona, qint64 teraz, qint64 wiek) { return teraz - urodzona >= wiek; }

PamiecInstrukcji::PamiecInstrukcji(Baza &baza) : m_baza(&baza) {}

PamiecInstrukcji::~PamiecInstrukcji() { Wyczysc(); }

bool PamiecInstrukcji::WyczyscPoBezczynnosci()
{
    // a pause in the work ends its run: what another attachment changed meanwhile is prepared anew
    if (!m_uzyte.isValid() || m_uzyte.elapsed() < Zapytanie::BezczynnoscPamieciMs)
        return false;
    Wyczysc();
    return true;
}

void PamiecInstrukcji::Odnow()
{
    // Not only the statement that has reached its age: a busy attachment whose statements each
    // went at its own moment would always hold one of them, and another attachment's DROP INDEX
    // would wait for ever. Those at least half as old go with it; what is prepared again after
    // this moment ages together.
    const qint64 teraz = ZegarMs();
    const qint64 polowa = Zapytanie::WiekInstrukcjiMs / 2;
    m_przeglad = teraz;
    for (size_t i = m_wpisy.size(); i-- > 0;)
        if (Postarzala(m_wpisy[i].urodzona, teraz, polowa)) {
            Zwolnij(m_wpisy[i]);
            m_wpisy.erase(m_wpisy.begin() + qsizetype(i));
        }
    for (Transakcja *t : m_baza->m_transakcje)
        for (Zapytanie *q : t->m_zapytania)
            q->UwolnijStarsza(polowa);
}

void PamiecInstrukcji::OdnowJesliTrzeba()
{
    // a look at most every quarter of a second: the statements kept are many
    const qint64 teraz = ZegarMs();
    if (teraz - m_przeglad < 250)
        return;
    m_przeglad = teraz;
    for (const Przygotowana &p : m_wpisy)
        if (Postarzala(p.urodzona, teraz, Zapytanie::WiekInstrukcjiMs)) {
            Odnow();
            return;
        }
}

qint64 PamiecInstrukcji::NastepnyTermin() const
{
    qint64 termin = -1;
    auto wczesniej = [&termin](qint64 t) {
        if (termin < 0 || t < termin)
            termin = t;
    };
    if (!m_wpisy.empty() && m_uzyte.isValid())
        wczesniej(ZegarMs() + std::max<qint64>(0, Zapytanie::BezczynnoscPamieciMs - m_uzyte.elapsed()));
    for (const Przygotowana &p : m_wpisy)
        wczesniej(p.urodzona + Zapytanie::WiekInstrukcjiMs);
    for (const Transakcja *t : m_baza->m_transakcje)
        for (const Zapytanie *q : t->m_zapytania)
            if (q->m_stmt && !q->m_rs)
                wczesniej(q->m_urodzona + Zapytanie::WiekInstrukcjiMs);
    return termin;
}

void PamiecInstrukcji::Pilnuj()
{
    // a timer running checks again when it fires (it fires no later than anything it watches
    // can come due: the limits only grow by a change of their settings)
    if (m_zegar && m_zegar->isActive() && m_terminZegara <= ZegarMs() + std::min(Zapytanie::BezczynnoscPamieciMs,
                                                                                  Zapytanie::WiekInstrukcjiMs))
        return;
    // only where events run (a thread without them frees at its next statement)
    if (!m_zegar && (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()))
        return;
    if (!m_zegar) {
        m_zegar = std::make_unique<QTimer>();
        m_zegar->setSingleShot(true);
        QObject::connect(m_zegar.get(), &QTimer::timeout, m_zegar.get(), [this] {
            m_terminZegara = -1;
            WyczyscPoBezczynnosci();
            const qint64 termin = NastepnyTermin();
            if (termin >= 0 && termin <= ZegarMs())
                Odnow();
            Pilnuj();
        });
    }
    const qint64 termin = NastepnyTermin();
    if (termin < 0) {
        m_zegar->stop();
        m_terminZegara = -1;
        return;
    }
    m_terminZegara = termin;
    m_zegar->start(int(std::clamp<qint64>(termin - ZegarMs(), 0, 24 * 3600 * 1000)) + 1);
}

bool PamiecInstrukcji::Wez(const QByteArray &sql, size_t skrot, Przygotowana &p)
{
    WyczyscPoBezczynnosci();
    OdnowJesliTrzeba();
    m_uzyte.start();
    // the most recent first: a statement let go of a moment ago is the likeliest to be asked for
    for (size_t i = m_wpisy.size(); i-- > 0;) {
        Przygotowana &w = m_wpisy[i];
        if (w.skrot == skrot && w.sql == sql) {
            if (Postarzala(w.urodzona, ZegarMs(), Zapytanie::WiekInstrukcjiMs)) {
                Odnow(); // this one among them
                return false;
            }
            p = std::move(w);
            m_wpisy.erase(m_wpisy.begin() + qsizetype(i));
            return true;
        }
    }
    return false;
}

void PamiecInstrukcji::Oddaj(Przygotowana &&p)
{
    // nothing taken or let go of for the idle time: this statement was taken or prepared before
    // the pause and held over it; neither it nor the others are kept for the next run
    if (WyczyscPoBezczynnosci() || Postarzala(p.urodzona, ZegarMs(), Zapytanie::WiekInstrukcjiMs)) {
        Zwolnij(p);
        return;
    }
    OdnowJesliTrzeba();
    m_uzyte.start();
    m_wpisy.push_back(std::move(p));
    if (m_wpisy.size() > size_t(Zapytanie::LimitZachowanych)) {
        Zwolnij(m_wpisy.front());
        m_wpisy.erase(m_wpisy.begin());
    }
    Pilnuj();
}

void PamiecInstrukcji::Wyczysc()
{
    std::vector<Przygotowana> wpisy;
    wpisy.swap(m_wpisy);
    for (Przygotowana &p : wpisy)
        Zwolnij(p);
}

void Baza::ZwolnijPrzygotowane()
{
    if (m_pamiec)
        m_pamiec->Wyczysc();
}

int Baza::LiczbaPrzygotowanych() const { return m_pamiec ? m_pamiec->Liczba() : 0; }

