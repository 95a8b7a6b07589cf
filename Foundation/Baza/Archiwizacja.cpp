// Backup, restore, copy and load of the local database file.
#include "Baza/Archiwizacja.h"

#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Dzien(const QDate &d)
{
    return LiczbaZZerami(d.day(), 2) + QLatin1Char('_') + LiczbaZZerami(d.month(), 2) + QLatin1Char('_')
           + LiczbaZZerami(d.year(), 4);
}

// A name beside `plik` that does not exist yet.
QString NazwaTymczasowa(const QString &plik)
{
    for (;;) {
        const QString t = plik + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                               QLatin1Char('0'));
        if (!QFileInfo::exists(t))
            return t;
    }
}

// Renames `z` over `na` in one step (the old `na` goes away only when the new one is in place).
bool Przemianuj(const QString &z, const QString &na, QString *blad)
{
    if (std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0)
        return true;
    if (blad)
        *blad = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

QString NazwaArchiwum(const QDate &dzien) { return QStringLiteral("Archiwum_Quorvex_") + Dzien(dzien) + QStringLiteral(".gbk_qx"); }

QString NazwaKopiiBazy(const QDate &dzien) { return QStringLiteral("Baza_Quorvex_") + Dzien(dzien) + QStringLiteral(".kopia"); }

QString PlikArchiwumWymuszonego(const QDate &dzien)
{
    return QDir::cleanPath(FolderRoboczy + QStringLiteral("/../") + NazwaArchiwum(dzien));
}

QString PlikOdtwarzanejBazy(const QString &plikBazy) { return plikBazy + QLatin1Char('_'); }

QString PlikKopiiPrzedOdtworzeniem(const QString &plikBazy, const QDateTime &chwila)
{
    return QFileInfo(plikBazy).absolutePath() + QLatin1Char('/') + QString::number(ZnacznikCzasu(chwila))
           + QStringLiteral(".bak");
}

QString PlikKopiiPrzedWczytaniem(const QString &plikBazy)
{
    QString najstarszy;
    QDateTime kiedy;
    for (int n = 1; n <= 20; ++n) {
        const QString p = plikBazy + QStringLiteral("bak") + QString::number(n);
        const QFileInfo fi(p);
        if (!fi.exists())
            return p;
        if (najstarszy.isEmpty() || fi.lastModified() < kiedy) {
            najstarszy = p;
            kiedy = fi.lastModified();
        }
    }
    return najstarszy;
}

int InnePolaczenia(Baza &baza)
{
    Transakcja t(baza, OpcjeTransakcji::TylkoOdczyt());
    Zapytanie q(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                                  " AND MON$SYSTEM_FLAG = 0"));
    q.Otworz();
    const int ile = q.Int(0);
    q.Zamknij();
    t.Commit();
    return ile;
}

QString KomunikatInnychPolaczen()
{
    return QStringLiteral("Z bazą danych pracuje inne stanowisko lub inne okno programu.\n"
                          "Proszę zakończyć tam pracę z programem i spróbować ponownie.");
}

void ArchiwizujBaze(const QString &plikBazy, const QString &plikArchiwum, const WierszDziennika &wiersz)
{
    const QString tymczasowy = NazwaTymczasowa(plikArchiwum);
    OpcjeUslugiBazy opcje;
    opcje.wiersz = wiersz;
    opcje.pomijajLimbo = true;
    try {
        Baza::Archiwizuj(plikBazy, tymczasowy, {}, {}, opcje);
    } catch (...) {
        QFile::remove(tymczasowy);
        throw;
    }
    QString blad;
    // the service succeeded: the file must be there and whole before it replaces anything
    if (QFileInfo(tymczasowy).size() <= 0) {
        QFile::remove(tymczasowy);
        throw BladBazy(QStringLiteral("Plik archiwum nie powstał: ") + plikArchiwum);
    }
    if (!Przemianuj(tymczasowy, plikArchiwum, &blad)) {
        QFile::remove(tymczasowy);
        throw BladBazy(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plikArchiwum, blad));
    }
}

void OdtworzBaze(const QString &plikArchiwum, const QString &plikDocelowy, const WierszDziennika &wiersz)
{
    QFile::remove(plikDocelowy);
    OpcjeUslugiBazy opcje;
    opcje.wiersz = wiersz;
    opcje.utworz = true;
    opcje.naprawMetadane = QStringLiteral("WIN1250");
    try {
        Baza::Odtworz(plikArchiwum, plikDocelowy, {}, {}, opcje);
    } catch (...) {
        QFile::remove(plikDocelowy);
        throw;
    }
    QString blad;
    if (!SprawdzPlikBazy(plikDocelowy, &blad)) {
        QFile::remove(plikDocelowy);
        throw BladBazy(blad);
    }
}

bool SprawdzPlikBazy(const QString &plik, QString *blad)
{
    try {
        Baza b;
        b.Polacz(plik);
        Transakcja t(b, OpcjeTransakcji::TylkoOdczyt());
        Zapytanie q(t, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN"
                                      " ('REJESTR', 'ROZLICZENIE', 'FIRMA', 'KONTRAHENT', 'WALUTA')"));
        q.Otworz();
        const int tabel = q.Int(0);
        q.Zamknij();
        t.Commit();
        b.Rozlacz();
        if (tabel == 5)
            return true;
        if (blad)
            *blad = QStringLiteral("Wskazany plik nie jest bazą danych programu:\n") + plik;
    } catch (const BladBazy &e) {
        if (blad)
            *blad = QStringLiteral("Wskazany plik nie jest poprawną bazą danych:\n") + plik + QStringLiteral("\n\n")
                    + e.komunikat();
    }
    return false;
}

bool ZamienBaze(const QString &plikBazy, const QString &nowy, const QString &kopia, QString *blad)
{
    if (!KopiujPlik(plikBazy, kopia)) {
        if (blad)
            *blad = QStringLiteral("Nie udało się wykonać kopii bezpieczeństwa bazy danych do pliku:\n") + kopia
                    + QStringLiteral("\nBaza danych nie została zmieniona.");
        return false;
    }
    QString powod;
    if (!Przemianuj(nowy, plikBazy, &powod)) {
        if (blad)
            *blad = QStringLiteral("Nie udało się zastąpić pliku bazy danych %1: %2\nBaza danych nie została zmieniona.")
                        .arg(plikBazy, powod);
        return false;
    }
    return true;
}

bool WczytajBaze(const QString &zrodlo, const QString &plikBazy, QString *blad, QString *kopia)
{
    const QString tymczasowy = NazwaTymczasowa(plikBazy);
    if (!KopiujPlik(zrodlo, tymczasowy)) {
        QFile::remove(tymczasowy);
        if (blad)
            *blad = QStringLiteral("Nie udało się odczytać pliku:\n") + zrodlo + QStringLiteral("\nBaza danych nie została zmieniona.");
        return false;
    }
    QString powod;
    if (!SprawdzPlikBazy(tymczasowy, &powod)) {
        QFile::remove(tymczasowy);
        if (blad)
            *blad = powod.replace(tymczasowy, zrodlo) + QStringLiteral("\n\nBaza danych nie została zmieniona.");
        return false;
    }
    const QString bezpieczna = PlikKopiiPrzedWczytaniem(plikBazy);
    if (!ZamienBaze(plikBazy, tymczasowy, bezpieczna, blad)) {
        QFile::remove(tymczasowy);
        return false;
    }
    if (kopia)
        *kopia = bezpieczna;
    return true;
}
