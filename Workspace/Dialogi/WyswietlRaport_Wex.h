#pragma once
// The viewer of a long text or a text file (TfrmWyswietlRaport).
#include <QColor>
#include <QDialog>
#include <QString>
#include <QTextEdit>
#include <QUrl>

class QPushButton;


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
