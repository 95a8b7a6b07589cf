#pragma once
// A small INI file reader and writer in the manner of the Windows profile functions, for
// files shared with Windows workstations: cp1250 text, CR LF line ends, "[section]" headers
// and "key=value" lines. Section and key names are matched ignoring letter case; blanks
// around a key and its value are ignored and a value in matching quotes loses them.
// Writing updates a key in place (a new key goes to the end of its section, a new section
// to the end of the file) and keeps every other line of the file as it was; the file is
// replaced atomically.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The existing file whose name matches the name of the path ignoring letter case (the exact
// name first), or the path itself when there is none. Only the name is matched; the folder
// is taken as given.
QString ZnajdzPlikBezWielkosciLiter(const QString &sciezka);

class PlikIni
{
public:
    // A settings file is a few kilobytes: one above this is neither read nor written (it reads
    // as empty, and zapisz refuses, so the file stays as it is and the user is told).
    static constexpr qint64 NajwiekszyRozmiar = 16 * 1024 * 1024;

    // Reads the file found by ZnajdzPlikBezWielkosciLiter; a missing file reads as empty.
    explicit PlikIni(const QString &sciezka);

    // True when the file existed when it was read.
    bool istnieje() const { return m_istnieje; }
    // Why a file that is there could not be read (empty when it was read or is missing);
    // such a file is not written by zapisz.
    QString powodNieczytelnosci() const { return m_nieczytelny; }
    // The file that is read and then written.
    QString sciezka() const { return m_sciezka; }

    bool jestKlucz(const QString &sekcja, const QString &klucz) const;
    // The value's bytes as stored (blanks around it removed, matching quotes removed).
    QByteArray czytajBajty(const QString &sekcja, const QString &klucz, bool *jest = nullptr) const;
    QString czytajTekst(const QString &sekcja, const QString &klucz, const QString &domyslny = QString()) const;
    // A decimal integer (optional sign); anything else, or a number out of range, gives the default.
    int czytajLiczbe(const QString &sekcja, const QString &klucz, int domyslna) const;
    // True for any number other than 0; a missing key or a non-number gives the default.
    bool czytajLogiczna(const QString &sekcja, const QString &klucz, bool domyslna) const;

    void zapiszBajty(const QString &sekcja, const QString &klucz, const QByteArray &wartosc);
    void zapiszTekst(const QString &sekcja, const QString &klucz, const QString &wartosc);
    void zapiszLiczbe(const QString &sekcja, const QString &klucz, int wartosc);
    void zapiszLogiczna(const QString &sekcja, const QString &klucz, bool wartosc);

    // The bytes the file holds after the changes made so far.
    QByteArray tresc() const;
    // Writes the file: a temporary file in the same folder, then renamed over the old one
    // (ZapisPliku). False (with the Polish message in blad) when the file could not be
    // written; the old file is then unchanged and the failure is recorded for the report at
    // the end of the program (BledyZapisuUstawien).
    bool zapisz(QString *blad = nullptr);

private:
    // Index of the section's header line, or -1.
    int naglowekSekcji(const QString &sekcja) const;
    // Index of the key's line within the section starting at the header line, or -1.
    int wierszKlucza(int naglowek, const QString &klucz) const;

    struct Wiersz
    {
        enum Rodzaj { Inny, Sekcja, Klucz };
        QByteArray bajty;   // the line without its line end, as in the file
        Rodzaj rodzaj = Inny;
        QString nazwa;      // the section's or the key's name, trimmed
    };
    static Wiersz Rozbierz(const QByteArray &bajty);

    QString m_sciezka;
    bool m_istnieje = false;
    qint64 m_zaDuzy = 0;   // the size of a file above NajwiekszyRozmiar, else 0
    QString m_nieczytelny; // PowodNieczytelnegoPliku of a file that could not be read
    QList<Wiersz> m_wiersze;
};

// Settings files (both Config.ini, Styl.txt, widok.ini) that could not be written during this
// run, each with the Polish message of its last failure; the end of the program shows them
// together. ZglosBladZapisuUstawien records one (a later failure of the same file replaces
// the earlier), ZapisanoUstawienia forgets a file written (or deleted) since, and
// BledyZapisuUstawien gives the messages and forgets them.
void ZglosBladZapisuUstawien(const QString &plik, const QString &komunikat);
void ZapisanoUstawienia(const QString &plik);
QStringList BledyZapisuUstawien();
