/*
 * Builds the wording messages use for a currency-account operation: its trimmed number and
 * formatted date, optionally prefixed "operacja " or followed by its account, and a variant that
 * reads number, date and account of a stored operation by id.
 */
#include "Ksiegowosc/OpisOperacji.h"

#include "Ksiegowosc/JednostkaPracy.h"
#include "Uslugi/Typy.h"
#include "Baza/Wyszukiwanie.h"

QString NazwaOperacji(const QString &numer, const QDate &data)
{
    // Trimmed, so a number of only spaces counts as none and yields just "z dnia …".
    const QString nr = numer.trimmed();
    const QString dzien = QStringLiteral("z dnia ") + data.toString(QLatin1String(FormatDaty));
    return nr.isEmpty() ? dzien : QStringLiteral("nr ") + nr + QLatin1Char(' ') + dzien;
}

QString OpisOperacji(const QString &numer, const QDate &data)
{
    return QStringLiteral("operacja ") + NazwaOperacji(numer, data);
}

QString NazwaOperacjiNaRachunku(const QString &numer, const QDate &data, int idRachunkiWal)
{
    return NazwaOperacji(numer, data) + QStringLiteral(" na rachunku ") + OpisRachunkuWal(idRachunkiWal);
}

QString NazwaOperacjiZBazy(int idRachunek)
{
    // Non-positive ids return empty without opening a transaction.
    if (idRachunek <= 0)
        return {};
    try {
        QString numer;
        QDate data;
        int konto = 0;
        {
            Transakcja tr(BazaDanych(), OpcjeTransakcji::TylkoOdczyt());
            Zapytanie q(tr, QStringLiteral("SELECT NUMER, DATA, IDRACHUNKIWAL FROM RACHUNEK WHERE IDRACHUNEK = :ID"));
            q.UstawInt(QStringLiteral("ID"), idRachunek);
            q.Otworz();
            if (!q.Eof()) {
                numer = q.Tekst(0);
                data = q.Data(1);
                konto = q.Int(2);
            }
            q.Zamknij();
            tr.Commit();
        }
        // A missing row leaves konto at 0, so an unknown id also gives an empty string.
        return konto > 0 ? NazwaOperacjiNaRachunku(numer, data, konto) : QString();
    } catch (const std::exception &) {
        // a message is being made: without the name it still says what happened
        return {};
    }
}
