/*
 * Runs a deferred progress window with no buttons. The constructor registers the window and starts
 * a single-shot timer. PokazJesliPora shows the window once the delay has passed and progress
 * windows are not held back. UstawPostep updates the bar and lets events run so the window paints,
 * and the destructor unregisters what the constructor registered.
 */
#include "Dialogi/OknoPostepuPracy.h"

#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

OknoPostepuPracy::OknoPostepuPracy(const QString &tekst, const QString &tytul, int zwlokaMs, QWidget *rodzic)
    : QDialog(rodzic), m_zwloka(zwlokaMs)
{
    setObjectName(QStringLiteral("frmPostep"));
    setWindowTitle(tytul);
    // Only a title is requested, so the frame has no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(rodzic ? Qt::WindowModal : Qt::ApplicationModal);
    auto *uklad = new QVBoxLayout(this);
    lblTekst = new QLabel(tekst, this);
    lblTekst->setObjectName(QStringLiteral("lblTekst"));
    lblTekst->setAlignment(Qt::AlignCenter);
    pbPostep = new QProgressBar(this);
    pbPostep->setObjectName(QStringLiteral("pbPostep"));
    // A range of 0..0 makes the bar a moving busy indicator until UstawPostep gets a total.
    pbPostep->setRange(0, 0);
    pbPostep->setMinimumWidth(320);
    uklad->addWidget(lblTekst);
    uklad->addWidget(pbPostep);

    ZarejestrujOknoPostepu(this);
    m_czas.start();
    m_zegar.setSingleShot(true);
    connect(&m_zegar, &QTimer::timeout, this, [this] { PokazJesliPora(); });
    m_zegar.start(m_zwloka);
}

OknoPostepuPracy::~OknoPostepuPracy() { WyrejestrujOknoPostepu(this); }

void OknoPostepuPracy::PokazJesliPora()
{
    if (m_pokazane)
        return;
    if (m_czas.elapsed() < m_zwloka) {
        // The timer can fire early, and UstawPostep also calls here, so the timer is restarted for
        // the time that remains: 300 ms elapsed of a 500 ms delay restarts it for 200 ms.
        m_zegar.start(int(m_zwloka - m_czas.elapsed()));
        return;
    }
    // While progress windows are held back, the check repeats every 100 ms until they are not.
    if (OknaPostepuWstrzymane()) {
        m_zegar.start(100); // after the question
        return;
    }
    m_pokazane = true;
    adjustSize();
    show();
}

void OknoPostepuPracy::UstawPostep(int zrobione, int wszystkie, bool tylkoRysuj)
{
    if (pbPostep->maximum() != wszystkie)
        pbPostep->setRange(0, qMax(0, wszystkie));
    if (wszystkie > 0)
        pbPostep->setValue(qBound(0, zrobione, wszystkie));
    if (tylkoRysuj) {
        // repaint paints at once, without going through the event loop.
        if (isVisible())
            repaint();
        return;
    }
    PokazJesliPora();
    if (isVisible())
        QCoreApplication::processEvents(); // the window paints while the job runs
}

void OknoPostepuPracy::UstawTekst(const QString &tekst) { lblTekst->setText(tekst); }

QString OknoPostepuPracy::Tekst() const { return lblTekst->text(); }

// The job ends the window, not the user: neither the close box nor Esc.
void OknoPostepuPracy::closeEvent(QCloseEvent *zdarzenie) { zdarzenie->ignore(); }

void OknoPostepuPracy::keyPressEvent(QKeyEvent *zdarzenie)
{
    if (zdarzenie->key() == Qt::Key_Escape) {
        // The key is accepted here so that QDialog does not reject and close the window on Esc.
        zdarzenie->accept();
        return;
    }
    QDialog::keyPressEvent(zdarzenie);
}
