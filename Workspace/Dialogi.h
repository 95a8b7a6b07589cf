#pragma once
// Small modal dialogs shared by many windows: how a report is to be output (TfrmPytanieWydruk),
// a PLN correction amount (TfrmWartPLNKorekta), a choice among up to twelve answers
// (TfrmIfy) and a viewer of a long text or a text file (TfrmWyswietlRaport). Each show routine
// creates the form, shows it modally, copies the result out and frees the form.
#include "Typy.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTextEdit>

class QLabel;
class QLineEdit;
class QPushButton;

// A colour written as the old program wrote them: $BBGGRR (blue in the high byte).
inline QColor KolorBGR(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// ---- print question ------------------------------------------------------------------------

// "Drukowanie": preview (Enter) gives true with both flags false, direct print true with
// bezposredni, PDF true with pdf; cancel, Esc and closing give false. Both flags are written in
// every case.
bool PytanieOWydruk(const QString &pytanie, bool &bezposredni, bool &pdf);

class TfrmPytanieWydruk : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPytanieWydruk(QWidget *rodzic = nullptr);
    void UstawPytanie(const QString &pytanie);

    bool WydrukBezposredni = false;
    bool WydrukPDF = false;

    QLabel *lblPytanie = nullptr;
    QPushButton *bbtnPodglad = nullptr;     // "Wydruk z podglądu", default
    QPushButton *bbtnBezposredni = nullptr; // "Wydruk bezpośredni"
    QPushButton *bbtnPDF = nullptr;         // "Utwórz plik PDF"
    QPushButton *bbtnAnuluj = nullptr;      // "Anuluj - nie drukuj"
};

// ---- PLN correction ------------------------------------------------------------------------

// "Korekta PLN": the amount between -5.00 and 5.00 with two decimals. The field starts with
// `kwota` brought into the range; on OK `kwota` becomes the field's value (brought into the
// range) and the result is true; "Anuluj" leaves `kwota` alone and gives false.
bool PodajKorektePLN(Money &kwota);

inline constexpr Money KorektaPLNMaks = 5 * SkalaKwoty;

class TfrmWartPLNKorekta : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWartPLNKorekta(QWidget *rodzic = nullptr);
    void UstawWartosc(Money kwota);
    // The field's value to two decimals within the range (an empty or unreadable text is 0).
    Money Wartosc() const;

    QLineEdit *rxceKorekta = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnAnuluj = nullptr;
};

// ---- choice among answers ------------------------------------------------------------------

// The answers of a '#'-separated list as the choice dialog shows them: as many as there are
// '#' plus one, at most twelve; answers 1 to 11 lose their leading blanks and end at the next
// '#'; the twelfth takes the whole rest. The list is read up to its first 255 characters.
QStringList OdpowiedziWyboru(const QString &lista);

// Shows the question and one button per answer; the number of the button pressed (1..12), or
// 0 for Esc or the close box.
int WyborOpcji(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki);

class TfrmIfy : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaksOdpowiedzi = 12;
    explicit TfrmIfy(QWidget *rodzic = nullptr);
    void Ustaw(const QString &pytanie, const QString &tytul, const QString &odpowiedzi, int rozmiarCzcionki);

    QLabel *lblPytanie = nullptr;
    QList<QWidget *> Paski;          // the twelve strips, shown for the answers only
    QList<QPushButton *> Przyciski;  // one per strip
};

// ---- text viewer ---------------------------------------------------------------------------

// Shows `tekst` when it is not empty, else the file when it exists (RTF or plain text as the
// file holds), else an empty area. A text beginning with "{\rtf" is read as RTF. Width and
// height 0 keep the form's size; an empty font name, a size of 0 or an invalid colour keep the
// form's Tahoma 13 pixels on $D5FFFF. The font size is in points.
void PokazRaportTekstowy(const QString &plik, const QString &tekst, const QString &tytul, int szerokosc = 0,
                         int wysokosc = 0, const QString &czcionka = QString(), int rozmiarCzcionki = 0,
                         const QColor &kolor = QColor());

// The text area: links (http, https, mailto and www. addresses in the text, or hyperlinks of
// an RTF) open through the desktop on a click; any other kind of address is not opened.
class PoleRaportu : public QTextEdit
{
    Q_OBJECT
public:
    explicit PoleRaportu(QWidget *rodzic = nullptr);
    // The address of the link at the point (empty when there is none or its kind is refused).
    QUrl LaczeW(const QPoint &punkt) const;
    // Opens an address of an allowed kind; false for any other.
    static bool OtworzLacze(const QUrl &adres);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
};

class TfrmWyswietlRaport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWyswietlRaport(QWidget *rodzic = nullptr);
    void Wczytaj(const QString &plik, const QString &tekst);

    PoleRaportu *reRaport = nullptr;
    QPushButton *bbtnZamknij = nullptr;
};

// Reads RTF into the document (text, paragraphs, line breaks, tabs, table cells, bold, italic,
// underline, font sizes, colours, alignment, \'xx in the code page of the document or of the
// font, \u escapes, hyperlinks). The bytes of a file: characters above 127 are read in the
// document's code page. False when the text is not RTF (the document is then left alone).
class QTextDocument;
bool WczytajRtf(const QByteArray &rtf, QTextDocument *dokument);
// The same for RTF held as text (characters above 127 are taken as they are).
bool WczytajRtf(const QString &rtf, QTextDocument *dokument);
