#pragma once
// The error that ends a unit of work: a Polish message for the user and, when the database
// raised it, the engine's codes. A unit of work rolls its transaction back on it and the
// window shows komunikat(). The database wrapper (Baza) raises it for the engine's errors; the
// program's own rules raise what derives from it: a money value out of range
// (PrzepelnienieKwoty, Uslugi/Pieniadze.h), a conflict with another workstation, a refusal
// checked inside a unit of work. A catch of BladBazy therefore catches all of them.
#include <QByteArray>
#include <QString>

#include <exception>

// For an error of Firebird the message is TekstBleduBazy of its status (Baza/Baza.h): a Polish
// sentence naming the cause, then "Szczegóły: " and the engine's own text as one line cut to a
// readable length; the codes are the engine's (kodSql, kodGds) as they stand, so callers that
// test them are unaffected. The program's own errors carry no codes.
class BladBazy : public std::exception
{
public:
    explicit BladBazy(const QString &komunikat, int kodSql = 0, qint64 kodGds = 0)
        : m_komunikat(komunikat), m_what(komunikat.toUtf8()), m_kodSql(kodSql), m_kodGds(kodGds)
    {
    }
    const char *what() const noexcept override { return m_what.constData(); }
    QString komunikat() const { return m_komunikat; }
    int kodSql() const { return m_kodSql; }     // SQLCODE, 0 when unknown
    qint64 kodGds() const { return m_kodGds; }  // first isc_xxx error code, 0 when unknown

private:
    QString m_komunikat;
    QByteArray m_what;
    int m_kodSql;
    qint64 m_kodGds;
};
