#pragma once
// The message-box family: every message of the program goes through PokazKomunikat, so a
// test (or a console tool) can replace the real box with a handler of its own.
//
// Flags as the classic message-box API: buttons 0 OK, 4 Yes/No; icons 16 error,
// 32 question, 48 warning, 64 information; 256 = the second button is the default.
// Result: 1 OK, 6 Yes, 7 No.
#include <QString>

#include <functional>

class QWidget;

inline constexpr int KomunikatIdOK = 1;
inline constexpr int KomunikatIdTak = 6;
inline constexpr int KomunikatIdNie = 7;

// Shows one box and returns the identifier of the pressed button. The text is first cut to a
// readable size (TekstDoKomunikatu), for the real box and for a handler alike.
int PokazKomunikat(const QString &tekst, const QString &tytul, int flagi);

// A box shows at most this many lines, each of at most this many characters, and at most
// this many characters in all; a text taken from a file, a reply or the engine may be any
// length.
inline constexpr int NajwiecejWierszyKomunikatu = 25;
inline constexpr int DlugoscWierszaKomunikatu = 300;
inline constexpr int DlugoscKomunikatu = 1000;
// The text as a box shows it: a line above DlugoscWierszaKomunikatu characters is cut and
// ends with "…", and so does the whole above NajwiecejWierszyKomunikatu lines or
// DlugoscKomunikatu characters. Only the part kept is looked at, so a text of megabytes
// costs no more than a short one.
QString TekstDoKomunikatu(const QString &tekst);
// One piece of foreign text (an engine's or a library's message, a line of a file) for a
// message of our own: at most `najwiecej` characters, a cut one ending with "…".
inline constexpr int DlugoscSzczegolow = 300;
QString SkrocTekst(const QString &tekst, int najwiecej = DlugoscSzczegolow);

int KomunikatBlad(const QString &tekst, const QString &tytul = QStringLiteral(" BŁĄD !"), int flagi = 16);
int KomunikatInformacja(const QString &tekst, const QString &tytul = QStringLiteral(" INFORMACJA"), int flagi = 64);
int KomunikatOstrzezenie(const QString &tekst, const QString &tytul = QStringLiteral(" OSTRZEŻENIE"), int flagi = 48);
int KomunikatPytanie(const QString &tekst, const QString &tytul = QStringLiteral(" PYTANIE"), int flagi = 36);
int KomunikatPytanieNie(const QString &tekst, const QString &tytul = QStringLiteral(" PYTANIE"), int flagi = 292);
// Service mode: Serwis.txt is present in the program folder (set by the start-up). Information
// boxes of KomunikatSerwisowy are shown in it, and a few windows show more.
extern bool TrybSerwisowy;
// An information box shown only in service mode (TrybSerwisowy).
void KomunikatSerwisowy(const QString &tekst);

using ObslugaKomunikatow = std::function<int(const QString &tekst, const QString &tytul, int flagi)>;
// Installs the handler of every box and returns the previous one; an empty handler means the
// real modal QMessageBox (or stderr when the process has no QApplication).
ObslugaKomunikatow UstawObslugeKomunikatow(ObslugaKomunikatow obsluga);

// The width a box needs so that a title bar shows its caption whole: the caption's text in a
// title bar's (bold) font and room for the bar's icon and buttons. The real box is never
// narrower.
int SzerokoscOknaKomunikatu(const QString &tytul, const QWidget *okno = nullptr);

// The result of the default button of a box with these flags (what Enter would press).
int DomyslnaOdpowiedz(int flagi);
