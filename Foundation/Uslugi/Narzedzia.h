#pragma once
// Small shared routines: filling and cutting of texts, zero-padded numbers, character filters,
// name split, NIP check, tagged values, amounts and dates from imported text, month and year
// bounds, Polish month names, a time stamp, a panel switch, the wait cursor and a safe file
// copy.
#include "Uslugi/Typy.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

class QIODevice;
class QWidget;

// ---- text -------------------------------------------------------------------------------
// That many blanks (0..255).
QString Spacje(int ile);
// 'L': the text followed by blanks, cut to the first `szerokosc` characters; 'R': blanks
// followed by the text, keeping its last `szerokosc` characters; any other letter gives
// `dotychczasowy` unchanged.
QString Wyrownaj(const QString &tekst, QChar wyrownanie, int szerokosc,
                 const QString &dotychczasowy = QString());
// The decimal text left-padded with "0" to the width; a negative number is not padded.
QString LiczbaZZerami(int liczba, int szerokosc);
// The characters '0'..'9' of the text in their order.
QString TylkoCyfry(const QString &tekst);
// The ASCII letters of the text in their order (Polish letters are not kept).
QString TylkoLitery(const QString &tekst);
// True for ASCII '0'..'9', 'A'..'Z', 'a'..'z'.
bool LiteraLubCyfra(QChar znak);
// Position (from 1) of the last occurrence of the character; length + 1 when it does not
// occur; 0 for an empty text.
int PozycjaOdKonca(QChar igla, const QString &tekst);

// The text with its control characters (C0, DEL, C1, the Unicode line and paragraph
// separators) written out visibly: "\r", "\n", "\t", the others "\xHH" or "\uHHHH". A value
// that goes into one line of a log can then never end that line or start a forged one.
QString ZnakiSterujaceWidoczne(const QString &tekst);

// The escape character of WzorzecZawieraniaLike: the statement says `LIKE :X ESCAPE '\'`.
inline constexpr QChar ZnakUcieczkiLike = QLatin1Char('\\');
// The LIKE pattern of the values that hold the text as typed: "%" + the text with '%', '_' and
// the escape character each preceded by the escape character + "%", for `LIKE :X ESCAPE '\'`.
// The pattern has at most `dlugosc` characters (the parameter's length): a longer text is cut
// at a whole character, never between an escape and what it escapes, and `obciety` says so.
QString WzorzecZawieraniaLike(const QString &tekst, int dlugosc, bool *obciety = nullptr);

// A long name split into two lines of at most 40 characters; `reszta` holds the first
// 4 characters that did not fit (empty when the name fitted).
struct PodzialNazwy
{
    QString linia1, linia2, reszta;
};
PodzialNazwy PodzielNazwe(const QString &nazwa);

// The text between the first "<tag>" and the first "</tag>"; empty when either is missing or
// the closing tag comes first.
QString WartoscZnacznika(const QString &tekst, const QString &znacznik);
// The Polish tax number check (a text with an ASCII letter, or without digits, passes).
bool PoprawnyNIP(const QString &tekst);

// ---- numbers and dates from imported text -----------------------------------------------
// A decimal number with "." as separator (optional sign, blanks around); blank text gives 0.
// A bad text shows "Wystąpił błąd przy przetwarzaniu wartości" and gives 0 with *ok false.
Money TekstNaKwote(const QString &tekst, bool *ok = nullptr);
// "YYYY-MM-DD"; blank text gives the zero date. A bad text shows "Wystąpił błąd przy
// przetwarzaniu daty" and gives the zero date with *ok false.
QDate TekstNaDate(const QString &tekst, bool *ok = nullptr);

// ---- dates ------------------------------------------------------------------------------
// The zero date of the stored data (day 0): 30.12.1899.
QDate DataZerowa();
QDate PierwszyDzienMiesiaca(const QDate &data);
QDate OstatniDzienMiesiaca(const QDate &data);
QDate PierwszyDzienRoku(const QDate &data);
QDate OstatniDzienRoku(const QDate &data);
int DzienDaty(const QDate &data);
int MiesiacDaty(const QDate &data);
int RokDaty(const QDate &data);
// Polish month names: genitive ("stycznia") and nominative ("Styczeń").
QString NazwaMiesiacaDopelniacz(const QDate &data);
QString NazwaMiesiaca(const QDate &data);
QString NazwaMiesiacaDopelniacz(int miesiac);
QString NazwaMiesiaca(int miesiac);
// MMDDhhmmss of the moment read as a number (5 March 14:03:09 -> 305140309).
qint64 ZnacznikCzasu(const QDateTime &chwila = QDateTime::currentDateTime());

// ---- windows ----------------------------------------------------------------------------
// Enables or disables the widgets placed directly on the panel (not the ones nested deeper).
void UstawDostepnoscPanelu(QWidget *panel, bool wlaczony);

// The wait cursor for the lifetime of the object (or until Przywroc), restored also when the
// work throws. Only in the GUI thread of a GUI program: nothing in a console tool or another
// thread. Every long call of the program shows it through this class; a wait whose windows
// still answer (Uslugi/Oczekiwanie.h) shows Qt::BusyCursor.
class KursorOczekiwania
{
public:
    explicit KursorOczekiwania(Qt::CursorShape ksztalt = Qt::WaitCursor);
    ~KursorOczekiwania();
    KursorOczekiwania(const KursorOczekiwania &) = delete;
    KursorOczekiwania &operator=(const KursorOczekiwania &) = delete;
    // The usual cursor back before the object ends (a question shown meanwhile).
    void Przywroc();

private:
    bool m_aktywny = false;
};

// ---- files ------------------------------------------------------------------------------
// Copies the file over the target; true on success. The copy goes to a temporary file beside
// the target and replaces it only when complete, so a failure leaves the old target intact.
// Shows no message and never throws; `blad` gets the Polish reason of a failure.
bool KopiujPlik(const QString &zrodlo, const QString &cel, QString *blad = nullptr);

// Lines of a small settings or list file (Styl.txt, fnet.cfg, erasemb.cfg, ...) without their
// line ends, at most `ileWierszy` of them, each cut to `limit` bytes: a file whose line runs
// on for megabytes is never read whole (the rest of a long line is skipped). With
// `pustyZamiastDlugiego` a line above the limit comes back empty instead of cut (a list of
// file names must not name the file that a cut name happens to match).
inline constexpr qint64 DlugoscLiniiUstawien = 4096;
QList<QByteArray> WierszePliku(QIODevice &plik, int ileWierszy, qint64 limit = DlugoscLiniiUstawien,
                               bool pustyZamiastDlugiego = false);
// The first of them.
QByteArray PierwszaLiniaPliku(QIODevice &plik, qint64 limit = DlugoscLiniiUstawien);
// The same lines as text of a settings or marker file: cp1250, or UTF-8 when the file starts
// with a UTF-8 byte-order mark (ZPlikuAnsi).
QStringList WierszeUstawien(QIODevice &plik, int ileWierszy, qint64 limit = DlugoscLiniiUstawien,
                            bool pustyZamiastDlugiego = false);

// The whole content of an open file of at most `najwiecej` bytes. False, with `tresc` empty,
// for a longer file (its content is never read whole) or a read error.
bool CzytajCaloscPliku(QIODevice &plik, qint64 najwiecej, QByteArray *tresc);
