#pragma once
// The two wait windows of long work without progress: borderless, centred on the screen, shown
// without waiting and painted once; the caller closes them (the guard below does it on leaving
// its scope, also after an exception). A message box shown meanwhile comes over them
// (Uslugi/OknaPostepu.h).
#include <QWidget>

#include <memory>

class QLabel;

// "Proszę czekać" / "Tworzenie pliku PDF" while a PDF is made.
class TfrmProszeCzekacPDF : public QWidget
{
    Q_OBJECT
public:
    TfrmProszeCzekacPDF();
    QLabel *Label1 = nullptr;
};

// The same kind of window; its text is set by the caller.
class TfrmProszeCzekac : public QWidget
{
    Q_OBJECT
public:
    TfrmProszeCzekac();
    QLabel *Label1 = nullptr;
};

// Shows the window (only in a widget application), lets it paint once, and closes and frees it
// when the guard goes.
class OknoCzekania
{
public:
    // kind: true = TfrmProszeCzekacPDF, false = TfrmProszeCzekac with `tekst`
    explicit OknoCzekania(bool pdf, const QString &tekst = {});
    ~OknoCzekania();
    OknoCzekania(const OknoCzekania &) = delete;
    OknoCzekania &operator=(const OknoCzekania &) = delete;
    QWidget *okno() const { return m_okno.get(); }

private:
    std::unique_ptr<QWidget> m_okno;
};
