/*
 * Defines the two wait windows and OknoCzekania, whose factory lambda builds either the PDF window
 * or the plain one with optional replacement text.
 */
#include "Raporty/ProszeCzekac.h"

TfrmProszeCzekacPDF::TfrmProszeCzekacPDF() : OknoOczekiwania(QStringLiteral("Proszę czekać\nTworzenie pliku PDF"))
{
    setObjectName(QStringLiteral("frmProszeCzekacPDF"));
}

TfrmProszeCzekac::TfrmProszeCzekac() : OknoOczekiwania(QStringLiteral("Proszę czekać")) {}

OknoCzekania::OknoCzekania(bool pdf, const QString &tekst)
    : CzekanieZOknem([pdf, &tekst]() -> OknoOczekiwania * {
          // With pdf true the text argument is ignored.
          if (pdf)
              return new TfrmProszeCzekacPDF();
          auto *okno = new TfrmProszeCzekac();
          if (!tekst.isEmpty())
              okno->UstawTekst(tekst);
          return okno;
      })
{
}
