#include "Raporty/ProszeCzekac.h"

#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *UlozOkno(QWidget *okno, const QString &tekst)
{
    okno->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *ramka = new QFrame(okno);
    ramka->setFrameShape(QFrame::Box);
    ramka->setLineWidth(2);
    auto *zewn = new QVBoxLayout(okno);
    zewn->setContentsMargins(0, 0, 0, 0);
    zewn->addWidget(ramka);
    auto *uklad = new QVBoxLayout(ramka);
    uklad->setContentsMargins(24, 18, 24, 18);
    auto *etykieta = new QLabel(tekst, ramka);
    etykieta->setAlignment(Qt::AlignCenter);
    QFont f = etykieta->font();
    f.setPointSize(14);
    f.setBold(true);
    etykieta->setFont(f);
    uklad->addWidget(etykieta);
    okno->resize(320, 120);
    return etykieta;
}

} // namespace

TfrmProszeCzekacPDF::TfrmProszeCzekacPDF()
{
    Label1 = UlozOkno(this, QStringLiteral("Proszę czekać\nTworzenie pliku PDF"));
}

TfrmProszeCzekac::TfrmProszeCzekac()
{
    Label1 = UlozOkno(this, QStringLiteral("Proszę czekać"));
}

OknoCzekania::OknoCzekania(bool pdf, const QString &tekst)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (pdf) {
        m_okno = std::make_unique<TfrmProszeCzekacPDF>();
    } else {
        auto okno = std::make_unique<TfrmProszeCzekac>();
        if (!tekst.isEmpty())
            okno->Label1->setText(QString(tekst).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        m_okno = std::move(okno);
    }
    m_okno->adjustSize();
    if (QScreen *ekran = QGuiApplication::primaryScreen()) {
        const QRect r = ekran->availableGeometry();
        m_okno->move(r.center() - m_okno->rect().center());
    }
    // a question asked while it waits comes over it (Uslugi/OknaPostepu.h)
    ZarejestrujOknoPostepu(m_okno.get());
    if (!OknaPostepuWstrzymane())
        m_okno->show();
    QCoreApplication::processEvents();
}

OknoCzekania::~OknoCzekania()
{
    if (m_okno) {
        WyrejestrujOknoPostepu(m_okno.get());
        m_okno->close();
    }
}
