#include "Dialogi/PoleSprawdzane.h"

#include "Dialogi/DlugoscPola.h"
#include "Uslugi/Komunikaty.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace {

// How often a message waiting for the mouse button or the window looks again.
constexpr int OdstepCzekaniaMs = 50;

// PolaPrzyjete is sending the keyboard to the field it refused: the field that loses it is not
// being left by the user.
bool Przenoszenie = false;

// The field is in the window as the user can reach it: nothing between them hidden, but a page
// of a stack that is not shown now (a tab not chosen) still counts.
bool DoOsiagniecia(QWidget *pole, QWidget *okno)
{
    for (QWidget *w = pole; w && w != okno; w = w->parentWidget()) {
        // hidden on purpose (not merely not shown yet, as in a window not yet shown)
        if (!w->isHidden() || !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        auto *stos = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stos || stos->indexOf(w) < 0)
            return false;
    }
    return true;
}

// Shows the pages (tabs) the field stands on.
void PokazStrony(QWidget *pole, QWidget *okno)
{
    for (QWidget *w = pole; w && w != okno; w = w->parentWidget()) {
        auto *stos = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stos || stos->indexOf(w) < 0)
            continue;
        if (auto *zakladki = qobject_cast<QTabWidget *>(stos->parentWidget()))
            zakladki->setCurrentWidget(w);
        else
            stos->setCurrentWidget(w);
    }
}

void ZaznaczTekst(QWidget *w)
{
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->selectAll();
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

// The keys to the field, its text selected; the field that loses them is not being left.
void Przenies(QWidget *pole)
{
    Przenoszenie = true;
    pole->setFocus(Qt::OtherFocusReason);
    Przenoszenie = false;
    ZaznaczTekst(pole);
}

} // namespace

void PoleSprawdzane::Oznacz(const QString &powod)
{
    if (!m_oznaczone) {
        QPalette p = m_pole->palette();
        p.setColor(QPalette::Base, QColor(255, 214, 214));
        p.setColor(QPalette::Text, QColor(150, 0, 0));
        m_pole->setPalette(p);
        m_oznaczone = true;
    }
    m_pole->setToolTip(powod);
}

void PoleSprawdzane::Odznacz()
{
    m_komunikatCzeka = false;
    m_powiedziane = false;
    if (!m_oznaczone)
        return;
    m_oznaczone = false;
    m_pole->setPalette(QPalette()); // the window's own colours again
    m_pole->setToolTip(QString());
}

void PoleSprawdzane::OznaczWedlugOdmowy()
{
    const QString powod = Odmowa();
    if (powod.isEmpty())
        Odznacz();
    else
        Oznacz(powod);
}

void PoleSprawdzane::TekstZmieniony()
{
    m_powiedziane = false;
    if (!m_oznaczone)
        return;
    const QString powod = Odmowa();
    if (powod.isEmpty())
        Odznacz();
    else
        Oznacz(powod);
}

void PoleSprawdzane::Opuszczone(Qt::FocusReason powod)
{
    // its own calendar or list, another window, a menu: the field is not left
    if (Przenoszenie)
        return;
    if (powod != Qt::TabFocusReason && powod != Qt::BacktabFocusReason && powod != Qt::MouseFocusReason
        && powod != Qt::ShortcutFocusReason && powod != Qt::OtherFocusReason)
        return;
    const QString odmowa = Odmowa();
    if (odmowa.isEmpty()) {
        Odznacz();
        return;
    }
    Oznacz(odmowa);
    // said on Enter or at OK, and not changed since: leaving only marks a field that lets the
    // keys go (one that keeps them says why it takes them back)
    if (m_komunikatCzeka || (m_powiedziane && !m_zatrzymujeKlawiature))
        return;
    m_komunikatCzeka = true;
    // after the focus has moved: a click on another button ends first (a click on "Anuluj"
    // closes the window, and no message follows)
    QTimer::singleShot(0, m_pole, [this] { CzekajNaKomunikat(); });
}

void PoleSprawdzane::CzekajNaKomunikat()
{
    if (!m_komunikatCzeka)
        return;
    QWidget *okno = m_pole->window();
    if (!m_pole->isVisible() || Odmowa().isEmpty()) {
        m_komunikatCzeka = false;
        return;
    }
    const QWidget *modalne = QApplication::activeModalWidget();
    if (QApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget()
        || (modalne && modalne != okno) || !okno->isActiveWindow()) {
        QTimer::singleShot(OdstepCzekaniaMs, m_pole, [this] { CzekajNaKomunikat(); });
        return;
    }
    m_komunikatCzeka = false;
    KomunikatBlad(Odmowa());
    if (m_zatrzymujeKlawiature)
        OddajKlawiature(m_pole);
}

bool PoleSprawdzane::EnterOdrzucony()
{
    ZakonczWpis();
    const QString powod = Odmowa();
    if (powod.isEmpty())
        return false;
    m_komunikatCzeka = false;
    Oznacz(powod);
    m_powiedziane = true;
    KomunikatBlad(powod);
    ZaznaczTekst(m_pole);
    return true;
}

void OddajKlawiature(QWidget *pole)
{
    if (pole && pole->isVisible() && pole->isEnabled())
        Przenies(pole);
}

bool PolaPrzyjete(QWidget *okno)
{
    const QList<QWidget *> pola = okno->findChildren<QWidget *>();
    for (QWidget *w : pola) {
        auto *p = dynamic_cast<PoleSprawdzane *>(w);
        if (!p) {
            // a text longer than its field holds, set so by the program
            auto *e = qobject_cast<QLineEdit *>(w);
            const QString powod = e && DoOsiagniecia(w, okno) ? OdmowaDlugosci(e) : QString();
            if (powod.isEmpty())
                continue;
            KomunikatBlad(powod);
            if (w->isEnabled()) {
                PokazStrony(w, okno);
                Przenies(w);
            }
            return false;
        }
        if (!DoOsiagniecia(w, okno))
            continue;
        p->ZakonczWpis();
        const QString powod = p->Odmowa();
        if (powod.isEmpty())
            continue;
        p->m_komunikatCzeka = false; // this is its message: none follows for its leaving
        p->Oznacz(powod);
        p->m_powiedziane = true;
        KomunikatBlad(powod);
        if (w->isEnabled()) {
            PokazStrony(w, okno);
            Przenies(w);
        }
        return false;
    }
    return true;
}
