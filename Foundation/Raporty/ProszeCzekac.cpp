#include "Raporty/ProszeCzekac.h"

#include <QApplication>

TfrmProszeCzekacPDF::TfrmProszeCzekacPDF() : OknoOczekiwania(QStringLiteral("Proszę czekać\nTworzenie pliku PDF"))
{
    setObjectName(QStringLiteral("frmProszeCzekacPDF"));
}

TfrmProszeCzekac::TfrmProszeCzekac() : OknoOczekiwania(QStringLiteral("Proszę czekać")) {}

OknoCzekania::OknoCzekania(bool pdf, const QString &tekst)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (pdf) {
        m_okno = std::make_unique<TfrmProszeCzekacPDF>();
    } else {
        m_okno = std::make_unique<TfrmProszeCzekac>();
        if (!tekst.isEmpty())
            m_okno->UstawTekst(tekst);
    }
    m_okno->Pokaz();
}

OknoCzekania::~OknoCzekania() = default;
