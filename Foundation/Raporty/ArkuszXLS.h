#pragma once
// A workbook of one sheet in the Excel 97-2003 format (BIFF8 in a compound file), as the
// spreadsheet programs open it: number formats (built-in and added ones), fonts by height,
// cell styles (horizontal and vertical alignment, word wrap, borders with their colour,
// pattern fill), column widths, row heights, texts through the shared string table, numbers,
// dates and blank cells.
//
// Colours are indexes of the default BIFF8 palette: 8 black, 9 white, 22 grey 25 %,
// 0x40 the system's window text (automatic).
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Built-in number formats used by the program.
namespace FormatXLS {
inline constexpr int Ogolny = 0;
inline constexpr int Calkowity = 1;      // "0"
inline constexpr int Ksiegowy = 39;      // "#,##0.00_);(#,##0.00)": negative amounts in parentheses
inline constexpr int Tekstowy = 49;      // "@"
} // namespace FormatXLS

// The style of one cell.
struct StylKomorkiXLS
{
    enum Poziomo { Ogolnie = 0, DoLewej = 1, Srodek = 2, DoPrawej = 3 };
    enum Pionowo { Gora = 0, Centrum = 1, Dol = 2 };
    enum Ramka { BezRamki = 0, Cienka = 1, Srednia = 2 };

    int format = FormatXLS::Ogolny;
    int poziomo = Ogolnie;
    int pionowo = Dol;
    bool zawijaj = false;
    int ramka = BezRamki;        // the same style on all four edges
    int kolorRamki = 8;
    int wypelnienie = 0;         // pattern: 0 none, 1 solid
    int kolorWypelnienia = 0x40;
    int wysokoscCzcionki = 200;  // twips (1/20 point)

    bool operator==(const StylKomorkiXLS &) const = default;
};

class ArkuszXLS
{
public:
    // Rows of a BIFF8 sheet (0 .. 65535) and columns (0 .. 255).
    static constexpr int MaksWierszy = 65536;
    static constexpr int MaksKolumn = 256;

    ArkuszXLS();

    // The longest number format Excel takes (characters).
    static constexpr int MaksDlugoscFormatu = 255;

    // Adds a number format and returns its index (the first added gets 164). A pattern longer
    // than MaksDlugoscFormatu is not added: its cells get FormatXLS::Ogolny.
    int DodajFormat(const QString &wzorzec);

    // Width of a column in characters of the default font (stored x 256).
    void UstawSzerokosc(int kolumna, int znaki);
    // Height of a row in points (stored in twips).
    void UstawWysokosc(int wiersz, int punkty);

    // Cells. A position outside the sheet is refused (false, nothing written).
    bool Tekst(int wiersz, int kolumna, const QString &tekst, const StylKomorkiXLS &styl);
    bool Liczba(int wiersz, int kolumna, double wartosc, const StylKomorkiXLS &styl);
    // A date as its serial number (1900 system: 1 January 1900 is 1, 30 December 1899 is 0).
    bool Data(int wiersz, int kolumna, const QDate &data, const StylKomorkiXLS &styl);
    bool Pusta(int wiersz, int kolumna, const StylKomorkiXLS &styl);

    static double NumerSeryjny(const QDate &data);

    // The workbook stream (records of the globals and of the sheet).
    QByteArray Skoroszyt() const;
    // The whole file: the workbook stream in a compound file.
    QByteArray Plik() const;
    // Writes the file through a temporary file beside it, renamed over the target only when
    // complete: a failure leaves the previous file whole. False with a Polish text on failure.
    bool Zapisz(const QString &sciezka, QString *blad = nullptr) const;

    // Compound file (OLE2) of one stream "Workbook"; a stream shorter than 4096 bytes is
    // padded with zeros, so the container needs no mini stream.
    static QByteArray Kontener(const QByteArray &strumien);
    // The same written to a device, the stream given in consecutive parts.
    static bool ZapiszKontener(QIODevice &cel, const QList<QByteArray> &strumien);

private:
    QList<QByteArray> Czesci() const;
    int IndeksXF(const StylKomorkiXLS &styl);
    int IndeksCzcionki(int wysokosc);
    bool Miejsce(int wiersz, int kolumna);
    void Komorka(uint16_t typ, int wiersz, int kolumna, int xf, const QByteArray &reszta);
    int IndeksTekstu(const QString &tekst);

    std::vector<std::pair<int, QString>> m_formaty;
    std::vector<int> m_czcionki;              // heights of the fonts from index 5
    std::vector<StylKomorkiXLS> m_style;      // cell XFs from index 16
    QHash<QString, int> m_indeksyTekstow;
    QStringList m_teksty;
    int m_uzyciaTekstow = 0;
    std::vector<int> m_szerokosci;            // per column, -1 default
    QHash<int, int> m_wysokosci;              // row -> points
    QByteArray m_komorki;                     // cell records in the order written
    int m_pierwszyWiersz = -1, m_ostatniWiersz = -1, m_pierwszaKolumna = -1, m_ostatniaKolumna = -1;
};
