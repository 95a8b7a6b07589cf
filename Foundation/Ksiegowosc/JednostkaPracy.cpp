/*
 * Resolves the data module's connection and carries out the unit of work: the constructor either
 * borrows the caller's transaction or opens its own at once, and Zatwierdz commits only the own
 * one.
 */
#include "Ksiegowosc/JednostkaPracy.h"

#include "Baza/DM.h"

Baza &BazaDanych()
{
    if (!DataModule1 || !DataModule1->IBDatabase1.Polaczona())
        throw BladBazy(QStringLiteral("Brak połączenia z bazą danych."));
    return DataModule1->IBDatabase1;
}

JednostkaPracy::JednostkaPracy(Transakcja *transakcjaWywolujacego, const OpcjeTransakcji &opcje)
    : m_tr(transakcjaWywolujacego)
{
    if (!m_tr) {
        m_wlasna = std::make_unique<Transakcja>(BazaDanych(), opcje);
        m_tr = m_wlasna.get();
    }
}

JednostkaPracy::~JednostkaPracy() = default; // an own transaction not committed rolls back

void JednostkaPracy::Zatwierdz()
{
    if (m_wlasna)
        m_wlasna->Commit();
}
