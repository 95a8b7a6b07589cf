/*
 * Builds a text description of a Firebird database's user schema from its system tables, in one
 * read-only transaction, and compares two such descriptions as multisets of lines. Each query runs
 * through Wiersze. The earlier queries fill lookup tables (index segments, index descriptions,
 * referential rules, NOT NULL column names) that later queries read, so the order of the queries
 * matters. Ogolna replaces the numeric suffix of engine-generated names with an asterisk. The
 * lines are sorted at the end, so the order in which they were produced does not show.
 */
#include "OpisSchematu.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

namespace {

QString Ogolna(QString nazwa)
{
    // Only a whole name made of a listed prefix followed by digits is generalised: INTEG_12
    // becomes INTEG_*, while INTEG_12A or PK_REJESTR stays as it is. The name is trimmed first so
    // that trailing spaces cannot block the match.
    static const QRegularExpression generowana(QStringLiteral("^(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$)\\d+$"));
    nazwa = nazwa.trimmed();
    const QRegularExpressionMatch m = generowana.match(nazwa);
    return m.hasMatch() ? m.captured(1) + QLatin1Char('*') : nazwa;
}

template <typename F>
void Wiersze(Transakcja &tr, const QString &sql, F f)
{
    // Opens the query, hands each row to f in turn, then closes it; every query here runs in the
    // same transaction tr.
    Zapytanie q(tr, sql);
    q.Otworz();
    while (!q.Eof()) {
        f(q);
        q.Nastepny();
    }
    q.Zamknij();
}

// Appended to a query whose table has the alias X, this keeps only rows belonging to user tables
// (system flag null or 0).
const QString Uzytkownika = QStringLiteral(
    " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = X.RDB$RELATION_NAME WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0");

} // namespace

