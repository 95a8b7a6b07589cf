#pragma once
// The parts of the views' SQL that the loaders share with WidokiSQL.cpp: the statements'
// pieces, their parameters and the readers of one row. Not for use outside Widoki.
#include "Widoki/WidokiSQL.h"

#include <QHash>

namespace WidokiWewn {

// Equal texts of one load share one buffer (codes, descriptions, flags repeat on many rows).
class PulaTekstow
{
public:
    QString operator()(const QString &tekst)
    {
        if (tekst.isEmpty())
            return QString();
        auto it = m_pula.constFind(tekst);
        if (it != m_pula.constEnd())
            return *it;
        m_pula.insert(tekst, tekst);
        return tekst;
    }

private:
    QHash<QString, QString> m_pula;
};

// The column of a name in the statement's result (an error when absent).
int Kolumna(const Zapytanie &q, const char *nazwa);

// ---- register ----
// "select <the register's own columns> " (with the record version as WERSJA).
QString KolumnyRejestruSQL();
// "from rejestr where <period, company, register, group>" plus the inner joins' condition that
// the contractor and the currency are set. `bezIndeksow`: the same conditions written so that the
// server uses no index for them (a statement that reads a range of the key).
QString WarunekRejestruSQL(int indeksGrupy, bool bezIndeksow = false);
void UstawParametryRejestru(Zapytanie &q, const ParametryRejestru &p);

struct KolumnyDokumentu
{
    int id, status, firma, numer, data, dataPrzeli, netto, kurs, jedn, nrTab, waluta, kontr, rodzaj, rozl, grupa, dod,
        uj, zal, termin, daty, kor, wersja;
    explicit KolumnyDokumentu(const Zapytanie &q);
};
// One document of the statement's current row, its own columns and derived values (the joined
// columns are filled by the loader).
WierszRejestru CzytajDokument(const Zapytanie &q, const KolumnyDokumentu &k, PulaTekstow &pula);

// ---- account ----
QString KolumnyRachunkuSQL();
QString WarunekRachunkuSQL(const ParametryRachunku &p, bool bezIndeksow = false);
void UstawParametryRachunku(Zapytanie &q, const ParametryRachunku &p);

struct KolumnyOperacji
{
    int id, rach, firma, kontr, waluta, numer, data, debet, credit, saldo, dr, cr, kurs, jedn, rodzaj, nrTab,
        dataPrzeli, dod, ravg, hist, zaks, zal, opis, nieobl, doId, kor, mt, kwDoRozl, wersja;
    explicit KolumnyOperacji(const Zapytanie &q);
};
WierszRachunku CzytajOperacje(const Zapytanie &q, const KolumnyOperacji &k, PulaTekstow &pula, bool trybSaldaPLN);

} // namespace WidokiWewn
