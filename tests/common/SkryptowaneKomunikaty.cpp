/*
 * Installs a handler that records every box and answers from the queue, restoring the previous
 * handler when destroyed.
 */
#include "SkryptowaneKomunikaty.h"

SkryptowaneKomunikaty::SkryptowaneKomunikaty()
{
    m_poprzednia = UstawObslugeKomunikatow([this](const QString &tekst, const QString &tytul, int flagi) {
        m_komunikaty.append({tekst, tytul, flagi});
        return m_odpowiedzi.isEmpty() ? DomyslnaOdpowiedz(flagi) : m_odpowiedzi.dequeue();
    });
}

SkryptowaneKomunikaty::~SkryptowaneKomunikaty()
{
    UstawObslugeKomunikatow(std::move(m_poprzednia));
}
