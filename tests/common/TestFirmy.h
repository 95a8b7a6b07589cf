#pragma once
// The frame of the tests of one company's documents, settlements and currency account: every
// test function starts on a fresh database of its own holding company 7 (the current company),
// its contractor 50, its EUR account 5 opened on 1 January 2024 and the test class's own rows,
// under the Polish locale.
#include "DaneTestowe.h"
#include "Uslugi/Typy.h"

#include <QObject>
#include <QString>

#include <memory>

inline constexpr int Euro = 698582;

// Whole units and hundredths as Money: Z(4, 25) is 4,25.
constexpr Money Z(qint64 zlote, qint64 grosze = 0) { return zlote * SkalaKwoty + grosze * 100; }

class TestFirmy : public QObject
{
    Q_OBJECT

protected:
    // `skrypt`: the class's own rows, run after the company's; the contractor's names (NAZWA2
    // NULL when empty).
    explicit TestFirmy(const QString &skrypt, const QString &nazwa1 = QStringLiteral("Kontrahent"),
                       const QString &nazwa2 = QString());
    ~TestFirmy() override;

    Baza &b() { return m_dane->baza(); }
    DaneTestowe &dane() { return *m_dane; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    QString m_skrypt;
    std::unique_ptr<DaneTestowe> m_dane;
};
