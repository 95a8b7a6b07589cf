#pragma once
// The two wait windows of long work without progress (Uslugi/Oczekiwanie.h): borderless,
// centred on the screen, their text above "Przerwij"; shown without waiting and painting while
// the work runs; the caller ends them (the guard below does it on leaving its scope, also after
// an exception). A message box shown meanwhile comes over them (Uslugi/OknaPostepu.h).
#include "Uslugi/Oczekiwanie.h"

// "Proszę czekać" / "Tworzenie pliku PDF" while a PDF is made.
class TfrmProszeCzekacPDF : public OknoOczekiwania
{
    Q_OBJECT
public:
    TfrmProszeCzekacPDF();
};

// The same kind of window; its text is set by the caller.
class TfrmProszeCzekac : public OknoOczekiwania
{
    Q_OBJECT
public:
    TfrmProszeCzekac();
};

// Shows the window (only in a widget application) for the lifetime of the guard; every wait
// inside it (Czekaj, CzekajNaProces, WykonajWTle) keeps it painting and ends at its "Przerwij".
class OknoCzekania : public CzekanieZOknem
{
public:
    // kind: true = TfrmProszeCzekacPDF, false = TfrmProszeCzekac with `tekst`
    explicit OknoCzekania(bool pdf, const QString &tekst = {});
    // The user pressed "Przerwij" (never without a window).
    bool Przerwane() const { return okno() && okno()->Przerwane(); }
};
