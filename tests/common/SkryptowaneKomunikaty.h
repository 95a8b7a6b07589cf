#pragma once
// Scripted answers to the message-box family for tests: while the object lives, every box is
// recorded and answered from the queue the test fills (an empty queue answers with the box's
// default button). The previous handler comes back on destruction.
#include "Uslugi/Komunikaty.h"

#include <QList>
#include <QQueue>
#include <QString>

struct ZapisanyKomunikat
{
    QString tekst, tytul;
    int flagi = 0;
};

class SkryptowaneKomunikaty
{
public:
    SkryptowaneKomunikaty();
    ~SkryptowaneKomunikaty();
    SkryptowaneKomunikaty(const SkryptowaneKomunikaty &) = delete;
    SkryptowaneKomunikaty &operator=(const SkryptowaneKomunikaty &) = delete;

    // The answer of the next box (1 OK, 6 Yes, 7 No).
    void odpowiedz(int wynik) { m_odpowiedzi.enqueue(wynik); }
    const QList<ZapisanyKomunikat> &komunikaty() const { return m_komunikaty; }
    int ile() const { return int(m_komunikaty.size()); }
    const ZapisanyKomunikat &ostatni() const { return m_komunikaty.constLast(); }
    void wyczysc() { m_komunikaty.clear(); }

private:
    QList<ZapisanyKomunikat> m_komunikaty;
    QQueue<int> m_odpowiedzi;
    ObslugaKomunikatow m_poprzednia;
};
