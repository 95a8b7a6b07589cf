/*
 * Builds each test's database from a fixed seed script (company 7, contractor 50 with the given
 * names, account 5) followed by the class's own script, made fresh in init and dropped in cleanup.
 */
#include "TestFirmy.h"

#include "Ustawienia/Zmienne.h"

#include <QLocale>

namespace {

QString Tekst(const QString &t)
{
    // Empty becomes NULL; otherwise quoted with inner quotes doubled, so a'b becomes 'a''b'.
    return t.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TestFirmy::TestFirmy(const QString &skrypt, const QString &nazwa1, const QString &nazwa2)
    : m_skrypt(QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (7, 'Firma');\n"
                              "INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NAZWA2, IDFIRMA) VALUES (50, %1, %2, 7);\n"
                              "INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA, SALDOPOCZ,"
                              " METODA, KURSPOCZ, JEDNOSTKAPOCZ) VALUES (5, 7, 698582, 'Bank', '1', '2024-01-01', 0, 0,"
                              " 0, 1);\n")
                   .arg(Tekst(nazwa1), Tekst(nazwa2)) +
               skrypt)
{
}

TestFirmy::~TestFirmy() = default;

void TestFirmy::initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

void TestFirmy::init()
{
    m_dane = std::make_unique<DaneTestowe>(m_skrypt);
    // The current company must match the seeded FIRMA row.
    IDFirma = 7;
}

void TestFirmy::cleanup() { m_dane.reset(); }
