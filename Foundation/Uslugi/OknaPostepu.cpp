#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

class RejestrOkien : public QObject
{
public:
    QList<QPointer<QWidget>> okna;   // registered, in order
    QList<QPointer<QWidget>> ukryte; // hidden by the interruption, shown again after it
    QList<QPointer<QWidget>> przerywajace; // modal windows that interrupt while they are shown
    QList<QObject *> sledzone;       // windows whose destruction is followed
    int przerwy = 0;
    bool kursor = false;
    bool filtr = false;

    bool Zarejestrowane(const QObject *o) const
    {
        for (const QPointer<QWidget> &w : okna)
            if (w == o)
                return true;
        return false;
    }

    void Przerwij()
    {
        if (przerwy++ > 0)
            return;
        for (const QPointer<QWidget> &w : okna) {
            if (w && w->isVisible()) {
                ukryte.append(w);
                w->hide();
            }
        }
        // a question under the hourglass looks like a frozen program
        if (QGuiApplication::overrideCursor()) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            kursor = true;
        }
    }

    void Wznow()
    {
        if (przerwy == 0 || --przerwy > 0)
            return;
        if (kursor) {
            QGuiApplication::restoreOverrideCursor();
            kursor = false;
        }
        const QList<QPointer<QWidget>> doPokazania = ukryte;
        ukryte.clear();
        for (const QPointer<QWidget> &w : doPokazania) {
            if (w && Zarejestrowane(w)) {
                w->show();
                w->raise();
            }
        }
    }

    // The filter stays while a progress window is registered, and while a window interrupts
    // them: its hiding must be seen even when the last progress window went first.
    void Filtruj()
    {
        const bool potrzebny = !okna.isEmpty() || !przerywajace.isEmpty();
        if (potrzebny == filtr || !qApp)
            return;
        filtr = potrzebny;
        if (filtr)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void KoniecPrzerywajacego(QObject *o)
    {
        for (qsizetype i = 0; i < przerywajace.size(); ++i) {
            if (przerywajace[i] == o) {
                przerywajace.removeAt(i);
                Wznow();
                Filtruj();
                return;
            }
        }
    }

    // An interrupting window that is no longer shown (or gone) interrupts no more, whether or
    // not its hiding was seen.
    void Uporzadkuj()
    {
        for (qsizetype i = przerywajace.size() - 1; i >= 0; --i) {
            if (przerywajace[i] && przerywajace[i]->isVisible())
                continue;
            przerywajace.removeAt(i);
            Wznow();
        }
        Filtruj();
    }

    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override
    {
        const QEvent::Type t = zdarzenie->type();
        if (t != QEvent::Show && t != QEvent::Hide)
            return false;
        if (!obiekt->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(obiekt);
        if (!w->isWindow())
            return false;
        if (t == QEvent::Hide) {
            KoniecPrzerywajacego(w);
            return false;
        }
        const Qt::WindowType rodzaj = w->windowType();
        if (w->windowModality() == Qt::NonModal || rodzaj == Qt::Popup || rodzaj == Qt::ToolTip
            || rodzaj == Qt::SplashScreen || Zarejestrowane(w) || przerywajace.contains(QPointer<QWidget>(w)))
            return false;
        przerywajace.append(w);
        if (!sledzone.contains(w)) {
            sledzone.append(w);
            // by now its guarded pointer reads null: the entry goes as one of a window gone
            connect(w, &QObject::destroyed, this, [this](QObject *o) {
                sledzone.removeOne(o);
                Uporzadkuj();
            });
        }
        Przerwij();
        return false;
    }
};

RejestrOkien &Rejestr()
{
    // lives as long as the process: windows may unregister while the application ends
    static RejestrOkien *r = new RejestrOkien;
    return *r;
}

} // namespace

void ZarejestrujOknoPostepu(QWidget *okno)
{
    RejestrOkien &r = Rejestr();
    if (!okno || r.Zarejestrowane(okno))
        return;
    r.okna.append(okno);
    r.Uporzadkuj();
}

void WyrejestrujOknoPostepu(QWidget *okno)
{
    RejestrOkien &r = Rejestr();
    r.okna.removeAll(QPointer<QWidget>(okno));
    r.okna.removeAll(QPointer<QWidget>());
    r.ukryte.removeAll(QPointer<QWidget>(okno));
    r.Filtruj();
}

bool JestOknemPostepu(const QWidget *okno) { return okno && Rejestr().Zarejestrowane(okno); }

bool OknaPostepuWstrzymane()
{
    RejestrOkien &r = Rejestr();
    r.Uporzadkuj();
    return r.przerwy > 0;
}

PrzerwaOkienPostepu::PrzerwaOkienPostepu() { Rejestr().Przerwij(); }

PrzerwaOkienPostepu::~PrzerwaOkienPostepu() { Rejestr().Wznow(); }

QWidget *OknoNadrzedneKomunikatu()
{
    const RejestrOkien &r = Rejestr();
    QWidget *aktywne = QApplication::activeWindow();
    if (aktywne && !r.Zarejestrowane(aktywne))
        return aktywne;
    for (const QPointer<QWidget> &w : r.okna)
        if (w && w->parentWidget())
            return w->parentWidget()->window();
    return aktywne && aktywne->parentWidget() ? aktywne->parentWidget()->window() : nullptr;
}