QStringList OpisSchematu(Baza &baza)
{
    QStringList opis;
    Transakcja tr(baza, OpcjeTransakcji::TylkoOdczyt());

    // Each index's column names are appended in the query's position order, so an index on
    // IDREJESTR then NUMER later joins to "IDREJESTR,NUMER".
    QMap<QString, QStringList> segmenty;
    Wiersze(tr,
            QStringLiteral("SELECT RDB$INDEX_NAME, RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS ORDER BY RDB$INDEX_NAME,"
                           " RDB$FIELD_POSITION"),
            [&](Zapytanie &q) { segmenty[q.Tekst(0)] << q.Tekst(1); });
    struct Indeks
    {
        QString tabela, opis;
    };
    QHash<QString, Indeks> indeksy;
    Wiersze(tr,
            QStringLiteral("SELECT X.RDB$INDEX_NAME, X.RDB$RELATION_NAME, COALESCE(X.RDB$UNIQUE_FLAG, 0),"
                           " COALESCE(X.RDB$INDEX_TYPE, 0), COALESCE(X.RDB$INDEX_INACTIVE, 0), X.RDB$FOREIGN_KEY,"
                           " CAST(X.RDB$EXPRESSION_SOURCE AS VARCHAR(4000)) FROM RDB$INDICES X")
                + Uzytkownika,
            [&](Zapytanie &q) {
                const QString nazwa = q.Tekst(0);
                // An expression index has no segments; its source text, with the whitespace
                // collapsed, stands in place of its columns.
                const QString kolumny = q.JestNull(6) ? segmenty.value(nazwa).join(QLatin1Char(','))
                                                      : q.Tekst(6).simplified();
                // Kept under the raw index name so that the constraint query below can look the
                // description up through RDB$INDEX_NAME.
                indeksy[nazwa] = {q.Tekst(1), QStringLiteral("%1(%2) unikalny=%3 malejacy=%4 nieaktywny=%5")
                                                  .arg(q.Tekst(1), kolumny)
                                                  .arg(q.Int(2))
                                                  .arg(q.Int(3))
                                                  .arg(q.Int(4))};
                // For a foreign-key index, the index it refers to is added after an arrow, with
                // its name generalised too.
                opis << QStringLiteral("indeks %1 %2 %3")
                            .arg(Ogolna(nazwa), indeksy[nazwa].opis,
                                 q.JestNull(5) ? QString() : QStringLiteral("-> ") + Ogolna(q.Tekst(5)));
            });
    QHash<QString, QString> reguly;
    Wiersze(tr,
            QStringLiteral("SELECT RDB$CONSTRAINT_NAME, RDB$CONST_NAME_UQ, RDB$UPDATE_RULE, RDB$DELETE_RULE"
                           " FROM RDB$REF_CONSTRAINTS"),
            [&](Zapytanie &q) {
                // Keyed by the constraint's raw name; the unique constraint it refers to is
                // written generalised.
                reguly[q.Tekst(0)] = QStringLiteral("%1 update=%2 delete=%3").arg(Ogolna(q.Tekst(1)), q.Tekst(2), q.Tekst(3));
            });
    QHash<QString, QString> pola;
    // The second column read here is what the NOT NULL branch below uses as the column name.
    Wiersze(tr, QStringLiteral("SELECT RDB$CONSTRAINT_NAME, RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS"),
            [&](Zapytanie &q) { pola[q.Tekst(0)] = q.Tekst(1); });
    Wiersze(tr,
            QStringLiteral("SELECT X.RDB$CONSTRAINT_NAME, X.RDB$CONSTRAINT_TYPE, X.RDB$RELATION_NAME, X.RDB$INDEX_NAME"
                           " FROM RDB$RELATION_CONSTRAINTS X")
                + Uzytkownika,
            [&](Zapytanie &q) {
                const QString nazwa = q.Tekst(0), typ = q.Tekst(1);
                QString co;
                // NOT NULL constraints are described by table and column; the others by their
                // index's description, the index's generalised name and any referential rules. A
                // missing lookup gives an empty string, and trimmed() removes the spaces it
                // leaves.
                if (typ == QLatin1String("NOT NULL"))
                    co = q.Tekst(2) + QLatin1Char('.') + pola.value(nazwa);
                else
                    co = indeksy.value(q.Tekst(3)).opis + QLatin1Char(' ') + Ogolna(q.Tekst(3)) + QLatin1Char(' ')
                         + reguly.value(nazwa);
                opis << QStringLiteral("ograniczenie %1 %2 %3").arg(typ, Ogolna(nazwa), co.trimmed());
            });
    Wiersze(tr,
            QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE,"
                           " COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
            [&](Zapytanie &q) {
                opis << QStringLiteral("wyzwalacz %1 %2 typ=%3 pozycja=%4 nieaktywny=%5")
                            .arg(Ogolna(q.Tekst(0)), q.Tekst(1))
                            .arg(q.Int64(2))
                            .arg(q.Int(3))
                            .arg(q.Int(4));
            });
    // Generator names are written as they stand, without generalising.
    Wiersze(tr,
            QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
            [&](Zapytanie &q) { opis << QStringLiteral("generator ") + q.Tekst(0); });
    Wiersze(tr,
            QStringLiteral("SELECT X.RDB$RELATION_NAME, X.RDB$FIELD_NAME, X.RDB$FIELD_SOURCE, F.RDB$FIELD_TYPE,"
                           " COALESCE(F.RDB$FIELD_LENGTH, 0), COALESCE(F.RDB$FIELD_SCALE, 0),"
                           " COALESCE(X.RDB$NULL_FLAG, 0), IIF(X.RDB$DEFAULT_SOURCE IS NULL, 0, 1)"
                           " FROM RDB$RELATION_FIELDS X JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = X.RDB$FIELD_SOURCE")
                + Uzytkownika,
            [&](Zapytanie &q) {
                opis << QStringLiteral("kolumna %1.%2 %3 typ=%4 dlugosc=%5 skala=%6 notnull=%7 domyslna=%8")
                            .arg(q.Tekst(0), q.Tekst(1), Ogolna(q.Tekst(2)))
                            .arg(q.Int(3))
                            .arg(q.Int(4))
                            .arg(q.Int(5))
                            .arg(q.Int(6))
                            .arg(q.Int(7));
            });
    Wiersze(tr,
            QStringLiteral("SELECT RDB$FIELD_NAME, RDB$FIELD_TYPE FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
            [&](Zapytanie &q) { opis << QStringLiteral("domena %1 typ=%2").arg(Ogolna(q.Tekst(0))).arg(q.Int(1)); });
    // Besides the schema, rows 1 and 2 of REJESTR and row 1 of KONTRAHENT are part of the
    // description, so their contents must match too.
    Wiersze(tr, QStringLiteral("SELECT IDREJESTR, STATUS, NUMER FROM REJESTR WHERE IDREJESTR IN (1, 2)"),
            [&](Zapytanie &q) {
                opis << QStringLiteral("wiersz REJESTR %1 %2 %3").arg(q.Int(0)).arg(q.Int(1)).arg(q.Tekst(2));
            });
    Wiersze(tr, QStringLiteral("SELECT IDKONTRAHENT, NAZWA1 FROM KONTRAHENT WHERE IDKONTRAHENT = 1"),
            [&](Zapytanie &q) { opis << QStringLiteral("wiersz KONTRAHENT %1 %2").arg(q.Int(0)).arg(q.Tekst(1)); });
    // Ends the transaction; it was opened read-only and nothing was written.
    tr.Commit();
    // Sorting makes the result depend only on what the database holds, not on the order in which
    // the engine returns rows.
    opis.sort();
    return opis;
}

QStringList RoznicaOpisow(const QStringList &a, const QStringList &b)
{
    // Counts each line of w, then walks z and uses up one count for each match; the lines of z
    // with no count left are the missing ones. E.g. z = [a, a, b], w = [a] gives [a, b].
    const auto brakujace = [](const QStringList &z, const QStringList &w) {
        QHash<QString, int> ile;
        for (const QString &s : w)
            ++ile[s];
        QStringList brak;
        for (const QString &s : z)
            if (ile.value(s) > 0)
                --ile[s];
            else
                brak << s;
        return brak;
    };
    const QStringList pierwsze = brakujace(a, b), drugie = brakujace(b, a);
    if (pierwsze.isEmpty() && drugie.isEmpty())
        return {};
    // Each side's lines keep the order of their input list, and "--" stands between the two sides
    // even when one of them is empty.
    return pierwsze + QStringList{QStringLiteral("--")} + drugie;
}
